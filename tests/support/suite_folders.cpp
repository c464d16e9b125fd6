// Small suites share a process (cmake/SuiteTests.cmake). A suite's set-up that names a data, font or asset folder of
// its own, or makes a folder current, and leaves it so would set up the next suite of its process from its own files,
// which a suite run alone never sees. So each suite starts with the folders its process's environments left, named
// again by one listener that every suite passes: no suite has to put back what it named, and a suite added later is
// kept the same. Where several files' environments set up in one process, each naming folders for its own files'
// tests, the folders the last one named are no process's default for the others: a suite then starts with the
// folders of the environment its file uses (file_environment.h), named after the process's. Linked into every test
// program as an object of its own: a library's member would be left out of a program that names none of its symbols.
#include "support/suite_folders.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "win32/asset_manager.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"

// The data folder lies in the data library, above this one: a weak reference finds it where the program links that
// library, and nothing (a null address) in the programs below it.
extern char global_base_directory[] __attribute__((weak));
// Its size, which the data library takes from the file layer (GLOBAL_BASE_DIRECTORY_BYTES).
constexpr size_t kDataFolderBytes = VALDRENNE_PATH_BUFFER;

namespace vtest {
namespace {

std::string current_folder()
{
    char cwd[4096] = "";
    return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
}

std::string data_folder() { return global_base_directory != nullptr ? global_base_directory : ""; }

bool name_data_folder(const std::string& path)
{
    if (global_base_directory != nullptr) valdrenne_copy_cut(global_base_directory, kDataFolderBytes, path.c_str());
    return true;
}

std::vector<std::string> g_kept;
bool g_was_kept = false;

std::vector<std::pair<SuiteFoldersHook, void*>>& hooks()
{
    // Never destroyed: gtest's environments, which take their hooks out as they go, outlive every static made after
    // the test framework, this list among them.
    static auto* registered = new std::vector<std::pair<SuiteFoldersHook, void*>>;
    return *registered;
}

std::string user_data_folder()
{
    const char* named = std::getenv("VALDRENNE_USER_DATA_DIR");
    return named != nullptr ? named : "";
}

bool name_user_data_folder(const std::string& path)
{
    return (path.empty() ? unsetenv("VALDRENNE_USER_DATA_DIR") : setenv("VALDRENNE_USER_DATA_DIR", path.c_str(), 1)) == 0;
}

class SuitesStartWithTheProcessFolders : public ::testing::EmptyTestEventListener {
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) override { keep_program_folders(); }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override
    {
        const std::string failed = name_suite_folders(suite.total_test_count() > 0 ? suite.GetTestInfo(0)->file() : "");
        if (!failed.empty()) ADD_FAILURE() << suite.name() << " starts without " << failed << " its process named";
    }
};

[[maybe_unused]] const bool g_installed =
    (::testing::UnitTest::GetInstance()->listeners().Append(new SuitesStartWithTheProcessFolders), true);

}  // namespace

const std::vector<ProgramFolder>& program_folders()
{
    static const std::vector<ProgramFolder> folders = {
        {"the current folder", current_folder, [](const std::string& path) { return path.empty() || chdir(path.c_str()) == 0; }},
        {"the data folder", data_folder, name_data_folder},
        {"the font folder", [] { return std::string(valdrenne_default_font_root()); },
         [](const std::string& path) {
             valdrenne_set_default_font_root(path.c_str());
             return true;
         }},
        {"the asset folder", [] { return std::string(valdrenne_assets_root()); },
         [](const std::string& path) {
             valdrenne_assets_set_root(path.c_str());
             return true;
         }},
        {"the folder of the player's files", user_data_folder, name_user_data_folder},
    };
    return folders;
}

void keep_program_folders()
{
    g_kept.clear();
    for (const ProgramFolder& f : program_folders()) g_kept.push_back(f.read());
    g_was_kept = true;
}

std::string restore_program_folders()
{
    std::string failed;
    for (size_t i = 0; i < g_kept.size() && i < program_folders().size(); ++i) {
        const ProgramFolder& f = program_folders()[i];
        if (f.read() != g_kept[i] && !f.name(g_kept[i])) failed += (failed.empty() ? "" : ", ") + std::string(f.what);
    }
    return failed;
}

bool program_folders_kept() { return g_was_kept; }

void add_suite_folders_hook(SuiteFoldersHook hook, void* context) { hooks().emplace_back(hook, context); }

void remove_suite_folders_hook(SuiteFoldersHook hook, void* context)
{
    std::erase(hooks(), std::make_pair(hook, context));
}

std::string name_suite_folders(const char* file)
{
    const std::string failed = restore_program_folders();
    for (const auto& [hook, context] : hooks()) hook(context, file != nullptr ? file : "");
    return failed;
}

ScopedProgramFolder::ScopedProgramFolder(Folder which, const std::string& path)
    : folder_(program_folders()[static_cast<size_t>(which)]), old_(folder_.read())
{
    folder_.name(path);
}

ScopedProgramFolder::~ScopedProgramFolder() { folder_.name(old_); }

}  // namespace vtest
