// Global creature enchantments: the lords of a colour or kind, the three that keep creatures tapped, and the
// tapping, drawing, pulsing and toughening enchantments.
#include "card_fixture.h"
#include "cards/enchantments_global.h"
#include "duel/duel_responses.h"

namespace cardfx {
namespace {

// Places global enchantments beside plain creatures and checks which creatures they change, for
// which player and for how long. Power, toughness and abilities are asked for anew after each
// change of state, colour or turn, so most tests alter one field and read again. Costs for upkeep
// and untapping are set up by reset_upkeep_costs, which looks at g_event_player, and the untap
// phase runs for the player passed to it. Activated enchantments need reassess_all_cards_and_mana
// after lands are placed before their offer is checked, and their damage has to be dealt before it
// is read.
class GlobalEnchantmentTest : public CardTest {
protected:
    // Returns a row, not a card in play, so callers hand the result to place and may place one row
    // for both players. Subtype 0 makes the walls that the wall lord looks for; the default 1
    // keeps other creatures out of its reach.
    static int creature_of(uint8_t colors, int power = 2, int toughness = 2, uint8_t subtype = 1)
    {
        CardRecipe recipe;
        recipe.colors = colors;
        recipe.power = static_cast<int16_t>(power);
        recipe.toughness = static_cast<int16_t>(toughness);
        recipe.subtype = subtype;
        return define_card(recipe);
    }
    static int pending_damage_to(int player, int card)
    {
        int total = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& damage = global_card_instances[p][c];
                if (damage.internal_card_id == g_damage_card_internal_card_id && is_in_play(p, c) &&
                    damage.attached_to_player == player && damage.attached_to_card == card)
                    total += damage.amount;
            }
        return total;
    }
};

// The name is looked up with row_of, and the colour is given to the creatures that this lord
// should raise.
struct ColourLord {
    const char* function;
    uint8_t colour;
};
const ColourLord kColourLords[] = {
    {"card_098", CARD_COLOR_BLACK}, {"card_475", CARD_COLOR_BLUE}, {"card_143", CARD_COLOR_WHITE}};

TEST_F(GlobalEnchantmentTest, EachColourLordRaisesTheCreaturesOfItsColourOnBothSides)
{
    for (const ColourLord& lord : kColourLords) {
        SCOPED_TRACE(lord.function);
        // Clears the table between lords; otherwise the creatures and bonuses of the previous
        // round would still count.
        reset_duel_state_tables();
        const int mine = place(0, creature_of(lord.colour));
        const int theirs = place(1, creature_of(lord.colour));
        // Green belongs to none of the three lords, so this creature has to stay at 2 in each
        // round.
        const int other = place(0, creature_of(CARD_COLOR_GREEN));
        const int banner = place(0, row_of(lord.function));
        EXPECT_EQ(power(0, mine), 3);
        EXPECT_EQ(toughness(1, theirs), 3);
        EXPECT_EQ(power(0, other), 2);
        kill_card(0, banner, KILL_DESTROY);
        // Nothing is stored on the creature: once the lord is gone, the next reading is back at 2.
        EXPECT_EQ(power(0, mine), 2);
    }
}

TEST_F(GlobalEnchantmentTest, TwoLordsAddUpOnACreatureOfBothColoursAndAChangedColourCounts)
{
    // Each lord adds one for its own colour, so a black and white 2/2 becomes 4/4, although both
    // lords belong to the opponent.
    const int both = place(0, creature_of(CARD_COLOR_BLACK | CARD_COLOR_WHITE));
    const int green = place(1, creature_of(CARD_COLOR_GREEN));
    place(1, row_of("card_098"));
    const int white_lord = place(1, row_of("card_143"));
    EXPECT_EQ(power(0, both), 4);
    EXPECT_EQ(toughness(0, both), 4);
    card(1, green).color = CARD_COLOR_BLACK;  // made black by another card's colour word
    EXPECT_EQ(power(1, green), 3);
    // The white lord's white word now says green: green creatures count, white ones do not.
    card(1, white_lord).color_word_map[COLOR_WHITE] = COLOR_GREEN;
    // The black lord still counts this creature, but the white lord no longer does: 2 + 1 = 3.
    EXPECT_EQ(power(0, both), 3);
    // Green again, the creature loses the black lord's bonus, so the 3 read next comes from the
    // white lord's changed word alone.
    card(1, green).color = CARD_COLOR_GREEN;
    EXPECT_EQ(power(1, green), 3);
}

TEST_F(GlobalEnchantmentTest, TheWallLordGivesItsOwnWallsPowerAndBandingOnly)
{
    const int wall_row = creature_of(CARD_COLOR_WHITE, 0, 4, 0);
    const int mine = place(0, wall_row);
    // Both players hold the same wall row, so the difference in the readings can come only from
    // who controls the wall.
    const int theirs = place(1, wall_row);
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    place(0, row_of("card_488"));
    EXPECT_EQ(power(0, mine), 1);
    EXPECT_TRUE(abilities(0, mine) & ABILITY_BANDING);
    EXPECT_EQ(power(1, theirs), 0);
    EXPECT_FALSE(abilities(1, theirs) & ABILITY_BANDING);
    EXPECT_EQ(power(0, bear), 2);
}

TEST_F(GlobalEnchantmentTest, AttackersOfItsControllerHitHarderOnlyInItsTurn)
{
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    place(0, row_of("card_125"));
    EXPECT_EQ(power(0, bear), 2);
    card(0, bear).state |= STATE_ATTACKING;
    g_current_player = 0;
    EXPECT_EQ(power(0, bear), 3);
    // The creature keeps its attacking flag and only the turn changes, which shows that attacking
    // alone is not enough.
    g_current_player = 1;
    EXPECT_EQ(power(0, bear), 2);
}

TEST_F(GlobalEnchantmentTest, UntappedCreaturesOfItsControllerGetTwoToughnessUntilTheyTapOrAttack)
{
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    const int theirs = place(1, creature_of(CARD_COLOR_GREEN));
    place(0, row_of("card_128"));
    EXPECT_EQ(toughness(0, bear), 4);
    EXPECT_EQ(toughness(1, theirs), 2);
    card(0, bear).state |= STATE_TAPPED;
    EXPECT_EQ(toughness(0, bear), 2);
    // The tapped flag is removed as the attacking flag is set, so the lost bonus is due to the
    // attack and not to tapping: 4 falls back to 2.
    card(0, bear).state = (card(0, bear).state & ~STATE_TAPPED) | STATE_ATTACKING;
    EXPECT_EQ(toughness(0, bear), 2);
}

TEST_F(GlobalEnchantmentTest, TheBlueLordAsksTwoBlueEachUpkeepAndTheSimulationDropsItWithoutIsles)
{
    const int lord = place(0, row_of("card_475"));
    g_current_player = 0;
    g_event_player = 0;
    reset_upkeep_costs();
    EXPECT_TRUE(card(0, lord).cost_flags & COST_UPKEEP_DUE);
    EXPECT_EQ(card(0, lord).upkeep_cost[COLOR_BLUE], 2);
    // Only the event player changes. The second reset must also wipe the 2 laid down before, or
    // the old cost would remain.
    g_event_player = 1;
    reset_upkeep_costs();
    EXPECT_EQ(card(0, lord).upkeep_cost[COLOR_BLUE], 0) << "only in its controller's upkeep";
    const int computers = place(1, row_of("card_475"));
    // One blue land cannot meet the two blue asked, so the simulated end of turn gives the
    // enchantment up.
    lands(1, COLOR_BLUE, 1);
    {
        Simulating simulation;
        dispatch_event(1, -1, EVENT_SIMULATED_TURN_END);
    }
    EXPECT_FALSE(alive(1, computers));
}

TEST_F(GlobalEnchantmentTest, BlueCreaturesStayTappedAndEachCopyAddsFourToTheirUntap)
{
    const int blue = place(0, creature_of(CARD_COLOR_BLUE), -1, STATE_TAPPED);
    const int green = place(0, creature_of(CARD_COLOR_GREEN), -1, STATE_TAPPED);
    place(1, row_of("card_321"));
    place(1, row_of("card_321"));
    g_current_player = 0;
    g_event_player = 0;
    // The untap costs and their due flag are laid down here, so this has to run before the untap
    // phase. Two copies at four each make 8 for the blue creature and nothing for the green one.
    reset_upkeep_costs();
    EXPECT_EQ(card(0, blue).untap_cost[COLOR_COLORLESS], 8);
    EXPECT_TRUE(card(0, blue).cost_flags & COST_UNTAP_DUE);
    EXPECT_EQ(card(0, green).untap_cost[COLOR_COLORLESS], 0);
    untap_phase_exe(0);
    EXPECT_TRUE(tapped(0, blue));
    EXPECT_FALSE(tapped(0, green));
}

TEST_F(GlobalEnchantmentTest, EachPlayerUntapsOnlyTheCreatureItChoosesAndItsLandsAsUsual)
{
    place(1, row_of("card_323"));
    const int a = place(0, creature_of(CARD_COLOR_GREEN), -1, STATE_TAPPED);
    // The largest creature is deliberately not the one picked, so the result follows the person's
    // choice and not the size.
    const int b = place(0, creature_of(CARD_COLOR_GREEN, 5, 5), -1, STATE_TAPPED);
    const int c = place(0, creature_of(CARD_COLOR_GREEN), -1, STATE_TAPPED);
    const int land = lands(0, COLOR_GREEN, 1);
    card(0, land).state |= STATE_TAPPED;
    g_current_player = 0;
    human.pick(0, c);
    untap_phase_exe(0);
    EXPECT_TRUE(tapped(0, a));
    EXPECT_TRUE(tapped(0, b));
    EXPECT_FALSE(tapped(0, c));
    EXPECT_FALSE(tapped(0, land));
    ASSERT_FALSE(human.prompts.empty());
    EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_FILE, "CARD_323", 0));

    // The computer picks its best tapped creature, in its simulation without asking.
    const int d = place(1, creature_of(CARD_COLOR_GREEN, 1, 1), -1, STATE_TAPPED);
    const int e = place(1, creature_of(CARD_COLOR_GREEN, 6, 6), -1, STATE_TAPPED);
    // For the computer nothing is picked by the test: out of a 1/1 and a 6/6 it must untap the 6/6
    // by itself, and no dialog may appear during the simulation.
    g_current_player = 1;
    {
        Simulating simulation;
        untap_phase_exe(1);
    }
    EXPECT_TRUE(tapped(1, d));
    EXPECT_FALSE(tapped(1, e));
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(GlobalEnchantmentTest, NobodyUntapsUnderTheStillnessAndItAsksOneBlueEachUpkeep)
{
    const int stillness = place(0, row_of("card_318"));
    // The creature belongs to the enchantment's own controller, who is held as well.
    const int bear = place(0, creature_of(CARD_COLOR_GREEN), -1, STATE_TAPPED);
    g_current_player = 0;
    untap_phase_exe(0);
    EXPECT_TRUE(tapped(0, bear));
    g_event_player = 0;
    reset_upkeep_costs();
    EXPECT_EQ(card(0, stillness).upkeep_cost[COLOR_BLUE], 1);
    // The same untap call works once the enchantment is gone, so nothing else was holding the
    // creature.
    kill_card(0, stillness, KILL_DESTROY);
    untap_phase_exe(0);
    EXPECT_FALSE(tapped(0, bear));
}

TEST_F(GlobalEnchantmentTest, TwoBlueTapACreatureWithoutFlying)
{
    const int tide = place(0, row_of("card_513"));
    CardRecipe flier;
    // A flier alone must not make the ability available, even with the mana for it; the offer
    // turns to 1 only after a creature without flying joins it.
    flier.abilities = ABILITY_FLYING;
    const int bird = place(1, define_card(flier));
    EXPECT_EQ(send(0, tide, EVENT_CAN_ACTIVATE), 0) << "no mana";
    lands(0, COLOR_BLUE, 2);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, tide, EVENT_CAN_ACTIVATE), 0) << "only a flier";
    const int bear = place(1, creature_of(CARD_COLOR_GREEN));
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, tide, EVENT_CAN_ACTIVATE), 1);
    human.pick(1, bear);
    ASSERT_TRUE(activate_and_resolve(0, tide));
    EXPECT_TRUE(tapped(1, bear));
    EXPECT_FALSE(tapped(1, bird));
    // The target is cleared after resolving, so the next activation starts with an empty list.
    EXPECT_EQ(card(0, tide).target_count, 0);
}

TEST_F(GlobalEnchantmentTest, LifeForACardNotBelowTwoAndTheComputerKeepsItsLastTwo)
{
    const int pact = place(0, row_of("card_516"));
    lands(0, COLOR_BLACK, 2);
    set_library(0, {basic_land_row(COLOR_BLACK), basic_land_row(COLOR_BLACK)});
    reassess_all_cards_and_mana();
    // The lands are already counted, so life is the only thing that can refuse the activation. A
    // person may pay with exactly 2 and go to 0.
    g_life[0] = 1;
    EXPECT_EQ(send(0, pact, EVENT_CAN_ACTIVATE), 0);
    g_life[0] = 2;
    ASSERT_TRUE(activate_and_resolve(0, pact));
    EXPECT_EQ(g_life[0], 0);
    EXPECT_EQ(zone_size(global_library[0]), 1);
    const int computers = place(1, row_of("card_516"));
    lands(1, COLOR_BLACK, 1);
    reassess_all_cards_and_mana();
    // The computer is refused at 2, where the person was allowed, and accepts from 3, which would
    // leave it 1.
    g_life[1] = 2;
    EXPECT_EQ(send(1, computers, EVENT_CAN_ACTIVATE), 0);
    g_life[1] = 3;
    EXPECT_EQ(send(1, computers, EVENT_CAN_ACTIVATE), 1);
}

TEST_F(GlobalEnchantmentTest, ThePulseHitsEveryCreatureAndBothPlayersAndDiesWithTheLastCreature)
{
    const int pulse = place(0, row_of("card_311"));
    const int mine = place(0, creature_of(CARD_COLOR_GREEN));
    // The pulse deals 1 to each creature: this 1/1 dies, while the 2/2 stays with 1 damage and
    // keeps the enchantment in play at the first end of turn.
    const int theirs = place(1, creature_of(CARD_COLOR_GREEN, 1, 1));
    lands(0, COLOR_BLACK, 1);
    ASSERT_TRUE(activate_and_resolve(0, pulse));
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 19);
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(card(0, mine).damage, 1);
    EXPECT_FALSE(alive(1, theirs));
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_TRUE(alive(0, pulse)) << "a creature is left";
    kill_card(0, mine, KILL_DESTROY);
    // The death has to be settled before the end of turn is offered again, so that the enchantment
    // finds no creature left.
    regenerate_or_graveyard_triggers();
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_FALSE(alive(0, pulse));
}

TEST_F(GlobalEnchantmentTest, TheComputerJudgesThePulseByTheToughnessItCouldSweep)
{
    const int pulse = place(1, row_of("card_311"));
    // Two black lands allow two pulses, so toughness 2 is the highest the computer may count on
    // sweeping.
    lands(1, COLOR_BLACK, 2);
    place(0, creature_of(CARD_COLOR_GREEN, 1, 1));
    place(0, creature_of(CARD_COLOR_GREEN, 2, 2));
    place(1, creature_of(CARD_COLOR_GREEN, 3, 3));
    reassess_all_cards_and_mana();
    // The score is added to this global, so it starts at 0 and the check reads the pulse's share
    // alone: 48 + 72 = 120.
    g_ai_modifier = 0;
    {
        Simulating simulation;
        dispatch_event(1, -1, EVENT_SIMULATED_TURN_END);
    }
    // Toughness 1: 24 x 2; toughness 2: 24 x 3 more; toughness 3 lies above the two fens.
    EXPECT_EQ(g_ai_modifier, 48 + 72);
    EXPECT_TRUE(alive(1, pulse));
}

}  // namespace
}  // namespace cardfx
