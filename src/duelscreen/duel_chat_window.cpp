// A chat balloon: a bordered popup line of text that hides itself after ten seconds or at the first click.
// The duel gives the balloons no text of their own; they are laid out with the screen and stay hidden.
#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "duelscreen/duel_small_windows.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// Byte offset of a per-window value: the balloon's width at creation, until CHAT_MSG_SET_MIN_WIDTH
// replaces it. CHAT_MSG_MIN_WIDTH reads it back.
constexpr int kMinWidth = 4;
HFONT g_chat_font = nullptr;
const COLORREF kChatText = PALETTERGB(86, 86, 86);

void paint(HWND window)
{
    paint_with_card_palette(window, [&](HDC dc, const RECT& client) {
        SetTextColor(dc, kChatText);
        SetBkMode(dc, TRANSPARENT);
        // Saved before the font and mapping mode change, so RestoreDC undoes both and the font is
        // no longer selected in the DC when painting ends.
        const int saved = SaveDC(dc);
        HFONT font = small_window_font(window);
        if (font != nullptr) ValdrenneSelectObject(dc, font);
        char text[101] = "";
        GetWindowTextA(window, text, sizeof(text));
        RECT rect = client;
        rect.left += 10;
        // The line is laid out in a space 20 units high, whatever the balloon's height.
        const int w = rect.right - rect.left > 0 ? rect.right - rect.left : 1;
        // Both extents are kept at 1 or more, since the left inset can make the width of a very
        // narrow balloon negative.
        const int h = rect.bottom - rect.top > 0 ? rect.bottom - rect.top : 1;
        // The mode must be set first, because the extent calls have no effect in a fixed mapping
        // mode. Horizontally one unit stays one pixel; vertically the text stretches with the
        // balloon: at 40 pixels high each unit covers 2 pixels, and DPtoLP turns the bottom edge
        // 40 into 20.
        SetMapMode(dc, MM_ANISOTROPIC);
        SetWindowExtEx(dc, w, 20, nullptr);
        SetViewportExtEx(dc, w, h, nullptr);
        DPtoLP(dc, reinterpret_cast<POINT*>(&rect), 2);
        DrawTextA(dc, text, -1, &rect, DT_BOTTOM | DT_SINGLELINE);
        RestoreDC(dc, saved);
    });
}

// Stores the new minimum and widens the window at once if it is narrower, keeping its position and
// height. It never shrinks: with a window 120 wide, 200 widens it, while 80 is only stored.
void set_min_width(HWND window, int width)
{
    SetWindowLongA(window, kMinWidth, width);
    RECT rect{};
    ValdrenneGetWindowRect(window, &rect);
    if (rect.right - rect.left < width)
        ValdrenneSetWindowPos(window, nullptr, 0, 0, width, rect.bottom - rect.top, SWP_NOMOVE | SWP_NOZORDER);
}

}  // namespace

int register_TOLVAGAME_ChatClass(const char* class_name)
{
    // One font serves all balloons; the null check keeps a repeated registration from creating a
    // second one.
    if (g_chat_font == nullptr) g_chat_font = CreateFontIndirectA(LoadFontFromIni("Chat", 0));
    return register_duel_window_class(class_name, wndproc_TOLVAGAME_ChatClass, 0, 8,
                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(6)), true);
}

void destroy_TOLVAGAME_ChatClass()
{
    if (g_chat_font != nullptr) ValdrenneDeleteObject(g_chat_font);
    // Cleared so that a later registration creates the font again.
    g_chat_font = nullptr;
}

LRESULT wndproc_TOLVAGAME_ChatClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        store_small_window_font(window, 0, g_chat_font);
        RECT rect{};
        ValdrenneGetWindowRect(window, &rect);
        SetWindowLongA(window, kMinWidth, rect.right - rect.left);
        return 0;
    }
    case WM_PAINT: paint(window); return 0;
    case WM_SHOWWINDOW:
        // Showing the balloon starts the countdown; setting the same timer id again restarts it
        // instead of adding a second timer.
        if (wparam) ValdrenneSetTimer(window, CHAT_HIDE_TIMER, CHAT_SHOWN_MS, nullptr);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_SETFONT: {
        store_small_window_font(window, wparam, g_chat_font);
        InvalidateRect(window, nullptr, TRUE);
        char text[501] = "";
        GetWindowTextA(window, text, sizeof(text));
        SetWindowTextA(window, text);
        return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(small_window_font(window));
    // Hiding instead of destroying keeps the window available to be shown again.
    case WM_CLOSE: ValdrenneShowWindow(window, SW_HIDE); return 0;
    case WM_TIMER:
        // Windows timers repeat, so this one is stopped on its first tick.
        ValdrenneKillTimer(window, CHAT_HIDE_TIMER);
        ValdrenneShowWindow(window, SW_HIDE);
        return 0;
    // A click takes the timer's path, which also cancels the countdown still running.
    case WM_LBUTTONDOWN: SendMessageA(window, WM_TIMER, CHAT_HIDE_TIMER, 0); return 0;
    case CHAT_MSG_MIN_WIDTH: return GetWindowLongA(window, kMinWidth);
    case CHAT_MSG_SET_MIN_WIDTH: set_min_width(window, static_cast<int>(wparam)); return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
