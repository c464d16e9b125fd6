// The hard-cost soak: duels over decks of the cards that make costs hard to pay (upkeep and untap costs, untap
// limits, tolls, taxes, spells countered unless their caster pays), each played apart by duel_headless, with every
// engine error line failing the run. CI plays a few duels of a fixed seed; VALDRENNE_HARD_COST_DUELS and
// VALDRENNE_HARD_COST_SEED make the same test a longer soak.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "row_duel_kit.h"

namespace {

int env_number(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int n = text != nullptr ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

std::string run_duel_headless(const std::string& arguments, int* status)
{
    vtest::TempDir dir;
    const std::string command =
        vtest::build_dir() + "/duel_headless " + arguments + " > " + dir.path() + "/out.txt 2> " + dir.path() + "/err.txt";
    *status = std::system(command.c_str());
    return vtest::read_file(dir.path() + "/out.txt");
}

// The list holds the cards of each kind of hard cost, every one with its behaviour.
TEST(HardCostSoak, TheListHoldsEveryKindOfHardCost)
{
    const std::vector<int> rows = headless::hard_cost_rows();
    std::vector<std::string> names;
    for (int row : rows) {
        EXPECT_TRUE(card_row_has_behaviour(row)) << global_cards_data[row].short_name;
        names.push_back(global_cards_data[row].short_name);
    }
    for (const char* name : {"Worldroot Colossus",   // an upkeep cost or damage
                             "Rimebound Lodestar",   // an untap limit
                             "Rusted Warbeast",      // an untap cost
                             "Tollbound Raider",     // a toll on its attack
                             "Toll of the Gatewarden", "Toll of the Ashen Gate",  // a toll and a tax
                             "Tollkeeper's Denial"}) // countered unless its caster pays
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(std::find(names.begin(), names.end(), "Fernshadow Hunter"), names.end()) << "a plain creature";
}

// A few duels of a fixed seed: every one ends, nothing fatal, no engine error, no question loop. The long run is
// the same check over as many duels as VALDRENNE_HARD_COST_DUELS asks.
TEST(HardCostSoak, AShortSoakOverTheHardCostsIsClean)
{
    const int duels = env_number("VALDRENNE_HARD_COST_DUELS", 4);
    const int seed = env_number("VALDRENNE_HARD_COST_SEED", 3);
    const std::string report = rowduels::expect_clean_soak("hard-costs", duels, static_cast<uint64_t>(seed));
    EXPECT_NE(report.find("Most times one question came back on an unchanged board in a step: "), std::string::npos)
        << report;
}

// Any engine error line fails the soak, which names it with the duels it was met in and the cards of each.
TEST(HardCostSoak, AnEngineErrorFailsTheSoakWithTheCardsOfItsDuel)
{
    int status = 0;
    const std::string report = run_duel_headless("--rows hard-costs --soak 1 --seed 3 --engine-error-at-turn 2", &status);
    EXPECT_NE(status, 0) << report;
    EXPECT_NE(report.find("    engine error: Engine error asked for by --engine-error-at-turn"), std::string::npos)
        << report;
    EXPECT_NE(report.find("    Human deck \""), std::string::npos) << report;
    EXPECT_NE(report.find("    Computer deck \""), std::string::npos) << report;
    EXPECT_NE(report.find("Engine errors:\n  once \"Engine error asked for by --engine-error-at-turn\" in 1 duel"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Soak NOT clean"), std::string::npos) << report;
    // A plain run says how many it met and fails as well.
    const std::string plain = run_duel_headless("--games 1 --seed 3 --transcript off --engine-error-at-turn 2", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(plain.find("Engine errors: 1\n"), std::string::npos) << plain;
}

}  // namespace
