#include "win32/winuser_standins.h"

LRESULT valdrenne_control_message(HWND, UINT, WPARAM, LPARAM, int* handled)
{
    if (handled) *handled = 0;
    return 0;
}

void valdrenne_controls_reset() {}

void valdrenne_win32_dismiss_popup() {}

void valdrenne_win32_sdl_compositor_forget_window(HWND) {}
