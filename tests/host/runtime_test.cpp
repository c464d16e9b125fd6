// The runtime start-up and shutdown (paths, the card libraries once, the named exports, the deck builder's attach
// once) and the host callbacks the deck builder calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "adventure/card_shop.h"
#include "art/shared_resources.h"
#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_state.h"
#include "data/shared_startup.h"
#include "duel/duel_entry.h"
#include "adventure/world_records.h"
#include "host/tolva_runtime.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"

namespace {

// Takes the path by value, so the caller's string keeps its forward slashes; "/tmp/a" comes back
// as "\tmp\a".
std::string backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A data folder the card libraries start on (card files, palette, frames and symbols, the shared card overlays,
// fonts), generated once.
class GeneratedRoot {
public:
    // The folder is filled in the constructor's body, by which time dir_ exists. A failed
    // generation is only recorded as status 1, since the tests decide what to do with it.
    GeneratedRoot()
    {
        const char* families = "host,cards,card_palette,card_frames,card_overlays,duel_fonts";
        status_ = vtest::generate_data(dir_.path(), families) ? 0 : 1;
    }
    const std::string& path() const { return dir_.path(); }
    int status() const { return status_; }

private:
    vtest::TempDir dir_;
    int status_ = -1;
};

// The root is built on the first call and kept until the program ends, so all the fixture's tests
// share one generated folder and must leave its files as they found them.
const GeneratedRoot& generated_root()
{
    static const GeneratedRoot root;
    return root;
}

// Members are destroyed after TearDown has run, so the runtime is shut down before keep_folder
// goes out of scope.
class RuntimeTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test's body, yet TearDown still runs, so shutdown
    // also has to cope with a runtime that was never started.
    void SetUp() override { ASSERT_EQ(root.status(), 0) << "valdrenne_datagen failed"; }
    // Runs even when an ASSERT leaves a test early, so the next test does not inherit running
    // libraries or an attached deck builder.
    void TearDown() override { valdrenne_runtime_shutdown(); }
    const GeneratedRoot& root = generated_root();
    vtest::ScopedChdir keep_folder{std::filesystem::current_path().string()};
};

TEST_F(RuntimeTest, StartUpSetsThePathsFromTheDataFolder)
{
    ASSERT_EQ(valdrenne_runtime_init(root.path().c_str()), 1) << valdrenne_runtime_failed_step();
    EXPECT_STREQ(valdrenne_runtime_failed_step(), "");
    EXPECT_EQ(std::string(global_base_directory), root.path());
    // Paths compare by their text, not by the folder they lead to, so the root has to be spelled
    // just as the system reports the current folder.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(root.path()));
    EXPECT_EQ(std::string(valdrenne_assets_root()), root.path());
    EXPECT_EQ(std::string(valdrenne_default_font_root()), root.path());
    char module[1024];
    GetModuleFileNameA(nullptr, module, sizeof module);
    EXPECT_EQ(std::string(module), backslashed(root.path() + "/valdrenne.exe"));
    EXPECT_EQ(g_card_libraries_initialized, 1);
    EXPECT_EQ(g_deckbuilder_attached, 1);
}

TEST_F(RuntimeTest, AnEmptyOrMissingRootStandsForTheCurrentFolder)
{
    // The current folder has to be set before start-up, because the "." expected below means
    // whatever folder the process is in.
    vtest::ScopedChdir inside(root.path());
    // The cast gives both elements one type; a bare nullptr beside "" would not let the list's
    // type be deduced. The second pass starts a runtime that is already up.
    for (const char* given : {"", static_cast<const char*>(nullptr)}) {
        ASSERT_EQ(valdrenne_runtime_init(given), 1);
        EXPECT_STREQ(global_base_directory, ".");
        EXPECT_STREQ(valdrenne_assets_root(), ".");
        EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(root.path()));
    }
}

TEST_F(RuntimeTest, TheTenExportsAreFoundByName)
{
    ASSERT_EQ(valdrenne_runtime_init(root.path().c_str()), 1);
    // Functions and data share one table as void*, and arrays stand for the address of their first
    // element. The exported name need not match the variable: _currentDeck leads to
    // g_current_deck_number.
    const struct {
        const char* name;
        void* address;
    } exports[] = {
        {"CardIDFromType", reinterpret_cast<void*>(&CardIDFromType)},
        {"CardTypeFromID", reinterpret_cast<void*>(&CardTypeFromID)},
        {"CardInDeck", reinterpret_cast<void*>(&CardInDeck)},
        {"SetCardInDeck", reinterpret_cast<void*>(&SetCardInDeck)},
        {"SellPrice", reinterpret_cast<void*>(&SellPrice)},
        {"deck", static_cast<void*>(deck)},
        {"Gold", static_cast<void*>(&Gold)},
        {"Scards", static_cast<void*>(Scards)},
        {"szDeckName", static_cast<void*>(szDeckName)},
        {"_currentDeck", static_cast<void*>(&g_current_deck_number)},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(reinterpret_cast<void*>(ValdrenneGetProcAddress(nullptr, e.name)), e.address);
    }
    EXPECT_EQ(ValdrenneGetProcAddress(nullptr, "gold"), nullptr) << "names are matched with their case";
}

TEST_F(RuntimeTest, ARegisteredNameGetsTheNewAddressAndAStartUpPutsItBack)
{
    ASSERT_EQ(valdrenne_runtime_init(root.path().c_str()), 1);
    // Static, so the registered address stays valid even if the test stops before the second
    // start-up replaces it.
    static int32_t other_gold = 0;
    EXPECT_EQ(valdrenne_win32_register_proc("Gold", &other_gold), 1);
    EXPECT_EQ(reinterpret_cast<void*>(ValdrenneGetProcAddress(nullptr, "Gold")), static_cast<void*>(&other_gold));
    EXPECT_EQ(valdrenne_win32_register_proc(nullptr, &other_gold), 0);

    // Starting again sets paths and exports again; the libraries and the deck builder stay up, started once.
    ASSERT_EQ(valdrenne_runtime_init(root.path().c_str()), 1);
    EXPECT_EQ(reinterpret_cast<void*>(ValdrenneGetProcAddress(nullptr, "Gold")), static_cast<void*>(&Gold));
    EXPECT_EQ(g_card_libraries_initialized, 1);
    EXPECT_EQ(g_deckbuilder_attached, 1);
}

// The two flags show what is up: both must fall to 0 at the first call, and a repeated call must
// be harmless, as TearDown makes yet another.
TEST_F(RuntimeTest, ShutdownReleasesWhatIsUpOnce)
{
    ASSERT_EQ(valdrenne_runtime_init(root.path().c_str()), 1);
    valdrenne_runtime_shutdown();
    EXPECT_EQ(g_card_libraries_initialized, 0);
    EXPECT_EQ(g_deckbuilder_attached, 0);
    valdrenne_runtime_shutdown();  // nothing left to release
    EXPECT_EQ(g_card_libraries_initialized, 0);
}

TEST_F(RuntimeTest, TheSharedStartUpMakesTheDuelFontsOnceTheRuntimeIsUp)
{
    ASSERT_EQ(valdrenne_runtime_init(root.path().c_str()), 1);
    setup_shared_startup();  // steps whose files this folder lacks fail; the fonts step runs all the same
    // An EXPECT, not an ASSERT, so that the shared shutdown below still runs if the font is
    // missing.
    EXPECT_NE(global_smallcard_pt_font, nullptr);
    ShutdownSharedStartup();
    EXPECT_EQ(global_smallcard_pt_font, nullptr);
}

// Levels outside 0 to 3, here -1 and 7, get the largest minimum, 40, and are not compared with the
// duel's own figure.
TEST(DeckBuilderCallbacks, MinimumDeckSizeByDifficulty)
{
    // The difficulty is a global that other tests may read; with only EXPECTs in between, the
    // restoring line at the end is reached even after a mismatch.
    const int saved = g_valdrenne_difficulty;
    const struct {
        int difficulty;
        int minimum;
    } cases[] = {{0, 30}, {1, 35}, {2, 40}, {3, 40}, {-1, 40}, {7, 40}};
    for (const auto& c : cases) {
        g_valdrenne_difficulty = c.difficulty;
        EXPECT_EQ(valdrenne_deck_minimum_size(), c.minimum) << "difficulty " << c.difficulty;
        // The builder's question names the lands a duel lends up to this minimum: at every level a game has, it
        // is the duel's own.
        if (c.difficulty >= 0 && c.difficulty <= 3) {
            EXPECT_EQ(valdrenne_deck_minimum_size(), duel_minimum_deck_size()) << "difficulty " << c.difficulty;
        }
    }
    g_valdrenne_difficulty = saved;
}

// The key is a sum: type times 256, colour number times 32, and the first byte of the name. The
// green creature "Zebra" gives 512 + 96 + 90 = 698; an empty name adds 0.
TEST(DeckBuilderCallbacks, SortKeyOfTypeColourAndName)
{
    const int row = 12;
    // A copy of the whole row, put back after the cases, because they overwrite the shared card
    // table in place. Row 12 must lie below g_card_count, as rows outside the count get -1.
    const CardData saved = global_cards_data[row];
    CardData& card = global_cards_data[row];
    const struct {
        uint8_t type;
        uint8_t colors;
        const char* name;
        int key;
    } cases[] = {
        {CARD_TYPE_CREATURE, CARD_COLOR_GREEN, "Zebra", 2 * 256 + 3 * 32 + 'Z'},
        {CARD_TYPE_LAND, 0, "Marsh", 1 * 256 + 0 * 32 + 'M'},
        {CARD_TYPE_ARTIFACT, CARD_COLOR_COLORLESS, "Idol", 64 * 256 + 0 * 32 + 'I'},
        {CARD_TYPE_INSTANT, CARD_COLOR_RED | CARD_COLOR_BLACK, "Ash", 16 * 256 + 1 * 32 + 'A'},  // black comes first
        {CARD_TYPE_SORCERY, CARD_COLOR_WHITE, "\xC9lan", 8 * 256 + 5 * 32 + 0xC9},  // the first byte, unsigned
        {CARD_TYPE_ENCHANTMENT, CARD_COLOR_BLUE, "", 4 * 256 + 2 * 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card.type = c.type;
        card.colors = c.colors;
        std::snprintf(card.short_name, sizeof card.short_name, "%s", c.name);
        EXPECT_EQ(valdrenne_deck_card_sort_key(row), c.key);
    }
    global_cards_data[row] = saved;
    EXPECT_EQ(valdrenne_deck_card_sort_key(-1), -1);
    // The count itself is the first row refused, and the one before it the last accepted, so these
    // checks need at least one card in the table.
    EXPECT_EQ(valdrenne_deck_card_sort_key(g_card_count), -1);
    EXPECT_EQ(valdrenne_deck_card_sort_key(CARD_TABLE_ROWS + 5), -1);
    EXPECT_NE(valdrenne_deck_card_sort_key(g_card_count - 1), -1);
}

}  // namespace
