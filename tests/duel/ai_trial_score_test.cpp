// Every trial of a search starts from the same position and is scored from it: what the card behaviours add
// to a trial's score (their hints at the end of the simulated turn) counts for that trial alone. Were it to
// pile up from trial to trial, every later trial would outscore the earlier ones and the search would keep
// whichever line it happened to try last.
#include <algorithm>
#include <vector>

#include "duel/duel_ai.h"
#include "duel_flow_kit.h"

namespace duelfx {
namespace {

struct SearchLog {
    std::vector<AiSearchReport> finished;
    static void observe(void* context, const AiSearchReport* report)
    {
        if (report->replayed_entries < 0) static_cast<SearchLog*>(context)->finished.push_back(*report);
    }
};

class AiTrialScoreTest : public DuelFlowTest {
protected:
    void TearDown() override
    {
        ai_set_search_observer(nullptr, nullptr);
        g_duel_ai_mode_state = 0;
        g_ai_modifier = 0;
        DuelFlowTest::TearDown();
    }
};

TEST_F(AiTrialScoreTest, ACardsHintCountsInEachTrialAloneSoIdenticalTrialsKeepTheFirst)
{
    // A permanent of the computer that hints at the same bonus at every evaluation, and an attacker of the
    // computer facing no blocker: the attack windows and the discard step are searched, and every trial of
    // those searches plays the same turn.
    CardRecipe artifact;
    artifact.type = CARD_TYPE_ARTIFACT;
    artifact.colored_cost = 0;
    artifact.generic_cost = 1;
    const int hint = define_scripted(artifact, [](int player, int, int event) {
        if (event == EVENT_AI_EVALUATION && player == 1) g_ai_modifier += 48;
        return 0;
    });
    g_duel_active = 1;
    g_current_player = 1;
    for (int i = 0; i < 3; ++i) put_in_play(1, basic_land_row(COLOR_GREEN));
    put_in_play(1, hint);
    put_in_play(1, plain_creature(2, 2));
    set_library(1, {basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN)});
    set_library(0, {basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN)});
    reassess_all_cards_and_mana();
    rebuild_battlefield_summary();
    g_ai_modifier = 0;
    SearchLog log;
    ai_set_search_observer(&SearchLog::observe, &log);
    duel_call_with_exit_point(
        [](void*) {
            run_duel_turn(1);
            return 0;
        },
        nullptr);
    ai_set_search_observer(nullptr, nullptr);

    int searched_past_the_main_phase = 0;
    for (const AiSearchReport& report : log.finished) {
        SCOPED_TRACE(report.decision_code);
        if (report.decision_code == 1 || report.trials < 3) continue;
        ++searched_past_the_main_phase;
        EXPECT_EQ(report.kept_trial, 0) << "of " << report.trials << " trials";
    }
    EXPECT_GT(searched_past_the_main_phase, 0);
}

}  // namespace
}  // namespace duelfx
