// Whole duels over decks that hold the special and expansion lands, the dual lands, the expansion's auras and
// its global enchantments: every duel ends, a seed gives the same duel again, and the soak reports a clean run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace {

const char* const kBehaviours[] = {
    "card_453", "card_548", "card_348", "card_342", "card_346", "card_649", "card_347", "card_005", "card_006",
    "card_007", "card_008", "card_009", "card_010", "card_011", "card_012", "card_013", "card_014", "card_257",
    "card_349", "card_351", "card_455", "card_341", "card_258", "card_309", "card_310", "card_432", "card_362",
    "card_135", "card_294", "card_268", "card_250", "card_121", "card_249", "card_137", "card_424", "card_434",
    "card_437", "card_355", "card_438", "card_326", "card_363", "card_364", "card_377", "card_260", "card_431",
    "card_227"};

// Every catalogue row of the behaviours (a behaviour of several rows brings them all).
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

TEST(LandsAndEnchantmentDuels, DuelsOverTheseCardsEndAndASeedGivesTheSameDuelAgain)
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

TEST(LandsAndEnchantmentDuels, TheSoakOverTheseCardsIsClean)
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
