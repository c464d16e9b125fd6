// Creatures with tap abilities beyond one stroke: 0/2 for a turn, flying then death, a shrink, an artifact made
// a creature, a permanent bounced, a card drawn and kept only when a land, a creature card torn from the hand.
#include "card_fixture.h"
#include "cards/creatures_tap_other.h"
#include "cards/utility.h"
#include "cards/utility_card_rows.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Plays tap abilities on a table set up by hand and reads the result back from the engine's own
// tables. A test places the card by its behaviour name, queues the human's picks, then activates
// and resolves; the picks must be queued first, and a refused one gives way to the next in the
// queue. No real turn runs, so tapped states, the current player and upkeep or combat triggers are
// set or sent by hand where a test needs them. Lasting effects are checked as cards of their own
// or through the creature's computed power, toughness and abilities.
class OtherTapTest : public CardTest {
protected:
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2, uint32_t abilities = 0)
    {
        CardRecipe recipe;
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        recipe.abilities = abilities;
        return place(player, define_card(recipe));
    }
};

TEST_F(OtherTapTest, TheShrinkerMakesAnotherCreatureZeroTwoAndOnlyItsNewestOverrideCounts)
{
    const int shrinker = place(0, row_of("card_093"));
    const int giant = creature(1, 5, 6);
    human.pick(1, giant);
    ASSERT_TRUE(activate_and_resolve(0, shrinker));
    EXPECT_EQ(power(1, giant), 0);
    EXPECT_EQ(toughness(1, giant), 2);
    // Untapped by hand so that the second use falls in the same turn, while the first override
    // still lasts.
    card(0, shrinker).state &= ~STATE_TAPPED;
    human.pick(1, giant);
    ASSERT_TRUE(activate_and_resolve(0, shrinker));
    EXPECT_EQ(power(1, giant), 0) << "twice still 0/2";
    EXPECT_EQ(toughness(1, giant), 2);
    // Power and toughness read 0/2 with one override or two, so the effect cards themselves are
    // counted: after two uses just one may carry OVERRIDE_ACTIVE.
    int active = 0;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        active += card(0, c).internal_card_id == g_duel_generated_iid_1b && (card(0, c).flags & OVERRIDE_ACTIVE);
    EXPECT_EQ(active, 1);
    end_turn();
    EXPECT_EQ(power(1, giant), 5);
}

TEST_F(OtherTapTest, TheWindCallerLiftsASmallerOwnCreatureWhichDiesAtEndOfTurn)
{
    const int caller = place(0, row_of("card_044"));
    // Read from the card instead of written as a number, so the limit follows its row. The
    // target's toughness must be strictly below it: at power 3, toughness 3 is refused and 2 is
    // accepted.
    const int caller_power = power(0, caller);
    const int big = creature(0, 1, caller_power);
    const int small = creature(0, 1, caller_power - 1);
    const int theirs = creature(1, 1, 1);
    human.pick(0, big);     // refused: too tough
    human.pick(1, theirs);  // refused: not its controller's
    human.pick(0, small);
    ASSERT_TRUE(activate_and_resolve(0, caller));
    EXPECT_NE(abilities(0, small) & ABILITY_FLYING, 0u);
    // The delayed death is a separate effect card on the caller's side, tied to the creature. The
    // test reads its kill mode and attachment and does not play the turn out.
    const int doom = find_row(0, g_duel_generated_internal_card_id_03);
    ASSERT_NE(doom, -1);
    EXPECT_EQ(card(0, doom).kill_mode, EFFECT_KILL_AT_END_OF_TURN) << "it destroys the creature at end of turn";
    EXPECT_EQ(card(0, doom).attached_to_card, small);
}

TEST_F(OtherTapTest, APowerlessWindCallerHasNoTarget)
{
    const int caller = place(0, row_of("card_044"));
    // Even toughness 0 is not below power 0, so this creature is no legal target for the weak
    // caller.
    creature(0, 1, 0);
    CardRecipe weak;
    weak.power = 0;
    weak.toughness = 3;
    // Borrows the real card's behaviour for a new definition, which is how the same ability can be
    // tried at power 0.
    weak.function = card_behaviour_by_name("card_044");
    weak.function_name = "card_044";
    const int weak_caller = place(0, define_card(weak));
    EXPECT_EQ(send(0, weak_caller, EVENT_CAN_ACTIVATE), 0) << "power 0 limits nothing: no target";
    (void)caller;
}

TEST_F(OtherTapTest, TheWitherSpriteShrinksAnOpposingCreatureForTheTurn)
{
    lands(0, COLOR_GREEN, 2);
    const int sprite = place(0, row_of("card_499"));
    const int victim = creature(1, 3, 3);
    human.pick(1, victim);
    ASSERT_TRUE(activate_and_resolve(0, sprite));
    // Only power falls, by 2: the 3/3 reads 1/3.
    EXPECT_EQ(power(1, victim), 1);
    EXPECT_EQ(toughness(1, victim), 3);
    end_turn();
    EXPECT_EQ(power(1, victim), 3);
}

TEST_F(OtherTapTest, TheArtificerMakesACostFourArtifactAFourFourUntilItsControllersUpkeep)
{
    const int artificer = place(0, row_of("card_367"));
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ARTIFACT;
    recipe.colors = 0;
    // The cost becomes the size: 4 generic and 0 coloured give 4/4. The printed 0/0 makes sure
    // that the 4s cannot come from the card itself.
    recipe.generic_cost = 4;
    recipe.colored_cost = 0;
    recipe.power = 0;
    recipe.toughness = 0;
    const int artifact = place(1, define_card(recipe));
    human.pick(1, artifact);
    ASSERT_TRUE(activate_and_resolve(0, artificer));
    reassess_all_cards_and_mana();
    // The change swaps the row the artifact points to, so its type must be looked up through the
    // current id and not the one it was placed with.
    const int now = card(1, artifact).internal_card_id;
    ASSERT_GE(now, CARD_FIXED_ROWS) << "a dynamic row";
    EXPECT_EQ(global_cards_data[now].type, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(power(1, artifact), 4);
    EXPECT_EQ(toughness(1, artifact), 4);
    // The effect ends at the upkeep of player 0, who controls the artificer, although the artifact
    // belongs to player 1.
    g_current_player = 0;
    offer_trigger(0, TRIGGER_UPKEEP_BEGINS);
    regenerate_or_graveyard_triggers();
    reassess_all_cards_and_mana();
    EXPECT_LT(card(1, artifact).internal_card_id, CARD_FIXED_ROWS) << "an artifact again";
}

TEST_F(OtherTapTest, TheTideCallerBouncesOnlyAnUnenchantedPermanent)
{
    lands(0, COLOR_BLUE, 4);
    const int caller = place(0, row_of("card_508"));
    const int enchanted = creature(1);
    const int plain = creature(1);
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int aura_slot = place(1, define_card(aura));
    // Attached by hand, without casting; this link is what makes the first pick illegal.
    card(1, aura_slot).attached_to_player = 1;
    card(1, aura_slot).attached_to_card = enchanted;
    human.pick(1, enchanted);  // refused
    human.pick(1, plain);
    const int hand_before = g_duel_summary[SUMMARY_HAND + 1];
    ASSERT_TRUE(activate_and_resolve(0, caller));
    // A bounced card may keep its slot as a hand card, so being alive alone would not prove that
    // it stayed in play.
    EXPECT_FALSE(alive(1, plain) && is_in_play(1, plain));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], hand_before + 1);
    EXPECT_TRUE(is_in_play(1, enchanted));
}

TEST_F(OtherTapTest, TheTideCallerPaysFiveAndDiesWhenItFights)
{
    const int caller = place(0, row_of("card_508"), -1, STATE_ATTACKING);
    // Sent twice on purpose: the second event must not add another effect card, or the controller
    // would pay twice.
    broadcast(0, -1, EVENT_ATTACKERS_DECLARED);
    broadcast(0, -1, EVENT_ATTACKERS_DECLARED);
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_1c), 1) << "once per combat";
    // The trigger's 5 damage waits until deal_pending_damage, which takes life from 20 to 15.
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 15);
    // Either outcome passes, since the dying caller may still be in its slot, only marked with a
    // kill mode.
    EXPECT_TRUE(!alive(0, caller) || card(0, caller).kill_mode != 0);
}

TEST_F(OtherTapTest, TheSeekerKeepsADrawnLandAndDiscardsAnythingElse)
{
    const int seeker = place(0, row_of("card_343"));
    const int creature_row = define_creature(1, 1);
    // Order matters: the land is drawn by the first use and the creature card by the second.
    set_library(0, {basic_land_row(COLOR_GREEN), creature_row});
    ASSERT_TRUE(activate_and_resolve(0, seeker));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 1) << "the land stays";
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
    card(0, seeker).state &= ~STATE_TAPPED;
    ASSERT_TRUE(activate_and_resolve(0, seeker));
    // The land from the first use is still held: 1 + 1 drawn - 1 discarded = 1.
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 1) << "the creature card is discarded";
    EXPECT_EQ(global_graveyard_slots[0][0], creature_row);
    EXPECT_EQ(screen.dialogs.size(), 2u);
}

TEST_F(OtherTapTest, TheMindRipperTearsACreatureCardFromTheOpponentsHandInItsOwnTurnOnly)
{
    lands(0, COLOR_BLACK, 3);
    const int ripper = place(0, row_of("card_535"));
    const int land = in_hand(1, basic_land_row(COLOR_RED));
    const int creature_card = in_hand(1, define_creature(3, 3));
    // Lands, ripper and hand are the same as in the successful use below, so the turn alone causes
    // the refusal.
    g_current_player = 1;
    EXPECT_EQ(send(0, ripper, EVENT_CAN_ACTIVATE), 0) << "not in the opponent's turn";
    g_current_player = 0;
    ASSERT_TRUE(activate_and_resolve(0, ripper));
    EXPECT_FALSE(alive(1, creature_card));
    EXPECT_TRUE(alive(1, land));
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 1);

    // With no creature card in that hand nothing is discarded.
    lands(0, COLOR_BLACK, 3);
    card(0, ripper).state &= ~STATE_TAPPED;
    // Activation still succeeds with only a land in that hand; the ability simply resolves without
    // a discard.
    ASSERT_TRUE(activate_and_resolve(0, ripper));
    EXPECT_TRUE(alive(1, land));
}

TEST_F(OtherTapTest, TheComputersSimulatedUsesShowNothing)
{
    const int shrinker = place(1, row_of("card_093"));
    creature(0, 4, 4);
    lands(1, COLOR_BLACK, 3);
    const int ripper = place(1, row_of("card_535"));
    in_hand(0, define_creature(1, 1));
    g_current_player = 1;
    {
        // The guard covers just this block, and the checks on the screen and graveyard come after
        // it has ended.
        Simulating simulation;
        g_spell_fizzled = 0;
        // No pick is queued, so the computer's side has to choose the target itself.
        send(1, shrinker, EVENT_ACTIVATE);
        EXPECT_EQ(card(1, shrinker).target_count, 1);
        reassess_all_cards_and_mana();
        ASSERT_EQ(activate(1, 1, ripper), 1);
        resolve_activated_ability(1, ripper);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    // Simulated play hides the display but still moves cards: the discard really reaches the
    // graveyard.
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

}  // namespace
}  // namespace cardfx
