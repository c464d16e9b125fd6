// A small sound saved game in memory, the one the save reader's fuzz target starts from and its corpus seeds carry:
// empty town and creature slots, a few towns and creatures in their places, a journal of a few lines, and the files
// of a slot built from it. Shared by fuzz/savegame.cpp and the corpus tool. Header-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adventure/adventure_save.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/world_records.h"
#include "art/rpbits.h"
#include "data/savegame.h"
#include "duel/duel_card_state.h"

inline void savegame_seed_state(uint32_t seed)
{
    BindAdventureSaveVariables();
    for (TownSlot& t : g_town_slots) {
        t = TownSlot{-1, -1, -1, -1, 0xFF, 0xFF, {0xFF, 0xFF}, {-1, -1, -1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1, -1}, -1, -1, -1, -1};
    }
    for (int i = 0; i < 6; ++i) g_town_slots[i] = TownSlot{i % 3 + 1, 10 + i, 20 + i, 8, 0x03, 0, {0, 0}, {5, -1, -1, -1, -1, -1, -1, -1}, {}, -1000, -1000, 0, 3};
    for (LairMonsterSlot& m : g_lair_or_monster_slots) m = LairMonsterSlot{-1, 0, 0, 0, 0, 0, {0, 0}, 0};
    g_lair_or_monster_slots[2] = LairMonsterSlot{static_cast<int32_t>(seed % 56) + 1, 400, 500, 2, 3, 1, {0, 0}, 77};
    for (CastleDungeonSlot& c : g_castle_dungeon_slots) c = CastleDungeonSlot{{-1, -1, -1}, -1, 5, 6, 1, 1, 2, {0, 0}, 0, 3, -1, -1};
    for (int32_t& e : deck) e = -1;
    for (int i = 0; i < 20; ++i) deck[i] = (i * 31 + static_cast<int>(seed)) % 650;
    for (auto& player : global_card_instances)
        for (CardInstance& card : player) card.internal_card_id = -1;
    g_journal_entry_count = 3;
    for (int i = 0; i < 3; ++i) g_journal_entries[i] = JournalEntry{i + 1, i, 10, 20};
    g_world_player_x = 300;
    g_world_player_y = 700;
    g_valdrenne_difficulty = static_cast<int>(seed % 4);
    g_current_quest_destination = 2;
}

inline std::vector<uint8_t> savegame_seed_picture(int width, int height, uint32_t seed)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x / 7 + y / 5 + seed) % 16 + (x * y) % 3);
    return EncodeRpBitsPicture(pixels.data(), width, height, width, nullptr);
}

inline std::vector<uint8_t> savegame_seed_block(uint32_t seed)
{
    savegame_seed_state(seed);
    std::vector<uint8_t> image;
    save_write_block_image(g_save_block_v1, &image);
    return image;
}
