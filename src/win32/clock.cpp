/*
 * Takes the time from SDL's tick count or, on virtual time, from a counter that reads, sleeps and
 * advances move forward. Both read functions share one helper, but only valdrenne_clock_ms adds to
 * the count of reads.
 */
#include "win32/clock.h"

#include <SDL3/SDL_timer.h>

namespace {
bool g_virtual = false;
uint64_t g_virtual_ms = 0;
uint32_t g_step_per_read = 0;
uint64_t g_reads = 0;

uint64_t read_clock()
{
    if (!g_virtual) return SDL_GetTicks();
    // The answer is taken before the step is added: with a start of 100 and a step of 5, three
    // reads give 100, 105 and 110.
    uint64_t now = g_virtual_ms;
    g_virtual_ms += g_step_per_read;
    return now;
}
}  // namespace

uint64_t valdrenne_clock_ms()
{
    ++g_reads;
    return read_clock();
}

uint64_t valdrenne_clock_scan_ms()
{
    return read_clock();
}

uint64_t valdrenne_clock_reads()
{
    return g_reads;
}

void valdrenne_clock_sleep(uint32_t ms)
{
    if (g_virtual) {
        g_virtual_ms += ms;
        return;
    }
    SDL_Delay(ms);
}

void valdrenne_clock_sleep_past(uint32_t start_ms, uint32_t period_ms)
{
    if (g_virtual) {
        // The steps of a loop that looks at the clock between sleeps of a millisecond: a scripted run's time moves
        // as it always did.
        while (static_cast<uint32_t>(valdrenne_clock_ms()) - start_ms < period_ms) valdrenne_clock_sleep(1);
        return;
    }
    // Unsigned subtraction holds across the 32-bit wrap: start 0xFFFFFFF0 and a clock at 0x10 give
    // 32 passed.
    const uint32_t passed = static_cast<uint32_t>(valdrenne_clock_ms()) - start_ms;
    if (passed < period_ms) SDL_Delay(period_ms - passed);
}

void valdrenne_clock_set_virtual(uint64_t start_ms, uint32_t step_per_read_ms)
{
    g_virtual = true;
    g_virtual_ms = start_ms;
    g_step_per_read = step_per_read_ms;
}

void valdrenne_clock_advance(uint64_t ms)
{
    if (g_virtual) g_virtual_ms += ms;
}

void valdrenne_clock_set_real()
{
    g_virtual = false;
}

bool valdrenne_clock_is_virtual()
{
    return g_virtual;
}
