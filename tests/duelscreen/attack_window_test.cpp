// The attack window over the duel's window tree at 1024x768 (small cards 128 x 128, stack step 15), with a
// stand-in card window: grouping by the blocking byte (a lone attacker, a band of three, blockers on each,
// an unassigned blocker), its messages, attackers that stop attacking, the computer's attack met by the
// human's blockers, attached cards carried along and the rows they raise, scrolling clamped at both ends,
// hiding outside combat, minimising by the caption, and the screen's notify driving it all.
#include <gtest/gtest.h>

#include <vector>

#include "combat_kit.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_globals.h"
#include "duel/duel_turn.h"
#include "duelscreen_kit.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_attack_window.h"
#include "duelscreen/duel_card_row_window.h"
#include "duelscreen/duel_layout.h"
#include "win32/winmenu_compat.h"

// Sets up combats by writing card instances straight into the global table and checks how the
// attack window groups, places and removes their windows. A test describes cards with card(), sets
// the attacker count, turn and step with combat(), then calls sync(), which refreshes the display
// cache before asking the window to restack; a change to a card is looked for only after that.
// Results are read back as player and slot pairs, since card windows are created and destroyed as
// cards enter and leave the combat.
DUELSCREEN_TEST_FILE();

namespace {

using Pair = std::pair<int, int>;

// A group copied out as player and slot pairs, so that it can be compared with a literal and
// outlives the card windows. The order within each list counts in the comparison.
struct GroupShown {
    int key;
    std::vector<Pair> attackers;
    std::vector<Pair> blockers;
    bool operator==(const GroupShown& o) const { return key == o.key && attackers == o.attackers && blockers == o.blockers; }
};

// Lets a failed comparison print the groups in readable form; googletest picks this operator up by
// itself.
std::ostream& operator<<(std::ostream& out, const GroupShown& g)
{
    out << "{key " << g.key << " attackers";
    for (const Pair& p : g.attackers) out << " " << p.first << ":" << p.second;
    out << " blockers";
    for (const Pair& p : g.blockers) out << " " << p.first << ":" << p.second;
    return out << "}";
}

// Holds the window tree and the two card rows the tests build from: a creature that is no land,
// and an aura for cards attached to others.
class AttackWindowTest : public duelkit::ScreenTest {
protected:
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        combatkit::FakeCards::install();
        main = create_main(1);
        layout_duel_child_windows(main, 1);
        attack = g_duel_windows.attack;
        ASSERT_NE(attack, nullptr);
        creature = duelkit::row_with_type(CARD_TYPE_CREATURE, CARD_TYPE_LAND);
        aura = duelkit::row_with_type(CARD_TYPE_ENCHANTMENT, CARD_TYPE_CREATURE);
        // A negative row means the card data has no such card. A fatal failure in SetUp keeps the
        // test body from running with a bad row.
        ASSERT_GE(creature, 0);
        ASSERT_GE(aura, 0);
        g_duel_interface_options.show_invisible_effect_cards = 0;
    }
    void TearDown() override
    {
        // The count is a global that turns combat on, so it must not reach the next test.
        g_attacking_creature_count = 0;
        duelkit::ScreenTest::TearDown();
    }
    // A card in play: state bits besides "in play", the blocking byte, and what it is attached to.
    void card(int player, int slot, uint32_t state, int link = 255, int host_player = 255, int host_card = -1)
    {
        CardInstance& c = global_card_instances[player][slot];
        // Host player 255 means attached to nothing and makes the card a creature; any other host
        // makes it an aura.
        c.internal_card_id = host_player == 255 ? creature : aura;
        // The state is overwritten, not added to, so calling card() again for a slot starts it
        // afresh. Of the bits the tests pass, 0x4 marks an attacker.
        c.state = 0x2 | state;
        // The byte holds the slot that names a group: the band leader's for a band member, the
        // attacker's for a blocker. 255 means unset.
        c.combat_link = static_cast<uint8_t>(link);
        c.attached_to_player = static_cast<uint8_t>(host_player);
        c.attached_to_card = host_card;
    }
    static void combat(int turn, int phase, int attackers = 1)
    {
        g_attacking_creature_count = attackers;
        update_duel_selection_display(turn, phase);
    }
    // The order matters: the cache has to hold the new card state before the window regroups its
    // cards. Tests that changed only the turn, step or count send the restack by itself.
    void sync()
    {
        refresh_duel_display_cache();
        SendMessageA(attack, DUEL_MSG_RESTACK, 1, 0);
    }
    // A card window keeps its player at offset 0 and its slot at offset 4 of its window data.
    static Pair pair_of(HWND card) { return {GetWindowLongA(card, 0), GetWindowLongA(card, 4)}; }
    // Reads the groups in the window's own order, which the tests rely on when they compare whole
    // lists.
    std::vector<GroupShown> groups()
    {
        std::vector<GroupShown> out;
        for (int g = 0; g < attack_group_count(attack); ++g) {
            const AttackGroup* group = attack_group(attack, g);
            GroupShown shown{group->key, {}, {}};
            for (int i = 0; i < group->attacker_count; ++i) shown.attackers.push_back(pair_of(group->attackers[i]));
            for (int i = 0; i < group->blocker_count; ++i) shown.blockers.push_back(pair_of(group->blockers[i]));
            out.push_back(shown);
        }
        return out;
    }
    HWND window_of(int player, int slot)
    {
        const int pair[2] = {player, slot};
        // The message takes a pointer to the pair. SendMessageA returns only after it is handled,
        // so a local array will do. The result is null when the window shows no such card.
        return reinterpret_cast<HWND>(SendMessageA(attack, 1039, reinterpret_cast<WPARAM>(pair), 0));
    }
    // The card's top left corner in the attack window's client coordinates, which is what the
    // layout numbers in the tests are measured in. Scrolling shifts it.
    POINT at(HWND card)
    {
        RECT rect{};
        ValdrenneGetWindowRect(card, &rect);
        POINT corner{rect.left, rect.top};
        ValdrenneScreenToClient(attack, &corner);
        return corner;
    }
    HWND scroll() { return card_row_scroll_bar(attack); }
    int position() { return static_cast<int>(SendMessageA(scroll(), SBM_GETPOS, 0, 0)); }
    // The scroll bar keeps a flag at offset 36 of its window data that is nonzero while its thumb
    // is drawn, that is, while the content does not fit.
    bool thumb_shown() { return GetWindowLongA(scroll(), 36) != 0; }
    // The human attacks with a lone creature (3) and a band led by 4 (4, 5, 6); the computer blocks 3 with 7,
    // the band with 8, and 9 blocks with its blocking byte unset.
    void band_and_blockers()
    {
        card(0, 3, 0x4);
        // The leader carries its own slot as well, so all three share key 4. Slot 3 has the byte
        // unset and becomes a group under its own slot number.
        for (int slot : {4, 5, 6}) card(0, slot, 0x4, 4);
        card(1, 7, 0, 3);
        card(1, 8, 0, 4);
        // With 0x8 set and the blocking byte unset it belongs to no attacker, and lands in a group
        // with key -1 that has no attackers.
        card(1, 9, 0x8);
        combat(0, 23);
        sync();
    }

    HWND main = nullptr;
    HWND attack = nullptr;
    int creature = -1;
    int aura = -1;
};

TEST_F(AttackWindowTest, AttackersBandsAndBlockersShareGroupsByTheBlockingByte)
{
    std::snprintf(g_ui_title_your_attack, sizeof(g_ui_title_your_attack), "You Attack");
    band_and_blockers();
    // Groups come in the order their first card is met; the unassigned blocker's group stands
    // last.
    const std::vector<GroupShown> expected = {
        {3, {{0, 3}}, {{1, 7}}},
        {4, {{0, 4}, {0, 5}, {0, 6}}, {{1, 8}}},
        {-1, {}, {{1, 9}}},
    };
    EXPECT_EQ(groups(), expected);
    ASSERT_TRUE(IsWindowVisible(attack));
    EXPECT_FALSE(IsWindowVisible(g_duel_windows.phase_display)) << "the attack phase display takes its place";
    EXPECT_TRUE(IsWindowVisible(g_duel_windows.attack_phase_display));
    char title[64] = "";
    GetWindowTextA(attack, title, sizeof(title));
    EXPECT_STREQ(title, "You Attack");

    // In the human's turn the blockers take the top row. The window stands above the prompt's band (367-401,
    // straddling the territories), with only its bottom margin and border under the strip: of the two stack
    // steps each row would keep above it, those no card needs go first, the top row's first, and the room
    // left (27 pixels) holds one above the bottom row. A band of three fanned in steps would need two there, so
    // its cards stand side by side, each name whole, and the gap between groups narrows to its least.
    const int y1 = 10, y2 = y1 + 128 + 34 + 10 + 15;
    struct Case {
        int player, slot, x, y;
    };
    // With 128 pixel cards and gaps of 4, the band's cards stand at 142, 274 and 406 and the loose
    // blocker at 538. Adding its width and the margin of 10 gives 676, which still fits the client
    // width of 678.
    const int band = 10 + 128 + 4, next = 128 + 4, loose = band + 2 * next + 128 + 4;
    for (const Case& c : {Case{0, 3, 10, y2}, Case{1, 7, 10, y1}, Case{0, 4, band, y2}, Case{0, 5, band + next, y2},
                          Case{0, 6, band + 2 * next, y2}, Case{1, 8, band, y1}, Case{1, 9, loose, y1}}) {
        HWND card_window = window_of(c.player, c.slot);
        ASSERT_NE(card_window, nullptr) << c.player << ":" << c.slot;
        EXPECT_EQ(at(card_window).x, c.x) << c.player << ":" << c.slot;
        EXPECT_EQ(at(card_window).y, c.y) << c.player << ":" << c.slot;
    }
    RECT client{}, frame{}, strip{};
    ValdrenneGetClientRect(attack, &client);
    ValdrenneGetWindowRect(attack, &frame);
    ValdrenneGetWindowRect(attack_sword_shield_strip(attack), &strip);
    // y2 is 10 + 128 + 34 + 10 + 15 = 197, so the client ends at 197 + 128 + 10 = 335.
    EXPECT_EQ(client.bottom, y2 + 128 + 10);
    // Only the margin of 10 and the border of 6 reach below 367, where the prompt's band begins.
    EXPECT_EQ(frame.bottom, 367 + 10 + 6) << "the cards end where the band starts";
    EXPECT_GE(frame.top, 5);
    EXPECT_EQ(strip.left, 299) << "the strip at the territory's left edge";
    EXPECT_EQ(strip.right - strip.left, 42);
    EXPECT_EQ(frame.left, 299 + 42);
    EXPECT_EQ(strip.bottom - strip.top, frame.bottom - frame.top);
    EXPECT_FALSE(thumb_shown()) << "everything fits";
}

// Covers the numbered messages other windows ask the attack window with, above all their answers
// for cards, keys and windows it does not hold.
TEST_F(AttackWindowTest, MessagesAnswerBySideKeyAndPair)
{
    band_and_blockers();
    struct Case {
        HWND window;
        LRESULT side;
    };
    // 1029 tells a card's side: 1 for an attacker, 0 for a blocker, -1 for a window that is not
    // among its cards.
    for (const Case& c : {Case{window_of(0, 5), 1}, Case{window_of(1, 9), 0}, Case{g_duel_windows.territory[0], -1}})
        EXPECT_EQ(SendMessageA(attack, 1029, reinterpret_cast<WPARAM>(c.window), 0), c.side);
    const int absent[2] = {0, 40};
    // For a missing pair the two lookups differ: 1038 answers -1, while 1039, which returns a
    // window, answers 0.
    EXPECT_EQ(SendMessageA(attack, 1038, reinterpret_cast<WPARAM>(absent), 0), -1);
    EXPECT_EQ(SendMessageA(attack, 1039, reinterpret_cast<WPARAM>(absent), 0), 0);
    // Three groups exist, but the one with the unassigned blocker has no attackers and is not
    // counted.
    EXPECT_EQ(SendMessageA(attack, 1041, 0, 0), 2) << "groups with attackers";
    HWND band[50] = {};
    // 1028 copies the attackers of the group with the given key into the caller's array and
    // returns how many there are, the leader first.
    EXPECT_EQ(SendMessageA(attack, 1028, 4, reinterpret_cast<LPARAM>(band)), 3);
    EXPECT_EQ(band[0], window_of(0, 4));
    // 0xFFFFFFFF is key -1, the unassigned blockers' group: it exists but has no attackers to
    // copy. A null array also gives 0.
    EXPECT_EQ(SendMessageA(attack, 1028, 0xFFFFFFFFu, reinterpret_cast<LPARAM>(band)), 0);
    EXPECT_EQ(SendMessageA(attack, 1028, 4, 0), 0);
    const int shown[2] = {0, 3};
    // Adding a card that is already shown reports success but makes no second entry, as the
    // unchanged count below confirms.
    EXPECT_EQ(SendMessageA(attack, 1024, reinterpret_cast<WPARAM>(shown), 0), 1) << "already an attacker";
    EXPECT_EQ(attack_group(attack, 0)->attacker_count, 1);
    EXPECT_EQ(SendMessageA(attack, 1027, reinterpret_cast<WPARAM>(absent), 0), 0);
    EXPECT_EQ(SendMessageA(attack, 1026, 0, reinterpret_cast<LPARAM>(g_duel_windows.territory[0])), 0)
        << "not a child of the attack window";
}

TEST_F(AttackWindowTest, AnAttackerThatStopsAttackingLeavesAndItsGroupStays)
{
    band_and_blockers();
    HWND lone = window_of(0, 3);
    // Clears only the attacking bit; the creature stays in play. Its window must go, yet the group
    // keeps its key because a blocker still stands in it.
    global_card_instances[0][3].state &= ~0x4u;
    sync();
    EXPECT_FALSE(IsWindow(lone));
    ASSERT_GE(attack_group_count(attack), 1);
    EXPECT_EQ(attack_group(attack, 0)->key, 3);
    EXPECT_EQ(attack_group(attack, 0)->attacker_count, 0);
    EXPECT_EQ(attack_group(attack, 0)->blocker_count, 1);
    global_card_instances[1][8].internal_card_id = -1;  // a blocker leaves play
    sync();
    EXPECT_EQ(window_of(1, 8), nullptr);
}

TEST_F(AttackWindowTest, TheComputersAttackIsMetByTheHumansBlockersFirst)
{
    // This attacker has not gone through sync() when the restack below is sent, so the window has
    // no group yet. In the human's turn the same step would already show the empty window.
    card(1, 2, 0x4);
    combat(1, 21);
    SendMessageA(attack, DUEL_MSG_RESTACK, 1, 0);
    EXPECT_FALSE(IsWindowVisible(attack)) << "the computer's combat waits for its first group";
    // The blocker names slot 2, the attacker's slot, so both end up under key 2 whichever is met
    // first.
    card(0, 5, 0, 2);
    combat(1, 23);
    sync();
    const std::vector<GroupShown> expected = {{2, {{1, 2}}, {{0, 5}}}};
    EXPECT_EQ(groups(), expected) << "the blocker's group was made first and its attacker joined it";
    ASSERT_TRUE(IsWindowVisible(attack));
    EXPECT_LT(at(window_of(1, 2)).y, at(window_of(0, 5)).y) << "the computer's attackers take the top row";
}

TEST_F(AttackWindowTest, AttachedCardsTravelWithTheirHostAndRaiseItsRow)
{
    card(0, 3, 0x4);
    // An aura in slot 10 attached to player 0's slot 3. It has no attacking bit and no blocking
    // byte; its host alone brings it into the window.
    card(0, 10, 0, 255, 0, 3);
    combat(0, 21);
    sync();
    HWND host = window_of(0, 3);
    HWND aura_window = window_of(0, 10);
    ASSERT_NE(aura_window, nullptr);
    EXPECT_EQ(attack_card_host(aura_window), host);
    EXPECT_EQ(count_attack_phase_hidden_descendants(attack, host), 1);
    // Above the prompt's band the room holds one stack step (see above): it goes to the attacker's row.
    const int y2_one_step = 10 + 128 + 34 + 10 + 15;
    EXPECT_EQ(at(host).y, y2_one_step) << "one attached card keeps its step";

    // A chain: 11 sits on 10 and 12 on 11. The count follows it all the way down, so the creature
    // has three descendants though only one is attached to it directly.
    card(0, 11, 0, 255, 0, 10);
    card(0, 12, 0, 255, 0, 11);
    sync();
    EXPECT_EQ(count_attack_phase_hidden_descendants(attack, host), 3);
    EXPECT_EQ(at(host).y, y2_one_step) << "three keep what the room holds, and the row never sinks into the band";

    // 1040 places the attachments around their host again: the first goes 5 pixels to the right
    // and one stack step of 15 up.
    SendMessageA(attack, 1040, reinterpret_cast<WPARAM>(host), 0);
    EXPECT_EQ(at(aura_window).x, at(host).x + 5);
    EXPECT_EQ(at(aura_window).y, at(host).y - 15) << "fanned a step above the host";

    // With no pair in wParam, 1027 takes the card to remove as a window in lParam. Slot 12, three
    // links from the host, must go too.
    SendMessageA(attack, 1027, 0, reinterpret_cast<LPARAM>(host));
    EXPECT_FALSE(IsWindow(aura_window)) << "removing the host takes its attachments along";
    EXPECT_EQ(window_of(0, 12), nullptr);
}

// Two cards that name each other as host would send a plain walk along the attachments round for
// ever. Both counting and removing have to come to an end here.
TEST_F(AttackWindowTest, HostsThatFormACircleEndTheWalks)
{
    card(0, 3, 0x4, 3);  // one band, one list
    card(0, 4, 0x4, 3);
    combat(0, 21);
    sync();
    HWND a = window_of(0, 3), b = window_of(0, 4);
    SendMessageA(a, 1026, reinterpret_cast<WPARAM>(b), 0);
    SendMessageA(b, 1026, reinterpret_cast<WPARAM>(a), 0);
    // The bound is loose on purpose of the check: what matters is that the walk returns, not the
    // exact number for a circle.
    EXPECT_LE(count_attack_phase_hidden_descendants(attack, a), 4) << "counted, not looped";
    EXPECT_EQ(SendMessageA(attack, 1027, 0, reinterpret_cast<LPARAM>(a)), 1);
    // Removing one card takes the other along as its attachment, and the way back round to the
    // first must not undo or repeat that.
    EXPECT_FALSE(IsWindow(a));
    EXPECT_FALSE(IsWindow(b));
}

TEST_F(AttackWindowTest, ScrollingIsClampedAtBothEndsAndFollowsTheContent)
{
    // Seven lone attackers do not fit even with the gap between groups narrowed to 4: 7 x 132 - 4 + 20 wide.
    for (int slot = 0; slot < 7; ++slot) card(0, slot, 0x4);
    combat(0, 21);
    sync();
    ASSERT_TRUE(thumb_shown());
    int minimum = -1, maximum = -1;
    SendMessageA(scroll(), SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    RECT client{};
    ValdrenneGetClientRect(attack, &client);
    // The content is 7 * 132 - 4 + 20 = 940 wide and the client 678, which leaves a range of 262.
    EXPECT_EQ(maximum, 7 * 132 - 4 + 20 - client.right);
    RECT frame{};
    ValdrenneGetWindowRect(attack, &frame);
    EXPECT_EQ(frame.right - frame.left, 726 - 42) << "never wider than the territory less the strip";

    HWND first = window_of(0, 0);
    SendMessageA(attack, WM_HSCROLL, SB_LINELEFT, 0);
    EXPECT_EQ(position(), 0) << "clamped at the left end";
    SendMessageA(attack, WM_HSCROLL, SB_RIGHT, 0);
    EXPECT_EQ(position(), maximum);
    SendMessageA(attack, WM_HSCROLL, SB_LINERIGHT, 0);
    EXPECT_EQ(position(), maximum) << "clamped at the right end";
    // A card's place is its place in the content less the scroll position, so the first card moves
    // from 10 to 10 - 262 = -252.
    EXPECT_EQ(at(first).x, 10 - maximum) << "the cards moved with the view";

    // A lone attacker without blockers leaves no group behind, so the content shrinks by one card
    // and gap, 132 pixels, and the range falls from 262 to 130.
    global_card_instances[0][6].state &= ~0x4u;
    sync();
    EXPECT_EQ(position(), maximum - 132) << "the old position is clamped into the smaller range";
    EXPECT_EQ(at(first).x, 10 - (maximum - 132));
    // Three cards remain and fit. The position must return to 0, or the cards would stay shifted
    // with no thumb left to bring them back.
    for (int slot = 3; slot < 6; ++slot) global_card_instances[0][slot].state &= ~0x4u;
    sync();
    EXPECT_FALSE(thumb_shown());
    EXPECT_EQ(position(), 0) << "back to 0 when everything fits";
    EXPECT_EQ(at(first).x, 10);
}

TEST_F(AttackWindowTest, FiveLoneAttackersFitTheStandardBoardWhole)
{
    // At the gap of 19 they would need 5 x 147 - 19 + 20 = 736 pixels of the 678 the window's client has.
    for (int slot = 0; slot < 5; ++slot) card(0, slot, 0x4);
    combat(0, 21);
    sync();
    EXPECT_FALSE(thumb_shown()) << "no scrolling for five";
    RECT client{};
    ValdrenneGetClientRect(attack, &client);
    int left = 10;
    for (int slot = 0; slot < 5; ++slot) {
        const POINT corner = at(window_of(0, slot));
        EXPECT_EQ(corner.x, left) << slot;
        EXPECT_LE(corner.x + 128, client.right - 10) << slot << " lies whole inside the margin";
        // The gap is what the cards and margins leave over, shared among four gaps: (678 - 20 -
        // 640) / 4 = 4, rounded down. The last card starts at 538 and ends at 666, inside the
        // limit of 668.
        left += 128 + (client.right - 20 - 5 * 128) / 4;
    }
}

TEST_F(AttackWindowTest, OutsideCombatEverythingIsHiddenAndCleared)
{
    band_and_blockers();
    ASSERT_TRUE(IsWindowVisible(attack));
    // The cards still carry their attacking bits and blocking bytes; the step alone ends the
    // combat, so a restack without a cache refresh is enough to clear the groups.
    combat(0, 30);
    SendMessageA(attack, DUEL_MSG_RESTACK, 1, 0);
    EXPECT_FALSE(IsWindowVisible(attack));
    EXPECT_FALSE(IsWindowVisible(attack_sword_shield_strip(attack))) << "the strip follows the window";
    EXPECT_TRUE(IsWindowVisible(g_duel_windows.phase_display));
    EXPECT_FALSE(IsWindowVisible(g_duel_windows.attack_phase_display));
    EXPECT_EQ(attack_group_count(attack), 0);

    // A combat step with attackers in the card table, but a count of 0: the count decides.
    combat(0, 23, 0);
    sync();
    EXPECT_FALSE(IsWindowVisible(attack)) << "no attacker count, no combat window";

    g_duel_interface_options.show_invisible_effect_cards = 0;
    combat(0, 23);
    sync();
    ASSERT_NE(window_of(0, 3), nullptr);
    // Flag 0x10000 marks an invisible effect card. The creature still attacks, and would be shown
    // if the option were on.
    global_card_instances[0][3].flags |= 0x10000;
    sync();
    EXPECT_EQ(window_of(0, 3), nullptr) << "an invisible effect card leaves while the option is off";
}

TEST_F(AttackWindowTest, ShownOnlyInTheCombatStepsWithAttackers)
{
    struct Case {
        int turn, phase, attackers;
        bool shown;
    };
    // Steps 21 and 29 are the first and last that show the window, 20 and 30 the ones just
    // outside. No cards are placed, so the last case is the computer's turn without a group, where
    // the window stays hidden.
    for (const Case& c : {Case{0, 21, 1, true}, Case{0, 29, 1, true}, Case{0, 20, 1, false}, Case{0, 30, 1, false},
                          Case{0, 23, 0, false}, Case{1, 21, 1, false}}) {
        combat(c.turn, c.phase, c.attackers);
        SendMessageA(attack, DUEL_MSG_RESTACK, 1, 0);
        EXPECT_EQ(IsWindowVisible(attack) != 0, c.shown) << "turn " << c.turn << " phase " << c.phase;
        EXPECT_EQ(IsWindowVisible(g_duel_windows.phase_display) != 0, !c.shown);
        if (!c.shown) continue;
        RECT client{};
        ValdrenneGetClientRect(attack, &client);
        // 128 + 20 + 6 = 154 pixels.
        EXPECT_EQ(client.right, 128 + 2 * 10 + 6) << "one card wide with its margins before anything is declared";
    }
}

TEST_F(AttackWindowTest, TheCaptionMinimisesAndTheBarRestores)
{
    band_and_blockers();
    RECT frame{};
    ValdrenneGetWindowRect(attack, &frame);
    // WM_NCHITTEST takes screen coordinates, hence the offsets from the window's frame. A point in
    // the caption counts as the minimise button, so a press there minimises.
    EXPECT_EQ(SendMessageA(attack, WM_NCHITTEST, 0, MAKELPARAM(frame.left + 40, frame.top + 12)), HTMINBUTTON);
    EXPECT_EQ(SendMessageA(attack, WM_SYSCOMMAND, SC_MOVE, 0), 0);
    HMENU menu = ValdrenneCreatePopupMenu();
    // Fills an empty menu directly, without opening it, to check the items: 101 minimises and 100
    // comes second.
    SendMessageA(attack, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    UINT_PTR ids[2] = {};
    ASSERT_EQ(valdrenne_win32_menu_item_count(menu), 2);
    valdrenne_win32_menu_item(menu, 0, nullptr, &ids[0], nullptr);
    valdrenne_win32_menu_item(menu, 1, nullptr, &ids[1], nullptr);
    EXPECT_EQ(ids[0], 101u);
    EXPECT_EQ(ids[1], 100u);
    ValdrenneDestroyMenu(menu);

    SendMessageA(attack, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 20));
    HWND owner = nullptr;
    HMENU shown = valdrenne_win32_active_popup(&owner, nullptr, nullptr);
    ASSERT_NE(shown, nullptr) << "a right click opens the window's menu";
    EXPECT_EQ(owner, attack);
    EXPECT_EQ(valdrenne_win32_menu_item_count(shown), 2);
    valdrenne_win32_choose_menu_item(101);
    MSG msg{};
    // The chosen item arrives as a posted WM_COMMAND. No message loop runs in the test, so it is
    // fetched and dispatched by hand.
    ASSERT_TRUE(PeekMessageA(&msg, attack, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindowVisible(attack)) << "its first item minimises";
    // 102 restores the window, undoing 101.
    SendMessageA(attack, WM_COMMAND, 102, 0);
    ASSERT_TRUE(IsWindowVisible(attack));

    SendMessageA(attack, WM_NCLBUTTONDOWN, HTMINBUTTON, 0);
    HWND bar = attack_minimised_bar(attack);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(IsWindowVisible(attack));
    EXPECT_TRUE(IsWindowVisible(bar));
    RECT placed{};
    ValdrenneGetWindowRect(bar, &placed);
    EXPECT_EQ(placed.left, 257) << "over the phase display";
    // 384 is the middle of the 768 pixel screen; the bar goes 42 + 2 below it, at 428.
    EXPECT_EQ(placed.top, 384 + 42 + 2) << "below the phase display's middle";
    SendMessageA(attack, DUEL_MSG_RESTACK, 1, 0);
    EXPECT_FALSE(IsWindowVisible(attack)) << "the layout leaves a minimised window minimised";
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(IsWindowVisible(attack));
    EXPECT_FALSE(IsWindowVisible(bar));
    // Minimised once more, so that the reset has a visible bar to hide.
    SendMessageA(attack, WM_COMMAND, 101, 0);
    SendMessageA(attack, DUEL_MSG_RESET, 0, 0);
    EXPECT_FALSE(IsWindowVisible(bar)) << "clearing hides the bar too: every combat starts unminimised";
}

// sync() is not called here: the screen's notify has to refresh the displayed state and reach the
// attack window by itself, both when combat starts and when it ends.
TEST_F(AttackWindowTest, TheScreensNotifyBringsCombatAndTakesItAway)
{
    card(0, 3, 0x4);
    card(1, 7, 0, 3);
    combat(0, 23);
    notify_duel_action(nullptr, 0);
    EXPECT_TRUE(IsWindowVisible(attack));
    EXPECT_EQ(attack_group_count(attack), 1);
    combat(0, 30);
    notify_duel_action(nullptr, 0);
    EXPECT_EQ(attack_group_count(attack), 0) << "outside the combat steps the notify clears the window";
}

}  // namespace
