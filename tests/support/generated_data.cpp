// One generated data folder per build, family set and seed, shared by every test process.
//
// Each test runs in a process of its own, so a fixture that ran the generator in its set-up ran it once per test:
// hundreds of identical runs, the larger part of a sanitizer pass. The generator's output depends only on its
// binary, the content folder, the families and the seed, so the first process to ask writes it under a lock and
// the others copy it.
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vtest {
namespace {

uint64_t fnv1a(const std::string& text, uint64_t hash = 1469598103934665603ull)
{
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string hex(uint64_t value)
{
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// What the output depends on besides the families and the seed: the generator binary and every content file.
std::string generator_stamp(const std::string& generator)
{
    std::error_code ec;
    std::string stamp = std::to_string(fs::file_size(generator, ec));
    stamp += ":" + std::to_string(fs::last_write_time(generator, ec).time_since_epoch().count());
    const fs::path content = fs::path(VALDRENNE_SOURCE_DIR) / "content";
    for (fs::recursive_directory_iterator it(content, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        stamp += "|" + it->path().string() + ":" + std::to_string(it->file_size(ec)) + ":" +
                 std::to_string(it->last_write_time(ec).time_since_epoch().count());
    }
    return stamp;
}

std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Holds an exclusive lock on a file for the scope; every process generating the same folder waits here.
class FileLock {
public:
    explicit FileLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd_ >= 0)
            while (flock(fd_, LOCK_EX) != 0) {
            }
    }
    ~FileLock()
    {
        if (fd_ >= 0) close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

bool generate_data(const std::string& dest, const std::string& families, int seed, std::string* log)
{
    const std::string generator = build_dir() + "/valdrenne_datagen";
    const std::string cache = build_dir() + "/test-data";
    std::error_code ec;
    fs::create_directories(cache, ec);

    const std::string request = families + "#" + std::to_string(seed);
    const std::string family_key = hex(fnv1a(request));
    const std::string folder = cache + "/" + family_key + "-" + hex(fnv1a(generator_stamp(generator)));
    const std::string done_mark = folder + "/.generated";
    const std::string output = folder + ".log";
    {
        FileLock lock(cache + "/" + family_key + ".lock");
        if (!lock.held()) {
            if (log != nullptr) *log = "cannot lock " + cache;
            return false;
        }
        if (!fs::exists(done_mark, ec)) {
            // Folders of an older generator or older content for this request are of no further use.
            for (const auto& entry : fs::directory_iterator(cache, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.rfind(family_key + "-", 0) == 0 && entry.path().string() != output) fs::remove_all(entry, ec);
            }
            const std::string partial = folder + ".partial";
            fs::remove_all(partial, ec);
            std::string command = quoted(generator) + " --out " + quoted(partial) + " --only " + quoted(families);
            if (seed >= 0) command += " --seed " + std::to_string(seed);
            command += " > " + quoted(output) + " 2>&1";
            if (std::system(command.c_str()) != 0) {
                if (log != nullptr) *log = read_file(output);
                fs::remove_all(partial, ec);
                return false;
            }
            fs::rename(partial, folder, ec);
            if (ec) {
                if (log != nullptr) *log = "cannot rename " + partial + ": " + ec.message();
                return false;
            }
            write_file(done_mark, request + "\n");
        }
    }
    fs::create_directories(dest, ec);
    fs::copy(folder, dest, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::remove(fs::path(dest) / ".generated", ec);
    if (ec) {
        if (log != nullptr) *log = "cannot copy " + folder + " to " + dest + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace vtest
