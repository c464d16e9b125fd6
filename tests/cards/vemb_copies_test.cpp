// The copy creatures: the mimic as one more instance of a plain creature, the faceshifter as a dynamic copy
// that forwards every event to the copied card, copies of faceshifters, the faceshifter's upkeep copy with
// what it keeps and drops, the choice between the two abilities, and copies that fail.
#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/utility.h"
#include "cards/vemb_copies.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"

namespace cardfx {
namespace {

// data_card_of looks for this id in the card_id of an instance's row, because an instance itself
// holds only a row number.
constexpr int DATA_CARD_ID = 909;

// A 2/2 whose own behaviour makes it 5 stronger and that has an activated ability it may always use; a plain
// function, so that it runs for any row that carries it (a copy's dynamic row too).
int striker_activations = 0;
int striker_behaviour(int player, int card, int event)
{
    // The bonus is added only when the event asks about this very card: a striker answers 2 + 5 =
    // 7. Without the check it would also raise the power of other creatures it hears about.
    if (event == EVENT_POWER && card_event_is_about(player, card)) g_event_result += 5;
    if (event == EVENT_CAN_ACTIVATE) return 1;
    if (event == EVENT_ACTIVATE) ++striker_activations;
    return 0;
}

// Fixture with two originals to copy, a plain 3/3 and the striker. Tests cast a copy with
// cast_copy, then read the outcome through data_card_of, which finds the card that records what
// was copied, and identity_now, which asks which row the creature counts as.
class CopyTest : public CardTest {
protected:
    int plain_row = -1;
    int striker_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        plain_row = define_creature(3, 3);
        CardRecipe striker;
        striker.power = 2;
        striker.toughness = 2;
        // The flag is put on the striker so that a test can see it carried over to the dynamic row
        // of a copy.
        striker.flags = ROW_FLAG_ACTIVATED_INSTANT;
        striker.function = striker_behaviour;
        striker_row = define_card(striker);
        striker_activations = 0;
    }
    // The copy creature cast by the human at the target.
    int cast_copy(const char* behaviour, int target_player, int target_card)
    {
        // Every call adds five more lands, so a second copy in the same test does not depend on
        // what the first left untapped.
        lands(0, COLOR_BLUE, 5);
        const int copy = in_hand(0, row_of(behaviour));
        // The pick is queued before the cast, because the target is asked for while the cast runs.
        human.pick(target_player, target_card);
        // This cannot be an ASSERT, which needs a function that returns nothing, while this one
        // returns the slot.
        EXPECT_TRUE(cast(0, copy));
        return copy;
    }
    // Searches the slots of both players for the data card attached to the given creature and
    // returns the first match, or null when there is none. The pointer leads into
    // global_card_instances, so it shows the live card and not a snapshot.
    static CardInstance* data_card_of(int player, int card)
    {
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                CardInstance& i = global_card_instances[p][c];
                // A slot with no row holds -1. That check has to stay first, or the next one would
                // index global_cards_data with -1.
                if (i.internal_card_id != -1 && global_cards_data[i.internal_card_id].card_id == DATA_CARD_ID &&
                    i.attached_to_player == player && i.attached_to_card == card)
                    return &i;
            }
        return nullptr;
    }
    static int identity_now(int player, int card)
    {
        global_card_instances[player][card].abilities |= ABILITY_MARK_IDENTITY;
        return C_get_abilities(player, card, EVENT_IDENTITY, -1);
    }
};

TEST_F(CopyTest, TheMimicOfAPlainCreatureIsOneMoreInstanceOfItsRowAndStaysSo)
{
    const int original = place(1, plain_row);
    const int mimic = cast_copy("card_054", 1, original);
    EXPECT_EQ(card(0, mimic).internal_card_id, plain_row);
    EXPECT_EQ(card(0, mimic).copy_identity, plain_row);
    // The base row still names card_054 while the current row and copy_identity have moved to
    // plain_row, so what the card was before copying is not lost.
    EXPECT_EQ(card(0, mimic).base_internal_card_id, row_of("card_054"));
    EXPECT_EQ(data_card_of(0, mimic), nullptr) << "no data card for a plain copy";
    EXPECT_EQ(identity_now(0, mimic), plain_row);
    EXPECT_EQ(power(0, mimic), 3);
    EXPECT_TRUE(is_in_play(0, mimic));
    // In the engine's second identity pass it does not answer.
    g_land_can_be_played |= TURN_IDENTITY_SECOND_PASS;
    // The event is sent by hand with the result preloaded to the mimic's own row, so an answer
    // would show up as a different value.
    g_affected_card_controller = 0;
    g_affected_card = mimic;
    g_event_result = row_of("card_054");
    card_054(0, mimic, EVENT_IDENTITY);
    EXPECT_EQ(g_event_result, row_of("card_054"));
    // The bit is taken back so that identity_now below asks under the same conditions as the first
    // time.
    g_land_can_be_played &= ~TURN_IDENTITY_SECOND_PASS;
    // The original's later fate does not matter.
    kill_card(1, original, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(identity_now(0, mimic), plain_row);
}

TEST_F(CopyTest, TheFaceshifterBecomesADynamicCopyThatForwardsEverythingToTheCopiedCard)
{
    const int original = place(1, striker_row);
    const int shifter = cast_copy("card_067", 1, original);
    const int row = card(0, shifter).internal_card_id;
    // Unlike the mimic, which shares plain_row, the faceshifter gets a dynamic row. The test stops
    // here on failure because the next checks read that row.
    ASSERT_GE(row, CARD_FIRST_DYNAMIC_ROW);
    EXPECT_EQ(card(0, shifter).copy_identity, row);
    // The row carries the striker's flags and power but keeps card_067 as its function, so events
    // reach the faceshifter first. The striker's row is recorded in the data card's amount.
    EXPECT_EQ(global_cards_data[row].function, card_067);
    EXPECT_TRUE(global_cards_data[row].flags & ROW_FLAG_ACTIVATED_INSTANT);
    EXPECT_EQ(global_cards_data[row].power, 2);
    const CardInstance* data = data_card_of(0, shifter);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->amount, striker_row);
    EXPECT_TRUE(data->scratch2 & COPY_ROW_HAS_ABILITY);
    // 2 from the row plus 5 from striker_behaviour gives 7. A copy that took over only the numbers
    // would answer 2.
    EXPECT_EQ(power(0, shifter), 7) << "the striker's own rule, forwarded";
    EXPECT_EQ(identity_now(0, shifter), row);
}

TEST_F(CopyTest, CopyingAFaceshifterCopiesWhatItCopied)
{
    const int original = place(1, striker_row);
    const int first = cast_copy("card_067", 1, original);
    // A mimic of it is a faceshifter of the striker.
    const int mimic = cast_copy("card_054", 0, first);
    const int mimic_row = card(0, mimic).internal_card_id;
    ASSERT_GE(mimic_row, CARD_FIRST_DYNAMIC_ROW);
    // The two copies must not share a dynamic row, even though both stand for the striker.
    EXPECT_NE(mimic_row, card(0, first).internal_card_id);
    EXPECT_EQ(global_cards_data[mimic_row].function, card_067);
    ASSERT_NE(data_card_of(0, mimic), nullptr);
    EXPECT_EQ(data_card_of(0, mimic)->amount, striker_row);
    EXPECT_EQ(power(0, mimic), 7);
    // A faceshifter of it copies the striker too.
    const int second = cast_copy("card_067", 0, first);
    ASSERT_NE(data_card_of(0, second), nullptr);
    // amount names the striker's own row and not the dynamic row of the first faceshifter, so
    // copies of copies do not form a chain.
    EXPECT_EQ(data_card_of(0, second)->amount, striker_row);
    EXPECT_EQ(global_cards_data[card(0, second).internal_card_id].power, 2);
}

TEST_F(CopyTest, ACopyWhoseTargetBecameIllegalDiesWithoutEnteringPlay)
{
    const int original = place(1, plain_row);
    lands(0, COLOR_BLUE, 5);
    const int mimic = in_hand(0, row_of("card_054"));
    human.pick(1, original);
    reassess_all_cards_and_mana();
    g_spell_fizzled = 0;
    // Casting is split into putting on the stack and resolving, where cast_copy does both at once,
    // so that the target can change in between.
    ASSERT_EQ(put_card_on_stack(0, mimic, 0), 1);
    // Only a state bit changes and the original keeps its slot, so the target turns illegal
    // without leaving the table.
    card(1, original).state |= STATE_PHASED_OUT;
    resolve_card_on_stack(0, mimic);
    EXPECT_FALSE(is_in_play(0, mimic));
    // No instance of the plain row on player 0's side means the mimic never took on the copy. The
    // single graveyard card is the mimic itself, as the original belongs to player 1.
    EXPECT_EQ(count_row(0, plain_row), 0);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

// Starts each test in player 0's upkeep with a faceshifter that already copies the striker and is
// free of summoning sickness. The plain creature in other is there to be copied next.
class UpkeepCopyTest : public CopyTest {
protected:
    int shifter = -1;
    int original = -1;
    int other = -1;
    void SetUp() override
    {
        CopyTest::SetUp();
        original = place(1, striker_row);
        other = place(1, plain_row);
        shifter = cast_copy("card_067", 1, original);
        card(0, shifter).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        g_current_phase = PHASE_UPKEEP;
        g_current_player = 0;
        g_event_player = 0;
    }
};

TEST_F(UpkeepCopyTest, CopyingAgainKeepsOnlyCountersAndEndsItsOwnLastingEffects)
{
    add_special_counters(0, shifter, 2);
    card(0, shifter).plus_one_counters[0] = 1;
    card(0, shifter).power_bonus = 4;  // one from the counter, three from something else
    card(0, shifter).toughness_bonus = 4;
    const int lasting = create_legacy_effect(0, shifter, LEGACY_EFFECT_PUMP, 1, other);
    // The two effects are created alike and differ only in this flag, by which the loop below
    // tells them apart.
    card(0, lasting).flags |= EFFECT_LASTING;
    const int for_the_turn = create_legacy_effect(0, shifter, LEGACY_EFFECT_PUMP, 1, other);
    EXPECT_EQ(send(0, shifter, EVENT_CAN_ACTIVATE), 1);
    screen.dialog_answers.push_back(0);  // the copy ability
    // Both the dialog answer and the target are queued beforehand, since activate_and_resolve asks
    // for them on its way.
    human.pick(1, other);
    ASSERT_TRUE(activate_and_resolve(0, shifter));
    const int row = card(0, shifter).internal_card_id;
    ASSERT_GE(row, CARD_FIRST_DYNAMIC_ROW);
    EXPECT_EQ(global_cards_data[row].power, 3) << "a copy of the plain creature now";
    EXPECT_EQ(global_cards_data[row].function, card_067);
    EXPECT_EQ(data_card_of(0, shifter)->amount, plain_row);
    // The mark was set for the striker's ability and has to go when a creature without one is
    // copied.
    EXPECT_FALSE(data_card_of(0, shifter)->scratch2 & COPY_ROW_HAS_ABILITY);
    EXPECT_EQ(C_get_special_counters(0, shifter), 0);
    // Of the bonus of 4 only the counter's 1 stays, and 3 from the new row plus 1 gives the power
    // of 4 checked below.
    EXPECT_EQ(card(0, shifter).power_bonus, 1);
    EXPECT_EQ(card(0, shifter).toughness_bonus, 1);
    EXPECT_EQ(power(0, shifter), 4);
    int lasting_left = 0;
    int for_the_turn_left = 0;
    for (int c = 0; c < g_active_cards_count[0]; ++c) {
        const CardInstance& e = card(0, c);
        // Effects are matched by row and source, because a remembered slot number does not prove
        // that the effect is still in it.
        if (e.internal_card_id != LEGACY_EFFECT_PUMP || e.source_card != shifter) continue;
        ((e.flags & EFFECT_LASTING) ? lasting_left : for_the_turn_left) += 1;
    }
    EXPECT_EQ(lasting_left, 0) << "its lasting effect ended";
    EXPECT_EQ(for_the_turn_left, 1) << "effects of the turn end by themselves";
    (void)lasting;
    (void)for_the_turn;
    EXPECT_EQ(card(0, shifter).target_count, 0);
    // Once a turn.
    g_event_player = 0;
    // Phase and player are still the ones that allowed the first use, so the refusal comes from
    // that use alone.
    EXPECT_EQ(send(0, shifter, EVENT_CAN_ACTIVATE), 0);
    end_turn();
    g_event_player = 0;  // the upkeep window of its controller
    EXPECT_EQ(send(0, shifter, EVENT_CAN_ACTIVATE), 1);
    // Outside its controller's upkeep, never.
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, shifter, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(UpkeepCopyTest, ChoosingTheCopiedAbilityUsesItAndLeavesTheCopyAbilityForLater)
{
    screen.dialog_answers.push_back(1);  // the striker's ability
    ASSERT_TRUE(activate_and_resolve(0, shifter));
    EXPECT_EQ(striker_activations, 1);
    ASSERT_EQ(screen.dialogs.size(), 1u);
    // The whole text is compared, since the order of the two lines decides what the answers 0 and
    // 1 mean.
    EXPECT_EQ(screen.dialogs.front(), " " + prompt_line(CARD_PROMPTS_X1_FILE, "CARD_067", 1) + "\n " +
                                          prompt_line(CARD_PROMPTS_X1_FILE, "CARD_067", 2));
    EXPECT_EQ(data_card_of(0, shifter)->amount, striker_row);
    // The once-a-turn mark belongs to the copy ability, so using the striker's ability must leave
    // it unset.
    EXPECT_FALSE(data_card_of(0, shifter)->scratch2 & COPY_USED_THIS_TURN);
}

TEST_F(UpkeepCopyTest, TheComputersFaceshifterCopiesInItsSimulationWithoutShowingAnything)
{
    lands(1, COLOR_BLUE, 5);
    // No pick is queued, as player 1 has to find a target by itself.
    const int theirs = in_hand(1, row_of("card_067"));
    g_current_phase = PHASE_MAIN;
    g_current_player = 1;
    {
        // The simulation lasts until the closing brace, so the checks after it run outside.
        Simulating simulation;
        reassess_all_cards_and_mana();
        g_spell_fizzled = 0;
        ASSERT_TRUE(resolve_cast_card(1, theirs) == 1);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_GE(card(1, theirs).internal_card_id, CARD_FIRST_DYNAMIC_ROW);
    EXPECT_NE(data_card_of(1, theirs), nullptr);
}

}  // namespace
}  // namespace cardfx
