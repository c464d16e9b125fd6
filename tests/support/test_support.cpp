/*
 * Sets a headless environment while the program's static objects are built, then gives tests
 * scoped guards and file helpers. A guard changes one piece of process-wide state in its
 * constructor (a variable, the clock, the working directory) and undoes it in its destructor, so
 * nested guards must end in reverse order. The PNG writer builds its file in memory from the chunk
 * helpers and writes it in one go. Reading and writing plain files throws on failure, while saving
 * a picture prints a message and answers false.
 */
#include "support/test_support.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <zlib.h>

#include "win32/clock.h"
#include "win32/winuser_pump.h"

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
    // The path compiled in, so a different VALDRENNE_BUILD_DIR in the environment does not change
    // it.
    return VALDRENNE_BUILD_DIR;
}

TempDir::TempDir() : owner_(getpid())
{
    std::string pattern = (fs::temp_directory_path() / "valdrenne-test-XXXXXX").string();
    // mkdtemp writes the folder's real name over the X's, so it needs a writable buffer with its
    // own terminating null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = buffer.data();
}

TempDir::~TempDir()
{
    if (getpid() != owner_) return;
    // The error code keeps a failed removal from throwing out of the destructor.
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
    // The old value is copied before the change, since setenv may invalidate the pointer getenv
    // gave. The flag tells a variable that was unset from one set to an empty string.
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
    // Goes to real time whatever the clock ran on before: an inner scope's end also ends the
    // virtual time of a scope around it.
    valdrenne_clock_set_real();
}

ScopedNoFrameShownAgain::ScopedNoFrameShownAgain()
{
    valdrenne_win32_set_frame_shown_again_ms(3600u * 1000u);
}

ScopedNoFrameShownAgain::~ScopedNoFrameShownAgain()
{
    valdrenne_win32_set_frame_shown_again_ms(0);
}

ScopedChdir::ScopedChdir(const std::string& path) : old_(fs::current_path().string())
{
    // Throws when the folder cannot be entered; the destructor then does not run, and the old
    // folder is still current.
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

// Flips bytes from offset size / 3 up to, but not including, size * 2 / 3. With 300 bytes the step
// is 6, and offsets 100, 106 and so on to 196 change, 17 bytes in all. The step is at least 1, or
// the loop would never end below 50 bytes. Input of no or one byte comes back unchanged, and a
// second call restores the original.
std::string flip_middle_third(std::string bytes)
{
    const size_t step = std::max<size_t>(1, bytes.size() / 50);
    for (size_t i = bytes.size() / 3; i < bytes.size() * 2 / 3; i += step) bytes[i] = static_cast<char>(bytes[i] ^ 0xA5);
    return bytes;
}

void write_file(const std::string& path, const std::string& bytes)
{
    fs::path p(path);
    // A bare file name has no parent, and create_directories is not to be asked for an empty path.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string font_dir()
{
    const char* dir = std::getenv("VALDRENNE_TEST_FONT_DIR");
    // An empty variable counts as unset.
    return dir != nullptr && *dir != '\0' ? dir : "/usr/share/fonts/truetype/dejavu";
}

std::string artifact_dir()
{
    std::string dir = build_dir() + "/test-artifacts";
    fs::create_directories(dir);
    return dir;
}

namespace {
void put_be32(std::string* out, uint32_t v)
{
    // Highest byte first, as PNG wants its numbers: 640 becomes 00 00 02 80.
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the four type letters and the data.
void put_chunk(std::string* out, const char* type, const std::string& data)
{
    put_be32(out, static_cast<uint32_t>(data.size()));
    const std::string tagged = std::string(type, 4) + data;
    out->append(tagged);
    put_be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(tagged.data()), static_cast<uInt>(tagged.size()))));
}
}  // namespace

// zlib's fastest level: the suite writes a thousand screens, and the default level spent more time compressing them
// than many tests take to run.
bool save_rgba_png(const std::string& path, const uint32_t* pixels, int width, int height, int pitch_bytes)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || pitch_bytes < width * 4) {
        std::fprintf(stderr, "save_rgba_png: %s: no picture of %dx%d\n", path.c_str(), width, height);
        return false;
    }
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    std::string raw;
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        // Rows start pitch_bytes apart, but only the pixels are copied: at width 3 and pitch 16,
        // 12 bytes are taken and 4 of padding skipped.
        raw.append(reinterpret_cast<const char*>(pixels) + static_cast<size_t>(y) * static_cast<size_t>(pitch_bytes), row_bytes);
    }
    // The worst-case size going in; compress2 replaces it with the size really used, to which the
    // buffer is then cut.
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_SPEED) != Z_OK) {
        std::fprintf(stderr, "save_rgba_png: %s: compression failed\n", path.c_str());
        return false;
    }
    packed.resize(packed_size);
    std::string header;
    put_be32(&header, static_cast<uint32_t>(width));
    put_be32(&header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter method, not interlaced
    std::string file("\x89PNG\r\n\x1a\n", 8);
    put_chunk(&file, "IHDR", header);
    put_chunk(&file, "IDAT", packed);
    put_chunk(&file, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Closing flushes the stream, so the check below also sees a write that fails only then.
    out.close();
    if (!out) {
        std::fprintf(stderr, "save_rgba_png: %s could not be written\n", path.c_str());
        return false;
    }
    return true;
}

bool save_surface_png(const std::string& path, SDL_Surface* surface)
{
    // RGBA32 names the byte order in memory, whatever the machine's endianness, which is what
    // save_rgba_png expects. The result is a new surface, freed here; the caller's stays
    // untouched.
    SDL_Surface* rgba = surface != nullptr ? SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (rgba == nullptr) {
        std::fprintf(stderr, "save_surface_png: %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    const bool ok = save_rgba_png(path, static_cast<const uint32_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch);
    SDL_DestroySurface(rgba);
    return ok;
}

}  // namespace vtest
