// Mana tokens, cost strings, symbol-and-text layout, masked strip drawing and tiling.
#include "art/mana_symbols.h"

#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

namespace {

// The ink of the figures on the generic symbols of the mana symbol sheet.
constexpr COLORREF kManaFigureInk = RGB(12, 10, 8);

struct TokenCode {
    char letter;
    int code;
};
constexpr TokenCode kLetterCodes[] = {{'W', kManaCodeWhite}, {'R', kManaCodeRed},   {'U', kManaCodeBlue}, {'B', kManaCodeBlack},
                                      {'G', kManaCodeGreen}, {'T', kManaCodeTap}, {'X', kManaCodeX}};

// Appends a token when it fits whole.
void append_token(char* out, size_t out_size, size_t* length, const char* token)
{
    const size_t n = std::strlen(token);
    if (*length + n + 1 > out_size) return;
    std::memcpy(out + *length, token, n);
    *length += n;
    out[*length] = '\0';
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// True when nothing drawn in the DC can show: its clip rectangle is empty.
bool clipped_away(HDC hdc)
{
    return hdc->clip_on && (hdc->clip_left >= hdc->clip_right || hdc->clip_top >= hdc->clip_bottom);
}

int text_width(HDC hdc, const char* text, int length)
{
    SIZE size{};
    ValdrenneGetTextExtentPoint32A(hdc, text, length, &size);
    return size.cx;
}

// The horizontal scale a layout undid, to give its widths back in the caller's units.
struct HorizontalScale {
    int window = 1;
    int viewport = 1;
    int to_caller(int width) const
    {
        return static_cast<int>((static_cast<int64_t>(width) * window + (viewport / 2)) / viewport);
    }
};

// Makes one logical unit across one device pixel, leaving the vertical scale and the origins as they are.
// Text drawn word by word is placed by measured widths: on a scaled DC each width comes back rounded to the
// caller's units and each place is truncated to a pixel, and a blank of two or three pixels loses them to
// the roundings ("leavesplay"). In pixels the widths are the ones the words are drawn with. The fonts keep
// their size, which follows the vertical scale alone. The DC's state must be saved around it.
HorizontalScale unscale_horizontally(HDC hdc)
{
    HorizontalScale scale;
    SIZE window{}, viewport{};
    SetWindowExtEx(hdc, 1, 1, &window);
    SetViewportExtEx(hdc, 1, 1, &viewport);
    const bool scaled = hdc->map_mode != MM_TEXT && window.cx != 0 && viewport.cx != 0 &&
                        (window.cx > 0) == (viewport.cx > 0);
    if (!scaled) {
        SetWindowExtEx(hdc, window.cx, window.cy, nullptr);
        SetViewportExtEx(hdc, viewport.cx, viewport.cy, nullptr);
        return scale;
    }
    scale.window = window.cx < 0 ? -window.cx : window.cx;
    scale.viewport = viewport.cx < 0 ? -viewport.cx : viewport.cx;
    SetWindowExtEx(hdc, 1, window.cy, nullptr);
    SetViewportExtEx(hdc, 1, viewport.cy, nullptr);
    return scale;
}

// The cost's symbols as tokens, and how many there are: placement counts the symbols themselves, since the
// zero cost answers 0 characters but still shows its symbol.
int cost_symbols(const uint8_t cost[9], char* text, size_t text_size)
{
    BuildCostString(cost, text, text_size);
    int symbols = 0;
    for (const char* p = text; *p != '\0';) {
        if (GetNextManaSymbol(&p) == 0) break;
        ++symbols;
    }
    return symbols;
}

// The words of a generic symbol (a number of mana or X), null for the others.
const char* generic_symbol_words(int code)
{
    static const char* const kNumbers[11] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    if (code == kManaCodeX) return "X";
    if (code == kManaCodeZero) return kNumbers[0];
    if (code == kManaCodeTen) return kNumbers[10];
    if (code >= -14 && code <= -6) return kNumbers[code + 15];
    return nullptr;
}

// A generic symbol within a text: a light disc the height of the text's line with its number written on it in the
// text's own font, so that the number reads wherever the words read (the strip's picture, shrunk to three quarters
// of a line of small text, turned its digit into a blot) and stands in the record of drawn text. The colour symbols
// keep their pictures. The disc's width: the line's height, or the number's width and a margin when that is wider.
int generic_symbol_width(HDC hdc, const char* words, int e)
{
    const int number = text_width(hdc, words, static_cast<int>(std::strlen(words)));
    return number + e / 4 > e ? number + e / 4 : e;
}

void draw_generic_symbol(HDC hdc, const char* words, int x, int y, int width, int height)
{
    HBRUSH disc = ValdrenneCreateSolidBrush(RGB(214, 211, 204));
    HPEN rim = CreatePen(PS_SOLID, 0, RGB(70, 64, 58));
    HGDIOBJ old_brush = ValdrenneSelectObject(hdc, disc);
    HGDIOBJ old_pen = ValdrenneSelectObject(hdc, rim);
    Ellipse(hdc, x, y, x + width, y + height);
    ValdrenneSelectObject(hdc, old_brush);
    ValdrenneSelectObject(hdc, old_pen);
    ValdrenneDeleteObject(disc);
    ValdrenneDeleteObject(rim);
    const int length = static_cast<int>(std::strlen(words));
    const COLORREF old_colour = SetTextColor(hdc, RGB(16, 14, 12));
    const int old_mode = SetBkMode(hdc, TRANSPARENT);
    valdrenne_text_record_word(hdc);
    TextOutA(hdc, x + (width - text_width(hdc, words, length)) / 2, y, words, length);
    SetTextColor(hdc, old_colour);
    SetBkMode(hdc, old_mode);
}

}  // namespace

int GetNextManaSymbol(const char** cursor)
{
    if (cursor == nullptr || *cursor == nullptr) return 0;
    const char* p = *cursor;
    if (p[0] != '|') return 0;
    const char c = p[1];
    if (c == '1' && p[2] == '0') {
        *cursor = p + 3;
        return kManaCodeTen;
    }
    if (c >= '0' && c <= '9') {
        *cursor = p + 2;
        return c == '0' ? kManaCodeZero : -14 + (c - '1');
    }
    for (const TokenCode& t : kLetterCodes) {
        if (t.letter == c) {
            *cursor = p + 2;
            return t.code;
        }
    }
    return 0;
}

int ManaSymbolCell(int code)
{
    switch (code) {
    case kManaCodeX: return 0;
    case kManaCodeZero: return 1;
    case kManaCodeTen: return 11;
    case kManaCodeWhite: return 12;
    case kManaCodeRed: return 13;
    case kManaCodeBlue: return 14;
    case kManaCodeBlack: return 15;
    case kManaCodeGreen: return 16;
    case kManaCodeTap: return 17;
    default: return code >= -14 && code <= -6 ? code + 16 : -1;
    }
}

void CardRecordCostBytes(const uint8_t cost8[8], uint8_t byte8, uint8_t out[9])
{
    std::memcpy(out, cost8, 8);
    out[8] = byte8;
}

int BuildCostString(const uint8_t cost[9], char* out, size_t out_size)
{
    if (out == nullptr || out_size == 0) return 0;
    out[0] = '\0';
    if (cost == nullptr) return 0;
    size_t length = 0;
    const int generic = cost[0];
    char token[4] = {'|', 0, 0, 0};
    if (generic >= 1 && generic <= 9) {
        token[1] = static_cast<char>('0' + generic);
        append_token(out, out_size, &length, token);
    } else if (generic == 10) {
        append_token(out, out_size, &length, "|10");
    } else if (generic == 40 || generic == 72 || generic == 255) {
        append_token(out, out_size, &length, "|X");
    }
    const struct {
        int byte;
        const char* token;
    } colours[] = {{8, "|W"}, {5, "|G"}, {7, "|R"}, {1, "|B"}, {2, "|U"}};
    for (const auto& colour : colours) {
        for (int i = 0; i < cost[colour.byte]; ++i) append_token(out, out_size, &length, colour.token);
    }
    // The zero symbol stands for a cost of nothing at all; a generic amount without a symbol (11, say) with
    // no colours gives an empty string, drawn as nothing.
    if (length == 0 && generic == 0) {
        append_token(out, out_size, &length, "|0");
        return 0;
    }
    return static_cast<int>(length);
}

int CastingCostLeft(const RECT* rect, const uint8_t cost[9])
{
    if (rect == nullptr) return 0;
    char text[2600];
    const int symbols = cost != nullptr ? cost_symbols(cost, text, sizeof text) : 0;
    return rect->right - (rect->bottom - rect->top) * symbols;
}

void DrawCastingCost(HDC hdc, const RECT* rect, const uint8_t cost[9])
{
    if (hdc == nullptr || rect == nullptr || cost == nullptr) return;
    char text[2600];
    if (cost_symbols(cost, text, sizeof text) == 0) return;
    const int s = rect->bottom - rect->top;
    int x = CastingCostLeft(rect, cost);
    for (const char* p = text; *p != '\0'; x += s) {
        const int code = GetNextManaSymbol(&p);
        if (code == 0) break;
        DrawManaSymbol(hdc, code, x, rect->top, s, s);
    }
}

void DrawManaSymbol(HDC hdc, int code, int x, int y, int w, int h)
{
    if ((code & 0xFF) <= 237 || global_ManaSymbols == nullptr) return;
    const int cell = ManaSymbolCell(code);
    if (cell < 0) return;
    int width = 0, height = 0;
    CardArt_BitmapSize(global_ManaSymbols, &width, &height);
    const RECT rect{x, y, x + w, y + h};
    DrawMaskedBitmapToRect(hdc, &rect, global_ManaSymbols, height, height, cell * height, 0, width - height, 0);
    // A generic symbol's figure (X, 0 to 10) is a text a player reads: the record of drawn text is told it, in the
    // ink the symbol sheet writes its figures in, found inside the disc's dark rim (a fifth of the symbol in from
    // each side), so that the figure is measured on its own ink, not on the rim around it.
    if (cell <= 11 && valdrenne_text_record_active() != 0) {
        char figure[3] = {'X', '\0', '\0'};
        if (cell == 11) std::snprintf(figure, sizeof figure, "10");
        else if (cell >= 1) figure[0] = static_cast<char>('0' + cell - 1);
        const RECT inside{x + w / 5, y + h / 5, x + w - w / 5, y + h - h / 5};
        valdrenne_text_record_picture(hdc, figure, &inside, kManaFigureInk, 48, &rect, 0);
    }
}

int DrawManaText(HDC hdc, const RECT* rect, const char* text, int draw)
{
    if (hdc == nullptr || rect == nullptr || text == nullptr || text[0] == '\0') return 0;
    const int saved = SaveDC(hdc);
    // The rectangle's edges across, in device pixels once the axis is unscaled.
    POINT edges[3] = {{rect->left, 0}, {rect->right, 0}, {rect->right + 1, 0}};
    LPtoDP(hdc, edges, 3);
    const HorizontalScale scale = unscale_horizontally(hdc);
    DPtoLP(hdc, edges, 3);
    const int left = edges[0].x, right = edges[1].x, clip_right = edges[2].x;
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    const int line = tm.tmHeight + tm.tmExternalLeading;
    // The font's height in logical x units, so that symbols stay square however the two axes are scaled.
    POINT vertical[2] = {{0, 0}, {0, tm.tmHeight}};
    LPtoDP(hdc, vertical, 2);
    POINT horizontal[2] = {{0, 0}, {vertical[1].y - vertical[0].y, 0}};
    DPtoLP(hdc, horizontal, 2);
    const int e = horizontal[1].x - horizontal[0].x;
    const int advance = e * 85 / 100;
    const int symbol_width = e * 75 / 100;
    const int symbol_left = (advance - symbol_width) / 2;
    const int symbol_height = tm.tmHeight * 75 / 100;
    const int symbol_top = (tm.tmHeight - symbol_height) / 2;

    IntersectClipRect(hdc, left, rect->top, clip_right, rect->bottom);
    ValdrenneSelectObject(hdc, GetStockObject(BLACK_BRUSH));
    ValdrenneSelectObject(hdc, GetStockObject(NULL_PEN));
    // Text that cannot show is not rendered; its place is still measured.
    const bool render_text = !clipped_away(hdc);

    int x = left;
    int y = rect->top;
    int widest = 0;
    auto new_line = [&](int step) {
        if (x - left > widest) widest = x - left;
        x = left;
        y += step;
    };
    const char* p = text;
    while (*p != '\0') {
        if (is_blank(*p)) {
            const char* start = p;
            while (is_blank(*p)) ++p;
            x += text_width(hdc, start, static_cast<int>(p - start));
            continue;
        }
        if (*p == '\n') {
            new_line(line + line / 3);
            ++p;
            continue;
        }
        const char* run = p;
        int codes[64];
        int count = 0;
        while (true) {
            const int code = GetNextManaSymbol(&p);
            if (code == 0) break;
            if (count < 64) codes[count] = code;
            ++count;
        }
        if (count > 0) {
            int run_width = 0;
            for (int i = 0; i < count; ++i) {
                const char* words = i < 64 ? generic_symbol_words(codes[i]) : nullptr;
                run_width += words != nullptr ? generic_symbol_width(hdc, words, e) : symbol_width;
            }
            if (x + run_width > right) new_line(line);
            for (int i = 0; i < count; ++i) {
                const char* words = i < 64 ? generic_symbol_words(codes[i]) : nullptr;
                if (words != nullptr) {
                    const int width = generic_symbol_width(hdc, words, e);
                    const int step = width + (advance - symbol_width);
                    if (draw && render_text) draw_generic_symbol(hdc, words, x + (step - width) / 2, y, width, tm.tmHeight);
                    x += step;
                    continue;
                }
                if (draw && i < 64) DrawManaSymbol(hdc, codes[i], x + symbol_left, y + symbol_top, symbol_width, symbol_height);
                x += advance;
            }
            if (*p == ':' || *p == ',') {
                if (render_text) TextOutA(hdc, x, y, p, 1);
                x += text_width(hdc, p, 1);
                ++p;
            }
            continue;
        }
        p = run;
        // A word runs to a blank, a line feed, the end or the next bar; a bar the parser does not know starts
        // a word of its own and is drawn as text.
        const char* start = p++;
        while (*p != '\0' && !is_blank(*p) && *p != '\n' && *p != '|') ++p;
        const int length = static_cast<int>(p - start);
        const int width = text_width(hdc, start, length);
        if (x + width > right) new_line(line);
        valdrenne_text_record_word(hdc);
        if (render_text) TextOutA(hdc, x, y, start, length);
        x += width;
    }
    if (x - left > widest) widest = x - left;
    RestoreDC(hdc, saved);
    const int height = y + line - rect->top;
    const int width = scale.to_caller(widest);
    return static_cast<int>((static_cast<uint32_t>(height) << 16) | (static_cast<uint32_t>(width) & 0xFFFF));
}

int CalcDrawManaText(HDC hdc, const RECT* rect, const char* text)
{
    if (hdc == nullptr || rect == nullptr || text == nullptr) return 0;
    const int saved = SaveDC(hdc);
    // An empty clip: nothing at all can be drawn while measuring.
    IntersectClipRect(hdc, 0, 0, 0, 0);
    const int result = DrawManaText(hdc, rect, text, 0);
    RestoreDC(hdc, saved);
    return result;
}

int TextDeviceWidth(HDC hdc, const char* text, int length)
{
    if (hdc == nullptr || text == nullptr) return 0;
    const int saved = SaveDC(hdc);
    unscale_horizontally(hdc);
    const int width = text_width(hdc, text, length < 0 ? static_cast<int>(std::strlen(text)) : length);
    RestoreDC(hdc, saved);
    return width;
}

int DrawMaskedBitmapToRect(HDC hdc, const RECT* rect, HBITMAP picture, int sw, int sh, int image_x, int image_y,
                           int mask_x, int mask_y)
{
    if (hdc == nullptr || rect == nullptr || picture == nullptr || global_screen_dc == nullptr) return 0;
    ValdrenneEnterCriticalSection(&global_critical_section_for_drawing);
    const int saved = SaveDC(hdc);
    HGDIOBJ previous = ValdrenneSelectObject(global_screen_dc, picture);
    ApplyCardArtPaletteToDc(global_screen_dc);
    const int width = rect->right < rect->left ? sw : rect->right - rect->left;
    const int height = rect->bottom < rect->top ? sh : rect->bottom - rect->top;
    StretchBlt(hdc, rect->left, rect->top, width, height, global_screen_dc, mask_x, mask_y, sw, sh, SRCAND);
    StretchBlt(hdc, rect->left, rect->top, width, height, global_screen_dc, image_x, image_y, sw, sh, SRCPAINT);
    if (previous != nullptr) ValdrenneSelectObject(global_screen_dc, previous);
    RestoreDC(hdc, saved);
    ValdrenneLeaveCriticalSection(&global_critical_section_for_drawing);
    return 1;
}

int TileBitmapIntoRect(HDC hdc, const RECT* rect, HBITMAP picture)
{
    if (hdc == nullptr || rect == nullptr || picture == nullptr) return 0;
    int width = 0, height = 0;
    CardArt_BitmapSize(picture, &width, &height);
    if (width <= 0 || height <= 0) return 1;
    const int saved = SaveDC(hdc);
    IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    for (int x = rect->left; x < rect->right; x += width) {
        for (int y = rect->top; y < rect->bottom; y += height) {
            const RECT cell{x, y, x + width, y + height};
            DrawBitmapToRect(hdc, &cell, picture);
        }
    }
    RestoreDC(hdc, saved);
    return 1;
}
