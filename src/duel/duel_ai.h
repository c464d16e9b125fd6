// The computer opponent's search. At a decision point (the main phase, the discard step, a response window,
// damage prevention) a search takes a snapshot of the duel and switches the engine into simulation
// (g_duel_ai_mode_state 1): no prompt, dialog, sound or wait, every choice made at random or by the search's
// own rule and recorded. Each replay of the rest of the turn is a trial; the decision point at the end of
// the turn scores it, keeps its recorded line when it beats the best so far, and sends the turn back to the
// point where the search started, which restores the snapshot. When the time and try limits say stop, the
// snapshot is restored once more and the turn is played for real, every choice answered from the kept line.
//
// The snapshots and recorded lines are in duel_ai_support.h; the attack and block choice in duel_ai_combat.h.
#pragma once

#include "duel/duel_ai_support.h"

// ---- search state -----------------------------------------------------------------------------------------------------
extern int g_ai_decision_code;          // duel_turn.h: where the search started (1 main, 3 discard, 9 prevention ...)
extern int g_ai_search_best_score;      // best trial score so far; -9999 at the start
extern int g_ai_search_time_limit;      // the budget in units of 10 ms
extern int g_ai_trace_enabled;          // the millisecond tick at which the search started (misleading name)
extern int g_ai_search_try_count;       // trials run
extern int g_ai_search_force_pass;      // 1 at the start, -1 in the first trial, 0 after: nonzero passes
extern int g_ai_search_target_depth;    // -1 random trials; else the entry the systematic walk varies
extern int ai_search_candidate_offset;  // the next candidate the walk tries at that entry
extern int g_ai_land_score_modifier;    // 2, 4, 8, 16 or 32, drawn at each search start
extern int g_ai_response_state;         // the phase at the snapshot (debug line)
extern int g_ai_side_scores[2];         // material of each side at the last evaluation
extern int ai_castable_phase_mask;      // the current phase's bits in a row's timing byte
extern int ai_activatable_phase_mask;
// The cards the computer chose in the current trial (internal card id and slot), at most 16; the sixteenth
// place is overwritten once full. The response choice reads them.
constexpr int AI_TRIAL_CHOSEN_CARDS = 16;
extern int g_ai_trial_action_count;
extern int g_nested_trigger_stack[AI_TRIAL_CHOSEN_CARDS];    // internal card ids (misleading name)
extern int g_ai_action_score_table[AI_TRIAL_CHOSEN_CARDS];   // slots (misleading name)

// The search stops after this many trials whatever the clock says, so that a clock that stands still (a
// virtual clock without steps) cannot keep it going forever.
constexpr int AI_SEARCH_MAX_TRIALS = 20000;
// A person waits for the computer from an answer to the next question (duel_questions_answered). The searches
// that start with no answer between them keep the person waiting together, so they share one budget of
// thinking: once their times add up to this, the search under way stops after its trial, and one that starts
// later runs its first trial only. The rest of 2 s is left for that trial and for the real play between the
// searches. (Time the person spends on a card shown for the computer's play is not thinking.)
constexpr int AI_PERSON_WAIT_BUDGET_MS = 1600;
// The developer switch (a CheatOptions value) under which each finished search writes its figures (phase,
// trials, time limit, behaviour calls) to the debug output, which is standard error.
constexpr const char* AI_SEARCH_LOG_SWITCH = "LogComputerSearch";

// ---- the search ---------------------------------------------------------------------------------------------------------
// Begins a search for the decision point with the time budget (tens of milliseconds x 4 / (difficulty + 1)).
// A search never starts inside another: that would overwrite the running search's snapshot, and is fatal.
void start_ai_decision_search(int decision_code, int time_budget);
// Starts a trial: cursor 0, trial codes all the end code, the snapshot restored. Outside the simulation
// (the real play after a search) the decision code becomes -1. The snapshot is restored only while a search
// holds one: once for the real play, and never when no search was started (a chooser plays the computer).
void reset_ai_search_trial_state();
// Ends the search under way: the simulation stops, and the duel's tables are the duel's own again at once. The
// trial that ran last leaves its look-ahead in them (a turn played to its end), and the real play that follows
// shows the duel before it reaches the decision point's trial reset: the look-ahead must never reach the screen.
void stop_ai_search();
// A duel starts with no search under way: a duel that ended during one (stopped from outside, or ended by its
// trial's play) leaves the search's snapshot of that duel behind, which the next duel's first search would
// otherwise restore over its own board.
void forget_ai_search();
// Tens of milliseconds since the search started; past every limit once the search ran AI_SEARCH_MAX_TRIALS or
// the person's wait has used its budget.
int get_ai_search_elapsed_time();
// Tens of milliseconds since the search started, whatever the trials and the person's wait.
int ai_search_time_since_start();
// The slot of the card the computer plays, casts or activates now, -1 to pass; also makes the land choice.
// Outside the simulation without a kept line: -1 at once.
int choose_ai_main_phase_action(int player);
// Notes a card the computer chose in the trial's list of chosen cards.
void note_ai_trial_chosen_card(int player, int card);

// ---- position scores ------------------------------------------------------------------------------------------------
// The score of the position from the player's side; higher is better for the player.
int ai_opinion_of_gamestate(int player);
// The score lowered by the threat of the opponent's next attack.
int ai_opinion_of_gamestate_continued(int player, int score);
// The life term of the score: the sum over k = 1 .. life of 24 / k + 12 (0 for life below 1).
int ai_life_value(int life);
// What one card is worth to the player who controls it, as the score counts it among that side's material (0 for
// an empty slot or an effect row).
int ai_card_worth(int player, int card);

// ---- the developer log ------------------------------------------------------------------------------------------------
// Builds the text of the kept line (kept_line 1) or of the trial line (0) with the score in
// g_ui_message_buffer and hands it to the screen's dialog, which shows nothing during the simulation.
int show_ai_action_log_dialog(int kept_line, int score);

// ---- the search of the damage-prevention window -------------------------------------------------------------------
// Begin answers 1 when a search of the window started; trial_begin starts each trial; trial_end scores a
// trial and answers 1 while another follows; trial_restarted counts a trial that a response sent back to its
// start (against the same bounds); search_end drops the replayed line after the real pass.
int ai_damage_prevention_search_begin();
void ai_damage_prevention_trial_begin();
int ai_damage_prevention_trial_end();
void ai_damage_prevention_trial_restarted();
void ai_damage_prevention_search_end();

// ---- what the searches do, for the tools that measure the computer opponent ---------------------------------------
// A finished search (reported when the real play after it starts) or the real play of its kept line (reported
// when the next search starts, with replayed_entries set).
struct AiSearchReport {
    int decision_code;
    int trials;
    int kept_trial;        // the trial whose line was kept: 0 is the first, which passes throughout
    int kept_entries;      // entries of the kept line
    int elapsed_ms;        // from the start to the stop, on the program's clock
    int replayed_entries;  // -1 for a finished search; else the entries the real play read
    int difficulty;
};
typedef void (*AiSearchObserver)(void* context, const AiSearchReport* report);
// Installs the observer (null removes it). Nothing is reported without one.
void ai_set_search_observer(AiSearchObserver observer, void* context);
// The trial whose line was kept last (set when a line is kept).
extern int g_ai_kept_line_trial;

// ---- the duel screen's commands ------------------------------------------------------------------------------------
// 0 while the computer simulates (a search trial or a combat simulation): the screen must then ignore every
// command that changes the duel's state (cards added by the debug menu, options that act on the board),
// since the next restore would undo it and the trial under way would be corrupted by it.
int duel_state_commands_allowed();
