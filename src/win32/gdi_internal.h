// Primitives shared by the GDI files of the layer (not for the game logic): the mapping, clip and reference
// rules of device contexts, pixel access, colour resolution and font internals.
#pragma once

#include <cstdint>
#include <string>

#include "win32/gdi_compat.h"

// ---- process-wide state ----------------------------------------------------------------------------------
extern GdiPalette* g_realized_palette;  // the palette realised last by any DC, or NULL
extern GdiFont* g_default_gui_font;  // opened on first need, never freed

// ---- mapping (device coordinates = mapped logical coordinates + device origin) -------------------------------
int32_t gdi_map_x(const DeviceContext* dc, int32_t x);
int32_t gdi_map_y(const DeviceContext* dc, int32_t y);
// Text size factors: 1 in MM_TEXT; else |viewport extent / window extent| per axis, 1 for a zero window extent.
double gdi_factor_x(const DeviceContext* dc);
double gdi_factor_y(const DeviceContext* dc);
// A pixel size in logical units: divided by the factor, rounded half away from zero; unchanged for factor 0.
int32_t gdi_logical_size(int32_t pixels, double factor);

// 1 when the clip rectangle is off or holds the device point.
inline int gdi_clip_admits(const DeviceContext* dc, int32_t x, int32_t y)
{
    return !dc->clip_on || (x >= dc->clip_left && x < dc->clip_right && y >= dc->clip_top && y < dc->clip_bottom);
}
// The device rectangle a writer that honours the clip may change: the DC's bitmap (which it must have), cut by the
// clip rectangle when that is on; right and bottom exclusive, and an empty area has no width or no height. The
// writers that walk an area take their bounds from here, as those that go pixel by pixel ask gdi_clip_admits.
struct GdiArea {
    int64_t left, top, right, bottom;
};
inline GdiArea gdi_writable_area(const DeviceContext* dc)
{
    GdiArea a = {0, 0, dc->bitmap->width, dc->bitmap->height};
    if (dc->clip_on) {
        if (dc->clip_left > a.left) a.left = dc->clip_left;
        if (dc->clip_top > a.top) a.top = dc->clip_top;
        if (dc->clip_right < a.right) a.right = dc->clip_right;
        if (dc->clip_bottom < a.bottom) a.bottom = dc->clip_bottom;
    }
    if (a.right < a.left) a.right = a.left;
    if (a.bottom < a.top) a.bottom = a.top;
    return a;
}

// ---- the registry of live handles ---------------------------------------------------------------------------
// Every DC and object the layer makes is entered with its kind when it is made and removed when it is freed.
// Entry points look a handle up before they read through it: a handle that was freed, that another part of the
// layer made (an icon, a module), or that is of the wrong kind is refused instead of dereferenced.
#define GDI_KIND_DC 0x4443u  // a DC its maker deletes with DeleteDC (or ReleaseDC)
#define GDI_KIND_WINDOW_DC 0x5744u  // a window's backing DC: freed only by valdrenne_destroy_screen_dc
// 1 when entered; 0 when memory ran out (the maker then frees the object and fails).
int gdi_register(const void* object, uint32_t kind);
void gdi_unregister(const void* object);
// Changes the kind of a live handle.
void gdi_set_kind(const void* handle, uint32_t kind);
// The kind of a live handle: its kind tag for objects (the stock objects included), GDI_KIND_DC or
// GDI_KIND_WINDOW_DC for DCs; 0 for NULL and anything that is not a live handle of this layer.
uint32_t gdi_kind(const void* handle);
inline int gdi_live_dc(const DeviceContext* dc)
{
    uint32_t kind = gdi_kind(dc);
    return kind == GDI_KIND_DC || kind == GDI_KIND_WINDOW_DC;
}

// ---- object lifetimes --------------------------------------------------------------------------------------
// 1 for the nine static stock objects and the default GUI font, which are never counted or freed.
int gdi_is_permanent(const void* object);
// Adds a holder to a counted object (bitmap, brush, pen, font or palette); NULL and permanent ones are ignored.
void gdi_add_ref(void* object);
// Drops a holder; frees the object when it was the last one and its deletion is pending. Answers 1 when the
// object was freed.
int gdi_release(void* object);
// Frees the record (and what it owns) at once; called only when nothing holds it.
void gdi_free_bitmap(GdiBitmap* bitmap);
void gdi_free_palette(GdiPalette* palette);
void gdi_free_font(GdiFont* font);
// A fresh number for a changed colour table: revisions of palettes and bitmap tables come from one counter,
// so a table at a reused address never carries a revision that cached colours were found with.
int32_t gdi_next_table_revision(void);

// ---- bitmaps and pixels ------------------------------------------------------------------------------------
// Allocates a zeroed bitmap (pixels included); NULL for bad sizes or when memory runs out.
GdiBitmap* gdi_new_bitmap(int32_t width, int32_t height, int32_t bits_per_pixel, int32_t top_down);
// What ValdrenneBitBlt keeps of the last 8-bit copy into a bitmap (GdiBitmap::copy_memo).
struct GdiCopyMemo {
    int32_t valid;                      // 0 once anything was written where the copy went
    uint32_t source;                    // the source bitmap's serial
    int64_t dx, dy, sx, sy, w, h;       // where the copied rows came from and went, after the clip
    uint32_t colours[256];              // the colours the indices stood for
    uint8_t* rows;                      // the source's rows as copied, w x h bytes
    size_t held;                        // bytes rows holds
};
// Marks device pixels [l, r) x [t, b) of the bitmap as written (cut to the bitmap): every writer of pixels calls it
// for what it may have changed, before or after the change (valdrenne_dc_refresh_rgba looks there alone).
inline void gdi_note_written(GdiBitmap* bitmap, int64_t l, int64_t t, int64_t r, int64_t b)
{
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    if (r > bitmap->width) r = bitmap->width;
    if (b > bitmap->height) b = bitmap->height;
    if (l >= r || t >= b) return;
    GdiCopyMemo* memo = bitmap->copy_memo;
    if (memo != nullptr && memo->valid && l < memo->dx + memo->w && memo->dx < r && t < memo->dy + memo->h && memo->dy < b)
        memo->valid = 0;
    if (bitmap->written_right <= bitmap->written_left) {
        bitmap->written_left = (int32_t)l, bitmap->written_top = (int32_t)t;
        bitmap->written_right = (int32_t)r, bitmap->written_bottom = (int32_t)b;
        return;
    }
    if (l < bitmap->written_left) bitmap->written_left = (int32_t)l;
    if (t < bitmap->written_top) bitmap->written_top = (int32_t)t;
    if (r > bitmap->written_right) bitmap->written_right = (int32_t)r;
    if (b > bitmap->written_bottom) bitmap->written_bottom = (int32_t)b;
}
// Address of the pixel's first byte; the caller keeps (x, y) inside the bitmap.
inline uint8_t* gdi_pixel_address(const GdiBitmap* bitmap, int32_t x, int32_t y)
{
    int32_t row = bitmap->top_down ? y : bitmap->height - 1 - y;
    int32_t bytes = bitmap->bits_per_pixel >= 8 ? bitmap->bits_per_pixel / 8 : 1;
    return bitmap->pixels + (ptrdiff_t)bitmap->stride * row + (ptrdiff_t)x * bytes;
}
inline int gdi_bitmap_holds(const GdiBitmap* bitmap, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < bitmap->width && y < bitmap->height;
}
// SetPixelV for a DC known to be live.
BOOL gdi_set_pixel(DeviceContext* dc, int32_t x, int32_t y, COLORREF color);
// The pixel's COLORREF for this DC; CLR_INVALID outside the bitmap or without one.
COLORREF read_pixel_color(const DeviceContext* dc, int32_t x, int32_t y);
// Writes a colour through the clip rectangle: 24/32 bits store B, G, R (SRCAND ANDs, SRCPAINT ORs, A = 255);
// 8 bits store the nearest palette index (a PALETTEINDEX value its own index), ANDed or ORed likewise.
void write_pixel_color(DeviceContext* dc, int32_t x, int32_t y, COLORREF color, DWORD rop);

// ---- colour resolution --------------------------------------------------------------------------------------
// The DC's effective palette: its own, else the realised one, else NULL.
GdiPalette* gdi_effective_palette(const DeviceContext* dc);
// The table the DC resolves colours through (256 x R, G, B, x) and its revision: an 8-bit bitmap's own table,
// else the effective palette's entries, else NULL and 0. A NULL DC uses the realised palette.
const uint8_t* gdi_dc_color_table(const DeviceContext* dc, int32_t* revision);
// The nearest index of the colour in the DC's table; PALETTEINDEX(i) answers i; (R + G + B) / 3 without table.
int color_to_index(const DeviceContext* dc, COLORREF color);
// The same search for a known table (NULL: the grey rule), through the shared cache.
int gdi_nearest_index(const uint8_t* table, int32_t revision, uint32_t rgb);

// ---- fonts ----------------------------------------------------------------------------------------------------
// The default GUI font, opened now if it is not yet; NULL when it cannot be opened (tried again next time).
GdiFont* gdi_default_gui_font(void);
// The DC's font when it can measure and draw (it has its TrueType font), else NULL.
GdiFont* gdi_usable_font(const DeviceContext* dc);
// Sizes the font's TrueType font for drawing in this DC (its vertical size factor and the device scale).
void prepare_font_for_dc(GdiFont* font, const DeviceContext* dc);
// Windows-1252 text (a negative length: up to the NUL) as UTF-8; answers 0 for a NULL text.
int utf8_from_windows_text(const char* text, int length, std::string* out);
// The pixel width and height of Windows-1252 text in the font as it is sized now; 0 when measuring fails.
int gdi_measure_text(GdiFont* font, const char* text, int length, int* width, int* height);
