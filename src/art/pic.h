// Picture files into new 8-bit bitmaps, for the duel screen and the deck builder: the bitmap holds the file's
// palette indices and no colour table of its own, so it shows the card-art palette of the DC it is drawn
// from. Both the ".pic" format and 8-bit PCX files are read, chosen by the file name.
#pragma once

#include "art/lib.h"

// The record reused by every load: size, depth, padding, byte size, the new bitmap and its pixels.
extern GraphicsPage global_dibSurface;
extern int global_pcxFileDescriptor;

// LoadPicFile(0, 0, 0, path, none): the new bitmap, owned (and deleted) by the caller, or none when the file
// is missing, damaged or the bitmap cannot be made.
HBITMAP load_pic(const char* path);
// Reads the picture into a new 8-bit DIB section. A PCX picture gets a bitmap of its width rounded up to a
// multiple of 4; a ".pic" picture one of its own width. A negative page reads no PCX rows.
HBITMAP LoadPicFile(int page, int unused1, int unused2, const char* path, void* palette_target);
// Makes the new DIB section in global_dibSurface; answers the record, or none when it cannot be made.
GraphicsPage* CreateDIBSurface(int width, int height, int bpp);
