// The cards a player must click are not covered: in both layouts, with 1 to 20 permanents on each side (lands
// stacked in their columns, creatures in their rows, tapped cards, other permanents, damage aimed at a player),
// a hand of eight and the prompt showing a long line with both buttons, every point of every card that its
// own zone window leaves in view takes a click (board_kit.h); so do the cards of five attackers in the combat
// window, in either player's turn, and of the spell chain.
#include <gtest/gtest.h>

#include <string>

#include "board_kit.h"
#include "duelscreen/duel_prompt_window.h"

DUELSCREEN_TEST_FILE();

namespace {

using boardkit::kAttacking;
using boardkit::kInPlay;
using boardkit::kTapped;
using boardkit::put;
using boardkit::row_of_kind;

constexpr int kHandSlot = 60;  // the hands' cards lie past every permanent's slot

enum class Mix { Lands, Creatures, Mixed };

const char* name_of(Mix mix)
{
    return mix == Mix::Lands ? "lands" : mix == Mix::Creatures ? "creatures" : "mixed";
}

class BoardCoverTest : public boardkit::BoardScreen {
protected:
    // n permanents of the player: by the mix, from several rows (their card ids give the cards different
    // staggers), every third one tapped in the mixed board, which also aims one damage at the player.
    void permanents(int player, int n, Mix mix)
    {
        for (int i = 0; i < n; ++i) {
            int row = -1;
            uint32_t state = kInPlay;
            switch (mix) {
            case Mix::Lands:
                row = row_of_kind(CARD_TYPE_LAND, 0, i % 5);
                break;
            case Mix::Creatures:
                row = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, i % 7);
                break;
            case Mix::Mixed:
                row = i % 3 == 0   ? row_of_kind(CARD_TYPE_LAND, 0, i % 4)
                      : i % 3 == 1 ? row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, i % 6)
                                   : row_of_kind(CARD_TYPE_ARTIFACT, CARD_TYPE_CREATURE, i % 3);
                if (i % 3 == 1 && i % 2 == 1) state |= kTapped;
                if (i % 4 == 0) state |= kTapped;
                break;
            }
            ASSERT_GE(row, 0) << name_of(mix) << " " << i;
            put(player, i, row, state);
        }
        if (mix == Mix::Mixed) {
            CardInstance& damage = put(1 - player, n, g_damage_card_internal_card_id, kInPlay);
            damage.amount = 2;
            damage.attached_to_player = static_cast<uint8_t>(player);
            damage.attached_to_card = -1;
        }
    }
    void hands()
    {
        const int creature = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
        for (int c = 0; c < 8; ++c) put(0, kHandSlot + c, creature, 0);
        for (int c = 0; c < 7; ++c) put(1, kHandSlot + c, creature, 0);
    }
    // The longest kind of line the duel asks with, both buttons beside it.
    void long_prompt()
    {
        set_duel_prompt_context(g_duel_windows.prompt,
                                "Casting: Challenge of the Stag King, Tap lands or other mana sources to pay|2|G|G", 3);
    }
};

TEST_F(BoardCoverTest, EveryPermanentAndHandCardTakesItsClicksInBothLayouts)
{
    for (int layout : {1, 2})
        for (Mix mix : {Mix::Lands, Mix::Creatures, Mix::Mixed})
            for (int n = 1; n <= 20; ++n) {
                open(layout);
                permanents(0, n, mix);
                permanents(1, n, mix);
                hands();
                notify_duel_action(nullptr, 255);
                long_prompt();
                const std::string hidden = boardkit::hidden_parts(
                    {g_duel_windows.territory[0], g_duel_windows.territory[1], g_duel_windows.hand[0]});
                EXPECT_EQ(hidden, "") << "layout " << layout << ", " << n << " " << name_of(mix) << " a side";
                if (!hidden.empty()) return;  // one board's report says it; the others would repeat it
            }
}

TEST_F(BoardCoverTest, FiveAttackersAndTheirBlockersTakeTheirClicksInEitherTurn)
{
    const int creature = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
    const int land = row_of_kind(CARD_TYPE_LAND, 0, 0);
    ASSERT_GE(creature, 0);
    ASSERT_GE(land, 0);
    struct Case {
        int layout;
        int attacker;  // whose turn it is
        int blocked;   // how many of the five are blocked, each by one creature
    };
    const Case cases[] = {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}, {1, 1, 1}, {2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", attacker " + std::to_string(c.attacker) + ", " +
                     std::to_string(c.blocked) + " blocked");
        open(c.layout);
        const int defender = 1 - c.attacker;
        for (int i = 0; i < 5; ++i) put(c.attacker, i, creature, kInPlay | kAttacking);
        for (int i = 0; i < c.blocked; ++i) {
            CardInstance& blocker = put(defender, i, creature, kInPlay);
            blocker.combat_link = static_cast<uint8_t>(i);
        }
        // Lands of both players stay in their territories.
        for (int i = 0; i < 6; ++i) {
            put(0, 10 + i, land, kInPlay | (i % 2 ? kTapped : 0));
            put(1, 10 + i, land, kInPlay | (i % 2 ? kTapped : 0));
        }
        hands();
        g_attacking_creature_count = 5;
        update_duel_selection_display(c.attacker, c.blocked > 0 ? 24 : 22);
        notify_duel_action(nullptr, 255);
        set_duel_prompt_context(g_duel_windows.prompt, "Assign the damage of your attackers.", 1);
        HWND attack = g_duel_windows.attack;
        ASSERT_TRUE(IsWindowVisible(attack));
        EXPECT_EQ(boardkit::shown_cards_of(attack).size(), static_cast<size_t>(5 + c.blocked));
        EXPECT_EQ(boardkit::hidden_parts({attack, g_duel_windows.territory[0], g_duel_windows.hand[0]}), "");
    }
}

TEST_F(BoardCoverTest, TheSpellChainsCardsTakeTheirClicks)
{
    const int creature = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 1);
    const int trick = row_of_kind(CARD_TYPE_INSTANT, 0, 0);
    ASSERT_GE(creature, 0);
    ASSERT_GE(trick, 0);
    for (int layout : {1, 2}) {
        SCOPED_TRACE(layout);
        open(layout);
        for (int i = 0; i < 4; ++i) {
            put(0, i, creature, kInPlay);
            put(1, i, creature, kInPlay);
        }
        // Four spells, the players in turn, each aimed at a creature of the other.
        for (int k = 0; k < 4; ++k) {
            const int player = k % 2;
            CardInstance& spell = put(player, 20 + k, trick, 0x20);
            spell.target_count = 1;
            spell.targets[0] = CardTargetPair{1 - player, k};
            global_stack_cards[k] = CardTargetPair{player, 20 + k};
            g_stack_prompt_flags[k] = 1;
        }
        hands();
        notify_duel_action(nullptr, 255);
        set_duel_prompt_context(g_duel_windows.prompt, "Interrupts may answer the spell.", 3);
        ASSERT_TRUE(IsWindowVisible(g_duel_windows.spell_chain));
        EXPECT_EQ(boardkit::shown_cards_of(g_duel_windows.spell_chain).size(), 8u);
        EXPECT_EQ(
            boardkit::hidden_parts({g_duel_windows.spell_chain, g_duel_windows.territory[0], g_duel_windows.hand[0]}),
            "");
        for (int k = 0; k < 4; ++k) global_stack_cards[k].player = -1;
    }
}

}  // namespace
