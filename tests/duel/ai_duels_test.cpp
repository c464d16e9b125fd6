// The computer opponent over whole headless duels: on a virtual clock with fixed seeds it beats the seeded
// random chooser with the same deck (mirrored) in most duels, and its searches run the same trials each time.
#include <gtest/gtest.h>

#include "../../tools/duel_headless/headless_duel.h"
#include "duel/duel_ai_support.h"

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

TEST(AiDuels, TheComputerWinsMostOfFiftyMirroredDuelsAgainstTheRandomChooser)
{
    int computer_wins = 0;
    int decided = 0;
    for (int game = 0; game < 50; ++game) {
        const headless::DuelOutcome outcome = headless::play_one_duel(mirrored_setup(1, game, 0), nullptr);
        EXPECT_FALSE(outcome.turn_limit_reached) << "game " << game;
        computer_wins += outcome.result == DUEL_RESULT_LOST;
        decided += outcome.result != DUEL_RESULT_NONE;
    }
    EXPECT_EQ(decided, 50);
    EXPECT_GE(computer_wins, 35) << "the computer won " << computer_wins << " of 50";
}

TEST(AiDuels, TheSameSeedRunsTheSameSearchesAtEveryDifficulty)
{
    for (int difficulty = 0; difficulty <= 3; difficulty += 3) {
        std::string transcripts[2];
        int saves[2] = {0, 0};
        for (int run = 0; run < 2; ++run) {
            g_search_saves = 0;
            set_snapshot_probe(&count_search_saves);
            headless::Transcript transcript;
            headless::play_one_duel(mirrored_setup(5, 0, difficulty), &transcript);
            set_snapshot_probe(nullptr);
            transcripts[run] = transcript.text;
            saves[run] = g_search_saves;
        }
        EXPECT_EQ(transcripts[0], transcripts[1]) << "difficulty " << difficulty;
        EXPECT_EQ(saves[0], saves[1]);
        EXPECT_GT(saves[0], 5) << "the computer searched";
    }
}

}  // namespace
