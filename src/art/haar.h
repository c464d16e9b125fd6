// Card pictures: WVL entries of the card-art catalogs ("SmallArt.cat", "MedArt.cat"), decoded from YUV
// planes through a 2-D Haar pyramid and a Huffman code with zero runs to 24-bit BGR, then resampled to the
// size a card needs and reduced to the display's colours.
//
// Every entry is checked before anything is decoded (header fields, plane sizes, the symbol table, the code
// tree, every stream's place inside the entry, the coefficient area's size); an entry that fails gives no
// picture. The decoded planes are limited to a side of 320 by the reconstruction scratch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win32/win32_compat.h"

// The first 156 bytes of an entry (little-endian i32 fields).
struct WvlHeader {
    int32_t chroma_half;  // non-zero: chroma planes have half the luma plane's side
    int32_t unused_4[6];
    int32_t width;      // single piece: picture width; four pieces: one piece's width (doubled on loading)
    int32_t height;     // single piece: picture height; four pieces: half the picture height (doubled on loading)
    int32_t low_band;   // side of the square low band every plane's pyramid starts from
    int32_t pieces;     // 1 or 4
    int32_t unused_44[12];
    int32_t coded_length[12];  // [0..3] luma of pieces 0-3, [4..7] first chroma, [8..11] second chroma
    int32_t unused_140;
    int32_t coefficient_bytes;  // size of the coefficient area the decoder needs (it adds 2000)
    int32_t unused_148[2];
};
static_assert(sizeof(WvlHeader) == 156);
static_assert(offsetof(WvlHeader, width) == 28);
static_assert(offsetof(WvlHeader, height) == 32);
static_assert(offsetof(WvlHeader, low_band) == 36);
static_assert(offsetof(WvlHeader, pieces) == 40);
static_assert(offsetof(WvlHeader, coded_length) == 92);
static_assert(offsetof(WvlHeader, coefficient_bytes) == 144);

constexpr int kWvlHeaderBytes = 156;
constexpr int kWvlMaxPlaneSide = 320;
constexpr int kWvlCoefficientSlack = 2000;
constexpr size_t kCatalogReadScratchBytes = 2488320;
constexpr size_t kHaarDecodeScratchBytes = 5017600;
// Resampled pictures have rows padded to this many bytes, as DIB sections do.
constexpr int g_rowAlignBytes = 4;

// A loaded entry. width and height are the picture's (already doubled for four pieces).
struct WvlEntry {
    WvlHeader header;
    uint8_t* body;        // the entry after its header
    int32_t body_length;  // bytes read - 156
    int32_t decoded;
    uint8_t* picture;  // decoded BGR, width x height, 3 bytes a pixel, no row padding, rows top-down
};

// The one loaded entry; every load overwrites it, so a caller finishes with an entry before the next load.
extern WvlEntry g_wvlEntryScratch;
// Every entry is read here; resampled pictures land here when the caller gives no buffer.
extern uint8_t g_catalogReadScratch[kCatalogReadScratchBytes];
// Coefficient area of the resampler's decodes, and where single-piece pictures are converted to BGR (read
// the picture through a byte pointer).
extern int32_t g_haarDecodeScratch[kHaarDecodeScratchBytes / 4];
// Display depth the resampler's colour reduction follows: 8 dithers to the card-art palette, 16 to five bits
// a channel, anything else keeps full colour. The card-art library sets it from the desktop's depth.
extern int global_color_depth;

// Loads entry `path` (its name part, lower-cased, is the key) from SmallArt.cat (catalog 0) or MedArt.cat
// (catalog 1) in the folder of the first path ever given. With decode 0 the entry comes back undecoded and
// the catalog lock stays held until Catalog_Unlock; with decode it is decoded (picture valid until the next
// decode). A missing or damaged entry logs the path and answers null with the lock released.
WvlEntry* Catalog_LoadWvlEntry(int catalog, const char* path, int decode);

// Decodes the entry to BGR. coefficients: a zeroed-on-entry work area of at least coefficient_bytes + 2000
// bytes, or null to allocate one. The picture is in g_haarDecodeScratch (single piece) or in the coefficient
// area (four pieces; an area allocated here is kept until the next decode). Null for an invalid entry.
uint8_t* Wvl_DecodeHaar(WvlEntry* entry, int32_t* coefficients);

// Resamples the entry's picture to target_width x target_height BGR rows padded to 4 bytes, top-down, then
// reduces its colours by global_dither_kernel_id and global_color_depth. output: at least
// max(target height, picture height) padded rows, or null for g_catalogReadScratch. Decodes the entry first
// when needed (in g_haarDecodeScratch). Null for a null or invalid entry or a target size out of range.
uint8_t* Wvl_DecodeToBgr24(uint8_t* output, WvlEntry* entry, int target_width, int target_height);

// One plane's inverse Haar pyramid, in place: side P = low_band x 2^k, at most 320. Answers 0 (plane
// untouched) for sizes that do not form a pyramid.
int Haar2D_ReconstructInPlace(int32_t* plane, int side, int low_band);

// Converts `rows` rows of `side` (at most 320) luma samples (planes of the given sides, row-major) to BGR
// bytes, out_stride bytes a row; out may be the luma plane itself (stride side x 3). chroma_half: chroma
// sampled at (row / 2, column / 2), odd columns averaged with the next; chroma_side >= (side + 1) / 2.
void YuvPlanesToBgr24(const int32_t* luma, const int32_t* chroma_u, const int32_t* chroma_v, int side,
                      int chroma_side, int chroma_half, int rows, uint8_t* out, size_t out_stride);

// Fills an entry record from the bytes of a whole entry as stored in a catalog (header, then body), doubling
// width and height for four pieces. The record points into `bytes`. Answers 0 when shorter than the header.
int Wvl_SetEntryFromBytes(WvlEntry* entry, uint8_t* bytes, size_t length);

// Checks everything the decoder will rely on (see the top of this file). 1 when the entry can be decoded.
int Wvl_ValidateEntry(const WvlEntry* entry);

// Whether each plane's coded stream of a valid entry ends with its plane (Huffman13_StreamFitsPlane): 0 for an
// entry whose streams were turned by a damaged byte. Wvl_ValidateEntry checks only what the decoder relies on.
int Wvl_StreamsFitTheirPlanes(const WvlEntry* entry);

// Of a catalog's pictures, those that cannot be read: data outside the file, a key out of the directory's order
// (the search may pass it by), an entry that does not validate or whose streams do not fit their planes. Reads
// every entry through g_catalogReadScratch. marks (may be null) receives one byte per directory record, 1 for
// each of those.
int32_t Wvl_CountUnreadablePictures(int handle, std::vector<uint8_t>* marks = nullptr);

// Closes the two art catalogs and forgets them, so that the next load opens them again from its own folder.
// The program never calls it; tests and fuzzing do.
void Wvl_ForgetCatalogs();
