// Loading the generated card database against reading the same bytes: "CARDS.DAT" alone, and the whole card
// start-up (CARDS.DAT, LEGACY.CSV, RARITY.CSV, DeckBuilder.csv and the copy into the card table). Also the
// catalogue parse that builds the card table before main, card id look-ups, and rarity look-ups in
// "info.csv" with a cold cache. After the runs it prints each load's time as a multiple of its read.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/card_catalogue.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/card_files_writer.h"
#include "data/carddata.h"
#include "data/rarity.h"

namespace {

struct DataFolder {
    std::string root;
    DataFolder()
    {
        char pattern[] = "/tmp/valdrenne-bench-cards-XXXXXX";
        root = mkdtemp(pattern);
        std::vector<CardFile> files;
        std::string error;
        if (!write_card_files(builtin_card_catalogue(), &files, &error)) {
            std::fprintf(stderr, "card files: %s\n", error.c_str());
            std::exit(1);
        }
        for (const CardFile& f : files) {
            std::FILE* out = std::fopen((root + "/" + f.name).c_str(), "wb");
            std::fwrite(f.bytes.data(), 1, f.bytes.size(), out);
            std::fclose(out);
        }
    }
    ~DataFolder() { std::filesystem::remove_all(root); }
    std::string file(const char* name) const { return root + "/" + name; }
};

DataFolder& folder()
{
    static DataFolder instance;
    return instance;
}

const char* const kFiles[] = {"CARDS.DAT", "LEGACY.CSV", "RARITY.CSV", "DeckBuilder.csv"};

void read_bytes(benchmark::State& state, int files)
{
    size_t total = 0;
    for (auto _ : state) {
        for (int i = 0; i < files; ++i) {
            size_t length = 0;
            char* bytes = read_whole_file(folder().file(kFiles[i]).c_str(), &length);
            benchmark::DoNotOptimize(bytes);
            std::free(bytes);
            total += length;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}

void BM_ReadCardsDatBytes(benchmark::State& state)
{
    read_bytes(state, 1);
}
BENCHMARK(BM_ReadCardsDatBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadCardsDat(benchmark::State& state)
{
    std::string path = folder().file("CARDS.DAT");
    for (auto _ : state) {
        int count = read_db_guts(path.c_str());
        if (count <= 0) state.SkipWithError("CARDS.DAT did not load");
        benchmark::DoNotOptimize(count);
    }
    state.counters["records"] = read_db_guts(path.c_str());
    FreeBaseTextBuffer();
}
BENCHMARK(BM_LoadCardsDat)->Unit(benchmark::kMicrosecond);

void BM_ReadAllCardFileBytes(benchmark::State& state)
{
    read_bytes(state, 4);
}
BENCHMARK(BM_ReadAllCardFileBytes)->Unit(benchmark::kMicrosecond);

void BM_LoadAllCardFiles(benchmark::State& state)
{
    const DataFolder& f = folder();
    for (auto _ : state) {
        global_available_slots = read_db_guts(f.file("CARDS.DAT").c_str());
        bool ok = global_available_slots > 0 && ReadLegacyCsv(f.file("LEGACY.CSV").c_str()) &&
                  LoadRarityCsv(f.file("RARITY.CSV").c_str()) &&
                  ReadDeckbuilderCsv(f.file("DeckBuilder.csv").c_str(), global_origrarities);
        CopyRawCardNamesAndRarities();
        if (!ok) state.SkipWithError("a card file did not load");
    }
    FreeRaritiesCsvRaw();
    FreeBaseTextBuffer();
    ResetCardTableFromCatalogue();
}
BENCHMARK(BM_LoadAllCardFiles)->Unit(benchmark::kMicrosecond);

void BM_ParseCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        CardCatalogue c;
        bool ok = parse_card_catalogue(builtin_card_catalogue_text(), &c);
        benchmark::DoNotOptimize(ok);
    }
}
BENCHMARK(BM_ParseCatalogue)->Unit(benchmark::kMicrosecond);

// One look-up of every card id of the fixed rows (706 per iteration).
void BM_CardTypeFromIdAllRows(benchmark::State& state)
{
    std::vector<int> ids;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) ids.push_back(global_cards_data[iid].card_id);
    for (auto _ : state)
        for (int id : ids) benchmark::DoNotOptimize(CardTypeFromID(id));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}
BENCHMARK(BM_CardTypeFromIdAllRows)->Unit(benchmark::kMicrosecond);

// A shop listing with a cold cache: 40 rows whose rarity comes from "info.csv".
void BM_GetCardRarityColdCache(benchmark::State& state)
{
    char old[4096];
    if (getcwd(old, sizeof old) == nullptr || chdir(folder().root.c_str()) != 0) {
        state.SkipWithError("chdir");
        return;
    }
    for (auto _ : state) {
        for (int iid = 100; iid < 140; ++iid) global_cards_data[iid].rarity = CARD_RARITY_UNKNOWN;
        for (int iid = 100; iid < 140; ++iid) benchmark::DoNotOptimize(GetCardRarity(iid));
    }
    state.SetItemsProcessed(state.iterations() * 40);
    if (chdir(old) != 0) std::perror("chdir");
    ResetCardTableFromCatalogue();
}
BENCHMARK(BM_GetCardRarityColdCache)->Unit(benchmark::kMicrosecond);

// Keeps each run's time so that main can print the load/read ratios of the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // A single run's time, or the median when runs are repeated.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median")
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratio(const char* load, const char* read) const
    {
        auto l = times_.find(load);
        auto r = times_.find(read);
        if (l == times_.end() || r == times_.end() || r->second <= 0) return;
        std::printf("%s / %s = %.2f\n", load, read, l->second / r->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_LoadCardsDat", "BM_ReadCardsDatBytes");
    reporter.print_ratio("BM_LoadAllCardFiles", "BM_ReadAllCardFileBytes");
    benchmark::Shutdown();
    return 0;
}
