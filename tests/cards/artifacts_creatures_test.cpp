// The artifact creatures, the two creatures warded against red, and the shape-choosing and splitting artifact
// creatures with their drone tokens.
#include "card_fixture.h"
#include "cards/artifacts_creatures.h"
#include "cards/artifacts_shapes.h"
#include "cards/utility.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// Fixture for creatures tested outside a running turn: the tests set phase, turn player and combat
// links themselves and send the events a turn would send.
class ArtifactCreatureTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        next_test_row() = 120;  // test rows among rows no test here reads
    }
    void TearDown() override
    {
        g_trigger_condition = -1;
        // This word also carries the regeneration window flag. A test that stops halfway would
        // otherwise leave the window open for the next one.
        g_land_can_be_played = 0;
        CardTest::TearDown();
    }
    // The end of combat as the engine offers it, to the turn player and then the other.
    static void end_combat()
    {
        dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_COMBAT_ENDS,
                                                               duel_trigger_name_text(TRIGGER_COMBAT_ENDS), 0);
    }
    static void untap_all_lands(int player)
    {
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            if (card_type_of(player, c) & CARD_TYPE_LAND) card(player, c).state &= ~STATE_TAPPED;
        reassess_all_cards_and_mana();
    }
    // A dynamic row is free when its card_id is -1; each comparison adds 0 or 1 to the count.
    static int dynamic_rows_in_use()
    {
        int n = 0;
        for (int row = CARD_FIRST_DYNAMIC_ROW; row < CARD_TABLE_ROWS; ++row) n += global_cards_data[row].card_id != -1;
        return n;
    }
};

TEST_F(ArtifactCreatureTest, TheRedWardedCreaturesAreProtectedFromTheirRedWord)
{
    // More than one row has this behaviour and row_of would give a single one, so the whole fixed
    // table is searched by function name.
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
        if (std::string(g_card_function_names[row]) != "card_265") continue;
        SCOPED_TRACE(row);
        reset_duel_state_tables();
        const int warden = place(0, row);
        // The protection bits follow each other in colour order from black on, so a colour's bit
        // is black's shifted left by the colour number less one.
        EXPECT_NE(abilities(0, warden) & (ABILITY_PROTECTION_BLACK << (COLOR_RED - 1)), 0);
        // The map says what the printed word red now reads as, and the flag beside it tells that
        // the map is changed. The ward has to follow the word: the red bit goes and the blue one
        // comes.
        card(0, warden).color_word_map[COLOR_RED] = COLOR_BLUE;
        card(0, warden).flags |= FLAG_COLOR_WORDS_CHANGED;
        const int ward = abilities(0, warden);
        EXPECT_EQ(ward & (ABILITY_PROTECTION_BLACK << (COLOR_RED - 1)), 0);
        EXPECT_NE(ward & (ABILITY_PROTECTION_BLACK << (COLOR_BLUE - 1)), 0);
    }
}

// The upkeep cost takes two steps: the broadcast marks it as due, then activating the sentry asks
// whether to pay and settles it. The first round pays with the only card in hand, which leaves the
// second round with nothing to discard.
TEST_F(ArtifactCreatureTest, TheSentryDemandsADiscardOrTakesThreeAndTaps)
{
    const int sentry = place(0, row_of("card_392"));
    // Its controller's upkeep cost, paid outside the upkeep's own window (whose reset belongs to the turn).
    g_current_player = g_event_player = 0;
    const int kept = in_hand(0, basic_land_row(COLOR_RED));
    broadcast(0, sentry, EVENT_DECLARE_UPKEEP_COST);
    ASSERT_NE(card(0, sentry).cost_flags & COST_UPKEEP_DUE, 0u);
    screen.dialog_answers.push_back(0);  // pay
    ASSERT_TRUE(activate_and_resolve(0, sentry));
    EXPECT_FALSE(alive(0, kept)) << "the card was discarded";
    // Run although no damage is expected, since damage still pending would not show in the life
    // total.
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 20);
    EXPECT_FALSE(tapped(0, sentry));

    // With an empty hand the cost cannot be paid: 3 damage and it taps.
    card(0, sentry).cost_flags = 0;
    g_event_player = 0;  // the next upkeep's window is its controller's again
    broadcast(0, sentry, EVENT_DECLARE_UPKEEP_COST);
    ASSERT_NE(card(0, sentry).cost_flags & COST_UPKEEP_DUE, 0u);
    // The player agrees to pay here too, but the empty hand decides: 20 less 3 is 17.
    screen.dialog_answers.push_back(0);
    ASSERT_TRUE(activate_and_resolve(0, sentry));
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 17);
    EXPECT_TRUE(tapped(0, sentry));
}

// Power and toughness follow the counters. One ping takes a counter, so the creature goes from 3/3
// to 2/2 as the player goes from 20 to 19.
TEST_F(ArtifactCreatureTest, TheStormcoreSpendsItsCountersOnPings)
{
    // Brought in with enter, not place, because the three counters come with its entering.
    const int core = enter(0, row_of("card_401"));
    ASSERT_NE(core, -1);
    EXPECT_EQ(C_get_special_counters(0, core), 3);
    EXPECT_EQ(power(0, core), 3);
    EXPECT_EQ(toughness(0, core), 3);
    human.pick_player(1);
    ASSERT_TRUE(activate_and_resolve(0, core));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19);
    EXPECT_EQ(power(0, core), 2);
    EXPECT_EQ(toughness(0, core), 2);
    // The ability has no mana price to fail on here; without a counter to spend it is refused.
    set_special_counters(0, core, 0);
    EXPECT_EQ(send(0, core, EVENT_CAN_ACTIVATE), 0);
}

// Each use costs one point of power and toughness: 4/4 becomes 2/2 after two. Dialog answers 0 and
// 3 stand for the keywords, and 4 leaves without using the ability.
TEST_F(ArtifactCreatureTest, TheMimicUsedTwiceIsSmallerByTwoWithBothKeywordsUntilTheEndOfTheTurn)
{
    const int mimic = place(0, row_of("card_402"));
    screen.dialog_answers.push_back(0);  // flying
    ASSERT_TRUE(activate_and_resolve(0, mimic));
    screen.dialog_answers.push_back(3);  // trample
    ASSERT_TRUE(activate_and_resolve(0, mimic));
    EXPECT_EQ(power(0, mimic), 2);
    EXPECT_EQ(toughness(0, mimic), 2);
    EXPECT_EQ(abilities(0, mimic) & (ABILITY_FLYING | ABILITY_TRAMPLE), static_cast<int>(ABILITY_FLYING | ABILITY_TRAMPLE));
    // The second use adds to the effect card of the first instead of making another, so there is
    // one card to end with the turn.
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_03), 1) << "one effect collects the turn's keywords";
    screen.dialog_answers.push_back(4);  // the way out
    EXPECT_FALSE(activate_and_resolve(0, mimic));
    end_turn();
    EXPECT_EQ(power(0, mimic), 4);
    EXPECT_EQ(toughness(0, mimic), 4);
    EXPECT_EQ(abilities(0, mimic) & (ABILITY_FLYING | ABILITY_TRAMPLE), 0);
}

// The ram is placed already attacking, and the blocks are made by hand. The bear blocks it as
// well, to show that blocking alone is not enough to be destroyed.
TEST_F(ArtifactCreatureTest, TheRamBreaksOnlyTheWallsThatBlockIt)
{
    const int ram = place(0, row_of("card_382"), -1, STATE_ATTACKING | STATE_TAPPED);
    CardRecipe wall;
    // Subtype 0 is the wall. The toughness of 5 makes it plain that the wall is destroyed outright
    // and not killed by damage.
    wall.subtype = 0;
    wall.toughness = 5;
    const int wall_blocker = place(1, define_card(wall));
    const int bear = place(1, define_creature(2, 2));
    // A blocker's link holds the slot of the creature it blocks, in one byte; 255 stands for no
    // link.
    card(1, wall_blocker).combat_link = static_cast<uint8_t>(ram);
    card(1, bear).combat_link = static_cast<uint8_t>(ram);
    g_current_player = 0;
    broadcast(0, ram, EVENT_BLOCKERS_DECLARED);
    // Declaring the blocks makes one effect card, for the wall. The destruction itself waits for
    // the end of combat, so the wall is checked only after that.
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_06), 1);
    end_combat();
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, wall_blocker));
    EXPECT_TRUE(alive(1, bear));
}

// The order of steps matters: the kill marks the golem as dying, the window opens, the golem
// regenerates, the window closes, and only then are the deaths carried out. A golem that had not
// regenerated would be gone after the last step.
TEST_F(ArtifactCreatureTest, TheGolemsRegenerateForTheirPriceInTheWindowOnly)
{
    struct Case {
        const char* behaviour;
        int cost;
    };
    for (const Case& c : {Case{"card_384", 2}, Case{"card_462", 3}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        g_land_can_be_played = 0;
        const int golem = place(0, row_of(c.behaviour));
        lands(0, COLOR_GREEN, c.cost);
        reassess_all_cards_and_mana();
        abilities(0, golem);
        kill_card(0, golem, KILL_RULE);
        EXPECT_EQ(send(0, golem, EVENT_CAN_ACTIVATE), 0) << "outside the regeneration window";
        g_land_can_be_played |= TURN_REGENERATION_WINDOW;
        // In the window the answer is 99 instead of the usual 1, so a plain comparison with 1
        // would fail here.
        EXPECT_EQ(send(0, golem, EVENT_CAN_ACTIVATE), 99);
        ASSERT_TRUE(activate_and_resolve(0, golem));
        // Only the window's own bit is taken out again; other turn flags in the same word stay.
        g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
        regenerate_or_graveyard_triggers();
        EXPECT_TRUE(alive(0, golem));
        // Regeneration taps the golem, which is how the test tells it from a kill that simply
        // never happened.
        EXPECT_TRUE(tapped(0, golem));
        EXPECT_EQ(send(0, golem, EVENT_RESTORE_RECORDED_TARGET), 0);
    }
}

// Both halves share one life total: the destroyed effigy raises it from 20 to 22, and the removed
// one must leave it at 22.
TEST_F(ArtifactCreatureTest, TheEffigyGivesTwoLifeFromTheGraveyardButNotFromTheExile)
{
    const int row = row_of("card_184");
    const int effigy = place(0, row);
    kill_card(0, effigy, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_life[0], 22);
    EXPECT_EQ(global_graveyard_slots[0][0], row);
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_12), 0) << "the Graveyard card did its work";

    const int removed = place(0, row);
    kill_card(0, removed, KILL_REMOVE);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_life[0], 22);
}

// With only a ground creature in play the ability has no target and is refused. The flyer then
// makes it usable, until summoning sickness stops it again.
TEST_F(ArtifactCreatureTest, TheHarpoonerHitsOnlyFlyers)
{
    const int harpooner = place(0, row_of("card_390"));
    const int bear = place(1, define_creature(2, 2));
    EXPECT_EQ(send(0, harpooner, EVENT_CAN_ACTIVATE), 0);
    CardRecipe flyer;
    flyer.power = 1;
    flyer.toughness = 1;
    flyer.abilities = ABILITY_FLYING;
    const int bird = place(1, define_card(flyer));
    EXPECT_EQ(send(0, harpooner, EVENT_CAN_ACTIVATE), 1);
    card(0, harpooner).state |= STATE_SUMMONING_SICK2;
    EXPECT_EQ(send(0, harpooner, EVENT_CAN_ACTIVATE), 0) << "summoning sick";
    card(0, harpooner).state &= ~STATE_SUMMONING_SICK2;
    // The first pick is a creature without flying. It is turned down and the player asked again,
    // so the second pick is the one that gets hit.
    human.pick(1, bear);
    human.pick(1, bird);
    ASSERT_TRUE(activate_and_resolve(0, harpooner));
    deal_pending_damage();
    EXPECT_FALSE(alive(1, bird));
    EXPECT_TRUE(alive(1, bear));
}

// The normal untap is first taken away, then offered at a price: one event clears the untap bits,
// the next declares the cost, and activating the sleeper pays it.
TEST_F(ArtifactCreatureTest, TheSleepersUntapOnlyForTheirPrice)
{
    struct Case {
        const char* behaviour;
        int cost;
    };
    for (const Case& c : {Case{"card_197", 1}, Case{"card_386", 9}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        const int sleeper = place(0, row_of(c.behaviour), -1, STATE_TAPPED);
        // Both low bits are set, as if the creature were about to untap, so that the zero below is
        // the sleeper's own doing.
        card(0, sleeper).untap_status = 3;
        broadcast(0, sleeper, EVENT_ABOUT_TO_UNTAP);
        EXPECT_EQ(card(0, sleeper).untap_status & 3u, 0u);
        g_current_player = g_event_player = 0;
        broadcast(0, sleeper, EVENT_DECLARE_UNTAP_COST);
        EXPECT_NE(card(0, sleeper).cost_flags & COST_UNTAP_DUE, 0u);
        // The price is colourless, which is why green lands can pay it.
        EXPECT_EQ(card(0, sleeper).untap_cost[COLOR_COLORLESS], c.cost);
        lands(0, COLOR_GREEN, c.cost);
        reassess_all_cards_and_mana();
        ASSERT_TRUE(activate_and_resolve(0, sleeper));
        EXPECT_FALSE(tapped(0, sleeper));
    }
}

// Six lands pay for three uses at two each. The uses add up on one effect card, so power goes from
// 2 to 5 and the toughness of 3 is left alone.
TEST_F(ArtifactCreatureTest, TheBellowsPumpedThreeTimesCarriesOnePowerUpOfPlusThree)
{
    const int bellows = place(0, row_of("card_199"));
    lands(0, COLOR_GREEN, 6);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(activate_and_resolve(0, bellows));
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 1);
    EXPECT_EQ(power(0, bellows), 5);
    EXPECT_EQ(toughness(0, bellows), 3);
    end_turn();
    EXPECT_EQ(power(0, bellows), 2);
    EXPECT_EQ(count_row(0, LEGACY_EFFECT_PUMP), 0);
    // The sum kept on the bellows is cleared with the effect; left standing, it would count into
    // the next turn's pumps.
    EXPECT_EQ(card(0, bellows).amount, 0);
}

// Traced for a maximum of 7: the attack leaves 6, a combat without fighting changes nothing, the
// block leaves 5, and winding up brings it back to 7.
TEST_F(ArtifactCreatureTest, ChargersLoseACounterInEachFightAndWindUpInTheirUpkeep)
{
    struct Case {
        const char* behaviour;
        int maximum;
    };
    for (const Case& c : {Case{"card_200", 7}, Case{"card_385", 4}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        const int charger = enter(0, row_of(c.behaviour));
        ASSERT_NE(charger, -1);
        // Entering leaves it summoning sick, and the wind-up at the end needs to tap it.
        card(0, charger).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        EXPECT_EQ(power(0, charger), c.maximum);
        // Its own turn: an attack costs a counter, a block would not.
        g_current_player = 0;
        card(0, charger).state |= STATE_ATTACKING;
        end_combat();
        EXPECT_EQ(C_get_special_counters(0, charger), c.maximum - 1);
        card(0, charger).state &= ~STATE_ATTACKING;
        end_combat();
        EXPECT_EQ(C_get_special_counters(0, charger), c.maximum - 1) << "it did not fight";
        // The other player's turn: blocking costs a counter.
        g_current_player = 1;
        // Any link other than 255 marks it as blocking. No attacker is placed in slot 3; the
        // number alone is enough.
        card(0, charger).combat_link = 3;
        end_combat();
        // The link is taken off again, so the wind-up below happens with the charger out of
        // combat.
        card(0, charger).combat_link = 255;
        EXPECT_EQ(C_get_special_counters(0, charger), c.maximum - 2);
        EXPECT_EQ(power(0, charger), c.maximum - 2);
        // Its upkeep: X and tap wind it up, never past the maximum.
        g_current_player = g_event_player = 0;
        g_current_phase = PHASE_UPKEEP;
        // Three lands could pay for one counter more than the two that are missing, which puts the
        // maximum to the test: 5 and 3 would make 8, but it stops at 7.
        lands(0, COLOR_GREEN, 3);
        reassess_all_cards_and_mana();
        EXPECT_EQ(send(0, charger, EVENT_CAN_ACTIVATE), 1);
        ASSERT_TRUE(activate_and_resolve(0, charger));
        EXPECT_EQ(C_get_special_counters(0, charger), c.maximum);
        EXPECT_TRUE(tapped(0, charger));
        g_current_phase = PHASE_MAIN;
    }
}

// ---- shapes -------------------------------------------------------------------------------------------------------

TEST_F(ArtifactCreatureTest, TheClayshaperTakesTheChosenShape)
{
    struct Case {
        int choice;
        int power;
        int toughness;
        uint32_t abilities;
        int subtype;
    };
    // Choice 0 makes the creature a wall with subtype 0, while the other two shapes keep the
    // printed subtype, read here from the card's own row.
    const int row = row_of("card_394");
    for (const Case& c : {Case{0, 1, 6, 0, 0}, Case{1, 2, 2, ABILITY_FLYING, global_cards_data[row].subtype},
                          Case{2, 3, 3, 0, global_cards_data[row].subtype}}) {
        SCOPED_TRACE(c.choice);
        screen.dialog_answers.push_back(c.choice);
        const int shaper = enter(0, row);
        ASSERT_NE(shaper, -1);
        // The shape is written to a dynamic row of its own, so the printed row, which other copies
        // share, stays unchanged. The number is kept here because it is needed after the creature
        // has left play.
        const int used = card(0, shaper).internal_card_id;
        ASSERT_GE(used, CARD_FIRST_DYNAMIC_ROW);
        // scratch holds the number of the row as well as internal_card_id does.
        EXPECT_EQ(card(0, shaper).scratch, used);
        EXPECT_EQ(power(0, shaper), c.power);
        EXPECT_EQ(toughness(0, shaper), c.toughness);
        EXPECT_EQ(static_cast<uint32_t>(abilities(0, shaper)), c.abilities);
        EXPECT_EQ(global_cards_data[used].subtype, c.subtype);
        kill_card(0, shaper, KILL_DESTROY);
        regenerate_or_graveyard_triggers();
        // The table has a fixed number of dynamic rows; rows that were not given back would use it
        // up over a long duel.
        EXPECT_EQ(global_cards_data[used].card_id, -1) << "its row is freed when it leaves play";
    }
}

TEST_F(ArtifactCreatureTest, AClayshaperWithoutAFreeDynamicRowKeepsItsPrintedRow)
{
    const int row = row_of("card_394");
    // Takes every dynamic row with copies of some other card, so that the clayshaper finds none
    // left for its shape.
    for (int i = 0; i < CARD_DYNAMIC_ROWS; ++i) ASSERT_NE(create_a_card_type(row_of("card_238")), -1);
    const int shaper = enter(0, row);
    ASSERT_NE(shaper, -1);
    EXPECT_EQ(card(0, shaper).internal_card_id, row);
    // Still full, no more and no less: the clayshaper neither took over a row in use nor freed
    // one.
    EXPECT_EQ(dynamic_rows_in_use(), CARD_DYNAMIC_ROWS);
}

// The answer is the power, and the toughness is what remains of seven: 2 gives 2/5, and 5 gives
// 5/2. All seven as power would leave a toughness of 0.
TEST_F(ArtifactCreatureTest, TheGolemSplitsSevenPointsAndTheComputerNeverTakesAllAsPower)
{
    screen.dialog_answers.push_back(2);
    const int golem = enter(0, row_of("card_538"));
    ASSERT_NE(golem, -1);
    EXPECT_EQ(power(0, golem), 2);
    EXPECT_EQ(toughness(0, golem), 5);
    // Its controller's upkeep: split again.
    g_current_player = g_event_player = 0;
    g_current_phase = PHASE_UPKEEP;
    EXPECT_EQ(send(0, golem, EVENT_CAN_ACTIVATE), 1);
    screen.dialog_answers.push_back(5);
    ASSERT_TRUE(activate_and_resolve(0, golem));
    EXPECT_EQ(power(0, golem), 5);
    EXPECT_EQ(toughness(0, golem), 2);
    EXPECT_EQ(send(0, golem, EVENT_CAN_ACTIVATE), 0) << "once a turn";
    g_current_phase = PHASE_MAIN;

    // The computer's split depends on the random numbers, so thirty seeds are tried instead of
    // trusting one.
    for (int seed = 1; seed <= 30; ++seed) {
        valdrenne_srand(static_cast<unsigned>(seed));
        const int hand = add_card_to_hand(1, row_of("card_538"));
        ASSERT_NE(hand, -1);
        {
            Simulating simulation;
            // The split is made when the card is cast, so sending that event to the hand card is
            // enough; it need not enter play.
            broadcast(1, hand, EVENT_CAST);
        }
        const int used = card(1, hand).internal_card_id;
        // Without a dynamic row of its own the card still points to the printed row, which has no
        // split to check and must not be invalidated.
        if (used >= CARD_FIRST_DYNAMIC_ROW) {
            EXPECT_LT(global_cards_data[used].power, 7);
            EXPECT_GE(global_cards_data[used].toughness, 1);
            // Each round gives its row back, so the thirty rounds cannot run the table dry.
            invalidate_dynamic_card_type(used);
        }
        // The hand slot is emptied by hand, as the card was never really played.
        card(1, hand).internal_card_id = -1;
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

// Runs over two upkeeps. Three counters become two and a drone in the first; in the second the
// drone is exchanged back for the third counter.
TEST_F(ArtifactCreatureTest, TheHivefatherTurnsCountersIntoDronesAndTakesOlderDronesBack)
{
    const int hive = enter(0, row_of("card_544"));
    ASSERT_NE(hive, -1);
    EXPECT_EQ(power(0, hive), 3);
    g_current_player = g_event_player = 0;
    g_current_phase = PHASE_UPKEEP;
    // Three counters and no drone: a counter becomes a drone without asking.
    const size_t dialogs = screen.dialogs.size();
    ASSERT_TRUE(activate_and_resolve(0, hive));
    EXPECT_EQ(screen.dialogs.size(), dialogs);
    EXPECT_EQ(C_get_special_counters(0, hive), 2);
    const int drone_row = find_internal_card_id_by_csv_id(891);
    const int drone = find_row(0, drone_row);
    ASSERT_NE(drone, -1);
    EXPECT_NE(card(0, drone).flags & FLAG_NO_GRAVEYARD, 0u);
    // A drone counts for taking back only from the turn after it was made, so the count is 0 here
    // and 1 after end_turn.
    EXPECT_EQ(count_card_654_attached_to_card_544(0, hive), 0) << "made this upkeep";
    EXPECT_NE(abilities(0, drone) & 0x20000, 0) << "no enchantment takes a drone";

    // The next turn: two counters and one older drone, so the controller is asked; the drone comes back.
    end_turn();
    EXPECT_EQ(count_card_654_attached_to_card_544(0, hive), 1);
    // Answer 1 chooses taking a drone back over making another.
    screen.dialog_answers.push_back(1);
    human.cancel();  // no response to its own ability; the drone is chosen when the ability resolves
    human.pick(0, drone);
    ASSERT_TRUE(activate_and_resolve(0, hive));
    EXPECT_EQ(screen.dialogs.size(), dialogs + 1);
    EXPECT_EQ(C_get_special_counters(0, hive), 3);
    EXPECT_FALSE(alive(0, drone));
    EXPECT_EQ(zone_size(global_exile[0]), 0) << "a token goes nowhere";
    EXPECT_EQ(card(0, hive).amount, 1) << "a counter taken back this upkeep";
    EXPECT_EQ(card(0, hive).copy_identity, 0);
    g_current_phase = PHASE_MAIN;
}

// Two hivefathers each make a drone, and the player first picks the wrong one. The pick must
// neither be accepted nor end the ability.
TEST_F(ArtifactCreatureTest, TheHivefatherAsksAgainWhenTheChosenDroneCannotComeBack)
{
    as_person_and_chooser([&](bool person) {
        const int hive = enter(0, row_of("card_544"));
        const int other_hive = enter(0, row_of("card_544"));
        ASSERT_NE(other_hive, -1);
        g_current_player = g_event_player = 0;
        g_current_phase = PHASE_UPKEEP;
        ASSERT_TRUE(activate_and_resolve(0, hive));
        ASSERT_TRUE(activate_and_resolve(0, other_hive));
        end_turn();
        const int drone_row = find_internal_card_id_by_csv_id(891);
        int mine = -1;
        int theirs = -1;
        // Both drones have the same row, so a search by row cannot tell them apart; source_card
        // names the hivefather that made each.
        for (int c = 0; c < g_active_cards_count[0]; ++c) {
            if (card(0, c).internal_card_id != drone_row) continue;
            (card(0, c).source_card == hive ? mine : theirs) = c;
        }
        ASSERT_NE(mine, -1);
        ASSERT_NE(theirs, -1);
        // Two counters and an older drone: the dialog chooses the take-back.
        screen.dialog_answers.push_back(1);
        human.cancel();  // no response to its own ability
        human.pick(0, theirs);  // another hivefather's drone: told why, asked again
        human.pick(0, mine);
        ASSERT_TRUE(activate_and_resolve(0, hive));
        EXPECT_FALSE(alive(0, mine));
        EXPECT_TRUE(alive(0, theirs));
        // One counter went into the drone and one came back: 3, 2, 3.
        EXPECT_EQ(C_get_special_counters(0, hive), 3);
        EXPECT_FALSE(screen.prompts.empty());
        // The message stays up for at least two seconds for a person to read, while the chooser is
        // not made to wait.
        if (person)
            EXPECT_GE(screen.slept_ms, 2000);
        else
            EXPECT_EQ(screen.slept_ms, 0);
        g_current_phase = PHASE_MAIN;
    });
}

TEST_F(ArtifactCreatureTest, TheComputersCreaturesShowNothingInItsSimulation)
{
    lands(1, COLOR_RED, 20);
    place(0, define_creature(2, 2));
    g_current_player = g_event_player = 1;
    int used = 0;
    {
        // The simulation begins before the creatures enter, because the shapes and splits are
        // already chosen on entering.
        Simulating simulation;
        for (const char* behaviour : {"card_394", "card_538", "card_401", "card_544", "card_200"}) {
            const int entered = enter(1, row_of(behaviour));
            ASSERT_NE(entered, -1) << behaviour;
            card(1, entered).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        }
        for (const char* behaviour : {"card_402", "card_199"}) place(1, row_of(behaviour));
        reassess_all_cards_and_mana();
        for (const char* behaviour : {"card_401", "card_402", "card_199"}) {
            const int slot = find_row(1, row_of(behaviour));
            used += activate_and_resolve(1, slot) ? 1 : 0;
        }
        // These two abilities belong to the upkeep, so the phase is changed after the other three
        // have been used.
        g_current_phase = PHASE_UPKEEP;
        for (const char* behaviour : {"card_538", "card_544"}) {
            int slot = -1;
            // A creature with a shape or split of its own points to a dynamic row, so find_row
            // with the printed row would miss it. base_internal_card_id still holds the printed
            // row.
            for (int c = 0; c < g_active_cards_count[1]; ++c)
                if (card(1, c).internal_card_id != -1 && card(1, c).base_internal_card_id == row_of(behaviour)) slot = c;
            ASSERT_NE(slot, -1) << behaviour;
            used += activate_and_resolve(1, slot) ? 1 : 0;
        }
        g_current_phase = PHASE_MAIN;
        // Sent while the simulation still runs, so that whatever the cards do at its end is
        // covered by the check for silence too.
        broadcast(1, -1, EVENT_SIMULATED_TURN_END);
    }
    // Five uses are tried and the computer may turn one down; with fewer than four the check below
    // would prove little.
    EXPECT_GE(used, 4);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

}  // namespace
}  // namespace cardfx
