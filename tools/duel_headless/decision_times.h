// What the computer opponent's thinking costs and what it keeps, gathered while duels are played: each
// search's time and trials, whether its kept line is the first trial's (which passes throughout) and how far
// the real play read that line, and how long the human's seat waits between two of its questions.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "duel/duel_globals.h"
#include <vector>

#include "duel/duel_ai.h"

namespace headless {

struct DecisionTimes {
    std::vector<int> search_ms;        // each search's time on the program's clock
    std::vector<int> search_trials;
    std::vector<double> human_gap_ms;  // real time between two questions to the human's seat
    int searches = 0;
    int kept_first_trial = 0;          // the kept line is the first trial's
    int kept_empty = 0;                // the kept line holds nothing to play
    int lines_played = 0;              // kept lines whose real play was followed to the next search
    int lines_played_whole = 0;        // of those, the real play read every entry
    // Searches whose kept line came from a trial past the 26th. On the virtual clock a search at difficulty 0
    // stops after about 26 trials of the same random sequence, so these are the choices that thinking longer
    // changed from the same position.
    int kept_past_26 = 0;
    std::vector<int> kept_trials;      // the kept trial of each search that kept one past the first
    int by_code[10] = {};              // searches by decision point (1 the main phase, 3 the discard ...)
    int first_by_code[10] = {};        // of those, kept the first trial's line

    void add(const AiSearchReport& report)
    {
        if (report.replayed_entries >= 0) {
            // A new turn clears the kept line: only a line followed by another search of its own turn says
            // how far its real play read it.
            if (g_duel_result != search_turn_) return;
            ++lines_played;
            lines_played_whole += report.replayed_entries >= report.kept_entries;
            return;
        }
        search_turn_ = g_duel_result;
        ++searches;
        search_ms.push_back(report.elapsed_ms);
        search_trials.push_back(report.trials);
        kept_first_trial += report.kept_trial == 0;
        kept_past_26 += report.kept_trial > 26;
        if (report.kept_trial > 0) kept_trials.push_back(report.kept_trial);
        if (report.decision_code >= 0 && report.decision_code < 10) {
            ++by_code[report.decision_code];
            first_by_code[report.decision_code] += report.kept_trial == 0;
        }
        kept_empty += report.kept_entries == 0;
    }
    void add(const DecisionTimes& other)
    {
        search_ms.insert(search_ms.end(), other.search_ms.begin(), other.search_ms.end());
        search_trials.insert(search_trials.end(), other.search_trials.begin(), other.search_trials.end());
        human_gap_ms.insert(human_gap_ms.end(), other.human_gap_ms.begin(), other.human_gap_ms.end());
        searches += other.searches;
        kept_first_trial += other.kept_first_trial;
        kept_empty += other.kept_empty;
        kept_past_26 += other.kept_past_26;
        kept_trials.insert(kept_trials.end(), other.kept_trials.begin(), other.kept_trials.end());
        lines_played += other.lines_played;
        lines_played_whole += other.lines_played_whole;
        for (int i = 0; i < 10; ++i) {
            by_code[i] += other.by_code[i];
            first_by_code[i] += other.first_by_code[i];
        }
    }

    // The waits of the human's seat longer than limit_ms.
    size_t gaps_over(double limit_ms) const
    {
        return static_cast<size_t>(std::count_if(human_gap_ms.begin(), human_gap_ms.end(),
                                                 [limit_ms](double gap) { return gap > limit_ms; }));
    }

    static void observe(void* context, const AiSearchReport* report)
    {
        static_cast<DecisionTimes*>(context)->add(*report);
    }

private:
    int search_turn_ = -1;
};

// The median, 95th percentile and maximum of a list (nearest rank); zeros for an empty one.
struct Spread {
    double median = 0;
    double p95 = 0;
    double max = 0;
};

template <class T>
Spread spread_of(std::vector<T> values)
{
    Spread s;
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = static_cast<double>(values[(n - 1) / 2]);
    s.p95 = static_cast<double>(values[std::min(n - 1, (n * 95 + 99) / 100 - 1)]);
    s.max = static_cast<double>(values.back());
    return s;
}

inline void print_decision_times(FILE* out, const DecisionTimes& times, bool real_clock)
{
    const Spread ms = spread_of(times.search_ms);
    const Spread trials = spread_of(times.search_trials);
    const Spread gap = spread_of(times.human_gap_ms);
    std::fprintf(out,
                 "  searches: %d; time per search (%s clock) median %.0f ms, 95th percentile %.0f ms, max %.0f ms\n",
                 times.searches, real_clock ? "real" : "virtual", ms.median, ms.p95, ms.max);
    std::fprintf(out, "  trials per search: median %.0f, 95th percentile %.0f, max %.0f\n", trials.median, trials.p95,
                 trials.max);
    std::fprintf(out,
                 "  kept line: the first trial's (all passes) in %d of %d searches, empty in %d; read to its end by "
                 "the real play in %d of the %d followed by another search of the same turn\n",
                 times.kept_first_trial, times.searches, times.kept_empty, times.lines_played_whole,
                 times.lines_played);
    const Spread kept = spread_of(times.kept_trials);
    std::fprintf(out,
                 "  a later trial's line kept in %zu searches: that trial median %.0f, 95th percentile %.0f, max "
                 "%.0f; past the 26th trial (what a difficulty-0 search would not reach) in %d\n",
                 times.kept_trials.size(), kept.median, kept.p95, kept.max, times.kept_past_26);
    std::fprintf(out, "  by decision point (searches / kept the first trial's line):");
    for (int i = 0; i < 10; ++i)
        if (times.by_code[i] > 0) std::fprintf(out, " %d: %d/%d", i, times.by_code[i], times.first_by_code[i]);
    std::fprintf(out, "\n");
    // The waits are real time: on the virtual clock the searches run as many trials as the clock allows, which
    // has nothing to do with how long a person would wait.
    if (real_clock)
        std::fprintf(out,
                     "  time between two questions to the human's seat: median %.1f ms, 95th percentile %.1f ms, max "
                     "%.1f ms (%zu gaps, %zu over 2 s)\n",
                     gap.median, gap.p95, gap.max, times.human_gap_ms.size(), times.gaps_over(2000.0));
    else
        std::fprintf(out, "  time between two questions to the human's seat: measured on the real clock only "
                          "(--clock real)\n");
}

// Measures the real time from the human seat's last answer to its next question.
class HumanGapClock {
public:
    void question_asked(DecisionTimes* times)
    {
        const auto now = std::chrono::steady_clock::now();
        if (answered_ && times != nullptr)
            times->human_gap_ms.push_back(std::chrono::duration<double, std::milli>(now - last_answer_).count());
    }
    void answered()
    {
        last_answer_ = std::chrono::steady_clock::now();
        answered_ = true;
    }

private:
    std::chrono::steady_clock::time_point last_answer_{};
    bool answered_ = false;
};

}  // namespace headless
