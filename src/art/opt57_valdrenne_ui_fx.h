// Screen effects of the adventure: true-colour sprites that keep their colours under any palette, and three
// dissolve transitions that copy a rectangle from one DC to another tile by tile in a pseudo-random order.
//
// Every dissolve ends after a bounded number of steps, copies each tile of the rectangle exactly once (a
// generator stepped past its full period only counts its steps) and never writes outside the rectangle.
// Sizes below 1 draw nothing.
#pragma once

#include <cstdint>

#include "art/lib.h"
#include "win32/win32_compat.h"

// A captured page rectangle: width * height colour references (red | green << 8 | blue << 16) row by row,
// -1 for a transparent pixel.
struct TrueColorSprite {
    int32_t width;
    int32_t height;
    int32_t* pixels;
};

// A new sprite of the rectangle of page 1..9, each non-zero index p taking triplet p of the 256 RGB triplets;
// none for a size below 1, missing bounds or triplets, page 0, or exhausted memory.
TrueColorSprite* CaptureTrueColorSprite(const PageBounds* bounds, int x, int y, int w, int h,
                                        const uint8_t* triplets);
// Scaled to w x h (nearest pixel); transparent pixels and pixels outside the bounds (right and bottom
// included) are skipped.
void DrawTrueColorSpriteResampled(const PageBounds* bounds, int x, int y, int w, int h,
                                  const TrueColorSprite* sprite);
void FreeTrueColorSprite(TrueColorSprite* sprite);

// Dissolve from the source to the same rectangle of the destination, pumping the installed pump between
// batches of tiles (120 at first, then sized to finish in about one second). 1 x 1 tiles copy pixels.
// Answers the number of tiles copied.
int BlitRectByRandomTileOrderInPlace(HDC destination, int x, int y, int w, int h, int tile_width,
                                     int tile_height, HDC source);
// The same from the rectangle at (sx, sy) of the source.
int BlitRectByRandomTileOrder(HDC destination, int x, int y, int w, int h, int tile_width, int tile_height,
                              HDC source, int sx, int sy);
// A left-to-right sweep of vertical strips of strip_width, wave strips dissolving at once in a staggered
// front, each strip in its own random order; does not pump. Answers the number of tiles copied.
int BlitRectByStaggeredRandomTileOrder(HDC destination, int x, int y, int w, int h, int strip_width, int wave,
                                       int tile_width, int tile_height, HDC source);

// The multipliers of the staggered sweep's generators: 4 p + 1 for these primes.
extern const int32_t g_ui_fx_lcg_multipliers[20];
// Test seam: when set, called with the destination rectangle of every tile the dissolves copy.
extern void (*g_ui_fx_copy_observer)(int x, int y, int width, int height);
