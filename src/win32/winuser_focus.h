// Input state that Win32 code asks about: keyboard focus, mouse capture, the active window, the recorded mouse
// position, the modifier keys, the cursor handle, and the one accelerator table of the duel screen and the deck
// builder. The pumps and the compositor feed the input; this file answers the queries and sends the focus
// messages.
#pragma once

#include "win32/win32_compat.h"

// The accelerator resource that TranslateAcceleratorA knows.
#define VALDRENNE_ACCELERATOR_RESOURCE 111

HWND ValdrenneSetFocus(HWND window);  // the previous focus
HWND ValdrenneGetFocus();

// Stores only live windows but always answers the previous value as stored.
HWND ValdrenneSetCapture(HWND window);
HWND GetCapture();  // NULL once the capturing window is dead
BOOL ValdrenneReleaseCapture();  // TRUE when a capture (even of a dead window) was cleared

HWND ValdrenneSetActiveWindow(HWND window);  // the previous active window; no messages
BOOL ValdrenneSetForegroundWindow(HWND window);
BOOL ValdrenneEnableWindow(HWND window, BOOL enable);  // TRUE when the window was disabled before

// 0x8000 while the key is held; only VK_SHIFT, VK_CONTROL and VK_MENU are known, every other key reads 0.
SHORT ValdrenneGetKeyState(int virtual_key);

HCURSOR ValdrenneSetCursor(HCURSOR cursor);  // records the handle; the pointer's shape never changes
BOOL ValdrenneGetCursorPos(LPPOINT point);
BOOL ValdrenneSetCursorPos(int x, int y);  // the real pointer is never moved
void valdrenne_win32_set_cursor_position(int x, int y);

HACCEL LoadAcceleratorsA(HINSTANCE instance, LPCSTR resource);
// 1 when a WM_KEYDOWN was turned into a WM_COMMAND sent to the window.
int TranslateAcceleratorA(HWND window, HACCEL accelerators, LPMSG msg);

// ---- inside the layer -------------------------------------------------------------------------------------
// Clears the focus without any message (destruction sends WM_KILLFOCUS itself).
void valdrenne_win32_forget_focus();
// Clears focus, capture and the active window (the layer reset).
void valdrenne_win32_focus_reset();
