// The damage sorceries.
#include "cards/sorceries_damage.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Checks damage spells by the damage left pending on players and creatures after the resolve,
// where card -1 means the player. Targets, X and the share per target are fixed at the cast and
// read from the spell's slot; the resolve then applies them. Damage is only pending until it is
// dealt, so the test of life gained from it has to deal it explicitly. Cases for the computer run
// under a simulation and also check that nothing was shown on the screen.
class DamageSorceryTest : public SpellTest {};

TEST_F(DamageSorceryTest, TheHumansSplitPaysItsOwnCostAndTakesEachPlayerOnce)
{
    // One red and seven more for X take all eight lands, so an extra charge could not be paid.
    lands(0, COLOR_RED, 8);
    reassess_all_cards_and_mana();
    const int creature = place(1, creature_row(2, 2));
    const int spell = in_hand(0, row_of("card_159"));
    // Set to 0 first so that the 1 below must come from the event. The spell collects its own
    // payment during the cast.
    g_adventure_world_state = 0;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 1);
    EXPECT_EQ(g_adventure_world_state, 1) << "the printed cost is not charged";
    // The answers to the two number questions in the order asked: X is 7, then three targets.
    screen.numbers = {7, 3};
    human.pick_player(1);
    // Four picks are queued for three targets, because the repeated player is refused and must not
    // use up a target.
    human.pick_player(1);  // refused: a player once
    human.pick(1, creature);
    human.pick_player(0);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 3);
    EXPECT_EQ(g_x_value, 5);
    // Two targets beyond the first cost one each, so 5 of the 7 are left to divide: 5 / 3 rounds
    // down to 1 for each.
    EXPECT_EQ(card(0, spell).amount, (7 - 3 + 1) / 3);
    EXPECT_EQ(tapped_count(0, 0, 8), 8) << "red and 7";
    EXPECT_NE(std::find(screen.prompts.begin(), screen.prompts.end(), prompt_line(CARD_PROMPTS_FILE, "CARD_159", 1)),
              screen.prompts.end());
    resolve(0, spell);
    EXPECT_EQ(pending_damage(1, -1), 1);
    EXPECT_EQ(pending_damage(0, -1), 1);
    EXPECT_EQ(pending_damage(1, creature), 1);
}

TEST_F(DamageSorceryTest, TheHumansSplitIsCancelledWithItsDialog)
{
    lands(0, COLOR_RED, 4);
    reassess_all_cards_and_mana();
    const int spell = in_hand(0, row_of("card_159"));
    // A 0 in the number dialog cancels. This must happen before any mana is asked for.
    screen.numbers = {0};
    cast_event(0, spell);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(human.payments(), 0);
}

TEST_F(DamageSorceryTest, TheComputersSplitDividesXMinusTheExtraTargetsEvenly)
{
    place(0, creature_row(2, 2));
    const int spell = in_hand(1, row_of("card_159"));
    bool saw[3] = {false, false, false};
    // The number of targets is chosen at random, so the cast is repeated until both one and two
    // have very likely come up.
    for (int trial = 0; trial < 40; ++trial) {
        Simulating simulation;
        // The same card is cast again in each pass, so the targets of the last one are cleared and
        // X is set anew.
        card(1, spell).target_count = 0;
        g_x_value = 6;
        cast_event(1, spell);
        const int n = card(1, spell).target_count;
        ASSERT_GE(n, 1);
        // These bounds also protect the array below, which has room for indexes 0 to 2.
        ASSERT_LE(n, 2) << "one human creature and the human: two targets at most";
        saw[n] = true;
        // With X at 6, one target takes 6, and two targets take (6 - 1) / 2 = 2 each.
        EXPECT_EQ(card(1, spell).amount, (6 - n + 1) / n);
        int players = 0;
        for (int i = 0; i < n; ++i) players += card(1, spell).targets[i].card == -1;
        EXPECT_LE(players, 2);
        if (n == 2) {
            EXPECT_FALSE(card(1, spell).targets[0].player == card(1, spell).targets[1].player &&
                         card(1, spell).targets[0].card == card(1, spell).targets[1].card)
                << "two different targets";
        }
    }
    EXPECT_TRUE(saw[1]);
    EXPECT_TRUE(saw[2]);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(DamageSorceryTest, FourSinglePointsMayHitTheSameTargetAgain)
{
    const int creature = place(1, creature_row(1, 4));
    const int spell = in_hand(0, row_of("card_521"));
    // The player and the creature are both picked twice. Unlike the split above, a repeated target
    // is accepted, and its points add up to 2.
    human.pick_player(1);
    human.pick(1, creature);
    human.pick(1, creature);
    human.pick_player(1);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 4);
    // Any marks put on the creature while choosing must be gone after the cast, or they would stay
    // on a card in play.
    EXPECT_FALSE(card(1, creature).state & STATE_CHOICE_MARKS);
    resolve(0, spell);
    EXPECT_EQ(pending_damage(1, -1), 2);
    EXPECT_EQ(pending_damage(1, creature), 2);
    // The computer makes its four choices with the shared damage choice.
    const int theirs = in_hand(1, row_of("card_521"));
    {
        Simulating simulation;
        cast_event(1, theirs);
    }
    EXPECT_EQ(card(1, theirs).target_count, 4);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(DamageSorceryTest, XDamageMakesTheCreatureUnableToComeBack)
{
    const int creature = place(1, creature_row(2, 5));
    const int spell = in_hand(0, row_of("card_156"));
    human.pick(1, creature);
    g_x_value = 3;
    cast_event(0, spell);
    resolve(0, spell);
    EXPECT_EQ(pending_damage(1, creature), 3);
    // The bar on coming back is a separate effect card on the caster's side, attached to the
    // damaged creature.
    const int effect = find_row(0, g_duel_generated_internal_card_id_17);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_card, creature);
    EXPECT_EQ(card(0, effect).amount, 0x200);
    // At a player there is nothing to bar.
    const int second = in_hand(0, row_of("card_156"));
    human.pick_player(1);
    cast_event(0, second);
    resolve(0, second);
    // Still the one effect from the first cast: damage to a player adds none.
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_17), 1);
}

TEST_F(DamageSorceryTest, XPaidInBlackComesBackAsLife)
{
    const int swamps = lands(0, COLOR_BLACK, 3);
    lands(0, COLOR_RED, 2);
    reassess_all_cards_and_mana();
    g_life[0] = 10;
    const int spell = in_hand(0, row_of("card_153"));
    human.pick_player(1);
    // The human pays X with three clicks and ends the payment while a stop point is set.
    for (int i = 0; i < 3; ++i) human.payment_answers.push_back(DuelChoiceAnswer{0, 0, swamps + i, -1, 0});
    human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    // Set just for this cast and put back to -1 right after it, so the resolve runs without a stop
    // point.
    g_stop_phase = g_current_phase;
    g_stop_phase_player = 0;
    cast_event(0, spell);
    g_stop_phase = g_stop_phase_player = -1;
    EXPECT_EQ(card(0, spell).amount, 3);
    resolve(0, spell);
    const int effect = find_row(0, g_duel_generated_internal_card_id_19);
    ASSERT_NE(effect, -1);
    // The life is not gained at the resolve. The effect waits for the damage to be dealt, so the
    // life totals are right only after the next step: 20 - 3 = 17 and 10 + 3 = 13.
    EXPECT_EQ(card(0, effect).pending_trigger_code, TRIGGER_DAMAGE_DEALT);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 17);
    EXPECT_EQ(g_life[0], 13);
}

TEST_F(DamageSorceryTest, ACopyOfTheBlackXSpellTakesItsXAndPaysNothing)
{
    const int original = spell_on_stack(1, row_of("card_153"));
    // The copy reads this amount from the spell on the stack, so it must be set before the copy is
    // cast.
    card(1, original).amount = 4;
    const int copy = in_hand(0, row_of("card_153"));
    human.pick_player(1);
    // The bit is added and later removed by mask, which keeps the other bits of this variable as
    // they were.
    g_land_can_be_played |= TURN_FREE_COPY;
    cast_event(0, copy);
    g_land_can_be_played &= ~TURN_FREE_COPY;
    EXPECT_EQ(card(0, copy).amount, 4);
    EXPECT_EQ(human.payments(), 0);
}

TEST_F(DamageSorceryTest, TheArtifactOfCostXIsDestroyedAndItsControllerTakesX)
{
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.colored_cost = 0;
    artifact.generic_cost = 3;
    artifact.function = card_dummy;
    artifact.function_name = "card_dummy";
    const int row = define_card(artifact);
    // The artifact costs 3. With X at 3 it is destroyed and its controller takes 3; with X at 2
    // the spell fizzles, and there is neither destruction nor damage.
    for (int x : {3, 2}) {
        SCOPED_TRACE(x);
        reset_duel_state_tables();
        const int target = place(1, row);
        const int spell = in_hand(0, row_of("card_370"));
        human.pick(1, target);
        g_x_value = x;
        cast_event(0, spell);
        resolve(0, spell);
        EXPECT_EQ(card(1, target).kill_mode, x == 3 ? KILL_DESTROY : 0);
        EXPECT_EQ(pending_damage(1, -1), x == 3 ? 3 : 0);
        EXPECT_EQ(g_spell_fizzled, x == 3 ? 0 : 1);
    }
}

// The number of passes is random, so the test counts the prompts and ties the other results to
// that count. Three passes, for example, mean two questions and at least two points of damage,
// since the last pass has no head.
TEST_F(DamageSorceryTest, TheCoinsAreFlippedUntilBothComeUpZero)
{
    const int spell = resolving(0, row_of("card_505"), {});
    resolve(0, spell);
    const std::string a = " " + prompt_line(CARD_PROMPTS_FILE, "CARD_505", 0);
    int flips = 0;
    for (const std::string& p : screen.prompts) flips += p == a;
    ASSERT_GT(flips, 0);
    EXPECT_EQ(static_cast<int>(screen.dialogs.size()), flips - 1) << "asked to go on after every pass but the last";
    const int heads = pending_damage(0, -1) + pending_damage(1, -1);
    EXPECT_GE(heads, flips - 1) << "every pass but the last had a head";
    EXPECT_FALSE(alive(0, spell));
    // The simulation does not flip at all.
    const int simulated = resolving(1, row_of("card_505"), {});
    // The damage of the first spell is still pending, so the simulated one is checked against this
    // total and not against 0.
    const int damage_before = pending_damage(0, -1) + pending_damage(1, -1);
    {
        Simulating simulation;
        resolve(1, simulated);
    }
    EXPECT_EQ(pending_damage(0, -1) + pending_damage(1, -1), damage_before);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
