// A test's temporary folder is removed by the process that made it alone. A death test's child ends through exit,
// which runs the destructors of every static folder its parent made before the fork; the tests after it in the
// parent still read them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

TEST(TempDirDeathTest, AChildThatEndsLeavesItsParentsFolderInPlace)
{
    static const vtest::TempDir folder;  // destroyed at exit: in the child too
    folder.write("kept.txt", "kept");
    EXPECT_EXIT(std::exit(0), ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(folder.exists("kept.txt"));
}

TEST(TempDir, TheProcessThatMadeItRemovesIt)
{
    std::string path;
    {
        const vtest::TempDir folder;
        folder.write("gone.txt", "gone");
        path = folder.path();
    }
    EXPECT_NE(access(path.c_str(), F_OK), 0) << path << " is still there";
}

}  // namespace
