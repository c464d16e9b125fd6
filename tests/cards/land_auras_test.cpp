// The last auras and enchantments of the first batch: the regeneration auras, attacking without tapping,
// flying, the land made a chosen basic type, the land's extra grove mana, crags made meadows, and the two
// enchantments that counter spells of one colour.
#include "card_fixture.h"
#include "cards/enchantments_land_auras.h"
#include "cards/instants_shared.h"
#include "duel/duel_responses.h"

namespace cardfx {
namespace {

// Checks auras and enchantments that regenerate creatures, alter their abilities, change what
// lands are or make, and counter spells of one colour. Cards are either cast through the scripted
// human or put straight into play, then queried with events or read from the card state after a
// reassessment. Changes to lands and mana show only once reassess_all_cards_and_mana has run, so
// that call comes before most land checks. The regeneration and casting windows are bits in
// g_land_can_be_played, and tests that set them by hand clear them again. This variable holds the
// answer the scripted colour dialog gives.
int g_chosen_colour = COLOR_BLACK;
// Installed as a plain function pointer in the screen table, so it cannot capture anything and
// passes its result through g_chosen_colour. It ignores its arguments; -1 stands for a cancelled
// dialog.
int choose_scripted_colour(int, const char*, int, int, int)
{
    return g_chosen_colour;
}

class LandAuraTest : public CardTest {
protected:
    // Puts the aura into play and writes its attachment fields directly, so the test needs neither
    // mana nor a target pick. Returns the aura's slot on `player`'s side, which may differ from
    // the side of the card it is attached to.
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    static int creature_of(uint8_t colors, uint32_t abilities = 0)
    {
        CardRecipe recipe;
        recipe.colors = colors;
        recipe.abilities = abilities;
        return define_card(recipe);
    }
};

TEST_F(LandAuraTest, OneGreenInTheRegenerationWindowSavesTheCreature)
{
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    const int moss = attach(0, row_of("card_114"), 0, bear);
    lands(0, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, moss, EVENT_CAN_ACTIVATE), 0) << "nothing is being destroyed";
    // kill_card only marks the bear here. It leaves play, or is saved, when
    // regenerate_or_graveyard_triggers runs, which is also when the queued pick of the moss is
    // used.
    kill_card(0, bear, KILL_RULE);
    EXPECT_EQ(send(0, moss, EVENT_CAN_ACTIVATE), 0) << "outside the regeneration window";
    human.pick(0, moss);
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(alive(0, bear));
    EXPECT_TRUE(tapped(0, bear));
    // Regeneration has to clear the kill mark as well as tap the bear; a mark left behind would
    // destroy it on the next pass.
    EXPECT_EQ(card(0, bear).kill_mode, 0);
    EXPECT_EQ(card(0, moss).amount, 0);
    // Without the mana it dies.
    card(0, bear).state &= ~STATE_TAPPED;
    kill_card(0, bear, KILL_RULE);
    human.pick(0, moss);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, bear));
}

TEST_F(LandAuraTest, TheFlameShieldAddsPowerAndAsksThreeRedToRegenerate)
{
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    const int shield = attach(0, row_of("card_497"), 0, bear);
    EXPECT_EQ(power(0, bear), 3);
    EXPECT_EQ(toughness(0, bear), 2);
    lands(0, COLOR_RED, 2);
    reassess_all_cards_and_mana();
    kill_card(0, bear, KILL_RULE);
    // The window bit is set by hand so the shield can be queried while the bear stays marked for
    // destruction, without running the regeneration step itself.
    g_land_can_be_played |= TURN_REGENERATION_WINDOW;
    EXPECT_EQ(send(0, shield, EVENT_CAN_ACTIVATE), 0) << "two red are not three";
    // The third red land is the only thing that changes between the two queries, so the answer
    // moving from 0 to 99 tests the cost alone.
    lands(0, COLOR_RED, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, shield, EVENT_CAN_ACTIVATE), 99);
    g_land_can_be_played &= ~TURN_REGENERATION_WINDOW;
}

TEST_F(LandAuraTest, TheRegenerationAurasStayDistinctFunctionsForTheCombatSimulation)
{
    const CardFunction moss = global_cards_data[row_of("card_114")].function;
    const CardFunction shield = global_cards_data[row_of("card_497")].function;
    EXPECT_EQ(moss, card_behaviour_by_name("card_114"));
    EXPECT_EQ(shield, card_behaviour_by_name("card_497"));
    // Giving both cards one shared function would fail here, even if their effects could be
    // expressed by the same code.
    EXPECT_NE(moss, shield);
}

TEST_F(LandAuraTest, TheCreatureAttacksWithoutTappingWhileEnchanted)
{
    const int bear = place(0, creature_of(CARD_COLOR_GREEN));
    const int aura = in_hand(0, row_of("card_498"));
    lands(0, COLOR_WHITE, 1);
    human.pick(0, bear);
    ASSERT_TRUE(cast(0, aura));
    EXPECT_TRUE(has_vigilance(0, bear));
    kill_card(0, aura, KILL_DESTROY);
    EXPECT_FALSE(has_vigilance(0, bear));
}

TEST_F(LandAuraTest, TheWingsGiveFlyingAndFollowTheCreatureThroughAChangeOfControl)
{
    const int bear = place(1, creature_of(CARD_COLOR_GREEN));
    const int wings = in_hand(0, row_of("card_107"));
    lands(0, COLOR_BLUE, 1);
    human.pick(1, bear);
    ASSERT_TRUE(cast(0, wings));
    EXPECT_TRUE(abilities(1, bear) & ABILITY_FLYING);
    // A change of control gives the creature a new slot on the other side, returned here, or -1 on
    // failure. The wings must follow it to that slot, since the old player and slot no longer name
    // the bear.
    const int moved = gain_control(1, bear);
    ASSERT_NE(moved, -1);
    EXPECT_TRUE(abilities(0, moved) & ABILITY_FLYING);
}

TEST_F(LandAuraTest, AnOpposingGroveMadeAFenMakesBlackManaAndCountsAsAFen)
{
    screen.table.choose_a_color_dialog = &choose_scripted_colour;
    g_chosen_colour = COLOR_BLACK;
    const int grove = lands(1, COLOR_GREEN, 1);
    const int aura = in_hand(0, row_of("card_105"));
    lands(0, COLOR_BLUE, 1);
    human.pick(1, grove);
    ASSERT_TRUE(cast(0, aura));
    reassess_all_cards_and_mana();
    // The grove's row itself becomes that of the black basic land, and its mana colour and the
    // per-player land counts must agree with it.
    EXPECT_EQ(card(1, grove).internal_card_id, basic_land_row(COLOR_BLACK));
    EXPECT_EQ(card(1, grove).mana_color, CARD_COLOR_BLACK);
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_BLACK], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_GREEN], 0);
    kill_card(0, aura, KILL_DESTROY);
    // Destroying the aura is followed by a reassessment, after which the grove has its own row
    // again.
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(1, grove).internal_card_id, basic_land_row(COLOR_GREEN));
    // A cancelled colour choice cancels the cast.
    g_chosen_colour = -1;
    const int again = in_hand(0, row_of("card_105"));
    // A fresh blue land makes the cost payable, so the failed cast can be put down to the
    // cancelled choice and not to missing mana.
    lands(0, COLOR_BLUE, 1);
    human.pick(1, grove);
    EXPECT_FALSE(cast(0, again));
}

TEST_F(LandAuraTest, TheComputerNamesARandomTypeWithoutAsking)
{
    const int grove = lands(0, COLOR_GREEN, 1);
    const int aura = in_hand(1, row_of("card_105"));
    {
        Simulating simulation;
        // The aura is marked as being on the stack and sent the cast event directly, which skips
        // paying for it. The fizzle flag is cleared first so that the check below sees only this
        // cast.
        card(1, aura).state |= STATE_ON_STACK;
        g_spell_fizzled = 0;
        broadcast(1, aura, EVENT_CAST);
    }
    EXPECT_EQ(g_spell_fizzled, 0);
    EXPECT_EQ(card(1, aura).targets[0].card, grove);
    // The chosen type is kept in copy_identity. It is random, so only its range is checked.
    EXPECT_GE(card(1, aura).copy_identity, COLOR_BLACK);
    EXPECT_LE(card(1, aura).copy_identity, COLOR_WHITE);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(LandAuraTest, TheRunesAddAGreenOnlyWhenTheLandMadeMana)
{
    const int crag = lands(0, COLOR_RED, 1);
    attach(0, row_of("card_113"), 0, crag);
    reassess_all_cards_and_mana();
    // The land alone makes only red, so the green counted here can come only from the rune aura.
    EXPECT_EQ(has_mana(0, COLOR_GREEN, 1), 1);
    g_current_player = 0;
    activate_mana_source_card(0, crag);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_RED], 1);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 1);
    // The land is untapped so that it can be tapped a second time, now by an effect. The pool is
    // not emptied in between, so a green total still at 1 means nothing was added.
    card(0, crag).state &= ~STATE_TAPPED;
    tap_card_and_dispatch_event(0, crag);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 1) << "tapped by an effect: nothing more";
}

TEST_F(LandAuraTest, CragsAreMeadowsWhileTheUpkeepIsPaid)
{
    const int meadows = place(0, row_of("card_146"));
    // The card was placed and not cast, so its resolve event is sent by hand.
    send(0, meadows, EVENT_RESOLVE);
    const int crag = lands(1, COLOR_RED, 1);
    const int grove = lands(1, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(1, crag).internal_card_id, basic_land_row(COLOR_WHITE));
    EXPECT_EQ(card(1, grove).internal_card_id, basic_land_row(COLOR_GREEN));
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_WHITE], 1);
    g_current_player = 0;
    g_event_player = 0;
    reset_upkeep_costs();
    // The upkeep is two white, and player 0 has no lands at all, so it cannot be paid in the phase
    // that follows.
    EXPECT_EQ(card(0, meadows).upkeep_cost[COLOR_WHITE], 2);
    g_current_player = 0;
    upkeep_phase(0);
    // The unpaid enchantment leaves play in this step; the crag gets its own row back only with
    // the reassessment after it.
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, meadows)) << "unpaid";
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(1, crag).internal_card_id, basic_land_row(COLOR_RED));
}

// One line per warden: the colour of mana it spends, the colour of spell it counters and the
// colour it must leave alone. cost_colour is a colour number as lands() takes it, while the other
// two are colour bits for a card recipe.
struct Counter {
    const char* function;
    int cost_colour;
    uint8_t countered;
    uint8_t spared;
};
const Counter kCounters[] = {{"card_118", COLOR_GREEN, CARD_COLOR_BLACK, CARD_COLOR_GREEN},
                             {"card_540", COLOR_BLACK, CARD_COLOR_GREEN, CARD_COLOR_BLACK}};

TEST_F(LandAuraTest, TwoManaCounterASpellOfTheOtherColourBeingCast)
{
    for (const Counter& counter : kCounters) {
        SCOPED_TRACE(counter.function);
        // Clears the previous warden, its lands and its spells, which would otherwise still be
        // there for the second counter.
        reset_duel_state_tables();
        const int warden = place(0, row_of(counter.function));
        lands(0, counter.cost_colour, 2);
        const int spell = in_hand(1, creature_of(counter.countered));
        const int other = in_hand(1, creature_of(counter.spared));
        card(1, spell).state |= STATE_ON_STACK;
        card(1, other).state |= STATE_ON_STACK;
        reassess_all_cards_and_mana();
        // The warden judges the spell named by these two globals and not everything on the stack:
        // both spells are marked as on the stack, and switching the slot alone turns the answer
        // from 0 to 99.
        g_current_spell_player = 1;
        g_current_spell_card = other;
        g_land_can_be_played |= TURN_CASTING_WINDOW;
        EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 0) << "not its colour";
        g_current_spell_card = spell;
        EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 99);
        ASSERT_TRUE(activate_and_resolve(0, warden));
        EXPECT_FALSE(alive(1, spell)) << "countered";
        EXPECT_TRUE(alive(1, other));
        g_land_can_be_played &= ~TURN_CASTING_WINDOW;
        // With the window closed and no current spell, the warden must refuse whatever mana is
        // left.
        g_current_spell_player = -1;
        EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 0) << "no spell being cast";
    }
}

TEST_F(LandAuraTest, AChangedColourWordChangesTheColourCountered)
{
    const int warden = place(0, row_of("card_118"));
    // The table entry is written directly, with no changer card involved. The warden's black word
    // now reads red, so a black spell is refused and a red one accepted.
    card(0, warden).color_word_map[COLOR_BLACK] = COLOR_RED;
    lands(0, COLOR_GREEN, 2);
    const int black = in_hand(1, creature_of(CARD_COLOR_BLACK));
    const int red = in_hand(1, creature_of(CARD_COLOR_RED));
    card(1, black).state |= STATE_ON_STACK;
    card(1, red).state |= STATE_ON_STACK;
    reassess_all_cards_and_mana();
    g_current_spell_player = 1;
    g_land_can_be_played |= TURN_CASTING_WINDOW;
    g_current_spell_card = black;
    EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 0);
    g_current_spell_card = red;
    EXPECT_EQ(send(0, warden, EVENT_CAN_ACTIVATE), 99);
    g_land_can_be_played &= ~TURN_CASTING_WINDOW;
    g_current_spell_player = -1;
}

}  // namespace
}  // namespace cardfx
