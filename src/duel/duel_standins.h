// Services of later parts of the program that the engine core calls: the response loop and response windows,
// the engine's target choices, the computer opponent's search, the card behaviours' aura routine, the
// regeneration prompt and the adventure's encounter globals. Until those parts exist, the definitions in
// duel_standins.cpp do the least the core needs, as each comment says; they are weak symbols, so that a
// part's own definition replaces them without a clash. Each part, when built, defines its function in its
// own file, deletes the stand-in here and in duel_standins.cpp, and includes its own header in place of
// this one.
#pragma once

#include <cstddef>

#include "duel/duel_texts.h"

// ---- responses (the response loop) ------------------------------------------------------------------------------
// One offer to one player. Stand-in: during a trigger offer, the offered player's cards waiting for that
// trigger (a pending death) are handed to their handler, and every card of either player that answers
// event 125 with 2 (must act) resolves at once; optional actions are not offered. Answers 2 when a card
// was acted on, else 0.
int process_response_actions(int player, const char* text);
// A response window. Stand-in: nobody responds; answers 0.
int allow_response(int kind, int phase, const char* text, int window_code);

// ---- the stack (casting and activation) -------------------------------------------------------------------------
// Activates a card's ability and pushes it. Stand-in: pushes the ability (a proxy for anything but a basic
// land), sends event 109 and answers 1, or pops it again and answers 0 when the card cancelled; no costs,
// no announcement, no event 128/129/145.
int activate(int window_player, int player, int card);
// Resolves the ability just activated. Stand-in: no response window and no trigger 210; resolves the top
// entry unless the activation was cancelled; answers 1.
int resolve_activated_ability(int player, int card);
// Casts a card from the hand. Stand-in: casting is not built; answers 0.
int resolve_cast_card(int player, int card);
// The caption of the stack's current action, for prompts. Stand-in: "".
const char* duel_current_stack_action_text();

// ---- choices (the engine's target choices) ----------------------------------------------------------------------
// The human picks a card or player for an action. Stand-in: asks the duel screen (run_target_selection_modal)
// for the human and answers the slot (-1 for none or a player, the player in g_target_player_choice); the
// engine's own choice for the computer is not built: -1.
int select_card_for_action(int player, int whose, int whose2, int type_mask, int color_mask, const char* text,
                           int mode);
// The player picks one of its own cards in hand (for a discard). Stand-in: the human is asked through the
// duel screen until a hand card is picked or the question is ended (bounded); -1 for none.
int duel_pick_own_hand_card(int player, const char* prompt);

// ---- the computer opponent --------------------------------------------------------------------------------------
// Records the current choice in the trial's line / replays the recorded one. Stand-ins: nothing recorded,
// nothing replayed.
void record_ai_action_selection();
void replay_ai_action_selection();
// The search of the damage-prevention window: begin answers 1 when a search of the window started (the
// trials then run in simulation); trial_end answers 1 when another trial follows. Stand-ins: no search.
int ai_damage_prevention_search_begin();
void ai_damage_prevention_trial_begin();
int ai_damage_prevention_trial_end();
void ai_damage_prevention_search_end();

// ---- card behaviours --------------------------------------------------------------------------------------------
// A callback of the attack test: adds one to g_event_result for an aura attached to the affected creature
// whose attack cost cannot be paid. Stand-in: no aura asks for a cost.
int check_attached_aura_can_pay_cost(int player, int card, int internal_card_id);

// ---- game texts -------------------------------------------------------------------------------------------------
// The regeneration window's prompt, which the UI strings loader is to fill at start-up; no section of the
// UI strings file is named for it yet. Stand-in: "".
const char* duel_regeneration_prompt_text();

// ---- the adventure's encounter globals --------------------------------------------------------------------------
extern int g_selected_wizard_color;           // during a duel: the human's deck list, -1 none
extern int g_opponent_initial_library_index;  // the computer's deck list, -1 none
extern int g_valdrenne_difficulty;            // 0-3
