/*
 * Draws the duel's small cards and the marks that lie over them. The whole-card functions make a
 * card record, either a copy from the database with the colour the card has in the duel or a
 * pseudo record with its own title, have the picture painted from it, lay the marks over it and
 * write the title near the end. What a card shows is read through the get_displayed_ calls, so
 * nothing here changes the duel. The rectangle functions are shared with the drawing functions, so
 * a place asked for elsewhere agrees with the place drawn. Pictures, fonts and colours are shared
 * globals, and several marks are left out when their picture is null.
 */
#include "duelscreen/duel_small_card.h"

#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/mana_symbols.h"
#include "art/shared_resources.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_small_card_title.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/gdi_compat.h"

// The order of this table is the order in which the icons take their places on the card.
// kAbilityStrips runs parallel to it: index 0 is bit 0x20 and strip 11, index 1 is bit 0x400 and
// strip 16. A bit moved here must have its strip moved as well.
const uint32_t g_small_card_ability_bits[SMALL_CARD_ABILITY_COUNT] = {
    0x20, 0x400, 0x40, 0x80, 0x100, 0x200, 0x1, 0x2, 0x4, 0x8, 0x10, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000};

namespace {

// Strips 0 to 16 appear here once each; the remaining strip of the eighteen, number 17, is the
// mask they share.
constexpr int kAbilityStrips[SMALL_CARD_ABILITY_COUNT] = {11, 16, 13, 12, 14, 15, 3, 2, 0, 1, 4, 8, 7, 5, 6, 9, 10};
constexpr int kAbilityStripCount = 18;
constexpr int kCounterStripCount = 25;
// The last of the 25 strips is the mask for the other 24, which is why draw_special_counter_icons
// refuses a strip above 23.
constexpr int kCounterMaskStrip = 24;
// Indexed by the order of the counts given to draw_standard_counters; the third and fourth kinds
// share strip 20.
constexpr int kStandardCounterStrips[5] = {21, 22, 20, 20, 18};
constexpr int kManaStripeStrips[7] = {5, 2, 1, 4, 3, 0, 5};  // by mana colour bit 0x1 .. 0x40
constexpr int kTitleBytes = 300;
constexpr int kRulesBytes = 1000;
// A value of zero or more with this bit set is printed as "*" and not as a number.
constexpr int kVariableValueBit = 0x4000;

// Multiplies before it divides, so small sizes keep their precision, and drops the fraction: 8
// percent of 280 is 2240 / 100 = 22.
int pct(int value, int percent)
{
    return value * percent / 100;
}

int width_of(const RECT& r)
{
    return r.right - r.left;
}

int height_of(const RECT& r)
{
    return r.bottom - r.top;
}

// Rows left over by the division are ignored. A strip count of 0 gives height 0 and no division by
// zero, and the callers take height 0 as nothing to draw or measure.
void strip_size(HBITMAP picture, int strips, int* width, int* strip_height)
{
    int w = 0, h = 0;
    CardArt_BitmapSize(picture, &w, &h);
    *width = w;
    *strip_height = strips > 0 ? h / strips : 0;
}

// One strip of a column picture drawn masked into the rectangle, the mask being another strip.
void draw_strip(HDC dc, const RECT& where, HBITMAP picture, int strips, int strip, int mask_strip)
{
    int w = 0, sh = 0;
    strip_size(picture, strips, &w, &sh);
    if (picture == nullptr || sh <= 0) return;
    // Picture and mask come from the same column at different heights: with 25 strips of 20 rows,
    // strip 3 is read from row 60 and mask strip 24 from row 480.
    DrawMaskedBitmapToRect(dc, &where, picture, w, sh, 0, strip * sh, 0, mask_strip * sh);
}

// The card's database record copied for drawing; false when the card id has none.
bool copy_database_record(int card_id, RawCardRecord* out)
{
    // The id has to pass both upper limits before it indexes the storage; -1, the id of an empty
    // place, already fails the first test. The caller gets a copy because it goes on to change the
    // frame colour and the names, which must not reach the shared records.
    if (card_id < 0 || card_id >= global_available_slots || card_id >= CARD_DB_MAX_RECORDS) return false;
    *out = global_raw_cards_storage[card_id];
    return true;
}

// Transparent when the card's controller is its owner, so that a card held by the other player gets the
// title background.
int title_transparency(int player, int card)
{
    // The result is compared with a player number; it is not read as yes or no, whatever the
    // call's name suggests.
    return is_displayed_card_owned_by_opponent(player, card) == player ? 1 : 0;
}

int title_mode(int player, int card)
{
    return static_cast<int>(get_displayed_card_title_flags(player, card));
}

int art_version_of(int card_id, int player, int card)
{
    return duel_screen()->get_card_display_pic_num(card_id, player, card);
}

// A record for a pseudo-card: the picture's card id with a title and a rules text of its own.
RawCardRecord pseudo_record(int picture_card_id, const char* title, const char* rules)
{
    // Fields not set below stay zero through the braces. The texts that have no value are set to
    // empty strings, so that they are not left null.
    RawCardRecord record{};
    record.card_id = picture_card_id;
    record.name = title;
    record.second_name = title;
    record.frame_color = -1;
    record.kind_code = -1;
    record.subtype_code = -1;
    record.type_text = "";
    record.artist_name = "";
    record.art_versions = 1;
    record.rules_text = rules;
    record.flavour_text = "";
    return record;
}

// A mapping that shows the rectangle as a logical space `logical_height` units high and as wide as it is.
void map_rect_as_logical(HDC dc, const RECT& r, int logical_height, RECT* logical)
{
    // The mode comes first, because GDI ignores new extents in the fixed mapping modes. Only the
    // scale changes, not the origin: with default origins a rectangle from y 100 to 140 shown as
    // 20 units runs from logical 50 to 70. The mapping stays in force on return, so the callers
    // put SaveDC and RestoreDC around it.
    SetMapMode(dc, MM_ANISOTROPIC);
    // An extent of 0 is refused by GDI, so an empty rectangle is given an extent of 1.
    SetWindowExtEx(dc, width_of(r) > 0 ? width_of(r) : 1, logical_height, nullptr);
    SetViewportExtEx(dc, width_of(r) > 0 ? width_of(r) : 1, height_of(r) > 0 ? height_of(r) : 1, nullptr);
    *logical = r;
    DPtoLP(dc, reinterpret_cast<POINT*>(logical), 2);
}

}  // namespace

// ---- rectangles -------------------------------------------------------------------------------------------------

void get_damage_overlay_rect(RECT* out, const RECT* r)
{
    if (out == nullptr) return;
    if (r == nullptr) {
        SetRect(out, 0, 0, 0, 0);
        return;
    }
    // A card of 200 x 280 at the origin gives left 130, top 22, right 194 and bottom 78.
    const int W = width_of(*r), H = height_of(*r);
    SetRect(out, r->left + pct(W, 65), r->top + pct(H, 8), r->right - pct(W, 3), r->top + pct(H, 28));
}

void get_special_counter_icons_rect(RECT* out, const RECT* r, int count)
{
    if (out == nullptr) return;
    // Cleared first, so that a missing picture, a null card or a count of 0 leaves an empty
    // rectangle and not the caller's old values.
    SetRect(out, 0, 0, 0, 0);
    if (r == nullptr || global_card_counters_pic == nullptr || count <= 0) return;
    const int W = width_of(*r), H = height_of(*r);
    const int left = r->left + pct(W, 7), top = r->top + pct(H, 8), bottom = r->top + pct(H, 35);
    const int limit = r->right - W / 10;
    int pw = 0, sh = 0;
    strip_size(global_card_counters_pic, kCounterStripCount, &pw, &sh);
    if (sh <= 0) return;
    // The icon width that keeps the strip's proportions at the row's height.
    // draw_special_counter_icons works it out again from the returned rectangle with the same
    // formula, so the two must change together.
    const int w = (bottom - top) * pw / sh;
    // v is the step between icons and k the amount taken off it, so count * v + k equals (count -
    // 1) * v + w: overlapping icons with one at full width. On a 200 x 280 card the row runs from
    // x 14 to at most 180; three icons 76 wide shrink to v = 45, k = 31, and 14 + 135 + 31 = 180.
    // The step stops at 1, so a very large count may still pass the limit.
    int v = w, k = 0;
    while (left + count * v + k > limit && v > 1) {
        --v;
        ++k;
    }
    SetRect(out, left, top, left + count * v + k, bottom);
}

namespace {

// The icon size of the ability icons on a card of width W.
void ability_icon_size(int W, int* iw, int* ih)
{
    *iw = pct(W, 17);
    // The height follows the strip's proportions. Without the picture the icon counts as square,
    // so the places can still be worked out.
    int pw = 0, sh = 0;
    strip_size(global_abilities_pic, kAbilityStripCount, &pw, &sh);
    *ih = global_abilities_pic != nullptr && pw > 0 ? sh * *iw / pw : *iw;
}

// Walks the places of the word's icons: rows from the bottom up, left to right; the first two rows leave the
// lower right quarter free for power and toughness. visit(order index, place) stops the walk with true.
template <class Visit>
void walk_ability_places(const RECT& r, uint32_t word, Visit visit)
{
    const int W = width_of(r);
    int iw = 0, ih = 0;
    ability_icon_size(W, &iw, &ih);
    int x = r.left + 1, row = 0;
    for (int k = 0; k < SMALL_CARD_ABILITY_COUNT; ++k) {
        // A bit that is not set takes no place, so the icons close up and an icon's place depends
        // on which earlier bits are set.
        if (!(word & g_small_card_ability_bits[k])) continue;
        // Row 0 stands one pixel above the card's bottom edge, and each further row lies one icon
        // height and a pixel higher.
        const int top = r.bottom - ih - 1 - row * (ih + 1);
        const RECT place{x, top, x + iw, top + ih};
        if (visit(k, place)) return;
        // The limit belongs to the row of the icon just placed. On a card 200 wide icons are 34
        // wide and start at 1, 36, 71 and 106; a fifth would end at 175, past the limit of 150, so
        // rows 0 and 1 hold four. From row 2 on the limit is 200 and five fit.
        const int limit = row < 2 ? r.right - W / 4 : r.right;
        x += iw + 1;
        if (x + iw > limit) {
            ++row;
            x = r.left + 1;
        }
    }
}

}  // namespace

// Needs the whole ability word as well as the bit, since the icons before it decide where it
// stands. The bit must be a single one from the table: one that is set in the word but not in the
// table leaves the rectangle empty.
void get_ability_icon_rect(RECT* out, uint32_t bit, const RECT* r, uint32_t word)
{
    if (out == nullptr) return;
    SetRect(out, 0, 0, 0, 0);
    if (r == nullptr || !(word & bit)) return;
    walk_ability_places(*r, word, [&](int k, const RECT& place) {
        if (g_small_card_ability_bits[k] != bit) return false;
        *out = place;
        return true;
    });
}

void get_will_untap_overlay_rect(RECT* out, const RECT* r)
{
    if (out == nullptr) return;
    if (r == nullptr) {
        SetRect(out, 0, 0, 0, 0);
        return;
    }
    const int W = width_of(*r), H = height_of(*r);
    // Sixty percent of the card in both directions, centred: 200 x 280 gives 120 x 168 at 40, 56.
    const int w = pct(W, 60), h = pct(H, 60);
    const int left = r->left + (W - w) / 2, top = r->top + (H - h) / 2;
    SetRect(out, left, top, left + w, top + h);
}

// Finds the counter strip for the cards that have a picture of their own; several cards may share
// one, as 38, 248 and 484 share strip 6. Other cards give -1, which draw_special_counter_icons
// answers with 0 without drawing.
int get_card_special_counter_icon(int card_id)
{
    static const struct {
        int card_id;
        int strip;
    } kIcons[] = {{471, 0},  {580, 1},  {584, 2},  {662, 3},  {765, 4},  {852, 5},  {38, 6},   {248, 6},
                  {484, 6},  {246, 7},  {52, 8},   {288, 9},  {123, 10}, {128, 11}, {94, 12},  {482, 12},
                  {851, 12}, {146, 13}, {736, 14}, {215, 15}, {220, 16}, {435, 16}, {871, 17}, {538, 18},
                  {534, 19}, {207, 20}, {405, 23}};
    for (const auto& icon : kIcons)
        if (icon.card_id == card_id) return icon.strip;
    return -1;
}

// ---- the marks ----------------------------------------------------------------------------------------------------

int manastripes_right(const RECT* r, int player, int card)
{
    if (r == nullptr) return 0;
    if (!id_tag_shown(player, card)) return r->right;
    // The tag stands at the card's top right: the marks move left of it, where the two read apart.
    RECT tag{};
    get_id_tag_rect(&tag, r);
    // On a card 200 wide at x 0 the tag begins at 160, so the marks end at 156 instead of 200.
    return tag.left - 4;
}

void draw_manastripes(HDC dc, const RECT* r, int player, int card, int title_right)
{
    if (dc == nullptr || r == nullptr || global_mana_stripes_pic == nullptr) return;
    if (!get_displayed_card_mana_source_flag(player, card)) return;
    // Keeps the seven bits that kManaStripeStrips has entries for.
    int colours = get_displayed_card_mana_color(player, card) & 0x7F;
    // A card 285 attached to this card adds green to what it makes.
    int counts[2] = {0, 0};
    get_displayed_player_card_counts(counts);
    // Searches both sides, since the attached card may belong to either player. The search is
    // skipped when green is already set, and ends once it has been added.
    for (int p = 0; p < 2 && !(colours & 0x8); ++p)
        for (int c = 0; c < counts[p] && c < DUEL_USABLE_SLOTS; ++c) {
            if (get_displayed_card_id(p, c) != 285) continue;
            int host[2] = {-1, -1};
            get_displayed_card_attachment(host, p, c);
            if (host[0] == player && host[1] == card) {
                colours |= 0x8;
                break;
            }
        }
    if (colours == 0) return;
    int pw = 0, ph = 0;
    CardArt_BitmapSize(global_mana_stripes_pic, &pw, &ph);
    // The left half of the picture holds the marks and the right half their masks, in six rows. h
    // is the step between marks, about a third of a mark's width, so neighbours overlap and a
    // later colour lies over an earlier one.
    const int e = pw / 2, f = ph / 6, h = e * 7 / 20;
    if (e <= 0 || f <= 0) return;
    // Room is kept for seven steps whatever the card makes: marks 20 wide have a step of 7 and
    // take 20 + 42 = 62 pixels, ending at the right limit.
    const int x0 = manastripes_right(r, player, card) - e - 6 * h;
    // The loop below ends because colours is not 0 here; the test above must stay in front of it.
    int first = 0;
    while (!(colours & (1 << first))) ++first;
    // The marks stand at the right of the title band; where they would stand over the card's own name, they stand
    // just below the band instead, at the top of the picture.
    const int band = g_duel_selected_card_window > 0 ? g_duel_selected_card_window : pct(height_of(*r), 12);
    // Compared from the first mark that is really drawn, not from x0: with x0 = 100, a step of 7
    // and first = 3, the marks begin at 121. A title_right of 0 means there is no name to keep
    // clear of.
    const bool below = title_right > 0 && x0 + first * h < title_right + 2;
    const int y = below ? r->top + band : r->top + 1;
    const int saved = SaveDC(dc);
    // In the title band the marks are cut off at 15 percent of the card's height, so that they
    // don't run down into the picture; below the band they keep their full height.
    IntersectClipRect(dc, r->left, r->top, r->right, below ? y + f : r->top + pct(height_of(*r), 15));
    int x = x0;
    for (int i = 0; i < 7; ++i) {
        if (colours & (1 << i)) {
            const RECT where{x, y, x + e, y + f};
            DrawMaskedBitmapToRect(dc, &where, global_mana_stripes_pic, e, f, 0, kManaStripeStrips[i] * f, e,
                                   kManaStripeStrips[i] * f);
        }
        // Moves on for a colour that is absent too, so a colour keeps the same place on the card
        // and gaps show what is missing.
        x += h;
    }
    RestoreDC(dc, saved);
}

// Two or more of the five bits 0x2 to 0x20 give frame 4, so 0x6 gives 4 while 0x8 alone gives 5.
// The switch compares the whole value: 0 keeps the record's frame, and so does one colour with a
// further bit, such as 0x3.
int small_card_frame_color(int colour_byte, int record_frame)
{
    int colours = 0;
    for (int bit = 0x2; bit <= 0x20; bit <<= 1) colours += (colour_byte & bit) ? 1 : 0;
    if (colours >= 2) return 4;
    switch (colour_byte) {
    case 0x2: return 1;
    case 0x4: return 2;
    case 0x8: return 5;
    case 0x10: return 7;
    case 0x20: return 8;
    default: return record_frame;
    }
}

void format_small_card_power_toughness(char* out, int out_size, int power, int toughness)
{
    if (out == nullptr || out_size <= 0) return;
    // A value below 0 (a creature shrunk under zero) carries the bit in its sign: it is a number.
    char p[12], t[12];
    if (power >= 0 && (power & kVariableValueBit))
        std::snprintf(p, sizeof(p), "*");
    else
        std::snprintf(p, sizeof(p), "%d", power);
    if (toughness >= 0 && (toughness & kVariableValueBit))
        std::snprintf(t, sizeof(t), "*");
    else
        std::snprintf(t, sizeof(t), "%d", toughness);
    std::snprintf(out, static_cast<size_t>(out_size), "%s/%s", p, t);
}

namespace {

// The figures keep a margin to the plate's right edge, the card's own: a last "1" against it read as part of the
// frame. In the card's 200 x 280 units.
constexpr int kFiguresRight = 190;
constexpr int kFiguresBottom = 278;

// Maps the card's 200 x 280 units over the rectangle with the figures' font, and measures the figures.
SIZE select_figures(HDC dc, const RECT& r, const char* text)
{
    // The extent is measured after the mapping is set, so it comes out in card units and not in
    // pixels. Mapping and font stay selected for the caller to draw with, which is why both
    // callers save the DC first and restore it afterwards.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 200, 280, nullptr);
    SetViewportExtEx(dc, width_of(r), height_of(r), nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    // Puts unit 0, 0 on the card's own corner, so the plate's units hold wherever the card lies.
    SetViewportOrgEx(dc, r.left, r.top, nullptr);
    if (global_smallcard_pt_font != nullptr) ValdrenneSelectObject(dc, global_smallcard_pt_font);
    SIZE extent{};
    ValdrenneGetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
    return extent;
}

RECT figures_plate_units(const SIZE& extent)
{
    // Figures 40 wide and 30 high give a plate from 142, 246 to 200, 278: 8 units of margin to the
    // left of the text, 2 above it, and the right side carried on to the card's edge.
    return RECT{kFiguresRight - extent.cx - 8, kFiguresBottom - extent.cy - 2, 200, kFiguresBottom};
}

}  // namespace

void get_small_card_figures_rect(RECT* out, const RECT* r, int power, int toughness)
{
    if (out == nullptr) return;
    *out = RECT{0, 0, 0, 0};
    if (r == nullptr) return;
    char text[32];
    format_small_card_power_toughness(text, sizeof(text), power, toughness);
    // A memory DC is enough, as text is only measured here and nothing is drawn.
    HDC dc = ValdrenneCreateCompatibleDC(nullptr);
    if (dc == nullptr) return;
    const int saved = SaveDC(dc);
    RECT plate = figures_plate_units(select_figures(dc, *r, text));
    // Has to run before RestoreDC, since it needs the card mapping to turn units into pixels. The
    // viewport origin carries the card's position, so the result is in the same coordinates as r.
    LPtoDP(dc, reinterpret_cast<POINT*>(&plate), 2);
    RestoreDC(dc, saved);
    ValdrenneDeleteDC(dc);
    *out = plate;
}

void draw_powertoughness_on_smallcard(HDC dc, const RECT* r, int power, int toughness)
{
    if (dc == nullptr || r == nullptr) return;
    char text[32];
    format_small_card_power_toughness(text, sizeof(text), power, toughness);
    const int saved = SaveDC(dc);
    // The figures stand on a dark plate of their own, light on dark whatever the card's picture holds at its
    // corner (a white card's sky, the picture's own small print): on the picture itself they would be lost on
    // light grounds and run into what the picture shows there.
    const RECT plate = figures_plate_units(select_figures(dc, *r, text));
    // With this alignment the point given to TextOutA is the lower right corner of the text, the
    // same corner the plate was worked out from.
    SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
    SetBkMode(dc, TRANSPARENT);
    HBRUSH ground = ValdrenneCreateSolidBrush(global_palette_col_c9);
    ValdrenneFillRect(dc, &plate, ground);
    ValdrenneDeleteObject(ground);
    SetTextColor(dc, global_palette_col_9e_a);
    TextOutA(dc, kFiguresRight, kFiguresBottom, text, -1);
    RestoreDC(dc, saved);
}

int draw_damage(HDC dc, const RECT* r, int amount)
{
    if (dc == nullptr || r == nullptr) return 0;
    RECT d;
    get_damage_overlay_rect(&d, r);
    const int drawn = draw_masked_bitmap_left_half_to_rect(dc, &d, global_damage_pic);
    char text[16];
    std::snprintf(text, sizeof(text), "%d", amount);
    const int saved = SaveDC(dc);
    if (global_damage_font != nullptr) ValdrenneSelectObject(dc, global_damage_font);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    SetBkMode(dc, TRANSPARENT);
    RECT logical;
    // The box counts as 20 units high at any card size, so the font grows and shrinks with the
    // card.
    map_rect_as_logical(dc, d, 20, &logical);
    SetTextColor(dc, global_palette_col_c9);
    DrawTextA(dc, text, -1, &logical, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The number is written twice: the dark copy first, then the light one two units up and to the
    // left, which leaves the dark one as its shadow.
    OffsetRect(&logical, -2, -2);
    SetTextColor(dc, global_palette_col_9e_a);
    DrawTextA(dc, text, -1, &logical, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RestoreDC(dc, saved);
    return drawn;
}

// Returns 0 when there is no strip or no picture to draw with, and 1 otherwise, even when a count
// of 0 leaves nothing to draw.
int draw_special_counter_icons(HDC dc, const RECT* r, int strip, int count)
{
    if (strip < 0 || strip > 23 || global_card_counters_pic == nullptr) return 0;
    if (dc == nullptr || r == nullptr || count <= 0) return 1;
    RECT area;
    get_special_counter_icons_rect(&area, r, count);
    int pw = 0, sh = 0;
    strip_size(global_card_counters_pic, kCounterStripCount, &pw, &sh);
    const int w = sh > 0 ? (area.bottom - area.top) * pw / sh : 0;
    // One icon has a branch of its own, because the step below divides by count - 1.
    if (count == 1) {
        const RECT icon{area.right - w, area.top, area.right, area.bottom};
        draw_strip(dc, icon, global_card_counters_pic, kCounterStripCount, strip, kCounterMaskStrip);
        return 1;
    }
    // Recovers the step from the area: 14 to 180 with three icons 76 wide gives (180 - 76 - 14) /
    // 2 = 45. Icons go from right to left, so the leftmost is drawn last and lies uncovered on
    // top.
    const int s = (area.right - w - area.left) / (count - 1);
    for (int i = 0; i < count; ++i) {
        const RECT icon{area.right - w - i * s, area.top, area.right - i * s, area.bottom};
        draw_strip(dc, icon, global_card_counters_pic, kCounterStripCount, strip, kCounterMaskStrip);
    }
    return 1;
}

int draw_standard_counters(HDC dc, const RECT* cr, int kind1, int kind2, int kind3, int kind4, int kind5)
{
    const int counts[5] = {kind1, kind2, kind3, kind4, kind5};
    bool any = false;
    for (int n : counts) any |= n > 0;
    // A card without counters is a success even when the picture is missing, so this comes before
    // the picture test.
    if (!any) return 1;
    if (global_card_counters_pic == nullptr) return 0;
    if (dc == nullptr || cr == nullptr) return 1;
    const int Wc = width_of(*cr), Hc = height_of(*cr), t = Wc / 3;
    int pw = 0, sh = 0;
    strip_size(global_card_counters_pic, kCounterStripCount, &pw, &sh);
    if (sh <= 0) return 0;
    const int w = Hc * pw / sh;
    // The first three kinds take the thirds of the area from right to left, the last two a pair
    // centred on its middle. An area 180 wide from x 0 gives 120, 60, 0, 30 and 90.
    const int bases[5] = {cr->left + 2 * t, cr->left + t, cr->left, cr->left + Wc / 2 - t, cr->left + Wc / 2};
    for (int kind = 0; kind < 5; ++kind) {
        const int n = counts[kind];
        if (n <= 0) continue;
        // The step shrinks until the kind's icons fit in one third, but not below 2: four icons 30
        // wide in a third of 60 come down to a step of 10, as 3 * 10 + 30 = 60.
        int s = w;
        while ((n - 1) * s + w > t && s > 2) --s;
        // The last two kinds form a second row two thirds of the area lower. Top and bottom move
        // together, so the icons keep their size; the rows overlap by a third and the lower one is
        // drawn on top.
        const int top = kind < 3 ? cr->top : cr->top + 2 * Hc / 3;
        const int bottom = kind < 3 ? cr->bottom : cr->bottom + 2 * Hc / 3;
        for (int i = 0; i < n; ++i) {
            const int x = bases[kind] + (n - 1 - i) * s;
            draw_strip(dc, RECT{x, top, x + w, bottom}, global_card_counters_pic, kCounterStripCount,
                       kStandardCounterStrips[kind], kCounterMaskStrip);
        }
    }
    return 1;
}

void draw_ability_icons_on_smallcard(HDC dc, const RECT* r, uint32_t word)
{
    if (dc == nullptr || r == nullptr || word == 0 || global_abilities_pic == nullptr) return;
    walk_ability_places(*r, word, [&](int k, const RECT& place) {
        draw_strip(dc, place, global_abilities_pic, kAbilityStripCount, kAbilityStrips[k], kAbilityStripCount - 1);
        // False keeps the walk going to the last icon, where get_ability_icon_rect stops at the
        // one it wants. Sharing the walk keeps the drawn icons and the reported places the same.
        return false;
    });
}

void draw_summoning_sickness_overlay(HDC dc, const RECT* r)
{
    draw_masked_bitmap_left_half_to_rect(dc, r, global_summon_pic);
}

void draw_dying_overlay(HDC dc, const RECT* r)
{
    draw_masked_bitmap_left_half_to_rect(dc, r, global_dying_pic);
}

void draw_card_ui_flag_20_overlay(HDC dc, const RECT* r)
{
    if (dc == nullptr || r == nullptr) return;
    const int old_rop = SetROP2(dc, R2_COPYPEN);
    HBRUSH hatch = CreateHatchBrush(3, RGB(128, 128, 128));
    // The transparent mode leaves the card visible between the hatch lines, and the null pen below
    // keeps an outline off.
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old_pen = ValdrenneSelectObject(dc, GetStockObject(NULL_PEN));
    ValdrenneSelectObject(dc, hatch);
    Rectangle(dc, r->left, r->top, r->right, r->bottom);
    // Takes the hatch brush out of the DC before it is deleted, since GDI does not delete a brush
    // that is still selected.
    ValdrenneSelectObject(dc, GetStockObject(WHITE_BRUSH));
    ValdrenneDeleteObject(hatch);
    if (old_pen != nullptr) ValdrenneSelectObject(dc, old_pen);
    SetBkMode(dc, old_mode);
    SetROP2(dc, old_rop);
}

void draw_will_untap_overlay(HDC dc, const RECT* r, uint32_t untap_status)
{
    // Both low bits must be set; a status of 0x1 or 0x2 alone draws nothing.
    if (dc == nullptr || r == nullptr || (untap_status & 0x3) != 0x3) return;
    RECT where;
    get_will_untap_overlay_rect(&where, r);
    draw_masked_bitmap_left_half_to_rect(dc, &where, global_will_untap_pic);
}

int draw_target_canttarget(HDC dc, const RECT* r, int targeted, int may_be_targeted)
{
    if (dc == nullptr || r == nullptr) return 0;
    RECT inner = *r;
    // Negative amounts shrink the rectangle by a tenth on each side, so 200 x 280 becomes 160 x
    // 224. Both marks use this place, with the second over the first when both apply.
    InflateRect(&inner, -width_of(*r) / 10, -height_of(*r) / 10);
    int drawn = 0;
    if (targeted) drawn |= draw_masked_bitmap_left_half_to_rect(dc, &inner, global_target_pic);
    if (!may_be_targeted) drawn |= draw_masked_bitmap_left_half_to_rect(dc, &inner, global_cant_target_pic);
    return drawn;
}

void draw_card_highlight_frame(HDC dc, const RECT* r, int flag)
{
    if (dc == nullptr || r == nullptr) return;
    // The inside-frame style keeps the three-pixel line within the rectangle, so the highlight
    // does not spill onto a neighbouring card.
    HPEN pen = CreatePen(PS_INSIDEFRAME, 3, global_palette_col_1f);
    if (flag) {
        HGDIOBJ old_pen = ValdrenneSelectObject(dc, pen);
        HGDIOBJ old_brush = ValdrenneSelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, r->left, r->top, r->right, r->bottom);
        if (old_brush != nullptr) ValdrenneSelectObject(dc, old_brush);
        if (old_pen != nullptr) ValdrenneSelectObject(dc, old_pen);
    }
    ValdrenneDeleteObject(pen);
}

// Needs the option, a valid player, a card other than -1 and displayed zone 1. manastripes_right
// asks here whether to make room for the tag, so this test and the one in draw_id_tag should
// agree.
int id_tag_shown(int player, int card)
{
    if (g_duel_interface_options.show_id_tags_on_cards == 0 || is_invalid_duel_player(player) || card == -1) return 0;
    return get_displayed_card_zone(player, card) == 1 ? 1 : 0;
}

void get_id_tag_rect(RECT* out, const RECT* r)
{
    if (out == nullptr) return;
    *out = RECT{0, 0, 0, 0};
    if (r == nullptr) return;
    // On a 200 x 280 card at the origin the tag runs from 160 to 190 and is 39 high.
    const int W = width_of(*r), H = height_of(*r);
    *out = RECT{r->left + pct(W, 80), r->top, r->left + pct(W, 95), r->top + pct(H, 14)};
}

void draw_id_tag(HDC dc, const RECT* r, int player, int card, int show)
{
    // The option is not read here: the caller decides through show, while player, card and zone
    // are tested as in id_tag_shown.
    if (dc == nullptr || r == nullptr || !show || is_invalid_duel_player(player) || card == -1) return;
    if (get_displayed_card_zone(player, card) != 1) return;
    RECT tag;
    get_id_tag_rect(&tag, r);
    char text[16];
    std::snprintf(text, sizeof(text), " %d ", card);
    const int saved = SaveDC(dc);
    RECT logical;
    map_rect_as_logical(dc, tag, 20, &logical);
    if (global_idtag_font != nullptr) ValdrenneSelectObject(dc, global_idtag_font);
    RECT shadow = logical;
    OffsetRect(&shadow, 1, 1);
    // The first pass is opaque and so paints the player's colour behind the text along with the
    // shadow. The second must be transparent, or its background would wipe out the shadow.
    SetBkMode(dc, OPAQUE);
    SetTextColor(dc, global_palette_col_c9);
    SetBkColor(dc, player == 1 ? global_palette_col_2f : global_palette_col_7c);
    DrawTextA(dc, text, -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, global_palette_col_bf);
    DrawTextA(dc, text, -1, &logical, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RestoreDC(dc, saved);
}

void draw_card_debug_id_tag(HDC dc, const RECT* r, int player, int card)
{
    if (dc == nullptr || r == nullptr) return;
    char text[32];
    std::snprintf(text, sizeof(text), "%d,%d", player, card);
    HFONT font = CreateFontA(18, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 18, "Times New Roman");
    // Saved before the font is selected, so RestoreDC takes the font out of the DC again and it
    // can then be deleted.
    const int saved = SaveDC(dc);
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, r->right, r->top + 1, text, -1);
    SetTextColor(dc, RGB(128, 128, 128));
    TextOutA(dc, r->right - 1, r->top, text, -1);
    RestoreDC(dc, saved);
    if (font != nullptr) ValdrenneDeleteObject(font);
}

// ---- whole cards -------------------------------------------------------------------------------------------------

namespace {

// The record an ordinary card is drawn from: its database record, framed in the colour it has in the duel, with
// the activation or the upkeep title in place of its name.
bool ordinary_card_record(int player, int card, int activation_title, int upkeep_title, RawCardRecord* record)
{
    const int card_id = get_displayed_card_id(player, card);
    // With false the callers draw nothing, so an empty place or an id without a record leaves the
    // DC as it was.
    if (card_id == -1 || !copy_database_record(card_id, record)) return false;
    // A card whose colour changed in the duel is framed in its new colour.
    record->frame_color = small_card_frame_color(get_displayed_card_color_flags(player, card), record->frame_color);
    // The activation title wins when both are asked for. The frame colour just worked out is
    // dropped for -1, the value pseudo_record uses too.
    if (activation_title || upkeep_title) {
        const char* title = g_ui_card_titles[activation_title ? 2 : 3];
        record->name = title;
        record->second_name = title;
        record->frame_color = -1;
    }
    return true;
}

}  // namespace

void draw_cardclass_small_card(HDC dc, const RECT* r, int player, int card, int activation_title, int upkeep_title,
                               bool with_power_toughness)
{
    draw_cardclass_small_card_titled(dc, r, player, card, activation_title, upkeep_title, true, with_power_toughness);
}

// Writes the name alone, for a card drawn with titled false. It takes the same mode, background
// and right limit as draw_cardclass_small_card_titled, so the name comes out as it would there.
void draw_cardclass_small_card_name(HDC dc, const RECT* r, int player, int card)
{
    RawCardRecord record{};
    if (dc == nullptr || r == nullptr || !ordinary_card_record(player, card, 0, 0, &record)) return;
    draw_small_card_title_within(dc, r, record.second_name, title_mode(player, card), title_transparency(player, card),
                                 small_card_title_right(r, player, card));
}

void draw_cardclass_small_card_titled(HDC dc, const RECT* r, int player, int card, int activation_title,
                                      int upkeep_title, bool titled, bool with_power_toughness)
{
    if (dc == nullptr || r == nullptr) return;
    RawCardRecord record{};
    if (!ordinary_card_record(player, card, activation_title, upkeep_title, &record)) return;
    const int card_id = get_displayed_card_id(player, card);
    // Comes before the marks, since they lie on top of the picture. In the steps that follow, a
    // later mark covers an earlier one where they meet.
    draw_small_card_without_title(dc, r, &record, art_version_of(card_id, player, card), 1);
    // The name is written in the title band whether the card is drawn titled or has it written level afterwards
    // (a tapped card): the marks keep clear of it either way.
    draw_manastripes(dc, r, player, card,
                     small_card_title_ink_right(dc, r, record.second_name, small_card_title_right(r, player, card)));
    const int type = get_displayed_card_type(player, card);
    const int ui = get_displayed_card_ui_flags(player, card);
    // Figures need type bit 0x2, the option and the caller's consent, so a caller can leave them
    // out and draw them itself.
    if (g_duel_interface_options.show_power_toughness_on_cards && (type & 0x2) && with_power_toughness)
        draw_powertoughness_on_smallcard(dc, r, get_displayed_card_power(player, card),
                                         get_displayed_card_toughness(player, card));
    // Cards without type bit 0x2 show this mark only when the option extends it to all cards; ui
    // bit 0x1 is needed either way.
    if (((type & 0x2) || g_duel_interface_options.show_all_cards_summon_sickness) && (ui & 0x1))
        draw_summoning_sickness_overlay(dc, r);
    if (ui & 0x20) draw_card_ui_flag_20_overlay(dc, r);
    if ((type & 0x43) && get_displayed_card_kill_code(player, card) == 2) draw_dying_overlay(dc, r);
    // A word with all bits set is not a list of abilities; without the test below it would fill
    // the card with all seventeen icons.
    const uint32_t abilities = get_displayed_card_regen_status(player, card);
    if (g_duel_interface_options.show_abilities_on_cards && abilities != 0 && abilities != 0xFFFFFFFFu)
        draw_ability_icons_on_smallcard(dc, r, abilities);
    const int damage = get_displayed_card_damage_on_card(player, card);
    if (damage != 0) draw_damage(dc, r, damage);
    const int W = width_of(*r), H = height_of(*r);
    RECT counters{r->left + pct(W, 7), r->top, r->right - W / 10, r->bottom};
    const int own_counters = get_displayed_card_special_counter_count(player, card);
    // 255 marks a card that takes no counters, not a count.
    if (own_counters != 0 && own_counters != 255)
        draw_special_counter_icons(dc, r, get_card_special_counter_icon(card_id), own_counters);
    // The standard counters begin at 35 percent of the height, where the row of special counters
    // ends. On a 200 x 280 card their area is 14 to 180 across and 98 to 173 down.
    counters.top = r->top + pct(H, 35);
    counters.bottom = r->top + pct(H, 62);
    int c[5] = {0, 0, 0, 0, 0};
    get_displayed_card_standard_counters(player, card, &c[0], &c[1], &c[2], &c[3], &c[4]);
    draw_standard_counters(dc, &counters, c[0], c[1], c[2], c[3], c[4]);
    if (titled)
        draw_small_card_title_within(dc, r, record.second_name, title_mode(player, card),
                                     title_transparency(player, card), small_card_title_right(r, player, card));
    // Drawn after the title so that nothing covers the outline; the hollow brush leaves the card
    // inside it untouched.
    if (player == 0 && (get_displayed_card_state(player, card) & 0x40000) && global_pen_palette_5d != nullptr) {
        const int saved = SaveDC(dc);
        ValdrenneSelectObject(dc, global_pen_palette_5d);
        ValdrenneSelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        Rectangle(dc, r->left, r->top, r->right, r->bottom);
        RestoreDC(dc, saved);
    }
}

void format_special_effect_small_card_title(char* out, int out_size, int card_id, int player, int card)
{
    if (out == nullptr || out_size <= 0) return;
    // An id that matches none of the branches leaves the title empty.
    out[0] = '\0';
    int source[2] = {-1, -1};
    const int picture = get_displayed_card_display_pic_info(source, player, card) & 0xFFFF;
    const size_t size = static_cast<size_t>(out_size);
    if (card_id == g_damage_display_internal_card_id) {
        checked_sprintf(out, size, "%s: %d", g_ui_card_titles[0], get_displayed_card_special_counters(player, card));
        const int colour = single_color_test_bit_to_color_t(get_displayed_card_color_flags(player, card));
        // Only a result from 1 to 5 has a colour word: an amount of 3 then reads "title: 3
        // (word)", and without one it ends after the number.
        if (colour >= 1 && colour <= 5) {
            const FormatArg word = format_arg(g_ui_color_words[UI_WORD_FORM_CAPITALISED][colour]);
            checked_format_append(out, size, " (%s)", std::span<const FormatArg>(&word, 1));
        }
    } else if (card_id == g_hunting_display_internal_card_id) {
        // The title string is itself the format here and takes the subtype's name, so its text
        // must have a place for one string.
        checked_sprintf(out, size, g_ui_card_titles[1],
                        get_hunting_subtype_name(get_displayed_card_special_counters(player, card)));
    } else if (card_id == g_multiblock_display_internal_card_id) {
        std::snprintf(out, size, "%s", g_ui_multiblock_title);
    } else if (card_id == g_effect_display_internal_card_id) {
        std::snprintf(out, size, "%s", effect_card_legacy_text(picture, 1));
    } else if (card_id == g_legacy_display_internal_card_id) {
        std::snprintf(out, size, "%s", effect_card_legacy_text(picture, 3));
    } else if (card_id == g_activation_display_internal_card_id) {
        std::snprintf(out, size, "%s", g_ui_card_titles[2]);
    }
    if (card_id != g_effect_display_internal_card_id) return;
    const int choice = get_displayed_card_eot_toughness(player, card);
    if (choice > 0) {
        // A title without that numbered choice stays whole.
        char chosen[kRulesBytes];
        // The choice is extracted into a second buffer, because out is the text it is read from;
        // the result is copied back afterwards.
        std::snprintf(chosen, sizeof(chosen), "%s", out);
        extract_numbered_text_choice(chosen, out, choice);
        std::snprintf(out, size, "%s", chosen);
    }
    // Comes after the choice and replaces its result: for sources 864 and 865 the text is looked
    // up by the source's own id and not by the picture's.
    const int source_id = get_displayed_card_id(source[0], source[1]);
    if (source_id == 864 || source_id == 865) std::snprintf(out, size, "%s", effect_card_legacy_text(source_id, 1));
}

// Picks the title as the drawing functions do, then measures where its ink ends. A title chosen
// differently there must be changed here too, or the result no longer fits what is on the card.
// Without a DC to measure with, or without a record, the card's right edge is returned.
int cardclass_small_card_name_right(HDC dc, const RECT* r, int player, int card)
{
    if (r == nullptr) return 0;
    if (dc == nullptr) return r->right;
    const int card_id = get_displayed_card_id(player, card);
    if (card_id == g_activation_display_internal_card_id) {
        int source[2] = {-1, -1};
        get_displayed_card_parent(source, player, card);
        return small_card_title_ink_right(dc, r, g_ui_card_titles[2], small_card_title_right(r, source[0], source[1]));
    }
    // A range test: it relies on the damage id being the lowest and the multiblock id the highest
    // of the effect cards. The activation card has already returned by now.
    if (card_id >= g_damage_display_internal_card_id && card_id <= g_multiblock_display_internal_card_id) {
        char title[kTitleBytes];
        format_special_effect_small_card_title(title, sizeof(title), card_id, player, card);
        int source[2] = {-1, -1};
        get_displayed_card_display_pic_info(source, player, card);
        return small_card_title_ink_right(dc, r, title, small_card_title_right(r, source[0], source[1]));
    }
    RawCardRecord record{};
    if (!ordinary_card_record(player, card, 0, 0, &record)) return r->right;
    return small_card_title_ink_right(dc, r, record.second_name, small_card_title_right(r, player, card));
}

void draw_special_effect_small_card(HDC dc, const RECT* r, int card_id, int player, int card)
{
    if (dc == nullptr || r == nullptr) return;
    int source[2] = {-1, -1};
    const int linked = get_displayed_card_display_pic_info(source, player, card);
    // The low 16 bits are the picture's card id and the high 16 its art version: 0x000201D5 means
    // card 469 in version 2.
    const int picture = linked & 0xFFFF;
    char title[kTitleBytes];
    format_special_effect_small_card_title(title, sizeof(title), card_id, player, card);
    // The number picks a part of the card's text: effect cards take title 1 with rules 2, legacy
    // cards title 3 with rules 4, and damage cards rules 0. An id outside these branches keeps the
    // empty rules.
    const char* rules = "";
    if (card_id == g_damage_display_internal_card_id)
        rules = effect_card_legacy_text(picture, 0);
    else if (card_id == g_hunting_display_internal_card_id || card_id == g_effect_display_internal_card_id)
        rules = effect_card_legacy_text(picture, 2);
    else if (card_id == g_multiblock_display_internal_card_id)
        rules = g_ui_multiblock_shadow_text;
    else if (card_id == g_legacy_display_internal_card_id)
        rules = effect_card_legacy_text(picture, 4);
    const RawCardRecord record = pseudo_record(picture, title, rules);
    draw_small_card_without_title(dc, r, &record, (linked >> 16) & 0xFFFF, 1);
    const int title_right = small_card_title_right(r, source[0], source[1]);
    draw_manastripes(dc, r, player, card, small_card_title_ink_right(dc, r, title, title_right));
    draw_small_card_title_within(dc, r, title, title_mode(player, card), title_transparency(player, card), title_right);
    if (card_id != g_damage_display_internal_card_id || !g_duel_interface_options.show_abilities_on_cards) return;
    const uint32_t flags = get_displayed_card_display_flags(player, card);
    // Moves display flags 0x80000 and 0x100000 down twelve places onto ability bits 0x80 and
    // 0x100, so the ordinary icon code can draw them.
    if (flags & 0x180000) draw_ability_icons_on_smallcard(dc, r, (flags >> 12) & 0x180);
}

void draw_activation_small_card(HDC dc, const RECT* r, int card_id, int player, int card, int source_player,
                                int source_card)
{
    if (dc == nullptr || r == nullptr) return;
    const char* title = card_id == g_activation_display_internal_card_id ? g_ui_card_titles[2] : "";
    // An activation that stands for the draw-card placeholder has no picture to show: it gets a
    // card back and the title, with no mana marks.
    if (card_id == g_activation_display_internal_card_id &&
        get_displayed_card_original_internal_id(player, card) == g_draw_card_placeholder_internal_card_id) {
        DrawCardBack(dc, r);
        draw_small_card_title_within(dc, r, title, 0, 1, small_card_title_right(r, source_player, source_card));
        return;
    }
    // Passes null for the source, because the caller has already supplied it.
    const int linked = get_displayed_card_display_pic_info(nullptr, player, card);
    const RawCardRecord record = pseudo_record(linked & 0xFFFF, title, "");
    draw_small_card_without_title(dc, r, &record, (linked >> 16) & 0xFFFF, 1);
    const int title_right = small_card_title_right(r, source_player, source_card);
    // The mana marks and the right limit belong to the source card, while the title's mode and
    // background below come from the activation card itself.
    draw_manastripes(dc, r, source_player, source_card, small_card_title_ink_right(dc, r, title, title_right));
    draw_small_card_title_within(dc, r, title, title_mode(player, card), title_transparency(player, card), title_right);
}
