// The picture stream: the game's own picture format (".pic"), optional palette blocks followed by an image
// chunk whose pixels pass through a run-length stage (escape byte 0x90) and an LZW stage (codes 9 to 11
// bits wide, least significant bit first, silent restart after 1792 codes).
//
// Image chunk: 'X', '0' (one pixel a byte) or '1' (two 4-bit pixels a byte, low nibble first), a 16-bit
// length (readers skip it), 16-bit width and height, the maximum code width (11 as written; 12 or more is
// read as 11), then the code stream to the end of the file. All integers little-endian.
//
// Both the encoder and the decoder keep one global state: one picture is written or read at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct PaletteChunk;

// ---- sizes of the last picture opened (".pic" or PCX) -------------------------------------------------------
extern int global_pcxw_image_width;
extern int global_pcxw_image_height;

// ---- writing -------------------------------------------------------------------------------------------------
// Fills destination with length pixels of row y of the page, starting at column x.
typedef void (*ScanlineReader)(uint8_t* destination, int page, int x, int y, int length);

// The encoder reads each row into a buffer of this many bytes at offset x.
#define RPBITS_ROW_BUFFER_BYTES 1816
#define RPBITS_MAX_CODE_WIDTH 11

// Writes the image chunk of the rectangle at the descriptor's current position, then rewrites its 8 header
// bytes in place. Answers 0; -1 (nothing written) for a negative size or position or when x + width passes
// the row buffer. A width or height of 0 writes the header alone.
int EncodeRpBitsImage(int descriptor, ScanlineReader reader, int page, int x, int y, int width, int height);
// Writes the full palette block (tag M1, 256 triplets) of the current graphics palette; answers what the
// write answers (774 when it succeeded).
int WriteRpBitsPalette(int descriptor);
// Steps of the encoder, used inside EncodeRpBitsImage.
void RpBitsWriteBits(int count, uint32_t value);  // appends the low count bits (at most 32), LSB first
void RpBitsEncodeSymbol(uint8_t byte);            // one byte of the run-length stage into the LZW stage
void RpBitsResetDictionary();
int RpBitsLookupSymbol(uint8_t byte);             // the code of the current string + byte, -1 when absent

// ---- reading ---------------------------------------------------------------------------------------------------
// The refill callback fills g_pic_stream_buffer and answers the bytes made available (below 1: end of data).
typedef int (*PicStreamRefill)();
#define PIC_STREAM_BUFFER_BYTES 512
extern uint8_t g_pic_stream_buffer[PIC_STREAM_BUFFER_BYTES];

// Makes the descriptor the source and installs RpBitsRefill.
void RpBits_Setup(int descriptor);
// Installs another source: refill fills g_pic_stream_buffer (tests and tools read from memory this way).
void RpBits_SetupRefill(PicStreamRefill refill);
// Reads from size bytes at data, which must stay valid while the picture is decoded.
void RpBits_SetupMemory(const uint8_t* data, size_t size);
// Reads up to 512 bytes from the descriptor; answers the count (below 1: end of data).
int RpBitsRefill();
// The next two stream bytes as a little-endian value; bytes past the end of the data read as 0.
uint16_t read_stream_word();

// Reads the chunks up to the image header and prepares the decoder. palette_target: PALETTE_TARGET_APPLY
// applies each palette block, NULL skips them, any other pointer receives the block (at most 774 bytes)
// without applying it. Answers 0 for an empty picture (and when the data ends before an image chunk), else 1;
// the size is left in global_pcxw_image_width and global_pcxw_image_height.
int RpBits_ReadTables(void* palette_target);
// Decodes the next row of width pixels. Answers 1; 0 once the stream has proved corrupt (a string that
// cannot be a dictionary entry), after which every pixel is 0.
int RpBits_DecodeImage(uint8_t* row, int width);
int RpBits_DecodeRun(uint8_t* row, int width);
// Steps of the above: the set-up after the image header and the table restart.
void RpBits_InitStream();
void RpBits_ResetDecoder();
// 1 when the picture being decoded uses the 4-bit form.
int RpBits_IsFourBit();
// 1 once the stream has proved corrupt.
int RpBits_Failed();
// Bytes the decoder asked for after the end of the data since the source was set up (a whole picture needs at most
// the few its bit reader looks ahead, RPBITS_LOOK_AHEAD_BYTES; a picture cut short needs many more).
long RpBits_BytesPastEnd();
#define RPBITS_LOOK_AHEAD_BYTES 8
// After the last row of a picture: 1 when the picture read whole, as its writer wrote it: every palette chunk's
// length fits its range, no code or run count the writer never makes came, the last code's string and run end with
// the last pixel, the bits after it are the zeros that complete its byte, and nothing of the data is left unread.
// (Such codes and counts are still decoded as the reader always decodes them.)
// A cut file, or bytes flipped inside the code stream (which throw the codes out of step), end otherwise. Reads
// the rest of the source to see that nothing is left.
int RpBits_EndsWhole();

// ---- pictures in memory (for the data generator, the tools, the tests and the fuzz targets) ----------------
// The bytes ExportEncodedImage writes for a picture of width x height pixels held in rows stride bytes apart,
// with the palette block first when one is given. Empty when the encoder refuses the size.
std::vector<uint8_t> EncodeRpBitsPicture(const uint8_t* pixels, int width, int height, int stride,
                                         const PaletteChunk* palette);
// Decodes a whole picture from memory into width * height pixels (rows packed). The first palette block is
// copied into palette when one is given (its tag stays 0 when the file has none). Answers 1; 0 for a
// corrupt stream (the pixels decoded before the fault are kept) and for a picture with more than max_pixels
// pixels (nothing decoded).
int DecodeRpBitsPicture(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels, int* width, int* height,
                        PaletteChunk* palette, size_t max_pixels);
