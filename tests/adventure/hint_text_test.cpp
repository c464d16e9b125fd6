// The shop's card-pair hint and the two word wraps: where lines break for words that fit or not, line breaks in the
// text, the drop-capital wrap's last word, the word scan, the hint's sentence by what the player owns, and the hint
// text read at its offset in a small hand-made hints file.
#include <cstring>
#include <fstream>
#include <string>

#include "adventure/adventure_text_files.h"
#include "adventure/hintText.h"
#include "adventure/new_game.h"
#include "adventure_fixture.h"
#include "support/suite_folders.h"
#include "art/text.h"
#include "data/carddata.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

int width_of(const char* text)
{
    return MeasureTextSpanWidth(&g_page0_window_bounds, text, static_cast<int>(std::strlen(text)));
}

class HintText : public AdventureTest {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1); }
    void SetUp() override
    {
        AdventureTest::SetUp();
        for (int32_t& e : deck) e = -1;
    }
    void TearDown() override
    {
        for (int32_t& e : deck) e = -1;
        AdventureTest::TearDown();
    }
};

std::string popup(const char* text, int width)
{
    char out[512];
    return WrapTextToWidthForPopup(text, out, sizeof out, width);
}

std::string drop_cap(const char* text, int width)
{
    char out[512];
    return WrapTextToWidthForDropCap(text, out, sizeof out, width);
}

TEST_F(HintText, ThePopupWrapFillsEachLineAndKeepsTheTextsLineBreaks)
{
    const int a = width_of("a"), ab = width_of("a b"), wide = width_of("wideword");
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"a b", a, "a\nb"},                  // the second word does not fit: its blank goes
        {"a b", ab, "a b"},
        {"x\n\ny", 1000, "x\n\ny"},          // two line breaks leave an empty line
        {"wideword b", wide - 1, "\nwideword\nb"},  // a first word wider than the limit starts with an empty line
        {"", 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(popup(c.text, c.width), c.wrapped);
    }
    char out[8];
    EXPECT_STREQ(WrapTextToWidthForPopup(nullptr, out, sizeof out, 10), "");
    EXPECT_EQ(WrapTextToWidthForPopup("a", nullptr, 8, 10), nullptr);
    // A long text is cut to the output's size, never written past it.
    char small[6];
    WrapTextToWidthForPopup("one two three four", small, sizeof small, 10000);
    EXPECT_STREQ(small, "one t");
}

TEST_F(HintText, TheDropCapWrapBreaksBeforeWordsThatDoNotFitAndAtLineBreaks)
{
    const int ab = width_of("a b");
    EXPECT_EQ(drop_cap("a b c", ab), "a b\n c") << "the last word goes on a new line, blank and all";
    EXPECT_EQ(drop_cap("a b c", 10000), "a b c");
    EXPECT_EQ(drop_cap("a b c d", width_of("a")), "a\nb\nc\n d") << "the last word keeps its blank";
    EXPECT_EQ(drop_cap("a\n\nb c", 10000), "a\n\nb c") << "one line break out per line break in";
}

TEST_F(HintText, TheWordScanSkipsBlanksAndStopsAfterTheWord)
{
    const char* text = "  one two";
    EXPECT_EQ(FindTextWordBreak(text), text + 5);
    EXPECT_EQ(FindTextWordBreak(text + 5), text + 9);
    EXPECT_EQ(FindTextWordBreak("   "), nullptr);
    EXPECT_EQ(FindTextWordBreak(""), nullptr);
    const char* lines = "ab\ncd";
    EXPECT_EQ(FindTextWordBreak(lines), lines + 2);
}

TEST_F(HintText, TheHintNamesTheCardThePlayerLacksFirstAndReadsItsTextAtItsOffset)
{
    const int a = CardIDFromType(20), b = CardIDFromType(21);
    const std::string name_a = global_cards_data[20].short_name, name_b = global_cards_data[21].short_name;
    const std::string header = "." + std::to_string(a) + " " + std::to_string(b) + " ABCD\n";
    // The hints file is read from the current folder: the test's own, not the data folder every suite shares.
    const vtest::TempDir folder;
    const vtest::ScopedProgramFolder here(vtest::Folder::Current, folder.path());
    {
        std::ofstream hints("hints.txt", std::ios::binary);
        hints << header << "\n\nTrade them in the east.\nNot this line.\n"
              << "." << a << " -1 A\nSeek it out.\n";
    }
    ASSERT_EQ(LoadTownHintMetadata(), 2);
    g_hint_text_offsets[0] = static_cast<int64_t>(header.size());  // at the blank lines before the text
    char message[HINT_POPUP_TEXT_BYTES];

    BuildTownHintMessage(1, message, sizeof message);
    EXPECT_NE(std::string(message).find(name_a), std::string::npos) << message;
    EXPECT_NE(std::string(message).find("Seek it out.\x94"), std::string::npos) << message;

    BuildTownHintMessage(0, message, sizeof message);
    const std::string lacking_a = message;
    EXPECT_LT(lacking_a.find(name_a), lacking_a.find(name_b)) << "without the first card it is named first";
    EXPECT_NE(lacking_a.find("Trade them in the east."), std::string::npos) << "blank lines after the header are skipped";
    EXPECT_EQ(lacking_a.find("Not this line."), std::string::npos);
    deck[0] = 20;
    BuildTownHintMessage(0, message, sizeof message);
    const std::string owning_a = message;
    EXPECT_LT(owning_a.find(name_b), owning_a.find(name_a)) << "owning the first card names the second first";

    std::remove("hints.txt");
    message[0] = '\0';
    AppendTownHintBodyText(0, message, sizeof message);
    EXPECT_STREQ(message, "") << "a missing hints file appends nothing";
}

}  // namespace
