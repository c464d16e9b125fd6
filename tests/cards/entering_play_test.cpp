// Putting a card into play without casting it, and the attack costs of auras.
#include "../duel/scripted_cards.h"
#include "cards/card_registry.h"
#include "cards/shared_card_routines.h"

namespace duelfx {
namespace {

class EnteringPlayTest : public StackDuelTest {
protected:
    void SetUp() override
    {
        StackDuelTest::SetUp();
        g_current_player = 1;
    }
};

TEST_F(EnteringPlayTest, ACardOfTheComputerHearsItsCastThenResolvesThenTheTriggerGoesToTheTurnPlayerFirst)
{
    std::vector<int> heard_triggers;
    int cast_seen_state = 0;
    const int row = define_scripted(CardRecipe{}, [&](int player, int card_slot, int event) {
        if (event == EVENT_CAST && is_subject(player, card_slot)) cast_seen_state = static_cast<int>(card(player, card_slot).state);
        if (event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_COMES_INTO_PLAY)
            heard_triggers.push_back(g_current_turn);
        return 0;
    });
    const int slot = add_card_to_hand(1, row);
    EXPECT_EQ(process_card_enters_play(1, slot), 0);
    const int cast = first_heard(1, slot, EVENT_CAST);
    const int resolve = first_heard(1, slot, EVENT_RESOLVE);
    ASSERT_NE(cast, -1);
    ASSERT_NE(resolve, -1);
    EXPECT_LT(cast, resolve);
    // During its cast broadcast it is entering and summoning sick.
    EXPECT_EQ(cast_seen_state & 0x30022, 0x30022);
    const uint32_t state = card(1, slot).state;
    EXPECT_EQ(state & (STATE_IN_PLAY | STATE_CAST | STATE_CAST_BY_PLAYER1), STATE_IN_PLAY | STATE_CAST | STATE_CAST_BY_PLAYER1);
    EXPECT_EQ(state & STATE_ON_STACK, 0u);
    EXPECT_NE(state & STATE_SUMMONING_SICK, 0u);
    ASSERT_GE(heard_triggers.size(), 2u);
    EXPECT_EQ(heard_triggers.front(), 1);
    EXPECT_EQ(heard_triggers.back(), 0);
}

TEST_F(EnteringPlayTest, AnArtifactCreatureCountsTwiceAndALandOnlyAsALandPutIntoPlay)
{
    CardRecipe golem;
    golem.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    const int golem_slot = add_card_to_hand(0, define_card(golem));
    process_card_enters_play(0, golem_slot);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_ARTIFACTS + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_LANDS_PLAYED], 0);
    EXPECT_EQ(card(0, golem_slot).state & STATE_CAST_BY_PLAYER1, 0u);

    const int land = add_card_to_hand(0, basic_land_row(COLOR_GREEN));
    process_card_enters_play(0, land);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_LANDS_PLAYED], 1);
    EXPECT_EQ(g_card_types_in_play[0], CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE | CARD_TYPE_LAND);
}

TEST_F(EnteringPlayTest, ACopyCreatureWithNothingToCopyIsKilledBeforeItCountsAnywhere)
{
    CardRecipe copier;
    copier.card_id = 39;
    const int row = define_scripted(copier, [](int, int, int) { return 0; });  // answers 0 to 116
    const int slot = add_card_to_hand(0, row);
    process_card_enters_play(0, slot);
    EXPECT_EQ(card(0, slot).internal_card_id, -1);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 0);
    EXPECT_EQ(heard(0, slot, EVENT_RESOLVE), 0);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

TEST_F(EnteringPlayTest, NothingHappensForAMissingPlayerOrCard)
{
    EXPECT_EQ(process_card_enters_play(-1, 3), 0);
    EXPECT_EQ(process_card_enters_play(0, -1), 0);
    EXPECT_TRUE(call_log().empty());
}

TEST_F(EnteringPlayTest, AnAuraThatCannotPayItsAttackCostForbidsTheAttackAndItsCancelIsCleared)
{
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    bool pay = false;
    const int aura_row = define_scripted(aura, [&pay](int, int, int event) {
        if (event == EVENT_MAY_ATTACK && !pay) g_spell_fizzled = 1;
        return 0;
    });
    const int creature = put_in_play(1, define_creature(2, 2));
    const int other = put_in_play(1, define_creature(2, 2));
    const int enchantment = put_in_play(1, aura_row);
    card(1, enchantment).attached_to_player = 1;
    card(1, enchantment).attached_to_card = creature;

    const auto refusals = [](int subject) {
        g_affected_card_controller = 1;
        g_affected_card = subject;
        g_event_result = 0;
        g_spell_fizzled = 0;
        dispatch_three_arg_callback_to_cards_in_play(check_attached_aura_can_pay_cost, -1);
        return g_event_result;
    };
    EXPECT_EQ(refusals(creature), 1);
    EXPECT_EQ(g_spell_fizzled, 0);
    EXPECT_EQ(refusals(other), 0);
    pay = true;
    EXPECT_EQ(refusals(creature), 0);
    // The engine's attack test asks it for the computer's creatures.
    pay = false;
    EXPECT_EQ(can_attack(1, creature), 0);
    EXPECT_EQ(can_attack(1, other), 1);
}

}  // namespace
}  // namespace duelfx
