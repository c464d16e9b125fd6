// Card art: the time to bring one card's picture from its catalog to a card-sized BGR picture (catalog read,
// wavelet decode, resample) at small and medium size, the decode alone, and the colour quantiser's and
// ditherer's throughput in megapixels a second; memcpy of the same picture is the baseline of the run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../tools/valdrenne_datagen/card_art_painter.h"
#include "../tools/valdrenne_datagen/catalog_writer.h"
#include "../tools/valdrenne_datagen/palette_writer.h"
#include "../tools/valdrenne_datagen/wvl_encoder.h"
#include "art/catalog.h"
#include "art/haar.h"
#include "art/palette.h"

namespace {

// The generator's sizes and settings (tools/valdrenne_datagen/card_art.cpp).
constexpr int kSmallWidth = 160;
constexpr int kSmallHeight = 139;
constexpr int kMediumWidth = 320;
constexpr int kMediumHeight = 278;

// Builds a temporary folder of painted and encoded pictures for cards 1 to 40 at both sizes, with
// a palette file that is read back at the end, and deletes the folder on destruction. A failed
// encoding, catalog or palette read aborts the run, so no figure is taken from a partial set.
struct ArtFolder {
    std::string folder;
    std::vector<uint8_t> medium_picture;  // the painted medium picture, for the quantiser
    ArtFolder()
    {
        char pattern[] = "/tmp/valdrenne-bench-art-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        folder = made;
        std::filesystem::create_directories(folder + "/CardArt");
        std::vector<CatalogWriterEntry> small;
        std::vector<CatalogWriterEntry> medium;
        for (int card = 1; card <= 40; ++card) {
            // The last two fields vary with the card number so that the pictures differ: card 17
            // gets 1 + 17 % 8 = 2 and 7, card 20 gets 1 + 20 % 8 = 5 and 5.
            const CardArtSubject subject{card, 0, 1 + card % 8, card % 5 == 0 ? 5 : 7};
            char name[16];
            std::snprintf(name, sizeof name, "%04d.wvl", card);
            std::vector<uint8_t> pixels;
            std::string bytes;
            std::string error;
            paint_card_art(subject, 1, kSmallWidth, kSmallHeight, &pixels);
            // The fourth argument is the row length in bytes, three per pixel without padding: 160
            // * 3 = 480.
            if (!wvl_encode(pixels.data(), kSmallWidth, kSmallHeight, kSmallWidth * 3, {1, 10, 1, 8}, &bytes, &error)) std::abort();
            small.push_back({name, bytes});
            paint_card_art(subject, 1, kMediumWidth, kMediumHeight, &pixels);
            if (!wvl_encode(pixels.data(), kMediumWidth, kMediumHeight, kMediumWidth * 3, {4, 10, 1, 8}, &bytes, &error)) std::abort();
            medium.push_back({name, bytes});
            // Kept as painted, before any wavelet loss: 320 * 278 * 3 = 266880 bytes. decode_only
            // reads the same card.
            if (card == 17) medium_picture = pixels;
        }
        write("/CardArt/SmallArt.cat", small);
        write("/CardArt/MedArt.cat", medium);
        FILE* palette = std::fopen((folder + "/DUELPALall.TR").c_str(), "w");
        const std::string text = palette_text(duel_palette_colours());
        std::fwrite(text.data(), 1, text.size(), palette);
        std::fclose(palette);
        if (ReadPalette((folder + "/DUELPALall.TR").c_str(), nullptr) == nullptr) std::abort();
    }
    ~ArtFolder() { std::filesystem::remove_all(folder); }
    void write(const std::string& relative, const std::vector<CatalogWriterEntry>& entries) const
    {
        std::string bytes;
        if (!catalog_write(entries, &bytes, nullptr)) std::abort();
        FILE* file = std::fopen((folder + relative).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
};

// Built on the first call and shared by the benchmarks after that. Callers reach it before their
// timed loop, so painting and encoding stay out of the figures.
ArtFolder& art_folder()
{
    static ArtFolder folder;
    return folder;
}

// Header-only load, resample into the read scratch at the card's size, release the catalog: what the card-art
// caches do on a miss. The display is 32 bits, so no colour reduction runs.
void load_card(benchmark::State& state, int catalog, int width, int height)
{
    // The entries were written as "/CardArt" and ".wvl" but are asked for with backslashes and
    // ".WVL", so the look-up has to accept either separator and ignore case, or the run ends with
    // "picture missing".
    const std::string prefix = art_folder().folder + "\\CardArt\\";
    global_color_depth = 32;
    global_dither_kernel_id = 3;
    int card = 0;
    for (auto _ : state) {
        char name[16];
        // Cycles through cards 1 to 40: the counter at 39 gives 0040, at 40 it gives 0001 again. A
        // picture comes back only after the 39 others.
        std::snprintf(name, sizeof name, "%04d.WVL", 1 + card++ % 40);
        WvlEntry* entry = Catalog_LoadWvlEntry(catalog, (prefix + name).c_str(), 0);
        if (entry == nullptr) {
            state.SkipWithError("picture missing");
            break;
        }
        benchmark::DoNotOptimize(Wvl_DecodeToBgr24(nullptr, entry, width, height));
        Catalog_Unlock();
    }
    state.counters["pixels"] = width * height;
}

// The pictures are stored at 160 x 139, so asking for 120 x 104 makes the resampler shrink them;
// the medium run asks for the stored size.
void BM_SmallCardArt(benchmark::State& state) { load_card(state, 0, 120, 104); }
BENCHMARK(BM_SmallCardArt)->Unit(benchmark::kMicrosecond);

void BM_MediumCardArt(benchmark::State& state) { load_card(state, 1, kMediumWidth, kMediumHeight); }
BENCHMARK(BM_MediumCardArt)->Unit(benchmark::kMicrosecond);

// The wavelet decode alone, from an entry already read.
void decode_only(benchmark::State& state, int catalog)
{
    const std::string path = art_folder().folder + "/CardArt/0017.wvl";
    for (auto _ : state) {
        // The catalog read happens with the timer stopped, so only the decode below is counted.
        state.PauseTiming();
        WvlEntry* entry = Catalog_LoadWvlEntry(catalog, path.c_str(), 0);
        Catalog_Unlock();
        state.ResumeTiming();
        if (entry == nullptr) {
            state.SkipWithError("picture missing");
            break;
        }
        benchmark::DoNotOptimize(Wvl_DecodeHaar(entry, g_haarDecodeScratch));
    }
}

void BM_DecodeOnlySmall(benchmark::State& state) { decode_only(state, 0); }
BENCHMARK(BM_DecodeOnlySmall)->Unit(benchmark::kMicrosecond);

void BM_DecodeOnlyMedium(benchmark::State& state) { decode_only(state, 1); }
BENCHMARK(BM_DecodeOnlyMedium)->Unit(benchmark::kMicrosecond);

// Megapixels a second over the medium picture; each pass starts from a fresh copy.
template <typename Reduce>
void reduce(benchmark::State& state, Reduce reduce_colours)
{
    const std::vector<uint8_t>& source = art_folder().medium_picture;
    std::vector<uint8_t> pixels(source.size());
    for (auto _ : state) {
        // The reducers work in place, so without this copy every pass after the first would get
        // colours that are already reduced. The copy is timed too; BM_CopyBaseline shows its
        // share.
        std::memcpy(pixels.data(), source.data(), source.size());
        reduce_colours(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        // Makes the compiler treat the written pixels as read, so it cannot drop the copy, which
        // is all the baseline does.
        benchmark::ClobberMemory();
    }
    const double megapixels = kMediumWidth * kMediumHeight / 1e6;
    // The library multiplies the value by the iterations and divides by the time: 0.08896
    // megapixels over 1000 passes in 0.5 s gives about 178.
    state.counters["Mpx/s"] = benchmark::Counter(megapixels, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CopyBaseline(benchmark::State& state)
{
    reduce(state, [](uint8_t*) {});
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMicrosecond);

void BM_QuantiseToPalette(benchmark::State& state)
{
    // Height goes before width here, the reverse of Wvl_DecodeToBgr24's order.
    reduce(state, [](uint8_t* p) { QuantizeBgr24ToNearestPaletteColorInPlace(p, kMediumHeight, kMediumWidth, 0); });
}
BENCHMARK(BM_QuantiseToPalette)->Unit(benchmark::kMicrosecond);

void BM_DitherToPaletteKernel3(benchmark::State& state)
{
    reduce(state, [](uint8_t* p) { DitherBgr24ToPaletteColors(3, 0, p, kMediumHeight, kMediumWidth, 0); });
}
BENCHMARK(BM_DitherToPaletteKernel3)->Unit(benchmark::kMicrosecond);

void BM_DitherToFiveBitsKernel3(benchmark::State& state)
{
    // Same kernel number and source picture as the palette ditherer, so the two rates can be
    // compared directly.
    reduce(state, [](uint8_t* p) { DitherBgr24ToRgbQuantizedF8(3, 0, p, kMediumHeight, kMediumWidth, 0); });
}
BENCHMARK(BM_DitherToFiveBitsKernel3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
