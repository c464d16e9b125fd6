// Brushes, pens, fills, lines, shapes and the RECT helpers. Which of these honour the clip rectangle differs
// by call (solid fills, lines, ellipses and rounded rectangles do not; hatched fills, Rectangle's outline and
// focus rectangles do), and callers rely on the difference.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"
#include "win32/text_record.h"

// ---- brushes and pens -------------------------------------------------------------------------------------
template <class T>
static T* new_stroke(uint32_t tag, COLORREF color, int32_t style, int32_t width, int32_t hatch)
{
    auto* object = static_cast<T*>(std::calloc(1, sizeof(T)));
    if (object == nullptr) return nullptr;
    if (!gdi_register(object, tag)) {
        std::free(object);
        return nullptr;
    }
    object->tag = tag;
    object->color = color;
    object->style = style;
    object->width = width;
    object->hatch = hatch;
    return object;
}

HBRUSH ValdrenneCreateSolidBrush(COLORREF color) { return new_stroke<GdiBrush>(GDI_TAG_BRUSH, color, BS_SOLID, 1, 0); }

HBRUSH CreateBrushIndirect(const LOGBRUSH* logbrush)
{
    if (logbrush == nullptr) return nullptr;
    return ValdrenneCreateSolidBrush(logbrush->lbColor);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    return new_stroke<GdiBrush>(GDI_TAG_BRUSH, color, BS_HATCHED, 1, hatch);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    return new_stroke<GdiPen>(GDI_TAG_PEN, color, style, width > 0 ? width : 1, 0);
}

HPEN CreatePenIndirect(const LOGPEN* logpen)
{
    if (logpen == nullptr) return CreatePen(PS_SOLID, 1, 0);
    return CreatePen((int)logpen->lopnStyle, logpen->lopnWidth.x, logpen->lopnColor);
}

// ---- fills ---------------------------------------------------------------------------------------------------
static int64_t mod8(int64_t v) { return ((v % 8) + 8) % 8; }

static int hatch_line_pixel(int32_t hatch, int64_t x, int64_t y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return mod8(y) == 0;
    case HS_VERTICAL: return mod8(x) == 0;
    case HS_FDIAGONAL: return mod8(x - y) == 0;
    case HS_BDIAGONAL: return mod8(x + y) == 0;
    case HS_CROSS: return mod8(x) == 0 || mod8(y) == 0;
    case HS_DIAGCROSS: return mod8(x + y) == 0 || mod8(x - y) == 0;
    default: return 1;
    }
}

// The colour as 24- and 32-bit bitmaps store it: PALETTEINDEX values resolved through the effective palette.
// Index bitmaps take PALETTEINDEX values as their index, so they get the colour as it is.
static COLORREF colour_for_bitmap(HDC dc, COLORREF color)
{
    return dc->bitmap->bits_per_pixel >= 24 ? valdrenne_dc_resolve_color(dc, color) : color;
}

// A solid fill of device pixels [l, r) x [t, b), cut to the bitmap only.
static void fill_solid(HDC dc, int64_t l, int64_t t, int64_t r, int64_t b, COLORREF color)
{
    GdiBitmap* bitmap = dc->bitmap;
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    if (r > bitmap->width) r = bitmap->width;
    if (b > bitmap->height) b = bitmap->height;
    if (l >= r || t >= b || bitmap->pixels == nullptr) return;
    if (g_text_record != nullptr) text_record_covered(dc, l, t, r, b);
    gdi_note_written(bitmap, l, t, r, b);
    if (bitmap->bits_per_pixel == 8) {
        uint8_t index = (uint8_t)color_to_index(dc, color);
        for (int64_t y = t; y < b; ++y)
            std::memset(gdi_pixel_address(bitmap, (int32_t)l, (int32_t)y), index, (size_t)(r - l));
        return;
    }
    if (bitmap->bits_per_pixel == 24 || bitmap->bits_per_pixel == 32) {
        COLORREF rgb = valdrenne_dc_resolve_color(dc, color);
        int bytes = bitmap->bits_per_pixel / 8;
        for (int64_t y = t; y < b; ++y) {
            uint8_t* p = gdi_pixel_address(bitmap, (int32_t)l, (int32_t)y);
            for (int64_t x = l; x < r; ++x, p += bytes) {
                p[0] = GetBValue(rgb);
                p[1] = GetGValue(rgb);
                p[2] = GetRValue(rgb);
                if (bytes == 4) p[3] = 255;
            }
        }
        return;
    }
    for (int64_t y = t; y < b; ++y)
        for (int64_t x = l; x < r; ++x) gdi_set_pixel(dc, (int32_t)x, (int32_t)y, color);
}

int ValdrenneFillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!gdi_live_dc(dc) || rect == nullptr || dc->bitmap == nullptr) return 0;
    if (brush == nullptr) return 1;
    if (gdi_kind(brush) != GDI_TAG_BRUSH) return 0;
    if (brush->null_flag) return 1;
    int64_t l = gdi_map_x(dc, rect->left), t = gdi_map_y(dc, rect->top);
    int64_t r = gdi_map_x(dc, rect->right), b = gdi_map_y(dc, rect->bottom);
    if (l >= r || t >= b) return 1;
    if (brush->style != BS_HATCHED) {
        fill_solid(dc, l, t, r, b, brush->color);
        return 1;
    }
    GdiBitmap* bitmap = dc->bitmap;
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    if (r > bitmap->width) r = bitmap->width;
    if (b > bitmap->height) b = bitmap->height;
    COLORREF ink = valdrenne_dc_resolve_color(dc, brush->color);
    COLORREF background = valdrenne_dc_resolve_color(dc, dc->bk_color);
    int opaque = dc->bk_mode == OPAQUE;
    for (int64_t y = t; y < b; ++y) {
        for (int64_t x = l; x < r; ++x) {
            if (hatch_line_pixel(brush->hatch, x, y))
                write_pixel_color(dc, (int32_t)x, (int32_t)y, ink, SRCCOPY);
            else if (opaque)
                write_pixel_color(dc, (int32_t)x, (int32_t)y, background, SRCCOPY);
        }
    }
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    if (!gdi_live_dc(dc) || rect == nullptr || gdi_kind(brush) != GDI_TAG_BRUSH || IsRectEmpty(rect)) return 0;
    const RECT edges[4] = {
        {rect->left, rect->top, rect->right, rect->top + 1},
        {rect->left, rect->bottom - 1, rect->right, rect->bottom},
        {rect->left, rect->top + 1, rect->left + 1, rect->bottom - 1},
        {rect->right - 1, rect->top + 1, rect->right, rect->bottom - 1},
    };
    for (const RECT& edge : edges) ValdrenneFillRect(dc, &edge, brush);
    return 1;
}

// ---- lines -----------------------------------------------------------------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old)
{
    if (!gdi_live_dc(dc)) return 0;
    if (old != nullptr) {
        old->x = dc->cur_x;
        old->y = dc->cur_y;
    }
    dc->cur_x = x;
    dc->cur_y = y;
    return 1;
}

// The colour lines and outlines of plotted shapes take; 0 (and nothing drawn) for a null pen.
static int pen_color(const DeviceContext* dc, COLORREF* color)
{
    if (dc->pen == nullptr) {
        *color = PALETTEINDEX(255);
        return 1;
    }
    if (dc->pen->null_flag) return 0;
    *color = dc->pen->color;
    return 1;
}

// Plots the line from (x0, y0) to (x1, y1), both ends included, where it crosses the bitmap. The pixels are
// those of the classic step-by-step walk (error term dx - dy, doubled error compared with -dy and dx), in
// closed form: at step i along the major axis the minor coordinate has moved floor((2 * minor * i + major) /
// (2 * major)) steps. Only the steps whose major coordinate lies on the bitmap are visited, so a line of any
// length costs at most the bitmap's width or height.
static void draw_line(DeviceContext* dc, int64_t x0, int64_t y0, int64_t x1, int64_t y1, COLORREF color)
{
    const GdiBitmap* bitmap = dc->bitmap;
    const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1, dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int64_t sx = x1 > x0 ? 1 : -1, sy = y1 > y0 ? 1 : -1;
    const bool x_major = dx >= dy;
    const int64_t major = x_major ? dx : dy, minor = x_major ? dy : dx;
    const int64_t start = x_major ? x0 : y0, step = x_major ? sx : sy;
    const int64_t extent = x_major ? bitmap->width : bitmap->height;
    // Steps i in [0, major] whose major coordinate start + step * i lies in [0, extent).
    int64_t first = step > 0 ? -start : start - (extent - 1);
    int64_t last = step > 0 ? extent - 1 - start : start;
    if (first < 0) first = 0;
    if (last > major) last = major;
    for (int64_t i = first; i <= last; ++i) {
        // Both products reach 2^65 for the longest lines: 128-bit arithmetic.
        int64_t moved = major == 0 ? 0
                                   : (int64_t)(((unsigned __int128)(2 * (uint64_t)minor) * (uint64_t)i + (uint64_t)major) /
                                               (2 * (unsigned __int128)major));
        int64_t along = start + step * i;
        int64_t across = (x_major ? y0 : x0) + (x_major ? sy : sx) * moved;
        int64_t x = x_major ? along : across, y = x_major ? across : along;
        if (x >= 0 && y >= 0 && x < bitmap->width && y < bitmap->height) gdi_set_pixel(dc, (int32_t)x, (int32_t)y, color);
    }
}

BOOL LineTo(HDC dc, int x, int y)
{
    if (!gdi_live_dc(dc)) return FALSE;
    COLORREF color;
    // Device coordinates; pixels outside the bitmap are dropped, the clip does not apply.
    if (pen_color(dc, &color) && dc->bitmap != nullptr) draw_line(dc, dc->cur_x, dc->cur_y, x, y, color);
    dc->cur_x = x;
    dc->cur_y = y;
    return TRUE;
}

// ---- shapes ----------------------------------------------------------------------------------------------------
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    if (!gdi_live_dc(dc)) return 0;
    RECT rect = {left, top, right, bottom};
    ValdrenneFillRect(dc, &rect, dc->brush);
    if (dc->pen == nullptr || dc->pen->null_flag || dc->bitmap == nullptr) return 1;
    COLORREF color = colour_for_bitmap(dc, dc->pen->color);
    int64_t l = gdi_map_x(dc, left), t = gdi_map_y(dc, top);
    int64_t r = gdi_map_x(dc, right), b = gdi_map_y(dc, bottom);
    // The pen draws nested one-pixel rings inward: a pixel of the rectangle is on the outline when its distance
    // to the nearest edge is below the pen's width. Only the visible rows and spans are visited.
    const int64_t pen = dc->pen->width;
    const GdiArea v = gdi_writable_area(dc);
    auto span = [&](int64_t y, int64_t from, int64_t to) {
        for (int64_t x = std::max(from, v.left); x < std::min(to, v.right); ++x)
            write_pixel_color(dc, (int32_t)x, (int32_t)y, color, SRCCOPY);
    };
    for (int64_t y = std::max(t, v.top); y < std::min(b, v.bottom); ++y) {
        if (std::min(y - t, b - 1 - y) < pen) {
            span(y, l, r);
        } else {
            span(y, l, std::min(l + pen, r));
            span(y, std::max(r - pen, l + pen), r);
        }
    }
    return 1;
}

static const double kPi = 3.141592653589793;

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (!gdi_live_dc(dc) || left >= right || top >= bottom) return 0;
    int32_t x0 = gdi_map_x(dc, left), x1 = gdi_map_x(dc, right);
    int32_t y0 = gdi_map_y(dc, top), y1 = gdi_map_y(dc, bottom);
    int32_t l = x0 < x1 ? x0 : x1, r = x0 < x1 ? x1 : x0;
    int32_t t = y0 < y1 ? y0 : y1, b = y0 < y1 ? y1 : y0;
    double a = ((double)r - l) / 2.0, bb = ((double)b - t) / 2.0;
    double cx = l + a, cy = t + bb;
    if (dc->bitmap == nullptr) return 1;
    if (dc->brush != nullptr && !dc->brush->null_flag && a > 0 && bb > 0) {
        // Only the part inside the bitmap is visited: SetPixelV drops the rest anyway.
        int64_t xs = l > 0 ? l : 0, xe = r < dc->bitmap->width ? r : dc->bitmap->width;
        int64_t ys = t > 0 ? t : 0, ye = b < dc->bitmap->height ? b : dc->bitmap->height;
        for (int64_t y = ys; y < ye; ++y) {
            double v = (y + 0.5 - cy) / bb;
            for (int64_t x = xs; x < xe; ++x) {
                double u = (x + 0.5 - cx) / a;
                if (u * u + v * v <= 1.0) gdi_set_pixel(dc, (int32_t)x, (int32_t)y, dc->brush->color);
            }
        }
    }
    COLORREF color;
    if (pen_color(dc, &color)) {
        double ra = a - 0.5, rb = bb - 0.5;
        for (int k = 0; k < 360; ++k) {
            double angle = k * kPi / 180.0;
            gdi_set_pixel(dc, (int32_t)(std::cos(angle) * ra + cx), (int32_t)(std::sin(angle) * rb + cy), color);
        }
    }
    return 1;
}

namespace {
struct RoundShape {
    double l, t, r, b, rx, ry;
    bool inside(double px, double py) const
    {
        if (px < l || px >= r || py < t || py >= b) return false;
        if ((px >= l + rx && px < r - rx) || (py >= t + ry && py < b - ry)) return true;
        double cx = px < l + rx ? l + rx : r - rx;
        double cy = py < t + ry ? t + ry : b - ry;
        double u = (px - cx) / rx, v = (py - cy) / ry;
        return u * u + v * v <= 1.0;
    }
};
}  // namespace

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int corner_width, int corner_height)
{
    if (!gdi_live_dc(dc) || left >= right || top >= bottom) return 0;
    int32_t x0 = gdi_map_x(dc, left), x1 = gdi_map_x(dc, right);
    int32_t y0 = gdi_map_y(dc, top), y1 = gdi_map_y(dc, bottom);
    double cw, ch;
    if (dc->map_mode == MM_TEXT) {
        cw = std::fabs((double)corner_width);
        ch = std::fabs((double)corner_height);
    } else {
        cw = std::fabs((double)gdi_map_x(dc, (int32_t)((int64_t)left + corner_width)) - x0);
        ch = std::fabs((double)gdi_map_y(dc, (int32_t)((int64_t)top + corner_height)) - y0);
    }
    int32_t l = x0 < x1 ? x0 : x1, r = x0 < x1 ? x1 : x0;
    int32_t t = y0 < y1 ? y0 : y1, b = y0 < y1 ? y1 : y0;
    if (l >= r || t >= b || dc->bitmap == nullptr) return 1;
    RoundShape shape = {(double)l, (double)t, (double)r, (double)b, 0, 0};
    shape.rx = std::fmin(((double)r - l) / 2.0, std::fmax(cw / 2.0, 0.5));
    shape.ry = std::fmin(((double)b - t) / 2.0, std::fmax(ch / 2.0, 0.5));
    int has_pen = dc->pen != nullptr && !dc->pen->null_flag;
    int has_brush = dc->brush != nullptr && !dc->brush->null_flag;
    int64_t xs = l > 0 ? l : 0, xe = r < dc->bitmap->width ? r : dc->bitmap->width;
    int64_t ys = t > 0 ? t : 0, ye = b < dc->bitmap->height ? b : dc->bitmap->height;
    for (int64_t y = ys; y < ye; ++y) {
        double py = y + 0.5;
        for (int64_t x = xs; x < xe; ++x) {
            double px = x + 0.5;
            if (!shape.inside(px, py)) continue;
            bool border = !shape.inside(px - 1, py) || !shape.inside(px + 1, py) || !shape.inside(px, py - 1) ||
                          !shape.inside(px, py + 1);
            if (border && has_pen)
                gdi_set_pixel(dc, (int32_t)x, (int32_t)y, dc->pen->color);
            else if (has_brush)
                gdi_set_pixel(dc, (int32_t)x, (int32_t)y, dc->brush->color);
        }
    }
    return 1;
}

static void invert_pixel(HDC dc, int64_t x, int64_t y)
{
    GdiBitmap* bitmap = dc->bitmap;
    if (!gdi_bitmap_holds(bitmap, (int32_t)x, (int32_t)y) || !gdi_clip_admits(dc, (int32_t)x, (int32_t)y)) return;
    if (bitmap->bits_per_pixel < 8) return;
    gdi_note_written(bitmap, x, y, x + 1, y + 1);
    uint8_t* p = gdi_pixel_address(bitmap, (int32_t)x, (int32_t)y);
    for (int i = 0; i < bitmap->bits_per_pixel / 8; ++i) p[i] = (uint8_t)~p[i];
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    if (!gdi_live_dc(dc) || rect == nullptr) return FALSE;
    int32_t x0 = gdi_map_x(dc, rect->left), x1 = gdi_map_x(dc, rect->right);
    int32_t y0 = gdi_map_y(dc, rect->top), y1 = gdi_map_y(dc, rect->bottom);
    int64_t l = x0 < x1 ? x0 : x1, r = x0 < x1 ? x1 : x0;
    int64_t t = y0 < y1 ? y0 : y1, b = y0 < y1 ? y1 : y0;
    if (l >= r || t >= b) return FALSE;
    if (dc->bitmap == nullptr || dc->bitmap->pixels == nullptr) return TRUE;
    // Every other pixel of the frame: along the top and bottom rows those an even distance from the left
    // edge, down the left column those an even distance below the top row's next, down the right column
    // those whose distance from the top plus the width less one is even. Only the visible stretches are
    // visited.
    const GdiArea v = gdi_writable_area(dc);
    auto first_even = [](int64_t from, int64_t anchor) { return from + ((from - anchor) & 1); };
    for (int64_t x = first_even(std::max(l, v.left), l); x < std::min(r, v.right); x += 2) {
        invert_pixel(dc, x, t);
        if (b - t > 1) invert_pixel(dc, x, b - 1);
    }
    const int64_t y_from = std::max(t + 1, v.top), y_to = std::min(b - 1, v.bottom);
    if (l >= v.left && l < v.right)
        for (int64_t y = first_even(y_from, t + 1); y < y_to; y += 2) invert_pixel(dc, l, y);
    if (r - l > 1 && r - 1 >= v.left && r - 1 < v.right)
        for (int64_t y = first_even(y_from, t - (r - 1 - l)); y < y_to; y += 2) invert_pixel(dc, r - 1, y);
    return TRUE;
}

// ---- rectangles --------------------------------------------------------------------------------------------
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (rect == nullptr) return FALSE;
    rect->left = left;
    rect->top = top;
    rect->right = right;
    rect->bottom = bottom;
    return TRUE;
}

BOOL CopyRect(LPRECT dst, const RECT* src)
{
    if (dst == nullptr || src == nullptr) return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (rect == nullptr) return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (rect == nullptr) return FALSE;
    rect->left -= dx;
    rect->top -= dy;
    rect->right += dx;
    rect->bottom += dy;
    return TRUE;
}

BOOL ValdrennePtInRect(const RECT* rect, POINT point)
{
    if (rect == nullptr) return FALSE;
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL IsRectEmpty(const RECT* rect) { return rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b)
{
    if (dst == nullptr || a == nullptr || b == nullptr) return FALSE;
    RECT u;
    u.left = a->left < b->left ? a->left : b->left;
    u.top = a->top < b->top ? a->top : b->top;
    u.right = a->right > b->right ? a->right : b->right;
    u.bottom = a->bottom > b->bottom ? a->bottom : b->bottom;
    *dst = u;
    return !IsRectEmpty(dst);
}
