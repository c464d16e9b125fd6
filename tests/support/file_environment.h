// A global test environment that sets up only for the files that use it, and whose folders its files' suites start in.
//
// A test program holds every test file of its folder, so an environment that one file (or a kit header) registers
// would otherwise set up for every test of the program: a folder made current, a video driver started, data written
// that the test never reads. This wrapper runs the environment only when a test of a file that named itself a user
// is to run, which is exactly when the environment ran while each file was a program of its own. The folders it names
// (suite_folders.h) are named again at the start of each suite of its files, whatever folders another file's
// environment named after it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/suite_folders.h"

namespace vtest {

// An environment whose set-up leaves more process state its files' tests read than folders (a screen, the pages drawn
// on, a pump): the FileEnvironment that wraps it has it named again at the start of each suite of its files, after
// the folders, whatever a suite of another kit in the process did to it.
class SuiteStartState {
public:
    virtual ~SuiteStartState() = default;
    virtual void name_for_suite() = 0;
};

// What a test of a file that uses a kit's environment without its line (`line`, as the file writes it) is told.
inline std::string kit_line_message(const char* line)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info != nullptr ? info->file() : "the test file") +
           " uses a test kit's environment but does not say so: write " + line + " after its includes";
}

class FileEnvironment : public ::testing::Environment {
public:
    explicit FileEnvironment(::testing::Environment* inner) : inner_(inner)
    {
        add_suite_folders_hook(&FileEnvironment::name_folders_for, this);
    }
    ~FileEnvironment() override
    {
        remove_suite_folders_hook(&FileEnvironment::name_folders_for, this);
        delete inner_;
    }

    // `file` is a test source (VTEST_FILE_USES gives its __FILE__); `tag` is what the file asks of the environment
    // (a kit's data families, say), read back with selected_tags().
    bool use_in(const char* file, std::string tag = {})
    {
        users_.emplace_back(file, std::move(tag));
        return true;
    }

    void SetUp() override
    {
        selected_.clear();
        const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
        for (int s = 0; s < unit.total_test_suite_count(); ++s) {
            const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
            for (int t = 0; t < suite.total_test_count(); ++t) {
                const ::testing::TestInfo& info = *suite.GetTestInfo(t);
                if (!info.should_run()) continue;
                for (const auto& user : users_)
                    if (same_file(info.file(), user.first)) selected_.push_back(user.second);
            }
        }
        active_ = !selected_.empty();
        named_.clear();
        if (!active_) return;
        // The folders the environment names for its files' tests (current, data, fonts, assets, the player's):
        // those it changed, named again at the start of each of their suites.
        std::vector<std::string> before;
        for (const ProgramFolder& folder : program_folders()) before.push_back(folder.read());
        inner_->SetUp();
        for (size_t i = 0; i < before.size(); ++i) {
            const std::string now = program_folders()[i].read();
            if (now != before[i]) named_.emplace_back(i, now);
        }
    }

    void TearDown() override
    {
        if (active_) inner_->TearDown();
        active_ = false;
        named_.clear();
    }

    // The tags of the users with a test to run (one per such test).
    const std::vector<std::string>& selected_tags() const { return selected_; }

    // For a kit's fixture and the helpers that read its environment: "" when the running test's file named itself a
    // user, else the message that names the line the file lacks (`line`, as the file writes it). A test of a file
    // that forgot its line would otherwise meet an environment that never set up, and fail on what it touched first.
    std::string missing_kit_line(const char* line) const
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (info == nullptr) return "";
        for (const auto& user : users_)
            if (same_file(info->file(), user.first)) return "";
        return kit_line_message(line);
    }

private:
    static void name_folders_for(void* context, const char* file)
    {
        const FileEnvironment* self = static_cast<const FileEnvironment*>(context);
        if (!self->active_) return;
        for (const auto& user : self->users_)
            if (same_file(file, user.first)) {
                for (const auto& [index, path] : self->named_) program_folders()[index].name(path);
                if (auto* state = dynamic_cast<SuiteStartState*>(self->inner_)) state->name_for_suite();
                return;
            }
    }

    static bool same_file(const std::string& a, const std::string& b)
    {
        if (a == b) return true;
        const auto base = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
        return base(a) == base(b) && (a.size() < b.size() ? b.ends_with(a) : a.ends_with(b));
    }

    ::testing::Environment* inner_;
    std::vector<std::pair<std::string, std::string>> users_;
    std::vector<std::string> selected_;
    std::vector<std::pair<size_t, std::string>> named_;
    bool active_ = false;
};

// Registers `inner` with gtest, wrapped so that it sets up only for its users.
inline FileEnvironment* add_file_environment(::testing::Environment* inner)
{
    auto* wrapped = new FileEnvironment(inner);
    ::testing::AddGlobalTestEnvironment(wrapped);
    return wrapped;
}

// For an environment a test file registers for itself.
inline FileEnvironment* add_file_environment(::testing::Environment* inner, const char* file)
{
    FileEnvironment* wrapped = add_file_environment(inner);
    wrapped->use_in(file);
    return wrapped;
}

}  // namespace vtest

// A test file names itself a user of a kit's environment with this line, at namespace scope in the file itself: test
// files are compiled in batches of one unit each, which include a kit's header once for all of them, and __FILE__
// names the file the line stands in (a kit's header would name the batch).
#define VTEST_FILE_USES(environment, ...)                                                                              \
    [[maybe_unused]] static const bool VTEST_FILE_USES_NAME(__COUNTER__) =                                            \
        (environment)->use_in(__FILE__ __VA_OPT__(, ) __VA_ARGS__)
#define VTEST_FILE_USES_NAME(counter) VTEST_FILE_USES_NAME_(counter)
#define VTEST_FILE_USES_NAME_(counter) vtest_file_uses_##counter
