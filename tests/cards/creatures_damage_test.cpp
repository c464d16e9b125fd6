// Creatures that act on damage (discard, poison, delayed damage, life, counters) and creatures that prevent,
// limit or move damage. Damage goes through the engine's damage step: announced, prevention window, dealt,
// the damage trigger offered.
#include "card_fixture.h"
#include "cards/creatures_damage.h"
#include "cards/utility.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_entry.h"
#include "duel/duel_effects.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

class DamageCreatureTest : public CardTest {
protected:
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2)
    {
        return place(player, define_creature(power_value, toughness_value));
    }
    // The damage step with the prevention window's work done by a callback before it closes.
    template <typename Prevent>
    static void damage_step(Prevent prevent)
    {
        g_land_can_be_played = (g_land_can_be_played & ~TURN_DAMAGE_PENDING) | TURN_PREVENTION_WINDOW;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (card(p, c).internal_card_id == g_damage_card_internal_card_id) broadcast(p, c, EVENT_DAMAGE_PENDING);
        prevent();
        g_land_can_be_played |= TURN_DAMAGE_PENDING;
        g_land_can_be_played &= ~TURN_PREVENTION_WINDOW;
        deal_pending_damage();
    }
};

TEST_F(DamageCreatureTest, PlayerDamageTriggersTable)
{
    struct Case {
        const char* behaviour;
        int poison;
        int hand_lost;
        bool delayed_effect;
    };
    const Case cases[] = {
        {"card_096", 0, 1, false},
        {"card_506", 2, 0, false},
        {"card_530", 1, 0, false},
        {"card_291", 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        g_poison_counters[1] = 0;
        const int striker = place(0, row_of(c.behaviour));
        in_hand(1, define_creature(1, 1));
        in_hand(1, define_creature(1, 1));
        const int victim = creature(1, 1, 5);
        // Damage to a creature does nothing.
        damage_creature(1, victim, 1, 0, striker);
        deal_pending_damage();
        EXPECT_EQ(g_poison_counters[1], 0);
        EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 2);
        damage_player(1, 1, 0, striker);
        deal_pending_damage();
        EXPECT_EQ(g_poison_counters[1], c.poison);
        EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 2 - c.hand_lost);
        EXPECT_EQ(count_row(1, g_damage_effect_internal_card_id), c.delayed_effect ? 1 : 0);
        EXPECT_EQ(card(0, striker).source_player, 255) << "acted once";
    }
}

TEST_F(DamageCreatureTest, TenPoisonCountersEndTheDuel)
{
    const int viper = place(0, row_of("card_506"));
    g_poison_counters[1] = 8;
    damage_player(1, 1, 0, viper);
    deal_pending_damage();
    EXPECT_EQ(g_poison_counters[1], 10);
    EXPECT_EQ(check_duel_finished(), 1);
}

TEST_F(DamageCreatureTest, TheLifeDrinkerGainsTheDamageItDealtUpToWhatTheTargetHad)
{
    const int drinker = place(0, row_of("card_273"));
    const int victim = creature(1, 1, 3);
    g_life[0] = 10;
    damage_creature(1, victim, 5, 0, drinker);
    damage_player(1, 4, 0, drinker);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 10 + 3 + 4) << "3 for the 3-toughness creature, 4 for the player";
    EXPECT_EQ(card(0, drinker).scratch2, 0);
    g_life[1] = 2;
    damage_player(1, 5, 0, drinker);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 17) << "nothing from a player whose life the damage took below 0";
}

TEST_F(DamageCreatureTest, TheReaperGrowsForEachCreatureItDamagedThatDies)
{
    const int reaper = place(0, row_of("card_301"));
    const int p = power(0, reaper);
    const int first = creature(1, 1, 1);
    const int second = creature(1, 1, 1);
    const int survivor = creature(1, 1, 5);
    for (int v : {first, second, survivor}) damage_creature(1, v, 2, 0, reaper);
    deal_pending_damage();
    offer_trigger(0, TRIGGER_TO_GRAVEYARD);
    EXPECT_FALSE(alive(1, first));
    EXPECT_EQ(C_get_special_counters(0, reaper), 2);
    EXPECT_EQ(power(0, reaper), p + 2);
    EXPECT_EQ(toughness(0, reaper), global_cards_data[row_of("card_301")].toughness + 2);
}

// The reaper grows for a creature it damaged at that creature's trip to the graveyard or not at all. The hurl-giant's
// creature, damaged by the reaper, is destroyed at the end of the turn by a triggered action and goes in the
// graveyard pass that ends the action, where no card acts: the reaper is passed over there. A creature the reaper
// never damaged dies in the next turn and gives it nothing; the next creature it damages that dies does, as ever.
// The reaper of either player.
TEST_F(DamageCreatureTest, TheReaperGrowsAtItsVictimsTripToTheGraveyardOrNotAtAll)
{
    for (const int seat : {0, 1}) {
        SCOPED_TRACE(seat == 0 ? "the human's reaper" : "the computer's reaper");
        TearDown();
        screen = CardScreen{};
        human = Human{};
        SetUp();
        g_current_player = 0;
        const int giant = place(0, row_of("card_044"));
        const int reaper = place(seat, row_of("card_301"));
        const int hurled = creature(0, 1, 3);
        const int stranger = creature(1, 1, 1);
        const int next_victim = creature(1, 1, 1);
        damage_creature(0, hurled, 1, seat, reaper);
        deal_pending_damage();
        ASSERT_TRUE(alive(0, hurled));
        human.pick(0, hurled);
        ASSERT_TRUE(activate_and_resolve(0, giant));
        offer_trigger(0, TRIGGER_TURN_ENDS);
        regenerate_or_graveyard_triggers();
        ASSERT_FALSE(alive(0, hurled)) << "destroyed at the end of the turn";
        const int counters = C_get_special_counters(seat, reaper);
        end_turn();

        g_current_player = 1;
        kill_card(1, stranger, KILL_DESTROY);
        regenerate_or_graveyard_triggers();
        ASSERT_FALSE(alive(1, stranger));
        EXPECT_EQ(C_get_special_counters(seat, reaper), counters) << "grew later, at a stranger's death";

        damage_creature(1, next_victim, 1, seat, reaper);
        deal_pending_damage();
        regenerate_or_graveyard_triggers();
        ASSERT_FALSE(alive(1, next_victim));
        EXPECT_EQ(C_get_special_counters(seat, reaper), counters + 1) << "the next creature it damaged";
    }
}

TEST_F(DamageCreatureTest, TheScarredBeastGrowsAtTheEndOfATurnItWasDamagedAndSurvived)
{
    const int beast = place(0, row_of("card_071"));
    const int p = power(0, beast);
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_EQ(power(0, beast), p) << "undamaged";
    damage_creature(0, beast, 1, 1, creature(1));
    deal_pending_damage();
    ASSERT_TRUE(alive(0, beast));
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_EQ(power(0, beast), p + 1);
    EXPECT_EQ(C_get_special_counters(0, beast), 1);
}

TEST_F(DamageCreatureTest, TheCarrionBeastCountsTurnsOfDeathsAndSpendsTwoCountersForAPoint)
{
    const int beast = place(0, row_of("card_520"));
    g_duel_summary[SUMMARY_CREATURES_DIED] = 3;
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_EQ(C_get_special_counters(0, beast), 1) << "one counter whatever the number of deaths";
    EXPECT_EQ(send(0, beast, EVENT_CAN_ACTIVATE), 0);
    offer_trigger(0, TRIGGER_TURN_ENDS);
    g_duel_summary[SUMMARY_CREATURES_DIED] = 0;
    const int p = power(0, beast);
    ASSERT_TRUE(activate_and_resolve(0, beast));
    EXPECT_EQ(C_get_special_counters(0, beast), 0);
    EXPECT_EQ(power(0, beast), p + 1);
    end_turn();
    EXPECT_EQ(power(0, beast), p);
}

TEST_F(DamageCreatureTest, TheStoneSkinTakesNoDamageFromCreaturesButFromOtherSources)
{
    const int golem = place(0, row_of("card_474"));
    damage_creature(0, golem, 1, 1, creature(1));
    deal_pending_damage();
    EXPECT_EQ(card(0, golem).damage, 0);
    CardRecipe spell;
    spell.type = CARD_TYPE_ARTIFACT;
    const int sorcery = place(1, define_card(spell));
    damage_creature(0, golem, 1, 1, sorcery);
    deal_pending_damage();
    if (global_cards_data[row_of("card_474")].toughness > 1)
        EXPECT_EQ(card(0, golem).damage, 1);
    else
        EXPECT_FALSE(alive(0, golem)) << "the artifact's point is dealt, and kills it";
}

TEST_F(DamageCreatureTest, TheHealerTapsToPreventOnePointInsideThePreventionWindow)
{
    const int healer = place(0, row_of("card_021"));
    damage_player(0, 3, 1, creature(1));
    EXPECT_EQ(send(0, healer, EVENT_CAN_ACTIVATE), 0) << "outside the prevention window";
    damage_step([&] {
        ASSERT_EQ(send(0, healer, EVENT_CAN_ACTIVATE), 99);
        const int damage = find_row(0, g_damage_card_internal_card_id);
        human.pick(0, damage);
        ASSERT_TRUE(activate_and_resolve(0, healer));
    });
    EXPECT_EQ(g_life[0], 18);
    EXPECT_TRUE(tapped(0, healer));
}

TEST_F(DamageCreatureTest, TheLifeWardLeavesItsControllerAtOneLife)
{
    place(0, row_of("card_280"));
    g_life[0] = 3;
    damage_player(0, 5, 1, creature(1));
    const int damage = find_row(0, g_damage_card_internal_card_id);
    for (int i = 0; i < 3; ++i) human.pick(0, damage);
    damage_step([] { broadcast(0, -1, EVENT_PREVENTION_CLOSED); });
    EXPECT_EQ(g_life[0], 1);
    EXPECT_EQ(human.target_picks(), 3);
    ASSERT_FALSE(screen.dialogs.empty());
    EXPECT_EQ(screen.dialogs.front(), "\n" + prompt_line(CARD_PROMPTS_FILE, "CARD_280", 1));
}

TEST_F(DamageCreatureTest, TheComputersLifeWardTakesTheDamageOffWithoutAsking)
{
    place(1, row_of("card_280"));
    g_life[1] = 2;
    damage_player(1, 2, 0, creature(0));
    damage_player(1, 3, 0, creature(0));
    {
        Simulating simulation;
        damage_step([] { broadcast(1, -1, EVENT_PREVENTION_CLOSED); });
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_EQ(g_life[1], 1);
}

TEST_F(DamageCreatureTest, TheSoulpactFiendMovesDamageAimedAtItToItsOwner)
{
    const int fiend = place(0, row_of("card_414"));
    const int attacker = creature(1, 3, 3);
    damage_creature(0, fiend, 3, 1, attacker);
    screen.numbers.push_back(2);
    damage_step([&] {
        ASSERT_EQ(send(0, fiend, EVENT_CAN_ACTIVATE), 99);
        const int aimed = find_row(1, g_damage_card_internal_card_id);
        human.pick(aimed != -1 ? 1 : 0, aimed != -1 ? aimed : find_row(0, g_damage_card_internal_card_id));
        ASSERT_TRUE(activate_and_resolve(0, fiend));
    });
    EXPECT_EQ(card(0, fiend).damage, 1);
    EXPECT_EQ(g_life[0], 18);
}

// The human picks a spent Damage card (nothing left to take off, or not aimed where the card needs) 40 times,
// more than any bound of picks, and then the right one. A person is asked again after each; a chooser that
// answers at once is given the first fitting Damage card once its refused picks reach the bound.
constexpr int kRefusedPicks = 40;
constexpr int kPicksBound = 32;

TEST_F(DamageCreatureTest, TheLifeWardAsksAPersonAgainAfterEveryPickThatDoesNotFit)
{
    for (const bool person : {true, false}) {
        SCOPED_TRACE(person ? "a person" : "a chooser that answers at once");
        reset_duel_state_tables();
        human.answers.clear();
        human.requests.clear();
        headless_duel_screen_set_interactive(person ? 1 : 0);
        place(0, row_of("card_280"));
        g_life[0] = 3;
        const int source = creature(1);
        damage_player(0, 1, 1, source);
        const int spent = find_row(0, g_damage_card_internal_card_id);
        card(0, spent).amount = 0;
        damage_player(0, 5, 1, source);
        int live = -1;
        for (int c = 0; c < g_active_cards_count[0]; ++c)
            if (c != spent && card(0, c).internal_card_id == g_damage_card_internal_card_id) live = c;
        ASSERT_NE(live, -1);
        for (int i = 0; i < kRefusedPicks; ++i) human.pick(0, spent);
        for (int i = 0; i < 3; ++i) human.pick(0, live);  // 5 - 3 + 1 points to take off
        damage_step([] { broadcast(0, -1, EVENT_PREVENTION_CLOSED); });
        EXPECT_EQ(g_life[0], 1);
        EXPECT_EQ(human.target_picks(), person ? kRefusedPicks + 3 : kPicksBound);
    }
    headless_duel_screen_set_interactive(0);
}

TEST_F(DamageCreatureTest, TheSoulpactFiendAsksAPersonAgainAfterEveryPickThatDoesNotFit)
{
    for (const bool person : {true, false}) {
        SCOPED_TRACE(person ? "a person" : "a chooser that answers at once");
        reset_duel_state_tables();
        human.answers.clear();
        human.requests.clear();
        screen.numbers.clear();
        headless_duel_screen_set_interactive(person ? 1 : 0);
        const int fiend = place(0, row_of("card_414"));
        const int bystander = creature(0, 1, 9);
        const int attacker = creature(1, 3, 3);
        damage_creature(0, bystander, 1, 1, attacker);
        damage_creature(0, fiend, 3, 1, attacker);
        screen.numbers.push_back(2);
        damage_step([&] {
            ASSERT_EQ(send(0, fiend, EVENT_CAN_ACTIVATE), 99);
            CardTargetPair aimed{-1, -1}, elsewhere{-1, -1};
            for (int p = 0; p < DUEL_PLAYERS; ++p)
                for (int c = 0; c < g_active_cards_count[p]; ++c) {
                    const CardInstance& damage = card(p, c);
                    if (damage.internal_card_id != g_damage_card_internal_card_id) continue;
                    const bool at_fiend = damage.attached_to_player == 0 && damage.attached_to_card == fiend;
                    (at_fiend ? aimed : elsewhere) = CardTargetPair{p, c};
                }
            ASSERT_NE(aimed.card, -1);
            ASSERT_NE(elsewhere.card, -1);
            for (int i = 0; i < kRefusedPicks; ++i) human.pick(elsewhere.player, elsewhere.card);
            human.pick(aimed.player, aimed.card);
            ASSERT_TRUE(activate_and_resolve(0, fiend));
        });
        EXPECT_EQ(human.target_picks(), person ? kRefusedPicks + 1 : kPicksBound);
        EXPECT_EQ(card(0, fiend).damage, 1) << "2 of the 3 moved to its owner";
        EXPECT_EQ(g_life[0], 18);
    }
    headless_duel_screen_set_interactive(0);
}

TEST_F(DamageCreatureTest, TheSoulpactFiendsDeathHalvesItsOwnersLife)
{
    const int fiend = place(0, row_of("card_414"));
    kill_card(0, fiend, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_life[0], 10);
}

// The fiend's death halves its owner's life at the fiend's trip to the graveyard, also when that trip is made in
// the graveyard pass that ends a triggered action, where no card acts (the doom the hurl-giant leaves on a creature,
// destroying it at the end of its controller's turn): the record of its death is taken up as the action ends, and
// a creature dying in the next turn halves nothing. The fiend of either player.
TEST_F(DamageCreatureTest, TheSoulpactFiendHalvesItsOwnersLifeAtItsDeathNotAtALaterOne)
{
    for (const int seat : {0, 1}) {
        SCOPED_TRACE(seat == 0 ? "the human's fiend" : "the computer's fiend");
        TearDown();
        screen = CardScreen{};
        human = Human{};
        SetUp();
        g_current_player = seat;
        const int giant = place(seat, row_of("card_044"));
        const int fiend = place(seat, row_of("card_414"));
        const int stranger = creature(1 - seat, 1, 1);
        const int doom = create_legacy_effect(seat, giant, g_duel_generated_internal_card_id_03, seat, fiend);
        ASSERT_NE(doom, -1);
        card(seat, doom).kill_mode = EFFECT_KILL_AT_END_OF_TURN;
        offer_trigger(seat, TRIGGER_TURN_ENDS);
        regenerate_or_graveyard_triggers();
        ASSERT_NE(card(seat, fiend).internal_card_id, row_of("card_414")) << "destroyed at the end of the turn";
        EXPECT_EQ(g_life[seat], 10) << "halved at its death";
        EXPECT_EQ(count_row(seat, g_duel_generated_internal_card_id_12), 0) << "the record of its death is spent";

        g_current_player = 1 - seat;
        kill_card(1 - seat, stranger, KILL_DESTROY);
        regenerate_or_graveyard_triggers();
        EXPECT_EQ(g_life[seat], 10) << "halved again at a stranger's death";
        EXPECT_EQ(g_life[1 - seat], 20);
    }
}

}  // namespace
}  // namespace cardfx
