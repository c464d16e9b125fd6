// Pixels of a packed bitmap and the quarter turn with which a tapped card is laid on its side in place.
//
// Row y of a bitmap starts y strides after its first byte, a stride being width x bytes per pixel rounded up
// to a multiple of 4. Pixel values: 8 bits one byte; 16 bits two bytes, the first the high one; 24 bits three
// bytes, the first the highest (b0 << 16 | b1 << 8 | b2); 32 bits the four bytes as a little-endian word.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

// Any other depth, and a null buffer, reads 0 and writes nothing.
uint32_t get_dib_pixel(const void* bits, int bits_per_pixel, int width, int x, int y);
void set_dib_pixel(void* bits, int bits_per_pixel, int width, int x, int y, uint32_t value);

// Turns the rectangle of the bitmap a quarter turn clockwise in place, ring by ring from the outside in.
// The header gives width, height (either sign: rows are taken top row first) and depth. Nothing moves for a
// null pointer, a rectangle narrower than 2 pixels, a rectangle that is not square (a ring walk of one side
// only would leave it) or one that does not lie inside the bitmap.
void rotate_dib_rect_clockwise(const BITMAPINFOHEADER* header, void* bits, const RECT* rect);

// The top rows of a rectangle: copied out into `saved` (width x rows values, row by row) and put back, each colour
// byte of a 24- or 32-bit pixel at five eighths when dimmed (other depths are put back as they were). Rows that do
// not lie inside the bitmap are neither read nor written; `saved` must hold width x rows values.
void save_dib_rows(const BITMAPINFOHEADER* header, const void* bits, const RECT* rect, int rows, uint32_t* saved);
void restore_dib_rows(const BITMAPINFOHEADER* header, void* bits, const RECT* rect, int rows, const uint32_t* saved,
                      bool dimmed);
