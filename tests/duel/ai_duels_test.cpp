// The computer opponent over whole headless duels: measured against the greedy player in the human's seat it
// wins clearly more often than the random chooser in its own seat on the same seeded, mirrored decks; the
// greedy player beats the random chooser; and the searches run the same trials for the same seed.
#include <gtest/gtest.h>

#include <cstdio>

#include "../../tools/duel_headless/headless_duel.h"
#include "../../tools/duel_headless/strength.h"
#include "duel/duel_ai_support.h"
#include "support/level_scope.h"

namespace {

headless::DuelSetup mirrored_setup(uint64_t seed, int game, int difficulty)
{
    headless::DuelSetup setup;
    setup.seed = seed;
    setup.game = game;
    setup.difficulty = difficulty;
    setup.human = headless::build_seeded_deck(headless::mix_seed(seed, static_cast<uint64_t>(game), 3), "human");
    setup.computer = setup.human;
    return setup;
}

int g_search_saves = 0;
void count_search_saves(SnapshotScope scope, int restored)
{
    if (scope == SnapshotScope::Search && !restored) ++g_search_saves;
}

// The computer opponent's strength: against the greedy player in the human's seat, on the same seeded and
// mirrored decks, the computer opponent must win clearly more duels than the random chooser in its seat. The
// searches run on the virtual clock with a coarse step (few trials per decision), which keeps the duels fast;
// the combat choices are searched in full whatever the clock says.
TEST(AiDuels, AgainstTheGreedyPlayerTheComputerOpponentWinsClearlyMoreThanTheRandomChooserInItsSeat)
{
    constexpr int games = 30;
    const headless::StrengthComparison comparison =
        headless::compare_computer_strength(1, 0, games, 0, 30, [](int game, bool engine, const headless::DuelOutcome& outcome) {
            EXPECT_FALSE(outcome.stopped()) << "game " << game << (engine ? ", the computer opponent" : ", the random chooser");
        });
    std::printf("Against the greedy player, %d mirrored duels each: the computer opponent won %d (%.1f%%), the random "
                "chooser %d (%.1f%%), a difference of %+.1f percentage points\n",
                games, comparison.engine.wins, 100.0 * comparison.engine.rate(), comparison.random.wins,
                100.0 * comparison.random.rate(), 100.0 * comparison.difference());
    EXPECT_EQ(comparison.engine.decided, games);
    EXPECT_EQ(comparison.random.decided, games);
    EXPECT_GE(comparison.difference(), 0.25);
}

TEST(AiDuels, TheGreedyPlayerBeatsTheRandomChooserFromTheHumansSeat)
{
    // The greedy player is a real opponent: the random chooser in the computer's seat wins few of its duels.
    int random_wins = 0;
    constexpr int games = 20;
    for (int game = 0; game < games; ++game) {
        const headless::DuelOutcome outcome =
            headless::play_one_duel(headless::strength_setup(2, game, 0, 30, true), nullptr);
        EXPECT_NE(outcome.result, DUEL_RESULT_NONE) << "game " << game;
        random_wins += outcome.result == DUEL_RESULT_LOST;
    }
    EXPECT_LE(random_wins, games / 4) << "the random chooser won " << random_wins << " of " << games;
}

TEST(AiDuels, TheSameSeedRunsTheSameSearchesAtEveryDifficulty)
{
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        std::string transcripts[2];
        int saves[2] = {0, 0};
        for (int run = 0; run < 2; ++run) {
            g_search_saves = 0;
            set_snapshot_probe(&count_search_saves);
            headless::Transcript transcript;
            headless::play_one_duel(mirrored_setup(5, 0, level), &transcript);
            set_snapshot_probe(nullptr);
            transcripts[run] = transcript.text;
            saves[run] = g_search_saves;
        }
        EXPECT_EQ(transcripts[0], transcripts[1]);
        EXPECT_EQ(saves[0], saves[1]);
        EXPECT_GT(saves[0], 5) << "the computer searched";
    }
}

}  // namespace
