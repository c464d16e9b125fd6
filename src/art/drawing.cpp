// The full card, the small card, the card back, the set symbol and the card backgrounds.
#include "art/drawing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/mana_symbols.h"
#include "data/card_db.h"
#include "win32/gdi_compat.h"

namespace {

constexpr int kRulesCopyChars = 999;
constexpr int kSmallTitleChars = 111;

// Text rectangles of the full card, logical units.
constexpr RECT kTitleRect{10, 5, 188, 21};
constexpr RECT kBottomLineRect{12, 276, 188, 292};
constexpr RECT kTypeLineRect{12, 168, 186, 179};
constexpr RECT kCostRect{12, 8, 190, 20};
constexpr RECT kSetRect{12, 169, 186, 180};
constexpr RECT kPictureRect{21, 25, 181, 164};
constexpr RECT kRulesRect{28, 185, 174, 268};
constexpr RECT kTextBoxRect{20, 180, 182, 271};
// The highest the grown text may start: the box's top edge then meets the picture's top.
constexpr int kLowestExpandedTextTop = kPictureRect.top + (kRulesRect.top - kTextBoxRect.top);

void fill_stock(HDC hdc, const RECT& rect, int stock)
{
    ValdrenneFillRect(hdc, &rect, static_cast<HBRUSH>(GetStockObject(stock)));
}

// Every text of the full card but the rules and flavour: once in the shadow colour a unit down and right,
// then in the title colour in place.
void draw_shadowed_text(HDC hdc, const char* text, RECT rect, UINT format)
{
    if (text == nullptr || text[0] == '\0') return;
    RECT shadow = rect;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(hdc, g_cardTextShadowColor);
    DrawTextA(hdc, text, -1, &shadow, format);
    SetTextColor(hdc, g_cardTitleTextColor);
    DrawTextA(hdc, text, -1, &rect, format);
}

// The name stops left of the casting cost: one longer than the room left there is written in a smaller size of the
// title's font, where it ran under the cost's symbols.
void draw_title(HDC hdc, const RawCardRecord* record, UINT format)
{
    RECT rect = kTitleRect;
    if (record->kind_code != 0 && record->kind_code != 5 && record->kind_code != 8) {
        uint8_t cost[9];
        CardRecordCostBytes(record->cost, record->cost_byte8, cost);
        char text[2600];
        BuildCostString(cost, text, sizeof text);
        int symbols = 0;
        for (const char* p = text; *p != '\0' && GetNextManaSymbol(&p) != 0;) ++symbols;
        if (symbols > 0) rect.right = std::min(rect.right, kCostRect.right - (kCostRect.bottom - kCostRect.top) * symbols - 3);
    }
    HFONT smaller = nullptr;
    LOGFONTA font{};
    SIZE extent{};
    // The shadow falls a unit to the right of the letters.
    const int room = rect.right - rect.left - 1;
    if (g_bigCardTitleFont != nullptr && record->name != nullptr && room > 0 &&
        valdrenne_GetObjectA(g_bigCardTitleFont, sizeof font, &font) > 0) {
        ValdrenneSelectObject(hdc, g_bigCardTitleFont);
        // Hinting keeps a smaller size from narrowing the name in proportion: a few tries, each from the last width.
        for (int tries = 0; tries < 6 && ValdrenneGetTextExtentPoint32A(hdc, record->name, -1, &extent) && extent.cx > room; ++tries) {
            const int height = font.lfHeight * room / extent.cx;
            font.lfHeight = height == font.lfHeight ? height - (height > 0 ? 1 : -1) : height;
            HFONT next = CreateFontIndirectA(&font);
            if (next == nullptr) break;
            ValdrenneSelectObject(hdc, next);
            if (smaller != nullptr) ValdrenneDeleteObject(smaller);
            smaller = next;
        }
    }
    draw_shadowed_text(hdc, record->name, rect, format);
    if (smaller != nullptr) {
        ValdrenneSelectObject(hdc, g_bigCardTitleFont);
        ValdrenneDeleteObject(smaller);
    }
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
        if (IsBigArtIn(card, version) == nullptr) {
            if (small_first && IsSmallArtIn(card, version)) DrawSmallArt(hdc, &kPictureRect, card, version);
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

void DrawCardSet(HDC hdc, const RECT* rect, int32_t set_flags)
{
    if (hdc == nullptr || rect == nullptr || global_CardSets == nullptr) return;
    const int cell = CardSetSymbolCell(set_flags);
    if (cell < 0) return;
    int strip_width = 0, strip_height = 0;
    CardArt_BitmapSize(global_CardSets, &strip_width, &strip_height);
    if (strip_height <= 0) return;
    const int cell_width = strip_width / 10;
    const int height = rect->bottom - rect->top;
    const RECT symbol{rect->right - cell_width * height / strip_height, rect->top, rect->right, rect->bottom};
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

void DrawSmallCardTitle(HDC hdc, const RECT* rect, const char* text, int colour_mode, int transparent)
{
    if (hdc == nullptr || rect == nullptr) return;
    char title[kSmallTitleChars + 1];
    std::snprintf(title, sizeof title, "%s", text != nullptr ? text : "");
    const int saved = SaveDC(hdc);
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExtEx(hdc, 200, 280, nullptr);
    SetViewportExtEx(hdc, rect->right - rect->left, rect->bottom - rect->top, nullptr);
    SetWindowOrgEx(hdc, 0, 0, nullptr);
    SetViewportOrgEx(hdc, rect->left, rect->top, nullptr);
    const COLORREF colour = colour_mode == 0 ? g_smallCardTitleColor
                            : colour_mode == 2 ? g_smallCardTitleAltColor
                                               : g_smallCardTitleFallbackColor;
    if (g_smallCardTitleFont != nullptr) ValdrenneSelectObject(hdc, g_smallCardTitleFont);
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    if (transparent) {
        SetBkMode(hdc, TRANSPARENT);
    } else if (title[0] != '\0') {
        // An opaque title: its background painted behind the shadow's cell.
        SIZE extent{};
        ValdrenneGetTextExtentPoint32A(hdc, title, -1, &extent);
        const RECT cell{5, 1, 5 + extent.cx, 1 + extent.cy};
        HBRUSH brush = ValdrenneCreateSolidBrush(g_smallCardTitleBackgroundColor);
        ValdrenneFillRect(hdc, &cell, brush);
        ValdrenneDeleteObject(brush);
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, g_smallCardTitleBackgroundColor);
    }
    if (title[0] != '\0') {
        SetTextColor(hdc, g_cardTextShadowColor);
        TextOutA(hdc, 5, 1, title, -1);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, colour);
        TextOutA(hdc, 2, -2, title, -1);
    }
    RestoreDC(hdc, saved);
}

// ---- the two cards -------------------------------------------------------------------------------------------

int DrawFullCard(HDC hdc, const RECT* rect, const RawCardRecord* record, int art_version, int art_flags,
                 int expand_text, const char* artist_format)
{
    if (hdc == nullptr || rect == nullptr || record == nullptr) return 0;
    const int saved = SaveDC(hdc);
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

    // 3-6. Title, power and toughness, type line, artist line.
    SetBkMode(hdc, TRANSPARENT);
    const UINT line = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    draw_title(hdc, record, line | DT_LEFT);
    char text[160];
    FormatPowerToughness(record->power, record->toughness, text, sizeof text);
    if (text[0] != '\0' && g_bigCardPowerToughnessFont != nullptr) {
        ValdrenneSelectObject(hdc, g_bigCardPowerToughnessFont);
        draw_shadowed_text(hdc, text, kBottomLineRect, line | DT_RIGHT);
    }
    if (record->kind_code != -1 && record->kind_code != 0 && g_bigCardSubtitleFont != nullptr) {
        ValdrenneSelectObject(hdc, g_bigCardSubtitleFont);
        draw_shadowed_text(hdc, record->type_text, kTypeLineRect, line | DT_LEFT);
    }
    // Artist 0 of the table is "None": such a card has no artist to credit.
    const char* artist = record->artist_name;
    if (artist != nullptr && artist[0] != '\0' && std::strcmp(artist, "None") != 0 && artist_format != nullptr) {
        FormatArtistLine(artist_format, artist, text, sizeof text);
        if (g_bigCardSubtitleFont != nullptr) ValdrenneSelectObject(hdc, g_bigCardSubtitleFont);
        draw_shadowed_text(hdc, text, kBottomLineRect, line | DT_LEFT);
    }

    // 7-9. Cost, set symbol, picture.
    if (record->kind_code != 0 && record->kind_code != 5 && record->kind_code != 8) {
        uint8_t cost[9];
        CardRecordCostBytes(record->cost, record->cost_byte8, cost);
        DrawCastingCost(hdc, &kCostRect, cost);
    }
    if (record->set_mask != -1) DrawCardSet(hdc, &kSetRect, record->set_mask);
    const int big_cached = draw_picture(hdc, record->card_id, art_version, art_flags);

    // 10-12. Rules and flavour text.
    char rules[kRulesCopyChars + 1];
    StripWordMarks(record->rules_text, rules, sizeof rules);
    const char* flavour = record->flavour_text != nullptr ? record->flavour_text : "";
    SetTextColor(hdc, g_rulesTextColor);
    SetBkMode(hdc, TRANSPARENT);
    RECT text_rect = kRulesRect;
    RECT box = kTextBoxRect;
    if ((expand_text & 0xFF) != 0 && g_bigCardTextFont != nullptr) {
        ValdrenneSelectObject(hdc, g_bigCardTextFont);
        const int rules_height = CalcDrawManaText(hdc, &text_rect, rules) >> 16;
        int needed = rules_height;
        if (flavour[0] != '\0' && g_bigCardTextItalicFont != nullptr) {
            const int half_line = text_height(hdc) / 2;
            ValdrenneSelectObject(hdc, g_bigCardTextItalicFont);
            RECT measure{text_rect.left, 0, text_rect.right, 0};
            needed = rules_height + half_line + DrawTextA(hdc, flavour, -1, &measure, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        }
        const int room = text_rect.bottom - text_rect.top;
        if (needed > room) {
            // The box grows over the picture but never past its top, so that it stays inside the card and
            // leaves the title readable; what does not fit then is cut at the box's bottom.
            const int grow = std::min(needed - room, text_rect.top - kLowestExpandedTextTop);
            text_rect.top -= grow;
            box.top -= grow;
            if (background->picture != nullptr) {
                int width = 0, height = 0;
                CardArt_BitmapSize(background->picture, &width, &height);
                DrawBitmapSubrectToRect(hdc, &box, background->picture, width * 73 / 1000, height * 605 / 1000,
                                        width * 857 / 1000, height * 320 / 1000);
            } else {
                fill_stock(hdc, box, WHITE_BRUSH);
            }
        }
    }
    if (g_bigCardTextFont != nullptr) {
        ValdrenneSelectObject(hdc, g_bigCardTextFont);
        const int rules_height = DrawManaText(hdc, &text_rect, rules, 1) >> 16;
        if (flavour[0] != '\0' && g_bigCardTextItalicFont != nullptr) {
            const int third_line = text_height(hdc) / 3;
            ValdrenneSelectObject(hdc, g_bigCardTextItalicFont);
            RECT flavour_rect{text_rect.left, text_rect.top + rules_height + third_line, text_rect.right, text_rect.bottom};
            SetTextColor(hdc, g_rulesTextColor);
            if (flavour_rect.top < flavour_rect.bottom) DrawTextA(hdc, flavour, -1, &flavour_rect, DT_WORDBREAK | DT_NOPREFIX);
        }
    }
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
