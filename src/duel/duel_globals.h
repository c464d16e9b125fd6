// The duel's shared scalar state: players and turn, the mode flags, the globals through which the engine and
// the card behaviours talk, and the response-window counters. The tables (instances, zones, mana, stack,
// timestamps, event context) live with the code that owns them; see duel_card_state.h, duel_mana.h,
// duel_stack.h, duel_support.h and duel_events.h.
//
// Several names do not say what they hold (they are kept because saves, the card behaviours
// and the duel screen use them); the comment of each says what it is.
#pragma once

#include <cstdint>

#include "data/duel_state_flags.h"    // g_duel_active, g_duel_ai_mode_state: the card database reads them
#include "data/global_duel_ui_ids.h"  // declares the engine globals the card table's id set-up resets
#include "duel/duel_types.h"

// ---- players and turn ------------------------------------------------------------------------------------------
extern int g_active_player;          // the human, 0 for the whole duel
// g_other_player, the computer, is 1 for the whole duel (data/global_duel_ui_ids.h).
extern int g_current_player;         // whose turn it is
extern int g_current_phase;          // phase number of the running turn
extern int g_duel_result;            // the turn counter (misleading name)
extern int g_life[DUEL_PLAYERS];
extern int g_poison_counters[DUEL_PLAYERS];
extern int g_player_special_effect_flags[DUEL_PLAYERS];  // 0x1 attack restrictions; 0x2 discard to top
extern int g_card_431_active[DUEL_PLAYERS];              // draw a card per life gained
extern int g_land_can_be_played;     // turn-state bits TURN_*
extern int g_battlefield_extra_ability_flags;  // BATTLEFIELD_* bits; rule bits ORed in by identity queries
extern int g_attacking_creature_count;
extern int g_duel_extra_turn_player;
extern int g_extra_turn_request;
// The encounter the computer draws random cards for when it has no deck list.
extern int g_current_encounter_color;
extern int g_encounter_color_match_mode;
extern int g_current_encounter_strength;

// ---- modes ------------------------------------------------------------------------------------------------------
extern int g_duel_network_state;     // 1 while both sides are played by the computer (demonstration duel)
extern int g_duel_network_flags;     // two-machine mode bits; bit value 2 is never set in this program
extern int g_ai_search_flags;        // bit set of the computer opponent's search
extern int g_ai_action_replay_available;  // the search has a recorded line to replay
extern int g_ai_combat_simulation_active;
extern int g_activation_scan_flags;  // 1 while the engine scans the cards for possible actions
extern int g_battlefield_ui_flags;   // set by the territory window: while not 0 the computer's casts go unannounced

// 1 while the computer opponent's simulation runs.
inline bool duel_in_simulation()
{
    return g_duel_ai_mode_state == 1;
}

// ---- the globals of the engine-behaviour contract ---------------------------------------------------------------
extern int g_spell_fizzled;          // 1 cancel what is under way; -1 during a cast's payment
extern int g_ai_modifier;            // the computer's score adjustment of the line being tried
extern int g_upkeep_payment_completed;  // resolve this activation without a response window
extern int g_current_spell_player;
extern int g_current_spell_card;
extern int g_current_casting_internal_card_id;
extern int g_current_casting_player;
extern int g_card_types_in_play[DUEL_PLAYERS];
// g_produced_mana_color, g_produced_mana_color_valid, g_produced_mana_card, g_adventure_duel_internal_card_id
// (the activity code), g_ai_combat_value_weights and g_response_card_type_mask are declared by
// data/global_duel_ui_ids.h and defined with the card table's ids.
extern int g_adventure_world_state;  // free-cast flag of the spell being put on the stack (misleading name)
extern int g_draw_replaced;          // a card answering trigger 207 replaced the draw
extern int g_hand_count_adjustment;  // offset to the computer's counted hand size
extern int g_life_gained;            // amount of the life gain being announced (trigger 224)
extern int g_ai_recorded_action;     // target of the replayed or recorded action, -1 none
extern int g_ai_recorded_choice;
extern int g_loaded_recorded_action_code;
extern int g_recorded_action_count;  // cursor into the recorded actions
extern int g_recorded_action_player;     // 1 when the human's last selection was a double click
extern int g_recorded_action_controller; // whose mana-pool window the human clicked
extern int g_recorded_action_phase;      // the mana colour index clicked in it
extern int g_target_player_choice;       // player of the last target picked, -1 none
extern int g_target_selection_status_code;  // 0 picked, -2 done/cancel, -3 a mana-pool click
extern int g_target_selection_command;      // with status -2, the button: -2 done, -1 cancel

// ---- response windows and phase stops (shared with the response loop) -------------------------------------------
extern int g_trigger_dispatch_depth;
extern int g_max_trigger_dispatch_depth;
extern int g_response_window_depth;  // 1 outside any offer
extern int g_response_window_serial;
extern int g_response_processing_flags;
extern int g_response_action_mask;
extern int g_response_selection_in_progress;
extern int g_phase_stop_suppressed;
extern int g_stop_phase;
extern int g_stop_phase_player;
extern int g_regenerate_or_graveyard_triggers_in_progress;
// How many offers of the to-graveyard trigger have ended, counted as the outermost one ends (and kept with the
// board, duel_board.h). A card that counts cards gone to a graveyard, to be paid for when the trigger is offered,
// keeps this number beside its count: once it has moved on, the offer the count was for has ended, and what was
// not paid for then has lapsed.
extern int g_to_graveyard_offers_ended;

// The values a duel starts with for everything above that a rules routine changes.
void reset_duel_shared_globals();
