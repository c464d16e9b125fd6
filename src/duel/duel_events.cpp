/*
 * Sends duel events to the behaviour functions of cards and offers triggers to the players. A
 * broadcast sets a subject in global variables, walks the timestamp list and calls the table
 * function of each card that may listen; the cards answer through the shared g_event_result.
 * Because a behaviour can start another event in the middle of a walk, dispatch_event pushes the
 * event context first, copies the result out and only then pops. Trigger offers run in a loop
 * around process_response_actions, with the trigger code held in g_trigger_condition while the
 * offer lasts. Single-card calls and visitors over the cards in play bypass the timestamp walk.
 */
#include "duel/duel_events.h"

#include <cstdio>
#include <cstring>

#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"
#include "duel/duel_texts.h"
#include "duel/duel_support.h"

// These seven values are copied into slots 0 to 6 of a context level, in this order. A value added
// here must also be added to push_affected_card_stack, pop_affected_card_stack and
// EVENT_CONTEXT_VALUES, or a nested event will leak it into the outer one.
int g_affected_card_controller = -1;
int g_affected_card = -1;
int g_affected_internal_card_id = -1;
int g_affected_card_color = 0;
int g_attacking_card_controller = -1;
int g_attacking_card = -1;
int g_event_result = 0;

EventContext g_affected_card_context_stack[DUEL_CONTEXT_LEVELS];
int g_affected_card_context_depth = 0;
int g_affected_card_context_index = 0;

int g_trigger_condition = -1;
int g_trigger_cause_controller = -1;
int g_trigger_cause = -1;
int g_current_turn = 0;
int g_responding_player = -1;
int g_current_action_event_code = -1;
int g_card_on_stack_controller = -1;
int g_card_on_stack = -1;
int g_activation_event_flags = 0;
int g_last_single_card_event_result = 0;
int g_event_player = 0;
int g_nested_trigger_depth = 0;
int g_activation_dispatch_flags = 0;
int g_duel_state_current_card = 0;
int g_ai_search_result = 0;
int g_ai_search_retry_state = 0;
int g_opponent_starting_card_id_3 = 0;
int g_opponent_starting_card_id_1 = -1;
int g_opponent_starting_card_id_2 = -1;

uint64_t g_duel_behaviour_calls = 0;

namespace {

// A trigger offer that keeps being answered would never end; no real duel comes near this.
constexpr int TRIGGER_REPEAT_LIMIT = 1000;

// The walk's steps are forced inline: every event walks the timestamps, and the sanitized build, which would keep
// them calls, spends more on calling them than on the tests they make.
[[gnu::always_inline]] inline int call_behaviour(CardFunction function, int player, int card, int event)
{
    ++g_duel_behaviour_calls;
    return function(player, card, event);
}

// The four tests of the walk: the entry is the card's own, the slot holds a card, not phased out, and the
// card is in play or on the stack.
[[gnu::always_inline]] inline bool hears_walk(int entry, int player, int card)
{
    // The range test has to come first, since the next line indexes the instance table with both
    // numbers.
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return false;
    const CardInstance& instance = global_card_instances[player][card];
    // A slot can be named by an entry it no longer belongs to. Requiring the slot to point back at
    // this entry keeps a stale one from calling the card.
    if (instance.timestamp_index != entry) return false;
    if (instance.internal_card_id == -1) return false;
    if (instance.state & STATE_PHASED_OUT) return false;
    return (instance.state & (STATE_IN_PLAY | STATE_ON_STACK)) != 0;
}

struct TriggerText {
    int code;
    const char* file;
    const char* section;
    int line;
};
const TriggerText g_trigger_texts[] = {
    {201, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 8},
    {203, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 9},
    {204, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 14},
    {205, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 15},
    {206, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 10},
    {207, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 5},
    {210, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 7},
    {211, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 6},
    {212, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 1},
    {213, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 4},
    {214, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 3},
    {215, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 2},
    {217, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 11},
    {218, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 13},
    {219, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 0},
    {220, DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 12},
    {221, "promptsX2.txt", "PROMPT_TURNSEQUENCE", 0},
    {222, "promptsX1.txt", "PROMPT_ATTACKERSELECTION", 0},
    {223, "promptsX1.txt", "PROMPT_BLOCKERSELECTION", 0},
    {224, "promptsX1.txt", "PROMPT_GAINLIFE", 0},
    {225, "promptsX1.txt", "PROMPT_ENDHEALING", 0},
    {226, "promptsX2.txt", "PROMPT_TURNSEQUENCE", 1},
    {227, "promptsX2.txt", "PROMPT_TURNSEQUENCE", 2},
    {228, "promptsX2.txt", "PROMPT_TURNSEQUENCE", 3},
};
}  // namespace

namespace {

// An id outside the table, including the -1 of a free slot, and a row with a null function both
// give card_behaviour_unbound, so callers can call the result without testing it.
[[gnu::always_inline]] inline CardFunction row_function(int internal_card_id)
{
    if (internal_card_id < 0 || internal_card_id >= CARD_TABLE_ROWS) return card_behaviour_unbound;
    CardFunction function = global_cards_data[internal_card_id].function;
    return function ? function : card_behaviour_unbound;
}

}  // namespace

CardFunction duel_row_function(int internal_card_id)
{
    return row_function(internal_card_id);
}

int duel_row_behaviour_is(int internal_card_id, const char* behaviour_name)
{
    if (internal_card_id < 0 || internal_card_id >= CARD_TABLE_ROWS || behaviour_name == nullptr) return 0;
    const char* name = g_card_function_names[internal_card_id];
    // A row may have no recorded name; it then matches nothing and answers 0.
    return name != nullptr && std::strcmp(name, behaviour_name) == 0;
}

char* duel_trigger_name_text(int trigger_code)
{
    for (const TriggerText& text : g_trigger_texts)
        if (text.code == trigger_code) {
            char* buffer = duel_fixed_text_buffer(text.file, text.section, text.line);
            // A null buffer does not end the search with null: the loop runs on and, with no
            // second row for the code, the caller gets the empty text.
            if (buffer != nullptr) return buffer;
        }
    // One writable buffer shared by all codes without a text. It is emptied on each call that
    // reaches it, so text written into it lasts only until the next such call.
    static char empty[300];
    empty[0] = '\0';
    return empty;
}

// Only saves: the globals keep their values, and the caller sets the new subject and result
// afterwards. Each push needs one pop on the same path.
void push_affected_card_stack()
{
    // The depth is the index of the next free level, so it must be below DUEL_CONTEXT_LEVELS
    // before the write. The first push fills level 0 and leaves the depth at 1.
    DUEL_ASSERT(g_affected_card_context_depth >= 0 && g_affected_card_context_depth < DUEL_CONTEXT_LEVELS,
                "the event context stack is full: events nest deeper than 32 levels");
    int32_t* level = g_affected_card_context_stack[g_affected_card_context_depth];
    level[0] = g_affected_card_controller;
    level[1] = g_affected_card;
    level[2] = g_affected_internal_card_id;
    level[3] = g_affected_card_color;
    level[4] = g_attacking_card_controller;
    level[5] = g_attacking_card;
    level[6] = g_event_result;
    ++g_affected_card_context_depth;
}

void pop_affected_card_stack()
{
    DUEL_ASSERT(g_affected_card_context_depth > 0 && g_affected_card_context_depth <= DUEL_CONTEXT_LEVELS,
                "the event context stack was popped more often than pushed");
    // The decrement comes before the read because the depth points one past the last saved level.
    --g_affected_card_context_depth;
    const int32_t* level = g_affected_card_context_stack[g_affected_card_context_depth];
    g_affected_card_controller = level[0];
    g_affected_card = level[1];
    g_affected_internal_card_id = level[2];
    g_affected_card_color = level[3];
    g_attacking_card_controller = level[4];
    g_attacking_card = level[5];
    // This overwrites the result of the event just finished, so a caller that wants it must copy
    // it before popping.
    g_event_result = level[6];
}

void C_dispatch_event_raw(int event)
{
    const int saved_activity = g_adventure_duel_internal_card_id;
    g_ai_search_retry_state = event;
    int last_player = -1;
    int entry = 0;
    // Registered for the walk's whole life, also when the duel's exit leaves through it.
    struct WalkRegistration {
        // Holds the address of the loop variable, not its value. The registration is declared
        // after entry and is therefore destroyed before it, so the registered pointer cannot
        // outlive the variable.
        int* cursor;
        explicit WalkRegistration(int* c) : cursor(c) { timestamp_walk_begin(cursor); }
        ~WalkRegistration() { timestamp_walk_end(cursor); }
    } registration(&entry);
    // The list is read afresh at each step, so entries that a behaviour appends during the walk
    // are reached by the same walk. The first player of -1 ends it.
    for (entry = 0; entry < DUEL_TIMESTAMP_ENTRIES && TENTATIVE_timestamp_player[entry] != -1; ++entry) {
        const int player = TENTATIVE_timestamp_player[entry];
        const int card = TENTATIVE_timestamp_card[entry];
        last_player = player;
        if (!hears_walk(entry, player, card)) continue;
        // Packs both numbers into one: player 1, slot 5 gives 133.
        g_opponent_starting_card_id_3 = player * 128 + card;
        call_behaviour(row_function(global_card_instances[player][card].internal_card_id), player, card, event);
        if (event == EVENT_ATTACKERS_DECLARED && player == g_current_player) {
            // Declared attackers tap as the walk passes them, so cards later in the order see them tapped.
            CardInstance& attacker = global_card_instances[player][card];
            // The slot is tested again because the behaviour just called may have emptied it or
            // changed its state. The card itself has heard the declaration while still untapped.
            if (attacker.internal_card_id != -1 && (attacker.state & STATE_ATTACKING) &&
                !(attacker.state & (STATE_TAPPED | STATE_ATTACKS_WITHOUT_TAPPING))) {
                // The tapped bit is set before the event goes out, so cards that hear EVENT_TAPPED
                // already find the attacker tapped.
                attacker.state |= STATE_TAPPED;
                g_produced_mana_color = -1;
                // Runs a complete walk inside this one. The context push in dispatch_event is what
                // gives the outer walk its subject and result back.
                dispatch_event(player, card, EVENT_TAPPED);
                // Damage and graveyard triggers are settled for each attacker before the walk
                // moves on, so a later card meets their outcome.
                process_damage_prevention();
                regenerate_or_graveyard_triggers();
            }
        }
    }
    if (event == EVENT_ATTACKERS_DECLARED && last_player == g_current_player) reassess_all_cards_and_mana();
    // Called after the list is done, so it finds g_event_result as the cards left it and can still
    // change it.
    if (g_opponent_starting_card_id_2 != -1)
        call_behaviour(duel_row_function(g_opponent_starting_card_id_2), 0, EXTRA_LISTENER_SLOT, event);
    g_adventure_duel_internal_card_id = saved_activity;
}

int dispatch_event(int player, int card, int event)
{
    push_affected_card_stack();
    g_event_result = 0;
    g_affected_card_controller = player;
    g_affected_card = card;
    // The second card starts as none, on the side of the other player: 1 - 0 is 1 and 1 - 1 is 0.
    g_attacking_card_controller = 1 - player;
    g_attacking_card = -1;
    const int saved_trigger = g_trigger_condition;
    // An ordinary event raised during a trigger offer must not look like part of that offer, so
    // the code is hidden for the walk. The two events excepted here are the offer's own questions
    // and need to see it.
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) g_trigger_condition = -1;
    C_dispatch_event_raw(event);
    g_trigger_condition = saved_trigger;
    // Must be read before the pop, which puts the caller's own result back.
    const int result = g_event_result;
    pop_affected_card_stack();
    return result;
}

namespace {

int single_card_event(int player, int card, int event, int other_player, int other_card, bool restricted_windows)
{
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    if (instance.internal_card_id == -1) return 0;
    if (event == EVENT_CAN_ACTIVATE &&
        ((instance.state & STATE_PHASED_OUT) || (instance.cost_flags & COST_UPKEEP_ON_STACK)))
        return 0;
    push_affected_card_stack();
    g_event_result = 0;
    g_affected_card_controller = player;
    g_affected_card = card;
    g_attacking_card_controller = other_player;
    g_attacking_card = other_card;
    // A behaviour may raise these flags while it answers. They are kept so that an answer struck
    // out below leaves no request for attention behind.
    const int saved_activation_flags = g_activation_event_flags;
    int answer = call_behaviour(duel_row_function(instance.internal_card_id), player, card, event);
    // In a restricted window an answer of 1 to EVENT_CAN_ACTIVATE becomes 0, while 99 passes
    // unchanged. The mana source test comes last and runs only when the other conditions hold.
    if (restricted_windows && answer != 99 && (event == EVENT_CAN_ACTIVATE || event == EVENT_CAN_CAST) &&
        (g_land_can_be_played & TURN_RESTRICTED_WINDOW) && !is_nonactivated_mana_source(player, card)) {
        answer = 0;
        g_activation_event_flags = saved_activation_flags;
    } else {
        // Keeps the event result for the caller beyond the pop. It is separate from the returned
        // answer, which is the behaviour's own return value, and it stays unchanged when the
        // answer was struck out.
        g_last_single_card_event_result = g_event_result;
    }
    pop_affected_card_stack();
    return answer;
}

}  // namespace

int dispatch_event_to_single_card(int player, int card, int event, int other_player, int other_card)
{
    return single_card_event(player, card, event, other_player, other_card, true);
}

// Differs from dispatch_event_to_single_card only in leaving out the restricted-window test, and
// names no second card.
int dispatch_can_activate_for_payment(int player, int card)
{
    return single_card_event(player, card, EVENT_CAN_ACTIVATE, 1 - player, -1, false);
}

int dispatch_trigger(int player, int trigger_code, const char* name_text, int repeat_flag)
{
    ++g_nested_trigger_depth;
    const int saved_phase = g_current_phase;
    const int saved_dispatch_flags = g_activation_dispatch_flags;
    const int saved_turn = g_current_turn;
    const int saved_action_code = g_current_action_event_code;
    g_current_action_event_code = trigger_code;
    g_current_turn = player;
    // With repeat_flag set, bits 0x30 are the whole action mask during the offer; otherwise the
    // mask is 0.
    const int response_mask = repeat_flag ? 0x30 : 0;
    const int saved_processing_flags = g_response_processing_flags;
    for (int repeat = 0; repeat < TRIGGER_REPEAT_LIMIT; ++repeat) {
        g_response_processing_flags = player == 0 ? 1 : 2;
        // Set again in every round, because a trigger dispatched while responses were processed
        // ends by setting the code to -1.
        g_trigger_condition = trigger_code;
        // Saved and restored within the round, so only process_response_actions runs under the
        // offer's mask.
        const int saved_action_mask = g_response_action_mask;
        g_response_action_mask = response_mask;
        g_spell_fizzled = 0;
        g_duel_state_current_card = 0;
        g_activation_dispatch_flags = 0;
        const int r = process_response_actions(player, name_text);
        g_response_action_mask = saved_action_mask;
        g_response_card_type_mask = saved_action_mask & 0x30;
        g_response_processing_flags = saved_processing_flags;
        // Flag 4 repeats the offer whatever the response loop answered; flag 2 does so only when
        // it answered 1. So flags of 2 with r = 1 go round again, and with r = 0 they stop. With
        // repeat_flag, any nonzero answer repeats.
        const bool again = (g_activation_dispatch_flags & (r == 1 ? 6 : 4)) != 0 || (repeat_flag && r != 0);
        if (!again) break;
    }
    g_trigger_condition = -1;
    --g_nested_trigger_depth;
    // The marks are cleared only when the outermost trigger ends. Clearing them in a nested one
    // would let dispatch_card_trigger_event ask a card again that has already acted in the outer
    // offer.
    if (g_nested_trigger_depth == 0) {
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p] && c < DUEL_INSTANCE_SLOTS; ++c)
                global_card_instances[p][c].state &= ~STATE_ACTED_IN_TRIGGER;
        if (g_trigger_dispatch_depth == 0) {
            g_response_window_serial = 0;
            if (!duel_in_simulation()) g_phase_stop_suppressed = 0;
        }
    }
    // Not changed here, but responses processed in the loop can change it, so the phase from
    // before the offer is put back.
    g_current_phase = saved_phase;
    g_activation_dispatch_flags = saved_dispatch_flags;
    g_current_turn = saved_turn;
    g_current_action_event_code = saved_action_code;
    return 0;
}

int dispatch_trigger_twice_once_with_each_player_as_reason(int player, int trigger_code, const char* name_text,
                                                           int repeat_flag)
{
    // The first player's offer, with all its repeats, is over before the second begins. Outside
    // any other trigger the acted marks are cleared in between, so a card that acted in the first
    // can be asked again in the second.
    dispatch_trigger(player, trigger_code, name_text, repeat_flag);
    dispatch_trigger(1 - player, trigger_code, name_text, repeat_flag);
    return 1;
}

void dispatch_trigger_with_cause(int trigger_code, int cause_player, int cause_card, int offered_player, bool both,
                                 int repeat_flag)
{
    push_affected_card_stack();
    const int saved_controller = g_trigger_cause_controller;
    const int saved_cause = g_trigger_cause;
    // The cause stays set through all repeats and, with both, through both players' offers, so
    // behaviours can read it in any round. The offered player is ignored when both is set.
    g_trigger_cause_controller = cause_player;
    g_trigger_cause = cause_card;
    const char* name = duel_trigger_name_text(trigger_code);
    if (both)
        dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, trigger_code, name, repeat_flag);
    else
        dispatch_trigger(offered_player, trigger_code, name, repeat_flag);
    g_trigger_cause_controller = saved_controller;
    g_trigger_cause = saved_cause;
    pop_affected_card_stack();
}

int dispatch_card_trigger_event(int player, int card, int event, int responding_player)
{
    if (static_cast<unsigned>(g_trigger_condition) < static_cast<unsigned>(TRIGGER_FIRST)) return 0;
    if (player < 0 || player >= DUEL_PLAYERS || card < 0 || card >= DUEL_INSTANCE_SLOTS) return 0;
    // A phased-out card is no card in play to a trigger: its own behaviour hears nothing, and another card's
    // answer about it names a card nothing can act for, which would keep the offer coming back.
    if (event == EVENT_WANTS_TO_ACT &&
        ((global_card_instances[player][card].state & (STATE_ACTED_IN_TRIGGER | STATE_PHASED_OUT)) ||
         g_ai_search_result != 0))
        return 0;
    // The subject and result are overwritten without being saved, so a caller that still needs its
    // own context has to push it first.
    g_event_result = 0;
    g_affected_card_controller = player;
    g_affected_card = card;
    g_responding_player = responding_player;
    g_attacking_card = -1;
    // Uses the raw walk, so g_trigger_condition stays visible to the behaviours whatever the event
    // is.
    C_dispatch_event_raw(event);
    return g_event_result;
}

int dispatch_function_to_all_cards_in_play(int player, int card, CardVisitorFunction visitor, int which)
{
    const int saved_result = g_event_result;
    // Starting at -1 lets the caller tell a visitor that left 0 from one that left nothing.
    g_event_result = -1;
    if ((player == 0 || player == 1) && visitor != nullptr) {
        bool stopped = false;
        for (int k = 0; k < DUEL_PLAYERS && !stopped; ++k) {
            // Even when only one side is wanted, the order is worked out from player: with player
            // 1 and which 0, the first pass is skipped and the second visits player 0.
            const int visited = k == 0 ? player : 1 - player;
            if (which != -1 && which != visited) continue;
            for (int c = 0; c < g_active_cards_count[visited] && c < DUEL_INSTANCE_SLOTS; ++c) {
                if (!is_in_play(visited, c)) continue;
                // The visitor gets the asking card first and the visited card second. A nonzero
                // return ends the visit for both players, not just for this one.
                if (visitor(player, card, visited, c, global_card_instances[visited][c].internal_card_id)) {
                    stopped = true;
                    break;
                }
            }
        }
    }
    const int result = g_event_result;
    g_event_result = saved_result;
    return result;
}

// Goes through player 0's cards before player 1's, whoever's turn it is, and has no early stop.
// Any other value of which visits nothing.
void dispatch_three_arg_callback_to_cards_in_play(CardCallbackFunction callback, int which)
{
    if (callback == nullptr) return;
    int first, last;
    if (which == 0) {
        first = last = 0;
    } else if (which == 1) {
        first = last = 1;
    } else if (which == -1) {
        first = 0;
        last = 1;
    } else {
        return;
    }
    for (int p = first; p <= last; ++p)
        for (int c = 0; c < g_active_cards_count[p] && c < DUEL_INSTANCE_SLOTS; ++c)
            if (is_in_play(p, c)) callback(p, c, global_card_instances[p][c].internal_card_id);
}

void reset_trigger_dispatch_state()
{
    g_max_trigger_dispatch_depth = 0;
    // dispatch_trigger resets the response window serial only while this is 0, so a leftover count
    // would keep that from happening.
    g_trigger_dispatch_depth = 0;
    g_regenerate_or_graveyard_triggers_in_progress = 0;
}
