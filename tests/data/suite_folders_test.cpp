// Every suite starts with the folders its process's environments named: the one listener that every suite passes
// names them again, whatever an earlier suite of the process named and left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "support/file_environment.h"
#include "support/program_run.h"
#include "support/suite_folders.h"
#include "support/test_support.h"

namespace {

// Each folder the listener keeps, named elsewhere and put back: a folder added to the table is checked here too.
TEST(SuiteFolders, EachFolderIsNamedAgainAsTheProcessHadIt)
{
    ASSERT_TRUE(vtest::program_folders_kept()) << "the listener never saw the environments set up";
    // The table in the order its names give (vtest::Folder), which the scoped naming picks by.
    ASSERT_EQ(vtest::program_folders().size(), 5u);
    EXPECT_STREQ(vtest::program_folders()[static_cast<size_t>(vtest::Folder::Data)].what, "the data folder");
    EXPECT_STREQ(vtest::program_folders()[static_cast<size_t>(vtest::Folder::Assets)].what, "the asset folder");
    EXPECT_STREQ(vtest::program_folders()[static_cast<size_t>(vtest::Folder::UserData)].what,
                 "the folder of the player's files");
    const vtest::TempDir elsewhere;
    for (const vtest::ProgramFolder& folder : vtest::program_folders()) {
        SCOPED_TRACE(folder.what);
        const std::string had = folder.read();
        ASSERT_TRUE(folder.name(elsewhere.path()));
        ASSERT_EQ(folder.read(), elsewhere.path()) << "naming the folder changed nothing";
        EXPECT_EQ(vtest::restore_program_folders(), "");
        EXPECT_EQ(folder.read(), had);
    }
}

// A folder named for a scope, then the one named before.
TEST(SuiteFolders, AScopedFolderIsPutBackAtTheEndOfItsScope)
{
    const vtest::TempDir elsewhere;
    for (const vtest::Folder which :
         {vtest::Folder::Current, vtest::Folder::Data, vtest::Folder::Fonts, vtest::Folder::Assets, vtest::Folder::UserData}) {
        const vtest::ProgramFolder& folder = vtest::program_folders()[static_cast<size_t>(which)];
        SCOPED_TRACE(folder.what);
        const std::string had = folder.read();
        {
            const vtest::ScopedProgramFolder named(which, elsewhere.path());
            EXPECT_EQ(folder.read(), elsewhere.path());
        }
        EXPECT_EQ(folder.read(), had);
    }
}

// An environment that names a folder of its own, as a kit's names the data it writes.
class NamesTheAssetFolder : public ::testing::Environment {
public:
    explicit NamesTheAssetFolder(std::string path) : path_(std::move(path)) {}
    void SetUp() override { vtest::program_folders()[static_cast<size_t>(vtest::Folder::Assets)].name(path_); }

private:
    std::string path_;
};

// The folders a file's environment named are named again for that file's suites, and only for them: an environment
// set up after it in the same process, for other files, does not leave its folders to them.
TEST(SuiteFolders, ASuiteStartsInTheFoldersOfTheEnvironmentItsFileUses)
{
    const vtest::TempDir kit_folder;
    vtest::FileEnvironment environment(new NamesTheAssetFolder(kit_folder.path()));
    environment.use_in(__FILE__);
    const vtest::ProgramFolder& assets = vtest::program_folders()[static_cast<size_t>(vtest::Folder::Assets)];
    const std::string process = assets.read();
    ASSERT_NE(process, kit_folder.path());
    environment.SetUp();  // this test of the file that uses it runs: it sets up
    EXPECT_EQ(assets.read(), kit_folder.path());
    EXPECT_EQ(vtest::name_suite_folders("elsewhere/another_test.cpp"), "");
    EXPECT_EQ(assets.read(), process) << "a suite of another file starts in the process's folder";
    EXPECT_EQ(vtest::name_suite_folders(__FILE__), "");
    EXPECT_EQ(assets.read(), kit_folder.path()) << "a suite of the file that uses it starts in the environment's";
    environment.TearDown();
    EXPECT_EQ(vtest::name_suite_folders(__FILE__), "");
    EXPECT_EQ(assets.read(), process) << "an environment torn down names nothing";
}

// The two suites below run together only in the child process the last test starts (the variable says so), in this
// order: the first leaves every folder named, the second must start with none of them.
constexpr const char* kChildVariable = "VALDRENNE_SUITE_FOLDERS_CHILD";

bool in_the_child() { return std::getenv(kChildVariable) != nullptr; }

const vtest::TempDir& left_folder()
{
    static const vtest::TempDir folder;  // outlives the suite that names it: the next must not start in it
    return folder;
}

TEST(SuiteFoldersLeftNamed, EveryFolderIsNamedAndLeft)
{
    if (!in_the_child()) GTEST_SKIP() << "runs in the child of SuiteFolders.ASuiteStartsWithNoneOfTheFoldersTheOneBeforeLeft";
    for (const vtest::ProgramFolder& folder : vtest::program_folders())
        ASSERT_TRUE(folder.name(left_folder().path())) << folder.what;
}

TEST(SuiteFoldersAfterThem, NoneOfThemIsNamedStill)
{
    if (!in_the_child()) GTEST_SKIP() << "runs in the child of SuiteFolders.ASuiteStartsWithNoneOfTheFoldersTheOneBeforeLeft";
    for (const vtest::ProgramFolder& folder : vtest::program_folders())
        EXPECT_NE(folder.read(), left_folder().path()) << folder.what << " is still the one the suite before named";
}

TEST(SuiteFolders, ASuiteStartsWithNoneOfTheFoldersTheOneBeforeLeft)
{
    const vtest::TempDir here;
    char self[4096] = "";
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const vtest::ProgramRun run =
        vtest::run_program(std::string(self, static_cast<size_t>(length)), {"--gtest_filter=SuiteFoldersLeftNamed.*:SuiteFoldersAfterThem.*"},
                           {{kChildVariable, "1"}}, here.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 2 tests."), std::string::npos) << run.out;
}

}  // namespace
