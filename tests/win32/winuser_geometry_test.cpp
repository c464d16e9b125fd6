// Client areas, coordinate conversions, moving and sizing, z-order, showing, reparenting, scrolling children,
// hit testing, system metrics and scroll-bar values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/gdi_compat.h"
#include "win32/message_log.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

using namespace msglog;

namespace {

// Tests where windows lie, how they stack and which one a point hits. Windows are built as small
// trees with known positions, changed through the public calls, and then checked in three ways: by
// the fields of the window, by the order of the sibling list and by the messages logged.
// sequence() compares the log and empties it, so successive checks each cover only the calls
// between them. Several tests share the same frame sizes, so a change to a margin shows up in
// origins, client sizes and conversions together.
class Geometry : public WindowTest {};

// Lists the children from top to bottom, starting at the top window and following the next links.
// With nullptr as parent GetTopWindow answers for the top-level windows.
std::vector<std::string> z_order(HWND parent)
{
    std::vector<std::string> names;
    for (HWND child = GetTopWindow(parent); child; child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        names.push_back(name_of(child));
    }
    return names;
}

// The same list walked through the back links, to catch a relink that left them inconsistent.
std::vector<std::string> z_order_from_the_bottom(HWND parent)
{
    std::vector<std::string> names;
    HWND first = GetTopWindow(parent);
    // Jumps from the top child to the last sibling and walks back up, so the names come out bottom
    // first and a caller has to reverse them before comparing with z_order(). The test for null
    // covers a parent without children.
    for (HWND child = first ? ValdrenneGetWindow(first, GW_HWNDLAST) : nullptr; child;
         child = ValdrenneGetWindow(child, GW_HWNDPREV)) {
        names.push_back(name_of(child));
    }
    return names;
}

// A failure is reported at these lines and not at the caller's, so loops over cases need their
// SCOPED_TRACE to show which case it was.
void expect_rect(const RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

// ---- client areas and conversions -------------------------------------------------------------------------

TEST_F(Geometry, ScreenOriginAddsEachParentsClientOffset)
{
    // An origin is the child's position plus the parent's position and client offset. For the
    // framed parent that is 100 + 6 + 10 = 116 across and 100 + 25 + 20 = 145 down; with a system
    // menu the offset is 0 and 19, giving 110 and 139. Scroll bars sit at the right and bottom and
    // shift nothing. An owned popup is placed in screen coordinates, so its owner adds nothing.
    struct Case {
        const char* label;
        DWORD parent_style;
        DWORD child_style;
        POINT expected;
    } const cases[] = {
        {"framed parent", WS_VISIBLE | WS_CAPTION, WS_CHILD, {116, 145}},
        {"caption drawn by the bridge", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, WS_CHILD, {110, 139}},
        {"plain parent", WS_VISIBLE, WS_CHILD, {110, 120}},
        {"parent with scroll bars", WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, WS_CHILD, {110, 120}},
        {"owned popup", WS_VISIBLE | WS_CAPTION, WS_POPUP, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HWND parent = create("parent", c.parent_style, nullptr, 100, 100, 300, 200);
        HWND child = create("child", c.child_style, parent, 10, 20, 50, 40);
        POINT origin = absolute_origin(child);
        EXPECT_EQ(origin.x, c.expected.x);
        EXPECT_EQ(origin.y, c.expected.y);
        RECT rect;
        ASSERT_TRUE(ValdrenneGetWindowRect(child, &rect));
        // The window rectangle keeps the full 50 by 40 given at creation; only its corner depends
        // on the parent.
        expect_rect(rect, c.expected.x, c.expected.y, c.expected.x + 50, c.expected.y + 40);
        ValdrenneDestroyWindow(parent);
    }
    POINT desktop = absolute_origin(ValdrenneGetDesktopWindow());
    EXPECT_EQ(desktop.x, 0);
    EXPECT_EQ(desktop.y, 0);
}

TEST_F(Geometry, ClientRectangleLosesCaptionFrameAndScrollBars)
{
    // A frame takes 6 pixels left, right and below and 25 above: 100 - 12 = 88 and 80 - 31 = 49.
    // Each scroll bar takes 17, so both leave 83 by 63. A window smaller than its decorations gets
    // a size of 0 and never a negative one.
    struct Case {
        const char* label;
        DWORD style;
        int width;
        int height;
        RECT expected;
    } const cases[] = {
        {"plain", 0, 100, 80, {0, 0, 100, 80}},
        {"framed", WS_CAPTION, 100, 80, {0, 0, 88, 49}},
        {"both scroll bars", WS_VSCROLL | WS_HSCROLL, 100, 80, {0, 0, 83, 63}},
        {"smaller than its scroll bars", WS_VSCROLL | WS_HSCROLL, 10, 10, {0, 0, 0, 0}},
        {"framed and too small", WS_CAPTION, 8, 20, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HWND window = create("w", c.style, nullptr, 0, 0, c.width, c.height);
        RECT rect;
        ASSERT_TRUE(ValdrenneGetClientRect(window, &rect));
        expect_rect(rect, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        ValdrenneDestroyWindow(window);
    }
    // Filled with distinct values so that the last check can show that the refused call for the
    // null window wrote nothing.
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(ValdrenneGetClientRect(nullptr, &rect));
    EXPECT_FALSE(ValdrenneGetClientRect(create("w"), nullptr));
    expect_rect(rect, 1, 2, 3, 4);
}

TEST_F(Geometry, PointConversionsAndMapWindowPoints)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CAPTION, nullptr, 100, 100, 300, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE, parent, 10, 20, 50, 40);
    // The child's client origin is (116, 145) on the screen, so (3, 4) becomes (119, 149). The
    // parent's is (106, 125), which turns that into (13, 24), the same as the child's position
    // plus the point.
    POINT point{3, 4};
    ASSERT_TRUE(ValdrenneClientToScreen(child, &point));
    EXPECT_EQ(point.x, 119);
    EXPECT_EQ(point.y, 149);
    ASSERT_TRUE(ValdrenneScreenToClient(parent, &point));
    EXPECT_EQ(point.x, 13);
    EXPECT_EQ(point.y, 24);
    EXPECT_FALSE(ValdrenneScreenToClient(parent, nullptr));

    POINT points[2] = {{0, 0}, {5, -5}};
    int answer = MapWindowPoints(child, nullptr, points, 2);
    EXPECT_EQ(points[0].x, 116);
    EXPECT_EQ(points[0].y, 145);
    EXPECT_EQ(points[1].x, 121);
    EXPECT_EQ(points[1].y, 140);
    // The return value packs the shift applied to the points, x in the low word and y in the high
    // word.
    EXPECT_EQ(answer, MAKELONG(116, 145));
    // A count of 1 converts only the first point; the second keeps its screen coordinates.
    answer = MapWindowPoints(nullptr, child, points, 1);  // back again
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[0].y, 0);
    // LOWORD gives an unsigned word, in which -116 reads as 65420; the cast to SHORT restores the
    // sign.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(answer)), -116);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(answer)), -145);
    // With no points to convert the shift is still worked out: the child lies at (10, 20) in the
    // parent's client area, whatever the parent's frame adds on the screen.
    EXPECT_EQ(MapWindowPoints(child, parent, points, 0), MAKELONG(10, 20));
    HWND dead = create("dead");
    ValdrenneDestroyWindow(dead);
    EXPECT_EQ(MapWindowPoints(dead, nullptr, points, 1), 0);
    EXPECT_EQ(MapWindowPoints(child, nullptr, nullptr, 1), 0);
}

TEST_F(Geometry, AdjustWindowRectGrowsByTheFrame)
{
    // The caption case grows {10, 20, 100, 80} by 6 on three sides and 25 at the top, to {4, -5,
    // 106, 86}; these are the margins a framed window loses from its client area. With a system
    // menu, or with a border alone, each side grows by 1.
    struct Case {
        const char* label;
        DWORD style;
        RECT expected;
    } const cases[] = {
        {"caption without system menu", WS_CAPTION, {4, -5, 106, 86}},
        {"caption with system menu counts as a border", WS_CAPTION | WS_SYSMENU, {9, 19, 101, 81}},
        {"border", WS_BORDER, {9, 19, 101, 81}},
        {"nothing", WS_POPUP, {10, 20, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The call changes the rectangle in place, so each case needs a fresh one.
        RECT rect{10, 20, 100, 80};
        EXPECT_TRUE(AdjustWindowRect(&rect, c.style, FALSE));
        expect_rect(rect, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
    }
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_CAPTION, FALSE));
}

// ---- moving, sizing and z-order ---------------------------------------------------------------------------

TEST_F(Geometry, SetWindowPosMovesThenSizesThenShows)
{
    HWND window = create("w", 0, nullptr, 0, 0, 40, 30);
    clear();
    // SWP_NOZORDER matters here: the nullptr that follows the window equals HWND_TOP and would
    // otherwise ask for a raise.
    ASSERT_TRUE(ValdrenneSetWindowPos(window, nullptr, -5, 7, 60, -2, SWP_NOZORDER | SWP_SHOWWINDOW));
    // The announcement comes before anything changes, as a handler may still edit the request;
    // move, size and show follow in that order. The height of -2 has already become 0 by the time
    // WM_SIZE reports it.
    EXPECT_TRUE(sequence({msg("w", WM_WINDOWPOSCHANGING), msg_wl("w", WM_MOVE, 0, MAKELPARAM(-5, 7)),
                          msg_wl("w", WM_SIZE, 0, MAKELPARAM(60, 0)), msg_w("w", WM_SHOWWINDOW, 1)}));
    EXPECT_EQ(window->x, -5);
    EXPECT_EQ(window->width, 60);
    EXPECT_EQ(window->height, 0);
    EXPECT_NE(valdrenne_window_backing_dc(window), nullptr);
    EXPECT_EQ(ValdrenneGetDeviceCaps(valdrenne_window_backing_dc(window), HORZRES), 60);
    // The window has height 0, but its device context keeps at least one row of pixels.
    EXPECT_EQ(ValdrenneGetDeviceCaps(valdrenne_window_backing_dc(window), VERTRES), 1);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(window->needs_paint, 1u);

    // The same size again keeps the device context and sends no WM_SIZE (only the announcement).
    HDC dc = valdrenne_window_backing_dc(window);
    ASSERT_TRUE(ValdrenneSetWindowPos(window, nullptr, 0, 0, 60, 0, SWP_NOZORDER | SWP_NOMOVE));
    EXPECT_EQ(valdrenne_window_backing_dc(window), dc);
    EXPECT_TRUE(sequence({msg("w", WM_WINDOWPOSCHANGING)}));

    // With both SWP_NOMOVE and SWP_NOSIZE set there is no position to announce, so hiding sends
    // WM_SHOWWINDOW alone and the four ones are ignored.
    ASSERT_TRUE(ValdrenneSetWindowPos(window, nullptr, 1, 1, 1, 1, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                                                                         SWP_HIDEWINDOW));
    EXPECT_TRUE(sequence({msg_w("w", WM_SHOWWINDOW, 0)}));
    EXPECT_FALSE(IsWindowVisible(window));
    ASSERT_TRUE(ValdrenneSetWindowPos(window, nullptr, 1, 1, 1, 1, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                                                                         SWP_HIDEWINDOW));
    EXPECT_TRUE(sequence({}));  // already hidden
    EXPECT_FALSE(ValdrenneSetWindowPos(nullptr, nullptr, 0, 0, 0, 0, 0));
}

TEST_F(Geometry, ResizedDeviceContextStartsBlank)
{
    HWND window = create("w", 0, nullptr, 0, 0, 10, 10);
    HBRUSH brush = ValdrenneCreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, 10, 10};
    ValdrenneFillRect(valdrenne_window_backing_dc(window), &all, brush);
    ValdrenneDeleteObject(brush);
    // Proves that the green reached the device context; without it the last check would also pass
    // if the fill had done nothing.
    ASSERT_EQ(GetPixel(valdrenne_window_backing_dc(window), 3, 3), RGB(0, 255, 0));
    // Two more columns are enough to need new pixels, and FALSE asks for no repaint. The device
    // context is fetched again afterwards, since a new size may bring a different one.
    MoveWindow(window, 0, 0, 12, 10, FALSE);
    EXPECT_NE(GetPixel(valdrenne_window_backing_dc(window), 3, 3), RGB(0, 255, 0));
}

TEST_F(Geometry, ZOrderRequests)
{
    // Expected lists run from top to bottom and start from c, b, a. Putting a after c gives c, a,
    // b. A window of another parent is no sibling to stand behind, so that request acts like a
    // raise and gives a, c, b. A window placed after itself leaves the order alone.
    struct Case {
        const char* label;
        const char* moved;
        // The windows are made anew for each case, so the table cannot hold their handles; it
        // holds a function that picks one once they exist.
        HWND (*after)(HWND a, HWND b, HWND c, HWND foreign);
        std::vector<std::string> expected;
        bool topmost;
    };
    // Children are created a, b, c: c is on top.
    const Case cases[] = {
        {"bottom", "c", [](HWND, HWND, HWND, HWND) { return HWND_BOTTOM; }, {"b", "a", "c"}, false},
        {"top", "a", [](HWND, HWND, HWND, HWND) { return HWND_TOP; }, {"a", "c", "b"}, false},
        {"topmost", "a", [](HWND, HWND, HWND, HWND) { return HWND_TOPMOST; }, {"a", "c", "b"}, true},
        {"not topmost", "a", [](HWND, HWND, HWND, HWND) { return HWND_NOTOPMOST; }, {"a", "c", "b"}, false},
        {"below a sibling", "c", [](HWND a, HWND, HWND, HWND) { return a; }, {"b", "a", "c"}, false},
        {"below the middle", "a", [](HWND, HWND, HWND c, HWND) { return c; }, {"c", "a", "b"}, false},
        {"after a window of another parent", "a", [](HWND, HWND, HWND, HWND f) { return f; }, {"a", "c", "b"},
         false},
        {"after itself", "b", [](HWND, HWND b, HWND, HWND) { return b; }, {"c", "b", "a"}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label);
        HWND parent = create("parent");
        HWND a = create("a", WS_CHILD, parent);
        HWND b = create("b", WS_CHILD, parent);
        HWND c = create("c", WS_CHILD, parent);
        HWND foreign = create("foreign");
        HWND moved = std::string(k.moved) == "a" ? a : std::string(k.moved) == "b" ? b : c;
        // Sets the flag beforehand, so that the case shows HWND_NOTOPMOST clearing it and not just
        // leaving it unset.
        if (std::string(k.label) == "not topmost") moved->ex_style |= WS_EX_TOPMOST;
        ASSERT_TRUE(ValdrenneSetWindowPos(moved, k.after(a, b, c, foreign), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
        EXPECT_EQ(z_order(parent), k.expected);
        EXPECT_EQ((moved->ex_style & WS_EX_TOPMOST) != 0, k.topmost);
        std::vector<std::string> backwards = z_order_from_the_bottom(parent);
        // The backward walk starts at the bottom, so it is reversed before it is compared with the
        // same expected list.
        EXPECT_EQ(std::vector<std::string>(backwards.rbegin(), backwards.rend()), k.expected);
        // Clears away the windows of this case. The reset takes the window class with it, so the
        // class has to be registered again before the next create().
        valdrenne_win32_reset();
        register_class();
    }
}

TEST_F(Geometry, AWindowMayCorrectAMoveOrSizeBeforeItHappens)
{
    HWND window = create("w", 0, nullptr, 0, 0, 40, 30);
    // The request is edited through the WINDOWPOS behind lParam, and the runtime has to read it
    // back after the message. Asked for x 10 and 500 by 50, the handler makes that x 11 and a
    // width of 50 * 2 = 100, which WM_MOVE and WM_SIZE then report.
    responder() = [](HWND, UINT message, WPARAM, LPARAM lparam, LRESULT*) {
        if (message == WM_WINDOWPOSCHANGING) {
            auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
            pos->cx = pos->cy * 2;  // keeps twice as wide as high
            pos->x += 1;
        }
        return false;
    };
    clear();
    ASSERT_TRUE(ValdrenneSetWindowPos(window, nullptr, 10, 20, 500, 50, SWP_NOZORDER));
    EXPECT_TRUE(sequence({msg("w", WM_WINDOWPOSCHANGING), msg_wl("w", WM_MOVE, 0, MAKELPARAM(11, 20)),
                          msg_wl("w", WM_SIZE, 0, MAKELPARAM(100, 50))}));
    EXPECT_EQ(window->width, 100);
    clear();
    ASSERT_TRUE(ValdrenneSetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(sequence({})) << "nothing to move or size: nothing announced";
    responder() = nullptr;
}

TEST_F(Geometry, MovingWithoutNoZOrderRaisesTheWindow)
{
    HWND parent = create("parent");
    HWND a = create("a", WS_CHILD, parent);
    create("b", WS_CHILD, parent);
    // b was created later and lies above a. Here nullptr means HWND_TOP, and since SWP_NOZORDER is
    // missing a move also brings the window to the top.
    ValdrenneSetWindowPos(a, nullptr, 5, 5, 0, 0, SWP_NOSIZE);
    EXPECT_EQ(z_order(parent), (std::vector<std::string>{"a", "b"}));
    clear();
    EXPECT_TRUE(MoveWindow(a, 6, 7, 20, 30, TRUE));  // MoveWindow keeps the order
    EXPECT_TRUE(sequence({msg("a", WM_WINDOWPOSCHANGING), msg_wl("a", WM_MOVE, 0, MAKELPARAM(6, 7)),
                          msg_wl("a", WM_SIZE, 0, MAKELPARAM(20, 30))}));
    EXPECT_EQ(z_order(parent), (std::vector<std::string>{"a", "b"}));
    // From here on position and size stay the same, so the paint flag depends only on the last
    // argument of MoveWindow: TRUE sets it, FALSE leaves it at 0.
    a->needs_paint = 0;
    MoveWindow(a, 6, 7, 20, 30, TRUE);
    EXPECT_EQ(a->needs_paint, 1u);
    a->needs_paint = 0;
    MoveWindow(a, 6, 7, 20, 30, FALSE);
    EXPECT_EQ(a->needs_paint, 0u);
}

TEST_F(Geometry, ShowWindowChangesOnlyOnChangeAndRaisesPopups)
{
    HWND owner = create("owner");
    HWND popup = create("popup", WS_POPUP, owner);
    create("child", WS_CHILD, owner);  // above the popup
    clear();
    // The return value is the earlier visibility and not success: FALSE for a window that was
    // hidden, and TRUE both when it was already shown and when it is hidden again.
    EXPECT_EQ(ValdrenneShowWindow(popup, SW_SHOWNORMAL), FALSE);
    EXPECT_TRUE(sequence({msg_w("popup", WM_SHOWWINDOW, 1)}));
    EXPECT_EQ(z_order(owner), (std::vector<std::string>{"popup", "child"}));
    EXPECT_EQ(popup->needs_paint, 1u);
    EXPECT_EQ(ValdrenneShowWindow(popup, SW_SHOW), TRUE);  // already visible: nothing
    EXPECT_TRUE(sequence({}));
    EXPECT_EQ(ValdrenneShowWindow(popup, SW_HIDE), TRUE);
    EXPECT_TRUE(sequence({msg_w("popup", WM_SHOWWINDOW, 0)}));
    EXPECT_EQ(ValdrenneShowWindow(nullptr, SW_SHOW), FALSE);

    // SWP_SHOWWINDOW raises a popup the same way, through a z-order request.
    HWND later = create("later", WS_CHILD, owner);
    // The popup is hidden again and `later` was created above it. SWP_NOZORDER does not stop the
    // raise that comes with showing a popup.
    ASSERT_TRUE(ValdrenneSetWindowPos(popup, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                                                       SWP_SHOWWINDOW));
    EXPECT_EQ(GetTopWindow(owner), popup);
    // A popup holds no lasting place at the top of the list: an ordinary child can be raised above
    // it afterwards.
    EXPECT_TRUE(BringWindowToTop(later));
    EXPECT_EQ(GetTopWindow(owner), later);
    EXPECT_FALSE(BringWindowToTop(nullptr));
}

TEST_F(Geometry, ShowWindowHandlerThatUndoesTheChangeIsRespected)
{
    // The handler makes the window visible again while it is being told that it is hidden. This
    // works only if the flag is cleared before the message is sent and read again after it;
    // clearing it afterwards would overwrite the handler's choice.
    responder() = [](HWND window, UINT message, WPARAM wparam, LPARAM, LRESULT*) {
        if (message == WM_SHOWWINDOW && wparam == 0) window->visible = 1;
        return false;
    };
    HWND window = create("w");
    // Cleared so that the 1 checked at the end must come from the call, which finds the window
    // still visible and marks it for painting.
    window->needs_paint = 0;
    ASSERT_TRUE(ValdrenneSetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                                                                        SWP_HIDEWINDOW));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(window->needs_paint, 1u);
}

// ---- reparenting and scrolling ----------------------------------------------------------------------------

TEST_F(Geometry, SetParentRelinksWithoutMessages)
{
    HWND first = create("first");
    HWND second = create("second");
    HWND child = create("child", WS_CHILD, first);
    create("sibling", WS_CHILD, second);
    clear();
    EXPECT_EQ(ValdrenneSetParent(child, second), first);
    // A window that changes parent goes on top of its new siblings, just like a newly created one.
    EXPECT_EQ(z_order(second), (std::vector<std::string>{"child", "sibling"}));
    EXPECT_EQ(GetTopWindow(first), nullptr);
    EXPECT_EQ(ValdrenneSetParent(child, nullptr), second);
    EXPECT_EQ(GetParent(child), nullptr);
    EXPECT_EQ(GetTopWindow(nullptr), child);
    EXPECT_EQ(ValdrenneSetParent(child, first), nullptr);  // the old parent was the desktop
    // Moving to the desktop and back leaves the style as it was; WS_CHILD is neither removed nor
    // added along the way.
    EXPECT_EQ(child->style, static_cast<uint32_t>(WS_CHILD));
    EXPECT_TRUE(sequence({}));

    HWND dead = create("dead");
    ValdrenneDestroyWindow(dead);
    EXPECT_EQ(ValdrenneSetParent(child, dead), nullptr);
    // nullptr is the answer both for a refused request and for a window that came from the
    // desktop, so only GetParent can tell whether the tree changed.
    EXPECT_EQ(GetParent(child), first);
    // A window cannot be put below itself or below one of its own descendants.
    HWND grandchild = create("grandchild", WS_CHILD, child);
    // Here first is the parent of child, which is the parent of grandchild; accepting this request
    // would close the tree into a ring that a walk up the parents could not leave.
    EXPECT_EQ(ValdrenneSetParent(first, grandchild), nullptr);
    EXPECT_EQ(ValdrenneSetParent(first, first), nullptr);
    EXPECT_EQ(GetParent(first), nullptr);
    EXPECT_EQ(GetParent(grandchild), child);
}

TEST_F(Geometry, ScrollWindowMovesTheChildrenItOverlaps)
{
    HWND list = create("list", WS_VISIBLE | WS_CAPTION, nullptr, 100, 100, 200, 200);
    HWND near = create("near", WS_CHILD | WS_VISIBLE, list, 10, 10, 20, 20);
    HWND far = create("far", WS_CHILD | WS_VISIBLE, list, 10, 150, 20, 20);
    // Handles the messages still waiting from the creation of the windows, so that the log and the
    // paint flags checked below come from the scrolling.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    clear();
    RECT band{0, 0, 100, 50};
    // `near` covers 10 to 30 both ways and overlaps the band, so it moves to 10 + 5 = 15 and 10 -
    // 8 = 2. `far` starts at 150, below the band's end at 50, and stays. Positions are relative to
    // the client area of the list, so its frame does not enter into them.
    EXPECT_TRUE(ScrollWindow(list, 5, -8, &band, nullptr));
    EXPECT_TRUE(sequence({msg("near", WM_WINDOWPOSCHANGING), msg_wl("near", WM_MOVE, 0, MAKELPARAM(15, 2))}));
    EXPECT_EQ(far->y, 150);
    EXPECT_EQ(list->needs_paint, 1u);
    // Scrolling asks the list to paint but not to erase its background first.
    EXPECT_EQ(list->erase_pending, 0u);

    // Without a rectangle the children move wherever they lie: `near` from 2 to 12 and `far` from
    // 150 to 160.
    EXPECT_TRUE(ScrollWindow(list, 0, 10, nullptr, nullptr));
    EXPECT_EQ(near->y, 12);
    EXPECT_EQ(far->y, 160);
    EXPECT_EQ(near->x, 15);
    EXPECT_FALSE(ScrollWindow(nullptr, 0, 10, nullptr, nullptr));
}

// ---- hit testing ------------------------------------------------------------------------------------------

TEST_F(Geometry, WindowFromPointPrefersPopupsThenTheDeepestVisibleChild)
{
    HWND main = create("main", WS_VISIBLE, nullptr, 0, 0, 400, 300);
    HWND panel = create("panel", WS_CHILD | WS_VISIBLE, main, 10, 10, 200, 200);
    HWND button = create("button", WS_CHILD | WS_VISIBLE, panel, 5, 5, 50, 20);
    create("hidden", WS_CHILD, panel, 100, 100, 50, 50);
    HWND other = create("other", WS_VISIBLE, nullptr, 500, 0, 200, 200);
    // Created before `other`, so below it among the top-level windows, but a popup: hit first.
    HWND hidden_owner = create("hidden owner", 0, nullptr, 0, 0, 10, 10);
    // The popup is placed in screen coordinates, so it covers 520 to 620 across and 20 to 120
    // down, inside `other`. Its owner is not visible, which does not keep the popup from being
    // hit.
    HWND popup = create("popup", WS_POPUP | WS_VISIBLE, hidden_owner, 520, 20, 100, 100);
    HWND popup_item = create("popup item", WS_CHILD | WS_VISIBLE, popup, 10, 10, 30, 30);
    // Left and top edges belong to a window, right and bottom edges do not. The button covers 15
    // to 65 across and 15 to 35 down, so (64, 34) hits it and (65, 35) falls through to the panel.
    // The point (115, 115) lies in the hidden child, which is passed over in favour of the panel.
    struct Case {
        POINT point;
        HWND expected;
    } const cases[] = {
        {{20, 20}, button},        {{15, 15}, button},       {{65, 35}, panel},       {{64, 34}, button},
        {{115, 115}, panel},       {{300, 250}, main},       {{399, 299}, main},      {{400, 10}, nullptr},
        {{510, 10}, other},        {{600, 100}, popup},      {{535, 35}, popup_item}, {{620, 120}, other},
        {{-1, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        // A nullptr in the table stands for a point outside the windows, for which the desktop is
        // the answer.
        HWND expected = c.expected ? c.expected : ValdrenneGetDesktopWindow();
        EXPECT_EQ(name_of(WindowFromPoint(c.point)), name_of(expected));
    }
    // Hiding the popup takes its item out of the test as well, although the item itself is still
    // marked visible; the point falls through to `other`.
    ValdrenneShowWindow(popup, SW_HIDE);
    EXPECT_EQ(WindowFromPoint(POINT{535, 35}), other);
}

// Between two hit tests the tree changes: a popup comes or goes, a style gains or loses WS_POPUP, a window is
// raised. Each point is hit-tested again after each change, as a player's next click would be.
TEST_F(Geometry, WindowFromPointFollowsEveryChangeOfTheTreeAndOfStyles)
{
    HWND main = create("main", WS_VISIBLE, nullptr, 0, 0, 400, 300);
    HWND other = create("other", WS_VISIBLE, nullptr, 500, 0, 200, 200);
    const POINT spot{20, 20};
    EXPECT_EQ(name_of(WindowFromPoint(spot)), "main");
    // `other` begins at x 500, but its popup uses screen coordinates and so covers the spot at
    // (20, 20), in front of main.
    HWND first = create("first popup", WS_POPUP | WS_VISIBLE, other, 0, 0, 100, 100);
    EXPECT_EQ(name_of(WindowFromPoint(spot)), "first popup");
    SetWindowLongA(first, GWL_STYLE, static_cast<LONG>(WS_VISIBLE));  // no longer a popup: a window of `other`, outside its rectangle
    EXPECT_EQ(name_of(WindowFromPoint(spot)), "main");
    SetWindowLongA(first, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(name_of(WindowFromPoint(spot)), "first popup");
    // Two popups over one point: the one whose owner lies higher is hit.
    create("second popup", WS_POPUP | WS_VISIBLE, main, 10, 10, 100, 100);
    // Raising an owner is enough to bring its popup in front of a popup with a lower owner; the
    // popups themselves are not touched.
    EXPECT_TRUE(BringWindowToTop(main));
    EXPECT_EQ(name_of(WindowFromPoint(spot)), "second popup");
    EXPECT_TRUE(BringWindowToTop(other));
    EXPECT_EQ(name_of(WindowFromPoint(spot)), "first popup");
    // The remaining popup is hit even though its owner now lies below `other`: owners rank popups
    // among each other, and any visible popup at the spot comes before the ordinary windows.
    ValdrenneDestroyWindow(first);
    EXPECT_EQ(name_of(WindowFromPoint(spot)), "second popup");
    // A reset leaves no window behind to be hit.
    valdrenne_win32_reset();
    EXPECT_EQ(WindowFromPoint(spot), ValdrenneGetDesktopWindow());
    ASSERT_NE(register_class(), 0);
    // After the reset a popup without an owner is found as well, so the search for popups works
    // again from an empty tree.
    HWND fresh = create("fresh popup", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 50, 50);
    EXPECT_EQ(WindowFromPoint(spot), fresh);
}

// ---- metrics and scroll-bar values ------------------------------------------------------------------------

TEST_F(Geometry, SystemMetrics)
{
    // The screen has a fixed size, and the 17 pixels for scroll bars are the same amount that the
    // client rectangle loses to each of them. The last three entries give 0, the two named ones
    // just like the invalid index -1.
    struct Case {
        int index;
        int value;
    } const cases[] = {{SM_CXSCREEN, 1024}, {SM_CYSCREEN, 768}, {SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17},
                       {SM_CYCAPTION, 19},  {SM_CXBORDER, 1},   {SM_CXSIZE, 18},    {SM_CYBORDER, 0},
                       {SM_CXFRAME, 0},     {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ValdrenneGetSystemMetrics(c.index), c.value);
    }
}

TEST_F(Geometry, ScrollValuesAreClampedIntoTheRange)
{
    HWND window = create("w");
    // Starting at -1 shows that asking before a range was set fails without writing to the
    // minimum.
    int minimum = -1;
    int maximum = -1;
    EXPECT_FALSE(GetScrollRange(window, SB_VERT, &minimum, &maximum));
    EXPECT_EQ(minimum, -1);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

    EXPECT_EQ(SetScrollRange(window, SB_VERT, 10, 5, TRUE), 1);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 5);  // raised to 10, then lowered to 5: the maximum wins
    EXPECT_TRUE(GetScrollRange(window, SB_VERT, &minimum, &maximum));
    EXPECT_EQ(minimum, 10);
    EXPECT_EQ(maximum, 5);

    // A new range keeps a position that still fits: 5 lies within 0 to 100, and the next call
    // returns it as the old position.
    EXPECT_EQ(SetScrollRange(window, SB_VERT, 0, 100, FALSE), 1);
    // SetScrollPos returns the position it replaces and not the one it stores. 150 is stored as
    // 100, which the later call with -3 returns before storing 0.
    EXPECT_EQ(SetScrollPos(window, SB_VERT, 150, FALSE), 5);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 100);
    EXPECT_EQ(SetScrollPos(window, SB_VERT, -3, FALSE), 100);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

    // SB_HORZ and SB_CTL share a slot; SB_VERT is apart.
    EXPECT_EQ(SetScrollRange(window, SB_CTL, 0, 20, FALSE), 1);
    // The range of 0 to 20 was set through SB_CTL and lets 7 pass here; the position can then be
    // read back under either name.
    EXPECT_EQ(SetScrollPos(window, SB_HORZ, 7, FALSE), 0);
    EXPECT_EQ(GetScrollPos(window, SB_CTL), 7);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

    // SB_BOTH and 7 name no slot. For SetScrollRange 0 means refusal, as success gives 1; for
    // SetScrollPos 0 can also be a genuine old position.
    EXPECT_EQ(SetScrollRange(window, SB_BOTH, 0, 5, FALSE), 0);
    EXPECT_EQ(SetScrollPos(window, 7, 1, FALSE), 0);
    EXPECT_FALSE(GetScrollRange(window, SB_BOTH, &minimum, &maximum));
    EXPECT_EQ(SetScrollRange(nullptr, SB_VERT, 0, 5, FALSE), 0);
    EXPECT_EQ(GetScrollPos(nullptr, SB_VERT), 0);
}

}  // namespace
