// Seeds of the card-art readers: wavelet picture entries (fuzz/wavelet.cpp, a mode byte first), catalogs of
// such entries (fuzz/catalog.cpp) and card-art palette text (fuzz/card_palette.cpp), made with the generator's
// own writers.
#include <string>
#include <vector>

#include "../valdrenne_datagen/card_art_painter.h"
#include "../valdrenne_datagen/catalog_writer.h"
#include "../valdrenne_datagen/palette_writer.h"
#include "../valdrenne_datagen/wvl_encoder.h"
#include "corpus.h"

namespace {

struct Seed {
    const char* name;
    int width;
    int height;
    WvlEncodeOptions options;
    int frame_color;
};

// Small pictures: the fuzzer spends its time on structure, not on pixels.
const Seed kSeeds[] = {
    {"single_half_chroma", 32, 28, {1, 4, 1, 8}, 2},
    {"single_full_chroma", 16, 16, {1, 2, 0, 1}, 7},
    {"four_pieces", 64, 56, {4, 4, 1, 4}, 5},
    {"four_pieces_square", 32, 32, {4, 2, 0, 2}, 8},
    {"no_levels", 8, 8, {1, 8, 0, 1}, 1},
};

bool card_art_seeds(const FuzzCorpusContext& ctx)
{
    std::vector<CatalogWriterEntry> entries;
    int n = 0;
    for (const Seed& seed : kSeeds) {
        std::vector<uint8_t> pixels;
        paint_card_art({40 + n, n % 2, seed.frame_color, n == 2 ? 5 : 7}, ctx.seed, seed.width, seed.height, &pixels);
        std::string entry;
        std::string error;
        if (!wvl_encode(pixels.data(), seed.width, seed.height, static_cast<size_t>(seed.width) * 3, seed.options, &entry, &error)) {
            return false;
        }
        // Mode bytes: full colour, palette dither with kernel 3, five-bit dither serpentine.
        const char modes[] = {0, static_cast<char>(1 | 3 << 2), static_cast<char>(2 | 3 << 2 | 1 << 6)};
        if (!fuzz_corpus_write(ctx, "wavelet", std::string(seed.name) + ".wvl", std::string(1, modes[n % 3]) + entry)) return false;
        if (n < 3) entries.push_back({n == 2 ? "0003a.wvl" : (n == 0 ? "0001.wvl" : "0002.wvl"), entry});
        ++n;
    }
    std::string catalog;
    if (!catalog_write(entries, &catalog, nullptr) || !fuzz_corpus_write(ctx, "catalog", "three_pictures.cat", catalog)) return false;
    std::string names;
    if (!catalog_write({{"ab", "first"}, {"\xFF\x61", "high key"}, {"0001.wvl", "not a picture"}}, &names, nullptr) ||
        !fuzz_corpus_write(ctx, "catalog", "names.cat", names) ||
        !fuzz_corpus_write(ctx, "catalog", "empty.cat", std::string(4, '\0'))) {
        return false;
    }
    const std::string palette = palette_text(duel_palette_colours());
    return fuzz_corpus_write(ctx, "card_palette", "duel.TR", palette) &&
           fuzz_corpus_write(ctx, "card_palette", "short_paths.TR", "0 - 0 0 0 - 0\n255 - 255 255 255 - 7\n5 - 9 9 9 - 0 1\n") &&
           fuzz_corpus_write(ctx, "card_palette", "damaged.TR", "3 - 1 2 3 - 0 9\nx\n4 - 1 2 3\n300 - 1 1 1 - 1\n7 - 7 7 7 - 0 0 0 0 0 0 0 0 0\n");
}

}  // namespace

FUZZ_CORPUS_FAMILY("card_art", card_art_seeds);
