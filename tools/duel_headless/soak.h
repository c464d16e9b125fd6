// The soak of duel_headless: many seeded duels over decks drawn from rows of the card table (a long list such as
// the implemented rows dealt in slices, every slice in its turn), each played in a child process of its own so that a
// fatal report, a crash or a hang in one duel is recorded and the soak goes on. It reports every duel that did not
// end with a result (turn limit, stall, time limit, crash, fatal report), the fatal paths and engine errors (every
// error line the engine reports: a card or an effect that found no room, a question loop the guard cut short) with
// the duels they were met in (a path met in two duels or more is repeated) and the cards of each such duel, the
// behaviour calls per duel, the most one question came back on an unchanged board, and the rows its decks dealt
// that no duel cast or played. With transcripts on, each duel's transcript comes before its line of the report.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace headless {

struct SoakOptions {
    uint64_t seed = 1;
    int games = 20;
    int difficulty = 0;
    int turn_limit = 400;
    int stall_turns = 60;        // turns without a change of life that stop a duel as stalled (0 never)
    int timeout_seconds = 300;  // a duel running longer is stopped and reported as hung
    bool computer_chooser = false;
    bool transcript = false;     // each duel's transcript is printed
    std::vector<int> rows;       // the rows both decks are drawn from
    std::string rows_text;       // as given, for the report
    int engine_error_at_turn = 0;  // the tests' seam: an engine error reported as that turn starts (0 none)
};

// Plays the duels and writes the report to out. Answers 0 when every duel ended with a result and no fatal path
// or engine error was met, 1 otherwise.
int run_soak(const SoakOptions& options, FILE* out);

}  // namespace headless
