// Damage, tapping and untapping auras: life for the damage the creature deals, its toughness as damage when it
// leaves, no combat damage either way, damage returned to its controller, a creature kept tapped unless 4 is
// paid, 1 damage each upkeep of its controller, and one free untap a turn.
#include "card_fixture.h"
#include "cards/enchantments_damage.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/utility.h"
#include "duel/duel_effects.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_responses.h"

namespace cardfx {
namespace {

class DamageAuraTest : public CardTest {
protected:
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    static void upkeep(int player)
    {
        g_current_player = player;
        reassess_all_cards_and_mana();
        upkeep_phase(player);
        deal_pending_damage();
    }
};

TEST_F(DamageAuraTest, TheAurasControllerGainsTheDamageTheCreatureDealsToPlayersAndCreatures)
{
    const int creature = place(1, define_creature(5, 5));
    const int blocker = place(0, define_creature(4, 4));
    attach(0, row_of("card_147"), 1, creature);
    damage_player(0, 2, 1, creature);
    damage_creature(0, blocker, 3, 1, creature);
    const int zeroed = damage_player(0, 4, 1, creature);
    card(0, zeroed).amount = 0;  // prevented before it is dealt
    damage_player(1, 6, 0, blocker);  // not the creature's
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18 + 5);
}

TEST_F(DamageAuraTest, MoreDamageCardsThanTheStoredPairsHoldStillAllCount)
{
    const int creature = place(1, define_creature(5, 5));
    const int aura = attach(1, row_of("card_147"), 1, creature);
    for (int i = 0; i < 25; ++i) damage_player(0, 1, 1, creature);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 20 - 25);
    EXPECT_EQ(g_life[1], 20 + 25);
    EXPECT_EQ(card(1, aura).amount, 0);
    EXPECT_EQ(card(1, aura).scratch2, 0);
}

TEST_F(DamageAuraTest, OnlyDamageToTheAurasControllerGoesBackToTheCreaturesController)
{
    const int creature = place(1, define_creature(3, 3));
    const int mine = place(0, define_creature(4, 4));
    attach(0, row_of("card_510"), 1, creature);
    damage_player(0, 3, 1, creature);
    damage_creature(0, mine, 2, 1, creature);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 17);
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 17);
    EXPECT_EQ(card(0, mine).damage, 2) << "damage to creatures is not returned";
}

TEST_F(DamageAuraTest, TheCreatureLeavingPlayCostsItsControllerItsToughness)
{
    const int creature = place(1, define_creature(2, 4));
    const int aura = in_hand(0, row_of("card_109"));
    lands(0, COLOR_BLACK, 2);
    human.pick(1, creature);
    ASSERT_TRUE(cast(0, aura));
    kill_card(1, creature, KILL_RULE);
    regenerate_or_graveyard_triggers();
    deal_pending_damage();
    EXPECT_FALSE(alive(1, creature));
    EXPECT_EQ(g_life[1], 16);
    EXPECT_EQ(g_life[0], 20);
}

// The creature's controller takes its toughness at the creature's own leaving, however it leaves, and a later
// unrelated death burns nobody: destroyed or sacrificed, at the offer of its trip to the graveyard; removed from the
// game, which makes no such trip, as it leaves. Destroyed in the graveyard pass that ends a triggered action (the
// doom the hurl-giant leaves on a creature, at the end of its controller's turn), where no card acts, the trip goes
// by unanswered and its damage lapses. The creature of either player, the aura the first player's.
TEST_F(DamageAuraTest, TheToughnessIsLostAtTheCreaturesOwnLeavingOrNeverNotAtALaterDeath)
{
    enum class Leaves { Destroyed, Sacrificed, Removed, InATriggeredActionsPass };
    const struct {
        Leaves how;
        const char* what;
        int lost;  // at its own leaving
    } rows[] = {
        {Leaves::Destroyed, "destroyed", 3},
        {Leaves::Sacrificed, "sacrificed", 3},
        {Leaves::Removed, "removed from the game", 3},
        {Leaves::InATriggeredActionsPass, "destroyed in a triggered action's graveyard pass", 0},
    };
    for (const int seat : {0, 1})
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (seat == 0 ? ", the aura's controller's creature" : ", the other's"));
            TearDown();
            screen = CardScreen{};
            human = Human{};
            SetUp();
            g_current_player = seat;
            const int giant = place(seat, row_of("card_044"));
            const int creature = place(seat, define_creature(2, 3));
            attach(0, row_of("card_109"), seat, creature);
            const int stranger = place(1 - seat, define_creature(1, 1));
            switch (row.how) {
            case Leaves::Destroyed: kill_card(seat, creature, KILL_DESTROY); break;
            case Leaves::Sacrificed: kill_card(seat, creature, KILL_SACRIFICE); break;
            case Leaves::Removed: kill_card(seat, creature, KILL_REMOVE); break;
            case Leaves::InATriggeredActionsPass: {
                const int doom =
                    create_legacy_effect(seat, giant, g_duel_generated_internal_card_id_03, seat, creature);
                ASSERT_NE(doom, -1);
                card(seat, doom).kill_mode = EFFECT_KILL_AT_END_OF_TURN;
                offer_trigger(seat, TRIGGER_TURN_ENDS);
                break;
            }
            }
            deal_pending_damage();
            ASSERT_FALSE(alive(seat, creature)) << "it left";
            EXPECT_EQ(g_life[seat], 20 - row.lost) << "at its leaving";
            EXPECT_EQ(g_life[1 - seat], 20);

            g_current_player = 1 - seat;
            kill_card(1 - seat, stranger, KILL_DESTROY);
            deal_pending_damage();
            EXPECT_EQ(g_life[seat], 20 - row.lost) << "at a stranger's death";
            EXPECT_EQ(g_life[1 - seat], 20);
            EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_12), 0) << "no record of its leaving is left";
        }
}

TEST_F(DamageAuraTest, TheCreatureDealsAndTakesNoCombatDamageButSpellDamageIsDealt)
{
    const int creature = place(0, define_creature(3, 3));
    const int blocker = place(1, define_creature(2, 2));
    attach(1, row_of("card_514"), 0, creature);
    g_current_phase = PHASE_COMBAT_DAMAGE;
    damage_creature(1, blocker, 3, 0, creature);
    damage_creature(0, creature, 2, 1, blocker);
    deal_pending_damage();
    EXPECT_EQ(card(0, creature).damage, 0);
    EXPECT_TRUE(alive(1, blocker));
    g_current_phase = PHASE_MAIN;
    damage_creature(0, creature, 2, 1, blocker);
    deal_pending_damage();
    EXPECT_EQ(card(0, creature).damage, 2);
}

// A blocker under the aura is dealt no combat damage, yet a trampler must assign it its lethal damage (its toughness
// left, before prevention) before any goes over: the green 5/5 and 7/7 tramplers against the 0/6 wall. The person
// splitting a trampler's damage may click the warded wall, and the rest of a double click stops at its lethal damage.
TEST_F(DamageAuraTest, ATramplerOwesAWardedBlockerItsLethalDamageThoughTheAuraPreventsIt)
{
    vtest::ScopedVirtualClock clock{1000, 1};
    const int behemoth = row_with_id(939), colossus = row_with_id(803), wall_row = row_with_id(161);
    ASSERT_NE(global_cards_data[behemoth].abilities & ABILITY_TRAMPLE, 0u);
    ASSERT_EQ(global_cards_data[wall_row].toughness, 6);
    struct Case {
        const char* name;
        int attacker;            // whose trampler attacks
        int trampler;
        bool walls[2];           // a second wall blocks when walls[1]; each warded or not
        bool two;
        int marked;              // on the warded wall
        int player_loss;
    };
    const Case cases[] = {
        {"5/5 over the warded 0/6: none over", 1, behemoth, {true, false}, false, 0, 0},
        {"7/7 over the warded 0/6: 1 over", 1, colossus, {true, false}, false, 0, 1},
        {"7/7 over the warded 0/6 with 2 marked: 3 over", 1, colossus, {true, false}, false, 2, 3},
        {"7/7 over the warded 0/6 and a plain 0/6, the computer splitting: none over", 1, colossus, {true, false}, true, 0, 0},
        {"the person's 7/7 over the warded 0/6 and a plain one: none over", 0, colossus, {true, false}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_duel_state_tables();
        human = Human{};
        human.install();
        const int a = c.attacker, d = 1 - a;
        g_current_player = a;
        g_life[0] = g_life[1] = 20;
        const int trampler = place(a, c.trampler);
        card(a, trampler).state |= STATE_ATTACKING;
        card(a, trampler).combat_link = 255;
        int walls[2] = {-1, -1};
        for (int w = 0; w < (c.two ? 2 : 1); ++w) {
            walls[w] = place(d, wall_row);
            card(d, walls[w]).combat_link = static_cast<uint8_t>(trampler);
            card(d, walls[w]).state |= STATE_BLOCKING;
            if (c.walls[w]) attach(d, row_of("card_514"), d, walls[w]);
        }
        card(d, walls[0]).damage = static_cast<int16_t>(c.marked);
        // The person: the rest on the warded wall (it stops at its 6), then the rest on the other.
        if (a == 0) {
            human.answers.push_back(DuelChoiceAnswer{0, d, walls[0], -1, 1});
            human.answers.push_back(DuelChoiceAnswer{0, d, walls[1], -1, 1});
        }
        resolve_combat_damage(a);
        EXPECT_EQ(g_life[d], 20 - c.player_loss);
        EXPECT_EQ(g_life[a], 20);
        EXPECT_TRUE(alive(d, walls[0]));
        EXPECT_EQ(card(d, walls[0]).damage, c.marked) << "the aura prevented what the wall was assigned";
        if (a == 0) {
            EXPECT_TRUE(human.answers.empty()) << "the warded wall was taken, not refused";
            EXPECT_EQ(card(d, walls[1]).damage, 1);
        }
    }
}

TEST_F(DamageAuraTest, TheCreatureIsTappedAndUntapsOnlyForFour)
{
    const int creature = place(1, define_creature(3, 3));
    const int aura = in_hand(0, row_of("card_305"));
    lands(0, COLOR_BLUE, 1);
    human.pick(1, creature);
    ASSERT_TRUE(cast(0, aura));
    EXPECT_TRUE(tapped(1, creature));
    g_current_player = 1;
    g_event_player = 1;
    reset_upkeep_costs();
    EXPECT_EQ(card(1, creature).untap_cost[COLOR_COLORLESS], 4);
    EXPECT_TRUE(card(1, creature).cost_flags & COST_UNTAP_DUE);
    untap_phase_exe(1);
    EXPECT_TRUE(tapped(1, creature)) << "it does not untap by itself";
    EXPECT_EQ(can_pay_untap_cost(1, creature), 0);
    lands(1, COLOR_RED, 4);
    reassess_all_cards_and_mana();
    EXPECT_EQ(can_pay_untap_cost(1, creature), 1);
}

TEST_F(DamageAuraTest, TheUpkeepBurnFollowsTheCreatureToItsNewController)
{
    const int creature = place(1, define_creature(2, 2));
    const int aura = attach(0, row_of("card_116"), 1, creature);
    upkeep(0);
    EXPECT_EQ(g_life[1], 20);
    upkeep(1);
    EXPECT_EQ(g_life[1], 19);
    end_turn();
    const int moved = gain_control(1, creature);
    ASSERT_NE(moved, -1);
    EXPECT_EQ(card(0, aura).attached_to_player, 0);
    upkeep(1);
    EXPECT_EQ(g_life[1], 19);
    upkeep(0);
    EXPECT_EQ(g_life[0], 19);
}

TEST_F(DamageAuraTest, TheFreeUntapComesOnceInItsControllersTurnAndLetsANewCreatureAct)
{
    const int creature = place(0, define_creature(2, 2), -1, STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    const int aura = in_hand(0, row_of("card_117"));
    lands(0, COLOR_RED, 1);
    human.pick(0, creature);
    g_current_player = 0;
    ASSERT_TRUE(cast(0, aura));
    EXPECT_FALSE(card(0, creature).state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2));
    EXPECT_EQ(card(0, aura).scratch2, 1);
    card(0, creature).state |= STATE_TAPPED;
    ASSERT_TRUE(activate_and_resolve(0, aura));
    EXPECT_FALSE(tapped(0, creature));
    card(0, creature).state |= STATE_TAPPED;
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 0) << "once a turn";
    send(0, aura, EVENT_END_OF_TURN);
    g_current_player = 1;
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 0) << "not in the opponent's turn";
    g_current_player = 0;
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 1);
    // The aura leaving in the turn it made the creature ready makes it sick again.
    card(0, aura).scratch2 = 1;
    kill_card(0, aura, KILL_DESTROY);
    EXPECT_TRUE(card(0, creature).state & STATE_SUMMONING_SICK);
}

TEST_F(DamageAuraTest, TheComputerAimsTheHarmfulAurasAtTheHumanWithoutAsking)
{
    const int mine = place(1, define_creature(2, 2));
    const int theirs = place(0, define_creature(2, 2));
    for (const char* function : {"card_109", "card_116", "card_510"}) {
        SCOPED_TRACE(function);
        const int aura = in_hand(1, row_of(function));
        {
            Simulating simulation;
            card(1, aura).state |= STATE_ON_STACK;
            g_spell_fizzled = 0;
            broadcast(1, aura, EVENT_CAST);
        }
        EXPECT_EQ(g_spell_fizzled, 0);
        EXPECT_EQ(card(1, aura).targets[0].player, 0);
        EXPECT_EQ(card(1, aura).targets[0].card, theirs);
        kill_card(1, aura, KILL_REMOVE);
    }
    (void)mine;
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx

