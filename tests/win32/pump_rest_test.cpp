// How long a pump call rests, and when a screen's frame must go up whatever it shows (win32/winuser_pump.h): a call with
// work sleeps its pace; one without waits for input, but no longer than the next timer, the screen's next frame or what
// its caller waits for on the clock, and a caller that reads the clock without saying when it looks again keeps the
// pace; a script's run keeps its pace whatever happens, and a virtual clock moves by it.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/input_gestures.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

TEST(PumpRest, ACallRestsItsPaceOrWaitsForWhatComesFirst)
{
    constexpr uint64_t kNow = 10000;
    constexpr uint64_t kLongest = kNow + VALDRENNE_PUMP_LONGEST_WAIT_MS;
    const auto idle = [] {
        PumpRestCall call;
        call.pace_ms = 8;
        return call;
    };
    struct Case {
        const char* name;
        PumpRestCall call;
        uint64_t until;
    };
    std::vector<Case> cases;
    cases.push_back({"nothing to do and nothing due: the longest wait", idle(), kLongest});
    {
        PumpRestCall c = idle();
        c.had_work = true;
        c.timer_due = kNow + 2;
        cases.push_back({"work done (input, a frame put up, a screen settling): the pace", c, kNow + 8});
    }
    {
        PumpRestCall c = idle();
        c.posted = true;
        cases.push_back({"a message posted for the caller: the pace", c, kNow + 8});
    }
    {
        PumpRestCall c = idle();
        c.caller_timed = true;
        cases.push_back({"a caller that waits on the clock and said nothing: the pace", c, kNow + 8});
    }
    {
        PumpRestCall c = idle();
        c.caller_timed = true;
        c.wake_at = kNow + 40;
        cases.push_back({"a caller that said when it looks again: then", c, kNow + 40});
    }
    {
        PumpRestCall c = idle();
        c.wake_at = kNow + 3;
        c.timer_due = kNow + 30;
        cases.push_back({"the caller looks before the timer is due", c, kNow + 3});
    }
    {
        PumpRestCall c = idle();
        c.timer_due = kNow + 33;
        c.frame_due = kNow + 100;
        cases.push_back({"a timer due first", c, kNow + 33});
    }
    {
        PumpRestCall c = idle();
        c.timer_due = kNow + 500;
        c.frame_due = kNow + 120;
        cases.push_back({"the screen's frame due first (a caret's blink, the frame shown again)", c, kNow + 120});
    }
    {
        PumpRestCall c = idle();
        c.timer_due = kNow - 5;
        cases.push_back({"a timer overdue: no wait", c, kNow - 5});
    }
    {
        PumpRestCall c = idle();
        c.pace_ms = 0;
        cases.push_back({"a caller that does not wait: no rest", c, kNow});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valdrenne_win32_rest_until(kNow, c.call), c.until);
    }
}

// A virtual clock, or a script with steps left, keeps the pace: the clock moves by it, call for call, whether or not the
// call had work, so a scripted run's frames are the same wherever it runs.
TEST(PumpRest, AScriptsRunKeepsItsPaceAndItsClockMoves)
{
    {
        vtest::ScopedVirtualClock clock(1000, 0);
        for (int work = 0; work < 2; ++work) {
            valdrenne_win32_pump_began();
            valdrenne_win32_pump_rest(8, work, 0);
            EXPECT_EQ(valdrenne_clock_ms(), 1008u + 8u * static_cast<uint64_t>(work));
        }
        valdrenne_win32_pump_began();
        valdrenne_win32_pump_rest(0, 0, 0);
        EXPECT_EQ(valdrenne_clock_ms(), 1016u) << "a caller that does not wait";
    }
    EXPECT_EQ(valdrenne_win32_paced(), 0);
    valdrenne_win32_set_scripted_pace(1);
    EXPECT_EQ(valdrenne_win32_paced(), 1);
    valdrenne_win32_set_scripted_pace(0);
}

// A frame goes up whatever the screen shows when it has put none up yet, when another screen's frames went up since,
// and when the window system said it may have lost the picture (a window event of any kind); the frame shown again
// falls due a while after the last.
TEST(PumpRest, AFrameIsDueWhenTheWindowMayNotShowTheScreen)
{
    valdrenne_input_gestures_reset();
    FrameShownRecord shown;
    EXPECT_EQ(valdrenne_win32_frame_forced(&shown), 1) << "none put up yet";
    EXPECT_EQ(valdrenne_win32_frame_due_ms(&shown), 0u);
    valdrenne_win32_frame_put_up(&shown);
    valdrenne_input_frame_presented();
    valdrenne_win32_frame_counted(&shown);
    EXPECT_EQ(valdrenne_win32_frame_forced(&shown), 0) << "the screen's own frame counted";
    EXPECT_EQ(valdrenne_win32_frame_due_ms(&shown), shown.at + VALDRENNE_FRAME_SHOWN_AGAIN_MS);

    valdrenne_input_frame_presented();  // another screen's frame
    EXPECT_EQ(valdrenne_win32_frame_forced(&shown), 1) << "another screen's frame went up";
    valdrenne_win32_frame_put_up(&shown);
    valdrenne_win32_frame_counted(&shown);
    EXPECT_EQ(valdrenne_win32_frame_forced(&shown), 0);

    for (const SDL_EventType type : {SDL_EVENT_WINDOW_EXPOSED, SDL_EVENT_WINDOW_RESIZED, SDL_EVENT_WINDOW_SHOWN}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        valdrenne_win32_note_window_event(&e);
        EXPECT_EQ(valdrenne_win32_frame_forced(&shown), 1) << "window event " << type;
        valdrenne_win32_frame_put_up(&shown);
        EXPECT_EQ(valdrenne_win32_frame_forced(&shown), 0);
    }
    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_EVENT_KEY_DOWN;
    valdrenne_win32_note_window_event(&key);
    EXPECT_EQ(valdrenne_win32_frame_forced(&shown), 0) << "input is no window event";
    valdrenne_input_gestures_reset();
}

// A call that posted a message (a timer came due in it) does not wait for input before its caller takes the message;
// the timers' next due time is the earliest of the window timers and the multimedia timers.
TEST(PumpRest, TimersAndPostedMessagesEndTheWait)
{
    vtest::ScopedVirtualClock clock(5000, 0);
    valdrenne_win32_runtime_reset();
    valdrenne_win32_mm_timers_reset();
    EXPECT_EQ(valdrenne_win32_next_timer_due(), UINT64_MAX);
    ASSERT_NE(ValdrenneSetTimer(nullptr, 0, 500, nullptr), 0u);
    EXPECT_EQ(valdrenne_win32_next_timer_due(), 5500u);
    const UINT mm = timeSetEvent(33, 0, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, 0, 1);
    ASSERT_NE(mm, 0u);
    EXPECT_EQ(valdrenne_win32_next_timer_due(), 5033u);
    timeKillEvent(mm);
    const uint64_t posted = valdrenne_win32_messages_posted();
    valdrenne_clock_advance(600);
    valdrenne_win32_runtime_tick();
    EXPECT_GT(valdrenne_win32_messages_posted(), posted) << "the timer's message";
    valdrenne_win32_runtime_reset();
    valdrenne_win32_message_queue_reset();
}

}  // namespace
