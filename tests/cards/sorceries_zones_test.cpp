// The graveyard, library and ante sorceries.
#include "cards/sorceries_zones.h"
#include "spell_fixture.h"

namespace cardfx {
namespace {

// Drives sorceries that move cards between graveyard, library, hand, play and ante. Tests fill a
// zone with known rows, cast or resolve the spell, and then check the card's new place together
// with the size of the zone it left. The graveyard fetchers work in two steps: cast_event() picks
// the card and prepares it as a target on the stack, and resolve() hands it over, so a change
// between the two matters. Human choices come from lists.picks, which hold positions in the zone,
// and from screen.dialog_answers; the computer chooses by its own rules.
class ZoneSorceryTest : public SpellTest {
protected:
    // Defines a scriptless card whose total cost is colored plus generic. The tests rely on that
    // total: costing(2, 3) makes a card of cost 5.
    static int costing(int colored, int generic, uint8_t type = CARD_TYPE_CREATURE)
    {
        CardRecipe recipe;
        recipe.type = type;
        recipe.colored_cost = static_cast<uint8_t>(colored);
        recipe.generic_cost = static_cast<int8_t>(generic);
        recipe.function = card_dummy;
        recipe.function_name = "card_dummy";
        return define_card(recipe);
    }
    // Fills every ante entry with -1, the value the tests read as nothing staked.
    static void ante_clear(int player)
    {
        for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[player][i] = -1;
    }
};

TEST_F(ZoneSorceryTest, ACreatureFromTheOpponentsGraveyardServesTheCasterAndKeepsItsOwner)
{
    const int creature = costing(2, 3);
    graveyard(0, {});
    graveyard(1, {basic_land_row(COLOR_RED), creature, basic_land_row(COLOR_RED)});
    const int spell = resolving(0, row_of("card_443"), {});
    resolve(0, spell);
    const int raised = find_row(0, creature);
    ASSERT_NE(raised, -1);
    EXPECT_TRUE(is_in_play(0, raised));
    // The creature sits in the caster's table, but its owner stays player 1, so control and
    // ownership must be kept apart.
    EXPECT_EQ(card_owner(card(0, raised)), 1);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 2);
    // The price is the raised creature's total cost, 2 + 3 = 5, pending on the caster.
    EXPECT_EQ(pending_damage(0, -1), 5);
    EXPECT_TRUE(screen.played(47));
}

TEST_F(ZoneSorceryTest, WithNoCreatureInAnyGraveyardNothingHappens)
{
    graveyard(0, {basic_land_row(COLOR_RED)});
    graveyard(1, {});
    const int spell = resolving(1, row_of("card_443"), {});
    resolve(1, spell);
    // With nothing to raise, the spell must still leave play and charge no damage. The second half
    // repeats this with both graveyards empty.
    EXPECT_FALSE(alive(1, spell));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(pending_damage(1, -1), 0);
    graveyard(0, {});
    const int empty = resolving(1, row_of("card_443"), {});
    resolve(1, empty);
    EXPECT_FALSE(alive(1, empty));
}

TEST_F(ZoneSorceryTest, TheComputerFetchesTheDearestCardAndNeverALand)
{
    const int cheap = costing(1, 0, CARD_TYPE_SORCERY);
    const int dear = costing(2, 2, CARD_TYPE_SORCERY);
    const int creature = costing(1, 1);
    graveyard(1, {cheap, creature, dear});
    const int any = in_hand(1, row_of("card_167"));
    cast_event(1, any);
    ASSERT_EQ(card(1, any).target_count, 1);
    // The amount is the position in the graveyard: cheap is 0, creature 1, and dear, with the
    // highest cost of 2 + 2 = 4, is 2.
    EXPECT_EQ(card(1, any).amount, 2);
    const CardTargetPair prepared = card(1, any).targets[0];
    EXPECT_EQ(card(prepared.player, prepared.card).internal_card_id, dear);
    // Casting makes a real card for the fetched row, and the stack flag keeps it out of the hand
    // until resolution clears it.
    EXPECT_TRUE(card(prepared.player, prepared.card).state & STATE_ON_STACK) << "not a hand card before it resolves";
    // The count is taken after casting, so the rise by one comes from the fetched card alone.
    const int hand_before = g_duel_summary[SUMMARY_HAND + 1];
    resolve(1, any);
    EXPECT_FALSE(card(prepared.player, prepared.card).state & STATE_ON_STACK);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], hand_before + 1);
    // Three cards less the fetched one, plus the sorcery itself, which goes to the same graveyard.
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 2 + 1);
    // The creature fetcher takes the creature; with only lands the fetcher of any card fizzles.
    const int creatures = in_hand(1, row_of("card_152"));
    cast_event(1, creatures);
    EXPECT_EQ(card(card(1, creatures).targets[0].player, card(1, creatures).targets[0].card).internal_card_id, creature);
    graveyard(1, {basic_land_row(COLOR_GREEN), basic_land_row(COLOR_RED)});
    const int lands_only = in_hand(1, row_of("card_167"));
    // The can-cast event accepts a graveyard of lands for this card; it is the computer's choice
    // during casting that finds nothing it wants and fizzles.
    EXPECT_EQ(send(1, lands_only, EVENT_CAN_CAST), 1);
    cast_event(1, lands_only);
    EXPECT_EQ(g_spell_fizzled, 1);
}

TEST_F(ZoneSorceryTest, TheHumanPicksACreatureAndIsAskedAgainForAnythingElse)
{
    const int creature = costing(1, 1);
    graveyard(0, {basic_land_row(COLOR_GREEN), creature});
    const int spell = in_hand(0, row_of("card_152"));
    EXPECT_EQ(send(0, spell, EVENT_CAN_CAST), 1);
    // Position 0 is the land, which the creature fetcher refuses, so the list is shown a second
    // time and position 1 is taken.
    lists.picks = {0, 1};
    cast_event(0, spell);
    EXPECT_EQ(lists.shown.size(), 2u);
    ASSERT_EQ(card(0, spell).target_count, 1);
    EXPECT_EQ(card(0, spell).amount, 1);
    resolve(0, spell);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1 + 1);
    // The spell has left the hand and the creature has entered it, so the count is one.
    EXPECT_EQ(cards_in_hand(0), 1);
    graveyard(0, {basic_land_row(COLOR_GREEN)});
    // Unlike card_167, which may be cast with only lands in the graveyard, this card already
    // refuses at the can-cast event.
    EXPECT_EQ(send(0, in_hand(0, row_of("card_152")), EVENT_CAN_CAST), 0) << "no creature to fetch";
}

TEST_F(ZoneSorceryTest, ACardThatLeftTheGraveyardBeforeTheFetchIsDroppedNotGiven)
{
    const int creature = costing(1, 1);
    graveyard(0, {creature});
    const int spell = in_hand(0, row_of("card_167"));
    cast_event(0, spell);
    // The pair is copied before resolving, so the prepared card can still be looked up after the
    // spell has finished.
    const CardTargetPair prepared = card(0, spell).targets[0];
    // Emptying the graveyard now leaves the prepared card without its source. Resolving must
    // discard it, or the player would gain a card that no zone gave up.
    graveyard(0, {});
    const int hand_before = g_duel_summary[SUMMARY_HAND];
    resolve(0, spell);
    EXPECT_FALSE(alive(prepared.player, prepared.card));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], hand_before);
}

TEST_F(ZoneSorceryTest, TheLibrarySearchTakesACardShufflesAndACancelDoesNeither)
{
    const int creature = costing(2, 2);
    set_library(0, {basic_land_row(COLOR_GREEN), creature, basic_land_row(COLOR_RED)});
    lists.picks = {1};
    const int spell = resolving(0, row_of("card_307"), {});
    resolve(0, spell);
    EXPECT_EQ(cards_in_hand(0), 1);
    EXPECT_EQ(find_row(0, creature) != -1, true);
    EXPECT_EQ(zone_size(global_library[0]), 2);
    // Sound 43 serves as the sign that the library was shuffled.
    EXPECT_TRUE(screen.played(43));
    // The first search has already played the sound, so the record is cleared before the cancelled
    // one is checked.
    screen.sounds.clear();
    lists.picks = {-1};
    const int cancelled = resolving(0, row_of("card_307"), {});
    resolve(0, cancelled);
    EXPECT_EQ(zone_size(global_library[0]), 2);
    EXPECT_FALSE(screen.played(43));
}

TEST_F(ZoneSorceryTest, TheComputersSearchLooksForTheTypeItDrewAndRecordsIt)
{
    const int creature = costing(2, 2);
    set_library(1, {basic_land_row(COLOR_GREEN), creature});
    const int spell = resolving(1, row_of("card_307"), {});
    {
        Simulating simulation;
        resolve(1, spell);
        // The type is drawn at random, and inside a simulation the draw has to be recorded. The
        // library holds one land and one creature, so either draw finds a card and the counts
        // below hold for both.
        EXPECT_EQ(get_recorded_action_count(), 1);
    }
    EXPECT_EQ(cards_in_hand(1), 1);
    EXPECT_EQ(zone_size(global_library[1]), 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
    // With an empty library the computer does not cast it.
    set_library(1, {});
    const int idle = in_hand(1, row_of("card_307"));
    cast_event(1, idle);
    EXPECT_EQ(g_spell_fizzled, 1);
}

TEST_F(ZoneSorceryTest, TheComputerFetchesTheFirstBasicLandWhenTheBestLandIsADualLand)
{
    const int dual = 5;
    // The dual comes first and the red land last. The blue land must be taken as the first basic
    // in library order, and it goes into play, not to the hand.
    set_library(1, {dual, creature_row(1, 1), basic_land_row(COLOR_BLUE), basic_land_row(COLOR_RED)});
    const int spell = resolving(1, row_of("card_509"), {});
    resolve(1, spell);
    const int fetched = find_row(1, basic_land_row(COLOR_BLUE));
    ASSERT_NE(fetched, -1);
    EXPECT_TRUE(is_in_play(1, fetched));
    EXPECT_EQ(zone_size(global_library[1]), 3);
    EXPECT_TRUE(screen.played(43));
}

TEST_F(ZoneSorceryTest, TheHumanIsAskedAgainUntilABasicLandIsPicked)
{
    set_library(0, {5, basic_land_row(COLOR_WHITE)});
    // Position 0 is a dual land and is refused; position 1 is the basic land.
    lists.picks = {0, 1};
    const int spell = resolving(0, row_of("card_509"), {});
    resolve(0, spell);
    EXPECT_EQ(lists.shown.size(), 2u);
    const int fetched = find_row(0, basic_land_row(COLOR_WHITE));
    ASSERT_NE(fetched, -1);
    EXPECT_TRUE(is_in_play(0, fetched));
    // A library without a basic land is only shown.
    set_library(0, {5, 6});
    lists.shown.clear();
    const int second = resolving(0, row_of("card_509"), {});
    resolve(0, second);
    // One showing and no repeat: with no basic land to pick, asking again would never end.
    EXPECT_EQ(lists.shown.size(), 1u);
    EXPECT_EQ(zone_size(global_library[0]), 2);
}

TEST_F(ZoneSorceryTest, EachPlayerWhoAcceptsAntesItsTopCardForTwentyLife)
{
    struct Case {
        int computer_life;
        bool accepts;
    };
    const int top = costing(1, 1);
    // The computer stakes a card at life 15 or less and declines at 16, so the two middle values
    // fix the limit from both sides.
    for (const Case& c : {Case{12, true}, Case{15, true}, Case{16, false}}) {
        SCOPED_TRACE(c.computer_life);
        reset_duel_state_tables();
        ante_clear(0);
        ante_clear(1);
        set_library(0, {top, top});
        set_library(1, {top, top});
        g_life[0] = 8;
        g_life[1] = c.computer_life;
        screen.dialog_answers = {1};  // the human declines
        const int spell = resolving(0, row_of("card_536"), {});
        resolve(0, spell);
        EXPECT_EQ(g_life[0], 8);
        EXPECT_EQ(global_ante_cards[0][0], -1);
        // Life is set to 20, not raised by 20: both 12 and 15 end at 20. The staked card leaves
        // the library, taking it from 2 to 1.
        EXPECT_EQ(g_life[1], c.accepts ? 20 : c.computer_life);
        EXPECT_EQ(global_ante_cards[1][0], c.accepts ? top : -1);
        EXPECT_EQ(zone_size(global_library[1]), c.accepts ? 1 : 2);
    }
}

TEST_F(ZoneSorceryTest, AFullAnteStillSetsTheLifeAndAnEmptyLibraryDeclines)
{
    // With every entry taken there is no place for the card, so it stays in the library while the
    // life is set all the same.
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[0][i] = basic_land_row(COLOR_RED);
    set_library(0, {basic_land_row(COLOR_GREEN)});
    set_library(1, {});
    g_life[0] = 3;
    // At life 3 the computer would accept, so its refusal comes from the empty library. The one
    // dialog counted is the human's.
    g_life[1] = 3;
    screen.dialog_answers = {0};
    const int spell = resolving(1, row_of("card_536"), {});
    resolve(1, spell);
    EXPECT_EQ(g_life[0], 20);
    EXPECT_EQ(zone_size(global_library[0]), 1);
    EXPECT_EQ(g_life[1], 3) << "nothing to stake";
    EXPECT_EQ(screen.dialogs.size(), 1u);
}

}  // namespace
}  // namespace cardfx
