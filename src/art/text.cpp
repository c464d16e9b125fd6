// Font slots and text on the graphics pages.
#include "art/text.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

// Keeps fonts in numbered slots and draws text with them on the graphics pages. A slot holds
// either a bitmap font read from a collection or a TrueType font made through GDI, and its
// truetype flag picks the path taken in measuring and drawing. A PageBounds tells the drawing code
// which page, slot, colour and clip rectangle to use. Formatted text goes through
// DrawTextFormattedVa, which places the lines one by one and hands each to DrawTextLine. A slot
// has to be loaded before text in it shows, and ShutdownFontSlots releases what the slots own.
FontSlot g_font_slots[FONT_SLOT_COUNT];
// Taken from the collection's count before its fonts are read, so after a damaged collection it
// can exceed the number of fonts loaded.
int32_t g_loaded_font_count = 0;
// Advances of TrueType characters, filled on demand by GetFontCharWidth. 0 means not measured yet,
// so the row must be cleared whenever the slot's face or size changes.
int32_t g_glyph_width_cache[FONT_SLOT_COUNT][256];

namespace {

// A font's header ends where its glyph rows begin, and the offsets in a collection point at the
// rows, so the header is found by stepping back this far.
constexpr int kHeaderBytes = 8;
constexpr size_t kSpareGlyphBytes = 10000;

bool valid_slot(int slot)
{
    return slot >= 0 && slot < FONT_SLOT_COUNT;
}

// Null stands for "no font": the callers then measure 0 or draw nothing.
FontSlot* slot_of(const PageBounds* bounds)
{
    if (bounds == nullptr || !valid_slot(bounds->font_slot)) return nullptr;
    return &g_font_slots[bounds->font_slot];
}

// Null for a page number out of range or a page that does not exist. Drawing then stops, while
// measuring falls back to the slot's own DC.
HDC page_dc(const PageBounds* bounds)
{
    if (bounds == nullptr || bounds->page < 0 || bounds->page >= GRAPHICS_PAGE_COUNT) return nullptr;
    const GraphicsPage* page = g_graphics_pages[bounds->page];
    return page != nullptr ? page->dc : nullptr;
}

// An empty slot also has truetype 0, so the flag alone does not prove that there are glyphs to
// draw.
bool has_bitmap_font(const FontSlot& s)
{
    return !s.truetype && s.glyphs != nullptr;
}

// Advance of a character in a bitmap font, spacing included. Codes past the width table advance by the fixed
// advance alone.
int bitmap_advance(const FontSlot& s, unsigned char c)
{
    // With no fixed advance, a table width of 7 and spacing 1 give 8; a fixed advance of 10 gives
    // 11 whatever the table holds.
    int advance = s.fixed_advance;
    if (advance == 0 && c < BITMAP_FONT_CHARACTERS) advance = s.width_table[c];
    return advance + s.spacing;
}

// Leaves glyph_dc in place, since TrueType measuring uses it too. The pointers are cleared so that
// a second call finds nothing to free.
void free_bitmap_parts(FontSlot& s)
{
    if (s.glyph_dc != nullptr) ValdrenneSelectObject(s.glyph_dc, GetStockObject(DEFAULT_GUI_FONT));
    if (s.glyphs != nullptr) ValdrenneDeleteObject(s.glyphs);
    if (s.inverted_glyphs != nullptr) ValdrenneDeleteObject(s.inverted_glyphs);
    std::free(s.glyph_bits);
    s.glyphs = nullptr;
    s.inverted_glyphs = nullptr;
    s.glyph_bits = nullptr;
}

void clear_width_cache(int slot)
{
    std::fill(std::begin(g_glyph_width_cache[slot]), std::end(g_glyph_width_cache[slot]), 0);
}

// Runs body with the slot's TrueType font selected into dc, then puts the DC's font back.
template <typename Body>
auto with_font(HDC dc, HFONT font, Body body)
{
    // The body's result is stored, so a body must return a value. The old font has to go back
    // because GDI objects should not be deleted while selected, and slots delete their fonts on a
    // size change.
    HGDIOBJ previous = ValdrenneSelectObject(dc, font);
    auto result = body();
    if (previous != nullptr) ValdrenneSelectObject(dc, previous);
    return result;
}

int truetype_extent(HDC dc, const FontSlot& s, const char* text, int length)
{
    if (dc == nullptr || s.font == nullptr) return 0;
    return with_font(dc, s.font, [&] {
        SIZE size{0, 0};
        ValdrenneGetTextExtentPoint32A(dc, text, length, &size);
        return static_cast<int>(size.cx);
    });
}

// Prefers the page's DC, so that measuring and drawing use the same device. The fallback DC is
// made on first need and stays with the slot until ShutdownFontSlots.
HDC measuring_dc(FontSlot& s, const PageBounds* bounds)
{
    HDC dc = page_dc(bounds);
    if (dc != nullptr) return dc;
    if (s.glyph_dc == nullptr) s.glyph_dc = ValdrenneCreateCompatibleDC(nullptr);
    return s.glyph_dc;
}

int line_width(FontSlot& s, const PageBounds* bounds, const char* line, int length)
{
    // TrueType lines get 2 pixels on top of the extent, which MeasureTextSpanWidth does not add;
    // an empty TrueType line therefore still measures 2 here when its extent is 0.
    if (s.truetype) return truetype_extent(measuring_dc(s, bounds), s, line, length) + 2;
    int width = 0;
    for (int i = 0; i < length; ++i) width += bitmap_advance(s, static_cast<unsigned char>(line[i]));
    return width;
}

// Ascent and internal leading of the slot's font, measured in a screen-less DC.
void read_metrics(HFONT font, TEXTMETRICA* metrics)
{
    // Zeroed first, so that without a DC the caller reads metrics of 0 instead of leftover stack
    // values.
    std::memset(metrics, 0, sizeof *metrics);
    HDC dc = valdrenne_GetDC(nullptr);
    if (dc == nullptr) return;
    with_font(dc, font, [&] { return GetTextMetricsA(dc, metrics); });
    ValdrenneReleaseDC(nullptr, dc);
}

// Tells the record of drawn text which pixels a line of bitmap glyphs is about to ink (the 1 bits of each
// character's blit, as wide as its advance) and the bounds it was given.
void record_bitmap_glyphs(const FontSlot& s, const PageBounds* bounds, HDC dc, int x, int y, const char* text, int n,
                          COLORREF colour)
{
    // The buffer is as wide as the sum of the same advances that cx steps through below, which is
    // what keeps cx + col inside a row.
    int width = 0;
    for (int i = 0; i < n; ++i) width += bitmap_advance(s, static_cast<unsigned char>(text[i]));
    if (width <= 0 || s.size == 0 || s.glyph_bits == nullptr) return;
    const int height = s.size;
    const long row_bytes = static_cast<long>(s.last - s.first + 1) * s.glyph_width;
    // The rows in glyph_bits are padded to an even length by LoadBitmapFontFromFile; this must
    // follow the same rule or the rows would be read askew.
    const long stride = row_bytes + row_bytes % 2;
    std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // The ink box starts inside out, so if no pixel is found right stays at or below left and the
    // line is not recorded.
    int left = width, top = height, right = 0, bottom = 0;
    int cx = 0;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int advance = bitmap_advance(s, c);
        if (c >= s.first && c <= s.last)
            for (int row = 0; row < height; ++row)
                for (int col = 0; col < advance; ++col) {
                    // The leftmost pixel is the high bit. With first 32 and 2 bytes per glyph,
                    // column 3 of 'A' (65) is bit 33 * 16 + 3 = 531: byte 66, shifted down by 4.
                    const long bit = static_cast<long>(c - s.first) * s.glyph_width * 8 + col;
                    // An advance wider than the glyph cell runs on into the next character's bits,
                    // as the blit does. For the last character that would pass the end of the row,
                    // so those columns are skipped.
                    if (bit >= row_bytes * 8 || ((s.glyph_bits[row * stride + bit / 8] >> (7 - bit % 8)) & 1) == 0) continue;
                    coverage[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(cx + col)] = 255;
                    left = std::min(left, cx + col);
                    right = std::max(right, cx + col + 1);
                    top = std::min(top, row);
                    bottom = std::max(bottom, row + 1);
                }
        cx += advance;
    }
    if (right <= left) return;
    const RECT ink{x + left, y + top, x + right, y + bottom};
    const RECT given{bounds->clip_left, bounds->clip_top, bounds->clip_right, bounds->clip_bottom};
    // The pointer moves to the top-left ink pixel, while the row step stays the full line width,
    // because the box is a window into the larger buffer.
    valdrenne_text_record_glyphs(dc, text, n, &ink, coverage.data() + static_cast<size_t>(top) * static_cast<size_t>(width) + left,
                                 width, colour, &given);
}

}  // namespace

// ---- loading ----------------------------------------------------------------------------------------------------

int LoadFontConfigIfPresent(const char*, const char* path)
{
    // A null path is what counts as absent here; a path that cannot be opened ends in
    // LoadFontCollection's fatal assertion.
    return path != nullptr ? LoadFontCollection(path) : 0;
}

int IgnoreFontConfigLoadResult(int)
{
    return 0;
}

// Loads the fonts into slots 1 to count and answers the count or an error code. Fonts read before
// a damaged one stay in their slots.
int ReadFontCollection(FILE* file, int* bad_font)
{
    // 0 blames the count or the offset table; from the loop on it holds the number of the font
    // being read.
    if (bad_font != nullptr) *bad_font = 0;
    int16_t count = 0;
    if (file == nullptr || std::fread(&count, sizeof count, 1, file) != 1 || count < 0) return FONT_COLLECTION_DAMAGED;
    // Slot 0 is left free for other use, so the count must stay below the number of slots.
    if (count >= FONT_SLOT_COUNT) return FONT_COLLECTION_TOO_MANY;
    g_loaded_font_count = count;
    uint16_t offsets[FONT_SLOT_COUNT] = {};
    if (count > 0 && std::fread(offsets, sizeof offsets[0], static_cast<size_t>(count), file) != static_cast<size_t>(count))
        return FONT_COLLECTION_DAMAGED;
    // With 3 fonts the table ends at 2 + 6 = 8, so the first glyph rows can start no earlier than
    // byte 16, after an 8-byte header.
    const long table_end = 2 + 2L * count;
    for (int k = 1; k <= count; ++k) {
        if (bad_font != nullptr) *bad_font = k;
        // A font's header, and its width table, lie past the offset table.
        const long offset = offsets[k - 1];
        // The seek must come before the load, since LoadBitmapFontFromFile takes the current file
        // position as the start of the glyph rows.
        if (offset < table_end + kHeaderBytes || std::fseek(file, offset, SEEK_SET) != 0 ||
            LoadBitmapFontFromFile(k, file) != 0)
            return FONT_COLLECTION_DAMAGED;
        const FontSlot& s = g_font_slots[k];
        // This check has to wait until the font is loaded, because the width table's length comes
        // from first and last in its header. With the table ending at 8 and 95 characters, the
        // offset must be at least 8 + 95 + 8 = 111.
        if (s.fixed_advance == 0 && offset - kHeaderBytes - (s.last - s.first + 1) < table_end)
            return FONT_COLLECTION_DAMAGED;
    }
    return count;
}

int LoadFontCollection(const char* path)
{
    FILE* file = path != nullptr ? valdrenne_fopen(path, "rb") : nullptr;
    if (file == nullptr)
        GraphicsFatalAssert("text", __LINE__, "File %s could not be opened: EXITING\r\n", path != nullptr ? path : "");
    int bad = 0;
    const int count = ReadFontCollection(file, &bad);
    // Closed before the result is judged, so the error paths below have no open file left to deal
    // with.
    valdrenne_fclose(file);
    if (count == FONT_COLLECTION_TOO_MANY)
        GraphicsFatalAssert("text", __LINE__, "Can not load more than %d fonts\n", FONT_SLOT_COUNT);
    if (count < 0) GraphicsFatalAssert("text", __LINE__, "Damaged font collection %s: font %d\n", path, bad);
    return count;
}

// Expects the file positioned at the glyph rows and works backwards: the 8-byte header lies just
// before them, and the width table, if there is one, before that. A failed check or read answers
// -1 before the slot is touched, so its former font stays usable. Success answers 0.
int LoadBitmapFontFromFile(int slot, FILE* file)
{
    if (!valid_slot(slot) || file == nullptr) return -1;
    const long at = std::ftell(file);
    // This also catches a failed ftell, which answers -1.
    if (at < kHeaderBytes || std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long file_size = std::ftell(file);
    uint8_t header[kHeaderBytes];
    if (std::fseek(file, at - kHeaderBytes, SEEK_SET) != 0 || std::fread(header, 1, sizeof header, file) != sizeof header)
        return -1;
    // The glyph width counts bytes, not pixels, so a cell is a multiple of 8 pixels wide. A fixed
    // advance of 0 means that a width table exists.
    const int first = header[0], last = header[1], glyph_width = header[2], fixed_advance = header[3];
    const int height = header[4];
    if (first > last || last >= BITMAP_FONT_CHARACTERS || glyph_width == 0 || height == 0) return -1;
    const int characters = last - first + 1;
    uint8_t widths[BITMAP_FONT_CHARACTERS] = {};
    if (fixed_advance == 0) {
        // Widths are stored by character code: for characters 32 to 126 the 95 bytes land in
        // widths[32] to widths[126], and codes outside keep 0.
        if (at - kHeaderBytes - characters < 0 || std::fseek(file, at - kHeaderBytes - characters, SEEK_SET) != 0 ||
            std::fread(widths + first, 1, static_cast<size_t>(characters), file) != static_cast<size_t>(characters))
            return -1;
    }
    // The glyphs form one strip, a row holding that row of each character side by side. File rows
    // are packed, but CreateBitmap wants rows of whole 16-bit words: 95 one-byte glyphs take 95
    // bytes in the file and 96 in memory.
    const long row_bytes = static_cast<long>(characters) * glyph_width;
    const long stride = row_bytes + row_bytes % 2;
    // The size is checked before allocating, so a header that promises more than the file holds
    // costs nothing. The largest case, 128 * 255 * 255 = 8,323,200 bytes, fits a 32-bit long.
    if (file_size - at < row_bytes * height || std::fseek(file, at, SEEK_SET) != 0) return -1;
    auto* bits = static_cast<uint8_t*>(std::calloc(1, static_cast<size_t>(stride * height) + kSpareGlyphBytes));
    if (bits == nullptr) return -1;
    // Read row by row because of the padding; the pad byte keeps the 0 that calloc gave it.
    for (int r = 0; r < height; ++r) {
        if (std::fread(bits + r * stride, 1, static_cast<size_t>(row_bytes), file) != static_cast<size_t>(row_bytes)) {
            std::free(bits);
            return -1;
        }
    }

    FontSlot& s = g_font_slots[slot];
    if (s.truetype && s.font != nullptr) {
        ValdrenneDeleteObject(s.font);
        s.font = nullptr;
    }
    // The old bitmaps and rows must go before the new pointers are stored, or they would leak.
    free_bitmap_parts(s);
    std::memcpy(s.width_table, widths, sizeof widths);
    s.first = static_cast<uint8_t>(first);
    s.last = static_cast<uint8_t>(last);
    s.glyph_width = static_cast<uint8_t>(glyph_width);
    s.fixed_advance = static_cast<uint8_t>(fixed_advance);
    s.size = static_cast<uint8_t>(height);
    s.spacing = header[5];
    s.line_gap = header[6];
    s.odd_row = static_cast<uint8_t>(row_bytes % 2);
    s.glyph_bits = bits;
    const int bit_width = static_cast<int>(row_bytes * 8);
    s.glyphs = ValdrenneCreateBitmap(bit_width, height, 1, 1, bits);
    // The bits are flipped in place to build the inverted bitmap and flipped back afterwards,
    // because record_bitmap_glyphs reads glyph_bits with 1 as ink.
    for (long i = 0; i < stride * height; ++i) bits[i] = static_cast<uint8_t>(~bits[i]);
    s.inverted_glyphs = ValdrenneCreateBitmap(bit_width, height, 1, 1, bits);
    for (long i = 0; i < stride * height; ++i) bits[i] = static_cast<uint8_t>(~bits[i]);
    if (s.glyph_dc == nullptr) s.glyph_dc = ValdrenneCreateCompatibleDC(nullptr);
    s.truetype = 0;
    return 0;
}

int LoadSystemFont(int slot, int size, const char* truetype_file, const char* face_name, int weight, int italic)
{
    if (!valid_slot(slot)) return 0;
    FontSlot& s = g_font_slots[slot];
    AddFontResourceA(truetype_file);
    // Made at height 100 first, so that the ascent and leading measured below serve as percentages
    // when SetFontStyleSize works out the real height. On failure the slot keeps what it had.
    HFONT font = CreateFontA(100, 0, 0, 0, weight, static_cast<DWORD>(italic), 0, 0, 0, 0, 0, 0, 0, face_name);
    if (font == nullptr) {
        SDL_Log("text: slot %d: the face %s (%s) cannot be opened", slot, face_name != nullptr ? face_name : "",
                truetype_file != nullptr ? truetype_file : "");
        return 0;
    }
    // A slot may change from bitmap to TrueType, so the parts of both kinds are released.
    free_bitmap_parts(s);
    if (s.font != nullptr) ValdrenneDeleteObject(s.font);
    s.font = font;
    std::snprintf(s.font_file, sizeof s.font_file, "%s", truetype_file != nullptr ? truetype_file : "");
    std::snprintf(s.face_name, sizeof s.face_name, "%s", face_name != nullptr ? face_name : "");
    s.truetype = 1;
    // 0 differs from any positive size, which makes SetFontStyleSize below replace the height-100
    // font.
    s.size = 0;
    TEXTMETRICA metrics;
    read_metrics(font, &metrics);
    s.ascent_at_100 = metrics.tmAscent;
    s.leading_at_100 = metrics.tmInternalLeading;
    clear_width_cache(slot);
    SetFontStyleSize(slot, size);
    return 1;
}

// Applies to TrueType slots; a bitmap font has the one size it was loaded with. Answers 1 when the
// slot has a font afterwards, also when the size did not change.
int SetFontStyleSize(int slot, int size)
{
    if (!valid_slot(slot)) return 0;
    FontSlot& s = g_font_slots[slot];
    if (!s.truetype) return 0;
    // The size is kept in a byte, so 300 becomes 255 and a negative size 0.
    size = std::clamp(size, 0, 255);
    if (size != s.size) {
        LOGFONTA logfont;
        // The description is read from the old font, so this must precede its deletion. If it
        // fails, the old font and size remain.
        if (s.font == nullptr || valdrenne_GetObjectA(s.font, sizeof logfont, &logfont) == 0) return 0;
        ValdrenneDeleteObject(s.font);
        s.font = nullptr;
        s.size = static_cast<uint8_t>(size);
        const int ascent = s.ascent_at_100 - s.leading_at_100;
        // Size means the ascent without internal leading, not the whole cell. With ascent 90 and
        // leading 15 at height 100, 75 remain, so size 30 asks for height 30 * 100 / 75 = 40.
        logfont.lfHeight = ascent > 0 ? size * 100 / ascent : size;
        s.font = CreateFontIndirectA(&logfont);
        if (s.font != nullptr) {
            TEXTMETRICA metrics;
            read_metrics(s.font, &metrics);
            // Used twice: added to the line height, and subtracted from y when DrawTextLine places
            // the text.
            s.line_extra = metrics.tmInternalLeading + metrics.tmExternalLeading;
        }
        clear_width_cache(slot);
    }
    return s.font != nullptr ? 1 : 0;
}

int GetFontStyleSize(int slot)
{
    return valid_slot(slot) ? g_font_slots[slot].size : 0;
}

int GetFontLineHeight(int slot)
{
    if (!valid_slot(slot)) return 0;
    const FontSlot& s = g_font_slots[slot];
    // The same sum as the line step in DrawTextFormattedVa; the two must stay equal for callers
    // that lay out lines themselves.
    return s.truetype ? s.size + s.line_extra : s.size + s.line_gap;
}

int GetFontCharWidth(int slot, int character)
{
    if (!valid_slot(slot)) return 0;
    FontSlot& s = g_font_slots[slot];
    // Keeps the low byte, so the index into the cache stays within 0..255.
    const unsigned char c = static_cast<unsigned char>(character);
    if (!s.truetype) return bitmap_advance(s, c);
    int32_t& cached = g_glyph_width_cache[slot][c];
    if (cached != 0) return cached;
    if (s.font == nullptr) return 0;
    if (s.glyph_dc == nullptr) s.glyph_dc = ValdrenneCreateCompatibleDC(nullptr);
    ABC abc{0, 0, 0};
    with_font(s.glyph_dc, s.font, [&] { return GetCharABCWidthsA(s.glyph_dc, c, c, &abc); });
    // A and C are negative where a glyph overhangs its cell: 1 + 7 - 2 gives 6. abcB is unsigned,
    // and the cast keeps the sum signed. If the call fails the sum is 0, which leaves the
    // character unmeasured.
    cached = abc.abcA + static_cast<int32_t>(abc.abcB) + abc.abcC;
    return cached;
}

// Leaves the slot marked as TrueType but without a font, so DrawTextLine draws nothing from it
// until it is loaded again. Bitmap slots are left alone and answer 0.
int UnloadFontSlot(int slot)
{
    if (!valid_slot(slot)) return 0;
    FontSlot& s = g_font_slots[slot];
    if (!s.truetype) return 0;
    if (s.font != nullptr) ValdrenneDeleteObject(s.font);
    s.font = nullptr;
    return RemoveFontResourceA(s.font_file);
}

void ShutdownFontSlots()
{
    for (int slot = 0; slot < FONT_SLOT_COUNT; ++slot) {
        FontSlot& s = g_font_slots[slot];
        // Must run before the DC is deleted, since it still selects into glyph_dc.
        free_bitmap_parts(s);
        if (s.font != nullptr) ValdrenneDeleteObject(s.font);
        if (s.glyph_dc != nullptr) ValdrenneDeleteDC(s.glyph_dc);
        s = FontSlot{};
        clear_width_cache(slot);
    }
    g_loaded_font_count = 0;
}

// ---- measuring and drawing ----------------------------------------------------------------------------------

int MeasureTextSpanWidth(const PageBounds* bounds, const char* text, int length)
{
    FontSlot* s = slot_of(bounds);
    if (s == nullptr || text == nullptr || length <= 0) return 0;
    // length is an upper limit: a terminator before it ends the text, and text without a
    // terminator is not read past it. Line breaks are measured like other characters.
    const int n = static_cast<int>(strnlen(text, static_cast<size_t>(length)));
    if (s->truetype) return truetype_extent(measuring_dc(*s, bounds), *s, text, n);
    int width = 0;
    for (int i = 0; i < n; ++i) width += bitmap_advance(*s, static_cast<unsigned char>(text[i]));
    return width;
}

int MeasureMultilineTextWidth(const PageBounds* bounds, const char* text)
{
    FontSlot* s = slot_of(bounds);
    if (s == nullptr || text == nullptr) return 0;
    int widest = 0;
    const char* line = text;
    for (;;) {
        const char* end = std::strchr(line, '\n');
        // A trailing line break leaves an empty last line, which is measured too.
        const int length = static_cast<int>(end != nullptr ? end - line : std::strlen(line));
        widest = std::max(widest, line_width(*s, bounds, line, length));
        if (end == nullptr) break;
        line = end + 1;
    }
    return widest;
}

// Drops a whole line that would start above the clip top or end below its bottom, and does not
// clip sideways. With clip bottom 100, size 16 and gap 2, y 82 is drawn and 83 is not. Answers 0
// when nothing was drawn, 1 for TrueType and the text's length for a bitmap font.
int DrawTextLine(const PageBounds* bounds, int x, int y, const char* text)
{
    FontSlot* s = slot_of(bounds);
    if (s == nullptr || text == nullptr || text[0] == '\0' || y < bounds->clip_top) return 0;
    HDC dc = page_dc(bounds);
    if (dc == nullptr) return 0;
    // The colour is a palette index; -1 is drawn as 0 and 300 as 254.
    const int colour = std::clamp(bounds->text_colour, 0, 254);
    if (s->truetype) {
        if (s->font == nullptr || y + s->size + s->line_extra > bounds->clip_bottom) return 0;
        with_font(dc, s->font, [&] {
            SetTextColor(dc, PALETTEINDEX(colour));
            SetBkMode(dc, TRANSPARENT);
            const RECT given{bounds->clip_left, bounds->clip_top, bounds->clip_right, bounds->clip_bottom};
            valdrenne_text_record_given(dc, &given);
            // TextOutA's y is the top of the character cell, leading included. Lifting it puts the
            // leading above y, so the letters themselves begin near y, as bitmap glyphs do: with
            // line_extra 5, y 100 becomes 95.
            return TextOutA(dc, x, y - s->line_extra, text, static_cast<int>(std::strlen(text)));
        });
        // GDI may batch calls; the flush completes the text before code that reads the page's
        // pixels directly can run.
        GdiFlush();
        return 1;
    }
    if (!has_bitmap_font(*s) || y + s->size + s->line_gap > bounds->clip_bottom) return 0;
    const int n = static_cast<int>(std::strlen(text));
    // Pass 1 clears the ink pixels to 0 (the inverted glyph's 0 bits take the text colour 0, its 1 bits white,
    // which ANDs to nothing); pass 2 ORs the text colour into them. Index 255 is the palette's white.
    const struct {
        HBITMAP bitmap;
        COLORREF text;
        COLORREF background;
        DWORD rop;
    } passes[2] = {
        {s->inverted_glyphs, PALETTEINDEX(0), PALETTEINDEX(255), SRCAND},
        {s->glyphs, PALETTEINDEX(0), PALETTEINDEX(colour), SRCPAINT},
    };
    // Asked once, so that the announcement before the blits and the notice after them come as a
    // pair.
    const bool recorded = valdrenne_text_record_active() != 0;
    if (recorded) record_bitmap_glyphs(*s, bounds, dc, x, y, text, n, PALETTEINDEX(colour));
    for (const auto& pass : passes) {
        HGDIOBJ previous = ValdrenneSelectObject(s->glyph_dc, pass.bitmap);
        SetTextColor(dc, pass.text);
        SetBkColor(dc, pass.background);
        int cx = x;
        for (int i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            const int advance = bitmap_advance(*s, c);
            // A character outside the font's range draws nothing but still moves cx, so the text
            // after it lines up with the measured width.
            if (c >= s->first && c <= s->last && advance > 0)
                ValdrenneBitBlt(dc, cx, y, advance, s->size, s->glyph_dc, (c - s->first) * s->glyph_width * 8, 0,
                                pass.rop);
            cx += advance;
        }
        // Takes the glyph bitmap out of the DC again; a bitmap still selected could not be deleted
        // when the slot is reloaded.
        if (previous != nullptr) ValdrenneSelectObject(s->glyph_dc, previous);
    }
    if (recorded) valdrenne_text_record_glyphs_drawn(dc);
    return n;
}

// Opens a box in the record of drawn text for as long as the object lives. An empty box or a
// missing page leaves dc_ null, and the destructor then skips its pop, so pushes and pops stay
// matched.
PageTextBox::PageTextBox(const PageBounds* bounds, int x, int y, int width, int height, bool holds)
    : dc_(width > 0 && height > 0 ? page_dc(bounds) : nullptr)
{
    const RECT box{x, y, x + width, y + height};
    if (dc_ != nullptr) valdrenne_text_record_box_push(dc_, &box, holds ? 1 : 0);
}

PageTextBox::~PageTextBox()
{
    if (dc_ != nullptr) valdrenne_text_record_box_pop(dc_);
}

// Draws nothing; it enters text that is part of a picture into the record, and does nothing while
// no record is active.
void RecordPagePictureText(const PageBounds* bounds, const char* text, int x, int y, int width, int height,
                           COLORREF ink, int tolerance)
{
    HDC dc = page_dc(bounds);
    if (dc == nullptr || valdrenne_text_record_active() == 0) return;
    const RECT box{x, y, x + width, y + height};
    valdrenne_text_record_picture(dc, text, &box, ink, tolerance, nullptr, 0);
}

// Formats the text, then places and draws it line by line. DrawTextLine takes its colour from the
// bounds, so text_colour is changed on the way. Answers the length vsnprintf reports, which
// exceeds what is drawn when the text was cut to fit the buffer.
int DrawTextFormattedVa(PageBounds* bounds, int colour, int shadow, int design_units, int centre_x, int centre_y,
                        int x, int y, const char* format, va_list args)
{
    if (bounds == nullptr || format == nullptr) return 0;
    char text[FORMATTED_TEXT_BYTES];
    const int formatted = std::vsnprintf(text, FORMATTED_TEXT_BYTES - 1, format, args);
    if (formatted < 0) return 0;
    const size_t length = std::strlen(text);
    // Counts lines rather than breaks: "a\nb" and "a\nb\n" both give 2, and empty text gives 0.
    int lines = static_cast<int>(std::count(text, text + length, '\n'));
    if (length > 0 && text[length - 1] != '\n') ++lines;
    if (lines == 0) return formatted;
    FontSlot* s = slot_of(bounds);
    const int size = s != nullptr ? s->size : 0;
    const int step = s == nullptr ? 0 : size + (s->truetype ? s->line_extra : s->line_gap);
    if (design_units && g_graphics_width > 0 && g_graphics_height > 0) {
        // Scales the position from a 640 x 480 layout: x 320 becomes 512 on a page 1024 wide. The
        // font size is not scaled.
        x = x * g_graphics_width / 640;
        y = y * g_graphics_height / 480;
    }
    // Line gaps are left out of the centring: two lines of size 16 move up by 16, whatever the
    // gap.
    if (centre_y) y -= lines * size / 2;
    const int before = bounds->text_colour;
    // A negative colour means "use the colour the bounds already have".
    if (colour >= 0) bounds->text_colour = colour;
    const int drawn_colour = bounds->text_colour;
    char* line = text;
    for (int i = 0; i < lines; ++i) {
        char* end = std::strchr(line, '\n');
        // Cut here because DrawTextLine reads up to the terminator and does not break lines
        // itself.
        if (end != nullptr) *end = '\0';
        const int line_x = centre_x ? x - MeasureMultilineTextWidth(bounds, line) / 2 : x;
        // The shadow, in palette index 0, goes one pixel right and down, and is drawn first so
        // that the text covers it.
        if (shadow) {
            bounds->text_colour = 0;
            DrawTextLine(bounds, line_x + 1, y + 1, line);
            bounds->text_colour = drawn_colour;
        }
        DrawTextLine(bounds, line_x, y, line);
        y += step;
        if (end == nullptr) break;
        *end = '\n';
        line = end + 1;
    }
    // After a shadowed call the given colour stays in the bounds, so a later call with a negative
    // colour draws in it.
    if (colour >= 0 && !shadow) bounds->text_colour = before;
    return formatted;
}

namespace {

// Declared apart from its definition because GCC does not accept the attribute on a definition. It
// makes the compiler check the arguments from the 10th on against the format, the 9th.
int draw_formatted(PageBounds* bounds, int colour, int shadow, int units, int centre_x, int centre_y, int x, int y,
                   const char* format, ...) __attribute__((format(printf, 9, 10)));

int draw_formatted(PageBounds* bounds, int colour, int shadow, int units, int centre_x, int centre_y, int x, int y,
                   const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = DrawTextFormattedVa(bounds, colour, shadow, units, centre_x, centre_y, x, y, format, args);
    va_end(args);
    return length;
}

}  // namespace

// A variadic function cannot pass its "..." on, so each entry needs its own va_list; the macro
// repeats that wrapper and fixes the four switches.
#define VALDRENNE_FORMATTED_ENTRY(name, shadow, units, cx, cy)                                              \
    int name(PageBounds* bounds, int colour, int x, int y, const char* format, ...)                       \
    {                                                                                                     \
        va_list args;                                                                                     \
        va_start(args, format);                                                                           \
        const int length = DrawTextFormattedVa(bounds, colour, shadow, units, cx, cy, x, y, format, args); \
        va_end(args);                                                                                     \
        return length;                                                                                    \
    }

// The switches are shadow, 640 x 480 units, centre across and centre down. Go by them rather than
// by the names: DrawUiScaledCenteredTextWithShadow, for one, centres across but not down.
VALDRENNE_FORMATTED_ENTRY(DrawFormattedTextNoShadow, 0, 0, 0, 0)
VALDRENNE_FORMATTED_ENTRY(DrawFormattedTextShadowed, 1, 0, 0, 0)
VALDRENNE_FORMATTED_ENTRY(DrawFormattedTextShadowedCenterY, 1, 0, 0, 1)
VALDRENNE_FORMATTED_ENTRY(DrawFormattedTextShadowedCentered, 1, 0, 1, 1)
VALDRENNE_FORMATTED_ENTRY(DrawFormattedTextNoShadowCentered, 0, 0, 1, 1)
VALDRENNE_FORMATTED_ENTRY(VisagerieDrawTextAt, 0, 0, 1, 1)
VALDRENNE_FORMATTED_ENTRY(DrawWorldUiFormattedText, 1, 0, 1, 0)
VALDRENNE_FORMATTED_ENTRY(DrawFormattedTextCenteredNoShadow, 0, 1, 1, 1)
VALDRENNE_FORMATTED_ENTRY(DrawUiScaledTextWithShadowCenterY, 1, 1, 0, 1)
VALDRENNE_FORMATTED_ENTRY(DrawUiScaledCenteredTextWithShadow, 1, 1, 1, 0)
#undef VALDRENNE_FORMATTED_ENTRY

int DrawUiScaledCenteredTextNoShadow(PageBounds* bounds, int colour, int x, int y, const char* text)
{
    // The text goes in as an argument to "%s", so percent signs in it are printed and not taken as
    // format codes. Null text draws nothing and answers 0.
    return draw_formatted(bounds, colour, 0, 1, 1, 1, x, y, "%s", text != nullptr ? text : "");
}

int DrawLoadSaveButtonText(PageBounds* bounds, int colour, int x, int y, const char* text)
{
    // Placed in page pixels, starting at x and centred on y, without a shadow.
    return draw_formatted(bounds, colour, 0, 0, 0, 1, x, y, "%s", text != nullptr ? text : "");
}

// ---- the font collection's bytes --------------------------------------------------------------------------------

std::vector<uint8_t> EncodeFontCollection(const std::vector<BitmapFontImage>& fonts, std::string* error)
{
    // An empty result is enough to tell failure, since even a collection without fonts encodes to
    // the 2 bytes of its count.
    auto fail = [&](const std::string& why) {
        if (error != nullptr) *error = why;
        return std::vector<uint8_t>{};
    };
    if (fonts.size() >= FONT_SLOT_COUNT) return fail("a collection holds at most 15 fonts");
    // Room for the count and the offsets comes first; each offset is filled in once its font's
    // place is known.
    std::vector<uint8_t> bytes(2 + 2 * fonts.size());
    const int16_t count = static_cast<int16_t>(fonts.size());
    std::memcpy(bytes.data(), &count, sizeof count);
    for (size_t k = 0; k < fonts.size(); ++k) {
        const BitmapFontImage& f = fonts[k];
        const std::string which = "font " + std::to_string(k + 1) + ": ";
        if (f.first > f.last || f.last >= BITMAP_FONT_CHARACTERS) return fail(which + "characters outside 0..127");
        if (f.glyph_width == 0 || f.height == 0) return fail(which + "empty glyphs");
        const size_t characters = static_cast<size_t>(f.last - f.first + 1);
        if (f.fixed_advance == 0 && f.widths.size() != characters) return fail(which + "width table size");
        // The strip is packed, without the pad byte that loading adds: 95 one-byte glyphs 16 rows
        // high need exactly 1520 bytes.
        if (f.strip.size() != characters * f.glyph_width * f.height) return fail(which + "glyph strip size");
        // Width table, header, strip: LoadBitmapFontFromFile steps back from the strip and depends
        // on this order.
        if (f.fixed_advance == 0) bytes.insert(bytes.end(), f.widths.begin(), f.widths.end());
        const uint8_t header[kHeaderBytes] = {f.first, f.last, f.glyph_width, f.fixed_advance, f.height, f.spacing,
                                              f.line_gap, 0};
        bytes.insert(bytes.end(), header, header + kHeaderBytes);
        // Just the start of a strip must fit the 16-bit offset, so the last font's strip may run
        // beyond 65535.
        if (bytes.size() > UINT16_MAX) return fail(which + "its offset passes 65535");
        // Taken after the header, so it points at the strip. For a single font with 95 widths it
        // is 4 + 95 + 8 = 107.
        const uint16_t offset = static_cast<uint16_t>(bytes.size());
        std::memcpy(bytes.data() + 2 + 2 * k, &offset, sizeof offset);
        bytes.insert(bytes.end(), f.strip.begin(), f.strip.end());
    }
    return bytes;
}
