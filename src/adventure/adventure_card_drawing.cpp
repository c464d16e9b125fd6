/*
 * Puts cards and captions on the screen. A position in 320 x 240 design units is scaled to a pixel
 * rectangle, the card is drawn through the main device context clipped to it, and a non-empty
 * caption follows on a banner just above. One function works out the banner from a card rectangle,
 * and the free-standing banner reuses it with a rectangle of no width.
 */
#include "adventure/adventure_card_drawing.h"

#include <cstring>

#include "adventure/adventure_ui.h"
#include "adventure/screen_kit.h"
#include "art/drawing.h"
#include "art/text.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/valdrenne_global_strings.h"
#include "win32/gdi_compat.h"

EncodedSprite* g_endtop_banner_sprite = nullptr;

namespace {

constexpr int kFullWidth = 80, kFullHeight = 112, kSmallSize = 48;
// 127 + 112 = 239, so a full card of standard height ends inside the 240 rows.
constexpr int kLowestFullCardY = 127;
constexpr int kCaptionMargin = 3;

// Goes from table row to card_id to database record, and answers null when either index is out of
// range.
const RawCardRecord* record_of_row(int card)
{
    if (card < 0 || card >= CARD_TABLE_ROWS) return nullptr;
    const int card_id = global_cards_data[card].card_id;
    if (card_id < 0 || card_id >= global_available_slots || card_id >= CARD_DB_MAX_RECORDS) return nullptr;
    return &global_raw_cards_storage[card_id];
}

}  // namespace

void AdventureCardCaptionRect(const char* caption, const int* card_rect, int* rect)
{
    PageBounds screen = ScreenKitPage(0, 1);
    const int width = MeasureTextSpanWidth(&screen, caption, static_cast<int>(std::strlen(caption)));
    // The banner is as tall as the caption's line and a margin: a fixed 20 pixels would leave the letters of the
    // taller screen font standing out of it.
    const int height = GetFontLineHeight(screen.font_slot) + 2 * kCaptionMargin;
    const int centre = (card_rect[0] + card_rect[2]) / 2;
    rect[0] = centre - width / 2 - 10;
    rect[1] = card_rect[1] - 4 - height;
    // The right side takes the odd pixel, keeping the banner exactly text width + 20: a width of
    // 61 around centre 140 runs from 100 to 181.
    rect[2] = centre + width - width / 2 + 10;
    rect[3] = card_rect[1] - 4;
}

namespace {

void draw_caption(const char* caption, const int* card_rect)
{
    PageBounds screen = ScreenKitPage(0, 1);
    int r[4];
    AdventureCardCaptionRect(caption, card_rect, r);
    if (g_endtop_banner_sprite != nullptr) DrawEncodedImageResampled(&screen, r[0], r[1], r[2] - r[0], r[3] - r[1], g_endtop_banner_sprite);
    const PageTextBox banner(&screen, r[0], r[1], r[2] - r[0], r[3] - r[1]);
    screen.text_colour = 255;
    DrawTextLine(&screen, r[0] + 10, r[1] + kCaptionMargin, caption);
}

}  // namespace

void AdventureCardScreenRect(int x, int y, int width, int height, int full, int* rect)
{
    // A y of 128 passes unchanged, since 128 + 112 just reaches 240.
    if (full && y > 128) y = kLowestFullCardY;
    const int w = global_screen_width, h = global_screen_height;
    rect[0] = x * w / 320;
    rect[1] = y * h / 240;
    rect[2] = (x + width) * w / 320;
    rect[3] = (y + height) * h / 240;
}

void DrawAdventureCardSized(int card, int x, int y, int width, int height, int full, const char* caption)
{
    const RawCardRecord* record = record_of_row(card);
    if (record == nullptr) return;
    int r[4];
    AdventureCardScreenRect(x, y, width, height, full, r);
    HDC dc = global_main_hdc;
    if (dc != nullptr) {
        // The clip region is part of the saved state; without the restore, later drawing would
        // stay confined to this card.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, r[0], r[1], r[2], r[3]);
        const RECT rect{r[0], r[1], r[2], r[3]};
        if (full)
            DrawFullCard(dc, &rect, record, 0, 1, 0, g_ui_artist_line);
        else
            DrawSmallCard(dc, &rect, record, 0, 1);
        RestoreDC(dc, saved);
    }
    // Drawn even when there is no device context.
    if (caption != nullptr && caption[0] != '\0') draw_caption(caption, r);
}

void DrawAdventureCard(int card, int x, int y, int full, const char* caption)
{
    const int size_w = full ? kFullWidth : kSmallSize, size_h = full ? kFullHeight : kSmallSize;
    DrawAdventureCardSized(card, x, y, size_w, size_h, full, caption);
}

int AdventureCaptionBannerWidth(const char* caption)
{
    PageBounds screen = ScreenKitPage(0, 1);
    // The 20 is the 10 pixels AdventureCardCaptionRect adds on each side; change them together.
    return MeasureTextSpanWidth(&screen, caption, static_cast<int>(std::strlen(caption))) + 20;
}

void DrawAdventureCaptionBanner(const char* caption, int centre, int foot)
{
    // Equal left and right edges make centre the midpoint, and the + 4 cancels the gap left above
    // a card, so the banner ends exactly at foot.
    const int rect[4] = {centre, foot + 4, centre, foot + 4};
    draw_caption(caption, rect);
}
