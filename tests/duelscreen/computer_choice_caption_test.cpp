// The heading of a question the computer answers, as the player reads it on the screen: over a card of the
// computer's own it says that the opponent plays the card; over a card of the human's (the second damage of the
// human's card sent somewhere, a trade the computer picks for the human's creature) it names that card, with the
// card's own words below. The texts are the shipped ones: the cards' generated names, their questions from the
// prompt files, the opponent a creature of the adventure. Each caption is read where the list draws it (the
// layer reports the text and its ink) and checked on the frame the bridge shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cards/card_registry.h"
#include "cards/creatures_graveyard.h"
#include "cards/vemb2_size_damage.h"
#include "data/card_db.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_text_choice.h"
#include "duel_dialog_kit.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

struct DrawnCaption {
    std::string text;
    RECT ink{};
    RECT list{};  // the list window on the screen when it was drawn
};

void observe_caption(const GdiDrawnText* drawn, void* user)
{
    HWND dialog = valdrenne_win32_active_dialog();
    HWND list = dialog != nullptr ? ValdrenneGetDlgItem(dialog, BIG_CARD_CHOICE_LIST_ID) : nullptr;
    if (list == nullptr || drawn->dc != valdrenne_window_backing_dc(list) || drawn->ink.right <= drawn->ink.left) return;
    DrawnCaption caption{std::string(drawn->text, static_cast<size_t>(drawn->length)), drawn->ink, {}};
    ValdrenneGetWindowRect(list, &caption.list);
    static_cast<std::vector<DrawnCaption>*>(user)->push_back(caption);
}

// The shipped lines of a prompt file's section.
std::vector<std::string> prompt_lines(const char* file, const char* section)
{
    std::vector<std::string> lines;
    const int count = load_text(file, section);
    for (int i = 0; i < count; ++i) lines.emplace_back(g_text_lines[i]);
    return lines;
}

// The words under a card that goes away by itself.
std::string click_hint()
{
    const std::vector<std::string> lines = prompt_lines("UIStrings.txt", "PROMPT_CLICKTOGOON");
    return lines.empty() ? std::string() : lines[0];
}

int row_of_function(CardFunction function)
{
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].function == function) return row;
    return -1;
}

class ComputerChoiceCaption : public dialogkit::DuelDialogFixture {
protected:
    void TearDown() override
    {
        valdrenne_set_gdi_text_observer(nullptr, nullptr);
        dialogkit::DuelDialogFixture::TearDown();
    }
};

TEST_F(ComputerChoiceCaption, AQuestionOverTheHumansCardNamesTheCardAndOneOverTheComputersNamesItsPlayer)
{
    bind_card_behaviours();
    const int sparkcaller = row_of_function(card_287);
    const int trader = row_of_function(card_537);
    const int creature = duelkit::row_with_type(CARD_TYPE_CREATURE);
    ASSERT_GE(sparkcaller, 0);
    ASSERT_GE(trader, 0);
    const std::vector<std::string> second_damage = prompt_lines("promptsX1.txt", "CARD_287");
    const std::vector<std::string> trade = prompt_lines("prompts.txt", "CARD_537");
    const std::vector<std::string> creatures = prompt_lines("AdvStrings.txt", "CREATURENAMES");
    ASSERT_GE(second_damage.size(), 2u);
    ASSERT_GE(trade.size(), 3u);
    ASSERT_FALSE(creatures.empty());
    const std::string opponent = creatures.back();
    std::snprintf(g_duel_message_text, sizeof g_duel_message_text, "%s", opponent.c_str());
    const std::string plays = "plays this card";
    ASSERT_NE(std::string(g_ui_prompt_new_full_card).find(plays), std::string::npos) << g_ui_prompt_new_full_card;

    // The human's cards in slots 0-1, the computer's in 0-1; the computer decides every question.
    put_in_play(0, 0, sparkcaller);
    put_in_play(0, 1, trader);
    put_in_play(1, 0, creature);
    put_in_play(1, 1, sparkcaller);
    refresh_duel_display_cache();
    const std::string trade_question = " " + trade[0] + "\n " + trade[1] + "\n " + trade[2];
    struct Case {
        const char* what;
        const char* picture;
        int player, card;        // the card shown large
        int second_player, second_card;
        std::string question;
        int computers_answer;
        bool names_the_card;     // else the opponent playing it
    };
    const Case cases[] = {
        {"the second damage of the human's card", "computer_choice_second_damage.png", 0, 0, 1, 0, second_damage[1], 0,
         true},
        {"the trade for the human's creature", "computer_choice_trade.png", 0, 1, -1, -1, trade_question, 1, true},
        {"the computer's own card", "computer_choice_own_card.png", 1, 1, 0, 1, trade_question, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DrawnCaption> drawn;
        dialogkit::Shot shot;
        int marked = -2;
        LRESULT options = -1;
        RECT dialog{};
        dialogkit::Script::start({dialogkit::idle, dialogkit::idle, dialogkit::idle,
                                  [&] {
                                      HWND open = valdrenne_win32_active_dialog();
                                      ASSERT_NE(open, nullptr);
                                      ValdrenneGetWindowRect(open, &dialog);
                                      HWND list = ValdrenneGetDlgItem(open, BIG_CARD_CHOICE_LIST_ID);
                                      marked = big_card_choice_selected(list);
                                      options = SendMessageA(list, BIG_CARD_MSG_COUNT, 0, 0);
                                      valdrenne_set_gdi_text_observer(observe_caption, &drawn);
                                      InvalidateRect(list, nullptr, TRUE);
                                  },
                                  [&] {
                                      shot = dialogkit::take_shot(c.picture);
                                      valdrenne_set_gdi_text_observer(nullptr, nullptr);
                                      PostMessageA(valdrenne_win32_active_dialog(), WM_COMMAND, IDOK, 0);
                                  }});
        EXPECT_EQ(do_dialog(1, c.player, c.card, c.second_player, c.second_card, c.question.c_str(),
                            c.computers_answer),
                  c.computers_answer);
        dialogkit::Script::stop();

        // The caption is the first text the list draws (its shadow, then the text itself, then the options).
        ASSERT_FALSE(drawn.empty()) << "the list draws its caption";
        const DrawnCaption* caption = &drawn.front();
        const std::string name = get_displayed_card_name(c.player, c.card);
        ASSERT_FALSE(name.empty());
        if (c.names_the_card) {
            EXPECT_EQ(caption->text.rfind(name, 0), 0u) << "the caption is headed by the card's name: " << caption->text;
            EXPECT_EQ(caption->text.find(plays), std::string::npos) << caption->text;
            EXPECT_EQ(caption->text.find(opponent), std::string::npos) << caption->text;
        } else {
            EXPECT_EQ(caption->text.rfind(opponent + " " + plays, 0), 0u) << caption->text;
        }
        // The words that a click goes on end the caption: they are no option of the computer's to choose.
        const std::string hint = click_hint();
        ASSERT_FALSE(hint.empty());
        EXPECT_NE(caption->text.find(hint), std::string::npos) << caption->text;
        const long option_lines = static_cast<long>(std::count(c.question.begin(), c.question.end(), '\n')) +
                                  (c.question[0] == ' ' ? 1 : 0);
        EXPECT_EQ(options, option_lines) << "the options are the question's own";
        if (option_lines > 0)
            EXPECT_EQ(marked, c.computers_answer) << "the computer's choice is marked";
        else
            EXPECT_EQ(caption->text.find(name + "...\n" + c.question), 0u) << "the card's words follow: " << caption->text;

        // On the screen: the caption's ink lies in the dialog, light on the velvet behind the list.
        RECT ink = caption->ink;
        OffsetRect(&ink, caption->list.left, caption->list.top);
        EXPECT_GE(ink.left, dialog.left);
        EXPECT_LE(ink.right, dialog.right);
        EXPECT_GE(ink.top, dialog.top);
        EXPECT_LE(ink.bottom, dialog.bottom);
        ASSERT_GT(shot.width, 0);
        const int light = shot.count(ink, [](std::array<int, 3> p) { return p[0] + p[1] + p[2] > 450; });
        EXPECT_GT(light, 100) << "the caption shows on the screen";
    }
}

}  // namespace
