// Picture and PCX files into pages and bitmaps, PCX row coding both ways, and pages written back as
// picture files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/fileio.h"
#include "art/gfx_palette.h"
#include "art/lib.h"
#include "art/pcxw.h"
#include "art/pic.h"
#include "art/rpbits.h"
#include "support/test_support.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"

extern HDC global_main_hdc;

namespace {

using Bytes = std::vector<uint8_t>;

std::string as_string(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

Bytes colours_ramp(int salt)
{
    Bytes c(768);
    for (int i = 0; i < 256; ++i) {
        c[3 * i] = static_cast<uint8_t>(i);
        c[3 * i + 1] = static_cast<uint8_t>((i + salt) & 0xFF);
        c[3 * i + 2] = static_cast<uint8_t>(200 - i / 2);
    }
    return c;
}

// A PCX file written with the writing primitives.
Bytes pcx_bytes(const Bytes& pixels, int width, int height, const Bytes& colours)
{
    char* data = nullptr;
    size_t size = 0;
    gPcxOutFile = open_memstream(&data, &size);
    PcxWriteHeader(width, height);
    for (int y = 0; y < height; ++y) PcxWriteScanlineRle(pixels.data() + static_cast<size_t>(y) * width, width);
    PcxWritePalette256(colours.data());
    std::fclose(gPcxOutFile);
    gPcxOutFile = nullptr;
    Bytes out(data, data + size);
    std::free(data);
    return out;
}

Bytes coded_row(const Bytes& row)
{
    char* data = nullptr;
    size_t size = 0;
    gPcxOutFile = open_memstream(&data, &size);
    PcxWriteScanlineRle(row.data(), static_cast<int>(row.size()));
    std::fclose(gPcxOutFile);
    gPcxOutFile = nullptr;
    Bytes out(data, data + size);
    std::free(data);
    return out;
}

Bytes pattern(int width, int height, int salt)
{
    Bytes p(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 + salt) % 251 + (i % 9 == 0 ? 4 : 0));
    return p;
}

TEST(PictureKind, TheNameFromItsFirstDotDecides)
{
    EXPECT_EQ(PicPathIsPcx("FaceArt/facebut1.pcx"), 1);
    EXPECT_EQ(PicPathIsPcx("FACEART\\FACEBUT1.PCX"), 1);
    EXPECT_EQ(PicPathIsPcx("menubak.pic"), 0);
    EXPECT_EQ(PicPathIsPcx("menubak"), 0);
    EXPECT_EQ(PicPathIsPcx("art.v2/x.tar.pcx"), 0);
    EXPECT_EQ(PicPathIsPcx("./Faces/face.Pcx"), 1);
    EXPECT_EQ(PicPathIsPcx(nullptr), 0);
}

TEST(PcxRows, RunsDecodeAndAreCutAtTheEndOfTheRowAndOfTheBuffer)
{
    struct Case {
        const char* name;
        int bytes_per_line;
        int capacity;
        Bytes data;
        std::vector<Bytes> rows;  // what each row read leaves in a buffer of capacity bytes (0xEE untouched)
    };
    const std::vector<Case> cases = {
        {"count 0 and 1 give one byte, 5 gives five", 8, 8, {0xC0, 9, 0xC1, 0xC8, 0xC5, 3, 4}, {{9, 0xC8, 3, 3, 3, 3, 3, 4}}},
        {"a run past the end of the row is cut there", 4, 6, {0xC6, 7, 1, 2, 3, 4}, {{7, 7, 7, 7, 0xEE, 0xEE}, {1, 2, 3, 4, 0xEE, 0xEE}}},
        {"bytes per line beyond the buffer", 10, 4, {0xCA, 5, 0xC2, 6, 1, 2, 3, 4, 5, 6, 7, 8}, {{5, 5, 5, 5}, {6, 6, 1, 2}}},
        {"the end of the file reads as 255", 5, 5, {0xC2, 1}, {{1, 1, 255, 255, 255}}},
        {"no bytes per line", -3, 3, {1, 2, 3}, {{0xEE, 0xEE, 0xEE}}},
    };
    for (const Case& c : cases) {
        Bytes data = c.data;
        FILE* file = fmemopen(data.data(), data.size(), "rb");
        ASSERT_NE(file, nullptr);
        gPcxInFile = file;
        std::memset(&gPcxHeader, 0, sizeof(gPcxHeader));
        gPcxHeader.bytes_per_line = static_cast<int16_t>(c.bytes_per_line);
        for (const Bytes& expected : c.rows) {
            Bytes row(static_cast<size_t>(c.capacity), 0xEE);
            EXPECT_EQ(PcxReadScanlineRle(row.data(), c.capacity), 1);
            EXPECT_EQ(row, expected) << c.name;
        }
        std::fclose(file);
        gPcxInFile = nullptr;
    }
}

TEST(PcxRows, TheWriterCodesRunsSingleHighBytesAndOddWidths)
{
    EXPECT_EQ(coded_row({7, 7, 7, 200, 5}), (Bytes{0xC3, 7, 0xC1, 200, 5, 0}));
    Bytes long_run(100, 9);
    EXPECT_EQ(coded_row(long_run), (Bytes{0xFF, 9, 0xE5, 9}));
    EXPECT_EQ(coded_row({0xC0, 0xC0, 0xBF, 0xFF}), (Bytes{0xC2, 0xC0, 0xBF, 0xC1, 0xFF}));
    EXPECT_EQ(CountRepeats(4, Bytes{4, 4, 5, 4}.data(), 4), 2);
    EXPECT_EQ(CountRepeats(4, Bytes{4, 4, 4}.data(), 2), 2);
}

class PictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        global_main_hdc = valdrenne_create_screen_dc(64, 48);
        InitializeGraphicsSystem(64, 48, 32);
        for (int n : {1, 2}) SetGraphicsPage(n, CreateGraphicsPage(n, 40, 30, 8));
    }
    void TearDown() override
    {
        ShutdownGraphicsSystem();
        valdrenne_destroy_screen_dc(global_main_hdc);
        global_main_hdc = nullptr;
    }
    static uint8_t at(int n, int x, int y)
    {
        GraphicsPage* page = g_graphics_pages[n];
        return page->pixels[static_cast<size_t>(y) * (page->width + page->padding) + x];
    }
    vtest::TempDir dir;
};

TEST_F(PictureFiles, APcxFileLoadsIntoAPageWithItsPalette)
{
    Bytes pixels = pattern(13, 7, 3);
    Bytes colours = colours_ramp(40);
    dir.write("Art/face.pcx", as_string(pcx_bytes(pixels, 13, 7, colours)));
    EXPECT_EQ(LoadPcxResource(1, 2, 3, dir.file("art/FACE.PCX").c_str(), PALETTE_TARGET_APPLY), 1);
    EXPECT_EQ(global_pcxw_image_width, 13);
    EXPECT_EQ(global_pcxw_image_height, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(at(1, 2 + x, 3 + y), pixels[static_cast<size_t>(y) * 13 + x]);
    EXPECT_EQ(at(1, 15, 3), 0) << "the row's padding byte is not part of the picture";
    EXPECT_EQ(g_palette_entries[9].peGreen, 49);
    EXPECT_EQ(g_palette_data_words[0], 'M');

    // Into a pointer block the PCX palette is filled in and applied too.
    Bytes other = colours_ramp(90);
    dir.write("other.pcx", as_string(pcx_bytes(pixels, 13, 7, other)));
    PaletteChunk block{};
    LoadPcxPalette(dir.file("other.pcx").c_str(), &block);
    EXPECT_EQ(block.tag[1], '1');
    EXPECT_EQ(block.last, 255);
    EXPECT_EQ(block.colours[9][1], 99);
    EXPECT_EQ(g_palette_entries[9].peGreen, 99);
    EXPECT_EQ(at(1, 2, 3), pixels[0]) << "a palette-only load leaves the pages alone";
}

TEST_F(PictureFiles, APicturePaletteReadIntoABlockIsNotApplied)
{
    Bytes pixels = pattern(10, 4, 1);
    PaletteChunk block{};
    block.tag[0] = 'M';
    block.tag[1] = '1';
    block.length = 770;
    block.last = 255;
    for (int i = 0; i < 256; ++i) block.colours[i][0] = static_cast<uint8_t>(255 - i);
    dir.write("menubak.pic", as_string(EncodeRpBitsPicture(pixels.data(), 10, 4, 10, &block)));
    PALETTEENTRY before[256];
    std::memcpy(before, g_palette_entries, sizeof(before));

    PaletteChunk received{};
    LoadPcxResource(-1, 0, 0, dir.file("menubak.pic").c_str(), &received);
    EXPECT_EQ(std::memcmp(&received, &block, sizeof(block)), 0);
    EXPECT_EQ(std::memcmp(before, g_palette_entries, sizeof(before)), 0);
    EXPECT_EQ(at(1, 0, 0), 0);

    LoadPcxIntoPageNoPalette(1, dir.file("menubak.pic").c_str());
    EXPECT_EQ(at(1, 3, 2), pixels[23]);
    EXPECT_EQ(std::memcmp(before, g_palette_entries, sizeof(before)), 0);
    LoadPcxIntoPage(2, dir.file("menubak.pic").c_str());
    EXPECT_EQ(g_palette_entries[10].peRed, 245);
    EXPECT_EQ(at(2, 9, 3), pixels[39]);
}

TEST_F(PictureFiles, PicturesLargerThanThePageAreClipped)
{
    Bytes pixels = pattern(60, 50, 5);
    dir.write("big.pic", as_string(EncodeRpBitsPicture(pixels.data(), 60, 50, 60, nullptr)));
    LoadPcxIntoPageNoPalette(1, dir.file("big.pic").c_str());
    EXPECT_EQ(at(1, 39, 29), pixels[29 * 60 + 39]);
    dir.write("big.pcx", as_string(pcx_bytes(pixels, 60, 50, colours_ramp(0))));
    LoadPcxResource(2, 30, 20, dir.file("big.pcx").c_str(), nullptr);
    EXPECT_EQ(at(2, 39, 29), pixels[9 * 60 + 9]);
}

TEST_F(PictureFiles, LoadPicGivesBitmapsOfTheWidthsOfEachFormat)
{
    Bytes pixels = pattern(13, 5, 2);
    dir.write("p.pcx", as_string(pcx_bytes(pixels, 13, 5, colours_ramp(0))));
    dir.write("p.pic", as_string(EncodeRpBitsPicture(pixels.data(), 13, 5, 13, nullptr)));
    for (const char* name : {"p.pcx", "p.pic"}) {
        HBITMAP bitmap = load_pic(dir.file(name).c_str());
        ASSERT_NE(bitmap, nullptr) << name;
        BITMAP bm{};
        ASSERT_EQ(valdrenne_GetObjectA(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
        bool pcx = name[2] == 'p' && name[3] == 'c';
        EXPECT_EQ(bm.bmWidth, pcx ? 16 : 13) << name;
        EXPECT_EQ(bm.bmHeight, 5);
        EXPECT_EQ(bm.bmWidthBytes, 16);
        EXPECT_EQ(bm.bmBitsPixel, 8);
        const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x) ASSERT_EQ(bits[y * 16 + x], pixels[static_cast<size_t>(y) * 13 + x]) << name;
        if (pcx) {
            EXPECT_EQ(bits[13], 0) << "the coded row's padding byte";
        }
        EXPECT_EQ(global_dibSurface.section, nullptr);
        ValdrenneDeleteObject(bitmap);
    }
}

TEST_F(PictureFiles, LoadPicAnswersNoneForMissingOrCorruptFiles)
{
    EXPECT_EQ(load_pic(dir.file("nothing.pic").c_str()), nullptr);
    EXPECT_EQ(load_pic(dir.file("nothing.pcx").c_str()), nullptr);
    // A stream whose dictionary entries form a cycle (see the codec tests).
    Bytes crafted = {'X', '0', 0, 0, 8, 0, 2, 0, 11};
    const uint32_t codes[] = {65, 258, 65, 258};
    uint64_t acc = 0;
    for (int i = 0; i < 4; ++i) acc |= static_cast<uint64_t>(codes[i]) << (9 * i);
    for (int i = 0; i < 5; ++i) crafted.push_back(static_cast<uint8_t>(acc >> (8 * i)));
    dir.write("crafted.pic", as_string(crafted));
    EXPECT_EQ(load_pic(dir.file("crafted.pic").c_str()), nullptr);
}

// Header sizes whose rows cannot be counted in 32 bits are refused before anything is made or read; the
// record of the last load keeps no byte count for them.
TEST_F(PictureFiles, LoadPicRefusesHeaderSizesBeyondWhatCanBeHeld)
{
    Bytes header = pcx_bytes(Bytes(4, 1), 2, 2, colours_ramp(0));
    header[8] = header[9] = 0xFF;    // xmax 65535: 65536 pixels wide
    header[10] = header[11] = 0xFF;  // ymax 65535
    dir.write("huge.pcx", as_string(header));
    Bytes pic = {'X', '0', 6, 0, 0xFF, 0xFF, 0xFF, 0xFF, 11, 0, 0};  // 65535 x 65535
    dir.write("huge.pic", as_string(pic));
    for (const char* name : {"huge.pcx", "huge.pic"}) {
        EXPECT_EQ(load_pic(dir.file(name).c_str()), nullptr) << name;
        EXPECT_EQ(global_dibSurface.bitmap, nullptr) << name;
        EXPECT_EQ(global_dibSurface.byte_size, 0) << name;
    }
    // Within bounds the record counts the rows and 16 bytes more.
    dir.write("small.pcx", as_string(pcx_bytes(pattern(13, 5, 1), 13, 5, colours_ramp(0))));
    HBITMAP bitmap = load_pic(dir.file("small.pcx").c_str());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(global_dibSurface.byte_size, 16 * 5 + 16);
    ValdrenneDeleteObject(bitmap);
}

TEST_F(PictureFiles, PagesAreWrittenAsPicturesAndReadBack)
{
    GraphicsPage* page = g_graphics_pages[1];
    Bytes pixels = pattern(40, 30, 11);
    for (int y = 0; y < 30; ++y) std::memcpy(page->pixels + static_cast<size_t>(y) * 40, &pixels[static_cast<size_t>(y) * 40], 40);
    PaletteChunk block{};
    block.tag[0] = 'M';
    block.tag[1] = '1';
    block.length = 770;
    block.last = 255;
    for (int i = 0; i < 256; ++i) block.colours[i][2] = static_cast<uint8_t>(i ^ 0x55);
    RpBits_ApplyPalette(&block);

    ASSERT_EQ(ExportEncodedImage(1, 4, 6, 30, 20, 1, dir.file("save/map.pic").c_str()), -1) << "no such folder";
    EXPECT_FALSE(dir.exists("save/map.pic"));
    dir.write("save/keep.txt", "");
    ASSERT_EQ(ExportEncodedImage(1, 4, 6, 30, 20, 1, dir.file("save/map.pic").c_str()), 0);
    EXPECT_FALSE(dir.exists("save/map.pic.tmp"));
    std::string file = dir.read("save/map.pic");
    ASSERT_GT(file.size(), 782u);
    EXPECT_EQ(file.substr(0, 2), "M1");
    EXPECT_EQ(static_cast<uint8_t>(file[6 + 3 * 7 + 2]), 7 ^ 0x55);
    EXPECT_EQ(file.substr(774, 2), "X0");

    SetGraphicsPage(2, CreateGraphicsPage(2, 40, 30, 8));
    LoadPcxIntoPageNoPalette(2, dir.file("save/map.pic").c_str());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) ASSERT_EQ(at(2, x, y), pixels[static_cast<size_t>(6 + y) * 40 + 4 + x]);
    }

    // A refused rectangle leaves the file that was there.
    EXPECT_EQ(ExportEncodedImage(1, 10, 0, RPBITS_ROW_BUFFER_BYTES, 2, 1, dir.file("save/map.pic").c_str()), -1);
    EXPECT_EQ(dir.read("save/map.pic"), file);

    // A stale temporary file of another letter case (a crash part-way through a write) does not stop the next one.
    dir.write("save/MAP.PIC.TMP", "left by a crash");
    ASSERT_EQ(ExportEncodedImage(1, 4, 6, 30, 20, 1, dir.file("save/map.pic").c_str()), 0);
    EXPECT_EQ(dir.read("save/map.pic"), file);
    EXPECT_EQ(dir.read("save/MAP.PIC.TMP"), "left by a crash");
    EXPECT_FALSE(dir.exists("save/map.pic.tmp"));

    ASSERT_EQ(ExportGraphicsPage(1, dir.file("world.pic").c_str()), 0);
    std::string world = dir.read("world.pic");
    EXPECT_EQ(world.substr(0, 2), "X0");
    EXPECT_EQ(static_cast<uint8_t>(world[4]) | static_cast<uint8_t>(world[5]) << 8, 320);
    EXPECT_EQ(static_cast<uint8_t>(world[6]) | static_cast<uint8_t>(world[7]) << 8, 200);
}

TEST_F(PictureFiles, WholePcxImagesLoadIntoPaddedBuffers)
{
    Bytes pixels = pattern(13, 4, 6);
    dir.write("a.pcx", as_string(pcx_bytes(pixels, 13, 4, colours_ramp(1))));
    Bytes colours(768);
    uint8_t* buffer = PcxLoad8bppImage(dir.file("a.pcx").c_str(), nullptr, colours.data());
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(colours, colours_ramp(1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 13; ++x) ASSERT_EQ(buffer[y * 16 + x], pixels[static_cast<size_t>(y) * 13 + x]);
    EXPECT_EQ(buffer[13], 0);
    uint8_t* again = PcxLoad8bppImage(dir.file("a.pcx").c_str(), buffer, colours.data());
    EXPECT_EQ(again, buffer) << "the same size reuses the buffer";
    Bytes wider = pattern(20, 4, 6);
    dir.write("b.pcx", as_string(pcx_bytes(wider, 20, 4, colours_ramp(1))));
    uint8_t* other = PcxLoad8bppImage(dir.file("b.pcx").c_str(), again, colours.data());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other[20 + 3], wider[23]);
    ValdrenneGlobalFree(other);
}

using PictureFilesDeathTest = PictureFiles;

TEST_F(PictureFilesDeathTest, MissingFilesAndBadPcxHeadersAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string missing = dir.file("gone.pic");
    EXPECT_EXIT(LoadPcxIntoPage(1, missing.c_str()), ::testing::ExitedWithCode(255), "Missing File .*gone.pic");
    Bytes header(200, 0);
    header[0] = 11;
    dir.write("bad1.pcx", as_string(header));
    header[0] = 10;
    header[1] = 3;
    dir.write("bad2.pcx", as_string(header));
    header[1] = 5;
    header[3] = 4;
    header[65] = 2;
    dir.write("bad3.pcx", as_string(header));
    EXPECT_EXIT(LoadPcxIntoPage(1, dir.file("bad1.pcx").c_str()), ::testing::ExitedWithCode(255), "Not a pcx file");
    EXPECT_EXIT(LoadPcxIntoPage(1, dir.file("bad2.pcx").c_str()), ::testing::ExitedWithCode(255), "Not a version 5 pcx file");
    EXPECT_EXIT(LoadPcxIntoPage(1, dir.file("bad3.pcx").c_str()), ::testing::ExitedWithCode(255), "is not in a recognizable format");
}

// A picture emptied or cut short would leave the old or black contents of the page where it belongs: it is fatal
// the way a missing one is, naming the file. The whole picture beside them loads.
// A picture as a painter makes one: bands of colour, a disc over them, long runs and repeated rows.
Bytes shapes(int width, int height)
{
    Bytes p(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2, dy = y - height / 2;
            const bool disc = dx * dx + dy * dy < height * height / 9;
            p[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(disc ? 200 + (x + y) % 7 : 20 + 30 * ((x / 9 + y / 7) % 5));
        }
    return p;
}

// The damages a picture file may have kept its size through, or gained: bytes flipped across its middle third,
// where its codes are (the damaged data tests' pattern), a byte after its end, and a palette chunk whose length
// does not fit its range of entries.
struct UnwholePicture {
    const char* name;
    std::string bytes;
};
std::vector<UnwholePicture> unwhole_pictures(const Bytes& pixels, int width, int height)
{
    const std::string plain = as_string(EncodeRpBitsPicture(pixels.data(), width, height, width, nullptr));
    PaletteChunk palette{};
    palette.tag[0] = 'M';
    palette.tag[1] = '1';
    palette.length = 770;
    palette.last = 255;
    std::string short_range = as_string(EncodeRpBitsPicture(pixels.data(), width, height, width, &palette));
    short_range[5] = static_cast<char>(127);  // its last entry, with the length of 256 entries
    return {{"flipped.pic", vtest::flip_middle_third(plain)}, {"trailing.pic", plain + '\x5A'}, {"range.pic", short_range}};
}

// Both loaders refuse a picture that does not read whole: the duel's (no bitmap, the caller draws without it) and
// the adventure's (a fatal report naming the file). Bytes flipped inside a picture's codes would otherwise be drawn,
// streaks and all, without a word.
TEST_F(PictureFiles, APictureThatDoesNotReadWholeGivesNoBitmap)
{
    const Bytes pixels = shapes(120, 90);
    dir.write("whole.pic", as_string(EncodeRpBitsPicture(pixels.data(), 120, 90, 120, nullptr)));
    HBITMAP loaded = load_pic(dir.file("whole.pic").c_str());
    EXPECT_NE(loaded, nullptr);
    ValdrenneDeleteObject(loaded);
    for (const UnwholePicture& p : unwhole_pictures(pixels, 120, 90)) {
        dir.write(p.name, p.bytes);
        EXPECT_EQ(load_pic(dir.file(p.name).c_str()), nullptr) << p.name;
    }
}

TEST_F(PictureFilesDeathTest, EmptiedOrCutPicturesAreFatalNamingTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Bytes pixels = pattern(40, 30, 7);
    const std::string whole = as_string(EncodeRpBitsPicture(pixels.data(), 40, 30, 40, nullptr));
    dir.write("whole.pic", whole);
    dir.write("empty.pic", "");
    dir.write("half.pic", whole.substr(0, whole.size() / 2));
    dir.write("header.pic", whole.substr(0, 12));
    std::vector<std::string> names = {"empty.pic", "half.pic", "header.pic", "crafted.pic"};
    // As large as the page, so that every row is read.
    for (const UnwholePicture& p : unwhole_pictures(shapes(40, 30), 40, 30)) {
        dir.write(p.name, p.bytes);
        names.push_back(p.name);
    }
    // A stream whose dictionary entries form a cycle (see the codec tests).
    Bytes crafted = {'X', '0', 0, 0, 8, 0, 2, 0, 11};
    const uint32_t codes[] = {65, 258, 65, 258};
    uint64_t acc = 0;
    for (int i = 0; i < 4; ++i) acc |= static_cast<uint64_t>(codes[i]) << (9 * i);
    for (int i = 0; i < 5; ++i) crafted.push_back(static_cast<uint8_t>(acc >> (8 * i)));
    dir.write("crafted.pic", as_string(crafted));
    LoadPcxIntoPageNoPalette(1, dir.file("whole.pic").c_str());
    EXPECT_EQ(at(1, 39, 29), pixels[29 * 40 + 39]);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(LoadPcxIntoPageNoPalette(1, dir.file(name).c_str()), ::testing::ExitedWithCode(255),
                    std::string("Damaged File .*") + name);
    }
    EXPECT_EXIT(LoadPcxPalette(dir.file("empty.pic").c_str(), PALETTE_TARGET_APPLY), ::testing::ExitedWithCode(255),
                "Damaged File .*empty.pic");
}

// A PCX picture cut short, or with a run made longer or shorter by a damaged byte, would be drawn in part or shifted:
// its rows end elsewhere than where its palette starts, and it is fatal as a damaged picture of the other kind is.
TEST_F(PictureFilesDeathTest, CutOrGarbledPcxPicturesAreFatalNamingTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Rows of runs of one colour: every run is a count byte and a value.
    Bytes pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(20 + (i / 40) * 3 + (i % 40) / 10);
    const std::string whole = as_string(pcx_bytes(pixels, 40, 30, colours_ramp(5)));
    const size_t first_run = whole.find_first_of(std::string("\xCA", 1), 128);
    ASSERT_NE(first_run, std::string::npos) << "a run of ten";
    std::string shorter = whole, literal = whole;
    shorter[first_run] = static_cast<char>(0xC6);  // a run of six where ten were
    literal[first_run] = 0x12;                      // the count read as a pixel of its own
    dir.write("whole.pcx", whole);
    dir.write("half.pcx", whole.substr(0, whole.size() / 2));
    dir.write("shorter.pcx", shorter);
    dir.write("literal.pcx", literal);
    LoadPcxIntoPageNoPalette(1, dir.file("whole.pcx").c_str());
    EXPECT_EQ(at(1, 39, 29), pixels[29 * 40 + 39]);
    for (const char* name : {"half.pcx", "shorter.pcx", "literal.pcx"}) {
        SCOPED_TRACE(name);
        EXPECT_EXIT(LoadPcxIntoPageNoPalette(1, dir.file(name).c_str()), ::testing::ExitedWithCode(255),
                    std::string("Damaged File .*") + name);
    }
}

}  // namespace
