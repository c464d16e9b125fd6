// The later batch's instants and interrupts: the recall, the melted artifact, the blessing of cost, the mists,
// the gust, the hymn, the ledger, the toll, the whisper against creature spells and the root-wakening.
#include "card_fixture.h"
#include "cards/quorane_instants.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// These tests put a spell in hand with the lands to pay for it, queue the human's targets and
// payments, cast it, and read the board afterwards. Damage and life changes that wait as pending
// are settled with deal_pending_damage before life is read. Interrupts need a spell to answer,
// which spell_being_cast fakes through the two current-spell globals, so those must be set before
// the interrupt is offered or cast. The computer, player 1, gets no queued answers and has to
// choose for itself.
class QuoraneInstantTest : public CardTest {
protected:
    // The default cost is one coloured and one generic, a total of 2. Tests that depend on the
    // total cost pass their own numbers.
    static int creature(int player, uint8_t colors = CARD_COLOR_GREEN, int8_t colored = 1, int8_t generic = 1,
                        uint8_t type = CARD_TYPE_CREATURE)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = colors;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        recipe.generic_cost = generic;
        const int slot = place(player, define_card(recipe));
        card(player, slot).abilities |= ABILITY_MARKS_ALL;
        return slot;
    }
    // With no coloured cost the total equals the generic part. A generic cost of -1 stands for X.
    static int artifact(int player, int8_t generic)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.colored_cost = 0;
        recipe.generic_cost = generic;
        recipe.power = recipe.toughness = 0;
        return place(player, define_card(recipe));
    }
    // A spell of the row held by the player, paid for with lands of the colours given.
    int spell(int player, const char* behaviour)
    {
        const int row = row_of(behaviour);
        const CardData& data = global_cards_data[row];
        const int color = single_color_test_bit_to_color_t(data.colors);
        // Negative costs count as 0, so an X adds no lands. One land is placed for each mana of
        // the printed cost, all of the spell's own colour.
        lands(player, color, (data.colored_cost > 0 ? data.colored_cost : 0) + (data.generic_cost > 0 ? data.generic_cost : 0));
        return in_hand(player, row);
    }
    // A spell of the player standing on the stack, being cast (what an interrupt answers).
    static int spell_being_cast(int player, uint8_t type)
    {
        // The spell is not really cast or paid for: it sits in hand with the stack bit set, and
        // the two globals point to it. A later call moves the globals to the newer spell.
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = CARD_COLOR_GREEN;
        const int slot = in_hand(player, define_card(recipe));
        card(player, slot).state |= STATE_ON_STACK;
        g_current_spell_player = player;
        g_current_spell_card = slot;
        return slot;
    }
};

// ---- recall, melt, blessing --------------------------------------------------------------------------------------

TEST_F(QuoraneInstantTest, TheRecallReturnsAPermanentToItsOwnersHandAndATokenLeavesTheGame)
{
    const int recall = spell(0, "card_576");
    const int theirs = creature(1);
    human.pick(1, theirs);
    ASSERT_TRUE(cast(0, recall));
    EXPECT_FALSE(is_in_play(1, theirs));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 1);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1) << "the recall itself";

    const int second = spell(0, "card_576");
    const int mite = place(1, row_with_id(887));
    // The flag bit makes this creature a token for the recall, so the same spell that returned the
    // first creature must remove this one altogether.
    card(1, mite).flags |= 0x10;
    human.pick(1, mite);
    ASSERT_TRUE(cast(0, second));
    // The count is still the 1 left by the first creature, so the token was not added to the hand.
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 1) << "the token went nowhere";
    EXPECT_EQ(count_row(1, row_with_id(887)), 0);
}

TEST_F(QuoraneInstantTest, TheMeltTurnsAnArtifactsTotalCostIntoLifeAndAnXCostIntoNone)
{
    const int melt = spell(0, "card_579");
    const int relic = artifact(1, 4);
    human.pick(1, relic);
    ASSERT_TRUE(cast(0, melt));
    deal_pending_damage();
    EXPECT_FALSE(alive(1, relic));
    // The artifact costs 4, so life goes from 20 to 24.
    EXPECT_EQ(g_life[0], 24);

    const int second = spell(0, "card_579");
    // The cost is stored as -1, so adding it without a floor of 0 would take life from 24 to 23.
    const int x_relic = artifact(1, -1);
    human.pick(1, x_relic);
    ASSERT_TRUE(cast(0, second));
    deal_pending_damage();
    EXPECT_FALSE(alive(1, x_relic));
    EXPECT_EQ(g_life[0], 24) << "an X counts nothing: no life is lost";
}

TEST_F(QuoraneInstantTest, TheBlessingToughensByTheCreaturesTotalCost)
{
    const int blessing = spell(0, "card_585");
    // Two coloured and two generic make a total of 4, so toughness becomes 2 + 4 = 6 while power
    // stays 2.
    const int big = creature(0, CARD_COLOR_GREEN, 2, 2);
    human.pick(0, big);
    ASSERT_TRUE(cast(0, blessing));
    EXPECT_EQ(toughness(0, big), 2 + 4);
    EXPECT_EQ(power(0, big), 2);
    end_turn();
    EXPECT_EQ(toughness(0, big), 2);
}

TEST_F(QuoraneInstantTest, ASpellWhoseTargetGainedProtectionFizzlesAndStillGoesToTheGraveyard)
{
    const int blessing = spell(0, "card_585");
    const int target = creature(1);
    human.pick(1, target);
    reassess_all_cards_and_mana();
    // This test puts the card on the stack itself, so it clears the fizzle flag first to keep an
    // earlier result from leaking in.
    g_spell_fizzled = 0;
    // Casting is split into its two halves so that the target can change after it was legally
    // chosen and before the spell resolves.
    ASSERT_EQ(put_card_on_stack(0, blessing, 0), 1);
    // The protection bits follow the colour numbers starting at black, so shifting by the colour
    // minus one gives protection from green. It is written to the creature's row, which is its own
    // because creature() defines a new one each time.
    global_cards_data[card(1, target).internal_card_id].abilities |= ABILITY_PROTECTION_BLACK << (COLOR_GREEN - 1);
    card(1, target).abilities |= ABILITY_MARKS_ALL;
    resolve_card_on_stack(0, blessing);
    EXPECT_EQ(toughness(1, target), 2);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    // No effect card was left behind, so the toughness of 2 means that nothing was applied, not
    // that something was applied and hidden.
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 0);
}

// ---- the mass spells ----------------------------------------------------------------------------------------------

TEST_F(QuoraneInstantTest, TheMistAndTheReckoningWeakenEveryCreatureForTheTurnAndTheReckoningSparesWhite)
{
    // Power and toughness are the changes expected on a 2/2. The second case leaves 1/1, so the
    // creatures survive and can be read.
    struct Case {
        const char* behaviour;
        int power;
        int toughness;
        bool spares_white;
    };
    const Case cases[] = {{"card_586", -1, 0, false}, {"card_615", -1, -1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Without the reset the first case's lands and creatures would still be on the board
        // during the second.
        reset_duel_state_tables();
        const int mass = spell(0, c.behaviour);
        const int mine = creature(0, CARD_COLOR_GREEN);
        const int theirs = creature(1, CARD_COLOR_BLACK);
        const int white = creature(1, CARD_COLOR_WHITE);
        ASSERT_TRUE(cast(0, mass));
        EXPECT_EQ(power(0, mine), 2 + c.power);
        EXPECT_EQ(toughness(0, mine), 2 + c.toughness);
        EXPECT_EQ(power(1, theirs), 2 + c.power);
        EXPECT_EQ(power(1, white), c.spares_white ? 2 : 2 + c.power);
        end_turn();
        // The weakening ends with the turn, so 1 goes back to 2.
        EXPECT_EQ(power(1, theirs), 2);
    }
}

TEST_F(QuoraneInstantTest, TheGustTapsEveryBlueCreatureAndTheHymnToughensTheCastersOwn)
{
    const int gust = spell(0, "card_593");
    const int blue = creature(1, CARD_COLOR_BLUE);
    const int my_blue = creature(0, CARD_COLOR_BLUE);
    const int green = creature(1, CARD_COLOR_GREEN);
    ASSERT_TRUE(cast(0, gust));
    EXPECT_TRUE(tapped(1, blue));
    EXPECT_TRUE(tapped(0, my_blue));
    EXPECT_FALSE(tapped(1, green));

    // The hymn is cast on the same board. The caster's blue creature was tapped by the gust and
    // still gets 2 + 2 = 4, while the opponent's stays at 2.
    const int hymn = spell(0, "card_595");
    ASSERT_TRUE(cast(0, hymn));
    EXPECT_EQ(toughness(0, my_blue), 4);
    EXPECT_EQ(toughness(1, blue), 2);
}

TEST_F(QuoraneInstantTest, TheLedgerHurtsAPlayerByTheCardsInThatHand)
{
    const int ledger = spell(0, "card_597");
    in_hand(1, define_creature(1, 1));
    in_hand(1, define_creature(1, 1));
    in_hand(1, define_creature(1, 1));
    // This fourth card is in play, not in hand, so it must not be counted: 20 - 3 = 17.
    place(1, define_creature(1, 1));
    human.pick_player(1);
    ASSERT_TRUE(cast(0, ledger));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 17);
}

// ---- the interrupts ---------------------------------------------------------------------------------------------

TEST_F(QuoraneInstantTest, TheTollCountersTheSpellOfAPersonWhoDoesNotPay)
{
    const int toll = spell(1, "card_640");
    // The land gives the victim's controller something to pay with, so the spell is lost because
    // payment was declined and not because it was impossible.
    lands(0, COLOR_RED, 1);
    const int victim = spell_being_cast(0, CARD_TYPE_SORCERY);
    // The -2 answer ends the payment with nothing paid.
    human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    ASSERT_TRUE(cast(1, toll));
    // A countered spell leaves its slot empty, which shows as a row of -1.
    EXPECT_EQ(card(0, victim).internal_card_id, -1) << "countered";
    EXPECT_EQ(human.payments(), 1) << "the person was asked to pay";
}

TEST_F(QuoraneInstantTest, TheTollSparesTheSpellOfAPersonWhoPays)
{
    const int toll = spell(1, "card_640");
    const int land = lands(0, COLOR_RED, 1);
    const int victim = spell_being_cast(0, CARD_TYPE_SORCERY);
    // No refusal is queued this time, so the land is used. Its being tapped is the proof that the
    // toll was paid and the spell not merely spared.
    ASSERT_TRUE(cast(1, toll));
    EXPECT_NE(card(0, victim).internal_card_id, -1);
    EXPECT_TRUE(tapped(0, land));
}

TEST_F(QuoraneInstantTest, TheComputerAlwaysPaysTheTollWhenItCanAndLosesItsSpellWhenItCannot)
{
    const int toll = spell(0, "card_640");
    lands(1, COLOR_RED, 1);
    const int paid = spell_being_cast(1, CARD_TYPE_SORCERY);
    ASSERT_TRUE(cast(0, toll));
    EXPECT_NE(card(1, paid).internal_card_id, -1);

    // The second half needs a board where player 1 has no land, so the one that paid before must
    // go.
    reset_duel_state_tables();
    const int second = spell(0, "card_640");
    const int unpaid = spell_being_cast(1, CARD_TYPE_SORCERY);
    ASSERT_TRUE(cast(0, second));
    EXPECT_EQ(card(1, unpaid).internal_card_id, -1);
}

TEST_F(QuoraneInstantTest, TheTollAndTheWhisperAreOfferedOnlyAgainstTheSpellsTheyAnswer)
{
    // Neither player has lands here and the answer still becomes 99, so this event judges the
    // spell to be answered and not the mana.
    const int toll = in_hand(0, row_of("card_640"));
    const int whisper = in_hand(0, row_of("card_592"));
    EXPECT_EQ(send(0, toll, EVENT_CAN_CAST), 0) << "no spell being cast";
    spell_being_cast(1, CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT);
    EXPECT_EQ(send(0, toll, EVENT_CAN_CAST), 99);
    EXPECT_EQ(send(0, whisper, EVENT_CAN_CAST), 0) << "an artifact creature";
    spell_being_cast(1, CARD_TYPE_CREATURE);
    EXPECT_EQ(send(0, whisper, EVENT_CAN_CAST), 99);
}

TEST_F(QuoraneInstantTest, TheWhisperCountersACreatureSpell)
{
    const int whisper = spell(0, "card_592");
    const int victim = spell_being_cast(1, CARD_TYPE_CREATURE);
    // The row is saved first because the counter sets internal_card_id to -1, and the graveyard
    // check needs the old value.
    const int victim_row = card(1, victim).internal_card_id;
    ASSERT_TRUE(cast(0, whisper));
    EXPECT_EQ(card(1, victim).internal_card_id, -1);
    EXPECT_EQ(global_graveyard_slots[1][0], victim_row);
}

// ---- the root-wakening ---------------------------------------------------------------------------------------------

TEST_F(QuoraneInstantTest, TheRootWakeningUntapsTheCastersLandsOnlyInTheOpponentsTurnFromItsDrawStep)
{
    const int wakening = in_hand(0, row_of("card_624"));
    struct Case {
        int turn;
        int phase;
        bool allowed;
    };
    // The allowed span starts at the draw step of the opponent's turn. Untap and upkeep come too
    // early, and a main phase of the caster's own turn is refused as well.
    const Case cases[] = {{1, PHASE_UPKEEP, false}, {1, PHASE_DRAW, true},    {1, PHASE_MAIN, true},
                          {1, PHASE_CLEANUP, true}, {0, PHASE_MAIN, false}, {1, PHASE_UNTAP, false}};
    for (const Case& c : cases) {
        g_current_player = c.turn;
        g_current_phase = c.phase;
        EXPECT_EQ(send(0, wakening, EVENT_CAN_CAST) != 0, c.allowed) << c.turn << " " << c.phase;
    }
    // lands returns the first slot, and the second land is taken to be in the next one.
    const int land = lands(0, COLOR_GREEN, 2);
    card(0, land).state |= STATE_TAPPED;
    card(0, land + 1).state |= STATE_TAPPED;
    const int their_land = lands(1, COLOR_GREEN, 1);
    card(1, their_land).state |= STATE_TAPPED;
    // The other two lands are already tapped, so these have to pay. They are untapped again
    // because the payment is made before the spell resolves.
    const int paying = lands(0, COLOR_GREEN, 2);  // tapped to pay for it, untapped by it
    // The loop above ends on the untap phase, where the spell is refused, so turn and phase are
    // set again.
    g_current_player = 1;
    g_current_phase = PHASE_MAIN;
    ASSERT_TRUE(cast(0, wakening));
    EXPECT_FALSE(tapped(0, land));
    EXPECT_FALSE(tapped(0, land + 1));
    EXPECT_FALSE(tapped(0, paying));
    EXPECT_TRUE(tapped(1, their_land));
}

// ---- the computer ---------------------------------------------------------------------------------------------

TEST_F(QuoraneInstantTest, TheComputersRecallAimsAtTheHumanAndShowsNothingInItsSimulation)
{
    const int recall = spell(1, "card_576");
    // The computer has a creature of its own as well, so taking the human's is a real choice.
    creature(1);
    const int mine = creature(0);
    // The score starts from 0, so the -48 read later comes from this cast alone.
    g_ai_modifier = 0;
    {
        Simulating simulation;
        ASSERT_TRUE(cast(1, recall));
    }
    EXPECT_FALSE(is_in_play(0, mine));
    EXPECT_EQ(g_ai_modifier, -48);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
