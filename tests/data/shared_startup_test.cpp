// The shared start-up on a data folder made by the generator: a clean run, the error text of a failed step,
// the save folder, and repeated start-up and shutdown.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/shared_startup.h"
#include "data/valdrenne_global_strings.h"
#include "support/test_support.h"
#include "win32/winbase_compat.h"

namespace {

// The path comes in by value, so the caller's string stays as it was: "/tmp/a/game" gives
// "\tmp\a\game", the form in which the start-up stores its data paths and prints them in error
// lines.
std::string backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// A path that does not exist makes stat fail and gives false, so a missing folder and a plain file
// get the same answer.
bool is_directory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// One generated data folder for the whole program: the generator runs once.
const std::string& generated_data()
{
    // The folder is held through a pointer that is never deleted, so no destructor runs at exit
    // while another static might still use it. The generator's result is checked with EXPECT
    // because the ASSERT macros return without a value, which a lambda that returns the pointer
    // cannot do.
    static vtest::TempDir* dir = [] {
        auto* d = new vtest::TempDir();
        std::string log;
        EXPECT_TRUE(vtest::generate_data(d->path() + "/data", "text,cards,card_palette", -1, &log)) << log;
        return d;
    }();
    static const std::string path = dir->path() + "/data";
    return path;
}

// Each test gets its own data folder, player folder and module path. The start-up keeps its
// results in process-wide globals, so the fixture has to undo them as well as delete the files.
class SharedStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT inside copy_data returns only from copy_data, so the next line still
        // runs; googletest then skips the test body because SetUp recorded a fatal failure.
        copy_data();
        valdrenne_win32_set_module_path((data_ + "/valdrenne.exe").c_str());
    }
    void TearDown() override
    {
        // This also runs after tests that have already shut down and after start-ups that failed,
        // so shutdown must accept being called with nothing left to release.
        ShutdownSharedStartup();
        valdrenne_win32_set_module_path(nullptr);
        global_base_directory[0] = '\0';
    }

    // A private copy of the generated folder, so that a test may remove files from it.
    void copy_data()
    {
        // The target must not exist yet: cp -r then makes data_ itself the copy. If data_ were
        // already a folder, the files would land one level too deep, in data_/data.
        const std::string command = "cp -r " + generated_data() + " " + data_;
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Line `line` of the generated start-up error section, formatted with path.
    std::string error_line(int line, const std::string& path)
    {
        EXPECT_GT(load_text("UIStrings.txt", "PROMPT_STARTUPERROR"), line);
        char text[600];
        // The table line is itself the format string, and the path fills its placeholder.
        checked_sprintf(text, sizeof text, g_text_lines[line], path.c_str());
        return std::string(text) + "\n";
    }

    // The order of these members matters. data_ is built from root_ and user_data_ from user_, so
    // each folder must come before its user. Start-up moves the process into data_, so keep_cwd_
    // stands last and is destroyed first, before the folders.
    vtest::TempDir root_;
    std::string data_ = root_.path() + "/game";
    vtest::TempDir user_;
    vtest::ScopedEnv user_data_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};
    vtest::ScopedChdir keep_cwd_{"."};
};

TEST_F(SharedStartup, RunsCleanOnTheGeneratedFolder)
{
    ASSERT_EQ(setup_shared_startup(), 1) << shared_startup_error_text();
    EXPECT_STREQ(shared_startup_error_text(), "");
    EXPECT_EQ(ui_strings_last_problem_count(), 0) << "the generated UI strings hold every line the loader takes";

    const std::string base = backslashed(data_);
    EXPECT_EQ(std::string(global_base_directory), base);
    EXPECT_EQ(std::string(global_playdeck_path), base + "\\PlayDeck");
    EXPECT_EQ(std::string(global_faces_path), base + "\\Faces");
    EXPECT_EQ(std::string(global_cardart_path), base + "\\CardArt");
    EXPECT_EQ(std::string(global_duelart_path), base + "\\DuelArt");
    EXPECT_EQ(std::string(global_duelsounds_path), base + "\\DuelSounds");
    EXPECT_EQ(std::string(global_duel_dat_path), base + "\\DuelArt\\Duel.dat");
    EXPECT_STREQ(global_ui_strings_filename, "UIStrings.txt");
    // The save path keeps the forward slashes of the environment variable, unlike the data paths
    // above, so it is compared without backslashed.
    EXPECT_EQ(std::string(global_savegame_path), user_.path() + "/SaveGame");
    EXPECT_TRUE(is_directory(user_.path() + "/SaveGame"));
    char cwd[1024];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(cwd), data_) << "the data folder becomes the current folder";

    EXPECT_GT(global_available_slots, 0);
    EXPECT_NE(global_base_txt, nullptr);
    EXPECT_STRNE(g_ui_game_title, "");
    EXPECT_NE(std::strstr(g_ui_artist_line, "%s"), nullptr);
    EXPECT_EQ(g_is_win9x, 0);
    EXPECT_GT(g_display_color_depth, 0);
    ASSERT_NE(g_shared_offscreen_dc, nullptr);
    EXPECT_NE(g_shared_offscreen_bitmap, nullptr);
    EXPECT_NE(g_shared_offscreen_bits, nullptr);
    EXPECT_GT(g_duel_backbuffer_bmi.bmiHeader.biWidth, 0);
    EXPECT_LT(g_duel_backbuffer_bmi.bmiHeader.biHeight, 0) << "rows top first";
    EXPECT_EQ(g_duel_backbuffer_bmi.bmiHeader.biBitCount, 32);
    EXPECT_EQ(g_shared_startup_completed, 1);
    EXPECT_EQ(g_shared_startup_lock_initialized, 1);
    EXPECT_EQ(g_duel_interface_options.layout, 1) << "the duel options were loaded (no key: defaults)";

    // Shutdown is called here rather than left to TearDown so that the released globals can be
    // checked.
    ShutdownSharedStartup();
    EXPECT_EQ(g_shared_offscreen_dc, nullptr);
    EXPECT_EQ(g_shared_offscreen_bitmap, nullptr);
    EXPECT_EQ(global_base_txt, nullptr);
    EXPECT_EQ(g_shared_startup_lock_initialized, 0);
}

TEST_F(SharedStartup, MissingLegacyFileGivesItsErrorLineAndEmptyEffectTexts)
{
    ASSERT_EQ(std::remove((data_ + "/LEGACY.CSV").c_str()), 0);
    EXPECT_EQ(setup_shared_startup(), 0);
    const std::string path = backslashed(data_) + "\\LEGACY.CSV";
    EXPECT_EQ(std::string(shared_startup_error_text()), error_line(2, path));
    // Every 97th record is sampled (0, 97, 194 and so on) instead of the whole table.
    for (int id = 0; id < CARD_DB_MAX_RECORDS; id += 97)
        for (const char* text : global_legacy_names[id].text) EXPECT_STREQ(text, "");
    // The later steps still ran.
    EXPECT_GT(global_available_slots, 0);
    EXPECT_NE(g_shared_offscreen_dc, nullptr);
    // The flag says that the run reached its end, not that it succeeded: here it is 1 although
    // setup_shared_startup returned 0.
    EXPECT_EQ(g_shared_startup_completed, 1);
}

TEST_F(SharedStartup, EachFailedStepAddsItsLine)
{
    ASSERT_EQ(std::remove((data_ + "/CARDS.DAT").c_str()), 0);
    ASSERT_EQ(std::remove((data_ + "/RARITY.CSV").c_str()), 0);
    EXPECT_EQ(setup_shared_startup(), 0);
    const std::string base = backslashed(data_);
    EXPECT_EQ(std::string(shared_startup_error_text()),
              error_line(1, base + "\\CARDS.DAT") + error_line(1, base + "\\RARITY.CSV"));
    EXPECT_EQ(global_available_slots, 0);
}

TEST_F(SharedStartup, FailureIsReportedEvenWithoutTheUiStrings)
{
    ASSERT_EQ(std::remove((data_ + "/UIStrings.txt").c_str()), 0);
    ASSERT_EQ(std::remove((data_ + "/CARDS.DAT").c_str()), 0);
    EXPECT_EQ(setup_shared_startup(), 0);
    const std::string text = shared_startup_error_text();
    // error_line cannot be used here, because it reads the file just removed. Only the path and
    // the closing newline are checked, not the wording around them.
    EXPECT_NE(text.find(backslashed(data_) + "\\CARDS.DAT"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_GT(ui_strings_last_problem_count(), 0);
}

TEST_F(SharedStartup, ErrorTextIsBoundedByItsBuffer)
{
    ASSERT_EQ(std::remove((data_ + "/LEGACY.CSV").c_str()), 0);
    char small[24];
    std::memset(small, 0, sizeof small);
    // The inner function is called directly so that the test can choose the buffer. With 24 bytes,
    // 23 characters of the message and the terminator fit, and the text is cut there rather than
    // dropped.
    EXPECT_EQ(setup_paths_and_load_text_etc(small, sizeof small), 0);
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
    EXPECT_EQ(std::string(small), error_line(2, backslashed(data_) + "\\LEGACY.CSV").substr(0, sizeof small - 1));
}

TEST_F(SharedStartup, WithoutAUserDataFolderTheSaveFolderIsBesideTheData)
{
    // This overrides the fixture's variable for the length of the test and is destroyed before the
    // fixture's own guard, so the two are undone in reverse order.
    vtest::ScopedEnv off("VALDRENNE_USER_DATA_DIR", ".");
    ASSERT_EQ(setup_shared_startup(), 1) << shared_startup_error_text();
    // The result mixes separators: the base folder has backslashes, and "/SaveGame" is added with
    // a forward slash.
    EXPECT_EQ(std::string(global_savegame_path), backslashed(data_) + "/SaveGame");
    EXPECT_TRUE(is_directory(data_ + "/SaveGame"));
}

// A player's first run names a user-data folder that does not exist yet, some levels deep: the whole path is made,
// whether named with a trailing slash or not.
TEST_F(SharedStartup, AUserDataFolderThatDoesNotExistIsMadeWithTheSaveFolder)
{
    for (const std::string leaf : {"new/deeper/still", "other/level/"}) {
        SCOPED_TRACE(leaf);
        // The second leaf ends in a slash, so the path checked below holds "level//SaveGame"; the
        // file system reads the double slash as one.
        const std::string folder = user_.path() + "/" + leaf;
        vtest::ScopedEnv fresh("VALDRENNE_USER_DATA_DIR", folder.c_str());
        ASSERT_EQ(setup_shared_startup(), 1) << shared_startup_error_text();
        EXPECT_TRUE(is_directory(folder + "/SaveGame"));
        ShutdownSharedStartup();
    }
}

// The fonts are the drawing program's: the start-up makes and frees them through the hooks it installed, a
// failed making is the fonts step's line, and with no hooks nothing is made and the step passes.
int g_fonts_made = 0;
int g_fonts_freed = 0;
// What the making hook returns: 1 for fonts made, 0 for a failure. The hooks capture nothing, so
// they reach this value and the counters as globals.
int g_fonts_answer = 1;

TEST_F(SharedStartup, MakesAndFreesTheFontsThroughTheInstalledHooks)
{
    // The guard removes the hooks even when an ASSERT leaves the test early. It runs before
    // TearDown, whose shutdown therefore finds no hooks installed.
    struct Uninstall {
        ~Uninstall() { shared_startup_set_font_hooks(nullptr); }
    } uninstall;
    // The comma operator counts the call first and then gives g_fonts_answer as the result.
    const SharedStartupFontHooks hooks = {[] { return ++g_fonts_made, g_fonts_answer; }, [] { ++g_fonts_freed; },
                                          nullptr};
    shared_startup_set_font_hooks(&hooks);
    ASSERT_EQ(setup_shared_startup(), 1) << shared_startup_error_text();
    EXPECT_EQ(g_fonts_made, 1);
    ShutdownSharedStartup();
    EXPECT_EQ(g_fonts_freed, 1);

    g_fonts_answer = 0;
    EXPECT_EQ(setup_shared_startup(), 0);
    ASSERT_GT(load_text("UIStrings.txt", "PROMPT_STARTUPERROR"), 6);
    EXPECT_EQ(std::string(shared_startup_error_text()), std::string(g_text_lines[6]) + "\n");
    ShutdownSharedStartup();
    // The file the making stopped on follows the step's line, as the player reads it.
    const SharedStartupFontHooks naming = {[] { return 0; }, [] {},
                                           [] { return "CardArt/Damage.pic is missing from the data folder"; }};
    shared_startup_set_font_hooks(&naming);
    EXPECT_EQ(setup_shared_startup(), 0);
    ASSERT_GT(load_text("UIStrings.txt", "PROMPT_STARTUPERROR"), 6);
    // The hook's text has no full stop; the start-up adds it along with the newline.
    EXPECT_EQ(std::string(shared_startup_error_text()),
              std::string(g_text_lines[6]) + "\nCardArt/Damage.pic is missing from the data folder.\n");
    ShutdownSharedStartup();

    shared_startup_set_font_hooks(nullptr);
    // The earlier rounds left both counters above zero, so they are cleared before the run without
    // hooks.
    g_fonts_made = g_fonts_freed = 0;
    ASSERT_EQ(setup_shared_startup(), 1) << shared_startup_error_text();
    ShutdownSharedStartup();
    EXPECT_EQ(g_fonts_made + g_fonts_freed, 0) << "nothing installed: no fonts are made or freed";
}

TEST(DataFolderName, IsTheModuleFolderWholeInItsBuffer)
{
    // The eight extra bytes hold a marker that shows a write past the size the function may use.
    char buffer[GLOBAL_BASE_DIRECTORY_BYTES + 8];
    valdrenne_win32_set_module_path("/games/tolva/valdrenne.exe");
    set_global_base_directory(buffer);
    EXPECT_STREQ(buffer, "\\games\\tolva");

    // The deepest folder a module path holds comes back whole, and nothing is written past the buffer.
    std::memset(buffer, '#', sizeof buffer);
    // The 15 is the folder's leading slash plus the 14 characters of "/valdrenne.exe". The whole
    // path is then one character shorter than the module path buffer, which leaves room for the
    // terminator.
    const std::string folder = "/" + std::string(VALDRENNE_MODULE_PATH_BUFFER - 1 - 15, 'd');
    valdrenne_win32_set_module_path((folder + "/valdrenne.exe").c_str());
    set_global_base_directory(buffer);
    EXPECT_EQ(std::string(buffer), "\\" + folder.substr(1));
    EXPECT_EQ(buffer[GLOBAL_BASE_DIRECTORY_BYTES], '#') << "nothing is written past the buffer";
    valdrenne_win32_set_module_path(nullptr);
    // With no module path set, the folder comes out as "." rather than as an empty string.
    set_global_base_directory(buffer);
    EXPECT_STREQ(buffer, ".");
}

TEST_F(SharedStartup, RunsAgainAndAgain)
{
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(setup_shared_startup(), 1) << "round " << round;
        // A second start-up without a shutdown in between replaces what the first made.
        ASSERT_EQ(setup_shared_startup(), 1);
        // One shutdown releases everything after two start-ups; start-ups are not counted.
        ShutdownSharedStartup();
        EXPECT_EQ(g_shared_offscreen_dc, nullptr);
    }
}

}  // namespace
