// The least each not-yet-built part of the adventure does for the shell (see adventure_standins.h).
#include "adventure/adventure_standins.h"

#include <cstdio>
#include <string>

#include "adventure/adventure_debug_menu.h"
#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/valdrenne.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/fileio.h"
#include "art/lib.h"
#include "art/palette.h"
#include "art/text.h"
#include "data/carddata.h"
#include "duel/duel_support.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_focus.h"

// ---- portrait ---------------------------------------------------------------------------------------------------

EncodedSprite* g_name_entry_portrait_sprite = nullptr;

// ---- the world screen -------------------------------------------------------------------------------------------

void VisitTownSlot(int n)
{
    if (n < 0 || n >= WORLD_TOWN_SLOTS) return;
    TownSlot& town = g_town_slots[n];
    town.flags |= 0x02;
    town.visits += 1;
    town.last_visit = g_quest_restock_timer;
    AddJournalEntry(1, n);
    char text[300];
    std::snprintf(text, sizeof text, "%s\n %s\n", BuildTownDisplayName(n), g_done_text_table_entry);
    RunTextMenuAt(text, ScaleUiCoordinate(200), ScaleUiCoordinate(120));
}

void EnterCastleDungeon(int) {}

// ---- the stats window -----------------------------------------------------------------------------------------------

StatwinData g_statwin_standin_copy{};
int32_t g_statwin_standin_has_copy = 0;
int32_t g_statwin_standin_show_count = 0;
int32_t g_statwin_standin_last_type = -1;

int statwin_init(const StatwinData* data)
{
    if (data == nullptr) return 1;
    g_statwin_standin_copy = *data;
    g_statwin_standin_has_copy = 1;
    return 0;
}

void statwin_show(const StatwinData* data, int type)
{
    if (data != nullptr) statwin_init(data);
    ++g_statwin_standin_show_count;
    g_statwin_standin_last_type = type;
}

void statwin_shutdown()
{
    g_statwin_standin_has_copy = 0;
}

// ---- information screens and debug menus ------------------------------------------------------------------------

void RunLairExplorationEvent(int colour)
{
    const int event = g_debug_lair_event_type >= 0 && g_debug_lair_event_type < 19 ? g_debug_lair_event_type : 0;
    char text[300];
    std::snprintf(text, sizeof text, "%s (%d)\n %s\n", g_adv_lair_names[event] != nullptr ? g_adv_lair_names[event] : "",
                  colour, g_done_text_table_entry);
    RunTextMenuAt(text, ScaleUiCoordinate(200), ScaleUiCoordinate(120));
}

// ---- town-visit services, lairs, the wise man and the card browser ------------------------------------------------------

void DestroyCachedCardArt()
{
    DestroyAllCardBackgrounds();
    DestroyAllBigArts();
    DestroyAllSmallArts();
    DestroyAllVersionedSmallArts();
}

int IsWizardColorFeminine(int colour)
{
    return colour == 2 || colour == 4 ? 1 : 0;
}

int IsCreatureTypeFeminine(int type)
{
    return type >= 0 && type < WORLD_CREATURE_TYPES && g_valdrenne_monster_definitions[type].gender == 'f' ? 1 : 0;
}

int PickRandomCreatureTypeForWizardTier(int colour, int tier)
{
    int names = 0;
    for (int type = 0; type < WORLD_CREATURE_TYPES; ++type)
        if (g_valdrenne_monster_definitions[type].name[0] != '\0') names = type + 1;
    if (names < 2) return 0;
    for (int attempt = 0; attempt < 998; ++attempt) {
        const int t = 1 + internal_rand(names - 1);
        const MonsterDefinition& d = g_valdrenne_monster_definitions[t];
        if (d.tier == tier && (colour == 0 || (d.colours & (1 << colour)) != 0)) return t;
    }
    return 0;
}

int GetCardAvailabilityMask(int internal_card_id)
{
    if (internal_card_id < 0 || internal_card_id >= CARD_TABLE_ROWS) return 0;
    const int card_id = global_cards_data[internal_card_id].card_id;
    int mask = 0;
    for (int k = 0; k < 3; ++k)
        if (IsCardAvailable(card_id, k)) mask |= 1 << k;
    return mask;
}

void AnimateVisitBackdropZoomIn(const char* picture)
{
    const int top = global_screen_height - 280;
    LoadPcxResource(1, 0, top, picture, nullptr);
    const PageBounds one{1, 0, 0, global_screen_width, global_screen_height + 32, 1, 15, 4, 0};
    const PageBounds screen{0, 0, 0, global_screen_width, global_screen_height, 1, 15, 4, 0};
    StretchBlitGraphicsRect(&one, 0, top, 512, 280, &screen, ScaleUiCoordinate(64), ScaleUiCoordinate(48),
                            ScaleUiCoordinate(512), ScaleUiCoordinate(280));
}

int RunCardRiddleChallenge()
{
    return 0;
}

int PickWisemanCastleDungeonSlotForHint()
{
    int best = -1, best_score = 0x7fff;
    for (int slot = 0; slot < WORLD_CASTLE_DUNGEON_SLOTS; ++slot) {
        const CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
        if (s.reward_cards[0] == -1 || s.clue_bits == 7) continue;
        const int d = ApproximateDistance(s.tile_x - g_world_player_x / 32, s.tile_y - g_world_player_y / 32);
        const int r = internal_rand(d);
        const int score = (s.rules & 0x200) != 0 ? 3 * (d / 2) + 3 * r : d / 2 + r;
        if (score < best_score) {
            best_score = score;
            best = slot;
        }
    }
    return best;
}

void RevealRandomCastleDungeonClue(int slot)
{
    if (slot < 0 || slot >= WORLD_CASTLE_DUNGEON_SLOTS || (g_castle_dungeon_slots[slot].clue_bits & 7) == 7) return;
    int bit = 0;
    do bit = 1 << internal_rand(3);
    while ((g_castle_dungeon_slots[slot].clue_bits & bit) != 0);
    g_castle_dungeon_slots[slot].clue_bits |= bit;
    ShowDungeonClueDetailScreen(slot);
}

int RunCardBrowser(const char*, int, int, int, int)
{
    return -1;
}

char* WrapTextToWidthForDropCap(const char* text, char* out, int width)
{
    constexpr size_t kOut = 1000;
    if (out == nullptr) return nullptr;
    out[0] = '\0';
    if (text == nullptr) return out;
    const PageBounds& bounds = g_page0_window_bounds;
    std::string result, line;
    int line_width = 0;
    const char* p = text;
    while (*p != '\0') {
        // A word: the blanks before it and its letters up to a blank, a line break or the end.
        const char* start = p;
        while (*p == ' ') ++p;
        const char* letters = p;
        while (*p != '\0' && *p != ' ' && *p != '\n') ++p;
        const int length = static_cast<int>(p - start);
        const int word_width = MeasureTextSpanWidth(&bounds, start, length);
        const bool last = *p == '\0';
        if (line_width + word_width <= width) {
            line.append(start, static_cast<size_t>(length));
            line_width += word_width;
        } else if (last) {
            result += line + "\n";
            line.assign(start, static_cast<size_t>(length));
            line_width = word_width;
        } else {
            result += line + "\n";
            line.assign(letters, static_cast<size_t>(p - letters));
            line_width = word_width;
        }
        if (*p == '\n') {
            result += line;
            while (*p == '\n') {
                result += "\n";
                ++p;
            }
            line.clear();
            line_width = 0;
        }
    }
    result += line;
    std::snprintf(out, kOut, "%s", result.c_str());
    return out;
}
