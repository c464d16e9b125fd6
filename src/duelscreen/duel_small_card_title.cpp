#include "duelscreen/duel_small_card_title.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/drawcardlib_main.h"
#include "art/drawing.h"
#include "duelscreen/duel_small_card.h"
#include "win32/gdi_compat.h"

namespace {

// The card drawing library lays a small card out in 200 x 280 units and writes its title at x 2 (the shadow
// at x 5, y 3 units lower).
constexpr int kCardUnitsWide = 200;
constexpr int kCardUnitsHigh = 280;
constexpr int kShadowStart = 5;
// The title ends this many hundredths of the card's width in from its right edge: inside the frame's border.
constexpr int kEdgePercent = 3;
constexpr int kTagGap = 2;
// Each try at a smaller title is this share (in thousandths) of the one before; the last allowed is a third of
// the full size, past which the name is drawn at that size whatever it covers.
constexpr int kShrinkPerMille = 970;
constexpr int kSmallestPerMille = 330;
// The least card height whose title a player reads: the board's card, 128 pixels high at 1024 x 768, writes its
// title's capitals 7 pixels high. A card drawn smaller (a list of cards to pick from, a question's second card)
// keeps its title at that size, at the band's top, shortened with an ellipsis where the band ends before it.
constexpr int kReadableCardHeight = 128;
constexpr int kTitleBytes = 112;

struct Extent {
    int right = 0;   // device x where the title's ink ends
    int height = 0;  // device height of its line
};

// Where the title ends and how high it is when the library draws it over the rectangle.
Extent title_extent(HDC dc, const RECT& r, const char* title)
{
    Extent e;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return e;
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, kCardUnitsWide, kCardUnitsHigh, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, r.left, r.top, nullptr);
    if (g_smallCardTitleFont != nullptr) ValdrenneSelectObject(dc, g_smallCardTitleFont);
    SIZE size{};
    ValdrenneGetTextExtentPoint32A(dc, title, -1, &size);
    RestoreDC(dc, saved);
    // The units are rounded on the way from device pixels and back: one pixel more keeps the last stroke in.
    e.right = r.left + (kShadowStart + size.cx) * w / kCardUnitsWide + 1;
    e.height = size.cy * h / kCardUnitsHigh;
    return e;
}

}  // namespace

int small_card_title_right(const RECT* rect, int tag_player, int tag_card)
{
    if (rect == nullptr) return 0;
    int right = rect->right - (rect->right - rect->left) * kEdgePercent / 100;
    if (id_tag_shown(tag_player, tag_card)) {
        RECT tag{};
        get_id_tag_rect(&tag, rect);
        right = std::min(right, static_cast<int>(tag.left) - kTagGap);
    }
    return right;
}

namespace {

// The title on a card drawn lower than kReadableCardHeight: at the readable size, cut to the last letters that end
// in the room before `right` followed by an ellipsis.
void draw_readable_title(HDC dc, const RECT& whole, const char* title, int colour_mode, int transparent, int right)
{
    RECT scaled{whole.left, whole.top, std::max<LONG>(whole.left + 1, right), whole.top + kReadableCardHeight};
    char shown[kTitleBytes];
    std::snprintf(shown, sizeof shown, "%s", title);
    size_t length = std::strlen(shown);
    while (length > 0 && title_extent(dc, scaled, shown).right > right) {
        --length;
        while (length > 0 && shown[length - 1] == ' ') --length;
        std::snprintf(shown + length, sizeof shown - length, "...");
    }
    DrawSmallCardTitle(dc, &scaled, shown, colour_mode, transparent);
}

}  // namespace

void draw_small_card_title_within(HDC dc, const RECT* rect, const char* title, int colour_mode, int transparent,
                                  int right)
{
    if (dc == nullptr || rect == nullptr || title == nullptr) return;
    const RECT whole = *rect;
    if (whole.bottom - whole.top < kReadableCardHeight && whole.right > whole.left && title[0] != '\0') {
        draw_readable_title(dc, whole, title, colour_mode, transparent, right);
        return;
    }
    const Extent full = title_extent(dc, whole, title);
    if (title[0] == '\0' || full.right <= right || full.right <= whole.left) {
        DrawSmallCardTitle(dc, &whole, title, colour_mode, transparent);
        return;
    }
    // The library fits a title to its card by itself, in smaller cuts of its font: given a card that ends where
    // the room ends, of the card's own height (the font's size is taken on the height), it fits the title to
    // the room. Only a name too long for the library's smallest cut has the whole card drawn smaller, about its
    // top left corner, its line's middle kept where the full-size line's middle was.
    RECT room = whole;
    room.right = std::max<LONG>(whole.left + 1, right);
    const int h = whole.bottom - whole.top;
    if (SmallCardTitleFits(dc, &room, title)) {
        DrawSmallCardTitle(dc, &room, title, colour_mode, transparent);
        return;
    }
    int per_mille = 1000;
    RECT scaled = room;
    for (; per_mille >= kSmallestPerMille; per_mille = per_mille * kShrinkPerMille / 1000) {
        scaled.bottom = whole.top + h * per_mille / 1000;
        if (SmallCardTitleFits(dc, &scaled, title)) break;
    }
    per_mille = std::max(per_mille, kSmallestPerMille);
    scaled.bottom = whole.top + h * per_mille / 1000;
    const int lower = (full.height - title_extent(dc, scaled, title).height) / 2;
    OffsetRect(&scaled, 0, std::max(lower, 0));
    DrawSmallCardTitle(dc, &scaled, title, colour_mode, transparent);
}

void draw_small_card_without_title(HDC dc, const RECT* rect, const RawCardRecord* record, int art_version, int reload)
{
    if (record == nullptr) return;
    RawCardRecord untitled = *record;
    untitled.name = "";
    untitled.second_name = "";
    DrawSmallCard(dc, rect, &untitled, art_version, reload);
}
