// The graphics palette: palette block application (M1, M0, other tags, index limits, white handling, 16-bit
// masks), the fixed-point HSV conversions and the two fades.
#include <gtest/gtest.h>

#include <cstring>

#include "art/gfx_palette.h"
#include "art/lib.h"
#include "win32/gdi_compat.h"

// Applies palette blocks and fades to the graphics system, then compares the global tables
// g_palette_entries and g_palette_rgb, the GDI palette and single pixels with worked values. The
// fixture starts a 32-bit screen for each test; one that needs another depth calls stop and then
// start, because the depth is fixed at initialization. RpBits_ApplyPalette also keeps the block in
// g_palette_data_words, and the fades work from that copy, so what was applied last decides what
// they do. The HSV tests need no screen.
extern HDC global_main_hdc;

namespace {

// Makes an "M" block whose colours start out black. They are indexed by palette number, not
// counted from first, so the length covers 0 to last: two index bytes and three per colour, 770
// for a full block.
PaletteChunk block_of(char form, int first, int last)
{
    PaletteChunk block{};
    block.tag[0] = 'M';
    block.tag[1] = form;
    block.length = static_cast<uint16_t>(2 + 3 * (last + 1));
    block.first = static_cast<uint8_t>(first);
    block.last = static_cast<uint8_t>(last);
    return block;
}

// Components are cut to a byte but not checked against the block's form, so a six-bit block can be
// given 200.
void set(PaletteChunk* block, int i, int r, int g, int b)
{
    block->colours[i][0] = static_cast<uint8_t>(r);
    block->colours[i][1] = static_cast<uint8_t>(g);
    block->colours[i][2] = static_cast<uint8_t>(b);
}

class GraphicsPalette : public ::testing::Test {
protected:
    void SetUp() override { start(32); }
    void TearDown() override { stop(); }
    void start(int bpp)
    {
        // The screen DC goes into the global before the graphics system starts, and the page is
        // made last; stop takes down the system before the DC.
        global_main_hdc = valdrenne_create_screen_dc(32, 16);
        InitializeGraphicsSystem(32, 16, bpp);
        // Each start makes a new page, so a test must read the member again after restarting.
        page = CreateGraphicsPage(1, 8, 8, 8);
    }
    void stop()
    {
        ShutdownGraphicsSystem();
        valdrenne_destroy_screen_dc(global_main_hdc);
        global_main_hdc = nullptr;
    }
    static PALETTEENTRY entry(int i) { return g_palette_entries[i]; }
    // Both tables have to agree. Where they differ on purpose, as at index 255 on a 16-bit screen
    // or after a fade, tests look at the fields one by one.
    static bool entry_is(int i, int r, int g, int b)
    {
        const PALETTEENTRY& e = g_palette_entries[i];
        const RGBQUAD& q = g_palette_rgb[i];
        return e.peRed == r && e.peGreen == g && e.peBlue == b && q.rgbRed == r && q.rgbGreen == g && q.rgbBlue == b;
    }
    GraphicsPage* page = nullptr;
};

TEST_F(GraphicsPalette, AnEightBitBlockBecomesTheGraphicsPaletteAndItsColourTables)
{
    PaletteChunk block = block_of('1', 0, 255);
    // Red is the index itself, so a shifted table is noticed at once: entry 100 has to be 100,
    // 155, 50.
    for (int i = 0; i < 256; ++i) set(&block, i, i, 255 - i, i / 2);
    set(&block, 17, 255, 255, 255);
    set(&block, 255, 255, 255, 255);
    RpBits_ApplyPalette(&block);

    // The block asks for 0, 255, 0 here, so black shows that index 0 is overridden.
    EXPECT_TRUE(entry_is(0, 0, 0, 0)) << "index 0 is always black";
    EXPECT_TRUE(entry_is(100, 100, 155, 50));
    EXPECT_TRUE(entry_is(17, 254, 254, 254)) << "pure white only at 255";
    EXPECT_TRUE(entry_is(255, 255, 255, 255));
    // Flag 1 is PC_RESERVED, which marks an entry as open to animation; the fixed ends, 0 and 255,
    // do not carry it.
    EXPECT_EQ(entry(100).peFlags, 1);
    EXPECT_EQ(entry(0).peFlags, 0);
    EXPECT_EQ(entry(255).peFlags, 0);
    EXPECT_EQ(std::memcmp(g_palette_data_words, &block, sizeof(block)), 0) << "the block is kept";
    EXPECT_EQ(g_scanline_palette_needs_refresh, 1);

    // The GDI palette is a separate copy, so it is read back through its handle.
    PALETTEENTRY gdi[256];
    ASSERT_EQ(GetPaletteEntries(g_palette_handle, 0, 256, gdi), 256u);
    EXPECT_EQ(gdi[100].peGreen, 155);
    // The off-screen page shows the new colours.
    page->pixels[0] = 100;
    EXPECT_EQ(GetPixel(page->dc, 0, 0), RGB(100, 155, 50));
}

TEST_F(GraphicsPalette, IndexLimitsSixBitComponentsAndOtherTags)
{
    PaletteChunk base = block_of('1', 0, 255);
    // A uniform base, so that any entry a later block touches stands out.
    for (int i = 0; i < 256; ++i) set(&base, i, 10, 20, 30);
    RpBits_ApplyPalette(&base);

    PaletteChunk backwards = block_of('1', 9, 3);
    for (int i = 0; i < 10; ++i) set(&backwards, i, 200, 200, 200);
    RpBits_ApplyPalette(&backwards);
    // Starts at 1, since index 0 is black whatever the block says.
    for (int i = 1; i < 12; ++i) EXPECT_TRUE(entry_is(i, 10, 20, 30)) << "first > last changes nothing: " << i;

    PaletteChunk six = block_of('0', 4, 6);
    set(&six, 4, 63, 32, 0);
    set(&six, 5, 1, 62, 63);
    set(&six, 6, 200, 0, 0);  // out of range for six bits: held at full intensity
    set(&six, 7, 63, 63, 63);  // beyond last: untouched
    RpBits_ApplyPalette(&six);
    // Six bits are scaled by 255 / 63 and rounded down: 32 gives 129.5, so 129; 1 gives 4 and 62
    // gives 250.
    EXPECT_TRUE(entry_is(4, 255, 129, 0));
    EXPECT_TRUE(entry_is(5, 4, 250, 255));
    EXPECT_TRUE(entry_is(6, 255, 0, 0));
    EXPECT_TRUE(entry_is(7, 10, 20, 30));

    PaletteChunk other = block_of('1', 0, 255);
    other.tag[0] = 'Q';
    for (int i = 0; i < 256; ++i) set(&other, i, 99, 99, 99);
    RpBits_ApplyPalette(&other);
    EXPECT_TRUE(entry_is(20, 10, 20, 30)) << "another tag changes no colour";
    EXPECT_EQ(g_palette_data_words[0], 'Q') << "but becomes the kept block";
    EXPECT_EQ(AnimatePaletteToColor(nullptr, 48), 0) << "and the fade has nothing to fade";
}

TEST_F(GraphicsPalette, SixteenBitScreensMaskComponentsAndUseTheirOwnNearWhite)
{
    // SetUp has already started a 32-bit screen, which must be shut down before one of another
    // depth is started.
    stop();
    start(16);
    PaletteChunk block = block_of('1', 0, 255);
    set(&block, 3, 0x87, 0x44, 0x1F);
    set(&block, 4, 255, 255, 255);
    set(&block, 255, 255, 255, 255);
    RpBits_ApplyPalette(&block);
    // Each component keeps its top five bits: 0x87 becomes 0x80, 0x44 becomes 0x40 and 0x1F
    // becomes 0x18.
    EXPECT_TRUE(entry_is(3, 0x80, 0x40, 0x18));
    EXPECT_TRUE(entry_is(4, 0xF8, 0xF8, 0xF8));
    EXPECT_EQ(g_palette_rgb[255].rgbRed, 255) << "the colour table's 255 is white whatever the depth";
}

TEST(Hsv, RgbToHsvTable)
{
    struct Case {
        int32_t rgb[3];
        int32_t hsv[3];
    };
    // Hue goes round in 23040 steps, with green at 7680 and blue at 15360; full saturation is 4096
    // and value is the largest component times 64. For 200, 100, 50: value 200 * 64 = 12800,
    // saturation 150 * 4096 / 200 = 3072, hue 3840 * 50 / 150 = 1280. Black alone has hue -1;
    // other greys have 0.
    const Case cases[] = {
        {{0, 0, 0}, {-1, 0, 0}},          {{255, 0, 0}, {0, 4096, 16320}},   {{0, 255, 0}, {7680, 4096, 16320}},
        {{0, 0, 255}, {15360, 4096, 16320}}, {{128, 128, 128}, {0, 0, 8192}}, {{255, 0, 255}, {19200, 4096, 16320}},
        {{200, 100, 50}, {1280, 3072, 12800}}, {{255, 255, 255}, {0, 0, 16320}},
    };
    for (const Case& c : cases) {
        int32_t hsv[3];
        ConvertRgbToHsv(hsv, c.rgb);
        EXPECT_EQ(hsv[0], c.hsv[0]) << c.rgb[0] << "," << c.rgb[1] << "," << c.rgb[2];
        EXPECT_EQ(hsv[1], c.hsv[1]);
        EXPECT_EQ(hsv[2], c.hsv[2]);
    }
}

TEST(Hsv, RoundTripsStayWithinOneStepPerComponent)
{
    // Uneven strides keep the three components from moving in step, so the grid meets many
    // different orders and distances between them.
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 13) {
                int32_t rgb[3] = {r, g, b};
                int32_t hsv[3];
                int32_t back[3];
                ConvertRgbToHsv(hsv, rgb);
                ConvertHsvToRgb(hsv, back);
                // Both conversions work in whole numbers, so a component may come back one off.
                for (int k = 0; k < 3; ++k) ASSERT_NEAR(back[k], rgb[k], 1) << r << "," << g << "," << b;
            }
        }
    }
    // A full turn, the same hue as 0. The conversion writes the reduced hue back, so its input
    // array cannot be const and may change under the caller.
    int32_t wrapped[3] = {23040, 4096, 16320};
    int32_t out[3];
    ConvertHsvToRgb(wrapped, out);
    EXPECT_EQ(wrapped[0], 0) << "a hue of 23040 is rewritten in the input";
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
}

TEST(Hsv, WhiteLosingValueStaysGreyAtEveryStep)
{
    int32_t rgb[3] = {255, 255, 255};
    int32_t hsv[3];
    ConvertRgbToHsv(hsv, rgb);
    for (int step = 0; step < 48; ++step) {
        // 341 is just over 16320 / 48 = 340, so 48 steps are enough to reach black: after 47 steps
        // 293 is left, and the last one would go below zero without the limit.
        hsv[2] = hsv[2] - 341 < 0 ? 0 : hsv[2] - 341;
        int32_t out[3];
        ConvertHsvToRgb(hsv, out);
        ASSERT_EQ(out[0], out[1]) << step;
        ASSERT_EQ(out[1], out[2]) << step;
    }
}

TEST_F(GraphicsPalette, FadesDoNothingOnAScreenThatIsNot8Bit)
{
    PaletteChunk block = block_of('1', 0, 255);
    for (int i = 0; i < 256; ++i) set(&block, i, i, i, 200);
    RpBits_ApplyPalette(&block);
    EXPECT_EQ(AnimatePaletteToColor(nullptr, 48), 0);
    // The fade-in answers 0 on an 8-bit screen as well, so only the unchanged colours below show
    // that it did nothing.
    EXPECT_EQ(FadeInPaletteFromGray(0, 48), 0);
    EXPECT_TRUE(entry_is(90, 90, 90, 200));
}

TEST_F(GraphicsPalette, FadeToBlackAndBackOnAn8BitScreen)
{
    stop();
    start(8);
    PaletteChunk block = block_of('1', 0, 255);
    // Blue wraps round every 52 entries or so, which makes the three components fade from
    // unrelated levels.
    for (int i = 0; i < 256; ++i) set(&block, i, i, 255 - i, (i * 5) & 0xFF);
    set(&block, 255, 255, 255, 255);
    RpBits_ApplyPalette(&block);
    PALETTEENTRY before[256];
    // Taken before the fade, which overwrites the entries; the fade-in must bring back exactly
    // these, flags included.
    std::memcpy(before, g_palette_entries, sizeof(before));
    // A coloured pixel on the screen, to show later that the fade clears the page and not just the
    // palette.
    SetPixelV(global_main_hdc, 3, 3, RGB(200, 10, 10));

    EXPECT_EQ(AnimatePaletteToColor(nullptr, g_default_palette_fade_steps), 1);
    // Stops before 255, where the two tables differ after a fade and entry_is would fail.
    for (int i = 0; i < 255; ++i) ASSERT_TRUE(entry_is(i, 0, 0, 0)) << i;
    EXPECT_EQ(entry(255).peRed + entry(255).peGreen + entry(255).peBlue, 0);
    EXPECT_EQ(g_palette_rgb[255].rgbRed, 255) << "the colour table keeps white at 255";
    EXPECT_EQ(GetPixel(global_main_hdc, 3, 3), RGB(0, 0, 0)) << "page 0 is cleared to colour 0";

    // The kept block is now black; reading the picture's block into it prepares the fade-in.
    std::memcpy(g_palette_data_words, &block, sizeof(block));
    EXPECT_EQ(FadeInPaletteFromGray(0, g_default_palette_fade_steps), 0);
    EXPECT_EQ(std::memcmp(before, g_palette_entries, sizeof(before)), 0);
    // Starting from grey and using fewer steps changes only the way there: the end is again the
    // kept block's colours.
    EXPECT_EQ(FadeInPaletteFromGray(128, 10), 0);
    EXPECT_EQ(std::memcmp(before, g_palette_entries, sizeof(before)), 0);
}

TEST_F(GraphicsPalette, AFadeOfZeroStepsGoesStraightToItsEnd)
{
    stop();
    start(8);
    PaletteChunk block = block_of('1', 0, 255);
    for (int i = 0; i < 256; ++i) set(&block, i, 250, i, 3);
    RpBits_ApplyPalette(&block);
    // No fade-out came first, so the kept block is still the picture's own and serves as the
    // target.
    EXPECT_EQ(FadeInPaletteFromGray(0, 0), 0);
    EXPECT_TRUE(entry_is(77, 250, 77, 3));
    EXPECT_EQ(AnimatePaletteToColor(nullptr, 0), 1);
    EXPECT_TRUE(entry_is(77, 0, 0, 0));
    // A negative count is taken like zero: no steps are run and the fade still reports that it was
    // done.
    EXPECT_EQ(AnimatePaletteToColor(nullptr, -5), 1);
}

}  // namespace
