// The pump and combat instants: boosts of one creature, flying for the turn, the price of the doubled power,
// the side-wide boosts, and the board-wide combat effects.
#include "cards/instants_pump.h"
#include "duel/duel_ai_combat.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// These tests build a small board, drive one card through its cast, resolve and end-of-turn
// events, and compare power, toughness, abilities or the computer's scores with fixed numbers. A
// spell that needs a target gets its pick queued before the cast event, because the choice is made
// during that event; side-wide spells start out already resolving with an empty target list. All
// duel state lives in global tables, so loops over cases reset them before building each board.
// The boost() helper carries the common path for one creature: hand, pick, cast, resolve.
class PumpTest : public SpellTest {
protected:
    // The human casts the card at the creature and it resolves.
    void boost(const char* function, int target_player, int target_card, int x = 0)
    {
        const int spell = in_hand(0, row_of(function));
        human.pick(target_player, target_card);
        // Set for each boost, with 0 for cards that have no X, so no X from an earlier case
        // carries over.
        g_x_value = x;
        cast_event(0, spell);
        // A failed ASSERT leaves only this helper, so the calling test runs on with an unboosted
        // creature.
        ASSERT_EQ(card(0, spell).target_count, 1) << function;
        resolve(0, spell);
        EXPECT_FALSE(alive(0, spell));
    }
};

TEST_F(PumpTest, EachBoostOfOneCreatureGivesItsAmountsUntilTheEndOfTheTurn)
{
    struct Case {
        const char* function;
        int16_t power;
        int16_t toughness;
        int x;
        uint32_t state;
        int power_after;
        int toughness_after;
    };
    // card_217 adds X to the power alone: with X 3 a 2/2 becomes 5/2, with X 0 it stays 2/2.
    // card_487 gives +4/-4 but leaves at least 1 toughness: 2 - 4 and 1 - 4 both end at 1, while 6
    // - 4 gives 2.
    const Case cases[] = {
        {"card_224", 2, 2, 0, 0, 5, 5},
        {"card_217", 2, 2, 3, 0, 5, 2},
        {"card_217", 2, 2, 0, 0, 2, 2},
        {"card_207", 2, 2, 0, STATE_BLOCKING, 9, 9},
        {"card_487", 2, 2, 0, 0, 6, 1},
        {"card_487", 1, 1, 0, 0, 5, 1},
        {"card_487", 3, 6, 0, 0, 7, 2},
    };
    // The rows are defined once and used after each reset, since a reset clears the duel but keeps
    // the card definitions.
    const int rows[3] = {creature_row(2, 2), creature_row(1, 1), creature_row(3, 6)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        reset_duel_state_tables();
        // The power alone picks the row, as the three creatures have powers 2, 1 and 3. A case
        // with a new size needs a row and a branch of its own.
        const int row = c.power == 2 ? rows[0] : (c.power == 1 ? rows[1] : rows[2]);
        const int creature = place(1, row, -1, c.state);
        if (c.state & STATE_BLOCKING) card(1, creature).combat_link = 0;  // player 1 blocks in player 0's turn
        toughness(1, creature);  // the current toughness the -4 of card_487 is measured against
        boost(c.function, 1, creature, c.x);
        EXPECT_EQ(power(1, creature), c.power_after);
        EXPECT_EQ(toughness(1, creature), c.toughness_after);
        end_turn();
        EXPECT_EQ(power(1, creature), c.power);
        EXPECT_EQ(toughness(1, creature), c.toughness);
    }
}

TEST_F(PumpTest, TheBlockersBoostWantsACreatureThatIsStillBlocking)
{
    g_current_player = 1;  // the human blocks in the computer's turn
    const int idle = place(0, creature_row(2, 2));
    const int spell = in_hand(0, row_of("card_207"));
    // A creature is in play but does not block, so its mere presence must not make the card
    // castable.
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0);
    const int blocker = place(0, creature_row(2, 2), -1, STATE_BLOCKING);
    card(0, blocker).combat_link = 0;
    EXPECT_NE(send(0, spell, EVENT_CAN_CAST), 0);
    human.pick(0, blocker);
    cast_event(0, spell);
    // The creature leaves combat between the cast and the resolution. The card must look again
    // when it resolves and fizzle, leaving the power at 2 instead of 9.
    card(0, blocker).state &= ~STATE_BLOCKING;
    card(0, blocker).combat_link = 255;
    resolve(0, spell);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(power(0, blocker), 2);
    (void)idle;
}

TEST_F(PumpTest, FlyingLastsTheTurn)
{
    const int creature = place(0, creature_row(2, 2));
    boost("card_213", 0, creature);
    EXPECT_TRUE(abilities(0, creature) & ABILITY_FLYING);
    end_turn();
    EXPECT_FALSE(abilities(0, creature) & ABILITY_FLYING);
}

TEST_F(PumpTest, TheDoubledPowerCostsTheCreatureOnlyIfItAttacked)
{
    const int bear = creature_row(3, 3);
    for (bool attacked : {true, false}) {
        SCOPED_TRACE(attacked ? "attacked" : "stayed home");
        reset_duel_state_tables();
        const int creature = place(0, bear);
        boost("card_223", 0, creature);
        EXPECT_EQ(power(0, creature), 6);
        EXPECT_TRUE(abilities(0, creature) & ABILITY_TRAMPLE);
        // The bit is set after the spell has resolved, so the card can only learn of the attack
        // when the turn ends.
        if (attacked) card(0, creature).state |= STATE_HAS_ATTACKED;
        end_turn();
        // The trigger comes after the end of the turn, and the graveyard pass comes last; only
        // then is it settled whether the creature lives.
        offer_trigger(0, TRIGGER_TURN_ENDS);
        regenerate_or_graveyard_triggers();
        EXPECT_EQ(alive(0, creature), !attacked);
    }
    const int late = in_hand(0, row_of("card_223"));
    // This creature is a possible target, so the refusal below comes from the phase and not from
    // an empty board.
    place(0, creature_row(2, 2));
    g_current_phase = 30;
    EXPECT_EQ(send(0, late, EVENT_CAN_CAST), 0) << "not after combat";
}

TEST_F(PumpTest, TheAttackersBoostGoesToTheTurnPlayersAttackersWhoeverCastsIt)
{
    g_current_player = 1;
    // Each creature differs in one condition: this one attacks for the turn player, the second
    // stays home, and the third has the attacking bit but belongs to the caster's side.
    const int attacker = place(1, creature_row(2, 2), -1, STATE_ATTACKING);
    const int home = place(1, creature_row(2, 2));
    const int mine = place(0, creature_row(2, 2), -1, STATE_ATTACKING);
    const int spell = resolving(0, row_of("card_494"), {});
    resolve(0, spell);
    EXPECT_EQ(power(1, attacker), 3);
    EXPECT_EQ(toughness(1, attacker), 3);
    EXPECT_EQ(power(1, home), 2);
    EXPECT_EQ(power(0, mine), 2);
}

TEST_F(PumpTest, TheBlockersBoostSkipsBlockersThatAlsoAttack)
{
    g_current_player = 1;
    const int blocker = place(0, creature_row(2, 2), -1, STATE_BLOCKING);
    card(0, blocker).combat_link = 0;
    // This creature has the same blocking bit and link as the first, so only the attacking bit can
    // explain why its toughness stays 2 while the other goes from 2 to 5.
    const int both = place(0, creature_row(2, 2), -1, STATE_BLOCKING | STATE_ATTACKING);
    card(0, both).combat_link = 0;
    const int idle = place(0, creature_row(2, 2));
    const int spell = resolving(0, row_of("card_263"), {});
    resolve(0, spell);
    EXPECT_EQ(toughness(0, blocker), 5);
    EXPECT_EQ(power(0, blocker), 2);
    EXPECT_EQ(toughness(0, both), 2);
    EXPECT_EQ(toughness(0, idle), 2);
}

TEST_F(PumpTest, TheComputersCombatEstimateCountsTheBoostsItCouldStillCast)
{
    struct Case {
        const char* function;
        int color;
        int lands;
        int power_bonus;
        int toughness_bonus;
    };
    // Each card has a case that can be paid and one that cannot. Three red lands do nothing for
    // card_224, which one green land is enough for; card_494 needs the third white land and
    // card_263 the second.
    const Case cases[] = {
        {"card_224", COLOR_GREEN, 1, 3, 3}, {"card_224", COLOR_RED, 3, 0, 0},
        {"card_494", COLOR_WHITE, 3, 1, 1}, {"card_494", COLOR_WHITE, 2, 0, 0},
        {"card_263", COLOR_WHITE, 2, 0, 3}, {"card_263", COLOR_WHITE, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " with " + std::to_string(c.lands));
        reset_duel_state_tables();
        lands(1, c.color, c.lands);
        reassess_all_cards_and_mana();
        const int spell = in_hand(1, row_of(c.function));
        // Cleared for each case so that the sums read below come from this card alone.
        std::memset(g_global_stats_bonus, 0, sizeof(g_global_stats_bonus));
        dispatch_event_to_single_card(1, spell, 59, 0, -1);
        // Player 1 holds the spell, and its power and toughness bonuses land in slots 1 and 3;
        // slots 0 and 2 must stay untouched.
        EXPECT_EQ(g_global_stats_bonus[1], c.power_bonus);
        EXPECT_EQ(g_global_stats_bonus[3], c.toughness_bonus);
        EXPECT_EQ(g_global_stats_bonus[0] + g_global_stats_bonus[2], 0);
    }
}

TEST_F(PumpTest, TheComputerBoostsItsOwnCreatureAndCountsSicknessAgainstTheXBoost)
{
    place(0, creature_row(2, 2));
    const int own = place(1, creature_row(2, 2), -1, STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    const int spell = in_hand(1, row_of("card_217"));
    g_current_phase = 22;
    g_x_value = 2;
    g_ai_modifier = 0;
    {
        // The simulation lasts only for this block, so the checks below run after it has ended.
        Simulating simulation;
        cast_event(1, spell);
    }
    ASSERT_EQ(card(1, spell).target_count, 1);
    EXPECT_EQ(card(1, spell).targets[0].player, 1);
    EXPECT_EQ(card(1, spell).targets[0].card, own);
    EXPECT_EQ(card(1, spell).amount, 2);
    EXPECT_EQ(g_ai_modifier, -12 - 99);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(PumpTest, NoCombatDamageIsOneUnattachedEffectForTheTurnForEachOfItsRows)
{
    int rows = 0;
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
        // Several rows share this function, so the scan goes by function name and tries each of
        // them.
        if (std::string(g_card_function_names[row]) != "card_539") continue;
        SCOPED_TRACE(row);
        reset_duel_state_tables();
        const int spell = resolving(0, row, {});
        resolve(0, spell);
        // The effect is a card of its own that outlives the spell; 255 as the attached player
        // means it hangs on no card.
        const int effect = find_row(0, g_duel_generated_internal_card_id_0d);
        ASSERT_NE(effect, -1);
        EXPECT_EQ(card(0, effect).attached_to_player, 255);
        EXPECT_FALSE(alive(0, spell));
        end_turn();
        EXPECT_FALSE(alive(0, effect));
        ++rows;
    }
    // Without this count the test would pass with nothing checked if no row matched the name.
    EXPECT_EQ(rows, 3);
}

TEST_F(PumpTest, EveryCreatureLosesTwoPowerForTheTurn)
{
    const int a = place(0, creature_row(3, 3));
    // This creature belongs to the caster, so it shows that both sides are hit. Its power 1 - 2 is
    // held at 0 instead of going negative.
    const int b = place(1, creature_row(1, 4));
    const int spell = resolving(1, row_of("card_527"), {});
    resolve(1, spell);
    EXPECT_EQ(power(0, a), 1);
    EXPECT_EQ(toughness(0, a), 3);
    EXPECT_EQ(power(1, b), 0);
    end_turn();
    EXPECT_EQ(power(0, a), 3);
}

TEST_F(PumpTest, TheForcedAttackIsCastInTheOpponentsTurnBeforeCombat)
{
    const int spell = in_hand(0, row_of("card_417"));
    g_current_player = 0;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0) << "not in one's own turn";
    g_current_player = 1;
    // Phase 20 is the last one allowed and 21 the first refused, so the two checks pin the exact
    // border.
    g_current_phase = 20;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 1);
    g_current_phase = 21;
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0) << "not once the attack began";
    g_current_phase = 20;
    const int resolving_spell = resolving(0, row_of("card_417"), {});
    resolve(0, resolving_spell);
    const int effect = find_row(0, g_duel_generated_internal_card_id_18);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_player, 255);
}

}  // namespace
}  // namespace cardfx
