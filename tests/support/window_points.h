// Where a click reaches a window of the window layer: a point of it that no other window lying over it takes.
#pragma once

#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"

namespace vtest {

// A point of the window that a click reaches, in frame coordinates; false when none of the tried points does.
// Cards in a hand or a stack overlap: the strip of each that shows may be a few pixels high.
inline bool clickable_point(HWND window, POINT* out)
{
    RECT r{};
    if (window == nullptr || !IsWindowVisible(window) || !ValdrenneGetWindowRect(window, &r)) return false;
    const int w = r.right - r.left;
    for (int y = r.top + 3; y < r.bottom - 1; y += 3)
        for (int x : {r.left + w / 2, r.left + w / 4, r.left + 3 * w / 4}) {
            const POINT p{x, y};
            if (WindowFromPoint(p) == window) {
                *out = p;
                return true;
            }
        }
    return false;
}

}  // namespace vtest
