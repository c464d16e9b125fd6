// Upkeep-bound and control-changing creatures: the mammoth's grovewalk for an opposing creature, the devourer's
// land a turn, the reavers' point of damage, the sellsword that goes to the player with more life, the ogre's
// artifact or pain, the colossus's three black, and the thrallweaver's hold on a smaller creature.
#include "card_fixture.h"
#include "cards/instants_shared.h"
#include "cards/vemb_upkeep_control.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_responses.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

class UpkeepCreatureTest : public CardTest {
protected:
    int bear_row = -1;
    int golem_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2);
        CardRecipe golem;
        golem.type = CARD_TYPE_ARTIFACT;
        golem.colors = CARD_COLOR_COLORLESS;
        golem_row = define_card(golem);
    }
    // player's upkeep as the engine runs it for the card: the costs are declared (133), the card offers its
    // upkeep (115), is activated (its payment, event 4) and resolves (134 when not paid).
    // player's upkeep as the engine runs it: the costs are declared (133) and every card that must act in it
    // (115) is activated, pays or not (event 4) and resolves (134 when not paid).
    static void upkeep(int player, int card)
    {
        g_current_player = player;
        reassess_all_cards_and_mana();
        upkeep_phase(player);
        g_current_phase = PHASE_MAIN;
        (void)card;
    }
    static int life_loss(int player, int before)
    {
        return before - g_life[player];
    }
};

// ---- the mammoth -------------------------------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, TheMammothGivesAnOpposingCreatureTheLandwalkOfItsGroveWord)
{
    const int mammoth = place(0, row_of("card_256"));
    CardRecipe wall;
    wall.subtype = 0;
    place(1, define_card(wall));
    const int bear = place(1, bear_row);
    human.pick(1, bear);
    upkeep(0, mammoth);
    const int effect = find_row(0, g_duel_generated_internal_card_id_1f);
    ASSERT_NE(effect, -1);
    EXPECT_EQ(card(0, effect).attached_to_player, 1);
    EXPECT_EQ(card(0, effect).attached_to_card, bear);
    EXPECT_EQ(card(0, effect).amount, 0x4) << "grovewalk";
    EXPECT_EQ(card(0, effect).scratch2, 1);
    // Once an upkeep.
    upkeep(0, mammoth);
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_1f), 1);
    // With its grove word reading crag, the next one gives cragwalk.
    end_turn();
    card(0, mammoth).land_word_map[3] = 4;
    human.pick(1, bear);
    upkeep(0, mammoth);
    int crag_effects = 0;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        crag_effects += card(0, c).internal_card_id == g_duel_generated_internal_card_id_1f && card(0, c).amount == 0x8;
    EXPECT_EQ(crag_effects, 1);
}

TEST_F(UpkeepCreatureTest, TheComputersMammothPicksTheHumansCreatureThatGainsLeast)
{
    const int mammoth = place(1, row_of("card_256"));
    const int tapped_bear = place(0, bear_row, -1, STATE_TAPPED);
    CardRecipe flyer;
    flyer.abilities = ABILITY_FLYING;
    const int flying = place(0, define_card(flyer));
    CardRecipe walker;
    walker.abilities = 0x4;  // already walks groves
    place(0, define_card(walker));
    const int plain = place(0, bear_row);
    for (int c = 0; c < g_active_cards_count[0]; ++c) abilities(0, c);
    int out[2] = {-1, -1};
    select_card_256_target(1, mammoth, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], plain) << "untapped and without abilities";
    card(0, plain).state |= STATE_PHASED_OUT;
    select_card_256_target(1, mammoth, out);
    EXPECT_EQ(out[1], flying) << "one ability (1) beats tapped (3)";
    (void)tapped_bear;
}

// ---- the devourer ------------------------------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, TheDevourerEatsALandEachUpkeepAndAnIsleCostsThreeLife)
{
    const int devourer = place(0, row_of("card_271"));
    const int isle = lands(0, COLOR_BLUE, 1);
    const int grove = lands(0, COLOR_GREEN, 1);
    human.pick(0, isle);
    upkeep(0, devourer);
    EXPECT_EQ(count_row(0, basic_land_row(COLOR_BLUE)), 0);
    EXPECT_EQ(g_life[0], 17);
    EXPECT_TRUE(screen.played(15));
    end_turn();
    human.pick(0, grove);
    upkeep(0, devourer);
    EXPECT_EQ(g_life[0], 17);
    // Without lands it dies at its next event.
    C_count_colors_of_lands_in_play();
    broadcast(0, devourer, EVENT_START_OF_TURN);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(count_row(0, row_of("card_271")), 0);
}

TEST_F(UpkeepCreatureTest, TheComputerNeverFeedsItAnIsleWhileItHasAnotherLand)
{
    const int devourer = place(1, row_of("card_271"));
    const int isle = lands(1, COLOR_BLUE, 1);
    lands(1, COLOR_RED, 1);
    int out[2] = {-1, -1};
    ASSERT_EQ(select_ai_land_to_sacrifice(1, out, 0, 1 << get_hacked_color(1, devourer, 2)), 1);
    EXPECT_NE(out[1], isle);
    upkeep(1, devourer);
    EXPECT_TRUE(is_in_play(1, isle));
    EXPECT_EQ(g_life[1], 20);
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_EQ(select_ai_land_to_sacrifice(0, out, 0, 0), 0) << "no land";
}

// ---- the reavers and the sellsword -----------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, BothReaversHurtTheirControllerOnceEachUpkeep)
{
    for (const int row : {272, 276}) {
        SCOPED_TRACE(row);
        TearDown();
        SetUp();
        ASSERT_EQ(std::string(g_card_function_names[row]), "card_272");
        const int reaver = place(0, row);
        upkeep(0, reaver);
        // Offered again in a later window of the same upkeep, it does not hurt twice: its payment, answered as not
        // made, costs nothing and keeps nothing of its answer, and the upkeep handled holds it back.
        g_current_phase = PHASE_UPKEEP;
        allow_response(WINDOW_KIND_PHASE, PHASE_UPKEEP, "", WINDOW_UPKEEP);
        g_current_phase = PHASE_MAIN;
        deal_pending_damage();
        EXPECT_EQ(g_life[0], 19);
        EXPECT_EQ(g_life[1], 20);
    }
}

TEST_F(UpkeepCreatureTest, TheSellswordGoesToThePlayerWithMoreLifeOncePerUpkeep)
{
    const int sellsword = place(0, row_of("card_283"));
    upkeep(0, sellsword);
    EXPECT_EQ(count_row(0, row_of("card_283")), 1) << "equal life keeps it";
    g_life[0] = 12;
    upkeep(0, sellsword);
    EXPECT_EQ(count_row(0, row_of("card_283")), 0);
    const int now = find_row(1, row_of("card_283"));
    ASSERT_NE(now, -1);
    // The handled mark came along: not in this upkeep again, even behind on life.
    g_life[1] = 5;
    g_current_phase = PHASE_UPKEEP;
    g_current_player = 1;
    g_event_player = 1;
    EXPECT_EQ(send(1, now, EVENT_CAN_ACTIVATE), 0);
}

// ---- upkeep prices -----------------------------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, TheRusteaterTakesAnArtifactOrTapsAndHurts)
{
    const int ogre = place(0, row_of("card_368"));
    const int artifact = place(0, golem_row);
    human.pick(0, artifact);
    upkeep(0, ogre);
    EXPECT_EQ(count_row(0, golem_row), 0);
    EXPECT_EQ(g_life[0], 20);
    EXPECT_FALSE(tapped(0, ogre));
    end_turn();
    upkeep(0, ogre);
    EXPECT_EQ(g_life[0], 18) << "no artifact: 2 damage";
    EXPECT_TRUE(tapped(0, ogre));
    // Declining to give an artifact up is not paying either.
    end_turn();
    card(0, ogre).state &= ~STATE_TAPPED;
    place(0, golem_row);
    human.cancel();
    upkeep(0, ogre);
    EXPECT_EQ(g_life[0], 16);
    EXPECT_EQ(count_row(0, golem_row), 1);
}

TEST_F(UpkeepCreatureTest, UnpaidTheColossusTapsAndTheOpponentPicksTheLandItLoses)
{
    const int colossus = place(0, row_of("card_420"));
    const int fen = lands(0, COLOR_BLACK, 3);
    screen.dialog_answers.push_back(1);  // do not pay
    upkeep(0, colossus);
    EXPECT_TRUE(tapped(0, colossus));
    EXPECT_EQ(count_row(0, basic_land_row(COLOR_BLACK)), 2) << "the computer chose one of the human's fens";
    // Paid: nothing happens.
    end_turn();
    card(0, colossus).state &= ~STATE_TAPPED;
    for (int c = fen; c < fen + 3; ++c) card(0, c).state &= ~STATE_TAPPED;
    lands(0, COLOR_BLACK, 1);
    screen.dialog_answers.push_back(0);
    upkeep(0, colossus);
    EXPECT_FALSE(tapped(0, colossus));
    EXPECT_EQ(count_row(0, basic_land_row(COLOR_BLACK)), 3);
    // The computer's colossus unpaid: the human picks which of the computer's lands goes.
    const int theirs = place(1, row_of("card_420"));
    const int their_crag = lands(1, COLOR_RED, 1);
    const int their_grove = lands(1, COLOR_GREEN, 1);
    human.pick(0, fen);  // refused: a land of the human's own
    human.pick(1, their_grove);
    g_card_on_stack_controller = 1;
    g_card_on_stack = theirs;
    send(1, theirs, EVENT_UPKEEP_NOT_PAID);
    g_card_on_stack_controller = g_card_on_stack = -1;
    EXPECT_TRUE(is_in_play(1, their_crag));
    EXPECT_FALSE(is_in_play(1, their_grove));
    EXPECT_TRUE(tapped(1, theirs));
    EXPECT_EQ(human.target_picks(), 2);
}

TEST_F(UpkeepCreatureTest, TheColossusTapsToDestroyALand)
{
    const int colossus = place(0, row_of("card_420"));
    const int land = lands(1, COLOR_GREEN, 1);
    human.pick(1, land);
    ASSERT_TRUE(activate_and_resolve(0, colossus));
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(is_in_play(1, land));
    EXPECT_TRUE(tapped(0, colossus));
}

// ---- the thrallweaver ---------------------------------------------------------------------------------------------

class ThrallweaverTest : public UpkeepCreatureTest {
protected:
    int weaver = -1;
    void SetUp() override
    {
        UpkeepCreatureTest::SetUp();
        weaver = enter(0, row_of("card_433"));
        card(0, weaver).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
        power(0, weaver);
    }
    static int control_effects()
    {
        return count_row(0, g_control_aura_special_internal_card_id);
    }
};

TEST_F(ThrallweaverTest, ItTakesOnlyACreatureOfSmallerPowerAndHoldsItWhileTapped)
{
    const int equal = place(1, define_creature(2, 2));
    const int smaller = place(1, define_creature(1, 5));
    power(1, equal);
    power(1, smaller);
    human.pick(1, equal);  // refused: not smaller
    human.pick(1, smaller);
    ASSERT_TRUE(activate_and_resolve(0, weaver));
    EXPECT_EQ(control_effects(), 1);
    int held = -1;
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card(0, c).internal_card_id != -1 && global_cards_data[card(0, c).internal_card_id].toughness == 5) held = c;
    ASSERT_NE(held, -1) << "the creature came over";
    const int effect = find_row(0, g_control_aura_special_internal_card_id);
    EXPECT_EQ(card(0, weaver).amount, effect);
    EXPECT_EQ(card(0, effect).attached_to_card, held);
    // Untapping ends the control at once.
    card(0, weaver).state &= ~STATE_TAPPED;
    broadcast(0, weaver, EVENT_START_OF_TURN);
    EXPECT_EQ(control_effects(), 0);
    EXPECT_EQ(card(0, weaver).amount, -1);
}

TEST_F(ThrallweaverTest, ControlEndsWhenTheHeldCreatureIsNoLongerSmaller)
{
    const int smaller = place(1, define_creature(1, 5));
    power(1, smaller);
    human.pick(1, smaller);
    ASSERT_TRUE(activate_and_resolve(0, weaver));
    ASSERT_EQ(control_effects(), 1);
    const int effect = find_row(0, g_control_aura_special_internal_card_id);
    const int held = card(0, effect).attached_to_card;
    card(0, held).power_bonus = 1;
    power(0, held);  // its power is now 2, the weaver's own
    broadcast(0, weaver, EVENT_START_OF_TURN);
    EXPECT_EQ(control_effects(), 0);
    // Without power it can take nothing.
    card(0, weaver).state &= ~STATE_TAPPED;
    card(0, weaver).power_bonus = -2;
    power(0, weaver);
    place(1, define_creature(0, 1));
    EXPECT_EQ(send(0, weaver, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(ThrallweaverTest, InTheUntapStepTheHumanMayLeaveItTappedAndTheComputerKeepsAUsefulHold)
{
    g_current_phase = PHASE_UNTAP;
    g_ai_score_baseline = 0;
    card(0, weaver).state |= STATE_TAPPED;
    card(0, weaver).untap_status = 3;
    broadcast(0, weaver, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, weaver).untap_status & 3, 1u);
    EXPECT_EQ(broadcast(0, weaver, EVENT_WANTS_TO_ACT), 1);
    // The computer's weaver holding nothing untaps.
    const int theirs = place(1, row_of("card_433"), -1, STATE_TAPPED);
    broadcast(1, theirs, EVENT_CAST);
    card(1, theirs).untap_status = 1;
    EXPECT_EQ(broadcast(1, theirs, EVENT_WANTS_TO_ACT), 2);
}

}  // namespace
}  // namespace cardfx
