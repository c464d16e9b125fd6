// Services of later subsystems that the shared start-up calls: the duel palette, the off-screen surface and
// the card-art drawing objects (card art library), the shared fonts (host and deck builder), and the duel
// screen's mode flags. Until those subsystems exist, startup_standins.cpp defines each with the least the
// start-up needs, as a weak symbol, so that the real definition replaces it without a clash. Each
// subsystem, when built, defines its function in its own file, deletes the stand-in there and its line
// here, and the start-up includes the subsystem's header in place of this one.
#pragma once

#include "win32/win32_compat.h"

// Builds the card-art palette from "DUELPALall.TR" and "DUEL.plogpal". Stand-in: makes nothing, answers 1.
int SetupDuelPalette();
// Deletes the card-art palette and its colour search tree. Stand-in: nothing to delete.
void DestroyCardArtPalette();
// A memory device context holding a top-down DIB section of width x height, selected into it: 32 bits per
// pixel when header is null, else the header is filled (24 bits) and followed. Answers 1 with every output
// set, or 0 with nothing kept. Stand-in: made with the layer's GDI calls, without the card-art palette.
int CreateOffscreen32bppDibSection(int width, int height, HDC* out_dc, BITMAPINFO* header, HBITMAP* out_bitmap,
                                   HGDIOBJ* out_previous, void** out_bits);
// The card-art palette and a small drawing context for card art. Stand-in: answers 1, makes nothing.
int InitCardArtGdiResources();
// Frees what InitCardArtGdiResources made. Stand-in: nothing to free.
void ShutdownCardArtGdiResources();
// Deletes the device context and the object, each only when not null. (Real: trivially what it says.)
void checked_DeleteDC_DeleteObject(HDC dc, HGDIOBJ object);
// The fonts and small-card pictures shared by the duel screen and the deck builder. Stand-in: answers 1.
int create_fonts();
// Frees them. Stand-in: nothing to free.
void destroy_create_fonts_resources();
