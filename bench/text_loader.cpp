// The sectioned text loader opens the file and scans it from the start on every call; the card prompts
// and the duel screen load a section just before they show it. Figures: the first and the last section of
// a 200 KB file next to reading the same bytes whole, and the start-up's copy of every UI string.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"

namespace {

std::string g_folder;

// The content format of content/text/ turned into the sectioned format the loader reads.
std::string sectioned_from_content(const std::string& content_file)
{
    std::ifstream in(std::string(VALDRENNE_SOURCE_DIR) + "/content/text/" + content_file);
    std::string line, out, name;
    std::vector<std::string> lines;
    auto flush = [&]() {
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        if (name.empty()) return;
        out += "@" + name + "\r\n" + std::to_string(lines.size()) + "\r\n";
        for (const std::string& l : lines) out += l + "\r\n";
        lines.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '@') {
            flush();
            name = line.substr(1);
        } else if (!name.empty()) {
            lines.push_back(line == "~" ? "" : line);
        }
    }
    flush();
    return out;
}

void write(const std::string& name, const std::string& bytes)
{
    std::ofstream(g_folder + "/" + name, std::ios::binary) << bytes;
}

void make_folder()
{
    if (!g_folder.empty()) return;
    char pattern[] = "/tmp/valdrenne-bench-text-XXXXXX";
    g_folder = mkdtemp(pattern);
    std::snprintf(global_base_directory, sizeof global_base_directory, "%s", g_folder.c_str());

    std::string big;
    for (int s = 0; s < 700; ++s) {
        big += "@SECTION_" + std::to_string(s) + "\r\n6\r\n";
        for (int i = 0; i < 6; ++i) big += "A prompt line of a card section, about forty characters.\r\n";
    }
    write("big.txt", big);
    write("UIStrings.txt", sectioned_from_content("UIStrings.txt"));
    write("MP_UISTRINGS.TXT", sectioned_from_content("MP_UISTRINGS.TXT"));
    const std::string prompts = sectioned_from_content("card_prompts.txt");
    write("promptsX1.txt", prompts);
    write("promptsX2.txt", prompts);
}

void BM_ReadWholeFile(benchmark::State& state)
{
    make_folder();
    for (auto _ : state) {
        std::ifstream in(g_folder + "/big.txt", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        benchmark::DoNotOptimize(bytes.str().size());
    }
}
BENCHMARK(BM_ReadWholeFile);

void BM_LoadFirstSection(benchmark::State& state)
{
    make_folder();
    for (auto _ : state) benchmark::DoNotOptimize(load_text("big.txt", "SECTION_0"));
}
BENCHMARK(BM_LoadFirstSection);

void BM_LoadLastSection(benchmark::State& state)
{
    make_folder();
    for (auto _ : state) benchmark::DoNotOptimize(load_text("big.txt", "SECTION_699"));
}
BENCHMARK(BM_LoadLastSection);

void BM_LoadGlobalUiStrings(benchmark::State& state)
{
    make_folder();
    for (auto _ : state) load_global_ui_strings("UIStrings.txt");
    state.counters["problems"] = ui_strings_last_problem_count();
}
BENCHMARK(BM_LoadGlobalUiStrings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
