// The small-card drawing of the duel screen: the quarter turn of a tapped card and the pixel access under
// it, the frame colour and power/toughness rules, the places of ability icons and counters and the marks
// drawn there (with overlay pictures made here, one plain colour a strip, so that a pixel tells which
// strip landed where), the mana stripes, the id tag, and the titles of the pseudo-cards.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/shared_resources.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_dib_rotate.h"
#include "duelscreen/duel_small_card.h"
#include "combat_kit.h"
#include "duelscreen_kit.h"

DUELSCREEN_TEST_FILE();

namespace {

// ---- the quarter turn and the pixels under it --------------------------------------------------------------------

TEST(QuarterTurn, TurnsTheSquareClockwiseInPlaceAtEveryDepthAndLeavesTheRestAlone)
{
    for (int bpp : {8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        const int width = 7, height = 6;
        BITMAPINFOHEADER header{};
        header.biWidth = width;
        header.biHeight = -height;
        header.biBitCount = static_cast<WORD>(bpp);
        const int stride = ((width * bpp / 8) + 3) & ~3;
        std::vector<uint8_t> bits(static_cast<size_t>(stride) * height);
        const uint32_t mask = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
        auto value = [&](int x, int y) { return (static_cast<uint32_t>(x * 31 + y * 7 + 1) * 2654435761u) & mask; };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) set_dib_pixel(bits.data(), bpp, width, x, y, value(x, y));
        const RECT square{1, 1, 6, 6};
        rotate_dib_rect_clockwise(&header, bits.data(), &square);
        const int n = 5;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= 1 && x < 6 && y >= 1 && y < 6;
                // What stood at the bottom left of the square is now at its top left.
                const uint32_t want = inside ? value(1 + (y - 1), 1 + (n - 1 - (x - 1))) : value(x, y);
                EXPECT_EQ(get_dib_pixel(bits.data(), bpp, width, x, y), want) << x << "," << y;
            }
    }
}

TEST(QuarterTurn, SmallNarrowOddAndOutsideRectanglesMoveNothingOrOneStep)
{
    BITMAPINFOHEADER header{};
    header.biWidth = 4;
    header.biHeight = 4;
    header.biBitCount = 32;
    uint32_t bits[16];
    for (uint32_t i = 0; i < 16; ++i) bits[i] = i;
    const RECT two{0, 0, 2, 2};
    rotate_dib_rect_clockwise(&header, bits, &two);
    EXPECT_EQ(bits[0], 4u) << "the bottom-left pixel moves to the top left";
    EXPECT_EQ(bits[1], 0u);
    EXPECT_EQ(bits[5], 1u);
    EXPECT_EQ(bits[4], 5u);
    uint32_t before[16];
    std::memcpy(before, bits, sizeof(bits));
    for (const RECT& r : {RECT{2, 0, 3, 4}, RECT{0, 0, 3, 2}, RECT{2, 2, 5, 5}, RECT{-1, -1, 1, 1}}) {
        rotate_dib_rect_clockwise(&header, bits, &r);
        EXPECT_EQ(std::memcmp(before, bits, sizeof(bits)), 0) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
    rotate_dib_rect_clockwise(nullptr, bits, &two);
    rotate_dib_rect_clockwise(&header, nullptr, &two);
    header.biBitCount = 4;
    rotate_dib_rect_clockwise(&header, bits, &two);
    EXPECT_EQ(std::memcmp(before, bits, sizeof(bits)), 0);
}

TEST(DibPixels, EachDepthKeepsItsByteOrder)
{
    uint8_t bits[16] = {};
    set_dib_pixel(bits, 16, 2, 1, 0, 0x1234);
    EXPECT_EQ(bits[2], 0x12);
    EXPECT_EQ(bits[3], 0x34);
    set_dib_pixel(bits, 24, 1, 0, 1, 0x123456);  // the second row starts 4 bytes in
    EXPECT_EQ(bits[4], 0x12);
    EXPECT_EQ(bits[6], 0x56);
    EXPECT_EQ(get_dib_pixel(bits, 24, 1, 0, 1), 0x123456u);
    set_dib_pixel(bits, 32, 2, 1, 1, 0x11223344);
    EXPECT_EQ(bits[12], 0x44);
    EXPECT_EQ(get_dib_pixel(bits, 32, 2, 1, 1), 0x11223344u);
    EXPECT_EQ(get_dib_pixel(bits, 4, 2, 0, 0), 0u);
    EXPECT_EQ(get_dib_pixel(nullptr, 8, 2, 0, 0), 0u);
}

// ---- rules of the card's face -------------------------------------------------------------------------------------

TEST(SmallCardRules, FrameColourFollowsTheCurrentColoursAndStarsStandForVariableValues)
{
    const struct {
        int colours, record, frame;
    } frames[] = {{0x12, 7, 4}, {0x8, 7, 5}, {0x2, 5, 1}, {0x4, 5, 2}, {0x10, 5, 7}, {0x20, 5, 8}, {0x0, 6, 6},
                  {0x1, 3, 3}, {0x3E, 1, 4}, {0x28, 8, 4}};
    for (const auto& f : frames) EXPECT_EQ(small_card_frame_color(f.colours, f.record), f.frame) << f.colours;
    char text[32];
    format_small_card_power_toughness(text, sizeof(text), 0x4000, 3);
    EXPECT_STREQ(text, "*/3");
    format_small_card_power_toughness(text, sizeof(text), -1, 0x4000 | 2);
    EXPECT_STREQ(text, "-1/*") << "a negative value is a number, though its bits include 0x4000";
    format_small_card_power_toughness(text, sizeof(text), 12, 7);
    EXPECT_STREQ(text, "12/7");
}

TEST(SmallCardRules, AbilityIconsFillRowsFromTheBottomAndLeaveTheLowerRightQuarterToPowerAndToughness)
{
    HBITMAP saved = global_abilities_pic;
    global_abilities_pic = nullptr;  // without the picture the icons are square
    const RECT card{0, 0, 128, 128};
    RECT r;
    uint32_t every = 0;
    for (uint32_t bit : g_small_card_ability_bits) every |= bit;
    // The icons are 21 wide (17% of 128), one pixel apart; the first two rows end before 96.
    const struct {
        int order;
        int left, top;
    } places[] = {{0, 1, 106}, {3, 67, 106}, {4, 1, 84}, {7, 67, 84}, {8, 1, 62}, {12, 89, 62}, {13, 1, 40}};
    for (const auto& p : places) {
        get_ability_icon_rect(&r, g_small_card_ability_bits[p.order], &card, every);
        EXPECT_EQ(r.left, p.left) << p.order;
        EXPECT_EQ(r.top, p.top) << p.order;
        EXPECT_EQ(r.right - r.left, 21);
    }
    for (int k = 0; k < 8; ++k) {
        get_ability_icon_rect(&r, g_small_card_ability_bits[k], &card, every);
        EXPECT_LE(r.right, 96) << "icon " << k << " of the first two rows";
    }
    // Only the bits present take places: banding (0x40) alone sits at the first place.
    get_ability_icon_rect(&r, 0x40, &card, 0x40 | 0x20000000);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.top, 106);
    get_ability_icon_rect(&r, 0x80, &card, 0x40);
    EXPECT_TRUE(IsRectEmpty(&r)) << "an absent bit has no place";
    global_abilities_pic = saved;
}

// ---- marks drawn with pictures made here ---------------------------------------------------------------------------

const COLORREF kStripColours[25] = {
    RGB(200, 0, 0),   RGB(0, 200, 0),   RGB(0, 0, 200),   RGB(200, 200, 0), RGB(200, 0, 200), RGB(0, 200, 200),
    RGB(100, 0, 0),   RGB(0, 100, 0),   RGB(0, 0, 100),   RGB(100, 100, 0), RGB(100, 0, 100), RGB(0, 100, 100),
    RGB(150, 50, 0),  RGB(50, 150, 0),  RGB(0, 50, 150),  RGB(150, 0, 50),  RGB(50, 0, 150),  RGB(0, 150, 50),
    RGB(250, 120, 0), RGB(120, 250, 0), RGB(0, 120, 250), RGB(250, 0, 120), RGB(120, 0, 250), RGB(0, 250, 120),
    RGB(0, 0, 0),
};

// A white 32-bit drawing surface.
struct Surface {
    HDC dc;
    int width, height;
    Surface(int w, int h) : dc(valdrenne_create_screen_dc(w, h)), width(w), height(h)
    {
        const RECT all{0, 0, w, h};
        ValdrenneFillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~Surface() { valdrenne_destroy_screen_dc(dc); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    COLORREF at(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
    // Leftmost and rightmost columns of the row holding the colour; -1 when none.
    std::pair<int, int> span(int y, COLORREF colour) const
    {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (at(x, y) == colour) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

// The card-art library's drawing objects (the masked drawing selects pictures into its DC) on a folder that
// holds only the palette, and overlay pictures of plain strips.
class Marks : public duelkit::ScreenTest {
protected:
    std::unique_ptr<combatkit::CardArtGdi> gdi;
    HBITMAP saved_counters = nullptr, saved_stripes = nullptr;
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        gdi = std::make_unique<combatkit::CardArtGdi>();
        ASSERT_TRUE(gdi->ok());
        saved_counters = global_card_counters_pic;
        saved_stripes = global_mana_stripes_pic;
        // Counters: 20 x 20 strips, each its own colour; the shared mask strip (24) is black: all shows.
        global_card_counters_pic = combatkit::make_picture(20, 25 * 20, [](int, int y) { return kStripColours[y / 20]; });
        // Stripes: 10 x 4 strips, the image (left half) in its colour, the mask (right half) black.
        global_mana_stripes_pic =
            combatkit::make_picture(20, 6 * 4, [](int x, int y) { return x < 10 ? kStripColours[y / 4] : RGB(0, 0, 0); });
    }
    void TearDown() override
    {
        ValdrenneDeleteObject(global_card_counters_pic);
        ValdrenneDeleteObject(global_mana_stripes_pic);
        global_card_counters_pic = saved_counters;
        global_mana_stripes_pic = saved_stripes;
        gdi.reset();
        duelkit::ScreenTest::TearDown();
    }
};

TEST_F(Marks, SpecialCountersOverlapToFitOneFlushRightSeveralFromTheLeftEdge)
{
    const RECT card{0, 0, 128, 128};
    RECT area;
    get_special_counter_icons_rect(&area, &card, 1);
    EXPECT_EQ(area.left, 8);
    EXPECT_EQ(area.top, 10);
    EXPECT_EQ(area.bottom, 44);
    EXPECT_EQ(area.right, 8 + 34) << "one icon as wide as the area is high";
    get_special_counter_icons_rect(&area, &card, 5);
    EXPECT_EQ(area.right, 114) << "five icons shrink until the area ends before 116";
    {
        Surface s(128, 128);
        ASSERT_EQ(draw_special_counter_icons(s.dc, &card, 20, 1), 1);
        EXPECT_EQ(s.span(30, kStripColours[20]), std::make_pair(8, 41));
    }
    {
        Surface s(128, 128);
        ASSERT_EQ(draw_special_counter_icons(s.dc, &card, 20, 5), 1);
        EXPECT_EQ(s.span(30, kStripColours[20]), std::make_pair(8, 113));
    }
    Surface s(128, 128);
    EXPECT_EQ(draw_special_counter_icons(s.dc, &card, -1, 3), 0) << "a card without a counter icon";
    EXPECT_EQ(draw_special_counter_icons(s.dc, &card, 24, 3), 0) << "the mask is no icon";
    EXPECT_EQ(s.span(30, kStripColours[20]).first, -1);
}

TEST_F(Marks, StandardCountersStepAtLeastTwoAndStayInTheirThirdUntilThen)
{
    // A counters rectangle 60 wide (thirds of 20) and 20 high: icons 20 wide.
    const RECT band{10, 40, 70, 60};
    Surface s(128, 128);
    ASSERT_EQ(draw_standard_counters(s.dc, &band, 5, 1, 0, 2, 0), 1);
    // Kind 1 (right third, from x 50): five icons step 2 (20 + 4 x 2 = 28 wide; the step stops shrinking at 2).
    EXPECT_EQ(s.span(45, kStripColours[21]), std::make_pair(50, 77));
    // Kind 2 (middle third, from x 30): one icon.
    EXPECT_EQ(s.span(45, kStripColours[22]), std::make_pair(30, 49));
    // Kind 4 in the band a third lower, from the middle less a third (x 20): two icons, the step again at 2.
    EXPECT_EQ(s.span(40 + 14 + 2, kStripColours[20]), std::make_pair(20, 41));
    EXPECT_EQ(draw_standard_counters(s.dc, &band, 0, 0, 0, 0, 0), 1);
    HBITMAP held = global_card_counters_pic;
    global_card_counters_pic = nullptr;
    EXPECT_EQ(draw_standard_counters(s.dc, &band, 1, 0, 0, 0, 0), 0) << "no picture";
    EXPECT_EQ(draw_standard_counters(s.dc, &band, 0, 0, 0, 0, 0), 1) << "nothing to draw";
    global_card_counters_pic = held;
}

TEST_F(Marks, ABlueAndGreenLandShowsItsStripesThirdAndFourthAndAnIdTagOnlyInPlay)
{
    const int grove = duelkit::row_with_type(1, 0x2);
    ASSERT_GE(grove, 0);
    ASSERT_TRUE(global_cards_data[grove].flags & 0x1000) << "a land that makes mana";
    CardInstance& land = global_displayed_card_instances[0][3];
    land.internal_card_id = grove;
    land.state = 0x2;
    land.mana_color = 0x4 | 0x8;
    const RECT card{0, 0, 128, 128};
    Surface s(128, 128);
    draw_manastripes(s.dc, &card, 0, 3);
    // Stripes are 10 wide, 3 apart from x 100: position 2 (blue, strip 1) from 106, position 3 (green, strip
    // 4) from 109, which covers the right part of the blue one.
    EXPECT_EQ(s.at(107, 2), kStripColours[1] & 0xFFFFFF);
    EXPECT_EQ(s.at(117, 2), kStripColours[4] & 0xFFFFFF);
    EXPECT_EQ(s.at(101, 2), 0xFFFFFFu) << "no colourless stripe";

    Surface tags(128, 128);
    land.state = 0;  // in the hand
    draw_id_tag(tags.dc, &card, 0, 3, 1);
    land.state = 0x2;
    draw_id_tag(tags.dc, &card, 0, 3, 0);
    int inked = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 100; x < 122; ++x) inked += tags.at(x, y) != 0xFFFFFFu ? 1 : 0;
    EXPECT_EQ(inked, 0) << "no tag for a card in the hand, nor with the option off";
    draw_id_tag(tags.dc, &card, 0, 3, 1);
    for (int y = 0; y < 18; ++y)
        for (int x = 100; x < 122; ++x) inked += tags.at(x, y) != 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(inked, 20);
}

TEST_F(Marks, PseudoCardTitlesNameTheirKind)
{
    std::snprintf(g_ui_card_titles[0], sizeof(g_ui_card_titles[0]), "Damage");
    std::snprintf(g_ui_card_titles[1], sizeof(g_ui_card_titles[1]), "Hunting %%s");
    std::snprintf(g_ui_color_words[UI_WORD_FORM_CAPITALISED][4], UI_WORD_BYTES, "Red");
    std::snprintf(g_ui_hunting_subtype_names[3], sizeof(g_ui_hunting_subtype_names[3]), "Wolves");
    std::snprintf(g_ui_multiblock_title, sizeof(g_ui_multiblock_title), "Many Blockers");
    CardInstance& damage = global_displayed_card_instances[1][6];
    damage.internal_card_id = g_damage_card_internal_card_id;
    damage.amount = 3;
    damage.color = 0x10;
    char title[300];
    format_special_effect_small_card_title(title, sizeof(title), g_damage_display_internal_card_id, 1, 6);
    EXPECT_STREQ(title, "Damage: 3 (Red)");
    damage.color = 0;
    format_special_effect_small_card_title(title, sizeof(title), g_damage_display_internal_card_id, 1, 6);
    EXPECT_STREQ(title, "Damage: 3");
    damage.amount = 3;
    format_special_effect_small_card_title(title, sizeof(title), g_hunting_display_internal_card_id, 1, 6);
    EXPECT_STREQ(title, "Hunting Wolves");
    format_special_effect_small_card_title(title, sizeof(title), g_multiblock_display_internal_card_id, 1, 6);
    EXPECT_STREQ(title, "Many Blockers");
}

}  // namespace
