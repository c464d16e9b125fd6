// The duel window tree and its two layouts at 1024x768 (every window's rectangle against the layout's
// numbers), the small-card size and stack step, and the battlefield placement of lands, creatures, Damage
// cards and other permanents, with the stagger of a card window.
#include <gtest/gtest.h>

#include "duelscreen_kit.h"
#include "duelscreen/duel_layout.h"

DUELSCREEN_TEST_FILE();

namespace {

struct Expected {
    const char* name;
    HWND DuelScreenWindows::*single;  // or null with an index into a pair
    HWND (DuelScreenWindows::*pair)[2];
    int index;
    RECT rect;  // left, top, right, bottom in the main window's client coordinates
};

RECT rect_in_main(HWND main, HWND window)
{
    RECT rect{};
    ValdrenneGetWindowRect(window, &rect);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND pick(const Expected& e)
{
    return e.single != nullptr ? g_duel_windows.*e.single : (g_duel_windows.*e.pair)[e.index];
}

RECT r(int x, int y, int w, int h)
{
    return RECT{x, y, x + w, y + h};
}

using W = DuelScreenWindows;

void expect_layout(HWND main, const std::vector<Expected>& table)
{
    for (const Expected& e : table) {
        HWND window = pick(e);
        ASSERT_NE(window, nullptr) << e.name;
        const RECT got = rect_in_main(main, window);
        EXPECT_EQ(got.left, e.rect.left) << e.name;
        EXPECT_EQ(got.top, e.rect.top) << e.name;
        EXPECT_EQ(got.right - got.left, e.rect.right - e.rect.left) << e.name << " width";
        EXPECT_EQ(got.bottom - got.top, e.rect.bottom - e.rect.top) << e.name << " height";
    }
}

class LayoutTest : public duelkit::ScreenTest {};

TEST_F(LayoutTest, StandardLayoutAt1024x768)
{
    HWND main = create_main(1);
    layout_duel_child_windows(main, 1);
    EXPECT_EQ(g_showlist_smallcard_width, 128);
    EXPECT_EQ(g_showlist_smallcard_height, 128);
    EXPECT_EQ(g_duel_selected_card_window, 15);
    const std::vector<Expected> table = {
        {"computer's life", nullptr, &W::life, 1, r(0, 0, 128, 96)},
        {"human's life", nullptr, &W::life, 0, r(0, 672, 128, 96)},
        {"computer's mana", nullptr, &W::mana, 1, r(128, 0, 128, 192)},
        {"human's mana", nullptr, &W::mana, 0, r(128, 576, 128, 192)},
        {"computer's library", nullptr, &W::library, 1, r(0, 96, 64, 96)},
        {"human's library", nullptr, &W::library, 0, r(0, 576, 64, 96)},
        {"computer's graveyard", nullptr, &W::graveyard, 1, r(64, 96, 64, 96)},
        {"human's graveyard", nullptr, &W::graveyard, 0, r(64, 576, 64, 96)},
        {"full-card preview", &W::full_card, nullptr, 0, r(0, 192, 256, 384)},
        {"computer's territory", nullptr, &W::territory, 1, r(298, 0, 726, 384)},
        {"human's territory", nullptr, &W::territory, 0, r(298, 384, 726, 384)},
        // The layout gives the strip its height; its width follows its text (empty here: the frame alone).
        {"prompt", &W::prompt, nullptr, 0, r(298, 367, 33, 34)},
        {"phase display", &W::phase_display, nullptr, 0, r(256, 0, 42, 768)},
        {"attack phase display", &W::attack_phase_display, nullptr, 0, r(256, 0, 42, 768)},
        {"computer's face", nullptr, &W::face, 1, r(0, 0, 256, 192)},
        {"human's face", nullptr, &W::face, 0, r(0, 576, 256, 192)},
        {"computer's chat", nullptr, &W::chat, 1, r(298, 0, 726, 19)},
        {"human's chat", nullptr, &W::chat, 0, r(298, 365, 726, 19)},
    };
    expect_layout(main, table);
    EXPECT_TRUE(IsWindowVisible(g_duel_windows.full_card));
    EXPECT_FALSE(IsWindowVisible(g_duel_windows.chat[0]));
}

TEST_F(LayoutTest, AdvancedLayoutAt1024x768)
{
    HWND main = create_main(2);
    layout_duel_child_windows(main, 2);
    const std::vector<Expected> table = {
        {"computer's life", nullptr, &W::life, 1, r(0, 288, 128, 96)},
        {"human's life", nullptr, &W::life, 0, r(0, 384, 128, 96)},
        {"computer's mana", nullptr, &W::mana, 1, r(0, 0, 128, 192)},
        {"human's mana", nullptr, &W::mana, 0, r(0, 576, 128, 192)},
        {"computer's library", nullptr, &W::library, 1, r(0, 192, 64, 96)},
        {"human's library", nullptr, &W::library, 0, r(0, 480, 64, 96)},
        {"computer's graveyard", nullptr, &W::graveyard, 1, r(64, 192, 64, 96)},
        {"human's graveyard", nullptr, &W::graveyard, 0, r(64, 480, 64, 96)},
        {"computer's territory", nullptr, &W::territory, 1, r(170, 0, 854, 384)},
        {"human's territory", nullptr, &W::territory, 0, r(170, 384, 854, 384)},
        {"prompt", &W::prompt, nullptr, 0, r(170, 367, 33, 34)},
        {"phase display", &W::phase_display, nullptr, 0, r(128, 0, 42, 768)},
        {"computer's face", nullptr, &W::face, 1, r(0, 288, 128, 96)},
        {"human's face", nullptr, &W::face, 0, r(0, 384, 128, 96)},
        {"computer's chat", nullptr, &W::chat, 1, r(170, 0, 854, 19)},
        {"human's chat", nullptr, &W::chat, 0, r(170, 365, 854, 19)},
    };
    expect_layout(main, table);
    // The preview is placed at the screen's corner with its Advanced size, narrowed to the card's 2:3 aspect
    // (358 x 460 asked), and hidden.
    RECT preview{};
    ValdrenneGetWindowRect(g_duel_windows.full_card, &preview);
    EXPECT_EQ(preview.left, 0);
    EXPECT_EQ(preview.top, 0);
    EXPECT_EQ(preview.right - preview.left, 306);
    EXPECT_EQ(preview.bottom - preview.top, 460);
    EXPECT_FALSE(IsWindowVisible(g_duel_windows.full_card));
}

TEST_F(LayoutTest, TreeHasEveryWindowWithItsIdAndStyle)
{
    HWND main = create_main(1);
    struct Row {
        HWND window;
        int id;
        DWORD style;
    };
    const Row rows[] = {
        {g_duel_windows.phase_display, 119, 0x50000000},   {g_duel_windows.life[1], 101, 0x50000000},
        {g_duel_windows.life[0], 102, 0x50000000},         {g_duel_windows.graveyard[1], 108, 0x52000000},
        {g_duel_windows.library[0], 111, 0x50000000},      {g_duel_windows.mana[1], 104, 0x50000000},
        {g_duel_windows.face[0], 123, 0x40000000},         {g_duel_windows.territory[0], 121, 0x52000000},
        {g_duel_windows.territory[1], 122, 0x52000000},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.window, nullptr);
        EXPECT_EQ(GetParent(row.window), main);
        EXPECT_EQ(GetDlgCtrlID(row.window), row.id);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(row.window, GWL_STYLE)) & 0xFFFF0000u, row.style) << row.id;
    }
    EXPECT_NE(g_duel_windows.hand[0], nullptr);
    EXPECT_NE(g_duel_windows.spell_chain, nullptr);
    EXPECT_NE(g_duel_windows.attack, nullptr);
    EXPECT_NE(g_duel_windows.palette, nullptr);
}

// ---- battlefield placement ------------------------------------------------------------------------------------------

class PlacementTest : public duelkit::ScreenTest {
protected:
    HWND territory = nullptr;
    RECT area{};  // where the human's territory (726 x 384) lays its cards
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        HWND main = create_main(1);
        layout_duel_child_windows(main, 1);
        territory = g_duel_windows.territory[0];
        g_duel_main_window_initialized = 0;
        reset_battlefield_layout_positions(territory);
        get_battlefield_placement_area(territory, &area);
    }
    // Puts a card of the row into the human's displayed slot.
    void show(int slot, int row)
    {
        global_displayed_card_instances[0][slot].internal_card_id = row;
    }
};

// The area is the territory less the prompt's band (the strip's lower half, 367-401 on the screen, reaches 17
// pixels into the human's territory; 8 more keep a card staggered upward clear of it) and less the hands'
// column at the right edge (the generated-less hand is 128 wide, the column is kept a quarter card wider and
// 2 pixels off each side).
TEST_F(PlacementTest, TheAreaLeavesOutThePromptsBandAndTheHandsColumn)
{
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 17 + 8);
    EXPECT_EQ(area.right, 726 - (128 + 32 + 4));
    EXPECT_EQ(area.bottom, 384);
    RECT upper{};
    get_battlefield_placement_area(g_duel_windows.territory[1], &upper);
    EXPECT_EQ(upper.top, 0);
    EXPECT_EQ(upper.bottom, 384 - 17 - 8);
    EXPECT_EQ(upper.right, area.right);
    // The hands stand in the column: the opponent's at the board's top, the human's just below the band.
    for (int side = 0; side < 2; ++side) {
        RECT hand{};
        ValdrenneGetWindowRect(g_duel_windows.hand[side], &hand);
        EXPECT_EQ(hand.right, 1 + 1024 - 2) << side;
        EXPECT_GE(hand.left, 1 + 298 + area.right) << side;
        EXPECT_EQ(hand.top, side == 0 ? 401 + 8 : 2) << side;
    }
}

TEST_F(PlacementTest, LandsFillAColumnAndRestartHalfACardLeft)
{
    const int land = duelkit::row_with_type(1);
    ASSERT_GE(land, 0);
    show(0, land);
    const int pair[2] = {0, 0};
    int x = 0, y = 0;
    // A card and 10 pixels, and the largest stagger, in from the area's right edge; 15 pixels apart from 10
    // below its top, until a land would start lower than a card and 5 pixels above its bottom.
    const int column = area.right - 128 - 10 - 12;
    const int lands = (area.bottom - 128 - 5 - (area.top + 10)) / 15 + 1;
    for (int i = 0; i < lands; ++i) {
        get_next_battlefield_card_position(territory, pair, 0, &x, &y, 1);
        EXPECT_EQ(x, column);
        EXPECT_EQ(y, area.top + 10 + 15 * i);
    }
    get_next_battlefield_card_position(territory, pair, 3, &x, &y, 0);
    EXPECT_EQ(x, column - 64 + 3);
    EXPECT_EQ(y, area.top + 64);
}

TEST_F(PlacementTest, CreatureRowsClimbAndRestartWiderAtTheBottom)
{
    const int creature = duelkit::row_with_type(2, 1);
    ASSERT_GE(creature, 0);
    show(0, creature);
    const int pair[2] = {0, 0};
    int x = 0, y = 0;
    // A row holds the creatures that start no further right than two cards short of the area's right edge.
    const int per_row = (area.right - 2 * 128 - 10) / 133 + 1;
    ASSERT_EQ(per_row, 3);
    for (int i = 0; i < per_row; ++i) {
        get_next_battlefield_card_position(territory, pair, 4, &x, &y, 1);
        EXPECT_EQ(x, 10 + 133 * i);
        EXPECT_EQ(y, area.bottom - 128 - 10 - 2);  // less half the stagger
    }
    get_next_battlefield_card_position(territory, pair, 0, &x, &y, 1);
    EXPECT_EQ(x, 42);  // second row starts a third of a card in
    EXPECT_EQ(y, area.bottom - 128 - 10 - 138);
    const int second_row = (area.right - 2 * 128 - 42) / 133 + 1;
    for (int i = 0; i < second_row - 1; ++i) get_next_battlefield_card_position(territory, pair, 0, &x, &y, 1);
    // The rows reached the area's top: back to the bottom with a larger margin and a wider spacing.
    get_next_battlefield_card_position(territory, pair, 0, &x, &y, 1);
    EXPECT_EQ(y, area.bottom - (5 + 51 + 128));
    EXPECT_EQ(x, 128 / 6);
    get_next_battlefield_card_position(territory, pair, 0, &x, &y, 1);
    EXPECT_EQ(x, 128 / 6 + 15 + 128);
}

TEST_F(PlacementTest, DamageCardsHaveTheirOwnColumnWithoutStagger)
{
    ASSERT_EQ(global_cards_data[g_damage_card_internal_card_id].card_id, g_damage_display_internal_card_id);
    show(0, g_damage_card_internal_card_id);
    const int pair[2] = {0, 0};
    int x = 0, y = 0;
    get_next_battlefield_card_position(territory, pair, 9, &x, &y, 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, area.top + 64);
    get_next_battlefield_card_position(territory, pair, 9, &x, &y, 1);
    EXPECT_EQ(y, area.top + 79);
}

TEST_F(PlacementTest, FreeSlotAndNullPointersPlaceNothing)
{
    const int pair[2] = {0, 5};
    int x = -7, y = -7;
    get_next_battlefield_card_position(territory, pair, 0, &x, &y, 1);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    get_next_battlefield_card_position(territory, nullptr, 0, &x, &y, 1);
    EXPECT_EQ(x, -7);
}

TEST_F(PlacementTest, StaggerFollowsTheCardIdAndSlot)
{
    // A row whose card id leaves the remainder when divided by 4.
    auto row_with_id_remainder = [](int remainder) {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if (global_cards_data[row].card_id > 0 && global_cards_data[row].card_id % 4 == remainder) return row;
        return -1;
    };
    struct Case {
        int remainder;
        int slot;
        int stagger;
    };
    const Case cases[] = {{0, 0, 0}, {0, 3, 0}, {0, 6, 0}, {1, 1, 5}, {3, 2, 12}, {2, 4, 7}};
    for (const Case& c : cases) {
        const int row = row_with_id_remainder(c.remainder);
        ASSERT_GE(row, 0) << c.remainder;
        show(c.slot, row);
        int creation[2] = {0, c.slot};
        HWND card = ValdrenneCreateWindowExA(0, "TOLVAGAME_CardClass", "", WS_CHILD, 0, 0, 10, 10, territory, nullptr,
                                             nullptr, creation);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(get_battlefield_card_stagger_offset(card), c.stagger) << c.remainder << " in " << c.slot;
        int found_id = -2;
        HWND found = nullptr;
        EXPECT_EQ(find_battlefield_card_window(territory, creation, &found_id, &found), 1);
        EXPECT_EQ(found, card);
        EXPECT_EQ(found_id, global_cards_data[row].card_id);
        ValdrenneDestroyWindow(card);
    }
    int missing[2] = {1, 7};
    HWND found = reinterpret_cast<HWND>(1);
    int found_id = 5;
    EXPECT_EQ(find_battlefield_card_window(territory, missing, &found_id, &found), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(found_id, -1);
}

TEST_F(PlacementTest, DerivedAccessorsReadZoneAndFlags)
{
    const int enchantment = duelkit::row_with_type(4, 0x43);
    const int creature = duelkit::row_with_type(2, 1);
    ASSERT_GE(enchantment, 0);
    CardInstance& a = global_displayed_card_instances[0][1];
    a.internal_card_id = creature;
    a.state = 0x2 | 0x10 | 0x4 | 0x10000 | 0x800000;
    a.combat_link = 3;
    a.attached_to_player = 1;
    a.attached_to_card = 2;
    EXPECT_EQ(get_displayed_card_zone(0, 1), 1);
    EXPECT_EQ(get_displayed_card_ui_flags(0, 1), 1 | 2 | 4 | 8 | 16 | 32);
    CardInstance& b = global_displayed_card_instances[1][4];
    b.internal_card_id = enchantment;
    b.state = 0x20 | 0x10;  // a tapped pure enchantment shows no tap
    EXPECT_EQ(get_displayed_card_zone(1, 4), 2);
    EXPECT_EQ(get_displayed_card_ui_flags(1, 4), 0);
    EXPECT_EQ(get_displayed_card_zone(2, 0), 0);
    EXPECT_EQ(get_displayed_card_ui_flags(0, 151), 0);
    int attachment[2] = {0, 0};
    get_displayed_card_attachment(attachment, 0, 1);
    EXPECT_EQ(attachment[0], 1);
    EXPECT_EQ(attachment[1], 2);
    get_displayed_card_attachment(attachment, -1, 0);
    EXPECT_EQ(attachment[0], -1);
    EXPECT_EQ(attachment[1], -1);
}

}  // namespace
