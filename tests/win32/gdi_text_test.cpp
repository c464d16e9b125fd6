// Fonts and text: the face table, sizes, Windows-1252 conversion, measurements, TextOutA into 8-bit and
// 32-bit DCs (with a PNG of the 8-bit sample), and DrawTextA's prefixes, word breaks, alignment and
// DT_CALCRECT. Glyph shapes are DejaVu's: tests compare renderings with each other and measure ink, never
// against stored pictures.
#include <gtest/gtest.h>

#include <SDL3/SDL_log.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_test_kit.h"

// Renders and measures short strings through the GDI text calls and compares the results with each
// other, with fixed small numbers where no font is involved, and with the geometry the arguments
// imply. The font folder has to be the default root before the tests make their DCs, because a
// Page draws with the font its DC starts with. Most checks follow one path: a Page is made white,
// a call draws black text on it, and ink_of reduces the result to a bounding box and a pixel
// count. The font scale, the realised palette, the font root and the log callback are shared by
// the process, so a test that changes one puts it back or clears it for the next.
FONT_FOLDER_TEST_FILE();

using gdikit::TestDc;

namespace {

// Bounding box of the inked pixels. The bounds start inverted, so the first pixel found replaces
// all four through min and max. While count is 0 they hold no position, and width() and height()
// answer 0 instead of subtracting them; tests therefore assert on count before they trust an edge.
struct Ink {
    // Because right and bottom are inclusive, columns 4 to 6 give a width of 6 - 4 + 1 = 3.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom inclusive
    int count = 0;
    int height() const { return count ? bottom - top + 1 : 0; }
    int width() const { return count ? right - left + 1 : 0; }
};

// Where a 32-bit DC filled white holds anything else.
Ink ink_of(const TestDc& t)
{
    Ink ink;
    // Compares colour only, not alpha, and counts the palest anti-aliased edge as ink. The box is
    // therefore the full extent of the text, not just of its solid strokes.
    for (int y = 0; y < t.bitmap->height; ++y)
        for (int x = 0; x < t.bitmap->width; ++x)
            if (t.rgb(x, y) != RGB(255, 255, 255)) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

// A white 32-bit page with black text in the default GUI font.
struct Page : TestDc {
    // The page is always 32 bits deep, since ink_of and rgb() read B, G and R bytes. The fill
    // comes first because ink_of takes pure white as the background.
    Page(int w = 160, int h = 60) : TestDc(w, h, 32)
    {
        fill_rgb(RGB(255, 255, 255));
        SetTextColor(dc, 0);
    }
    // Compares raw bytes, alpha included, so two renderings must agree exactly. The length comes
    // from this page alone: the other one must have the same dimensions, or the comparison reads
    // the wrong rows or past its end.
    bool same_pixels(const Page& other) const
    {
        return std::equal(bits, bits + bitmap->stride * bitmap->height, other.bits);
    }
};

// A length of -1 converts up to the terminator. The status is checked with EXPECT, since ASSERT
// cannot be used in a function that returns a value; on failure the caller still gets whatever was
// written.
std::string utf8(const char* text, int length = -1)
{
    std::string out;
    EXPECT_EQ(utf8_from_windows_text(text, length, &out), 1);
    return out;
}

}  // namespace

TEST(GdiText, FaceNamesMapToFontFilesAndSyntheticStyles)
{
    struct FaceCase {
        const char* face;
        int weight;
        int italic;
        const char* file;
        int style;
    };
    // Each row pins one rule of the mapping. Bold starts at 700: 699 stays plain. Where a face has
    // a bold file, weight picks that file and italic is added as a style; at 400 the italic file
    // is used and no style is needed. Where there is no such file, both are synthesised. Letter
    // case in the name is ignored, and unknown or empty names fall back to the sans file.
    const FaceCase cases[] = {
        {"VwZurich Cn BT", 700, 1, kFontFileZurichBold, TTF_STYLE_ITALIC},
        {"VwZurich Cn BT", 400, 1, kFontFileZurichItalic, TTF_STYLE_NORMAL},
        {"Zurich Cn BT", 400, 0, kFontFileSans, TTF_STYLE_NORMAL},
        {"zurich cn bt", 900, 0, kFontFileZurichBold, TTF_STYLE_NORMAL},
        {"Arial", 700, 0, kFontFileSans, TTF_STYLE_BOLD},
        {"", 400, 1, kFontFileSans, TTF_STYLE_ITALIC},
        {kDialogFaceName, 400, 0, kFontFileDialog, TTF_STYLE_NORMAL},
        {kCondensedFaceName, 700, 0, kFontFileCondensed, TTF_STYLE_BOLD},
        {"CENTSCHBOOK BT", 400, 0, kFontFileSchoolbook, TTF_STYLE_NORMAL},
        {"MS Sans Serif", 400, 0, kFontFileSans, TTF_STYLE_NORMAL},
        {"Trebuchet MS", 699, 0, kFontFileSans, TTF_STYLE_NORMAL},
    };
    for (const FaceCase& c : cases) {
        // Names the row in a failure message, as the assertions below are the same lines for each
        // row.
        SCOPED_TRACE(testing::Message() << c.face << " " << c.weight << " " << c.italic);
        HFONT font = CreateFontA(12, 0, 0, 0, c.weight, (DWORD)c.italic, 0, 0, 0, 0, 0, 0, 0, c.face);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->tag, GDI_TAG_FONT);
        EXPECT_STREQ(font->file_name, c.file);
        EXPECT_EQ(font->style, c.style);
        ValdrenneDeleteObject(font);
    }
    // With no LOGFONT at all the result is the sans file at height 12, the same height that a
    // request of 0 gets in the next test.
    HFONT plain = CreateFontIndirectA(nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->file_name, kFontFileSans);
    EXPECT_EQ(plain->requested_height, 12);
    ValdrenneDeleteObject(plain);
    // A null face name is stored as an empty string, so lfFaceName can be read without a check.
    HFONT null_face = CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    ASSERT_NE(null_face, nullptr);
    EXPECT_STREQ(null_face->logfont.lfFaceName, "");
    ValdrenneDeleteObject(null_face);

    // The default GUI font: the dialog face at 16.
    auto* gui = static_cast<GdiFont*>(GetStockObject(DEFAULT_GUI_FONT));
    ASSERT_NE(gui, nullptr);
    EXPECT_STREQ(gui->file_name, kFontFileDialog);
    EXPECT_EQ(gui->requested_height, 16);
    EXPECT_GT(gui->units_per_em, 0u);
    // Both values are in the font file's design units. Their difference is the part of the cell
    // beyond the em, which MeasurementsWithAFont sees as a positive tmInternalLeading.
    EXPECT_GT(gui->win_ascent_descent, gui->units_per_em);
}

TEST(GdiText, HeightSignMakesNoDifferenceToTheSize)
{
    Page page;
    HFONT positive = CreateFontA(16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Trebuchet MS");
    HFONT negative = CreateFontA(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Trebuchet MS");
    HFONT zero = CreateFontA(0, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Trebuchet MS");
    ASSERT_TRUE(positive && negative && zero);
    // The sign survives in logfont, so a caller reading the font back sees what it asked for. Only
    // 0 is replaced, by 12, and in both fields.
    EXPECT_EQ(positive->logfont.lfHeight, 16);
    EXPECT_EQ(negative->logfont.lfHeight, -16);
    EXPECT_EQ(zero->logfont.lfHeight, 12);
    EXPECT_EQ(zero->requested_height, 12);
    TEXTMETRICA a, b;
    SIZE sa, sb;
    ValdrenneSelectObject(page.dc, positive);
    GetTextMetricsA(page.dc, &a);
    ValdrenneGetTextExtentPoint32A(page.dc, "Height", -1, &sa);
    ValdrenneSelectObject(page.dc, negative);
    GetTextMetricsA(page.dc, &b);
    ValdrenneGetTextExtentPoint32A(page.dc, "Height", -1, &sb);
    // Equal metrics and extents show that 16 and -16 open the same size: a negative height is not
    // treated as an em height, which would give a taller cell.
    EXPECT_EQ(a.tmHeight, b.tmHeight);
    EXPECT_EQ(sa.cx, sb.cx);
    EXPECT_EQ(sa.cy, sb.cy);
    EXPECT_NEAR(a.tmHeight, 16, 1) << "the line height comes out close to the requested height";
    ValdrenneSelectObject(page.dc, zero);
    GetTextMetricsA(page.dc, &b);
    EXPECT_NEAR(b.tmHeight, 12, 1);
    // The stock font goes back in first, so that none of the three is still selected in the DC
    // when it is deleted.
    ValdrenneSelectObject(page.dc, GetStockObject(DEFAULT_GUI_FONT));
    ValdrenneDeleteObject(positive);
    ValdrenneDeleteObject(negative);
    ValdrenneDeleteObject(zero);
}

TEST(GdiText, Windows1252BecomesUtf8)
{
    // 0x93 and 0x94 are the curly quotes U+201C and U+201D, three bytes each in UTF-8. Bytes from
    // 0xA0 up keep their number as code point, so 0xE9 becomes U+00E9, the two bytes C3 A9.
    EXPECT_EQ(utf8("\x93quoted\x94"), "\xE2\x80\x9Cquoted\xE2\x80\x9D");
    EXPECT_EQ(utf8("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(utf8("\x80"), "\xE2\x82\xAC");
    // Unassigned bytes are neither dropped nor replaced: each becomes the control code point of
    // the same number, so 0x81 turns into U+0081, written C2 81.
    EXPECT_EQ(utf8("\x81\x8D\x8F\x90\x9D"), "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D") << "the five unassigned bytes";
    EXPECT_EQ(utf8("\x9F\xFF"), "\xC5\xB8\xC3\xBF");
    // An explicit length ends the conversion before the terminator.
    EXPECT_EQ(utf8("abcdef", 3), "abc");
    std::string out = "x";
    EXPECT_EQ(utf8_from_windows_text(nullptr, 3, &out), 0);

    // 0x93 measures as U+201C does.
    Page page;
    SIZE size;
    ASSERT_TRUE(ValdrenneGetTextExtentPoint32A(page.dc, "\x93", 1, &size));
    int w = 0, h = 0;
    // The length here counts UTF-8 bytes, hence 3 for one character. The DC has no mapping and the
    // scale is 1, so the font's pixel width and the logical width can be compared directly.
    TTF_GetStringSize(page.dc->font->ttf, "\xE2\x80\x9C", 3, &w, &h);
    EXPECT_EQ(size.cx, w);
    EXPECT_GT(size.cx, 0);
}

TEST(GdiText, MeasurementsWithoutAFont)
{
    SIZE size = {};
    // Without a font each character counts as a cell 8 wide and 12 high, so three characters give
    // 3 * 8 = 24. A null DC is measured the same way, not refused; only a missing output pointer
    // fails.
    EXPECT_TRUE(ValdrenneGetTextExtentPoint32A(nullptr, "abc", -1, &size));
    EXPECT_EQ(size.cx, 24);
    EXPECT_EQ(size.cy, 12);
    EXPECT_FALSE(ValdrenneGetTextExtentPoint32A(nullptr, "abc", 3, nullptr));
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    dc->font = nullptr;  // a DC whose font could not be opened (the default GUI font is never counted)
    // The explicit length counts, not the string: 2 of the 4 characters give 16.
    EXPECT_TRUE(ValdrenneGetTextExtentPoint32A(dc, "abcd", 2, &size));
    EXPECT_EQ(size.cx, 16);
    TEXTMETRICA tm;
    // A marker value, to show below that the call does not clear the whole structure.
    tm.tmDigitizedAspectX = 77;
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmDigitizedAspectX, 77) << "fields after tmOverhang are left alone";
    EXPECT_FALSE(GetTextMetricsA(dc, nullptr));
    ABC abc[2];
    EXPECT_TRUE(GetCharABCWidthsA(dc, 'a', 'b', abc));
    // The last element is checked to show that the range is inclusive: 'a' to 'b' fills two
    // entries, and 'x' to 'z' below fills three.
    EXPECT_EQ(abc[1].abcA, 0);
    EXPECT_EQ(abc[1].abcB, 8u);
    EXPECT_EQ(abc[1].abcC, 0);
    int widths[3];
    EXPECT_TRUE(GetCharWidthA(dc, 'x', 'z', widths));
    EXPECT_EQ(widths[2], 8);
    EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1)) << "no font, no text";
    ValdrenneDeleteDC(dc);
}

TEST(GdiText, MeasurementsWithAFont)
{
    Page page;
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(page.dc, &tm));
    EXPECT_NEAR(tm.tmHeight, 16, 1);
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_GT(tm.tmInternalLeading, 0) << "from the font file's ascent and descent beyond its em";
    EXPECT_LT(tm.tmInternalLeading, tm.tmHeight / 2);

    SIZE whole, i, w;
    ValdrenneGetTextExtentPoint32A(page.dc, "iW", 2, &whole);
    ValdrenneGetTextExtentPoint32A(page.dc, "i", 1, &i);
    ValdrenneGetTextExtentPoint32A(page.dc, "W", 1, &w);
    EXPECT_LT(i.cx, w.cx);
    // One unit of slack, as the width of a joined string need not be the exact sum of its
    // characters' widths.
    EXPECT_NEAR(whole.cx, i.cx + w.cx, 1);
    EXPECT_EQ(whole.cy, tm.tmHeight);
    SIZE empty;
    EXPECT_TRUE(ValdrenneGetTextExtentPoint32A(page.dc, "", -1, &empty));
    EXPECT_EQ(empty.cx, 0);

    int widths[2];
    ASSERT_TRUE(GetCharWidthA(page.dc, 'i', 'j', widths));
    EXPECT_EQ(widths[0], i.cx);
    // A reversed range is an error here, whereas GetCharABCWidthsA below accepts one and leaves
    // the array alone. Callers cannot treat the two return values alike.
    EXPECT_FALSE(GetCharWidthA(page.dc, 'j', 'i', widths));
    EXPECT_FALSE(GetCharWidthA(page.dc, 'i', 'j', nullptr));
    ABC abc[3] = {};
    // A marker that has to survive the reversed range in the next call.
    abc[0].abcB = 1234;
    ASSERT_TRUE(GetCharABCWidthsA(page.dc, 'W', 'V', abc)) << "first beyond last: nothing written, still 1";
    EXPECT_EQ(abc[0].abcB, 1234u);
    ASSERT_TRUE(GetCharABCWidthsA(page.dc, 'W', 'W', abc));
    EXPECT_NEAR((int)abc[0].abcB, w.cx, 1);
    ASSERT_TRUE(GetCharABCWidthsA(page.dc, 0x93, 0x93, abc));
    EXPECT_GT(abc[0].abcB, 0u);
    EXPECT_FALSE(GetCharABCWidthsA(page.dc, 'a', 'b', nullptr));

    // The setter returns the previous scale, so each call also checks what the one before stored:
    // 1.0 at the start, then 2.0, then the 1.0 that was stored for 0. The scale takes no DC and
    // applies to all of them, so the test must end with 1.0 in place.
    double old = valdrenne_set_font_device_scale(2.0);
    EXPECT_EQ(old, 1.0);
    TEXTMETRICA big;
    GetTextMetricsA(page.dc, &big);
    // The font was already in the DC when the scale changed, so the new scale has to reach fonts
    // that are open, not just those created later.
    EXPECT_NEAR(big.tmHeight, 2 * tm.tmHeight, 2);
    EXPECT_EQ(valdrenne_set_font_device_scale(0), 2.0);
    EXPECT_EQ(valdrenne_set_font_device_scale(1.0), 1.0) << "0 or less stores 1.0";
}

// Text in a DC whose window extent is twice its viewport extent is rendered at half the pixel height and
// measured back in logical units.
TEST(GdiText, MappingScalesRenderingButNotLogicalSizes)
{
    Page plain(200, 60), mapped(200, 60);
    SetMapMode(mapped.dc, MM_ANISOTROPIC);
    // Only the ratio to the viewport extent matters: 200 to 100 and 280 to 140 are both one half,
    // though 280 is far more than the page's 60 rows.
    SetWindowExtEx(mapped.dc, 200, 280, nullptr);
    SetViewportExtEx(mapped.dc, 100, 140, nullptr);
    SIZE a, b;
    ValdrenneGetTextExtentPoint32A(plain.dc, "Mapped text", -1, &a);
    ValdrenneGetTextExtentPoint32A(mapped.dc, "Mapped text", -1, &b);
    // One device pixel is two logical units here, so rounding at the smaller size comes back
    // doubled; the tolerances allow for that.
    EXPECT_NEAR(b.cy, a.cy, 2);
    EXPECT_NEAR(b.cx, a.cx, 4);
    TextOutA(plain.dc, 0, 0, "HHHH", 4);
    TextOutA(mapped.dc, 0, 0, "HHHH", 4);
    Ink full = ink_of(plain), half = ink_of(mapped);
    ASSERT_GT(full.count, 0);
    ASSERT_GT(half.count, 0);
    EXPECT_NEAR(half.height() * 2, full.height(), 2);
    EXPECT_NEAR(half.width() * 2, full.width(), 4);
    TEXTMETRICA tm;
    GetTextMetricsA(mapped.dc, &tm);
    EXPECT_NEAR(tm.tmHeight, 16, 2);
    // Text positions are mapped too.
    Page moved(200, 60);
    SetMapMode(moved.dc, MM_ANISOTROPIC);
    SetWindowExtEx(moved.dc, 200, 280, nullptr);
    SetViewportExtEx(moved.dc, 100, 140, nullptr);
    TextOutA(moved.dc, 100, 28, "HHHH", 4);
    Ink shifted = ink_of(moved);
    // Logical (100, 28) maps to device (50, 14). Comparing with the same text drawn at the origin
    // cancels the glyphs' own side and top margins, so the shift can be tested exactly.
    EXPECT_EQ(shifted.left - half.left, 50);
    EXPECT_EQ(shifted.top - half.top, 14);
}

// A sample of text into an 8-bit DC, blended with what is there and stored as the nearest
// palette entries, saved as a PNG for a look.
TEST(GdiText, TextIntoAnEightBitDcBlendsToNearestEntries)
{
    // Declared first so that a palette realised by an earlier test cannot take part in the colour
    // matching, and none is left behind.
    gdikit::NoRealizedPalette no_palette;
    TestDc page(240, 40, 8);
    HPALETTE palette = gdikit::grey_palette();
    // Only black, mid grey and white are greys; every other entry is pure red, far from any blend of grey.
    std::vector<PALETTEENTRY> red(256, PALETTEENTRY{255, 0, 0, 0});
    // With just three greys available, full ink must land on 0, background on 2 and half-covered
    // edges on 1. A blend matched wrongly would show up as a red index.
    red[0] = {0, 0, 0, 0};
    red[1] = {128, 128, 128, 0};
    red[2] = {255, 255, 255, 0};
    SetPaletteEntries(palette, 0, 256, red.data());
    SelectPalette(page.dc, palette, FALSE);
    page.fill_index(2);
    SetTextColor(page.dc, PALETTEINDEX(0));
    // The literal is split after \x93 because a hex escape takes in all the hex digits that
    // follow: c, a and f would become part of it.
    const char* sample = "Valdrenne \x93" "caf\xE9\x94 &Tolva";
    ASSERT_EQ(TextOutA(page.dc, 4, 6, sample, -1), 1);

    int counts[256] = {};
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 240; ++x) {
            int v = page.index(x, y);
            ++counts[v];
            // Index 2 is the background, so the box is gathered from every other index. ink_of
            // cannot do this, as it reads colours and not indices.
            if (v != 2) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    // The page has 240 * 40 = 9600 pixels, so one pixel stored as a red entry already makes the
    // sum fall short.
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 240 * 40) << "every pixel is one of the nearest greys";
    EXPECT_GT(counts[0], 150) << "solid ink";
    EXPECT_GT(counts[1], 40) << "anti-aliased edges blended to the mid grey";
    EXPECT_GE(left, 4);
    EXPECT_LE(left, 6);
    EXPECT_GE(top, 6);
    EXPECT_LE(bottom, 6 + 19);
    EXPECT_GT(right, 150);

    std::vector<uint32_t> argb(240 * 40);
    ASSERT_EQ(valdrenne_dc_copy_rgba(page.dc, argb.data(), 240 * 4, 40), 1);
    std::vector<uint32_t> rgba(argb.size());
    for (size_t k = 0; k < argb.size(); ++k) {  // 0xAARRGGBB to bytes R, G, B, A
        uint32_t v = argb[k];
        // The shifts pick bytes by value: 0xFF800000 gives 80, 00, 00, FF, which is opaque dark
        // red in R, G, B, A order.
        uint8_t bytes[4] = {(uint8_t)(v >> 16), (uint8_t)(v >> 8), (uint8_t)v, (uint8_t)(v >> 24)};
        std::memcpy(&rgba[k], bytes, 4);
    }
    EXPECT_TRUE(vtest::save_rgba_png(vtest::artifact_dir() + "/gdi_text_8bit.png", rgba.data(), 240, 40, 240 * 4));
    // The palette is taken out of the DC before it is deleted, while the DC itself lives on to the
    // end of the test.
    SelectPalette(page.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);
}

TEST(GdiText, TextOutAlignment)
{
    // One page for each alignment, all drawn at the same point, so that differences between the
    // ink boxes come from the alignment alone.
    Page left, right, centre, bottom, baseline;
    TextOutA(left.dc, 80, 30, "Align", 5);
    SetTextAlign(right.dc, TA_RIGHT);
    TextOutA(right.dc, 80, 30, "Align", 5);
    SetTextAlign(centre.dc, TA_CENTER);
    TextOutA(centre.dc, 80, 30, "Align", 5);
    SetTextAlign(bottom.dc, TA_BOTTOM);
    TextOutA(bottom.dc, 80, 30, "Align", 5);
    SetTextAlign(baseline.dc, TA_BASELINE);
    // Uses letters that end on the baseline: the g of "Align" would put the lowest ink below it.
    TextOutA(baseline.dc, 80, 30, "HIH", 3);
    Ink l = ink_of(left), r = ink_of(right), c = ink_of(centre), b = ink_of(bottom), base = ink_of(baseline);
    ASSERT_GT(l.count, 0);
    EXPECT_GE(l.left, 80);
    // The reference point is an exclusive right edge: ink may reach column 79 but not 80.
    // TA_BOTTOM treats row 30 in the same way.
    EXPECT_LT(r.right, 80);
    EXPECT_GT(r.right, 75);
    EXPECT_LT(c.left, 80);
    EXPECT_GT(c.right, 80);
    EXPECT_NEAR((c.left + c.right) / 2.0, 80, 3);
    SIZE extent;
    ValdrenneGetTextExtentPoint32A(left.dc, "Align", 5, &extent);
    EXPECT_EQ(r.width(), l.width());
    EXPECT_NEAR(l.left - r.left, extent.cx, 1) << "TA_RIGHT moves left by the whole width";
    EXPECT_NEAR(l.left - c.left, extent.cx / 2, 1) << "TA_CENTER by half of it";
    EXPECT_LT(b.bottom, 30);
    EXPECT_EQ(l.top - b.top, extent.cy) << "TA_BOTTOM moves up by the text's height";
    EXPECT_NEAR(base.bottom, 29, 1) << "letters without descenders sit on the baseline";
    EXPECT_GE(l.top, 30);

    EXPECT_EQ(TextOutA(left.dc, 0, 0, nullptr, 1), 0);
    // Zero characters count as failure for TextOutA, although measuring an empty string succeeds
    // with a width of 0.
    EXPECT_EQ(TextOutA(left.dc, 0, 0, "", 0), 0) << "nothing to render";
    EXPECT_EQ(TextOutA(nullptr, 0, 0, "x", 1), 0);
    HDC no_bitmap = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_EQ(TextOutA(no_bitmap, 0, 0, "x", 1), 0);
    ValdrenneDeleteDC(no_bitmap);
    // Text may start left of and above the bitmap: the visible part is drawn.
    Page edge;
    EXPECT_EQ(TextOutA(edge.dc, -7, -5, "Edge", 4), 1);
    Ink e = ink_of(edge);
    EXPECT_GT(e.count, 0);
    // Ink in column 0 shows that the text was cut at the edge, not moved inside or skipped.
    EXPECT_EQ(e.left, 0);
}

TEST(GdiText, TextColoursResolveThroughThePalette)
{
    gdikit::NoRealizedPalette no_palette;
    Page page;
    // Entry 40 is the only one that is not grey, so finding its colour on the page shows that the
    // index was looked up in the selected palette.
    HPALETTE palette = gdikit::grey_palette({{40, RGB(200, 0, 0)}});
    // Tall bold strokes have many fully covered pixels. Only those hold the exact text colour;
    // edge pixels are blends with white and are not counted below.
    HFONT big = CreateFontA(40, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    ValdrenneSelectObject(page.dc, big);
    SelectPalette(page.dc, palette, FALSE);
    SetTextColor(page.dc, PALETTEINDEX(40));
    TextOutA(page.dc, 2, 2, "IIII", 4);
    int solid = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x)
            if (page.rgb(x, y) == RGB(200, 0, 0)) ++solid;
    EXPECT_GT(solid, 100) << "solid ink takes the palette entry's colour";
    SelectPalette(page.dc, nullptr, FALSE);
    ValdrenneSelectObject(page.dc, GetStockObject(DEFAULT_GUI_FONT));
    ValdrenneDeleteObject(big);
    ValdrenneDeleteObject(palette);
}

// ---- DrawTextA ------------------------------------------------------------------------------------------------
TEST(GdiText, DrawTextPrefixes)
{
    RECT r = {10, 5, 150, 40};
    Page doubled, plain;
    EXPECT_GT(DrawTextA(doubled.dc, "&&Save", -1, &r, 0), 0);
    DrawTextA(plain.dc, "&Save", -1, &r, DT_NOPREFIX);
    EXPECT_TRUE(doubled.same_pixels(plain)) << "&& shows one &";
    EXPECT_GT(ink_of(plain).count, 0);

    Page trailing, bare;
    DrawTextA(trailing.dc, "Save&", -1, &r, DT_SINGLELINE);
    DrawTextA(bare.dc, "Save", -1, &r, DT_SINGLELINE);
    EXPECT_TRUE(trailing.same_pixels(bare)) << "a trailing & is dropped";

    // E&xit on one line: Exit with the x underlined, one row at the bottom of the text cell.
    Page underlined, exit;
    int height = DrawTextA(underlined.dc, "E&xit", -1, &r, DT_SINGLELINE);
    DrawTextA(exit.dc, "Exit", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    ASSERT_GT(height, 0);
    SIZE e, x;
    ValdrenneGetTextExtentPoint32A(exit.dc, "E", 1, &e);
    ValdrenneGetTextExtentPoint32A(exit.dc, "x", 1, &x);
    // DrawTextA returns the height of the text cell, so with the top at 5 and a height of 16 the
    // underline would be expected in row 5 + 16 - 1 = 20.
    int row = r.top + height - 1;
    for (int col = 0; col < 160; ++col) {
        // The underline covers the advance width of the x, not its ink, and starts where the E's
        // advance ends.
        bool in_underline = col >= r.left + e.cx && col < r.left + e.cx + x.cx;
        for (int y = 0; y < 60; ++y) {
            if (y == row && in_underline) {
                ASSERT_EQ(underlined.rgb(col, y), 0u) << col;
            } else {
                // Outside the underline the page must match a plain "Exit", which also proves that
                // the ampersand takes up no width.
                ASSERT_EQ(underlined.rgb(col, y), exit.rgb(col, y)) << col << "," << y;
            }
        }
    }
    // Wrapped text underlines nothing; DT_NOPREFIX draws every ampersand.
    Page wrapped, wrapped_exit;
    DrawTextA(wrapped.dc, "E&xit", -1, &r, 0);
    DrawTextA(wrapped_exit.dc, "Exit", -1, &r, 0);
    EXPECT_TRUE(wrapped.same_pixels(wrapped_exit));
    // Separate copies, because DT_CALCRECT writes the measured size into the rectangle it is
    // given.
    RECT a = r, b = r;
    DrawTextA(exit.dc, "E&xit", -1, &a, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    DrawTextA(exit.dc, "Exit", -1, &b, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_GT(a.right, b.right);
}

TEST(GdiText, DrawTextWordBreaksAndCalcRect)
{
    Page page;
    SIZE two_words, line;
    ValdrenneGetTextExtentPoint32A(page.dc, "alpha beta", -1, &two_words);
    ValdrenneGetTextExtentPoint32A(page.dc, "alpha beta gamma delta", -1, &line);
    // Wide enough for two words but not three, so the third must wrap. The height starts at 0,
    // which DT_CALCRECT accepts, as it only measures.
    RECT narrow = {0, 0, two_words.cx + 2, 0};
    int wrapped = DrawTextA(page.dc, "alpha beta gamma delta", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(wrapped, 2 * line.cy - 1) << "two lines or more";
    EXPECT_EQ(narrow.bottom, wrapped);
    EXPECT_LE(narrow.right, two_words.cx + 2);
    EXPECT_TRUE(ink_of(page).count == 0) << "DT_CALCRECT draws nothing";

    // Narrower than the text and away from the origin: on a single line the right edge grows to
    // fit, and the results are offset from left and top, so the bottom is 7 plus the height.
    RECT single = {5, 7, 6 + two_words.cx, 7};
    int one = DrawTextA(page.dc, "alpha beta gamma delta", -1, &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_NEAR(one, line.cy, 1);
    EXPECT_EQ(single.bottom, 7 + one);
    EXPECT_NEAR(single.right - single.left, line.cx, 1);

    RECT flat = {0, 0, 100, 0};
    EXPECT_EQ(DrawTextA(page.dc, "Flat", -1, &flat, 0), 0) << "an empty height without DT_CALCRECT";
    // An empty width is refused even with DT_CALCRECT, unlike the empty height above.
    RECT backwards = {50, 0, 50, 30};
    EXPECT_EQ(DrawTextA(page.dc, "Nothing", -1, &backwards, DT_CALCRECT), 0);
    EXPECT_EQ(DrawTextA(page.dc, nullptr, -1, &flat, DT_CALCRECT), 0);
    EXPECT_EQ(DrawTextA(page.dc, "x", -1, nullptr, DT_CALCRECT), 0);

    // Drawn, the wrapped lines sit one under the other inside the rectangle's width.
    RECT box = {0, 0, two_words.cx + 2, 60};
    // The page is still blank at this point, so the ink found next belongs to this call alone.
    // Drawing and measuring must agree on the height.
    int drawn = DrawTextA(page.dc, "alpha beta gamma delta", -1, &box, DT_WORDBREAK);
    EXPECT_EQ(drawn, wrapped);
    Ink ink = ink_of(page);
    EXPECT_LE(ink.right, two_words.cx + 1);
    EXPECT_GT(ink.height(), line.cy);
}

// A centred text wrapped onto lines centres each line on the rectangle: a short last line stood at the block's left
// edge, under the first letters of a longer one.
TEST(GdiText, EachWrappedLineOfACentredTextIsCentred)
{
    SIZE first{};
    Page page;
    ValdrenneGetTextExtentPoint32A(page.dc, "alpha beta gamma", -1, &first);
    // Room for the first three words and 4 units more, so "delta" falls onto a second line of its
    // own.
    RECT box = {0, 0, first.cx + 4, 60};
    const int height = DrawTextA(page.dc, "alpha beta gamma delta", -1, &box, DT_CENTER | DT_WORDBREAK);
    ASSERT_GT(height, 0);
    // The second line alone: the rows below the first line's.
    Ink last;
    // The two lines are equally high and start at row 0, so half the returned height is where the
    // second begins. Only left, right and count are gathered; top and bottom keep their starting
    // values and must not be used.
    for (int y = height / 2; y < page.bitmap->height; ++y)
        for (int x = 0; x < page.bitmap->width; ++x)
            if (page.rgb(x, y) != RGB(255, 255, 255)) {
                last.left = std::min(last.left, x);
                last.right = std::max(last.right, x);
                ++last.count;
            }
    ASSERT_GT(last.count, 0);
    EXPECT_NEAR((last.left + last.right) / 2.0, (box.right - box.left) / 2.0, 3) << "\"delta\" from " << last.left << " to " << last.right;
}

TEST(GdiText, DrawTextPlacement)
{
    RECT r = {20, 10, 140, 50};
    Page left, right, centre, vcentre, bottom;
    DrawTextA(left.dc, "Place", -1, &r, DT_SINGLELINE);
    DrawTextA(right.dc, "Place", -1, &r, DT_SINGLELINE | DT_RIGHT);
    DrawTextA(centre.dc, "Place", -1, &r, DT_SINGLELINE | DT_CENTER);
    DrawTextA(vcentre.dc, "Place", -1, &r, DT_SINGLELINE | DT_VCENTER);
    int h = DrawTextA(bottom.dc, "Place", -1, &r, DT_SINGLELINE | DT_BOTTOM);
    Ink l = ink_of(left), rt = ink_of(right), c = ink_of(centre), v = ink_of(vcentre), b = ink_of(bottom);
    ASSERT_GT(l.count, 0);
    EXPECT_GE(l.left, 20);
    EXPECT_LE(l.left, 22);
    EXPECT_LE(rt.right, 139);
    EXPECT_GE(rt.right, 136);
    EXPECT_NEAR((c.left + c.right) / 2.0, 80, 3);
    // The rectangle is 50 - 10 = 40 high. With a text height of 16, centring would move the ink
    // down by 12 and bottom alignment by 24, measured against the top-aligned page.
    EXPECT_EQ(v.top - l.top, (40 - h) / 2);
    EXPECT_EQ(b.top - l.top, 40 - h);

    // A text wider than its rectangle spills over the left edge and is cut at the right one.
    RECT tight = {60, 10, 80, 50};
    Page spill;
    DrawTextA(spill.dc, "Overflowing", -1, &tight, DT_SINGLELINE | DT_RIGHT);
    Ink s = ink_of(spill);
    EXPECT_LT(s.left, 60);
    EXPECT_LT(s.right, 80);
    Page cut;
    // Only 8 rows high, less than a line of the default font, so the lower part of the letters
    // must be cut at the rectangle's bottom.
    RECT low = {0, 0, 160, 8};
    DrawTextA(cut.dc, "Cut", -1, &low, DT_SINGLELINE);
    EXPECT_LT(ink_of(cut).bottom, 8);
}

// Rectangles and positions at the ends of the coordinate range: the centre of the widest rectangle is the
// origin, so a centred text straddles the page's top-left corner; nothing wraps around; DT_CALCRECT's edges
// stop at the range's end.
TEST(GdiText, ExtremeRectanglesAndPositionsKeepTheirGeometry)
{
    // The width is 2^32 - 1 and does not fit a 32-bit int, so computing it in int would overflow.
    // The true centre is -0.5, next to the origin.
    RECT all = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    Page centred;
    EXPECT_GT(DrawTextA(centred.dc, "&Fen", -1, &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 0);
    Ink c = ink_of(centred);
    ASSERT_GT(c.count, 0) << "the right half of the text lands at the origin";
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    EXPECT_LT(c.right, 20);
    EXPECT_LT(c.bottom, 12);

    Page wrapped;
    RECT wide = {INT32_MIN, 0, INT32_MAX, 60};
    EXPECT_GT(DrawTextA(wrapped.dc, "Fen Isle Grove", -1, &wide, DT_RIGHT | DT_WORDBREAK), 0);
    EXPECT_EQ(ink_of(wrapped).count, 0) << "right-aligned at the far end of the range";

    Page edges;
    SetTextAlign(edges.dc, TA_RIGHT);
    // Right alignment subtracts the text width from a position that is already the smallest int.
    // The call must still succeed, with the text far off the page.
    EXPECT_EQ(TextOutA(edges.dc, INT32_MIN, 0, "Crag", -1), 1);
    SetTextAlign(edges.dc, TA_CENTER | TA_BASELINE);
    EXPECT_EQ(TextOutA(edges.dc, INT32_MIN + 1, INT32_MIN, "Crag", -1), 1);
    EXPECT_EQ(ink_of(edges).count, 0) << "left of and above the page, not wrapped onto it";

    RECT measured = {INT32_MAX - 4, INT32_MAX - 2, INT32_MAX, INT32_MAX};
    int height = DrawTextA(edges.dc, "Meadow", -1, &measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(measured.right, INT32_MAX);
    EXPECT_EQ(measured.bottom, INT32_MAX);
    // The returned height is the clamped one: the top is INT32_MAX - 2 and the bottom stops at
    // INT32_MAX, which leaves 2, less than the line really needs.
    EXPECT_EQ(height, 2);
}

// A screen asks for its fonts at every text it draws: a missing font file is logged once, not at every try.
TEST(GdiText, AMissingFontFileIsLoggedOncePerFile)
{
    // Static so that the lambda below can reach it without a capture; SDL takes a plain function
    // pointer, and a capturing lambda does not convert to one. It is cleared because it would
    // outlive a repeated run of the test.
    static std::vector<std::string> lines;
    lines.clear();
    SDL_LogOutputFunction old_log = nullptr;
    void* old_data = nullptr;
    SDL_GetLogOutputFunction(&old_log, &old_data);
    SDL_SetLogOutputFunction([](void*, int, SDL_LogPriority, const char* message) { lines.emplace_back(message); },
                             nullptr);
    // Copied into a string, so that the value does not depend on the returned pointer once the
    // root is changed.
    const std::string saved = valdrenne_default_font_root();
    vtest::TempDir empty;
    valdrenne_set_default_font_root(empty.path().c_str());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Trebuchet MS"), nullptr);
        EXPECT_EQ(CreateFontA(14, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kDialogFaceName), nullptr);
    }
    // Root and log callback are restored before the first ASSERT, which would leave the function
    // and skip them.
    valdrenne_set_default_font_root(saved.c_str());
    SDL_SetLogOutputFunction(old_log, old_data);
    std::vector<std::string> fonts;
    // Other messages may reach the callback too, so only the font failures are counted.
    for (const std::string& line : lines)
        if (line.find("could not open font") != std::string::npos) fonts.push_back(line);
    ASSERT_EQ(fonts.size(), 2u) << "one line for each of the two files";
    EXPECT_NE(fonts[0], fonts[1]);
    for (const std::string& line : fonts) EXPECT_NE(line.find(empty.path()), std::string::npos) << line;
}

TEST(GdiText, FontFilesAndFolder)
{
    std::string saved = valdrenne_default_font_root();
    {
        vtest::TempDir empty;
        valdrenne_set_default_font_root(empty.path().c_str());
        EXPECT_EQ(CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Trebuchet MS"), nullptr) << "no file";
        // A file that exists but cannot be parsed gives null, just as a missing one does.
        empty.write("TT0298M_.TTF", "not a font");
        EXPECT_EQ(CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Trebuchet MS"), nullptr) << "no font";
    }
    // Backslashes are turned into forward slashes when the root is stored, and null is stored as
    // an empty string.
    valdrenne_set_default_font_root("C:\\Tolva\\Fonts");
    EXPECT_STREQ(valdrenne_default_font_root(), "C:/Tolva/Fonts");
    valdrenne_set_default_font_root(nullptr);
    EXPECT_STREQ(valdrenne_default_font_root(), "");
    // Must come before the calls below, which rely on the real font folder.
    valdrenne_set_default_font_root(saved.c_str());
    EXPECT_EQ(AddFontResourceA("TT0298M_.TTF"), 1);
    {
        // A file that is not a font, or a font cut short, is refused as the system refuses it.
        vtest::TempDir damaged;
        const std::string whole = vtest::read_file(gdikit::FontFolderEnvironment::path() + "/TT0298M_.TTF");
        // Stops here if the font was not read, since half of an empty string would not be a
        // truncated font.
        ASSERT_GT(whole.size(), 1000u);
        damaged.write("cut.ttf", whole.substr(0, whole.size() / 2));
        damaged.write("empty.ttf", "");
        damaged.write("text.ttf", "not a font");
        for (const char* name : {"cut.ttf", "empty.ttf", "text.ttf", "absent.ttf"})
            EXPECT_EQ(AddFontResourceA(damaged.file(name).c_str()), 0) << name;
        // The complete bytes under another name are accepted, so the refusals above come from the
        // content and not from the folder or the file name.
        damaged.write("whole.ttf", whole);
        EXPECT_EQ(AddFontResourceA(damaged.file("whole.ttf").c_str()), 1);
    }
    EXPECT_EQ(AddFontResourceA(""), 0);
    EXPECT_EQ(AddFontResourceA(nullptr), 0);
    EXPECT_EQ(RemoveFontResourceA("x"), 1);
    // The file is found in any letter case, as every file of the program.
    std::string lower = gdikit::FontFolderEnvironment::path() + "/tt0127m_.ttf";
    std::rename((gdikit::FontFolderEnvironment::path() + "/TT0127M_.TTF").c_str(), lower.c_str());
    HFONT font = CreateFontA(12, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, kDialogFaceName);
    // EXPECT and not ASSERT: the rename after it has to run even on failure, because the folder is
    // shared by the whole test program and later tests need the file under its usual name.
    EXPECT_NE(font, nullptr);
    std::rename(lower.c_str(), (gdikit::FontFolderEnvironment::path() + "/TT0127M_.TTF").c_str());
    ValdrenneDeleteObject(font);
}
