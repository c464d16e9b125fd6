// Card-art palette files, the octree's nearest-colour rules, the quantiser and the two ditherers.
#include <gtest/gtest.h>

#include <SDL3/SDL_log.h>

#include <array>
#include <string>
#include <vector>

#include "../../tools/valdrenne_datagen/palette_writer.h"
#include "art/palette.h"
#include "support/test_support.h"

namespace {

class PaletteFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_GetLogOutputFunction(&old_fn_, &old_data_);
        SDL_SetLogOutputFunction([](void* lines, int, SDL_LogPriority, const char* message) {
            static_cast<std::vector<std::string>*>(lines)->push_back(message);
        }, &log_);
    }
    void TearDown() override
    {
        SDL_SetLogOutputFunction(old_fn_, old_data_);
        DestroyPaletteOctree();
    }
    // Reads text (and binary, when given) through ReadPalette.
    LOGPALETTE* read(const std::string& text, const std::string* binary = nullptr)
    {
        dir_.write("pal.TR", text);
        if (binary != nullptr) dir_.write("pal.plogpal", *binary);
        return ReadPalette(dir_.file("pal.TR").c_str(), binary != nullptr ? dir_.file("pal.plogpal").c_str() : nullptr);
    }
    vtest::TempDir dir_;
    std::vector<std::string> log_;
    SDL_LogOutputFunction old_fn_ = nullptr;
    void* old_data_ = nullptr;
};

std::array<PaletteColour, 256> grey_ramp()
{
    std::array<PaletteColour, 256> colours;
    for (int i = 0; i < 256; ++i) colours[static_cast<size_t>(i)] = {i, i, 255 - i};
    return colours;
}

DWORD rgb(int r, int g, int b) { return static_cast<DWORD>(r << 16 | g << 8 | b); }

TEST_F(PaletteFiles, ReadsColoursFlagsAndTheRgbTable)
{
    LOGPALETTE* log = read(palette_text(grey_ramp()));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->palVersion, 0x300);
    EXPECT_EQ(log->palNumEntries, 256);
    EXPECT_EQ(g_palette_log.palPalEntry[10].peRed, 10);
    EXPECT_EQ(g_palette_log.palPalEntry[10].peBlue, 245);
    EXPECT_EQ(g_palette_log.palPalEntry[0].peFlags, 0);
    EXPECT_EQ(g_palette_log.palPalEntry[1].peFlags, PC_RESERVED);
    EXPECT_EQ(g_palette_log.palPalEntry[254].peFlags, PC_RESERVED);
    EXPECT_EQ(g_palette_log.palPalEntry[255].peFlags, 0);
    EXPECT_EQ(g_paletteRgbTable[200], rgb(200, 200, 55));
    // Full paths: every palette colour finds itself.
    for (int i = 0; i < 256; i += 17) EXPECT_EQ(Octree_FindNearestIndex(rgb(i, i, 255 - i)), i);
    EXPECT_EQ(Palette_LastSkippedLineCount(), 0);
    EXPECT_TRUE(log_.empty());
}

TEST_F(PaletteFiles, BinaryPaletteOverridesColoursButNotTheOctree)
{
    std::array<PaletteColour, 256> other;
    for (size_t i = 0; i < 256; ++i) other[i] = {1, 2, 3};
    const std::string binary = palette_binary(other, PC_NOCOLLAPSE);
    ASSERT_NE(read(palette_text(grey_ramp()), &binary), nullptr);
    EXPECT_EQ(g_palette_log.palPalEntry[77].peRed, 1);
    EXPECT_EQ(g_palette_log.palPalEntry[77].peFlags, PC_NOCOLLAPSE);
    EXPECT_EQ(g_palette_log.palPalEntry[0].peFlags, 0);  // cleared after the binary
    EXPECT_EQ(g_palette_log.palPalEntry[255].peFlags, 0);
    EXPECT_EQ(g_paletteRgbTable[77], rgb(77, 77, 178));
    EXPECT_EQ(Octree_FindNearestColor(rgb(77, 77, 178)), rgb(77, 77, 178));

    // A short binary, or one that claims more than 256 entries, leaves the text colours.
    for (std::string bad : {binary.substr(0, 1000), binary}) {
        if (bad.size() == binary.size()) bad[2] = 1;  // palNumEntries 257
        ASSERT_NE(read(palette_text(grey_ramp()), &bad), nullptr);
        EXPECT_EQ(g_palette_log.palPalEntry[77].peRed, 77);
        EXPECT_EQ(g_palette_log.palNumEntries, 256);
    }
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(PaletteFiles, MissingTextKeepsThePreviousOctree)
{
    ASSERT_NE(read(palette_text(grey_ramp())), nullptr);
    EXPECT_EQ(ReadPalette(dir_.file("none.TR").c_str(), nullptr), nullptr);
    EXPECT_EQ(Octree_FindNearestIndex(rgb(40, 40, 215)), 40);
    // A missing binary keeps the text colours.
    EXPECT_NE(ReadPalette(dir_.file("pal.TR").c_str(), dir_.file("none.plogpal").c_str()), nullptr);
    EXPECT_EQ(g_palette_log.palPalEntry[40].peRed, 40);
}

TEST_F(PaletteFiles, TheEntryCountTellsAWholePaletteFromOneCutShort)
{
    const std::string whole = palette_text(grey_ramp());
    ASSERT_NE(read(whole), nullptr);
    EXPECT_EQ(Palette_LastEntryCount(), 256);
    // Cut short, emptied, or with an index given twice: the file still reads, but not as a whole palette.
    ASSERT_NE(read(whole.substr(0, whole.size() / 2)), nullptr);
    EXPECT_LT(Palette_LastEntryCount(), 256);
    EXPECT_GT(Palette_LastEntryCount(), 100);
    ASSERT_NE(read(""), nullptr);
    EXPECT_EQ(Palette_LastEntryCount(), 0);
    ASSERT_NE(read("7 - 1 2 3 - 0\n7 - 4 5 6 - 1\n"), nullptr);
    EXPECT_EQ(Palette_LastEntryCount(), 1);
}

TEST_F(PaletteFiles, MalformedLinesAreReportedAndSkipped)
{
    const std::string text = "3 - 30 31 32 - 0 1 2 3 4 5 6 7\n"
                             "not a palette line\n"
                             "4 - 1 2 3\n"                                // no path
                             "5 - 1 2 3 - 0 8\n"                          // child outside 0-7
                             "6 - 1 2 3 - 0 x\n"
                             "7 - 1 2 3 - 01\n"                           // children must be separated
                             "8 - 1 2 3 - 0 1 2 3 4 5 6 7 0\n"            // deeper than eight levels
                             "300 - 1 2 3 - 1\n"
                             "9 - 1 2 256 - 1\n"
                             "\n"                                         // blank lines are not reported
                             "10 - " + std::string(300, '7') + "\n"       // longer than a line may be
                             "11 - 110 111 112 - 7 0\r\n";
    ASSERT_NE(read(text), nullptr);
    EXPECT_EQ(Palette_LastSkippedLineCount(), 9);
    EXPECT_EQ(log_.size(), 9u);
    EXPECT_NE(log_[0].find("palette line 2"), std::string::npos);
    EXPECT_EQ(g_palette_log.palPalEntry[3].peRed, 30);
    EXPECT_EQ(g_palette_log.palPalEntry[11].peBlue, 112);
    for (int skipped : {4, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(g_paletteRgbTable[skipped], 0u) << skipped;
    // Pure red needs the root's child 1, which is missing: the nearer of the root's leaves 3 and 11.
    EXPECT_EQ(Octree_FindNearestIndex(rgb(255, 0, 0)), 11);
}

TEST_F(PaletteFiles, PathEndingAtALeafWinsOverANearerColour)
{
    // Index 10 (black) owns the root's child 0, index 20 (grey 128) child 7. Grey 120 starts with child 0
    // (its top bits are 0) and gets black although grey 128 is far nearer.
    ASSERT_NE(read("10 - 0 0 0 - 0\n20 - 128 128 128 - 7\n"), nullptr);
    EXPECT_EQ(Octree_FindNearestIndex(rgb(120, 120, 120)), 10);
    EXPECT_EQ(Octree_FindNearestColor(rgb(120, 120, 120)), 0u);
    EXPECT_EQ(Octree_FindNearestIndex(rgb(130, 130, 130)), 20);
}

TEST_F(PaletteFiles, MissingChildSearchesTheLeafListFirstOfEquals)
{
    // Below the root's child 0, index 5 (10, 0, 0) is at child 1 and index 2 (0, 10, 0) at child 2. Black
    // needs child 0 there, which is missing: both are 100 away; the leaf list meets 5 first.
    ASSERT_NE(read("5 - 10 0 0 - 0 1\n2 - 0 10 0 - 0 2\n"), nullptr);
    EXPECT_EQ(Octree_FindNearestIndex(rgb(0, 0, 0)), 5);
    // The table search breaks the same tie by the lower index.
    std::array<BYTE, 768> table{};
    table[5 * 3] = 10;
    table[2 * 3 + 1] = 10;
    for (int i = 0; i < 256; ++i) {
        if (i != 2 && i != 5) table[static_cast<size_t>(i) * 3] = 200;
    }
    EXPECT_EQ(Palette_FindNearestEntryIndex(0, 0, 0, table.data()), 2);
    // A root without the colour's child and an empty tree.
    EXPECT_EQ(Octree_FindNearestIndex(rgb(255, 255, 255)), 5);  // root's list: 5 then 2, equal distances
    DestroyPaletteOctree();
    EXPECT_EQ(Octree_FindNearestIndex(rgb(9, 9, 9)), 0);
}

TEST(PaletteTable, NearestEntryByChannelDistance)
{
    std::array<BYTE, 768> table{};
    for (int i = 0; i < 256; ++i) {
        table[static_cast<size_t>(i) * 3] = static_cast<BYTE>(i);
        table[static_cast<size_t>(i) * 3 + 1] = static_cast<BYTE>(255 - i);
        table[static_cast<size_t>(i) * 3 + 2] = 7;
    }
    EXPECT_EQ(Palette_FindNearestEntryIndex(100, 155, 7, table.data()), 100);
    EXPECT_EQ(Palette_FindNearestEntryIndex(300, -40, 7, table.data()), 255);
    EXPECT_EQ(Palette_FindNearestEntryIndex(0, 0, 7, table.data()), 127);  // 127 and 128 tie: 127
}

TEST(PaletteColour, ReferencesTheCardArtPalette)
{
    g_cardArtPalette[7] = {0x11, 0x22, 0x33, 0};
    EXPECT_EQ(GetPaletteColor(7), 0x02112233u);
    EXPECT_EQ(GetPaletteColor(-1), 0x02000000u);
    EXPECT_EQ(GetPaletteColor(256), 0x02000000u);
}

// ---- quantiser and ditherers -----------------------------------------------------------------------------------

// Black owns the root's child 0 and white child 7: a grey goes to black below 128 and to white from 128.
class Dither : public PaletteFiles {
protected:
    void SetUp() override
    {
        PaletteFiles::SetUp();
        ASSERT_NE(read("0 - 0 0 0 - 0\n255 - 255 255 255 - 7\n"), nullptr);
    }
    // Grey rows (every channel alike) with two bytes of padding after each row, filled with 0xAB.
    static std::vector<BYTE> grey_rows(const std::vector<std::vector<int>>& rows)
    {
        std::vector<BYTE> pixels;
        for (const std::vector<int>& row : rows) {
            for (int v : row) pixels.insert(pixels.end(), 3, static_cast<BYTE>(v));
            pixels.insert(pixels.end(), 2, 0xAB);
        }
        return pixels;
    }
    static std::vector<std::vector<int>> greys_of(const std::vector<BYTE>& pixels, int rows, int columns)
    {
        std::vector<std::vector<int>> out(static_cast<size_t>(rows));
        const size_t stride = static_cast<size_t>(columns) * 3 + 2;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                const BYTE* p = &pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
                out[static_cast<size_t>(y)].push_back(p[0]);
            }
            EXPECT_EQ(pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(columns) * 3], 0xAB);
            EXPECT_EQ(pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(columns) * 3 + 1], 0xAB);
        }
        return out;
    }
};

TEST_F(Dither, FloydSteinbergOnASmallGradient)
{
    // Kernel 3 spreads 7/16 right and 3, 5, 1 /16 below; delta(e) = 16 w e + 128 in 8.8. Worked by hand:
    // row 0: 64 -> 0 (e 64); 96 + 28 -> 0 (e 124); 160 + 54 -> 255 (e -41); 192 - 18 -> 255.
    // row 1 accumulators 11328, 9360, -4800, -6880 before the row's own carries:
    //        64 + 44 -> 0 (e 108); 96 + 84 -> 255 (e -75); 160 - 52 -> 0 (e 108); 192 + 20 -> 255.
    std::vector<BYTE> pixels = grey_rows({{64, 96, 160, 192}, {64, 96, 160, 192}});
    DitherBgr24ToPaletteColors(3, 0, pixels.data(), 2, 4, 2);
    EXPECT_EQ(greys_of(pixels, 2, 4), (std::vector<std::vector<int>>{{0, 0, 255, 255}, {0, 255, 0, 255}}));
}

TEST_F(Dither, KernelOneQuantisesWithoutDiffusion)
{
    std::vector<BYTE> pixels = grey_rows({{64, 96, 160, 192}, {64, 96, 160, 192}});
    DitherBgr24ToPaletteColors(1, 0, pixels.data(), 2, 4, 2);
    EXPECT_EQ(greys_of(pixels, 2, 4), (std::vector<std::vector<int>>{{0, 0, 255, 255}, {0, 0, 255, 255}}));
    std::vector<BYTE> same = grey_rows({{64, 96, 160, 192}});
    QuantizeBgr24ToNearestPaletteColorInPlace(same.data(), 1, 4, 2);
    EXPECT_EQ(greys_of(same, 1, 4), (std::vector<std::vector<int>>{{0, 0, 255, 255}}));
    std::vector<BYTE> untouched = grey_rows({{64, 96}});
    DitherBgr24ToPaletteColors(0, 0, untouched.data(), 1, 2, 2);
    EXPECT_EQ(greys_of(untouched, 1, 2), (std::vector<std::vector<int>>{{64, 96}}));
}

TEST_F(Dither, PureWhiteSourcePassesAndSpreadsNothing)
{
    // 200 -> 255 carries -55 (-24 after the shift) to the white pixel, which keeps 255 and drops it; the
    // 135 after it starts clean and stays above 128. Had the white pixel passed its error on, 135 would
    // have become 125 and black.
    std::vector<BYTE> pixels = grey_rows({{200, 255, 135}});
    DitherBgr24ToPaletteColors(3, 0, pixels.data(), 1, 3, 2);
    EXPECT_EQ(greys_of(pixels, 1, 3), (std::vector<std::vector<int>>{{255, 255, 255}}));
}

TEST_F(Dither, SerpentineRowsRunBackwardsWithTheMirroredKernel)
{
    // Row 0 as in the gradient case (0 0 255 255) leaves row 1 the carries 11328, 9360, -4800, -6880
    // (+44, +36, -19, -27 after the shift). Row 1 is flat 100.
    // Forwards:  x0 144 -> 255 (e -111, x1 += -12304); x1 100 - 12 -> 0 (e 88, x2 += 9984);
    //            x2 100 + 20 -> 0 (e 120, x3 += 13568); x3 100 + 26 -> 0.
    // Backwards (mirrored kernel, the row's carry goes left):
    //            x3 100 - 27 -> 0 (e 73, x2 += 8304); x2 100 + 13 -> 0 (e 113, x1 += 12784);
    //            x1 100 + 86 -> 255 (e -69, x0 += -7600); x0 100 + 14 -> 0.
    const std::vector<std::vector<int>> rows = {{64, 96, 160, 192}, {100, 100, 100, 100}};
    std::vector<BYTE> forwards = grey_rows(rows);
    DitherBgr24ToPaletteColors(3, 0, forwards.data(), 2, 4, 2);
    EXPECT_EQ(greys_of(forwards, 2, 4), (std::vector<std::vector<int>>{{0, 0, 255, 255}, {255, 0, 0, 0}}));
    std::vector<BYTE> serpentine = grey_rows(rows);
    DitherBgr24ToPaletteColors(3, 1, serpentine.data(), 2, 4, 2);
    EXPECT_EQ(greys_of(serpentine, 2, 4), (std::vector<std::vector<int>>{{0, 0, 255, 255}, {0, 255, 0, 0}}));
}

TEST_F(Dither, FiveBitDitherKeepsAdjustedBlackAndWhite)
{
    // 253 -> 248 carries 5 (delta 688, +2): 254 + 2 clamps to pure white, which stays 255.
    std::vector<BYTE> pixels = grey_rows({{253, 254}});
    DitherBgr24ToRgbQuantizedF8(3, 0, pixels.data(), 1, 2, 2);
    EXPECT_EQ(greys_of(pixels, 1, 2), (std::vector<std::vector<int>>{{248, 255}}));
    // Kernel 1: each channel AND 0xF8 except pure black and white.
    std::vector<BYTE> plain = grey_rows({{254, 255, 0, 9}});
    DitherBgr24ToRgbQuantizedF8(1, 0, plain.data(), 1, 4, 2);
    EXPECT_EQ(greys_of(plain, 1, 4), (std::vector<std::vector<int>>{{248, 255, 0, 8}}));
}

TEST_F(Dither, FiveBitDitherSpreadsTheLowBitsDownwards)
{
    // A flat 4 x 4 of 12: without diffusion every pixel would be 8; the carried low bits must lift some
    // pixels to 16 while the average stays near 12.
    std::vector<std::vector<int>> flat(4, std::vector<int>(4, 12));
    std::vector<BYTE> pixels = grey_rows(flat);
    DitherBgr24ToRgbQuantizedF8(3, 0, pixels.data(), 4, 4, 2);
    const std::vector<std::vector<int>> out = greys_of(pixels, 4, 4);
    int sixteens = 0;
    int sum = 0;
    for (const auto& row : out) {
        for (int v : row) {
            EXPECT_TRUE(v == 8 || v == 16) << v;
            sixteens += v == 16;
            sum += v;
        }
    }
    EXPECT_GE(sixteens, 4);
    EXPECT_NEAR(sum / 16.0, 12.0, 2.0);
}

TEST(DitherKernels, MirroredKernelsNegateColumnsAndDivisorsMatchWeights)
{
    for (int kernel = 2; kernel <= 8; ++kernel) {
        int sum = 0;
        for (int t = 0; t < g_ditherKernelTapCounts[kernel]; ++t) {
            const DitherTap& tap = g_ditherKernelTable[kernel][t];
            const DitherTap& mirrored = g_ditherKernelTable[kernel + 9][t];
            EXPECT_EQ(mirrored.weight, tap.weight);
            EXPECT_EQ(mirrored.dx, -tap.dx);
            EXPECT_EQ(mirrored.dy, tap.dy);
            EXPECT_LT(tap.dy, g_ditherKernelErrorRowCounts[kernel]);
            sum += tap.weight;
        }
        EXPECT_EQ(g_ditherKernelTapCounts[kernel + 9], g_ditherKernelTapCounts[kernel]);
        if (kernel != 2) {
            EXPECT_EQ(sum, g_ditherKernelDivisors[kernel]) << kernel;  // kernel 2 spreads half its error
        }
    }
    EXPECT_EQ(g_ditherKernelTable[8][6].weight, 62);
    EXPECT_EQ(g_ditherKernelDivisors[8], 236);
}

}  // namespace
