// Whole duels over decks that hold the special and expansion lands, the dual lands, the expansion's auras and
// global enchantments and the promotional cards (the foundry is never dealt, so it stands in no deck): every
// duel ends with a winner and a seed gives the same duel again. The soak over every implemented row
// (row_duels_test) deals these cards too.
#include "row_duel_kit.h"

namespace {

const std::vector<const char*> kBehaviours = {
    "card_453", "card_548", "card_348", "card_342", "card_346", "card_347", "card_005", "card_006", "card_007",
    "card_008", "card_009", "card_010", "card_011", "card_012", "card_013", "card_014", "card_257", "card_349",
    "card_351", "card_455", "card_341", "card_258", "card_309", "card_310", "card_432", "card_362", "card_135",
    "card_294", "card_268", "card_250", "card_121", "card_249", "card_137", "card_424", "card_434", "card_437",
    "card_355", "card_438", "card_326", "card_363", "card_364", "card_377", "card_260", "card_431", "card_227",
    "card_447", "card_448", "card_449", "card_451"};

TEST(LandsAndEnchantmentDuels, DuelsOverTheseCardsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    // Decks of these rows are mostly lands: a duel can run eighty turns, and how long depends on the seed more than
    // tenfold. This seed's two duels are short and still cast a dozen rows of the list, so the test stays light on a
    // busy machine, where a long seed's duels could run past the test's time limit.
    const std::vector<int> rows = rowduels::rows_of(kBehaviours);
    const std::string first = rowduels::expect_decided_and_repeatable(rows, 29, 2);
    EXPECT_GE(rowduels::rows_cast(first, rows), 10) << "the cards of the list are played";
}
}  // namespace
