// The launch script (scripts/launch.sh) run in a tree of its own: stand-ins for the program and the generator
// record what they were asked, so the test sees when the demo data folder is written again (only when it is
// missing, or its stamp names another generator or other content) and where the player's files are sent.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/test_support.h"

namespace {

// A copy of the script in a tree laid out as the repository is: scripts/, content/ and a build folder with
// the two programs. The generator stand-in counts its runs in generations.log and writes one data file; the
// program stand-in answers --user-data-dir with a folder of the tree and otherwise records its argument and
// VALDRENNE_USER_DATA_DIR in started.log.
class LaunchTree {
public:
    LaunchTree()
    {
        tree_.write("scripts/launch.sh", vtest::read_file(std::string(VALDRENNE_SOURCE_DIR) + "/scripts/launch.sh"));
        tree_.write("content/cards.txt", "Fen Sprite\n");
        tree_.write("content/texts/help.txt", "Isle\n");
        set_generator("");
        tree_.write("build/valdrenne",
                    "#!/bin/sh\n"
                    "if [ \"$1\" = --user-data-dir ]; then echo '" + tree_.file("desktop/valdrenne") + "'; exit 0; fi\n"
                    "echo \"$1|$VALDRENNE_USER_DATA_DIR\" >> '" + tree_.file("started.log") + "'\n");
        make_executable("scripts/launch.sh");
        make_executable("build/valdrenne");
    }

    // The generator stand-in; extra lines make another version of it.
    void set_generator(const std::string& extra)
    {
        tree_.write("build/valdrenne_datagen",
                    "#!/bin/sh\n"
                    "echo run >> '" + tree_.file("generations.log") + "'\n" + extra +
                    "mkdir -p \"$2\" && echo cards > \"$2/CARDS.DAT\"\n");
        make_executable("build/valdrenne_datagen");
    }

    // Runs the script with the arguments and the user-data variable (nullptr: unset); answers its status.
    int launch(const std::string& args = "", const char* user_data = nullptr)
    {
        std::string command = "cd '" + tree_.path() + "' && ";
        command += user_data != nullptr ? "VALDRENNE_USER_DATA_DIR='" + std::string(user_data) + "' "
                                        : std::string("env -u VALDRENNE_USER_DATA_DIR ");
        command += "scripts/launch.sh '" + tree_.file("build") + "' " + args + " > /dev/null 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    int generations() const { return lines("generations.log"); }
    int starts() const { return lines("started.log"); }
    // The last line of started.log.
    std::string last_start() const
    {
        std::string log = tree_.exists("started.log") ? tree_.read("started.log") : "";
        if (!log.empty() && log.back() == '\n') log.pop_back();
        size_t newline = log.rfind('\n');
        return newline == std::string::npos ? log : log.substr(newline + 1);
    }
    const vtest::TempDir& tree() const { return tree_; }

private:
    int lines(const std::string& name) const
    {
        if (!tree_.exists(name)) return 0;
        std::string text = tree_.read(name);
        int n = 0;
        for (char c : text) n += c == '\n';
        return n;
    }
    void make_executable(const std::string& relative) { chmod(tree_.file(relative).c_str(), 0755); }

    vtest::TempDir tree_;
};

}  // namespace

TEST(LaunchScript, TheDemoDataIsWrittenOnlyWhenMissingOrFromAnotherGeneratorOrContent)
{
    LaunchTree t;
    const std::string demo = t.tree().file("build/demo-data");
    const std::string desktop = t.tree().file("desktop/valdrenne");

    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 1) << "missing: written";
    EXPECT_TRUE(t.tree().exists("build/demo-data/.datagen-stamp"));
    EXPECT_EQ(t.last_start(), demo + "|" + desktop) << "the player's files go to the desktop's folder";
    const std::string stamp = t.tree().read("build/demo-data/.datagen-stamp");

    ASSERT_EQ(t.launch(), 0);
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 1) << "up to date: started at once";
    EXPECT_EQ(t.starts(), 3);

    t.tree().write("content/texts/help.txt", "Isle, Grove\n");
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 2) << "other content";
    EXPECT_NE(t.tree().read("build/demo-data/.datagen-stamp"), stamp);
    t.tree().write("content/new.txt", "Crag\n");
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 3) << "a content file more";

    t.set_generator("# another version\n");
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 4) << "another generator";
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 4);

    t.tree().write("build/demo-data/.datagen-stamp", "written by an older generator\n");
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 5) << "a stamp of another version";

    std::system(("rm -rf '" + demo + "'").c_str());
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 6) << "the folder was removed";
    EXPECT_EQ(t.tree().read("build/demo-data/CARDS.DAT"), "cards\n");
}

TEST(LaunchScript, AFileGoneOrCutFromTheDemoDataHasItWrittenAgain)
{
    LaunchTree t;
    ASSERT_EQ(t.launch(), 0);
    ASSERT_EQ(t.generations(), 1);
    // A file the program adds beside the generated ones (its assertion log) changes nothing.
    t.tree().write("build/demo-data/assertFile.txt", "a report\n");
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 1);

    ASSERT_EQ(std::remove(t.tree().file("build/demo-data/CARDS.DAT").c_str()), 0);
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 2) << "a listed file deleted";
    EXPECT_EQ(t.tree().read("build/demo-data/CARDS.DAT"), "cards\n");

    t.tree().write("build/demo-data/CARDS.DAT", "");
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 3) << "a listed file emptied";
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 3) << "whole again: started at once";
    EXPECT_EQ(t.starts(), 5);
}

TEST(LaunchScript, AFailedGenerationLeavesNoStampAndStartsNothing)
{
    LaunchTree t;
    t.set_generator("mkdir -p \"$2\"; echo half > \"$2/CARDS.DAT\"; exit 1\n");
    EXPECT_NE(t.launch(), 0);
    EXPECT_EQ(t.starts(), 0);
    EXPECT_FALSE(t.tree().exists("build/demo-data/.datagen-stamp"));
    t.set_generator("");
    ASSERT_EQ(t.launch(), 0);
    EXPECT_EQ(t.generations(), 2) << "tried again: the half-written folder is not taken for a finished one";
    EXPECT_EQ(t.starts(), 1);
}

TEST(LaunchScript, AGivenDataFolderAndUserDataFolderAreUsedAsTheyAre)
{
    LaunchTree t;
    const std::string mine = t.tree().file("my-data");
    const std::string saves = t.tree().file("saves");
    ASSERT_EQ(t.launch("'" + mine + "'", saves.c_str()), 0);
    EXPECT_EQ(t.generations(), 0) << "no demo data for a folder of one's own";
    EXPECT_EQ(t.last_start(), mine + "|" + saves);
    ASSERT_EQ(t.launch("", saves.c_str()), 0);
    EXPECT_EQ(t.last_start(), t.tree().file("build/demo-data") + "|" + saves);
}
