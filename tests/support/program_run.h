// Running the program (or a tool) as a child process the way the end-to-end tests do, and reading the PNG
// screenshots its scripted runs write.
#pragma once

#include <SDL3/SDL_surface.h>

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

// Starts the program with the arguments and environment changes in folder cwd and waits for it; a run still going
// after timeout_seconds is killed and fails the calling test.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const Environment& environment,
                       const std::string& cwd, int timeout_seconds = 120);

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
