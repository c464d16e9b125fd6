/*
 * Registers the full-card window class and runs its windows with a small procedure that paints a
 * framed panel from flat colours. Bitmaps sent to a window are kept in a table shared by all
 * windows of this procedure and freed on replacement or destruction. The duel's update messages
 * just cause a repaint, and its other private messages are answered with 0.
 */
#include "duelscreen/duel_interim_windows.h"

#include <map>

#include "duelscreen/duel_screen_windows.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

enum class Kind { Generic, FullCard };

// The picture a window was given (message 1081): it owns it until the next one or its end.
std::map<HWND, HBITMAP>& pictures()
{
    static std::map<HWND, HBITMAP> table;
    return table;
}

void fill(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    ValdrenneFillRect(dc, &rect, brush);
    ValdrenneDeleteObject(brush);
}

void frame(HDC dc, const RECT& rect, COLORREF colour)
{
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    ValdrenneDeleteObject(brush);
}

void paint(HWND window, HDC dc, Kind kind)
{
    RECT rect{};
    ValdrenneGetClientRect(window, &rect);
    if (kind == Kind::FullCard) {
        fill(dc, rect, RGB(16, 14, 12));
        RECT card = rect;
        // The card sits 12 pixels in from each edge: a 200 by 300 client leaves 176 by 276. Its
        // frame is drawn after its fill, which would otherwise cover it.
        InflateRect(&card, -12, -12);
        fill(dc, card, RGB(92, 78, 58));
        frame(dc, card, RGB(200, 170, 110));
        return;
    }
    fill(dc, rect, RGB(40, 36, 32));
}

template <Kind K>
LRESULT interim_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    // Windows may reuse a handle once its window is gone, so the entry must go too, or a new
    // window would inherit the old picture.
    case WM_NCDESTROY: {
        auto found = pictures().find(window);
        if (found != pictures().end()) {
            if (found->second != nullptr) ValdrenneDeleteObject(found->second);
            pictures().erase(found);
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ValdrenneBeginPaint(window, &ps);
        paint(window, dc, K);
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    default:
        break;
    }
    // Must stand before the range test below, which would swallow it. The sender gives up the
    // bitmap and must not send the same handle twice, as the held one is deleted first; null just
    // drops the picture.
    if (message == DUEL_MSG_PICTURE) {
        HBITMAP& held = pictures()[window];
        if (held != nullptr) ValdrenneDeleteObject(held);
        held = reinterpret_cast<HBITMAP>(wparam);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    if (message == DUEL_MSG_UPDATE || message == DUEL_MSG_RESTACK || message == DUEL_MSG_ARRANGE ||
        message == DUEL_MSG_REPAINT_CARDS) {
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    // Covers 1024 to 1299; 1300 and above go to the default procedure.
    if (message >= 1024 && message < 1300) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

int register_class(const char* class_name, WNDPROC procedure, UINT style, int extra)
{
    WNDCLASSA window_class{};
    window_class.style = style;
    window_class.lpfnWndProc = procedure;
    window_class.cbWndExtra = extra;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.lpszClassName = class_name;
    return RegisterClassA(&window_class) != 0 ? 1 : 0;
}

}  // namespace

int register_TOLVAGAME_FullCardClass(const char* n) { return register_class(n, interim_proc<Kind::FullCard>, 0, 8); }

void destroy_interim_duel_window_resources() {}
