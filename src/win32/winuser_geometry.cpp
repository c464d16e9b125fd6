/*
 * Turns the stored x, y, width and height of windows into screen and client rectangles, and
 * changes them along with z-order, parent and visibility. Positions are found by climbing the
 * tree: absolute_origin asks client_origin for the parent's client corner, which asks
 * absolute_origin in turn. Even a plain query can run window procedures, because client bounds
 * come from WM_NCCALCSIZE. Steps that change a window send messages as they go and check alive
 * afterwards, relying on records outliving destruction. Hit testing tries popups first and then
 * descends through visible children, and scroll ranges sit in a separate list keyed by window
 * handle.
 */
#include "win32/winuser_geometry.h"

#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One record per window that was given a scroll range or position, kept until the layer reset even
// if the window dies. Index 0 of each pair is the horizontal bar and index 1 the vertical one, as
// bar_slot assigns them.
struct ScrollState {
    ScrollState* next;
    HWND window;
    int32_t minimum[2];
    int32_t maximum[2];
    int32_t position[2];
};

ScrollState* g_scroll_states = nullptr;  // newest first

bool contains(const RECT& rect, POINT point)
{
    // Right and bottom are excluded, so a rectangle from 0 to 10 holds 9 but not 10. Two windows
    // that share an edge never both claim a point, and an empty rectangle holds none.
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

// Screen position of the client area's top-left corner.
POINT client_origin(ValdrenneWindow* window)
{
    POINT origin = absolute_origin(window);
    RECT bounds;
    if (get_client_bounds(window, &bounds)) {
        origin.x += bounds.left;
        origin.y += bounds.top;
    }
    return origin;
}

void move_to_top(ValdrenneWindow* window)
{
    // The parent has to be read before the unlink, which clears the window's parent link. The
    // desktop has no parent and stays where it is.
    ValdrenneWindow* parent = window->parent;
    if (!parent) return;
    valdrenne_win32_unlink_window(window);
    valdrenne_win32_link_top(parent, window);
}

void raise_popup(ValdrenneWindow* window)
{
    if (window->style & WS_POPUP) {
        // With both SWP_NOSIZE and SWP_NOMOVE set, only the z-order step of ValdrenneSetWindowPos
        // runs, so raising the popup sends it no position messages.
        ValdrenneSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }
}

// The SetWindowPos step that shows or hides: the procedure hears of it through WM_SHOWWINDOW and may destroy
// the window (false) or change its visibility again; a window visible afterwards is raised and repainted.
bool set_visibility(ValdrenneWindow* window, uint32_t visible)
{
    window->visible = visible;
    valdrenne_win32_send(window, WM_SHOWWINDOW, visible, 0);
    if (!window->alive) return false;
    // The field is read again instead of the argument because the procedure may have hidden or
    // shown the window while handling WM_SHOWWINDOW.
    if (window->visible) {
        raise_popup(window);
        valdrenne_win32_mark_for_paint(window);
    }
    return true;
}

bool window_rect_contains(ValdrenneWindow* window, POINT point)
{
    RECT rect;
    return ValdrenneGetWindowRect(window, &rect) && contains(rect, point);
}

// The deepest visible window under the point among the descendants of parent, or NULL.
ValdrenneWindow* hit_test_children(ValdrenneWindow* parent, POINT point)
{
    ValdrenneWindow* hit = nullptr;
    ValdrenneWindow* level = parent;
    ValdrenneWindow* desktop = valdrenne_win32_desktop();
    // Each turn goes down one level: the topmost visible child under the point becomes the next
    // level, and when no child matches, the last match is the answer. There is no way back up, so
    // children of a covered sibling are not considered, nor is a child found where it sticks out
    // of its parent.
    for (;;) {
        // Each child's window rectangle as ValdrenneGetWindowRect gives it, the level's client origin found once.
        const bool placed_in_level = level != desktop && valdrenne_win32_live_window(level) != nullptr;
        const POINT origin = placed_in_level ? client_origin(level) : POINT{0, 0};
        ValdrenneWindow* found = nullptr;
        for (ValdrenneWindow* child = level->top_child; child; child = child->next_sibling) {
            if (!child->visible || valdrenne_win32_live_window(child) == nullptr) continue;
            POINT corner{child->x, child->y};
            // The same rule as absolute_origin: x and y count from the parent's client corner only
            // for a WS_CHILD window below a live parent other than the desktop. Otherwise they are
            // screen coordinates already.
            if ((child->style & WS_CHILD) && placed_in_level) corner = POINT{origin.x + child->x, origin.y + child->y};
            if (contains(RECT{corner.x, corner.y, corner.x + child->width, corner.y + child->height}, point)) {
                found = child;
                break;
            }
        }
        if (!found) return hit;
        hit = found;
        level = found;
    }
}

// The popups below parent in the order a hit test meets them: each child's own popups before the child.
void collect_popups(ValdrenneWindow* parent, std::vector<ValdrenneWindow*>* popups)
{
    // Going into the child before adding it puts nested popups first: if popup A owns popup B, the
    // list holds B, then A, and B wins where they overlap.
    for (ValdrenneWindow* child = parent->top_child; child; child = child->next_sibling) {
        collect_popups(child, popups);
        if (child->style & WS_POPUP) popups->push_back(child);
    }
}

// Popups lie over everything else, wherever they hang in the tree (visible or not on the way). The walk for them
// is kept until the tree or a style changes: a screen is hit-tested point after point between two changes.
ValdrenneWindow* hit_test_owned_popups(POINT point)
{
    // The raw pointers stay usable because linking, unlinking and the layer reset all change the
    // tree version and force a new walk. Showing or moving a window need not change it, so
    // visibility and position are tested on every call below.
    static std::vector<ValdrenneWindow*> popups;
    static uint64_t popups_version = 0;
    if (popups_version != valdrenne_win32_tree_version()) {
        popups.clear();
        collect_popups(valdrenne_win32_desktop(), &popups);
        popups_version = valdrenne_win32_tree_version();
    }
    for (ValdrenneWindow* popup : popups) {
        if (popup->visible && window_rect_contains(popup, point)) {
            ValdrenneWindow* deepest = hit_test_children(popup, point);
            return deepest ? deepest : popup;
        }
    }
    return nullptr;
}

// Maps SB_HORZ and SB_CTL to slot 0 and SB_VERT to slot 1; -1 tells the callers to refuse any
// other bar.
int bar_slot(int bar)
{
    if (bar < 0 || bar > SB_CTL) return -1;
    return bar == SB_VERT ? 1 : 0;
}

ScrollState* find_scroll_state(HWND window)
{
    for (ScrollState* state = g_scroll_states; state; state = state->next) {
        if (state->window == window) return state;
    }
    return nullptr;
}

ScrollState* find_or_add_scroll_state(HWND window)
{
    if (ScrollState* state = find_scroll_state(window)) return state;
    // Zeroed memory gives a new record the range 0 to 0. Until SetScrollRange widens it,
    // clamp_position turns any requested position into 0.
    ScrollState* state = static_cast<ScrollState*>(std::calloc(1, sizeof(ScrollState)));
    if (!state) return nullptr;
    state->window = window;
    state->next = g_scroll_states;
    g_scroll_states = state;
    return state;
}

// Raised to the minimum first, then lowered to the maximum, so the maximum wins when the minimum is larger.
int32_t clamp_position(const ScrollState* state, int slot, int32_t position)
{
    // With minimum 10 and maximum 5, a position of 7 is first raised to 10 and then lowered to 5.
    if (position < state->minimum[slot]) position = state->minimum[slot];
    if (position > state->maximum[slot]) position = state->maximum[slot];
    return position;
}

}  // namespace

// The result is relative to the window's own top-left corner, not to the screen. The procedure
// receives the full window rectangle and may shrink it in place; the scroll bar strips are then
// cut from the right and bottom. If that takes more than there is, the far edge is pulled back to
// the near one, so width and height never come out negative.
BOOL get_client_bounds(HWND handle, RECT* bounds)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !bounds) return FALSE;
    RECT rect{0, 0, window->width, window->height};
    valdrenne_win32_send(window, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rect));
    if (window->style & WS_HSCROLL) rect.bottom -= VALDRENNE_SCROLLBAR_SIZE;
    if (window->style & WS_VSCROLL) rect.right -= VALDRENNE_SCROLLBAR_SIZE;
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    *bounds = rect;
    return TRUE;
}

// The climb stops at a window that is not WS_CHILD or hangs directly below the desktop, since its
// x and y are screen coordinates. For a child at (10, 20) whose parent stands at (100, 50) with
// client bounds starting at (3, 21), the result is (100+3+10, 50+21+20) = (113, 91).
POINT absolute_origin(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    ValdrenneWindow* desktop = valdrenne_win32_desktop();
    if (!window || window == desktop) return POINT{0, 0};
    ValdrenneWindow* parent = window->parent;
    if (!(window->style & WS_CHILD) || parent == desktop || !valdrenne_win32_live_window(parent)) {
        return POINT{window->x, window->y};
    }
    POINT origin = client_origin(parent);
    return POINT{origin.x + window->x, origin.y + window->y};
}

BOOL get_client_screen_rect(HWND window, RECT* rect)
{
    RECT bounds;
    if (!rect || !get_client_bounds(window, &bounds)) return FALSE;
    const POINT origin = absolute_origin(window);
    *rect = RECT{origin.x + bounds.left, origin.y + bounds.top, origin.x + bounds.right, origin.y + bounds.bottom};
    return TRUE;
}

BOOL ValdrenneGetWindowRect(HWND handle, LPRECT rect)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !rect) return FALSE;
    POINT origin = absolute_origin(window);
    *rect = RECT{origin.x, origin.y, origin.x + window->width, origin.y + window->height};
    return TRUE;
}

BOOL ValdrenneGetClientRect(HWND handle, LPRECT rect)
{
    RECT bounds;
    // The client rectangle starts at (0, 0) by convention, so only the size of the bounds is kept
    // and their offset inside the window is dropped.
    if (!rect || !get_client_bounds(handle, &bounds)) return FALSE;
    *rect = RECT{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    return TRUE;
}

BOOL ValdrenneClientToScreen(HWND handle, LPPOINT point)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !point) return FALSE;
    POINT origin = client_origin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ValdrenneScreenToClient(HWND handle, LPPOINT point)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !point) return FALSE;
    POINT origin = client_origin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A NULL window stands for the screen, with origin (0, 0). Both handles are checked before any
// point is touched, so a dead one leaves the array unchanged. From a client origin of (100, 50) to
// one of (30, 20), each point moves by (70, 30), and the result packs 70 in the low word and 30 in
// the high word. A return of 0 can mean failure or equal origins.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count)
{
    if (!points) return 0;
    POINT from_origin{0, 0};
    POINT to_origin{0, 0};
    if (from) {
        ValdrenneWindow* window = valdrenne_win32_live_window(from);
        if (!window) return 0;
        from_origin = client_origin(window);
    }
    if (to) {
        ValdrenneWindow* window = valdrenne_win32_live_window(to);
        if (!window) return 0;
        to_origin = client_origin(window);
    }
    LONG dx = from_origin.x - to_origin.x;
    LONG dy = from_origin.y - to_origin.y;
    for (UINT i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(dx, dy));
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL)
{
    if (!rect) return FALSE;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so both must be compared. A caption
    // together with WS_SYSMENU therefore takes the second branch and grows by 1 on each side.
    if ((style & WS_CAPTION) == WS_CAPTION && !(style & WS_SYSMENU)) {
        rect->left -= VALDRENNE_FRAME_SIZE;
        rect->right += VALDRENNE_FRAME_SIZE;
        rect->bottom += VALDRENNE_FRAME_SIZE;
        rect->top -= VALDRENNE_FRAME_SIZE + VALDRENNE_CAPTION_HEIGHT;
    } else if (style & WS_BORDER) {
        rect->left -= 1;
        rect->top -= 1;
        rect->right += 1;
        rect->bottom += 1;
    }
    return TRUE;
}

// Works in a fixed order: proposal, move, size, z-order, visibility. Each message may destroy the
// window, and the call then stops with FALSE, leaving the later steps undone. The fields changed
// up to that point are not rolled back.
BOOL ValdrenneSetWindowPos(HWND handle, HWND after, int x, int y, int width, int height, UINT flags)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return FALSE;

    // The window may correct a move or size before it happens (a window that keeps an aspect does).
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        WINDOWPOS pos{handle, after, x, y, width, height, flags};
        valdrenne_win32_send(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!window->alive) return FALSE;
        // Only the position and size are taken back from the procedure; the insertion handle and
        // the flags stay as the caller gave them.
        x = pos.x;
        y = pos.y;
        width = pos.cx;
        height = pos.cy;
    }

    if (!(flags & SWP_NOMOVE)) {
        window->x = x;
        window->y = y;
        // WM_MOVE goes out even when the position is the same as before. The message carries only
        // the low 16 bits of each coordinate, while the fields keep the full values.
        valdrenne_win32_send(window, WM_MOVE, 0, MAKELPARAM(x, y));
        if (!window->alive) return FALSE;
    }

    if (!(flags & SWP_NOSIZE)) {
        // Negative sizes are stored as 0, but the device context is at least 1 by 1: a request for
        // -4 by 20 stores 0 by 20 and creates a context of 1 by 20.
        int new_width = std::max(0, width);
        int new_height = std::max(0, height);
        bool changed = new_width != window->width || new_height != window->height;
        window->width = new_width;
        window->height = new_height;
        if (changed) {
            // The new DC is made while the old one still exists, so it never takes the old one's address: a
            // caller still holding the old handle is then refused rather than handed the new DC.
            HDC fresh = valdrenne_create_window_dc(std::max(1, new_width), std::max(1, new_height));
            valdrenne_destroy_screen_dc(window->dc);
            window->dc = fresh;
            // Size and device context are both in place before WM_SIZE, so the procedure can
            // measure the window or draw at the new size.
            valdrenne_win32_send(window, WM_SIZE, 0, MAKELPARAM(new_width, new_height));
            if (!window->alive) return FALSE;
            valdrenne_win32_mark_for_paint(window);
        }
    }

    // Inserting a window after itself is skipped, because it would be unlinked and then linked
    // below its own record.
    if (!(flags & SWP_NOZORDER) && after != handle && window->parent) {
        // Parent and sibling are looked up before the unlink clears the window's links.
        ValdrenneWindow* parent = window->parent;
        ValdrenneWindow* sibling = valdrenne_win32_live_window(after);
        valdrenne_win32_unlink_window(window);
        if (after == HWND_BOTTOM) {
            window->ex_style &= ~static_cast<uint32_t>(WS_EX_TOPMOST);
            valdrenne_win32_link_last(parent, window);
        } else if (after == HWND_NOTOPMOST) {
            window->ex_style &= ~static_cast<uint32_t>(WS_EX_TOPMOST);
            valdrenne_win32_link_top(parent, window);
        } else if (after == HWND_TOPMOST) {
            window->ex_style |= WS_EX_TOPMOST;
            valdrenne_win32_link_top(parent, window);
        } else if (sibling && sibling->parent == parent) {
            valdrenne_win32_link_below(sibling, window);
        } else {
            // HWND_TOP ends up here, and so does a handle that is dead or belongs to another
            // parent.
            valdrenne_win32_link_top(parent, window);
        }
    }

    if ((flags & SWP_SHOWWINDOW) && !window->visible && !set_visibility(window, 1)) return FALSE;
    if ((flags & SWP_HIDEWINDOW) && window->visible && !set_visibility(window, 0)) return FALSE;
    return TRUE;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint)
{
    // SWP_NOZORDER makes the HWND_TOP argument irrelevant: the window keeps its place among its
    // siblings.
    BOOL moved = ValdrenneSetWindowPos(handle, HWND_TOP, x, y, width, height, SWP_NOZORDER);
    if (moved && repaint) {
        if (ValdrenneWindow* window = valdrenne_win32_live_window(handle)) valdrenne_win32_mark_for_paint(window);
    }
    return moved;
}

// Returns the visibility from before the call, not success. Any command other than SW_HIDE simply
// shows the window, and asking for the state it already has sends no message.
BOOL ValdrenneShowWindow(HWND handle, int command)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return FALSE;
    uint32_t previous = window->visible;
    uint32_t show = command != SW_HIDE ? 1 : 0;
    if (show == previous) return static_cast<BOOL>(previous);
    window->visible = show;
    valdrenne_win32_send(window, WM_SHOWWINDOW, show, 0);
    if (window->alive && window->visible) {
        if (window->style & WS_POPUP) move_to_top(window);
        valdrenne_win32_mark_for_paint(window);
    }
    return static_cast<BOOL>(previous);
}

BOOL BringWindowToTop(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return FALSE;
    move_to_top(window);
    return TRUE;
}

HWND ValdrenneSetParent(HWND handle, HWND parent_handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return nullptr;
    ValdrenneWindow* desktop = valdrenne_win32_desktop();
    ValdrenneWindow* parent = desktop;
    if (parent_handle) {
        parent = valdrenne_win32_live_window(parent_handle);
        if (!parent) return nullptr;
        // A window cannot hang below itself: the tree would become a cycle that every walk loops in.
        for (ValdrenneWindow* ancestor = parent; ancestor; ancestor = ancestor->parent) {
            if (ancestor == window) return nullptr;
        }
    }
    ValdrenneWindow* old = window->parent;
    valdrenne_win32_unlink_window(window);
    valdrenne_win32_link_top(parent, window);
    // NULL is returned both for a refused call and for a window that was top-level before. The
    // window's x and y are not converted, so a WS_CHILD window lands at the same offsets inside
    // its new parent.
    return old == desktop ? nullptr : old;
}

BOOL ScrollWindow(HWND handle, int dx, int dy, const RECT* rect, const RECT*)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return FALSE;
    POINT origin = client_origin(window);
    // Moving a child calls its procedure, which may reorder or destroy siblings: take the list first.
    std::vector<ValdrenneWindow*> children;
    for (ValdrenneWindow* child = window->top_child; child; child = child->next_sibling) children.push_back(child);
    for (ValdrenneWindow* child : children) {
        RECT child_rect;
        // A child destroyed by an earlier move in this loop still has a readable record, but the
        // rectangle query refuses it and it is skipped.
        if (!ValdrenneGetWindowRect(child, &child_rect)) continue;
        child_rect.left -= origin.x;
        child_rect.right -= origin.x;
        child_rect.top -= origin.y;
        child_rect.bottom -= origin.y;
        // A NULL rect moves all children. Otherwise the child has to overlap it, and touching is
        // not enough: with rect spanning 0 to 50, a child whose left edge is 50 stays put.
        if (rect && !(rect->left < child_rect.right && child_rect.left < rect->right && rect->top < child_rect.bottom &&
                      child_rect.top < rect->bottom)) {
            continue;
        }
        ValdrenneSetWindowPos(child, nullptr, child_rect.left + dx, child_rect.top + dy, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return InvalidateRect(handle, nullptr, FALSE);
}

HWND WindowFromPoint(POINT point)
{
    ValdrenneWindow* desktop = valdrenne_win32_desktop();
    // Popups come first because one may hang below a window that is itself hidden or lies
    // elsewhere, where the normal descent would not reach it. A point over no other window belongs
    // to the desktop.
    if (ValdrenneWindow* popup = hit_test_owned_popups(point)) return popup;
    if (ValdrenneWindow* hit = hit_test_children(desktop, point)) return hit;
    return desktop;
}

int ValdrenneGetSystemMetrics(int index)
{
    // The desktop window's size serves as the screen size, and an index not listed reads 0.
    switch (index) {
    case SM_CXSCREEN:
        return valdrenne_win32_desktop()->width;
    case SM_CYSCREEN:
        return valdrenne_win32_desktop()->height;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return VALDRENNE_SCROLLBAR_SIZE;
    case SM_CYCAPTION:
        return VALDRENNE_CAPTION_HEIGHT;
    case SM_CXBORDER:
        return 1;
    case SM_CXSIZE:
        return 18;
    default:
        return 0;
    }
}

int SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL)
{
    int slot = bar_slot(bar);
    if (slot < 0 || !IsWindow(window)) return 0;
    ScrollState* state = find_or_add_scroll_state(window);
    if (!state) return 0;
    state->minimum[slot] = minimum;
    state->maximum[slot] = maximum;
    // The stored position is fitted to the new range at once: at 80, a new range of 0 to 50 moves
    // it to 50.
    state->position[slot] = clamp_position(state, slot, state->position[slot]);
    return 1;
}

BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum)
{
    int slot = bar_slot(bar);
    if (slot < 0 || !IsWindow(window)) return FALSE;
    ScrollState* state = find_scroll_state(window);
    // A window without a scroll record gives FALSE and leaves both outputs untouched; reading
    // never creates a record.
    if (!state) return FALSE;
    if (minimum) *minimum = state->minimum[slot];
    if (maximum) *maximum = state->maximum[slot];
    return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL)
{
    int slot = bar_slot(bar);
    if (slot < 0 || !IsWindow(window)) return 0;
    ScrollState* state = find_or_add_scroll_state(window);
    if (!state) return 0;
    int32_t old = state->position[slot];
    state->position[slot] = clamp_position(state, slot, position);
    // Gives back the position before the change, so 0 may be a real old position as well as a
    // refused call.
    return old;
}

int GetScrollPos(HWND window, int bar)
{
    int slot = bar_slot(bar);
    if (slot < 0 || !IsWindow(window)) return 0;
    ScrollState* state = find_scroll_state(window);
    return state ? state->position[slot] : 0;
}

// Records are found by handle, which is the address of a window record. They must go when the
// window records are freed, or a new window at a reused address would inherit an old range.
void valdrenne_win32_scroll_states_reset()
{
    ScrollState* state = g_scroll_states;
    while (state) {
        // The link is saved first because the record cannot be read once it is freed.
        ScrollState* next = state->next;
        std::free(state);
        state = next;
    }
    g_scroll_states = nullptr;
}
