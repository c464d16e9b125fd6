// One generated data folder per run of the suite, shared by every test process.
//
// Each test runs in a process of its own, so a fixture that ran the generator in its set-up ran it once per test:
// hundreds of identical runs, the larger part of a sanitizer pass. The suite's set-up (test_data_setup, a CTest
// fixture every test requires) writes each family of the default seed once into <build>/test-data/shared, and a
// test gets its families copied from there. A test run on its own, outside CTest, or one asking for another seed
// falls back to a folder per family set and seed, written by the first process that asks, under a lock.
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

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

std::string shell_quoted(const std::string& text)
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

const std::string& shared_dir()
{
    static const std::string dir = build_dir() + "/test-data/shared";
    return dir;
}

std::vector<std::string> split_families(const std::string& families)
{
    std::vector<std::string> names;
    std::string name;
    for (std::size_t i = 0; i <= families.size(); ++i) {
        if (i == families.size() || families[i] == ',') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else if (families[i] != ' ') {
            name += families[i];
        }
    }
    return names;
}

// The shared folder counts only when it was written by the generator and content the stamp names.
bool shared_is_current()
{
    std::error_code ec;
    const std::string stamp_file = shared_dir() + "/.stamp";
    if (!fs::exists(stamp_file, ec)) return false;
    return read_file(stamp_file) == hex(fnv1a(generator_stamp(VALDRENNE_SHARED_DATAGEN))) + "\n";
}

bool copy_shared(const std::string& dest, const std::vector<std::string>& names)
{
    std::error_code ec;
    for (const auto& name : names)
        if (!fs::is_directory(shared_dir() + "/" + name, ec)) return false;
    fs::create_directories(dest, ec);
    for (const auto& name : names) {
        fs::copy(shared_dir() + "/" + name, dest, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                 ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace

bool prepare_shared_data(std::string* log)
{
    const std::string generator = VALDRENNE_SHARED_DATAGEN;
    std::error_code ec;
    fs::create_directories(build_dir() + "/test-data", ec);
    FileLock lock(build_dir() + "/test-data/shared.lock");
    if (!lock.held()) {
        if (log != nullptr) *log = "cannot lock " + build_dir() + "/test-data";
        return false;
    }
    if (shared_is_current()) return true;
    const std::string partial = shared_dir() + ".partial";
    fs::remove_all(partial, ec);
    fs::remove_all(shared_dir(), ec);
    fs::create_directories(partial, ec);
    const std::string list_file = partial + "/.families";
    if (std::system((shell_quoted(generator) + " --list > " + shell_quoted(list_file) + " 2>&1").c_str()) != 0) {
        if (log != nullptr) *log = "cannot list the generator's families: " + read_file(list_file);
        return false;
    }
    std::vector<std::string> names;
    {
        std::istringstream lines(read_file(list_file));
        std::string order, name;
        while (lines >> order >> name) names.push_back(name);
    }
    // Families write disjoint files and read none of each other's, so each gets a folder of its own and they run
    // side by side; a test's folder is then the union of the folders of its families.
    std::atomic<std::size_t> next{0};
    std::mutex failed_lock;
    std::string failed;
    auto worker = [&] {
        for (std::size_t i = next++; i < names.size(); i = next++) {
            const std::string out = partial + "/" + names[i];
            const std::string output = partial + "/" + names[i] + ".log";
            const std::string command = shell_quoted(generator) + " --out " + shell_quoted(out) + " --only " + shell_quoted(names[i]) +
                                        " > " + shell_quoted(output) + " 2>&1";
            if (std::system(command.c_str()) != 0) {
                std::lock_guard<std::mutex> hold(failed_lock);
                failed += names[i] + ":\n" + read_file(output) + "\n";
            }
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) workers.emplace_back(worker);
    for (auto& w : workers) w.join();
    if (!failed.empty() || names.empty()) {
        if (log != nullptr) *log = names.empty() ? "the generator lists no families" : failed;
        return false;
    }
    write_file(partial + "/.stamp", hex(fnv1a(generator_stamp(generator))) + "\n");
    fs::rename(partial, shared_dir(), ec);
    if (ec) {
        if (log != nullptr) *log = "cannot rename " + partial + ": " + ec.message();
        return false;
    }
    return true;
}

bool generate_data(const std::string& dest, const std::string& families, int seed, std::string* log)
{
    if (seed < 0 && shared_is_current() && copy_shared(dest, split_families(families))) return true;

    // The generator that wrote the shared folder writes these too: its files do not depend on how it was built, and
    // the sanitizer pass hands in the plain one, several times faster. The tests of the generator run this build's.
    const std::string generator = VALDRENNE_SHARED_DATAGEN;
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
            std::string command = shell_quoted(generator) + " --out " + shell_quoted(partial) + " --only " + shell_quoted(families);
            if (seed >= 0) command += " --seed " + std::to_string(seed);
            command += " > " + shell_quoted(output) + " 2>&1";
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
