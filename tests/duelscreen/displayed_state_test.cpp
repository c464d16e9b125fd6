// The displayed duel state: the refresh and its change answer, the routing of each card to the windows that
// must show it (a table of cards and the messages each window receives), the messages every notify sends,
// the accessors' defaults and the redraw test's fields.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen_kit.h"

// Checks how the duel's live tables reach the screen windows. Recorder windows stand in
// g_duel_windows in place of the real ones, and their shared procedure logs the messages they
// receive. A test writes cards into the live tables, calls notify_duel_action or
// refresh_duel_display_cache, and then reads the log as text, counts its messages or looks at the
// displayed copy. The log outlives a single notify, so it has to be cleared before the step whose
// messages are to be counted. The last two tests need no messages: they check the accessors and
// the snapshot comparisons directly.
DUELSCREEN_TEST_FILE();

namespace {

// One logged message. Player and card are both -1 when the message does not carry a card pair.
struct Received {
    HWND window;
    UINT message;
    int player;
    int card;
};

// The window procedure is a plain callback with no access to the fixture, so the log is a static
// shared by all the tests here; SetUp and TearDown empty it.
std::vector<Received>& received()
{
    static std::vector<Received> log;
    return log;
}

// Logs the messages from 1024 to 1099 and answers 0 to them; everything else, such as creation and
// destruction, goes to the default procedure.
LRESULT recorder_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message >= 1024 && message < 1100) {
        // Only these five messages have a wparam that is read as a pointer to {player, card}. For
        // the others it must not be dereferenced. The two numbers are copied at once, so the log
        // does not depend on how long the sender's pair lives.
        const bool carries_pair = message == 1034 || message == 1035 || message == 1026 || message == 1027 ||
                                  message == 1030;
        const int* pair = carries_pair ? reinterpret_cast<const int*>(wparam) : nullptr;
        received().push_back({window, message, pair ? pair[0] : -1, pair ? pair[1] : -1});
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Answers the first row with that card id, or -1 when there is none; callers assert on the result
// before they use it as an index.
int row_with_card_id(int card_id)
{
    for (int row = 0; row < CARD_TABLE_ROWS; ++row)
        if (global_cards_data[row].card_id == card_id) return row;
    return -1;
}

class DisplayedStateTest : public duelkit::ScreenTest {
protected:
    // Turns a logged window handle back into the short name used in the expected texts. A recorder
    // missing here would make names.at throw.
    std::map<HWND, std::string> names;

    HWND recorder(const char* name)
    {
        HWND window = ValdrenneCreateWindowExA(0, "DuelRecorder", name, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                               nullptr, nullptr);
        names[window] = name;
        return window;
    }
    // The base fixture is set up first, then the class is registered, because the recorders are
    // created from it. What follows gives each test the same empty starting state.
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        WNDCLASSA window_class{};
        window_class.lpfnWndProc = recorder_proc;
        window_class.lpszClassName = "DuelRecorder";
        RegisterClassA(&window_class);
        DuelScreenWindows& w = g_duel_windows;
        w.hand[0] = recorder("hand0");
        w.hand[1] = recorder("hand1");
        w.territory[0] = recorder("terr0");
        w.territory[1] = recorder("terr1");
        w.full_card = recorder("full");
        w.attack = recorder("attack");
        w.spell_chain = recorder("chain");
        w.life[0] = recorder("life0");
        w.life[1] = recorder("life1");
        w.mana[0] = recorder("mana0");
        w.mana[1] = recorder("mana1");
        w.library[0] = recorder("lib0");
        w.library[1] = recorder("lib1");
        w.graveyard[0] = recorder("grave0");
        w.graveyard[1] = recorder("grave1");
        g_duel_interface_options.show_invisible_effect_cards = 0;
        g_duel_selection_pending = 0;
        g_duel_selected_opponent_card = -1;
        // An entry of -1 ends a zone list, so writing it in the first place empties the list
        // whatever follows it. The ante entries are all set to -1.
        for (int p = 0; p < 2; ++p) {
            global_library[p][0] = -1;
            global_graveyard_slots[p][0] = -1;
            global_exile[p][0] = -1;
            for (int& a : global_ante_cards[p]) a = -1;
        }
        global_stack_cards[0].player = -1;
        // The refresh takes the emptied state into the displayed copy, so a later refresh answers
        // 1 only for what the test itself changes. The log is cleared last to leave out messages
        // from the setup.
        refresh_duel_display_cache();
        received().clear();
    }
    void TearDown() override
    {
        received().clear();
        duelkit::ScreenTest::TearDown();
    }
    // The card messages the windows received for one card, as "window:message" words in arrival order.
    std::string routed(int player, int card) const
    {
        // These are the same five messages whose pair recorder_proc reads. A message added there
        // needs a word here too, otherwise words.at throws when a matching card is routed.
        static const std::map<UINT, const char*> words = {
            {1034, "show"}, {1035, "withdraw"}, {1026, "clear"}, {1027, "out"}, {1030, "host"}};
        std::string text;
        for (const Received& r : received()) {
            if (r.player != player || r.card != card) continue;
            if (!text.empty()) text += ' ';
            text += names.at(r.window) + ":" + words.at(r.message);
        }
        return text;
    }
    // Counts over all cards, and so also works for the messages that carry no pair.
    int count(const char* window, UINT message) const
    {
        int n = 0;
        for (const Received& r : received())
            if (names.at(r.window) == window && r.message == message) ++n;
        return n;
    }
    // Gives the slot in the live table. A change made through it shows in the displayed copy only
    // after a refresh or a notify.
    CardInstance& live(int player, int card) { return global_card_instances[player][card]; }
};

constexpr uint32_t kInPlayBit = 0x2;
constexpr uint32_t kTransitBit = 0x20;

// Puts one card at a time in slot 3 and compares the complete message text, so the order of the
// messages counts as well as their targets. Player 0 is the human and player 1 the computer.
TEST_F(DisplayedStateTest, RoutingOfEachKindOfCard)
{
    const int creature = duelkit::row_with_type(2, 1);
    const int card_back = row_with_card_id(904);
    const int effect = row_with_card_id(903);
    ASSERT_GE(creature, 0);
    ASSERT_GE(card_back, 0);
    ASSERT_GE(effect, 0);
    struct Case {
        const char* name;
        int player;
        int row;
        uint32_t state;
        int amount;
        uint32_t flags;
        int show_invisible;
        int attackers;
        const char* expected;
    };
    // What an empty slot gets: it is withdrawn from both hands, both territories and the full card
    // window, and shown nowhere.
    const char* const kFree = "hand0:withdraw hand1:withdraw terr0:withdraw terr1:withdraw full:withdraw";
    // Wherever a card is shown, the show comes after its withdrawals from the other zone windows.
    // A card in transit gets withdrawals alone, and unlike a free slot it is not withdrawn from
    // the full card window.
    const Case cases[] = {
        {"human's card in play", 0, creature, kInPlayBit, 0, 0, 0, 0,
         "hand0:withdraw hand1:withdraw terr1:withdraw terr0:show"},
        {"computer's card in play", 1, creature, kInPlayBit, 0, 0, 0, 0,
         "hand0:withdraw hand1:withdraw terr0:withdraw terr1:show"},
        {"human's card in hand", 0, creature, 0, 0, 0, 0, 0,
         "terr0:withdraw terr1:withdraw hand1:withdraw hand0:show"},
        {"computer's card in hand", 1, creature, 0, 0, 0, 0, 0,
         "terr0:withdraw terr1:withdraw hand0:withdraw hand1:show"},
        {"card in transit", 0, creature, kTransitBit, 0, 0, 0, 0,
         "hand0:withdraw hand1:withdraw terr0:withdraw terr1:withdraw"},
        {"card to be drawn never counts as in play", 0, card_back, kInPlayBit, 0, 0, 0, 0,
         "terr0:withdraw terr1:withdraw hand1:withdraw hand0:show"},
        {"card to be drawn in transit is shown nowhere", 1, card_back, kInPlayBit | kTransitBit, 0, 0, 0, 0,
         "hand0:withdraw hand1:withdraw terr0:withdraw terr1:withdraw"},
        {"Damage card of 0", 0, g_damage_card_internal_card_id, kInPlayBit, 0, 0, 0, 0, kFree},
        {"Damage card of 3", 0, g_damage_card_internal_card_id, kInPlayBit, 3, 0, 0, 0,
         "hand0:withdraw hand1:withdraw terr1:withdraw terr0:show"},
        {"invisible effect while hidden", 1, effect, kInPlayBit, 0, 0x10000, 0, 0, kFree},
        {"invisible effect while shown", 1, effect, kInPlayBit, 0, 0x10000, 1, 0,
         "hand0:withdraw hand1:withdraw terr0:withdraw terr1:show"},
        {"invisible effect withdrawn from combat too", 1, effect, kInPlayBit, 0, 0x10000, 0, 2,
         "hand0:withdraw hand1:withdraw terr0:withdraw terr1:withdraw full:withdraw attack:out attack:clear"},
        // Shown by the spell chain alone: the card its slot held before is withdrawn from the zone windows.
        {"Activation proxy", 0, g_stack_proxy_internal_card_id, kInPlayBit, 0, 0, 0, 0,
         "hand0:withdraw hand1:withdraw terr0:withdraw terr1:withdraw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's card is removed and the empty tables are taken into the displayed
        // copy before the log is cleared. The notify below then has this case's card as its
        // change, and the log holds that notify's messages alone.
        duelkit::clear_card_tables();
        refresh_duel_display_cache();
        received().clear();
        g_duel_interface_options.show_invisible_effect_cards = c.show_invisible;
        // A value other than 0 adds the two combat messages: with 2, a free slot's text ends in
        // "attack:out attack:clear".
        g_duel_selection_pending = c.attackers;
        CardInstance& card = live(c.player, 3);
        card.internal_card_id = c.row;
        card.state = c.state;
        card.amount = c.amount;
        card.flags = c.flags;
        notify_duel_action(nullptr, 255);
        EXPECT_EQ(routed(c.player, 3), c.expected);
        // Every other slot is free and withdrawn the same way (from combat too while attackers are declared).
        EXPECT_EQ(routed(c.player == 0 ? 1 : 0, 3),
                  std::string(kFree) + (c.attackers ? " attack:out attack:clear" : ""));
    }
}

// Builds a chain of attachments: card (0,0) sits on (0,1), which sits on the creature (1,0). All
// three must be shown in the territory of the last host.
TEST_F(DisplayedStateTest, AuraOnAuraGoesToTheBottomHostsSide)
{
    const int effect = row_with_card_id(903);
    const int creature = duelkit::row_with_type(2, 1);
    ASSERT_GE(effect, 0);
    live(1, 0).internal_card_id = creature;
    live(1, 0).state = kInPlayBit;
    live(0, 1).internal_card_id = effect;  // attached to the computer's creature
    live(0, 1).state = kInPlayBit;
    live(0, 1).attached_to_player = 1;
    live(0, 1).attached_to_card = 0;
    live(0, 0).internal_card_id = effect;  // attached to the human's effect
    live(0, 0).state = kInPlayBit;
    live(0, 0).attached_to_player = 0;
    live(0, 0).attached_to_card = 1;
    notify_duel_action(nullptr, 255);
    // One step from (0,0) leads to a card of the human's, which would give terr0. Only following
    // the chain to its end, at (1,0), gives terr1.
    EXPECT_EQ(routed(0, 0), "hand0:withdraw hand1:withdraw terr0:withdraw terr1:show");
    EXPECT_EQ(routed(0, 1), "hand0:withdraw hand1:withdraw terr0:withdraw terr1:show");
    EXPECT_EQ(routed(1, 0), "hand0:withdraw hand1:withdraw terr0:withdraw terr1:show");
}

// Slot 150 is a valid index for the accessors but lies outside the slots that are routed, so the
// card gets no message while its state can still be read.
TEST_F(DisplayedStateTest, SlotOneFiftyIsNeverRouted)
{
    live(0, 150).internal_card_id = duelkit::row_with_type(2, 1);
    live(0, 150).state = kInPlayBit;
    notify_duel_action(nullptr, 255);
    EXPECT_EQ(routed(0, 150), "");
    EXPECT_EQ(get_displayed_card_state(0, 150), kInPlayBit);  // but copied and readable
}

// A zone window emptied (the start of a duel, a new opening hand) gets its cards back at the next notify, though the
// board did not change since they were last routed: the new hand dealt may be the very cards of the old one.
TEST_F(DisplayedStateTest, AZoneWindowEmptiedGetsItsCardsAgainAtTheNextNotifyThoughNothingChanged)
{
    const int creature = duelkit::row_with_type(2, 1);
    ASSERT_GE(creature, 0);
    live(0, 3).internal_card_id = creature;                 // in the human's hand
    live(1, 4).internal_card_id = creature;                 // in the computer's hand
    live(1, 4).state = 0x1000;
    live(0, 5).internal_card_id = creature;                 // in play on each side
    live(0, 5).state = kInPlayBit;
    live(1, 6).internal_card_id = creature;
    live(1, 6).state = kInPlayBit | 0x1000;
    notify_duel_action(nullptr, 255);
    // Pairs each zone window with the one card placed above that it must show again after being
    // emptied.
    const struct {
        const char* window;
        int player, card;
    } zones[] = {{"hand0", 0, 3}, {"hand1", 1, 4}, {"terr0", 0, 5}, {"terr1", 1, 6}};
    for (const auto& zone : zones) {
        SCOPED_TRACE(zone.window);
        // A notify without changes comes first and must route nothing to this window. The show
        // found after the reset can then come only from the reset.
        received().clear();
        notify_duel_action(nullptr, 255);
        ASSERT_EQ(count(zone.window, 1034), 0) << "nothing changed: nothing is routed";
        HWND window = nullptr;
        // The map is keyed by handle, so finding a window by its name takes a search through it.
        for (const auto& [w, name] : names)
            if (name == zone.window) window = w;
        reset_duel_zone_window(window);
        EXPECT_EQ(count(zone.window, 1036), 1) << "emptied at once, not after what is queued";
        notify_duel_action(nullptr, 255);
        // Searches for the show alone, because the card's text also holds its withdrawals from the
        // other windows.
        EXPECT_NE(routed(zone.player, zone.card).find(std::string(zone.window) + ":show"), std::string::npos);
    }
}

TEST_F(DisplayedStateTest, WhatEveryNotifySendsBesidesTheRouting)
{
    // The first notify of a duel routes every slot, though the board did not change: no card was routed yet.
    notify_duel_action(nullptr, 255);
    // All slots are free here, and a free slot is withdrawn from terr0 once, so the count is
    // players times usable slots.
    EXPECT_EQ(count("terr0", 1035), DUEL_PLAYERS * DUEL_USABLE_SLOTS);

    // Nothing changed since: no card is routed, the windows are still asked to arrange and bring themselves up to
    // date.
    received().clear();
    notify_duel_action(nullptr, 255);
    EXPECT_EQ(count("terr0", 1034) + count("terr0", 1035), 0);
    EXPECT_EQ(count("terr0", 1024), 1);
    EXPECT_EQ(count("terr1", 1042), 1);
    EXPECT_EQ(count("chain", 1042), 1);
    EXPECT_EQ(count("attack", 1036), 1);
    EXPECT_EQ(count("hand1", 1074), 1);
    EXPECT_EQ(count("full", 1074), 1);
    EXPECT_EQ(count("grave1", 1074), 1);

    // In a combat step the combat window is asked to restack instead of reset.
    received().clear();
    // SetUp left this at -1, which gave the 1036 above; with 23 the same notify sends 1042 to the
    // combat window instead.
    g_duel_selected_opponent_card = 23;
    notify_duel_action(nullptr, 255);
    EXPECT_EQ(count("attack", 1042), 1);
    EXPECT_EQ(count("attack", 1036), 0);

    // Flags 0x40: only the copy, the restack of both territories and the zone counters.
    received().clear();
    // A real change is made before the notify. That no card is routed is then due to the flags and
    // not to an unchanged board.
    live(0, 2).internal_card_id = duelkit::row_with_type(2, 1);
    live(0, 2).state = kInPlayBit;
    notify_duel_action(nullptr, 0x40);
    EXPECT_EQ(routed(0, 2), "");
    EXPECT_EQ(count("terr0", 1024), 0);
    EXPECT_EQ(count("terr0", 1042), 1);
    EXPECT_EQ(count("terr0", 1074), 0);
    EXPECT_EQ(count("hand0", 1074), 0);
    EXPECT_EQ(count("life0", 1074), 1);
    EXPECT_EQ(count("lib1", 1074), 1);
    EXPECT_EQ(get_displayed_card_state(0, 2), kInPlayBit);
}

TEST_F(DisplayedStateTest, RefreshAnswersChangesOfWhatItCompares)
{
    // SetUp has already refreshed, so nothing differs yet.
    EXPECT_EQ(refresh_duel_display_cache(), 0);
    g_life[1] = 17;
    // A change is answered once: this call copies the new life total, so the next one finds both
    // sides equal and answers 0.
    EXPECT_EQ(refresh_duel_display_cache(), 1);
    EXPECT_EQ(g_duel_displayed.life[1], 17);
    EXPECT_EQ(refresh_duel_display_cache(), 0);

    // The stack and the ante alone are copied but not a change.
    const int creature = duelkit::row_with_type(2, 1);
    // Two entries, closed by a player of -1 in the third. The first has prompt flag 0 and is left
    // out, so the count is 1 and the pair {0, 2} moves up to displayed entry 0.
    global_stack_cards[0] = CardTargetPair{1, 4};
    global_stack_cards[1] = CardTargetPair{0, 2};
    global_stack_cards[2].player = -1;
    g_stack_prompt_flags[0] = 0;
    g_stack_prompt_flags[1] = 1;
    // With the other ante entries still at -1 from SetUp, the count comes to 2.
    global_ante_cards[1][0] = creature;
    global_ante_cards[1][1] = creature;
    EXPECT_EQ(refresh_duel_display_cache(), 0);
    EXPECT_EQ(g_duel_displayed.stack_count, 1);
    EXPECT_EQ(g_duel_displayed.stack[0].source_player, 0);
    EXPECT_EQ(g_duel_displayed.stack[0].source_card, 2);
    EXPECT_EQ(g_duel_displayed.ante_count[1], 2);
    // Empties the stack again, so the steps that follow start without one.
    global_stack_cards[0].player = -1;

    // Zone lists are converted to card ids, and a shrinking list shrinks its count.
    global_graveyard_slots[0][0] = creature;
    global_graveyard_slots[0][1] = creature;
    global_graveyard_slots[0][2] = -1;
    EXPECT_EQ(refresh_duel_display_cache(), 1);
    EXPECT_EQ(g_duel_displayed.graveyard_count[0], 2);
    EXPECT_EQ(g_duel_displayed.graveyard[0][1], global_cards_data[creature].card_id);
    // Moving the end marker forward by one entry is enough to shorten the list from 2 to 1.
    global_graveyard_slots[0][1] = -1;
    EXPECT_EQ(refresh_duel_display_cache(), 1);
    EXPECT_EQ(g_duel_displayed.graveyard_count[0], 1);

    // Flipping the lowest bit makes a change whatever value was there, and flipping it again
    // further down restores that value.
    g_duel_phase_stop_settings.stops[1][20] ^= 1;
    EXPECT_EQ(refresh_duel_display_cache(), 1);
    g_response_selection_in_progress ^= 1;
    EXPECT_EQ(refresh_duel_display_cache(), 1);
    // Everything changed here is global, so the flips are undone and the lists emptied before the
    // test ends.
    g_response_selection_in_progress ^= 1;
    g_duel_phase_stop_settings.stops[1][20] ^= 1;
    g_life[1] = 0;
    global_graveyard_slots[0][0] = -1;
    global_ante_cards[1][0] = global_ante_cards[1][1] = -1;
}

TEST_F(DisplayedStateTest, AccessorsAnswerTheirDefaultsForInvalidPairs)
{
    // Valid pairs have a player of 0 or 1 and a card from 0 to 150, with both ends of the card
    // range included.
    EXPECT_EQ(displayed_card_indices_invalid(2, 0), 1);
    EXPECT_EQ(displayed_card_indices_invalid(0, 151), 1);
    EXPECT_EQ(displayed_card_indices_invalid(-1, 0), 1);
    EXPECT_EQ(displayed_card_indices_invalid(1, 150), 0);
    EXPECT_EQ(get_displayed_card_internal_id(2, 0), -1);
    EXPECT_EQ(get_displayed_card_id(0, 151), -1);
    EXPECT_EQ(get_displayed_card_type(0, 151), 0);
    EXPECT_EQ(is_displayed_card_owned_by_opponent(5, 5), -1);
    EXPECT_EQ(get_displayed_card_base_internal_id(-3, 0), -1);
    EXPECT_EQ(get_displayed_card_display_pic_info(nullptr, 0, 200), -1);
    CardInstance buffer{};
    // A copy answers 0 for an invalid pair and also for a null buffer with a valid pair; 1 means
    // the snapshot was copied.
    EXPECT_EQ(copy_displayed_card_snapshot(&buffer, 0, 151), 0);
    EXPECT_EQ(copy_displayed_card_snapshot(nullptr, 0, 0), 0);
    EXPECT_EQ(copy_displayed_card_snapshot(&buffer, 1, 150), 1);
    // A free slot reads as ids -1.
    EXPECT_EQ(get_displayed_card_id(0, 0), -1);
    EXPECT_EQ(get_displayed_card_internal_id(0, 0), -1);

    // Writes straight into the displayed table, which the accessors read. No refresh may come
    // between this and the checks, as it would copy the live card over these values.
    global_displayed_card_instances[1][4].state = 0x1000 | 0x100000;
    // A link of 255 means no card, and the accessor turns it into -1.
    global_displayed_card_instances[1][4].combat_link = 255;
    global_displayed_card_instances[1][4].abilities = 0x200000;
    EXPECT_EQ(is_displayed_card_owned_by_opponent(1, 4), 1);
    EXPECT_EQ(is_displayed_card_untargetable(1, 4), 0);
    EXPECT_EQ(get_displayed_card_blocking(1, 4), -1);
    EXPECT_EQ(get_displayed_card_regen_status(1, 4), 0x200000u);
    global_displayed_card_instances[1][4].state |= 0x4;
    // State bit 0x4 adds 0x40 to the bit found in the ability word: 0x200000 | 0x40 = 0x200040.
    EXPECT_EQ(get_displayed_card_regen_status(1, 4), 0x200040u);
    // An ability word with all bits set is not masked like any other: it answers 0, even with
    // state bit 0x4 still set.
    global_displayed_card_instances[1][4].abilities = 0xFFFFFFFFu;
    EXPECT_EQ(get_displayed_card_regen_status(1, 4), 0u);
}

// A result of 1 means the two snapshots match and 0 that they differ in something compared. Each
// case changes a single field of an otherwise equal copy, so a wrong answer points to that field.
TEST_F(DisplayedStateTest, RedrawTestComparesWhatACardWindowDraws)
{
    struct Case {
        const char* name;
        void (*change)(CardInstance&);
        int match;
    };
    // Fields can count in part: in the state word 0x10 and 0x800000 make a difference but 0x4 does
    // not, and in the flags 0x20000 does but 0x8 does not.
    const Case cases[] = {
        {"attacking bit", [](CardInstance& r) { r.state ^= 0x4; }, 1},
        {"tapped", [](CardInstance& r) { r.state ^= 0x10; }, 0},
        {"phased out", [](CardInstance& r) { r.state ^= 0x800000; }, 0},
        {"damage", [](CardInstance& r) { r.damage = 2; }, 0},
        {"power", [](CardInstance& r) { r.power = 9; }, 0},
        {"counter kinds 4 and 5", [](CardInstance& r) { r.copy_identity = 0x100; }, 0},
        {"highlight", [](CardInstance& r) { r.flags ^= 0x20000; }, 0},
        {"another display flag", [](CardInstance& r) { r.flags ^= 0x8; }, 1},
        {"ability word", [](CardInstance& r) { r.abilities ^= 0x20; }, 1},
        {"title mode", [](CardInstance& r) { r.available_actions = 7; }, 1},
        {"kill code", [](CardInstance& r) { r.kill_mode = 2; }, 0},
        {"linked id", [](CardInstance& r) { r.display_id = 5; }, 0},
    };
    for (const Case& c : cases) {
        CardInstance before{};
        before.internal_card_id = 3;
        CardInstance after = before;
        c.change(after);
        EXPECT_EQ(card_snapshots_match_for_redraw(&before, &after), c.match) << c.name;
    }
    CardInstance a{}, b{};
    // The redraw test above ignores the ability word; this separate comparison is the one that
    // notices it.
    b.abilities = 0x20;
    EXPECT_EQ(card_snapshots_match_ability_icons(&a, &b), 0);
    a.internal_card_id = 1;
    // The ability words differ as well, yet only bit 0 comes back: different internal ids are
    // answered alone.
    EXPECT_EQ(log_card_snapshot_changes(&a, &b), 1u);
    b.internal_card_id = 1;
    b.state = 0x10 | 0x30000;
    b.damage = 1;
    // With equal ids the other differences are collected as bits: 2 + 8 + 128 = 138.
    EXPECT_EQ(log_card_snapshot_changes(&a, &b), (1u << 1) | (1u << 3) | (1u << 7));
}

}  // namespace
