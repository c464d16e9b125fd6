// The names the duel shows for cards (database names and the titles of the engine's pseudo-cards) and the
// rewrite of marked colour words ("|S") and land words ("|H") after a card's words were changed, with the
// general token replacement.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_main_phase.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen_kit.h"

// Sets global word tables, title buffers and card slots by hand, calls one naming or rewriting
// function and compares the text it leaves. One fixture fills the word lists with known pairs; the
// other clears the card tables and writes the pseudo-card titles. Card rows are looked up by id or
// type instead of being fixed numbers. The tests share the global tables, so a test that borrows a
// database row or name puts it back itself before it ends.
DUELSCREEN_TEST_FILE();

namespace {

// An entry holds UI_CHANGE_WORD_BYTES with its terminator and a longer word is cut. The growth
// test stores 90 letters, so the entry must have room for at least 91 bytes.
void set_word(UiChangeWordTable& table, int index, int position, const char* word)
{
    std::snprintf(table[index][position], UI_CHANGE_WORD_BYTES, "%s", word);
}

// A small word fixture: two forms per colour and per land type, at the same list positions.
class WordTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing leaves index 0 and the positions after the first two empty, so no word from an
        // earlier test can match.
        std::memset(g_words_to_sleight, 0, sizeof(g_words_to_sleight));
        std::memset(g_words_sleighted, 0, sizeof(g_words_sleighted));
        std::memset(g_words_to_hack, 0, sizeof(g_words_to_hack));
        std::memset(g_words_hacked, 0, sizeof(g_words_hacked));
        // Row 0 is a filler, so the row number equals the index the tests pass: 1 is black or fen,
        // 4 is red or crag.
        const char* colours[6][2] = {{"", ""}, {"black", "Black"}, {"blue", "Blue"}, {"green", "Green"}, {"red", "Red"}, {"white", "White"}};
        const char* lands[6][2] = {{"", ""}, {"fen", "Fen"}, {"isle", "Isle"}, {"grove", "Grove"}, {"crag", "Crag"}, {"meadow", "Meadow"}};
        for (int c = 1; c <= 5; ++c)
            for (int i = 0; i < 2; ++i) {
                set_word(g_words_to_sleight, c, i, colours[c][i]);
                set_word(g_words_sleighted, c, i, colours[c][i]);
                set_word(g_words_to_hack, c, i, lands[c][i]);
                set_word(g_words_hacked, c, i, lands[c][i]);
            }
        g_words_to_sleight_count = 2;
        g_words_to_hack_count = 2;
    }
};

// The rewriters edit in place and may lengthen the text, so the input is copied into a buffer of
// the full REWRITTEN_TEXT_BYTES. The function pointer lets one table of cases drive both the
// colour and the land rewriter.
std::string rewritten(const char* text, int (*rewrite)(char*, int, int, int), int from, int to, int keep)
{
    char buffer[REWRITTEN_TEXT_BYTES];
    std::snprintf(buffer, sizeof(buffer), "%s", text);
    rewrite(buffer, from, to, keep);
    return buffer;
}

TEST_F(WordTablesTest, MarkedWordsAreReplacedByTheWordAtTheSamePosition)
{
    struct Case {
        const char* text;
        int (*rewrite)(char*, int, int, int);
        int from, to, keep;
        const char* expected;
    };
    // In the first case "|Sblack" matches position 0 of row 1 and takes position 0 of row 4,
    // "red"; "|SBlack" matches position 1 and becomes "Red". The capital thus comes from the list
    // position, not from changing letters.
    const Case cases[] = {
        {"Destroy target |Sblack creature. |SBlack Knight", replace_sleight_color_words, 1, 4, 0,
         "Destroy target red creature. Red Knight"},
        {"Protection from black", replace_sleight_color_words, 1, 4, 0, "Protection from black"},  // unmarked
        {"|Sblack", replace_sleight_color_words, 1, 3, 1, "|Sgreen"},                               // marker kept
        {"|Swhite and |Sblack", replace_sleight_color_words, 1, 2, 0, "|Swhite and blue"},
        {"|Hfenwalk; |HFen", replace_hack_color_words, 1, 2, 0, "islewalk; Isle"},
        {"|Sfen stays", replace_hack_color_words, 1, 2, 0, "|Sfen stays"},  // a colour marker is not a land marker
        {"|Hgrove", replace_hack_color_words, 3, 5, 0, "meadow"},
        {"|Sblack", replace_sleight_color_words, 0, 4, 0, "|Sblack"},  // no such colour index
    };
    for (const Case& c : cases)
        EXPECT_EQ(rewritten(c.text, c.rewrite, c.from, c.to, c.keep), c.expected) << c.text;
    // There is no text to compare for a null pointer; the call only has to return.
    replace_sleight_color_words(nullptr, 1, 4, 0);
}

TEST_F(WordTablesTest, EachMarkedWordIsRewrittenOnceForTwoChangesOfOneCard)
{
    duelkit::clear_card_tables();
    CardInstance& card = global_displayed_card_instances[0][7];
    // The two colour changes form a chain on purpose. If the word written for black were looked at
    // again, it would go from red on to green and the text would read "green and green".
    card.color_word_map[1] = 4;  // black becomes red
    card.color_word_map[4] = 3;  // red becomes green
    card.land_word_map[5] = 4;   // Meadow becomes Crag
    char text[REWRITTEN_TEXT_BYTES] = "|Sblack and |Sred, |HMeadowwalk";
    apply_displayed_card_sleight_words(0, 7, text);
    EXPECT_STREQ(text, "red and green, |HMeadowwalk");
    apply_displayed_card_hack_words(0, 7, text);
    EXPECT_STREQ(text, "red and green, Cragwalk");
}

TEST_F(WordTablesTest, ARewriteThatWouldGrowPastItsBufferIsCut)
{
    // Each 8-character "|Sblack " would become 90 letters and a space, so 120 of them would need
    // 10,920 characters. The result must fill the buffer up to its last byte, which holds the
    // terminator, and the first word must still be whole.
    set_word(g_words_sleighted, 4, 0, std::string(90, 'r').c_str());
    std::string text;
    for (int i = 0; i < 120; ++i) text += "|Sblack ";
    char buffer[REWRITTEN_TEXT_BYTES];
    std::snprintf(buffer, sizeof(buffer), "%s", text.c_str());
    replace_sleight_color_words(buffer, 1, 4, 0);
    EXPECT_EQ(std::strlen(buffer), static_cast<size_t>(REWRITTEN_TEXT_BYTES - 1));
    EXPECT_EQ(std::string(buffer, 90), std::string(90, 'r'));
}

TEST(ReplaceTextToken, CaseAndEmptyArguments)
{
    struct Case {
        const char* text;
        const char* token;
        int case_sensitive;
        const char* replacement;
        const char* expected;
    };
    // Ignoring case, the replacement goes in exactly as given, so "FEN" becomes "Isle" too. An
    // empty replacement deletes the token, while an empty token or a null replacement leaves the
    // text alone.
    const Case cases[] = {
        {"Fen FEN fen", "fen", 0, "Isle", "Isle Isle Isle"},
        {"Fen FEN fen", "fen", 1, "Isle", "Fen FEN Isle"},
        {"Fenwalk", "Fen", 1, "", "walk"},
        {"nothing here", "Fen", 0, "Isle", "nothing here"},
        {"Fen", "", 0, "Isle", "Fen"},
        {"Fen", "Fen", 0, nullptr, "Fen"},
        {"", "Fen", 0, "Isle", ""},
    };
    for (const Case& c : cases) {
        char buffer[REWRITTEN_TEXT_BYTES];
        std::snprintf(buffer, sizeof(buffer), "%s", c.text);
        replace_text_token(buffer, c.token, c.case_sensitive, c.replacement);
        EXPECT_STREQ(buffer, c.expected) << c.text << " / " << c.token;
    }
    replace_text_token(nullptr, "Fen", 0, "Isle");
}

// ---- shown names ------------------------------------------------------------------------------------------------

int row_with_card_id(int card_id)
{
    // The first matching row wins and -1 means none. Asking for card id -1 finds an unused row,
    // which the multiblock case relies on.
    for (int row = 0; row < CARD_TABLE_ROWS; ++row)
        if (global_cards_data[row].card_id == card_id) return row;
    return -1;
}

class CardNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeDuelUiGlobalIds();
        duelkit::clear_card_tables();
        std::snprintf(g_ui_card_titles[0], sizeof(g_ui_card_titles[0]), "Damage");
        // The doubled percent sign stores "Hunting %s", a title with a place for the creature
        // type. With amount 3 the subtype name at index 3 fills it and gives "Hunting Wolves".
        std::snprintf(g_ui_card_titles[1], sizeof(g_ui_card_titles[1]), "Hunting %%s");
        std::snprintf(g_ui_card_titles[4], sizeof(g_ui_card_titles[4]), "Draw a card");
        std::snprintf(g_ui_multiblock_title, sizeof(g_ui_multiblock_title), "Many blocks");
        std::snprintf(g_ui_hunting_subtype_names[3], sizeof(g_ui_hunting_subtype_names[3]), "Wolves");
    }
    CardInstance& live(int player, int card) { return global_card_instances[player][card]; }
};

TEST_F(CardNamesTest, PseudoCardsAreNamedByTheirTitles)
{
    const int creature = duelkit::row_with_type(2, 1);
    ASSERT_GE(creature, 0);
    const std::string creature_name = global_cards_data[creature].short_name;
    // The multiblock marker lives in a dynamic row; borrow a free one.
    int marker = row_with_card_id(907);
    const int free_row = row_with_card_id(-1);
    if (marker < 0) {
        ASSERT_GE(free_row, 0);
        global_cards_data[free_row].card_id = 907;
        marker = free_row;
    }
    struct Case {
        const char* name;
        int row;
        int base;
        int amount;
        std::string expected;
    };
    const Case cases[] = {
        {"ordinary card", creature, creature, 0, creature_name},
        {"free slot named after its original card", -1, creature, 0, creature_name},
        {"free slot without an original card", -1, -1, 0, ""},
        {"Damage", row_with_card_id(901), -1, 0, "Damage"},
        {"card to be drawn", row_with_card_id(904), -1, 0, "Draw a card"},
        {"multiblock marker", marker, -1, 0, "Many blocks"},
        {"Hunting with its creature type", row_with_card_id(905), -1, 3, "Hunting Wolves"},
        {"Activation proxy named after its card", g_stack_proxy_internal_card_id, creature, 0, creature_name},
    };
    for (const Case& c : cases) {
        // All three fields are written for each case, so nothing carries over in the reused slot.
        CardInstance& card = live(1, 9);
        card.internal_card_id = c.row;
        card.base_internal_card_id = c.base;
        card.amount = c.amount;
        EXPECT_EQ(std::string(get_displayed_card_name(1, 9)), c.expected) << c.name;
    }
    // Player 2 and card -1 lie outside the tables and must give an empty name.
    EXPECT_STREQ(get_displayed_card_name(2, 0), "");
    EXPECT_STREQ(get_displayed_card_name(0, -1), "");
    // The two rows are equal only if the free row was borrowed above. The loop uses EXPECT, so a
    // wrong name does not skip this.
    if (marker == free_row) global_cards_data[free_row].card_id = -1;
}

TEST_F(CardNamesTest, DatabaseNameWinsOverTheTableNameAndIsAppended)
{
    const int creature = duelkit::row_with_type(2, 1);
    const int card_id = global_cards_data[creature].card_id;
    const int saved_slots = global_available_slots;
    const char* saved_name = global_raw_cards_storage[card_id].name;
    // A count of card_id + 1 makes this record the last one counted, so its name is within range.
    global_available_slots = card_id + 1;
    global_raw_cards_storage[card_id].name = "Grove Warden of the Long Name";
    live(0, 2).internal_card_id = creature;
    EXPECT_STREQ(get_displayed_card_name(0, 2), "Grove Warden of the Long Name");
    std::snprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), "Target: ");
    append_displayed_card_name(0, 2);
    EXPECT_STREQ(g_ui_message_buffer, "Target: Grove Warden of the Long Name");
    global_raw_cards_storage[card_id].name = saved_name;
    global_available_slots = saved_slots;
}

TEST_F(CardNamesTest, EffectCardsTakeTheirTitleFromTheirPictureRow)
{
    const int effect = row_with_card_id(903);
    const int change = row_with_card_id(902);
    ASSERT_GE(effect, 0);
    static const char* const titles[5] = {"", "Shield of Crag", "", "Word Change", ""};
    LegacyNameRow saved = global_legacy_names[12];
    for (int i = 0; i < 5; ++i) global_legacy_names[12].text[i] = titles[i];
    live(0, 4).internal_card_id = effect;
    // The low 16 bits hold 12, the name row filled above. With the same display_id, card 903 shows
    // text 1 and card 902 text 3; the empty texts between them would expose a wrong index.
    live(0, 4).display_id = (2u << 16) | 12u;
    EXPECT_STREQ(get_displayed_card_name(0, 4), "Shield of Crag");
    live(0, 4).internal_card_id = change;
    EXPECT_STREQ(get_displayed_card_name(0, 4), "Word Change");
    global_legacy_names[12] = saved;
}

}  // namespace
