// The guard against a question the engine asks again and again on a board that does not change: past its bound
// in one step the question is a loop, reported once with the cards it is about and taken as declined; a board
// that changed, another step, or a person who answered in between make it a new question.
#include <string>

#include "duel/duel_question_guard.h"
#include "duel/duel_responses.h"
#include "duel/duel_stack.h"
#include "scripted_cards.h"

namespace duelfx {
namespace {

class QuestionGuardTest : public StackDuelTest {
protected:
    // The question asked n times: answers how many of them the guard let through.
    static int ask(int n, int player = 1, DuelQuestion kind = DuelQuestion::Offer, int64_t subject = 4, int row = -1)
    {
        int let_through = 0;
        for (int i = 0; i < n; ++i) let_through += duel_question_may_be_asked(player, kind, subject, row);
        return let_through;
    }
    // The question asked until the guard declines it: answers how many times it was let through first.
    static int ask_until_declined(int player = 1, DuelQuestion kind = DuelQuestion::Offer, int64_t subject = 4,
                                  int row = -1)
    {
        int let_through = 0;
        while (let_through < 10 * DUEL_QUESTION_REPEAT_BOUND && duel_question_may_be_asked(player, kind, subject, row))
            ++let_through;
        return let_through;
    }
    // A loop is caught within the bound and the asks the guard lets by unread.
    static void expect_caught_in_bound(int let_through)
    {
        EXPECT_GE(let_through, DUEL_QUESTION_REPEAT_BOUND);
        EXPECT_LE(let_through, DUEL_QUESTION_REPEAT_BOUND + DUEL_QUESTION_ASKS_UNREAD);
    }
};

TEST_F(QuestionGuardTest, TheSameQuestionOnAnUnchangedBoardPastTheBoundIsDeclinedAndReportedOnceWithItsCards)
{
    const int row = define_creature(3, 3);
    put_in_play(1, row);
    EXPECT_EQ(ask(DUEL_QUESTION_REPEAT_BOUND, 1, DuelQuestion::Offer, 4, row), DUEL_QUESTION_REPEAT_BOUND);
    EXPECT_EQ(duel_question_loops_caught(), 0);
    EXPECT_EQ(duel_system_error_count(), 0);
    expect_caught_in_bound(DUEL_QUESTION_REPEAT_BOUND + ask_until_declined(1, DuelQuestion::Offer, 4, row));
    EXPECT_EQ(ask(3, 1, DuelQuestion::Offer, 4, row), 0) << "declined from then on";
    EXPECT_EQ(duel_question_loops_caught(), 1);
    ASSERT_EQ(duel_system_error_count(), 1) << "reported once";
    const std::string report = duel_last_system_error();
    EXPECT_NE(report.find("Question loop: an offer to the computer"), std::string::npos) << report;
    EXPECT_NE(report.find(global_cards_data[row].short_name), std::string::npos) << report;
    EXPECT_GT(duel_question_most_repeats(), DUEL_QUESTION_REPEAT_BOUND);
    // Another question of the same step is counted on its own.
    EXPECT_EQ(ask(5, 1, DuelQuestion::Payment), 5);
    EXPECT_EQ(ask(5, 0, DuelQuestion::Offer), 5) << "the other player";
}

// In the computer's look-ahead nobody is asked: a trial plays both sides. Its loop names the look-ahead and the
// side, never a question put to the human or the computer themselves, and is counted apart; in the duel the line
// names the player asked.
TEST_F(QuestionGuardTest, TheReportSaysWhetherTheLoopWasInTheLookAheadOrInTheDuel)
{
    struct Case {
        bool lookahead;
        int player;
        DuelQuestion kind;
        const char* line;
    };
    const Case cases[] = {
        {false, 0, DuelQuestion::Offer, "Question loop: an offer to the human came back 100 times"},
        {false, 1, DuelQuestion::Offer, "Question loop: an offer to the computer came back 100 times"},
        {false, 1, DuelQuestion::Payment, "Question loop: a payment to the computer came back 100 times"},
        {true, 0, DuelQuestion::Offer,
         "Question loop in the computer's look-ahead: an offer to the human's side of a trial came back 100 times"},
        {true, 1, DuelQuestion::Offer,
         "Question loop in the computer's look-ahead: an offer to the computer's side of a trial came back 100 times"},
        {true, 0, DuelQuestion::Payment,
         "Question loop in the computer's look-ahead: a payment to the human's side of a trial came back 100 times"},
    };
    g_active_player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        duel_question_guard_reset();
        duel_reset_system_errors();
        g_duel_ai_mode_state = c.lookahead ? 1 : 0;
        ask_until_declined(c.player, c.kind);
        g_duel_ai_mode_state = 0;
        ASSERT_EQ(duel_question_loops_caught(), 1);
        EXPECT_EQ(duel_question_lookahead_loops_caught(), c.lookahead ? 1 : 0);
        EXPECT_EQ(std::string(duel_question_last_loop()).rfind(c.line, 0), 0u) << duel_question_last_loop();
        ASSERT_EQ(duel_system_error_count(), 1) << "an engine error in the look-ahead too";
        EXPECT_STREQ(duel_last_system_error(), duel_question_last_loop());
    }
}

TEST_F(QuestionGuardTest, AChangedBoardOrAnotherStepMakesItAnotherQuestion)
{
    const int bear = put_in_play(0, define_creature(2, 2));
    struct Change {
        const char* what;
        void (*make)(int bear);
    };
    const Change changes[] = {
        {"a card tapped", [](int b) { card(0, b).state ^= STATE_TAPPED; }},
        {"life", [](int) { --g_life[1]; }},
        {"mana floating", [](int) { produce_mana(1, COLOR_RED, 1); }},
        {"a card on the stack", [](int b) { push_card_onto_stack(0, b, EVENT_RESOLVE, 0, 0); }},
        {"the phase", [](int) { g_current_phase = g_current_phase == PHASE_MAIN ? PHASE_MAIN_AFTER_COMBAT : PHASE_MAIN; }},
        {"the turn", [](int) { ++g_duel_result; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        duel_question_guard_reset();
        EXPECT_EQ(ask(DUEL_QUESTION_REPEAT_BOUND), DUEL_QUESTION_REPEAT_BOUND);
        change.make(bear);
        EXPECT_EQ(ask(DUEL_QUESTION_REPEAT_BOUND), DUEL_QUESTION_REPEAT_BOUND);
        EXPECT_EQ(duel_question_loops_caught(), 0);
    }
    // A slot stamped anew in the order of events (a proxy pushed and popped again) is no change, and no reason to
    // ask again.
    duel_question_guard_reset();
    const int freed = put_in_play(0, define_creature(1, 1));
    card(0, freed).internal_card_id = -1;
    for (int i = 0; i <= DUEL_QUESTION_REPEAT_BOUND + DUEL_QUESTION_ASKS_UNREAD; ++i) {
        ++card(0, freed).timestamp_index;
        ++card(0, bear).timestamp_index;
        duel_question_may_be_asked(1, DuelQuestion::Offer, 4, -1);
    }
    EXPECT_EQ(duel_question_loops_caught(), 1);
}

// A person is never cut short: what a person answered since the question last came makes it a new one. Offers
// settled without asking the person count as anyone's.
TEST_F(QuestionGuardTest, APersonWhoAnsweredInBetweenIsAskedAnew)
{
    ScriptedChooser chooser;
    chooser.install();
    headless_duel_screen_set_interactive(1);
    g_active_player = 0;
    for (int i = 0; i < 3 * DUEL_QUESTION_REPEAT_BOUND; ++i) {
        ASSERT_TRUE(duel_question_may_be_asked(0, DuelQuestion::Offer, 4, -1)) << i;
        duel_screen()->do_dialog(0, 0, -1, -1, -1, "Go on?", 0);
    }
    expect_caught_in_bound(ask_until_declined(0));  // nobody answered in between
    headless_duel_screen_set_interactive(0);
}

// The engine's offers pass through the guard: an offer that keeps coming back to an unchanged board ends there,
// whatever loop repeats it.
TEST_F(QuestionGuardTest, AResponseOfferRepeatedOnAnUnchangedBoardIsCutShort)
{
    g_current_player = 1;
    g_current_phase = PHASE_UPKEEP;
    g_current_action_event_code = WINDOW_UPKEEP;
    int offers = 0;
    for (int i = 0; i < 3 * DUEL_QUESTION_REPEAT_BOUND; ++i) offers += process_response_actions(1, "Upkeep") >= 0;
    EXPECT_EQ(offers, 3 * DUEL_QUESTION_REPEAT_BOUND);
    EXPECT_EQ(duel_question_loops_caught(), 1) << "the offers on the empty board past the bound";
    EXPECT_EQ(duel_question_most_repeats(), 3 * DUEL_QUESTION_REPEAT_BOUND - DUEL_QUESTION_ASKS_UNREAD)
        << "its board read from the first ask past those let by unread";
}

// A payment asked within a payment (a source whose own cost is paid while it pays another) is part of the outer
// question: a chooser that keeps clicking such a source has each payment called off within its bounds, the outer
// payment asked again as its caller asks it, and no loop is reported for the inner ones it brings.
TEST_F(QuestionGuardTest, APaymentWithinAPaymentIsCountedWithTheOuterOne)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ARTIFACT;
    recipe.flags = CARD_FLAG_MANA_SOURCE;
    const int source = put_in_play(0, define_scripted(recipe, [](int p, int, int e) {
        if (e == EVENT_CAN_ACTIVATE) return 1;
        if (e == EVENT_ACTIVATE) charge_mana(p, COLOR_COLORLESS, 1);  // its own cost: nothing else can pay it
        return 0;
    }));
    ScriptedChooser chooser;
    chooser.install();
    for (int i = 0; i < 4000; ++i) chooser.pick(0, source);
    constexpr int kCasts = 10;  // a caller asking the same payment again, below its own bound
    for (int i = 0; i < kCasts; ++i) {
        g_spell_fizzled = 0;
        EXPECT_EQ(charge_mana(0, COLOR_COLORLESS, 2), 0);
    }
    g_spell_fizzled = 0;
    EXPECT_GT(chooser.requests.size(), static_cast<size_t>(DUEL_QUESTION_REPEAT_BOUND)) << "inner payments were asked";
    EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
    EXPECT_LE(duel_question_most_repeats(), kCasts) << "the outer payment's asks alone";
}

}  // namespace
}  // namespace duelfx
