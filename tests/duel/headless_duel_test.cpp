// The headless duels of the duel_headless command: seeded decks of plain rows, deck files, every duel ending
// with a result, and the same seed giving the same transcript.
#include <gtest/gtest.h>

#include "../../tools/duel_headless/headless_duel.h"
#include "support/test_support.h"

namespace {

std::string transcript_of(uint64_t seed, int games, int* results_out = nullptr)
{
    std::string all;
    for (int game = 0; game < games; ++game) {
        headless::DuelSetup setup;
        setup.seed = seed;
        setup.game = game;
        setup.human = headless::build_seeded_deck(headless::mix_seed(seed, game, 3), "human");
        setup.computer = headless::build_seeded_deck(headless::mix_seed(seed, game, 4), "computer");
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        all += transcript.text;
        all += "result " + std::to_string(outcome.result) + "\n";
        if (results_out != nullptr) {
            EXPECT_FALSE(outcome.turn_limit_reached) << "game " << game;
            EXPECT_GT(outcome.chooser_requests, 0);
            EXPECT_GT(outcome.behaviour_calls, 0u);
            if (outcome.result == DUEL_RESULT_WON || outcome.result == DUEL_RESULT_LOST) ++*results_out;
        }
    }
    return all;
}

TEST(HeadlessDuel, TheSameSeedGivesTheSameTranscriptAndAnotherSeedAnotherOne)
{
    const std::string first = transcript_of(11, 3);
    const std::string second = transcript_of(11, 3);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, transcript_of(12, 3));
    EXPECT_NE(first.find("Turn 1:"), std::string::npos);
    EXPECT_NE(first.find("casts"), std::string::npos);
    EXPECT_NE(first.find("attacks with"), std::string::npos);
    EXPECT_NE(first.find("life 20 ->"), std::string::npos);
}

TEST(HeadlessDuel, EveryDuelOfTwentyEndsWithAWinner)
{
    int decided = 0;
    transcript_of(1, 20, &decided);
    EXPECT_EQ(decided, 20);
    // The duels leave nothing running behind them.
    EXPECT_EQ(g_duel_active, 0);
    EXPECT_EQ(g_duel_exit_jump_active, 0);
    EXPECT_EQ(g_adventure_world_exit_requested, 0);
}

TEST(HeadlessDuel, WithAChooserInTheComputersPlaceBothSidesCastAttackAndBlock)
{
    std::string all;
    int decided = 0;
    int computer_wins = 0;
    for (int game = 0; game < 10; ++game) {
        headless::DuelSetup setup;
        setup.seed = 3;
        setup.game = game;
        setup.chooser_plays_computer = true;
        setup.human = headless::build_seeded_deck(headless::mix_seed(3, game, 3), "human");
        setup.computer = headless::build_seeded_deck(headless::mix_seed(3, game, 4), "computer");
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        all += transcript.text;
        decided += outcome.result != DUEL_RESULT_NONE;
        computer_wins += outcome.result == DUEL_RESULT_LOST;
    }
    EXPECT_EQ(decided, 10);
    EXPECT_GT(computer_wins, 0);
    for (const char* seen : {"Computer plays", "Computer casts", "Computer attacks with", "Computer blocks",
                             "Human blocks", "Human life 20 ->"})
        EXPECT_NE(all.find(seen), std::string::npos) << seen;
}

TEST(HeadlessDuel, ASeededDeckHoldsBasicLandsAndCreaturesThatPlayFromTheirRowsAlone)
{
    headless::bind_behaviours_once();
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        const headless::Deck deck = headless::build_seeded_deck(seed, "deck");
        EXPECT_EQ(deck.cards(), 40) << "seed " << seed;
        for (const auto& pair : deck.pairs) {
            const int row = CardTypeFromID(pair.first);
            ASSERT_NE(row, -1) << "card id " << pair.first;
            EXPECT_GT(pair.second, 0);
            const bool basic_land = row >= 0 && row < 5;
            EXPECT_TRUE(basic_land || global_cards_data[row].function == card_dummy) << global_cards_data[row].short_name;
        }
    }
}

TEST(HeadlessDuel, ADeckFileGivesItsBaseDeckAndSkipsWhatIsNotACardLine)
{
    vtest::TempDir dir;
    dir.write("deck.dck",
              "Fen Raiders\r\n;Someone\r\n\r\n. 239 10\r\n. 91 x\r\n.  126\t4 trailing words\r\n.vGREEN\r\n. 91 5\r\n");
    headless::Deck deck;
    ASSERT_TRUE(headless::read_creature_deck_file(dir.file("deck.dck").c_str(), &deck));
    EXPECT_EQ(deck.name, "Fen Raiders");
    ASSERT_EQ(deck.pairs.size(), 2u);
    EXPECT_EQ(deck.pairs[0], (std::pair<int, int>{239, 10}));
    EXPECT_EQ(deck.pairs[1], (std::pair<int, int>{126, 4}));
    EXPECT_FALSE(headless::read_creature_deck_file(dir.file("missing.dck").c_str(), &deck));
}

}  // namespace
