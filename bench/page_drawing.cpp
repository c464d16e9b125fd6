// Drawing on the graphics pages: 1,000 sprite draws (at size, clipped and scaled) on an 8-bit page, a 640 x 480
// dissolve in 1 x 1 tiles from an 8-bit page to the 32-bit screen page in pixel operations a second, and one
// line of page text in a bitmap and a TrueType slot, each beside a memcpy of the same bytes in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/opt57_valdrenne_ui_fx.h"
#include "art/sprite.h"
#include "art/text.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_pump.h"

// Times the sprite, dissolve and text drawing calls on one shared Scene, built at the first call
// of scene() and kept until the program ends. Page 1 takes the sprites and the text; page 2 holds
// the picture the sprites are encoded from and is the source of both dissolves, which draw on
// global_main_hdc. Each drawing benchmark fetches the scene before its timed loop, so building it
// is not measured. No benchmark clears the pages, so draws land on what earlier ones left.
extern HDC global_main_hdc;

namespace {

constexpr int kSprites = 1000;
constexpr int kSpriteSize = 64;
constexpr char kLine[] = "The caravan reaches Vestrimo by the Fen road at dusk";

// The pages, a palette, eight creature-like sprites with transparent surroundings and holes, and the fonts.
struct Scene {
    std::vector<EncodedSprite*> sprites;
    size_t opaque_bytes = 0;  // pixels the eight sprites hold
    bool truetype = false;

    Scene()
    {
        global_main_hdc = valdrenne_create_screen_dc(1024, 768);
        InitializeGraphicsSystem(1024, 768, 32);
        PaletteChunk block{};
        block.tag[0] = 'M';
        block.tag[1] = '1';
        block.last = 255;
        for (int i = 0; i < 256; ++i) {
            block.colours[i][0] = static_cast<uint8_t>(i);
            block.colours[i][1] = static_cast<uint8_t>((i * 3) & 255);
            block.colours[i][2] = static_cast<uint8_t>(255 - i);
        }
        RpBits_ApplyPalette(&block);
        for (int n = 1; n <= 2; ++n) SetGraphicsPage(n, CreateGraphicsPage(n, 1024, 768, 8));
        GraphicsPage* page = g_graphics_pages[2];
        // The fill runs from 1 to 250 and leaves out 0, the value the blobs below use for
        // transparent pixels.
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) page->pixels[static_cast<size_t>(y) * 1024 + x] = static_cast<uint8_t>(1 + (x + y) % 250);
        // Blobs: an ellipse body with a ring of holes, on page 2's first row of cells.
        BeginSpriteEncodeSession();
        for (int k = 0; k < 8; ++k) {
            for (int y = 0; y < kSpriteSize; ++y) {
                for (int x = 0; x < kSpriteSize; ++x) {
                    // The body is centred on (32, 36) with half-widths from 20 to 27 and a
                    // half-height of 26, so even the widest, columns 6 to 58, leaves a transparent
                    // border in its cell.
                    const double dx = (x - 32.0) / (20.0 + k), dy = (y - 36.0) / 26.0;
                    const double r = dx * dx + dy * dy;
                    // Body values run from 21 to 167 (20 + 7 * 20 + 7), so they fit a byte and are
                    // never 0, which would count as transparent.
                    uint8_t v = r < 1.0 ? static_cast<uint8_t>(20 + k * 20 + y / 8) : 0;
                    // Clearing every third column inside a thin ring cuts rows into several opaque
                    // runs.
                    if (r > 0.55 && r < 0.6 && x % 3 == 0) v = 0;
                    page->pixels[static_cast<size_t>(y) * 1024 + k * kSpriteSize + x] = v;
                    opaque_bytes += v != 0;
                }
            }
            sprites.push_back(EncodeSpriteFromPage(2, k * kSpriteSize, 0, kSpriteSize, kSpriteSize));
        }
        FinalizeSpriteEncodeSession();
        // A bitmap font of solid 7 x 12 glyphs in slot 1; the condensed face in slot 4 when its file is here.
        BitmapFontImage f;
        f.first = ' ';
        f.last = '~';
        f.glyph_width = 1;
        f.fixed_advance = 7;
        f.height = 12;
        f.spacing = 1;
        // 95 glyphs from ' ' to '~' times 12 rows of one byte; 0x7E sets the six middle bits of
        // each row.
        f.strip.assign(static_cast<size_t>(95 * 12), 0x7E);
        const std::vector<uint8_t> file = EncodeFontCollection({f}, nullptr);
        // The encoded collection is read back through a stream over the vector's own memory, so
        // the vector must live until fclose; the stream only reads, so the const_cast leads to no
        // write.
        std::FILE* memory = fmemopen(const_cast<uint8_t*>(file.data()), file.size(), "rb");
        ReadFontCollection(memory, nullptr);
        std::fclose(memory);
        // The layer opens faces under the program's file names: a private folder of DejaVu copies.
        char folder[] = "/tmp/valdrenne-bench-fonts-XXXXXX";
        // mkdtemp writes the chosen name into its argument, which must therefore be a writable
        // array and not a literal. If it fails, truetype stays false.
        if (mkdtemp(folder) != nullptr) {
            std::error_code ec;
            // With ec a missing DejaVu file raises no exception; the result of LoadSystemFont
            // decides whether the TrueType benchmark runs.
            for (const FontFileStandIn& font : g_font_file_stand_ins)
                std::filesystem::copy_file(std::string("/usr/share/fonts/truetype/dejavu/") + font.dejavu,
                                           std::string(folder) + "/" + font.file, ec);
            valdrenne_set_default_font_root(folder);
            truetype = LoadSystemFont(4, 18, kFontFileCondensed, kCondensedFaceName, 400, 0) == 1;
        }
        valdrenne_win32_set_pump_proc([](int32_t) -> int32_t { return 1; });
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

// Bounds over the whole 1,024 x 768 page. The slot matters to the text benchmarks, which pass 1
// for the bitmap font and 4 for the TrueType face; the sprite draws leave it at 0.
PageBounds page_bounds(int page, int slot = 0)
{
    return PageBounds{page, 0, 0, 1024, 768, 1, 200, 4, slot};
}

void BM_ThousandSpritesAtSize(benchmark::State& state)
{
    Scene& s = scene();
    PageBounds b = page_bounds(1);
    for (auto _ : state) {
        // x stays below 960 and y below 700, so a 64-pixel sprite ends at column 1,022 and row 762
        // at the latest, inside the page without any clipping.
        for (int i = 0; i < kSprites; ++i)
            DrawEncodedImageUnscaled(&b, (i * 37) % 960, (i * 53) % 700, s.sprites[static_cast<size_t>(i % 8)]);
        // Makes the compiler assume the page is read here, so that the stores of each iteration
        // are kept.
        benchmark::ClobberMemory();
    }
    state.counters["sprites_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                                                         benchmark::Counter::kIsRate);
    // opaque_bytes covers eight sprites, so an eighth of it, rounded down, times 1,000 is what one
    // iteration draws; transparent pixels do not count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(s.opaque_bytes / 8 * kSprites));
}

void BM_ThousandSpritesClippedAtTheEdges(benchmark::State& state)
{
    Scene& s = scene();
    PageBounds b = page_bounds(1);
    b.clip_left = 40;
    b.clip_top = 40;
    b.clip_right = 1000;
    b.clip_bottom = 740;
    for (auto _ : state) {
        // The first three draws show the cases: sprite 0 at (-30, -30) ends before column 40 and
        // is wholly outside, sprite 1 at (7, 23) is cut by the left and top edges, and sprite 2 at
        // (44, 76) lies inside.
        for (int i = 0; i < kSprites; ++i)
            DrawEncodedImageUnscaledClipped(&b, (i * 37) % 1040 - 30, (i * 53) % 780 - 30, s.sprites[static_cast<size_t>(i % 8)]);
        benchmark::ClobberMemory();
    }
    state.counters["sprites_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                                                         benchmark::Counter::kIsRate);
}

void BM_ThousandSpritesScaledUp(benchmark::State& state)
{
    Scene& s = scene();
    PageBounds b = page_bounds(1);
    for (auto _ : state) {
        // 64 pixels become 102, about 1.6 times; the largest possible origin, (899, 659), still
        // ends at column 1,000 and row 760.
        for (int i = 0; i < kSprites; ++i)
            DrawEncodedImageResampled(&b, (i * 37) % 900, (i * 53) % 660, 102, 102, s.sprites[static_cast<size_t>(i % 8)]);
        benchmark::ClobberMemory();
    }
    state.counters["sprites_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSprites,
                                                         benchmark::Counter::kIsRate);
}

// The baseline of the sprite draws: memcpy of the opaque bytes of 1,000 sprites.
void BM_MemcpyOfTheSpriteBytes(benchmark::State& state)
{
    Scene& s = scene();
    const size_t bytes = s.opaque_bytes / 8 * kSprites;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_Dissolve640x480OnePixelTiles(benchmark::State& state)
{
    scene();
    HDC source = g_graphics_pages[2]->dc;
    int64_t pixels = 0;
    // The results are summed as pixels because a 1 x 1 tile is one pixel.
    for (auto _ : state) pixels += BlitRectByRandomTileOrderInPlace(global_main_hdc, 0, 0, 640, 480, 1, 1, source);
    state.counters["pixel_ops_per_s"] = benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kIsRate);
}

void BM_Dissolve640x480EightPixelTiles(benchmark::State& state)
{
    scene();
    HDC source = g_graphics_pages[2]->dc;
    int64_t tiles = 0;
    for (auto _ : state) tiles += BlitRectByRandomTileOrderInPlace(global_main_hdc, 0, 0, 640, 480, 8, 8, source);
    // A tile holds 64 pixels: a full pass of 80 x 60 = 4,800 tiles stands for the same 307,200
    // pixels as the 1 x 1 dissolve.
    state.counters["pixel_ops_per_s"] = benchmark::Counter(static_cast<double>(tiles) * 64, benchmark::Counter::kIsRate);
}

// The baseline of the dissolve: memcpy of the 640 x 480 screen rectangle's 32-bit pixels.
void BM_MemcpyOfTheDissolvedBytes(benchmark::State& state)
{
    const size_t bytes = 640 * 480 * 4;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_LineOfBitmapText(benchmark::State& state)
{
    scene();
    PageBounds b = page_bounds(1, 1);
    for (auto _ : state) benchmark::DoNotOptimize(DrawTextLine(&b, 10, 300, kLine));
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LineOfTrueTypeText(benchmark::State& state)
{
    // The face depends on the fonts of the machine; without it this benchmark reports an error and
    // the others still run.
    if (!scene().truetype) {
        state.SkipWithError("no TrueType face");
        return;
    }
    PageBounds b = page_bounds(1, 4);
    for (auto _ : state) benchmark::DoNotOptimize(DrawTextLine(&b, 10, 400, kLine));
    state.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline of a text line: memcpy of the rows the bitmap line covers (its width x 12 rows).
void BM_MemcpyOfTheLineBytes(benchmark::State& state)
{
    // 52 characters without the terminator, each 7 + 1 pixels wide, by 12 rows: 4,992 bytes at one
    // byte a pixel.
    const size_t bytes = (sizeof kLine - 1) * 8 * 12;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_ThousandSpritesAtSize)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThousandSpritesClippedAtTheEdges)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ThousandSpritesScaledUp)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemcpyOfTheSpriteBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Dissolve640x480OnePixelTiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Dissolve640x480EightPixelTiles)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemcpyOfTheDissolvedBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LineOfBitmapText)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LineOfTrueTypeText)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MemcpyOfTheLineBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
