// Every test suite starts with the folders the program reads from as its process's environments named them.
#pragma once

#include <string>
#include <vector>

namespace vtest {

// A folder the program reads from, named in a global that a test's set-up may change: how it is read and named.
struct ProgramFolder {
    const char* what;
    std::string (*read)();
    bool (*name)(const std::string& path);
};

// The current folder, the data folder (global_base_directory), the font folder and the asset folder, in this order.
enum class Folder { Current, Data, Fonts, Assets };
const std::vector<ProgramFolder>& program_folders();

// Names one of them for the length of a scope, then the one named before: a test that reads from a folder of its own
// names it so, rather than take the one its process or an earlier test of its suite named.
class ScopedProgramFolder {
public:
    ScopedProgramFolder(Folder which, const std::string& path);
    ~ScopedProgramFolder();
    ScopedProgramFolder(const ScopedProgramFolder&) = delete;
    ScopedProgramFolder& operator=(const ScopedProgramFolder&) = delete;

private:
    const ProgramFolder& folder_;
    std::string old_;
};

// Takes the folders as they stand, as the ones every suite starts with (done when the environments are set up).
void keep_program_folders();
// Names again the folders kept; the names of those that could not be named again ("" when all were).
std::string restore_program_folders();
// Whether the folders were kept when the environments were set up: the suites' guard is installed.
bool program_folders_kept();

}  // namespace vtest
