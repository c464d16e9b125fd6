// Whole duels over decks holding every enchantment of the first batch (and the artifact that animates fens),
// with a few plain creatures and artifact creatures for their auras to go on: every duel ends with a winner, a
// seed gives the same duel again. The soak over every implemented row (row_duels_test) deals these cards too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "row_duel_kit.h"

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
    std::vector<int> rows = rowduels::rows_of({std::begin(kBehaviours), std::end(kBehaviours)}, false);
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

TEST(EnchantmentDuels, DuelsOverTheEnchantmentsEndWithAWinnerAndASeedGivesTheSameDuelAgain)
{
    const std::vector<int> rows = rows_of_these_cards();
    const std::string first = rowduels::expect_decided_and_repeatable(rows, 31, 3);
    const std::vector<int> enchantments(rows.begin(), rows.begin() + std::size(kBehaviours));
    EXPECT_GE(rowduels::rows_cast(first, enchantments), 15) << "the enchantments are played";
}
}  // namespace
