// The stack as the core uses it: abilities pushed with their proxies, entries removed or resolved, and
// triggered actions resolved at once.
#include "duel_fixture.h"

using namespace duelfx;

namespace {

// Each test puts cards into play, pushes them with push_card_onto_stack and reads the entry back
// from parallel arrays, where one index describes one entry in global_stack_cards, g_stack_data
// and the others. A basic land is its own entry, while another card is represented by a proxy in a
// card slot of its own, which has to be freed when the entry leaves the stack. Removing an entry
// and resolving it both end the proxy and leave the source in play.
class StackTest : public DuelTest {};

TEST_F(StackTest, ABasicLandIsPushedItselfAndAnyOtherCardThroughAProxy)
{
    const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
    push_card_onto_stack(0, forest, EVENT_RESOLVE_ABILITY, 0, 0);
    ASSERT_EQ(g_stack_size, 1);
    EXPECT_EQ(global_stack_cards[0].player, 0);
    EXPECT_EQ(global_stack_cards[0].card, forest);
    // The entry's data packs the event into the upper 16 bits and the card's row into the lower
    // 16.
    EXPECT_EQ(g_stack_data[0], (static_cast<uint32_t>(EVENT_RESOLVE_ABILITY) << 16) | basic_land_row(COLOR_GREEN));
    EXPECT_EQ(g_stack_trigger_condition[0], g_current_phase);
    obliterate_top_card_of_stack();
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(is_in_play(0, forest), 1);

    const int row = define_creature(2, 2);
    const int bear = put_in_play(1, row);
    // The attachment is set before the push because the entry takes its damage target from it, as
    // the checks of global_stack_damage_targets below show.
    card(1, bear).attached_to_player = 0;
    card(1, bear).attached_to_card = forest;
    push_card_onto_stack(1, bear, EVENT_RESOLVE_ABILITY, 1, 0);
    ASSERT_EQ(g_stack_size, 1);
    const CardTargetPair entry = global_stack_cards[0];
    ASSERT_NE(entry.card, bear);
    const CardInstance& proxy = card(entry.player, entry.card);
    EXPECT_EQ(proxy.internal_card_id, g_stack_proxy_internal_card_id);
    EXPECT_EQ(proxy.base_internal_card_id, row);
    // The last target pair of a proxy names its source, so that pair is not available for ordinary
    // targets.
    EXPECT_EQ(proxy.targets[DUEL_TARGET_PAIRS - 1].player, 1);
    EXPECT_EQ(proxy.targets[DUEL_TARGET_PAIRS - 1].card, bear);
    EXPECT_NE(proxy.timestamp_index, card(1, bear).timestamp_index);
    EXPECT_EQ(stack_entry_row(0), row);
    EXPECT_EQ(global_stack_damage_targets[0].player, 0);
    EXPECT_EQ(global_stack_damage_targets[0].card, forest);
    obliterate_top_card_of_stack();
    EXPECT_EQ(card(entry.player, entry.card).internal_card_id, -1) << "a removed entry frees its proxy";
    EXPECT_EQ(is_in_play(1, bear), 1);
}

TEST_F(StackTest, AnAbilityResolvesThroughItsSourceAndItsProxyGoes)
{
    const int row = define_creature(2, 2);
    const int bear = put_in_play(0, row);
    card(0, bear).flags |= FLAG_DYING;  // regenerating in the regeneration window
    push_card_onto_stack(0, bear, EVENT_RESOLVE_ABILITY, 0, 0);
    const CardTargetPair entry = global_stack_cards[0];
    // The push may have called behaviours as well, so the log is emptied here to count only the
    // calls of the resolution.
    call_log().clear();
    resolve_top_card_on_stack();
    EXPECT_EQ(g_stack_size, 0);
    // The proxy's row hears it first, then hands it to the source's behaviour with the proxy's player and slot.
    int heard = 0;
    for (const Call& call : call_log())
        heard += call.event == EVENT_RESOLVE_ABILITY && call.player == entry.player && call.card == entry.card;
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(card(entry.player, entry.card).internal_card_id, -1);
    EXPECT_EQ(zone_size(global_exile[0]), 0) << "a proxy goes to no zone";
    EXPECT_EQ(is_in_play(0, bear), 1);
}

TEST_F(StackTest, AFullStackRefusesPushesAndImmediateResolutions)
{
    const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
    // Forests need no proxy, so filling the stack takes no card slots. The active count of 2
    // further down is then exactly the forest and the bear.
    for (int i = 0; i < DUEL_STACK_ENTRIES; ++i) push_card_onto_stack(0, forest, EVENT_RESOLVE_ABILITY, 0, 0);
    EXPECT_EQ(g_stack_size, DUEL_STACK_ENTRIES);
    EXPECT_EQ(stack_has_room(), 0);
    const int bear = put_in_play(0, define_creature(2, 2));
    push_card_onto_stack(0, bear, EVENT_RESOLVE_ABILITY, 0, 0);
    EXPECT_EQ(g_stack_size, DUEL_STACK_ENTRIES);
    EXPECT_EQ(g_active_cards_count[0], 2) << "no proxy is made for a push that cannot happen";
    resolve_card_immediately(0, bear, 0);
    EXPECT_EQ(g_stack_size, DUEL_STACK_ENTRIES) << "nothing of another action is resolved";
    EXPECT_FALSE(card(0, bear).state & STATE_ACTED_IN_TRIGGER);
    // The refusal must come before the cost is paid: the forest gives no mana and also stays
    // untapped.
    EXPECT_EQ(activate_mana_source_for_payment(0, forest), 0);
    EXPECT_FALSE(card(0, forest).state & STATE_TAPPED);
}

// What the card below answers to the payment question; a nonzero g_event_result refuses.
int untap_cost_refusal = 0;
int untap_cost_card(int, int, int event)
{
    if (event == EVENT_MAY_PAY_UNTAP_COST) g_event_result = untap_cost_refusal;
    return 0;
}

TEST_F(StackTest, AnUntapCostIsPayableWhenTheManaIsThereAndTheCardAgrees)
{
    const int slot = put_in_play(0, define_creature(2, 2, untap_cost_card));
    card(0, slot).untap_cost[COLOR_BLUE] = 1;
    card(0, slot).untap_cost[COLOR_COLORLESS] = 1;
    // Two blue mana cover one blue and one colourless, because any colour pays a colourless cost.
    // Raising the colourless part to 2 makes the total 3, which the pool of 2 cannot pay.
    produce_mana(0, COLOR_BLUE, 2);
    EXPECT_EQ(can_pay_untap_cost(0, slot), 0) << "the card is not tapped";
    card(0, slot).state |= STATE_TAPPED;
    EXPECT_EQ(can_pay_untap_cost(0, slot), 1);
    untap_cost_refusal = 1;
    EXPECT_EQ(can_pay_untap_cost(0, slot), 0);
    untap_cost_refusal = 0;
    card(0, slot).untap_cost[COLOR_COLORLESS] = 2;
    EXPECT_EQ(can_pay_untap_cost(0, slot), 0) << "three in all is more than the pool";
}

}  // namespace
