// Whole duels over decks that hold every artifact and creature of the expansion with a behaviour of its own
// (phasing and the held creature, targeted, mana, trigger, card-flow and combat artifacts, copies, protectors,
// artifact users, upkeep-bound and control-changing creatures, attack and block rules, sizes and damage): every
// duel ends with a winner, a seed gives the same duel again, and the soak reports a clean run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace {

const char* const kBehaviours[] = {
    "card_399", "card_248", "card_393", "card_396", "card_285", "card_381", "card_185", "card_395", "card_411",
    "card_264", "card_246", "card_456", "card_379", "card_169", "card_397", "card_171", "card_403", "card_398",
    "card_404", "card_255", "card_253", "card_252", "card_391", "card_195", "card_406", "card_254", "card_201",
    "card_054", "card_067", "card_020", "card_356", "card_066", "card_289", "card_435", "card_372", "card_373",
    "card_353", "card_041", "card_025", "card_027", "card_360", "card_366", "card_371", "card_352", "card_345",
    "card_374", "card_365", "card_441", "card_256", "card_271", "card_272", "card_283", "card_368", "card_420",
    "card_433", "card_290", "card_300", "card_274", "card_282", "card_436", "card_299", "card_317", "card_344",
    "card_270", "card_440", "card_049", "card_039", "card_042", "card_035", "card_277", "card_376", "card_292",
    "card_287", "card_296", "card_261", "card_439"};

// Every catalogue row of the behaviours (a behaviour of several rows brings them all; the elder's mirror row
// is an effect row and stands in no deck).
std::vector<int> rows_of_these_cards()
{
    headless::bind_behaviours_once();
    std::vector<int> rows;
    for (const char* name : kBehaviours) {
        bool found = false;
        for (int row = 0; row < CARD_FIXED_ROWS; ++row)
            if (std::string(g_card_function_names[row]) == name && row < CARD_FIRST_EFFECT_ROW) {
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

TEST(ExpansionRowDuels, DuelsOverTheseCardsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rows_of_these_cards();
    int decided = 0;
    const std::string first = play_duels(rows, 40, 3, &decided);
    EXPECT_EQ(decided, 3);
    int again = 0;
    EXPECT_EQ(play_duels(rows, 40, 3, &again), first);
    int cast = 0;
    for (int row : rows) cast += first.find(std::string("casts ") + global_cards_data[row].short_name) != std::string::npos;
    EXPECT_GE(cast, 10) << "the cards of the list are played";
}

TEST(ExpansionRowDuels, TheSoakOverTheseCardsIsClean)
{
    vtest::TempDir dir;
    const std::string command = vtest::build_dir() + "/duel_headless --rows " + row_list_text(rows_of_these_cards()) +
                                " --soak 3 --seed 400 > " + dir.path() + "/soak.txt 2> " + dir.path() + "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << vtest::read_file(dir.path() + "/soak.txt");
    const std::string report = vtest::read_file(dir.path() + "/soak.txt");
    EXPECT_NE(report.find("Duels: 3; ended with a result 3; did not end 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Fatal paths: none"), std::string::npos) << report;
}

}  // namespace
