// What every save reader's fuzz target checks after a load: each count and index the program will use lies in its
// table. Header-only, for fuzz/savegame.cpp and fuzz/savegame_items.cpp.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "adventure/adventure_save.h"
#include "adventure/world_records.h"
#include "data/savegame_files.h"
#include "duel/duel_card_state.h"
#include "duel/duel_stack.h"

// Aborts at the first value out of range, which the fuzzer reports as a crash. A count may equal
// its table's size, since a full table is valid, while an index must stay below it.
inline void check_loaded_state()
{
    if (g_stack_size < 0 || g_stack_size > DUEL_STACK_ENTRIES) std::abort();
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        if (g_active_cards_count[p] < 0 || g_active_cards_count[p] > DUEL_INSTANCE_SLOTS) std::abort();
        for (const CardInstance& card : global_card_instances[p])
            if (card.internal_card_id < -1 || card.internal_card_id >= CARD_TABLE_ROWS) std::abort();
        for (int32_t id : global_library[p])
            if (id < -1 || id >= CARD_TABLE_ROWS) std::abort();
    }
    if (g_journal_entry_count < 0 || g_journal_entry_count > JOURNAL_CAPACITY) std::abort();
    // A kind of -1 marks an empty town slot, whose coordinates are not looked at.
    for (const TownSlot& t : g_town_slots)
        if (t.kind != -1 && (t.tile_x < 0 || t.tile_x >= WORLD_TILES || t.tile_y < 0 || t.tile_y >= WORLD_TILES)) std::abort();
    for (const LairMonsterSlot& m : g_lair_or_monster_slots)
        if (m.creature_type < -1 || m.creature_type >= WORLD_CREATURE_TYPES) std::abort();
    // The card id is in the low 12 bits, so 0x1005 is checked as card 5. Negative values other
    // than -1 are refused before the mask, which would drop their sign.
    for (int32_t e : deck)
        if (e != -1 && (e < 0 || (e & 0xFFF) >= CARD_TABLE_ROWS)) std::abort();
    if (g_valdrenne_difficulty < 0 || g_valdrenne_difficulty > 3) std::abort();
}
