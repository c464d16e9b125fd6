// Services of later parts of the program that the duel's entry, turn sequence and main phase call: the
// computer opponent's search and combat choice, combat damage, the adventure's encounter data and cursor,
// the duel screen's opening dialogs and the per-turn autosave. Until those parts exist, duel_flow_standins.cpp
// defines each with the least a duel needs, as each comment says; they are weak symbols, so that a part's own
// definition replaces them without a clash. A part that builds one defines it in its own file, deletes it
// here and in duel_flow_standins.cpp, and has the callers include its own header.
//
// With these stand-ins the computer's side plays no card, declares no attacker and no blocker: it passes.
#pragma once

#include <cstdint>

// ---- the computer opponent's main-phase search ------------------------------------------------------------------
// Stand-ins: no search ever starts (the computer never simulates), so the decision codes stay -1.
void start_ai_decision_search(int decision_code, int time_budget);
void reset_ai_search_trial_state();
// The card the computer plays now, -1 to pass. Stand-in: -1.
int choose_ai_main_phase_action(int player);
void save_recorded_ai_actions();
// The position score from player's side. Stand-in: life difference (only read inside a search).
int ai_opinion_of_gamestate(int player);
void show_ai_action_log_dialog(int kept_line, int score);
// Tens of milliseconds since the search started.
int get_ai_search_elapsed_time();
extern int g_ai_search_best_score;
extern int g_ai_search_try_count;
extern int g_ai_search_time_limit;
extern int g_ai_search_target_depth;
extern int g_ai_response_state;
extern int g_ai_trace_enabled;  // the search's start time in milliseconds (misleading name)

// ---- the computer opponent's attackers and blockers ---------------------------------------------------------------
// The chosen attackers as a bit set over the candidates (stored in g_attacking_creature_count), 0 none.
// Stand-in: 0, nobody attacks.
int choose_attackers_ai(int player);
// The defender's blocks against player's attackers. Stand-in: no blocks.
void choose_blockers_ai(int player);
void setup_ai_combat_abilities(int attacking_player);
// After combat damage: blockers stop blocking, attackers become "has attacked". Stand-in: exactly that, over
// every card of both players (the combat table of the blocker choice is not built).
int cleanup_combat_state(int attacking_player);

// ---- the adventure (encounter globals, cursor, card pool) --------------------------------------------------------
extern int g_adventure_world_exit_requested;
extern int g_world_location_music_active;
extern int g_reveal_all_world_info;
extern int g_next_duel_card_id;        // -1 none, 1-5 extra life, 6+ a card the human starts with, 0 no coin flip
extern int g_next_duel_life_delta;
extern int g_dungeon_life_reward_delta;
extern int g_force_opponent_starts_duel;
extern int g_world_magic_bitmap;
extern int g_monster_timer;
extern int g_one_deck_mode;
constexpr int DUEL_VICTORY_LOG_BYTES = 1000;
extern uint8_t g_duel_victory_log[DUEL_VICTORY_LOG_BYTES];
void ShowMouseCursorNested();
void HideMouseCursorNested();
// Friendly cities: the base of the human's life in an encounter duel. Stand-in: 0.
int CountDuelPoolEligibleTowns();
// Inserts the card into the card pool keeping its order: the position, -1 when no entry is empty.
// Stand-in: sorted by internal card id.
int AddCardToDeckSorted(int internal_card_id);
// The fields of a creature's definition (creature type 0-56) the duel start reads. Stand-ins: a creature
// named "Creature <type>" of 20 life, kind 0 and no flags.
const char* duel_monster_name(int creature_type);
int duel_monster_duel_life(int creature_type);
int duel_monster_kind(int creature_type);
int duel_monster_flags(int creature_type);
// The town count t of a kind-12 opponent: town slots whose flag word has a nonzero second byte and whose flag
// word shifted right by 8 (signed) equals victory_count + 1. Stand-in: 0.
int duel_count_towns_held_for_victories(int victory_count);

// ---- the duel screen ----------------------------------------------------------------------------------------------
extern int g_duel_run_mode;                  // 4: a duel of the adventure
extern const char* g_duel_prompt_text_pointer;  // the duel-mode save to load for start code -10
// Decides who starts and lets the human take a new hand: the coin toss (with flip_coin), the winner's play or
// draw, the shuffle of both libraries, the opening-hand question. Answers 1 (0 for a null first or second
// pointer). Stand-in: the engine's part of it (duel_opening_* in duel_entry.h) with the human's two answers
// asked through the screen's do_dialog.
int run_duel_coin_flip_dialogs(int* out_starting_player, int* out_human_redraw, int preselected_starting_player,
                               int flip_coin, int computer_ante_card, int human_ante_card, int human_land_code,
                               int computer_land_code, int computer_hand_bad, int* out_computer_redraw);
// The opponent's name up to its first '-'. Stand-in: from the UI string "OPPONENT", else "Opponent".
void copy_opponent_name_prefix(char* buffer);
// The face window's refresh flags, cleared at each turn start. Stand-in: the face window does not exist.
void clear_face_ui_refresh_flags();

// ---- saves --------------------------------------------------------------------------------------------------------
// The autosave at each turn start outside the simulation; it writes only in run modes 0-3. Stand-in: nothing.
int TENTATIVE_savegame(int slot);
// The loads of the start codes a normal duel never has (-1, -2, -10). Stand-ins: nothing loaded, 0.
int load_selected_duel_save_slot(int slot);
int load_duel_run_mode_1_save(const char* name);
int load_duel_run_mode_2_save(const char* name);
int load_duel_run_mode_3_save(const char* name);
int load_gametype0(const char* name);
