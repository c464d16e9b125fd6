// The soak of duel_headless: many seeded duels over decks drawn from rows of the card table (a long list such as
// the implemented rows dealt in slices, every slice in its turn), each played in a child process of its own so that a
// fatal report, a crash or a hang in one duel is recorded and the soak goes on. It reports every duel that did not
// end with a result (turn limit, stall, time limit, crash, fatal report), the fatal paths and system errors with
// the duels they were met in (a path met in two duels or more is repeated), the behaviour calls per duel, and the
// rows its decks dealt that no duel cast or played. With transcripts on, each duel's transcript comes before its
// line of the report.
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
};

// Plays the duels and writes the report to out. Answers 0 when every duel ended with a result and nothing
// fatal was met, 1 otherwise.
int run_soak(const SoakOptions& options, FILE* out);

}  // namespace headless
