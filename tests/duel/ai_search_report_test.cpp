// What the measuring tools hear of the computer opponent's searches: one report per finished search with its
// trials, its time on the program's clock and the trial whose line it kept, then one for how far the real
// play read that line; and the spread figures the strength comparison prints.
#include <gtest/gtest.h>

#include "support/level_scope.h"
#include "../../tools/duel_headless/decision_times.h"
#include "../../tools/duel_headless/headless_duel.h"
#include "../../tools/duel_headless/strength.h"
#include "duel/duel_ai.h"

namespace {

struct Recorder {
    std::vector<AiSearchReport> finished;
    std::vector<AiSearchReport> played;
    static void observe(void* context, const AiSearchReport* report)
    {
        Recorder* self = static_cast<Recorder*>(context);
        (report->replayed_entries < 0 ? self->finished : self->played).push_back(*report);
    }
};

TEST(AiSearchReport, EverySearchOfADuelIsReportedOnceFinishedAndOnceItsLineWasPlayed)
{
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        headless::DuelSetup setup = headless::strength_setup(11, 0, level, 5, false);
        setup.turn_limit = 12;
        Recorder recorder;
        ai_set_search_observer(&Recorder::observe, &recorder);
        headless::play_one_duel(setup, nullptr);
        ai_set_search_observer(nullptr, nullptr);

        ASSERT_GT(recorder.finished.size(), 5u);
        // Every search but the last is followed by the report of its real play.
        EXPECT_GE(recorder.played.size() + 1, recorder.finished.size());
        bool main_phase = false;
        bool kept_a_later_trial = false;
        for (const AiSearchReport& report : recorder.finished) {
            main_phase = main_phase || report.decision_code == 1;
            EXPECT_GE(report.trials, 1);
            EXPECT_LT(report.kept_trial, report.trials) << "the kept line comes from a trial that ran";
            EXPECT_GE(report.kept_trial, 0) << "the first trial is always scored, so some line is kept";
            kept_a_later_trial = kept_a_later_trial || report.kept_trial > 0;
            EXPECT_GE(report.elapsed_ms, 5) << "the virtual clock moved 5 ms at each read of the search";
            EXPECT_EQ(report.difficulty, level) << "the report names the level the search ran at";
        }
        EXPECT_TRUE(main_phase);
        EXPECT_TRUE(kept_a_later_trial) << "some search found a line better than passing";
        for (const AiSearchReport& report : recorder.played) {
            EXPECT_GE(report.replayed_entries, 0);
            EXPECT_LE(report.replayed_entries, AI_RECORDED_ACTIONS);
        }

        // Once the observer is removed, a second duel reaches it no more.
        const size_t finished = recorder.finished.size();
        const size_t played = recorder.played.size();
        headless::play_one_duel(setup, nullptr);
        EXPECT_EQ(recorder.finished.size(), finished);
        EXPECT_EQ(recorder.played.size(), played);
    }
}

TEST(AiSearchReport, TheStrengthComparisonGathersTheComputersSearchesOnly)
{
    headless::DecisionTimes times;
    headless::StrengthPlan plan;
    plan.seed = 12;
    plan.games = 1;
    plan.clock_step = 5;
    plan.times = &times;
    int duels = 0;
    headless::compare_computer_strength(plan, [&](int, bool, const headless::DuelOutcome&) { ++duels; });
    EXPECT_EQ(duels, 2);
    EXPECT_GT(times.searches, 0);
    EXPECT_EQ(times.search_ms.size(), static_cast<size_t>(times.searches));
    EXPECT_LE(times.kept_first_trial, times.searches);
    EXPECT_FALSE(times.human_gap_ms.empty()) << "the greedy player was asked more than once";
    int by_code = 0;
    for (int count : times.by_code) by_code += count;
    EXPECT_EQ(by_code, times.searches);

    // The random chooser's duel is not heard.
    const headless::DuelSetup setup = headless::strength_setup(plan, 0, true);
    EXPECT_EQ(setup.times, nullptr);
}

struct SpreadCase {
    std::vector<int> values;
    double median, p95, max;
};

TEST(AiSearchReport, SpreadsTakeTheNearestRank)
{
    std::vector<int> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    const SpreadCase cases[] = {
        {{}, 0, 0, 0},
        {{7}, 7, 7, 7},
        {{4, 1, 3, 2}, 2, 4, 4},
        {hundred, 50, 95, 100},
    };
    for (const SpreadCase& c : cases) {
        const headless::Spread s = headless::spread_of(c.values);
        EXPECT_EQ(s.median, c.median) << c.values.size();
        EXPECT_EQ(s.p95, c.p95) << c.values.size();
        EXPECT_EQ(s.max, c.max) << c.values.size();
    }
}

}  // namespace
