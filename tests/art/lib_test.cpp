// The graphics pages: set-up and teardown, page geometry, the memory paths with their page checks and
// clipping, page 0 through the main device context, and the fatal assertions on page numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "art/gfx_palette.h"
#include "art/lib.h"
#include "win32/gdi_compat.h"

// Exercises the graphics page table on a 64 x 48 memory screen. The fixture puts a device context
// in global_main_hdc and starts the graphics system on it; page 0 draws through that context,
// while make_page adds 8-bit pages whose bytes the tests read straight from memory. The context
// must come first and go last, because page 0 holds the same handle. Tests write through the
// scanline, blit and pixel calls, then compare page bytes or GetPixel colours; the final test runs
// the calls that end the process.
extern HDC global_main_hdc;

namespace {

constexpr int kScreenW = 64;
constexpr int kScreenH = 48;

// Entry i is (i, 3i mod 256, 255 - i), so red alone names the entry and a screen pixel tells which
// index was drawn. Entry 99 is (99, 41, 156), as 297 wraps to 41.
PaletteChunk test_palette()
{
    PaletteChunk block{};
    block.tag[0] = 'M';
    block.tag[1] = '1';
    block.length = 770;
    block.first = 0;
    block.last = 255;
    for (int i = 0; i < 256; ++i) {
        block.colours[i][0] = static_cast<uint8_t>(i);
        block.colours[i][1] = static_cast<uint8_t>((i * 3) & 0xFF);
        block.colours[i][2] = static_cast<uint8_t>(255 - i);
    }
    return block;
}

class GraphicsPages : public ::testing::Test {
protected:
    void SetUp() override { start(32); }
    void TearDown() override { stop(); }

    void start(int bpp)
    {
        global_main_hdc = valdrenne_create_screen_dc(kScreenW, kScreenH);
        ASSERT_NE(global_main_hdc, nullptr);
        ASSERT_NE(InitializeGraphicsSystem(kScreenW, kScreenH, bpp), nullptr);
    }
    void stop()
    {
        // The system goes down while its context still exists; the other order would leave page 0
        // holding a destroyed handle.
        ShutdownGraphicsSystem();
        valdrenne_destroy_screen_dc(global_main_hdc);
        global_main_hdc = nullptr;
    }

    static GraphicsPage* make_page(int n, int w, int h)
    {
        GraphicsPage* page = CreateGraphicsPage(n, w, h, 8);
        SetGraphicsPage(n, page);
        return page;
    }
    // Rows are width plus padding apart, not width: on a page 13 wide with padding 3, (2, 1) is
    // byte 18. This holds for 8-bit pages only, where a pixel is one byte, and the coordinates are
    // not checked.
    static uint8_t& at(GraphicsPage* page, int x, int y)
    {
        return page->pixels[static_cast<size_t>(y) * (page->width + page->padding) + x];
    }
    // The clip is far larger than any page used here, so whatever gets cut off is cut by the
    // page's own size.
    static PageBounds bounds(int page)
    {
        return PageBounds{page, 0, 0, 639, 479, 1, 15, 4, 0};
    }
};

TEST_F(GraphicsPages, SetUpOnceAndAPageOfWidth13HasRowsOf16Bytes)
{
    GraphicsPage* screen = g_graphics_pages[0];
    // A second set-up returns the existing screen and ignores its arguments: the width stays 64
    // and the depth 32.
    EXPECT_EQ(InitializeGraphicsSystem(320, 200, 8), screen);
    EXPECT_EQ(g_graphics_width, kScreenW);
    EXPECT_EQ(g_graphics_bpp, 32);
    EXPECT_EQ(screen->dc, global_main_hdc);
    EXPECT_EQ(screen->byte_size, kScreenW * kScreenH * 4);
    EXPECT_EQ(g_palette_entries[0].peFlags, 0);
    EXPECT_EQ(g_palette_entries[1].peFlags, PC_RESERVED);
    EXPECT_EQ(g_palette_entries[255].peFlags, 0);

    // A row of 13 bytes is rounded up to 16, which gives padding 3 and 16 * 5 = 80 bytes. The
    // stride of the context's own section must agree, or rows would shear.
    GraphicsPage* page = make_page(3, 13, 5);
    EXPECT_EQ(page->padding, 3);
    EXPECT_EQ(page->byte_size, 16 * 5);
    int stride = 0;
    ASSERT_NE(valdrenne_dc_pixels(page->dc, &stride), nullptr);
    EXPECT_EQ(stride, 16);
    EXPECT_EQ(GetPageByNumber(0), screen);
    // This test never made page 4, yet asking for it yields a page of the screen's size, with 8
    // bits rather than the screen's 32.
    GraphicsPage* same_size = GetPageByNumber(4);
    EXPECT_EQ(same_size->width, kScreenW);
    EXPECT_EQ(same_size->bits_per_pixel, 8);
}

TEST_F(GraphicsPages, BlitWithinOnePageCopiesOverlappingRectanglesCorrectly)
{
    GraphicsPage* page = make_page(1, 8, 8);
    // Every pixel gets its own value from 0 to 63, so a pixel taken from the wrong place cannot
    // pass.
    auto fill = [&]() {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) at(page, x, y) = static_cast<uint8_t>(y * 8 + x);
    };
    PageBounds b = bounds(1);
    fill();
    // Source rows 1 to 4 land on rows 3 to 6. Going from the top, row 1 would overwrite row 3
    // before row 3 was read, and row 5 would end up with row 1's values.
    BlitGraphicsRect(&b, 1, 1, 4, 4, &b, 2, 3);  // down: last row first
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(page, 2 + x, 3 + y), (1 + y) * 8 + 1 + x) << x << "," << y;
    fill();
    // The mirror case: source rows 3 to 6 land on rows 1 to 4, so starting at the bottom would
    // destroy rows 3 and 4 before they were read.
    BlitGraphicsRect(&b, 2, 3, 4, 4, &b, 1, 1);  // up: first row first
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(at(page, 1 + x, 1 + y), (3 + y) * 8 + 2 + x) << x << "," << y;
}

TEST_F(GraphicsPages, MemoryPathsCheckThePageAndClipToIt)
{
    GraphicsPage* one = make_page(1, 10, 4);
    GraphicsPage* two = make_page(2, 6, 6);
    const uint8_t row[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    // Clipping on the left also skips source bytes: x = 0 receives 4, not 1, and the last byte,
    // 12, lands at x = 8.
    WriteGraphicsScanline(row, 1, -3, 0, 12);  // the first three fall left of the page
    WriteGraphicsScanline(row, 1, 7, 1, 12);   // only three fit
    WriteGraphicsScanline(row, 1, 0, 4, 12);   // below the page
    WriteGraphicsScanline(row, 1, 0, -1, 12);  // above it
    WriteGraphicsScanline(row, 12, 0, 0, 12);  // no such page
    WriteGraphicsScanline(row, -2, 0, 0, 12);
    for (int x = 0; x < 9; ++x) EXPECT_EQ(at(one, x, 0), x + 4);
    EXPECT_EQ(at(one, 9, 0), 0) << "the row ran out before the page";
    EXPECT_EQ(at(one, 6, 1), 0);
    EXPECT_EQ(at(one, 7, 1), 1);
    EXPECT_EQ(at(one, 9, 1), 3);
    // The last row stays clear, so the write aimed at y = 4 was dropped rather than moved onto the
    // page.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(one, x, 3), 0);

    uint8_t read[8];
    // The filler tells a zero that was written from a byte that was never touched. Places outside
    // the page must be read as 0, not left alone.
    std::memset(read, 0xEE, sizeof(read));
    ReadGraphicsScanline(read, 1, -2, 0, 8);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 8), (std::vector<uint8_t>{0, 0, 4, 5, 6, 7, 8, 9}));
    ReadGraphicsScanline(read, 1, 0, 9, 8);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 8), std::vector<uint8_t>(8, 0));
    ReadGraphicsScanline(read, 11, 0, 0, 8);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 8), std::vector<uint8_t>(8, 0));

    EXPECT_EQ(ReadGraphicsPixel(1, 8, 0), 12);
    EXPECT_EQ(ReadGraphicsPixel(1, 10, 0), -1);
    EXPECT_EQ(ReadGraphicsPixel(1, -1, 0), -1);
    EXPECT_EQ(ReadGraphicsPixel(10, 0, 0), -1);
    EXPECT_EQ(ReadGraphicsPixel(7, 0, 0), -1) << "an empty slot";

    // A copy reaching past both pages lands clipped, and nothing is written outside the destination.
    PageBounds b1 = bounds(1), b2 = bounds(2), bad = bounds(12);
    // Destination row -1 is lost, so source row 1 arrives at row 0. Page 2 has room for columns 3
    // to 5 only, which take source columns 6 to 8; (5, 0) therefore receives the 2 written earlier
    // at (8, 1).
    BlitGraphicsRect(&b1, 6, 0, 8, 8, &b2, 3, -1);
    EXPECT_EQ(at(two, 3, 0), at(one, 6, 1));
    EXPECT_EQ(at(two, 5, 0), at(one, 8, 1));
    EXPECT_EQ(at(two, 3, 2), at(one, 6, 3));
    EXPECT_EQ(at(two, 3, 3), 0) << "the source has only four rows";
    EXPECT_EQ(at(two, 2, 0), 0);
    BlitGraphicsRect(&bad, 0, 0, 4, 4, &b2, 0, 0);
    BlitGraphicsRect(&b1, 0, 0, 4, 4, &bad, 0, 0);
    EXPECT_EQ(at(two, 0, 0), 0);
}

TEST_F(GraphicsPages, SetGraphicsPageReplacesOnlyWhatDiffers)
{
    GraphicsPage* page = make_page(5, 4, 4);
    // Setting the page a slot already holds must not free it; the write below would otherwise
    // touch freed memory.
    SetGraphicsPage(5, page);
    EXPECT_EQ(g_graphics_pages[5], page);
    at(page, 1, 1) = 7;  // still alive
    GraphicsPage* replacement = CreateGraphicsPage(6, 4, 4, 8);
    // Slot 6 is emptied by hand so that slot 5 becomes the only holder of this page.
    g_graphics_pages[6] = nullptr;
    SetGraphicsPage(5, replacement);  // destroys the old page 5
    EXPECT_EQ(g_graphics_pages[5], replacement);

    GraphicsPage* screen = g_graphics_pages[0];
    GraphicsPage other{};
    SetGraphicsPage(0, &other);
    EXPECT_EQ(g_graphics_pages[0], &other);
    EXPECT_EQ(screen->dc, global_main_hdc) << "the old screen record stays alive";
    // The real screen goes back before the test ends, because the other record lives on the stack
    // and teardown would find a dangling pointer in slot 0.
    SetGraphicsPage(0, screen);
    EXPECT_EQ(FreeGraphicsPage(5), 0);
    EXPECT_EQ(g_graphics_pages[5], nullptr);
    EXPECT_EQ(FreeGraphicsPage(5), 0) << "an empty slot";
}

TEST_F(GraphicsPages, PageZeroDrawsThroughTheMainDeviceContextInPaletteColours)
{
    PaletteChunk block = test_palette();
    GraphicsPage* page = make_page(1, kScreenW, kScreenH);
    RpBits_ApplyPalette(&block);
    const uint8_t row[4] = {10, 20, 30, 40};
    // Indices go out as palette colours and are matched back to indices on reading: 20 is drawn as
    // (20, 60, 235) and reads as 20 again.
    WriteGraphicsScanline(row, 0, 5, 7, 4);
    EXPECT_EQ(GetPixel(global_main_hdc, 5, 7), RGB(10, 30, 245));
    EXPECT_EQ(GetPixel(global_main_hdc, 8, 7), RGB(40, 120, 215));
    EXPECT_EQ(ReadGraphicsPixel(0, 6, 7), 20);
    EXPECT_EQ(ReadGraphicsPixel(0, 4, 7), 0) << "black is entry 0";

    at(page, 2, 3) = 77;
    PresentGraphicsPage(1);
    EXPECT_EQ(GetPixel(global_main_hdc, 2, 3), RGB(77, 231, 178));
    EXPECT_EQ(GetPixel(global_main_hdc, 5, 7), RGB(0, 0, 0)) << "the whole page was copied";

    ClearGraphicsPageWithPaletteColor(1, 33);
    EXPECT_EQ(at(page, 0, 0), 33);
    EXPECT_EQ(at(page, kScreenW - 1, kScreenH - 1), 33);

    PageBounds screen = bounds(0);
    EXPECT_TRUE(PutGraphicsPixel(&screen, 1, 1, 99));
    EXPECT_EQ(GetPixel(global_main_hdc, 1, 1), RGB(99, 41, 156));
    // Index 255 shows as pure white even though the block gives that entry as (255, 253, 0).
    EXPECT_TRUE(PutGraphicsPixel(&screen, 2, 1, 255));
    EXPECT_EQ(GetPixel(global_main_hdc, 2, 1), RGB(255, 255, 255));
}

TEST_F(GraphicsPages, PixelReadsAt16BitsMatchOnTheTopFiveBits)
{
    // The running system has to be stopped first, since a second set-up changes nothing.
    stop();
    start(16);
    PaletteChunk block = test_palette();
    block.colours[5][0] = 0x81;
    block.colours[5][1] = 0x42;
    block.colours[5][2] = 0x23;
    RpBits_ApplyPalette(&block);
    EXPECT_EQ(g_palette_entries[5].peRed, 0x80) << "components are masked at 16 bits";
    // With the low three bits dropped, (0x85, 0x45, 0x27) becomes (0x80, 0x40, 0x20), which is
    // what entry 5 was masked to. In the next pixel green 0x4F becomes 0x48, so entry 5 no longer
    // matches.
    SetPixelV(global_main_hdc, 3, 3, RGB(0x85, 0x45, 0x27));
    EXPECT_EQ(ReadGraphicsPixel(0, 3, 3), 5);
    SetPixelV(global_main_hdc, 4, 3, RGB(0x85, 0x4F, 0x01));
    EXPECT_EQ(ReadGraphicsPixel(0, 4, 3), -1) << "no entry has that colour";
}

TEST(GraphicsPageColour, PageColoursBecomeTheseColourReferences)
{
    struct Case {
        int32_t colour;
        COLORREF expected;
    };
    // Zero and above give 0x01000000 plus the low 16 bits, except 255, which is plain white. Below
    // zero the sign is removed, the two low bytes change places and 0x02 goes on top: -0x123456
    // gives 0x02125634. Minus 0xFFFFFF is plain white again.
    const Case cases[] = {
        {0, 0x01000000},          {17, 0x01000011},           {254, 0x010000FE},
        {255, 0x00FFFFFF},        {256, 0x01000100},          {0x12345, 0x01002345},
        {-0xFFFFFF, 0x00FFFFFF},  {-0x123456, 0x02125634},    {-0x00FF00, 0x020000FF},
        {-0x0000FF, 0x0200FF00},  {-0xFF0000, 0x02FF0000},
    };
    for (const Case& c : cases) EXPECT_EQ(GraphicsPageColorRef(c.colour), c.expected) << c.colour;
}

TEST(GraphicsBitmapInfo, EightBitInfosCarryAnIndexTable)
{
    BITMAPINFO* info = CreateBitmapInfo(13, 7, 8);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->bmiHeader.biSize, 40u);
    EXPECT_EQ(info->bmiHeader.biHeight, -7);
    EXPECT_EQ(info->bmiHeader.biClrUsed, 256u);
    // The table of 16-bit indices starts right after the 40-byte header and maps each checked
    // index to itself. The negative height above marks the rows as running top-down.
    const auto* indices = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(info) + 40);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[200], 200);
    EXPECT_EQ(FreeBitmapInfo(info), 1);
    BITMAPINFO* deep = CreateBitmapInfo(4, 4, 32);
    EXPECT_EQ(deep->bmiHeader.biClrUsed, 0u);
    FreeBitmapInfo(deep);
}

// Rows of every depth are padded to 4 bytes; the byte size counts exactly the section's rows, and creating a
// page clears those and nothing past them (the sanitizer build checks the second half).
TEST_F(GraphicsPages, EveryDepthCountsAndClearsOnlyItsOwnRows)
{
    struct Case {
        int width, bpp, padding, stride;
    };
    // A stride is the row's bytes rounded up to a multiple of 4: 7 pixels of 24 bits take 21
    // bytes, so padding is 3 and the stride 24.
    const Case cases[] = {{13, 8, 3, 16}, {3, 24, 3, 12}, {7, 24, 3, 24}, {5, 16, 2, 12}, {6, 16, 0, 12},
                          {2, 32, 0, 8},  {1, 24, 1, 4}};
    for (const Case& c : cases) {
        GraphicsPage* page = CreateGraphicsPage(5, c.width, 3, c.bpp);
        SetGraphicsPage(5, page);
        EXPECT_EQ(page->padding, c.padding) << c.width << "x" << c.bpp;
        EXPECT_EQ(page->byte_size, 3 * c.stride) << c.width << "x" << c.bpp;
        BITMAP bm{};
        ASSERT_EQ(valdrenne_GetObjectA(page->bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmWidthBytes, c.stride);
        for (int i = 0; i < page->byte_size; ++i) ASSERT_EQ(page->pixels[i], 0) << c.width << "x" << c.bpp << " byte " << i;
    }
    int32_t padding = -1, byte_size = -1;
    // A width of 65535 rounds up to 65536, and 65536 * 65535 is past the largest signed 32-bit
    // value. The accepted case further down gives 32768 * 65535 = 2147450880, which still fits.
    EXPECT_EQ(GraphicsPageLayout(65535, 65535, 8, &padding, &byte_size), 0) << "beyond 32 bits";
    EXPECT_EQ(GraphicsPageLayout(0x7FFFFFFF, 2, 24, &padding, &byte_size), 0);
    EXPECT_EQ(GraphicsPageLayout(0, 4, 8, &padding, &byte_size), 0);
    EXPECT_EQ(GraphicsPageLayout(4, -1, 8, &padding, &byte_size), 0);
    EXPECT_EQ(padding, -1) << "nothing written when refused";
    EXPECT_EQ(GraphicsPageLayout(32767, 65535, 8, &padding, &byte_size), 1);
    EXPECT_EQ(padding, 1);
    EXPECT_EQ(byte_size, 32768 * 65535);
}

using GraphicsPagesDeathTest = GraphicsPages;

TEST_F(GraphicsPagesDeathTest, PageNumbersOutOfRangeAreFatal)
{
    // In this style the child process runs the test again from the start, so the fixture is set up
    // afresh before each fatal call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CreateGraphicsPage(10, 4, 4, 8), ::testing::ExitedWithCode(255), "Graphic Page number out of range: 10");
    EXPECT_EXIT(CreateGraphicsPage(-1, 4, 4, 8), ::testing::ExitedWithCode(255), "Graphic Page number out of range: -1");
    EXPECT_EXIT(FreeGraphicsPage(0), ::testing::ExitedWithCode(255), "Cannot explicitly Deallocate page 0");
    EXPECT_EXIT(FreeGraphicsPage(12), ::testing::ExitedWithCode(255), "Graphic Page number out of range: 12");
    uint8_t row[4];
    // Reading a scanline from page 0 is fatal, although single pixels of page 0 can be read and a
    // page number such as 11 just yields zeros.
    EXPECT_EXIT(ReadGraphicsScanline(row, 0, 0, 0, 4), ::testing::ExitedWithCode(255), "GetLine not implemented for page 0");
    // A page whose rows cannot be counted in 32 bits fails as a section that cannot be made does.
    EXPECT_EXIT(CreateGraphicsPage(3, 60000, 60000, 24), ::testing::ExitedWithCode(255), "WM_CREATE CreateDIBSection");
}

}  // namespace
