// The enchantments that work on lands, draws and the library: the two land animators and their effect, the
// veil that skips a draw, the ledger of extra draws, the cairn of basic lands, the tides that make permanents
// arrive tapped, and the toll on spells of one colour.
#include "card_fixture.h"
#include "cards/enchantments_lands.h"
#include "duel/duel_draw.h"

namespace cardfx {
namespace {

// Tests enchantments that animate lands, replace or add draws, fetch basic lands, tap arriving
// permanents and raise spell costs. Each test sets up the turn state through globals such as
// g_current_player and g_current_phase, since many of the cards answer only in one phase or in one
// player's turn. The cards then act through an activation, a draw or a reassessment, and the
// results are read from hands, libraries, life and card rows. Tests of the computer's choices run
// inside a Simulating scope and check that nothing was shown on screen.
class LandEnchantmentTest : public CardTest {
protected:
    // Reads the type through the card's current row, so it sees a land that has been switched to
    // an animated row and sees it switched back.
    static bool is_creature(int player, int card)
    {
        return (global_cards_data[card_instance_row(player, card)].type & CARD_TYPE_CREATURE) != 0;
    }
    static int card_instance_row(int player, int card)
    {
        return global_card_instances[player][card].internal_card_id;
    }
    // The land-animation effects in play on the player's side.
    static int animations(int player)
    {
        return count_row(player, g_duel_generated_internal_card_id_28);
    }
    // Runs the reassessment twice, so that effect cards added or removed during the first pass are
    // already settled when the second one works out the lands.
    static void settle()
    {
        reassess_all_cards_and_mana();
        reassess_all_cards_and_mana();
    }
    // Adds up the answers of is_card_pending_resolution over the player's active slots, so it
    // relies on that answer being 0 or 1. The tests use the total as the size of the hand.
    static int hand(int player)
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            n += is_card_pending_resolution(player, c);
        return n;
    }
};

TEST_F(LandEnchantmentTest, GrovesBecomeOneOneCreaturesSharingOneRowAndFensDoNot)
{
    const int grove1 = lands(0, COLOR_GREEN, 1);
    const int grove2 = lands(1, COLOR_GREEN, 1);
    const int fen = lands(0, COLOR_BLACK, 1);
    const int animator = place(0, row_of("card_425"));
    settle();
    EXPECT_TRUE(is_creature(0, grove1));
    EXPECT_TRUE(is_creature(1, grove2));
    EXPECT_FALSE(is_creature(0, fen));
    // The animated land leaves its catalogue row for one from the dynamic range. Both players'
    // groves must share that row, or each animated land would use up another of a limited number.
    const int row = card_instance_row(0, grove1);
    EXPECT_GE(row, CARD_FIRST_DYNAMIC_ROW);
    EXPECT_EQ(card_instance_row(1, grove2), row) << "one dynamic row for every land of the same card";
    // The dynamic row keeps the card id of the basic land, so the animated grove is still the same
    // card by identity.
    EXPECT_EQ(global_cards_data[row].card_id, global_cards_data[basic_land_row(COLOR_GREEN)].card_id);
    EXPECT_EQ(power(0, grove1), 1);
    EXPECT_EQ(toughness(1, grove2), 1);
    EXPECT_TRUE(card(0, grove1).flags & FLAG_ANIMATED);
    EXPECT_EQ(animations(0), 2) << "the effects lie on the animator's side";
    // Still a land: it counts as a grove and makes mana.
    EXPECT_EQ(g_basiclandtypes_controlled[0][COLOR_GREEN], 1);

    // The animator's grove word now names fens: the groves go back, the fen comes alive.
    card(0, animator).land_word_map[COLOR_GREEN] = COLOR_BLACK;
    // The table entry and its mark are set together, the state a resolved land-word change leaves
    // behind.
    card(0, animator).flags |= FLAG_LAND_WORDS_CHANGED;
    settle();
    EXPECT_FALSE(is_creature(0, grove1));
    EXPECT_FALSE(is_creature(1, grove2));
    EXPECT_TRUE(is_creature(0, fen));
    // The two grove effects are gone and one for the fen has taken their place; a count of 3 would
    // mean the old ones were left over.
    EXPECT_EQ(animations(0), 1);

    // Leaving play takes every animation with it.
    kill_card(0, animator, KILL_DESTROY);
    settle();
    EXPECT_FALSE(is_creature(0, fen));
    EXPECT_EQ(animations(0), 0);
}

TEST_F(LandEnchantmentTest, TheCenserAnimatesFensOnlyWhileUntapped)
{
    // The censer enters already tapped, so the first pass has no earlier animation that could
    // linger.
    const int censer = place(0, row_of("card_426"), -1, STATE_TAPPED);
    const int fen = lands(1, COLOR_BLACK, 1);
    settle();
    EXPECT_FALSE(is_creature(1, fen)) << "a tapped censer animates nothing new";
    card(0, censer).state &= ~STATE_TAPPED;
    settle();
    EXPECT_TRUE(is_creature(1, fen));
    EXPECT_EQ(power(1, fen), 1);
}

TEST_F(LandEnchantmentTest, WithoutAFreeDynamicRowTheLandStaysALandAndTheErrorIsNotRepeated)
{
    // Takes up every dynamic row, asserting that each request succeeds, so the animator later
    // finds none free.
    for (int row = CARD_FIRST_DYNAMIC_ROW; row < CARD_TABLE_ROWS; ++row) ASSERT_NE(create_a_card_type(0), -1);
    // Resets the count after the rows are filled, so that only errors raised by the animation
    // itself are measured.
    duel_reset_system_errors();
    const int grove = lands(0, COLOR_GREEN, 1);
    place(0, row_of("card_425"));
    settle();
    const int reported = duel_system_error_count();
    EXPECT_GT(reported, 0);
    // Two more passes query the land again; the count must stay at the value noted after the first
    // settle.
    settle();
    EXPECT_FALSE(is_creature(0, grove));
    EXPECT_EQ(animations(0), 1) << "the effect is made all the same";
    EXPECT_EQ(duel_system_error_count(), reported) << "one report, not one per identity query";
}

TEST_F(LandEnchantmentTest, TheHumanSkipsADrawAndOnlyFliersAndIslewalkersMayAttackHimUntilHisNextTurn)
{
    g_current_player = 0;
    g_current_phase = PHASE_DRAW;
    const int veil = place(0, row_of("card_413"));
    set_library(0, {basic_land_row(COLOR_BLUE), basic_land_row(COLOR_BLUE)});
    const int walker = place(1, define_creature(2, 2));
    CardRecipe flier_recipe;
    flier_recipe.abilities = ABILITY_FLYING;
    const int flier = place(1, define_card(flier_recipe));
    CardRecipe islewalker_recipe;
    // The landwalk bit for a land type sits at its colour number minus one, so this gives the
    // creature the walk that belongs to blue lands.
    islewalker_recipe.abilities = 1u << (COLOR_BLUE - 1);
    const int islewalker = place(1, define_card(islewalker_recipe));
    reassess_all_cards_and_mana();

    // Picking the veil accepts the offer to replace the draw. The pick must be queued before the
    // draw, because the offer comes up inside it.
    human.pick(0, veil);
    const int drawn = draw_card_for_player(0);
    EXPECT_FALSE(draw_card_drew_slot(drawn)) << "the draw was replaced";
    EXPECT_EQ(hand(0), 0);
    // Skipping means the card stays in the library: neither the hand nor the library may change.
    EXPECT_EQ(zone_size(global_library[0]), 2);
    EXPECT_EQ(card(0, veil).scratch2, 1) << "used this turn";
    // Bit 0 of the player's special flags carries the attack restriction. It belongs to the
    // protected player, not to the veil's slot.
    EXPECT_TRUE(g_player_special_effect_flags[0] & 1);

    g_current_player = 1;
    // Attacks are judged for player 1 in that player's own turn, so the current player is switched
    // before asking.
    reassess_all_cards_and_mana();
    EXPECT_EQ(can_attack(1, walker), 0);
    EXPECT_EQ(can_attack(1, flier), 1);
    EXPECT_EQ(can_attack(1, islewalker), 1);

    // Not offered again this turn; the next draw of the same turn is an ordinary one.
    g_current_player = 0;
    // The pick is queued again although the veil is spent, so a second offer would be accepted and
    // the draw check would fail.
    human.pick(0, veil);
    EXPECT_TRUE(draw_card_drew_slot(draw_card_for_player(0)));
    // The restriction ends at the start of the human's next turn.
    dispatch_event(0, -1, EVENT_START_OF_TURN);
    g_current_player = 1;
    EXPECT_EQ(can_attack(1, walker), 1);
    EXPECT_FALSE(g_player_special_effect_flags[0] & 1);
}

TEST_F(LandEnchantmentTest, TheComputerSkipsItsDrawOnlyAgainstAGroundedAttacker)
{
    g_current_player = 1;
    g_current_phase = PHASE_DRAW;
    const int veil = place(1, row_of("card_413"));
    set_library(1, {basic_land_row(COLOR_BLUE), basic_land_row(COLOR_BLUE), basic_land_row(COLOR_BLUE)});
    // A full hand is one reason for the computer to skip its draw. Setting it up first shows that
    // it does not count while the only opposing creature flies.
    for (int i = 0; i < 7; ++i) put_in_hand(1, basic_land_row(COLOR_BLUE));
    CardRecipe flier_recipe;
    flier_recipe.abilities = ABILITY_FLYING;
    place(0, define_card(flier_recipe));
    reassess_all_cards_and_mana();
    {
        Simulating simulation;
        EXPECT_TRUE(draw_card_drew_slot(draw_card_for_player(1))) << "only a flier: never skipped";
    }
    // Ends the turn for the veil, so that the second draw is decided afresh.
    send(1, veil, EVENT_END_OF_TURN);
    // A creature without flying could be held off by the restriction, which makes skipping
    // worthwhile.
    place(0, define_creature(3, 3));
    reassess_all_cards_and_mana();
    {
        Simulating simulation;
        EXPECT_FALSE(draw_card_drew_slot(draw_card_for_player(1))) << "seven cards in hand: always skipped";
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(LandEnchantmentTest, TheLedgerDrawsTwoAndEachIsPaidWithLifeOrACardPutBack)
{
    g_current_player = 0;
    g_current_phase = PHASE_DRAW;
    const int ledger = place(0, row_of("card_533"));
    const int a = basic_land_row(COLOR_RED);
    const int b = basic_land_row(COLOR_WHITE);
    set_library(0, {a, b, basic_land_row(COLOR_GREEN)});
    screen.dialog_answers = {0, 1};  // 4 life for one, a card back for the other
    ASSERT_TRUE(activate_and_resolve(0, ledger));
    // One of the two drawn cards is kept for 4 life, 20 down to 16. The other goes back, leaving
    // one card in hand and 3 - 2 + 1 = 2 in the library.
    EXPECT_EQ(g_life[0], 16);
    EXPECT_EQ(hand(0), 1);
    EXPECT_EQ(global_library[0][0], a) << "the first drawn card went back on top";
    EXPECT_EQ(zone_size(global_library[0]), 2);
    // One dialog for each drawn card, never a joint one for both.
    ASSERT_EQ(screen.dialogs.size(), 2u);
    EXPECT_NE(screen.dialogs[0].find(prompt_line(CARD_PROMPTS_FILE, "CARD_533", 0)), std::string::npos);
    // Once a turn, and only in the draw step.
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, ledger, EVENT_CAN_ACTIVATE), 0);
    // The end of the turn clears the once-a-turn mark. The phase is still the draw step, so the
    // next query tests only that mark, and the one after it only the phase.
    send(0, ledger, EVENT_END_OF_TURN);
    EXPECT_EQ(send(0, ledger, EVENT_CAN_ACTIVATE), 1);
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, ledger, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(LandEnchantmentTest, TheComputersLedgerChoosesByItsLifeWithoutAsking)
{
    g_current_player = 1;
    g_current_phase = PHASE_DRAW;
    const int ledger = place(1, row_of("card_533"));
    set_library(1, {basic_land_row(COLOR_RED), basic_land_row(COLOR_RED), basic_land_row(COLOR_RED),
                    basic_land_row(COLOR_RED)});
    g_life[1] = 5;  // below 7 it never pays life
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, ledger));
    }
    EXPECT_EQ(g_life[1], 5);
    EXPECT_EQ(hand(1), 0) << "both drawn cards went back";
    // Two cards drawn and two put back leave the library at its starting size of 4.
    EXPECT_EQ(zone_size(global_library[1]), 4);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(LandEnchantmentTest, TheCairnIsOfferedOnlyInItsUpkeepWhenTheOpponentHasMoreLands)
{
    g_current_player = 0;
    g_event_player = 0;
    g_current_phase = PHASE_UPKEEP;
    const int cairn = place(0, row_of("card_534"));
    lands(0, COLOR_GREEN, 2);
    lands(1, COLOR_RED, 2);
    EXPECT_EQ(send(0, cairn, EVENT_CAN_ACTIVATE), 0) << "equal land counts";
    // A third land makes it 3 against 2; the cairn needs strictly more lands on the other side, as
    // the equal counts above were refused.
    lands(1, COLOR_RED, 1);
    EXPECT_EQ(send(0, cairn, EVENT_CAN_ACTIVATE), 1);
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(send(0, cairn, EVENT_CAN_ACTIVATE), 0);
    g_current_phase = PHASE_UPKEEP;
    // Only the event player changes while the current player stays 0, so the cairn has to check
    // both.
    g_event_player = 1;
    EXPECT_EQ(send(0, cairn, EVENT_CAN_ACTIVATE), 0) << "not in the opponent's window";
}

TEST_F(LandEnchantmentTest, TheHumanTakesUpToThreeBasicLandsAndTheLibraryIsShuffled)
{
    g_current_player = 0;
    g_event_player = 0;
    g_current_phase = PHASE_UPKEEP;
    const int cairn = place(0, row_of("card_534"));
    lands(1, COLOR_RED, 1);
    const int creature = define_creature(2, 2);
    // Four basic lands and two creatures: taking three lands leaves one land and both creatures.
    // The order is not checked, because the library has been shuffled.
    set_library(0, {creature, basic_land_row(COLOR_GREEN), creature, basic_land_row(COLOR_BLUE),
                    basic_land_row(COLOR_GREEN), basic_land_row(COLOR_RED)});
    ASSERT_TRUE(activate_and_resolve(0, cairn));
    EXPECT_EQ(hand(0), 3);
    EXPECT_EQ(zone_size(global_library[0]), 3);
    int lands_left = 0;
    // The basic lands are the rows below 5, so the comparison adds 1 for each one still in the
    // library.
    for (int i = 0; i < 3; ++i) lands_left += global_library[0][i] < 5;
    EXPECT_EQ(lands_left, 1);
    for (int c = 0; c < g_active_cards_count[0]; ++c) {
        // Each card in hand must be a basic land; a creature taken from the library would have a
        // higher row.
        if (is_card_pending_resolution(0, c)) {
            EXPECT_LT(card(0, c).internal_card_id, 5);
        }
    }
}

TEST_F(LandEnchantmentTest, TheComputerTakesBasicLandsByItsHandSizeEvenWhenNoneIsLeft)
{
    g_current_player = 1;
    g_event_player = 1;
    g_current_phase = PHASE_UPKEEP;
    const int cairn = place(1, row_of("card_534"));
    lands(0, COLOR_RED, 1);
    // Six cards in hand let the computer take 8 - 6 = 2 lands, which leaves one of the three in
    // the library.
    for (int i = 0; i < 6; ++i) put_in_hand(1, define_creature(1, 1));
    set_library(1, {basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN)});
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, cairn));
    }
    EXPECT_EQ(hand(1), 8) << "8 - 6 cards in hand: two lands";
    EXPECT_EQ(zone_size(global_library[1]), 1);
    // Clears the cairn's use for this turn, so the second activation is allowed.
    send(1, cairn, EVENT_END_OF_TURN);
    // With only a creature in the library the activation must still resolve, leaving both hand and
    // library as they were.
    set_library(1, {define_creature(1, 1)});
    {
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(1, cairn));
    }
    EXPECT_EQ(hand(1), 8) << "no basic land left: nothing taken";
    EXPECT_EQ(zone_size(global_library[1]), 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(LandEnchantmentTest, TheChosenPlayersPermanentsArriveTappedAndTheOthersDoNot)
{
    lands(0, COLOR_BLUE, 3);
    const int tides = in_hand(0, row_of("card_517"));
    // The player is chosen during the cast, so the pick is queued before it; amount then holds the
    // chosen player's number.
    human.pick_player(1);
    ASSERT_TRUE(cast(0, tides));
    EXPECT_EQ(card(0, tides).amount, 1);
    const int theirs = enter(1, define_creature(2, 2));
    const int their_land = enter(1, basic_land_row(COLOR_RED));
    // The caster's own creature arrives untapped, which shows that the effect looks at the chosen
    // player and not at every arrival.
    const int mine = enter(0, define_creature(2, 2));
    EXPECT_TRUE(tapped(1, theirs));
    EXPECT_TRUE(tapped(1, their_land));
    EXPECT_FALSE(tapped(0, mine));
    // Nothing chosen: the cast is cancelled.
    const int again = in_hand(0, row_of("card_517"));
    // New lands are added so that the cost can be paid and only the cancelled choice stops the
    // cast.
    lands(0, COLOR_BLUE, 3);
    human.cancel();
    EXPECT_FALSE(cast(0, again));
}

TEST_F(LandEnchantmentTest, TheTollMakesSpellsOfItsColourCostThreeMore)
{
    CardRecipe white;
    white.colors = CARD_COLOR_WHITE;
    white.colored_cost = 1;
    white.generic_cost = 1;
    const int spell = in_hand(0, define_card(white));
    CardRecipe blue = white;
    blue.colors = CARD_COLOR_BLUE;
    const int blue_spell = in_hand(0, define_card(blue));
    // Two white and two blue lands make four mana, enough for the plain cost of 1 coloured and 1
    // generic but not for that cost with the toll added.
    lands(0, COLOR_WHITE, 2);
    lands(0, COLOR_BLUE, 2);
    reassess_all_cards_and_mana();
    EXPECT_TRUE(can_pay_card_mana_cost(0, 0, spell));
    // The toll enters tapped to show that it works in that state, and on player 1's side to show
    // that it also raises the opponent's costs.
    const int toll = place(1, row_of("card_547"), -1, STATE_TAPPED);
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_mana_cost_modifiers_by_color[COLOR_WHITE], 3) << "tapped or not";
    EXPECT_FALSE(can_pay_card_mana_cost(0, 0, spell)) << "2 + 3 needed, 4 lands";
    // The blue spell has the same cost and the same four lands to draw on, so it shows that the
    // increase goes by colour.
    EXPECT_TRUE(can_pay_card_mana_cost(0, 0, blue_spell));
    // The fifth land covers 2 + 3 = 5 exactly.
    lands(0, COLOR_WHITE, 1);
    reassess_all_cards_and_mana();
    EXPECT_TRUE(can_pay_card_mana_cost(0, 0, spell));
    // Its white word changed to blue: blue costs more instead.
    card(1, toll).color_word_map[COLOR_WHITE] = COLOR_BLUE;
    reassess_all_cards_and_mana();
    // The modifiers are worked out anew in each reassessment, so the white increase must vanish
    // when the blue one appears, not be added to it.
    EXPECT_EQ(g_mana_cost_modifiers_by_color[COLOR_WHITE], 0);
    EXPECT_EQ(g_mana_cost_modifiers_by_color[COLOR_BLUE], 3);
}

}  // namespace
}  // namespace cardfx
