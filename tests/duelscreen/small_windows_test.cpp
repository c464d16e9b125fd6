// The small windows of the duel screen: the cue card kept whole on the screen and its text read back; a chat
// balloon hiding itself after ten seconds of the virtual clock or at a click, and its minimum width; the
// icon button's press, release and double click; the palette viewer's grid and the entry under the mouse;
// the debug list adding lines at the top; and the player directive's yellow strip and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_small_windows.h"
#include "duelscreen_kit.h"
#include "win32/clock.h"
#include "win32/wincontrols_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"

// Each test sends window messages to the handles in g_duel_windows and checks the replies,
// positions, visibility and pixels that come back. Time is virtual: a test advances the clock and
// then dispatches the queue, so ten seconds pass without waiting. The icon button test builds its
// own host window, whose procedure records WM_COMMAND in a list shared at file level. Where a test
// changes a global such as g_duel_cheats_state, it puts the value back at its end.
DUELSCREEN_TEST_FILE();

namespace {

class SmallWindowsTest : public duelkit::BoardTest {
protected:
    // Being a fixture member, the clock is in force before a test body starts and is taken down
    // with the fixture.
    vtest::ScopedVirtualClock clock{1000, 0};
    // Advancing the clock only makes a timer due; its message still has to be fetched and
    // dispatched here before a window can act on it. The cap of 200 ends the loop even if a
    // handler keeps posting new messages.
    static void pump_messages()
    {
        MSG msg;
        for (int guard = 0; guard < 200 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) DispatchMessageA(&msg);
    }
};

TEST_F(SmallWindowsTest, TheCueCardStaysWholeOnTheScreen)
{
    HWND cue = g_duel_windows.cue_card;
    const char* text = "Summoning sickness: it cannot attack yet.";
    SIZE size{};
    // The expected sizes depend on the font, so the text is measured with the one the cue card
    // itself reports. The old font goes back into the device context before it is released.
    HDC dc = valdrenne_GetDC(cue);
    HGDIOBJ old = ValdrenneSelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(cue, WM_GETFONT, 0, 0)));
    ValdrenneGetTextExtentPoint32A(dc, text, -1, &size);
    ValdrenneSelectObject(dc, old);
    ValdrenneReleaseDC(cue, dc);
    // The right edge case starts 100 pixels from the edge, so a narrower text might fit there and
    // leave the shift untested.
    ASSERT_GT(size.cx, 100);
    const int sw = ValdrenneGetSystemMetrics(SM_CXSCREEN), sh = ValdrenneGetSystemMetrics(SM_CYSCREEN);
    // A shifted card ends one pixel short of the screen's edge. With a text 200 wide on a screen
    // of 1024, x becomes 1024 - 200 - 11 = 813, and the card's width of 210 brings its right side
    // to 1023.
    const struct {
        int x, y;
        int want_x, want_y;
    } cases[] = {
        {300, 200, 300, 200},
        {sw - 100, 200, sw - static_cast<int>(size.cx) - 11, 200},  // would reach the right edge
        {300, sh - 5, 300, sh - static_cast<int>(size.cy) - 7},     // the bottom edge
        {0, 0, 1, 1},                                               // 0 counts as 1
    };
    for (const auto& c : cases) {
        SendMessageA(cue, CUE_CARD_MSG_SHOW, MAKELPARAM(c.x, c.y), reinterpret_cast<LPARAM>(text));
        RECT r{};
        ValdrenneGetWindowRect(cue, &r);
        EXPECT_EQ(r.left, c.want_x) << c.x;
        EXPECT_EQ(r.top, c.want_y) << c.y;
        EXPECT_EQ(r.right - r.left, size.cx + 10);
        EXPECT_EQ(r.bottom - r.top, size.cy + 6);
        EXPECT_TRUE(IsWindowVisible(cue));
    }
    // Sixteen bytes hold 15 characters and the terminating null, so the text comes back as
    // "Summoning sickn".
    char back[16] = "";
    SendMessageA(cue, CUE_CARD_MSG_GET_TEXT, sizeof(back), reinterpret_cast<LPARAM>(back));
    EXPECT_EQ(std::string(back), std::string(text).substr(0, 15)) << "cut to the buffer";
}

TEST_F(SmallWindowsTest, AChatBalloonHidesAfterTenSecondsOrAtAClickAndKeepsItsMinimumWidth)
{
    HWND chat = g_duel_windows.chat[0];
    ValdrenneShowWindow(chat, SW_SHOWNA);
    // The two steps straddle the limit: 9990 ms is just short of ten seconds, and 20 more make
    // 10010.
    valdrenne_clock_advance(9990);
    pump_messages();
    EXPECT_TRUE(IsWindowVisible(chat));
    valdrenne_clock_advance(20);
    pump_messages();
    EXPECT_FALSE(IsWindowVisible(chat)) << "ten seconds after it was shown";
    // Shown a second time with the clock standing still, so that the click alone can account for
    // the hiding.
    ValdrenneShowWindow(chat, SW_SHOWNA);
    SendMessageA(chat, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(IsWindowVisible(chat)) << "at the first click";

    // A hidden window keeps its rectangle, so the width can be tested without showing the balloon
    // again.
    RECT r{};
    ValdrenneGetWindowRect(chat, &r);
    const int width = r.right - r.left;
    // Raising the minimum above the present width resizes the window at once, to the right only:
    // the left edge and the height stay.
    SendMessageA(chat, CHAT_MSG_SET_MIN_WIDTH, static_cast<WPARAM>(width + 50), 0);
    EXPECT_EQ(SendMessageA(chat, CHAT_MSG_MIN_WIDTH, 0, 0), width + 50);
    RECT wider{};
    ValdrenneGetWindowRect(chat, &wider);
    EXPECT_EQ(wider.right - wider.left, width + 50);
    EXPECT_EQ(wider.left, r.left);
    EXPECT_EQ(wider.bottom - wider.top, r.bottom - r.top);
    SendMessageA(chat, CHAT_MSG_SET_MIN_WIDTH, 10, 0);
    ValdrenneGetWindowRect(chat, &wider);
    EXPECT_EQ(wider.right - wider.left, width + 50) << "a smaller minimum never narrows it";
}

// A window procedure is a plain function with no access to the fixture, so what it records has to
// live outside the test.
std::vector<std::pair<WPARAM, LPARAM>> g_commands;

// Records the command and still passes every message on, so that the host otherwise behaves as an
// ordinary window.
LRESULT command_recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND) g_commands.push_back({wparam, lparam});
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(SmallWindowsTest, TheIconButtonReportsAPressReleasedOnItOnceAndADoubleClickAsOk)
{
    HWND host = duelkit::stand_in_window("IconHost", command_recorder);
    // Its control id is 1, which is IDOK. The double click must report this window as the sender,
    // so the host needs a child with that id.
    HWND ok = ValdrenneCreateWindowExA(0, "IconHost", "", WS_CHILD, 0, 0, 10, 10, host, reinterpret_cast<HMENU>(1),
                                       nullptr, nullptr);
    HWND button = ValdrenneCreateWindowExA(0, "VAVIRIRUDU_IconButtonClass", "ICON_RED", WS_CHILD | WS_VISIBLE, 10, 10,
                                           40, 40, host, reinterpret_cast<HMENU>(1072), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    g_commands.clear();
    EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
    // Pressed, moved out and released outside: unpressed, nothing reported.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(SendMessageA(button, ICON_BUTTON_MSG_PRESSED, 0, 0), 1);
    // The button is 40 wide, so x = 60 in its client coordinates lies outside while x = 5 lies on
    // it.
    SendMessageA(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 5));
    EXPECT_EQ(SendMessageA(button, ICON_BUTTON_MSG_PRESSED, 0, 0), 0);
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(60, 5));
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(GetCapture(), nullptr);
    // Released on it: the focus moves to it and the dialog hears the button's id once.
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0].first, 1072u);
    EXPECT_EQ(reinterpret_cast<HWND>(g_commands[0].second), button);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(g_commands.size(), 1u) << "it already had the focus";
    SendMessageA(button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(g_commands.size(), 2u);
    EXPECT_EQ(g_commands[1].first, static_cast<WPARAM>(IDOK));
    EXPECT_EQ(reinterpret_cast<HWND>(g_commands[1].second), ok);
    SendMessageA(button, ICON_BUTTON_MSG_SET_PRESSED, 1, 0);
    EXPECT_EQ(SendMessageA(button, ICON_BUTTON_MSG_PRESSED, 0, 0), 1);
    ValdrenneDestroyWindow(host);
}

TEST_F(SmallWindowsTest, ThePaletteViewerCentresItsGridAndNamesTheEntryUnderTheMouse)
{
    HWND viewer = g_duel_windows.palette;
    ASSERT_NE(viewer, nullptr);
    RECT frame{}, client{};
    // A client rectangle starts at 0, so frame width less client.right is what the borders take.
    // Adding that to 300 gives the outer width that MoveWindow expects.
    ValdrenneGetWindowRect(viewer, &frame);
    ValdrenneGetClientRect(viewer, &client);
    // Sized so that the client area is 300 x 350.
    MoveWindow(viewer, frame.left, frame.top, 300 + (frame.right - frame.left - client.right),
               350 + (frame.bottom - frame.top - client.bottom), FALSE);
    ValdrenneGetClientRect(viewer, &client);
    ASSERT_EQ(client.right, 300);
    ASSERT_EQ(client.bottom, 350);
    ValdrenneShowWindow(viewer, SW_SHOW);
    UpdateWindow(viewer);
    // The grid is 256 pixels square: (300 - 256) / 2 = 22 and (350 - 256) / 2 = 47.
    EXPECT_EQ(g_palette_viewer_origin_x, 22);
    EXPECT_EQ(g_palette_viewer_origin_y, 47);
    // Entries are 16 pixels square, 16 to a row. The point is 18 right of and 23 below the origin,
    // so column 1 and row 1 give 16 + 1 = 17.
    SendMessageA(viewer, WM_MOUSEMOVE, 0, MAKELPARAM(40, 70));
    EXPECT_EQ(GetWindowLongA(viewer, 0), 17);
    SendMessageA(viewer, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(GetWindowLongA(viewer, 0), 17) << "outside the grid the entry stays";
    // The last pixel inside the grid: 255 / 16 = 15 both ways, and 15 * 16 + 15 = 255.
    SendMessageA(viewer, WM_MOUSEMOVE, 0, MAKELPARAM(22 + 255, 47 + 255));
    EXPECT_EQ(GetWindowLongA(viewer, 0), 255);
    SendMessageA(viewer, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(viewer));
}

TEST_F(SmallWindowsTest, TheDebugListAddsLinesAtTheTopAndTheMainWindowShowsAndHidesIt)
{
    ASSERT_NE(g_tessk_debug_window, nullptr);
    EXPECT_FALSE(IsWindowVisible(g_tessk_debug_window));
    SendMessageA(g_tessk_debug_window, DEBUG_LIST_MSG_ADD_LINE, 0, reinterpret_cast<LPARAM>("first"));
    SendMessageA(g_tessk_debug_window, DEBUG_LIST_MSG_ADD_LINE, 0, reinterpret_cast<LPARAM>("second"));
    HWND list = ValdrenneGetWindow(g_tessk_debug_window, GW_CHILD);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
    char line[32] = "";
    SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, "second");
    // Set before the menu command is sent, and cleared again below because the global outlives
    // this test.
    g_duel_cheats_state = 1;
    SendMessageA(main, WM_COMMAND, 631, 0);
    EXPECT_TRUE(IsWindowVisible(g_tessk_debug_window));
    SendMessageA(main, WM_COMMAND, 631, 0);
    EXPECT_FALSE(IsWindowVisible(g_tessk_debug_window));
    g_duel_cheats_state = 0;
}

TEST_F(SmallWindowsTest, ThePlayerDirectiveIsAYellowStripWithItsText)
{
    HWND directive = g_duel_windows.player_directive;
    SetWindowTextA(directive, "Choose a creature to block with.");
    char text[64] = "";
    GetWindowTextA(directive, text, sizeof(text));
    EXPECT_STREQ(text, "Choose a creature to block with.");
    ValdrenneShowWindow(directive, SW_SHOWNA);
    UpdateWindow(directive);
    // The colour is read from the window's backing bitmap, so the strip has to be shown and
    // painted first. The mask keeps the three colour bytes of the pixel.
    HDC dc = valdrenne_window_backing_dc(directive);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 1, 1) & 0xFFFFFF, static_cast<COLORREF>(RGB(255, 255, 0)));
}

}  // namespace
