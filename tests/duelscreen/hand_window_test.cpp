// The hand window: the fan of cards (the selected one at the bottom and on top, the others rising a step
// each, at most eight shown), its size from the frame art, the title with the count, stepping through the
// fan with the title band, the selection after a removal, the opponent's hand as a frame only, a card that
// changes in its slot, a drag that moves the window and selects nothing, and a frame too small to repeat.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "combat_kit.h"
#include "duelscreen_kit.h"
#include "win32/clock.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_pump.h"

// Drives the hand window through the same inputs the running duel gives it and reads the result
// back from window rectangles, titles and pixels. Most tests change records in
// global_card_instances and then call notify_duel_action, which must run before the window is
// inspected because the cards follow that refresh. Clicks are sent straight to the window, with
// the button release queued beforehand or scripted into the message pump. The frame drawing is
// tested alone on a bare surface, and the last test sends right clicks through the duel's own
// message dispatcher.
DUELSCREEN_TEST_FILE();

namespace {

// Shared board for the hand tests. The frame picture goes to the player's hand alone, so the
// opponent's hand stays without art and its width can be checked as exactly one card.
class HandTest : public duelkit::BoardTest {
protected:
    vtest::ScopedVirtualClock clock{1000, 0};
    HWND hand = nullptr;
    int creature = -1, land = -1;
    int art[4] = {29, 11, 7, 4};  // A, B, C, D of a 139 x 40 frame picture
    void SetUp() override
    {
        duelkit::BoardTest::SetUp();
        hand = g_duel_windows.hand[0];
        creature = duelkit::row_with_type(2, 1);
        land = duelkit::row_with_type(1, 2);
        std::snprintf(g_ui_title_your_hand, sizeof(g_ui_title_your_hand), "Your hand");
        std::snprintf(g_ui_title_opponent, sizeof(g_ui_title_opponent), "Opponent");
        SendMessageA(hand, DUEL_MSG_PICTURE, reinterpret_cast<WPARAM>(ValdrenneCreateBitmap(139, 40, 1, 8, nullptr)),
                     reinterpret_cast<LPARAM>(art));
        duelkit::ScriptedPump::install();
    }
    void TearDown() override
    {
        duelkit::ScriptedPump::remove();
        g_duel_surface_reset_state = 0;
        duelkit::BoardTest::TearDown();
    }
    // Cards into the hand as the refresh reports them, one after another.
    void draw_cards(int player, int first, int count)
    {
        // The refresh runs once per card, not once for the batch, so each card arrives as a
        // separate draw and takes the selection in turn. Even slots get the creature and odd slots
        // the land: slots 20 to 22 hold creature, land, creature.
        for (int c = first; c < first + count; ++c) {
            CardInstance& r = global_card_instances[player][c];
            r.internal_card_id = c % 2 ? land : creature;
            r.base_internal_card_id = r.internal_card_id;
            r.state = 0;
            notify_duel_action(nullptr, 255);
        }
    }
    int card_count(HWND h)
    {
        HWND cards[HAND_MAX_CARDS];
        return hand_card_windows(h, cards, HAND_MAX_CARDS);
    }
    // The index counts in the order hand_card_windows returns, the same numbering
    // hand_selected_index uses. An index outside the cards present gives nullptr.
    HWND card_at(HWND h, int index)
    {
        HWND cards[HAND_MAX_CARDS];
        const int n = hand_card_windows(h, cards, HAND_MAX_CARDS);
        return index >= 0 && index < n ? cards[index] : nullptr;
    }
    static RECT rect_in(HWND parent, HWND window)
    {
        RECT r{};
        ValdrenneGetWindowRect(window, &r);
        // The rectangle is mapped as two points, turning screen coordinates into the parent's
        // client coordinates, so expected positions do not depend on where the hand stands on the
        // screen.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    void click_title(int x)
    {
        // The release has to be queued before the press is sent: SendMessageA returns only when
        // the press has been handled, and the handler reads the queue to tell a click from a drag.
        PostMessageA(hand, WM_LBUTTONUP, 0, MAKELPARAM(x, 5));  // released at once: no drag
        SendMessageA(hand, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
    }
};

TEST_F(HandTest, EachNewCardIsSelectedAtTheBottomOfTheFanWithTheCardsBeforeItRisingAStepEach)
{
    // At 1024 x 768 the title band is 39 high (31% of 128) and the art scales by 39 / 29: B' 14, C' 9, D' 5.
    ASSERT_EQ(hand_title_band_height(hand), 39);
    draw_cards(0, 20, 3);
    ASSERT_EQ(card_count(hand), 3);
    EXPECT_EQ(hand_selected_index(hand), 2) << "each card goes in after the selected one and is selected";
    // Despite its name this global holds the vertical step between neighbouring cards of the fan,
    // in pixels.
    const int step = g_duel_selected_card_window;
    const RECT bottom = rect_in(hand, card_at(hand, 2));
    // The left border is C' + D' = 9 + 5 = 14 pixels. With three cards the selected one lies two
    // steps below the title band, and each earlier card one step higher.
    EXPECT_EQ(bottom.left, 9 + 5);
    EXPECT_EQ(bottom.top, 39 + 2 * step);
    EXPECT_EQ(rect_in(hand, card_at(hand, 1)).top, 39 + step);
    EXPECT_EQ(rect_in(hand, card_at(hand, 0)).top, 39);
    // GW_HWNDNEXT gives the next window down in the stacking order, so card 2 lies directly above
    // card 1.
    EXPECT_EQ(ValdrenneGetWindow(card_at(hand, 2), GW_HWNDNEXT), card_at(hand, 1)) << "the bottom card on top";
    RECT size{};
    ValdrenneGetWindowRect(hand, &size);
    // One card plus both side borders: 128 + 2 * 14 = 156. The height adds the title band, the
    // bottom border B' and one card to the two steps: 39 + 14 + 128 = 181, plus 2 * step.
    EXPECT_EQ(size.right - size.left, 128 + 2 * (9 + 5));
    EXPECT_EQ(size.bottom - size.top, 39 + 14 + 128 + 2 * step);
    char title[64] = "";
    GetWindowTextA(hand, title, sizeof(title));
    EXPECT_STREQ(title, "Your hand (3)");
}

TEST_F(HandTest, NineCardsShowEightAndTheTitleBandWalksTheWholeHand)
{
    draw_cards(0, 20, 9);
    int shown = 0;
    // A hidden card must have its right edge at or left of the hand's client origin, or it would
    // be counted here. With card 8 selected the eight shown are 8 back to 1, which leaves card 0
    // out.
    for (int i = 0; i < 9; ++i) shown += rect_in(hand, card_at(hand, i)).right > 0 ? 1 : 0;
    EXPECT_EQ(shown, 8);
    EXPECT_EQ(hand_selected_index(hand), 8);
    EXPECT_EQ(rect_in(hand, card_at(hand, 0)).right - rect_in(hand, card_at(hand, 0)).left, 0)
        << "the ninth card back from the selected one is not shown";
    RECT client{};
    ValdrenneGetClientRect(hand, &client);
    click_title(client.right - 5);
    EXPECT_EQ(hand_selected_index(hand), 0) << "the right fifth steps on, from the last to the first";
    click_title(5);
    EXPECT_EQ(hand_selected_index(hand), 8) << "the left fifth steps back, from the first to the last";
    click_title(5);
    EXPECT_EQ(hand_selected_index(hand), 7);
    click_title(client.right / 2);
    EXPECT_EQ(hand_selected_index(hand), 7) << "the middle of the band does nothing";
    PostMessageA(hand, WM_LBUTTONUP, 0, 0);
    // At x = 5 the same press inside the band would step back to 6. Only the height differs: 80 is
    // past the 39 pixel band.
    SendMessageA(hand, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 80));
    EXPECT_EQ(hand_selected_index(hand), 7) << "below the band does nothing";
}

TEST_F(HandTest, RemovingMovesTheSelectionBackAndFromTheFirstToTheLast)
{
    draw_cards(0, 20, 4);
    // Four draws leave index 3 selected, so three steps back reach index 0, the card in slot 20.
    click_title(5);
    click_title(5);
    click_title(5);
    ASSERT_EQ(hand_selected_index(hand), 0);
    global_card_instances[0][20].internal_card_id = -1;  // the selected card leaves the hand
    notify_duel_action(nullptr, 255);
    EXPECT_EQ(card_count(hand), 3);
    // Stepping back from index 0 wraps to the last of the three cards left, index 2.
    EXPECT_EQ(hand_selected_index(hand), 2);
    char title[64] = "";
    GetWindowTextA(hand, title, sizeof(title));
    EXPECT_STREQ(title, "Your hand (3)");
    // The last three cards go in a single refresh, so the window has to cope with several removals
    // at once.
    for (int c = 21; c < 24; ++c) global_card_instances[0][c].internal_card_id = -1;
    notify_duel_action(nullptr, 255);
    EXPECT_EQ(hand_selected_index(hand), -1) << "an empty hand selects nothing";
    RECT size{};
    ValdrenneGetWindowRect(hand, &size);
    // With no cards only the title band and the bottom border remain: 39 + 14 = 53.
    EXPECT_EQ(size.bottom - size.top, 39 + 14);
}

TEST_F(HandTest, TheOpponentsHandIsAFrameWithItsCountUntilTheDebugSwitchShowsIt)
{
    HWND theirs = g_duel_windows.hand[1];
    draw_cards(1, 30, 5);
    ASSERT_EQ(card_count(theirs), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rect_in(theirs, card_at(theirs, i)).right - rect_in(theirs, card_at(theirs, i)).left, 0);
    char title[64] = "";
    GetWindowTextA(theirs, title, sizeof(title));
    EXPECT_STREQ(title, "Opponent (5)");
    RECT size{};
    ValdrenneGetWindowRect(theirs, &size);
    EXPECT_EQ(size.right - size.left, 128) << "without frame art the hand is one card wide";
    // The cheat state is set only while the command is sent. The cards must stay visible after it
    // returns to 0.
    g_duel_cheats_state = 1;
    SendMessageA(main, WM_COMMAND, 604, 0);
    g_duel_cheats_state = 0;
    EXPECT_EQ(rect_in(theirs, card_at(theirs, 4)).right - rect_in(theirs, card_at(theirs, 4)).left, 128);
}

TEST_F(HandTest, ACardChangingInItsSlotIsDrawnAsTheNewCard)
{
    // The window must be visible, or UpdateWindow would have nothing to paint and the painted
    // record could not be compared.
    ValdrenneShowWindow(hand, SW_SHOW);
    draw_cards(0, 20, 2);
    HWND before = card_at(hand, 0);
    UpdateWindow(before);
    ASSERT_EQ(SendMessageA(before, 1028, 0, 0), 0) << "painted as it is";
    global_card_instances[0][20].internal_card_id = land;  // a creature before
    global_card_instances[0][20].base_internal_card_id = land;
    notify_duel_action(nullptr, 255);
    EXPECT_EQ(card_count(hand), 2);
    HWND now = nullptr;
    // The changed card is looked up by its slot number, held at window offset 4, because its index
    // or window handle need not survive the refresh.
    for (int i = 0; i < 2; ++i)
        if (GetWindowLongA(card_at(hand, i), 4) == 20) now = card_at(hand, i);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(SendMessageA(now, 1028, 0, 0), 0) << "the slot's window differs from what it painted";
    UpdateWindow(now);
    EXPECT_EQ(SendMessageA(now, 1028, 0, 0), 0) << "and paints the new card";
}

TEST_F(HandTest, ADragMovesTheHandAndChangesNoSelection)
{
    draw_cards(0, 20, 3);
    const int selected = hand_selected_index(hand);
    RECT before{};
    ValdrenneGetWindowRect(hand, &before);
    // The press lands at (5, 5), in the left fifth of the title band, where a plain click would
    // step the selection from 2 to 1. An unchanged selection therefore shows that the drag was not
    // also taken as a click.
    valdrenne_win32_set_cursor_position(before.left + 5, before.top + 5);
    duelkit::ScriptedPump::script() = [&](int pump) {
        if (pump == 2) {
            // From (5, 5) to (45, 25) is 40 across and 20 down, the distance checked below. The
            // move message carries no position of its own, so the cursor has to be set first.
            valdrenne_win32_set_cursor_position(before.left + 45, before.top + 25);
            PostMessageA(hand, WM_MOUSEMOVE, MK_LBUTTON, 0);
        }
        if (pump == 3) PostMessageA(hand, WM_LBUTTONUP, 0, 0);
    };
    // The whole drag runs inside this call, which is why the script is installed before it.
    SendMessageA(hand, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    RECT after{};
    ValdrenneGetWindowRect(hand, &after);
    EXPECT_EQ(after.left - before.left, 40);
    EXPECT_EQ(after.top - before.top, 20);
    EXPECT_EQ(hand_selected_index(hand), selected);
}

TEST(HandFrame, AFrameTooSmallToRepeatDrawsNothingInsteadOfLoopingForEver)
{
    combatkit::CardArtGdi gdi;
    ASSERT_TRUE(gdi.ok());
    HDC dc = valdrenne_create_screen_dc(50, 50);
    const RECT client{0, 0, 50, 50};
    ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HBITMAP picture = ValdrenneCreateBitmap(20, 2, 1, 8, nullptr);  // black
    const RECT inner{5, 10, 45, 40};
    // A title band of 10 pixels showing 1000 art rows: one repeat of the sides would be 0 pixels high.
    draw_hand_window_frame(dc, &client, &inner, 2, 1000, 1, 2, 2, picture);
    // Zero title rows give nothing to scale by, and a missing picture gives nothing to copy. Both
    // must return with the surface still white.
    draw_hand_window_frame(dc, &client, &inner, 2, 0, 1, 2, 2, picture);
    draw_hand_window_frame(dc, &client, &inner, 2, 1, 1, 2, 2, nullptr);
    // The point (1, 30) lies left of the inner edge at 5 and between its top and bottom, 10 and
    // 40, so it belongs to the left side border. Black art on a white ground makes any drawing
    // there show.
    EXPECT_EQ(GetPixel(dc, 1, 30) & 0xFFFFFF, 0xFFFFFFu) << "nothing drawn";
    draw_hand_window_frame(dc, &client, &inner, 2, 1, 1, 2, 2, picture);
    EXPECT_EQ(GetPixel(dc, 1, 30) & 0xFFFFFF, 0u) << "a frame that fits draws its side border";
    ValdrenneDeleteObject(picture);
    valdrenne_destroy_screen_dc(dc);
}

}  // namespace

namespace {

// A point of the window that a click reaches (not under another card), in its client coordinates.
bool reachable_point(HWND window, POINT* out)
{
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    for (int y = r.top + 2; y < r.bottom - 1; y += 2)
        for (int x = r.left + 2; x < r.right - 1; x += 4) {
            // WindowFromPoint answers with the topmost window, so points covered by another card
            // are passed over. The output is written only on success, and a card with no area
            // yields false.
            if (WindowFromPoint(POINT{x, y}) != window) continue;
            *out = POINT{x - r.left, y - r.top};
            return true;
        }
    return false;
}

// A right click on a hand card opens that card's menu, and the large view beside the board shows that same card,
// whichever card the mouse last rested on.
TEST_F(HandTest, ARightClickOnEachHandCardShowsThatCardInTheLargeView)
{
    std::vector<int> rows;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && rows.size() < 4; ++row) {
        const int id = global_cards_data[row].card_id;
        if (id < 0 || !(global_cards_data[row].type & 2)) continue;
        bool seen = false;
        // The large view is compared by card id, so two rows sharing an id would let the wrong
        // card pass.
        for (int r : rows) seen = seen || global_cards_data[r].card_id == id;
        if (!seen) rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 4u);
    for (int c = 0; c < 4; ++c) {
        CardInstance& r = global_card_instances[0][c];
        // Slots 0 to 3 match the indices of rows, which lets the slot read back from a card window
        // look up its expected row later.
        r.internal_card_id = r.base_internal_card_id = rows[static_cast<size_t>(c)];
        r.state = 0;
        notify_duel_action(nullptr, 255);
    }
    ASSERT_EQ(card_count(hand), 4);
    ValdrenneShowWindow(hand, SW_SHOW);  // as the duel's start shows it
    HWND view = g_duel_windows.full_card;
    ASSERT_NE(view, nullptr);
    g_duel_modal_action_active = 1;  // the duel's loop hands clicks to the cards while a question is open
    for (int k = 0; k < 4; ++k) {
        HWND card = card_at(hand, k);
        // The neighbour is rested on first, wrapping from card 3 to card 0, so the view holds a
        // different card before each right click.
        HWND rested = card_at(hand, (k + 1) % 4);
        SCOPED_TRACE(testing::Message() << "hand card " << k);
        SendMessageA(rested, WM_COMMAND, 110, 0);  // the mouse rested on another card before
        POINT at{};
        ASSERT_TRUE(reachable_point(card, &at));
        for (UINT message : {static_cast<UINT>(WM_RBUTTONDOWN), static_cast<UINT>(WM_RBUTTONUP)}) {
            MSG msg{};
            msg.hwnd = card;
            msg.message = message;
            msg.wParam = message == WM_RBUTTONDOWN ? MK_RBUTTON : 0;
            msg.lParam = MAKELPARAM(at.x, at.y);
            // The messages go through the duel's dispatcher instead of straight to the card, so
            // its routing of clicks is tested as well.
            dispatch_duel_engine_message(&msg);
        }
        HWND owner = nullptr;
        ASSERT_NE(valdrenne_win32_active_popup(&owner, nullptr, nullptr), nullptr) << "the card's menu opened";
        EXPECT_EQ(owner, card);
        int pair[2] = {-1, -1};
        card_window_pair(card, pair);
        EXPECT_EQ(GetWindowLongA(view, FULL_CARD_OFFSET_CARD), global_cards_data[rows[static_cast<size_t>(pair[1])]].card_id)
            << "the large view shows the card whose menu is open";
        // The menu is closed before the next card, so the next pass cannot find this one still
        // open.
        valdrenne_win32_dismiss_popup();
    }
    g_duel_modal_action_active = 0;
}

}  // namespace
