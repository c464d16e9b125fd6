// Whole duels over decks that hold every artifact of the first pool with a behaviour of its own (mana, upkeep and
// trigger artifacts, abilities aimed at creatures and damage, artifacts acting on libraries, hands, players and
// the board, artifact creatures and the shape-choosing and splitting ones): every duel ends with a winner, a
// seed gives the same duel again, and the soak reports a clean run. The drone token comes with its hivefather.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace {

const char* const kBehaviours[] = {
    "card_238", "card_239", "card_240", "card_241", "card_242", "card_187", "card_182", "card_243", "card_245",
    "card_504", "card_476", "card_477", "card_478", "card_479", "card_480", "card_196", "card_172", "card_173",
    "card_174", "card_189", "card_190", "card_334", "card_336", "card_335", "card_388", "card_194", "card_430",
    "card_175", "card_177", "card_188", "card_176", "card_183", "card_191", "card_409", "card_380", "card_400",
    "card_178", "card_180", "card_192", "card_193", "card_387", "card_541", "card_179", "card_378", "card_313",
    "card_170", "card_383", "card_389", "card_340", "card_247", "card_429", "card_181", "card_244", "card_186",
    "card_312", "card_428", "card_304", "card_543", "card_339", "card_265", "card_392", "card_401", "card_402",
    "card_382", "card_384", "card_462", "card_184", "card_390", "card_197", "card_386", "card_199", "card_200",
    "card_385", "card_394", "card_538", "card_544"};

// Every catalogue row of the behaviours (a behaviour of several rows brings them all).
std::vector<int> rows_of_these_cards()
{
    headless::bind_behaviours_once();
    std::vector<int> rows;
    for (const char* name : kBehaviours) {
        bool found = false;
        for (int row = 0; row < CARD_FIXED_ROWS; ++row)
            if (std::string(g_card_function_names[row]) == name) {
                rows.push_back(row);
                found = true;
            }
        EXPECT_TRUE(found) << name;
    }
    return rows;
}

std::string row_list_text(const std::vector<int>& rows)
{
    std::string text;
    for (int row : rows) text += (text.empty() ? "" : ",") + std::to_string(row);
    return text;
}

std::string play_duels(const std::vector<int>& rows, uint64_t seed, int games, int* decided)
{
    std::string all;
    for (int game = 0; game < games; ++game) {
        headless::DuelSetup setup;
        setup.seed = seed;
        setup.game = game;
        setup.human = headless::build_row_deck(rows, headless::mix_seed(seed, game, 3), "human");
        setup.computer = headless::build_row_deck(rows, headless::mix_seed(seed, game, 4), "computer");
        headless::Transcript transcript;
        const headless::DuelOutcome outcome = headless::play_one_duel(setup, &transcript);
        EXPECT_FALSE(outcome.turn_limit_reached) << "game " << game;
        EXPECT_GT(outcome.behaviour_calls, 0u);
        *decided += outcome.result == DUEL_RESULT_WON || outcome.result == DUEL_RESULT_LOST;
        all += transcript.text + "result " + std::to_string(outcome.result) + "\n";
    }
    return all;
}

TEST(ArtifactRowDuels, DuelsOverTheseArtifactsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rows_of_these_cards();
    int decided = 0;
    const std::string first = play_duels(rows, 37, 3, &decided);
    EXPECT_EQ(decided, 3);
    int again = 0;
    EXPECT_EQ(play_duels(rows, 37, 3, &again), first);
    int cast = 0;
    for (int row : rows) cast += first.find(std::string("casts ") + global_cards_data[row].short_name) != std::string::npos;
    EXPECT_GE(cast, 10) << "the artifacts of the list are played";
}

TEST(ArtifactRowDuels, TheSoakOverTheseArtifactsIsClean)
{
    vtest::TempDir dir;
    const std::string command = vtest::build_dir() + "/duel_headless --rows " + row_list_text(rows_of_these_cards()) +
                                " --soak 3 --seed 370 > " + dir.path() + "/soak.txt 2> " + dir.path() + "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << vtest::read_file(dir.path() + "/soak.txt");
    const std::string report = vtest::read_file(dir.path() + "/soak.txt");
    EXPECT_NE(report.find("Duels: 3; ended with a result 3; did not end 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Fatal paths: none"), std::string::npos) << report;
}

}  // namespace
