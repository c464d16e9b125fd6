// Creatures whose ability works on themselves: regeneration for mana or a counter, boosts bought with mana (one
// PowerUp following the running total), flying for a turn, a random colour, a random protection and boost.
#include <set>

#include "card_fixture.h"
#include "cards/creatures_pump.h"
#include "cards/utility.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_globals.h"

namespace cardfx {
namespace {

// Checks abilities by which a creature changes itself, for the human (player 0) and the computer
// (player 1). A test lays out lands and a creature, sets whose turn it is where that matters,
// activates, and compares power, toughness, abilities or counters. In its own turn the computer
// puts all its mana into one activation, while a boost used in the opponent's turn takes one mana
// at a time. Regeneration is tried while a window bit is set in g_land_can_be_played; the
// graveyard pass run after the window closes then shows whether the creature stays.
class PumpCreatureTest : public CardTest {
protected:
    // Counts the player's boost effects in play. Boosts bought one after another are added to the
    // same effect, so two purchases still count as 1, and the end of the turn brings the count
    // back to 0.
    static int pump_count(int player)
    {
        return count_row(player, LEGACY_EFFECT_PUMP);
    }
    static void open_regeneration_window()
    {
        g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    }
    static void close_regeneration_window()
    {
        g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
    }
};

// ---- boosts --------------------------------------------------------------------------------------------------------

TEST_F(PumpCreatureTest, TheGenericBoosterTakesXAtOnceInItsOwnTurnAndOneAtATimeOtherwise)
{
    // The computer pays an X with all it has.
    g_current_player = 1;
    lands(1, getenv("COL") ? atoi(getenv("COL")) : COLOR_GREEN, 3);
    const int shade = place(1, row_of("card_088"));
    const int base_power = power(1, shade);
    const int base_toughness = toughness(1, shade);
    ASSERT_TRUE(activate_and_resolve(1, shade));
    EXPECT_EQ(power(1, shade), base_power + 3) << "X = 3 in its controller's turn";
    EXPECT_EQ(toughness(1, shade), base_toughness + 3);
    // The boost, the running total in amount and the boost effect must all go together at the end
    // of the turn, so that the next boost starts from 0.
    end_turn();
    EXPECT_EQ(power(1, shade), base_power);
    EXPECT_EQ(card(1, shade).amount, 0);
    EXPECT_EQ(pump_count(1), 0);

    reset_duel_state_tables();
    lands(0, COLOR_GREEN, 3);
    const int other = place(0, row_of("card_088"));
    // This is the opponent's turn for player 0's card, so three lands do not become X = 3: each
    // activation takes one mana.
    g_current_player = 1;
    ASSERT_TRUE(activate_and_resolve(0, other));
    EXPECT_EQ(power(0, other), base_power + 1) << "one mana, one point, in the opponent's turn";
    ASSERT_TRUE(activate_and_resolve(0, other));
    EXPECT_EQ(power(0, other), base_power + 2);
    EXPECT_EQ(toughness(0, other), base_toughness + 2);
    EXPECT_EQ(pump_count(0), 1) << "one PowerUp follows the running total";
}

TEST_F(PumpCreatureTest, EachBoosterBuysItsOwnBoostWithItsOwnColour)
{
    struct Case {
        const char* behaviour;
        int color;
        int power_per_mana;
        int toughness_per_mana;
        bool asks_toughness;
    };
    const Case cases[] = {
        {"card_043", COLOR_RED, 1, 0, false},
        {"card_090", COLOR_BLACK, 1, 1, true},
        {"card_466", COLOR_GREEN, 1, 1, true},
        {"card_056", COLOR_BLUE, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        g_current_player = 1;
        lands(0, c.color, 2);
        const int booster = place(0, row_of(c.behaviour));
        const int p = power(0, booster);
        const int t = toughness(0, booster);
        reassess_all_cards_and_mana();
        // The two event numbers are sent raw: each booster here answers 57 with 1, and 58 with 1
        // only if its boost includes toughness.
        EXPECT_EQ(send(0, booster, 57), 1);
        EXPECT_EQ(send(0, booster, 58), c.asks_toughness ? 1 : 0);
        ASSERT_TRUE(activate_and_resolve(0, booster));
        ASSERT_TRUE(activate_and_resolve(0, booster));
        EXPECT_EQ(power(0, booster), p + 2 * c.power_per_mana);
        EXPECT_EQ(toughness(0, booster), t + 2 * c.toughness_per_mana);
        EXPECT_EQ(send(0, booster, EVENT_CAN_ACTIVATE), 0) << "no mana left";
        end_turn();
        EXPECT_EQ(power(0, booster), p);
    }
}

TEST_F(PumpCreatureTest, UnspentManaOfTheBoostersColourIsNotBurnedWhileItCanStillBeSpent)
{
    const int booster = place(0, row_of("card_043"));
    EXPECT_EQ(send(0, booster, EVENT_SPEND_BEFORE_BURN), 0);
    EXPECT_EQ(g_last_single_card_event_result, 0);
    // The mana is written straight into the pool, with no land behind it. The answer is read from
    // g_last_single_card_event_result: 0 while no red is floating, 1 now.
    g_raw_mana_available[0][COLOR_RED] = 1;
    send(0, booster, EVENT_SPEND_BEFORE_BURN);
    EXPECT_EQ(g_last_single_card_event_result, 1);
    g_raw_mana_available[0][COLOR_RED] = 0;
}

TEST_F(PumpCreatureTest, TheOverreachingBoosterDiesAfterFourBoostsAndForgetsThreeAtTheEndOfTheTurn)
{
    for (int boosts : {4, 3}) {
        SCOPED_TRACE(boosts);
        reset_duel_state_tables();
        g_current_player = 1;
        lands(1, COLOR_RED, boosts);
        const int berserker = place(1, row_of("card_030"));
        const int p = power(1, berserker);
        // The land count sets the number of boosts: in its own turn the computer pays everything
        // at once, so one activation gives 4 points or 3, on either side of the limit.
        ASSERT_TRUE(activate_and_resolve(1, berserker));
        EXPECT_EQ(power(1, berserker), p + boosts);
        g_trigger_condition = TRIGGER_TURN_ENDS;
        g_current_turn = 1;
        EXPECT_EQ(dispatch_event(1, berserker, EVENT_WANTS_TO_ACT), boosts == 4 ? 2 : 0);
        // Sent whatever the answer was: after four boosts the creature must end up marked for
        // destruction, after three it must come through unmarked.
        dispatch_event(1, berserker, EVENT_ACT_NOW);
        g_trigger_condition = -1;
        if (boosts == 4) {
            EXPECT_EQ(card(1, berserker).kill_mode, KILL_RULE) << "destroyed; it may regenerate";
        } else {
            EXPECT_EQ(card(1, berserker).kill_mode, 0);
            EXPECT_EQ(card(1, berserker).amount, 0);
            EXPECT_EQ(card(1, berserker).scratch2, 0) << "its count starts again";
        }
    }
}

TEST_F(PumpCreatureTest, TheTwiceBoosterCannotBeBoostedAThirdTimeInOneTurn)
{
    // Three lands for two boosts: mana remains, so the refusal of a third comes from the limit per
    // turn and not from a lack of mana.
    lands(0, COLOR_BLACK, 3);
    g_current_player = 1;
    const int knight = place(0, row_of("card_097"));
    const int p = power(0, knight);
    ASSERT_TRUE(activate_and_resolve(0, knight));
    ASSERT_TRUE(activate_and_resolve(0, knight));
    EXPECT_EQ(power(0, knight), p + 2);
    EXPECT_EQ(send(0, knight, EVENT_CAN_ACTIVATE), 0) << "twice this turn already";
    end_turn();
    EXPECT_EQ(send(0, knight, EVENT_CAN_ACTIVATE), 1);
}

TEST_F(PumpCreatureTest, TheComputersSimulatedBoostShowsNothing)
{
    lands(1, COLOR_GREEN, 2);
    const int shade = place(1, row_of("card_088"));
    g_current_player = 0;
    {
        Simulating simulation;
        g_spell_fizzled = 0;
        reassess_all_cards_and_mana();
        ASSERT_EQ(activate(1, 1, shade), 1);
        resolve_activated_ability(1, shade);
        EXPECT_EQ(power(1, shade), global_cards_data[row_of("card_088")].power + 1);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// The computer's word of an ability it uses in its own turn, in the shipped texts: it speaks of X only for an ability
// whose cost has an X, and then of the X its kept line pays; a boost bought with its colour's mana speaks of none,
// however often its controller pays it at once. Without a kept line in play, the codes an earlier line left name no
// X of this ability.
TEST_F(PumpCreatureTest, TheComputersWordOfItsAbilitySpeaksOfXOnlyForAnXCostAndOfTheXItPays)
{
    const struct {
        const char* what;
        const char* behaviour;
        int colour;
        bool kept_line;    // a kept line in play naming 2 at its cursor; otherwise an earlier line's 5 left there
        const char* word;  // the word after the computer's name
        int boost;         // the power the ability gave
    } cases[] = {
        {"a boost for green mana, its line paying it twice", "card_466", COLOR_GREEN, true, " uses this card.", 2},
        {"a boost for green mana, no line in play", "card_466", COLOR_GREEN, false, " uses this card.", 3},
        {"a boost for X, its line paying X = 2", "card_600", COLOR_BLACK, true, " uses this card with X=2.", 2},
        {"a boost for X, no line in play", "card_600", COLOR_BLACK, false, " uses this card.", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reset_duel_state_tables();
        g_current_player = 1;
        lands(1, c.colour, 3);
        const int booster = place(1, row_of(c.behaviour));
        const int before = power(1, booster);
        g_recorded_action_count = 0;
        // A line that pays 2 is the entry 2 followed by AI_LINE_END. Without a kept line the 5 is
        // only a leftover: power rises by 3, one for each land, and neither this 5 nor the 4
        // loaded below may be named as X.
        g_recorded_action_codes[0] = c.kept_line ? 2 : 5;
        g_recorded_action_codes[1] = AI_LINE_END;
        g_recorded_action_targets[0] = -1;
        g_ai_action_replay_available = c.kept_line ? 1 : 0;
        g_loaded_recorded_action_code = 4;  // what an earlier card's word loaded
        screen.raw_dialogs.clear();
        ASSERT_TRUE(activate_and_resolve(1, booster));
        ASSERT_EQ(screen.raw_dialogs.size(), 1u);
        EXPECT_EQ(screen.raw_dialogs[0], std::string(g_duel_message_text) + c.word);
        EXPECT_EQ(power(1, booster), before + c.boost) << "what the ability was paid for";
        g_ai_action_replay_available = 0;
    }
}

// ---- flying for a turn ---------------------------------------------------------------------------------------------

TEST_F(PumpCreatureTest, TheWingedDrakeFliesUntilTheEndOfTheTurnAndTheComputerWaitsForItsUse)
{
    lands(0, COLOR_RED, 1);
    const int drake = enter(0, row_of("card_032"));
    ASSERT_NE(drake, -1);
    // The drake came in through enter, so its summoning sickness is taken off before it is asked
    // to use its ability.
    card(0, drake).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    EXPECT_EQ(abilities(0, drake) & ABILITY_FLYING, 0u);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, drake, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_and_resolve(0, drake));
    EXPECT_NE(abilities(0, drake) & ABILITY_FLYING, 0u);
    end_turn();
    EXPECT_EQ(abilities(0, drake) & ABILITY_FLYING, 0u);

    lands(1, COLOR_RED, 2);
    const int theirs = enter(1, row_of("card_032"));
    reassess_all_cards_and_mana();
    g_spell_fizzled = 0;
    // Only the activation is sent, so the use stays unresolved. Two lands were laid down so that
    // one is left to pay for a second use, and a lack of mana does not explain the refusal.
    send(1, theirs, EVENT_ACTIVATE);
    EXPECT_EQ(send(1, theirs, EVENT_CAN_ACTIVATE), 0) << "not offered again before the first use resolves";
}

// ---- regeneration --------------------------------------------------------------------------------------------------

TEST_F(PumpCreatureTest, EveryRegeneratorPaysItsOwnColourOnlyInsideTheWindow)
{
    struct Case {
        const char* behaviour;
        int color;
        int amount;
    };
    std::vector<Case> cases = {{"card_463", COLOR_BLUE, 3}};
    // The same behaviour serves several card rows, each with its own colour. Every such row
    // becomes a case that costs one mana of the colour in its mask, so the 7 below is the card_463
    // case plus six rows.
    for (int row = 0; row < CARD_FIXED_ROWS; ++row)
        if (std::string(g_card_function_names[row]) == "card_045")
            cases.push_back({"card_045", single_color_test_bit_to_color_t(global_cards_data[row].colors), 1});
    EXPECT_EQ(cases.size(), 7u) << "six rows of the mana regenerator";
    int row_index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        int row = row_of(c.behaviour);
        if (std::string(c.behaviour) == "card_045") {
            // The case keeps the behaviour's name but not its row, so the row is found again by
            // position. seen grows only on a matching name, because && stops early: with row_index
            // 2 the matches are compared as 0, 1 and 2, and the third is taken. The scan must run
            // in the same order as the loop that built the cases, since each case carries its
            // row's colour.
            int seen = 0;
            for (int r = 0; r < CARD_FIXED_ROWS; ++r)
                if (std::string(g_card_function_names[r]) == "card_045" && seen++ == row_index) row = r;
            ++row_index;
        }
        lands(0, c.color, c.amount);
        const int regenerator = place(0, row);
        abilities(0, regenerator);
        // This marks the creature for death but leaves it in play, which gives the regeneration
        // something to save; the graveyard pass below settles its fate.
        kill_card(0, regenerator, KILL_RULE);
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(0, regenerator, EVENT_CAN_ACTIVATE), 0) << "outside the window";
        open_regeneration_window();
        EXPECT_EQ(send(0, regenerator, EVENT_CAN_ACTIVATE), 99);
        ASSERT_EQ(activate(0, 0, regenerator), 1);
        resolve_activated_ability(0, regenerator);
        close_regeneration_window();
        regenerate_or_graveyard_triggers();
        EXPECT_TRUE(alive(0, regenerator));
        EXPECT_TRUE(tapped(0, regenerator));
    }
}

TEST_F(PumpCreatureTest, TheZombieRegeneratesOnlyWhileALordGivesItRegeneration)
{
    lands(0, COLOR_BLACK, 1);
    const int zombie = place(0, row_of("card_085"));
    abilities(0, zombie);
    kill_card(0, zombie, KILL_RULE);
    open_regeneration_window();
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, zombie, EVENT_CAN_ACTIVATE), 0);
    // The lord is under the other player's control and still serves the zombie. After the
    // abilities are computed again, the same land and the same pending death give 99 instead of 0.
    place(1, row_of("card_086"));
    abilities(0, zombie);
    EXPECT_EQ(send(0, zombie, EVENT_CAN_ACTIVATE), 99);
    close_regeneration_window();
}

TEST_F(PumpCreatureTest, TheCounterRegeneratorGainsCountersFromDeathsAndSpendsOneToRegenerate)
{
    const int ghoul = place(0, row_of("card_319"));
    abilities(0, ghoul);
    kill_card(0, ghoul, KILL_RULE);
    open_regeneration_window();
    EXPECT_EQ(send(0, ghoul, EVENT_CAN_ACTIVATE), 0) << "no counter";
    close_regeneration_window();
    // Undoes the first kill by hand, since the ghoul had no counter to save itself: both the kill
    // mode and the dying flag go, so that the end of the turn finds it living.
    card(0, ghoul).kill_mode = 0;
    card(0, ghoul).flags &= ~FLAG_DYING;

    // The number of deaths is written directly. Three deaths give three counters, one for each,
    // and the single regeneration below leaves 3 - 1 = 2.
    g_duel_summary[SUMMARY_CREATURES_DIED] = 3;
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_EQ(C_get_special_counters(0, ghoul), 3);
    g_duel_summary[SUMMARY_CREATURES_DIED] = 0;

    kill_card(0, ghoul, KILL_RULE);
    open_regeneration_window();
    ASSERT_EQ(send(0, ghoul, EVENT_CAN_ACTIVATE), 99);
    ASSERT_EQ(activate(0, 0, ghoul), 1);
    resolve_activated_ability(0, ghoul);
    close_regeneration_window();
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(alive(0, ghoul));
    EXPECT_EQ(C_get_special_counters(0, ghoul), 2);
}

// ---- random colour and protection ----------------------------------------------------------------------------------

TEST_F(PumpCreatureTest, TheShiftingBeastTakesARandomColourAtItsUpkeepAndForTwoMana)
{
    const int beast = place(0, row_of("card_444"));
    std::set<int> seen;
    for (int upkeep = 0; upkeep < 12; ++upkeep) {
        // Cleared each time, so that the one bit found afterwards comes from this upkeep and not
        // from the last.
        card(0, beast).color = 0;
        offer_trigger(0, TRIGGER_UPKEEP_BEGINS);
        const int color = card(0, beast).color;
        ASSERT_EQ(__builtin_popcount(color), 1);
        ASSERT_GE(color, 1 << COLOR_BLACK);
        ASSERT_LE(color, 1 << COLOR_WHITE);
        seen.insert(color);
    }
    EXPECT_GE(seen.size(), 3u) << "the colour is drawn at random";
    EXPECT_FALSE(screen.dialogs.empty());
    EXPECT_EQ(screen.dialogs.back().substr(0, 1), "\n");

    lands(0, COLOR_GREEN, 2);
    // Taken before the activation because the upkeeps have already filled the list; the ability
    // must add exactly one message.
    const size_t dialogs = screen.dialogs.size();
    card(0, beast).color = 0;
    ASSERT_TRUE(activate_and_resolve(0, beast));
    EXPECT_EQ(__builtin_popcount(card(0, beast).color), 1) << "two mana: a new colour";
    EXPECT_EQ(screen.dialogs.size(), dialogs + 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, beast, EVENT_CAN_ACTIVATE), 0) << "both lands are spent";
}

TEST_F(PumpCreatureTest, TheWardenKeepsARandomProtectionAndItsAurasOfThatColourFallOff)
{
    const int warden = enter(0, row_of("card_445"));
    ASSERT_NE(warden, -1);
    // The protection sits in bits 11 to 20 of scratch2. The mask keeps it apart from the field's
    // other bits, such as 0x100, which records that first strike was bought this turn.
    const int protection = card(0, warden).scratch2 & 0x1ff800;
    ASSERT_NE(protection, 0);
    EXPECT_NE(abilities(0, warden) & static_cast<uint32_t>(protection), 0u);
    int color = 0;
    // Turns the protection bit back into a colour: 0x800 is colour 1, 0x1000 colour 2, 0x2000
    // colour 3. The whole value is compared, so two protections at once would leave color at 0 and
    // fail the check.
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (protection == (0x800 << (c - 1))) color = c;
    ASSERT_NE(color, 0);
    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    aura.colors = static_cast<uint8_t>(1 << color);
    const int aura_slot = place(1, define_card(aura));
    card(1, aura_slot).attached_to_player = 0;
    card(1, aura_slot).attached_to_card = warden;
    // Called for its effect on the aura and not for its result: working out the warden's abilities
    // makes the aura fall off. The check accepts an aura that is already gone or one still there
    // with a kill mode set.
    abilities(0, warden);
    EXPECT_FALSE(alive(1, aura_slot) && card(1, aura_slot).kill_mode == 0) << "the aura of its colour falls off";
    end_turn();
    EXPECT_EQ(card(0, warden).scratch2 & 0x1ff800, protection) << "kept for the whole duel";
}

TEST_F(PumpCreatureTest, TheWardenBuysFirstStrikeOnceATurnOrARandomBoost)
{
    lands(0, COLOR_GREEN, 1);
    const int warden = enter(0, row_of("card_445"));
    card(0, warden).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    // Answer 1 picks first strike, paid with the green land; answer 0 further down picks the
    // boost, paid with white mana.
    screen.dialog_answers.push_back(1);
    ASSERT_TRUE(activate_and_resolve(0, warden));
    EXPECT_NE(abilities(0, warden) & ABILITY_FIRST_STRIKE, 0u);
    EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 0) << "given this turn, and no white for the boost";

    lands(0, COLOR_WHITE, 2);
    const int p = power(0, warden);
    screen.dialog_answers.push_back(0);
    ASSERT_TRUE(activate_and_resolve(0, warden));
    // The boost is drawn from 0 to 2. A draw of 0 leaves no effect in play, hence a count of
    // either 0 or 1.
    const int grown = power(0, warden) - p;
    EXPECT_GE(grown, 0);
    EXPECT_LE(grown, 2);
    EXPECT_EQ(pump_count(0), grown != 0 ? 1 : 0);
    // The expected message is built from the prompt text: the number drawn takes the place of %d,
    // and + 2 steps over those two characters.
    const std::string message = prompt_line(CARD_PROMPTS_FILE, "CARD_445", 3);
    const std::string expected = message.substr(0, message.find("%d")) + std::to_string(grown) +
                                 message.substr(message.find("%d") + 2);
    EXPECT_EQ(screen.dialogs.back(), expected);

    // An option shown unavailable cancels.
    lands(0, COLOR_GREEN, 1);
    // There is a fresh green land, so the price is not the obstacle: first strike was already
    // bought this turn, and choosing it again makes the activation fail.
    screen.dialog_answers.push_back(1);
    EXPECT_FALSE(activate_and_resolve(0, warden));
    end_turn();
    EXPECT_EQ(card(0, warden).scratch2 & 0x100, 0) << "first strike may be bought again next turn";
}

}  // namespace
}  // namespace cardfx
