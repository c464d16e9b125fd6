// Font slots and page text: the font collection's bytes written and read back, the reader's refusals, bitmap
// and TrueType lines measured and drawn on a page (widths, line breaks, colours, the bounds' rows), and the
// formatted drawer's lines, centring, shadow and colour rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/text.h"
#include "support/test_support.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"

// The tests build small bitmap fonts in memory, encode them as a collection, write that to a file
// and load it into font slots, then measure and draw text on an 8-bit page. Glyphs are simple
// blocks, so ink positions and widths can be worked out by hand; TrueType results are checked
// mostly against ranges. The page fixture sets up fonts, screen, palette and page for each test
// and fills the page with one background value. Ink is whatever differs from that value, so a text
// colour must never equal it.
extern HDC global_main_hdc;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kBackground = 200;

// Three glyphs 'A'..'C' in a 2-byte cell, 5 rows: A a block in columns 0-5, B its top row across 8 columns,
// C its first and last column of 8.
BitmapFontImage fixed_font()
{
    // The strip is stored by pixel row across all glyphs, not glyph by glyph: each row has 2 bytes
    // for A, then B, then C, and five rows make 30 bytes. The highest bit is the leftmost pixel,
    // so 0xFC inks columns 0 to 5 and 0x81 columns 0 and 7.
    BitmapFontImage f;
    f.first = 'A';
    f.last = 'C';
    f.glyph_width = 2;
    f.fixed_advance = 8;
    f.height = 5;
    f.spacing = 1;
    f.line_gap = 2;
    for (int r = 0; r < 5; ++r) {
        const uint8_t row[6] = {0xFC, 0, static_cast<uint8_t>(r == 0 ? 0xFF : 0), 0, 0x81, 0};
        f.strip.insert(f.strip.end(), row, row + 6);
    }
    return f;
}

// A proportional font of ' '..'~' whose glyphs are solid blocks as wide as their advance (1 + code % 5) and
// 20 rows high.
BitmapFontImage block_font(uint8_t height = 20)
{
    BitmapFontImage f;
    f.first = ' ';
    f.last = '~';
    f.glyph_width = 1;
    // An advance of 0 makes the font proportional, with widths taken from the table. The space has
    // blank pixels but keeps its width of 3.
    f.fixed_advance = 0;
    f.height = height;
    f.spacing = 0;
    f.line_gap = 0;
    const int n = f.last - f.first + 1;
    for (int c = 0; c < n; ++c) f.widths.push_back(static_cast<uint8_t>(1 + (f.first + c) % 5));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < n; ++c) f.strip.push_back(f.first + c == ' ' ? 0 : static_cast<uint8_t>(0xFF << (8 - f.widths[static_cast<size_t>(c)])));
    return f;
}

class PageText : public ::testing::Test {
protected:
    // The font files are copied once for the whole suite, under the names the font loader asks
    // for. SetUp then points the font root at this directory, so it has to outlive every test.
    static void SetUpTestSuite()
    {
        fonts_ = new vtest::TempDir();
        for (const FontFileStandIn& f : g_font_file_stand_ins)
            fonts_->write(f.file, vtest::read_file(vtest::font_dir() + "/" + f.dejavu));
    }
    static void TearDownTestSuite()
    {
        delete fonts_;
        fonts_ = nullptr;
    }
    void SetUp() override
    {
        valdrenne_set_default_font_root(fonts_->path().c_str());
        global_main_hdc = valdrenne_create_screen_dc(64, 48);
        ASSERT_NE(InitializeGraphicsSystem(64, 48, 32), nullptr);
        PaletteChunk block{};
        block.tag[0] = 'M';
        block.tag[1] = '1';
        block.last = 255;
        // Distinct colours, so that nearest-colour searches find the index itself.
        for (int i = 0; i < 256; ++i) {
            block.colours[i][0] = static_cast<uint8_t>(i);
            block.colours[i][1] = static_cast<uint8_t>((i * 5) & 255);
            block.colours[i][2] = static_cast<uint8_t>((i * 11) & 255);
        }
        RpBits_ApplyPalette(&block);
        page_ = CreateGraphicsPage(1, 160, 80, 8);
        SetGraphicsPage(1, page_);
        clear();
    }
    void TearDown() override
    {
        // Font slots are released before the graphics system, and the screen context goes last.
        ShutdownFontSlots();
        ShutdownGraphicsSystem();
        valdrenne_destroy_screen_dc(global_main_hdc);
        global_main_hdc = nullptr;
    }

    void clear()
    {
        // Only the visible width of each row is filled; the padding bytes are left alone, and
        // ink() and count() do not look at them either.
        for (int y = 0; y < page_->height; ++y) std::memset(row(y), kBackground, static_cast<size_t>(page_->width));
    }
    uint8_t* row(int y) { return page_->pixels + static_cast<size_t>(y) * (page_->width + page_->padding); }
    uint8_t at(int x, int y) { return row(y)[x]; }
    static PageBounds bounds(int slot, int colour = 15, int bottom = 80)
    {
        return PageBounds{1, 0, 0, 160, bottom, 1, colour, 4, slot};
    }
    // Loads the fonts as a collection written to a file.
    void load(const std::vector<BitmapFontImage>& fonts)
    {
        // The fonts go through a real file and so pass both writer and reader; the first lands in
        // slot 1. The ASSERT lines need a void function, and a failure leaves only this helper,
        // not the calling test.
        std::string error;
        const Bytes bytes = EncodeFontCollection(fonts, &error);
        ASSERT_FALSE(bytes.empty()) << error;
        dir_.write("fonts.cv", std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(LoadFontCollection(dir_.file("fonts.cv").c_str()), static_cast<int>(fonts.size()));
    }
    // Rows and columns holding any pixel other than the background.
    struct Box {
        // These starting values lose to any real pixel. A page without ink therefore keeps right
        // at -1, which tests use as the sign that nothing was drawn.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    Box ink()
    {
        Box b;
        for (int y = 0; y < page_->height; ++y) {
            for (int x = 0; x < page_->width; ++x) {
                if (at(x, y) == kBackground) continue;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
        return b;
    }
    int count(uint8_t value)
    {
        int n = 0;
        for (int y = 0; y < page_->height; ++y) n += static_cast<int>(std::count(row(y), row(y) + page_->width, value));
        return n;
    }

    static vtest::TempDir* fonts_;
    vtest::TempDir dir_;
    GraphicsPage* page_ = nullptr;
};

vtest::TempDir* PageText::fonts_ = nullptr;

// ---- the collection file ----------------------------------------------------------------------------------------

TEST(FontCollectionBytes, CountOffsetsWidthTablesHeadersAndStripsAsHandComputed)
{
    BitmapFontImage fixed;
    fixed.first = 'a';
    fixed.last = 'b';
    fixed.glyph_width = 1;
    fixed.fixed_advance = 6;
    fixed.height = 2;
    fixed.spacing = 1;
    fixed.line_gap = 3;
    fixed.strip = {0x80, 0x40, 0x20, 0x10};
    BitmapFontImage proportional = fixed;
    proportional.fixed_advance = 0;
    proportional.widths = {4, 5};
    std::string error;
    const Bytes bytes = EncodeFontCollection({fixed, proportional}, &error);
    // The count and two offsets take 6 bytes, so the first 8-byte header ends at 14. Its strip
    // ends at 18, the two widths at 20 and the second header at 28. Since an offset points past
    // the header, the width table is found by going back 8 bytes and then one byte per character.
    const Bytes want = {
        2, 0,                        // two fonts
        14, 0, 28, 0,                // each offset points just past its font's header
        'a', 'b', 1, 6, 2, 1, 3, 0,  // header of font 1
        0x80, 0x40, 0x20, 0x10,      // its strip
        4, 5,                        // width table of font 2, before its header
        'a', 'b', 1, 0, 2, 1, 3, 0,  // its header
        0x80, 0x40, 0x20, 0x10,      // its strip
    };
    EXPECT_EQ(bytes, want) << error;

    BitmapFontImage bad = fixed;
    bad.last = 200;
    EXPECT_TRUE(EncodeFontCollection({bad}, &error).empty());
    EXPECT_NE(error.find("0..127"), std::string::npos);
    // Sixteen fonts are refused by the writer, just as the reader refuses a file whose count is
    // 16.
    EXPECT_TRUE(EncodeFontCollection(std::vector<BitmapFontImage>(16, fixed), &error).empty());
    bad = fixed;
    // The strip must be exactly glyph width * characters * height, here 1 * 2 * 2 = 4 bytes; with
    // 3 the writer returns nothing.
    bad.strip.pop_back();
    EXPECT_TRUE(EncodeFontCollection({bad}, &error).empty());
}

TEST_F(PageText, ACollectionReadsBackIntoSlotsOneOnward)
{
    load({fixed_font(), block_font()});
    EXPECT_EQ(g_loaded_font_count, 2);
    const FontSlot& s = g_font_slots[1];
    EXPECT_EQ(s.truetype, 0);
    EXPECT_EQ(s.first, 'A');
    EXPECT_EQ(s.last, 'C');
    EXPECT_EQ(s.glyph_width, 2);
    EXPECT_EQ(s.fixed_advance, 8);
    EXPECT_EQ(s.size, 5);
    EXPECT_EQ(s.spacing, 1);
    EXPECT_EQ(s.line_gap, 2);
    EXPECT_EQ(s.odd_row, 0);
    EXPECT_EQ(GetFontLineHeight(1), 7);
    // The loaded table is indexed by the character code itself, while in the file the widths start
    // at the font's first character.
    EXPECT_EQ(g_font_slots[2].width_table[static_cast<int>('a')], 1 + 'a' % 5);
    // The flag tells whether a strip row has an odd number of bytes: 95 one-byte glyphs do, while
    // the three two-byte glyphs of slot 1 take 6.
    EXPECT_EQ(g_font_slots[2].odd_row, 95 % 2);
    EXPECT_EQ(g_font_slots[0].glyphs, nullptr) << "slot 0 is never loaded";
}

TEST_F(PageText, TheReaderRefusesMissingOverfullAndDamagedFiles)
{
    const std::string missing = dir_.file("missing.cv");
    EXPECT_EXIT(LoadFontCollection(missing.c_str()), ::testing::ExitedWithCode(255),
                "File .*missing.cv could not be opened: EXITING");
    // The count is little-endian, so these two bytes say 16 fonts. The zeros after it make the
    // file long enough for its offset table, and the count is what gets refused.
    dir_.write("many.cv", std::string("\x10\x00", 2) + std::string(64, '\0'));
    const std::string many = dir_.file("many.cv");
    EXPECT_EXIT(LoadFontCollection(many.c_str()), ::testing::ExitedWithCode(255), "Can not load more than 16 fonts");

    std::string error;
    const Bytes good = EncodeFontCollection({fixed_font()}, &error);
    struct Case {
        const char* what;
        size_t offset;
        Bytes bytes;
        size_t cut;  // bytes kept; 0 keeps all
    };
    // With one font the offset is at byte 2, the header at bytes 4 to 11 and the strip from 12 to
    // the end at 42. Byte 5 is thus the last character and byte 8 the height. An offset of 5 would
    // put the start of the header before the file.
    const Case cases[] = {
        {"an offset past the file", 2, {0xFF, 0x00}, 0},
        {"an offset inside the offset table", 2, {0x05, 0x00}, 0},
        {"a last character beyond 127", 5, {0x90}, 0},
        {"a glyph strip cut short", 0, {}, good.size() - 3},
        {"no glyph height", 8, {0}, 0},
        {"a count cut short", 0, {}, 1},
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(c.offset));
        if (c.cut != 0) bytes.resize(c.cut);
        dir_.write("bad.cv", std::string(bytes.begin(), bytes.end()));
        const std::string path = dir_.file("bad.cv");
        EXPECT_EXIT(LoadFontCollection(path.c_str()), ::testing::ExitedWithCode(255), "Damaged font collection .*bad.cv")
            << c.what;
    }
}

// ---- bitmap fonts -----------------------------------------------------------------------------------------------

TEST_F(PageText, BitmapWidthsCountTheAdvanceAndSpacing)
{
    load({fixed_font(), block_font()});
    PageBounds b = bounds(1);
    // Every character counts its advance and the spacing, the last one included: 3 * (8 + 1) = 27.
    // With several lines the widest one is the answer, not the sum.
    EXPECT_EQ(MeasureTextSpanWidth(&b, "ABC", 3), 27);
    EXPECT_EQ(MeasureTextSpanWidth(&b, "ABC", 10), 27) << "the text's end stops the count";
    EXPECT_EQ(MeasureTextSpanWidth(&b, "ABC", 2), 18);
    EXPECT_EQ(MeasureMultilineTextWidth(&b, "ABC"), 27);
    EXPECT_EQ(MeasureMultilineTextWidth(&b, "A\nABC\nB"), 27);
    EXPECT_EQ(MeasureMultilineTextWidth(&b, ""), 0);
    EXPECT_EQ(GetFontCharWidth(1, 'B'), 9);
    PageBounds p = bounds(2);
    // The widths are 3, 4, 3 and 5, in all 15, as this font adds no spacing.
    EXPECT_EQ(MeasureTextSpanWidth(&p, "ab c", 4), (1 + 'a' % 5) + (1 + 'b' % 5) + (1 + ' ' % 5) + (1 + 'c' % 5));
}

TEST_F(PageText, ABitmapLineInksItsGlyphsInTheTextColourOnly)
{
    load({fixed_font()});
    PageBounds b = bounds(1, 37);
    EXPECT_EQ(DrawTextLine(&b, 10, 20, "AC"), 2);
    for (int y = 20; y < 25; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool a_ink = x >= 10 && x < 16;
            // C starts at 10 + 8 + 1 = 19, and its two inked columns are 0 and 7 of its cell, so
            // 19 and 26.
            const bool c_ink = x == 19 || x == 26;
            EXPECT_EQ(at(x, y), a_ink || c_ink ? 37 : kBackground) << x << "," << y;
        }
    }
    EXPECT_EQ(ink().top, 20);
    EXPECT_EQ(ink().bottom, 24);
    clear();
    b.text_colour = 255;
    DrawTextLine(&b, 0, 0, "B");
    EXPECT_EQ(at(3, 0), 254) << "colour 255 is drawn as 254";
    EXPECT_EQ(at(3, 1), kBackground);
}

TEST_F(PageText, ALineIsDrawnOnlyWhenItFitsBetweenTopAndBottom)
{
    load({fixed_font()});
    PageBounds b = bounds(1, 37, 30);
    b.clip_top = 5;
    EXPECT_EQ(DrawTextLine(&b, 0, 4, "A"), 0) << "above the top";
    EXPECT_EQ(DrawTextLine(&b, 0, 24, "A"), 0) << "24 + 5 rows + 2 gap passes 30";
    EXPECT_EQ(count(37), 0);
    // At 23 the 5 rows and the gap of 2 end exactly at 30, which still fits: the gap below the
    // glyphs counts although it has no ink. The 30 pixels counted afterwards are one A of 6 x 5,
    // so the refused lines left nothing behind.
    EXPECT_EQ(DrawTextLine(&b, 0, 23, "A"), 1);
    EXPECT_EQ(DrawTextLine(&b, 0, 10, ""), 0);
    EXPECT_EQ(count(37), 30);
}

TEST_F(PageText, FormattedTextBreaksLinesAndStepsByTheLineHeight)
{
    load({fixed_font()});
    PageBounds b = bounds(1, 37);
    // The answer is the length of the formatted text with its line break, not the number of glyphs
    // drawn. A colour of -1 keeps the one in the bounds.
    EXPECT_EQ(DrawFormattedTextNoShadow(&b, -1, 0, 0, "%s\n%s", "A", "B"), 3);
    EXPECT_EQ(at(0, 0), 37);
    EXPECT_EQ(at(0, 7), 37) << "B's top row, one line (5 rows and a gap of 2) down";
    EXPECT_EQ(at(0, 8), kBackground);
    clear();
    EXPECT_EQ(DrawFormattedTextNoShadow(&b, -1, 0, 0, "A\n"), 2);
    EXPECT_EQ(ink().bottom, 4) << "a final line break adds no line";
    clear();
    EXPECT_EQ(DrawFormattedTextNoShadow(&b, -1, 0, 0, "%s", ""), 0);
    EXPECT_EQ(ink().right, -1);
    // A text past the buffer is cut, and its whole length answered.
    const std::string longer(1500, 'A');
    EXPECT_EQ(DrawFormattedTextNoShadow(&b, -1, 0, 40, "%s", longer.c_str()), 1500);
}

TEST_F(PageText, CentringMovesEachLineAndTheBlock)
{
    load({fixed_font(), block_font(20)});
    PageBounds b = bounds(2, 37);
    // Two lines of a 20-row font centred on y = 50 start 20 rows above it.
    DrawFormattedTextNoShadowCentered(&b, -1, 80, 50, "%s", "##\n####");
    const Box box = ink();
    EXPECT_EQ(box.top, 30);
    EXPECT_EQ(box.bottom, 69);
    const int w = 1 + '#' % 5;
    EXPECT_EQ(box.left, 80 - 2 * w) << "the wider line, centred on x";
    EXPECT_EQ(box.right, 80 + 2 * w - 1);
    EXPECT_EQ(at(80 - w, 30), 37);
    EXPECT_EQ(at(80 - w - 1, 30), kBackground) << "the narrower line centred on its own width";
}

TEST_F(PageText, ShadowDrawsColourZeroBehindAndKeepsTheGivenColour)
{
    load({fixed_font()});
    PageBounds b = bounds(1, 15);
    DrawFormattedTextShadowed(&b, 12, 4, 4, "A");
    EXPECT_EQ(b.text_colour, 12) << "with shadow the bounds keep the colour";
    EXPECT_EQ(at(4, 4), 12);
    // The A covers columns 4 to 9 and rows 4 to 8, and its shadow columns 5 to 10 and rows 5 to 9.
    // Pixel (10, 9) therefore belongs to the shadow alone, and (10, 4) to neither.
    EXPECT_EQ(at(10, 9), 0) << "the shadow shows one pixel right and down";
    EXPECT_EQ(at(10, 4), kBackground);
    b.text_colour = 15;
    DrawFormattedTextNoShadow(&b, 12, 30, 4, "A");
    EXPECT_EQ(b.text_colour, 15) << "without shadow the colour comes back";
    EXPECT_EQ(at(30, 4), 12);
    DrawFormattedTextNoShadow(&b, -1, 50, 4, "A");
    EXPECT_EQ(at(50, 4), 15);
}

TEST_F(PageText, DesignUnitsScaleToThePage)
{
    load({fixed_font()});
    PageBounds b = bounds(1, 37);
    // The screen page is 64 x 48: design point (320, 240) is (32, 24).
    DrawUiScaledTextWithShadowCenterY(&b, -1, 320, 240, "A");
    EXPECT_EQ(ink().left, 32);
    // Half of the 5 rows, rounded down to 2, is taken off y. The shadow lies to the right and
    // below, so it does not move the left and top of the ink.
    EXPECT_EQ(ink().top, 24 - 5 / 2);
    clear();
    // This drawer takes neither arguments nor design units: "%s" stays two characters and x = 10
    // is a page column. B follows three advances of 9, at 37.
    DrawLoadSaveButtonText(&b, 37, 10, 10, "A%sB");
    // Drawn as it stands, centred on y: A at 10, '%' and 's' advancing 9 each, B at 37, all from row 8.
    EXPECT_EQ(at(10, 8), 37);
    EXPECT_EQ(at(37, 8), 37);
    EXPECT_EQ(ink().top, 8);
}

// ---- TrueType slots -------------------------------------------------------------------------------------------

TEST_F(PageText, ATrueTypeSlotSizesItsFaceAndDrawsInItsCell)
{
    ASSERT_EQ(LoadSystemFont(4, 10, "tt0530m_.ttf", kCondensedFaceName, 100, 0), 1);
    const FontSlot& s = g_font_slots[4];
    EXPECT_EQ(s.truetype, 1);
    EXPECT_EQ(GetFontStyleSize(4), 10);
    EXPECT_GT(s.ascent_at_100, s.leading_at_100);
    EXPECT_EQ(GetFontLineHeight(4), 10 + s.line_extra);
    const int extra = s.line_extra;
    PageBounds b = bounds(4, 37, 50);
    // This is the lowest row where the size and the line extra still end at the bottom of 50. One
    // row further down nothing may be drawn.
    const int y = 50 - 10 - extra;
    EXPECT_EQ(DrawTextLine(&b, 5, y + 1, "Meadow"), 0) << "one row too low";
    EXPECT_EQ(ink().right, -1);
    // A TrueType line answers 1 for drawn, whereas a bitmap line answers the number of its
    // characters.
    EXPECT_EQ(DrawTextLine(&b, 5, y, "Meadow"), 1);
    const Box box = ink();
    EXPECT_GE(box.top, y - extra) << "the text cell starts line extra above y";
    EXPECT_LE(box.top, y + 4);
    EXPECT_GE(box.left, 5);
    EXPECT_GT(count(37), 10) << "fully covered pixels take the text colour itself";
    const int width = MeasureTextSpanWidth(&b, "Meadow", 6);
    EXPECT_GE(box.right - box.left + 1, width - 3);
    EXPECT_LE(box.right - box.left + 1, width + 1);
    // Here the multi-line measure adds 2 to the span width, and even an empty text measures 2.
    // Bitmap slots add nothing.
    EXPECT_EQ(MeasureMultilineTextWidth(&b, "Meadow"), width + 2);
    EXPECT_EQ(MeasureMultilineTextWidth(&b, ""), 2);

    const int small = GetFontCharWidth(4, 'W');
    EXPECT_GT(small, 0);
    ASSERT_EQ(SetFontStyleSize(4, 30), 1);
    EXPECT_EQ(GetFontStyleSize(4), 30);
    // Tripling the size should about triple the width; asking only for more than double leaves
    // room for rounding at the small size.
    EXPECT_GT(GetFontCharWidth(4, 'W'), 2 * small) << "widths follow the new size";
    EXPECT_EQ(SetFontStyleSize(1, 30), 0) << "an empty (bitmap) slot has no size to set";
    EXPECT_EQ(UnloadFontSlot(4), 1);
    // Unloading leaves the slot marked as TrueType, so that flag does not tell whether a font is
    // loaded.
    EXPECT_EQ(g_font_slots[4].truetype, 1);
}

TEST_F(PageText, TrueTypeTextOverwritesABitmapSlotAndAChangedSizeEmptiesTheCache)
{
    load({fixed_font(), block_font()});
    ASSERT_EQ(LoadSystemFont(2, 12, "tt0298m_.ttf", kVwZurichCondensedFaceName, 400, 0), 1);
    EXPECT_EQ(g_font_slots[2].glyphs, nullptr);
    // Measuring a character fills its cache entry. The entry must be cleared when the size
    // changes, or later measures would return widths of the old size; 0 stands for not measured
    // yet.
    GetFontCharWidth(2, 'x');
    EXPECT_NE(g_glyph_width_cache[2][static_cast<int>('x')], 0);
    SetFontStyleSize(2, 14);
    EXPECT_EQ(g_glyph_width_cache[2][static_cast<int>('x')], 0);
    PageBounds b = bounds(1);
    EXPECT_EQ(MeasureTextSpanWidth(&b, "ABC", 3), 27) << "slot 1 keeps its bitmap font";
}

}  // namespace
