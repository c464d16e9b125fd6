#include "adventure/adventure_save_variables.h"

#include <cstring>

#include "adventure/name_entry.h"
#include "adventure/new_game.h"
#include "adventure/valdrenne.h"
#include "adventure/world_records.h"
#include "data/carddata.h"
#include "data/savegame.h"
#include "duel/duel_save_variables.h"
#include "duelscreen/duel_screen_save_variables.h"
#include "win32/text_copy.h"

namespace {

constexpr int kLastRow = CARD_SAVED_TABLE_ROWS - 1;
constexpr int kLastWorldUnit = WORLD_TILES * 32 - 1;

int check_world_magic_shop(const uint8_t* bytes)
{
    for (int k = 0; k < WORLD_MAGIC_COUNT; ++k)
        if (!save_in_range(save_stored<WorldMagicShopEntry>(bytes, k).town, -1, WORLD_TOWN_SLOTS - 1)) return 0;
    return 1;
}

// The duel shows the name as entered: after it moved, in both directions, the duel's copy is taken from it.
void copy_entered_name()
{
    g_name_entry_buffer[NAME_ENTRY_BUFFER_BYTES - 1] = '\0';
    valdrenne_copy_cut(g_player_name, sizeof g_player_name, g_name_entry_buffer);
}

void terminate_player_name()
{
    g_player_name[sizeof g_player_name - 1] = '\0';
}

// The deck number comes after the card pool: both are in place when it has moved.
void settle_loaded_deck()
{
    if (global_saveload_loading) SettleLoadedCurrentDeck();
}

#define BIND(name, variable, check) \
    {SAVE_VAR_##name, &(variable), static_cast<int32_t>(sizeof(variable)), check, nullptr, nullptr}

}  // namespace

int AdventureSaveCheckTownSlots(const uint8_t* bytes)
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i) {
        const TownSlot town = save_stored<TownSlot>(bytes, i);
        if (town.kind == -1) continue;
        if (!save_in_range(town.kind, 1, 5) || !save_in_range(town.tile_x, 0, WORLD_TILES - 1) ||
            !save_in_range(town.tile_y, 0, WORLD_TILES - 1) || town.holder_colour > 5)
            return 0;
        for (int32_t card : town.shop_cards)
            if (!save_in_range(card, -1, kLastRow)) return 0;
    }
    return 1;
}

int AdventureSaveCheckCreatureSlots(const uint8_t* bytes)
{
    for (int i = 0; i < WORLD_CREATURE_SLOTS; ++i) {
        const LairMonsterSlot slot = save_stored<LairMonsterSlot>(bytes, i);
        if (slot.creature_type == -1) continue;
        if (!save_in_range(slot.creature_type, 0, WORLD_CREATURE_TYPES - 1) || !save_in_range(slot.x, 0, kLastWorldUnit) ||
            !save_in_range(slot.y, 0, kLastWorldUnit) || !save_in_range(slot.colour, 0, 7))
            return 0;
    }
    return 1;
}

int AdventureSaveCheckCastleDungeonSlots(const uint8_t* bytes)
{
    for (int i = 0; i < WORLD_CASTLE_DUNGEON_SLOTS; ++i) {
        const CastleDungeonSlot slot = save_stored<CastleDungeonSlot>(bytes, i);
        for (int32_t card : slot.reward_cards)
            if (!save_in_range(card, -1, kLastRow)) return 0;
        if (!save_in_range(slot.tile_x, -1, WORLD_TILES - 1) || !save_in_range(slot.tile_y, -1, WORLD_TILES - 1) ||
            !save_in_range(slot.nearest_city, -1, WORLD_TOWN_SLOTS - 1) || slot.colour > 5)
            return 0;
    }
    return 1;
}

void BindAdventureSaveVariables()
{
    bind_duel_save_variables();
    bind_duel_screen_save_variables();
    const SaveVariableBinding bindings[] = {
        BIND(ENCOUNTER_OPENING_HAND_SIZE_MODIFIER, g_encounter_opening_hand_size_modifier, nullptr),
        BIND(OPPONENT_DECK_COLOR_FILTER_BY_COLOR, g_opponent_deck_color_filter_by_color, nullptr),
        BIND(SELECTED_WIZARD_COLOR, g_selected_wizard_color, (save_check_ints<1, -1, 5>)),
        BIND(DECK_COLOR_BITMAP, g_deck_color_bitmap, nullptr),
        BIND(DIFFICULTY, g_valdrenne_difficulty, (save_check_ints<1, 0, 3>)),
        BIND(SKIP_NEW_GAME_SETUP, g_skip_new_game_state_initialization, nullptr),
        BIND(CREATURE_SLOTS, g_lair_or_monster_slots, AdventureSaveCheckCreatureSlots),
        BIND(PLAYER_X, g_world_player_x, (save_check_ints<1, 0, kLastWorldUnit>)),
        BIND(PLAYER_Y, g_world_player_y, (save_check_ints<1, 0, kLastWorldUnit>)),
        BIND(WORLD_FRAME_COUNTER, g_monster_timer, nullptr),
        BIND(TOWN_SLOTS, g_town_slots, AdventureSaveCheckTownSlots),
        BIND(QUEST_KIND, g_current_quest_type, nullptr),
        BIND(QUEST_DESTINATION, g_current_quest_destination, (save_check_ints<1, -1, WORLD_TOWN_SLOTS - 1>)),
        BIND(QUEST_COLOR, g_current_quest_color, nullptr),
        BIND(QUEST_DATA, g_current_quest_data, nullptr),
        BIND(QUEST_DEADLINE, g_current_quest_deadline, nullptr),
        BIND(AMULETS, g_amulet_inventory, nullptr),
        BIND(GOLD, Gold, nullptr),
        BIND(FOOD, g_food, nullptr),
        BIND(DUEL_VICTORY_LOG, g_duel_victory_log, nullptr),
        BIND(WORLD_MAGIC_BITMAP, g_world_magic_bitmap, nullptr),
        BIND(WORLD_MAGIC_SHOP, Scards, check_world_magic_shop),
        BIND(DEFEATED_WIZARDS, g_defeated_wizards_bitmap, nullptr),
        BIND(CASTLE_DUNGEON_SLOTS, g_castle_dungeon_slots, AdventureSaveCheckCastleDungeonSlots),
        BIND(SIEGE_STEP_COUNTER, g_siege_timer, nullptr),
        BIND(LAIRS_EXPLORED, g_lairs_explored, nullptr),
        BIND(TRAVEL_DAY_COUNTER, g_quest_restock_timer, nullptr),
        BIND(PLAYER_IS_MALE, g_player_is_male, nullptr),
        BIND(STARTING_COLOR, g_starting_color, nullptr),
        {SAVE_VAR_CURRENT_DECK_NUMBER, &g_current_deck_number, static_cast<int32_t>(sizeof g_current_deck_number), nullptr,
         nullptr, settle_loaded_deck},
        BIND(JOURNAL, g_journal_entries, nullptr),
        BIND(JOURNAL_COUNT, g_journal_entry_count, (save_check_ints<1, 0, JOURNAL_CAPACITY>)),
        {SAVE_VAR_ENTERED_PLAYER_NAME, g_name_entry_buffer, NAME_ENTRY_BUFFER_BYTES, nullptr, nullptr, copy_entered_name},
        BIND(SIEGE_UNDER_WAY, g_siege_indicator, nullptr),
        {SAVE_VAR_PLAYER_NAME, g_player_name, PLAYER_NAME_BYTES, nullptr, nullptr, terminate_player_name},
    };
    save_bind_variables(bindings, static_cast<int>(sizeof bindings / sizeof bindings[0]));
}
