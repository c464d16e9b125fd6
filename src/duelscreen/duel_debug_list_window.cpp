// The debug list: a sizeable window with a list box to which the developers' traces add lines at the top;
// command 631 of the main window shows and hides it.
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_small_windows.h"
#include "win32/gdi_compat.h"
#include "win32/wincontrols_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

// Null while no debug window exists; WM_DESTROY clears it again, so the handle does not outlive
// its window.
HWND g_tessk_debug_window = nullptr;

namespace {

HWND list_box(HWND window)
{
    return ValdrenneGetWindow(window, GW_CHILD);
}

}  // namespace

int create_tessk_debug_window()
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = wndproc_TesskDebug;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    window_class.lpszClassName = "TesskDebug";
    // The result is not needed: on a repeated call the name is already registered and the creation
    // below finds that class.
    RegisterClassA(&window_class);
    g_tessk_debug_window = ValdrenneCreateWindowExA(0, "TesskDebug", "Tessk", 0x80CC0000, 10, 10, 250, 275,
                                                    g_duel_windows.main, nullptr, nullptr, nullptr);
    return g_tessk_debug_window != nullptr ? 1 : 0;
}

LRESULT wndproc_TesskDebug(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        // The list box starts without a size and WM_SIZE stretches it over the client area. It is
        // the only child created here, which is why list_box can take the first child.
        ValdrenneCreateWindowExA(0, "LISTBOX", "", 0x50240000, 0, 0, 0, 0, window, nullptr, nullptr, nullptr);
        return 0;
    case WM_DESTROY:
        ValdrenneKillTimer(window, 1);
        if (window == g_tessk_debug_window) g_tessk_debug_window = nullptr;
        return 0;
    case WM_MOVE: SendMessageA(list_box(window), LB_RESETCONTENT, 0, 0); return 0;
    case WM_SIZE: MoveWindow(list_box(window), 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE); return 0;
    // Closing only hides the window, so its lines and the global handle stay usable for the next
    // showing.
    case WM_CLOSE: ValdrenneShowWindow(window, SW_HIDE); return 0;
    case WM_TIMER:
    case WM_LBUTTONDOWN: InvalidateRect(window, nullptr, TRUE); return 0;
    case DEBUG_LIST_MSG_ADD_LINE: {
        HWND list = list_box(window);
        if (SendMessageA(list, LB_INSERTSTRING, 0, lparam) == LB_ERRSPACE) {
            // Full: the two oldest lines make room.
            const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
            // New lines go in at index 0, so the oldest have the highest indices. The count is
            // taken before both deletions: with 100 lines, 99 goes first and then 98, the new last
            // one. The insertion is then tried once more.
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(count - 1), 0);
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(count - 2), 0);
            SendMessageA(list, LB_INSERTSTRING, 0, lparam);
        }
        return 0;
    }
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
