// What the castle and dungeon boards cost at entry: carving the maze and placing its events, once per entry, over
// 2,000 seeds for a dungeon and for a castle at each difficulty, with the mean, the slowest and the passages tried
// per carving. The board's budget is one frame of the adventure, so a carving should stay well under 50 ms.
// No figure is asserted.
#include <benchmark/benchmark.h>

#include <chrono>

#include "adventure/dungeon_maze.h"
#include "win32/rng.h"

namespace {

void BM_DungeonMazeCarving(benchmark::State& state)
{
    const int difficulty = static_cast<int>(state.range(0));
    const int castle = static_cast<int>(state.range(1));
    double total = 0, slowest = 0, tries = 0, most_tries = 0;
    int mazes = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        valdrenne_srand(seed++);
        const auto start = std::chrono::steady_clock::now();
        const int attempts = CarveDungeonMaze(difficulty, 0, castle);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (attempts < 0) return state.SkipWithError("a maze could not be carved");
        total += ms;
        slowest = ms > slowest ? ms : slowest;
        tries += attempts;
        most_tries = attempts > most_tries ? attempts : most_tries;
        ++mazes;
    }
    state.counters["mean_ms"] = total / mazes;
    state.counters["max_ms"] = slowest;
    state.counters["mean_tries"] = tries / mazes;
    state.counters["max_tries"] = most_tries;
}

BENCHMARK(BM_DungeonMazeCarving)
    ->ArgNames({"difficulty", "castle"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
