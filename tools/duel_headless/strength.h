// The computer opponent's strength, measured: the same seeded duels played twice against the greedy player
// in the human's seat, once with the computer opponent in the computer's seat and once with the random
// chooser there. Each duel's deck is seeded and mirrored (both sides play the same list), so what differs
// between the two runs is only who plays the computer's side.
#pragma once

#include <cstdint>
#include <vector>

#include "decision_times.h"
#include "headless_duel.h"
#include "row_decks.h"

namespace headless {

struct StrengthRun {
    int games = 0;
    int wins = 0;      // duels the computer's seat won
    int decided = 0;   // duels with a winner
    int turn_limits = 0;
    int stalls = 0;
    double rate() const { return games > 0 ? static_cast<double>(wins) / games : 0.0; }
};

struct StrengthComparison {
    StrengthRun engine;  // the computer opponent
    StrengthRun random;  // the random chooser in the same seat
    double difference() const { return engine.rate() - random.rate(); }
};

// How the measured duels are played: decks from the seed (basic lands and plain creatures) or, with rows,
// from those rows of the card table as "--rows" draws them; the virtual clock (reproducible searches) or the
// real one; times, when given, hears every search and every wait of the greedy player.
struct StrengthPlan {
    uint64_t seed = 1;
    int first_game = 0;
    int games = 1;
    int difficulty = 0;
    int clock_step = 1;
    bool real_clock = false;
    int turn_limit = 400;
    int stall_turns = 60;
    const std::vector<int>* rows = nullptr;
    DecisionTimes* times = nullptr;
};

inline DuelSetup strength_setup(const StrengthPlan& plan, int game, bool random_computer)
{
    DuelSetup setup;
    setup.seed = plan.seed;
    setup.game = game;
    setup.difficulty = plan.difficulty;
    setup.clock_step_ms = plan.clock_step;
    setup.real_clock = plan.real_clock;
    setup.turn_limit = plan.turn_limit;
    setup.stall_turns = plan.stall_turns;
    setup.human_player = HumanPlayer::Greedy;
    setup.chooser_plays_computer = random_computer;
    setup.times = random_computer ? nullptr : plan.times;
    const uint64_t deck_seed = mix_seed(plan.seed, static_cast<uint64_t>(game), 3);
    setup.human = plan.rows != nullptr && !plan.rows->empty()
                      ? build_game_row_deck(*plan.rows, plan.seed, game, 0, "Greedy player (rows)")
                      : build_seeded_deck(deck_seed, "Greedy player (seeded)");
    setup.computer = setup.human;
    setup.computer.name = "Computer (mirror)";
    return setup;
}

inline DuelSetup strength_setup(uint64_t seed, int game, int difficulty, int clock_step, bool random_computer)
{
    StrengthPlan plan;
    plan.seed = seed;
    plan.difficulty = difficulty;
    plan.clock_step = clock_step;
    return strength_setup(plan, game, random_computer);
}

inline void count_outcome(StrengthRun& run, const DuelOutcome& outcome)
{
    ++run.games;
    run.wins += outcome.result == DUEL_RESULT_LOST;
    run.decided += outcome.result != DUEL_RESULT_NONE;
    run.turn_limits += outcome.turn_limit_reached;
    run.stalls += outcome.stalled;
}

// Plays the plan's games in both ways. on_duel, when given, hears each duel (true for the computer
// opponent's run) after it ended.
template <class OnDuel>
StrengthComparison compare_computer_strength(const StrengthPlan& plan, OnDuel on_duel)
{
    StrengthComparison comparison;
    for (int game = plan.first_game; game < plan.first_game + plan.games; ++game) {
        for (const bool random_computer : {false, true}) {
            const DuelSetup setup = strength_setup(plan, game, random_computer);
            const DuelOutcome outcome = play_one_duel(setup, nullptr);
            count_outcome(random_computer ? comparison.random : comparison.engine, outcome);
            on_duel(game, !random_computer, outcome);
        }
    }
    return comparison;
}

template <class OnDuel>
StrengthComparison compare_computer_strength(uint64_t seed, int first_game, int games, int difficulty,
                                             int clock_step, OnDuel on_duel)
{
    StrengthPlan plan;
    plan.seed = seed;
    plan.first_game = first_game;
    plan.games = games;
    plan.difficulty = difficulty;
    plan.clock_step = clock_step;
    return compare_computer_strength(plan, on_duel);
}

inline StrengthComparison compare_computer_strength(uint64_t seed, int first_game, int games, int difficulty,
                                                    int clock_step)
{
    return compare_computer_strength(seed, first_game, games, difficulty, clock_step,
                                     [](int, bool, const DuelOutcome&) {});
}

}  // namespace headless
