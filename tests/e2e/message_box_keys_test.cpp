// The watcher that gives a message box the keyboard starts just before SDL forks the process that draws the box. The
// forked process holds only the forking thread: a lock the watcher held at that moment (the allocator's, taken in a
// thread's first allocations and whenever its cache runs dry) would stay held there for good, and the box would never
// come while the game waited for it. Here the fork comes right as the watcher starts, as SDL's does, many times over,
// and the forked process allocates as the box's X library does, in every size and past what any cache holds. The
// forked process draws on a connection of its own: it holds none of the game's to the display (SDL's, the watcher's),
// which would keep the game's windows and a hold of the server alive after the game died, and it ends with the game.
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "real_window_kit.h"
#include "win32/message_box_keys.h"

namespace {

using namespace realwindow;

// What the box's process does first: allocations of every small size, many of each, kept until the end.
[[noreturn]] void allocate_as_the_box_does()
{
    std::vector<void*> blocks;
    blocks.reserve(64 * 256);
    for (size_t size = 16; size <= 4096; size += 64)
        for (int n = 0; n < 256; ++n) blocks.push_back(std::malloc(size));
    for (void* b : blocks) std::free(b);
    _exit(0);
}

// SDL's video on the X11 driver of an Xvfb of the test's own. The process's video may be another test's (the kit's
// dummy driver): the watcher works on X11's alone. The driver found here is put back at the end.
class MessageBoxKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is needed (Debian package xvfb); the run is skipped";
        server_ = std::make_unique<XServer>();
        ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
        display_ = std::make_unique<vtest::ScopedEnv>("DISPLAY", server_->name().c_str());
        driver_ = std::make_unique<vtest::ScopedEnv>("SDL_VIDEODRIVER", "x11");
        before_ = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
        while (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "x11", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    }
    void TearDown() override
    {
        if (server_ == nullptr) return;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
        if (!before_.empty()) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, before_.c_str(), SDL_HINT_OVERRIDE);
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
        }
    }

    std::unique_ptr<XServer> server_;
    std::unique_ptr<vtest::ScopedEnv> display_, driver_;
    std::string before_;
};

TEST_F(MessageBoxKeys, TheBoxsProcessForkedAsTheWatcherStartsNeverWaitsOnALockOfTheWatchers)
{
    for (int round = 0; round < 40; ++round) {
        void* keys = valdrenne_message_box_keys_begin();
        ASSERT_NE(keys, nullptr) << "the watcher did not start";
        const pid_t box = fork();
        if (box == 0) allocate_as_the_box_does();
        ASSERT_GT(box, 0);
        // A forked process that has not ended long after its work takes a moment waits for good.
        const int status = wait_program(box, kHungSeconds);
        if (status == -1) stop_program(box);
        valdrenne_message_box_keys_end(keys);
        ASSERT_EQ(status, 0) << "round " << round << ": the forked process waited on a lock the watcher held at the fork";
    }
}

// The descriptors of this process whose other end is the display's, as the test's own connection names it.
int connections_to_display(const sockaddr_storage& server, socklen_t length)
{
    int found = 0;
    DIR* open_fds = opendir("/proc/self/fd");
    if (open_fds == nullptr) return -1;
    while (const dirent* entry = readdir(open_fds)) {
        const int fd = std::atoi(entry->d_name);
        sockaddr_storage peer;
        socklen_t n = sizeof peer;
        if (entry->d_name[0] != '.' && fd != dirfd(open_fds) && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n) == 0 &&
            n == length && std::memcmp(&peer, &server, n) == 0)
            ++found;
    }
    closedir(open_fds);
    return found;
}

TEST_F(MessageBoxKeys, TheBoxsProcessHoldsNoConnectionOfTheGamesToTheDisplayAndEndsWithTheGame)
{
    sockaddr_storage server;
    socklen_t length = sizeof server;
    ASSERT_EQ(getpeername(ConnectionNumber(server_->display()), reinterpret_cast<sockaddr*>(&server), &length), 0);
    void* keys = valdrenne_message_box_keys_begin();
    ASSERT_NE(keys, nullptr) << "the watcher did not start";
    // SDL's (events, and requests of its own), the watcher's and the test's.
    const int held = connections_to_display(server, length);
    EXPECT_GE(held, 4);
    // The box's answer comes back through a pipe made before the fork, as SDL's does: it stays open in the box's
    // process.
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const pid_t box = fork();
    if (box == 0) {
        int report[2] = {connections_to_display(server, length), 0};
        prctl(PR_GET_PDEATHSIG, &report[1]);
        _exit(write(answer[1], report, sizeof report) == static_cast<ssize_t>(sizeof report) ? 0 : 1);
    }
    ASSERT_GT(box, 0);
    close(answer[1]);
    int report[2] = {-1, -1};
    const ssize_t got = read(answer[0], report, sizeof report);
    close(answer[0]);
    const int status = wait_program(box, kHungSeconds);
    if (status == -1) stop_program(box);
    valdrenne_message_box_keys_end(keys);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report)) << "the box's process could not answer through the pipe made before it";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(report[0], 0) << "the box's process holds connections of the game's to the display (" << held << " in the game)";
    EXPECT_EQ(report[1], SIGKILL) << "the box's process would stand on after the game died";
    // A process forked when no box is asked for is no box's, and keeps what it was given.
    const pid_t other = fork();
    if (other == 0) _exit(connections_to_display(server, length) == held - 1 ? 0 : 1);
    ASSERT_GT(other, 0);
    EXPECT_EQ(wait_program(other, kHungSeconds), 0) << "a process forked outside a box lost its copies of the connections";
}

}  // namespace
