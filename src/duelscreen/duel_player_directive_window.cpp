// The player directive: a yellow strip with a line of guidance (mana symbols drawn as symbols), placed and
// given its text by set_duel_tooltip_text.
#include "art/mana_symbols.h"
#include "art/palette.h"
#include "duelscreen/duel_small_windows.h"
#include "duelscreen/duel_zone_shared.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kTextBytes = 201;

void paint(HWND window)
{
    paint_with_card_palette(window, [&](HDC dc, const RECT& client) {
        char text[kTextBytes] = "";
        GetWindowTextA(window, text, sizeof(text));
        SetTextAlign(dc, TA_CENTER);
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
    WNDCLASSA window_class{};
    window_class.style = CS_VREDRAW;
    window_class.lpfnWndProc = wndproc_TOLVA_PlayerDirectiveClass;
    window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(6));
    window_class.lpszClassName = class_name;
    return RegisterClassA(&window_class) != 0 ? 1 : 0;
}

LRESULT wndproc_TOLVA_PlayerDirectiveClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: return 0;
    case WM_SETTEXT:
        InvalidateRect(window, nullptr, TRUE);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: erase(window, reinterpret_cast<HDC>(wparam)); return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
