/*
 * Reads, writes and moves single pixels inside a bitmap's own buffer at 8, 16, 24 or 32 bits. The
 * rotation and the row copies go through get_dib_pixel and set_dib_pixel, which share one address
 * calculation and one packing, so a value read at a depth is written back unchanged. The pixel
 * functions check the buffer and depth but not the coordinates; the rotation refuses a rectangle
 * outside the bitmap, and the row copies clip theirs first. No state is kept between calls.
 */
#include "duelscreen/duel_dib_rotate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

size_t stride_of(int bits_per_pixel, int width)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(bits_per_pixel / 8);
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4: five pixels of 24 bits
    // are 15 bytes, 18 after the addition, and 16 as the stride.
    return (bytes + 3) & ~static_cast<size_t>(3);
}

uint8_t* pixel_at(void* bits, int bits_per_pixel, int width, int x, int y)
{
    // x and y must lie inside the bitmap: a negative one would turn into a huge offset in the
    // unsigned arithmetic.
    return static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * stride_of(bits_per_pixel, width) +
           static_cast<size_t>(x) * static_cast<size_t>(bits_per_pixel / 8);
}

// The rows of the rectangle's top that lie inside the bitmap, as a clipped rectangle; empty for a bad header.
RECT top_rows(const BITMAPINFOHEADER* header, const RECT* rect, int rows)
{
    RECT clipped{0, 0, 0, 0};
    if (header == nullptr || rect == nullptr || rows <= 0) return clipped;
    const int bpp = header->biBitCount;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return clipped;
    clipped.left = std::max<LONG>(rect->left, 0);
    clipped.top = std::max<LONG>(rect->top, 0);
    clipped.right = std::min<LONG>(rect->right, header->biWidth);
    // The nearest of three limits ends the rows. With top -2, bottom 20 and rows 5 the limit is -2
    // + 5 = 3, so rows 0 to 2 remain: rows cut off above the bitmap still count towards `rows`.
    clipped.bottom = std::min<LONG>({rect->bottom, rect->top + rows, static_cast<LONG>(std::abs(header->biHeight))});
    // A rectangle wholly outside the bitmap gives crossed edges here; the empty one makes the
    // callers' loops run zero times.
    if (clipped.right < clipped.left || clipped.bottom < clipped.top) clipped = RECT{0, 0, 0, 0};
    return clipped;
}

uint32_t dimmed_pixel(uint32_t value, int bits_per_pixel)
{
    // An 8-bit value is a palette index and a 16-bit one packs its colours across byte borders, so
    // scaling their bytes would give unrelated colours.
    if (bits_per_pixel != 24 && bits_per_pixel != 32) return value;
    uint32_t out = value & 0xFF000000u;
    // Each of the three low bytes is scaled apart, so nothing carries into its neighbour: 200
    // becomes 125 and 255 becomes 159. The top byte passes through unchanged.
    for (int shift = 0; shift < 24; shift += 8) out |= ((((value >> shift) & 0xFFu) * 5 / 8) << shift);
    return out;
}

}  // namespace

uint32_t get_dib_pixel(const void* bits, int bits_per_pixel, int width, int x, int y)
{
    if (bits == nullptr) return 0;
    const uint8_t* p = pixel_at(const_cast<void*>(bits), bits_per_pixel, width, x, y);
    switch (bits_per_pixel) {
    case 8: return p[0];
    case 16: return static_cast<uint32_t>(p[0]) << 8 | p[1];
    case 24: return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    case 32: {
        uint32_t value;
        // Copied with memcpy because the buffer need not be aligned for a 32-bit read.
        std::memcpy(&value, p, 4);
        return value;
    }
    default: return 0;
    }
}

// The exact inverse of get_dib_pixel's packing; bits of the value above the depth are dropped.
void set_dib_pixel(void* bits, int bits_per_pixel, int width, int x, int y, uint32_t value)
{
    if (bits == nullptr) return;
    uint8_t* p = pixel_at(bits, bits_per_pixel, width, x, y);
    switch (bits_per_pixel) {
    case 8: p[0] = static_cast<uint8_t>(value); return;
    case 16:
        p[0] = static_cast<uint8_t>(value >> 8);
        p[1] = static_cast<uint8_t>(value);
        return;
    case 24:
        p[0] = static_cast<uint8_t>(value >> 16);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value);
        return;
    case 32: std::memcpy(p, &value, 4); return;
    default: return;
    }
}

void rotate_dib_rect_clockwise(const BITMAPINFOHEADER* header, void* bits, const RECT* rect)
{
    if (header == nullptr || bits == nullptr || rect == nullptr) return;
    const int bpp = header->biBitCount;
    if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return;
    const int width = header->biWidth;
    const int height = std::abs(header->biHeight);
    if (rect->left >= rect->right - 1) return;
    if (rect->right - rect->left != rect->bottom - rect->top) return;
    if (rect->left < 0 || rect->top < 0 || rect->right > width || rect->bottom > height) return;
    int x0 = rect->left, y0 = rect->top, x1 = rect->right - 1, y1 = rect->bottom - 1;
    while (x0 < x1) {
        // Stops one short of the corner, which belongs to the next side; going on to it would turn
        // the corners twice. In a 3 by 3 square i takes 0 and 1, two cycles of four for the eight
        // outer pixels, and the centre stays.
        for (int i = 0; i < x1 - x0; ++i) {
            // The one pixel held aside, as the next write covers it. Then left goes to top, bottom
            // to left, right to bottom and the held one to the right, so the top left corner ends
            // at the top right.
            const uint32_t top = get_dib_pixel(bits, bpp, width, x0 + i, y0);
            set_dib_pixel(bits, bpp, width, x0 + i, y0, get_dib_pixel(bits, bpp, width, x0, y1 - i));
            set_dib_pixel(bits, bpp, width, x0, y1 - i, get_dib_pixel(bits, bpp, width, x1 - i, y1));
            set_dib_pixel(bits, bpp, width, x1 - i, y1, get_dib_pixel(bits, bpp, width, x1, y0 + i));
            set_dib_pixel(bits, bpp, width, x1, y0 + i, top);
        }
        ++x0;
        ++y0;
        --x1;
        --y1;
    }
}

void save_dib_rows(const BITMAPINFOHEADER* header, const void* bits, const RECT* rect, int rows, uint32_t* saved)
{
    if (bits == nullptr || saved == nullptr) return;
    const RECT r = top_rows(header, rect, rows);
    // The width of the unclipped rectangle, so that a pixel keeps its slot however much is cut
    // off. With left at -2, the pixel at x 0 goes to index 2 of its row, and the slots of pixels
    // outside the bitmap are left as they were.
    const int width = rect->right - rect->left;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            saved[(y - rect->top) * width + (x - rect->left)] =
                get_dib_pixel(bits, header->biBitCount, header->biWidth, x, y);
}

// Needs the same rectangle and rows as the save, since both give the slots. Dimming works on the
// value on its way out, so `saved` keeps the full colours and can be put back again undimmed.
void restore_dib_rows(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, int rows, const uint32_t* saved,
                      bool dimmed)
{
    if (bits == nullptr || saved == nullptr) return;
    const RECT r = top_rows(header, rect, rows);
    const int width = rect->right - rect->left;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t value = saved[(y - rect->top) * width + (x - rect->left)];
            set_dib_pixel(bits, header->biBitCount, header->biWidth, x, y,
                          dimmed ? dimmed_pixel(value, header->biBitCount) : value);
        }
}
