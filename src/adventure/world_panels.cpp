#include "adventure/world_panels.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/valdrenne.h"
#include "adventure/world_interface.h"
#include "adventure/world_magic_panel.h"
#include "adventure/world_records.h"
#include "adventure/world_view.h"
#include "art/opt57_valdrenne_core.h"
#include "art/text.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "duel/duel_card_state.h"
#include "win32/text_copy.h"

char g_world_ui_text_scratch_buffer[4096];
char g_creature_name_with_article_buffer[128];
int32_t g_world_ui_stats_color_index = 202;
int32_t g_world_ui_cached_next_duel_card_id = -1;
int32_t g_world_ui_cached_next_duel_life_delta = 0;
int32_t g_world_ui_cached_siege_entry_type = -1;

namespace {

int S(int v)
{
    return ScaleUiCoordinate(v);
}

const char* line_of(const char* const* table, int size, int index)
{
    return index >= 0 && index < size && table[index] != nullptr ? table[index] : "";
}

const char* city_name(int n)
{
    const int a = (n / 8) % 16;
    checked_sprintf(g_world_ui_text_scratch_buffer, sizeof g_world_ui_text_scratch_buffer, g_adv_cityname_prefix_format,
                    line_of(g_adv_citynames_firsthalf, 16, a), line_of(g_adv_citynames_secondhalf, 16, n % 16));
    return g_world_ui_text_scratch_buffer;
}

const char* village_name(int n)
{
    checked_sprintf(g_world_ui_text_scratch_buffer, sizeof g_world_ui_text_scratch_buffer, g_adv_cityname_suffix_format,
                    line_of(g_adv_citynames_firsthalf, 16, (n / 8) % 16));
    return g_world_ui_text_scratch_buffer;
}

int town_kind(int n)
{
    return n >= 0 && n < WORLD_TOWN_SLOTS ? g_town_slots[n].kind : -1;
}

PageBounds bounds_on(int page, int font_slot)
{
    const GraphicsPage* p = g_graphics_pages[page];
    PageBounds b{page, 0, 0, p != nullptr ? p->width : 0, p != nullptr ? p->height : 0, 1, 15, 4, font_slot};
    return b;
}

}  // namespace

// ---- text builders ---------------------------------------------------------------------------------------------------

const char* BuildTownDisplayName(int n)
{
    if (n < 0) n = 0;
    return town_kind(n) == 1 ? village_name(n) : city_name(n);
}

const char* BuildQuestLocationName(int n, int destination, int colour)
{
    if (n < 0) n = 0;
    const int kind = town_kind(n);
    if ((kind == 1 || kind == -1) && n != destination) {
        valdrenne_copy_cut(g_world_ui_text_scratch_buffer, sizeof g_world_ui_text_scratch_buffer, g_adv_cityname_village);
        return g_world_ui_text_scratch_buffer;
    }
    if (kind == 4) {
        valdrenne_copy_cut(g_world_ui_text_scratch_buffer, sizeof g_world_ui_text_scratch_buffer,
                           g_adv_cityname_manacastle[colour >= 1 && colour <= 5 ? colour : 0]);
        return g_world_ui_text_scratch_buffer;
    }
    if (kind == 2 || kind == 3 || kind == 5) return city_name(n);
    if (kind == 1) return village_name(n);
    valdrenne_copy_cut(g_world_ui_text_scratch_buffer, sizeof g_world_ui_text_scratch_buffer,
                       line_of(g_adv_citynames_firsthalf, 16, (n / 8) % 16));
    return g_world_ui_text_scratch_buffer;
}

const char* GetTownCardDescription(int n)
{
    if (n < 0 || n >= WORLD_TOWN_SLOTS) return "";
    const int wanted = g_town_slots[n].wanted;
    int k = (wanted >> 8) & 0xFF;
    if (k == 7) k = 6;
    const int low = wanted & 0xFF;
    const int entry = low != 0 ? k + 7 * single_color_test_bit_to_color_t(low) : 42 + k;
    return line_of(g_adv_citycardtext, 49, entry);
}

const char* GetQuestCardClassName(int type_bits)
{
    static const int kBits[9] = {1, 2, 4, 8, 16, 32, 64, 66, 128};
    for (int i = 0; i < 9; ++i)
        if (kBits[i] == type_bits) return line_of(g_adv_cardclassnames, 9, i);
    return "";
}

const char* BuildCreatureNameWithArticle(int type)
{
    if (type < 0 || type >= WORLD_CREATURE_TYPES) {
        g_creature_name_with_article_buffer[0] = '\0';
        return g_creature_name_with_article_buffer;
    }
    const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
    // The text files keep an article as a word of its own ("a", "an", "the"); a creature without one, a proper
    // name, reads as its name alone.
    std::string text = d.article;
    if (!text.empty() && text.back() != ' ') text += ' ';
    text += d.name;
    valdrenne_copy_cut(g_creature_name_with_article_buffer, sizeof g_creature_name_with_article_buffer, text.c_str());
    return g_creature_name_with_article_buffer;
}

int GetRelativeWorldQuadrant(int x, int y)
{
    const int px = g_world_player_x / 32, py = g_world_player_y / 32;
    const bool south = y > py, east = x > px;
    if (south && east) return 1;
    if (south) return 2;
    if (!east) return 3;
    return 0;
}

int FindNearestTownIndex(int x, int y)
{
    int best = -1, best_distance = 0;
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot& t = g_town_slots[i];
        if (t.kind == -1) continue;
        const int d = ApproximateDistance(t.tile_x - x, t.tile_y - y);
        if (best == -1 || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

int FindDeckSlotForQuestColorAndType(int colour, int type_mask)
{
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) {
        if (deck[i] == -1) continue;
        const CardData& row = global_cards_data[deck[i] & 0xFFF];
        if ((row.colors & (1 << (colour & 31))) != 0 && (row.type & type_mask) != 0) return i + 1;
    }
    return 0;
}

int QuestStatusDirectionLine(int x, int y)
{
    const int quadrant = GetRelativeWorldQuadrant(x, y);
    if (quadrant == g_current_quest_data) return 14 + quadrant;
    g_current_quest_data = -1;
    return g_current_quest_type < -100 ? 11 : g_current_quest_type == 1 ? 13 : 12;
}

int ScaleUiCoordinateFrom320(int v)
{
    return v * global_screen_width / 320;
}

// ---- panels -------------------------------------------------------------------------------------------------------------

void DrawAdventureInterfaceLayout(int full)
{
    const PageBounds three = bounds_on(3, 4);
    PageBounds one = bounds_on(1, 4);
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 4};
    g_page0_window_bounds.font_slot = 4;
    // The status strip: its background from the kept panel, the four numbers, then onto the screen.
    BlitGraphicsRect(&three, S(88), S(19), S(294), S(19), &one, 0, 0);
    DrawFormattedTextShadowedCentered(&one, g_world_ui_stats_color_index, S(18), S(10), "%d", Gold);
    DrawFormattedTextShadowedCentered(&one, g_world_ui_stats_color_index, S(96), S(10), "%d", g_food);
    DrawFormattedTextShadowedCentered(&one, g_world_ui_stats_color_index, S(171), S(10), "%d", CountDuelPoolEligibleTowns());
    DrawFormattedTextShadowedCentered(&one, g_world_ui_stats_color_index, S(268), S(10), "%d/%d", g_deck_active_card_count,
                                      g_deck_total_card_count);
    BlitGraphicsRect(&one, 0, 0, S(294), S(19), &screen, S(88), S(347));
    g_page0_window_bounds.font_slot = 2;
    DrawAdventureQuestStatusPanel(1);
    DrawAdventureRightClickMenuButton();
    if (!full && !g_adventure_ui_layout_dirty) {
        g_page0_window_bounds.font_slot = 1;
        return;
    }
    // The amulet row: the amulets of colours 1-5 and how many the player holds.
    g_page0_window_bounds.font_slot = 4;
    static const int kAmuletSprites[5] = {2, 1, 4, 3, 0};
    static const int kAmuletX[5] = {78, 161, 240, 320, 403};
    static const int kCountX[5] = {100, 183, 262, 342, 425};
    const EncodedSprite* first = g_world_magic_avatar_sprites[0];
    if (first != nullptr) {
        const int w = first->width, h = first->height;
        for (int c = 0; c < 5; ++c) {
            const EncodedSprite* amulet = g_world_magic_avatar_sprites[kAmuletSprites[c]];
            if (amulet != nullptr) DrawEncodedImageResampled(&screen, S(kAmuletX[c]), S(400) - h / 2, w, h, amulet);
            // The count stands on its own design spot: the amulet magics' medallions begin a few units to its right.
            DrawFormattedTextShadowedCentered(&g_page0_window_bounds, g_world_ui_stats_color_index, S(kCountX[c]), S(400), "%d",
                                              g_amulet_inventory[c]);
        }
    }
    // The owned world magics in their seats.
    for (int i = 0; i < WORLD_MAGIC_COUNT; ++i) {
        if ((g_world_magic_bitmap & (1 << i)) == 0) continue;
        const int32_t* r = g_world_magic_icon_rects[i];
        const EncodedSprite* button = g_world_magic_choice_button_sprite_bank[i];
        if (button != nullptr) DrawEncodedImageResampled(&screen, S(r[0]), S(r[1]), S(r[2]), S(r[3]), button);
        if (i >= 2 && i <= 10 && i % 2 == 0) {
            const int extra = g_amulet_inventory[i / 2 - 1] > 0 ? i + 36 : i + 24;
            const EncodedSprite* over = extra < 48 ? g_world_magic_choice_button_sprite_bank[extra] : nullptr;
            if (over != nullptr) DrawEncodedImageResampled(&screen, S(r[0]), S(r[1]), S(r[2]), S(r[3]), over);
        }
    }
    g_page0_window_bounds.font_slot = 1;
}

void DrawAdventureQuestStatusPanel(int draw)
{
    if (!draw) return;
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 2};
    const bool quest = g_current_quest_destination >= 0 && g_current_quest_destination < WORLD_TOWN_SLOTS;
    const bool siege = g_lair_or_monster_slots[7].creature_type != -1;
    if (!quest && !siege && g_next_duel_life_delta == 0 && g_next_duel_card_id == -1) {
        if (const EncodedSprite* idle = g_questnew_sprite_entries[0])
            DrawEncodedImageResampled(&screen, S(385), S(340), S(237), S(116), idle);
        return;
    }
    g_world_ui_cached_next_duel_card_id = g_next_duel_card_id;
    g_world_ui_cached_next_duel_life_delta = g_next_duel_life_delta;
    g_world_ui_cached_siege_entry_type = g_lair_or_monster_slots[7].creature_type;
    const PageBounds three = bounds_on(3, 2);
    PageBounds one = bounds_on(1, 2);
    BlitGraphicsRect(&three, S(380), 0, S(640) - S(380), S(480) - S(328), &one, S(380), 0);
    // The panel is drawn to the screen's scale, as the idle picture is, so that the centred text stays on it.
    if (const EncodedSprite* panel = g_questnew_sprite_entries[1])
        DrawEncodedImageResampled(&one, S(385), 0, S(panel->width), S(panel->height), panel);
    char* text = g_ui_message_buffer;
    const size_t size = UI_MESSAGE_BUFFER_BYTES;
    text[0] = '\0';
    if (!siege) {
        g_siege_indicator = 0;
    } else {
        const LairMonsterSlot& army = g_lair_or_monster_slots[7];
        char near_town[256];
        valdrenne_copy_cut(near_town, sizeof near_town, BuildTownDisplayName(FindNearestTownIndex(army.x / 32, army.y / 32)));
        checked_format_append(text, size, line_of(g_adv_queststatus, 26, 0),
                              std::array<FormatArg, 2>{format_arg(GetCreatureName(army.creature_type)), format_arg(near_town)});
        checked_format_append(text, size, "\n", {});
    }
    if (g_next_duel_life_delta != 0 || g_next_duel_card_id != -1) {
        checked_format_append(text, size, line_of(g_adv_queststatus, 26, 1), {});
        if (g_next_duel_life_delta > 0)
            checked_format_append(text, size, line_of(g_adv_queststatus, 26, 2), std::array<FormatArg, 1>{format_arg(g_next_duel_life_delta)});
        else if (g_next_duel_life_delta < 0)
            checked_format_append(text, size, line_of(g_adv_queststatus, 26, 3), std::array<FormatArg, 1>{format_arg(-g_next_duel_life_delta)});
        if (g_next_duel_card_id == 0)
            checked_format_append(text, size, line_of(g_adv_queststatus, 26, 4), {});
        else if (g_next_duel_card_id >= 1 && g_next_duel_card_id <= 5)
            checked_format_append(text, size, line_of(g_adv_queststatus, 26, 2), std::array<FormatArg, 1>{format_arg(g_next_duel_card_id)});
        else if (g_next_duel_card_id >= 6 && g_next_duel_card_id < CARD_TABLE_ROWS)
            checked_format_append(text, size, "%s ", std::array<FormatArg, 1>{format_arg(global_cards_data[g_next_duel_card_id].short_name)});
        checked_format_append(text, size, "\n\n", {});
    }
    if (quest) {
        const int destination = g_current_quest_destination;
        const TownSlot& town = g_town_slots[destination];
        char name[256];
        valdrenne_copy_cut(name, sizeof name, BuildQuestLocationName(destination, destination, g_current_quest_color));
        bool direction = true;
        if (g_current_quest_type != 0) {
            checked_format_append(text, size, town.kind == 1 ? line_of(g_adv_queststatus, 26, g_current_quest_color + 4)
                                                             : GetTownCardDescription(destination), {});
            checked_format_append(text, size, "\n", {});
        }
        if (g_current_quest_type == 1 && !FindDeckSlotForQuestColorAndType(g_current_quest_color, 1 << (destination % 4))) {
            checked_format(text, size, line_of(g_adv_queststatus, 26, 18),
                           std::array<FormatArg, 3>{format_arg(line_of(g_adv_queststatus, 26, g_current_quest_color + 18)),
                                                    format_arg(line_of(g_adv_cardclassnames, 9, destination % 4)),
                                                    format_arg((1 << (destination % 4)) - 1)});
            direction = false;
        } else if (g_current_quest_type >= -100 && g_current_quest_type <= -1) {
            checked_format_append(text, size, line_of(g_adv_queststatus, 26, 24),
                                  std::array<FormatArg, 1>{format_arg(BuildCreatureNameWithArticle(-g_current_quest_type))});
            direction = false;
        } else if (g_current_quest_type == 0) {
            checked_format_append(text, size, line_of(g_adv_queststatus, 26, 10), {});
            checked_format_append(text, size, "\n", {});
        }
        if (direction) {
            const int line = QuestStatusDirectionLine(town.tile_x, town.tile_y);
            checked_format_append(text, size, line_of(g_adv_queststatus, 26, line), std::array<FormatArg, 1>{format_arg(name)});
        }
    }
    DrawFormattedTextShadowedCentered(&one, 255, S(512), S(65), "%s", text);
    BlitGraphicsRect(&one, S(380), 0, S(640) - S(380), S(480) - S(328), &screen, S(380), S(328));
    if (quest) {
        DrawQuestDeadlineClock();
        if (g_quest_restock_timer >= g_current_quest_deadline) {
            AddJournalEntry(17, g_current_quest_type);
            char message[512];
            checked_sprintf(message, sizeof message, line_of(g_adv_queststatus, 26, 25), BuildTownDisplayName(g_current_quest_giver_town_index));
            std::strncat(message, "\n", sizeof message - std::strlen(message) - 1);
            g_page0_window_bounds.font_slot = 4;
            RunTextMenuAt(message, S(90), S(80));
            if (g_current_quest_giver_town_index >= 0 && g_current_quest_giver_town_index < WORLD_TOWN_SLOTS)
                g_town_slots[g_current_quest_giver_town_index].flags |= 0x04;
            g_current_quest_destination = -1;
            RefreshAdventureInterfaceLayout();
            DrawAdventureQuestStatusPanel(1);
        }
    }
}

void DrawQuestDeadlineClock()
{
    if (g_current_quest_destination < 0) return;
    const PageBounds three = bounds_on(3, 2);
    const PageBounds one = bounds_on(1, 2);
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 2};
    BlitGraphicsRect(&three, S(570), 0, S(640) - S(570), S(480) - S(328), &one, S(570), 0);
    const EncodedSprite* clock = g_clocknew_sprite_entries[g_monster_timer & 7];
    if (clock == nullptr) clock = g_clocknew_sprite_entries[0];
    if (clock != nullptr) {
        const int days_left = g_current_quest_deadline - g_quest_restock_timer;
        DrawEncodedImageResampled(&one, S(570), S(21), clock->width, clock->height, clock);
        const int day = days_left / 16 + 1;
        if (day >= 0 && day < 16 && g_daysnew_sprite_entries[day] != nullptr)
            DrawEncodedImageResampled(&one, S(570), S(21), clock->width, clock->height, g_daysnew_sprite_entries[day]);
    }
    BlitGraphicsRect(&one, S(570), 0, S(640) - S(570), S(480) - S(328), &screen, S(570), S(328));
}

void DrawAdventureRightClickMenuButton()
{
    int rect[4];
    GetAdventureRightClickMenuButtonRect(rect);
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
    const bool over = g_mouse_x >= rect[0] && g_mouse_x < rect[0] + rect[2] && g_mouse_y >= rect[1] && g_mouse_y < rect[1] + rect[3];
    const bool held = over && (g_mouse_button_down_mask & 1) != 0;
    const int face = over && !held ? 27 : 24;
    const int top_left = !over ? 26 : held ? 26 : 254;
    const int bottom_right = over ? 26 : 27;
    const int px = S(1), cut = S(2);
    FillGraphicsRect(&screen, rect[0], rect[1], rect[2], rect[3], face);
    FillGraphicsRect(&screen, rect[0] + cut, rect[1], rect[2] - 2 * cut, px, top_left);
    FillGraphicsRect(&screen, rect[0], rect[1] + cut, px, rect[3] - 2 * cut, top_left);
    FillGraphicsRect(&screen, rect[0] + cut, rect[1] + rect[3] - px, rect[2] - 2 * cut, px, bottom_right);
    FillGraphicsRect(&screen, rect[0] + rect[2] - px, rect[1] + cut, px, rect[3] - 2 * cut, bottom_right);
    // Three bars: the command menu, light on the dark face and dark on the light face under the pointer, so that
    // the icon stays in sight in every look.
    const int bars = face == 27 ? 24 : 255;
    for (int k = 0; k < 3; ++k) FillGraphicsRect(&screen, rect[0] + S(6), rect[1] + S(8) + k * S(5), rect[2] - S(12), S(2), bars);
}
