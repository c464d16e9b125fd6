// The adventure's page primitives, true-colour sprites, dissolves and key queue: exact bytes through the pixel
// primitives, the clip push, lines and fills in palette and RGB colours, both paths of the page copy, scaled
// true-colour sprites with transparency, dissolves that copy every tile exactly once and always end, and the
// key queue's limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/opt57_valdrenne_core.h"
#include "art/opt57_valdrenne_only.h"
#include "art/opt57_valdrenne_ui_fx.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winuser_pump.h"

// Checks drawing on a 64 x 48 memory screen and on two 8-bit pages, then the dissolves and the key
// queue. Page 1 carries a pattern that serves as the source of copies, page 2 is a small blank
// target, and the screen is read back with GetPixel against palette_rgb. Dissolves adds an
// observer that records each copied rectangle and a pump that counts its calls, so both the result
// and the way it was reached can be compared. The hooks, the page table and the key queue count
// are globals, so teardown or the test itself resets them.
extern HDC global_main_hdc;

namespace {

constexpr int kScreenW = 64;
constexpr int kScreenH = 48;

// The colour the fixture's palette gives index i. It must stay in step with the block built in
// SetUp, and it does not describe entry 255, which is set to white there.
COLORREF palette_rgb(int i)
{
    return RGB(i, (i * 3) & 255, 255 - i);
}

class PagePrimitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        global_main_hdc = valdrenne_create_screen_dc(kScreenW, kScreenH);
        ASSERT_NE(InitializeGraphicsSystem(kScreenW, kScreenH, 32), nullptr);
        PaletteChunk block{};
        block.tag[0] = 'M';
        block.tag[1] = '1';
        block.last = 255;
        for (int i = 0; i < 256; ++i) {
            block.colours[i][0] = static_cast<uint8_t>(i);
            block.colours[i][1] = static_cast<uint8_t>((i * 3) & 255);
            block.colours[i][2] = static_cast<uint8_t>(255 - i);
        }
        block.colours[255][0] = block.colours[255][1] = block.colours[255][2] = 255;
        RpBits_ApplyPalette(&block);
        one_ = make_page(1, kScreenW, kScreenH);
        two_ = make_page(2, 32, 32);
        // Values run from 1 to 250, keeping clear of 0 and 255, for which palette_rgb does not
        // give the colour shown. Neighbours differ by 3 across and 7 down, modulo 250, so a copy
        // that is off by one pixel is noticed.
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) at(one_, x, y) = static_cast<uint8_t>(1 + (x * 3 + y * 7) % 250);
    }
    void TearDown() override
    {
        // The hooks are cleared first, so that neither shutdown nor a later test calls into a
        // finished one.
        g_ui_fx_copy_observer = nullptr;
        valdrenne_win32_set_pump_proc(nullptr);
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
    static uint8_t& at(GraphicsPage* page, int x, int y)
    {
        return page->pixels[static_cast<size_t>(y) * (page->width + page->padding) + x];
    }
    static PageBounds bounds(int page)
    {
        return PageBounds{page, 0, 0, 640, 480, 1, 15, 4, 0};
    }
    // Paints the screen context directly, without going through a page. The tests use (1, 2, 3) as
    // the mark of an untouched pixel, since no palette entry has that colour: entry 1 is (1, 3,
    // 254).
    static void fill_screen(COLORREF colour)
    {
        HBRUSH brush = ValdrenneCreateSolidBrush(colour);
        RECT all{0, 0, kScreenW, kScreenH};
        ValdrenneFillRect(global_main_hdc, &all, brush);
        ValdrenneDeleteObject(brush);
    }

    GraphicsPage* one_ = nullptr;
    GraphicsPage* two_ = nullptr;
};

// ---- pixels, clip, lines, fills, copies ---------------------------------------------------------------------

TEST_F(PagePrimitives, PixelFlagsOnAnOffscreenPageReadBackExactly)
{
    PageBounds b = bounds(2);
    at(two_, 5, 6) = 0x41;
    const int old = GetGraphicsPixelColorRef(&b, 5, 6);
    EXPECT_EQ(old, 0x41);
    // On an 8-bit page the value read is the raw index, so a flag bit can be added and written
    // back: 0x41 with 0x20 is 0x61.
    PutGraphicsPixel(&b, 5, 6, old | 0x20);
    EXPECT_EQ(GetGraphicsPixelColorRef(&b, 5, 6), 0x61);
    // Column 40 is inside the 640-wide clip but outside the 32-wide page, so the page's size
    // decides.
    EXPECT_EQ(GetGraphicsPixelColorRef(&b, 40, 6), -1) << "outside the page";
}

TEST_F(PagePrimitives, PushingAClipKeepsThePreviousOneAsASize)
{
    PageBounds b = bounds(1);
    RECT previous{};
    // The last two arguments are a width and a height, so the new right edge is 10 + 100 = 110 and
    // the new bottom 20 + 50 = 70. The old clip goes into the caller's RECT, whose address is
    // returned.
    EXPECT_EQ(PushGraphicsClipRect(&previous, &b, 10, 20, 100, 50), &previous);
    EXPECT_EQ(previous.left, 0);
    EXPECT_EQ(previous.top, 0);
    EXPECT_EQ(previous.right, 640);
    EXPECT_EQ(previous.bottom, 480);
    EXPECT_EQ(b.clip_left, 10);
    EXPECT_EQ(b.clip_top, 20);
    EXPECT_EQ(b.clip_right, 110);
    EXPECT_EQ(b.clip_bottom, 70);
}

TEST_F(PagePrimitives, LinesTakePaletteEntriesOrRgbColours)
{
    fill_screen(RGB(0, 0, 0));
    PageBounds screen = bounds(0);
    EXPECT_EQ(DrawGraphicsLine(&screen, 2, 3, 20, 3, 3), 1);
    EXPECT_EQ(GetPixel(global_main_hdc, 10, 3), palette_rgb(3));
    // A negative colour is a negated RGB value rather than a palette index; the middle byte is
    // green. The column beside the line must stay black, so the line is one pixel wide.
    EXPECT_EQ(DrawGraphicsLine(&screen, 2, 5, 2, 30, -0x00FF00), 1);
    EXPECT_EQ(GetPixel(global_main_hdc, 2, 20), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(global_main_hdc, 3, 20), RGB(0, 0, 0));
    // On an 8-bit page the colour lands as its own palette index.
    PageBounds b = bounds(2);
    DrawGraphicsLine(&b, 0, 0, 9, 9, 77);
    EXPECT_EQ(at(two_, 4, 4), 77);
}

TEST_F(PagePrimitives, FillsColourPaletteIndicesAndWhite)
{
    PageBounds b = bounds(2);
    // Five columns from 3 and six rows from 4 cover x 3 to 7 and y 4 to 9, so column 8 and row 10
    // are the first ones left alone.
    EXPECT_EQ(FillGraphicsRect(&b, 3, 4, 5, 6, 12), 1);
    EXPECT_EQ(at(two_, 3, 4), 12);
    EXPECT_EQ(at(two_, 7, 9), 12);
    EXPECT_EQ(at(two_, 8, 9), 0) << "right edge excluded";
    EXPECT_EQ(at(two_, 7, 10), 0);
    // Index 255 stands for white when drawing, yet it must still land on the page as the byte 255.
    FillGraphicsRect(&b, 0, 0, 2, 2, 255);
    EXPECT_EQ(at(two_, 1, 1), 255);
    EXPECT_EQ(FillGraphicsRect(nullptr, 0, 0, 2, 2, 1), 0);
}

TEST_F(PagePrimitives, BothPathsOfThePageCopyShowTheSameRectangle)
{
    PageBounds from = bounds(1), screen = bounds(0);
    std::vector<COLORREF> direct, plain;
    // The same copy runs with the direct path on and then off, each time over a freshly filled
    // screen. The whole screen is recorded, so a stray pixel outside the rectangle would also make
    // the two shots differ.
    for (int on = 1; on >= 0; --on) {
        fill_screen(RGB(1, 2, 3));
        g_frontbuffer_direct_blit_enabled = on;
        CopyGraphicsRect(&from, 8, 5, 30, 20, &screen, 3, 4);
        auto& shot = on ? direct : plain;
        for (int y = 0; y < kScreenH; ++y)
            for (int x = 0; x < kScreenW; ++x) shot.push_back(GetPixel(global_main_hdc, x, y));
    }
    // The loop ends with the flag at 0; it is turned on again for the tests that follow.
    g_frontbuffer_direct_blit_enabled = 1;
    EXPECT_EQ(direct, plain);
    EXPECT_EQ(direct[static_cast<size_t>(4 * kScreenW + 3)], palette_rgb(at(one_, 8, 5)));
    // The last copied pixel: 3 + 29 = 32 and 4 + 19 = 23 on the screen, 8 + 29 = 37 and 5 + 19 =
    // 24 in the source. The two checks after it look one row below and one column to the right.
    EXPECT_EQ(direct[static_cast<size_t>(23 * kScreenW + 32)], palette_rgb(at(one_, 37, 24)));
    EXPECT_EQ(direct[static_cast<size_t>(24 * kScreenW + 32)], RGB(1, 2, 3));
    EXPECT_EQ(direct[static_cast<size_t>(4 * kScreenW + 33)], RGB(1, 2, 3));
    // Between off-screen pages the copy moves indices.
    PageBounds to = bounds(2);
    CopyGraphicsRect(&from, 3, 3, 4, 4, &to, 0, 0);
    EXPECT_EQ(at(two_, 3, 3), at(one_, 6, 6));
}

TEST_F(PagePrimitives, AppendStringConcatenates)
{
    char text[16] = "Isle";
    EXPECT_EQ(AppendString(text, "walk"), text);
    EXPECT_STREQ(text, "Islewalk");
}

// ---- true-colour sprites --------------------------------------------------------------------------------------

TEST_F(PagePrimitives, ATrueColourSpriteScalesByBlocksAndKeepsItsColoursAndHoles)
{
    uint8_t triplets[256 * 3];
    for (int i = 0; i < 256; ++i) {
        triplets[3 * i] = static_cast<uint8_t>(i);
        triplets[3 * i + 1] = 100;
        triplets[3 * i + 2] = 7;
    }
    // Index 0 at (1, 2) makes the hole. The other pixels hold 10 to 25, all different, so each
    // block of the scaled sprite can be traced to its source pixel.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) at(two_, x, y) = static_cast<uint8_t>(x == 1 && y == 2 ? 0 : 10 + 4 * y + x);
    PageBounds b = bounds(2);
    TrueColorSprite* sprite = CaptureTrueColorSprite(&b, 0, 0, 4, 4, triplets);
    ASSERT_NE(sprite, nullptr);
    // Red is in the low byte, then green, then blue. A transparent pixel is stored as -1, which no
    // packed colour can equal.
    EXPECT_EQ(sprite->pixels[0], 10 | 100 << 8 | 7 << 16);
    EXPECT_EQ(sprite->pixels[2 * 4 + 1], -1);
    EXPECT_EQ(CaptureTrueColorSprite(&b, 0, 0, 0, 4, triplets), nullptr);
    PageBounds screen_bounds = bounds(0);
    EXPECT_EQ(CaptureTrueColorSprite(&screen_bounds, 0, 0, 4, 4, triplets), nullptr) << "page 0 has no pixels to read";

    fill_screen(RGB(1, 2, 3));
    PageBounds screen = bounds(0);
    // With both edges included, columns 6 to 13 and rows 5 to 12 hold the 8 x 8 result exactly;
    // lowering the right edge to 12 later cuts off its last column.
    screen.clip_right = 13;  // right and bottom are included
    screen.clip_bottom = 12;
    DrawTrueColorSpriteResampled(&screen, 6, 5, 8, 8, sprite);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Each source pixel becomes a 2 x 2 block: screen (9, 8) comes from (1, 1), which
            // holds 15, and shows (15, 100, 7). Division rounds towards zero, so x = 5 also gives
            // 0; the range test below keeps such pixels out.
            const int sx = (x - 6) / 2, sy = (y - 5) / 2;
            COLORREF want = RGB(1, 2, 3);
            if (x >= 6 && x <= 13 && y >= 5 && y <= 12 && !(sx == 1 && sy == 2)) want = RGB(10 + 4 * sy + sx, 100, 7);
            ASSERT_EQ(GetPixel(global_main_hdc, x, y), want) << x << "," << y;
        }
    }
    screen.clip_right = 12;
    fill_screen(RGB(1, 2, 3));
    DrawTrueColorSpriteResampled(&screen, 6, 5, 8, 8, sprite);
    EXPECT_EQ(GetPixel(global_main_hdc, 13, 5), RGB(1, 2, 3)) << "past the right edge";
    FreeTrueColorSprite(sprite);
    FreeTrueColorSprite(nullptr);
}

// ---- dissolves ------------------------------------------------------------------------------------------------

std::map<std::tuple<int, int, int, int>, int>* g_copies = nullptr;

// Counts copies by their exact rectangle, so a tile drawn twice shows up as 2. The observer is a
// plain function, which is why it reaches the fixture's map through a global that must be set
// first.
void count_copy(int x, int y, int w, int h)
{
    ++(*g_copies)[{x, y, w, h}];
}

int g_pumps = 0;
int32_t counting_pump(int32_t)
{
    ++g_pumps;
    return 1;
}

class Dissolves : public PagePrimitives {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the fill at the end needs the screen it
        // creates.
        PagePrimitives::SetUp();
        copies_.clear();
        g_copies = &copies_;
        g_ui_fx_copy_observer = count_copy;
        g_pumps = 0;
        valdrenne_win32_set_pump_proc(counting_pump);
        fill_screen(RGB(1, 2, 3));
    }
    void TearDown() override
    {
        g_copies = nullptr;
        PagePrimitives::TearDown();
    }
    // Every destination pixel inside (x, y, w, h) shows the source pixel at (sx + dx, sy + dy); every other
    // pixel is untouched.
    void expect_copied(int x, int y, int w, int h, int sx, int sy)
    {
        for (int py = 0; py < kScreenH; ++py) {
            for (int px = 0; px < kScreenW; ++px) {
                const bool inside = px >= x && px < x + w && py >= y && py < y + h;
                const COLORREF want = inside ? palette_rgb(at(one_, sx + px - x, sy + py - y)) : RGB(1, 2, 3);
                ASSERT_EQ(GetPixel(global_main_hdc, px, py), want) << px << "," << py;
            }
        }
    }
    // The tiles a rectangle holds: each exactly once among the copies.
    void expect_each_tile_once(int x, int y, int w, int h, int tw, int th)
    {
        // Tiles at the right and bottom are cut to the rectangle. Comparing whole maps catches
        // missing, repeated, misplaced and wrongly sized tiles at once.
        std::map<std::tuple<int, int, int, int>, int> want;
        for (int ty = y; ty < y + h; ty += th)
            for (int tx = x; tx < x + w; tx += tw) want[{tx, ty, std::min(tw, x + w - tx), std::min(th, y + h - ty)}] = 1;
        EXPECT_EQ(copies_, want);
    }

    std::map<std::tuple<int, int, int, int>, int> copies_;
};

TEST_F(Dissolves, SixteenSquareInTilesOfEightShowsItsFourTilesOnce)
{
    HDC source = one_->dc;
    EXPECT_EQ(BlitRectByRandomTileOrderInPlace(global_main_hdc, 8, 8, 16, 16, 8, 8, source), 4);
    expect_each_tile_once(8, 8, 16, 16, 8, 8);
    expect_copied(8, 8, 16, 16, 8, 8);
}

TEST_F(Dissolves, ARectangleWithPartTilesFromAnotherPlaceOfTheSource)
{
    // Thirty-seven columns in tiles of 6 need 7, the last 1 pixel wide; 29 rows in tiles of 5 need
    // 6, the last 4 high. Source and destination have separate origins here, so screen (3, 2)
    // shows source (20, 10).
    EXPECT_EQ(BlitRectByRandomTileOrder(global_main_hdc, 3, 2, 37, 29, 6, 5, one_->dc, 20, 10), 7 * 6);
    expect_each_tile_once(3, 2, 37, 29, 6, 5);
    expect_copied(3, 2, 37, 29, 20, 10);
}

TEST_F(Dissolves, OnePixelTilesCopyEveryPixelOnceAndNothingBelow)
{
    // Batches depend on the time taken, so a virtual clock keeps the pump count from varying with
    // the speed of the machine.
    vtest::ScopedVirtualClock clock(1000, 1);
    const int copied = BlitRectByRandomTileOrderInPlace(global_main_hdc, 5, 4, 40, 30, 1, 1, one_->dc);
    EXPECT_EQ(copied, 40 * 30);
    expect_each_tile_once(5, 4, 40, 30, 1, 1);
    expect_copied(5, 4, 40, 30, 5, 4);
    // 120 tiles first, then batches sized from the time taken: the host is pumped along the way.
    EXPECT_GE(g_pumps, 2);
}

TEST_F(Dissolves, TheStaggeredSweepCoversEveryTileOfEveryStrip)
{
    struct Case {
        int w, h, strip, wave, tw, th;
    };
    const Case cases[] = {
        {64, 48, 32, 3, 8, 8},  // the adventure's sizes
        {50, 40, 12, 2, 5, 7},  // part strips and part tiles
        {30, 20, 8, 9, 4, 4},   // a wave longer than the strips
        {20, 10, 6, 1, 1, 1},   // pixels
    };
    for (const Case& c : cases) {
        copies_.clear();
        fill_screen(RGB(1, 2, 3));
        BlitRectByStaggeredRandomTileOrder(global_main_hdc, 0, 0, c.w, c.h, c.strip, c.wave, c.tw, c.th, one_->dc);
        std::map<std::tuple<int, int, int, int>, int> want;
        for (int s = 0; s * c.strip < c.w; ++s) {
            for (int ty = 0; ty < c.h; ty += c.th) {
                // Tiles are laid out from the left edge of each strip and may run over into the
                // next one: with strips of 12 and tiles of 5, the third tile covers 10 to 14. That
                // does no harm, as both strips copy the same source pixels there. Only the
                // rectangle cuts a tile, and one that starts beyond it, such as x = 53 at width
                // 50, is left out.
                for (int column = 0; column * c.tw < c.strip; ++column) {
                    const int tx = s * c.strip + column * c.tw;
                    const int width = std::min(tx + c.tw, c.w) - tx;
                    if (width > 0) want[{tx, ty, width, std::min(c.th, c.h - ty)}] = 1;
                }
            }
        }
        EXPECT_EQ(copies_, want) << c.w << "x" << c.h << " strip " << c.strip << " wave " << c.wave;
        expect_copied(0, 0, c.w, c.h, 0, 0);
    }
    EXPECT_EQ(g_pumps, 0) << "the sweep does not pump";
}

TEST_F(Dissolves, TheStaggeredFrontMovesLeftToRight)
{
    std::vector<int> order;
    static std::vector<int>* strips = nullptr;
    // A lambda without captures is needed for the observer, so it can reach the local vector only
    // through a static pointer.
    strips = &order;
    g_ui_fx_copy_observer = [](int x, int, int, int) { strips->push_back(x / 16); };
    BlitRectByStaggeredRandomTileOrder(global_main_hdc, 0, 0, 64, 48, 16, 2, 4, 4, one_->dc);
    // Four strips of 16 hold 4 columns by 12 rows of 4-pixel tiles each, 192 copies in all.
    ASSERT_EQ(order.size(), 4u * 4 * 12);
    EXPECT_EQ(order.front(), 0);
    EXPECT_EQ(order.back(), 3);
    // Strip 2 finishes after strip 1 has begun and before strip 3 is done.
    const auto last_of = [&](int s) { return std::find(order.rbegin(), order.rend(), s).base() - order.begin(); };
    const auto first_of = [&](int s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    // Strip 1 begins before strip 0 has finished, so neighbouring strips overlap in time. last_of
    // gives one past the last position, which keeps the strict comparison valid even for adjacent
    // copies.
    EXPECT_LT(first_of(1), last_of(0));
    EXPECT_LT(last_of(0), last_of(1));
    EXPECT_LT(last_of(1), last_of(2));
    EXPECT_LT(last_of(2), last_of(3));
    strips = nullptr;
}

TEST_F(Dissolves, DegenerateSizesEndAtOnce)
{
    HDC s = one_->dc;
    EXPECT_EQ(BlitRectByRandomTileOrderInPlace(global_main_hdc, 0, 0, 0, 10, 4, 4, s), 0);
    // A zero tile, strip or wave, an empty rectangle and a null destination are each answered with
    // 0, and no copy reaches the observer.
    EXPECT_EQ(BlitRectByRandomTileOrder(global_main_hdc, 0, 0, 10, 10, 0, 4, s, 0, 0), 0);
    EXPECT_EQ(BlitRectByStaggeredRandomTileOrder(global_main_hdc, 0, 0, 10, 10, 0, 3, 4, 4, s), 0);
    EXPECT_EQ(BlitRectByStaggeredRandomTileOrder(global_main_hdc, 0, 0, 10, 10, 4, 0, 4, 4, s), 0);
    EXPECT_EQ(BlitRectByRandomTileOrderInPlace(nullptr, 0, 0, 10, 10, 4, 4, s), 0);
    EXPECT_TRUE(copies_.empty());
    // A tile larger than the rectangle is one tile; a strip wider than it is one strip.
    EXPECT_EQ(BlitRectByRandomTileOrderInPlace(global_main_hdc, 2, 2, 5, 3, 50, 50, s), 1);
    // Only tiles that start inside the rectangle count: one 4 wide at x = 0 and one 1 wide at x =
    // 4.
    EXPECT_EQ(BlitRectByStaggeredRandomTileOrder(global_main_hdc, 0, 0, 5, 3, 500, 2, 4, 4, s), 2);
}

// ---- key queue and mouse -----------------------------------------------------------------------------------------

TEST(KeyQueue, RepeatsFillTheQueueUpToFiftyKeysAndTheOldestComesFirst)
{
    // The queue answers by the input layer's rules (a key given before the screen showed is none of its): the layer
    // starts holding no screen and no press, whatever an earlier test opened.
    valdrenne_input_gestures_reset();
    // The queue is global, so it is emptied by its count before use and again at the end.
    g_key_input_queue_count = 0;
    EXPECT_EQ(HasQueuedKeyInput(), 0);
    EXPECT_EQ(PopQueuedKeyInput(), 0);
    QueueKeyInputFromMessage(0x4800, 3);
    QueueKeyInputFromMessage(0x1C0D, 0);  // a repeat count of 0 still queues once
    EXPECT_EQ(g_key_input_queue_count, 4);
    EXPECT_EQ(HasQueuedKeyInput(), 1);
    EXPECT_EQ(PopQueuedKeyInput(), 0x4800);
    EXPECT_EQ(g_key_input_queue_count, 3);
    // An empty queue answers 0, so the loop stops once the remaining keys are gone.
    while (PopQueuedKeyInput() != 0) {
    }
    // The low word asks for 55 repeats and the bits above it are ignored; the queue stops at 50.
    QueueKeyInputFromMessage('a', 55 | (0x1E << 16));  // only the low 16 bits count
    EXPECT_EQ(g_key_input_queue_count, 50);
    QueueKeyInputFromMessage('b', 1);
    EXPECT_EQ(g_key_input_queue_count, 50) << "a full queue drops the key";
    for (int i = 0; i < 50; ++i) ASSERT_EQ(PopQueuedKeyInput(), 'a');
    EXPECT_EQ(PopQueuedKeyInput(), 0);
    // The slots still hold 'a' from the earlier fill. A count of 80 is taken as 50, so one pop
    // leaves 49.
    g_key_input_queue_count = 80;  // a count past the array is read as full, never past it
    EXPECT_EQ(PopQueuedKeyInput(), 'a');
    EXPECT_EQ(g_key_input_queue_count, 49);
    g_key_input_queue_count = 0;
}

TEST(KeyQueue, TheReleaseMaskIsAnsweredOnceAndTheLegacyMouseIsAbsent)
{
    g_mouse_button_released_mask = 3;
    // Reading the mask also clears it, so the second call finds nothing.
    EXPECT_EQ(ConsumeMouseButtonReleaseMask(), 3);
    EXPECT_EQ(ConsumeMouseButtonReleaseMask(), 0);
    EXPECT_EQ(InitializeLegacyMouseStub(), -1);
    EXPECT_EQ(ShutdownLegacyMouseStub(), -1);
    // The cursor's display counter may start at any value, so only the step of one between showing
    // and hiding is checked.
    const int shown = ShowMouseCursor();
    EXPECT_EQ(HideMouseCursor(), shown - 1);
}

}  // namespace
