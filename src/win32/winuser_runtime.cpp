/*
 * Runs the window message cycle in one fixed queue: posted messages wait in order, and the get and
 * peek calls take them out. A loop that gets nothing calls the installed pump until something
 * arrives or the mode ends. Quit and paint requests are not queue entries but flags, turned into
 * messages once no queued message matches. Button and key messages carry a gesture tag beside
 * them, judged when a loop looks at them. Dispatching hands a message to its window's procedure,
 * and the default procedure covers what that leaves over, including the modal caption drag, which
 * reads messages from the same queue.
 */
#include "win32/winuser_runtime.h"

#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_timers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Kept in posting order with no gaps: entries 0 to g_queue_count - 1 are in use, and g_queue_tag
// runs parallel, so whatever moves one array must move the other.
MSG g_queue[VALDRENNE_QUEUE_CAPACITY];
// The gesture tag of each queued mouse button or key message; 0 for every other message.
uint32_t g_queue_tag[VALDRENNE_QUEUE_CAPACITY];
int g_queue_count = 0;
// Stamped on button and key messages as they are posted, until it is set again.
uint32_t g_input_tag = 0;
// The message a loop last took from the queue, with its tag: the character a loop translates a key into is that
// key's.
MSG g_taken{};
uint32_t g_taken_tag = 0;

// The range starts just above WM_MOUSEMOVE and ends before the wheel, so moves and wheel turns
// carry no tag and are not dropped by the gesture rules.
bool is_button_message(UINT message)
{
    return message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK;
}

// WM_CHAR lies in this range as well, which is how a translated character gets a tag like its
// key-down.
bool is_key_message(UINT message)
{
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}

// A double click counts as a press, since it stands in for the second button-down. Of the tagged
// button messages, only the releases remain.
bool is_button_press(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK;
}

// The quit is held outside the queue, so a full queue cannot lose it and messages already posted
// are taken before it. A second post before it is taken replaces the code.
uint8_t g_quit_posted = 0;
int32_t g_quit_code = 0;
int g_last_get_took_quit = 0;  // see valdrenne_win32_last_get_took_quit

// Both presets serve one drag: caption_drag clears the one it uses, and the endpoint goes first
// when both are set.
struct DragEndpoint {
    bool set;
    int x;
    int y;
};
struct DragOrigin {
    bool set;
    int x;
    int y;
    int dead_zone;
};
DragEndpoint g_drag_endpoint{};
DragOrigin g_drag_origin{};

// WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared: a window
// with a plain border would pass a simple nonzero test.
bool has_full_caption(const ValdrenneWindow* window)
{
    return (window->style & WS_CAPTION) == WS_CAPTION;
}

// Both bounds 0 means no filter, as in Win32. Otherwise the range includes both ends.
bool in_range(UINT message, UINT first, UINT last)
{
    if (first == 0 && last == 0) return true;
    return first <= message && message <= last;
}

// Visible up to the desktop, or up to the first popup on the way: a popup's own ancestors do not count.
bool ancestors_visible(const ValdrenneWindow* window, const ValdrenneWindow* desktop)
{
    // The window's own visible flag is not looked at here; find_window_to_paint has tested it
    // before.
    const ValdrenneWindow* current = window;
    while (!(current->style & WS_POPUP)) {
        current = current->parent;
        if (!current || current == desktop) return true;
        if (!current->visible) return false;
    }
    return true;
}

// Takes the first match in the live list's order. A hidden or empty window keeps its needs_paint
// flag, so its paint comes once it is visible and has a size. The filter matches that window
// alone, not its children.
ValdrenneWindow* find_window_to_paint(HWND filter)
{
    ValdrenneWindow* desktop = valdrenne_win32_desktop();
    for (ValdrenneWindow* window = valdrenne_win32_first_live_window(); window; window = window->live_next) {
        if (!window->needs_paint || window->width <= 0 || window->height <= 0 || !window->visible) continue;
        if (filter && window != filter) continue;
        if (!ancestors_visible(window, desktop)) continue;
        return window;
    }
    return nullptr;
}

// Whether the gesture rules drop the queued button or key message now that a loop takes it. A release sent to the
// window that holds the capture stays: that window took the press and waits for its end, whatever opened meanwhile.
bool gesture_strays(int index)
{
    const uint32_t tag = g_queue_tag[index];
    if (tag == 0) return false;
    const MSG& entry = g_queue[index];
    // Keys are judged by their tag alone: the exception for the capture holder is for button
    // releases.
    if (is_key_message(entry.message)) return valdrenne_input_key_message_drops(tag) != 0;
    const bool press = is_button_press(entry.message);
    if (!press && entry.hwnd != nullptr && entry.hwnd == GetCapture()) return false;
    return valdrenne_input_gesture_message_drops(tag, press ? 1 : 0) != 0;
}

// Closes the gap in both arrays. With 5 entries and index 1, the 3 entries at 2 to 4 move to 1 to
// 3; for the last entry the size is 0 and only the count changes.
void remove_queue_entry(int index)
{
    std::memmove(&g_queue[index], &g_queue[index + 1], sizeof(MSG) * static_cast<size_t>(g_queue_count - index - 1));
    std::memmove(&g_queue_tag[index], &g_queue_tag[index + 1],
                 sizeof(uint32_t) * static_cast<size_t>(g_queue_count - index - 1));
    g_queue_count--;
}

// The caller must have checked g_pump_proc, as this calls it without a test. The raised depth
// tells code reached from inside the pump that a pump call is in progress.
int32_t pump_counted(int32_t wait)
{
    g_pump_depth++;
    int32_t result = g_pump_proc(wait);
    g_pump_depth--;
    return result;
}

// Takes screen coordinates, with right and bottom edges outside the rectangle. The order of the
// tests matters: the client area is ruled out first, then everything above it on a captioned
// window is caption, the top frame strip included, and what remains is border.
LRESULT default_hit_test(ValdrenneWindow* window, LPARAM lparam)
{
    int x = GET_X_LPARAM(lparam);
    int y = GET_Y_LPARAM(lparam);
    RECT rect;
    if (!ValdrenneGetWindowRect(window, &rect)) return HTNOWHERE;
    if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) return HTNOWHERE;
    RECT client;
    if (!get_client_screen_rect(window, &client)) return HTNOWHERE;
    if (x >= client.left && x < client.right && y >= client.top && y < client.bottom) return HTCLIENT;
    if (has_full_caption(window) && y < client.top) return HTCAPTION;
    return HTBORDER;
}

LRESULT caption_drag(ValdrenneWindow* window)
{
    // With a preset endpoint no loop runs: the cursor jumps there and the window itself is not
    // moved here.
    if (g_drag_endpoint.set) {
        valdrenne_win32_set_cursor_position(g_drag_endpoint.x, g_drag_endpoint.y);
        g_drag_endpoint.set = false;
        return 0;
    }
    POINT start;
    int dead_zone = 0;
    if (g_drag_origin.set) {
        start.x = g_drag_origin.x;
        start.y = g_drag_origin.y;
        dead_zone = g_drag_origin.dead_zone;
        g_drag_origin.set = false;
    } else {
        ValdrenneGetCursorPos(&start);
    }
    // The rectangle at the start is the base for every later position, so rounding or a skipped
    // move cannot add up to a drift. The size is noted too and given back with each move.
    RECT noted;
    ValdrenneGetWindowRect(window, &noted);
    int noted_width = noted.right - noted.left;
    int noted_height = noted.bottom - noted.top;
    bool dead_zone_active = dead_zone > 0;
    // With the capture held, gesture_strays keeps a button release sent to this window, and that
    // release is what ends the loop. Both ways out of the loop give the capture back.
    ValdrenneSetCapture(window);

    for (;;) {
        MSG msg;
        if (!ValdrenneGetMessageA(&msg, nullptr, 0, 0)) {
            // A quit taken from the queue is given back to the loops outside; the end of the mode took nothing,
            // and they hear it from the pump themselves.
            if (valdrenne_win32_last_get_took_quit()) PostQuitMessage(static_cast<int>(msg.wParam));
            ValdrenneReleaseCapture();
            return 0;
        }
        if (msg.message == WM_LBUTTONUP) {
            ValdrenneReleaseCapture();
            return 0;
        }
        if (msg.message == WM_MOUSEMOVE) {
            POINT position;
            ValdrenneGetCursorPos(&position);
            int dx = position.x - start.x;
            int dy = position.y - start.y;
            if (dead_zone_active) {
                // The distance is the sum of both axes: with a zone of 4, a move of 2 and 1 makes
                // 3 and is skipped, undispatched. Once left, the zone stays off for this drag,
                // even if the cursor comes back.
                if (std::abs(dx) + std::abs(dy) < dead_zone) continue;
                dead_zone_active = false;
            }
            // The full offset counts, the dead zone included. A window noted at left 100, grabbed
            // at 120 with the cursor now at 150, goes to 130.
            POINT target{noted.left + dx, noted.top + dy};
            // Only a WS_CHILD window is placed in its parent's client coordinates; an owned popup stays in
            // screen coordinates like every other window that is not a child.
            if ((window->style & WS_CHILD) && window->parent != valdrenne_win32_desktop() &&
                valdrenne_win32_live_window(window->parent)) {
                ValdrenneScreenToClient(window->parent, &target);
            }
            if (ValdrenneSetWindowPos(window, nullptr, target.x, target.y, noted_width, noted_height,
                                      SWP_NOZORDER)) {
                valdrenne_win32_mark_for_paint(window);
            }
        }
        // Moves are dispatched too after the window has been placed, so its procedure still sees
        // them; the release that ends the drag is not dispatched.
        DispatchMessageA(&msg);
    }
}

}  // namespace

// ---- the queue --------------------------------------------------------------------------------------------

namespace {
// Grows with each accepted post and each quit. The pump compares it before and after a call to
// learn whether messages came, so only a difference means anything and the queue reset leaves it
// alone.
uint64_t g_messages_posted = 0;
}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // A full queue refuses the new message and keeps the old ones. The counter stays as it was, so
    // a refused post does not count as work for the pump's rest.
    if (g_queue_count >= VALDRENNE_QUEUE_CAPACITY) return FALSE;
    ++g_messages_posted;
    g_queue_tag[g_queue_count] = is_button_message(message) || is_key_message(message) ? g_input_tag : 0;
    MSG& entry = g_queue[g_queue_count++];
    entry.hwnd = window;
    entry.message = message;
    entry.wParam = wparam;
    entry.lParam = lparam;
    entry.time = 0;
    entry.pt = POINT{0, 0};
    return TRUE;
}

// Runs the procedure at once, past the queue: messages posted earlier are still waiting when this
// returns. A handle that is not live answers 0.
LRESULT SendMessageA(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return 0;
    return valdrenne_win32_send(window, message, wparam, lparam);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!procedure) return 0;
    return procedure(window, message, wparam, lparam);
}

// Looks in a fixed order: queued messages, then the quit, then a window waiting for paint. Without
// PM_REMOVE the message found stays, though stray gesture messages met on the way are removed all
// the same.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT flags)
{
    if (!msg) return FALSE;
    // Both ticks come before the search, so whatever they post can be found in this same call.
    valdrenne_win32_runtime_tick();
    valdrenne_win32_mm_timers_tick();

    for (int i = 0; i < g_queue_count; ++i) {
        const MSG& entry = g_queue[i];
        if (!in_range(entry.message, first, last)) continue;
        if (window && entry.hwnd != window) continue;
        if (gesture_strays(i)) {
            // The next entry slides into this slot, so the index steps back for the loop to look
            // at the same place again.
            remove_queue_entry(i--);
            continue;
        }
        *msg = entry;
        if (flags & PM_REMOVE) {
            // Copied before the removal: entry refers to the slot, which holds the following
            // message once the gap is closed.
            g_taken = entry;
            g_taken_tag = g_queue_tag[i];
            remove_queue_entry(i);
        }
        return TRUE;
    }

    // Only a call without a window filter sees the quit, whatever its message range.
    if (!window && g_quit_posted) {
        std::memset(msg, 0, sizeof(*msg));
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(static_cast<intptr_t>(g_quit_code));
        if (flags & PM_REMOVE) {
            g_quit_posted = 0;
            g_quit_code = 0;
        }
        return TRUE;
    }

    // WM_PAINT is 15, so the second test asks whether first to last contains it: 0 to 14 does not,
    // 15 to 15 does.
    bool paint_in_range = (first == 0 && last == 0) || (first < 16 && last >= 15);
    if (paint_in_range) {
        // PM_REMOVE takes nothing away here. The same paint is found again at every call until the
        // window's needs_paint is cleared, which ValdrenneBeginPaint does.
        if (ValdrenneWindow* target = find_window_to_paint(window)) {
            std::memset(msg, 0, sizeof(*msg));
            msg->hwnd = target;
            msg->message = WM_PAINT;
            return TRUE;
        }
    }
    return FALSE;
}

// Answers FALSE both for a quit and for the end of the mode; valdrenne_win32_last_get_took_quit
// tells them apart, and caption_drag depends on it.
BOOL ValdrenneGetMessageA(LPMSG msg, HWND window, UINT first, UINT last)
{
    if (!msg) return FALSE;
    bool again = false;
    for (;;) {
        if (PeekMessageA(msg, window, first, last, PM_REMOVE)) {
            g_last_get_took_quit = msg->message == WM_QUIT;
            return msg->message != WM_QUIT;
        }
        if (!g_pump_proc) continue;
        // Between two pump calls of one wait only the look at the queue ran, and it found nothing.
        valdrenne_win32_set_pump_repeats_wait(again ? 1 : 0);
        const int32_t running = pump_counted(1);
        // Cleared before the result is tested, so that a wait which ends here does not leave the
        // mark on another caller's pump call.
        valdrenne_win32_set_pump_repeats_wait(0);
        if (!running) break;
        again = true;
    }
    // The pump call that reported the end may have posted messages itself, so the queue gets one
    // last look before the made-up quit.
    if (PeekMessageA(msg, window, first, last, PM_REMOVE)) {
        g_last_get_took_quit = msg->message == WM_QUIT;
        return msg->message != WM_QUIT;
    }
    std::memset(msg, 0, sizeof(*msg));
    msg->message = WM_QUIT;
    g_last_get_took_quit = 0;
    return FALSE;
}

int valdrenne_win32_last_get_took_quit()
{
    return g_last_get_took_quit;
}

// The handle is looked up again here, because the window may have been destroyed while its message
// waited in the queue.
LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that a timer in use carries is called: anything else in lParam (a stale or forged
        // value) would be a jump to an arbitrary address.
        TIMERPROC procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (valdrenne_win32_timer_proc_is_recorded(procedure)) {
            procedure(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        }
        return 0;
    }
    ValdrenneWindow* window = valdrenne_win32_live_window(msg->hwnd);
    if (!window || !window->wndproc) return 0;
    return window->wndproc(window, msg->message, msg->wParam, msg->lParam);
}

BOOL ValdrenneTranslateMessage(const MSG* msg)
{
    if (msg == nullptr || msg->message != WM_KEYDOWN || msg->hwnd == nullptr) return FALSE;
    // These two key codes, 13 and 27, are also the character codes for carriage return and escape,
    // so wParam passes unchanged into WM_CHAR. Other keys post no character here.
    if (msg->wParam != VK_RETURN && msg->wParam != VK_ESCAPE) return FALSE;
    // The character is its key's: a box the key-down closes leaves it to nothing after it.
    const uint32_t given = g_input_tag;
    // PostMessageA stamps whatever g_input_tag holds, so the key's tag is lent to it for this one
    // post and the former one put back after.
    g_input_tag = valdrenne_win32_message_tag(msg);
    const BOOL posted = PostMessageA(msg->hwnd, WM_CHAR, msg->wParam, msg->lParam);
    g_input_tag = given;
    return posted;
}

void PostQuitMessage(int code)
{
    // Counted like a message so that the pump call in which it happens rests only its pace and the
    // waiting loop hears of the quit soon.
    ++g_messages_posted;
    g_quit_posted = 1;
    g_quit_code = code;
}

void valdrenne_win32_clear_quit_message()
{
    g_quit_posted = 0;
    g_quit_code = 0;
}

// ---- painting ---------------------------------------------------------------------------------------------

BOOL InvalidateRect(HWND handle, const RECT*, BOOL erase)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return FALSE;
    window->needs_paint = 1;
    // A request to erase stays until a paint: TRUE followed by FALSE still erases.
    window->erase_pending |= erase ? 1u : 0u;
    return TRUE;
}

BOOL UpdateWindow(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !window->needs_paint) return FALSE;
    valdrenne_win32_send(window, WM_PAINT, 0, 0);
    // The procedure may destroy its window, so alive is read again after each send, before
    // anything more is sent or written.
    if (!window->alive) return TRUE;
    if (has_full_caption(window) && !window->caption_by_bridge) valdrenne_win32_send(window, WM_NCPAINT, 1, 0);
    if (!window->alive) return TRUE;
    // Cleared here even when the procedure never called ValdrenneBeginPaint, so the same request
    // does not come back as a queued paint.
    window->needs_paint = 0;
    window->erase_pending = 0;
    return TRUE;
}

void valdrenne_win32_repaint_every_window()
{
    // The handles first: a window's painting may make or destroy others.
    std::vector<HWND> windows;
    for (ValdrenneWindow* window = valdrenne_win32_first_live_window(); window; window = window->live_next) windows.push_back(window);
    for (HWND window : windows) InvalidateRect(window, nullptr, TRUE);
    // A second pass, so every window is marked before the first procedure runs. Windows made
    // during the painting are not in the list and wait for their own paint.
    for (HWND window : windows)
        if (IsWindow(window)) UpdateWindow(window);
}

void valdrenne_win32_show_pending_paint()
{
    // The handles first: a window's painting may make or destroy others.
    std::vector<HWND> waiting;
    for (ValdrenneWindow* window = valdrenne_win32_first_live_window(); window; window = window->live_next)
        if (window->needs_paint) waiting.push_back(window);
    for (HWND window : waiting)
        if (IsWindow(window)) UpdateWindow(window);
    // A wait of 0 gives the mode's pump one turn after the painting without asking it to wait.
    valdrenne_win32_pump(0);
}

HDC ValdrenneBeginPaint(HWND handle, LPPAINTSTRUCT ps)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !ps) return nullptr;
    std::memset(ps, 0, sizeof(*ps));
    HDC dc = window->dc;
    ps->hdc = dc;
    RECT client;
    get_client_bounds(window, &client);
    LONG client_width = client.right - client.left;
    LONG client_height = client.bottom - client.top;
    // Here the device context covers the frame too, so the origin moves to the client corner and
    // drawing is clipped to the client size. The state is saved first, for ValdrenneEndPaint to
    // restore.
    if (has_full_caption(window) && !window->caption_by_bridge) {
        ps->fRestore = SaveDC(dc);
        valdrenne_dc_set_device_origin(dc, client.left, client.top);
        IntersectClipRect(dc, 0, 0, client_width, client_height);
    }
    uint32_t erase = window->erase_pending;
    if (erase) {
        valdrenne_win32_send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        // A procedure that destroyed its window while erasing leaves no device context to paint into.
        if (!window->alive) {
            ps->hdc = nullptr;
            return nullptr;
        }
        ps->fErase = static_cast<BOOL>(erase);
    }
    ps->rcPaint = RECT{0, 0, client_width, client_height};
    // Cleared only after the erase, so a window destroyed while erasing returns before these
    // writes.
    window->needs_paint = 0;
    window->erase_pending = 0;
    return dc;
}

BOOL ValdrenneEndPaint(HWND handle, const PAINTSTRUCT* ps)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !ps) return FALSE;
    // The window's current device context: a resize during the paint replaces the one the record names.
    HDC dc = window->dc;
    // A saved state belongs to the context it was saved on, so it is restored only if that one is
    // still the window's. The origin is set back in either case.
    if (ps->fRestore && dc == ps->hdc) RestoreDC(dc, ps->fRestore);
    valdrenne_dc_set_device_origin(dc, 0, 0);
    window->content_revision++;
    return TRUE;
}

// ---- the default window procedure -------------------------------------------------------------------------

LRESULT DefWindowProcA(HWND handle, UINT message, WPARAM wparam, LPARAM lparam)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return 0;
    switch (message) {
    case WM_SETTEXT: {
        // The copy is made before the old text is freed: a failed copy keeps the old text, and
        // lparam may point into that very text.
        char* copy = valdrenne_win32_copy_text(reinterpret_cast<const char*>(lparam));
        if (!copy) return 0;
        std::free(window->text);
        window->text = copy;
        valdrenne_win32_mark_for_paint(window);
        return 1;
    }
    case WM_GETTEXT: {
        intptr_t size = static_cast<intptr_t>(wparam);
        if (size <= 0) return 0;
        // Keeps the cast to int from cutting a larger size down to a wrong or negative one.
        if (size > INT32_MAX) size = INT32_MAX;
        return GetWindowTextA(handle, reinterpret_cast<LPSTR>(lparam), static_cast<int>(size));
    }
    case WM_GETTEXTLENGTH:
        return GetWindowTextLengthA(handle);
    // The empty begin and end pair matters: it clears needs_paint, without which PeekMessageA
    // would offer the same paint forever.
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (ValdrenneBeginPaint(handle, &ps)) ValdrenneEndPaint(handle, &ps);
        return 0;
    }
    case WM_CLOSE:
        return ValdrenneDestroyWindow(handle);
    case WM_SETFONT:
        window->font = reinterpret_cast<HFONT>(wparam);
        if (lparam) valdrenne_win32_mark_for_paint(window);
        return 0;
    case WM_GETFONT:
        return window->font ? reinterpret_cast<LRESULT>(window->font)
                            : reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
    case WM_NCCREATE:
        return 1;
    // Shrinks the window rectangle to its client area. The caption height always comes off the
    // top, but the frame comes off all four sides only when caption_by_bridge is not set.
    case WM_NCCALCSIZE: {
        RECT* rect = reinterpret_cast<RECT*>(lparam);
        if (rect && has_full_caption(window)) {
            if (!window->caption_by_bridge) {
                rect->left += VALDRENNE_FRAME_SIZE;
                rect->top += VALDRENNE_FRAME_SIZE;
                rect->right -= VALDRENNE_FRAME_SIZE;
                rect->bottom -= VALDRENNE_FRAME_SIZE;
            }
            rect->top += VALDRENNE_CAPTION_HEIGHT;
        }
        return 0;
    }
    case WM_NCHITTEST:
        return default_hit_test(window, lparam);
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command: a drag begun on the caption sends 0xF012,
        // which masks to SC_MOVE, 0xF010.
        if ((wparam & 0xFFF0) == SC_MOVE) return caption_drag(window);
        return 0;
    default:
        return 0;
    }
}

// ---- caption drag presets ---------------------------------------------------------------------------------

void valdrenne_win32_set_system_drag_endpoint(int x, int y)
{
    g_drag_endpoint = DragEndpoint{true, x, y};
}

void valdrenne_win32_clear_system_drag_endpoint()
{
    g_drag_endpoint = DragEndpoint{};
}

void valdrenne_win32_set_system_drag_origin(int x, int y, int dead_zone)
{
    // A negative dead zone becomes 0, which caption_drag takes as none, so the first move already
    // places the window.
    g_drag_origin = DragOrigin{true, x, y, dead_zone < 0 ? 0 : dead_zone};
}

// ---- inside the layer -------------------------------------------------------------------------------------

int valdrenne_win32_queue_count()
{
    return g_queue_count;
}

uint64_t valdrenne_win32_messages_posted()
{
    return g_messages_posted;
}

void valdrenne_win32_set_input_tag(uint32_t tag)
{
    g_input_tag = tag;
}

uint32_t valdrenne_win32_input_tag()
{
    return g_input_tag;
}

// Recognises the message by window, number and both parameters, not by time or point. Any message
// other than the last one taken answers 0, as an untagged one does.
uint32_t valdrenne_win32_message_tag(const MSG* msg)
{
    const bool taken = msg != nullptr && msg->hwnd == g_taken.hwnd && msg->message == g_taken.message &&
                       msg->wParam == g_taken.wParam && msg->lParam == g_taken.lParam;
    return taken ? g_taken_tag : 0;
}

void valdrenne_win32_message_queue_reset()
{
    // Setting the count to 0 is enough: entries beyond it are not read, and each post overwrites
    // both message and tag.
    g_queue_count = 0;
    g_input_tag = 0;
    g_taken = MSG{};
    g_taken_tag = 0;
    g_quit_posted = 0;
    g_quit_code = 0;
    g_drag_endpoint = DragEndpoint{};
    g_drag_origin = DragOrigin{};
}
