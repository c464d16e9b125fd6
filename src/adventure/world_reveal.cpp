/*
 * Copies a finished view to the screen tile by tile in a scattered order, paced by the clock. One
 * record, g_reveal, holds the single reveal there can be: a start replaces it, and each step
 * copies the tiles that have fallen due and ends it when the last is out or the centre has moved.
 * The counts stay readable after the end, until the next start clears them.
 */
#include "adventure/world_reveal.h"

#include <algorithm>
#include <cstdint>

#include "win32/clock.h"

namespace {

struct Reveal {
    bool active = false;
    uint64_t start_ms = 0;
    int w = 0, h = 0, tile = 1, across = 0, down = 0, total = 0;
    int x = 0, y = 0;
    uint32_t mask = 0, state = 0;
    int shown = 0;
};
Reveal g_reveal;

uint32_t power_of_two_at_least(uint32_t n)
{
    uint32_t p = 1;
    while (p < n) p <<= 1;
    return p;
}

// The next tile of the order: a full-period sequence over a power of two, values past the tile count skipped, so
// every tile comes exactly once.
int next_tile()
{
    for (;;) {
        // A multiplier one above a multiple of 4 and an odd increment visit each value under the
        // mask once a round. With 5768 tiles the mask is 8191, and 2424 values are skipped.
        g_reveal.state = (g_reveal.state * 33u + 1u) & g_reveal.mask;
        if (g_reveal.state < static_cast<uint32_t>(g_reveal.total)) return static_cast<int>(g_reveal.state);
    }
}

void copy_tile(int index, const PageBounds& source, int sx, int sy, const PageBounds& screen, int dx, int dy)
{
    const int column = index % g_reveal.across, row = index / g_reveal.across;
    const int x = column * g_reveal.tile, y = row * g_reveal.tile;
    // The last column and row are cut to the view: 817 pixels in tiles of 8 give 103 columns, the
    // last 1 pixel wide.
    const int w = std::min(g_reveal.tile, g_reveal.w - x), h = std::min(g_reveal.tile, g_reveal.h - y);
    BlitGraphicsRect(&source, sx + x, sy + y, w, h, &screen, dx + x, dy + y);
}

}  // namespace

void BeginWorldViewReveal(int w, int h, int tile, int x, int y)
{
    g_reveal = Reveal{};
    // A size below 1 leaves the reveal inactive with a total of 0, so the next step answers 0.
    if (w < 1 || h < 1 || tile < 1) return;
    g_reveal.w = w;
    g_reveal.h = h;
    g_reveal.tile = tile;
    g_reveal.across = (w + tile - 1) / tile;
    g_reveal.down = (h + tile - 1) / tile;
    g_reveal.total = g_reveal.across * g_reveal.down;
    g_reveal.mask = power_of_two_at_least(static_cast<uint32_t>(g_reveal.total)) - 1;
    // The order starts where the clock stands; the game's random generator is left alone.
    g_reveal.start_ms = valdrenne_clock_ms();
    g_reveal.state = static_cast<uint32_t>(g_reveal.start_ms) & g_reveal.mask;
    g_reveal.x = x;
    g_reveal.y = y;
    g_reveal.active = true;
}

int StepWorldViewReveal(const PageBounds& source, int sx, int sy, const PageBounds& screen, int dx, int dy, int x, int y)
{
    if (g_reveal.active && (x != g_reveal.x || y != g_reveal.y)) g_reveal.active = false;
    if (!g_reveal.active) return 0;
    // With 5768 tiles, 250 ms make 1442 due; time past the full second is capped at the total.
    const uint64_t elapsed = valdrenne_clock_ms() - g_reveal.start_ms;
    int due = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(g_reveal.total),
                                                  static_cast<uint64_t>(g_reveal.total) * elapsed / WORLD_REVEAL_MS));
    due = std::max(due, std::min(g_reveal.shown + 1, g_reveal.total));
    while (g_reveal.shown < due) {
        copy_tile(next_tile(), source, sx, sy, screen, dx, dy);
        ++g_reveal.shown;
    }
    if (g_reveal.shown >= g_reveal.total) g_reveal.active = false;
    return 1;
}

int WorldViewRevealActive()
{
    return g_reveal.active ? 1 : 0;
}

int WorldViewRevealShownTiles()
{
    return g_reveal.shown;
}

int WorldViewRevealTotalTiles()
{
    return g_reveal.total;
}
