// Damaged card-art catalogs: a coded stream turned by a flipped byte is told from a sound one, and the check of a
// whole catalog counts the pictures it cannot give (data outside the file, keys out of order, undecodable entries).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/valdrenne_datagen/catalog_writer.h"
#include "../../tools/valdrenne_datagen/wvl_encoder.h"
#include "art/catalog.h"
#include "art/haar.h"
#include "art/huffman.h"
#include "bit_stream_kit.h"
#include "support/test_support.h"

namespace {

using bitkit::Bits;
using bitkit::le32;
using bitkit::u8;

// Symbols {zero run, 5}: root 1 -> 5, 0 -> zero run. Codes: 5 "1", zero run "0" and ten bits of count.
void read_two_symbol_tree()
{
    Bits tree;
    tree.put(1, 13).put(1, 13).put(0, 13);
    ASSERT_EQ(Huffman13_Init(u8(tree.bytes), tree.bytes.size(), 2, nullptr), 1);
    const std::string symbols = le32(0) + le32(5);
    Huffman13_BuildDecodeTable(u8(symbols));
}

TEST(StreamFitsPlane, AStreamHoldsItsPlaneAndNoMore)
{
    read_two_symbol_tree();
    struct Case {
        const char* what;
        std::string stream;
        int fits;
    };
    const Case cases[] = {
        {"four values, padded to the word", Bits().put(0xF, 4).words().bytes, 1},
        {"a run that ends with the plane", Bits().put(1, 1).put(0, 1).put(3, 10).words().bytes, 1},
        {"ending short: the decoder leaves zeros", Bits().put(1, 1).words().bytes, 1},
        {"empty", "", 1},
        {"a run past the plane's end", Bits().put(0, 1).put(6, 10).words().bytes, 0},
        {"a whole word left once the plane is full", Bits().put(0xF, 4).words().put(0xFFFFFFFFu, 32).bytes, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Huffman13_StreamFitsPlane(u8(c.stream), c.stream.size(), 4), c.fits) << c.what;
}

std::vector<uint8_t> picture(int width, int height, int seed)
{
    std::vector<uint8_t> bgr(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>((x * 255) / (width - 1));
            p[1] = static_cast<uint8_t>((y * 255) / (height - 1));
            p[2] = static_cast<uint8_t>(128 + 120 * std::sin((std::hypot(x - width / 2, y - height / 3) * 3 + seed * 31) / 40.0));
        }
    }
    return bgr;
}

std::string encode(int width, int height, int seed, const WvlEncodeOptions& options)
{
    const std::vector<uint8_t> bgr = picture(width, height, seed);
    std::string bytes;
    std::string error;
    EXPECT_TRUE(wvl_encode(bgr.data(), width, height, static_cast<size_t>(width) * 3, options, &bytes, &error)) << error;
    return bytes;
}

bool fits(std::string bytes)
{
    WvlEntry entry{};
    return Wvl_SetEntryFromBytes(&entry, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()) != 0 &&
           Wvl_ValidateEntry(&entry) != 0 && Wvl_StreamsFitTheirPlanes(&entry) != 0;
}

std::vector<uint8_t> decode(std::string bytes)
{
    WvlEntry entry{};
    if (Wvl_SetEntryFromBytes(&entry, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()) == 0) return {};
    const uint8_t* out = Wvl_DecodeHaar(&entry, nullptr);
    if (out == nullptr) return {};
    return std::vector<uint8_t>(out, out + static_cast<size_t>(entry.header.width) * entry.header.height * 3);
}

TEST(StreamsFitTheirPlanes, SoundEntriesOfEverySettingPass)
{
    const WvlEncodeOptions settings[] = {{1, 4, 1, 4}, {1, 8, 0, 1}, {4, 4, 1, 4}, {4, 8, 0, 2}};
    for (const WvlEncodeOptions& o : settings) {
        EXPECT_TRUE(fits(encode(64, 56, 1, o))) << o.pieces << " " << o.low_band << " " << o.chroma_half << " " << o.quant;
        EXPECT_TRUE(fits(encode(32, 32, 2, o))) << o.pieces << " " << o.low_band << " " << o.chroma_half << " " << o.quant;
    }
}

// Each byte of the coded streams flipped in turn: an entry the check refuses really decodes to another picture,
// and most flips that garble the picture are caught.
TEST(StreamsFitTheirPlanes, FlippedStreamBytesAreCaughtAndNoSoundOneIs)
{
    const std::string sound = encode(64, 56, 3, {1, 4, 1, 4});
    const std::vector<uint8_t> whole = decode(sound);
    ASSERT_FALSE(whole.empty());
    WvlHeader header;
    std::memcpy(&header, sound.data(), sizeof header);
    size_t coded = 0;
    for (int32_t length : header.coded_length) coded += static_cast<size_t>(length);
    // The streams are the entry's last bytes, each after its plane's low band; the sweep takes the luma stream.
    const size_t luma_stream = sound.size() - coded - 2 * static_cast<size_t>(header.low_band) * header.low_band * 4;
    int garbled = 0;
    int caught = 0;
    for (size_t at = luma_stream; at < luma_stream + static_cast<size_t>(header.coded_length[0]); ++at) {
        std::string damaged = sound;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        const bool refused = !fits(damaged);
        const bool differs = decode(damaged) != whole;
        EXPECT_TRUE(!refused || differs) << "refused a flip at " << at << " that changes nothing";
        garbled += differs ? 1 : 0;
        caught += refused && differs ? 1 : 0;
    }
    ASSERT_GT(garbled, 20);
    // About half are: a flip that leaves its stream ending short of its plane passes, as a stream an encoder
    // ended early would.
    EXPECT_GT(caught * 3, garbled) << caught << " of " << garbled;
}

class CatalogCheck : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (int handle = 1; handle <= kCatalogMaxOpen; ++handle) Catalog_Close(handle);
    }
    int open(const std::string& bytes)
    {
        dir_.write("SmallArt.cat", bytes);
        return Catalog_Open(dir_.file("SmallArt.cat").c_str());
    }
    vtest::TempDir dir_;
};

TEST_F(CatalogCheck, CountsThePicturesACatalogCannotGive)
{
    std::vector<CatalogWriterEntry> entries;
    for (int i = 0; i < 3; ++i) entries.push_back({"000" + std::to_string(i + 1) + ".wvl", encode(32, 28, i, {1, 4, 1, 4})});
    std::string sound;
    ASSERT_TRUE(catalog_write(entries, &sound, nullptr));
    auto record = [](std::string& bytes, int i) { return reinterpret_cast<CatalogEntry*>(bytes.data() + 4 + 12 * i); };

    std::string out_of_order = sound;
    std::swap(*record(out_of_order, 0), *record(out_of_order, 2));
    std::string outside = sound;
    record(outside, 1)->length = 0x7FFFFFF0u;
    std::string undecodable = sound;
    reinterpret_cast<WvlHeader*>(undecodable.data() + record(undecodable, 2)->offset)->pieces = 3;
    std::string overlong = sound;
    // One entry's luma stream said to be a word longer than it is, and its last stream a word shorter: the entry keeps
    // its size and its layout, and the luma stream reads into the low band that follows it.
    WvlHeader* header = reinterpret_cast<WvlHeader*>(overlong.data() + record(overlong, 0)->offset);
    ASSERT_GE(header->coded_length[8], 4);
    header->coded_length[0] += 4;
    header->coded_length[8] -= 4;
    struct Case {
        const char* what;
        const std::string& bytes;
        int32_t unreadable;
    };
    const Case cases[] = {
        {"sound", sound, 0},
        {"two keys swapped", out_of_order, 2},
        {"data past the end of the file", outside, 1},
        {"an entry that does not validate", undecodable, 1},
        {"a stream longer than its plane", overlong, 1},
    };
    for (const Case& c : cases) {
        const int handle = open(c.bytes);
        ASSERT_GE(handle, 1) << c.what;
        EXPECT_EQ(Wvl_CountUnreadablePictures(handle), c.unreadable) << c.what;
        Catalog_Close(handle);
    }
    EXPECT_EQ(Wvl_CountUnreadablePictures(0), 0);
}

// The loader refuses a picture the catalog's check found unreadable, although its header and tree are sound, and
// gives the others.
TEST_F(CatalogCheck, APictureFoundUnreadableIsNotDrawn)
{
    std::string damaged = encode(32, 28, 1, {1, 4, 1, 4});
    WvlHeader* header = reinterpret_cast<WvlHeader*>(damaged.data());
    ASSERT_GE(header->coded_length[8], 4);
    header->coded_length[0] += 4;
    header->coded_length[8] -= 4;
    WvlEntry entry{};
    ASSERT_EQ(Wvl_SetEntryFromBytes(&entry, reinterpret_cast<uint8_t*>(damaged.data()), damaged.size()), 1);
    ASSERT_EQ(Wvl_ValidateEntry(&entry), 1) << "only the streams give it away";
    std::string small;
    std::string medium;
    ASSERT_TRUE(catalog_write({{"0001.wvl", encode(32, 28, 0, {1, 4, 1, 4})}, {"0002.wvl", damaged}}, &small, nullptr));
    ASSERT_TRUE(catalog_write({{"0001.wvl", encode(64, 56, 0, {4, 4, 1, 4})}}, &medium, nullptr));
    dir_.write("CardArt/SmallArt.cat", small);
    dir_.write("CardArt/MedArt.cat", medium);
    Wvl_ForgetCatalogs();
    const std::string folder = dir_.path() + "/CardArt/";
    EXPECT_NE(Catalog_LoadWvlEntry(0, (folder + "0001.wvl").c_str(), 1), nullptr);
    EXPECT_EQ(Catalog_LoadWvlEntry(0, (folder + "0002.wvl").c_str(), 1), nullptr);
    EXPECT_EQ(Catalog_LoadWvlEntry(0, (folder + "0002.wvl").c_str(), 0), nullptr);
    EXPECT_NE(Catalog_LoadWvlEntry(1, (folder + "0001.wvl").c_str(), 1), nullptr);
    Wvl_ForgetCatalogs();
}

}  // namespace
