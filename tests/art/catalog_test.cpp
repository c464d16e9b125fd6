// Catalog archives: the entry-name key, lookups by signed key order, collisions, the one-entry cache, reads,
// damaged files and the five-catalog limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/valdrenne_datagen/catalog_writer.h"
#include "art/catalog.h"
#include "support/test_support.h"

namespace {

// Builds catalog files in memory, writes them to a temporary folder, opens them through
// Catalog_Open and compares keys, directory order, read lengths and cached pointers with known
// values. Sound files come from pack, which uses the real writer, while raw_catalog lays out
// records byte by byte so that they can contradict the file around them. A handle is a slot's
// index in the global g_catalogs plus one, so tests look at handle - 1. The slots outlive a test,
// and the fixture therefore closes every handle after each one.
std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A catalog file from raw directory records, for layouts the writer never makes.
std::string raw_catalog(int32_t count, const std::vector<CatalogEntry>& directory, const std::string& data)
{
    // The count is written as given, not taken from the directory, so the two may disagree. The
    // layout is four bytes of count, twelve per record, then the data. Offsets run from the start
    // of the file, so with one record the data begins at 4 + 12 = 16.
    std::string bytes = le32(static_cast<uint32_t>(count));
    for (const CatalogEntry& e : directory) bytes += le32(e.key) + le32(e.offset) + le32(e.length);
    return bytes + data;
}

// Names the writer drops because their key is already taken are added to collisions when it is
// given.
std::string pack(const std::vector<CatalogWriterEntry>& entries, std::vector<std::string>* collisions = nullptr)
{
    std::string bytes;
    // EXPECT rather than ASSERT, since an ASSERT can only be used in a function returning void.
    EXPECT_TRUE(catalog_write(entries, &bytes, collisions));
    return bytes;
}

// Turns a whole entry into a string; any negative answer becomes "<missing>", so a test that needs
// the exact code calls the reader itself.
std::string read_all(int handle, const char* name)
{
    // A null buffer makes the reader supply the memory, which this function then has to free.
    void* buffer = nullptr;
    const int32_t n = Catalog_ReadEntry(handle, name, &buffer);
    if (n < 0) return "<missing>";
    std::string bytes(static_cast<const char*>(buffer), static_cast<size_t>(n));
    std::free(buffer);
    return bytes;
}

// Gives each test its own folder and an empty slot table. TearDown runs before dir_ is destroyed,
// so the catalogs are closed while their folder still exists.
class CatalogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Handles that are not open can be passed too: closing one just answers 0.
        for (int handle = 1; handle <= kCatalogMaxOpen; ++handle) Catalog_Close(handle);
    }
    // Writing the same name again replaces the file, so a test holding several catalogs open gives
    // each its own name. The answer is the handle, or 0 when the file is refused.
    int open(const std::string& bytes, const std::string& name = "art.cat")
    {
        dir_.write(name, bytes);
        return Catalog_Open(dir_.file(name).c_str());
    }
    vtest::TempDir dir_;
};

TEST(CatalogKey, MatchesTheWorkedExamplesAndIgnoresFolders)
{
    struct Case {
        const char* name;
        uint32_t key;
    };
    // In these cases the low 24 bits are A times B: 1768 * 2518 = 4451824 = 0x43EDF0, and 291 *
    // 392 = 114072 = 0x01BD98. A negative A wraps, which fills the upper bits of the product with
    // ones.
    const Case cases[] = {
        {"0001.wvl", 0x0043EDF0u},              // A 1768, B 2518
        {"C:\\Tolva\\CardArt\\0001.wvl", 0x0043EDF0u},
        {"art/deep\\0001.wvl", 0x0043EDF0u},    // the later of "/" and "\" ends the folder
        {"A", 0x41000000u},                     // one character: B = 0
        {"ab", 0x0301BD98u},                    // A 291, B 392
        {"\xFF\x61", 0x9EFFFB74u},              // signed characters: c0 = -1 gives A = -3
        {"", 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(Catalog_MakeKeyFromPath(c.name), c.key) << c.name;
    // Letter case is the callers' business.
    EXPECT_NE(Catalog_MakeKeyFromPath("0001.WVL"), Catalog_MakeKeyFromPath("0001.wvl"));
}

TEST_F(CatalogTest, FindsEveryEntryAcrossTheSignedKeyOrder)
{
    // Names whose keys have the top bit set sort before all others.
    const std::vector<std::string> names = {"0001.wvl", "\xFF\x61", "0002.wvl", "\xC1\x62", "zz.wvl", "\x90q.wvl",
                                            "0706a.wvl", "m"};
    std::vector<CatalogWriterEntry> entries;
    // Each entry's data carries its index, so a lookup that lands on a neighbouring record shows
    // up as wrong text.
    for (size_t i = 0; i < names.size(); ++i) entries.push_back({names[i], "data of " + std::to_string(i)});
    const int handle = open(pack(entries));
    ASSERT_GE(handle, 1);
    const CatalogSlot& slot = g_catalogs[handle - 1];
    ASSERT_EQ(slot.count, static_cast<int32_t>(names.size()));
    int high_keys = 0;
    for (int i = 0; i < slot.count; ++i) {
        if (slot.directory[i].key >= 0x80000000u) ++high_keys;
        if (i > 0) {
            // Strictly less, so two records with one key would fail as well. The casts matter:
            // unsigned, 0x9EFFFB74 is above 0x0043EDF0, but signed it is negative and comes first.
            EXPECT_LT(static_cast<int32_t>(slot.directory[i - 1].key), static_cast<int32_t>(slot.directory[i].key));
        }
    }
    // Guards the test itself: without keys on both sides of the sign change, an unsigned search
    // would pass too.
    EXPECT_GE(high_keys, 2);
    EXPECT_GE(slot.directory[0].key, 0x80000000u);
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read_all(handle, names[i].c_str()), "data of " + std::to_string(i)) << i;
    EXPECT_EQ(read_all(handle, "0003.wvl"), "<missing>");
}

TEST_F(CatalogTest, EmptyCatalogAnswersMissingForEveryName)
{
    const int handle = open(raw_catalog(0, {}, ""));
    ASSERT_GE(handle, 1);
    // The empty name has key 0, which must not match anything in an empty directory either.
    for (const char* name : {"0001.wvl", "a", ""}) {
        void* buffer = nullptr;
        EXPECT_EQ(Catalog_ReadEntry(handle, name, &buffer), -1);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(Catalog_FindEntryCached(handle, name), nullptr);
    }
}

TEST_F(CatalogTest, NamesSharingAKeyReadTheStoredOne)
{
    // Two-character names are symmetric in the key: "ab" and "ba" collide.
    ASSERT_EQ(Catalog_MakeKeyFromPath("ab"), Catalog_MakeKeyFromPath("ba"));
    std::vector<std::string> collisions;
    // The writer keeps the first entry of a key and reports the later name, so three entries leave
    // two records. Lookups go by key alone, and "ba" therefore reads the data stored for "ab".
    const int handle = open(pack({{"ab", "first"}, {"ba", "second"}, {"cc", "third"}}, &collisions));
    ASSERT_GE(handle, 1);
    EXPECT_EQ(collisions, std::vector<std::string>{"ba"});
    EXPECT_EQ(g_catalogs[handle - 1].count, 2);
    EXPECT_EQ(read_all(handle, "ab"), "first");
    EXPECT_EQ(read_all(handle, "ba"), "first");
    EXPECT_EQ(read_all(handle, "cc"), "third");
}

TEST_F(CatalogTest, RepeatedLookupUsesTheOneEntryCache)
{
    const int handle = open(pack({{"0001.wvl", "one"}, {"0002.wvl", "two"}}));
    ASSERT_GE(handle, 1);
    CatalogSlot& slot = g_catalogs[handle - 1];
    EXPECT_EQ(slot.last_found, nullptr);
    CatalogEntry* first = Catalog_FindEntryCached(handle, "0001.wvl");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(slot.last_found, first);
    // With the directory hidden, only the cached name can still be found: the repeat does not search.
    const int32_t count = slot.count;
    // A search over zero records finds nothing, so an answer now can only come from last_found.
    slot.count = 0;
    EXPECT_EQ(Catalog_FindEntryCached(handle, "0001.wvl"), first);
    EXPECT_EQ(Catalog_FindEntryCached(handle, "0002.wvl"), nullptr);
    EXPECT_EQ(slot.last_found, nullptr);  // a miss is remembered too
    // The name that has just missed must be found again once the count is back: a remembered miss
    // may not hide an entry.
    slot.count = count;
    EXPECT_EQ(read_all(handle, "0002.wvl"), "two");
    EXPECT_EQ(read_all(handle, "0002.wvl"), "two");
}

TEST_F(CatalogTest, ReadsIntoCallerBuffersAndRefusesSmallOnes)
{
    const int handle = open(pack({{"0001.wvl", std::string(100, 'x') + "end"}}));
    ASSERT_GE(handle, 1);
    char buffer[200] = {};
    // A pointer that is not null is read into directly and left unchanged, so nothing is to be
    // freed here. No size goes along with it; the caller has to know that 103 bytes fit.
    void* target = buffer;
    EXPECT_EQ(Catalog_ReadEntry(handle, "0001.wvl", &target), 103);
    EXPECT_EQ(target, static_cast<void*>(buffer));
    EXPECT_EQ(std::string(buffer + 100, 3), "end");
    EXPECT_EQ(Catalog_ReadEntryBounded(handle, "0001.wvl", buffer, sizeof buffer), 103);
    // One byte short of 103. The answer -2 tells a small buffer from a missing entry, which gives
    // -1.
    EXPECT_EQ(Catalog_ReadEntryBounded(handle, "0001.wvl", buffer, 102), -2);
    EXPECT_EQ(Catalog_ReadEntryBounded(handle, "0002.wvl", buffer, sizeof buffer), -1);
}

TEST_F(CatalogTest, DamagedFilesNeverReadOutsideThem)
{
    const uint32_t key = Catalog_MakeKeyFromPath("0001.wvl");
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        int32_t read;  // answer of reading "0001.wvl"
    };
    // With one record and "abcd" a file is 20 bytes long. Length 5 ends at 21, just outside.
    // Length 0xFFFFFFFF added to offset 16 wraps to 15 in 32 bits, which would look inside the
    // file if the sum were not guarded. A count of 1000 would need 4 + 12000 bytes. Bad counts are
    // refused on opening, bad records only when read.
    const Case cases[] = {
        {"negative count", raw_catalog(-1, {}, ""), false, -1},
        {"count beyond the file", raw_catalog(1000, {{key, 16, 4}}, "abcd"), false, -1},
        {"shorter than the count", "\x01\x00", false, -1},
        {"data past the end", raw_catalog(1, {{key, 16, 5}}, "abcd"), true, -1},
        {"offset past the end", raw_catalog(1, {{key, 0xFFFFFFF0u, 4}}, "abcd"), true, -1},
        {"length wraps the offset", raw_catalog(1, {{key, 16, 0xFFFFFFFFu}}, "abcd"), true, -1},
        {"sound", raw_catalog(1, {{key, 16, 4}}, "abcd"), true, 4},
    };
    for (const Case& c : cases) {
        const int handle = open(c.bytes);
        EXPECT_EQ(handle != 0, c.opens) << c.what;
        void* buffer = nullptr;
        // A refused file gives handle 0, which is passed on as it is and must read as missing.
        EXPECT_EQ(Catalog_ReadEntry(handle, "0001.wvl", &buffer), c.read) << c.what;
        // Freeing null does nothing, so the failing cases need no branch.
        std::free(buffer);
        if (handle != 0) Catalog_Close(handle);
        // A refused file leaves its slot free.
        EXPECT_EQ(g_catalogs[0].file, nullptr) << c.what;
    }
}

TEST_F(CatalogTest, MissingFileGivesNoHandleAndCloseFreesTheSlot)
{
    EXPECT_EQ(Catalog_Open(dir_.file("none.cat").c_str()), 0);
    EXPECT_EQ(Catalog_Open(nullptr), 0);
    void* buffer = nullptr;
    EXPECT_EQ(Catalog_ReadEntry(0, "0001.wvl", &buffer), -1);
    const int handle = open(pack({{"0001.wvl", "x"}}));
    // Exactly 1: the failed opens above must not have used up a slot.
    ASSERT_EQ(handle, 1);
    EXPECT_EQ(Catalog_Close(handle), 1);
    EXPECT_EQ(Catalog_Close(handle), 0);
    EXPECT_EQ(Catalog_Close(0), 0);
    // One past the last handle, as five catalogs is the limit.
    EXPECT_EQ(Catalog_Close(6), 0);
    EXPECT_EQ(open(pack({{"0001.wvl", "x"}})), 1);
}

TEST_F(CatalogTest, OpensThroughTheFileLayerIgnoringLetterCase)
{
    dir_.write("CardArt/SmallArt.cat", pack({{"0001.wvl", "small"}}));
    // Backslashes and letter case both differ from the file on disk. The slot keeps the path as it
    // was asked for, not as it was found.
    const std::string windows_path = dir_.path() + "\\CARDART\\smallart.CAT";
    const int handle = Catalog_Open(windows_path.c_str());
    ASSERT_GE(handle, 1);
    EXPECT_STREQ(g_catalogs[handle - 1].path, windows_path.c_str());
    EXPECT_EQ(read_all(handle, "0001.wvl"), "small");
}

TEST_F(CatalogTest, SixthOpenIsFatal)
{
    const std::string bytes = pack({{"0001.wvl", "x"}});
    // Slots fill from the lowest, so the handles count up from 1; this relies on the table being
    // empty when the test starts.
    for (int i = 0; i < kCatalogMaxOpen; ++i) ASSERT_EQ(open(bytes, "c" + std::to_string(i) + ".cat"), i + 1);
    // The exit happens in a child process, so the test run goes on and TearDown still closes the
    // five catalogs held here.
    EXPECT_EXIT(open(bytes, "sixth.cat"), ::testing::ExitedWithCode(255), "Too many open Catalogs: Max 5");
}

}  // namespace
