// The expansion's combat artifacts: the attacking creatures' power while the clarion or the menhir stands
// untapped, the rampart that must pay to fight and is a 3/6 creature for that combat only, and the golem that
// regenerates.
#include "card_fixture.h"
#include "cards/instants_shared.h"
#include "cards/zelk_combat.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase.h"

namespace cardfx {
namespace {

// Checks artifacts that act on combat or on a kill, by setting turn, phase and attacking state
// directly, raising the engine's event or trigger and reading back the card. The rampart has the
// longest path: a query asks whether two mana are at hand, the declaration's trigger takes the
// payment or calls the declaration off, a paid rampart moves to a dynamic row with creature
// values, and the end of combat frees that row. Mana has to be counted again with
// reassess_all_cards_and_mana after lands are placed and before such a question.
class CombatArtifactTest : public CardTest {
protected:
    int bear_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
    }
};

TEST_F(CombatArtifactTest, TheClarionAndTheMenhirChangeOnlyTheAttackersOfThePlayerWhoseTurnItIs)
{
    struct Case {
        const char* behaviour;
        int delta;
    };
    for (const Case c : {Case{"card_195", 1}, Case{"card_406", -1}}) {
        SCOPED_TRACE(c.behaviour);
        // The second artifact gets a fresh board this way. bear_row is defined anew with it, so it
        // may only be used after this point.
        TearDown();
        SetUp();
        // Player 1 has the artifact while player 0 is on turn, so the effect must follow the turn
        // and not the controller: player 0's attacker has 2 + 1 = 3 or 2 - 1 = 1 power, and player
        // 1's own attacker keeps 2.
        const int artifact = place(1, row_of(c.behaviour));
        const int attacker = place(0, bear_row, -1, STATE_ATTACKING);
        const int at_home = place(0, bear_row);
        const int their_attacker = place(1, bear_row, -1, STATE_ATTACKING);
        g_current_player = 0;
        EXPECT_EQ(power(0, attacker), 2 + c.delta);
        EXPECT_EQ(toughness(0, attacker), 2);
        EXPECT_EQ(power(0, at_home), 2);
        EXPECT_EQ(power(1, their_attacker), 2) << "not the player whose turn it is";
        card(1, artifact).state |= STATE_TAPPED;
        EXPECT_EQ(power(0, attacker), 2) << "switched off while tapped";
    }
}

class RampartTest : public CombatArtifactTest {
protected:
    int rampart = -1;
    void SetUp() override
    {
        CombatArtifactTest::SetUp();
        rampart = enter(0, row_of("card_254"));
        // Both bits are cleared so that a refusal cannot stem from the rampart having just
        // entered.
        card(0, rampart).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        g_current_player = 0;
    }
    // The engine's question whether the rampart may attack (121) or block (120).
    int refused(int event)
    {
        // An answer of 1 means refused, 0 means allowed.
        return broadcast(0, rampart, event);
    }
    // The attack declaration's payment trigger, as the engine raises it for a declared attacker.
    void declare_attack()
    {
        g_current_phase = PHASE_DECLARE_ATTACKERS;
        // The trigger reports a refusal through this flag, so a 1 left by an earlier declaration
        // would pass for a new one.
        g_combat_assignment_cancelled = 0;
        reassess_all_cards_and_mana();
        dispatch_trigger_with_cause(TRIGGER_PAY_FOR_ATTACKER, 0, rampart, 0, false, 0);
    }
};

TEST_F(RampartTest, ItMayAttackAndBlockOnlyWhileItsControllerCanPayTwo)
{
    EXPECT_TRUE(card(0, rampart).state & STATE_MAY_ATTACK);
    EXPECT_TRUE(card(0, rampart).state & STATE_MAY_BLOCK);
    EXPECT_TRUE(global_cards_data[card(0, rampart).internal_card_id].flags & 0xC00000u)
        << "its row asks the engine for the payment triggers";
    reassess_all_cards_and_mana();
    EXPECT_EQ(refused(EVENT_MAY_ATTACK), 1);
    EXPECT_EQ(refused(EVENT_MAY_BLOCK), 1);
    lands(0, COLOR_RED, 2);
    reassess_all_cards_and_mana();
    EXPECT_EQ(refused(EVENT_MAY_ATTACK), 0);
    EXPECT_EQ(refused(EVENT_MAY_BLOCK), 0);
}

TEST_F(RampartTest, PayingAtTheDeclarationMakesItA36CreatureUntilTheEndOfCombat)
{
    const int crag = lands(0, COLOR_RED, 2);
    declare_attack();
    EXPECT_EQ(g_combat_assignment_cancelled, 0);
    EXPECT_TRUE(tapped(0, crag));
    EXPECT_TRUE(tapped(0, crag + 1));
    // Kept for the end of the test: after combat the card is back on its printed row, and this
    // number is needed to see that the dynamic one was freed.
    const int row = card(0, rampart).scratch;
    // Stops the test if no row was made, since the number is used as an index into
    // global_cards_data further down.
    ASSERT_GE(row, CARD_FIRST_DYNAMIC_ROW);
    EXPECT_EQ(C_get_abilities(0, rampart, EVENT_IDENTITY, -1), row);
    EXPECT_TRUE(global_cards_data[card(0, rampart).internal_card_id].type & CARD_TYPE_CREATURE);
    EXPECT_EQ(power(0, rampart), 3);
    EXPECT_EQ(toughness(0, rampart), 6);
    // It paid for this combat: not asked again.
    declare_attack();
    // Both lands are tapped by now, so a second demand could not be met; the unchanged number
    // shows that no second row was made.
    EXPECT_EQ(card(0, rampart).scratch, row);

    g_current_phase = PHASE_MAIN_AFTER_COMBAT;
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    EXPECT_EQ(card(0, rampart).internal_card_id, row_of("card_254"));
    EXPECT_EQ(global_cards_data[row].card_id, -1) << "its dynamic row is free again";
    EXPECT_FALSE(global_cards_data[card(0, rampart).internal_card_id].type & CARD_TYPE_CREATURE);
    EXPECT_EQ(card(0, rampart).amount, -1);
    EXPECT_EQ(card(0, rampart).scratch2, 0);
}

TEST_F(RampartTest, ARefusedPaymentCallsTheDeclarationOff)
{
    const int crag = lands(0, COLOR_RED, 2);
    // Cancels a payment that the two lands could have met, so this refusal is the player's choice,
    // while the one further down comes from lack of mana.
    human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    declare_attack();
    EXPECT_EQ(g_combat_assignment_cancelled, 1);
    EXPECT_EQ(card(0, rampart).internal_card_id, row_of("card_254"));
    EXPECT_FALSE(tapped(0, crag));
    // With no mana the declaration is called off at once.
    tap_card_and_dispatch_event(0, crag);
    tap_card_and_dispatch_event(0, crag + 1);
    // This field remembers the refusal for the current combat. It is cleared by hand so that the
    // second declaration is judged anew; end_turn has to clear it by itself.
    card(0, rampart).scratch2 = 0;
    declare_attack();
    EXPECT_EQ(g_combat_assignment_cancelled, 1);
    // The refusal of one combat does not keep it from paying in the next turn's.
    end_turn();
    EXPECT_EQ(card(0, rampart).scratch2, 0);
}

TEST_F(RampartTest, TheComputersRampartPaysForItsBlockWithoutAskingAnything)
{
    const int theirs = enter(1, row_of("card_254"));
    // Blue lands serve here and red ones in the other tests, so the cost is not tied to one
    // colour.
    lands(1, COLOR_BLUE, 2);
    g_current_player = 0;
    g_current_phase = PHASE_DECLARE_BLOCKERS;
    reassess_all_cards_and_mana();
    {
        Simulating simulation;
        g_combat_assignment_cancelled = 0;
        dispatch_trigger_with_cause(TRIGGER_PAY_FOR_BLOCKER, 1, theirs, 1, false, 0);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_EQ(g_combat_assignment_cancelled, 0);
    EXPECT_GE(card(1, theirs).scratch, CARD_FIRST_DYNAMIC_ROW);
}

TEST_F(CombatArtifactTest, TheGolemRegeneratesForOne)
{
    lands(0, COLOR_GREEN, 1);
    const int golem = place(0, row_of("card_201"));
    abilities(0, golem);
    reassess_all_cards_and_mana();
    // The golem's fate is settled only by regenerate_or_graveyard_triggers below. Its ability has
    // to be used before that, while the regeneration window is open, and the single land pays for
    // it.
    kill_card(0, golem, KILL_RULE);
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    EXPECT_EQ(send(0, golem, EVENT_CAN_ACTIVATE), 99);
    ASSERT_TRUE(activate_and_resolve(0, golem));
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(is_in_play(0, golem));
    EXPECT_TRUE(tapped(0, golem));
}

}  // namespace
}  // namespace cardfx
