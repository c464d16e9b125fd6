// The main phase with combat: everything between the draw step and the discard step of a turn. The turn
// player acts one choice at a time (the human through the duel screen's card selection, the computer through
// its main-phase search), then attackers are declared, the other side may respond, blockers are declared,
// the attacker may respond, combat damage is dealt, and the post-combat main phase follows. The computer's
// search re-enters main_phase in the middle, at the point where it started (the main-phase mode).
#pragma once

#include "duel/duel_types.h"

constexpr int UI_MESSAGE_BUFFER_BYTES = 4096;
// The prompt text of the current choice; the stack's captions and the response prompts are built in it too.
extern char g_ui_message_buffer[UI_MESSAGE_BUFFER_BYTES];

extern int main_phase_selected_card;              // slot of the card of the current action, -1 none
extern int main_phase_selected_internal_card_id;
extern int main_phase_selected_bandmate_card;
extern int main_phase_resume_mode;                // where a replay resumes (6, 2 or 0)
extern int legal_attacker_count;                  // creatures that must attack (state 0x8000) and still can
extern int g_combat_assignment_cancelled;         // a card called the attack or block being made off
extern int g_duel_action_pending;

// Resume modes of main_phase. 0 (and 3, 5) is a fresh main phase.
constexpr int MAIN_MODE_FRESH = 0;
constexpr int MAIN_MODE_CHOICES = 1;          // the choice loop, in the phase the decision point set
constexpr int MAIN_MODE_BLOCKERS_WINDOW = 2;  // the window after the blocks
constexpr int MAIN_MODE_RESUMED_SPELL = 4;
constexpr int MAIN_MODE_ATTACKERS_WINDOW = 6; // the window after the human's attack
constexpr int MAIN_MODE_RESUMED_ACTIVATION = 7;
constexpr int MAIN_MODE_AFTER_COMPUTER_ATTACK = 8;

// Answers 1 when the duel is over or the adventure asks to leave (the turn ends), else 0. *out_flag is 1 when
// the choices of the main phase are over (in a replay: the replayed action is done).
int main_phase(int player, int mode, int* out_flag);

// 1 when one of the player's cards in play (or attacking) can attack.
int player_has_legal_attacker(int player);
// Recounts g_attacking_creature_count (1 when a card of the player in play attacks) and legal_attacker_count;
// 1 when there is neither an attacker nor a creature that must attack.
int update_attacker_count_and_check_combat_done(int player);
// 1 when the current player stops at the phase (its stop byte, or the current or previous stop marker).
int human_has_phase_stop(int phase);

// ---- a chooser in the computer's place ------------------------------------------------------------------------------
// For benchmarks and tests that play whole duels without the computer opponent's search: while a chooser is
// installed, it makes the computer's main-phase choices, declares its attackers and its blockers, and no
// search is started. The computer's payments and responses stay the engine's own.
struct ComputerSideChooser {
    // The slot of the computer's card to play, cast or activate now, -1 to pass.
    int (*main_phase_action)(void* context, int player);
    // Marks the computer's attackers (state 0x4, combat link 255); answers nonzero when it declared any.
    int (*attackers)(void* context, int player);
    // Marks the computer's blocks against the attacking player's attackers (state 0x8 and combat link).
    void (*blockers)(void* context, int attacking_player);
    void* context;
    // The target of a spell or ability of the computer's side: the index of one of the candidates, or -1 to
    // cancel it. Null: the engine's own pick, which replays a search's recording and without one takes the
    // computer's evaluator's pick (computer_choice).
    int (*target)(void* context, const CardTargetPair* candidates, int count) = nullptr;
};
// Installs the chooser (copied); null gives the computer's side back to its search.
void duel_set_computer_side_chooser(const ComputerSideChooser* chooser);
// The installed chooser's pick among the candidates of a target of the computer's side: an index, -1 for a
// cancel, -2 when no chooser picks the computer's targets.
int computer_side_target_pick(const CardTargetPair* candidates, int count);
// Starts the computer's search for the decision point, unless a chooser plays the computer's side.
void computer_search_start(int decision_code, int time_budget);
