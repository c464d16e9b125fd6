// Shared kit of the test programs: temporary folders, scoped environment variables, the virtual clock,
// and PNG output of pixels so a failing drawing test leaves a picture to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace vtest {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of scope. Only the
// process that made it removes it: a death test's child ends through exit, which runs the destructors of the
// parent's folders too, and the tests after it in the parent still read them.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + relative
    std::string file(const std::string& relative) const;
    // Writes the bytes, creating the folders on the way.
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path_;
    int owner_;  // the process that made the folder
};

// Sets (or, with value nullptr, unsets) an environment variable and puts the old value back at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_old_;
};

// Puts the program's clock on virtual time for the scope.
class ScopedVirtualClock {
public:
    explicit ScopedVirtualClock(uint64_t start_ms = 1000, uint32_t step_per_read_ms = 0);
    ~ScopedVirtualClock();
};

// For the scope, a standing screen puts its frame up again all the same only after an hour: a test that counts the
// frames a screen puts up on the real clock counts its own, whatever stall a loaded machine gives it.
class ScopedNoFrameShownAgain {
public:
    ScopedNoFrameShownAgain();
    ~ScopedNoFrameShownAgain();
};

// Changes the working directory for the scope.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::string& path);
    ~ScopedChdir();

private:
    std::string old_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// The damaged data tests' bytes-flipped damage: every (size / 50)th byte across the middle third, where every format
// keeps its body rather than its header, XORed with 0xA5.
std::string flip_middle_third(std::string bytes);

// Fills `dest` (created when missing) with a data folder of the generator's `families` (comma-separated, as its
// --only option takes them) and `seed` (-1: the generator's default). The generator runs once per build, family set
// and seed, whichever test process asks first (the others wait on a lock), into <build>/test-data; with the default
// seed the families come from the suite's shared folder when prepare_shared_data has written it for this generator
// and content. Each caller gets its own copy, so a test may change or delete files of it freely. A rebuilt
// generator or changed content makes a fresh folder. Answers false, with the generator's output in *log when given, if it fails.
bool generate_data(const std::string& dest, const std::string& families, int seed = -1, std::string* log = nullptr);

// Writes every family of the default seed into <build>/test-data/shared unless it is there for this generator and
// content already: the suite's set-up, run once before the tests.
bool prepare_shared_data(std::string* log = nullptr);

// The folder of the DejaVu fonts the tests use in place of the game's fonts.
std::string font_dir();

// The build folder, where the program and the tools are.
std::string build_dir();

// Where tests leave their pictures: <build>/test-artifacts, created on demand.
std::string artifact_dir();

// Saves 32-bit pixels (bytes in memory order R, G, B, A) as a PNG; answers false with a message on failure.
bool save_rgba_png(const std::string& path, const uint32_t* pixels, int width, int height, int pitch_bytes);
// Saves an SDL surface of any pixel format through save_rgba_png; false with a message on failure.
bool save_surface_png(const std::string& path, SDL_Surface* surface);

}  // namespace vtest
