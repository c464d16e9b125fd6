// The duel's support services: random numbers, the attack rating, the available-action codes of the
// battlefield reassessment, and the cursor into the computer's recorded actions.
#include "duel_fixture.h"

using namespace duelfx;

namespace {

// The tests call small engine services directly, after writing the globals that those services
// read: phase, turn, mana pool, recorded line and simulation mode. Card behaviours are reduced to
// functions that answer a single question, so an action code depends on the engine's own rules and
// one known answer. Because the inputs are globals, the loops set each of them again for each
// case, and values that could reach a later check are put back.
class SupportTest : public DuelTest {};

TEST_F(SupportTest, SmallRandomRangesDrawNothing)
{
    valdrenne_srand(77);
    const uint32_t state = valdrenne_rand_state();
    // Ranges of 0, 1 and below have only one possible answer, 0, and must not advance the
    // generator: an extra draw would change every random number after it.
    EXPECT_EQ(internal_rand(0), 0);
    EXPECT_EQ(internal_rand(1), 0);
    EXPECT_EQ(internal_rand(-5), 0);
    EXPECT_EQ(valdrenne_rand_state(), state);
    for (int i = 0; i < 200; ++i) {
        const int r = internal_rand(7);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 7);
    }
    EXPECT_NE(valdrenne_rand_state(), state);
}

TEST_F(SupportTest, AttackRatings)
{
    struct Case {
        int16_t power;
        int16_t toughness;
        uint8_t subtype;
        uint32_t abilities;
        uint32_t flags;
        bool tapped_in_turn;
        // The expected rating at a weight of 8. Fractions are dropped at each step: a 2/2 rates 9,
        // trample makes it 9 x 3 / 2 = 13, and first strike on top makes 13 x 3 / 2 = 19.
        int expected;  // before the weight of 12
    } cases[] = {
        {2, 2, 1, 0, 0, false, 9},
        {2, 2, 0, 0, 0, false, 3},                 // a wall counts no power
        {2, 2, 1, 0, 0, true, 8},                  // tapped in its own turn
        {2, 2, 1, ABILITY_TRAMPLE, 0, false, 13},  // 9 x 3/2
        {2, 2, 1, ABILITY_TRAMPLE | ABILITY_FIRST_STRIKE, 0, false, 19},
        {2, 2, 1, 0, ROW_FLAG_ACTIVATED_INSTANT, false, 13},
        {2, 2, 1, ABILITY_BANDING, 0, false, 13},  // 9 x 3 / 2
        {2, 2, 1, ABILITY_REGENERATION, 0, false, 13},
        {static_cast<int16_t>(0x4000 | 3), static_cast<int16_t>(0x4000 | 1), 1, 0, 0, false, 8},
    };
    for (const Case& test : cases) {
        CardRecipe recipe;
        recipe.power = test.power;
        recipe.toughness = test.toughness;
        recipe.subtype = test.subtype;
        recipe.abilities = test.abilities;
        recipe.flags = test.flags;
        const int slot = put_in_play(0, define_card(recipe));
        if (test.tapped_in_turn) card(0, slot).state |= STATE_TAPPED;
        g_current_player = 0;
        // The weight in force is 12 and 8 is the unit, so a plain 2/2 is expected at 9 x 12 / 8 =
        // 13, with the half dropped.
        EXPECT_EQ(calculate_attack_rating(0, slot), test.expected * 12 / 8)
            << test.power << "/" << test.toughness << " abilities " << test.abilities;
    }
    // With the weight equal to the unit the rating is the bare 9. The creature has to be put into
    // play after this change, because its stored rating is computed when it is created.
    g_ai_combat_value_weights[3] = 8;
    const int slot = put_in_play(1, define_creature(2, 2));
    EXPECT_EQ(card(1, slot).attack_rating, 9) << "stored at creation with the weight of the time";
}

// Lets a test make the sorcery below uncastable without changing its mana, phase or turn.
int can_cast_answer = 1;
int castable(int, int, int event)
{
    return event == EVENT_CAN_CAST ? can_cast_answer : 0;
}
int activatable(int player, int card, int event)
{
    // Offers the ability only while the card is untapped, as a tap ability does.
    if (event == EVENT_CAN_ACTIVATE) return (global_card_instances[player][card].state & STATE_TAPPED) ? 0 : 1;
    return 0;
}

TEST_F(SupportTest, AvailableActionsOfTheHumansCards)
{
    const int bear = put_in_play(0, define_creature(2, 2));
    const int forest_in_hand = put_in_hand(0, basic_land_row(COLOR_GREEN));
    CardRecipe sorcery;
    sorcery.type = CARD_TYPE_SORCERY;
    sorcery.colors = CARD_COLOR_GREEN;
    sorcery.colored_cost = 1;
    sorcery.generic_cost = 0;
    sorcery.function = castable;
    const int spell = put_in_hand(0, define_card(sorcery));
    CardRecipe tapper;
    tapper.flags = ROW_FLAG_ACTIVATED_INSTANT;
    tapper.function = activatable;
    const int pinger = put_in_play(0, define_card(tapper));
    const int blocker = put_in_play(0, define_creature(1, 1));

    struct Case {
        const char* what;
        int phase;
        int turn;
        int land_played;
        int mana;
        int attackers;
        int card;
        int expected;
    } cases[] = {
        {"land in the main phase", 20, 0, 0, 0, 0, forest_in_hand, ACTION_CAST},
        {"land after a land", 20, 0, TURN_LAND_PLAYED, 0, 0, forest_in_hand, ACTION_NOTHING},
        {"land in the other's turn", 20, 1, 0, 0, 0, forest_in_hand, ACTION_NOTHING},
        {"sorcery with mana", 30, 0, 0, 1, 0, spell, ACTION_CAST},
        {"sorcery without mana", 30, 0, 0, 0, 0, spell, ACTION_NOTHING},
        {"sorcery in combat", 21, 0, 0, 1, 0, spell, ACTION_NOTHING},
        {"attacker in the declaration", 21, 0, 0, 0, 0, bear, ACTION_ATTACK},
        {"blocker in the declaration", 23, 1, 0, 0, 1, blocker, ACTION_BLOCK},
        {"no attackers, no block", 23, 1, 0, 0, 0, blocker, ACTION_NOTHING},
        {"tap ability", 20, 0, 0, 0, 0, pinger, ACTION_ACTIVATE},
    };
    for (const Case& test : cases) {
        g_current_phase = test.phase;
        g_current_player = test.turn;
        g_land_can_be_played = test.land_played;
        g_attacking_creature_count = test.attackers;
        // The pool is emptied for each case; otherwise the mana of "sorcery with mana" would still
        // pay in "sorcery without mana".
        std::memset(g_raw_mana_available[0], 0, sizeof(g_raw_mana_available[0]));
        if (test.mana) produce_mana(0, COLOR_GREEN, test.mana);
        EXPECT_EQ(get_available_card_action(0, test.card), test.expected) << test.what;
        EXPECT_EQ(g_activation_scan_flags, 0) << test.what;
    }
    can_cast_answer = 0;
    g_current_phase = 20;
    g_current_player = 0;
    // The last case of the loop left the pool empty. With mana, phase and turn all right for
    // casting, the card's own answer of 0 is the only thing left that can refuse.
    produce_mana(0, COLOR_GREEN, 1);
    EXPECT_EQ(get_available_card_action(0, spell), ACTION_NOTHING) << "a spell without a target";
    can_cast_answer = 1;
}

TEST_F(SupportTest, TheComputersCardsAskForAttentionOnlyForItsPaymentsAndDraws)
{
    const int upkeeper = put_in_play(1, define_creature(2, 2));
    card(1, upkeeper).cost_flags = COST_UPKEEP_DUE;
    const int placeholder = create_legacy_effect(1, upkeeper, g_draw_card_placeholder_internal_card_id, 1, -1);
    // The action depends on the event code being asked about: code 20 wants nothing from the card,
    // code 4 finds its upkeep due, and code 10 finds the draw placeholder.
    g_current_action_event_code = 20;
    EXPECT_EQ(get_available_card_action(1, upkeeper), ACTION_NOTHING);
    g_current_action_event_code = 4;
    EXPECT_EQ(get_available_card_action(1, upkeeper), ACTION_ATTENTION);
    EXPECT_EQ(g_activation_event_flags & 3, 3);
    g_current_action_event_code = 10;
    EXPECT_EQ(get_available_card_action(1, placeholder), ACTION_ATTENTION);
}

TEST_F(SupportTest, ReassessmentStoresEachCardsActionAndTellsTheScreen)
{
    const int bear = put_in_play(0, define_creature(2, 2));
    const int forest = put_in_hand(0, basic_land_row(COLOR_GREEN));
    g_current_phase = 20;
    headless_duel_screen_reset_counts();
    TENTATIVE_reassess_all_cards(0, 0x30);
    EXPECT_EQ(card(0, forest).available_actions, ACTION_CAST);
    // The bear's own code stays ACTION_NOTHING in phase 20; that it could attack is reported
    // through g_attack_action_available instead.
    EXPECT_EQ(card(0, bear).available_actions, ACTION_NOTHING);
    EXPECT_EQ(g_attack_action_available, 1);
    EXPECT_EQ(headless_duel_screen_counts()->state_notifications, 1);

    g_duel_ai_mode_state = 1;
    // 77 is a marker that storing a new action would overwrite. In the simulation it survives, and
    // the notification count stays at 1.
    card(0, forest).available_actions = 77;
    TENTATIVE_reassess_all_cards(0, 0x30);
    EXPECT_EQ(card(0, forest).available_actions, 77) << "the simulation stops after the recomputation";
    EXPECT_EQ(headless_duel_screen_counts()->state_notifications, 1);
}

TEST_F(SupportTest, TheRecordedActionCursor)
{
    g_recorded_action_targets[2] = 0x4000 | 0x100 | 5;
    g_recorded_action_codes[2] = 99;
    g_recorded_action_codes[3] = 4;
    // The argument of the load functions is an offset from this cursor: 0 reads entry 2 and 1
    // reads entry 3. Loading a target drops the 0x4000 bit and keeps 0x100 and the slot, giving
    // 0x105. The code 99 of entry 2 loads as 0, while the 4 of entry 3 loads unchanged.
    g_recorded_action_count = 2;
    load_recorded_action_target(0);
    EXPECT_EQ(g_ai_recorded_action, 0x105);
    g_ai_action_replay_available = 1;  // a kept line in play
    load_recorded_action_code(0);
    EXPECT_EQ(g_loaded_recorded_action_code, 0);
    load_recorded_action_code(1);
    EXPECT_EQ(g_loaded_recorded_action_code, 4);
    g_ai_action_replay_available = 0;
    load_recorded_action_code(1);
    EXPECT_EQ(g_loaded_recorded_action_code, 0) << "without a kept line in play the codes are an earlier line's";
    g_recorded_action_targets[3] = -1;
    load_recorded_action_target(1);
    EXPECT_EQ(g_ai_recorded_action, -1);
    load_recorded_action_target(400);
    EXPECT_EQ(g_ai_recorded_action, -1) << "past the records";
    g_duel_ai_mode_state = 1;
    g_ai_recorded_action = 9;
    load_recorded_action_target(0);
    EXPECT_EQ(g_ai_recorded_action, 9) << "nothing is loaded in the simulation";
    EXPECT_EQ(get_recorded_action_count(), 2);
    // Three rewinds from a cursor of 2 must end at 0, not at -1, which would index before the
    // records.
    rewind_recorded_action();
    rewind_recorded_action();
    rewind_recorded_action();
    EXPECT_EQ(get_recorded_action_count(), 0);
    EXPECT_EQ(get_sleighted_color_test(1, 2, 3), 3);
    // The records are global, so the entries written above are put back to no target and code 99.
    g_recorded_action_targets[2] = -1;
    g_recorded_action_codes[2] = 99;
    g_recorded_action_codes[3] = 99;
}

}  // namespace
