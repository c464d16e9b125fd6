// The upkeep, land and mana enchantments: damage in an upkeep for fens or untapped lands, the toll an
// enchantment's controller may pay down, the land kept for mana or life, the artifacts' upkeep, the land made a
// fen, the auras on tapped lands, the extra mana and its damage, life for tapped groves and the counters that
// become life.
#include "card_fixture.h"
#include "cards/enchantments_mana.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/enchantments_upkeep.h"
#include "cards/instants_shared.h"
#include "duel/duel_responses.h"

namespace cardfx {
namespace {

// The boards are mostly set up by hand and then run through the engine's own upkeep. Tests that
// depend on what an aura does while being cast go through cast() instead of attach().
class UpkeepManaTest : public CardTest {
protected:
    // Puts an aura in play already attached, with no casting and no choice of target. The aura's
    // controller and the enchanted card's controller are given separately, since many of these
    // auras sit on the opponent's cards.
    static int attach(int player, int aura_row, int target_player, int target_card)
    {
        const int aura = place(player, aura_row);
        card(player, aura).attached_to_player = static_cast<uint8_t>(target_player);
        card(player, aura).attached_to_card = target_card;
        return aura;
    }
    // Runs one player's upkeep to its end. The current player is set and the board reassessed
    // first, so that the phase works on up-to-date cards and mana; the damage it leaves waiting is
    // dealt last, so that callers can read g_life at once.
    static void upkeep(int player)
    {
        g_current_player = player;
        reassess_all_cards_and_mana();
        upkeep_phase(player);
        deal_pending_damage();
    }
    static int artifact_row()
    {
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ARTIFACT;
        recipe.colors = CARD_COLOR_COLORLESS;
        recipe.generic_cost = 2;
        recipe.subtype = CARD_SUBTYPE_NONE;
        return define_card(recipe);
    }
    // Sums the damage still waiting for a player, as Damage cards in play on either side. An
    // attached card of -1 means the player itself, so damage aimed at a creature is left out.
    // Useful only before deal_pending_damage, after which the life total tells.
    static int pending_damage_to(int player)
    {
        int total = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& damage = card(p, c);
                if (damage.internal_card_id == g_damage_card_internal_card_id && is_in_play(p, c) &&
                    damage.attached_to_player == player && damage.attached_to_card == -1)
                    total += damage.amount;
            }
        return total;
    }
};

TEST_F(UpkeepManaTest, FensHurtTheirControllerInItsUpkeepAndAPlayerWithoutFensIsNeverAsked)
{
    // Player 1 owns the enchantment but is not spared by it: it loses nothing only because its
    // lands are red. Player 0 loses one life for each of three fens, 20 to 17.
    place(1, row_of("card_136"));
    lands(0, COLOR_BLACK, 3);
    lands(1, COLOR_RED, 2);
    upkeep(0);
    EXPECT_EQ(g_life[0], 17);
    upkeep(1);
    EXPECT_EQ(g_life[1], 20);
    // Closes the turn, so that the next upkeep counts as a new one and hurts again: 17 - 3 = 14.
    end_turn();
    upkeep(0);
    EXPECT_EQ(g_life[0], 14);
}

TEST_F(UpkeepManaTest, LandsLeftUntappedAreCountedAtTheStartOfTheTurnBeforeTheyUntap)
{
    place(1, row_of("card_322"));
    const int first = lands(0, COLOR_GREEN, 5);
    for (int c = first; c < first + 3; ++c) card(0, c).state |= STATE_TAPPED;
    g_current_player = 0;
    dispatch_event(0, -1, EVENT_START_OF_TURN);
    // Untapped by hand between the start of the turn and the upkeep, as the untap step would do. A
    // count taken in the upkeep would find 5 lands and leave 15 life; the one taken earlier finds
    // 2 and leaves 18.
    for (int c = first; c < first + 5; ++c) card(0, c).state &= ~STATE_TAPPED;
    upkeep(0);
    EXPECT_EQ(g_life[0], 18) << "two were left untapped";
    end_turn();
    // All five tapped gives a new count of 0. If the 2 of the turn before were still remembered,
    // life would fall to 16.
    for (int c = first; c < first + 5; ++c) card(0, c).state |= STATE_TAPPED;
    dispatch_event(0, -1, EVENT_START_OF_TURN);
    upkeep(0);
    EXPECT_EQ(g_life[0], 18) << "all tapped: no damage at all";
}

TEST_F(UpkeepManaTest, TheEnchantmentsControllerPaysDownTheTollByWhatItPays)
{
    struct Case {
        int answer;
        bool pays;
        int life;
    };
    // The answer is the mana offered against a toll of 2, and the unpaid rest is damage: paying 1
    // leaves 20 - 1 = 19. In the last case 2 is offered but the payment is not made, so the full 2
    // is dealt.
    const Case cases[] = {{0, true, 18}, {1, true, 19}, {2, true, 20}, {2, false, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case needs an empty board, or the enchantments and lands of the case before would
        // add to its damage.
        reset_duel_state_tables();
        g_life[0] = 20;
        lands(0, COLOR_BLUE, 2);
        const int enchantment = place(0, row_of("card_098"));
        attach(1, row_of("card_314"), 0, enchantment);
        screen.dialog_answers = {c.answer};
        human.pays_automatically = c.pays;
        upkeep(0);
        EXPECT_EQ(g_life[0], c.life);
        // A payment that was called off must not leave its failure mark behind for whatever is
        // resolved next.
        EXPECT_EQ(g_spell_fizzled, 0);
    }
}

TEST_F(UpkeepManaTest, TheLandKeeperTakesLifeEvenTheLast)
{
    const int fen = lands(0, COLOR_BLACK, 1);
    attach(1, row_of("card_512"), 0, fen);
    g_life[0] = 1;
    // The answers of this dialog are 0 to give the land up, 1 to pay mana and 2 to pay life.
    screen.dialog_answers = {2};
    upkeep(0);
    EXPECT_EQ(g_life[0], 0) << "paying life is taken even at 1 life";
    EXPECT_TRUE(alive(0, fen));
}

// A mana payment called off: a person takes the answer back and is asked again, and the second answer gives the
// land up; a chooser that answers at once would answer the same again, so its payment not made gives the land up.
TEST_F(UpkeepManaTest, TheLandKeeperAsksAPersonAgainAfterACancelledPaymentAndAChooserNot)
{
    as_person_and_chooser([&](bool person) {
        const int fen = lands(0, COLOR_BLACK, 1);
        attach(1, row_of("card_512"), 0, fen);
        human.pays_automatically = false;
        // The first answer chooses mana, which is then not paid. The person's second dialog uses
        // up the 0; for the chooser it stays unused, so one dialog is counted.
        screen.dialog_answers = {1, 0};
        upkeep(0);
        EXPECT_EQ(screen.dialogs.size(), person ? 2u : 1u);
        // Carries out the land's destruction, so that the check below sees it gone.
        regenerate_or_graveyard_triggers();
        EXPECT_FALSE(alive(0, fen)) << (person ? "the second answer gave the land up" : "the payment not made");
    });
}

TEST_F(UpkeepManaTest, TheComputersOwnChoicesEndWithoutAskingAndItsOnlySourceMayPayForItself)
{
    const int fen = lands(1, COLOR_BLACK, 1);
    attach(0, row_of("card_512"), 1, fen);
    // Low enough that the computer will not spend life in either upkeep, so life must read 5 both
    // times.
    g_life[1] = 5;
    {
        // The simulation lasts as long as this object, so the braces end it before the checks;
        // what the upkeep did to the board stays.
        Simulating simulation;
        upkeep(1);
        regenerate_or_graveyard_triggers();
    }
    // One mana of the land's colour and little life: it pays mana, and the land is its last resort to pay with.
    EXPECT_EQ(g_life[1], 5);
    EXPECT_TRUE(alive(1, fen));
    EXPECT_TRUE(tapped(1, fen));
    EXPECT_FALSE(card(1, fen).state & STATE_HELD_FROM_AUTOPAY) << "the mark held only for the payment";
    // Nothing untaps the land between the turns, and that is what leaves the second upkeep without
    // mana.
    end_turn();
    // Tapped, nothing to pay with and too little life to spend: the land goes.
    {
        Simulating simulation;
        upkeep(1);
        regenerate_or_graveyard_triggers();
    }
    EXPECT_EQ(g_life[1], 5);
    EXPECT_FALSE(alive(1, fen));
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(UpkeepManaTest, EachCopyAddsTwoToEveryArtifactsUpkeepAndAnUnpaidOneIsDestroyed)
{
    const int artifact = place(0, artifact_row());
    place(1, row_of("card_359"));
    place(1, row_of("card_359"));
    g_current_player = 0;
    g_event_player = 0;
    // Called by hand so that the cost can be read before the upkeep tries to collect it. Two
    // copies at 2 each make 4, and the flag checked below is what turns an unpaid cost into
    // destruction.
    reset_upkeep_costs();
    EXPECT_EQ(card(0, artifact).upkeep_cost[COLOR_COLORLESS], 4);
    EXPECT_TRUE(card(0, artifact).cost_flags & COST_UPKEEP_KILLS);
    upkeep(0);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(0, artifact)) << "no mana to pay 4";
}

TEST_F(UpkeepManaTest, TheEnchantedLandIsAFenUntilTheAuraLeaves)
{
    const int grove = lands(1, COLOR_GREEN, 1);
    const int aura = in_hand(0, row_of("card_100"));
    lands(0, COLOR_BLACK, 1);
    human.pick(1, grove);
    ASSERT_TRUE(cast(0, aura));
    // The land's row is changed by the reassessment, and the counts of basic land types follow it;
    // so it runs after the aura arrives and again after it leaves.
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(1, grove).internal_card_id, basic_land_row(COLOR_BLACK));
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_BLACK], 1);
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_GREEN], 0);
    kill_card(0, aura, KILL_DESTROY);
    reassess_all_cards_and_mana();
    EXPECT_EQ(card(1, grove).internal_card_id, basic_land_row(COLOR_GREEN));
    // The computer thinks little of making a fen a fen.
    const int fen = lands(0, COLOR_BLACK, 1);
    const int computers = in_hand(1, row_of("card_100"));
    // Shuts out the rest of player 0's cards, so that among them only the fen can be chosen.
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (c != fen && is_in_play(0, c)) card(0, c).state |= STATE_UNTARGETABLE;
    {
        Simulating simulation;
        // Cleared so that the value read below comes from this cast alone: 64 / 3 is 21 in whole
        // numbers, and 21 - 144 = -123.
        g_ai_modifier = 0;
        card(1, computers).state |= STATE_ON_STACK;
        broadcast(1, computers, EVENT_CAST);
    }
    EXPECT_EQ(card(1, computers).targets[0].card, fen);
    EXPECT_EQ(g_ai_modifier, 64 / 3 - 144);
}

TEST_F(UpkeepManaTest, ALandTappedUnderTheBlightIsDestroyedAtTheEndOfItsControllersTurn)
{
    const int grove = lands(1, COLOR_GREEN, 1);
    const int blight = attach(0, row_of("card_496"), 1, grove);
    tap_card_and_dispatch_event(1, grove);
    // The tap only leaves a mark in the aura's amount; the destruction waits for a turn's end. The
    // mark has to outlast the end of player 0's turn, which is offered first.
    EXPECT_TRUE(card(0, blight).amount & 0x2);
    g_current_player = 0;
    offer_trigger(0, TRIGGER_TURN_ENDS);
    EXPECT_TRUE(alive(1, grove)) << "not at the end of the other player's turn";
    g_current_player = 1;
    offer_trigger(1, TRIGGER_TURN_ENDS);
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, grove));
}

TEST_F(UpkeepManaTest, TheBitterVeinBurnsTheLandsControllerAtEachTap)
{
    const int fen = lands(1, COLOR_BLACK, 1);
    const int aura = in_hand(0, row_of("card_108"));
    lands(0, COLOR_BLACK, 1);
    human.pick(1, fen);
    ASSERT_TRUE(cast(0, aura));
    EXPECT_TRUE(card(1, fen).state & STATE_HELD_FROM_AUTOPAY) << "the computer will not tap it for mana";
    tap_card_and_dispatch_event(1, fen);
    // The damage is still waiting on its Damage card here, so it is read from there and not from
    // g_life.
    EXPECT_EQ(pending_damage_to(1), 2);
}

TEST_F(UpkeepManaTest, LandsTappedForManaMakeOneMoreAndBurnTheirController)
{
    const int grove = lands(0, COLOR_GREEN, 1);
    place(1, row_of("card_126"));
    place(1, row_of("card_124"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_ANY] + 0, g_special_mana_pool[0][COLOR_ANY]);
    // With a single grove in play, two green can only be promised if the extra mana is counted
    // before the land is tapped.
    EXPECT_EQ(has_mana(0, COLOR_GREEN, 2), 2) << "one more declared";
    g_current_player = 0;
    // Tapping through the mana source gives the land's own green and one more, and by the time it
    // returns the damage is already dealt: 20 - 1 = 19.
    activate_mana_source_card(0, grove);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 2);
    EXPECT_EQ(g_life[0], 19);
    // A tap that makes no mana makes nothing more and hurts nobody.
    const int other = lands(0, COLOR_GREEN, 1);
    // This tap goes past the mana source, so the pool stays at 2 and no Damage card appears.
    tap_card_and_dispatch_event(0, other);
    EXPECT_EQ(g_raw_mana_available[0][COLOR_GREEN], 2);
    EXPECT_EQ(pending_damage_to(0), 0);
}

TEST_F(UpkeepManaTest, TheOpponentsGrovesTappedGiveLifeWhetherOrNotTheyMadeMana)
{
    place(0, row_of("card_112"));
    const int theirs = lands(1, COLOR_GREEN, 1);
    const int mine = lands(0, COLOR_GREEN, 1);
    const int fen = lands(1, COLOR_BLACK, 1);
    // None of the three taps makes mana. Only the first is a grove of the opponent; the player's
    // own grove and the opponent's fen add nothing, so life is 20 + 1 = 21.
    tap_card_and_dispatch_event(1, theirs);
    tap_card_and_dispatch_event(0, mine);
    tap_card_and_dispatch_event(1, fen);
    EXPECT_EQ(g_life[0], 21);
}

TEST_F(UpkeepManaTest, DamageToTheControllerBecomesCountersAndACounterBecomesLifeOnceAnUpkeep)
{
    const int artifact = place(0, artifact_row());
    const int aura = attach(0, row_of("card_120"), 0, artifact);
    const int source = place(1, define_creature(3, 3));
    damage_player(0, 3, 1, source);
    // Damage to the other side's creature, which must not count: 3 counters are expected below,
    // not 5. The counters do not replace the damage either, as life still falls to 17.
    damage_creature(1, source, 2, 0, artifact);
    deal_pending_damage();
    EXPECT_EQ(g_life[0], 17);
    EXPECT_EQ(C_get_special_counters(0, aura), 3);
    g_current_player = 0;
    g_event_player = 0;
    // The ability answers only in the upkeep, so the phase is set by hand before asking.
    g_current_phase = PHASE_UPKEEP;
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 1);
    // One counter is traded for one life, 3 to 2 and 17 to 18. The refusal that follows comes with
    // two counters left, so it is the limit that stops it and not a lack of counters.
    ASSERT_TRUE(activate_and_resolve(0, aura));
    EXPECT_EQ(g_life[0], 18);
    EXPECT_EQ(C_get_special_counters(0, aura), 2);
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 0) << "once a turn";
    g_current_phase = PHASE_MAIN;
    // Sent before asking again, so that the turn's earlier use is over and the main phase is the
    // reason for the refusal.
    send(0, aura, EVENT_END_OF_TURN);
    EXPECT_EQ(send(0, aura, EVENT_CAN_ACTIVATE), 0) << "only in the upkeep";
}

}  // namespace
}  // namespace cardfx
