// The artifacts aimed at a creature, a land or a pending damage, activated and resolved through the engine.
#include "card_fixture.h"
#include "cards/artifacts_targeted.h"
#include "cards/creatures_ability_frame.h"
#include "cards/utility.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// Runs artifacts that need a target through the whole path of activation, payment, target pick and
// resolution. The human's answers are queued beforehand and used up in order, so the order of the
// pick calls matters. Damage tests also move the turn flags by hand between the prevention window
// and the dealing of damage.
class TargetedArtifactTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        next_test_row() = 120;  // test rows among rows no test here reads
    }
    void TearDown() override
    {
        // The window helpers leave bits in this global, and it outlives the test. Clearing it
        // keeps the next test from starting inside a prevention window.
        g_land_can_be_played = 0;
        CardTest::TearDown();
    }
    // The damage step's prevention window, with the damage made so far waiting in it.
    static void open_prevention_window()
    {
        // Only the two damage bits change places, and the other bits of the word are kept. Damage
        // must already have been created, because the window holds what was made so far.
        g_land_can_be_played = (g_land_can_be_played & ~TURN_DAMAGE_PENDING) | TURN_PREVENTION_WINDOW;
    }
    // The window closes and the damage waiting is dealt.
    static void deal_after_window()
    {
        // The reverse of opening the window. The flags have to be switched before the call that
        // deals the damage.
        g_land_can_be_played = (g_land_can_be_played & ~TURN_PREVENTION_WINDOW) | TURN_DAMAGE_PENDING;
        deal_pending_damage();
    }
    // The pending Damage card aimed at (player, card) from the source.
    static int pending_damage(int target_player, int target_card, int amount, int source_player, int source_card)
    {
        // A target_card of -1 aims at the player. The returned slot is the Damage card itself,
        // which tests then pick as a target or read the amount from. A failed creation is reported
        // but still returned as -1.
        const int slot = damage_creature(target_player, target_card, amount, source_player, source_card);
        EXPECT_NE(slot, -1);
        return slot;
    }
    static int holder(int target_player, int target_card, int source_player)
    {
        return target_card == -1 ? target_player : source_player;
    }
    // Counts a player's cards of one row that are attached to one given creature. The row and both
    // attachment fields must match, so the same effect on another creature is left out.
    static int count_effects(int player, int row, int target_player, int target_card)
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& e = global_card_instances[player][c];
            if (e.internal_card_id == row && e.attached_to_player == target_player && e.attached_to_card == target_card) ++n;
        }
        return n;
    }
};

TEST_F(TargetedArtifactTest, TheGoadsBonusLastsWhileItStaysTappedAndEndsTheMomentItUntaps)
{
    const int goad = place(0, row_of("card_380"));
    const int bear = place(0, define_creature(2, 4));
    const int theirs = place(1, define_creature(2, 4));
    lands(0, COLOR_GREEN, 2);
    // Queued first on purpose: the activation has to turn this pick down and go on to the next
    // one.
    human.pick(1, theirs);  // refused: only its controller's creatures
    human.pick(0, bear);
    ASSERT_TRUE(activate_and_resolve(0, goad));
    // The goad gives +2/-2, so the 2/4 creature becomes 4/2.
    EXPECT_EQ(power(0, bear), 4);
    EXPECT_EQ(toughness(0, bear), 2);
    EXPECT_TRUE(tapped(0, goad));
    end_turn();
    EXPECT_EQ(power(0, bear), 4) << "the bonus survives the end of the turn";

    // The untap step: it does not untap by itself; the human may untap it.
    card(0, goad).untap_status = 3;
    broadcast(0, goad, EVENT_ABOUT_TO_UNTAP);
    // Of the two low bits only the upper one is removed. The bit that remains leaves the untap
    // open as a choice, which the next broadcast offers.
    EXPECT_EQ(card(0, goad).untap_status & 3u, 1u);
    g_current_phase = PHASE_UNTAP;
    g_trigger_condition = -1;
    EXPECT_EQ(broadcast(0, goad, EVENT_WANTS_TO_ACT), 1);
    g_current_phase = PHASE_MAIN;

    // Untapped by any means: the bonus ends at the next event it hears.
    card(0, goad).state &= ~STATE_TAPPED;
    // The goad notices that it is untapped only when an event reaches it, so one is broadcast
    // before the power is read.
    broadcast(0, bear, EVENT_POWER);
    EXPECT_EQ(power(0, bear), 2);
    EXPECT_EQ(toughness(0, bear), 4);
    // The effect card itself is gone, so the numbers above are not the result of a second effect
    // cancelling the first.
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 0);
}

TEST_F(TargetedArtifactTest, TheComputersRodStaysTappedWhileItsPumpedCreatureMayUntap)
{
    const int rod = place(1, row_of("card_400"));
    const int bear = place(1, define_creature(2, 2));
    lands(1, COLOR_RED, 2);
    reassess_all_cards_and_mana();
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, rod));
    }
    ASSERT_EQ(card(1, rod).target_count, 0);
    // The source fields of the rod lead to its effect card, and 255 means there is none. The check
    // must come before the lookup, which would otherwise use 255 as a player number.
    const int pumped_player = card(1, rod).source_player;
    ASSERT_NE(pumped_player, 255) << "the rod keeps its effect in its source fields";
    const CardInstance& pump = card(pumped_player, card(1, rod).source_card);
    EXPECT_EQ(pump.internal_card_id, LEGACY_EFFECT_PUMP);
    // The computer chose the target by itself, so the test reads it from the effect card and does
    // not assume which creature it was.
    const int target_player = pump.attached_to_player;
    const int target = pump.attached_to_card;
    // The pump adds 1 to a power of 2.
    EXPECT_EQ(power(target_player, target), 3);
    EXPECT_EQ(screen.shown_in_simulation, 0);

    // The pumped creature untapped: the computer leaves the rod tapped.
    g_current_player = 1;
    // The whole untap phase is run for the computer, so the rod has the chance to untap and must
    // pass it up. The bonus then still stands, because it lasts while the rod is tapped.
    untap_phase_exe(1);
    EXPECT_TRUE(tapped(1, rod));
    EXPECT_EQ(power(target_player, target), 3);
    (void)bear;
}

TEST_F(TargetedArtifactTest, TheRodTellsTheComputersCombatItCouldPump)
{
    const int rod = place(0, row_of("card_400"));
    lands(0, COLOR_GREEN, 2);
    reassess_all_cards_and_mana();
    // Both entries start at 0, so each 1 below was added by this single event.
    g_global_stats_bonus[0] = g_global_stats_bonus[2] = 0;
    send(0, rod, CREATURE_EVENT_PUMP_ESTIMATE);
    EXPECT_EQ(g_global_stats_bonus[0], 1);
    EXPECT_EQ(g_global_stats_bonus[2], 1);
}

TEST_F(TargetedArtifactTest, CreatureAbilitiesTakeTheirPickAndChangeIt)
{
    struct Case {
        const char* behaviour;
        int cost;
        bool tapped_target;
    };
    // Each case holds the price and whether the target starts tapped. Only card_180 needs a tapped
    // target, because its effect is to untap it.
    for (const Case& c : {Case{"card_180", 3, true}, Case{"card_192", 2, false}, Case{"card_193", 1, false},
                          Case{"card_541", 2, false}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        // A pick left from the case before would be used ahead of this one and could name a slot
        // of the old board.
        human.answers.clear();
        const int artifact = place(0, row_of(c.behaviour));
        const int target = place(1, define_creature(2, 2), -1, c.tapped_target ? STATE_TAPPED : 0);
        // One land fewer than the price. For card_193, which costs 1, that means no land at all.
        lands(0, COLOR_GREEN, c.cost - 1);
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(0, artifact, EVENT_CAN_ACTIVATE), 0) << "one mana short";
        lands(0, COLOR_GREEN, 1);
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(0, artifact, EVENT_CAN_ACTIVATE), 1);
        human.pick(1, target);
        ASSERT_TRUE(activate_and_resolve(0, artifact));
        EXPECT_TRUE(tapped(0, artifact));
        // Each artifact changes its target in a different way, so after the shared steps every
        // case checks its own result. For card_541 that is an effect card on the activating
        // player's side, attached to the opposing creature.
        const std::string name = c.behaviour;
        if (name == "card_180") {
            EXPECT_FALSE(tapped(1, target));
        }
        if (name == "card_192") {
            EXPECT_NE(abilities(1, target) & ABILITY_FLYING, 0);
        }
        if (name == "card_193") {
            EXPECT_NE(abilities(1, target) & ABILITY_BANDING, 0);
        }
        if (name == "card_541") {
            EXPECT_EQ(count_effects(0, g_duel_generated_internal_card_id_02, 1, target), 1);
        }
    }
}

TEST_F(TargetedArtifactTest, TheCloakFitsOnlyACreatureOfPowerTwoOrLess)
{
    const int cloak = place(0, row_of("card_541"));
    // The only creature has power 3 and the two lands cover the price, so the refusal comes from
    // the lack of a fitting target.
    place(1, define_creature(3, 3));
    lands(0, COLOR_GREEN, 2);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, cloak, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(TargetedArtifactTest, TheHornRecallsOnlyItsControllersAttackersInItsOwnTurn)
{
    const int horn = place(0, row_of("card_178"));
    const int attacker = place(0, define_creature(3, 3), -1, STATE_ATTACKING | STATE_TAPPED);
    lands(0, COLOR_GREEN, 4);
    reassess_all_cards_and_mana();
    g_current_player = 1;
    // No combat is run here. The attacker count is set by hand to agree with the attacking state
    // given to the creature, and it is put back at the end.
    g_attacking_creature_count = 1;
    // Mana and an attacker are both present, so what stops this attempt is whose turn it is. The
    // horn must also stay untapped, because the same one is used next.
    EXPECT_FALSE(activate_and_resolve(0, horn)) << "not in its controller's turn";
    EXPECT_FALSE(tapped(0, horn));
    g_current_player = 0;
    human.pick(0, attacker);
    ASSERT_TRUE(activate_and_resolve(0, horn));
    EXPECT_FALSE(tapped(0, attacker));
    EXPECT_EQ(count_effects(0, g_duel_generated_internal_card_id_15, 0, attacker), 1);
    g_attacking_creature_count = 0;
}

TEST_F(TargetedArtifactTest, TheIdolNeedsAHandDiscardsAtRandomAndPumpsUntilTheEndOfTheTurn)
{
    const int idol = place(0, row_of("card_387"));
    const int bear = place(0, define_creature(2, 2));
    lands(0, COLOR_GREEN, 3);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, idol, EVENT_CAN_ACTIVATE), 0) << "an empty hand";
    // With a single card in hand the random discard has just one possible result, so the graveyard
    // can be checked exactly.
    const int card_in_hand = in_hand(0, basic_land_row(COLOR_RED));
    EXPECT_EQ(send(0, idol, EVENT_CAN_ACTIVATE), 1);
    human.pick(0, bear);
    ASSERT_TRUE(activate_and_resolve(0, idol));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 0);
    (void)card_in_hand;
    EXPECT_EQ(global_graveyard_slots[0][0], basic_land_row(COLOR_RED));
    // The idol's price is mana and a card. Tapping is not part of it.
    EXPECT_FALSE(tapped(0, idol));
    EXPECT_EQ(power(0, bear), 4);
    end_turn();
    // Unlike the goad's bonus, this one is gone after the turn, and the power drops from 4 back to
    // 2.
    EXPECT_EQ(power(0, bear), 2);
}

TEST_F(TargetedArtifactTest, TheShieldMovesEveryPendingDamageOfACreatureToItsController)
{
    const int shield = place(0, row_of("card_179"));
    const int bear = place(0, define_creature(2, 5));
    const int a = place(1, define_creature(2, 2));
    const int b = place(1, define_creature(2, 2));
    lands(0, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    // Two separate damages wait for the same creature, 2 and 3. Both have to be moved by one
    // activation with one pick.
    pending_damage(0, bear, 2, 1, a);
    pending_damage(0, bear, 3, 1, b);
    EXPECT_EQ(send(0, shield, EVENT_CAN_ACTIVATE), 0) << "outside the prevention window";
    open_prevention_window();
    // Inside the window the answer is 99 and not the plain 1 seen from artifacts used at other
    // times, so the exact value matters here.
    EXPECT_EQ(send(0, shield, EVENT_CAN_ACTIVATE), 99);
    human.pick(0, bear);
    ASSERT_TRUE(activate_and_resolve(0, shield));
    deal_after_window();
    EXPECT_EQ(card(0, bear).damage, 0);
    // The moved damages add up: 20 - (2 + 3) = 15, while the creature takes none.
    EXPECT_EQ(g_life[0], 15);
}

TEST_F(TargetedArtifactTest, ThePendantLessensAPendingDamageByOne)
{
    const int pendant = place(0, row_of("card_378"));
    const int source = place(1, define_creature(2, 2));
    lands(0, COLOR_GREEN, 2);
    reassess_all_cards_and_mana();
    const int damage = pending_damage(0, -1, 3, 1, source);
    EXPECT_EQ(send(0, pendant, EVENT_CAN_ACTIVATE), 0);
    open_prevention_window();
    EXPECT_EQ(send(0, pendant, EVENT_CAN_ACTIVATE), 99);
    // The pick names the Damage card by its slot on the side of the player it is aimed at, not the
    // creature that caused it.
    human.pick(0, damage);
    ASSERT_TRUE(activate_and_resolve(0, pendant));
    deal_after_window();
    // One of the three damage is prevented, so life goes from 20 to 18.
    EXPECT_EQ(g_life[0], 18);
}

TEST_F(TargetedArtifactTest, TheBucklerTurnsAnUnblockedAttackersDamageIntoOneButNotABlockedOnes)
{
    const int buckler = place(0, row_of("card_313"));
    const int attacker = place(1, define_creature(5, 5), -1, STATE_ATTACKING | STATE_TAPPED);
    lands(0, COLOR_GREEN, 2);
    reassess_all_cards_and_mana();
    g_current_player = 1;
    // The damage is created with the attacker's state and the combat damage phase already set, as
    // it would be in a real combat.
    g_current_phase = PHASE_COMBAT_DAMAGE;
    const int damage = pending_damage(0, -1, 5, 1, attacker);
    open_prevention_window();
    EXPECT_EQ(send(0, buckler, EVENT_CAN_ACTIVATE), 99);
    human.pick(0, damage);
    ASSERT_TRUE(activate_and_resolve(0, buckler));
    // The amount becomes 1 whatever it was, here from 5. The test reads it from the waiting card,
    // without dealing it.
    EXPECT_EQ(card(0, damage).amount, 1);

    // The same from a blocked attacker: nothing is lessened.
    card(1, attacker).state |= STATE_BLOCKED;
    // The same Damage card is used again, so the amount that the first activation lowered is
    // restored.
    card(0, damage).amount = 5;
    EXPECT_EQ(send(0, buckler, EVENT_CAN_ACTIVATE), 0);
    human.pick(0, damage);
    // The result of the call is not checked. What counts is that the amount is still 5 afterwards.
    activate_and_resolve(0, buckler);
    EXPECT_EQ(card(0, damage).amount, 5);
    g_current_phase = PHASE_MAIN;
}

TEST_F(TargetedArtifactTest, TheAmuletLessensOneOrTwoDamagesAimedAtItsController)
{
    const int amulet = place(0, row_of("card_170"));
    const int source = place(1, define_creature(2, 2));
    lands(0, COLOR_GREEN, 3);
    reassess_all_cards_and_mana();
    const int first = pending_damage(0, -1, 3, 1, source);
    open_prevention_window();
    human.pick(0, first);
    ASSERT_TRUE(activate_and_resolve(0, amulet));
    EXPECT_EQ(card(0, first).amount, 2) << "one pick prevents one";
    EXPECT_TRUE(tapped(0, amulet));

    // The amulet and the lands that paid for it are untapped by hand, so that it can be activated
    // a second time in the same test.
    card(0, amulet).state &= ~STATE_TAPPED;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card_type_of(0, c) & CARD_TYPE_LAND) card(0, c).state &= ~STATE_TAPPED;
    const int second = pending_damage(0, -1, 2, 1, source);
    // Opened again after the second damage was made, so the flags stand in the window state for
    // both.
    open_prevention_window();
    reassess_all_cards_and_mana();
    human.pick(0, first);
    human.pick(0, second);
    ASSERT_TRUE(activate_and_resolve(0, amulet));
    // One is taken from each pick. The first damage is now down to 1 after two activations (3, 2,
    // 1), and the second went from 2 to 1.
    EXPECT_EQ(card(0, first).amount, 1);
    EXPECT_EQ(card(0, second).amount, 1);
    EXPECT_EQ(card(0, first).state & 0x300000u, 0u) << "the picks are unmarked";
}

TEST_F(TargetedArtifactTest, TheLoomUntapsTheLandsItsXChose)
{
    const int loom = place(0, row_of("card_383"));
    // The slots are kept because the lands play two parts: the first two are tapped and get
    // chosen, the last two pay.
    int land[4];
    for (int& l : land) l = place(0, basic_land_row(COLOR_GREEN));
    card(0, land[0]).state |= STATE_TAPPED;
    card(0, land[1]).state |= STATE_TAPPED;
    reassess_all_cards_and_mana();
    // X = 2 paid with the two untapped lands, then the two tapped ones are chosen.
    human.payment_answers.push_back(DuelChoiceAnswer{0, 0, land[2], -1, 0});
    human.payment_answers.push_back(DuelChoiceAnswer{0, 0, land[3], -1, 0});
    human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    human.pick(0, land[0]);
    human.pick(0, land[1]);
    // Done with X open ends the payment at what was paid once the step has a stop (as a duel's steps do).
    g_stop_phase = PHASE_MAIN;
    g_stop_phase_player = 0;
    ASSERT_TRUE(activate_and_resolve(0, loom));
    EXPECT_TRUE(tapped(0, loom));
    EXPECT_FALSE(tapped(0, land[0]));
    EXPECT_FALSE(tapped(0, land[1]));
    // The paying lands stay tapped, so only the chosen ones were untapped and X was exactly 2.
    EXPECT_TRUE(tapped(0, land[2]));
    EXPECT_TRUE(tapped(0, land[3]));
}

TEST_F(TargetedArtifactTest, TheComputersChoicesShowNothingInItsSimulation)
{
    const char* const behaviours[] = {"card_180", "card_192", "card_193", "card_541", "card_387", "card_383"};
    // Tapped so that card_180, which untaps a creature, has something to choose.
    const int bear = place(0, define_creature(2, 2), -1, STATE_TAPPED);
    lands(1, COLOR_RED, 12);
    // card_387 cannot be activated with an empty hand.
    in_hand(1, basic_land_row(COLOR_RED));
    // The board is not reset between artifacts. Twelve lands are shared by all six activations.
    for (const char* behaviour : behaviours) {
        const int artifact = place(1, row_of(behaviour));
        reassess_all_cards_and_mana();
        Simulating simulation;
        // Whether the activation succeeds is not checked. The single count after the loop covers
        // all the artifacts, so one window shown by any of them fails the test.
        activate_and_resolve(1, artifact);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    (void)bear;
}

}  // namespace
}  // namespace cardfx
