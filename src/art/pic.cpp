// Picture files into new 8-bit bitmaps.
#include "art/pic.h"

#include <climits>
#include <cstring>

#include "art/palette.h"
#include "art/pcxw.h"
#include "art/rpbits.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/legacy_io.h"

GraphicsPage global_dibSurface;
int global_pcxFileDescriptor = -1;

namespace {

// Opening flags of a picture read: read-only, no text translation.
constexpr int kOpenReadBinary = 0x8000;

void drop_bitmap()
{
    if (global_dibSurface.bitmap != nullptr) ValdrenneDeleteObject(global_dibSurface.bitmap);
    global_dibSurface.bitmap = nullptr;
    global_dibSurface.pixels = nullptr;
}

}  // namespace

GraphicsPage* CreateDIBSurface(int width, int height, int bpp)
{
    GraphicsPage& s = global_dibSurface;
    s = GraphicsPage{};
    s.width = width;
    s.height = height;
    s.bits_per_pixel = bpp;
    // The sizes come from a file's header: what cannot be held (or counted) is refused before anything is made.
    int32_t padding = 0;
    int32_t byte_size = 0;
    if (!GraphicsPageLayout(width, height, bpp, &padding, &byte_size) || byte_size > INT32_MAX - 16) return nullptr;
    s.padding = padding;
    s.byte_size = byte_size + 16;
    BITMAPINFO* info = CreateBitmapInfo(width, height, bpp);
    if (info == nullptr) return nullptr;
    HDC dc = valdrenne_GetDC(nullptr);
    ApplyCardArtPaletteToDc(dc);
    void* pixels = nullptr;
    s.bitmap = ValdrenneCreateDIBSection(dc, info, bpp == 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS, &pixels, nullptr, 0);
    s.pixels = static_cast<uint8_t*>(pixels);
    ValdrenneReleaseDC(nullptr, dc);
    FreeBitmapInfo(info);
    if (s.bitmap == nullptr) {
        s.pixels = nullptr;
        return nullptr;
    }
    return &s;
}

HBITMAP LoadPicFile(int page, int, int, const char* path, void* palette_target)
{
    global_dibSurface.bitmap = nullptr;
    if (path == nullptr) return nullptr;
    if (!PicPathIsPcx(path)) {
        int fd = valdrenne_open(path, kOpenReadBinary);
        if (fd < 0) return nullptr;
        global_pcxFileDescriptor = fd;
        g_last_picture_file_handle = -1;
        RpBits_Setup(fd);
        RpBits_ReadTables(palette_target);
        int width = global_pcxw_image_width;
        int height = global_pcxw_image_height;
        GraphicsPage* surface = CreateDIBSurface(width, height, 8);
        if (surface != nullptr) {
            int stride = surface->width + surface->padding;
            bool ok = true;
            for (int y = 0; y < height && ok; ++y) {
                ok = RpBits_DecodeImage(surface->pixels + static_cast<size_t>(y) * stride, width) != 0;
            }
            // A stream that proved corrupt gives no picture rather than a half-decoded one. So does a file cut short
            // (its codes decode without fault up to the cut and the zeros read after it fill the rows left) or one
            // with bytes flipped inside its codes, whose stream no longer ends with the last pixel.
            if (!ok || !RpBits_EndsWhole()) drop_bitmap();
        }
        if (global_pcxFileDescriptor != -1) valdrenne_close(global_pcxFileDescriptor);
        global_pcxFileDescriptor = -1;
        return global_dibSurface.bitmap;
    }

    std::snprintf(gPcxPath, sizeof(gPcxPath), "%s", path);
    gPcxInFile = valdrenne_fopen(path, "rb");
    if (gPcxInFile == nullptr) return nullptr;
    PcxReadHeaderAndPalette(nullptr);
    if (page < 0) global_pcxw_image_height = 0;
    int width = global_pcxw_image_width;
    int height = global_pcxw_image_height;
    int padded = (width + 3) & ~3;
    GraphicsPage* surface = CreateDIBSurface(padded, height, 8);
    if (surface != nullptr) {
        int stride = surface->width + surface->padding;
        for (int y = 0; y < height; ++y) {
            PcxReadScanlineRle(surface->pixels + static_cast<size_t>(y) * stride, stride);
        }
    }
    valdrenne_fclose(gPcxInFile);
    gPcxInFile = nullptr;
    return global_dibSurface.bitmap;
}

HBITMAP load_pic(const char* path)
{
    HBITMAP bitmap = LoadPicFile(0, 0, 0, path, nullptr);
    if (bitmap != nullptr) global_dibSurface.section = nullptr;
    return bitmap;
}
