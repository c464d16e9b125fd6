// The card art library: its start on a data folder (palette, art-version counts), the three picture caches
// and their eviction, versions and names, the display depth of every load, missing pictures, and the blits
// through the shared DC.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/haar.h"
#include "art/palette.h"
#include "card_art_fixture.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"

namespace {

using cardtest::CardFileRecord;
using cardtest::Colour;
using cardtest::picture_colour;

constexpr int kThreeVersions = 40;
constexpr int kTwoVersions = 41;
constexpr int kFirstVersioned = 100;  // cards 100-139 have three versions each
// 40 cards of three versions make 120 pictures, enough to overfill the 100 slots of the versioned
// small cache.
constexpr int kVersionedCards = 40;
constexpr int kNoPicture = 99;        // a card with a record but no picture

// The cards that have pictures. The same list feeds the card file and the catalogs, so version
// counts and pictures agree. The eviction test for big art needs at least 21 of the single-version
// cards, and the highest id, 139, must stay below the record count given to card_file.
std::vector<CardFileRecord> fixture_cards()
{
    std::vector<CardFileRecord> cards;
    for (int id = 1; id <= 30; ++id) cards.push_back({id, "Card " + std::to_string(id), 1});
    cards.push_back({kThreeVersions, "Three Faces", 3});
    cards.push_back({kTwoVersions, "Two Faces", 2});
    for (int id = kFirstVersioned; id < kFirstVersioned + kVersionedCards; ++id) cards.push_back({id, "Many " + std::to_string(id), 3});
    return cards;
}

// The first pixel stands for the whole picture, since each fixture picture is one colour. The
// bytes lie blue, green, red, hence the indices 2, 1, 0. The entry must not be null: a lookup that
// finds nothing crashes here instead of failing an expectation.
Colour entry_colour(const ArtCacheEntry* entry)
{
    return {entry->pixels[2], entry->pixels[1], entry->pixels[0]};
}

Colour dc_colour(HDC dc, int x, int y)
{
    const COLORREF c = GetPixel(dc, x, y);
    return {static_cast<int>(GetRValue(c)), static_cast<int>(GetGValue(c)), static_cast<int>(GetBValue(c))};
}

// Compares channel by channel. The default tolerance of 6 leaves room for small decoding
// differences; tests of fills and palette entries pass 0 because those colours must be exact.
testing::AssertionResult same_colour(Colour got, Colour want, int tolerance = 6)
{
    if (cardtest::near(got, want.r, want.g, want.b, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want (" << want.r << ","
                                       << want.g << "," << want.b << ")";
}

// The data folder is written once for the suite and not changed by the tests, while the library is
// started and shut down around each test. The exact cache counts expected below depend on that
// restart leaving the caches empty.
class CardArtLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new vtest::TempDir();
        std::vector<CardFileRecord> cards = fixture_cards();
        // From here the two lists part: cards added to records get an entry in CARDS.DAT but no
        // picture in the catalogs.
        std::vector<CardFileRecord> records = cards;
        records.push_back({kNoPicture, "No Picture", 1});
        // Counts of 0 and -2 are written as they stand, to show that the library answers 1 for
        // both.
        records.push_back({50, "Zero Versions", 0});
        records.push_back({51, "Negative Versions", -2});
        cardtest::write_palette(*folder_);
        // Writes ids 0 to 149. A listed id at or above the count would be left out without an
        // error.
        folder_->write("CARDS.DAT", cardtest::card_file(records, 150));
        cardtest::write_catalogs(*folder_, cards);
        // The default GUI font every new DC selects, so that making DCs stays quiet.
        folder_->write(kFontFileDialog, vtest::read_file(vtest::font_dir() + "/DejaVuSans.ttf"));
        // Must come before a test makes its first DC, because a new DC selects the default font
        // from this root.
        valdrenne_set_default_font_root(folder_->path().c_str());
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }
    // When this assertion fails, googletest skips the test body but still runs TearDown, so the
    // library must accept a shutdown after a failed start.
    void SetUp() override { ASSERT_EQ(CardArtLib_InitializeFromRoot(folder_->path().c_str()), 1); }
    void TearDown() override { CardArtLib_Shutdown(); }

    static vtest::TempDir* folder_;
};

vtest::TempDir* CardArtLibrary::folder_ = nullptr;

TEST_F(CardArtLibrary, ArtVersionCountsComeFromTheCardFileWithinBounds)
{
    // Besides plain counts, the cases cover stored values below 1, ids just inside and just past
    // the 150 records, ids on either side of 2000, negative ids, and one so large that using it as
    // an index would read far outside a table. Each of the doubtful ones answers 1.
    const struct {
        int card;
        int count;
    } cases[] = {{kThreeVersions, 3}, {kTwoVersions, 2}, {1, 1}, {50, 1}, {51, 1},
                 {149, 1},  // the file's last record
                 {150, 1},  // beyond the file's records
                 {1999, 1}, {2000, 1}, {-1, 1}, {-7, 1}, {1 << 30, 1}};
    for (const auto& c : cases) EXPECT_EQ(CardArtLib_ArtVersionCount(c.card), c.count) << "card " << c.card;
    EXPECT_EQ(global_dither_kernel_id, 3);
}

// The cache holds 20 pictures in order of arrival. Loading card 21 removes card 1 from the front
// and moves the others down a place, so card 2 ends at index 0 and card 21 at index 19.
TEST_F(CardArtLibrary, TheTwentyFirstBigPictureDropsTheFirstLoadedNotTheLeastUsed)
{
    for (int card = 1; card <= 20; ++card) ASSERT_EQ(LoadBigArt(card, 0, 40, 30), 1) << card;
    EXPECT_EQ(g_versionedBigArtCount, 20);
    // Card 1 is used again and again; arrival order still decides.
    HDC dc = valdrenne_create_screen_dc(50, 50);
    const RECT rect{0, 0, 40, 30};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DrawBigArt(dc, &rect, 1, 0), 1);
    // A repeated load at the same size succeeds from the cache and must not move the card to the
    // back of the queue.
    EXPECT_EQ(LoadBigArt(1, 0, 40, 30), 1);
    ASSERT_EQ(LoadBigArt(21, 0, 40, 30), 1);
    EXPECT_EQ(g_versionedBigArtCount, 20);
    EXPECT_EQ(IsBigArtIn(1, 0), nullptr);
    EXPECT_NE(IsBigArtIn(2, 0), nullptr);
    EXPECT_EQ(g_versionedBigArtCache[0].card, 2);
    EXPECT_EQ(g_versionedBigArtCache[19].card, 21);
    // Drawing does not load: a picture has to be in the cache first, so a caller that may have
    // lost it to eviction must load it again.
    EXPECT_EQ(DrawBigArt(dc, &rect, 1, 0), 0) << "a dropped picture is not drawn";
    valdrenne_destroy_screen_dc(dc);
}

// A big picture is found by card and version, and its size is not part of the key. Loading 20 x 10
// after 40 x 30 therefore overwrites the one entry and the count stays 1.
TEST_F(CardArtLibrary, AskingForAnotherSizeReplacesThePictureAndTheFirstSizeDecodesAgain)
{
    ASSERT_EQ(LoadBigArt(3, 0, 40, 30), 1);
    ASSERT_EQ(LoadBigArt(3, 0, 20, 10), 1);
    EXPECT_EQ(g_versionedBigArtCount, 1);
    EXPECT_EQ(IsBigArtRightSize(3, 0, 20, 10), 1);
    EXPECT_EQ(IsBigArtRightSize(3, 0, 40, 30), 0);
    ASSERT_EQ(LoadBigArt(3, 0, 40, 30), 1);
    const ArtCacheEntry* entry = IsBigArtIn(3, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->width, 40);
    EXPECT_EQ(entry->height, 30);
    EXPECT_TRUE(same_colour(entry_colour(entry), picture_colour(3, 0)));
    EXPECT_EQ(ReloadBigArtIfWrongSize(3, 0, 40, 30), 1);
    // The answer is 1 both when the size was already right and when a reload succeeded, so the
    // next line checks the size to tell the two apart.
    EXPECT_EQ(ReloadBigArtIfWrongSize(3, 0, 12, 12), 1);
    EXPECT_EQ(IsBigArtRightSize(3, 0, 12, 12), 1);
}

TEST_F(CardArtLibrary, EachVersionOfACardIsItsOwnPictureAndVersionZeroIsThePlainOne)
{
    for (int version = 0; version < 3; ++version) {
        SCOPED_TRACE(version);
        // With a version count above 1, LoadSmallArt puts the picture in the versioned cache,
        // which is why three loads give a count of 3 below.
        ASSERT_EQ(LoadSmallArt(kThreeVersions, version, 16, 16), 1);
        ASSERT_EQ(LoadBigArt(kThreeVersions, version, 24, 24), 1);
        EXPECT_EQ(IsSmallArtIn(kThreeVersions, version), 1);
        // Version 0 reads "0040.WVL", versions 1 and 2 "0040a.WVL" and "0040b.WVL".
        EXPECT_TRUE(same_colour(entry_colour(IsVersionedSmallArtIn(kThreeVersions, version)), picture_colour(kThreeVersions, version)));
        EXPECT_TRUE(same_colour(entry_colour(IsBigArtIn(kThreeVersions, version)), picture_colour(kThreeVersions, version)));
    }
    EXPECT_EQ(g_versionedSmallArtCount, 3);
    EXPECT_EQ(g_SmallArtCache[kThreeVersions].bitmap, nullptr) << "several versions never use the card's own slot";
    // Removes just the one version: version 2 must still be found afterwards, though the removed
    // entry stood before it.
    DestroySmallArt(kThreeVersions, 1);
    EXPECT_EQ(IsSmallArtIn(kThreeVersions, 1), 0);
    EXPECT_EQ(IsSmallArtIn(kThreeVersions, 2), 1);
    EXPECT_EQ(g_versionedSmallArtCount, 2);
}

TEST_F(CardArtLibrary, AnyVersionOfASingleVersionCardIsItsPlainPicture)
{
    // The big entry is filed under the version asked for, 2, while its pixels come from the plain
    // picture, version 0. Small art differs: it goes into the slot indexed by the card id, where
    // the version plays no part.
    ASSERT_EQ(LoadBigArt(5, 2, 20, 20), 1);
    EXPECT_TRUE(same_colour(entry_colour(IsBigArtIn(5, 2)), picture_colour(5, 0)));
    ASSERT_EQ(LoadSmallArt(5, 2, 20, 20), 1);
    ASSERT_NE(g_SmallArtCache[5].bitmap, nullptr);
    EXPECT_TRUE(same_colour(entry_colour(&g_SmallArtCache[5]), picture_colour(5, 0)));
    EXPECT_EQ(IsSmallArtIn(5, 7), 1) << "the card's slot serves every version";
    EXPECT_EQ(g_versionedSmallArtCount, 0);
}

TEST_F(CardArtLibrary, TheVersionedSmallCacheDropsItsOldestPictureWhenFull)
{
    std::vector<std::pair<int, int>> loaded;
    // Stops at 101 pictures, one more than the cache holds. Cards 100 to 132 give 99, and card 133
    // adds versions 0 and 1. So loaded[0] is (100, 0), loaded[1] is (100, 1) and loaded[100] is
    // (133, 1).
    for (int card = kFirstVersioned; card < kFirstVersioned + kVersionedCards && loaded.size() < 101; ++card) {
        for (int version = 0; version < 3 && loaded.size() < 101; ++version) {
            ASSERT_EQ(LoadVersionedSmallArt(card, version, 8, 8), 1) << card << " " << version;
            loaded.emplace_back(card, version);
            // Checked after each load, so the limit is held while the cache fills and not just at
            // the end.
            EXPECT_LE(g_versionedSmallArtCount, kVersionedSmallArtSlots);
        }
    }
    ASSERT_EQ(loaded.size(), 101u);
    EXPECT_EQ(g_versionedSmallArtCount, 100);
    EXPECT_EQ(IsVersionedSmallArtIn(loaded[0].first, loaded[0].second), nullptr);
    EXPECT_NE(IsVersionedSmallArtIn(loaded[1].first, loaded[1].second), nullptr);
    EXPECT_NE(IsVersionedSmallArtIn(loaded[100].first, loaded[100].second), nullptr);
    // The dropped picture comes back, and the next oldest makes room.
    ASSERT_EQ(LoadVersionedSmallArt(loaded[0].first, loaded[0].second, 8, 8), 1);
    // The cache was full again, so bringing back (100, 0) pushed out (100, 1), by then the oldest.
    // The returning picture joins as the newest.
    EXPECT_EQ(IsVersionedSmallArtIn(loaded[1].first, loaded[1].second), nullptr);
    EXPECT_TRUE(same_colour(entry_colour(IsVersionedSmallArtIn(loaded[0].first, loaded[0].second)),
                            picture_colour(loaded[0].first, loaded[0].second)));
    DestroyAllSmallArts();
    EXPECT_EQ(g_versionedSmallArtCount, 0);
}

TEST_F(CardArtLibrary, EveryKindOfLoadTakesTheDisplayDepthFirst)
{
    HDC desktop = valdrenne_GetDC(nullptr);
    const int depth = ValdrenneGetDeviceCaps(desktop, BITSPIXEL);
    ValdrenneReleaseDC(nullptr, desktop);
    // One load for each cache: a card with two versions for the versioned small cache, a
    // single-version card for the slot by card id, and a big picture. All three functions take
    // card, version, width and height.
    const struct {
        const char* what;
        int (*load)(int, int, int, int);
        int card;
        int version;
    } loads[] = {{"versioned small", LoadVersionedSmallArt, kTwoVersions, 1},
                 {"small", LoadSmallArt, 7, 0},
                 {"big", LoadBigArt, 8, 0}};
    for (const auto& l : loads) {
        // Set afresh before each load, so that a depth corrected by the previous load cannot hide
        // one that fails to ask the display.
        global_color_depth = 16;
        ASSERT_EQ(l.load(l.card, l.version, 12, 12), 1) << l.what;
        EXPECT_EQ(global_color_depth, depth) << l.what;
    }
    // At the display's full depth the colours stay as decoded, not reduced to five bits a channel.
    const Colour want = picture_colour(kTwoVersions, 1);
    // The tolerance is tightened to 2 because dropping the low three bits of a channel can shift
    // it by up to 7, and much of that would pass under the default of 6.
    EXPECT_TRUE(same_colour(entry_colour(IsVersionedSmallArtIn(kTwoVersions, 1)), want, 2));
}

TEST_F(CardArtLibrary, AMissingPictureLoadsNothingAndDrawsGrey)
{
    EXPECT_EQ(LoadBigArt(kNoPicture, 0, 20, 20), 0);
    EXPECT_EQ(LoadSmallArt(kNoPicture, 0, 20, 20), 0);
    // A failed load must leave no entry behind, or later lookups would find a picture without
    // pixels.
    EXPECT_EQ(g_versionedBigArtCount, 0);
    EXPECT_EQ(IsSmallArtIn(kNoPicture, 0), 0);
    HDC dc = valdrenne_create_screen_dc(30, 30);
    const RECT rect{2, 2, 12, 12};
    // The answer 0 says that no picture was drawn, yet the rectangle is still painted, in the
    // exact grey checked next.
    EXPECT_EQ(DrawBigArt(dc, &rect, kNoPicture, 0), 0);
    EXPECT_TRUE(same_colour(dc_colour(dc, 5, 5), {128, 128, 128}, 0));
    const RECT other{14, 14, 24, 24};
    EXPECT_EQ(DrawSmallArt(dc, &other, kNoPicture, 0), 0);
    EXPECT_TRUE(same_colour(dc_colour(dc, 20, 20), {128, 128, 128}, 0));
    // Column 13 lies between the two rectangles, whose right edges at 12 and 24 are exclusive, and
    // keeps the black of a new DC.
    EXPECT_TRUE(same_colour(dc_colour(dc, 13, 5), {0, 0, 0}, 0)) << "only the rectangle is filled";
    valdrenne_destroy_screen_dc(dc);
}

// Small art is held in a table indexed by card id, so ids below 0 and from 2000 up must be turned
// away before they are used as an index. Lookups, reloads, draws and destroys need the same check
// as loads.
TEST_F(CardArtLibrary, CardIdsOutsideTheTablesAreRefused)
{
    EXPECT_EQ(LoadBigArt(-1, 0, 10, 10), 0);
    EXPECT_EQ(LoadSmallArt(-1, 0, 10, 10), 0);
    EXPECT_EQ(LoadSmallArt(2000, 0, 10, 10), 0);
    EXPECT_EQ(LoadSmallArt(1 << 30, 0, 10, 10), 0);
    EXPECT_EQ(LoadVersionedSmallArt(-3, 1, 10, 10), 0);
    EXPECT_EQ(IsSmallArtIn(2000, 0), 0);
    EXPECT_EQ(ReloadSmallArtIfWrongSize(-1, 0, 10, 10), 0);
    HDC dc = valdrenne_create_screen_dc(10, 10);
    const RECT rect{0, 0, 10, 10};
    EXPECT_EQ(DrawSmallArt(dc, &rect, 5000, 0), 0);
    EXPECT_TRUE(same_colour(dc_colour(dc, 4, 4), {128, 128, 128}, 0));
    valdrenne_destroy_screen_dc(dc);
    // These two calls have no result to compare; the test passes if they return without touching
    // memory outside the table.
    DestroySmallArt(-1, 0);
    DestroySmallArt(2000, 0);
}

TEST_F(CardArtLibrary, ASmallPictureStaysInUseUntilItsReplacementIsLoaded)
{
    ASSERT_EQ(LoadSmallArt(9, 0, 20, 20), 1);
    // The handle is kept so that later checks can tell the same bitmap from a new one of equal
    // size.
    HBITMAP first = g_SmallArtCache[9].bitmap;
    EXPECT_EQ(ReloadSmallArtIfWrongSize(9, 0, 20, 20), 1);
    EXPECT_EQ(g_SmallArtCache[9].bitmap, first) << "the right size is kept as it is";
    // A size no picture can have: the load fails and the old picture is back.
    EXPECT_EQ(ReloadSmallArtIfWrongSize(9, 0, 0, 0), 0);
    // The same handle shows that the old bitmap was set aside during the attempt and not destroyed
    // first. Freeing it before the new load succeeded would leave the card without a picture.
    EXPECT_EQ(g_SmallArtCache[9].bitmap, first);
    EXPECT_EQ(g_SmallArtCache[9].width, 20);
    EXPECT_EQ(ReloadSmallArtIfWrongSize(9, 0, 10, 6), 1);
    EXPECT_EQ(g_SmallArtCache[9].width, 10);
    EXPECT_EQ(g_SmallArtCache[9].height, 6);
    // The versioned cache reloads the same way.
    ASSERT_EQ(LoadSmallArt(kTwoVersions, 1, 20, 20), 1);
    EXPECT_EQ(ReloadSmallArtIfWrongSize(kTwoVersions, 1, 14, 14), 1);
    EXPECT_EQ(IsVersionedSmallArtIn(kTwoVersions, 1)->width, 14);
    // Still one entry, so the 20 x 20 picture was not left beside its 14 x 14 replacement.
    EXPECT_EQ(g_versionedSmallArtCount, 1);
}

TEST_F(CardArtLibrary, ThePaletteKeepsItsFixedEntries)
{
    const auto file_colours = duel_palette_colours();
    auto rgb = [](const RGBQUAD& q) { return Colour{q.rgbRed, q.rgbGreen, q.rgbBlue}; };
    EXPECT_TRUE(same_colour(rgb(g_cardArtPalette[255]), {255, 255, 255}, 0));
    EXPECT_TRUE(same_colour(rgb(g_cardArtPalette[191]), {254, 254, 254}, 0));
    EXPECT_TRUE(same_colour(rgb(g_cardArtPalette[0]), {0, 0, 0}, 0));
    // Entries 236 to 254 are all forced to (1, 1, 1), whatever the palette file says for them.
    for (int i = 236; i <= 254; ++i) EXPECT_TRUE(same_colour(rgb(g_cardArtPalette[i]), {1, 1, 1}, 0)) << i;
    // Samples from outside the fixed entries, which must carry the file's colours unchanged.
    for (int i : {30, 93, 202}) {
        const PaletteColour& c = file_colours[static_cast<size_t>(i)];
        EXPECT_TRUE(same_colour(rgb(g_cardArtPalette[i]), {c.red, c.green, c.blue}, 0)) << i;
        // The high byte 0x02 marks the value as a palette-relative RGB, as the PALETTERGB macro
        // makes it, so GDI matches it against the selected palette. Below it come blue, green and
        // red, with red lowest.
        EXPECT_EQ(GetPaletteColor(i), 0x02000000u | static_cast<COLORREF>(c.blue) << 16 | static_cast<COLORREF>(c.green) << 8 |
                                          static_cast<COLORREF>(c.red))
            << i;
    }
    ASSERT_NE(global_cart_art_hpalette, nullptr);
    PALETTEENTRY entry{};
    ASSERT_EQ(GetPaletteEntries(global_cart_art_hpalette, 17, 1, &entry), 1u);
    // PC_NOCOLLAPSE asks GDI to give the colour its own place in the system palette instead of
    // merging it with an equal one. Entry 255, the fixed white, goes without the flag.
    EXPECT_EQ(entry.peFlags, PC_NOCOLLAPSE);
    ASSERT_EQ(GetPaletteEntries(global_cart_art_hpalette, 255, 1, &entry), 1u);
    EXPECT_EQ(entry.peFlags, 0);
}

TEST_F(CardArtLibrary, BlitsTakeTheBitmapsOwnSizeForAReversedRectangle)
{
    ASSERT_EQ(LoadBigArt(4, 0, 6, 5), 1);
    HDC dc = valdrenne_create_screen_dc(30, 30);
    // Right and bottom lie before left and top, so the rectangle gives no usable size. The
    // bitmap's 6 x 5 is used from (10, 10): the last pixel covered is (15, 14), while column 16
    // and row 15 stay black. The 100 x 100 passed as the source size does not widen the blit.
    const RECT reversed{10, 10, 0, 0};
    EXPECT_EQ(DrawBitmapSubrectToRect(dc, &reversed, IsBigArtIn(4, 0)->bitmap, 0, 0, 100, 100), 1);
    EXPECT_TRUE(same_colour(dc_colour(dc, 10, 10), picture_colour(4, 0)));
    EXPECT_TRUE(same_colour(dc_colour(dc, 15, 14), picture_colour(4, 0)));
    EXPECT_TRUE(same_colour(dc_colour(dc, 16, 10), {0, 0, 0}, 0));
    EXPECT_TRUE(same_colour(dc_colour(dc, 10, 15), {0, 0, 0}, 0));
    EXPECT_EQ(DrawBitmapToRect(dc, &reversed, nullptr), 0);
    EXPECT_EQ(DrawBitmapToRect(nullptr, &reversed, IsBigArtIn(4, 0)->bitmap), 0);
    valdrenne_destroy_screen_dc(dc);
}

TEST_F(CardArtLibrary, OffscreenSurfacesFollowTheHeaderTheyAreGiven)
{
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    void* pixels = nullptr;
    BITMAPINFO header{};
    // The zeroed header is filled in by the call and decides the format: with a header the surface
    // has 24 bits a pixel, in spite of the function's name. The negative height means the rows run
    // from the top down.
    ASSERT_EQ(CreateOffscreen32bppDibSection(12, 7, &dc, &header, &bitmap, nullptr, &pixels), 1);
    EXPECT_EQ(header.bmiHeader.biBitCount, 24);
    EXPECT_EQ(header.bmiHeader.biWidth, 12);
    EXPECT_EQ(header.bmiHeader.biHeight, -7);
    EXPECT_EQ(header.bmiHeader.biClrUsed, 256u);
    EXPECT_NE(pixels, nullptr);
    BITMAP info{};
    ASSERT_GT(valdrenne_GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmBitsPixel, 24);
    checked_DeleteDC_DeleteObject(dc, bitmap);

    // Without a header the surface has 32 bits a pixel, and the pointer for the pixels may be null
    // too.
    ASSERT_EQ(CreateOffscreen32bppDibSection(5, 5, &dc, nullptr, &bitmap, nullptr, nullptr), 1);
    ASSERT_GT(valdrenne_GetObjectA(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmBitsPixel, 32);
    checked_DeleteDC_DeleteObject(dc, bitmap);
    // The place for the DC is required, unlike the header and the pixel pointer, and a width of 0
    // is refused.
    EXPECT_EQ(CreateOffscreen32bppDibSection(5, 5, nullptr, nullptr, &bitmap, nullptr, nullptr), 0);
    EXPECT_EQ(CreateOffscreen32bppDibSection(0, 5, &dc, nullptr, &bitmap, nullptr, nullptr), 0);
    // Releasing nothing is allowed, so cleanup code may call this with handles that were not made.
    checked_DeleteDC_DeleteObject(nullptr, nullptr);
}

// ---- starts on other folders ------------------------------------------------------------------------------

TEST(CardArtLibraryStart, RefusesAnEmptyRootAMissingPaletteAndAShortCardFile)
{
    EXPECT_EQ(CardArtLib_InitializeFromRoot(nullptr), 0);
    EXPECT_EQ(CardArtLib_InitializeFromRoot(""), 0);

    vtest::TempDir no_palette;
    EXPECT_EQ(CardArtLib_InitializeFromRoot(no_palette.path().c_str()), 0);
    // Called after a failed start as well, so that nothing it had set up reaches the next one.
    CardArtLib_Shutdown();

    vtest::TempDir short_file;
    cardtest::write_palette(short_file);
    std::string bytes = cardtest::card_file({{2, "Two", 4}}, 10);
    // Keeps the 8-byte header, which still promises 10 records, and just the first three, ids 0 to
    // 2. Card 2's record with its count of 4 is therefore whole, and the answer of 1 below shows
    // that counts already read are thrown away.
    short_file.write("CARDS.DAT", bytes.substr(0, 8 + 3 * 152));
    EXPECT_EQ(CardArtLib_InitializeFromRoot(short_file.path().c_str()), 0);
    EXPECT_EQ(CardArtLib_ArtVersionCount(2), 1) << "a short file leaves no half-read counts";
    CardArtLib_Shutdown();

    short_file.write("CARDS.DAT", std::string(5, '\0'));
    EXPECT_EQ(CardArtLib_InitializeFromRoot(short_file.path().c_str()), 0) << "a header cut short";
    CardArtLib_Shutdown();
}

TEST(CardArtLibraryStart, AMissingCardFileLeavesEveryCardOneVersion)
{
    vtest::TempDir folder;
    cardtest::write_palette(folder);
    folder.write("CARDS.DAT", cardtest::card_file({{2, "Two", 4}}, 10));
    ASSERT_EQ(CardArtLib_InitializeFromRoot(folder.path().c_str()), 1);
    EXPECT_EQ(CardArtLib_ArtVersionCount(2), 4);
    CardArtLib_Shutdown();

    vtest::TempDir without;
    cardtest::write_palette(without);
    ASSERT_EQ(CardArtLib_InitializeFromRoot(without.path().c_str()), 1);
    // Also shows that the 4 from the first folder did not outlive the shutdown.
    EXPECT_EQ(CardArtLib_ArtVersionCount(2), 1);
    // A negative record count reads as no records.
    std::string bytes = cardtest::card_file({{2, "Two", 4}}, 10);
    const int32_t negative = -5;
    // The record count is the first field of the header, so this changes nothing else in the file.
    // The running library is not affected; the count is read at the start that follows.
    std::memcpy(&bytes[0], &negative, 4);
    without.write("CARDS.DAT", bytes);
    CardArtLib_Shutdown();
    ASSERT_EQ(CardArtLib_InitializeFromRoot(without.path().c_str()), 1);
    EXPECT_EQ(CardArtLib_ArtVersionCount(2), 1);
    CardArtLib_Shutdown();
}

// A data folder whose path is 250 to 260 characters long, as a player's may be: the catalogs beside the pictures are
// found by the folder's whole path, and every card draws its art, small and big, nothing said missing.
TEST(CardArtLibraryStart, ADataFolderOfAboutTwoHundredAndFiftyCharactersDrawsItsPictures)
{
    const std::vector<CardFileRecord> cards = {{1, "Card 1", 1}, {kThreeVersions, "Three Faces", 3}};
    // The lengths run up to 260, the Windows MAX_PATH, so the names of the catalogs below the
    // folder go past it in each round. A fixed buffer of that size would cut them off.
    for (const size_t length : {250u, 255u, 260u}) {
        SCOPED_TRACE(length);
        vtest::TempDir scratch;
        // Folders of up to 60 characters, the last one making the length.
        std::string path = scratch.path();
        // Leaves room for at least a slash and one letter. From a scratch path of 20 characters to
        // 250, the loop adds three parts of 61, reaching 203, and then a slash with 46 letters.
        ASSERT_LT(path.size() + 2, length);
        while (path.size() < length) path += "/" + std::string(std::min<size_t>(60, length - path.size() - 1), 'f');
        ASSERT_EQ(path.size(), length);
        std::filesystem::create_directories(path);
        // The part below the scratch folder, without its leading slash, because the write helpers
        // take names relative to that folder.
        const std::string relative = path.substr(scratch.path().size() + 1);
        cardtest::write_palette_at(scratch, relative);
        scratch.write(relative + "/CARDS.DAT", cardtest::card_file(cards, 50));
        cardtest::write_catalogs_at(scratch, relative, cards);
        scratch.write(relative + "/" + kFontFileDialog, vtest::read_file(vtest::font_dir() + "/DejaVuSans.ttf"));
        valdrenne_set_default_font_root(path.c_str());
        ASSERT_EQ(CardArtLib_InitializeFromRoot(path.c_str()), 1);
        // Capture begins after the start, so the text searched comes from the two loads alone. A
        // catalog that cannot be found would be reported there.
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSmallArt(1, 0, 16, 16), 1);
        EXPECT_EQ(LoadBigArt(kThreeVersions, 2, 24, 24), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("missing"), std::string::npos) << said;
        ASSERT_NE(g_SmallArtCache[1].bitmap, nullptr);
        EXPECT_TRUE(same_colour(entry_colour(&g_SmallArtCache[1]), picture_colour(1, 0)));
        ASSERT_NE(IsBigArtIn(kThreeVersions, 2), nullptr);
        EXPECT_TRUE(same_colour(entry_colour(IsBigArtIn(kThreeVersions, 2)), picture_colour(kThreeVersions, 2)));
        // Shuts down inside the loop, so that the next length starts with empty caches and its own
        // root.
        CardArtLib_Shutdown();
    }
}

}  // namespace
