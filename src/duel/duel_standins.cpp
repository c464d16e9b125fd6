#include "duel/duel_standins.h"

#include <cstdio>

#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"

__attribute__((weak)) int g_selected_wizard_color = -1;
__attribute__((weak)) int g_opponent_initial_library_index = 1;
__attribute__((weak)) int g_valdrenne_difficulty = 0;

namespace {

// A human who keeps picking what cannot be discarded is asked this often, then the pick falls to chance.
constexpr int HAND_PICK_QUESTIONS = 32;

bool is_hand_card(int player, int card)
{
    if (!duel_valid_card(player, card)) return false;
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK));
}

}  // namespace

// ---- responses --------------------------------------------------------------------------------------------------

__attribute__((weak)) int process_response_actions(int player, const char*)
{
    if (g_trigger_condition < TRIGGER_FIRST) return 0;
    int result = 0;
    if (player == 0 || player == 1)
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& instance = global_card_instances[player][c];
            if (!is_in_play(player, c) || instance.pending_trigger_code != g_trigger_condition) continue;
            if (pending_killed_card_handler == nullptr) continue;
            pending_killed_card_handler(player, c, 0);
            result |= 2;
        }
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c) || (global_card_instances[p][c].state & STATE_ACTED_IN_TRIGGER)) continue;
            push_affected_card_stack();
            const int answer = dispatch_card_trigger_event(p, c, EVENT_WANTS_TO_ACT, player);
            pop_affected_card_stack();
            if (answer >= 2 && is_in_play(p, c)) {
                resolve_card_immediately(p, c, player);
                result |= 2;
            }
        }
    return result;
}

__attribute__((weak)) int allow_response(int, int, const char*, int)
{
    return 0;
}

// ---- the stack --------------------------------------------------------------------------------------------------

__attribute__((weak)) int activate(int, int player, int card)
{
    if (!duel_valid_card(player, card) || !stack_has_room()) return 0;
    const int before = g_stack_size;
    push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, player, 0);
    if (g_stack_size != before + 1) return 0;
    g_upkeep_payment_completed = 0;
    const int row = global_card_instances[player][card].internal_card_id;
    if (row >= 0 && row < CARD_TABLE_ROWS && (global_cards_data[row].flags & CARD_FLAG_MANA_SOURCE))
        g_produced_mana_color = -1;
    begin_mana_payment_record();
    dispatch_event_to_single_card(player, card, EVENT_ACTIVATE, 1 - player, -1);
    if (g_spell_fizzled == 1) {
        restore_recorded_mana_to_pool(player);
        obliterate_top_card_of_stack();
        end_mana_payment_record();
        return 0;
    }
    end_mana_payment_record();
    return 1;
}

__attribute__((weak)) int resolve_activated_ability(int, int)
{
    if (g_spell_fizzled == 1) return 1;
    resolve_top_card_on_stack();
    return 1;
}

__attribute__((weak)) int resolve_cast_card(int, int)
{
    return 0;
}

__attribute__((weak)) const char* duel_current_stack_action_text()
{
    return "";
}

// ---- choices ----------------------------------------------------------------------------------------------------

__attribute__((weak)) int select_card_for_action(int player, int whose, int, int type_mask, int color_mask,
                                                 const char* text, int mode)
{
    g_target_player_choice = -1;
    if (g_spell_fizzled == 1 || player != g_active_player || duel_in_simulation() || g_duel_network_state) {
        // The engine's own choices are not built: nothing is chosen, as a press of done.
        g_target_selection_status_code = -2;
        return -1;
    }
    if (type_mask == 0 || type_mask == -2 || type_mask == 255) type_mask = -1;
    int status = -2;
    int pair[2] = {-1, -1};
    duel_screen()->run_target_selection_modal(player, whose, text, mode, type_mask, color_mask, -1, -1, &status, pair,
                                              0, 0);
    g_target_selection_status_code = status;
    if (status != 0) return -1;
    if (pair[1] == -1 && pair[0] != -1) g_ai_action_replay_available = 0;
    g_target_player_choice = pair[0];
    return pair[1];
}

__attribute__((weak)) int duel_pick_own_hand_card(int player, const char* prompt)
{
    for (int question = 0; question < HAND_PICK_QUESTIONS; ++question) {
        int status = -2;
        int pair[2] = {-1, -1};
        duel_screen()->run_target_selection_modal(player, player, prompt, 0, -1, 0, -1, -1, &status, pair, 0, 0);
        if (status == -2) return -1;
        if (status == 0 && pair[0] == player && is_hand_card(player, pair[1])) return pair[1];
    }
    return -1;
}

// ---- the computer opponent --------------------------------------------------------------------------------------

__attribute__((weak)) void record_ai_action_selection() {}

__attribute__((weak)) void replay_ai_action_selection() {}

__attribute__((weak)) int ai_damage_prevention_search_begin()
{
    return 0;
}

__attribute__((weak)) void ai_damage_prevention_trial_begin() {}

__attribute__((weak)) int ai_damage_prevention_trial_end()
{
    return 0;
}

__attribute__((weak)) void ai_damage_prevention_search_end() {}

// ---- card behaviours --------------------------------------------------------------------------------------------

__attribute__((weak)) int check_attached_aura_can_pay_cost(int, int, int)
{
    return 0;
}

// ---- game texts -------------------------------------------------------------------------------------------------

__attribute__((weak)) const char* duel_regeneration_prompt_text()
{
    return "";
}
