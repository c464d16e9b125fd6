// Putting a card into play without casting it, the attack costs of auras, control of a permanent passing
// from one player to the other, and the chain of control auras on one permanent.
#include "card_fixture.h"
#include "cards/card_registry.h"
#include "cards/shared_card_routines.h"

namespace cardfx {
namespace {

// Brings cards into play without a cast, charges auras for attacks, and moves permanents between
// players. The first tests run process_card_enters_play() on a card in hand and read the event
// log, state bits and duel counters it leaves. The control tests use gain_control() directly or
// resolve control auras, which link to an older aura through their source fields. A change of
// control gives the permanent a new slot, so old slot numbers go stale and where() looks the card
// up again. Reference fields such as attachments, targets and timestamps have to follow it.
class EnteringPlayTest : public StackDuelTest {
protected:
    void SetUp() override
    {
        StackDuelTest::SetUp();
        install_card_routines_in_engine();
        // Player 1 is the turn player here, which is why the trigger test expects player 1 to be
        // offered its triggers before player 0.
        g_current_player = 1;
    }
};

TEST_F(EnteringPlayTest, ACardOfTheComputerHearsItsCastThenResolvesThenTheTriggerGoesToTheTurnPlayerFirst)
{
    std::vector<int> heard_triggers;
    int cast_seen_state = 0;
    const int row = define_scripted(CardRecipe{}, [&](int player, int card_slot, int event) {
        // The state is copied during the broadcast because these bits change before the call
        // returns. is_subject() keeps out casts of other cards.
        if (event == EVENT_CAST && is_subject(player, card_slot)) cast_seen_state = static_cast<int>(card(player, card_slot).state);
        // g_current_turn tells which player is being offered the trigger, so the list records the
        // order of the offers.
        if (event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_COMES_INTO_PLAY)
            heard_triggers.push_back(g_current_turn);
        return 0;
    });
    const int slot = add_card_to_hand(1, row);
    EXPECT_EQ(process_card_enters_play(1, slot), 0);
    // Positions in the event log, with -1 for an event that was not heard. Both are checked
    // against -1 first, since a missing cast would otherwise compare as earlier than the resolve.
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
    // At least two offers are needed for front() and back() to be different entries: player 1
    // first and player 0 last.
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
    // The counters are indexed by kind plus player. One card with two types raises both the
    // creature and the artifact count by 1, and leaves the land count at 0.
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_ARTIFACTS + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_LANDS_PLAYED], 0);
    EXPECT_EQ(card(0, golem_slot).state & STATE_CAST_BY_PLAYER1, 0u);

    const int land = add_card_to_hand(0, basic_land_row(COLOR_GREEN));
    process_card_enters_play(0, land);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_LANDS_PLAYED], 1);
    // The mask gathers the types of both cards: artifact and creature from the golem, land from
    // the second card.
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
    // The card dies before its resolve event is sent and before the creature count goes up, yet it
    // still goes to its owner's graveyard.
    EXPECT_EQ(heard(0, slot, EVENT_RESOLVE), 0);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

TEST_F(EnteringPlayTest, NothingHappensForAMissingPlayerOrCard)
{
    EXPECT_EQ(process_card_enters_play(-1, 3), 0);
    EXPECT_EQ(process_card_enters_play(0, -1), 0);
    // An empty log shows that the call returned before any card heard an event, and did not merely
    // answer 0 at the end.
    EXPECT_TRUE(call_log().empty());
}

TEST_F(EnteringPlayTest, AnAuraThatCannotPayItsAttackCostForbidsTheAttackAndItsCancelIsCleared)
{
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    // Captured by reference, so changing it later switches the aura between paying and refusing
    // without a new row.
    bool pay = false;
    const int aura_row = define_scripted(aura, [&pay](int, int, int event) {
        // The aura refuses by raising g_spell_fizzled. The cost check turns that into
        // g_event_result = 1 and lowers the flag again, so the refusal does not look like a failed
        // spell to later code.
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
        // Both globals are cleared on each call, so an earlier refusal cannot pass for an answer
        // about this creature.
        g_event_result = 0;
        g_spell_fizzled = 0;
        dispatch_three_arg_callback_to_cards_in_play(check_attached_aura_can_pay_cost, -1);
        return g_event_result;
    };
    EXPECT_EQ(refusals(creature), 1);
    EXPECT_EQ(g_spell_fizzled, 0);
    // The aura would still refuse, but it is attached to the other creature, so it has no say over
    // this one.
    EXPECT_EQ(refusals(other), 0);
    pay = true;
    EXPECT_EQ(refusals(creature), 0);
    // The engine's attack test asks it for the computer's creatures.
    pay = false;
    EXPECT_EQ(can_attack(1, creature), 0);
    EXPECT_EQ(can_attack(1, other), 1);
}

// ---- control -------------------------------------------------------------------------------------------------------

class ControlTest : public CardTest {
protected:
    int bear_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
    }
    // A control aura of the player resolving onto (target player, target card) as its cast left it.
    int resolve_control_aura(int player, const char* function, int target_player, int target_card)
    {
        const int aura = in_hand(player, row_of(function));
        // Resolution reads the target chosen at cast time. Filling in the pair and a count of 1 by
        // hand skips the cast and its prompts.
        card(player, aura).targets[0] = CardTargetPair{target_player, target_card};
        card(player, aura).target_count = 1;
        card(player, aura).state |= STATE_IN_PLAY;
        // Cleared first, so a value of 1 afterwards can only come from this resolution.
        g_spell_fizzled = 0;
        send(player, aura, EVENT_RESOLVE);
        return aura;
    }
    // Where the permanent is now: the slot of the one instance of the row in play (at most one is placed).
    static CardTargetPair where(int row)
    {
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && card(p, c).internal_card_id == row) return CardTargetPair{p, c};
        // With no copy in play both fields are -1, so the result must be checked before it is used
        // as an index.
        return CardTargetPair{-1, -1};
    }
};

TEST_F(ControlTest, EverythingNamingAPermanentFollowsItToItsNewController)
{
    // It starts out attacking and blocking so the test can see that the move takes it out of
    // combat, while counters and damage travel with it.
    const int stolen = place(1, bear_row, -1, STATE_ATTACKING | STATE_BLOCKING);
    card(1, stolen).counters = 3;
    card(1, stolen).damage = 1;
    const int timestamp = card(1, stolen).timestamp_index;
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int enchantment = place(0, define_card(aura));
    card(0, enchantment).attached_to_player = 1;
    card(0, enchantment).attached_to_card = stolen;
    // The bear is both the source and the target of this effect, so both references have to be
    // rewritten by the move.
    const int pump = create_legacy_effect(1, stolen, LEGACY_EFFECT_PUMP, 1, stolen);
    const int aimer = place(0, bear_row);
    card(0, aimer).targets[0] = CardTargetPair{1, stolen};
    card(0, aimer).targets[1] = CardTargetPair{1, stolen};
    // Both pairs name the bear, but with a count of 1 the second is leftover data. The move
    // rewrites the first pair and must leave the second pointing at player 1.
    card(0, aimer).target_count = 1;  // only stored targets count

    const int slot = gain_control(1, stolen);
    ASSERT_NE(slot, -1);
    const CardInstance& moved = card(0, slot);
    EXPECT_TRUE(is_in_play(0, slot));
    EXPECT_EQ(moved.counters, 3);
    EXPECT_EQ(moved.damage, 1);
    EXPECT_EQ(moved.state & (STATE_ATTACKING | STATE_BLOCKING), 0u);
    EXPECT_EQ(moved.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2), STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    EXPECT_NE(moved.state & STATE_OWNER_IS_PLAYER1, 0u) << "its owner is still player 1";
    EXPECT_EQ(moved.timestamp_index, timestamp) << "its place in the order of events is kept";
    // The tables that map a timestamp to its card must name the new player and slot, or the kept
    // timestamp would lead to the emptied slot.
    EXPECT_EQ(TENTATIVE_timestamp_player[timestamp], 0);
    EXPECT_EQ(TENTATIVE_timestamp_card[timestamp], slot);
    EXPECT_EQ(card(0, enchantment).attached_to_player, 0);
    EXPECT_EQ(card(0, enchantment).attached_to_card, slot);
    EXPECT_TRUE(alive(0, enchantment));
    EXPECT_EQ(card(1, pump).attached_to_player, 0);
    EXPECT_EQ(card(1, pump).attached_to_card, slot);
    EXPECT_EQ(card(1, pump).source_player, 0) << "its source was the permanent too";
    EXPECT_EQ(card(0, aimer).targets[0].player, 0);
    EXPECT_EQ(card(0, aimer).targets[0].card, slot);
    EXPECT_EQ(card(0, aimer).targets[1].player, 1) << "a pair past the target count is left alone";
    // The old slot is emptied without a trip to graveyard or exile: changing control is not
    // leaving play.
    EXPECT_FALSE(alive(1, stolen));
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0);
    EXPECT_EQ(zone_size(global_exile[1]), 0);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 1], 0);
}

TEST_F(ControlTest, APermanentWithNowhereToGoIsGoneAndEveryoneHearsOfControlChangesOnlyWhenAskedFor)
{
    int heard = 0;
    CardRecipe listener;
    listener.type = CARD_TYPE_ENCHANTMENT;
    place(0, define_scripted(listener, [&heard](int, int, int event) {
        heard += event == EVENT_CONTROL_CHANGED;
        return 0;
    }));
    const int first = place(1, bear_row);
    ASSERT_NE(gain_control(1, first), -1);
    EXPECT_EQ(heard, 0);
    // The broadcast is switched on by this bit. The first move went unheard and the second is
    // heard once, so the count goes from 0 to 1.
    g_battlefield_extra_ability_flags |= BATTLEFIELD_CONTROL_CHANGE_EVENT;
    const int second = place(1, bear_row);
    ASSERT_NE(gain_control(1, second), -1);
    EXPECT_EQ(heard, 1);

    // Fills player 0's side until no slot is left, which add_card_to_hand() reports as -1. The
    // loop needs no body, because the condition does the work.
    while (add_card_to_hand(0, bear_row) != -1) {
    }
    const int third = place(1, bear_row);
    // With no free slot the answer is -1 and the permanent is lost: it leaves player 1's side
    // without reaching the graveyard. Callers must not use the result as a slot unchecked.
    EXPECT_EQ(gain_control(1, third), -1);
    EXPECT_FALSE(alive(1, third));
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0);
}

TEST_F(ControlTest, TheHumansControlAuraTakesTheCreatureWithASound)
{
    lands(0, COLOR_BLUE, 4);
    place(1, bear_row);
    const CardTargetPair before = where(bear_row);
    const int aura = in_hand(0, row_of("card_415"));
    // The answer is queued before the cast, since the aura asks for its target while cast() is
    // running.
    human.pick(before.player, before.card);
    ASSERT_TRUE(cast(0, aura));
    const CardTargetPair after = where(bear_row);
    EXPECT_EQ(after.player, 0);
    EXPECT_EQ(card(0, aura).attached_to_player, 0);
    EXPECT_EQ(card(0, aura).attached_to_card, after.card);
    EXPECT_NE(card(0, aura).flags & FLAG_HOLDS_CONTROL, 0u);
    EXPECT_TRUE(screen.played(41));
    ASSERT_FALSE(human.prompts.empty());
    EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_FILE, "CARD_415", 0));
    // If the prompt lookup found nothing, both sides of the comparison above could be empty and
    // still match, so the text is also checked to be there.
    EXPECT_NE(human.prompts.front(), "");
}

TEST_F(ControlTest, TheComputerAimsItsControlAuraOnlyAtItsOpponentsPermanentsAndAsksNobody)
{
    // The computer's own bear is of the same row as the opponent's, so just the controller tells a
    // right choice from a wrong one.
    place(1, bear_row);
    const int theirs = place(0, bear_row);
    // Repeated with a new aura each round, so a wrong pick that appears only now and then has
    // eight chances to show up.
    for (int trial = 0; trial < 8; ++trial) {
        const int aura = in_hand(1, row_of("card_415"));
        EXPECT_EQ(send(1, aura, EVENT_CAN_CAST), 1);
        {
            Simulating simulation;
            card(1, aura).state |= STATE_ON_STACK;
            g_spell_fizzled = 0;
            broadcast(1, aura, EVENT_CAST);
        }
        EXPECT_EQ(g_spell_fizzled, 0);
        ASSERT_EQ(card(1, aura).target_count, 1);
        EXPECT_EQ(card(1, aura).targets[0].player, 0);
        EXPECT_EQ(card(1, aura).targets[0].card, theirs);
        // The aura is taken off the table without being destroyed, so the next round starts from
        // the same board.
        kill_card(1, aura, KILL_REMOVE);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_TRUE(human.requests.empty());
}

TEST_F(ControlTest, AControlAuraOnItsOwnControllersPermanentMovesNothing)
{
    const int mine = place(0, bear_row);
    const int aura = resolve_control_aura(0, "card_415", 0, mine);
    EXPECT_TRUE(alive(0, mine));
    EXPECT_EQ(card(0, aura).attached_to_card, mine);
    // The aura still counts as holding control although nothing moved: the bear keeps its slot and
    // the sound of a takeover is not played.
    EXPECT_NE(card(0, aura).flags & FLAG_HOLDS_CONTROL, 0u);
    EXPECT_FALSE(screen.played(41));
}

TEST_F(ControlTest, AnIllegalTargetAtResolutionKillsTheAura)
{
    CardRecipe relic;
    relic.type = CARD_TYPE_ARTIFACT;
    const int artifact = place(1, define_card(relic));
    const int aura = resolve_control_aura(0, "card_415", 1, artifact);  // a creature aura on an artifact
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(alive(0, aura));
    EXPECT_TRUE(alive(1, artifact));
    // The chosen target is dropped along with the aura; the count is read from the slot the aura
    // has just left.
    EXPECT_EQ(card(0, aura).target_count, 0);
}

TEST_F(ControlTest, WhenTheNewerAuraLeavesTheOlderOneTakesThePermanentBack)
{
    place(1, bear_row);
    // The target slot is looked up before the call moves the bear. Afterwards that number is
    // stale, so the next aura has to ask where() again.
    const int older = resolve_control_aura(0, "card_415", 1, where(bear_row).card);
    ASSERT_EQ(where(bear_row).player, 0);
    const int newer = resolve_control_aura(1, "card_415", 0, where(bear_row).card);
    ASSERT_EQ(where(bear_row).player, 1);
    // One aura holds control at a time. The older one gives up its flag, and the newer one records
    // it as its source, which is how control finds its way back.
    EXPECT_EQ(card(0, older).flags & FLAG_HOLDS_CONTROL, 0u);
    EXPECT_EQ(card(1, newer).source_player, 0);
    EXPECT_EQ(card(1, newer).source_card, older);
    kill_card(1, newer, KILL_DESTROY);
    EXPECT_FALSE(alive(1, newer));
    EXPECT_EQ(where(bear_row).player, 0);
    EXPECT_NE(card(0, older).flags & FLAG_HOLDS_CONTROL, 0u);
    // Taking the bear back gives it yet another slot, and the older aura's attachment has to name
    // that one.
    EXPECT_EQ(card(0, older).attached_to_card, where(bear_row).card);
}

TEST_F(ControlTest, WhenTheOlderAuraLeavesTheChainClosesAndNobodyGainsControl)
{
    place(1, bear_row);
    const int older = resolve_control_aura(0, "card_415", 1, where(bear_row).card);
    const int newer = resolve_control_aura(1, "card_415", 0, where(bear_row).card);
    // Removing a link that does not hold control moves nothing: the bear stays with player 1, and
    // the newer aura inherits the older one's source.
    kill_card(0, older, KILL_DESTROY);
    EXPECT_EQ(where(bear_row).player, 1);
    EXPECT_EQ(card(1, newer).source_player, 255) << "it takes the leaving aura's source: none";
    // The last link gone, the creature goes back to the side it came from: player 1, where it is.
    kill_card(1, newer, KILL_DESTROY);
    EXPECT_EQ(where(bear_row).player, 1);
}

TEST_F(ControlTest, TheLastLinkGoneThePermanentGoesBackToTheSideItCameFrom)
{
    place(1, bear_row);
    const int aura = resolve_control_aura(0, "card_415", 1, where(bear_row).card);
    ASSERT_EQ(where(bear_row).player, 0);
    kill_card(0, aura, KILL_DESTROY);
    EXPECT_EQ(where(bear_row).player, 1);
}

TEST_F(ControlTest, TheArtifactAuraDiesOnceItsArtifactIsNoArtifactAnyMore)
{
    CardRecipe relic;
    relic.type = CARD_TYPE_ARTIFACT;
    relic.power = relic.toughness = 0;
    const int relic_row = define_card(relic);
    place(1, relic_row);
    const int aura = resolve_control_aura(0, "card_416", 1, where(relic_row).card);
    const CardTargetPair artifact = where(relic_row);
    ASSERT_EQ(artifact.player, 0);
    // The bear's type is given to the relic by swapping its row in place. Its slot and the aura's
    // attachment stay the same, but it is a creature and no longer an artifact.
    const int animated = create_a_card_type(bear_row);
    card(artifact.player, artifact.card).internal_card_id = animated;
    send(0, aura, EVENT_IDENTITY);
    EXPECT_TRUE(alive(0, aura)) << "the identity question does not kill it";
    // The aura checks its artifact when the permanent is asked for its power, and dies then; the
    // identity event just before had left it alive.
    broadcast(0, artifact.card, EVENT_POWER);
    EXPECT_FALSE(alive(0, aura));
}

}  // namespace
}  // namespace cardfx
