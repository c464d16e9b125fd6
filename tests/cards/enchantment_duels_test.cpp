// Whole duels over decks holding every enchantment of the first batch (and the artifact that animates fens),
// with a few plain creatures and artifact creatures for their auras to go on: every duel ends with a winner, a
// seed gives the same duel again, and a short soak of duels played apart reports a clean run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/duel_headless/row_decks.h"
#include "support/test_support.h"

namespace {

const char* const kBehaviours[] = {
    "card_413", "card_425", "card_426", "card_517", "card_533", "card_534", "card_547", "card_306", "card_110",
    "card_545", "card_106", "card_442", "card_111", "card_531", "card_529", "card_522", "card_314", "card_359",
    "card_512", "card_099", "card_136", "card_322", "card_100", "card_120", "card_496", "card_108", "card_124",
    "card_126", "card_112", "card_098", "card_475", "card_143", "card_125", "card_488", "card_128", "card_318",
    "card_321", "card_323", "card_513", "card_516", "card_311", "card_119", "card_328", "card_295", "card_470",
    "card_115", "card_122", "card_127", "card_145", "card_123", "card_147", "card_109", "card_514", "card_510",
    "card_305", "card_116", "card_117", "card_130", "card_131", "card_132", "card_133", "card_134", "card_138",
    "card_139", "card_140", "card_141", "card_142", "card_354", "card_450", "card_104", "card_103", "card_454",
    "card_114", "card_497", "card_498", "card_107", "card_105", "card_113", "card_146", "card_118", "card_540"};

// Every row of these behaviours, then the first plain creature of each colour and two plain artifact
// creatures: something for the creature and artifact auras to enchant.
std::vector<int> rows_of_these_cards()
{
    headless::bind_behaviours_once();
    std::vector<int> rows;
    for (const char* name : kBehaviours)
        for (int row = 0; row < CARD_FIXED_ROWS; ++row)
            if (std::string(g_card_function_names[row]) == name) {
                rows.push_back(row);
                break;
            }
    EXPECT_EQ(rows.size(), std::size(kBehaviours));
    int colours_seen = 0;
    int artifacts = 0;
    for (int row = 5; row < headless::FIRST_UNDEALT_ROW; ++row) {
        if (!headless::deckable_row(row) || !card_row_has_behaviour(row)) continue;
        if (std::string(g_card_function_names[row]) != "card_dummy") continue;
        const CardData& data = global_cards_data[row];
        if (data.type == CARD_TYPE_CREATURE && (data.colors & 0x3e) && !(colours_seen & data.colors)) {
            colours_seen |= data.colors;
            rows.push_back(row);
        } else if (data.type == (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE) && artifacts < 2) {
            ++artifacts;
            rows.push_back(row);
        }
    }
    EXPECT_EQ(artifacts, 2);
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
        *decided += outcome.result == DUEL_RESULT_WON || outcome.result == DUEL_RESULT_LOST;
        all += transcript.text + "result " + std::to_string(outcome.result) + "\n";
    }
    return all;
}

TEST(EnchantmentDuels, DuelsOverTheEnchantmentsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rows_of_these_cards();
    int decided = 0;
    const std::string first = play_duels(rows, 31, 3, &decided);
    EXPECT_EQ(decided, 3);
    int again = 0;
    EXPECT_EQ(play_duels(rows, 31, 3, &again), first);
    int cast = 0;
    for (size_t i = 0; i < std::size(kBehaviours); ++i)
        cast += first.find(std::string("casts ") + global_cards_data[rows[i]].short_name) != std::string::npos;
    EXPECT_GE(cast, 15) << "the enchantments are played";
}

TEST(EnchantmentDuels, ASoakOfDuelsPlayedApartIsClean)
{
    vtest::TempDir dir;
    const std::string command = vtest::build_dir() + "/duel_headless --rows " + row_list_text(rows_of_these_cards()) +
                                " --soak 3 --seed 5 > " + dir.path() + "/soak.txt 2> " + dir.path() + "/stderr.txt";
    EXPECT_EQ(std::system(command.c_str()), 0) << vtest::read_file(dir.path() + "/soak.txt");
    const std::string report = vtest::read_file(dir.path() + "/soak.txt");
    EXPECT_NE(report.find("Duels: 3; ended with a result 3; did not end 0"), std::string::npos) << report;
    EXPECT_NE(report.find("Fatal paths: none"), std::string::npos) << report;
    EXPECT_NE(report.find("System errors: none"), std::string::npos) << report;
    EXPECT_NE(report.find("Soak clean"), std::string::npos);
}

}  // namespace
