// The program in a real X11 window, as players have it: an X server of its own (Xvfb) on a free display, SDL's X11
// video driver, the opening menu on the screen (its screenshot checked by regions) and Escape ending the program.
// Without Xvfb on the machine the test is skipped with the package to install.
#include "program_kit.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace programkit;

std::string find_xvfb()
{
    for (const char* folder : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(folder) + "/Xvfb";
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

bool exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// An Xvfb server started for the test and stopped with it.
class XServer {
public:
    explicit XServer(const std::string& xvfb)
    {
        // A display number no other server holds.
        for (int n = 90 + getpid() % 300; n < 1000; ++n) {
            if (exists("/tmp/.X" + std::to_string(n) + "-lock") || exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
            display_ = n;
            break;
        }
        if (display_ < 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            const std::string name = ":" + std::to_string(display_);
            execl(xvfb.c_str(), "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                  static_cast<char*>(nullptr));
            _exit(93);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!exists(socket) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ready_ = exists(socket);
    }
    ~XServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool ready() const { return ready_; }
    std::string display() const { return ":" + std::to_string(display_); }

private:
    int display_ = -1;
    pid_t pid_ = -1;
    bool ready_ = false;
};

TEST(X11Program, TheOpeningMenuShowsInARealWindowAndEscapeEndsTheProgram)
{
    const std::string xvfb = find_xvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the real-window run is skipped";
    XServer server(xvfb);
    ASSERT_TRUE(server.ready()) << "Xvfb did not start on " << server.display();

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
