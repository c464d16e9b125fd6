// The sectioned text loader: finding a section, its count limits, what a failed load leaves in the shared
// line table, line ends, overlong lines and the backslash-n conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/duel_state_flags.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "support/test_support.h"

namespace {

// Each test writes its texts into a fresh folder that serves as the base directory. The line table
// is shared by the whole process, so it is filled with known text first, and a line the loader
// left alone can be told from one it read.
class TextLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::snprintf(global_base_directory, sizeof global_base_directory, "%s", dir_.path().c_str());
        // A value other than 0 could gate LoadTextSectionLines, so each test starts with it
        // cleared.
        g_duel_ai_mode_state = 0;
        fill_table("stale");
    }
    void TearDown() override { global_base_directory[0] = '\0'; }

    static void fill_table(const char* prefix)
    {
        for (int i = 0; i < TEXT_LINE_TABLE_LINES; ++i)
            std::snprintf(g_text_lines[i], TEXT_LINE_BYTES, "%s %d", prefix, i);
    }
    // The count written and the number of lines are separate, so a section can promise more than
    // it holds: section("SHORT", 5, 2) writes the count 5 and then only two lines.
    static std::string section(const std::string& name, int count, int lines, const std::string& end = "\n")
    {
        std::string s = "@" + name + end + std::to_string(count) + end;
        for (int i = 0; i < lines; ++i) s += "line " + std::to_string(i) + end;
        return s;
    }
    void write(const std::string& bytes) { dir_.write("texts.txt", bytes); }

    vtest::TempDir dir_;
};

TEST_F(TextLoader, FindsTheSectionAmongOthersAndTheFirstMatchWins)
{
    // The second copy of WANTED has a count of 1, so a result of 3 shows that the first one was
    // taken.
    write("prologue\n" + section("OTHER", 2, 2) + "between\n" + section("WANTED", 3, 3) + "@WANTED\n1\nsecond copy\n");
    EXPECT_EQ(load_text("texts.txt", "WANTED"), 3);
    EXPECT_STREQ(g_text_lines[0], "line 0");
    EXPECT_STREQ(g_text_lines[2], "line 2");
    EXPECT_STREQ(g_text_lines[3], "stale 3") << "lines past the count keep what they held";
}

TEST_F(TextLoader, HeaderMustMatchTheWholeLineWithCase)
{
    // All four sections have a count of 1, so the return value cannot tell them apart; only the
    // text of the line shows which header matched. The near misses come first, where a loose
    // comparison would stop at them.
    write("@WANTED \n1\nblank after\n@wanted\n1\nlower case\n@WANTEDX\n1\nlonger\n@WANTED\n1\nexact\n");
    EXPECT_EQ(load_text("texts.txt", "WANTED"), 1);
    EXPECT_STREQ(g_text_lines[0], "exact");
}

TEST_F(TextLoader, CountLimits)
{
    // 225 is the largest count accepted. OVER really holds its 226 lines, so it is refused for its
    // count and not for ending early.
    write(section("ZERO", 0, 0) + section("MAX", 225, 225) + section("OVER", 226, 226) + section("NEG", -1, 0) +
          "@WORDY\nten\nline\n@SPACED\n  7 lines follow\na\nb\nc\nd\ne\nf\ng\n");
    EXPECT_EQ(load_text("texts.txt", "ZERO"), 0);
    EXPECT_STREQ(g_text_lines[0], "stale 0") << "an empty section leaves the table alone";
    EXPECT_EQ(load_text("texts.txt", "MAX"), 225);
    EXPECT_STREQ(g_text_lines[224], "line 224");
    EXPECT_STREQ(g_text_lines[225], "stale 225");

    fill_table("again");
    EXPECT_EQ(load_text("texts.txt", "OVER"), -1);
    EXPECT_EQ(load_text("texts.txt", "NEG"), -1);
    EXPECT_EQ(load_text("texts.txt", "WORDY"), -1) << "a count that is not a number";
    EXPECT_STREQ(g_text_lines[0], "again 0") << "a refused count reads no line";
    EXPECT_EQ(load_text("texts.txt", "SPACED"), 7) << "blanks before the number and words after it";
    EXPECT_STREQ(g_text_lines[6], "g");
}

TEST_F(TextLoader, FailuresKeepTheStaleLines)
{
    write(section("SHORT", 5, 2));
    EXPECT_EQ(load_text("texts.txt", "MISSING"), -1);
    EXPECT_STREQ(g_text_lines[0], "stale 0");
    EXPECT_EQ(load_text("nofile.txt", "SHORT"), -1);
    EXPECT_STREQ(g_text_lines[0], "stale 0");

    // A file that ends inside the section: the lines read so far are in the table, the rest is stale.
    EXPECT_EQ(load_text("texts.txt", "SHORT"), -1);
    // The loader writes straight into the table as it reads, so a result of -1 does not mean that
    // the table is unchanged.
    EXPECT_STREQ(g_text_lines[0], "line 0");
    EXPECT_STREQ(g_text_lines[1], "line 1");
    EXPECT_STREQ(g_text_lines[2], "stale 2");

    // A header with no count line after it.
    write("@ALONE\n");
    fill_table("kept");
    EXPECT_EQ(load_text("texts.txt", "ALONE"), -1);
    EXPECT_STREQ(g_text_lines[0], "kept 0");
}

TEST_F(TextLoader, CrLfAndLfGiveTheSameLines)
{
    write(section("ENDS", 3, 3, "\r\n"));
    ASSERT_EQ(load_text("texts.txt", "ENDS"), 3);
    EXPECT_STREQ(g_text_lines[0], "line 0");
    EXPECT_STREQ(g_text_lines[2], "line 2");
}

// Lines around the read size, where a CR LF end can be cut between its two characters: both line ends give
// the same lines, and the line after the long one stays in its place. A line of 299 characters or more is
// split, its rest (empty for 299) read as the next line.
TEST_F(TextLoader, LinesAroundTheReadSizeLoadTheSameWithEitherLineEnd)
{
    struct Case {
        int length;
        std::vector<std::string> lines;  // what the loader gives for the section below
    };
    const std::string y297(297, 'y'), y298(298, 'y'), y299(299, 'y');
    // The section's count is 3, and the pieces of a split line count towards it. With 300
    // characters the three are 299 characters, the one left over and "after", so "end" is not
    // read.
    const Case cases[] = {
        {297, {y297, "after", "end"}},
        {298, {y298, "after", "end"}},
        {299, {y299, "", "after"}},
        {300, {y299, "y", "after"}},
    };
    for (const Case& c : cases) {
        for (const char* end : {"\n", "\r\n"}) {
            const std::string e = end;
            // The long line also names a section: its header must be found with either end.
            const std::string name(static_cast<size_t>(std::min(c.length, 298)) - 1, 'N');
            write("@SECTION" + e + "3" + e + std::string(static_cast<size_t>(c.length), 'y') + e + "after" + e + "end" + e +
                  "@" + name + e + "1" + e + "found" + e);
            const std::string label = std::to_string(c.length) + (e == "\n" ? " LF" : " CR LF");
            // Each round needs a clean table, since the lines of the round before would be nearly
            // the same as the ones expected now.
            fill_table("stale");
            ASSERT_EQ(load_text("texts.txt", "SECTION"), 3) << label;
            for (int i = 0; i < 3; ++i) EXPECT_EQ(g_text_lines[i], c.lines[static_cast<size_t>(i)]) << label << " line " << i;
            EXPECT_STREQ(g_text_lines[3], "stale 3") << label;
            // The header is the name with "@" before it: 297 characters in the first case and 298
            // in the others. The name is capped there because a header of 299 would itself be
            // split.
            EXPECT_EQ(load_text("texts.txt", name.c_str()), 1) << label << ": a header of " << name.size() + 1;
            EXPECT_STREQ(g_text_lines[0], "found") << label;
        }
    }
}

TEST_F(TextLoader, LastLineWithoutLineEndKeepsEveryCharacter)
{
    write("@LAST\n2\nfirst\nno end");
    ASSERT_EQ(load_text("texts.txt", "LAST"), 2);
    EXPECT_STREQ(g_text_lines[0], "first");
    EXPECT_STREQ(g_text_lines[1], "no end");
}

TEST_F(TextLoader, OverlongLineIsSplitWithoutLosingCharacters)
{
    const std::string long_line(320, 'x');
    // The count is 2 although the file has one line after it: 320 characters come back as 299 and
    // 21.
    write("@LONG\n2\n" + long_line + "\n");
    ASSERT_EQ(load_text("texts.txt", "LONG"), 2);
    EXPECT_EQ(std::strlen(g_text_lines[0]), 299u);
    EXPECT_EQ(std::strlen(g_text_lines[1]), 21u) << "the rest comes as the next line";

    const std::string longest(TEXT_LINE_MAX_CHARS, 'y');
    write("@FITS\n1\n" + longest + "\n");
    ASSERT_EQ(load_text("texts.txt", "FITS"), 1);
    EXPECT_EQ(std::string(g_text_lines[0]), longest);
}

TEST_F(TextLoader, BackslashNBecomesANewlineOnlyForTheConvertingLoader)
{
    // In the file the second line is "back", two backslashes and an n. The converting loader
    // replaces only the last backslash with its n, so one backslash stays before the newline; a
    // backslash followed by t is left as it is.
    write("@ESC\n2\nfirst\\nsecond\nback\\\\n and \\t stay\n");
    ASSERT_EQ(load_text("texts.txt", "ESC"), 2);
    EXPECT_STREQ(g_text_lines[0], "first\\nsecond");
    // The section is read from the file again, so this result does not depend on the plain load
    // above.
    ASSERT_EQ(LoadTextSectionLines("texts.txt", "ESC"), 2);
    EXPECT_STREQ(g_text_lines[0], "first\nsecond");
    EXPECT_STREQ(g_text_lines[1], "back\\\n and \\t stay");
}

TEST_F(TextLoader, ConvertingLoaderReadsNothingWhileTheComputerSimulates)
{
    write(section("SIM", 1, 1));
    g_duel_ai_mode_state = 1;
    // The gated loader answers 0, as for an empty section, and not the -1 of a failure, so a
    // caller that checks only for -1 goes on with the old lines.
    EXPECT_EQ(LoadTextSectionLines("texts.txt", "SIM"), 0);
    EXPECT_STREQ(g_text_lines[0], "stale 0");
    EXPECT_EQ(load_text("texts.txt", "SIM"), 1) << "the plain loader is not gated";
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(LoadTextSectionLines("texts.txt", "MISSING"), -1);
}

TEST_F(TextLoader, FileNamesResolveBelowTheBaseFolderInAnyCase)
{
    dir_.write("Sub/Mixed.TXT", section("IN", 1, 1));
    // Both the separator and the case differ from the file on disk, so the loader has to resolve
    // each part of the path.
    EXPECT_EQ(load_text("sub\\mixed.txt", "IN"), 1);
    EXPECT_STREQ(g_text_lines[0], "line 0");
    EXPECT_EQ(load_text(nullptr, "IN"), -1);
    EXPECT_EQ(load_text("sub\\mixed.txt", nullptr), -1);
    // A name of 400 characters is longer than the 299 that one read gives, so no line could match
    // it; the result is the ordinary -1.
    EXPECT_EQ(load_text("sub\\mixed.txt", std::string(400, 'A').c_str()), -1);
}

}  // namespace
