// Whole duels without a screen: seeded decks of basic lands and plain creatures, a seeded chooser on both
// sides (the human's requests and, in place of the computer opponent's search, the computer's choices), no
// transcript. Prints whole duels per second, and per duel the events delivered to the cards (behaviour
// calls), the turns and the choices made; a second run keeps the computer opponent's own code in its place.
#include <benchmark/benchmark.h>

#include "../tools/duel_headless/headless_duel.h"

namespace {

void run_duels(benchmark::State& state, bool chooser_plays_computer)
{
    headless::use_catalogue_table();
    uint64_t game = 0;
    uint64_t calls = 0;
    uint64_t turns = 0;
    uint64_t choices = 0;
    uint64_t decided = 0;
    for (auto _ : state) {
        headless::DuelSetup setup;
        setup.seed = 1;
        setup.game = static_cast<int>(game % 1000);
        setup.chooser_plays_computer = chooser_plays_computer;
        setup.human = headless::build_seeded_deck(headless::mix_seed(1, game, 3), "human");
        setup.computer = headless::build_seeded_deck(headless::mix_seed(1, game, 4), "computer");
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, nullptr);
        calls += outcome.behaviour_calls;
        turns += static_cast<uint64_t>(outcome.turns);
        choices += static_cast<uint64_t>(outcome.chooser_requests);
        decided += outcome.result != DUEL_RESULT_NONE;
        ++game;
    }
    const double duels = static_cast<double>(game);
    state.SetItemsProcessed(static_cast<int64_t>(game));
    state.counters["duels_per_s"] = benchmark::Counter(duels, benchmark::Counter::kIsRate);
    state.counters["events_per_duel"] = static_cast<double>(calls) / duels;
    state.counters["turns_per_duel"] = static_cast<double>(turns) / duels;
    state.counters["choices_per_duel"] = static_cast<double>(choices) / duels;
    state.counters["decided_share"] = static_cast<double>(decided) / duels;
}

void BM_WholeDuelChooserOnBothSides(benchmark::State& state)
{
    run_duels(state, true);
}
BENCHMARK(BM_WholeDuelChooserOnBothSides)->Unit(benchmark::kMillisecond);

void BM_WholeDuelAgainstTheComputersOwnCode(benchmark::State& state)
{
    run_duels(state, false);
}
BENCHMARK(BM_WholeDuelAgainstTheComputersOwnCode)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
