// The mana artifacts: lanterns, the colourless engines, the one-shot shard, the prism, the lodestone, the urns
// and the crucible, driven through the engine's mana count, activation and payment.
#include "card_fixture.h"
#include "cards/artifacts_mana.h"
#include "duel/duel_ai.h"
#include "duel/duel_effects.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// The colour the scripted person answers to a colour question (-1: the question's default).
int& chosen_color()
{
    // The value lives for the whole program run, so a choice made in one test would reach the next
    // if SetUp did not put it back to -1. Tests assign through the returned reference.
    static int color = -1;
    return color;
}

// Counts every call of scripted_color, so a test can assert that the question was raised, and how
// often.
int colors_asked = 0;

// Answers the colour question in place of a dialog. The chosen colour wins over the question's
// default, but either must have its bit in allowed_mask. With green chosen and a mask holding only
// red and blue, the answer is -1, the same as a refusal.
int scripted_color(int, const char*, int, int default_color, int allowed_mask)
{
    ++colors_asked;
    const int color = chosen_color() >= 0 ? chosen_color() : default_color;
    // The sign is tested first because a shift by -1 is undefined. Both a missing colour and a
    // colour outside the mask end as -1.
    return color >= 0 && (allowed_mask & (1 << color)) ? color : -1;
}

// Drives mana artifacts by sending engine events and then reading the engine's global mana tables.
// Colour questions are answered by scripted_color. Most tests follow one order: place the card,
// reassess so that its declaration is counted, activate, then read the pool.
class ManaArtifactTest : public CardTest {
protected:
    // The base set-up runs first, and the colour script is then laid over what it prepared.
    void SetUp() override
    {
        CardTest::SetUp();
        chosen_color() = -1;
        colors_asked = 0;
        screen.table.choose_a_color_dialog = &scripted_color;
    }
    void TearDown() override
    {
        // The mask is a global that outlives the test. Left set, it would make a later activation
        // look like part of a payment.
        g_required_mana_color_mask = 0;
        CardTest::TearDown();
    }
    // An activation as the engine's payment makes it: the colours still owed in the required mask.
    static void activate_for(int player, int card, int required_mask)
    {
        // The mask must be in place before the event is sent, because the card reads it while
        // activating. The produced colour and the fizzle flag are reset here so that what the
        // caller reads afterwards comes from this activation alone. For example, 1 << COLOR_BLUE
        // says that blue is owed, and 0 means no payment is under way.
        g_required_mana_color_mask = required_mask;
        g_produced_mana_color = -1;
        g_spell_fizzled = 0;
        send(player, card, EVENT_ACTIVATE);
        // Only the mask is cleared again. g_produced_mana_color and g_spell_fizzled keep their
        // results for the test to check.
        g_required_mana_color_mask = 0;
    }
    static int pool(int player, int color)
    {
        return g_raw_mana_available[player][color];
    }
};

TEST_F(ManaArtifactTest, LanternsDeclareWhileUntappedAndMakeTheirColour)
{
    struct Case {
        const char* behaviour;
        int color;
    };
    for (const Case& c : {Case{"card_238", COLOR_GREEN}, Case{"card_239", COLOR_BLACK}, Case{"card_240", COLOR_WHITE},
                          Case{"card_241", COLOR_RED}, Case{"card_242", COLOR_BLUE}}) {
        SCOPED_TRACE(c.behaviour);
        // Each lantern starts on empty tables, so the mana and the declaration of the one before
        // it cannot add to its counts.
        reset_duel_state_tables();
        const int lantern = place(0, row_of(c.behaviour));
        reassess_all_cards_and_mana();
        EXPECT_EQ(g_special_mana_pool[0][c.color], 1);
        EXPECT_EQ(send(0, lantern, EVENT_CAN_ACTIVATE), 1);
        // Zeroed so that the -12 read below comes entirely from this activation.
        g_ai_modifier = 0;
        activate_for(0, lantern, 0);
        EXPECT_EQ(pool(0, c.color), 1);
        EXPECT_EQ(g_produced_mana_color, c.color);
        EXPECT_EQ(g_ai_modifier, -12) << "the computer prefers tapping lands";
        EXPECT_TRUE(tapped(0, lantern));
        // The declared count is a result of the last reassessment, so it has to be run again
        // before the tapped state shows in it.
        reassess_all_cards_and_mana();
        EXPECT_EQ(g_special_mana_pool[0][c.color], 0) << "a tapped lantern declares nothing";
        EXPECT_EQ(send(0, lantern, EVENT_CAN_ACTIVATE), 0);
    }
}

TEST_F(ManaArtifactTest, AnAnimatedSummoningSickLanternDeclaresButCannotBeTapped)
{
    const int lantern = place(0, row_of("card_238"), -1, STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    // The creature type goes onto a newly made row and not onto the lantern's own row, which every
    // card of that kind shares. A result of -1 means no row was made, and writing through it would
    // index outside the table.
    const int animated = create_a_card_type(card(0, lantern).internal_card_id);
    ASSERT_NE(animated, -1);
    global_cards_data[animated].type |= CARD_TYPE_CREATURE;
    card(0, lantern).internal_card_id = animated;
    count_mana();  // the mana count alone: a full reassessment would take the animation back
    EXPECT_EQ(g_special_mana_pool[0][COLOR_GREEN], 1);
    EXPECT_EQ(send(0, lantern, EVENT_CAN_ACTIVATE), 0);
    // Lifting the two sickness bits is the only change between the refusal above and the
    // permission below, which ties the refusal to them.
    card(0, lantern).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    EXPECT_EQ(send(0, lantern, EVENT_CAN_ACTIVATE), 1);
}

TEST_F(ManaArtifactTest, TheCoilMakesTwoColourlessAndIsWorthMoreToAComputerWithFewLands)
{
    const int coil_row = row_of("card_187");
    const int coil = place(0, coil_row);
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_COLORLESS], 2);
    activate_for(0, coil, 0);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 2);
    EXPECT_TRUE(tapped(0, coil));

    lands(1, COLOR_RED, 3);
    const int cast_one = in_hand(1, coil_row);
    // The cast event is broadcast by hand, so the card is first given the state of a card being
    // cast.
    card(1, cast_one).state |= STATE_ON_STACK;
    g_ai_modifier = 0;
    broadcast(1, cast_one, EVENT_CAST);
    // With three lands in play the expected bonus is 192 / 4 = 48, all of it from this broadcast
    // because the modifier was zeroed just before.
    EXPECT_EQ(g_ai_modifier, 192 / 4);
}

TEST_F(ManaArtifactTest, TheReservoirStaysTappedAndBurnsItsControllerUnlessItsUntapWasPaid)
{
    const int reservoir = place(0, row_of("card_182"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_COLORLESS], 3);
    activate_for(0, reservoir, 0);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 3);
    // The three mana just made are removed, both from their own entry and from the total over all
    // colours. Otherwise they could help to pay for the untap that is expected to be unaffordable
    // further down.
    g_raw_mana_available[0][COLOR_COLORLESS] = g_raw_mana_available[0][COLOR_ANY] = 0;

    // Both low bits are set beforehand, so finding them clear shows that the reservoir itself
    // removed them when it heard the event.
    card(0, reservoir).untap_status = 3;
    broadcast(0, reservoir, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, reservoir).untap_status & 3u, 0u) << "it does not untap in the untap step";

    // Not paid: the end of each own upkeep costs its controller 1 life while it stays tapped.
    g_current_player = 0;
    g_current_phase = PHASE_UPKEEP;
    // Two upkeeps at 1 life each take the controller from 20 to 18. The damage is only pending
    // after the trigger, so it has to be dealt inside the loop.
    for (int upkeep = 0; upkeep < 2; ++upkeep) {
        offer_trigger(0, TRIGGER_UPKEEP_ENDS);
        deal_pending_damage();
    }
    EXPECT_EQ(g_life[0], 18);
    EXPECT_TRUE(tapped(0, reservoir));

    // Paid in the upkeep (4 from the lands): it untaps at the end of the upkeep and burns no one.
    EXPECT_EQ(send(0, reservoir, EVENT_CAN_ACTIVATE), 0) << "nothing to pay with";
    lands(0, COLOR_GREEN, 4);
    reassess_all_cards_and_mana();
    g_event_player = 0;
    EXPECT_EQ(send(0, reservoir, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_and_resolve(0, reservoir));
    // The amount field records that the untap was paid for. The reservoir stays tapped until the
    // trigger at the end of the upkeep finds this mark.
    EXPECT_EQ(card(0, reservoir).amount, 1);
    offer_trigger(0, TRIGGER_UPKEEP_ENDS);
    deal_pending_damage();
    EXPECT_FALSE(tapped(0, reservoir));
    // Life is still the 18 left by the two unpaid upkeeps, so the paid one cost nothing.
    EXPECT_EQ(g_life[0], 18);

    // Outside its controller's upkeep the untap cannot be bought.
    card(0, reservoir).state |= STATE_TAPPED;
    g_current_phase = PHASE_MAIN;
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, reservoir, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(ManaArtifactTest, TheComputerPaysForTheReservoirOnlyOnceAnUpkeep)
{
    const int reservoir = place(1, row_of("card_182"), -1, STATE_TAPPED);
    // Eight lands cover the price of 4 twice over, so the second answer cannot be 0 for want of
    // mana.
    lands(1, COLOR_RED, 8);
    reassess_all_cards_and_mana();
    g_current_player = 1;
    g_current_phase = PHASE_UPKEEP;
    EXPECT_EQ(send(1, reservoir, EVENT_CAN_ACTIVATE), 1);
    // The paid mark is set by hand instead of through an activation, which leaves all eight lands
    // untapped for the second question.
    card(1, reservoir).amount = 1;
    EXPECT_EQ(send(1, reservoir, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(ManaArtifactTest, TheShardMakesThreeOfTheChosenColourAndGoesToTheGraveyard)
{
    const int shard_row = row_of("card_243");
    const int shard = place(0, shard_row);
    reassess_all_cards_and_mana();
    EXPECT_EQ(has_mana(0, COLOR_BLUE, 3), 3) << "its three count for any colour";
    chosen_color() = COLOR_BLUE;
    // 0x3e has bits 1 to 5 set and bit 0, the generic one, clear. All five colours are therefore
    // acceptable and the choice is left to the question.
    activate_for(0, shard, 0x3e);
    EXPECT_EQ(colors_asked, 1);
    EXPECT_EQ(pool(0, COLOR_BLUE), 3);
    EXPECT_EQ(g_produced_mana_color, COLOR_BLUE);
    EXPECT_EQ(g_upkeep_payment_completed, 1);
    EXPECT_TRUE(screen.played(15));
    // The shard is still on the table until the triggers are run. Checking the graveyard before
    // this call would be too early.
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, shard));
    EXPECT_EQ(global_graveyard_slots[0][0], shard_row);
    EXPECT_EQ(has_mana(0, COLOR_RED, 1), 0) << "its declaration left with it";
}

TEST_F(ManaArtifactTest, TheComputersShardTakesTheColourThePaymentOwes)
{
    struct Case {
        int required;
        int color;
    };
    // Two green and one generic owed: green. Generic only: black. A colour it cannot make: nothing.
    for (const Case& c : {Case{(1 << COLOR_GREEN) | 1, COLOR_GREEN}, Case{1, COLOR_BLACK}, Case{0x40, COLOR_BLACK}}) {
        reset_duel_state_tables();
        const int shard = place(1, row_of("card_243"));
        {
            // The simulation lasts as long as this object, so the braces end it before the results
            // are checked.
            Simulating simulation;
            activate_for(1, shard, c.required);
        }
        EXPECT_EQ(pool(1, c.color), 3) << c.required;
    }
    reset_duel_state_tables();
    const int shard = place(1, row_of("card_243"));
    // The shard's own colour mask is narrowed to white, so the red owed below is something it
    // cannot make.
    card(1, shard).mana_color = 1 << COLOR_WHITE;
    {
        Simulating simulation;
        activate_for(1, shard, 1 << COLOR_RED);
    }
    // A fizzled activation must leave the shard as it was: in play, untapped and still usable.
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_TRUE(alive(1, shard));
    EXPECT_FALSE(tapped(1, shard));
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(ManaArtifactTest, ThePrismCostsTwoAndTakesBackNoOtherSourcesDeclaration)
{
    const int prism = place(0, row_of("card_245"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, prism, EVENT_CAN_ACTIVATE), 0) << "nothing to pay 2 with; it declares nothing itself";
    produce_mana(0, COLOR_GREEN, 2);
    // Another source's entry equal to one the prism would withdraw.
    declare_mana_available_hex(0, card(0, prism).mana_color, 1);
    EXPECT_EQ(send(0, prism, EVENT_CAN_ACTIVATE), 1);
    human.payment_answers.push_back(DuelChoiceAnswer{-3, 0, -1, COLOR_GREEN, 1});  // pays from the pool
    chosen_color() = COLOR_WHITE;
    activate_for(0, prism, 0);
    EXPECT_EQ(pool(0, COLOR_WHITE), 1);
    EXPECT_EQ(pool(0, COLOR_GREEN), 0) << "the two were spent";
    EXPECT_TRUE(tapped(0, prism));
    // The upper sixteen bits of an entry carry its amount, here the 1 declared above.
    EXPECT_EQ(g_raw_mana_available_hex[0][0] >> 16, 1) << "the other entry stays";
}

TEST_F(ManaArtifactTest, TheComputersPrismDrawsItsColourInTheSearchAndReplaysIt)
{
    const int prism = place(1, row_of("card_245"));
    // Two lands are exactly the prism's price, so the one blue in the pool afterwards can only be
    // what the prism made.
    lands(1, COLOR_RED, 2);
    reassess_all_cards_and_mana();
    g_ai_search_try_count = 6;  // the trial's colour: 6 mod 5 + 1 = blue
    {
        Simulating simulation;
        activate_for(1, prism, 0);
    }
    EXPECT_EQ(pool(1, COLOR_BLUE), 1);
    bool recorded = false;
    // The position of the colour among the recorded codes is not fixed, so the whole list is
    // searched. Blue is 2 here, from 6 mod 5 = 1, plus 1.
    for (int i = 0; i < g_recorded_action_count; ++i) recorded |= g_trial_recorded_action_codes[i] == COLOR_BLUE;
    EXPECT_TRUE(recorded) << "the trial's line keeps the colour for the real play";
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(ManaArtifactTest, TheLodestoneOffersOnlyTheColoursOfTheOpposingLands)
{
    const int lodestone = place(0, row_of("card_504"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(0, lodestone).mana_color, 0) << "no opposing land: nothing declared";
    // With no colour to offer, the activation still goes through and taps the lodestone, but it
    // adds nothing to the total.
    activate_for(0, lodestone, 0);
    EXPECT_TRUE(tapped(0, lodestone));
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);

    card(0, lodestone).state &= ~STATE_TAPPED;
    lands(1, COLOR_RED, 1);
    lands(1, COLOR_BLUE, 1);
    reassess_all_cards_and_mana();
    // The mask is rebuilt by the reassessment from the lands now facing it, one bit for each
    // colour found.
    EXPECT_EQ(card(0, lodestone).mana_color, (1 << COLOR_RED) | (1 << COLOR_BLUE));
    EXPECT_GT(has_mana(0, COLOR_RED, 1), 0);
    EXPECT_EQ(has_mana(0, COLOR_GREEN, 1), 0);
    chosen_color() = COLOR_GREEN;  // not offered: the question refuses it
    activate_for(0, lodestone, 0);
    // scripted_color finds no green bit in the offered mask and answers -1, which fizzles the
    // activation. Because the lodestone stays untapped, the next attempt with red needs no repair
    // first.
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(tapped(0, lodestone));
    chosen_color() = COLOR_RED;
    activate_for(0, lodestone, 0);
    EXPECT_EQ(pool(0, COLOR_RED), 1);

    // Leaving play untapped, it takes its declaration back.
    card(0, lodestone).state &= ~STATE_TAPPED;
    reassess_all_cards_and_mana();
    // A first slot of -1 is an empty one. Without this check the final comparison could pass even
    // if nothing had been declared.
    ASSERT_NE(g_raw_mana_available_hex[0][0], -1);
    kill_card(0, lodestone, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_raw_mana_available_hex[0][0], -1);
}

TEST_F(ManaArtifactTest, TheComputersLodestonePaysWhatIsOwedFromTheOpposingColours)
{
    const int lodestone = place(1, row_of("card_504"));
    lands(0, COLOR_WHITE, 1);
    lands(0, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    {
        Simulating simulation;
        activate_for(1, lodestone, 1 << COLOR_WHITE);
    }
    EXPECT_EQ(pool(1, COLOR_WHITE), 1);
    card(1, lodestone).state &= ~STATE_TAPPED;
    {
        Simulating simulation;
        activate_for(1, lodestone, 1);  // generic owed: the first of its colours
    }
    // The white land was placed before the green one, so the pick does not simply follow the order
    // of the lands.
    EXPECT_EQ(pool(1, COLOR_GREEN), 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(ManaArtifactTest, UrnsStoreACounterForTwoAndPourItOutWithTheirMana)
{
    struct Case {
        const char* behaviour;
        int color;
    };
    for (const Case& c : {Case{"card_476", COLOR_BLUE}, Case{"card_477", COLOR_WHITE}, Case{"card_478", COLOR_BLACK},
                          Case{"card_479", COLOR_RED}, Case{"card_480", COLOR_GREEN}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        // Answers left over from the previous urn would be taken first and shift every later
        // answer, so both scripts are emptied.
        screen.dialog_answers.clear();
        screen.numbers.clear();
        const int urn = place(0, row_of(c.behaviour));
        // The lands never share the urn's colour, so mana of that colour can only have come from
        // the urn. Three of them cover the price of 2.
        lands(0, c.color == COLOR_GREEN ? COLOR_RED : COLOR_GREEN, 3);
        reassess_all_cards_and_mana();
        // Outside a payment, with enough mana: the store choice pays 2, taps, and the counter comes on resolving.
        screen.dialog_answers.push_back(1);
        ASSERT_TRUE(activate_and_resolve(0, urn));
        EXPECT_EQ(C_get_special_counters(0, urn), 1);
        EXPECT_TRUE(tapped(0, urn));
        // While a store waits to resolve this field is 1. Back at 0, it shows that the store is
        // finished.
        EXPECT_EQ(card(0, urn).amount, 0);
        // In a payment it makes one and offers the counters: one poured out.
        card(0, urn).state &= ~STATE_TAPPED;
        add_special_counters(0, urn, 2);
        reassess_all_cards_and_mana();
        EXPECT_EQ(g_special_mana_pool[0][c.color], 4) << "one, and one per counter";
        // One counter of the three is poured out: the pool gets 1 + 1 = 2 and 3 - 1 = 2 counters
        // remain.
        screen.numbers.push_back(1);
        activate_for(0, urn, 1 << c.color);
        EXPECT_EQ(pool(0, c.color), 2);
        EXPECT_EQ(C_get_special_counters(0, urn), 2);
        EXPECT_EQ(g_produced_mana_color, c.color);
    }
}

TEST_F(ManaArtifactTest, AnUrnWhoseNumberIsCancelledTakesItsManaBack)
{
    const int urn = place(0, row_of("card_476"));
    add_special_counters(0, urn, 3);
    reassess_all_cards_and_mana();
    screen.numbers.push_back(-1);
    activate_for(0, urn, 1 << COLOR_BLUE);
    EXPECT_EQ(g_spell_fizzled, 1);
    // The mana made before the question is withdrawn again, and the counters and the untapped
    // state are kept. The same urn can therefore be activated again below.
    EXPECT_EQ(pool(0, COLOR_BLUE), 0);
    EXPECT_EQ(C_get_special_counters(0, urn), 3);
    EXPECT_FALSE(tapped(0, urn));
    // Too little mana for the store question: straight to the mana, no dialog.
    const size_t dialogs = screen.dialogs.size();
    // Pouring out all three counters gives 1 + 3 = 4 mana and leaves none.
    screen.numbers.push_back(3);
    activate_for(0, urn, 0);
    EXPECT_EQ(screen.dialogs.size(), dialogs);
    EXPECT_EQ(pool(0, COLOR_BLUE), 4);
    EXPECT_EQ(C_get_special_counters(0, urn), 0);
}

TEST_F(ManaArtifactTest, TheComputersUrnStoresOnlyInTheHumansDiscardPhase)
{
    const int urn = place(1, row_of("card_480"));
    lands(1, COLOR_GREEN, 4);
    reassess_all_cards_and_mana();
    g_current_player = 0;
    g_current_phase = PHASE_DISCARD;
    {
        Simulating simulation;
        activate_for(1, urn, 0);
    }
    // The event is only sent and nothing is resolved, so the mark stays at 1 and no counter has
    // been added yet.
    EXPECT_EQ(card(1, urn).amount, 1) << "the store is pending";
    EXPECT_EQ(pool(1, COLOR_GREEN), 0);
    // The tap and the pending mark are undone by hand, so that only the phase differs between the
    // two activations.
    card(1, urn).state &= ~STATE_TAPPED;
    card(1, urn).amount = 0;
    g_current_phase = PHASE_MAIN;
    {
        Simulating simulation;
        activate_for(1, urn, 0);
    }
    EXPECT_EQ(card(1, urn).amount, 0);
    EXPECT_EQ(pool(1, COLOR_GREEN), 1) << "it pours out its mana";
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(ManaArtifactTest, TheCrucibleLetsWhiteBeSpentAsRedWhileUntapped)
{
    const int crucible = place(0, row_of("card_196"));
    produce_mana(0, COLOR_WHITE, 1);
    reassess_all_cards_and_mana();
    EXPECT_GT(has_mana(0, COLOR_RED, 1), 0);
    // Only red is opened up by the white mana. Blue stays unpayable, so the crucible does not turn
    // white into mana of any colour.
    EXPECT_EQ(has_mana(0, COLOR_BLUE, 1), 0);
    card(0, crucible).state |= STATE_TAPPED;
    reassess_all_cards_and_mana();
    EXPECT_EQ(has_mana(0, COLOR_RED, 1), 0) << "tapped, it does nothing";

    // Its colour words changed: its white is now blue, so blue pays for red.
    card(0, crucible).state &= ~STATE_TAPPED;
    card(0, crucible).color_word_map[COLOR_WHITE] = COLOR_BLUE;
    // The map entry and this flag are set together to stand for a changed colour word.
    card(0, crucible).flags |= FLAG_COLOR_WORDS_CHANGED;
    // The white mana has to go. If it stayed, the red payment could succeed without showing that
    // the changed word is followed.
    unproduce_mana(0, COLOR_WHITE, 1);
    produce_mana(0, COLOR_BLUE, 1);
    reassess_all_cards_and_mana();
    EXPECT_GT(has_mana(0, COLOR_RED, 1), 0);
}

}  // namespace
}  // namespace cardfx
