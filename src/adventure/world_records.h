// The adventure's shared records and world state: the tile map kept in graphics page 2, the town and creature
// slots, the creature definitions, the world-magic shop, the player's card pool and the adventure's globals. Every
// table has a fixed size; saving writes them raw in a fixed order, so field order and widths are part of the
// saved-game format (hence the static_asserts).
//
// The map page: per tile (x 0-63, y 0-63) one byte, bits 0-3 terrain (0 water, 1-15 land), 0x10 a location lies
// here, 0x20 road, 0x40 dungeon mark, 0x80 known; rows 64-127 hold each tile's road directions (bit d - 1 for
// direction d); the rest is generation work space and the world view's cache.
//
// Positions are in world units of 1/32 tile; directions 1-8 run clockwise from north (1 = y - 1). Colours are
// 1 black, 2 blue, 3 green, 4 red, 5 white; a colour mask has bit (1 << colour), and 1 stands for colourless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "data/card_pool_hooks.h"
#include "data/card_pool_removal.h"
#include "duel/duel_entry.h"
#include "duel/duel_handoff.h"

#define WORLD_TILES 64
#define WORLD_TOWN_SLOTS 128
#define WORLD_CREATURE_SLOTS 8
#define WORLD_CREATURE_TYPES 57
#define WORLD_MAGIC_COUNT 12

// One of the 128 locations of the world; every field -1 in an empty slot.
struct TownSlot {
    int32_t kind;    // -1 empty, 1 village, 2 or 3 city, 4 wizard castle town, 5 a defeated wizard's castle town
    int32_t tile_x;
    int32_t tile_y;
    int32_t wanted;  // the card the town asks for: a colour-mask bit or a card class << 8; 0 none
    uint8_t flags;   // 0x01 friendly, 0x02 visited, 0x04 no more quests, 0x08 shop stocked
    uint8_t holder_colour;  // the wizard whose creature holds the town, 0 none
    uint8_t pad[2];
    int32_t shop_cards[8];
    int32_t restock_stamps[8];
    int32_t quest_stamp;
    int32_t offer_stamp;
    int32_t visits;       // visits - 1 (-1 never visited)
    int32_t last_visit;
};
static_assert(std::is_trivially_copyable_v<TownSlot> && sizeof(TownSlot) == 100);
static_assert(offsetof(TownSlot, flags) == 16 && offsetof(TownSlot, shop_cards) == 20 && offsetof(TownSlot, visits) == 92);

// One of the eight creature slots: 0-5 roaming creatures, 6 the creature holding a town during its duel, 7 the
// army of a siege.
struct LairMonsterSlot {
    int32_t creature_type;  // row of g_valdrenne_monster_definitions; -1 empty; 0 a lair
    int32_t x;              // world units
    int32_t y;
    int32_t colour;         // the wizard it serves
    uint8_t heading;        // 1-8, the last step's direction
    uint8_t steps;          // consecutive steps taken
    uint8_t pad[2];
    int32_t spawn_stamp;    // g_monster_timer value its respawn delay counts from
};
static_assert(std::is_trivially_copyable_v<LairMonsterSlot> && sizeof(LairMonsterSlot) == 24);

// One of the 57 creature types (row 0 is the lair). The three texts come from the adventure's string file.
struct MonsterDefinition {
    char article[10];
    char name[50];
    char plural[50];
    char gender;         // 'm' or 'f'
    int8_t strength;     // 1-3
    int8_t kind;         // encounter kind 0-13
    int8_t colours;      // mask of the wizards it may serve (-1: all, the lair row)
    // Spawn tier; 100 the final adversary; 0 the lair row. Wider than a byte: the final duel raises its adversary's
    // tier by the level, up to 400.
    int16_t tier;
    int32_t deck_number;     // its creature deck file
    int32_t movement_flags;  // 0x01 two units a step, 0x02 name cycling, 0x04 terrain shift, 0x100 shown near the centre
    int32_t flag_word;       // not read by the adventure
    int32_t encounter_flags;
    int32_t reward_flags;
    int32_t opening_card;    // card database id, 0 none
};
static_assert(std::is_trivially_copyable_v<MonsterDefinition> && sizeof(MonsterDefinition) == 140);
static_assert(offsetof(MonsterDefinition, gender) == 110 && offsetof(MonsterDefinition, deck_number) == 116);

// One world magic of the shop: card database id, price in gold, the town that sells it (0 none or owned) and the
// countdown of its active effect. Entries 2-3, 4-5, 6-7, 8-9 and 10-11 belong to black, blue, green, red, white.
struct WorldMagicShopEntry {
    int32_t card_id;
    int32_t price;
    int32_t town;
    int32_t countdown;
};
static_assert(std::is_trivially_copyable_v<WorldMagicShopEntry> && sizeof(WorldMagicShopEntry) == 16);

// One of the 15 castle and dungeon slots: 0-4 the wizard castles of colours 1-5, 5-14 the dungeons.
struct CastleDungeonSlot {
    int32_t reward_cards[3];  // internal card ids of the treasure, -1 empty (castles have none)
    int32_t opening_card;     // card database id the opponent starts with, -1 none
    int32_t tile_x;
    int32_t tile_y;
    int32_t nearest_city;     // town slot of the nearest city at generation
    uint8_t colour;
    int8_t level;             // 2 or 3; 0x82 a deep dungeon, 0x81 a castle (negative: the board's own rules)
    uint8_t pad[2];
    int32_t clue_bits;        // bits 0-2: clues found; any set makes the place known
    int32_t rules;            // 0x01 life carries over, 0x02 life resets, 0x10-0x100 deck limits, 0x200 board mark
    int32_t entries;          // entries - 1 (-1 never entered)
    int32_t last_field;
};
static_assert(std::is_trivially_copyable_v<CastleDungeonSlot> && sizeof(CastleDungeonSlot) == 48);
static_assert(offsetof(CastleDungeonSlot, colour) == 28 && offsetof(CastleDungeonSlot, clue_bits) == 32);

// One line of the journal: what happened, its datum and the player's tile when it was written.
struct JournalEntry {
    int32_t kind;
    int32_t data;
    int32_t tile_x;
    int32_t tile_y;
};
static_assert(std::is_trivially_copyable_v<JournalEntry> && sizeof(JournalEntry) == 16);

#define WORLD_CASTLE_DUNGEON_SLOTS 15
#define JOURNAL_CAPACITY 2000

extern TownSlot g_town_slots[WORLD_TOWN_SLOTS];
extern CastleDungeonSlot g_castle_dungeon_slots[WORLD_CASTLE_DUNGEON_SLOTS];
extern JournalEntry g_journal_entries[JOURNAL_CAPACITY];
extern int32_t g_journal_entry_count;
// Offsets of directions 0-8 (0 stands still; 1 north = y - 1, then clockwise).
extern const int32_t g_neighbor_dx[9];
extern const int32_t g_neighbor_dy[9];
extern LairMonsterSlot g_lair_or_monster_slots[WORLD_CREATURE_SLOTS];
extern MonsterDefinition g_valdrenne_monster_definitions[WORLD_CREATURE_TYPES];
extern WorldMagicShopEntry Scards[WORLD_MAGIC_COUNT];
// deck, the card pool, is the card database's (data/card_pool_hooks.h); the world fills it.

// ---- the adventure's globals -------------------------------------------------------------------------------------
// g_valdrenne_difficulty, g_world_magic_bitmap and g_monster_timer are defined with the duel's hand-off
// (duel/duel_handoff.h), whose set-up reads them.
extern int32_t g_world_player_x;  // world units (1296, 816 at start)
extern int32_t g_world_player_y;
extern int32_t Gold;
extern int32_t g_food;
extern int g_valdrenne_difficulty;  // 0-3, higher is harder
extern int32_t g_starting_color;
extern int32_t g_deck_color_bitmap;
extern int32_t g_amulet_inventory[5];  // per colour 1-5
extern int g_world_magic_bitmap;       // bit k: world magic k owned
extern int g_monster_timer;            // world frames
extern int32_t g_world_magic_town_flags[5];  // per colour, 1 when its wizard's castle town has fallen (not saved)
extern int32_t g_player_is_male;       // the player's figure number (1 the male figure)
extern int32_t g_quest_restock_timer;  // the day counter: +1 per travel tick
extern int32_t g_siege_timer;          // travel ticks of the sieges (1 at start)
extern int32_t g_lairs_explored;
// The running quest: type (0 or 2 reach a town, 1 bring a card, below 0 defeat creature type -type), colour, datum,
// the day counter value of its deadline and the destination town (-1 none).
extern int32_t g_current_quest_type;
extern int32_t g_current_quest_color;
extern int32_t g_current_quest_data;
extern int32_t g_current_quest_deadline;
extern int32_t g_current_quest_destination;
extern int32_t g_current_quest_giver_town_index;
extern int32_t g_siege_indicator;
// Bit (1 << colour) per defeated wizard; 62 once all five are down.
extern int32_t g_defeated_wizards_bitmap;
// The encounter's handicap level (0 to -3, or a world-magic guardian's price / 500 - 1); the duel does not read it,
// the saved games keep it.
extern int g_encounter_opening_hand_size_modifier;
// Which of the pool's three decks (0-2) is the one that plays: the world counts it, the duel draws from it and the
// deck builder opens on it (the host exports this variable to the deck builder as "_currentDeck"). A new game sets
// it to 0, a load to the saved game's, and the deck builder to the deck it leaves on. The members of this deck are
// the pool entries without 0x4000; the deck builder keeps this deck's bit (16 + number) agreeing with that mark.
extern int32_t g_current_deck_number;
// g_random_seed_initialized (1 once SeedRandomFromTickCount ran) is the duel engine's (duel/duel_entry.h).
// Entries of deck that are not -1, and those of them without 0x4000.
extern int32_t g_deck_total_card_count;
extern int32_t g_deck_active_card_count;

// ---- tiles (tile coordinates) -------------------------------------------------------------------------------------
// Terrain 0-15; each coordinate outside 0-63 reads as 0.
int GetWorldTileType(int x, int y);
// The whole tile byte; 0 outside the map.
int GetWorldMapPixelFlags(int x, int y);
// The colour mask of a terrain type; 0 outside 1-15.
int GetWorldTileMagicMask(int type);

// ORs in or clears bits of the tile byte; nothing outside the map.
void SetWorldMapPixelFlags(int bits, int x, int y);
void ClearWorldMapPixelFlags(int bits, int x, int y);
// Nonzero when a road leaves tile (x, y) in direction d (1-8); 0 outside the map.
int WorldRoadTileHasDirection(int x, int y, int d);

// Inserts a card (internal id plus any flag bits) into the pool, keeping it packed and in descending order of the
// sort key (type x 256 + colour index x 32 + first character of the short name); among equal keys the new card goes
// last. Answers its index, -1 when the pool is full. A card of rarity above 2 is journaled first, even then. The
// program's paths give a card through GiveCardToPool (adventure/pool_gains.h), which owns this insertion: a card it
// turns away outside that call is recorded there as lost on no path.
int AddCardToDeckSorted(int card);
// The sort key of an internal card id.
int CardPoolSortKey(int internal_card_id);
// Friendly cities: kind 2 or 3, flag 0x01 and no holder. The base of the player's life in adventure duels.
int CountDuelPoolEligibleTowns();
// Appends {kind, data, the player's tile} to the journal; ignored once it holds JOURNAL_CAPACITY entries.
void AddJournalEntry(int kind, int data);
// The end of a creature duel in the journal (kind 2): the creature type the duel was fought against, with 0x80 when
// the player won (result 1), without when the player lost (0); a duel nobody won (-1) leaves no entry. Every duel
// the journal tells of is written here, so that its line and the statistics name the adversary the duel had.
void AddDuelEndJournalEntry(int creature_type, int result);

// Counts the pool (g_deck_total_card_count, g_deck_active_card_count).
void RecountDeckCardTotals();
// After a load: the saved deck number, unless another deck's bits agree better with the entries' 0x4000 marks, which
// are what the world and the duel read (a game saved before the number was kept holds 0 whatever deck played); a
// number outside 0-2 gives way to the best. Ties keep the saved number.
void SettleLoadedCurrentDeck();
// Marks the tick count read; the generator is not reseeded (the seed comes from the start-up). Answers 0.
int SeedRandomFromTickCount();
// The singular name of a creature type ("" outside the table).
const char* GetCreatureName(int type);
