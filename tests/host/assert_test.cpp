// Assertion reporting: the record appended to "assertFile.txt" in the data folder, the message box, the status
// 255 of the fatal form, and the C runtime's form that aborts.
#include <gtest/gtest.h>

#include <SDL3/SDL_messagebox.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "data/global_state.h"
#include "win32/assert.h"
#include "support/test_support.h"
#include "win32/winbase_compat.h"

namespace {

// The texts are copied because the pointers in SDL_MessageBoxData belong to the caller and need
// not outlive the presenter call.
struct ShownBox {
    std::string title;
    std::string message;
    int buttons;
};

std::vector<ShownBox>& shown()
{
    // Function-local, so the plain function record_box and the test bodies reach the same list. It
    // outlives each test, hence the clear in SetUp.
    static std::vector<ShownBox> boxes;
    return boxes;
}

// Answers as if the user had pressed OK; that IDOK is what assert_noabort then returns to the
// tests.
bool record_box(const SDL_MessageBoxData* box, int* button)
{
    shown().push_back(ShownBox{box->title, box->message, box->numbuttons});
    *button = IDOK;
    return true;
}

class AssertTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The child of a death test is forked from this process, so it writes where the parent looks.
        GTEST_FLAG_SET(death_test_style, "fast");
        std::snprintf(global_base_directory, sizeof global_base_directory, "%s", folder.path().c_str());
        shown().clear();
        valdrenne_set_message_box_presenter(record_box);
    }
    void TearDown() override
    {
        valdrenne_set_message_box_presenter(nullptr);
        global_base_directory[0] = '\0';
    }
    // A missing file and an empty one both read as "", which is enough for the tests that expect
    // no record.
    std::string log() const { return folder.exists("assertFile.txt") ? folder.read("assertFile.txt") : ""; }
    vtest::TempDir folder;
};

// The log with each ctime line ("Www Mmm dd hh:mm:ss yyyy") replaced by "<time>".
std::string with_time_lines_marked(const std::string& log)
{
    auto digits = [](const std::string& l, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (l[i] < '0' || l[i] > '9') return false;
        return true;
    };
    std::istringstream lines(log);
    std::string out;
    for (std::string l; std::getline(lines, l);) {
        // The length test stands first, so the fixed indexes after it stay inside the line. Only
        // the hour and the year are checked for digits, since ctime pads a one-digit day with a
        // space.
        const bool time = l.size() == 24 && l[3] == ' ' && l[7] == ' ' && l[10] == ' ' && l[13] == ':' &&
                          l[16] == ':' && l[19] == ' ' && digits(l, 11, 13) && digits(l, 20, 24);
        out += (time ? "<time>" : l) + "\n";
    }
    return out;
}

// Parentheses around the name keep a function-like macro called assert from expanding, so the
// function itself is called.
TEST_F(AssertTest, AHoldingConditionReportsNothing)
{
    (assert)(1, "duel.cpp", 10, "never %d", 1);
    EXPECT_EQ(assert_noabort(5, "duel.cpp", 11, "never"), 0);
    EXPECT_EQ(log(), "");
    EXPECT_TRUE(shown().empty());
}

TEST_F(AssertTest, TheNonAbortingFormWritesTheRecordShowsTheBoxAndReturns)
{
    EXPECT_EQ(assert_noabort(0, "lib.cpp", 42, "Graphic Page number out of range: %d\n", 12), IDOK);
    EXPECT_STREQ(g_assertMessageBuffer, "File-> lib.cpp, Line-> 42\nGraphic Page number out of range: 12\n");
    // The format ends in a newline and the record adds one more, so the log closes with an empty
    // line that the buffer lacks.
    EXPECT_EQ(with_time_lines_marked(log()),
              "<time>\nFile-> lib.cpp, Line-> 42\nGraphic Page number out of range: 12\n\n");
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Assertion Error");
    EXPECT_EQ(shown()[0].message, g_assertMessageBuffer);
    EXPECT_EQ(shown()[0].buttons, 1) << "one OK button";
}

TEST_F(AssertTest, ALongMessageIsHeldTo2000CharactersAndAMissingFormatReportsThePlace)
{
    const std::string long_text(5000, 'x');
    assert_noabort(0, "a.cpp", 1, "%s", long_text.c_str());
    // 1999 characters and the terminator fill the 2000.
    EXPECT_EQ(std::strlen(g_assertMessageBuffer), 1999u);
    assert_noabort(0, nullptr, 7, nullptr);
    EXPECT_STREQ(g_assertMessageBuffer, "File-> , Line-> 7\n");
}

TEST_F(AssertTest, AReportWhoseLogCannotBeOpenedStillShowsItsBox)
{
    // The parent folder is absent too, so the open fails; the last check shows that the reporter
    // creates no folders of its own.
    std::snprintf(global_base_directory, sizeof global_base_directory, "%s", folder.file("missing/folder").c_str());
    EXPECT_EQ(assert_noabort(0, "x.cpp", 3, "lost"), IDOK);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_FALSE(folder.exists("missing"));
}

// A non-fatal report and then a fatal one: two records, each with its own time line, and status 255.
TEST_F(AssertTest, TheFatalFormEndsTheProcessWithStatus255AfterItsRecord)
{
    // The statement runs in a child process, so its boxes never reach this process's list, but its
    // log file does. Status 3 differs from 255, so a fatal form that returned would fail the test.
    EXPECT_EXIT(
        {
            assert_noabort(0, "first.cpp", 1, "warned");
            (assert)(0, "second.cpp", 2, "fatal %s", "error");
            std::_Exit(3);  // not reached
        },
        testing::ExitedWithCode(255), "");
    EXPECT_EQ(with_time_lines_marked(log()),
              "<time>\nFile-> first.cpp, Line-> 1\nwarned\n<time>\nFile-> second.cpp, Line-> 2\nfatal error\n");
}

TEST_F(AssertTest, TheCRuntimeFormWritesToStandardErrorAndAborts)
{
    // The text is a regular expression matched against the child's standard error, hence the
    // escaped dot.
    EXPECT_DEATH(_assert("count > 0", "deck.cpp", 77), "Assertion failed: count > 0, file deck\\.cpp, line 77");
    EXPECT_DEATH(_assert(nullptr, nullptr, 5), "Assertion failed: , file , line 5");
    EXPECT_EQ(log(), "");
}

}  // namespace
