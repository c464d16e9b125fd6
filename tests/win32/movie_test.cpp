// The movie window on the virtual clock: the name mapping, the failures that answer NULL, the frame timing with
// its 67 ms rule for frames without a duration, the sound, stopping and resuming, the end of a movie, the
// parent notification of clicks, the palette message and the release of a record with its window.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/held_audio.h"
#include "support/test_support.h"
#include "win32/asset_manager.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"
#include "win32/media_fixtures.h"
#include "win32/sdl.h"
#include "win32/message_log.h"
#include "win32/vfw_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

using namespace msglog;

namespace {

// Opaque colours whose three channels all differ, so a mix-up of channels in decoding or drawing
// changes the value that is read back.
constexpr uint32_t kRed = 0xFFE02010u;
constexpr uint32_t kGreen = 0xFF20C040u;
constexpr uint32_t kBlue = 0xFF1030D0u;
constexpr int kWidth = 40;
constexpr int kHeight = 30;
constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | MCIWNDF_NOTIFYMODE | MCIWNDF_NOPLAYBAR;

// A change of frame or of the finished flag, at milliseconds since a start.
struct Change {
    // Relative to the start handed to run(), not an absolute clock reading.
    uint64_t at;
    int32_t frame;
    int32_t finished;
    bool operator==(const Change&) const = default;
};

// Lets gtest print a readable timeline when two lists of changes differ.
std::ostream& operator<<(std::ostream& out, const Change& c)
{
    return out << "{" << c.at << " ms, frame " << c.frame << ", finished " << c.finished << "}";
}

// Gives each test a virtual clock, an asset folder of its own, a running sound library and a
// recording parent window. Time moves only when a test advances the clock, which makes the
// expected times exact.
class MovieWindow : public WindowTest {
protected:
    void SetUp() override
    {
        // Has to come first: it resets the layer and registers the recording class from which the
        // parent window is created below.
        WindowTest::SetUp();
        // The audio starts as the program starts it, through the sound library, on a subsystem of its own: the
        // library asks for the run's device afresh, whatever device (or lack of one) an earlier test's subsystem had.
        while (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // A fatal failure here makes gtest skip the test body, so no test runs on a sound library
        // that did not start.
        ASSERT_EQ(InitSnd(nullptr), 0) << SDL_GetError();
        valdrenne_assets_set_root(root_.path().c_str());
        // Durations 0, 100 and 50 ms: the first frame takes the 67 ms rule.
        put_movie("coin", {{kRed, 0}, {kGreen, 100}, {kBlue, 50}});
        // 300 ms at 22050 Hz are 6615 frames, which is 13230 bytes of 16-bit mono data. The file
        // shares the movie's base name, and that is how the two are paired.
        root_.write("statwin_sdl/coin.wav", mediafix::wav(22050, 1, mediafix::frames_for_ms(22050, 300)));
        parent_ = create("parent", WS_VISIBLE, nullptr, 0, 0, 300, 200);
        ASSERT_NE(parent_, nullptr);
        // Drops the messages of the parent's creation, so tests see only what the movie window
        // causes.
        clear();
    }
    void TearDown() override
    {
        // The windows go first, while the sound library is still up, because a movie window may
        // hold an audio stream until it is destroyed.
        WindowTest::TearDown();
        EXPECT_EQ(g_mci_windows, nullptr) << "the layer reset destroys movie windows and frees their records";
        valdrenne_assets_set_root(nullptr);
        ReleaseSnd();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The name should be in lower case, since a movie is looked up under the lower-case form of
    // the name asked for.
    void put_movie(const std::string& name, const std::vector<mediafix::MovieFrame>& frames)
    {
        root_.write("statwin_sdl/" + name + ".webp", mediafix::webp_movie(kWidth, kHeight, frames));
    }

    // Answers null when the movie cannot be opened. The window is a child of parent_, so it dies
    // with the parent or with the layer reset.
    HWND open(const char* file) { return MCIWndCreateA(parent_, nullptr, kStyle, file); }

    // Delivers everything due now, timers included.
    static void pump()
    {
        // Runs until the queue is empty. The virtual clock stands still meanwhile, so the loop
        // does not make further timers due by itself.
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }

    // The colour at the centre of the window's backing DC as 0xFFRRGGBB.
    static uint32_t shown(HWND window)
    {
        int stride = 0;
        uint8_t* pixels = valdrenne_dc_pixels(valdrenne_window_backing_dc(window), &stride);
        // 0 has no alpha and therefore equals none of the three test colours; a missing backing DC
        // shows up as a failed comparison.
        if (pixels == nullptr) return 0;
        // Row 15 and column 20 of the 40 x 30 picture, at four bytes a pixel. The bytes lie in the
        // order blue, green, red, and the fourth is not read.
        const uint8_t* p = pixels + static_cast<size_t>(stride) * (kHeight / 2) + 4 * (kWidth / 2);
        return 0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
    }

    // Steps the clock one millisecond at a time for `ms`, pumping after each step, and logs every change of
    // frame or of the finished flag.
    static std::vector<Change> run(MovieRecord* record, uint64_t start, uint64_t ms)
    {
        std::vector<Change> changes;
        // Starts from the present state, so a call in the middle of a movie reports only what
        // changes from then on.
        int32_t frame = record->frame_index;
        int32_t finished = record->finished;
        for (uint64_t i = 0; i < ms; ++i) {
            valdrenne_clock_advance(1);
            pump();
            // A frame and a finished flag that change in the same millisecond give one entry, not
            // two.
            if (record->frame_index != frame || record->finished != finished) {
                frame = record->frame_index;
                finished = record->finished;
                // Steps of one millisecond make this the exact time of the change. The start is
                // used only for this subtraction and does not move the clock.
                changes.push_back({valdrenne_clock_ms() - start, frame, finished});
            }
        }
        return changes;
    }

    // Set when the fixture is built, before SetUp, so a movie opened at the beginning of a test
    // starts at 10000. That is the start the tests pass to run().
    vtest::ScopedVirtualClock clock_{10000, 0};
    vtest::TempDir root_;
    HWND parent_ = nullptr;
};

// ---- opening ------------------------------------------------------------------------------------------------

TEST_F(MovieWindow, NamesMapToTheMovieFolderInLowerCase)
{
    // The folder part is dropped at either kind of slash, the extension is ignored and capitals
    // are folded; what remains has to be exactly "coin".
    struct Case {
        const char* file;
        bool opens;
    };
    // The rows that fail mark the limits: a second extension is not dropped, a path ending in a
    // separator leaves no name, and a longer name that merely begins with "coin" does not match.
    const std::vector<Case> cases = {
        {"D:\\Movies\\COIN.AVI", true}, {"coin", true},          {"Movies/Coin.mpg", true},
        {"a/b\\COIN.avi", true},        {"COIN.AVI.bak", false}, {"D:\\Movies\\", false},
        {"cointoss.avi", false},
    };
    for (const Case& c : cases) {
        HWND window = open(c.file);
        EXPECT_EQ(window != nullptr, c.opens) << c.file;
        // Closed at once, so the list of records is expected to be empty after the loop.
        if (window != nullptr) ValdrenneDestroyWindow(window);
    }
    EXPECT_EQ(g_mci_windows, nullptr);
}

TEST_F(MovieWindow, OpensSizedToTheFirstFrameAndShowsIt)
{
    HWND window = open("D:\\Movies\\COIN.AVI");
    ASSERT_NE(window, nullptr);
    char name[64];
    GetClassNameA(window, name, sizeof name);
    EXPECT_STREQ(name, "ValdrenneMCIWindow");
    EXPECT_EQ(GetParent(window), parent_);
    RECT rect;
    ASSERT_TRUE(ValdrenneGetClientRect(window, &rect));
    EXPECT_EQ(rect.right - rect.left, kWidth);
    EXPECT_EQ(rect.bottom - rect.top, kHeight);
    EXPECT_EQ(shown(window), kRed);

    // The record holds the playing state that belongs to the window. Records form a linked list
    // from g_mci_windows.
    MovieRecord* record = find_mci_record(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(g_mci_windows, record);
    EXPECT_EQ(record->frame_index, 0);
    EXPECT_EQ(record->next_frame_time, 10000u + 67u) << "a frame without a duration lasts 67 ms";
    EXPECT_EQ(record->playing, 0) << "a movie waits for MCI_PLAY";
    EXPECT_NE(record->wav_data, nullptr) << "coin.wav was found beside the movie";
    // Counted in bytes: 6615 frames of two bytes each make 13230.
    EXPECT_EQ(record->wav_length, mediafix::frames_for_ms(22050, 300) * 2);
    // The sound was loaded with the movie, but a stream for it exists only once the movie is
    // played.
    EXPECT_EQ(record->audio_stream, nullptr);

    HWND second = open("coin.avi");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(g_mci_windows, find_mci_record(second)) << "newest first";
    EXPECT_EQ(g_mci_windows->next, record);
}

TEST_F(MovieWindow, MissingOrUnreadableMoviesAnswerNull)
{
    root_.write("statwin_sdl/junk.webp", std::string(300, 'j'));
    // The RIFF header and the VP8X chunk take the first 30 bytes and the ANIM chunk the next 14,
    // so a cut at 40 falls inside ANIM, before any frame.
    root_.write("statwin_sdl/cut.webp", mediafix::webp_movie(kWidth, kHeight, {{kRed, 10}}).substr(0, 40));
    root_.write("statwin_sdl/still.webp", "RIFF\x04\0\0\0WEBP");
    // A sound movie under a name with a capital. The request for upper.avi looks for the
    // lower-case name and must not find this file.
    root_.write("statwin_sdl/Upper.webp", mediafix::webp_movie(kWidth, kHeight, {{kRed, 10}}));
    for (const char* file : {"missing.avi", "junk.avi", "cut.avi", "still.avi", "upper.avi"}) {
        EXPECT_EQ(open(file), nullptr) << file;
    }
    EXPECT_EQ(MCIWndCreateA(parent_, nullptr, kStyle, nullptr), nullptr);
    EXPECT_EQ(g_mci_windows, nullptr);
    // A failed opening must not leave a child window behind, which a null answer alone would not
    // reveal.
    EXPECT_EQ(FindWindowExA(parent_, nullptr, "ValdrenneMCIWindow", nullptr), nullptr) << "no window was left";
}

// ---- frames on the clock ------------------------------------------------------------------------------------

TEST_F(MovieWindow, FramesAdvanceWithTheirDurationsAndTheMovieEnds)
{
    HWND window = open("coin.avi");
    ASSERT_NE(window, nullptr);
    MovieRecord* record = find_mci_record(window);
    SendMessageA(window, MCI_PLAY, 0, 0);
    EXPECT_EQ(record->playing, 1);

    // The timer looks every 10 ms: frame 0 is due at 67 and goes at 70; frame 1 lasts 100 ms from then, frame 2
    // 50 ms; after it the movie ends.
    std::vector<Change> changes = run(record, 10000, 400);
    // The last entry repeats frame 2, because the end only sets the finished flag and does not
    // return to the first frame.
    const std::vector<Change> expected = {{70, 1, 0}, {170, 2, 0}, {220, 2, 1}};
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(record->playing, 0);
    EXPECT_EQ(shown(window), kBlue) << "the last frame stays";

    // Played again after its end: nothing moves and no sound starts again.
    SDL_AudioStream* first_sound = record->audio_stream;
    // Kept to compare pointers: if the second MCI_PLAY started the sound again, the record would
    // be expected to hold another stream.
    ASSERT_NE(first_sound, nullptr);
    SendMessageA(window, MCI_PLAY, 0, 0);
    EXPECT_EQ(record->playing, 0);
    EXPECT_EQ(record->audio_stream, first_sound);
    // Only emptiness is checked, so it does not matter that the clock already stands at 10400 and
    // the start given is older.
    EXPECT_TRUE(run(record, 10000, 200).empty());
    EXPECT_EQ(shown(window), kBlue);
}

TEST_F(MovieWindow, ALateTimerShowsTheNextFrameWithoutSkipping)
{
    // No sound is written for this movie; only its equal frame times matter.
    put_movie("steps", {{kRed, 30}, {kGreen, 30}, {kBlue, 30}});
    HWND window = open("steps.avi");
    ASSERT_NE(window, nullptr);
    MovieRecord* record = find_mci_record(window);
    SendMessageA(window, MCI_PLAY, 0, 0);
    valdrenne_clock_advance(500);  // the program was busy: every frame is overdue
    // A single round of timers after 500 ms moves on by one frame, although the total time of all
    // three frames has passed.
    pump();
    EXPECT_EQ(record->frame_index, 1);
    EXPECT_EQ(record->next_frame_time, 10500u + 30u) << "measured from the late moment";
    EXPECT_EQ(shown(window), kGreen);
    std::vector<Change> changes = run(record, 10500, 100);
    // Frame 1 shown at 10500 lasts until 10530 and frame 2 until 10560. Both times fall on the 10
    // ms timer, so nothing is rounded up.
    const std::vector<Change> expected = {{30, 2, 0}, {60, 2, 1}};
    EXPECT_EQ(changes, expected);
}

TEST_F(MovieWindow, StopHoldsTheFrameAndPlayResumesWithTheSoundFromItsStart)
{
    HWND window = open("coin.avi");
    ASSERT_NE(window, nullptr);
    MovieRecord* record = find_mci_record(window);
    {
        // The queue of a playing stream shrinks as the device takes data from it, so the full
        // length can only be compared while the device is held. The inner scope lets it go again
        // before the clock runs.
        vtest::HeldPlaybackDevice held;
        SendMessageA(window, MCI_PLAY, 0, 0);
        ASSERT_NE(record->audio_stream, nullptr) << "the movie's sound plays";
        EXPECT_EQ(SDL_GetAudioStreamQueued(record->audio_stream), static_cast<int>(record->wav_length)) << "all of it";
    }
    EXPECT_FALSE(SDL_AudioStreamDevicePaused(record->audio_stream));
    // In 80 ms just one change is due, frame 0 giving way at 70; the movie is then stopped while
    // frame 1 is showing.
    ASSERT_EQ(run(record, 10000, 80).size(), 1u);
    EXPECT_EQ(record->frame_index, 1);

    SendMessageA(window, MCI_STOP, 0, 0);
    EXPECT_EQ(record->playing, 0);
    // Stopping gives up the stream altogether, which is why playing again begins the sound anew
    // while the picture goes on from its frame.
    EXPECT_EQ(record->audio_stream, nullptr);
    EXPECT_TRUE(run(record, 10080, 500).empty()) << "a stopped movie holds its frame";
    EXPECT_EQ(shown(window), kGreen);

    {
        vtest::HeldPlaybackDevice held;
        SendMessageA(window, MCI_PLAY, 0, 0);
        ASSERT_NE(record->audio_stream, nullptr);
        EXPECT_EQ(SDL_GetAudioStreamQueued(record->audio_stream), static_cast<int>(record->wav_length))
            << "the sound starts again from its beginning";
    }
    std::vector<Change> changes = run(record, 10580, 100);
    ASSERT_FALSE(changes.empty());
    // Only the number of the next frame is fixed here; the test leaves the moment of the change
    // open.
    EXPECT_EQ(changes[0].frame, 2) << "resumed from the frame it stopped on";
}

TEST_F(MovieWindow, AMovieWithoutItsSoundPlaysSilent)
{
    put_movie("quiet", {{kRed, 0}, {kGreen, 0}, {kBlue, 0}});
    // Begins like a WAV file but has no usable chunks, so it is the reading that fails and not the
    // search for the file.
    root_.write("statwin_sdl/broken.wav", "RIFF....WAVEjunk that is no wave file at all, long enough to be read");
    put_movie("broken", {{kRed, 20}, {kGreen, 20}});
    for (const char* file : {"quiet.avi", "broken.avi"}) {
        HWND window = open(file);
        ASSERT_NE(window, nullptr) << file;
        MovieRecord* record = find_mci_record(window);
        EXPECT_EQ(record->wav_data, nullptr) << file;
        SendMessageA(window, MCI_PLAY, 0, 0);
        EXPECT_EQ(record->audio_stream, nullptr) << file;
        EXPECT_EQ(record->playing, 1) << file;
        ValdrenneDestroyWindow(window);
    }
    // The loop above never advanced the clock, so this movie starts at 10000 as well, with a fresh
    // record at frame 0.
    HWND window = open("quiet.avi");
    MovieRecord* record = find_mci_record(window);
    SendMessageA(window, MCI_PLAY, 0, 0);
    std::vector<Change> changes = run(record, 10000, 300);
    // 67 is seen at 70; 67 ms on from there is 137, seen at 140; then 207, seen at 210. The
    // rounding adds up because each frame is timed from the moment the previous one was actually
    // replaced.
    const std::vector<Change> expected = {{70, 1, 0}, {140, 2, 0}, {210, 2, 1}};
    EXPECT_EQ(changes, expected) << "every frame without a duration lasts 67 ms, seen by a 10 ms timer";
}

// A movie's sound plays on the run's one playback device, which the sound library's sounds share: a duel's coin
// toss asks for no device of its own. On a machine without one the device is asked for once, the player is told in
// one line, and every movie plays silent.
TEST_F(MovieWindow, TheSoundPlaysOnTheRunsOneDeviceAndWithoutOneTheMovieIsSilent)
{
    // The counter is compared by difference, since it is not assumed to start at 0.
    const int before = valdrenne_sound_device_requests();
    for (int play = 0; play < 3; ++play) {
        HWND window = open("coin.avi");
        ASSERT_NE(window, nullptr);
        MovieRecord* record = find_mci_record(window);
        SendMessageA(window, MCI_PLAY, 0, 0);
        ASSERT_NE(record->audio_stream, nullptr) << "the movie's sound plays";
        // Sharing is checked by the device's identity, and the count after the loop shows that
        // three movies led to one request.
        EXPECT_EQ(SDL_GetAudioStreamDevice(record->audio_stream), valdrenne_sound_playback_device());
        ValdrenneDestroyWindow(window);
    }
    EXPECT_EQ(valdrenne_sound_device_requests() - before, 1);

    // SDL's disk driver told to write into a folder that does not exist: there is no device.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL picks its audio driver when the subsystem starts, so the hints have to be set between
    // the quit above and the start below. The override priority puts them ahead of environment
    // variables.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, root_.file("missing/sound.raw").c_str(), SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    // Counted afresh, because the restarted subsystem leads to a request of its own.
    const int asked = valdrenne_sound_device_requests();
    // Captured only around the three movies, so the count of lines covers what playing them
    // prints.
    testing::internal::CaptureStderr();
    for (int play = 0; play < 3; ++play) {
        HWND window = open("coin.avi");
        ASSERT_NE(window, nullptr);
        MovieRecord* record = find_mci_record(window);
        SendMessageA(window, MCI_PLAY, 0, 0);
        EXPECT_EQ(record->audio_stream, nullptr) << "silent";
        EXPECT_EQ(record->playing, 1) << "the movie plays all the same";
        ValdrenneDestroyWindow(window);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // The hints are global to the process; left in place they would take the device away from
    // later tests.
    SDL_ResetHint(SDL_HINT_AUDIO_DRIVER);
    SDL_ResetHint(SDL_HINT_AUDIO_DISK_OUTPUT_FILE);
    // Brings audio up again with the normal driver, as TearDown expects to find it.
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    EXPECT_EQ(valdrenne_sound_device_requests() - asked, 1) << "asked for once";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // A search from the end limited to position 0 tests for a prefix, so the rest of the line may
    // vary.
    EXPECT_EQ(said.rfind("valdrenne: no sound: the audio device could not be opened", 0), 0u) << said;
}

// ---- messages -----------------------------------------------------------------------------------------------

TEST_F(MovieWindow, ClicksReachTheParent)
{
    HWND window = open("coin.avi");
    ASSERT_NE(window, nullptr);
    clear();
    // The x is in the low word and the y in the high word: 7 * 65536 + 12 = 458764.
    LPARAM at = MAKELPARAM(12, 7);
    EXPECT_EQ(SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at), 0);
    EXPECT_EQ(SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, at), 0);
    std::vector<Entry> notes;
    // Reads the raw log and picks out the notifications, so other messages the parent receives do
    // not matter.
    for (const Entry& e : entries()) {
        if (e.message == WM_PARENTNOTIFY) notes.push_back(e);
    }
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].window, "parent");
    EXPECT_EQ(notes[0].wparam, static_cast<WPARAM>(WM_LBUTTONDOWN));
    // The parent gets the position exactly as it was sent to the movie window.
    EXPECT_EQ(notes[0].lparam, at);
    EXPECT_EQ(notes[1].wparam, static_cast<WPARAM>(WM_RBUTTONDOWN));
    EXPECT_EQ(notes[1].lparam, at);
}

TEST_F(MovieWindow, PaintAndPaletteDrawTheCurrentFrameAgain)
{
    HWND window = open("coin.avi");
    ASSERT_NE(window, nullptr);
    HDC dc = valdrenne_window_backing_dc(window);
    RECT all = {0, 0, kWidth, kHeight};
    // Blackens the picture behind the window's back, so a red centre afterwards proves that the
    // frame was drawn again.
    ValdrenneFillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_NE(shown(window), kRed);
    InvalidateRect(window, nullptr, FALSE);
    // Sends WM_PAINT at once for the invalid area, with no need to pump messages.
    UpdateWindow(window);
    EXPECT_EQ(shown(window), kRed) << "WM_PAINT draws the frame";

    LOGPALETTE logpalette{};
    logpalette.palVersion = 0x300;
    logpalette.palNumEntries = 1;
    HPALETTE palette = CreatePalette(&logpalette);
    ASSERT_NE(palette, nullptr);
    ValdrenneFillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // Read after the black fill, so only the drawing caused by the palette message can raise it
    // further.
    uint64_t revision = valdrenne_window_content_revision(window);
    EXPECT_EQ(SendMessageA(window, MCIWNDM_SETPALETTE, reinterpret_cast<WPARAM>(palette), 0), 0);
    EXPECT_EQ(shown(window), kRed);
    EXPECT_GT(valdrenne_window_content_revision(window), revision) << "the compositor learns of the change";
    // SelectPalette answers the palette selected before, which identifies the one the message put
    // there. The palette is deleted only after this call has asked for it to be replaced.
    EXPECT_EQ(SelectPalette(dc, nullptr, FALSE), palette) << "the palette was selected into the window's DC";
    ValdrenneDeleteObject(palette);
}

TEST_F(MovieWindow, CloseAndDestroyFreeTheRecord)
{
    // Opened first and therefore the older record, behind the other one in the list. Closing it
    // tests removal from the end, while the window destroyed later is the head.
    HWND closed = open("coin.avi");
    HWND destroyed = open("coin.avi");
    ASSERT_NE(closed, nullptr);
    ASSERT_NE(destroyed, nullptr);
    // Starts the timer and the sound, so the window is closed with both still in use.
    SendMessageA(closed, MCI_PLAY, 0, 0);
    SendMessageA(closed, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(closed));
    EXPECT_EQ(find_mci_record(closed), nullptr);
    ASSERT_NE(g_mci_windows, nullptr);
    EXPECT_EQ(g_mci_windows->window, destroyed);
    EXPECT_EQ(g_mci_windows->next, nullptr);
    // Time enough for several ticks of the 10 ms timer, had it outlived its window.
    valdrenne_clock_advance(100);
    pump();  // the dead window's timer must not reach a freed record

    ValdrenneDestroyWindow(destroyed);
    EXPECT_EQ(g_mci_windows, nullptr);
    // A message to a window that no longer exists is answered with 0 and finds no record.
    EXPECT_EQ(SendMessageA(destroyed, MCI_PLAY, 0, 0), 0);
}

TEST_F(MovieWindow, OpensAgainAfterTheWindowLayerWasReset)
{
    ASSERT_NE(open("coin.avi"), nullptr);
    // Takes the parent, the movie window and the registered classes with it, so the test has to
    // register the recording class and create a parent again before it can open a movie.
    valdrenne_win32_reset();
    EXPECT_EQ(g_mci_windows, nullptr);
    ASSERT_NE(register_class(), 0);
    parent_ = create("parent", WS_VISIBLE, nullptr, 0, 0, 300, 200);
    EXPECT_NE(open("coin.avi"), nullptr) << "the class is registered again";
}

}  // namespace
