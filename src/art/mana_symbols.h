// Mana symbols inside texts, cost strings, and word-wrapped text mixed with symbols; masked drawing from a
// picture strip and tiling, which the duel windows share.
//
// A mana token is a vertical bar followed by a code: "|0" to "|9" and "|10" generic mana, "|W" "|R" "|U" "|B"
// "|G" the colours, "|T" tap, "|X" X. Codes are negative ints (stored in a byte they read 238 to 255):
//
//   |0 -15 | |1..|9 -14..-6 | |10 -17 | |W -5 | |R -4 | |U -3 | |B -2 | |G -1 | |T -18 | |X -16
//
// The symbol strip "ManaSymbols.pic" (loaded by the card drawing library) has square cells as wide as the
// picture is high: cell 0 X, 1 zero, 2-10 one to nine, 11 ten, 12 W, 13 R, 14 U, 15 B, 16 G, 17 T, and last
// the one mask all symbols share (black where a symbol shows, white elsewhere; symbol cells are black
// around the symbol).
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/win32_compat.h"

// The least height in pixels of a symbol whose figure (an X, a 1) a player reads: the sheet's figures fill a little
// over half their symbol, and a symbol 10 pixels high writes them 5 pixels high.
constexpr int kLegibleSymbolPixels = 12;

constexpr int kManaCodeX = -16;
constexpr int kManaCodeTen = -17;
constexpr int kManaCodeTap = -18;
constexpr int kManaCodeZero = -15;
constexpr int kManaCodeWhite = -5;
constexpr int kManaCodeRed = -4;
constexpr int kManaCodeBlue = -3;
constexpr int kManaCodeBlack = -2;
constexpr int kManaCodeGreen = -1;

// The code of the token at *cursor, moving the cursor past it (three characters for "|10"); 0, with the
// cursor left alone, when the text there is not a token.
int GetNextManaSymbol(const char** cursor);
// The strip cell of a code; -1 when the code is not a symbol's.
int ManaSymbolCell(int code);

// Writes the nine cost bytes (0 generic, 1 black, 2 blue, 5 green, 7 red, 8 white; 3, 4 and 6 unread) as
// tokens: the generic part first (1-9 and 10 as their tokens, 40, 72 and 255 as X, anything else nothing),
// then one token per coloured mana in the order white, green, red, black, blue. A cost of nothing at all
// (generic 0, no colours) writes the token of 0 and answers 0; otherwise the answer is the number of
// characters written (0 for an empty string). The text is cut at a token's end to fit out_size.
int BuildCostString(const uint8_t cost[9], char* out, size_t out_size);
// The nine cost bytes of a card record's cost fields.
void CardRecordCostBytes(const uint8_t cost8[8], uint8_t byte8, uint8_t out[9]);

// Draws the cost's symbols right-aligned in the rectangle, each a square of its height. Nothing for a null
// argument or an empty string.
void DrawCastingCost(HDC hdc, const RECT* rect, const uint8_t cost[9]);
// Where DrawCastingCost starts the cost's first symbol in the rectangle; its right edge when no symbol is drawn.
int CastingCostLeft(const RECT* rect, const uint8_t cost[9]);
// Draws the code's symbol into (x, y, x + w, y + h); codes whose byte is 237 or less draw nothing.
void DrawManaSymbol(HDC hdc, int code, int x, int y, int w, int h);

// Lays out (and, when draw is non-zero, draws) the text word-wrapped in the rectangle with the DC's font,
// symbols in cells of 85% of the font's height (drawn at 75%), a line feed starting a line a third lower
// than a wrap. Answers (height << 16) | (width & 0xFFFF) in logical units: height from the rectangle's top to
// the bottom of the last line, width of the widest line. 0 for null arguments or an empty text.
int DrawManaText(HDC hdc, const RECT* rect, const char* text, int draw);
// The same figures without drawing anything.
int CalcDrawManaText(HDC hdc, const RECT* rect, const char* text);
// The width in device pixels of a text in the DC's font as TextOutA and DrawTextA draw it there, unrounded by
// the DC's scale (a negative length: up to the NUL).
int TextDeviceWidth(HDC hdc, const char* text, int length);

// Draws a cell of a picture masked: the mask cell (sw x sh at mask_x, mask_y) with AND, then the image cell
// (at image_x, image_y) with OR, both stretched into the rectangle (a right edge left of the left edge means
// the source width; likewise for the height). 0 for a null argument, else 1.
int DrawMaskedBitmapToRect(HDC hdc, const RECT* rect, HBITMAP picture, int sw, int sh, int image_x, int image_y,
                           int mask_x, int mask_y);
// Repeats the picture at its own size from the rectangle's top-left until both far edges are passed,
// clipped to the rectangle. 0 for a null argument, else 1.
int TileBitmapIntoRect(HDC hdc, const RECT* rect, HBITMAP picture);
