// Combat-rule creatures: block restrictions, attacking without tapping, flying lost in its own turn, colour
// protection, growth after damaging a player, the unblocked boost, the fought creatures destroyed or banned.
#include "card_fixture.h"
#include "cards/creatures_combat.h"
#include "cards/utility.h"
#include "duel/duel_damage.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_queries.h"
#include "support/test_support.h"

namespace cardfx {
namespace {

// Checks combat creatures on small boards built by hand rather than by playing out turns. A test
// places its creatures, writes the attacking and blocking state and the combat links directly,
// then sends the event or damage step it is about and reads back flags, marked damage, power or
// survival. The helpers cover the steps in that path: defining and placing a plain creature,
// asking the engine whether a block is legal, recording a block, and counting the effect cards
// attached to a creature. All of this lives in global duel tables, so tests that loop over cases
// reset them and place their cards again for each case.
class CombatCreatureTest : public CardTest {
protected:
    // The defaults give a green 2/2 of subtype 1, and the tests pass subtype 0 when they want a
    // wall. Each call defines a card row of its own and returns the slot on the player's side, not
    // the row.
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2, uint32_t abilities = 0,
                        uint8_t subtype = 1, uint8_t colors = CARD_COLOR_GREEN)
    {
        CardRecipe recipe;
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        recipe.abilities = abilities;
        recipe.subtype = subtype;
        recipe.colors = colors;
        return place(player, define_card(recipe));
    }
    static bool may_block(int blocker_player, int blocker, int attacker_player, int attacker)
    {
        // The attacker's abilities are queried at the moment of the call instead of being read
        // from its printed row, so a change made earlier in the test counts in the answer.
        return can_block_attacker_with_abilities(blocker_player, blocker, attacker_player, attacker,
                                                 abilities(attacker_player, attacker), 0) != 0;
    }
    // (blocker) blocks (attacker): the blocking byte names the attacker's slot.
    static void blocks(int blocker_player, int blocker, int attacker)
    {
        // Only the blocker's record changes; the attacker keeps its own link. The slot is narrowed
        // to a byte, and these tests use 255 for a creature linked to nothing.
        card(blocker_player, blocker).combat_link = static_cast<uint8_t>(attacker);
        card(blocker_player, blocker).state |= STATE_BLOCKING;
    }
    // Counts the generated effect cards that hang on one creature. Both players' tables are
    // scanned because the search does not assume who holds the effect, and the host is matched by
    // player and slot together, since the same slot number exists on both sides.
    static int stonings_on(int player, int card_slot)
    {
        int n = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& e = global_card_instances[p][c];
                // The comparison adds 0 or 1, so two effects on the same creature count as 2 and a
                // check for exactly 1 also catches duplicates.
                n += e.internal_card_id == g_duel_generated_internal_card_id_06 && e.attached_to_player == player &&
                     e.attached_to_card == card_slot;
            }
        return n;
    }
};

TEST_F(CombatCreatureTest, BlockRestrictionsTable)
{
    // card_048 blocks only small attackers.
    const int timid = place(1, row_of("card_048"));
    const int small = creature(0, 1, 1);
    // The 1/1 and the 2/2 differ in power and toughness alike, so the pair places the limit
    // between them without telling which of the two numbers decides.
    const int big = creature(0, 2, 2);
    EXPECT_TRUE(may_block(1, timid, 0, small));
    EXPECT_FALSE(may_block(1, timid, 0, big));

    // card_489 is not blocked by power 3 or more.
    const int slippery = place(0, row_of("card_489"));
    // Powers 2 and 3 sit on either side of the limit, so a limit shifted by one fails one of the
    // two checks.
    EXPECT_TRUE(may_block(1, creature(1, 2, 2), 0, slippery));
    EXPECT_FALSE(may_block(1, creature(1, 3, 3), 0, slippery));

    // card_490 is blocked only by walls and fliers.
    const int aloof = place(0, row_of("card_490"));
    // A plain 2/2 on the ground is the refused case; the next two blockers each differ by one
    // permitted trait, subtype 0 or flying.
    EXPECT_FALSE(may_block(1, creature(1, 2, 2), 0, aloof));
    EXPECT_TRUE(may_block(1, creature(1, 0, 4, 0, 0), 0, aloof)) << "a wall";
    EXPECT_TRUE(may_block(1, creature(1, 1, 1, ABILITY_FLYING), 0, aloof)) << "a flier";
}

TEST_F(CombatCreatureTest, TheRiderAttacksWithoutTappingAndTheGliderIsGroundedInItsOwnTurn)
{
    const int rider = place(0, row_of("card_019"));
    EXPECT_EQ(can_attack(0, rider), 1);
    EXPECT_NE(card(0, rider).state & STATE_ATTACKS_WITHOUT_TAPPING, 0u);
    EXPECT_EQ(has_vigilance(0, rider), 1);

    const int glider = place(0, row_of("card_073"));
    // Flying must be on the printed row, otherwise its absence in the owner's turn would prove
    // nothing.
    ASSERT_NE(global_cards_data[row_of("card_073")].abilities & ABILITY_FLYING, 0u);
    g_current_player = 0;
    EXPECT_EQ(abilities(0, glider) & ABILITY_FLYING, 0u);
    // Only the current player changes between the two queries, so the difference in flying comes
    // from whose turn it is.
    g_current_player = 1;
    EXPECT_NE(abilities(0, glider) & ABILITY_FLYING, 0u);
}

TEST_F(CombatCreatureTest, ProtectionFromAColourFollowsTheColourWordAndDropsItsAuras)
{
    struct Case {
        const char* behaviour;
        int color;
    };
    for (const Case& c : {Case{"card_024", COLOR_BLACK}, Case{"card_288", COLOR_WHITE}, Case{"card_523", COLOR_BLACK}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        const int knight = place(0, row_of(c.behaviour));
        // The protection bits run in colour order from black, so a colour's number less one is the
        // shift: colour 1 lands on the black bit itself and colour 3 two places above it.
        EXPECT_NE(abilities(0, knight) & (ABILITY_PROTECTION_BLACK << (c.color - 1)), 0u);
        CardRecipe aura;
        aura.type = CARD_TYPE_ENCHANTMENT;
        // The recipe takes a mask of colours while the case holds a colour number, hence the
        // shift.
        aura.colors = static_cast<uint8_t>(1 << c.color);
        const int aura_row = define_card(aura);
        const int on_it = place(1, aura_row);
        card(1, on_it).attached_to_player = 0;
        card(1, on_it).attached_to_card = knight;
        // The result is dropped on purpose: the query itself makes the aura fall off, so it has to
        // run before the check below.
        abilities(0, knight);
        EXPECT_FALSE(alive(1, on_it)) << "the aura of its colour falls off at the next query";
        // Its text reading green, the green auras fall off and the colour of the text is the protection.
        card(0, knight).color_word_map[c.color] = COLOR_GREEN;
        // The map is indexed by the printed colour and holds the colour it now reads as; the flag
        // is set along with it.
        card(0, knight).flags |= FLAG_COLOR_WORDS_CHANGED;
        CardRecipe green;
        green.type = CARD_TYPE_ENCHANTMENT;
        green.colors = CARD_COLOR_GREEN;
        const int green_aura = place(1, define_card(green));
        card(1, green_aura).attached_to_player = 0;
        card(1, green_aura).attached_to_card = knight;
        // This query does two jobs, reporting the green protection and shedding the green aura, so
        // the survival check has to follow it.
        EXPECT_NE(abilities(0, knight) & (ABILITY_PROTECTION_BLACK << (COLOR_GREEN - 1)), 0u);
        EXPECT_FALSE(alive(1, green_aura));
    }
}

// A trampler assigns its blocker lethal damage by the toughness the blocker has left and the rest to the
// defending player; what the blocker's protection then prevents does not hold the rest back. The pair is the
// green 4/4 trampler and the 2/3 with protection from green.
TEST_F(CombatCreatureTest, ATramplerAssignsLethalDamageToItsBlockerAndTheRestTramplesOverWhateverProtectionPrevents)
{
    vtest::ScopedVirtualClock clock{1000, 1};
    const int rhino_row = row_with_id(262);
    const int naga_row = row_with_id(58);
    // Both rows are looked up by id, so their key abilities are confirmed first; without trample
    // or the protection the expected numbers below would not apply.
    ASSERT_NE(global_cards_data[rhino_row].abilities & ABILITY_TRAMPLE, 0u);
    ASSERT_NE(global_cards_data[naga_row].abilities & (ABILITY_PROTECTION_BLACK << (COLOR_GREEN - 1)), 0u);
    struct Case {
        const char* blocker;
        bool naga;            // the protected 2/3, else a blue 2/3 without protection
        int marked;           // damage the blocker already has
        bool trample;         // the attacker keeps its trample
        int player_loss;
        int blocker_damage;   // marked on the blocker afterwards (-1: it died)
    };
    // Lethal damage is 3 toughness less what is marked, and the player loses the rest of the 4
    // power: unmarked 4 - 3 = 1, with 1 marked 4 - 2 = 2. Without trample nothing reaches the
    // player. The plain 2/3 takes its 3 and dies, while the protected one keeps just the damage it
    // already had.
    const Case cases[] = {
        {"protected 2/3", true, 0, true, 1, 0},
        {"plain 2/3", false, 0, true, 1, -1},
        {"protected 2/3 with 1 marked", true, 1, true, 2, 1},
        {"protected 2/3, no trample", true, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocker);
        reset_duel_state_tables();
        g_current_player = 1;
        g_life[0] = 20;
        // Without trample: a green 4/4 of its own.
        const int rhino = c.trample ? place(1, rhino_row) : creature(1, 4, 4, 0, 1, CARD_COLOR_GREEN);
        card(1, rhino).state |= STATE_ATTACKING;
        // In the band tests this byte of an attacker holds the leader's slot; 255 marks an
        // attacker outside any band.
        card(1, rhino).combat_link = 255;
        const int wall = c.naga ? place(0, naga_row) : creature(0, 2, 3, 0, 1, CARD_COLOR_BLUE);
        blocks(0, wall, rhino);
        card(0, wall).damage = static_cast<int16_t>(c.marked);
        // The expected losses are worked out from a power of 4, so both kinds of attacker must
        // have it.
        ASSERT_EQ(power(1, rhino), 4);
        resolve_combat_damage(1);
        EXPECT_EQ(g_life[0], 20 - c.player_loss);
        if (c.blocker_damage == -1)
            EXPECT_FALSE(alive(0, wall));
        else
            EXPECT_EQ(card(0, wall).damage, c.blocker_damage) << "protection prevented the damage to it";
    }
}

// A trampler blocked by two creatures gives each its lethal damage by the toughness it has left before any
// tramples over, and the protected ones' lethal damage counts though protection prevents it: the green 4/4 and
// 7/7 tramplers and the colourless 5/3 one against the 2/3 with protection from green and a blue 2/3.
TEST_F(CombatCreatureTest, ATramplerOverTwoBlockersTramplesOnlyPastBothLethalDamagesWhateverProtectionPrevents)
{
    vtest::ScopedVirtualClock clock{1000, 1};
    const int naga_row = row_with_id(58);
    struct Wall {
        bool naga;   // else a blue 2/3 without protection
        int marked;
    };
    struct Case {
        const char* name;
        int trampler_id;
        Wall walls[2];
        int player_loss;
        int walls_dead;
    };
    // The sums are: 4 power against 3 + 3 leaves 0; 7 against 6 leaves 1; 7 against 3 + 2, the
    // second blocker having 1 marked, leaves 2 and kills the plain one. The colourless 5 is not
    // prevented and falls short of 6, so it kills one blocker and cannot finish the other.
    const Case cases[] = {
        {"4/4 over two protected 2/3: 6 lethal, none over", 262, {{true, 0}, {true, 0}}, 0, 0},
        {"7/7 over two protected 2/3: 1 over, both unhurt", 803, {{true, 0}, {true, 0}}, 1, 0},
        {"7/7 over a protected 2/3 and a plain 2/3 with 1 marked: 2 over", 803, {{true, 0}, {false, 1}}, 2, 1},
        {"colourless 5/3 over two 2/3 it is not kept from: 6 lethal, none over", 155, {{true, 0}, {true, 0}}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_duel_state_tables();
        g_current_player = 1;
        g_life[0] = 20;
        const int trampler = place(1, row_with_id(c.trampler_id));
        ASSERT_NE(abilities(1, trampler) & ABILITY_TRAMPLE, 0u);
        card(1, trampler).state |= STATE_ATTACKING;
        card(1, trampler).combat_link = 255;
        int walls[2];
        for (int w = 0; w < 2; ++w) {
            walls[w] = c.walls[w].naga ? place(0, naga_row) : creature(0, 2, 3, 0, 1, CARD_COLOR_BLUE);
            blocks(0, walls[w], trampler);
            card(0, walls[w]).damage = static_cast<int16_t>(c.walls[w].marked);
        }
        resolve_combat_damage(1);
        EXPECT_EQ(g_life[0], 20 - c.player_loss);
        int dead = 0;
        for (int w : walls) dead += !alive(0, w);
        EXPECT_EQ(dead, c.walls_dead);
        for (int w = 0; w < 2; ++w) {
            // The blocker without protection is skipped because it really takes damage, and so is
            // the whole case of trampler 155, whose damage the protection from green does not
            // stop.
            if (c.walls[w].naga && c.trampler_id != 155) {
                EXPECT_EQ(card(0, walls[w]).damage, 0) << "protection prevented its damage";
            }
        }
    }
}

TEST_F(CombatCreatureTest, TheGrowingKnightGetsACounterOnlyAfterDamagingAPlayer)
{
    for (bool hits_player : {true, false}) {
        SCOPED_TRACE(hits_player);
        reset_duel_state_tables();
        const int knight = place(0, row_of("card_523"));
        // Power is read before any damage so that the later check measures the gain and not the
        // printed value.
        const int p = power(0, knight);
        // Toughness 5 lets the victim survive the 2 damage, so the second case is about damaging a
        // creature and not about killing one.
        const int victim = creature(1, 1, 5);
        if (hits_player)
            damage_player(1, 2, 0, knight);
        else
            damage_creature(1, victim, 2, 0, knight);
        deal_pending_damage();
        // The counter is looked for only after the damage has been dealt and the end of turn
        // offered, in that order, because the growth depends on damage done earlier in the turn.
        offer_trigger(0, TRIGGER_TURN_ENDS);
        EXPECT_EQ(C_get_special_counters(0, knight), hits_player ? 1 : 0);
        EXPECT_EQ(power(0, knight), p + (hits_player ? 1 : 0));
    }
}

TEST_F(CombatCreatureTest, TheUnblockedStrikerGetsTwoPowerForTheTurn)
{
    const int striker = place(0, row_of("card_519"), -1, STATE_ATTACKING);
    const int p = power(0, striker);
    // No blocker exists yet, so the striker counts as unblocked when the event goes out.
    broadcast(0, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(power(0, striker), p + 2);
    end_turn();
    EXPECT_EQ(power(0, striker), p);

    const int blocker = creature(1);
    // The block has to be recorded before the event is sent, since the boost is decided while the
    // event is handled.
    blocks(1, blocker, striker);
    broadcast(0, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(power(0, striker), p) << "blocked";
}

TEST_F(CombatCreatureTest, TheStoneGazerDestroysTheNonWallsThatBlockItButNotAWall)
{
    const int gazer = place(0, row_of("card_329"), -1, STATE_ATTACKING);
    const int first = creature(1);
    const int second = creature(1);
    const int wall = creature(1, 0, 5, 0, 0);
    for (int b : {first, second, wall}) blocks(1, b, gazer);
    // At this point the blockers only receive an effect card; they die later, once the end of
    // combat is offered and the graveyard step has run.
    broadcast(0, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(stonings_on(1, first), 1);
    EXPECT_EQ(stonings_on(1, second), 1);
    EXPECT_EQ(stonings_on(1, wall), 0);
    offer_trigger(0, TRIGGER_COMBAT_ENDS);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, first));
    EXPECT_FALSE(alive(1, second));
    EXPECT_TRUE(alive(1, wall));
    broadcast(0, gazer, EVENT_IDENTITY);
    // The low six bits must all be set; masking first keeps any higher bits out of the comparison.
    EXPECT_EQ(card(0, gazer).color_destroy_mask & 0x3f, 0x3f);
}

TEST_F(CombatCreatureTest, ABlockingGazerDestroysTheAttackerOrEveryMemberOfItsBand)
{
    // The gazer defends here, so player 1 is the current player and the event is sent for that
    // side.
    g_current_player = 1;
    const int gazer = place(0, row_of("card_329"));
    const int lone = creature(1);
    card(1, lone).state |= STATE_ATTACKING;
    blocks(0, gazer, lone);
    broadcast(1, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(stonings_on(1, lone), 1);

    reset_duel_state_tables();
    g_current_player = 1;
    const int second_gazer = place(0, row_of("card_329"));
    const int leader = creature(1);
    const int member = creature(1);
    for (int a : {leader, member}) {
        card(1, a).state |= STATE_ATTACKING;
        // Every member carries the leader's slot, the leader included, so the leader's link points
        // at itself.
        card(1, a).combat_link = static_cast<uint8_t>(leader);
    }
    // The block names the member and not the leader, which shows that the effect spreads to the
    // band from whichever creature was blocked.
    blocks(0, second_gazer, member);
    broadcast(1, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(stonings_on(1, leader), 1);
    EXPECT_EQ(stonings_on(1, member), 1);
}

TEST_F(CombatCreatureTest, TheColourHunterDestroysOnlyGreenAndWhiteCreaturesItFights)
{
    const int hunter = place(0, row_of("card_482"), -1, STATE_ATTACKING);
    const int green = creature(1, 1, 1, 0, 1, CARD_COLOR_GREEN);
    const int red = creature(1, 1, 1, 0, 1, CARD_COLOR_RED);
    const int white = creature(1, 1, 1, 0, 1, CARD_COLOR_WHITE);
    // All three block the same attacker at once, with the red one as the control, so colour must
    // be judged for each creature separately.
    for (int b : {green, red, white}) blocks(1, b, hunter);
    broadcast(0, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(stonings_on(1, green), 1);
    EXPECT_EQ(stonings_on(1, red), 0);
    EXPECT_EQ(stonings_on(1, white), 1);
}

TEST_F(CombatCreatureTest, TheStoneAuraMakesItsCreatureDestroyWhatItFights)
{
    const int bearer = creature(0);
    // The target is lined up before the cast, which consumes the choice; the assertion after the
    // cast confirms that the aura landed on the bearer.
    human.pick(0, bearer);
    const int aura = in_hand(0, row_of("card_483"));
    // Five lands of each colour pay for the aura without tying the test to its exact cost.
    lands(0, COLOR_BLACK, 5);
    lands(0, COLOR_GREEN, 5);
    lands(0, COLOR_RED, 5);
    lands(0, COLOR_BLUE, 5);
    lands(0, COLOR_WHITE, 5);
    ASSERT_TRUE(cast(0, aura));
    ASSERT_EQ(card(0, aura).attached_to_card, bearer);
    card(0, bearer).state |= STATE_ATTACKING;
    const int blocker = creature(1);
    const int wall = creature(1, 0, 4, 0, 0);
    blocks(1, blocker, bearer);
    blocks(1, wall, bearer);
    broadcast(0, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(stonings_on(1, blocker), 1);
    EXPECT_EQ(stonings_on(1, wall), 0);
}

TEST_F(CombatCreatureTest, CreaturesBlockedByTheWardenCannotAttackNextTurnBandsIncluded)
{
    g_current_player = 1;
    const int warden = place(0, row_of("card_542"));
    const int leader = creature(1);
    const int member = creature(1);
    const int other = creature(1);
    for (int a : {leader, member}) {
        card(1, a).state |= STATE_ATTACKING;
        card(1, a).combat_link = static_cast<uint8_t>(leader);
    }
    // Only the leader is blocked, so the flag on the other member must come through the band link.
    // The third creature stays out of combat as the control.
    blocks(0, warden, leader);
    broadcast(1, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_NE(card(1, leader).flags & FLAG_MAY_NOT_ATTACK, 0u);
    EXPECT_NE(card(1, member).flags & FLAG_MAY_NOT_ATTACK, 0u);
    EXPECT_EQ(card(1, other).flags & FLAG_MAY_NOT_ATTACK, 0u);
    for (int a : {leader, member}) {
        // Attacking and tapped states are cleared by hand so that neither can be the reason for
        // the refusal below, which leaves the flag to account for it.
        card(1, a).state &= ~(STATE_ATTACKING | STATE_TAPPED);
        card(1, a).combat_link = 255;
    }
    EXPECT_EQ(can_attack(1, leader), 0);
    EXPECT_EQ(can_attack(1, other), 1);
}

}  // namespace
}  // namespace cardfx
