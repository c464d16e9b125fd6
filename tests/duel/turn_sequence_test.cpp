// The steps of a turn taken one at a time: the skipped turn, the untap step and a card that stays tapped,
// the first draw, the human's draw placeholders, the hand limit, the resume points of a loaded duel, the
// end of the turn, the battlefield summary and the decision point outside a search.
#include "duel_flow_kit.h"

namespace duelfx {
namespace {

// Each test sets the duel's global variables by hand, calls one step function directly and reads
// the same globals back. The cards put in play carry small scripts that answer events by writing
// to g_event_result or to card fields. What a card was told is checked through heard and
// first_heard. Since the step functions take little beyond a player number, a test must set the
// flags its step reads, such as g_land_can_be_played or g_first_turn_draw_pending, before the
// call.
class TurnStepTest : public DuelFlowTest {
protected:
    void SetUp() override
    {
        DuelFlowTest::SetUp();
        // Mid-duel: the human draws from its library, not from a deck list.
        g_selected_wizard_color = -1;
        g_duel_active = 1;
        g_current_player = 0;
        g_duel_result = 1;
    }
};

TEST_F(TurnStepTest, ASkippedTurnRaisesOnlyTheEndOfTurnAndKeepsTheLowTurnBits)
{
    // This script does nothing; the card is in play only so that the events reaching it can be
    // counted.
    const int listener = put_in_play(0, define_scripted(CardRecipe{}, [](int, int, int) { return 0; }));
    // Two bits go in and one comes out: the skip request is used up by the call, while the
    // land-played bit must survive it.
    g_land_can_be_played = TURN_SKIP_NEXT | TURN_LAND_PLAYED;
    EXPECT_EQ(TENTATIVE_start_turn(0), 1);
    EXPECT_EQ(heard(0, listener, EVENT_START_OF_TURN), 0);
    EXPECT_EQ(heard(0, listener, EVENT_END_OF_TURN), 1);
    EXPECT_EQ(g_land_can_be_played, TURN_LAND_PLAYED);
}

TEST_F(TurnStepTest, ATurnSkippedDuringItsStartHearsTheStartAndThenTheEnd)
{
    // The request is raised while the start event is being told, so it is not there when the
    // function is entered. The result 1 therefore shows that the flag is looked at again after the
    // event.
    const int skipper = put_in_play(0, define_scripted(CardRecipe{}, [](int, int, int event) {
        if (event == EVENT_START_OF_TURN) g_land_can_be_played |= TURN_SKIP_NEXT;
        return 0;
    }));
    // Summoning sickness serves as a probe here: an ordinary turn start clears it, so finding it
    // still set shows that the clean-up was not reached.
    card(0, skipper).state |= STATE_SUMMONING_SICK;
    EXPECT_EQ(TENTATIVE_start_turn(0), 1);
    EXPECT_LT(first_heard(0, skipper, EVENT_START_OF_TURN), first_heard(0, skipper, EVENT_END_OF_TURN));
    // Nothing of the turn start's clean-up happened.
    EXPECT_NE(card(0, skipper).state & STATE_SUMMONING_SICK, 0u);
}

TEST_F(TurnStepTest, AnOrdinaryTurnStartClearsSicknessAndCombatMarksOfTheTurnPlayerOnly)
{
    const int bear = define_creature(2, 2);
    const int mine = put_in_play(0, bear);
    const int theirs = put_in_play(1, bear);
    card(0, mine).state |= STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2 | STATE_ATTACKING | STATE_BLOCKING;
    card(1, theirs).state |= STATE_SUMMONING_SICK;
    g_land_can_be_played = TURN_LAND_PLAYED | TURN_COMBAT_DAMAGE_DEALT;
    EXPECT_EQ(TENTATIVE_start_turn(0), 0);
    // The mask tests six bits at once (2, 3, 10, 15, 16 and 17), so a single mark left behind
    // fails the check.
    EXPECT_EQ(card(0, mine).state & 0x3840cu, 0u);
    EXPECT_NE(card(1, theirs).state & STATE_SUMMONING_SICK, 0u);
    EXPECT_EQ(g_land_can_be_played & TURN_LOW_BITS, 0);
}

TEST_F(TurnStepTest, ACardThatKeepsItselfTappedGetsNoUntapEvent)
{
    const int plain = put_in_play(0, define_scripted(CardRecipe{}, [](int, int, int) { return 0; }));
    const int frozen = put_in_play(0, define_scripted(CardRecipe{}, [](int player, int card_slot, int event) {
        // A card refuses to untap by clearing the two low bits of its untap_status while the event
        // is about itself. The step then leaves it tapped and sends it no untapped event.
        if (event == EVENT_ABOUT_TO_UNTAP && is_subject(player, card_slot)) card(player, card_slot).untap_status &= ~3u;
        return 0;
    }));
    card(0, plain).state |= STATE_TAPPED;
    card(0, frozen).state |= STATE_TAPPED;
    EXPECT_EQ(untap_phase_exe(0), 0);
    EXPECT_EQ(card(0, plain).state & STATE_TAPPED, 0u);
    EXPECT_EQ(heard(0, plain, EVENT_UNTAPPED), 1);
    EXPECT_NE(card(0, frozen).state & STATE_TAPPED, 0u);
    EXPECT_EQ(heard(0, frozen, EVENT_UNTAPPED), 0);
    EXPECT_EQ(card(0, plain).untap_status, 0u);
    EXPECT_EQ(g_current_phase, PHASE_UNTAP);
}

TEST_F(TurnStepTest, TheUntapStepAsksOnceForAnOptionalActionAndNotAgainOnceNothingIsOffered)
{
    // A card that may act once in the untap step: the human is asked, acts, and the step looks again at what
    // is offered before asking; with nothing left (and no stop) it asks no more.
    std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
    int acted = 0;
    const int waker = put_in_play(0, define_scripted(CardRecipe{}, [&acted](int player, int card_slot, int event) {
        if (!is_subject(player, card_slot)) return 0;
        // The offer depends on the counter: the first poll answers 1, and once the card has acted
        // later polls add nothing, so the step finds no further action.
        if (event == EVENT_WANTS_TO_ACT && acted == 0) g_event_result = 1;
        if (event == EVENT_ACT_NOW) ++acted;
        return 0;
    }));
    ScriptedChooser script;
    script.install();
    script.pick(0, waker);
    script.done();
    EXPECT_EQ(untap_phase_exe(0), 0);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(script.requests.size(), 1u) << "one question for the one action offered";
}

TEST_F(TurnStepTest, ACardWithTheNoUntapCardIdInPlaySkipsTheWholeUntapStep)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ARTIFACT;
    // The id alone stops the step, as the script does nothing. The card belongs to player 1 while
    // player 0 untaps, so it works from either side of the table.
    recipe.card_id = 233;
    put_in_play(1, define_scripted(recipe, [](int, int, int) { return 0; }));
    const int bear = put_in_play(0, define_creature(2, 2));
    card(0, bear).state |= STATE_TAPPED;
    // The phase is set to a different value first. Finding it unchanged afterwards shows that the
    // step gave up before writing PHASE_UNTAP.
    g_current_phase = PHASE_START_OF_TURN;
    EXPECT_EQ(untap_phase_exe(0), 0);
    EXPECT_NE(card(0, bear).state & STATE_TAPPED, 0u);
    EXPECT_EQ(g_current_phase, PHASE_START_OF_TURN);
}

TEST_F(TurnStepTest, TheFirstDrawIsSkippedOnlyAfterACoinDecidedTheStart)
{
    set_library(1, {2, 2, 2});
    struct Case {
        int was_random;
        int drawn;
    };
    // With the coin, the pending flag suppresses the draw and the library stays at three cards;
    // without it one card is drawn and two remain.
    for (const Case& c : {Case{1, 0}, Case{0, 1}}) {
        // It must be set again for each case, because draw_phase clears it whether or not a card
        // was drawn.
        g_first_turn_draw_pending = 1;
        g_starting_player_was_random = c.was_random;
        const int before = zone_size(global_library[1]);
        EXPECT_EQ(draw_phase(1), 0);
        EXPECT_EQ(before - zone_size(global_library[1]), c.drawn) << "coin " << c.was_random;
        EXPECT_EQ(g_first_turn_draw_pending, 0);
    }
}

TEST_F(TurnStepTest, TheHumanGetsOneDrawPlaceholderPerCardToDraw)
{
    // A card in play asks for one more card in every draw step.
    put_in_play(0, define_scripted(CardRecipe{}, [](int, int, int event) {
        // Adding instead of assigning keeps what is already counted: the ordinary draw and this
        // one make two, which takes the library from four cards to two.
        if (event == EVENT_DRAW_COUNT) g_event_result += 1;
        return 0;
    }));
    set_library(0, {2, 2, 2, 2});
    g_first_turn_draw_pending = 0;
    EXPECT_EQ(draw_phase(0), 0);
    // The chooser acted on both placeholders: two cards came from the library, no placeholder is left.
    EXPECT_EQ(zone_size(global_library[0]), 2);
    int placeholders = 0;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        placeholders += card(0, c).internal_card_id == g_draw_card_placeholder_internal_card_id;
    EXPECT_EQ(placeholders, 0);
}

TEST_F(TurnStepTest, NineCardsInHandDiscardTwoUnlessACardLiftsTheLimit)
{
    // The discard step runs outside the turn loop: the computer's response search would never end its trials.
    PassingComputer computer;
    computer.install();
    const int bear = define_creature(2, 2);
    for (int player : {0, 1}) {
        // Both rounds use the same tables, so without a reset the first player's cards would still
        // be there in the second round.
        reset_duel_state_tables();
        g_duel_active = 1;
        g_current_player = player;
        for (int i = 0; i < 9; ++i) put_in_hand(player, bear);
        EXPECT_EQ(discard_phase(player, 0), 0);
        int hand = 0;
        // A slot whose internal_card_id is -1 is empty. Counting the occupied slots gives the hand
        // size only because this player has nothing in play.
        for (int c = 0; c < g_active_cards_count[player]; ++c) hand += card(player, c).internal_card_id != -1;
        EXPECT_EQ(hand, 7) << "player " << player;
        EXPECT_EQ(zone_size(global_graveyard_slots[player]), 2) << "player " << player;
    }
    reset_duel_state_tables();
    g_duel_active = 1;
    g_current_player = 1;
    put_in_play(1, define_scripted(CardRecipe{}, [](int, int, int event) {
        // Any limit is lifted by this answer; the 1 is not a hand size, which would have sent
        // eight of the nine cards to the graveyard.
        if (event == EVENT_HAND_LIMIT) g_event_result = 1;
        return 0;
    }));
    for (int i = 0; i < 9; ++i) put_in_hand(1, bear);
    EXPECT_EQ(discard_phase(1, 0), 0);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0);
}

TEST_F(TurnStepTest, ALoadedDuelResumesAtTheStateOfItsSavedPhase)
{
    struct Case {
        int saved_phase;
        int state;
        int stop_phase;
    };
    // The resume state and the stop phase are separate results. Saved phase 34 resumes at state 8
    // but stops at 32, phase 0 sets no stop, and phase 26 keeps its stop although its state is -1.
    const Case cases[] = {{0, 2, -1}, {1, 3, 1}, {4, 4, 4}, {10, 5, 10}, {20, 6, 20}, {31, 7, 31}, {34, 8, 32},
                          {26, -1, 26}};
    for (const Case& c : cases) {
        // The value -10 makes the saved phase decide. The call resets the mode to 0, so it has to
        // be written again before every case.
        g_duel_ai_mode_state = -10;
        g_current_phase = c.saved_phase;
        g_current_player = 1;
        EXPECT_EQ(restore_duel_turn_resume_state(), c.state) << "phase " << c.saved_phase;
        EXPECT_EQ(g_stop_phase, c.stop_phase) << "phase " << c.saved_phase;
        EXPECT_EQ(g_stop_phase_player, 1);
        EXPECT_EQ(g_duel_ai_mode_state, 0);
    }
    // With mode 0 the expected state is 10, and with -2 it is 1; neither is a state from the table
    // above.
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(restore_duel_turn_resume_state(), 10);
    g_duel_ai_mode_state = -2;
    EXPECT_EQ(restore_duel_turn_resume_state(), 1);
}

TEST_F(TurnStepTest, ALastingEffectEndsAtItsOwnEndOfTurnNotAtAnotherCardsOrASkippedTurns)
{
    // Two effects pumping a bear. A skipped turn tells the end of turn to the whole battlefield about its
    // player, and the cleanup tells each card in play its own: only the cleanup ends them. Each ends at its own
    // event, not at another card's.
    const int bear = put_in_play(0, define_creature(2, 2));
    const int first = create_legacy_effect(0, bear, LEGACY_EFFECT_PUMP, 0, bear);
    const int second = create_legacy_effect(0, bear, LEGACY_EFFECT_PUMP, 0, bear);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    g_land_can_be_played = TURN_SKIP_NEXT;
    EXPECT_EQ(TENTATIVE_start_turn(0), 1);
    EXPECT_NE(card(0, first).internal_card_id, -1) << "a skipped turn's end of turn is about no effect";
    EXPECT_NE(card(0, second).internal_card_id, -1);
    // Telling one effect directly lets it end while the other is still in play, which the cleanup,
    // speaking to every card, could not show.
    dispatch_event_to_single_card(0, first, EVENT_END_OF_TURN, 1, -1);
    EXPECT_EQ(card(0, first).internal_card_id, -1);
    EXPECT_NE(card(0, second).internal_card_id, -1) << "the end of turn told to the other effect";
    cleanup_phase(0);
    EXPECT_EQ(card(0, second).internal_card_id, -1);
}

TEST_F(TurnStepTest, TheEndOfTurnClearsCombatStateAndFreesDynamicRowsNothingHolds)
{
    const int bear = put_in_play(0, define_creature(2, 2));
    card(0, bear).state |= STATE_ATTACKING | STATE_HAS_ATTACKED | STATE_BLOCKED | STATE_TAPPED;
    card(0, bear).combat_link = 3;
    card(0, bear).damage = 1;
    const int held = create_a_card_type(bear);
    const int loose = create_a_card_type(bear);
    ASSERT_NE(held, -1);
    ASSERT_NE(loose, -1);
    // The scratch field is the only thing that refers to the first new row. The second has no
    // holder, so the end of the turn gives it back by setting its card_id to -1.
    card(0, bear).scratch = held;
    g_battlefield_extra_ability_flags = BATTLEFIELD_PHASE_END_TRIGGERS;
    end_turn_phase(0);
    EXPECT_EQ(card(0, bear).state & 0x824du, 0u);
    // Tapped is not a combat mark and has to outlast the end of the turn; it is the untap step
    // that clears it.
    EXPECT_NE(card(0, bear).state & STATE_TAPPED, 0u);
    // 255 is the value of a card linked to no combat; the 3 written above only has to differ from
    // it.
    EXPECT_EQ(card(0, bear).combat_link, 255);
    EXPECT_EQ(card(0, bear).damage, 0);
    EXPECT_NE(global_cards_data[held].card_id, -1);
    EXPECT_EQ(global_cards_data[loose].card_id, -1);
    EXPECT_EQ(g_battlefield_extra_ability_flags, 0);
}

TEST_F(TurnStepTest, TheBattlefieldSummaryCountsEachSideFromScratch)
{
    CardRecipe golem;
    golem.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    golem.colors = CARD_COLOR_COLORLESS;
    golem.power = 3;
    golem.toughness = 4;
    const int golem_row = define_card(golem);
    const int red = define_card([] {
        CardRecipe r;
        r.colors = CARD_COLOR_RED;
        r.power = 2;
        r.toughness = 1;
        return r;
    }());
    put_in_play(1, golem_row);
    const int red_slot = put_in_play(1, red);
    card(1, red_slot).color = CARD_COLOR_RED;
    put_in_hand(1, red);
    put_in_hand(0, red);
    global_graveyard_slots[0][0] = basic_land_row(COLOR_GREEN);
    // A stale count is planted so that the rebuild has something to wipe; a summary that added to
    // the old figures would not return to 0.
    g_duel_summary[SUMMARY_LANDS_PLAYED] = 5;
    g_life[1] = 13;
    rebuild_battlefield_summary();
    EXPECT_EQ(g_duel_summary[1], 13);
    // The golem counts as a creature and as an artifact, so two cards in play give two creatures
    // and one artifact. Each count is found at its base index plus the player number.
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 1], 2);
    EXPECT_EQ(g_duel_summary[SUMMARY_ARTIFACTS + 1], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_LANDS_PLAYED], 0);
    // Index 7 holds the sum over the creatures whatever their colour: 3 from the golem and 2 from
    // the red one. The red card in hand adds nothing.
    EXPECT_EQ(g_creature_power_by_color[1][7], 5);
    EXPECT_EQ(g_creature_toughness_by_color[1][COLOR_RED], 1);
    EXPECT_EQ(g_card_types_in_play[1], CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(g_graveyard_card_types[0], CARD_TYPE_LAND);
}

TEST_F(TurnStepTest, TheDecisionPointOutsideASearchEndsTheTurnAtTheEndOfTurnStop)
{
    RecordingScreen sounds;
    sounds.install();
    int state = 6;
    int mode = 1;
    int flag = 1;
    // The stop must match both the phase and the player. Reaching it uses it up, so g_stop_phase
    // reads -1 afterwards, and the state passed in as 6 comes back as -1.
    g_stop_phase = PHASE_END_OF_TURN;
    g_stop_phase_player = 0;
    EXPECT_EQ(ai_decision_phase(0, &state, &mode, &flag), 0);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(g_current_phase, PHASE_END_OF_TURN);
    EXPECT_EQ(g_stop_phase, -1);
    ASSERT_FALSE(sounds.sounds.empty());
    EXPECT_EQ(sounds.sounds.back(), 5);
}

TEST_F(TurnStepTest, PoisonInASimulationCountsAsLifeMinus99AndTheDuelGoesOn)
{
    g_poison_counters[0] = 10;
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(check_duel_finished(), 0);
    EXPECT_EQ(g_life[0], -99);
    // Only the mode changes between the two calls: the same ten counters that let a simulation go
    // on now finish the duel.
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(check_duel_finished(), 1);
}

}  // namespace
}  // namespace duelfx
