// The territory window: cards added and removed as the refresh reports them, attachments fanned over their
// hosts (and moved to the territory of the card they are on), damage aimed at a player on the player card
// window, the 200-card list, the rearrangement on a double click; the main context menu by phase, request
// and mode (with the texts of the generated UI strings file); the next phase stop and the pass it posts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/card_db.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "duel/duel_globals.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen_kit.h"
#include "win32/winmenu_compat.h"

// Drives the two territory windows through messages and reads the outcome back from window
// rectangles, globals and the popup menu. A test first writes card slots, then either refreshes
// the display cache and sends the show or withdraw message itself, or calls notify_duel_action and
// lets that bring the windows in line with the slots. The menu half sets phase, request and option
// globals, opens the menu and compares its entries with lines of a generated text file. Much of
// this state is global, so the teardowns, and in places the tests themselves, put values back for
// whatever runs next.
DUELSCREEN_TEST_FILE();

namespace {

// Board fixture with helpers that write slots and ask a territory which window stands for a card.
// Writing a slot shows nothing by itself: a refresh has to follow before the windows are examined.
class TerritoryTest : public duelkit::BoardTest {
protected:
    HWND mine = nullptr, theirs = nullptr;
    // Rows of global_cards_data, not record ids. A record is reached through the row's card_id, as
    // SetUp does for the aura.
    int creature = -1, aura = -1;
    void SetUp() override
    {
        duelkit::BoardTest::SetUp();
        mine = g_duel_windows.territory[0];
        theirs = g_duel_windows.territory[1];
        creature = duelkit::row_with_type(2, 1);
        // An aura: an enchantment whose database record goes on a host. Without a card file, one is made.
        aura = duelkit::row_with_type(4, 0x43);
        // The row is used as an index on the next line, so a missing one has to stop the set-up
        // here.
        ASSERT_GE(aura, 0);
        // This is a reference into the shared record table, so the two writes below change it for
        // the whole process. The copy has to be taken before them or TearDown would restore the
        // altered record.
        RawCardRecord& record = global_raw_cards_storage[global_cards_data[aura].card_id];
        saved_record = record;
        record.kind_code = 2;
        record.subtype_code = 44;
        g_duel_modal_action_active = 0;
    }
    // The record goes back before the base teardown runs, while the row that leads to it is still
    // the one SetUp used.
    void TearDown() override
    {
        global_raw_cards_storage[global_cards_data[aura].card_id] = saved_record;
        g_duel_modal_action_active = 0;
        g_duel_cheats_state = 0;
        duelkit::BoardTest::TearDown();
    }
    RawCardRecord saved_record{};

    // Fills a slot and returns it by reference, so a call can be nested in attach or the slot
    // changed later in the test. The player's count is raised to card + 1 when it is too small and
    // is never lowered: on a board with count 0, slot 3 makes it 4, although slots 0 to 2 were not
    // written here.
    CardInstance& put(int player, int card, int row)
    {
        CardInstance& r = global_card_instances[player][card];
        r.internal_card_id = row;
        r.base_internal_card_id = row;
        r.state = 0x2;
        if (g_active_cards_count[player] <= card) g_active_cards_count[player] = card + 1;
        return r;
    }
    // Names the host by player and slot. A host_card of -1 stands for the player instead of a
    // card, which the damage test relies on.
    void attach(CardInstance& r, int host_player, int host_card)
    {
        r.attached_to_player = static_cast<uint8_t>(host_player);
        r.attached_to_card = host_card;
    }
    // The result of the lookup call is ignored: found starts as null and stays so when nothing is
    // written to it. Null therefore means that this territory does not show the card, even if the
    // other one does.
    HWND window(HWND territory, int player, int card)
    {
        const int pair[2] = {player, card};
        HWND found = nullptr;
        find_battlefield_card_window(territory, pair, nullptr, &found);
        return found;
    }
    // The window rectangle is in screen coordinates. Mapping from a null window with a count of 2
    // converts both corners to the territory's client area, so positions of different cards can be
    // compared with each other and with the placement area.
    static RECT rect_in(HWND territory, HWND card_window)
    {
        RECT r{};
        ValdrenneGetWindowRect(card_window, &r);
        MapWindowPoints(nullptr, territory, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    static HWND host_of(HWND card_window)
    {
        return reinterpret_cast<HWND>(SendMessageA(card_window, CARD_MSG_GET_HIDDEN_PARENT, 0, 0));
    }
};

TEST_F(TerritoryTest, CardsAreAddedOnceRefusedWithoutADrawableIdAndRemoved)
{
    put(0, 3, creature);
    // Slot first, refresh second, message third: the same order is kept for the second card
    // further down.
    refresh_duel_display_cache();
    int pair[2] = {0, 3};
    EXPECT_EQ(SendMessageA(mine, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(pair), 0), 1);
    EXPECT_EQ(SendMessageA(mine, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(pair), 0), 1) << "already shown";
    HWND card = window(mine, 0, 3);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(IsWindowVisible(card));
    RECT r = rect_in(mine, card);
    EXPECT_EQ(r.right - r.left, 128);
    // Nothing was put in slot 4, so the message has no card to show and answers 0.
    int empty[2] = {0, 4};
    EXPECT_EQ(SendMessageA(mine, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(empty), 0), 0) << "a free slot";
    const int records = global_available_slots;
    // The limit is set to exactly the creature's own id, which tests the boundary: with an id of
    // 40 the limit is 40, and 40 is already refused. Ids have to be below the limit.
    global_available_slots = global_cards_data[creature].card_id;
    int beyond[2] = {0, 5};
    put(0, 5, creature);
    refresh_duel_display_cache();
    EXPECT_EQ(SendMessageA(mine, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(beyond), 0), 0)
        << "an id the card file does not reach is never drawn";
    // Restored by hand, since this fixture's TearDown does not touch it. The check above is an
    // EXPECT, so a failure there still reaches this line.
    global_available_slots = records;
    EXPECT_EQ(SendMessageA(mine, DUEL_MSG_WITHDRAW_CARD, reinterpret_cast<WPARAM>(pair), 0), 1);
    EXPECT_FALSE(IsWindow(card));
    // The first withdrawal took the card off the list, so a second one finds nothing and answers
    // 0.
    EXPECT_EQ(SendMessageA(mine, DUEL_MSG_WITHDRAW_CARD, reinterpret_cast<WPARAM>(pair), 0), 0);
}

TEST_F(TerritoryTest, TheListHoldsTwoHundredCardsAndRefusesMore)
{
    HWND other = theirs;
    int shown = 0;
    // Two players with 101 cards each make 202, all sent to one window. Player 0 takes 101 places
    // and player 1's slots 0 to 98 the other 99, so slots 99 and 100 find the list full.
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 101; ++c) put(p, c, creature);
    refresh_duel_display_cache();
    for (int p = 0; p < 2; ++p)
        for (int c = 0; c < 101; ++c) {
            int pair[2] = {p, c};
            shown = static_cast<int>(SendMessageA(other, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(pair), 0));
        }
    EXPECT_EQ(shown, 0) << "the 201st and 202nd are refused";
    // Five places more than the limit, so a list that grew too long would show in the returned
    // count instead of being cut to the array's size.
    HWND windows[TERRITORY_MAX_CARDS + 5];
    EXPECT_EQ(territory_card_windows(other, windows, TERRITORY_MAX_CARDS + 5), TERRITORY_MAX_CARDS);
}

TEST_F(TerritoryTest, AurasFanAboveTheirHostAndMoveToTheHostsTerritory)
{
    put(0, 1, creature);
    // Shows the creature first, so that the aura's host already has a window when the aura
    // arrives.
    notify_duel_action(nullptr, 255);
    // The computer's aura on the human's creature, shown first in the computer's territory: its re-stack
    // hands it to the territory of its host.
    attach(put(1, 7, aura), 0, 1);
    refresh_duel_display_cache();
    int pair_of_aura[2] = {1, 7};
    // Sent by hand to the computer's territory, so that the aura starts on the wrong side and has
    // to be moved.
    SendMessageA(theirs, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(pair_of_aura), 0);
    // Empties the message queue, so that whatever the show request posted is handled before the
    // second aura is put down.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // And one of the human's own on it too.
    attach(put(0, 8, aura), 0, 1);
    notify_duel_action(nullptr, 255);
    HWND host = window(mine, 0, 1);
    HWND first = window(mine, 1, 7);
    HWND second = window(mine, 0, 8);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(first, nullptr) << "the computer's aura is shown on the human's side, with its host";
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(window(theirs, 1, 7), nullptr);
    EXPECT_EQ(host_of(first), host);
    EXPECT_EQ(host_of(second), host);
    // Used here as the vertical distance in pixels between stacked cards. It is read at run time,
    // so the expected positions follow the current card layout.
    const int step = g_duel_selected_card_window;
    const RECT h = rect_in(mine, host);
    // In list order: the second added stands a step above the first, both 5 pixels right of the host.
    const RECT a = rect_in(mine, window(mine, 0, 8)), b = rect_in(mine, window(mine, 1, 7));
    EXPECT_EQ(a.left, h.left + 5);
    EXPECT_EQ(b.left, h.left + 5);
    // min and max fix the two heights without fixing which aura has which. With the host's top at
    // 200 and a step of 20, the tops are 160 and 180.
    EXPECT_EQ(std::min(a.top, b.top), h.top - 2 * step);
    EXPECT_EQ(std::max(a.top, b.top), h.top - step);
    const int pair[2] = {0, 1};
    // One count starts from the card's player and slot, the other from its window; both have to
    // find the same two auras.
    EXPECT_EQ(count_hidden_battlefield_descendants_for_card(mine, pair), 2);
    EXPECT_EQ(count_hidden_battlefield_descendants(mine, host), 2);

    // The host leaves play: its auras have no host and come to the top where they stood.
    int gone[2] = {0, 1};
    ASSERT_EQ(SendMessageA(mine, DUEL_MSG_WITHDRAW_CARD, reinterpret_cast<WPARAM>(gone), 0), 1);
    EXPECT_EQ(host_of(first), nullptr);
    EXPECT_EQ(host_of(second), nullptr);
    // b was measured before the withdrawal, so an equal top shows that losing the host did not
    // move the aura.
    EXPECT_EQ(rect_in(mine, first).top, b.top);
}

// Card 4 sits directly on the creature but has to clear card 2 and the card riding on it. With the
// creature's top at 200 and a step of 20, cards 2, 3 and 4 stand at 180, 160 and 140.
TEST_F(TerritoryTest, AnAuraWithAnAuraOfItsOwnLeavesRoomAboveItsHost)
{
    put(0, 1, creature);
    attach(put(0, 2, aura), 0, 1);
    attach(put(0, 3, aura), 0, 2);  // on the first aura
    attach(put(0, 4, aura), 0, 1);
    notify_duel_action(nullptr, 255);
    HWND host = window(mine, 0, 1);
    const int step = g_duel_selected_card_window;
    const RECT h = rect_in(mine, host);
    EXPECT_EQ(host_of(window(mine, 0, 3)), window(mine, 0, 2));
    EXPECT_EQ(rect_in(mine, window(mine, 0, 2)).top, h.top - step);
    EXPECT_EQ(rect_in(mine, window(mine, 0, 3)).top, h.top - 2 * step) << "on the first aura, a step above it";
    EXPECT_EQ(rect_in(mine, window(mine, 0, 4)).top, h.top - 3 * step) << "past the first aura and its own";
}

TEST_F(TerritoryTest, DamageAimedAtAPlayerRidesOnThePlayerCardWindow)
{
    HWND player_card = territory_player_card_window(theirs);
    ASSERT_NE(player_card, nullptr);
    EXPECT_FALSE(IsWindowVisible(player_card));
    // The damage lies in player 1's slot and is aimed at player 0. With no host card, it hangs on
    // the player card window of the territory that shows it, which is player 1's.
    CardInstance& damage = put(1, 4, g_damage_card_internal_card_id);
    damage.amount = 3;
    attach(damage, 0, -1);
    notify_duel_action(nullptr, 255);
    HWND card = window(theirs, 1, 4);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(host_of(card), player_card);
    EXPECT_TRUE(IsWindowVisible(player_card));
    // At the lower right of where the territory lays its cards (clear of the prompt's band and the hands).
    RECT area{};
    get_battlefield_placement_area(theirs, &area);
    const RECT placed = rect_in(theirs, player_card);
    // For an area ending at 800 by 600, the player card stands at left 800 - 256 = 544 and top 600
    // - 128 - 5 = 467.
    EXPECT_EQ(placed.left, area.right - 2 * 128);
    EXPECT_EQ(placed.top, area.bottom - 128 - 5);
    EXPECT_EQ(rect_in(theirs, card).top, placed.top - g_duel_selected_card_window);
    // An id of -1 empties the slot. The next refresh then drops the damage window, and the player
    // card is left with nothing on it.
    damage.internal_card_id = -1;
    notify_duel_action(nullptr, 255);
    EXPECT_FALSE(IsWindowVisible(player_card)) << "hidden again once nothing rides on it";
}

TEST_F(TerritoryTest, ADoubleClickOnTheTerritoryRearrangesItsCards)
{
    put(0, 1, creature);
    notify_duel_action(nullptr, 255);
    HWND card = window(mine, 0, 1);
    const RECT placed = rect_in(mine, card);
    ValdrenneSetWindowPos(card, nullptr, 300, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Makes sure the card really moved; otherwise the comparisons after the double click would
    // hold without any rearrangement.
    ASSERT_NE(rect_in(mine, card).left, placed.left);
    SendMessageA(mine, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(rect_in(mine, card).left, placed.left);
    EXPECT_EQ(rect_in(mine, card).top, placed.top);
}

// ---- the menu and the next phase stop ---------------------------------------------------------------------------

class TerritoryMenuTest : public TerritoryTest {
protected:
    // Holds the generated texts; global_base_directory points into it until TearDown clears the
    // path.
    vtest::TempDir data;
    void SetUp() override
    {
        // The texts are generated and the two path globals set before the menu texts are loaded,
        // so the menu and line() draw on the same file.
        TerritoryTest::SetUp();
        ASSERT_TRUE(vtest::generate_data(data.path(), "text"));
        std::snprintf(global_base_directory, sizeof(global_base_directory), "%s", data.path().c_str());
        std::snprintf(global_ui_strings_filename, sizeof(global_ui_strings_filename), "%s", "UIStrings.txt");
        load_territory_menu_texts();
    }
    void TearDown() override
    {
        global_base_directory[0] = '\0';
        TerritoryTest::TearDown();
    }
    // Loads the section anew on each call, because g_text_lines is a shared buffer that another
    // load may have filled. The returned string is a copy and outlives the next load.
    static std::string line(int index)
    {
        load_text("UIStrings.txt", "MENU_TERRITORY");
        return g_text_lines[index];
    }
    struct Item {
        UINT_PTR id;
        UINT flags;
        std::string text;
    };
    // WM_INITMENU fills the menu for the given territory, and the entries are copied out before
    // the closing message. A WM_MENUSELECT with flags 0xFFFF and no menu handle is how Windows
    // reports a closed menu. Entries without text become empty strings, since a std::string cannot
    // be built from null.
    std::vector<Item> open(HWND territory)
    {
        SendMessageA(territory, WM_INITMENU, 0, 0);
        std::vector<Item> items;
        for (int i = 0; i < GetMenuItemCount(g_territory_popup_menu); ++i) {
            Item item{};
            const char* text = nullptr;
            valdrenne_win32_menu_item(g_territory_popup_menu, i, &item.flags, &item.id, &text);
            item.text = text != nullptr ? text : "";
            items.push_back(item);
        }
        SendMessageA(territory, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
        return items;
    }
    // Submenu entries are skipped because their id field does not hold a command number. The
    // pointer leads into the caller's vector, so it is void once that vector is assigned from
    // another open().
    static const Item* find(const std::vector<Item>& items, UINT_PTR id)
    {
        for (const Item& item : items)
            if (item.id == id && !(item.flags & MF_POPUP)) return &item;
        return nullptr;
    }
    // Despite their names, these two globals are what the menu and the phase stop read as the turn
    // player and the current phase.
    static void show_phase(int player, int phase)
    {
        g_duel_selected_player_card = player;
        g_duel_selected_opponent_card = phase;
    }
};

TEST_F(TerritoryMenuTest, TheGoOnEntryFollowsThePhaseWhileARequestWaits)
{
    std::vector<Item> items = open(mine);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].id, 103u) << "nothing asked: the menu starts with the rearrangement";
    EXPECT_EQ(items[0].text, line(14));
    EXPECT_EQ(open(theirs)[0].text, line(15));
    EXPECT_EQ(find(items, 100), nullptr);
    const struct {
        int phase, line;
    } phases[] = {{1, 0}, {3, 1}, {10, 2}, {20, 3}, {24, 7}, {26, 8}, {27, 9}, {30, 10}, {31, 11}, {33, 12}, {37, 12}, {15, 13}};
    g_duel_modal_action_active = 1;
    // A cleared request has no prompt flags, so entry 100 stands first. Setting flag 1 further
    // down puts 101 before it and moves 100 to index 1.
    g_duel_action_request_copy = ActionRequest{};
    for (const auto& p : phases) {
        show_phase(0, p.phase);
        items = open(mine);
        ASSERT_EQ(items[0].id, 100u) << p.phase;
        EXPECT_EQ(items[0].text, line(p.line)) << p.phase;
    }
    g_duel_action_request_copy.prompt_flags = 1;
    items = open(mine);
    EXPECT_EQ(items[0].id, 101u) << "the request's first button comes first";
    EXPECT_EQ(items[1].id, 100u);
    bool concede = false;
    for (const Item& item : items) concede |= (item.flags & MF_POPUP) != 0;
    EXPECT_TRUE(concede) << "the concede submenu is offered while a request waits";
}

TEST_F(TerritoryMenuTest, ListsAreGreyedWhenEmptyAndDebugEntriesNameTheirSide)
{
    // Index 1 is the side of the territory opened next, so its graveyard entry is greyed and its
    // exile entry is not.
    g_duel_displayed.graveyard_count[1] = 0;
    g_duel_displayed.exile_count[1] = 2;
    std::vector<Item> items = open(theirs);
    ASSERT_NE(find(items, 116), nullptr);
    EXPECT_TRUE(find(items, 116)->flags & MF_GRAYED) << "an empty graveyard";
    EXPECT_FALSE(find(items, 114)->flags & MF_GRAYED) << "removed cards";
    EXPECT_FALSE(find(items, 115)->flags & MF_GRAYED) << "the antes are always offered";
    EXPECT_EQ(find(items, 620), nullptr) << "no debug entries outside the debug mode";
    g_duel_cheats_state = 1;
    items = open(theirs);
    ASSERT_NE(find(items, 620), nullptr);
    EXPECT_EQ(find(items, 620)->text, "Put a specific card IN PLAY for opponent");
    EXPECT_NE(find(items, 605), nullptr);
    EXPECT_EQ(find(items, 619), nullptr);
    // The entry that puts a card in play has a number per side: 620 in the opponent's menu, 619 in
    // the player's own.
    items = open(mine);
    EXPECT_NE(find(items, 619), nullptr);
    EXPECT_EQ(find(items, 615)->text, "Win\tW");
    g_duel_interface_options.show_id_tags_on_cards = 1;
    items = open(mine);
    EXPECT_TRUE(find(items, 105)->flags & MF_CHECKED);
    // Reset here because the fixture's TearDown clears the cheat state but not this option.
    g_duel_interface_options.show_id_tags_on_cards = 0;
}

TEST_F(TerritoryMenuTest, TheNextPhaseStopAndThePassThatAsksForIt)
{
    const struct {
        int phase;
        int stop_phase;
        int stop_player;  // 0 the turn player, 1 the other
        const char* name;
    } stops[] = {{1, 4, 0, "Upkeep phase"},       {4, 10, 0, "Draw phase"},
                 {20, 21, 0, "Main phase (combat)"}, {25, 27, 0, "Resolve attack"},
                 {31, 32, 0, "Cleanup phase"},     {34, 0, 1, "Start of next turn"},
                 {37, 0, 1, "Start of next turn"}, {12, -1, 0, "next phase"}};
    // Run for both turn players, so stop_player is tested as relative: phase 34 with turn player 0
    // stops at player 1, with turn player 1 at player 0. Phase 12 has no stop of its own and gives
    // -1 with a general name.
    for (int turn_player = 0; turn_player < 2; ++turn_player)
        for (const auto& s : stops) {
            show_phase(turn_player, s.phase);
            // -9 is not among the expected answers, while -1 is, so an output left unwritten
            // cannot pass for a result.
            int player = -9, phase = -9;
            const char* name = nullptr;
            EXPECT_EQ(get_next_phase_stop(&player, &phase, &name), s.stop_player ? 1 - turn_player : turn_player);
            EXPECT_EQ(player, s.stop_player ? 1 - turn_player : turn_player) << s.phase;
            EXPECT_EQ(phase, s.stop_phase) << s.phase;
            EXPECT_STREQ(name, s.name);
        }
    g_duel_modal_action_active = 1;
    g_recorded_action_player = 1;
    // Player 1's turn at phase 33 leads to the start of the next turn, so the stop is player 1 - 1
    // = 0 at phase 0. The recorded player starts at 1 to make its change to 0 visible.
    show_phase(1, 33);
    SendMessageA(mine, WM_COMMAND, 100, 0);
    EXPECT_EQ(g_stop_phase_player, 0);
    EXPECT_EQ(g_stop_phase, 0);
    EXPECT_EQ(g_recorded_action_player, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, g_duel_windows.main, WM_DUEL_NOTIFY, WM_DUEL_NOTIFY, PM_REMOVE));
    // The posted message carries a pointer to the packet in lParam. Player and card are both -1
    // because a pass picks no card.
    const SelectionPacket* pass = reinterpret_cast<const SelectionPacket*>(msg.lParam);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->kind, SELECTION_COMMAND);
    EXPECT_EQ(pass->player, -1);
    EXPECT_EQ(pass->card, -1);
    SendMessageA(mine, WM_COMMAND, 101, 0);
    EXPECT_EQ(g_stop_phase, -1) << "done asks for no stop";
    EXPECT_EQ(g_stop_phase_player, -1);
    EXPECT_TRUE(PeekMessageA(&msg, g_duel_windows.main, WM_DUEL_NOTIFY, WM_DUEL_NOTIFY, PM_REMOVE));
}

}  // namespace
