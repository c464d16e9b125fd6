// The saves a real-window run starts its steps from, so that no step depends on where a walk led on a loaded
// machine. The program writes a save of the run's own game (a slot saved with real clicks); from its files this
// writes another slot of the same game with the player standing on the nearest town's tile, a few units short of
// the spot where the town is entered, so that one arrow key leads in; and, when asked, a roaming creature beside the
// player, so that the loaded game meets it at once; and, when asked, the player's deck and the town shop's stock,
// which the program otherwise draws from its generator at moments a loaded machine moves (the duel's antes, which
// decide what the library holds, are drawn as the creature meets the player; a shop is stocked as the town is
// entered); or, for a run through a dungeon, the player on a dungeon's tile short of its entrance, a card added to
// the pool and no bonus waiting for the next duel. The records move through the program's own save layout, so a
// change of the layout moves them too. The world's own spawning and sieges are switched off with the program's
// developer options in the player's registry: nothing else comes to the player between two checked steps.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/world_records.h"
#include "art/rpbits.h"
#include "data/card_catalogue.h"
#include "data/card_pool_hooks.h"
#include "data/savegame.h"
#include "support/test_support.h"
#include "win32/cheat_options.h"
#include "win32/winreg_compat.h"

namespace realwindow {

// No roaming creature comes up and no army marches while the run plays: the only creature met is the one a
// prepared save stands beside the player. Lairs still come up on the ring around the player, but they stand still,
// and each walk of a run is a few units on a town's tile. With the debug menu, a right click on the world's view
// offers the developer's menu too, which runs a lair's event or meets a creature of the player's choosing.
inline bool still_world(const std::string& user, bool debug_menu = false)
{
    vtest::ScopedEnv folder("VALDRENNE_USER_DATA_DIR", user.c_str());
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, VALDRENNE_CHEAT_OPTIONS_KEY, 0, nullptr, 0, 0xF003F, nullptr, &key, nullptr) != 0) return false;
    bool written = true;
    std::vector<const char*> names = {"DisableMonsterSpawns", "DisableSieges"};
    if (debug_menu) names.push_back("EnableDebugMenu");
    for (const char* name : names)
        written = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2) == 0 && written;
    ValdrenneRegCloseKey(key);
    return written;
}

// The row of the card table a card of the shipped catalogue stands on, by its name; -1 when no row has it.
inline int catalogue_row(const std::string& name)
{
    const CardCatalogue& catalogue = builtin_card_catalogue();
    for (int row = 0; row < CARD_FIXED_ROWS; ++row)
        if (catalogue.rows[static_cast<size_t>(row)].defined && name == catalogue.rows[static_cast<size_t>(row)].data.short_name) return row;
    return -1;
}

// What a prepared save fixes besides the player's place.
struct Route {
    bool creature = false;   // a plain creature beside the player
    // The player's whole card pool, every card in the deck (rows of the card table); empty keeps the game's own.
    std::vector<int> deck;
    // The town shop's places from the first (rows); the places the list leaves are given the basic lands. Empty
    // leaves the stocking to the program.
    std::vector<int> stock;
    // With 0-2, that deck plays: it holds every card of the pool but the basic lands, the first deck keeps every
    // card, and the game's deck number says so. -1 keeps the game's own decks.
    int playing = -1;
};

// What a prepared save holds, for the run's log and its checks.
struct PreparedSave {
    std::string fault;       // empty when the save was written
    int town = -1;           // the town slot whose tile the player stands on
    int tile_x = -1, tile_y = -1;  // its tile
    int creature_type = -1;  // the creature beside the player, -1 none
    int colour = 0;          // the wizard it serves
};

namespace prepared {

// The whole-game block's item of a variable, as the program stores it.
template <class Record>
Record* item(std::string& game, SaveVariable variable)
{
    const int index = save_layout_find(g_save_block_v1, variable);
    if (index < 0) return nullptr;
    const size_t offset = save_layout_offset(g_save_block_v1, index);
    if (offset + static_cast<size_t>(save_variable_size(variable)) > game.size()) return nullptr;
    return reinterpret_cast<Record*>(game.data() + offset);
}

// The creature of the fewest tier that may serve a colour of the tile and meets the player plainly: one that walks
// as most do, has a world picture and no encounter of its own (a bargain, a riddle) before the duel.
inline int plain_creature(int tile_mask, int* colour)
{
    int best = -1;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        const int colours = static_cast<uint8_t>(d.colours) & 0x3E;
        if (d.tier <= 0 || d.tier >= 100 || type % 7 == 0 || (colours & tile_mask) == 0) continue;
        if (d.movement_flags != 0 || d.encounter_flags != 0 || d.opening_card != 0) continue;
        if (best < 0 || d.tier < g_valdrenne_monster_definitions[best].tier) best = type;
    }
    if (best < 0) return -1;
    const int both = static_cast<uint8_t>(g_valdrenne_monster_definitions[best].colours) & tile_mask;
    *colour = 1;
    while (*colour <= 5 && (both & (1 << *colour)) == 0) ++*colour;
    return best;
}

// A slot of the program's save as its files hold it: the whole-game block, the world map's picture and the portrait,
// and the map decoded (one byte a tile: its type and its flags).
struct Slot {
    std::string game, map, face;
    std::vector<uint8_t> page;
    int width = 0, height = 0;
};

inline std::string slot_file(const std::string& user, int slot, const char* extension)
{
    return user + "/tolva" + "0123456789abcd"[slot] + "." + extension;
}

// Reads the program's save of a slot; empty, or what is wrong with it.
inline std::string read_slot(const std::string& user, int from, Slot* s)
{
    s->game = vtest::read_file(slot_file(user, from, "sve"));
    s->map = vtest::read_file(slot_file(user, from, "map"));
    s->face = vtest::read_file(slot_file(user, from, "fce"));
    if (s->game.size() != SAVE_GAME_FILE_BYTES || s->map.empty())
        return "slot " + std::to_string(from) + " holds no whole save (" + std::to_string(s->game.size()) + " bytes)";
    if (DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(s->map.data()), s->map.size(), &s->page, &s->width, &s->height, nullptr,
                            320u * 200u) != 1 ||
        s->width < WORLD_TILES || s->height < WORLD_TILES)
        return "the save's world map does not decode";
    return "";
}

// The map's byte of a tile.
inline int tile_byte(const Slot& s, int x, int y)
{
    return s.page[static_cast<size_t>(y * s.width + x)];
}

// Writes the slot's files as slot `to`, its line of saveDescs the description (one a line, slot 4 first).
inline void write_slot(const std::string& user, int to, const Slot& s, const std::string& description)
{
    vtest::write_file(slot_file(user, to, "sve"), s.game);
    vtest::write_file(slot_file(user, to, "map"), s.map);
    if (!s.face.empty()) vtest::write_file(slot_file(user, to, "fce"), s.face);
    std::vector<std::string> lines;
    const std::string descriptions = vtest::read_file(user + "/saveDescs");
    size_t start = 0;
    while (start < descriptions.size()) {
        const size_t end = descriptions.find('\n', start);
        lines.push_back(descriptions.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (lines.size() < 10) lines.resize(10);
    lines[static_cast<size_t>(to - 4)] = description;
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    vtest::write_file(user + "/saveDescs", text);
}

}  // namespace prepared

// Writes slot `to` (4-13) from the program's save in slot `from`: the player on the nearest town's tile, 14 units
// up and left of its middle (an arrow Right walks down and right into the town within a few steps, never off the
// tile), every roaming slot emptied, and as the route asks a plain creature of the tile's colours six units from the
// player, within reach at the loaded game's first frame, the player's deck and the town's stock, stocked long ago
// and due again, so that the town keeps it on entering. The slot's line of saveDescs takes the description.
inline PreparedSave prepare_town_save(const std::string& user, int from, int to, const Route& route, const std::string& description)
{
    PreparedSave made;
    prepared::Slot saved;
    made.fault = prepared::read_slot(user, from, &saved);
    if (!made.fault.empty()) return made;
    std::string& game = saved.game;
    int32_t* x = prepared::item<int32_t>(game, SAVE_VAR_PLAYER_X);
    int32_t* y = prepared::item<int32_t>(game, SAVE_VAR_PLAYER_Y);
    TownSlot* towns = prepared::item<TownSlot>(game, SAVE_VAR_TOWN_SLOTS);
    LairMonsterSlot* slots = prepared::item<LairMonsterSlot>(game, SAVE_VAR_CREATURE_SLOTS);
    int32_t* pool = prepared::item<int32_t>(game, SAVE_VAR_CARD_POOL);
    const int32_t* today = prepared::item<int32_t>(game, SAVE_VAR_TRAVEL_DAY_COUNTER);
    int32_t* deck_number = prepared::item<int32_t>(game, SAVE_VAR_CURRENT_DECK_NUMBER);
    if (x == nullptr || y == nullptr || towns == nullptr || slots == nullptr || pool == nullptr || today == nullptr || deck_number == nullptr ||
        *deck_number < 0 || *deck_number > 2) {
        made.fault = "the save layout lacks the player's place, the towns, the creatures, the card pool, the day or the deck in use";
        return made;
    }
    // The nearest town, by tiles from the player.
    long nearest = -1;
    for (int t = 0; t < WORLD_TOWN_SLOTS; ++t) {
        if (towns[t].kind < 1 || towns[t].tile_x < 0 || towns[t].tile_y < 0) continue;
        const long dx = towns[t].tile_x - *x / 32, dy = towns[t].tile_y - *y / 32, d = dx * dx + dy * dy;
        if (nearest < 0 || d < nearest) {
            nearest = d;
            made.town = t;
        }
    }
    if (made.town < 0) {
        made.fault = "the save holds no town";
        return made;
    }
    TownSlot& town = towns[made.town];
    made.tile_x = town.tile_x;
    made.tile_y = town.tile_y;
    *x = town.tile_x * 32 + 2;
    *y = town.tile_y * 32 + 2;
    for (int i = 0; i < 6; ++i) slots[i].creature_type = -1;
    if (!route.deck.empty()) {
        if (route.deck.size() > static_cast<size_t>(CARD_POOL_ENTRIES)) {
            made.fault = "the deck holds more cards than the pool";
            return made;
        }
        // An entry of the pool: the card's row, and the bit of each of the three decks it belongs to from bit 16 up.
        for (int i = 0; i < CARD_POOL_ENTRIES; ++i)
            pool[i] = i < static_cast<int>(route.deck.size()) ? route.deck[static_cast<size_t>(i)] | 1 << (16 + *deck_number) : -1;
    }
    if (route.playing >= 0 && route.playing <= 2) {
        // An entry outside the deck that plays carries 0x4000; deck k's members carry bit 16 + k.
        for (int i = 0; i < CARD_POOL_ENTRIES && pool[i] != -1; ++i) {
            const int row = pool[i] & 0xFFF;
            const int32_t decks = 1 | (row >= 5 ? 1 << route.playing : 0);
            pool[i] = row | decks << 16 | (((decks >> route.playing) & 1) ? 0 : CARD_POOL_OUTSIDE_DECK);
        }
        *deck_number = route.playing;
    }
    if (!route.stock.empty()) {
        town.flags |= 0x08;
        for (int k = 0; k < 8; ++k) {
            town.shop_cards[k] = k < static_cast<int>(route.stock.size()) ? route.stock[static_cast<size_t>(k)] : k % 5;
            town.restock_stamps[k] = *today - 1000;
        }
    }
    if (route.creature) {
        const int tile = prepared::tile_byte(saved, town.tile_x, town.tile_y);
        made.creature_type = prepared::plain_creature(GetWorldTileMagicMask(tile & 0x0F), &made.colour);
        if (made.creature_type < 0) {
            made.fault = "no plain creature serves the colours of the town's tile";
            return made;
        }
        LairMonsterSlot& met = slots[0];
        met.creature_type = made.creature_type;
        met.x = *x + 4;
        met.y = *y + 4;
        met.colour = made.colour;
        met.heading = 0;
        met.steps = 0;
        met.spawn_stamp = 0;
    }
    prepared::write_slot(user, to, saved, description);
    return made;
}

// What a prepared save at a dungeon holds, for the run's log and its checks.
struct PreparedDungeon {
    std::string fault;        // empty when the save was written
    int slot = -1;            // the castle or dungeon slot whose tile the player stands on
    int tile_x = -1, tile_y = -1;
    int friendly_towns = -1;  // the towns held for the player, whose count is a duel's starting life
};

// Writes slot `to` (4-13) from the program's save in slot `from`: the player on the tile of the first dungeon that
// keeps a treasure, on the row of its entrance and west of it (an arrow Right walks in within a few steps), two of
// its clues found (a place the player knows nothing of is not entered); no creature about and none in a lair's slot,
// so that the debug menu's creature has a slot and nothing else meets the player; the card (a row of the card
// table) in the pool, outside the deck; and no bonus waiting for the next duel.
inline PreparedDungeon prepare_dungeon_save(const std::string& user, int from, int to, int card, const std::string& description)
{
    PreparedDungeon made;
    prepared::Slot saved;
    made.fault = prepared::read_slot(user, from, &saved);
    if (!made.fault.empty()) return made;
    std::string& game = saved.game;
    int32_t* x = prepared::item<int32_t>(game, SAVE_VAR_PLAYER_X);
    int32_t* y = prepared::item<int32_t>(game, SAVE_VAR_PLAYER_Y);
    const TownSlot* towns = prepared::item<TownSlot>(game, SAVE_VAR_TOWN_SLOTS);
    CastleDungeonSlot* places = prepared::item<CastleDungeonSlot>(game, SAVE_VAR_CASTLE_DUNGEON_SLOTS);
    LairMonsterSlot* slots = prepared::item<LairMonsterSlot>(game, SAVE_VAR_CREATURE_SLOTS);
    int32_t* pool = prepared::item<int32_t>(game, SAVE_VAR_CARD_POOL);
    int32_t* next_card = prepared::item<int32_t>(game, SAVE_VAR_NEXT_DUEL_CARD_ID);
    int32_t* next_life = prepared::item<int32_t>(game, SAVE_VAR_NEXT_DUEL_LIFE_DELTA);
    if (x == nullptr || y == nullptr || towns == nullptr || places == nullptr || slots == nullptr || pool == nullptr ||
        next_card == nullptr || next_life == nullptr) {
        made.fault = "the save layout lacks the player's place, the towns, the castles and dungeons, the creatures, the card pool or the "
                     "next duel's bonus";
        return made;
    }
    for (int i = 5; i < WORLD_CASTLE_DUNGEON_SLOTS && made.slot < 0; ++i) {
        const CastleDungeonSlot& p = places[i];
        if (p.reward_cards[0] != -1 && p.tile_x >= 0 && p.tile_x < WORLD_TILES && p.tile_y >= 0 && p.tile_y < WORLD_TILES &&
            (prepared::tile_byte(saved, p.tile_x, p.tile_y) & 0x40) != 0)
            made.slot = i;
    }
    if (made.slot < 0) {
        made.fault = "the save's world holds no dungeon with a treasure";
        return made;
    }
    CastleDungeonSlot& dungeon = places[made.slot];
    dungeon.clue_bits = 6;
    made.tile_x = dungeon.tile_x;
    made.tile_y = dungeon.tile_y;
    *x = dungeon.tile_x * 32 + 2;
    *y = dungeon.tile_y * 32 + 16;
    for (int i = 0; i < WORLD_CREATURE_SLOTS; ++i) slots[i].creature_type = -1;
    int free = 0;
    while (free < CARD_POOL_ENTRIES && pool[free] != -1) ++free;
    if (free == CARD_POOL_ENTRIES) {
        made.fault = "the card pool is full";
        return made;
    }
    pool[free] = card | CARD_POOL_OUTSIDE_DECK;
    *next_card = -1;
    *next_life = 0;
    // The count as the game makes it, from the saved towns.
    if (save_variable_size(SAVE_VAR_TOWN_SLOTS) != static_cast<int>(sizeof g_town_slots)) {
        made.fault = "the saved towns are not the game's table of towns";
        return made;
    }
    std::memcpy(g_town_slots, towns, sizeof g_town_slots);
    made.friendly_towns = CountDuelPoolEligibleTowns();
    prepared::write_slot(user, to, saved, description);
    return made;
}

// The card pool of the program's save of a slot, entry by entry (empty when the slot holds no whole save).
inline std::vector<int32_t> saved_pool(const std::string& user, int slot)
{
    std::string game = vtest::read_file(prepared::slot_file(user, slot, "sve"));
    if (game.size() != SAVE_GAME_FILE_BYTES) return {};
    const int32_t* pool = prepared::item<int32_t>(game, SAVE_VAR_CARD_POOL);
    return pool != nullptr ? std::vector<int32_t>(pool, pool + CARD_POOL_ENTRIES) : std::vector<int32_t>();
}

// The tile the player stands on in the program's save of a slot, as "x,y"; empty when the slot holds no whole save.
inline std::string saved_tile(const std::string& user, int slot)
{
    std::string game = vtest::read_file(prepared::slot_file(user, slot, "sve"));
    if (game.size() != SAVE_GAME_FILE_BYTES) return "";
    const int32_t* x = prepared::item<int32_t>(game, SAVE_VAR_PLAYER_X);
    const int32_t* y = prepared::item<int32_t>(game, SAVE_VAR_PLAYER_Y);
    if (x == nullptr || y == nullptr) return "";
    return std::to_string(*x / 32) + "," + std::to_string(*y / 32);
}

}  // namespace realwindow
