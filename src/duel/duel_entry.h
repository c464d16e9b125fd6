// The outermost layer of the duel engine: the entry the duel screen's main window calls on its start message,
// the preparation of a duel (card records, zones, life, libraries, ante, the starting player, the opening
// hands and their redraws, starting cards in play), the alternation of turns with extra turns, the end
// conditions and the result. Everything runs on the calling thread: start_duel_thread returns only when the
// duel is over, and every wait for the human inside it pumps messages.
//
// Two kinds of duel share play_duel: a duel of an adventure encounter (creature type 0-56) and a duel without
// a creature (creature type -1) whose two sides both come from the deck lists g_initial_library (the human's
// list g_selected_wizard_color, the computer's g_opponent_initial_library_index).
#pragma once

#include <cstdint>

#include "data/card_pool_hooks.h"

extern int g_duel_creature_type;             // set by the duel launch: -1 none
extern int g_player_starting_life;           // the human's starting life in an encounter duel
extern int g_starting_player_was_random;     // 1 when a coin decided who starts
extern int g_first_turn_draw_pending;        // 1 for a fresh duel: the first draw step is skipped after a coin flip
extern int g_restore_deck_after_duel;        // 1: the set-up lent lands (CARD_POOL_LENT) to a deck under the minimum
extern int g_preset_starting_player;         // a duel without a creature: -1 a coin decides, else that player
extern int g_ante_from_deck_lists;           // a duel without a creature draws one ante card per side
extern int g_random_seed_initialized;
extern int g_duel_use_previous_backdrop_colors;  // the resume flag (nothing sets it in this program)
// The duel-mode save the first turn loads for start code -10 (g_duel_run_mode says which kind); nothing sets it
// in this program, whose duels are the adventure's.
extern const char* g_duel_prompt_text_pointer;
// Stop markers and window flags that only the duel's reset names.
extern int g_saved_stop_phase;
extern int g_saved_stop_phase_player;
extern int g_response_prompt_enabled;
extern int g_duel_initialized;

// Land codes of an opening hand: 0 normal, 1 no land, 2 seven lands.
constexpr int OPENING_HAND_NORMAL = 0;
constexpr int OPENING_HAND_NO_LAND = 1;
constexpr int OPENING_HAND_ALL_LANDS = 2;

// The duel main window's start message: seeds the generator (the tick count, or VALDRENNE_SEED), sets the
// exit point and plays the duel. Answers 1 the human won, 0 lost, -1 nobody won; a result from the exit that
// the launch does not define (2, "neither can go on") is answered as -1. The pointer is ignored.
int start_duel_thread(void* pointer);
// The generator as a duel starts it: the next duel's own seed when one was given, else VALDRENNE_SEED or the tick
// count; then a random number of draws, so that duels seeded a tick apart do not open alike.
void seed_duel_generator();
// A seed for the next duel only, in place of VALDRENNE_SEED or the tick count (NULL takes a pending one back): a
// seeded run of the adventure draws each duel's seed from the run, so that its duels differ from each other while
// the run stays reproducible.
void duel_set_next_seed(const uint32_t* seed);
// The fewest cards an encounter duel plays with at the level: a deck of fewer is lent basic lands up to it
// (CARD_POOL_LENT), which the launch takes back after the duel.
int duel_minimum_deck_size();
// The whole duel; the pointer is ignored.
int play_duel(void* pointer, int creature_type);
// Puts the engine's per-duel rules state to its start values (life totals and zones are left alone).
void reset_duel_globals();
// What every duel leaves behind goes: the card pool's duel marks (not in one-deck mode), the next-duel card and
// the computer's starting cards, the search's mode and weights, the running flag.
void release_duel_marks_and_bonuses();
// 1 when a life total is below 1 or a player has 10 or more poison counters (outside the computer's
// simulation; there a poisoned player's life becomes -99 and the answer is 0), else 0.
int check_duel_finished();

// ---- hands and deck lists ------------------------------------------------------------------------------------------
// A random card-pool entry of the active deck not yet kept out of the duel, which is then kept out (0x8000):
// its internal card id, -1 when none is left.
int draw_random_unmarked_deck_card();
void copy_initial_library_to_player_zero(int list);
// One copy of that card less in the deck list (the first pair with a positive count holding it).
void remove_iid_from_initial_library(int list, int internal_card_id);
// The player's cards go back into the deck list and seven new ones are drawn from it.
void perform_player_mulligan(int player, int list);
void evaluate_opening_hand_land_counts(int* human_code, int* computer_code, int* computer_hand_bad);

// ---- the engine's part of the opening dialogs ------------------------------------------------------------------------
// The coin toss: the winner, 1 the computer (the coin shows 0) or 0 the human.
int duel_opening_toss_winner();
// The computer's answer when it won the toss: 1 it plays first, 0 it draws first.
int duel_opening_computer_plays_first();
// Who starts: the winner on plays_first 1, the loser on 0.
int duel_opening_starting_player(int winner, int plays_first);
// Shuffles the human's library and then the computer's, and reassesses all cards.
void duel_opening_shuffle_libraries();
