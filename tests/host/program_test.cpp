// The valdrenne program run as a child process, headless, on a data folder the generator writes, driven through
// the scripted-input seam: the window opens on the adventure's opening menu (a screenshot is checked), scripted
// keys and clicks reach the adventure, a scripted quit or close ends the run with status 0, a failing start-up
// step with status 1 and one line naming it, and a hung run with the frame budget's status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/input_script.h"
#include "support/program_run.h"
#include "support/test_support.h"

namespace {

using vtest::Environment;
using vtest::ProgramRun;
using vtest::Rgb;
using vtest::Screenshot;

ProgramRun run_program(const std::vector<std::string>& args, const Environment& environment, const std::string& cwd)
{
    return vtest::run_program(vtest::build_dir() + "/valdrenne", args, environment, cwd);
}

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        data_ = std::make_unique<vtest::TempDir>();
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_->file("data"),
                                         "host,cards,text,card_palette,card_frames,duel_fonts,adventure_texts,"
                                         "page_fonts,adventure_screens,adventure_sprites,world_data,sounds",
                                         -1, &log))
            << log;
    }
    static void TearDownTestSuite() { data_.reset(); }

    static std::string data_folder() { return data_->file("data"); }
    static std::string data_parent() { return data_->path(); }

    // A run on the data folder with a script and a frame budget; a run that ends through a pump's quit skips the
    // shutdown, so leak checking (in sanitizer builds) is left to the runs that shut down.
    ProgramRun run_script(const std::string& script, Environment environment = {},
                          std::vector<std::string> args = {}, std::string cwd = {}, bool check_leaks = false)
    {
        scratch_.write("script.txt", script);
        environment.emplace_back("VALDRENNE_INPUT_SCRIPT", scratch_.file("script.txt"));
        environment.emplace_back("VALDRENNE_FRAME_BUDGET", "600");
        environment.emplace_back("VALDRENNE_USER_DATA_DIR", scratch_.path());
        if (!check_leaks) {
            const char* asan = std::getenv("ASAN_OPTIONS");
            environment.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
        }
        if (args.empty()) args.push_back(data_folder());
        return run_program(args, environment, cwd.empty() ? scratch_.path() : cwd);
    }

    vtest::TempDir scratch_;

private:
    static inline std::unique_ptr<vtest::TempDir> data_;
};

// The opening menu: its picture's dusk sky at the top, the dark wooden panel of its rows, light text on the rows.
void expect_opening_menu(const std::string& path)
{
    Screenshot shot(path);
    ASSERT_TRUE(shot.loaded()) << path;
    EXPECT_EQ(shot.width(), 1024);
    EXPECT_EQ(shot.height(), 768);
    auto dark_wood = [](const Rgb& c) { return c[0] > c[2] && c[0] < 110 && c[1] < 80; };
    auto light = [](const Rgb& c) { return c[0] > 200 && c[1] > 180 && c[2] > 150; };
    EXPECT_GT(shot.count(300, 470, 740, 720, dark_wood), 440 * 250 / 3) << "the rows' panel";
    EXPECT_GT(shot.count(360, 470, 740, 720, light), 1000) << "the rows' text is drawn in the data folder's font";
    EXPECT_GT(shot.count(0, 0, 1024, 30, [](const Rgb& c) { return c[2] > c[0]; }), 1024 * 30 / 2) << "the sky";
}

TEST_F(ProgramTest, OpensOnTheOpeningMenuAndAScriptedQuitEndsWithStatusZero)
{
    const std::string shot = scratch_.file("frame.png");
    ProgramRun run = run_script("wait 3\nscreenshot\nwait 2\nquit\n", {{"VALDRENNE_SCREENSHOT", shot}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expect_opening_menu(shot);
}

// Keys and clicks travel the whole way: SDL events, the adventure pump's key codes and mouse words, the key queue,
// the adventure's menus. Typed "s" and Return open the difficulty menu, Escape goes back, a click on the exit row
// ends the adventure, and the program shuts down in order.
TEST_F(ProgramTest, ScriptedKeysAndClicksReachTheAdventureAndItsExitShutsDown)
{
    const std::string shot = scratch_.file("difficulty.png");
    const std::string script =
        "wait 2\n"
        "text s\n"
        "key Return\n"
        "wait 3\n"
        "screenshot " + shot + "\n"
        "key Escape\n"
        "wait 3\n"
        "click 515 691\n";
    ProgramRun run = run_script(script, {}, {}, {}, /*check_leaks=*/true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Screenshot difficulty(shot);
    ASSERT_TRUE(difficulty.loaded());
    // The first level's picture: its dark panel where the opening menu shows its sky.
    EXPECT_GT(difficulty.count(745, 135, 905, 250, [](const Rgb& c) { return c[2] >= c[0] && c[0] < 90; }), 160 * 115 / 2);
}

TEST_F(ProgramTest, AWindowCloseEndsWithStatusZeroAndAMissingIconIsIgnored)
{
    ProgramRun run = run_script("wait 2\nclose\n", {{"VALDRENNE_WINDOW_ICON", scratch_.file("no-such-icon.png")}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

// The start-up changes into the data folder and later joins names to it, so a relative folder is made absolute
// first: the fonts of a data folder named relatively are found.
TEST_F(ProgramTest, ARelativeDataFolderWorksLikeAnAbsoluteOne)
{
    const std::string shot = scratch_.file("relative.png");
    ProgramRun run = run_script("wait 3\nscreenshot\nwait 2\nquit\n", {{"VALDRENNE_SCREENSHOT", shot}}, {"data"},
                                data_parent());
    EXPECT_EQ(run.status, 0) << run.err;
    expect_opening_menu(shot);
}

TEST_F(ProgramTest, AFailingStartUpStepEndsWithStatusOneAndOneLineNamingIt)
{
    const struct {
        const char* name;
        std::string script;
        Environment environment;
        std::string line;
    } cases[] = {
        {"no video driver", "quit\n", {{"SDL_VIDEODRIVER", "no-such-driver"}}, "valdrenne: start-up failed: SDL video: "},
        // Wayland's client library complains of the missing runtime folder before SDL gives the back end up: the
        // complaint is the library's, not a line of the program's.
        {"Wayland without its runtime folder", "quit\n",
         {{"SDL_VIDEODRIVER", "wayland"}, {"XDG_RUNTIME_DIR", ""}, {"WAYLAND_DISPLAY", ""}, {"DISPLAY", ""}},
         "valdrenne: start-up failed: SDL video: "},
        {"a script line that is not a step", "wait 1\njump 3\n", {},
         "valdrenne: start-up failed: input script: input script line 2: unknown step"},
        {"a key name SDL does not know", "key Hyperspace\n", {},
         "valdrenne: start-up failed: input script: input script line 1: unknown key name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = run_script(c.script, c.environment);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(c.line, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    Environment budget{{"VALDRENNE_FRAME_BUDGET", "many"}};
    ProgramRun run = run_program({data_folder()}, budget, scratch_.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "valdrenne: start-up failed: input script: VALDRENNE_FRAME_BUDGET is not a positive number: many\n");
}

// A data folder the game cannot start on is named as the player gave it, with what is wrong with it, rather than
// by the first file the start would have missed there.
TEST_F(ProgramTest, ADataFolderThatIsMissingOrHoldsNoGameDataIsSaidAsSuch)
{
    scratch_.write("a-file", "not a folder");
    scratch_.write("other/notes.txt", "a folder of other things");
    std::filesystem::create_directory(scratch_.file("empty"));
    const std::string missing = scratch_.file("no-such-folder");
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"a folder that does not exist", {missing}, "data folder: " + missing + " does not exist."},
        {"a file", {scratch_.file("a-file")}, "data folder: " + scratch_.file("a-file") + " is a file, not a folder."},
        {"an empty folder", {scratch_.file("empty")}, "data folder: " + scratch_.file("empty") + " holds no game data."},
        {"a folder of other files, named relatively", {"other"}, "data folder: other holds no game data."},
        {"no folder given", {},
         "data folder: no data folder was given, and C:/Tolva/Program, the one looked in without it, does not exist."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run = run_program(c.args, {{"VALDRENNE_USER_DATA_DIR", scratch_.file("user")}}, scratch_.path());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "valdrenne: start-up failed: " + c.line + "\n");
    }
}

TEST_F(ProgramTest, AHungRunEndsWhenTheFrameBudgetIsUsedUp)
{
    scratch_.write("script.txt", "wait 5\n");
    const std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    ProgramRun run = run_program({data_folder()},
                                 {{"VALDRENNE_INPUT_SCRIPT", scratch_.file("script.txt")},
                                  {"VALDRENNE_FRAME_BUDGET", "20"},
                                  {"ASAN_OPTIONS", asan + ":detect_leaks=0"}},
                                 scratch_.path());
    EXPECT_EQ(run.status, VALDRENNE_FRAME_BUDGET_STATUS);
    EXPECT_EQ(run.err, "valdrenne: frame budget of 20 frames used up\n");
}

// The launch script asks the program where the player's files belong: the desktop's user-data folder for
// "valdrenne" (under XDG_DATA_HOME, else HOME/.local/share), made when missing, printed without a trailing
// slash; no window is opened for it.
TEST_F(ProgramTest, TheUserDataFolderIsTheDesktopsFolderForTheProgram)
{
    ProgramRun run = run_program({"--user-data-dir"}, {{"XDG_DATA_HOME", scratch_.file("xdg")}}, scratch_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, scratch_.file("xdg") + "/valdrenne\n");
    EXPECT_TRUE(scratch_.exists("xdg/valdrenne"));

    ProgramRun home = run_program({"--user-data-dir"}, {{"XDG_DATA_HOME", ""}, {"HOME", scratch_.file("home")}},
                                  scratch_.path());
    EXPECT_EQ(home.status, 0) << home.err;
    EXPECT_EQ(home.out, scratch_.file("home") + "/.local/share/valdrenne\n");
    EXPECT_TRUE(scratch_.exists("home/.local/share/valdrenne"));
}

}  // namespace
