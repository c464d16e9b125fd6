// Whole duels whose decks hold every instant, interrupt and sorcery of the first pool and of the expansion: each
// ends with a winner, a seed gives the same duel again and the spells are cast; the soak over every implemented
// row (row_duels_test) deals them too. The seeds are ones whose duels end early, so that CI stays short.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "row_duel_kit.h"

namespace {

// The behaviours of the instants, interrupts and sorceries of the first pool and of the expansion.
const std::vector<const char*> kBehaviours = {
    "card_144", "card_149", "card_150", "card_151", "card_152", "card_153", "card_154", "card_155", "card_156",
    "card_157", "card_158", "card_159", "card_160", "card_161", "card_162", "card_163", "card_164", "card_165",
    "card_167", "card_168", "card_204", "card_205", "card_206", "card_207", "card_208", "card_209", "card_210",
    "card_211", "card_212", "card_213", "card_214", "card_215", "card_216", "card_217", "card_218", "card_219",
    "card_220", "card_221", "card_222", "card_223", "card_224", "card_225", "card_226", "card_228", "card_229",
    "card_230", "card_232", "card_233", "card_235", "card_251", "card_259", "card_263", "card_284", "card_307",
    "card_308", "card_315", "card_316", "card_324", "card_325", "card_332", "card_333", "card_337", "card_338",
    "card_357", "card_358", "card_361", "card_369", "card_370", "card_375", "card_408", "card_410", "card_412",
    "card_417", "card_418", "card_419", "card_421", "card_422", "card_427", "card_443", "card_452", "card_458",
    "card_487", "card_491", "card_494", "card_500", "card_501", "card_502", "card_503", "card_505", "card_507",
    "card_509", "card_521", "card_524", "card_526", "card_527", "card_536", "card_539", "card_546"
};

// Every deckable row that has one of these behaviours (rows sharing a behaviour all come).
std::vector<int> spell_rows()
{
    std::vector<int> rows;
    for (int row : rowduels::rows_of(kBehaviours))
        if (headless::deckable_row(row)) rows.push_back(row);
    return rows;
}

TEST(SpellDuels, EverySpellIsInTheDecksAndTheDuelsEndWithSpellsCast)
{
    const std::vector<int> rows = spell_rows();
    ASSERT_GE(rows.size(), 100u);
    for (int row : rows) EXPECT_TRUE(card_row_has_behaviour(row)) << global_cards_data[row].short_name;
    const headless::Deck deck = headless::build_row_deck(rows, 5, "deck");
    std::set<int> ids;
    for (const auto& [card_id, count] : deck.pairs) ids.insert(card_id);
    for (int row : rows) EXPECT_EQ(ids.count(global_cards_data[row].card_id), 1u) << global_cards_data[row].short_name;

    // A spell cast and resolved ends in a graveyard.
    const std::set<int> wanted(rows.begin(), rows.end());
    std::set<int> spells_in_graveyards;
    const auto look_at_graveyards = [&] {
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[p][i] != -1; ++i)
                if (wanted.count(global_graveyard_slots[p][i])) spells_in_graveyards.insert(global_graveyard_slots[p][i]);
    };
    int decided = 0;
    rowduels::play_duels(rows, 7, 2, &decided, true, look_at_graveyards);
    EXPECT_EQ(decided, 2);
    EXPECT_GE(spells_in_graveyards.size(), 6u) << "the spells are cast";
}

// Apart from the test above, so that the two run side by side: each plays two whole duels, which under the
// sanitizers take minutes.
TEST(SpellDuels, ADuelOfTheSpellsReplaysFromItsSeed)
{
    int decided = 0;
    const std::string first = rowduels::play_duels(spell_rows(), 6, 1, &decided);
    EXPECT_EQ(decided, 1);
    ASSERT_FALSE(first.empty());
    int again = 0;
    EXPECT_EQ(rowduels::play_duels(spell_rows(), 6, 1, &again), first);
}
}  // namespace
