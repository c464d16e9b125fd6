// Palettes, their realisation, PALETTEINDEX resolution, the nearest-index search with its cache, and the colour
// tables of DIB sections.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gdi_test_kit.h"

FONT_FOLDER_TEST_FILE();

using gdikit::quad;
using gdikit::TestDc;

TEST(GdiPalette, NearestIndexRules)
{
    gdikit::NoRealizedPalette no_palette;
    TestDc bare(1, 1, 8);
    EXPECT_EQ(color_to_index(bare.dc, PALETTEINDEX(200)), 200) << "no table needed for a PALETTEINDEX";
    EXPECT_EQ(color_to_index(bare.dc, RGB(144, 96, 48)), 96) << "no table at all: (R + G + B) / 3";
    EXPECT_EQ(color_to_index(nullptr, RGB(30, 30, 30)), 30);

    HPALETTE palette = gdikit::grey_palette({{10, RGB(255, 0, 0)}, {20, RGB(255, 0, 0)}});
    SelectPalette(bare.dc, palette, FALSE);
    EXPECT_EQ(color_to_index(bare.dc, 0x0000FF), 10) << "the first of equally near entries";
    EXPECT_EQ(color_to_index(bare.dc, RGB(250, 10, 0)), 10);
    EXPECT_EQ(color_to_index(bare.dc, 0x03000000 | RGB(7, 7, 7)), 7) << "other high bytes are plain RGB";

    // Changing an entry the cache answered from makes the next answer a new search.
    PALETTEENTRY blue = {0, 0, 255, 0};
    SetPaletteEntries(palette, 10, 1, &blue);
    EXPECT_EQ(color_to_index(bare.dc, 0x0000FF), 20);

    // An own colour table of the bitmap comes before the DC's palette.
    TestDc own(1, 1, 8, {quad(0, 0, 0), quad(255, 0, 0)});
    SelectPalette(own.dc, palette, FALSE);
    EXPECT_EQ(color_to_index(own.dc, 0x0000FF), 1);
    SelectPalette(own.dc, nullptr, FALSE);
    SelectPalette(bare.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);
}

// The cache is keyed by the table's address and revision. Revisions come from one counter for every table, so
// a palette created at the address of a freed one never meets answers found for the freed one.
TEST(GdiPalette, FreedPaletteAddressReuseCannotReturnOldColours)
{
    gdikit::NoRealizedPalette no_palette;
    TestDc page(1, 1, 8);
    HPALETTE first = gdikit::grey_palette({{5, RGB(255, 0, 0)}});
    SelectPalette(page.dc, first, FALSE);
    EXPECT_EQ(color_to_index(page.dc, RGB(255, 0, 0)), 5);
    int32_t old_revision = first->revision;
    const void* old_address = first;
    SelectPalette(page.dc, nullptr, FALSE);
    ValdrenneDeleteObject(first);

    HPALETTE second = gdikit::grey_palette({{9, RGB(255, 0, 0)}});
    EXPECT_NE(second->revision, old_revision);
    SelectPalette(page.dc, second, FALSE);
    EXPECT_EQ(color_to_index(page.dc, RGB(255, 0, 0)), 9)
        << (static_cast<const void*>(second) == old_address ? "same address reused" : "new address");
    SelectPalette(page.dc, nullptr, FALSE);
    ValdrenneDeleteObject(second);

    // The same holds for the search itself, whatever the address: one table, two revisions.
    std::vector<uint8_t> table(1024, 0);
    table[4 * 3 + 1] = 255;
    EXPECT_EQ(gdi_nearest_index(table.data(), 1001, RGB(0, 255, 0)), 3);
    table[4 * 3 + 1] = 0;
    table[4 * 8 + 1] = 255;
    EXPECT_EQ(gdi_nearest_index(table.data(), 1001, RGB(0, 255, 0)), 3) << "same key: the cached answer";
    EXPECT_EQ(gdi_nearest_index(table.data(), 1002, RGB(0, 255, 0)), 8);
}

TEST(GdiPalette, EntriesAreClampedToTheTable)
{
    HPALETTE palette = CreatePalette(nullptr);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->tag, GDI_TAG_PALETTE);
    EXPECT_EQ(palette->entries[17].peGreen, 0);
    std::vector<PALETTEENTRY> ten(10, PALETTEENTRY{1, 2, 3, 4});
    int32_t revision = palette->revision;
    EXPECT_EQ(SetPaletteEntries(palette, 250, 10, ten.data()), 6u);
    EXPECT_NE(palette->revision, revision);
    EXPECT_EQ(palette->entries[255].peBlue, 3);
    EXPECT_EQ(palette->entries[249].peBlue, 0);
    EXPECT_EQ(GetPaletteEntries(palette, 0, 256, nullptr), 256u) << "counts without copying";
    std::vector<PALETTEENTRY> out(10, PALETTEENTRY{9, 9, 9, 9});
    EXPECT_EQ(GetPaletteEntries(palette, 254, 10, out.data()), 2u);
    EXPECT_EQ(out[1].peRed, 1);
    EXPECT_EQ(out[2].peRed, 9);
    EXPECT_EQ(GetPaletteEntries(palette, 256, 1, out.data()), 0u);
    EXPECT_EQ(SetPaletteEntries(palette, 256, 1, ten.data()), 0u);
    EXPECT_EQ(SetPaletteEntries(palette, 0, 1, nullptr), 0u);
    EXPECT_EQ(GetPaletteEntries(nullptr, 0, 1, out.data()), 0u);

    std::vector<uint8_t> block(sizeof(LOGPALETTE) + 300 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palNumEntries = 300;  // more than a palette holds: the first 256 are taken
    for (int i = 0; i < 300; ++i) lp->palPalEntry[i] = PALETTEENTRY{(BYTE)i, 0, 0, 0};
    HPALETTE big = CreatePalette(lp);
    EXPECT_EQ(big->entries[255].peRed, 255);
    lp->palNumEntries = 2;
    HPALETTE small = CreatePalette(lp);
    EXPECT_EQ(small->entries[1].peRed, 1);
    EXPECT_EQ(small->entries[2].peRed, 0);
    EXPECT_EQ(UnrealizeObject(small), 1);
    EXPECT_EQ(UnrealizeObject(nullptr), 0);
    ValdrenneDeleteObject(palette);
    ValdrenneDeleteObject(big);
    ValdrenneDeleteObject(small);
}

TEST(GdiPalette, RealisationAndResolution)
{
    gdikit::NoRealizedPalette no_palette;
    TestDc a(1, 1, 8), b(1, 1, 32);
    EXPECT_EQ(valdrenne_dc_resolve_color(b.dc, PALETTEINDEX(5)), 5u) << "no palette: the low 24 bits";
    EXPECT_EQ(valdrenne_dc_resolve_color(b.dc, 0x02123456), 0x123456u);
    EXPECT_EQ(RealizePalette(a.dc), 0u) << "nothing selected";
    HPALETTE palette = gdikit::grey_palette({{5, RGB(1, 2, 3)}});
    EXPECT_EQ(SelectPalette(a.dc, palette, TRUE), nullptr);
    EXPECT_EQ(valdrenne_dc_resolve_color(a.dc, PALETTEINDEX(5)), RGB(1, 2, 3));
    EXPECT_EQ(valdrenne_dc_resolve_color(b.dc, PALETTEINDEX(5)), 5u) << "not realised yet";
    EXPECT_EQ(RealizePalette(a.dc), 256u);
    EXPECT_EQ(g_realized_palette, palette);
    EXPECT_EQ(valdrenne_dc_resolve_color(b.dc, PALETTEINDEX(5)), RGB(1, 2, 3)) << "the realised palette";
    EXPECT_EQ(valdrenne_dc_resolve_color(nullptr, PALETTEINDEX(5)), RGB(1, 2, 3));

    HPALETTE own = gdikit::grey_palette({{5, RGB(7, 7, 8)}});
    SelectPalette(b.dc, own, FALSE);
    EXPECT_EQ(valdrenne_dc_resolve_color(b.dc, PALETTEINDEX(5)), RGB(7, 7, 8)) << "a DC's own palette first";
    EXPECT_EQ(SelectPalette(b.dc, nullptr, FALSE), own);
    EXPECT_EQ(SelectPalette(nullptr, own, FALSE), nullptr);
    HBRUSH brush = ValdrenneCreateSolidBrush(0);
    EXPECT_EQ(SelectPalette(b.dc, reinterpret_cast<HPALETTE>(brush), FALSE), nullptr) << "not a palette";
    EXPECT_EQ(b.dc->palette, nullptr);
    ValdrenneDeleteObject(brush);

    SelectPalette(a.dc, nullptr, FALSE);
    ValdrenneDeleteObject(palette);
    EXPECT_EQ(g_realized_palette, nullptr) << "deleting the realised palette clears it";
    ValdrenneDeleteObject(own);
}

TEST(GdiPalette, DibColourTables)
{
    TestDc page(2, 1, 8);
    const RGBQUAD colors[3] = {quad(1, 2, 3), quad(4, 5, 6), quad(7, 8, 9)};
    EXPECT_EQ(page.bitmap->own_table, 0);
    EXPECT_EQ(SetDIBColorTable(page.dc, 254, 3, colors), 2u);
    EXPECT_EQ(page.bitmap->own_table, 1);
    EXPECT_EQ(page.bitmap->color_table[254][0], 1);
    EXPECT_EQ(page.bitmap->color_table[255][2], 6);
    int32_t revision = page.bitmap->table_revision;
    EXPECT_EQ(SetDIBColorTable(page.dc, 0, 0, colors), 0u);
    EXPECT_NE(page.bitmap->table_revision, revision) << "a call that sets nothing still counts";
    page.set_index(0, 0, 255);
    EXPECT_EQ(GetPixel(page.dc, 0, 0), RGB(4, 5, 6));
    EXPECT_EQ(SetDIBColorTable(page.dc, 256, 1, colors), 0u);
    EXPECT_EQ(SetDIBColorTable(page.dc, 0, 1, nullptr), 0u);
    EXPECT_EQ(SetDIBColorTable(nullptr, 0, 1, colors), 0u);

    TestDc deep(1, 1, 32);
    EXPECT_EQ(SetDIBColorTable(deep.dc, 0, 1, colors), 0u) << "only 8-bit bitmaps hold tables";
    HDC screen = valdrenne_create_screen_dc(2, 2);
    EXPECT_EQ(SetDIBColorTable(screen, 0, 1, colors), 0u) << "never on a screen DC";
    valdrenne_destroy_screen_dc(screen);
    HDC empty = ValdrenneCreateCompatibleDC(nullptr);
    EXPECT_EQ(SetDIBColorTable(empty, 0, 1, colors), 0u);
    ValdrenneDeleteDC(empty);
}

namespace {

// Random tables with repeated colours and ties. Few distinct values make many ties; a spread of 1 is a table
// of black with three colours in it, as a bitmap's own table of three colours is.
std::vector<std::vector<uint8_t>> random_tables(std::mt19937& random, size_t count)
{
    std::vector<std::vector<uint8_t>> tables(count, std::vector<uint8_t>(1024));
    for (size_t t = 0; t < tables.size(); ++t) {
        std::vector<uint8_t>& table = tables[t];
        int spread = t % 4 == 0 ? 4 : t % 4 == 1 ? 64 : t % 4 == 2 ? 256 : 1;
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c) table[4 * i + c] = (uint8_t)(random() % spread * (256 / spread));
            table[4 * i + 3] = (uint8_t)random();  // the flags byte is ignored
        }
        if (spread == 1)
            for (int i = 0; i < 3; ++i)
                for (int c = 0; c < 3; ++c) table[4 * (int)(random() % 256) + c] = (uint8_t)random();
    }
    return tables;
}

// The definition: the first entry with the smallest squared distance.
int full_search(const std::vector<uint8_t>& table, uint32_t rgb)
{
    int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
    int best = 0, best_distance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
        int dr = r - table[4 * i], dg = g - table[4 * i + 1], db = b - table[4 * i + 2];
        int d = dr * dr + dg * dg + db * db;
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

}  // namespace

// The search answers what trying every entry in order answers.
TEST(GdiPalette, NearestSearchMatchesTheFullSearch)
{
    std::mt19937 random(12345);
    std::vector<std::vector<uint8_t>> tables = random_tables(random, 24);
    int32_t revision = 500000;
    for (size_t t = 0; t < tables.size(); ++t) {
        ++revision;
        for (int n = 0; n < 1500; ++n) {
            uint32_t rgb = random() & 0xFFFFFF;
            ASSERT_EQ(gdi_nearest_index(tables[t].data(), revision, rgb), full_search(tables[t], rgb))
                << "table " << t << " colour " << rgb;
        }
    }
}

// Tables used in turn, more of them than the search keeps, colours repeating across them: every answer is
// the one of its own table, never one kept for another table.
TEST(GdiPalette, TablesUsedInTurnEachAnswerForThemselves)
{
    std::mt19937 random(777);
    std::vector<std::vector<uint8_t>> tables = random_tables(random, 90);
    std::vector<uint32_t> colours(40);
    for (uint32_t& c : colours) c = random() & 0xFFFFFF;
    for (int round = 0; round < 6; ++round) {
        for (size_t t = 0; t < tables.size(); ++t) {
            for (size_t k = 0; k < colours.size(); k += 1 + (size_t)round) {
                uint32_t rgb = colours[(k + t) % colours.size()];
                ASSERT_EQ(gdi_nearest_index(tables[t].data(), 700000 + (int32_t)t, rgb), full_search(tables[t], rgb))
                    << "round " << round << " table " << t << " colour " << rgb;
            }
        }
    }
}

// A table whose colours change at the same address (a new revision) answers for its new colours, also for a
// colour whose cell was searched before; and more tables than are ever kept at once still answer each for itself.
TEST(GdiPalette, ANewRevisionAndVeryManyTablesAnswerForTheirOwnColours)
{
    std::mt19937 random(4242);
    std::vector<std::vector<uint8_t>> tables = random_tables(random, 2);
    std::vector<uint8_t> table = tables[0];
    std::vector<uint32_t> colours(300);
    for (uint32_t& c : colours) c = random() & 0xFFFFFF;
    for (uint32_t rgb : colours) ASSERT_EQ(gdi_nearest_index(table.data(), 810001, rgb), full_search(table, rgb));
    table = tables[1];
    for (uint32_t rgb : colours)
        ASSERT_EQ(gdi_nearest_index(table.data(), 810002, rgb), full_search(table, rgb)) << "colour " << rgb;

    std::vector<std::vector<uint8_t>> many = random_tables(random, 1300);
    for (int round = 0; round < 2; ++round)
        for (size_t t = 0; t < many.size(); ++t) {
            const uint32_t rgb = colours[(t * 7 + (size_t)round) % colours.size()];
            ASSERT_EQ(gdi_nearest_index(many[t].data(), 820000 + (int32_t)t, rgb), full_search(many[t], rgb))
                << "round " << round << " table " << t;
        }
}
