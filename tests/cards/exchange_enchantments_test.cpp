// The exchange of permanents each upkeep, the lent +3/+3 taken back a counter each upkeep, the artifact that
// burns its controller each upkeep, and the husks made of dying creatures' counters.
#include "card_fixture.h"
#include "cards/enchantments_exchange.h"
#include "duel/duel_support.h"

namespace cardfx {
namespace {

// Plays the exchange, the lent might, the hex and the husk maker on a small duel and checks card
// slots, life totals and recorded screen output. A permanent is named by player and slot, and one
// that changes hands gets a new slot under the other player, so the tests find it again through an
// aura that points at it or by its row. The attach helper writes the attachment fields of an aura
// already in play, so no cast or resolution runs. The upkeep helper names the turn player, runs
// the upkeep and settles the damage it left, so life totals can be read right after it.
class ExchangeTest : public CardTest {
protected:
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    static void upkeep(int player)
    {
        g_current_player = player;
        reassess_all_cards_and_mana();
        upkeep_phase(player);
        deal_pending_damage();
    }
    // How often the walk of one broadcast reaches the card.
    static int hearings(int player, int card)
    {
        // The log is emptied first, so the count covers this one broadcast and nothing from
        // earlier steps.
        call_log().clear();
        broadcast(0, -1, EVENT_BEFORE_ACTIVATION);
        return heard(player, card, EVENT_BEFORE_ACTIVATION);
    }
};

TEST_F(ExchangeTest, AnExchangeMovesWholePermanentsWithWhatPointsAtThem)
{
    const int mine = place(0, define_creature(2, 2), -1, STATE_ATTACKING);
    const int theirs = place(1, define_creature(4, 4), -1, STATE_BLOCKING);
    const int aura = attach(0, row_of("card_101"), 0, mine);
    // The damage is a card on player 1's side, dealt by their creature to mine. It is left
    // unsettled on purpose, so that the exchange has to point it at the creature's new slot.
    const int damage = damage_creature(0, mine, 1, 1, theirs);
    card(0, mine).counters = 2;
    // Player 1's total is the entry after player 0's. Trading a creature for a land must lower the
    // first by one and raise the second by one.
    const int creatures_before[2] = {g_duel_summary[SUMMARY_CREATURES], g_duel_summary[SUMMARY_CREATURES + 1]};
    const int land = lands(1, COLOR_RED, 1);
    ASSERT_EQ(card_450_exchange_permanents(0, mine, 1, land), 1);
    EXPECT_FALSE(alive(0, mine));
    EXPECT_FALSE(alive(1, land));
    // The exchange reports only success, not the new slot, so the aura serves as the handle: its
    // attachment now holds the creature's slot under player 1.
    const int moved = card(0, aura).attached_to_card;
    ASSERT_EQ(card(0, aura).attached_to_player, 1) << "the aura is still on it, under the other player";
    EXPECT_EQ(card(1, moved).counters, 2);
    EXPECT_EQ(card(1, damage).attached_to_player, 1) << "damage waiting on it follows it";
    EXPECT_EQ(card(1, damage).attached_to_card, moved);
    EXPECT_TRUE(card(1, moved).state & STATE_SUMMONING_SICK);
    EXPECT_FALSE(card(1, moved).state & STATE_ATTACKING);
    EXPECT_EQ(power(1, moved), 4);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES], creatures_before[0] - 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_CREATURES + 1], creatures_before[1] + 1);
    EXPECT_EQ(hearings(1, moved), 1) << "it keeps one place in the order of events";
    int new_land = -1;
    // Nothing points at the land, so it is looked up by its row among player 0's live cards.
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (alive(0, c) && card(0, c).internal_card_id == basic_land_row(COLOR_RED)) new_land = c;
    ASSERT_NE(new_land, -1);
    // A card holds the index of its timestamp entry, and the entry names the card's player and
    // slot. After a move both directions have to agree.
    const int entry = card(0, new_land).timestamp_index;
    ASSERT_GE(entry, 0);
    EXPECT_EQ(TENTATIVE_timestamp_player[entry], 0);
    EXPECT_EQ(TENTATIVE_timestamp_card[entry], new_land);
    EXPECT_TRUE(card(1, moved).state & STATE_CAST_BY_PLAYER1) << "each counts as its new controller's own";
    EXPECT_FALSE(card(0, new_land).state & STATE_CAST_BY_PLAYER1);
    (void)theirs;
}

TEST_F(ExchangeTest, NoExchangeWhenAPlayerHasNoFreeSlot)
{
    const int mine = place(0, define_creature(2, 2));
    const int their_row = define_creature(4, 4);
    const int theirs = place(1, their_row);
    // Lands fill player 1's side until no slot is left, so the creature coming over has nowhere to
    // go.
    while (add_card_to_hand(1, basic_land_row(COLOR_RED)) != -1) {
    }
    int before = 0;
    // The whole table is scanned, not just the active count, so a slot taken for the incoming card
    // and never released would show up as one more.
    for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) before += alive(0, c);
    EXPECT_EQ(card_450_exchange_permanents(0, mine, 1, theirs), 0);
    int after = 0;
    for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) after += alive(0, c);
    EXPECT_EQ(after, before) << "the slot taken on the first side is given back";
    EXPECT_TRUE(alive(0, mine));
    EXPECT_TRUE(alive(1, theirs));
    EXPECT_EQ(card(1, theirs).internal_card_id, their_row);
}

TEST_F(ExchangeTest, EachUpkeepTheTurnPlayersRandomPermanentChangesHandsForOneOfASharedType)
{
    place(0, row_of("card_450"));
    // With one land on each side and enchantments left out, the random pick has a single outcome
    // and the test can name both lands.
    const int my_land = lands(0, COLOR_GREEN, 1);
    const int their_land = lands(1, COLOR_BLUE, 1);
    place(1, row_of("card_098"));  // an enchantment: never exchanged
    upkeep(0);
    EXPECT_FALSE(alive(0, my_land));
    EXPECT_FALSE(alive(1, their_land));
    // The colours tell the lands apart: green began with player 0 and blue with player 1, so the
    // counts prove that they crossed.
    EXPECT_EQ(g_basiclandtypes_controlled[0][COLOR_BLUE], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_GREEN], 1);
    EXPECT_TRUE(screen.played(54));
    ASSERT_FALSE(screen.dialogs.empty());
}

TEST_F(ExchangeTest, AProtectedPermanentIsNeverPickedAndNothingChangesWithoutAPartner)
{
    place(0, row_of("card_450"));
    CardRecipe warded;
    // The protection bits follow the colour order starting at black, so shifting black's bit by
    // COLOR_RED - 1 gives protection from red.
    warded.abilities = ABILITY_PROTECTION_BLACK << (COLOR_RED - 1);
    const int mine = place(0, define_card(warded));
    const int theirs = place(1, define_creature(2, 2));
    // The pick is random, so three upkeeps give a wrong one three chances to appear.
    for (int i = 0; i < 3; ++i) {
        upkeep(0);
        end_turn();
    }
    EXPECT_TRUE(alive(0, mine));
    EXPECT_TRUE(alive(1, theirs));
    EXPECT_FALSE(screen.played(54));
}

TEST_F(ExchangeTest, TheLentMightIsTakenBackACounterInEachUpkeepOfItsController)
{
    const int bear = place(0, define_creature(2, 2));
    const int might = attach(1, row_of("card_104"), 0, bear);
    EXPECT_EQ(power(0, bear), 5);
    EXPECT_EQ(toughness(0, bear), 5);
    upkeep(1);
    EXPECT_EQ(power(0, bear), 5) << "not in the aura controller's upkeep";
    // Three upkeeps of the creature's controller use up the whole bonus: power goes 5, 4, 3, 2.
    for (int turn = 0; turn < 3; ++turn) {
        upkeep(0);
        end_turn();
    }
    EXPECT_EQ(power(0, bear), 2);
    EXPECT_EQ(toughness(0, bear), 2);
    // Bits 16 to 23 of the counters field hold the count that grew by one in each of those three
    // upkeeps.
    EXPECT_EQ((card(0, bear).counters >> 16) & 0xff, 3);
    EXPECT_TRUE(screen.played(37));
    (void)might;
}

TEST_F(ExchangeTest, TheCountersOutlastTheLentMight)
{
    const int bear = place(0, define_creature(2, 2));
    const int might = attach(1, row_of("card_104"), 0, bear);
    upkeep(0);
    EXPECT_EQ(power(0, bear), 4);
    kill_card(1, might, KILL_DESTROY);
    // Base 2 plus 3 less one counter made 4. Without the aura the 3 goes but the counter stays, so
    // 2 - 1 = 1.
    EXPECT_EQ(power(0, bear), 1);
    EXPECT_EQ(toughness(0, bear), 1);
}

TEST_F(ExchangeTest, TheHexedArtifactBurnsItsControllerInItsUpkeepOnly)
{
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ARTIFACT;
    recipe.colors = CARD_COLOR_COLORLESS;
    recipe.subtype = CARD_SUBTYPE_NONE;
    const int artifact = place(0, define_card(recipe));
    const int hex = in_hand(1, row_of("card_103"));
    {
        // The simulation lasts only to the closing brace, so the resolve further down runs outside
        // it.
        Simulating simulation;
        card(1, hex).state |= STATE_ON_STACK;
        broadcast(1, hex, EVENT_CAST);
    }
    EXPECT_EQ(card(1, hex).targets[0].card, artifact) << "the computer picks the human's artifact";
    // No stack is run here, so the card is moved from the stack into play by its state bits before
    // it resolves.
    card(1, hex).state &= ~STATE_ON_STACK;
    card(1, hex).state |= STATE_IN_PLAY;
    send(1, hex, EVENT_RESOLVE);
    upkeep(1);
    EXPECT_EQ(g_life[0], 20);
    upkeep(0);
    EXPECT_EQ(g_life[0], 19);
    EXPECT_EQ(g_life[1], 20);
}

TEST_F(ExchangeTest, DyingNonBlackCreaturesGiveCountersAndACounterWithFiveManaMakesAHusk)
{
    const int maker = place(0, row_of("card_454"));
    const int bear = place(1, define_creature(2, 2));
    CardRecipe black_recipe;
    black_recipe.colors = CARD_COLOR_BLACK;
    const int ghoul = place(1, define_card(black_recipe));
    // The black creature dies first, so a counter wrongly given for it would show before the
    // bear's death earns the real one.
    kill_card(1, ghoul, KILL_RULE);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(C_get_special_counters(0, maker), 0);
    kill_card(1, bear, KILL_RULE);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(C_get_special_counters(0, maker), 1);
    lands(0, COLOR_BLACK, 4);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, maker, EVENT_CAN_ACTIVATE), 0) << "four mana";
    lands(0, COLOR_BLACK, 1);
    reassess_all_cards_and_mana();
    ASSERT_TRUE(activate_and_resolve(0, maker));
    EXPECT_EQ(C_get_special_counters(0, maker), 0);
    const int husk = find_row(0, row_with_id(900));
    ASSERT_NE(husk, -1);
    EXPECT_TRUE(is_in_play(0, husk));
    EXPECT_EQ(card(0, husk).color, CARD_COLOR_BLACK);
    EXPECT_TRUE(card(0, husk).flags & FLAG_NO_GRAVEYARD);
    // The husk's size is not one fixed value, so only the bounds 1 to 3 are checked.
    EXPECT_GE(power(0, husk), 1);
    EXPECT_LE(power(0, husk), 3);
    EXPECT_GE(toughness(0, husk), 1);
    EXPECT_LE(toughness(0, husk), 3);
    EXPECT_TRUE(screen.played(50));
}

}  // namespace
}  // namespace cardfx
