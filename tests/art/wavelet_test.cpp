// The card-picture decoder: the Huffman detail code, the Haar reconstruction, the colour conversion, hand-built
// entries with known pictures, refusal of damaged entries, resampling, loading from the art catalogs, and
// round trips through the generator's encoder.
#include <gtest/gtest.h>

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/valdrenne_datagen/catalog_writer.h"
#include "../../tools/valdrenne_datagen/wvl_encoder.h"
#include "art/catalog.h"
#include "art/haar.h"
#include "art/huffman.h"
#include "art/palette.h"
#include "bit_stream_kit.h"
#include "support/test_support.h"

namespace {

using bitkit::Bits;
using bitkit::le32;
using bitkit::u8;

// Tree of symbols {zero run, 5, -7, 100, 42} with inner nodes numbered from the leaves up (root last):
//   node 0: 1 -> leaf 3 (100), 0 -> leaf 4 (42)
//   node 1: 1 -> leaf 2 (-7),  0 -> node 0
//   node 2: 1 -> leaf 1 (5),   0 -> node 1
//   node 3 (root): 1 -> node 2, 0 -> leaf 0 (zero run)
// Codes: zero run "0", 5 "11", -7 "101", 100 "1001", 42 "1000".
std::string small_tree()
{
    const int m = 5;
    Bits tree;
    tree.put(4, 13);
    tree.put(3, 13).put(4, 13);
    tree.put(2, 13).put(m + 0, 13);
    tree.put(1, 13).put(m + 1, 13);
    tree.put(m + 2, 13).put(0, 13);
    return tree.bytes;
}
const std::string kSmallSymbols = le32(0) + le32(5) + le32(-7) + le32(100) + le32(42);

TEST(Huffman, DecodesCodesZeroRunsAndStopsAtTheStreamEnd)
{
    const std::string tree = small_tree();
    size_t tree_bytes = 0;
    ASSERT_EQ(Huffman13_Init(u8(tree), tree.size(), 5, &tree_bytes), 1);
    EXPECT_EQ(tree_bytes, (13u + 26u * 4u + 7u) / 8u);
    Huffman13_BuildDecodeTable(u8(kSmallSymbols));
    EXPECT_EQ(g_huffmanDecodeTable[0].value, kHuffmanZeroRunMarker);

    Bits stream;
    stream.code("11").code("101").code("0").put(0, 10)  // a zero run of 0 emits nothing
        .code("1001").code("0").put(3, 10).code("1000").code("11");
    std::vector<int32_t> out(12, -1);
    const size_t written = Huffman13_DecodeDwordsWithZeroRuns(u8(stream.bytes), stream.bytes.size(), out.data(), out.size());
    // The last byte's spare zero bits read as a zero run whose count is cut off by the end: nothing more.
    EXPECT_EQ(written, 8u);
    EXPECT_EQ(out, (std::vector<int32_t>{5, -7, 100, 0, 0, 0, 42, 5, -1, -1, -1, -1}));
}

TEST(Huffman, ZeroRunsStopAtThePlaneEnd)
{
    const std::string tree = small_tree();
    ASSERT_EQ(Huffman13_Init(u8(tree), tree.size(), 5, nullptr), 1);
    Huffman13_BuildDecodeTable(u8(kSmallSymbols));
    Bits stream;
    stream.code("11").code("0").put(1023, 10).code("11");
    std::vector<int32_t> out(6, -1);
    EXPECT_EQ(Huffman13_DecodeDwordsWithZeroRuns(u8(stream.bytes), stream.bytes.size(), out.data(), 4), 4u);
    EXPECT_EQ(out, (std::vector<int32_t>{5, 0, 0, 0, -1, -1}));
}

TEST(Huffman, CodesLongerThanTheTableWalkBitByBit)
{
    // A comb of twelve nodes: leaf k (1..11) has k - 1 ones and a zero as its code; eleven ones reach the
    // deepest node, where "1" is leaf 12 and "0" the zero run. Every code of 9 bits or more goes through the
    // table's continue entry and the bit-by-bit walk.
    const int m = 13;
    Bits tree;
    tree.put(12, 13);
    // node 0 (deepest): 1 -> leaf 12, 0 -> leaf 0; node i: 1 -> node i - 1, 0 -> leaf i.
    tree.put(12, 13).put(0, 13);
    for (int node = 1; node < 12; ++node) tree.put(m + node - 1, 13).put(12 - node, 13);
    std::string symbols;
    for (int k = 0; k < m; ++k) symbols += le32(k * 1000);
    ASSERT_EQ(Huffman13_Init(u8(tree.bytes), tree.bytes.size(), m, nullptr), 1);
    Huffman13_BuildDecodeTable(u8(symbols));
    Bits stream;
    stream.code("11111111110");              // leaf 11
    stream.code("0");                        // leaf 1
    stream.code("111111111111");             // leaf 12
    stream.code("111111111110").put(2, 10);  // the zero run, count 2
    stream.code("10");                       // leaf 2
    std::vector<int32_t> out(8, -1);
    const size_t written = Huffman13_DecodeDwordsWithZeroRuns(u8(stream.bytes), stream.bytes.size(), out.data(), 8);
    EXPECT_EQ(written, 6u);
    EXPECT_EQ(out, (std::vector<int32_t>{11000, 1000, 12000, 0, 0, 2000, -1, -1}));
}

TEST(Huffman, RefusesTreesThatPointOutsideThemselves)
{
    Bits bad_child;
    bad_child.put(1, 13).put(2, 13).put(7, 13);  // m = 2, one node: 7 >= m + n
    Bits long_tree;
    long_tree.put(500, 13);  // 500 nodes announced, none given
    Bits good;
    good.put(1, 13).put(1, 13).put(0, 13);
    EXPECT_EQ(Huffman13_Init(u8(bad_child.bytes), bad_child.bytes.size(), 2, nullptr), 0);
    EXPECT_EQ(Huffman13_Init(u8(long_tree.bytes), long_tree.bytes.size(), 2, nullptr), 0);
    EXPECT_EQ(Huffman13_Init(u8(good.bytes), good.bytes.size(), 0, nullptr), 0);
    EXPECT_EQ(Huffman13_Init(u8(good.bytes), good.bytes.size(), 8193, nullptr), 0);
    EXPECT_EQ(Huffman13_Init(u8(good.bytes), 1, 2, nullptr), 0);
    EXPECT_EQ(Huffman13_Init(u8(good.bytes), good.bytes.size(), 2, nullptr), 1);
    // A tree of no nodes is sound and decodes nothing.
    Bits empty;
    empty.put(0, 13);
    ASSERT_EQ(Huffman13_Init(u8(empty.bytes), empty.bytes.size(), 1, nullptr), 1);
    int32_t out[2] = {9, 9};
    EXPECT_EQ(Huffman13_DecodeDwordsWithZeroRuns(u8(good.bytes), good.bytes.size(), out, 2), 0u);
}

TEST(Haar, ReconstructsOneLevel)
{
    // L 10, D1 2, D2 4, D3 6: A = (12, 8), B = (10, -2); rows (A + B) >> 1 and (A - B) >> 1.
    int32_t plane[4] = {10, 2, 4, 6};
    ASSERT_EQ(Haar2D_ReconstructInPlace(plane, 2, 1), 1);
    EXPECT_EQ(std::vector<int32_t>(plane, plane + 4), (std::vector<int32_t>{11, 3, 1, 5}));
}

TEST(Haar, DetailsActOnTheNextColumnPairAndRowPair)
{
    // Low band zero; D1[0][0] = 8 lands on columns 2-3 of rows 0-1 (the detail of column k is stored at
    // k - 1); D2[0][0] = 6 with D3[0][1] = 3 land on rows 2-3 (row j takes B of row j - 1), halved with an
    // arithmetic shift.
    std::vector<int32_t> plane(16, 0);
    plane[4 + 0] = 8;   // D1[0][0]
    plane[8 + 0] = 6;   // D2[0][0]
    plane[12 + 1] = 3;  // D3[0][1]
    ASSERT_EQ(Haar2D_ReconstructInPlace(plane.data(), 4, 2), 1);
    const std::vector<int32_t> expected = {
        0, 0, 4, -4,  //
        0, 0, 4, -4,  //
        4, 1, 0, 0,   // (0 + 9) >> 1, (0 + 3) >> 1
        -5, -2, 0, 0, // (0 - 9) >> 1, (0 - 3) >> 1
    };
    EXPECT_EQ(plane, expected);
}

TEST(Haar, RefusesSidesThatAreNotAPyramid)
{
    struct Case {
        int side, low, answer;
    };
    const Case cases[] = {
        {6, 4, 0}, {12, 0, 0}, {2, 4, 0}, {24, 5, 0}, {640, 10, 0},  // 640: beyond the reconstruction scratch
        {24, 3, 1}, {320, 10, 1}, {5, 5, 1},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> plane(640 * 640, 7);
        EXPECT_EQ(Haar2D_ReconstructInPlace(plane.data(), c.side, c.low), c.answer) << c.side << " " << c.low;
        if (c.answer == 0) {
            EXPECT_EQ(std::count(plane.begin(), plane.end(), 7), 640 * 640) << c.side;
        }
    }
}

TEST(Yuv, ConvertsWithTheIntegerFormulas)
{
    struct Case {
        int32_t y, u, v;
        uint8_t b, g, r;
    };
    const Case cases[] = {
        {512, 512, 504, 128, 136, 128},  // Bv 512, Rv 512, Gv 544
        {0, 0, 0, 0, 150, 0},            // Bv -1024, Rv -819, Gv 602 with arithmetic shifts
        {2000, 512, 504, 255, 255, 255}, // clamped at 1024 and above
        {1030, -1, 504, 1, 255, 255},    // Bv 4
    };
    for (const Case& c : cases) {
        uint8_t out[3] = {};
        YuvPlanesToBgr24(&c.y, &c.u, &c.v, 1, 1, 0, 1, out, 3);
        EXPECT_EQ(out[0], c.b) << c.y;
        EXPECT_EQ(out[1], c.g) << c.y;
        EXPECT_EQ(out[2], c.r) << c.y;
    }
}

TEST(Yuv, HalfChromaAveragesOddColumnsTowardZeroExceptTheLast)
{
    // One row of four pixels over a 2 x 2 chroma plane: column 1 averages (-3 + 0) / 2 = -1 (toward zero;
    // -2 would give Bv 2, byte 0); column 3 has no next sample in its row and keeps its own 0 (averaging
    // with the next row's -400 would give byte 0).
    const int32_t y[4] = {1030, 1030, 1030, 1030};
    const int32_t u[4] = {-3, 0, -400, -400};
    const int32_t v[4] = {504, 504, 504, 504};
    uint8_t out[12] = {};
    YuvPlanesToBgr24(y, u, v, 4, 2, 1, 1, out, 12);
    EXPECT_EQ(out[0], 0);      // Bv 1030 - 6 - 1024 = 0
    EXPECT_EQ(out[3], 1);      // Bv 1030 - 2 - 1024 = 4
    EXPECT_EQ(out[6], 1);      // column 2: u 0, Bv 6
    EXPECT_EQ(out[9], 1);      // column 3: own sample 0
}

// ---- whole entries built by hand ----------------------------------------------------------------------------

struct HandEntry {
    WvlHeader header{};
    std::string body;
    std::string bytes() const { return std::string(reinterpret_cast<const char*>(&header), sizeof header) + body; }
};

int32_t area_bytes(int pieces, int side, int chroma)
{
    return pieces * (side * side + 2 * chroma * chroma + 64) * 4;
}

// An entry with no detail code at all: planes are their low bands (side == low band).
HandEntry flat_entry(int pieces, int side, int height_field, const std::vector<std::vector<int32_t>>& planes)
{
    HandEntry e;
    e.header.width = side;
    e.header.height = height_field;
    e.header.low_band = side;
    e.header.pieces = pieces;
    e.header.coefficient_bytes = area_bytes(pieces, side, side);
    e.body = le32(1) + le32(0);
    Bits tree;
    tree.put(0, 13);
    e.body += tree.bytes;
    for (const std::vector<int32_t>& plane : planes) {
        for (int32_t v : plane) e.body += le32(v);
    }
    return e;
}

std::vector<uint8_t> decode_bytes(std::string bytes, int* width = nullptr, int* height = nullptr)
{
    WvlEntry entry{};
    if (Wvl_SetEntryFromBytes(&entry, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()) == 0) return {};
    const uint8_t* picture = Wvl_DecodeHaar(&entry, nullptr);
    if (picture == nullptr) return {};
    if (width != nullptr) *width = entry.header.width;
    if (height != nullptr) *height = entry.header.height;
    return std::vector<uint8_t>(picture, picture + static_cast<size_t>(entry.header.width) * entry.header.height * 3);
}

TEST(WvlEntry, FlatSinglePieceGivesItsColours)
{
    // 2 x 2, no chroma halving: (512, 512, 504) is grey 128/136/128 and (0, 0, 0) gives 0/150/0.
    const HandEntry e = flat_entry(1, 2, 2, {{512, 0, 512, 512}, {512, 0, 512, 512}, {504, 0, 504, 504}});
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> picture = decode_bytes(e.bytes(), &w, &h);
    ASSERT_EQ(picture.size(), 12u);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(picture, (std::vector<uint8_t>{128, 136, 128, 0, 150, 0, 128, 136, 128, 128, 136, 128}));
}

TEST(WvlEntry, OneCodedLevelReconstructsBeforeConversion)
{
    // Luma 2 x 2 from low band 1: details D1 8, D2 0, D3 8 coded with the symbols {zero run, 8}:
    // "1" is 8, "0" a zero run. L = 1024: A = (1032, 1016), B = (8, -8) -> rows (520, 504), (512, 512).
    HandEntry e;
    e.header.width = 2;
    e.header.height = 2;
    e.header.low_band = 1;
    e.header.pieces = 1;
    e.header.coefficient_bytes = area_bytes(1, 2, 2);
    Bits tree;
    tree.put(1, 13).put(1, 13).put(0, 13);
    e.body = le32(2) + le32(0) + le32(8) + tree.bytes;
    Bits luma;
    luma.code("1").code("0").put(1, 10).code("1");
    e.body += le32(1024) + luma.bytes;
    e.header.coded_length[0] = static_cast<int32_t>(luma.bytes.size());
    // Chroma planes: low band only, empty detail streams: each output is L / 2.
    e.body += le32(1024);  // U plane: all 512
    e.body += le32(1008);  // V plane: all 504
    const std::vector<uint8_t> picture = decode_bytes(e.bytes());
    ASSERT_EQ(picture.size(), 12u);
    // Y 520: Bv 520 -> 130; Rv 520 -> 130; Gv 1040 - 130 - 260 - 130 + 32 = 552 -> 138.
    // Y 504: Bv 504 -> 126; Rv 504 -> 126; Gv 1008 - 126 - 252 - 126 + 31 = 535 -> 133.
    // Y 512: 128, 136, 128.
    EXPECT_EQ(picture, (std::vector<uint8_t>{130, 138, 130, 126, 133, 126, 128, 136, 128, 128, 136, 128}));
}

TEST(WvlEntry, FourPiecesAreStitchedIntoQuadrants)
{
    // Pieces 2 x 2, each a flat colour; the header's height 2 doubles to 4 rows.
    std::vector<std::vector<int32_t>> planes;
    const int32_t lumas[4] = {0, 512, 1000, 2000};
    for (int32_t y : lumas) {
        planes.push_back(std::vector<int32_t>(4, y));
        planes.push_back(std::vector<int32_t>(4, 512));
        planes.push_back(std::vector<int32_t>(4, 504));
    }
    const HandEntry e = flat_entry(4, 2, 2, planes);
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> picture = decode_bytes(e.bytes(), &w, &h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 4);
    auto blue = [&](int x, int y) { return picture[(static_cast<size_t>(y) * 4 + x) * 3]; };
    // Bv = Y: 0 -> 0, 512 -> 128, 1000 -> 250, 2000 -> 255.
    EXPECT_EQ(blue(0, 0), 0);
    EXPECT_EQ(blue(1, 1), 0);
    EXPECT_EQ(blue(2, 0), 128);
    EXPECT_EQ(blue(3, 1), 128);
    EXPECT_EQ(blue(0, 2), 250);
    EXPECT_EQ(blue(1, 3), 250);
    EXPECT_EQ(blue(2, 2), 255);
    EXPECT_EQ(blue(3, 3), 255);
}

TEST(WvlEntry, ShortSinglePieceConvertsOnlyItsRows)
{
    // A 4-wide plane, picture height 1: one row of four pixels; the plane's other rows never appear.
    std::vector<int32_t> y(16, 2000);
    y[0] = 0;
    y[1] = 512;
    const HandEntry e = flat_entry(1, 4, 1, {y, std::vector<int32_t>(16, 512), std::vector<int32_t>(16, 504)});
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> picture = decode_bytes(e.bytes(), &w, &h);
    ASSERT_EQ(picture.size(), 12u);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(picture[0], 0);
    EXPECT_EQ(picture[3], 128);
    EXPECT_EQ(picture[6], 255);
}

// ---- damaged entries ------------------------------------------------------------------------------------------

// Colour ramps across and down, and red rings whose slope grows with `speed`.
std::vector<uint8_t> gradient_picture(int width, int height, int seed, int speed = 3)
{
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>((x * 255) / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>((y * 255) / std::max(1, height - 1));
            const int ring = static_cast<int>(std::hypot(x - width / 2, y - height / 3)) * speed + seed * 31;
            p[2] = static_cast<uint8_t>(128 + 120 * std::sin(ring / 40.0));
        }
    }
    return bgr;
}

std::string encode(const std::vector<uint8_t>& bgr, int width, int height, const WvlEncodeOptions& options)
{
    std::string bytes;
    std::string error;
    EXPECT_TRUE(wvl_encode(bgr.data(), width, height, static_cast<size_t>(width) * 3, options, &bytes, &error)) << error;
    return bytes;
}

WvlHeader& header_of(std::string& bytes) { return *reinterpret_cast<WvlHeader*>(bytes.data()); }

TEST(WvlEntry, RefusesDamagedHeadersAndBodies)
{
    const std::vector<uint8_t> bgr = gradient_picture(32, 28, 1);
    const std::string sound = encode(bgr, 32, 28, {1, 4, 1, 4});
    struct Mutation {
        const char* what;
        void (*apply)(std::string&);
    };
    const Mutation mutations[] = {
        {"pieces 2", [](std::string& b) { header_of(b).pieces = 2; }},
        {"pieces 16", [](std::string& b) { header_of(b).pieces = 16; }},
        {"width 0", [](std::string& b) { header_of(b).width = 0; }},
        {"width not low band x 2^k", [](std::string& b) { header_of(b).width = 24; }},
        {"width beyond the scratch", [](std::string& b) { header_of(b).width = 640; header_of(b).low_band = 5; }},
        {"taller than wide", [](std::string& b) { header_of(b).height = 33; }},
        {"height 0", [](std::string& b) { header_of(b).height = 0; }},
        {"low band 0", [](std::string& b) { header_of(b).low_band = 0; }},
        {"chroma side below the low band", [](std::string& b) { header_of(b).low_band = 32; }},
        {"no symbols", [](std::string& b) { int32_t zero = 0; std::memcpy(&b[kWvlHeaderBytes], &zero, 4); }},
        {"symbols past the end", [](std::string& b) { int32_t many = 8000; std::memcpy(&b[kWvlHeaderBytes], &many, 4); }},
        {"negative coded length", [](std::string& b) { header_of(b).coded_length[4] = -4; }},
        {"coded length past the end", [](std::string& b) { header_of(b).coded_length[8] += 1; }},
        {"coefficient area too small", [](std::string& b) { header_of(b).coefficient_bytes = 100; }},
        {"coefficient area absurd", [](std::string& b) { header_of(b).coefficient_bytes = 0x7FFFFFF0; }},
        {"negative coefficient area", [](std::string& b) { header_of(b).coefficient_bytes = -2000; }},
    };
    {
        std::string bytes = sound;
        WvlEntry entry{};
        ASSERT_EQ(Wvl_SetEntryFromBytes(&entry, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), 1);
        ASSERT_EQ(Wvl_ValidateEntry(&entry), 1);
    }
    for (const Mutation& m : mutations) {
        std::string bytes = sound;
        m.apply(bytes);
        WvlEntry entry{};
        Wvl_SetEntryFromBytes(&entry, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(Wvl_ValidateEntry(&entry), 0) << m.what;
        EXPECT_EQ(Wvl_DecodeHaar(&entry, nullptr), nullptr) << m.what;
        EXPECT_EQ(Wvl_DecodeToBgr24(nullptr, &entry, 20, 20), nullptr) << m.what;
    }
}

TEST(WvlEntry, TruncatedEntriesAreRefusedAtEveryLength)
{
    const std::vector<uint8_t> bgr = gradient_picture(16, 16, 2);
    const std::string sound = encode(bgr, 16, 16, {1, 2, 1, 1});
    for (size_t length = 0; length < sound.size(); ++length) {
        std::vector<uint8_t> bytes(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(length));
        WvlEntry entry{};
        Wvl_SetEntryFromBytes(&entry, bytes.data(), bytes.size());
        // The last stream's zero padding is not needed, but its length is part of the entry.
        EXPECT_EQ(Wvl_ValidateEntry(&entry), 0) << length;
    }
}

TEST(WvlEntry, CorruptTreeChildrenAreRefused)
{
    const std::vector<uint8_t> bgr = gradient_picture(16, 16, 3);
    std::string bytes = encode(bgr, 16, 16, {1, 2, 1, 1});
    int32_t m = 0;
    std::memcpy(&m, &bytes[kWvlHeaderBytes], 4);
    // Set every bit of the root's first child: 8191 names no node of this tree.
    const size_t tree_at = kWvlHeaderBytes + 4 + 4 * static_cast<size_t>(m);
    uint32_t n = 0;
    std::memcpy(&n, &bytes[tree_at], 2);
    n &= 0x1FFF;
    const size_t bit = 13 + 26 * (n - 1);
    for (size_t k = bit; k < bit + 13; ++k) bytes[tree_at + k / 8] = static_cast<char>(bytes[tree_at + k / 8] | (1 << (k % 8)));
    WvlEntry entry{};
    Wvl_SetEntryFromBytes(&entry, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    EXPECT_EQ(Wvl_ValidateEntry(&entry), 0);
}

// ---- encoder round trips ----------------------------------------------------------------------------------

struct Errors {
    int max = 0;
    double mean = 0;
};

Errors compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    Errors e;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const int d = std::abs(int{a[i]} - int{b[i]});
        e.max = std::max(e.max, d);
        sum += d;
    }
    e.mean = a.empty() ? 0 : sum / static_cast<double>(a.size());
    return e;
}

TEST(WvlRoundTrip, ExactSettingsStayWithinOneStepPerChannel)
{
    // Full chroma, no rounding of details: the only losses are the integer colour formulas and one unit (a
    // quarter byte) per level where a pair of differences is odd. Bound: 2 per channel.
    for (auto [width, height, low] : {std::tuple{32, 32, 4}, {64, 40, 8}, {24, 24, 3}}) {
        const std::vector<uint8_t> source = gradient_picture(width, height, width, 9);
        int w = 0;
        int h = 0;
        const std::vector<uint8_t> decoded = decode_bytes(encode(source, width, height, {1, low, 0, 1}), &w, &h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        const Errors e = compare(source, decoded);
        EXPECT_LE(e.max, 2) << width;
        EXPECT_LT(e.mean, 0.5) << width;
    }
}

TEST(WvlRoundTrip, GeneratorSettingsStayClose)
{
    // Half chroma and details rounded to 8 at the finest level: mean error under 2, none over 12 per channel
    // on ramps and rings (full chroma alone with that rounding: mean 1.4, max 9).
    const std::vector<uint8_t> single = gradient_picture(160, 139, 5);
    const std::string small = encode(single, 160, 139, {1, 10, 1, 8});
    const Errors e1 = compare(single, decode_bytes(small));
    EXPECT_LT(e1.mean, 2.0);
    EXPECT_LE(e1.max, 12);
    EXPECT_LT(small.size(), single.size() / 2);

    const std::vector<uint8_t> four = gradient_picture(320, 278, 6);
    const std::string medium = encode(four, 320, 278, {4, 10, 1, 8});
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> decoded = decode_bytes(medium, &w, &h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 278);
    const Errors e4 = compare(four, decoded);
    EXPECT_LT(e4.mean, 2.0);
    EXPECT_LE(e4.max, 12);
}

TEST(WvlRoundTrip, FourPiecesWithNoBottomRowsToSpare)
{
    // Height equal to the piece side: the bottom pieces convert no rows.
    const std::vector<uint8_t> source = gradient_picture(64, 32, 7);
    int w = 0;
    int h = 0;
    const std::vector<uint8_t> decoded = decode_bytes(encode(source, 64, 32, {4, 4, 0, 1}), &w, &h);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 32);
    EXPECT_LE(compare(source, decoded).max, 2);
}

TEST(WvlRoundTrip, EncoderRefusesSizesTheDecoderCannotTake)
{
    std::vector<uint8_t> bgr(640 * 640 * 3, 0);
    std::string out;
    std::string error;
    EXPECT_FALSE(wvl_encode(bgr.data(), 24, 24, 72, {1, 4, 1, 1}, &out, &error));   // 24 = 4 x 6
    EXPECT_FALSE(wvl_encode(bgr.data(), 32, 40, 96, {1, 4, 1, 1}, &out, &error));   // taller than wide
    EXPECT_FALSE(wvl_encode(bgr.data(), 640, 480, 1920, {1, 10, 1, 1}, &out, &error));
    EXPECT_FALSE(wvl_encode(bgr.data(), 64, 70, 192, {4, 4, 1, 1}, &out, &error));  // more than two pieces tall
    EXPECT_FALSE(wvl_encode(bgr.data(), 64, 31, 192, {4, 4, 1, 1}, &out, &error));  // odd height
    EXPECT_FALSE(wvl_encode(bgr.data(), 8, 8, 24, {1, 8, 1, 1}, &out, &error));     // chroma below low band
    EXPECT_FALSE(wvl_encode(bgr.data(), 8, 8, 24, {3, 8, 1, 1}, &out, &error));
}

// ---- resampling ----------------------------------------------------------------------------------------------

class Resample : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_kernel_ = global_dither_kernel_id;
        saved_depth_ = global_color_depth;
        global_dither_kernel_id = 3;
        global_color_depth = 32;  // full colour: no reduction
    }
    void TearDown() override
    {
        global_dither_kernel_id = saved_kernel_;
        global_color_depth = saved_depth_;
    }
    // An entry record over a decoded picture given directly.
    WvlEntry picture_entry(std::vector<uint8_t>* pixels, int width, int height)
    {
        WvlEntry entry{};
        entry.header.width = width;
        entry.header.height = height;
        entry.decoded = 1;
        entry.picture = pixels->data();
        return entry;
    }
    int saved_kernel_ = 0;
    int saved_depth_ = 0;
};

TEST_F(Resample, OwnSizeReproducesThePicture)
{
    std::vector<uint8_t> source = gradient_picture(37, 23, 8);
    WvlEntry entry = picture_entry(&source, 37, 23);
    std::vector<uint8_t> out(static_cast<size_t>(23) * 112, 0xEE);  // 37 x 3 = 111, padded to 112
    ASSERT_EQ(Wvl_DecodeToBgr24(out.data(), &entry, 37, 23), out.data());
    for (int y = 0; y < 23; ++y) {
        EXPECT_EQ(std::memcmp(&out[static_cast<size_t>(y) * 112], &source[static_cast<size_t>(y) * 111], 111), 0) << y;
        EXPECT_EQ(out[static_cast<size_t>(y) * 112 + 111], 0xEE) << "padding untouched";
    }
}

TEST_F(Resample, InterpolatesWithEightBitFractions)
{
    // Two columns (0 and 200) and two rows (second row 100 higher) to 4 x 3: columns at 0, 0.5, 1, 1.5
    // (the last column's neighbour is itself); rows at 0 and 170/256, the last row the last source row.
    std::vector<uint8_t> source = {0, 0, 0, 200, 200, 200, 100, 100, 100, 255, 255, 255};
    WvlEntry entry = picture_entry(&source, 2, 2);
    std::vector<uint8_t> out(3 * 12, 0);
    ASSERT_NE(Wvl_DecodeToBgr24(out.data(), &entry, 4, 3), nullptr);
    auto at = [&](int x, int y) { return out[static_cast<size_t>(y) * 12 + x * 3]; };
    EXPECT_EQ((std::vector<int>{at(0, 0), at(1, 0), at(2, 0), at(3, 0)}), (std::vector<int>{0, 100, 200, 200}));
    // Row 1: row 0 + ((row 1 - row 0) * 170 >> 8); row 1 is 100, 177, 255, 255.
    EXPECT_EQ((std::vector<int>{at(0, 1), at(1, 1), at(2, 1), at(3, 1)}), (std::vector<int>{66, 151, 236, 236}));
    EXPECT_EQ((std::vector<int>{at(0, 2), at(1, 2), at(2, 2), at(3, 2)}), (std::vector<int>{100, 177, 255, 255}));
}

TEST_F(Resample, ShrinkingKeepsTheLastSourceRowLast)
{
    std::vector<uint8_t> source(static_cast<size_t>(4) * 6 * 3);
    for (int y = 0; y < 6; ++y) std::fill_n(&source[static_cast<size_t>(y) * 12], 12, static_cast<uint8_t>(y * 40));
    WvlEntry entry = picture_entry(&source, 4, 6);
    std::vector<uint8_t> out(6 * 8, 0);  // room for max(3, 6) rows of 2 pixels (8 bytes padded)
    ASSERT_NE(Wvl_DecodeToBgr24(out.data(), &entry, 2, 3), nullptr);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[8], 80);   // row 1 at source row 2
    EXPECT_EQ(out[16], 200); // last row: the last source row
}

TEST_F(Resample, ReducesColoursByDepthAndKernel)
{
    std::vector<uint8_t> source(static_cast<size_t>(8) * 8 * 3);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(13 + (i * 7) % 200);
    WvlEntry entry = picture_entry(&source, 8, 8);
    std::vector<uint8_t> out(8 * 24);
    global_color_depth = 16;
    global_dither_kernel_id = 1;  // five bits a channel, no diffusion
    ASSERT_NE(Wvl_DecodeToBgr24(out.data(), &entry, 8, 8), nullptr);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], source[i] & 0xF8) << i;
    global_color_depth = 24;  // neither 8 nor 16: full colour
    ASSERT_NE(Wvl_DecodeToBgr24(out.data(), &entry, 8, 8), nullptr);
    EXPECT_EQ(out, source);
}

TEST_F(Resample, RefusesWhatDoesNotFit)
{
    std::vector<uint8_t> source(3 * 4, 9);
    WvlEntry entry = picture_entry(&source, 2, 2);
    EXPECT_EQ(Wvl_DecodeToBgr24(nullptr, nullptr, 4, 4), nullptr);
    EXPECT_EQ(Wvl_DecodeToBgr24(nullptr, &entry, 0, 4), nullptr);
    EXPECT_EQ(Wvl_DecodeToBgr24(nullptr, &entry, 4, -1), nullptr);
    EXPECT_EQ(Wvl_DecodeToBgr24(nullptr, &entry, 8000, 8000), nullptr);  // beyond the read scratch
    EXPECT_EQ(Wvl_DecodeToBgr24(nullptr, &entry, 4, 4), g_catalogReadScratch);
}

// ---- loading from the art catalogs ------------------------------------------------------------------------------

std::vector<std::string>* g_logLines = nullptr;
void capture_log(void*, int, SDL_LogPriority, const char* message)
{
    if (g_logLines != nullptr) g_logLines->push_back(message);
}

class ArtCatalogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Wvl_ForgetCatalogs();
        SDL_GetLogOutputFunction(&old_fn_, &old_data_);
        SDL_SetLogOutputFunction(capture_log, nullptr);
        g_logLines = &lines_;
        small_ = gradient_picture(32, 28, 11);
        medium_ = gradient_picture(64, 56, 12);
        small_entry_ = encode(small_, 32, 28, {1, 4, 1, 4});
        medium_entry_ = encode(medium_, 64, 56, {4, 4, 1, 4});
        std::string damaged = small_entry_;
        header_of(damaged).pieces = 3;
        dir_.write("CardArt/SmallArt.cat", pack({{"0007.wvl", small_entry_}, {"0008.wvl", damaged}}));
        dir_.write("CardArt/MedArt.cat", pack({{"0007.wvl", medium_entry_}}));
    }
    void TearDown() override
    {
        Wvl_ForgetCatalogs();
        g_logLines = nullptr;
        SDL_SetLogOutputFunction(old_fn_, old_data_);
    }
    static std::string pack(const std::vector<CatalogWriterEntry>& entries)
    {
        std::string bytes;
        EXPECT_TRUE(catalog_write(entries, &bytes, nullptr));
        return bytes;
    }
    std::string art(const char* name) const { return dir_.path() + "\\CardArt\\" + name; }

    vtest::TempDir dir_;
    std::vector<std::string> lines_;
    std::vector<uint8_t> small_;
    std::vector<uint8_t> medium_;
    std::string small_entry_;
    std::string medium_entry_;
    SDL_LogOutputFunction old_fn_ = nullptr;
    void* old_data_ = nullptr;
};

TEST_F(ArtCatalogs, LoadsAndDecodesByLowerCasedName)
{
    WvlEntry* entry = Catalog_LoadWvlEntry(0, art("0007.WVL").c_str(), 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->decoded, 1);
    EXPECT_EQ(entry->header.width, 32);
    EXPECT_EQ(entry->header.height, 28);
    const std::vector<uint8_t> picture(entry->picture, entry->picture + 32 * 28 * 3);
    EXPECT_EQ(picture, decode_bytes(small_entry_));

    entry = Catalog_LoadWvlEntry(1, art("0007.wvl").c_str(), 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->header.width, 64);  // doubled from the piece width
    EXPECT_EQ(entry->header.height, 56);
    // Copied first: the picture lasts only until the next decode.
    const std::vector<uint8_t> loaded(entry->picture, entry->picture + 64 * 56 * 3);
    EXPECT_EQ(loaded, decode_bytes(medium_entry_));
    EXPECT_TRUE(lines_.empty());
}

TEST_F(ArtCatalogs, HeaderOnlyLoadResamplesOnRequest)
{
    WvlEntry* entry = Catalog_LoadWvlEntry(1, art("0007.wvl").c_str(), 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->decoded, 0);
    uint8_t* out = Wvl_DecodeToBgr24(nullptr, entry, 64, 56);
    Catalog_Unlock();
    ASSERT_EQ(out, g_catalogReadScratch);
    std::vector<uint8_t> rows(out, out + 64 * 56 * 3);
    EXPECT_EQ(rows, decode_bytes(medium_entry_));  // own size, rows of 192 bytes need no padding
    // The entry stays usable for a second size although its body was overwritten.
    ASSERT_NE(Wvl_DecodeToBgr24(nullptr, entry, 32, 28), nullptr);
}

TEST_F(ArtCatalogs, MissingAndDamagedEntriesLogTheirPathEachTime)
{
    EXPECT_EQ(Catalog_LoadWvlEntry(0, art("0009.wvl").c_str(), 1), nullptr);
    EXPECT_EQ(Catalog_LoadWvlEntry(0, art("0009.wvl").c_str(), 0), nullptr);
    EXPECT_EQ(Catalog_LoadWvlEntry(0, art("0008.wvl").c_str(), 1), nullptr);
    EXPECT_EQ(Catalog_LoadWvlEntry(2, art("0007.wvl").c_str(), 1), nullptr);
    ASSERT_EQ(lines_.size(), 3u);
    // The log takes the line feed that ends the path as the end of its line; the path is written as this system
    // writes paths, with one kind of slash.
    const auto shown = [](std::string path) {
        for (char& c : path)
            if (c == '\\') c = '/';
        return path;
    };
    EXPECT_EQ(lines_[0], shown(art("0009.wvl")));
    EXPECT_EQ(lines_[1], shown(art("0009.wvl")));
    EXPECT_NE(lines_[2].find(shown(art("0008.wvl"))), std::string::npos);
    EXPECT_NE(lines_[2].find("damaged"), std::string::npos);
}

TEST_F(ArtCatalogs, CatalogsOpenOnceFromTheFirstFolder)
{
    EXPECT_EQ(Catalog_LoadWvlEntry(0, (dir_.path() + "/elsewhere/0007.wvl").c_str(), 1), nullptr);
    // Opened (and failed) once: the right folder later does not reopen them.
    EXPECT_EQ(Catalog_LoadWvlEntry(0, art("0007.wvl").c_str(), 1), nullptr);
    Wvl_ForgetCatalogs();
    EXPECT_NE(Catalog_LoadWvlEntry(0, art("0007.wvl").c_str(), 1), nullptr);
}

}  // namespace
