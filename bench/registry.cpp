// The time of 100 consecutive RegSetValueExA calls into one key, each of which reads registry.ini and rewrites
// it whole (through a temporary file and a rename); against 100 plain rewrites of a file of the same final
// size, the cost of the file system alone.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "win32/winreg_compat.h"

namespace {

// Compares 100 registry writes with 100 plain file writes of growing size. Both benchmarks take
// their file's folder from user_folder(), whose first call makes a temporary folder and points
// VALDRENNE_USER_DATA_DIR at it; this has to come before the first registry call. The folder is
// removed when the program exits.
constexpr int kCalls = 100;

struct UserFolder {
    std::string root;
    UserFolder()
    {
        char pattern[] = "/tmp/valdrenne-bench-XXXXXX";
        root = mkdtemp(pattern);
        setenv("VALDRENNE_USER_DATA_DIR", root.c_str(), 1);
    }
    ~UserFolder() { std::filesystem::remove_all(root); }
};

UserFolder& user_folder()
{
    static UserFolder instance;
    return instance;
}

void BM_HundredRegSetValueCalls(benchmark::State& state)
{
    const std::string file = user_folder().root + "/registry.ini";
    for (auto _ : state) {
        // Each pass starts without the file, outside the timing, so the registry grows from no
        // values to 100 every time.
        state.PauseTiming();
        std::remove(file.c_str());
        HKEY key = nullptr;
        RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brannoquil\\Tolvagrand\\DuelOptions", 0, nullptr, 0, 0, nullptr, &key, nullptr);
        state.ResumeTiming();
        for (DWORD i = 0; i < kCalls; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Option%lu", static_cast<unsigned long>(i));
            if (RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof i) != 0) {
                state.SkipWithError("RegSetValueExA failed");
                return;
            }
        }
        state.PauseTiming();
        ValdrenneRegCloseKey(key);
        // The next pass begins with PauseTiming, which needs a running timer.
        state.ResumeTiming();
    }
}

void BM_HundredPlainRewrites(benchmark::State& state)
{
    const std::string file = user_folder().root + "/plain.ini";
    std::string text;
    for (int i = 0; i < kCalls; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%-30s = \"REG_DWORD\"\n%-30s = \"%d\"\n", "option.type", "option.value", i);
        text += line;
    }
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            std::FILE* out = std::fopen(file.c_str(), "w");
            // Write i holds the first i + 1 hundredths of the text, as a file that gains one value
            // at a time: with 8,290 bytes in all, the first writes 82 and the last all 8,290.
            std::fwrite(text.data(), 1, text.size() * static_cast<size_t>(i + 1) / kCalls, out);
            std::fclose(out);
        }
    }
}

}  // namespace

BENCHMARK(BM_HundredPlainRewrites)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HundredRegSetValueCalls)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
