// The graphics palette shared by the graphics pages: the palette block carried by pictures, its application
// to the GDI palette and to the pages' colour tables, the two palette fades of the adventure and the
// fixed-point HSV conversions they use.
//
// HSV in fixed point: hue 0..23039 in sixths of 3840 (0 red, 7680 green, 15360 blue), -1 when undefined;
// saturation 0..4096; value = largest component * 64 (0..16320).
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

// The palette block of a picture file (tag "M1": 8-bit components, "M0": 6-bit components 0..63). Only tag,
// first, last and the triplets are read when a block is applied; the writer always writes all 256 triplets.
struct PaletteChunk {
    char tag[2];
    uint16_t length;  // bytes after this field: 2 + 3 * (last + 1); 770 for a full block
    uint8_t first;    // first index to apply
    uint8_t last;     // last index to apply
    uint8_t colours[256][3];  // red, green, blue of indices 0..last
};
static_assert(sizeof(PaletteChunk) == 774, "a full palette block is 774 bytes in a picture file");

#define PALETTE_BLOCK_BYTES 774
#define PALETTE_CHUNK_HEADER_BYTES 6
// Size of the kept copy of the block last applied.
#define PALETTE_DATA_BYTES 800

// The palette target of the picture loaders: this value applies the file's palette; NULL leaves the palette
// alone; any other pointer names a PALETTE_BLOCK_BYTES block that receives the file's palette.
#define PALETTE_TARGET_APPLY (reinterpret_cast<void*>(static_cast<uintptr_t>(1)))

// ---- the graphics palette (the tables start black) ---------------------------------------------------------
extern LOGPALETTE* g_palette_layout;          // made once by the graphics system set-up
extern PALETTEENTRY g_palette_entries[256];   // the contents of g_palette_handle
extern HPALETTE g_palette_handle;
extern HPALETTE g_realized_palette_handle;    // the same palette, for DCs of the callers' own
extern RGBQUAD g_palette_rgb[256];            // colour table of every off-screen page
extern uint8_t g_palette_data_words[PALETTE_DATA_BYTES];  // the block last applied (or read for a fade-in)
extern uint8_t* g_palette_rgb_bytes;          // g_palette_data_words + 6: triplet of index i at 3 * i
extern int g_scanline_palette_needs_refresh;  // tells WriteGraphicsScanline to reload its colour table
extern int g_default_palette_fade_steps;      // 48

// Makes a palette block the graphics palette and keeps a copy of it. Index 0 is always black; pure white
// stays only at index 255 (other entries get near-white). A NULL block is ignored.
void RpBits_ApplyPalette(const void* block);

// Fades the screen page to black in steps and clears page 0 to colour 0. Acts only when the screen page is
// 8-bit and the kept block is an M0 or M1 block: answers 1 then, else 0.
int AnimatePaletteToColor(void* ignored, int steps);
// Sets every entry to the grey level, then moves step by step to the kept block. Acts only on an 8-bit
// screen page. Answers 0.
int FadeInPaletteFromGray(int grey, int steps);

// out: hue, saturation, value; in: red, green, blue (0..255 each).
void ConvertRgbToHsv(int32_t* out_hsv, const int32_t* in_rgb);
// in: hue, saturation, value; out: red, green, blue. A hue of 23040 in the input is rewritten to 0.
void ConvertHsvToRgb(int32_t* in_hsv, int32_t* out_rgb);

// Writes the 774-byte block of the current g_palette_entries (tag M1, first 0, last 255) into out.
void BuildPaletteChunkFromEntries(PaletteChunk* out);
