// Window device contexts: GetDC and ReleaseDC hand out and take back a window's own backing DC (made by the
// window layer with valdrenne_create_window_dc) without making or freeing it; for anything that is not a live
// window they make and delete a plain memory DC.
#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"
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
    switch (gdi_kind(dc)) {
    case GDI_KIND_WINDOW_DC:
        // A backing DC belongs to its window for the window's whole life, whoever releases it.
        if (window == nullptr || !IsWindow(window) || valdrenne_window_backing_dc(window) != dc) return 0;
        valdrenne_window_backing_dc_changed(window, dc);
        return 1;
    case GDI_KIND_DC: return ValdrenneDeleteDC(dc);
    default: return 0;  // freed already (its window was destroyed or resized) or never a DC
    }
}
