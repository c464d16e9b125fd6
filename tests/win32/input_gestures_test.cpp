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

// A press right after a box was answered, as a window mode's pump reads it: a device's press (the event filter marks
// it so) at (x, y), `after_ms` after the answer by SDL's time.
SDL_Event press_after_box(float x, float y, long after_ms, bool device = true)
{
    SDL_Event e = button(true, x, y, 1);
    e.button.padding = device ? 1 : 0;
    e.common.timestamp = SDL_GetTicksNS() + SDL_MS_TO_NS(static_cast<Uint64>(after_ms));
    return e;
}

struct BoxCase {
    const char* name;
    int by_click;            // the box answered by a click (else by a key)
    float x, y;              // the press, the answering click at (100, 100)
    long after_ms;           // the press after the answer
    bool device;             // a device gave the press
    bool dropped;
};

TEST_F(Ledger, OnlyTheSecondPressOfTheClickThatAnsweredABoxIsDropped)
{
    const BoxCase cases[] = {
        {"the double click's second press, on the spot, at once", 1, 100, 100, 0, true, true},
        {"within the double-click distance", 1, 100 + VALDRENNE_DOUBLE_CLICK_DISTANCE, 100 - VALDRENNE_DOUBLE_CLICK_DISTANCE, 0, true, true},
        {"a click elsewhere at once", 1, 100 + VALDRENNE_DOUBLE_CLICK_DISTANCE + 1, 100, 0, true, false},
        {"a click far away at once", 1, 600, 400, 0, true, false},
        {"on the spot, past the double-click time", 1, 100, 100, VALDRENNE_DOUBLE_CLICK_MS + 100, true, false},
        {"after Enter or Escape answered, on the spot, at once", 0, 100, 100, 0, true, false},
        {"a script's press (no device time)", 1, 100, 100, 0, false, false},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        valdrenne_input_gestures_reset();
        valdrenne_input_gesture_box_answered(c.by_click, 100, 100);
        SDL_Event e = press_after_box(c.x, c.y, c.after_ms, c.device);
        EXPECT_EQ(valdrenne_input_gesture_drops(&e, nullptr), c.dropped ? 1 : 0) << "the press";
        SDL_Event up = button(false, c.x, c.y, 1);
        EXPECT_EQ(valdrenne_input_gesture_drops(&up, nullptr), c.dropped ? 1 : 0) << "its release";
        // Only the first press after the box can be the answering click's second.
        SDL_Event next = press_after_box(100, 100, 0);
        EXPECT_EQ(valdrenne_input_gesture_drops(&next, nullptr), 0) << "the press after it";
    }
    // A press given before the box came (SDL had it before the answer) is the screen's.
    valdrenne_input_gestures_reset();
    const Uint64 before = SDL_GetTicksNS();
    SDL_Delay(2);
    valdrenne_input_gesture_box_answered(1, 100, 100);
    SDL_Event e = press_after_box(100, 100, 0);
    e.common.timestamp = before;
    EXPECT_EQ(valdrenne_input_gesture_drops(&e, nullptr), 0);
}

// ---- keys ------------------------------------------------------------------------------------------------------------------

// A held key belongs to the screen that took its press: its repeats answer that screen alone. A screen that opens while
// it is held waits for a new press.
TEST_F(Ledger, AHeldKeysRepeatsAreOnlyTheScreenThatTookItsPress)
{
    constexpr int32_t kRight = 0x4D00, kUp = 0x4800;
    const uint32_t press = valdrenne_input_key_given(kRight, 0);
    const uint32_t repeat = valdrenne_input_key_given(kRight, 1);
    EXPECT_EQ(repeat, press) << "a repeat carries its press's tag";
    EXPECT_EQ(valdrenne_input_key_repeat_refused(repeat), 0) << "a repeat whose press still waits to be taken";
    valdrenne_input_key_taken(press);
    EXPECT_EQ(valdrenne_input_key_repeat_refused(repeat), 0) << "the screen that took the press takes its repeats";
    valdrenne_input_screen_changed();  // the walk led into a town, a notice came up
    EXPECT_EQ(valdrenne_input_key_repeat_refused(valdrenne_input_key_given(kRight, 1)), 1) << "the repeats are not the next screen's";
    EXPECT_EQ(valdrenne_input_key_repeat_refused(valdrenne_input_key_given(kUp, VALDRENNE_KEY_HELD_ON)), 1)
        << "nor the held arrow's going on after another is let go";
    // A new press of the key is the new screen's, and so are its repeats.
    const uint32_t again = valdrenne_input_key_given(kRight, 0);
    valdrenne_input_key_taken(again);
    EXPECT_EQ(valdrenne_input_key_repeat_refused(valdrenne_input_key_given(kRight, 1)), 0);
    // A press left with the screen before takes its repeats with it; a repeat of a key never pressed is none.
    const uint32_t left = valdrenne_input_key_given(kUp, 0);
    valdrenne_input_key_discard(left);
    EXPECT_EQ(valdrenne_input_key_repeat_refused(valdrenne_input_key_given(kUp, 1)), 1);
    EXPECT_EQ(valdrenne_input_key_repeat_refused(valdrenne_input_key_given('z', 1)), 1);
}

TEST_F(Ledger, AScreenReadingKeyEventsItselfTakesNoRepeatOfAKeyHeldBeforeIt)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_KEY_DOWN;
    e.key.key = SDLK_DOWN;
    e.key.repeat = true;
    EXPECT_EQ(valdrenne_input_key_event_refused(&e), 1) << "a repeat of a key held when the screen came";
    e.key.repeat = false;
    EXPECT_EQ(valdrenne_input_key_event_refused(&e), 0) << "a new press";
    e.key.repeat = true;
    EXPECT_EQ(valdrenne_input_key_event_refused(&e), 0) << "its repeats";
    valdrenne_input_screen_changed();
    EXPECT_EQ(valdrenne_input_key_event_refused(&e), 1) << "not the next screen's";
}

// ---- the view ------------------------------------------------------------------------------------------------------------

// A screen answers only input given once it is on view: from the first frame presented after it came.
TEST_F(Ledger, InputReadBeforeTheScreensFirstFrameWasGivenBeforeIt)
{
    valdrenne_input_frame_presented();
    const uint32_t on_the_screen_before = valdrenne_input_frames_presented();
    valdrenne_input_screen_changed();
    EXPECT_EQ(valdrenne_input_view_pending(), 1) << "no frame has shown the new screen";
    const uint32_t read_before_its_frame = valdrenne_input_frames_presented();  // read by the pump that presents it
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_view_pending(), 0);
    const uint32_t read_after_its_frame = valdrenne_input_frames_presented();
    EXPECT_EQ(valdrenne_input_given_before_view(on_the_screen_before), 1);
    EXPECT_EQ(valdrenne_input_given_before_view(read_before_its_frame), 1);
    EXPECT_EQ(valdrenne_input_given_before_view(read_after_its_frame), 0);

    // A message box is a window of its own: the screen under it showed all along, and what was given to it is its.
    valdrenne_input_box_went();
    EXPECT_EQ(valdrenne_input_given_before_view(read_after_its_frame), 0);
}

// The frames of an animation that brings a screen (a zoom, a dissolve) show a picture without what will answer: what
// is given while it plays, or after it until the screen waits for input with its controls drawn, answers nothing, and
// the screen is on view from the first frame presented once it waits. How the screen comes to wait changes nothing:
// its first wait or panel counts it as a screen of its own, or it only looks for input.
struct Waits {
    const char* name;
    void (*wait)();
};

void PrintTo(const Waits& row, std::ostream* out)
{
    *out << row.name;
}

class AnimationBringsAScreen : public ::testing::TestWithParam<Waits> {
protected:
    void SetUp() override { valdrenne_input_gestures_reset(); }
    void TearDown() override
    {
        valdrenne_input_set_animation_hook(nullptr);
        valdrenne_input_gestures_reset();
    }
};

std::vector<int> g_animation_frames_seen;

TEST_P(AnimationBringsAScreen, NothingGivenBeforeItWaitsWithItsControlsDrawnAnswersIt)
{
    valdrenne_input_frame_presented();
    valdrenne_input_screen_changed();  // the wait before the animation: the screen before, closing
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_view_pending(), 0);
    g_animation_frames_seen.clear();
    valdrenne_input_set_animation_hook([](int frame) { g_animation_frames_seen.push_back(frame); });
    std::vector<uint32_t> given;
    valdrenne_input_animation_begins();
    for (int i = 0; i < 3; ++i) {
        given.push_back(valdrenne_input_frames_presented());
        EXPECT_EQ(valdrenne_input_view_pending(), 1) << "frame " << i << " of the animation";
        valdrenne_input_frame_presented();
        // A second animation of the same opening (the lair's pause after its dissolve) plays within it.
        if (i == 1) {
            valdrenne_input_animation_begins();
            valdrenne_input_frame_presented();
            valdrenne_input_animation_ends();
        }
    }
    given.push_back(valdrenne_input_frames_presented());
    EXPECT_EQ(valdrenne_input_animation_playing(), 1);
    valdrenne_input_animation_ends();
    EXPECT_EQ(valdrenne_input_animation_playing(), 0);
    EXPECT_EQ(g_animation_frames_seen, (std::vector<int>{1, 2, 3, 4, 0})) << "the hook at each frame and at the end";
    // The screen is made: frames may come before it waits (a pause), and what they show still answers nothing.
    EXPECT_EQ(valdrenne_input_view_pending(), 1) << "the animation is over, the screen does not wait yet";
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_view_pending(), 1) << "a frame after the animation, before the screen waits";
    given.push_back(valdrenne_input_frames_presented());

    GetParam().wait();
    EXPECT_EQ(valdrenne_input_view_pending(), 1) << "the frame with the screen's controls is still to come";
    const uint32_t read_by_the_pump_that_shows_it = valdrenne_input_frames_presented();
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_view_pending(), 0);
    const uint32_t once_it_shows = valdrenne_input_frames_presented();
    for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(valdrenne_input_given_before_view(given[i]), 1) << "given at " << i;
    EXPECT_EQ(valdrenne_input_given_before_view(read_by_the_pump_that_shows_it), 1);
    EXPECT_EQ(valdrenne_input_given_before_view(once_it_shows), 0);
    // Its wait goes on: a look for input, once it waits, moves nothing.
    valdrenne_input_screen_reads();
    EXPECT_EQ(valdrenne_input_given_before_view(once_it_shows), 0);
    valdrenne_input_frame_presented();
    EXPECT_EQ(g_animation_frames_seen.size(), 5u) << "the hook is called only while an animation plays";
}

INSTANTIATE_TEST_SUITE_P(Ledger, AnimationBringsAScreen,
                         ::testing::Values(Waits{"ItsFirstWait", valdrenne_input_screen_changed},
                                           Waits{"ItsViewDrawnAnew", valdrenne_input_view_changed},
                                           Waits{"ItsFirstLookForInput", valdrenne_input_screen_reads}),
                         [](const ::testing::TestParamInfo<Waits>& info) { return std::string(info.param.name); });

// A screen that comes while an animation plays (its first wait counted in the middle) is still off view until the
// animation is over and the screen waits again.
TEST_F(Ledger, AScreenCountedWhileAnAnimationPlaysWaitsForItsEnd)
{
    valdrenne_input_animation_begins();
    valdrenne_input_frame_presented();
    valdrenne_input_screen_changed();
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_view_pending(), 1);
    valdrenne_input_animation_ends();
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_view_pending(), 1);
    valdrenne_input_screen_reads();
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_view_pending(), 0);
    // An end without a beginning changes nothing.
    valdrenne_input_animation_ends();
    EXPECT_EQ(valdrenne_input_view_pending(), 0);
}

// The window modes' pumps read an event and hand it on at once: whatever a player gave before the screen's first frame
// is dropped as it is read, the press with its release, the key with its repeats and its text; a key's release goes on
// (a reader that saw its press must see it end).
TEST_F(Ledger, TheWindowModesDropWhatWasGivenBeforeTheScreenShowed)
{
    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_EVENT_KEY_DOWN;
    key.key.key = SDLK_RETURN;
    SDL_Event text;
    SDL_zero(text);
    text.type = SDL_EVENT_TEXT_INPUT;
    SDL_Event key_up = key;
    key_up.type = SDL_EVENT_KEY_UP;
    SDL_Event wheel;
    SDL_zero(wheel);
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    SDL_Event press = button(true, 100, 100, 1), release = button(false, 100, 100, 1);

    valdrenne_input_screen_changed();  // a dialog came: its first frame is still to be presented
    EXPECT_EQ(valdrenne_input_gesture_drops(&key, nullptr), 1) << "the key";
    EXPECT_EQ(valdrenne_input_gesture_drops(&text, nullptr), 1) << "its text";
    EXPECT_EQ(valdrenne_input_gesture_drops(&wheel, nullptr), 1) << "a wheel step";
    EXPECT_EQ(valdrenne_input_gesture_drops(&press, nullptr), 1) << "a press";
    valdrenne_input_frame_presented();
    EXPECT_EQ(valdrenne_input_gesture_drops(&release, nullptr), 1) << "its release, read once the dialog shows";
    EXPECT_EQ(valdrenne_input_gesture_drops(&key_up, nullptr), 0) << "the key's release";
    key.key.repeat = true;
    EXPECT_EQ(valdrenne_input_gesture_drops(&key, nullptr), 1) << "the held key's repeat";
    EXPECT_EQ(valdrenne_input_gesture_drops(&text, nullptr), 1) << "the repeat's text";

    // Given once the dialog shows, each is the dialog's.
    key.key.repeat = false;
    EXPECT_EQ(valdrenne_input_gesture_drops(&key, nullptr), 0);
    EXPECT_EQ(valdrenne_input_gesture_drops(&text, nullptr), 0);
    key.key.repeat = true;
    EXPECT_EQ(valdrenne_input_gesture_drops(&key, nullptr), 0) << "its repeat";
    EXPECT_EQ(valdrenne_input_gesture_drops(&wheel, nullptr), 0);
    EXPECT_EQ(valdrenne_input_gesture_drops(&press, nullptr), 0);
    EXPECT_EQ(valdrenne_input_gesture_drops(&release, nullptr), 0);
}

}  // namespace
