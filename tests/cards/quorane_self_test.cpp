// The later batch's creatures that make mana or work on themselves: the golem and the shaman that make red, the
// acolyte whose mana hurts, the once-a-turn first strike and boost, the sacrificing ogre, the X shade, the wall
// that may attack, the prowler's two walks, the ghoul that counts the graveyard, and the regenerating skeleton.
#include "card_fixture.h"
#include "cards/creatures_ability_frame.h"
#include "cards/creatures_pump.h"
#include "cards/instants_shared.h"
#include "cards/quorane_creatures_self.h"
#include "cards/utility.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// These tests activate a creature's own ability and read its mana, boost or keyword before and
// after the ability resolves and the turn ends. activate_only stops while the ability still waits,
// and activate_and_resolve goes through to the end. Running boosts live in separate effect cards
// that boosts_following counts, and end_turn is what removes them. Availability is asked with
// EVENT_CAN_ACTIVATE after a reassessment, so that the answer matches the lands still untapped.
class QuoraneSelfTest : public CardTest {
protected:
    // The ability is announced and paid for but not resolved, so a test can look at the state in
    // between. The board is reassessed and the fizzle flag cleared first, and 1 from activate
    // means success.
    static bool activate_only(int player, int card)
    {
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        return activate(player, player, card) == 1;
    }
    // Counts the effect cards and not the points they give, so one effect that has grown still
    // counts as 1.
    static int boosts_following(int player)
    {
        return count_row(player, LEGACY_EFFECT_PUMP);
    }
    // With a stop point set, the human's "done" ends an X payment with what was paid.
    static void human_may_end_x()
    {
        g_stop_phase = PHASE_MAIN;
        g_stop_phase_player = 0;
    }
};

// ---- mana -------------------------------------------------------------------------------------------------------

TEST_F(QuoraneSelfTest, TheGolemBurnsItselfForThreeRedAfterTheManaIsInThePool)
{
    lands(0, COLOR_GREEN, 3);
    const int golem = place(0, row_of("card_637"), -1, STATE_SUMMONING_SICK);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, golem, EVENT_CAN_ACTIVATE), 0) << "summoning sick";
    card(0, golem).state &= ~STATE_SUMMONING_SICK;
    EXPECT_EQ(send(0, golem, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_only(0, golem));
    // The mana is there before the ability resolves. The golem is only gone after the resolve
    // below, which fixes the order that the test name speaks of.
    EXPECT_EQ(g_raw_mana_available[0][COLOR_RED], 3);
    EXPECT_EQ(g_produced_mana_color, COLOR_RED);
    resolve_activated_ability(0, golem);
    EXPECT_FALSE(alive(0, golem));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_TRUE(screen.played(15));
}

TEST_F(QuoraneSelfTest, TheShamanTurnsGreenIntoRed)
{
    lands(0, COLOR_GREEN, 1);
    const int shaman = place(0, row_of("card_639"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, shaman, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_only(0, shaman));
    EXPECT_EQ(g_raw_mana_available[0][COLOR_RED], 1);
    // The green spent and the red made balance out: one in, one out, with the shaman tapped for
    // it.
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 0);
    EXPECT_TRUE(tapped(0, shaman));
}

TEST_F(QuoraneSelfTest, TheAcolytesManaCostsALifeButATapByAnotherCardDoesNot)
{
    const int acolyte = place(0, row_of("card_608"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_BLACK], 1) << "it declares its black";
    ASSERT_TRUE(activate_and_resolve(0, acolyte));
    deal_pending_damage();
    EXPECT_EQ(g_raw_mana_available[0][COLOR_BLACK], 1);
    EXPECT_EQ(g_life[0], 19);
    card(0, acolyte).state &= ~STATE_TAPPED;
    // The tap below comes from outside the acolyte's ability. With black still in this global, a
    // check on the colour alone would take a second life, so life staying at 19 shows that it does
    // not.
    g_produced_mana_color = COLOR_BLACK;  // left behind by some earlier mana
    tap_card_and_dispatch_event(0, acolyte);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 19);
}

// ---- once a turn --------------------------------------------------------------------------------------------------

TEST_F(QuoraneSelfTest, TheLancerStrikesFirstOnceATurn)
{
    // Four lands pay for two uses, so the refusal after the first comes from the once-a-turn rule
    // and not from a lack of mana.
    lands(0, COLOR_GREEN, 4);
    const int lancer = place(0, row_of("card_609"));
    ASSERT_TRUE(activate_and_resolve(0, lancer));
    EXPECT_NE(abilities(0, lancer) & ABILITY_FIRST_STRIKE, 0);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, lancer, EVENT_CAN_ACTIVATE), 0) << "once a turn";
    end_turn();
    EXPECT_EQ(abilities(0, lancer) & ABILITY_FIRST_STRIKE, 0);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, lancer, EVENT_CAN_ACTIVATE), 1);
    // The collector is cleared first so that the exact comparison holds. The lancer does not have
    // first strike at this moment, so the event reports what it could gain by its ability.
    combat_eval_abilities = 0;
    send(0, lancer, CREATURE_EVENT_COMBAT_ABILITIES);
    EXPECT_EQ(combat_eval_abilities, static_cast<int>(ABILITY_FIRST_STRIKE));
}

// A use once each turn is counted as it is made: while the first waits on the stack no second is offered, to
// either player; the one use gives first strike once, and the next turn it is offered again.
TEST_F(QuoraneSelfTest, AUseOnceEachTurnCountsAsItIsMadeForEitherPlayer)
{
    struct Case {
        const char* behaviour;
        int dialog_answer;  // the human's answer to the card's choice of ability, -1 none
    };
    for (const Case c : {Case{"card_609", -1}, Case{"card_445", 1}}) {
        for (int player : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.behaviour << " of player " << player);
            // Each card and player pair starts on an empty board, so lands and used marks do not
            // carry over to the next.
            fresh_board();
            g_current_player = player;
            g_current_phase = PHASE_MAIN;
            // Green mana for two uses and none of the white the knight's other ability asks.
            lands(player, COLOR_GREEN, 4);
            const int knight = place(player, row_of(c.behaviour));
            if (c.dialog_answer != -1) screen.dialog_answers.push_back(c.dialog_answer);
            // Only the activation runs here. If the use were counted on resolving, the check below
            // would still offer a second one.
            ASSERT_TRUE(activate_only(player, knight));
            reassess_all_cards_and_mana();
            EXPECT_EQ(send(player, knight, EVENT_CAN_ACTIVATE), 0) << "the first use waits on the stack";
            resolve_activated_ability(player, knight);
            EXPECT_NE(abilities(player, knight) & ABILITY_FIRST_STRIKE, 0u);
            // One use must leave exactly one effect card, even though its limit is checked both
            // before and after it resolves.
            EXPECT_EQ(count_row(player, g_duel_generated_internal_card_id_03), 1);
            reassess_all_cards_and_mana();
            EXPECT_EQ(send(player, knight, EVENT_CAN_ACTIVATE), 0);
            end_turn();
            reassess_all_cards_and_mana();
            EXPECT_EQ(send(player, knight, EVENT_CAN_ACTIVATE), 1) << "offered again the next turn";
        }
    }
}

TEST_F(QuoraneSelfTest, TheHoundGetsOnePointOnceATurn)
{
    lands(0, COLOR_RED, 2);
    const int hound = place(0, row_of("card_611"));
    const int base = power(0, hound);
    reassess_all_cards_and_mana();
    // The answer 1 is the power that a use would add, and it agrees with the base + 1 seen after
    // the activation.
    EXPECT_EQ(send(0, hound, CREATURE_EVENT_PUMP_POWER), 1);
    ASSERT_TRUE(activate_and_resolve(0, hound));
    EXPECT_EQ(power(0, hound), base + 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, hound, EVENT_CAN_ACTIVATE), 0);
    end_turn();
    EXPECT_EQ(power(0, hound), base);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, hound, EVENT_CAN_ACTIVATE), 1);
}

// ---- running boosts ---------------------------------------------------------------------------------------------

TEST_F(QuoraneSelfTest, TheOgreFedThreeCreaturesInATurnIsSixAndThreeBiggerUnderOneEffect)
{
    const int ogre = place(0, row_of("card_581"));
    const int base_power = power(0, ogre);
    const int base_toughness = toughness(0, ogre);
    // The three creatures share one row, so count_row can show after each round that the creature
    // was really eaten.
    const int food_row = define_creature(1, 1);
    for (int i = 0; i < 3; ++i) {
        const int food = place(0, food_row);
        human.pick(0, food);
        ASSERT_TRUE(activate_and_resolve(0, ogre)) << i;
        EXPECT_EQ(count_row(0, food_row), 0);
    }
    // Each creature gives +2/+1, so three give +6/+3, added up in a single effect card.
    EXPECT_EQ(power(0, ogre), base_power + 6);
    EXPECT_EQ(toughness(0, ogre), base_toughness + 3);
    EXPECT_EQ(boosts_following(0), 1);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 3);
    end_turn();
    EXPECT_EQ(power(0, ogre), base_power);
    EXPECT_EQ(boosts_following(0), 0);
}

TEST_F(QuoraneSelfTest, TheOgreThatEatsItselfGetsNothing)
{
    const int ogre = place(0, row_of("card_581"));
    human.pick(0, ogre);
    ASSERT_TRUE(activate_and_resolve(0, ogre));
    EXPECT_FALSE(alive(0, ogre));
    // The boost would have to follow a creature that is no longer there, so no effect card may be
    // left.
    EXPECT_EQ(boosts_following(0), 0);
}

TEST_F(QuoraneSelfTest, TheShadePaysXInItsOwnTurnAndExactlyOneInTheOpponents)
{
    lands(0, COLOR_BLACK, 4);
    const int shade = place(0, row_of("card_600"));
    const int base = power(0, shade);
    human_may_end_x();
    // In the opponent's turn the X is fixed at 1, although four lands are untapped. That leaves
    // three lands for the next activation.
    g_current_player = 1;
    ASSERT_TRUE(activate_and_resolve(0, shade));
    EXPECT_EQ(power(0, shade), base + 1);
    EXPECT_EQ(toughness(0, shade), global_cards_data[row_of("card_600")].toughness);
    g_current_player = 0;
    ASSERT_TRUE(activate_and_resolve(0, shade));
    // The earlier +1 is still running, so X = 3 brings the total to 1 + 3 = 4, kept under the same
    // effect card.
    EXPECT_EQ(power(0, shade), base + 4) << "X = 3 with the three lands left";
    EXPECT_EQ(boosts_following(0), 1);
    // Its own turn with nothing paid for X: the activation is refused.
    lands(0, COLOR_BLACK, 1);
    // There is a fresh land to pay with, so the refusal comes from ending the payment at zero. The
    // boost already gained must stay as it was.
    human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    EXPECT_FALSE(activate_and_resolve(0, shade));
    EXPECT_EQ(power(0, shade), base + 4);
}

TEST_F(QuoraneSelfTest, TheComputersShadeSpendsItsFloatingManaAndChoosesXSilently)
{
    lands(1, COLOR_BLACK, 3);
    const int shade = place(1, row_of("card_600"));
    send(1, shade, EVENT_SPEND_BEFORE_BURN);
    EXPECT_EQ(g_last_single_card_event_result & 1, 1) << "the computer spends floating mana on it";
    g_current_player = 1;
    const int base = power(1, shade);
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, shade));
    }
    // The exact X is left to the computer. It has to be at least 1 and cannot be more than its
    // three lands allow.
    EXPECT_GT(power(1, shade), base);
    EXPECT_LE(power(1, shade), base + 3);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(QuoraneSelfTest, TheBulwarkActivatedTwiceIsEightStrongerFourWeakerDiesAndMayAttack)
{
    // One activation takes four lands, so eight pay for two.
    lands(0, COLOR_BLUE, 8);
    const int wall = place(0, row_of("card_647"));
    EXPECT_EQ(toughness(0, wall), 5);
    EXPECT_EQ(can_attack(0, wall), 0) << "a wall";
    ASSERT_TRUE(activate_and_resolve(0, wall));
    // The wall is 1/5, so +4/-4 makes it 5/1. It is still alive at this point and may attack.
    EXPECT_EQ(power(0, wall), 5);
    EXPECT_EQ(toughness(0, wall), 1);
    EXPECT_EQ(can_attack(0, wall), 1) << "it may attack this turn";
    EXPECT_EQ(boosts_following(0), 1);
    ASSERT_TRUE(activate_and_resolve(0, wall));
    EXPECT_EQ(card(0, wall).amount & 0xff, 8);
    // The effect keeps power in the low byte of amount and toughness in the next one. The -8 is
    // stored as 0xf8, so it needs the signed cast to read as -8 and not 248.
    EXPECT_EQ(static_cast<int8_t>((card(0, wall).amount >> 8) & 0xff), -8);
    // Called for the recalculation and not for its result: it lets the wall be seen at 5 - 8 = -3
    // before the pending deaths are settled.
    toughness(0, wall);
    deal_pending_damage();
    EXPECT_EQ(card(0, wall).internal_card_id, -1) << "+8/-8 kills the 1/5 wall";
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

TEST_F(QuoraneSelfTest, TheBulwarksLeaveToAttackEndsWithTheTurn)
{
    lands(0, COLOR_BLUE, 4);
    const int wall = place(0, row_of("card_647"));
    ASSERT_TRUE(activate_and_resolve(0, wall));
    // The result is dropped; the abilities are worked out once while the boost runs, so that the
    // state which end_turn has to undo is in place.
    abilities(0, wall);
    end_turn();
    EXPECT_EQ(card(0, wall).flags & FLAG_WALL_MAY_ATTACK, 0u);
    // Working the abilities out again shows that the leave to attack does not come back once the
    // turn is over.
    abilities(0, wall);
    EXPECT_EQ(can_attack(0, wall), 0);
    EXPECT_EQ(toughness(0, wall), 5);
}

// ---- the prowler ----------------------------------------------------------------------------------------------------

TEST_F(QuoraneSelfTest, TheProwlerTakesTheWalkItsManaAllowsAndAsksOnlyWhenBothAre)
{
    lands(0, COLOR_BLACK, 2);
    const int prowler = place(0, row_of("card_648"));
    ASSERT_TRUE(activate_and_resolve(0, prowler));
    deal_pending_damage();
    EXPECT_TRUE(screen.dialogs.empty()) << "only black: fenwalk without a question";
    EXPECT_NE(abilities(0, prowler) & 0x1, 0);
    // Each use costs 2 life: 20 to 18 here, and 18 to 16 after the second.
    EXPECT_EQ(g_life[0], 18);
    end_turn();
    lands(0, COLOR_GREEN, 2);
    lands(0, COLOR_BLACK, 2);
    // Both colours can now be paid, so the card asks. Answer 0 is grovewalk.
    screen.dialog_answers.push_back(0);
    ASSERT_TRUE(activate_and_resolve(0, prowler));
    deal_pending_damage();
    EXPECT_EQ(screen.dialogs.size(), 1u);
    EXPECT_NE(abilities(0, prowler) & 0x4, 0) << "grovewalk";
    // The fenwalk from the first use ended with that turn, so only the newly chosen walk is left.
    EXPECT_EQ(abilities(0, prowler) & 0x1, 0);
    EXPECT_EQ(g_life[0], 16);
}

TEST_F(QuoraneSelfTest, TheComputersProwlerPrefersTheColourItHasMoreOfAndShowsNothingInItsSimulation)
{
    lands(1, COLOR_GREEN, 2);
    // Two green and three black are both enough for a use, so the choice rests on the larger
    // number, black.
    lands(1, COLOR_BLACK, 3);
    const int prowler = place(1, row_of("card_648"));
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, prowler));
    }
    EXPECT_NE(abilities(1, prowler) & 0x1, 0) << "fenwalk";
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- the ghoul and the skeleton -------------------------------------------------------------------------------------

TEST_F(QuoraneSelfTest, TheGhoulCountsTheCreatureCardsOfItsGraveyardAtTheEndOfItsUpkeep)
{
    const int ghoul = place(0, row_of("card_629"));
    const int base = toughness(0, ghoul);
    const int creature_row = define_creature(1, 1);
    // Three creature cards and one land make four cards, so the +3 below shows that the land is
    // not counted.
    graveyard(0, {creature_row, creature_row, basic_land_row(COLOR_RED), creature_row});
    EXPECT_EQ(toughness(0, ghoul), base) << "not counted yet";
    g_current_player = 0;
    g_current_phase = PHASE_UPKEEP;
    offer_trigger(0, TRIGGER_UPKEEP_ENDS);
    EXPECT_EQ(toughness(0, ghoul), base + 3);
    // The graveyard is emptied but the bonus stays, because the ghoul keeps the number from its
    // last count.
    graveyard(0, {});
    EXPECT_EQ(toughness(0, ghoul), base + 3) << "until the next count";
    // A new count would now give 0 and drop toughness to base, so an unchanged base + 3 proves
    // that none was made in the opponent's upkeep.
    g_current_player = 1;
    offer_trigger(1, TRIGGER_UPKEEP_ENDS);
    EXPECT_EQ(toughness(0, ghoul), base + 3) << "the opponent's upkeep counts nothing";
}

TEST_F(QuoraneSelfTest, TheSkeletonRegeneratesForOneBlackInsideTheWindow)
{
    lands(0, COLOR_BLACK, 1);
    const int skeleton = place(0, row_of("card_598"));
    abilities(0, skeleton);
    // The skeleton stays on the board after the kill and can still answer events. Its fate is
    // settled by regenerate_or_graveyard_triggers below, which leaves room for the ability in
    // between.
    kill_card(0, skeleton, KILL_RULE);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, skeleton, EVENT_CAN_ACTIVATE), 0) << "outside the window";
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    EXPECT_EQ(send(0, skeleton, EVENT_CAN_ACTIVATE), 99);
    ASSERT_EQ(activate(0, 0, skeleton), 1);
    resolve_activated_ability(0, skeleton);
    // The window is closed again before the deaths are settled, so regeneration has to have been
    // paid for and resolved by now.
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(alive(0, skeleton));
    // Regeneration leaves the skeleton tapped, which tells it apart from one that was simply never
    // killed.
    EXPECT_TRUE(tapped(0, skeleton));
}

}  // namespace
}  // namespace cardfx
