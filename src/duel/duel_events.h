// Events and behaviour dispatch: how the engine tells the cards what happens. Every card in play and every
// spell on the stack hears a broadcast, in the order of the timestamp list (duel_support.h); a behaviour
// acts on an event about itself when the event's subject (g_affected_card_controller, g_affected_card) is
// its own card. Any behaviour may call back into the engine from inside an event, so every routine here
// saves and restores what it changes and works nested inside itself.
#pragma once

#include "duel/duel_types.h"

// ---- the event context ----------------------------------------------------------------------------------------
// Seven globals, saved and restored as a unit around every dispatch that sets a subject.
extern int g_affected_card_controller;
extern int g_affected_card;
extern int g_affected_internal_card_id;  // set only by C_get_abilities
extern int g_affected_card_color;        // set only by C_get_abilities
extern int g_attacking_card_controller;
extern int g_attacking_card;
extern int g_event_result;

constexpr int EVENT_CONTEXT_VALUES = 7;
typedef int32_t EventContext[EVENT_CONTEXT_VALUES];

extern EventContext g_affected_card_context_stack[DUEL_CONTEXT_LEVELS];
extern int g_affected_card_context_depth;  // 0 when no level is in use
extern int g_affected_card_context_index;  // counts C_get_abilities calls; nothing decides on it

// Saves the seven globals on the context stack. A push past the last level is a fault of the caller: it
// is reported as fatal rather than skipped, because a skipped push would make the matching pop hand the
// caller someone else's context.
void push_affected_card_stack();
// Restores the seven globals from the last saved level. Popping an empty stack is fatal for the same reason.
void pop_affected_card_stack();

// ---- dispatch state --------------------------------------------------------------------------------------------
extern int g_trigger_condition;        // trigger code being offered (201-228), -1 otherwise
extern int g_trigger_cause_controller;
extern int g_trigger_cause;
extern int g_current_turn;             // the player on whose behalf the trigger being dispatched fires
extern int g_responding_player;
extern int g_current_action_event_code;
extern int g_card_on_stack_controller; // source behind the Activation proxy whose event is forwarded
extern int g_card_on_stack;
extern int g_activation_event_flags;   // 0x1, 0x2: a behaviour's action wants attention now
extern int g_last_single_card_event_result;
extern int g_event_player;             // player of the current response window
extern int g_nested_trigger_depth;
extern int g_activation_dispatch_flags;
extern int g_duel_state_current_card;  // cards that asked for attention in the current offer (misleading name)
extern int g_ai_search_result;         // 1 while a trigger entry of an immediate resolution resolves
extern int g_ai_search_retry_state;    // event code of the walk under way (misleading name)
extern int g_opponent_starting_card_id_3;  // player * 128 + slot the walk is calling (misleading name)
extern int g_opponent_starting_card_id_1;
// An internal card id whose row's behaviour hears every walk as (player 0, slot 148), -1 none.
extern int g_opponent_starting_card_id_2;
constexpr int EXTRA_LISTENER_SLOT = 148;

// ---- dispatch ---------------------------------------------------------------------------------------------------
// The ordinary broadcast about (player, card): answers g_event_result as the cards left it.
int dispatch_event(int player, int card, int event);
// Calls one card's behaviour with the given second card. 0 without a call for a free slot, and for event 115
// when the card is phased out or its upkeep entry is on the stack. Inside a restricted window an answer to
// 115 or 116 other than 99 counts as 0, except from a mana source that needs no activation.
int dispatch_event_to_single_card(int player, int card, int event, int other_player, int other_card);
// Event 115 to a mana source asked to make mana for a payment under way: the card's own answer, in any window.
// The restricted windows hold back abilities played in answer to what is under way; mana made for a cost being
// paid is part of that cost, and a source whose text makes mana makes it whenever its card says it can.
int dispatch_can_activate_for_payment(int player, int card);
// The walk itself, with whatever subject the caller has set.
void C_dispatch_event_raw(int event);
// Offers a trigger to the cards through the response loop; answers 0.
int dispatch_trigger(int player, int trigger_code, const char* name_text, int repeat_flag);
// dispatch_trigger for the player, then for the other player; answers 1.
int dispatch_trigger_twice_once_with_each_player_as_reason(int player, int trigger_code, const char* name_text,
                                                           int repeat_flag);
// Offers a trigger with (cause_player, cause_card) as its cause: to offered_player, or with both set to the turn
// player and then the other. The event context and the previous cause are put back afterwards.
void dispatch_trigger_with_cause(int trigger_code, int cause_player, int cause_card, int offered_player, bool both,
                                 int repeat_flag);
// Asks every card whether (player, card) wants to act; no context push.
int dispatch_card_trigger_event(int player, int card, int event, int responding_player);
// Runs a visitor over the cards in play, starting with player; which = 0, 1 or -1 (both). Answers what the
// visitor left in g_event_result (-1 when none answered); g_event_result itself is put back.
int dispatch_function_to_all_cards_in_play(int player, int card, CardVisitorFunction visitor, int which);
// Runs a callback over the cards in play of player 0 (which 0), player 1 (1) or both (-1).
void dispatch_three_arg_callback_to_cards_in_play(CardCallbackFunction callback, int which);
void reset_trigger_dispatch_state();

// The name text of a trigger as the response prompt shows it: a 300-character buffer per trigger, which a
// behaviour may overwrite before it raises the trigger ("" for codes without a text).
char* duel_trigger_name_text(int trigger_code);

// 1 when the row's behaviour is the named one ("card_206"). The engine recognises a few behaviours by
// identity; the name the card table records for each row says it without linking the behaviour itself.
int duel_row_behaviour_is(int internal_card_id, const char* behaviour_name);

// The behaviour function of a card-table row; never null (an unbound row answers 0).
CardFunction duel_row_function(int internal_card_id);
// Counts every behaviour call the dispatchers make, for benchmarks and tests.
extern uint64_t g_duel_behaviour_calls;
