// Mana creatures, the enchantment-drawing creature, and the creatures whose rule reaches the graveyard, the
// exile and the adventure's card pool.
#include "card_fixture.h"
#include "cards/creatures_graveyard.h"
#include "cards/creatures_mana.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Checks creatures that make mana, then creatures that draw, leave the game, return from the
// graveyard or change owners. A test lays out a position directly in the engine's tables, sends
// events to one card or runs a whole activation, and reads the globals afterwards.
// g_special_mana_pool holds the mana that sources declare, g_raw_mana_available the mana they have
// made. Declarations are refreshed by reassess_all_cards_and_mana, so it runs after the board
// changes and before declared mana is read.
class ManaGraveyardTest : public CardTest {};

TEST_F(ManaGraveyardTest, OneColourManaCreaturesDeclareAndMakeTheirManaOnlyWhenReady)
{
    struct Case {
        const char* behaviour;
        int color;
    };
    for (const Case& c : {Case{"card_078", COLOR_GREEN}, Case{"card_472", COLOR_RED}}) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        const int elf = place(0, row_of(c.behaviour), -1, STATE_SUMMONING_SICK2);
        reassess_all_cards_and_mana();
        EXPECT_EQ(g_special_mana_pool[0][c.color], 0) << "summoning sick: nothing declared";
        EXPECT_EQ(send(0, elf, EVENT_CAN_ACTIVATE), 0);
        // Only this flag changes between the two halves, so the declared mana going from 0 to 1 is
        // down to summoning sickness alone.
        card(0, elf).state &= ~STATE_SUMMONING_SICK2;
        reassess_all_cards_and_mana();
        EXPECT_EQ(g_special_mana_pool[0][c.color], 1);
        g_spell_fizzled = 0;
        send(0, elf, EVENT_ACTIVATE);
        EXPECT_EQ(g_raw_mana_available[0][c.color], 1);
        EXPECT_EQ(g_produced_mana_color, c.color);
        EXPECT_TRUE(tapped(0, elf));
    }
}

// Every source's declaration is heard by every card in play: a mana creature adds its own mana once, not once for
// each source that declares. Declared mana that no source can make has the computer judge an upkeep payable that
// its payment then cannot complete.
TEST_F(ManaGraveyardTest, AManaCreatureDeclaresItsManaOnceWhateverElseDeclares)
{
    for (const char* behaviour : {"card_078", "card_472", "card_298"}) {
        SCOPED_TRACE(behaviour);
        reset_duel_state_tables();
        place(0, row_of(behaviour));
        lands(0, COLOR_BLUE, 3);
        lands(1, COLOR_BLACK, 2);
        reassess_all_cards_and_mana();
        int choice_sources = 0;
        // A source with a choice of colours may be listed here instead of being added to the pool;
        // the list ends at -1 or at its full length. Adding both counts and taking off the three
        // blue lands leaves the creature: 3 + 1 - 3 = 1 if it is listed here, 4 + 0 - 3 = 1 if it
        // is in the pool.
        for (int i = 0; i < CHOICE_SOURCE_ENTRIES && g_raw_mana_available_hex[0][i] != -1; ++i) ++choice_sources;
        const int blue = g_special_mana_pool[0][COLOR_BLUE];
        EXPECT_EQ(g_special_mana_pool[0][COLOR_ANY] + choice_sources - blue, 1) << "the creature's one mana";
        EXPECT_EQ(blue, 3);
        EXPECT_EQ(g_special_mana_pool[1][COLOR_ANY], 2) << "nothing declared for the other player";
        // Three lands and one creature pay for 4 and not for 5; mana declared twice would make the
        // second call succeed.
        EXPECT_EQ(has_mana(0, COLOR_ANY, 4), 4);
        EXPECT_EQ(has_mana(0, COLOR_ANY, 5), 0);
    }
}

TEST_F(ManaGraveyardTest, TheConverterNeedsABlueFromElsewhereToMakeThreeColourless)
{
    const int converter = place(1, row_of("card_481"));
    reassess_all_cards_and_mana();
    // The converter cannot pay for itself; the single blue land added next is what turns the
    // answer from 0 to 1.
    EXPECT_EQ(send(1, converter, EVENT_CAN_ACTIVATE), 0);
    lands(1, COLOR_BLUE, 1);  // the computer pays from its lands
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(1, converter, EVENT_CAN_ACTIVATE), 1);
    g_spell_fizzled = 0;
    send(1, converter, EVENT_ACTIVATE);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_COLORLESS], 3);
}

TEST_F(ManaGraveyardTest, TheComputersPrismSpritePicksTheColourThePaymentNeeds)
{
    const int sprite = place(1, row_of("card_298"));
    reassess_all_cards_and_mana();
    // The mask has one bit for each colour the payment accepts, so with only red set the sprite
    // must settle on red.
    g_required_mana_color_mask = 1 << COLOR_RED;
    g_spell_fizzled = 0;
    {
        Simulating simulation;
        send(1, sprite, EVENT_ACTIVATE);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_EQ(g_raw_mana_available[1][COLOR_RED], 1);
    // A payment that takes only a colour it cannot make is refused.
    card(1, sprite).state &= ~STATE_TAPPED;
    // The sprite's colours are narrowed to blue while the payment takes red. With no bit in common
    // the activation sets g_spell_fizzled and leaves the sprite untapped.
    card(1, sprite).mana_color = 1 << COLOR_BLUE;
    g_required_mana_color_mask = 1 << COLOR_RED;
    g_spell_fizzled = 0;
    send(1, sprite, EVENT_ACTIVATE);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_FALSE(tapped(1, sprite));
    g_required_mana_color_mask = 0;
}

TEST_F(ManaGraveyardTest, TheLoreSeekerDrawsForEnchantmentsCastInItsOwnTurnOnly)
{
    const int seeker = place(1, row_of("card_082"));
    CardRecipe enchantment;
    enchantment.type = CARD_TYPE_ENCHANTMENT;
    const int cast_card = place(1, define_card(enchantment));
    const int creature_card = place(1, define_creature(1, 1));
    set_library(1, {basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN),
                    basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN), basic_land_row(COLOR_GREEN)});
    // Poses as the engine offering a cast spell: player 1 is the caster in each call, and only the
    // card and the turn vary. The answer is 0 for no, 1 for may and 2 for must. The condition goes
    // back to -1 so that no trigger stays open after the question.
    const auto wants = [&](int cause, int turn) {
        g_trigger_condition = TRIGGER_SPELL_CAST;
        g_trigger_cause_controller = 1;
        g_trigger_cause = cause;
        g_current_turn = turn;
        g_current_player = turn;
        const int answer = dispatch_event(1, seeker, EVENT_WANTS_TO_ACT);
        g_trigger_condition = -1;
        return answer;
    };
    EXPECT_EQ(wants(cast_card, 1), 2) << "the computer must draw: small hand, long library";
    EXPECT_EQ(wants(creature_card, 1), 0);
    EXPECT_EQ(wants(cast_card, 0), 0) << "not in the opponent's turn";
    // Only the summary's count is written, with no cards put in the hand; that alone turns "must"
    // into "may".
    g_duel_summary[SUMMARY_HAND + 1] = 8;
    EXPECT_EQ(wants(cast_card, 1), 1) << "a large hand: it may";
}

// ---- graveyard and ownership ----------------------------------------------------------------------------------------

TEST_F(ManaGraveyardTest, TheFadingSpiritIsRemovedFromTheGameInsteadOfGoingToTheGraveyard)
{
    const int spirit = place(0, row_of("card_484"));
    // Read before the kill, because the slot may stop naming the card once it leaves play, while
    // the exile records the row.
    const int row = card(0, spirit).internal_card_id;
    kill_card(0, spirit, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, spirit));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
    EXPECT_EQ(global_exile[0][0], row);
}

TEST_F(ManaGraveyardTest, TheBarrowlordComesBackAtTheEndOfUpkeepOnceThreeCreatureCardsLieAboveIt)
{
    const int lord = enter(0, row_of("card_303"));
    ASSERT_NE(lord, -1);
    EXPECT_EQ(can_attack(0, lord), 1) << "it attacks at once";
    const int row = card(0, lord).internal_card_id;
    kill_card(0, lord, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    ASSERT_EQ(global_graveyard_slots[0][0], row);
    // The lord's death leaves this separate card in play; it hears the end of upkeep while the
    // lord lies in the graveyard.
    const int watcher = find_row(0, g_duel_generated_internal_card_id_11);
    ASSERT_NE(watcher, -1);
    const int creature_row = define_creature(1, 1);
    global_graveyard_slots[0][1] = creature_row;
    // A land among the creatures: three cards lie above the lord, but only two of them count.
    global_graveyard_slots[0][2] = basic_land_row(COLOR_GREEN);
    global_graveyard_slots[0][3] = creature_row;
    g_current_player = 0;
    const auto upkeep_ends = [&] {
        g_trigger_condition = TRIGGER_UPKEEP_ENDS;
        g_current_turn = 0;
        const int answer = dispatch_event(0, watcher, EVENT_WANTS_TO_ACT);
        if (answer != 0) dispatch_event(0, watcher, EVENT_ACT_NOW);
        g_trigger_condition = -1;
        return answer;
    };
    EXPECT_EQ(upkeep_ends(), 0);
    EXPECT_EQ(count_row(0, row), 0) << "two creature cards are not enough";
    global_graveyard_slots[0][4] = creature_row;
    EXPECT_EQ(upkeep_ends(), 1) << "its controller may bring it back";
    const int back = find_row(0, row);
    ASSERT_NE(back, -1);
    EXPECT_TRUE(is_in_play(0, back));
    EXPECT_EQ(can_attack(0, back), 1);
    // Five cards lay there, the lord and four above it; only the lord has left.
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 4);
    // The slot may be empty or taken by another card, so the watcher counts as gone in either
    // case.
    EXPECT_FALSE(alive(0, watcher) && card(0, watcher).internal_card_id == g_duel_generated_internal_card_id_11);
}

TEST_F(ManaGraveyardTest, ThePactbrokerTradeMovesBothCardsToTheirNewOwnersGraveyards)
{
    const int imp = place(0, row_of("card_537"));
    const int imp_row = card(0, imp).internal_card_id;
    const int taken_row = define_creature(4, 4);
    in_hand(1, taken_row);
    screen.dialog_answers.push_back(0);  // the computer is asked through the screen: the trade
    ASSERT_TRUE(activate_and_resolve(0, imp));
    EXPECT_FALSE(alive(0, imp));
    EXPECT_EQ(global_graveyard_slots[1][0], imp_row) << "the imp now belongs to the opponent";
    EXPECT_EQ(global_graveyard_slots[0][0], taken_row) << "the hand card now belongs to its controller";
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 0);
}

TEST_F(ManaGraveyardTest, ThePactbrokerPayOptionCostsTenLifeAndTheSimulatedGiveUpLosesTheDuel)
{
    const int imp = place(0, row_of("card_537"));
    screen.dialog_answers.push_back(1);
    ASSERT_TRUE(activate_and_resolve(0, imp));
    EXPECT_EQ(g_life[1], 10);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, imp));

    const int theirs = place(1, row_of("card_537"));
    {
        // Activation and resolution are sent separately so that the human's answer can be written
        // in between.
        Simulating simulation;
        g_spell_fizzled = 0;
        send(1, theirs, EVENT_ACTIVATE);
        card(1, theirs).amount = 2;  // the human would give up
        g_card_on_stack_controller = 1;
        g_card_on_stack = theirs;
        send(1, theirs, EVENT_RESOLVE_ABILITY);
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_EQ(g_life[0], -99);
}

}  // namespace
}  // namespace cardfx
