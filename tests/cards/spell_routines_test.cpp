// The small routines the spells share with every family: tapping and bouncing as effects, the creatures a
// source may hit, counting permanents of a row, and the computer's picks in graveyards and libraries.
#include "card_fixture.h"
#include "cards/instants_shared.h"

namespace cardfx {
namespace {

// Each test begins with the plain card board and one 2/2 creature row. The row is only defined
// here, so a test places its own copies in play or in a hand, and can tell by the row number what
// became of them.
class SpellRoutineTest : public CardTest {
protected:
    int bear_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
    }
    // Makes a row whose costs matter and little else. The generic cost is kept as a signed byte,
    // so a caller can pass -1 and it stays negative. The rarity is written straight into the
    // catalogue row once define_card has returned its index.
    static int row_costing(int colored, int generic, uint8_t type = CARD_TYPE_CREATURE, int rarity = 1)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        recipe.generic_cost = static_cast<int8_t>(generic);
        const int row = define_card(recipe);
        global_cards_data[row].rarity = static_cast<uint8_t>(rarity);
        return row;
    }
};

TEST_F(SpellRoutineTest, TappingAsAnEffectTapsOnceAndIsNoTapForMana)
{
    int taps_heard = 0;
    CardRecipe listener;
    listener.type = CARD_TYPE_ENCHANTMENT;
    place(1, define_scripted(listener, [&taps_heard](int, int, int event) {
        // The comparison adds 1 for a tap and 0 for whatever else the listener hears.
        taps_heard += event == EVENT_TAPPED;
        return 0;
    }));
    const int land = lands(0, COLOR_RED, 1);
    // A real colour is set beforehand, so the -1 expected below shows that the tap itself cleared
    // it; left at red, listeners could take the tap for one that makes mana.
    g_produced_mana_color = COLOR_RED;
    EXPECT_EQ(tap_card_and_dispatch_event(0, land), 0);
    EXPECT_TRUE(tapped(0, land));
    EXPECT_EQ(g_produced_mana_color, -1);
    EXPECT_EQ(taps_heard, 1);
    tap_card_and_dispatch_event(0, land);
    EXPECT_EQ(taps_heard, 1) << "a tapped permanent is left alone";
}

TEST_F(SpellRoutineTest, ABouncedPermanentGoesToItsOwnersHandAsItWasPrinted)
{
    int leaving_offers = 0;
    CardRecipe listener;
    listener.type = CARD_TYPE_ENCHANTMENT;
    place(1, define_scripted(listener, [&leaving_offers](int, int, int event) {
        // The same event serves several trigger conditions, so both tests are needed to count only
        // the offers about leaving play.
        leaving_offers += event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_LEAVES_PLAY;
        return 0;
    }));
    // Player 1's creature, controlled by player 0, now a copy of another row.
    const int borrowed = place(0, bear_row);
    card(0, borrowed).state |= STATE_OWNER_IS_PLAYER1;
    // The slot now holds a row of its own made from a 5/5, so finding bear_row in the hand later
    // proves that the printed row was brought back and not the current one.
    const int copy_row = create_a_card_type(define_creature(5, 5));
    card(0, borrowed).internal_card_id = copy_row;
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int enchantment = place(0, define_card(aura));
    card(0, enchantment).attached_to_player = 0;
    card(0, enchantment).attached_to_card = borrowed;
    // The summary keeps one hand count per player, at SUMMARY_HAND plus the player's number; the +
    // 1 is the owner, not the controller.
    const int hand_before = g_duel_summary[SUMMARY_HAND + 1];

    card_212_bounce_artifact(0, borrowed);
    EXPECT_FALSE(alive(0, borrowed));
    EXPECT_FALSE(alive(0, enchantment)) << "its aura went with it";
    EXPECT_GT(leaving_offers, 0) << "the leaving was offered as a trigger";
    EXPECT_EQ(duel_trigger_name_text(TRIGGER_LEAVES_PLAY), prompt_line(CARD_PROMPTS_FILE, "PROMPT_FE_LEAVEPLAY", 0));
    // Needed beside the comparison above, which two empty texts would also pass.
    EXPECT_STRNE(duel_trigger_name_text(TRIGGER_LEAVES_PLAY), "");
    const int in_hand_slot = find_row(1, bear_row);
    ASSERT_NE(in_hand_slot, -1) << "in the owner's hand, as the row it was printed as";
    EXPECT_FALSE(card(1, in_hand_slot).state & STATE_IN_PLAY);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], hand_before + 1);
    EXPECT_EQ(find_row(0, bear_row), -1);
}

TEST_F(SpellRoutineTest, ABouncedTokenLeavesTheDuel)
{
    const int token = place(1, bear_row);
    // This flag is all that sets the token apart from an ordinary creature of the same row; with
    // it the bounce adds no card to a hand.
    card(1, token).flags |= FLAG_NO_GRAVEYARD;
    const int hand_before = g_duel_summary[SUMMARY_HAND + 1];
    card_212_bounce_artifact(1, token);
    EXPECT_FALSE(alive(1, token));
    EXPECT_EQ(find_row(1, bear_row), -1);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], hand_before);
}

TEST_F(SpellRoutineTest, TheCreaturesASourceMayHitAreListedPlayerZerosFirst)
{
    CardRecipe red;
    red.type = CARD_TYPE_INSTANT;
    red.colors = CARD_COLOR_RED;
    const int source = in_hand(0, define_card(red));
    // Room for every usable slot of both players, the most pairs the routine could write.
    CardTargetPair pairs[2 * DUEL_USABLE_SLOTS];
    EXPECT_EQ(choose_card_452_targets(0, source, pairs), 0);
    // Placed before player 0's creature on purpose: the pairs must come out by player, not by
    // order of arrival.
    const int theirs = place(1, bear_row);
    const int mine = place(0, bear_row);
    CardRecipe warded;
    // The protection bits follow the order of the colours from black, so moving black's bit up by
    // COLOR_RED - 1 gives protection from the red source.
    warded.abilities = ABILITY_PROTECTION_BLACK << (COLOR_RED - 1);
    const int protected_one = place(1, define_card(warded));
    abilities(1, protected_one);
    // This one, the next and the land must all be passed over: phased out, still on the stack, and
    // no creature. With the protected one also left out, two of the six cards remain.
    place(1, bear_row, -1, STATE_PHASED_OUT);
    place(0, bear_row, -1, STATE_ON_STACK);
    lands(0, COLOR_RED, 1);
    ASSERT_EQ(choose_card_452_targets(0, source, pairs), 2);
    EXPECT_EQ(pairs[0].player, 0);
    EXPECT_EQ(pairs[0].card, mine);
    EXPECT_EQ(pairs[1].player, 1);
    EXPECT_EQ(pairs[1].card, theirs);
}

TEST_F(SpellRoutineTest, PermanentsOfARowAreCountedByTheirCurrentRow)
{
    place(0, bear_row);
    const int token = place(1, bear_row);
    card(1, token).flags |= FLAG_NO_GRAVEYARD;
    const int changed = place(1, bear_row);
    // Its row is now a land's, so it no longer counts. Of three creatures placed and one in hand,
    // one is left on each side: 2 for both players (-1), 1 for either, and 0 for a player number
    // that does not exist.
    card(1, changed).internal_card_id = basic_land_row(COLOR_RED);
    in_hand(0, bear_row);
    EXPECT_EQ(count_permanents_by_internal_card_id(0, bear_row, -1), 2);
    EXPECT_EQ(count_permanents_by_internal_card_id(0, bear_row, 0), 1);
    EXPECT_EQ(count_permanents_by_internal_card_id(0, bear_row, 1), 1);
    EXPECT_EQ(count_permanents_by_internal_card_id(0, bear_row, 2), 0);
}

TEST_F(SpellRoutineTest, TheGraveyardPickTakesTheDearestCardAndNeverACardWithoutCost)
{
    const int x_spell = row_costing(2, -1, CARD_TYPE_SORCERY);  // 3 x 2 + 2 = 8
    const int same = row_costing(2, 1, CARD_TYPE_CREATURE);     // 3 x 2 + 2 = 8
    const int cheap = row_costing(1, 0);
    const int land = basic_land_row(COLOR_GREEN);
    // The pick answers with a position in the graveyard, or -1 for none; with lands alone there is
    // nothing to pick.
    graveyard(0, {land, land});
    EXPECT_EQ(find_highest_value_graveyard_card_by_type(0, -1), -1);
    // Positions 0 to 3. The two cards worth 8 stand at 2 and 3, so without a type the earlier
    // wins, while asking for a creature skips the sorcery and gives 3.
    graveyard(0, {land, cheap, x_spell, same});
    EXPECT_EQ(card_graveyard_value(x_spell), 8);
    EXPECT_EQ(find_highest_value_graveyard_card_by_type(0, -1), 2) << "the first of equals";
    EXPECT_EQ(find_highest_value_graveyard_card_by_type(0, CARD_TYPE_CREATURE), 3);
    EXPECT_EQ(find_highest_value_graveyard_card_by_type(0, CARD_TYPE_ARTIFACT), -1);
    EXPECT_EQ(find_highest_value_graveyard_card_by_type(-1, -1), -1);
}

TEST_F(SpellRoutineTest, TheLibraryPickPrefersWhatTheLandsCanPayForAndTheTopOfEquals)
{
    lands(1, COLOR_GREEN, 2);
    const int castable = row_costing(1, 0);         // v 2: 2 + 2
    const int dear = row_costing(2, 3, CARD_TYPE_CREATURE, 4);  // v 7 with 2 lands: -7 + 8
    const int other_castable = row_costing(1, 0);
    const int common_land = row_costing(0, 0, CARD_TYPE_LAND, 1);
    const int rare_land = row_costing(0, 0, CARD_TYPE_LAND, 3);
    // The first argument names the player whose lands are counted, the second the library
    // searched. With two lands the scores from the top are 1, 4 and 4, so the answer is position
    // 1, the first of the two equals.
    set_library(0, {dear, castable, other_castable});
    EXPECT_EQ(find_highest_value_library_card_by_type(1, 0, -1), 1);
    // Lands cost nothing, so rarity decides between them at two points a step: 2 for the common
    // ones and 6 for the rare one at position 3.
    set_library(0, {dear, common_land, castable, rare_land, common_land});
    EXPECT_EQ(find_highest_value_library_card_by_type(1, 0, CARD_TYPE_LAND), 3);
    EXPECT_EQ(find_highest_value_library_card_by_type(1, 0, CARD_TYPE_CREATURE), 2);
    set_library(0, {});
    EXPECT_EQ(find_highest_value_library_card_by_type(1, 0, -1), -1);
    EXPECT_EQ(find_highest_value_library_card_by_type(1, -1, -1), -1);
    // Judged against the other player's lands, the dear card is as far out of reach.
    EXPECT_EQ(card_library_score(dear, 7), 7 + 8);
    EXPECT_EQ(card_library_score(dear, 2), -7 + 8);
}

}  // namespace
}  // namespace cardfx
