// Fonts made from logical font descriptions: the face-name table, opening with SDL3_ttf through the file
// layer, sizing per DC, Windows-1252 conversion and the text measurements.
#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "win32/file_io.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/gdi_internal.h"

GdiFont* g_default_gui_font = nullptr;

// The font folder, whole, slashes for backslashes. Made on first use: a caller's own static set-up (a benchmark's
// font folder) may name it before this file's statics are made, and must not see it emptied afterwards.
static std::string& font_root()
{
    static std::string root;
    return root;
}
static double g_font_device_scale = 1.0;

void valdrenne_set_default_font_root(const char* folder)
{
    std::string& root = font_root();
    root = folder != nullptr ? folder : "";
    for (char& c : root)
        if (c == '\\') c = '/';
}

const char* valdrenne_default_font_root(void) { return font_root().c_str(); }

double valdrenne_set_font_device_scale(double scale)
{
    double old = g_font_device_scale;
    g_font_device_scale = scale > 0.0 ? scale : 1.0;
    return old;
}

BOOL RemoveFontResourceA(LPCSTR) { return 1; }

// ---- opening ---------------------------------------------------------------------------------------------------
static int same_name(const char* a, const char* b) { return ascii_equal_ignore_case(a, b); }

static uint32_t be16(const uint8_t* p) { return (uint32_t)p[0] << 8 | p[1]; }
static uint32_t be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static uint32_t code_point_of(uint8_t byte);

// The size fonts are opened at to be checked: large enough that a glyph's box in pixels follows its outline closely.
static const float kFontCheckSize = 64.0f;

// unitsPerEm and the box of every glyph in font units (xMin, yMin, xMax, yMax), from "head". Answers 0 when the
// table is not there whole.
static int read_font_box(const uint8_t* file, size_t size, uint32_t* units_per_em, int32_t box[4])
{
    if (size < 12) return 0;
    const uint32_t count = be16(&file[4]);
    if ((size - 12) / 16 < count) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = &file[12 + 16 * (size_t)i];
        const uint32_t offset = be32(record + 8), length = be32(record + 12);
        if (std::memcmp(record, "head", 4) != 0 || offset > size || size - offset < length || length < 54) continue;
        *units_per_em = be16(&file[offset + 18]);
        for (int k = 0; k < 4; ++k) box[k] = (int16_t)be16(&file[offset + 36 + 2 * (size_t)k]);
        return *units_per_em != 0 && box[0] < box[2] && box[1] < box[3] ? 1 : 0;
    }
    return 0;
}

// Whether every character of Windows-1252 that the font has can be drawn: its glyph loads, its outline keeps
// within the box the font gives as the bounds of all its glyphs (a pixel or two more for rounding and hinting), and
// it advances the pen by a width of its kind. A
// byte flipped in an outline moves a point far out of it or makes the glyph fail to load. Table checksums are not
// looked at: fonts that are sound otherwise often carry wrong ones. Glyphs of other scripts are never drawn by the
// game and are not looked at.
static int font_draws_its_text(TTF_Font* ttf, const uint8_t* file, size_t size)
{
    uint32_t units_per_em = 0;
    int32_t box[4];
    if (!read_font_box(file, size, &units_per_em, box)) return 1;  // nothing to measure against: the open alone decides
    const double scale = kFontCheckSize / units_per_em;
    const int margin = 2;
    const int min_x = (int)std::floor(box[0] * scale) - margin, min_y = (int)std::floor(box[1] * scale) - margin;
    const int max_x = (int)std::ceil(box[2] * scale) + margin, max_y = (int)std::ceil(box[3] * scale) + margin;
    for (int byte = 0x21; byte <= 0xFF; ++byte) {
        if (byte == 0x7F || byte == 0xA0) continue;
        const uint32_t code_point = code_point_of((uint8_t)byte);
        if (!TTF_FontHasGlyph(ttf, code_point)) continue;
        int left = 0, right = 0, bottom = 0, top = 0, advance = 0;
        if (!TTF_GetGlyphMetrics(ttf, code_point, &left, &right, &bottom, &top, &advance)) return 0;
        if (left < min_x || right > max_x || bottom < min_y || top > max_y) return 0;
        // A letter with ink moves the pen on by about its own width: one that does not move it (or moves it far
        // beyond every glyph's box) has its width damaged, and a text of it draws on itself or off its place.
        if (right > left && (advance <= 0 || advance > 2 * (max_x - min_x))) return 0;
    }
    return 1;
}

// Answers 0, as the system does, for a file that is not there or is not a font: a font that is only looked at
// when a text is drawn would leave that text blank with no more than a log line. A font whose letters cannot be
// drawn (a damaged outline) is refused the same way. A bare file name is one of the font folder's, as the system
// looks for it in its own.
int AddFontResourceA(LPCSTR file)
{
    if (file == nullptr || file[0] == '\0') return 0;
    const bool bare = std::strchr(file, '/') == nullptr && std::strchr(file, '\\') == nullptr;
    const std::string path = bare && !font_root().empty() ? font_root() + "/" + file : std::string(file);
    // The file as it is on disk, in whatever letter case: the font library reads it itself.
    char found[1024];
    if (valdrenne_resolve_existing_path(path.c_str(), found, sizeof found) == 0) return 0;
    if (!TTF_WasInit() && !TTF_Init()) return 0;
    size_t size = 0;
    const std::unique_ptr<uint8_t, decltype(&SDL_free)> contents(static_cast<uint8_t*>(SDL_LoadFile(found, &size)), SDL_free);
    if (contents == nullptr) return 0;
    // The font reads from the loaded bytes, which outlive it.
    SDL_IOStream* io = SDL_IOFromConstMem(contents.get(), size);
    if (io == nullptr) return 0;
    TTF_Font* ttf = TTF_OpenFontIO(io, true, kFontCheckSize);
    if (ttf == nullptr) return 0;
    const int drawable = font_draws_its_text(ttf, contents.get(), size);
    TTF_CloseFont(ttf);
    return drawable;
}

// The file a face name opens; the first matching row wins.
static const char* font_file_for(const char* face, LONG weight, BYTE italic)
{
    if (same_name(face, kCondensedFaceName)) return kFontFileCondensed;
    if (same_name(face, kDialogFaceName)) return kFontFileDialog;
    if (same_name(face, kTrebuchetFaceName) || same_name(face, kSansSerifFaceName)) return kFontFileSans;
    if (same_name(face, kSchoolbookFaceName)) return kFontFileSchoolbook;
    if (same_name(face, kVwZurichCondensedFaceName) || same_name(face, kZurichCondensedFaceName)) {
        if (weight >= FW_BOLD) return kFontFileZurichBold;
        if (italic) return kFontFileZurichItalic;
        return kFontFileSans;
    }
    return kFontFileSans;
}

// The bytes [offset, offset + length) of the stream, or false when they are not all there.
static bool read_at(SDL_IOStream* io, uint64_t offset, uint8_t* out, size_t length)
{
    return SDL_SeekIO(io, (Sint64)offset, SDL_IO_SEEK_SET) == (Sint64)offset && SDL_ReadIO(io, out, length) == length;
}

// unitsPerEm from "head" and usWinAscent + usWinDescent from "OS/2", every offset checked against the file. Only
// the table directory and those fields are read: a face is opened again at every size a screen asks for, and
// reading the whole file each time was most of the open.
static void read_font_tables(SDL_IOStream* io, uint32_t* units_per_em, uint32_t* ascent_descent)
{
    *units_per_em = 0;
    *ascent_descent = 0;
    const Sint64 file_size = SDL_GetIOSize(io);
    if (file_size <= 11 || file_size >= ((Sint64)1 << 30)) return;
    const uint64_t size = (uint64_t)file_size;
    uint8_t header[12];
    if (!read_at(io, 0, header, sizeof header)) return;
    uint32_t count = be16(&header[4]);
    if (count == 0 || (size - 12) / 16 < count) return;
    std::vector<uint8_t> directory((size_t)count * 16);
    if (!read_at(io, 12, directory.data(), directory.size())) return;
    int have_head = 0, have_os2 = 0;
    uint32_t upem = 0, sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = &directory[16 * (size_t)i];
        uint32_t offset = be32(record + 8), length = be32(record + 12);
        if (offset > size || size - offset < length) continue;
        uint8_t field[4];
        if (std::memcmp(record, "head", 4) == 0 && length >= 20) {
            if (!read_at(io, (uint64_t)offset + 18, field, 2)) continue;
            upem = be16(field);
            have_head = 1;
        } else if (std::memcmp(record, "OS/2", 4) == 0 && length > 77) {
            if (!read_at(io, (uint64_t)offset + 74, field, 4)) continue;
            sum = be16(field) + be16(field + 2);
            have_os2 = 1;
        }
    }
    if (have_head && have_os2 && upem != 0 && sum >= upem) {
        *units_per_em = upem;
        *ascent_descent = sum;
    }
}

static GdiFont* open_font(const LOGFONTA* logfont)
{
    const char* file = logfont != nullptr ? font_file_for(logfont->lfFaceName, logfont->lfWeight, logfont->lfItalic)
                                          : kFontFileSans;
    int32_t height = 12;
    if (logfont != nullptr && logfont->lfHeight != 0)
        height = logfont->lfHeight < 0 ? -logfont->lfHeight : logfont->lfHeight;
    if (height <= 0) height = 12;  // |INT_MIN|
    if (!TTF_WasInit() && !TTF_Init()) return nullptr;

    std::string path = font_root() + "/" + file;
    SDL_IOStream* io = valdrenne_open_file_io(path.c_str(), "rb");
    if (io == nullptr) {
        // A missing font is asked for again at every text a screen draws: one line per file says it all.
        static std::set<std::string> reported;
        if (reported.insert(path).second) SDL_Log("gdi: could not open font %s", path.c_str());
        return nullptr;
    }
    uint32_t units_per_em = 0, ascent_descent = 0;
    read_font_tables(io, &units_per_em, &ascent_descent);
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    TTF_Font* ttf = TTF_OpenFontIO(io, true, (float)height);  // owns the stream from here on, also on failure
    if (ttf == nullptr) {
        SDL_Log("gdi: TTF_OpenFont failed: %s: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    // GDI places each glyph at the advance of the one before: TextOut applies no kerning pairs. A kerned "rn" at
    // the few pixels of a card's rules text touches and reads as "m", and measuring must agree with drawing.
    TTF_SetFontKerning(ttf, false);
    auto* font = static_cast<GdiFont*>(std::calloc(1, sizeof(GdiFont)));
    if (font == nullptr || !gdi_register(font, GDI_TAG_FONT)) {
        std::free(font);
        TTF_CloseFont(ttf);
        return nullptr;
    }
    font->tag = GDI_TAG_FONT;
    font->ttf = ttf;
    font->requested_height = height;
    font->units_per_em = units_per_em;
    font->win_ascent_descent = ascent_descent;
    font->current_size = (float)height;
    std::snprintf(font->file_name, sizeof font->file_name, "%s", file);
    if (logfont != nullptr) {
        font->logfont = *logfont;
        font->logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
        font->logfont.lfHeight = logfont->lfHeight < 0 ? -height : height;
        int style = TTF_STYLE_NORMAL;
        if (logfont->lfWeight >= FW_BOLD && std::strcmp(file, kFontFileZurichBold) != 0) style |= TTF_STYLE_BOLD;
        if (logfont->lfItalic && std::strcmp(file, kFontFileZurichItalic) != 0) style |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(ttf, (TTF_FontStyleFlags)style);
        font->style = style;
    } else {
        font->logfont.lfHeight = height;
    }
    int line_height = TTF_GetFontHeight(ttf);
    font->height_scale = line_height > 0 ? (double)height / line_height : 1.0;
    return font;
}

void gdi_free_font(GdiFont* font)
{
    if (font == nullptr || font == g_default_gui_font) return;
    gdi_unregister(font);
    if (font->ttf != nullptr) TTF_CloseFont(font->ttf);
    std::free(font);
}

GdiFont* gdi_default_gui_font(void)
{
    if (g_default_gui_font != nullptr) return g_default_gui_font;
    LOGFONTA lf = {};
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", kDialogFaceName);
    g_default_gui_font = open_font(&lf);
    return g_default_gui_font;
}

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strike_out, DWORD,
                  DWORD, DWORD, DWORD, DWORD, LPCSTR face)
{
    LOGFONTA lf = {};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = (BYTE)italic;
    lf.lfUnderline = (BYTE)underline;
    lf.lfStrikeOut = (BYTE)strike_out;
    if (face != nullptr) std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return open_font(&lf);
}

HFONT CreateFontIndirectA(const LOGFONTA* logfont)
{
    if (logfont == nullptr) return open_font(nullptr);
    LOGFONTA lf = *logfont;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';  // a face name without its NUL is cut, not read past
    return open_font(&lf);
}

// ---- sizing and conversion ---------------------------------------------------------------------------------------
GdiFont* gdi_usable_font(const DeviceContext* dc)
{
    if (!gdi_live_dc(dc) || dc->font == nullptr || dc->font->ttf == nullptr) return nullptr;
    return dc->font;
}

void prepare_font_for_dc(GdiFont* font, const DeviceContext* dc)
{
    double size = font->requested_height * font->height_scale * gdi_factor_y(dc) * g_font_device_scale;
    if (size < 1.0) size = 1.0;
    if (std::fabs(size - (double)font->current_size) > 0.01) {
        if (TTF_SetFontSize(font->ttf, (float)size)) font->current_size = (float)size;
    }
}

// Bytes 0x80-0x9F of Windows-1252; the five unassigned ones stand for the code point of their own value.
static const uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

static uint32_t code_point_of(uint8_t byte) { return byte >= 0x80 && byte <= 0x9F ? kCp1252High[byte - 0x80] : byte; }

static void append_utf8(std::string* out, uint32_t cp)
{
    if (cp < 0x80) {
        out->push_back((char)cp);
    } else if (cp < 0x800) {
        out->push_back((char)(0xC0 | (cp >> 6)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    } else {
        out->push_back((char)(0xE0 | (cp >> 12)));
        out->push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back((char)(0x80 | (cp & 0x3F)));
    }
}

int utf8_from_windows_text(const char* text, int length, std::string* out)
{
    out->clear();
    if (text == nullptr) return 0;
    size_t n = length < 0 ? std::strlen(text) : (size_t)length;
    out->reserve(n);
    for (size_t i = 0; i < n; ++i) append_utf8(out, code_point_of((uint8_t)text[i]));
    return 1;
}

int gdi_measure_text(GdiFont* font, const char* text, int length, int* width, int* height)
{
    std::string utf8;
    if (!utf8_from_windows_text(text, length, &utf8)) return 0;
    *width = 0;
    *height = 0;
    if (utf8.empty()) {  // SDL_ttf reads a length of 0 as "up to the NUL"; an empty text is one line high
        *height = TTF_GetFontHeight(font->ttf);
        return 1;
    }
    return TTF_GetStringSize(font->ttf, utf8.data(), utf8.size(), width, height) ? 1 : 0;
}

// ---- measurements --------------------------------------------------------------------------------------------------
// A NULL DC measures with the fallback sizes; a handle that is no live DC fails.
static int refused_dc(const DeviceContext* dc) { return dc != nullptr && !gdi_live_dc(dc); }

BOOL ValdrenneGetTextExtentPoint32A(HDC dc, LPCSTR text, int length, LPSIZE size)
{
    if (size == nullptr || refused_dc(dc)) return 0;
    int n = text == nullptr ? 0 : length < 0 ? (int)std::strlen(text) : length;
    GdiFont* font = gdi_usable_font(dc);
    if (font == nullptr) {
        size->cx = 8 * n;
        size->cy = 12;
        return 1;
    }
    prepare_font_for_dc(font, dc);
    int w = 0, h = 0;
    if (!gdi_measure_text(font, text != nullptr ? text : "", n, &w, &h)) return 0;
    size->cx = gdi_logical_size(w, gdi_factor_x(dc));
    size->cy = gdi_logical_size(h, gdi_factor_y(dc));
    return 1;
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths)
{
    if (last < first || widths == nullptr || refused_dc(dc)) return 0;
    for (UINT c = first;; ++c) {
        char text[1] = {(char)(c & 0xFF)};
        SIZE size;
        if (!ValdrenneGetTextExtentPoint32A(dc, text, 1, &size)) return 0;
        widths[c - first] = size.cx;
        if (c == last) break;
    }
    return 1;
}

BOOL GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths)
{
    if (widths == nullptr || refused_dc(dc)) return 0;
    if (first > last) return 1;
    GdiFont* font = gdi_usable_font(dc);
    if (font != nullptr) prepare_font_for_dc(font, dc);
    for (UINT c = first;; ++c) {
        ABC& abc = widths[c - first];
        abc.abcA = 0;
        abc.abcC = 0;
        abc.abcB = 8;
        int advance = 0;
        if (font != nullptr &&
            TTF_GetGlyphMetrics(font->ttf, code_point_of((uint8_t)(c & 0xFF)), nullptr, nullptr, nullptr, nullptr,
                                &advance))
            abc.abcB = (UINT)gdi_logical_size(advance, gdi_factor_x(dc));
        if (c == last) break;
    }
    return 1;
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    if (metrics == nullptr || refused_dc(dc)) return 0;
    metrics->tmHeight = metrics->tmAscent = metrics->tmDescent = metrics->tmInternalLeading = 0;
    metrics->tmExternalLeading = metrics->tmAveCharWidth = metrics->tmMaxCharWidth = 0;
    metrics->tmWeight = metrics->tmOverhang = 0;
    GdiFont* font = gdi_usable_font(dc);
    if (font == nullptr) {
        metrics->tmHeight = 12;
        metrics->tmAscent = 10;
        metrics->tmDescent = 2;
        return 1;
    }
    prepare_font_for_dc(font, dc);
    double e = gdi_factor_y(dc);
    int height = TTF_GetFontHeight(font->ttf);
    metrics->tmHeight = gdi_logical_size(height, e);
    metrics->tmAscent = gdi_logical_size(TTF_GetFontAscent(font->ttf), e);
    metrics->tmDescent = gdi_logical_size(-TTF_GetFontDescent(font->ttf), e);
    uint32_t s = font->win_ascent_descent, u = font->units_per_em;
    if (s > u && s != 0) {
        int32_t leading = (int32_t)std::lround((double)(s - u) * height / s);
        metrics->tmInternalLeading = gdi_logical_size(leading, e);
    } else {
        metrics->tmInternalLeading = metrics->tmHeight - metrics->tmDescent - metrics->tmAscent;
    }
    return 1;
}
