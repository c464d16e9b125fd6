// Combat, evasion and pump auras: growth with groves, forced blocks, blocks limited to artifacts and one colour,
// blocking fliers, cragwalk, and the pump auras' running total of the turn.
#include "card_fixture.h"
#include "cards/enchantments_combat.h"
#include "duel/duel_lands.h"

namespace cardfx {
namespace {

// Exercises auras that change a creature's size, its blocking or its evasion, by setting up the
// duel tables directly and reading the result back. A test defines creatures, puts an aura on one
// through the fixture's helpers, and then asks for power, toughness, ability bits or whether a
// block is legal. The pump tests also activate the aura and follow its stored total. All of this
// lives in global duel state, so a test that loops over cases resets the tables before each one.
class CombatAuraTest : public CardTest {
protected:
    // Writes the two attachment fields by hand, so nothing is cast and no target is checked. The
    // aura's controller and the enchanted creature's controller are separate arguments because
    // some effects depend on which side owns the aura.
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    // Power and toughness stay at the recipe's defaults. The expected values in these tests count
    // on that being a 2/2.
    static int creature_of(uint8_t colors, uint32_t abilities = 0, uint8_t type = CARD_TYPE_CREATURE)
    {
        CardRecipe recipe;
        recipe.colors = colors;
        recipe.abilities = abilities;
        recipe.type = type;
        return define_card(recipe);
    }
    // Clears only the tapped bit, then reassesses so the untapped lands can pay again.
    static void untap_all(int player)
    {
        for (int c = 0; c < g_active_cards_count[player]; ++c) card(player, c).state &= ~STATE_TAPPED;
        reassess_all_cards_and_mana();
    }
    // Counts every tapped card in play, not just lands. It can be read as mana paid only while
    // nothing else on that side taps.
    static int tapped_count(int player)
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c) n += is_in_play(player, c) && tapped(player, c);
        return n;
    }
};

TEST_F(CombatAuraTest, TheGroveMightGrowsWithItsControllersGrovesToughnessFirst)
{
    struct Case {
        int groves;
        int power;
        int toughness;
    };
    // Toughness gains half the groves rounded up and power half rounded down: five groves turn a
    // 2/2 into a 4/5, and a single grove adds only toughness.
    const Case cases[] = {{0, 2, 2}, {1, 2, 3}, {2, 3, 3}, {5, 4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groves);
        reset_duel_state_tables();
        const int bear = place(1, creature_of(CARD_COLOR_GREEN));
        // Player 0 controls the aura on player 1's creature, so counting the wrong side's groves
        // would give wrong numbers in every case.
        attach(0, row_of("card_119"), 1, bear);
        lands(0, COLOR_GREEN, c.groves);
        lands(1, COLOR_GREEN, 3);  // the enchanted creature's side does not count
        EXPECT_EQ(power(1, bear), c.power);
        EXPECT_EQ(toughness(1, bear), c.toughness);
    }
    reset_duel_state_tables();
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    const int might = attach(0, row_of("card_119"), 0, bear);
    lands(0, COLOR_RED, 4);
    EXPECT_EQ(power(0, bear), 2);
    // The aura now reads its green land word as red, so the four red lands that gave nothing a
    // moment ago give +2/+2.
    card(0, might).land_word_map[COLOR_GREEN] = COLOR_RED;
    EXPECT_EQ(power(0, bear), 4);
    EXPECT_EQ(toughness(0, bear), 4);
}

TEST_F(CombatAuraTest, EveryCreatureAbleToBlockTheLureMustBlockIt)
{
    g_current_player = 0;
    const int lure = place(0, creature_of(CARD_COLOR_GREEN));
    attach(0, row_of("card_328"), 0, lure);
    card(0, lure).state |= STATE_ATTACKING;
    const int free_blocker = place(1, creature_of(CARD_COLOR_GREEN));
    const int busy = place(1, creature_of(CARD_COLOR_GREEN));
    // Any link other than the lure's own slot works here; if the forced block overwrote it, the
    // check below would see the change.
    card(1, busy).combat_link = 7;
    card(1, busy).state |= STATE_BLOCKING;
    const int tapped_one = place(1, creature_of(CARD_COLOR_GREEN), -1, STATE_TAPPED);
    reassess_all_cards_and_mana();
    dispatch_trigger_twice_once_with_each_player_as_reason(0, TRIGGER_CHOOSE_DEFENDERS,
                                                           duel_trigger_name_text(TRIGGER_CHOOSE_DEFENDERS), 0);
    EXPECT_TRUE(card(1, free_blocker).state & STATE_BLOCKING);
    EXPECT_EQ(card(1, free_blocker).combat_link, lure);
    EXPECT_EQ(card(1, busy).combat_link, 7) << "already blocking another attacker";
    EXPECT_FALSE(card(1, tapped_one).state & STATE_BLOCKING);
}

TEST_F(CombatAuraTest, AFlyingLureForcesOnlyTheCreaturesThatCanBlockFliersAndABandLeadsTheBlock)
{
    g_current_player = 0;
    const int lure = place(0, creature_of(CARD_COLOR_GREEN, ABILITY_FLYING));
    const int leader = place(0, creature_of(CARD_COLOR_GREEN));
    attach(0, row_of("card_328"), 0, lure);
    card(0, lure).state |= STATE_ATTACKING;
    // The lure's link names the band's leader, which sits in another slot, so a forced blocker
    // linked to the lure itself would fail the last check.
    card(0, lure).combat_link = static_cast<uint8_t>(leader);
    const int ground = place(1, creature_of(CARD_COLOR_GREEN));
    const int reach = place(1, creature_of(CARD_COLOR_GREEN, ABILITY_REACH));
    reassess_all_cards_and_mana();
    dispatch_trigger_twice_once_with_each_player_as_reason(0, TRIGGER_CHOOSE_DEFENDERS,
                                                           duel_trigger_name_text(TRIGGER_CHOOSE_DEFENDERS), 0);
    EXPECT_FALSE(card(1, ground).state & STATE_BLOCKING);
    EXPECT_TRUE(card(1, reach).state & STATE_BLOCKING);
    EXPECT_EQ(card(1, reach).combat_link, leader) << "the band's attacker named in its blocking byte";
}

TEST_F(CombatAuraTest, OnlyArtifactsAndCreaturesOfTheAurasColourMayBlock)
{
    const int attacker = place(0, creature_of(CARD_COLOR_RED));
    const int shadow = attach(0, row_of("card_295"), 0, attacker);
    const int black = place(1, creature_of(CARD_COLOR_BLACK));
    const int green = place(1, creature_of(CARD_COLOR_GREEN));
    // The golem is colourless, so only its artifact type can let it block.
    const int golem = place(1, creature_of(CARD_COLOR_COLORLESS, 0, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE));
    reassess_all_cards_and_mana();
    EXPECT_EQ(can_block_with_landwalk_masks(1, black, 0, attacker), 1);
    EXPECT_EQ(can_block_with_landwalk_masks(1, green, 0, attacker), 0);
    EXPECT_EQ(can_block_with_landwalk_masks(1, golem, 0, attacker), 1);
    // Changing the aura's colour word swaps which of the two creatures may block. The attacker
    // stays red throughout, so its own colour plays no part.
    card(0, shadow).color_word_map[COLOR_BLACK] = COLOR_GREEN;
    EXPECT_EQ(can_block_with_landwalk_masks(1, black, 0, attacker), 0);
    EXPECT_EQ(can_block_with_landwalk_masks(1, green, 0, attacker), 1);

    const int other = place(0, creature_of(CARD_COLOR_RED));
    attach(0, row_of("card_470"), 0, other);
    const int white = place(1, creature_of(CARD_COLOR_WHITE));
    EXPECT_EQ(can_block_with_landwalk_masks(1, white, 0, other), 1);
    EXPECT_EQ(can_block_with_landwalk_masks(1, black, 0, other), 0);
    // Black is still refused here because the first aura keeps reading black as green, separately
    // from the white rule of the second aura.
    EXPECT_EQ(can_block_with_landwalk_masks(1, black, 0, attacker), 0) << "each aura limits only its creature";
}

TEST_F(CombatAuraTest, CragwalkIsBlockedOnlyByDefendersWithoutCrags)
{
    const int attacker = place(0, creature_of(CARD_COLOR_RED));
    attach(0, row_of("card_122"), 0, attacker);
    const int blocker = place(1, creature_of(CARD_COLOR_GREEN));
    reassess_all_cards_and_mana();
    // A colour's landwalk bit is one shifted left by the colour index less one.
    EXPECT_TRUE(abilities(0, attacker) & (1u << (COLOR_RED - 1)));
    EXPECT_EQ(can_block_with_landwalk_masks(1, blocker, 0, attacker), 1);
    lands(1, COLOR_RED, 1);
    EXPECT_EQ(can_block_with_landwalk_masks(1, blocker, 0, attacker), 0);
}

TEST_F(CombatAuraTest, TheVinesGiveTwoToughnessAndMayBlockFliers)
{
    const int bear = place(1, creature_of(CARD_COLOR_GREEN));
    const int bird = place(0, creature_of(CARD_COLOR_WHITE, ABILITY_FLYING));
    reassess_all_cards_and_mana();
    // Checked before the aura arrives, so the later success can only come from the reach it
    // grants.
    EXPECT_EQ(can_block_with_landwalk_masks(1, bear, 0, bird), 0);
    attach(1, row_of("card_115"), 1, bear);
    EXPECT_EQ(toughness(1, bear), 4);
    EXPECT_TRUE(abilities(1, bear) & ABILITY_REACH);
    EXPECT_EQ(can_block_with_landwalk_masks(1, bear, 0, bird), 1);
}

TEST_F(CombatAuraTest, ThreePumpsInOneTurnMakeOneEffectFollowingTheRunningTotal)
{
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    const int grace = attach(0, row_of("card_127"), 0, bear);
    g_current_player = 0;
    // The human acts at its stop in its own main phase, where done ends the payment of an X.
    g_stop_phase = PHASE_MAIN;
    g_stop_phase_player = 0;
    EXPECT_EQ(toughness(0, bear), 4) << "its own +0/+2";
    // With a single land each activation can pay just one mana, which is why the loop untaps
    // between pumps.
    lands(0, COLOR_WHITE, 1);
    for (int i = 0; i < 3; ++i) {
        untap_all(0);
        ASSERT_TRUE(activate_and_resolve(0, grace)) << i;
    }
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 1);
    // The base 2, the aura's own 2 and three pumps of 1 make 7.
    EXPECT_EQ(toughness(0, bear), 7);
    EXPECT_EQ(power(0, bear), 2);
    // The running total keeps toughness from bit 8 upward, so three +0/+1 pumps read as 768.
    EXPECT_EQ(card(0, grace).amount, 3 << 8);
    end_turn();
    // The total has to clear with the turn, or the next pump would build on the old three.
    EXPECT_EQ(card(0, grace).amount, 0);
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 0);
    EXPECT_EQ(toughness(0, bear), 4);
    untap_all(0);
    ASSERT_TRUE(activate_and_resolve(0, grace));
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 1) << "a new turn's first pump makes a new effect";
    EXPECT_EQ(toughness(0, bear), 5);
}

TEST_F(CombatAuraTest, OnTheOpponentsTurnEachPumpPaysExactlyOne)
{
    struct PumpCase {
        const char* function;
        int colour;
        int power;
        int toughness;
    };
    const PumpCase cases[] = {{"card_145", COLOR_WHITE, 1, 1}, {"card_123", COLOR_RED, 1, 0}};
    for (const PumpCase& pump : cases) {
        SCOPED_TRACE(pump.function);
        reset_duel_state_tables();
        const int bear = place(0, creature_of(CARD_COLOR_GREEN));
        const int aura = attach(0, row_of(pump.function), 0, bear);
        // Three lands are ready, so a pump that paid more than one would show in the tapped count.
        lands(0, pump.colour, 3);
        g_current_player = 1;
        ASSERT_TRUE(activate_and_resolve(0, aura));
        EXPECT_EQ(tapped_count(0), 1);
        EXPECT_EQ(power(0, bear), 2 + pump.power);
        EXPECT_EQ(toughness(0, bear), 2 + pump.toughness);
        ASSERT_TRUE(activate_and_resolve(0, aura));
        EXPECT_EQ(tapped_count(0), 2);
        // Two pumps add twice the power, giving 4 for either aura, while still sharing one effect
        // card.
        EXPECT_EQ(power(0, bear), 2 + 2 * pump.power);
        EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 1);
    }
}

TEST_F(CombatAuraTest, APumpWhoseCreatureLeftFizzlesAndTheComputerPumpsWithoutAsking)
{
    const int bear = place(1, creature_of(CARD_COLOR_GREEN));
    const int fury = attach(1, row_of("card_123"), 1, bear);
    lands(1, COLOR_RED, 2);
    g_current_player = 1;
    {
        // The activation runs inside a simulated trial, where nothing may be shown on screen; the
        // scope closes before the results are read.
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, fury));
    }
    // Only a lower bound is checked, since two lands leave room for a pump of one or two.
    EXPECT_GE(power(1, bear), 3);
    EXPECT_EQ(screen.shown_in_simulation, 0);
    const int before = card(1, fury).amount;
    untap_all(1);
    reassess_all_cards_and_mana();
    g_spell_fizzled = 0;
    // Activation and resolution are separate calls here so the creature can be removed between
    // them, after the cost is paid but before the effect happens.
    ASSERT_EQ(activate(1, 1, fury), 1);
    kill_card(1, bear, KILL_REMOVE);
    resolve_activated_ability(1, fury);
    EXPECT_EQ(card(1, fury).amount, before) << "the running total is unchanged";
}

}  // namespace
}  // namespace cardfx
