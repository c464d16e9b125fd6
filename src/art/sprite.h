// Sprites: transparent 8-bit images cut out of a graphics page and stored as rows of opaque spans, so that
// transparent areas cost nothing to draw. Pixel value 0 is transparent everywhere.
//
// Record (little-endian, 4-byte aligned, a multiple of 4 bytes long): the header below, then one entry for each
// row from the first row to the last row of the cell, then padding. A row entry is the byte 255 alone for a row
// without opaque pixels; otherwise the span's start column, the byte 254 when the span holds no transparent
// pixel, the span's length, and its pixels (transparent ones as 0). Start and length are single bytes, so a
// cell is at most 253 pixels wide.
//
// Sprite file: records back to back, ended by the int32 -1; the writer adds 12 bytes after the end mark.
//
// Every reader checks each record (length, size fields, every row it will draw) against its buffer, so the
// drawing routines never read outside a record; and every drawing routine writes only inside the page.
#pragma once

#include <cstddef>
#include <cstdint>

#include "art/lib.h"

struct EncodedSprite {
    int32_t length;              // bytes of the whole record, header and padding included
    int16_t width;               // of the cell
    int16_t height;
    uint16_t bottom_marker_run;  // marks of the page around the cell (0xFFFF: none); not used for drawing
    uint16_t left_marker_run;
    int16_t first_row;           // first row holding an opaque pixel (the height when none does)
    int16_t row_count;           // rows from the first to the last row holding an opaque pixel
};
static_assert(sizeof(EncodedSprite) == 16, "a sprite record's header is 16 bytes");

#define SPRITE_MAX_WIDTH 253
#define SPRITE_ROW_EMPTY 255
#define SPRITE_ROW_SOLID 254
#define SPRITE_MARKER_NONE 0xFFFF
#define SPRITE_SESSION_BYTES 0x200000
// The most records a file reader stores (the limit of ReadSpriteEntryPointers, and of the limited reader
// when no limit is given).
#define SPRITE_FILE_MAX_ENTRIES 1000
// Column tables of scaled drawing: destination widths up to this - 3 are drawn.
#define SPRITE_RESAMPLE_TABLE_ENTRIES 4096

// ---- the encode session ---------------------------------------------------------------------------------------
extern uint8_t* g_sprite_blob_base;
extern uint8_t* g_sprite_blob_cursor;
extern int32_t g_sprite_blob_byte_count;

// Allocates the 2 MiB block (a block still held from an earlier session is freed first).
void BeginSpriteEncodeSession();
// Encodes the cell (x, y, width, height) of page 1..9 at the cursor and answers the record. None (with a log
// line) without a session, for a cell wider than 253 pixels or of negative size, or when the record and the
// end mark would not fit in the block.
EncodedSprite* EncodeSpriteFromPage(int page, int x, int y, int width, int height);
// Writes the end mark at the cursor; the byte count becomes the bytes used + 16 (the mark and 12 bytes).
void FinalizeSpriteEncodeSession();
// Writes the session's bytes to path; answers the count written, 0 when block is not the current session's,
// the session is empty, or the file cannot be written.
int WriteSpriteBlob(const void* block, const char* path);
// Frees a session block (ending the session) or the buffer of a sprite file (its first pointer). None is
// ignored.
void FreeSpriteBlob(void* block);

// ---- reading ------------------------------------------------------------------------------------------------
// 1 when the record at data (available bytes from there) is sound, as the encoder writes one: length a multiple
// of 4, at least 16 and within available; width 0..253; first row and row count inside the cell (no rows exactly
// when the first row is the height); the first and the last row opaque; every span inside the cell and its bytes
// inside the record, starting and ending with an opaque pixel, marked solid exactly when it holds no transparent
// pixel; the rows filling the record but for the empty-row marks of the rows below the last opaque one and up to
// three zero bytes.
int ValidateEncodedSprite(const uint8_t* data, size_t available);
// Walks records from the start of the buffer (4-byte aligned) and stores a pointer to each, stopping at an
// int32 -1, at the end of the buffer or after capacity records. Answers the number stored, or -1 when a
// record is not sound (its index in *bad_record when that is given).
int ParseSpriteFileEntries(uint8_t* buffer, size_t size, EncodedSprite** pointers, int capacity, int* bad_record);
// Reads the whole file into one new buffer and stores pointers to its records (at most limit; at most
// SPRITE_FILE_MAX_ENTRIES when limit <= 0). A missing file, or one with a record that is not sound, is a fatal
// assertion naming it. The first pointer is the buffer's start; a file without records is freed at once.
int ReadSpriteEntryPointersWithLimit(EncodedSprite** pointers, const char* path, int limit);
// The same through visagerie_sprite_blob_load_entries with at most 1000 records; no record is a fatal
// assertion naming the file.
int ReadSpriteEntryPointers(EncodedSprite** pointers, const char* path);
// The portrait editor's record loader, which the sprite reader shares: reads the whole file into a new buffer
// (*out_buffer, *out_size) and stores pointers to its records, stopping at an int32 -1, at the end of the file
// or at capacity. Answers the count; 0 on any error (missing file, a record that is not sound), the buffer
// then freed and *out_buffer none.
int visagerie_sprite_blob_load_entries(const char* path, uint8_t** out_buffer, size_t* out_size,
                                       EncodedSprite** pointers, int capacity);

// ---- drawing ------------------------------------------------------------------------------------------------
// At the sprite's size, top-left of the cell at (x, y); rows above row 0 of the page are skipped and nothing
// else of the bounds is looked at (writes still stay inside the page).
void DrawEncodedImageUnscaled(const PageBounds* bounds, int x, int y, const EncodedSprite* sprite);
// The same clipped to the bounds' clip rectangle, whose right and bottom lie outside the drawn area.
void DrawEncodedImageUnscaledClipped(const PageBounds* bounds, int x, int y, const EncodedSprite* sprite);
// Scaled to width x height, rows clipped to top..bottom inclusive and columns to left..right - 1.
void DrawEncodedImageResampled(const PageBounds* bounds, int x, int y, int width, int height,
                               const EncodedSprite* sprite);
// Scaled to fit the box keeping the proportions, centred in it; answers 0.
int DrawEncodedImageResampledFitBoxCentered(const PageBounds* bounds, int x, int y, int width, int height,
                                            const EncodedSprite* sprite);
// Smallest span start and largest span end over the drawn rows (INT_MAX and 0 when there are none).
void GetEncodedImageSpanXExtents(const EncodedSprite* sprite, int* min_x, int* max_x);

// The column cache of scaled drawing (kept between calls, rebuilt when a size changes).
extern int32_t g_resample_src_x_for_dst_x[SPRITE_RESAMPLE_TABLE_ENTRIES];
extern int32_t g_resample_first_dst_x_by_src_x[SPRITE_RESAMPLE_TABLE_ENTRIES];
