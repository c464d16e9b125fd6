// Bitmaps and DIB sections, pixel reading and writing, the block transfers and the bridges to SDL pixels.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"
#include "win32/text_record.h"

// The largest pixel buffer a bitmap may own; a request above it (or with sizes that overflow) fails as if
// memory had run out.
static const int64_t kMaxBitmapBytes = (int64_t)1 << 30;

static int bytes_per_pixel(int32_t bits_per_pixel) { return bits_per_pixel >= 8 ? bits_per_pixel / 8 : 1; }

static int valid_depth(int32_t bits_per_pixel)
{
    switch (bits_per_pixel) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return 1;
    default: return 0;
    }
}

GdiBitmap* gdi_new_bitmap(int32_t width, int32_t height, int32_t bits_per_pixel, int32_t top_down)
{
    if (width <= 0 || height <= 0 || !valid_depth(bits_per_pixel)) return nullptr;
    int64_t stride = ((int64_t)width * bytes_per_pixel(bits_per_pixel) + 3) / 4 * 4;
    if (stride > INT32_MAX || stride * height > kMaxBitmapBytes) return nullptr;
    auto* bitmap = static_cast<GdiBitmap*>(std::calloc(1, sizeof(GdiBitmap)));
    if (bitmap == nullptr) return nullptr;
    bitmap->pixels = static_cast<uint8_t*>(std::calloc((size_t)(stride * height), 1));
    if (bitmap->pixels == nullptr || !gdi_register(bitmap, GDI_TAG_BITMAP)) {
        std::free(bitmap->pixels);
        std::free(bitmap);
        return nullptr;
    }
    bitmap->tag = GDI_TAG_BITMAP;
    bitmap->width = width;
    bitmap->height = height;
    bitmap->stride = (int32_t)stride;
    bitmap->bits_per_pixel = bits_per_pixel;
    bitmap->top_down = top_down;
    bitmap->owns_pixels = 1;
    static uint32_t next_serial = 0;
    bitmap->serial = ++next_serial;
    return bitmap;
}

void gdi_free_bitmap(GdiBitmap* bitmap)
{
    if (bitmap == nullptr) return;
    // A screen DC whose own bitmap a caller deleted has nothing left to delete with it.
    if (bitmap->owner != nullptr && bitmap->owner->own_bitmap == bitmap) bitmap->owner->own_bitmap = nullptr;
    if (g_text_record != nullptr) text_record_forget_bitmap(bitmap);
    gdi_unregister(bitmap);
    if (bitmap->owns_pixels) std::free(bitmap->pixels);
    if (bitmap->copy_memo != nullptr) std::free(bitmap->copy_memo->rows);
    std::free(bitmap->copy_memo);
    std::free(bitmap);
}

HBITMAP ValdrenneCreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (info == nullptr || bits == nullptr) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int64_t height = h.biHeight < 0 ? -(int64_t)h.biHeight : (int64_t)h.biHeight;
    if (height > INT32_MAX) return nullptr;
    GdiBitmap* bitmap = gdi_new_bitmap(h.biWidth, (int32_t)height, h.biBitCount, h.biHeight < 0 ? 1 : 0);
    if (bitmap == nullptr) return nullptr;
    if (h.biBitCount == 8 && usage == DIB_RGB_COLORS && h.biClrUsed != 0) {
        uint32_t n = h.biClrUsed < 256 ? h.biClrUsed : 256;
        for (uint32_t i = 0; i < n; ++i) {
            bitmap->color_table[i][0] = info->bmiColors[i].rgbRed;
            bitmap->color_table[i][1] = info->bmiColors[i].rgbGreen;
            bitmap->color_table[i][2] = info->bmiColors[i].rgbBlue;
            bitmap->color_table[i][3] = 0;
        }
        bitmap->own_table = 1;
        bitmap->table_revision = gdi_next_table_revision();
    }
    *bits = bitmap->pixels;
    bitmap->pixels_lent = 1;
    return bitmap;
}

HBITMAP ValdrenneCreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits)
{
    uint64_t depth = (uint64_t)planes * bits_per_pixel;
    if (depth > 32) return nullptr;
    // The small depths are the glyph bitmaps of the bitmap fonts: top-down so that the first row given is the
    // top row, as the fonts draw them.
    int small = depth < 8;
    GdiBitmap* bitmap = gdi_new_bitmap(width, height, (int32_t)depth, small ? 1 : 0);
    if (bitmap == nullptr || bits == nullptr) return bitmap;
    const auto* src = static_cast<const uint8_t*>(bits);
    if (!small) {
        std::memcpy(bitmap->pixels, src, (size_t)bitmap->stride * (size_t)bitmap->height);
        return bitmap;
    }
    // Packed rows, most significant bits first, each padded to a 16-bit boundary: only those bytes are read.
    int32_t d = (int32_t)depth;
    size_t row_bytes = (((size_t)width * (size_t)d + 15) / 16) * 2;
    int mask = (1 << d) - 1;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = src + row_bytes * (size_t)y;
        uint8_t* out = bitmap->pixels + (size_t)bitmap->stride * (size_t)y;
        for (int32_t x = 0; x < width; ++x) {
            size_t bit = (size_t)x * (size_t)d;
            int shift = 8 - d - (int)(bit % 8);
            out[x] = (uint8_t)((row[bit / 8] >> shift) & mask);
        }
    }
    return bitmap;
}

HBITMAP ValdrenneCreateCompatibleBitmap(HDC dc, int width, int height)
{
    int32_t depth = 8;
    if (gdi_live_dc(dc) && dc->bitmap != nullptr && dc->bitmap->bits_per_pixel > 0) depth = dc->bitmap->bits_per_pixel;
    return gdi_new_bitmap(width, height, depth, 0);
}

HBITMAP LoadBitmapA(HINSTANCE, LPCSTR id)
{
    int size = (uintptr_t)id == OBM_REDUCE ? 18 : 1;
    return ValdrenneCreateBitmap(size, size, 1, 8, nullptr);
}

// ---- pixel access -------------------------------------------------------------------------------------------
static COLORREF entry_color(const uint8_t* entry) { return entry[0] | entry[1] << 8 | (COLORREF)entry[2] << 16; }

// The colour of an index pixel (8 bits, or 2 and 4 bits) for this DC.
static COLORREF index_color(const DeviceContext* dc, const GdiBitmap* bitmap, int index)
{
    if (bitmap->own_table) return entry_color(bitmap->color_table[index]);
    const GdiPalette* palette = gdi_effective_palette(dc);
    if (palette != nullptr) return entry_color(&palette->entries[index].peRed);
    return (COLORREF)index * 0x010101u;
}

COLORREF read_pixel_color(const DeviceContext* dc, int32_t x, int32_t y)
{
    const GdiBitmap* bitmap = dc != nullptr ? dc->bitmap : nullptr;
    if (bitmap == nullptr || bitmap->pixels == nullptr || !gdi_bitmap_holds(bitmap, x, y)) return CLR_INVALID;
    const uint8_t* p = gdi_pixel_address(bitmap, x, y);
    switch (bitmap->bits_per_pixel) {
    case 24:
    case 32: return p[2] | p[1] << 8 | (COLORREF)p[0] << 16;
    case 1: return p[0] ? 0xFFFFFF : 0;
    case 16: return CLR_INVALID;
    default: return index_color(dc, bitmap, p[0]);
    }
}

// A 1-bit pixel is set for light colours.
static uint8_t mono_value(const DeviceContext* dc, COLORREF color)
{
    COLORREF rgb = valdrenne_dc_resolve_color(dc, color);
    return (uint8_t)((GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb)) / 3 >= 128);
}

static uint8_t combine(uint8_t old, uint8_t value, DWORD rop)
{
    if (rop == SRCAND) return old & value;
    if (rop == SRCPAINT) return old | value;
    return value;
}

void write_pixel_color(DeviceContext* dc, int32_t x, int32_t y, COLORREF color, DWORD rop)
{
    GdiBitmap* bitmap = dc->bitmap;
    if (bitmap == nullptr || bitmap->pixels == nullptr) return;
    if (!gdi_clip_admits(dc, x, y) || !gdi_bitmap_holds(bitmap, x, y)) return;
    gdi_note_written(bitmap, x, y, (int64_t)x + 1, (int64_t)y + 1);
    uint8_t* p = gdi_pixel_address(bitmap, x, y);
    switch (bitmap->bits_per_pixel) {
    case 24:
    case 32:
        // The colour is taken as RGB as it is: callers resolve PALETTEINDEX values first where they must.
        p[0] = combine(p[0], GetBValue(color), rop);
        p[1] = combine(p[1], GetGValue(color), rop);
        p[2] = combine(p[2], GetRValue(color), rop);
        if (bitmap->bits_per_pixel == 32) p[3] = 255;
        break;
    case 16: break;
    case 1: p[0] = combine(p[0], mono_value(dc, color), rop) & 1; break;
    default: {
        int mask = bitmap->bits_per_pixel >= 8 ? 0xFF : (1 << bitmap->bits_per_pixel) - 1;
        p[0] = combine(p[0], (uint8_t)color_to_index(dc, color), rop) & mask;
        break;
    }
    }
}

static int is_index_depth(const GdiBitmap* bitmap) { return bitmap->bits_per_pixel <= 8; }

// The colour a source pixel carries to the destination. A 1-bit source is a mask: its set bits take the
// destination's background colour and its clear bits the destination's text colour, resolved for RGB
// destinations (8-bit destinations take PALETTEINDEX values as indices).
static COLORREF source_color(const DeviceContext* src, const DeviceContext* dst, int32_t x, int32_t y)
{
    if (src->bitmap->bits_per_pixel == 1) {
        const uint8_t* p = gdi_pixel_address(src->bitmap, x, y);
        COLORREF c = p[0] ? dst->bk_color : dst->text_color;
        return is_index_depth(dst->bitmap) ? c : valdrenne_dc_resolve_color(dst, c);
    }
    return read_pixel_color(src, x, y);
}

// ---- the colour paths of the block transfers ------------------------------------------------------------------
// A source of 8, 24 or 32 bits copied into a 24- or 32-bit destination with SRCCOPY, SRCAND or SRCPAINT
// (any other operation copies): the same bytes as reading each source colour and writing it, without the
// calls per pixel. A board of card windows is composed this way many times a frame.
struct ColourSource {
    const GdiBitmap* bitmap;
    int bytes;
    uint8_t table[256][3];  // an index source's colours, as blue, green, red
    uint32_t opaque[256];  // the same as the bytes of an opaque 32-bit pixel
};

static int colour_path_applies(const GdiBitmap* d, const GdiBitmap* s)
{
    return (d->bits_per_pixel == 24 || d->bits_per_pixel == 32) &&
           (s->bits_per_pixel == 8 || s->bits_per_pixel == 24 || s->bits_per_pixel == 32);
}

static void prepare_colour_source(ColourSource* source, const DeviceContext* src)
{
    source->bitmap = src->bitmap;
    source->bytes = src->bitmap->bits_per_pixel / 8;
    if (source->bytes != 1) return;
    for (int i = 0; i < 256; ++i) {
        const COLORREF c = index_color(src, src->bitmap, i);
        source->table[i][0] = GetBValue(c);
        source->table[i][1] = GetGValue(c);
        source->table[i][2] = GetRValue(c);
        source->opaque[i] = GetBValue(c) | GetGValue(c) << 8 | (uint32_t)GetRValue(c) << 16 | 0xFF000000u;
    }
}

// Writes the source pixel at p into the destination pixel at out.
static inline void colour_pixel(uint8_t* out, int out_bytes, const ColourSource& source, const uint8_t* p, DWORD rop)
{
    const uint8_t* bgr = source.bytes == 1 ? source.table[p[0]] : p;
    out[0] = combine(out[0], bgr[0], rop);
    out[1] = combine(out[1], bgr[1], rop);
    out[2] = combine(out[2], bgr[2], rop);
    if (out_bytes == 4) out[3] = 255;
}

// Writes n source pixels from in on into the destination from out on, as colour_pixel does each; true when a
// destination byte may have changed. A plain copy into a 32-bit destination, the most common transfer of every frame,
// moves whole pixels: one read and one write each rather than a call and six byte accesses; it writes only what differs
// and says whether anything did, so that a screen drawn again as it was (the world's view, copied to the window's
// picture at every frame) leaves no mark for the pump to look at.
static bool colour_row(uint8_t* out, int out_bytes, const ColourSource& source, const uint8_t* in, int64_t n, DWORD rop)
{
    if (rop == SRCCOPY && out_bytes == 4 && source.bytes == 1) {
        // Eight pixels a step: one read of their indices (the k-th in byte k, little-endian as the layer's pixels
        // are) and a look and maybe a write for each four of their colours, which also spares a checked build (the
        // sanitizers) most of its checks on the frame's widest copy.
        bool changed = false;
        int64_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t indices;
            std::memcpy(&indices, in + i, sizeof indices);
            for (int k = 0; k < 8; k += 4) {
                const uint64_t four[2] = {
                    source.opaque[(indices >> (8 * k)) & 0xFFu] |
                        static_cast<uint64_t>(source.opaque[(indices >> (8 * k + 8)) & 0xFFu]) << 32,
                    source.opaque[(indices >> (8 * k + 16)) & 0xFFu] |
                        static_cast<uint64_t>(source.opaque[(indices >> (8 * k + 24)) & 0xFFu]) << 32};
                if (std::memcmp(out + 4 * (i + k), four, sizeof four) == 0) continue;
                std::memcpy(out + 4 * (i + k), four, sizeof four);
                changed = true;
            }
        }
        for (; i < n; ++i) {
            if (std::memcmp(out + 4 * i, &source.opaque[in[i]], 4) == 0) continue;
            std::memcpy(out + 4 * i, &source.opaque[in[i]], 4);
            changed = true;
        }
        return changed;
    }
    if (rop == SRCCOPY && out_bytes == 4 && source.bytes == 4) {
        bool changed = false;
        for (int64_t i = 0; i < n; ++i) {
            uint32_t pixel, was;
            std::memcpy(&pixel, in + 4 * i, 4);
            std::memcpy(&was, out + 4 * i, 4);
            // The bytes blue, green, red (little-endian, as the layer's pixels are) and the fourth made opaque.
            pixel = (pixel & 0x00FFFFFFu) | 0xFF000000u;
            if (pixel == was) continue;
            std::memcpy(out + 4 * i, &pixel, 4);
            changed = true;
        }
        return changed;
    }
    for (int64_t i = 0; i < n; ++i, in += source.bytes, out += out_bytes) colour_pixel(out, out_bytes, source, in, rop);
    return true;
}

COLORREF GetPixel(HDC dc, int x, int y) { return gdi_live_dc(dc) ? read_pixel_color(dc, x, y) : CLR_INVALID; }

BOOL gdi_set_pixel(DeviceContext* dc, int32_t x, int32_t y, COLORREF color)
{
    GdiBitmap* bitmap = dc->bitmap;
    if (bitmap == nullptr || bitmap->pixels == nullptr || !gdi_bitmap_holds(bitmap, x, y)) return FALSE;
    if (g_text_record != nullptr) text_record_covered(dc, x, y, (int64_t)x + 1, (int64_t)y + 1);
    gdi_note_written(bitmap, x, y, (int64_t)x + 1, (int64_t)y + 1);
    uint8_t* p = gdi_pixel_address(bitmap, x, y);
    switch (bitmap->bits_per_pixel) {
    case 24:
    case 32: {
        COLORREF rgb = valdrenne_dc_resolve_color(dc, color);
        p[0] = GetBValue(rgb);
        p[1] = GetGValue(rgb);
        p[2] = GetRValue(rgb);
        if (bitmap->bits_per_pixel == 32) p[3] = 255;
        break;
    }
    case 16: break;
    case 1: p[0] = mono_value(dc, color); break;
    default: {
        int mask = bitmap->bits_per_pixel >= 8 ? 0xFF : (1 << bitmap->bits_per_pixel) - 1;
        p[0] = (uint8_t)(color_to_index(dc, color) & mask);
        break;
    }
    }
    return TRUE;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color)
{
    if (!gdi_live_dc(dc)) return FALSE;
    return gdi_set_pixel(dc, x, y, color);
}

COLORREF ValdrenneSetPixel(HDC dc, int x, int y, COLORREF color)
{
    return SetPixelV(dc, x, y, color) ? color : CLR_INVALID;
}

// ---- blits ----------------------------------------------------------------------------------------------------
// Two DCs resolve colours alike when their effective palettes are the same object (both absent included), or
// else when the tables they resolve through are the same or hold the same 1024 bytes.
static int resolve_alike(const DeviceContext* a, const DeviceContext* b)
{
    if (gdi_effective_palette(a) == gdi_effective_palette(b)) return 1;
    int32_t ra = 0, rb = 0;
    const uint8_t* ta = gdi_dc_color_table(a, &ra);
    const uint8_t* tb = gdi_dc_color_table(b, &rb);
    if (ta == tb) return 1;
    return ta != nullptr && tb != nullptr && std::memcmp(ta, tb, 1024) == 0;
}

static int index_rop(DWORD rop) { return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT; }

// Index bitmaps of one depth whose DCs resolve alike exchange raw index bytes.
static int index_copy_applies(const DeviceContext* dst, const DeviceContext* src, DWORD rop)
{
    const GdiBitmap* d = dst->bitmap;
    const GdiBitmap* s = src->bitmap;
    if (!index_rop(rop) || d->bits_per_pixel != s->bits_per_pixel) return 0;
    if (d->bits_per_pixel < 8) return 1;
    return d->bits_per_pixel == 8 && resolve_alike(dst, src);
}

static void combine_row(uint8_t* d, const uint8_t* s, int32_t n, DWORD rop)
{
    if (rop == SRCCOPY) {
        std::memmove(d, s, (size_t)n);
    } else if (rop == SRCAND) {
        for (int32_t i = 0; i < n; ++i) d[i] &= s[i];
    } else {
        for (int32_t i = 0; i < n; ++i) d[i] |= s[i];
    }
}

// A copy starting left of (or above) one of its bitmaps loses what lies outside: the start moves to 0, the
// matching start in the other bitmap moves by the same amount and the length shrinks by it.
static void clip_leading_edge(int64_t* start, int64_t* other_start, int64_t* length)
{
    if (*start >= 0) return;
    *length += *start;
    *other_start -= *start;
    *start = 0;
}

// A copy carries the texts of its source along and covers those it writes over; the masking passes of a
// bitmap font's glyphs (SRCAND, SRCPAINT) are the text being drawn, not a copy.
static void record_blit(DeviceContext* dst, const DeviceContext* src, int64_t dx, int64_t dy, int64_t w, int64_t h,
                        int64_t sx, int64_t sy, DWORD rop, bool clipped)
{
    if (g_text_record == nullptr || rop != SRCCOPY) return;
    TextRecordCopy copy{dx, dy, w, h, 0, 0, sx, sy, w, h, 0, w, 0, h};
    if (clipped) {
        const GdiArea area = gdi_writable_area(dst);
        copy.j0 = std::max<int64_t>(0, area.left - dx);
        copy.j1 = std::min<int64_t>(w, area.right - dx);
        copy.i0 = std::max<int64_t>(0, area.top - dy);
        copy.i1 = std::min<int64_t>(h, area.bottom - dy);
    }
    text_record_copied(dst, src, &copy);
}

// The memo of the destination for a plain copy of an 8-bit source into a 32-bit picture whose pixels no one but the
// layer writes, with room for the copy's rows (invalid when it was made or grown); NULL for any other copy or when
// memory runs out (the copy is then converted whole).
static GdiCopyMemo* copy_memo_for(GdiBitmap* d, const GdiBitmap* s, const ColourSource& source, DWORD rop)
{
    if (rop != SRCCOPY || d->bits_per_pixel != 32 || source.bytes != 1 || d->pixels_lent || s == d) return nullptr;
    GdiCopyMemo* memo = d->copy_memo;
    if (memo == nullptr) {
        memo = static_cast<GdiCopyMemo*>(std::calloc(1, sizeof(GdiCopyMemo)));
        if (memo == nullptr) return nullptr;
        d->copy_memo = memo;
    }
    const size_t need = (size_t)d->width * (size_t)d->height;
    if (memo->held < need) {
        std::free(memo->rows);
        memo->valid = 0;
        memo->held = 0;
        memo->rows = static_cast<uint8_t*>(std::malloc(need));
        if (memo->rows == nullptr) return nullptr;
        memo->held = need;
    }
    return memo;
}

BOOL ValdrenneBitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop)
{
    if (!gdi_live_dc(dst) || !gdi_live_dc(src) || dst->bitmap == nullptr || width <= 0 || height <= 0 ||
        src->bitmap == nullptr)
        return FALSE;
    GdiBitmap* d = dst->bitmap;
    const GdiBitmap* s = src->bitmap;
    if (d->pixels == nullptr || s->pixels == nullptr) return FALSE;
    int64_t w = width, h = height, dx = x, dy = y, ssx = sx, ssy = sy;
    clip_leading_edge(&dx, &ssx, &w);
    clip_leading_edge(&dy, &ssy, &h);
    clip_leading_edge(&ssx, &dx, &w);
    clip_leading_edge(&ssy, &dy, &h);
    if (w > d->width - dx) w = d->width - dx;
    if (w > s->width - ssx) w = s->width - ssx;
    if (h > d->height - dy) h = d->height - dy;
    if (h > s->height - ssy) h = s->height - ssy;
    if (w <= 0 || h <= 0) return TRUE;

    if (index_copy_applies(dst, src, rop)) {
        // Unclipped; rows from the top of the rectangle down.
        gdi_note_written(d, dx, dy, dx + w, dy + h);
        for (int64_t row = 0; row < h; ++row) {
            combine_row(gdi_pixel_address(d, (int32_t)dx, (int32_t)(dy + row)),
                        gdi_pixel_address(s, (int32_t)ssx, (int32_t)(ssy + row)), (int32_t)w, rop);
        }
        record_blit(dst, src, dx, dy, w, h, ssx, ssy, rop, false);
        return TRUE;
    }

    DWORD write_rop = rop == SRCAND || rop == SRCPAINT ? rop : SRCCOPY;
    if (d != s && colour_path_applies(d, s)) {
        ColourSource source;
        prepare_colour_source(&source, src);
        const int out_bytes = d->bits_per_pixel / 8;
        // The clip is a rectangle: the columns it admits are one run, the same on every row it admits.
        const GdiArea area = gdi_writable_area(dst);
        const int64_t first = std::max<int64_t>(0, area.left - dx), last = std::min<int64_t>(w, area.right - dx);
        const int64_t top = std::max<int64_t>(0, area.top - dy), bottom = std::min<int64_t>(h, area.bottom - dy);
        // Only the rows that changed are marked written; a row of the last 8-bit copy to the same place, the same in
        // the source as then, is not even converted.
        GdiCopyMemo* memo = first < last && top < bottom ? copy_memo_for(d, s, source, write_rop) : nullptr;
        const int64_t run = last - first;
        const bool memo_holds = memo != nullptr && memo->valid && memo->source == s->serial && memo->dx == dx + first &&
                                memo->dy == dy + top && memo->sx == ssx + first && memo->sy == ssy + top && memo->w == run &&
                                memo->h == bottom - top && std::memcmp(memo->colours, source.opaque, sizeof memo->colours) == 0;
        int64_t changed_top = -1, changed_bottom = -1;
        for (int64_t row = top; row < bottom && first < last; ++row) {
            const uint8_t* in = gdi_pixel_address(s, (int32_t)(ssx + first), (int32_t)(ssy + row));
            uint8_t* kept = memo != nullptr ? memo->rows + (size_t)(row - top) * (size_t)run : nullptr;
            if (memo_holds && std::memcmp(kept, in, (size_t)run) == 0) continue;
            if (kept != nullptr) std::memcpy(kept, in, (size_t)run);
            uint8_t* out = gdi_pixel_address(d, (int32_t)(dx + first), (int32_t)(dy + row));
            if (!colour_row(out, out_bytes, source, in, run, write_rop)) continue;
            if (changed_top < 0) changed_top = row;
            changed_bottom = row + 1;
        }
        if (changed_top >= 0) gdi_note_written(d, dx + first, dy + changed_top, dx + last, dy + changed_bottom);
        if (memo != nullptr) {
            // Set after the marks above, which would have cleared it.
            memo->valid = 1;
            memo->source = s->serial;
            memo->dx = dx + first, memo->dy = dy + top, memo->sx = ssx + first, memo->sy = ssy + top;
            memo->w = run, memo->h = bottom - top;
            std::memcpy(memo->colours, source.opaque, sizeof memo->colours);
        }
        record_blit(dst, src, dx, dy, w, h, ssx, ssy, rop, true);
        return TRUE;
    }

    // Converting copy: every source colour is read before the first write, so a copy within one bitmap sees
    // the source as it was.
    std::unique_ptr<COLORREF[]> colors(new (std::nothrow) COLORREF[(size_t)(w * h)]);
    if (!colors) return FALSE;
    for (int64_t row = 0; row < h; ++row)
        for (int64_t col = 0; col < w; ++col)
            colors[row * w + col] = source_color(src, dst, (int32_t)(ssx + col), (int32_t)(ssy + row));
    for (int64_t row = 0; row < h; ++row)
        for (int64_t col = 0; col < w; ++col)
            write_pixel_color(dst, (int32_t)(dx + col), (int32_t)(dy + row), colors[row * w + col], write_rop);
    record_blit(dst, src, dx, dy, w, h, ssx, ssy, rop, true);
    return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                DWORD rop)
{
    if (!gdi_live_dc(dst) || !gdi_live_dc(src) || dst->bitmap == nullptr || swidth <= 0 || sheight <= 0 ||
        src->bitmap == nullptr)
        return FALSE;
    int32_t x0 = gdi_map_x(dst, x), x1 = gdi_map_x(dst, (int32_t)((int64_t)x + width));
    int32_t y0 = gdi_map_y(dst, y), y1 = gdi_map_y(dst, (int32_t)((int64_t)y + height));
    int64_t mw = (int64_t)x1 - x0, mh = (int64_t)y1 - y0;
    if (mw == 0 || mh == 0) return FALSE;
    GdiBitmap* d = dst->bitmap;
    const GdiBitmap* s = src->bitmap;
    if (d->pixels == nullptr || s->pixels == nullptr) return TRUE;
    int mirror_x = mw < 0, mirror_y = mh < 0;
    int64_t n = mirror_x ? -mw : mw, m = mirror_y ? -mh : mh;
    int64_t left = x0 < x1 ? x0 : x1, top = y0 < y1 ? y0 : y1;

    // Destination columns and rows that are inside the bitmap and the clip rectangle, and where they sample.
    const GdiArea area = gdi_writable_area(dst);
    const int64_t j_begin = std::max<int64_t>(0, area.left - left), j_end = std::min<int64_t>(n, area.right - left);
    const int64_t i_begin = std::max<int64_t>(0, area.top - top), i_end = std::min<int64_t>(m, area.bottom - top);
    if (j_begin >= j_end || i_begin >= i_end) return TRUE;
    gdi_note_written(d, left + j_begin, top + i_begin, left + j_end, top + i_end);
    // Whichever path writes the pixels, the texts go where the samples do.
    struct Recorded {
        DeviceContext* dst;
        const DeviceContext* src;
        TextRecordCopy copy;
        DWORD rop;
        ~Recorded()
        {
            if (g_text_record != nullptr && rop == SRCCOPY) text_record_copied(dst, src, &copy);
        }
    } recorded{dst, src, {left, top, n, m, mirror_x, mirror_y, sx, sy, swidth, sheight, j_begin, j_end, i_begin, i_end}, rop};
    std::vector<int32_t> source_x((size_t)(j_end - j_begin));
    for (int64_t j = j_begin; j < j_end; ++j) {
        int64_t jj = mirror_x ? n - 1 - j : j;
        int64_t v = sx + ((int64_t)swidth * jj) / n;
        source_x[(size_t)(j - j_begin)] = v < 0 || v >= s->width ? -1 : (int32_t)v;
    }
    auto source_row = [&](int64_t i) -> int32_t {
        int64_t ii = mirror_y ? m - 1 - i : i;
        int64_t v = sy + ((int64_t)sheight * ii) / m;
        return v < 0 || v >= s->height ? -1 : (int32_t)v;
    };

    // The two byte-wise paths: every sampled pixel of an 8-bit destination row from its source row.
    auto each_byte_row = [&](auto&& pixel) {
        for (int64_t i = i_begin; i < i_end; ++i) {
            int32_t syy = source_row(i);
            if (syy < 0) continue;
            const uint8_t* srow = gdi_pixel_address(s, 0, syy);
            uint8_t* drow = gdi_pixel_address(d, (int32_t)(left + j_begin), (int32_t)(top + i));
            for (size_t k = 0; k < source_x.size(); ++k) {
                if (source_x[k] < 0) continue;
                pixel(&drow[k], srow, source_x[k]);
            }
        }
    };
    if (d->bits_per_pixel == 8 && rop == SRCCOPY && s->bits_per_pixel == 24) {
        int32_t revision = 0;
        const uint8_t* table = gdi_dc_color_table(dst, &revision);
        each_byte_row([&](uint8_t* out, const uint8_t* srow, int32_t x) {
            const uint8_t* p = srow + (size_t)x * 3;
            *out = (uint8_t)gdi_nearest_index(table, revision, p[2] | p[1] << 8 | (uint32_t)p[0] << 16);
        });
        return TRUE;
    }
    if (d->bits_per_pixel == 8 && s->bits_per_pixel == 8 && index_rop(rop) && resolve_alike(dst, src)) {
        each_byte_row([&](uint8_t* out, const uint8_t* srow, int32_t x) { *out = combine(*out, srow[x], rop); });
        return TRUE;
    }
    DWORD write_rop = rop == SRCAND || rop == SRCPAINT ? rop : SRCCOPY;
    // Every admitted destination row i that samples a source row.
    auto each_row = [&](auto&& row) {
        for (int64_t i = i_begin; i < i_end; ++i) {
            int32_t syy = source_row(i);
            if (syy >= 0) row(i, syy);
        }
    };
    if (d != s && colour_path_applies(d, s)) {
        // The columns and rows are inside the destination and its clip rectangle already.
        ColourSource source;
        prepare_colour_source(&source, src);
        const int out_bytes = d->bits_per_pixel / 8;
        each_row([&](int64_t i, int32_t syy) {
            const uint8_t* srow = gdi_pixel_address(s, 0, syy);
            uint8_t* drow = gdi_pixel_address(d, (int32_t)(left + j_begin), (int32_t)(top + i));
            for (size_t k = 0; k < source_x.size(); ++k)
                if (source_x[k] >= 0)
                    colour_pixel(drow + k * (size_t)out_bytes, out_bytes, source,
                                 srow + (size_t)source_x[k] * (size_t)source.bytes, write_rop);
        });
        return TRUE;
    }
    each_row([&](int64_t i, int32_t syy) {
        for (size_t k = 0; k < source_x.size(); ++k) {
            if (source_x[k] < 0) continue;
            COLORREF c = source_color(src, dst, source_x[k], syy);
            write_pixel_color(dst, (int32_t)(left + j_begin + (int64_t)k), (int32_t)(top + i), c, write_rop);
        }
    });
    return TRUE;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int, int, UINT, UINT, const void* bits,
                      const BITMAPINFO* info, UINT usage)
{
    if (!gdi_live_dc(dc) || info == nullptr || bits == nullptr || dc->bitmap == nullptr) return 0;
    GdiBitmap* bitmap = dc->bitmap;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    int64_t w = width > INT32_MAX ? INT32_MAX : (int64_t)width;
    int64_t rows = height > INT32_MAX ? INT32_MAX : (int64_t)height;
    int64_t dib_width = h.biWidth != 0 ? (h.biWidth < 0 ? -(int64_t)h.biWidth : (int64_t)h.biWidth) : w;
    int64_t stride = (dib_width * h.biBitCount / 8 + 3) / 4 * 4;
    if (w > dib_width) w = dib_width;  // never read past the end of a source row
    const auto* src = static_cast<const uint8_t*>(bits);
    if (bitmap->pixels == nullptr) return (int)height;
    if (g_text_record != nullptr) text_record_covered(dc, x, y, (int64_t)x + w, (int64_t)y + rows);

    if (h.biBitCount == 8) {
        if (bitmap->bits_per_pixel == 8) {
            gdi_note_written(bitmap, x, y, (int64_t)x + w, (int64_t)y + rows);
            for (int64_t i = 0; i < rows; ++i) {
                int64_t yy = y + i;
                if (yy < 0 || yy >= bitmap->height) continue;
                for (int64_t j = 0; j < w; ++j) {
                    int64_t xx = x + j;
                    if (xx < 0 || xx >= bitmap->width) continue;
                    *gdi_pixel_address(bitmap, (int32_t)xx, (int32_t)yy) = src[i * stride + j];
                }
            }
            return (int)height;
        }
        // Colours through the header's table; indices past the colours it declares read as black.
        uint32_t colors = h.biClrUsed != 0 && h.biClrUsed < 256 ? h.biClrUsed : 256;
        COLORREF lut[256];
        const GdiPalette* palette = gdi_effective_palette(dc);
        for (uint32_t k = 0; k < 256; ++k) {
            if (k >= colors) {
                lut[k] = 0;
            } else if (usage != DIB_RGB_COLORS) {
                WORD entry;
                std::memcpy(&entry, reinterpret_cast<const uint8_t*>(info->bmiColors) + 2 * k, sizeof entry);
                int index = entry & 0xFF;
                lut[k] = palette != nullptr ? entry_color(&palette->entries[index].peRed) : (COLORREF)index * 0x010101u;
            } else {
                const RGBQUAD& q = info->bmiColors[k];
                lut[k] = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
        }
        for (int64_t i = 0; i < rows; ++i)
            for (int64_t j = 0; j < w; ++j)
                write_pixel_color(dc, (int32_t)(x + j), (int32_t)(y + i), lut[src[i * stride + j]], SRCCOPY);
        return (int)height;
    }
    if (h.biBitCount >= 24) {
        int step = h.biBitCount / 8;
        for (int64_t i = 0; i < rows; ++i) {
            for (int64_t j = 0; j < w; ++j) {
                const uint8_t* p = src + i * stride + j * step;
                write_pixel_color(dc, (int32_t)(x + j), (int32_t)(y + i), RGB(p[2], p[1], p[0]), SRCCOPY);
            }
        }
    }
    return (int)height;
}

uint8_t* valdrenne_dc_pixels(HDC dc, int* stride)
{
    if (!gdi_live_dc(dc) || dc->bitmap == nullptr) return nullptr;
    if (stride != nullptr) *stride = dc->bitmap->stride;
    dc->bitmap->pixels_lent = 1;
    return dc->bitmap->pixels;
}

// ---- the bridges to SDL pixels -------------------------------------------------------------------------------
// Nearest indices of 15-bit colours for decoded pictures drawn into 8-bit DCs; emptied whenever the table the
// DC resolves through changes (address, revision or content).
static uint8_t g_argb_index_cache[32768];
static uint8_t g_argb_index_valid[32768];
static const uint8_t* g_argb_cache_table = nullptr;
static int32_t g_argb_cache_revision = 0;
static uint32_t g_argb_cache_hash = 0;

static uint32_t fnv1a_table(const uint8_t* table)
{
    if (table == nullptr) return 0;
    uint32_t hash = 0x811C9DC5u;
    for (int i = 0; i < 1024; ++i) {
        hash ^= table[i];
        hash *= 16777619u;
    }
    return hash;
}

int valdrenne_dc_blit_argb8888(HDC dc, const void* pixels, int pitch, int width, int height)
{
    if (!gdi_live_dc(dc) || pixels == nullptr || dc->bitmap == nullptr || pitch < 4 * (int64_t)width) return 0;
    GdiBitmap* bitmap = dc->bitmap;
    if (bitmap->pixels == nullptr) return 1;
    int32_t rows = height < bitmap->height ? height : bitmap->height;
    int32_t cols = width < bitmap->width ? width : bitmap->width;
    const auto* src = static_cast<const uint8_t*>(pixels);
    if (g_text_record != nullptr) text_record_covered(dc, 0, 0, cols, rows);
    gdi_note_written(bitmap, 0, 0, cols, rows);
    if (bitmap->bits_per_pixel == 24 || bitmap->bits_per_pixel == 32) {
        int bytes = bitmap->bits_per_pixel / 8;
        for (int32_t yy = 0; yy < rows; ++yy) {
            const auto* row = src + (size_t)pitch * (size_t)yy;
            uint8_t* out = gdi_pixel_address(bitmap, 0, yy);
            for (int32_t xx = 0; xx < cols; ++xx) {
                if (!gdi_clip_admits(dc, xx, yy)) continue;
                uint32_t v;
                std::memcpy(&v, row + 4 * (size_t)xx, sizeof v);
                uint8_t* p = out + (size_t)xx * (size_t)bytes;
                p[0] = (uint8_t)v;
                p[1] = (uint8_t)(v >> 8);
                p[2] = (uint8_t)(v >> 16);
                if (bytes == 4) p[3] = 255;
            }
        }
        return 1;
    }
    if (bitmap->bits_per_pixel != 8) return 1;
    int32_t revision = 0;
    const uint8_t* table = gdi_dc_color_table(dc, &revision);
    uint32_t hash = fnv1a_table(table);
    if (table != g_argb_cache_table || revision != g_argb_cache_revision || hash != g_argb_cache_hash) {
        std::memset(g_argb_index_valid, 0, sizeof g_argb_index_valid);
        g_argb_cache_table = table;
        g_argb_cache_revision = revision;
        g_argb_cache_hash = hash;
    }
    for (int32_t yy = 0; yy < rows; ++yy) {
        const auto* row = src + (size_t)pitch * (size_t)yy;
        uint8_t* out = gdi_pixel_address(bitmap, 0, yy);
        for (int32_t xx = 0; xx < cols; ++xx) {
            uint32_t v;
            std::memcpy(&v, row + 4 * (size_t)xx, sizeof v);
            uint32_t r5 = (v >> 19) & 31, g5 = (v >> 11) & 31, b5 = (v >> 3) & 31;
            uint32_t key = r5 * 1024 + g5 * 32 + b5;
            if (!g_argb_index_valid[key]) {
                COLORREF c = RGB(r5 * 255 / 31, g5 * 255 / 31, b5 * 255 / 31);
                g_argb_index_cache[key] = (uint8_t)color_to_index(dc, c);
                g_argb_index_valid[key] = 1;
            }
            out[xx] = g_argb_index_cache[key];
        }
    }
    return 1;
}

static uint32_t argb_of(COLORREF c)
{
    return 0xFF000000u | (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}

// The opaque colour of each of the 256 indexes of a bitmap of eight bits or fewer, in this DC.
static void index_argb_table(const DeviceContext* dc, const GdiBitmap* bitmap, uint32_t lut[256])
{
    for (int k = 0; k < 256; ++k) lut[k] = argb_of(index_color(dc, bitmap, k));
}

int valdrenne_dc_refresh_rgba(HDC dc, uint32_t* out, int pitch, int rows, uint32_t* kept, RECT* changed_box)
{
    if (changed_box != nullptr) *changed_box = RECT{0, 0, 0, 0};
    if (!gdi_live_dc(dc) || out == nullptr || kept == nullptr || dc->bitmap == nullptr || dc->bitmap->pixels == nullptr) return -1;
    GdiBitmap* bitmap = dc->bitmap;
    if (pitch < 4 * (int64_t)bitmap->width || bitmap->height > rows) return -1;
    // What was written since the last refresh is taken now, whatever this one finds.
    int32_t l = bitmap->written_left, t = bitmap->written_top, r = bitmap->written_right, b = bitmap->written_bottom;
    bitmap->written_left = bitmap->written_top = bitmap->written_right = bitmap->written_bottom = 0;
    const bool direct = bitmap->bits_per_pixel == 32 || bitmap->bits_per_pixel == 24;
    // The whole picture: the first time, for another bitmap, for pixels the program may write without the layer (a
    // DIB section's), and at eight bits or fewer, whose colours change with the palette and no pixel written.
    const bool whole = *kept != bitmap->serial || bitmap->pixels_lent || !direct;
    if (whole) {
        l = 0, t = 0, r = bitmap->width, b = bitmap->height;
    } else if (r <= l || b <= t) {
        return 0;
    }
    // A copy that holds another picture (or none yet) is written whole: its pixels tell nothing.
    const bool fresh = *kept != bitmap->serial;
    uint32_t lut[256];
    if (!direct) {
        if (bitmap->bits_per_pixel == 1) {
            lut[0] = 0xFF000000u;
            for (int k = 1; k < 256; ++k) lut[k] = 0xFFFFFFFFu;
        } else if (bitmap->bits_per_pixel <= 8) {
            index_argb_table(dc, bitmap, lut);
        } else {
            for (uint32_t& v : lut) v = 0xFF000000u;  // no pixel access at 16 bits: opaque black
        }
    }
    int32_t first = -1, last = -1, left = r, right = l;
    for (int32_t yy = t; yy < b; ++yy) {
        const uint8_t* src = gdi_pixel_address(bitmap, l, yy);
        uint32_t* dst = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + (size_t)pitch * (size_t)yy) + l;
        // The layer's writers leave 32-bit pixels opaque: a row drawn again as it was is one comparison of its bytes.
        if (!fresh && bitmap->bits_per_pixel == 32 && std::memcmp(src, dst, 4 * (size_t)(r - l)) == 0) continue;
        int32_t row_first = -1, row_last = -1;
        for (int32_t xx = 0; xx < r - l; ++xx) {
            uint32_t v;
            if (bitmap->bits_per_pixel == 32) {
                std::memcpy(&v, src + 4 * (size_t)xx, sizeof v);
                v |= 0xFF000000u;
            } else if (bitmap->bits_per_pixel == 24) {
                const uint8_t* p = src + 3 * (size_t)xx;
                v = 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
            } else {
                v = bitmap->bits_per_pixel > 8 ? lut[0] : lut[src[xx]];
            }
            if (dst[xx] == v) continue;
            dst[xx] = v;
            if (row_first < 0) row_first = xx;
            row_last = xx;
        }
        if (row_first < 0) continue;
        if (first < 0) first = yy;
        last = yy;
        left = std::min(left, l + row_first);
        right = std::max(right, l + row_last + 1);
    }
    *kept = bitmap->serial;
    if (fresh) first = 0, last = bitmap->height - 1, left = 0, right = bitmap->width;
    if (first < 0) return 0;
    if (changed_box != nullptr) *changed_box = RECT{left, first, right, last + 1};
    return 1;
}

int valdrenne_dc_copy_rgba(HDC dc, uint32_t* out, int pitch, int rows)
{
    if (!gdi_live_dc(dc) || out == nullptr || dc->bitmap == nullptr) return 0;
    const GdiBitmap* bitmap = dc->bitmap;
    if (pitch < 4 * (int64_t)bitmap->width || bitmap->height > rows) return 0;
    if (bitmap->pixels == nullptr) return 0;
    const int32_t w = bitmap->width;
    auto out_row = [&](int32_t yy) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) + (size_t)pitch * (size_t)yy);
    };
    if (bitmap->bits_per_pixel == 32) {
        for (int32_t yy = 0; yy < bitmap->height; ++yy) {
            const uint8_t* src = gdi_pixel_address(bitmap, 0, yy);
            uint32_t* dst = out_row(yy);
            for (int32_t xx = 0; xx < w; ++xx) {
                uint32_t v;
                std::memcpy(&v, src + 4 * (size_t)xx, sizeof v);
                dst[xx] = v | 0xFF000000u;
            }
        }
        return 1;
    }
    if (bitmap->bits_per_pixel == 24) {
        for (int32_t yy = 0; yy < bitmap->height; ++yy) {
            const uint8_t* src = gdi_pixel_address(bitmap, 0, yy);
            uint32_t* dst = out_row(yy);
            for (int32_t xx = 0; xx < w; ++xx) {
                const uint8_t* p = src + 3 * (size_t)xx;
                dst[xx] = 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
            }
        }
        return 1;
    }
    if (bitmap->bits_per_pixel > 8) {  // no pixel access at 16 bits: opaque black
        for (int32_t yy = 0; yy < bitmap->height; ++yy)
            for (int32_t xx = 0; xx < w; ++xx) out_row(yy)[xx] = 0xFF000000u;
        return 1;
    }
    uint32_t lut[256];
    if (bitmap->bits_per_pixel == 1) {
        lut[0] = 0xFF000000u;
        for (int k = 1; k < 256; ++k) lut[k] = 0xFFFFFFFFu;
    } else {
        index_argb_table(dc, bitmap, lut);
    }
    for (int32_t yy = 0; yy < bitmap->height; ++yy) {
        const uint8_t* src = gdi_pixel_address(bitmap, 0, yy);
        uint32_t* dst = out_row(yy);
        for (int32_t xx = 0; xx < w; ++xx) dst[xx] = lut[src[xx]];
    }
    return 1;
}
