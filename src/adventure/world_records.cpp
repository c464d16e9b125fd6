/*
 * Holds the world's shared tables and globals, together with the small functions that read and
 * change them. Tile access goes through the map page, and each public tile function settles its
 * own coordinates before touching it. The pool functions walk the whole of deck, skip the entries
 * that are -1, and derive the totals or the playing deck's number from the marks on the rest. Duel
 * results pass through AddDuelEndJournalEntry into AddJournalEntry, which stamps them with the
 * player's current tile.
 */
#include "adventure/world_records.h"

#include <cstring>

#include "adventure/world_page.h"
#include "art/lib.h"
#include "data/card_csv.h"
#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "win32/winuser_timers.h"

// These tables start as zeros, while an empty slot is marked by -1, so they must be filled before
// a search for empty slots means anything.
TownSlot g_town_slots[WORLD_TOWN_SLOTS];
CastleDungeonSlot g_castle_dungeon_slots[WORLD_CASTLE_DUNGEON_SLOTS];
JournalEntry g_journal_entries[JOURNAL_CAPACITY];
// Also the index of the next free entry; entries at or beyond it are not part of the journal.
int32_t g_journal_entry_count = 0;
// Read together with g_neighbor_dy: direction 2 is (1, -1), north-east. Directions d and d + 4 are
// opposites, so 2 and 6 cancel out.
const int32_t g_neighbor_dx[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
const int32_t g_neighbor_dy[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
LairMonsterSlot g_lair_or_monster_slots[WORLD_CREATURE_SLOTS];

// Article, name and plural are filled from the adventure's string file at start-up.
// clang-format off
MonsterDefinition g_valdrenne_monster_definitions[WORLD_CREATURE_TYPES] = {
//   texts           gender str kind colours tier   deck  movement flags encounter reward opening
    {"", "", "", 'm', 1, 0, -1, 0, 0, 0, 0, 0, 0, 0},  // 0
    {"", "", "", 'f', 2, 2, 0x2, 4, 56, 0, 0x4, 0x100, 0, 0},  // 1
    {"", "", "", 'm', 1, 3, 0x2, 6, 16, 0x200, 0, 0x8, 0x10, 0},  // 2
    {"", "", "", 'm', 3, 1, 0x2, 8, 55, 0, 0x1, 0, 0x4, 55},  // 3
    {"", "", "", 'm', 2, 4, 0x2, 12, 220, 0, 0, 0, 0x1, 0},  // 4
    {"", "", "", 'm', 2, 9, 0x2, 16, 151, 0x1, 0, 0, 0x10, 0},  // 5
    {"", "", "", 'm', 2, 11, 0x2, 11, 291, 0x2, 0, 0x1, 0x100, 286},  // 6
    {"", "", "", 'm', 2, 12, 0x2, 20, 141, 0, 0, 0x40, 0x40, 8},  // 7
    {"", "", "", 'm', 2, 1, 0x20, 4, 211, 0, 0x10, 0, 0, 0},  // 8
    {"", "", "", 'f', 3, 2, 0x20, 6, 204, 0, 0, 0x2, 0x800, 0},  // 9
    {"", "", "", 'm', 2, 3, 0x20, 8, 283, 0x200, 0, 0x8, 0x20, 283},  // 10
    {"", "", "", 'm', 2, 4, 0x20, 12, 175, 0, 0x8, 0, 0x4, 128},  // 11
    {"", "", "", 'f', 2, 10, 0x20, 16, 221, 0x1, 0, 0, 0x800, 0},  // 12
    {"", "", "", 'm', 2, 11, 0x20, 11, 203, 0, 0x1, 0x4, 0, 0},  // 13
    {"", "", "", 'm', 2, 12, 0x20, 20, 21, 0, 0, 0x40, 0x40, 28},  // 14
    {"", "", "", 'f', 2, 2, 0x4, 4, 69, 0, 0x4, 0x100, 0, 0},  // 15
    {"", "", "", 'm', 1, 6, 0x4, 6, 150, 0x10, 0x1, 0, 0x20, 160},  // 16
    {"", "", "", 'm', 3, 1, 0x4, 8, 260, 0x100, 0x80, 0x4, 0x1000, 0},  // 17
    {"", "", "", 'm', 2, 7, 0x4, 12, 218, 0x200, 0, 0, 0x200, 0},  // 18
    {"", "", "", 'f', 2, 10, 0x4, 16, 263, 0x2, 0, 0x80, 0x4, 525},  // 19
    {"", "", "", 'f', 2, 11, 0x4, 11, 232, 0, 0, 0x20, 0x80, 0},  // 20
    {"", "", "", 'f', 2, 12, 0x4, 20, 245, 0, 0, 0x80, 0x40, 140},  // 21
    {"", "", "", 'm', 2, 1, 0x8, 4, 139, 0, 0, 0, 0x800, 0},  // 22
    {"", "", "", 'm', 1, 3, 0x8, 6, 76, 0x200, 0x1, 0, 0x20, 149},  // 23
    {"", "", "", 'f', 3, 2, 0x8, 8, 262, 0, 0, 0x100, 0x80, 0},  // 24
    {"", "", "", 'm', 2, 7, 0x8, 12, 49, 0x200, 0, 0, 0x200, 0},  // 25
    {"", "", "", 'm', 2, 4, 0x8, 16, 170, 0, 0, 0x1, 0x20, 247},  // 26
    {"", "", "", 'f', 2, 11, 0x8, 11, 30, 0x2, 0x8, 0x1, 0x20, 262},  // 27
    {"", "", "", 'm', 2, 12, 0x8, 20, 95, 0, 0, 0x40, 0x40, 147},  // 28
    {"", "", "", 'f', 2, 2, 0x10, 4, 74, 0, 0x1, 0x100, 0x4, 145},  // 29
    {"", "", "", 'm', 3, 1, 0x10, 6, 192, 0, 0x8, 0, 0x1000, 0},  // 30
    {"", "", "", 'm', 1, 6, 0x10, 8, 261, 0x100, 0x20, 0, 0x1, 0},  // 31
    {"", "", "", 'm', 2, 4, 0x10, 12, 102, 0, 0, 0x1, 0x20, 163},  // 32
    {"", "", "", 'm', 2, 7, 0x10, 16, 207, 0x200, 0, 0, 0x10, 0},  // 33
    {"", "", "", 'm', 2, 11, 0x10, 11, 229, 0x4, 0x40, 0, 0, 0},  // 34
    {"", "", "", 'f', 2, 12, 0x10, 20, 135, 0, 0, 0x80, 0x40, 492},  // 35
    {"", "", "", 'm', 2, 4, 0x28, 10, 414, 0, 0, 0, 0x4, 503},  // 36
    {"", "", "", 'm', 2, 6, 0x12, 10, 219, 0x40, 0x20, 0, 0x8, 0},  // 37
    {"", "", "", 'm', 2, 4, 0x18, 14, 437, 0x20, 0x80, 0, 0x20, 15},  // 38
    {"", "", "", 'm', 3, 8, 0xa, 14, 179, 0x28, 0x4, 0, 0x100, 0},  // 39
    {"", "", "", 'm', 2, 9, 0x24, 14, 127, 0x1, 0, 0, 0x400, 0},  // 40
    {"", "", "", 'm', 3, 1, 0xc, 10, 94, 0, 0x1, 0x1, 0x20, 275},  // 41
    {"", "", "", 'm', 2, 8, 0x30, 14, 897, 0x280, 0x1, 0, 0x4, 240},  // 42
    {"", "", "", 'm', 3, 4, 0x6, 10, 289, 0x4, 0, 0x2, 0x1000, 0},  // 43
    {"", "", "", 'm', 2, 3, 0x22, 14, 10, 0x200, 0, 0x1, 0x40, 16},  // 44
    {"", "", "", 'f', 3, 2, 0x14, 10, 399, 0x50, 0, 0, 0x1000, 0},  // 45
    {"", "", "", 'm', 2, 5, 0x2, 13, 434, 0x4, 0, 0, 0x4, 433},  // 46
    {"", "", "", 'm', 2, 5, 0x8, 13, 426, 0x4, 0, 0, 0x4, 400},  // 47
    {"", "", "", 'm', 2, 5, 0x10, 13, 442, 0x4, 0, 0, 0x4, 810},  // 48
    {"", "", "", 'm', 2, 5, 0x4, 13, 456, 0x4, 0, 0, 0x4, 154},  // 49
    {"", "", "", 'm', 2, 8, 0x2, 18, 990, 0x200, 0, 0x40, 0x4, 871},  // 50
    {"", "", "", 'm', 2, 8, 0x4, 18, 991, 0x200, 0, 0x4, 0x4, 867},  // 51
    {"", "", "", 'm', 2, 8, 0x8, 18, 992, 0x200, 0, 0x1, 0x4, 865},  // 52
    {"", "", "", 'm', 2, 8, 0x10, 18, 993, 0x200, 0, 0x1, 0x4, 866},  // 53
    {"", "", "", 'm', 2, 8, 0x20, 18, 994, 0x200, 0, 0x80, 0x4, 863},  // 54
    {"", "", "", 'm', 3, 13, 0x1, 100, 999, 0, 0, 0x80, 0, 29},  // 55
    {"", "", "", 'm', 3, 13, 0x1, 100, 999, 0, 0, 0x80, 0, 29},  // 56
};
// clang-format on

WorldMagicShopEntry Scards[WORLD_MAGIC_COUNT] = {
    {431, 800, 0, 0}, {114, 1000, 0, 0}, {62, 700, 0, 0},  {24, 200, 0, 0},  {133, 800, 0, 0}, {25, 1500, 0, 0},
    {121, 400, 0, 0}, {285, 500, 0, 0},  {145, 600, 0, 0}, {26, 300, 0, 0},  {205, 600, 0, 0}, {28, 1200, 0, 0},
};

// In units of 1/32 tile, 1296 and 816 are 40.5 and 25.5, the middle of tile (40, 25).
int32_t g_world_player_x = 1296;
int32_t g_world_player_y = 816;
int32_t Gold = 100;
int32_t g_food = 50;
int32_t g_starting_color = 0;
int32_t g_deck_color_bitmap = 1;
int32_t g_amulet_inventory[5];
int32_t g_world_magic_town_flags[5];
int32_t g_player_is_male = 0;
int32_t g_quest_restock_timer = 0;
int32_t g_siege_timer = 1;
int32_t g_lairs_explored = 0;
int32_t g_current_quest_type = 0;
int32_t g_current_quest_color = 0;
int32_t g_current_quest_data = -1;
int32_t g_current_quest_deadline = 0;
// Quest type 0 is a real type, so a zero in g_current_quest_type does not by itself mean that no
// quest runs; the missing town is told by -1 here.
int32_t g_current_quest_destination = -1;
int32_t g_current_quest_giver_town_index = -1;
int32_t g_siege_indicator = 0;
int32_t g_defeated_wizards_bitmap = 0;
int g_encounter_opening_hand_size_modifier = 0;
// g_current_deck_number is the pool's own (data/card_pool_removal.cpp): the rule of a removal reads it.
int32_t g_deck_total_card_count = 0;
int32_t g_deck_active_card_count = 0;

namespace {

// The world map store is graphics page 2.
int read_tile_byte(int x, int y)
{
    // Does no range check of its own; callers must bring x and y into 0-63 first, since larger
    // rows hold other data.
    return WorldPageRead(x, y);
}

bool on_map(int v)
{
    return v >= 0 && v < WORLD_TILES;
}

}  // namespace

int GetWorldTileType(int x, int y)
{
    // Each coordinate is replaced on its own, so (70, 5) answers the terrain of tile (0, 5), not a
    // fixed 0 as GetWorldMapPixelFlags does.
    if (!on_map(x)) x = 0;
    if (!on_map(y)) y = 0;
    return read_tile_byte(x, y) & 0x0F;
}

int GetWorldMapPixelFlags(int x, int y)
{
    if (!on_map(x) || !on_map(y)) return 0;
    return read_tile_byte(x, y);
}

int GetWorldTileMagicMask(int type)
{
    // Types 1, 2, 3, 5 and 6 carry one colour, and the other ten types each carry a different
    // pair. Type 4 gives 48 = 16 + 32, red and white.
    static const int kMasks[16] = {0, 4, 8, 2, 48, 16, 32, 36, 6, 20, 40, 10, 18, 34, 12, 24};
    return type >= 1 && type <= 15 ? kMasks[type] : 0;
}

void RecountDeckCardTotals()
{
    // Counted from scratch into locals, so a repeated call gives the same totals whatever the
    // globals held before.
    int32_t total = 0, active = 0;
    for (int32_t entry : deck) {
        if (entry == -1) continue;
        ++total;
        if ((entry & CARD_POOL_OUTSIDE_DECK) == 0) ++active;
    }
    g_deck_total_card_count = total;
    g_deck_active_card_count = active;
}

void SettleLoadedCurrentDeck()
{
    int agreeing[3] = {};
    for (int32_t entry : deck) {
        if (entry == -1) continue;
        const int in_active = (entry & CARD_POOL_OUTSIDE_DECK) == 0 ? 1 : 0;
        // Scores deck k by the entries whose bit 16 + k says the same as the 0x4000 mark, whether
        // both say in or both say out.
        for (int k = 0; k < 3; ++k) agreeing[k] += ((entry >> (16 + k)) & 1) == in_active ? 1 : 0;
    }
    // An unusable saved number becomes -1, which makes the loop below take deck 0 first; testing
    // chosen < 0 first also keeps agreeing[-1] from being read. With scores 40, 55, 55 and saved
    // deck 0, deck 1 wins, because deck 2 is not strictly better. An empty pool scores 0
    // everywhere and keeps a valid saved number.
    int chosen = g_current_deck_number >= 0 && g_current_deck_number < 3 ? g_current_deck_number : -1;
    for (int k = 0; k < 3; ++k)
        if (chosen < 0 || agreeing[k] > agreeing[chosen]) chosen = k;
    g_current_deck_number = chosen;
}

int SeedRandomFromTickCount()
{
    (void)ValdrenneGetTickCount();
    g_random_seed_initialized = 1;
    return 0;
}

// The answer points into the definition table, not to a copy, and reads as empty until the names
// have been filled in at start-up.
const char* GetCreatureName(int type)
{
    if (type < 0 || type >= WORLD_CREATURE_TYPES) return "";
    return g_valdrenne_monster_definitions[type].name;
}

void SetWorldMapPixelFlags(int bits, int x, int y)
{
    if (!on_map(x) || !on_map(y)) return;
    // The other bits of the tile survive. Terrain is a number in the low four bits, so setting 5
    // over an existing 3 gives 7; clear 0x0F first to replace it.
    WorldPageWrite(x, y, WorldPageRead(x, y) | bits);
}

void ClearWorldMapPixelFlags(int bits, int x, int y)
{
    if (!on_map(x) || !on_map(y)) return;
    WorldPageWrite(x, y, WorldPageRead(x, y) & ~bits);
}

int WorldRoadTileHasDirection(int x, int y, int d)
{
    // The check on d also protects the shift below, which would be undefined for d = 0.
    if (!on_map(x) || !on_map(y) || d < 1 || d > 8) return 0;
    // Answers the bit itself, not 1: direction 8 gives 128, so test for nonzero only.
    return WorldPageRead(x, y + WORLD_TILES) & (1 << (d - 1));
}

// Expects a plain id; flag bits must be stripped first, as they would select another row or fall
// outside the table and give 0.
int CardPoolSortKey(int internal_card_id)
{
    if (internal_card_id < 0 || internal_card_id >= CARD_TABLE_ROWS) return 0;
    const CardData& row = global_cards_data[internal_card_id];
    // Type 2, colour index 3 and a name starting with 'A' (65) give 512 + 96 + 65 = 673. The
    // character can exceed 32 and run into the colour's share, so the key serves for ordering and
    // cannot be split back into its parts. The cast fixes the sign of characters above 127 on
    // every compiler.
    return row.type * 256 + single_color_test_bit_to_color_t(row.colors) * 32 + static_cast<signed char>(row.short_name[0]);
}

int CountDuelPoolEligibleTowns()
{
    int count = 0;
    for (const TownSlot& town : g_town_slots)
        if ((town.kind == 2 || town.kind == 3) && (town.flags & 0x01) != 0 && town.holder_colour == 0) ++count;
    return count;
}

void AddJournalEntry(int kind, int data)
{
    // The test for a negative count keeps the write below inside the array.
    if (g_journal_entry_count < 0 || g_journal_entry_count >= JOURNAL_CAPACITY) return;
    // The tile is taken at the moment of the call, so write the entry before moving the player; x
    // = 1296 is stored as 40.
    g_journal_entries[g_journal_entry_count++] = {kind, data, g_world_player_x / 32, g_world_player_y / 32};
}

void AddDuelEndJournalEntry(int creature_type, int result)
{
    // Creature types end at 56, so 0x80 never collides with them: beating type 20 stores 148, and
    // the low seven bits give 20 back.
    if (result == 1) AddJournalEntry(2, creature_type | 0x80);
    if (result == 0) AddJournalEntry(2, creature_type);
}
