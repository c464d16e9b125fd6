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

// The current folder, the data folder (global_base_directory), the font folder, the asset folder and the folder of the
// player's files (VALDRENNE_USER_DATA_DIR; "" when unset), in this order.
enum class Folder { Current, Data, Fonts, Assets, UserData };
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

// A file's environment (file_environment.h) names folders of its own for the suites of the files that use it: at a
// suite's start, once the process's folders are named again, each hook is told the file of the suite's tests and names
// its folders when that file is one of its users. Every suite so starts with the folders of the environment its file
// says it uses, whatever another file's environment, set up later in the same process, named for its own.
using SuiteFoldersHook = void (*)(void* context, const char* file);
void add_suite_folders_hook(SuiteFoldersHook hook, void* context);
void remove_suite_folders_hook(SuiteFoldersHook hook, void* context);
// What the listener does at a suite's start, for the suite whose tests stand in `file` ("" when it has none): the
// process's folders, then those of the environment the file uses. The names of those that could not be named again.
std::string name_suite_folders(const char* file);

}  // namespace vtest
