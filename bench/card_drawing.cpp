// Card drawing: a full card drawn at the duel's full-card view size (256 x 384) and at 400 x 600, a small card
// at the duel's card size (128 x 128), a cache hit of the big picture, a big picture loaded from its catalog,
// and the measuring of a rules text; a rectangle fill of the full card's size is the baseline of the run.
//
// The data folder is made by valdrenne_datagen (found beside the bench folder) with the card files, palette,
// frames, symbols and fonts; the card pictures are painted here for ten cards, as the generator paints them.
// VALDRENNE_DATA_DIR names a whole generated folder to use instead.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/valdrenne_datagen/card_art_painter.h"
#include "../tools/valdrenne_datagen/catalog_writer.h"
#include "../tools/valdrenne_datagen/file_bytes.h"
#include "../tools/valdrenne_datagen/wvl_encoder.h"
#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/drawing.h"
#include "art/mana_symbols.h"
#include "data/card_catalogue.h"
#include "data/card_db.h"
#include "win32/gdi_compat.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCards = 10;

struct DrawingFolder {
    std::string folder;
    bool owned = false;
    std::vector<int> cards;  // card ids with pictures and records
    DrawingFolder()
    {
        const char* given = std::getenv("VALDRENNE_DATA_DIR");
        if (given != nullptr && given[0] != '\0') {
            folder = given;
        } else {
            char pattern[] = "/tmp/valdrenne-bench-cards-XXXXXX";
            const char* made = mkdtemp(pattern);
            if (made == nullptr) std::abort();
            folder = made;
            owned = true;
            const fs::path generator = fs::canonical("/proc/self/exe").parent_path().parent_path() / "valdrenne_datagen";
            const std::string command = "'" + generator.string() + "' --out '" + folder +
                                        "' --only host,cards,card_palette,card_frames,card_overlays,duel_fonts > /dev/null";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        // Ten cards of the catalogue, of several colours and kinds.
        const CardCatalogue& catalogue = builtin_card_catalogue();
        for (size_t id = 200; id < catalogue.records.size() && cards.size() < kCards; id += 7) {
            if (catalogue.records[id].defined) cards.push_back(static_cast<int>(id));
        }
        if (owned) write_pictures(catalogue);
    }
    ~DrawingFolder()
    {
        if (owned) fs::remove_all(folder);
    }
    void write_pictures(const CardCatalogue& catalogue)
    {
        std::vector<CatalogWriterEntry> small, medium;
        for (int id : cards) {
            const CatalogueRecord& record = catalogue.records[static_cast<size_t>(id)];
            const CardArtSubject subject{id, 0, record.frame_color, record.kind_code};
            char name[16];
            std::snprintf(name, sizeof name, "%04d.wvl", id);
            std::vector<uint8_t> pixels;
            std::string bytes, error;
            paint_card_art(subject, 1, 160, 139, &pixels);
            if (!wvl_encode(pixels.data(), 160, 139, 160 * 3, {1, 10, 1, 8}, &bytes, &error)) std::abort();
            small.push_back({name, bytes});
            paint_card_art(subject, 1, 320, 278, &pixels);
            if (!wvl_encode(pixels.data(), 320, 278, 320 * 3, {4, 10, 1, 8}, &bytes, &error)) std::abort();
            medium.push_back({name, bytes});
        }
        for (const auto& [relative, entries] : {std::pair{"/CardArt/SmallArt.cat", &small}, std::pair{"/CardArt/MedArt.cat", &medium}}) {
            std::string bytes;
            if (!catalog_write(*entries, &bytes, nullptr) || !write_file_bytes(folder + relative, bytes)) std::abort();
        }
    }
};

struct Libraries {
    DrawingFolder data;
    Libraries()
    {
        valdrenne_set_default_font_root(data.folder.c_str());
        if (!CardArtLib_InitializeFromRoot(data.folder.c_str()) || !DrawCardLib_InitializeFromRoot(data.folder.c_str())) std::abort();
        global_available_slots = read_db_guts((data.folder + "/CARDS.DAT").c_str());
        if (global_available_slots == 0) std::abort();
    }
    ~Libraries()
    {
        FreeBaseTextBuffer();
        DrawCardLib_Shutdown();
        CardArtLib_Shutdown();
    }
};

Libraries& libraries()
{
    static Libraries l;
    return l;
}

const RawCardRecord* record_of(int id) { return &global_raw_cards_storage[id]; }

void full_card(benchmark::State& state, int width, int height)
{
    Libraries& l = libraries();
    HDC dc = valdrenne_create_screen_dc(width, height);
    const RECT rect{0, 0, width, height};
    // Warm: each card's big picture at this size and its background are loaded once.
    for (int id : l.data.cards) DrawFullCard(dc, &rect, record_of(id), 0, kFullCardArtLoadExact, 0, "Illus. %s");
    size_t k = 0;
    for (auto _ : state) {
        const int id = l.data.cards[k++ % l.data.cards.size()];
        benchmark::DoNotOptimize(DrawFullCard(dc, &rect, record_of(id), 0, kFullCardArtCachedOnly, 0, "Illus. %s"));
    }
    valdrenne_destroy_screen_dc(dc);
}

void BM_FullCard256x384(benchmark::State& state) { full_card(state, 256, 384); }
BENCHMARK(BM_FullCard256x384)->Unit(benchmark::kMillisecond);

void BM_FullCard400x600(benchmark::State& state) { full_card(state, 400, 600); }
BENCHMARK(BM_FullCard400x600)->Unit(benchmark::kMillisecond);

void BM_SmallCard128(benchmark::State& state)
{
    Libraries& l = libraries();
    HDC dc = valdrenne_create_screen_dc(128, 128);
    const RECT rect{0, 0, 128, 128};
    for (int id : l.data.cards) DrawSmallCard(dc, &rect, record_of(id), 0, 1);
    size_t k = 0;
    for (auto _ : state) DrawSmallCard(dc, &rect, record_of(l.data.cards[k++ % l.data.cards.size()]), 0, 1);
    valdrenne_destroy_screen_dc(dc);
}
BENCHMARK(BM_SmallCard128)->Unit(benchmark::kMicrosecond);

// The cache answering a picture already at the asked size.
void BM_BigArtCacheHit(benchmark::State& state)
{
    Libraries& l = libraries();
    const int id = l.data.cards.front();
    if (!LoadBigArt(id, 0, 160, 139)) std::abort();
    for (auto _ : state) benchmark::DoNotOptimize(LoadBigArt(id, 0, 160, 139));
}
BENCHMARK(BM_BigArtCacheHit)->Unit(benchmark::kMicrosecond);

// What the hit saves: reading, decoding and resampling the picture again.
void BM_BigArtLoad(benchmark::State& state)
{
    Libraries& l = libraries();
    const int id = l.data.cards.front();
    for (auto _ : state) {
        DestroyBigArt(id, 0);
        benchmark::DoNotOptimize(LoadBigArt(id, 0, 160, 139));
    }
}
BENCHMARK(BM_BigArtLoad)->Unit(benchmark::kMicrosecond);

void BM_MeasureRulesText(benchmark::State& state)
{
    libraries();
    HDC dc = valdrenne_create_screen_dc(256, 384);
    ValdrenneSelectObject(dc, g_bigCardTextFont);
    const RECT rect{36, 237, 223, 343};
    const char* text = "|T: Add |G or |W to your mana pool.\nWhenever a creature comes into play, you may pay |2|R. If you do, "
                       "it deals 2 damage to any creature or player.";
    for (auto _ : state) benchmark::DoNotOptimize(CalcDrawManaText(dc, &rect, text));
    valdrenne_destroy_screen_dc(dc);
}
BENCHMARK(BM_MeasureRulesText)->Unit(benchmark::kMicrosecond);

// Baseline: one fill of the 256 x 384 rectangle through the same drawing layer.
void BM_FillBaseline256x384(benchmark::State& state)
{
    HDC dc = valdrenne_create_screen_dc(256, 384);
    HBRUSH brush = ValdrenneCreateSolidBrush(RGB(90, 60, 30));
    const RECT rect{0, 0, 256, 384};
    for (auto _ : state) ValdrenneFillRect(dc, &rect, brush);
    ValdrenneDeleteObject(brush);
    valdrenne_destroy_screen_dc(dc);
}
BENCHMARK(BM_FillBaseline256x384)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
