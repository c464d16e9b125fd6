// The watcher that gives a message box the keyboard starts just before SDL forks the process that draws the box. The
// forked process holds only the forking thread: a lock the watcher held at that moment (the allocator's, taken in a
// thread's first allocations and whenever its cache runs dry) would stay held there for good, and the box would never
// come while the game waited for it. Here the fork comes right as the watcher starts, as SDL's does, many times over,
// and the forked process allocates as the box's X library does, in every size and past what any cache holds.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

TEST(MessageBoxKeys, TheBoxsProcessForkedAsTheWatcherStartsNeverWaitsOnALockOfTheWatchers)
{
    if (find_program("Xvfb").empty()) GTEST_SKIP() << "Xvfb is needed (Debian package xvfb); the run is skipped";
    XServer server;
    ASSERT_TRUE(server.ready()) << "Xvfb did not start";
    vtest::ScopedEnv display("DISPLAY", server.name().c_str());
    vtest::ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    // The process's video may be another test's (the kit's dummy driver): the watcher works on X11's alone. The
    // driver found here is put back at the end.
    const std::string before = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    while (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "x11", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
    if (!before.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, before.c_str(), SDL_HINT_OVERRIDE);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEO_DRIVER);
    }
}

}  // namespace
