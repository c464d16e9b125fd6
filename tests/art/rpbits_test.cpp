// The picture stream codec: byte-exact run-length and LZW stages, the width schedule and the silent restart,
// the 4-bit form, round trips of random pictures, and crafted streams that must end with an error.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/rpbits.h"
#include "support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An independent reading of the LZW stage, written from the format description: variable widths 9..11,
// first new code 257 on the writer's side, a silent restart after 1792 codes. It answers the bytes of the
// run-length stage and counts the codes it read.
struct ReferenceLzw {
    Bytes bytes;
    int codes = 0;
};

ReferenceLzw reference_lzw_decode(const Bytes& file, size_t stream_start, size_t expected_bytes)
{
    ReferenceLzw out;
    size_t bit = 0;
    auto read_bits = [&](int width) {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i, ++bit) {
            size_t byte = stream_start + bit / 8;
            uint32_t b = byte < file.size() ? (file[byte] >> (bit % 8)) & 1 : 0;
            v |= b << i;
        }
        return v;
    };
    std::map<uint32_t, std::string> table;
    auto reset = [&]() {
        table.clear();
        for (uint32_t i = 0; i < 256; ++i) table[i] = std::string(1, static_cast<char>(i));
    };
    reset();
    int width = 9;
    uint32_t next = 257;
    std::string previous;
    bool first = true;
    while (out.bytes.size() < expected_bytes) {
        uint32_t code = read_bits(width);
        ++out.codes;
        std::string s;
        if (table.count(code) != 0) {
            s = table[code];
        } else {
            s = previous + previous[0];
        }
        out.bytes.insert(out.bytes.end(), s.begin(), s.end());
        if (!first) {
            // The writer created this code when it sent the previous one.
            table[next++] = previous + s[0];
        }
        first = false;
        previous = s;
        // The writer grows after sending when its next code (one ahead of ours) passes 2^width.
        if (next + 1 > (1u << width)) {
            if (width == 11) {
                reset();
                width = 9;
                next = 257;
                first = true;
            } else {
                ++width;
            }
        }
    }
    return out;
}

// The run-length stage of an encoded one-chunk picture, read back with the reference LZW reader.
Bytes run_length_stage(const Bytes& file, size_t expected_bytes)
{
    return reference_lzw_decode(file, 9, expected_bytes).bytes;
}

Bytes encode(const Bytes& pixels, int width, int height)
{
    return EncodeRpBitsPicture(pixels.data(), width, height, width, nullptr);
}

Bytes decode(const Bytes& file, int* width = nullptr, int* height = nullptr, int* ok = nullptr)
{
    Bytes pixels;
    int r = DecodeRpBitsPicture(file.data(), file.size(), &pixels, width, height, nullptr, 1u << 24);
    if (ok != nullptr) *ok = r;
    return pixels;
}

// Packs codes least significant bit first.
Bytes pack_codes(const std::vector<uint32_t>& codes, int width)
{
    Bytes out;
    uint64_t acc = 0;
    int n = 0;
    for (uint32_t c : codes) {
        acc |= static_cast<uint64_t>(c) << n;
        n += width;
        while (n >= 8) {
            out.push_back(static_cast<uint8_t>(acc & 0xFF));
            acc >>= 8;
            n -= 8;
        }
    }
    if (n > 0) out.push_back(static_cast<uint8_t>(acc & 0xFF));
    return out;
}

Bytes image_header(int width, int height, char form = '0')
{
    return Bytes{'X', static_cast<uint8_t>(form), 0, 0, static_cast<uint8_t>(width & 0xFF),
                 static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height & 0xFF),
                 static_cast<uint8_t>(height >> 8)};
}

Bytes random_pixels(std::mt19937* rng, size_t count, int alphabet)
{
    Bytes pixels(count);
    std::uniform_int_distribution<int> pick(0, alphabet - 1);
    for (auto& p : pixels) p = static_cast<uint8_t>(pick(*rng));
    return pixels;
}

TEST(RpBitsRunLength, RunsAndEscapesAreWrittenAsTheFormatSays)
{
    struct Case {
        const char* name;
        Bytes pixels;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"300 sevens", Bytes(300, 7), {7, 0x90, 255, 7, 0x90, 45}},
        {"3 sevens", Bytes(3, 7), {7, 7, 7}},
        {"4 sevens", Bytes(4, 7), {7, 0x90, 4}},
        {"258 sevens", Bytes(258, 7), {7, 0x90, 255, 7, 7, 7}},
        {"255 sevens", Bytes(255, 7), {7, 0x90, 255}},
        {"3 escapes", Bytes(3, 0x90), {0x90, 0, 0x90, 0, 0x90, 0}},
        {"mixed", {1, 2, 2, 0x90, 3, 3, 3, 3, 3}, {1, 2, 2, 0x90, 0, 3, 0x90, 5}},
    };
    for (const Case& c : cases) {
        Bytes file = encode(c.pixels, static_cast<int>(c.pixels.size()), 1);
        EXPECT_EQ(run_length_stage(file, c.expected.size()), c.expected) << c.name;
        EXPECT_EQ(decode(file), c.pixels) << c.name;
    }
}

TEST(RpBitsRunLength, ARunCrossingARowIsOneRunAndBothRowsComeBack)
{
    // Rows of 6: the run of 5s starts in row 0 and ends in row 1.
    Bytes pixels = {1, 2, 5, 5, 5, 5, 5, 5, 5, 5, 9, 9};
    Bytes file = encode(pixels, 6, 2);
    Bytes expected = {1, 2, 5, 0x90, 8, 9, 9};
    EXPECT_EQ(run_length_stage(file, expected.size()), expected);
    EXPECT_EQ(decode(file), pixels);
}

TEST(RpBitsRunLength, TheReaderTakesCountOneAs256CopiesAndKeepsItsCountAcrossRows)
{
    // Hand-made stream: literal 4, escape with count 1 (the literal plus 256 copies), then 8; rows of 100.
    Bytes file = image_header(100, 3);
    file.push_back(11);
    Bytes codes = pack_codes({4, 0x90, 1, 8}, 9);
    file.insert(file.end(), codes.begin(), codes.end());
    Bytes expected(257, 4);
    expected.push_back(8);
    expected.resize(300, 0);  // past the end of the data the stream reads as zero codes
    EXPECT_EQ(decode(file), expected);
}

TEST(RpBitsLzw, SmallPicturesEncodeToExactlyTheseBytes)
{
    // 300 x 1 of 7: run-length bytes 7, 90, FF, 7, 90, 2D become the 9-bit codes 7, 144, 255, 257, 45; the
    // first code starts at bit 0 of the byte after the maximum code width.
    Bytes expected = {'X', '0', 11, 0, 0x2C, 0x01, 1, 0, 11, 0x07, 0x20, 0xFD, 0x0B, 0xD8, 0x02};
    EXPECT_EQ(encode(Bytes(300, 7), 300, 1), expected);
    // 3 x 1 of 0x90: bytes 90 00 90 00 90 00, codes 144, 0, 257, 257.
    Bytes escapes = {'X', '0', 10, 0, 3, 0, 1, 0, 11, 0x90, 0x00, 0x04, 0x0C, 0x08};
    EXPECT_EQ(encode(Bytes(3, 0x90), 3, 1), escapes);
}

// The code stream is padded with zero bits to a whole byte and no further: one that ends on a byte boundary
// gets no padding byte, and the length field counts only the bytes written. Eight distinct pixels send eight
// 9-bit codes (72 bits, nine bytes); seven send 63 bits, padded to eight bytes.
TEST(RpBitsLzw, AStreamEndingOnAByteBoundaryGetsNoPaddingByte)
{
    for (int count : {8, 7, 16, 9}) {
        Bytes pixels;
        std::vector<uint32_t> codes;
        for (int i = 0; i < count; ++i) {
            pixels.push_back(static_cast<uint8_t>(10 + 3 * i));
            codes.push_back(10 + 3 * i);  // every pair is new: each pixel is sent as its own code
        }
        Bytes stream = pack_codes(codes, 9);
        EXPECT_EQ(stream.size(), static_cast<size_t>((9 * count + 7) / 8));
        Bytes expected = image_header(count, 1);
        expected.push_back(11);
        expected.insert(expected.end(), stream.begin(), stream.end());
        expected[2] = static_cast<uint8_t>(expected.size() - 4);
        EXPECT_EQ(encode(pixels, count, 1), expected) << count << " codes";
        EXPECT_EQ(decode(expected), pixels) << count << " codes";
    }
}

TEST(RpBitsLzw, MoreThan1792CodesRestartBothSidesAtTheSameCode)
{
    std::mt19937 rng(11);
    Bytes pixels = random_pixels(&rng, 200 * 60, 256);
    for (auto& p : pixels) {
        if (p == 0x90) p = 0x91;  // keep the run-length stage equal to the pixels
    }
    Bytes file = encode(pixels, 200, 60);
    ReferenceLzw ref = reference_lzw_decode(file, 9, pixels.size());
    EXPECT_GT(ref.codes, 2 * 1792) << "the picture must cross the restart at least twice";
    ref.bytes.resize(pixels.size());
    EXPECT_EQ(ref.bytes, pixels);
    EXPECT_EQ(decode(file), pixels);
}

TEST(RpBitsLzw, AMaximumCodeWidthOf12OrMoreIsReadAs11)
{
    std::mt19937 rng(5);
    Bytes pixels = random_pixels(&rng, 150 * 40, 200);
    Bytes file = encode(pixels, 150, 40);
    ASSERT_EQ(file[8], 11);
    for (uint8_t width : {12, 15, 255}) {
        Bytes patched = file;
        patched[8] = width;
        EXPECT_EQ(decode(patched), pixels) << int(width);
    }
    // Below 11 the reader starts over earlier than the writer: the picture must not come back.
    Bytes narrow = file;
    narrow[8] = 10;
    EXPECT_NE(decode(narrow), pixels);
}

TEST(RpBitsLzw, AFourBitPictureOfOddWidthTakesTheLastPixelFromALowNibble)
{
    // 3 x 2 pixels, two bytes a row; the high nibble of each row's last byte is not part of the picture.
    Bytes packed = {0x21, 0xF3, 0x54, 0xE6};
    Bytes file = encode(packed, 2, 2);
    file[1] = '1';
    file[4] = 3;
    Bytes pixels;
    int width = 0, height = 0;
    ASSERT_EQ(DecodeRpBitsPicture(file.data(), file.size(), &pixels, &width, &height, nullptr, 100), 1);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(pixels, (Bytes{1, 2, 3, 4, 5, 6}));
}

TEST(RpBitsRoundTrip, RandomPicturesComeBackUnchanged)
{
    std::mt19937 rng(1234);
    for (int i = 0; i < 60; ++i) {
        int width = std::uniform_int_distribution<int>(1, 400)(rng);
        int height = std::uniform_int_distribution<int>(1, 120)(rng);
        // Alphabets from two colours (long runs, many escapes when 0x90 is among them) to all 256.
        int alphabet = std::vector<int>{2, 3, 16, 256}[i % 4];
        Bytes pixels = random_pixels(&rng, static_cast<size_t>(width) * height, alphabet);
        if (i % 3 == 0) {
            for (auto& p : pixels) p = p == 1 ? 0x90 : p;
        }
        if (i % 5 == 0) {
            // Long flat stretches with runs over 255 and across rows.
            for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>((k / 700) * 37);
        }
        Bytes file = encode(pixels, width, height);
        int w = 0, h = 0, ok = 0;
        Bytes back = decode(file, &w, &h, &ok);
        ASSERT_EQ(ok, 1) << i;
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        ASSERT_EQ(back, pixels) << "picture " << i << " " << width << "x" << height;
        // The length field counts width, height and the stream, modulo 65536.
        EXPECT_EQ(file[2] | file[3] << 8, static_cast<int>((file.size() - 4) & 0xFFFF));
    }
}

// A page of pixels for the descriptor path of the encoder.
const Bytes* g_rows = nullptr;
int g_row_width = 0;
void read_test_row(uint8_t* destination, int page, int x, int y, int length)
{
    EXPECT_EQ(page, 4);
    std::memcpy(destination, g_rows->data() + static_cast<size_t>(y) * g_row_width + x, static_cast<size_t>(length));
}

TEST(RpBitsRoundTrip, ThroughAFileDescriptorWithAPaletteBlockFirst)
{
    vtest::TempDir dir;
    std::mt19937 rng(99);
    const int width = 321, height = 77;
    Bytes pixels = random_pixels(&rng, static_cast<size_t>(width) * height, 6);
    g_rows = &pixels;
    g_row_width = width;
    std::string path = dir.file("page.pic");
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    PaletteChunk block{};
    block.tag[0] = 'M';
    block.tag[1] = '1';
    block.length = 770;
    block.last = 255;
    ASSERT_EQ(::write(fd, &block, sizeof(block)), 774);
    // The rectangle starts at column 5 of the rows the reader sees.
    Bytes shifted(static_cast<size_t>(width + 5) * height, 0);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&shifted[static_cast<size_t>(y) * (width + 5) + 5], &pixels[static_cast<size_t>(y) * width], width);
    }
    g_rows = &shifted;
    g_row_width = width + 5;
    ASSERT_EQ(EncodeRpBitsImage(fd, read_test_row, 4, 5, 0, width, height), 0);
    off_t end = ::lseek(fd, 0, SEEK_END);
    ::close(fd);

    Bytes file(static_cast<size_t>(end));
    fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::read(fd, file.data(), file.size()), end);
    ::lseek(fd, 0, SEEK_SET);
    // The header was rewritten in place after the palette block.
    EXPECT_EQ(file[774], 'X');
    EXPECT_EQ(file[776] | file[777] << 8, static_cast<int>((file.size() - 778) & 0xFFFF));
    EXPECT_EQ(file[778] | file[779] << 8, width);

    RpBits_Setup(fd);
    PaletteChunk received{};
    ASSERT_EQ(RpBits_ReadTables(&received), 1);
    EXPECT_EQ(std::memcmp(&received, &block, sizeof(block)), 0);
    Bytes row(width);
    for (int y = 0; y < height; ++y) {
        ASSERT_EQ(RpBits_DecodeImage(row.data(), width), 1);
        ASSERT_EQ(0, std::memcmp(row.data(), &pixels[static_cast<size_t>(y) * width], width)) << "row " << y;
    }
    ::close(fd);
}

TEST(RpBitsEncoder, RefusesARowWiderThanItsBuffer)
{
    vtest::TempDir dir;
    std::string path = dir.file("wide.pic");
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(EncodeRpBitsImage(fd, read_test_row, 4, 17, 0, RPBITS_ROW_BUFFER_BYTES - 16, 2), -1);
    EXPECT_EQ(EncodeRpBitsImage(fd, read_test_row, 4, -1, 0, 10, 2), -1);
    EXPECT_EQ(::lseek(fd, 0, SEEK_END), 0) << "nothing may be written";
    ::close(fd);
    Bytes full(RPBITS_ROW_BUFFER_BYTES, 3);
    EXPECT_FALSE(EncodeRpBitsPicture(full.data(), RPBITS_ROW_BUFFER_BYTES, 1, RPBITS_ROW_BUFFER_BYTES, nullptr).empty());
    Bytes wider(RPBITS_ROW_BUFFER_BYTES + 1, 3);
    EXPECT_TRUE(EncodeRpBitsPicture(wider.data(), RPBITS_ROW_BUFFER_BYTES + 1, 1, RPBITS_ROW_BUFFER_BYTES + 1, nullptr).empty());
}

TEST(RpBitsEncoder, AnEmptyPictureIsAHeaderAlone)
{
    Bytes file = EncodeRpBitsPicture(nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(file, (Bytes{'X', '0', 4, 0, 0, 0, 0, 0}));
    RpBits_SetupMemory(file.data(), file.size());
    EXPECT_EQ(RpBits_ReadTables(nullptr), 0);
}

TEST(RpBitsDecoder, ACraftedCycleOfTableEntriesEndsWithAnError)
{
    // Code 258 before it exists makes entry 257; code 65 then makes entry 258 with 258 as its own prefix;
    // sending 258 again asks for a string that never ends.
    Bytes file = image_header(64, 4);
    file.push_back(11);
    Bytes codes = pack_codes({65, 258, 65, 258, 66, 67}, 9);
    file.insert(file.end(), codes.begin(), codes.end());
    RpBits_SetupMemory(file.data(), file.size());
    ASSERT_EQ(RpBits_ReadTables(nullptr), 1);
    Bytes row(64, 0xEE);
    EXPECT_EQ(RpBits_DecodeImage(row.data(), 64), 0);
    EXPECT_EQ(RpBits_Failed(), 1);
    // What came before the fault stays ("A", "AA", "A"); the rest of the row is 0.
    Bytes expected(64, 0);
    expected[0] = expected[1] = expected[2] = expected[3] = 'A';
    EXPECT_EQ(row, expected);
    EXPECT_EQ(RpBits_DecodeImage(row.data(), 64), 0);
    EXPECT_EQ(row, Bytes(64, 0));
}

TEST(RpBitsDecoder, TruncatedAndEmptyDataEndWithoutReadingPastTheInput)
{
    std::mt19937 rng(3);
    Bytes pixels = random_pixels(&rng, 50 * 50, 40);
    Bytes file = encode(pixels, 50, 50);
    for (size_t cut : {size_t{0}, size_t{1}, size_t{5}, size_t{9}, file.size() / 2, file.size() - 1}) {
        // A copy of exactly cut bytes, so that a read past it is caught by the sanitizer.
        Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        int w = -1, h = -1, ok = -1;
        Bytes back = decode(part, &w, &h, &ok);
        EXPECT_EQ(ok, 1) << cut;
        if (cut >= 8) {
            EXPECT_EQ(back.size(), pixels.size()) << cut;
        } else {
            EXPECT_TRUE(back.empty()) << cut;
        }
    }
}

TEST(RpBitsDecoder, ChunksBeforeTheImageGoWhereTheTargetSays)
{
    std::mt19937 rng(8);
    Bytes pixels = random_pixels(&rng, 20 * 10, 9);
    Bytes image = encode(pixels, 20, 10);

    // A palette chunk claiming 2000 bytes: the caller's 774-byte block must receive no more than that.
    Bytes file = {'M', '1', 0xD0, 0x07, 0, 255};
    for (int i = 0; i < 1998; ++i) file.push_back(static_cast<uint8_t>(i));
    file.insert(file.end(), image.begin(), image.end());
    auto block = std::make_unique<uint8_t[]>(PALETTE_BLOCK_BYTES);
    RpBits_SetupMemory(file.data(), file.size());
    ASSERT_EQ(RpBits_ReadTables(block.get()), 1);
    EXPECT_EQ(block[0], 'M');
    EXPECT_EQ(block[2] | block[3] << 8, 2000);
    EXPECT_EQ(block[6], 0);
    EXPECT_EQ(block[773], (773 - 6) & 0xFF);
    Bytes row(20);
    ASSERT_EQ(RpBits_DecodeImage(row.data(), 20), 1);
    EXPECT_EQ(0, std::memcmp(row.data(), pixels.data(), 20)) << "the oversized chunk was skipped whole";

    // Chunks only, and no image: the reader stops at the end of the data.
    Bytes only_palette(file.begin(), file.begin() + 2004);
    RpBits_SetupMemory(only_palette.data(), only_palette.size());
    EXPECT_EQ(RpBits_ReadTables(nullptr), 0);
    EXPECT_EQ(global_pcxw_image_width, 0);
}

}  // namespace
