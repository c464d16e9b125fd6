// The card window as the human meets it, on the virtual clock with a scripted pump: a click released in time
// answers the pending request and a double click answers it again flagged; a press held past the
// double-click time shows the card large and selects nothing; a press in a territory drags the card with
// what is stacked on it; an ability on the stack answers with its source; the mana-charging rule of double
// clicks; request matching by the window's zone; the popup menu; and the title-only repaint.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/card_db.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_stack.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen_kit.h"
#include "support/test_support.h"
#include "win32/clock.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_pump.h"

// Drives real card windows with posted and sent messages and checks what they answer, show or
// move. A case writes cards straight into global_card_instances, has the refresh bring the windows
// up to date, and finds each window again by its player and slot. For selections it then fills
// g_duel_action_request_copy, raises g_duel_modal_action_active, queues mouse messages and empties
// the queue through drain(), which keeps the answers rather than dispatching them. The order
// matters: the card must be shown before its window is looked up, and the request must stand
// before the press is dispatched. Requests, mana charge, stack and layout are globals shared by
// the cases, so the fixture resets them.
DUELSCREEN_TEST_FILE();

namespace {

// ---- a recording stand-in for the full card view --------------------------------------------------------------

struct Heard {
    UINT message;
    WPARAM wparam;
};
// Global because a window procedure gets no pointer to the test. SetUp empties it, so what one
// case heard cannot count for the next.
std::vector<Heard> g_heard;

// Keeps only messages from 1024 (WM_USER) up, the application's own range, so the system's
// creation, size and paint traffic never fills the record. Everything still goes on to
// DefWindowProcA.
LRESULT recorder(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message >= 1024) g_heard.push_back({message, wparam});
    return DefWindowProcA(window, message, wparam, lparam);
}

// One answer taken from the queue. The packet is a copy, and double_click is the value
// g_recorded_action_player had when the message was taken out, so an answer handled later cannot
// change it.
struct Answer {
    SelectionPacket packet;
    int double_click;
};

class CardWindowTest : public duelkit::BoardTest {
protected:
    // As a member it is built before SetUp and outlives TearDown, so no window of the fixture runs
    // on real time.
    vtest::ScopedVirtualClock clock{1000, 0};
    HWND viewer = nullptr;
    void SetUp() override
    {
        duelkit::BoardTest::SetUp();
        viewer = duelkit::stand_in_window("Viewer", recorder);
        // From here on, what is sent to the full card view reaches recorder, which is how viewed()
        // learns that a card was shown large.
        g_duel_windows.full_card = viewer;
        g_heard.clear();
        duelkit::ScriptedPump::install();
        g_duel_interface_options.layout = 1;
        g_duel_modal_action_active = 0;
        // A charge left from another case would switch on the stricter double-click rule, and
        // cards that should answer would be refused.
        for (int& m : g_mana_charge) m = 0;
        g_stack_size = 0;
    }
    void TearDown() override
    {
        // The scripts capture locals of the test body by reference, and those are gone by now, so
        // the pump is taken away before the base class takes down the windows.
        duelkit::ScriptedPump::remove();
        g_duel_modal_action_active = 0;
        g_duel_cheats_state = 0;
        duelkit::BoardTest::TearDown();
    }

    // A card of the row in the slot, in play or in the hand, shown by the refresh.
    HWND show(int player, int card, int row, bool in_play, uint32_t extra_state = 0)
    {
        // The state is written whole, dropping earlier bits, while fields such as attached_to_card
        // are left alone. A case may therefore set an attachment first and then call show().
        CardInstance& r = global_card_instances[player][card];
        r.internal_card_id = row;
        r.base_internal_card_id = row;
        r.state = (in_play ? 0x2u : 0u) | extra_state;
        // The count must reach past the slot for the card to be within the active range: slot 25
        // needs at least 26. It is only raised, so showing slot 1 after slot 30 keeps the count at
        // 31.
        if (g_active_cards_count[player] <= card) g_active_cards_count[player] = card + 1;
        notify_duel_action(nullptr, 255);
        return window_of(player, card);
    }
    HWND window_of(int player, int card)
    {
        // Battlefields are searched before hands, and null comes back when no window holds the
        // pair.
        const int pair[2] = {player, card};
        HWND found = nullptr;
        for (HWND side : g_duel_windows.territory)
            if (find_battlefield_card_window(side, pair, nullptr, &found)) return found;
        for (HWND hand : g_duel_windows.hand) {
            // The address of a local array travels in wParam. That works because SendMessageA
            // returns only after the hand has handled it; a posted message would find the array
            // gone.
            found = reinterpret_cast<HWND>(SendMessageA(hand, HAND_MSG_FIND_CARD, reinterpret_cast<WPARAM>(pair), 0));
            if (found != nullptr) return found;
        }
        return nullptr;
    }
    // With -1 in every filter each kind of window tried here matches. For double clicks the type
    // mask counts differently: card_double_click_posts_selection refuses -1 and accepts 0, so
    // double-click cases pass 0.
    void ask_for_any_card(int type_mask = -1)
    {
        ActionRequest r{};
        r.player_filter = -1;
        r.type_mask = type_mask;
        r.color_mask = -1;
        r.side_filter = -1;
        r.zone_mask = -1;
        g_duel_action_request_copy = r;
        g_duel_modal_action_active = 1;
    }
    // Dispatches what is queued; the answers posted to the main window are collected, not dispatched.
    std::vector<Answer> drain()
    {
        std::vector<Answer> answers;
        MSG msg;
        // The bound of 1000 messages ends the loop even if a window keeps posting to itself, so a
        // failure shows as a failed check and not as a hang.
        for (int guard = 0; guard < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            // Only a notification that carries a packet is an answer. One with a zero lParam is
            // dispatched like any other message, since there is nothing to read behind it.
            if (msg.message == WM_DUEL_NOTIFY && msg.lParam != 0) {
                answers.push_back({*reinterpret_cast<const SelectionPacket*>(msg.lParam), g_recorded_action_player});
                continue;
            }
            DispatchMessageA(&msg);
        }
        return answers;
    }
    static void press(HWND window, bool release)
    {
        // Posted, not sent, so with release set the button-up is already queued when the
        // button-down is dispatched. Both carry the same point, so the click has no movement in
        // it.
        PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 60));
        if (release) PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(40, 60));
    }
    // Looks through all that was heard since SetUp, so once a view was asked for it stays true for
    // the rest of the case.
    bool viewed()
    {
        for (const Heard& h : g_heard)
            if (h.message == 1025) return true;
        return false;
    }
};

TEST_F(CardWindowTest, AClickReleasedInTimeAnswersAndADoubleClickAnswersAgainFlagged)
{
    const int creature = duelkit::row_with_type(2, 1);
    for (bool in_play : {false, true}) {
        SCOPED_TRACE(in_play ? "in a territory" : "in the hand");
        HWND card = show(0, in_play ? 5 : 25, creature, in_play);
        ASSERT_NE(card, nullptr);
        ask_for_any_card();
        press(card, true);
        std::vector<Answer> answers = drain();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].packet.kind, SELECTION_CHOSEN);
        EXPECT_EQ(answers[0].packet.player, 0);
        EXPECT_EQ(answers[0].packet.card, in_play ? 5 : 25);
        EXPECT_EQ(answers[0].packet.extra, 0);
        EXPECT_EQ(answers[0].double_click, 0);
        EXPECT_FALSE(viewed());
        // The second click of the double click comes to the next request: answered on its release, flagged
        // (a request that takes no card type at all is not answered by double clicks).
        ask_for_any_card(0);
        PostMessageA(card, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(40, 60));
        PostMessageA(card, WM_LBUTTONUP, 0, MAKELPARAM(40, 60));
        answers = drain();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].packet.card, in_play ? 5 : 25);
        EXPECT_EQ(answers[0].double_click, 1);
        EXPECT_EQ(g_pending_double_click_card, nullptr);
        EXPECT_EQ(GetCapture(), nullptr);
    }
    g_duel_modal_action_active = 0;
    HWND card = window_of(0, 25);
    press(card, true);
    EXPECT_TRUE(drain().empty()) << "nothing is answered while nothing is asked";
}

TEST_F(CardWindowTest, APressHeldPastTheDoubleClickTimeShowsTheCardLargeAndSelectsNothing)
{
    const int creature = duelkit::row_with_type(2, 1);
    HWND card = show(0, 21, creature, false);
    ask_for_any_card();
    // By the 800 ms given for pump 40, a pump is worth 20 ms. The release would come after the 700
    // ms limit checked below, so the press has to end by itself, at about pump 25, and cannot owe
    // its end to the button going up.
    duelkit::ScriptedPump::script() = [&](int pump) {
        if (pump == 40) PostMessageA(card, WM_LBUTTONUP, 0, MAKELPARAM(40, 60));  // 800 ms later
    };
    press(card, false);
    const uint64_t start = valdrenne_clock_ms();
    const std::vector<Answer> answers = drain();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(viewed());
    EXPECT_GE(valdrenne_clock_ms() - start, 500u) << "the press was held for the double-click time";
    EXPECT_LT(valdrenne_clock_ms() - start, 700u) << "and no longer";
}

TEST_F(CardWindowTest, APressInATerritoryDragsTheCardWithItsAuraAndAShakeLeavesItInPlace)
{
    const int creature = duelkit::row_with_type(2, 1);
    int aura_row = -1;
    // Stops at the first row that fits. The card id is checked against the storage bounds before
    // it is used as an index. If no row fits, aura_row stays -1 and the case runs with the host
    // alone.
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && aura_row < 0; ++row) {
        const int id = global_cards_data[row].card_id;
        if ((global_cards_data[row].type & 4) && id >= 0 && id < global_available_slots &&
            global_raw_cards_storage[id].kind_code == 2 && global_raw_cards_storage[id].subtype_code != 211)
            aura_row = row;
    }
    HWND host = show(0, 3, creature, true);
    HWND aura = nullptr;
    if (aura_row >= 0) {
        // The attachment is set before show() because the refresh inside it creates and places the
        // aura's window.
        CardInstance& a = global_card_instances[0][4];
        a.attached_to_player = 0;
        a.attached_to_card = 3;
        aura = show(0, 4, aura_row, true);
    }
    ask_for_any_card();
    // One distance on each side of the drag threshold of 4 pixels: 3 counts as a shake and moves
    // nothing, 20 moves the card by the full 20.
    for (const int distance : {3, 20}) {
        SCOPED_TRACE(distance);
        RECT before{}, aura_before{};
        ValdrenneGetWindowRect(host, &before);
        if (aura != nullptr) ValdrenneGetWindowRect(aura, &aura_before);
        POINT press_at{40, 60};
        ValdrenneClientToScreen(host, &press_at);
        valdrenne_win32_set_cursor_position(press_at.x, press_at.y);
        duelkit::ScriptedPump::script() = [&](int pump) {
            // Held past the double-click time, then moved and released.
            if (pump == 30) {
                // The move message carries no position, its lParam being 0, so the drag distance
                // can only come from the cursor. Pump 30 is 600 ms in, past the double-click time.
                valdrenne_win32_set_cursor_position(press_at.x + distance, press_at.y);
                PostMessageA(host, WM_MOUSEMOVE, MK_LBUTTON, 0);
            }
            if (pump == 31) PostMessageA(host, WM_LBUTTONUP, 0, 0);
        };
        // The script acts on pump numbers 30 and 31, so the count starts again for each distance.
        // Running on from the first pass it would already be past them, and the second press would
        // get neither move nor release.
        duelkit::ScriptedPump::calls() = 0;
        press(host, false);
        EXPECT_TRUE(drain().empty()) << "a held press never answers";
        RECT after{};
        ValdrenneGetWindowRect(host, &after);
        const int moved = distance > 4 ? distance : 0;
        EXPECT_EQ(after.left - before.left, moved);
        EXPECT_EQ(after.top, before.top);
        if (aura != nullptr) {
            RECT aura_after{};
            ValdrenneGetWindowRect(aura, &aura_after);
            EXPECT_EQ(aura_after.left - aura_before.left, moved) << "the aura goes with its host";
            // The aura keeps its place 5 pixels to the right of its host, whether the host moved
            // or not.
            EXPECT_EQ(aura_after.left, after.left + 5);
        }
    }
}

TEST_F(CardWindowTest, AnAbilityOnTheStackAnswersWithItsSource)
{
    const int creature = duelkit::row_with_type(2, 1);
    ASSERT_EQ(global_cards_data[g_stack_proxy_internal_card_id].card_id, g_activation_display_internal_card_id);
    show(1, 2, creature, true);
    CardInstance& proxy = global_card_instances[1][9];
    // The last target pair of the stack card names the source of the ability, here player 1's slot
    // 2. The answer must carry that pair and not the stack card's own slot 9.
    proxy.targets[DUEL_TARGET_PAIRS - 1].player = 1;
    proxy.targets[DUEL_TARGET_PAIRS - 1].card = 2;
    proxy.internal_card_id = g_stack_proxy_internal_card_id;
    notify_duel_action(nullptr, 255);
    int pair[2] = {1, 9};
    HWND card = ValdrenneCreateWindowExA(0, "TOLVAGAME_CardClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 128, 128, main,
                                         nullptr, nullptr, pair);
    ASSERT_NE(card, nullptr);
    ask_for_any_card();
    post_card_action_selection(card);
    const std::vector<Answer> answers = drain();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].packet.player, 1);
    EXPECT_EQ(answers[0].packet.card, 2);
}

TEST_F(CardWindowTest, WhileManaIsChargedOnlyAReadyManaSourceOrThePaidSpellAnswersADoubleClick)
{
    const int land = duelkit::row_with_type(1, 2);
    const int creature = duelkit::row_with_type(2, 1);
    ASSERT_TRUE(global_cards_data[land].flags & 0x1000);
    HWND ready = show(0, 0, land, true);
    HWND tapped = show(0, 1, land, true, 0x10);
    HWND sick = show(0, 2, land, true, 0x20000);
    HWND paid = show(0, 3, creature, true);
    HWND other = show(0, 4, creature, true);
    ask_for_any_card(0);
    EXPECT_EQ(card_double_click_posts_selection(other), 1) << "no mana charged: any fitting card";
    g_duel_action_request_copy.type_mask = -1;
    EXPECT_EQ(card_double_click_posts_selection(other), 0) << "a request that takes no card type";
    g_duel_action_request_copy.type_mask = 0;
    g_mana_charge[2] = 1;
    // Names slot 3 as the spell being paid for. The windows paid and other show the same creature
    // row, so this entry alone makes one answer and the other not.
    global_stack_cards[0] = CardTargetPair{0, 3};
    g_stack_size = 1;
    const struct {
        HWND window;
        // With a charge pending, the untapped land answers, while the lands with 0x10 (tapped) or
        // 0x20000 set do not. The creature in slot 3 answers as the paid spell, and the one in
        // slot 4 is refused although the same request took it before.
        int answers;
    } cases[] = {{ready, 1}, {tapped, 0}, {sick, 0}, {paid, 1}, {other, 0}};
    for (const auto& c : cases) EXPECT_EQ(card_double_click_posts_selection(c.window), c.answers);
    g_mana_charge[2] = 0;
    // SetUp resets the charge and the stack size but not this entry, so the case clears it itself.
    global_stack_cards[0].player = -1;
}

TEST_F(CardWindowTest, RequestsAreMatchedWithTheZoneAndSideOfTheWindowsParent)
{
    const int creature = duelkit::row_with_type(2, 1);
    const int land = duelkit::row_with_type(1, 2);
    HWND mine_in_play = show(0, 6, creature, true);
    HWND mine_in_hand = show(0, 30, creature, false);
    HWND theirs_in_play = show(1, 6, land, true);
    struct Case {
        int player_filter, type_mask, side, zone;
        int in_play, in_hand, theirs;
    };
    // Zone 1 is the battlefield and zone 2 the hand. In the last row the creature in play passes
    // type 2, side 0 and zone 1; the same creature in the hand fails on the zone, and the opposing
    // land on type and side.
    const Case cases[] = {
        {-1, -1, -1, -1, 1, 1, 1}, {-1, -1, -1, 2, 0, 1, 0}, {-1, -1, -1, 1, 1, 0, 1}, {0, -1, -1, -1, 1, 1, 0},
        {-1, 1, -1, -1, 0, 0, 1},  {-1, -1, 1, -1, 0, 0, 1}, {-1, 2, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ask_for_any_card();
        g_duel_action_request_copy.player_filter = c.player_filter;
        g_duel_action_request_copy.type_mask = c.type_mask;
        g_duel_action_request_copy.side_filter = c.side;
        g_duel_action_request_copy.zone_mask = c.zone;
        EXPECT_EQ(card_window_matches_action_request(mine_in_play), c.in_play) << c.type_mask << " " << c.zone;
        EXPECT_EQ(card_window_matches_action_request(mine_in_hand), c.in_hand) << c.type_mask << " " << c.zone;
        EXPECT_EQ(card_window_matches_action_request(theirs_in_play), c.theirs) << c.type_mask << " " << c.zone;
    }
}

TEST_F(CardWindowTest, TheDebugCommandsSentToACardActOnlyInTheDebugMode)
{
    // The menu hides them outside the debug mode, but a command can still arrive (a key, a stale menu): then
    // the card is neither tapped nor given a counter.
    HWND mine = show(0, 1, duelkit::row_with_type(2, 1), true);
    ASSERT_NE(mine, nullptr);
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "in the debug mode" : "outside the debug mode");
        g_duel_cheats_state = debug ? 1 : 0;
        const uint32_t state = global_card_instances[0][1].state;
        const int counters = C_get_special_counters(0, 1);
        SendMessageA(mine, WM_COMMAND, 611, 0);
        SendMessageA(mine, WM_COMMAND, 614, 0);
        // The XOR keeps only what changed: a state of 0x2 that becomes 0x12 gives 0x10, and an
        // untouched one gives 0. State and counters are read anew in each pass, so the check does
        // not depend on the pass before.
        EXPECT_EQ((global_card_instances[0][1].state ^ state) & 0x10u, debug ? 0x10u : 0u) << "tap/untap";
        EXPECT_EQ(C_get_special_counters(0, 1), counters + (debug ? 1 : 0)) << "a counter";
    }
}

// The command ids of the card menu as it stands after a right click.
std::vector<UINT_PTR> menu_ids()
{
    std::vector<UINT_PTR> ids;
    for (int i = 0; i < GetMenuItemCount(g_cardclass_popup_menu); ++i) {
        UINT flags = 0;
        UINT_PTR id = 0;
        valdrenne_win32_menu_item(g_cardclass_popup_menu, i, &flags, &id, nullptr);
        // A submenu entry has no command id of its own, as Win32 keeps the submenu's handle in
        // that place, so it is passed over along with the separators.
        if (!(flags & MF_SEPARATOR) && !(flags & MF_POPUP)) ids.push_back(id);
    }
    return ids;
}

bool offers(const std::vector<UINT_PTR>& ids, UINT_PTR id)
{
    for (UINT_PTR i : ids)
        if (i == id) return true;
    return false;
}

TEST_F(CardWindowTest, TheMenuOffersProtectForOwnManaLandsAndDebugEntriesOnlyInDebugModeDuringARequest)
{
    const int land = duelkit::row_with_type(1, 2);
    const int creature = duelkit::row_with_type(2, 1);
    HWND my_land = show(0, 0, land, true);
    HWND their_land = show(1, 0, land, true);
    HWND my_creature = show(0, 1, creature, true);
    HWND in_hand = show(0, 30, creature, false);
    auto open = [&](HWND card) {
        valdrenne_win32_dismiss_popup();
        SendMessageA(card, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
        std::vector<UINT_PTR> ids = menu_ids();
        // Flags of 0xFFFF with a zero lParam are how Win32 tells a window that its menu has
        // closed. The ids are collected before this, since closing empties the menu.
        SendMessageA(card, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        EXPECT_EQ(GetMenuItemCount(g_cardclass_popup_menu), 0) << "the menu is emptied when it closes";
        return ids;
    };
    std::vector<UINT_PTR> ids = open(my_land);
    EXPECT_TRUE(offers(ids, 112));
    EXPECT_TRUE(offers(ids, 110));
    EXPECT_TRUE(offers(ids, 113));
    EXPECT_FALSE(offers(ids, 610));
    EXPECT_FALSE(offers(open(their_land), 112));
    EXPECT_FALSE(offers(open(my_creature), 112));
    g_duel_cheats_state = 1;
    EXPECT_FALSE(offers(open(my_creature), 610)) << "debug entries wait for a request";
    ask_for_any_card();
    ids = open(my_creature);
    for (UINT_PTR id : {610, 611, 612, 614}) EXPECT_TRUE(offers(ids, id)) << id;
    ids = open(in_hand);
    EXPECT_TRUE(offers(ids, 612));
    EXPECT_FALSE(offers(ids, 611)) << "a card in the hand can only be buried";
    EXPECT_FALSE(offers(ids, 614));

    // Protect toggles the bit in the engine's record and in the displayed copy.
    SendMessageA(my_land, WM_COMMAND, 112, 0);
    // The test runs no refresh between the command and these checks, so the command itself has to
    // write both records.
    EXPECT_TRUE(global_card_instances[0][0].state & 0x40000);
    EXPECT_TRUE(global_displayed_card_instances[0][0].state & 0x40000);
    SendMessageA(my_land, WM_COMMAND, 112, 0);
    EXPECT_FALSE(global_card_instances[0][0].state & 0x40000);
}

TEST_F(CardWindowTest, AFacesRightClickAndARightDoubleClickInTheAdvancedLayoutOpenNoMenu)
{
    const int creature = duelkit::row_with_type(2, 1);
    HWND card = show(0, 1, creature, true);
    HWND face = territory_player_card_window(g_duel_windows.territory[0]);
    valdrenne_win32_dismiss_popup();
    SendMessageA(face, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    g_duel_interface_options.layout = 2;
    // The double click is only queued, while the right press below is sent and handled at once.
    // The card must therefore find the waiting double click in the queue to know that no menu
    // should open.
    PostMessageA(card, WM_RBUTTONDBLCLK, MK_RBUTTON, 0);
    SendMessageA(card, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_EQ(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr);
    // Clears what is left in the queue, so that the next right press stands alone and opens the
    // menu.
    drain();
    SendMessageA(card, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_NE(valdrenne_win32_active_popup(nullptr, nullptr, nullptr), nullptr) << "a single right click opens it";
    valdrenne_win32_dismiss_popup();
}

TEST_F(CardWindowTest, ATitleChangeAloneRedrawsTheTitleOfAnUprightCardAndAllOfATappedOne)
{
    const int creature = duelkit::row_with_type(2, 1);
    HWND upright = show(0, 1, creature, true);
    HWND tapped = show(0, 2, creature, true, 0x10);
    UpdateWindow(upright);
    UpdateWindow(tapped);
    // CARD_MSG_CHANGED answers 0 while the card matches what was last painted. Both cards must
    // start from 0, or the results after the change would prove nothing.
    ASSERT_EQ(SendMessageA(upright, CARD_MSG_CHANGED, 0, 0), 0) << "the snapshot is what was painted";
    ASSERT_EQ(SendMessageA(tapped, CARD_MSG_CHANGED, 0, 0), 0);
    global_card_instances[0][1].available_actions = 2;
    global_card_instances[0][2].available_actions = 2;
    // Brings the displayed records up to date without the full notification, so the two update
    // messages sent next are the ones under test.
    refresh_duel_display_cache();
    SendMessageA(upright, DUEL_MSG_UPDATE, 0, 0);
    SendMessageA(tapped, DUEL_MSG_UPDATE, 0, 0);
    EXPECT_EQ(SendMessageA(upright, CARD_MSG_CHANGED, 0, 0), 0) << "the title was drawn and kept at once";
    EXPECT_NE(SendMessageA(tapped, CARD_MSG_CHANGED, 0, 0), 0) << "the tapped card waits for a whole repaint";
    UpdateWindow(tapped);
    EXPECT_EQ(SendMessageA(tapped, CARD_MSG_CHANGED, 0, 0), 0);
}

}  // namespace
