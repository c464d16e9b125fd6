// Responses and phase stops. Whenever something may be answered (a phase is reached, a spell is cast, an
// ability is activated, damage is about to be dealt, a regeneration may happen, a trigger is offered) the
// engine opens a response window: the turn player and then the other player are each offered the chance
// to cast an instant or interrupt, to activate an ability, or to let a card act on the trigger; the window
// repeats while responses keep coming. The computer's answers come from its search (chosen at random in
// the simulation, replayed in real play); the human is asked only where the phase-stop settings say so or
// when a card needs attention.
#pragma once

#include "duel/duel_types.h"

// ---- window state (the rest is in duel_globals.h) ---------------------------------------------------------------
extern int g_response_action_taken;     // a window's offer led to an action
extern int g_response_action_selected;  // the offer's action was taken without asking
extern int g_response_activation_phase_mask;  // timing bits of a row that let the computer cast it now
extern int g_response_source_phase_mask;      // timing bits of a row that let the computer activate it now
extern int g_ai_decision_parameter;     // the player being offered has a stop at this phase (misleading name)
extern int g_affected_card_context_flags;  // the window does not wait for optional actions (misleading name)
extern int g_responses_interrupts_only;     // 1 while a card is cast from within a spell's cast window (211)
extern int g_selected_response_internal_card_id;  // the card the computer chose in the last offer

// ---- phase-stop state -------------------------------------------------------------------------------------------
// The stop bytes themselves are g_duel_phase_stop_settings (data/global_other.h): [turn player][phase], bit 0x1
// the human stops there, bit 0x2 the human has acted there in the current window.
// The one-off markers: g_stop_phase(_player) for the human's turn (duel_globals.h), and this pair for the
// computer's turn.
extern int g_previous_stop_phase;
extern int g_previous_stop_phase_player;
extern int g_phase_was_skipped;             // the human was asked and passed
extern int g_phase_response_window_open;    // 1 while a phase's window is open (set by the turn's phases)

// Puts every global above back at the value a duel starts with.
void reset_response_window_state();

// Window codes (g_current_action_event_code) with a meaning of their own.
constexpr int WINDOW_UPKEEP = 4;
constexpr int WINDOW_SPELL_CAST = 108;
constexpr int WINDOW_ACTIVATION = 109;
constexpr int WINDOW_REGENERATION = 112;
constexpr int WINDOW_DAMAGE_PREVENTION = 142;
constexpr int WINDOW_SPELL_ON_STACK = 211;

// Window kinds.
constexpr int WINDOW_KIND_PHASE = -1;       // a phase is reached
constexpr int WINDOW_KIND_RESPONSE = -2;    // something was just done
// Kinds 0 and up open the window only when the turn player stops at its phase.

// ---- windows ----------------------------------------------------------------------------------------------------
// A response window, repeated while a response was taken and the stack is empty; settles the phase-stop
// state. Answers the last round's result.
int allow_response(int kind, int phase, const char* text, int window_code);
// The rounds of allow_response without its stop-marker rule (the cast, resolution and damage-prevention
// windows): repeated while a response was taken and the stack is empty, then the suppression settled
// against the value it had before (saved_suppressed).
int run_response_window_rounds(int kind, int phase, const char* text, int window_code, int saved_suppressed);
// One response window: the turn player's offers, then the other player's.
int allow_response_once(int kind, int phase, const char* text, int window_code);
// One offer to one player: bit 1 set when the computer's immediate choice acted, bit 2 when a chosen card was
// acted on; 0 nothing.
int process_response_actions(int player, const char* text);
// The text of the regeneration window that follows every kill and resolution: it names what the window
// answers (the card about to die, or the permanent just put into play), in the UI strings' words.
const char* duel_regeneration_prompt_text();
// The computer's pick among the cards that may act now: slot or -1, the owner in g_target_player_choice.
int choose_response_card(int player);
// 0 no action, 2 must act now, 3 may act.
int get_card_response_action_type(int player, int card);
// Once a triggered action has resolved. A card waiting for a trigger (its pending trigger code) that is offered
// while the action resolves is passed over, as no card acts then; each trigger that passed over a card is offered
// again at once to that card's player while the card still waits, so that it acts on the board it was made for.
void offer_passed_over_triggers();
// At the start of a turn: cards in play whose upkeep was not handled declare their upkeep and untap costs.
void reset_upkeep_costs();

// ---- phase stops ------------------------------------------------------------------------------------------------
int should_skip_phase();
int player_can_stop_at_phase(int player, int phase);
int is_phase_stop_allowed_for_current_event();
int can_stop_for_phase(int which);
// The human's stop at a phase even when nothing could act: asks until done, tapping mana sources meanwhile.
int prompt_stop_phase_anyway(int phase);
int prompt_player_for_stop_action(int player, const char* text);
// 1 when one of the first count pairs equals (player, card).
int contains_player_card_pair(const CardTargetPair* pairs, int count, int player, int card);
