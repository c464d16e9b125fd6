// Bitmaps and DIB sections, blits with each raster operation across 8, 24 and 32 bits, stretching, single
// pixels, SetDIBitsToDevice and the two bridges to SDL pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_test_kit.h"

// These tests make small bitmaps, draw on them through the GDI layer and read pixels back to pin
// exact results. The usual path is a TestDc filled with known indices or colours, one drawing
// call, then checks both inside and just outside the area it should reach. Colours of an 8-bit
// page come from its own table first, then from a palette, and without either from the grey of the
// index. A palette realised on one DC also colours other DCs, so tests that depend on its absence
// begin with gdikit::NoRealizedPalette. Palettes are deselected before they are deleted, so that
// no later drawing resolves through a dead one.
FONT_FOLDER_TEST_FILE();

using gdikit::quad;
using gdikit::TestDc;

// Follows one header through several changes. The same info block is reused from call to call, so
// a later case depends on the fields that earlier ones set.
TEST(GdiBitmap, DibSectionsAndTheirColourTables)
{
    // BITMAPINFO declares room for a single colour, so the block is sized by hand for the header
    // and 256 entries. Writing bmiColors[1] and up into a plain BITMAPINFO would run past its end.
    std::vector<uint8_t> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    // In field order: header size 40, 5 wide, 3 high (positive, hence bottom-up), 1 plane, 8 bits.
    // The 3 near the end is biClrUsed.
    info->bmiHeader = {40, 5, 3, 1, 8, 0, 0, 0, 0, 3, 0};
    info->bmiColors[0] = quad(255, 0, 0);
    info->bmiColors[1] = quad(0, 255, 0);
    info->bmiColors[2] = quad(0, 0, 255);
    info->bmiColors[3] = quad(9, 9, 9);  // beyond biClrUsed: not copied
    void* bits = nullptr;
    HBITMAP bm = ValdrenneCreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->tag, GDI_TAG_BITMAP);
    EXPECT_EQ(bits, bm->pixels);
    EXPECT_EQ(bm->top_down, 0);
    // A row of 5 one-byte pixels is padded to a multiple of 4, so rows lie 8 bytes apart.
    EXPECT_EQ(bm->stride, 8);
    EXPECT_EQ(bm->own_table, 1);
    EXPECT_GT(bm->table_revision, 0);
    // The kept table is red first, while RGBQUAD stores blue first: red of entry 0 is at [0] and
    // blue of entry 2 at [2].
    EXPECT_EQ(bm->color_table[0][0], 255);
    EXPECT_EQ(bm->color_table[2][2], 255);
    EXPECT_EQ(bm->color_table[3][0], 0);
    // The pixels start at zero over the whole 8 x 3 bytes, row padding included.
    for (int i = 0; i < 8 * 3; ++i) ASSERT_EQ(static_cast<uint8_t*>(bits)[i], 0);
    // Bottom-up: row 0 is the last row in memory.
    EXPECT_EQ(gdi_pixel_address(bm, 1, 0), bm->pixels + 16 + 1);
    ValdrenneDeleteObject(bm);

    HBITMAP pal = ValdrenneCreateDIBSection(nullptr, info, DIB_PAL_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(pal->own_table, 0) << "DIB_PAL_COLORS keeps no table of its own";
    ValdrenneDeleteObject(pal);
    // Windows reads a biClrUsed of 0 in an 8-bit header as the full 256 colours. Here such a
    // section gets no table of its own, so its colours must come from a palette or the grey of the
    // index.
    info->bmiHeader.biClrUsed = 0;
    HBITMAP none = ValdrenneCreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(none->own_table, 0);
    ValdrenneDeleteObject(none);

    // A negative height asks for a top-down bitmap and is stored as 2 with top_down set. Five
    // pixels of 3 bytes make 15, padded to a stride of 16.
    info->bmiHeader = {40, 5, -2, 1, 24, 0, 0, 0, 0, 0, 0};
    HBITMAP rgb = ValdrenneCreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(rgb->stride, 16);
    EXPECT_EQ(rgb->top_down, 1);
    EXPECT_EQ(rgb->height, 2);
    ValdrenneDeleteObject(rgb);

    EXPECT_EQ(ValdrenneCreateDIBSection(nullptr, nullptr, 0, &bits, nullptr, 0), nullptr);
    // The header is still the valid 24-bit one, so the missing place for the bits pointer is the
    // sole reason for this refusal.
    EXPECT_EQ(ValdrenneCreateDIBSection(nullptr, info, 0, nullptr, nullptr, 0), nullptr);
    info->bmiHeader.biWidth = 0;
    EXPECT_EQ(ValdrenneCreateDIBSection(nullptr, info, 0, &bits, nullptr, 0), nullptr);
    // At 24 bits this asks for 3 x 2^20 x 2^20 bytes. In 32-bit arithmetic that product wraps to
    // 0, so the size has to be checked in a wider type or before multiplying.
    info->bmiHeader.biWidth = 1 << 20;
    info->bmiHeader.biHeight = 1 << 20;
    EXPECT_EQ(ValdrenneCreateDIBSection(nullptr, info, 0, &bits, nullptr, 0), nullptr) << "too big fails cleanly";
}

// CreateBitmap below 8 bits unpacks rows padded to 16 bits and reads nothing beyond them (the buffers here are
// exactly that size, so AddressSanitizer reports any byte more).
TEST(GdiBitmap, SmallDepthBitmapsReadOnlyTheirPackedRows)
{
    std::vector<uint8_t> mono = {0xC0, 0x40, 0xFF, 0xC0};  // two rows of 10 pixels, 2 bytes each
    HBITMAP glyphs = ValdrenneCreateBitmap(10, 2, 1, 1, mono.data());
    ASSERT_NE(glyphs, nullptr);
    // The depth is still reported as 1, although the pixels are unpacked to a byte apiece, as the
    // reads through gdi_pixel_address below show.
    EXPECT_EQ(glyphs->bits_per_pixel, 1);
    EXPECT_EQ(glyphs->top_down, 1) << "the first row given is the top row";
    // The highest bit is the leftmost pixel: 0xC0 sets pixels 0 and 1, and the second bit of 0x40
    // sets pixel 9. The last six bits of each 2-byte row are padding.
    const int row0[10] = {1, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(*gdi_pixel_address(glyphs, x, 0), row0[x]) << x;
        EXPECT_EQ(*gdi_pixel_address(glyphs, x, 1), 1) << x;
    }
    BITMAP info;
    // The result is the number of bytes filled in. A BITMAP takes 32 with an 8-byte pointer: four
    // 4-byte numbers, two 2-byte ones, 4 bytes of padding and the pointer.
    ASSERT_EQ(valdrenne_GetObjectA(glyphs, sizeof info, &info), 32);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(info.bmWidth, 10);
    ValdrenneDeleteObject(glyphs);

    // Three 4-bit pixels take 12 bits, padded to 2 bytes. The high half of a byte comes first, so
    // 0x12 0x30 reads 1, 2, 3 and the last 0 is padding.
    std::vector<uint8_t> nibbles = {0x12, 0x30};
    HBITMAP four = ValdrenneCreateBitmap(3, 1, 1, 4, nibbles.data());
    EXPECT_EQ(*gdi_pixel_address(four, 0, 0), 1);
    EXPECT_EQ(*gdi_pixel_address(four, 1, 0), 2);
    EXPECT_EQ(*gdi_pixel_address(four, 2, 0), 3);
    ValdrenneDeleteObject(four);

    // From 8 bits up the given bytes are copied in memory order into a bottom-up bitmap.
    std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    // Rows of 3 pixels are 4 bytes apart, so 4 and 8 are padding. The first stored row (1, 2, 3)
    // is the bottom one, which puts 1 at (0, 1) and 7 at (2, 0).
    HBITMAP page = ValdrenneCreateBitmap(3, 2, 1, 8, bytes.data());
    EXPECT_EQ(page->own_table, 0);
    EXPECT_EQ(*gdi_pixel_address(page, 0, 1), 1);
    EXPECT_EQ(*gdi_pixel_address(page, 2, 0), 7);
    ValdrenneDeleteObject(page);
    // Two planes and a width of 0 are both refused with nullptr.
    EXPECT_EQ(ValdrenneCreateBitmap(2, 2, 2, 32, nullptr), nullptr);
    EXPECT_EQ(ValdrenneCreateBitmap(0, 2, 1, 8, nullptr), nullptr);
}

// A compatible bitmap takes its depth from the DC it is made for; without a DC it is an 8-bit one
// with no table of its own.
TEST(GdiBitmap, CompatibleBitmapsAndLoadBitmap)
{
    TestDc deep(2, 2, 24);
    HBITMAP a = ValdrenneCreateCompatibleBitmap(deep.dc, 4, 4);
    EXPECT_EQ(a->bits_per_pixel, 24);
    EXPECT_EQ(a->top_down, 0);
    HBITMAP b = ValdrenneCreateCompatibleBitmap(nullptr, 4, 4);
    EXPECT_EQ(b->bits_per_pixel, 8);
    EXPECT_EQ(b->own_table, 0);
    ValdrenneDeleteObject(a);
    ValdrenneDeleteObject(b);

    HBITMAP reduce = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_REDUCE));
    ASSERT_NE(reduce, nullptr);
    EXPECT_EQ(reduce->width, 18);
    EXPECT_EQ(reduce->height, 18);
    EXPECT_EQ(reduce->bits_per_pixel, 8);
    // Number 101 gives a 1 x 1 bitmap rather than nullptr, so a caller cannot rely on nullptr to
    // learn that it got no real picture. It is deleted like any other bitmap.
    HBITMAP other = LoadBitmapA(nullptr, MAKEINTRESOURCEA(101));
    EXPECT_EQ(other->width, 1);
    EXPECT_EQ(other->height, 1);
    ValdrenneDeleteObject(reduce);
    ValdrenneDeleteObject(other);
}

// ---- BitBlt -----------------------------------------------------------------------------------------------------
// Every depth pair and raster operation on grey pictures: 8-bit pixels carry a grey table, so index v and the
// colour (v, v, v) name the same thing at every depth.
TEST(GdiBitmap, BitBltRasterOperationsAcrossDepths)
{
    gdikit::NoRealizedPalette no_palette;
    // Chosen so that the results cannot be confused: 0xB4 & 0x6C is 0x24 and 0xB4 | 0x6C is 0xFC,
    // both different from the source and from the destination.
    const uint8_t s = 0xB4, d = 0x6C;
    struct Rop {
        DWORD rop;
        uint8_t expected;
    };
    // Only SRCAND and SRCPAINT combine the two pictures. The remaining codes, NOTSRCCOPY,
    // SRCINVERT and BLACKNESS among them, are expected to give the plain source value, not an
    // inverted, XORed or black one.
    const Rop rops[] = {{SRCCOPY, s},    {SRCAND, s & d},  {SRCPAINT, s | d},
                        {NOTSRCCOPY, s}, {SRCINVERT, s}, {BLACKNESS, s}};
    const int depths[] = {8, 24, 32};
    for (int sd : depths) {
        for (int dd : depths) {
            for (const Rop& r : rops) {
                SCOPED_TRACE(testing::Message() << sd << " -> " << dd << " rop " << std::hex << r.rop);
                TestDc src(4, 3, sd, sd == 8 ? gdikit::grey_table() : std::vector<RGBQUAD>{});
                TestDc dst(4, 3, dd, dd == 8 ? gdikit::grey_table() : std::vector<RGBQUAD>{});
                if (sd == 8) src.fill_index(s); else src.fill_rgb(RGB(s, s, s));
                if (dd == 8) dst.fill_index(d); else dst.fill_rgb(RGB(d, d, d));
                // The 2 x 2 copy at (1, 1) leaves a border on the 4 x 3 destination, so the checks
                // at (0, 0) and (3, 1) catch writes that stray.
                ASSERT_TRUE(ValdrenneBitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, r.rop));
                // With the grey table an index equals its grey level, so the index of an 8-bit
                // page and the red of a colour page can be held against one expected number.
                auto value = [&](int x, int y) { return dd == 8 ? dst.index(x, y) : GetRValue(dst.rgb(x, y)); };
                EXPECT_EQ(value(1, 1), r.expected);
                EXPECT_EQ(value(2, 2), r.expected);
                EXPECT_EQ(value(0, 0), d);
                EXPECT_EQ(value(3, 1), d);
                if (dd != 8) {
                    EXPECT_EQ(dst.rgb(2, 1), RGB(r.expected, r.expected, r.expected));
                }
                if (dd == 32) {
                    EXPECT_EQ(dst.alpha(1, 1), 255);
                }
            }
        }
    }
}

// A palette page copied to a colour page, as every frame is, moves whole runs of pixels at once: each pixel of every
// run, however long and wherever it starts, is its own index's colour made opaque, and the pixels beside the run
// keep theirs. Every index differs from its neighbours in each of its bytes, so a pixel taken from the wrong index
// or written to the wrong place shows.
TEST(GdiBitmap, APalettePagesCopyToAColourPageGivesEachPixelItsIndexsColour)
{
    gdikit::NoRealizedPalette no_palette;
    std::vector<RGBQUAD> table;
    // For example, index 17 becomes (17, 238, 119). Since 7 is odd, 7i modulo 256 does not repeat
    // within the table, so even blue alone tells the indices apart.
    for (int i = 0; i < 256; ++i) table.push_back(quad(i, 255 - i, (i * 7) & 0xFF));
    const COLORREF kBeside = RGB(1, 2, 3);
    // The widths fall below, on and above 8 and 16, so a copy that works in blocks of such a size
    // meets a remainder of none, of one pixel and of nearly a whole block. The starts shift the
    // runs off even positions.
    const struct {
        int width, source_x, dest_x;
    } cases[] = {{1, 0, 0}, {7, 1, 0}, {8, 0, 0}, {8, 3, 5}, {9, 0, 1}, {15, 2, 0}, {16, 0, 3}, {17, 5, 2}, {40, 1, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " pixels from " << c.source_x << " to " << c.dest_x);
        // The extra columns at the right give an overrun somewhere visible to land: 4 destination
        // pixels past the run must still show kBeside.
        const int source_width = c.source_x + c.width + 3, dest_width = c.dest_x + c.width + 4;
        TestDc src(source_width, 2, 8, table);
        TestDc dst(dest_width, 2, 32);
        // Neighbouring columns are 29 apart modulo 256. As 29 is odd, no index comes twice in a
        // row this short, so a pixel taken from a wrong column differs. The two rows are offset by
        // 101.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < source_width; ++x) src.set_index(x, y, static_cast<uint8_t>((x * 29 + y * 101 + 17) & 0xFF));
        dst.fill_rgb(kBeside);
        ASSERT_TRUE(ValdrenneBitBlt(dst.dc, c.dest_x, 0, c.width, 2, src.dc, c.source_x, 0, SRCCOPY));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < dest_width; ++x) {
                // The source column behind a destination column. In the case {8, 3, 5},
                // destination 5 comes from source 3 and destination 12 from source 10.
                const int from = x - c.dest_x + c.source_x;
                const bool in_run = x >= c.dest_x && x < c.dest_x + c.width;
                // Beside the run, from can fall outside the source (column 0 of that same case
                // gives -2), so index 0 is looked up instead and its colour goes unused.
                const RGBQUAD q = table[src.index(in_run ? from : 0, y)];
                EXPECT_EQ(dst.rgb(x, y), in_run ? RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) : kBeside) << x << "," << y;
                EXPECT_EQ(dst.alpha(x, y), 255) << x << "," << y;
            }
    }
}

// A copy is cut to what both bitmaps have, and cutting one side moves the start of the other by
// the same amount. The source's top row holds 100 + x, so a value read back names the column it
// came from.
TEST(GdiBitmap, BitBltEdgeClipping)
{
    TestDc src(30, 2, 8);
    TestDc dst(20, 2, 8);
    for (int x = 0; x < 30; ++x) src.set_index(x, 0, (uint8_t)(100 + x));
    dst.fill_index(7);
    // Five columns fall off the left edge, so destination 0 shows source 10 + 5, which holds 115.
    // The 15 columns left end at destination 14 with 129.
    ASSERT_TRUE(ValdrenneBitBlt(dst.dc, -5, 0, 20, 1, src.dc, 10, 0, SRCCOPY));
    for (int x = 0; x < 15; ++x) EXPECT_EQ(dst.index(x, 0), 115 + x) << x;
    EXPECT_EQ(dst.index(15, 0), 7) << "15 columns only";

    dst.fill_index(7);
    // The source starts 3 columns before its bitmap, so destinations 2 to 4 have nothing to take
    // and keep 7. Source 0 lands at 5 and source 1 at 6, where the width of 5 ends.
    ASSERT_TRUE(ValdrenneBitBlt(dst.dc, 2, 0, 5, 1, src.dc, -3, 0, SRCCOPY));
    EXPECT_EQ(dst.index(4, 0), 7);
    EXPECT_EQ(dst.index(5, 0), 100);
    EXPECT_EQ(dst.index(6, 0), 101);
    EXPECT_EQ(dst.index(7, 0), 7);

    dst.fill_index(7);
    // Both bitmaps have just 2 more columns here, 18 and 19 against 28 and 29, and the destination
    // has one more row, so a 10 x 10 request draws 2 pixels.
    ASSERT_TRUE(ValdrenneBitBlt(dst.dc, 18, 1, 10, 10, src.dc, 28, 0, SRCCOPY)) << "limited by both bitmaps";
    EXPECT_EQ(dst.index(18, 1), 128);
    EXPECT_EQ(dst.index(19, 1), 129);
    EXPECT_TRUE(ValdrenneBitBlt(dst.dc, 25, 0, 5, 1, src.dc, 0, 0, SRCCOPY)) << "nothing left is still success";
    // Clipping everything away counts as success, but a zero width, a missing DC or a DC with no
    // bitmap selected, on either side, is a failure.
    EXPECT_FALSE(ValdrenneBitBlt(dst.dc, 0, 0, 0, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(ValdrenneBitBlt(dst.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    HDC empty = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_FALSE(ValdrenneBitBlt(empty, 0, 0, 1, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(ValdrenneBitBlt(dst.dc, 0, 0, 1, 1, empty, 0, 0, SRCCOPY));
    ValdrenneDeleteDC(empty);

    // Within one row a copy moves the row as a block.
    for (int x = 0; x < 6; ++x) dst.set_index(x, 0, (uint8_t)x);
    // Source and destination overlap by one column. A pixel-by-pixel copy from the left would read
    // what it had just written and smear 0 over columns 1 to 4.
    ASSERT_TRUE(ValdrenneBitBlt(dst.dc, 1, 0, 4, 1, dst.dc, 0, 0, SRCCOPY));
    const uint8_t moved[6] = {0, 0, 1, 2, 3, 5};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(dst.index(x, 0), moved[x]) << x;
}

// The writers that copy a picture onto an RGB destination over an area take the clip's bounds as one run of
// columns on the rows it admits: each edge of the clip is met by a copy starting left of, inside and right of it,
// whatever the source's depth and the operation.
TEST(GdiBitmap, RgbDestinationsTakeOnlyTheirClipsPixels)
{
    gdikit::NoRealizedPalette no_palette;
    const uint8_t s = 0xB4, d = 0x6C;
    // Gives both functions one shape, so the same loops drive them. StretchBlt is called with
    // equal source and destination sizes and must therefore match BitBlt pixel for pixel.
    struct Writer {
        const char* name;
        BOOL (*copy)(HDC dst, int x, HDC src, DWORD rop);
    };
    const Writer writers[] = {
        {"BitBlt", [](HDC dst, int x, HDC src, DWORD rop) { return ValdrenneBitBlt(dst, x, 0, 5, 6, src, 0, 0, rop); }},
        {"StretchBlt", [](HDC dst, int x, HDC src, DWORD rop) { return StretchBlt(dst, x, 0, 5, 6, src, 0, 0, 5, 6, rop); }},
    };
    for (const Writer& writer : writers)
        for (int sd : {8, 24, 32})
            for (int dd : {24, 32})
                for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT})
                    for (int x : {0, 3, 5}) {
                        SCOPED_TRACE(testing::Message() << writer.name << " " << sd << " -> " << dd << " rop " << std::hex
                                                        << rop << std::dec << " at " << x);
                        TestDc src(8, 6, sd, sd == 8 ? gdikit::grey_table() : std::vector<RGBQUAD>{});
                        TestDc dst(10, 6, dd);
                        if (sd == 8) src.fill_index(s); else src.fill_rgb(RGB(s, s, s));
                        dst.fill_rgb(RGB(d, d, d));
                        // The right and bottom edges are exclusive: columns 2 to 5 and rows 1 to 3
                        // stay open. A 5-wide copy at 0 then shows in columns 2 to 4, at 3 in
                        // columns 3 to 5, and at 5 in column 5 alone.
                        IntersectClipRect(dst.dc, 2, 1, 6, 4);
                        ASSERT_TRUE(writer.copy(dst.dc, x, src.dc, rop));
                        const uint8_t copied = rop == SRCAND ? (s & d) : rop == SRCPAINT ? (s | d) : s;
                        for (int yy = 0; yy < 6; ++yy)
                            for (int xx = 0; xx < 10; ++xx) {
                                const bool inside = xx >= 2 && xx < 6 && yy >= 1 && yy < 4 && xx >= x && xx < x + 5;
                                const uint8_t want = inside ? copied : d;
                                ASSERT_EQ(dst.rgb(xx, yy), RGB(want, want, want)) << "pixel " << xx << "," << yy;
                            }
                    }
}

// An index copy and a colour conversion give different indices in these cases, so the index that
// arrives tells which path was taken.
TEST(GdiBitmap, EightBitCopiesIndicesOnlyWhenColoursResolveAlike)
{
    gdikit::NoRealizedPalette no_palette;
    // Index 1 is red in one table and blue in the other, where red sits at 7. A pixel of index 1
    // stays 1 when indices are copied and turns into 7 when colours are matched.
    std::vector<RGBQUAD> red_at_1(256, quad(0, 0, 0)), blue_at_1(256, quad(0, 0, 0));
    red_at_1[1] = quad(255, 0, 0);
    blue_at_1[1] = quad(0, 0, 255);
    blue_at_1[7] = quad(255, 0, 0);
    {
        // No palettes anywhere: the tables are not even compared.
        TestDc src(2, 1, 8, red_at_1), dst(2, 1, 8, blue_at_1);
        src.fill_index(1);
        ValdrenneBitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(dst.index(0, 0), 1);
    }
    {
        // A palette on one side only: different tables, so colours are converted (nearest index).
        TestDc src(2, 1, 8, red_at_1), dst(2, 1, 8);
        // This destination has no table of its own, so the selected palette decides where red is:
        // at entry 7.
        HPALETTE palette = gdikit::grey_palette({{7, RGB(255, 0, 0)}});
        SelectPalette(dst.dc, palette, FALSE);
        src.fill_index(1);
        ValdrenneBitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(dst.index(0, 0), 7);
        SelectPalette(dst.dc, nullptr, FALSE);
        ValdrenneDeleteObject(palette);
    }
    {
        // Two palette objects with equal entries resolve alike: index 4 stays 4 although entry 3 has the same
        // colour and a nearest search would answer 3.
        HPALETTE p1 = gdikit::grey_palette({{3, RGB(1, 200, 3)}, {4, RGB(1, 200, 3)}});
        HPALETTE p2 = gdikit::grey_palette({{3, RGB(1, 200, 3)}, {4, RGB(1, 200, 3)}});
        TestDc src(2, 1, 8), dst(2, 1, 8);
        SelectPalette(src.dc, p1, FALSE);
        SelectPalette(dst.dc, p2, FALSE);
        src.fill_index(4);
        ValdrenneBitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(dst.index(1, 0), 4);
        // NOTSRCCOPY is no index operation: it converts, finding entry 3 first.
        ValdrenneBitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, NOTSRCCOPY);
        EXPECT_EQ(dst.index(1, 0), 3);
        SelectPalette(src.dc, nullptr, FALSE);
        SelectPalette(dst.dc, nullptr, FALSE);
        ValdrenneDeleteObject(p1);
        ValdrenneDeleteObject(p2);
    }
}

// The bitmap fonts draw a glyph in two passes from 1-bit glyph bitmaps: set bits take the destination's
// background colour and clear bits its text colour.
TEST(GdiBitmap, MonoSourcesPaintThroughTextAndBackgroundColours)
{
    std::vector<uint8_t> glyph = {0xB0, 0x00};  // pixels 1 0 1 1 0 0 0 0
    // The mask is the glyph with its bits flipped, 0x4F for 0xB0, so its clear bits lie exactly
    // where the ink is. The second byte only pads the row to 16 bits.
    std::vector<uint8_t> inverted = {(uint8_t)~0xB0, 0xFF};
    HBITMAP ink = ValdrenneCreateBitmap(8, 1, 1, 1, glyph.data());
    HBITMAP mask = ValdrenneCreateBitmap(8, 1, 1, 1, inverted.data());
    HDC glyph_dc = ValdrenneCreateCompatibleDC(nullptr);
    TestDc page(8, 1, 8, gdikit::grey_table());
    page.fill_index(50);

    ValdrenneSelectObject(glyph_dc, mask);
    // First pass: ink pixels are clear in the mask, take index 0 and are ANDed to 0; the rest take
    // white, index 255, and keep 50.
    SetTextColor(page.dc, PALETTEINDEX(0));
    SetBkColor(page.dc, RGB(255, 255, 255));
    ASSERT_TRUE(ValdrenneBitBlt(page.dc, 0, 0, 8, 1, glyph_dc, 0, 0, SRCAND));
    ValdrenneSelectObject(glyph_dc, ink);
    // Second pass: ink pixels become 0 | 200, while the rest take text index 0 and keep 50.
    // Without the first pass the ink would come out as 50 | 200 = 250.
    SetBkColor(page.dc, PALETTEINDEX(200));
    ASSERT_TRUE(ValdrenneBitBlt(page.dc, 0, 0, 8, 1, glyph_dc, 0, 0, SRCPAINT));
    const uint8_t expected[8] = {200, 50, 200, 200, 50, 50, 50, 50};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(page.index(x, 0), expected[x]) << x;

    // Into a 32-bit DC the two colours are resolved to RGB.
    TestDc screen(8, 1, 32);
    SetTextColor(screen.dc, RGB(1, 2, 3));
    SetBkColor(screen.dc, RGB(9, 8, 7));
    // The ink bitmap is still selected from the second pass. Its pixel 0 is set and shows the
    // background colour; pixel 1 is clear and shows the text colour.
    ASSERT_TRUE(ValdrenneBitBlt(screen.dc, 0, 0, 8, 1, glyph_dc, 0, 0, SRCCOPY));
    EXPECT_EQ(screen.rgb(0, 0), RGB(9, 8, 7));
    EXPECT_EQ(screen.rgb(1, 0), RGB(1, 2, 3));
    ValdrenneDeleteDC(glyph_dc);
    ValdrenneDeleteObject(ink);
    ValdrenneDeleteObject(mask);
}

// ---- StretchBlt -------------------------------------------------------------------------------------------------
TEST(GdiBitmap, StretchSamplesNearestPixelsAndMirrors)
{
    gdikit::NoRealizedPalette no_palette;
    TestDc src(100, 2, 8);
    for (int x = 0; x < 100; ++x) src.set_index(x, 0, (uint8_t)x);
    TestDc dst(100, 2, 8);
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 5, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    // The source column is x * 2 / 5 rounded down: column 2 gives 4 / 5 = 0 and column 3 gives 6 /
    // 5 = 1. Sampling at pixel centres would already give 1 at column 2.
    const uint8_t sampled[5] = {0, 0, 0, 1, 1};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.index(x, 0), sampled[x]) << x;

    // A negative width runs leftwards from x = 100, so the columns 0 to 99 are filled in mirror
    // order and column 0 shows source 99.
    ASSERT_TRUE(StretchBlt(dst.dc, 100, 0, -100, 1, src.dc, 0, 0, 100, 1, SRCCOPY));
    for (int x = 0; x < 100; x += 11) EXPECT_EQ(dst.index(x, 0), 99 - x) << x;

    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 0, 1, src.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 5, 1, src.dc, 0, 0, 0, 1, SRCCOPY));
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 5, 1, nullptr, 0, 0, 2, 1, SRCCOPY));
    // MM_ANISOTROPIC is needed for the extents to take effect, since MM_TEXT is fixed at one pixel
    // to a unit. With 10 units to 1 pixel, the width of 5 shrinks to 0 and fails as a given 0
    // does.
    SetMapMode(dst.dc, MM_ANISOTROPIC);
    SetWindowExtEx(dst.dc, 10, 1, nullptr);
    SetViewportExtEx(dst.dc, 1, 1, nullptr);
    EXPECT_FALSE(StretchBlt(dst.dc, 0, 0, 5, 1, src.dc, 0, 0, 2, 1, SRCCOPY)) << "a mapped width of 0";

    // The destination rectangle is mapped; the source is not.
    SetWindowExtEx(dst.dc, 1, 1, nullptr);
    // One unit is now 2 pixels: x 1 and width 2 become columns 2 to 5, and the single row becomes
    // rows 0 and 1. The source pixels 100 and 101 cover two columns each.
    SetViewportExtEx(dst.dc, 2, 2, nullptr);
    dst.fill_index(0);
    src.set_index(0, 1, 100);
    src.set_index(1, 1, 101);
    ASSERT_TRUE(StretchBlt(dst.dc, 1, 0, 2, 1, src.dc, 0, 1, 2, 1, SRCCOPY));
    EXPECT_EQ(dst.index(1, 0), 0);
    EXPECT_EQ(dst.index(2, 1), 100);
    EXPECT_EQ(dst.index(3, 0), 100);
    EXPECT_EQ(dst.index(4, 1), 101);
    EXPECT_EQ(dst.index(5, 0), 101);
    EXPECT_EQ(dst.index(6, 0), 0);

    // Source pixels outside the source bitmap are skipped.
    SetMapMode(dst.dc, MM_TEXT);
    dst.fill_index(9);
    // Of source columns 98 to 101 only 98 and 99 exist, so destinations 0 and 1 are written and 2
    // and 3 keep their 9.
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 1, src.dc, 98, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(dst.index(1, 0), 99);
    EXPECT_EQ(dst.index(2, 0), 9);
}

// Takes StretchBlt through colour to index, index to index and index to colour, which resolve
// their pixels in different ways.
TEST(GdiBitmap, StretchPathsAcrossDepths)
{
    gdikit::NoRealizedPalette no_palette;
    TestDc rgb(2, 1, 24);
    rgb.set_rgb(0, 0, RGB(250, 0, 0));
    rgb.set_rgb(1, 0, RGB(0, 250, 0));
    std::vector<RGBQUAD> table = gdikit::grey_table();
    // Pure red and green replace two greys. The source's (250, 0, 0) is only 5 away from entry 10,
    // far closer than to any grey, so the nearest search must answer 10, and 20 for the green.
    table[10] = quad(255, 0, 0);
    table[20] = quad(0, 255, 0);
    TestDc page(2, 1, 8, table);
    ASSERT_TRUE(StretchBlt(page.dc, 0, 0, 2, 1, rgb.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(page.index(0, 0), 10);
    EXPECT_EQ(page.index(1, 0), 20);

    TestDc bare(2, 1, 8);
    ASSERT_TRUE(StretchBlt(bare.dc, 0, 0, 2, 1, rgb.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(bare.index(0, 0), 250 / 3) << "without any table: (R + G + B) / 3";

    page.set_index(0, 0, 0x0F);
    page.set_index(1, 0, 0xF0);
    TestDc other(2, 1, 8, table);
    other.fill_index(0x3C);
    // Between two 8-bit pages with equal tables the AND works on the indices themselves: 0x3C &
    // 0x0F is 0x0C and 0x3C & 0xF0 is 0x30.
    ASSERT_TRUE(StretchBlt(other.dc, 0, 0, 2, 1, page.dc, 0, 0, 2, 1, SRCAND));
    EXPECT_EQ(other.index(0, 0), 0x0C);
    EXPECT_EQ(other.index(1, 0), 0x30);

    TestDc screen(4, 2, 32);
    // Doubling both sides makes each source pixel a 2 x 2 block. The page still holds 0x0F and
    // 0xF0, which its table shows as the greys 15 and 240.
    ASSERT_TRUE(StretchBlt(screen.dc, 0, 0, 4, 2, page.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(screen.rgb(1, 1), RGB(15, 15, 15));
    EXPECT_EQ(screen.rgb(3, 0), RGB(240, 240, 240));
    EXPECT_EQ(screen.alpha(3, 0), 255);
}

// ---- single pixels -----------------------------------------------------------------------------------------------
TEST(GdiBitmap, SetPixelAndGetPixel)
{
    gdikit::NoRealizedPalette no_palette;
    TestDc screen(4, 4, 32);
    EXPECT_TRUE(SetPixelV(screen.dc, 1, 1, PALETTEINDEX(3)));
    // PALETTEINDEX(3) is 0x01000003. A COLORREF keeps red in its lowest byte, so dropping the
    // marker byte leaves a red of 3.
    EXPECT_EQ(screen.rgb(1, 1), RGB(3, 0, 0)) << "no palette anywhere: the low 24 bits";
    HPALETTE palette = gdikit::grey_palette({{3, RGB(10, 20, 30)}});
    // The palette is realised on a DC of its own. The screen never has it selected, yet resolves
    // PALETTEINDEX(3) through it from here on.
    TestDc holder(1, 1, 8);
    SelectPalette(holder.dc, palette, FALSE);
    RealizePalette(holder.dc);
    EXPECT_TRUE(SetPixelV(screen.dc, 1, 1, PALETTEINDEX(3)));
    EXPECT_EQ(screen.rgb(1, 1), RGB(10, 20, 30)) << "the realised palette";
    EXPECT_EQ(screen.alpha(1, 1), 255);
    EXPECT_EQ(GetPixel(screen.dc, 1, 1), RGB(10, 20, 30));
    EXPECT_FALSE(SetPixelV(screen.dc, 4, 0, 0));
    EXPECT_FALSE(SetPixelV(screen.dc, -1, 0, 0));
    // SetPixel answers with the colour and reports a point outside with CLR_INVALID, whereas
    // SetPixelV answers only true or false.
    EXPECT_EQ(ValdrenneSetPixel(screen.dc, 0, 0, 0x112233), 0x112233u);
    EXPECT_EQ(ValdrenneSetPixel(screen.dc, 9, 0, 0x112233), CLR_INVALID);
    EXPECT_EQ(GetPixel(screen.dc, 0, 4), CLR_INVALID);

    TestDc page(4, 1, 8);
    // On an 8-bit page a PALETTEINDEX is written as the index itself, while an RGB colour is
    // searched for: (10, 20, 30) is entry 3 of the realised palette.
    EXPECT_TRUE(SetPixelV(page.dc, 0, 0, PALETTEINDEX(9)));
    EXPECT_EQ(page.index(0, 0), 9);
    EXPECT_TRUE(SetPixelV(page.dc, 1, 0, RGB(10, 20, 30)));
    EXPECT_EQ(page.index(1, 0), 3);
    EXPECT_EQ(GetPixel(page.dc, 1, 0), RGB(10, 20, 30)) << "through the realised palette";
    // Once the palette has left its holder and is deleted, it no longer colours other DCs, and
    // index 9 reads as plain grey.
    SelectPalette(holder.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);
    EXPECT_EQ(GetPixel(page.dc, 0, 0), 0x090909u) << "no palette: the grey of the index";
    TestDc own(1, 1, 8, {quad(1, 2, 3)});
    EXPECT_EQ(GetPixel(own.dc, 0, 0), RGB(1, 2, 3)) << "an own table comes first";
    HDC empty = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_EQ(GetPixel(empty, 0, 0), CLR_INVALID);
    EXPECT_FALSE(SetPixelV(empty, 0, 0, 0));
    ValdrenneDeleteDC(empty);
}

// ---- SetDIBitsToDevice --------------------------------------------------------------------------------------
namespace {
// Lays 256 colours directly behind the header, as BITMAPINFO expects them, so a pointer to it can
// be passed as a BITMAPINFO with a full table.
struct Dib8 {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};
}  // namespace

// Stored rows are drawn downwards in memory order, whatever the sign of the height. The result is
// the number of rows handled, and 0 for a missing DC or missing bits.
TEST(GdiBitmap, SetDIBitsToDevicePlacesMemoryRowsFromTheTop)
{
    gdikit::NoRealizedPalette no_palette;
    Dib8 dib = {};
    dib.header = {40, 2, 2, 1, 8, 0, 0, 0, 0, 0, 0};  // bottom-up: its first stored row is still drawn first
    dib.colors[1] = quad(255, 0, 0);
    dib.colors[2] = quad(0, 255, 0);
    // Two rows of 2 pixels, each padded to 4 bytes: 1, 2 and then 3, 4.
    const uint8_t bits[8] = {1, 2, 0, 0, 3, 4, 0, 0};
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&dib);

    TestDc page(3, 4, 8);
    // The source offset of 5, 5 lies outside the 2 x 2 picture and makes no difference: drawing
    // starts at the first stored pixel. The page receives the indices unconverted, although the
    // table calls 1 red.
    EXPECT_EQ(SetDIBitsToDevice(page.dc, 1, 1, 2, 2, 5, 5, 0, 2, bits, info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(page.index(1, 1), 1);
    EXPECT_EQ(page.index(2, 1), 2);
    EXPECT_EQ(page.index(1, 2), 3);
    EXPECT_EQ(page.index(2, 2), 4);
    EXPECT_EQ(page.index(0, 1), 0);

    TestDc screen(2, 2, 32);
    EXPECT_EQ(SetDIBitsToDevice(screen.dc, 0, 0, 2, 1, 0, 0, 0, 1, bits, info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(screen.rgb(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(screen.rgb(1, 0), RGB(0, 255, 0));

    // DIB_PAL_COLORS: 16-bit entries whose low byte picks an entry of the DC's palette.
    Dib8 pal = {};
    pal.header = {40, 2, -1, 1, 8, 0, 0, 0, 0, 0, 0};
    // With DIB_PAL_COLORS the table holds 16-bit numbers instead of RGBQUADs, so the same memory
    // is filled as words.
    auto* words = reinterpret_cast<WORD*>(pal.colors);
    // 0x0105 is 261, past the end of a 256-entry palette; its low byte picks entry 5, which is (1,
    // 2, 3).
    words[1] = 0x0105;
    words[2] = 6;
    HPALETTE palette = gdikit::grey_palette({{5, RGB(1, 2, 3)}, {6, RGB(4, 5, 6)}});
    SelectPalette(screen.dc, palette, FALSE);
    SetDIBitsToDevice(screen.dc, 0, 1, 2, 1, 0, 0, 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&pal), DIB_PAL_COLORS);
    EXPECT_EQ(screen.rgb(0, 1), RGB(1, 2, 3));
    EXPECT_EQ(screen.rgb(1, 1), RGB(4, 5, 6));
    SelectPalette(screen.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);
    SetDIBitsToDevice(screen.dc, 0, 1, 2, 1, 0, 0, 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&pal), DIB_PAL_COLORS);
    EXPECT_EQ(screen.rgb(0, 1), RGB(5, 5, 5)) << "without a palette: the grey of the index";

    // 24-bit sources, and an 8-bit source table that declares fewer colours than an index asks for.
    const uint8_t rgb_bits[8] = {30, 20, 10, 60, 50, 40, 0, 0};
    // The 24-bit pixels are stored blue, green, red, so the bytes 60, 50, 40 make RGB(40, 50, 60).
    // The two zeros after them pad the row to 8 bytes.
    BITMAPINFO rgb = {{40, 2, 1, 1, 24, 0, 0, 0, 0, 0, 0}, {}};
    SetDIBitsToDevice(screen.dc, 0, 0, 2, 1, 0, 0, 0, 1, rgb_bits, &rgb, DIB_RGB_COLORS);
    EXPECT_EQ(screen.rgb(1, 0), RGB(40, 50, 60));
    // With biClrUsed at 0 the table was used without such a limit; now only entries 0 and 1 count.
    // bits + 4 skips the first row, so the first pixel drawn is index 3.
    dib.header.biClrUsed = 2;
    SetDIBitsToDevice(screen.dc, 0, 0, 2, 1, 0, 0, 0, 1, bits + 4, info, DIB_RGB_COLORS);
    EXPECT_EQ(screen.rgb(0, 0), 0u) << "index 3 is past the two colours declared";
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 1, 1, 0, 0, 0, 1, bits, info, 0), 0);
    EXPECT_EQ(SetDIBitsToDevice(screen.dc, 0, 0, 1, 1, 0, 0, 0, 1, nullptr, info, 0), 0);
}

// ---- the SDL bridges ---------------------------------------------------------------------------------------
TEST(GdiBitmap, BlitArgbIgnoresAlphaAndCachesNearestIndices)
{
    gdikit::NoRealizedPalette no_palette;
    // The pixels are 0xAARRGGBB with alphas of 0x00 and 0x80 among them. Nothing is blended: the
    // half-transparent red at (0, 1) must arrive as full red.
    const uint32_t picture[4] = {0x00FF8040, 0xFF0000FF, 0x80FF0000, 0xFFFFFFFF};
    TestDc screen(3, 3, 32);
    EXPECT_EQ(valdrenne_dc_blit_argb8888(screen.dc, picture, 8, 2, 2), 1);
    EXPECT_EQ(screen.rgb(0, 0), RGB(0xFF, 0x80, 0x40)) << "a transparent pixel becomes opaque";
    EXPECT_EQ(screen.alpha(0, 0), 255);
    EXPECT_EQ(screen.rgb(1, 0), RGB(0, 0, 0xFF));
    EXPECT_EQ(screen.rgb(0, 1), RGB(0xFF, 0, 0));
    EXPECT_EQ(screen.rgb(2, 2), 0u) << "only the picture's size is drawn";
    EXPECT_EQ(valdrenne_dc_blit_argb8888(screen.dc, picture, 7, 2, 2), 0) << "pitch below 4 x width";
    EXPECT_EQ(valdrenne_dc_blit_argb8888(screen.dc, nullptr, 8, 2, 2), 0);

    HPALETTE palette = gdikit::grey_palette({{10, RGB(255, 0, 0)}});
    TestDc page(2, 2, 8);
    SelectPalette(page.dc, palette, FALSE);
    ASSERT_EQ(valdrenne_dc_blit_argb8888(page.dc, picture, 8, 2, 2), 1);
    EXPECT_EQ(page.index(0, 1), 10);
    EXPECT_EQ(page.index(1, 1), 255);
    // The same palette object changed in place: the cache must not answer the old index.
    PALETTEENTRY changes[1] = {{0, 0, 255, 0}};
    SetPaletteEntries(palette, 10, 1, changes);
    PALETTEENTRY red[1] = {{255, 0, 0, 0}};
    // Red has moved to entry 20 and entry 10 is blue, so an index remembered from the first blit
    // would paint the red pixel blue.
    SetPaletteEntries(palette, 20, 1, red);
    ASSERT_EQ(valdrenne_dc_blit_argb8888(page.dc, picture, 8, 2, 2), 1);
    EXPECT_EQ(page.index(0, 1), 20);
    EXPECT_EQ(page.index(1, 0), 10) << "blue now has an exact entry";
    SelectPalette(page.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);
}

// The output is 0xAARRGGBB, top row first, with the pitch given in bytes. A buffer larger than the
// bitmap is accepted, a smaller one refused.
TEST(GdiBitmap, CopyRgbaForEveryDepthChecksTheBuffer)
{
    gdikit::NoRealizedPalette no_palette;
    uint32_t out[4 * 3];
    TestDc grey(2, 2, 8);
    grey.set_index(0, 0, 0x40);
    grey.set_index(1, 1, 0xFF);
    ASSERT_EQ(valdrenne_dc_copy_rgba(grey.dc, out, 8, 2), 1);
    EXPECT_EQ(out[0], 0xFF404040u) << "no table: opaque greys";
    EXPECT_EQ(out[3], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0xFF000000u);

    TestDc own(2, 1, 8, {quad(0x12, 0x34, 0x56), quad(1, 2, 3)});
    own.set_index(1, 0, 1);
    ASSERT_EQ(valdrenne_dc_copy_rgba(own.dc, out, 16, 1), 1);
    EXPECT_EQ(out[0], 0xFF123456u);
    EXPECT_EQ(out[1], 0xFF010203u);

    // The selected palette now takes the place of the grey fallback: index 0x40 reads as (7, 8, 9)
    // instead of 0x404040.
    HPALETTE palette = gdikit::grey_palette({{0x40, RGB(7, 8, 9)}});
    SelectPalette(grey.dc, palette, FALSE);
    ASSERT_EQ(valdrenne_dc_copy_rgba(grey.dc, out, 8, 2), 1);
    EXPECT_EQ(out[0], 0xFF070809u);
    SelectPalette(grey.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);

    TestDc deep(3, 2, 32, {}, false);  // bottom-up: the top row still comes first
    deep.set_rgb(0, 0, RGB(1, 2, 3));
    // The stored alpha is cleared by hand, so the opaque result below can only come from the copy
    // itself.
    gdi_pixel_address(deep.bitmap, 0, 0)[3] = 0;
    deep.set_rgb(2, 1, RGB(4, 5, 6));
    for (uint32_t& v : out) v = 0xDEADBEEF;
    // A pitch of 16 is 4 output pixels for a 3-pixel row, so row 1 starts at out[4] and out[3] is
    // padding. The third row offered is more than the bitmap needs.
    ASSERT_EQ(valdrenne_dc_copy_rgba(deep.dc, out, 16, 3), 1);
    EXPECT_EQ(out[0], 0xFF010203u) << "alpha is always opaque";
    EXPECT_EQ(out[4 + 2], 0xFF040506u) << "rows are a pitch apart";
    EXPECT_EQ(out[3], 0xDEADBEEFu) << "the padding of a row is left alone";

    TestDc rgb(1, 1, 24);
    rgb.set_rgb(0, 0, RGB(9, 8, 7));
    ASSERT_EQ(valdrenne_dc_copy_rgba(rgb.dc, out, 4, 1), 1);
    EXPECT_EQ(out[0], 0xFF090807u);

    // A pitch below the width, or a buffer with fewer rows than the bitmap, is refused and not written.
    for (uint32_t& v : out) v = 0xDEADBEEF;
    // Three pixels need 12 bytes, so a pitch of 8 is too small; the next call has the right pitch
    // but one row for two.
    EXPECT_EQ(valdrenne_dc_copy_rgba(deep.dc, out, 8, 3), 0);
    EXPECT_EQ(valdrenne_dc_copy_rgba(deep.dc, out, 12, 1), 0);
    EXPECT_EQ(out[0], 0xDEADBEEFu);
    EXPECT_EQ(valdrenne_dc_copy_rgba(nullptr, out, 12, 2), 0);

    // From a 1-bit bitmap the set first pixel comes out white and the clear second one black.
    std::vector<uint8_t> mono = {0x80, 0};
    HBITMAP glyph = ValdrenneCreateBitmap(2, 1, 1, 1, mono.data());
    HDC glyph_dc = ValdrenneCreateCompatibleDC(nullptr);
    ValdrenneSelectObject(glyph_dc, glyph);
    ASSERT_EQ(valdrenne_dc_copy_rgba(glyph_dc, out, 8, 1), 1);
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0xFF000000u);
    ValdrenneDeleteDC(glyph_dc);
    ValdrenneDeleteObject(glyph);

    int stride = 0;
    // Unlike the copy above, this hands out the bitmap's own memory, so writes through it change
    // the picture. The stride is 3 pixels x 4 bytes.
    EXPECT_EQ(valdrenne_dc_pixels(deep.dc, &stride), deep.bits);
    EXPECT_EQ(stride, 12);
    EXPECT_EQ(valdrenne_dc_pixels(nullptr, &stride), nullptr);
}
