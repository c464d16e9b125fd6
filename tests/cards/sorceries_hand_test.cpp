// The hand, draw, life, mana and turn sorceries.
#include "cards/sorceries_hand.h"
#include "cards/utility.h"
#include "duel/duel.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Checks spells that change hands, libraries, life, mana and the order of turns, mostly by
// comparing card counts before and after the resolve. The number of cards in hand is kept twice,
// as the cards themselves and as a count in the duel summary, so many tests read both. Libraries
// and hands are filled with plain cards in known numbers, which makes the expected totals simple
// sums. A spell that has resolved lies in its caster's graveyard and is counted there as the extra
// 1.
class HandSorceryTest : public SpellTest {
protected:
    // A library of n basic lands for the player.
    static void library_of(int player, int n)
    {
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[player][i] = i < n ? basic_land_row(COLOR_GREEN) : -1;
    }
    // Adds to the hand without clearing it, so a hand has n cards only if it was empty before.
    static void hand_of(int player, int n, int row)
    {
        for (int i = 0; i < n; ++i) in_hand(player, row);
    }
    // Counts the waiting turn effects on both sides, so one put on the wrong player's side would
    // still be noticed.
    static int extra_turn_effects()
    {
        int n = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p) n += count_row(p, g_duel_generated_internal_card_id_0f);
        return n;
    }
};

TEST_F(HandSorceryTest, TwoExtraTurnsComeOneAfterTheOther)
{
    const int first = resolving(0, row_of("card_408"), {});
    resolve(0, first);
    EXPECT_EQ(g_duel_extra_turn_player, 0);
    const int second = resolving(0, row_of("card_408"), {});
    resolve(0, second);
    ASSERT_EQ(extra_turn_effects(), 2);
    // Cleared by hand because no turn loop runs here. A request left standing would hide whether
    // the next end of turn made its own.
    g_extra_turn_request = 0;
    end_turn();
    // Just one effect may act per end of turn. If both did, they would raise the same request and
    // one extra turn would be lost.
    EXPECT_EQ(g_extra_turn_request, 1) << "the first asks for its turn";
    EXPECT_EQ(extra_turn_effects(), 1) << "the second waits";
    g_extra_turn_request = 0;  // the turn loop gives the turn and clears the request
    end_turn();
    EXPECT_EQ(g_extra_turn_request, 1);
    EXPECT_EQ(extra_turn_effects(), 0);
}

TEST_F(HandSorceryTest, NewHandsOfSevenAfterEveryHandIsDiscardedAtRandom)
{
    const int filler = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    hand_of(0, 3, filler);
    hand_of(1, 2, filler);
    library_of(0, 10);
    library_of(1, 8);
    const int spell = resolving(0, row_of("card_324"), {});
    // Zeroed first, so the value after the cast is this spell's own contribution.
    g_ai_modifier = 0;
    broadcast(0, spell, EVENT_CAST);
    // The caster holds three cards, so the score is 48 - 72 = -24: the more cards it would throw
    // away, the less the computer likes the spell.
    EXPECT_EQ(g_ai_modifier, 48 - 24 * 3);
    resolve(0, spell);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 3 + 1);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 2);
    EXPECT_EQ(cards_in_hand(0), 7);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 7);
    // The computer's library of 8 is enough for its seven as well.
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 7);
}

// Runs the resolve inside a duel call that can be left early. The argument points to two ints, the
// player and the slot. The spell is first moved from the stack into play, and the 99 is returned
// only if the resolve comes back instead of ending the duel.
int resolve_in_duel(void* argument)
{
    const int* pair = static_cast<const int*>(argument);
    card(pair[0], pair[1]).state = (card(pair[0], pair[1]).state & ~STATE_ON_STACK) | STATE_IN_PLAY;
    dispatch_event_to_single_card(pair[0], pair[1], EVENT_RESOLVE, 1 - pair[0], -1);
    return 99;
}

TEST_F(HandSorceryTest, WithoutSevenCardsInEitherLibraryTheDuelEndsWonByNobody)
{
    // Six cards are one short of a new hand. Both libraries are short, so neither player wins.
    library_of(0, 6);
    library_of(1, 6);
    int pair[2] = {0, resolving(0, row_of("card_324"), {})};
    EXPECT_EQ(duel_call_with_exit_point(resolve_in_duel, pair), DUEL_RESULT_NONE);
    EXPECT_NE(std::find(screen.prompts.begin(), screen.prompts.end(), prompt_line(CARD_PROMPTS_FILE, "CARD_324", 0)),
              screen.prompts.end());
    // The simulation does not end the duel: it scores the line as lost for both.
    reset_duel_state_tables();
    library_of(0, 6);
    library_of(1, 6);
    const int simulated = resolving(1, row_of("card_324"), {});
    {
        Simulating simulation;
        resolve(1, simulated);
    }
    // Both life totals drop to -99, so the line looks bad for either side and the simulation can
    // go on.
    EXPECT_EQ(g_life[0], -99);
    EXPECT_EQ(g_life[1], -99);
}

TEST_F(HandSorceryTest, HandsAndGraveyardsGoIntoTheLibraryAndSevenAreDrawn)
{
    const int filler = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    hand_of(0, 2, filler);
    graveyard(0, {filler, filler, filler});
    library_of(0, 10);
    library_of(1, 0);
    graveyard(1, {});
    const int spell = resolving(0, row_of("card_338"), {});
    // The computer's library is empty too: it draws nothing here, its hand count is set all the same.
    {
        Simulating simulation;  // an empty library in real play would end the duel
        resolve(0, spell);
    }
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1) << "only the spell itself";
    // The library of 10 takes in 2 cards from the hand and 3 from the graveyard, which makes 15
    // before the seven are drawn.
    EXPECT_EQ(zone_size(global_library[0]), 15 - 7);
    EXPECT_EQ(cards_in_hand(0), 7);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 7);
}

// The human puts 3 cards under a library of 5 and draws 3, so both numbers end as they began. The
// computer has no hand, so it draws nothing and its library stays at 5.
TEST_F(HandSorceryTest, EachPlayerDrawsAsManyAsItPutUnderItsLibrary)
{
    const int filler = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    hand_of(0, 3, filler);
    library_of(0, 5);
    library_of(1, 5);
    const int spell = resolving(1, row_of("card_502"), {});
    resolve(1, spell);
    EXPECT_EQ(cards_in_hand(0), 3);
    EXPECT_EQ(zone_size(global_library[0]), 5);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 3);
    EXPECT_EQ(cards_in_hand(1), 0);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 0);
    EXPECT_EQ(zone_size(global_library[1]), 5);
}

TEST_F(HandSorceryTest, TheCasterDiscardsItsHandAntesItsTopCardAndDrawsSeven)
{
    const int filler = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    hand_of(0, 2, filler);
    library_of(0, 10);
    // The top card is made different from the lands below it, so the ante shows which card was
    // taken.
    global_library[0][0] = filler;
    // The ante is emptied so that the staked card lands in entry 0, where it is looked for.
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[0][i] = -1;
    const int spell = resolving(0, row_of("card_337"), {});
    resolve(0, spell);
    EXPECT_EQ(global_ante_cards[0][0], filler);
    EXPECT_EQ(cards_in_hand(0), 7);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 7);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 2 + 1);
    // One card is staked and seven are drawn, so 2 of the 10 remain.
    EXPECT_EQ(zone_size(global_library[0]), 10 - 8);
}

TEST_F(HandSorceryTest, APlayerDrawsXOrGainsX)
{
    library_of(1, 10);
    const int draw = in_hand(0, row_of("card_155"));
    human.pick_player(1);
    g_x_value = 3;
    cast_event(0, draw);
    // X is copied into the spell's amount at the cast, so the resolve does not depend on the
    // global value.
    EXPECT_EQ(card(0, draw).amount, 3);
    resolve(0, draw);
    EXPECT_EQ(cards_in_hand(1), 3);
    const int life = in_hand(0, row_of("card_165"));
    human.pick_player(0);
    g_x_value = 4;
    cast_event(0, life);
    resolve(0, life);
    EXPECT_EQ(g_life[0], 24);
    // The computer aims both at itself and wants mana for an X worth casting.
    const int theirs = in_hand(1, row_of("card_155"));
    // The computer has no lands yet, so the cast is refused; three blue lands and a new mana count
    // change the answer.
    EXPECT_EQ(send(1, theirs, EVENT_CAN_CAST), 0);
    lands(1, COLOR_BLUE, 3);
    reassess_all_cards_and_mana();
    EXPECT_NE(send(1, theirs, EVENT_CAN_CAST), 0);
    {
        Simulating simulation;
        cast_event(1, theirs);
    }
    ASSERT_EQ(card(1, theirs).target_count, 1);
    EXPECT_EQ(card(1, theirs).targets[0].player, 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(HandSorceryTest, TheLookAtALibraryShufflesItOnlyWhenTheHumanSaysSo)
{
    library_of(1, 8);
    for (int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        // Sounds and lists pile up over the fixture's life. They are cleared so that the second
        // pass does not see the shuffle of the first.
        screen.sounds.clear();
        lists.shown.clear();
        const int spell = in_hand(0, row_of("card_491"));
        human.pick_player(1);
        cast_event(0, spell);
        // Queued after the cast, because the question is asked at the resolve once the cards have
        // been shown. Answer 0 shuffles and answer 1 leaves the library alone.
        screen.dialog_answers = {answer};
        resolve(0, spell);
        ASSERT_EQ(lists.shown.size(), 1u);
        EXPECT_EQ(lists.shown[0].size(), 5u) << "the top five";
        EXPECT_EQ(screen.played(43), answer == 0) << "the shuffle";
    }
}

TEST_F(HandSorceryTest, LifeForManaLeavesItsEffectAndOneColourlessDeclared)
{
    const int spell = resolving(0, row_of("card_325"), {});
    // Read before the resolve, because the test is about the one mana added to whatever the pool
    // held.
    const int declared = g_special_mana_pool[0][COLOR_COLORLESS];
    resolve(0, spell);
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_0e), 1);
    EXPECT_EQ(g_special_mana_pool[0][COLOR_COLORLESS], declared + 1);
}

TEST_F(HandSorceryTest, AnOwnUntappedCreatureIsTappedForColourlessManaOfItsCost)
{
    CardRecipe recipe;
    // Coloured and generic cost both count towards the mana: 2 + 3 = 5 colourless.
    recipe.colored_cost = 2;
    recipe.generic_cost = 3;
    recipe.function = card_dummy;
    recipe.function_name = "card_dummy";
    const int row = define_card(recipe);
    // The opponent's creature and the tapped one are there to be refused, by the cast check and
    // again by the choice.
    const int theirs = place(1, row);
    const int tapped_one = place(0, row, -1, STATE_TAPPED);
    const int spell = in_hand(0, row_of("card_526"));
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 0) << "the only own creature is tapped";
    const int mine = place(0, row);
    EXPECT_NE(send(0, spell, EVENT_CAN_CAST), 0);
    // The three picks are used in order. The first two are turned down and the choice goes on
    // until a legal creature comes.
    human.pick(1, theirs);  // refused: not the caster's
    human.pick(0, tapped_one);  // refused: tapped
    human.pick(0, mine);
    cast_event(0, spell);
    resolve(0, spell);
    EXPECT_TRUE(tapped(0, mine));
    EXPECT_EQ(floating(0, COLOR_COLORLESS), 5);
}

TEST_F(HandSorceryTest, TheLevellingGivesUpLandsOneByOneThenCardsThenCreatures)
{
    // The human has 2 lands against 5, 3 cards against 1, and 2 creatures against none. So the
    // computer gives up 3 lands, and the human gives up 2 cards and both creatures.
    lands(0, COLOR_WHITE, 2);
    const int computer_lands = lands(1, COLOR_WHITE, 5);
    const int filler = spell_row(CARD_TYPE_SORCERY, CARD_COLOR_RED);
    hand_of(0, 3, filler);
    hand_of(1, 1, filler);
    const int bear = creature_row(2, 2);
    const int first_bear = place(0, bear);
    const int second_bear = place(0, bear);
    // The answers are queued in the order the spell asks: cards before creatures. The human loses
    // no land, so no answer is queued for lands.
    human.cancel();  // the two discards: the human names no card, one is taken at random
    human.cancel();
    human.pick(0, first_bear);
    human.pick(0, second_bear);
    const int spell = resolving(1, row_of("card_410"), {});
    resolve(1, spell);
    int computer_lands_left = 0;
    // Checked slot by slot, because which of the five lands the computer gives up is not fixed
    // here.
    for (int c = computer_lands; c < computer_lands + 5; ++c) computer_lands_left += is_in_play(1, c);
    EXPECT_EQ(computer_lands_left, 2);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 1);
    EXPECT_EQ(cards_in_hand(0), 1);
    EXPECT_EQ(count_row(0, bear), 0);
    EXPECT_TRUE(human.answers.empty()) << "the human chose the two creatures it gave up";
}

}  // namespace
}  // namespace cardfx
