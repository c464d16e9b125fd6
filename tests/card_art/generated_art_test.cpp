// The generator's card-art family: its palette reads cleanly, and every card of the catalogue (with each of its
// art versions) has a small and a medium picture in the generated catalogs that decodes to what was drawn.
#include <gtest/gtest.h>

#include <SDL3/SDL_log.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/valdrenne_datagen/card_art_painter.h"
#include "art/catalog.h"
#include "art/haar.h"
#include "art/palette.h"
#include "data/card_catalogue.h"
#include "support/test_support.h"

namespace {

// The pictures are generated once for the whole suite and the tests only read them. The catalogs
// and the palette are global state, so tests that load pictures forget the catalogs first.
class GeneratedArt : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        // The 5 must agree with the one given to paint_card_art in PicturesDecodeToWhatWasDrawn,
        // which paints the same cards again to compare them.
        status_ = vtest::generate_data(folder_->path(), "card_palette,card_art", 5) ? 0 : 1;
    }
    static void TearDownTestSuite()
    {
        // Catalogs and palette tree are let go before the folder they were read from is deleted.
        Wvl_ForgetCatalogs();
        DestroyPaletteOctree();
        delete folder_;
        folder_ = nullptr;
    }
    // A fatal failure here keeps the test body from running, so a failed generation is reported as
    // such and not as missing pictures.
    void SetUp() override { ASSERT_EQ(status_, 0) << "valdrenne_datagen --only card_art failed"; }

    static vtest::TempDir* folder_;
    // Stays -1 until the generator has run; only 0 lets a test start.
    static int status_;
};

vtest::TempDir* GeneratedArt::folder_ = nullptr;
int GeneratedArt::status_ = -1;

TEST_F(GeneratedArt, PaletteReadsWithoutSkippedLines)
{
    // Reading the palette must come first: it fills g_paletteRgbTable, and the nearest-colour
    // search below relies on it.
    ASSERT_NE(ReadPalette(folder_->file("DUELPALall.TR").c_str(), nullptr), nullptr);
    EXPECT_EQ(Palette_LastSkippedLineCount(), 0);
    EXPECT_EQ(g_paletteRgbTable[0], 0x000000u);
    EXPECT_EQ(g_paletteRgbTable[255], 0xFFFFFFu);
    // Full eight-level paths: every palette colour is its own nearest colour.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(Octree_FindNearestColor(g_paletteRgbTable[i]), g_paletteRgbTable[i]) << i;
    // Apart from the near-black block the card-art library overwrites, no colour is listed twice.
    for (int i = 1; i < 236; ++i) {
        // Compares each pair among entries 1 to 235 once. Entry 0 and those from 236 up are left
        // out.
        for (int j = i + 1; j < 236; ++j) EXPECT_NE(g_paletteRgbTable[i], g_paletteRgbTable[j]) << i << " " << j;
    }
}

TEST_F(GeneratedArt, EveryCardAndVersionHasBothPictures)
{
    Wvl_ForgetCatalogs();
    const CardCatalogue& catalogue = builtin_card_catalogue();
    const std::string art = folder_->path() + "/CardArt/";
    int pictures = 0;
    int missing = 0;
    for (size_t id = 0; id < catalogue.records.size(); ++id) {
        const CatalogueRecord& record = catalogue.records[id];
        if (!record.defined) continue;
        // A record with 0 or 1 versions has just the plain picture. From 2 up there is a lettered
        // picture for each version besides the plain one, at most 26 because the letters run from
        // a to z: 3 versions give the plain name and a, b and c, eight pictures over the two
        // catalogs.
        const int versions = record.art_versions >= 2 ? std::min(record.art_versions, 26) : 0;
        for (int version = 0; version <= versions; ++version) {
            char name[32];
            if (version == 0) {
                std::snprintf(name, sizeof name, "%04zu.WVL", id);
            } else {
                std::snprintf(name, sizeof name, "%04zu%c.WVL", id, 'a' + version - 1);
            }
            for (int catalog = 0; catalog < 2; ++catalog) {
                WvlEntry* entry = Catalog_LoadWvlEntry(catalog, (art + name).c_str(), 1);
                if (entry == nullptr) {
                    ++missing;
                    ADD_FAILURE() << name << " missing from catalog " << catalog;
                    continue;
                }
                EXPECT_EQ(entry->header.width, catalog == 0 ? 160 : 320) << name;
                EXPECT_EQ(entry->header.height, catalog == 0 ? 139 : 278) << name;
                // The medium picture is twice as wide and twice as high, four times the area, and
                // is stored in four pieces to the small one's single piece.
                EXPECT_EQ(entry->header.pieces, catalog == 0 ? 1 : 4) << name;
                ++pictures;
            }
        }
        // Ends the run early when generation went wrong broadly, so the report is not flooded; the
        // failures already added still fail the test.
        if (missing > 5) break;
    }
    // Guards against a catalogue with few defined records, for which the loop would pass having
    // checked next to nothing.
    EXPECT_GT(pictures, 2 * 600);
}

TEST_F(GeneratedArt, PicturesDecodeToWhatWasDrawn)
{
    Wvl_ForgetCatalogs();
    const CardCatalogue& catalogue = builtin_card_catalogue();
    int checked = 0;
    // Steps of 97 spread the samples over the catalogue. An undefined id is skipped without
    // counting, so up to six cards are compared.
    for (size_t id = 0; id < catalogue.records.size() && checked < 6; id += 97) {
        const CatalogueRecord& record = catalogue.records[id];
        if (!record.defined) continue;
        const CardArtSubject subject{static_cast<int>(id), 0, record.frame_color, record.kind_code};
        for (int catalog = 0; catalog < 2; ++catalog) {
            const int width = catalog == 0 ? 160 : 320;
            const int height = catalog == 0 ? 139 : 278;
            std::vector<uint8_t> drawn;
            paint_card_art(subject, 5, width, height, &drawn);
            char path[600];
            // The extension is in small letters here and in capitals in the test above; the lookup
            // has to find the entry either way.
            std::snprintf(path, sizeof path, "%s/CardArt/%04zu.wvl", folder_->path().c_str(), id);
            WvlEntry* entry = Catalog_LoadWvlEntry(catalog, path, 1);
            ASSERT_NE(entry, nullptr) << path;
            double sum = 0;
            // Runs over the drawn picture's length and indexes the decoded one with it, so both
            // must have the same size and row order.
            for (size_t i = 0; i < drawn.size(); ++i) sum += std::abs(int{drawn[i]} - int{entry->picture[i]});
            // The stored form may lose detail, so the mean difference is bounded and not each
            // byte.
            EXPECT_LT(sum / static_cast<double>(drawn.size()), 2.0) << path << " catalog " << catalog;
        }
        ++checked;
    }
    // Keeps the test from passing when most of the sampled ids were undefined.
    EXPECT_GE(checked, 3);
}

}  // namespace
