// The full card, the small card, the card back, the set symbol and the card backgrounds.
#include "art/drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/mana_symbols.h"
#include "data/card_db.h"
#include "win32/colour_contrast.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"

namespace {

constexpr int kRulesCopyChars = 999;
constexpr int kSmallTitleChars = 111;

// Text rectangles of the full card, logical units. The title is centred on the title bar, the title and the type
// line begin a few units in from their bars' rounded ends.
constexpr RECT kTitleRect{12, 8, 188, 23};
constexpr RECT kBottomLineRect{12, 276, 188, 292};
// The type line's box is as high as the type bar inside its top rim, so that a descender stands on the bar
// within the box; it is centred where the line always stood.
constexpr RECT kTypeLineRect{14, 167, 186, 180};
constexpr RECT kCostRect{12, 8, 190, 20};
constexpr RECT kSetRect{12, 169, 186, 180};
constexpr RECT kPictureRect{21, 25, 181, 164};
constexpr RECT kRulesRect{28, 185, 174, 268};
constexpr RECT kTextBoxRect{20, 180, 182, 271};
// The band of the background above the text box that holds the type line: it goes up with a grown box.
constexpr RECT kTypeBarRect{6, 166, 194, 180};
// The panels of the card's background the texts stand on (the record of drawn text holds each text to its panel):
// the title bar, the type bar, and the frame's band below the text box, with the artist and the power and
// toughness; the rules and flavour stand in the text box.
constexpr RECT kTitlePanel{9, 8, 191, 23};
constexpr RECT kTypePanel{12, 168, 188, 180};
constexpr RECT kBottomPanel{6, 272, 194, 294};
constexpr UINT kLineFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// A text that does not fit its place is drawn smaller, down to this share of its font's height (percent); a
// line of the card keeps this much room (logical units) before whatever stands right of it.
constexpr int kSmallestTextPercent = 60;
constexpr int kLineGap = 3;
// Device pixels a title or type line keeps from its bar's top and bottom edges.
constexpr int kTitleMargin = 2;

void fill_stock(HDC hdc, const RECT& rect, int stock)
{
    ValdrenneFillRect(hdc, &rect, static_cast<HBRUSH>(GetStockObject(stock)));
}

void remove_all(char* text, const char* marker)
{
    const size_t n = std::strlen(marker);
    char* out = text;
    for (const char* in = text; *in != '\0';) {
        if (std::strncmp(in, marker, n) == 0) {
            in += n;
            continue;
        }
        *out++ = *in++;
    }
    *out = '\0';
}

int text_height(HDC hdc)
{
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    return tm.tmHeight;
}

int device_x(HDC hdc, int x)
{
    POINT point{x, 0};
    LPtoDP(hdc, &point, 1);
    return point.x;
}

int device_y(HDC hdc, int y)
{
    POINT point{0, y};
    LPtoDP(hdc, &point, 1);
    return point.y;
}

// The fewest logical units (at least one) that make a whole pixel across and down under the DC's mapping.
int units_of_a_pixel_x(HDC hdc)
{
    int units = 1;
    while (units < 100 && device_x(hdc, 100 * units) - device_x(hdc, 0) < 100) ++units;
    return units;
}

int units_of_a_pixel_y(HDC hdc)
{
    int units = 1;
    while (units < 100 && device_y(hdc, 100 * units) - device_y(hdc, 0) < 100) ++units;
    return units;
}

// Every text of the full card but the rules and flavour: once in the shadow colour down and right, then in the
// title colour in place. The shadow lies a unit off, or as many units as make a pixel on a card drawn smaller
// than its 200 x 300 units: a unit rounds to no pixel there, and the shadow would lie under the text itself,
// its dark edges blurring the letters instead of setting them off. On a ground the light title colour does not
// stand out from (a white card's bottom band), the two colours change places: dark letters, a light shadow.
// Set while DrawFullCard draws a card that keeps only the texts that can be read at its size.
bool g_legible_texts_only = false;

// Whether the font selected in the DC makes a line a player can read, or nothing asks.
bool readable_here(HDC hdc)
{
    if (!g_legible_texts_only) return true;
    POINT line[2] = {{0, 0}, {0, text_height(hdc)}};
    LPtoDP(hdc, line, 2);
    return std::abs(line[1].y - line[0].y) >= kLegibleCardLine;
}

void draw_shadowed_text(HDC hdc, const char* text, RECT rect, UINT format)
{
    if (text == nullptr || text[0] == '\0' || !readable_here(hdc)) return;
    const bool dark_ink = InkReadableOnGround(hdc, &rect, g_cardTitleTextColor, g_cardTextShadowColor) != g_cardTitleTextColor;
    RECT shadow = rect;
    OffsetRect(&shadow, units_of_a_pixel_x(hdc), units_of_a_pixel_y(hdc));
    SetTextColor(hdc, dark_ink ? g_cardTitleTextColor : g_cardTextShadowColor);
    DrawTextA(hdc, text, -1, &shadow, format);
    SetTextColor(hdc, dark_ink ? g_cardTextShadowColor : g_cardTitleTextColor);
    DrawTextA(hdc, text, -1, &rect, format);
}

// Whether a rendering `height` logical units high whose top is at the logical y ends above the logical
// `bottom` in device pixels. Its height comes back rounded to the DC's units: in pixels it may be up to half a
// unit taller, and a line that reaches a pixel past the text rectangle loses the feet of its letters.
bool ends_above(HDC hdc, int y, int height, int bottom)
{
    POINT scale[2] = {{0, 0}, {0, 10000}};
    LPtoDP(hdc, scale, 2);
    const double pixels_per_unit = std::abs(scale[1].y - scale[0].y) / 10000.0;
    return device_y(hdc, y) + static_cast<int>((height + 0.5) * pixels_per_unit) <= device_y(hdc, bottom);
}

int smallest_height(HFONT font)
{
    return std::max(1, (CardFontHeight(font) * kSmallestTextPercent + 99) / 100);
}

// Selects the largest cut of the font, down to the smallest a card's text is drawn at (and no lower than `least`),
// in which the text is at most `room` device pixels wide and, when `rows` is not 0, its line at most `rows`
// device pixels high (the smallest when none is); answers it.
HFONT select_font_fitting(HDC hdc, HFONT font, const char* text, int room, int rows = 0, int least = 0)
{
    const int lowest = std::max(smallest_height(font), least);
    for (int height = CardFontHeight(font);; --height) {
        HFONT chosen = CardFontAtHeight(font, height);
        ValdrenneSelectObject(hdc, chosen);
        const bool low_enough = rows == 0 || device_y(hdc, text_height(hdc)) - device_y(hdc, 0) <= rows;
        if ((TextDeviceWidth(hdc, text, -1) <= room && low_enough) || height <= lowest) return chosen;
    }
}

// The room in device pixels for a full card's line of text at the logical x `left`, with its shadow a unit to
// the right, to end before the logical x `stop`.
int room_before(HDC hdc, int left, int stop)
{
    return device_x(hdc, stop) - device_x(hdc, left + 1);
}

// The length of the text's whole sentences that end before `length`: up to a full stop, question or
// exclamation mark followed by a blank; 0 when none does.
size_t whole_sentences_before(const char* text, size_t length)
{
    for (size_t end = length; end > 1; --end) {
        const char c = text[end - 2];
        if ((c == '.' || c == '!' || c == '?') && text[end - 1] == ' ') return end - 1;
    }
    return 0;
}

// The lowest rendering of a text in the card's text rectangle: its top and height in logical units.
struct TextBottom {
    int top;
    int height;
};

// The rules' last line in the font selected, and in *rules_height the rules' height as DrawManaText answers it.
// A word's rendering is as tall as its letters need: one with a deep descender is a pixel taller than the font's
// height, and the whole text on one line (the bars of its symbols, which are not drawn, left out) is as tall as
// its tallest word.
TextBottom rules_bottom(HDC hdc, const RECT& rect, const char* rules, int* rules_height)
{
    *rules_height = CalcDrawManaText(hdc, &rect, rules) >> 16;
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    char one_line[kRulesCopyChars + 1];
    std::snprintf(one_line, sizeof one_line, "%s", rules);
    for (char* c = one_line; *c != '\0'; ++c)
        if (*c == '\n' || *c == '|') *c = ' ';
    SIZE tallest{};
    ValdrenneGetTextExtentPoint32A(hdc, one_line, -1, &tallest);
    return TextBottom{rect.top + *rules_height - (tm.tmHeight + tm.tmExternalLeading), std::max<int>(tm.tmHeight, tallest.cy)};
}

// How many logical units the rendering must move up to end above the logical `bottom`; 0 when it does.
int units_over(HDC hdc, TextBottom lowest, int bottom)
{
    int over = 0;
    while (over < kRulesCopyChars && !ends_above(hdc, lowest.top - over, lowest.height, bottom)) ++over;
    return over;
}

// How the rules and the flavour fill the text rectangle: the rules in the largest cut of the text font, down
// to the smallest a card's text is drawn at, in which they fit whole (the box has grown for them, so only a
// text longer than any card's needs a smaller cut); the flavour in the italic cut of that height, with as many
// of its whole sentences as fit under them. A cut line or a broken sentence reads as something else; the
// expanded text box is there to show a long flavour.
struct CardTextFit {
    HFONT text = nullptr;
    HFONT italic = nullptr;
    size_t flavour_length = 0;
};

CardTextFit fit_card_text(HDC hdc, const RECT& rect, const char* rules, const char* flavour)
{
    CardTextFit fit;
    int rules_height = 0;
    for (int height = CardFontHeight(g_bigCardTextFont);; --height) {
        fit.text = CardFontAtHeight(g_bigCardTextFont, height);
        ValdrenneSelectObject(hdc, fit.text);
        const TextBottom lowest = rules_bottom(hdc, rect, rules, &rules_height);
        if (rules_height == 0 || ends_above(hdc, lowest.top, lowest.height, rect.bottom) ||
            height <= smallest_height(g_bigCardTextFont))
            break;
    }
    if (flavour[0] == '\0' || g_bigCardTextItalicFont == nullptr) return fit;
    const int flavour_top = rect.top + rules_height + text_height(hdc) / 3;
    const auto sentences_that_fit = [&] {
        size_t length = std::strlen(flavour);
        while (length > 0) {
            RECT measure{rect.left, 0, rect.right, 0};
            const int flavour_height =
                DrawTextA(hdc, flavour, static_cast<int>(length), &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
            if (ends_above(hdc, flavour_top, flavour_height, rect.bottom)) break;
            length = whole_sentences_before(flavour, length);
        }
        return length;
    };
    // The flavour in the rules' height; when not even its first sentence fits under them there, in the italic's
    // smaller cuts, down to the smallest a card's text is drawn at: room for a line or two under long rules shows
    // the first sentence rather than none.
    for (int height = CardFontHeight(fit.text);; --height) {
        fit.italic = CardFontAtHeight(g_bigCardTextItalicFont, height);
        ValdrenneSelectObject(hdc, fit.italic);
        fit.flavour_length = sentences_that_fit();
        if (fit.flavour_length > 0 || height <= smallest_height(g_bigCardTextItalicFont)) break;
    }
    return fit;
}

// How far the text box grows over the picture (logical units): for rules the box cannot hold, and with the
// expansion for the flavour as well; never so far that the type bar going up with it would leave the picture.
int text_box_growth(HDC hdc, const char* rules, const char* flavour, bool expand)
{
    if (g_bigCardTextFont == nullptr) return 0;
    const RECT& rect = kRulesRect;
    const int saved = SaveDC(hdc);
    ValdrenneSelectObject(hdc, g_bigCardTextFont);
    int rules_height = 0;
    const TextBottom rules_end = rules_bottom(hdc, rect, rules, &rules_height);
    int grow = rules_height > 0 ? units_over(hdc, rules_end, rect.bottom) : 0;
    if (expand && flavour[0] != '\0' && g_bigCardTextItalicFont != nullptr) {
        const int flavour_top = rect.top + rules_height + text_height(hdc) / 2;
        ValdrenneSelectObject(hdc, g_bigCardTextItalicFont);
        RECT measure{rect.left, 0, rect.right, 0};
        const int flavour_height = DrawTextA(hdc, flavour, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        grow = std::max(grow, units_over(hdc, TextBottom{flavour_top, flavour_height}, rect.bottom));
    }
    RestoreDC(hdc, saved);
    return std::min(grow, static_cast<int>(kTypeBarRect.top - kPictureRect.top));
}

// The text box moved up by `grow`, painted from the background's text box, and the type bar above it from the
// background's type bar (white for a card without a background). Where the bar was, its ends beside the box
// become the border that runs beside the box further down.
void draw_grown_text_box(HDC hdc, const CardBackground* background, int grow)
{
    const RECT box{kTextBoxRect.left, kTextBoxRect.top - grow, kTextBoxRect.right, kTextBoxRect.bottom};
    const RECT bar{kTypeBarRect.left, kTypeBarRect.top - grow, kTypeBarRect.right, kTypeBarRect.bottom - grow};
    if (background->picture == nullptr) {
        fill_stock(hdc, box, WHITE_BRUSH);
        fill_stock(hdc, bar, WHITE_BRUSH);
        return;
    }
    int width = 0, height = 0;
    CardArt_BitmapSize(background->picture, &width, &height);
    // The background covers the card's (6,6)-(194,294).
    auto source_x = [&](int x) { return (x - 6) * width / 188; };
    auto source_y = [&](int y) { return (y - 6) * height / 288; };
    constexpr int kBorderBelow = 24;
    for (const RECT end : {RECT{kTypeBarRect.left, kTypeBarRect.top, kTextBoxRect.left, kTypeBarRect.bottom},
                           RECT{kTextBoxRect.right, kTypeBarRect.top, kTypeBarRect.right, kTypeBarRect.bottom}})
        DrawBitmapSubrectToRect(hdc, &end, background->picture, source_x(end.left), source_y(end.top + kBorderBelow),
                                source_x(end.right) - source_x(end.left), source_y(end.bottom) - source_y(end.top));
    DrawBitmapSubrectToRect(hdc, &box, background->picture, width * 73 / 1000, height * 605 / 1000, width * 857 / 1000,
                            height * 320 / 1000);
    DrawBitmapSubrectToRect(hdc, &bar, background->picture, 0, source_y(kTypeBarRect.top), width,
                            source_y(kTypeBarRect.bottom) - source_y(kTypeBarRect.top));
}

// The type line and the set symbol, `shift` units above their places.
void draw_type_line(HDC hdc, const RawCardRecord* record, int shift)
{
    RECT line = kTypeLineRect;
    RECT set = kSetRect;
    OffsetRect(&line, 0, -shift);
    OffsetRect(&set, 0, -shift);
    if (record->kind_code != -1 && record->kind_code != 0 && g_bigCardSubtitleFont != nullptr) {
        const int stop = record->set_mask != -1 ? CardSetSymbolLeft(&set, record->set_mask) - kLineGap
                                                : static_cast<int>(line.right);
        select_font_fitting(hdc, g_bigCardSubtitleFont, record->type_text != nullptr ? record->type_text : "",
                            room_before(hdc, line.left, std::min<int>(stop, line.right)));
        // On a card drawn small the bar inside its top rim is fewer pixels high than the line with a margin of
        // two above and below: the line then takes the bar's full height, rim and all, centred on it.
        RECT panel = kTypePanel;
        OffsetRect(&panel, 0, -shift);
        if (device_y(hdc, panel.bottom) - device_y(hdc, panel.top) <
            device_y(hdc, text_height(hdc)) - device_y(hdc, 0) + 2 * kTitleMargin) {
            panel.top = kTypeBarRect.top - shift;
            line.top = panel.top;
        }
        const TextRecordBox box(hdc, panel);
        draw_shadowed_text(hdc, record->type_text, line, kLineFormat | DT_LEFT);
    }
    if (record->set_mask != -1) DrawCardSet(hdc, &set, record->set_mask);
}

// Draws the card's picture in the picture rectangle by the art flags; answers whether the big picture is
// cached at the rectangle's device size afterwards.
int draw_picture(HDC hdc, int card, int version, int art_flags)
{
    POINT corners[2] = {{kPictureRect.left, kPictureRect.top}, {kPictureRect.right, kPictureRect.bottom}};
    LPtoDP(hdc, corners, 2);
    int w = corners[1].x - corners[0].x;
    int h = corners[1].y - corners[0].y;
    if (w < 0) w = -w;
    if (h < 0) h = -h;
    const int mode = art_flags & 0xF;
    const bool small_first = (art_flags & kFullCardArtSmallFirst) != 0;
    if (mode == kFullCardArtCachedOnly) {
        if (IsBigArtIn(card, version) != nullptr) {
            DrawBigArt(hdc, &kPictureRect, card, version);
        } else {
            DrawSmallArt(hdc, &kPictureRect, card, version);
        }
    } else if (mode == kFullCardArtLoad) {
        // A picture cached at another size is loaded again at this one rather than stretched: made for a smaller
        // card (a row of ante cards, say) it came out in blocks, the number painted in the art a row of squares, and
        // a card looks the same whichever card its picture was last made for.
        const ArtCacheEntry* cached = IsBigArtIn(card, version);
        if (cached == nullptr || cached->width != w || cached->height != h) {
            if (small_first && cached == nullptr && IsSmallArtIn(card, version))
                DrawSmallArt(hdc, &kPictureRect, card, version);
            LoadBigArt(card, version, w, h);
        }
        DrawBigArt(hdc, &kPictureRect, card, version);
    } else {
        if (small_first && IsBigArtIn(card, version) == nullptr && IsSmallArtIn(card, version))
            DrawSmallArt(hdc, &kPictureRect, card, version);
        if (LoadBigArt(card, version, w, h)) {
            DrawBigArt(hdc, &kPictureRect, card, version);
        } else {
            DrawSmallArt(hdc, &kPictureRect, card, version);
        }
    }
    return IsBigArtRightSize(card, version, w, h);
}

}  // namespace

// ---- texts ------------------------------------------------------------------------------------------------

void FormatPowerOrToughness(int32_t value, char* out, size_t out_size)
{
    if (value == 100) {
        std::snprintf(out, out_size, "*");
    } else if (value > 100) {
        std::snprintf(out, out_size, "%d+*", value - 100);
    } else {
        std::snprintf(out, out_size, "%d", value);
    }
}

void FormatPowerToughness(int32_t power, int32_t toughness, char* out, size_t out_size)
{
    if (out == nullptr || out_size == 0) return;
    out[0] = '\0';
    if (power == 0 && toughness == 0) return;
    char p[16];
    char t[16];
    FormatPowerOrToughness(power, p, sizeof p);
    FormatPowerOrToughness(toughness, t, sizeof t);
    std::snprintf(out, out_size, "%s/%s", p, t);
}

void StripWordMarks(const char* rules, char* out, size_t out_size)
{
    if (out == nullptr || out_size == 0) return;
    const size_t limit = out_size - 1 < kRulesCopyChars ? out_size - 1 : kRulesCopyChars;
    std::snprintf(out, limit + 1, "%s", rules != nullptr ? rules : "");
    // Each marker in its own pass, longest first, so that "|H1" never leaves a "1" behind.
    for (const char* marker : {"|H1", "|H2", "|H3", "|H4", "|H", "|S1", "|S2", "|S3", "|S4", "|S"}) remove_all(out, marker);
}

void FormatArtistLine(const char* format, const char* artist, char* out, size_t out_size)
{
    if (out == nullptr || out_size == 0) return;
    size_t n = 0;
    bool used = false;
    auto put = [&](char c) {
        if (n + 1 < out_size) out[n++] = c;
    };
    for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's' && !used) {
            for (const char* a = artist != nullptr ? artist : ""; *a != '\0'; ++a) put(*a);
            used = true;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else {
            put(*p);
        }
    }
    out[n] = '\0';
}

int CardSetSymbolCell(int32_t set_flags)
{
    if (set_flags & (0x800 | 0x80 | 0x10)) return -1;
    if ((set_flags & 0x12E) == 0) return -1;
    if (set_flags & 0x20) return 0;
    if (set_flags & 0x100) return 2;
    if (set_flags & 0x4) return 4;
    if (set_flags & 0x2) return 6;
    return 8;
}

// ---- pieces ------------------------------------------------------------------------------------------------

int CardSetSymbolLeft(const RECT* rect, int32_t set_flags)
{
    if (rect == nullptr) return 0;
    int strip_width = 0, strip_height = 0;
    if (global_CardSets != nullptr) CardArt_BitmapSize(global_CardSets, &strip_width, &strip_height);
    if (CardSetSymbolCell(set_flags) < 0 || strip_height <= 0) return rect->right;
    return rect->right - strip_width / 10 * (rect->bottom - rect->top) / strip_height;
}

void DrawCardSet(HDC hdc, const RECT* rect, int32_t set_flags)
{
    if (hdc == nullptr || rect == nullptr || global_CardSets == nullptr) return;
    const int cell = CardSetSymbolCell(set_flags);
    if (cell < 0) return;
    int strip_width = 0, strip_height = 0;
    CardArt_BitmapSize(global_CardSets, &strip_width, &strip_height);
    if (strip_height <= 0) return;
    const int cell_width = strip_width / 10;
    const RECT symbol{CardSetSymbolLeft(rect, set_flags), rect->top, rect->right, rect->bottom};
    DrawMaskedBitmapToRect(hdc, &symbol, global_CardSets, cell_width, strip_height, cell * cell_width, 0,
                           (cell + 1) * cell_width, 0);
}

void DrawCardBack(HDC hdc, const RECT* rect)
{
    if (hdc == nullptr || rect == nullptr) return;
    fill_stock(hdc, *rect, BLACK_BRUSH);
    if (global_CardBack == nullptr) return;
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const int dx = 3 * width < 200 ? 1 : 3 * width / 100;
    const int dy = height < 100 ? 1 : height / 50;
    const RECT inner{rect->left + dx, rect->top + dy, rect->right - dx, rect->bottom - dy};
    DrawBitmapToRect(hdc, &inner, global_CardBack);
}

void DrawCardBackground(HDC hdc, const RECT*, const RawCardRecord* record)
{
    if (hdc == nullptr || record == nullptr) return;
    const RECT card{0, 0, 200, 280};
    CardBackground* background = GetCardBackgroundPointer(record);
    if (!LoadCardBackground(background)) {
        fill_stock(hdc, card, WHITE_BRUSH);
        return;
    }
    int width = 0, height = 0;
    CardArt_BitmapSize(background->picture, &width, &height);
    const int upper = height * 59 / 100;
    DrawBitmapSubrectToRect(hdc, &card, background->picture, 0, 0, width, upper);
    // The title rows once more under the title, so the picture's top edge on the full card stays hidden.
    const RECT band{0, 22, 200, 52};
    DrawBitmapSubrectToRect(hdc, &band, background->picture, 0, 2, width, upper * 11 / 100 + 2);
}

namespace {

// Where a small card's title and its shadow start, in the card's units.
struct SmallTitlePlace {
    int left = 2;
    int shadow_left = 5;
    bool fits = true;  // the title, in the cut selected, ends before the card's right border
    bool room = true;  // a pixel of the card lies between the title's start and its right border
};

// Maps the card's 200 x 280 units over the rectangle and selects the title's cut of the font. The card's
// border, drawn over the title, is its outermost column of pixels: on a small card two units are less than a
// pixel, and the title starts a pixel in so that the border leaves its first letter whole. A title longer than
// the card is drawn whole in a smaller cut of the font, its shadow ending before the right border, rather than
// cut at the card's edge.
SmallTitlePlace place_small_title(HDC hdc, const RECT* rect, const char* title, int least_pixels)
{
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 200, 280, nullptr);
    SetViewportExtEx(hdc, rect->right - rect->left, rect->bottom - rect->top, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    SetViewportOrgEx(hdc, rect->left, rect->top, nullptr);
    // Two pixels in from the card's edge: at one the letters touched it.
    SmallTitlePlace place;
    // A card a few pixels wide never gets two pixels between its edge and a unit inside it: the title then starts
    // at the card's right border, which is as far in as it can go.
    while (place.left < 200 && device_x(hdc, place.left) < device_x(hdc, 0) + 2) ++place.left;
    place.shadow_left = place.left + 3;
    place.room = device_x(hdc, 200) - 1 - device_x(hdc, place.shadow_left) > 0;
    place.fits = place.room;
    if (place.room && g_smallCardTitleFont != nullptr) {
        const int room = device_x(hdc, 200) - 1 - device_x(hdc, place.shadow_left);
        // The cut's height is in the card's units: the least that makes the line's pixels, rounded up.
        const int card_pixels = std::max(1, device_y(hdc, 280) - device_y(hdc, 0));
        const int least = (least_pixels * 280 + card_pixels - 1) / card_pixels;
        select_font_fitting(hdc, g_smallCardTitleFont, title, room, 0, least);
        place.fits = TextDeviceWidth(hdc, title, -1) <= room;
    }
    return place;
}

void copy_small_title(char (&title)[kSmallTitleChars + 1], const char* text)
{
    std::snprintf(title, sizeof title, "%s", text != nullptr ? text : "");
}

}  // namespace

int SmallCardTitleFits(HDC hdc, const RECT* rect, const char* text, int least_pixels)
{
    if (hdc == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return 0;
    char title[kSmallTitleChars + 1];
    copy_small_title(title, text);
    const int saved = SaveDC(hdc);
    const bool fits = place_small_title(hdc, rect, title, least_pixels).fits;
    RestoreDC(hdc, saved);
    return fits ? 1 : 0;
}

void DrawSmallCardTitle(HDC hdc, const RECT* rect, const char* text, int colour_mode, int transparent, int least_pixels)
{
    // A card window with no room (a hand row not shown) has no title to show.
    if (hdc == nullptr || rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) return;
    char title[kSmallTitleChars + 1];
    copy_small_title(title, text);
    const int saved = SaveDC(hdc);
    const COLORREF colour = colour_mode == 0 ? g_smallCardTitleColor
                            : colour_mode == 2 ? g_smallCardTitleAltColor
                                               : g_smallCardTitleFallbackColor;
    const SmallTitlePlace place = place_small_title(hdc, rect, title, least_pixels);
    if (!place.room) {
        RestoreDC(hdc, saved);
        return;
    }
    const int left = place.left, shadow_left = place.shadow_left;
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    if (transparent) {
        SetBkMode(hdc, TRANSPARENT);
    } else if (title[0] != '\0') {
        // An opaque title: its background painted behind the shadow's cell.
        SIZE extent{};
        ValdrenneGetTextExtentPoint32A(hdc, title, -1, &extent);
        const RECT cell{shadow_left, 1, shadow_left + extent.cx, 1 + extent.cy};
        HBRUSH brush = ValdrenneCreateSolidBrush(g_smallCardTitleBackgroundColor);
        ValdrenneFillRect(hdc, &cell, brush);
        ValdrenneDeleteObject(brush);
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, g_smallCardTitleBackgroundColor);
    }
    if (title[0] != '\0') {
        SetTextColor(hdc, g_cardTextShadowColor);
        TextOutA(hdc, shadow_left, 1, title, -1);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, colour);
        TextOutA(hdc, left, -2, title, -1);
    }
    RestoreDC(hdc, saved);
}

// ---- the two cards -------------------------------------------------------------------------------------------

int DrawFullCard(HDC hdc, const RECT* rect, const RawCardRecord* record, int art_version, int art_flags,
                 int expand_text, const char* artist_format)
{
    if (hdc == nullptr || rect == nullptr || record == nullptr) return 0;
    const int saved = SaveDC(hdc);
    g_legible_texts_only = (art_flags & kFullCardLegibleTextsOnly) != 0;
    SetMapMode(hdc, MM_ISOTROPIC);
    SetWindowExtEx(hdc, 200, 300, nullptr);
    SetViewportExtEx(hdc, rect->right - rect->left, rect->bottom - rect->top, nullptr);
    SetWindowOrgEx(hdc, 100, 150, nullptr);
    SetViewportOrgEx(hdc, (rect->left + rect->right) / 2, (rect->top + rect->bottom) / 2, nullptr);

    // 1. Frame.
    HBRUSH frame = ValdrenneCreateSolidBrush((record->set_mask & 0x90) != 0 ? g_defaultCardFrameColor
                                                                            : g_alternateCardFrameColor);
    HGDIOBJ old_brush = ValdrenneSelectObject(hdc, frame);
    HGDIOBJ old_pen = ValdrenneSelectObject(hdc, GetStockObject(NULL_PEN));
    RoundRect(hdc, 0, 0, 200, 300, 3, 3);
    ValdrenneSelectObject(hdc, old_brush);
    ValdrenneSelectObject(hdc, old_pen);
    ValdrenneDeleteObject(frame);

    // 2. Background.
    CardBackground* background = GetCardBackgroundPointer(record);
    const RECT background_rect{6, 6, 194, 294};
    if (LoadCardBackground(background)) {
        DrawBitmapToRect(hdc, &background_rect, background->picture);
    } else {
        fill_stock(hdc, background_rect, WHITE_BRUSH);
    }

    // How far the text box grows, known before anything is drawn where it may go: the type line then goes up
    // with it, drawn once where it is read.
    char rules[kRulesCopyChars + 1];
    StripWordMarks(record->rules_text, rules, sizeof rules);
    const char* flavour = record->flavour_text != nullptr ? record->flavour_text : "";
    const bool with_text = (art_flags & kFullCardWithoutText) == 0;
    const int grow = with_text ? text_box_growth(hdc, rules, flavour, (expand_text & 0xFF) != 0) : 0;

    // 3-6. Title, power and toughness, type line, artist line. A line too long for its place, up to the cost,
    // the set symbol or the power and toughness, is drawn in a smaller cut of its font.
    SetBkMode(hdc, TRANSPARENT);
    const bool has_cost = record->kind_code != 0 && record->kind_code != 5 && record->kind_code != 8;
    uint8_t cost[9];
    CardRecordCostBytes(record->cost, record->cost_byte8, cost);
    if (g_bigCardTitleFont != nullptr) {
        const int stop = has_cost ? std::min<int>(kTitleRect.right, CastingCostLeft(&kCostRect, cost) - kLineGap)
                                  : static_cast<int>(kTitleRect.right);
        // The line keeps two pixels from the bar's top and bottom: a line as high as the bar, centred on it, took
        // a descender within a pixel of its lower edge.
        select_font_fitting(hdc, g_bigCardTitleFont, record->name != nullptr ? record->name : "",
                            room_before(hdc, kTitleRect.left, stop),
                            device_y(hdc, kTitlePanel.bottom) - device_y(hdc, kTitlePanel.top) - 2 * kTitleMargin);
    }
    {
        const TextRecordBox box(hdc, kTitlePanel);
        draw_shadowed_text(hdc, record->name, kTitleRect, kLineFormat | DT_LEFT);
    }
    valdrenne_text_record_box_push(hdc, &kBottomPanel);
    char text[160];
    FormatPowerToughness(record->power, record->toughness, text, sizeof text);
    int bottom_line_stop = kBottomLineRect.right;
    if (text[0] != '\0' && g_bigCardPowerToughnessFont != nullptr) {
        ValdrenneSelectObject(hdc, g_bigCardPowerToughnessFont);
        draw_shadowed_text(hdc, text, kBottomLineRect, kLineFormat | DT_RIGHT);
        SIZE extent{};
        ValdrenneGetTextExtentPoint32A(hdc, text, -1, &extent);
        bottom_line_stop = kBottomLineRect.right - extent.cx - kLineGap;
    }
    if (grow == 0) draw_type_line(hdc, record, 0);
    // Artist 0 of the table is "None": such a card has no artist to credit.
    const char* artist = record->artist_name;
    if (artist != nullptr && artist[0] != '\0' && std::strcmp(artist, "None") != 0 && artist_format != nullptr) {
        FormatArtistLine(artist_format, artist, text, sizeof text);
        if (g_bigCardSubtitleFont != nullptr)
            select_font_fitting(hdc, g_bigCardSubtitleFont, text, room_before(hdc, kBottomLineRect.left, bottom_line_stop));
        draw_shadowed_text(hdc, text, kBottomLineRect, kLineFormat | DT_LEFT);
    }

    valdrenne_text_record_box_pop(hdc);  // the bottom panel's texts are drawn
    // 7-9. Cost, set symbol (with the type line), picture.
    // The cost's symbols are left out where their figures would be too small to read, as a line is.
    if (has_cost && (!g_legible_texts_only || std::abs(device_y(hdc, kCostRect.bottom) - device_y(hdc, kCostRect.top)) >=
                                                  kLegibleSymbolPixels))
        DrawCastingCost(hdc, &kCostRect, cost);
    const int big_cached = draw_picture(hdc, record->card_id, art_version, art_flags);

    // 10-12. Rules and flavour text, in the box grown over the picture with the type bar above it.
    RECT text_rect = kRulesRect;
    if (grow > 0) {
        text_rect.top -= grow;
        draw_grown_text_box(hdc, background, grow);
        draw_type_line(hdc, record, grow);
    }
    SetTextColor(hdc, g_rulesTextColor);
    SetBkMode(hdc, TRANSPARENT);
    if (g_bigCardTextFont != nullptr && with_text) {
        const TextRecordBox box(hdc, RECT{kTextBoxRect.left, kTextBoxRect.top - grow, kTextBoxRect.right, kTextBoxRect.bottom});
        const CardTextFit fit = fit_card_text(hdc, text_rect, rules, flavour);
        ValdrenneSelectObject(hdc, fit.text);
        const bool readable = readable_here(hdc);
        const int rules_height = readable ? DrawManaText(hdc, &text_rect, rules, 1) >> 16 : 0;
        if (fit.flavour_length > 0 && readable) {
            const int third_line = text_height(hdc) / 3;
            ValdrenneSelectObject(hdc, fit.italic);
            RECT flavour_rect{text_rect.left, text_rect.top + rules_height + third_line, text_rect.right, text_rect.bottom};
            SetTextColor(hdc, g_rulesTextColor);
            if (flavour_rect.top < flavour_rect.bottom)
                DrawTextA(hdc, flavour, static_cast<int>(fit.flavour_length), &flavour_rect, DT_WORDBREAK | DT_NOPREFIX);
        }
    }
    g_legible_texts_only = false;
    RestoreDC(hdc, saved);
    return big_cached;
}

void DrawSmallCard(HDC hdc, const RECT* rect, const RawCardRecord* record, int art_version, int reload)
{
    if (hdc == nullptr || rect == nullptr || record == nullptr) return;
    const int saved = SaveDC(hdc);
    const int W = rect->right - rect->left;
    const int H = rect->bottom - rect->top;
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 200, 280, nullptr);
    SetViewportExtEx(hdc, W, H, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    SetViewportOrgEx(hdc, rect->left, rect->top, nullptr);

    DrawCardBackground(hdc, rect, record);
    DrawSmallCardTitle(hdc, rect, record->second_name, 0, 1);
    HGDIOBJ old_brush = ValdrenneSelectObject(hdc, GetStockObject(NULL_BRUSH));
    HGDIOBJ old_pen = g_cardBorderPen != nullptr ? ValdrenneSelectObject(hdc, g_cardBorderPen) : nullptr;
    Rectangle(hdc, 0, 0, 200, 280);
    ValdrenneSelectObject(hdc, old_brush);
    if (old_pen != nullptr) ValdrenneSelectObject(hdc, old_pen);

    // Device units from here, still measured from the rectangle's top-left.
    SetMapMode(hdc, MM_TEXT);
    const RECT picture{W * 18 / 228, H * 8 / 100 + H * 11 / 100 - 2, W * 211 / 228 + 1, H * 178 / 191};
    const int w = picture.right - picture.left;
    const int h = picture.bottom - picture.top;
    const int card = record->card_id;
    if (!IsSmallArtIn(card, art_version)) {
        LoadSmallArt(card, art_version, w, h);
    } else if (reload) {
        ReloadSmallArtIfWrongSize(card, art_version, w, h);
    }
    if (!DrawSmallArt(hdc, &picture, card, art_version)) {
        LoadBigArt(card, art_version, w, h);
        DrawBigArt(hdc, &picture, card, art_version);
    }
    RestoreDC(hdc, saved);
}

COLORREF InkReadableOnGround(HDC hdc, const RECT* logical, COLORREF ink, COLORREF other)
{
    if (hdc == nullptr || logical == nullptr) return ink;
    POINT corners[2] = {{logical->left, logical->top}, {logical->right, logical->bottom}};
    LPtoDP(hdc, corners, 2);
    const int x0 = std::min(corners[0].x, corners[1].x), x1 = std::max(corners[0].x, corners[1].x);
    const int y0 = std::min(corners[0].y, corners[1].y), y1 = std::max(corners[0].y, corners[1].y);
    constexpr int kAcross = 16, kDown = 4;
    double sum = 0;
    int read = 0;
    for (int i = 0; i < kAcross; ++i)
        for (int j = 0; j < kDown; ++j) {
            const COLORREF ground = GetPixel(hdc, x0 + (x1 - x0) * (2 * i + 1) / (2 * kAcross), y0 + (y1 - y0) * (2 * j + 1) / (2 * kDown));
            if (ground == CLR_INVALID) continue;
            sum += valdrenne_relative_luminance(ground);
            ++read;
        }
    if (read == 0) return ink;
    const double ground = sum / read;
    const DeviceContext* dc = hdc;
    const double a = valdrenne_relative_luminance(valdrenne_dc_resolve_color(dc, ink));
    const double b = valdrenne_relative_luminance(valdrenne_dc_resolve_color(dc, other));
    return valdrenne_luminance_contrast(b, ground) > valdrenne_luminance_contrast(a, ground) ? other : ink;
}
