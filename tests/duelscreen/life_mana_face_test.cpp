// The life, mana pool and face windows: they follow the engine's life, poison, card_431 state and pools
// through the displayed state; poison drops fill rows of four; the mana rows and their split bottom row;
// clicks and menu commands on the pool give the mana selection (one, or all with a double click); clicks on a
// life or face window choose its player; the faces stand in for the zone windows while a player may be
// chosen; portraits are fitted and owned or borrowed; and the cue texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "art/gfx_palette.h"
#include "art/rpbits.h"
#include "data/global_other.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_life_window.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_mana_window.h"
#include "duelscreen/duel_screen_table.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "zone_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

using duelkit::at;

// A 24-bit picture of two halves: the image (one colour) left, its mask (black: shown) right.
HBITMAP two_half_portrait(int half_width, int height, COLORREF colour)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2 * half_width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP picture = ValdrenneCreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    uint8_t* row = static_cast<uint8_t*>(bits);
    const int stride = (2 * half_width * 3 + 3) & ~3;
    for (int y = 0; y < height; ++y, row += stride)
        for (int x = 0; x < half_width; ++x) {
            row[3 * x] = GetBValue(colour);
            row[3 * x + 1] = GetGValue(colour);
            row[3 * x + 2] = GetRValue(colour);
        }
    return picture;
}

class ZoneWindowTest : public zonekit::BoardTest {
protected:
    void SetUp() override
    {
        zonekit::BoardTest::SetUp();
        g_duel_modal_action_active = 0;
        std::memset(g_mana_charge, 0, sizeof(g_mana_charge));
        std::memset(g_raw_mana_available, 0, sizeof(g_raw_mana_available));
        g_recorded_action_controller = -1;
        g_recorded_action_phase = -1;
    }
    static ActionRequest waiting_request()
    {
        ActionRequest r = zonekit::RequestDriver::any(0, "");
        r.human_selectable = 1;  // something to wait for
        return r;
    }
    // The pool windows are laid out 128 x 192 in the Standard layout.
    static POINT row_point(HWND mana, int index)
    {
        RECT r{};
        get_mana_pool_text_rect(&r, mana, index);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(ZoneWindowTest, ManaRowsAndTheSplitBottomRow)
{
    HWND mana = g_duel_windows.mana[0];
    struct Case {
        int seventh;
        int index;
        RECT rect;
    };
    // 128 x 192: rows 27 high, 30 apart from y 9; black on top, colourless at the bottom.
    const Case cases[] = {
        {0, 1, {0, 9, 128, 36}},    {0, 5, {0, 129, 128, 156}}, {0, 0, {0, 159, 128, 186}},
        {0, 6, {0, 0, 0, 0}},       {2, 0, {0, 159, 64, 186}},  {2, 6, {85, 159, 128, 186}},
        {2, 7, {0, 0, 0, 0}},       {0, -1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seventh) + " " + std::to_string(c.index));
        g_duel_displayed.raw_mana[0][6] = c.seventh;
        RECT r{};
        get_mana_pool_text_rect(&r, mana, c.index);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
    }
}

TEST_F(ZoneWindowTest, ClicksOnThePoolGiveTheManaSelection)
{
    zonekit::RequestDriver driver;
    HWND mine = g_duel_windows.mana[0], theirs = g_duel_windows.mana[1];
    struct Case {
        HWND window;
        int index;        // the row clicked
        int amount;       // mana of that kind in the pool
        bool twice;       // a double click
        int player_filter;
        int zone_mask;
        bool answered;
    };
    const Case cases[] = {
        {mine, 4, 2, false, -1, -1, true},   {mine, 4, 2, true, -1, -1, true},   {mine, 1, 0, false, -1, -1, false},
        {theirs, 2, 1, false, -1, -1, true}, {theirs, 2, 1, false, 0, -1, false}, {mine, 5, 1, false, 0, 1, true},
        {mine, 3, 1, false, -1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.amount) + (c.twice ? " twice" : ""));
        const int player = c.window == mine ? 0 : 1;
        std::memset(g_duel_displayed.raw_mana, 0, sizeof(g_duel_displayed.raw_mana));
        g_duel_displayed.raw_mana[player][c.index] = c.amount;
        ActionRequest request = waiting_request();
        request.player_filter = c.player_filter;
        request.zone_mask = c.zone_mask;
        const POINT p = row_point(c.window, c.index);
        const SelectionPacket answer = zonekit::RequestDriver::ask(main, request, [&] {
            if (c.twice) PostMessageA(c.window, WM_LBUTTONDBLCLK, MK_LBUTTON, at(p.x, p.y));
            SendMessageA(c.window, WM_LBUTTONDOWN, MK_LBUTTON, at(p.x, p.y));
        });
        EXPECT_EQ(g_recorded_action_controller, player);
        EXPECT_EQ(g_recorded_action_phase, c.amount > 0 ? c.index : -1);
        if (!c.answered) {
            EXPECT_EQ(answer.kind, 99);
            continue;
        }
        EXPECT_EQ(answer.kind, SELECTION_MANA_CLICK);
        EXPECT_EQ(g_recorded_action_player, c.twice ? 1 : 0);
    }
    // Outside a request a click records nothing.
    g_recorded_action_controller = -1;
    SendMessageA(mine, WM_LBUTTONDOWN, MK_LBUTTON, at(60, 20));
    EXPECT_EQ(g_recorded_action_controller, -1);
}

TEST_F(ZoneWindowTest, ThePoolsMenuOffersTheRowUnderTheCursorWhileACostIsPaid)
{
    HWND mana = g_duel_windows.mana[0];
    auto menu_at = [&](POINT p) {
        POINT screen = p;
        ValdrenneClientToScreen(mana, &screen);
        valdrenne_win32_set_cursor_position(screen.x, screen.y);
        SendMessageA(mana, WM_RBUTTONDOWN, MK_RBUTTON, at(p.x, p.y));
        HMENU popup = valdrenne_win32_active_popup(nullptr, nullptr, nullptr);
        std::vector<std::string> items;
        for (int i = 0; popup != nullptr && i < valdrenne_win32_menu_item_count(popup); ++i) {
            UINT flags = 0;
            UINT_PTR id = 0;
            valdrenne_win32_menu_item(popup, i, &flags, &id, nullptr);
            items.push_back((flags & MF_SEPARATOR) ? "-" : std::to_string(id));
        }
        valdrenne_win32_dismiss_popup();
        return items;
    };
    g_duel_displayed.raw_mana[0][6] = 1;
    g_duel_modal_action_active = 1;
    g_duel_action_request_copy = waiting_request();
    // No cost is being paid: help alone.
    EXPECT_EQ(menu_at(row_point(mana, 3)), (std::vector<std::string>{"100"}));
    g_mana_charge[3] = 1;
    EXPECT_EQ(menu_at(row_point(mana, 3)), (std::vector<std::string>{"104", "-", "100"}));
    EXPECT_EQ(menu_at(row_point(mana, 0)), (std::vector<std::string>{"101", "-", "100"}));
    EXPECT_EQ(menu_at(row_point(mana, 6)), (std::vector<std::string>{"101", "-", "100"})) << "the seventh kind";
    EXPECT_EQ(menu_at(POINT{60, 2}), (std::vector<std::string>{"100"})) << "above the rows";
    // A request of another player's cards does not take this pool's mana.
    g_recorded_action_controller = 0;
    g_duel_action_request_copy.player_filter = 1;
    EXPECT_EQ(menu_at(row_point(mana, 3)), (std::vector<std::string>{"100"}));
    g_duel_modal_action_active = 0;

    // A command spends that kind, one at a time.
    zonekit::RequestDriver driver;
    g_recorded_action_player = 1;
    const SelectionPacket answer =
        zonekit::RequestDriver::ask(main, waiting_request(), [&] { SendMessageA(mana, WM_COMMAND, 101 + 5, 0); });
    EXPECT_EQ(answer.kind, SELECTION_MANA_CLICK);
    EXPECT_EQ(g_recorded_action_controller, 0);
    EXPECT_EQ(g_recorded_action_phase, 5);
    EXPECT_EQ(g_recorded_action_player, 0);
}

// A click on a life or face window chooses its player where the request lets that player be chosen; where it does not
// (the main phase's question, which asks for a card or a command), the click is no answer and the question goes on.
TEST_F(ZoneWindowTest, ClicksOnLifeAndFaceWindowsChooseTheirPlayerWhereTheRequestLetsThem)
{
    zonekit::RequestDriver driver;
    struct Case {
        const char* name;
        HWND window;
        int player;
        bool twice;
        int computer_selectable, human_selectable;
        bool answered;
    };
    const Case cases[] = {
        {"the computer's life, the computer asked for", g_duel_windows.life[1], 1, false, 1, 0, true},
        {"the player's life twice, the player asked for", g_duel_windows.life[0], 0, true, 0, 1, true},
        {"the computer's face twice, either asked for", g_duel_windows.face[1], 1, true, 1, 1, true},
        {"the player's face, either asked for", g_duel_windows.face[0], 0, false, 1, 1, true},
        {"the player's life, the computer asked for", g_duel_windows.life[0], 0, false, 1, 0, false},
        {"the player's life, no player asked for", g_duel_windows.life[0], 0, false, 0, 0, false},
        {"the computer's face, no player asked for", g_duel_windows.face[1], 1, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The main phase's question: its prompt's button, and a player or none to choose.
        ActionRequest request = zonekit::RequestDriver::any(1, "Play a card, or pass");
        request.computer_selectable = c.computer_selectable;
        request.human_selectable = c.human_selectable;
        const SelectionPacket answer = zonekit::RequestDriver::ask(main, request, [&] {
            if (c.twice) PostMessageA(c.window, WM_LBUTTONDBLCLK, MK_LBUTTON, at(5, 5));
            SendMessageA(c.window, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
        });
        if (!c.answered) {
            EXPECT_EQ(answer.kind, 99) << "the question went on until the driver's own answer";
            continue;
        }
        EXPECT_EQ(answer.kind, SELECTION_CHOSEN);
        EXPECT_EQ(answer.player, c.player);
        EXPECT_EQ(answer.card, -1);
        EXPECT_EQ(g_recorded_action_player, c.twice ? 1 : 0);
    }
    const int queued = valdrenne_win32_queue_count();
    SendMessageA(g_duel_windows.life[0], WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    EXPECT_EQ(valdrenne_win32_queue_count(), queued) << "nothing is asked: the click does nothing";
}

TEST_F(ZoneWindowTest, FacesStandInForTheZoneWindowsWhileAPlayerMayBeChosen)
{
    const DuelScreenWindows& w = g_duel_windows;
    auto zone_shown = [&](int side) {
        return std::vector<bool>{IsWindowVisible(w.face[side]) != 0, IsWindowVisible(w.life[side]) != 0,
                                 IsWindowVisible(w.library[side]) != 0, IsWindowVisible(w.graveyard[side]) != 0,
                                 IsWindowVisible(w.mana[side]) != 0};
    };
    EXPECT_EQ(zone_shown(1), (std::vector<bool>{false, true, true, true, true}));
    // A request that lets the opponent be chosen shows the opponent's face for its duration.
    zonekit::RequestDriver driver;
    ActionRequest request = zonekit::RequestDriver::any(0, "");
    request.computer_selectable = 1;
    std::vector<bool> during;
    zonekit::RequestDriver::ask(main, request, [&] {
        during = zone_shown(1);
        post_duel_selection(SELECTION_CHOSEN, 1, -1, 0);
    });
    EXPECT_EQ(during, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(zone_shown(1), (std::vector<bool>{false, true, true, true, true}));
    // In the Advanced layout the face replaces the life window alone.
    g_duel_interface_options.layout = 2;
    set_player_directive_value(0, 1);
    EXPECT_EQ(zone_shown(0), (std::vector<bool>{true, false, true, true, true}));
    // The face's menu hides it again; the life window's menu shows it.
    SendMessageA(w.face[0], WM_COMMAND, 100, 0);
    EXPECT_EQ(zone_shown(0), (std::vector<bool>{false, true, true, true, true}));
    SendMessageA(w.life[0], WM_COMMAND, 100, 0);
    EXPECT_TRUE(IsWindowVisible(w.face[0]));
}

TEST_F(ZoneWindowTest, PortraitsAreFittedAndDeletedOnlyWhenOwned)
{
    struct Case {
        RECT rect;
        int w, h;
        RECT fitted;
    };
    const Case cases[] = {
        {{0, 0, 128, 192}, 100, 100, {0, 32, 128, 160}},   // a square image in a tall window
        {{0, 0, 256, 192}, 138, 170, {50, 0, 205, 192}},   // a creature portrait in a wide one
        {{10, 20, 110, 70}, 50, 25, {10, 20, 110, 70}},    // the same proportions: all of it
        {{0, 0, 100, 100}, 0, 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const RECT f = fit_face_portrait(&c.rect, c.w, c.h);
        EXPECT_EQ(f.left, c.fitted.left);
        EXPECT_EQ(f.top, c.fitted.top);
        EXPECT_EQ(f.right, c.fitted.right);
        EXPECT_EQ(f.bottom, c.fitted.bottom);
    }
    HWND face = g_duel_windows.face[1];
    HBITMAP owned = two_half_portrait(10, 10, RGB(200, 0, 0));
    HBITMAP borrowed = two_half_portrait(10, 10, RGB(0, 0, 200));
    HBITMAP replacement = two_half_portrait(10, 10, RGB(0, 200, 0));
    BITMAP info{};
    SendMessageA(face, DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(owned), 0);
    SendMessageA(face, DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(borrowed), 1);
    EXPECT_EQ(valdrenne_GetObjectA(owned, sizeof(info), &info), 0) << "the owned portrait is deleted when replaced";
    SendMessageA(face, DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(replacement), 0);
    EXPECT_NE(valdrenne_GetObjectA(borrowed, sizeof(info), &info), 0) << "a borrowed one is left to its owner";
    ValdrenneDestroyWindow(face);
    g_duel_windows.face[1] = nullptr;
    EXPECT_EQ(valdrenne_GetObjectA(replacement, sizeof(info), &info), 0);
    ValdrenneDeleteObject(borrowed);
}

class ZonePaintTest : public zonekit::DataScreenTest {
protected:
    HWND main = nullptr;
    void SetUp() override
    {
        zonekit::DataScreenTest::SetUp();
        main = create_main(1);
        layout_duel_child_windows(main, 1);
        std::snprintf(g_saved_player_name, sizeof g_saved_player_name, "%s", "Grimble-of-the-Marsh");
        for (int p = 0; p < 2; ++p) {
            g_life[p] = 20;
            g_poison_counters[p] = 0;
            g_card_431_active[p] = 0;
        }
        std::memset(g_raw_mana_available, 0, sizeof(g_raw_mana_available));
    }
    static bool gold(COLORREF c) { return zonekit::near(c, 230, 200, 80, 20); }
    static bool green(COLORREF c) { return GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40; }
};

TEST_F(ZonePaintTest, LifeFollowsTheEngineWithPoisonInRowsOfFour)
{
    HWND life = g_duel_windows.life[0];
    MoveWindow(life, 0, 0, 100, 60, TRUE);
    notify_duel_action(nullptr, 255);
    UpdateWindow(life);
    EXPECT_EQ(GetWindowLongA(life, 0), 20);
    const int gold_at_20 = zonekit::count_pixels(life, RECT{0, 0, 100, 60}, gold);
    EXPECT_GT(gold_at_20, 20);

    // Seven poison counters: four drops on the first row, three on the second, none after.
    g_life[0] = 7;
    g_poison_counters[0] = 7;
    notify_duel_action(nullptr, 255);
    UpdateWindow(life);
    EXPECT_EQ(GetWindowLongA(life, 0), 7);
    EXPECT_EQ(GetWindowLongA(life, 4), 7);
    for (int k = 0; k < 8; ++k) {
        const RECT cell{(k % 4) * 25, (k / 4) * 20, (k % 4) * 25 + 25, (k / 4) * 20 + 20};
        EXPECT_EQ(zonekit::count_pixels(life, cell, green) > 20, k < 7) << "drop " << k;
    }
    EXPECT_EQ(zonekit::count_pixels(life, RECT{0, 40, 100, 60}, green), 0);

    // While each point of life gained draws a card the number gives way to the picture; drops stay.
    g_card_431_active[0] = 1;
    g_poison_counters[0] = 1;
    notify_duel_action(nullptr, 255);
    UpdateWindow(life);
    EXPECT_EQ(zonekit::count_pixels(life, RECT{0, 0, 100, 60}, gold), 0);
    EXPECT_GT(zonekit::count_pixels(life, RECT{0, 0, 25, 20}, green), 20);
    char text[112] = "";
    EXPECT_EQ(SendMessageA(life, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), 0), 1);
    EXPECT_STREQ(text, "Your life and poison. Life you gain draws cards.");
    EXPECT_EQ(SendMessageA(g_duel_windows.life[1], DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), 0), 1);
    EXPECT_STREQ(text, "The life of Grimble.");
}

TEST_F(ZonePaintTest, ThePoolFollowsTheEnginesManaAndNamesItsRows)
{
    HWND mana = g_duel_windows.mana[1];
    UpdateWindow(mana);
    auto red = [](COLORREF c) { return zonekit::near(c, 196, 40, 30, 12); };
    RECT red_row{};
    get_mana_pool_text_rect(&red_row, mana, 4);
    const int at_zero = zonekit::count_pixels(mana, red_row, red);
    EXPECT_GT(at_zero, 0) << "an empty pool still shows its 0";

    g_raw_mana_available[1][4] = 18;
    duel_screen_table()->notify_mana_pools_changed();
    EXPECT_EQ(g_duel_displayed.raw_mana[1][4], 18) << "the engine's copy reaches the displayed state";
    UpdateWindow(mana);
    EXPECT_GT(zonekit::count_pixels(mana, red_row, red), at_zero + 10) << "18 takes more ink than 0";

    char text[112] = "";
    const RECT row = red_row;
    EXPECT_EQ(SendMessageA(mana, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), at(row.left + 2, row.top + 2)), 1);
    EXPECT_STREQ(text, "Red mana in the pool of Grimble.");
    RECT colourless{};
    get_mana_pool_text_rect(&colourless, g_duel_windows.mana[0], 0);
    EXPECT_EQ(SendMessageA(g_duel_windows.mana[0], DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text),
                           at(colourless.left + 2, colourless.top + 2)),
              1);
    EXPECT_STREQ(text, "Colourless mana in your pool.");
    EXPECT_EQ(SendMessageA(mana, DUEL_MSG_CUE_TEXT, reinterpret_cast<WPARAM>(text), at(5, 1)), 0);
}

TEST_F(ZonePaintTest, AFaceShowsItsPortraitOnItsColourWithTheNameBelowAndTheLifeAbove)
{
    g_last_duel_enemy_primary_color = 2;
    HWND face = g_duel_windows.face[1];
    ValdrenneShowWindow(face, SW_SHOW);
    UpdateWindow(face);
    const COLORREF bare = zonekit::pixel(face, 128, 96);
    EXPECT_GT(GetBValue(bare), GetRValue(bare) + 20) << "without a portrait the blue backdrop shows, no black box";

    SendMessageA(face, DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(two_half_portrait(60, 90, RGB(200, 30, 200))), 0);
    UpdateWindow(face);
    RECT c{};
    ValdrenneGetClientRect(face, &c);
    const RECT fitted = fit_face_portrait(&c, 60, 90);
    EXPECT_TRUE(zonekit::near(zonekit::pixel(face, (fitted.left + fitted.right) / 2, fitted.top + 20), 200, 30, 200, 1));
    const COLORREF beside = zonekit::pixel(face, fitted.left / 2, c.bottom / 3);
    EXPECT_GT(GetBValue(beside), GetRValue(beside) + 20) << "the blue backdrop beside the portrait";
    // The name's near-white letters at the bottom.
    auto letters = [](COLORREF p) { return zonekit::near(p, 247, 247, 246, 12); };
    EXPECT_GT(zonekit::count_pixels(face, RECT{0, c.bottom - 24, c.right, c.bottom}, letters), 20);
    EXPECT_EQ(zonekit::count_pixels(face, RECT{c.right / 2, 0, c.right, c.bottom / 2}, letters), 0);
    // The face covers the life window while the player may be chosen: the life total stays in its top left
    // corner, in the same letters.
    const RECT corner{0, 0, c.right / 2, c.bottom / 2};
    g_duel_displayed.life[1] = 1;
    InvalidateRect(face, nullptr, FALSE);
    UpdateWindow(face);
    const int one = zonekit::count_pixels(face, corner, letters);
    EXPECT_GT(one, 0) << "the life total 1";
    g_duel_displayed.life[1] = 20;
    InvalidateRect(face, nullptr, FALSE);
    UpdateWindow(face);
    EXPECT_GT(zonekit::count_pixels(face, corner, letters), one + 10) << "20 takes more ink than 1";
    g_duel_displayed.life[1] = 0;
}

// The colour a face window shows at a point of the portrait's image half (w x h), fitted into the client.
COLORREF portrait_pixel(HWND face, int x, int y, int w, int h)
{
    RECT c{};
    ValdrenneGetClientRect(face, &c);
    const RECT f = fit_face_portrait(&c, w, h);
    return zonekit::pixel(face, f.left + (2 * x + 1) * (f.right - f.left) / (2 * w),
                          f.top + (2 * y + 1) * (f.bottom - f.top) / (2 * h));
}

bool close_to(COLORREF shown, const uint8_t* rgb, int tolerance)
{
    return std::abs(GetRValue(shown) - rgb[0]) <= tolerance && std::abs(GetGValue(shown) - rgb[1]) <= tolerance &&
           std::abs(GetBValue(shown) - rgb[2]) <= tolerance;
}

// The human's face window at a duel's start: the portrait composed for the game (face.pic, drawn in the portrait
// editor's palette, no palette block of its own) when the adventure handed one over, else the generated default
// face. Checked against the pictures' own pixels where the window shows them.
TEST_F(ZonePaintTest, TheHumansFaceIsTheComposedPortraitOrTheDefaultFace)
{
    const std::string root = zonekit::data_folder();
    HWND face = g_duel_windows.face[0];
    g_last_duel_player_primary_color = 3;

    // A face.pic of four bands of the editor's colours over its mask (black: all of it shows).
    const std::string sets = vtest::read_file(root + "/FaceArt/Facebk0New.pcx");
    ASSERT_GT(sets.size(), 769u);
    const uint8_t* palette = reinterpret_cast<const uint8_t*>(sets.data()) + sets.size() - 768;
    auto rgb = [&](int i) { return palette + 3 * i; };
    int bands[4] = {0, 0, 0, 0};  // the reddest, greenest, bluest and lightest entries
    auto score = [&](int band, int i) {
        const int r = rgb(i)[0], g = rgb(i)[1], b = rgb(i)[2];
        return band == 0 ? r - g - b : band == 1 ? g - r - b : band == 2 ? b - r - g : r + g + b;
    };
    for (int band = 0; band < 4; ++band)
        for (int i = 1; i < 256; ++i)
            if (score(band, i) > score(band, bands[band])) bands[band] = i;
    std::vector<uint8_t> pixels(276 * 170, 0);
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 138; ++x) pixels[static_cast<size_t>(y) * 276 + x] = static_cast<uint8_t>(bands[y * 4 / 170]);
    const std::vector<uint8_t> encoded = EncodeRpBitsPicture(pixels.data(), 276, 170, 276, nullptr);
    vtest::TempDir user;
    vtest::write_file(user.file("face.pic"), std::string(encoded.begin(), encoded.end()));

    duel_screen_set_player_portrait(user.file("face.pic").c_str());
    show_duel_portraits(-1);
    duel_screen_set_player_portrait(nullptr);
    set_player_directive_value(0, 1);
    UpdateWindow(face);
    zonekit::save_window(face, "human_composed_face");
    for (int band = 0; band < 3; ++band) {  // the lightest band lies under the name
        const COLORREF shown = portrait_pixel(face, 100, band * 170 / 4 + 21, 138, 170);
        EXPECT_TRUE(close_to(shown, rgb(bands[band]), 40))
            << "band " << band << ": shown " << int(GetRValue(shown)) << "," << int(GetGValue(shown)) << ","
            << int(GetBValue(shown)) << " for " << int(rgb(bands[band])[0]) << "," << int(rgb(bands[band])[1]) << ","
            << int(rgb(bands[band])[2]);
    }

    // No portrait handed over: the default face, in the colours of its own palette block.
    const std::string bytes = vtest::read_file(root + "/faces/" + DUEL_DEFAULT_FACE_PICTURE);
    std::vector<uint8_t> face_pixels;
    PaletteChunk block{};
    int w = 0, h = 0;
    ASSERT_EQ(DecodeRpBitsPicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &face_pixels, &w, &h,
                                  &block, 276 * 170),
              1);
    ASSERT_EQ(w, 276);
    show_duel_portraits(-1);
    UpdateWindow(face);
    int checked = 0, matching = 0;
    for (int y = 8; y < 120; y += 8)
        for (int x = 8; x < 130; x += 8) {
            const uint8_t* expected = block.colours[face_pixels[static_cast<size_t>(y) * 276 + x]];
            ++checked;
            matching += close_to(portrait_pixel(face, x, y, 138, 170), expected, 40) ? 1 : 0;
        }
    EXPECT_GT(matching * 10, checked * 9) << matching << " of " << checked << " points show the default face";
    zonekit::save_window(face, "human_default_face");
    set_player_directive_value(0, 0);
}

}  // namespace
