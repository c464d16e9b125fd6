// The expansion's mana, trigger and card-flow artifacts: the upkeep triggers, the mana sources with a twist,
// the optional payments on casting and on artifacts going to the graveyard, the draw replaced by any card, the
// swap with the ante, the two draw-and-discard artifacts, and the ante routines the swap uses.
#include <algorithm>
#include <set>

#include "card_fixture.h"
#include "cards/card_frame.h"
#include "cards/zelk_ante_shared.h"
#include "cards/zelk_mana_flow.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_responses.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

class ManaFlowTest : public CardTest {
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
        golem.colored_cost = 0;
        golem.generic_cost = 1;
        golem_row = define_card(golem);
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[p][i] = -1;
    }
    // The upkeep of turn as the engine runs it: the cards that must act in it declare their forced cost on 115,
    // are activated, pay without asking and act on 134. Answers the life the player of the turn lost.
    static int run_upkeep(int turn)
    {
        const int before = g_life[turn];
        g_current_player = turn;
        reassess_all_cards_and_mana();
        upkeep_phase(turn);
        g_current_phase = PHASE_MAIN;
        return before - g_life[turn];
    }
    static int pool(int player, int color)
    {
        return g_raw_mana_available[player][color];
    }
    static int hand_cards(int player)
    {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            const CardInstance& i = global_card_instances[player][c];
            n += i.internal_card_id != -1 && !(i.state & (STATE_IN_PLAY | STATE_ON_STACK));
        }
        return n;
    }
};

// ---- upkeep triggers ----------------------------------------------------------------------------------------------

TEST_F(ManaFlowTest, TheSundialHurtsThePlayerOfEveryUpkeepOnceAndNotWhileTapped)
{
    const int sundial = place(0, row_of("card_246"));
    EXPECT_EQ(run_upkeep(0), 1);
    EXPECT_TRUE(card(0, sundial).cost_flags & COST_UPKEEP_HANDLED) << "handled for this upkeep";
    // Its payment, answered as not made, costs nothing and keeps nothing of the card's own answer: the upkeep
    // handled holds it back in the upkeep's later windows.
    g_current_phase = PHASE_UPKEEP;
    const int life = g_life[0];
    allow_response(WINDOW_KIND_PHASE, PHASE_UPKEEP, "", WINDOW_UPKEEP);
    deal_pending_damage();
    g_current_phase = PHASE_MAIN;
    EXPECT_EQ(g_life[0], life) << "once an upkeep";
    end_turn();
    EXPECT_EQ(run_upkeep(1), 1) << "the other player's upkeep too";
    EXPECT_EQ(g_life[0], 19);
    end_turn();
    card(0, sundial).state |= STATE_TAPPED;
    EXPECT_EQ(run_upkeep(0), 0) << "switched off while tapped";
    // The computer's sundial in the computer's upkeep.
    place(1, row_of("card_246"));
    end_turn();
    EXPECT_EQ(run_upkeep(1), 1);
}

TEST_F(ManaFlowTest, TheForgeMakesTwoAndCostsThreeLifeOnlyOnALostCall)
{
    const int forge = place(0, row_of("card_456"));
    reassess_all_cards_and_mana();
    ASSERT_TRUE(activate_and_resolve(0, forge));
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 2);
    for (int& mana : g_raw_mana_available[0]) mana = 0;  // spent, so that nothing burns in the upkeeps
    int lost = 0;
    int won = 0;
    for (int round = 0; round < 16; ++round) {
        card(0, forge).state &= ~STATE_TAPPED;
        end_turn();
        screen.dialog_answers.push_back(round % 2);
        const int taken = run_upkeep(0);
        EXPECT_TRUE(taken == 0 || taken == 3) << taken;
        (taken == 3 ? lost : won) += 1;
    }
    EXPECT_GT(lost, 0);
    EXPECT_GT(won, 0);
    ASSERT_FALSE(screen.dialogs.empty());
    EXPECT_EQ(screen.dialogs.front(), prompt_line(CARD_PROMPTS_X1_FILE, "CARD_456", 0) + "\n " +
                                          prompt_line(CARD_PROMPTS_X1_FILE, "CARD_456", 1) + "\n " +
                                          prompt_line(CARD_PROMPTS_X1_FILE, "CARD_456", 2));
    // The computer's simulation reckons with the coin in the upkeep to come.
    const int computer_forge = place(1, row_of("card_456"));
    g_current_phase = PHASE_DISCARD;
    g_current_player = 0;
    {
        Simulating simulation;
        send(1, computer_forge, EVENT_SIMULATED_TURN_END);
        g_land_can_be_played |= TURN_DAMAGE_PENDING;
        deal_pending_damage();
    }
    EXPECT_EQ(g_life[1], 18);
}

// ---- mana sources ------------------------------------------------------------------------------------------------

TEST_F(ManaFlowTest, TheCrucibleTurnsOneOfItsPlayersCreaturesIntoTwoMana)
{
    const int crucible = place(0, row_of("card_379"));
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, crucible, EVENT_CAN_ACTIVATE), 0) << "no creature to give";
    EXPECT_EQ(g_special_mana_pool[0][COLOR_ANY], 0);
    const int bear = place(0, bear_row);
    place(1, bear_row);
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_COLORLESS], 2);
    EXPECT_EQ(send(0, crucible, EVENT_CAN_ACTIVATE), 1);
    human.pick(0, bear);
    ASSERT_TRUE(activate_and_resolve(0, crucible));
    EXPECT_FALSE(alive(0, bear));
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 2);
    EXPECT_FALSE(tapped(0, crucible));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

TEST_F(ManaFlowTest, TheCisternStaysTappedAndItsPaidUntapWaitsForTheEndOfTheStep)
{
    const int cistern = place(0, row_of("card_169"));
    reassess_all_cards_and_mana();
    ASSERT_TRUE(activate_and_resolve(0, cistern));
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 3);
    EXPECT_TRUE(tapped(0, cistern));
    for (int& mana : g_raw_mana_available[0]) mana = 0;
    // The untap step passes it by.
    card(0, cistern).untap_status = 3;
    broadcast(0, cistern, EVENT_ABOUT_TO_UNTAP);
    EXPECT_EQ(card(0, cistern).untap_status & 3, 0u);
    // Paying 3 untaps it at the next end of a step, not at once.
    lands(0, COLOR_RED, 3);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(0, cistern, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_and_resolve(0, cistern));
    EXPECT_TRUE(tapped(0, cistern));
    EXPECT_EQ(card(0, cistern).amount, 1);
    EXPECT_TRUE(g_battlefield_extra_ability_flags & BATTLEFIELD_PHASE_END_TRIGGERS);
    offer_trigger(0, TRIGGER_MAIN_ENDS);
    EXPECT_FALSE(tapped(0, cistern));
    EXPECT_EQ(card(0, cistern).amount, 0);
    // The computer does not pay again while an untap is pending.
    const int computer_cistern = place(1, row_of("card_169"), -1, STATE_TAPPED);
    card(1, computer_cistern).amount = 1;
    lands(1, COLOR_RED, 3);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(1, computer_cistern, EVENT_CAN_ACTIVATE), 0);
}

TEST_F(ManaFlowTest, TheVesselLeavesFourManaUnlessRemovedFromTheGame)
{
    const int vessel = place(0, row_of("card_397"));
    kill_card(0, vessel, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 4);
    for (int& mana : g_raw_mana_available[0]) mana = 0;
    const int removed = place(0, row_of("card_397"));
    kill_card(0, removed, KILL_REMOVE);
    EXPECT_EQ(pool(0, COLOR_COLORLESS), 0);
}

TEST_F(ManaFlowTest, TheCrucibleOfCragsStrengthensRedCreaturesAndCragsWhileUntapped)
{
    const int crucible = place(1, row_of("card_171"));
    CardRecipe red;
    red.colors = CARD_COLOR_RED;
    const int ember = place(0, define_card(red));
    const int bear = place(0, bear_row);
    EXPECT_EQ(power(0, ember), 3);
    EXPECT_EQ(toughness(0, ember), 3);
    EXPECT_EQ(power(0, bear), 2);
    const int crag = lands(0, COLOR_RED, 1);
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_RED], 2) << "the crag declares one more red";
    ASSERT_TRUE(activate_and_resolve(0, crag));
    EXPECT_EQ(pool(0, COLOR_RED), 2);
    for (int& mana : g_raw_mana_available[0]) mana = 0;
    card(1, crucible).state |= STATE_TAPPED;
    EXPECT_EQ(power(0, ember), 2) << "switched off";
    card(0, crag).state &= ~STATE_TAPPED;
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_special_mana_pool[0][COLOR_RED], 1);
}

// ---- optional payments on triggers --------------------------------------------------------------------------------

TEST_F(ManaFlowTest, TheTithePlateOffersOneLifeForOneWhenAnArtifactIsCast)
{
    const int plate = place(0, row_of("card_403"));
    const int fen = lands(0, COLOR_BLACK, 1);
    const int spell = add_card_to_hand(1, golem_row);
    reassess_all_cards_and_mana();
    human.pick(0, plate);
    dispatch_trigger_with_cause(TRIGGER_SPELL_CAST, 1, spell, 0, false, 0);
    EXPECT_EQ(g_life[0], 21);
    EXPECT_TRUE(tapped(0, fen)) << "paid with the fen";
    // Not for a creature spell, and not without the mana.
    const int creature_spell = add_card_to_hand(1, bear_row);
    human.pick(0, plate);
    dispatch_trigger_with_cause(TRIGGER_SPELL_CAST, 1, creature_spell, 0, false, 0);
    EXPECT_EQ(g_life[0], 21);
    // The computer always takes it.
    const int computer_plate = place(1, row_of("card_403"));
    lands(1, COLOR_BLACK, 1);
    reassess_all_cards_and_mana();
    dispatch_trigger_with_cause(TRIGGER_SPELL_CAST, 0, add_card_to_hand(0, golem_row), 1, false, 0);
    EXPECT_EQ(g_life[1], 21);
    (void)computer_plate;
}

TEST_F(ManaFlowTest, TheTabletIsOfferedOncePerArtifactThatWentToTheGraveyard)
{
    const int tablet = place(1, row_of("card_398"));
    lands(1, COLOR_BLACK, 3);
    const int a = place(1, golem_row);
    const int b = place(1, golem_row);
    const int removed = place(1, golem_row);
    const int theirs = place(0, golem_row);
    reassess_all_cards_and_mana();
    kill_card(1, removed, KILL_REMOVE);  // not to a graveyard
    EXPECT_EQ(card(1, tablet).amount & 0xff, 0) << "an artifact removed from the game is not counted";
    kill_card(1, a, KILL_DESTROY);
    kill_card(1, b, KILL_DESTROY);
    kill_card(0, theirs, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_life[1], 22) << "once for each of its player's two artifacts destroyed";
    EXPECT_EQ(card(1, tablet).amount & 0xff, 0);
    // The human's tablet: an optional payment the human takes.
    const int human_tablet = place(0, row_of("card_398"));
    lands(0, COLOR_BLACK, 1);
    const int mine = place(0, golem_row);
    reassess_all_cards_and_mana();
    kill_card(0, mine, KILL_DESTROY);
    human.pick(0, human_tablet);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(g_life[0], 21);
    EXPECT_EQ(card(0, human_tablet).amount & 0xff, 0);
}

TEST_F(ManaFlowTest, TheMitrePaysAndDrawsOncePerDestroyedArtifactButNotForOnesGivenUp)
{
    const int mitre = place(0, row_of("card_404"));
    lands(0, COLOR_BLACK, 9);
    set_library(0, {bear_row, bear_row, bear_row, bear_row});
    const int a = place(0, golem_row);
    const int b = place(0, golem_row);
    const int given = place(0, golem_row);
    reassess_all_cards_and_mana();
    kill_card(0, given, KILL_SACRIFICE);
    EXPECT_EQ(card(0, mitre).amount, 0);
    kill_card(0, a, KILL_DESTROY);
    kill_card(0, b, KILL_DESTROY);
    human.pick(0, mitre);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(zone_size(global_library[0]), 2) << "two draws";
    EXPECT_EQ(card(0, mitre).amount, 0);
    int tapped_fens = 0;
    for (int c = 0; c < 9; ++c) tapped_fens += tapped(0, c);
    EXPECT_EQ(tapped_fens, 6);
}

// A "whenever ..., you may pay" is answered at its event or lapses. Each of the three graveyard payers meets its
// event when the payment does not happen there: its player has no untapped mana, or a person declines it. The mana
// comes back and a later, unrelated card goes to the graveyard: nothing is paid for the earlier one, for the
// computer's card as for the human's.
TEST_F(ManaFlowTest, AGraveyardPaymentNotMadeAtItsEventLapses)
{
    enum class Missed { NoMana, Declined };
    struct Payer {
        const char* behaviour;
        bool counts_creatures;  // the reliquary counts creatures (anyone's), the others their player's artifacts
        int cost;
    };
    const Payer payers[] = {{"card_398", false, 1}, {"card_188", true, 1}, {"card_404", false, 3}};
    for (const Payer& payer : payers)
        for (const int player : {1, 0})
            for (const Missed missed : {Missed::NoMana, Missed::Declined}) {
                if (missed == Missed::Declined && player == 1) continue;  // the computer never declines
                const char* why = missed == Missed::NoMana ? "no mana at its event" : "declined at its event";
                SCOPED_TRACE(std::string(payer.behaviour) + (player == 1 ? ", the computer's" : ", the human's") +
                             ", " + why);
                TearDown();
                screen = CardScreen{};
                human = Human{};
                SetUp();
                const int row = row_of(payer.behaviour);
                const int source = place(player, row);
                const int first_land = lands(player, COLOR_BLACK, payer.cost);
                set_library(player, {bear_row, bear_row, bear_row});
                const int lost = place(player, payer.counts_creatures ? bear_row : golem_row);
                // The later card: one the payer does not count.
                const int unrelated = place(1 - player, payer.counts_creatures ? golem_row : bear_row);
                if (missed == Missed::NoMana)
                    for (int i = 0; i < payer.cost; ++i) card(player, first_land + i).state |= STATE_TAPPED;
                reassess_all_cards_and_mana();
                const int library = zone_size(global_library[player]);
                kill_card(player, lost, KILL_DESTROY);
                regenerate_or_graveyard_triggers();
                EXPECT_EQ(g_life[player], 20) << "paid at its event";
                EXPECT_EQ(zone_size(global_library[player]), library);

                for (int i = 0; i < payer.cost; ++i) card(player, first_land + i).state &= ~STATE_TAPPED;
                reassess_all_cards_and_mana();
                if (player == 0) human.pick(0, source);  // a person who is offered it now takes it
                kill_card(1 - player, unrelated, KILL_DESTROY);
                regenerate_or_graveyard_triggers();
                EXPECT_EQ(g_life[player], 20) << "paid later for the card lost before";
                EXPECT_EQ(zone_size(global_library[player]), library) << "drew later for the card lost before";
                EXPECT_FALSE(tapped(player, first_land)) << "spent mana later";
            }
}

// ---- cards in and out ----------------------------------------------------------------------------------------------

TEST_F(ManaFlowTest, TheCofferReplacesADrawWithAnyCardAndLeavesTheGame)
{
    const int coffer = place(0, row_of("card_255"));
    lands(0, COLOR_BLACK, 5);
    set_library(0, {bear_row});
    reassess_all_cards_and_mana();
    human.pick(0, coffer);
    draw_card_for_player(0);
    EXPECT_EQ(zone_size(global_library[0]), 1) << "the draw was replaced";
    EXPECT_FALSE(alive(0, coffer));
    EXPECT_EQ(zone_size(global_exile[0]), 1);
    EXPECT_EQ(hand_cards(0), 1) << "a card of the human's choice";
    // The computer takes its best library card, and without one the row of card_257.
    const int computer_coffer = place(1, row_of("card_255"));
    lands(1, COLOR_BLACK, 5);
    set_library(1, {bear_row, basic_land_row(COLOR_RED)});
    reassess_all_cards_and_mana();
    draw_card_for_player(1);
    EXPECT_FALSE(alive(1, computer_coffer));
    const int second = place(1, row_of("card_255"));
    lands(1, COLOR_BLACK, 5);
    set_library(1, {});
    reassess_all_cards_and_mana();
    draw_card_for_player(1);
    EXPECT_FALSE(alive(1, second));
    std::set<int> rows;
    for (int c = 0; c < g_active_cards_count[1]; ++c)
        if (card(1, c).internal_card_id != -1 && !(card(1, c).state & STATE_IN_PLAY)) rows.insert(card(1, c).internal_card_id);
    EXPECT_EQ(rows.count(row_of("card_257")), 1u);
    EXPECT_EQ(rows.size(), 2u);
}

TEST_F(ManaFlowTest, TheTokenDrawsThenSwapsItselfForTheWholeAnte)
{
    const int token = place(0, row_of("card_253"));
    set_library(0, {bear_row});
    global_ante_cards[0][0] = golem_row;
    global_ante_cards[0][1] = bear_row;
    graveyard(0, {bear_row});
    ASSERT_TRUE(activate_and_resolve(0, token));
    EXPECT_EQ(zone_size(global_library[0]), 0) << "drew first";
    EXPECT_EQ(global_graveyard_slots[0][1], golem_row);
    EXPECT_EQ(global_graveyard_slots[0][2], bear_row);
    EXPECT_EQ(global_ante_cards[0][0], row_of("card_253"));
    EXPECT_EQ(global_ante_cards[0][1], -1);
    EXPECT_FALSE(is_in_play(0, token));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 3) << "the token went to the ante, not the graveyard";
}

TEST_F(ManaFlowTest, TheSieveTradesACardDrawnThisTurnForAnother)
{
    const int sieve = place(0, row_of("card_252"));
    lands(0, COLOR_BLACK, 2);
    const int old_card = in_hand(0, golem_row);
    set_library(0, {bear_row, bear_row});
    const int drawn = draw_card_for_player(0);
    ASSERT_TRUE(draw_card_drew_slot(drawn));
    ASSERT_TRUE(activate_and_resolve(0, sieve));
    EXPECT_TRUE(alive(0, old_card)) << "only a card drawn this turn";
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(zone_size(global_library[0]), 0);
    // Nothing drawn this turn: the mana is spent and nothing happens.
    for (int c = 0; c < g_active_cards_count[0]; ++c) card(0, c).state &= ~STATE_NEWLY_DRAWN;
    card(0, sieve).state &= ~STATE_TAPPED;
    lands(0, COLOR_BLACK, 2);
    ASSERT_TRUE(activate_and_resolve(0, sieve));
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
}

TEST_F(ManaFlowTest, TheSieveLeavesACardDrawnThisTurnThatWaitsOnTheStack)
{
    // The golem drawn this turn is cast and waits on the stack while the sieve resolves: it is no longer in
    // the hand, so only the bear drawn this turn may go; with the golem alone nothing happens.
    for (const bool bear_in_hand : {true, false}) {
        SCOPED_TRACE(bear_in_hand ? "a drawn bear in the hand too" : "the golem alone");
        reset_duel_state_tables();
        screen.card_lists.clear();
        const int sieve = place(0, row_of("card_252"));
        lands(0, COLOR_BLACK, 3);
        if (bear_in_hand)
            set_library(0, {golem_row, bear_row, bear_row});
        else
            set_library(0, {golem_row, bear_row});
        const int golem = draw_card_for_player(0);
        ASSERT_TRUE(draw_card_drew_slot(golem));
        const int bear = bear_in_hand ? draw_card_for_player(0) : -1;
        reassess_all_cards_and_mana();
        ASSERT_EQ(put_card_on_stack(0, golem, 0), 1) << "the golem is paid for and waits on the stack";
        ASSERT_TRUE(card(0, golem).state & STATE_ON_STACK);
        const int library_before = zone_size(global_library[0]);

        ASSERT_TRUE(activate_and_resolve(0, sieve));
        EXPECT_EQ(card(0, golem).internal_card_id, golem_row) << "the golem's slot still holds it";
        EXPECT_TRUE(card(0, golem).state & STATE_ON_STACK);
        if (bear_in_hand) {
            ASSERT_EQ(screen.card_lists.size(), 1u);
            EXPECT_EQ(screen.card_lists[0], std::vector<int>{bear_row}) << "the human is shown the hand's card only";
            EXPECT_EQ(global_graveyard_slots[0][0], bear_row);
            EXPECT_EQ(zone_size(global_library[0]), library_before - 1) << "and draws one";
            EXPECT_TRUE(alive(0, bear)) << "the card drawn took the bear's slot";
        } else {
            EXPECT_TRUE(screen.card_lists.empty());
            EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
            EXPECT_EQ(zone_size(global_library[0]), library_before) << "no card went, none is drawn";
        }
    }
}

TEST_F(ManaFlowTest, TheSpindleDrawsThenDiscards)
{
    const int spindle = place(0, row_of("card_391"));
    lands(0, COLOR_BLACK, 2);
    set_library(0, {bear_row});
    const int kept = in_hand(0, golem_row);
    ASSERT_TRUE(activate_and_resolve(0, spindle));
    EXPECT_EQ(zone_size(global_library[0]), 0);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 1);
    EXPECT_EQ(hand_cards(0), 1);
    (void)kept;
}

// ---- the ante routines ----------------------------------------------------------------------------------------------

TEST_F(ManaFlowTest, AnteCardsMoveToTheGraveyardAllOrOneAndRefusalsChangeNothing)
{
    graveyard(0, {bear_row, bear_row});
    for (int i = 0; i < 3; ++i) global_ante_cards[0][i] = golem_row + 0;
    global_ante_cards[0][1] = bear_row;
    EXPECT_EQ(move_ante_to_graveyard(0, 16), 1);
    EXPECT_EQ(move_ante_to_graveyard(0, 5), 3) << "an empty entry";
    EXPECT_EQ(move_ante_to_graveyard(0, 0), 0);
    EXPECT_EQ(global_graveyard_slots[0][2], golem_row);
    EXPECT_EQ(global_ante_cards[0][0], bear_row) << "the later entries move up";
    EXPECT_EQ(global_ante_cards[0][2], -1);
    EXPECT_EQ(move_ante_to_graveyard(0, -1), 0);
    EXPECT_EQ(global_graveyard_slots[0][3], bear_row);
    EXPECT_EQ(global_graveyard_slots[0][4], golem_row);
    EXPECT_EQ(global_ante_cards[0][0], -1);
    EXPECT_TRUE(g_graveyard_card_types[0] & CARD_TYPE_ARTIFACT);
    // A full graveyard takes nothing.
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_graveyard_slots[1][i] = bear_row;
    global_ante_cards[1][0] = golem_row;
    EXPECT_EQ(move_ante_to_graveyard(1, -1), 2);
    EXPECT_EQ(global_ante_cards[1][0], golem_row);
    // A card put into the ante leaves play at once, even one that could stay.
    const int bear = place(1, bear_row);
    for (int i = 1; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[1][i] = bear_row;
    EXPECT_EQ(put_card_into_ante(1, 1, bear), 0) << "a full ante";
    EXPECT_TRUE(is_in_play(1, bear));
    global_ante_cards[1][5] = -1;
    EXPECT_EQ(put_card_into_ante(1, 1, bear), 1);
    EXPECT_FALSE(alive(1, bear));
    EXPECT_EQ(global_ante_cards[1][5], bear_row);
}

}  // namespace
}  // namespace cardfx
