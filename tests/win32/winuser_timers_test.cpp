// Window timers, multimedia timers, sleep and ticks, on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/message_log.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

using namespace msglog;

namespace {

// Fixture for the timer and sleep tests. The virtual clock starts at 1000 ms, so absolute due
// times in the checks, such as 1100 or 1310, are 1000 plus the advances made and a period. Time
// moves when a test advances the clock or when a sleep passes it, and a due timer is noticed by a
// scan, run either directly through the tick functions or by a message peek.
class Timers : public WindowTest {
protected:
    // As a member it is in place before SetUp runs and stays until after TearDown, so code called
    // from either of them still reads virtual time.
    vtest::ScopedVirtualClock clock_{1000, 0};
};

// The WM_TIMER messages waiting in the queue, taken out: (window, id, lParam).
struct Fired {
    HWND window;
    WPARAM id;
    // The lParam of the message: the procedure given to ValdrenneSetTimer as an integer, or 0 for
    // a timer without one.
    LPARAM procedure;
    // Lets a test compare whole vectors, which checks the number and order of the messages along
    // with their contents.
    bool operator==(const Fired&) const = default;
};

// Removes until the peek finds nothing, so a later call reports just the messages posted since
// this one.
std::vector<Fired> take_timer_messages()
{
    std::vector<Fired> fired;
    MSG m;
    // Reading the queue directly would fire timers again; a range that holds only WM_TIMER keeps paints out.
    while (PeekMessageA(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) fired.push_back({m.hwnd, m.wParam, m.lParam});
    return fired;
}

// Counts in the timer table itself, so a test can tell a released slot from a timer that merely
// has not fired.
int used_slots()
{
    int used = 0;
    for (const WindowTimer& timer : g_timers) used += timer.in_use ? 1 : 0;
    return used;
}

// A timer procedure has no user argument to carry a pointer, so it records here. The vector
// outlives a test and has to be cleared before its size is checked.
std::vector<DWORD> g_proc_times;
void timer_proc(HWND, UINT message, UINT_PTR, DWORD time)
{
    if (message == WM_TIMER) g_proc_times.push_back(time);
}

// ---- window timers ----------------------------------------------------------------------------------------

TEST_F(Timers, WindowTimerFiresOncePerScanAndDoesNotCatchUp)
{
    HWND window = create("w", 0);
    // Due at 1000 + 100 = 1100. A window timer with a non-zero id answers that id.
    ASSERT_EQ(ValdrenneSetTimer(window, 7, 100, nullptr), 7u);
    // 1099, one millisecond before the due time: the comparison must not round or fire early.
    valdrenne_clock_advance(99);
    valdrenne_win32_runtime_tick();
    EXPECT_TRUE(take_timer_messages().empty());
    valdrenne_clock_advance(1);  // 1100: due
    valdrenne_win32_runtime_tick();
    valdrenne_win32_runtime_tick();  // re-armed: the second scan posts nothing
    EXPECT_EQ(take_timer_messages(), (std::vector<Fired>{{window, 7, 0}}));

    valdrenne_clock_advance(550);  // five periods missed: one message, re-armed from now (1650 -> 1750)
    valdrenne_win32_runtime_tick();
    EXPECT_EQ(take_timer_messages().size(), 1u);
    // 1749. Had the timer kept its old grid of 1200, 1300 and so on, it would have been due at
    // 1700 and fired here; counting from the late scan at 1650 keeps it silent until 1750.
    valdrenne_clock_advance(99);
    valdrenne_win32_runtime_tick();
    EXPECT_TRUE(take_timer_messages().empty());
    valdrenne_clock_advance(1);
    valdrenne_win32_runtime_tick();
    EXPECT_EQ(take_timer_messages().size(), 1u);
}

TEST_F(Timers, PeekFiresTimersAndDispatchReachesTheWindowOrTheProcedure)
{
    HWND window = create("w", 0);
    g_proc_times.clear();
    // The two timers differ by id and procedure, with the same window and period, so both come due
    // in the same scan at 1050.
    ValdrenneSetTimer(window, 1, 50, nullptr);
    ValdrenneSetTimer(window, 2, 50, timer_proc);
    valdrenne_clock_advance(50);
    // Drops the creation messages from the log, so the sequence below holds just what the dispatch
    // loop delivers.
    clear();
    MSG m;
    int dispatched = 0;
    // No tick is called here: the peek alone has to find the due timers. The loop ends because
    // both are re-armed for 1100 while the clock stays at 1050.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&m);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 2);
    // Timer 2 is missing from the window's log because its message went to timer_proc instead,
    // which the next check counts.
    EXPECT_TRUE(sequence({msg_wl("w", WM_TIMER, 1, 0)}));
    EXPECT_EQ(g_proc_times.size(), 1u);
}

TEST_F(Timers, ThreadTimersGetFreshIdsStartingAtOne)
{
    // Without a window, an id of 0 asks the layer to choose one. The second call must not be taken
    // for a restart of the first timer, although its arguments are identical.
    EXPECT_EQ(ValdrenneSetTimer(nullptr, 0, 100, timer_proc), 1u);
    EXPECT_EQ(ValdrenneSetTimer(nullptr, 0, 100, timer_proc), 2u);
    EXPECT_EQ(used_slots(), 2);
    valdrenne_clock_advance(100);
    valdrenne_win32_runtime_tick();
    LPARAM proc = reinterpret_cast<LPARAM>(&timer_proc);
    // Both are due in the same scan and are posted in slot order, with a null window and the
    // procedure in lParam.
    EXPECT_EQ(take_timer_messages(), (std::vector<Fired>{{nullptr, 1, proc}, {nullptr, 2, proc}}));
    EXPECT_TRUE(ValdrenneKillTimer(nullptr, 1));
    EXPECT_FALSE(ValdrenneKillTimer(nullptr, 1));
    // The reset empties the table and also restarts the id counter: after ids 1 and 2, the next
    // thread timer is 1 again, not 3.
    valdrenne_win32_runtime_reset();
    EXPECT_EQ(used_slots(), 0);
    EXPECT_EQ(ValdrenneSetTimer(nullptr, 0, 100, timer_proc), 1u);
    // A thread timer with an id of its own keeps it.
    EXPECT_EQ(ValdrenneSetTimer(nullptr, 40, 100, timer_proc), 40u);
}

TEST_F(Timers, SettingTheSameTimerAgainRestartsItsSlot)
{
    HWND window = create("w", 0);
    EXPECT_EQ(ValdrenneSetTimer(window, 5, 0, nullptr), 5u);
    // A period of 0 is raised to 1, which puts the first due time at 1001 instead of at the
    // current time.
    EXPECT_EQ(g_timers[0].period, 1u);
    EXPECT_EQ(g_timers[0].next_due, 1001u);
    valdrenne_clock_advance(10);
    // Window and id match slot 0, so the timer is restarted there with the new period. The clock
    // reads 1010, so it is due at 1010 + 300 = 1310, and nothing of the old due time remains.
    EXPECT_EQ(ValdrenneSetTimer(window, 5, 300, nullptr), 5u);
    EXPECT_EQ(used_slots(), 1);
    EXPECT_EQ(g_timers[0].period, 300u);
    EXPECT_EQ(g_timers[0].next_due, 1310u);

    EXPECT_EQ(ValdrenneSetTimer(window, 0, 10, nullptr), 1u);  // a window timer with id 0 answers 1
    // The stored id stays 0. Just the answer is changed to 1, because a return value of 0 means
    // failure.
    EXPECT_EQ(g_timers[1].id, 0u);
    HWND dead = create("dead", 0);
    ValdrenneDestroyWindow(dead);
    // A destroyed window is refused before a slot is taken, so the count below stays at the two
    // timers with ids 5 and 0.
    EXPECT_EQ(ValdrenneSetTimer(dead, 1, 10, nullptr), 0u);
    EXPECT_EQ(used_slots(), 2);
}

TEST_F(Timers, ATimerNeverSitsInTwoSlots)
{
    HWND window = create("w", 0);
    ValdrenneSetTimer(window, 1, 100, nullptr);  // slot 0
    ValdrenneSetTimer(window, 2, 100, nullptr);  // slot 1
    // Opens a gap in front of timer 2. A search that took the first free slot before looking for a
    // match would now store timer 2 twice.
    EXPECT_TRUE(ValdrenneKillTimer(window, 1));
    // Setting timer 2 again reuses its own slot even though slot 0 is free in front of it.
    ValdrenneSetTimer(window, 2, 100, nullptr);
    EXPECT_EQ(g_timers[0].in_use, 0u);
    EXPECT_EQ(g_timers[1].in_use, 1u);
    EXPECT_EQ(g_timers[1].id, 2u);
    valdrenne_clock_advance(100);
    valdrenne_win32_runtime_tick();
    EXPECT_EQ(take_timer_messages(), (std::vector<Fired>{{window, 2, 0}}));  // once per period, not twice
    EXPECT_TRUE(ValdrenneKillTimer(window, 2));  // one kill stops it
    valdrenne_clock_advance(100);
    valdrenne_win32_runtime_tick();
    EXPECT_TRUE(take_timer_messages().empty());
    EXPECT_EQ(used_slots(), 0);
}

TEST_F(Timers, FullTableRefusesNewTimersButStillRestartsExistingOnes)
{
    HWND window = create("w", 0);
    // Ids from 1 fill the slots from 0, so id 64 lands in slot 63, which the last check relies on.
    for (UINT_PTR id = 1; id <= VALDRENNE_WINDOW_TIMER_SLOTS; ++id) {
        ASSERT_EQ(ValdrenneSetTimer(window, id, 10, nullptr), id);
    }
    // With the table full, a new window timer and a new thread timer both answer 0.
    EXPECT_EQ(ValdrenneSetTimer(window, 100, 10, nullptr), 0u);
    EXPECT_EQ(ValdrenneSetTimer(nullptr, 0, 10, nullptr), 0u);
    // Restarting needs no free slot, so the search for a matching timer has to come before the
    // refusal.
    EXPECT_EQ(ValdrenneSetTimer(window, 64, 20, nullptr), 64u);
    EXPECT_EQ(g_timers[63].period, 20u);
}

TEST_F(Timers, DeadWindowsTimerIsDroppedAtTheNextScanWithoutFiring)
{
    HWND window = create("w", 0);
    HWND other = create("other", 0);
    ValdrenneSetTimer(window, 1, 10, nullptr);
    // Both timers have id 1, so the window has to be part of what identifies a timer.
    ValdrenneSetTimer(other, 1, 10, nullptr);
    ValdrenneDestroyWindow(window);
    EXPECT_EQ(used_slots(), 2);  // destruction does not touch the timers
    valdrenne_clock_advance(10);
    // This scan finds the first timer's window dead and frees the slot instead of posting, while
    // the second timer fires as usual.
    valdrenne_win32_runtime_tick();
    EXPECT_EQ(used_slots(), 1);
    EXPECT_EQ(take_timer_messages(), (std::vector<Fired>{{other, 1, 0}}));
}

TEST_F(Timers, TimerMessageLostToAFullQueueStillReArms)
{
    HWND window = create("w", 0);
    ValdrenneSetTimer(window, 3, 10, nullptr);
    // Fills the queue to its capacity, so the post made by the next scan has no room.
    for (int i = 0; i < VALDRENNE_QUEUE_CAPACITY; ++i) PostMessageA(window, WM_USER, 0, 0);
    valdrenne_clock_advance(10);
    valdrenne_win32_runtime_tick();
    // The scan ran at 1010, so the next due time is 1010 + 10 = 1020 even though the message was
    // lost.
    EXPECT_EQ(g_timers[0].next_due, 1020u);
    EXPECT_EQ(valdrenne_win32_queue_count(), VALDRENNE_QUEUE_CAPACITY);
    // Makes room without moving the clock. The tick that follows still posts nothing, because a
    // lost message is not kept for a retry.
    valdrenne_win32_message_queue_reset();
    valdrenne_win32_runtime_tick();
    EXPECT_TRUE(take_timer_messages().empty());
    valdrenne_clock_advance(10);
    valdrenne_win32_runtime_tick();
    EXPECT_EQ(take_timer_messages().size(), 1u);
}

// ---- multimedia timers ------------------------------------------------------------------------------------

struct MmCall {
    UINT id;
    UINT message;
    DWORD_PTR user;
    DWORD_PTR a;
    DWORD_PTR b;
    uint64_t time;
};
// Shared by the callbacks below and kept between tests, so a test clears it before counting calls.
std::vector<MmCall> g_mm_calls;
void mm_callback(UINT id, UINT message, DWORD_PTR user, DWORD_PTR a, DWORD_PTR b)
{
    g_mm_calls.push_back({id, message, user, a, b, valdrenne_clock_ms()});
}

// Re-enters the scan from inside the callback, as a callback that pumps or reads messages does.
void reentrant_callback(UINT id, UINT message, DWORD_PTR user, DWORD_PTR a, DWORD_PTR b)
{
    // Recorded before the nested scan, so a second firing from inside it would show up as an extra
    // entry.
    mm_callback(id, message, user, a, b);
    valdrenne_win32_mm_timers_tick();
}

TEST_F(Timers, MultimediaTimersRepeatAndAreReArmedBeforeTheCall)
{
    g_mm_calls.clear();
    // A null callback is refused with 0 and uses up no id: the next timer still gets 1.
    EXPECT_EQ(timeSetEvent(33, 1, nullptr, 0, TIME_PERIODIC), 0u);
    UINT first = timeSetEvent(33, 1, mm_callback, 0x77, TIME_PERIODIC);
    UINT second = timeSetEvent(0, 0, reentrant_callback, 0x88, TIME_ONESHOT);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    // At 1001 the timer with delay 0 is due, while the one with 33 ms waits until 1033.
    valdrenne_clock_advance(1);
    valdrenne_win32_mm_timers_tick();
    ASSERT_EQ(g_mm_calls.size(), 1u);  // the re-entrant scan inside the callback did not fire it again
    EXPECT_EQ(g_mm_calls[0].id, second);
    EXPECT_EQ(g_mm_calls[0].user, 0x88u);
    EXPECT_EQ(g_mm_calls[0].message, 0u);
    EXPECT_EQ(g_mm_calls[0].a, 0u);
    EXPECT_EQ(g_mm_calls[0].b, 0u);

    g_mm_calls.clear();
    valdrenne_clock_advance(100);  // 1101: both due, the missed periods of the first are not caught up
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // every peek fires them too
    // Exactly two calls, in slot order. The periodic timer was due at 1033, 1066 and 1099, yet is
    // called once, and the nested scan in the second callback adds nothing.
    ASSERT_EQ(g_mm_calls.size(), 2u);
    EXPECT_EQ(g_mm_calls[0].id, first);
    EXPECT_EQ(g_mm_calls[0].user, 0x77u);
    EXPECT_EQ(g_mm_calls[1].id, second);  // a one-shot timer repeats like the others

    // Here 0 means success and 1 an unknown id, the opposite sense to ValdrenneKillTimer. A second
    // kill of the same id therefore answers 1, as do 999 and 0.
    EXPECT_EQ(timeKillEvent(first), 0u);
    EXPECT_EQ(timeKillEvent(first), 1u);
    EXPECT_EQ(timeKillEvent(999), 1u);
    EXPECT_EQ(timeKillEvent(0), 1u);
    g_mm_calls.clear();
    valdrenne_clock_advance(100);
    valdrenne_win32_mm_timers_tick();
    ASSERT_EQ(g_mm_calls.size(), 1u);
    EXPECT_EQ(g_mm_calls[0].id, second);
}

TEST_F(Timers, MultimediaTableHoldsSixteenAndResetRestartsIds)
{
    for (int i = 0; i < VALDRENNE_MM_TIMER_SLOTS; ++i) ASSERT_NE(timeSetEvent(10, 0, mm_callback, 0, 0), 0u);
    // The refused call does not advance the id counter, which is why the next successful one gets
    // 17 and not 18.
    EXPECT_EQ(timeSetEvent(10, 0, mm_callback, 0, 0), 0u);
    // Ids started at 1 in slot 0, so id 5 frees slot 4.
    EXPECT_EQ(timeKillEvent(5), 0u);
    EXPECT_EQ(timeSetEvent(10, 0, mm_callback, 0, 0), 17u);  // ids keep counting; the freed slot is reused
    EXPECT_EQ(g_mm_timers[4].id, 17u);
    valdrenne_win32_mm_timers_reset();
    EXPECT_EQ(timeSetEvent(10, 0, mm_callback, 0, 0), 1u);
    EXPECT_EQ(ValdrenneTimeBeginPeriod(1), 0u);
    EXPECT_EQ(ValdrenneTimeEndPeriod(1), 0u);
}

// ---- sleep and ticks --------------------------------------------------------------------------------------

std::vector<std::pair<int32_t, int32_t>> g_pump_calls;  // (wait, depth)
// What counting_pump returns: nonzero lets a sleep go on, 0 ends it.
int32_t g_pump_answer = 1;
// A pump that takes 8 ms of virtual time per waiting call, like the duel's.
int32_t counting_pump(int32_t wait)
{
    // The depth is read while the pump runs, so it shows whether the call was counted before the
    // pump was entered.
    g_pump_calls.push_back({wait, g_pump_depth});
    // A call without waiting costs no virtual time, so the test for a zero sleep can expect an
    // unchanged clock.
    if (wait) valdrenne_clock_sleep(8);
    return g_pump_answer;
}

// A pump that sleeps from inside: the inner sleep must not pump again.
int32_t sleeping_pump(int32_t wait)
{
    g_pump_calls.push_back({wait, g_pump_depth});
    // Runs at depth 1, where the sleep just passes time. Pumping from here would enter this
    // function again, and so on without end.
    ValdrenneSleep(50);
    return 1;
}

// Adds a known pump state to the timer fixture. The recorded calls and the answer are globals, and
// some tests set the answer to 0, so both are put back before each test.
class Sleep : public Timers {
protected:
    void SetUp() override
    {
        Timers::SetUp();
        g_pump_calls.clear();
        g_pump_answer = 1;
    }
};

TEST_F(Sleep, WithoutAPumpOnlyTimePasses)
{
    ValdrenneSleep(50);
    EXPECT_EQ(ValdrenneGetTickCount(), 1050u);
    EXPECT_TRUE(g_pump_calls.empty());
}

TEST_F(Sleep, PumpsWithWaitUntilTheTimeIsUp)
{
    valdrenne_win32_set_pump_proc(counting_pump);
    ValdrenneSleep(50);
    EXPECT_EQ(g_pump_calls.size(), 7u);  // 7 x 8 ms reach 50
    for (const auto& call : g_pump_calls) {
        EXPECT_EQ(call.first, 1);
        EXPECT_EQ(call.second, 1);
    }
    // Six calls reach 48 ms, still short of 50, so a seventh runs and ends at 56. The sleep
    // overshoots by up to one pump call instead of cutting it short.
    EXPECT_EQ(ValdrenneGetTickCount(), 1056u);
    EXPECT_EQ(g_pump_depth, 0);
}

TEST_F(Sleep, ZeroPumpsOnceWithoutWaiting)
{
    valdrenne_win32_set_pump_proc(counting_pump);
    ValdrenneSleep(0);
    ASSERT_EQ(g_pump_calls.size(), 1u);
    EXPECT_EQ(g_pump_calls[0], (std::pair<int32_t, int32_t>{0, 1}));
    // One call with wait 0 and no time passed: a zero sleep still gives the pump a turn.
    EXPECT_EQ(ValdrenneGetTickCount(), 1000u);
}

TEST_F(Sleep, EndOfTheModeCutsTheSleepShort)
{
    g_pump_answer = 0;
    valdrenne_win32_set_pump_proc(counting_pump);
    ValdrenneSleep(500);
    EXPECT_EQ(g_pump_calls.size(), 1u);
    // The first call used 8 ms and answered 0. The remaining 492 ms are dropped, not slept through
    // without the pump.
    EXPECT_EQ(ValdrenneGetTickCount(), 1008u);
}

TEST_F(Sleep, InsideAPumpSleepsWithoutPumpingAgain)
{
    valdrenne_win32_set_pump_proc(sleeping_pump);
    // Enters the pump through the helper, which raises the depth that the inner sleep looks at.
    EXPECT_EQ(valdrenne_win32_pump(1), 1);
    ASSERT_EQ(g_pump_calls.size(), 1u);
    // The inner sleep passed its full 50 ms although it made no further pump call.
    EXPECT_EQ(ValdrenneGetTickCount(), 1050u);
    EXPECT_EQ(g_pump_depth, 0);

    // The same from a window procedure that a pump reached.
    g_pump_calls.clear();
    valdrenne_win32_set_pump_proc(counting_pump);
    responder() = [](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_USER) ValdrenneSleep(50);
        return false;
    };
    HWND window = create("w", 0);
    // Set by hand instead of running a pump, so g_pump_calls stays empty unless the sleep itself
    // pumps.
    g_pump_depth = 1;  // as inside a pump call
    SendMessageA(window, WM_USER, 0, 0);
    g_pump_depth = 0;
    EXPECT_TRUE(g_pump_calls.empty());
    // 1050 from the first half plus the 50 ms slept in the window procedure.
    EXPECT_EQ(ValdrenneGetTickCount(), 1100u);
}

TEST_F(Sleep, PumpHelperCountsDepthAndAnswersOneWithoutAPump)
{
    // With no pump installed the helper answers 1, the value for carrying on, so a caller that
    // stops on 0 does not stop.
    EXPECT_EQ(valdrenne_win32_pump(1), 1);
    g_pump_answer = 0;
    valdrenne_win32_set_pump_proc(counting_pump);
    EXPECT_EQ(valdrenne_win32_pump(0), 0);
    ASSERT_EQ(g_pump_calls.size(), 1u);
    EXPECT_EQ(g_pump_calls[0], (std::pair<int32_t, int32_t>{0, 1}));
    valdrenne_win32_set_pump_proc(nullptr);
    EXPECT_EQ(valdrenne_win32_pump(0), 1);
}

TEST_F(Timers, TicksFollowTheProgramsClock)
{
    EXPECT_EQ(ValdrenneGetTickCount(), 1000u);
    EXPECT_EQ(ValdrenneGetMessageTime(), 1000);
    valdrenne_clock_advance(234);
    EXPECT_EQ(ValdrenneGetTickCount(), 1234u);
    // Filled with 9 so that a zero found afterwards must have been written by the call.
    FILETIME creation{9, 9};
    FILETIME exit{9, 9};
    FILETIME kernel{9, 9};
    FILETIME user{9, 9};
    EXPECT_EQ(GetThreadTimes(nullptr, &creation, &exit, &kernel, &user), 1);
    // The fields are joined with OR, so one nonzero part among them is enough to fail the check.
    EXPECT_EQ(creation.dwLowDateTime | creation.dwHighDateTime | exit.dwLowDateTime | kernel.dwHighDateTime, 0u);
    // FILETIME counts units of 100 ns, 10,000 to the millisecond: 1234 ms give 12,340,000, which
    // still fits in the low half.
    EXPECT_EQ(user.dwLowDateTime, 12340000u);
    EXPECT_EQ(user.dwHighDateTime, 0u);
    // Each of the four outputs may be null, and the call still answers 1.
    EXPECT_EQ(GetThreadTimes(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(Timers, RuntimeResetPutsTheMouseAtTheOrigin)
{
    valdrenne_win32_set_cursor_position(40, 50);
    valdrenne_win32_runtime_reset();
    // Starts away from the origin, so the zeros below must come from the call and not from the
    // initial values.
    POINT cursor{1, 1};
    ValdrenneGetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 0);
    EXPECT_EQ(cursor.y, 0);
}

}  // namespace
