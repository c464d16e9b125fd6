// The routines several artifacts share: a card lost from the adventure's card pool, the token copies of the
// twin-fates mirror, the computer's pick among revealed cards, and damage moved from a creature to a player.
#include <algorithm>
#include <cstring>

#include "card_fixture.h"
#include "cards/artifacts_shared.h"
#include "data/card_pool_hooks.h"
#include "data/card_pool_removal.h"
#include "duel/duel_pool_account.h"

namespace cardfx {
namespace {

// Each test runs on an emptied card pool, with one 2/2 creature row ready as the card to copy,
// kill or aim at. The pool is a global array, so its former content is kept in the fixture for the
// length of the test.
class SharedArtifactTest : public CardTest {
protected:
    int32_t saved_pool[CARD_POOL_ENTRIES];
    int bear_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        // The copy has to come before the fill with -1, or TearDown would put back an empty pool.
        // The size is that of saved_pool, so deck must have the same element type and at least
        // CARD_POOL_ENTRIES entries.
        std::memcpy(saved_pool, deck, sizeof(saved_pool));
        for (int32_t& entry : deck) entry = -1;
        bear_row = define_creature(2, 2);
    }
    void TearDown() override
    {
        std::memcpy(deck, saved_pool, sizeof(saved_pool));
        CardTest::TearDown();
    }
    // The token copies in play: (player, slot) of each instance of the row that is a token.
    static std::vector<CardTargetPair> tokens_of(int row)
    {
        // FLAG_NO_GRAVEYARD is what tells a token from a real card of the same row. The result is
        // in player order, then slot order, so with one token on each side the first entry belongs
        // to player 0.
        std::vector<CardTargetPair> found;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && card(p, c).internal_card_id == row && (card(p, c).flags & FLAG_NO_GRAVEYARD))
                    found.push_back({p, c});
        return found;
    }
};

// ---- the card pool -----------------------------------------------------------------------------------------------

TEST_F(SharedArtifactTest, TheDeckThatPlaysGivesUpItsCopyASpareStaysAndTheRestMovesUp)
{
    duel_pool_account_open(1);  // a duel of the player's own deck
    g_current_deck_number = 0;
    deck[0] = 40;
    deck[1] = 77 | CARD_POOL_OUTSIDE_DECK;  // a spare, first in the pool
    deck[2] = 77;                           // the copy of the deck that plays
    deck[3] = 12;
    // Two entries hold card 77. The search has to pass over index 1, where the outside-deck bit is
    // set, and take index 2. Card 12 then moves from index 3 to 2, and index 3 becomes -1.
    remove_card_from_valdrenne_deck_by_id(77);
    EXPECT_EQ(deck[0], 40);
    EXPECT_EQ(deck[1], 77 | CARD_POOL_OUTSIDE_DECK) << "the card left the deck that plays: the spare stays";
    EXPECT_EQ(deck[2], 12);
    EXPECT_EQ(deck[3], -1);
    EXPECT_EQ(LastPoolRemoval().cause, POOL_REMOVAL_DUEL_TRADE);
    remove_card_from_valdrenne_deck_by_id(500);
    EXPECT_EQ(deck[0], 40) << "a card not in the pool changes nothing";
    EXPECT_EQ(deck[2], 12);
    // 0xfff equals the low twelve bits of -1, so a comparison that masked an entry before testing
    // it for empty would find this card in the first free entry.
    remove_card_from_valdrenne_deck_by_id(0xfff);
    EXPECT_EQ(deck[3], -1) << "an empty entry is never a card";
    EXPECT_EQ(deck[4], -1);
}

TEST_F(SharedArtifactTest, TheLastEntryOfAFullPoolBecomesEmpty)
{
    // With each entry holding its own index, there is no empty entry at the end, and any shift
    // shows up as a value that differs from its index by one.
    for (int i = 0; i < CARD_POOL_ENTRIES; ++i) deck[i] = i;
    // Nothing stands behind the last entry that could move into it, so the removal has to write
    // the -1 itself and must not read past the array.
    remove_card_from_valdrenne_deck_by_id(CARD_POOL_ENTRIES - 1);
    EXPECT_EQ(deck[CARD_POOL_ENTRIES - 1], -1) << "the card in the last entry went";
    EXPECT_EQ(deck[CARD_POOL_ENTRIES - 2], CARD_POOL_ENTRIES - 2);
    // The last entry is already empty here. Card 8 moves to index 7 and so on up to card
    // CARD_POOL_ENTRIES - 2, which lands at CARD_POOL_ENTRIES - 3, and the -1 behind it moves up
    // as well.
    remove_card_from_valdrenne_deck_by_id(7);
    EXPECT_EQ(deck[7], 8);
    EXPECT_EQ(deck[CARD_POOL_ENTRIES - 3], CARD_POOL_ENTRIES - 2);
    EXPECT_EQ(deck[CARD_POOL_ENTRIES - 2], -1);
}

// ---- the twin-fates mirror ---------------------------------------------------------------------------------------

TEST_F(SharedArtifactTest, WithoutACreatureCardThatIsNoArtifactTheMirrorFizzles)
{
    CardRecipe golem;
    // Carrying both types is the point: the golem is a creature, but its artifact bit rules it
    // out. With lands as the other cards, neither library offers a candidate.
    golem.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    set_library(0, {define_card(golem), basic_land_row(COLOR_RED)});
    set_library(1, {basic_land_row(COLOR_BLUE)});
    g_spell_fizzled = 0;
    resolve_card_446(0);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_TRUE(screen.prompts.empty()) << "nothing shown";
    EXPECT_FALSE(screen.played(52));
}

TEST_F(SharedArtifactTest, EachPlayerWhoWinsTheFlipGetsATokenCopyOfTheSameCard)
{
    set_library(0, {});
    // The bear is the sole creature in both libraries, so whichever seed is used the copied card
    // is the same and tokens_of can look for one row.
    set_library(1, {basic_land_row(COLOR_RED), bear_row, basic_land_row(COLOR_RED)});
    bool both = false;
    bool neither = false;
    bool one = false;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // The slots of both players are emptied before each seed. Tokens left from the seed before
        // would otherwise be counted again and spoil the tally of none, one or two.
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) card(p, c).internal_card_id = -1;
        // A fixed seed for each round makes the flips repeatable, so the check after the loop
        // cannot pass on one run and fail on the next.
        valdrenne_srand(seed);
        screen.prompts.clear();
        g_spell_fizzled = 0;
        resolve_card_446(1);
        EXPECT_EQ(g_spell_fizzled, 0);
        const std::vector<CardTargetPair> tokens = tokens_of(bear_row);
        for (const CardTargetPair& token : tokens) {
            EXPECT_NE(card(token.player, token.card).state & STATE_SUMMONING_SICK, 0u);
            EXPECT_EQ(card(token.player, token.card).state & STATE_CAST_BY_PLAYER1, token.player == 1 ? STATE_CAST_BY_PLAYER1 : 0u);
        }
        if (tokens.size() == 2) {
            both = true;
            // Two tokens must mean one for each player, not two for the same winner.
            EXPECT_NE(tokens[0].player, tokens[1].player);
        }
        neither |= tokens.empty();
        one |= tokens.size() == 1;
        // The computer activated: its flip comes first with line 1, the human's with line 0.
        ASSERT_GE(screen.prompts.size(), 2u);
        EXPECT_EQ(screen.prompts[0], prompt_line(CARD_PROMPTS_X2_FILE, "CARD_446", 1));
        EXPECT_EQ(screen.prompts[1], prompt_line(CARD_PROMPTS_X2_FILE, "CARD_446", 0));
        EXPECT_NE(screen.prompts[0], screen.prompts[1]);
        EXPECT_TRUE(screen.played(52));
    }
    EXPECT_TRUE(both && neither && one) << "forty flips show every outcome";
}

TEST_F(SharedArtifactTest, TheMirrorInTheSimulationShowsAndPlaysNothingButStillFlips)
{
    set_library(0, {bear_row});
    set_library(1, {});
    int copies = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        valdrenne_srand(seed);
        Simulating simulation;
        g_spell_fizzled = 0;
        resolve_card_446(0);
        // The tokens are counted while the simulation object is still alive, since it ends with
        // the loop body. The sum has to exceed 0, which at least one won flip in ten seeds is
        // enough for.
        copies += static_cast<int>(tokens_of(bear_row).size());
    }
    EXPECT_GT(copies, 0);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(SharedArtifactTest, TheMirrorTapsAndPaysThreeToCopy)
{
    const int mirror = place(0, row_of("card_446"));
    set_library(0, {bear_row});
    lands(0, COLOR_GREEN, 2);
    EXPECT_EQ(send(0, mirror, EVENT_CAN_ACTIVATE), 0) << "two lands are not enough";
    // This adds a third land to the two already there, which is exactly the cost of three.
    lands(0, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, mirror, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_and_resolve(0, mirror));
    EXPECT_TRUE(tapped(0, mirror));
    EXPECT_EQ(human.payments(), 3);
    EXPECT_EQ(send(0, mirror, EVENT_CAN_ACTIVATE), 0) << "tapped";
}

// ---- the computer's pick among revealed cards ----------------------------------------------------------------------

TEST_F(SharedArtifactTest, TheComputerPicksTheRevealedCardOfTheBestLibraryScore)
{
    // Defines a row with the given cost and rarity and returns its number. The rarity goes
    // straight into the card table once the row exists.
    const auto row_costing = [](int colored, int generic, int rarity, uint8_t type = CARD_TYPE_CREATURE) {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        recipe.generic_cost = static_cast<int8_t>(generic);
        const int row = define_card(recipe);
        global_cards_data[row].rarity = static_cast<uint8_t>(rarity);
        return row;
    };
    lands(1, COLOR_GREEN, 3);
    const int castable = row_costing(1, 1, 1);      // 3 lands hold its 3: 3 + 2
    const int too_dear = row_costing(2, 2, 4);      // needs 6: -6 + 8
    const int same = row_costing(1, 1, 1);
    const int land = row_costing(0, 0, 1, CARD_TYPE_LAND);
    const int rare_land = row_costing(0, 0, 3, CARD_TYPE_LAND);

    // By the sums noted above, too_dear scores 2 and the other two score 5 each. The result is a
    // position in the list, not a row number, and on a tie the earlier position stays.
    const int list1[] = {too_dear, castable, same, -1};
    EXPECT_EQ(choose_best_revealed_card_index(1, 1, -1, list1), 1) << "the first of equals";
    const int list2[] = {castable, land, rare_land, -1};
    EXPECT_EQ(choose_best_revealed_card_index(1, 1, -1, list2), 2) << "cards without cost win, rarity decides";
    // The type filter leaves out both lands, so the creature at position 0 wins although it loses
    // to them without a filter.
    EXPECT_EQ(choose_best_revealed_card_index(1, 1, CARD_TYPE_CREATURE, list2), 0);
    const int lands_only[] = {land, rare_land, -1};
    EXPECT_EQ(choose_best_revealed_card_index(1, 1, CARD_TYPE_CREATURE, lands_only), -1);
    // The list has valid candidates, so the -1 given as second argument is what leads to no pick.
    EXPECT_EQ(choose_best_revealed_card_index(1, -1, -1, list2), -1);
    const int empty[] = {-1};
    EXPECT_EQ(choose_best_revealed_card_index(1, 1, -1, empty), -1);
}

// ---- damage moved onto a player ----------------------------------------------------------------------------------

TEST_F(SharedArtifactTest, EveryDamageWaitingForTheCreatureHitsThePlayerFromItsOwnSource)
{
    const int creature = place(0, bear_row);
    const int bystander = place(0, bear_row);
    const int first = place(1, bear_row);
    const int second = place(1, bear_row);
    // The damage is only queued here. Both the redirection and the bystander's share depend on it
    // still waiting when redirect_pending_damage_to_player runs.
    damage_creature(0, creature, 1, 1, first);
    damage_creature(0, creature, 3, 1, second);
    damage_creature(0, bystander, 1, 1, first);
    redirect_pending_damage_to_player(0, creature, 0);
    deal_pending_damage();
    // The redirected 1 and 3 take the player from 20 to 16. The bystander's 1 is not part of it.
    EXPECT_EQ(g_life[0], 16);
    EXPECT_EQ(card(0, creature).damage, 0);
    EXPECT_EQ(card(0, bystander).damage, 1);
    // The sums are kept per source: 1 for the first attacker and 3 for the second. Merging the
    // waiting damage into one hit of 4 would give the same life total but fail here.
    EXPECT_EQ(g_damage_accumulators[1][first][0][0], 1);
    EXPECT_EQ(g_damage_accumulators[1][second][0][0], 3);
}

}  // namespace
}  // namespace cardfx
