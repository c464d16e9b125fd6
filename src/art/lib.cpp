// The graphics pages.
#include "art/lib.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "art/gfx_palette.h"
#include "win32/assert.h"
#include "win32/data_file_message.h"
#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/text_record.h"

// The graphics system reads these, so they live here; the host's frame and the adventure's entry set them.
HDC global_main_hdc = nullptr;
// InitializeGraphicsSystemDefaultMode reads both sizes when it creates the screen page; a change
// after that has no effect on the page until ShutdownGraphicsSystem has run.
int32_t global_screen_width = 1024;
int32_t global_screen_height = 768;

// The graphics library's fatal report is the program's: assertion log, message box, status 255.
namespace {

void report_fatal(const char* source, int line, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    valdrenne_assert_report_va(1, source, line, format, args);
    va_end(args);
}

}  // namespace

void GraphicsFatalAssert(const char* source, int line, const char* format, ...)
{
    // The files these reports name were opened by their game-logic names ("faces\\002.pic"); the player reads them
    // as this system writes paths.
    char text[1024];
    va_list args;
    va_start(args, format);
    // Formatting is bounded: a report longer than 1023 characters is cut, and the text still ends
    // in a zero.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    valdrenne_forward_slashes(text);
    // The finished text goes in as an argument of "%s", not as the format, so a percent sign in a
    // file name is not read as a conversion a second time.
    report_fatal(source, line, "%s", text);
    std::exit(255);  // not reached: the fatal report ends the process
}
// -------------------------------------------------------------------------------------------------------------

GraphicsPage* g_graphics_pages[GRAPHICS_PAGE_COUNT];
// Set once page 0 exists; while it is set, InitializeGraphicsSystem ignores its arguments and
// answers the existing page.
int g_graphics_initialized = 0;
int g_graphics_width = 0;
int g_graphics_height = 0;
int g_graphics_bpp = 0;
BITMAPINFO* g_scanline_bitmap_info = nullptr;
int g_scanline_bitmap_info_made = 0;
BITMAPINFO* g_copy_bitmap_info = nullptr;
int g_copy_bitmap_info_made = 0;

namespace {

// BITMAPINFO itself declares a single colour entry, so the size is worked out by hand: 40 + 256 *
// 4 = 1064 bytes. That holds either 256 RGBQUADs or the 512 bytes of 16-bit palette indices.
constexpr size_t kBitmapInfoBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);

bool valid_page_number(int n)
{
    return n >= 0 && n < GRAPHICS_PAGE_COUNT;
}

// An invalid number and an empty slot both give null, so callers need only one test.
GraphicsPage* page_at(int n)
{
    return valid_page_number(n) ? g_graphics_pages[n] : nullptr;
}

// A page whose pixels the memory paths may touch: off-screen, 8-bit, with pixel memory.
GraphicsPage* memory_page(int n)
{
    GraphicsPage* page = n >= 1 ? page_at(n) : nullptr;
    if (page == nullptr || page->pixels == nullptr || page->bits_per_pixel != 8) return nullptr;
    return page;
}

// Distance in bytes from one row to the next. It counts a pixel as one byte, so it holds for 8-bit
// pages only; the memory paths check the depth before using it.
int stride_of(const GraphicsPage* page)
{
    return page->width + page->padding;
}

// Undoes CreateGraphicsPage and empties the slot; an empty slot is left alone. The number is not
// checked here, so callers pass one already known to be in range. Page 0 must not come here, since
// its DC is the main window's.
void destroy_page(int n)
{
    GraphicsPage* page = g_graphics_pages[n];
    if (page == nullptr) return;
    // GDI does not delete a bitmap that is still selected into a DC, so the earlier one goes back
    // in first.
    if (page->dc != nullptr) ValdrenneSelectObject(page->dc, page->previous_bitmap);
    if (page->bitmap != nullptr) ValdrenneDeleteObject(page->bitmap);
    FreeBitmapInfo(page->bitmap_info);
    // The section handle is always none: there is nothing to close.
    if (page->dc != nullptr) {
        // The graphics palette is shared by the pages and outlives this one. Selecting the stock
        // palette releases it from this DC, so that ShutdownGraphicsSystem can delete it later.
        SelectPalette(page->dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        RealizePalette(page->dc);
        ValdrenneDeleteDC(page->dc);
    }
    delete page;
    g_graphics_pages[n] = nullptr;
}

// Clips a copy of w x h between a source rectangle and a destination rectangle to both pages.
bool clip_copy(const GraphicsPage* src, int* sx, int* sy, const GraphicsPage* dst, int* dx, int* dy, int* w, int* h)
{
    // A negative start in the source moves the destination by the same amount and shortens the
    // copy: sx = -3, dx = 10, w = 20 becomes sx = 0, dx = 13, w = 17. The destination's turn below
    // can only raise sx and sy, so they do not go negative again.
    if (*sx < 0) { *dx -= *sx; *w += *sx; *sx = 0; }
    if (*sy < 0) { *dy -= *sy; *h += *sy; *sy = 0; }
    if (*dx < 0) { *sx -= *dx; *w += *dx; *dx = 0; }
    if (*dy < 0) { *sy -= *dy; *h += *dy; *dy = 0; }
    *w = std::min({*w, src->width - *sx, dst->width - *dx});
    *h = std::min({*h, src->height - *sy, dst->height - *dy});
    // A rectangle wholly outside either page leaves a width or height of zero or less; the callers
    // must not use the values then.
    return *w > 0 && *h > 0;
}

}  // namespace

int GraphicsPageLayout(int width, int height, int bpp, int32_t* padding, int32_t* byte_size)
{
    if (width <= 0 || height <= 0 || bpp <= 0) return 0;
    int64_t row = static_cast<int64_t>(width) * bpp / 8;
    // A row of 1022 bytes leaves 2 over a multiple of 4 and gets 2 bytes of padding, making 1024;
    // a row of 1024 gets none.
    int64_t pad = row % 4 == 0 ? 0 : 4 - row % 4;
    int64_t bytes = static_cast<int64_t>(height) * (row + pad);
    // Refused before the outputs are written, so on a 0 answer the caller's padding and byte_size
    // keep their old values.
    if (bytes > INT32_MAX) return 0;
    *padding = static_cast<int32_t>(pad);
    *byte_size = static_cast<int32_t>(bytes);
    return 1;
}

BITMAPINFO* CreateBitmapInfo(int width, int height, int bpp)
{
    auto* info = static_cast<BITMAPINFO*>(std::calloc(1, kBitmapInfoBytes));
    if (info == nullptr) return nullptr;
    BITMAPINFOHEADER& h = info->bmiHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    // A negative height makes the rows run top-down, so row y starts at y * stride from the pixel
    // pointer, as the memory paths assume.
    h.biHeight = -height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = BI_RGB;
    if (bpp == 8) {
        h.biClrUsed = 256;
        h.biClrImportant = 256;
        // A palette-index table for DIB_PAL_COLORS: entry i names palette index i.
        auto* indices = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(info) + sizeof(BITMAPINFOHEADER));
        for (int i = 0; i < 256; ++i) indices[i] = static_cast<uint16_t>(i);
    }
    return info;
}

int FreeBitmapInfo(BITMAPINFO* info)
{
    std::free(info);
    return 1;
}

GraphicsPage* InitializeGraphicsSystem(int width, int height, int bpp)
{
    // The first call decides size and depth; later calls get the same page even if they ask for
    // others.
    if (g_graphics_initialized) return g_graphics_pages[0];
    auto* page = new GraphicsPage{};
    page->width = width;
    page->height = height;
    g_graphics_width = width;
    g_graphics_height = height;
    if (bpp == -1) {
        HDC dc = valdrenne_GetDC(nullptr);
        bpp = ValdrenneGetDeviceCaps(dc, BITSPIXEL);
        ValdrenneReleaseDC(nullptr, dc);
    }
    page->bits_per_pixel = bpp;
    g_graphics_bpp = bpp;
    int64_t screen_bytes = width > 0 && height > 0 && bpp > 0 ? (int64_t)width * height * bpp / 8 : 0;
    page->byte_size = screen_bytes <= INT32_MAX ? static_cast<int32_t>(screen_bytes) : 0;
    page->dc = global_main_hdc;
    page->bitmap_info = CreateBitmapInfo(width, height, 8);

    // LOGPALETTE already contains one entry, hence 255 more for a total of 256.
    size_t layout_bytes = sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY);
    g_palette_layout = static_cast<LOGPALETTE*>(std::calloc(1, layout_bytes));
    g_palette_layout->palVersion = 0x300;
    g_palette_layout->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        // PC_RESERVED lets an entry be animated and keeps other windows' colours from being
        // matched to it. Entries 0 and 255 are left without it. All 256 start black.
        PALETTEENTRY entry{0, 0, 0, static_cast<BYTE>(i == 0 || i == 255 ? 0 : PC_RESERVED)};
        g_palette_layout->palPalEntry[i] = entry;
        g_palette_entries[i] = entry;
    }
    g_palette_handle = CreatePalette(g_palette_layout);
    g_realized_palette_handle = g_palette_handle;
    page->palette = g_palette_handle;
    if (global_main_hdc != nullptr) {
        SelectPalette(global_main_hdc, g_palette_handle, FALSE);
        RealizePalette(global_main_hdc);
        // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining pixels;
        // combined palette indices would name unrelated colours.
        SetStretchBltMode(global_main_hdc, COLORONCOLOR);
    }
    g_graphics_pages[0] = page;
    g_graphics_initialized = 1;
    return page;
}

GraphicsPage* InitializeGraphicsSystemDefaultMode()
{
    // The depth of the main DC is asked on each call, though the answer only counts while the
    // system is not yet initialized.
    return InitializeGraphicsSystem(global_screen_width, global_screen_height,
                                    ValdrenneGetDeviceCaps(global_main_hdc, BITSPIXEL));
}

GraphicsPage* GetPrimaryPage(int)
{
    return InitializeGraphicsSystemDefaultMode();
}

// For n other than 0 this is no look-up: each call makes a fresh, cleared page and destroys the
// one in the slot, so pointers to the earlier page are dead afterwards.
GraphicsPage* GetPageByNumber(int n)
{
    if (n == 0) return InitializeGraphicsSystemDefaultMode();
    return CreateGraphicsPage(n, g_graphics_width, g_graphics_height, 8);
}

GraphicsPage* CreateGraphicsPage(int n, int width, int height, int bpp)
{
    if (n == 0) return InitializeGraphicsSystem(width, height, bpp);
    if (!valid_page_number(n)) GraphicsFatalAssert("lib", __LINE__, "Graphic Page number out of range: %d\n", n);
    int32_t padding = 0;
    int32_t byte_size = 0;
    // Sizes too large to hold would fail the DIB section below; they fail here, before anything is made.
    if (!GraphicsPageLayout(width, height, bpp, &padding, &byte_size))
        GraphicsFatalAssert("lib", __LINE__, "WM_CREATE CreateDIBSection");
    auto* page = new GraphicsPage{};
    page->width = width;
    page->height = height;
    page->bits_per_pixel = bpp;
    page->padding = padding;
    page->byte_size = byte_size;
    page->dc = ValdrenneCreateCompatibleDC(nullptr);
    page->bitmap_info = CreateBitmapInfo(width, height, bpp);
    void* pixels = nullptr;
    // With DIB_PAL_COLORS the section's colour table is read as the 16-bit indices written by
    // CreateBitmapInfo, so a pixel's byte names an entry of the DC's palette; other depths carry
    // colours of their own.
    page->bitmap = ValdrenneCreateDIBSection(page->dc, page->bitmap_info, bpp == 8 ? DIB_PAL_COLORS : DIB_RGB_COLORS,
                                             &pixels, nullptr, 0);
    if (page->bitmap == nullptr) GraphicsFatalAssert("lib", __LINE__, "WM_CREATE CreateDIBSection");
    page->pixels = static_cast<uint8_t*>(pixels);
    page->palette = g_palette_handle;
    // The bitmap the new DC came with is kept, because destroy_page must put it back before
    // deleting the section.
    page->previous_bitmap = static_cast<HBITMAP>(ValdrenneSelectObject(page->dc, page->bitmap));
    SelectPalette(page->dc, g_palette_handle, FALSE);
    RealizePalette(page->dc);
    SetStretchBltMode(page->dc, COLORONCOLOR);
    // Only the section's own buffer is cleared, whatever the layout says.
    BITMAP section{};
    if (page->pixels != nullptr && valdrenne_GetObjectA(page->bitmap, sizeof section, &section) == sizeof section) {
        int64_t held = static_cast<int64_t>(section.bmWidthBytes) * section.bmHeight;
        std::memset(page->pixels, 0, static_cast<size_t>(std::min<int64_t>(page->byte_size, held)));
    }
    // A page still in the slot would be lost with its DC and bitmap: the usual SetGraphicsPage(n,
    // CreateGraphicsPage(n, ...)) over an occupied slot replaces it instead.
    destroy_page(n);
    g_graphics_pages[n] = page;
    return page;
}

void SetGraphicsPage(int n, GraphicsPage* page)
{
    if (!valid_page_number(n)) GraphicsFatalAssert("lib", __LINE__, "Graphic Page number out of range: %d\n", n);
    // CreateGraphicsPage has already stored its page in the slot, so SetGraphicsPage(n,
    // CreateGraphicsPage(n, ...)) arrives here with the same pointer. Without this return,
    // destroy_page would delete the very page being installed.
    if (g_graphics_pages[n] == page) return;
    if (n != 0 && g_graphics_pages[n] != nullptr) destroy_page(n);
    // For page 0 the previous screen record is replaced without being destroyed.
    g_graphics_pages[n] = page;
}

int FreeGraphicsPage(int n)
{
    if (n == 0) GraphicsFatalAssert("lib", __LINE__, "Cannot explicitly Deallocate page 0\n");
    if (!valid_page_number(n)) GraphicsFatalAssert("lib", __LINE__, "Graphic Page number out of range: %d\n", n);
    destroy_page(n);
    return 0;
}

void ShutdownGraphicsSystem()
{
    // The off-screen pages go first, while the palette still exists, since their DCs have it
    // selected. Page 0 is taken apart by hand below: its record and bitmap info are freed, but its
    // DC belongs to the main window and is left alone.
    for (int n = 1; n < GRAPHICS_PAGE_COUNT; ++n) destroy_page(n);
    if (g_graphics_pages[0] != nullptr) {
        FreeBitmapInfo(g_graphics_pages[0]->bitmap_info);
        delete g_graphics_pages[0];
        g_graphics_pages[0] = nullptr;
    }
    if (g_palette_handle != nullptr) ValdrenneDeleteObject(g_palette_handle);
    std::free(g_palette_layout);
    g_palette_layout = nullptr;
    FreeBitmapInfo(g_scanline_bitmap_info);
    FreeBitmapInfo(g_copy_bitmap_info);
    g_scanline_bitmap_info = nullptr;
    g_copy_bitmap_info = nullptr;
    // Clearing the flags along with the pointers makes WriteGraphicsScanline create its info again
    // after a new start.
    g_scanline_bitmap_info_made = 0;
    g_copy_bitmap_info_made = 0;
    g_palette_handle = nullptr;
    g_realized_palette_handle = nullptr;
    g_graphics_initialized = 0;
    g_graphics_width = 0;
    g_graphics_height = 0;
    g_graphics_bpp = 0;
}

COLORREF GraphicsPageColorRef(int32_t colour)
{
    if (colour == 255) return 0x00FFFFFF;
    // PALETTEINDEX marks the kind of colour in the top byte; the 16-bit mask keeps a large index
    // from spilling into it.
    if (colour >= 0) return PALETTEINDEX(static_cast<uint32_t>(colour) & 0xFFFF);
    if (colour == -0xFFFFFF) return 0x00FFFFFF;
    // Negating as unsigned is defined even for the smallest int32_t. For colour = -0x112233, v is
    // 0x112233 and the answer 0x02113322: the high byte stays, the two low ones trade places, and
    // the leading 02 asks for the nearest palette colour.
    uint32_t v = 0u - static_cast<uint32_t>(colour);
    return 0x02000000u | (v & 0x00FF0000u) | ((v >> 8) & 0xFFu) | ((v & 0xFFu) << 8);
}

// Only the page number of bounds is used; its clip rectangle is not applied here.
int PutGraphicsPixel(const PageBounds* bounds, int x, int y, int32_t colour)
{
    GraphicsPage* page = bounds != nullptr ? page_at(bounds->page) : nullptr;
    if (page == nullptr || page->dc == nullptr) return 0;
    return SetPixelV(page->dc, x, y, GraphicsPageColorRef(colour));
}

void PresentGraphicsPage(int n)
{
    GraphicsPage* page = page_at(n);
    GraphicsPage* screen = g_graphics_pages[0];
    if (page == nullptr || screen == nullptr || page->dc == nullptr || screen->dc == nullptr) return;
    // Copied one to one from the top left corner, with the screen's size and not the page's: what
    // a larger page holds beyond it is not shown.
    ValdrenneBitBlt(screen->dc, 0, 0, screen->width, screen->height, page->dc, 0, 0, SRCCOPY);
}

void ClearGraphicsPageWithPaletteColor(int n, int palette_index)
{
    // The screen page cleared whole: the screen before is gone.
    if (n == 0) valdrenne_input_screen_changed();
    GraphicsPage* page = page_at(n);
    if (page == nullptr || page->dc == nullptr || palette_index < 0 || palette_index > 255) return;
    // The brush is made from the entry's current RGB value in g_palette_entries, not from the
    // index, so the colour must be set there before the clear.
    const PALETTEENTRY& e = g_palette_entries[palette_index];
    LOGBRUSH logbrush{BS_SOLID, RGB(e.peRed, e.peGreen, e.peBlue), 0};
    HBRUSH brush = CreateBrushIndirect(&logbrush);
    RECT all = {0, 0, page->width, page->height};
    ValdrenneFillRect(page->dc, &all, brush);
    ValdrenneDeleteObject(brush);
}

void BlitGraphicsRect(const PageBounds* source, int sx, int sy, int width, int height,
                      const PageBounds* destination, int dx, int dy)
{
    if (source == nullptr || destination == nullptr) return;
    GraphicsPage* src = page_at(source->page);
    GraphicsPage* dst = page_at(destination->page);
    if (src == nullptr || dst == nullptr) return;
    // Two off-screen pages are copied byte by byte, which keeps palette indices exact. As soon as
    // the screen page is involved, which has no pixel memory, the copy goes through GDI below.
    if (src->pixels != nullptr && dst->pixels != nullptr) {
        if (src->bits_per_pixel != 8 || dst->bits_per_pixel != 8) return;
        if (!clip_copy(src, &sx, &sy, dst, &dx, &dy, &width, &height)) return;
        int src_stride = stride_of(src);
        int dst_stride = stride_of(dst);
        auto copy_row = [&](int i) {
            std::memmove(dst->pixels + static_cast<size_t>(dy + i) * dst_stride + dx,
                         src->pixels + static_cast<size_t>(sy + i) * src_stride + sx, static_cast<size_t>(width));
        };
        // When a page is copied downwards onto itself, the bottom row goes first. With sy = 0, dy
        // = 1 and three rows, starting at the top would overwrite row 1 before it had been read.
        // Overlap within a row is handled by memmove.
        if (src == dst && sy < dy) {
            for (int i = height - 1; i >= 0; --i) copy_row(i);
        } else {
            for (int i = 0; i < height; ++i) copy_row(i);
        }
        // The rows were moved without GDI, so the record of drawn text is told separately, with
        // the rectangle as clipped.
        const RECT copied{dx, dy, dx + width, dy + height};
        valdrenne_text_record_copy(dst->dc, &copied, src->dc, sx, sy);
        return;
    }
    if (src->dc == nullptr || dst->dc == nullptr) return;
    ValdrenneBitBlt(dst->dc, dx, dy, width, height, src->dc, sx, sy, SRCCOPY);
}

void StretchBlitGraphicsRect(const PageBounds* source, int sx, int sy, int sw, int sh,
                             const PageBounds* destination, int dx, int dy, int dw, int dh)
{
    if (source == nullptr || destination == nullptr) return;
    GraphicsPage* src = page_at(source->page);
    GraphicsPage* dst = page_at(destination->page);
    if (src == nullptr || dst == nullptr || src->dc == nullptr || dst->dc == nullptr) return;
    // Unlike BlitGraphicsRect this always goes through the DCs, for off-screen pages too, and
    // leaves clipping to GDI.
    StretchBlt(dst->dc, dx, dy, dw, dh, src->dc, sx, sy, sw, sh, SRCCOPY);
}

void WriteGraphicsScanline(const uint8_t* source, int n, int x, int y, int length)
{
    if (!g_scanline_bitmap_info_made) {
        g_scanline_bitmap_info = CreateBitmapInfo(1, 1, 8);
        // The flag stays 0 when the allocation fails, so the next call tries again.
        g_scanline_bitmap_info_made = g_scanline_bitmap_info != nullptr;
    }
    if (source == nullptr || length <= 0) return;
    GraphicsPage* page = page_at(n);
    if (page == nullptr) return;
    if (n != 0) {
        page = memory_page(n);
        if (page == nullptr || y < 0 || y >= page->height) return;
        // The part of the row that lies on the page, as offsets into source: x = -5, length = 20
        // on a page 10 wide gives from = 5 and to = 15, so ten bytes land at columns 0 to 9.
        int from = std::max(0, -x);
        int to = std::min(length, page->width - x);
        if (from >= to) return;
        std::memcpy(page->pixels + static_cast<size_t>(y) * stride_of(page) + x + from, source + from,
                    static_cast<size_t>(to - from));
        const RECT written{x + from, y, x + to, y + 1};
        valdrenne_text_record_cover(page->dc, &written);
        return;
    }
    if (page->dc == nullptr || g_scanline_bitmap_info == nullptr) return;
    // The one-row info is shared between calls, so its width is set anew each time; its height
    // stays the single top-down row it was made with.
    g_scanline_bitmap_info->bmiHeader.biWidth = length;
    bool screen_is_8bit = page->bits_per_pixel == 8;
    // A screen that is not 8-bit needs real colours, so the palette's RGB values overwrite the
    // index table. They are copied only when the refresh flag is set, which spares the copy for
    // each further row.
    if (!screen_is_8bit && g_scanline_palette_needs_refresh) {
        std::memcpy(g_scanline_bitmap_info->bmiColors, g_palette_rgb, sizeof(g_palette_rgb));
        g_scanline_palette_needs_refresh = 0;
    }
    SetDIBitsToDevice(page->dc, x, y, static_cast<DWORD>(length), 1, 0, 0, 0, 1, source, g_scanline_bitmap_info,
                      screen_is_8bit ? DIB_PAL_COLORS : DIB_RGB_COLORS);
}

void ReadGraphicsScanline(uint8_t* destination, int n, int x, int y, int length)
{
    if (n == 0) GraphicsFatalAssert("lib", __LINE__, "GetLine not implemented for page 0\n");
    if (destination == nullptr || length <= 0) return;
    // The whole row is zeroed before any check, so a missing page, a row off the page and the
    // clipped ends all read as 0.
    std::memset(destination, 0, static_cast<size_t>(length));
    GraphicsPage* page = memory_page(n);
    if (page == nullptr || y < 0 || y >= page->height) return;
    int from = std::max(0, -x);
    int to = std::min(length, page->width - x);
    if (from >= to) return;
    std::memcpy(destination + from, page->pixels + static_cast<size_t>(y) * stride_of(page) + x + from,
                static_cast<size_t>(to - from));
}

int ReadGraphicsPixel(int n, int x, int y)
{
    GraphicsPage* page = page_at(n);
    if (page == nullptr) return -1;
    if (n != 0) {
        page = memory_page(n);
        if (page == nullptr || x < 0 || y < 0 || x >= page->width || y >= page->height) return -1;
        return page->pixels[static_cast<size_t>(y) * stride_of(page) + x];
    }
    COLORREF pixel = GetPixel(global_main_hdc, x, y);
    if (pixel == CLR_INVALID) return -1;
    // A 16-bit screen keeps only the upper bits of each component, so both sides are compared by
    // their top five: an entry of 0x87 and a pixel read back as 0x80 both become 0x80.
    uint8_t mask = g_graphics_bpp == 16 ? 0xF8 : 0xFF;
    uint8_t r = GetRValue(pixel) & mask, g = GetGValue(pixel) & mask, b = GetBValue(pixel) & mask;
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = g_palette_entries[i];
        // The lowest matching index wins. When several entries hold the same colour, or differ
        // only in masked bits, the answer may not be the index that was drawn.
        if ((e.peRed & mask) == r && (e.peGreen & mask) == g && (e.peBlue & mask) == b) return i;
    }
    return -1;
}

void CopyBytesAsmCompat(void* destination, const void* source, int count)
{
    if (destination == nullptr || source == nullptr || count <= 0) return;
    // memmove, so the two ranges may overlap.
    std::memmove(destination, source, static_cast<size_t>(count));
}

int LegacyInitNoop()
{
    return 0;
}
