// The ante routines and the two ante sorceries.
#include "../duel/scripted_cards.h"
#include "cards/sorceries2_ante.h"
#include "cards/zelk_ante_shared.h"
#include "duel/duel_effects.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Checks the moves between the ante, the graveyard, the library and play, first through the two
// ante routines called directly and then through two spells that use them. A test writes rows into
// the global zone arrays, makes one call and reads the arrays back. The ante is a packed list
// ended by -1, so the setup clears a player's entries before filling them and the counting stops
// at the first -1. The refusal cases also compare the zones afterwards, since a refused move must
// leave them as they were.
class AnteTest : public SpellTest {
protected:
    // Clears the whole ante before writing, so no stake of an earlier step survives behind the new
    // ones. The caller must pass no more than DUEL_ANTE_ENTRIES rows, because the second loop has
    // no bound of its own.
    static void ante(int player, std::initializer_list<int> rows)
    {
        for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[player][i] = -1;
        int i = 0;
        for (int row : rows) global_ante_cards[player][i++] = row;
    }
    // Counts up to the first -1. A gap in the list would hide the cards behind it, so the result
    // also shows that the entries were moved up.
    static int ante_size(int player)
    {
        int n = 0;
        while (n < DUEL_ANTE_ENTRIES && global_ante_cards[player][n] != -1) ++n;
        return n;
    }
};

TEST_F(AnteTest, AnteCardsMoveToTheEndOfTheGraveyardInTheirOrder)
{
    const int a = basic_land_row(COLOR_BLACK);
    const int b = basic_land_row(COLOR_BLUE);
    const int c = basic_land_row(COLOR_GREEN);
    const int filler = basic_land_row(COLOR_RED);
    // Every card: positions 10-12 in ante order, and the ante is empty.
    ante(0, {a, b, c});
    // Ten cards are already there, so the three ante cards must be appended at 10, 11 and 12 and
    // not written from position 0.
    graveyard(0, {filler, filler, filler, filler, filler, filler, filler, filler, filler, filler});
    // An index of -1 asks for the whole ante; an index from 0 up names one entry. A result of 0
    // means the move was made.
    EXPECT_EQ(move_ante_to_graveyard(0, -1), 0);
    EXPECT_EQ(global_graveyard_slots[0][10], a);
    EXPECT_EQ(global_graveyard_slots[0][11], b);
    EXPECT_EQ(global_graveyard_slots[0][12], c);
    EXPECT_EQ(global_graveyard_slots[0][13], -1);
    EXPECT_EQ(ante_size(0), 0);
    // The type mask of the graveyard must follow the cards put there, or code that tests the mask
    // would miss the lands.
    EXPECT_TRUE(g_graveyard_card_types[0] & CARD_TYPE_LAND);
    // One card of a full ante: the rest move up.
    int full[DUEL_ANTE_ENTRIES];
    // Neighbouring entries differ (0, 1, 2, 3, 4, 0, ...), so an entry that failed to move up
    // shows in the comparison below.
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) full[i] = global_ante_cards[1][i] = i % 5;
    graveyard(1, {});
    EXPECT_EQ(move_ante_to_graveyard(1, 0), 0);
    EXPECT_EQ(global_graveyard_slots[1][0], full[0]);
    for (int i = 0; i < DUEL_ANTE_ENTRIES - 1; ++i) EXPECT_EQ(global_ante_cards[1][i], full[i + 1]);
    EXPECT_EQ(global_ante_cards[1][DUEL_ANTE_ENTRIES - 1], -1);
}

// Tells the refusal codes apart: 1 for an index outside the allowed range, 3 for an index past the
// staked cards, and 2 for a full graveyard.
TEST_F(AnteTest, RefusalsAreReportedAndChangeNothing)
{
    const int a = basic_land_row(COLOR_BLACK);
    ante(0, {a, a, a, a});
    graveyard(0, {});
    EXPECT_EQ(move_ante_to_graveyard(0, 16), 1);
    EXPECT_EQ(move_ante_to_graveyard(0, -2), 1);
    // Four cards are staked at 0 to 3, so index 5 is a valid number but names an empty entry.
    EXPECT_EQ(move_ante_to_graveyard(0, 5), 3);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
    EXPECT_EQ(ante_size(0), 4);
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_graveyard_slots[0][i] = a;
    EXPECT_EQ(move_ante_to_graveyard(0, -1), 2);
    EXPECT_EQ(ante_size(0), 4);
}

TEST_F(AnteTest, AnteCardsTheGraveyardHasNoRoomForStayStaked)
{
    const int a = basic_land_row(COLOR_BLACK);
    const int b = basic_land_row(COLOR_BLUE);
    const int c = basic_land_row(COLOR_GREEN);
    ante(0, {a, b, c});
    // Leaves two free places at the end for three staked cards: a and b fit, and c moves up to
    // entry 0 of the ante. A partial move still returns 0.
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_graveyard_slots[0][i] = i < DUEL_ZONE_ENTRIES - 2 ? a : -1;
    EXPECT_EQ(move_ante_to_graveyard(0, -1), 0);
    EXPECT_EQ(global_graveyard_slots[0][DUEL_ZONE_ENTRIES - 2], a);
    EXPECT_EQ(global_graveyard_slots[0][DUEL_ZONE_ENTRIES - 1], b);
    ASSERT_EQ(ante_size(0), 1);
    EXPECT_EQ(global_ante_cards[0][0], c);
}

TEST_F(AnteTest, ACardPutIntoTheAnteLeavesPlayAtOnceWithoutAGraveyard)
{
    int leaving_offers = 0;
    CardRecipe listener;
    listener.type = CARD_TYPE_ENCHANTMENT;
    // The listener counts offers through a captured reference, so the counter must live as long as
    // the scripted card is in use.
    place(1, define_scripted(listener, [&leaving_offers](int, int, int event) {
        leaving_offers += event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_LEAVES_PLAY;
        return 0;
    }));
    CardRecipe stubborn;
    stubborn.abilities = ABILITY_REGENERATION;
    // The card would answer its own leaving event with 1. That it still goes shows that the ante
    // does not depend on this answer.
    const int row = define_scripted(stubborn, [](int, int, int event) {
        if (event == EVENT_LEAVES_PLAY) g_event_result = 1;  // would stay if it were asked
        return 0;
    });
    const int creature = place(0, row);
    ante(1, {});
    graveyard(0, {});
    // The first argument names whose ante receives the card, the next two name the player and slot
    // it comes from. Here a card of player 0 goes into the ante of player 1.
    EXPECT_EQ(put_card_into_ante(1, 0, creature), 1);
    EXPECT_FALSE(alive(0, creature));
    EXPECT_EQ(global_ante_cards[1][0], row);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
    EXPECT_GT(leaving_offers, 0);
}

TEST_F(AnteTest, TheAnteTakesThePrintedCardAndRefusesTokensAFullAnteAndAnEmptySlot)
{
    const int bear = creature_row(2, 2);
    const int copy = place(0, bear);
    // Gives the slot a row created during the duel. The ante must store the row the card was
    // placed with, which the slot's current id no longer tells.
    card(0, copy).internal_card_id = create_a_card_type(creature_row(5, 5));
    ante(0, {});
    EXPECT_EQ(put_card_into_ante(0, 0, copy), 1);
    EXPECT_EQ(global_ante_cards[0][0], bear) << "the card it was printed as, not the row made in the duel";
    const int token = place(0, bear);
    // This flag is what marks the card as a token here; the refusal must leave it in play.
    card(0, token).flags |= FLAG_NO_GRAVEYARD;
    EXPECT_EQ(put_card_into_ante(0, 0, token), 0);
    EXPECT_TRUE(alive(0, token));
    EXPECT_EQ(put_card_into_ante(0, 0, 140), 0);
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[1][i] = bear;
    const int other = place(0, bear);
    EXPECT_EQ(put_card_into_ante(1, 0, other), 0);
    EXPECT_TRUE(alive(0, other));
}

TEST_F(AnteTest, ThePlayersAnteGoesOnTopOfTheLibraryAndTheTopCardIsStaked)
{
    const int a = basic_land_row(COLOR_BLACK);
    const int b = basic_land_row(COLOR_BLUE);
    const int top = basic_land_row(COLOR_GREEN);
    const int second = basic_land_row(COLOR_RED);
    set_library(0, {top, second});
    ante(1, {a, b});
    const int spell = in_hand(0, row_of("card_419"));
    human.pick_player(1);
    cast_event(0, spell);
    resolve(0, spell);
    // The stakes a and b are put on top one after the other, so b ends above a. The old top card
    // is staked in their place, which gives 2 - 1 + 2 = 3 cards in the library.
    EXPECT_EQ(global_library[0][0], b);
    EXPECT_EQ(global_library[0][1], a);
    EXPECT_EQ(global_library[0][2], second);
    EXPECT_EQ(zone_size(global_library[0]), 3);
    ASSERT_EQ(ante_size(1), 1);
    EXPECT_EQ(global_ante_cards[1][0], top);
    ASSERT_EQ(screen.dialogs.size(), 1u);
    EXPECT_EQ(screen.dialogs[0], prompt_line(CARD_PROMPTS_X1_FILE, "CARD_419", 1));
    EXPECT_EQ(find_row(0, top), -1) << "the card shown is not left in a slot";
    // With an empty library nothing moves.
    set_library(0, {});
    ante(1, {a});
    const int idle = in_hand(0, row_of("card_419"));
    human.pick_player(1);
    cast_event(0, idle);
    resolve(0, idle);
    EXPECT_EQ(global_ante_cards[1][0], a);
    EXPECT_FALSE(alive(0, idle));
}

// Player 0 stakes one of two cards and keeps one. Player 1 has a full ante, so its library must
// stay at two: a card taken off it would have nowhere to go.
TEST_F(AnteTest, EachPlayerAntesItsNextCardUnlessItsAnteIsFull)
{
    const int land = basic_land_row(COLOR_RED);
    set_library(0, {land, land});
    set_library(1, {land, land});
    ante(0, {});
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[1][i] = land;
    const int spell = resolving(0, row_of("card_421"), {});
    resolve(0, spell);
    EXPECT_EQ(ante_size(0), 1);
    EXPECT_EQ(zone_size(global_library[0]), 1);
    EXPECT_EQ(zone_size(global_library[1]), 2);
}

}  // namespace
}  // namespace cardfx
