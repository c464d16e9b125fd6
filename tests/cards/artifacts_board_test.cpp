// The artifacts acting on libraries, hands, players and the whole board, activated and resolved through the
// engine; the pact's exchange changes the adventure's card pool.
#include <cstring>

#include "card_fixture.h"
#include "cards/artifacts_board.h"
#include "data/card_pool_hooks.h"
#include "duel/duel.h"
#include "duel/duel_damage.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"

namespace cardfx {
namespace {

// Remembers what the list screen was last asked to show, so that a test can check both the
// contents and, through calls, that nothing was shown at all. The answer is scripted before the
// card is used.
struct ShownList {
    int calls = 0;
    int player = -1;
    std::vector<int> ids;
    int answer = -1;  // -1: the first pickable entry
};

// record_list is handed over as a plain function pointer and cannot carry state, so it and the
// tests meet in this one static object. SetUp overwrites it, which keeps one test's calls out of
// the next.
ShownList& shown()
{
    static ShownList list;
    return list;
}

// Takes the place of the screen's card list and returns an index into ids, not a card row. A
// scripted answer is returned without a look at selectable or count, so a test has to script an
// entry that exists.
int record_list(int player, const int* ids, const int* selectable, int count, const char*, const char*)
{
    ShownList& s = shown();
    ++s.calls;
    s.player = player;
    // Copied, because the tests read the ids after the call, when the caller's array may be gone.
    s.ids.assign(ids, ids + count);
    if (s.answer >= 0) return s.answer;
    // Without a selectable array the first entry is taken; with {0, 1, 1} the answer is 1. An
    // empty list, or one with nothing pickable, falls through to -1.
    for (int i = 0; i < count; ++i)
        if (selectable == nullptr || selectable[i]) return i;
    return -1;
}

// Gives each test an empty card pool and the recording list screen. The pool is a global array
// that the pact really changes, so its contents are saved before a test and put back after it.
class BoardArtifactTest : public CardTest {
protected:
    int32_t saved_pool[CARD_POOL_ENTRIES];

    void SetUp() override
    {
        CardTest::SetUp();
        next_test_row() = 120;  // test rows among rows no test here reads
        shown() = ShownList{};
        screen.table.show_selectable_cardlist = &record_list;
        std::memcpy(saved_pool, deck, sizeof(saved_pool));
        // -1 marks a free entry, so the counts of pool_count start from zero.
        for (int32_t& entry : deck) entry = -1;
    }
    void TearDown() override
    {
        std::memcpy(deck, saved_pool, sizeof(saved_pool));
        // A failed ASSERT leaves a test before its own reset of the trigger condition, so it is
        // reset here as well.
        g_trigger_condition = -1;
        CardTest::TearDown();
    }
    // The card id sits in the low 12 bits of an entry and the higher bits are ignored: 0x1005
    // counts as card 5. Free entries must be skipped first, since -1 masked with 0xfff gives 4095
    // and would pass for a card.
    static int pool_count(int internal_card_id)
    {
        int n = 0;
        for (int32_t entry : deck)
            if (entry != -1 && (entry & 0xfff) == internal_card_id) ++n;
        return n;
    }
    // Puts n basic lands on top of an otherwise empty library, index 0 being the top card. The
    // land kinds repeat after five, so neighbouring cards differ and a test can tell which one has
    // moved.
    static void library_of(int player, int n)
    {
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[player][i] = i < n ? basic_land_row(1 + i % 5) : -1;
    }
};

// Two library cards and three from the graveyard make five. A codex shuffled in with them would
// make six, so the count also shows that it went to exile instead.
TEST_F(BoardArtifactTest, TheCodexOfReturningShufflesTheGraveyardIntoTheLibraryAndLeavesTheGame)
{
    const int codex_row = row_of("card_389");
    const int codex = place(0, codex_row);
    library_of(0, 2);
    graveyard(0, {basic_land_row(COLOR_RED), basic_land_row(COLOR_BLUE), basic_land_row(COLOR_WHITE)});
    ASSERT_TRUE(activate_and_resolve(0, codex));
    EXPECT_FALSE(alive(0, codex));
    EXPECT_EQ(global_exile[0][0], codex_row);
    EXPECT_EQ(zone_size(global_library[0]), 5);
    EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);

    // An empty graveyard still shuffles.
    const int again = place(0, codex_row);
    // Cleared so that the sound checked below can come only from the second use.
    screen.sounds.clear();
    ASSERT_TRUE(activate_and_resolve(0, again));
    EXPECT_EQ(zone_size(global_library[0]), 5);
    EXPECT_TRUE(screen.played(43));
}

// The library of three covers both cases: the first use takes two cards and leaves one, the second
// finds just that one and still succeeds.
TEST_F(BoardArtifactTest, TheQuernMillsTheTopTwoCardsOfThePlayersLibraryOrWhatThereIs)
{
    const int quern = place(0, row_of("card_340"));
    lands(0, COLOR_GREEN, 4);
    library_of(1, 3);
    // Read before the quern is used, because the remaining cards move up once the top ones are
    // gone.
    const int top = global_library[1][0];
    human.pick_player(1);
    ASSERT_TRUE(activate_and_resolve(0, quern));
    EXPECT_EQ(zone_size(global_library[1]), 1);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 2);
    EXPECT_EQ(global_graveyard_slots[1][0], top);
    // The quern alone is untapped; the lands stay as they are, so the four of them have to pay for
    // both uses.
    card(0, quern).state &= ~STATE_TAPPED;
    human.pick_player(1);
    ASSERT_TRUE(activate_and_resolve(0, quern));
    EXPECT_EQ(zone_size(global_library[1]), 0);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 3);
}

// The same board is asked twice with nothing but the current player changed, so the refusal can
// have no other cause than the turn.
TEST_F(BoardArtifactTest, TheWandOfForgettingWorksOnlyInItsControllersTurn)
{
    const int wand = place(0, row_of("card_247"));
    lands(0, COLOR_GREEN, 3);
    in_hand(1, basic_land_row(COLOR_RED));
    // The lands were put straight onto the board, so the mana is counted again before the card is
    // asked directly whether it can be used.
    reassess_all_cards_and_mana();
    g_current_player = 1;
    EXPECT_EQ(send(0, wand, EVENT_CAN_ACTIVATE), 0);
    g_current_player = 0;
    EXPECT_EQ(send(0, wand, EVENT_CAN_ACTIVATE), 1);
    human.pick_player(1);
    ASSERT_TRUE(activate_and_resolve(0, wand));
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 0);
    EXPECT_EQ(global_graveyard_slots[1][0], basic_land_row(COLOR_RED));
}

TEST_F(BoardArtifactTest, TheSpyglassShowsAHandToTheHumanAndNothingToTheComputer)
{
    at_every_level([&] {
        const int glass = place(0, row_of("card_429"));
        in_hand(1, basic_land_row(COLOR_RED));
        in_hand(1, basic_land_row(COLOR_BLUE));
        // This land lies in play. The list compared below must hold the two hand cards alone, in
        // hand order.
        place(1, basic_land_row(COLOR_WHITE));
        human.pick_player(1);
        ASSERT_TRUE(activate_and_resolve(0, glass));
        EXPECT_EQ(shown().calls, 1);
        EXPECT_EQ(shown().ids, (std::vector<int>{basic_land_row(COLOR_RED), basic_land_row(COLOR_BLUE)}));

        // The call count stays at the 1 of the human's use, which proves that the second glass
        // resolved without opening a list.
        const int theirs = place(1, row_of("card_429"));
        ASSERT_TRUE(activate_and_resolve(1, theirs));
        EXPECT_EQ(shown().calls, 1) << "the computer is shown nothing";
    });
}

TEST_F(BoardArtifactTest, TheLorekeepersCodexDrawsForFour)
{
    const int codex = place(0, row_of("card_181"));
    lands(0, COLOR_GREEN, 3);
    library_of(0, 3);
    reassess_all_cards_and_mana();
    // Three lands are one short of the price. With the fourth the ability works: one card moves
    // from the library of three to the empty hand.
    EXPECT_EQ(send(0, codex, EVENT_CAN_ACTIVATE), 0);
    lands(0, COLOR_GREEN, 1);
    reassess_all_cards_and_mana();
    ASSERT_TRUE(activate_and_resolve(0, codex));
    EXPECT_EQ(zone_size(global_library[0]), 2);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 1);
}

// Each staff is used twice, on a creature and then on a player. The creature's toughness equals
// the damage, so one point less would leave it alive; the player falls from 20 to 16 or to 19.
TEST_F(BoardArtifactTest, TheDamageStaffsHitTheirPick)
{
    struct Case {
        const char* behaviour;
        int cost;
        int amount;
    };
    for (const Case& c : {Case{"card_244", 8, 4}, Case{"card_186", 3, 1}}) {
        SCOPED_TRACE(c.behaviour);
        // The second staff starts from an empty board, or the first one's eight lands would help
        // to pay for it. Leftover scripted answers are dropped for the same reason.
        reset_duel_state_tables();
        g_life[0] = g_life[1] = 20;
        human.answers.clear();
        const int staff = place(0, row_of(c.behaviour));
        const int bear = place(1, define_creature(2, c.amount));
        lands(0, COLOR_GREEN, c.cost);
        human.pick(1, bear);
        ASSERT_TRUE(activate_and_resolve(0, staff));
        // Resolving the ability leaves the damage pending; deaths and life totals can be checked
        // only after this step.
        deal_pending_damage();
        EXPECT_FALSE(alive(1, bear));
        EXPECT_TRUE(tapped(0, staff));
        card(0, staff).state &= ~STATE_TAPPED;
        // The first use was paid with these lands, and there are just enough for one use, so they
        // are untapped together with the staff.
        for (int s = 0; s < g_active_cards_count[0]; ++s)
            if (card_type_of(0, s) & CARD_TYPE_LAND) card(0, s).state &= ~STATE_TAPPED;
        human.pick_player(1);
        ASSERT_TRUE(activate_and_resolve(0, staff));
        deal_pending_damage();
        EXPECT_EQ(g_life[1], 20 - c.amount);
    }
}

TEST_F(BoardArtifactTest, TheFoundryMakesASoldierTokenForFive)
{
    const int foundry = place(1, row_of("card_312"));
    lands(1, COLOR_RED, 5);
    reassess_all_cards_and_mana();
    EXPECT_EQ(send(1, foundry, EVENT_CAN_ACTIVATE), 1);
    ASSERT_TRUE(activate_and_resolve(1, foundry));
    // The token is looked up by its number in the card data, since no behaviour name is at hand
    // for it here.
    const int soldier = find_row(1, find_internal_card_id_by_csv_id(885));
    ASSERT_NE(soldier, -1);
    EXPECT_TRUE(is_in_play(1, soldier));
    EXPECT_NE(card(1, soldier).flags & FLAG_NO_GRAVEYARD, 0u);
    EXPECT_EQ(card(1, foundry).amount, 0);
    // The kill marks the token and the next call carries the death out. The empty graveyard
    // afterwards is the effect of the flag checked above.
    kill_card(1, soldier, KILL_DESTROY);
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0) << "the token vanishes";
}

// The test does not need to know how the flip falls. With the same seed both rounds flip alike, so
// of the two possible calls exactly one is right (5 damage, 20 to 15) and the other hatches the
// token.
TEST_F(BoardArtifactTest, TheEggBurnsItsOwnerWhenTheCallIsRightAndHatchesWhenItIsWrong)
{
    const int egg_row = row_of("card_428");
    const int token_row = find_internal_card_id_by_csv_id(890);
    int burned = 0;
    int hatched = 0;
    for (int call = 0; call < 2; ++call) {
        reset_duel_state_tables();
        g_life[0] = 20;
        // Seeding belongs inside the loop: a second, different flip could make both calls right or
        // both wrong.
        valdrenne_srand(777);
        const int egg = place(0, egg_row);
        lands(0, COLOR_GREEN, 1);
        screen.dialog_answers.push_back(call);
        ASSERT_TRUE(activate_and_resolve(0, egg));
        deal_pending_damage();
        EXPECT_EQ(global_graveyard_slots[0][0], egg_row) << "the egg is in the graveyard either way";
        if (g_life[0] == 15) ++burned;
        if (count_row(0, token_row) == 1) ++hatched;
    }
    EXPECT_EQ(burned, 1);
    EXPECT_EQ(hatched, 1);
}

// Both sides hold a creature, an artifact and an aura, so that the one survivor stands out. The
// warden dies in the same sweep and its side's artifact is spared all the same.
TEST_F(BoardArtifactTest, TheOrrerySparesTheArtifactsOfTheSideOfAnUntappedWarden)
{
    const int orrery = place(0, row_of("card_304"));
    const int warden = place(1, row_of("card_066"));
    const int their_bear = place(1, define_creature(2, 2));
    const int my_bear = place(0, define_creature(2, 2));
    const int their_artifact = place(1, row_of("card_238"));
    const int my_artifact = place(0, row_of("card_239"));
    const int their_aura = place(1, row_of("card_101"));
    const int my_aura = place(0, row_of("card_102"));
    lands(0, COLOR_GREEN, 1);
    ASSERT_TRUE(activate_and_resolve(0, orrery));
    regenerate_or_graveyard_triggers();
    EXPECT_FALSE(alive(1, warden));
    EXPECT_FALSE(alive(1, their_bear));
    EXPECT_FALSE(alive(0, my_bear));
    EXPECT_TRUE(alive(1, their_artifact)) << "spared by the untapped warden";
    EXPECT_FALSE(alive(0, my_artifact));
    EXPECT_FALSE(alive(0, orrery)) << "the orrery is an artifact too";
    EXPECT_FALSE(alive(1, their_aura));
    EXPECT_FALSE(alive(0, my_aura));
}

TEST_F(BoardArtifactTest, ThePactExchangesBothCardsForGoodAndTheHumansPoolFollows)
{
    const int pact_row = row_of("card_543");
    const int pact = place(0, pact_row);
    const int prize_row = define_creature(4, 4);
    const int prize = place(1, prize_row);
    // The pact needs an entry in the pool, or its loss could not be seen.
    deck[0] = pact_row;
    lands(0, COLOR_GREEN, 4);
    human.pick(1, prize);
    // Answer 0 lets the exchange happen, 1 pays life and 2 gives up the duel.
    screen.dialog_answers.push_back(0);
    ASSERT_TRUE(activate_and_resolve(0, pact));
    EXPECT_FALSE(alive(0, pact));
    EXPECT_FALSE(alive(1, prize));
    EXPECT_EQ(pool_count(pact_row), 0);
    EXPECT_EQ(pool_count(prize_row), 1);
    // A card is exiled to its owner's zone, so the index of the zone shows who owns it after the
    // exchange.
    EXPECT_EQ(global_exile[1][0], pact_row) << "the pact now belongs to the other player";
    EXPECT_EQ(global_exile[0][0], prize_row);
}

TEST_F(BoardArtifactTest, OnlyTheHumansOwnPactTradesInHisPoolAndOnlyWithCardsHeOwns)
{
    at_every_level([&] {
        // The pool holds a pact and a copy of the human's creature before each exchange. The computer's pact
        // used on the human's creature leaves the pool as it was, though both cards change owners in the duel.
        // The human's pact that the computer owns (it came over during the duel) takes none of the human's pacts
        // from the pool; the target he wins is his.
        const int pact_row = row_of("card_543");
        const int creature_row = define_creature(3, 3);
        const struct {
            const char* name;
            int controller;          // the pact's controller
            bool pact_owned_by_computer;
            int pacts_after;         // in the pool
            int creatures_after;
        } cases[] = {
            {"the computer's pact", 1, true, 1, 1},
            {"the human's pact the computer owns", 0, true, 1, 2},
            {"the human's own pact", 0, false, 0, 2},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            reset_duel_state_tables();
            // The exchange of the case before has changed the pool, so one pact and one creature
            // are put in again.
            for (int32_t& entry : deck) entry = -1;
            deck[0] = pact_row;
            deck[1] = creature_row;
            const int other = 1 - c.controller;
            const int pact = place(c.controller, pact_row);
            // Owner and controller are kept apart: the flag makes the computer the owner while the
            // card stays on the human's side.
            if (c.pact_owned_by_computer) card(c.controller, pact).state |= STATE_OWNER_IS_PLAYER1;
            const int target = place(other, creature_row);
            lands(c.controller, COLOR_RED, 4);
            // The computer picks its target by itself, and the creature placed above is the only
            // one it can find.
            if (c.controller == 0) human.pick(other, target);
            screen.dialog_answers.push_back(0);
            ASSERT_TRUE(activate_and_resolve(c.controller, pact));
            EXPECT_FALSE(alive(other, target));
            EXPECT_FALSE(alive(c.controller, pact));
            EXPECT_EQ(pool_count(pact_row), c.pacts_after);
            EXPECT_EQ(pool_count(creature_row), c.creatures_after);
            EXPECT_EQ(global_exile[other][0], pact_row) << "the pact now belongs to the other player";
            EXPECT_EQ(global_exile[c.controller][0], creature_row) << "the target to the pact's controller";
        }
    });
}

// The payment is 10 life: a player at 12 can pay and keeps 2, a player at 9 cannot. The eight
// lands cover two pacts at four each.
TEST_F(BoardArtifactTest, ThePactOffersTheLifePaymentOnlyToAPlayerWhoCanPayIt)
{
    const int pact = place(0, row_of("card_543"));
    const int prize = place(1, define_creature(4, 4));
    lands(0, COLOR_GREEN, 8);
    g_life[1] = 9;
    human.pick(1, prize);
    screen.dialog_answers.push_back(1);  // asks to pay anyway: the exchange stands
    ASSERT_TRUE(activate_and_resolve(0, pact));
    // An ASSERT, because back() on an empty list of dialogs would be undefined.
    ASSERT_FALSE(screen.dialogs.empty());
    EXPECT_NE(screen.dialogs.back().find("\n _"), std::string::npos) << "the pay option is shown unavailable";
    EXPECT_EQ(g_life[1], 9);
    EXPECT_FALSE(alive(1, prize));

    const int second = place(0, row_of("card_543"));
    const int other = place(1, define_creature(4, 4));
    g_life[1] = 12;
    human.pick(1, other);
    // The same answer as before now counts as a payment, so the creature stays while the pact is
    // still used up.
    screen.dialog_answers.push_back(1);
    ASSERT_TRUE(activate_and_resolve(0, second));
    EXPECT_EQ(g_life[1], 2);
    regenerate_or_graveyard_triggers();
    EXPECT_TRUE(alive(1, other));
    EXPECT_FALSE(alive(0, second));
}

TEST_F(BoardArtifactTest, GivingUpToThePactEndsTheDuel)
{
    at_every_level([&] {
        screen.dialog_answers.push_back(2);
        // Giving up does not return through activate_and_resolve but leaves for the exit point set
        // by duel_call_with_exit_point. The 99 would come back only if the duel went on. The
        // lambda captures nothing, so that it converts to a plain function pointer.
        const auto give_up = [](void*) {
            const int pact = place(1, row_of("card_543"));
            place(0, define_creature(4, 4));
            lands(1, COLOR_RED, 4);
            activate_and_resolve(1, pact);
            return 99;
        };
        EXPECT_EQ(duel_call_with_exit_point(give_up, nullptr), DUEL_RESULT_LOST) << "the human gave up";
    });
}

// No pick and no dialog answer is queued, so the pact has to choose its target and the exchange
// without help.
TEST_F(BoardArtifactTest, ThePactInTheSimulationAsksNobodyAndLeavesThePoolAlone)
{
    const int pact_row = row_of("card_543");
    const int pact = place(0, pact_row);
    const int prize = place(1, define_creature(4, 4));
    deck[0] = pact_row;
    lands(0, COLOR_GREEN, 4);
    reassess_all_cards_and_mana();
    {
        // The inner block ends the simulation before the results are checked.
        Simulating simulation;
        ASSERT_TRUE(activate_and_resolve(0, pact));
    }
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_FALSE(alive(1, prize)) << "the exchange, the simulation's answer";
    EXPECT_EQ(pool_count(pact_row), 1);
}

TEST_F(BoardArtifactTest, TheLensReplacesTheDrawWithAPickFromTheTopCards)
{
    const int lens = place(0, row_of("card_339"));
    lands(0, COLOR_GREEN, 3);
    set_library(0, {basic_land_row(COLOR_RED), basic_land_row(COLOR_BLUE), basic_land_row(COLOR_WHITE), 5});
    reassess_all_cards_and_mana();
    // Index 1 of the three cards shown is the blue land. Not being the first, it proves that the
    // answer is used and not simply the top card drawn.
    shown().answer = 1;
    // X = 3 paid by three land clicks.
    for (int c = 0; c < g_active_cards_count[0]; ++c)
        if (card_type_of(0, c) & CARD_TYPE_LAND) human.payment_answers.push_back(DuelChoiceAnswer{0, 0, c, -1, 0});
    // This fifth field set, led by -2, is the Done that follows the three land clicks.
    human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    // Done ends the X at what was paid once the step has a stop (as a duel's steps do).
    g_stop_phase = PHASE_DRAW;
    g_stop_phase_player = 0;
    // There is no real draw step here, so the condition and the turn that the lens looks at are
    // set by hand.
    g_trigger_condition = TRIGGER_DRAW_CARD;
    g_current_turn = 0;
    EXPECT_EQ(dispatch_event(0, lens, EVENT_WANTS_TO_ACT), 1) << "the human may";
    // Cleared after the question and before the act, so that the 1 found below must come from the
    // act itself.
    g_draw_replaced = 0;
    dispatch_event(0, lens, EVENT_ACT_NOW);
    g_trigger_condition = -1;
    EXPECT_EQ(g_draw_replaced, 1);
    EXPECT_TRUE(tapped(0, lens));
    EXPECT_EQ(shown().ids.size(), 3u);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 0], 1);
    EXPECT_NE(find_row(0, basic_land_row(COLOR_BLUE)), -1) << "the picked card is in the hand";
    // Red and white went under the fourth card, which is now on top; four cards less the picked
    // one leave three.
    EXPECT_EQ(global_library[0][0], 5) << "the rest went to the bottom";
    EXPECT_EQ(zone_size(global_library[0]), 3);
}

TEST_F(BoardArtifactTest, TheComputersLensLooksAtNoMoreThanTheLibraryHolds)
{
    const int lens = place(1, row_of("card_339"));
    const int creature_row = define_creature(3, 3);
    lands(1, COLOR_RED, 6);
    set_library(1, {basic_land_row(COLOR_RED), creature_row});
    reassess_all_cards_and_mana();
    card(1, lens).amount = 2;  // set by its end-of-turn look at the computer's mana
    g_trigger_condition = TRIGGER_DRAW_CARD;
    g_current_turn = 1;
    {
        Simulating simulation;
        // The computer's lens answers 2 where the human's answered 1, the optional case.
        EXPECT_EQ(dispatch_event(1, lens, EVENT_WANTS_TO_ACT), 2);
        card(1, lens).copy_identity = 5;  // an X above the library
        g_draw_replaced = 0;
        dispatch_event(1, lens, EVENT_ACT_NOW);
    }
    g_trigger_condition = -1;
    EXPECT_EQ(g_draw_replaced, 1);
    EXPECT_EQ(find_row(1, creature_row) != -1, true) << "the computer keeps the creature card";
    // The lens saw two cards instead of five: the creature went to the hand and the land stayed in
    // the library.
    EXPECT_EQ(zone_size(global_library[1]), 1);
    EXPECT_EQ(screen.shown_in_simulation, 0);
}

TEST_F(BoardArtifactTest, TheComputersArtifactsShowNothingInItsSimulation)
{
    const char* const behaviours[] = {"card_340", "card_247", "card_429", "card_181", "card_244", "card_186",
                                      "card_312", "card_428", "card_543", "card_389", "card_304"};
    // The board is built to give each of the artifacts something to do: mana for all of them,
    // cards to mill, draw, discard and shuffle, and a creature to aim at.
    lands(1, COLOR_RED, 40);
    library_of(0, 10);
    library_of(1, 10);
    graveyard(1, {basic_land_row(COLOR_RED)});
    in_hand(0, basic_land_row(COLOR_GREEN));
    place(0, define_creature(2, 2));
    // card_247 works only in its controller's turn, so the whole run takes place in the
    // computer's.
    g_current_player = 1;
    int used = 0;
    for (const char* behaviour : behaviours) {
        const int artifact = place(1, row_of(behaviour));
        card(1, artifact).state &= ~STATE_TAPPED;
        reassess_all_cards_and_mana();
        Simulating simulation;
        used += activate_and_resolve(1, artifact) ? 1 : 0;
    }
    // An artifact that refused to work would show nothing either, so the silence counts only if
    // all eleven were used.
    EXPECT_EQ(used, 11);
    EXPECT_EQ(screen.shown_in_simulation, 0);
    EXPECT_EQ(shown().calls, 0);
}

}  // namespace
}  // namespace cardfx
