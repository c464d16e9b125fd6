// The Duel Options dialog as the player uses it: it opens on what the registry holds (an unsaved change is
// dropped), clicks change the layout, a check box, the territory's colour and style, and OK writes them so
// that a fresh load reads them back; cancel changes nothing. The radio buttons each stored value checks, and
// what OK stores for each, are a table. A screenshot of the open dialog is checked by regions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/global_other.h"
#include "dialog_drive_kit.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_options_dialog.h"
#include "duelscreen/duel_territory_window.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

using dialogkit::click_control;
using dialogkit::Script;

class OptionsDialog : public dialogkit::DialogTest {
protected:
    void SetUp() override
    {
        dialogkit::DialogTest::SetUp();
        g_duel_mode_flags = 0;
        set_default_phase_stops(&g_duel_phase_stop_settings);
    }
    // Stores the options as the registry's, then leaves memory as given.
    static void store(const DuelInterfaceOptions& options)
    {
        g_duel_interface_options = options;
        ASSERT_EQ(save_duel_interface_options_to_registry(), 0);
    }
    static DuelInterfaceOptions sample()
    {
        DuelInterfaceOptions o{};
        o.show_cue_cards = 1;
        o.directive_tracks_mouse = 1;
        o.show_power_toughness_on_cards = 0;
        o.show_abilities_on_cards = 1;
        o.expand_text_box_on_big_card = 1;
        o.see_next_draws_at_end_of_duel = 0;
        o.show_coin_flips = 1;
        o.layout = 1;
        o.player_territory_color = 3;
        o.player_territory_type = 1;
        return o;
    }
    static bool checked(int id)
    {
        return IsDlgButtonChecked(valdrenne_win32_active_dialog(), id) == BST_CHECKED;
    }
};

TEST_F(OptionsDialog, ClicksChangeTheOptionsAndOkWritesThemForTheNextLoad)
{
    store(sample());
    g_duel_interface_options.show_cue_cards = 0;  // changed in memory only: the dialog must not show it
    bool opened_on_registry = false;
    std::vector<std::function<void()>> script = {dialogkit::idle, dialogkit::idle, [&] {
        opened_on_registry = checked(1062) && !checked(1063) && checked(1065) && !checked(1066) && checked(1067) &&
                             checked(1080) && !checked(1079) && checked(1073) && checked(1077) && !checked(1074);
    }};
    click_control(script, 1063, 8);  // advanced layout
    click_control(script, 1065, 8);  // cue cards off
    click_control(script, 1079, 8);  // next draws on
    click_control(script, 1070, 8);  // blue territory
    click_control(script, 1076, 8);  // line drawing
    click_control(script, IDOK);
    Script::start(script);
    ASSERT_NE(g_duel_options_dialog_procedure, nullptr) << "the territory menu opens this dialog";
    const INT_PTR result = DialogBoxParamA(nullptr, DUEL_OPTIONS_DIALOG_ID, nullptr, g_duel_options_dialog_procedure, 0);
    Script::stop();
    EXPECT_TRUE(opened_on_registry);
    EXPECT_EQ(result, 1);

    std::memset(&g_duel_interface_options, 0x55, sizeof g_duel_interface_options);
    LoadDuelInterfaceRegistryOptions();
    const DuelInterfaceOptions& o = g_duel_interface_options;
    EXPECT_EQ(o.layout, 2);
    EXPECT_EQ(o.show_cue_cards, 0);
    EXPECT_EQ(o.see_next_draws_at_end_of_duel, 1);
    EXPECT_EQ(o.player_territory_color, 2);
    EXPECT_EQ(o.player_territory_type, 0);
    // Untouched by the clicks, and the options the dialog does not show, keep their values.
    EXPECT_EQ(o.show_abilities_on_cards, 1);
    EXPECT_EQ(o.show_power_toughness_on_cards, 0);
    EXPECT_EQ(o.show_coin_flips, 1);
    EXPECT_EQ(o.directive_tracks_mouse, 1);
    EXPECT_EQ(o.expand_text_box_on_big_card, 1);
}

TEST_F(OptionsDialog, CancelLeavesTheRegistryAndMemoryOnTheStoredOptions)
{
    store(sample());
    g_duel_interface_options.layout = 2;  // unsaved
    std::vector<std::function<void()>> script;
    click_control(script, 1072, 8);  // red
    click_control(script, 1080, 8);  // coin flips off
    click_control(script, IDCANCEL);
    Script::start(script);
    EXPECT_EQ(DialogBoxParamA(nullptr, DUEL_OPTIONS_DIALOG_ID, nullptr, dlgproc_duel_interface_options, 0), 0);
    Script::stop();
    EXPECT_EQ(g_duel_interface_options.layout, 1) << "the registry's value read when the dialog opened";
    EXPECT_EQ(g_duel_interface_options.player_territory_color, 3);
    std::memset(&g_duel_interface_options, 0x55, sizeof g_duel_interface_options);
    LoadDuelInterfaceRegistryOptions();
    EXPECT_EQ(g_duel_interface_options.player_territory_color, 3);
    EXPECT_EQ(g_duel_interface_options.show_coin_flips, 1);
}

TEST_F(OptionsDialog, EachStoredValueChecksItsRadioAndOkStoresWhatIsChecked)
{
    struct Case {
        int layout, colour, type;
        int layout_radio, colour_radio, type_radio;
        int stored_layout, stored_colour, stored_type;
    };
    const Case cases[] = {
        {1, 1, 0, 1062, 1071, 1076, 1, 1, 0},  {2, 2, 1, 1063, 1070, 1077, 2, 2, 1},
        {0, 3, 2, 1063, 1073, 1078, 2, 3, 2},  {1, 4, 7, 1062, 1072, 1078, 1, 4, 2},
        {1, 5, 2, 1062, 1069, 1078, 1, 5, 2},  {1, -1, 2, 1062, 1074, 1078, 1, -1, 2},
        {1, 0, 2, 1062, 1074, 1078, 1, -1, 2}, {1, 9, -3, 1062, 1074, 1078, 1, -1, 2},
    };
    for (const Case& c : cases) {
        DuelInterfaceOptions o = sample();
        o.layout = c.layout;
        o.player_territory_color = c.colour;
        o.player_territory_type = c.type;
        store(o);
        HWND dialog = create_duel_dialog(nullptr, DUEL_OPTIONS_DIALOG_ID, nullptr);
        ASSERT_NE(dialog, nullptr);
        dlgproc_duel_interface_options(dialog, WM_INITDIALOG, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(dialog, c.layout_radio), static_cast<UINT>(BST_CHECKED)) << c.layout;
        EXPECT_EQ(IsDlgButtonChecked(dialog, c.colour_radio), static_cast<UINT>(BST_CHECKED)) << c.colour;
        EXPECT_EQ(IsDlgButtonChecked(dialog, c.type_radio), static_cast<UINT>(BST_CHECKED)) << c.type;
        int colours_checked = 0;
        for (int id = 1069; id <= 1074; ++id) colours_checked += IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        EXPECT_EQ(colours_checked, 1);
        dlgproc_duel_interface_options(dialog, WM_COMMAND, IDOK, 0);
        ValdrenneDestroyWindow(dialog);
        std::memset(&g_duel_interface_options, 0x55, sizeof g_duel_interface_options);
        LoadDuelInterfaceRegistryOptions();
        EXPECT_EQ(g_duel_interface_options.layout, c.stored_layout) << c.layout;
        EXPECT_EQ(g_duel_interface_options.player_territory_color, c.stored_colour) << c.colour;
        EXPECT_EQ(g_duel_interface_options.player_territory_type, c.stored_type) << c.type;
    }
}

// The dialog over its parchment: the title's ink, the labels of the check boxes, the owner-drawn buttons in
// their own brush and the parchment itself where nothing stands.
TEST_F(OptionsDialog, TheOpenDialogShowsItsParchmentTitleLabelsAndButtons)
{
    store(sample());
    dialogkit::Shot shot;
    RECT title{}, ok{}, cue{}, dialog_rect{};
    std::array<int, 3> cancel_fill{};
    std::vector<std::function<void()>> script = {dialogkit::idle, dialogkit::idle, dialogkit::idle, [&] {
        shot = dialogkit::take_shot("duel_options_dialog.png");
        title = dialogkit::control_on_screen(1060);
        ok = dialogkit::control_on_screen(IDOK);
        cue = dialogkit::control_on_screen(1065);
        cancel_fill = shot.at(dialogkit::control_on_screen(IDCANCEL).left + 6, dialogkit::control_on_screen(IDCANCEL).top + 6);
        ValdrenneGetWindowRect(valdrenne_win32_active_dialog(), &dialog_rect);
    }};
    click_control(script, IDCANCEL);
    Script::start(script);
    DialogBoxParamA(nullptr, DUEL_OPTIONS_DIALOG_ID, nullptr, dlgproc_duel_interface_options, 0);
    Script::stop();
    ASSERT_GT(shot.width, 0);
    auto parchment = [](std::array<int, 3> c) { return c[0] > 170 && c[1] > 140 && c[2] > 90 && c[0] > c[2] + 30; };
    auto ink = [](std::array<int, 3> c) { return c[0] + c[1] + c[2] < 200; };
    // An empty stretch of the sheet right of the colour radios and above the buttons.
    const RECT sheet{dialog_rect.left + 220, dialog_rect.top + 330, dialog_rect.left + 300, dialog_rect.top + 380};
    EXPECT_GT(shot.count(sheet, parchment), 80 * 50 * 3 / 4) << "the background picture fills the dialog";
    auto not_parchment = [&](std::array<int, 3> c) { return !parchment(c); };
    EXPECT_GT(shot.count(title, not_parchment), 20) << "the title is written";
    EXPECT_GT(shot.count(cue, ink), 20) << "the check box's label is written";
    // The owner-drawn buttons: one flat brush inside their bevels, the same in both (the parchment is grained).
    const RECT ok_inside{ok.left + 4, ok.top + 4, ok.left + 14, ok.bottom - 4};
    const std::array<int, 3> fill = shot.at(ok.left + 6, ok.top + 6);
    auto same = [&](std::array<int, 3> c) { return c == fill; };
    EXPECT_EQ(shot.count(ok_inside, same), (ok_inside.right - ok_inside.left) * (ok_inside.bottom - ok_inside.top))
        << "the OK button's brush";
    EXPECT_EQ(cancel_fill, fill) << "both buttons in the one brush";
    EXPECT_FALSE(parchment(fill) && shot.count(sheet, same) > 0) << "the brush is not a colour of the sheet";
}

// The territory menu's options command opens the dialog over the duel's main window and, after OK, lays the
// board out anew in the layout chosen.
TEST_F(OptionsDialog, TheTerritorysOptionsCommandAppliesTheChosenLayout)
{
    store(sample());
    HWND main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 0, 0, 1024, 768, nullptr, nullptr,
                                         nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    layout_duel_child_windows(main, 1);
    auto rects = [] {
        std::vector<RECT> all;
        for (HWND w : {g_duel_windows.territory[0], g_duel_windows.territory[1], g_duel_windows.hand[0], g_duel_windows.hand[1],
                       g_duel_windows.phase_display, g_duel_windows.prompt}) {
            RECT r{};
            if (w != nullptr) ValdrenneGetWindowRect(w, &r);
            all.push_back(r);
        }
        return all;
    };
    const std::vector<RECT> standard = rects();
    std::vector<std::function<void()>> script = {dialogkit::idle};
    click_control(script, 1063, 8);
    click_control(script, IDOK);
    Script::start(script);
    run_territory_command(g_duel_windows.territory[0], 104, 0);
    Script::stop();
    EXPECT_EQ(g_duel_interface_options.layout, 2);
    const std::vector<RECT> advanced = rects();
    int moved = 0;
    for (size_t i = 0; i < standard.size(); ++i)
        moved += std::memcmp(&standard[i], &advanced[i], sizeof(RECT)) != 0 ? 1 : 0;
    EXPECT_GT(moved, 0) << "the board was laid out in the advanced layout";
}

}  // namespace
