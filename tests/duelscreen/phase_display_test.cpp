// The phase bar: its rows and hit test, stops toggled by a click (the human's main phase locked) and kept in
// "registry.ini" for the next duel, the menu by row and by whether the engine waits, the run-on command that
// answers a request, the markers, the lit row and the extra-turn hatch, and the cue texts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "data/global_other.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_phase_display.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "zone_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

constexpr int kW = 42, kH = 768;

RECT row_of(int player, int phase)
{
    RECT r{};
    get_phase_display_phase_rect(&r, player, phase, kW, kH);
    return r;
}

POINT centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

LPARAM at(POINT p)
{
    return MAKELPARAM(p.x, p.y);
}

void set_current(int player, int phase)
{
    duel_render_lock();
    update_duel_selection_display(player, phase);
    duel_render_unlock();
}

class PhaseBarTest : public zonekit::BoardTest {
protected:
    HWND bar = nullptr;
    vtest::TempDir user_;
    vtest::ScopedEnv user_data_{"VALDRENNE_USER_DATA_DIR", user_.path().c_str()};

    void SetUp() override
    {
        zonekit::BoardTest::SetUp();
        bar = g_duel_windows.phase_display;
        ASSERT_NE(bar, nullptr);
        set_default_phase_stops(&g_duel_phase_stop_settings);
        refresh_duel_display_cache();
        g_saved_stop_phase = g_saved_stop_phase_player = -1;
        g_phase_display_refresh_requested = -1;
        g_duel_modal_action_active = 0;
        g_duel_network_state = 0;
        set_current(-1, -1);
    }
    int32_t displayed(int player, int phase)
    {
        int32_t flags[DISPLAYED_PHASES];
        copy_phase_stop_flags(flags, player);
        return flags[phase];
    }
    // The items of the bar's popup, opened at a client point: id, or -1 for a separator; 1000 + id when checked.
    std::vector<int> menu_at(POINT p)
    {
        POINT screen = p;
        ValdrenneClientToScreen(bar, &screen);
        valdrenne_win32_set_cursor_position(screen.x, screen.y);
        SendMessageA(bar, WM_RBUTTONDOWN, MK_RBUTTON, at(p));
        HWND owner = nullptr;
        HMENU popup = valdrenne_win32_active_popup(&owner, nullptr, nullptr);
        std::vector<int> items;
        EXPECT_EQ(owner, bar);
        for (int i = 0; popup != nullptr && i < valdrenne_win32_menu_item_count(popup); ++i) {
            UINT flags = 0;
            UINT_PTR id = 0;
            valdrenne_win32_menu_item(popup, i, &flags, &id, nullptr);
            items.push_back((flags & MF_SEPARATOR) ? -1 : static_cast<int>(id) + ((flags & MF_CHECKED) ? 1000 : 0));
        }
        valdrenne_win32_dismiss_popup();
        return items;
    }
};

TEST_F(PhaseBarTest, RowsOfEachHalfAndTheHitTest)
{
    struct Case {
        int player, phase;
        int top;  // -1: no row
    };
    // Human rows start 430/760 of the height lower; each row is h / 19 high.
    const Case cases[] = {
        {1, 1, 2},    {0, 1, 436},  {1, 2, 43},   {1, 5, 43},   {1, 10, 84},  {0, 20, 560}, {1, 22, 167},
        {0, 21, 601}, {1, 21, -1},  {0, 22, -1},  {1, 30, 209}, {0, 31, 684}, {1, 33, 292}, {0, 37, 726},
        {0, 0, -1},   {0, 6, -1},   {0, 25, -1},  {1, 36, -1},  {0, -1, -1},  {7, 10, 84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " " + std::to_string(c.phase));
        const RECT r = row_of(c.player, c.phase);
        if (c.top < 0) {
            EXPECT_TRUE(r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0);
            continue;
        }
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.bottom - r.top, kH / 19);
        EXPECT_EQ(r.right, kW);
    }
    // The hit test names the half and the row's run-on phase.
    const RECT client{0, 0, kW, kH};
    struct Hit {
        int player, phase;  // the row shown for (player, phase)
        int run_on;
    };
    const Hit hits[] = {{1, 3, 4}, {1, 22, 22}, {0, 21, 21}, {0, 34, 32}, {1, 20, 20}, {0, 10, 10}};
    for (const Hit& h : hits) {
        int player = -1, phase = -1;
        EXPECT_GE(hit_test_phase_display(centre(row_of(h.player, h.phase)), &client, &player, &phase), 0);
        EXPECT_EQ(player, h.player == 0 ? 0 : 1);
        EXPECT_EQ(phase, h.run_on);
    }
    int player = 5, phase = 5;
    EXPECT_EQ(hit_test_phase_display(POINT{20, 380}, &client, &player, &phase), -1) << "between the halves";
    EXPECT_EQ(player, 5);
}

TEST_F(PhaseBarTest, ClicksToggleStopsButNeverTheHumansMainPhase)
{
    struct Case {
        int player, phase_shown;  // the row clicked
        int toggled;              // the phase whose stop flips, -1 none
    };
    const Case cases[] = {{0, 34, 34}, {1, 22, 22}, {0, 21, 21}, {1, 20, 20}, {0, 20, -1}, {1, 3, 4}, {0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.player) + " " + std::to_string(c.phase_shown));
        const PhaseStopSettings before = g_duel_phase_stop_settings;
        SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(centre(row_of(c.player, c.phase_shown))));
        for (int p = 0; p < 2; ++p)
            for (int phase = 0; phase < PHASE_STOP_PHASES; ++phase) {
                const bool flipped = g_duel_phase_stop_settings.stops[p][phase] != before.stops[p][phase];
                EXPECT_EQ(flipped, p == c.player && phase == c.toggled) << p << ":" << phase;
                EXPECT_EQ(displayed(p, phase), g_duel_phase_stop_settings.stops[p][phase] & 1)
                    << "the displayed flags follow at once";
            }
    }
    // The menu's toggle command on the locked row is refused too.
    SendMessageA(bar, WM_COMMAND, PHASE_MENU_TOGGLE + 3, 0);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][20] & 1, 1);
    SendMessageA(bar, WM_COMMAND, PHASE_MENU_TOGGLE + 10 + 3, 0);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[1][20] & 1, 0) << "the computer's main phase was toggled back off";
}

TEST_F(PhaseBarTest, StopsSetOnTheBarComeBackInTheNextDuel)
{
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(centre(row_of(0, 34))));   // the human's end of turn on
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(centre(row_of(0, 30))));   // the human's second main off
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at(centre(row_of(1, 22))));   // the computer's combat on
    ASSERT_TRUE(user_.exists("registry.ini"));
    std::string ini = vtest::read_file(user_.file("registry.ini"));
    for (char& c : ini) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(ini.find("phasestoppers"), std::string::npos);

    // The next duel: its start reads the options again, from the file.
    std::memset(&g_duel_phase_stop_settings, 0, sizeof g_duel_phase_stop_settings);
    ValdrenneDestroyWindow(main);
    g_duel_windows = DuelScreenWindows{};
    destroy_windowclasses();
    valdrenne_win32_reset();
    ASSERT_EQ(initialize_duel_engine_window(), 1);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][34] & 1, 1);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][30] & 1, 0);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[1][22] & 1, 1);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[0][20] & 1, 1);
    EXPECT_EQ(g_duel_phase_stop_settings.stops[1][31] & 1, 1);
    refresh_duel_display_cache();
    EXPECT_EQ(displayed(1, 22), 1);
    shutdown_duel_engine_window();
    register_window_classes();
}

TEST_F(PhaseBarTest, TheMenuByRowAndByWhetherTheEngineWaits)
{
    const POINT human_end = centre(row_of(0, 34));
    const POINT computer_combat = centre(row_of(1, 22));
    // Waiting for the human: run on, a separator, the toggle (checked when the stop is set), help.
    g_duel_modal_action_active = 1;
    EXPECT_EQ(menu_at(computer_combat), (std::vector<int>{164, -1, 214, 264, 100}));
    EXPECT_EQ(menu_at(centre(row_of(0, 20))), (std::vector<int>{153, -1, 1203, 253, 100}));
    // While the engine computes: no run-on item, and no separator before the toggle.
    g_duel_modal_action_active = 0;
    EXPECT_EQ(menu_at(human_end), (std::vector<int>{207, 257, 100}));
    // A two-machine duel offers no run-on either.
    g_duel_modal_action_active = 1;
    g_duel_network_state = 1;
    EXPECT_EQ(menu_at(human_end), (std::vector<int>{207, 257, 100}));
    g_duel_network_state = 0;
    EXPECT_EQ(menu_at(POINT{20, 380}), (std::vector<int>{100})) << "outside every row: help alone";
    // The menu is emptied when it closes.
    EXPECT_EQ(GetMenuItemCount(g_phase_display_menu), 0);
}

TEST_F(PhaseBarTest, RunOnAnswersTheRequestAndTheGreenMarkerReplacesTheRed)
{
    zonekit::RequestDriver driver;
    ActionRequest request = zonekit::RequestDriver::any(0, "");
    request.human_selectable = 1;
    g_recorded_action_player = 1;
    SelectionPacket answer =
        zonekit::RequestDriver::ask(main, request, [&] { SendMessageA(bar, WM_COMMAND, PHASE_MENU_RUN_ON + 7, 0); });
    EXPECT_EQ(answer.kind, SELECTION_COMMAND);
    EXPECT_EQ(answer.card, -1);
    EXPECT_EQ(g_stop_phase_player, 0);
    EXPECT_EQ(g_stop_phase, 32) << "the end-of-turn row runs on to phase 32";
    EXPECT_EQ(g_recorded_action_player, 0);

    g_duel_network_state = 1;
    g_stop_phase = g_stop_phase_player = -1;
    answer = zonekit::RequestDriver::ask(main, request, [&] { SendMessageA(bar, WM_COMMAND, PHASE_MENU_RUN_ON + 14, 0); });
    EXPECT_EQ(answer.kind, 99) << "ignored in a two-machine duel";
    EXPECT_EQ(g_stop_phase, -1);
    g_duel_network_state = 0;

    // The markers: red at the right end of each stop's row; with a one-off target only the green one.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(CreateOffscreen32bppDibSection(kW, kH, &dc, nullptr, &bitmap, nullptr, nullptr), 1);
    const RECT client{0, 0, kW, kH};
    auto marker = [&](int player, int phase, bool left) {
        const RECT r = row_of(player, phase);
        return GetPixel(dc, left ? kW / 6 : kW - kW / 6, r.bottom - 3);
    };
    draw_phase_display_status_markers(dc, &client);
    EXPECT_EQ(marker(0, 20, false), RGB(255, 0, 0));
    EXPECT_EQ(marker(1, 31, false), RGB(255, 0, 0));
    EXPECT_NE(marker(1, 22, false), RGB(255, 0, 0));
    g_saved_stop_phase_player = 1;
    g_saved_stop_phase = 22;
    ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    draw_phase_display_status_markers(dc, &client);
    EXPECT_EQ(marker(1, 22, true), RGB(0, 255, 0));
    EXPECT_NE(marker(0, 20, false), RGB(255, 0, 0)) << "no red marker while a target is pending";
    g_saved_stop_phase = 23;  // a step without a row: nothing at all
    ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    draw_phase_display_status_markers(dc, &client);
    EXPECT_EQ(zonekit::near(GetPixel(dc, kW / 6, row_of(1, 22).bottom - 3), 0, 0, 0, 0), true);
    checked_DeleteDC_DeleteObject(dc, bitmap);
}

TEST_F(PhaseBarTest, WithoutItsPictureTheBarIsBlackWithAGreyCurrentRowAndTheSkippedHalfHatched)
{
    // The classes of this test were registered without a data folder: the bar has no picture.
    g_saved_stop_phase_player = 0;  // a pending target hides the red markers
    g_saved_stop_phase = 0;
    set_current(0, 22);  // the computer's combat step on the human's half: no row is lit
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    auto grey = [](COLORREF c) { return zonekit::near(c, 128, 128, 128, 2); };
    EXPECT_EQ(zonekit::count_pixels(bar, RECT{0, 0, kW, kH}, grey), 0);

    set_current(0, 20);
    SendMessageA(bar, DUEL_MSG_UPDATE, 0, 0);
    UpdateWindow(bar);
    const RECT lit = row_of(0, 20);
    EXPECT_EQ(zonekit::count_pixels(bar, lit, grey), kW * (lit.bottom - lit.top));
    EXPECT_EQ(zonekit::count_pixels(bar, RECT{0, 0, kW, lit.top}, grey), 0);
    EXPECT_TRUE(zonekit::near(zonekit::pixel(bar, 20, 100), 0, 0, 0, 0));

    // An extra turn for the human skips the computer's turn: the upper half is hatched, the lower is not.
    g_phase_display_refresh_requested = 0;
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    EXPECT_GT(zonekit::count_pixels(bar, RECT{0, 0, kW, kH / 2}, grey), 100);
    EXPECT_EQ(zonekit::count_pixels(bar, RECT{0, kH / 2 + 1, kW, lit.top}, grey), 0);
    g_phase_display_refresh_requested = 1;
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    EXPECT_EQ(zonekit::count_pixels(bar, RECT{0, 0, kW, kH / 2 - 1}, grey), 0);
    EXPECT_GT(zonekit::count_pixels(bar, RECT{0, kH / 2, kW, lit.top}, grey), 100);
}

class PhaseBarTextTest : public zonekit::DataScreenTest {};

TEST_F(PhaseBarTextTest, CueTextsNameTheRowAndTheOpponent)
{
    HWND main = create_main(1);
    layout_duel_child_windows(main, 1);
    HWND bar = g_duel_windows.phase_display;
    std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Grimble-of-the-Marsh");
    char text[112] = "";
    EXPECT_EQ(SendMessageA(bar, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), at(centre(row_of(1, 3)))), 1);
    EXPECT_STREQ(text, "Upkeep of Grimble.");
    EXPECT_EQ(SendMessageA(bar, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), at(centre(row_of(1, 37)))), 1);
    EXPECT_STREQ(text, "End of the turn of Grimble.");
    EXPECT_EQ(SendMessageA(bar, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), at(centre(row_of(0, 21)))), 1);
    EXPECT_STREQ(text, "Your combat.");
    EXPECT_EQ(SendMessageA(bar, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), at(POINT{20, 380})), 0);
    // The menu's texts come from MENU_PHASEBAR.
    EXPECT_STREQ(g_phase_menu_run_on_text, "Go on to the next stop");
    EXPECT_STREQ(g_phase_menu_help_text, "Help\tF1");
}

}  // namespace
