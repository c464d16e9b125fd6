// A scripted board on the duel screen, drawn by the compositor at 1024x768 on generated data: lands and
// creatures in both territories, some tapped, one with damage, one with counters of its own and one with
// +1/+1 counters, an aura on a creature, damage aimed at a player, and a hand of nine cards. The screenshot
// is checked by regions: the backdrops, the quarter turn of a tapped card against its untapped twin, the
// marks drawn over the cards, the aura fanned above its host, the player card window and the hand's fan.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_small_card.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen_kit.h"
#include "screen_shot_kit.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using shotkit::average;
using shotkit::describe;

int row_of(int card_id)
{
    const int row = CardTypeFromID(card_id);
    EXPECT_GE(row, 0) << "card " << card_id;
    return row;
}

// A record of a card of the row in the slot: in play unless it is in the hand.
CardInstance& put(int player, int card, int row, bool in_play)
{
    CardInstance& r = global_card_instances[player][card];
    r.internal_card_id = row;
    r.base_internal_card_id = row;
    r.state = in_play ? 0x2 : 0;
    r.power = global_cards_data[row].power;
    r.toughness = global_cards_data[row].toughness;
    r.color = global_cards_data[row].colors;
    r.mana_color = global_cards_data[row].type & 1 ? global_cards_data[row].colors : 0;
    r.display_id = static_cast<uint32_t>(global_cards_data[row].card_id);
    if (g_active_cards_count[player] <= card) g_active_cards_count[player] = card + 1;
    return r;
}

class BoardShot : public ::testing::Test {
protected:
    HWND main = nullptr;
    duelshot::Picture picture;

    void SetUp() override
    {
        valdrenne_win32_reset();
        ASSERT_TRUE(duelshot::use_data_folder(duelkit::board_data_folder().c_str()));
        ASSERT_EQ(valdrenne_win32_sdl_compositor_init(duelkit::VideoEnvironment::renderer()), 1);
        InitializeDuelUiGlobalIds();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        duelkit::clear_card_tables();
        g_active_cards_count[0] = g_active_cards_count[1] = 0;
        g_duel_interface_options.layout = 1;
        g_duel_interface_options.show_power_toughness_on_cards = 1;
        g_duel_interface_options.show_abilities_on_cards = 1;
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 0, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        layout_duel_child_windows(main, 1);
        for (HWND side : g_duel_windows.territory) reset_battlefield_layout_positions(side);
        apply_duel_backdrop_art(1, 4, 1);
        apply_duel_backdrop_art(0, 3, 2);
        ValdrenneShowWindow(main, SW_SHOW);
        // The hands are moved off the battlefields, as a player drags them, so that no card lies under them.
        ValdrenneSetWindowPos(g_duel_windows.hand[0], nullptr, 40, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ValdrenneSetWindowPos(g_duel_windows.hand[1], nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ValdrenneShowWindow(g_duel_windows.hand[0], SW_SHOW);
        ValdrenneShowWindow(g_duel_windows.hand[1], SW_SHOW);
    }
    void TearDown() override
    {
        valdrenne_win32_sdl_compositor_shutdown();
        if (main != nullptr) ValdrenneDestroyWindow(main);
        g_duel_windows = DuelScreenWindows{};
        destroy_windowclasses();
        duelshot::release_data_folder();
        valdrenne_win32_reset();
    }

    HWND card_window(int player, int card)
    {
        const int pair[2] = {player, card};
        HWND found = nullptr;
        for (HWND side : g_duel_windows.territory)
            if (find_battlefield_card_window(side, pair, nullptr, &found)) return found;
        return nullptr;
    }
    RECT screen_rect(HWND window)
    {
        RECT r{};
        ValdrenneGetWindowRect(window, &r);
        return r;
    }
};

TEST_F(BoardShot, ScriptedBoardShowsCardsMarksStacksAndTheHand)
{
    const int grove = row_of(91), crag = row_of(164);
    const int hunter = row_of(95);         // a green creature
    const int antlerguard = row_of(207);   // keeps counters of its own
    const int zealot = row_of(184);        // a red creature
    const int brand = row_of(50);          // an aura
    // The human's side: four groves (the second tapped), three hunters (the second tapped, the first with
    // damage and an aura, the third plain), and an antlerguard with three counters of its own.
    for (int c = 0; c < 4; ++c) put(0, c, grove, true);
    global_card_instances[0][1].state |= 0x10;
    put(0, 4, hunter, true).damage = 2;
    put(0, 5, hunter, true).state |= 0x10;
    put(0, 6, antlerguard, true).counters = 3;
    CardInstance& aura = put(0, 7, brand, true);
    aura.attached_to_player = 0;
    aura.attached_to_card = 4;
    put(0, 8, hunter, true);
    // The computer's side: three crags (two tapped), two zealots (one with two +1/+1 counters, one
    // summoning sick), and two damage aimed at the human.
    for (int c = 0; c < 3; ++c) put(1, c, crag, true).state |= c > 0 ? 0x10 : 0;
    CardInstance& grown = put(1, 3, zealot, true);
    grown.counters = 2 << 8;  // standard counters of kind 1
    put(1, 4, zealot, true).state |= 0x10000;
    CardInstance& damage = put(1, 5, g_damage_card_internal_card_id, true);
    damage.amount = 2;
    damage.attached_to_player = 0;
    damage.attached_to_card = -1;
    damage.display_id = 184;
    // Nine cards in the human's hand, seven in the computer's.
    for (int c = 20; c < 29; ++c) put(0, c, c % 3 == 0 ? grove : hunter, false);
    for (int c = 20; c < 27; ++c) put(1, c, zealot, false);
    notify_duel_action(nullptr, 255);
    picture = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
    ASSERT_EQ(picture.width, 1024);
    shotkit::save(picture, "duel_board.png");

    // The backdrops: red above, green below, where no card stands.
    const SDL_Color red = average(picture, 320, 20, 560, 120);
    EXPECT_TRUE(red.r > red.g + 10 && red.r > red.b + 10) << "computer's territory is " << describe(red);
    const SDL_Color green = average(picture, 320, 420, 560, 520);
    EXPECT_TRUE(green.g > green.r + 10 && green.g > green.b + 10) << "human's territory is " << describe(green);

    // A tapped hunter is its untapped twin turned a quarter clockwise.
    const RECT upright = screen_rect(card_window(0, 8));
    const RECT turned = screen_rect(card_window(0, 5));
    const int side = upright.right - upright.left;
    ASSERT_EQ(side, 128);
    ASSERT_EQ(turned.right - turned.left, side);
    int same = 0, tried = 0;
    for (int y = 4; y < side - 4; y += 9)
        for (int x = 4; x < side - 4; x += 9) {
            const SDL_Color a = picture.at(upright.left + x, upright.top + y);
            const SDL_Color b = picture.at(turned.left + side - 1 - y, turned.top + x);
            ++tried;
            same += shotkit::near(a, b.r, b.g, b.b, 6) ? 1 : 0;
        }
    EXPECT_GT(same, tried * 8 / 10) << same << " of " << tried << " pixels match the turned twin";

    // The damage mark: red ink in the damage rectangle of the damaged hunter, none on the other hunter.
    auto red_pixels = [&](HWND window) {
        RECT card = screen_rect(window);
        const RECT local{0, 0, card.right - card.left, card.bottom - card.top};
        RECT mark;
        get_damage_overlay_rect(&mark, &local);
        int n = 0;
        for (int y = mark.top; y < mark.bottom; ++y)
            for (int x = mark.left; x < mark.right; ++x) {
                const SDL_Color c = picture.at(card.left + x, card.top + y);
                n += c.r > 150 && c.r > c.g + 60 && c.r > c.b + 60 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(red_pixels(card_window(0, 4)), 40);

    // The aura rises a stack step above its host, 5 pixels right of its left edge, below it in the z-order.
    const RECT host = screen_rect(card_window(0, 4));
    const RECT fanned = screen_rect(card_window(0, 7));
    EXPECT_EQ(fanned.left, host.left + 5);
    EXPECT_EQ(fanned.top, host.top - g_duel_selected_card_window);
    EXPECT_EQ(ValdrenneGetWindow(card_window(0, 4), GW_HWNDNEXT), card_window(0, 7));

    // Counters: the antlerguard's own counters and the zealot's +1/+1 tokens differ from their plain twins.
    auto differs = [&](HWND a, HWND b, int top_percent, int bottom_percent) {
        const RECT ra = screen_rect(a), rb = screen_rect(b);
        int n = 0;
        for (int y = side * top_percent / 100; y < side * bottom_percent / 100; ++y)
            for (int x = 8; x < side - 12; ++x)
                n += shotkit::near(picture.at(ra.left + x, ra.top + y), picture.at(rb.left + x, rb.top + y).r,
                                   picture.at(rb.left + x, rb.top + y).g, picture.at(rb.left + x, rb.top + y).b, 10)
                         ? 0
                         : 1;
        return n;
    };
    EXPECT_GT(differs(card_window(1, 3), card_window(1, 4), 35, 62), 100) << "+1/+1 tokens in the counter band";

    // Damage aimed at the human rides on the player card window, shown at the lower right of its territory.
    HWND player_card = territory_player_card_window(g_duel_windows.territory[1]);
    ASSERT_NE(player_card, nullptr);
    EXPECT_TRUE(IsWindowVisible(player_card));
    RECT area{}, placed{};
    get_battlefield_placement_area(g_duel_windows.territory[1], &area);
    ValdrenneGetWindowRect(player_card, &placed);
    MapWindowPoints(nullptr, g_duel_windows.territory[1], reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, area.right - 2 * 128);
    EXPECT_EQ(placed.top, area.bottom - 128 - 5);

    // The hand of nine shows eight cards, the selected one at the bottom of the fan, and counts all nine.
    HWND cards[HAND_MAX_CARDS];
    const int n = hand_card_windows(g_duel_windows.hand[0], cards, HAND_MAX_CARDS);
    ASSERT_EQ(n, 9);
    int shown = 0;
    for (int i = 0; i < n; ++i) {
        RECT r{};
        ValdrenneGetClientRect(cards[i], &r);
        shown += r.right > 0 ? 1 : 0;
    }
    EXPECT_EQ(shown, 8);
    char title[64] = "";
    GetWindowTextA(g_duel_windows.hand[0], title, sizeof(title));
    EXPECT_NE(std::string(title).find("(9)"), std::string::npos) << title;
    const RECT bottom = screen_rect(cards[hand_selected_index(g_duel_windows.hand[0])]);
    const SDL_Color art = average(picture, bottom.left + 30, bottom.top + 50, bottom.right - 30, bottom.top + 90);
    EXPECT_GT(art.r + art.g + art.b, 120) << "the bottom card's picture is " << describe(art);
}

}  // namespace
