// The game texts the engine shows: from the start-up's fixed buffers, or read once from their files without
// disturbing the shared text table; and the texts reaching the prompts of a draw and a trigger.
#include <string>

#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "data/checked_format.h"
#include "duel/duel_texts.h"
#include "duel_fixture.h"
#include "shipped_texts_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"

using namespace duelfx;

namespace {

class TextsTest : public DuelTest {
protected:
    void SetUp() override
    {
        DuelTest::SetUp();
        dir_.write("UIStrings.txt",
                   "@PROMPT_SPECIALFEPHASE\n16\n"
                   "into play\nleaves play\ndamage\nto the graveyard in order\nto the graveyard\ndraw\n"
                   "casting\nability\nupkeep begins\nupkeep ends\ndraw step\nattackers\npay attack\n"
                   "defenders\ncombat ends\nturn ends\n"
                   "@PROMPT_DRAWACARD\n3\nYou draw\nYour library is empty\nThe opponent's library is empty\n");
        dir_.write("promptsX1.txt", "@ANTE_A_CARD\n2\nYou ante\nThe opponent antes\n");
        std::snprintf(global_base_directory, sizeof(global_base_directory), "%s", dir_.path().c_str());
        load_global_ui_strings("UIStrings.txt");
        duel_texts_forget();
    }
    void TearDown() override
    {
        global_base_directory[0] = '\0';
        duel_texts_forget();
        DuelTest::TearDown();
    }
    vtest::TempDir dir_;
};

TEST_F(TextsTest, TextsComeFromTheFixedBuffersOrOnceFromTheirFiles)
{
    std::snprintf(g_text_lines[0], TEXT_LINE_BYTES, "%s", "a behaviour's prompt");
    EXPECT_STREQ(duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_SPECIALFEPHASE", 15), "turn ends");
    EXPECT_STREQ(duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DRAWACARD", 1), "Your library is empty");
    EXPECT_STREQ(duel_text_line("promptsX1.txt", "ANTE_A_CARD", 1), "The opponent antes");
    EXPECT_STREQ(g_text_lines[0], "a behaviour's prompt") << "the shared text table is left alone";
    EXPECT_STREQ(duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DRAWACARD", 3), "");
    EXPECT_STREQ(duel_text_line(DUEL_UI_STRINGS_FILE, "NO_SUCH_SECTION", 0), "");
    EXPECT_STREQ(duel_text_line("missing.txt", "ANTE_A_CARD", 0), "");

    // Read once: a changed file is not read again until the texts are forgotten.
    dir_.write("promptsX1.txt", "@ANTE_A_CARD\n2\nchanged\nchanged\n");
    EXPECT_STREQ(duel_text_line("promptsX1.txt", "ANTE_A_CARD", 0), "You ante");
    duel_texts_forget();
    EXPECT_STREQ(duel_text_line("promptsX1.txt", "ANTE_A_CARD", 0), "changed");
}

int draw_for_human(void*)
{
    return draw_card_for_player(0);
}

TEST_F(TextsTest, AnEmptyLibraryIsAnnouncedWithItsText)
{
    vtest::ScopedVirtualClock clock(1000, 0);
    EXPECT_EQ(duel_call_with_exit_point(draw_for_human, nullptr), DUEL_RESULT_LOST);
    EXPECT_STREQ(headless_duel_screen_last_prompt(), "Your library is empty");
}

TEST_F(TextsTest, TriggerNamesComeFromTheirLines)
{
    EXPECT_STREQ(duel_trigger_name_text(TRIGGER_TURN_ENDS), "turn ends");
    EXPECT_STREQ(duel_trigger_name_text(TRIGGER_LEAVES_PLAY), "leaves play");
    EXPECT_STREQ(duel_trigger_name_text(TRIGGER_DRAW_CARD), "draw");
    EXPECT_STREQ(duel_trigger_name_text(150), "");
}

// The computer's announcements of a spell or an ability paid with X, read with the shipped texts: the caption wraps
// at blanks, so X and its number are written without one between them, where "X = 1" broke after "X =" and left
// the number alone at the start of the next line.
class ShippedAnnouncementsTest : public WithShippedTexts<DuelTest> {};

TEST_F(ShippedAnnouncementsTest, XAndItsNumberStayOnOneLine)
{
    struct Line {
        const char* section;
        int line;
    };
    for (const Line l : {Line{"PROMPT_CAST1", 1}, Line{"PROMPT_TAP1", 1}, Line{"PROMPT_TAP1", 2}}) {
        SCOPED_TRACE(std::string(l.section) + " line " + std::to_string(l.line));
        const FormatArg args[2] = {format_arg("Wilhelmina Montgomery-Wye"), format_arg(1)};
        char text[300];
        checked_format(text, sizeof(text), duel_text_line(DUEL_UI_STRINGS_FILE, l.section, l.line), args);
        const std::string said = text;
        const size_t number = said.find('1');
        ASSERT_NE(number, std::string::npos) << said;
        const size_t word_start = said.rfind(' ', number);
        const std::string word = said.substr(word_start == std::string::npos ? 0 : word_start + 1,
                                             said.find(' ', number) - (word_start == std::string::npos ? 0 : word_start + 1));
        EXPECT_NE(word.find('X'), std::string::npos) << "the number stands apart from X: \"" << said << "\"";
    }
}

}  // namespace
