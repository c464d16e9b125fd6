#include "duel/duel.h"

#include <cstdio>
#include <cstdlib>

#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"

char g_duel_message_text[100] = "";
int g_duel_exit_jump_active = 0;
int g_duel_exit_result = 0;

[[noreturn]] void duel_fatal(const char* what)
{
    std::fprintf(stderr, "duel engine: fatal: %s\n", what ? what : "(no text)");
    std::fflush(stderr);
    std::_Exit(255);
}

[[noreturn]] void abort_duel_run(int result)
{
    g_duel_exit_result = result;
    if (g_duel_exit_jump_active != 1) duel_fatal("abort_duel_run called without an active Duel context");
    throw DuelExit{result};
}

void reset_duel_exit_state()
{
    g_affected_card_context_depth = 0;
    g_nested_trigger_depth = 0;
    g_trigger_dispatch_depth = 0;
    g_max_trigger_dispatch_depth = 0;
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
        g_duel_exit_jump_active = 0;
        reset_duel_exit_state();
        throw;
    }
    g_duel_exit_jump_active = 0;
    return result;
}
