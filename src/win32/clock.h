// The program's one clock. Every tick the program reads (the layer's tick count, UI ticks, timers, the
// computer opponent's time budget) comes from here, so a test can put the whole program on virtual time.
#pragma once

#include <cstdint>

// Milliseconds since the clock started (real) or the virtual time.
uint64_t valdrenne_clock_ms();
// The same time for the layer's own scans of its timers (a message read fires the timers due): a read of the clock
// that no waiting of the program's makes, not counted below.
uint64_t valdrenne_clock_scan_ms();
// How many times the program has read the clock (valdrenne_clock_ms). A loop that reads it between two pump calls
// waits on time, and its pump must not wait for input past the moment the loop looks for (win32/winuser_pump.h).
uint64_t valdrenne_clock_reads();

// Waits ms milliseconds: a real delay, or on a virtual clock an advance of the virtual time.
void valdrenne_clock_sleep(uint32_t ms);
// Waits until period_ms have passed since start_ms (the clock's low 32 bits, wrapping): one real delay, or on a
// virtual clock a sleep of a millisecond after each read until the time is up (a loop of such sleeps, step for step).
void valdrenne_clock_sleep_past(uint32_t start_ms, uint32_t period_ms);

// Switches to virtual time starting at start_ms. Each read advances the time by step_per_read_ms, so
// loops that wait for time to pass always end (0 keeps the time still between sleeps and advances).
void valdrenne_clock_set_virtual(uint64_t start_ms, uint32_t step_per_read_ms);

// Moves virtual time forward; no effect on the real clock.
void valdrenne_clock_advance(uint64_t ms);

// Back to real time.
void valdrenne_clock_set_real();

bool valdrenne_clock_is_virtual();
