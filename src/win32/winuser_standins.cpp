/*
 * Gives the window core's texture-release call an empty body to link against.
 */
#include "win32/winuser_standins.h"

void valdrenne_win32_sdl_compositor_forget_window(HWND) {}
