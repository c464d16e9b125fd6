// Text on the graphics pages, in one of 16 font slots. A slot holds a bitmap font of the font collection file
// ("fonts.cv"), drawn by masking glyphs of a one-bit glyph strip, or a TrueType face drawn by the Win32 layer at
// a size in pixels that callers change freely. On top of a one-line drawer sits a formatted drawer with
// optional shadow, centring and 640 x 480 design coordinates, offered as a family of short entry points.
//
// Font collection file (little-endian): an int16 count (below 16), count uint16 offsets, then each font: for a
// proportional font (fixed advance 0) a width table of last - first + 1 bytes, then 8 header bytes (first,
// last, glyph width in bytes, fixed advance, height, spacing, line gap, one byte not read), then the glyph
// strip: height rows of (last - first + 1) x glyph width bytes, one bit a pixel, leftmost pixel in the most
// significant bit, 1 = ink. A font's offset points just past its header. Font k (from 1) goes into slot k.
// Bitmap fonts cover character codes below 128; the reader refuses a font that does not, or whose parts do
// not lie inside the file, with a fatal assertion naming the file.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "art/lib.h"
#include "win32/win32_compat.h"

#define FONT_SLOT_COUNT 16
#define BITMAP_FONT_CHARACTERS 128
// The formatted drawer's buffer: at most FORMATTED_TEXT_BYTES - 2 characters are kept.
#define FORMATTED_TEXT_BYTES 1024

struct FontSlot {
    uint8_t width_table[BITMAP_FONT_CHARACTERS];  // advances of a proportional bitmap font (first..last)
    uint8_t first;          // first character of a bitmap font
    uint8_t last;           // last character
    uint8_t glyph_width;    // bytes per glyph in each row of the strip
    uint8_t fixed_advance;  // advance of every character; 0: the width table
    uint8_t size;           // bitmap: glyph height in rows; TrueType: the current size in pixels
    uint8_t spacing;        // extra pixels after each character (bitmap)
    uint8_t line_gap;       // extra rows between lines (bitmap)
    uint8_t odd_row;        // 1 when a strip row has an odd number of bytes
    HBITMAP inverted_glyphs;
    HBITMAP glyphs;
    HDC glyph_dc;           // glyph bitmaps; TrueType slots measure characters in it
    uint8_t* glyph_bits;
    int32_t truetype;
    HFONT font;             // the TrueType font at the current size
    char font_file[256];
    char face_name[256];
    int32_t leading_at_100; // internal leading at a cell height of 100
    int32_t ascent_at_100;
    int32_t line_extra;     // internal plus external leading at the current size
};

extern FontSlot g_font_slots[FONT_SLOT_COUNT];
extern int32_t g_loaded_font_count;
// TrueType advances per slot and character; 0 = not measured yet at the slot's current size.
extern int32_t g_glyph_width_cache[FONT_SLOT_COUNT][256];

// ---- loading ----------------------------------------------------------------------------------------------------
// LoadFontCollection(path) when a path is given, else 0. The program name is not used.
int LoadFontConfigIfPresent(const char* program, const char* path);
int IgnoreFontConfigLoadResult(int result);
// Loads every font of the file into slots 1..count and answers the count. A missing file, a count of 16 or
// more, or a damaged font is a fatal assertion naming the file.
int LoadFontCollection(const char* path);
// The same from an open file: the count, or FONT_COLLECTION_TOO_MANY, or FONT_COLLECTION_DAMAGED with the
// font at fault (0: the count or the offsets) in *bad_font. Fonts before the damaged one stay loaded.
#define FONT_COLLECTION_DAMAGED (-1)
#define FONT_COLLECTION_TOO_MANY (-2)
int ReadFontCollection(FILE* file, int* bad_font);
// Loads one bitmap font into the slot from the file positioned just past the font's header. Answers 0; -1
// (the slot left as it was) when the font's header or parts are not sound or do not lie inside the file.
int LoadBitmapFontFromFile(int slot, FILE* file);
// Makes the slot a TrueType slot of the face at the size in pixels; answers 1 (0 for a slot out of range or a
// face that cannot be opened).
int LoadSystemFont(int slot, int size, const char* truetype_file, const char* face_name, int weight, int italic);
// TrueType slots: remakes the font so its ascent without internal leading is size pixels; 1 when the slot
// holds a font, 0 for bitmap slots or when the font cannot be read back.
int SetFontStyleSize(int slot, int size);
int GetFontStyleSize(int slot);
// TrueType: size + line extra; bitmap: height + line gap.
int GetFontLineHeight(int slot);
// Advance of one character, spacing included.
int GetFontCharWidth(int slot, int character);
// TrueType: deletes the font (the slot stays a TrueType slot) and answers the file's removal; bitmap: 0.
int UnloadFontSlot(int slot);
// Releases every slot's bitmaps, DCs and fonts and empties the slots (the process's teardown, and tests).
void ShutdownFontSlots();

// ---- measuring and drawing ----------------------------------------------------------------------------------
// Width of the first length characters (stopping at the end of the text) in the bounds' slot.
int MeasureTextSpanWidth(const PageBounds* bounds, const char* text, int length);
// Width of the widest line of a text split at '\n' (TrueType lines measure 2 more). The text is not changed.
int MeasureMultilineTextWidth(const PageBounds* bounds, const char* text);
// One line in the bounds' slot and text colour (255 drawn as 254), only when it fits between the bounds' top
// and bottom. TrueType: answers 1 when drawn; bitmap: the number of characters drawn; 0 when nothing was.
int DrawTextLine(const PageBounds* bounds, int x, int y, const char* text);
// The formatted drawer: colour -1 keeps the bounds' colour; shadow draws each line first at (x + 1, y + 1) in
// colour 0; design_units scales x and y from 640 x 480 to page 0; centre_x centres each line on x; centre_y
// moves the block up by half its lines' sizes. Answers the formatted length (also when it was cut).
int DrawTextFormattedVa(PageBounds* bounds, int colour, int shadow, int design_units, int centre_x, int centre_y,
                        int x, int y, const char* format, va_list args);

// ---- what the record of drawn text is told (win32/text_record.h; each does nothing while the record is off) -----
// The rectangle (page pixels) the texts drawn on the bounds' page are meant to stand in, for the life of the
// object: the panel, field, plaque or tag a screen writes into, where the bounds span the whole page. An empty box
// is none. A box that holds keeps its texts though the helpers drawing them set boxes of their own inside it (a
// plaque whose lines are laid out one box a line).
class PageTextBox {
public:
    PageTextBox(const PageBounds* bounds, int x, int y, int width, int height, bool holds = false);
    ~PageTextBox();
    PageTextBox(const PageTextBox&) = delete;
    PageTextBox& operator=(const PageTextBox&) = delete;

private:
    HDC dc_;
};
// A text a picture drawn on the bounds' page shows (a caption painted into a button or a frame), in the page's
// rectangle (x, y, width, height): its ink is the rectangle's pixels within `tolerance` of the RGB colour `ink`,
// and the rectangle is where it is meant to stand.
void RecordPagePictureText(const PageBounds* bounds, const char* text, int x, int y, int width, int height,
                           COLORREF ink, int tolerance);

#define VALDRENNE_PRINTF(f, a) __attribute__((format(printf, f, a)))
int DrawFormattedTextNoShadow(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawFormattedTextShadowed(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawFormattedTextShadowedCenterY(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawFormattedTextShadowedCentered(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawFormattedTextNoShadowCentered(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int VisagerieDrawTextAt(PageBounds* bounds, int colour, int x, int y, const char* format, ...) VALDRENNE_PRINTF(5, 6);
int DrawWorldUiFormattedText(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawFormattedTextCenteredNoShadow(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawUiScaledTextWithShadowCenterY(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawUiScaledCenteredTextWithShadow(PageBounds* bounds, int colour, int x, int y, const char* format, ...)
    VALDRENNE_PRINTF(5, 6);
int DrawUiScaledCenteredTextNoShadow(PageBounds* bounds, int colour, int x, int y, const char* text);
int DrawLoadSaveButtonText(PageBounds* bounds, int colour, int x, int y, const char* text);
#undef VALDRENNE_PRINTF

// ---- the font collection's bytes (the data generator and the tests write it with this) ----------------------
struct BitmapFontImage {
    uint8_t first = 32;
    uint8_t last = 127;
    uint8_t glyph_width = 1;    // bytes
    uint8_t fixed_advance = 0;  // 0: widths gives each character's advance
    uint8_t height = 1;
    uint8_t spacing = 0;
    uint8_t line_gap = 0;
    std::vector<uint8_t> widths;  // last - first + 1 advances (proportional fonts only)
    std::vector<uint8_t> strip;   // height rows of (last - first + 1) x glyph_width bytes
};
// The file's bytes; empty (with the reason in *error) when a font is not consistent, there are 16 or more,
// or an offset would not fit its 16 bits.
std::vector<uint8_t> EncodeFontCollection(const std::vector<BitmapFontImage>& fonts, std::string* error);
