// Whole duels over decks that hold every creature with an ability of its own of the first pool (tap abilities,
// regeneration and boosts, upkeep costs and drawbacks, combat rules, damage triggers and prevention, mana,
// graveyard and ownership): every duel ends with a winner and a seed gives the same duel again. The soak over
// every implemented row (row_duels_test) deals these cards too.
#include <gtest/gtest.h>

#include "row_duel_kit.h"

namespace {

const std::vector<const char*> kBehaviours = {
    "card_062", "card_061", "card_026", "card_493", "card_525", "card_532", "card_092", "card_018", "card_279",
    "card_327", "card_528", "card_293", "card_297", "card_495", "card_093", "card_044", "card_499", "card_367",
    "card_508", "card_343", "card_535", "card_045", "card_463", "card_085", "card_319", "card_088", "card_043",
    "card_090", "card_466", "card_056", "card_030", "card_097", "card_032", "card_444", "card_445", "card_053",
    "card_057", "card_515", "card_518", "card_275", "card_059", "card_076", "card_485", "card_302", "card_492",
    "card_511", "card_087", "card_048", "card_489", "card_490", "card_019", "card_073", "card_024", "card_288",
    "card_523", "card_519", "card_329", "card_482", "card_483", "card_542", "card_096", "card_506", "card_530",
    "card_291", "card_273", "card_301", "card_071", "card_520", "card_474", "card_021", "card_280", "card_414",
    "card_078", "card_472", "card_481", "card_298", "card_082", "card_484", "card_303", "card_537"};

TEST(CreatureRowDuels, DuelsOverTheseCreaturesEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rowduels::rows_of(kBehaviours);
    const std::string first = rowduels::expect_decided_and_repeatable(rows, 38, 3);
    EXPECT_GE(rowduels::rows_cast(first, rows), 10) << "the creatures of the list are played";
}
}  // namespace
