// The graphics pages: ten numbered drawing surfaces sharing one 256-colour palette. Page 0 is the screen
// page and draws through the main window's device context (global_main_hdc); pages 1..9 are 8-bit DIB
// sections in memory DCs of their own, whose pixels are also read and written directly.
//
// Memory paths (row reads and writes, page-to-page copies, pixel reads) check the page number and clip to
// the page: what lies outside is skipped (reads give 0 there). Creating or freeing a page with a number out
// of range is a fatal assertion.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

#define GRAPHICS_PAGE_COUNT 10

struct GraphicsPage {
    HANDLE section;          // always none
    HDC dc;                  // page 0: global_main_hdc; pages 1..9: a memory DC of the page's own
    HBITMAP bitmap;          // the DIB section (none for page 0)
    HBITMAP previous_bitmap; // what the page DC held before; selected back before destruction
    BITMAPINFO* bitmap_info; // made by CreateBitmapInfo for the page's size
    HPALETTE palette;        // the graphics palette when the page was made
    uint8_t* pixels;         // rows top-down, width + padding bytes apart (none for page 0)
    int32_t byte_size;       // pages 1..9: height rows of width * bpp / 8 + padding bytes (0 for page 0 sizes
                             // beyond 32 bits)
    int32_t width;
    int32_t height;
    int32_t bits_per_pixel;
    int32_t padding;         // bytes appended to each row to make it a multiple of 4
};

// The drawing target of the page primitives.
struct PageBounds {
    int32_t page;
    int32_t clip_left;
    int32_t clip_top;
    int32_t clip_right;
    int32_t clip_bottom;
    int32_t flag;         // initially 1; not read by the page primitives
    int32_t text_colour;  // palette index of the text primitives (initially 15)
    int32_t reserved;     // initially 4; not read
    int32_t font_slot;    // font slot of the text primitives (initially 0)
};
static_assert(sizeof(PageBounds) == 36, "PageBounds is nine 32-bit fields");

// The main window's device context (set by the adventure's entry, cleared at shutdown) and the screen size in
// pixels (1024 x 768 unless the host's frame sets another).
extern HDC global_main_hdc;
extern int32_t global_screen_width;
extern int32_t global_screen_height;

extern GraphicsPage* g_graphics_pages[GRAPHICS_PAGE_COUNT];
extern int g_graphics_initialized;
extern int g_graphics_width;
extern int g_graphics_height;
extern int g_graphics_bpp;
// Shared bitmap infos made on first use and freed at shutdown: the one-row info of WriteGraphicsScanline and
// the copy info of the adventure's direct copy.
extern BITMAPINFO* g_scanline_bitmap_info;
extern int g_scanline_bitmap_info_made;
extern BITMAPINFO* g_copy_bitmap_info;
extern int g_copy_bitmap_info_made;

// Creates the screen page once (bpp -1: ask the display) and answers it; later calls answer page 0 unchanged.
GraphicsPage* InitializeGraphicsSystem(int width, int height, int bpp);
// The same with global_screen_width, global_screen_height and the depth of global_main_hdc.
GraphicsPage* InitializeGraphicsSystemDefaultMode();
GraphicsPage* GetPrimaryPage(int ignored);
// Page 0: the screen page; otherwise a new page of the screen's size at 8 bits in slot n.
GraphicsPage* GetPageByNumber(int n);
// Page 0: InitializeGraphicsSystem; otherwise a new off-screen page stored in slot n. A page the slot held is
// destroyed first. A size whose pixels cannot be held is a fatal assertion, as a failed DIB section is.
GraphicsPage* CreateGraphicsPage(int n, int width, int height, int bpp);
// Installs a page in slot n; a different page already in slot n (n > 0) is destroyed first.
void SetGraphicsPage(int n, GraphicsPage* page);
// Destroys page n (1..9); answers 0.
int FreeGraphicsPage(int n);
// Destroys everything; the system can be set up again.
void ShutdownGraphicsSystem();

// The page colour coding: 0..254 (and 256 and above) a palette index, 255 white, -0xFFFFFF white, any other
// negative value minus an RGB value whose two low bytes are exchanged.
COLORREF GraphicsPageColorRef(int32_t colour);
int PutGraphicsPixel(const PageBounds* bounds, int x, int y, int32_t colour);
void PresentGraphicsPage(int n);
void ClearGraphicsPageWithPaletteColor(int n, int palette_index);
void BlitGraphicsRect(const PageBounds* source, int sx, int sy, int width, int height,
                      const PageBounds* destination, int dx, int dy);
void StretchBlitGraphicsRect(const PageBounds* source, int sx, int sy, int sw, int sh,
                             const PageBounds* destination, int dx, int dy, int dw, int dh);
void WriteGraphicsScanline(const uint8_t* source, int n, int x, int y, int length);
// Reads one row of page 1..9 (page 0 has no pixels of its own: a fatal assertion).
void ReadGraphicsScanline(uint8_t* destination, int n, int x, int y, int length);
// The palette index of a pixel; -1 when none matches (page 0) or outside the page.
int ReadGraphicsPixel(int n, int x, int y);
void CopyBytesAsmCompat(void* destination, const void* source, int count);
// The layout of a picture of that size: each row of width * bpp / 8 bytes padded to a multiple of 4 (the
// padding in bytes), and the byte size of all rows. Computed in 64 bits: 0 when a size is not positive or
// the byte size does not fit in 32 bits, else 1.
int GraphicsPageLayout(int width, int height, int bpp, int32_t* padding, int32_t* byte_size);
// A BITMAPINFO with room for 256 colour entries: top-down rows, BI_RGB; at 8 bits the colour table holds the
// 16-bit indices 0..255 (for DIB_PAL_COLORS). Free it with FreeBitmapInfo (answers 1).
BITMAPINFO* CreateBitmapInfo(int width, int height, int bpp);
int FreeBitmapInfo(BITMAPINFO* info);
int LegacyInitNoop();

// Fatal assertion of the graphics and picture routines: records the message and ends the process with
// status 255. Never returns.
[[noreturn]] void GraphicsFatalAssert(const char* source, int line, const char* format, ...);
