// The program's one clock. Every tick the program reads (the layer's tick count, UI ticks, timers, the
// computer opponent's time budget) comes from here, so a test can put the whole program on virtual time.
#pragma once

#include <cstdint>

// Milliseconds since the clock started (real) or the virtual time.
uint64_t valdrenne_clock_ms();

// Waits ms milliseconds: a real delay, or on a virtual clock an advance of the virtual time.
void valdrenne_clock_sleep(uint32_t ms);

// Switches to virtual time starting at start_ms. Each read advances the time by step_per_read_ms, so
// loops that wait for time to pass always end (0 keeps the time still between sleeps and advances).
void valdrenne_clock_set_virtual(uint64_t start_ms, uint32_t step_per_read_ms);

// Moves virtual time forward; no effect on the real clock.
void valdrenne_clock_advance(uint64_t ms);

// Back to real time.
void valdrenne_clock_set_real();

bool valdrenne_clock_is_virtual();
