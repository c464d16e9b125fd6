// The damage-split dialog of the X spell: the three figures for each X and number of targets (a table), the
// person's spins and done, a number out of range put back on done, cancel, the calls that answer 0 at once,
// and the card behaviour's question reaching the dialog through the screen table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cards/instants_shared_spells.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "dialog_drive_kit.h"
#include "duel/duel_globals.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_damage_split_dialog.h"
#include "duelscreen/duel_screen_table.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using dialogkit::click_control;
using dialogkit::Script;

std::string text_of(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// The first creature row of the card table, for a card to show.
int some_row()
{
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (global_cards_data[row].card_id > 0) return row;
    return -1;
}

class DamageSplit : public dialogkit::DialogTest {
protected:
    void SetUp() override
    {
        dialogkit::DialogTest::SetUp();
        g_other_player = 1;
        g_active_player = 0;
        g_duel_network_state = 0;
        g_duel_ai_mode_state = 0;
    }
};

TEST_F(DamageSplit, TheFiguresFollowXAndTheNumberOfTargets)
{
    struct Case {
        int x, targets;
        const char* to_divide;
        const char* extra_cost;
        const char* per_target;
    };
    const Case cases[] = {
        {7, 3, "5", "2", "1"}, {5, 1, "5", "0", "5"}, {2, 4, "-1", "3", "0"},
        {0, 2, "-1", "1", "0"}, {4, 0, "5", "-1", "0"}, {9, 2, "8", "1", "4"},
    };
    for (const Case& c : cases) {
        HWND dialog = create_duel_dialog(nullptr, DAMAGE_SPLIT_DIALOG_ID, nullptr);
        ASSERT_NE(dialog, nullptr);
        Card159Context context{10, 6, c.x, c.targets, 0, -1};
        dlgproc_card_159_options(dialog, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&context));
        EXPECT_EQ(text_of(dialog, 1238), c.to_divide) << c.x << " " << c.targets;
        EXPECT_EQ(text_of(dialog, 1239), c.extra_cost) << c.x << " " << c.targets;
        EXPECT_EQ(text_of(dialog, 1237), c.per_target) << c.x << " " << c.targets;
        EXPECT_EQ(calculate_card_159_damage_per_target(c.x, c.targets), std::stoi(c.per_target));
        cleanup_card_159_dialog_resources();
        ValdrenneDestroyWindow(dialog);
    }
}

TEST_F(DamageSplit, ThePersonSpinsTheTargetsAndDoneWritesTheSplit)
{
    std::string per_target_shown, maximum_label;
    dialogkit::Shot shot;
    RECT card{};
    std::vector<std::function<void()>> script = {dialogkit::idle};
    // The targets' up-down: its "+" half stands on the control itself.
    click_control(script, 1235);
    click_control(script, 1235);
    script.push_back([&] {
        per_target_shown = text_of(valdrenne_win32_active_dialog(), 1237);
        maximum_label = text_of(valdrenne_win32_active_dialog(), 1233);
        shot = dialogkit::take_shot("duel_damage_split_dialog.png");
        card = dialogkit::control_on_screen(1230);
    });
    click_control(script, IDOK);
    Script::start(script);
    int x = 7, targets = 1, damage = -5;
    EXPECT_EQ(choose_card_159_options_dialog(0, some_row(), 7, 4, &x, &targets, &damage), 1);
    Script::stop();
    EXPECT_EQ(per_target_shown, "1");
    // The card stands in the placeholder's rectangle: many colours, where the niche behind it is one shade.
    ASSERT_GT(card.right, card.left);
    std::vector<std::array<int, 3>> seen;
    for (int y = card.top + 10; y < card.bottom - 10; y += 7)
        for (int x = card.left + 10; x < card.right - 10; x += 7)
            if (std::find(seen.begin(), seen.end(), shot.at(x, y)) == seen.end()) seen.push_back(shot.at(x, y));
    EXPECT_GT(seen.size(), 40u) << "the card is drawn";
    EXPECT_NE(maximum_label.find('7'), std::string::npos) << "the X label's format got the maximum: " << maximum_label;
    EXPECT_EQ(x, 7);
    EXPECT_EQ(targets, 3);
    EXPECT_EQ(damage, 1);
}

TEST_F(DamageSplit, ANumberBeyondTheRangeIsPutBackByDone)
{
    bool still_open = false;
    std::string x_after_done;
    std::vector<std::function<void()>> script = {dialogkit::idle, [] {
        // Typed over the field: the up-down's range (0-7) refuses it.
        SetDlgItemTextA(valdrenne_win32_active_dialog(), 1232, "75");
    }};
    click_control(script, IDOK);
    script.push_back([&] {
        still_open = valdrenne_win32_active_dialog() != nullptr;
        x_after_done = text_of(valdrenne_win32_active_dialog(), 1232);
    });
    click_control(script, IDOK);
    Script::start(script);
    int x = 6, targets = 2, damage = -5;
    EXPECT_EQ(choose_card_159_options_dialog(0, some_row(), 7, 4, &x, &targets, &damage), 1);
    Script::stop();
    EXPECT_TRUE(still_open);
    EXPECT_EQ(x_after_done, "6") << "the initial X came back";
    EXPECT_EQ(x, 6);
    EXPECT_EQ(targets, 2);
    EXPECT_EQ(damage, 2);
}

TEST_F(DamageSplit, CancelAndTheCallsWithoutAPersonWriteNothing)
{
    std::vector<std::function<void()>> script;
    click_control(script, IDCANCEL);
    Script::start(script);
    int x = 5, targets = 1, damage = -5;
    EXPECT_EQ(choose_card_159_options_dialog(0, some_row(), 7, 4, &x, &targets, &damage), 0);
    Script::stop();
    EXPECT_EQ(x, 5);
    EXPECT_EQ(targets, 1);
    EXPECT_EQ(damage, -5);

    Script::start({}, 50);
    EXPECT_EQ(choose_card_159_options_dialog(1, some_row(), 7, 4, &x, &targets, &damage), 0) << "the computer";
    EXPECT_EQ(choose_card_159_options_dialog(-1, some_row(), 7, 4, &x, &targets, &damage), 0);
    EXPECT_EQ(choose_card_159_options_dialog(0, -1, 7, 4, &x, &targets, &damage), 0);
    EXPECT_EQ(choose_card_159_options_dialog(0, some_row(), 7, 4, nullptr, &targets, &damage), 0);
    EXPECT_EQ(Script::frames, 0) << "no dialog opened";
    EXPECT_EQ(damage, -5);
    // Nobody answers and the loop ends under the dialog.
    EXPECT_EQ(choose_card_159_options_dialog(0, some_row(), 7, 4, &x, &targets, &damage), 0);
    EXPECT_EQ(damage, -5);
    Script::stop();
}

TEST_F(DamageSplit, TheCardBehavioursQuestionOpensTheDialogOnTheScreen)
{
    duel_screen_install(duel_screen_table());
    std::vector<std::function<void()>> script = {dialogkit::idle};
    click_control(script, IDOK);
    Script::start(script);
    int x = 3, targets = 1, damage = 0;
    EXPECT_EQ(choose_card_159_options(0, some_row(), 3, 5, &x, &targets, &damage), 1);
    EXPECT_GT(Script::frames, 0) << "the dialog ran";
    Script::stop();
    EXPECT_EQ(x, 3);
    EXPECT_EQ(damage, 3);

    // During the computer's simulation the behaviour's question is answered without the person: no split.
    g_duel_ai_mode_state = 1;
    Script::start({}, 5);
    damage = -5;
    EXPECT_EQ(choose_card_159_options(0, some_row(), 3, 5, &x, &targets, &damage), 0);
    EXPECT_EQ(Script::frames, 0);
    EXPECT_EQ(damage, -5);
    Script::stop();
    g_duel_ai_mode_state = 0;
    duel_screen_install(nullptr);
}

}  // namespace
