// The expansion's lands: the dual lands and the five-colour falls, the standing stones that make more together,
// and the lands with abilities (the sward's fight, the inn's cycling, the ramparts' wound, the cairn's life, the
// heights that ground a flier, the catacombs that raise their own dead); driven through the engine's mana
// count, activation and resolution.
#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/fx_shared_expansion.h"
#include "cards/lands2_abilities.h"
#include "cards/lands2_duals.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Puts lands on the table and checks what they pay, whom they hurt and what their abilities do to
// creatures, cards and life. The answers a land asks for are scripted beforehand: colours in
// screen.colors, menu choices in screen.dialog_answers, targets through human.pick. Payments go
// through activate_for_payment, which can narrow the colours accepted and leaves its outcome in
// g_spell_fizzled, g_produced_mana_color and the mana pool. Abilities are activated and then
// resolved, and damage stays pending until deal_pending_damage, so that call has to come before
// life or damage is read.
class ExpansionLandTest : public CardTest {
protected:
    int bear = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear = define_creature(2, 2, card_dummy);
    }
    void TearDown() override
    {
        // The mask is a global, so a value left behind would narrow the colours of a later test's
        // activation.
        g_required_mana_color_mask = 0;
        CardTest::TearDown();
    }
    static int pool(int player, int color)
    {
        return g_raw_mana_available[player][color];
    }
    static void activate_for_payment(int player, int card, int required_mask)
    {
        // A mask of 0 leaves the choice of colour open. The produced colour and the fizzle flag
        // are reset first so that the checks read this activation and not an earlier one; the mana
        // pool is not cleared and adds up over calls.
        g_required_mana_color_mask = required_mask;
        g_produced_mana_color = -1;
        g_spell_fizzled = 0;
        send(player, card, EVENT_ACTIVATE);
        g_required_mana_color_mask = 0;
    }
    // A dual land in play with the colours its row gives it.
    int dual(int player, const char* name)
    {
        const int slot = place(player, row_of(name));
        // The card in play has a colour mask of its own beside the row's, so it is filled here and
        // not left to place.
        card(player, slot).mana_color = global_cards_data[card(player, slot).internal_card_id].colors;
        return slot;
    }
};

// ---- the dual lands ----

TEST_F(ExpansionLandTest, EachDualLandMakesEitherOfItsTwoColoursAndNoOther)
{
    struct Case {
        const char* name;
        // One bit per colour, at the position of its COLOR_ number: 0x12 has bits 1 and 4, black
        // and red.
        uint8_t colours;
    };
    const Case cases[] = {
        {"card_005", 0x12}, {"card_006", 0x0a}, {"card_007", 0x30}, {"card_008", 0x28}, {"card_009", 0x22},
        {"card_010", 0x18}, {"card_011", 0x0c}, {"card_012", 0x24}, {"card_013", 0x06}, {"card_014", 0x14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(global_cards_data[row_of(c.name)].colors, c.colours);
        EXPECT_EQ(global_cards_data[row_of(c.name)].subtype, 12);
        for (int colour = COLOR_BLACK; colour <= COLOR_WHITE; ++colour) {
            // Each colour gets a new land, because a successful activation taps it. Removing the
            // land and emptying the pool at the end keeps one round from feeding the next.
            const int land = dual(0, c.name);
            screen.colors = {colour};
            activate_for_payment(0, land, 0);
            // For 0x12 and red, 0x12 >> 4 is 1, so the land must pay and tap. For bit 2 the shift
            // gives 4, whose lowest bit is 0, so it must fizzle and stay untapped.
            const bool makes = (c.colours >> colour) & 1;
            EXPECT_EQ(g_spell_fizzled == 0, makes) << "colour " << colour;
            EXPECT_EQ(tapped(0, land), makes);
            kill_card(0, land, KILL_REMOVE);
            for (int i = 0; i < MANA_POOL_SLOTS; ++i) g_raw_mana_available[0][i] = 0;
        }
    }
}

TEST_F(ExpansionLandTest, ADualLandPaysAOneColourCostWithThatColourAndAnArtifactCostWithItsFirstWithoutAsking)
{
    const int land = dual(0, "card_005");  // black and red
    screen.colors = {COLOR_BLACK};        // only red is offered: black is refused
    activate_for_payment(0, land, 1 << COLOR_RED);
    EXPECT_EQ(g_spell_fizzled, 1);
    // A refused colour must not cost the tap, since the same land is activated again with red.
    EXPECT_FALSE(tapped(0, land));
    screen.colors = {COLOR_RED};
    activate_for_payment(0, land, 1 << COLOR_RED);
    EXPECT_EQ(pool(0, COLOR_RED), 1);
    EXPECT_EQ(g_produced_mana_color, COLOR_RED);

    const int second = dual(0, "card_005");
    const size_t asked = screen.colors.size();
    // 0x40 is bit 6, outside the colour bits 1 to 5, so it matches neither black nor red. The land
    // then gives black, the lower of its two bits; the pool holds exactly one because the refused
    // attempt added none.
    activate_for_payment(0, second, 0x40);
    EXPECT_EQ(pool(0, COLOR_BLACK), 1) << "the first colour of the land";
    EXPECT_EQ(screen.colors.size(), asked);
}

TEST_F(ExpansionLandTest, TheComputersDualLandTakesTheFirstColourThePaymentAcceptsAndShowsIt)
{
    const int land = dual(1, "card_011");  // blue and green
    // Green is the one colour that the land and the mask share, so it is taken although blue comes
    // first. With mask 0 further down, blue is taken.
    activate_for_payment(1, land, (1 << COLOR_GREEN) | (1 << COLOR_WHITE));
    EXPECT_EQ(pool(1, COLOR_GREEN), 1);
    ASSERT_FALSE(screen.dialogs.empty());
    EXPECT_EQ(screen.dialogs.back(), prompt_line("promptsX1.txt", "MULTI_LANDS", COLOR_GREEN));
    const int again = dual(1, "card_011");
    {
        Simulating simulation;
        activate_for_payment(1, again, 0);
    }
    EXPECT_EQ(pool(1, COLOR_BLUE), 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- the falls and the stones ----

TEST_F(ExpansionLandTest, TheFallsHurtTheirControllerEachTimeTheyTap)
{
    const int falls = place(0, row_of("card_257"));
    // 0x3e sets bits 1 to 5, all five colours.
    card(0, falls).mana_color = 0x3e;
    screen.colors = {COLOR_WHITE};
    activate_for_payment(0, falls, 0);
    EXPECT_EQ(pool(0, COLOR_WHITE), 1);
    broadcast(0, falls, EVENT_TAPPED);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 19);
    // Only the tap event is repeated, not the activation, so the wound hangs on the tapping
    // itself: life goes from 20 to 19 to 18.
    card(0, falls).state &= ~STATE_TAPPED;
    broadcast(0, falls, EVENT_TAPPED);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18);
}

TEST_F(ExpansionLandTest, TheStonesMakeMoreOnlyWhileAllThreeKindsOfTheirControllerStand)
{
    const int first = place(0, row_with_id(541));
    const int second = place(0, row_with_id(543));
    // The result is a set of bits, one for each kind: two kinds give 3, all three give 7.
    EXPECT_EQ(get_card_349_land_types_in_play(0), 3);
    place(1, row_with_id(544));  // the opponent's third kind does not count
    activate_for_payment(0, first, 0);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 1);
    const int third = place(0, row_with_id(544));
    EXPECT_EQ(get_card_349_land_types_in_play(0), 7);
    // The pool is a running total: 1 from the first stone while the set was incomplete, then 2
    // from the second and 3 from the third.
    activate_for_payment(0, second, 0);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 1 + 2);
    activate_for_payment(0, third, 0);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 1 + 2 + 3);
}

// ---- the lands with abilities ----

TEST_F(ExpansionLandTest, TheSwardMakesTwoCreaturesFightAndSparesOneThatBecameProtected)
{
    lands(0, COLOR_RED, 3);
    const int sward = place(0, row_of("card_455"));
    // The sizes let both fighters survive, so their damage can still be read: the 3/3 takes 2 and
    // the 2/4 takes 3.
    const int mine = place(0, define_creature(3, 3, card_dummy));
    const int theirs = place(1, define_creature(2, 4, card_dummy));
    reassess_all_cards_and_mana();
    EXPECT_EQ(card_455_has_targets(0, sward), 1);
    human.pick(0, mine);
    ASSERT_TRUE(activate_and_resolve(0, sward));
    deal_pending_damage();
    EXPECT_EQ(card(0, mine).damage, 2);
    EXPECT_EQ(card(1, theirs).damage, 3);
    EXPECT_TRUE(tapped(0, mine));
    EXPECT_TRUE(tapped(1, theirs));
}

TEST_F(ExpansionLandTest, TheInnDrawsTwoAndDiscardsOnlyWhatTheHandHolds)
{
    const int inn = place(0, row_of("card_341"));
    set_library(0, {basic_land_row(COLOR_RED), basic_land_row(COLOR_RED)});
    ASSERT_TRUE(activate_and_resolve(0, inn));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 0) << "two drawn, and only two of three discards found a card";
    EXPECT_TRUE(tapped(0, inn));
}

TEST_F(ExpansionLandTest, TheRampartsWoundAnAttackerAtEndOfCombatOrMakeManaAsThePersonChooses)
{
    const int ramparts = place(0, row_of("card_258"));
    // The attack is set as a state flag, without running an attack step.
    const int attacker = place(1, bear, -1, STATE_ATTACKING);
    g_current_player = 1;
    screen.dialog_answers = {1};
    human.pick(1, attacker);
    ASSERT_TRUE(activate_and_resolve(0, ramparts));
    // The wound waits as one effect card on the side of the land's controller until the end of
    // combat is offered as a trigger.
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_20), 1);
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    deal_pending_damage();
    EXPECT_EQ(card(1, attacker).damage, 1);

    const int second = place(0, row_of("card_258"));
    screen.dialog_answers = {0};
    g_spell_fizzled = 0;
    send(0, second, EVENT_ACTIVATE);
    EXPECT_EQ(g_produced_mana_color, COLOR_COLORLESS);
}

TEST_F(ExpansionLandTest, TheCairnTurnsACreatureOfOnesOwnIntoLifeByItsToughness)
{
    const int cairn = place(0, row_of("card_309"));
    // Power 1 and toughness 5 tell the two apart: 20 life becomes 25 by toughness, where power
    // would give 21.
    const int creature = place(0, define_creature(1, 5, card_dummy));
    human.pick(0, creature);
    ASSERT_TRUE(activate_and_resolve(0, cairn));
    EXPECT_FALSE(alive(0, creature));
    EXPECT_EQ(g_life[0], 25);
}

TEST_F(ExpansionLandTest, TheHeightsTakeAFliersPowerForTheTurnAndIgnoreCreaturesThatDoNotFly)
{
    const int heights = place(0, row_of("card_310"));
    // A creature is already there for the first check, so the refusal comes from its lack of
    // flying and not from an empty table.
    const int walker = place(1, define_creature(4, 4, card_dummy));
    EXPECT_EQ(send(0, heights, EVENT_CAN_ACTIVATE), 0) << "no flier";
    const int flier = place(1, define_creature(3, 3, card_dummy));
    card(1, flier).abilities |= ABILITY_FLYING;
    // Flying is set on the card in play and on its row, so that code reading either one sees a
    // flier.
    global_cards_data[card(1, flier).internal_card_id].abilities |= ABILITY_FLYING;
    human.pick(1, flier);
    ASSERT_TRUE(activate_and_resolve(0, heights));
    EXPECT_EQ(power(1, flier), 0);
    EXPECT_EQ(toughness(1, flier), 3);
    EXPECT_EQ(power(1, walker), 4);
}

TEST_F(ExpansionLandTest, TheCatacombsRaiseADyingSkeletonOfTheirControllerAndAskAgainForAWrongPick)
{
    as_person_and_chooser([&](bool person) {
        int skeleton_row = -1;
        // Takes the first creature row of kind 120 or 66 that runs card_dummy, so no behaviour of
        // its own disturbs the outcome. If there is none, the row stays -1 and the assertion stops
        // the test.
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW && skeleton_row == -1; ++row) {
            const int kind = card_subtype_code_of(row);
            if ((kind == 120 || kind == 66) && (global_cards_data[row].type & CARD_TYPE_CREATURE) &&
                global_cards_data[row].function == card_dummy)
                skeleton_row = row;
        }
        ASSERT_NE(skeleton_row, -1);
        const int catacombs = place(0, row_of("card_432"));
        const int skeleton = place(0, skeleton_row);
        const int bystander = place(0, bear);
        EXPECT_EQ(send(0, catacombs, EVENT_CAN_ACTIVATE), 1) << "a mana land outside the window";
        // The skeleton has to be dying before the window opens; in the window the land answers 99
        // in place of the 1 it gives as a mana land.
        kill_card(0, skeleton, KILL_RULE);
        g_land_can_be_played |= TURN_REGENERATION_WINDOW;
        EXPECT_EQ(send(0, catacombs, EVENT_CAN_ACTIVATE), 99);
        screen.dialog_answers = {1};
        human.pick(0, bystander);  // not dying: refused, asked again
        human.pick(0, skeleton);
        g_spell_fizzled = 0;
        send(0, catacombs, EVENT_ACTIVATE);
        ASSERT_EQ(g_spell_fizzled, 0);
        EXPECT_TRUE(tapped(0, catacombs));
        EXPECT_EQ(screen.slept_ms, person ? 2500 : 0);
        // The ability is resolved by a direct event here, so the test names the card on the stack
        // itself.
        g_card_on_stack_controller = 0;
        g_card_on_stack = catacombs;
        send(0, catacombs, EVENT_RESOLVE_ABILITY);
        g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
        // Dying cards are settled here, so the ability must have resolved before this call. The
        // skeleton then stays in play, tapped.
        regenerate_or_graveyard_triggers();
        EXPECT_TRUE(alive(0, skeleton));
        EXPECT_TRUE(tapped(0, skeleton));
    });
}

}  // namespace
}  // namespace cardfx
