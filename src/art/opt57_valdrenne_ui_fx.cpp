// True-colour sprites and the dissolve transitions.
#include "art/opt57_valdrenne_ui_fx.h"

#include <algorithm>
#include <new>
#include <vector>

#include "art/page_access.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"
#include "win32/rng.h"
#include "win32/winuser_timers.h"
#include "win32/winuser_pump.h"

// The sweep uses an entry p as the multiplier 4p + 1, for example 5 as 21. Such a multiplier
// leaves remainder 1 when divided by 4, which together with the odd increment 1 gives a generator
// modulo a power of two its full period.
const int32_t g_ui_fx_lcg_multipliers[20] = {5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79};
void (*g_ui_fx_copy_observer)(int x, int y, int width, int height) = nullptr;

namespace {

constexpr int kFirstBatch = 120;

// Rounds up for positive operands, so a partial tile at the edge still counts: 10 pixels in tiles
// of 4 give 3.
int ceil_div(int a, int b)
{
    return (a + b - 1) / b;
}

// Callers use the result less one as a bit mask, which is why it has to be a power of two: 9 gives
// 16, and 1 gives 1.
uint32_t power_of_two_at_least(int64_t n)
{
    uint32_t size = 1;
    while (size < n) size <<= 1;
    return size;
}

void copy_pixel(HDC destination, int dx, int dy, HDC source, int sx, int sy)
{
    SetPixelV(destination, dx, dy, GetPixel(source, sx, sy));
    if (g_ui_fx_copy_observer != nullptr) g_ui_fx_copy_observer(dx, dy, 1, 1);
}

// The observer hears of a tile after it is copied, and never of an empty one.
void copy_tile(HDC destination, int dx, int dy, int width, int height, HDC source, int sx, int sy)
{
    if (width <= 0 || height <= 0) return;
    ValdrenneBitBlt(destination, dx, dy, width, height, source, sx, sy, SRCCOPY);
    if (g_ui_fx_copy_observer != nullptr) g_ui_fx_copy_observer(dx, dy, width, height);
}

// Numbers the tiles row by row and visits them in the order of a linear congruential generator, so
// no list of shown tiles is needed. A 10 x 10 rectangle in 4 x 4 tiles has 9 tiles, 16 steps and a
// generator of size 16; the values 0 to 9 are accepted and 10 to 15 are passed over.
int random_tile_dissolve(HDC destination, int x, int y, int w, int h, int tile_width, int tile_height, HDC source,
                         int sx, int sy)
{
    if (destination == nullptr || source == nullptr || w < 1 || h < 1 || tile_width < 1 || tile_height < 1) return 0;
    const int across = ceil_div(w, tile_width);
    const int down = ceil_div(h, tile_height);
    const int64_t tiles = static_cast<int64_t>(across) * down;
    // Exceeds the tile count by across + down + 1, so the accepted steps cover a whole period and
    // no tile is left out.
    const int64_t steps_total = static_cast<int64_t>(across + 1) * (down + 1);
    const uint32_t size = power_of_two_at_least(steps_total);
    const uint32_t mask = size - 1;
    const uint64_t start = valdrenne_clock_ms();
    // The random number only picks where in the cycle to begin; for a given size the cyclic order
    // itself is fixed.
    uint32_t s = static_cast<uint32_t>(valdrenne_rand()) & mask;

    int64_t batch = kFirstBatch;
    int64_t since_pump = 0, done = 0, pumps = 0, accepted = 0, copied = 0;
    int64_t steps = steps_total;
    // The generator visits every value below size once per size draws, and at least tiles + 1 of them are
    // accepted in each period, so the loop ends within a bounded number of draws.
    const int64_t draw_limit = static_cast<int64_t>(size) * (steps_total / (tiles + 1) + 2);
    for (int64_t draws = 0; steps > 0 && draws < draw_limit; ++draws) {
        // 33 is one more than a multiple of 4 and the increment is odd, so the state runs through
        // all values below size before it repeats.
        s = (33 * s + 1) & mask;
        if (s > tiles) continue;
        ++accepted;
        // Only the first period copies: later accepted values repeat tiles already shown. The value equal
        // to the tile count lies past the last tile.
        if (accepted <= tiles + 1 && s < tiles) {
            const int row = static_cast<int>(s / across), column = static_cast<int>(s % across);
            if (tile_width == 1 && tile_height == 1) {
                copy_pixel(destination, x + column, y + row, source, sx + column, sy + row);
            } else {
                const int dx = x + column * tile_width, dy = y + row * tile_height;
                // The last column and row are cut at the rectangle's edge: with w = 10 and tiles
                // of 4, column 2 is 10 - 8 = 2 wide.
                const int width = dx + tile_width >= x + w ? w - column * tile_width : tile_width;
                const int height = dy + tile_height >= y + h ? h - row * tile_height : tile_height;
                copy_tile(destination, dx, dy, width, height, source, sx + column * tile_width, sy + row * tile_height);
            }
            ++copied;
        }
        ++done;
        ++since_pump;
        --steps;
        // Batches count accepted steps, repeats included, so a dissolve of fewer than 120 steps
        // ends without pumping.
        if (since_pump >= batch) {
            valdrenne_win32_pump(0);
            ++pumps;
            const uint64_t now = valdrenne_clock_ms();
            since_pump = 0;
            const int64_t remaining = tiles - done;
            if (remaining > 0) {
                const int64_t elapsed = static_cast<int64_t>(now - start);
                const int64_t rounds = (remaining + batch - 1) / batch;
                // Projects the total time in milliseconds from the mean time of a batch and scales
                // the batch by its ratio to 1000. With 1200 tiles and 50 ms spent on the first
                // 120, 9 rounds remain, the projection is 500 ms and the batch shrinks to 60,
                // which spreads the rest over more pumps.
                int64_t b = (rounds * (elapsed / pumps) + elapsed) * batch / 1000;
                // A batch of 0 would divide by zero in the next rounds calculation.
                b = std::max<int64_t>(b, 1);
                batch = std::min(b, remaining);
            }
        }
    }
    return static_cast<int>(copied);
}

}  // namespace

// ---- true-colour sprites ----------------------------------------------------------------------------------

TrueColorSprite* CaptureTrueColorSprite(const PageBounds* bounds, int x, int y, int w, int h,
                                        const uint8_t* triplets)
{
    // The page must have 8-bit pixels of its own, because the capture reads palette indexes and
    // not colours.
    if (w < 1 || h < 1 || bounds == nullptr || triplets == nullptr || ArtMemoryPage(bounds->page) == nullptr)
        return nullptr;
    auto* sprite = new (std::nothrow) TrueColorSprite{w, h, nullptr};
    if (sprite == nullptr) return nullptr;
    // The caller owns the result and releases it with FreeTrueColorSprite, which relies on both
    // parts coming from new.
    sprite->pixels = new (std::nothrow) int32_t[static_cast<size_t>(w) * static_cast<size_t>(h)];
    std::vector<uint8_t> row;
    if (sprite->pixels == nullptr) {
        delete sprite;
        return nullptr;
    }
    row.resize(static_cast<size_t>(w));
    for (int i = 0; i < h; ++i) {
        ReadGraphicsScanline(row.data(), bounds->page, x, y + i, w);
        int32_t* out = sprite->pixels + static_cast<size_t>(i) * static_cast<size_t>(w);
        for (int j = 0; j < w; ++j) {
            const uint8_t p = row[static_cast<size_t>(j)];
            // The colour is fixed here, so later palette changes don't reach the sprite. A triplet
            // 10, 20, 30 becomes 0x1E140A; a colour fills only 24 bits and can't be mistaken for
            // the -1 of index 0.
            out[j] = p == 0 ? -1 : (triplets[3 * p] | triplets[3 * p + 1] << 8 | triplets[3 * p + 2] << 16);
        }
    }
    return sprite;
}

void DrawTrueColorSpriteResampled(const PageBounds* bounds, int x, int y, int w, int h,
                                  const TrueColorSprite* sprite)
{
    if (w < 1 || h < 1 || bounds == nullptr || sprite == nullptr || sprite->pixels == nullptr ||
        sprite->width < 1 || sprite->height < 1 || bounds->page < 0 || bounds->page >= GRAPHICS_PAGE_COUNT)
        return;
    // Drawing goes through the page's DC rather than its pixels, so page 0 is accepted here
    // although the capture refuses it.
    const GraphicsPage* page = g_graphics_pages[bounds->page];
    if (page == nullptr || page->dc == nullptr) return;
    for (int i = 0; i < h; ++i) {
        const int row = y + i;
        if (row < 0 || row < bounds->clip_top || row > bounds->clip_bottom) continue;
        // The division must come before the multiplication by the width, so that the offset lands
        // on the start of a row. A sprite 10 high drawn 20 high takes row 2 for i = 5.
        const int32_t* source = sprite->pixels + static_cast<int64_t>(i) * sprite->height / h * sprite->width;
        for (int j = 0; j < w; ++j) {
            const int column = x + j;
            const int32_t pixel = source[static_cast<int64_t>(j) * sprite->width / w];
            if (pixel == -1 || column < 0 || column < bounds->clip_left || column > bounds->clip_right) continue;
            SetPixelV(page->dc, column, row, static_cast<COLORREF>(pixel));
        }
    }
}

void FreeTrueColorSprite(TrueColorSprite* sprite)
{
    if (sprite == nullptr) return;
    delete[] sprite->pixels;
    delete sprite;
}

// ---- dissolves --------------------------------------------------------------------------------------------

int BlitRectByRandomTileOrderInPlace(HDC destination, int x, int y, int w, int h, int tile_width,
                                     int tile_height, HDC source)
{
    return random_tile_dissolve(destination, x, y, w, h, tile_width, tile_height, source, x, y);
}

int BlitRectByRandomTileOrder(HDC destination, int x, int y, int w, int h, int tile_width, int tile_height,
                              HDC source, int sx, int sy)
{
    return random_tile_dissolve(destination, x, y, w, h, tile_width, tile_height, source, sx, sy);
}

// Strips are stepped in rounds: with wave = 3 the leftmost active strip gets 3 steps, the next 2
// and the third 1, so strips on the left fill sooner.
int BlitRectByStaggeredRandomTileOrder(HDC destination, int x, int y, int w, int h, int strip_width, int wave,
                                       int tile_width, int tile_height, HDC source)
{
    if (destination == nullptr || source == nullptr || w < 1 || h < 1 || strip_width < 1 || wave < 1 ||
        tile_width < 1 || tile_height < 1)
        return 0;
    const int across = ceil_div(strip_width, tile_width);
    const int64_t tiles = static_cast<int64_t>(ceil_div(h, tile_height)) * across;
    const uint32_t size = power_of_two_at_least(tiles);
    const uint32_t mask = size - 1;
    const int strips = ceil_div(w, strip_width);
    // The sweep begins with wave - 1 imaginary strips left of the rectangle. They step without
    // drawing, so strip 0 enters the front at its slow end like the strips after it.
    const int first = 1 - wave;

    struct Generator {
        uint32_t state;
        uint32_t multiplier;
        int64_t remaining;
    };
    std::vector<Generator> generators(static_cast<size_t>(strips - first));
    uint32_t start = static_cast<uint32_t>(ValdrenneGetTickCount()) & mask;
    for (size_t k = 0; k < generators.size(); ++k) {
        const int s = first + static_cast<int>(k);
        if (k > 0) start = (start * 5 + 1) & mask;
        // Adding 20 keeps the index in range for the imaginary strips: s = -2 gives 18, the prime
        // 73 and the multiplier 293.
        const int prime = g_ui_fx_lcg_multipliers[((s % 20) + 20) % 20];
        generators[k] = {start, k == 0 ? 5u : static_cast<uint32_t>(4 * prime + 1), size};
    }
    int copied = 0;
    for (int s0 = first; s0 < strips;) {
        for (int j = wave; j >= 1; --j) {
            for (int s = s0; s < std::min(s0 + j, strips); ++s) {
                Generator& g = generators[static_cast<size_t>(s - first)];
                // Past its full period a generator only repeats tiles: it counts the step and copies nothing.
                const bool fresh = g.remaining > 0;
                g.state = (g.state * g.multiplier + 1) & mask;
                --g.remaining;
                if (!fresh || s < 0 || g.state >= tiles) continue;
                const int row = static_cast<int>(g.state / across), column = static_cast<int>(g.state % across);
                if (tile_width == 1 && tile_height == 1) {
                    const int px = x + s * strip_width + column, py = y + row;
                    // The last strip may reach past the right edge: with w = 100 and strips of 32,
                    // strip 3 starts at 96 and has only 4 columns inside.
                    if (px >= x + w) continue;
                    copy_pixel(destination, px, py, source, px, py);
                } else {
                    const int dx = x + s * strip_width + column * tile_width, dy = y + row * tile_height;
                    const int width = std::min(dx + tile_width, x + w) - dx;
                    const int height = dy + tile_height >= y + h ? y + h - dy : tile_height;
                    if (width <= 0) continue;
                    copy_tile(destination, dx, dy, width, height, source, dx, dy);
                }
                ++copied;
            }
        }
        // The front moves on only when its leftmost strip has run a full period, which proves that
        // all of that strip's tiles were visited. The count may be below zero by then, since a
        // round takes several steps at once.
        if (generators[static_cast<size_t>(s0 - first)].remaining <= 0) ++s0;
    }
    return copied;
}
