// The program in a real X11 window, as players have it: an X server of its own (Xvfb) on a free display, SDL's X11
// video driver, the opening menu on the screen (its screenshot checked by regions) and Escape ending the program.
// Without Xvfb on the machine the test is skipped with the package to install.
#include "program_kit.h"

#include <signal.h>
#include <sys/wait.h>

#include <string>

namespace {

using namespace programkit;

// An Xvfb server started for the test, on a display it picks itself, and stopped with it.
class XServer {
public:
    XServer() : pid_(vtest::start_xvfb({"-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, &display_)) {}
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool ready() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    pid_t pid_;
};

TEST(X11Program, TheOpeningMenuShowsInARealWindowAndEscapeEndsTheProgram)
{
    if (vtest::find_program("Xvfb").empty())
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the real-window run is skipped";
    XServer server;
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";

    vtest::TempDir scratch;
    const std::string shot = scratch.file("opening.png");
    const std::string script = "wait 10\nscreenshot " + shot + "\nwait 2\nkey Escape\n";
    // A message box would wait for a person on a real display: none may appear on this path.
    const ProgramRun run = run_script(scratch, script,
                                      {{"DISPLAY", server.display()}, {"SDL_VIDEODRIVER", "x11"},
                                       {"WAYLAND_DISPLAY", ""}},
                                      /*check_leaks=*/false);
    EXPECT_EQ(run.status, 0) << run.err;
    expect_opening_menu(Screenshot(shot));
}

}  // namespace
