/*
 * Copies the duel's global state into fixed buffers and back, so that simulated turns can be
 * played on the real tables and then undone. One templated list of pieces serves both directions,
 * and the search and the combat simulation each wrap it with their own buffer and extras. The
 * second half keeps lines of choices. During a trial, record_ai_action_selection appends to the
 * trial arrays, save_recorded_ai_actions copies a line worth keeping over the kept arrays, and
 * replay_ai_action_selection later reads it back. Recording and replay share the cursor
 * g_recorded_action_count, so it must be set back to the start of a line before switching from one
 * to the other.
 */
#include "duel/duel_ai_support.h"

#include <cstring>

#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_globals.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_responses.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

AiSnapshot g_ai_search_backup;
AiSnapshot combat_sim_saved_state;
int combat_sim_saved_ai_modifier = 0;

int g_recorded_action_types[AI_RECORDED_ACTIONS];
int g_saved_recorded_action_internal_card_ids[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_targets[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_codes[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_types[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_internal_card_ids[AI_RECORDED_ACTIONS];
int g_saved_recorded_action_count = 0;
int g_ai_recorded_action_type = 0;
int g_ai_trial_attack_plan = -1;
int g_ai_kept_attack_plan = -1;

namespace {

SnapshotProbe g_snapshot_probe = nullptr;

// The globals a snapshot holds beside the board's pieces must keep the sizes the snapshot was laid out for.
static_assert(sizeof(global_card_instances) == sizeof(AiSnapshot::card_instances));
static_assert(sizeof(g_active_cards_count) == sizeof(AiSnapshot::active_cards_count));
static_assert(sizeof(global_library) == sizeof(AiSnapshot::library));
static_assert(sizeof(global_graveyard_slots) == sizeof(AiSnapshot::graveyard));
static_assert(sizeof(global_exile) == sizeof(AiSnapshot::exile));
static_assert(sizeof(g_mana_charge) == sizeof(AiSnapshot::mana_charge));

// Moves every piece one way: save (to the snapshot) or restore (from it). One list, so that save and
// restore can never disagree about what a snapshot holds.
template <bool Save>
void move_pieces(AiSnapshot* s)
{
    // Both sides are taken by reference, so an array keeps its full type here and sizeof gives the
    // whole table, not a pointer. A global that changes size without its snapshot member stops the
    // build.
    auto piece = [](auto& global, auto& stored) {
        static_assert(sizeof(global) == sizeof(stored));
        if constexpr (Save)
            std::memcpy(&stored, &global, sizeof(stored));
        else
            std::memcpy(&global, &stored, sizeof(stored));
    };
    piece(global_card_instances, s->card_instances);
    piece(g_active_cards_count, s->active_cards_count);
    piece(global_library, s->library);
    piece(global_graveyard_slots, s->graveyard);
    piece(global_exile, s->exile);
    // The dynamic rows cannot go through piece: only the rows written so far are copied, so their
    // length is known at run time only.
    if constexpr (Save) {
        save_duel_board_rows(&s->dynamic_rows);
        save_duel_board_pieces(&s->board);
    } else {
        restore_duel_board_rows(&s->dynamic_rows);
        restore_duel_board_pieces(&s->board);
    }

    piece(g_land_can_be_played, s->land_can_be_played);
    piece(g_current_phase, s->current_phase);
    piece(g_current_casting_internal_card_id, s->current_casting_internal_card_id);
    piece(g_spell_fizzled, s->spell_fizzled);
    piece(g_mana_charge, s->mana_charge);
    piece(g_x_value, s->x_value);
    piece(g_max_x_value, s->max_x_value);
    piece(g_stop_phase, s->stop_phase);
    piece(g_stop_phase_player, s->stop_phase_player);
    piece(g_current_spell_player, s->current_spell_player);
    piece(g_current_spell_card, s->current_spell_card);
    piece(g_current_casting_player, s->current_casting_player);
    piece(g_adventure_world_state, s->adventure_world_state);
    piece(g_previous_stop_phase, s->previous_stop_phase);
    piece(g_previous_stop_phase_player, s->previous_stop_phase_player);
    piece(g_phase_was_skipped, s->phase_was_skipped);
    piece(g_phase_response_window_open, s->phase_response_window_open);
    piece(g_phase_stop_suppressed, s->phase_stop_suppressed);
    piece(g_combat_assignment_cancelled, s->combat_assignment_cancelled);
}

void probe(SnapshotScope scope, int restored)
{
    if (g_snapshot_probe != nullptr) g_snapshot_probe(scope, restored);
}

// The slot byte of a recorded target names a card; 255 names a player or nothing.
int recorded_target_internal_card_id(int target)
{
    if (target == -1) return -1;
    const int slot = target & 0xff;
    if (slot == 0xff || slot >= DUEL_USABLE_SLOTS) return -1;
    const int player = (target & AI_TARGET_PLAYER1) ? 1 : 0;
    return global_card_instances[player][slot].internal_card_id;
}

}  // namespace

void snapshot_save(AiSnapshot* snapshot)
{
    if (snapshot != nullptr) move_pieces<true>(snapshot);
}

void snapshot_restore(const AiSnapshot* snapshot)
{
    // The cast is sound because the restoring direction only reads from the snapshot.
    if (snapshot != nullptr) move_pieces<false>(const_cast<AiSnapshot*>(snapshot));
}

void set_snapshot_probe(SnapshotProbe p)
{
    g_snapshot_probe = p;
}

// The count, g_ai_response_state and the random table are not pieces of the snapshot, so
// restore_ai_search_state does not undo what is set here. The snapshot can be restored any number
// of times, until the next save overwrites it.
void save_ai_search_state()
{
    g_saved_recorded_action_count = 0;
    g_ai_response_state = g_current_phase;
    DUEL_ASSERT(g_stack_size >= 0, "the stack size is negative when the computer's search takes its snapshot");
    snapshot_save(&g_ai_search_backup);
    refill_ai_random_table();
    clear_face_ui_refresh_flags();
    probe(SnapshotScope::Search, 0);
}

void restore_ai_search_state()
{
    snapshot_restore(&g_ai_search_backup);
    clear_face_ui_refresh_flags();
    probe(SnapshotScope::Search, 1);
}

// There is a single buffer, so a second save before the restore replaces the first: combat
// simulations cannot be nested. g_ai_modifier is kept apart because it is not in the list of
// pieces.
void save_combat_simulation_state()
{
    snapshot_save(&combat_sim_saved_state);
    combat_sim_saved_ai_modifier = g_ai_modifier;
    probe(SnapshotScope::CombatSimulation, 0);
}

void restore_combat_simulation_state()
{
    snapshot_restore(&combat_sim_saved_state);
    g_ai_modifier = combat_sim_saved_ai_modifier;
    probe(SnapshotScope::CombatSimulation, 1);
}

// ---- recorded lines ---------------------------------------------------------------------------------------------------

int record_ai_action_selection()
{
    const int cursor = g_recorded_action_count;
    if (cursor < 0 || cursor >= AI_RECORDED_ACTIONS) {
        // The trial's line is full: the action that wanted this choice is refused, the trial goes on.
        g_spell_fizzled = 1;
    } else {
        g_trial_recorded_action_targets[cursor] = g_ai_recorded_action;
        // The card is looked up now because its slot may hold something else by the time the line
        // is read.
        g_trial_recorded_action_internal_card_ids[cursor] = recorded_target_internal_card_id(g_ai_recorded_action);
        g_trial_recorded_action_types[cursor] = g_ai_recorded_action_type;
        g_trial_recorded_action_codes[cursor] = g_ai_recorded_choice;
        g_recorded_action_count = cursor + 1;
        // The entry above already holds the target, so this clears only the live value. Entry 0 of
        // both lines is tested, wherever the cursor stands: an end code there means that line is
        // empty.
        if (g_trial_recorded_action_codes[0] == AI_LINE_END || g_recorded_action_codes[0] == AI_LINE_END)
            g_ai_recorded_action = -1;
    }
    // Cleared even when the choice was refused, so that its type cannot stick to the next one,
    // which may not set any.
    g_ai_recorded_action_type = 0;
    return cursor;
}

// With kept codes 4, 7, 99 the calls answer 4, 7, 99, 99 and the cursor rests at 2. A cursor
// outside the arrays reads as the end of the line, with target -1, and is left alone.
int replay_ai_action_selection()
{
    const int cursor = g_recorded_action_count;
    int target = -1;
    int code = AI_LINE_END;
    if (cursor >= 0 && cursor < AI_RECORDED_ACTIONS) {
        target = g_recorded_action_targets[cursor];
        code = g_recorded_action_codes[cursor];
    }
    g_ai_recorded_action = target;
    g_ai_recorded_choice = code;
    if (code != AI_LINE_END && cursor < AI_RECORDED_ACTIONS) g_recorded_action_count = cursor + 1;
    g_ai_recorded_action_type = 0;
    return code;
}

void save_recorded_ai_actions()
{
    int n = g_recorded_action_count;
    if (n < 0) n = 0;
    // The end code needs a place of its own: a full trial line keeps its first 255 entries.
    if (n > AI_RECORDED_ACTIONS - 1) n = AI_RECORDED_ACTIONS - 1;
    for (int i = 0; i < n; ++i) {
        g_recorded_action_targets[i] = g_trial_recorded_action_targets[i];
        g_recorded_action_codes[i] = g_trial_recorded_action_codes[i];
        g_recorded_action_types[i] = g_trial_recorded_action_types[i];
        g_saved_recorded_action_internal_card_ids[i] = g_trial_recorded_action_internal_card_ids[i];
    }
    // Written at n, at most 255, so it stays inside the array. Entries after it keep what an
    // earlier, longer line left there; replay does not reach them because it stops here.
    g_recorded_action_codes[n] = AI_LINE_END;
    g_ai_kept_attack_plan = g_ai_trial_attack_plan;
    if (g_recorded_action_codes[0] == AI_LINE_END) g_saved_recorded_action_count = n;
    g_ai_action_replay_available = 1;
    g_ai_kept_line_trial = g_ai_search_try_count;
}
