/*
 * Runs a duel inside a single exit point, lets deeply nested code end it by throwing, and clears
 * the engine's global state. duel_call_with_exit_point raises the active flag and calls the body;
 * a DuelExit thrown by abort_duel_run unwinds back to it and becomes its return value. Unwinding
 * abandons calls halfway, so both catch paths run reset_duel_exit_state to put depths and flags
 * back. reset_duel_state_tables is the wider reset and includes that one. The state is global, so
 * duels cannot be nested.
 */
#include "duel/duel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_question_guard.h"
#include "win32/assert.h"
#include "duel/duel_responses.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"

char g_duel_message_text[100] = "";
int g_duel_exit_jump_active = 0;
// Neither the entry nor the resets clear this, so after a duel that returns normally it still
// holds the result of an earlier abort.
int g_duel_exit_result = 0;

[[noreturn]] void duel_fatal(const char* what)
{
    // Named by its subsystem, as every report is, not by the path of the build that compiled it.
    (assert)(0, "Duel", __LINE__, "%s", what != nullptr ? what : "(no text)");
    std::_Exit(255);  // not reached: the fatal report ends the process
}

[[noreturn]] void abort_duel_run(int result)
{
    g_duel_exit_result = result;
    // Without an active entry nothing would catch the DuelExit, so the process stops here with a
    // report instead of an unhandled exception.
    if (g_duel_exit_jump_active != 1) duel_fatal("abort_duel_run called without an active Duel context");
    throw DuelExit{result};
}

// Leaves g_duel_exit_jump_active alone, so a reset made while a duel is entered does not take away
// its exit point.
void reset_duel_exit_state()
{
    g_affected_card_context_depth = 0;
    g_nested_trigger_depth = 0;
    g_trigger_dispatch_depth = 0;
    g_max_trigger_dispatch_depth = 0;
    // The resting depth is 1 here, unlike the other depths, which rest at 0.
    g_response_window_depth = 1;
    g_response_window_serial = 0;
    g_response_selection_in_progress = 0;
    g_mana_payment_record_depth = 0;
    g_duel_ai_mode_state = 0;
    g_ai_combat_simulation_active = 0;
    g_activation_scan_flags = 0;
    g_trigger_condition = -1;
    g_ai_search_result = 0;
    g_regenerate_or_graveyard_triggers_in_progress = 0;
    pending_killed_card_handler = nullptr;
    // -1 means no card, because 0 is a valid player and a valid slot.
    g_card_on_stack_controller = -1;
    g_card_on_stack = -1;
    g_spell_fizzled = 0;
}

int duel_call_with_exit_point(int (*body)(void* argument), void* argument)
{
    // A nested entry would leave the outer duel without its exit point when it returns.
    DUEL_ASSERT(g_duel_exit_jump_active == 0, "a duel was entered while another one runs");
    g_duel_exit_jump_active = 1;
    int result;
    try {
        result = body(argument);
    } catch (const DuelExit& exit) {
        result = exit.result;
        reset_duel_exit_state();
    } catch (...) {
        // The rethrow skips the clearing at the end of the function; with the flag left at 1, the
        // next duel would fail the entry assertion.
        g_duel_exit_jump_active = 0;
        reset_duel_exit_state();
        throw;
    }
    // Reached by a normal return and by a caught DuelExit. On a normal return the counters stay as
    // the body left them.
    g_duel_exit_jump_active = 0;
    return result;
}

void reset_duel_state_tables()
{
    std::memset(global_card_instances, 0, sizeof(global_card_instances));
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int c = 0; c < DUEL_INSTANCE_SLOTS; ++c) {
            // Zero is a valid card row, so after the memset alone an empty slot would read as card
            // 0 held in the hand; an id of -1 marks it free.
            global_card_instances[p][c].internal_card_id = -1;
            global_card_instances[p][c].base_internal_card_id = -1;
            global_card_instances[p][c].timestamp_index = -1;
        }
        g_active_cards_count[p] = 0;
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i)
            global_library[p][i] = global_graveyard_slots[p][i] = global_exile[p][i] = -1;
        for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[p][i] = -1;
        for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
            g_initial_library[p][i][0] = -1;
            g_initial_library[p][i][1] = 0;
        }
        g_graveyard_card_types[p] = 0;
        for (int32_t& entry : g_raw_mana_available_hex[p]) entry = -1;
        for (int32_t& entry : g_mana_color_conversions[p]) entry = -1;
    }
    std::memset(g_duel_summary, 0, sizeof(g_duel_summary));
    std::memset(g_damage_accumulators, 0, sizeof(g_damage_accumulators));
    reset_timestamp_players();
    duel_question_guard_reset();

    g_stack_size = 0;
    for (int i = 0; i < DUEL_STACK_ENTRIES; ++i) {
        global_stack_cards[i].player = global_stack_cards[i].card = -1;
        global_stack_damage_targets[i].player = global_stack_damage_targets[i].card = -1;
        g_stack_data[i] = 0;
        g_stack_trigger_condition[i] = 0;
        g_stack_prompt_flags[i] = 0;
    }

    std::memset(g_raw_mana_available, 0, sizeof(g_raw_mana_available));
    std::memset(g_special_mana_pool, 0, sizeof(g_special_mana_pool));
    std::memset(g_mana_charge, 0, sizeof(g_mana_charge));
    std::memset(g_mana_cost_modifiers_by_color, 0, sizeof(g_mana_cost_modifiers_by_color));
    std::memset(g_basiclandtypes_controlled, 0, sizeof(g_basiclandtypes_controlled));
    std::memset(g_mana_pool_colorless_components, 0, sizeof(g_mana_pool_colorless_components));
    std::memset(g_ai_mana_demand_by_color, 0, sizeof(g_ai_mana_demand_by_color));
    g_x_value = 0;
    g_max_x_value = -1;
    g_required_mana_color_mask = 0;

    // The search must be forgotten as well: with its snapshot still armed, the next trial reset
    // would restore the earlier duel's state over this one.
    reset_duel_shared_globals();
    // A duel starts with no search of the computer's under way, whatever the duel before left.
    forget_ai_search();
    reset_response_window_state();
    // Needed here too, since a duel that ended by a normal return did not pass through this reset.
    reset_duel_exit_state();
    g_affected_card_controller = g_affected_card = -1;
    g_affected_internal_card_id = -1;
    g_affected_card_color = 0;
    g_attacking_card_controller = g_attacking_card = -1;
    g_event_result = 0;
    g_trigger_cause_controller = g_trigger_cause = -1;
    g_current_turn = 0;
    g_responding_player = -1;
    g_current_action_event_code = -1;
    g_activation_event_flags = 0;
    g_last_single_card_event_result = 0;
    g_event_player = 0;
    g_activation_dispatch_flags = 0;
    g_duel_state_current_card = 0;
    g_opponent_starting_card_id_2 = -1;
}
