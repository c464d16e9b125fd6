// Combat damage: the two passes, the computer's split search with its codes and its bound, the trample
// excess, tapped and vanished blockers, banding, the shielding aura and the human's clicked split.
#include "scripted_cards.h"
#include "shipped_texts_kit.h"

#include "duel/duel_handoff.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_turn.h"
#include "support/level_scope.h"
#include "support/test_support.h"

namespace duelfx {
namespace {

class CombatDamageTest : public StackDuelTest {
protected:
    // The refused picks' pauses and the prevention search's budget run on virtual time.
    vtest::ScopedVirtualClock clock_{1000, 1};

    void SetUp() override
    {
        StackDuelTest::SetUp();
        g_valdrenne_difficulty = 0;
        g_current_player = 1;
    }
    void TearDown() override
    {
        g_valdrenne_difficulty = 0;
        StackDuelTest::TearDown();
    }

    static int creature_row(int16_t power, int16_t toughness, uint32_t abilities = 0)
    {
        CardRecipe recipe;
        recipe.power = power;
        recipe.toughness = toughness;
        recipe.abilities = abilities;
        return define_card(recipe);
    }
    static int attacker(int player, int16_t power, int16_t toughness, uint32_t abilities = 0)
    {
        const int slot = put_in_play(player, creature_row(power, toughness, abilities));
        card(player, slot).state |= STATE_ATTACKING;
        card(player, slot).combat_link = 255;
        return slot;
    }
    static int blocker(int player, int16_t power, int16_t toughness, int blocked, uint32_t abilities = 0)
    {
        const int slot = put_in_play(player, creature_row(power, toughness, abilities));
        card(player, slot).state |= STATE_BLOCKING;
        card(player, slot).combat_link = static_cast<uint8_t>(blocked);
        return slot;
    }
    // In play and not dying.
    static bool alive(int player, int slot)
    {
        return card(player, slot).internal_card_id != -1 && is_in_play(player, slot) &&
               !(card(player, slot).flags & FLAG_DYING);
    }
    // Killed and through the graveyard pass that ends each damage pass: the slot is free.
    static bool gone(int player, int slot)
    {
        return card(player, slot).internal_card_id == -1;
    }
};

TEST_F(CombatDamageTest, ThreeDamageOverTwoBlockersTriesSixteenCodesScoresSevenAndKeepsCodeThree)
{
    const int raider = attacker(1, 3, 3);
    const int prized = blocker(0, 0, 3, raider);
    const int common = blocker(0, 0, 3, raider);
    // The split that kills the blocker worth most scores best for the attacking computer.
    card(0, prized).attack_rating = 50;
    card(0, common).attack_rating = 10;
    resolve_combat_damage(1);
    EXPECT_EQ(combat_damage_codes_examined, 16);
    EXPECT_EQ(combat_damage_lines_scored, 7) << "codes 3, 6, 7, 9, 11, 12 and 15 make exactly 3";
    EXPECT_EQ(combat_damage_best_assignment_codes[0], 3) << "ties keep the first code of the split 3 and 0";
    EXPECT_TRUE(gone(0, prized));
    EXPECT_TRUE(alive(0, common));
    EXPECT_EQ(card(0, common).damage, 0);
    EXPECT_EQ(g_current_phase, PHASE_COMBAT_DAMAGE);
}

TEST_F(CombatDamageTest, AHumanBlockerKilledInTheComputersTurnLeavesPlayThoughTheHumanPassesTheQuestion)
{
    // In the computer's turn every other card of the human counts as something the human may do, so the
    // graveyard pass asks the human; passing leaves the death to be taken without asking again.
    struct PassingHuman {
        int graveyard_questions = 0;
        static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest*)
        {
            PassingHuman* self = static_cast<PassingHuman*>(context);
            if (g_trigger_condition == TRIGGER_GRAVEYARD_ORDER) ++self->graveyard_questions;
            return DuelChoiceAnswer{-2, -1, -1, -1, 0};
        }
    } human;
    headless_duel_screen_set_chooser(&PassingHuman::answer, &human);
    const int raider = attacker(1, 3, 3);
    const int guard = blocker(0, 0, 2, raider);
    const int bystander = put_in_play(0, creature_row(1, 1));
    const int guard_row = card(0, guard).internal_card_id;
    resolve_combat_damage(1);
    EXPECT_TRUE(gone(0, guard)) << "not left in play, dying";
    EXPECT_EQ(pending_killed_card_handler, nullptr);
    ASSERT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(global_graveyard_slots[0][0], guard_row);
    EXPECT_TRUE(alive(0, bystander));
    EXPECT_EQ(human.graveyard_questions, 1) << "asked once, not again and again";
}

TEST_F(CombatDamageTest, TheSearchLimitGrowsWithDifficultyAndPastItTheQuickSplitDecides)
{
    // The computer tries every split of an attacker's damage among its blockers while they number at most 256 at
    // Apprentice, 512 at Adept, 768 at Magus and 1024 at Archmage; past that the quick split decides.
    struct Case {
        int16_t power;
        int blockers;
        int codes[4];  // codes tried by the search at each level; 0: the quick split
    };
    const Case cases[] = {
        {15, 2, {256, 256, 256, 256}},  // 16^2
        {3, 3, {64, 64, 64, 64}},       // 4^3
        {7, 3, {0, 512, 512, 512}},     // 8^3
        {25, 2, {0, 0, 676, 676}},      // 26^2
        {9, 3, {0, 0, 0, 1000}},        // 10^3
        {15, 3, {0, 0, 0, 0}},          // 16^3 = 4096
        {7, 4, {0, 0, 0, 0}},           // 8^4 = 4096
    };
    for (const int level : vtest::kLevels)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << vtest::level_name(level) << ", " << c.power << " against " << c.blockers);
            reset_duel_for_test();
            const vtest::ScopedLevel at(level);
            g_current_player = 1;
            const int raider = attacker(1, c.power, 20);
            for (int b = 0; b < c.blockers; ++b) blocker(0, 0, 2, raider);
            resolve_combat_damage(1);
            EXPECT_EQ(combat_damage_codes_examined, c.codes[level]);
            if (c.codes[level] == 0) {
                // The quick split: the later blockers get exactly their toughness, the first one the rest.
                EXPECT_EQ(combat_damage_lines_scored, 1);
                EXPECT_EQ(combat_damage_best_assignment_matrix[0][c.blockers - 1], 2);
                EXPECT_EQ(combat_damage_best_assignment_matrix[0][0], c.power - 2 * (c.blockers - 1));
            }
        }
}

TEST_F(CombatDamageTest, AManyRowSplitStopsAtItsLeafBudget)
{
    // A band of ten one-power attackers against four blockers: four splits per row, 4^10 lines in all.
    const int leader = attacker(1, 1, 1, ABILITY_BANDING);
    card(1, leader).combat_link = static_cast<uint8_t>(leader);
    for (int i = 0; i < 9; ++i) {
        const int member = attacker(1, 1, 1, ABILITY_BANDING);
        card(1, member).combat_link = static_cast<uint8_t>(leader);
    }
    for (int b = 0; b < 4; ++b) blocker(0, 0, 9, leader);
    resolve_combat_damage(1);
    EXPECT_GT(combat_damage_lines_scored, 0);
    EXPECT_LE(combat_damage_lines_scored, COMBAT_SPLIT_LEAF_BUDGET + COMBAT_TABLE_ENTRIES);
    int dealt = 0;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card(0, c).internal_card_id != -1) dealt += card(0, c).damage;
    EXPECT_EQ(dealt, 10) << "every point of the band's damage is dealt";
}

TEST_F(CombatDamageTest, ALoneBlockerTakesTheWholeDamageAndTheTrampleExcessReachesThePlayer)
{
    struct Case {
        uint32_t abilities;
        int16_t blocker_toughness;
        int marked_damage;
        int player_loss;
    };
    const Case cases[] = {
        {0, 2, 0, 0},               // no trample: everything stays on the blocker
        {ABILITY_TRAMPLE, 2, 0, 3}, // 5 against toughness 2
        {ABILITY_TRAMPLE, 4, 3, 4}, // toughness 4 with 3 already marked: 1 is enough
        {ABILITY_TRAMPLE, 7, 0, 0}, // nothing beyond the toughness
    };
    for (const Case& c : cases) {
        reset_duel_for_test();
        g_current_player = 1;
        const int raider = attacker(1, 5, 5, c.abilities);
        const int wall = blocker(0, 0, c.blocker_toughness, raider);
        card(0, wall).damage = static_cast<int16_t>(c.marked_damage);
        resolve_combat_damage(1);
        EXPECT_EQ(g_life[0], 20 - c.player_loss) << "toughness " << c.blocker_toughness;
        EXPECT_NE(card(1, raider).state & STATE_BLOCKED, 0u);
    }
}

// A trampler blocked by several creatures reaches the player with at most its damage less the lethal damage
// (toughness left) of all of them; the computer splits here, by its search or, past the search's limit, by its
// quick split. (Blockers protected from the trampler are in the combat creatures' tests, whose cards deal their
// damage as in play.)
TEST_F(CombatDamageTest, ATramplerOverSeveralBlockersTramplesOnlyPastTheLethalDamageOfThemAll)
{
    constexpr uint32_t T = ABILITY_TRAMPLE;
    constexpr uint32_t FS = ABILITY_FIRST_STRIKE;
    struct Wall {
        int16_t power;
        int16_t toughness;
        uint32_t abilities = 0;
        int marked = 0;
        int rating = -1;  // its worth to the computer's split (-1: as the engine rates it)
    };
    struct Case {
        const char* name;
        int16_t power;
        int16_t toughness;
        uint32_t abilities;
        std::vector<Wall> walls;
        int player_loss;
        int walls_dead;
        bool attacker_dies;
    };
    const Case cases[] = {
        {"7 over two 3/4: 8 lethal, none over", 7, 7, T, {{3, 4}, {3, 4}}, 0, 1, false},
        {"9 over two 3/4: 1 over", 9, 9, T, {{3, 4}, {3, 4}}, 1, 2, false},
        // Nothing to gain by a kill: the split that piles all 9 on one blocker would score best, but it leaves
        // the other short of its lethal damage.
        {"9 over two 3/4 worth nothing: still 1 over", 9, 9, T, {{3, 4, 0, 0, 0}, {3, 4, 0, 0, 0}}, 1, 2, false},
        {"10 over three (the quick split): 7 lethal, 3 over", 10, 10, T, {{1, 2}, {1, 3}, {1, 2}}, 3, 3, false},
        {"7 over three that regenerate (the quick split): 6 lethal, 1 over", 7, 7, T,
         {{0, 2, ABILITY_REGENERATION}, {0, 2, ABILITY_REGENERATION}, {0, 2, ABILITY_REGENERATION}}, 1, 3, false},
        {"7 over a 0/4 and two 0/4 that regenerate (the quick split): 12 lethal, none over", 7, 7, T,
         {{0, 4}, {0, 4, ABILITY_REGENERATION}, {0, 4, ABILITY_REGENERATION}}, 0, 1, false},
        {"6 over a 2/3 with 2 marked and a 2/2: 3 lethal, 3 over", 6, 6, T, {{2, 3, 0, 2}, {2, 2}}, 3, 2, false},
        {"6 over a first striker 2/2 and a 1/3: 5 lethal, 1 over", 6, 6, T, {{2, 2, FS}, {1, 3}}, 1, 2, false},
        {"5/2 over two first strikers: it dies before it strikes", 5, 2, T, {{2, 2, FS}, {0, 1, FS}}, 0, 0, true},
        {"a first-striking 5/5 over two 2/2: 1 over before they strike", 5, 5, T | FS, {{2, 2}, {2, 2}}, 1, 2, false},
        {"9 without trample over two 3/4: nothing over", 9, 9, 0, {{3, 4}, {3, 4}}, 0, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_duel_for_test();
        g_current_player = 1;
        const int raider = attacker(1, c.power, c.toughness, c.abilities);
        std::vector<int> walls;
        for (const Wall& w : c.walls) {
            walls.push_back(blocker(0, w.power, w.toughness, raider, w.abilities));
            card(0, walls.back()).damage = static_cast<int16_t>(w.marked);
            if (w.rating != -1) card(0, walls.back()).attack_rating = w.rating;
        }
        resolve_combat_damage(1);
        EXPECT_EQ(g_life[0], 20 - c.player_loss);
        int dead = 0;
        for (int w : walls) dead += gone(0, w);
        EXPECT_EQ(dead, c.walls_dead);
        EXPECT_EQ(gone(1, raider), c.attacker_dies);
    }
}

// A band of a 5/5 trampler and a 3/3 against two 0/4: the band's 8 damage is all their lethal damage, so none
// goes over however it is split, though the 3/3 piles its damage on the blocker that has the trampler's lethal
// damage while the other is left short.
TEST_F(CombatDamageTest, ABandTramplesOverOnlyPastTheLethalDamageOfAllItsBlockers)
{
    const auto band = [](int player) {
        const int stomper = attacker(player, 5, 5, ABILITY_TRAMPLE);
        const int mate = attacker(player, 3, 3);
        card(player, stomper).combat_link = static_cast<uint8_t>(stomper);
        card(player, mate).combat_link = static_cast<uint8_t>(stomper);
        return stomper;
    };
    {
        SCOPED_TRACE("the computer splits; that split scores as if 3 went over, and kills one blocker fewer");
        const int leader = band(1);
        const int walls[2] = {blocker(0, 0, 4, leader), blocker(0, 0, 4, leader)};
        for (int w : walls) card(0, w).attack_rating = 10;
        resolve_combat_damage(1);
        EXPECT_EQ(g_life[0], 20);
        EXPECT_TRUE(gone(0, walls[0]));
        EXPECT_TRUE(gone(0, walls[1]));
    }
    {
        SCOPED_TRACE("a person splits: the trampler's 1 and 4, the 3/3's 3 on the second blocker");
        reset_duel_for_test();
        g_current_player = 0;
        ScriptedChooser person;
        person.install();
        const int leader = band(0);
        const int walls[2] = {blocker(1, 0, 4, leader), blocker(1, 0, 4, leader)};
        person.pick(1, walls[0]);
        person.pick(1, walls[1], true);
        person.pick(1, walls[1], true);
        resolve_combat_damage(0);
        EXPECT_TRUE(person.answers.empty());
        EXPECT_EQ(g_life[1], 20);
        EXPECT_EQ(card(1, walls[0]).damage, 1);
        EXPECT_TRUE(gone(1, walls[1]));
    }
}

TEST_F(CombatDamageTest, FirstStrikersDealInTheFirstPassOnlyAndTheOthersInTheRegularPass)
{
    // The first striker kills its blocker before the blocker strikes back.
    const int knight = attacker(1, 2, 2, ABILITY_FIRST_STRIKE);
    const int guard = blocker(0, 3, 2, knight);
    // A plain attacker and a first-striking blocker: the attacker dies before it deals damage.
    const int brute = attacker(1, 3, 2);
    const int lancer = blocker(0, 2, 2, brute, ABILITY_FIRST_STRIKE);
    std::vector<int> phases;
    RecordingScreen screen;
    screen.install();
    screen.table.update_duel_selection_display_if_human = [](int, int phase) { RecordingScreen::current()->sounds.push_back(1000 + phase); };
    resolve_combat_damage(1);
    EXPECT_TRUE(gone(0, guard));
    EXPECT_TRUE(alive(1, knight));
    EXPECT_EQ(card(1, knight).damage, 0);
    EXPECT_TRUE(gone(1, brute));
    EXPECT_TRUE(alive(0, lancer));
    EXPECT_EQ(card(0, lancer).damage, 0);
    for (int phase : screen.sounds)
        if (phase >= 1000) phases.push_back(phase - 1000);
    EXPECT_EQ(phases, (std::vector<int>{PHASE_FIRST_STRIKE_DAMAGE, PHASE_COMBAT_DAMAGE}));
}

TEST_F(CombatDamageTest, UnblockedTappedAndVanishedBlockers)
{
    // Unblocked: the player takes it.
    attacker(1, 2, 2);
    // A tapped blocker deals nothing back.
    const int raider = attacker(1, 2, 3);
    const int sleepy = blocker(0, 4, 4, raider);
    card(0, sleepy).state |= STATE_TAPPED;
    // Blocked, but the blockers are gone: only a trampler still deals its damage, to the player.
    const int stalled = attacker(1, 3, 3);
    card(1, stalled).state |= STATE_BLOCKED;
    const int stomper = attacker(1, 4, 4, ABILITY_TRAMPLE);
    card(1, stomper).state |= STATE_BLOCKED;
    resolve_combat_damage(1);
    EXPECT_EQ(g_life[0], 20 - 2 - 4);
    EXPECT_EQ(card(1, raider).damage, 0);
    EXPECT_EQ(card(0, sleepy).damage, 2);
}

TEST_F(CombatDamageTest, ABandingBlockerLetsTheDefenderSplitAndTheLowestScoreWins)
{
    // The computer defends: with a banding blocker it splits the human's attacker's damage, keeping the
    // split that scores lowest for the attacker (nobody dies: 1 and 2 on the two 3-toughness blockers).
    g_current_player = 0;
    const int raider = attacker(0, 3, 5);
    const int left = blocker(1, 0, 3, raider, ABILITY_BANDING);
    const int right = blocker(1, 0, 3, raider);
    card(1, left).attack_rating = 40;
    card(1, right).attack_rating = 40;
    resolve_combat_damage(0);
    EXPECT_TRUE(alive(1, left));
    EXPECT_TRUE(alive(1, right));
    EXPECT_EQ(card(1, left).damage + card(1, right).damage, 3);
    EXPECT_GT(combat_damage_lines_scored, 1);
}

TEST_F(CombatDamageTest, ABandBlockedByOneCreatureLetsTheAttackerSplitTheBlockersDamage)
{
    // The computer's band: its leader is worth little, its member much. The computer splits the blocker's
    // 3 points for its band and keeps the lowest score: all on the cheap leader.
    const int leader = attacker(1, 1, 3, ABILITY_BANDING);
    card(1, leader).combat_link = static_cast<uint8_t>(leader);
    const int member = attacker(1, 1, 3, ABILITY_BANDING);
    card(1, member).combat_link = static_cast<uint8_t>(leader);
    blocker(0, 3, 10, leader);
    card(1, leader).attack_rating = 5;
    card(1, member).attack_rating = 60;
    resolve_combat_damage(1);
    EXPECT_EQ(card(1, member).damage, 0);
    EXPECT_TRUE(alive(1, member)) << "the worthy member is spared";
    EXPECT_TRUE(gone(1, leader));
}

TEST_F(CombatDamageTest, TheShieldingAuraKeepsTheComputersSplitAwayButATramplerStillOwesItsLethalDamage)
{
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    aura.card_id = 645;
    const int aura_row = define_card(aura);
    // Split over two blockers, one shielded: all the damage goes to the other one.
    const int raider = attacker(1, 4, 4);
    const int shielded = blocker(0, 0, 2, raider);
    const int open = blocker(0, 0, 5, raider);
    const int charm = put_in_play(0, aura_row);
    card(0, charm).attached_to_player = 0;
    card(0, charm).attached_to_card = shielded;
    EXPECT_EQ(has_damage_card_targeting(0, shielded), 1);
    EXPECT_EQ(has_damage_card_targeting(0, open), 0);
    // A trampler blocked only by a shielded creature assigns it its lethal damage all the same (the aura prevents
    // it; this stand-in aura has no behaviour): of 7 over a 0/5, 2 reach the player.
    const int stomper = attacker(1, 7, 7, ABILITY_TRAMPLE);
    const int lone = blocker(0, 0, 5, stomper);
    const int charm2 = put_in_play(0, aura_row);
    card(0, charm2).attached_to_player = 0;
    card(0, charm2).attached_to_card = lone;
    resolve_combat_damage(1);
    // The raider's group was split by the search (the stomper's lone blocker asks none): the shielded
    // blocker's share of the kept line was dropped, the open one took its own share.
    EXPECT_EQ(card(0, shielded).damage, 0);
    EXPECT_EQ(card(0, open).damage, combat_damage_best_assignment_matrix[0][1]);
    EXPECT_EQ(combat_damage_best_assignment_matrix[0][0] + combat_damage_best_assignment_matrix[0][1], 4);
    EXPECT_EQ(g_life[0], 20 - 2);
}

TEST_F(CombatDamageTest, TheComputersSplitScoresAShieldedBlockerAndDropsItsShareOnlyWhenDealing)
{
    // As in the plain split of three points over two blockers, the blocker worth most is the one to kill,
    // and it is the shielded one: the search still tries and scores every split, keeps the line that gives
    // it all three points, and dealing that line drops the shielded share.
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    aura.card_id = 645;
    const int aura_row = define_card(aura);
    const int raider = attacker(1, 3, 3);
    const int prized = blocker(0, 0, 3, raider);
    const int common = blocker(0, 0, 3, raider);
    card(0, prized).attack_rating = 50;
    card(0, common).attack_rating = 10;
    const int charm = put_in_play(0, aura_row);
    card(0, charm).attached_to_player = 0;
    card(0, charm).attached_to_card = prized;
    resolve_combat_damage(1);
    EXPECT_EQ(combat_damage_codes_examined, 16);
    EXPECT_EQ(combat_damage_lines_scored, 7) << "the lines with a share for the shielded blocker are scored too";
    EXPECT_EQ(combat_damage_best_assignment_codes[0], 3);
    EXPECT_TRUE(alive(0, prized));
    EXPECT_EQ(card(0, prized).damage, 0);
    EXPECT_TRUE(alive(0, common));
    EXPECT_EQ(card(0, common).damage, 0);
}

TEST_F(CombatDamageTest, TheHumanSplitsOnePointPerClickOrTheRestWithADoubleClick)
{
    // The human attacks into two computer blockers without banding: the human splits.
    g_current_player = 0;
    ScriptedChooser script;
    script.install();
    const int raider = attacker(0, 4, 6);
    const int first = blocker(1, 0, 5, raider);
    const int second = blocker(1, 0, 5, raider);
    script.pick(0, raider);        // not a blocker: refused, asked again
    script.pick(1, first);         // one point
    script.pick(1, second, true);  // the rest
    resolve_combat_damage(0);
    EXPECT_EQ(card(1, first).damage, 1);
    EXPECT_EQ(card(1, second).damage, 3);
    EXPECT_GE(script.requests.size(), 3u);
    EXPECT_EQ(card(0, raider).flags & FLAG_SPLIT_HIGHLIGHT, 0u) << "the highlight is cleared";
}

class PersonsTrampleSplitTest : public WithShippedTexts<CombatDamageTest> {};

// A person's trampler gives every blocker its lethal damage before any of them more: a click on a blocker that
// has its lethal damage while another still wants some is refused with the reason, and the rest of a double
// click stops at what the other blockers still want. A 7/7 cannot go over two 0/4; a 9/9 goes 1 over.
TEST_F(PersonsTrampleSplitTest, APersonsTramplerGivesEveryBlockerLethalDamageBeforeAnyMore)
{
    struct Pick {
        int wall;  // 0 or 1
        bool double_click;
    };
    struct Case {
        const char* name;
        int16_t power;
        std::vector<Pick> picks;
        int damage[2];  // on each wall as assigned (a dead wall is checked by its death instead)
        int refusals;
        int player_loss;
    };
    const Case cases[] = {
        {"7: the rest stops at 4, the first is refused once it has 4, the second takes 3", 7,
         {{0, true}, {0, false}, {1, true}}, {4, 3}, 1, 0},
        {"9: the rest stops at 5, leaving 4 for the second", 9, {{0, true}, {0, false}, {1, true}}, {5, 4}, 1, 1},
        {"9: one point on the second first, then 5 and the rest 3", 9, {{1, false}, {0, true}, {1, true}}, {5, 4}, 0,
         1},
        {"9 point by point: the first's fifth point is still spare", 9,
         {{0, false}, {0, false}, {0, false}, {0, false}, {0, false}, {0, false}, {1, true}}, {5, 4}, 1, 1},
    };
    const std::string reason = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_RESOLVECOMBAT", 10);
    ASSERT_FALSE(reason.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_duel_for_test();
        g_current_player = 0;
        RecordingScreen screen;
        screen.install();
        ScriptedChooser person;
        person.install();
        const int raider = attacker(0, c.power, c.power, ABILITY_TRAMPLE);
        const int walls[2] = {blocker(1, 0, 4, raider), blocker(1, 0, 4, raider)};
        for (const Pick& pick : c.picks) person.pick(1, walls[pick.wall], pick.double_click);
        resolve_combat_damage(0);
        EXPECT_TRUE(person.answers.empty()) << "every pick was asked for";
        int refused = 0;
        for (const std::string& prompt : screen.prompts) refused += prompt == reason;
        EXPECT_EQ(refused, c.refusals);
        for (int w = 0; w < 2; ++w) {
            if (c.damage[w] >= 4)
                EXPECT_TRUE(gone(1, walls[w])) << "wall " << w;
            else
                EXPECT_EQ(card(1, walls[w]).damage, c.damage[w]) << "wall " << w;
        }
        EXPECT_EQ(g_life[1], 20 - c.player_loss);
    }
}

TEST_F(CombatDamageTest, AHumanWhoNeverAnswersHasTheQuickSplitDealTheRest)
{
    g_current_player = 0;
    ScriptedChooser script;  // no answers: every question is answered "done"
    script.install();
    const int raider = attacker(0, 5, 6);
    const int first = blocker(1, 0, 2, raider);
    const int second = blocker(1, 0, 2, raider);
    resolve_combat_damage(0);
    EXPECT_EQ(card(1, first).damage + card(1, second).damage, 0) << "both died";
    EXPECT_TRUE(gone(1, first));
    EXPECT_TRUE(gone(1, second));
}

TEST_F(CombatDamageTest, TheScoreOfALineCountsLifeAndDeaths)
{
    // A line that takes the defender to 0 or below gains 999 plus 24 per point below 1.
    g_life[0] = 2;
    ai_blocker_count = 1;
    ai_blocker_cards[0] = put_in_play(0, creature_row(0, 1));
    card(0, ai_blocker_cards[0]).attack_rating = 7;
    combat_damage_blocker_toughness[0] = 1;
    combat_damage_attacker_count = 1;
    combat_damage_attacker_abilities[0] = ABILITY_TRAMPLE;
    combat_damage_attacker_damage[0] = 5;
    combat_damage_attacker_cards[0] = put_in_play(1, creature_row(5, 5, ABILITY_TRAMPLE));
    int low = 2147483647;
    int high = -32767;
    int slots[COMBAT_TABLE_ENTRIES];
    for (int& slot : slots) slot = -1;
    clear_combat_damage_assignment_matrix();
    combat_damage_assignment_matrix[0][0] = 5;
    assign_attacker_combat_damage(1, 1, 0, slots, 1, 0, &low, &high);
    // dealt 5 >= 1: 4 excess + rating 7; life 2 - 4 = -2: 999 + 24 x 2.
    EXPECT_EQ(high, 4 + 7 + 999 + 48);
}

TEST_F(CombatDamageTest, TheStrikingPassFollowsFirstStrike)
{
    EXPECT_EQ(is_combat_damage_ability_in_step(0, ABILITY_FIRST_STRIKE), 1);
    EXPECT_EQ(is_combat_damage_ability_in_step(1, ABILITY_FIRST_STRIKE), 0);
    EXPECT_EQ(is_combat_damage_ability_in_step(0, ABILITY_TRAMPLE), 0);
    EXPECT_EQ(is_combat_damage_ability_in_step(1, 0), 1);
}

TEST_F(CombatDamageTest, APersonSplitsTheDamageOfAHumanBlockerThatBlocksSeveralAttackers)
{
    // In the computer's turn the human's creature blocks more than one attacker: the human splits its damage
    // over the attackers. Every attacker of the group is a legal pick.
    g_current_player = 1;
    ScriptedChooser person;
    person.install();
    headless_duel_screen_set_interactive(1);
    const int raider = attacker(1, 0, 5);
    const int guard = blocker(0, 3, 9, raider);
    card(0, guard).flags |= FLAG_MULTIBLOCKER;
    g_battlefield_extra_ability_flags |= BATTLEFIELD_MULTIBLOCK;
    person.pick(1, raider);        // one point
    person.pick(1, raider, true);  // the rest
    resolve_combat_damage(1);
    EXPECT_EQ(card(1, raider).damage, 3) << "both picks stood";
    ASSERT_GE(person.requests.size(), 2u);
    EXPECT_EQ(person.requests[0].request_mode, 2) << "the question may be ended without a pick";
    EXPECT_EQ(person.requests[1].request_mode, 2);
}

TEST_F(CombatDamageTest, APersonSplittingAnAttackersDamageIsAskedAgainPastTheQuestionsBound)
{
    // The human attacks into two blockers and picks its own attacker 5000 times before splitting (more than
    // the split's questions times each question's own refusals): every refused pick is asked again; no
    // quick split takes the damage out of the person's hands.
    g_current_player = 0;
    const int raider = attacker(0, 4, 6);
    const int first = blocker(1, 0, 5, raider);
    const int second = blocker(1, 0, 5, raider);
    struct Person {
        int raider;
        int first;
        int requests = 0;
        static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest*)
        {
            Person* self = static_cast<Person*>(context);
            const int n = self->requests++;
            if (n < 5000) return DuelChoiceAnswer{0, 0, self->raider, -1, 0};  // not a blocker: refused
            return DuelChoiceAnswer{0, 1, self->first, -1, 1};                 // all of it on the first
        }
    } person{raider, first};
    headless_duel_screen_set_chooser(&Person::answer, &person);
    headless_duel_screen_set_interactive(1);
    resolve_combat_damage(0);
    EXPECT_EQ(card(1, first).damage, 4);
    EXPECT_EQ(card(1, second).damage, 0);
    EXPECT_EQ(person.requests, 5001);
}

TEST_F(CombatDamageTest, TheTrampleExcessIsTheTramplersThoughItsDamageCardsSlotIsTakenInTheDamageStep)
{
    // The trampler's Damage card is dealt and removed; while the next Damage card of its side is removed, a
    // card of that side makes new damage, which takes the freed slot. The excess is still the trampler's, as
    // it assigned it.
    const int stomper = attacker(1, 5, 5, ABILITY_TRAMPLE);
    const int runt = attacker(1, 1, 1);
    bool fired = false;
    int wall = -1;
    const int echo = put_in_play(1, define_scripted(CardRecipe{}, [&](int player, int slot, int event) {
        // The second Damage card of player 1 leaving play: the first one's slot is free by now. (Only in the
        // real pass: the computer's search of the prevention window plays it in its trials first.)
        if (event != EVENT_LEAVES_PLAY || fired || duel_in_simulation() || g_affected_card_controller != 1) return 0;
        if (card(1, g_affected_card).base_internal_card_id != g_damage_card_internal_card_id) return 0;
        if (card(1, g_affected_card).attached_to_card != wall) return 0;
        fired = true;
        damage_creature(0, wall, 1, player, slot);
        return 0;
    }));
    (void)echo;
    const int chump = blocker(0, 0, 2, stomper);
    wall = blocker(0, 0, 9, runt);
    resolve_combat_damage(1);
    EXPECT_TRUE(fired);
    EXPECT_TRUE(gone(0, chump));
    EXPECT_EQ(g_life[0], 20 - 3) << "5 trampling over a toughness of 2";
    EXPECT_EQ(card(0, wall).damage, 2) << "the runt's point and the new one";
}

}  // namespace
}  // namespace duelfx
