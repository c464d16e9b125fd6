// Window device contexts: GetDC and ReleaseDC hand out and take back a window's own backing DC (made by the
// window layer with valdrenne_create_screen_dc); for anything that is not a live window they make and delete a
// plain memory DC.
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"

HDC valdrenne_GetDC(HWND window)
{
    if (window != nullptr && IsWindow(window)) {
        HDC dc = valdrenne_window_backing_dc(window);
        if (dc != nullptr) return dc;
    }
    return ValdrenneCreateCompatibleDC(nullptr);
}

int ValdrenneReleaseDC(HWND window, HDC dc)
{
    if (window != nullptr && dc != nullptr && IsWindow(window) && valdrenne_window_backing_dc(window) == dc) {
        valdrenne_window_backing_dc_changed(window, dc);
        return 1;
    }
    return ValdrenneDeleteDC(dc);
}
