// The special lands of the first pool: the drifting springs, the sanctuary's prevention, the quarry, the spire
// at seven cards, the two works that rise as artifact creatures, and the vault of artifact mana; driven through
// the engine's mana count, activation, payment and resolution.
#include <set>

#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/lands_special.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_mana.h"
#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Plays special lands through the steps the engine uses: recounting mana, asking whether a card
// can be activated, activating it, and resolving it. What an activation does depends on the
// required colour mask: when it is set, the land is being tapped for a payment and must make mana
// or fizzle without a dialog; when it is clear, a land with several uses asks the player. The
// tests set that mask, the prevention window, the phase and the queued answers as globals, then
// read the pool, the card's state and the dialogs. State left on the card, such as its amount,
// links one step to the next.
constexpr int SENTINEL_CARD_ID = 910;

// Adds to the common card fixture what these lands need: a payment-style activation, direct reads
// of the mana pool and graveyard, and quick creatures and hands.
class SpecialLandTest : public CardTest {
protected:
    void TearDown() override
    {
        // The mask is cleared before the base teardown, so that an activation in a later test is
        // not taken for a payment.
        g_required_mana_color_mask = 0;
        CardTest::TearDown();
    }
    static int pool(int player, int color)
    {
        return g_raw_mana_available[player][color];
    }
    // An activation as the engine's payment makes it: the colours still owed in the required mask.
    static void activate_for_payment(int player, int card, int required_mask)
    {
        // The produced colour and the fizzle flag are reset along with the mask, so what a test
        // reads afterwards comes from this activation.
        g_required_mana_color_mask = required_mask;
        g_produced_mana_color = -1;
        g_spell_fizzled = 0;
        send(player, card, EVENT_ACTIVATE);
        // Left set, the mask would turn the next plain activation in the same test into a payment
        // and suppress its dialog.
        g_required_mana_color_mask = 0;
    }
    static bool in_graveyard(int player, int row)
    {
        // Entries are packed from the front and end at the first -1. The index is tested before
        // the entry is read, so a full graveyard is handled too.
        for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[player][i] != -1; ++i)
            if (global_graveyard_slots[player][i] == row) return true;
        return false;
    }
    static int plain_creature(int power, int toughness)
    {
        return define_creature(static_cast<int16_t>(power), static_cast<int16_t>(toughness), card_dummy);
    }
    static int hand_cards(int player, int n)
    {
        for (int i = 0; i < n; ++i) in_hand(player, basic_land_row(COLOR_GREEN));
        // Returns the player's whole hand count and not n; the two agree only if the hand was
        // empty before, which is what the caller asserts.
        return g_duel_summary[SUMMARY_HAND + player];
    }
    std::string last_dialog() const
    {
        // Gives an empty string when no dialog was shown, so callers can search the result without
        // a check of their own.
        return screen.dialogs.empty() ? std::string() : screen.dialogs.back();
    }
};

// ---- the springs ----

TEST_F(SpecialLandTest, TheSpringsMakeTheirColourAndTakeANewOneAtRandomAfterEachUse)
{
    const int springs = place(0, row_of("card_453"));
    send(0, springs, EVENT_RESOLVE);
    EXPECT_TRUE(screen.played(49));
    std::set<int> seen;
    // The next colour is random. If the five are equally likely, a given one is missed in all
    // forty uses about once in 7500 runs, which keeps the final check steady.
    for (int use = 0; use < 40; ++use) {
        // Read before the activation, because using the springs replaces the amount with the next
        // colour.
        const int bit = card(0, springs).amount;
        // The mask 0x3e allows bits 1 to 5, and bit & (bit - 1) is 0 only for a single bit: 4 & 3
        // is 0, but 6 & 5 leaves 4.
        ASSERT_TRUE(bit != 0 && (bit & ~0x3e) == 0 && (bit & (bit - 1)) == 0) << bit;
        const int color = single_color_test_bit_to_color_t(bit);
        reassess_all_cards_and_mana();
        EXPECT_EQ(card(0, springs).mana_color, bit);
        EXPECT_EQ(g_special_mana_pool[0][color], 1);
        // The pool is emptied on each pass, so exactly one mana must come from this use.
        std::memset(g_raw_mana_available[0], 0, sizeof(g_raw_mana_available[0]));
        EXPECT_EQ(activate_mana_source_card(0, springs), color);
        EXPECT_EQ(pool(0, color), 1);
        EXPECT_TRUE(tapped(0, springs));
        EXPECT_EQ(send(0, springs, EVENT_CAN_ACTIVATE), 0);
        seen.insert(color);
        // No untap step runs here, so the flag is cleared by hand for the next pass.
        card(0, springs).state &= ~STATE_TAPPED;
    }
    EXPECT_EQ(seen.size(), 5u) << "every colour comes up";
}

TEST_F(SpecialLandTest, TheComputersSpringsTakeTheColourItsSearchDrewAndTheSimulationShowsNothing)
{
    const int springs = place(1, row_of("card_453"));
    // The computer takes its colour from this value, so setting it stands in for a search that
    // drew red.
    g_ai_land_score_modifier = 1 << COLOR_RED;
    {
        Simulating simulation;
        send(1, springs, EVENT_RESOLVE);
    }
    EXPECT_EQ(card(1, springs).amount, 1 << COLOR_RED);
    EXPECT_EQ(screen.shown_in_simulation, 0);
    // The next colour is set to blue before the springs are used. The activation must still pay
    // with the red they hold, and blue replaces it afterwards.
    g_ai_land_score_modifier = 1 << COLOR_BLUE;
    g_current_player = 1;
    activate_for_payment(1, springs, 1 << COLOR_RED);
    EXPECT_EQ(pool(1, COLOR_RED), 1);
    // activate_for_payment() sends only the activate event, so the tapped event is sent here; the
    // springs must hold blue after it.
    broadcast(1, springs, EVENT_TAPPED);
    EXPECT_EQ(card(1, springs).amount, 1 << COLOR_BLUE);
}

// ---- the sanctuary ----

TEST_F(SpecialLandTest, TheSanctuaryLowersDamageAimedAtACreatureAndRefusesDamageAimedAtAPlayer)
{
    as_person_and_chooser([&](bool person) {
        const int sanctuary = place(0, row_of("card_548"));
        const int bear = place(0, plain_creature(2, 2));
        const int orc = place(1, plain_creature(3, 3));
        // The two damage cards lie on different sides: damage to the player is in that player's
        // table, damage to the creature in the table of its source's controller. The picks and
        // checks below use 0 for the first and 1 for the second.
        const int to_player = damage_player(0, 3, 1, orc);
        const int to_bear = damage_creature(0, bear, 3, 1, orc);
        ASSERT_NE(to_player, -1);
        ASSERT_NE(to_bear, -1);
        reassess_all_cards_and_mana();
        EXPECT_EQ(g_special_mana_pool[0][COLOR_ANY], 0) << "it makes no mana";
        EXPECT_EQ(send(0, sanctuary, EVENT_CAN_ACTIVATE), 0) << "only while damage is being prevented";
        // The window is one bit in a shared flag word, so it is added with |= and removed with &=
        // ~ to keep the other bits.
        g_land_can_be_played |= TURN_PREVENTION_WINDOW;
        EXPECT_EQ(send(0, sanctuary, EVENT_CAN_ACTIVATE), 99);

        // The first pick is damage aimed at a player and is refused; the second is accepted.
        human.pick(0, to_player);
        human.pick(1, to_bear);
        ASSERT_TRUE(activate_and_resolve(0, sanctuary));
        // Prevention takes one off the chosen damage, 3 to 2, and the refused one keeps its 3.
        EXPECT_EQ(card(1, to_bear).amount, 2);
        EXPECT_EQ(card(0, to_player).amount, 3);
        EXPECT_TRUE(tapped(0, sanctuary));
        EXPECT_EQ(human.target_picks(), 2) << "the refused pick is asked again";
        bool refusal_shown = false;
        for (const std::string& text : screen.prompts) refusal_shown |= text == prompt_line("prompts.txt", "CARD_548", 2);
        EXPECT_TRUE(refusal_shown);
        // A person gets at least two seconds to read the refusal; the chooser must not be delayed
        // at all.
        if (person)
            EXPECT_GE(screen.slept_ms, 2000);
        else
            EXPECT_EQ(screen.slept_ms, 0);
        // The body runs once for each kind of player, and the refusal checked near its start needs
        // the window closed again.
        g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
    });
}

TEST_F(SpecialLandTest, TheSanctuaryIsNotOfferedForDamageToPlayersAloneNorUsedDuringAPayment)
{
    const int sanctuary = place(0, row_of("card_548"));
    const int orc = place(1, plain_creature(3, 3));
    damage_player(0, 3, 1, orc);
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    // The window is open, so this refusal comes from there being no damage aimed at a creature.
    EXPECT_EQ(send(0, sanctuary, EVENT_CAN_ACTIVATE), 0);
    const int bear = place(0, plain_creature(2, 2));
    damage_creature(0, bear, 2, 1, orc);
    // Damage to a creature is now waiting, so the sanctuary could be used; the payment mask is
    // what makes it fizzle and stay untapped.
    activate_for_payment(0, sanctuary, 1);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(tapped(0, sanctuary));
    g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
}

TEST_F(SpecialLandTest, TheComputersSanctuaryPicksDamageAimedAtACreatureWithoutShowingAnything)
{
    const int sanctuary = place(1, row_of("card_548"));
    const int orc = place(1, plain_creature(3, 3));
    const int bear = place(0, plain_creature(2, 2));
    // Four damage cards aimed at the player surround the one aimed at the creature, so a blind
    // choice would hit the right one in just one case out of five.
    for (int i = 0; i < 4; ++i) damage_player(1, 1, 0, bear);
    const int to_orc = damage_creature(1, orc, 2, 0, bear);
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    {
        Simulating simulation;
        g_spell_fizzled = 0;
        send(1, sanctuary, EVENT_ACTIVATE);
    }
    EXPECT_NE(g_spell_fizzled, 1);
    EXPECT_EQ(card(1, sanctuary).target_count, 1);
    // The damage came from the human's creature, so its card is in table 0 although it is aimed at
    // the computer's orc.
    EXPECT_EQ(card(1, sanctuary).targets[0].player, 0);
    EXPECT_EQ(card(1, sanctuary).targets[0].card, to_orc);
    EXPECT_EQ(screen.shown_in_simulation, 0);
    g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
}

TEST_F(SpecialLandTest, TheComputerValuesTheSanctuaryAndItsPreventionInCombat)
{
    const int row = row_of("card_548");
    const int cast = in_hand(1, row);
    // The card is flagged as on the stack by hand, because the cast event is broadcast here
    // without going through cast_event().
    card(1, cast).state |= STATE_ON_STACK;
    g_ai_modifier = 0;
    broadcast(1, cast, EVENT_CAST);
    EXPECT_EQ(g_ai_modifier, 48);
    const int sanctuary = place(1, row);
    g_global_stats_bonus[3] = 0;
    send(1, sanctuary, 59);
    // An untapped sanctuary adds one to this entry. After it is tapped, the same event must leave
    // the entry at 1 instead of raising it to 2.
    EXPECT_EQ(g_global_stats_bonus[3], 1);
    card(1, sanctuary).state |= STATE_TAPPED;
    send(1, sanctuary, 59);
    EXPECT_EQ(g_global_stats_bonus[3], 1) << "a tapped sanctuary prevents nothing";
}

// ---- the quarry ----

TEST_F(SpecialLandTest, TheQuarryMakesManaDuringAPaymentWithoutAsking)
{
    const int quarry = place(0, row_of("card_348"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_COLORLESS], 1);
    // The payment asks for red, yet the quarry gives its colourless mana and does not turn to its
    // other use.
    activate_for_payment(0, quarry, 1 << COLOR_RED);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 1);
    EXPECT_EQ(g_produced_mana_color, COLOR_COLORLESS);
    EXPECT_TRUE(screen.dialogs.empty());
    EXPECT_TRUE(alive(0, quarry));
}

TEST_F(SpecialLandTest, TheQuarryGoesToTheGraveyardToDestroyALandOrMakesManaAsThePersonChooses)
{
    const int quarry_row = row_of("card_348");
    const int quarry = place(0, quarry_row);
    const int crag = lands(1, COLOR_RED, 1);
    // The answers are positions in the dialog: 0 makes mana, 1 destroys a land, 2 cancels.
    screen.dialog_answers = {1};
    human.pick(1, crag);
    ASSERT_TRUE(activate_and_resolve(0, quarry));
    EXPECT_FALSE(alive(0, quarry));
    // The quarry itself is the price of the destruction, so it must be in the graveyard as well as
    // out of play.
    EXPECT_TRUE(in_graveyard(0, quarry_row));
    EXPECT_FALSE(alive(1, crag));
    // All three choices are open here, so each line starts with a plain space and none has the
    // underscore that marks an unavailable one.
    EXPECT_EQ(last_dialog(), " " + prompt_line("prompts.txt", "CARD_348", 2) + "\n " +
                                 prompt_line("prompts.txt", "CARD_348", 3) + "\n " +
                                 prompt_line("prompts.txt", "CARD_348", 4));
    EXPECT_TRUE(screen.played(15));

    const int second = place(0, quarry_row);
    screen.dialog_answers = {0};
    g_spell_fizzled = 0;
    // The mana is there after the activate event alone, so nothing is resolved for this choice.
    send(0, second, EVENT_ACTIVATE);
    EXPECT_EQ(g_produced_mana_color, COLOR_COLORLESS);
    EXPECT_TRUE(alive(0, second));
    EXPECT_TRUE(tapped(0, second));

    const int third = place(0, quarry_row);
    screen.dialog_answers = {2};
    EXPECT_FALSE(activate_and_resolve(0, third)) << "cancel";
    EXPECT_TRUE(alive(0, third));
    // A cancel must cost nothing: the quarry is neither tapped nor spent.
    EXPECT_FALSE(tapped(0, third));
}

TEST_F(SpecialLandTest, TheComputersQuarryAlwaysAimsAtALandOfTheHuman)
{
    const int quarry = place(1, row_of("card_348"));
    const int meadow = lands(0, COLOR_WHITE, 1);
    // The computer's own two lands outnumber the human's one, so a choice over all lands would
    // often go wrong.
    lands(1, COLOR_BLACK, 2);
    {
        Simulating simulation;
        g_spell_fizzled = 0;
        send(1, quarry, EVENT_ACTIVATE);
    }
    EXPECT_NE(g_spell_fizzled, 1);
    EXPECT_FALSE(alive(1, quarry));
    // The quarry has already left play, but its slot still holds the chosen target and can be
    // read.
    EXPECT_EQ(card(1, quarry).targets[0].player, 0);
    EXPECT_EQ(card(1, quarry).targets[0].card, meadow);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// ---- the spire ----

TEST_F(SpecialLandTest, TheSpireDrawsOnlyWithExactlySevenCardsInHand)
{
    const int spire_row = row_of("card_342");
    set_library(0, {basic_land_row(COLOR_RED), basic_land_row(COLOR_RED), basic_land_row(COLOR_RED)});
    // One below and one above seven: a test for at least seven would wrongly let 8 through.
    for (int hand : {6, 8}) {
        SCOPED_TRACE(hand);
        reset_duel_state_tables();
        screen.dialogs.clear();
        const int spire = place(0, spire_row);
        // The draw depends on the exact count, so the hand is confirmed before the spire is
        // activated.
        ASSERT_EQ(hand_cards(0, hand), hand);
        screen.dialog_answers = {1};
        g_spell_fizzled = 0;
        send(0, spire, EVENT_ACTIVATE);
        EXPECT_EQ(g_spell_fizzled, 1) << "the draw is not to be had";
        // The draw line carries the underscore mark, and choosing it anyway sets the fizzle flag.
        EXPECT_NE(last_dialog().find("\n _" + prompt_line("prompts.txt", "CARD_342", 2)), std::string::npos)
            << last_dialog();
    }
    reset_duel_state_tables();
    set_library(0, {basic_land_row(COLOR_RED), basic_land_row(COLOR_RED)});
    const int spire = place(0, spire_row);
    hand_cards(0, 7);
    // With seven cards nothing is marked, and the draw takes the hand from 7 to 8.
    ASSERT_TRUE(activate_and_resolve(0, spire));
    EXPECT_EQ(last_dialog().find('_'), std::string::npos);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 8) << "the default draws";
    EXPECT_EQ(card(0, spire).amount, 0);
    // A fresh spire is used, since the first has been activated. The payment mask makes it give
    // mana without looking at the hand.
    activate_for_payment(0, place(0, spire_row), 1);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 1) << "during a payment it makes mana";
}

// ---- the works ----

TEST_F(SpecialLandTest, TheFoundryRisesAsASentinelForOneManaAndReturnsToLandAtEndOfTurn)
{
    const int crag = lands(0, COLOR_RED, 1);
    const int foundry_row = row_of("card_649");
    const int foundry = place(0, foundry_row);
    const int sentinel = row_with_id(SENTINEL_CARD_ID);
    const int enchant_creature = place(0, row_of("card_101"));
    const int enchant_land = place(0, row_of("card_137"));
    screen.dialog_answers = {1};
    ASSERT_TRUE(activate_and_resolve(0, foundry));
    // The crag is the only other land, so it must have paid the one mana; the foundry stays
    // untapped and does not pay for itself.
    EXPECT_TRUE(tapped(0, crag)) << "paid with the other land";
    EXPECT_FALSE(tapped(0, foundry));
    // Rising replaces the card's row, so the same slot now counts as a creature. The recount that
    // follows must not put the land's row back.
    EXPECT_EQ(card(0, foundry).internal_card_id, sentinel);
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, foundry).internal_card_id, sentinel) << "the risen form lasts through recomputation";
    EXPECT_EQ(power(0, foundry), 2);
    EXPECT_EQ(toughness(0, foundry), 2);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 1);
    // The auras are attached by writing the fields directly once the land has risen, so the return
    // to land is tested without casting them.
    for (int aura : {enchant_creature, enchant_land}) {
        card(0, aura).attached_to_player = 0;
        card(0, aura).attached_to_card = foundry;
    }
    // The end of the turn restores the row the card had before it rose. The auras are judged after
    // the recount: one that needs a creature loses its host, one on a land keeps it.
    send(0, foundry, EVENT_END_OF_TURN);
    EXPECT_EQ(card(0, foundry).internal_card_id, foundry_row);
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, foundry).internal_card_id, foundry_row);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 0);
    EXPECT_FALSE(alive(0, enchant_creature)) << "an aura that cannot enchant a land falls off";
    EXPECT_TRUE(alive(0, enchant_land));
}

TEST_F(SpecialLandTest, TheWorksReturnsToItsOwnLandAndStrengthensASentinel)
{
    lands(0, COLOR_RED, 1);
    const int works_row = row_of("card_346");
    const int works = place(0, works_row);
    // A second copy of the same works is needed because a risen one has given up its land row; the
    // helper stays a land and does the strengthening.
    const int helper = place(0, works_row);
    screen.dialog_answers = {1};
    ASSERT_TRUE(activate_and_resolve(0, works));
    ASSERT_EQ(card(0, works).internal_card_id, row_with_id(SENTINEL_CARD_ID));

    // Answer 2 strengthens a sentinel, taking it from 2/2 to 3/3, and taps the helper.
    screen.dialog_answers = {2};
    human.pick(0, works);
    ASSERT_TRUE(activate_and_resolve(0, helper));
    EXPECT_TRUE(tapped(0, helper));
    EXPECT_EQ(card(0, helper).amount, 2) << "a payment made before does not hold the works to making mana";
    EXPECT_EQ(power(0, works), 3);
    EXPECT_EQ(toughness(0, works), 3);

    send(0, works, EVENT_END_OF_TURN);
    // Both kinds of works rise into the same sentinel row, so that row cannot tell them apart; the
    // card has to remember its own.
    EXPECT_EQ(card(0, works).internal_card_id, works_row) << "not turned into the other works";
}

TEST_F(SpecialLandTest, TheWorksDialogMarksWhatCannotBeDoneAndAsksAgainUntilItCan)
{
    const int foundry = place(0, row_of("card_649"));
    card(0, foundry).state |= STATE_TAPPED;
    // With the foundry tapped, no mana to pay with and no sentinel in play, answers 0, 1 and 2 are
    // all refused and asked again; 3 cancels. That makes four dialogs.
    screen.dialog_answers = {0, 1, 2, 3};
    g_spell_fizzled = 0;
    send(0, foundry, EVENT_ACTIVATE);
    EXPECT_EQ(g_spell_fizzled, 1) << "the cancel at last";
    ASSERT_EQ(screen.dialogs.size(), 4u) << "three unavailable answers asked again";
    const std::string& text = screen.dialogs.front();
    EXPECT_NE(text.find(" _" + prompt_line("prompts.txt", "CARD_649", 2)), std::string::npos) << text;
    EXPECT_NE(text.find(" _" + prompt_line("prompts.txt", "CARD_649", 3)), std::string::npos) << text;
    EXPECT_NE(text.find(" _" + prompt_line("prompts.txt", "CARD_649", 4)), std::string::npos) << text;
    // The cancel line must be there and must not carry the mark, so the player always has a way
    // out of the repeated question.
    EXPECT_NE(text.find(" " + prompt_line("prompts.txt", "CARD_649", 5)), std::string::npos) << text;
    EXPECT_EQ(text.find(" _" + prompt_line("prompts.txt", "CARD_649", 5)), std::string::npos) << text;
}

TEST_F(SpecialLandTest, TheWorksDefaultsDependOnTheCardAndTheStepOfTheTurn)
{
    lands(0, COLOR_RED, 2);
    const int works = place(0, row_of("card_346"));
    const int foundry = place(0, row_of("card_649"));
    reassess_all_cards_and_mana();
    // Outside combat the works rises by default and the foundry cancels.
    g_spell_fizzled = 0;
    // No answers are queued in this test, so the dialog falls back to the card's default: 1, to
    // rise, for the works.
    send(0, works, EVENT_ACTIVATE);
    EXPECT_EQ(card(0, works).amount, 1);
    g_spell_fizzled = 0;
    send(0, foundry, EVENT_ACTIVATE);
    EXPECT_EQ(g_spell_fizzled, 1);
    // In combat both strengthen a sentinel when there is one.
    const int risen = place(0, row_with_id(SENTINEL_CARD_ID));
    // The same foundry that cancelled by default a moment ago now defaults to 2 after blocks, with
    // the sentinel as its target.
    g_current_phase = PHASE_AFTER_BLOCKS;
    human.pick(0, risen);
    g_spell_fizzled = 0;
    send(0, foundry, EVENT_ACTIVATE);
    EXPECT_EQ(card(0, foundry).amount, 2);
    EXPECT_EQ(card(0, foundry).targets[0].card, risen);
}

TEST_F(SpecialLandTest, ATappedWorksIsOfferedToAPersonWhoCanPayForItsRisingOnly)
{
    lands(0, COLOR_RED, 1);
    lands(1, COLOR_RED, 1);
    const int mine = place(0, row_of("card_346"), -1, STATE_TAPPED);
    const int theirs = place(1, row_of("card_649"), -1, STATE_TAPPED);
    reassess_all_cards_and_mana();
    // Rising does not tap the works, so being tapped does not rule it out for a person with one
    // mana. The computer gets 0 in the same position.
    EXPECT_EQ(send(0, mine, EVENT_CAN_ACTIVATE), 1);
    EXPECT_EQ(send(1, theirs, EVENT_CAN_ACTIVATE), 0);
    card(1, theirs).state &= ~STATE_TAPPED;
    g_ai_speculation_depth = 1;
    // The flags are cleared first, so both low bits found below were set by this can-activate
    // event.
    g_activation_event_flags = 0;
    EXPECT_EQ(send(1, theirs, EVENT_CAN_ACTIVATE), 1);
    EXPECT_EQ(g_activation_event_flags & 3, 3) << "the computer's foundry acts at once while it speculates";
    g_activation_event_flags = 0;
    // The depth is a global and is put back to 0, so that code run afterwards does not take itself
    // to be speculating.
    g_ai_speculation_depth = 0;
}

// ---- the vault ----

TEST_F(SpecialLandTest, TheVaultMakesThreeManaOnlyForArtifacts)
{
    const int vault = place(0, row_of("card_347"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_ARTIFACT], 3);
    // The mask asks for artifact mana, and one tap gives all three at once in that pool.
    activate_for_payment(0, vault, 1 << COLOR_ARTIFACT);
    EXPECT_EQ(pool(0, COLOR_ARTIFACT), 3);
    EXPECT_EQ(g_produced_mana_color, COLOR_ARTIFACT);
    EXPECT_TRUE(tapped(0, vault));
    // The resolve event is sent last and is checked here only for its sound; the mana was already
    // made by the activation.
    send(0, vault, EVENT_RESOLVE);
    EXPECT_TRUE(screen.played(8));
}

}  // namespace
}  // namespace cardfx
