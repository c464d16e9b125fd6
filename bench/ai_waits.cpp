// How long a person waits for the computer opponent: the real time from each answer of the human's seat to its
// next question, over seeded mirrored duels against the greedy player with the engine on the real clock (the
// searches stop by real time, as on a player's machine). Prints the longest wait, the 95th percentile, the
// median and how many waits passed 2 s, at each difficulty; and, beside them, each search's own time, since a
// wait may hold several searches. The figures are real time: measure before and after a change in one session,
// and repeat (--benchmark_repetitions) for medians on a busy machine.
#include <benchmark/benchmark.h>

#include "../tools/duel_headless/strength.h"

namespace {

constexpr uint64_t kSeed = 71001;
constexpr int kDuels = 20;

void BM_PersonsWaits(benchmark::State& state)
{
    headless::use_catalogue_table();
    headless::fill_card_record_codes_from_catalogue();
    headless::DecisionTimes times;
    for (auto _ : state) {
        times = headless::DecisionTimes{};
        headless::StrengthPlan plan;
        plan.seed = kSeed;
        plan.games = kDuels;
        plan.difficulty = static_cast<int>(state.range(0));
        plan.real_clock = true;
        plan.times = &times;
        for (int game = 0; game < kDuels; ++game)
            headless::play_one_duel(headless::strength_setup(plan, game, false), nullptr);
    }
    const headless::Spread waits = headless::spread_of(times.human_gap_ms);
    const headless::Spread searches = headless::spread_of(times.search_ms);
    state.counters["wait_max_ms"] = waits.max;
    state.counters["wait_p95_ms"] = waits.p95;
    state.counters["wait_median_ms"] = waits.median;
    state.counters["waits"] = static_cast<double>(times.human_gap_ms.size());
    state.counters["waits_over_2s"] = static_cast<double>(times.gaps_over(2000.0));
    state.counters["search_max_ms"] = searches.max;
    state.counters["search_p95_ms"] = searches.p95;
    state.counters["searches"] = times.searches;
}
BENCHMARK(BM_PersonsWaits)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
