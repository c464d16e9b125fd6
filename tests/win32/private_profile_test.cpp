/*
 * Checks reading and writing of INI-style text through the Win32 private profile calls, against
 * real files in temporary folders. The fixture makes a fresh folder the working directory, so the
 * relative names given to the calls resolve there. Each test writes a starting file, makes its
 * calls, then compares return values and the exact bytes left on disk. The last test does without
 * the fixture because it needs separate game and user folders and its own environment setting.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "support/test_support.h"
#include "win32/winbase_compat.h"

namespace {

// Shared by the string and integer tests, so a changed line can alter both. The commented Size
// follows the real one, and Title occurs in two sections, so a parser that ignores comments or
// section bounds returns a wrong value.
const char* const kDuelDat =
    "; duel settings\n"
    "[Fonts]\n"
    "Title = \"DejaVu Sans\"\n"
    "Quote=\"\n"
    "Size\t=  12ab  \r\n"
    "Letters = abc\n"
    "Signed = -7\n"
    "  # Size = 99\n"
    "Empty =\n"
    "[Broken\n"
    "Inside = still fonts\n"
    "[Other]\n"
    "Title = Other title\n";

struct ProfileFixture : ::testing::Test {
    // Declaration order matters: cd takes its path from dir, so dir must be built first, and it is
    // destroyed last.
    vtest::TempDir dir;
    vtest::ScopedEnv env{"VALDRENNE_USER_DATA_DIR", nullptr};
    vtest::ScopedChdir cd{dir.path()};

    // The default file name uses a backslash and capitals while the tests write art/duel.dat, so
    // each lookup that relies on it also exercises path matching.
    std::string get(const char* section, const char* key, const char* fallback = "<default>", const char* file = "Art\\DUEL.DAT")
    {
        char buffer[64];
        DWORD length = GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file);
        // The returned length leaves out the terminator.
        EXPECT_EQ(length, std::strlen(buffer));
        return buffer;
    }
};

}  // namespace

TEST_F(ProfileFixture, ReadsValuesWithQuotesBlanksAndCommentsHandled)
{
    dir.write("art/duel.dat", kDuelDat);
    // Rows expecting <default> prove the lookup missed, since that is the fallback get() passes.
    // Empty expects "" instead: a key without a value still counts as found.
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"fonts", "TITLE", "DejaVu Sans"},  // quotes stripped, case ignored
        {"Fonts", "Quote", "\""},           // a lone quote stays
        {"Fonts", "Size", "12ab"},          // trailing blanks and CR removed
        {"Fonts", "Empty", ""},
        {"Fonts", "Inside", "still fonts"},  // a '[' line without ']' changes nothing
        {"Other", "Title", "Other title"},
        {"Other", "Size", "<default>"},
        {"Missing", "Title", "<default>"},
        {"Fonts", "Nothing", "<default>"},
    };
    for (const Case& c : cases) EXPECT_EQ(get(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // A value longer than the buffer is cut.
    char small[5];
    // Five bytes hold four characters and the terminator, so "DejaVu Sans" becomes "Deja" and the
    // result is 4.
    EXPECT_EQ(GetPrivateProfileStringA("Fonts", "Title", "", small, sizeof small, "art/duel.dat"), 4u);
    EXPECT_STREQ(small, "Deja");
    EXPECT_EQ(GetPrivateProfileStringA("Fonts", "Title", "", nullptr, 5, "art/duel.dat"), 0u);
    EXPECT_EQ(get("Fonts", "Title", nullptr, "nowhere.dat"), "");
}

TEST_F(ProfileFixture, IntegerValuesTakeTheLeadingNumber)
{
    dir.write("art/duel.dat", kDuelDat);
    EXPECT_EQ(GetPrivateProfileIntA("Fonts", "Size", 5, "art/duel.dat"), 12u);
    // The result is unsigned, so -7 comes back wrapped around and the cast restores the sign.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Fonts", "Signed", 5, "art/duel.dat")), -7);
    // Without a leading number the caller's default is returned, not 0.
    EXPECT_EQ(GetPrivateProfileIntA("Fonts", "Letters", 5, "art/duel.dat"), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("Fonts", "Empty", 5, "art/duel.dat"), 5u);
    EXPECT_EQ(GetPrivateProfileIntA("Fonts", "Missing", 5, "art/duel.dat"), 5u);
}

TEST_F(ProfileFixture, WritesReplaceInsertAndDeleteKeys)
{
    dir.write("Game.ini", "[First]\r\na=1\r\nb = 2\r\n[Second]\r\nc=3\r\n");
    // The steps build on one another: each file_after is the next step's input, so their order
    // cannot change.
    struct Step {
        const char* section;
        const char* key;
        const char* value;
        const char* file_after;
    } steps[] = {
        // Replaces in place (CR LF lines of the old file are copied as they were).
        {"first", "B", "two", "[First]\r\na=1\r\nB=two\n[Second]\r\nc=3\r\n"},
        // A new key of a section followed by another goes just before that section's header.
        {"First", "new", "x", "[First]\r\na=1\r\nB=two\nnew=x\n[Second]\r\nc=3\r\n"},
        // A new key of the last section goes at the end.
        {"Second", "d", "4", "[First]\r\na=1\r\nB=two\nnew=x\n[Second]\r\nc=3\r\nd=4\n"},
        // A NULL value deletes the key and adds nothing.
        {"First", "a", nullptr, "[First]\r\nB=two\nnew=x\n[Second]\r\nc=3\r\nd=4\n"},
        {"Third", "gone", nullptr, "[First]\r\nB=two\nnew=x\n[Second]\r\nc=3\r\nd=4\n"},
        // A new section is appended.
        {"Third", "e", "5", "[First]\r\nB=two\nnew=x\n[Second]\r\nc=3\r\nd=4\n\n[Third]\ne=5\n"},
    };
    for (const Step& s : steps) {
        EXPECT_TRUE(WritePrivateProfileStringA(s.section, s.key, s.value, "GAME.INI")) << s.key;
        EXPECT_EQ(dir.read("Game.ini"), s.file_after) << s.key;
    }
    // The write found Game.ini despite the capitals and made no second file.
    EXPECT_FALSE(dir.exists("GAME.INI"));
    EXPECT_FALSE(dir.exists("Game.ini.tmp"));
    EXPECT_EQ(get("Third", "e", "", "game.ini"), "5");
}

TEST_F(ProfileFixture, WritingCreatesAFileAndNeverJoinsALastLineWithoutNewline)
{
    EXPECT_TRUE(WritePrivateProfileStringA("Sec", "k", "v", "fresh.ini"));
    // A new section gets a blank line before its header even in an empty file.
    EXPECT_EQ(dir.read("fresh.ini"), "\n[Sec]\nk=v\n");

    dir.write("open.ini", "[Sec]\nk=v");
    EXPECT_TRUE(WritePrivateProfileStringA("Sec", "n", "w", "open.ini"));
    EXPECT_EQ(dir.read("open.ini"), "[Sec]\nk=v\nn=w\n");

    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "k", "v", "x.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("s", nullptr, "v", "x.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", nullptr));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "k", "v", "nofolder/x.ini"));
}

TEST_F(ProfileFixture, AFailedWriteLeavesTheOldFile)
{
    dir.write("keep.ini", "[S]\nk=old\n");
    // A folder occupying the temporary file's name makes the write fail before keep.ini is
    // replaced.
    ASSERT_EQ(mkdir(dir.file("keep.ini.tmp").c_str(), 0700), 0);
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "new", "keep.ini"));
    EXPECT_EQ(dir.read("keep.ini"), "[S]\nk=old\n");
}

// The temporary file a write renames is the one it wrote, even beside a stale one of another letter case.
TEST_F(ProfileFixture, AStaleTemporaryFileInAnotherCaseDoesNotStopAWrite)
{
    dir.write("keep.ini", "[S]\nk=old\n");
    dir.write("KEEP.INI.TMP", "[S]\nk=crashed\n");
    // Finding the temporary file by a search that ignores case could pick KEEP.INI.TMP and move
    // k=crashed into keep.ini.
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "new", "Keep.ini"));
    EXPECT_EQ(dir.read("keep.ini"), "[S]\nk=new\n");
    EXPECT_EQ(dir.read("KEEP.INI.TMP"), "[S]\nk=crashed\n") << "the stale file is left where it lies";
    EXPECT_FALSE(dir.exists("keep.ini.tmp"));
}

TEST(PrivateProfile, RedirectedFilesAreReadAndReplacedInTheUserDataFolder)
{
    vtest::TempDir game;
    vtest::TempDir user;
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    vtest::ScopedChdir cd(game.path());
    user.write("saveDescs", "[Slots]\n0=First\n");
    // The drive and folder are dropped and the name matches saveDescs in the user folder, ignoring
    // case.
    EXPECT_TRUE(WritePrivateProfileStringA("Slots", "1", "Second", "C:\\Tolva\\SAVEDESCS"));
    EXPECT_EQ(user.read("saveDescs"), "[Slots]\n0=First\n1=Second\n");
    EXPECT_FALSE(game.exists("SAVEDESCS"));
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileStringA("slots", "1", "", buffer, sizeof buffer, "saveDescs"), 6u);
    EXPECT_STREQ(buffer, "Second");
}
