#include "support/test_support.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "win32/clock.h"

namespace fs = std::filesystem;

namespace {
// Every test program runs headless: the dummy video driver (offscreen loads EGL, whose leaks drown
// LeakSanitizer reports), the software renderer for stable pixels, no audio
// device. Set before main so that children started by a test inherit it too; a value already set wins.
struct HeadlessEnvironment {
    HeadlessEnvironment()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("VALDRENNE_BUILD_DIR", VALDRENNE_BUILD_DIR, 0);
    }
} g_headless_environment;
}  // namespace

namespace vtest {

std::string build_dir()
{
    return VALDRENNE_BUILD_DIR;
}

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "valdrenne-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TempDir::file(const std::string& relative) const
{
    return path_ + "/" + relative;
}

void TempDir::write(const std::string& relative, const std::string& bytes) const
{
    write_file(file(relative), bytes);
}

std::string TempDir::read(const std::string& relative) const
{
    return read_file(file(relative));
}

bool TempDir::exists(const std::string& relative) const
{
    return fs::exists(file(relative));
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name), had_old_(false)
{
    if (const char* old = std::getenv(name)) {
        had_old_ = true;
        old_ = old;
    }
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_old_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedVirtualClock::ScopedVirtualClock(uint64_t start_ms, uint32_t step_per_read_ms)
{
    valdrenne_clock_set_virtual(start_ms, step_per_read_ms);
}

ScopedVirtualClock::~ScopedVirtualClock()
{
    valdrenne_clock_set_real();
}

ScopedChdir::ScopedChdir(const std::string& path) : old_(fs::current_path().string())
{
    fs::current_path(path);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code ignored;
    fs::current_path(old_, ignored);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string flip_middle_third(std::string bytes)
{
    const size_t step = std::max<size_t>(1, bytes.size() / 50);
    for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += step) bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    return bytes;
}

void write_file(const std::string& path, const std::string& bytes)
{
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string font_dir()
{
    const char* dir = std::getenv("VALDRENNE_TEST_FONT_DIR");
    return dir != nullptr && *dir != '\0' ? dir : "/usr/share/fonts/truetype/dejavu";
}

std::string artifact_dir()
{
    std::string dir = build_dir() + "/test-artifacts";
    fs::create_directories(dir);
    return dir;
}

bool save_rgba_png(const std::string& path, const uint32_t* pixels, int width, int height, int pitch_bytes)
{
    SDL_Surface* surface = SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_RGBA32,
                                                 const_cast<uint32_t*>(pixels), pitch_bytes);
    if (surface == nullptr) {
        std::fprintf(stderr, "save_rgba_png: %s\n", SDL_GetError());
        return false;
    }
    bool ok = IMG_SavePNG(surface, path.c_str());
    if (!ok) std::fprintf(stderr, "save_rgba_png: %s\n", SDL_GetError());
    SDL_DestroySurface(surface);
    return ok;
}

}  // namespace vtest
