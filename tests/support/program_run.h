// Running the program (or a tool) as a child process the way the end-to-end tests do, and reading the PNG
// screenshots its scripted runs write.
#pragma once

#include <SDL3/SDL_surface.h>
#include <sys/types.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vtest {

struct ProgramRun {
    int status = -1;  // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Changes to the environment: an empty value unsets the variable.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Where a started child reads and writes: its folder (empty: the test's own), its output and errors, and a descriptor
// of the test's (-1 for none) that the child finds as its descriptor 3.
struct ChildFiles {
    std::string cwd;
    std::string out = "/dev/null";
    std::string err = "/dev/null";
    int pass_fd = -1;
};

// Starts a child process with the arguments and environment changes, its input /dev/null, and returns its process id
// (-1 when it could not start). The child dies with the test's thread that started it, however that ends: a test
// killed at its time limit leaves no program, tool or X server running on to slow the rest of the suite.
pid_t start_program(const std::string& program, const std::vector<std::string>& args, const Environment& environment,
                    const ChildFiles& files = {});
// Waits up to the bound for the child to end: its exit status, or -1 when it did not end in time or ended by a signal.
int wait_program(pid_t pid, int seconds);

// How long a program a test runs may take before it is called hung. The bound only catches a hung program, within the
// test's own time limit: a whole game of a few duels under the sanitizers has taken minutes on a busy machine.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kHungProgramSeconds = 600;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kHungProgramSeconds = 600;
#else
constexpr int kHungProgramSeconds = 120;
#endif
#else
constexpr int kHungProgramSeconds = 120;
#endif
// Kills the child and collects it; nothing for pid -1 or a child already collected.
void stop_program(pid_t pid);

// Starts an X server (Xvfb) with the arguments (the screen among them) on a display the server picks itself, and waits
// until it accepts clients: its process id, its display's name (":N") in *display; -1 when it did not come up. A number
// the test picked would race every other X server started meanwhile on the machine, and its socket appearing would
// not yet mean the server was ready.
pid_t start_xvfb(const std::vector<std::string>& args, std::string* display);

// Starts the program with the arguments and environment changes in folder cwd and waits for it; a run still going
// after timeout_seconds (by default kHungProgramSeconds) is killed and fails the calling test.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const Environment& environment,
                       const std::string& cwd, int timeout_seconds = kHungProgramSeconds);

// The path of an installed program (/usr/bin, /usr/local/bin or /bin); empty when it is not installed.
std::string find_program(const char* name);

using Rgb = std::array<int, 3>;

// A PNG read back as RGBA pixels.
class Screenshot {
public:
    explicit Screenshot(const std::string& path);
    ~Screenshot();
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    int width() const;
    int height() const;
    Rgb at(int x, int y) const;
    // Pixels of [x0, x1) x [y0, y1) that pass the test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgb&)>& test) const;

private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace vtest
