// The player directive: a yellow strip with a line of guidance (mana symbols drawn as symbols), placed and
// given its text by set_duel_tooltip_text.
#include "art/mana_symbols.h"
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

namespace {

// Room for 200 characters and the terminator; GetWindowTextA cuts a longer text to fit.
constexpr int kTextBytes = 201;

void paint(HWND window)
{
    paint_with_card_palette(window, [&](HDC dc, const RECT& client) {
        char text[kTextBytes] = "";
        // The window's own text is the only store for the guidance line, so each paint reads it
        // afresh.
        GetWindowTextA(window, text, sizeof(text));
        SetTextAlign(dc, TA_CENTER);
        // Keeps the yellow laid down by erase visible behind the letters.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        DrawManaText(dc, &client, text, 1);
    });
}

void erase(HWND window, HDC dc)
{
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    HBRUSH yellow = ValdrenneCreateSolidBrush(RGB(255, 255, 0));
    ValdrenneFillRect(dc, &client, yellow);
    ValdrenneDeleteObject(yellow);
}

}  // namespace

int register_TOLVA_PlayerDirectiveClass(const char* class_name)
{
    // No extra bytes are needed, as the window keeps no state beyond its text.
    return register_duel_window_class(class_name, wndproc_TOLVA_PlayerDirectiveClass, CS_VREDRAW, 0,
                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(6)), true);
}

LRESULT wndproc_TOLVA_PlayerDirectiveClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return 0;
    case WM_SETTEXT:
        // Asks for an erase as well, or the old line would show through the new one, which is
        // drawn without a background. The default procedure must still run, because it stores the
        // text that paint reads back.
        InvalidateRect(window, nullptr, TRUE);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_PAINT: paint(window); return 0;
    // Answering 1 tells Windows the background is done.
    case WM_ERASEBKGND: erase(window, reinterpret_cast<HDC>(wparam)); return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
