// Whole duels over decks that hold every card of the later batch that has a behaviour of its own (artifacts,
// creatures with targeted, mana, pump, static, combat and upkeep rules, enchantments, instants, interrupts and
// sorceries): every duel ends with a winner, a seed gives the same duel again, and the soak reports a clean run.
// The seeds are ones whose duels end early: over these cards a duel can stall for a long time (creatures
// without flying grounded, life gained every upkeep), and CI must stay short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace {

constexpr uint64_t kDuelSeed = 5;
constexpr uint64_t kSoakSeed = 8;

const char* const kBehaviours[] = {
    "card_602", "card_634", "card_607", "card_636", "card_582", "card_620", "card_591", "card_626", "card_630",
    "card_580", "card_584", "card_589", "card_594", "card_596", "card_578", "card_621", "card_625", "card_623",
    "card_642", "card_583", "card_646", "card_604", "card_631", "card_637", "card_639", "card_608", "card_609",
    "card_581", "card_611", "card_600", "card_647", "card_648", "card_629", "card_598", "card_632", "card_605",
    "card_606", "card_612", "card_616", "card_549", "card_617", "card_618", "card_619", "card_645", "card_601",
    "card_567", "card_552", "card_641", "card_638", "card_622", "card_590", "card_603", "card_635", "card_613",
    "card_574", "card_614", "card_644", "card_627", "card_576", "card_579", "card_585", "card_586", "card_615",
    "card_593", "card_595", "card_597", "card_640", "card_592", "card_624", "card_570", "card_633", "card_577",
    "card_610", "card_587", "card_588", "card_643", "card_628", "card_599"};

// Every catalogue row of the behaviours (a behaviour of several rows brings them all).
std::vector<int> rows_of_these_cards()
{
    headless::bind_behaviours_once();
    std::vector<int> rows;
    for (const char* name : kBehaviours) {
        bool found = false;
        for (int row = 0; row < CARD_FIXED_ROWS; ++row)
            if (std::string(g_card_function_names[row]) == name) {
                EXPECT_TRUE(headless::deckable_row(row)) << name;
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

TEST(QuoraneRowDuels, DuelsOverTheLaterBatchEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rows_of_these_cards();
    EXPECT_EQ(rows.size(), 80u) << "78 behaviours, one of them on three rows";
    int decided = 0;
    const std::string first = play_duels(rows, kDuelSeed, 2, &decided);
    EXPECT_EQ(decided, 2);
    int again = 0;
    EXPECT_EQ(play_duels(rows, kDuelSeed, 2, &again), first);
    int cast = 0;
    for (int row : rows) cast += first.find(std::string("casts ") + global_cards_data[row].short_name) != std::string::npos;
    EXPECT_GE(cast, 8) << "the cards of the list are played";
}

TEST(QuoraneRowDuels, TheSoakOverTheLaterBatchIsClean)
{
    vtest::TempDir dir;
    const std::string command = vtest::build_dir() + "/duel_headless --rows " + row_list_text(rows_of_these_cards()) +
                                " --soak 2 --seed " + std::to_string(kSoakSeed) + " > " + dir.path() +
                                "/soak.txt 2> " + dir.path() + "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << vtest::read_file(dir.path() + "/soak.txt");
    const std::string report = vtest::read_file(dir.path() + "/soak.txt");
    EXPECT_NE(report.find("Duels: 2; ended with a result 2; did not end 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Fatal paths: none"), std::string::npos) << report;
}

}  // namespace
