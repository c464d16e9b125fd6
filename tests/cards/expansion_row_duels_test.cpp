// Whole duels over decks that hold every artifact and creature of the expansion with a behaviour of its own
// (phasing and the held creature, targeted, mana, trigger, card-flow and combat artifacts, copies, protectors,
// artifact users, upkeep-bound and control-changing creatures, attack and block rules, sizes and damage): every
// duel ends with a winner and a seed gives the same duel again. The soak over every implemented row
// (row_duels_test) deals these cards too.
#include <gtest/gtest.h>

#include "row_duel_kit.h"

namespace {

const std::vector<const char*> kBehaviours = {
    "card_399", "card_248", "card_393", "card_396", "card_285", "card_381", "card_185", "card_395", "card_411",
    "card_264", "card_246", "card_456", "card_379", "card_169", "card_397", "card_171", "card_403", "card_398",
    "card_404", "card_255", "card_253", "card_252", "card_391", "card_195", "card_406", "card_254", "card_201",
    "card_054", "card_067", "card_020", "card_356", "card_066", "card_289", "card_435", "card_372", "card_373",
    "card_353", "card_041", "card_025", "card_027", "card_360", "card_366", "card_371", "card_352", "card_345",
    "card_374", "card_365", "card_441", "card_256", "card_271", "card_272", "card_283", "card_368", "card_420",
    "card_433", "card_290", "card_300", "card_274", "card_282", "card_436", "card_299", "card_317", "card_344",
    "card_270", "card_440", "card_049", "card_039", "card_042", "card_035", "card_277", "card_376", "card_292",
    "card_287", "card_296", "card_261", "card_439"};

TEST(ExpansionRowDuels, DuelsOverTheseCardsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rowduels::rows_of(kBehaviours);
    const std::string first = rowduels::expect_decided_and_repeatable(rows, 40, 3);
    EXPECT_GE(rowduels::rows_cast(first, rows), 10) << "the cards of the list are played";
}
}  // namespace
