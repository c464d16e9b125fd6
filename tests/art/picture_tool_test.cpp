// The picture command, run as people and the generator run it: PNG to the game's picture format and back,
// and PCX to PNG.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/pcxw.h"
#include "art/rpbits.h"
#include "support/test_support.h"

namespace {

// The shell runs the tool, so callers put paths in single quotes to keep each one a single
// argument. The tool's messages on stderr are dropped; tests judge by the exit status alone, and a
// run that does not exit normally gives -1, which no test expects.
int run_tool(const std::string& arguments)
{
    std::string command = "'" + vtest::build_dir() + "/valdrenne_picture' " + arguments + " 2>/dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixels as 0xAABBGGRR (bytes R, G, B, A in memory).
uint32_t rgba(int r, int g, int b)
{
    return 0xFF000000u | static_cast<uint32_t>(b) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r);
}

// Gives the pixels row by row without gaps. If the file can't be loaded the result is empty and
// width and height are not written, so callers set them to 0 first.
std::vector<uint32_t> load_png(const std::string& path, int* width, int* height)
{
    std::vector<uint32_t> out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return out;
    // Whatever layout the PNG was loaded in, the bytes become R, G, B, A, the order rgba() builds
    // its values in, so pixels compare as whole numbers.
    SDL_Surface* surface = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(loaded);
    *width = surface->w;
    *height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, in bytes, since a surface row may be longer than its w
        // pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        out.insert(out.end(), row, row + surface->w);
    }
    SDL_DestroySurface(surface);
    return out;
}

TEST(PictureTool, APngOfFewColoursRoundTripsExactly)
{
    vtest::TempDir dir;
    const int w = 21, h = 9;
    const uint32_t colours[] = {rgba(0, 0, 0), rgba(255, 255, 255), rgba(200, 30, 30), rgba(10, 200, 90), rgba(0x90, 0x90, 0x90)};
    std::vector<uint32_t> pixels(w * h);
    // Short runs that shift from row to row: i = 0 to 2 gives colour 0, i = 3 to 5 colour 1, and i
    // = 17 gives (5 + 1) % 5 = 1. All five colours occur.
    for (int i = 0; i < w * h; ++i) pixels[i] = colours[(i / 3 + i / 17) % 5];
    ASSERT_TRUE(vtest::save_rgba_png(dir.file("in.png"), pixels.data(), w, h, w * 4));

    ASSERT_EQ(run_tool("png2pic '" + dir.file("in.png") + "' '" + dir.file("out.pic") + "'"), 0);
    std::string file = dir.read("out.pic");
    ASSERT_EQ(file.substr(0, 2), "M1");
    std::vector<uint8_t> indices;
    int pw = 0, ph = 0;
    PaletteChunk block;
    ASSERT_EQ(DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &indices, &pw, &ph, &block, 1u << 20), 1);
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    for (int i = 0; i < w * h; ++i) {
        if (pixels[i] == rgba(0, 0, 0)) {
            EXPECT_EQ(indices[i], 0) << "black is index 0";
        }
        if (pixels[i] == rgba(255, 255, 255)) {
            EXPECT_EQ(indices[i], 255) << "white is index 255";
        }
    }

    ASSERT_EQ(run_tool("pic2png '" + dir.file("out.pic") + "' '" + dir.file("back.png") + "'"), 0);
    int bw = 0, bh = 0;
    EXPECT_EQ(load_png(dir.file("back.png"), &bw, &bh), pixels);

    // Without the palette the file opens directly with the picture chunk, where the earlier one
    // opened with M1.
    ASSERT_EQ(run_tool("png2pic '" + dir.file("in.png") + "' '" + dir.file("bare.pic") + "' --no-palette"), 0);
    EXPECT_EQ(dir.read("bare.pic").substr(0, 2), "X0");
}

TEST(PictureTool, APngOfManyColoursIsMappedToTheNearestCubeColour)
{
    vtest::TempDir dir;
    const int w = 64, h = 32;
    std::vector<uint32_t> pixels(w * h);
    // Red and green alone differ for every x and y, which makes 64 * 32 = 2048 colours, far more
    // than 256 palette entries can hold, so an exact round trip is impossible.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[y * w + x] = rgba(x * 4, y * 8, (x * y) & 0xFF);
    ASSERT_TRUE(vtest::save_rgba_png(dir.file("many.png"), pixels.data(), w, h, w * 4));
    ASSERT_EQ(run_tool("png2pic '" + dir.file("many.png") + "' '" + dir.file("many.pic") + "'"), 0);
    ASSERT_EQ(run_tool("pic2png '" + dir.file("many.pic") + "' '" + dir.file("many_back.png") + "'"), 0);
    int bw = 0, bh = 0;
    std::vector<uint32_t> back = load_png(dir.file("many_back.png"), &bw, &bh);
    ASSERT_EQ(back.size(), pixels.size());
    for (size_t i = 0; i < back.size(); ++i) {
        // Red, green and blue are compared one by one, alpha is not. A channel of 100 may come
        // back as anything from 74 to 126.
        for (int shift : {0, 8, 16}) {
            int a = static_cast<int>((pixels[i] >> shift) & 0xFF), b = static_cast<int>((back[i] >> shift) & 0xFF);
            ASSERT_LE(std::abs(a - b), 26) << i;
        }
    }
}

TEST(PictureTool, PcxFilesBecomePngInTheirOwnColours)
{
    vtest::TempDir dir;
    const int w = 13, h = 5;
    std::vector<uint8_t> indices(w * h);
    // 200 is above 0xBF, so the row coder must store it as a count byte and a value, while 0 to 6
    // can stand as plain bytes. The odd width also brings in the padding byte at the end of each
    // coded row.
    for (int i = 0; i < w * h; ++i) indices[i] = static_cast<uint8_t>(i % 4 == 0 ? 200 : i % 7);
    uint8_t colours[768] = {};
    for (int i = 0; i < 256; ++i) {
        // Every index gets a colour of its own, so a wrong index shows in the result: 200 must
        // come back as (200, 55, 77).
        colours[3 * i] = static_cast<uint8_t>(i);
        colours[3 * i + 1] = static_cast<uint8_t>(255 - i);
        colours[3 * i + 2] = 77;
    }
    // The writing calls share this global file and append to it, so header, rows and palette must
    // follow in that order. It is closed before the tool runs, so that buffered bytes have reached
    // the disk.
    gPcxOutFile = std::fopen(dir.file("face.pcx").c_str(), "wb");
    ASSERT_NE(gPcxOutFile, nullptr);
    PcxWriteHeader(w, h);
    for (int y = 0; y < h; ++y) PcxWriteScanlineRle(&indices[y * w], w);
    PcxWritePalette256(colours);
    std::fclose(gPcxOutFile);
    gPcxOutFile = nullptr;

    ASSERT_EQ(run_tool("pcx2png '" + dir.file("face.pcx") + "' '" + dir.file("face.png") + "'"), 0);
    int bw = 0, bh = 0;
    std::vector<uint32_t> back = load_png(dir.file("face.png"), &bw, &bh);
    ASSERT_EQ(bw, w);
    ASSERT_EQ(bh, h);
    for (int i = 0; i < w * h; ++i) EXPECT_EQ(back[i], rgba(indices[i], 255 - indices[i], 77)) << i;
}

TEST(PictureTool, BadUseAndDamagedFilesFailWithAStatus)
{
    vtest::TempDir dir;
    // Status 2 answers a missing argument or an unknown command, status 1 a file that can't be
    // read or decoded.
    EXPECT_EQ(run_tool("png2pic"), 2);
    EXPECT_EQ(run_tool("flip a b"), 2);
    EXPECT_EQ(run_tool("pic2png '" + dir.file("none.pic") + "' '" + dir.file("x.png") + "'"), 1);
    // Dictionary entries linked into a cycle: the decoder reports the damage.
    std::string crafted = {'X', '0', 0, 0, 8, 0, 2, 0, 11};
    const uint32_t codes[] = {65, 258, 65, 258};
    uint64_t acc = 0;
    // Four codes of 9 bits are packed lowest bits first. They take 36 bits, hence the 64-bit
    // accumulator and five bytes: 41 04 06 11 08 in hex.
    for (int i = 0; i < 4; ++i) acc |= static_cast<uint64_t>(codes[i]) << (9 * i);
    for (int i = 0; i < 5; ++i) crafted.push_back(static_cast<char>(acc >> (8 * i)));
    dir.write("crafted.pic", crafted);
    EXPECT_EQ(run_tool("pic2png '" + dir.file("crafted.pic") + "' '" + dir.file("x.png") + "'"), 1);
    // Both failing conversions name this output, so neither may leave a picture behind.
    EXPECT_FALSE(dir.exists("x.png"));
}

}  // namespace
