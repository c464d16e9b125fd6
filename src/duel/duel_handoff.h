// What an adventure duel inherits from the world: the globals an encounter fills before it launches a duel and
// the duel's set-up reads (who plays from which deck list, the next-duel bonuses, the victory log, the world's
// difficulty, world magics and frame counter, the adventure's exit, music and reveal switches), and the creature
// definitions, town counts, cursor and card-pool insertion the duel asks for through a table the adventure
// installs.
//
// The globals live here, in the engine's layer, so that the engine, its tools and its tests link without the
// adventure; the adventure names them through its own headers and saves them with the game. The table is the
// one way the engine reaches the adventure's records: nothing installed (a duel outside the adventure) gives
// the answers the table's comments name.
#pragma once

#include <cstdint>

// ---- the player's and the opponent's cards -------------------------------------------------------------------------
extern int g_selected_wizard_color;           // the human's card source: -1 the card pool, else that deck list
extern int g_opponent_initial_library_index;  // the computer's deck list (the launch's loader sets 1), -1 none

// ---- the next duel's bonuses ---------------------------------------------------------------------------------------
extern int g_next_duel_card_id;        // -1 none, 0 the human plays first, 1-5 extra life, 6+ a card the human starts with
extern int g_next_duel_life_delta;     // added to the human's starting life (the set-up clears it)
extern int g_dungeon_life_reward_delta;  // added to the human's starting life inside a dungeon
extern int g_force_opponent_starts_duel;  // nonzero: the computer plays first (the set-up clears it)
extern int g_one_deck_mode;            // nonzero: the card pool's duel marks stay after the duel

// ---- the world the set-up reads ------------------------------------------------------------------------------------
extern int g_valdrenne_difficulty;  // 0-3, higher is harder
extern int g_world_magic_bitmap;    // bit k: world magic k owned
extern int g_monster_timer;         // the world's frame counter
// One byte per creature duel won: wizard colour x 16 + encounter kind; the first 0 ends the list.
constexpr int DUEL_VICTORY_LOG_BYTES = 1000;
extern uint8_t g_duel_victory_log[DUEL_VICTORY_LOG_BYTES];

// ---- the adventure's switches the duel reads ---------------------------------------------------------------------
// The player asked to leave the adventure: the duel ends at its next check. Nothing clears it again in a run.
extern int g_adventure_world_exit_requested;
// A location's music plays: the duel's start stops it and clears this.
extern int g_world_location_music_active;
// The developer's reveal switch: 1 the adventure's information screens show everything and the computer
// opponent shows its search; 2 or 3 the search's evaluation lists the material of player 0 or 1.
extern int g_reveal_all_world_info;

// ---- the adventure's records -----------------------------------------------------------------------------------------
struct DuelEncounterWorld {
    // The creature type's name; nothing installed: "Creature <type>".
    const char* (*creature_name)(int creature_type);
    // The computer's life before the difficulty bonus; nothing installed: 20.
    int (*creature_duel_life)(int creature_type);
    // The encounter kind (11 a world magic's guardian, 12 a triple-ante creature, 13 the final adversary);
    // nothing installed: 0.
    int (*creature_kind)(int creature_type);
    // The special-rule flags of the creature's duels (0x02: it may copy the human's deck); nothing installed: 0.
    int (*creature_encounter_flags)(int creature_type);
    // Towns the wizard of that colour holds; nothing installed: 0.
    int (*towns_held_by_wizard)(int colour);
    // Friendly cities, the base of the human's starting life; nothing installed: 0.
    int (*friendly_cities)();
    // The adventure's nested cursor switches around the duel's own cursor use; nothing installed: nothing.
    void (*show_mouse_cursor_nested)();
    void (*hide_mouse_cursor_nested)();
    // Puts a card (internal card id, flag bits kept) into the card pool in the pool's order and answers its
    // entry, -1 when the pool is full; nothing installed: duel_card_pool_insert_by_id.
    int (*add_card_to_card_pool)(int internal_card_id);
};
// Installs the table (copied); null puts back the answers of a duel outside the adventure.
void duel_set_encounter_world(const DuelEncounterWorld* world);

// The set-up's questions, through the table.
const char* duel_monster_name(int creature_type);
int duel_monster_duel_life(int creature_type);
int duel_monster_kind(int creature_type);
int duel_monster_flags(int creature_type);
int duel_towns_held_by_wizard(int colour);
int duel_friendly_city_count();
// The human's starting life in an encounter duel as the set-up gives it: the friendly cities, the life carried into
// the duel (from a won duel or a bonus brought along, and inside a castle or dungeon the board's) and a life bonus of
// 1-5 waiting in the next-duel card slot.
int encounter_duel_starting_life();
void duel_show_mouse_cursor_nested();
void duel_hide_mouse_cursor_nested();
int duel_add_card_to_card_pool(int internal_card_id);

// The card pool's insertion for a duel outside the adventure: ordered by internal card id (bits 0-11), a card
// going after those with the same id; the entry it took, -1 when no entry is empty.
int duel_card_pool_insert_by_id(int internal_card_id);
