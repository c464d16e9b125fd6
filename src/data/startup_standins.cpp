// Weak stand-ins for the services of later subsystems that the shared start-up calls (see
// startup_standins.h). A real (strong) definition elsewhere replaces each of them at link time; delete the
// stand-in when its subsystem lands.
#include "data/startup_standins.h"

#include "win32/gdi_compat.h"

// The duel screen's mode flags: 0 outside a duel of the adventure.
__attribute__((weak)) int g_duel_mode_flags = 0;

__attribute__((weak)) int SetupDuelPalette()
{
    return 1;
}

__attribute__((weak)) void DestroyCardArtPalette() {}

__attribute__((weak)) int CreateOffscreen32bppDibSection(int width, int height, HDC* out_dc, BITMAPINFO* header,
                                                         HBITMAP* out_bitmap, HGDIOBJ* out_previous, void** out_bits)
{
    if (out_dc == nullptr || out_bitmap == nullptr || width <= 0 || height <= 0) return 0;
    BITMAPINFO local{};
    BITMAPINFO* info = header != nullptr ? header : &local;
    *info = BITMAPINFO{};
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = -height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = header != nullptr ? 24 : 32;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biClrUsed = 256;
    info->bmiHeader.biClrImportant = 256;

    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    if (dc == nullptr) return 0;
    void* bits = nullptr;
    HBITMAP bitmap = ValdrenneCreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        ValdrenneDeleteDC(dc);
        return 0;
    }
    HGDIOBJ previous = ValdrenneSelectObject(dc, bitmap);
    *out_dc = dc;
    *out_bitmap = bitmap;
    if (out_previous != nullptr) *out_previous = previous;
    if (out_bits != nullptr) *out_bits = bits;
    return 1;
}

__attribute__((weak)) int InitCardArtGdiResources()
{
    return 1;
}

__attribute__((weak)) void ShutdownCardArtGdiResources() {}

__attribute__((weak)) void checked_DeleteDC_DeleteObject(HDC dc, HGDIOBJ object)
{
    if (dc != nullptr) ValdrenneDeleteDC(dc);
    if (object != nullptr) ValdrenneDeleteObject(object);
}

__attribute__((weak)) int create_fonts()
{
    return 1;
}

__attribute__((weak)) void destroy_create_fonts_resources() {}
