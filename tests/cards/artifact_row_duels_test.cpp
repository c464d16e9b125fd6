// Whole duels over decks that hold every artifact of the first pool with a behaviour of its own (mana, upkeep and
// trigger artifacts, abilities aimed at creatures and damage, artifacts acting on libraries, hands, players and
// the board, artifact creatures and the shape-choosing and splitting ones): every duel ends with a winner and a
// seed gives the same duel again. The drone token comes with its hivefather. The soak over every implemented row
// (row_duels_test) deals these cards too.
#include <gtest/gtest.h>

#include "row_duel_kit.h"

namespace {

const std::vector<const char*> kBehaviours = {
    "card_238", "card_239", "card_240", "card_241", "card_242", "card_187", "card_182", "card_243", "card_245",
    "card_504", "card_476", "card_477", "card_478", "card_479", "card_480", "card_196", "card_172", "card_173",
    "card_174", "card_189", "card_190", "card_334", "card_336", "card_335", "card_388", "card_194", "card_430",
    "card_175", "card_177", "card_188", "card_176", "card_183", "card_191", "card_409", "card_380", "card_400",
    "card_178", "card_180", "card_192", "card_193", "card_387", "card_541", "card_179", "card_378", "card_313",
    "card_170", "card_383", "card_389", "card_340", "card_247", "card_429", "card_181", "card_244", "card_186",
    "card_312", "card_428", "card_304", "card_543", "card_339", "card_265", "card_392", "card_401", "card_402",
    "card_382", "card_384", "card_462", "card_184", "card_390", "card_197", "card_386", "card_199", "card_200",
    "card_385", "card_394", "card_538", "card_544"};

TEST(ArtifactRowDuels, DuelsOverTheseArtifactsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rowduels::rows_of(kBehaviours);
    const std::string first = rowduels::expect_decided_and_repeatable(rows, 38, 3);
    EXPECT_GE(rowduels::rows_cast(first, rows), 10) << "the artifacts of the list are played";
}
}  // namespace
