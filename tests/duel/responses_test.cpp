// Response windows and phase stops: who is offered what, when the human is asked and when not, stop markers,
// the pass over a pending mandatory action, the computer's immediate choices, and the stop prompts.
#include <vector>

#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_ai.h"
#include "duel/duel_kill.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_responses.h"
#include "duel/duel_turn.h"
#include "duel/duel_texts.h"
#include "scripted_cards.h"
#include "shipped_texts_kit.h"
#include "support/test_support.h"

using namespace duelfx;

namespace {

class ResponsesTest : public StackDuelTest {
protected:
    // A creature with an instant-speed ability that taps it (usable in any window while untapped).
    int define_prodder()
    {
        CardRecipe recipe;
        recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
        const int row = define_scripted(recipe, [](int p, int c, int e) {
            CardInstance& self = card(p, c);
            if (e == EVENT_CAN_ACTIVATE) return (self.state & STATE_TAPPED) ? 0 : 99;
            if (e == EVENT_ACTIVATE) self.state |= STATE_TAPPED;
            return 0;
        });
        global_cards_data[row].timing = static_cast<int8_t>(0xff);
        return row;
    }
    int mode2_requests(const ScriptedChooser& chooser)
    {
        int n = 0;
        for (const DuelChoiceRequest& request : chooser.requests) n += request.request_mode == 2;
        return n;
    }
};

TEST_F(ResponsesTest, PhaseStopsAreHonouredForEachPlayersTurns)
{
    struct Case {
        int turn;
        uint8_t human_turn_stop;
        uint8_t computer_turn_stop;
        bool asked;
    };
    const Case cases[] = {
        {0, 1, 0, true}, {0, 0, 1, false}, {1, 0, 1, true}, {1, 1, 0, false}, {0, 0, 0, false}, {1, 0, 0, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << test.turn << " stops " << int(test.human_turn_stop) << "/"
                                        << int(test.computer_turn_stop));
        reset_duel_for_test();
        card_scripts().clear();
        std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
        g_current_player = test.turn;
        g_phase_response_window_open = 1;
        g_duel_phase_stop_settings.stops[0][20] = test.human_turn_stop;
        g_duel_phase_stop_settings.stops[1][20] = test.computer_turn_stop;
        const int prodder = put_in_play(0, define_prodder());
        ScriptedChooser chooser;
        chooser.install();

        allow_response(WINDOW_KIND_PHASE, 20, "Main phase", 20);
        EXPECT_EQ(mode2_requests(chooser), test.asked ? 1 : 0);
        EXPECT_FALSE(card(0, prodder).state & STATE_TAPPED) << "passing acts on nothing";
    }
}

TEST_F(ResponsesTest, AWindowOfAStopOnlyKindOpensOnlyAtAStop)
{
    int asked = 0;
    const int row = define_scripted(CardRecipe{}, [&asked](int, int, int e) {
        if (e == EVENT_CAN_ACTIVATE) ++asked;
        return 0;
    });
    global_cards_data[row].flags = ROW_FLAG_ACTIVATED_INSTANT;
    put_in_play(0, row);
    allow_response(0, 20, "Main phase", 20);
    EXPECT_EQ(asked, 0) << "no stop: the window is not even opened";
    g_duel_phase_stop_settings.stops[0][20] = 1;
    allow_response(0, 20, "Main phase", 20);
    EXPECT_GT(asked, 0);
}

TEST_F(ResponsesTest, AStopMarkerPassesThroughTheWindowsBeforeItsPhaseAndStopsAtIt)
{
    const int prodder = put_in_play(0, define_prodder());
    g_phase_response_window_open = 1;
    for (int phase = 21; phase <= 24; ++phase) g_duel_phase_stop_settings.stops[0][phase] = 1;
    g_stop_phase_player = 0;
    g_stop_phase = 24;
    ScriptedChooser chooser;
    chooser.install();
    for (int phase = 21; phase <= 23; ++phase) {
        g_current_phase = phase;
        allow_response(WINDOW_KIND_PHASE, phase, "Combat", phase);
        EXPECT_EQ(mode2_requests(chooser), 0) << "phase " << phase << " is passed through";
        EXPECT_EQ(g_stop_phase, 24) << "the marker waits for its phase";
        EXPECT_EQ(g_phase_stop_suppressed, 0);
    }
    g_current_phase = 24;
    allow_response(WINDOW_KIND_PHASE, 24, "Combat", 24);
    EXPECT_EQ(mode2_requests(chooser), 1) << "the marker's phase stops";
    EXPECT_FALSE(card(0, prodder).state & STATE_TAPPED);

    // A marker the duel has gone past is cleared by the next window.
    g_stop_phase_player = 0;
    g_stop_phase = 24;
    g_current_phase = 26;
    allow_response(WINDOW_KIND_PHASE, 26, "Damage", 26);
    EXPECT_EQ(g_stop_phase, -1);
    EXPECT_EQ(g_stop_phase_player, -1);
}

TEST_F(ResponsesTest, ShouldSkipPhaseFollowsTheMarker)
{
    struct Case {
        int marker_player;
        int marker_phase;
        int trigger;
        int simulation;
        int expected;
        bool cleared;
    };
    const Case cases[] = {
        {-1, -1, -1, 0, 0, false},  // no marker
        {0, 24, -1, 0, 1, false},   // ahead
        {1, 20, -1, 0, 1, false},   // the other player's
        {0, 20, 211, 0, 1, false},  // at the marker's phase while a trigger is offered
        {0, 20, -1, 0, 0, false},   // at the marker's phase
        {0, 10, -1, 0, 0, true},    // behind: cleared
        {0, 24, -1, 1, 0, false},   // never in the simulation
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "marker " << test.marker_player << "/" << test.marker_phase);
        g_current_player = 0;
        g_current_phase = 20;
        g_stop_phase_player = test.marker_player;
        g_stop_phase = test.marker_phase;
        g_trigger_condition = test.trigger;
        g_duel_ai_mode_state = test.simulation;
        EXPECT_EQ(should_skip_phase(), test.expected);
        EXPECT_EQ(g_stop_phase == -1, test.cleared || test.marker_phase == -1);
        g_trigger_condition = -1;
        g_duel_ai_mode_state = 0;
    }
}

TEST_F(ResponsesTest, WhetherAPlayerCanStopAtAPhase)
{
    g_phase_response_window_open = 1;
    g_current_action_event_code = 20;
    g_duel_phase_stop_settings.stops[0][4] = 1;
    g_duel_phase_stop_settings.stops[0][32] = 1;
    for (int phase : {2, 3, 4, 5}) EXPECT_EQ(player_can_stop_at_phase(0, phase), 1) << "upkeep phase " << phase;
    for (int phase : {32, 34, 37}) EXPECT_EQ(player_can_stop_at_phase(0, phase), 1) << "end phase " << phase;
    EXPECT_EQ(player_can_stop_at_phase(0, 20), 0);
    g_current_player = 1;
    EXPECT_EQ(player_can_stop_at_phase(0, 4), 0) << "the computer's turns have their own stops";
    g_current_player = 0;

    g_stop_phase_player = 0;
    g_stop_phase = 20;
    EXPECT_EQ(player_can_stop_at_phase(0, 20), 1) << "a marker replaces the stop bytes";
    EXPECT_EQ(player_can_stop_at_phase(0, 4), 0);
    EXPECT_EQ(player_can_stop_at_phase(1, 20), 1);
    g_stop_phase = g_stop_phase_player = -1;
    EXPECT_EQ(player_can_stop_at_phase(1, 4), 0) << "the computer stops only at a marker";

    g_phase_stop_suppressed = 1;
    EXPECT_EQ(player_can_stop_at_phase(0, 4), 0);
    g_phase_stop_suppressed = 0;
    g_phase_response_window_open = 0;
    EXPECT_EQ(player_can_stop_at_phase(0, 4), 0);
    g_phase_response_window_open = 1;
    g_current_action_event_code = 210;
    EXPECT_EQ(player_can_stop_at_phase(0, 4), 0);
    g_current_action_event_code = 20;
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(player_can_stop_at_phase(0, 4), 0);
    g_duel_ai_mode_state = 0;
}

TEST_F(ResponsesTest, WhichWindowsAllowStops)
{
    const std::pair<int, int> cases[] = {{20, 1},  {4, 1},   {105, 1}, {106, 0}, {137, 0}, {138, 1}, {198, 1},
                                         {199, 0}, {207, 0}, {208, 1}, {210, 0}, {217, 0}, {218, 1}, {219, 0},
                                         {220, 0}, {221, 1}, {-1, 1}};
    for (const auto& [code, allowed] : cases) {
        g_current_action_event_code = code;
        EXPECT_EQ(is_phase_stop_allowed_for_current_event(), allowed) << "window " << code;
    }
    g_current_action_event_code = WINDOW_DAMAGE_PREVENTION;
    g_attacking_creature_count = 0;
    EXPECT_EQ(is_phase_stop_allowed_for_current_event(), 0);
    g_attacking_creature_count = 1;
    EXPECT_EQ(is_phase_stop_allowed_for_current_event(), 1);
}

// A creature with an upkeep cost of one green mana (not destroyed when unpaid).
int define_upkeep_creature()
{
    return define_scripted(CardRecipe{}, [](int p, int c, int e) {
        if (e == EVENT_DECLARE_UPKEEP_COST && is_subject(p, c)) {
            card(p, c).cost_flags |= COST_UPKEEP_DUE;
            card(p, c).upkeep_cost[COLOR_GREEN] = 1;
        }
        return 0;
    });
}

TEST_F(ResponsesTest, PassingWithAMandatoryActionPendingHasTheNextOfferTakeIt)
{
    RecordingScreen screen;
    screen.install();
    screen.dialog_answers.push_back(1);  // the upkeep is not paid
    g_current_phase = 4;
    const int keeper = put_in_play(0, define_upkeep_creature());
    const int prodder = put_in_play(0, define_prodder());
    ScriptedChooser chooser;
    chooser.install();  // the human passes whenever asked

    allow_response(WINDOW_KIND_PHASE, 4, "Upkeep", WINDOW_UPKEEP);
    EXPECT_EQ(mode2_requests(chooser), 1) << "asked once (an optional action was there too), then not again";
    EXPECT_EQ(screen.dialog_texts.size(), 1u) << "the pending upkeep was taken up without asking";
    EXPECT_EQ(card(0, keeper).cost_flags & (COST_UPKEEP_DUE | COST_UPKEEP_HANDLED), COST_UPKEEP_HANDLED);
    EXPECT_FALSE(card(0, prodder).state & STATE_TAPPED);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(g_response_window_serial, 0) << "the outermost window's close forgets the pass";
    EXPECT_EQ(g_phase_stop_suppressed, 0);
}

TEST_F(ResponsesTest, UpkeepCostsAreDeclaredAnewExceptForHandledCards)
{
    std::vector<int> order;
    const int row = define_scripted(CardRecipe{}, [&order](int p, int c, int e) {
        if ((e == EVENT_DECLARE_UPKEEP_COST || e == EVENT_DECLARE_UNTAP_COST) && is_subject(p, c)) {
            order.push_back(e);
            EXPECT_EQ(g_trigger_condition, -1);
        }
        return 0;
    });
    const int fresh = put_in_play(0, row);
    const int handled = put_in_play(1, row);
    card(0, fresh).cost_flags = COST_UPKEEP_PAID | COST_UNTAP_DUE;
    card(0, fresh).upkeep_cost[COLOR_RED] = 2;
    card(0, fresh).untap_cost[COLOR_BLUE] = 1;
    card(1, handled).cost_flags = COST_UPKEEP_HANDLED | COST_UPKEEP_DUE;
    card(1, handled).upkeep_cost[COLOR_RED] = 3;
    g_trigger_condition = TRIGGER_UPKEEP_BEGINS;

    reset_upkeep_costs();
    EXPECT_EQ(order, (std::vector<int>{EVENT_DECLARE_UPKEEP_COST, EVENT_DECLARE_UNTAP_COST}));
    EXPECT_EQ(card(0, fresh).cost_flags, 0u);
    EXPECT_EQ(card(0, fresh).upkeep_cost[COLOR_RED], 0);
    EXPECT_EQ(card(0, fresh).untap_cost[COLOR_BLUE], 0);
    EXPECT_EQ(card(1, handled).cost_flags, COST_UPKEEP_HANDLED | COST_UPKEEP_DUE);
    EXPECT_EQ(card(1, handled).upkeep_cost[COLOR_RED], 3);
    EXPECT_EQ(g_trigger_condition, TRIGGER_UPKEEP_BEGINS);
    g_trigger_condition = -1;
}

TEST_F(ResponsesTest, AnInterruptCastInResponseLimitsTheRestOfTheOfferToInterrupts)
{
    CardRecipe interrupt;
    interrupt.type = CARD_TYPE_INTERRUPT;
    interrupt.colors = CARD_COLOR_BLUE;
    interrupt.colored_cost = 0;
    interrupt.generic_cost = 0;
    CardRecipe instant = interrupt;
    instant.type = CARD_TYPE_INSTANT;
    auto castable = [](int p, int c, int e) {
        if (e == EVENT_CAN_CAST) return 99;
        if (e == EVENT_RESOLVE) kill_card(p, c, KILL_DESTROY);
        return 0;
    };
    const int first = put_in_hand(0, define_scripted(interrupt, castable));
    const int second = put_in_hand(0, define_scripted(interrupt, castable));
    const int fast = put_in_hand(0, define_scripted(instant, castable));
    g_current_player = 1;
    g_phase_response_window_open = 1;
    g_duel_phase_stop_settings.stops[1][20] = 1;
    g_response_action_mask = -1;
    g_response_processing_flags = 1;
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(0, first);

    EXPECT_EQ(process_response_actions(0, "Respond"), 2);
    EXPECT_EQ(heard(0, first, EVENT_RESOLVE), 1);
    EXPECT_EQ(g_response_card_type_mask, CARD_TYPE_INTERRUPT);
    EXPECT_EQ(get_card_response_action_type(0, fast), 0) << "no instant for the rest of the offer";
    EXPECT_EQ(get_card_response_action_type(0, second), 3);
    g_response_card_type_mask = 0x30;
    EXPECT_EQ(get_card_response_action_type(0, fast), 3);
}

TEST_F(ResponsesTest, ACastInTheCastWindowOpensWindowsForInterruptsOnly)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_INSTANT;
    recipe.colored_cost = 0;
    recipe.generic_cost = 0;
    const int instant = put_in_hand(0, define_scripted(recipe, [](int, int, int e) { return e == EVENT_CAN_CAST ? 99 : 0; }));
    g_response_card_type_mask = 0x30;
    EXPECT_EQ(get_card_response_action_type(0, instant), 3);
    g_responses_interrupts_only = 1;
    EXPECT_EQ(get_card_response_action_type(0, instant), 0);
    g_responses_interrupts_only = 0;
    g_land_can_be_played |= TURN_PREVENTION_WINDOW;
    EXPECT_EQ(get_card_response_action_type(0, instant), 0) << "no plain instant in the damage-prevention window";
    global_cards_data[card(0, instant).internal_card_id].flags |= 0x4;
    EXPECT_EQ(get_card_response_action_type(0, instant), 3) << "a prevention card may";
}

// A creature of the computer that may regenerate in the regeneration window: its ability shields it, and
// the shield keeps it in play when the graveyard pass comes.
int define_regenerator(bool forced)
{
    CardRecipe recipe;
    recipe.flags = ROW_FLAG_ACTIVATED_INSTANT;
    const int row = define_scripted(recipe, [forced](int p, int c, int e) {
        CardInstance& self = card(p, c);
        switch (e) {
        case EVENT_CAN_ACTIVATE:
            if (self.scratch != 0 || !(g_land_can_be_played & TURN_REGENERATION_WINDOW)) return 0;
            if (forced) g_activation_event_flags |= 0x2;
            return 99;
        case EVENT_ACTIVATE:
            self.scratch = 1;
            g_upkeep_payment_completed = 1;  // resolves without a window of its own
            return 0;
        case EVENT_LEAVES_PLAY:
            if (is_subject(p, c) && self.scratch) g_event_result = 1;
            return 0;
        default: return 0;
        }
    });
    global_cards_data[row].timing = static_cast<int8_t>(0xff);
    return row;
}

TEST_F(ResponsesTest, InTheRegenerationWindowTheComputerChoosesAtOnce)
{
    for (const int simulation : {0, 1}) {
        SCOPED_TRACE(simulation ? "in the simulation" : "in real play");
        reset_duel_for_test();
        card_scripts().clear();
        const int slot = put_in_play(1, define_regenerator(true));
        g_duel_ai_mode_state = simulation;
        kill_card(1, slot, KILL_DESTROY);
        ASSERT_NE(pending_killed_card_handler, nullptr) << "the creature waits, dying";
        regenerate_or_graveyard_triggers();
        g_duel_ai_mode_state = 0;
        EXPECT_EQ(is_in_play(1, slot), 1) << "it regenerated";
        EXPECT_EQ(card(1, slot).scratch, 1);
        EXPECT_EQ(g_selected_response_internal_card_id, card(1, slot).internal_card_id);
        EXPECT_EQ(g_stack_size, 0);
    }
}

TEST_F(ResponsesTest, TheComputersRecordedResponseIsReplayedInRealPlay)
{
    const int slot = put_in_play(1, define_regenerator(false));
    // The search kept the first candidate of the window: the regenerator.
    keep_ai_line({{slot | AI_TARGET_PLAYER1 | AI_TARGET_IN_PLAY, 0}});
    kill_card(1, slot, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(is_in_play(1, slot), 1);
    EXPECT_EQ(g_recorded_action_count, 1) << "the replay read the kept entry";
    ASSERT_GT(g_ai_trial_action_count, 0);
    EXPECT_EQ(g_ai_action_score_table[g_ai_trial_action_count - 1], slot) << "the chosen card is noted";

    // Without a line to replay, the computer passes.
    reset_duel_for_test();
    card_scripts().clear();
    const int other = put_in_play(1, define_regenerator(false));
    kill_card(1, other, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(card(1, other).internal_card_id, -1);
}

TEST_F(ResponsesTest, ATriggerOfferedToTheComputerLetsItsWaitingCardAct)
{
    int acted = 0;
    const int row = define_scripted(CardRecipe{}, [&acted](int p, int c, int e) {
        if (e == EVENT_WANTS_TO_ACT && is_subject(p, c) && g_trigger_condition == TRIGGER_TURN_ENDS)
            g_event_result |= 2;
        if (e == EVENT_ACT_NOW && is_subject(p, c)) ++acted;
        return 0;
    });
    put_in_play(1, row);
    dispatch_trigger(1, TRIGGER_TURN_ENDS, "Turn ends", 0);
    EXPECT_EQ(acted, 1) << "acted once; marked as acted for the rest of the offer";
    EXPECT_EQ(g_stack_size, 0);
}

// A card waiting for the trigger offered (its pending trigger code is the trigger's) is taken up, by the
// classification of a card's action as by the computer's pick, only when it can act now: a death waiting for the
// graveyard order always (the pending-kill handler finishes it), anything else as a card that answers the
// trigger, so not while a triggered action resolves, even with the handler at work. Taken up, it asks for the offer
// again; taken up when it cannot act, it would have the offer come back to the same board for ever.
TEST_F(ResponsesTest, AWaitingCardIsTakenUpOnlyWhenItCanActNow)
{
    struct Case {
        const char* what;
        bool death;      // a creature destroyed, waiting for the graveyard order; else a to-graveyard record
        bool resolving;  // a triggered action resolves
        bool handler;    // the pending-kill handler is at work (a graveyard pass)
        bool taken;
    };
    const Case cases[] = {
        {"a record, nothing resolving", false, false, false, true},
        {"a record, while a triggered action resolves", false, true, false, false},
        {"a record, while a triggered action resolves, in a graveyard pass", false, true, true, false},
        {"a death waiting for the graveyard order, while a triggered action resolves", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        const int record_row = define_scripted(CardRecipe{}, [](int p, int card, int e) {
            if (e == EVENT_WANTS_TO_ACT && is_subject(p, card) && g_trigger_condition == TRIGGER_TO_GRAVEYARD &&
                g_current_turn == p)
                g_event_result |= 2;
            return 0;
        });
        const int waiting = put_in_play(1, c.death ? define_creature(2, 2) : record_row);
        int trigger = TRIGGER_TO_GRAVEYARD;
        if (c.death) {
            kill_card(1, waiting, KILL_DESTROY);
            trigger = TRIGGER_GRAVEYARD_ORDER;
        } else {
            card(1, waiting).pending_trigger_code = TRIGGER_TO_GRAVEYARD;
            card(1, waiting).kill_mode = KILL_RULE;
        }
        pending_killed_card_handler = c.handler ? process_killed_card : nullptr;
        ASSERT_EQ(card(1, waiting).pending_trigger_code, trigger);
        g_trigger_condition = trigger;
        g_current_turn = 1;
        g_ai_search_result = c.resolving ? 1 : 0;
        g_activation_dispatch_flags = 0;
        EXPECT_EQ(get_card_response_action_type(1, waiting), c.taken ? 2 : 0) << "classified";
        EXPECT_EQ(g_activation_dispatch_flags & 0x4, c.taken ? 0x4 : 0) << "the offer asked for again";
        g_activation_dispatch_flags = 0;
        EXPECT_EQ(choose_response_card(1), c.taken ? waiting : -1) << "the computer's pick";
        EXPECT_EQ(g_activation_dispatch_flags & 0x4, c.taken ? 0x4 : 0) << "the offer asked for again";
        g_ai_search_result = 0;
        g_trigger_condition = -1;
        pending_killed_card_handler = nullptr;
    }
}

// A card waiting for a trigger (its pending trigger code) that an offer passes over while a triggered action
// resolves is offered that trigger again as soon as the action has resolved, within the offer the action was taken
// in, and acts once. Only a trigger that passed it over comes again: one the action offered to the other player, or
// did not offer at all, has not come for the card yet, and offered now it would act before what it waits for.
TEST_F(ResponsesTest, ATriggerThatPassedOverAWaitingCardIsOfferedAgainAsTheTriggeredActionEnds)
{
    struct Case {
        const char* what;
        int waits_for;
        int offered;       // the trigger the action offers
        bool to_its_player;  // on behalf of the waiting card's player, else the other's
        bool acts;
    };
    const Case cases[] = {
        {"waits for the to-graveyard trigger, which the action offers", TRIGGER_TO_GRAVEYARD, TRIGGER_TO_GRAVEYARD,
         true, true},
        {"waits for the damage trigger, which the action offers", TRIGGER_DAMAGE_DEALT, TRIGGER_DAMAGE_DEALT, true,
         true},
        {"waits for the damage trigger; the action offers another", TRIGGER_DAMAGE_DEALT, TRIGGER_TO_GRAVEYARD, true,
         false},
        {"waits for the damage trigger; the action offers it to the other player", TRIGGER_DAMAGE_DEALT,
         TRIGGER_DAMAGE_DEALT, false, false},
    };
    for (const Case& c : cases)
        for (const int seat : {0, 1})
            for (const bool trial : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << (seat == 0 ? ", the human's" : ", the computer's")
                                                << (trial ? " in the computer's look-ahead" : " in the duel"));
                TearDown();
                SetUp();
                std::vector<int> acted_at;  // the trigger offered each time the waiting card acted
                bool resolving_then = false;
                const int waiting_row = define_scripted(CardRecipe{}, [&](int p, int card, int e) {
                    CardInstance& self = global_card_instances[p][card];
                    if (!is_subject(p, card) || g_trigger_condition != self.pending_trigger_code || g_current_turn != p)
                        return 0;
                    if (e == EVENT_WANTS_TO_ACT) g_event_result |= 2;
                    if (e == EVENT_ACT_NOW) {
                        acted_at.push_back(g_trigger_condition);
                        self.pending_trigger_code = 0;
                    }
                    return 0;
                });
                const int offered_to = c.to_its_player ? seat : 1 - seat;
                const int actor_row = define_scripted(CardRecipe{}, [&](int p, int card, int e) {
                    if (!is_subject(p, card) || g_trigger_condition != TRIGGER_TURN_ENDS || g_current_turn != p)
                        return 0;
                    if (e == EVENT_WANTS_TO_ACT) g_event_result |= 2;
                    if (e == EVENT_ACT_NOW) {
                        dispatch_trigger(offered_to, c.offered, duel_trigger_name_text(c.offered), 0);
                        resolving_then = g_ai_search_result != 0;
                    }
                    return 0;
                });
                const int waiting = put_in_play(seat, waiting_row);
                card(seat, waiting).pending_trigger_code = c.waits_for;
                put_in_play(seat, actor_row);
                g_current_player = seat;
                g_duel_ai_mode_state = trial ? 1 : 0;
                dispatch_trigger(seat, TRIGGER_TURN_ENDS, duel_trigger_name_text(TRIGGER_TURN_ENDS), 0);
                g_duel_ai_mode_state = 0;
                ASSERT_TRUE(resolving_then) << "the action offered the trigger while it resolved";
                EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
                // Acted once, at its trigger, before the offer the action was taken in ended; or not at all.
                EXPECT_EQ(acted_at, c.acts ? std::vector<int>{c.waits_for} : std::vector<int>{});
                EXPECT_EQ(card(seat, waiting).pending_trigger_code, c.acts ? 0 : c.waits_for);
            }
}

// A phased-out card is no card in play to a trigger: even a card that answers the offer for every card, whatever
// the question is about, does not make it one to act on. Acted on, it could only be passed by (nothing acts for
// it), and the offer, told a card must act, came back to the same board for ever.
TEST_F(ResponsesTest, APhasedOutCardIsOfferedNoTriggerWhateverAnswersForIt)
{
    struct Case {
        const char* what;
        int offered;
        bool trial;
    };
    const Case cases[] = {
        {"offered to the human, in the duel", 0, false},
        {"offered to the human, in the computer's look-ahead", 0, true},
        {"offered to the computer, in the duel", 1, false},
        {"offered to the computer, in the computer's look-ahead", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::vector<CardTargetPair> acted_for;
        const int listener = define_scripted(CardRecipe{}, [&acted_for](int, int, int e) {
            if (g_trigger_condition != TRIGGER_LEAVES_PLAY) return 0;
            if (e == EVENT_WANTS_TO_ACT) g_event_result |= 2;
            if (e == EVENT_ACT_NOW) acted_for.push_back(CardTargetPair{g_affected_card_controller, g_affected_card});
            return 0;
        });
        put_in_play(c.offered, listener);
        for (int p = 0; p < DUEL_PLAYERS; ++p) card(p, put_in_play(p, define_creature(2, 2))).state |= STATE_PHASED_OUT;
        g_current_player = c.offered;
        g_duel_ai_mode_state = c.trial ? 1 : 0;
        dispatch_trigger(c.offered, TRIGGER_LEAVES_PLAY, "Leaves play", 0);
        g_duel_ai_mode_state = 0;
        EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
        EXPECT_FALSE(acted_for.empty()) << "the listener acted for itself";
        for (const CardTargetPair& subject : acted_for)
            EXPECT_EQ(card(subject.player, subject.card).state & STATE_PHASED_OUT, 0u)
                << "acted for the phased-out card " << subject.player << "/" << subject.card;
    }
}

TEST_F(ResponsesTest, TheHumansResponseCastsAreTauntedAtMostOneTimeInThree)
{
    RecordingScreen screen;
    screen.install();
    CardRecipe recipe;
    recipe.type = CARD_TYPE_INSTANT;
    recipe.generic_cost = 0;
    const int row = define_scripted(recipe, [](int, int, int e) { return e == EVENT_CAN_CAST ? 99 : 0; });
    const int instant = put_in_hand(0, row);
    put_in_play(0, basic_land_row(COLOR_GREEN));
    reassess_all_cards_and_mana();
    constexpr int offers = 30;
    for (int i = 0; i < offers; ++i) {
        ScriptedChooser chooser;
        chooser.install();
        chooser.pick(0, instant);
        chooser.done();  // the payment is cancelled: the cast does not go through
        g_current_player = 1;
        g_response_action_mask = -1;
        g_response_processing_flags = 1;
        g_affected_card_context_flags = 1;  // a response window: the human is asked
        process_response_actions(0, "Respond");
        ASSERT_EQ(chooser.requests.size(), 2u);
        ASSERT_EQ(card(0, instant).state & STATE_ON_STACK, 0u);
    }
    EXPECT_GT(screen.taunts.size(), 0u);
    EXPECT_LT(screen.taunts.size(), static_cast<size_t>(offers / 2));
    for (const std::string& taunt : screen.taunts) EXPECT_EQ(taunt, "I knew that was coming.");
}

TEST_F(ResponsesTest, AStopPromptAsksUntilDoneAndTapsTheManaSourcesPicked)
{
    const int forest = put_in_play(0, basic_land_row(COLOR_GREEN));
    reassess_all_cards_and_mana();
    ScriptedChooser chooser;
    chooser.install();
    EXPECT_EQ(prompt_stop_phase_anyway(20), -1);
    EXPECT_TRUE(chooser.requests.empty()) << "no stop, no marker: nothing is asked";

    g_duel_phase_stop_settings.stops[0][20] = 1;
    g_stop_phase_player = 0;
    g_stop_phase = 20;
    chooser.pick(0, forest);
    chooser.done();
    EXPECT_EQ(prompt_stop_phase_anyway(20), -1);
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_TRUE(card(0, forest).state & STATE_TAPPED);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 1);
    EXPECT_EQ(g_stop_phase, -1) << "the marker is cleared before the human is asked";

    g_duel_ai_mode_state = 1;
    EXPECT_EQ(prompt_stop_phase_anyway(20), -1);
    EXPECT_EQ(chooser.requests.size(), 2u);
    g_duel_ai_mode_state = 0;
}

TEST_F(ResponsesTest, AChooserThatNeverAnswersIsAskedABoundedNumberOfTimes)
{
    const int prodder = put_in_play(0, define_prodder());
    (void)prodder;
    int asked = 0;
    struct Context {
        int* asked;
    } context{&asked};
    // Answers neither with a card nor with done: a mana-pool click of nobody.
    headless_duel_screen_set_chooser(
        [](void* raw, const DuelChoiceRequest*) {
            ++*static_cast<Context*>(raw)->asked;
            return DuelChoiceAnswer{-3, -1, -1, -1, 0};
        },
        &context);
    g_phase_response_window_open = 1;
    g_duel_phase_stop_settings.stops[0][20] = 1;
    allow_response(WINDOW_KIND_PHASE, 20, "Main phase", 20);
    EXPECT_GT(asked, 1);
    EXPECT_LE(asked, 1000);
    EXPECT_EQ(prompt_player_for_stop_action(0, "Stop"), -2);
}

TEST_F(ResponsesTest, PairListsAreSearchedUpToTheirCount)
{
    const CardTargetPair pairs[3] = {{0, 4}, {1, -1}, {1, 7}};
    EXPECT_EQ(contains_player_card_pair(pairs, 3, 1, 7), 1);
    EXPECT_EQ(contains_player_card_pair(pairs, 2, 1, 7), 0);
    EXPECT_EQ(contains_player_card_pair(pairs, 3, 1, -1), 1);
    EXPECT_EQ(contains_player_card_pair(pairs, 3, 0, 7), 0);
    EXPECT_EQ(contains_player_card_pair(nullptr, 3, 0, 4), 0);
}

}  // namespace

// The human's offers after the opponent plays a land, casts a creature or loses one, read with the texts the
// generator ships: each prompt names what it answers and ends its sentence once.
class ResponsePromptTest : public WithShippedTexts<ResponsesTest> {};

TEST_F(ResponsePromptTest, TheOffersAfterTheOpponentsPlayNameTheCard)
{
    enum class Play { Land, Creature, CreatureWithLastingEffect, Destroyed, InstantAfterLand, SorceryAfterLand };
    struct Case {
        Play play;
        const char* before;  // what the prompt says of the card, before its name
        const char* words;   // and after it
    };
    const Case cases[] = {
        {Play::Land, "", " coming into play."},
        {Play::Creature, "", " coming into play."},
        // Its arrival gives it a lasting effect, an instance of an effect row newer than the creature.
        {Play::CreatureWithLastingEffect, "", " coming into play."},
        {Play::Destroyed, "", " being destroyed."},
        // A land played earlier in the turn is the caster's newest permanent; the spell brought none.
        {Play::InstantAfterLand, "the end of ", "."},
        {Play::SorceryAfterLand, "the end of ", "."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "play " << static_cast<int>(test.play));
        reset_duel_for_test();
        card_scripts().clear();
        std::memset(&g_duel_phase_stop_settings, 0, sizeof(g_duel_phase_stop_settings));
        g_current_player = 1;
        g_current_phase = PHASE_MAIN;
        for (int land = 0; land < 2; ++land) put_in_play(1, basic_land_row(COLOR_GREEN));
        put_in_play(0, define_prodder());  // so that the human has something to answer with
        ScriptedChooser chooser;
        chooser.install();  // every offer passed

        int played = -1;
        std::string land_name;
        if (test.play == Play::Land) {
            played = put_in_hand(1, basic_land_row(COLOR_RED));
            ASSERT_EQ(resolve_cast_card(1, played), 1);
        } else if (test.play == Play::Creature || test.play == Play::CreatureWithLastingEffect) {
            const bool effect = test.play == Play::CreatureWithLastingEffect;
            played = put_in_hand(1, define_scripted(CardRecipe{}, [effect](int p, int c, int e) {
                if (effect && e == EVENT_RESOLVE) {
                    EXPECT_NE(create_legacy_effect(p, c, LEGACY_EFFECT_PUMP, p, c), -1);
                }
                return 0;
            }));
            reassess_all_cards_and_mana();
            ASSERT_EQ(resolve_cast_card(1, played), 1);
        } else if (test.play == Play::Destroyed) {
            played = put_in_play(1, define_creature(2, 2));
            kill_card(1, played, KILL_DESTROY);
            regenerate_or_graveyard_triggers();
        } else {
            const int land = put_in_hand(1, basic_land_row(COLOR_RED));
            ASSERT_EQ(resolve_cast_card(1, land), 1);
            land_name = global_cards_data[card(1, land).internal_card_id].short_name;
            chooser.prompts.clear();
            CardRecipe spell;
            spell.type = test.play == Play::InstantAfterLand ? CARD_TYPE_INSTANT : CARD_TYPE_SORCERY;
            spell.generic_cost = 0;
            played = put_in_hand(1, define_scripted(spell, [](int p, int c, int e) {
                if (e == EVENT_RESOLVE) kill_card(p, c, KILL_DESTROY);
                return e == EVENT_CAN_CAST ? 1 : 0;
            }));
            const int row = card(1, played).internal_card_id;
            reassess_all_cards_and_mana();
            ASSERT_EQ(resolve_cast_card(1, played), 1);
            card(1, played).base_internal_card_id = row;  // the name below is the spell's, gone from its slot
        }
        const std::string name = global_cards_data[card(1, played).internal_card_id == -1
                                                       ? card(1, played).base_internal_card_id
                                                       : card(1, played).internal_card_id]
                                     .short_name;
        ASSERT_FALSE(name.empty());
        ASSERT_FALSE(chooser.prompts.empty()) << "the human was offered a response";
        bool named = false;
        std::string offers;
        for (const std::string& prompt : chooser.prompts) {
            SCOPED_TRACE(prompt);
            offers += "\n  " + prompt;
            EXPECT_EQ(prompt.find(" ."), std::string::npos) << "a word is missing before the stop";
            EXPECT_EQ(prompt.find(".."), std::string::npos);
            named = named || prompt.find("answer " + std::string(test.before) + name + test.words) != std::string::npos;
            if (!land_name.empty()) {
                EXPECT_EQ(prompt.find(land_name), std::string::npos) << "the land played earlier is no news";
            }
        }
        EXPECT_TRUE(named) << "no offer names " << test.before << name << test.words << "; the offers:" << offers;
    }
}
