// Services of later parts of the layer that the window core calls: the compositor's texture release. Until
// the compositor exists, the definition in winuser_standins.cpp does the least the window core needs (nothing
// is held, so nothing is released). The compositor, when built, defines its function in its own file, deletes
// the stand-in and includes its own header in place of this one.
#pragma once

#include "win32/win32_compat.h"

void valdrenne_win32_sdl_compositor_forget_window(HWND window);
