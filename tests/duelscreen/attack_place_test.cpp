// Where the attack window stands while a combat is on: over no creature of either side that is not in the combat
// while the board has room for it, and over as few cards as it must where the board has none. The player must see
// the computer's creatures that may block while declaring attackers and those that stay home while the computer
// attacks, must reach its own creatures to attack or block with them, and must read every land's name. Boards of either
// layout, in either player's attack, before and after the blocks, with creatures at home on both sides and lands in
// both columns; every point of every creature left in a territory takes a click there (board_kit.h), as do the
// cards of the attack window.
#include <gtest/gtest.h>

#include <string>

#include "drawn_board_kit.h"
#include "duelscreen/duel_prompt_window.h"
#include "support/board_sight.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using boardkit::kAttacking;
using boardkit::kInPlay;
using boardkit::kTapped;
using boardkit::put;
using boardkit::row_of_kind;

class AttackPlace : public boardkit::DrawnBoardScreen {};

// The creatures shown in the two territories: those not in the combat.
std::string hidden_creatures()
{
    std::string report;
    for (HWND territory : g_duel_windows.territory)
        for (HWND card : boardkit::shown_cards_of(territory)) {
            const int player = GetWindowLongA(card, 0), slot = GetWindowLongA(card, 4);
            if (slot < 0 || !(get_displayed_card_type(player, slot) & CARD_TYPE_CREATURE)) continue;
            const std::string part = boardkit::hidden_part(card);
            if (!part.empty()) report += boardkit::describe_card(card) + " is hidden by " + part + "\n";
        }
    return report;
}

TEST_F(AttackPlace, TheAttackWindowCoversNoCreatureThatIsNotInTheCombat)
{
    struct Case {
        int layout;
        int attacker;     // whose turn it is
        int attackers;    // creatures attacking
        int blocked;      // of them blocked, each by one creature of the other side
        int home[2];      // creatures of the human and of the computer left out of the combat
        int phase;
    };
    const Case cases[] = {
        // The player declares its attack: the computer's creatures that may block stay in view, and the player's
        // own that may still attack stay within reach.
        {1, 0, 1, 0, {2, 3}, 22},
        {2, 0, 2, 0, {1, 3}, 22},
        {1, 0, 3, 0, {0, 2}, 22},
        // The computer blocks the player's attack.
        {1, 0, 2, 1, {1, 1}, 24},
        {2, 0, 2, 2, {2, 1}, 24},
        // The computer attacks: the creatures it keeps at home stay in view, the player's blockers within reach.
        {1, 1, 1, 0, {3, 2}, 22},
        {2, 1, 2, 0, {2, 2}, 22},
        {1, 1, 1, 1, {2, 1}, 24},
        {2, 1, 2, 1, {1, 1}, 24},
        // A row of the computer's creatures at home from one end of its territory to the other: the window goes
        // below the prompt's band, clear of the player's creatures.
        {1, 1, 1, 0, {1, 4}, 22},
    };
    const int creature = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
    const int other = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 3);
    const int land = row_of_kind(CARD_TYPE_LAND, 0, 0);
    ASSERT_GE(creature, 0);
    ASSERT_GE(other, 0);
    ASSERT_GE(land, 0);
    for (const Case& c : cases) {
        const std::string name = "layout " + std::to_string(c.layout) + ", attacker " + std::to_string(c.attacker) +
                                 ", " + std::to_string(c.attackers) + " attacking, " + std::to_string(c.blocked) +
                                 " blocked, at home " + std::to_string(c.home[0]) + " and " + std::to_string(c.home[1]) +
                                 ", phase " + std::to_string(c.phase);
        SCOPED_TRACE(name);
        open(c.layout);
        const int defender = 1 - c.attacker;
        int slot[2] = {0, 0};
        for (int i = 0; i < c.attackers; ++i) put(c.attacker, slot[c.attacker]++, creature, kInPlay | kAttacking | kTapped);
        for (int i = 0; i < c.blocked; ++i) {
            CardInstance& blocker = put(defender, slot[defender]++, other, kInPlay);
            blocker.combat_link = static_cast<uint8_t>(i);
        }
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < c.home[side]; ++i) put(side, slot[side]++, i % 2 ? other : creature, kInPlay);
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 5; ++i) put(side, 20 + i, land, kInPlay | (i % 2 ? kTapped : 0));
        for (int side = 0; side < 2; ++side) g_active_cards_count[side] = 25;
        g_attacking_creature_count = c.attackers;
        update_duel_selection_display(c.attacker, c.phase);
        notify_duel_action(nullptr, 255);
        set_duel_prompt_context(g_duel_windows.prompt, "Declare your attackers, then click Done.", 2);
        HWND attack = g_duel_windows.attack;
        ASSERT_TRUE(IsWindowVisible(attack));
        ASSERT_EQ(boardkit::shown_cards_of(attack).size(), static_cast<size_t>(c.attackers + c.blocked));
        const duelshot::Picture picture = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
        shotkit::save(picture, "attack_place_" + std::to_string(c.layout) + "_" + std::to_string(c.attacker) + "_" +
                                   std::to_string(c.attackers) + "_" + std::to_string(c.blocked) + "_" +
                                   std::to_string(c.home[0]) + std::to_string(c.home[1]) + ".png");
        // Where the board has room for the window, it covers no creature at all; where it has none, it covers as
        // few cards as it must (a creature among them rather than a column of lands' names), and every name and
        // figure it leaves is in view.
        const std::vector<boardsight::Floating> floating = boardsight::floating_windows();
        ASSERT_FALSE(floating.empty());
        if (boardsight::fewest_things_covered(floating[0], floating) == 0) {
            EXPECT_EQ(hidden_creatures(), "");
        }
        EXPECT_EQ(boardsight::hidden_cards(), "");
        EXPECT_EQ(boardkit::hidden_parts({attack}), "") << "the cards of the combat take their clicks";
    }
}

// A board with no room for the combat window clear of every card: creatures at home on both sides and a column of
// lands on each. The window stands where it covers the fewest cards the board lets it (board_sight.h), not where
// it covers the fewest pixels: there it lay over a whole column of lands, hiding every land's name, because the
// names are thin strips one under the other and weighed less than one creature.
TEST_F(AttackPlace, OnABoardWithoutRoomTheAttackWindowCoversAsFewCardsAsItMust)
{
    struct Case {
        int layout;
        int attacker;  // whose turn it is; two of its creatures attack, one is blocked
        int home[2];   // creatures of the human and of the computer left out of the combat
        int lands;     // in each side's column
    };
    const Case cases[] = {
        {1, 0, {2, 2}, 7}, {1, 1, {2, 2}, 7}, {1, 0, {4, 4}, 4}, {1, 1, {4, 4}, 7}, {2, 0, {4, 4}, 7},
    };
    const int creature = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
    const int other = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 3);
    const int land = row_of_kind(CARD_TYPE_LAND, 0, 0);
    ASSERT_GE(creature, 0);
    ASSERT_GE(other, 0);
    ASSERT_GE(land, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", attacker " + std::to_string(c.attacker) + ", at home " +
                     std::to_string(c.home[0]) + " and " + std::to_string(c.home[1]) + ", " + std::to_string(c.lands) +
                     " lands");
        open(c.layout);
        // The lands came first, as a duel plays them.
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < c.lands; ++i) put(side, i, land, kInPlay | (i % 2 ? kTapped : 0));
        const int defender = 1 - c.attacker;
        int slot[2] = {20, 20};
        for (int i = 0; i < 2; ++i) put(c.attacker, slot[c.attacker]++, creature, kInPlay | kAttacking | kTapped);
        put(defender, slot[defender]++, other, kInPlay).combat_link = 20;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < c.home[side]; ++i) put(side, slot[side]++, i % 2 ? other : creature, kInPlay);
        g_attacking_creature_count = 2;
        update_duel_selection_display(c.attacker, 24);
        notify_duel_action(nullptr, 255);
        set_duel_prompt_context(g_duel_windows.prompt, "Choose your blockers, then click Done.", 2);
        const duelshot::Picture picture = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
        shotkit::save(picture, "attack_place_crowded_" + std::to_string(c.layout) + "_" + std::to_string(c.attacker) + "_" +
                                   std::to_string(c.home[0]) + std::to_string(c.home[1]) + "_" + std::to_string(c.lands) +
                                   ".png");
        const std::vector<boardsight::Floating> floating = boardsight::floating_windows();
        ASSERT_EQ(floating.size(), 1u);
        EXPECT_GT(boardsight::fewest_things_covered(floating[0], floating), 0) << "the board has no room for the window";
        EXPECT_EQ(boardsight::hidden_cards(), "");
    }
}

}  // namespace
