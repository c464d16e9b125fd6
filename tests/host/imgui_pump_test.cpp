// The duel's and the deck builder's pumps with the ImGui bridge running: scripted input (the seam end-to-end
// tests use) reaches built-in controls through the bridge, also when the window is presented letterboxed at
// another size; typing goes to a focused edit through ImGui and not through the key forwarder; the frame a
// pump presents holds the bridge's drawing; ending the mode shuts the bridge down.
#include <gtest/gtest.h>

#include <SDL3_image/SDL_image.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "host/pumps.h"
#include "host_test_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_timers.h"

HOST_WINDOW_TEST_FILE();

using hostkit::Posted;

namespace {

using Mode = hostkit::ImGuiMode;
using hostkit::kImGuiModes;

class ImGuiPumpTest : public hostkit::HostTest {
protected:
    void TearDown() override
    {
        valdrenne_host_end_duel();
        valdrenne_host_end_deckbuilder();
        SDL_SetWindowSize(g_window, VALDRENNE_SCREEN_WIDTH, VALDRENNE_SCREEN_HEIGHT);
        hostkit::HostTest::TearDown();
    }

    // Runs the script through the pump until it is spent, then a few frames more; bounded.
    static void run_script(PumpProc pump, const char* script)
    {
        char error[256] = "";
        ASSERT_EQ(valdrenne_input_script_load_text(script, error, sizeof error), 1) << error;
        for (int frame = 0; frame < 200 && !valdrenne_input_script_finished(); ++frame) pump(0);
        for (int frame = 0; frame < 4; ++frame) pump(0);
        EXPECT_TRUE(valdrenne_input_script_finished());
    }

    static std::vector<Posted> take_commands() { return hostkit::take_messages(WM_COMMAND, WM_COMMAND); }
};

HWND board_with_button(HWND* button)
{
    HWND board = hostkit::plain_window("Board", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768);
    *button = ValdrenneCreateWindowExA(0, "BUTTON", "Pass", WS_CHILD | WS_VISIBLE, 200, 150, 120, 30, board,
                                       reinterpret_cast<HMENU>(9), nullptr, nullptr);
    return board;
}

TEST_F(ImGuiPumpTest, ScriptedClickReachesABuiltInButtonInBothModes)
{
    for (const Mode& mode : kImGuiModes) {
        SCOPED_TRACE(mode.name);
        hostkit::reset_input_state();
        mode.begin();
        ASSERT_EQ(valdrenne_win32_imgui_running(), 1);
        HWND button = nullptr;
        HWND board = board_with_button(&button);
        run_script(mode.pump, "wait 2\nclick 250 160\nwait 2\n");
        EXPECT_EQ(take_commands(), (std::vector<Posted>{{board, WM_COMMAND, MAKEWPARAM(9, BN_CLICKED),
                                                          reinterpret_cast<LPARAM>(button)}}));
        EXPECT_EQ(ValdrenneGetFocus(), button);
        // The compositor leaves built-in controls to the bridge: the board heard no mouse message.
        for (const Posted& p : hostkit::take_messages()) EXPECT_NE(p.window, board) << p.message;
        mode.end();
        EXPECT_EQ(valdrenne_win32_imgui_running(), 0) << "the end of the mode shuts the bridge down";
        mode.pump(0);  // nothing to draw with, and nothing breaks
    }
}

// The window twice the logical size: the seam's positions become window positions and the bridge turns them
// back into the 1024x768 frame's.
TEST_F(ImGuiPumpTest, ClicksLandWhereTheFrameShowsUnderALetterboxedPresentation)
{
    ASSERT_TRUE(SDL_SetWindowSize(g_window, 2048, 1536));
    SDL_SyncWindow(g_window);
    valdrenne_host_begin_duel();
    float window_x = 0;
    float window_y = 0;
    ASSERT_TRUE(SDL_RenderCoordinatesToWindow(g_renderer, 210, 175, &window_x, &window_y));
    EXPECT_EQ(window_x, 420.0f) << "the window is presented at twice the frame's size";
    EXPECT_EQ(window_y, 350.0f);
    HWND button = nullptr;
    board_with_button(&button);
    run_script(pump_duel_ui, "wait 2\nclick 210 175\nwait 2\n");
    EXPECT_EQ(take_commands().size(), 1u);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 1024.0f);
    EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 768.0f);
    EXPECT_EQ(ImGui::GetIO().DisplayFramebufferScale.x, 1.0f);
    run_script(pump_duel_ui, "click 500 400\nwait 2\n");  // outside the button
    EXPECT_TRUE(take_commands().empty());
}

// Typing into a focused edit is ImGui's: the text lands in the edit, and the key forwarder posts no WM_CHAR.
TEST_F(ImGuiPumpTest, TypingGoesIntoTheFocusedEditNotToTheForwarder)
{
    valdrenne_host_begin_duel();
    HWND board = hostkit::plain_window("Board", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768);
    HWND edit = ValdrenneCreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 100, 100, 200, 24, board,
                                         reinterpret_cast<HMENU>(4), nullptr, nullptr);
    run_script(pump_duel_ui, "wait 2\nclick 150 112\ntext Deck\nwait 2\n");
    EXPECT_EQ(ValdrenneGetFocus(), edit);
    char text[64] = "";
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "Deck");
    EXPECT_TRUE(hostkit::take_messages(WM_CHAR, WM_CHAR).empty());
    EXPECT_FALSE(take_commands().empty()) << "EN_CHANGE";
}

// ImGui's platform backend stops SDL's text input when a text field loses its focus; the mode started it for
// its whole run (the key forwarder's WM_CHAR comes from it), so it stays on.
TEST_F(ImGuiPumpTest, TextInputStaysOnAfterAnEditLosesTheFocus)
{
    valdrenne_host_begin_duel();
    ASSERT_TRUE(SDL_TextInputActive(g_window));
    HWND board = hostkit::plain_window("Board", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768);
    ValdrenneCreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 100, 100, 200, 24, board,
                             reinterpret_cast<HMENU>(4), nullptr, nullptr);
    run_script(pump_duel_ui, "wait 2\nclick 150 112\ntext a\nwait 2\nclick 600 600\nwait 3\n");
    EXPECT_TRUE(SDL_TextInputActive(g_window));
    ValdrenneSetFocus(board);
    hostkit::take_messages(WM_CHAR, WM_CHAR);
    run_script(pump_duel_ui, "text b\nwait 1\n");
    EXPECT_EQ(hostkit::take_messages(WM_CHAR, WM_CHAR),
              (std::vector<Posted>{{board, WM_CHAR, static_cast<WPARAM>('b'), 0}}));
}

// The frame the pump presents (the seam's screenshot) holds what the bridge drew: the caption of a dialog.
TEST_F(ImGuiPumpTest, PresentedFrameHoldsTheBridgesDrawing)
{
    vtest::TempDir out;
    const std::string png = out.file("frame.png");
    valdrenne_host_begin_duel();
    HWND dialog = valdrenne_win32_create_dialog(nullptr, nullptr, "Result", 300, 200, 300, 150);
    ValdrenneShowWindow(dialog, SW_SHOW);
    run_script(pump_duel_ui, ("wait 2\nscreenshot " + png + "\nwait 1\n").c_str());
    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* shot = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(loaded);
    ASSERT_NE(shot, nullptr);
    auto pixel = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 4;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(305, 215), (std::vector<int>{0x23, 0x46, 0x78})) << "the caption strip";
    EXPECT_EQ(pixel(450, 300), (std::vector<int>{0xC0, 0xC0, 0xC0})) << "the dialog's client area under it";
    SDL_DestroySurface(shot);
}

}  // namespace

namespace {

// The deck builder's overlay tells the window under the pointer of the mouse as Win32 does: when the mouse moved, a
// button or Shift changed, or another window came under it (the first and the last here); not at every frame of a pointer that stands, which kept the
// deck builder's message loop busy with a move a frame (and its pumps from ever waiting for input).
TEST_F(ImGuiPumpTest, TheDeckBuildersOverlayTellsOfTheMouseOnlyWhenSomethingChanged)
{
    valdrenne_host_begin_deckbuilder();
    HWND board = hostkit::plain_window("DeckBoard", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768);
    const auto moves = [] { return hostkit::take_messages(WM_MOUSEMOVE, WM_MOUSEMOVE); };
    hostkit::push({hostkit::motion_event(200, 150)});
    for (int frame = 0; frame < 3; ++frame) pump_deckbuilder_ui(0);
    EXPECT_EQ(moves(), (std::vector<Posted>{{board, WM_MOUSEMOVE, 0, MAKELPARAM(200, 150)}})) << "the pointer came";
    for (int frame = 0; frame < 5; ++frame) pump_deckbuilder_ui(0);
    EXPECT_TRUE(moves().empty()) << "a pointer that stands";
    hostkit::push({hostkit::motion_event(210, 150)});
    for (int frame = 0; frame < 3; ++frame) pump_deckbuilder_ui(0);
    EXPECT_EQ(moves(), (std::vector<Posted>{{board, WM_MOUSEMOVE, 0, MAKELPARAM(210, 150)}})) << "the pointer moved";
    // A window comes under the pointer that stands: it hears of the mouse.
    HWND card = hostkit::plain_window("DeckCard", WS_CHILD | WS_VISIBLE, 180, 120, 72, 100, board);
    for (int frame = 0; frame < 3; ++frame) pump_deckbuilder_ui(0);
    EXPECT_EQ(moves(), (std::vector<Posted>{{card, WM_MOUSEMOVE, 0, MAKELPARAM(30, 30)}})) << "another window under it";
    for (int frame = 0; frame < 5; ++frame) pump_deckbuilder_ui(0);
    EXPECT_TRUE(moves().empty());
}

}  // namespace

namespace {

// The calls of a message wait that stands (the duel waiting on the player's answer): the multimedia timer that serves
// the sound wakes them, and a call that repeats the wait and brings nothing builds no ImGui frame (it would show what
// the one before showed): the wait's first call builds one, the others none, until the message that ends the wait
// (posted by the timer's fifth call, in the wait's look at the queue). On the program's clock: a scripted run builds
// every frame.
int g_wait_calls = 0;
HWND g_wait_window = nullptr;
void count_wait_call(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    if (++g_wait_calls == 5) PostMessageA(g_wait_window, WM_USER + 7, 0, 0);
}

TEST_F(ImGuiPumpTest, AStandingMessageWaitBuildsNoFrameForAWakeThatBroughtNothing)
{
    valdrenne_clock_set_real();
    const vtest::ScopedNoFrameShownAgain counted;
    valdrenne_host_begin_duel();
    g_wait_window = hostkit::plain_window("Waiting", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768);
    pump_duel_ui(0);
    pump_duel_ui(0);
    while (valdrenne_win32_imgui_settling()) pump_duel_ui(0);
    g_wait_calls = 0;
    const int frames = ImGui::GetFrameCount();
    const uint32_t calls = valdrenne_input_frames_presented();
    const UINT timer = timeSetEvent(1, 0, count_wait_call, 0, TIME_PERIODIC);
    ASSERT_NE(timer, 0u);
    MSG msg;
    ASSERT_TRUE(ValdrenneGetMessageA(&msg, nullptr, 0, 0));
    timeKillEvent(timer);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
    EXPECT_EQ(g_wait_calls, 5);
    EXPECT_GE(valdrenne_input_frames_presented() - calls, 3u) << "the pump calls of the wait";
    EXPECT_EQ(ImGui::GetFrameCount() - frames, 1) << "the wait's first call alone built a frame";
}

}  // namespace

namespace {

// A click given while a message wait stands (the duel or the deck builder waiting on the player's answer) is answered in
// the calls that follow it, as at any other time: the wait's calls that bring input run ImGui's frames, and the frames
// ImGui needs to settle after (it takes a press and its release a frame apart). The click comes in the wait's fifth call
// (the multimedia timer gives it); the button's command ends the wait. On the program's clock, where a call that brings
// nothing builds no frame.
int g_click_calls = 0;
constexpr int kClickAt = 5;
constexpr int kGiveUpAt = kClickAt + 300;
HWND g_click_board = nullptr;
void click_during_wait(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    ++g_click_calls;
    if (g_click_calls == kClickAt) {
        // The window's own events, as the window system gives them.
        std::vector<SDL_Event> click = {hostkit::motion_event(250, 160), hostkit::button_event(250, 160, SDL_BUTTON_LEFT, true),
                                        hostkit::button_event(250, 160, SDL_BUTTON_LEFT, false)};
        click[0].motion.windowID = click[1].button.windowID = click[2].button.windowID = SDL_GetWindowID(g_window);
        hostkit::push(click);
    }
    // A wait the click did not end ends here.
    if (g_click_calls == kGiveUpAt) PostMessageA(g_click_board, WM_USER + 9, 0, 0);
}

TEST_F(ImGuiPumpTest, AClickGivenWhileAMessageWaitStandsIsAnsweredInTheCallsThatFollow)
{
    valdrenne_clock_set_real();
    for (const Mode& mode : kImGuiModes) {
        SCOPED_TRACE(mode.name);
        hostkit::reset_input_state();
        mode.begin();
        HWND button = nullptr;
        HWND board = board_with_button(&button);
        g_click_board = board;
        for (int frame = 0; frame < 3; ++frame) mode.pump(0);
        while (valdrenne_win32_imgui_settling()) mode.pump(0);
        take_commands();
        hostkit::take_messages();
        g_click_calls = 0;
        const UINT timer = timeSetEvent(1, 0, click_during_wait, 0, TIME_PERIODIC);
        ASSERT_NE(timer, 0u);
        MSG msg{};
        // The messages the click brings before its command (the pointer's moves, a paint) are handed on, as a message
        // loop does.
        while (ValdrenneGetMessageA(&msg, nullptr, 0, 0) && msg.message != WM_COMMAND && msg.message != WM_USER + 9)
            DispatchMessageA(&msg);
        timeKillEvent(timer);
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
        EXPECT_EQ(msg.hwnd, board);
        EXPECT_EQ(LOWORD(msg.wParam), 9);
        EXPECT_GE(g_click_calls, kClickAt);
        EXPECT_LE(g_click_calls - kClickAt, 10) << "the wait's calls from the click to its answer";
        mode.end();
    }
}

}  // namespace
