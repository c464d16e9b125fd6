// PCX files (version 5): the reader of 8-bit one-plane files (and the header and palette of 4-plane 1-bit
// files) and the writing primitives. Rows are run-length coded: a byte of 0xC0 or more is a count in its low
// 6 bits followed by a value; any other byte is itself. An 8-bit file ends with the byte 12 and 256 colour
// triplets, which readers take from the last 768 bytes of the file.
//
// One file is read and one written at a time, through the globals below. A missing file, a header that is
// not a version 5 PCX header, or an unknown layout is a fatal assertion naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "art/rpbits.h"
#include "win32/file_io.h"

struct PcxHeader {
    uint8_t manufacturer;  // 10
    uint8_t version;       // 5
    uint8_t encoding;      // 1: run-length
    uint8_t bits_per_pixel;
    uint16_t xmin;
    uint16_t ymin;
    uint16_t xmax;
    uint16_t ymax;
    uint16_t hres;
    uint16_t vres;
    uint8_t colour_map[48];  // 16 triplets
    uint8_t reserved;
    uint8_t planes;
    int16_t bytes_per_line;
    uint16_t palette_info;
    uint16_t screen_width;
    uint16_t screen_height;
    uint8_t filler[54];
};
static_assert(sizeof(PcxHeader) == 128, "the PCX header is 128 bytes");
static_assert(offsetof(PcxHeader, colour_map) == 16 && offsetof(PcxHeader, planes) == 65 &&
                  offsetof(PcxHeader, bytes_per_line) == 66 && offsetof(PcxHeader, filler) == 74,
              "PCX header field offsets");

#define PCX_SCANLINE_BUFFER_BYTES 4096

extern FILE* gPcxInFile;
extern char gPcxPath[VALDRENNE_PATH_BUFFER];  // the file being read, for messages
extern PcxHeader gPcxHeader;     // the last header read or written
extern uint8_t gPcxScanlineBuffer[PCX_SCANLINE_BUFFER_BYTES];
extern FILE* gPcxOutFile;
extern int gPcxBufferWidth;      // size of the last whole-image buffer of PcxLoad8bppImage
extern int gPcxBufferHeight;
extern int g_last_picture_file_handle;

// 1 when the file name's part from its first '.' is ".pcx" in any letter case (the file name is the last
// component of the path); anything else, a name without '.' included, is the ".pic" format.
int PicPathIsPcx(const char* path);

// Reads and checks the header of gPcxInFile and sets the picture size; with a colour buffer also reads the
// palette into it (8-bit files: 768 bytes of triplets; 4-plane files: 16 entries at 4 bytes each, the fourth
// byte untouched). Leaves the file at the first row. Answers 1.
int PcxReadHeaderAndPalette(uint8_t* colours);
// Reads one coded row of gPcxHeader's bytes per line into row, which holds capacity bytes: a run passing the
// end of the row, or a row longer than the buffer, is cut at the end of the buffer (the rest is read and
// dropped). Data missing at the end of the file reads as runs of 255. Answers 1.
int PcxReadScanlineRle(uint8_t* row, int capacity = PCX_SCANLINE_BUFFER_BYTES);
// Opens the file, reads header and palette, closes it. Answers 1.
int PcxReadHeaderAndPaletteFromPath(const char* path, uint8_t* colours);
// Reads a whole 8-bit PCX file into an image buffer with rows padded to 4 bytes. The buffer is reused
// (cleared) when the size equals the previous call's, else released and a new one made (with
// ValdrenneGlobalAlloc). Answers the buffer.
uint8_t* PcxLoad8bppImage(const char* path, uint8_t* buffer, uint8_t* colours);

// Writing, to gPcxOutFile.
int PcxWriteHeader(int width, int height);
// Writes one coded row of width bytes, padded with one 0 byte when the width is odd. Answers 1.
int PcxWriteScanlineRle(const uint8_t* row, int width);
// Writes one single byte as coded: bytes of 0xC0 and more take the prefix 0xC1.
int PcxWriteRleByte(uint8_t byte);
// Writes 12 and the 768 colour bytes.
int PcxWritePalette256(const uint8_t* colours);
// Creates the file, writes the header, height rows from the row builder, and the palette. Answers 0; -1 when
// the file cannot be created or the width does not fit the row buffer.
int PcxSave8bppImage(void* unused, const char* path, const uint8_t* colours, int unused2, int unused3, int width,
                     int height);
// The row builder of PcxSave8bppImage: leaves gPcxScanlineBuffer as it is.
void PcxBuildSaveScanline();
// How many of the first count bytes, from the start, equal byte.
int CountRepeats(uint8_t byte, const uint8_t* bytes, int count);

// Opens a picture descriptor through the file layer (flags as valdrenne_open takes them) and sets
// g_last_picture_file_handle to -1; closes one unless it is -1.
int OpenPcxFile(const char* path, int flags);
int ClosePcxFile(int descriptor);
