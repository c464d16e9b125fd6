// The input layer's two gesture rules, each fed events as the pumps hand them over. When: the presses of one button are
// counted by the times the input device gave them (the X server's, which the X11 event hook notes for the event SDL
// makes next), not by SDL's count, which follows when the program read them; where no time was noted SDL's count
// stands. Which screen: the second press of a double click taken by another screen than its first press is dropped
// with its release, the release of a press a screen that has since changed took is dropped, and within one screen
// every press is a click.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "win32/input_gestures.h"

namespace {

// A press or release of SDL's button at (x, y) with SDL's count of quick presses.
SDL_Event button(bool down, float x, float y, int sdl_clicks, int which = SDL_BUTTON_LEFT)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.button = static_cast<Uint8>(which);
    e.button.down = down;
    e.button.x = x;
    e.button.y = y;
    e.button.clicks = static_cast<Uint8>(sdl_clicks);
    return e;
}

// A press as a pump would see it: its device time noted (when it has one) as the X11 hook notes it, then counted as
// the event filter counts it before SDL queues it. Its count.
int pressed(float x, float y, int sdl_clicks, long device_time = -1, int which = SDL_BUTTON_LEFT)
{
    if (device_time >= 0) valdrenne_input_note_device_button(which, 1, x, y, static_cast<uint32_t>(device_time));
    SDL_Event e = button(true, x, y, sdl_clicks, which);
    valdrenne_input_count_clicks(&e);
    return e.button.clicks;
}

struct Presses {
    const char* name;
    struct Press {
        float x, y;
        int sdl_clicks;
        long device_time;  // -1: none noted
        int which;
    };
    std::vector<Press> presses;
    std::vector<int> counts;  // what the layer counts each press as
};

void PrintTo(const Presses& row, std::ostream* out)
{
    *out << row.name;
}

class DeviceTimes : public ::testing::TestWithParam<Presses> {
protected:
    void SetUp() override { valdrenne_input_gestures_reset(); }
    void TearDown() override { valdrenne_input_gestures_reset(); }
};

TEST_P(DeviceTimes, PressesAreCountedByWhenTheyWereGiven)
{
    const Presses& row = GetParam();
    for (size_t i = 0; i < row.presses.size(); ++i) {
        const Presses::Press& p = row.presses[i];
        EXPECT_EQ(pressed(p.x, p.y, p.sdl_clicks, p.device_time, p.which), row.counts[i]) << "press " << i;
        // Its release, noted and counted as the press was, repeats the press's count.
        if (p.device_time >= 0) valdrenne_input_note_device_button(p.which, 0, p.x, p.y, static_cast<uint32_t>(p.device_time + 40));
        SDL_Event up = button(false, p.x, p.y, 1, p.which);
        valdrenne_input_count_clicks(&up);
        EXPECT_EQ(up.button.clicks, row.counts[i]) << "the release of press " << i;
    }
}

constexpr int L = SDL_BUTTON_LEFT, R = SDL_BUTTON_RIGHT;

INSTANTIATE_TEST_SUITE_P(
    Gestures, DeviceTimes,
    ::testing::Values(
        // SDL read the second press 800 ms after the first (a busy pump) and counted it as a click of its own.
        Presses{"given 90 ms apart, read 800 ms apart", {{100, 100, 1, 1000, L}, {100, 100, 1, 1090, L}}, {1, 2}},
        // SDL read both in one batch and counted a double click.
        Presses{"given 600 ms apart, read in one batch", {{100, 100, 1, 1000, L}, {100, 100, 2, 1600, L}}, {1, 1}},
        Presses{"the double-click time is the last quick moment", {{100, 100, 1, 1000, L}, {100, 100, 1, 1500, L}, {100, 100, 1, 2001, L}}, {1, 2, 1}},
        Presses{"three quick presses", {{100, 100, 1, 1000, L}, {100, 100, 1, 1100, L}, {100, 100, 1, 1200, L}}, {1, 2, 3}},
        Presses{"six pixels apart on each axis, then seven", {{100, 100, 1, 1000, L}, {106, 94, 1, 1100, L}, {113, 94, 1, 1200, L}}, {1, 2, 1}},
        Presses{"two buttons count apart", {{100, 100, 1, 1000, L}, {100, 100, 1, 1050, R}, {100, 100, 1, 1100, L}}, {1, 1, 2}},
        // The server's clock wraps after 49 days: the difference of the two times still reads it.
        Presses{"across the wrap of the device's clock", {{100, 100, 1, 4294967246L, L}, {100, 100, 1, 30, L}}, {1, 2}},
        Presses{"a time noted before the last press's is no double click", {{100, 100, 1, 2000, L}, {100, 100, 2, 1900, L}}, {1, 1}},
        // Scripted input and the dummy driver have no device: SDL's count stands, and a press without a time never
        // pairs with one that has one.
        Presses{"no device time: SDL's count", {{100, 100, 1, -1, L}, {100, 100, 2, -1, L}, {100, 100, 1, 1000, L}}, {1, 2, 1}}),
    [](const ::testing::TestParamInfo<Presses>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        return name;
    });

// A time noted for an event SDL never made (another window's, the wheel's) stands for no other event.
TEST(DeviceTimes, ANoteCountsOnlyTheEventItWasNotedFor)
{
    valdrenne_input_gestures_reset();
    EXPECT_EQ(pressed(100, 100, 1, 1000), 1);
    valdrenne_input_note_device_button(R, 1, 100, 100, 1050);  // the other button's: SDL made no event of it
    EXPECT_EQ(pressed(100, 100, 1, -1), 1) << "a press with no time of its own keeps SDL's count";
    valdrenne_input_gestures_reset();
}

// ---- which screen ----------------------------------------------------------------------------------------------------------

class Ledger : public ::testing::Test {
protected:
    void SetUp() override { valdrenne_input_gestures_reset(); }
    void TearDown() override { valdrenne_input_gestures_reset(); }
};

TEST_F(Ledger, WithinOneScreenEveryPressIsAClick)
{
    const uint32_t first = valdrenne_input_gesture_press(L, 1), second = valdrenne_input_gesture_press(L, 2);
    EXPECT_EQ(valdrenne_input_gesture_take(first, 1), 0);
    EXPECT_EQ(valdrenne_input_gesture_take(first, 0), 0);
    EXPECT_EQ(valdrenne_input_gesture_take(second, 1), 0) << "a double click on one screen is two clicks";
    EXPECT_EQ(valdrenne_input_gesture_take(second, 0), 0);
}

TEST_F(Ledger, TheSecondPressOfADoubleClickIsNoClickForTheNextScreen)
{
    const uint32_t first = valdrenne_input_gesture_press(L, 1), second = valdrenne_input_gesture_press(L, 2);
    EXPECT_EQ(valdrenne_input_gesture_take(first, 1), 0);
    EXPECT_EQ(valdrenne_input_gesture_take(first, 0), 0);
    valdrenne_input_screen_changed();  // the click closed its screen
    EXPECT_EQ(valdrenne_input_gesture_take(second, 1), 1) << "the second press";
    EXPECT_EQ(valdrenne_input_gesture_take(second, 0), 1) << "its release";
    // A third quick press starts a gesture of its own, and the next screen takes it.
    const uint32_t third = valdrenne_input_gesture_press(L, 3);
    EXPECT_EQ(valdrenne_input_gesture_take(third, 1), 0);
    EXPECT_EQ(valdrenne_input_gesture_take(third, 0), 0);
}

TEST_F(Ledger, TheReleaseOfAClickThatChangedTheScreenReachesNothingBeneath)
{
    const uint32_t press = valdrenne_input_gesture_press(L, 1);
    EXPECT_EQ(valdrenne_input_gesture_take(press, 1), 0);
    valdrenne_input_screen_changed();  // the press closed a notice
    EXPECT_EQ(valdrenne_input_gesture_take(press, 0), 1);
    EXPECT_EQ(valdrenne_input_gesture_message_drops(press, 0), 1) << "nor its message taken from the queue";
}

TEST_F(Ledger, APressGivenToTheScreenBeforeTakesItsSecondPressWithIt)
{
    const uint32_t first = valdrenne_input_gesture_press(L, 1), second = valdrenne_input_gesture_press(L, 2);
    valdrenne_input_gesture_discard(first);
    EXPECT_EQ(valdrenne_input_gesture_take(second, 1), 1);
}

TEST_F(Ledger, AMessageOfASecondPressIsJudgedWhenALoopTakesIt)
{
    // A window mode's pump reads both presses before the first one's message closes a dialog.
    SDL_Event e = button(true, 100, 100, 1);
    uint32_t first = 0, second = 0;
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, &first), 0);
    e = button(true, 100, 100, 2);
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, &second), 0);
    EXPECT_NE(second, 0u);
    EXPECT_EQ(valdrenne_input_gesture_message_drops(second, 1), 0) << "taken on the screen its first press went to";
    valdrenne_input_screen_changed();
    EXPECT_EQ(valdrenne_input_gesture_message_drops(second, 1), 1) << "taken after the dialog closed";
    EXPECT_EQ(valdrenne_input_gesture_message_drops(second, 0), 1) << "its release";
    EXPECT_EQ(valdrenne_input_gesture_message_drops(first, 1), 0) << "the first press stays its window's";
}

TEST_F(Ledger, ThePressAfterAnAnsweredBoxIsTheAnsweringClicksSecond)
{
    valdrenne_input_gesture_box_answered();
    SDL_Event e = button(true, 100, 100, 1);
    e.button.padding = 1;  // a device's press, as the event filter marks it
    e.common.timestamp = SDL_GetTicksNS();
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, nullptr), 1) << "a press right after the box's answer";
    SDL_Event up = button(false, 100, 100, 1);
    EXPECT_EQ(valdrenne_input_gesture_drops(&up, nullptr), 1) << "its release";
    e.common.timestamp = SDL_GetTicksNS();
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, nullptr), 0) << "only the first press after the box";

    // A press given before the box came (SDL had it before the answer) is the screen's.
    const Uint64 before = SDL_GetTicksNS();
    SDL_Delay(2);
    valdrenne_input_gesture_box_answered();
    e.common.timestamp = before;
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, nullptr), 0);
    // One given well after the answer is a click of its own.
    valdrenne_input_gesture_box_answered();
    e.common.timestamp = SDL_GetTicksNS() + SDL_MS_TO_NS(VALDRENNE_DOUBLE_CLICK_MS + 100);
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, nullptr), 0);
    // A script's press right after it (no device gave it) is a click of its own.
    valdrenne_input_gesture_box_answered();
    e.button.padding = 0;
    e.common.timestamp = SDL_GetTicksNS();
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, nullptr), 0);
}

}  // namespace
