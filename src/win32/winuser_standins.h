// Services of later parts of the layer that the window core calls: the built-in controls' message handler and
// their reset, the popup menu's dismissal, and the compositor's texture release. Until those parts exist, the
// definitions in winuser_standins.cpp do the least the window core needs (nothing is held, so nothing is
// handled, closed or released). Each part, when built, defines its function in its own file, deletes the
// stand-in and includes its own header in place of this one.
#pragma once

#include "win32/win32_compat.h"

// Offers a message of a built-in control; sets *handled when it answered.
LRESULT valdrenne_control_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, int* handled);
void valdrenne_controls_reset();
void valdrenne_win32_dismiss_popup();
void valdrenne_win32_sdl_compositor_forget_window(HWND window);
