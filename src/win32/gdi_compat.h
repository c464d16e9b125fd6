// The layer's own GDI: device contexts, drawing objects, bitmaps and DIB sections, blits, palettes, shapes,
// fonts and text. Every HDC is a DeviceContext; every other GDI handle points at a record whose first 32-bit
// word is its kind tag, by which calls that accept several kinds tell them apart.
//
// Coordinates: calls taking logical coordinates map them through the DC (mapping mode, window and viewport
// extents and origins, then the device origin). BitBlt, SetPixel(V), GetPixel, MoveToEx, LineTo,
// SetDIBitsToDevice, valdrenne_dc_blit_argb8888, SelectClipRgn and the clip rectangle itself are in device
// coordinates. Which writers honour the clip rectangle differs by call; see each definition.
//
// Colours are COLORREF 0x00BBGGRR; PALETTEINDEX(i) names entry i of the DC's effective palette (its selected
// palette, else the palette realised last by any DC).
//
// Lifetimes: bitmaps, fonts, brushes, pens and palettes are counted by every DC selection and every saved DC
// level that holds them. DeleteObject on a held object only marks it; the last release frees it. Stock
// objects and the default GUI font are never freed. All of this runs on the main thread only.
//
// Handles are checked: every entry point looks its DC and objects up among the live ones before reading
// through them, and answers as for NULL (0, FALSE or NULL) for a handle that was freed, that is of another
// kind, or that this layer did not make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win32/win32_compat.h"

struct TTF_Font;

// ---- kind tags ------------------------------------------------------------------------------------------
#define GDI_TAG_BITMAP 0x424Du
#define GDI_TAG_BRUSH 0x4252u
#define GDI_TAG_PEN 0x504Eu
#define GDI_TAG_FONT 0x464Eu
#define GDI_TAG_PALETTE 0x504Cu
#define GDI_TAG_REGION 0x5247u

// Depth of the save stack of every DC.
#define GDI_SAVE_LEVELS 16

// ---- records ----------------------------------------------------------------------------------------------
struct GdiBitmap {
    uint32_t tag;  // GDI_TAG_BITMAP
    int32_t selection_count;
    int32_t delete_pending;
    int32_t width;
    int32_t height;  // always positive
    int32_t stride;  // bytes per row, a multiple of 4
    int32_t bits_per_pixel;  // 8, 24 or 32; 1 and 4 for CreateBitmap's small depths (one byte per pixel)
    int32_t top_down;  // 1: row 0 is the top row
    uint8_t* pixels;
    int32_t owns_pixels;
    uint8_t color_table[256][4];  // R, G, B, 0
    int32_t own_table;  // 1: an 8-bit bitmap resolves through color_table, not the DC's palette
    int32_t table_revision;  // a process-wide unique number of the table's content; 0 without a table
    struct DeviceContext* owner;  // the screen DC made with this bitmap, while both live; else NULL
    // The pixels the layer's writers changed or may have changed since the picture was last looked at
    // (valdrenne_dc_refresh_rgba): device pixels [left, right) x [top, bottom), empty when right <= left.
    int32_t written_left, written_top, written_right, written_bottom;
    int32_t pixels_lent;  // 1 once the pixels' address was handed out: they may change with no writer's mark
    uint32_t serial;  // a process-wide unique number of the bitmap, never reused
    // The last copy of an 8-bit picture's rows into this one (ValdrenneBitBlt), kept while nothing was written over
    // where it went: the same rows copied again there, in the same colours, change nothing and are not converted.
    struct GdiCopyMemo* copy_memo;
};

struct GdiBrush {
    uint32_t tag;  // GDI_TAG_BRUSH
    COLORREF color;
    int32_t null_flag;  // stock null brush only: draws nothing
    int32_t style;  // 0 solid, 2 hatched
    int32_t width;  // 1
    int32_t hatch;  // HS_* when hatched
    int32_t selection_count;
    int32_t delete_pending;
};

// Same layout as GdiBrush; every pen draws solid one-pixel lines whatever its style (only Rectangle's
// outline uses the width).
struct GdiPen {
    uint32_t tag;  // GDI_TAG_PEN
    COLORREF color;
    int32_t null_flag;  // stock null pen only
    int32_t style;  // stored, never consulted
    int32_t width;  // at least 1
    int32_t hatch;  // unused
    int32_t selection_count;
    int32_t delete_pending;
};

struct GdiFont {
    uint32_t tag;  // GDI_TAG_FONT
    TTF_Font* ttf;  // owned; closed when the record is freed
    int32_t selection_count;
    int32_t delete_pending;
    int32_t requested_height;  // |lfHeight|, 12 for 0
    double height_scale;  // requested height / TTF line height at opening
    uint32_t units_per_em;  // from the file's head table, 0 when not found
    uint32_t win_ascent_descent;  // usWinAscent + usWinDescent from OS/2, 0 when not found
    LOGFONTA logfont;  // lfHeight holds the requested height with the sign given (positive for 0)
    float current_size;  // the point size the TTF font is set to now
    int32_t style;  // the synthetic TTF style flags applied at opening
    char file_name[16];  // the font file the face name mapped to
};

struct GdiPalette {
    uint32_t tag;  // GDI_TAG_PALETTE
    PALETTEENTRY entries[256];
    int32_t revision;  // a process-wide unique number of the entries' content
    int32_t selection_count;
    int32_t delete_pending;
};

// Only ever a rectangle, only ever used as a clip rectangle (device coordinates).
struct GdiRegion {
    uint32_t tag;  // GDI_TAG_REGION
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// What SaveDC keeps and RestoreDC puts back: every attribute of a DC but its device origin. As one level of
// the save stack it holds its own references on the objects it names.
struct DcState {
    GdiBitmap* bitmap;  // without one, drawing calls are accepted and change nothing
    GdiPalette* palette;
    GdiFont* font;
    COLORREF text_color;
    COLORREF bk_color;
    int32_t bk_mode;
    uint32_t text_align;
    int32_t cur_x;
    int32_t cur_y;
    GdiPen* pen;
    GdiBrush* brush;
    int32_t map_mode;
    int32_t window_ext_x;
    int32_t window_ext_y;
    int32_t viewport_ext_x;
    int32_t viewport_ext_y;
    int32_t window_org_x;
    int32_t window_org_y;
    int32_t viewport_org_x;
    int32_t viewport_org_y;
    int32_t clip_on;
    int32_t clip_left;  // device coordinates; left and top inclusive, right and bottom exclusive
    int32_t clip_top;
    int32_t clip_right;
    int32_t clip_bottom;
};

// No kind tag: an HDC is only ever passed where a DC is expected.
struct DeviceContext : DcState {
    int32_t screen;  // 1 for a DC made with its own 32-bit bitmap (window backing DCs, CreateDCA)
    GdiBitmap* own_bitmap;  // that bitmap, whatever is selected now; deleted with the DC (NULL once freed)
    int32_t device_org_x;  // added after the mapping; not part of the save stack
    int32_t device_org_y;
    DcState saved[GDI_SAVE_LEVELS];
    int32_t depth;  // saved levels in use, 0..16
};

static_assert(offsetof(GdiBitmap, tag) == 0 && offsetof(GdiBrush, tag) == 0 && offsetof(GdiPen, tag) == 0 &&
              offsetof(GdiFont, tag) == 0 && offsetof(GdiPalette, tag) == 0 && offsetof(GdiRegion, tag) == 0,
              "every GDI object record starts with its kind tag");
static_assert(sizeof(GdiBrush) == sizeof(GdiPen) && offsetof(GdiBrush, selection_count) ==
                                                        offsetof(GdiPen, selection_count),
              "brushes and pens share one layout");
static_assert(sizeof(LOGFONTA) == 60, "a font's LOGFONT is copied out as 60 bytes");

// ---- device contexts and objects --------------------------------------------------------------------------
// A DC with the defaults (black pen, white brush, default GUI font, background PALETTEINDEX(0) opaque, unit
// extents) and no bitmap; the argument is ignored. NULL when out of memory.
HDC ValdrenneCreateCompatibleDC(HDC dc);
// A window's own backing DC for a live window; otherwise a new DC as ValdrenneCreateCompatibleDC makes it.
HDC valdrenne_GetDC(HWND window);
// The window's backing DC: tells the window its content changed and answers 1. Another window's backing DC
// (the window NULL included) is left alone: 0. Any other live DC is deleted (ValdrenneDeleteDC's answer);
// a freed or foreign DC answers 0. Nothing is ever freed twice.
int ValdrenneReleaseDC(HWND window, HDC dc);
// Drops every selection reference the DC and its saved levels hold (freeing objects whose deletion waited for
// it), deletes the DC's own bitmap when it was made with one, and frees the DC. 1; 0 for NULL, a freed or
// foreign DC and a window's backing DC (the window layer frees those).
BOOL ValdrenneDeleteDC(HDC dc);
// valdrenne_create_screen_dc(1024, 768); the arguments are ignored.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode);
// A DC owning a new 32-bit top-down bitmap of the size, screen flag 1. Sizes below 1 are the caller's to
// raise. NULL when out of memory.
HDC valdrenne_create_screen_dc(int width, int height);
// The same for a window's backing DC, which only valdrenne_destroy_screen_dc frees (DeleteDC and ReleaseDC
// refuse it).
HDC valdrenne_create_window_dc(int width, int height);
// Deletes a screen DC and its own bitmap (a bitmap a caller selected into it is only released). NULL and
// handles that are no live DC are ignored.
void valdrenne_destroy_screen_dc(HDC dc);
void valdrenne_set_screen_dc(void);

HGDIOBJ GetStockObject(int index);
// Selects a bitmap, brush, pen or font by its tag; answers the previous object of that kind, or NULL when the
// previous one was freed by this release. NULL for palettes and regions (SelectPalette, SelectClipRgn).
HGDIOBJ ValdrenneSelectObject(HDC dc, HGDIOBJ object);
// 0 for NULL and for anything that is no live object; else 1. Stock objects and the default GUI font are
// ignored; a held object is only marked.
BOOL ValdrenneDeleteObject(HGDIOBJ object);
// A BITMAP (32 bytes), a DIBSECTION (104 bytes and more) or a font's LOGFONT (at most 60 bytes); answers the
// bytes written, 0 for anything else.
int valdrenne_GetObjectA(HANDLE object, int size, LPVOID buffer);

int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);

int SetMapMode(HDC dc, int mode);
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
void valdrenne_dc_set_device_origin(HDC dc, int x, int y);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
HRGN ValdrenneCreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT flags);
int SetROP2(HDC dc, int mode);
int SetStretchBltMode(HDC dc, int mode);
int ValdrenneGetDeviceCaps(HDC dc, int index);

BOOL GdiFlush(void);
DWORD GdiGetBatchLimit(void);
DWORD GdiSetBatchLimit(DWORD limit);
// One thread runs all of the program's code: these lock nothing.
void InitializeCriticalSection(LPCRITICAL_SECTION section);
void ValdrenneDeleteCriticalSection(LPCRITICAL_SECTION section);
void ValdrenneEnterCriticalSection(LPCRITICAL_SECTION section);
void ValdrenneLeaveCriticalSection(LPCRITICAL_SECTION section);
// Counts only; the mouse cursor is never hidden.
int ShowCursor(BOOL show);

// ---- bitmaps, DIB sections and blits ----------------------------------------------------------------------
// A bitmap of biWidth x |biHeight| (top-down when biHeight < 0) at biBitCount, zeroed pixels. An 8-bit
// section with usage DIB_RGB_COLORS and biClrUsed > 0 copies min(biClrUsed, 256) colours as its own table.
HBITMAP ValdrenneCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                  DWORD offset);
// A bottom-up bitmap of planes x bits per pixel without colour table; bits (optional) are copied in memory
// order. Depths below 8 are stored one byte per pixel, top-down, unpacked from the Win32 packed rows (most
// significant bits first, each row padded to a 16-bit boundary): only those bytes are read.
HBITMAP ValdrenneCreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
// A bottom-up bitmap of the depth of the DC's bitmap (8 when there is none).
HBITMAP ValdrenneCreateCompatibleBitmap(HDC dc, int width, int height);
// 32749 (OBM_REDUCE): a blank 18x18 8-bit bitmap; any other id a 1x1 one. Nothing is loaded.
HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR id);

// Device coordinates. Between 8-bit bitmaps whose DCs resolve colours alike, SRCCOPY, SRCAND and SRCPAINT
// move indices (unclipped); everything else converts through colours (clipped; other operations copy).
BOOL ValdrenneBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop);
// The destination rectangle is mapped; nearest-pixel sampling; negative mapped sizes mirror. Clipped.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                DWORD rop);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF ValdrenneSetPixel(HDC dc, int x, int y, COLORREF color);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT first_line,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// The selected bitmap's pixels and row stride; NULL without DC or bitmap.
uint8_t* valdrenne_dc_pixels(HDC dc, int* stride);
// Draws an ARGB8888 picture at (0, 0) of the DC's bitmap (alpha ignored). 0 for a NULL DC or pixels, no
// bitmap or a pitch below 4 x width; else 1.
int valdrenne_dc_blit_argb8888(HDC dc, const void* pixels, int pitch, int width, int height);
// Copies the whole bitmap into out as 0xFFRRGGBB values, top row first, rows pitch bytes apart. The buffer
// holds rows rows: 0, and nothing written, for a NULL DC or buffer, no bitmap, a pitch below 4 x width or a
// bitmap taller than rows.
int valdrenne_dc_copy_rgba(HDC dc, uint32_t* out, int pitch, int rows);
// Brings out, a copy of the DC's picture as valdrenne_dc_copy_rgba writes it that the caller keeps, up to date with the
// DC: 1 when out changed, with *changed_box (may be NULL) the rectangle that holds every pixel that changed; 0 when out
// holds the picture already; -1 (out left alone) where valdrenne_dc_copy_rgba fails. Every writer of the layer marks on
// the bitmap what it wrote, and only that part is looked at: a picture that stands costs no look at its pixels, and
// one drawn again as it was (a button drawn on every round of a screen's loop) a look at what was drawn. *kept names the
// bitmap out holds the picture of (0 at first: nothing yet); another bitmap's picture, pixels the program may write
// without the layer (a DIB section's) and a picture of eight bits or fewer (whose colours change with the palette) are
// looked at whole. The marks are the bitmap's and taken by the call: one copy keeps a bitmap's picture.
int valdrenne_dc_refresh_rgba(HDC dc, uint32_t* out, int pitch, int rows, uint32_t* kept, RECT* changed_box);

// ---- palettes and colour resolution ----------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* logpalette);
// Stores the palette as the DC's own (NULL clears it); answers the previous one. A handle that is not a
// palette is refused (NULL answered, nothing changed). The flag is not used.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL force_background);
// Makes the DC's palette the one realised for the process; 256, or 0 without DC or palette.
UINT RealizePalette(HDC dc);
BOOL UnrealizeObject(HGDIOBJ object);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
// Sets colours of the 8-bit bitmap selected in a memory DC; 0 for screen DCs.
UINT SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);
// The RGB value of a colour for the DC (NULL: the realised palette): PALETTEINDEX through the effective
// palette when there is one; otherwise the low 24 bits.
COLORREF valdrenne_dc_resolve_color(const DeviceContext* dc, COLORREF color);

// ---- shapes, brushes, pens and rectangles ------------------------------------------------------------------
HBRUSH ValdrenneCreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logbrush);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logpen);
int ValdrenneFillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int corner_width, int corner_height);
BOOL DrawFocusRect(HDC dc, const RECT* rect);
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL CopyRect(LPRECT dst, const RECT* src);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
BOOL ValdrennePtInRect(const RECT* rect, POINT point);
BOOL IsRectEmpty(const RECT* rect);
BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b);

// ---- fonts and text ----------------------------------------------------------------------------------------
// Face names map to the TrueType files of win32/font_faces.h under the font folder.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                  DWORD quality, DWORD pitch_and_family, LPCSTR face);
HFONT CreateFontIndirectA(const LOGFONTA* logfont);
int AddFontResourceA(LPCSTR file);
BOOL RemoveFontResourceA(LPCSTR file);
void valdrenne_set_default_font_root(const char* folder);
const char* valdrenne_default_font_root(void);
// Multiplies every font size; 0 or less stores 1.0. Answers the previous scale.
double valdrenne_set_font_device_scale(double scale);
BOOL ValdrenneGetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size);
BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths);
BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics);
// Text is Windows-1252; a negative length means up to the NUL.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
int DrawTextA(HDC dc, LPCSTR text, int length, LPRECT rect, UINT format);

// The record of drawn text (win32/text_record.h) follows every text these two draw.
