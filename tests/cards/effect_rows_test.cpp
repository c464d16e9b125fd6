// The engine's effect rows: damage cards applied by the damage step, lasting effects on power, toughness,
// abilities and blocks, their ends at the end of turn, the delayed effects that act on a trigger, and the
// Activation proxy that hands a resolution to its source.
#include <functional>

#include "../duel/scripted_cards.h"
#include "cards/card_registry.h"
#include "cards/utility.h"

namespace duelfx {
namespace {

// Stages single effect cards in a small duel, sends them events and reads the outcome from life
// totals, marked damage, ability queries and empty slots. The helpers create an effect, ask for a
// creature's current power, toughness or abilities, and send an end of turn to one chosen card.
// The tests share the engine's globals for turn, trigger condition and affected card, so they set
// these before an event and often put them back to -1 afterwards. Damage is created first and
// takes effect in a later step, and creatures die when the graveyard step runs.
class EffectRowTest : public StackDuelTest {
protected:
    RecordingScreen screen;
    // Row of the plain 2/2 creature that most tests use as source or target; it is -1 until
    // SetUp() defines it.
    int bear_row = -1;

    void SetUp() override
    {
        StackDuelTest::SetUp();
        ResetCardTableFromCatalogue();
        InitializeDuelUiGlobalIds();
        // The row counter goes back to its start before define_creature() below asks for a row, so
        // rows defined by an earlier test do not push this one further along.
        next_test_row() = FIRST_TEST_ROW;
        bind_card_behaviours();
        screen.install();
        bear_row = define_creature(2, 2);
        g_current_player = 0;
    }
    int effect(int player, int source, int row, int target_player, int target_card)
    {
        // The check records a failure without stopping the test, since gtest's ASSERT macros need
        // a function returning void. On failure -1 still goes back to the caller.
        const int slot = create_legacy_effect(player, source, row, target_player, target_card);
        EXPECT_NE(slot, -1);
        return slot;
    }
    static int power(int player, int card_slot)
    {
        // With all the mark bits set beforehand, the answer cannot depend on which of them an
        // earlier query left on the card. The two helpers below do the same.
        card(player, card_slot).abilities |= ABILITY_MARKS_ALL;
        return C_get_abilities(player, card_slot, EVENT_POWER, -1);
    }
    static int toughness(int player, int card_slot)
    {
        card(player, card_slot).abilities |= ABILITY_MARKS_ALL;
        return C_get_abilities(player, card_slot, EVENT_TOUGHNESS, -1);
    }
    static int abilities(int player, int card_slot)
    {
        card(player, card_slot).abilities |= ABILITY_MARKS_ALL;
        // The marks set above would otherwise show up in the answer, so they are masked out and
        // tests can compare with plain ability bits.
        return C_get_abilities(player, card_slot, EVENT_ABILITIES, -1) & ~static_cast<int>(ABILITY_MARKS_ALL);
    }
    static void end_of_turn_for(int player, int card_slot)
    {
        // One card alone gets the event, so two effects on the same creature can be ended
        // separately. g_current_player is left as it is; tests that depend on whose turn ends set
        // it themselves.
        dispatch_event_to_single_card(player, card_slot, EVENT_END_OF_TURN, 1 - player, -1);
    }
    static bool alive(int player, int card_slot)
    {
        // An internal_card_id of -1 marks an emptied slot. STATE_IN_PLAY is not looked at, so a
        // slot that has been refilled by another card also counts as alive.
        return card(player, card_slot).internal_card_id != -1;
    }
};

// ---- damage -------------------------------------------------------------------------------------------------------

TEST_F(EffectRowTest, DamageToAPlayerLowersLifeAndIsRecordedForItsSource)
{
    CardRecipe golem;
    golem.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    golem.colors = CARD_COLOR_COLORLESS;
    const int source = put_in_play(0, define_card(golem));
    ASSERT_NE(damage_player(1, 3, 0, source), -1);
    process_damage_prevention();
    EXPECT_EQ(g_life[1], 17);
    EXPECT_EQ(g_duel_summary[12 + 1], 3);
    // Indexed by the source's controller, the source's slot and the damaged player. Entry 0 holds
    // the amount, 3, and entry 1 the type bits of the source, both artifact and creature here.
    EXPECT_EQ(g_damage_accumulators[0][source][1][0], 3);
    EXPECT_EQ(g_damage_accumulators[0][source][1][1], CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    // An artifact damaged player 1: player 1's mark slot says so.
    EXPECT_EQ(g_damage_accumulators[1][DUEL_USABLE_SLOTS][1][0], 1);
    // The mark is filed under the damaged player and not under the source's controller: player 0
    // owns the artifact, yet the entry for player 0 stays 0.
    EXPECT_EQ(g_damage_accumulators[0][DUEL_USABLE_SLOTS][1][0], 0);
    ASSERT_FALSE(screen.sounds.empty());
    EXPECT_EQ(screen.sounds.front(), 14);
}

TEST_F(EffectRowTest, DamageToACreatureMarksItAndLethalDamageKillsIt)
{
    const int source = put_in_play(1, bear_row);
    const int target = put_in_play(0, bear_row);
    damage_creature(0, target, 1, 1, source);
    process_damage_prevention();
    EXPECT_EQ(card(0, target).damage, 1);
    // The second point brings the marked damage to 2, equal to the bear's toughness. Its death and
    // its place in the graveyard are checked once regenerate_or_graveyard_triggers() has run.
    damage_creature(0, target, 1, 1, source);
    process_damage_prevention();
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, target));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

TEST_F(EffectRowTest, DamageAimedAtACreatureThatLeftPlayChangesNothingAndMakesNoSound)
{
    const int source = put_in_play(1, bear_row);
    const int target = put_in_play(0, bear_row);
    const int damage = damage_creature(0, target, 2, 1, source);
    ASSERT_NE(damage, -1);
    // The slot still holds its card and only the in-play bit is gone, so the damage has to look at
    // the state and not just at whether the slot is empty.
    card(0, target).state &= ~STATE_IN_PLAY;
    // Sounds from the set-up are dropped, so the check for silence below covers the card_damage()
    // call alone.
    screen.sounds.clear();
    // The damage card is named as the affected card, because the event is about the damage card
    // itself and not about the creature it aims at.
    g_affected_card_controller = 1;
    g_affected_card = damage;
    card_damage(1, damage, EVENT_DEAL_DAMAGE);
    EXPECT_EQ(card(0, target).damage, 0);
    EXPECT_TRUE(screen.sounds.empty());
    EXPECT_EQ(g_life[0], 20);
}

TEST_F(EffectRowTest, DamageFromAColourTheCreatureIsProtectedFromIsRemovedInThePreventionWindow)
{
    CardRecipe red;
    red.colors = CARD_COLOR_RED;
    const int source = put_in_play(1, define_card(red));
    card(1, source).color = CARD_COLOR_RED;
    CardRecipe warded;
    // The protection bits follow the colour order with black as colour 1, so a shift by COLOR_RED
    // - 1 moves from the black bit to the red one.
    warded.abilities = ABILITY_PROTECTION_BLACK << (COLOR_RED - 1);
    const int target = put_in_play(0, define_card(warded));
    const int damage = damage_creature(0, target, 3, 1, source);
    ASSERT_NE(damage, -1);
    process_damage_prevention();
    EXPECT_EQ(card(0, target).damage, 0);
    EXPECT_TRUE(alive(0, target));
    // The damage card itself is gone after the window, so no later step can still apply its 3
    // points.
    EXPECT_EQ(card(1, damage).internal_card_id, -1);
}

// ---- lasting effects ----------------------------------------------------------------------------------------------

TEST_F(EffectRowTest, APowerUpEndsWithTheTurnUnlessItLasts)
{
    const int bear = put_in_play(0, bear_row);
    const int pump = effect(0, bear, LEGACY_EFFECT_PUMP, 0, bear);
    card(0, pump).power_bonus = 2;
    card(0, pump).toughness_bonus = 1;
    const int lasting = effect(0, bear, LEGACY_EFFECT_PUMP, 0, bear);
    card(0, lasting).power_bonus = 1;
    card(0, lasting).flags |= EFFECT_LASTING;
    // Both effects add up: power 2 + 2 + 1 = 5 and toughness 2 + 1 = 3, the lasting one having no
    // toughness bonus. Once the short one has ended, power is 2 + 1 = 3.
    EXPECT_EQ(power(0, bear), 5);
    EXPECT_EQ(toughness(0, bear), 3);
    end_of_turn_for(0, pump);
    end_of_turn_for(0, lasting);
    EXPECT_FALSE(alive(0, pump));
    EXPECT_TRUE(alive(0, lasting));
    EXPECT_EQ(power(0, bear), 3);
    // The simulation's end of turn ends the short one the same way.
    const int again = effect(0, bear, LEGACY_EFFECT_PUMP, 0, bear);
    // No single card is named here, so both remaining effects hear the event: the new one ends and
    // the lasting one stays.
    dispatch_event(0, -1, EVENT_SIMULATED_TURN_END);
    EXPECT_FALSE(alive(0, again));
    EXPECT_TRUE(alive(0, lasting));
}

TEST_F(EffectRowTest, APowerUpThatFollowsItsSourceReadsTheRunningBoost)
{
    const int bear = put_in_play(0, bear_row);
    const int pump = effect(0, bear, LEGACY_EFFECT_PUMP, 0, bear);
    // This value in the effect's own amount sends it to its source's amount for the boost. The low
    // byte there is power and the next byte toughness; the bear is both source and target, so (2
    // << 8) | 3 makes it 5/4.
    card(0, pump).amount = POWER_UP_FOLLOWS_SOURCE;
    card(0, bear).amount = (2 << 8) | 3;  // +3/+2
    EXPECT_EQ(power(0, bear), 5);
    EXPECT_EQ(toughness(0, bear), 4);
    // The bytes are read as signed: 0xff is -1, so toughness is 2 - 1 = 1 while power is 2 + 1 =
    // 3. The boost is read afresh at each query, with no new effect needed.
    card(0, bear).amount = (0xff << 8) | 1;  // +1/-1
    EXPECT_EQ(power(0, bear), 3);
    EXPECT_EQ(toughness(0, bear), 1);
}

TEST_F(EffectRowTest, AbilitiesAreAddedAndTakenWhileTheEffectsLast)
{
    CardRecipe flier;
    flier.abilities = ABILITY_FLYING;
    const int bird = put_in_play(0, define_card(flier));
    const int add = effect(0, bird, g_duel_generated_internal_card_id_03, 0, bird);
    // The amount is a mask of ability bits: the first effect adds its mask, the second takes its
    // mask away. Flying plus first strike minus flying leaves first strike, and the printed flying
    // returns when both have ended.
    card(0, add).amount = ABILITY_FIRST_STRIKE;
    const int take = effect(0, bird, g_duel_generated_internal_card_id_07, 0, bird);
    card(0, take).amount = ABILITY_FLYING;
    EXPECT_EQ(abilities(0, bird), static_cast<int>(ABILITY_FIRST_STRIKE));
    end_of_turn_for(0, add);
    end_of_turn_for(0, take);
    EXPECT_EQ(abilities(0, bird), static_cast<int>(ABILITY_FLYING));
}

TEST_F(EffectRowTest, AnUnblockableAttackerRefusesEveryBlocker)
{
    const int attacker = put_in_play(0, bear_row);
    const int blocker = put_in_play(1, bear_row);
    card(0, attacker).state |= STATE_ATTACKING;
    // The same question is asked before and after the effect exists, which shows that the refusal
    // comes from the effect and not from the state of either creature.
    EXPECT_EQ(can_block_attacker_with_abilities(1, blocker, 0, attacker, 0, 0), 1);
    effect(0, attacker, g_duel_generated_internal_card_id_02, 0, attacker);
    EXPECT_EQ(can_block_attacker_with_abilities(1, blocker, 0, attacker, 0, 0), 0);
}

TEST_F(EffectRowTest, NoAttackEndsAtTheSecondEndOfItsCreaturesControllersTurn)
{
    const int bear = put_in_play(0, bear_row);
    // The flag is set by hand so the test can see it stay while the effect lives and go away when
    // the effect ends.
    card(0, bear).flags |= FLAG_MAY_NOT_ATTACK;
    const int ban = effect(1, put_in_play(1, bear_row), g_duel_generated_internal_card_id_08, 0, bear);
    g_current_player = 1;  // the other player's end of turn does not count
    end_of_turn_for(1, ban);
    g_current_player = 0;
    // The effect belongs to player 1 but counts ends of turn of the bear's controller, player 0.
    // This is the first that counts, so effect and flag both remain; the next one ends them.
    end_of_turn_for(1, ban);
    EXPECT_TRUE(alive(1, ban));
    EXPECT_NE(card(0, bear).flags & FLAG_MAY_NOT_ATTACK, 0u);
    end_of_turn_for(1, ban);
    EXPECT_FALSE(alive(1, ban));
    EXPECT_EQ(card(0, bear).flags & FLAG_MAY_NOT_ATTACK, 0u);
}

TEST_F(EffectRowTest, AGenericWithKillModeFiveDestroysItsCreatureOnlyAtItsControllersEndOfTurn)
{
    const int bear = put_in_play(0, bear_row);
    const int doom = effect(0, bear, g_duel_generated_internal_card_id_0f, 0, bear);
    card(0, doom).kill_mode = EFFECT_KILL_AT_END_OF_TURN;
    end_of_turn_for(0, doom);  // the end-of-turn event itself does not end it
    EXPECT_TRUE(alive(0, doom));
    // Asks the effect whether it wants to act as the given player's turn ends. An answer of 2
    // means it does and 0 means it does not, so turn 1 is refused and turn 0 accepted.
    const auto offer = [&](int turn) {
        g_current_turn = turn;
        g_trigger_condition = TRIGGER_TURN_ENDS;
        return dispatch_event(0, doom, EVENT_WANTS_TO_ACT);
    };
    EXPECT_EQ(offer(1), 0);
    EXPECT_EQ(offer(0), 2);
    // The trigger condition is cleared before the act itself, so the kill does not run with the
    // turn-end trigger still set.
    g_trigger_condition = -1;
    dispatch_event(0, doom, EVENT_ACT_NOW);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, bear));
    EXPECT_FALSE(alive(0, doom));
}

TEST_F(EffectRowTest, AGenericExtraTurnAsksForOneMoreTurnOfItsPlayerAtTheEndOfTurn)
{
    const int source = put_in_play(1, bear_row);
    const int extra = effect(1, source, g_duel_generated_internal_card_id_0f, 255, -1);
    card(1, extra).flags |= GENERIC_EXTRA_TURN | EFFECT_LASTING;
    g_extra_turn_request = 0;
    end_of_turn_for(1, extra);
    // The request is a mask with one bit per player: player 1 asks with 1 << 1 = 2. The global was
    // zeroed above, so the exact comparison sees this request alone.
    EXPECT_EQ(g_extra_turn_request, 1 << 1);
    // Its lasting mark went with the request: that same end of turn ends it.
    EXPECT_FALSE(alive(1, extra));
}

TEST_F(EffectRowTest, AnAttackRestrictionForbidsAttackersWithoutTheNamedAbilities)
{
    const int walker = put_in_play(0, bear_row);
    CardRecipe flier;
    flier.abilities = ABILITY_FLYING;
    const int bird = put_in_play(0, define_card(flier));
    const int restriction = effect(1, put_in_play(1, bear_row), g_duel_generated_internal_card_id_0f, 255, -1);
    card(1, restriction).flags |= GENERIC_ATTACK_RESTRICTION;
    card(1, restriction).amount = ABILITY_FLYING;
    // The attack question is asked about the would-be attacker.
    const auto forbidden = [restriction](int attacker) {
        // Cleared on each call, since the restriction writes 1 to forbid an attacker and the
        // walker's refusal would otherwise carry over to the bird.
        g_event_result = 0;
        g_affected_card_controller = 0;
        g_affected_card = attacker;
        card_generic(1, restriction, EVENT_MAY_ATTACK);
        return g_event_result;
    };
    EXPECT_EQ(forbidden(walker), 1);
    EXPECT_EQ(forbidden(bird), 0);
    // It ends at the start of its own player's next turn.
    g_current_player = 1;
    // Set by hand so the test can see that ending the restriction also clears its player's flag.
    g_player_special_effect_flags[1] = 1;
    card_generic(1, restriction, EVENT_START_OF_TURN);
    EXPECT_FALSE(alive(1, restriction));
    EXPECT_EQ(g_player_special_effect_flags[1], 0);
}

// ---- delayed effects ----------------------------------------------------------------------------------------------

int graveyard_effect_of(int player, int creator_card_id)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_SORCERY;
    recipe.card_id = creator_card_id;
    const int creator = define_card(recipe);
    const int slot = create_legacy_effect(player, -1, g_duel_generated_internal_card_id_12, 255, -1);
    card(player, slot).state |= STATE_IN_PLAY;
    // There is no source card (-1 above), so the creator's row is stored here for the effect to
    // find out which card it acts for. Card ids 512 and 181 lead to different outcomes in the
    // tests below.
    card(player, slot).base_internal_card_id = creator;
    return slot;
}

TEST_F(EffectRowTest, TheGraveyardEffectOfTheLifeCardGivesTwoLifeAndOneToTheHumanInASimulation)
{
    struct Case {
        int player;
        int simulation;
        int gained;
    };
    // Only player 0 under simulation gains 1; the other three cases gain 2. Life restarts at 10
    // each round, so the results are 12, 12, 12 and 11.
    for (const Case& c : {Case{0, 0, 2}, Case{1, 0, 2}, Case{1, 1, 2}, Case{0, 1, 1}}) {
        g_life[c.player] = 10;
        const int slot = graveyard_effect_of(c.player, 512);
        g_current_turn = c.player;
        g_trigger_condition = TRIGGER_TO_GRAVEYARD;
        EXPECT_EQ(dispatch_event(c.player, slot, EVENT_WANTS_TO_ACT), 2);
        g_trigger_condition = -1;
        g_duel_ai_mode_state = c.simulation;
        dispatch_event(c.player, slot, EVENT_ACT_NOW);
        // Simulation mode is left before the next case, which sets up its effect and asks its
        // trigger question outside it.
        g_duel_ai_mode_state = 0;
        EXPECT_EQ(g_life[c.player], 10 + c.gained) << "player " << c.player << " simulation " << c.simulation;
        EXPECT_FALSE(alive(c.player, slot));
    }
}

TEST_F(EffectRowTest, TheGraveyardEffectOfTheHalvingCardHalvesItsOwnersLife)
{
    g_life[1] = 15;
    const int slot = graveyard_effect_of(1, 181);
    card(1, slot).state |= STATE_OWNER_IS_PLAYER1;
    dispatch_event(1, slot, EVENT_ACT_NOW);
    // Integer halving rounds the remaining life down: 15 becomes 7.
    EXPECT_EQ(g_life[1], 7);
}

TEST_F(EffectRowTest, DamageLegacyGainsTheDamageItsSourceDealtUpToEachCreaturesToughness)
{
    CardRecipe creator_recipe;
    creator_recipe.card_id = 68;
    const int creator = define_card(creator_recipe);
    const int source = put_in_play(0, creator);
    const int target = put_in_play(1, bear_row);
    damage_creature(1, target, 5, 0, source);
    damage_player(1, 3, 0, source);
    const int legacy = effect(0, source, g_duel_generated_internal_card_id_19, 255, -1);
    card(0, legacy).base_internal_card_id = creator;
    g_life[0] = 10;
    dispatch_event(0, legacy, EVENT_ACT_NOW);
    // The 5 damage to a 2/2 bear counts as 2, its toughness, while the 3 to the player count in
    // full. The damage step is not run here, so the legacy acts while the damage cards are still
    // waiting.
    EXPECT_EQ(g_life[0], 10 + 2 + 3);
    EXPECT_FALSE(alive(0, legacy));
}

// The legacy names its source by the source's slot. Once the source is gone, a card that takes the slot and deals
// damage before the legacy acts is another source: its Damage card, made after the legacy, is not counted.
TEST_F(EffectRowTest, DamageLegacyCountsNoDamageOfACardThatTookItsSourcesSlot)
{
    CardRecipe creator_recipe;
    creator_recipe.card_id = 68;
    const int creator = define_card(creator_recipe);
    const int source = put_in_play(0, creator);
    damage_player(1, 3, 0, source);
    const int legacy = effect(0, source, g_duel_generated_internal_card_id_19, 255, -1);
    card(0, legacy).base_internal_card_id = creator;
    kill_card(0, source, KILL_REMOVE);
    const int newcomer = put_in_play(0, bear_row);
    // The case rests on the slot being reused; were the newcomer placed elsewhere, the legacy
    // would skip its damage for a different reason.
    ASSERT_EQ(newcomer, source) << "the card took the source's slot";
    damage_player(1, 4, 0, newcomer);
    g_life[0] = 10;
    dispatch_event(0, legacy, EVENT_ACT_NOW);
    EXPECT_EQ(g_life[0], 10 + 3);
}

// ---- the stack's rows -----------------------------------------------------------------------------------------------

TEST_F(EffectRowTest, TheActivationProxyHandsTheResolutionToItsSourceWithTheSourceNamed)
{
    // The starting values are -2 because -1 is what the stack globals hold when no card is named,
    // so a handler that never ran can be told from one that saw an empty stack.
    int seen_player = -2;
    int seen_card = -2;
    int seen_event = 0;
    CardRecipe recipe;
    recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
    const int row = define_scripted(recipe, [&](int, int, int event) {
        if (event == EVENT_RESOLVE_ABILITY) {
            seen_player = g_card_on_stack_controller;
            seen_card = g_card_on_stack;
            seen_event = event;
            return 5;
        }
        return 0;
    });
    const int source = put_in_play(1, row);
    const int proxy = create_legacy_effect(1, -1, g_stack_proxy_internal_card_id, 255, -1);
    card(1, proxy).base_internal_card_id = row;
    // The proxy finds its real source in the last target pair. It must put that card into the
    // stack globals while the source resolves, pass back the source's answer, 5, and reset both
    // globals to -1.
    card(1, proxy).targets[DUEL_TARGET_PAIRS - 1] = {1, source};
    EXPECT_EQ(card_activation(1, proxy, EVENT_RESOLVE_ABILITY), 5);
    EXPECT_EQ(seen_player, 1);
    EXPECT_EQ(seen_card, source);
    EXPECT_EQ(seen_event, EVENT_RESOLVE_ABILITY);
    EXPECT_EQ(g_card_on_stack, -1);
    EXPECT_EQ(g_card_on_stack_controller, -1);
    EXPECT_EQ(card_activation(1, proxy, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(EffectRowTest, TheDrawPlaceholderOffersItselfOnlyOnceInItsPlayersDrawStep)
{
    const int placeholder = add_card_to_hand(0, g_draw_card_placeholder_internal_card_id);
    card(0, placeholder).state |= STATE_IN_PLAY;
    g_current_phase = 10;
    g_event_player = 0;
    g_trigger_condition = -1;
    g_activation_event_flags = 0;
    EXPECT_EQ(card_draw_card(0, placeholder, EVENT_CAN_ACTIVATE), 1);
    EXPECT_EQ(g_activation_event_flags & 3, 3);
    g_event_player = 1;
    EXPECT_EQ(card_draw_card(0, placeholder, EVENT_CAN_ACTIVATE), 0);
    g_event_player = 0;
    // Activation marks the placeholder as used, so the same question, with phase and player as in
    // the accepted case, now gets 0.
    card_draw_card(0, placeholder, EVENT_ACTIVATE);
    EXPECT_EQ(card_draw_card(0, placeholder, EVENT_CAN_ACTIVATE), 0);

    // With a single bear as the whole library, a draw shows as an empty library and exactly one
    // bear among player 0's slots.
    set_library(0, {bear_row});
    g_card_on_stack_controller = 0;
    g_card_on_stack = placeholder;
    card_draw_card(0, placeholder, EVENT_RESOLVE_ABILITY);
    g_card_on_stack_controller = g_card_on_stack = -1;
    // The drawn card may land in the slot the placeholder left, so an occupied slot is fine as
    // long as it no longer holds the placeholder's row.
    EXPECT_FALSE(alive(0, placeholder) && card(0, placeholder).internal_card_id == g_draw_card_placeholder_internal_card_id);
    EXPECT_EQ(zone_size(global_library[0]), 0);
    int bears = 0;
    for (int c = 0; c < g_active_cards_count[0]; ++c) bears += card(0, c).internal_card_id == bear_row;
    EXPECT_EQ(bears, 1);
}

}  // namespace
}  // namespace duelfx
