#include "adventure/world_panels.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/screen_kit.h"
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
#include "duel/next_duel_promises.h"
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

namespace {

// The creature's name, or its plural, after the article `article` the sentence needs (nullptr: the creature's own
// indefinite one), in the shared buffer. A creature without an article bears a proper name, which reads alone; a
// wizard met in person has no plural and is named by the name.
const char* creature_name_in_buffer(int type, const char* article, bool plural)
{
    g_creature_name_with_article_buffer[0] = '\0';
    if (type < 0 || type >= WORLD_CREATURE_TYPES) return g_creature_name_with_article_buffer;
    const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
    const bool proper = d.article[0] == '\0';
    std::string text = proper ? "" : article != nullptr ? article : d.article;
    // The text files keep an article as a word of its own ("a", "an", "the").
    if (!text.empty() && text.back() != ' ') text += ' ';
    text += plural && !proper && d.plural[0] != '\0' ? d.plural : d.name;
    valdrenne_copy_cut(g_creature_name_with_article_buffer, sizeof g_creature_name_with_article_buffer, text.c_str());
    return g_creature_name_with_article_buffer;
}

}  // namespace

const char* BuildCreatureNameWithArticle(int type)
{
    return creature_name_in_buffer(type, nullptr, false);
}

const char* BuildCreatureNameOpeningSentence(int type)
{
    return creature_name_in_buffer(type, "The", false);
}

const char* BuildCreatureNameDefinite(int type)
{
    return creature_name_in_buffer(type, "the", false);
}

const char* BuildCreaturePluralOpeningSentence(int type)
{
    return creature_name_in_buffer(type, "The", true);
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

namespace {

// The panels are drawn straight onto the screen from the clean copy of the bottom panel that page 3 keeps: page 1
// holds the picture of whatever screen is open (a town's backdrop, the shop's), and a panel composed there would
// turn up in that picture the next time the screen restores itself from it.
PageBounds screen_page(int font_slot)
{
    return PageBounds{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, font_slot};
}

// A part of the bottom panel, design units from the panel's top-left corner, back from its clean copy.
void restore_bottom_panel(int x, int y, int w, int h)
{
    const PageBounds three = bounds_on(3, 0), screen = screen_page(0);
    BlitGraphicsRect(&three, S(x), S(y), S(x + w) - S(x), S(y + h) - S(y), &screen, S(x), S(328 + y));
}

constexpr int kAmuletRowY = 400;
constexpr int kAmuletX[5] = {78, 161, 240, 320, 403};
constexpr int kAmuletCountX[5] = {100, 183, 262, 342, 425};
// The amulet magics' medallions, whose row the amulets and their counts share (y 378, 49 high).
constexpr int kMedallionX[5] = {28, 112, 195, 274, 354};
constexpr int kMedallionY = 378, kMedallionH = 49;
// The status strip's stretches, one a figure, from half-way to the figure before to half-way to the next.
constexpr int kStripCells[5] = {88, 145, 221, 307, 382};
// The quest panel's text begins here, right of the white amulet's seat.
constexpr int kQuestTextLeft = 446;

// Amulet c (0 black .. 4 white) and how many the player holds, at its place in the amulet row.
void draw_amulet(int c)
{
    static const int kAmuletSprites[5] = {2, 1, 4, 3, 0};
    const EncodedSprite* first = g_world_magic_avatar_sprites[0];
    if (first == nullptr) return;
    const int w = first->width, h = first->height;
    // The amulet's seat is put back first: the interface is drawn whole again over itself (a card bought, food, a
    // town's screen left), and a count drawn over itself darkened its soft edges. The white amulet stands on the quest
    // panel, whose picture its caller has just drawn.
    if (c < 4) restore_bottom_panel(kAmuletX[c], kAmuletRowY - 328 - 12, kAmuletCountX[c] + 10 - kAmuletX[c], 24);
    PageBounds screen = screen_page(4);
    if (const EncodedSprite* amulet = g_world_magic_avatar_sprites[kAmuletSprites[c]])
        DrawEncodedImageResampled(&screen, S(kAmuletX[c]), S(kAmuletRowY) - h / 2, w, h, amulet);
    // The count stands on its own design spot: the amulet magics' medallions begin a few units to its right, the
    // white amulet's count is followed by the quest panel's text.
    const int right = c < 4 ? S(kMedallionX[c + 1]) : S(kQuestTextLeft);
    // The count's spot comes back clean from the kept panel first (the white amulet's lies on the quest panel,
    // which has just drawn it): drawn again over itself, a count's smoothed edges darken into a blot.
    if (c < 4) {
        const PageBounds three = bounds_on(3, 0), target = screen_page(0);
        BlitGraphicsRect(&three, S(kAmuletX[c]) + w, S(kMedallionY) - S(328), right - S(kAmuletX[c]) - w, S(kMedallionH), &target,
                         S(kAmuletX[c]) + w, S(kMedallionY));
    }
    const PageTextBox box(&screen, S(kAmuletX[c]) + w, S(kMedallionY), right - S(kAmuletX[c]) - w, S(kMedallionH));
    DrawFormattedTextShadowedCentered(&screen, g_world_ui_stats_color_index, S(kAmuletCountX[c]), S(kAmuletRowY), "%d",
                                      g_amulet_inventory[c]);
}

// The quest panel's picture lies between the status strip's row and the seats of the world magics below it
// (y 427), from the white amulet's seat at its left end (right of the white amulet magic's medallion, which ends
// at x 403) to the frame's right column: the panel is drawn again on days when the rest of the bottom panel is
// not, so it must cover nothing but its own picture and that amulet.
constexpr int kPanelX = 403, kPanelY = 329, kPanelW = 219, kPanelH = 97;
// The day clock of a running quest, at the panel's right end.
constexpr int kClockX = 570, kClockY = 349;
// The text: right of the white amulet, left of the clock, a few units in from the picture's edges.
// The text's box keeps a few units off the dark ground's top and bottom edges (334 and 421): lines drawn from edge
// to edge would read as one block with the frame.
constexpr int kTextLeft = kQuestTextLeft, kTextRight = 564, kTextTop = 337, kTextBottom = 418;
// The text's font and the smallest size it is fitted down to when a long message would not fit its lines.
constexpr int kTextFontSlot = 1;
constexpr int kSmallestTextSize = 11;

// The panel's picture, or the part of it inside the clip rectangle (screen pixels).
void draw_panel_picture(const EncodedSprite* picture, int clip_x = 0, int clip_y = 0, int clip_w = 0, int clip_h = 0)
{
    if (picture == nullptr) return;
    PageBounds target = screen_page(0);
    if (clip_w > 0 && clip_h > 0) {
        target.clip_left = clip_x;
        target.clip_top = clip_y;
        target.clip_right = clip_x + clip_w;
        target.clip_bottom = clip_y + clip_h;
    }
    DrawEncodedImageResampled(&target, S(kPanelX), S(kPanelY), S(kPanelX + kPanelW) - S(kPanelX), S(kPanelY + kPanelH) - S(kPanelY),
                              picture);
}

}  // namespace

void GetAdventureQuestPanelRect(int* rect)
{
    rect[0] = S(kPanelX);
    rect[1] = S(kPanelY);
    rect[2] = S(kPanelX + kPanelW) - S(kPanelX);
    rect[3] = S(kPanelY + kPanelH) - S(kPanelY);
}

void RecordInterfaceFrameCaptions(const PageBounds* page)
{
    // The frame picture writes the name on the banner above the view, and over each of the strip's figures its
    // caption, in its stretch of the strip, between the panel's top edge and the strip.
    RecordPagePictureText(page, "Valdrenne", S(64), 0, S(576) - S(64), S(47), RGB(230, 200, 120), 40);
    static const char* const kCaptions[4] = {"Gold", "Food", "Life", "Deck"};
    for (int k = 0; k < 4; ++k)
        RecordPagePictureText(page, kCaptions[k], S(kStripCells[k]), S(329), S(kStripCells[k + 1]) - S(kStripCells[k]),
                              S(347) - S(329), RGB(242, 232, 212), 40);
}

void DrawAdventureInterfaceLayout(int full)
{
    // The deck's counts as the pool holds them now: a screen that took a card (a lost ante) redraws the strip
    // before the world's frame loop counts again, which would otherwise show the count from before.
    RecountDeckCardTotals();
    g_page0_window_bounds.font_slot = 4;
    // The status strip: its background from the kept panel, then the four numbers, each in its stretch of the
    // strip under its caption (from half-way to the figure before to half-way to the next).
    restore_bottom_panel(88, 19, 294, 19);
    PageBounds strip = screen_page(4);
    const auto figure = [&](int k) { return PageTextBox(&strip, S(kStripCells[k]), S(347), S(kStripCells[k + 1]) - S(kStripCells[k]), S(19)); };
    {
        const PageTextBox box = figure(0);
        DrawFormattedTextShadowedCentered(&strip, g_world_ui_stats_color_index, S(88) + S(18), S(347) + S(10), "%d", Gold);
    }
    {
        const PageTextBox box = figure(1);
        DrawFormattedTextShadowedCentered(&strip, g_world_ui_stats_color_index, S(88) + S(96), S(347) + S(10), "%d", g_food);
    }
    {
        const PageTextBox box = figure(2);
        DrawFormattedTextShadowedCentered(&strip, g_world_ui_stats_color_index, S(88) + S(171), S(347) + S(10), "%d",
                                          CountDuelPoolEligibleTowns());
    }
    {
        const PageTextBox box = figure(3);
        DrawFormattedTextShadowedCentered(&strip, g_world_ui_stats_color_index, S(88) + S(268), S(347) + S(10), "%d/%d",
                                          g_deck_active_card_count, g_deck_total_card_count);
    }
    g_page0_window_bounds.font_slot = 2;
    DrawAdventureQuestStatusPanel(1);
    DrawAdventureRightClickMenuButton();
    if (!full && !g_adventure_ui_layout_dirty) {
        g_page0_window_bounds.font_slot = 1;
        return;
    }
    // The amulet row: the amulets of colours 1-4 and how many the player holds. The white one stands on the quest
    // panel's left end, which has just drawn it: drawn again over itself, its count's soft edges darken.
    g_page0_window_bounds.font_slot = 4;
    for (int c = 0; c < 4; ++c) draw_amulet(c);
    // The owned world magics in their seats.
    const PageBounds screen = screen_page(0);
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

char g_quest_panel_text[4096];
static_assert(sizeof g_quest_panel_text == UI_MESSAGE_BUFFER_BYTES, "the panel's words fit as a box's do");

void DrawAdventureQuestStatusPanel(int draw)
{
    if (!draw) return;
    const bool quest = g_current_quest_destination >= 0 && g_current_quest_destination < WORLD_TOWN_SLOTS;
    const bool siege = g_lair_or_monster_slots[7].creature_type != -1;
    restore_bottom_panel(kPanelX, kPanelY - 328, kPanelW, kPanelH);
    if (!quest && !siege && !NextDuelPromisePending()) {
        draw_panel_picture(g_questnew_sprite_entries[0]);
        draw_amulet(4);
        return;
    }
    g_world_ui_cached_next_duel_card_id = g_next_duel_card_id;
    g_world_ui_cached_next_duel_life_delta = g_next_duel_life_delta;
    g_world_ui_cached_siege_entry_type = g_lair_or_monster_slots[7].creature_type;
    draw_panel_picture(g_questnew_sprite_entries[1]);
    draw_amulet(4);
    // The panel's words are its own: a box's words waiting in the message buffer while the panel is drawn again under
    // it stay the box's.
    char* text = g_quest_panel_text;
    const size_t size = sizeof g_quest_panel_text;
    text[0] = '\0';
    if (!siege) {
        g_siege_indicator = 0;
    } else {
        const LairMonsterSlot& army = g_lair_or_monster_slots[7];
        char near_town[256];
        valdrenne_copy_cut(near_town, sizeof near_town, BuildTownDisplayName(FindNearestTownIndex(army.x / 32, army.y / 32)));
        char leader[128];
        valdrenne_copy_cut(leader, sizeof leader, BuildCreatureNameWithArticle(army.creature_type));
        checked_format_append(text, size, line_of(g_adv_queststatus, 27, 0),
                              std::array<FormatArg, 2>{format_arg(leader), format_arg(near_town)});
        checked_format_append(text, size, "\n", {});
    }
    // One line break after the promises: the lines under them start a new line, and a blank line would take the
    // room the quest's lines need in the small panel.
    if (AppendNextDuelPromiseWords(text, size) > 0) checked_format_append(text, size, "\n", {});
    if (quest) {
        const int destination = g_current_quest_destination;
        const TownSlot& town = g_town_slots[destination];
        char name[256];
        valdrenne_copy_cut(name, sizeof name, BuildQuestLocationName(destination, destination, g_current_quest_color));
        bool direction = true;
        if (g_current_quest_type != 0) {
            checked_format_append(text, size, town.kind == 1 ? line_of(g_adv_queststatus, 27, g_current_quest_color + 4)
                                                             : GetTownCardDescription(destination), {});
            checked_format_append(text, size, "\n", {});
        }
        if (g_current_quest_type == 1 && !FindDeckSlotForQuestColorAndType(g_current_quest_color, 1 << (destination % 4))) {
            checked_format(text, size, line_of(g_adv_queststatus, 27, 18),
                           std::array<FormatArg, 3>{format_arg(line_of(g_adv_queststatus, 27, g_current_quest_color + 18)),
                                                    format_arg(line_of(g_adv_cardclassnames, 9, destination % 4)),
                                                    format_arg((1 << (destination % 4)) - 1)});
            direction = false;
        } else if (g_current_quest_type >= -100 && g_current_quest_type <= -1) {
            checked_format_append(text, size, line_of(g_adv_queststatus, 27, 24),
                                  std::array<FormatArg, 1>{format_arg(BuildCreatureNameWithArticle(-g_current_quest_type))});
            direction = false;
        } else if (g_current_quest_type == 0) {
            checked_format_append(text, size, line_of(g_adv_queststatus, 27, 10), {});
            checked_format_append(text, size, "\n", {});
        }
        if (direction) {
            // The hunted creature beaten, the task is done: the way that follows leads back to its town.
            if (g_current_quest_type < -100)
                checked_format_append(text, size, "%s ", std::array<FormatArg, 1>{format_arg(line_of(g_adv_queststatus, 27, kQuestDoneLine))});
            const int line = QuestStatusDirectionLine(town.tile_x, town.tile_y);
            checked_format_append(text, size, line_of(g_adv_queststatus, 27, line), std::array<FormatArg, 1>{format_arg(name)});
        }
    }
    // The message wrapped to the text's width, in the panel's font made as large as lets every line in.
    PageBounds body = screen_page(kTextFontSlot);
    ScreenKitTextInBox(&body, text, S(kTextLeft), S(kTextTop), S(kTextRight) - S(kTextLeft), S(kTextBottom) - S(kTextTop), 255,
                       kSmallestTextSize, S(2));
    if (quest) {
        DrawQuestDeadlineClock();
        if (g_quest_restock_timer >= g_current_quest_deadline) {
            AddJournalEntry(17, g_current_quest_type);
            char message[512];
            checked_sprintf(message, sizeof message, line_of(g_adv_queststatus, 27, 25), BuildTownDisplayName(g_current_quest_giver_town_index));
            std::strncat(message, "\n", sizeof message - std::strlen(message) - 1);
            if (g_current_quest_giver_town_index >= 0 && g_current_quest_giver_town_index < WORLD_TOWN_SLOTS)
                g_town_slots[g_current_quest_giver_town_index].flags |= 0x04;
            // The task ends before the words that say so: the panel under them no longer shows it running.
            g_current_quest_destination = -1;
            DrawAdventureQuestStatusPanel(1);
            g_page0_window_bounds.font_slot = 4;
            RunTextMenuAt(message, S(90), S(80));
            RefreshAdventureInterfaceLayout();
            DrawAdventureQuestStatusPanel(1);
        }
    }
}

int AppendNextDuelPromiseWords(char* text, size_t size)
{
    if (!NextDuelPromisePending()) return 0;
    checked_format_append(text, size, line_of(g_adv_queststatus, 27, 1), {});
    int told = 0;
    // Each promise in its own words: two written one after the other ran together ("3 more lifeMagmashell Wall").
    const auto promise = [&](const char* format, std::span<const FormatArg> args) {
        char words[256];
        checked_format(words, sizeof words, format, args);
        const char* start = words;
        while (*start == ' ') ++start;
        if (*start == '\0') return;
        checked_format_append(text, size, told == 0 ? " %s" : "\n%s", std::array<FormatArg, 1>{format_arg(start)});
        ++told;
    };
    const int life = NextDuelPromisedLife(), card = NextDuelPromisedCard();
    if (life > 0) promise(line_of(g_adv_queststatus, 27, 2), std::array<FormatArg, 1>{format_arg(life)});
    if (life < 0) promise(line_of(g_adv_queststatus, 27, 3), std::array<FormatArg, 1>{format_arg(-life)});
    if (NextDuelPromisedFirstTurn())
        promise(line_of(g_adv_queststatus, 27, 4), {});
    else if (card >= 6 && card < CARD_TABLE_ROWS)
        promise("%s", std::array<FormatArg, 1>{format_arg(global_cards_data[card].short_name)});
    return told;
}

void DrawQuestDeadlineClock()
{
    if (g_current_quest_destination < 0) return;
    const EncodedSprite* clock = g_clocknew_sprite_entries[g_monster_timer & 7];
    if (clock == nullptr) clock = g_clocknew_sprite_entries[0];
    if (clock == nullptr) return;
    // The clock's ground: the quest panel's picture under it, drawn again inside the clock's rectangle only.
    const int x = S(kClockX), y = S(kClockY);
    draw_panel_picture(g_questnew_sprite_entries[1], x, y, clock->width, clock->height);
    const int days_left = g_current_quest_deadline - g_quest_restock_timer;
    const PageBounds screen = screen_page(0);
    DrawEncodedImageResampled(&screen, x, y, clock->width, clock->height, clock);
    const int day = days_left / 16 + 1;
    if (day >= 0 && day < 16 && g_daysnew_sprite_entries[day] != nullptr)
        DrawEncodedImageResampled(&screen, x, y, clock->width, clock->height, g_daysnew_sprite_entries[day]);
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
