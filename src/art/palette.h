// The card-art palette files, the octree of palette colours, the nearest-colour quantiser and the two
// error-diffusion ditherers (to palette colours for 8-bit displays, to five bits a channel for 16-bit ones).
//
// Palette text file: one line per colour, "index - red green blue - path", where path is the colour's place
// in the octree as child numbers 0-7 from the root down, separated by blanks. A line that does not parse, or
// whose path holds anything but child numbers 0-7 (or more than 8 of them), is reported to the debug log and
// skipped. An optional 1028-byte binary LOGPALETTE may override the colours (not the octree).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win32/win32_compat.h"

// The 256-entry LOGPALETTE as stored in the binary palette file and handed to CreatePalette.
struct LogPalette256 {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[256];
};
static_assert(sizeof(LogPalette256) == 1028);

struct OctreeNode {
    int32_t leaf;   // non-zero: a palette colour ends here
    int32_t value;  // its palette index (leaves)
    OctreeNode* children[8];
    std::vector<uint8_t> leaf_list;  // indices of all leaves below (inner nodes), in depth-first order 0..7
};

extern LogPalette256 g_palette_log;
extern DWORD g_paletteRgbTable[256];  // the text file's colours as 0x00RRGGBB
extern OctreeNode* g_paletteOctreeRoot;
// The card-art palette's colour table (blue, green, red, 0), filled by the card-art library's palette set-up.
extern RGBQUAD g_cardArtPalette[256];

// Per channel byte, its share of the eight path bytes: blue counts 4, green 2, red 1 at each level.
extern BYTE global_BluePathBitsTable[256][8];
extern BYTE global_GreenPathBitsTable[256][8];
extern BYTE global_RedPathBitsTable[256][8];

// Dither kernels 0-8 and their mirrored forms 11-17 (dx negated, used on right-to-left rows).
constexpr int kDitherKernelCount = 18;
constexpr int kDitherMaxTaps = 12;
struct DitherTap {
    int weight;
    int dx;  // columns further in the scan direction
    int dy;  // rows down
};
extern const DitherTap g_ditherKernelTable[kDitherKernelCount][kDitherMaxTaps];
extern const int g_ditherKernelTapCounts[kDitherKernelCount];
extern const int g_ditherKernelDivisors[kDitherKernelCount];
extern const int g_ditherKernelErrorRowCounts[kDitherKernelCount];

// The kernel the card-art decoder dithers with (3 is what the card libraries select) and the serpentine
// switch (alternate rows right to left; the system leaves it 0).
extern int global_dither_kernel_id;
extern int global_serpentine;

// Reads the text palette (and the binary one when it opens and holds a whole LOGPALETTE of at most 256
// entries). Answers &g_palette_log viewed as a LOGPALETTE, or null when the text file does not open, in
// which case the previous octree and palette stay.
LOGPALETTE* ReadPalette(const char* text_path, const char* binary_path);
// Number of lines the last ReadPalette reported and skipped.
int Palette_LastSkippedLineCount();
// Number of distinct indices the last ReadPalette took from its text file (256 for a whole palette). A file cut
// short or emptied still reads, with black for every entry it lacks: a caller that draws through the palette
// refuses one that is not whole.
int Palette_LastEntryCount();

void DestroyPaletteOctree();
void Octree_Destroy(OctreeNode* node);

// Nearest palette colour by the octree: follows the colour's path while children exist; a leaf answers its
// index; an inner node without the next child answers the nearest colour of its leaf list (first of equals);
// an empty tree answers index 0. Answers that index's 0x00RRGGBB.
DWORD Octree_FindNearestColor(DWORD rgb);
// The same, answering the palette index.
int Octree_FindNearestIndex(DWORD rgb);

// Pixels are B, G, R bytes; rows are columns x 3 + row_padding bytes apart; padding bytes are never touched.
void QuantizeBgr24ToNearestPaletteColorInPlace(BYTE* pixels, int rows, int columns, int row_padding);
// kernel 0: nothing; 1: quantise without diffusion; 2-8: error diffusion to palette colours. Pure black and
// pure white source pixels pass unchanged and neither take nor spread error.
void DitherBgr24ToPaletteColors(int kernel, int serpentine, BYTE* pixels, int rows, int columns, int row_padding);
// kernel 0: nothing; 1: five bits a channel without diffusion; 2-8: error diffusion to five bits a channel
// (channel AND 0xF8); an adjusted colour that is pure black or pure white stays as it is.
void DitherBgr24ToRgbQuantizedF8(int kernel, int serpentine, BYTE* pixels, int rows, int columns, int row_padding);

// Index 0-255 of the 3-byte table entry nearest to (a, b, c) by squared distance; the lowest index wins ties.
int Palette_FindNearestEntryIndex(int a, int b, int c, const BYTE* table);

// PALETTERGB reference (0x02000000 | blue << 16 | green << 8 | red) of the card-art palette's entry; an index
// outside 0-255 answers black.
COLORREF GetPaletteColor(int index);

// The card-art palette object the duel screen and the deck builder draw through, made by SetupDuelPalette of
// the card art library (cardartlib_main.h); null while there is none. The window layer's palette messages
// realise it, so the variable itself lives in that layer (win32/buttonclass.h).
extern HPALETTE global_cart_art_hpalette;
// Selects and realises the card-art palette in the DC, sets the colour table of an 8-bit bitmap selected in
// it to the palette's 256 colours and the stretch mode to COLORONCOLOR. Every picture blit of the card
// drawing, the duel screen and the deck builder calls it first: pictures loaded with load_pic carry palette
// indices and no colours of their own, so this is what gives them their colours. A null DC is ignored.
void ApplyCardArtPaletteToDc(HDC hdc);
// Deletes the card-art palette and the colour search tree of the palette files.
void DestroyCardArtPalette();
