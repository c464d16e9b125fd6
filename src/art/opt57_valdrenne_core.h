// The adventure's small drawing primitives on PageBounds targets: pixels read back as palette indices, lines,
// filled rectangles, a clip push, a copy between pages and the string append. On pages 1-9 the pixel
// primitives store and return exact bytes: the world generator keeps bit flags per pixel in page 2.
#pragma once

#include <cstdint>

#include "art/lib.h"
#include "win32/win32_compat.h"

// Palette index of the pixel, as ReadGraphicsPixel reads it for the bounds' page (-1 outside or not found).
int GetGraphicsPixelColorRef(const PageBounds* bounds, int x, int y);
// A 1-pixel solid line on the page DC: colour c >= 0 is palette entry c of the kept palette block, c < 0 the
// RGB colour reference -c. Answers 1 when drawn.
int DrawGraphicsLine(const PageBounds* bounds, int x1, int y1, int x2, int y2, int colour);
// Fills (x, y)-(x + w, y + h) on the page DC in the page colour (no clipping to the bounds); answers the brush
// deletion's result (0 when nothing was drawn).
int FillGraphicsRect(const PageBounds* bounds, int x, int y, int w, int h, int colour);
// Sets the bounds' clip to (x, y, x + w, y + h); the previous clip goes to out as left, top, width, height (in
// the RECT's left, top, right, bottom fields). Answers out.
RECT* PushGraphicsClipRect(RECT* out, PageBounds* bounds, int x, int y, int w, int h);
// Copies a rectangle of an off-screen page to another page. To page 0, with sx a multiple of 8 and the
// direct-copy switch on, the source rows go to the screen as device-independent bits; the result is the same.
void CopyGraphicsRect(const PageBounds* source, int sx, int sy, int w, int h, const PageBounds* destination,
                      int dx, int dy);
// strcat: appends source to destination; answers destination. The caller's buffer must hold both.
char* AppendString(char* destination, const char* source);
