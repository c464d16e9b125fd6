// Seeds of the sprite file reader (fuzz/sprite_file.cpp, a mode byte first) and of the font collection reader
// (fuzz/font_collection.cpp), made with the program's own sprite encoder and font collection writer.
#include <string>
#include <vector>

#include "art/lib.h"
#include "art/sprite.h"
#include "art/text.h"
#include "corpus.h"
#include "win32/gdi_compat.h"

// Builds one sprite file and a collection of three fonts in memory and writes them as seeds.
// sprite_file works through the program's graphics system, so it sets global_main_hdc and starts
// that system before it makes a page, then takes both down again. The font images are plain data
// filled by font and need none of this. Nothing is written unless both encoders returned bytes.
extern HDC global_main_hdc;

namespace {

// A file of a few cells of a small page: solid spans, holes, empty rows and an empty cell.
std::string sprite_file(uint32_t seed)
{
    HDC screen = valdrenne_create_screen_dc(8, 8);
    global_main_hdc = screen;
    InitializeGraphicsSystem(8, 8, 32);
    GraphicsPage* page = CreateGraphicsPage(1, 32, 24, 8);
    // The encode calls below name the page by its number, so it has to be registered under 1
    // first.
    SetGraphicsPage(1, page);
    uint32_t state = seed;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The state wraps at 32 bits. The top byte is used because the low bits of such a
            // generator repeat after short periods.
            state = state * 1103515245u + 12345u;
            const bool hole = (x + y) % 5 == 0 || y % 9 == 4;
            // Index 0 marks a hole; the solid pixels fall in 1..254, so they can never be mistaken
            // for one. Rows 4, 13 and 22 are all holes.
            page->pixels[static_cast<size_t>(y) * 32 + x] = hole ? 0 : static_cast<uint8_t>(1 + (state >> 24) % 254);
        }
    }
    BeginSpriteEncodeSession();
    EncodeSpriteFromPage(1, 1, 1, 7, 6);
    EncodeSpriteFromPage(1, 8, 0, 16, 12);
    EncodeSpriteFromPage(1, 0, 14, 3, 3);
    FinalizeSpriteEncodeSession();
    // Copies the blob, since it is freed on the next line.
    std::string bytes(reinterpret_cast<const char*>(g_sprite_blob_base), static_cast<size_t>(g_sprite_blob_byte_count));
    FreeSpriteBlob(g_sprite_blob_base);
    ShutdownGraphicsSystem();
    valdrenne_destroy_screen_dc(screen);
    // Cleared so that the global does not keep pointing at a destroyed DC.
    global_main_hdc = nullptr;
    return bytes;
}

BitmapFontImage font(uint8_t first, uint8_t last, uint8_t fixed, uint8_t height, uint32_t seed)
{
    BitmapFontImage f;
    f.first = first;
    f.last = last;
    f.glyph_width = 1;
    f.fixed_advance = fixed;
    f.height = height;
    f.spacing = 1;
    f.line_gap = 1;
    const int n = last - first + 1;
    // Only a font without a fixed advance gets a width table, with values from 2 to 7.
    if (fixed == 0)
        for (int c = 0; c < n; ++c) f.widths.push_back(static_cast<uint8_t>(2 + (c + seed) % 6));
    uint32_t state = seed;
    // One byte for each glyph row: ten digits of height 6 make 60 bytes.
    for (int i = 0; i < n * height; ++i) {
        state = state * 1103515245u + 12345u;
        f.strip.push_back(static_cast<uint8_t>(state >> 24));
    }
    return f;
}

bool sprite_and_font_seeds(const FuzzCorpusContext& ctx)
{
    const std::string sprites = sprite_file(ctx.seed);
    std::string error;
    // Mixes two proportional fonts with a fixed one. The third has a constant seed, so it stays
    // the same whatever ctx.seed is.
    const std::vector<uint8_t> fonts =
        EncodeFontCollection({font(' ', '~', 0, 7, ctx.seed), font('0', '9', 5, 6, ctx.seed + 1), font('A', 'Z', 0, 9, 3)}, &error);
    return !sprites.empty() && !fonts.empty() &&
           fuzz_corpus_write(ctx, "sprite_file", "three_cells.spr", std::string(1, '\x35') + sprites) &&
           fuzz_corpus_write(ctx, "sprite_file", "three_cells_shifted.spr", std::string(1, '\xC2') + sprites) &&
           fuzz_corpus_write(ctx, "font_collection", "three_fonts.cv", std::string(fonts.begin(), fonts.end()));
}

}  // namespace

FUZZ_CORPUS_FAMILY("sprites_fonts", sprite_and_font_seeds);
