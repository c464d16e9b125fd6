// The instants and interrupts of the expansion.
#include "cards/instants_expansion.h"
#include "duel/duel_damage.h"
#include "duel/duel_kill.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Tests the expansion's instants and interrupts by casting them in small prepared duels and
// reading the effects, damage, mana or library order they leave. Most tests send EVENT_CAN_CAST
// first, then queue picks for cast_event and finish with resolve, since some results belong to the
// casting and others to the resolution. Several spells leave an effect card on the caster's side,
// attached to what they touched, and the tests look for it by its generated row. Tests that write
// this turn's damage share the global g_damage_accumulators, which TearDown clears before the base
// fixture's cleanup.
class ExpansionSpellTest : public SpellTest {
protected:
    void TearDown() override
    {
        std::memset(g_damage_accumulators, 0, sizeof(g_damage_accumulators));
        SpellTest::TearDown();
    }
    static int artifact_row(int colored = 0, int generic = 2)
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        // The generic cost is signed because a row may hold -1 there, as the sacrifice test at the
        // end does.
        recipe.generic_cost = static_cast<int8_t>(generic);
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        return define_card(recipe);
    }
};

TEST_F(ExpansionSpellTest, TheTurnPlayersAttackersGetTwoPowerWhoeverCastsIt)
{
    g_current_player = 1;
    const int attacker = place(1, creature_row(2, 2), -1, STATE_ATTACKING);
    const int home = place(1, creature_row(2, 2));
    const int spell = resolving(0, row_of("card_259"), {});
    resolve(0, spell);
    // The attacker belongs to player 1, whose turn it is, and the caster is player 0. The bonus
    // follows the turn and the attack, giving 2 + 2 = 4 power to the attacker and nothing to the
    // creature at home.
    EXPECT_EQ(power(1, attacker), 4);
    EXPECT_EQ(toughness(1, attacker), 2);
    EXPECT_EQ(power(1, home), 2);
}

TEST_F(ExpansionSpellTest, TheForcedBlockIsCastBetweenAttacksAndBlocksOnADefendingCreature)
{
    // With player 1 taking the turn, player 0 is the defender and the only side whose creatures
    // may be chosen.
    g_current_player = 1;
    const int defender = place(0, creature_row(1, 1));
    place(1, creature_row(2, 2));
    const int spell = in_hand(0, row_of("card_144"));
    g_current_phase = 21;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0);
    g_current_phase = 22;  // attackers declared, no blocks yet
    EXPECT_NE(send(0, spell, EVENT_CAN_CAST), 0);
    human.pick(1, 0);  // refused: not the defending player's
    human.pick(0, defender);
    cast_event(0, spell);
    ASSERT_EQ(card(0, spell).target_count, 1);
    resolve(0, spell);
    // The forced block lives on as an effect card on the caster's side. The spell card itself is
    // gone once it has resolved.
    const int effect = find_row(0, g_duel_generated_internal_card_id_29);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_card, defender);
    EXPECT_FALSE(alive(0, spell));
}

TEST_F(ExpansionSpellTest, XIsPreventedFromOneDamageCardAndItsTargetMayPayForMore)
{
    const int source = place(1, creature_row(5, 5));
    const int mine = place(0, creature_row(1, 1));
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    const int big = damage_player(0, 5, 1, source);
    const int small = damage_creature(0, mine, 1, 1, source);
    const struct {
        int holder;
        int damage;
        int left;
        int target_card;
    } cases[] = {{0, big, 3, -1}, {1, small, 0, mine}};
    for (const auto& c : cases) {
        const int spell = in_hand(0, row_of("card_205"));
        EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 99);
        human.pick(c.holder, c.damage);
        g_x_value = 2;
        cast_event(0, spell);
        resolve(0, spell);
        EXPECT_EQ(card(c.holder, c.damage).amount, c.left);
        bool effect_found = false;
        // The effect must be attached to the damage's own target, with -1 for the player. The
        // first case's effect is still in play during the second, but its attachment keeps it from
        // matching.
        for (int s = 0; s < g_active_cards_count[0]; ++s)
            effect_found |= card(0, s).internal_card_id == g_duel_generated_internal_card_id_24 &&
                            card(0, s).attached_to_player == 0 && card(0, s).attached_to_card == c.target_card;
        EXPECT_TRUE(effect_found);
    }
    g_land_can_be_played = 0;
    EXPECT_EQ(send(0, in_hand(0, row_of("card_205")), EVENT_CAN_CAST), 0) << "only while damage is prevented";
}

TEST_F(ExpansionSpellTest, TheTopCardsGoBackInThePickedOrderOrTheLibraryIsShuffled)
{
    const int a = basic_land_row(COLOR_BLACK);
    const int b = basic_land_row(COLOR_BLUE);
    const int c = basic_land_row(COLOR_GREEN);
    set_library(1, {a, b, c, a});
    // The picks are indexes into the cards shown, first pick on top. For a, b, c the order 2, 0, 1
    // gives c, a, b.
    lists.multiple.push_back({2, 0, 1});
    const int spell = in_hand(0, row_of("card_427"));
    human.pick_player(1);
    cast_event(0, spell);
    resolve(0, spell);
    EXPECT_EQ(global_library[1][0], c);
    EXPECT_EQ(global_library[1][1], a);
    EXPECT_EQ(global_library[1][2], b);
    // Sound 43 marks a shuffle, so its absence shows that the picked order was kept.
    EXPECT_FALSE(screen.played(43));
    // A library of two, one picked: shuffled.
    set_library(1, {a, b});
    // One pick out of two cards leaves the order incomplete, and that is what asks for the
    // shuffle.
    lists.multiple.push_back({1});
    const int second = in_hand(0, row_of("card_427"));
    human.pick_player(1);
    cast_event(0, second);
    resolve(0, second);
    ASSERT_EQ(lists.shown.size(), 2u);
    EXPECT_EQ(lists.shown[1].size(), 2u) << "at most as many as the library holds";
    EXPECT_TRUE(screen.played(43));
}

TEST_F(ExpansionSpellTest, TheBlastHurtsItsCasterOnlyWhenItHitsItsTarget)
{
    const int bear = creature_row(2, 5);
    for (bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "target gone" : "target there");
        reset_duel_state_tables();
        const int target = place(1, bear);
        const int spell = in_hand(0, row_of("card_211"));
        human.pick(1, target);
        cast_event(0, spell);
        // The target is removed between cast and resolution, so it was legal when chosen and is
        // missing only when the spell takes effect.
        if (gone) kill_card(1, target, KILL_REMOVE);
        resolve(0, spell);
        // The caster's 2 points depend on the hit: with the target there it takes 2 and the target
        // 4, with the target gone the caster takes none.
        EXPECT_EQ(pending_damage(0, -1), gone ? 0 : 2);
        if (!gone) {
            EXPECT_EQ(pending_damage(1, target), 4);
        }
    }
}

TEST_F(ExpansionSpellTest, TheComputerWeighsTheBlastByItsTargetsToughnessAndAPlayerAsNone)
{
    place(0, creature_row(2, 2));
    const int spell = in_hand(1, row_of("card_211"));
    int creature_hints = 0;
    int player_hints = 0;
    // The computer's choice varies between the creature and the player, so it is repeated until
    // both kinds can be expected to have come up.
    for (int trial = 0; trial < 30; ++trial) {
        Simulating simulation;
        g_ai_modifier = 0;
        // The spell card is reused, so the target of the previous trial has to be dropped before a
        // new choice.
        card(1, spell).target_count = 0;
        cast_event(1, spell);
        ASSERT_EQ(card(1, spell).target_count, 1);
        if (card(1, spell).targets[0].card == -1) {
            EXPECT_EQ(g_ai_modifier, 36);
            ++player_hints;
        } else {
            // Each point of toughness takes 12 off the 36 given for a player, so a creature of
            // toughness 2 is worth 36 - 24 = 12.
            EXPECT_EQ(g_ai_modifier, 36 - 12 * 2);
            ++creature_hints;
        }
    }
    EXPECT_GT(player_hints, 0);
    EXPECT_GT(creature_hints, 0);
}

TEST_F(ExpansionSpellTest, TwiceTheLargestArtifactDamageThisTurnComesBackAsLife)
{
    const int gadget = place(0, artifact_row());
    const int other_gadget = place(0, artifact_row());
    const int beast = place(0, creature_row(5, 5));
    g_damage_accumulators[0][gadget][1][0] = 2;
    g_damage_accumulators[0][gadget][1][1] = CARD_TYPE_ARTIFACT;
    g_damage_accumulators[0][other_gadget][1][0] = 3;
    g_damage_accumulators[0][other_gadget][1][1] = CARD_TYPE_ARTIFACT;
    g_damage_accumulators[0][beast][1][0] = 5;
    g_damage_accumulators[0][beast][1][1] = CARD_TYPE_CREATURE;
    const int spell = in_hand(1, row_of("card_357"));
    EXPECT_EQ(send(1, spell, EVENT_CAN_CAST), 0) << "the mark of an artifact's damage is not set";
    // The mark sits in the accumulators at slot 150 of the damaged player's own side. Without it
    // the spell is refused outside the window, although the artifacts' records are already there.
    g_damage_accumulators[1][150][1][0] = 1;
    EXPECT_EQ(send(1, spell, EVENT_CAN_CAST), 1);
    g_life[1] = 10;
    resolve(1, spell);
    // The creature's 5 is the largest record but has the wrong type, so the artifact with 3 is
    // taken: 10 + 2 * 3 = 16. Only that record is cleared.
    EXPECT_EQ(g_life[1], 16);
    EXPECT_EQ(g_damage_accumulators[0][other_gadget][1][0], 0);
    EXPECT_EQ(g_damage_accumulators[0][gadget][1][0], 2);
}

TEST_F(ExpansionSpellTest, InTheWindowAnArtifactsPendingDamageIsTurnedIntoLife)
{
    const int gadget = place(1, artifact_row());
    g_damage_accumulators[1][gadget][0][0] = 1;
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    const int damage = damage_player(0, 2, 1, gadget);
    const int spell = in_hand(0, row_of("card_357"));
    // The mark in slot 150 is not set here. In the window the pending artifact damage is enough
    // for the spell to be castable.
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 99);
    human.pick(0, damage);
    g_life[0] = 10;
    cast_event(0, spell);
    resolve(0, spell);
    EXPECT_EQ(g_life[0], 14);
    EXPECT_EQ(card(0, damage).amount, 0);
}

TEST_F(ExpansionSpellTest, AnAttackerBecomesUnblockableAndABlockerHarmlessAndAnIdleCreatureNothing)
{
    g_current_player = 1;
    const int attacker = place(1, creature_row(2, 2), -1, STATE_ATTACKING);
    const int blocker = place(0, creature_row(2, 2), -1, STATE_BLOCKING);
    // A blocker's combat_link holds the slot of the attacker it blocks.
    card(0, blocker).combat_link = static_cast<uint8_t>(attacker);
    const int idle = place(0, creature_row(2, 2));
    const struct {
        int player;
        int card;
        int effect_row;
    } cases[] = {{1, attacker, g_duel_generated_internal_card_id_02},
                 {0, blocker, g_duel_generated_internal_card_id_26},
                 {0, idle, -1}};
    for (const auto& c : cases) {
        const int spell = resolving(0, row_of("card_458"), {{c.player, c.card}});
        // Effects of earlier cases stay in play, because the duel is not reset in this loop. The
        // idle creature is therefore judged by the count before and after, not by finding no
        // effect at all.
        const auto effects = [] {
            return count_row(0, g_duel_generated_internal_card_id_02) + count_row(0, g_duel_generated_internal_card_id_26);
        };
        const int effects_before = effects();
        resolve(0, spell);
        const int effects_after = effects();
        if (c.effect_row == -1) {
            EXPECT_EQ(effects_after, effects_before);
        } else {
            // The two cases that leave an effect expect different rows, so the search cannot
            // settle on the one left by the case before.
            const int effect = find_row(0, c.effect_row);
            ASSERT_NE(effect, -1);
            EXPECT_EQ(card(0, effect).attached_to_card, c.card);
        }
    }
}

TEST_F(ExpansionSpellTest, TheArtifactCounterAnswersArtifactSpellsOnly)
{
    const int counter = in_hand(0, row_of("card_369"));
    spell_on_stack(1, spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED));
    EXPECT_EQ(send(0, counter, EVENT_CAN_CAST), 0);
    // The sorcery is still on the stack when the artifact joins it, so the answer changes because
    // of the artifact alone.
    const int gadget = spell_on_stack(1, artifact_row());
    EXPECT_EQ(send(0, counter, EVENT_CAN_CAST), 99);
    g_ai_modifier = 0;
    // No pick is queued, since the counter finds the spell it answers by itself.
    cast_event(0, counter);
    EXPECT_EQ(g_ai_modifier, -36);
    resolve(0, counter);
    EXPECT_FALSE(alive(1, gadget));
}

TEST_F(ExpansionSpellTest, TheSacrificeMakesBlackManaOfTheCreaturesCost)
{
    const struct {
        int colored;
        int generic;
        int mana;
    } cases[] = {{2, 2, 4}, {1, -1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mana);
        reset_duel_state_tables();
        CardRecipe recipe;
        recipe.colored_cost = static_cast<uint8_t>(c.colored);
        recipe.generic_cost = static_cast<int8_t>(c.generic);
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        const int victim = place(0, define_card(recipe));
        const int spell = in_hand(0, row_of("card_232"));
        EXPECT_NE(send(0, spell, EVENT_CAN_CAST), 0);
        human.pick(0, victim);
        cast_event(0, spell);
        // The creature is given up while casting, yet the mana comes only from the resolution,
        // which must still know the cost of a creature no longer in play.
        EXPECT_FALSE(alive(0, victim));
        resolve(0, spell);
        EXPECT_EQ(floating(0, COLOR_BLACK), c.mana);
    }
    const int idle = in_hand(1, row_of("card_232"));
    EXPECT_EQ(send(1, idle, EVENT_CAN_CAST), 0) << "no creature to sacrifice";
}

}  // namespace
}  // namespace cardfx
