// The adventure's page primitives.
#include "art/opt57_valdrenne_core.h"

#include <algorithm>
#include <cstring>

#include "art/gfx_palette.h"
#include "art/opt57_valdrenne_only.h"
#include "art/page_access.h"
#include "win32/gdi_compat.h"

namespace {

// Gives null for null bounds, a page number out of range or an empty page slot; the line, fill and
// copy functions then draw nothing.
HDC dc_of(const PageBounds* bounds)
{
    if (bounds == nullptr || bounds->page < 0 || bounds->page >= GRAPHICS_PAGE_COUNT) return nullptr;
    const GraphicsPage* page = g_graphics_pages[bounds->page];
    return page != nullptr ? page->dc : nullptr;
}

}  // namespace

int GetGraphicsPixelColorRef(const PageBounds* bounds, int x, int y)
{
    return bounds != nullptr ? ReadGraphicsPixel(bounds->page, x, y) : -1;
}

int DrawGraphicsLine(const PageBounds* bounds, int x1, int y1, int x2, int y2, int colour)
{
    HDC dc = dc_of(bounds);
    if (dc == nullptr) return 0;
    COLORREF pen_colour;
    if (colour < 0) {
        // Widening to 64 bits before negating keeps the lowest int from overflowing. The mask
        // leaves the 24 colour bits: -255 becomes 0x0000FF, which is full red in a COLORREF.
        pen_colour = static_cast<COLORREF>(-static_cast<int64_t>(colour)) & 0x00FFFFFFu;
    } else {
        // Entries are three bytes, red first, starting 6 bytes into the block: colour 2 reads
        // bytes 12 to 14. Colours above 255 use entry 255.
        const uint8_t* rgb = g_palette_data_words + 6 + 3 * std::min(colour, 255);
        pen_colour = RGB(rgb[0], rgb[1], rgb[2]);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, pen_colour);
    HGDIOBJ previous = ValdrenneSelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    // GDI does not delete a pen still selected into a DC, so the earlier pen goes back first.
    if (previous != nullptr) ValdrenneSelectObject(dc, previous);
    ValdrenneDeleteObject(pen);
    return 1;
}

int FillGraphicsRect(const PageBounds* bounds, int x, int y, int w, int h, int colour)
{
    HDC dc = dc_of(bounds);
    if (dc == nullptr) return 0;
    HBRUSH brush = ValdrenneCreateSolidBrush(GraphicsPageColorRef(colour));
    RECT rect{x, y, x + w, y + h};
    ValdrenneFillRect(dc, &rect, brush);
    return ValdrenneDeleteObject(brush);
}

RECT* PushGraphicsClipRect(RECT* out, PageBounds* bounds, int x, int y, int w, int h)
{
    if (bounds == nullptr) return out;
    // The old clip must be saved before the fields are overwritten. Handing the four saved values
    // back as x, y, w, h restores it: a clip from 10 to 110 is saved as 10 and 100, and 10 + 100
    // gives 110 again.
    if (out != nullptr) {
        out->left = bounds->clip_left;
        out->top = bounds->clip_top;
        out->right = bounds->clip_right - bounds->clip_left;
        out->bottom = bounds->clip_bottom - bounds->clip_top;
    }
    bounds->clip_left = x;
    bounds->clip_top = y;
    bounds->clip_right = x + w;
    bounds->clip_bottom = y + h;
    return out;
}

void CopyGraphicsRect(const PageBounds* source, int sx, int sy, int w, int h, const PageBounds* destination,
                      int dx, int dy)
{
    if (source == nullptr || destination == nullptr || w <= 0 || h <= 0) return;
    GraphicsPage* from = ArtMemoryPage(source->page);
    if (destination->page == 0 && sx % 8 == 0 && g_frontbuffer_direct_blit_enabled && from != nullptr &&
        g_graphics_pages[0] != nullptr) {
        // Row by row as device-independent bits; rows and columns outside the source page are not sent.
        int x = sx, n = w, skip = 0;
        // Columns cut off at the left are counted in skip, so the remaining ones still land in
        // their own place at dx + skip.
        if (!ArtClipRun(from, &x, &n, &skip)) return;
        for (int i = 0; i < h; ++i) {
            const uint8_t* row = ArtPageRow(from, sy + i);
            // A row outside the source leaves its screen row untouched, and later rows keep their
            // position because dy + i still advances.
            if (row != nullptr) WriteGraphicsScanline(row + x, 0, dx + skip, dy + i, n);
        }
        return;
    }
    HDC to = dc_of(destination);
    HDC src = dc_of(source);
    if (to == nullptr || src == nullptr) return;
    ValdrenneBitBlt(to, dx, dy, w, h, src, sx, sy, SRCCOPY);
}

char* AppendString(char* destination, const char* source)
{
    if (destination == nullptr || source == nullptr) return destination;
    return std::strcat(destination, source);
}
