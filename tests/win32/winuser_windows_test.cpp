// Window records, classes, creation and destruction order, the tree, text, window longs and the layer reset.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win32/gdi_compat.h"
#include "win32/message_log.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

using namespace msglog;

namespace {

// Fixture for the window tests. A test creates windows whose procedure logs the messages it
// receives, performs an operation and compares the log with an expected list, calling clear()
// first when setup messages are not of interest. A responder() that returns true answers the
// message itself through its last argument; one that returns false has merely looked on, and
// normal handling continues.
class Windows : public WindowTest {};

// Asks the device context and not the window record, so a test can check that the drawing surface
// and the stored size agree, or differ where they should.
int dc_width(HWND window)
{
    return ValdrenneGetDeviceCaps(valdrenne_window_backing_dc(window), HORZRES);
}

int dc_height(HWND window)
{
    return ValdrenneGetDeviceCaps(valdrenne_window_backing_dc(window), VERTRES);
}

// ---- creation ---------------------------------------------------------------------------------------------

struct CreationCase {
    const char* label;
    DWORD style;
    int width;
    int height;
    // The complete log in order, so an additional message fails the case just as a missing one
    // does.
    std::vector<Expected> expected;
    bool needs_paint;
};

TEST_F(Windows, CreationSendsNcCreateCreateSizeAndShowWindowOnly)
{
    // WM_SIZE is expected only when both stored sides are above zero: a width of -5 is stored as 0
    // and a height of 0 stays 0, so neither case has one. WM_SHOWWINDOW and the pending paint
    // depend on WS_VISIBLE alone, which is why the case with negative width still has both.
    const CreationCase cases[] = {
        {"visible", WS_VISIBLE, 100, 80,
         {msg("w", WM_NCCREATE), msg("w", WM_CREATE), msg_wl("w", WM_SIZE, 0, MAKELPARAM(100, 80)),
          msg_w("w", WM_SHOWWINDOW, 1)},
         true},
        {"hidden", 0, 100, 80,
         {msg("w", WM_NCCREATE), msg("w", WM_CREATE), msg_wl("w", WM_SIZE, 0, MAKELPARAM(100, 80))},
         false},
        {"negative width", WS_VISIBLE, -5, 80,
         {msg("w", WM_NCCREATE), msg("w", WM_CREATE), msg_w("w", WM_SHOWWINDOW, 1)},
         true},
        {"zero height", 0, 30, 0, {msg("w", WM_NCCREATE), msg("w", WM_CREATE)}, false},
    };
    for (const CreationCase& c : cases) {
        SCOPED_TRACE(c.label);
        HWND window = create("w", c.style, nullptr, 5, 6, c.width, c.height);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(sequence_is(filtered(), c.expected));
        clear();
        EXPECT_EQ(window->needs_paint != 0, c.needs_paint);
        // A negative size is clamped to 0 in the record.
        EXPECT_EQ(window->width, std::max(0, c.width));
        EXPECT_EQ(window->height, std::max(0, c.height));
        // The drawing surface never goes below 1 by 1 even when the record says 0: a width of -5
        // gives a window of width 0 with a surface 1 pixel wide.
        EXPECT_EQ(dc_width(window), std::max(1, c.width));
        EXPECT_EQ(dc_height(window), std::max(1, c.height));
        // The cases share one name and one log, so the window and its destruction messages are
        // removed before the next case.
        ValdrenneDestroyWindow(window);
        clear();
    }
}

TEST_F(Windows, CreationRecordCarriesTheArgumentsAsGiven)
{
    CREATESTRUCTA seen{};
    std::string seen_name;
    std::string seen_class;
    responder() = [&](HWND, UINT message, WPARAM, LPARAM lparam, LRESULT*) {
        if (message == WM_NCCREATE) {
            // The record and its strings are copied while the message is being handled, since the
            // pointer in lParam is good just for the duration of the call.
            seen = *reinterpret_cast<CREATESTRUCTA*>(lparam);
            seen_name = seen.lpszName;
            seen_class = seen.lpszClass;
        }
        return false;
    };
    HWND parent = create("parent");
    int params = 42;
    // The menu argument carries the control id 1234, and the width is negative to show that the
    // record passes on the caller's value.
    HWND child = ValdrenneCreateWindowExA(WS_EX_TOPMOST, kClass, "child", WS_CHILD | WS_VISIBLE, 7, 8, -3, 20, parent,
                                          reinterpret_cast<HMENU>(static_cast<intptr_t>(1234)), nullptr, &params);
    ASSERT_NE(child, nullptr);
    // The creation parameter arrives as the same pointer, not as a copy of what it points to.
    EXPECT_EQ(seen.lpCreateParams, &params);
    EXPECT_EQ(seen.hwndParent, parent);
    EXPECT_EQ(seen.x, 7);
    EXPECT_EQ(seen.y, 8);
    EXPECT_EQ(seen.cx, -3);  // as given, not the stored width
    EXPECT_EQ(seen.cy, 20);
    EXPECT_EQ(static_cast<DWORD>(seen.style), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(seen.dwExStyle, static_cast<DWORD>(WS_EX_TOPMOST));
    EXPECT_EQ(seen_name, "child");
    EXPECT_EQ(seen_class, kClass);
    EXPECT_EQ(GetDlgCtrlID(child), 1234);
    EXPECT_EQ(GetParent(child), parent);
    // Only a WS_CHILD window takes the menu argument as its control id.
    HWND popup = ValdrenneCreateWindowExA(0, kClass, "popup", WS_POPUP, 0, 0, 10, 10, nullptr,
                                          reinterpret_cast<HMENU>(static_cast<intptr_t>(77)), nullptr, nullptr);
    EXPECT_EQ(GetDlgCtrlID(popup), 0);
}

TEST_F(Windows, FailingNcCreateOrCreateDestroysTheWindowBeforeReturningNull)
{
    struct Case {
        const char* label;
        UINT failing_message;
        LRESULT answer;
        std::vector<Expected> expected;
    };
    // WM_NCCREATE fails on 0 and WM_CREATE on -1. In both cases the window already exists, so it
    // goes through the usual destruction messages, and WM_CREATE is not sent once WM_NCCREATE has
    // refused.
    const Case cases[] = {
        {"NCCREATE answers 0", WM_NCCREATE, 0,
         {msg("w", WM_NCCREATE), msg("w", WM_DESTROY), msg("w", WM_NCDESTROY)}},
        {"CREATE answers -1", WM_CREATE, -1,
         {msg("w", WM_NCCREATE), msg("w", WM_CREATE), msg("w", WM_DESTROY), msg("w", WM_NCDESTROY)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Installed anew for each case, as it captures the case of the current loop pass by
        // reference.
        responder() = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT* answer) {
            if (message != c.failing_message) return false;
            *answer = c.answer;
            return true;
        };
        EXPECT_EQ(create("w"), nullptr);
        EXPECT_TRUE(sequence_is(filtered(), c.expected));
        clear();
        // No top-level window may remain: the failed window has left the tree as well as being
        // reported as null.
        EXPECT_EQ(GetTopWindow(nullptr), nullptr);
    }
}

TEST_F(Windows, ShowWindowHandlerThatHidesTheWindowLeavesNoPaintDue)
{
    responder() = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        // Writes the field directly, so the window is hidden without further messages and in the
        // middle of its own creation.
        if (message == WM_SHOWWINDOW) window->visible = 0;
        return false;
    };
    HWND window = create("w");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(IsWindowVisible(window));
    // The window was created with the visible style, so marking it for painting has to look at its
    // state after WM_SHOWWINDOW was handled, not at the style asked for.
    EXPECT_EQ(window->needs_paint, 0u);
}

TEST_F(Windows, WindowDestroyedByItsOwnCreateHandlerIsNotReturned)
{
    responder() = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        // The window dies inside a message sent by its own creation, so creation must check that
        // it is still alive after the procedure returns.
        if (message == WM_CREATE) ValdrenneDestroyWindow(window);
        return false;
    };
    EXPECT_EQ(create("w"), nullptr);
    // One pair of destruction messages and neither WM_SIZE nor WM_SHOWWINDOW: creation stops at
    // once and does not destroy the window a second time.
    EXPECT_TRUE(sequence({msg("w", WM_NCCREATE), msg("w", WM_CREATE), msg("w", WM_DESTROY), msg("w", WM_NCDESTROY)}));
}

TEST_F(Windows, ParentThatIsNotALiveWindowFailsCreationWithoutMessages)
{
    // The first kind of unusable parent: a handle the layer has issued, whose window is gone.
    HWND dead = create("dead");
    ValdrenneDestroyWindow(dead);
    clear();
    EXPECT_EQ(create("orphan", WS_CHILD, dead), nullptr);
    // The second kind: an address that was never a window. An int is far smaller than a window
    // record, so the handle has to be recognised as foreign without reading fields through it.
    int not_a_window = 0;
    EXPECT_EQ(create("orphan", WS_CHILD, reinterpret_cast<HWND>(&not_a_window)), nullptr);
    EXPECT_TRUE(sequence({}));
}

// ---- classes ----------------------------------------------------------------------------------------------

TEST_F(Windows, RegisteringAClassTwiceAnswersTheSameAtomAndChangesNothing)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = recording_wndproc;
    wc.lpszClassName = "Twice";
    wc.style = CS_DBLCLKS;
    ATOM first = RegisterClassA(&wc);
    ASSERT_NE(first, 0);
    // The second registration differs in its style, so the double-click check below can tell which
    // of the two is in force: the first.
    wc.style = 0;
    EXPECT_EQ(RegisterClassA(&wc), first);
    HWND window = create("w", 0, nullptr, 0, 0, 10, 10, "Twice");
    EXPECT_EQ(valdrenne_win32_accepts_double_click(window), 1);
    EXPECT_EQ(valdrenne_win32_accepts_double_click(create("plain")), 0);

    // Three incomplete registrations answer 0: no structure at all, a name without a procedure,
    // and a procedure without a name.
    WNDCLASSA bad{};
    EXPECT_EQ(RegisterClassA(nullptr), 0);
    bad.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClassA(&bad), 0);
    bad.lpfnWndProc = recording_wndproc;
    bad.lpszClassName = nullptr;
    EXPECT_EQ(RegisterClassA(&bad), 0);
}

TEST_F(Windows, BuiltinClassesRegisterOnFirstUseByExactNameOnly)
{
    // The test never registers "BUTTON" itself, so the creation call has to add the built-in class
    // on its own.
    HWND button =
        ValdrenneCreateWindowExA(0, "BUTTON", "OK", WS_CHILD, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(button, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&builtin_wndproc));
    // The lookup is case-sensitive: "button" neither finds the class that now exists as "BUTTON"
    // nor registers one.
    EXPECT_EQ(ValdrenneCreateWindowExA(0, "button", "OK", 0, 0, 0, 40, 20, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(ValdrenneCreateWindowExA(0, "NoSuchClass", "x", 0, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(ValdrenneCreateWindowExA(0, nullptr, "x", 0, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr), nullptr);
    // An integer in place of a class name is refused, not read as text.
    const char* atom = MAKEINTRESOURCEA(0xC001);
    // MAKEINTRESOURCEA puts the number 0xC001 where a pointer is expected. Comparing it as a
    // string would read from that address, so each function that takes a class name has to test
    // for it first.
    EXPECT_EQ(ValdrenneCreateWindowExA(0, atom, "x", 0, 0, 0, 4, 4, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(FindWindowA(atom, nullptr), nullptr);
    EXPECT_FALSE(ValdrenneUnregisterClassA(atom));
    WNDCLASSA by_number{};
    by_number.lpfnWndProc = recording_wndproc;
    by_number.lpszClassName = atom;
    EXPECT_EQ(RegisterClassA(&by_number), 0);

    // Built-in windows keep their text through the default procedure.
    EXPECT_TRUE(SetWindowTextA(button, "Cancel"));
    char text[16];
    // The count leaves out the terminator: "Cancel" has 6 characters and takes 7 bytes of the
    // buffer.
    EXPECT_EQ(GetWindowTextA(button, text, sizeof text), 6);
    EXPECT_STREQ(text, "Cancel");

    // The presentation layers' test ignores case, so a class of the game named "Edit" counts as built in.
    ASSERT_NE(register_class("Edit"), 0);
    EXPECT_EQ(valdrenne_win32_is_builtin_control(create("e", 0, nullptr, 0, 0, 4, 4, "Edit")), 1);
    EXPECT_EQ(valdrenne_win32_is_builtin_control(create("r")), 0);
    EXPECT_EQ(valdrenne_win32_is_builtin_control(button), 1);
}

TEST_F(Windows, UnregisteredClassStaysReadableByItsWindows)
{
    ASSERT_NE(register_class("Gone"), 0);
    HWND window = create("w", 0, nullptr, 0, 0, 4, 4, "Gone");
    ASSERT_NE(window, nullptr);
    // Succeeds while a window of the class still exists. The class disappears for new windows and
    // for a second unregistration, while the existing window goes on using its record.
    EXPECT_TRUE(ValdrenneUnregisterClassA("Gone"));
    EXPECT_FALSE(ValdrenneUnregisterClassA("Gone"));
    EXPECT_EQ(create("x", 0, nullptr, 0, 0, 4, 4, "Gone"), nullptr);
    char name[16];
    EXPECT_EQ(GetClassNameA(window, name, sizeof name), 4);  // the record is kept until the layer reset
    EXPECT_STREQ(name, "Gone");
    // The old record is still held for its window, yet it does not block a new registration under
    // the same name.
    EXPECT_NE(register_class("Gone"), 0);
}

TEST_F(Windows, CaptionDrawnByTheBridgeFollowsTheStyle)
{
    ASSERT_NE(register_class("#32770"), 0);
    // A caption is drawn when the style holds the whole of WS_CAPTION together with either
    // WS_SYSMENU or the dialog class "#32770". WS_CAPTION is WS_BORDER plus WS_DLGFRAME, so
    // testing for any shared bit would wrongly accept the case that has just the border.
    // WS_OVERLAPPEDWINDOW contains both the caption and the system menu.
    struct Case {
        const char* label;
        DWORD style;
        const char* cls;
        int expected;
    } const cases[] = {
        {"caption and system menu", WS_CAPTION | WS_SYSMENU, kClass, 1},
        {"caption alone", WS_CAPTION, kClass, 0},
        {"caption of a dialog", WS_CAPTION, "#32770", 1},
        {"half a caption", WS_BORDER | WS_SYSMENU, kClass, 0},
        {"overlapped window", WS_OVERLAPPEDWINDOW, kClass, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HWND window = create("w", c.style, nullptr, 0, 0, 10, 10, c.cls);
        EXPECT_EQ(valdrenne_win32_should_render_caption(window), c.expected);
    }
    // Starts without a system menu and so without a drawn caption; writing the style afterwards
    // has to work the answer out again.
    HWND window = create("w", WS_CAPTION);
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(valdrenne_win32_should_render_caption(window), 1);
    // Turns the caption off while the style still asks for it.
    valdrenne_win32_set_render_caption(window, 0);
    EXPECT_EQ(valdrenne_win32_should_render_caption(window), 0);
    // A new style written through the pointer-sized setter decides afresh, so the explicit 0 set
    // above does not survive it.
    ValdrenneSetWindowLongPtrA(window, GWL_STYLE, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    EXPECT_EQ(valdrenne_win32_should_render_caption(window), 1);
}

// ---- destruction ------------------------------------------------------------------------------------------

TEST_F(Windows, DestructionTakesChildrenBottomUpBeforeTheParent)
{
    HWND parent = create("parent");
    HWND first = create("first", WS_CHILD | WS_VISIBLE, parent);
    create("grandchild", WS_CHILD | WS_VISIBLE, first);
    create("second", WS_CHILD | WS_VISIBLE, parent);
    create("third", WS_CHILD | WS_VISIBLE, parent);  // created last: the top child
    // Four windows hang below the parent, one of them two levels down. Their creation messages are
    // dropped here.
    clear();
    EXPECT_TRUE(ValdrenneDestroyWindow(parent));
    // A window's children are finished completely, WM_NCDESTROY included, before it gets its own
    // WM_DESTROY. Siblings go from the bottom of the z-order, so "first", created first, leads,
    // and its grandchild comes before it.
    EXPECT_TRUE(sequence({
        msg("grandchild", WM_DESTROY), msg("grandchild", WM_NCDESTROY),
        msg("first", WM_DESTROY), msg("first", WM_NCDESTROY),
        msg("second", WM_DESTROY), msg("second", WM_NCDESTROY),
        msg("third", WM_DESTROY), msg("third", WM_NCDESTROY),
        msg("parent", WM_DESTROY), msg("parent", WM_NCDESTROY),
    }));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
}

TEST_F(Windows, DestroyingTheFocusWindowSendsKillFocusWithNoSuccessor)
{
    HWND window = create("w");
    ValdrenneSetFocus(window);
    // Drops the messages from creation and from gaining the focus, leaving those of destruction.
    clear();
    ValdrenneDestroyWindow(window);
    // The focus is taken away before WM_DESTROY, and the wParam of 0 says that no other window
    // receives it.
    EXPECT_TRUE(sequence({msg_w("w", WM_KILLFOCUS, 0), msg("w", WM_DESTROY), msg("w", WM_NCDESTROY)}));
    EXPECT_EQ(ValdrenneGetFocus(), nullptr);
}

TEST_F(Windows, SecondDestroyIsRefusedEvenFromInsideTheFirst)
{
    // Starts as TRUE, so a FALSE afterwards shows both that the inner call ran and that it was
    // refused.
    BOOL inner = TRUE;
    responder() = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY) inner = ValdrenneDestroyWindow(window);
        return false;
    };
    HWND window = create("w");
    clear();
    EXPECT_TRUE(ValdrenneDestroyWindow(window));
    EXPECT_FALSE(inner);
    EXPECT_FALSE(ValdrenneDestroyWindow(window));
    // The desktop and a null handle are refused as well, and neither leaves a message in the log.
    EXPECT_FALSE(ValdrenneDestroyWindow(ValdrenneGetDesktopWindow()));
    EXPECT_FALSE(ValdrenneDestroyWindow(nullptr));
    // Four refused attempts, one of them made during destruction, and still a single pair of
    // messages.
    EXPECT_TRUE(sequence({msg("w", WM_DESTROY), msg("w", WM_NCDESTROY)}));
}

TEST_F(Windows, ChildThatDestroysItsParentFromItsOwnDestroyEndsCleanly)
{
    HWND parent = create("parent");
    HWND child = create("child", WS_CHILD, parent);
    // Destroying the parent normally destroys its children first, but here the child is already
    // being destroyed and is waiting for its own handler to return.
    responder() = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY && window == child) ValdrenneDestroyWindow(parent);
        return false;
    };
    clear();
    EXPECT_TRUE(ValdrenneDestroyWindow(child));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // The parent cannot destroy the child that is already on its way out: it lets go of it and goes on.
    EXPECT_TRUE(sequence({msg("child", WM_DESTROY), msg("parent", WM_DESTROY), msg("parent", WM_NCDESTROY),
                          msg("child", WM_NCDESTROY)}));
    EXPECT_EQ(GetTopWindow(nullptr), nullptr);
}

TEST_F(Windows, StaleHandlesAnswerZeroEverywhere)
{
    HWND parent = create("parent");
    // Created with control id 3 under a parent that stays alive, so the lookup through the parent
    // below can show that a dead child is no longer found.
    HWND window = create("w", WS_CHILD | WS_VISIBLE, parent, 0, 0, 10, 10, kClass, 3);
    ValdrenneDestroyWindow(window);
    clear();
    char buffer[8] = "x";
    // Nonzero coordinates, so the check after the failed conversion can see that x was left alone.
    POINT point{1, 2};
    RECT rect{};
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(ValdrenneGetWindow(window, GW_HWNDFIRST), nullptr);
    EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetWindowTextLengthA(window), 0);
    EXPECT_EQ(GetClassNameA(window, buffer, sizeof buffer), 0);
    EXPECT_FALSE(SetWindowTextA(window, "y"));
    // Answers 0 without reaching the window procedure; the empty log at the end of these calls
    // confirms it.
    EXPECT_EQ(SendMessageA(window, WM_USER, 1, 2), 0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongA(window, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, GWLP_USERDATA), 0);
    EXPECT_EQ(GetDlgCtrlID(window), 0);
    EXPECT_EQ(ValdrenneGetDlgItem(parent, 3), nullptr);
    EXPECT_EQ(valdrenne_window_backing_dc(window), nullptr);
    EXPECT_EQ(valdrenne_window_content_revision(window), 0u);
    EXPECT_FALSE(InvalidateRect(window, nullptr, TRUE));
    EXPECT_FALSE(UpdateWindow(window));
    EXPECT_FALSE(ValdrenneGetWindowRect(window, &rect));
    EXPECT_FALSE(ValdrenneClientToScreen(window, &point));
    EXPECT_FALSE(ValdrenneSetWindowPos(window, nullptr, 1, 1, 1, 1, 0));
    EXPECT_EQ(ValdrenneSetParent(window, nullptr), nullptr);
    EXPECT_EQ(ValdrenneGetWindowThreadProcessId(window, nullptr), 0u);
    EXPECT_EQ(point.x, 1);
    EXPECT_TRUE(sequence({}));
    // The record itself is kept: fields it owned are gone, nothing else changed.
    EXPECT_EQ(window->signature, VALDRENNE_WINDOW_SIGNATURE);
    // These fields can still be read after destruction because the record lives on until the layer
    // reset. Not until then do the handles become foreign.
    EXPECT_EQ(window->alive, 0u);
    EXPECT_EQ(window->text, nullptr);
    EXPECT_EQ(window->dc, nullptr);
}

// ---- the tree ---------------------------------------------------------------------------------------------

TEST_F(Windows, TreeQueriesFollowTheZOrder)
{
    HWND top_level = create("top");
    HWND a = create("a", WS_CHILD, top_level);
    HWND b = create("b", WS_CHILD, top_level);
    HWND c = create("c", WS_CHILD, top_level);  // order from the top: c, b, a
    // A new child goes on top, so "next" moves towards older siblings and "previous" towards newer
    // ones. GW_OWNER answers the parent for a child and null for a top-level window, and 6 stands
    // for a command that is not handled.
    struct Case {
        HWND window;
        UINT command;
        HWND expected;
    } const cases[] = {
        {b, GW_HWNDFIRST, c}, {b, GW_HWNDLAST, a},  {b, GW_HWNDNEXT, a},       {b, GW_HWNDPREV, c},
        {c, GW_HWNDPREV, nullptr}, {a, GW_HWNDNEXT, nullptr}, {b, GW_OWNER, top_level}, {top_level, GW_CHILD, c},
        {a, GW_CHILD, nullptr}, {top_level, GW_OWNER, nullptr}, {b, 6, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << name_of(k.window) << " command " << k.command);
        EXPECT_EQ(ValdrenneGetWindow(k.window, k.command), k.expected);
    }
    // A top-level window hangs below the desktop in the tree, yet its parent is reported as null
    // and not as the desktop.
    EXPECT_EQ(GetParent(top_level), nullptr);
    EXPECT_EQ(GetParent(a), top_level);
    EXPECT_EQ(GetTopWindow(top_level), c);
    // Null stands for the desktop here, so this is the topmost top-level window.
    EXPECT_EQ(GetTopWindow(nullptr), top_level);
    EXPECT_EQ(ValdrenneGetWindow(ValdrenneGetDesktopWindow(), GW_CHILD), top_level);
    char text[16];
    EXPECT_EQ(GetWindowTextA(ValdrenneGetDesktopWindow(), text, sizeof text), 7);
    EXPECT_STREQ(text, "Desktop");
}

TEST_F(Windows, FindWindowSearchesDirectChildrenByClassAndText)
{
    ASSERT_NE(register_class("Other"), 0);
    HWND top_level = create("main");
    HWND first = create("item", WS_CHILD, top_level);
    HWND other = create("item", WS_CHILD, top_level, 0, 0, 5, 5, "Other");
    HWND last = create("item", WS_CHILD, top_level);  // top child
    create("nested", WS_CHILD, first);
    EXPECT_EQ(FindWindowA(kClass, "main"), top_level);
    EXPECT_EQ(FindWindowA(nullptr, "main"), top_level);
    EXPECT_EQ(FindWindowA(kClass, "item"), nullptr);  // children of a top-level window are not searched
    // The search runs from the top, so the newest match wins over the older "item".
    EXPECT_EQ(FindWindowExA(top_level, nullptr, kClass, "item"), last);
    // Continues below the given child. "other" comes next in the z-order but is of another class,
    // so the search passes over it.
    EXPECT_EQ(FindWindowExA(top_level, last, kClass, "item"), first);
    // A null class name matches any class, so the same search now stops at "other".
    EXPECT_EQ(FindWindowExA(top_level, last, nullptr, "item"), other);
    EXPECT_EQ(FindWindowExA(top_level, nullptr, "Other", nullptr), other);
    // "first" is the bottom child and nothing lies below it, so even a search without conditions
    // finds nothing.
    EXPECT_EQ(FindWindowExA(top_level, first, nullptr, nullptr), nullptr);
    // The search does not descend: "nested" is a grandchild and is found just when its own parent
    // is given, as on the next line.
    EXPECT_EQ(FindWindowExA(top_level, nullptr, nullptr, "nested"), nullptr);
    EXPECT_EQ(FindWindowExA(first, nullptr, nullptr, "nested"), ValdrenneGetWindow(first, GW_CHILD));
}

TEST_F(Windows, EnumChildWindowsWalksDepthFirstAndStopsOnZero)
{
    HWND root = create("root");
    HWND a = create("a", WS_CHILD, root);
    create("a1", WS_CHILD, a);
    create("a2", WS_CHILD, a);
    create("b", WS_CHILD, root);
    std::vector<std::string> seen;
    // Captures nothing, so it converts to a plain callback pointer. The vector travels in the
    // LPARAM instead.
    auto record = [](HWND window, LPARAM value) -> BOOL {
        reinterpret_cast<std::vector<std::string>*>(value)->push_back(name_of(window));
        return TRUE;
    };
    EXPECT_TRUE(EnumChildWindows(root, record, reinterpret_cast<LPARAM>(&seen)));
    // Siblings come from the top, and a window's children follow directly after it: "b" first,
    // then "a" with "a2" before "a1".
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a", "a2", "a1"}));

    seen.clear();
    auto stop_at_a = [](HWND window, LPARAM value) -> BOOL {
        reinterpret_cast<std::vector<std::string>*>(value)->push_back(name_of(window));
        return name_of(window) != "a";
    };
    // The callback returns zero at "a", so the walk ends before its children and the function
    // answers FALSE.
    EXPECT_FALSE(EnumChildWindows(root, stop_at_a, reinterpret_cast<LPARAM>(&seen)));
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "a"}));
    // A missing callback also answers FALSE, without a walk.
    EXPECT_FALSE(EnumChildWindows(root, nullptr, 0));

    // A callback that destroys windows the walk has not reached yet: they are skipped.
    struct Walk {
        std::vector<std::string> seen;
        HWND victim;
    } walk{{}, a};
    auto destroy_victim = [](HWND window, LPARAM value) -> BOOL {
        Walk* state = reinterpret_cast<Walk*>(value);
        state->seen.push_back(name_of(window));
        // Runs in the first callback alone, at "root", and destroys "a" together with "a1" and
        // "a2". The walk must therefore test that a window is still alive before visiting it, even
        // if it gathered the handles beforehand.
        if (state->seen.size() == 1) ValdrenneDestroyWindow(state->victim);
        return TRUE;
    };
    // A null parent walks the tree below the desktop, which is why "root" itself is reported here
    // and was not in the earlier walks.
    EXPECT_TRUE(EnumChildWindows(nullptr, destroy_victim, reinterpret_cast<LPARAM>(&walk)));
    EXPECT_EQ(walk.seen, (std::vector<std::string>{"root", "b"}));
}

TEST_F(Windows, DialogItemsAreDirectChildrenWithTheirId)
{
    HWND dialog = create("dialog");
    // A popup does not take its menu argument as a control id, so this window cannot answer the
    // lookup for 7 although it belongs to the same dialog.
    HWND popup_with_id = ValdrenneCreateWindowExA(0, kClass, "popup", WS_POPUP, 0, 0, 5, 5, dialog,
                                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(7)), nullptr, nullptr);
    HWND first = create("first", WS_CHILD, dialog, 0, 0, 5, 5, kClass, 7);
    HWND second = create("second", WS_CHILD, dialog, 0, 0, 5, 5, kClass, 7);
    create("inner", WS_CHILD, first, 0, 0, 5, 5, kClass, 9);
    ASSERT_NE(popup_with_id, nullptr);
    EXPECT_EQ(ValdrenneGetDlgItem(dialog, 7), second);  // the first from the top
    // The window with id 9 is a child of "first", one level too deep for a lookup on the dialog.
    EXPECT_EQ(ValdrenneGetDlgItem(dialog, 9), nullptr);
    EXPECT_EQ(GetDlgCtrlID(first), 7);
    // The lookup uses the current id, so changing it through the window long makes the window
    // findable under 12.
    SetWindowLongA(first, GWL_ID, 12);
    EXPECT_EQ(ValdrenneGetDlgItem(dialog, 12), first);
}

TEST_F(Windows, TextCopiesAreBoundedAndTerminated)
{
    HWND window = create("Kessaril");
    char buffer[8];
    // Filled with 'z' so that a missing terminator would show in the string comparison.
    std::memset(buffer, 'z', sizeof buffer);
    // A size of 5 leaves room for 4 characters and the terminator: "Kessaril" becomes "Kess" and
    // the answer is 4, not the full length of 8.
    EXPECT_EQ(GetWindowTextA(window, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Kess");
    // A size of 0 leaves no room even for a terminator, so nothing is written and the answer is 0.
    // A null buffer is treated the same way.
    EXPECT_EQ(GetWindowTextA(window, buffer, 0), 0);
    EXPECT_EQ(GetWindowTextA(window, nullptr, 8), 0);
    EXPECT_EQ(GetWindowTextLengthA(window), 8);
    // The same bound holds for class names: a size of 4 gives 3 characters and a terminator.
    EXPECT_EQ(GetClassNameA(window, buffer, 4), 3);
    EXPECT_STREQ(buffer, "Rec");

    clear();
    EXPECT_TRUE(SetWindowTextA(window, "Tharn"));
    // The log names a window by its text on arrival: the new text is stored by the default procedure.
    EXPECT_TRUE(sequence({msg("Kessaril", WM_SETTEXT)}));
    EXPECT_EQ(GetWindowTextA(window, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Tharn");
    // A null text counts as an empty one, so the call succeeds and the length drops to 0.
    EXPECT_TRUE(SetWindowTextA(window, nullptr));
    EXPECT_EQ(GetWindowTextLengthA(window), 0);
}

// ---- window longs -----------------------------------------------------------------------------------------

TEST_F(Windows, UserDataHasA32BitAndAPointerSizedView)
{
    HWND window = create("w");
    const LONG_PTR wide = static_cast<LONG_PTR>(0x123456789ABCDEF0ll);
    EXPECT_EQ(ValdrenneSetWindowLongPtrA(window, GWLP_USERDATA, wide), 0);
    // The 32-bit getter sees just the low half of the value, 0x9ABCDEF0.
    EXPECT_EQ(GetWindowLongA(window, GWLP_USERDATA), static_cast<LONG>(0x9ABCDEF0u));
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, GWLP_USERDATA), wide);
    // Answers the low half of the old value but replaces all 64 bits. The old high half,
    // 0x12345678, must not remain under the new value, which would make it something other than
    // -5.
    EXPECT_EQ(SetWindowLongA(window, GWLP_USERDATA, -5), static_cast<LONG>(0x9ABCDEF0u));
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, GWLP_USERDATA), -5);  // stored sign-extended
}

TEST_F(Windows, NonNegativeIndexesHaveSeparateStoresBoundedByTheExtraBytes)
{
    ASSERT_NE(register_class("Extra8", 8), 0);
    ASSERT_NE(register_class("Extra12", 12), 0);
    HWND small = create("small", 0, nullptr, 0, 0, 4, 4, "Extra8");
    HWND large = create("large", 0, nullptr, 0, 0, 4, 4, "Extra12");
    const LONG_PTR v = static_cast<LONG_PTR>(0x0102030405060708ll);

    // The class has 8 extra bytes, so index 8 lies just past the end: the value is dropped and
    // reads back as 0.
    EXPECT_EQ(ValdrenneSetWindowLongPtrA(small, 8, v), 0);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(small, 8), 0);

    // With 12 extra bytes the index 8 is inside the range. Eight more bytes from there would reach
    // 16, but the value is kept in a separate node for that index, so it neither needs the room
    // nor gets cut off.
    EXPECT_EQ(ValdrenneSetWindowLongPtrA(large, 8, v), 0);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(large, 8), v);
    EXPECT_EQ(GetWindowLongA(large, 8), 0);  // the extra bytes are untouched
    EXPECT_EQ(SetWindowLongA(large, 8, 77), 0);
    EXPECT_EQ(GetWindowLongA(large, 8), 77);
    // Writing 77 through the 32-bit setter went to the extra bytes, so the pointer-sized value at
    // the same index is unchanged.
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(large, 8), v);
    EXPECT_EQ(ValdrenneSetWindowLongPtrA(large, 8, 9), v);  // answers the node's previous value
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(large, 8), 9);
    // Each index has its own node: storing at 0 leaves the 9 at index 8 as it was, although 8-byte
    // values at 0 and 8 would border on each other in memory.
    EXPECT_EQ(ValdrenneSetWindowLongPtrA(large, 0, 11), 0);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(large, 0), 11);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(large, 8), 9);

    // A 32-bit value must fit whole into the 12 extra bytes, so index + 4 may not exceed 12. Index
    // 8 ends exactly at 12 and is stored, while 9 would end at 13 and is ignored. Index 4 shows
    // that no 8-byte alignment is required.
    struct Case {
        int index;
        bool stores;
    } const cases[] = {{0, true}, {4, true}, {8, true}, {9, false}, {12, false}, {-100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        SetWindowLongA(large, c.index, 0x11223344);
        EXPECT_EQ(GetWindowLongA(large, c.index), c.stores ? 0x11223344 : 0);
    }

    // Words share the extra bytes with the 32-bit longs (little-endian).
    SetWindowLongA(large, 4, static_cast<LONG>(0xAABBCCDDu));
    // The bytes from index 4 on are DD CC BB AA, so the word at 4 is 0xCCDD and the word at 6 is
    // 0xAABB.
    EXPECT_EQ(GetWindowWord(large, 4), 0xCCDD);
    EXPECT_EQ(GetWindowWord(large, 6), 0xAABB);
    // The loop above left 0x11223344 at index 8, whose high half lies at 10. The setter answers
    // that old word, 0x1122.
    EXPECT_EQ(SetWindowWord(large, 10, 0x1234), 0x1122);
    EXPECT_EQ(GetWindowWord(large, 10), 0x1234);
    // A word at 11 would need a thirteenth byte, so it is neither stored nor read.
    EXPECT_EQ(SetWindowWord(large, 11, 1), 0);
    EXPECT_EQ(GetWindowWord(large, 11), 0);
    EXPECT_EQ(GetWindowWord(large, -2), 0);
}

// Gives WM_USER an answer of its own, so a test can see which procedure ran, and passes the rest
// on so that the log keeps working.
LRESULT replacement_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER) return 99;
    return recording_wndproc(window, message, wparam, lparam);
}

TEST_F(Windows, NegativeIndexesReadAndWriteTheRecord)
{
    HWND parent = create("parent");
    HWND other = create("other");
    // The control id of -3 and the instance of 0x40 are values that can be recognised when they
    // are read back through the window longs.
    HWND window = ValdrenneCreateWindowExA(WS_EX_TOOLWINDOW, kClass, "w", WS_CHILD, 0, 0, 4, 4, parent,
                                           reinterpret_cast<HMENU>(static_cast<intptr_t>(-3)),
                                           reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(0x40)), nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), static_cast<LONG>(WS_CHILD));
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), static_cast<LONG>(WS_EX_TOOLWINDOW));
    EXPECT_EQ(GetWindowLongA(window, GWL_ID), -3);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, GWL_ID), -3);  // sign-extended
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, GWLP_HINSTANCE), 0x40);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(parent));
    // The parent hangs below the desktop, yet its parent entry reads 0, in line with what
    // GetParent answers for a top-level window.
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(parent, GWLP_HWNDPARENT), 0);
    // A negative index that stands for no field reads as 0 and swallows writes, in the 32-bit and
    // the pointer-sized calls alike.
    EXPECT_EQ(GetWindowLongA(window, -100), 0);
    EXPECT_EQ(SetWindowLongA(window, -100, 5), 0);
    EXPECT_EQ(ValdrenneSetWindowLongPtrA(window, -100, 5), 0);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, -100), 0);

    // Writing this entry moves the window in the tree, not just in a field: the checks below find
    // it under the new parent and no longer under the old one.
    EXPECT_EQ(ValdrenneSetWindowLongPtrA(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(other)),
              reinterpret_cast<LONG_PTR>(parent));
    EXPECT_EQ(GetParent(window), other);
    EXPECT_EQ(GetTopWindow(other), window);
    EXPECT_EQ(GetTopWindow(parent), nullptr);

    // Subclassing: the pointer-sized setter swaps the procedure and answers the old one.
    LONG_PTR old = ValdrenneSetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&replacement_wndproc));
    EXPECT_EQ(old, reinterpret_cast<LONG_PTR>(&recording_wndproc));
    EXPECT_EQ(SendMessageA(window, WM_USER, 0, 0), 99);
    // Calls the old procedure directly, past the replacement, so WM_USER answers 0 again instead
    // of 99. A null procedure also answers 0 and is not called.
    EXPECT_EQ(CallWindowProcA(reinterpret_cast<WNDPROC>(old), window, WM_USER, 0, 0), 0);
    EXPECT_EQ(CallWindowProcA(nullptr, window, WM_USER, 0, 0), 0);
}

TEST_F(Windows, OnlyTheBackgroundBrushIsAClassLong)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = recording_wndproc;
    wc.lpszClassName = "Brushed";
    // Wider than 32 bits, so the two getters must differ: the 32-bit one answers just the low
    // part, 0x34567890.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x1234567890ull));
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND window = create("w", 0, nullptr, 0, 0, 4, 4, "Brushed");
    // A second window of the same class, used to show that a change made through one window is
    // seen through the other.
    HWND sibling = create("s", 0, nullptr, 0, 0, 4, 4, "Brushed");
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), 0x1234567890ull);
    EXPECT_EQ(GetClassLongA(window, GCLP_HBRBACKGROUND), 0x34567890u);
    EXPECT_EQ(SetClassLongPtrA(window, GCLP_HBRBACKGROUND, 0x42), 0x1234567890ull);
    EXPECT_EQ(GetClassLongPtrA(sibling, GCLP_HBRBACKGROUND), 0x42u);  // the class is shared
    EXPECT_EQ(SetClassLongA(window, GCLP_HBRBACKGROUND, 0x77), 0x42u);
    EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), 0x77u);
    // Other class indexes answer 0, and writing them changes nothing: after a null procedure is
    // written, the window still has its recording procedure.
    EXPECT_EQ(GetClassLongA(window, GCL_STYLE), 0u);
    EXPECT_EQ(SetClassLongPtrA(window, GCLP_WNDPROC, 0), 0u);
    EXPECT_EQ(ValdrenneGetWindowLongPtrA(window, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&recording_wndproc));
}

// ---- presentation flags -----------------------------------------------------------------------------------

TEST_F(Windows, ContentRevisionMovesOnlyForTheWindowsOwnDeviceContext)
{
    HWND window = create("w");
    HWND other = create("other");
    // The checks count from here because creation may already have moved the revision.
    uint64_t start = valdrenne_window_content_revision(window);
    valdrenne_window_content_changed(window);
    EXPECT_EQ(valdrenne_window_content_revision(window), start + 1);
    // A change to another window's context, or to none, is not a change to this window's contents,
    // so the revision stays at start + 1.
    valdrenne_window_backing_dc_changed(window, valdrenne_window_backing_dc(other));
    valdrenne_window_backing_dc_changed(window, nullptr);
    EXPECT_EQ(valdrenne_window_content_revision(window), start + 1);
    valdrenne_window_backing_dc_changed(window, valdrenne_window_backing_dc(window));
    EXPECT_EQ(valdrenne_window_content_revision(window), start + 2);
    EXPECT_EQ(GetWindowDC(window), valdrenne_window_backing_dc(window));

    DWORD process = 0;
    // The thread and process ids are both fixed at 1 for a live window. A null pointer for the
    // process id is also accepted, as the test for stale handles shows.
    EXPECT_EQ(ValdrenneGetWindowThreadProcessId(window, &process), 1u);
    EXPECT_EQ(process, 1u);
}

// ---- the layer reset --------------------------------------------------------------------------------------

TEST_F(Windows, ResetDestroysWhatIsLeftInTreeOrderAndForgetsEveryHandle)
{
    HWND parent = create("parent");
    create("a", WS_CHILD, parent);
    create("b", WS_CHILD, parent);
    HWND second = create("second");
    // Focus, capture, a queued message, a pending quit, a pump and a nonzero depth are all set up
    // on purpose, so the reset has something to clear in each place.
    ValdrenneSetFocus(second);
    ValdrenneSetCapture(parent);
    PostMessageA(parent, WM_USER, 0, 0);
    PostQuitMessage(3);
    valdrenne_win32_set_pump_proc([](int32_t) { return 1; });
    g_pump_depth = 2;
    clear();
    valdrenne_win32_reset();
    EXPECT_EQ(g_pump_proc, nullptr);
    EXPECT_EQ(g_pump_depth, 0);
    // Trees go in creation order with children before their parent. "second" keeps the focus while
    // "parent" is being destroyed and loses it just before its own WM_DESTROY.
    EXPECT_TRUE(sequence({msg("a", WM_DESTROY), msg("a", WM_NCDESTROY), msg("b", WM_DESTROY), msg("b", WM_NCDESTROY),
                          msg("parent", WM_DESTROY), msg("parent", WM_NCDESTROY), msg_w("second", WM_KILLFOCUS, 0),
                          msg("second", WM_DESTROY), msg("second", WM_NCDESTROY)}));
    // The records are freed now: the handles are recognised as foreign without being read.
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_EQ(ValdrenneGetFocus(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Answers FALSE because the capture went with its window, so there is nothing left to release.
    EXPECT_FALSE(ValdrenneReleaseCapture());
    EXPECT_EQ(valdrenne_win32_queue_count(), 0);
    MSG m;
    // Neither the posted message nor the quit requested with PostQuitMessage may reach a reader
    // after the reset.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(FindWindowA(kClass, nullptr), nullptr);
    EXPECT_EQ(create("again"), nullptr);  // classes are gone too
}

TEST_F(Windows, CreateDestroyResetCyclesFreeEverythingOnce)
{
    // Run under AddressSanitizer: destruction frees each window's device context, text, extra bytes and
    // property list and clears the pointers; the reset frees only the records and what live windows still own.
    for (int cycle = 0; cycle < 50; ++cycle) {
        // Removes the registered classes too, so the class has to be registered again in the same
        // pass.
        valdrenne_win32_reset();
        // 16 extra bytes leave room for the index 8 used below, which would be refused on a class
        // with 8.
        ASSERT_NE(register_class(kClass, 16), 0);
        HWND root = create("root", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, nullptr, 0, 0, 64, 48);
        ASSERT_NE(root, nullptr);
        // Scroll values live in records keyed by window address; a new window may well get the address of a
        // record freed by the last reset and must not inherit its values.
        int minimum = 0;
        int maximum = 0;
        EXPECT_FALSE(GetScrollRange(root, SB_VERT, &minimum, &maximum));
        for (int i = 0; i < 8; ++i) {
            HWND child = create("child", WS_CHILD | WS_VISIBLE, root, i, i, 16, 16, kClass, i);
            ASSERT_NE(child, nullptr);
            // Goes to a separately stored node, while the 32-bit write on the next line goes to
            // the extra bytes, so the child owns both kinds of storage when it is destroyed.
            ValdrenneSetWindowLongPtrA(child, 8, i);
            SetWindowLongA(child, 0, i);
            SetWindowTextA(child, "renamed child");
            // Destroys children 0, 3 and 6 by themselves. The other five are left to the
            // destruction of the root or to the reset.
            if (i % 3 == 0) ValdrenneDestroyWindow(child);
        }
        // Grows the root from 64 by 48 to a width that runs from 80 to 129 over the cycles, so its
        // surface has to change size while the window is alive.
        ValdrenneSetWindowPos(root, nullptr, 0, 0, 80 + cycle, 60, SWP_NOMOVE);
        // Leaves scroll values behind for this address, which the range check at the start of the
        // next cycle must not find.
        SetScrollRange(root, SB_VERT, 0, 10, FALSE);
        // Left in the queue on purpose, addressed to a window that is gone by the time the queue
        // is checked.
        PostMessageA(root, WM_USER, 1, 2);
        // Even cycles destroy the root first, so the reset finds just dead records; odd cycles
        // leave it alive with its children. Both ways of giving back the memory are therefore run
        // 25 times.
        if (cycle % 2 == 0) ValdrenneDestroyWindow(root);
        valdrenne_win32_reset();
        EXPECT_EQ(GetTopWindow(nullptr), nullptr);
        EXPECT_EQ(valdrenne_win32_queue_count(), 0);
    }
}

}  // namespace
