// Each gesture goes to the screen it was given to in the modes whose screens are windows (the duel, the deck builder):
// a double click whose first press opens a dialog is one gesture, so its second press is no click in the dialog; a
// click and a key given while a dialog is up are the dialog's, and none reaches the window under it; a click and a
// key given while a message box is up are the box's (its own window, a loop of its own), and none reaches the screen
// once the box is gone, while input given before the box came still does; and a double click is decided by when its
// presses were given (the X server's times, noted as the X11 event hook notes them), not by when a busy pump read them.
// The events go through the mode's own pump as SDL delivers a player's input.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "deck/deckdll.h"
#include "deck/drag_overlay.h"
#include "host/pumps.h"
#include "host_test_kit.h"
#include "win32/input_gestures.h"
#include "win32/winbase_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"

HOST_WINDOW_TEST_FILE();

namespace gesture_windows {

using hostkit::button_event;
using hostkit::key_event;
using hostkit::motion_event;
using hostkit::Posted;
using Mode = hostkit::ImGuiMode;

// The board: a window of the screen, which opens what the row asks on its first click's release.
enum class Opens { Nothing, Dialog, MessageBox };
Opens g_opens = Opens::Nothing;
std::vector<Posted> g_heard;  // the board's button and key messages
HWND g_board = nullptr;
POINT g_at{300, 200};         // where the board is clicked (screen)

constexpr int kDialogId = 4722;
HWND g_ok = nullptr;
INT_PTR g_dialog_answer = 0;
int g_boxes = 0;

// The events of a click at a point as the program's window receives them; `clicks` is the press's count.
std::vector<SDL_Event> click_events(POINT at, uint8_t clicks)
{
    const SDL_WindowID window = SDL_GetWindowID(g_window);
    std::vector<SDL_Event> events = {motion_event(static_cast<float>(at.x), static_cast<float>(at.y)),
                                     button_event(static_cast<float>(at.x), static_cast<float>(at.y), SDL_BUTTON_LEFT, true, clicks),
                                     button_event(static_cast<float>(at.x), static_cast<float>(at.y), SDL_BUTTON_LEFT, false)};
    events[0].motion.windowID = window;
    events[1].button.windowID = events[2].button.windowID = window;
    return events;
}

std::vector<SDL_Event> key_events(SDL_Keycode code)
{
    std::vector<SDL_Event> events = {key_event(code, true), key_event(code, false)};
    events[0].key.windowID = events[1].key.windowID = SDL_GetWindowID(g_window);
    return events;
}

// A dialog whose OK button lies where the board was clicked.
HWND make_dialog(HINSTANCE, int, HWND owner)
{
    HWND dialog = valdrenne_win32_create_dialog(nullptr, owner, "Gesture", g_at.x - 60, g_at.y - 50, 240, 140);
    POINT ok{g_at.x - 45, g_at.y - 14};
    ValdrenneScreenToClient(dialog, &ok);
    g_ok = ValdrenneCreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, ok.x, ok.y, 90, 28, dialog,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(IDOK)), nullptr, nullptr);
    return dialog;
}

// Whether the dialog goes on the press of a click on its face, as the coin toss and other notices of the duel do.
bool g_closes_on_press = false;

INT_PTR dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    if (message == WM_LBUTTONDOWN && g_closes_on_press) {
        ValdrenneEndDialog(dialog, -8);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
        ValdrenneEndDialog(dialog, LOWORD(wparam));
        return TRUE;
    }
    return FALSE;
}

// The input a row gives while its dialog or box is up, pushed in the dialog's loop or by the box; and the input it
// gives as the box comes, still in SDL's queue when the box shows.
std::vector<SDL_Event> g_during;
std::vector<SDL_Event> g_before;
// The input a row gives once the dialog or box is gone (the rest of the click that closed it).
std::vector<SDL_Event> g_after;
int g_dialog_frames = 0;
PumpProc g_mode_pump = nullptr;
// The X server's times of the row's button events, in order (empty: the events have none, as scripted input), noted
// for each as the X11 event hook notes it before SDL queues the event; and how long the pump is held (busy) before the
// input given during the dialog is read.
std::vector<uint32_t> g_device_times;
size_t g_next_device_time = 0;
uint32_t g_held_ms = 0;

void push_given(const std::vector<SDL_Event>& events)
{
    for (const SDL_Event& e : events) {
        if ((e.type == SDL_EVENT_MOUSE_BUTTON_DOWN || e.type == SDL_EVENT_MOUSE_BUTTON_UP) && g_next_device_time < g_device_times.size())
            valdrenne_input_note_device_button(e.button.button, e.type == SDL_EVENT_MOUSE_BUTTON_DOWN ? 1 : 0, e.button.x, e.button.y,
                                               g_device_times[g_next_device_time++]);
        hostkit::push({e});
    }
}

int32_t dialog_pump(int32_t wait)
{
    if (g_dialog_frames == 2) {
        if (g_held_ms != 0) SDL_Delay(g_held_ms);
        push_given(g_during);
    }
    // A dialog still open long after its input was given did not take it: ended, answering nothing.
    if (++g_dialog_frames == 60)
        if (HWND dialog = valdrenne_win32_active_dialog()) ValdrenneEndDialog(dialog, -7);
    // The dialog's loop looks at its end each time it takes a message.
    PostMessageA(nullptr, WM_USER, 0, 0);
    return g_mode_pump(wait);
}

// SDL's box runs a loop of its own while the game's window keeps its events queued: the player's input given
// meanwhile lands in that queue, and the box is answered.
void warp_pointer(POINT p)
{
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows != nullptr && count > 0) SDL_WarpMouseInWindow(windows[0], static_cast<float>(p.x), static_cast<float>(p.y));
    SDL_free(windows);
}

// Where the player's click on the box's button is given (null: the box is answered without the pointer, as a key
// answers it).
std::optional<POINT> g_box_click;

bool box_presenter(const SDL_MessageBoxData*, int* button)
{
    ++g_boxes;
    hostkit::push(g_during);
    if (g_box_click) warp_pointer(*g_box_click);
    *button = IDOK;
    return true;
}

LRESULT board_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The deck builder's overlay sends its button messages after its frame, from the builder's loop: the board
    // stands in for the builder's main window, which that loop serves.
    if (message == DECK_MSG_OVERLAY_INPUT) {
        valdrenne_deck_imgui_run_deferred_input();
        return 0;
    }
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_LBUTTONDBLCLK || message == WM_KEYDOWN)
        g_heard.push_back(Posted{window, message, message == WM_KEYDOWN ? wparam : wparam & MK_LBUTTON, lparam});
    if (message == WM_LBUTTONUP && g_opens != Opens::Nothing) {
        const Opens opens = g_opens;
        g_opens = Opens::Nothing;  // once
        if (opens == Opens::Dialog) {
            g_dialog_frames = 0;
            valdrenne_win32_set_pump_proc(dialog_pump);
            g_dialog_answer = DialogBoxParamA(nullptr, kDialogId, window, dialog_procedure, 0);
            valdrenne_win32_set_pump_proc(g_mode_pump);
        } else {
            hostkit::push(g_before);
            ValdrenneMessageBoxA(window, "Your deck is empty!", "Deck Builder", MB_OK);
        }
        push_given(g_after);
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// A frame of the mode, then the messages it posted handed to their windows, as the mode's loop does.
void frame(const Mode& mode)
{
    mode.pump(0);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

struct Row {
    const char* name;
    Opens opens;
    std::function<std::vector<SDL_Event>()> during;  // given while the dialog or box is up
    std::function<std::vector<SDL_Event>()> before;  // given as the box comes, before it shows
    INT_PTR dialog_answer;                            // what the dialog answers (rows with a dialog)
    int board_presses;                                // the presses the board hears in all
    bool board_hears_key;
    // The X server's times of the board's click and of the input given during the dialog; the pump held that long
    // before that input is read; and whether all of it comes in one batch with the board's click.
    std::vector<uint32_t> device_times = {};
    uint32_t held_ms = 0;
    bool one_batch = false;
    // Given once the dialog or box is gone; the dialog goes on a press on its face; the releases the board hears in
    // all (-1: not counted).
    std::function<std::vector<SDL_Event>()> after = nullptr;
    bool closes_on_press = false;
    int board_releases = -1;
    int board_double_clicks = -1;  // the double-click messages the board hears in all (-1: not counted)
    std::optional<POINT> box_click = std::nullopt;  // where the player clicks the box's button (none: a key answers it)
};

std::vector<Row> rows()
{
    const auto elsewhere = [] { return POINT{g_at.x + 300, g_at.y + 250}; };
    const auto box_button = [] { return POINT{g_at.x + 40, g_at.y + 30}; };
    return {
        {"a double click whose first click opens a dialog: its second press is no click on the dialog's OK",
         Opens::Dialog, [] { return click_events(g_at, 2); }, nullptr, -7, 1, false},
        {"a click on the board and Escape while a dialog is up: the dialog's Escape, the board hears nothing",
         Opens::Dialog,
         [elsewhere] {
             std::vector<SDL_Event> e = click_events(elsewhere(), 1);
             for (const SDL_Event& k : key_events(SDLK_ESCAPE)) e.push_back(k);
             return e;
         },
         nullptr, IDCANCEL, 1, false},
        {"a click on OK while a dialog is up answers it", Opens::Dialog, [] { return click_events(g_at, 1); }, nullptr, IDOK, 1,
         false},
        {"a double click, a click and a key while a message box is up: none reaches the screen after the box",
         Opens::MessageBox,
         [elsewhere] {
             std::vector<SDL_Event> e = click_events(g_at, 2);
             for (const SDL_Event& c : click_events(elsewhere(), 1)) e.push_back(c);
             for (const SDL_Event& k : key_events(SDLK_ESCAPE)) e.push_back(k);
             return e;
         },
         nullptr, 0, 1, false},
        {"a click and a key given before the message box came reach the screen after it", Opens::MessageBox,
         [] { return std::vector<SDL_Event>{}; },
         [elsewhere] {
             std::vector<SDL_Event> e = click_events(elsewhere(), 1);
             for (const SDL_Event& k : key_events(SDLK_ESCAPE)) e.push_back(k);
             return e;
         },
         0, 2, true},
        // When a double click was given decides it, not when the program read it. SDL counts the second press, read
        // 800 ms after the first by a busy pump, as a click of its own; the X server gave it 90 ms after the first.
        {"a double click given 90 ms apart and read 800 ms apart: its second press is no click on the dialog's OK",
         Opens::Dialog, [] { return click_events(g_at, 1); }, nullptr, -7, 1, false, {1000, 1060, 1090, 1150}, 800},
        // SDL counts two presses read in one batch as a double click; the X server gave them 600 ms apart.
        {"two clicks given 600 ms apart and read in one batch: the second answers the dialog the first opened",
         Opens::Dialog, [] { return click_events(g_at, 2); }, nullptr, IDOK, 1, false, {1000, 1060, 1600, 1660}, 0, true},
        // On one window the same double click is its double click, in the mode whose messages ImGui's count makes too.
        {"a double click on the board given 90 ms apart and read 800 ms apart: the board hears a double click",
         Opens::Nothing, [] { return click_events(g_at, 1); }, nullptr, 0, 2, false, {1000, 1060, 1090, 1150}, 800, false,
         nullptr, false, 2, 1},
        {"a double click in one batch whose first click opens a dialog: its second press is no click on the dialog's OK",
         Opens::Dialog, [] { return click_events(g_at, 2); }, nullptr, -7, 1, false, {}, 0, true},
        // The click that closes a notice or a box ends there: what of it comes after reaches nothing beneath.
        {"a double click on the dialog's OK: its second press, read once the dialog is gone, reaches nothing beneath",
         Opens::Dialog, [] { return click_events(g_at, 1); }, nullptr, IDOK, 1, false, {}, 0, false,
         [] { return click_events(g_at, 2); }},
        {"a press that closes the notice: its release, read once the notice is gone, reaches nothing beneath", Opens::Dialog,
         [] {
             std::vector<SDL_Event> press = click_events(POINT{g_at.x + 100, g_at.y + 40}, 1);
             press.pop_back();
             return press;
         },
         nullptr, -8, 1, false, {}, 0, false,
         [] { return std::vector<SDL_Event>{click_events(POINT{g_at.x + 100, g_at.y + 40}, 1).back()}; }, true, 1},
        // The box's own window takes the first click; the second lands on the game's window once the box is gone.
        {"a double click on the message box's button: its second press reaches nothing beneath", Opens::MessageBox,
         [] { return std::vector<SDL_Event>{}; }, nullptr, 0, 1, false, {1000, 1060, 2000, 2060}, 0, false,
         [box_button] { return click_events(box_button(), 1); }, false, -1, -1, box_button()},
        // Enter or Escape answers the box: a click given at once after it, where the pointer stood, is a click of its
        // own.
        {"a message box answered with a key, then a click at once: the board hears the click", Opens::MessageBox,
         [] { return std::vector<SDL_Event>{}; }, nullptr, 0, 2, false, {1000, 1060, 2000, 2060}, 0, false,
         [] { return click_events(g_at, 1); }},
        // Input without a device's time (a script's) is no player's hand on a box: a click right after it is a click.
        {"a click of a script right after the message box: the board hears it", Opens::MessageBox,
         [] { return std::vector<SDL_Event>{}; }, nullptr, 0, 2, false, {}, 0, false, [] { return click_events(g_at, 1); }},
    };
}

class GesturesInAMode : public hostkit::HostTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        valdrenne_set_message_box_presenter(nullptr);
        valdrenne_host_end_duel();
        valdrenne_host_end_deckbuilder();
        hostkit::HostTest::TearDown();
    }
};

TEST_P(GesturesInAMode, EachGestureGoesToTheScreenItWasGivenTo)
{
    const Row row = rows()[static_cast<size_t>(GetParam())];
    ASSERT_EQ(valdrenne_win32_register_dialog_factory(kDialogId, make_dialog), 1);
    valdrenne_set_message_box_presenter(box_presenter);
    for (const Mode& mode : hostkit::kImGuiModes) {
        SCOPED_TRACE(std::string(mode.name) + ": " + row.name);
        hostkit::reset_input_state();
        valdrenne_input_gestures_reset();
        valdrenne_input_count_clicks_by_device_time();
        g_heard.clear();
        g_boxes = 0;
        g_dialog_answer = 0;
        mode.begin();
        g_mode_pump = mode.pump;
        g_board = hostkit::plain_window("GestureBoard", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr, CS_DBLCLKS,
                                        board_procedure);
        ValdrenneSetFocus(g_board);
        deckdll_global_main_hwnd = g_board;
        for (int n = 0; n < 3; ++n) frame(mode);
        g_opens = row.opens;
        g_during = row.during();
        g_before = row.before ? row.before() : std::vector<SDL_Event>{};
        g_device_times = row.device_times;
        g_next_device_time = 0;
        g_held_ms = row.held_ms;
        g_after = row.after ? row.after() : std::vector<SDL_Event>{};
        g_box_click = row.box_click;
        // The pointer stands where the board's click is given, as a hand's does, whatever the mode before left.
        warp_pointer(g_at);
        g_closes_on_press = row.closes_on_press;
        if (row.one_batch) {
            std::vector<SDL_Event> batch = click_events(g_at, 1);
            for (const SDL_Event& e : g_during) batch.push_back(e);
            g_during.clear();
            push_given(batch);
        } else {
            push_given(click_events(g_at, 1));
        }
        for (int n = 0; n < 12; ++n) {
            // A row that opens nothing gives its second input to the board itself, the pump held meanwhile.
            if (n == 3 && row.opens == Opens::Nothing) {
                if (g_held_ms != 0) SDL_Delay(g_held_ms);
                push_given(g_during);
            }
            frame(mode);
        }

        int presses = 0, releases = 0, doubles = 0;
        bool key = false;
        for (const Posted& p : g_heard) {
            presses += p.message == WM_LBUTTONDOWN || p.message == WM_LBUTTONDBLCLK;
            releases += p.message == WM_LBUTTONUP;
            doubles += p.message == WM_LBUTTONDBLCLK;
            key = key || p.message == WM_KEYDOWN;
        }
        EXPECT_EQ(presses, row.board_presses) << "the presses the board heard";
        if (row.board_releases >= 0) {
            EXPECT_EQ(releases, row.board_releases) << "the releases the board heard";
        }
        if (row.board_double_clicks >= 0) {
            EXPECT_EQ(doubles, row.board_double_clicks) << "the double clicks the board heard";
        }
        EXPECT_EQ(key, row.board_hears_key) << "whether the board heard the key";
        if (row.opens == Opens::Dialog) {
            EXPECT_EQ(g_dialog_answer, row.dialog_answer) << "the dialog's answer";
        } else if (row.opens == Opens::MessageBox) {
            EXPECT_EQ(g_boxes, 1) << "the box came once";
        }
        deckdll_global_main_hwnd = nullptr;
        ValdrenneDestroyWindow(g_board);
        g_board = nullptr;
        mode.end();
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, GesturesInAMode, ::testing::Range(0, static_cast<int>(rows().size())));

}  // namespace gesture_windows
