// What the layer's writers leave on a picture and what a kept copy of it sees: every writer marks what it wrote, and a
// copy brought up to date (valdrenne_dc_refresh_rgba) is the DC's picture as the layer draws it (valdrenne_dc_copy_rgba)
// after every kind of drawing, with the rectangle it reports holding every pixel that changed. The screens show their
// pictures through such copies: a writer that marked nothing would leave a screen showing what it showed before.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gdi_test_kit.h"

FONT_FOLDER_TEST_FILE();

using gdikit::quad;

namespace {

constexpr int kW = 48, kH = 32;

// A DC with a bitmap of its own that no pointer was handed out for (as the screen's and the windows' are).
struct OwnDc {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    explicit OwnDc(int bpp)
    {
        if (bpp == 32) {
            dc = valdrenne_create_screen_dc(kW, kH);
            return;
        }
        dc = ValdrenneCreateCompatibleDC(nullptr);
        bitmap = ValdrenneCreateBitmap(kW, kH, 1, static_cast<UINT>(bpp), nullptr);
        ValdrenneSelectObject(dc, bitmap);
    }
    ~OwnDc()
    {
        if (bitmap == nullptr) {
            valdrenne_destroy_screen_dc(dc);
            return;
        }
        ValdrenneDeleteDC(dc);
        ValdrenneDeleteObject(bitmap);
    }
    OwnDc(const OwnDc&) = delete;
    OwnDc& operator=(const OwnDc&) = delete;
};

// The copy a screen keeps, and what the layer draws of the DC now.
struct Kept {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, 0);
    uint32_t bitmap = 0;
};

std::vector<uint32_t> drawn(HDC dc)
{
    std::vector<uint32_t> out(kW * kH, 0);
    EXPECT_EQ(valdrenne_dc_copy_rgba(dc, out.data(), kW * 4, kH), 1);
    return out;
}

struct Drawing {
    const char* name;
    std::function<void(HDC dc, HDC source)> draw;
};

// Every kind of writing of the layer, each onto a part the ones before may have drawn.
std::vector<Drawing> drawings()
{
    return {
        {"FillRect, solid", [](HDC dc, HDC) {
             HBRUSH b = ValdrenneCreateSolidBrush(RGB(200, 30, 40));
             RECT r{3, 2, 20, 11};
             ValdrenneFillRect(dc, &r, b);
             ValdrenneDeleteObject(b);
         }},
        {"FillRect, hatched", [](HDC dc, HDC) {
             HBRUSH b = CreateHatchBrush(HS_DIAGCROSS, RGB(10, 220, 30));
             RECT r{10, 8, 40, 25};
             ValdrenneFillRect(dc, &r, b);
             ValdrenneDeleteObject(b);
         }},
        {"FrameRect", [](HDC dc, HDC) {
             HBRUSH b = ValdrenneCreateSolidBrush(RGB(250, 250, 0));
             RECT r{1, 20, 30, 31};
             FrameRect(dc, &r, b);
             ValdrenneDeleteObject(b);
         }},
        {"Rectangle", [](HDC dc, HDC) { Rectangle(dc, 30, 1, 46, 15); }},
        {"Ellipse", [](HDC dc, HDC) { Ellipse(dc, 5, 5, 25, 28); }},
        {"RoundRect", [](HDC dc, HDC) { RoundRect(dc, 20, 10, 44, 30, 6, 6); }},
        {"LineTo", [](HDC dc, HDC) {
             MoveToEx(dc, 0, 31, nullptr);
             LineTo(dc, 47, 0);
         }},
        {"DrawFocusRect", [](HDC dc, HDC) {
             RECT r{2, 2, 40, 29};
             DrawFocusRect(dc, &r);
         }},
        {"SetPixelV and SetPixel", [](HDC dc, HDC) {
             SetPixelV(dc, 44, 3, RGB(1, 2, 3));
             ValdrenneSetPixel(dc, 0, 0, RGB(250, 0, 250));
         }},
        {"TextOutA", [](HDC dc, HDC) {
             SetBkMode(dc, TRANSPARENT);
             SetTextColor(dc, RGB(255, 255, 255));
             TextOutA(dc, 4, 4, "Wy", 2);
         }},
        {"DrawTextA with an underlined mnemonic", [](HDC dc, HDC) {
             SetTextColor(dc, RGB(0, 0, 90));
             RECT r{10, 12, 46, 31};
             DrawTextA(dc, "&Ok", -1, &r, DT_SINGLELINE | DT_CENTER);
         }},
        {"BitBlt from the source", [](HDC dc, HDC source) { ValdrenneBitBlt(dc, 7, 3, 20, 14, source, 0, 0, SRCCOPY); }},
        {"BitBlt ANDed and ORed", [](HDC dc, HDC source) {
             ValdrenneBitBlt(dc, 0, 10, 12, 12, source, 5, 5, SRCAND);
             ValdrenneBitBlt(dc, 30, 10, 12, 12, source, 5, 5, SRCPAINT);
         }},
        {"BitBlt within the picture", [](HDC dc, HDC) { ValdrenneBitBlt(dc, 20, 2, 16, 16, dc, 2, 10, SRCCOPY); }},
        {"StretchBlt, mirrored", [](HDC dc, HDC source) { StretchBlt(dc, 46, 30, -40, -24, source, 0, 0, 10, 6, SRCCOPY); }},
        {"StretchBlt within the picture", [](HDC dc, HDC) { StretchBlt(dc, 0, 0, 24, 16, dc, 24, 16, 12, 8, SRCCOPY); }},
        {"SetDIBitsToDevice", [](HDC dc, HDC) {
             std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
             auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
             info->bmiHeader = {40, 6, -5, 1, 8, 0, 0, 0, 0, 2, 0};
             info->bmiColors[0] = quad(9, 99, 199);
             info->bmiColors[1] = quad(250, 128, 0);
             const uint8_t rows[8 * 5] = {0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0,
                                          1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
             SetDIBitsToDevice(dc, 38, 24, 6, 5, 0, 0, 0, 5, rows, info, DIB_RGB_COLORS);
         }},
        {"valdrenne_dc_blit_argb8888", [](HDC dc, HDC) {
             const uint32_t picture[3 * 2] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0, 0xFFD0E0F0, 0xFF000000};
             valdrenne_dc_blit_argb8888(dc, picture, 12, 3, 2);
         }},
        {"a fill clipped", [](HDC dc, HDC) {
             IntersectClipRect(dc, 5, 5, 15, 15);
             HBRUSH b = ValdrenneCreateSolidBrush(RGB(90, 90, 90));
             RECT r{0, 0, kW, kH};
             ValdrenneFillRect(dc, &r, b);
             ValdrenneDeleteObject(b);
             SelectClipRgn(dc, nullptr);
         }},
    };
}

// The rectangle holds every pixel where the two pictures differ.
::testing::AssertionResult holds_every_change(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, const RECT& box)
{
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (before[static_cast<size_t>(y * kW + x)] != after[static_cast<size_t>(y * kW + x)] &&
                (x < box.left || x >= box.right || y < box.top || y >= box.bottom))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed outside " << box.left << "," << box.top
                                                     << "-" << box.right << "," << box.bottom;
    return ::testing::AssertionSuccess();
}

// Each drawing in turn onto a screen's picture of each depth, from a source of each depth: the kept copy, brought up
// to date, is the picture the layer draws of the DC, and says it changed exactly when it did.
TEST(GdiWritten, AKeptCopyFollowsEveryKindOfDrawing)
{
    gdikit::NoRealizedPalette no_palette;
    HPALETTE palette = gdikit::grey_palette({{3, RGB(255, 0, 0)}, {7, RGB(0, 0, 255)}});
    for (const int depth : {32, 8}) {
        for (const int source_depth : {8, 32, 24, 1}) {
            SCOPED_TRACE("a picture of " + std::to_string(depth) + " bits drawn from one of " + std::to_string(source_depth));
            OwnDc screen(depth);
            ASSERT_NE(screen.dc, nullptr);
            SelectPalette(screen.dc, palette, FALSE);
            gdikit::TestDc source(16, 16, source_depth, source_depth == 8 ? gdikit::grey_table() : std::vector<RGBQUAD>{});
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    if (source_depth == 8 || source_depth == 1)
                        source.set_index(x, y, static_cast<uint8_t>(source_depth == 1 ? (x + y) & 1 : x * 16 + y));
                    else
                        source.set_rgb(x, y, RGB(x * 16, y * 16, (x ^ y) * 16));
                }
            Kept kept;
            RECT box{};
            ASSERT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 1) << "the first look";
            EXPECT_EQ(kept.pixels, drawn(screen.dc));
            for (const Drawing& d : drawings()) {
                SCOPED_TRACE(d.name);
                const std::vector<uint32_t> before = kept.pixels;
                d.draw(screen.dc, source.dc);
                const std::vector<uint32_t> now = drawn(screen.dc);
                const int answer = valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box);
                EXPECT_EQ(kept.pixels, now) << "the copy kept is the picture drawn";
                EXPECT_EQ(answer, now != before ? 1 : 0);
                if (answer == 1) {
                    EXPECT_TRUE(holds_every_change(before, now, box));
                }
                // The same drawing again changes nothing, and says so.
                d.draw(screen.dc, source.dc);
                const bool same = drawn(screen.dc) == now;
                const int again = valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box);
                if (same) {
                    EXPECT_EQ(again, 0) << "a drawing done again as it was";
                }
                EXPECT_EQ(kept.pixels, drawn(screen.dc));
            }
            SelectPalette(screen.dc, nullptr, FALSE);
        }
    }
    ValdrenneDeleteObject(palette);
}

// What no writer of the layer marks: another bitmap selected into the DC, the colours of a picture of eight bits
// changed with its palette, and pixels written through a pointer the layer handed out. The copy follows them all.
TEST(GdiWritten, AKeptCopyFollowsWhatNoWriterMarks)
{
    gdikit::NoRealizedPalette no_palette;
    Kept kept;
    RECT box{};

    OwnDc screen(32);
    HBRUSH red = ValdrenneCreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, kW, kH};
    ValdrenneFillRect(screen.dc, &all, red);
    ASSERT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 1);
    EXPECT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 0) << "nothing written since";

    HBITMAP other = ValdrenneCreateBitmap(kW, kH, 1, 32, nullptr);
    HGDIOBJ previous = ValdrenneSelectObject(screen.dc, other);
    EXPECT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 1) << "another bitmap";
    EXPECT_EQ(kept.pixels, drawn(screen.dc));
    ValdrenneSelectObject(screen.dc, previous);
    EXPECT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 1) << "the first bitmap again";
    EXPECT_EQ(kept.pixels, drawn(screen.dc));
    ValdrenneDeleteObject(other);

    OwnDc page(8);
    HPALETTE palette = gdikit::grey_palette({{5, RGB(0, 200, 0)}});
    SelectPalette(page.dc, palette, FALSE);
    ValdrenneFillRect(page.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT spot{4, 4, 9, 9};
    HBRUSH index = ValdrenneCreateSolidBrush(PALETTEINDEX(5));
    ValdrenneFillRect(page.dc, &spot, index);
    Kept kept_page;
    ASSERT_EQ(valdrenne_dc_refresh_rgba(page.dc, kept_page.pixels.data(), kW * 4, kH, &kept_page.bitmap, &box), 1);
    PALETTEENTRY blue[1] = {{0, 0, 200, 0}};
    SetPaletteEntries(palette, 5, 1, blue);
    EXPECT_EQ(valdrenne_dc_refresh_rgba(page.dc, kept_page.pixels.data(), kW * 4, kH, &kept_page.bitmap, &box), 1)
        << "the palette changed the picture's colours";
    EXPECT_EQ(kept_page.pixels, drawn(page.dc));
    SelectPalette(page.dc, nullptr, FALSE);
    ValdrenneDeleteObject(index);
    ValdrenneDeleteObject(palette);

    int stride = 0;
    uint8_t* pixels = valdrenne_dc_pixels(screen.dc, &stride);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 0);
    pixels[stride * 3 + 4 * 5] = 77;  // a pixel written through the pointer, which no writer marks
    EXPECT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 1);
    EXPECT_EQ(kept.pixels, drawn(screen.dc));
    ValdrenneDeleteObject(red);
}

// A screen's frame copies its 8-bit view into the window's picture again and again, mostly as it was; a copy of rows
// the same as the last copy's, to the same place, leaves the picture as it is and marks nothing. Whatever came between
// the two copies, the picture where the second went is the source's as one copy into a new picture draws it.
TEST(GdiWritten, ACopyDoneAgainIsTheSourceWhateverCameBetween)
{
    gdikit::NoRealizedPalette no_palette;
    constexpr int kX = 5, kY = 4, kCopyW = 30, kCopyH = 20;
    struct Between {
        const char* name;
        std::function<void(HDC screen, gdikit::TestDc& source)> act;
        int sx, sy;  // where the second copy reads
    };
    const std::vector<Between> cases = {
        {"nothing", [](HDC, gdikit::TestDc&) {}, 0, 0},
        {"a source pixel written through its pointer", [](HDC, gdikit::TestDc& source) { source.set_index(7, 9, 200); }, 0, 0},
        {"a fill over part of the copy", [](HDC screen, gdikit::TestDc&) {
             HBRUSH b = ValdrenneCreateSolidBrush(RGB(1, 250, 3));
             RECT r{kX + 10, kY + 6, kX + 12, kY + 8};
             ValdrenneFillRect(screen, &r, b);
             ValdrenneDeleteObject(b);
         }, 0, 0},
        {"one pixel set inside the copy", [](HDC screen, gdikit::TestDc&) { SetPixelV(screen, kX + kCopyW - 1, kY + kCopyH - 1, RGB(9, 9, 9)); }, 0, 0},
        {"the source's colours changed", [](HDC, gdikit::TestDc& source) {
             const RGBQUAD green{0, 255, 0, 0};
             SetDIBColorTable(source.dc, 40, 1, &green);
         }, 0, 0},
        {"another part of the source", [](HDC, gdikit::TestDc&) {}, 3, 2},
    };
    for (const Between& c : cases) {
        SCOPED_TRACE(c.name);
        OwnDc screen(32);
        gdikit::TestDc source(40, 30, 8, gdikit::grey_table());
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) source.set_index(x, y, static_cast<uint8_t>(x + 7 * y));
        ASSERT_TRUE(ValdrenneBitBlt(screen.dc, kX, kY, kCopyW, kCopyH, source.dc, 0, 0, SRCCOPY));
        Kept kept;
        RECT box{};
        ASSERT_EQ(valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box), 1);
        c.act(screen.dc, source);
        ASSERT_TRUE(ValdrenneBitBlt(screen.dc, kX, kY, kCopyW, kCopyH, source.dc, c.sx, c.sy, SRCCOPY));
        OwnDc fresh(32);
        ASSERT_TRUE(ValdrenneBitBlt(fresh.dc, kX, kY, kCopyW, kCopyH, source.dc, c.sx, c.sy, SRCCOPY));
        const std::vector<uint32_t> got = drawn(screen.dc), want = drawn(fresh.dc);
        int differ = 0;
        for (int y = kY; y < kY + kCopyH; ++y)
            for (int x = kX; x < kX + kCopyW; ++x) differ += got[static_cast<size_t>(y * kW + x)] != want[static_cast<size_t>(y * kW + x)];
        EXPECT_EQ(differ, 0) << "pixels of the second copy that are not the source's";
        const std::vector<uint32_t> before = kept.pixels;
        const int answer = valdrenne_dc_refresh_rgba(screen.dc, kept.pixels.data(), kW * 4, kH, &kept.bitmap, &box);
        EXPECT_EQ(kept.pixels, got);
        EXPECT_EQ(answer, got != before ? 1 : 0) << "the kept copy is told of a change exactly when there was one";
    }
}

TEST(GdiWritten, ACopyThatCannotHoldThePictureIsLeftAlone)
{
    OwnDc screen(32);
    Kept kept;
    RECT box{};
    std::vector<uint32_t> small(kW * kH, 0x12345678u);
    EXPECT_EQ(valdrenne_dc_refresh_rgba(screen.dc, small.data(), kW * 4 - 4, kH, &kept.bitmap, &box), -1) << "a pitch too short";
    EXPECT_EQ(valdrenne_dc_refresh_rgba(screen.dc, small.data(), kW * 4, kH - 1, &kept.bitmap, &box), -1) << "too few rows";
    EXPECT_EQ(valdrenne_dc_refresh_rgba(nullptr, small.data(), kW * 4, kH, &kept.bitmap, &box), -1);
    EXPECT_EQ(small, std::vector<uint32_t>(kW * kH, 0x12345678u));
    EXPECT_EQ(kept.bitmap, 0u);
}

}  // namespace
