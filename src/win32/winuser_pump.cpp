#include "win32/winuser_pump.h"

#include <SDL3/SDL_timer.h>

#include <algorithm>

#include "win32/clock.h"
#include "win32/input_gestures.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

PumpProc g_pump_proc = nullptr;
int32_t g_pump_depth = 0;

void valdrenne_win32_set_pump_proc(PumpProc pump)
{
    g_pump_proc = pump;
}

int32_t valdrenne_win32_pump(int32_t wait)
{
    PumpProc pump = g_pump_proc;
    if (!pump) return 1;
    g_pump_depth++;
    int32_t result = pump(wait);
    g_pump_depth--;
    return result;
}

// ---- a pump call's rest ---------------------------------------------------------------------------------------------

namespace {

// The clock's reads when the last rest ended, and whether the caller read it again before the pump after.
uint64_t g_reads_at_rest = 0;
bool g_caller_timed = false;
// When the caller said it looks again (0: it said nothing since the last rest).
uint64_t g_wake_at = 0;
// Messages posted before the pump call began.
uint64_t g_posted_at_begin = 0;
bool g_scripted = false;

}  // namespace

void valdrenne_win32_pump_began()
{
    g_caller_timed = valdrenne_clock_reads() != g_reads_at_rest;
    g_posted_at_begin = valdrenne_win32_messages_posted();
}

void valdrenne_win32_pump_wake_at(uint64_t ms)
{
    g_wake_at = g_wake_at == 0 ? ms : std::min(g_wake_at, ms);
}

namespace {
bool g_repeats_wait = false;
}  // namespace

void valdrenne_win32_set_pump_repeats_wait(int repeats)
{
    g_repeats_wait = repeats != 0;
}

int valdrenne_win32_pump_repeats_wait()
{
    return g_repeats_wait ? 1 : 0;
}

void valdrenne_win32_set_scripted_pace(int scripted)
{
    g_scripted = scripted != 0;
}

int valdrenne_win32_paced()
{
    return valdrenne_clock_is_virtual() || g_scripted ? 1 : 0;
}

uint64_t valdrenne_win32_rest_until(uint64_t now_ms, const PumpRestCall& call)
{
    const uint64_t paced = now_ms + call.pace_ms;
    if (call.pace_ms == 0 || call.had_work || call.posted || (call.caller_timed && call.wake_at == 0)) return paced;
    uint64_t until = now_ms + VALDRENNE_PUMP_LONGEST_WAIT_MS;
    until = std::min(until, call.timer_due);
    if (call.frame_due != 0) until = std::min(until, call.frame_due);
    if (call.wake_at != 0) until = std::min(until, call.wake_at);
    return until;
}

void valdrenne_win32_pump_rest(uint32_t pace_ms, int had_work, uint64_t frame_due_ms, int timers_fired)
{
    PumpRestCall call;
    call.pace_ms = pace_ms;
    call.had_work = had_work != 0;
    call.caller_timed = g_caller_timed;
    call.wake_at = g_wake_at;
    // Messages the call posted (a timer due, a control clicked) are for its caller to take first.
    call.posted = valdrenne_win32_messages_posted() != g_posted_at_begin;
    call.timer_due = timers_fired ? valdrenne_win32_next_timer_due() : UINT64_MAX;
    call.frame_due = frame_due_ms;
    g_wake_at = 0;
    if (pace_ms > 0) {
        if (valdrenne_win32_paced()) {
            valdrenne_clock_sleep(pace_ms);
        } else {
            const uint64_t now = SDL_GetTicks();
            const uint64_t until = valdrenne_win32_rest_until(now, call);
            // An event that comes meanwhile ends the wait: the next call takes it at once. The wait leaves the mark of
            // the end of its poll cycle in SDL's queue ahead of what came, which would end the next call's poll before
            // its first event: it is taken away.
            if (until > now) {
                SDL_WaitEventTimeout(nullptr, static_cast<Sint32>(std::min<uint64_t>(until - now, INT32_MAX)));
                SDL_FlushEvent(SDL_EVENT_POLL_SENTINEL);
            }
        }
    }
    g_reads_at_rest = valdrenne_clock_reads();
}

// ---- when a frame must go up ------------------------------------------------------------------------------------------

namespace {

uint32_t g_window_events = 0;
uint32_t g_frame_shown_again_ms = VALDRENNE_FRAME_SHOWN_AGAIN_MS;

}  // namespace

void valdrenne_win32_note_window_event(const SDL_Event* event)
{
    if (event != nullptr && event->type >= SDL_EVENT_WINDOW_FIRST && event->type <= SDL_EVENT_WINDOW_LAST) ++g_window_events;
}

int valdrenne_win32_frame_forced(const FrameShownRecord* shown)
{
    const uint64_t now = SDL_GetTicks();
    return shown->at == 0 || shown->frames != valdrenne_input_frames_presented() || shown->window_events != g_window_events ||
                   (now > shown->at && now - shown->at >= g_frame_shown_again_ms)
               ? 1
               : 0;
}

uint64_t valdrenne_win32_frame_due_ms(const FrameShownRecord* shown)
{
    return shown->at == 0 ? 0 : shown->at + g_frame_shown_again_ms;
}

void valdrenne_win32_set_frame_shown_again_ms(uint32_t ms)
{
    g_frame_shown_again_ms = ms != 0 ? ms : VALDRENNE_FRAME_SHOWN_AGAIN_MS;
}

void valdrenne_win32_frame_put_up(FrameShownRecord* shown)
{
    shown->at = std::max<uint64_t>(1, SDL_GetTicks());
    shown->window_events = g_window_events;
}

void valdrenne_win32_frame_counted(FrameShownRecord* shown)
{
    shown->frames = valdrenne_input_frames_presented();
}
