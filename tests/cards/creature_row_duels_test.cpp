// Whole duels over decks that hold every creature with an ability of its own of the first pool (tap abilities,
// regeneration and boosts, upkeep costs and drawbacks, combat rules, damage triggers and prevention, mana,
// graveyard and ownership): every duel ends with a winner, a seed gives the same duel again, and the soak
// reports a clean run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace {

const char* const kBehaviours[] = {    "card_062", "card_061", "card_026", "card_493", "card_525", "card_532", "card_092", "card_018", "card_279",
    "card_327", "card_528", "card_293", "card_297", "card_495", "card_093", "card_044", "card_499", "card_367",
    "card_508", "card_343", "card_535", "card_045", "card_463", "card_085", "card_319", "card_088", "card_043",
    "card_090", "card_466", "card_056", "card_030", "card_097", "card_032", "card_444", "card_445", "card_053",
    "card_057", "card_515", "card_518", "card_275", "card_059", "card_076", "card_485", "card_302", "card_492",
    "card_511", "card_087", "card_048", "card_489", "card_490", "card_019", "card_073", "card_024", "card_288",
    "card_523", "card_519", "card_329", "card_482", "card_483", "card_542", "card_096", "card_506", "card_530",
    "card_291", "card_273", "card_301", "card_071", "card_520", "card_474", "card_021", "card_280", "card_414",
    "card_078", "card_472", "card_481", "card_298", "card_082", "card_484", "card_303", "card_537"};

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

TEST(CreatureRowDuels, DuelsOverTheseCreaturesEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rows_of_these_cards();
    int decided = 0;
    const std::string first = play_duels(rows, 38, 3, &decided);
    EXPECT_EQ(decided, 3);
    int again = 0;
    EXPECT_EQ(play_duels(rows, 38, 3, &again), first);
    int cast = 0;
    for (int row : rows) cast += first.find(std::string("casts ") + global_cards_data[row].short_name) != std::string::npos;
    EXPECT_GE(cast, 10) << "the creatures of the list are played";
}

TEST(CreatureRowDuels, TheSoakOverTheseCreaturesIsClean)
{
    vtest::TempDir dir;
    const std::string command = vtest::build_dir() + "/duel_headless --rows " + row_list_text(rows_of_these_cards()) +
                                " --soak 3 --seed 380 > " + dir.path() + "/soak.txt 2> " + dir.path() + "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << vtest::read_file(dir.path() + "/soak.txt");
    const std::string report = vtest::read_file(dir.path() + "/soak.txt");
    EXPECT_NE(report.find("Duels: 3; ended with a result 3; did not end 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Fatal paths: none"), std::string::npos) << report;
}

}  // namespace
