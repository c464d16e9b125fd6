// The colour choice: the default worked out for the computer (a table), the masks that need no dialog, the
// person's click on a colour and OK, cancel, a loop ended under the dialog, and the simulation's own default.
// A screenshot of the open dialog is checked by regions: the symbols of the allowed colours, the halo over the
// selected one, and a hidden colour with neither. The word change: its start on white to green, OK disabled
// while both words are the same, the packed answer, land words, cancel, and the computer's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "cards/instants_shared_spells.h"
#include "data/carddata.h"
#include "data/valdrenne_global_strings.h"
#include "dialog_drive_kit.h"
#include "duelscreen/duel_dialog_look.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_targeting.h"
#include "duelscreen/duel_colour_dialogs.h"
#include "duelscreen/duel_screen_table.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using dialogkit::Script;

class ColourDialogs : public dialogkit::DialogTest {
protected:
    void SetUp() override
    {
        dialogkit::DialogTest::SetUp();
        g_duel_ai_mode_state = 0;
        g_other_player = 1;
        g_active_player = 0;
        g_duel_network_state = 0;
    }
};

// A click on a colour's symbol: the symbol is a window of its own, reached through the compositor.
void click_colour(std::vector<std::function<void()>>& script, int colour)
{
    dialogkit::click_control(script, choose_color_button(colour));
}

TEST_F(ColourDialogs, TheComputerAnswersTheWorkedOutDefaultWithoutADialog)
{
    struct Case {
        int mask, default_colour, answer;
    };
    const Case cases[] = {
        {0x06, 5, 2},   // black and blue, white asked for: blue comes before black
        {0x03, 0, 0},   // colourless allowed and asked for
        {0x03, 4, 1},   // red not allowed: black
        {0x21, 9, 5},   // above the colours: white first
        {0x3E, 3, 3},   // allowed as asked
        {0x19, 0, 0},   // colourless asked and allowed
        {0x18, 0, 4},   // colourless not allowed: red before green
        {0x0A, 0, 1},   // black before green
        {0x01 | 0x40, 3, 0},  // one colour the dialog can show: that one
    };
    Script::start({}, 5);
    for (const Case& c : cases)
        EXPECT_EQ(choose_a_color_dialog(1, "", 1, c.default_colour, c.mask), c.answer) << std::hex << c.mask << " " << c.default_colour;
    EXPECT_EQ(Script::frames, 0);
    Script::stop();
}

TEST_F(ColourDialogs, NoColourOrOneColourNeedsNoDialogEvenForThePerson)
{
    Script::start({}, 5);
    EXPECT_EQ(choose_a_color_dialog(0, "Pick", 1, 2, 0), -1);
    EXPECT_EQ(choose_a_color_dialog(0, "Pick", 1, 2, 0x40), -1) << "no colour the dialog can show";
    EXPECT_EQ(choose_a_color_dialog(0, "Pick", 1, 2, 0x10), 4);
    EXPECT_EQ(Script::frames, 0);
    Script::stop();
}

TEST_F(ColourDialogs, ThePersonClicksAColourAndOkAnswersIt)
{
    int selected_at_start = -2, selected_after_click = -2;
    bool colourless_hidden = false;
    dialogkit::Shot shot;
    RECT red{}, white{}, halo_before{}, colourless{};
    std::vector<std::function<void()>> script = {dialogkit::idle, dialogkit::idle, [&] {
        selected_at_start = choose_color_selection();
        HWND dialog = valdrenne_win32_active_dialog();
        colourless_hidden = !IsWindowVisible(ValdrenneGetDlgItem(dialog, choose_color_button(0)));
    }};
    click_colour(script, 4);
    dialogkit::append(script, {dialogkit::idle, [&] {
        selected_after_click = choose_color_selection();
        shot = dialogkit::take_shot("duel_colour_choice_dialog.png");
        red = dialogkit::control_on_screen(choose_color_button(4));
        white = dialogkit::control_on_screen(choose_color_button(5));
        colourless = dialogkit::control_on_screen(1131);
        RECT dialog{};
        HWND window = valdrenne_win32_active_dialog();
        ValdrenneGetWindowRect(window, &dialog);
        get_choose_color_selection_rect(&halo_before, window, 4);
        OffsetRect(&halo_before, dialog.left, dialog.top);
    }});
    dialogkit::click_control(script, IDOK);
    Script::start(script);
    EXPECT_EQ(choose_a_color_dialog(0, "Choose a color of mana.", 1, 2, 0x3E), 4);
    Script::stop();
    EXPECT_EQ(selected_at_start, 2) << "the selection starts on the worked-out default";
    EXPECT_TRUE(colourless_hidden);
    EXPECT_EQ(selected_after_click, 4);

    ASSERT_GT(shot.width, 0);
    auto reddish = [](std::array<int, 3> c) { return c[0] > 150 && c[1] < 110 && c[2] < 90; };
    auto golden = [](std::array<int, 3> c) { return c[0] > 200 && c[1] > 140 && c[2] < 120 && c[0] > c[2] + 80; };
    EXPECT_GT(shot.count(red, reddish), 200) << "the red symbol stands on its button";
    // The halo shows around the symbol, in the union of the button and its label.
    EXPECT_GT(shot.count(RECT{halo_before.left, halo_before.top, halo_before.right, red.top}, golden), 100)
        << "the halo over the selected colour";
    // The colourless symbol's place (between the others) shows neither a symbol nor a halo.
    const RECT grey_place{colourless.left, colourless.top - 50, colourless.right, colourless.top};
    EXPECT_EQ(shot.count(grey_place, golden), 0);
    // The grey orb of colourless mana is light grey with a cross; the stone around the hollows is dark.
    auto grey_orb = [](std::array<int, 3> c) { return c[0] > 140 && std::abs(c[0] - c[2]) < 16 && std::abs(c[0] - c[1]) < 8; };
    EXPECT_LT(shot.count(grey_place, grey_orb), 40) << "no colourless symbol";
    auto pale = [](std::array<int, 3> c) { return c[0] > 200 && c[1] > 190 && c[2] > 160; };
    EXPECT_GT(shot.count(white, pale), 200) << "the white symbol stands on its button";
}

TEST_F(ColourDialogs, CancelAnswersMinusOneAndALoopEndedUnderItTheDefault)
{
    std::vector<std::function<void()>> script = {dialogkit::idle};
    dialogkit::click_control(script, IDCANCEL);
    Script::start(script);
    EXPECT_EQ(choose_a_color_dialog(0, "Pick", 0, 1, 0x0C), -1);
    Script::stop();

    Script::start({}, 4);
    EXPECT_EQ(choose_a_color_dialog(0, "Pick", 0, 9, 0x0C), 2) << "the worked-out default";
    Script::stop();
}

TEST_F(ColourDialogs, TheEnginesQuestionReachesTheDialogExceptInTheSimulation)
{
    duel_screen_install(duel_screen_table());
    std::vector<std::function<void()>> script = {dialogkit::idle};
    click_colour(script, 3);
    dialogkit::click_control(script, IDOK);
    Script::start(script);
    EXPECT_EQ(choose_a_color(0, "Pick", 1, 5, 0x28), 3);
    Script::stop();
    g_duel_ai_mode_state = 1;
    Script::start({}, 5);
    EXPECT_EQ(choose_a_color(0, "Pick", 1, 7, 0x28), 7) << "the caller's own default in the simulation";
    EXPECT_EQ(Script::frames, 0);
    Script::stop();
    g_duel_ai_mode_state = 0;
    duel_screen_install(nullptr);
}

// ---- the word change -----------------------------------------------------------------------------------------------

class WordChange : public ColourDialogs {
protected:
    // A creature in the computer's first slot, displayed, for the dialog to show.
    static int put_target()
    {
        const int row = duelkit::row_with_type(CARD_TYPE_CREATURE);
        EXPECT_GE(row, 0);
        CardInstance& r = global_card_instances[1][0];
        r.internal_card_id = row;
        r.base_internal_card_id = row;
        r.state = 0x2;
        r.display_id = static_cast<uint32_t>(global_cards_data[row].card_id);
        g_active_cards_count[1] = 1;
        std::memcpy(global_displayed_card_instances, global_card_instances, sizeof(global_displayed_card_instances));
        return global_cards_data[row].card_id;
    }
    static bool ok_enabled() { return IsWindowEnabled(ValdrenneGetDlgItem(valdrenne_win32_active_dialog(), IDOK)) != FALSE; }
};

TEST_F(WordChange, ItStartsOnWhiteToGreenAndOkWaitsForTwoDifferentWords)
{
    put_target();
    const int pair[2] = {1, 0};
    bool start_checked = false, enabled_at_start = false, enabled_same = true, enabled_after = false;
    dialogkit::Shot shot;
    RECT card{};
    std::vector<std::function<void()>> script = {dialogkit::idle, dialogkit::idle, [&] {
        HWND dialog = valdrenne_win32_active_dialog();
        start_checked = IsDlgButtonChecked(dialog, 1173) == BST_CHECKED && IsDlgButtonChecked(dialog, 1182) == BST_CHECKED;
        enabled_at_start = ok_enabled();
        shot = dialogkit::take_shot("duel_word_change_dialog.png");
        ValdrenneGetWindowRect(dialog, &card);
        const RECT place = duel_dialog_control_rect(dialog, 1170);
        card = RECT{card.left + place.left, card.top + place.top, card.left + place.right, card.top + place.bottom};
    }};
    dialogkit::click_control(script, 1177, 8);  // replace green: the same word as the new one
    script.push_back([&] { enabled_same = ok_enabled(); });
    dialogkit::click_control(script, 1174, 8);  // replace blue
    dialogkit::click_control(script, 1180, 8);  // by black
    script.push_back([&] { enabled_after = ok_enabled(); });
    dialogkit::click_control(script, IDOK);
    Script::start(script);
    const int answer = choose_card_332_colors_dialog(0, pair, "Shift the Hue", 0x800, 0);
    Script::stop();
    EXPECT_TRUE(start_checked);
    EXPECT_TRUE(enabled_at_start);
    EXPECT_FALSE(enabled_same) << "green replaced by green";
    EXPECT_TRUE(enabled_after);
    EXPECT_EQ(answer, 0x0204) << "blue replaced by black, colour words";
    // The target card is drawn where the hidden placeholder stands.
    std::vector<std::array<int, 3>> seen;
    for (int y = card.top + 10; y < card.bottom - 10; y += 7)
        for (int x = card.left + 10; x < card.right - 10; x += 7)
            if (std::find(seen.begin(), seen.end(), shot.at(x, y)) == seen.end()) seen.push_back(shot.at(x, y));
    EXPECT_GT(seen.size(), 40u) << "the target card is drawn";
}

TEST_F(WordChange, LandWordsCarryTheirKindAndCancelOrTheComputerMakeNoDialog)
{
    put_target();
    const int pair[2] = {1, 0};
    std::string first_label;
    std::vector<std::function<void()>> script = {dialogkit::idle, [&] {
        char text[64] = "";
        GetDlgItemTextA(valdrenne_win32_active_dialog(), 1173, text, sizeof(text));
        first_label = text;
    }};
    dialogkit::click_control(script, IDOK);
    Script::start(script);
    EXPECT_EQ(choose_card_332_colors_dialog(0, pair, "Shift the Land", 0, 1), (1 << 16) + 0x0820);
    Script::stop();
    EXPECT_EQ(first_label, g_ui_land_words[UI_WORD_FORM_CAPITALISED][5]) << "the white radio names the white land";

    script = {dialogkit::idle};
    dialogkit::click_control(script, IDCANCEL);
    Script::start(script);
    EXPECT_EQ(choose_card_332_colors_dialog(0, pair, "Shift", 0, 0), -1);
    Script::stop();

    Script::start({}, 5);
    EXPECT_EQ(choose_card_332_colors_dialog(0, pair, "Shift", 0, 0), -1) << "nobody answered";
    EXPECT_EQ(choose_card_332_colors_dialog(1, pair, "Shift", 0x400, 0), 1);
    EXPECT_EQ(choose_card_332_colors_dialog(1, pair, "Shift", 0, 0), 0);
    EXPECT_EQ(choose_card_332_colors_dialog(1, pair, "Shift", 0, 0x10000), 0) << "only the low 16 bits of the kind";
    EXPECT_EQ(choose_card_332_colors_dialog(1, pair, "Shift", 0, 1), 1);
    Script::stop();
}

TEST_F(WordChange, TheCardBehavioursQuestionOpensTheDialogOnTheScreen)
{
    put_target();
    const int pair[2] = {1, 0};
    duel_screen_install(duel_screen_table());
    std::vector<std::function<void()>> script = {dialogkit::idle};
    dialogkit::click_control(script, 1175, 8);  // replace black (by green, the start)
    dialogkit::click_control(script, IDOK);
    Script::start(script);
    EXPECT_EQ(choose_card_332_colors(0, pair, "Shift", 256 << 2, 0), 0x0802);
    EXPECT_GT(Script::frames, 0);
    Script::stop();
    g_duel_ai_mode_state = 1;
    Script::start({}, 5);
    EXPECT_EQ(choose_card_332_colors(0, pair, "Shift", 256 << 2, 0), -1) << "never asked in the simulation";
    EXPECT_EQ(Script::frames, 0);
    Script::stop();
    g_duel_ai_mode_state = 0;
    duel_screen_install(nullptr);
}

}  // namespace
