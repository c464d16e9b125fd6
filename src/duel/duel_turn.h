// One turn of the duel. run_duel_turn walks a small state machine: start of turn, untap, upkeep, draw, the
// main phase with combat (duel_main_phase.h), discard, cleanup, end of turn and the computer's decision
// point. The computer opponent's search re-enters the same machine: it replays the rest of a turn many times
// in simulation (no prompts, sounds, dialogs or screen updates) and scores each replay at the decision point,
// whose decision code sends the machine back to the main phase or the discard step.
//
// Each phase sets g_current_phase, tells the duel screen, opens its response window, raises its triggers,
// burns unspent mana and tests whether the duel is over; a phase that finds it over answers 1 and the turn
// ends at once.
#pragma once

// Phase numbers (g_current_phase).
constexpr int PHASE_START_OF_TURN = 0;
constexpr int PHASE_UNTAP = 1;
constexpr int PHASE_UPKEEP_TRIGGERS = 2;
constexpr int PHASE_UPKEEP = 4;
constexpr int PHASE_DRAW = 10;
constexpr int PHASE_MAIN = 20;
constexpr int PHASE_DECLARE_ATTACKERS = 21;
constexpr int PHASE_AFTER_ATTACK = 22;
constexpr int PHASE_DECLARE_BLOCKERS = 23;
constexpr int PHASE_AFTER_BLOCKS = 24;
constexpr int PHASE_FIRST_STRIKE_DAMAGE = 25;
constexpr int PHASE_COMBAT_DAMAGE = 26;
constexpr int PHASE_COMBAT_RESOLVED = 27;
constexpr int PHASE_MAIN_AFTER_COMBAT = 30;
constexpr int PHASE_DISCARD = 31;
constexpr int PHASE_END_OF_TURN = 32;
constexpr int PHASE_CLEANUP = 34;

// Turn-state bits of g_land_can_be_played that the turn and the main phase use.
constexpr int TURN_TAUNT_SHOWN = 0x40;
constexpr int TURN_HUMAN_CHOOSING = 0x80;
constexpr int TURN_COMPUTER_AFTER_COMBAT = 0x100;
constexpr int TURN_LOW_BITS = 0x1ff;  // cleared at every turn start

// Trigger and event codes of the turn and the main phase that the shared tables do not name.
constexpr int TRIGGER_CHOOSE_ATTACKERS = 217;
constexpr int TRIGGER_CHOOSE_DEFENDERS = 218;
constexpr int TRIGGER_PAY_FOR_ATTACKER = 220;
constexpr int TRIGGER_PAY_FOR_BLOCKER = 221;
constexpr int TRIGGER_ATTACKER_SELECTED = 222;
constexpr int TRIGGER_DRAW_ENDS = 226;
constexpr int TRIGGER_MAIN_ENDS = 227;
constexpr int TRIGGER_DISCARD_ENDS = 228;
constexpr int EVENT_AI_EVALUATION = 56;
constexpr int EVENT_BEFORE_ATTACKS = 137;
constexpr int EVENT_BEFORE_ATTACKS2 = 146;

extern int g_ai_decision_code;            // the computer search's resume point (1-8), -1 none
extern int g_duel_selected_player_card;   // the (player, phase) pair last shown by the phase display
extern int g_duel_selected_opponent_card;
extern int g_duel_selection_pending;      // the attacker count at the last phase display update
extern int g_ai_speculation_depth;        // 0 at the start and end of each upkeep
extern int g_ai_score_baseline;           // type bits whose untap an untap-limiting card has claimed this step
extern int g_duel_winner;                 // the taunt index, cleared at each turn start (misleading name)
// Per player, the total power and toughness of its creatures in play by colour index (7: all).
extern int g_creature_power_by_color[2][8];
extern int g_creature_toughness_by_color[2][8];

// Plays one turn of the player; returns when the turn ends or the duel is over.
void run_duel_turn(int player);

// The steps of a turn; each answers 1 when the duel is over (the turn ends at once), else 0.
void init_turn(int player);
// Where the turn starts: 10 a normal turn, else the state a loaded or resumed duel continues from.
int restore_duel_turn_resume_state();
// Also 1 for a skipped turn.
int TENTATIVE_start_turn(int player);
int untap_phase_exe(int player);
int upkeep_phase(int player);
int draw_phase(int player);
int discard_phase(int player, int resumed);
void cleanup_phase(int player);
void end_turn_phase(int player);
// The decision point at the end of a turn. turn_state is set to -1 (the turn is over), 6 (replay from the
// main phase in main_mode) or 7 (replay the discard step).
int ai_decision_phase(int player, int* turn_state, int* main_mode, int* main_flag);

// Tells the duel screen the phase (outside the simulation), then clears g_spell_fizzled.
void update_phase_display(int player, int phase);
// The phase display of the duel screen: keeps the (player, phase) pair and the attacker count it shows.
void update_duel_selection_display(int player, int phase);

// The end test every phase runs after its work (check_duel_finished).
int duel_phase_end_test();

// While the computer thinks (in simulation) the host is pumped when 16 ms or more passed since the last pump.
void duel_pump_while_thinking();

// Routines of the turn start, also called alone.
void clear_all_upkeep_flags();
void reset_recorded_actions();
void reset_stack_tracking_state();
void reset_empty_card_original_ids();
void rebuild_battlefield_summary();
void refresh_ai_random_table();
// The face windows' refresh flags, cleared at each turn start and around the computer's search snapshots. The
// duel screen's face windows repaint from the duel's state, so none of its code sets a flag here.
extern int g_face_ui_refresh_flags;
void clear_face_ui_refresh_flags();
