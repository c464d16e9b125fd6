// The later batch's artifacts: the recolouring prism, the idol that keeps a creature tapped, the censer, the
// hourglass, the chalice, the altar, the clamp, the mite hive with its poisonous tokens, and the lantern whose
// islewalk kills when it leaves play.
#include "card_fixture.h"
#include "cards/creatures_ability_frame.h"
#include "cards/quorane_artifacts.h"
#include "cards/utility.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_entry.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// The helpers build plain creatures and artifacts and split activation from resolution, so that a
// test can change the board while an ability waits. The computer's choices are run in simulation
// and read from the g_ai_modifier score.
class QuoraneArtifactTest : public CardTest {
protected:
    // Defines a new row at each call, so two creatures made here never share one, and returns the
    // slot where the creature was placed.
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2, uint32_t abilities = 0,
                        uint8_t colors = CARD_COLOR_GREEN)
    {
        CardRecipe recipe;
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        recipe.abilities = abilities;
        recipe.colors = colors;
        return place(player, define_card(recipe));
    }
    static int artifact(int player)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.power = recipe.toughness = 0;
        return place(player, define_card(recipe));
    }
    // Pays for the ability and leaves it waiting; the test must call resolve_activated_ability
    // itself. The mana is counted again first, so that lands placed just before can pay.
    static bool activate_only(int player, int card)
    {
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        return activate(player, player, card) == 1;
    }
    // Counts the lands in play that are tapped, which the tests read as the mana an ability has
    // cost.
    static int tapped_lands(int player)
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            n += is_in_play(player, c) && (card_type_of(player, c) & CARD_TYPE_LAND) && tapped(player, c);
        return n;
    }
};

// ---- the prism ----------------------------------------------------------------------------------------------------

TEST_F(QuoraneArtifactTest, ThePrismGivesOneOfItsControllersPermanentsTheChosenColour)
{
    lands(0, COLOR_RED, 2);
    const int prism = place(0, row_of("card_602"));
    const int mine = creature(0);
    // The pick and the colour are queued before the activation, which takes its target first and
    // the colour after it.
    human.pick(0, mine);
    screen.colors.push_back(COLOR_BLUE);
    ASSERT_TRUE(activate_and_resolve(0, prism));
    EXPECT_EQ(card(0, mine).color, CARD_COLOR_BLUE);
    EXPECT_TRUE(tapped(0, prism));
    EXPECT_EQ(tapped_lands(0), 2);
    EXPECT_TRUE(screen.played(39));
    // The target is given up once the ability has resolved, so the next activation starts without
    // one.
    EXPECT_EQ(card(0, prism).target_count, 0);
    EXPECT_EQ(send(0, prism, EVENT_CAN_ACTIVATE), 0) << "tapped";
    // Guards the read of the first prompt below, which needs a list that is not empty.
    ASSERT_FALSE(human.prompts.empty());
    EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_X2_FILE, "CARD_602", 0));
}

TEST_F(QuoraneArtifactTest, ThePrismCannotReachAnOpponentsPermanentAndACancelledColourUndoesIt)
{
    lands(0, COLOR_RED, 2);
    const int prism = place(0, row_of("card_602"));
    const int theirs = creature(1);
    const int mine = creature(0);
    human.pick(1, theirs);  // refused: not the prism controller's
    human.pick(0, mine);
    // A colour of -1 is the cancelled question.
    screen.colors.push_back(-1);
    EXPECT_FALSE(activate_and_resolve(0, prism));
    // Two picks: the opponent's creature was refused and asked for again, and the second pick was
    // accepted.
    EXPECT_EQ(human.target_picks(), 2);
    EXPECT_FALSE(tapped(0, prism));
    EXPECT_EQ(card(0, mine).color, CARD_COLOR_GREEN);
    EXPECT_EQ(card(1, theirs).color, CARD_COLOR_GREEN);
    // The colour question follows the payment: called off there, the activation costs nothing at all.
    EXPECT_EQ(tapped_lands(0), 0) << "the lands tapped for it untap";
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0) << "no mana is left floating to burn";
}

TEST_F(QuoraneArtifactTest, ThePrismFizzlesWhenItsTargetLeftAndTheComputerChoosesSilentlyInItsSimulation)
{
    lands(0, COLOR_RED, 2);
    const int prism = place(0, row_of("card_602"));
    const int mine = creature(0);
    human.pick(0, mine);
    screen.colors.push_back(COLOR_WHITE);
    ASSERT_TRUE(activate_only(0, prism));
    // The target leaves between activation and resolution, the gap that activate_only opens.
    kill_card(0, mine, KILL_REMOVE);
    // Emptied here, so that sound 39 could only come from the resolution itself.
    screen.sounds.clear();
    resolve_activated_ability(0, prism);
    EXPECT_FALSE(screen.played(39));

    lands(1, COLOR_RED, 2);
    const int their_prism = place(1, row_of("card_602"));
    const int their_creature = creature(1);
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, their_prism));
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    const uint8_t colour = card(1, their_creature).color;
    // The computer's colour is its own choice, so any of the five passes; what matters is that one
    // single colour was set.
    EXPECT_TRUE(colour == CARD_COLOR_BLACK || colour == CARD_COLOR_BLUE || colour == CARD_COLOR_GREEN ||
                colour == CARD_COLOR_RED || colour == CARD_COLOR_WHITE);
    EXPECT_GE(g_recorded_action_count, 2) << "the pick and the colour are recorded";
}

// ---- the idol -----------------------------------------------------------------------------------------------------

TEST_F(QuoraneArtifactTest, TheIdolKeepsItsCreatureTappedAndFizzlesOnOneProtectedFromArtifacts)
{
    // Enough for two activations at 3 each. The idol does not tap, so both can happen in the same
    // turn.
    lands(0, COLOR_RED, 6);
    const int idol = place(0, row_of("card_634"));
    const int plain = creature(1);
    const int warded = creature(1, 2, 2, ABILITY_PROTECTION_ARTIFACTS);
    card(1, warded).abilities |= ABILITY_MARKS_ALL;
    const int keep_tapped = row_of("card_672");
    human.pick(1, plain);
    ASSERT_TRUE(activate_and_resolve(0, idol));
    EXPECT_FALSE(tapped(0, idol)) << "it is not tapped by its ability";
    EXPECT_EQ(tapped_lands(0), 3);
    const int effect = find_row(0, keep_tapped);
    ASSERT_NE(effect, -1);
    // The effect is a separate card on the idol's side that names its creature by player and slot.
    EXPECT_EQ(card(0, effect).attached_to_player, 1);
    EXPECT_EQ(card(0, effect).attached_to_card, plain);
    // The protected creature can be picked, but the ability then does nothing.
    human.pick(1, warded);
    ASSERT_TRUE(activate_and_resolve(0, idol));

    // Still one effect, the one on the first creature: the second activation was paid for and
    // added none.
    EXPECT_EQ(count_row(0, keep_tapped), 1);
    EXPECT_EQ(tapped_lands(0), 6) << "it was paid for all the same";
}

TEST_F(QuoraneArtifactTest, TheComputersIdolOnItsOwnCreatureCostsItsLine)
{
    lands(1, COLOR_RED, 3);
    const int idol = place(1, row_of("card_634"));
    // The computer's own creature is the only one in play, so the simulated line has no better
    // target and is marked down by 48.
    creature(1);
    g_ai_modifier = 0;
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, idol));
    }
    EXPECT_EQ(g_ai_modifier, -48);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- the censer, the hourglass, the chalice ----------------------------------------------------------------------

TEST_F(QuoraneArtifactTest, TheCenserWeakensEveryCreatureForTheTurn)
{
    lands(1, COLOR_RED, 2);
    const int censer = place(1, row_of("card_607"));
    const int mine = creature(0, 3, 3);
    const int theirs = creature(1, 1, 4);
    g_global_stats_bonus[0] = 0;
    // The estimate asks whether the censer could be used, so the two lands must be counted as mana
    // first.
    reassess_all_cards_and_mana();
    send(1, censer, CREATURE_EVENT_PUMP_ESTIMATE);
    EXPECT_EQ(g_global_stats_bonus[0], -1) << "a ready censer weakens the human's attack in the computer's view";
    ASSERT_TRUE(activate_and_resolve(1, censer));
    EXPECT_TRUE(tapped(1, censer));
    // Only power falls, by 1 on both sides: the 3/3 becomes 2/3 and the 1/4 has power 0.
    EXPECT_EQ(power(0, mine), 2);
    EXPECT_EQ(toughness(0, mine), 3);
    EXPECT_EQ(power(1, theirs), 0);
    end_turn();
    EXPECT_EQ(power(0, mine), 3);
    EXPECT_EQ(power(1, theirs), 1);
    // Back to 0 before the second estimate, so that any further change would show. The censer is
    // still tapped after the turn ended and adds none.
    g_global_stats_bonus[0] = 0;
    send(1, censer, CREATURE_EVENT_PUMP_ESTIMATE);
    EXPECT_EQ(g_global_stats_bonus[0], 0) << "tapped";
}

TEST_F(QuoraneArtifactTest, TheHourglassTradesTwoLifeForACardAndOnlyAPersonSpendsTheLastTwo)
{
    struct Case {
        int player;
        int life;
        bool offered;
    };
    // The price is 2 life. The human may pay from exactly 2 and go to 0, but not from 1; the
    // computer must have more than 2, so it is refused at 2 and allowed at 3.
    const Case cases[] = {{0, 2, true}, {1, 2, false}, {0, 1, false}, {1, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " life " << c.life);
        // The tables are cleared first, and life, lands and library are set after it for this
        // case.
        reset_duel_state_tables();
        g_life[c.player] = c.life;
        lands(c.player, COLOR_RED, 2);
        // One card is enough, as the ability draws one.
        set_library(c.player, {define_creature(1, 1)});
        const int glass = place(c.player, row_of("card_636"));
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(c.player, glass, EVENT_CAN_ACTIVATE) != 0, c.offered);
        if (!c.offered) continue;
        // Read before the activation, since the check is on the difference of one card.
        const int hand = g_duel_summary[SUMMARY_HAND + c.player];
        ASSERT_TRUE(activate_and_resolve(c.player, glass));
        EXPECT_EQ(g_life[c.player], c.life - 2);
        EXPECT_EQ(g_duel_summary[SUMMARY_HAND + c.player], hand + 1);
        EXPECT_FALSE(tapped(c.player, glass));
    }
}

TEST_F(QuoraneArtifactTest, TheChaliceGivesOneLifeAndTheComputerValuesASecondOneByItsLands)
{
    lands(0, COLOR_RED, 2);
    const int chalice = place(0, row_of("card_582"));
    ASSERT_TRUE(activate_and_resolve(0, chalice));
    EXPECT_EQ(g_life[0], 21);
    EXPECT_TRUE(tapped(0, chalice));
    EXPECT_EQ(send(0, chalice, EVENT_CAN_ACTIVATE), 0);

    lands(1, COLOR_RED, 4);
    place(1, row_of("card_582"));
    const int second = in_hand(1, row_of("card_582"));
    card(1, second).state |= STATE_ON_STACK;  // being cast
    g_ai_modifier = 0;
    // The computer scores the chalice while casting it. With one in play and four lands the cast
    // is worth 48.
    broadcast(1, second, EVENT_CAST);
    EXPECT_EQ(g_ai_modifier, 48) << "four lands for one chalice in play";
    lands(1, COLOR_RED, 1);
    place(1, row_of("card_582"));
    // Cleared again, so that the first 48 does not count in the second result. Two chalices in
    // play against five lands give no bonus.
    g_ai_modifier = 0;
    broadcast(1, second, EVENT_CAST);
    EXPECT_EQ(g_ai_modifier, 0) << "five lands for two";
}

// ---- the altar ----------------------------------------------------------------------------------------------------

TEST_F(QuoraneArtifactTest, TheAltarSacrificesACreatureInItsControllersUpkeepOnceForItsToughnessInLife)
{
    const int altar = place(0, row_of("card_620"));
    // The numbers tell the sources apart: 20 + 3 = 23 can only be this creature's toughness, as
    // its power is 1 and the other creature has toughness 5.
    const int victim = creature(0, 1, 3);
    const int other = creature(0, 1, 5);
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, altar, EVENT_CAN_ACTIVATE), 0) << "outside the upkeep";
    // Phase and player are changed one at a time, so each of the two refusals has a single cause.
    g_current_phase = PHASE_UPKEEP;
    g_current_player = 1;
    EXPECT_EQ(send(0, altar, EVENT_CAN_ACTIVATE), 0) << "in the opponent's upkeep";
    g_current_player = 0;
    human.pick(0, victim);
    ASSERT_TRUE(activate_and_resolve(0, altar));
    EXPECT_FALSE(alive(0, victim));
    EXPECT_EQ(g_life[0], 23);
    EXPECT_TRUE(screen.played(15));
    // The second creature is still there to be sacrificed, so the refusal comes from the limit and
    // not from a lack of creatures.
    EXPECT_EQ(send(0, altar, EVENT_CAN_ACTIVATE), 0) << "once a turn";
    end_turn();
    EXPECT_EQ(send(0, altar, EVENT_CAN_ACTIVATE), 1);
    (void)other;
}

// ---- the mites ----------------------------------------------------------------------------------------------------

TEST_F(QuoraneArtifactTest, TheHiveMakesAMiteTokenAndWaitsForItsActivationToResolve)
{
    lands(0, COLOR_RED, 8);
    const int hive = place(0, row_of("card_626"));
    ASSERT_TRUE(activate_only(0, hive));
    // Untapped by hand, so that the refusal below cannot come from a tapped hive.
    card(0, hive).state &= ~STATE_TAPPED;
    EXPECT_EQ(send(0, hive, EVENT_CAN_ACTIVATE), 0) << "its first activation still waits";
    resolve_activated_ability(0, hive);
    // The token's row is looked up by its card id, as the hive makes it from that row.
    const int mite_row = row_with_id(887);
    const int mite = find_row(0, mite_row);
    ASSERT_NE(mite, -1);
    EXPECT_TRUE(is_in_play(0, mite));
    EXPECT_NE(card(0, mite).flags & 0x10, 0u) << "a token";
    // The amount returns to 0 when the activation has resolved, and the hive can be used again
    // with the lands that are left.
    EXPECT_EQ(card(0, hive).amount, 0);
    EXPECT_EQ(send(0, hive, EVENT_CAN_ACTIVATE), 1);
    // A token leaves play without going to any zone.
    kill_card(0, mite, KILL_DESTROY);
    deal_pending_damage();
    EXPECT_FALSE(alive(0, mite));
    // The graveyard stays empty, although the mite was destroyed like any other creature.
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
}

TEST_F(QuoraneArtifactTest, AMiteGivesAPoisonCounterForEachDamageToAPlayerAndNoneForACreature)
{
    const int mite = place(0, row_with_id(887));
    const int blocker = creature(1, 1, 4);
    g_poison_counters[1] = 0;
    // The damage to the creature is dealt first and on its own, so the count of 0 after it belongs
    // to that damage alone.
    damage_creature(1, blocker, 1, 0, mite);
    deal_pending_damage();
    EXPECT_EQ(g_poison_counters[1], 0);
    damage_player(1, 1, 0, mite);
    // Dealt before the next damage is queued, so the mite answers two separate hits and the
    // counters go from 0 to 2.
    deal_pending_damage();
    damage_player(1, 1, 0, mite);
    deal_pending_damage();
    EXPECT_EQ(g_poison_counters[1], 2);
    EXPECT_EQ(card(0, mite).source_player, 255);
    // One short of the limit: a single point of damage brings the tenth counter, and the duel is
    // then reported finished.
    g_poison_counters[1] = 9;
    damage_player(1, 1, 0, mite);
    deal_pending_damage();
    EXPECT_EQ(g_poison_counters[1], 10);
    EXPECT_EQ(check_duel_finished(), 1);
}

// ---- the clamp ----------------------------------------------------------------------------------------------------

TEST_F(QuoraneArtifactTest, TheClampTapsAnyArtifactForAPersonButOnlyItsOwnForTheComputer)
{
    const int clamp = place(0, row_of("card_591"));
    const int theirs = artifact(1);
    // The human is free to pick the opponent's artifact.
    human.pick(1, theirs);
    ASSERT_TRUE(activate_and_resolve(0, clamp));
    EXPECT_TRUE(tapped(1, theirs));
    EXPECT_TRUE(tapped(0, clamp));

    const int their_clamp = place(1, row_of("card_591"));
    const int mine = artifact(0);
    // The computer has no artifact but the clamp itself, and that is enough for the ability to be
    // offered.
    EXPECT_EQ(send(1, their_clamp, EVENT_CAN_ACTIVATE), 1) << "its own clamp and artifact";
    g_ai_modifier = 0;
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, their_clamp));
    }
    // The human's artifact stays untapped, and the line is marked down by 48 because the computer
    // could only tap its own card.
    EXPECT_FALSE(tapped(0, mine));
    EXPECT_EQ(g_ai_modifier, -48);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- the lantern --------------------------------------------------------------------------------------------------

TEST_F(QuoraneArtifactTest, TheLanternGivesIslewalkAndItsLeavingKillsOnlyThisTurnsCreatures)
{
    // Pays for two activations, one in each of the two turns played here; the lantern does not tap
    // for either.
    lands(0, COLOR_RED, 6);
    const int lantern = place(0, row_of("card_630"));
    const int first = creature(0);
    const int second = creature(1);
    human.pick(0, first);
    ASSERT_TRUE(activate_and_resolve(0, lantern));
    // The walk shows as bit 0x2 of the creature's abilities, and the end of the turn takes it
    // away.
    EXPECT_NE(abilities(0, first) & 0x2, 0) << "islewalk";
    EXPECT_FALSE(tapped(0, lantern));
    end_turn();
    EXPECT_EQ(abilities(0, first) & 0x2, 0) << "until end of turn";
    human.pick(1, second);
    ASSERT_TRUE(activate_and_resolve(0, lantern));
    // Two creatures have been given the walk, but only the second in the current turn. Destroying
    // the lantern now must kill that one and leave the first.
    kill_card(0, lantern, KILL_DESTROY);
    deal_pending_damage();
    EXPECT_FALSE(alive(0, lantern));
    EXPECT_TRUE(alive(0, first)) << "its islewalk ended last turn";
    EXPECT_FALSE(alive(1, second));
}

TEST_F(QuoraneArtifactTest, TheLanternFollowsItsLandWordAndTheComputerAvoidsACreatureThatAlreadyWalks)
{
    lands(1, COLOR_RED, 3);
    const int lantern = place(1, row_of("card_630"));
    // The changed word moves the granted walk from bit 0x2 to bit 0x8, the ability the walker
    // below already has.
    card(1, lantern).land_word_map[2] = 4;  // its text now says Crag
    const int walker = creature(1, 2, 2, 0x8);
    g_ai_modifier = 0;
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, lantern));
    }
    // The only creature in play gains nothing from the ability, so the computer's line is marked
    // down by 96.
    EXPECT_EQ(g_ai_modifier, -96);
    EXPECT_NE(abilities(1, walker) & 0x8, 0);
}

}  // namespace
}  // namespace cardfx
