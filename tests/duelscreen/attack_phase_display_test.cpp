// The attack phase display over the duel's window tree: its rows and hit test, a click that runs on to a
// step only while a request waits (a double click flagged), the popup menu by row and by request, the stop
// toggle kept in the registry, and what it paints (the lit row, the red stop markers, the green pending
// target alone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/global_other.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_turn.h"
#include "duelscreen_kit.h"
#include "duelscreen/duel_attack_phase_display.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"

// Drives the attack phase display as a live child of the duel window and reads the outcome from
// the packets it posts to the main window, the stop globals, the popup menu it fills and the
// pixels of its backing bitmap. The fixture starts every test in player 0's turn at step 23, with
// default stops and no pending target. From there a test moves the step with report(), raises
// g_duel_modal_action_active to stand for a waiting request, and sends window messages. Tests that
// write the stop settings directly refresh the display cache before they look at the display.
DUELSCREEN_TEST_FILE();

namespace {

class AttackPhaseDisplayTest : public duelkit::ScreenTest {
protected:
    // The default stops are set before the cache is refreshed, so that the displayed flags start
    // from them too. The stop targets are globals: -1 means none, and a value left by an earlier
    // test would pass for a pending target here.
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        main = create_main(1);
        layout_duel_child_windows(main, 1);
        display = g_duel_windows.attack_phase_display;
        ASSERT_NE(display, nullptr);
        set_default_phase_stops(&g_duel_phase_stop_settings);
        refresh_duel_display_cache();
        g_saved_stop_phase_player = g_saved_stop_phase = -1;
        g_stop_phase_player = g_stop_phase = -1;
        report(0, 23);
    }
    void TearDown() override
    {
        // Also a global: left at 1, it would make the next test's clicks count as answers to a
        // request.
        g_duel_modal_action_active = 0;
        duelkit::ScreenTest::TearDown();
    }
    static void report(int player, int step) { update_duel_selection_display(player, step); }
    // Points at the middle of a step's row of the 42 x 768 display, in client coordinates.
    POINT on(int step)
    {
        RECT r{};
        // A step without a row yields an all-zero rectangle and so the point (0, 0); pass only
        // steps that have a row.
        get_attack_phase_display_phase_rect(&r, step, 42, 768);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The packet of a posted answer, or kind 99 when nothing was posted.
    SelectionPacket posted()
    {
        MSG msg{};
        // PM_REMOVE takes the message off the queue, so an answer is read once and a second call
        // gives 99 unless another was posted.
        if (!PeekMessageA(&msg, main, WM_DUEL_NOTIFY, WM_DUEL_NOTIFY, PM_REMOVE) || msg.lParam == 0)
            return SelectionPacket{99, 0, 0, 0};
        return *reinterpret_cast<const SelectionPacket*>(msg.lParam);
    }
    struct Item {
        UINT_PTR id;
        bool separator, checked;
    };
    // Lists the popup menu the display would offer at a step's row. The row is chosen by the
    // cursor position, not by a message parameter, so the cursor is moved there in screen
    // coordinates before WM_INITMENU fills an empty menu.
    std::vector<Item> menu_at(int step)
    {
        POINT at = on(step);
        // Step -1 stands for a point far below the last row, near the bottom of the 768 pixel
        // display.
        if (step == -1) at = POINT{20, 760};
        ValdrenneClientToScreen(display, &at);
        valdrenne_win32_set_cursor_position(at.x, at.y);
        HMENU menu = ValdrenneCreatePopupMenu();
        SendMessageA(display, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        std::vector<Item> items;
        for (int i = 0; i < valdrenne_win32_menu_item_count(menu); ++i) {
            UINT flags = 0;
            UINT_PTR id = 0;
            valdrenne_win32_menu_item(menu, i, &flags, &id, nullptr);
            items.push_back({id, (flags & MF_SEPARATOR) != 0, (flags & MF_CHECKED) != 0});
        }
        ValdrenneDestroyMenu(menu);
        return items;
    }
    void paint()
    {
        // UpdateWindow paints at once only if something is invalid, so the whole client area is
        // invalidated first; the pixels can be read as soon as this returns.
        InvalidateRect(display, nullptr, FALSE);
        UpdateWindow(display);
    }
    COLORREF pixel(int x, int y) { return GetPixel(valdrenne_window_backing_dc(display), x, y); }

    HWND main = nullptr;
    HWND display = nullptr;
};

// At h = 760 the rows lie 41 pixels apart, so step 24 starts at 2 + 3 * 41 = 125. Steps 26 and 27
// share the row at 207, and step 30 stands at 289 with one row's space left empty before it.
TEST_F(AttackPhaseDisplayTest, RowsAndTheirHitTest)
{
    struct Case {
        int step;
        int top;  // -1: no row
    };
    // h = 760: rows 40 high at h/380 and h * k / 760.
    for (const Case& c : {Case{21, 2}, Case{22, 43}, Case{23, 84}, Case{24, 125}, Case{25, 166}, Case{26, 207},
                          Case{27, 207}, Case{30, 289}, Case{28, -1}, Case{29, -1}, Case{20, -1}, Case{-1, -1}}) {
        RECT r{};
        get_attack_phase_display_phase_rect(&r, c.step, 50, 760);
        if (c.top == -1) {
            EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0) << "step " << c.step;
            continue;
        }
        EXPECT_EQ(r.top, c.top) << "step " << c.step;
        EXPECT_EQ(r.bottom, c.top + 40) << "step " << c.step;
        EXPECT_EQ(r.right, 50);
        const RECT client{0, 0, 50, 760};
        int hit = 0;
        // The shared row answers with 27, never 26, both as the return value and through the out
        // pointer.
        EXPECT_EQ(hit_test_attack_phase_display(POINT{10, c.top + 5}, &client, &hit), c.step == 26 ? 27 : c.step);
        EXPECT_EQ(hit, c.step == 26 ? 27 : c.step);
    }
    const RECT client{0, 0, 50, 760};
    // The shared row ends at 247 and the row of step 30 starts at 289, so 250 falls in the empty
    // space. The out pointer may be null.
    EXPECT_EQ(hit_test_attack_phase_display(POINT{10, 250}, &client, nullptr), -1) << "between rows";
}

TEST_F(AttackPhaseDisplayTest, AClickRunsOnToItsStepOnlyWhileARequestWaits)
{
    vtest::ScopedVirtualClock clock(1000, 1);
    report(1, 22);
    POINT p = on(24);
    SendMessageA(display, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(posted().kind, 99) << "nothing while the engine computes";
    EXPECT_EQ(g_stop_phase, -1);

    // From here the same click counts as an answer: it posts a command packet that names no player
    // or card, and the step to run on to travels in the stop globals instead.
    g_duel_modal_action_active = 1;
    SendMessageA(display, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    const SelectionPacket answer = posted();
    EXPECT_EQ(answer.kind, SELECTION_COMMAND);
    EXPECT_EQ(answer.player, -1);
    EXPECT_EQ(answer.card, -1);
    EXPECT_EQ(g_stop_phase_player, 1) << "the turn player";
    EXPECT_EQ(g_stop_phase, 24);
    EXPECT_EQ(g_recorded_action_player, 0);

    p = on(26);
    // The double click is posted rather than sent, so it is still waiting in the queue while the
    // button press sent next is handled; that is how the press gets flagged.
    PostMessageA(display, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageA(display, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    // Takes the second answer off the queue; only the globals matter here.
    posted();
    EXPECT_EQ(g_stop_phase, 27) << "the normal-damage row names 27";
    EXPECT_EQ(g_recorded_action_player, 1) << "a double click is flagged";
}

TEST_F(AttackPhaseDisplayTest, TheMenuFollowsTheRowAndTheRequest)
{
    // Stops are kept per player and step. It is player 0's turn, so this one appears as the check
    // mark on row 23's toggle.
    g_duel_phase_stop_settings.stops[0][23] = 1;
    refresh_duel_display_cache();
    const std::vector<Item> outside = menu_at(-1);
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0].id, 100u) << "outside every row only the general help";

    const std::vector<Item> computing = menu_at(23);
    ASSERT_EQ(computing.size(), 3u);
    EXPECT_EQ(computing[0].id, 202u) << "no run-on and no separator while the engine computes";
    EXPECT_TRUE(computing[0].checked);
    EXPECT_EQ(computing[1].id, 252u);
    EXPECT_EQ(computing[2].id, 100u);

    g_duel_modal_action_active = 1;
    // A waiting request puts the run-on item and a separator ahead of the row's other items, which
    // makes five instead of three.
    const std::vector<Item> asked = menu_at(27);
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].id, 155u);
    EXPECT_TRUE(asked[1].separator);
    EXPECT_EQ(asked[2].id, 205u);
    EXPECT_FALSE(asked[2].checked);

    // Choosing the run-on item does the same as a click on the row: an answer is posted and the
    // target becomes step 27 of the turn player.
    SendMessageA(display, WM_COMMAND, 155, 0);
    EXPECT_EQ(posted().kind, SELECTION_COMMAND);
    EXPECT_EQ(g_stop_phase_player, 0);
    EXPECT_EQ(g_stop_phase, 27);
}

TEST_F(AttackPhaseDisplayTest, AToggledStopIsShownAndKeptInTheRegistry)
{
    vtest::TempDir user_data;
    // Points the registry file at a temporary directory, so the toggle writes there and not into
    // the user's own settings.
    vtest::ScopedEnv env("VALDRENNE_USER_DATA_DIR", user_data.path().c_str());
    report(1, 21);
    // Command 203 toggles step 24, one above the 202 that row 23 offers. The stop goes to the turn
    // player, now player 1.
    SendMessageA(display, WM_COMMAND, 203, 0);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[1][24] & 1, 1);
    EXPECT_EQ(g_duel_displayed.phase_stops[1][24], 1) << "the displayed flags follow at once";
    ASSERT_TRUE(user_data.exists("registry.ini"));
    // The first toggle set the bit, so the default has it clear. Going back to the defaults
    // therefore wipes it from memory, and finding it set after the load shows that it came from
    // the file.
    set_default_phase_stops(&g_duel_phase_stop_settings);
    LoadDuelInterfaceRegistryOptions();
    EXPECT_EQ(g_duel_phase_stop_settings.stops[1][24] & 1, 1) << "read back from the registry";
    SendMessageA(display, WM_COMMAND, 203, 0);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[1][24] & 1, 0);
}

TEST_F(AttackPhaseDisplayTest, PaintsTheCurrentRowLitAndTheMarkers)
{
    g_duel_phase_stop_settings.stops[0][26] = 1;  // shows on the normal-damage row
    g_duel_phase_stop_settings.stops[0][28] = 1;  // has no row
    refresh_duel_display_cache();
    report(0, 23);
    paint();
    const POINT lit = on(23), dark = on(21);
    EXPECT_EQ(pixel(lit.x, lit.y), RGB(128, 128, 128)) << "the current row lit (grey without the picture)";
    EXPECT_EQ(pixel(dark.x, dark.y), RGB(0, 0, 0));
    RECT row{};
    get_attack_phase_display_phase_rect(&row, 27, 42, 768);
    const int rh = row.bottom - row.top;
    // The marker is sampled 7 pixels in from the row's end and a sixth of its height above the
    // bottom. The same spot at the left end is reserved for the pending target and stays black
    // without one.
    EXPECT_EQ(pixel(row.right - 7, row.bottom - rh / 6), RGB(255, 0, 0)) << "a red stop at the row's right end";
    EXPECT_EQ(pixel(row.left + 7, row.bottom - rh / 6), RGB(0, 0, 0));

    g_saved_stop_phase_player = 1;  // a pending target, even in the other player's turn
    g_saved_stop_phase = 27;
    paint();
    EXPECT_EQ(pixel(row.left + 7, row.bottom - rh / 6), RGB(0, 255, 0)) << "the green target at the left end";
    EXPECT_EQ(pixel(row.right - 7, row.bottom - rh / 6), RGB(0, 0, 0)) << "and no red markers with it";

    // The lit row follows the reported step, so row 23 must go dark again although step 28 has no
    // row to light in its place.
    report(0, 28);
    paint();
    EXPECT_EQ(pixel(lit.x, lit.y), RGB(0, 0, 0)) << "steps 28 and 29 light nothing";
}

}  // namespace
