/*
 * Holds the layer's input state in file-level variables: focus, capture, active window, recorded
 * mouse position, cursor handle and the accelerator resource loaded last. Setters change the
 * stored state first and send any message afterwards, so a window procedure that asks back already
 * sees the new value. Modifier keys are not stored but read from SDL at each query, both for key
 * state and for accelerators. TranslateAcceleratorA turns a WM_KEYDOWN into a command through
 * accelerator_command, and needs LoadAcceleratorsA to have stored the known resource first.
 */
#include "win32/winuser_focus.h"

#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

#include <SDL3/SDL_keyboard.h>

namespace {

HWND g_focus = nullptr;
HWND g_capture = nullptr;
HWND g_active = nullptr;
POINT g_cursor{0, 0};
HCURSOR g_current_cursor = nullptr;

// Only the address of this object matters: it serves as the one accelerator handle, and its
// contents are not read.
struct ValdrenneAccelTableSentinel {
    int unused;
};
ValdrenneAccelTableSentinel g_accelerator_sentinel{};
WORD g_accelerator_resource = 0;

HACCEL accelerator_handle()
{
    return reinterpret_cast<HACCEL>(&g_accelerator_sentinel);
}

// Function keys pressed without Ctrl or Alt.
struct FunctionKeyCommand {
    WPARAM key;
    WORD command;
};
constexpr FunctionKeyCommand kFunctionKeys[] = {
    {VK_F1, 600}, {VK_F2, 620}, {VK_F3, 622}, {VK_F4, 601}, {VK_F5, 602},
    {VK_F6, 603}, {VK_F8, 604}, {VK_F9, 605}, {VK_F10, 606}, {VK_F12, 599},
};

// Keyed by the value of the key, turned to lower case: a function key held with Ctrl or Alt is looked up as the
// character of the same value. 0 means no entry; the Shift-dependent plain entries are handled in code.
struct CharacterCommand {
    char c;
    WORD plain;
    WORD alt;
    WORD ctrl;
};
constexpr CharacterCommand kCharacters[] = {
    {'a', 627, 0, 0},   {'c', 609, 0, 0},   {'d', 617, 618, 617}, {'f', 630, 0, 0},   {'g', 619, 620, 619},
    {'h', 621, 622, 621}, {'i', 0, 0, 634}, {'k', 631, 0, 0},     {'l', 623, 624, 623}, {'o', 613, 0, 0},
    {'p', 625, 0, 0},   {'s', 607, 0, 635}, {'t', 0, 0, 633},     {'u', 0, 0, 636},   {'w', 615, 616, 615},
    {'z', 629, 0, 0},
};
constexpr WORD kShiftA = 628;
constexpr WORD kShiftT = 611;

bool modifier_held(SDL_Keymod mask)
{
    // SDL's combined masks hold a left and a right bit, so a nonzero result means either key of
    // the pair is down.
    return (SDL_GetModState() & mask) != 0;
}

// Ctrl is tested before Alt, so D with both held gives 617, not 618. A function key held with Ctrl
// falls through to the letters: VK_F4 is 0x73, the value of 's', so Ctrl+F4 gives 635.
WORD accelerator_command(WPARAM key)
{
    bool ctrl = modifier_held(SDL_KMOD_CTRL);
    bool alt = modifier_held(SDL_KMOD_ALT);
    bool shift = modifier_held(SDL_KMOD_SHIFT);
    if (!ctrl && !alt) {
        for (const FunctionKeyCommand& entry : kFunctionKeys) {
            if (entry.key == key) return entry.command;
        }
    }
    WPARAM c = key;
    if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    for (const CharacterCommand& entry : kCharacters) {
        if (static_cast<WPARAM>(static_cast<unsigned char>(entry.c)) != c) continue;
        if (ctrl) return entry.ctrl;
        if (alt) return entry.alt;
        if (entry.c == 'a' && shift) return kShiftA;
        // Without Shift, T has no plain command, and the 0 makes TranslateAcceleratorA decline the
        // message.
        if (entry.c == 't') return shift ? kShiftT : 0;
        return entry.plain;
    }
    return 0;
}

}  // namespace

HWND ValdrenneSetFocus(HWND window)
{
    if (window && !IsWindow(window)) return g_focus;
    if (window == g_focus) return g_focus;
    HWND old = g_focus;
    // The new focus is stored before either message goes out. A NULL window clears the focus and
    // sends WM_KILLFOCUS alone.
    g_focus = window;
    if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND ValdrenneGetFocus()
{
    return g_focus;
}

HWND ValdrenneSetCapture(HWND window)
{
    HWND previous = g_capture;
    // NULL or a dead window leaves the current capture in place; a caller ends it with
    // ValdrenneReleaseCapture.
    if (IsWindow(window)) g_capture = window;
    return previous;
}

HWND GetCapture()
{
    return IsWindow(g_capture) ? g_capture : nullptr;
}

BOOL ValdrenneReleaseCapture()
{
    if (!g_capture) return FALSE;
    g_capture = nullptr;
    return TRUE;
}

HWND ValdrenneSetActiveWindow(HWND window)
{
    HWND previous = g_active;
    if (!window) {
        g_active = nullptr;
        return previous;
    }
    if (!IsWindow(window)) return previous;
    g_active = window;
    BringWindowToTop(window);
    return previous;
}

BOOL ValdrenneSetForegroundWindow(HWND window)
{
    if (!IsWindow(window)) return FALSE;
    BringWindowToTop(window);
    if (g_focus != window) {
        HWND old = g_focus;
        g_focus = window;
        if (old) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
        SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return TRUE;
}

BOOL ValdrenneEnableWindow(HWND handle, BOOL enable)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return FALSE;
    BOOL was_disabled = window->enabled ? FALSE : TRUE;
    // Reduced to 0 or 1 so the comparison below is exact: enabling with 5 a window that already
    // holds 1 sends no WM_ENABLE.
    uint32_t enabled = enable ? 1 : 0;
    if (window->enabled != enabled) {
        window->enabled = enabled;
        valdrenne_win32_send(window, WM_ENABLE, enabled, 0);
    }
    return was_disabled;
}

SHORT ValdrenneGetKeyState(int virtual_key)
{
    SDL_Keymod mask = SDL_KMOD_NONE;
    switch (virtual_key) {
    case VK_SHIFT:
        mask = SDL_KMOD_SHIFT;
        break;
    case VK_CONTROL:
        mask = SDL_KMOD_CTRL;
        break;
    case VK_MENU:
        mask = SDL_KMOD_ALT;
        break;
    default:
        return 0;
    }
    // The high bit makes the SHORT negative, so callers may test either the bit or the sign.
    return modifier_held(mask) ? static_cast<SHORT>(0x8000) : 0;
}

HCURSOR ValdrenneSetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_current_cursor;
    g_current_cursor = cursor;
    return previous;
}

BOOL ValdrenneGetCursorPos(LPPOINT point)
{
    if (!point) return FALSE;
    *point = g_cursor;
    return TRUE;
}

BOOL ValdrenneSetCursorPos(int x, int y)
{
    valdrenne_win32_set_cursor_position(x, y);
    return TRUE;
}

void valdrenne_win32_set_cursor_position(int x, int y)
{
    g_cursor = POINT{x, y};
}

HACCEL LoadAcceleratorsA(HINSTANCE, LPCSTR resource)
{
    // An integer resource id travels in the low 16 bits of the pointer. Each load gives back the
    // same handle, so the last id loaded decides whether TranslateAcceleratorA acts.
    g_accelerator_resource = static_cast<WORD>(reinterpret_cast<uintptr_t>(resource) & 0xFFFF);
    return accelerator_handle();
}

int TranslateAcceleratorA(HWND window, HACCEL accelerators, LPMSG msg)
{
    if (accelerators != accelerator_handle() || !msg || msg->message != WM_KEYDOWN) return 0;
    if (g_accelerator_resource != VALDRENNE_ACCELERATOR_RESOURCE) return 0;
    WORD command = accelerator_command(msg->wParam);
    if (!command) return 0;
    SendMessageA(window, WM_COMMAND, command, 0);
    return 1;
}

void valdrenne_win32_forget_focus()
{
    g_focus = nullptr;
}

void valdrenne_win32_focus_reset()
{
    g_focus = nullptr;
    g_capture = nullptr;
    g_active = nullptr;
}
