#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/test_support.h"
#include "win32/asset_manager.h"

namespace {

// Each test gets its own root and an empty request table: the table lives as long as the program, and a test that
// fills it (or asks for a path another test asked for) would answer for the tests after it.
struct AssetFixture : ::testing::Test {
    vtest::TempDir root;
    void SetUp() override
    {
        for (AssetRequest& request : g_requests) request = AssetRequest{};
        valdrenne_assets_set_root(root.path().c_str());
    }
    void TearDown() override { valdrenne_assets_set_root(nullptr); }
};

std::string pcx_header(unsigned char mark, unsigned char version, unsigned char bits)
{
    return std::string{static_cast<char>(mark), static_cast<char>(version), 1, static_cast<char>(bits)} + std::string(124, '\0');
}

std::string length_header(uint32_t length, size_t total)
{
    std::string bytes(total, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(length >> (8 * i));
    return bytes;
}

}  // namespace

TEST_F(AssetFixture, PictureCheckAnswersByTheHeaderAndNeverDeletes)
{
    struct Case {
        const char* path;
        std::string bytes;
        int state;
    } cases[] = {
        {"Pics/good.pcx", pcx_header(10, 5, 8), VALDRENNE_ASSET_READY},
        {"Pics/UPPER.PCX", pcx_header(10, 0, 8), VALDRENNE_ASSET_READY},
        {"Pics/short.pcx", std::string("\x0A\x05\x01", 3), VALDRENNE_ASSET_FAILED},
        {"Pics/truecolour.pcx", pcx_header(10, 5, 24), VALDRENNE_ASSET_FAILED},
        {"Pics/version6.pcx", pcx_header(10, 6, 8), VALDRENNE_ASSET_FAILED},
        {"Pics/nomark.pcx", pcx_header(11, 5, 8), VALDRENNE_ASSET_FAILED},
        {"Pics/other.pic", "x", VALDRENNE_ASSET_READY},
        {"Pics/noextension", "x", VALDRENNE_ASSET_READY},
    };
    for (const Case& c : cases) {
        root.write(c.path, c.bytes);
        EXPECT_EQ(valdrenne_assets_prefetch(c.path), c.state) << c.path;
        // A damaged file in the game's data folder stays where it is.
        EXPECT_TRUE(root.exists(c.path)) << c.path;
    }
    EXPECT_STREQ(valdrenne_assets_last_error(), "asset not found: Pics/nomark.pcx");
    EXPECT_EQ(valdrenne_assets_prefetch("Pics/absent.pcx"), VALDRENNE_ASSET_FAILED);
    EXPECT_STREQ(valdrenne_assets_last_error(), "asset not found: Pics/absent.pcx");
}

TEST_F(AssetFixture, ReadyRequestsAreNotCheckedAgainFailedOnesAre)
{
    root.write("Art/card.pcx", pcx_header(10, 5, 8));
    EXPECT_EQ(valdrenne_assets_fetch_blocking("Art\\card.pcx"), VALDRENNE_ASSET_READY);
    // Ready stays ready without reading the file again, even once the file has gone bad.
    root.write("Art/card.pcx", "bad");
    EXPECT_EQ(valdrenne_assets_prefetch("Art/card.pcx"), VALDRENNE_ASSET_READY);
    EXPECT_EQ(valdrenne_assets_state("Art/card.pcx"), VALDRENNE_ASSET_READY);
    EXPECT_EQ(valdrenne_assets_is_ready("Art/card.pcx"), 1);

    // A failed request is checked again and recovers once the file is good.
    EXPECT_EQ(valdrenne_assets_prefetch("Art/later.pcx"), VALDRENNE_ASSET_FAILED);
    EXPECT_EQ(valdrenne_assets_state("Art/later.pcx"), VALDRENNE_ASSET_FAILED);
    EXPECT_EQ(valdrenne_assets_is_ready("Art/later.pcx"), 0);
    root.write("Art/later.pcx", pcx_header(10, 5, 8));
    EXPECT_EQ(valdrenne_assets_prefetch("Art/later.pcx"), VALDRENNE_ASSET_READY);
}

TEST_F(AssetFixture, StateWithoutARequestChecksWithoutMakingAnEntry)
{
    root.write("Sounds/ding.wav", "RIFF");
    EXPECT_EQ(valdrenne_assets_state("Sounds/ding.wav"), VALDRENNE_ASSET_READY);
    EXPECT_EQ(valdrenne_assets_state("Sounds/none.wav"), VALDRENNE_ASSET_REGISTERED);
    EXPECT_EQ(valdrenne_assets_is_ready("Sounds/ding.wav"), 1);
    EXPECT_EQ(valdrenne_assets_is_ready("Sounds/none.wav"), 0);
    for (const AssetRequest& request : g_requests) {
        EXPECT_STRNE(request.path, "Sounds/ding.wav");
        EXPECT_STRNE(request.path, "Sounds/none.wav");
    }
}

TEST_F(AssetFixture, PortraitSpriteCacheNeedsAPlausibleLengthHeader)
{
    struct Case {
        const char* path;
        std::string bytes;
        int passes;
    } cases[] = {
        {"FaceArt/eyes", length_header(32, 32), 1},
        {"faceart/Nose", length_header(16, 20), 1},
        {"FaceArt/toolong", length_header(33, 32), 0},
        {"FaceArt/fifteen", length_header(15, 32), 0},
        {"FaceArt/tiny", length_header(12, 12), 0},
        {"Other/toolong", length_header(33, 32), 1},
    };
    for (const Case& c : cases) {
        root.write(c.path, c.bytes);
        EXPECT_EQ(asset_file_exists(c.path), c.passes) << c.path;
        EXPECT_TRUE(root.exists(c.path)) << c.path;
    }
    EXPECT_EQ(asset_file_exists("FaceArt/missing"), 0);
}

TEST_F(AssetFixture, RequestsMatchByExactTextSoCaseMakesTwoEntries)
{
    root.write("Case/file.dat", "x");
    valdrenne_assets_prefetch("Case/file.dat");
    valdrenne_assets_prefetch("CASE/FILE.DAT");
    valdrenne_assets_prefetch("Case\\file.dat");  // the same text once the slashes are turned
    int entries = 0;
    for (const AssetRequest& request : g_requests) {
        if (std::strcmp(request.path, "Case/file.dat") == 0 || std::strcmp(request.path, "CASE/FILE.DAT") == 0) ++entries;
    }
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(valdrenne_assets_state("CASE/FILE.DAT"), VALDRENNE_ASSET_FAILED);
    EXPECT_EQ(valdrenne_assets_prefetch(""), VALDRENNE_ASSET_FAILED);
    EXPECT_EQ(valdrenne_assets_prefetch(nullptr), VALDRENNE_ASSET_FAILED);
}

TEST_F(AssetFixture, RootAndJoinedPaths)
{
    valdrenne_assets_set_root("C:\\Tolva\\Program");
    EXPECT_STREQ(valdrenne_assets_root(), "C:/Tolva/Program");
    char out[64];
    ASSERT_TRUE(valdrenne_assets_join_path(out, sizeof out, "Sounds\\a.wav"));
    EXPECT_STREQ(out, "C:/Tolva/Program/Sounds/a.wav");
    // A joined path is never cut to fit: one that does not fit whole gives nothing.
    char small[8];
    EXPECT_FALSE(valdrenne_assets_join_path(small, sizeof small, "x"));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(valdrenne_assets_join_path(out, sizeof out, nullptr));
    EXPECT_FALSE(valdrenne_assets_join_path(nullptr, 8, "x"));
    EXPECT_FALSE(valdrenne_assets_join_path(out, 0, "x"));
    valdrenne_assets_set_root("");
    EXPECT_STREQ(valdrenne_assets_root(), ".");
}

TEST_F(AssetFixture, CardArtCatalogRequests)
{
    root.write("CardArt/SmallArt.cat", "catalog");
    EXPECT_EQ(valdrenne_assets_prefetch_small_art_cat(), VALDRENNE_ASSET_READY);
    EXPECT_EQ(valdrenne_assets_prefetch_med_art_cat(), VALDRENNE_ASSET_FAILED);
    valdrenne_assets_update();
    EXPECT_EQ(valdrenne_assets_state("CardArt/SmallArt.cat"), VALDRENNE_ASSET_READY);
}

// Last in the program: fills the rest of the table.
TEST_F(AssetFixture, AFullTableAnswersFailedForNewPaths)
{
    root.write("Full/kept.dat", "x");
    EXPECT_EQ(valdrenne_assets_prefetch("Full/kept.dat"), VALDRENNE_ASSET_READY);
    for (int i = 0; i < VALDRENNE_ASSET_REQUESTS; ++i) valdrenne_assets_prefetch(("Full/" + std::to_string(i)).c_str());
    root.write("Full/late.dat", "x");
    EXPECT_EQ(valdrenne_assets_prefetch("Full/late.dat"), VALDRENNE_ASSET_FAILED);
    EXPECT_STREQ(valdrenne_assets_last_error(), "asset request table is full");
    // Paths already in the table still answer.
    EXPECT_EQ(valdrenne_assets_prefetch("Full/kept.dat"), VALDRENNE_ASSET_READY);
}

// A request's state is its path's under the root it was asked under: a program (or a run of tests) that sets another
// root starts from an empty table, whatever was asked under the old one.
TEST_F(AssetFixture, AnotherRootForgetsTheRequestsOfTheOld)
{
    EXPECT_EQ(valdrenne_assets_prefetch("Pics/moved.pic"), VALDRENNE_ASSET_FAILED);
    for (int i = 0; i < VALDRENNE_ASSET_REQUESTS; ++i) valdrenne_assets_prefetch(("Pics/missing" + std::to_string(i) + ".pic").c_str());
    EXPECT_STREQ(valdrenne_assets_last_error(), "asset request table is full");
    vtest::TempDir other;
    other.write("Pics/moved.pic", "x");
    valdrenne_assets_set_root(other.path().c_str());
    EXPECT_EQ(valdrenne_assets_state("Pics/moved.pic"), VALDRENNE_ASSET_READY) << "the old root's failure stands";
    EXPECT_EQ(valdrenne_assets_prefetch("Sounds/absent.wav"), VALDRENNE_ASSET_FAILED);
    EXPECT_EQ(valdrenne_assets_state("Sounds/absent.wav"), VALDRENNE_ASSET_FAILED) << "no room for a request of the new root";
    EXPECT_STREQ(valdrenne_assets_last_error(), "asset not found: Sounds/absent.wav");
    // The same root given again keeps what was asked under it.
    valdrenne_assets_set_root(other.path().c_str());
    EXPECT_EQ(valdrenne_assets_state("Sounds/absent.wav"), VALDRENNE_ASSET_FAILED);
}
