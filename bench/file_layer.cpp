// Opens per second through the file layer when every name must be found in another letter case: 1,000 opens
// of names written in upper case in a folder of 2,000 files stored in mixed case, against the same opens
// written in the stored case (which the layer finds with one stat).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "win32/file_io.h"

namespace {

constexpr int kEntries = 2000;
constexpr int kOpens = 1000;

struct CardFolder {
    std::string root;
    std::vector<std::string> stored;   // "cards/Card0001.dat"
    std::vector<std::string> shouted;  // "CARDS\CARD0001.DAT"

    CardFolder()
    {
        char pattern[] = "/tmp/valdrenne-bench-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directory(root + "/cards");
        for (int i = 0; i < kEntries; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Card%04d.dat", i);
            std::FILE* file = std::fopen((root + "/cards/" + name).c_str(), "wb");
            std::fputs("card", file);
            std::fclose(file);
            if (i % (kEntries / kOpens) == 0) {
                stored.push_back(std::string("cards/") + name);
                std::string upper = std::string("CARDS\\") + name;
                for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
                shouted.push_back(upper);
            }
        }
        if (chdir(root.c_str()) != 0) std::perror("chdir");
    }
    ~CardFolder() { std::filesystem::remove_all(root); }
};

CardFolder& folder()
{
    static CardFolder instance;
    return instance;
}

void open_all(benchmark::State& state, const std::vector<std::string>& names)
{
    for (auto _ : state) {
        for (const std::string& name : names) {
            std::FILE* file = valdrenne_fopen(name.c_str(), "rb");
            if (file == nullptr) {
                state.SkipWithError("open failed");
                return;
            }
            valdrenne_fclose(file);
        }
    }
    state.counters["opens_per_second"] =
        benchmark::Counter(static_cast<double>(names.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CaseInsensitiveOpens(benchmark::State& state)
{
    open_all(state, folder().shouted);
}

void BM_StoredCaseOpens(benchmark::State& state)
{
    open_all(state, folder().stored);
}

}  // namespace

BENCHMARK(BM_StoredCaseOpens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CaseInsensitiveOpens)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
