// The texts of card drawing that need no pictures: mana tokens and cost strings, power and toughness, the
// removal of word marks, the artist line, and which set symbol a card shows.
#include <gtest/gtest.h>

#include <string>

#include "art/drawing.h"
#include "art/mana_symbols.h"

namespace {

// A known token gives its code and moves the cursor past the bar and its letter or digits.
// Anything else gives 0 and leaves the cursor where it was, which the consumed column checks. Ten
// is the one token of three characters: "|10|G" stops before the second bar, and in "|1 0" the
// space ends the token after the 1. Letters count in capitals only, so "|g" is refused.
TEST(ManaTokens, EachCodeAndHowFarTheCursorMoves)
{
    const struct {
        const char* text;
        int code;
        int consumed;
    } cases[] = {
        {"|0", kManaCodeZero, 2}, {"|1", -14, 2},          {"|9", -6, 2},           {"|10", kManaCodeTen, 3},
        {"|10|G", kManaCodeTen, 3}, {"|1 0", -14, 2},      {"|W", kManaCodeWhite, 2}, {"|R", kManaCodeRed, 2},
        {"|U", kManaCodeBlue, 2}, {"|B", kManaCodeBlack, 2}, {"|G", kManaCodeGreen, 2}, {"|T", kManaCodeTap, 2},
        {"|X", kManaCodeX, 2},    {"|Z", 0, 0},              {"|g", 0, 0},            {"|S", 0, 0},
        {"|H", 0, 0},             {"|", 0, 0},               {"G", 0, 0},             {"", 0, 0},
    };
    for (const auto& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(GetNextManaSymbol(&cursor), c.code) << c.text;
        EXPECT_EQ(cursor - c.text, c.consumed) << c.text;
    }
    // A null cursor address must give 0 without being read.
    EXPECT_EQ(GetNextManaSymbol(nullptr), 0);
}

// The cell is a place in the symbol strip, counted from 0, and does not simply follow the code:
// for 1 and 9 it is the code plus 16 (-14 gives 2, -6 gives 10), but tap has the lowest code and
// the last cell, 17. Numbers just outside the codes, 0 and -19, give -1.
TEST(ManaTokens, EveryCodeHasItsCellAndByte)
{
    const struct {
        int code;
        int cell;
    } cases[] = {{kManaCodeX, 0},     {kManaCodeZero, 1},   {-14, 2},          {-6, 10},          {kManaCodeTen, 11},
                 {kManaCodeWhite, 12}, {kManaCodeRed, 13},  {kManaCodeBlue, 14}, {kManaCodeBlack, 15}, {kManaCodeGreen, 16},
                 {kManaCodeTap, 17},  {0, -1},            {-19, -1},         {5, -1}};
    for (const auto& c : cases) EXPECT_EQ(ManaSymbolCell(c.code), c.cell) << c.code;
    // Stored in a byte, the codes read 238 to 255.
    EXPECT_EQ(kManaCodeTap & 0xFF, 238);
    EXPECT_EQ(kManaCodeGreen & 0xFF, 255);
}

// Byte 0 is the generic amount; bytes 1, 2, 5, 7 and 8 count black, blue, green, red and white, so
// the text's order is not the byte order. "|0" appears only when the whole cost is nothing: two
// white and two black give "|W|W|B|B" with no zero in front.
TEST(CostStrings, GenericFirstThenWhiteGreenRedBlackBlue)
{
    const struct {
        uint8_t cost[9];
        const char* text;
        // The length of the text without its terminator: six tokens of two characters give 12.
        int answer;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, "|0", 0},
        {{3, 0, 0, 0, 0, 0, 0, 0, 0}, "|3", 2},
        {{10, 0, 0, 0, 0, 0, 0, 0, 0}, "|10", 3},
        {{11, 0, 0, 0, 0, 0, 0, 0, 0}, "", 0},  // 11 has no symbol, and it is not a cost of nothing
        {{11, 1, 0, 0, 0, 0, 0, 0, 0}, "|B", 2},
        {{40, 0, 0, 0, 0, 0, 0, 1, 0}, "|X|R", 4},
        {{72, 0, 0, 0, 0, 0, 0, 0, 0}, "|X", 2},
        {{255, 0, 0, 0, 0, 0, 0, 0, 0}, "|X", 2},
        {{2, 1, 1, 0, 0, 1, 0, 1, 1}, "|2|W|G|R|B|U", 12},
        {{0, 2, 0, 0, 0, 0, 0, 0, 2}, "|W|W|B|B", 8},
        {{1, 0, 0, 9, 9, 0, 9, 0, 0}, "|1", 2},  // bytes 3, 4 and 6 are not read
    };
    for (const auto& c : cases) {
        char text[64];
        EXPECT_EQ(BuildCostString(c.cost, text, sizeof text), c.answer) << c.text;
        EXPECT_STREQ(text, c.text);
    }
    // A short buffer keeps whole tokens only.
    const uint8_t cost[9] = {5, 0, 0, 0, 0, 3, 0, 0, 0};
    // Room for five characters and the terminator. "|5|G" takes four, and a second "|G" would need
    // six, so the fifth place stays unused and no lone bar is written.
    char small[6];
    BuildCostString(cost, small, sizeof small);
    EXPECT_STREQ(small, "|5|G");
}

// 100 stands for a star and a larger value for a number plus a star, so 104 reads "4+*". Only 0
// and 0 together give no text; a single zero is written out.
TEST(CardTexts, PowerAndToughness)
{
    const struct {
        int power;
        int toughness;
        const char* text;
    } cases[] = {{0, 0, ""}, {0, 2, "0/2"}, {2, 0, "2/0"}, {3, 3, "3/3"}, {100, 100, "*/*"},
                 {101, 2, "1+*/2"}, {1, 100, "1/*"}, {-1, 1, "-1/1"}, {104, 105, "4+*/5+*"}};
    for (const auto& c : cases) {
        // Filled beforehand so that the 0/0 case proves the buffer is emptied and not merely left
        // alone.
        char text[32] = "unchanged";
        FormatPowerToughness(c.power, c.toughness, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.power << "/" << c.toughness;
    }
}

// A mark is |H or |S with an optional digit. The longer form has to be tried first, or "|H2" would
// leave its 2 in the text. Mana tokens such as |T and |B stay for the drawing.
TEST(CardTexts, WordMarksAreRemovedLongestFirst)
{
    const struct {
        const char* rules;
        const char* shown;
    } cases[] = {
        {"|H2|S", ""},
        {"Destroy target |Hfen.", "Destroy target fen."},
        {"|H1Fenwalk", "Fenwalk"},
        {"|S3black and |Swhite", "black and white"},
        {"|T: Add |B.", "|T: Add |B."},
        {"|H|H|S|S4", ""},
    };
    for (const auto& c : cases) {
        char shown[1000];
        StripWordMarks(c.rules, shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.rules;
    }
    // At most 999 characters are kept.
    const std::string long_text(1500, 'a');
    // Larger than the limit, so the cut at 999 comes from the function and not from the buffer's
    // size.
    char shown[1200];
    StripWordMarks(long_text.c_str(), shown, sizeof shown);
    EXPECT_EQ(std::string(shown).size(), 999u);
}

// The first %s takes the name and %% becomes one percent sign. A second %s, %d and %n are copied
// as they stand, so a format from a data file cannot ask for arguments that were never passed.
TEST(CardTexts, TheArtistLineFillsOnlyItsNameSlot)
{
    const struct {
        const char* format;
        const char* shown;
    } cases[] = {{"Illus. %s", "Illus. Ada Brook"},
                 {"%s", "Ada Brook"},
                 {"%d%% by %s %s %n", "%d% by Ada Brook %s %n"},  // other conversions stay text
                 {"No name", "No name"}};
    for (const auto& c : cases) {
        char shown[64];
        FormatArtistLine(c.format, "Ada Brook", shown, sizeof shown);
        EXPECT_STREQ(shown, c.shown) << c.format;
    }
    char tiny[5];
    FormatArtistLine("Illus. %s", "Ada Brook", tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Illu");
}

// When several symbol bits are set the order of testing decides: 0x4 wins over 0x2 although its
// cell comes earlier. The bits 0x800, 0x80 and 0x10 hide the symbol whatever else is set. Cells
// are even because each symbol's mask takes the cell after it.
TEST(SetSymbols, CellByFlagsAndTheFlagsThatHideIt)
{
    const struct {
        int32_t flags;
        int cell;
    } cases[] = {
        {0x20, 0}, {0x100, 2}, {0x4, 4}, {0x2, 6}, {0x8, 8},
        {0x8 | 0x20, 0},     // 0x20 is tested first
        {0x2 | 0x4, 4},
        {-1, -1},            // no set
        {0x800 | 0x2, -1}, {0x80 | 0x4, -1}, {0x10 | 0x20, -1},
        {0x200, -1}, {0x1000, -1}, {0, -1},  // none of the symbol bits
    };
    for (const auto& c : cases) EXPECT_EQ(CardSetSymbolCell(c.flags), c.cell) << std::hex << c.flags;
}

}  // namespace
