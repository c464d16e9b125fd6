// The computer opponent's strength at difficulty 0 and 3 on a fixed set of seeded, mirrored duels against the
// greedy player, with the random chooser in the same seat as the baseline: win rates and their difference,
// and the searches' trials and time on the virtual clock (1 ms a read, so the trials are reproducible). Each
// iteration plays the whole set; the figures are the same every iteration, the time per set is the cost.
// "--rows implemented" decks are played by a second pair of benchmarks on fewer duels, since they are long.
#include <benchmark/benchmark.h>

#include "../tools/duel_headless/row_decks.h"
#include "../tools/duel_headless/strength.h"

namespace {

constexpr uint64_t kSeed = 60307;  // no test plays this seed
constexpr int kSeededDuels = 40;
constexpr int kRowDuels = 8;

void measure(benchmark::State& state, int difficulty, bool rows_deck, int duels)
{
    headless::use_catalogue_table();
    headless::fill_card_record_codes_from_catalogue();
    static const std::vector<int> rows = headless::implemented_rows();
    headless::StrengthComparison last;
    headless::DecisionTimes times;
    for (auto _ : state) {
        times = headless::DecisionTimes{};
        headless::StrengthPlan plan;
        plan.seed = kSeed;
        plan.games = duels;
        plan.difficulty = difficulty;
        plan.clock_step = 1;
        plan.rows = rows_deck ? &rows : nullptr;
        plan.times = &times;
        last = headless::compare_computer_strength(plan, [](int, bool, const headless::DuelOutcome&) {});
    }
    const headless::Spread trials = headless::spread_of(times.search_trials);
    const headless::Spread ms = headless::spread_of(times.search_ms);
    state.counters["computer_win_pct"] = 100.0 * last.engine.rate();
    state.counters["random_win_pct"] = 100.0 * last.random.rate();
    state.counters["difference_pts"] = 100.0 * last.difference();
    state.counters["duel_pairs"] = duels;
    state.counters["trials_median"] = trials.median;
    state.counters["search_virtual_ms_median"] = ms.median;
    state.counters["search_virtual_ms_p95"] = ms.p95;
    state.counters["kept_first_trial_pct"] =
        times.searches > 0 ? 100.0 * times.kept_first_trial / times.searches : 0.0;
}

void BM_StrengthSeededDecks(benchmark::State& state)
{
    measure(state, static_cast<int>(state.range(0)), false, kSeededDuels);
}
BENCHMARK(BM_StrengthSeededDecks)->Arg(0)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

void BM_StrengthImplementedRows(benchmark::State& state)
{
    measure(state, static_cast<int>(state.range(0)), true, kRowDuels);
}
BENCHMARK(BM_StrengthImplementedRows)->Arg(0)->Arg(3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
