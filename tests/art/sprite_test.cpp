// Sprites: the record's bytes as the encoder writes them, the session and the file, the readers' checks, and
// drawing at size, clipped at each edge and scaled, with transparency.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/sprite.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

// The tests cut cells out of an 8-bit source page, encode them into one growing blob, and compare
// the outcome with bytes or pixels worked out separately. Every test runs on a fixture that brings
// up a small screen, a palette and two pages, and afterwards releases the blob, the graphics
// system and the screen in that order. Encoding needs an open session, and a record points into
// that session's blob, so it must be used before the blob is freed. The drawing tests first fill
// the destination with a value that marks untouched pixels, then draw and read the pixels back.
extern HDC global_main_hdc;

namespace {

using Bytes = std::vector<uint8_t>;

// Page 1, the source, is 40 x 40 and page 2, the target, is 24 x 24, so drawing near coordinate 24
// meets the page's own edge. Page 0 is the screen, and tests that need another size create page 3.
// Google Test builds a new fixture object for each test, so nothing painted in one is seen by the
// next.
class Sprites : public ::testing::Test {
protected:
    void SetUp() override
    {
        global_main_hdc = valdrenne_create_screen_dc(64, 48);
        ASSERT_NE(InitializeGraphicsSystem(64, 48, 32), nullptr);
        PaletteChunk block{};
        block.tag[0] = 'M';
        block.tag[1] = '1';
        block.last = 255;
        // Entry i is (i, 255 - i, i * 7 mod 256), so the red value alone tells the indices apart.
        // Entry 40, for example, is (40, 215, 24). Entry 255 is given (255, 0, 249) here, yet the
        // screen test expects white for it: that index does not take its colour from this block.
        for (int i = 0; i < 256; ++i) {
            block.colours[i][0] = static_cast<uint8_t>(i);
            block.colours[i][1] = static_cast<uint8_t>(255 - i);
            block.colours[i][2] = static_cast<uint8_t>(i * 7);
        }
        RpBits_ApplyPalette(&block);
        source_ = make_page(1, 40, 40);
        target_ = make_page(2, 24, 24);
    }
    void TearDown() override
    {
        // Teardown undoes SetUp backwards: the blob and the graphics system go while the screen
        // context still exists. Clearing the global afterwards keeps a later test from finding a
        // destroyed context in it.
        FreeSpriteBlob(g_sprite_blob_base);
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
        // A row takes width + padding bytes in memory, so leaving out the padding would slant
        // every row after the first. Coordinates are not checked; callers must stay inside the
        // page.
        return page->pixels[static_cast<size_t>(y) * (page->width + page->padding) + x];
    }
    static PageBounds bounds(int page, int left = 0, int top = 0, int right = 640, int bottom = 480)
    {
        // The default right and bottom of 640 and 480 lie far beyond the small pages. A test that
        // keeps them therefore exercises the page's own edges, while one that passes smaller
        // limits exercises the bounds.
        return PageBounds{page, left, top, right, bottom, 1, 15, 4, 0};
    }
    // Paints rows of pixels into the source page with their top-left at (x, y).
    void paint(int x, int y, const std::vector<Bytes>& rows)
    {
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c) at(source_, x + static_cast<int>(c), y + static_cast<int>(r)) = rows[r][c];
    }
    static Bytes record_bytes(const EncodedSprite* sprite)
    {
        // The copy covers the record's own length field, so it takes in header, rows and padding.
        // Being a copy, it can still be compared after the record's blob is gone.
        const auto* p = reinterpret_cast<const uint8_t*>(sprite);
        return Bytes(p, p + sprite->length);
    }
    // A sprite of w x h whose pixel (c, r) is pixel(c, r), cut from the source page at (1, 1).
    template <typename F>
    EncodedSprite* sprite_of(int w, int h, F pixel)
    {
        // The cell starts at (1, 1), leaving column 0 and row 0 free for marker runs. On the 40 x
        // 40 source page w and h may be at most 39. Each call overwrites the last cell, which is
        // harmless to earlier sprites because their pixels are already encoded.
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) at(source_, 1 + c, 1 + r) = static_cast<uint8_t>(pixel(c, r));
        // A session is begun only when none is open, so several sprites made in one test share a
        // blob and all stay valid. This relies on the base being null when a test starts.
        if (g_sprite_blob_base == nullptr) BeginSpriteEncodeSession();
        return EncodeSpriteFromPage(1, 1, 1, w, h);
    }
    void clear_target(uint8_t value)
    {
        for (int y = 0; y < target_->height; ++y)
            for (int x = 0; x < target_->width; ++x) at(target_, x, y) = value;
    }

    GraphicsPage* source_ = nullptr;
    GraphicsPage* target_ = nullptr;
};

// ---- the record's bytes -----------------------------------------------------------------------------------------

TEST_F(Sprites, ARecordHoldsItsHeaderRowsAndPaddingAsHandComputed)
{
    // Marks around the cell at (1, 1): three pixels of 7 down column 0 from row 0, then 8; four pixels of 9
    // along row 5 (one below the cell's last row + 1) from column 0, then 3.
    at(source_, 0, 0) = at(source_, 0, 1) = at(source_, 0, 2) = 7;
    // The runs start one pixel outside the cell: the left one at (x - 1, y - 1) going down, the
    // bottom one at (x - 1, y + h + 1) going right. This differing pixel ends the left run at 3.
    // The 3 written at (4, 5) ends the bottom run at 4 in the same way.
    at(source_, 0, 3) = 8;
    for (int x = 0; x < 4; ++x) at(source_, x, 5) = 9;
    at(source_, 4, 5) = 3;
    // Row 0 is stored from its first to its last opaque pixel, columns 1 to 4, with the hole kept
    // as a 0. Row 2 has no hole, so 254 comes between its start and its length. The rows take 6 +
    // 1 + 6 = 13 bytes, which with the 16-byte header make 29, padded to 32.
    paint(1, 1, {{0, 5, 5, 0, 5, 0}, {0, 0, 0, 0, 0, 0}, {0, 5, 5, 5, 0, 0}});
    BeginSpriteEncodeSession();
    EncodedSprite* sprite = EncodeSpriteFromPage(1, 1, 1, 6, 3);
    ASSERT_NE(sprite, nullptr);
    const Bytes expected = {
        32, 0, 0, 0, 6, 0, 3, 0, 4, 0, 3, 0, 0, 0, 3, 0,  // length, width, height, bottom run, left run, rows
        1, 4, 5, 5, 0, 5,                                  // a span with a hole: start, length, pixels
        255,                                               // an empty row
        1, 254, 3, 5, 5, 5,                                // a solid span
        0, 0, 0,                                           // padding to 32
    };
    EXPECT_EQ(record_bytes(sprite), expected);
    int32_t mark;
    // The mark is copied out with memcpy because the cursor is a byte pointer into the blob, and
    // this reads four bytes without casting it to an integer pointer.
    std::memcpy(&mark, g_sprite_blob_cursor, sizeof mark);
    EXPECT_EQ(mark, -1) << "a provisional end mark follows every record";
    EXPECT_EQ(reinterpret_cast<uint8_t*>(sprite), g_sprite_blob_base);
    // The cursor stops at the end of the record and not after the mark, so the next record is
    // written over the mark.
    EXPECT_EQ(g_sprite_blob_cursor, g_sprite_blob_base + 32);
}

TEST_F(Sprites, LeadingEmptyRowsAreSkippedAndTrailingOnesStoredAsSingleBytes)
{
    // Ten rows split into 3 empty, 3 drawn and 4 empty. The leading ones cost no bytes, only the
    // value of first_row. The trailing ones cost one 255 each but are not counted in row_count.
    std::vector<Bytes> rows(10, Bytes(4, 0));
    rows[3] = {0, 2, 0, 0};
    rows[4] = {3, 3, 3, 3};
    rows[5] = {0, 0, 0, 1};
    paint(1, 1, rows);
    BeginSpriteEncodeSession();
    EncodedSprite* sprite = EncodeSpriteFromPage(1, 1, 1, 4, 10);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->first_row, 3);
    EXPECT_EQ(sprite->row_count, 3);
    const Bytes rows_part(reinterpret_cast<uint8_t*>(sprite) + 16, reinterpret_cast<uint8_t*>(sprite) + 16 + 20);
    // The three drawn rows take 4 + 7 + 4 = 15 bytes, the four empty rows 4 more, and one zero
    // pads the 19 to 20. With the header this gives the length of 36.
    EXPECT_EQ(rows_part, (Bytes{1, 254, 1, 2, 0, 254, 4, 3, 3, 3, 3, 3, 254, 1, 1, 255, 255, 255, 255, 0}));
    EXPECT_EQ(sprite->length, 36);
}

TEST_F(Sprites, AnEmptyCellHasNoRowsAndDrawsNothing)
{
    BeginSpriteEncodeSession();
    EncodedSprite* sprite = EncodeSpriteFromPage(1, 2, 2, 5, 4);
    ASSERT_NE(sprite, nullptr);
    // With no opaque pixel, all four rows count as leading ones, so first_row equals the height
    // and no 255 bytes follow. The record is the bare 16-byte header.
    EXPECT_EQ(sprite->first_row, 4);
    EXPECT_EQ(sprite->row_count, 0);
    EXPECT_EQ(sprite->length, 16);
    clear_target(9);
    PageBounds b = bounds(2);
    DrawEncodedImageUnscaled(&b, 0, 0, sprite);
    DrawEncodedImageUnscaledClipped(&b, 0, 0, sprite);
    DrawEncodedImageResampled(&b, 0, 0, 10, 10, sprite);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(at(target_, x, y), 9);
    // Both outputs start with values the call must replace. An empty sprite answers INT_MAX and 0,
    // a low end above the high end, which a caller can recognise as no extent at all.
    int lo = 0, hi = 1;
    GetEncodedImageSpanXExtents(sprite, &lo, &hi);
    EXPECT_EQ(lo, INT_MAX);
    EXPECT_EQ(hi, 0);
}

TEST_F(Sprites, MarkerRunsReachingTheirCapOrAtThePageEdgeAreNone)
{
    // The whole page is 0 around the cell: both runs reach their caps.
    paint(3, 3, {{1, 1}});
    BeginSpriteEncodeSession();
    EncodedSprite* capped = EncodeSpriteFromPage(1, 3, 3, 2, 1);
    // For a cell at (0, 0) both runs would have to start at column -1, off the page, so there is
    // nothing to measure. The cell at (3, 3) has room, but the zeros there go on until the cap.
    EncodedSprite* at_edge = EncodeSpriteFromPage(1, 0, 0, 2, 1);
    ASSERT_NE(capped, nullptr);
    ASSERT_NE(at_edge, nullptr);
    EXPECT_EQ(capped->bottom_marker_run, SPRITE_MARKER_NONE);
    EXPECT_EQ(capped->left_marker_run, SPRITE_MARKER_NONE);
    EXPECT_EQ(at_edge->bottom_marker_run, SPRITE_MARKER_NONE);
    EXPECT_EQ(at_edge->left_marker_run, SPRITE_MARKER_NONE);
}

TEST_F(Sprites, TheEncoderRefusesWideCellsAndAFullSession)
{
    BeginSpriteEncodeSession();
    GraphicsPage* wide = make_page(3, 300, 200);
    // The values run from 1 to 200, so no pixel is transparent and every row is one solid span.
    // That makes record sizes easy to foresee: 16 bytes plus, for each row, its width and 3 more.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) at(wide, x, y) = static_cast<uint8_t>(1 + (x * 7 + y) % 200);
    // In the rows 254 marks a solid span and 255 an empty row, so a length byte can go no higher
    // than 253. Width 254 is refused and 253 is the widest cell accepted; a negative width is
    // refused too.
    EXPECT_EQ(EncodeSpriteFromPage(3, 0, 0, 254, 4), nullptr);
    EXPECT_NE(EncodeSpriteFromPage(3, 0, 0, 253, 4), nullptr);
    EXPECT_EQ(EncodeSpriteFromPage(3, 0, 0, -1, 4), nullptr);
    // A 250 x 200 record takes 16 + 200 * 253 = 50616 bytes, and the 253 x 4 one before it 1040.
    // With 41 large records the blob holds 2076296 bytes, and another would pass 2 MiB. The limit
    // of 100 ends the loop should the encoder never refuse.
    int made = 0;
    while (EncodeSpriteFromPage(3, 10, 0, 250, 200) != nullptr) ASSERT_LT(++made, 100);
    // About 50 KB a record: 41 fit in 2 MiB beside the first one, leaving room for the end mark and tail.
    EXPECT_EQ(made, 41);
    const size_t used = static_cast<size_t>(g_sprite_blob_cursor - g_sprite_blob_base);
    EXPECT_LE(used + 16, static_cast<size_t>(SPRITE_SESSION_BYTES));
    FinalizeSpriteEncodeSession();
    // Finalizing adds 16 bytes after the last record: the four-byte end mark and twelve zeros, as
    // the file test sees them.
    EXPECT_EQ(g_sprite_blob_byte_count, static_cast<int32_t>(used + 16));
}

// ---- files --------------------------------------------------------------------------------------------------

TEST_F(Sprites, ASessionWrittenToAFileReadsBackRecordForRecord)
{
    vtest::TempDir dir;
    paint(1, 1, {{0, 5, 5, 0, 5, 0}, {6, 6, 6, 6, 6, 6}});
    paint(10, 1, {{0, 0, 8}, {0, 9, 0}, {7, 0, 0}});
    BeginSpriteEncodeSession();
    std::vector<Bytes> made;
    made.push_back(record_bytes(EncodeSpriteFromPage(1, 1, 1, 6, 2)));
    made.push_back(record_bytes(EncodeSpriteFromPage(1, 10, 1, 3, 3)));
    // This cell was never painted, so its record is a header without rows. It checks that a reader
    // steps over such a record and still counts it.
    made.push_back(record_bytes(EncodeSpriteFromPage(1, 20, 20, 4, 4)));
    FinalizeSpriteEncodeSession();
    const std::string path = dir.file("set.spr");
    EXPECT_EQ(WriteSpriteBlob(nullptr, path.c_str()), 0);
    const int written = WriteSpriteBlob(g_sprite_blob_base, path.c_str());
    ASSERT_GT(written, 0);
    const std::string file = dir.read("set.spr");
    ASSERT_EQ(file.size(), static_cast<size_t>(written));
    // The explicit lengths matter: the second string consists of zero bytes, which a plain C
    // string could not carry.
    EXPECT_EQ(file.substr(file.size() - 16), std::string("\xFF\xFF\xFF\xFF", 4) + std::string(12, '\0'));

    EncodedSprite* pointers[SPRITE_FILE_MAX_ENTRIES] = {};
    ASSERT_EQ(ReadSpriteEntryPointers(pointers, path.c_str()), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(record_bytes(pointers[i]), made[static_cast<size_t>(i)]) << i;
    // The first pointer is also the start of the buffer that holds all the records, so freeing it
    // releases them together. The other pointers are invalid from then on, and each read needs its
    // own free.
    FreeSpriteBlob(pointers[0]);
    EXPECT_EQ(ReadSpriteEntryPointersWithLimit(pointers, path.c_str(), 2), 2);
    EXPECT_EQ(record_bytes(pointers[1]), made[1]);
    FreeSpriteBlob(pointers[0]);

    // Without its end mark the file ends its records.
    dir.write("cut.spr", file.substr(0, file.size() - 16));
    // A limit of 0 means no limit, so all three records come back, where the limit of 2 above
    // stopped the reading early.
    ASSERT_EQ(ReadSpriteEntryPointersWithLimit(pointers, dir.file("cut.spr").c_str(), 0), 3);
    FreeSpriteBlob(pointers[0]);
}

TEST_F(Sprites, ReadersRefuseRecordsThatDoNotHoldTogether)
{
    // A sound record of 4 x 2: one solid span, one span with a hole.
    const Bytes good = {28, 0, 0, 0, 4, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 2, 0,
                        0, 254, 4, 1, 2, 3, 4, 1, 3, 5, 0, 6};
    // Patches a copy and leaves the sound record as it was, so each case differs from it in one
    // respect. Offsets 0, 4, 12 and 14 are length, width, first row and row count; row 0 starts at
    // 16 and row 1 at 23.
    auto with = [&](size_t offset, std::initializer_list<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(offset));
        return b;
    };
    struct Case {
        const char* what;
        Bytes record;
    };
    // The numbers are picked to miss by a little. A length of 36 passes the 32-byte file, whereas
    // 32 would have taken in the end mark. A start of 1 with 4 pixels ends at column 5 of a 4-wide
    // cell. A length of 24 leaves 8 bytes for rows that need 12. Four zero bytes after the rows
    // are refused because padding to a multiple of 4 never takes more than 3.
    const Case bad[] = {
        {"a length of 0", with(0, {0})},
        {"a length past the file", with(0, {36})},
        {"a length that is not a multiple of 4", with(0, {26})},
        {"a width beyond 253", with(4, {254})},
        {"a first row past the height", with(12, {3})},
        {"more rows than the cell has", with(14, {3})},
        {"a span past the width", with(16, {1})},
        {"a record cut inside its rows", with(0, {24})},
        // What only a record's own structure tells: a byte of its rows changed without leaving the cell.
        {"a transparent pixel in a solid span", with(20, {0})},
        {"a span starting with a transparent pixel", with(25, {0})},
        {"a span with a hole that has none and is not marked solid", with(26, {7})},
        {"a span cut short, its last pixel left over", with(24, {2})},
        {"a first row without opaque pixels", with(16, {255})},
        {"rows that do not fill the record", [&] {
             Bytes b = with(0, {32});
             b.insert(b.end(), {0, 0, 0, 0});
             return b;
         }()},
        {"padding that is not zero", [&] {
             Bytes b = with(0, {32});
             b.insert(b.end(), {255, 255, 0, 9});
             return b;
         }()},
    };
    vtest::TempDir dir;
    const Bytes end = {0xFF, 0xFF, 0xFF, 0xFF};
    // The records get only the four-byte mark and not the twelve zeros a finalized session adds.
    // The reader accepts this, and the size it reports is that of the whole file, mark included.
    auto file_of = [&](const Bytes& record) {
        Bytes bytes = record;
        bytes.insert(bytes.end(), end.begin(), end.end());
        return std::string(bytes.begin(), bytes.end());
    };
    dir.write("good.spr", file_of(good));
    EncodedSprite* pointers[8] = {};
    uint8_t* buffer = nullptr;
    size_t size = 0;
    ASSERT_EQ(visagerie_sprite_blob_load_entries(dir.file("good.spr").c_str(), &buffer, &size, pointers, 8), 1);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(pointers[0]), buffer);
    EXPECT_EQ(size, good.size() + 4);
    FreeSpriteBlob(buffer);
    for (const Case& c : bad) {
        EXPECT_EQ(ValidateEncodedSprite(c.record.data(), c.record.size()), 0) << c.what;
        dir.write("bad.spr", file_of(c.record));
        // A non-null value that is never dereferenced: only if the loader itself resets the
        // pointer on failure can the null check below pass.
        buffer = reinterpret_cast<uint8_t*>(1);
        EXPECT_EQ(visagerie_sprite_blob_load_entries(dir.file("bad.spr").c_str(), &buffer, &size, pointers, 8), 0)
            << c.what;
        EXPECT_EQ(buffer, nullptr) << c.what;
    }
    // This loader answers 0 for a missing file, while the ReadSpriteEntryPointers functions end
    // the process for one.
    EXPECT_EQ(visagerie_sprite_blob_load_entries(dir.file("none.spr").c_str(), &buffer, &size, pointers, 8), 0);
}

TEST_F(Sprites, AMissingOrDamagedSpriteFileIsAFatalAssertionNamingIt)
{
    vtest::TempDir dir;
    // Eight zero bytes read as a record whose length is 0, which is invalid, so the message names
    // record 0. EXPECT_EXIT runs each call in a child process and matches its error output, so the
    // test itself survives the exits.
    dir.write("zero.spr", std::string(8, '\0'));
    const std::string missing = dir.file("missing.spr");
    const std::string zero = dir.file("zero.spr");
    EncodedSprite* pointers[SPRITE_FILE_MAX_ENTRIES];
    EXPECT_EXIT(ReadSpriteEntryPointersWithLimit(pointers, missing.c_str(), 0), ::testing::ExitedWithCode(255),
                "Missing Sprite File .*missing.spr");
    EXPECT_EXIT(ReadSpriteEntryPointersWithLimit(pointers, zero.c_str(), 0), ::testing::ExitedWithCode(255),
                "Damaged Sprite File .*zero.spr: record 0");
    EXPECT_EXIT(ReadSpriteEntryPointers(pointers, zero.c_str()), ::testing::ExitedWithCode(255),
                "Damaged Sprite File .*zero.spr");
    EXPECT_EXIT(ReadSpriteEntryPointers(pointers, missing.c_str()), ::testing::ExitedWithCode(255),
                "Missing Sprite File .*missing.spr");
    // An emptied file holds no record to be wrong: it is refused as holding no sprite, not read as an empty list.
    dir.write("empty.spr", "");
    EXPECT_EXIT(ReadSpriteEntryPointersWithLimit(pointers, dir.file("empty.spr").c_str(), 0),
                ::testing::ExitedWithCode(255), "Damaged Sprite File .*empty.spr: it holds no sprite");
}

// ---- drawing --------------------------------------------------------------------------------------------------

TEST_F(Sprites, DrawingAtSizeLeavesTransparentPixelsAndSkipsRowsAboveThePage)
{
    // Every third pixel along a diagonal is transparent; the others hold 10 * r + c + 1, at most
    // 34, so none can be taken for the background of 200.
    EncodedSprite* sprite = sprite_of(4, 4, [](int c, int r) { return (c + r) % 3 == 0 ? 0 : 10 * r + c + 1; });
    ASSERT_NE(sprite, nullptr);
    clear_target(200);
    PageBounds b = bounds(2);
    DrawEncodedImageUnscaled(&b, 3, 5, sprite);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const int want = (c + r) % 3 == 0 ? 200 : 10 * r + c + 1;
            EXPECT_EQ(at(target_, 3 + c, 5 + r), want) << c << "," << r;
        }
    }
    clear_target(200);
    // Starting at -2, sprite rows 0 and 1 lie above the page and row 2 lands on page row 0, hence
    // the values 21 + x. Page row 2 stays untouched because only rows 2 and 3 are left to draw.
    DrawEncodedImageUnscaled(&b, 0, -2, sprite);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(at(target_, x, 0), (x + 2) % 3 == 0 ? 200 : 21 + x) << x;
        EXPECT_EQ(at(target_, x, 2), 200) << "only two rows remain";
    }
    // Past the page's edges nothing is written outside it.
    DrawEncodedImageUnscaled(&b, 22, 22, sprite);
    DrawEncodedImageUnscaled(&b, -3, 10, sprite);
    // At (22, 22) only a 2 x 2 corner fits, and its last pixel is sprite pixel (1, 1), 10 + 1 + 1
    // = 12. At (-3, 10) only column 3 is on the page, and its row 1 pixel is 14.
    EXPECT_EQ(at(target_, 23, 23), 12);
    EXPECT_EQ(at(target_, 0, 11), 14);
}

// Rows wider than the eight pixels the drawing moves at a step: whatever a step holds (transparent pixels between
// others, colours with and without the high bit, 0x80, 0xFF and 1 among them, a step all transparent), a transparent
// pixel keeps the page's, drawn whole, at an odd column and cut at the left or the right edge.
TEST_F(Sprites, AWideRowKeepsEveryTransparentPixelWhereverItFalls)
{
    // Row 2 has ten transparent columns on end, two more than one step of eight. Columns 9 to 11
    // hold 0x80, 0xFF and 1 in rows 0 and 3. The last formula gives 1 to 255 and so never makes an
    // opaque pixel transparent by accident.
    const auto pixel = [](int c, int r) {
        if (r == 2 && c >= 4 && c < 14) return 0;
        if (c >= 9 && c <= 11 && r != 1) return c == 9 ? 0x80 : c == 10 ? 0xFF : 1;
        return (c + r) % 3 == 0 ? 0 : (c * 37 + r * 11) % 255 + 1;
    };
    EncodedSprite* sprite = sprite_of(21, 4, pixel);
    ASSERT_NE(sprite, nullptr);
    PageBounds b = bounds(2);
    // With a width of 21 on a page of 24, x = 0 and x = 3 draw the sprite whole, the latter ending
    // exactly at the edge. At -5 the first five columns are cut, at 10 the last seven.
    for (const int x : {0, 3, -5, 10}) {
        clear_target(200);
        DrawEncodedImageUnscaled(&b, x, 2, sprite);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 21; ++c) {
                if (x + c < 0 || x + c >= 24) continue;
                const int want = pixel(c, r) == 0 ? 200 : pixel(c, r);
                EXPECT_EQ(at(target_, x + c, 2 + r), want) << "drawn at " << x << ": " << c << "," << r;
            }
        }
    }
}

// The record of drawn text hears of a sprite's pixels written over a text on a page, whichever way it is drawn: a
// text whose ink the sprite's opaque pixels all replaced is gone from it; one beside the sprite, or under only its
// transparent pixels, stays.
TEST_F(Sprites, ATextUnderASpritesOpaquePixelsLeavesTheRecordAndOneBesideItStays)
{
    EncodedSprite* solid = sprite_of(10, 8, [](int, int) { return 90; });
    ASSERT_NE(solid, nullptr);
    EncodedSprite* ring = sprite_of(12, 10, [](int c, int r) { return c == 0 || c == 11 || r == 0 || r == 9 ? 90 : 0; });
    ASSERT_NE(ring, nullptr);
    EncodedSprite* small = sprite_of(4, 4, [](int, int) { return 90; });
    ASSERT_NE(small, nullptr);
    // Right and bottom are exclusive, so the text covers columns 8 to 13 and rows 8 to 12. The
    // solid sprite at (6, 6) covers columns 6 to 15 and rows 6 to 13. The ring at (5, 5) has its
    // hole at columns 6 to 15 and rows 6 to 13, so its border never touches the text.
    const RECT text{8, 8, 14, 13};
    enum Way { Unscaled, Clipped, Resampled, Doubled };
    const struct {
        const char* name;
        EncodedSprite* sprite;
        int x, y;
        Way way;
        int stays;
    } cases[] = {
        {"a solid sprite over the text", solid, 6, 6, Unscaled, 0},
        {"the same, drawn clipped", solid, 6, 6, Clipped, 0},
        {"the same, drawn resampled to its own size", solid, 6, 6, Resampled, 0},
        {"a smaller solid sprite drawn twice its size over the text", small, 7, 7, Doubled, 0},
        {"the same, drawn twice its size beside the text", small, 14, 7, Doubled, 1},
        {"a solid sprite beside the text", solid, 14, 6, Unscaled, 1},
        {"a solid sprite below the text", solid, 6, 13, Clipped, 1},
        {"the same, drawn resampled", solid, 6, 13, Resampled, 1},
        {"a ring whose hole holds the text", ring, 5, 5, Unscaled, 1},
        {"the same, drawn clipped", ring, 5, 5, Clipped, 1},
        {"the same, drawn resampled", ring, 5, 5, Resampled, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_target(200);
        valdrenne_text_record_start();
        valdrenne_text_record_picture(target_->dc, "Map", &text, RGB(0, 0, 0), 255, nullptr, 0);
        // Without this check a text that was never recorded would look like one the drawing
        // removed. The record is started and stopped within each case so that no text carries
        // over.
        ASSERT_EQ(valdrenne_text_record_may_cover(target_->dc, &text), 1) << "the text is in the record";
        PageBounds b = bounds(2, 0, 0, c.way == Clipped ? 15 : 20, 20);  // a clipped drawing's right column is cut
        if (c.way == Clipped)
            DrawEncodedImageUnscaledClipped(&b, c.x, c.y, c.sprite);
        else if (c.way == Resampled)
            DrawEncodedImageResampled(&b, c.x, c.y, c.sprite->width, c.sprite->height, c.sprite);
        else if (c.way == Doubled)
            DrawEncodedImageResampled(&b, c.x, c.y, 2 * c.sprite->width, 2 * c.sprite->height, c.sprite);
        else
            DrawEncodedImageUnscaled(&b, c.x, c.y, c.sprite);
        EXPECT_EQ(valdrenne_text_record_may_cover(target_->dc, &text), c.stays);
        valdrenne_text_record_stop();
    }
}

TEST_F(Sprites, DrawingOnTheScreenPageShowsThePaletteColoursAndKeepsTransparency)
{
    EncodedSprite* sprite = sprite_of(3, 2, [](int c, int r) { return r == 0 ? 40 + c : (c == 1 ? 0 : 255); });
    ASSERT_NE(sprite, nullptr);
    HBRUSH grey = ValdrenneCreateSolidBrush(RGB(9, 9, 9));
    RECT all{0, 0, 64, 48};
    ValdrenneFillRect(global_main_hdc, &all, grey);
    ValdrenneDeleteObject(grey);
    PageBounds b = bounds(0);
    DrawEncodedImageUnscaled(&b, 10, 10, sprite);
    for (int c = 0; c < 3; ++c) {
        const int i = 40 + c;
        EXPECT_EQ(GetPixel(global_main_hdc, 10 + c, 10), RGB(i, 255 - i, (i * 7) & 255)) << c;
    }
    EXPECT_EQ(GetPixel(global_main_hdc, 10, 11), RGB(255, 255, 255)) << "index 255 is white";
    EXPECT_EQ(GetPixel(global_main_hdc, 11, 11), RGB(9, 9, 9)) << "transparent";
}

// A reference of clipped drawing: a pixel lands when it is opaque and inside left..right-1, top..bottom-1.
TEST_F(Sprites, ClippedDrawingCutsAtEachEdgeOfTheBounds)
{
    // The values run from 1 to 36, clear of the background of 99, and the hole at (2, 3) shows
    // that clipping does not disturb transparency.
    auto pixel = [](int c, int r) { return (c == 2 && r == 3) ? 0 : 1 + 6 * r + c; };
    EncodedSprite* sprite = sprite_of(6, 6, pixel);
    ASSERT_NE(sprite, nullptr);
    struct Case {
        const char* edge;
        int x, y;
    };
    const Case cases[] = {
        {"inside", 6, 6},       {"left", 1, 6},        {"right", 9, 7},       {"top", 6, 1},
        {"bottom", 5, 10},      {"top-left", 2, 2},    {"bottom-right", 11, 11}, {"wholly left", -3, 6},
        {"wholly right", 16, 6}, {"wholly above", 6, -4}, {"wholly below", 6, 16}, {"on the right edge", 12, 6},
    };
    const int left = 4, top = 4, right = 12, bottom = 12;
    PageBounds b = bounds(2, left, top, right, bottom);
    for (const Case& c : cases) {
        clear_target(99);
        DrawEncodedImageUnscaledClipped(&b, c.x, c.y, sprite);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Each page pixel is mapped back to its sprite pixel, so the check also covers
                // everything outside the sprite. For the bottom-right case at (11, 11) just one
                // pixel, sprite pixel (0, 0), lies inside the bounds.
                const int sc = x - c.x, sr = y - c.y;
                int want = 99;
                if (sc >= 0 && sc < 6 && sr >= 0 && sr < 6 && x >= left && x < right && y >= top && y < bottom &&
                    pixel(sc, sr) != 0)
                    want = pixel(sc, sr);
                ASSERT_EQ(at(target_, x, y), want) << c.edge << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(Sprites, ScalingSamplesEverySecondPixelOrRepeatsEachTwice)
{
    auto pixel = [](int c, int r) { return 1 + 10 * r + c; };
    EncodedSprite* sprite = sprite_of(10, 10, pixel);
    ASSERT_NE(sprite, nullptr);
    PageBounds b = bounds(2);
    clear_target(0);
    // At half size, destination pixel (c, r) shows sprite pixel (2c, 2r); (3, 2), for example,
    // shows 1 + 40 + 6 = 47. The checks at column 6 and row 7 look just past the 5 x 5 box.
    DrawEncodedImageResampled(&b, 1, 2, 5, 5, sprite);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(at(target_, 1 + c, 2 + r), pixel(2 * c, 2 * r)) << c << "," << r;
    EXPECT_EQ(at(target_, 6, 2), 0);
    EXPECT_EQ(at(target_, 1, 7), 0);
    clear_target(0);
    DrawEncodedImageResampled(&b, 2, 1, 20, 20, sprite);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) ASSERT_EQ(at(target_, 2 + c, 1 + r), pixel(c / 2, r / 2)) << c << "," << r;
}

TEST_F(Sprites, ShrinkingASpanThatStartsBetweenSamplesKeepsOnlyItsOwnColumns)
{
    // Columns 3-8 of a 10-wide sprite, scaled to 5 (samples 0, 2, 4, 6, 8): the span starts at the column
    // after sample 2's and ends where column 9's entry (that of column 8, as 9 is no sample) says, so it shows
    // the samples of columns 4 and 6.
    EncodedSprite* sprite = sprite_of(10, 2, [](int c, int) { return c >= 3 && c <= 8 ? 20 + c : 0; });
    ASSERT_NE(sprite, nullptr);
    clear_target(0);
    PageBounds b = bounds(2);
    DrawEncodedImageResampled(&b, 0, 0, 5, 2, sprite);
    // Destination column 4 samples column 8, which is opaque with 28, and still stays 0: the
    // span's end maps to that same destination column, and the end is exclusive.
    EXPECT_EQ((Bytes{at(target_, 0, 0), at(target_, 1, 0), at(target_, 2, 0), at(target_, 3, 0), at(target_, 4, 0)}),
              (Bytes{0, 0, 24, 26, 0}));
}

TEST_F(Sprites, ScaledDrawingClipsRowsInclusiveAndColumnsBeforeTheRightEdge)
{
    EncodedSprite* sprite = sprite_of(4, 4, [](int c, int r) { return 1 + 4 * r + c; });
    ASSERT_NE(sprite, nullptr);
    clear_target(0);
    PageBounds b = bounds(2, 3, 3, 9, 9);
    // Each sprite pixel becomes a 4 x 4 block starting at (1, 1). Page pixel (8, 9), in the last
    // column and last row drawn, shows sprite pixel (1, 2), which is 1 + 8 + 1 = 10.
    DrawEncodedImageResampled(&b, 1, 1, 16, 16, sprite);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool inside = x >= 3 && x < 9 && y >= 3 && y <= 9;
            const int want = inside ? 1 + 4 * ((y - 1) / 4) + (x - 1) / 4 : 0;
            ASSERT_EQ(at(target_, x, y), want) << x << "," << y;
        }
    }
    // An odd ratio still fills exactly its box.
    clear_target(0);
    b = bounds(2);
    DrawEncodedImageResampled(&b, 2, 3, 13, 7, sprite);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(at(target_, x, y) != 0, x >= 2 && x < 15 && y >= 3 && y < 10) << x << "," << y;
}

TEST_F(Sprites, FitBoxKeepsTheProportionsAndCentres)
{
    EncodedSprite* sprite = sprite_of(20, 10, [](int, int) { return 5; });
    ASSERT_NE(sprite, nullptr);
    GraphicsPage* big = make_page(3, 48, 48);
    PageBounds b = bounds(3);
    // The 20 x 10 sprite can only double before its width fills the 40-wide box, giving 40 x 20.
    // The 20 spare rows are shared above and below, so it covers rows 14 to 33.
    EXPECT_EQ(DrawEncodedImageResampledFitBoxCentered(&b, 4, 4, 40, 40, sprite), 0);
    int left = 99, right = -1, top = 99, bottom = -1;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            if (at(big, x, y) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(left, 4);
    EXPECT_EQ(right, 43);
    EXPECT_EQ(top, 14) << "moved down by 10";
    EXPECT_EQ(bottom, 33);
}

TEST_F(Sprites, SpanExtentsSpanTheDrawnRows)
{
    // Row 0 has one pixel at column 4, row 1 is empty and row 2 covers columns 2 to 7. The result
    // is the lowest start and the highest end over all rows, with the end exclusive: 2 and 8.
    EncodedSprite* sprite = sprite_of(9, 3, [](int c, int r) { return (r == 0 && c == 4) || (r == 2 && c >= 2 && c <= 7) ? 1 : 0; });
    ASSERT_NE(sprite, nullptr);
    int lo = 0, hi = 0;
    GetEncodedImageSpanXExtents(sprite, &lo, &hi);
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 8);
}

}  // namespace
