// The later batch's sorceries and effect row 705: the grove wildfire, the hand purge, the dawn over black
// creatures, the rockslide, the inquest, the eclipse, the exile of the lightbearers, the leech, the wrath of the
// isles, and the exchange of power and toughness.
#include "card_fixture.h"
#include "cards/quorane_sorceries.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

// Each test builds a small duel, casts one or two sorceries and reads the outcome from life
// totals, zone sizes and surviving cards. The usual path is spell() to put the card in hand with
// lands to pay for it, then the rest of the board, then any scripted player pick, then cast().
// Picks must be queued before the cast that uses them. Where damage is expected,
// deal_pending_damage() has to run before life is read. The last test sends events to effect row
// 705 directly, without casting.
class QuoraneSorceryTest : public CardTest {
protected:
    static int creature(int player, uint8_t colors = CARD_COLOR_GREEN)
    {
        CardRecipe recipe;
        recipe.colors = colors;
        return place(player, define_card(recipe));
    }
    static int hand_card(int player, uint8_t type, uint8_t colors)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colors = colors;
        return in_hand(player, define_card(recipe));
    }
    // The lands come from the row's own cost, with a negative cost part counted as zero: a colored
    // cost of 1 and a generic cost of 3 give four lands. They share one colour, so the row must
    // have a single colour. These lands stay on the board, which matters to tests that count
    // lands.
    int spell(int player, const char* behaviour)
    {
        const int row = row_of(behaviour);
        const CardData& data = global_cards_data[row];
        lands(player, single_color_test_bit_to_color_t(data.colors),
              (data.colored_cost > 0 ? data.colored_cost : 0) + (data.generic_cost > 0 ? data.generic_cost : 0));
        return in_hand(player, row);
    }
    // Hand cards share the slot table with permanents, so the hand is counted by scanning the
    // player's active slots for cards still pending resolution.
    static int hand_size(int player)
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c) n += is_card_pending_resolution(player, c);
        return n;
    }
};

TEST_F(QuoraneSorceryTest, EveryOneMayBeCastWithoutATargetOnTheBoard)
{
    for (const char* name : {"card_570", "card_633", "card_577", "card_610", "card_587", "card_588", "card_643",
                             "card_628", "card_599"}) {
        SCOPED_TRACE(name);
        // No lands are supplied either, so the answer of 1 depends on neither mana nor a target.
        EXPECT_EQ(send(0, in_hand(0, row_of(name)), EVENT_CAN_CAST), 1);
    }
}

TEST_F(QuoraneSorceryTest, TheWildfireDestroysEveryGroveAndFollowsItsLandWord)
{
    const int wildfire = spell(0, "card_570");
    const int my_grove = lands(0, COLOR_GREEN, 1);
    const int their_grove = lands(1, COLOR_GREEN, 1);
    const int fen = lands(1, COLOR_BLACK, 1);
    ASSERT_TRUE(cast(0, wildfire));
    deal_pending_damage();
    EXPECT_FALSE(alive(0, my_grove));
    EXPECT_FALSE(alive(1, their_grove));
    EXPECT_TRUE(alive(1, fen));

    // The second cast reuses the board: the fen that survived the first wildfire must now die,
    // while a fresh grove must live.
    const int changed = spell(0, "card_570");
    card(0, changed).land_word_map[3] = 1;  // its text reads Fen for Grove
    const int grove = lands(1, COLOR_GREEN, 1);
    ASSERT_TRUE(cast(0, changed));
    deal_pending_damage();
    EXPECT_FALSE(alive(1, fen));
    EXPECT_TRUE(alive(1, grove));
}

TEST_F(QuoraneSorceryTest, ThePurgeShowsTheWholeHandAndLeavesOnlyItsLands)
{
    const int purge = spell(0, "card_633");
    // Three sorceries and two basic lands make a hand of five. The list holds all five because it
    // is shown before the discard, which then leaves 2 cards in hand and 3 in the graveyard.
    for (int i = 0; i < 3; ++i) hand_card(1, CARD_TYPE_SORCERY, CARD_COLOR_RED);
    in_hand(1, basic_land_row(COLOR_RED));
    in_hand(1, basic_land_row(COLOR_BLUE));
    human.pick_player(1);
    ASSERT_TRUE(cast(0, purge));
    ASSERT_EQ(screen.card_lists.size(), 1u);
    EXPECT_EQ(screen.card_lists[0].size(), 5u);
    EXPECT_EQ(screen.card_list_titles[0], prompt_line(CARD_PROMPTS_X2_FILE, "CARD_633", 1));
    EXPECT_EQ(hand_size(1), 2);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 3);
}

TEST_F(QuoraneSorceryTest, TheComputersInquestShowsNothingAndHurtsByTheWhiteCardsOfTheHand)
{
    const int inquest = spell(1, "card_587");
    // Two of the three cards are white, so life goes from 20 to 18. The white instant counts like
    // the white creature. No player pick is queued, as the computer is casting.
    hand_card(0, CARD_TYPE_CREATURE, CARD_COLOR_WHITE);
    hand_card(0, CARD_TYPE_INSTANT, CARD_COLOR_WHITE);
    hand_card(0, CARD_TYPE_CREATURE, CARD_COLOR_GREEN);
    {
        // The guard's scope covers both the cast and the damage, so anything shown in either step
        // would be counted in shown_in_simulation.
        Simulating simulation;
        ASSERT_TRUE(cast(1, inquest));
        deal_pending_damage();
    }
    EXPECT_EQ(g_life[0], 18);
    EXPECT_TRUE(screen.card_lists.empty());
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(QuoraneSorceryTest, TheHumansInquestShowsTheHandItJudges)
{
    const int inquest = spell(0, "card_587");
    // One white card of two deals 1 damage, yet the list must show both cards, not just the one
    // that hurts.
    hand_card(1, CARD_TYPE_CREATURE, CARD_COLOR_WHITE);
    hand_card(1, CARD_TYPE_CREATURE, CARD_COLOR_RED);
    human.pick_player(1);
    ASSERT_TRUE(cast(0, inquest));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 19);
    ASSERT_EQ(screen.card_lists.size(), 1u);
    EXPECT_EQ(screen.card_lists[0].size(), 2u);
}

TEST_F(QuoraneSorceryTest, TheDawnDestroysBlackCreaturesAndTheExileRemovesWhiteOnesForCards)
{
    const int dawn = spell(0, "card_577");
    const int black = creature(1, CARD_COLOR_BLACK);
    const int green = creature(1, CARD_COLOR_GREEN);
    ASSERT_TRUE(cast(0, dawn));
    deal_pending_damage();
    EXPECT_FALSE(alive(1, black));
    EXPECT_TRUE(alive(1, green));

    const int exile = spell(0, "card_643");
    creature(0, CARD_COLOR_WHITE);
    creature(0, CARD_COLOR_WHITE);
    creature(1, CARD_COLOR_WHITE);
    const int filler = define_creature(1, 1);
    // The exile draws a card for each white creature removed, two for player 0 and one for player
    // 1, so three cards in each library are enough.
    set_library(0, {filler, filler, filler});
    set_library(1, {filler, filler, filler});
    const int hand0 = hand_size(0) - 1;  // the exile itself leaves the hand
    const int hand1 = hand_size(1);
    ASSERT_TRUE(cast(0, exile));
    EXPECT_EQ(hand_size(0), hand0 + 2);
    EXPECT_EQ(hand_size(1), hand1 + 1);
    EXPECT_EQ(zone_size(global_exile[0]), 2);
    EXPECT_EQ(zone_size(global_exile[1]), 1);
    EXPECT_TRUE(alive(1, green));
}

TEST_F(QuoraneSorceryTest, TheRockslideHitsTheOpponentByTheCastersCragsAndTheCasterByHalfRoundedUp)
{
    struct Case {
        int crags;
        int to_opponent;
        int to_caster;
    };
    // Five crags deal 5 to the opponent and 3 to the caster, half of 5 rounded up. With none, both
    // amounts are 0.
    const Case cases[] = {{5, 5, 3}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crags);
        // Crags left from the case before would be counted again, and life would start at 17 and
        // 15 instead of 20.
        reset_duel_state_tables();
        g_life[0] = g_life[1] = 20;
        lands(0, COLOR_RED, c.crags);
        // Paid from the pool, so that only the crags of the case are in play.
        const int rockslide = in_hand(0, row_of("card_610"));
        produce_mana(0, COLOR_RED, 4);
        // The payment answer is queued before the cast that asks for it.
        human.payment_answers.push_back(DuelChoiceAnswer{-3, 0, -1, COLOR_RED, 1});
        ASSERT_TRUE(cast(0, rockslide));
        deal_pending_damage();
        EXPECT_EQ(g_life[1], 20 - c.to_opponent);
        EXPECT_EQ(g_life[0], 20 - c.to_caster);
        EXPECT_EQ(human.target_picks(), 0) << "no pick";
    }
}

TEST_F(QuoraneSorceryTest, TheEclipseHurtsTwoForEachWhiteCreatureOfThePlayer)
{
    const int eclipse = spell(0, "card_588");
    creature(1, CARD_COLOR_WHITE);
    creature(1, CARD_COLOR_WHITE);
    // The caster's own white creature must not count: two creatures of the chosen player make 4
    // damage, and the caster stays at 20.
    creature(0, CARD_COLOR_WHITE);
    human.pick_player(1);
    ASSERT_TRUE(cast(0, eclipse));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 16);
    EXPECT_EQ(g_life[0], 20);
}

TEST_F(QuoraneSorceryTest, TheWrathCountsTheOpponentsIsles)
{
    const int wrath = spell(0, "card_599");
    lands(1, COLOR_BLUE, 3);
    // The caster's isles are there to be ignored. Three isles give 17, whereas counting these two
    // as well would give 15 or less.
    lands(0, COLOR_BLUE, 2);
    ASSERT_TRUE(cast(0, wrath));
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 17);
}

TEST_F(QuoraneSorceryTest, TheLeechGivesItsCasterTheLifeItsDamageReallyDealt)
{
    const int leech = spell(0, "card_628");
    ASSERT_TRUE(cast(0, leech));
    deal_pending_damage();
    // The leech deals 2, so the opponent falls to 18 and the caster rises to 22.
    EXPECT_EQ(g_life[1], 18);
    EXPECT_EQ(g_life[0], 22);
    EXPECT_EQ(count_row(0, row_of("card_damage_legacy")), 0) << "its legacy acted once and left";
}

TEST_F(QuoraneSorceryTest, TheLeechGivesNothingForDamageThatWasPrevented)
{
    const int leech = spell(0, "card_628");
    reassess_all_cards_and_mana();
    g_spell_fizzled = 0;
    // The stack and resolve steps are taken by hand instead of through cast(), which leaves a gap
    // between making the damage and dealing it where the test can step in.
    ASSERT_EQ(put_card_on_stack(0, leech, 0), 1);
    // The damage is made at resolution; every Damage card aimed at the opponent is prevented before it deals.
    dispatch_event(0, leech, EVENT_RESOLVE);
    // Setting the amount to zero leaves the Damage card in place with nothing to deal. The
    // caster's life must then stay at 20 too, since the gain follows the damage dealt.
    for (int c = 0; c < g_active_cards_count[1]; ++c)
        if (card(1, c).internal_card_id == g_damage_card_internal_card_id) card(1, c).amount = 0;
    deal_pending_damage();
    EXPECT_EQ(g_life[1], 20);
    EXPECT_EQ(g_life[0], 20);
}

TEST_F(QuoraneSorceryTest, TheTurnaboutExchangesTheCachedPowerAndToughnessOncePerAbilitiesQuery)
{
    const int creature_slot = creature(0);
    // The cached fields are written and read directly because the effect swaps these very fields.
    card(0, creature_slot).power = 1;
    card(0, creature_slot).toughness = 3;
    const int turnabout = create_legacy_effect(0, creature_slot, row_of("card_705"), 0, creature_slot);
    ASSERT_NE(turnabout, -1);
    // An amount of 1 marks an exchange as pending. Performing it turns 1/3 into 3/1 and clears the
    // mark, so the next event changes nothing.
    card(0, turnabout).amount = 1;
    send(0, turnabout, EVENT_END_OF_TURN);
    EXPECT_EQ(card(0, creature_slot).power, 3);
    EXPECT_EQ(card(0, creature_slot).toughness, 1);
    EXPECT_EQ(card(0, turnabout).amount, 0);
    send(0, turnabout, EVENT_END_OF_TURN);
    EXPECT_EQ(card(0, creature_slot).power, 3) << "nothing pending: nothing exchanged";
    // An abilities query about its card marks one exchange, done at once.
    broadcast(0, creature_slot, EVENT_ABILITIES);
    EXPECT_EQ(card(0, creature_slot).power, 1);
    EXPECT_EQ(card(0, creature_slot).toughness, 3);
}

}  // namespace
}  // namespace cardfx
