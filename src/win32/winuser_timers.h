// Window timers, multimedia timers, sleep and the tick count.
//
// No timer has a thread of its own: the pumps and every PeekMessageA poll the tables. Ticks come from the
// program's one clock (win32/clock.h), so tests run timers and sleeps on virtual time.
#pragma once

#include "win32/win32_compat.h"

#include <cstdint>

#define VALDRENNE_WINDOW_TIMER_SLOTS 64
#define VALDRENNE_MM_TIMER_SLOTS 16

struct WindowTimer {
    uint32_t in_use;
    HWND window;  // NULL for a thread timer
    uint64_t id;
    uint32_t period;  // ms, never 0
    TIMERPROC procedure;
    uint64_t next_due;
};

struct MultimediaTimer {
    uint32_t id;  // 0: free
    uint32_t period;
    LPTIMECALLBACK callback;
    DWORD_PTR user_data;
    uint32_t flags;  // kept; every timer repeats
    uint64_t next_due;
};

extern WindowTimer g_timers[VALDRENNE_WINDOW_TIMER_SLOTS];
extern MultimediaTimer g_mm_timers[VALDRENNE_MM_TIMER_SLOTS];

// ---- window timers ----------------------------------------------------------------------------------------
// Reuses the slot that already holds this window and id, else takes the first free slot; answers the id (1 for
// id 0 on a window), or 0 for a dead window or a full table. A NULL window with id 0 gets a fresh thread id.
UINT_PTR ValdrenneSetTimer(HWND window, UINT_PTR id, UINT period, TIMERPROC procedure);
BOOL ValdrenneKillTimer(HWND window, UINT_PTR id);
// Posts WM_TIMER for each due timer, at most once per timer and without catching up missed periods; drops the
// timers of windows found dead.
void valdrenne_win32_runtime_tick();
// Frees every window timer, restarts thread ids at 1 and puts the recorded mouse position at (0, 0).
void valdrenne_win32_runtime_reset();
// Whether a timer in use carries this procedure: only such a WM_TIMER lParam is called as code at dispatch.
int valdrenne_win32_timer_proc_is_recorded(TIMERPROC procedure);

// ---- multimedia timers ------------------------------------------------------------------------------------
UINT timeSetEvent(UINT period, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user_data, UINT flags);
UINT timeKillEvent(UINT id);  // 0 when a slot was freed, 1 when no slot has that id
// Calls each due callback, re-armed before the call.
void valdrenne_win32_mm_timers_tick();
void valdrenne_win32_mm_timers_reset();
// The program's clock when the next window or multimedia timer falls due (UINT64_MAX with none): a pump with
// nothing to do waits for input no longer than that.
uint64_t valdrenne_win32_next_timer_due();
UINT ValdrenneTimeBeginPeriod(UINT ms);
UINT ValdrenneTimeEndPeriod(UINT ms);

// ---- sleep and ticks --------------------------------------------------------------------------------------
// Keeps calling the installed pump until the time is up; inside a pump call (or with none installed) it only
// waits, so pumps never nest through a sleep.
void ValdrenneSleep(DWORD ms);
void valdrenne_win32_pump_for(DWORD ms);
DWORD ValdrenneGetTickCount();
LONG ValdrenneGetMessageTime();
BOOL GetThreadTimes(HANDLE thread, FILETIME* creation, FILETIME* exit, FILETIME* kernel, FILETIME* user);
