// The GDI layer's hot paths: the per-frame copy of a DC into a 32-bit buffer, the 24-to-8-bit stretch of
// converted pictures, and short texts drawn with TextOutA.
//
// Figures: valdrenne_dc_copy_rgba of a 1024x768 DC at 8 and 32 bits in nanoseconds per pixel and milliseconds
// per frame (aim: at most 1 ns per pixel), beside a plain memcpy of the same 32-bit frame as the baseline of this
// machine; StretchBlt from a 640x480 24-bit picture to a 1024x768 8-bit page in megapixels per second (of the
// destination); 1,000 TextOutA calls of a short word into an 8-bit page, in milliseconds; the same into one
// picture with its own colour table and in turn into 40, 65 and 200 such pictures (the ratios to one picture are
// the figures);
// a line, an outline and a focus frame spanning the whole 32-bit range, in microseconds; a font opened and deleted,
// in microseconds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "win32/font_faces.h"
#include "win32/gdi_compat.h"

namespace {

const int kWidth = 1024;
const int kHeight = 768;

// A DC over a top-down DIB section of the depth, holding a palette of distinct colours for 8 bits.
struct BenchDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    uint8_t* bits = nullptr;
    BenchDc(int width, int height, int bpp)
    {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, (WORD)bpp, BI_RGB, 0, 0, 0, 0, 0};
        void* pixels = nullptr;
        dc = ValdrenneCreateCompatibleDC(nullptr);
        bitmap = ValdrenneCreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<uint8_t*>(pixels);
        ValdrenneSelectObject(dc, bitmap);
        if (bpp == 8) {
            std::vector<uint8_t> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
            auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
            lp->palVersion = 0x300;
            lp->palNumEntries = 256;
            for (int i = 0; i < 256; ++i)  // a 6x7x6 colour cube and a few greys
                lp->palPalEntry[i] =
                    PALETTEENTRY{(BYTE)(i % 6 * 51), (BYTE)(i / 6 % 7 * 42), (BYTE)(i / 42 % 6 * 51), 0};
            palette = CreatePalette(lp);
            SelectPalette(dc, palette, FALSE);
        }
        // A deterministic picture.
        const int bytes = bpp / 8;
        int stride = bitmap->stride;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width * bytes; ++x)
                bits[(size_t)y * stride + x] = (uint8_t)((x * 7 + y * 13) ^ (x >> 3));
    }
    ~BenchDc()
    {
        SelectPalette(dc, nullptr, FALSE);
        ValdrenneDeleteDC(dc);
        ValdrenneDeleteObject(bitmap);
        ValdrenneDeleteObject(palette);
    }
};

void BM_FrameMemcpyBaseline(benchmark::State& state)
{
    std::vector<uint32_t> source((size_t)kWidth * kHeight, 0x12345678), out((size_t)kWidth * kHeight);
    for (auto _ : state) {
        std::memcpy(out.data(), source.data(), out.size() * 4);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FrameMemcpyBaseline)->Unit(benchmark::kMicrosecond);

void BM_CopyRgba(benchmark::State& state)
{
    BenchDc page(kWidth, kHeight, (int)state.range(0));
    std::vector<uint32_t> out((size_t)kWidth * kHeight);
    for (auto _ : state) {
        if (!valdrenne_dc_copy_rgba(page.dc, out.data(), kWidth * 4, kHeight)) state.SkipWithError("copy refused");
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.counters["bits_per_pixel"] = (double)state.range(0);
}
BENCHMARK(BM_CopyRgba)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_StretchBlt24To8(benchmark::State& state)
{
    BenchDc picture(640, 480, 24);
    BenchDc page(kWidth, kHeight, 8);
    for (auto _ : state) {
        if (!StretchBlt(page.dc, 0, 0, kWidth, kHeight, picture.dc, 0, 0, 640, 480, SRCCOPY))
            state.SkipWithError("stretch refused");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.counters["Mpx_per_second"] =
        benchmark::Counter((double)state.iterations() * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StretchBlt24To8)->Unit(benchmark::kMillisecond);

// The font folder: the DejaVu stand-ins copied under the program's font file names into a temporary folder.
struct FontFolder {
    std::filesystem::path path;
    bool ok = true;
    FontFolder()
    {
        path = std::filesystem::temp_directory_path() / ("valdrenne-bench-fonts-" + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directories(path, error);
        const char* dejavu = std::getenv("VALDRENNE_TEST_FONT_DIR");
        std::filesystem::path source = dejavu != nullptr && *dejavu ? dejavu : "/usr/share/fonts/truetype/dejavu";
        for (const FontFileStandIn& f : g_font_file_stand_ins) {
            std::filesystem::copy_file(source / f.dejavu, path / f.file,
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error) ok = false;
        }
        valdrenne_set_default_font_root(path.string().c_str());
    }
    ~FontFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

// Set up before the first benchmark, so that every DC gets its default GUI font as in the program.
FontFolder g_fonts;

void BM_TextOut1000(benchmark::State& state)
{
    if (!g_fonts.ok) {
        state.SkipWithError("DejaVu fonts not found");
        return;
    }
    BenchDc page(kWidth, kHeight, 8);
    SetTextColor(page.dc, PALETTEINDEX(5));
    SetBkMode(page.dc, TRANSPARENT);
    const char* words[4] = {"Attack", "Block", "Mana 12", "Graveyard"};
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            if (!TextOutA(page.dc, (i * 37) % (kWidth - 100), (i * 53) % (kHeight - 20), words[i % 4], -1)) {
                state.SkipWithError("TextOutA failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TextOut1000)->Unit(benchmark::kMillisecond);

// A face opened and let go, as a screen does for each size it asks for: the program opens a few dozen at start.
void BM_CreateFont(benchmark::State& state)
{
    if (!g_fonts.ok) {
        state.SkipWithError("DejaVu fonts not found");
        return;
    }
    for (auto _ : state) {
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, kDialogFaceName);
        if (font == nullptr) {
            state.SkipWithError("CreateFontA failed");
            break;
        }
        ValdrenneDeleteObject(font);
    }
}
BENCHMARK(BM_CreateFont)->Unit(benchmark::kMicrosecond);

// Pictures that carry their own colour tables, as decoded card art and portraits do: 1,000 short texts drawn
// into one picture (range 1) or in turn into 40, 65 or 200 pictures whose tables differ. The figures should be
// close: the nearest-colour search keeps what it built for each table instead of building it again whenever
// another table is used, however many tables a screen goes through.
struct TablePicture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    explicit TablePicture(int seed)
    {
        std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader = {sizeof(BITMAPINFOHEADER), 160, -40, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
        for (int i = 0; i < 256; ++i)  // a colour ramp shifted by the seed
            info->bmiColors[i] = RGBQUAD{(BYTE)(i * 3 + seed), (BYTE)(i * 5 + 2 * seed), (BYTE)(i * 7 + 3 * seed), 0};
        void* pixels = nullptr;
        dc = ValdrenneCreateCompatibleDC(nullptr);
        bitmap = ValdrenneCreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        ValdrenneSelectObject(dc, bitmap);
        SetTextColor(dc, RGB(250, 240, 200));
        SetBkMode(dc, TRANSPARENT);
    }
    ~TablePicture()
    {
        ValdrenneDeleteDC(dc);
        ValdrenneDeleteObject(bitmap);
    }
};

void BM_TextOutIntoPicturesWithOwnTables(benchmark::State& state)
{
    if (!g_fonts.ok) {
        state.SkipWithError("DejaVu fonts not found");
        return;
    }
    const int count = (int)state.range(0);
    std::vector<std::unique_ptr<TablePicture>> pictures;
    for (int i = 0; i < count; ++i) pictures.push_back(std::make_unique<TablePicture>(i));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            if (!TextOutA(pictures[(size_t)(i % count)]->dc, (i * 7) % 100, (i * 3) % 20, "Mana", -1)) {
                state.SkipWithError("TextOutA failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["pictures"] = count;
}
BENCHMARK(BM_TextOutIntoPicturesWithOwnTables)->Arg(1)->Arg(40)->Arg(65)->Arg(200)->Unit(benchmark::kMillisecond);

// A line, a Rectangle outline and a focus frame across the whole 32-bit coordinate range over a 1024 x 768
// page: only the part on the page is walked, so each costs about what a line across the page costs.
void BM_ShapesAcrossTheWholeRange(benchmark::State& state)
{
    BenchDc page(kWidth, kHeight, 32);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 40, 40));
    ValdrenneSelectObject(page.dc, pen);
    ValdrenneSelectObject(page.dc, GetStockObject(NULL_BRUSH));
    const RECT frame = {INT32_MIN, 10, INT32_MAX, kHeight - 10};
    for (auto _ : state) {
        MoveToEx(page.dc, INT32_MIN, INT32_MIN / 2, nullptr);
        LineTo(page.dc, INT32_MAX, INT32_MAX / 2);
        Rectangle(page.dc, INT32_MIN, 5, INT32_MAX, kHeight - 5);
        DrawFocusRect(page.dc, &frame);
        benchmark::ClobberMemory();
    }
    ValdrenneSelectObject(page.dc, GetStockObject(BLACK_PEN));
    ValdrenneDeleteObject(pen);
}
BENCHMARK(BM_ShapesAcrossTheWholeRange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
