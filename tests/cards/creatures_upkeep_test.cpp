// Creatures whose rule is a cost or a drawback: land dependence, costs to untap and to attack, upkeep costs and
// what happens when they are not paid, death at end of turn, damage for not attacking.
#include "card_fixture.h"
#include "cards/creatures_upkeep.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"

namespace cardfx {
namespace {

// Puts creatures straight onto a duel board, sends them the engine's events by hand and reads back
// their flags, costs, kill marks and the players' life. Consequences come in stages: an event may
// only mark a card or queue damage, then regenerate_or_graveyard_triggers moves marked cards out
// of play and deal_pending_damage turns queued damage into lost life, so a test runs the stage it
// needs before it checks. Answers for the player are queued before the event that asks for them.
// The current player and the last event result are globals shared by all these steps, and loops
// over cases reset the board between cases.
class UpkeepCreatureTest : public CardTest {
protected:
    static int creature(int player, int16_t power_value = 2, int16_t toughness_value = 2)
    {
        return place(player, define_creature(power_value, toughness_value));
    }
    // The upkeep of the player as the engine declares costs: 133 and 132 about each of its cards in play.
    static void declare_costs(int player)
    {
        // Both globals name the same player, since a cost belongs to the upkeep of the player
        // whose turn it is and the cards are told of it through the event player.
        g_current_player = player;
        g_event_player = player;
        // The active count bounds the slots, not the cards in play, so a slot whose card has left
        // is passed over.
        for (int c = 0; c < g_active_cards_count[player]; ++c)
            if (is_in_play(player, c)) {
                broadcast(player, c, EVENT_DECLARE_UPKEEP_COST);
                broadcast(player, c, EVENT_DECLARE_UNTAP_COST);
            }
    }
    // The not-paid consequence as the engine sends it, through the proxy naming the creature.
    static void upkeep_not_paid(int player, int card)
    {
        // The creature is named in the stack globals before the call, because the handler is
        // reached directly through its row function and not by a broadcast; no other card hears
        // this event.
        g_card_on_stack_controller = player;
        g_card_on_stack = card;
        duel_row_function(card_instance(player, card).internal_card_id)(player, card, EVENT_UPKEEP_NOT_PAID);
    }
};

// ---- land dependence -----------------------------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, TheIsleBoundCreatureDiesWithItsLastIsleAndFollowsALandWordChange)
{
    const int isle = lands(0, COLOR_BLUE, 1);
    const int serpent = place(0, row_of("card_053"));
    broadcast(0, serpent, EVENT_POWER);
    EXPECT_EQ(card(0, serpent).kill_mode, 0);
    kill_card(0, isle, KILL_REMOVE);
    // The isle is gone but the colour counts are separate data. They are recounted before the next
    // event so that the creature is judged on no isles, not on the earlier one.
    C_count_colors_of_lands_in_play();
    broadcast(0, serpent, EVENT_POWER);
    EXPECT_EQ(card(0, serpent).kill_mode, KILL_RULE) << "killed at its next event, with regeneration allowed";

    // Its text reading Grove for Isle, it lives by groves.
    reset_duel_state_tables();
    // Two isles against one grove tell the two readings apart: once the grove goes, a creature
    // still reading Isle would live on the two that remain.
    lands(0, COLOR_BLUE, 2);
    const int grove = lands(0, COLOR_GREEN, 1);
    const int changed = place(0, row_of("card_053"));
    // Entry 2 of the map stands for the word Isle and the value 3 makes it read Grove. The flag on
    // the next line marks the card as having changed words.
    card(0, changed).land_word_map[2] = 3;
    card(0, changed).flags |= FLAG_LAND_WORDS_CHANGED;
    broadcast(0, changed, EVENT_POWER);
    EXPECT_EQ(card(0, changed).kill_mode, 0);
    kill_card(0, grove, KILL_REMOVE);
    C_count_colors_of_lands_in_play();
    broadcast(0, changed, EVENT_POWER);
    EXPECT_EQ(card(0, changed).kill_mode, KILL_RULE) << "two isles do not keep it";
}

TEST_F(UpkeepCreatureTest, LandBoundAttackersAttackOnlyAPlayerWithTheirLand)
{
    struct Case {
        const char* behaviour;
        int color;  // the defender's land that lets it attack
    };
    const Case cases[] = {{"card_053", COLOR_BLUE}, {"card_057", COLOR_BLUE}, {"card_515", COLOR_RED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        // The attacker's own isle keeps card_053 from dying of its land rule. It also shows that
        // the attacker's side does not count: with this isle alone the attack is still refused,
        // and only the defender's land allows it.
        lands(0, COLOR_BLUE, 1);
        const int attacker = place(0, row_of(c.behaviour));
        EXPECT_EQ(can_attack(0, attacker), 0);
        lands(1, c.color, 1);
        EXPECT_EQ(can_attack(0, attacker), 1);
    }
}

TEST_F(UpkeepCreatureTest, TheBlueUntapperDoesNotUntapByItselfAndAsksThreeBlueToUntap)
{
    lands(0, COLOR_BLUE, 1);
    const int giant = place(0, row_of("card_057"), -1, STATE_TAPPED);
    // The low two bits of untap_status say that the card is going to untap. The test sets both,
    // and the creature keeps itself tapped by clearing them when the event comes.
    card(0, giant).untap_status = 3;
    broadcast(0, giant, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, giant).untap_status & 3u, 0u);
    declare_costs(0);
    // Declaring does not depend on being able to pay: the cost of three blue is recorded although
    // only one isle is in play.
    EXPECT_NE(card(0, giant).cost_flags & COST_UNTAP_DUE, 0u);
    EXPECT_EQ(card(0, giant).untap_cost[COLOR_BLUE], 3);
}

TEST_F(UpkeepCreatureTest, TheCragAttackerThatAttackedStaysTappedThroughItsNextUntapStep)
{
    lands(1, COLOR_RED, 1);
    // Placed as if the attack had already been declared, so the blockers event finds it attacking
    // and leaves one generated card that carries the later effect.
    const int raider = place(0, row_of("card_515"), -1, STATE_ATTACKING | STATE_TAPPED);
    broadcast(0, -1, EVENT_BLOCKERS_DECLARED);
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_0b), 1);
    // The combat is over before the untap step, so what keeps the creature tapped is the generated
    // card and not the attacking state. That card is used up by one untap, its count going from 1
    // to 0.
    card(0, raider).state &= ~STATE_ATTACKING;
    card(0, raider).untap_status = 3;
    broadcast(0, raider, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, raider).untap_status & 3u, 0u) << "it stays tapped";
    EXPECT_EQ(count_row(0, g_duel_generated_internal_card_id_0b), 0) << "once";
}

// ---- the Isle-eating titan -----------------------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, TheTitanEntersTappedAndUntapsOnlyByGivingUpTwoIsles)
{
    const int first = lands(0, COLOR_BLUE, 3);
    // The titan goes through enter, not place, because its arrival is what taps it; the tests that
    // use place start with it untapped.
    const int titan = enter(0, row_of("card_518"));
    ASSERT_NE(titan, -1);
    EXPECT_TRUE(tapped(0, titan));
    card(0, titan).untap_status = 3;
    broadcast(0, titan, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, titan).untap_status & 3u, 0u) << "it does not untap by itself";
    declare_costs(0);
    EXPECT_NE(card(0, titan).cost_flags & COST_UNTAP_DUE, 0u);
    EXPECT_EQ(send(0, titan, EVENT_MAY_PAY_UNTAP_COST), 0);
    // The answer comes back in the global result, not in the return value of send: 0 means the
    // cost may be paid, 1 means it may not.
    EXPECT_EQ(g_last_single_card_event_result, 0) << "three isles: it may be paid";

    // Three picks are queued for a price of two isles, because the repeated one is refused without
    // counting. The isles fill consecutive slots, so first + 2 is the one that must survive.
    human.pick(0, first);
    human.pick(0, first);      // refused: already given
    human.pick(0, first + 1);
    send(0, titan, EVENT_UNTAP_COST_PAID);
    EXPECT_EQ(g_last_single_card_event_result, 0);
    EXPECT_FALSE(tapped(0, titan));
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, first));
    EXPECT_FALSE(alive(0, first + 1));
    EXPECT_TRUE(alive(0, first + 2));
    EXPECT_EQ(human.prompts.front(), prompt_line(CARD_PROMPTS_FILE, "CARD_518", 0));

    // Two of three isles are gone, and the recount brings the count down to one, below the price
    // of two. The titan is tapped again so that its untap cost can be asked about once more.
    C_count_colors_of_lands_in_play();
    card(0, titan).state |= STATE_TAPPED;
    send(0, titan, EVENT_MAY_PAY_UNTAP_COST);
    EXPECT_EQ(g_last_single_card_event_result, 1) << "one isle cannot pay";
    EXPECT_EQ(can_attack(0, titan), 0);
}

TEST_F(UpkeepCreatureTest, ACancelledIslePickGivesNothingAndUnmarksThePickedIsle)
{
    const int first = lands(0, COLOR_BLUE, 2);
    const int titan = place(0, row_of("card_518"));
    human.pick(0, first);
    human.cancel();
    // Cleared first, so that the -1 found afterwards can only come from the cancelled pick.
    g_spell_fizzled = 0;
    EXPECT_EQ(TENTATIVE_sacrifice_card_518_lands(0, titan, 0), 0);
    EXPECT_EQ(g_spell_fizzled, -1);
    // One isle had been picked when the cancel came. Payment is all or nothing, so its marks are
    // taken off and no kill mode is left on it.
    EXPECT_EQ(card(0, first).state & (STATE_UNTARGETABLE | STATE_CHOSEN_MARK), 0u);
    EXPECT_EQ(card(0, first).kill_mode, 0);

    // Its text reading Grove, it asks for groves and says so.
    const int grove = lands(0, COLOR_GREEN, 2);
    // Only the map entry is set here, without the changed-words flag, and the choice and its
    // prompt follow it all the same.
    card(0, titan).land_word_map[2] = 3;
    human.pick(0, first);  // refused: an isle
    human.pick(0, grove);
    human.pick(0, grove + 1);
    g_spell_fizzled = 0;
    EXPECT_EQ(TENTATIVE_sacrifice_card_518_lands(0, titan, 0), 1);
    EXPECT_FALSE(alive(0, grove)) << "sacrificed at once";
    EXPECT_FALSE(alive(0, grove + 1));
    EXPECT_TRUE(alive(0, first));
    EXPECT_EQ(human.prompts.back(), "Choose the Grove you sacrifice.");
}

TEST_F(UpkeepCreatureTest, TheTitanPaysForItsAttackOnceATurn)
{
    lands(0, COLOR_BLUE, 2);
    lands(1, COLOR_BLUE, 1);
    const int titan = place(0, row_of("card_518"));
    EXPECT_EQ(can_attack(0, titan), 1) << "two isles could pay";
    // Set by hand to stand for an attack already paid for. The end of the turn must clear it, or
    // the payment would carry over into later turns.
    card(0, titan).scratch2 = 1;
    C_count_colors_of_lands_in_play();
    end_turn();
    EXPECT_EQ(card(0, titan).scratch2, 0) << "the paid attack lasts the turn";
}

// ---- upkeep costs --------------------------------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, EachUpkeepCreatureDeclaresItsCostAndSuffersItsConsequenceWhenUnpaid)
{
    struct Case {
        const char* behaviour;
        int color;
        int amount;
        int colorless;
        int damage;
        bool destroyed;
    };
    const Case cases[] = {
        {"card_275", COLOR_BLACK, 2, 0, 0, true},
        {"card_059", COLOR_BLUE, 1, 0, 0, true},
        {"card_076", COLOR_GREEN, 4, 0, 8, false},
        {"card_485", COLOR_BLACK, 3, 3, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        reset_duel_state_tables();
        g_life[0] = 20;
        // Dialogs would otherwise pile up from case to case and spoil the count at the end of the
        // loop.
        screen.dialogs.clear();
        const int beast = place(0, row_of(c.behaviour));
        declare_costs(1);
        EXPECT_EQ(card(0, beast).cost_flags, 0u) << "not in the opponent's upkeep";
        declare_costs(0);
        EXPECT_NE(card(0, beast).cost_flags & COST_UPKEEP_DUE, 0u);
        EXPECT_EQ(card(0, beast).upkeep_cost[c.color], c.amount);
        EXPECT_EQ(card(0, beast).upkeep_cost[COLOR_COLORLESS], c.colorless);
        upkeep_not_paid(0, beast);
        // The consequence only queues its damage, so it is dealt before life is read. For card_485
        // that is 20 - 7 = 13, with the creature destroyed as well.
        deal_pending_damage();
        EXPECT_EQ(g_life[0], 20 - c.damage);
        // No graveyard pass is run here, so a creature that is marked to die but still in its slot
        // counts as destroyed, as does one that has already left.
        EXPECT_EQ(card(0, beast).kill_mode != 0 || !alive(0, beast), c.destroyed);
        EXPECT_EQ(screen.dialogs.size(), c.damage != 0 ? 1u : 0u) << "the damage is announced";
    }
}

// The upkeep's question offers only what can be done. With the cost out of reach its option to pay is shown, marked
// unavailable (the screen does not let it be chosen), under a line that says why; with the cost in reach both options
// are offered. Declined either way, the horror is destroyed.
TEST_F(UpkeepCreatureTest, AnUpkeepThatCannotBePaidIsShownUnavailableAndSaysWhy)
{
    const std::string pay = prompt_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 0);
    const std::string decline = prompt_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 1);
    const std::string why = prompt_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 2);
    ASSERT_FALSE(why.empty()) << "the shipped texts say why";
    for (const bool in_reach : {false, true}) {
        SCOPED_TRACE(in_reach ? "two black in reach" : "one black: out of reach");
        fresh_board();
        // The horror asks for two black, so one land leaves the cost out of reach and two bring it
        // within reach.
        lands(0, COLOR_BLACK, in_reach ? 2 : 1);
        const int horror = place(0, row_of("card_275"));
        g_current_player = 0;
        g_current_phase = PHASE_UPKEEP;
        g_phase_response_window_open = 1;
        // Answers count the options from 0, so 1 declines. The line saying why is not an option
        // and does not shift the numbering when it is shown.
        screen.dialog_answers = {1};
        reassess_all_cards_and_mana();
        allow_response(WINDOW_KIND_PHASE, PHASE_UPKEEP, "Upkeep", WINDOW_UPKEEP);
        regenerate_or_graveyard_triggers();
        ASSERT_EQ(screen.dialogs.size(), 1u);
        // A leading space marks an option that can be chosen and an underscore one that cannot, so
        // the two dialogs differ in that mark and in the extra first line.
        EXPECT_EQ(screen.dialogs[0], in_reach ? " " + pay + "\n " + decline : why + "\n _" + pay + "\n " + decline);
        EXPECT_FALSE(alive(0, horror)) << "declined, it is destroyed";
    }
}

TEST_F(UpkeepCreatureTest, TheSimulatedTurnEndJudgesTheUpkeepByTheLands)
{
    struct Case {
        const char* behaviour;
        int color;
        int lands_kept;   // lands of the colour with which it would have been paid
        int damage;
        bool destroyed;
    };
    const Case cases[] = {
        {"card_275", COLOR_BLACK, 2, 0, true},
        {"card_059", COLOR_BLUE, 1, 0, true},
        {"card_076", COLOR_GREEN, 4, 8, false},
    };
    for (const Case& c : cases) {
        for (bool paid : {false, true}) {
            SCOPED_TRACE(std::string(c.behaviour) + (paid ? " paid" : " unpaid"));
            reset_duel_state_tables();
            g_life[0] = 20;
            // One land short is the closest unpaid case. For card_076, three green lands give 20 -
            // 8 = 12 life and four leave it at 20.
            lands(0, c.color, paid ? c.lands_kept : c.lands_kept - 1);
            const int beast = place(0, row_of(c.behaviour));
            {
                // The simulation lasts only for this block. The damage is dealt inside it, so that
                // any dialog it raised would be counted as shown in simulation.
                Simulating simulation;
                broadcast(0, -1, EVENT_SIMULATED_TURN_END);
                deal_pending_damage();
            }
            EXPECT_EQ(screen.shown_in_simulation, 0);
            EXPECT_EQ(g_life[0], paid ? 20 : 20 - c.damage);
            EXPECT_EQ(card(0, beast).kill_mode != 0 || !alive(0, beast), !paid && c.destroyed);
        }
    }
}

TEST_F(UpkeepCreatureTest, TheHungryHorrorEatsAnotherCreatureOrHurtsItsController)
{
    const int horror = place(0, row_of("card_302"));
    declare_costs(0);
    EXPECT_EQ(card(0, horror).cost_flags & (COST_UPKEEP_DUE | COST_UPKEEP_FORCED), COST_UPKEEP_DUE | COST_UPKEEP_FORCED);
    send(0, horror, EVENT_UPKEEP_COST_PAID);
    // For this event 1 means unpaid and 0 paid. The consequence does not follow by itself, so the
    // test sends it next: 20 - 7 = 13 life.
    EXPECT_EQ(g_last_single_card_event_result, 1) << "no other creature: the upkeep is not paid";
    upkeep_not_paid(0, horror);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 13);

    end_turn();
    const int meal = creature(0, 2, 2);
    // Kept now, because the graveyard is checked by row number after the creature has left its
    // slot.
    const int meal_row = card(0, meal).internal_card_id;
    human.pick(0, horror);  // refused: it cannot eat itself
    human.pick(0, meal);
    send(0, horror, EVENT_UPKEEP_COST_PAID);
    EXPECT_EQ(g_last_single_card_event_result, 0);
    EXPECT_FALSE(alive(0, meal)) << "sacrificed at once: no regeneration";
    EXPECT_EQ(global_graveyard_slots[0][0], meal_row);
    // The horror must not stay untargetable once the question about its meal is closed.
    EXPECT_EQ(card(0, horror).state & STATE_UNTARGETABLE, 0u);
    EXPECT_EQ(human.prompts.back(), prompt_line(CARD_PROMPTS_FILE, "CARD_302", 0));
}

// With another creature to give, the sacrifice question cannot be left without one: a cancel or an Escape is
// asked again, and a chooser that answers at once and never gives one gives the first creature; the 7 damage
// is only for a controller with no other creature.
TEST_F(UpkeepCreatureTest, WithAnotherCreatureTheHorrorsSacrificeCannotBeLeftWithoutOne)
{
    as_person_and_chooser([&](bool person) {
        g_life[0] = 20;
        const int horror = place(0, row_of("card_302"));
        const int first = creature(0, 1, 1);
        const int second = creature(0, 2, 2);
        const int theirs = creature(1, 1, 1);
        // These three answers give no creature. The person then picks the second one, which makes
        // the four picks counted at the end; the chooser runs out of answers and gives the first
        // creature instead.
        human.cancel();            // the done/cancel command
        human.cancel();            // Escape answers the same
        human.pick(1, theirs);     // not one of the controller's own
        if (person) human.pick(0, second);
        send(0, horror, EVENT_UPKEEP_COST_PAID);
        EXPECT_EQ(g_last_single_card_event_result, 0) << "the upkeep is paid";
        deal_pending_damage();
        EXPECT_EQ(g_life[0], 20);
        EXPECT_TRUE(alive(1, theirs));
        // The person gives the creature picked; the chooser that never gives one gives the first of them.
        EXPECT_EQ(alive(0, first), person);
        EXPECT_EQ(alive(0, second), !person);
        EXPECT_TRUE(alive(0, horror));
        EXPECT_EQ(card(0, horror).state & STATE_UNTARGETABLE, 0u);
        if (person) {
            EXPECT_EQ(human.target_picks(), 4);
        }
    });
}

TEST_F(UpkeepCreatureTest, HasOtherCreatureInPlayLooksPastTheCardItself)
{
    const int horror = place(0, row_of("card_302"));
    EXPECT_EQ(has_other_creature_in_play(0, horror), 0);
    lands(0, COLOR_BLACK, 1);
    creature(1);
    EXPECT_EQ(has_other_creature_in_play(0, horror), 0) << "the opponent's do not count";
    const int other = creature(0);
    EXPECT_EQ(has_other_creature_in_play(0, horror), 1);
    // Seen from the other creature, the horror is the one that counts: only the card asked about
    // is left out, whichever slot it holds.
    EXPECT_EQ(has_other_creature_in_play(0, other), 1);
}

// ---- turns ---------------------------------------------------------------------------------------------------------

TEST_F(UpkeepCreatureTest, TheOneTurnRaiderAttacksAtOnceAndDiesAtTheEndOfThatTurn)
{
    const int raider = enter(0, row_of("card_492"));
    ASSERT_NE(raider, -1);
    EXPECT_EQ(can_attack(0, raider), 1) << "no summoning sickness";
    // The end of the turn only dooms the raider; the graveyard pass after it takes it out of play.
    offer_trigger(0, TRIGGER_TURN_ENDS);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, raider));
}

TEST_F(UpkeepCreatureTest, TheSentinelAttacksOnlyAfterItHasBlocked)
{
    const int sentinel = place(0, row_of("card_511"));
    EXPECT_EQ(can_attack(0, sentinel), 0);
    g_current_player = 1;
    // Any link other than 255 makes the sentinel a blocker when the event comes, during the
    // opponent's turn. The link is put back to 255 before the last check, so the permission to
    // attack rests on the remembered block and not on a current one.
    card(0, sentinel).combat_link = 3;
    broadcast(1, -1, EVENT_BLOCKERS_DECLARED);
    card(0, sentinel).combat_link = 255;
    g_current_player = 0;
    EXPECT_EQ(can_attack(0, sentinel), 1);
}

TEST_F(UpkeepCreatureTest, TheRestlessBeastHurtsItsControllerOnlyAfterATurnWithoutAttacking)
{
    const int beast = place(0, row_of("card_087"));
    offer_trigger(0, TRIGGER_TURN_ENDS);
    deal_pending_damage();
    // The first quiet turn costs 2, 20 to 18. Life is not reset afterwards, so 18 in each later
    // check means that nothing more was lost.
    EXPECT_EQ(g_life[0], 18);
    EXPECT_EQ(screen.dialogs.size(), 1u);

    card(0, beast).state |= STATE_HAS_ATTACKED;
    offer_trigger(0, TRIGGER_TURN_ENDS);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18) << "it attacked";

    // The attacked flag comes off as the sickness goes on, so that only the recent arrival can
    // spare the controller here.
    card(0, beast).state = (card(0, beast).state & ~STATE_HAS_ATTACKED) | STATE_SUMMONING_SICK;
    offer_trigger(0, TRIGGER_TURN_ENDS);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18) << "it arrived this turn";

    // With both excuses gone the beast would hurt its controller again, as in the first check;
    // only the change of turn holds it back.
    card(0, beast).state &= ~STATE_SUMMONING_SICK;
    g_current_player = 1;
    offer_trigger(1, TRIGGER_TURN_ENDS);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 18) << "not in the opponent's turn";
}

}  // namespace
}  // namespace cardfx
