// The file entry points of the graphics pages: picture files (".pic" or 8-bit PCX, chosen by the file name)
// loaded into a page, optionally taking the file's palette, and a page rectangle written as a ".pic" file.
//
// Palette target: PALETTE_TARGET_APPLY takes the file's palette as the graphics palette; NULL leaves the
// palette alone; a pointer to a 774-byte palette block receives the file's palette (for a PCX file the block
// is also applied).
#pragma once

#include "art/gfx_palette.h"
#include "art/lib.h"

// Reads the picture; with a page of 0 or more writes its rows at (x, y) of that page (clipped to the page).
// A missing file is a fatal assertion naming it. Answers 1; 0 when a ".pic" stream proved corrupt (the rows
// from that point on are 0).
int LoadPcxResource(int page, int x, int y, const char* path, void* palette_target);
// LoadPcxResource(page, 0, 0, path, PALETTE_TARGET_APPLY).
int LoadPcxIntoPage(int page, const char* path);
int LoadPcxIntoPageOpaque(int page, const char* path);
// LoadPcxResource(page, 0, 0, path, NULL).
int LoadPcxIntoPageNoPalette(int page, const char* path);
// LoadPcxResource(-1, 0, 0, path, palette_target): the palette only.
int LoadPcxPalette(const char* path, void* palette_target);

// Writes the rectangle of the page as a ".pic" file, with the full block of the current graphics palette
// first when palette_flag is set. The file is written beside its place and renamed over it, so a failed
// write leaves an older file whole. Answers 0, or -1 (errno set) when the file cannot be written or the rectangle
// does not fit the encoder's row buffer.
int ExportEncodedImage(int page, int x, int y, int width, int height, int palette_flag, const char* path);
// The 320 x 200 rectangle at (0, 0) without palette block.
int ExportGraphicsPage(int page, const char* path);
