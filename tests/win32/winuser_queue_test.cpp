// The message queue, quit, paint synthesis, dispatch, painting and the default window procedure with its
// caption drag loop.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "win32/gdi_compat.h"
#include "win32/message_log.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

using namespace msglog;

namespace {

// Checks a Win32-style message layer from posting to delivery. Tests post messages or invalidate
// windows, fetch with PeekMessageA or ValdrenneGetMessageA, then hand the result to
// DispatchMessageA, or call DefWindowProcA directly. Posted entries are stored in order, while a
// quit is a pending state and a paint is made up on demand from a window's dirty flags. Where a
// loop has to wait, ScriptedPump stands in for the platform and its steps post what the loop finds
// next. Windows, queue, recorded mouse and message log are shared state, so many tests drain
// creation paints or clear the log before they measure.
class Queue : public WindowTest {};

// Empties every pending paint so that the queue tests see only what they post.
void validate_all()
{
    // Dispatching is what ends this loop, because PM_REMOVE alone leaves a paint due until the
    // window procedure paints. With a visible window whose procedure ignores WM_PAINT it would run
    // forever. A pending quit ignores the range, so it would be taken here too.
    MSG m;
    while (PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&m);
}

// ---- posting and peeking ----------------------------------------------------------------------------------

TEST_F(Queue, TheThousandAndTwentyFifthPostFailsUntilOneIsTaken)
{
    // The posts name no window, so none has to exist, and wParam carries the posting order for the
    // checks below.
    for (int i = 0; i < VALDRENNE_QUEUE_CAPACITY; ++i) {
        ASSERT_TRUE(PostMessageA(nullptr, WM_USER, static_cast<WPARAM>(i), 0)) << i;
    }
    // A refused post must leave no trace: the count stays at capacity and 9999 does not turn up in
    // the final drain.
    EXPECT_FALSE(PostMessageA(nullptr, WM_USER, 9999, 0));
    EXPECT_EQ(valdrenne_win32_queue_count(), VALDRENNE_QUEUE_CAPACITY);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0u);  // oldest first
    // Taking entry 0 freed exactly one slot. Message 1024 fills it and 1025 is refused again, so
    // the drain yields 1 to 1023 from the first fill and then 1024.
    EXPECT_TRUE(PostMessageA(nullptr, WM_USER, 1024, 0));
    EXPECT_FALSE(PostMessageA(nullptr, WM_USER, 1025, 0));
    for (WPARAM expected = 1; expected <= 1024; ++expected) {
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        ASSERT_EQ(m.wParam, expected);
    }
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, PeekTakesTheOldestFittingEntryAndKeepsTheOthersInOrder)
{
    // Style 0 keeps both windows hidden, so no synthesised paint mixes with the posted messages.
    HWND a = create("a", 0);
    HWND b = create("b", 0);
    PostMessageA(a, WM_USER + 1, 1, 10);
    PostMessageA(b, WM_USER + 2, 2, 20);
    PostMessageA(a, WM_USER + 3, 3, 30);
    PostMessageA(b, WM_USER + 1, 4, 40);

    MSG m;
    // The garbage fill proves that the zero time and point are written by the peek and are not
    // left over from before.
    std::memset(&m, 0xAB, sizeof m);
    // The filter skips the older entry for a and finds message 2. PM_NOREMOVE then leaves all four
    // entries in place.
    ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, b);
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(m.lParam, 20);
    EXPECT_EQ(m.time, 0u);
    EXPECT_EQ(m.pt.x, 0);
    EXPECT_EQ(m.pt.y, 0);
    EXPECT_EQ(valdrenne_win32_queue_count(), 4);

    // Entry 3 is taken from the middle and entry 1 from the front. Entries 2 and 4, both for b,
    // must close up without changing order.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekMessageA(&m, a, WM_USER + 1, WM_USER + 2, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_FALSE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
    std::vector<WPARAM> rest;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) rest.push_back(m.wParam);
    EXPECT_EQ(rest, (std::vector<WPARAM>{2, 4}));
    // A null message pointer is answered with FALSE and is not written through.
    EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, WindowFilterDoesNotMatchChildren)
{
    HWND parent = create("parent", 0);
    HWND child = create("child", WS_CHILD, parent);
    PostMessageA(child, WM_USER, 0, 0);
    MSG m;
    // This is narrower than Windows, where a window filter also lets through messages of the
    // window's children.
    EXPECT_FALSE(PeekMessageA(&m, parent, 0, 0, PM_REMOVE));
    EXPECT_TRUE(PeekMessageA(&m, child, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, child);
}

// ---- quit -------------------------------------------------------------------------------------------------

TEST_F(Queue, QuitIsReportedAfterTheQueueAndOnlyWithoutAWindowFilter)
{
    HWND window = create("w", 0);
    // The quit is posted before the WM_USER message but reported after it, so it cannot be an
    // ordinary queue entry.
    PostQuitMessage(7);
    PostMessageA(window, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_FALSE(PeekMessageA(&m, window, 0, 0, PM_REMOVE));  // a filter hides the quit

    // PM_NOREMOVE leaves the quit pending, so each round sees it again. Refilling with garbage
    // shows that window and lParam are written every time.
    for (int i = 0; i < 3; ++i) {
        std::memset(&m, 0xAB, sizeof m);
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
        EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(m.wParam, 7u);
        EXPECT_EQ(m.hwnd, nullptr);
        EXPECT_EQ(m.lParam, 0);
    }
    // Whatever the range.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    // The PM_REMOVE just above consumed the quit, even though its mouse range does not contain
    // WM_QUIT.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));

    // A negative exit code passes through the unsigned wParam and must read back as -1 when cast
    // to int.
    PostQuitMessage(-1);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(static_cast<int>(m.wParam), -1);
    valdrenne_win32_clear_quit_message();
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

// A pump driven by a script: each call runs the next step and answers what it answers; when the script is
// empty it answers `tail`.
struct ScriptedPump {
    // The pump is installed as a plain function pointer, so its state has to be static. It
    // therefore outlives each test, and install must run first to drop leftover steps and calls.
    static std::deque<std::function<int32_t()>>& steps()
    {
        static std::deque<std::function<int32_t()>> s;
        return s;
    }
    // An answer of 1 keeps the waiting loop going and 0 ends its mode. With a tail of 1 the script
    // itself must bring a message, a quit or a button release, or the loop never returns.
    static int32_t& tail()
    {
        static int32_t t = 1;
        return t;
    }
    static std::vector<std::pair<int32_t, int32_t>>& calls()  // (wait, depth during the call)
    {
        static std::vector<std::pair<int32_t, int32_t>> c;
        return c;
    }
    static int32_t pump(int32_t wait)
    {
        // Recorded before the step runs, so the depth is the one the caller set and nothing the
        // step does can alter the entry.
        calls().push_back({wait, g_pump_depth});
        if (steps().empty()) return tail();
        // The step is copied out because pop_front destroys the stored function. Popping before
        // the call also lets a step queue further steps or re-enter the pump without running
        // itself again.
        std::function<int32_t()> step = steps().front();
        steps().pop_front();
        return step();
    }
    static void install(int32_t tail_answer)
    {
        steps().clear();
        calls().clear();
        tail() = tail_answer;
        valdrenne_win32_set_pump_proc(&ScriptedPump::pump);
    }
};

TEST_F(Queue, GetMessageWaitsThroughThePumpAndEndsWithQuit)
{
    HWND window = create("w", 0);
    ScriptedPump::install(1);
    // This step answers 1 but posts nothing, so the wait has to check the queue, find it empty and
    // call the pump again.
    ScriptedPump::steps().push_back([] { return 1; });
    // The TRUE returned by PostMessageA doubles as the pump answer 1.
    ScriptedPump::steps().push_back([window] { return PostMessageA(window, WM_USER, 5, 0); });
    ScriptedPump::steps().push_back([] {
        PostQuitMessage(4);
        return 1;
    });
    MSG m;
    ASSERT_TRUE(ValdrenneGetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    EXPECT_EQ(m.wParam, 5u);
    // The second get runs the third step. A quit fills the message but returns FALSE, which is
    // what ends a normal message loop.
    EXPECT_FALSE(ValdrenneGetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 4u);
    // Every wait called the pump with wait 1 and the depth raised around the call.
    ASSERT_EQ(ScriptedPump::calls().size(), 3u);
    for (const auto& call : ScriptedPump::calls()) {
        EXPECT_EQ(call.first, 1);
        EXPECT_EQ(call.second, 1);
    }
    // The depth must return to 0 once the waits are over, or later code would believe it is still
    // inside the pump.
    EXPECT_EQ(g_pump_depth, 0);
}

TEST_F(Queue, GetMessageReportsTheEndOfTheModeAsQuit)
{
    HWND window = create("w", 0);
    // The pump posts one last message as its mode ends: it is still delivered, then the end reads as a quit.
    ScriptedPump::install(0);
    // The step posts and answers 0 in the same call. The wait must look at the queue once more
    // before it accepts the end, or message 8 would be lost.
    ScriptedPump::steps().push_back([window] {
        PostMessageA(window, WM_USER, 8, 0);
        return 0;
    });
    MSG m;
    EXPECT_TRUE(ValdrenneGetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.wParam, 8u);
    std::memset(&m, 0xAB, sizeof m);
    EXPECT_FALSE(ValdrenneGetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.hwnd, nullptr);
    // One call per get: the first posted message 8, the second received the tail answer 0 because
    // the queue was empty.
    EXPECT_EQ(ScriptedPump::calls().size(), 2u);

    ScriptedPump::install(0);
    // With a message already queued the get returns at once, so even a pump that would end the
    // mode is not asked.
    PostMessageA(window, WM_USER, 1, 0);
    EXPECT_TRUE(ValdrenneGetMessageA(&m, nullptr, 0, 0));
    EXPECT_TRUE(ScriptedPump::calls().empty());
    EXPECT_FALSE(ValdrenneGetMessageA(nullptr, nullptr, 0, 0));
}

// ---- paint synthesis --------------------------------------------------------------------------------------

TEST_F(Queue, PaintIsSynthesisedOnlyForWindowsWhoseAncestorsShow)
{
    // The rows differ in how the walk up the parents ends. A WS_CHILD window needs its parent to
    // show, while a WS_POPUP has only an owner there and paints even when that owner is hidden.
    struct Case {
        const char* label;
        DWORD parent_style;
        DWORD child_style;
        bool child_painted;
    } const cases[] = {
        {"visible parent", WS_VISIBLE, WS_CHILD | WS_VISIBLE, true},
        {"hidden parent", 0, WS_CHILD | WS_VISIBLE, false},
        {"hidden owner of a popup", 0, WS_POPUP | WS_VISIBLE, true},
        {"hidden child", WS_VISIBLE, WS_CHILD, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts from an empty window system, so the class has to be registered again
        // before windows can be created.
        valdrenne_win32_reset();
        register_class();
        HWND grandparent = create("grandparent", WS_VISIBLE);
        HWND parent = create("parent", c.parent_style | WS_CHILD, grandparent);
        HWND child = create("child", c.child_style, parent);
        // Drains the creation paints of all three windows, so that only the child invalidated next
        // can be the one found.
        validate_all();
        InvalidateRect(child, nullptr, TRUE);
        MSG m;
        bool painted = PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
        EXPECT_EQ(painted, c.child_painted);
        if (painted) {
            EXPECT_EQ(m.hwnd, child);
            EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
        }
    }
}

TEST_F(Queue, PopupUnderAHiddenGrandparentPaintsWhenItsOwnChainShows)
{
    HWND hidden = create("hidden", 0);
    // The popup's parent is merely its owner, so the visibility walk from inner ends at the popup
    // and does not reach the hidden window.
    HWND popup = create("popup", WS_POPUP | WS_VISIBLE, hidden);
    HWND inner = create("inner", WS_CHILD | WS_VISIBLE, popup);
    validate_all();
    InvalidateRect(inner, nullptr, FALSE);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, inner);
    // inner keeps its own WS_VISIBLE style, but its chain is now broken at the popup, so
    // invalidating it yields no paint.
    ValdrenneShowWindow(popup, SW_HIDE);
    validate_all();
    InvalidateRect(inner, nullptr, FALSE);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(Queue, PaintRangeFilterAndOrder)
{
    HWND older = create("older");
    HWND newer = create("newer");
    // The width is 0. A window without area gets no paint, even when it is invalidated and named
    // in the filter.
    HWND empty = create("empty", WS_VISIBLE, nullptr, 0, 0, 0, 10);
    validate_all();
    InvalidateRect(older, nullptr, FALSE);
    InvalidateRect(newer, nullptr, FALSE);
    InvalidateRect(empty, nullptr, FALSE);
    // Both limits 0 mean no range; otherwise WM_PAINT, which is 15, must lie inside. So 1 to 20
    // finds a paint, while 16 to 20 and 0 to 14 do not. Without a filter the newer window wins,
    // and naming the older one reaches it.
    struct Case {
        UINT first;
        UINT last;
        HWND filter;
        HWND expected;
    } const cases[] = {
        {0, 0, nullptr, newer},          {WM_PAINT, WM_PAINT, nullptr, newer}, {1, 20, nullptr, newer},
        {0, WM_PAINT, older, older},     {16, 20, nullptr, nullptr},           {0, 14, nullptr, nullptr},
        {WM_MOUSEFIRST, WM_MOUSELAST, nullptr, nullptr},                       {0, 0, empty, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last << " " << name_of(c.filter));
        MSG m;
        // PM_REMOVE does not clear a paint that nobody dispatches, so every row sees the same due
        // windows.
        BOOL found = PeekMessageA(&m, c.filter, c.first, c.last, PM_REMOVE);
        EXPECT_EQ(found != FALSE, c.expected != nullptr);
        if (found) {
            EXPECT_EQ(m.hwnd, c.expected);
        }
    }
}

// Swallows WM_PAINT without beginning a paint or passing it to the default procedure, so the
// window's paint stays due.
LRESULT ignore_paint_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_PAINT) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(Queue, PaintRepeatsUntilTheWindowPaints)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = ignore_paint_wndproc;
    wc.lpszClassName = "Lazy";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND lazy = ValdrenneCreateWindowExA(0, "Lazy", "lazy", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                         nullptr);
    MSG m;
    // Each round takes and dispatches the paint, and the next peek still finds it, since only
    // painting makes it go away.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.hwnd, lazy);
        DispatchMessageA(&m);
    }
    // The default procedure paints, and the window is left alone afterwards.
    HWND tidy = create("tidy");
    // The newer window comes first. Once its default procedure has painted it, the search falls
    // back to lazy, which is still due.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, tidy);
    DispatchMessageA(&m);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, lazy);
}

TEST_F(Queue, PaintSearchSkipsDeadWindowsAndFindsWhatAWalkOfEveryRecordWould)
{
    // Many dead records, a few live ones: the search answers the newest live window that is due.
    std::vector<HWND> live;
    // The windows at 5, 45, 85, 125 and 165 survive, which gives five live ones among 195
    // destroyed.
    for (int i = 0; i < 200; ++i) {
        HWND window = create("w", WS_VISIBLE);
        if (i % 40 == 5) {
            live.push_back(window);
        } else {
            ValdrenneDestroyWindow(window);
        }
    }
    validate_all();
    ASSERT_EQ(live.size(), 5u);
    InvalidateRect(live[1], nullptr, FALSE);
    InvalidateRect(live[3], nullptr, FALSE);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, live[3]);
    // Destroying the window drops its paint although it was never dispatched, so live[1] is found
    // next.
    ValdrenneDestroyWindow(live[3]);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, live[1]);
    DispatchMessageA(&m);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

// ---- dispatch ---------------------------------------------------------------------------------------------

int g_timer_proc_calls = 0;
void counting_timer_proc(HWND, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER) ++g_timer_proc_calls;
}

int g_forged_calls = 0;
// Has the signature of a timer procedure but is never given to ValdrenneSetTimer, so a message
// carrying its address must not lead to a call.
void never_recorded_proc(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_forged_calls;
}

TEST_F(Queue, DispatchDeliversToLiveWindowsAndCallsOnlyRecordedTimerProcedures)
{
    // Doubling wParam makes the procedure's answer recognisable: 21 goes in, and DispatchMessageA
    // must return 42.
    responder() = [](HWND, UINT message, WPARAM wparam, LPARAM, LRESULT* answer) {
        if (message != WM_USER) return false;
        *answer = static_cast<LRESULT>(wparam) * 2;
        return true;
    };
    HWND window = create("w", 0);
    clear();
    MSG m{window, WM_USER, 21, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&m), 42);
    EXPECT_EQ(DispatchMessageA(nullptr), 0);

    g_timer_proc_calls = 0;
    g_forged_calls = 0;
    ASSERT_EQ(ValdrenneSetTimer(window, 9, 100, counting_timer_proc), 9u);
    // A timer message carries its procedure in lParam, and dispatch calls it only if the timer was
    // set with that procedure.
    MSG timer{window, WM_TIMER, 9, reinterpret_cast<LPARAM>(&counting_timer_proc), 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&timer), 0);
    EXPECT_EQ(g_timer_proc_calls, 1);

    // A forged or stale procedure is not jumped to, and the window procedure does not see it either.
    MSG forged{window, WM_TIMER, 9, reinterpret_cast<LPARAM>(&never_recorded_proc), 0, {0, 0}};
    EXPECT_EQ(DispatchMessageA(&forged), 0);
    EXPECT_EQ(g_forged_calls, 0);
    // Killing the timer removes the record, so the very message that worked before is now ignored
    // and the count stays at 1.
    ValdrenneKillTimer(window, 9);
    EXPECT_EQ(DispatchMessageA(&timer), 0);
    EXPECT_EQ(g_timer_proc_calls, 1);

    // With lParam 0 there is no procedure to call, and the message goes to the window like any
    // other.
    MSG plain_timer{window, WM_TIMER, 3, 0, 0, {0, 0}};
    DispatchMessageA(&plain_timer);
    // The three timer messages that carried a procedure are absent: neither the accepted one nor
    // the two refused ones reached the window procedure.
    EXPECT_TRUE(sequence({msg_w("w", WM_USER, 21), msg_wl("w", WM_TIMER, 3, 0)}));

    // m still holds the old handle, so dispatch has to find out that the window is gone, answer 0
    // and call nothing.
    ValdrenneDestroyWindow(window);
    clear();
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_TRUE(sequence({}));
    EXPECT_EQ(ValdrenneTranslateMessage(&m), 0);
}

// The pumps post the characters of typed text; Enter and Escape type none there, and the loop's translation of their
// key message gives the window its character, after the key, as Windows' does. No other key is translated.
TEST_F(Queue, TranslationGivesEnterAndEscapeTheirCharacters)
{
    HWND window = create("w", 0);
    validate_all();
    const struct {
        WPARAM key;
        UINT message;
        bool translated;
    } cases[] = {
        {VK_RETURN, WM_KEYDOWN, true}, {VK_ESCAPE, WM_KEYDOWN, true}, {VK_RETURN, WM_KEYUP, false},
        {VK_SPACE, WM_KEYDOWN, false}, {'A', WM_KEYDOWN, false},      {VK_TAB, WM_KEYDOWN, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + (c.message == WM_KEYDOWN ? " down" : " up"));
        // The key message is built by hand and never queued, so anything found in the queue
        // afterwards was posted by the translation.
        MSG key{window, c.message, c.key, 0, 0, {0, 0}};
        EXPECT_EQ(ValdrenneTranslateMessage(&key), c.translated ? TRUE : FALSE);
        MSG m;
        if (c.translated) {
            ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
            EXPECT_EQ(m.hwnd, window);
            EXPECT_EQ(m.message, static_cast<UINT>(WM_CHAR));
            // VK_RETURN is 13 and VK_ESCAPE is 27, the same values as the carriage return and
            // escape characters, so the key code serves as the character.
            EXPECT_EQ(m.wParam, c.key);
        }
        EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "nothing else is posted";
    }
    MSG thread_key{nullptr, WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    EXPECT_EQ(ValdrenneTranslateMessage(&thread_key), FALSE) << "a key of no window";
}

TEST_F(Queue, MessagesForAWindowDestroyedAfterPostingAreDroppedAtDispatch)
{
    HWND window = create("w", 0);
    PostMessageA(window, WM_USER, 0, 0);
    ValdrenneDestroyWindow(window);
    clear();
    MSG m;
    // Destroying a window does not purge its posted messages. The peek still returns this one with
    // the dead handle, and the drop happens only in dispatch.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, window);
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_TRUE(sequence({}));
}

// ---- painting ---------------------------------------------------------------------------------------------

TEST_F(Queue, UpdateWindowPaintsOnlyWhatIsDue)
{
    // The two styles differ in WS_SYSMENU. Without it the window draws its own frame and receives
    // WM_NCPAINT; with it the bridge draws the caption.
    HWND framed = create("framed", WS_VISIBLE | WS_CAPTION);
    HWND bridged = create("bridged", WS_VISIBLE | WS_CAPTION | WS_SYSMENU);
    clear();
    // UpdateWindow sends the paint directly, without the queue. The erase and the frame paint come
    // after WM_PAINT in the log because they are sent while it is being handled.
    EXPECT_TRUE(UpdateWindow(framed));
    EXPECT_TRUE(sequence({msg_wl("framed", WM_PAINT, 0, 0), msg_w("framed", WM_ERASEBKGND,
                                                                   reinterpret_cast<WPARAM>(
                                                                       valdrenne_window_backing_dc(framed))),
                          msg_w("framed", WM_NCPAINT, 1)}));
    // The first update cleared the paint, so this one sends nothing and says so with FALSE.
    EXPECT_FALSE(UpdateWindow(framed));
    EXPECT_TRUE(UpdateWindow(bridged));  // the bridge draws this caption: no WM_NCPAINT
    EXPECT_TRUE(sequence({msg("bridged", WM_PAINT), msg("bridged", WM_ERASEBKGND)}));
    // FALSE for the erase argument marks the window for painting only, so the next update logs no
    // WM_ERASEBKGND.
    EXPECT_TRUE(InvalidateRect(bridged, nullptr, FALSE));
    EXPECT_TRUE(UpdateWindow(bridged));
    EXPECT_TRUE(sequence({msg("bridged", WM_PAINT)}));  // no erase was asked for
}

TEST_F(Queue, BeginPaintMovesDrawingIntoTheClientAreaOfAFramedWindow)
{
    // The device context is changed only between begin and end paint, so its values are copied
    // here during WM_PAINT and checked afterwards. The -1 defaults would show that the handler
    // never ran.
    struct Seen {
        int depth = -1;
        int origin_x = -1;
        int origin_y = -1;
        int clip_on = 0;
        RECT clip{};
        PAINTSTRUCT ps{};
        HDC returned = nullptr;
    } seen;
    // Returning true for WM_PAINT keeps the default handling from painting a second time.
    responder() = [&](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_PAINT) return false;
        HDC dc = ValdrenneBeginPaint(window, &seen.ps);
        seen.returned = dc;
        seen.depth = dc->depth;
        seen.origin_x = dc->device_org_x;
        seen.origin_y = dc->device_org_y;
        seen.clip_on = dc->clip_on;
        seen.clip = RECT{dc->clip_left, dc->clip_top, dc->clip_right, dc->clip_bottom};
        HBRUSH red = ValdrenneCreateSolidBrush(RGB(255, 0, 0));
        // A single pixel at the client origin, used below to see where client coordinates land on
        // the device.
        RECT corner{0, 0, 1, 1};
        ValdrenneFillRect(dc, &corner, red);
        ValdrenneDeleteObject(red);
        ValdrenneEndPaint(window, &seen.ps);
        return true;
    };
    // WS_CAPTION without WS_SYSMENU: a 6-pixel frame and a 19-pixel caption drawn by the window itself.
    HWND window = create("w", WS_VISIBLE | WS_CAPTION, nullptr, 0, 0, 100, 80);
    HDC dc = valdrenne_window_backing_dc(window);
    // Taken before the update, so that one complete paint can be seen to raise the revision by
    // exactly one.
    uint64_t revision = valdrenne_window_content_revision(window);
    ASSERT_TRUE(UpdateWindow(window));
    EXPECT_EQ(seen.returned, dc);
    EXPECT_EQ(seen.ps.hdc, dc);
    EXPECT_EQ(seen.ps.fErase, 1);
    EXPECT_EQ(seen.ps.fRestore, 1);
    EXPECT_EQ(seen.depth, 1);
    // The client area starts behind the 6-pixel frame, and 25 down is that frame plus the 19-pixel
    // caption.
    EXPECT_EQ(seen.origin_x, 6);
    EXPECT_EQ(seen.origin_y, 25);
    EXPECT_EQ(seen.clip_on, 1);
    EXPECT_EQ(seen.clip.left, 6);
    EXPECT_EQ(seen.clip.top, 25);
    // The client width is 100 - 6 - 6 = 88 and the height 80 - 25 - 6 = 49. The clip is in device
    // coordinates, from 6,25 to 94,74.
    EXPECT_EQ(seen.clip.right, 6 + 88);
    EXPECT_EQ(seen.clip.bottom, 25 + 49);
    // rcPaint holds the same area in client coordinates, so it starts at 0 and ends at 88 and 49.
    EXPECT_EQ(seen.ps.rcPaint.left, 0);
    EXPECT_EQ(seen.ps.rcPaint.right, 88);
    EXPECT_EQ(seen.ps.rcPaint.bottom, 49);
    // The pixel filled at client 0,0 must appear at device 6,25, and the frame corner at 0,0 must
    // stay untouched.
    EXPECT_EQ(GetPixel(dc, 6, 25), RGB(255, 0, 0));
    EXPECT_NE(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    // EndPaint undid the save and the origin, and told the compositor to upload again.
    EXPECT_EQ(dc->depth, 0);
    EXPECT_EQ(dc->device_org_x, 0);
    EXPECT_EQ(dc->device_org_y, 0);
    EXPECT_EQ(dc->clip_on, 0);
    EXPECT_EQ(valdrenne_window_content_revision(window), revision + 1);
    EXPECT_EQ(window->needs_paint, 0u);
    EXPECT_EQ(window->erase_pending, 0u);

    PAINTSTRUCT ps;
    EXPECT_EQ(ValdrenneBeginPaint(window, nullptr), nullptr);
    EXPECT_EQ(ValdrenneBeginPaint(nullptr, &ps), nullptr);
    EXPECT_FALSE(ValdrenneEndPaint(window, nullptr));
}

TEST_F(Queue, BeginPaintOfAPlainWindowLeavesTheDeviceContextAlone)
{
    HWND window = create("w", WS_VISIBLE, nullptr, 0, 0, 30, 20);
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(window, &ps);
    ASSERT_EQ(dc, valdrenne_window_backing_dc(window));
    // Without a frame the client area is the whole window, so nothing is saved or shifted and
    // there is nothing to restore.
    EXPECT_EQ(ps.fRestore, 0);
    EXPECT_EQ(dc->depth, 0);
    EXPECT_EQ(dc->device_org_x, 0);
    EXPECT_EQ(ps.rcPaint.right, 30);
    EXPECT_EQ(ps.rcPaint.bottom, 20);
    // The log was not cleared, so the creation messages are listed too. Only the erase comes from
    // the begin paint, and no WM_PAINT appears because the test called it directly.
    EXPECT_TRUE(sequence({msg("w", WM_NCCREATE), msg("w", WM_CREATE), msg("w", WM_SIZE), msg("w", WM_SHOWWINDOW),
                          msg("w", WM_ERASEBKGND)}));
    EXPECT_TRUE(ValdrenneEndPaint(window, &ps));
}

// ---- the default window procedure -------------------------------------------------------------------------

TEST_F(Queue, DefaultProcedureTextAndFontMessages)
{
    HWND window = create("Mirel", 0);
    // Cleared by hand so that the next check shows WM_SETTEXT itself asking for a repaint with an
    // erase.
    window->needs_paint = 0;
    EXPECT_EQ(DefWindowProcA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Oskavel")), 1);
    EXPECT_EQ(window->needs_paint, 1u);
    EXPECT_EQ(window->erase_pending, 1u);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // The size counts the terminator. One byte has room only for the zero, so 0 characters are
    // reported; four bytes hold "Osk" and the zero, so 3 are.
    EXPECT_EQ(DefWindowProcA(window, WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(DefWindowProcA(window, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_STREQ(buffer, "Osk");
    EXPECT_EQ(DefWindowProcA(window, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    // As a WPARAM, -4 is a huge unsigned number. It must not be taken for a large buffer, so the
    // answer is 0, as it is for size 0 and for a null buffer.
    EXPECT_EQ(DefWindowProcA(window, WM_GETTEXT, static_cast<WPARAM>(-4), reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_GETTEXT, 4, 0), 0);
    EXPECT_EQ(DefWindowProcA(window, WM_GETTEXTLENGTH, 0, 0), 7);

    // Until a WM_SETFONT arrives, the window answers with the stock GUI font.
    EXPECT_EQ(DefWindowProcA(window, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
    window->needs_paint = 0;
    // An invented handle is enough, because the test only checks that the value stored is the
    // value returned.
    HFONT font = reinterpret_cast<HFONT>(static_cast<uintptr_t>(0x5000));
    // lParam says whether to redraw: 0 leaves the paint flag alone, and the 1 sent further down
    // sets it.
    EXPECT_EQ(DefWindowProcA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0), 0);
    EXPECT_EQ(window->needs_paint, 0u);
    EXPECT_EQ(DefWindowProcA(window, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    DefWindowProcA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 1);
    EXPECT_EQ(window->needs_paint, 1u);

    // Creation goes on only if WM_NCCREATE answers nonzero, so the default must be 1, unlike the 0
    // for unknown messages.
    EXPECT_EQ(DefWindowProcA(window, WM_NCCREATE, 0, 0), 1);
    EXPECT_EQ(DefWindowProcA(window, WM_USER + 5, 1, 1), 0);
    clear();
    EXPECT_EQ(DefWindowProcA(window, WM_CLOSE, 0, 0), 1);
    EXPECT_FALSE(IsWindow(window));
    // The log names the window by its current text, so the title set at the start of the test
    // appears here.
    EXPECT_TRUE(sequence({msg("Oskavel", WM_DESTROY), msg("Oskavel", WM_NCDESTROY)}));
}

TEST_F(Queue, DefaultNonClientSizeAndHitTest)
{
    // The 100 by 80 rectangle shrinks by what the window draws or leaves free: 6 on each side plus
    // a 19-pixel caption when framed, only the 19 at the top when the bridge draws the caption,
    // and nothing for a bare border.
    struct Case {
        const char* label;
        DWORD style;
        RECT expected;
    } const cases[] = {
        {"plain", WS_VISIBLE, {0, 0, 100, 80}},
        {"framed caption", WS_VISIBLE | WS_CAPTION, {6, 25, 94, 74}},
        {"caption drawn by the bridge", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, {0, 19, 100, 80}},
        {"border only", WS_VISIBLE | WS_BORDER, {0, 0, 100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HWND window = create("w", c.style, nullptr, 200, 100, 100, 80);
        // The rectangle starts at 0,0 although the window stands at 200,100. The message insets
        // whatever rectangle it is given and does not look at the window's position.
        RECT rect{0, 0, 100, 80};
        EXPECT_EQ(DefWindowProcA(window, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&rect)), 0);
        EXPECT_EQ(rect.left, c.expected.left);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_EQ(rect.right, c.expected.right);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
        ValdrenneDestroyWindow(window);
    }
    EXPECT_EQ(DefWindowProcA(create("w"), WM_NCCALCSIZE, 0, 0), 0);

    HWND framed = create("framed", WS_VISIBLE | WS_CAPTION, nullptr, 200, 100, 100, 80);
    HWND plain = create("plain", WS_VISIBLE | WS_BORDER, nullptr, 200, 100, 100, 80);
    // Points are in screen coordinates. The framed window covers x 200 to 299 and y 100 to 179, so
    // 300 is already outside, and its client area starts at 206,125. Row 110 lies in the caption
    // band, where even x 202 over the left frame counts as caption; 202,150 and 250,177 are
    // border.
    struct Hit {
        HWND window;
        int x;
        int y;
        LRESULT expected;
    } const hits[] = {
        {framed, 199, 150, HTNOWHERE}, {framed, 300, 150, HTNOWHERE}, {framed, 250, 130, HTCLIENT},
        {framed, 206, 125, HTCLIENT},  {framed, 250, 110, HTCAPTION}, {framed, 202, 110, HTCAPTION},
        {framed, 202, 150, HTBORDER},  {framed, 250, 177, HTBORDER},  {plain, 200, 100, HTCLIENT},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(::testing::Message() << name_of(h.window) << " " << h.x << "," << h.y);
        EXPECT_EQ(DefWindowProcA(h.window, WM_NCHITTEST, 0, MAKELPARAM(h.x, h.y)), h.expected);
    }
    // Coordinates are signed 16-bit values.
    HWND left = create("left", WS_VISIBLE, nullptr, -50, 0, 100, 80);
    // -10 is packed as 65526 in the low word. Without sign extension the point would fall far to
    // the right of a window that covers x -50 to 49.
    EXPECT_EQ(DefWindowProcA(left, WM_NCHITTEST, 0, MAKELPARAM(-10, 5)), HTCLIENT);
}

// ---- caption drag -----------------------------------------------------------------------------------------

// Each step of a drag: the pump moves the recorded mouse and posts one message to the window, as the
// compositor does.
void drag_step(HWND window, int x, int y, UINT message)
{
    // The arguments are captured by value because the step runs long after this function has
    // returned. The posted lParam is 0, so the drag can learn the position only from the recorded
    // cursor.
    ScriptedPump::steps().push_back([window, x, y, message] {
        valdrenne_win32_set_cursor_position(x, y);
        return PostMessageA(window, message, 0, 0);
    });
}

TEST_F(Queue, CaptionDragWithADeadZoneDropsSmallMovesThenFollowsTheMouse)
{
    HWND window = create("w", WS_VISIBLE | WS_CAPTION, nullptr, 100, 100, 120, 90);
    HWND bystander = create("bystander", 0);
    validate_all();
    HWND captured = nullptr;
    responder() = [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        // The capture is noted during a move because it is released before the drag command
        // returns.
        if (message == WM_MOUSEMOVE) captured = GetCapture();
        return false;
    };
    // Sets the start point to 150,110 with a dead zone of 4, measured as the sum of both
    // distances.
    valdrenne_win32_set_system_drag_origin(150, 110, 4);
    ScriptedPump::install(1);
    drag_step(window, 152, 111, WM_MOUSEMOVE);  // |2| + |1| < 4: neither moves nor reaches the procedure
    // 10 and 5 away from the start, so the window goes from 100,100 to 110,105 and the dead zone
    // is over.
    drag_step(window, 160, 115, WM_MOUSEMOVE);
    ScriptedPump::steps().push_back([bystander] { return PostMessageA(bystander, WM_USER, 0, 0); });
    drag_step(window, 151, 111, WM_MOUSEMOVE);  // the dead zone has ended: small moves count now
    // The release ends the loop. It is taken but not dispatched, so it is missing from the
    // expected log.
    drag_step(window, 151, 111, WM_LBUTTONUP);
    clear();
    // The low four bits of a system command are reserved, so SC_MOVE with 2 added must still be
    // recognised as a move.
    EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE | 2, 0), 0);
    // Each move is announced before it happens and marks the window for painting, and the loop delivers that
    // paint like any other message.
    EXPECT_TRUE(sequence({msg("w", WM_WINDOWPOSCHANGING), msg_wl("w", WM_MOVE, 0, MAKELPARAM(110, 105)),
                          msg("w", WM_MOUSEMOVE), msg("w", WM_PAINT), msg("w", WM_ERASEBKGND), msg("bystander", WM_USER),
                          msg("w", WM_WINDOWPOSCHANGING), msg_wl("w", WM_MOVE, 0, MAKELPARAM(101, 101)),
                          msg("w", WM_MOUSEMOVE), msg("w", WM_PAINT), msg("w", WM_ERASEBKGND)}));
    EXPECT_EQ(captured, window);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(window->x, 101);
    EXPECT_EQ(window->y, 101);
    EXPECT_EQ(window->width, 120);
    EXPECT_EQ(valdrenne_win32_queue_count(), 0);

    // The origin preset was used once: the next drag starts from the recorded mouse position.
    ScriptedPump::install(1);
    // The mouse was left at 151,111, so this is a move by 10,10 and takes the window from 101,101
    // to 111,111.
    drag_step(window, 161, 121, WM_MOUSEMOVE);
    drag_step(window, 161, 121, WM_LBUTTONUP);
    clear();
    DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_EQ(window->x, 111);
    EXPECT_EQ(window->y, 111);
}

TEST_F(Queue, CaptionDragOfAChildMovesItInItsParentsClientArea)
{
    HWND parent = create("parent", WS_VISIBLE | WS_CAPTION, nullptr, 100, 100, 300, 200);
    HWND child = create("child", WS_CHILD | WS_VISIBLE | WS_CAPTION, parent, 10, 20, 50, 40);
    HWND owned = create("owned", WS_POPUP | WS_VISIBLE | WS_CAPTION, parent, 400, 300, 50, 40);
    // With no origin preset, the drag starts from the recorded cursor, so the mouse offset equals
    // the step's coordinates.
    valdrenne_win32_set_cursor_position(0, 0);
    ScriptedPump::install(1);
    drag_step(child, 5, 7, WM_MOUSEMOVE);
    drag_step(child, 5, 7, WM_LBUTTONUP);
    DefWindowProcA(child, WM_SYSCOMMAND, SC_MOVE, 0);
    // 10 + 5 and 20 + 7. The parent's client area starts at 106,125 on the screen, and none of
    // that may leak into the child's position.
    EXPECT_EQ(child->x, 15);
    EXPECT_EQ(child->y, 27);
    // An owned popup lives in screen coordinates like any window that is not a child.
    valdrenne_win32_set_cursor_position(0, 0);
    ScriptedPump::install(1);
    drag_step(owned, 5, 7, WM_MOUSEMOVE);
    drag_step(owned, 5, 7, WM_LBUTTONUP);
    DefWindowProcA(owned, WM_SYSCOMMAND, SC_MOVE, 0);
    // 400 + 5 and 300 + 7: having a parent window does not make a popup's position relative to it.
    EXPECT_EQ(owned->x, 405);
    EXPECT_EQ(owned->y, 307);
}

TEST_F(Queue, CaptionDragGivesBackAQuitItTookAndPostsNoneWhenTheModeEnds)
{
    HWND window = create("w", WS_VISIBLE | WS_CAPTION, nullptr, 100, 100, 120, 90);
    validate_all();
    ScriptedPump::install(1);
    // The step posts no button release, so only the quit can end this drag.
    ScriptedPump::steps().push_back([] {
        PostQuitMessage(6);
        return 1;
    });
    EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE, 0), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    MSG m;
    // The drag loop had to take the quit to notice it. It must post it again with the same exit
    // code, or the outer loop would never end.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 6u);

    // The end of the mode posts no quit that nobody posted: the loop outside hears the end from the pump.
    ScriptedPump::install(0);
    EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE, 0), 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // A pending quit would be reported here, so FALSE proves that the drag did not invent one when
    // the pump answered 0.
    EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(ValdrenneGetMessageA(&m, nullptr, 0, 0), FALSE);
    // The get above returned FALSE because the mode ended. This flag lets a caller tell that apart
    // from a quit that was really posted.
    EXPECT_EQ(valdrenne_win32_last_get_took_quit(), 0);
    EXPECT_EQ(g_pump_depth, 0);
}

TEST_F(Queue, CaptionDragEndPointPresetOnlyMovesTheRecordedMouse)
{
    HWND window = create("w", WS_VISIBLE | WS_CAPTION, nullptr, 100, 100, 120, 90);
    ScriptedPump::install(1);
    // With an end point set, the move command does not enter the drag loop: the cursor jumps to
    // 500,400, the window stays put and the pump is not called.
    valdrenne_win32_set_system_drag_endpoint(500, 400);
    EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE, 0), 0);
    POINT cursor;
    ValdrenneGetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 500);
    EXPECT_EQ(cursor.y, 400);
    EXPECT_EQ(window->x, 100);
    EXPECT_TRUE(ScriptedPump::calls().empty());

    // A cleared preset does nothing: the drag loop runs.
    valdrenne_win32_set_system_drag_endpoint(1, 1);
    valdrenne_win32_clear_system_drag_endpoint();
    drag_step(window, 510, 410, WM_MOUSEMOVE);
    drag_step(window, 510, 410, WM_LBUTTONUP);
    DefWindowProcA(window, WM_SYSCOMMAND, SC_MOVE, 0);
    // The drag started from the recorded 500,400, so moving to 510,410 adds 10 to both
    // coordinates. Had the cleared 1,1 been applied to the cursor, the offset would have been far
    // larger.
    EXPECT_EQ(window->x, 110);
    EXPECT_EQ(window->y, 110);
}

}  // namespace
