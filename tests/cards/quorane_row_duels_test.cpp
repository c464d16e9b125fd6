// Whole duels over decks that hold every card of the later batch that has a behaviour of its own (artifacts,
// creatures with targeted, mana, pump, static, combat and upkeep rules, enchantments, instants, interrupts and
// sorceries): every duel ends with a winner and a seed gives the same duel again; the soak over every implemented
// row (row_duels_test) deals these cards too.
// The seeds are ones whose duels end early: over these cards a duel can stall for a long time (creatures
// without flying grounded, life gained every upkeep), and CI must stay short.
#include <gtest/gtest.h>

#include "row_duel_kit.h"

namespace {

const std::vector<const char*> kBehaviours = {
    "card_602", "card_634", "card_607", "card_636", "card_582", "card_620", "card_591", "card_626", "card_630",
    "card_580", "card_584", "card_589", "card_594", "card_596", "card_578", "card_621", "card_625", "card_623",
    "card_642", "card_583", "card_646", "card_604", "card_631", "card_637", "card_639", "card_608", "card_609",
    "card_581", "card_611", "card_600", "card_647", "card_648", "card_629", "card_598", "card_632", "card_605",
    "card_606", "card_612", "card_616", "card_549", "card_617", "card_618", "card_619", "card_645", "card_601",
    "card_567", "card_552", "card_641", "card_638", "card_622", "card_590", "card_603", "card_635", "card_613",
    "card_574", "card_614", "card_644", "card_627", "card_576", "card_579", "card_585", "card_586", "card_615",
    "card_593", "card_595", "card_597", "card_640", "card_592", "card_624", "card_570", "card_633", "card_577",
    "card_610", "card_587", "card_588", "card_643", "card_628", "card_599"};

TEST(QuoraneRowDuels, DuelsOverTheLaterBatchEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rowduels::rows_of(kBehaviours);
    EXPECT_EQ(rows.size(), 80u) << "78 behaviours, one of them on three rows";
    for (int row : rows) EXPECT_TRUE(headless::deckable_row(row)) << row;
    const std::string first = rowduels::expect_decided_and_repeatable(rows, 5, 2);
    EXPECT_GE(rowduels::rows_cast(first, rows), 8) << "the cards of the list are played";
}
}  // namespace
