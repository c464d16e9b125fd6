// How long a person waits for the computer opponent, on the program's virtual clock: searches that follow each
// other with no question to the person between them share one budget, so that no wait between two questions
// passes 2 s, at any difficulty.
#include <algorithm>
#include <vector>

#include "duel/duel_ai.h"
#include "duel/duel_handoff.h"
#include "ai_turn_kit.h"
#include "duel_flow_kit.h"
#include "support/level_scope.h"
#include "win32/clock.h"

namespace duelfx {
namespace {

// The human's seat asked through the flow kit's screen and chooser, with the program's time from each answer
// to the next question.
struct WaitWatch {
    RuleChooser* seat = nullptr;
    bool answered = false;
    uint64_t last_answer_ms = 0;
    std::vector<uint64_t> waits;

    static WaitWatch*& current()
    {
        static WaitWatch* watch = nullptr;
        return watch;
    }
    void asked()
    {
        const uint64_t now = valdrenne_clock_ms();
        if (answered) waits.push_back(now - last_answer_ms);
    }
    void answer_given()
    {
        answered = true;
        last_answer_ms = valdrenne_clock_ms();
    }
    static DuelChoiceAnswer choose(void* context, const DuelChoiceRequest* request)
    {
        WaitWatch* self = static_cast<WaitWatch*>(context);
        self->asked();
        const DuelChoiceAnswer answer = RuleChooser::answer(self->seat, request);
        self->answer_given();
        return answer;
    }
    uint64_t longest() const
    {
        return waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
    }
};

class AiWaitsTest : public DuelFlowTest {
protected:
    void TearDown() override
    {
        WaitWatch::current() = nullptr;
        g_duel_ai_mode_state = 0;
        DuelFlowTest::TearDown();
    }
};

TEST_F(AiWaitsTest, NoWaitBetweenTwoQuestionsToThePersonPassesTwoSeconds)
{
    // The computer's turn with several creatures to cast and two that can attack, against a person with no
    // creature to block with: from the person's last answer the computer thinks about its main phase, its
    // attack and the damage with no question between.
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        reset_duel_for_test();
        card_scripts().clear();
        const vtest::ScopedLevel at(level);
        WaitWatch watch;
        watch.seat = &chooser;
        WaitWatch::current() = &watch;
        headless_duel_screen_set_chooser(&WaitWatch::choose, &watch);
        screen.on_dialog = [](const char*, int default_option) {
            WaitWatch::current()->asked();
            WaitWatch::current()->answer_given();
            return default_option;
        };
        g_duel_active = 1;
        g_current_player = 1;
        for (int i = 0; i < 6; ++i) put_in_play(1, basic_land_row(COLOR_GREEN));
        for (int i = 0; i < 2; ++i) put_in_play(1, plain_creature(2, 2));
        for (int i = 0; i < 4; ++i) put_in_hand(1, plain_creature(static_cast<int16_t>(1 + i % 3), 2));
        for (int i = 0; i < 3; ++i) put_in_play(0, basic_land_row(COLOR_GREEN));
        watch.answer_given();  // the person has just ended its turn
        play_computer_turn_on_board();
        watch.asked();  // the person's own turn asks next
        headless_duel_screen_set_chooser(&RuleChooser::answer, &chooser);
        screen.on_dialog = nullptr;
        ASSERT_FALSE(watch.waits.empty());
        EXPECT_LE(watch.longest(), 2000u) << "the longest wait, in milliseconds of the program's clock";
    }
}

// ---- the budget the searches share, step by step on a clock that moves only when told ---------------------------
enum class WaitStep {
    Search,        // a search starts (value: its decision code)
    Advance,       // the clock moves (value: milliseconds)
    Stop,          // the search stops and the real play restores its snapshot
    Ask,           // the person is asked a question and answers
    ShowCard,      // the computer's play shows a card (no question)
    Install,       // a duel screen is installed
    ExpectOwn,     // the stop rule's clock reads the search's own time (value: tens of milliseconds)
    ExpectSpent,   // the stop rule's clock reads past every limit: the search stops after this trial
};
struct WaitAction {
    WaitStep step;
    int value = 0;
};
struct WaitCase {
    const char* name;
    std::vector<WaitAction> actions;
};

TEST_F(AiWaitsTest, SearchesThatFollowEachOtherWithNoQuestionShareOneBudget)
{
    ASSERT_LE(AI_PERSON_WAIT_BUDGET_MS, 1800) << "room is left for the last trial and the real play";
    const int budget = AI_PERSON_WAIT_BUDGET_MS;
    using S = WaitStep;
    const WaitCase cases[] = {
        {"a search alone keeps its own time up to the budget",
         {{S::Search, 1}, {S::Advance, 1000}, {S::ExpectOwn, 100}, {S::Advance, budget - 1010}, {S::ExpectOwn, (budget - 10) / 10},
          {S::Advance, 10}, {S::ExpectSpent}}},
        {"the next search gets what the first left; the real play between is not thinking",
         {{S::Search, 1}, {S::Advance, 1000}, {S::Stop}, {S::Advance, 300}, {S::Search, 8}, {S::Advance, budget - 1010},
          {S::ExpectOwn, (budget - 1010) / 10}, {S::Advance, 10}, {S::ExpectSpent}}},
        {"three searches in a row",
         {{S::Search, 1}, {S::Advance, 700}, {S::Stop}, {S::Search, 8}, {S::Advance, 700}, {S::Stop}, {S::Search, 2},
          {S::Advance, budget - 1400 - 1}, {S::ExpectOwn, (budget - 1401) / 10}, {S::Advance, 1}, {S::ExpectSpent}}},
        {"a search that starts after the budget is spent stops after its first trial",
         {{S::Search, 1}, {S::Advance, budget + 200}, {S::Stop}, {S::Search, 8}, {S::ExpectSpent}}},
        {"a card shown for the computer's play is no question",
         {{S::Search, 1}, {S::Advance, budget - 100}, {S::Stop}, {S::ShowCard}, {S::Search, 8}, {S::Advance, 100},
          {S::ExpectSpent}}},
        {"a question between gives the next search the whole budget",
         {{S::Search, 1}, {S::Advance, budget - 100}, {S::Stop}, {S::Ask}, {S::Search, 8}, {S::Advance, 1000},
          {S::ExpectOwn, 100}}},
        {"a duel screen shown anew starts a new wait",
         {{S::Search, 1}, {S::Advance, budget - 100}, {S::Stop}, {S::Install}, {S::Search, 1}, {S::Advance, 1000},
          {S::ExpectOwn, 100}}},
    };
    valdrenne_clock_set_virtual(5000, 0);
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        screen.install();  // each case starts a wait of its own
        for (const WaitAction& action : c.actions) {
            switch (action.step) {
            case S::Search: start_ai_decision_search(action.value, 30); break;
            case S::Advance: valdrenne_clock_advance(static_cast<uint64_t>(action.value)); break;
            case S::Stop:
                g_duel_ai_mode_state = 0;
                reset_ai_search_trial_state();
                break;
            case S::Ask: duel_screen()->do_dialog(0, 0, -1, -1, -1, "Pay?\nYes\nNo", 0); break;
            case S::ShowCard: duel_screen()->raw_do_dialog(1, 0, -1, -1, "The computer casts a card.", 0); break;
            case S::Install: screen.install(); break;
            case S::ExpectOwn: EXPECT_EQ(get_ai_search_elapsed_time(), action.value); break;
            case S::ExpectSpent: EXPECT_GE(get_ai_search_elapsed_time(), 1000000); break;
            }
        }
        g_duel_ai_mode_state = 0;
        reset_ai_search_trial_state();
    }
}

TEST_F(AiWaitsTest, TheDamagePreventionSearchStopsWhenTheSharedBudgetIsSpent)
{
    // The prevention search's own limit is 15 x (level + 1) / 4 x 2 / 5 ticks of 33 ms: 1, 2, 4 and 6 at the four
    // levels. At every level it also stops once the person's wait has used the budget the searches share: after a
    // main-phase search that thought for all but 20 ms of it, the prevention search stops past those 20 ms, inside
    // its own first tick.
    const int own_ticks[] = {1, 2, 4, 6};
    g_current_player = 1;
    valdrenne_clock_set_virtual(5000, 0);
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        screen.install();  // a wait of its own
        start_ai_decision_search(1, 90);
        valdrenne_clock_advance(AI_PERSON_WAIT_BUDGET_MS - 20);
        g_duel_ai_mode_state = 0;
        reset_ai_search_trial_state();
        ASSERT_EQ(ai_damage_prevention_search_begin(), 1);
        valdrenne_clock_advance(10);
        ai_damage_prevention_trial_begin();
        EXPECT_EQ(ai_damage_prevention_trial_end(), 1);
        EXPECT_EQ(g_duel_ai_mode_state, 1) << "10 ms of the budget are left";
        valdrenne_clock_advance(15);
        ai_damage_prevention_trial_begin();
        EXPECT_EQ(ai_damage_prevention_trial_end(), 1);
        EXPECT_EQ(g_duel_ai_mode_state, 0) << "the budget is spent: the next pass is the real one";
        ai_damage_prevention_trial_begin();
        ai_damage_prevention_search_end();

        // With the whole budget before it, the search thinks for its own time.
        screen.install();
        ASSERT_EQ(ai_damage_prevention_search_begin(), 1);
        valdrenne_clock_advance(33u * own_ticks[level]);
        ai_damage_prevention_trial_begin();
        EXPECT_EQ(ai_damage_prevention_trial_end(), 1);
        EXPECT_EQ(g_duel_ai_mode_state, 1) << own_ticks[level] << " ticks are its own time";
        valdrenne_clock_advance(33);
        ai_damage_prevention_trial_begin();
        EXPECT_EQ(ai_damage_prevention_trial_end(), 1);
        EXPECT_EQ(g_duel_ai_mode_state, 0) << "past its own time";
        ai_damage_prevention_trial_begin();
        ai_damage_prevention_search_end();
    }
}

}  // namespace
}  // namespace duelfx
