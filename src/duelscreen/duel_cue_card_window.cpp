// The cue card: a small popup with a one-line text beside the mouse, kept whole on the screen.
#include <cstdio>

#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_windows.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kTextBytes = 101;
// The windows of this class share these objects: registration makes them and
// destroy_TOLVA_CueCardClass frees them. The font may stay null, but both brushes are required.
HFONT g_cue_font = nullptr;
HBRUSH g_cue_background = nullptr;
HBRUSH g_cue_shadow = nullptr;
const COLORREF kCueText = PALETTERGB(80, 80, 80);

// The shadow brush covers the whole client area, then the background covers all but the last two
// pixels right and below: a 60 by 20 card keeps a 58 by 18 face. Because the full area is painted
// here, WM_ERASEBKGND has nothing to do.
void paint(HWND window)
{
    paint_with_card_palette(window, [&](HDC dc, const RECT& client) {
        ValdrenneFillRect(dc, &client, g_cue_shadow);
        RECT inner{client.left, client.top, client.right - 2, client.bottom - 2};
        ValdrenneFillRect(dc, &inner, g_cue_background);
        SetTextColor(dc, kCueText);
        SetBkMode(dc, TRANSPARENT);
        HFONT font = small_window_font(window);
        HGDIOBJ old = font != nullptr ? ValdrenneSelectObject(dc, font) : nullptr;
        char text[kTextBytes] = "";
        GetWindowTextA(window, text, sizeof(text));
        DrawTextA(dc, text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old != nullptr) ValdrenneSelectObject(dc, old);
    });
}

// Measures the text, keeps the whole card on the screen (an edge it would reach moves it to end a pixel
// before that edge; 0 counts as 1) and shows it there.
void show(HWND window, WPARAM position, const char* text)
{
    if (text == nullptr) text = "";
    SIZE size{0, 0};
    HDC dc = valdrenne_GetDC(window);
    if (dc != nullptr) {
        // Measuring needs the same font that paint selects, or the card would not fit its text.
        // With no device context the size stays 0 and only the margins remain.
        HFONT font = small_window_font(window);
        HGDIOBJ old = font != nullptr ? ValdrenneSelectObject(dc, font) : nullptr;
        ValdrenneGetTextExtentPoint32A(dc, text, -1, &size);
        if (old != nullptr) ValdrenneSelectObject(dc, old);
        ValdrenneReleaseDC(window, dc);
    }
    int x = LOWORD(position), y = HIWORD(position);
    if (x == 0) x = 1;
    if (y == 0) y = 1;
    const int screen_w = ValdrenneGetSystemMetrics(SM_CXSCREEN), screen_h = ValdrenneGetSystemMetrics(SM_CYSCREEN);
    // An 80 pixel text on a screen 800 wide makes a card 90 wide: at x 750 it would reach 840, so
    // x becomes 800 - 80 - 11 = 709 and the card ends at 799.
    if (x + size.cx + 10 >= screen_w) x = screen_w - size.cx - 11;
    if (y + size.cy + 6 >= screen_h) y = screen_h - size.cy - 7;
    MoveWindow(window, x, y, size.cx + 10, size.cy + 6, TRUE);
    // paint reads the text back from the window, so it has to be set before the repaint below.
    SetWindowTextA(window, text);
    ValdrenneShowWindow(window, SW_SHOWNA);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

}  // namespace

int register_TOLVA_CueCardClass(const char* class_name)
{
    if (g_cue_font == nullptr) g_cue_font = CreateFontIndirectA(LoadFontFromIni("CueCard", 0));
    if (g_cue_background == nullptr) g_cue_background = ValdrenneCreateSolidBrush(PALETTERGB(210, 190, 150));
    if (g_cue_shadow == nullptr) g_cue_shadow = ValdrenneCreateSolidBrush(PALETTERGB(127, 127, 127));
    // Without both brushes the class is not registered. Objects already made stay in the globals,
    // and a later call creates just those still null.
    if (g_cue_background == nullptr || g_cue_shadow == nullptr) return 0;
    return register_duel_window_class(class_name, wndproc_TOLVA_CueCardClass, CS_SAVEBITS, 4,
                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(6)), false);
}

void destroy_TOLVA_CueCardClass()
{
    // Clearing each handle after its deletion makes a second call harmless and lets a later
    // registration create the objects again.
    for (HGDIOBJ* object : {reinterpret_cast<HGDIOBJ*>(&g_cue_font), reinterpret_cast<HGDIOBJ*>(&g_cue_background),
                            reinterpret_cast<HGDIOBJ*>(&g_cue_shadow)}) {
        if (*object != nullptr) ValdrenneDeleteObject(*object);
        *object = nullptr;
    }
}

LRESULT wndproc_TOLVA_CueCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: store_small_window_font(window, 0, g_cue_font); return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
        store_small_window_font(window, wparam, g_cue_font);
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(small_window_font(window));
    case WM_KEYDOWN: {
        // The cue card never keeps the keyboard: the key goes to the duel.
        ValdrenneSetFocus(g_duel_windows.main);
        HWND focus = ValdrenneGetFocus();
        if (focus != nullptr) PostMessageA(focus, message, wparam, lparam);
        return 0;
    }
    // lparam is a pointer read during the call, so the text has to live until the message is
    // handled; wparam packs x in its low word and y in its high word.
    case CUE_CARD_MSG_SHOW: show(window, wparam, reinterpret_cast<const char*>(lparam)); return 0;
    case CUE_CARD_MSG_GET_TEXT:
        // wparam is the buffer size in bytes, terminator included; with a null buffer or size 0
        // nothing is written.
        if (lparam != 0 && wparam > 0) GetWindowTextA(window, reinterpret_cast<char*>(lparam), static_cast<int>(wparam));
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
