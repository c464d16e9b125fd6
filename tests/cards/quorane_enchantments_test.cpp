// The later batch's global enchantments: the banner of the white host, the claim that makes nonbasic lands crags,
// the ward against black and red damage, the vigil fed by the opponent's crags, the thicket's grovewalk, the
// compact that grounds the wingless, and the boon of the meadows.
#include "card_fixture.h"
#include "cards/instants_shared.h"
#include "cards/quorane_enchantments.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// Each test builds a small board by hand, places one enchantment by its row, and reads back what
// it did to power, toughness, land rows, damage, life or the answer to an event. Continuous
// effects are read through power, toughness and abilities, or from raw card fields after
// reassess_all_cards_and_mana has run. Activated ones are first asked with EVENT_CAN_ACTIVATE and
// then activated and resolved. Turn player, phase and window flags are globals that the tests set
// themselves, so they must be right before the event is sent.
class QuoraneEnchantmentTest : public CardTest {
protected:
    // Each call defines a new row, so changing one creature's row leaves the others alone. The
    // recipe's power and toughness are not set here, and the tests count on the default being 2/2.
    static int creature(int player, uint8_t colors = CARD_COLOR_GREEN, uint8_t type = CARD_TYPE_CREATURE,
                        uint32_t abilities = 0)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = colors;
        recipe.abilities = abilities;
        const int slot = place(player, define_card(recipe));
        card(player, slot).abilities |= ABILITY_MARKS_ALL;
        return slot;
    }
    // The first dual land row that makes no red.
    static int dual_land_without_red()
    {
        // The ten rows 5 to 14 are searched for one without red, so that a red result later can
        // only come from the claim and not from the land itself.
        for (int row = 5; row <= 14; ++row)
            if (!(global_cards_data[row].colors & CARD_COLOR_RED)) return row;
        // ADD_FAILURE records the failure but does not leave the function, so a valid row is still
        // returned for the caller to index with.
        ADD_FAILURE() << "every dual land makes red";
        return 5;
    }
};

TEST_F(QuoraneEnchantmentTest, EveryOneOfThemMayBeCastWithoutATarget)
{
    // No creature, land or damage is set up, so a row that insisted on a target would answer 0
    // here.
    for (const char* name : {"card_603", "card_635", "card_613", "card_574", "card_614", "card_644", "card_627"}) {
        SCOPED_TRACE(name);
        const int slot = in_hand(0, row_of(name));
        EXPECT_NE(send(0, slot, EVENT_CAN_CAST), 0);
    }
}

TEST_F(QuoraneEnchantmentTest, TheBannerStrengthensAWhiteHostButNotOneWithAColouredCreature)
{
    place(0, row_of("card_603"));
    const int white = creature(0, CARD_COLOR_WHITE);
    const int white_artifact = creature(0, CARD_COLOR_WHITE, CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT);
    // Its slot is not kept because only its presence matters: a colourless creature must not end
    // the bonus, so the white ones still read 2 + 1 = 3.
    creature(0, CARD_COLOR_COLORLESS, CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT);
    const int theirs = creature(1, CARD_COLOR_WHITE);
    EXPECT_EQ(power(0, white), 3);
    EXPECT_EQ(toughness(0, white_artifact), 3);
    EXPECT_EQ(power(1, theirs), 2) << "only its controller's creatures";
    // One black creature on the controller's side switches the whole bonus off, so the white
    // creature drops from 3 back to 2 with the banner still in play.
    const int black = creature(0, CARD_COLOR_BLACK);
    EXPECT_EQ(power(0, white), 2);
    EXPECT_EQ(power(0, black), 2);
}

TEST_F(QuoraneEnchantmentTest, TheClaimMakesNonbasicLandsCragsAndFollowsItsLandWord)
{
    const int dual_row = dual_land_without_red();
    const int dual = place(0, dual_row);
    const int isle = lands(0, COLOR_BLUE, 1);
    const int claim = enter(1, row_of("card_635"));
    // The claim works by changing internal_card_id on the land, a raw field, so the board has to
    // be reassessed before each look at it.
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, dual).internal_card_id, basic_land_row(COLOR_RED));
    EXPECT_EQ(card(0, dual).mana_color, CARD_COLOR_RED) << "it taps for red only";
    EXPECT_EQ(card(0, isle).internal_card_id, basic_land_row(COLOR_BLUE)) << "basic lands stay";
    // Entry 4 stands for the word Crag and the value 2 for Isle. The dual is already a Crag by
    // now, so this also shows that a land changed once can be changed again.
    card(1, claim).land_word_map[4] = 2;  // its text reads Isle for Crag
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, dual).internal_card_id, basic_land_row(COLOR_BLUE));
    kill_card(1, claim, KILL_DESTROY);
    reassess_all_cards_and_mana();
    // The land has been Crag and then Isle, so its first row must have been kept through both
    // changes.
    EXPECT_EQ(card(0, dual).internal_card_id, dual_row) << "without the claim it is itself again";
}

TEST_F(QuoraneEnchantmentTest, TheWardPreventsOneBlackOrRedDamageAimedAtItsControllerInsideTheWindow)
{
    produce_mana(0, COLOR_WHITE, 2);
    const int ward = place(0, row_of("card_613"));
    const int black = creature(1, CARD_COLOR_BLACK);
    const int green = creature(1, CARD_COLOR_GREEN);
    const int mine = creature(0);
    // Damage waits as a card with an amount until deal_pending_damage. Damage to a player is held
    // under that player, while the damage to the creature is picked below under player 1, its
    // source.
    const int black_damage = damage_player(0, 3, 1, black);
    const int green_damage = damage_player(0, 2, 1, green);
    const int at_creature = damage_creature(0, mine, 1, 1, black);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, ward, EVENT_CAN_ACTIVATE), 0) << "outside the prevention window";
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    EXPECT_EQ(send(0, ward, EVENT_CAN_ACTIVATE), 99);
    // The answers are used in order, so the ward has to turn down two wrong targets and ask again
    // before it reaches the black damage.
    human.pick(0, green_damage);  // refused: green
    human.pick(1, at_creature);   // refused: aimed at a creature
    human.pick(0, black_damage);
    // Paid from mana floating in the pool: a double click there pays all it can.
    human.payment_answers.push_back(DuelChoiceAnswer{-3, 0, -1, COLOR_WHITE, 1});
    ASSERT_TRUE(activate_and_resolve(0, ward));
    // Two white were floating and none is left, so the pool alone paid for the ward.
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);
    EXPECT_EQ(card(0, black_damage).amount, 0);
    EXPECT_EQ(card(0, green_damage).amount, 2);
    EXPECT_FALSE(tapped(0, ward));
    g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
    deal_pending_damage();
    // The black 3 was cut to 0 and the green 2 still lands, so 20 - 2 = 18. The creature's damage
    // does not touch life.
    EXPECT_EQ(g_life[0], 18);
}

TEST_F(QuoraneEnchantmentTest, TheComputersWardPicksTheDamageSilentlyInItsSimulation)
{
    // Player 1 is the computer. No pick is queued, so the ward has to find the red damage by
    // itself.
    produce_mana(1, COLOR_WHITE, 2);
    const int ward = place(1, row_of("card_613"));
    const int red = creature(0, CARD_COLOR_RED);
    const int blow = damage_player(1, 4, 0, red);
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    {
        Simulating simulation;
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(1, ward, EVENT_CAN_ACTIVATE), 99);
        ASSERT_TRUE(activate_and_resolve(1, ward));
    }
    g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
    EXPECT_EQ(card(1, blow).amount, 0);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(QuoraneEnchantmentTest, TheVigilGivesLifeForTheOpponentsCragsTappedNotItsControllersOwn)
{
    place(0, row_of("card_574"));
    const int their_crag = lands(1, COLOR_RED, 1);
    const int my_crag = lands(0, COLOR_RED, 1);
    const int their_isle = lands(1, COLOR_BLUE, 1);
    tap_card_and_dispatch_event(1, their_crag);
    tap_card_and_dispatch_event(0, my_crag);
    tap_card_and_dispatch_event(1, their_isle);
    // Three lands are tapped but only the opponent's Crag counts, so 20 + 1 = 21.
    EXPECT_EQ(g_life[0], 21);
}

TEST_F(QuoraneEnchantmentTest, TheThicketGivesEveryGreenCreatureGrovewalk)
{
    // The thicket belongs to player 1 while the first creature checked is player 0's, which shows
    // that the effect reaches both sides.
    place(1, row_of("card_614"));
    const int green = creature(0, CARD_COLOR_GREEN);
    const int their_green = creature(1, CARD_COLOR_GREEN);
    const int red = creature(0, CARD_COLOR_RED);
    EXPECT_NE(abilities(0, green) & 0x4, 0);
    EXPECT_NE(abilities(1, their_green) & 0x4, 0);
    EXPECT_EQ(abilities(0, red) & 0x4, 0);
}

TEST_F(QuoraneEnchantmentTest, TheCompactGroundsEveryCreatureWithoutFlyingOnBothSides)
{
    place(0, row_of("card_644"));
    const int walker = creature(0);
    const int flier = creature(0, CARD_COLOR_BLUE, CARD_TYPE_CREATURE, ABILITY_FLYING);
    const int theirs = creature(1);
    reassess_all_cards_and_mana();
    // The turn player is set to the creature's own controller before each can_attack, so that a
    // refusal comes from the compact and not from it being the other player's turn.
    g_current_player = 0;
    EXPECT_EQ(can_attack(0, walker), 0);
    EXPECT_EQ(can_attack(0, flier), 1);
    g_current_player = 1;
    EXPECT_EQ(can_attack(1, theirs), 0);
}

TEST_F(QuoraneEnchantmentTest, TheBoonGivesEachPlayerWithAMeadowOneLifeInThatPlayersUpkeepOnce)
{
    const int boon = place(0, row_of("card_627"));
    lands(1, COLOR_WHITE, 1);
    g_current_phase = PHASE_UPKEEP;
    for (int turn_player : {0, 1}) {
        SCOPED_TRACE(turn_player);
        g_current_player = g_event_player = turn_player;
        // Clearing the flags on each pass means that the bits checked below were set by this
        // pass's offer.
        card(0, boon).cost_flags = 0;
        const int offered = send(0, boon, EVENT_CAN_ACTIVATE);
        EXPECT_EQ(offered != 0, turn_player == 1) << "only the player with a meadow";
        if (!offered) continue;
        EXPECT_EQ(card(0, boon).cost_flags & (COST_UPKEEP_DUE | COST_UPKEEP_FORCED), COST_UPKEEP_DUE | COST_UPKEEP_FORCED);
        send(0, boon, EVENT_UPKEEP_COST_PAID);
        EXPECT_EQ(g_last_single_card_event_result & 1, 1) << "the payment never counts";
        EXPECT_EQ(g_upkeep_payment_completed, 1);
        // The event is sent directly, so the test names the boon as the card on the stack by hand
        // and puts both globals back to -1 afterwards.
        g_card_on_stack_controller = 0;
        g_card_on_stack = boon;
        send(0, boon, EVENT_UPKEEP_NOT_PAID);
        g_card_on_stack_controller = g_card_on_stack = -1;
        EXPECT_EQ(g_life[1], 21);
        EXPECT_EQ(send(0, boon, EVENT_CAN_ACTIVATE), 0) << "once a turn";
    }
    // The boon's own controller has no meadow and stays at 20, while the opponent went to 21.
    EXPECT_EQ(g_life[0], 20);
    end_turn();
    g_current_player = g_event_player = 1;
    EXPECT_NE(send(0, boon, EVENT_CAN_ACTIVATE), 0);
}

}  // namespace
}  // namespace cardfx
