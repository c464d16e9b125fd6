// The computer opponent's strength, measured: the same seeded duels played twice against the greedy player
// in the human's seat, once with the computer opponent in the computer's seat and once with the random
// chooser there. Each duel's deck is seeded and mirrored (both sides play the same list), so what differs
// between the two runs is only who plays the computer's side.
#pragma once

#include <cstdint>

#include "headless_duel.h"

namespace headless {

struct StrengthRun {
    int games = 0;
    int wins = 0;      // duels the computer's seat won
    int decided = 0;   // duels with a winner
    int turn_limits = 0;
    double rate() const { return games > 0 ? static_cast<double>(wins) / games : 0.0; }
};

struct StrengthComparison {
    StrengthRun engine;  // the computer opponent
    StrengthRun random;  // the random chooser in the same seat
    double difference() const { return engine.rate() - random.rate(); }
};

inline DuelSetup strength_setup(uint64_t seed, int game, int difficulty, int clock_step, bool random_computer)
{
    DuelSetup setup;
    setup.seed = seed;
    setup.game = game;
    setup.difficulty = difficulty;
    setup.clock_step_ms = clock_step;
    setup.human_player = HumanPlayer::Greedy;
    setup.chooser_plays_computer = random_computer;
    setup.human = build_seeded_deck(mix_seed(seed, static_cast<uint64_t>(game), 3), "Greedy player (seeded)");
    setup.computer = setup.human;
    setup.computer.name = "Computer (mirror)";
    return setup;
}

inline void count_outcome(StrengthRun& run, const DuelOutcome& outcome)
{
    ++run.games;
    run.wins += outcome.result == DUEL_RESULT_LOST;
    run.decided += outcome.result != DUEL_RESULT_NONE;
    run.turn_limits += outcome.turn_limit_reached;
}

// Plays games first_game .. first_game + games - 1 of the seed in both ways. on_duel, when given, hears each
// duel (true for the computer opponent's run) after it ended.
template <class OnDuel>
StrengthComparison compare_computer_strength(uint64_t seed, int first_game, int games, int difficulty,
                                             int clock_step, OnDuel on_duel)
{
    StrengthComparison comparison;
    for (int game = first_game; game < first_game + games; ++game) {
        for (const bool random_computer : {false, true}) {
            const DuelSetup setup = strength_setup(seed, game, difficulty, clock_step, random_computer);
            const DuelOutcome outcome = play_one_duel(setup, nullptr);
            count_outcome(random_computer ? comparison.random : comparison.engine, outcome);
            on_duel(game, !random_computer, outcome);
        }
    }
    return comparison;
}

inline StrengthComparison compare_computer_strength(uint64_t seed, int first_game, int games, int difficulty,
                                                    int clock_step)
{
    return compare_computer_strength(seed, first_game, games, difficulty, clock_step,
                                     [](int, bool, const DuelOutcome&) {});
}

}  // namespace headless
