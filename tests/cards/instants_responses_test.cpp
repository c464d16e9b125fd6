// The interrupts that answer a spell being cast: the counters, the toll taken by force, the colour blasts,
// the spell copy and the tinctures.
#include "../duel/scripted_cards.h"
#include "cards/instants_responses.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Each test places a spell on the stack or a card in play and lets a card answer it, then checks
// what became of both. Asking whether a card can be cast is kept apart from casting it: 0 means
// no, and 99 is the answer when it can respond to a spell being cast. Aiming happens in the cast
// event and the effect in the resolution, so some tests change the target in between. Several
// tests loop over rows or cases and reset the global duel tables each time. The copy test uses a
// scripted sorcery that records what it saw when it resolved.
class ResponseTest : public SpellTest {};

TEST_F(ResponseTest, ACounterPutsTheSpellBeingCastAwayAndIsOfferedOnlyAgainstOne)
{
    lands(0, COLOR_BLUE, 2);
    const int counter = in_hand(0, row_of("card_229"));
    EXPECT_EQ(send(0, counter, EVENT_CAN_CAST), 0) << "nothing is being cast";
    const int sorcery = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    const int spell = spell_on_stack(1, sorcery);
    EXPECT_EQ(send(0, counter, EVENT_CAN_CAST), 99);
    // The score adds up over events, so it starts from 0 to leave only the -36 of this cast.
    g_ai_modifier = 0;
    ASSERT_TRUE(cast(0, counter));
    EXPECT_FALSE(alive(1, spell));
    EXPECT_TRUE(in_graveyard(1, sorcery)) << "the countered spell goes to its owner's graveyard";
    EXPECT_TRUE(in_graveyard(0, row_of("card_229")));
    EXPECT_EQ(g_ai_modifier, -36);
}

TEST_F(ResponseTest, ASecondCounterFindsItsSpellGoneAndDoesNothing)
{
    lands(0, COLOR_BLUE, 4);
    const int sorcery = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    spell_on_stack(1, sorcery);
    const int first = in_hand(0, row_of("card_229"));
    const int second = in_hand(0, row_of("card_229"));
    // The second counter takes its aim while the spell is still there; the first then removes the
    // spell, so the second resolves with a target that no longer exists.
    cast_event(0, second);
    ASSERT_EQ(card(0, second).target_count, 1);
    ASSERT_TRUE(cast(0, first));
    resolve(0, second);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(alive(0, second)) << "the second counter is spent";
    // One entry shows that the second counter did not put the same spell away again.
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 1) << "the spell was put away once";
}

TEST_F(ResponseTest, TheComputersCounterIsWorthMoreWithTwoBlueAtHand)
{
    const int counter = in_hand(1, row_of("card_229"));
    // The pool is written directly, with no lands in play, so the number of blue is the only thing
    // that changes between the two events.
    g_special_mana_pool[1][COLOR_BLUE] = 1;
    g_ai_modifier = 0;
    dispatch_event_to_single_card(1, counter, 56, 0, -1);
    EXPECT_EQ(g_ai_modifier, 0);
    g_special_mana_pool[1][COLOR_BLUE] = 2;
    // The score is not reset in between: the first event left it at 0, so the 24 comes wholly from
    // this one.
    dispatch_event_to_single_card(1, counter, 56, 0, -1);
    EXPECT_EQ(g_ai_modifier, 24);
}

TEST_F(ResponseTest, TheDearCounterChargesBluePlusTheWholeCostOfAnXSpellInsteadOfItsOwn)
{
    // The colored cost is 1 and the generic cost of -1 stands for X, so the price depends on the X
    // paid.
    const int x_spell = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED, 1, -1);
    const int spell = spell_on_stack(1, x_spell);
    g_x_value = 3;  // paid for the spell: it costs 1 + 3
    lands(0, COLOR_BLUE, 4);
    const int counter = in_hand(0, row_of("card_230"));
    reassess_all_cards_and_mana();
    // The target costs 1 + 3 = 4 and the counter wants one blue on top, five in all. Four islands
    // fall one short; the fifth, added below, tips it.
    EXPECT_EQ(send(0, counter, EVENT_CAN_CAST), 0) << "blue plus 4 needs five lands";
    lands(0, COLOR_BLUE, 1);
    reassess_all_cards_and_mana();
    // Set to 0 first so that the 1 checked below must come from the question that follows.
    g_adventure_world_state = 0;
    EXPECT_EQ(send(0, counter, EVENT_CAN_CAST), 99);
    EXPECT_EQ(g_adventure_world_state, 1) << "the printed cost is not charged";
    EXPECT_EQ(card(0, counter).amount, 4);
    ASSERT_TRUE(cast(0, counter));
    // Counting over all the slots of player 0 also catches a land tapped beyond the five that are
    // owed.
    EXPECT_EQ(tapped_count(0, 0, g_active_cards_count[0]), 5) << "five islands for blue and 4";
    EXPECT_FALSE(alive(1, spell));
    EXPECT_TRUE(in_graveyard(1, x_spell));
}

// The toll: what the payer pays, what is taken by force, whether the spell is put away.
TEST_F(ResponseTest, TheTollIsPaidOrTakenFromFloatingManaThenLandsOneByOne)
{
    struct Case {
        const char* name;
        int payer;
        int floating_red;
        int lands;
        int x;
        bool payer_refuses;
        bool countered;
        int lands_tapped;
        int floating_after;
    };
    // When the payment fails, force takes floating mana before lands and stops once X is met. With
    // X 3, one floating and one land make only 2, so both are lost and the spell is countered too.
    // One floating and three lands make it with two lands tapped, and the spell goes on. A refusal
    // alone therefore does not counter the spell; only a shortfall does.
    const Case cases[] = {
        {"the computer pays", 1, 0, 3, 3, false, false, 3, 0},
        {"the computer cannot pay; all is taken and still falls short", 1, 1, 1, 3, false, true, 1, 0},
        {"the human refuses; the floating mana and two lands make it", 0, 1, 3, 3, true, false, 2, 0},
        {"the human refuses with a land of two to spare", 0, 0, 5, 3, true, false, 3, 0},
        {"the human pays", 0, 0, 3, 3, false, false, 3, 0},
        {"nothing is owed", 0, 0, 2, 0, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_duel_state_tables();
        // The human's record is kept apart from the duel tables, so it is emptied by hand for each
        // case.
        human.requests.clear();
        const int sorcery = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
        const int spell = spell_on_stack(c.payer, sorcery);
        // The slot of the first land is kept so that only the payer's lands are counted
        // afterwards.
        const int first_land = lands(c.payer, COLOR_RED, c.lands);
        if (c.floating_red > 0) float_mana(c.payer, COLOR_RED, c.floating_red);
        reassess_all_cards_and_mana();
        // This switch concerns the human only; in the cases where the computer owes the toll it
        // stays on.
        human.pays_automatically = !c.payer_refuses;
        // The toll belongs to the opponent of whoever cast the spell, so the payer is never the
        // caster of the toll.
        const int caster = 1 - c.payer;
        const int toll = resolving(caster, row_of("card_546"), {{c.payer, spell}}, c.x);
        resolve(caster, toll);
        EXPECT_EQ(alive(c.payer, spell), !c.countered);
        EXPECT_EQ(tapped_count(c.payer, first_land, c.lands), c.lands_tapped);
        EXPECT_EQ(floating(c.payer), c.floating_after);
        EXPECT_FALSE(alive(caster, toll));
        EXPECT_EQ(g_spell_fizzled, 0) << "a refused toll is no fizzle of the toll card";
        // Left out when nothing is owed, and when the computer pays, as no request to the human is
        // expected then.
        if (c.payer == 0 && c.x > 0) {
            EXPECT_GT(human.payments(), 0) << "the human is asked first";
        }
    }
}

TEST_F(ResponseTest, TheTollKeepsTheXPaidForItselfAndAimsAtTheSpell)
{
    const int spell = spell_on_stack(0, spell_row(CARD_TYPE_INSTANT, CARD_COLOR_GREEN));
    const int toll = in_hand(1, row_of("card_546"));
    // A spell is there to answer, so the refusal can only come from the missing mana; two lands
    // are enough to change it to 99.
    EXPECT_EQ(send(1, toll, EVENT_CAN_CAST), 0) << "the computer wants two mana at hand";
    lands(1, COLOR_BLUE, 2);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(1, toll, EVENT_CAN_CAST), 99);
    // The X paid lives in a global that later casts may overwrite, so the card has to keep its own
    // copy in amount for the resolution.
    g_x_value = 2;
    cast_event(1, toll);
    EXPECT_EQ(card(1, toll).target_count, 1);
    EXPECT_EQ(card(1, toll).targets[0].card, spell);
    EXPECT_EQ(card(1, toll).amount, 2);
    // Ends the cast of the first spell, leaving the stack without a target for the second toll.
    spell_done();
    const int idle = in_hand(1, row_of("card_546"));
    cast_event(1, idle);
    EXPECT_EQ(g_spell_fizzled, 1) << "nothing to aim at";
}

// The blasts of the two colours share their shape.
struct BlastCase {
    const char* function;
    // The colour the blast hits, as a card bit.
    uint8_t color_bit;
    // A colour the blast must leave alone; both rows use green.
    uint8_t other_bit;
    // A colour number and not a bit, because it goes to lands() to pay for the blast.
    int land_color;
};
const BlastCase kBlasts[] = {
    {"card_228", CARD_COLOR_RED, CARD_COLOR_GREEN, COLOR_BLUE},
    {"card_235", CARD_COLOR_BLUE, CARD_COLOR_GREEN, COLOR_RED},
};

TEST_F(ResponseTest, ABlastDestroysACardOfItsColourInPlayAndNothingElse)
{
    for (const BlastCase& b : kBlasts) {
        SCOPED_TRACE(b.function);
        reset_duel_state_tables();
        lands(0, b.land_color, 1);
        const int other = place(1, creature_row(2, 2, b.other_bit));
        const int blast = in_hand(0, row_of(b.function));
        // The green creature is in play already, so having a card there is not enough: one of the
        // right colour must be there.
        EXPECT_EQ(send(0, blast, EVENT_CAN_CAST), 0) << "no card of its colour";
        const int victim = place(1, creature_row(2, 2, b.color_bit));
        EXPECT_NE(send(0, blast, EVENT_CAN_CAST), 0);
        human.pick(1, other);   // refused: not of the colour
        human.pick(1, victim);
        ASSERT_TRUE(cast(0, blast));
        EXPECT_FALSE(alive(1, victim));
        EXPECT_TRUE(alive(1, other));
        EXPECT_TRUE(in_graveyard(0, row_of(b.function)));
    }
}

TEST_F(ResponseTest, ABlastCountersASpellOfItsColourOnly)
{
    for (const BlastCase& b : kBlasts) {
        SCOPED_TRACE(b.function);
        reset_duel_state_tables();
        lands(0, b.land_color, 1);
        const int blast = in_hand(0, row_of(b.function));
        // Something is being cast but in the wrong colour, so the blast has to look at the colour
        // and not just at the presence of a spell.
        spell_on_stack(1, spell_row(CARD_TYPE_INSTANT, b.other_bit));
        EXPECT_EQ(send(0, blast, EVENT_CAN_CAST), 0);
        // This spell goes on the stack after the green one and becomes the one the blast answers.
        const int spell = spell_on_stack(1, spell_row(CARD_TYPE_INSTANT, b.color_bit));
        EXPECT_EQ(send(0, blast, EVENT_CAN_CAST), 99);
        ASSERT_TRUE(cast(0, blast));
        EXPECT_FALSE(alive(1, spell));
    }
}

TEST_F(ResponseTest, ATargetThatLostTheColourIsSparedAndTheBlastIsSpent)
{
    const int victim = place(1, creature_row(2, 2, CARD_COLOR_RED));
    const int blast = in_hand(0, row_of("card_228"));
    human.pick(1, victim);
    cast_event(0, blast);
    ASSERT_EQ(card(0, blast).target_count, 1);
    // The target was red when chosen and is green when the blast resolves, so the colour must be
    // looked at a second time.
    card(1, victim).color = CARD_COLOR_GREEN;
    resolve(0, blast);
    EXPECT_TRUE(alive(1, victim));
    EXPECT_EQ(card(1, victim).kill_mode, 0);
    // A lost colour is not treated as a fizzle: the creature is left unmarked, and the blast is
    // used up all the same.
    EXPECT_NE(g_spell_fizzled, 1);
    EXPECT_FALSE(alive(0, blast));
}

TEST_F(ResponseTest, AColourWordChangeOnTheBlastChangesTheColourItHits)
{
    const int red = place(1, creature_row(2, 2, CARD_COLOR_RED));
    const int green = place(1, creature_row(2, 2, CARD_COLOR_GREEN));
    const int blast = in_hand(0, row_of("card_228"));
    // The word red on this one card now reads green, so its aim and its resolution must both
    // follow the map and not the printed colour.
    card(0, blast).color_word_map[COLOR_RED] = COLOR_GREEN;
    card(0, blast).flags |= FLAG_COLOR_WORDS_CHANGED;
    human.pick(1, red);  // refused now
    human.pick(1, green);
    cast_event(0, blast);
    ASSERT_EQ(card(0, blast).target_count, 1);
    EXPECT_EQ(card(0, blast).targets[0].card, green);
    resolve(0, blast);
    EXPECT_TRUE(alive(1, red));
    EXPECT_NE(card(1, green).kill_mode, 0) << "the green creature waits for the graveyard pass";
}

TEST_F(ResponseTest, TheComputersBlastAimsAtTheHumansCardsWithoutShowingAnything)
{
    // The computer's own creature is red as well, so it would pass the colour check; only the side
    // keeps it from being chosen.
    const int mine = place(1, creature_row(2, 2, CARD_COLOR_RED));
    const int theirs = place(0, creature_row(2, 2, CARD_COLOR_RED));
    const int blast = in_hand(1, row_of("card_228"));
    for (int trial = 0; trial < 6; ++trial) {
        Simulating simulation;
        card(1, blast).target_count = 0;
        cast_event(1, blast);
        ASSERT_EQ(card(1, blast).target_count, 1);
        EXPECT_EQ(card(1, blast).targets[0].player, 0);
        EXPECT_EQ(card(1, blast).targets[0].card, theirs);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_TRUE(alive(1, mine));
}

// A spell of the test whose resolution tells what it saw: the X, whether it was put into play as a copy, and
// its own colour and flags.
struct CopySeen {
    // The -1 values can be told from a real 0, so a script that never ran shows up in the checks.
    int x = -1;
    int free_copy = -1;
    int controller = -1;
    int color = -1;
    uint32_t flags = 0;
    int resolutions = 0;
};

TEST_F(ResponseTest, TheCopyResolvesWithTheXOfTheSpellItCopiesAlsoWhenThatWasACopy)
{
    // Static so that the lambda can reach it without a capture; for the same reason it outlives a
    // pass of the loop and is cleared at the start of each.
    static CopySeen seen;
    CardRecipe recipe;
    recipe.type = CARD_TYPE_SORCERY;
    recipe.colors = CARD_COLOR_GREEN;
    recipe.generic_cost = -1;
    const int x_sorcery = define_scripted(recipe, [](int player, int card_slot, int event) {
        // The script reacts to its resolution only, so casting and other events leave the record
        // as it was.
        if (event != EVENT_RESOLVE) return 0;
        seen.x = g_x_value;
        seen.free_copy = (g_land_can_be_played & TURN_FREE_COPY) != 0;
        seen.controller = player;
        seen.color = card(player, card_slot).color;
        seen.flags = card(player, card_slot).flags;
        ++seen.resolutions;
        // The script has to put its own card away, as any spell does when it has resolved.
        kill_card(player, card_slot, KILL_DESTROY);
        return 0;
    });
    for (bool copy_of_copy : {false, true}) {
        SCOPED_TRACE(copy_of_copy ? "copying a copy" : "copying a spell");
        reset_duel_state_tables();
        seen = CopySeen{};
        lands(0, COLOR_RED, 3);
        const int spell = spell_on_stack(1, x_sorcery);
        // This flag is what makes the original a copy itself, so the second pass checks that a
        // copy passes on its X just as well.
        if (copy_of_copy) card(1, spell).flags |= FLAG_LEAVE_WITHOUT_TRACE;
        // The X belongs to the spell on the stack; the script must still find 4 when the copy
        // resolves.
        g_x_value = 4;
        const int copier = in_hand(0, row_of("card_422"));
        EXPECT_EQ(send(0, copier, EVENT_CAN_CAST), 99);
        ASSERT_TRUE(cast(0, copier));
        EXPECT_EQ(seen.resolutions, 1);
        EXPECT_EQ(seen.x, 4);
        EXPECT_EQ(seen.free_copy, 1);
        EXPECT_EQ(seen.controller, 0);
        // The recipe is green, so red shows that the copy does not keep the colour of what it
        // copies.
        EXPECT_EQ(seen.color, CARD_COLOR_RED);
        EXPECT_TRUE(seen.flags & FLAG_LEAVE_WITHOUT_TRACE);
        // The bit must be gone after the copy has resolved, or later casts would be taken for free
        // copies too.
        EXPECT_EQ(g_land_can_be_played & TURN_FREE_COPY, 0);
        EXPECT_TRUE(alive(1, spell)) << "the copied spell still waits on the stack";
        EXPECT_FALSE(in_graveyard(0, x_sorcery)) << "the copy leaves no card behind";
    }
}

TEST_F(ResponseTest, OnlyInstantsAndSorceriesAreCopied)
{
    const int copier = in_hand(0, row_of("card_422"));
    // Each spell is put on top of the earlier ones and the answer follows the newest, so the
    // interrupt and the creature do not get in the way of the instant.
    spell_on_stack(1, spell_row(CARD_TYPE_INTERRUPT, CARD_COLOR_BLUE));
    EXPECT_EQ(send(0, copier, EVENT_CAN_CAST), 0);
    spell_on_stack(1, spell_row(CARD_TYPE_CREATURE, CARD_COLOR_GREEN));
    EXPECT_EQ(send(0, copier, EVENT_CAN_CAST), 0);
    spell_on_stack(1, spell_row(CARD_TYPE_INSTANT, CARD_COLOR_GREEN));
    EXPECT_EQ(send(0, copier, EVENT_CAN_CAST), 99);
}

TEST_F(ResponseTest, EachTinctureDyesACardInPlayItsOwnColour)
{
    const struct {
        int row_color;
        uint8_t bit;
    } tinctures[] = {{COLOR_BLACK, CARD_COLOR_BLACK}, {COLOR_BLUE, CARD_COLOR_BLUE}, {COLOR_GREEN, CARD_COLOR_GREEN},
                     {COLOR_RED, CARD_COLOR_RED},     {COLOR_WHITE, CARD_COLOR_WHITE}};
    // The creature has two colours, and the colour after dyeing must equal the single bit. Both
    // old colours have to go, and for the green and red rows the other one must not linger.
    const int creature = creature_row(2, 2, CARD_COLOR_GREEN | CARD_COLOR_RED);
    int seen = 0;
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
        if (std::string(g_card_function_names[row]) != "card_226") continue;
        const uint8_t bit = global_cards_data[row].colors;
        int color = -1;
        // The row holds a colour bit while lands() needs a colour number, so the table translates;
        // -1 means that the row is not of exactly one colour.
        for (const auto& t : tinctures)
            if (t.bit == bit) color = t.row_color;
        ASSERT_NE(color, -1) << "row " << row << " is of one colour";
        SCOPED_TRACE(row);
        reset_duel_state_tables();
        screen.sounds.clear();
        lands(0, color, 1);
        const int target = place(1, creature);
        const int tincture = in_hand(0, row);
        human.pick(1, target);
        ASSERT_TRUE(cast(0, tincture));
        EXPECT_EQ(card(1, target).color, bit);
        EXPECT_TRUE(card(1, target).flags & 0x2000);
        EXPECT_TRUE(screen.played(39));
        ++seen;
    }
    // One row for each of the five colours; the count also guards against a scan that matches
    // nothing.
    EXPECT_EQ(seen, 5);
}

TEST_F(ResponseTest, ATinctureDyesTheSpellBeingCastAndTheComputerDoesSoOnlyInTheHumansTurn)
{
    lands(0, COLOR_RED, 1);
    const int spell = spell_on_stack(1, spell_row(CARD_TYPE_SORCERY, CARD_COLOR_BLUE));
    int red_row = -1;
    // Rows of this function differ in colour alone, so both the name and the colour are needed to
    // find the red one.
    for (int row = 0; row < CARD_FIXED_ROWS; ++row)
        if (std::string(g_card_function_names[row]) == "card_226" && global_cards_data[row].colors == CARD_COLOR_RED)
            red_row = row;
    ASSERT_NE(red_row, -1);
    const int tincture = in_hand(0, red_row);
    EXPECT_EQ(send(0, tincture, EVENT_CAN_CAST), 99);
    ASSERT_TRUE(cast(0, tincture));
    // The sorcery was blue and stays on the stack, so the dye changes a spell and not just a card
    // in play.
    EXPECT_EQ(card(1, spell).color, CARD_COLOR_RED);

    const int theirs = in_hand(1, red_row);
    spell_on_stack(0, spell_row(CARD_TYPE_SORCERY, CARD_COLOR_BLUE));
    // Only the turn player changes between the two questions; the spell on the stack and the card
    // in hand stay the same.
    g_current_player = 1;
    EXPECT_EQ(send(1, theirs, EVENT_CAN_CAST), 0) << "not in its own turn";
    g_current_player = 0;
    EXPECT_EQ(send(1, theirs, EVENT_CAN_CAST), 99);
}

TEST_F(ResponseTest, TheComputerCountsADyeOfItsOwnColourOrOnTheHumansCardAsWasted)
{
    int green_row = -1;
    for (int row = 0; row < CARD_FIXED_ROWS; ++row)
        if (std::string(g_card_function_names[row]) == "card_226" && global_cards_data[row].colors == CARD_COLOR_GREEN)
            green_row = row;
    ASSERT_NE(green_row, -1);
    // Of the three targets only the computer's red creature makes the dye worthwhile: the first
    // belongs to the human, and the second is already green.
    place(0, creature_row(2, 2, CARD_COLOR_RED));
    place(1, creature_row(2, 2, CARD_COLOR_GREEN));
    place(1, creature_row(2, 2, CARD_COLOR_RED));
    const int tincture = in_hand(1, green_row);
    int wasted = 0;
    int useful = 0;
    for (int trial = 0; trial < 24; ++trial) {
        Simulating simulation;
        card(1, tincture).target_count = 0;
        // Each trial is judged alone, so the score of the one before must not add to it.
        g_ai_modifier = 0;
        cast_event(1, tincture);
        ASSERT_EQ(card(1, tincture).target_count, 1);
        const CardTargetPair target = card(1, tincture).targets[0];
        // Works out the verdict from the target that was really chosen, so the score can be
        // checked whichever creature the computer took.
        const bool expect_waste = target.player == 0 || (card(target.player, target.card).color & CARD_COLOR_GREEN);
        EXPECT_EQ(g_ai_modifier, expect_waste ? -72 : -24);
        (expect_waste ? wasted : useful)++;
    }
    // Both kinds of target must have come up in the 24 trials; otherwise one of the two scores
    // would have gone unchecked.
    EXPECT_GT(wasted, 0);
    EXPECT_GT(useful, 0);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
