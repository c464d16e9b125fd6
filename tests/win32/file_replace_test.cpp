// Whole-file rewrites: the file is replaced where the layer finds it, through a temporary file of exactly its
// name plus ".tmp", whatever else lies in the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "support/test_support.h"
#include "win32/file_replace.h"

namespace {

TEST(FileReplace, TheFileFoundInAnyCaseIsReplacedThroughItsOwnTemporary)
{
    const struct {
        const char* name;
        const char* beside;  // a file lying beside the target before the write, or nullptr
        bool beside_stays;   // it is still there, untouched, afterwards
    } cases[] = {
        {"nothing beside", nullptr, false},
        {"a stale temporary in another case", "Decks/DECK.DCK.TMP", true},
        {"a stale temporary in lower case", "Decks/deck.dck.tmp", true},
        {"a stale temporary of exactly the name", "Decks/Deck.Dck.tmp", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::TempDir dir;
        vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
        vtest::ScopedChdir cd(dir.path());
        dir.write("Decks/Deck.Dck", "old");
        if (c.beside != nullptr) dir.write(c.beside, "left by a crash");
        ASSERT_EQ(valdrenne_replace_file("DECKS\\deck.DCK", "new", 3), 1);
        EXPECT_EQ(dir.read("Decks/Deck.Dck"), "new") << "the file is replaced where it is stored";
        EXPECT_FALSE(dir.exists("Decks/deck.DCK"));
        EXPECT_FALSE(dir.exists("Decks/Deck.Dck.tmp"));
        if (c.beside_stays) {
            EXPECT_EQ(dir.read(c.beside), "left by a crash");
        }
    }
}

TEST(FileReplace, AWriteThatCannotBeMadeLeavesTheOldFile)
{
    vtest::TempDir dir;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
    dir.write("keep.ini", "old");
    ASSERT_EQ(mkdir(dir.file("keep.ini.tmp").c_str(), 0700), 0);
    EXPECT_EQ(valdrenne_replace_file(dir.file("keep.ini").c_str(), "new", 3), 0);
    EXPECT_EQ(dir.read("keep.ini"), "old");

    FileReplacement replacement;
    FILE* stream = valdrenne_replacement_fopen(dir.file("fresh.ini").c_str(), "w", &replacement);
    ASSERT_NE(stream, nullptr);
    std::fputs("given up", stream);
    std::fclose(stream);
    valdrenne_replacement_discard(&replacement);
    EXPECT_FALSE(dir.exists("fresh.ini"));
    EXPECT_FALSE(dir.exists("fresh.ini.tmp"));
}

// A write that fails says why in the player's words, for what really stands in its way.
TEST(FileReplace, AFailedWriteSaysWhatStandsInItsWay)
{
    const struct {
        const char* name;
        const char* folder;  // made as a folder before the write, or nullptr
        const char* file;    // written as a file before the write, or nullptr
        const char* target;
        const char* words;
    } cases[] = {
        {"a folder where the file goes", "keep.ini", nullptr, "keep.ini", "a folder stands in the file's place"},
        {"a folder where its temporary goes", "keep.ini.tmp", nullptr, "keep.ini", "a folder stands in the file's place"},
        {"a file where its folder goes", nullptr, "Decks", "Decks/deck.dck", "a file stands in its folder's place"},
        {"no folder at all", nullptr, nullptr, "Decks/deck.dck", "its folder does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vtest::TempDir dir;
        vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", nullptr);
        if (c.folder != nullptr) {
            ASSERT_EQ(mkdir(dir.file(c.folder).c_str(), 0700), 0);
        }
        if (c.file != nullptr) dir.write(c.file, "a file");
        errno = 0;
        ASSERT_EQ(valdrenne_replace_file(dir.file(c.target).c_str(), "new", 3), 0);
        EXPECT_STREQ(valdrenne_write_failure_words(errno), c.words);
    }
}

}  // namespace
