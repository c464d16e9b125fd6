// The icon button of the colour-choice dialog: it tracks a press like a push button and reports a choice to
// its dialog by taking the focus; a double click answers the dialog at once. Its dialog paints it.
#include "duelscreen/duel_small_windows.h"
#include "duelscreen/duel_window_support.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

// Byte offsets into the 8 extra bytes each window gets at registration: the icon's handle, then
// the pressed state.
constexpr int kIcon = 0;
constexpr int kPressed = 4;

// The coordinates are read as signed, since a captured mouse reports positions left of or above
// the client as negative. The right and bottom edges are outside: in a client 32 wide, x = 31 is
// inside and x = 32 is not.
bool inside_client(HWND window, LPARAM lparam)
{
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    return ValdrennePtInRect(&client, at) != FALSE;
}

void set_pressed(HWND window, int pressed)
{
    SetWindowLongA(window, kPressed, pressed);
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

int register_VAVIRIRUDU_IconButtonClass(const char* class_name)
{
    return register_duel_window_class(class_name, wndproc_VAVIRIRUDU_IconButtonClass, CS_DBLCLKS, 8,
                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(16)), false);
}

LRESULT wndproc_VAVIRIRUDU_IconButtonClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
        HICON icon = LoadIconA(nullptr, create != nullptr ? create->lpszName : nullptr);
        ValdrenneSetWindowLongPtrA(window, kIcon, reinterpret_cast<LONG_PTR>(icon));
        SetWindowLongA(window, kPressed, 0);
        return 0;
    }
    case WM_DESTROY: {
        HICON icon = reinterpret_cast<HICON>(ValdrenneGetWindowLongPtrA(window, kIcon));
        if (icon != nullptr) ValdrenneDestroyIcon(icon);
        ValdrenneSetWindowLongPtrA(window, kIcon, 0);
        return 0;
    }
    // Focus that arrives by keyboard counts as a choice too, not just a click.
    case WM_SETFOCUS: {
        HWND parent = GetParent(window);
        if (parent != nullptr)
            SendMessageA(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(window)), reinterpret_cast<LPARAM>(window));
        return 0;
    }
    // Claims the erase, so the class brush is not painted here.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_BUTTON;
    // Only a press begun here holds the capture, so a mouse merely passing over changes nothing;
    // dragging out clears the state and dragging back sets it.
    case WM_MOUSEMOVE:
        if (GetCapture() == window) set_pressed(window, inside_client(window, lparam) ? 1 : 0);
        return 0;
    case WM_LBUTTONDOWN:
        ValdrenneSetCapture(window);
        set_pressed(window, 1);
        return 0;
    case WM_LBUTTONUP: {
        // Also drops the second release of a double click, whose second press comes as
        // WM_LBUTTONDBLCLK and takes no capture.
        if (GetCapture() != window) return 0;
        const bool inside = inside_client(window, lparam);
        // A release inside leaves the state at 1, so the chosen button stays pressed until a later
        // message clears it.
        set_pressed(window, inside ? 1 : 0);
        ValdrenneReleaseCapture();
        // Taking the focus is the choice: the dialog hears it once, when the focus moves here.
        if (inside) ValdrenneSetFocus(window);
        return 0;
    }
    // Arrives only because the class has CS_DBLCLKS. The first click, released inside, has already
    // moved the focus, so the parent hears the choice before IDOK.
    case WM_LBUTTONDBLCLK: {
        HWND parent = GetParent(window);
        if (parent != nullptr)
            SendMessageA(parent, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(ValdrenneGetDlgItem(parent, IDOK)));
        return 0;
    }
    // Changes the state without moving the focus, so the parent is told of no choice.
    case ICON_BUTTON_MSG_SET_PRESSED: set_pressed(window, static_cast<int>(wparam)); return 0;
    case ICON_BUTTON_MSG_PRESSED: return GetWindowLongA(window, kPressed);
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
