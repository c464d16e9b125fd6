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
// The least card height whose title a player reads: the board's card, 128 pixels high at 1024 x 768, writes its
// title's capitals 7 pixels high. A card drawn smaller (a list of cards to pick from, a question's second card)
// keeps its title at that size, at the band's top, shortened with an ellipsis where the band ends before it.
constexpr int kReadableCardHeight = 128;
constexpr int kTitleBytes = 112;
// A name is drawn no smaller than a line of this many device pixels: below it the bold title font runs an i's dot
// into its stem, and "Wayside Chalice" reads "Wayslde Challce".
constexpr int kLeastTitlePixels = 9;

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

// The title as it is drawn: the text shown and the rectangle DrawSmallCardTitle is given.
struct TitleLayout {
    char shown[kTitleBytes] = "";
    RECT rect{};
};

// The title cut to the last letters that end before `right`, when drawn over `rect`, followed by an ellipsis.
void shorten(HDC dc, const RECT& rect, TitleLayout* layout, int right, bool (*fits)(HDC, const RECT&, const char*, int))
{
    size_t length = std::strlen(layout->shown);
    while (length > 0 && !fits(dc, rect, layout->shown, right)) {
        --length;
        while (length > 0 && layout->shown[length - 1] == ' ') --length;
        std::snprintf(layout->shown + length, sizeof layout->shown - length, "...");
    }
}

bool ends_before(HDC dc, const RECT& rect, const char* title, int right)
{
    return title_extent(dc, rect, title).right <= right;
}

bool library_fits(HDC dc, const RECT& rect, const char* title, int)
{
    return SmallCardTitleFits(dc, &rect, title, kLeastTitlePixels) != 0;
}

// A card drawn lower than kReadableCardHeight writes its title at the readable size, shortened where its room ends.
// A board's card writes it whole at its full size where it ends in its room; else the library fits it to the room
// in a smaller cut of its font (never so small that an i's dot runs into its stem), and a name too long for that is
// shortened with an ellipsis.
TitleLayout layout_title(HDC dc, const RECT& whole, const char* title, int right)
{
    TitleLayout layout;
    std::snprintf(layout.shown, sizeof layout.shown, "%s", title);
    layout.rect = whole;
    if (title[0] == '\0' || whole.right <= whole.left) return layout;
    if (whole.bottom - whole.top < kReadableCardHeight) {
        layout.rect = RECT{whole.left, whole.top, std::max<LONG>(whole.left + 1, right), whole.top + kReadableCardHeight};
        shorten(dc, layout.rect, &layout, right, ends_before);
        return layout;
    }
    if (title_extent(dc, whole, title).right <= right) return layout;
    // The library fits a title to its card by itself: given a card that ends where the room ends, of the card's own
    // height (the font's size is taken on the height), it fits the title to the room.
    layout.rect.right = std::max<LONG>(whole.left + 1, right);
    shorten(dc, layout.rect, &layout, right, library_fits);
    return layout;
}

}  // namespace

int small_card_title_ink_right(HDC dc, const RECT* rect, const char* title, int right)
{
    if (dc == nullptr || rect == nullptr || title == nullptr || title[0] == '\0') return rect != nullptr ? rect->left : 0;
    const TitleLayout layout = layout_title(dc, *rect, title, right);
    return std::min(title_extent(dc, layout.rect, layout.shown).right, right);
}

void draw_small_card_title_within(HDC dc, const RECT* rect, const char* title, int colour_mode, int transparent,
                                  int right)
{
    if (dc == nullptr || rect == nullptr || title == nullptr) return;
    const TitleLayout layout = layout_title(dc, *rect, title, right);
    DrawSmallCardTitle(dc, &layout.rect, layout.shown, colour_mode, transparent, kLeastTitlePixels);
}

void draw_small_card_without_title(HDC dc, const RECT* rect, const RawCardRecord* record, int art_version, int reload)
{
    if (record == nullptr) return;
    RawCardRecord untitled = *record;
    untitled.name = "";
    untitled.second_name = "";
    DrawSmallCard(dc, rect, &untitled, art_version, reload);
}
