// The duel's entry frame: the non-local exit by which any depth of the engine ends the duel at once with a
// result, and the reset of everything such an exit leaves raised.
//
// The exit is a C++ exception caught only where the duel is entered (duel_call_with_exit_point). It must
// never cross a window procedure, a pump procedure or an ImGui frame: the duel screen's waits return
// first and then abort.
#pragma once

// Result codes of a duel.
constexpr int DUEL_RESULT_WON = 1;     // the human won
constexpr int DUEL_RESULT_LOST = 0;    // the human lost
constexpr int DUEL_RESULT_NONE = -1;   // nobody won

extern char g_duel_message_text[100];  // the opponent's display name used in prompts
extern int g_duel_exit_jump_active;   // 1 while an exit point is set
extern int g_duel_exit_result;        // result carried by the exit

// What the exit throws. Only duel_call_with_exit_point catches it.
struct DuelExit {
    int result;
};

// Ends the running duel at once with the result. Outside a duel this is a fault of the caller and fatal.
[[noreturn]] void abort_duel_run(int result);

// Runs body(argument) as the duel, with the exit point set: answers body's result, or the result of an
// abort_duel_run from any depth. Afterwards no exit point is set, and the counters and flags an exit
// leaves raised are back at their resting values (reset_duel_exit_state).
int duel_call_with_exit_point(int (*body)(void* argument), void* argument);

// Puts back what a duel left in the middle leaves raised: the event context depth, the trigger and
// response-window depths, the payment records, the simulation flags, the trigger condition and the
// dispatch marks.
void reset_duel_exit_state();

// Empties every table of the duel's rules state: all instance slots free, zones, ante and deck lists empty,
// the timestamp list, the stack, the mana pools, declarations and charge, the battlefield summary and the
// damage record, the event context and the dispatch globals, the shared globals at their start values, and no search
// of the computer's under way. What a duel's set-up starts from before it fills anything; the card table is left as
// it is.
void reset_duel_state_tables();

// Reports a broken engine invariant and ends the process (status 255) after writing the report to stderr.
[[noreturn]] void duel_fatal(const char* what);
#define DUEL_ASSERT(condition, what) \
    do {                             \
        if (!(condition)) duel_fatal(what); \
    } while (0)
