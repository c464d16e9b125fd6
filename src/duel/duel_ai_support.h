// The computer opponent's working memory: the snapshots of the duel state it restores between trials, and
// the recorded lines of choices (the trial being played and the line kept as the best so far).
//
// A snapshot is a plain copy of fixed global tables: the rules state of the duel, every global that rules
// code changes while a simulated turn is played. Saving and restoring are memcpy of fixed sizes; nothing is
// allocated. The main-phase search keeps one snapshot (g_ai_search_backup); the combat simulation keeps a
// second one (combat_sim_saved_state), so that a combat simulation inside a search trial never touches the
// search's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "data/carddata.h"
#include "duel/duel_board.h"
#include "duel/duel_kill.h"
#include "duel/duel_types.h"

// ---- the snapshot ---------------------------------------------------------------------------------------------------
constexpr int SNAPSHOT_STACK_ENTRIES = 32;
constexpr int SNAPSHOT_CHOICE_SOURCES = 51;
constexpr int SNAPSHOT_COLOR_CONVERSIONS = 11;

struct AiSnapshot {
    // The instance table and the zones, whole.
    CardInstance card_instances[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS];
    int32_t active_cards_count[DUEL_PLAYERS];
    int32_t library[DUEL_PLAYERS][DUEL_ZONE_ENTRIES];
    int32_t graveyard[DUEL_PLAYERS][DUEL_ZONE_ENTRIES];
    int32_t exile[DUEL_PLAYERS][DUEL_ZONE_ENTRIES];
    // The dynamic rows written and every other piece of the board, as a called-off casting keeps them too.
    DuelBoardRows dynamic_rows;
    DuelBoardPieces board;

    // The turn's own flow, which rules code changes during a simulated turn beyond the board: without it a trial
    // leaks into the next one and into the real play that follows the search. (The phase-stop bytes are not among
    // it: trials leave them alone, and the human may change them while the search runs.)
    int32_t land_can_be_played;
    int32_t current_phase;
    int32_t current_casting_internal_card_id;
    int32_t spell_fizzled;
    int32_t mana_charge[8];
    int32_t x_value;
    int32_t max_x_value;
    int32_t stop_phase;
    int32_t stop_phase_player;
    int32_t current_spell_player;
    int32_t current_spell_card;
    int32_t current_casting_player;
    int32_t adventure_world_state;
    int32_t previous_stop_phase;
    int32_t previous_stop_phase_player;
    int32_t phase_was_skipped;
    int32_t phase_response_window_open;
    int32_t phase_stop_suppressed;
    int32_t combat_assignment_cancelled;
};
static_assert(std::is_trivially_copyable_v<AiSnapshot>);
static_assert(offsetof(AiSnapshot, card_instances) == 0);
static_assert(sizeof(AiSnapshot::card_instances) == 90600);
static_assert(sizeof(AiSnapshot::dynamic_rows.rows) == CARD_DYNAMIC_ROWS * sizeof(CardData));
static_assert(sizeof(AiSnapshot::dynamic_rows.names) == CARD_DYNAMIC_ROWS * sizeof(const char*));
static_assert(sizeof(AiSnapshot::board.damage_accumulators) == 9664);
static_assert(sizeof(AiSnapshot::board.raw_mana_available_hex) == DUEL_PLAYERS * SNAPSHOT_CHOICE_SOURCES * 4);
static_assert(sizeof(AiSnapshot::board.mana_color_conversions) == DUEL_PLAYERS * SNAPSHOT_COLOR_CONVERSIONS * 4);
static_assert(sizeof(AiSnapshot::board.stack_cards) == SNAPSHOT_STACK_ENTRIES * 8);

// Which pieces a save or restore moves: the combat simulation leaves the search's scoring state alone.
enum class SnapshotScope { Search, CombatSimulation };

// Copies the pieces into / out of a snapshot. Never allocates.
void snapshot_save(AiSnapshot* snapshot);
void snapshot_restore(const AiSnapshot* snapshot);

// The main-phase search's snapshot. Saving also sets g_saved_recorded_action_count to 0, copies the phase
// into g_ai_response_state, refills g_ai_random_table and clears the face window's refresh flags; a negative
// stack size at that moment is a fatal fault.
extern AiSnapshot g_ai_search_backup;
void save_ai_search_state();
void restore_ai_search_state();

// The combat simulation's snapshot, with g_ai_modifier beside it.
extern AiSnapshot combat_sim_saved_state;
extern int combat_sim_saved_ai_modifier;
void save_combat_simulation_state();
void restore_combat_simulation_state();

// A watcher for tests and debug builds: called after every save (restored 0) and every restore (restored 1)
// of either snapshot, with the scope. Null (the default) costs one test per call.
typedef void (*SnapshotProbe)(SnapshotScope scope, int restored);
void set_snapshot_probe(SnapshotProbe probe);

// ---- recorded lines ---------------------------------------------------------------------------------------------------
// One recorded choice is the same index across four parallel arrays of 256 ints. The kept line is
// g_recorded_action_targets / g_recorded_action_codes (duel_support.h) with the two arrays below; the trial
// line has its own four. g_recorded_action_count (duel_globals.h) is the cursor: the next free entry of the
// trial line during a trial, the next entry of the kept line to read in real play.
constexpr int AI_RECORDED_ACTIONS = 256;
constexpr int AI_LINE_END = 99;  // the code that ends a line
extern int g_recorded_action_types[AI_RECORDED_ACTIONS];
extern int g_saved_recorded_action_internal_card_ids[AI_RECORDED_ACTIONS];
extern int g_trial_recorded_action_targets[AI_RECORDED_ACTIONS];
extern int g_trial_recorded_action_codes[AI_RECORDED_ACTIONS];
extern int g_trial_recorded_action_types[AI_RECORDED_ACTIONS];
extern int g_trial_recorded_action_internal_card_ids[AI_RECORDED_ACTIONS];
extern int g_saved_recorded_action_count;  // the count the action log shows
extern int g_ai_recorded_action_type;      // type of the choice being recorded: 0 plain, 1 land, 2 main, 3 target

// Recorded-action target bits.
constexpr int AI_TARGET_PLAYER1 = 0x100;
constexpr int AI_TARGET_FROM_HAND = 0x1000;
constexpr int AI_TARGET_IN_PLAY = 0x2000;
constexpr int AI_TARGET_PICKED = 0x4000;

// The bit of g_ai_search_flags that makes the attack choice band the banding creatures together. Each attack
// choice of a trial flips it, so that the trials alternate between the two plans.
constexpr int AI_SEARCH_BANDING_PLAN = 0x2;
// The plan bit (0 or AI_SEARCH_BANDING_PLAN) with which the trial under way chose its attack, -1 before it
// chose one; and the same for the kept line, set when a trial line is kept. The flags a line records at its
// main-phase choices were taken before its attack flipped the bit, so the real play takes the plan from here.
extern int g_ai_trial_attack_plan;
extern int g_ai_kept_attack_plan;

// Appends (g_ai_recorded_action, g_ai_recorded_action_type, g_ai_recorded_choice) to the trial line and
// answers the entry's index. A full line records nothing and refuses the pending action (g_spell_fizzled 1).
int record_ai_action_selection();
// Reads the kept line's entry at the cursor into g_ai_recorded_action and g_ai_recorded_choice and answers
// the code; the cursor stays on the end code once it reaches it.
int replay_ai_action_selection();
// The trial line becomes the kept line (ended by the end code), with its attack plan, and the replay becomes
// available.
void save_recorded_ai_actions();
