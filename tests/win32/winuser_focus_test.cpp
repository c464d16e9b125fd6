// Keyboard focus, capture, the active window, enabling, modifier keys, the cursor and the accelerator table.
#include <gtest/gtest.h>

#include <SDL3/SDL_keyboard.h>

#include <string>
#include <vector>

#include "win32/message_log.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

using namespace msglog;

namespace {

// Tests who holds the keyboard focus, the mouse capture and the active state, and how modifier
// keys turn key presses into commands. Windows made with create() write what they receive into a
// shared log; a test compares that log with sequence(), which also empties it, so each list holds
// only what came since the last check. clear() drops the messages left by creating or destroying
// windows. Modifier keys are simulated through SDL's global state, which has to be put back after
// a test.
class Focus : public WindowTest {
protected:
    void TearDown() override
    {
        // The modifier state belongs to SDL and not to the window runtime, so a Ctrl left held
        // here would change the key and accelerator results of the next test.
        SDL_SetModState(SDL_KMOD_NONE);
        WindowTest::TearDown();
    }
};

// Focus messages carry the other window's handle in wParam, so an expected handle has to be turned
// into the same integer before it can be compared.
WPARAM as_wparam(HWND window)
{
    return reinterpret_cast<WPARAM>(window);
}

// Each call returns the previous focus. The loser is told first, with the gainer in wParam, then
// the gainer with the loser; a wParam of 0 means that there is no window on the other side.
TEST_F(Focus, SetFocusSendsKillFocusThenSetFocus)
{
    HWND a = create("a");
    HWND b = create("b");
    clear();
    EXPECT_EQ(ValdrenneSetFocus(a), nullptr);
    EXPECT_TRUE(sequence({msg_w("a", WM_SETFOCUS, 0)}));
    EXPECT_EQ(ValdrenneSetFocus(b), a);
    EXPECT_TRUE(sequence({msg_w("a", WM_KILLFOCUS, as_wparam(b)), msg_w("b", WM_SETFOCUS, as_wparam(a))}));
    EXPECT_EQ(ValdrenneGetFocus(), b);

    EXPECT_EQ(ValdrenneSetFocus(b), b);  // already focused: nothing is sent
    EXPECT_TRUE(sequence({}));
    HWND dead = create("dead");
    ValdrenneDestroyWindow(dead);
    // Drops what creating and destroying the window logged, so that the empty sequence below
    // speaks for the SetFocus call alone.
    clear();
    EXPECT_EQ(ValdrenneSetFocus(dead), b);  // not a live window: nothing changes
    EXPECT_TRUE(sequence({}));

    EXPECT_EQ(ValdrenneSetFocus(nullptr), b);
    EXPECT_TRUE(sequence({msg_w("b", WM_KILLFOCUS, 0)}));
    EXPECT_EQ(ValdrenneSetFocus(nullptr), nullptr);
    EXPECT_TRUE(sequence({}));
}

// Combines a raise with a focus change. b was created last and so lies above a until the call puts
// a on top.
TEST_F(Focus, ForegroundWindowIsRaisedAndFocused)
{
    HWND parent = create("parent");
    HWND a = create("a", WS_CHILD | WS_VISIBLE, parent);
    HWND b = create("b", WS_CHILD | WS_VISIBLE, parent);
    ValdrenneSetFocus(b);
    clear();
    EXPECT_TRUE(ValdrenneSetForegroundWindow(a));
    EXPECT_EQ(GetTopWindow(parent), a);
    EXPECT_EQ(ValdrenneGetFocus(), a);
    EXPECT_TRUE(sequence({msg_w("b", WM_KILLFOCUS, as_wparam(a)), msg_w("a", WM_SETFOCUS, as_wparam(b))}));
    // Puts b above a again without touching the focus. Otherwise a would still be on top and the
    // next call could not show that it raises a window which already has the focus.
    EXPECT_TRUE(BringWindowToTop(b));
    EXPECT_TRUE(ValdrenneSetForegroundWindow(a));  // already focused: only raised
    EXPECT_EQ(GetTopWindow(parent), a);
    EXPECT_TRUE(sequence({}));
    EXPECT_FALSE(ValdrenneSetForegroundWindow(nullptr));
}

// The active window is kept apart from the focus: setting it raises the window and returns the
// previous one, but the log stays empty and GetFocus still answers nullptr at the end.
TEST_F(Focus, ActiveWindowIsRaisedWithoutMessages)
{
    HWND a = create("a");
    HWND b = create("b");
    clear();
    EXPECT_EQ(ValdrenneSetActiveWindow(a), nullptr);
    EXPECT_EQ(GetTopWindow(nullptr), a);
    HWND dead = create("dead");
    ValdrenneDestroyWindow(dead);
    clear();
    EXPECT_EQ(ValdrenneSetActiveWindow(dead), a);
    EXPECT_EQ(ValdrenneSetActiveWindow(b), a);  // the invalid handle changed nothing
    EXPECT_EQ(GetTopWindow(nullptr), b);
    EXPECT_EQ(ValdrenneSetActiveWindow(nullptr), b);
    EXPECT_EQ(ValdrenneSetActiveWindow(nullptr), nullptr);
    EXPECT_TRUE(sequence({}));
    EXPECT_EQ(ValdrenneGetFocus(), nullptr);
}

// The return value tells whether the window was disabled before the call, not whether the call
// worked. Enabling a disabled window therefore gives TRUE, while disabling an enabled one gives
// FALSE.
TEST_F(Focus, EnableWindowSendsEnableOnlyOnChange)
{
    HWND window = create("w", WS_VISIBLE | WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(window));
    clear();
    // Any nonzero value enables, and the message carries it as 1: the 5 passed here arrives as
    // WM_ENABLE with wParam 1.
    EXPECT_TRUE(ValdrenneEnableWindow(window, 5));  // it was disabled
    EXPECT_TRUE(IsWindowEnabled(window));
    EXPECT_FALSE(ValdrenneEnableWindow(window, TRUE));
    // Covers both calls above: the second found the window already enabled and added no message.
    EXPECT_TRUE(sequence({msg_w("w", WM_ENABLE, 1)}));
    EXPECT_FALSE(ValdrenneEnableWindow(window, FALSE));
    EXPECT_TRUE(sequence({msg_w("w", WM_ENABLE, 0)}));
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_FALSE(ValdrenneEnableWindow(nullptr, TRUE));
}

// Two views of one stored handle: GetCapture hides it once its window is destroyed, while
// SetCapture returns it as stored. Passing nullptr only reads the value; ReleaseCapture is what
// clears it.
TEST_F(Focus, CaptureIsReportedOnlyWhileTheCaptorLives)
{
    HWND a = create("a");
    HWND b = create("b");
    EXPECT_EQ(ValdrenneSetCapture(a), nullptr);
    EXPECT_EQ(GetCapture(), a);
    EXPECT_EQ(ValdrenneSetCapture(nullptr), a);  // not stored
    EXPECT_EQ(GetCapture(), a);
    EXPECT_EQ(ValdrenneSetCapture(b), a);
    ValdrenneDestroyWindow(b);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ValdrenneSetCapture(nullptr), b);  // the stored value, dead as it is
    EXPECT_TRUE(ValdrenneReleaseCapture());
    // The first release emptied the slot, so a second one has nothing to release and reports
    // FALSE.
    EXPECT_FALSE(ValdrenneReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
}

// A held key is reported by the top bit of the SHORT. Either side's modifier answers for the
// unsided key, but asking for a sided key such as VK_LSHIFT gives 0 even while that key is held.
TEST_F(Focus, KeyStateKnowsOnlyTheThreeModifiers)
{
    struct Case {
        const char* label;
        SDL_Keymod held;
        int key;
        bool down;
    } const cases[] = {
        {"right shift", SDL_KMOD_RSHIFT, VK_SHIFT, true},   {"left shift", SDL_KMOD_LSHIFT, VK_SHIFT, true},
        {"left ctrl", SDL_KMOD_LCTRL, VK_CONTROL, true},    {"right alt", SDL_KMOD_RALT, VK_MENU, true},
        {"nothing held", SDL_KMOD_NONE, VK_SHIFT, false},   {"shift is not ctrl", SDL_KMOD_SHIFT, VK_CONTROL, false},
        {"sided keys are unknown", SDL_KMOD_LSHIFT, VK_LSHIFT, false},
        {"letters are unknown", SDL_KMOD_SHIFT, 'A', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SDL_SetModState(c.held);
        SHORT state = ValdrenneGetKeyState(c.key);
        // The cast matters: as an int 0x8000 is 32768, while a SHORT with the same bits is -32768,
        // and the two would not compare equal.
        EXPECT_EQ(state, c.down ? static_cast<SHORT>(0x8000) : 0);
        EXPECT_EQ(state < 0, c.down);
    }
}

// Positions are stored as given, even the negative y of -4 that lies off the screen, and SetCursor
// hands back the cursor it replaces, nullptr at first.
TEST_F(Focus, CursorIsRecordedNeverMoved)
{
    HCURSOR arrow = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x100));
    HCURSOR wait = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x200));
    EXPECT_EQ(ValdrenneSetCursor(arrow), nullptr);
    EXPECT_EQ(ValdrenneSetCursor(wait), arrow);
    EXPECT_TRUE(ValdrenneSetCursorPos(300, -4));
    POINT point{};
    EXPECT_TRUE(ValdrenneGetCursorPos(&point));
    EXPECT_EQ(point.x, 300);
    EXPECT_EQ(point.y, -4);
    EXPECT_FALSE(ValdrenneGetCursorPos(nullptr));
}

// ---- accelerators -----------------------------------------------------------------------------------------

struct AcceleratorCase {
    const char* label;
    SDL_Keymod held;
    WPARAM key;
    WORD command;  // 0: not translated
};

// Function keys share codes with lower-case letters: VK_F1 to VK_F12 are 0x70 to 0x7B, which read
// as 'p' to '{'. With Ctrl or Alt held the letter reading applies, so Ctrl+F4 (0x73, 's') gives
// 635 just as Ctrl+S does. Without them F4 gives its own 601, but F7 and F11 are read as 'v' and
// 'z' even then.
const AcceleratorCase kAcceleratorCases[] = {
    {"F1", SDL_KMOD_NONE, VK_F1, 600},
    {"F2", SDL_KMOD_NONE, VK_F2, 620},
    {"F3", SDL_KMOD_NONE, VK_F3, 622},
    {"F4", SDL_KMOD_NONE, VK_F4, 601},
    {"F5", SDL_KMOD_NONE, VK_F5, 602},
    {"F6", SDL_KMOD_NONE, VK_F6, 603},
    {"F8", SDL_KMOD_NONE, VK_F8, 604},
    {"F9", SDL_KMOD_NONE, VK_F9, 605},
    {"F10", SDL_KMOD_NONE, VK_F10, 606},
    {"F12", SDL_KMOD_NONE, VK_F12, 599},
    {"Shift+F1 is still a function key", SDL_KMOD_LSHIFT, VK_F1, 600},
    {"F7 reads as v", SDL_KMOD_NONE, VK_F7, 0},
    {"F11 reads as z", SDL_KMOD_NONE, VK_F11, 629},
    {"A", SDL_KMOD_NONE, 'A', 627},
    {"Shift+A", SDL_KMOD_RSHIFT, 'A', 628},
    {"value of a lower-case a", SDL_KMOD_NONE, 'a', 627},
    {"C", SDL_KMOD_NONE, 'C', 609},
    {"Ctrl+C", SDL_KMOD_LCTRL, 'C', 0},
    {"Alt+D", SDL_KMOD_LALT, 'D', 618},
    {"Ctrl+D", SDL_KMOD_RCTRL, 'D', 617},
    {"G", SDL_KMOD_NONE, 'G', 619},
    {"Alt+G", SDL_KMOD_RALT, 'G', 620},
    {"Ctrl+Alt+G: Ctrl wins", static_cast<SDL_Keymod>(SDL_KMOD_LCTRL | SDL_KMOD_LALT), 'G', 619},
    {"I", SDL_KMOD_NONE, 'I', 0},
    {"Ctrl+I", SDL_KMOD_LCTRL, 'I', 634},
    {"Alt+L", SDL_KMOD_LALT, 'L', 624},
    {"S", SDL_KMOD_NONE, 'S', 607},
    {"Alt+S", SDL_KMOD_LALT, 'S', 0},
    {"Ctrl+S", SDL_KMOD_LCTRL, 'S', 635},
    {"T", SDL_KMOD_NONE, 'T', 0},
    {"Shift+T", SDL_KMOD_LSHIFT, 'T', 611},
    {"Ctrl+T", SDL_KMOD_LCTRL, 'T', 633},
    {"Ctrl+U", SDL_KMOD_LCTRL, 'U', 636},
    {"Shift+W", SDL_KMOD_LSHIFT, 'W', 615},
    {"Alt+W", SDL_KMOD_LALT, 'W', 616},
    {"Ctrl+F4 reads as Ctrl+s", SDL_KMOD_LCTRL, VK_F4, 635},
    {"Alt+F8 reads as Alt+w", SDL_KMOD_LALT, VK_F8, 616},
    {"Ctrl+F1 reads as Ctrl+p", SDL_KMOD_LCTRL, VK_F1, 0},
    {"Q", SDL_KMOD_NONE, 'Q', 0},
    {"digit", SDL_KMOD_NONE, '1', 0},
};

TEST_F(Focus, AcceleratorTableOfResource111)
{
    HWND window = create("w");
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(VALDRENNE_ACCELERATOR_RESOURCE));
    ASSERT_NE(table, nullptr);
    for (const AcceleratorCase& c : kAcceleratorCases) {
        SCOPED_TRACE(c.label);
        // Modifiers are not part of the MSG; the translation takes them from SDL at the time of
        // the call, so they must be set before it.
        SDL_SetModState(c.held);
        clear();
        MSG m{window, WM_KEYDOWN, c.key, 0, 0, {0, 0}};
        EXPECT_EQ(TranslateAcceleratorA(window, table, &m), c.command ? 1 : 0);
        if (c.command) {
            // The command number fills wParam alone, with its high word 0, and lParam is 0.
            EXPECT_TRUE(sequence({msg_wl("w", WM_COMMAND, c.command, 0)}));
        } else {
            EXPECT_TRUE(sequence({}));
        }
    }
}

TEST_F(Focus, AcceleratorsActOnlyOnKeyDownThroughTheirOwnTable)
{
    HWND window = create("w");
    HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(VALDRENNE_ACCELERATOR_RESOURCE));
    MSG key_up{window, WM_KEYUP, VK_F1, 0, 0, {0, 0}};
    MSG key_down{window, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    MSG character{window, WM_CHAR, 'c', 0, 0, {0, 0}};
    clear();
    EXPECT_EQ(TranslateAcceleratorA(window, table, &key_up), 0);
    EXPECT_EQ(TranslateAcceleratorA(window, table, &character), 0);
    EXPECT_EQ(TranslateAcceleratorA(window, table, nullptr), 0);
    // A handle that is not null but is not the table either: the handle itself is checked, not
    // just its presence.
    EXPECT_EQ(TranslateAcceleratorA(window, reinterpret_cast<HACCEL>(window), &key_down), 0);
    EXPECT_TRUE(sequence({}));

    // Another resource loads the same handle, but nothing translates through it.
    EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(112)), table);
    // The last resource loaded decides whether the shared handle translates, so a load elsewhere
    // can switch off a table that a caller still holds. Loading the first resource again brings it
    // back.
    EXPECT_EQ(TranslateAcceleratorA(window, table, &key_down), 0);
    EXPECT_TRUE(sequence({}));
    LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(VALDRENNE_ACCELERATOR_RESOURCE));
    EXPECT_EQ(TranslateAcceleratorA(window, table, &key_down), 1);
    EXPECT_TRUE(sequence({msg_wl("w", WM_COMMAND, 600, 0)}));
}

}  // namespace
