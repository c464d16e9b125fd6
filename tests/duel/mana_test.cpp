// Mana: what a player can pay, the computer's automatic payment order, the human's payment prompt, cancelled
// payments, payment records, land counts and mana burn.
#include "duel_fixture.h"

using namespace duelfx;

namespace {

// Player 0 is the human and player 1 the computer. What is owed is the sum of the amounts already
// in g_mana_charge and the colour and number handed to charge_mana, which returns the amount paid,
// or 0 with g_spell_fizzled set when a payment fails. Sources in play count only once count_mana
// has declared them, and the human's answers must be queued on a ScriptedChooser before the
// charge, since the charge consumes them while it runs.
class ManaTest : public DuelTest {};

// Replaces the player's floating mana. The row also holds the COLOR_ANY total, so it is cleared
// whole and built up again through produce_mana, which keeps the total in step with the colours.
// Declared mana, choice sources and conversions live elsewhere and stay. Call it before opening a
// payment record: mana produced while a record is open belongs to that record.
void set_pool(int player, std::initializer_list<std::pair<int, int>> amounts)
{
    std::memset(g_raw_mana_available[player], 0, sizeof(g_raw_mana_available[player]));
    for (const auto& [color, n] : amounts) produce_mana(player, color, n);
}

// has_mana answers with how much could be paid, not with the number asked for, and with 0 when
// that falls short. Asking for one red gives 3, because the two floating and one declared black
// all convert. Asking for nothing gives 1, so the answer still reads as yes.
TEST_F(ManaTest, WhatAPlayerCanPay)
{
    struct Case {
        const char* what;
        int color;
        int n;
        int expected;
    } cases[] = {
        {"nothing asked", COLOR_RED, 0, 1},
        {"black from pool and declared", COLOR_BLACK, 3, 3},
        {"black beyond what there is", COLOR_BLACK, 4, 0},
        {"green through a choice source", COLOR_GREEN, 2, 2},
        {"red through a conversion from black", COLOR_RED, 1, 3},
        {"generic ignores artifact-only mana", COLOR_COLORLESS, 8, 8},
        {"generic, one too many", COLOR_COLORLESS, 9, 0},
        {"total ignores artifact-only mana", COLOR_ANY, 8, 8},
        {"an artifact's cost counts it", COLOR_ARTIFACT, 10, 10},
        {"white through the same choice source", COLOR_WHITE, 2, 2},
        {"blue beyond what is declared", COLOR_BLUE, 3, 0},
    };
    set_pool(0, {{COLOR_BLACK, 2}, {COLOR_COLORLESS, 1}, {COLOR_ARTIFACT, 2}});
    declare_mana_available(0, COLOR_BLACK, 1);
    declare_mana_available(0, COLOR_BLUE, 2);
    // One source of two mana, each green or white, given as a mask with one bit for each colour
    // index. It answers for 2 green or for 2 white, yet adds only 2 to the total.
    declare_mana_available_hex(0, (1 << COLOR_GREEN) | (1 << COLOR_WHITE), 2);
    declare_mana_color_conversion(0, COLOR_BLACK, COLOR_RED);
    // Pool 5 (2 artifact-only) + declared 3 + choice 2 = 10, of which 8 pay generic costs.
    for (const Case& test : cases) EXPECT_EQ(has_mana(0, test.color, test.n), test.expected) << test.what;
}

// Three are owed: one black by colour and two generic. Black takes one black, then the generic
// part takes the colourless and, going on by colour index, the second black, so the green is what
// remains.
TEST_F(ManaTest, TheComputerPaysColourlessFirstAndColoursInIndexOrder)
{
    set_pool(1, {{COLOR_BLACK, 2}, {COLOR_COLORLESS, 1}, {COLOR_GREEN, 1}});
    // Opened after the pool is filled, so the record holds only what the payment itself does: two
    // black and one colourless.
    begin_mana_payment_record(PAYMENT_RECORD_CAST);
    g_mana_charge[COLOR_COLORLESS] = 2;
    EXPECT_EQ(charge_mana(1, COLOR_BLACK, 1), 3);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_GREEN], 1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_BLACK], 0);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_COLORLESS], 0);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 1);
    EXPECT_EQ(g_recorded_mana_payments[0][COLOR_BLACK], 2);
    EXPECT_EQ(g_recorded_mana_payments[0][COLOR_COLORLESS], 1);
    // A finished payment must leave no charge behind, or the next charge_mana would add it to its
    // own cost.
    for (int k = 0; k < MANA_POOL_SLOTS; ++k) EXPECT_EQ(g_mana_charge[k], 0);
    EXPECT_EQ(g_max_x_value, -1);
    EXPECT_EQ(g_spell_fizzled, 0);
}

TEST_F(ManaTest, ArtifactOnlyManaPaysOnlyAnArtifactsCost)
{
    set_pool(1, {{COLOR_ARTIFACT, 2}});
    g_mana_charge[COLOR_COLORLESS] = 1;
    // The generic 1 was put in g_mana_charge beforehand, so a number of 0 here adds nothing and
    // simply starts the payment. The two floating mana are for artifacts only, so it fails and the
    // pool stays untouched.
    EXPECT_EQ(charge_mana(1, COLOR_COLORLESS, 0), 0);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ARTIFACT], 2);
    g_spell_fizzled = 0;
    // Exactly 2 are paid from a pool of 2, which also shows that the failed payment dropped its
    // generic charge: with that still owed the cost would be 3.
    EXPECT_EQ(charge_mana(1, COLOR_ARTIFACT, 2), 2);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);

    // Colourless pays an artifact only beyond the artifact-only mana the player can still bring.
    set_pool(1, {{COLOR_COLORLESS, 1}, {COLOR_ARTIFACT, 1}});
    // Both kinds could pay this cost. The artifact-only mana must go first, as the colourless one
    // can still pay for other things.
    EXPECT_EQ(charge_mana(1, COLOR_ARTIFACT, 1), 1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_COLORLESS], 1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ARTIFACT], 0);
}

// With nothing floating, the computer has to tap lands during the payment. One green and one
// generic are owed: the first forest pays the green and the second the generic, so the swamp is
// left for later.
TEST_F(ManaTest, TheComputerTapsItsLandsForWhatIsOwed)
{
    const int forest1 = put_in_play(1, basic_land_row(COLOR_GREEN));
    const int forest2 = put_in_play(1, basic_land_row(COLOR_GREEN));
    const int swamp = put_in_play(1, basic_land_row(COLOR_BLACK));
    // Declares the mana of the lands just put in play; the payment looks for its sources among
    // what is declared.
    count_mana();
    g_mana_charge[COLOR_COLORLESS] = 1;
    EXPECT_EQ(charge_mana(1, COLOR_GREEN, 1), 2);
    EXPECT_TRUE(card(1, forest1).state & STATE_TAPPED);
    // The generic part was paid by the first admitted source: the second forest.
    EXPECT_TRUE(card(1, forest2).state & STATE_TAPPED);
    EXPECT_FALSE(card(1, swamp).state & STATE_TAPPED);
    // The mana of the tapped lands goes through the pool, so a total of 0 shows that each land
    // made just what was owed and nothing was left to burn.
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);
    EXPECT_EQ(g_stack_size, 0) << "the lands' abilities resolved";
}

// The held land was put in play first, so order alone would choose it. The first payment must pass
// over it for the free one; the second finds no other red source and takes it, so the flag delays
// a land and does not forbid it.
TEST_F(ManaTest, LandsHeldBackFromAutomaticPaymentAreUsedLast)
{
    const int held = put_in_play(1, basic_land_row(COLOR_RED));
    const int free_land = put_in_play(1, basic_land_row(COLOR_RED));
    card(1, held).state |= STATE_HELD_FROM_AUTOPAY;
    count_mana();
    EXPECT_EQ(charge_mana(1, COLOR_RED, 1), 1);
    EXPECT_FALSE(card(1, held).state & STATE_TAPPED);
    EXPECT_TRUE(card(1, free_land).state & STATE_TAPPED);
    // Counted again because one land is now tapped: the declarations have to match what can still
    // be used.
    count_mana();
    EXPECT_EQ(charge_mana(1, COLOR_RED, 1), 1) << "the computer's later passes admit it";
    EXPECT_TRUE(card(1, held).state & STATE_TAPPED);
}

// A number of -1 asks for an X, and the amount chosen ends up in g_x_value. In the search
// (g_duel_ai_mode_state of 1) the amount varies between trials from 1 up to the 5 that float;
// outside it the computer pays all 5.
TEST_F(ManaTest, TheComputersXIsNeverAboveWhatItCanPayAndInItsSearchUsuallyBelow)
{
    int below = 0;
    const int trials = 300;
    for (int i = 0; i < trials; ++i) {
        // Each trial spends from the pool, so it is filled again to keep the upper limit at 5.
        set_pool(1, {{COLOR_COLORLESS, 5}});
        g_duel_ai_mode_state = 1;
        ++g_ai_search_try_count;  // each charge a trial of its own, as the search's are
        ASSERT_GT(charge_mana(1, COLOR_COLORLESS, -1), 0);
        ASSERT_GE(g_x_value, 1);
        ASSERT_LE(g_x_value, 5);
        if (g_x_value < 5) ++below;
    }
    // The bounds are wide because the choice varies: of 300 trials, more than 150 and fewer than
    // 250 must fall below 5. Both sides matter, as the search should try smaller amounts often and
    // still reach the full one.
    EXPECT_GT(below, trials / 2);
    EXPECT_LT(below, trials * 5 / 6);
    g_duel_ai_mode_state = 0;
    set_pool(1, {{COLOR_COLORLESS, 5}});
    EXPECT_EQ(charge_mana(1, COLOR_COLORLESS, -1), 5);
    EXPECT_EQ(g_x_value, 5);
}

// An empty pool makes charge_mana return 0, the same number a failed payment gives. Callers have
// to tell the two apart by g_spell_fizzled, which stays 0 here.
TEST_F(ManaTest, AnXPaidWithNothingIsZero)
{
    set_pool(1, {});
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(charge_mana(1, COLOR_COLORLESS, -1), 0);
    EXPECT_EQ(g_spell_fizzled, 0) << "an X of 0 is no cancel";
    EXPECT_EQ(g_x_value, 0);
}

// ---- the human's payment ----------------------------------------------------------------------------------------

TEST_F(ManaTest, TheHumanPaysByClickingPoolAndLands)
{
    ScriptedChooser chooser;
    chooser.install();
    set_pool(0, {{COLOR_GREEN, 1}});
    const int mountain = put_in_play(0, basic_land_row(COLOR_RED));
    count_mana();
    chooser.click_pool(0, COLOR_GREEN);
    chooser.pick(0, mountain);
    g_mana_charge[COLOR_COLORLESS] = 1;
    EXPECT_EQ(charge_mana(0, COLOR_GREEN, 1), 2);
    EXPECT_TRUE(card(0, mountain).state & STATE_TAPPED);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);
    // Two answers and two requests: once nothing is owed the payment ends by itself, without
    // waiting for a Done.
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(chooser.requests[0].request_mode, 1) << "mana is still owed";
    EXPECT_EQ(chooser.requests[0].player, 0);
}

// Where the mana floating in the pool pays what is owed, and in one way only, the payment ends with it, unasked; where
// the player could choose which floating mana goes, or an X is the player's to choose, or the pool cannot pay it all,
// the payment asks (here the question is answered with Cancel, and nothing is paid).
TEST_F(ManaTest, ThePoolEndsAPaymentWhereItPaysTheRestOneWay)
{
    using Amounts = std::vector<std::pair<int, int>>;
    struct Case {
        const char* what;
        Amounts owed;
        Amounts pool;
        bool black_pays_red;  // a conversion of black mana into red
        bool ends;
    };
    const Case cases[] = {
        {"its own colour", {{COLOR_GREEN, 1}}, {{COLOR_GREEN, 1}}, false, true},
        {"a colour and generic from one kind", {{COLOR_GREEN, 1}, {COLOR_COLORLESS, 1}}, {{COLOR_GREEN, 2}}, false, true},
        {"generic from all that floats", {{COLOR_COLORLESS, 2}}, {{COLOR_GREEN, 1}, {COLOR_RED, 1}}, false, true},
        {"an artifact's cost from mana for artifacts", {{COLOR_ARTIFACT, 1}}, {{COLOR_ARTIFACT, 1}}, false, true},
        {"generic from one of two kinds", {{COLOR_COLORLESS, 1}}, {{COLOR_GREEN, 1}, {COLOR_RED, 1}}, false, false},
        {"more than floats", {{COLOR_COLORLESS, 2}}, {{COLOR_GREEN, 1}}, false, false},
        {"a colour that does not float", {{COLOR_BLUE, 1}}, {{COLOR_GREEN, 3}}, false, false},
        {"an X", {{COLOR_COLORLESS, -1}}, {{COLOR_GREEN, 3}}, false, false},
        {"mana for artifacts with an artifact's and a generic cost", {{COLOR_ARTIFACT, 1}, {COLOR_COLORLESS, 1}},
         {{COLOR_ARTIFACT, 1}, {COLOR_COLORLESS, 1}}, false, false},
        {"a colour another pays through a conversion", {{COLOR_RED, 1}}, {{COLOR_RED, 1}, {COLOR_BLACK, 1}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a duel of its own, or pool mana, conversions and charges from one would
        // change how many ways the next can be paid.
        reset_duel_for_test();
        ScriptedChooser chooser;
        chooser.install();
        // The only queued answer. A case that ends by itself leaves it unused; a case that asks
        // takes it as Cancel, since something is still owed.
        chooser.done();
        set_pool(0, {});
        int floating = 0;
        // Does the work of set_pool by hand, to add up what floats for the checks below.
        for (const auto& [color, n] : c.pool) {
            produce_mana(0, color, n);
            floating += n;
        }
        if (c.black_pays_red) declare_mana_color_conversion(0, COLOR_BLACK, COLOR_RED);
        int owed = 0;
        // All amounts but the last go into g_mana_charge and the last is passed to charge_mana, as
        // a card's cost is split. For one green and one generic, the green is stored, the generic
        // is passed, and owed comes to 2.
        for (size_t k = 0; k + 1 < c.owed.size(); ++k) {
            g_mana_charge[c.owed[k].first] += c.owed[k].second;
            owed += c.owed[k].second;
        }
        // For the X case this adds -1, which is no real amount; owed is read only for cases that
        // end, and that one asks.
        owed += c.owed.back().second;
        g_spell_fizzled = 0;
        const int paid = charge_mana(0, c.owed.back().first, c.owed.back().second);
        if (c.ends) {
            EXPECT_EQ(paid, owed);
            EXPECT_EQ(chooser.requests.size(), 0u) << "nothing to ask";
            EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], floating - owed);
        } else {
            EXPECT_EQ(paid, 0);
            EXPECT_EQ(chooser.requests.size(), 1u) << "the payment asks";
            EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], floating) << "the Cancel gave everything back";
        }
    }
    g_spell_fizzled = 0;
}

// A single answer pays 3 of the 5 colourless: the double click repeats the same kind until the
// cost is met, not until the kind runs out, and the red is not touched.
TEST_F(ManaTest, ADoubleClickPaysAllThatCanGo)
{
    ScriptedChooser chooser;
    chooser.install();
    // Two kinds float: which pays is the player's choice, and the payment asks.
    set_pool(0, {{COLOR_COLORLESS, 5}, {COLOR_RED, 1}});
    chooser.click_pool(0, COLOR_COLORLESS, true);
    EXPECT_EQ(charge_mana(0, COLOR_COLORLESS, 3), 3);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_COLORLESS], 2);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_RED], 1);
    EXPECT_EQ(chooser.requests.size(), 1u);
}

TEST_F(ManaTest, PoolManaPaysThroughAConversion)
{
    ScriptedChooser chooser;
    chooser.install();
    set_pool(0, {{COLOR_RED, 1}});
    declare_mana_color_conversion(0, COLOR_RED, COLOR_GREEN);
    chooser.click_pool(0, COLOR_RED);
    // The number of requests is not checked, so the test holds whether the click pays or the pool
    // ends the payment by itself.
    EXPECT_EQ(charge_mana(0, COLOR_GREEN, 1), 1);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);
}

// A cancelled payment gives back what it took: the lands it tapped untap, their mana leaves the pool, and the
// mana that floated before it is floating again.
TEST_F(ManaTest, CancellingAfterTappingTwoLandsUntapsThemAndKeepsOnlyWhatFloatedBefore)
{
    ScriptedChooser chooser;
    chooser.install();
    const int forest1 = put_in_play(0, basic_land_row(COLOR_GREEN));
    const int forest2 = put_in_play(0, basic_land_row(COLOR_GREEN));
    count_mana();
    set_pool(0, {{COLOR_BLACK, 1}});
    chooser.click_pool(0, COLOR_BLACK);
    chooser.pick(0, forest1);
    chooser.pick(0, forest2);
    // One black and two forests make 3 of the 4 owed, so Done comes with one still owed and acts
    // as a cancel.
    chooser.done();
    // The black was floating before the record opened, which is why the cancel returns it to the
    // pool, while the forests' green, made during the payment, is removed.
    begin_mana_payment_record(PAYMENT_RECORD_CAST);
    EXPECT_EQ(charge_mana(0, COLOR_COLORLESS, 4), 0);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(card(0, forest1).state & STATE_TAPPED);
    EXPECT_FALSE(card(0, forest2).state & STATE_TAPPED);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 0);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_BLACK], 1);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 1);
    // No count_mana runs between the cancel and this check, so calling the payment off must itself
    // declare the untapped lands again.
    EXPECT_EQ(has_mana(0, COLOR_GREEN, 2), 2) << "the forests are declared again";
    for (int k = 0; k < 7; ++k) EXPECT_EQ(g_recorded_mana_payments[0][k], 0) << "the record holds nothing of it";
    for (int k = 0; k < MANA_POOL_SLOTS; ++k) EXPECT_EQ(g_mana_charge[k], 0);
    EXPECT_EQ(g_x_value, 0);
}

// A chooser that answers at once and keeps giving an answer that changes nothing (a click on a source that
// cannot be used now) has the payment called off soon, with what it took given back; a person is asked on,
// for a person may answer otherwise the next time.
TEST_F(ManaTest, AnswersThatChangeNothingCallOffAChoosersPaymentButNotAPersons)
{
    for (const bool person : {false, true}) {
        SCOPED_TRACE(person ? "a person" : "a chooser");
        reset_duel_for_test();
        ScriptedChooser chooser;
        chooser.install();
        headless_duel_screen_set_interactive(person ? 1 : 0);
        const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
        const int tapped_forest = put_in_play(0, basic_land_row(COLOR_GREEN));
        // Tapped before count_mana, so its mana is not declared and a click on it can never pay
        // anything.
        card(0, tapped_forest).state |= STATE_TAPPED;
        count_mana();
        chooser.pick(0, forest);
        // Forty useless answers are well past the limit of 20 checked below, so a chooser's
        // payment has to stop on its own before reaching the Done.
        for (int i = 0; i < 40; ++i) chooser.pick(0, tapped_forest);  // used already: nothing happens
        chooser.done();  // a person's Cancel in the end
        EXPECT_EQ(charge_mana(0, COLOR_GREEN, 2), 0);
        EXPECT_EQ(g_spell_fizzled, 1);
        EXPECT_FALSE(card(0, forest).state & STATE_TAPPED) << "the forest used is given back";
        EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);
        const size_t asked = chooser.requests.size();
        if (person) {
            // One for the forest that paid, 40 for clicks that did nothing and one for the final
            // Cancel.
            EXPECT_EQ(asked, 42u) << "every answer was the person's";
        } else {
            EXPECT_GT(asked, 2u);
            EXPECT_LE(asked, 20u) << "called off soon";
        }
        // The setting belongs to the screen and not to the chooser object, so it is put back for
        // the tests that follow. Only EXPECT checks come before it in the loop, so it is reached
        // even when one fails.
        headless_duel_screen_set_interactive(0);
        g_spell_fizzled = 0;
    }
}

// With a stop point set for this player, Done does not cancel a payment that still owes something;
// it is passed over and the question comes again. Hence two requests: the Done, then the click on
// blue that pays.
TEST_F(ManaTest, DoneWithAStopPointSetEndsOnlyWhenNothingIsOwed)
{
    ScriptedChooser chooser;
    chooser.install();
    // Blue and red float for one generic mana: the payment asks which.
    set_pool(0, {{COLOR_BLUE, 1}, {COLOR_RED, 1}});
    g_stop_phase = 30;
    g_stop_phase_player = 0;
    chooser.done();
    chooser.click_pool(0, COLOR_BLUE);
    EXPECT_EQ(charge_mana(0, COLOR_COLORLESS, 1), 1);
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_RED], 1);
}

// The creature is no mana source, so each pick of it changes nothing. Far more answers are queued
// than may be used: the payment must give up by its own count, not because the answers ran out.
TEST_F(ManaTest, AHumanWhoNeverPaysIsLetGo)
{
    ScriptedChooser chooser;
    chooser.install();
    const int bear = put_in_play(0, define_creature(2, 2));
    for (int i = 0; i < 600; ++i) chooser.pick(0, bear);
    EXPECT_EQ(charge_mana(0, COLOR_RED, 1), 0);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(chooser.requests.size(), 16u) << "sixteen answers in a row that changed nothing";
}

// In the simulation nobody can be asked, so player 0 pays the computer's way. No chooser is
// installed, and the screen's count of selections must stay at 0.
TEST_F(ManaTest, TheHumanInTheSimulationPaysAutomatically)
{
    set_pool(0, {{COLOR_WHITE, 2}});
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(charge_mana(0, COLOR_WHITE, 2), 2);
    EXPECT_EQ(headless_duel_screen_counts()->selections, 0);
}

// ---- cost modifiers and card costs ------------------------------------------------------------------------------

TEST_F(ManaTest, CardCostsWithTheColourModifiers)
{
    CardRecipe red;
    red.colors = CARD_COLOR_RED;
    red.colored_cost = 1;
    red.generic_cost = 1;
    const int spell = put_in_hand(0, define_card(red));
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.colors = CARD_COLOR_COLORLESS;
    artifact.colored_cost = 0;
    artifact.generic_cost = 2;
    const int relic = put_in_hand(0, define_card(artifact));

    set_pool(0, {{COLOR_RED, 2}});
    EXPECT_EQ(can_pay_card_mana_cost(0, 0, spell), 1);
    EXPECT_EQ(can_pay_card_mana_cost(0, 0, relic), 1);
    // The red spell costs one red and one generic. This adds one more, so two floating red no
    // longer suffice, while three do further down.
    g_mana_cost_modifiers_by_color[COLOR_RED] = 1;
    EXPECT_EQ(can_pay_card_mana_cost(0, 0, spell), 0) << "the modifier makes it cost three";
    EXPECT_EQ(can_pay_card_mana_cost(0, 0, relic), 1) << "an artifact's colour has no modifier";
    // Nothing asked still needs the modifier: the answer is what the player could pay of it.
    EXPECT_EQ(has_mana_w_global_cost_mod(0, spell, COLOR_COLORLESS, 0), 2);
    // No modifier applies to the artifact, so nothing at all is asked, and has_mana's plain yes of
    // 1 comes back instead of an amount.
    EXPECT_EQ(has_mana_w_global_cost_mod(0, relic, COLOR_COLORLESS, 0), 1);
    set_pool(0, {{COLOR_RED, 3}});
    EXPECT_EQ(can_pay_card_mana_cost(0, 0, spell), 1);
    // A player or a card number out of range is answered with 0 instead of being looked up.
    EXPECT_EQ(can_pay_card_mana_cost(-1, 0, spell), 0);
    EXPECT_EQ(can_pay_card_mana_cost(0, 0, 140), 0);

    g_mana_charge[COLOR_COLORLESS] = 1;
    EXPECT_EQ(charge_mana_w_global_cost_mod(1, -1, COLOR_RED, 0), 0) << "player 1 has nothing";
    g_spell_fizzled = 0;
    // The board put back after that payment is judged again, and the modifiers are the cards' own: this one, set
    // by hand, is set again.
    g_mana_cost_modifiers_by_color[COLOR_RED] = 1;
    set_pool(1, {{COLOR_RED, 3}});
    const int theirs = put_in_hand(1, define_card(red));
    g_mana_charge[COLOR_COLORLESS] = 1;
    EXPECT_EQ(charge_mana_w_global_cost_mod(1, theirs, COLOR_RED, 1), 2) << "paid three, one of them the modifier";
    // The returned 2 leaves the modifier out, so the pool is what shows that all three were taken:
    // one red, one generic and one for the modifier.
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);
}

// ---- payment records --------------------------------------------------------------------------------------------

TEST_F(ManaTest, ARecordGivesBackExactlyWhatItHoldsAndOnlyOnce)
{
    set_pool(1, {{COLOR_BLUE, 1}});
    begin_mana_payment_record(PAYMENT_RECORD_CAST);
    produce_mana(1, COLOR_RED, 1);  // the outer casting's own, before the inner one began
    begin_mana_payment_record(PAYMENT_RECORD_ACTIVATION);
    EXPECT_EQ(charge_mana(1, COLOR_BLUE, 1), 1);
    EXPECT_EQ(call_off_recorded_casting(1), 1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_BLUE], 1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_RED], 1) << "what the outer casting holds is not the inner one's to give";
    // Made after the first call-off, while the inner record is still open. Were that record not
    // emptied, the second call would pay the blue back twice or take this green away; the total of
    // 3 rules out both.
    produce_mana(1, COLOR_GREEN, 1);
    call_off_recorded_casting(1);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_GREEN], 1) << "a second call puts nothing back";
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 3);
    // Ends the inner record, then below the outer one; a third end finds none open and returns 0,
    // and so does a call-off.
    EXPECT_EQ(end_mana_payment_record(), 1);
    EXPECT_EQ(g_recorded_mana_payments[0][COLOR_BLUE], 0) << "the inner payment, called off, never joins the outer record";
    EXPECT_EQ(end_mana_payment_record(), 1);
    EXPECT_EQ(end_mana_payment_record(), 0);
    EXPECT_EQ(call_off_recorded_casting(1), 0);
}

using ManaDeathTest = ManaTest;

// The suite name ends in DeathTest, which makes GoogleTest run it ahead of the ordinary suites.
// The loop opens one record more than there is room for, and the exit happens in a child process,
// so this process's records are not filled.
TEST_F(ManaDeathTest, PaymentRecordsNestingPastTheirRoomIsFatal)
{
    EXPECT_EXIT(
        {
            for (int i = 0; i <= MANA_PAYMENT_RECORDS; ++i) begin_mana_payment_record(PAYMENT_RECORD_CAST);
        },
        ::testing::ExitedWithCode(255), "nest too deeply");
}

// ---- declarations and land counts -------------------------------------------------------------------------------

TEST_F(ManaTest, ChoiceSourceAndConversionListsStayEndedAndBounded)
{
    // An entry keeps the amount in its upper 16 bits and the colour mask in the lower ones, and -1
    // ends the list. One mana of mask 0x6 is stored as 0x10006, two of 0x18 as 0x20018. A mask of
    // 0 names no colour and adds no entry.
    declare_mana_available_hex(0, 0x6, 1);
    declare_mana_available_hex(0, 0x18, 2);
    declare_mana_available_hex(0, 0, 5);
    EXPECT_EQ(g_raw_mana_available_hex[0][0], (1 << 16) | 0x6);
    EXPECT_EQ(g_raw_mana_available_hex[0][1], (2 << 16) | 0x18);
    EXPECT_EQ(g_raw_mana_available_hex[0][2], -1);
    // Removing an entry moves the later ones down; a gap or a lost end mark would make readers
    // stop early or run on.
    undeclare_mana_available_hex(0, 0x6, 1);
    EXPECT_EQ(g_raw_mana_available_hex[0][0], (2 << 16) | 0x18);
    EXPECT_EQ(g_raw_mana_available_hex[0][1], -1);
    // However many are declared, the last slot must keep the end mark.
    for (int i = 0; i < 60; ++i) declare_mana_available_hex(0, 0x2, 1);
    EXPECT_EQ(g_raw_mana_available_hex[0][CHOICE_SOURCE_ENTRIES - 1], -1);
    // Conversions are stored as the target colour in the upper 16 bits and the source in the
    // lower. Equal ones are not merged: of these twelve, ten fill slots 0 to 9, slot 10 keeps the
    // end mark and the rest are dropped.
    for (int i = 0; i < 12; ++i) declare_mana_color_conversion(1, COLOR_RED, COLOR_BLUE);
    EXPECT_EQ(g_mana_color_conversions[1][9], (COLOR_BLUE << 16) | COLOR_RED);
    EXPECT_EQ(g_mana_color_conversions[1][10], -1);
    declare_mana_color_conversion(0, 0, COLOR_BLUE);
    EXPECT_EQ(g_mana_color_conversions[0][0], -1);
    // Counting starts both lists anew for both players. No land is in play to declare anything, so
    // they stay empty.
    count_mana();
    EXPECT_EQ(g_raw_mana_available_hex[0][0], -1);
    EXPECT_EQ(g_mana_color_conversions[1][0], -1);
}

// A land counts once under each basic type it has, but only once in the COLOR_ANY total. Player
// 0's plains, changed dual land and land without a basic type give four type counts (5, 2, 4 and
// 0) for three lands.
TEST_F(ManaTest, LandsAreCountedByTypeWithTheirLandWordChanges)
{
    CardRecipe dual;
    dual.type = CARD_TYPE_LAND;
    dual.subtype = CARD_SUBTYPE_DUAL_LAND;
    dual.colors = CARD_COLOR_BLACK | CARD_COLOR_RED;
    dual.flags = CARD_FLAG_MANA_SOURCE;
    dual.card_id = 9;  // swamp and mountain
    const int dual_row = create_a_card_type(define_card(dual));
    ASSERT_NE(dual_row, -1);
    CardRecipe plain;
    plain.type = CARD_TYPE_LAND;
    plain.card_id = 4999;
    const int plain_row = define_card(plain);

    put_in_play(0, basic_land_row(COLOR_WHITE));
    const int changed = put_in_play(0, dual_row);
    card(0, changed).land_word_map[1] = 2;  // its swamp now reads island
    put_in_play(0, plain_row);
    put_in_play(1, dual_row);
    // A land in hand must not count: player 1's total stays 1.
    put_in_hand(1, basic_land_row(COLOR_BLUE));
    C_count_colors_of_lands_in_play();
    EXPECT_EQ(g_basiclandtypes_controlled[0][5], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[0][2], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[0][4], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[0][1], 0);
    EXPECT_EQ(g_basiclandtypes_controlled[0][0], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[0][COLOR_ANY], 3);
    EXPECT_EQ(g_basiclandtypes_controlled[1][1], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[1][4], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_ANY], 1);
    EXPECT_EQ(g_mana_pool_colorless_components[1], CARD_COLOR_BLACK | CARD_COLOR_RED);
    // Slot 0 is player 1's dual land, the first card put on that side. Its word map is its own, so
    // it still has type 1, although the same card on player 0's side reads differently.
    EXPECT_EQ(card_has_basic_land_type(1, 0, 1), 1);
    EXPECT_EQ(card_has_basic_land_type(1, 0, 3), 0);
}

// ---- mana burn --------------------------------------------------------------------------------------------------

// A card of the computer that, asked before mana burn, spends two floating mana when activated.
int mana_sink(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    if (event == EVENT_SPEND_BEFORE_BURN) g_event_result = 1;
    if (event == EVENT_ACTIVATE && g_raw_mana_available[player][COLOR_ANY] >= 2) {
        unproduce_mana(player, COLOR_BLACK, 2);
        global_card_instances[player][card].counters = 2;
    }
    return 0;
}

// Player 1 starts with three black; the sink takes two and the last one burns, for a life of 19.
// Player 0 has no such card and loses one life for each of three green, ending at 17. Each burn
// shows its own dialog.
TEST_F(ManaTest, FloatingManaBurnsAfterTheComputerSpentWhatItCould)
{
    const int sink = put_in_play(1, define_creature(0, 1, mana_sink));
    set_pool(0, {{COLOR_GREEN, 3}});
    set_pool(1, {{COLOR_BLACK, 3}});
    g_current_phase = 30;
    resolve_mana_burn();
    EXPECT_EQ(card(1, sink).counters, 2) << "the sink spent two";
    EXPECT_EQ(g_life[0], 17);
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_ANY], 0);
    EXPECT_EQ(headless_duel_screen_counts()->mana_burn_dialogs, 2);
    EXPECT_EQ(calls_of(EVENT_SPEND_BEFORE_BURN).size(), 1u) << "asked once: it spent nothing more";
    EXPECT_EQ(g_stack_size, 0);
}

// One black is less than the sink needs, so an unspent pool would prove little; the empty call log
// is what shows that the card was not even asked. The mana still burns for one.
TEST_F(ManaTest, BeforeCombatDamageTheComputerSpendsNothing)
{
    put_in_play(1, define_creature(0, 1, mana_sink));
    set_pool(1, {{COLOR_BLACK, 1}});
    g_current_phase = 20;
    g_duel_ai_mode_state = 1;
    resolve_mana_burn();
    EXPECT_TRUE(calls_of(EVENT_SPEND_BEFORE_BURN).empty());
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(headless_duel_screen_counts()->mana_burn_dialogs, 0) << "no dialog in the simulation";
}

}  // namespace
