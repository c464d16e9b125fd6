// The valdrenne program run as a child process, headless, on a data folder the generator writes, driven through
// the scripted-input seam: the window opens on the stand-in adventure's frame (a screenshot is checked), scripted
// keys and clicks reach the adventure, a scripted quit or close ends the run with status 0, a failing start-up
// step with status 1 and one line naming it, and a hung run with the frame budget's status.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/input_script.h"
#include "support/test_support.h"

namespace {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;  // an empty value unsets the variable

// Starts the program with the arguments and environment changes in folder cwd and waits for it (a run that is
// still going after two minutes is killed and fails the test).
ProgramRun run_program(const std::vector<std::string>& args, const Environment& environment, const std::string& cwd)
{
    vtest::TempDir scratch;
    const std::string out_path = scratch.file("stdout");
    const std::string err_path = scratch.file("stderr");
    const std::string program = vtest::build_dir() + "/valdrenne";
    pid_t child = fork();
    if (child == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(90);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(91);
        for (const auto& [name, value] : environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(92);
    }
    ProgramRun run;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);  // SDL turns SIGTERM into a quit event; this run is stuck
            waitpid(child, &status, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = vtest::read_file(out_path);
    run.err = vtest::read_file(err_path);
    return run;
}

class ProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        data_ = std::make_unique<vtest::TempDir>();
        const std::string command =
            vtest::build_dir() + "/valdrenne_datagen --out " + data_->file("data") + " --only host,cards,text > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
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

using Rgb = std::array<int, 3>;

// The stand-in adventure's frame: its background and band colours, and white title text.
struct Screenshot {
    explicit Screenshot(const std::string& path)
    {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        EXPECT_NE(loaded, nullptr) << path << ": " << SDL_GetError();
        if (loaded == nullptr) return;
        surface = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
        SDL_DestroySurface(loaded);
    }
    ~Screenshot()
    {
        if (surface != nullptr) SDL_DestroySurface(surface);
    }
    Rgb at(int x, int y) const
    {
        const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    int white_pixels(int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (at(x, y) == Rgb{255, 255, 255}) ++count;
        return count;
    }
    SDL_Surface* surface = nullptr;
};

void expect_stand_in_frame(const std::string& path)
{
    Screenshot shot(path);
    ASSERT_NE(shot.surface, nullptr);
    EXPECT_EQ(shot.surface->w, 1024);
    EXPECT_EQ(shot.surface->h, 768);
    EXPECT_EQ(shot.at(1000, 740), (Rgb{24, 40, 72})) << "background";
    EXPECT_EQ(shot.at(512, 384), (Rgb{200, 160, 40})) << "band";
    EXPECT_GT(shot.white_pixels(64, 48, 400, 120), 400) << "the title is drawn in the data folder's font";
}

TEST_F(ProgramTest, OpensOnTheStandInAdventureFrameAndAScriptedQuitEndsWithStatusZero)
{
    const std::string shot = scratch_.file("frame.png");
    ProgramRun run = run_script("wait 3\nscreenshot\nwait 2\nquit\n", {{"VALDRENNE_SCREENSHOT", shot}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expect_stand_in_frame(shot);
}

// Keys and clicks travel the whole way: SDL events, the adventure pump's key codes and mouse globals, the key
// queue, the adventure. Escape makes the adventure return, and the program shuts down in order.
TEST_F(ProgramTest, ScriptedKeysAndClicksReachTheAdventureAndEscapeShutsDown)
{
    const std::string script =
        "keydown Up\n"
        "keydown Left\n"
        "key Space\n"
        "keyup Left\n"
        "keyup Up\n"
        "text \xC3\xA9\n"
        "keydown Left Shift\n"
        "key Tab\n"
        "keyup Left Shift\n"
        "key F7\n"
        "click 300 400\n"
        "click 10 20 right\n"
        "wait 2\n"
        "key Escape\n";
    ProgramRun run = run_script(script, {}, {}, {}, /*check_leaks=*/true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "valdrenne: key 0x4800\n"
              "valdrenne: key 0x4700\n"
              "valdrenne: key 0x4700\n"
              "valdrenne: key 0x4700\n"
              "valdrenne: key 0x4800\n"
              "valdrenne: key 0x00E9\n"
              "valdrenne: key 0x0F0F\n"
              "valdrenne: click 300 400 1\n"
              "valdrenne: click 10 20 2\n"
              "valdrenne: key 0x011B\n");
    EXPECT_EQ(run.err, "");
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
    expect_stand_in_frame(shot);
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
