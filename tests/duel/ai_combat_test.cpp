// The computer's attackers and blockers: the all-out attack of a wide board (only the defender's creatures
// count as blockers), the empty attack when every attack costs more, attackers that must attack, blocks that
// kill and chump blocks that save the game, the shielding aura in the simulation, the score of a lost game,
// the bound on a 7-against-7 board, and the blocks a trial gives the human against the attack chosen.
#include "scripted_cards.h"

#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_handoff.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_turn.h"
#include "support/test_support.h"

namespace duelfx {
namespace {

class AiCombatTest : public StackDuelTest {
protected:
    vtest::ScopedVirtualClock clock_{1000, 1};

    void SetUp() override
    {
        StackDuelTest::SetUp();
        g_valdrenne_difficulty = 0;
    }
    void TearDown() override
    {
        g_duel_ai_mode_state = 0;
        g_ai_combat_simulation_active = 0;
        StackDuelTest::TearDown();
    }

    static int creature(int player, int16_t power, int16_t toughness, uint32_t abilities = 0)
    {
        CardRecipe recipe;
        recipe.power = power;
        recipe.toughness = toughness;
        recipe.abilities = abilities;
        recipe.function = scripted_behaviour;
        const int slot = put_in_play(player, define_card(recipe));
        reassess_all_cards_and_mana();
        return slot;
    }
    static bool attacking(int player, int slot)
    {
        return (card(player, slot).state & STATE_ATTACKING) != 0;
    }
};

TEST_F(AiCombatTest, EightCandidatesWhosePowerGetsPastTheBlockersAllAttackAtOnce)
{
    g_current_player = 1;
    for (int i = 0; i < 8; ++i) creature(1, 3, 3);
    creature(0, 1, 1);
    creature(0, 1, 1);
    g_life[0] = 10;  // 8 x 3 less the 2 highest: 18 >= 10
    EXPECT_EQ(choose_attackers_ai(1), 255);
    EXPECT_EQ(g_attacking_creature_count, 255);
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(attacking(1, c));
    // With more life than that the simulation decides.
    reset_duel_for_test();
    g_current_player = 1;
    for (int i = 0; i < 8; ++i) creature(1, 3, 3);
    creature(0, 1, 1);
    creature(0, 1, 1);
    g_life[0] = 19;
    EXPECT_NE(choose_attackers_ai(1), 255);
}

TEST_F(AiCombatTest, OnlyTheDefendersUntappedCreaturesCountAgainstTheAllOutAttack)
{
    // Eight 3/3 attackers against two 1/1 creatures, six untapped lands and an effect card: two attackers can
    // be stopped, 18 gets through, enough for a life of 18.
    g_current_player = 1;
    for (int i = 0; i < 8; ++i) creature(1, 3, 3);
    creature(0, 1, 1);
    creature(0, 1, 1);
    for (int i = 0; i < 6; ++i) put_in_play(0, basic_land_row(COLOR_GREEN));
    CardRecipe effect;
    effect.type = CARD_TYPE_EFFECT;
    put_in_play(0, define_card(effect));
    reassess_all_cards_and_mana();
    g_life[0] = 18;
    EXPECT_EQ(choose_attackers_ai(1), 255);
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(attacking(1, c));
}

TEST_F(AiCombatTest, NoAttackWhenEveryAttackCostsMoreAndAnAttackThatMustBeMadeIsMade)
{
    g_current_player = 1;
    const int mouse = creature(1, 1, 1);
    creature(0, 4, 4);
    EXPECT_EQ(choose_attackers_ai(1), 0);
    EXPECT_FALSE(attacking(1, mouse));

    card(1, mouse).state |= STATE_MUST_ATTACK;
    EXPECT_EQ(choose_attackers_ai(1), 1);
    EXPECT_TRUE(attacking(1, mouse));
}

TEST_F(AiCombatTest, AnOpenBoardIsAttacked)
{
    g_current_player = 1;
    const int bear = creature(1, 3, 3);
    EXPECT_EQ(choose_attackers_ai(1), 1);
    EXPECT_TRUE(attacking(1, bear));
}

TEST_F(AiCombatTest, TheComputerBlocksWhereItKillsAndSurvives)
{
    g_current_player = 0;
    const int raider = creature(0, 3, 3);
    card(0, raider).state |= STATE_ATTACKING;
    const int mouse = creature(1, 1, 1);
    const int giant = creature(1, 4, 4);
    setup_ai_combat_abilities(0);
    choose_blockers_ai(0);
    EXPECT_EQ(card(1, giant).combat_link, raider);
    EXPECT_NE(card(1, giant).state & STATE_BLOCKING, 0u);
    EXPECT_EQ(card(1, mouse).combat_link, 255);
    EXPECT_EQ(card(1, mouse).state & STATE_BLOCKING, 0u);
}

TEST_F(AiCombatTest, AChumpBlockSavesTheGame)
{
    g_current_player = 0;
    g_life[1] = 3;
    const int raider = creature(0, 5, 5);
    card(0, raider).state |= STATE_ATTACKING;
    const int mouse = creature(1, 1, 1);
    setup_ai_combat_abilities(0);
    choose_blockers_ai(0);
    EXPECT_EQ(card(1, mouse).combat_link, raider);
    // At full life the mouse is kept out of it.
    g_life[1] = 20;
    card(1, mouse).combat_link = 255;
    card(1, mouse).state &= ~STATE_BLOCKING;
    setup_ai_combat_abilities(0);
    choose_blockers_ai(0);
    EXPECT_EQ(card(1, mouse).combat_link, 255);
}

// The block choice scores assignments from parts it keeps and sums as it goes; the assignment it keeps must score,
// counted afresh attacker by attacker, what the choice said it scored. Boards of several attackers and blockers of
// mixed sizes, at a life where blocks matter and at a life where they do not.
TEST_F(AiCombatTest, TheChosenBlockScoresWhatTheChoiceSaidWhenCountedAfresh)
{
    struct Board {
        std::vector<std::pair<int16_t, int16_t>> attackers, blockers;
        int life;
    } const boards[] = {
        {{{3, 3}, {2, 2}, {5, 4}}, {{1, 1}, {4, 4}, {2, 3}, {3, 1}}, 6},
        {{{3, 3}, {2, 2}, {5, 4}}, {{1, 1}, {4, 4}, {2, 3}, {3, 1}}, 20},
        {{{4, 4}, {1, 5}, {2, 1}, {6, 6}}, {{2, 2}, {2, 2}, {5, 5}, {1, 3}, {3, 3}}, 9},
        {{{2, 2}, {2, 2}}, {{1, 1}, {1, 1}, {3, 3}, {4, 1}, {2, 5}, {1, 2}, {3, 2}}, 4},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(::testing::Message() << b.attackers.size() << " attackers, " << b.blockers.size()
                                          << " blockers, life " << b.life);
        reset_duel_for_test();
        g_current_player = 0;
        g_life[1] = b.life;
        for (const auto& [power, toughness] : b.attackers) card(0, creature(0, power, toughness)).state |= STATE_ATTACKING;
        for (const auto& [power, toughness] : b.blockers) creature(1, power, toughness);
        setup_ai_combat_abilities(0);
        choose_blockers_ai(0);
        ASSERT_GT(ai_block_assignments_scored, 1);
        const int said = g_ai_attacker_count;
        std::copy_n(ai_block_assignments, AI_COMBAT_CANDIDATES, ai_candidate_block_assignments);
        EXPECT_EQ(score_current_ai_block_assignment(), said);
    }
}

TEST_F(AiCombatTest, AGameLostInTheBlockScoresByHowFarBelowZero)
{
    ai_blocker_player = 1;
    g_life[1] = 3;
    untapped_card_092_count = 0;
    defending_card_138_color_mask = 0;
    ai_blocker_count = 0;
    combat_damage_attacker_count = 1;
    combat_damage_attacker_cards[0] = creature(0, 5, 5);
    combat_damage_attacker_damage[0] = 5;
    combat_damage_attacker_toughness[0] = 5;
    combat_damage_attacker_abilities[0] = 0;
    g_ai_attacker_toughness[0] = 0;
    g_ai_attacker_cards[0] = 40;
    EXPECT_EQ(score_current_ai_block_assignment(), 96 * -2 - 999);
    // Alive at 1: the life lost weighs 8 x 2 x 6 / 1.
    combat_damage_attacker_damage[0] = 2;
    EXPECT_EQ(score_current_ai_block_assignment(), -8 * 2 * 6 / 1);
}

TEST_F(AiCombatTest, AShieldedBlockerCountsAsPowerlessAndProtectedFromEverything)
{
    g_current_player = 0;
    const int raider = creature(0, 2, 2);
    card(0, raider).state |= STATE_ATTACKING;
    const int guard = creature(1, 3, 3);
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    aura.function_name = "card_514";
    const int charm = put_in_play(1, define_card(aura));
    card(1, charm).attached_to_player = 1;
    card(1, charm).attached_to_card = guard;
    setup_ai_combat_abilities(0);
    // The aura sets the bonus to -99; the creature's own power is added when its slot comes first.
    EXPECT_LE(ai_combat_eval_table[1][guard][AI_EVAL_POWER], -99 + 3);
    EXPECT_EQ(static_cast<uint32_t>(ai_combat_eval_table[1][guard][AI_EVAL_ABILITIES]) & 0x1ff800u, 0x1ff800u);
}

TEST_F(AiCombatTest, SevenAgainstSevenStaysWithinItsBound)
{
    g_current_player = 1;
    for (int i = 0; i < 7; ++i) creature(1, static_cast<int16_t>(1 + i % 4), static_cast<int16_t>(2 + i % 3));
    for (int i = 0; i < 7; ++i) creature(0, static_cast<int16_t>(1 + (i + 1) % 4), static_cast<int16_t>(1 + i % 4));
    const int result = choose_attackers_ai(1);
    EXPECT_GE(result, 0);
    EXPECT_LT(result, 128);
    EXPECT_GT(ai_attack_choice_assignments_scored, 0);
    EXPECT_LE(ai_attack_choice_assignments_scored, AI_ATTACK_CHOICE_LEAF_BUDGET);
    EXPECT_EQ(g_duel_ai_mode_state, 0) << "the simulation's mode is given back";
    EXPECT_EQ(g_ai_combat_simulation_active, 0);
}

TEST_F(AiCombatTest, InATrialTheHumansBlocksAnswerTheAttackChosen)
{
    g_current_player = 1;
    creature(1, 2, 2);
    creature(1, 4, 4);
    creature(1, 1, 1);
    creature(0, 3, 3);
    creature(0, 1, 1);
    g_duel_ai_mode_state = 1;
    const int result = choose_attackers_ai(1);
    g_duel_ai_mode_state = 0;
    for (int b = 0; b < g_active_cards_count[0]; ++b) {
        const CardInstance& blocker = card(0, b);
        if (blocker.internal_card_id == -1 || blocker.combat_link == 255) continue;
        EXPECT_NE(blocker.state & STATE_BLOCKING, 0u);
        EXPECT_TRUE(attacking(1, blocker.combat_link)) << "a block of an attacker that does not attack";
    }
    EXPECT_GE(result, 0);
}

TEST_F(AiCombatTest, CleanupEndsTheBlocksAndMarksTheAttackers)
{
    const int bear = creature(1, 2, 2);
    card(1, bear).state |= STATE_ATTACKING;
    const int wall = creature(0, 0, 4);
    card(0, wall).state |= STATE_BLOCKING;
    EXPECT_EQ(cleanup_combat_state(1), 1);
    EXPECT_EQ(card(1, bear).state & (STATE_ATTACKING | STATE_HAS_ATTACKED), STATE_HAS_ATTACKED);
    EXPECT_EQ(card(0, wall).state & STATE_BLOCKING, 0u);
}

TEST_F(AiCombatTest, ColourDestroyersInBothDirections)
{
    const int red_bane = creature(1, 1, 1);
    const int green = creature(0, 1, 1);
    card(0, green).color = CARD_COLOR_GREEN;
    card(1, red_bane).color = CARD_COLOR_RED;
    card(1, red_bane).color_destroy_mask = CARD_COLOR_GREEN;
    EXPECT_EQ(get_destroy_if_blocked_combat_flags(1, red_bane, 0, green), 1);
    EXPECT_EQ(get_destroy_if_blocked_combat_flags(0, green, 1, red_bane), 2);
    card(0, green).color_destroy_mask = CARD_COLOR_RED;
    EXPECT_EQ(get_destroy_if_blocked_combat_flags(1, red_bane, 0, green), 3);
}

TEST_F(AiCombatTest, StaticWorthOfCandidates)
{
    const int bear = creature(1, 2, 2);
    const int flier = creature(1, 2, 2, ABILITY_FLYING);
    // (2 + 5) x ((2 + 7) + 0) x 5 x 3 / 2 (not the plain behaviour)
    EXPECT_EQ(score_ai_attacker_candidate(1, bear), 63 * 5 * 3 / 2);
    card(1, bear).state |= STATE_MUST_ATTACK;
    EXPECT_EQ(score_ai_attacker_candidate(1, bear), 63 * 5 * 3 / 2 * 2);
    // (2 + 7) x 9 x 5, x 3 / 2 for flying
    EXPECT_EQ(score_ai_blocker_candidate(1, flier), 81 * 5 * 3 / 2);
}

}  // namespace
}  // namespace duelfx
