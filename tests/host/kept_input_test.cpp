// The duel's and the deck builder's screens answer a click and a key given in one batch (the press and the release,
// or the key's press and release, pushed before one poll) once the screen shows, and nothing of one given as it opens,
// before the frame that first draws it (given to what showed before): a window of the board (the duel's through the
// compositor, the deck builder's through its own mouse translation) and a modal dialog's button (a built-in control,
// operated through the ImGui bridge) and keys. The events go through the mode's own pump as SDL delivers a player's
// input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pumps.h"
#include "host_test_kit.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"

HOST_WINDOW_TEST_FILE();

using hostkit::button_event;
using hostkit::key_event;
using hostkit::motion_event;
using hostkit::Posted;

namespace {

using Mode = hostkit::ImGuiMode;
using hostkit::kImGuiModes;

// When the input is given: in the poll of the frame that first shows the screen (before the player could see it), or
// in one batch once it has shown for a few frames.
enum class Given { AsItOpens, OnceShown };

const char* moment(Given when)
{
    return when == Given::AsItOpens ? "given as it opens" : "given in one batch once it shows";
}

// The events of a click and of a key as the program's window receives them.
void click(int x, int y)
{
    const SDL_WindowID window = SDL_GetWindowID(g_window);
    std::vector<SDL_Event> events = {motion_event(static_cast<float>(x), static_cast<float>(y)),
                                     button_event(static_cast<float>(x), static_cast<float>(y), SDL_BUTTON_LEFT, true),
                                     button_event(static_cast<float>(x), static_cast<float>(y), SDL_BUTTON_LEFT, false)};
    events[0].motion.windowID = window;
    events[1].button.windowID = events[2].button.windowID = window;
    hostkit::push(events);
}

void key(SDL_Keycode code)
{
    std::vector<SDL_Event> events = {key_event(code, true), key_event(code, false)};
    events[0].key.windowID = events[1].key.windowID = SDL_GetWindowID(g_window);
    hostkit::push(events);
}

class KeptInputInAMode : public hostkit::HostTest {
protected:
    void TearDown() override
    {
        valdrenne_host_end_duel();
        valdrenne_host_end_deckbuilder();
        hostkit::HostTest::TearDown();
    }
};

// ---- a window of the board ------------------------------------------------------------------------------------------------

// The button and key messages the board's window hears, sent or posted, in order.
std::vector<Posted> g_heard;

LRESULT board_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)
        g_heard.push_back(Posted{window, message, wparam & MK_LBUTTON, lparam});
    if (message == WM_KEYDOWN) g_heard.push_back(Posted{window, message, wparam, 0});
    return DefWindowProcA(window, message, wparam, lparam);
}

// A frame of the mode, then the messages it posted handed to their windows, as the mode's loop does.
void frame(const Mode& mode)
{
    mode.pump(0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_NCMOUSEMOVE, WM_MOUSELAST, PM_REMOVE) ||
           PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        DispatchMessageA(&msg);
}

TEST_F(KeptInputInAMode, AWindowOfTheBoardHearsTheClickPressThenReleaseAndTheKey)
{
    for (const Mode& mode : kImGuiModes) {
        for (const Given when : {Given::AsItOpens, Given::OnceShown}) {
            SCOPED_TRACE(std::string(mode.name) + ": " + moment(when));
            hostkit::reset_input_state();
            g_heard.clear();
            mode.begin();
            if (when == Given::OnceShown)
                for (int n = 0; n < 3; ++n) frame(mode);
            HWND board = hostkit::plain_window("KeptBoard", WS_POPUP | WS_VISIBLE, 100, 80, 600, 400, nullptr, 0,
                                               board_procedure);
            ValdrenneSetFocus(board);
            if (when == Given::OnceShown)
                for (int n = 0; n < 3; ++n) frame(mode);
            click(300, 200);
            key(SDLK_RETURN);
            // Given as the screen opens, none of it is the board's: the same given once it shows is, once.
            if (when == Given::AsItOpens) {
                for (int n = 0; n < 3; ++n) frame(mode);
                click(300, 200);
                key(SDLK_RETURN);
            }
            for (int n = 0; n < 4; ++n) frame(mode);
            // The mouse's messages in their order, and the key (the deck builder's mouse reaches the window a frame
            // later than the keyboard).
            std::vector<Posted> mouse, keys;
            for (const Posted& p : g_heard) (p.message == WM_KEYDOWN ? keys : mouse).push_back(p);
            EXPECT_EQ(mouse, (std::vector<Posted>{{board, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 120)},
                                                  {board, WM_LBUTTONUP, 0, MAKELPARAM(200, 120)}}))
                << "the press and the release of the click given once the board showed, where it was";
            EXPECT_EQ(keys, (std::vector<Posted>{{board, WM_KEYDOWN, VK_RETURN, 0}}));
            ValdrenneDestroyWindow(board);
            mode.end();
        }
    }
}

// ---- a dialog ----------------------------------------------------------------------------------------------------------------

constexpr int kDialogId = 4721;
HWND g_ok = nullptr;  // the dialog's OK button

// What the dialog's modal loop sees first: the input given as it opens is pushed here, after the dialog is made and
// shown and before its loop's first poll.
struct DialogRun {
    Given when;
    bool click;  // else Escape
    int frames = 0;
};
DialogRun g_run{Given::OnceShown, true};

PumpProc g_mode_pump = nullptr;

// The mode's pump, giving the run's input at its moment, and once the dialog has shown for a few frames in any case
// (the input given as it opened is not its); the dialog is ended by its procedure.
int32_t giving_pump(int32_t wait)
{
    const bool give = (g_run.when == Given::AsItOpens && g_run.frames == 0) || g_run.frames == 4;
    if (give && valdrenne_win32_active_dialog() != nullptr) {
        RECT ok{};
        ValdrenneGetWindowRect(g_ok, &ok);
        if (g_run.click)
            click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
        else
            key(SDLK_ESCAPE);
    }
    ++g_run.frames;
    // A dialog still open long after its input was given did not take it: ended, answering nothing.
    if (g_run.frames > 200) {
        if (HWND dialog = valdrenne_win32_active_dialog()) ValdrenneEndDialog(dialog, -7);
        PostMessageA(nullptr, WM_USER, 0, 0);
    }
    return g_mode_pump(wait);
}

HWND make_dialog(HINSTANCE, int, HWND owner)
{
    HWND dialog = valdrenne_win32_create_dialog(nullptr, owner, "Kept", 300, 250, 300, 160);
    g_ok = ValdrenneCreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 40, 60, 90, 28, dialog,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(IDOK)), nullptr, nullptr);
    return dialog;
}

INT_PTR ending_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        ValdrenneEndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

TEST_F(KeptInputInAMode, ADialogsButtonAndKeysAnswerIt)
{
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(kDialogId, make_dialog), 1);
    for (const Mode& mode : kImGuiModes) {
        for (const Given when : {Given::AsItOpens, Given::OnceShown}) {
            for (const bool with_click : {true, false}) {
                SCOPED_TRACE(std::string(mode.name) + ": " + (with_click ? "a click on OK " : "Escape ") + moment(when));
                hostkit::reset_input_state();
                mode.begin();
                HWND board = hostkit::plain_window("KeptOwner", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768);
                ValdrenneSetFocus(board);  // the screen under the dialog has the keyboard, as the board has
                for (int frame = 0; frame < 3; ++frame) mode.pump(0);
                g_run = DialogRun{when, with_click};
                g_mode_pump = mode.pump;
                valdrenne_win32_set_pump_proc(giving_pump);
                const INT_PTR answer = DialogBoxParamA(nullptr, kDialogId, board, ending_procedure, 0);
                EXPECT_EQ(answer, with_click ? IDOK : IDCANCEL) << "after " << g_run.frames << " frames";
                EXPECT_GT(g_run.frames, 4) << "the dialog answered what was given before it showed";
                ValdrenneDestroyWindow(board);
                mode.end();
            }
        }
    }
}

}  // namespace
