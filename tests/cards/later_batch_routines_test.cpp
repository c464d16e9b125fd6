// The routines the later-batch cards share: lands of one type sacrificed one pick after another, a sweep of
// every land of a type, and the two tests of whether an aura-removing ability has something to aim at.
#include "card_fixture.h"
#include "cards/quorane_shared.h"
#include "duel/duel_ai_support.h"

namespace cardfx {
namespace {

// Land type numbers as the shared routines take them. They count from 1, so the prompt's line is
// the type minus one. Lands made with COLOR_BLACK are of type FEN here, and those made with
// COLOR_GREEN of type GROVE.
constexpr int FEN = 1;
constexpr int GROVE = 3;

class LaterBatchTest : public CardTest {};

TEST_F(LaterBatchTest, TheHumanPicksEachLandOnceAndTheyAreSacrificedTogether)
{
    const int first = lands(0, COLOR_BLACK, 2);
    const int second = first + 1;
    const int isle = lands(0, COLOR_BLUE, 1);
    // Four picks are queued for two lands. A refused pick uses up its answer and the routine asks
    // again, so two accepted and two refused picks make the count of 4 checked below.
    human.pick(0, first);
    human.pick(0, first);  // refused: already picked
    human.pick(0, isle);   // refused: no fen
    human.pick(0, second);
    // The flag must be 0 before the call, since a cast already marked as cancelled makes the
    // routine answer 0 without asking.
    g_spell_fizzled = 0;
    EXPECT_EQ(sacrifice_basic_land_type(0, -1, 2, FEN, 0), 1);
    EXPECT_FALSE(alive(0, first));
    EXPECT_FALSE(alive(0, second));
    EXPECT_TRUE(alive(0, isle));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 2);
    EXPECT_EQ(std::count(screen.sounds.begin(), screen.sounds.end(), 15), 2);
    EXPECT_EQ(human.target_picks(), 4);
    ASSERT_FALSE(human.prompts.empty());
    EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_X2_FILE, "SACRIFICE_X_BASICLAND", FEN - 1));
    // The comparison above would also hold between two empty strings, so this makes sure a prompt
    // was really read.
    EXPECT_NE(human.prompts.front(), "");
}

TEST_F(LaterBatchTest, AFailedPickSacrificesNothingAndReleasesTheEarlierPicks)
{
    const int first = lands(0, COLOR_BLACK, 2);
    human.pick(0, first);
    human.cancel();
    g_spell_fizzled = 0;
    EXPECT_EQ(sacrifice_basic_land_type(0, -1, 2, FEN, 0), 0);
    // A failed pick is told to the caller twice: by the answer 0 and by -1 in the flag, which
    // differs from the 1 set further down for a cast cancelled beforehand.
    EXPECT_EQ(g_spell_fizzled, -1);
    EXPECT_TRUE(alive(0, first));
    EXPECT_TRUE(alive(0, first + 1));
    // A land picked before the failure stays in play, so neither bit may remain on it, or it would
    // go on looking like a land already picked.
    EXPECT_EQ(card(0, first).state & (STATE_UNTARGETABLE | STATE_CHOSEN_MARK), 0u);
    // The computer short of fens fails the same way.
    const int only = lands(1, COLOR_BLACK, 1);
    // The failed call above left -1 here, which must not leak into the computer's case.
    g_spell_fizzled = 0;
    EXPECT_EQ(sacrifice_basic_land_type(1, -1, 2, FEN, 0), 0);
    EXPECT_TRUE(alive(1, only));
    EXPECT_EQ(card(1, only).state & (STATE_UNTARGETABLE | STATE_CHOSEN_MARK), 0u);
    // A cancelled cast stays cancelled: nothing is asked.
    human.requests.clear();
    g_spell_fizzled = 1;
    EXPECT_EQ(sacrifice_basic_land_type(0, -1, 1, FEN, 0), 0);
    EXPECT_TRUE(human.requests.empty());
}

TEST_F(LaterBatchTest, AtMostTwentyLandsAreAskedForAndTheSimulationShowsNothing)
{
    lands(1, COLOR_GREEN, 25);
    {
        Simulating simulation;
        g_spell_fizzled = 0;
        // The call asks for 25 and 25 are there, but the routine stops at 20 and still answers 1,
        // so 25 - 20 = 5 groves are left.
        EXPECT_EQ(sacrifice_basic_land_type(1, -1, 25, GROVE, 0), 1);
        EXPECT_EQ(g_recorded_action_count, 20) << "one recorded pick per land";
    }
    EXPECT_EQ(count_row(1, basic_land_row(COLOR_GREEN)), 5);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(LaterBatchTest, ASweepOfOneLandTypeDestroysTheLandsThatAreOfItNow)
{
    const int sweeper = place(0, define_creature(1, 1));
    // The sweeper's amount carries the land type to the helper, so it is set before the dispatch.
    card(0, sweeper).amount = GROVE;
    const int grove = lands(0, COLOR_GREEN, 1);
    const int isle = lands(1, COLOR_BLUE, 1);
    const int isle_made_grove = lands(1, COLOR_BLUE, 1);
    // Only the row id changes. The sweep goes by this current row, so the former isle dies and the
    // former grove below, now a crag, survives.
    card(1, isle_made_grove).internal_card_id = basic_land_row(COLOR_GREEN);
    const int grove_made_crag = lands(1, COLOR_GREEN, 1);
    card(1, grove_made_crag).internal_card_id = basic_land_row(COLOR_RED);
    const int bear = place(1, define_creature(2, 2));
    dispatch_function_to_all_cards_in_play(0, sweeper, helper_destroy_basiclandtype, -1);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, grove));
    EXPECT_FALSE(alive(1, isle_made_grove));
    EXPECT_TRUE(alive(1, isle));
    EXPECT_TRUE(alive(1, grove_made_crag));
    EXPECT_TRUE(alive(1, bear));
    EXPECT_TRUE(alive(0, sweeper));
}

TEST_F(LaterBatchTest, TheAuraRemoversFindTheirTargetsOnlyWhereTheyMayAim)
{
    // A card whose record is of the kind card_625's ability removes.
    int removable_row = -1;
    // The row is searched for by its record, not fixed by number, so the test survives a reordered
    // table. A negative id is ruled out before it is used as an index.
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && removable_row == -1; ++row) {
        const int id = global_cards_data[row].card_id;
        if (id >= 0 && global_raw_cards_storage[id].kind_code == 2 && global_raw_cards_storage[id].subtype_code == 108)
            removable_row = row;
    }
    ASSERT_NE(removable_row, -1) << "the catalogue holds such a card";
    EXPECT_EQ(card_625_has_target(), 0);
    const int removable = place(1, removable_row);
    EXPECT_EQ(card_625_has_target(), 1);
    card(1, removable).state |= STATE_PHASED_OUT;
    EXPECT_EQ(card_625_has_target(), 0);

    CardRecipe aura;
    aura.type = CARD_TYPE_ENCHANTMENT;
    const int aura_row = define_card(aura);
    const int land = lands(0, COLOR_RED, 1);
    const int theirs = place(1, define_creature(2, 2));
    const int mine = place(0, define_creature(2, 2));
    const int enchantment = place(1, aura_row);
    // A host is named by player and slot together, because each player's slots are numbered
    // separately.
    card(1, enchantment).attached_to_player = 0;
    card(1, enchantment).attached_to_card = land;
    EXPECT_EQ(card_621_has_target(0), 0) << "on a land";
    card(1, enchantment).attached_to_player = 1;
    card(1, enchantment).attached_to_card = theirs;
    EXPECT_EQ(card_621_has_target(0), 0) << "on player 1's creature";
    EXPECT_EQ(card_621_has_target(1), 1);
    card(1, enchantment).attached_to_player = 0;
    card(1, enchantment).attached_to_card = mine;
    // The enchantment stays in player 1's slots throughout. Only its host changes, so the answer
    // turns on whose creature carries it, not on who holds the aura.
    EXPECT_EQ(card_621_has_target(0), 1);
}

}  // namespace
}  // namespace cardfx
