// Events and behaviour dispatch: who hears a walk and in which order, single-card events and the restricted
// windows, the event context across nested re-entry, trigger offers, visitors and the duel's exit.
#include "duel_fixture.h"

using namespace duelfx;

namespace {

// Runs the engine's dispatch calls against small hand-built duels and judges them by what the card
// behaviours record. A test defines card rows with a chosen behaviour function, places cards,
// dispatches, then compares the logged player, card and event triples, the returned answer and the
// engine globals. DuelTest empties the duel and the call log before each test, which is why
// literal slot 0 can stand for a player's first card. Behaviours are plain functions without a
// context argument, so several of them talk to their test through variables at namespace scope;
// the fixture does not reset those, and each test must do so before it dispatches.
class DispatchTest : public DuelTest {};

// ---- walks ----------------------------------------------------------------------------------------------------

TEST_F(DispatchTest, CardsHearABroadcastInTimestampOrderWhateverTheirPlayers)
{
    const int row = define_creature(1, 1);
    const int a = put_in_play(1, row);
    const int b = put_in_play(0, row);
    const int c = put_in_play(1, row);
    const int hand = put_in_hand(0, row);
    const int stacked = put_in_hand(0, row);
    // This card is not in play, yet it is expected to hear the walk because it is on the stack;
    // the plain hand card beside it is not.
    card(0, stacked).state |= STATE_ON_STACK;
    const int phased = put_in_play(0, row);
    card(0, phased).state |= STATE_PHASED_OUT;
    // b is re-ordered: it now hears after every card made before this call.
    TENTATIVE_set_timestamps(0, b);

    dispatch_event(0, a, EVENT_START_OF_TURN);
    // a, c and stacked keep the order they were made in, and b comes last although it was made
    // second. The hand card and the phased-out card are absent.
    EXPECT_EQ(calls_of(EVENT_START_OF_TURN),
              (std::vector<Call>{{1, a, 106}, {1, c, 106}, {0, stacked, 106}, {0, b, 106}}));
    (void)hand;
}

TEST_F(DispatchTest, TheExtraListenerHearsEveryWalkAsSlot148)
{
    const int listener = define_creature(0, 0);
    const int row = define_creature(1, 1);
    put_in_play(0, row);
    // The global holds a card row, not a slot: the listener is never placed anywhere, and its
    // behaviour is called with the slot number EXTRA_LISTENER_SLOT after the card in play.
    g_opponent_starting_card_id_2 = listener;
    dispatch_event(0, 0, EVENT_END_OF_TURN);
    EXPECT_EQ(calls_of(EVENT_END_OF_TURN), (std::vector<Call>{{0, 0, 34}, {0, EXTRA_LISTENER_SLOT, 34}}));
    // With -1 there is no extra listener, so only the one card in play is left to hear the walk.
    g_opponent_starting_card_id_2 = -1;
    call_log().clear();
    dispatch_event(0, 0, EVENT_END_OF_TURN);
    EXPECT_EQ(calls_of(EVENT_END_OF_TURN).size(), 1u);
}

// A behaviour that, hearing event 106 about itself, dispatches a nested event and answers.
int nesting_behaviour(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    // Only the card the event is about nests. The inner walk carries a different event, so this
    // branch is not entered again from within it.
    if (event == EVENT_START_OF_TURN && is_subject(player, card)) {
        g_event_result += 5;
        // The other player and card -1 make the inner context differ from the outer one, so a
        // context that was not restored would show in the checks below. The 7 is set by this same
        // behaviour when it hears the end of turn.
        const int inner = dispatch_event(1 - player, -1, EVENT_END_OF_TURN);
        EXPECT_EQ(inner, 7);
        // Its own context is back after the nested walk.
        EXPECT_EQ(g_affected_card_controller, player);
        EXPECT_EQ(g_affected_card, card);
        EXPECT_EQ(g_event_result, 5);
        // Added after the nested walk to prove that the outer result is still live: 5 + 1 gives
        // the 6 the outer dispatch returns.
        g_event_result += 1;
    }
    if (event == EVENT_END_OF_TURN) g_event_result = 7;
    return 0;
}

TEST_F(DispatchTest, ANestedReEntryLeavesTheEventContextAsItWas)
{
    const int row = define_creature(1, 1, nesting_behaviour);
    const int slot = put_in_play(0, row);
    // Arbitrary, mutually distinct marks for the caller's context; the dispatch must put each one
    // back.
    g_affected_card_controller = 1;
    g_affected_card = 42;
    g_affected_internal_card_id = 99;
    g_affected_card_color = 4;
    g_attacking_card_controller = 0;
    g_attacking_card = 17;
    g_event_result = -3;
    // The walk starts its result from 0, not from the caller's -3: 0 + 5, then 7 inside the nested
    // walk, back to 5, then + 1.
    EXPECT_EQ(dispatch_event(0, slot, EVENT_START_OF_TURN), 6);
    EXPECT_EQ(g_affected_card_controller, 1);
    EXPECT_EQ(g_affected_card, 42);
    EXPECT_EQ(g_affected_internal_card_id, 99);
    EXPECT_EQ(g_affected_card_color, 4);
    EXPECT_EQ(g_attacking_card_controller, 0);
    EXPECT_EQ(g_attacking_card, 17);
    EXPECT_EQ(g_event_result, -3);
    EXPECT_EQ(g_affected_card_context_depth, 0);
}

TEST_F(DispatchTest, TheTriggerConditionIsHiddenFromOrdinaryWalks)
{
    int seen[3] = {0, 0, 0};
    static int* seen_ptr;
    // The lambda captures nothing so that it can serve as a card function, and it can name
    // seen_ptr only because that is static. The pointer is set on each run since the array lives
    // on this test's stack.
    seen_ptr = seen;
    const int row = define_creature(1, 1, [](int, int, int event) {
        if (event == EVENT_START_OF_TURN) seen_ptr[0] = g_trigger_condition;
        if (event == EVENT_WANTS_TO_ACT) seen_ptr[1] = g_trigger_condition;
        if (event == EVENT_ACT_NOW) seen_ptr[2] = g_trigger_condition;
        return 0;
    });
    put_in_play(0, row);
    g_trigger_condition = TRIGGER_LEAVES_PLAY;
    dispatch_event(0, 0, EVENT_START_OF_TURN);
    dispatch_event(0, 0, EVENT_WANTS_TO_ACT);
    dispatch_event(0, 0, EVENT_ACT_NOW);
    // An ordinary event sees -1 in place of the condition, while the two trigger events see the
    // real one. The caller's value is back once the walks are over.
    EXPECT_EQ(seen[0], -1);
    EXPECT_EQ(seen[1], TRIGGER_LEAVES_PLAY);
    EXPECT_EQ(seen[2], TRIGGER_LEAVES_PLAY);
    EXPECT_EQ(g_trigger_condition, TRIGGER_LEAVES_PLAY);
}

using DispatchDeathTest = DispatchTest;

TEST_F(DispatchDeathTest, TheContextStackRefusesToGrowPastItsLevelsOrPopWhatItDidNotPush)
{
    // The loop pushes one level more than the stack has. EXPECT_EXIT runs it in a child process,
    // so the pushes leave this process's depth at 0, which the pop below depends on.
    EXPECT_EXIT(
        {
            for (int i = 0; i <= DUEL_CONTEXT_LEVELS; ++i) push_affected_card_stack();
        },
        ::testing::ExitedWithCode(255), "event context stack is full");
    EXPECT_EXIT(pop_affected_card_stack(), ::testing::ExitedWithCode(255), "popped more often than pushed");
    // Filling the stack exactly to its limit is allowed; only the push after that is fatal.
    for (int i = 0; i < DUEL_CONTEXT_LEVELS; ++i) push_affected_card_stack();
    EXPECT_EQ(g_affected_card_context_depth, DUEL_CONTEXT_LEVELS);
    for (int i = 0; i < DUEL_CONTEXT_LEVELS; ++i) pop_affected_card_stack();
    EXPECT_EQ(g_affected_card_context_depth, 0);
}

// Makes one card the first time it hears the start of a turn.
bool token_made = false;
int token_row = -1;
int token_maker(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    // The flag limits the maker to one card per test, so the walk has exactly one card added to
    // it.
    if (event == EVENT_START_OF_TURN && !token_made) {
        token_made = true;
        put_in_play(player, token_row);
    }
    return 0;
}

// Fills the timestamp list with entries whose card is gone: each card is added and its slot then
// marked free through internal_card_id -1, while its timestamp entry stays behind. The cards go to
// player 1, so player 0's slots are not used up.
void add_stale_timestamps(int count)
{
    const int row = define_creature(1, 1);
    // Stops early once the last entry is taken, so a count as large as the list means "fill the
    // rest" and does not itself force a compaction.
    for (int i = 0; i < count && TENTATIVE_timestamp_player[DUEL_TIMESTAMP_ENTRIES - 1] == -1; ++i) {
        const int slot = add_card_to_hand(1, row);
        card(1, slot).internal_card_id = -1;
    }
}

TEST_F(DispatchTest, AWalkKeepsItsPlaceWhenACardMadeDuringItCompactsTheList)
{
    token_made = false;
    token_row = define_creature(1, 1);
    // The stale entries take places 0-99, so the maker lands at 100. A hundred more put the later
    // card at 201, and the last call fills the list so that the next card made must compact it.
    add_stale_timestamps(100);
    const int maker = put_in_play(0, define_creature(1, 1, token_maker));
    add_stale_timestamps(100);
    const int later = put_in_play(0, define_creature(1, 1));
    add_stale_timestamps(DUEL_TIMESTAMP_ENTRIES);
    ASSERT_EQ(card(0, maker).timestamp_index, 100);
    ASSERT_NE(TENTATIVE_timestamp_player[DUEL_TIMESTAMP_ENTRIES - 1], -1) << "the list is full";

    dispatch_event(0, -1, EVENT_START_OF_TURN);
    ASSERT_TRUE(token_made);
    const std::vector<Call> heard = calls_of(EVENT_START_OF_TURN);
    // The maker, the later card and the new card. Compaction moves the maker from 100 to 0 and the
    // later card to 1; a walk that went on from its old place 100 would miss the later card.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (Call{0, maker, 106}));
    EXPECT_EQ(heard[1], (Call{0, later, 106})) << "the card after the maker is neither skipped nor heard twice";
    EXPECT_EQ(heard[2].event, 106);
    // The new indices confirm that the compaction really took place during the walk.
    EXPECT_EQ(card(0, maker).timestamp_index, 0);
    EXPECT_EQ(card(0, later).timestamp_index, 1);
}

// ---- single-card events -----------------------------------------------------------------------------------------

int answer_one(int, int, int event)
{
    // The log entry carries zeros for player and card because the tests using this behaviour only
    // look at whether and how often it was called.
    call_log().push_back({0, 0, event});
    if (event == EVENT_CAN_ACTIVATE || event == EVENT_CAN_CAST) {
        // Leaves two side effects besides the answer, so a test can tell whether a voided answer
        // also had its traces removed.
        g_activation_event_flags |= 2;
        g_event_result = 4;
        return 1;
    }
    return 0;
}
int answer_ninety_nine(int, int, int event)
{
    return event == EVENT_CAN_ACTIVATE || event == EVENT_CAN_CAST ? 99 : 0;
}

TEST_F(DispatchTest, RestrictedWindowsVoidAnswersOtherThanNinetyNine)
{
    // Each case gives the row's flags, the window open at the time and the answer expected. An
    // answer of 1 stands with no window or with only the land-played bit, and becomes 0 in the
    // three restricted windows. A mana source keeps its 1 in the casting window unless its row
    // also has ROW_FLAG_ACTIVATED_INSTANT.
    struct Case {
        CardFunction function;
        uint32_t row_flags;
        int window;
        int event;
        int expected;
    } cases[] = {
        {answer_one, 0, 0, EVENT_CAN_CAST, 1},
        {answer_one, 0, TURN_CASTING_WINDOW, EVENT_CAN_CAST, 0},
        {answer_one, 0, TURN_PREVENTION_WINDOW, EVENT_CAN_ACTIVATE, 0},
        {answer_one, 0, TURN_REGENERATION_WINDOW, EVENT_CAN_ACTIVATE, 0},
        {answer_ninety_nine, 0, TURN_CASTING_WINDOW, EVENT_CAN_CAST, 99},
        {answer_one, CARD_FLAG_MANA_SOURCE, TURN_CASTING_WINDOW, EVENT_CAN_ACTIVATE, 1},
        {answer_one, CARD_FLAG_MANA_SOURCE | ROW_FLAG_ACTIVATED_INSTANT, TURN_CASTING_WINDOW, EVENT_CAN_ACTIVATE, 0},
        {answer_one, 0, TURN_LAND_PLAYED, EVENT_CAN_ACTIVATE, 1},
    };
    for (const Case& test : cases) {
        CardRecipe recipe;
        recipe.function = test.function;
        recipe.flags = test.row_flags;
        const int slot = put_in_play(0, define_card(recipe));
        g_land_can_be_played = test.window;
        g_activation_event_flags = 0;
        // A mark the behaviour never produces: a voided answer must leave it untouched, while an
        // accepted one replaces it with 4.
        g_last_single_card_event_result = -9;
        EXPECT_EQ(dispatch_event_to_single_card(0, slot, test.event, 1, -1), test.expected);
        // The other behaviour sets neither the flags nor the result, so there is nothing to
        // compare for it.
        if (test.function == answer_one) {
            const bool voided = test.expected == 0;
            EXPECT_EQ(g_activation_event_flags, voided ? 0 : 2);
            EXPECT_EQ(g_last_single_card_event_result, voided ? -9 : 4);
        }
    }
}

TEST_F(DispatchTest, APhasedOutCardIsNotAskedWhetherItCanActivate)
{
    const int slot = put_in_play(0, define_creature(1, 1, answer_one));
    card(0, slot).state |= STATE_PHASED_OUT;
    EXPECT_EQ(dispatch_event_to_single_card(0, slot, EVENT_CAN_ACTIVATE, 1, -1), 0);
    // The 0 comes from the dispatcher itself: answer_one would have said 1, but it was not called.
    EXPECT_TRUE(call_log().empty());
    dispatch_event_to_single_card(0, slot, EVENT_DISCARDED, 1, -1);
    EXPECT_EQ(call_log().size(), 1u) << "other single-card events still reach it";
    // Phasing is undone first, so the next refusal can only come from the cost flag.
    card(0, slot).state &= ~STATE_PHASED_OUT;
    card(0, slot).cost_flags |= COST_UPKEEP_ON_STACK;
    EXPECT_EQ(dispatch_event_to_single_card(0, slot, EVENT_CAN_ACTIVATE, 1, -1), 0);
    EXPECT_EQ(dispatch_event_to_single_card(0, 77, EVENT_CAN_ACTIVATE, 1, -1), 0) << "a free slot";
}

// ---- event 21 ---------------------------------------------------------------------------------------------------

TEST_F(DispatchTest, DeclaringAttackersTapsThemAsTheWalkPasses)
{
    const int row = define_creature(2, 2);
    const int attacker = put_in_play(0, row);
    const int vigilant = put_in_play(0, row);
    const int bystander = put_in_play(0, row);
    const int defender = put_in_play(1, row);
    card(0, attacker).state |= STATE_ATTACKING;
    card(0, vigilant).state |= STATE_ATTACKING | STATE_ATTACKS_WITHOUT_TAPPING;
    card(1, defender).state |= STATE_ATTACKING;  // not the turn player's: never tapped by the walk
    // The walk takes the attacking side from this global, since the raw dispatch is given only the
    // event.
    g_current_player = 0;
    C_dispatch_event_raw(EVENT_ATTACKERS_DECLARED);
    EXPECT_TRUE(card(0, attacker).state & STATE_TAPPED);
    EXPECT_FALSE(card(0, vigilant).state & STATE_TAPPED);
    EXPECT_FALSE(card(0, bystander).state & STATE_TAPPED);
    EXPECT_FALSE(card(1, defender).state & STATE_TAPPED);
    // Event 129 about the attacker reaches every card once, right after the attacker heard event 21.
    const std::vector<Call> tapped = calls_of(EVENT_TAPPED);
    // One tapping heard by four cards. The vigilant attacker and the other player's card raise no
    // such event, or there would be more calls.
    ASSERT_EQ(tapped.size(), 4u);
    EXPECT_EQ(call_log()[0], (Call{0, attacker, 21}));
    EXPECT_EQ(call_log()[1], (Call{0, attacker, 129}));
}

// ---- visitors and callbacks -------------------------------------------------------------------------------------

int visits = 0;
int count_visits(int, int, int, int, int)
{
    ++visits;
    return 0;
}
// A nonzero return ends the walk, and the value left in g_event_result becomes the dispatcher's
// answer.
int stop_at_player1(int, int, int visited_player, int visited_card, int)
{
    ++visits;
    if (visited_player == 1) {
        g_event_result = visited_card + 100;
        return 1;
    }
    return 0;
}

TEST_F(DispatchTest, VisitorsWalkTheCardsInPlayAndAnswerWhatTheyLeft)
{
    const int row = define_creature(1, 1);
    put_in_play(0, row);
    put_in_play(0, row);
    put_in_play(1, row);
    put_in_hand(1, row);
    g_event_result = 33;
    visits = 0;
    // The last argument -1 visits both players' cards, three in play here, without the hand card.
    // No visitor leaves a value, so the answer is -1, and the caller's 33 survives.
    EXPECT_EQ(dispatch_function_to_all_cards_in_play(0, 0, count_visits, -1), -1);
    EXPECT_EQ(visits, 3);
    EXPECT_EQ(g_event_result, 33);
    visits = 0;
    // Player 0's two cards are passed first, then player 1's card in slot 0 stops the walk with 0
    // + 100.
    EXPECT_EQ(dispatch_function_to_all_cards_in_play(0, 0, stop_at_player1, -1), 100);
    EXPECT_EQ(visits, 3);
    visits = 0;
    EXPECT_EQ(dispatch_function_to_all_cards_in_play(1, 0, stop_at_player1, -1), 100);
    EXPECT_EQ(visits, 1) << "player 1 starts, so its card is the first visited";
    visits = 0;
    // A last argument of 0 restricts the visits to player 0's two cards.
    dispatch_function_to_all_cards_in_play(0, 0, count_visits, 0);
    EXPECT_EQ(visits, 2);
    visits = 0;
    // Player 2 does not exist, so the walk ends before its first visit and answers -1.
    EXPECT_EQ(dispatch_function_to_all_cards_in_play(2, 0, count_visits, -1), -1);
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(g_event_result, 33);
}

std::vector<Call> callback_visits;
int record_callback(int player, int card, int)
{
    callback_visits.push_back({player, card, 0});
    // Unlike a visitor's, this nonzero return does not stop the walk: the first check below still
    // expects both cards.
    return 1;
}

TEST_F(DispatchTest, CallbacksVisitTheChosenPlayersCardsInPlay)
{
    const int row = define_creature(1, 1);
    // Player 1's card is made first but expected second: these callbacks go by player, not by
    // timestamp.
    put_in_play(1, row);
    put_in_play(0, row);
    put_in_hand(0, row);
    callback_visits.clear();
    dispatch_three_arg_callback_to_cards_in_play(record_callback, -1);
    EXPECT_EQ(callback_visits, (std::vector<Call>{{0, 0, 0}, {1, 0, 0}}));
    callback_visits.clear();
    dispatch_three_arg_callback_to_cards_in_play(record_callback, 1);
    EXPECT_EQ(callback_visits, (std::vector<Call>{{1, 0, 0}}));
    callback_visits.clear();
    dispatch_three_arg_callback_to_cards_in_play(record_callback, 5);
    EXPECT_TRUE(callback_visits.empty());
}

// ---- triggers ---------------------------------------------------------------------------------------------------

// Must act on trigger 205 for its own controller: adds a counter when it acts.
int end_of_turn_trigger(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    // Reacts only when asked about itself and in its own controller's turn, so each card acts in
    // just one of the two passes of the dispatch below.
    if (g_trigger_condition != TRIGGER_TURN_ENDS || !is_subject(player, card) || g_current_turn != player) return 0;
    // Bit 2 marks the trigger as mandatory. It is or-ed in so that bits already in the result are
    // kept.
    if (event == EVENT_WANTS_TO_ACT) g_event_result |= 2;
    if (event == EVENT_ACT_NOW) add_special_counter(player, card);
    return 0;
}

TEST_F(DispatchTest, AMandatoryTriggerActsOnceForItsControllerAndItsMarkClearsAfterwards)
{
    const int row = define_creature(1, 1, end_of_turn_trigger);
    const int mine = put_in_play(0, row);
    const int theirs = put_in_play(1, row);
    dispatch_trigger_twice_once_with_each_player_as_reason(0, TRIGGER_TURN_ENDS, duel_trigger_name_text(205), 0);
    // Two passes over two cards give one counter each; a card acting in both passes would have
    // two.
    EXPECT_EQ(C_get_special_counters(0, mine), 1);
    EXPECT_EQ(C_get_special_counters(1, theirs), 1);
    EXPECT_EQ(g_trigger_condition, -1);
    EXPECT_EQ(g_nested_trigger_depth, 0);
    // A mark left behind would keep the card from being asked at the next trigger.
    EXPECT_FALSE(card(0, mine).state & STATE_ACTED_IN_TRIGGER);
    EXPECT_FALSE(card(1, theirs).state & STATE_ACTED_IN_TRIGGER);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(g_affected_card_context_depth, 0);
}

TEST_F(DispatchTest, TriggerQueriesAnswerNothingOutsideTriggerCodes)
{
    const int slot = put_in_play(0, define_creature(1, 1, end_of_turn_trigger));
    // A condition outside the trigger codes is turned away before the behaviour is called, hence
    // the empty log.
    g_trigger_condition = 150;
    EXPECT_EQ(dispatch_card_trigger_event(0, slot, EVENT_WANTS_TO_ACT, 0), 0);
    EXPECT_TRUE(call_log().empty());
    g_trigger_condition = TRIGGER_TURN_ENDS;
    g_current_turn = 0;
    EXPECT_EQ(dispatch_card_trigger_event(0, slot, EVENT_WANTS_TO_ACT, 0), 2);
    // The same query that just answered 2 now answers 0, because the card has already acted in
    // this trigger.
    card(0, slot).state |= STATE_ACTED_IN_TRIGGER;
    EXPECT_EQ(dispatch_card_trigger_event(0, slot, EVENT_WANTS_TO_ACT, 0), 0);
}

// ---- the duel's exit --------------------------------------------------------------------------------------------

int nested_exit_behaviour(int, int, int event)
{
    // Leaves from inside a behaviour, with the dispatcher's own frames still on the call stack.
    if (event == EVENT_START_OF_TURN) exit_duel_thread(DUEL_RESULT_WON);
    return 0;
}

int run_nested_exit(void*)
{
    const int row = define_creature(1, 1, nested_exit_behaviour);
    const int slot = put_in_play(0, row);
    // Raised by hand to stand for work in progress. The exit skips the code that would normally
    // lower these again, so the exit point has to reset them.
    g_mana_payment_record_depth = 3;
    g_duel_ai_mode_state = 1;
    g_trigger_condition = TRIGGER_TURN_ENDS;
    ++g_nested_trigger_depth;
    dispatch_event(0, slot, EVENT_START_OF_TURN);  // never returns
    // Reached only if the exit failed to jump; the caller would then see 55 as the result.
    return 55;
}

TEST_F(DispatchTest, AnExitFromAnyDepthReturnsItsResultAndResetsWhatItLeftRaised)
{
    EXPECT_EQ(duel_call_with_exit_point(run_nested_exit, nullptr), DUEL_RESULT_WON);
    EXPECT_EQ(g_duel_exit_jump_active, 0);
    EXPECT_EQ(g_affected_card_context_depth, 0);
    EXPECT_EQ(g_mana_payment_record_depth, 0);
    EXPECT_EQ(g_duel_ai_mode_state, 0);
    EXPECT_EQ(g_trigger_condition, -1);
    EXPECT_EQ(g_nested_trigger_depth, 0);
    // The exit point can be used again after a jump, and a function that simply returns has its
    // own value, here 7, passed through.
    EXPECT_EQ(duel_call_with_exit_point([](void*) { return 7; }, nullptr), 7);
}

TEST_F(DispatchDeathTest, LeavingWithoutADuelIsFatal)
{
    // No exit point has been set up in this test, so there is nowhere to jump to and the process
    // ends with code 255.
    EXPECT_EXIT(abort_duel_run(1), ::testing::ExitedWithCode(255), "without an active Duel context");
}

}  // namespace
