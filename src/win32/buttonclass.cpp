// Palette messages and the focus-reporting button subclass.
#include "win32/buttonclass.h"

#include <strings.h>

#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

// Kept here, below the card art library that makes and deletes it (art/palette.h), so that the palette
// messages can reach it; NULL while there is none, which selects and realises nothing.
HPALETTE global_cart_art_hpalette = nullptr;

WNDPROC global_wndproc_std_ButtonClass = nullptr;

namespace {

struct PaletteMessage {
    HWND parent;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

int is_button(HWND window)
{
    if (window == nullptr || !IsWindow(window)) return 0;
    char name[101] = "";
    GetClassNameA(window, name, (int)sizeof name);
    return strcasecmp(name, "Button") == 0;
}

}  // namespace

BOOL enum_child_palette_message_proc(HWND child, LPARAM value)
{
    const auto* m = reinterpret_cast<const PaletteMessage*>(value);
    if (GetParent(child) == m->parent) SendMessageA(child, m->message, m->wparam, m->lparam);
    return TRUE;
}

LRESULT handle_button_palette_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_QUERYNEWPALETTE) {
        UnrealizeObject(global_cart_art_hpalette);
        HDC dc = valdrenne_GetDC(window);
        SelectPalette(dc, global_cart_art_hpalette, FALSE);
        if (RealizePalette(dc) != 0) InvalidateRect(window, nullptr, TRUE);
        ValdrenneReleaseDC(window, dc);
        return 1;
    }
    if (message != WM_PALETTEISCHANGING && message != WM_PALETTECHANGED) return 0;
    HWND changer = reinterpret_cast<HWND>(wparam);
    if (changer != window) {
        // A window that is not live reports no process id and so counts as another process: invalidate only.
        DWORD own_process = 0, changer_process = 0;
        ValdrenneGetWindowThreadProcessId(window, &own_process);
        ValdrenneGetWindowThreadProcessId(changer, &changer_process);
        if (own_process != changer_process) {
            InvalidateRect(window, nullptr, TRUE);
        } else if (GetParent(window) != nullptr) {
            if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) InvalidateRect(window, nullptr, TRUE);
        } else {
            HDC dc = valdrenne_GetDC(window);
            SelectPalette(dc, global_cart_art_hpalette, TRUE);
            InvalidateRect(window, nullptr, TRUE);
            ValdrenneReleaseDC(window, dc);
        }
    }
    if (message == WM_PALETTECHANGED) {
        PaletteMessage m = {window, message, wparam, lparam};
        EnumChildWindows(window, enum_child_palette_message_proc, reinterpret_cast<LPARAM>(&m));
    }
    return 0;
}

LRESULT wndproc_ButtonClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        HWND other = reinterpret_cast<HWND>(wparam);
        HWND gaining = message == WM_SETFOCUS ? window : other;
        HWND losing = message == WM_SETFOCUS ? other : window;
        if (!is_button(gaining)) gaining = nullptr;
        if (!is_button(losing)) losing = nullptr;
        SendMessageA(GetParent(window), WM_BUTTON_FOCUS_CHANGED, reinterpret_cast<WPARAM>(gaining),
                     reinterpret_cast<LPARAM>(losing));
        return 0;
    }
    LRESULT answer = CallWindowProcA(global_wndproc_std_ButtonClass, window, message, wparam, lparam);
    if (message >= WM_QUERYNEWPALETTE && message <= WM_PALETTECHANGED)
        handle_button_palette_message(window, message, wparam, lparam);
    return answer;
}

BOOL enumfunc_change_buttonclass_wndproc(HWND child, LPARAM)
{
    if (!is_button(child)) return TRUE;
    // A second subclassing would save this very procedure as the standard one, and every message would then
    // call itself without end.
    if (ValdrenneGetWindowLongPtrA(child, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&wndproc_ButtonClass))
        return TRUE;
    LONG_PTR previous =
        ValdrenneSetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&wndproc_ButtonClass));
    global_wndproc_std_ButtonClass = reinterpret_cast<WNDPROC>(previous);
    return TRUE;
}

void change_buttonclass_wndproc(HWND window)
{
    EnumChildWindows(window, enumfunc_change_buttonclass_wndproc, 0);
}
