/*
 * Keeps two fixed tables of polled timers and a sleep that keeps the program pumping. Setting a
 * timer fills a slot with a due time on the program's clock; a tick function later compares the
 * slots with that clock and re-arms those that are due. A due window timer becomes a posted
 * WM_TIMER, while a multimedia timer's callback runs directly inside its tick. A sleep calls the
 * installed pump until its deadline, with g_pump_depth keeping it from starting a pump inside
 * another.
 */
#include "win32/winuser_timers.h"

#include "win32/clock.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

#include <cstring>
#include <limits>

WindowTimer g_timers[VALDRENNE_WINDOW_TIMER_SLOTS];
MultimediaTimer g_mm_timers[VALDRENNE_MM_TIMER_SLOTS];

namespace {

uint64_t g_next_thread_timer_id = 1;
uint32_t g_next_mm_timer_id = 1;

uint64_t next_thread_timer_id()
{
    uint64_t id = g_next_thread_timer_id;
    g_next_thread_timer_id = (id == std::numeric_limits<uint64_t>::max()) ? 1 : id + 1;
    return id;
}

uint32_t next_mm_timer_id()
{
    uint32_t id = g_next_mm_timer_id;
    // The wrap skips 0, which marks a free slot and is also timeSetEvent's failure answer.
    g_next_mm_timer_id = (id == std::numeric_limits<uint32_t>::max()) ? 1 : id + 1;
    return id;
}

}  // namespace

// ---- window timers ----------------------------------------------------------------------------------------

UINT_PTR ValdrenneSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure)
{
    if (window && !IsWindow(window)) return 0;
    uint64_t timer_id = id;
    // Only a NULL window with id 0 gets a generated id; passing that id back with a NULL window
    // re-arms the same slot.
    if (!window && id == 0) timer_id = next_thread_timer_id();

    // The slot that already holds this window and id comes first, so a timer never sits in two slots (it would
    // fire twice per period and survive one kill); a free slot is taken only when there is none.
    WindowTimer* slot = nullptr;
    for (WindowTimer& timer : g_timers) {
        if (timer.in_use && timer.window == window && timer.id == timer_id) {
            slot = &timer;
            break;
        }
    }
    if (!slot) {
        for (WindowTimer& timer : g_timers) {
            if (!timer.in_use) {
                slot = &timer;
                break;
            }
        }
    }
    if (!slot) return 0;

    slot->in_use = 1;
    slot->window = window;
    slot->id = timer_id;
    // At least 1 ms, so re-arming always moves the due time past the scan's own clock reading.
    slot->period = period == 0 ? 1 : period;
    slot->procedure = procedure;
    slot->next_due = valdrenne_clock_ms() + slot->period;
    // Zero means failure, so id 0 on a window is answered as 1 while the slot still stores 0.
    return timer_id == 0 ? 1 : static_cast<UINT_PTR>(timer_id);
}

// One match is enough, since ValdrenneSetTimer keeps a window and id in a single slot. A WM_TIMER
// already posted is not withdrawn here.
BOOL ValdrenneKillTimer(HWND window, UINT_PTR id)
{
    for (WindowTimer& timer : g_timers) {
        if (timer.in_use && timer.window == window && timer.id == id) {
            std::memset(&timer, 0, sizeof(timer));
            return TRUE;
        }
    }
    return FALSE;
}

void valdrenne_win32_runtime_tick()
{
    uint64_t now = valdrenne_clock_scan_ms();
    for (WindowTimer& timer : g_timers) {
        if (!timer.in_use) continue;
        if (timer.window && !IsWindow(timer.window)) {
            std::memset(&timer, 0, sizeof(timer));
            continue;
        }
        // With a period of 100 due at 1000, a scan at 1350 posts one message and sets the next due
        // time to 1450.
        if (now < timer.next_due) continue;
        // Re-armed from now whether or not the queue took the message: missed periods are not caught up.
        timer.next_due = now + timer.period;
        PostMessageA(timer.window, WM_TIMER, static_cast<WPARAM>(timer.id),
                     reinterpret_cast<LPARAM>(timer.procedure));
    }
}

// Leaves the multimedia timers alone; they have their own reset.
void valdrenne_win32_runtime_reset()
{
    std::memset(g_timers, 0, sizeof(g_timers));
    g_next_thread_timer_id = 1;
    valdrenne_win32_set_cursor_position(0, 0);
}

// Killing a timer zeroes its slot, so its procedure stops counting as recorded unless another
// timer in use carries it.
int valdrenne_win32_timer_proc_is_recorded(TIMERPROC procedure)
{
    if (!procedure) return 0;
    for (const WindowTimer& timer : g_timers) {
        if (timer.in_use && timer.procedure == procedure) return 1;
    }
    return 0;
}

// ---- multimedia timers ------------------------------------------------------------------------------------

UINT timeSetEvent(UINT period, UINT, LPTIMECALLBACK callback, DWORD_PTR user_data, UINT flags)
{
    if (!callback) return 0;
    for (MultimediaTimer& timer : g_mm_timers) {
        if (timer.id != 0) continue;
        timer.id = next_mm_timer_id();
        timer.period = period == 0 ? 1 : period;
        timer.callback = callback;
        timer.user_data = user_data;
        timer.flags = flags;
        timer.next_due = valdrenne_clock_ms() + timer.period;
        return timer.id;
    }
    return 0;
}

UINT timeKillEvent(UINT id)
{
    for (MultimediaTimer& timer : g_mm_timers) {
        // The test for 0 keeps a kill of id 0 from matching a free slot and reporting success.
        if (timer.id != 0 && timer.id == id) {
            std::memset(&timer, 0, sizeof(timer));
            return TIMERR_NOERROR;
        }
    }
    return 1;
}

void valdrenne_win32_mm_timers_tick()
{
    uint64_t now = valdrenne_clock_scan_ms();
    for (MultimediaTimer& timer : g_mm_timers) {
        if (timer.id == 0 || !timer.callback || now < timer.next_due) continue;
        // Re-armed before the call: a callback that pumps or reads messages reaches this scan again and must
        // not fire a second time.
        timer.next_due = now + timer.period;
        // Nothing reads the slot after the call, so a callback may kill its own timer.
        timer.callback(timer.id, 0, timer.user_data, 0, 0);
    }
}

// The answer may already lie in the past when a timer is overdue.
uint64_t valdrenne_win32_next_timer_due()
{
    uint64_t due = UINT64_MAX;
    for (const WindowTimer& timer : g_timers)
        if (timer.in_use && timer.next_due < due) due = timer.next_due;
    for (const MultimediaTimer& timer : g_mm_timers)
        if (timer.id != 0 && timer.callback != nullptr && timer.next_due < due) due = timer.next_due;
    return due;
}

void valdrenne_win32_mm_timers_reset()
{
    std::memset(g_mm_timers, 0, sizeof(g_mm_timers));
    g_next_mm_timer_id = 1;
}

UINT ValdrenneTimeBeginPeriod(UINT)
{
    return 0;
}

UINT ValdrenneTimeEndPeriod(UINT)
{
    return 0;
}

// ---- sleep and ticks --------------------------------------------------------------------------------------

void valdrenne_win32_pump_for(DWORD ms)
{
    if (!g_pump_proc || g_pump_depth != 0) {
        valdrenne_clock_sleep(ms);
        return;
    }
    // A zero sleep still gives the pump one pass, and its result is ignored.
    if (ms == 0) {
        g_pump_depth++;
        g_pump_proc(0);
        g_pump_depth--;
        return;
    }
    uint64_t deadline = valdrenne_clock_ms() + ms;
    for (;;) {
        uint64_t now = valdrenne_clock_ms();
        if (now >= deadline) return;
        // Read again each round, because a pump call may change the installed pump.
        PumpProc pump = g_pump_proc;
        if (!pump) {
            // The pump was taken away while sleeping: wait out the rest instead of spinning on the clock.
            valdrenne_clock_sleep(static_cast<uint32_t>(deadline - now));
            return;
        }
        // The sleep ends at its deadline: the pump may wait for input until then, not past it.
        valdrenne_win32_pump_wake_at(deadline);
        g_pump_depth++;
        int32_t running = pump(1);
        g_pump_depth--;
        // A pump that answers 0 ends the sleep before its deadline.
        if (!running) return;
    }
}

void ValdrenneSleep(DWORD ms)
{
    valdrenne_win32_pump_for(ms);
}

DWORD ValdrenneGetTickCount()
{
    // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
    return static_cast<DWORD>(valdrenne_clock_ms());
}

LONG ValdrenneGetMessageTime()
{
    return static_cast<LONG>(static_cast<DWORD>(valdrenne_clock_ms()));
}

BOOL GetThreadTimes(HANDLE, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user)
{
    if (creation) *creation = FILETIME{0, 0};
    if (exit) *exit = FILETIME{0, 0};
    if (kernel) *kernel = FILETIME{0, 0};
    if (user) {
        // FILETIME counts 100 ns units, 10000 to the millisecond: 429497 ms gives 4294970000,
        // stored as high 1 and low 2704.
        uint64_t hundred_ns = valdrenne_clock_ms() * 10000ull;
        user->dwLowDateTime = static_cast<DWORD>(hundred_ns & 0xFFFFFFFFu);
        user->dwHighDateTime = static_cast<DWORD>(hundred_ns >> 32);
    }
    return 1;
}
