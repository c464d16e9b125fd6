// The scripted-input seam in process: each step becomes the SDL events a player's input makes, a step is fed only
// when SDL's queue is empty, waits take frames, and held modifiers reach later key events and SDL's own state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_test_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/input_gestures.h"

// Drives the input script one frame at a time against a real SDL queue and checks what comes out.
// A script is loaded as text, each call of the script's frame function may push the events of one
// step, and the test then drains the queue and compares types, keys and counts. Draining matters,
// because an event left behind holds back the next step. The later tests cover the frame budget,
// the virtual clock and the conversion of typed UTF-8 to Windows-1252, which needs no fixture.
HOST_WINDOW_TEST_FILE();

namespace {

class InputScriptTest : public hostkit::HostTest {
protected:
    // Returns void because ASSERT_EQ leaves the function it stands in with a bare return; the
    // loader's own message is printed when a script is refused.
    void load(const char* script)
    {
        char error[128] = "";
        ASSERT_EQ(valdrenne_input_script_load_text(script, error, sizeof error), 1) << error;
    }
    // Feeds one frame and takes what it pushed.
    std::vector<SDL_Event> frame()
    {
        // Fed before the drain, so the script sees the queue exactly as the previous call or the
        // test left it.
        valdrenne_input_script_frame(g_renderer);
        std::vector<SDL_Event> events;
        SDL_Event e;
        // Polls until the queue is empty, which lets the next call feed a step. Window events are
        // taken off too but not returned, since they are not script input and would upset the
        // exact counts the tests expect.
        while (SDL_PollEvent(&e))
            if (e.type < SDL_EVENT_WINDOW_FIRST || e.type > SDL_EVENT_WINDOW_LAST) events.push_back(e);
        return events;
    }
};

TEST_F(InputScriptTest, StepsBecomeTheEventsOfAPlayersInput)
{
    load("# a comment\n"
         "\n"
         "key Escape\n"
         "keydown Left Ctrl\n"
         "key A\n"
         "keyup Left Ctrl\n"
         "text h\xC3\xA9\n"
         "click 100 200 right 2\n"
         "wheel 10 20 -1.5\n"
         "quit\n");
    // The comment line and the blank line take no frame: the first frame already gives the press
    // and release of Escape.
    std::vector<SDL_Event> e = frame();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].type, SDL_EVENT_KEY_DOWN);
    EXPECT_EQ(e[0].key.key, SDLK_ESCAPE);
    EXPECT_EQ(e[1].type, SDL_EVENT_KEY_UP);

    // A keydown step pushes the press alone, so Left Ctrl stays held across the following frames
    // until its keyup step.
    e = frame();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(SDL_GetModState() & SDL_KMOD_LCTRL, SDL_KMOD_LCTRL) << "a held modifier is SDL's state too";
    e = frame();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].key.key, SDLK_A);
    EXPECT_EQ(e[0].key.mod & SDL_KMOD_LCTRL, SDL_KMOD_LCTRL);
    e = frame();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(SDL_GetModState() & SDL_KMOD_CTRL, 0);

    e = frame();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, SDL_EVENT_TEXT_INPUT);
    EXPECT_STREQ(e[0].text.text, "h\xC3\xA9");

    e = frame();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, SDL_EVENT_MOUSE_MOTION);
    EXPECT_EQ(e[1].type, SDL_EVENT_MOUSE_BUTTON_DOWN);
    EXPECT_EQ(e[1].button.button, SDL_BUTTON_RIGHT);
    EXPECT_EQ(e[1].button.clicks, 2);
    EXPECT_EQ(e[2].type, SDL_EVENT_MOUSE_BUTTON_UP);
    float x = 0;
    float y = 0;
    // The event carries window coordinates, so they are converted back through the renderer before
    // being compared with the script's 100 and 200.
    SDL_RenderCoordinatesFromWindow(g_renderer, e[1].button.x, e[1].button.y, &x, &y);
    EXPECT_EQ(x, 100.0f) << "frame coordinates, as the pumps convert them back";
    EXPECT_EQ(y, 200.0f);

    e = frame();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[1].type, SDL_EVENT_MOUSE_WHEEL);
    EXPECT_EQ(e[1].wheel.y, -1.5f);

    e = frame();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, SDL_EVENT_QUIT);
    EXPECT_EQ(valdrenne_input_script_finished(), 1);
    // A finished script feeds nothing more, and further frames are harmless.
    EXPECT_TRUE(frame().empty());
}

TEST_F(InputScriptTest, AStepWaitsForAnEmptyQueueAndAWaitTakesItsFrames)
{
    load("wait 3\nkey Return\n");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(frame().empty()) << "frame " << i;
    SDL_Event pending = hostkit::key_event(SDLK_B, true);
    SDL_PushEvent(&pending);
    valdrenne_input_script_frame(g_renderer);  // the queue still holds an event: nothing is fed
    // B is still queued when this call tries to feed, so Return is held back again and only B is
    // drained; the next frame finds the queue empty and gives Return.
    std::vector<SDL_Event> e = frame();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].key.key, SDLK_B);
    e = frame();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].key.key, SDLK_RETURN);
    // Frames that feed nothing count too: three waiting, two held back by B and one for Return
    // make 6.
    EXPECT_EQ(valdrenne_input_script_frames(), 6);
}

// A script gives its input to what it sees: while a screen that came has had no frame presented, input given would be
// given to the one before it, and the step waits for the frame.
TEST_F(InputScriptTest, AStepWaitsUntilTheScreenThatCameHasShown)
{
    load("key Return\n");
    // From here until a frame is presented the step is withheld, even though the queue is empty.
    valdrenne_input_screen_changed();
    EXPECT_TRUE(frame().empty()) << "fed before the screen showed";
    valdrenne_input_frame_presented();
    const std::vector<SDL_Event> e = frame();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].key.key, SDLK_RETURN);
}

TEST_F(InputScriptTest, LinesThatAreNotStepsAreRefusedWithTheirNumber)
{
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 2\nfly 3\n", "input script line 2: unknown step"},
        {"key\n", "input script line 1: wrong arguments"},
        {"key NoSuchKey\n", "input script line 1: unknown key name"},
        {"click 10\n", "input script line 1: wrong arguments"},
        {"click 10 20 sideways\n", "input script line 1: wrong arguments"},
        {"wait 0\n", "input script line 1: wrong arguments"},
        {"move 1 2 3\n", "input script line 1: wrong arguments"},
        {"text\n", "input script line 1: wrong arguments"},
        {"quit now\n", "input script line 1: wrong arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        char error[128] = "";
        EXPECT_EQ(valdrenne_input_script_load_text(c.script, error, sizeof error), 0);
        EXPECT_STREQ(error, c.error);
    }
}

TEST_F(InputScriptTest, AFrameBeyondTheBudgetEndsTheProcess)
{
    // The fast style forks at the statement, so the child inherits the budget and renderer already
    // set up here.
    GTEST_FLAG_SET(death_test_style, "fast");
    valdrenne_input_script_set_frame_budget(3);
    EXPECT_EXIT(
        {
            for (int i = 0; i < 4; ++i) valdrenne_input_script_frame(g_renderer);
            std::_Exit(0);
        },
        testing::ExitedWithCode(VALDRENNE_FRAME_BUDGET_STATUS), "valdrenne: frame budget of 3 frames used up");
    // The child's four frames were counted in its own process, so this process still starts from
    // none and may use all 3.
    for (int i = 0; i < 3; ++i) valdrenne_input_script_frame(g_renderer);  // within the budget
    EXPECT_EQ(valdrenne_input_script_frames(), 3);
}

TEST_F(InputScriptTest, AFrameLengthPutsTheProgramOnVirtualTimeThatEachFrameMoves)
{
    for (const char* bad : {"0", "-5", "16ms", "1001"}) {
        vtest::ScopedEnv length("VALDRENNE_FRAME_MS", bad);
        char error[128] = "";
        EXPECT_EQ(valdrenne_input_script_load_from_environment(error, sizeof error), 0) << bad;
        EXPECT_NE(std::string(error).find("VALDRENNE_FRAME_MS"), std::string::npos) << bad;
    }
    {
        vtest::ScopedEnv length("VALDRENNE_FRAME_MS", "16");
        char error[128] = "";
        ASSERT_EQ(valdrenne_input_script_load_from_environment(error, sizeof error), 1) << error;
    }
    ASSERT_TRUE(valdrenne_clock_is_virtual());
    // With 16 ms a frame, ten frames add 160 and one read adds 1, so the two readings differ by
    // 161.
    const uint64_t before = valdrenne_clock_ms();  // a read moves the time by one
    for (int i = 0; i < 10; ++i) valdrenne_input_script_frame(g_renderer);
    EXPECT_EQ(valdrenne_clock_ms() - before, 10u * 16u + 1u);
    valdrenne_input_script_reset();
    // The clock is not part of the fixture object, so the test puts real time back itself.
    valdrenne_clock_set_real();
}

// Windows-1252 conversion of typed text, including what does not fit.
TEST(TypedText, Utf8ToWindows1252DropsWhatHasNoForm)
{
    // The malformed rows would show a lenient decoder: an overlong slash that was accepted would
    // give two slashes, and a stray 0x80 copied through would read as the euro sign.
    const struct {
        const char* utf8;
        const char* expected;
    } cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
        {"\xE2\x82\xAC 5", "\x80 5"},
        {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},
        {"\xC2\x81x", "x"},                  // a C1 control: no Windows-1252 byte
        {"\xE4\xB8\xAD\xF0\x9F\x98\x80!", "!"},  // CJK and an emoji
        {"\xC0\xAF/", "/"},                 // an overlong slash
        {"\xED\xA0\x80z", "z"},             // a surrogate
        {"\xFFy\x80", "y"},                 // stray bytes
        {"", ""},
    };
    for (const auto& c : cases) {
        char out[32];
        // The result counts the bytes written, without the terminator.
        EXPECT_EQ(valdrenne_utf8_to_windows_1252(c.utf8, out, sizeof out), std::strlen(c.expected));
        EXPECT_STREQ(out, c.expected) << c.utf8;
    }
    // Three bytes hold two characters and the terminator, so the text is cut to "ab" and 2 is
    // returned, not the 6 the whole would need.
    char small[3];
    EXPECT_EQ(valdrenne_utf8_to_windows_1252("abcdef", small, sizeof small), 2u);
    EXPECT_STREQ(small, "ab");
    // The buffer still holds "ab" here, so the empty string afterwards shows that a null source
    // also writes the terminator.
    EXPECT_EQ(valdrenne_utf8_to_windows_1252(nullptr, small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
}

}  // namespace
