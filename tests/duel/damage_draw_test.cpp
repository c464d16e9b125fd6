// Damage cards from their making to their removal, damage prevention, lethal damage, the draw with its
// replacement and its loss on an empty library, discarding and the ante.
#include "data/card_csv.h"
#include "duel_fixture.h"
#include "duel/duel_handoff.h"
#include "support/test_support.h"
#include "win32/clock.h"

using namespace duelfx;

namespace {

// Tests that set up a small duel through the fixture, call the engine directly and then read its
// global arrays: slots, life, library, graveyard, ante and the headless screen's counters. Damage
// is made first as a card in a slot, and process_damage_prevention then announces it, deals what
// is left and removes it. The callbacks preventer, echo and replacer are given to define_creature
// so that a card in play can step into those passes through g_affected_card and the other event
// globals. g_duel_ai_mode_state chooses between real play, where a failed draw leaves through the
// exit point, and simulation, where it returns -1.
class DamageDrawTest : public DuelTest {};

TEST_F(DamageDrawTest, ADamageCardRecordsItsTargetSourceAndKind)
{
    // The source has two types and is colourless, so the checks below can tell that the damage
    // card copies the full type mask into scratch2 and the source's colour, with 0x40 added, into
    // color.
    CardRecipe recipe;
    recipe.type = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
    recipe.colors = CARD_COLOR_COLORLESS;
    const int golem_row = define_card(recipe);
    const int golem = put_in_play(1, golem_row);
    // Attacking state on the source goes with the phase set below: in phase 25 the damage card
    // gets the first strike flag and not the combat damage flag.
    card(1, golem).state |= STATE_ATTACKING;
    const int bear = put_in_play(0, define_creature(2, 2));

    g_current_phase = 25;
    const int slot = damage_creature(0, bear, 3, 1, golem);
    ASSERT_NE(slot, -1);
    const CardInstance& d = card(1, slot);  // a creature's damage card lives with its source
    EXPECT_EQ(d.internal_card_id, g_damage_card_internal_card_id);
    EXPECT_EQ(is_in_play(1, slot), 1);
    EXPECT_EQ(d.attached_to_player, 0);
    EXPECT_EQ(d.attached_to_card, bear);
    EXPECT_EQ(d.amount, 3);
    EXPECT_EQ(d.source_player, 1);
    EXPECT_EQ(d.source_card, golem);
    EXPECT_EQ(d.color, CARD_COLOR_COLORLESS | 0x40);
    EXPECT_EQ(d.scratch2, CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE);
    EXPECT_EQ(d.flags & (FLAG_FIRST_STRIKE_DAMAGE | FLAG_COMBAT_DAMAGE), FLAG_FIRST_STRIKE_DAMAGE);
    // Only the low 16 bits of display_id are compared with the source's card id; the upper half is
    // left out of the check.
    EXPECT_EQ(d.display_id & 0xffffu, static_cast<uint32_t>(global_cards_data[golem_row].card_id));
    EXPECT_TRUE(g_land_can_be_played & TURN_DAMAGE_PENDING);
    EXPECT_EQ(has_pending_damage(0, bear), 1);
    // Slot 7 has no damage aimed at it, so the query must look at the target slot and not merely
    // at the pending flag.
    EXPECT_EQ(has_pending_damage(0, 7), 0);
    EXPECT_EQ(has_effect_source_type(0, bear, CARD_TYPE_ARTIFACT), 1);
    EXPECT_EQ(has_effect_source_type(0, bear, CARD_TYPE_ENCHANTMENT), 0);
    EXPECT_EQ(has_effect_source_type(-1, bear, CARD_TYPE_ARTIFACT), 0);

    g_current_phase = 26;
    // Unlike creature damage, damage to a player is held in the slots of the player it hits, here
    // player 1, although the source player is 0. attached_to_card is -1 because no creature is the
    // target.
    const int to_player = damage_player(1, 2, 0, -1);
    ASSERT_NE(to_player, -1);
    EXPECT_EQ(card(1, to_player).display_id, 239u) << "no source card";
    EXPECT_EQ(card(1, to_player).attached_to_card, -1);
    EXPECT_EQ(card(1, to_player).flags & FLAG_COMBAT_DAMAGE, 0u) << "no attacking source";

    // An amount of zero, a target player of -1 or a source player of -1 makes no card and returns
    // -1.
    EXPECT_EQ(damage_creature(0, bear, 0, 1, golem), -1);
    EXPECT_EQ(damage_creature(-1, bear, 2, 1, golem), -1);
    EXPECT_EQ(damage_creature(0, bear, 2, -1, golem), -1);
}

// The Damage cards the preventer heard announced and heard dealing, in order: (event, holder, slot).
std::vector<Call>& damage_subjects()
{
    // The list outlives a single test, so a test that reads it has to clear it first. An entry
    // holds the Damage card's holder, its slot and the event, in that order.
    static std::vector<Call> subjects;
    return subjects;
}

// Prevents the damage of whatever Damage card is announced aimed at itself, by killing that card; notes the
// subject of each announcement and of each dealing it hears outside the computer's trials.
int preventer(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    // All events are logged above this line; only the announcement and the dealing have a Damage
    // card as their subject that is worth noting.
    if (event != EVENT_DAMAGE_PENDING && event != EVENT_DEAL_DAMAGE) return 0;
    // The computer's search of the window deals the damage in each of its trials too; only the real pass counts.
    if (!duel_in_simulation()) damage_subjects().push_back({g_affected_card_controller, g_affected_card, event});
    if (event != EVENT_DAMAGE_PENDING) return 0;
    const CardInstance& damage = global_card_instances[g_affected_card_controller][g_affected_card];
    // Both halves of the target must match: the slot number alone would also fit a card in the
    // same slot on the other side. Killing the Damage card during its announcement takes it out
    // before the dealing pass.
    if (damage.attached_to_player == player && damage.attached_to_card == card)
        kill_card(g_affected_card_controller, g_affected_card, KILL_DESTROY);
    return 0;
}

TEST_F(DamageDrawTest, PendingDamageIsAnnouncedInOrderDealtAndRemovedAndOnePreventedLeavesTheOther)
{
    // Both creatures have toughness 4, so the 3 damage that gets through to the target stays on it
    // and can be read afterwards.
    const int shield = put_in_play(0, define_creature(1, 4, preventer));
    const int target = put_in_play(1, define_creature(1, 4));
    const int to_shield = damage_creature(0, shield, 2, 1, target);  // held by player 1
    const int to_target = damage_creature(1, target, 3, 0, shield);  // held by player 0
    const int to_player = damage_player(1, 5, 0, -1);                // held by player 1
    // The expected order lists player 1's two damage cards by slot, which holds only if the first
    // one made sits in the lower slot.
    ASSERT_LT(to_shield, to_player);
    // Setting up the board may already have sent events; clearing both lists here leaves just what
    // this one step sends.
    call_log().clear();
    damage_subjects().clear();
    process_damage_prevention();

    // Announced: player 0's damage cards first, then player 1's, each in slot order; then the cards left
    // (the prevented one is gone) deal their damage in the same order.
    const std::vector<Call> expected = {
        {0, to_target, EVENT_DAMAGE_PENDING}, {1, to_shield, EVENT_DAMAGE_PENDING},
        {1, to_player, EVENT_DAMAGE_PENDING}, {0, to_target, EVENT_DEAL_DAMAGE},
        {1, to_player, EVENT_DEAL_DAMAGE},
    };
    EXPECT_EQ(damage_subjects(), expected);
    EXPECT_EQ(card(0, shield).damage, 0) << "its damage was prevented";
    EXPECT_EQ(card(1, target).damage, 3);
    EXPECT_EQ(g_life[1], 15);
    EXPECT_EQ(card(1, to_shield).internal_card_id, -1);
    EXPECT_EQ(card(0, to_target).internal_card_id, -1);
    EXPECT_EQ(card(1, to_player).internal_card_id, -1);
    EXPECT_EQ(g_land_can_be_played & (TURN_DAMAGE_PENDING | TURN_PREVENTION_WINDOW), 0);
    EXPECT_FALSE(calls_of(EVENT_PREVENTION_CLOSED).empty());
    EXPECT_EQ(zone_size(global_graveyard_slots[0]) + zone_size(global_graveyard_slots[1]), 0)
        << "damage cards go to no graveyard";
}

TEST_F(DamageDrawTest, DamageAddsUpOverStepsUntilItIsLethal)
{
    const int row = define_creature(2, 3);
    const int bear = put_in_play(0, row);
    // A source card of -1 means damage with a source player but no source card.
    damage_creature(0, bear, 2, 1, -1);
    process_damage_prevention();
    EXPECT_EQ(is_in_play(0, bear), 1);
    EXPECT_EQ(card(0, bear).damage, 2);
    // The 2 damage from the first step is still on the creature, so 1 more makes 3, equal to its
    // toughness of 3, and that is lethal.
    damage_creature(0, bear, 1, 1, -1);
    process_damage_prevention();
    // The test runs this after the damage step and only then expects the creature gone from its
    // slot and its row in its owner's graveyard.
    regenerate_or_graveyard_triggers();
    EXPECT_EQ(card(0, bear).internal_card_id, -1);
    EXPECT_EQ(global_graveyard_slots[0][0], row);
    EXPECT_EQ(headless_duel_screen_counts()->last_sound, 25);
}

// When damage aimed at the computer is dealt, deals one to the human as well (once): that Damage card is
// made in the human's slots, which the step has already passed, so it waits for the next step.
int echo(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // scratch is the card's own "already done" mark; without it, each later dealing aimed at the
    // computer would make another point of damage.
    if (event != EVENT_DEAL_DAMAGE || self.scratch != 0) return 0;
    const CardInstance& damage = global_card_instances[g_affected_card_controller][g_affected_card];
    // attached_to_card of -1 tells damage to the player from damage to one of that player's
    // creatures.
    if (damage.attached_to_player == 1 && damage.attached_to_card == -1) {
        self.scratch = 1;
        damage_player(0, 1, player, card);
    }
    return 0;
}

// The first step takes the computer from 20 to 18 and leaves the pending flag set for the new
// card. The second step deals that card, taking the human from 20 to 19, and clears the flag; the
// computer stays at 18, so the first damage is not dealt twice.
TEST_F(DamageDrawTest, DamageMadeDuringTheStepWaitsForTheNextOne)
{
    put_in_play(0, define_creature(1, 1, echo));
    damage_player(1, 2, 0, -1);
    process_damage_prevention();
    EXPECT_EQ(g_life[1], 18);
    EXPECT_EQ(g_life[0], 20);
    EXPECT_TRUE(g_land_can_be_played & TURN_DAMAGE_PENDING);
    process_damage_prevention();
    EXPECT_EQ(g_life[0], 19);
    EXPECT_FALSE(g_land_can_be_played & TURN_DAMAGE_PENDING);
    EXPECT_EQ(g_life[1], 18);
}

TEST_F(DamageDrawTest, NothingHappensWithoutPendingDamage)
{
    put_in_play(0, define_creature(1, 1));
    // With nothing pending the step must return before sending any event, which the empty log
    // shows.
    process_damage_prevention();
    EXPECT_TRUE(call_log().empty());
}

// ---- the draw ---------------------------------------------------------------------------------------------------

TEST_F(DamageDrawTest, DrawingTakesTheTopCardIntoTheHand)
{
    const int a = define_creature(1, 1);
    const int b = define_creature(2, 2);
    // The first entry is the top of the library: a is drawn and b moves up to index 0.
    set_library(0, {a, b});
    const int slot = draw_card_for_player(0);
    ASSERT_NE(slot, -1);
    EXPECT_TRUE(draw_card_drew_slot(slot));
    EXPECT_EQ(card(0, slot).internal_card_id, a);
    EXPECT_TRUE(card(0, slot).state & STATE_NEWLY_DRAWN);
    EXPECT_EQ(global_library[0][0], b);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_CARDS_DRAWN], 1);
    EXPECT_EQ(headless_duel_screen_counts()->last_sound, 2);
    EXPECT_EQ(headless_duel_screen_counts()->previews, 1);

    set_library(1, {b});
    const int theirs = draw_card_for_player(1);
    ASSERT_NE(theirs, -1);
    EXPECT_EQ(card(1, theirs).internal_card_id, b);
    EXPECT_EQ(zone_size(global_library[1]), 0);
    // Hand counts in the summary lie side by side, with player 1's directly after player 0's.
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 1);
}

struct EmptyDrawCase {
    int player;
    // Seen from player 0's side: player 0 running out is a loss, player 1 running out is a win.
    int result;
    int prompt_line;
};

// Has the signature that duel_call_with_exit_point takes. The 99 comes back only if the draw
// returns normally, so getting the duel's result instead shows that the draw left through the exit
// point.
int draw_for(void* player)
{
    draw_card_for_player(*static_cast<int*>(player));
    return 99;
}

TEST_F(DamageDrawTest, DrawingFromAnEmptyLibraryEndsTheDuelWithTheRightResult)
{
    // With the virtual clock, the time the message stays up can be measured exactly, as a
    // difference of 2500 ms.
    vtest::ScopedVirtualClock clock(1000, 0);
    for (EmptyDrawCase test : {EmptyDrawCase{0, DUEL_RESULT_LOST, 1}, EmptyDrawCase{1, DUEL_RESULT_WON, 2}}) {
        reset_duel_for_test();
        headless_duel_screen_reset_counts();
        const uint64_t before = valdrenne_clock_ms();
        EXPECT_EQ(duel_call_with_exit_point(draw_for, &test.player), test.result) << "player " << test.player;
        EXPECT_EQ(valdrenne_clock_ms() - before, 2500u) << "the message stays for 2.5 seconds";
        EXPECT_EQ(headless_duel_screen_counts()->prompts, 2) << "shown, then cleared";
        // The draw is left from the middle of its work, so both depth counters must still be back
        // at 0 for whatever runs next.
        EXPECT_EQ(g_affected_card_context_depth, 0);
        EXPECT_EQ(g_nested_trigger_depth, 0);
    }
}

TEST_F(DamageDrawTest, InTheSimulationAnEmptyLibraryLosesWithoutLeaving)
{
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(draw_card_for_player(0), -1);
    EXPECT_EQ(g_life[0], -99);
    EXPECT_EQ(g_life[1], 20);
    EXPECT_FALSE(draw_card_drew_slot(-1));
    // Life is put back so that the second draw shows that only the drawing player's life goes to
    // -99.
    g_life[0] = 20;
    EXPECT_EQ(draw_card_for_player(1), -1);
    EXPECT_EQ(g_life[1], -99);
    EXPECT_EQ(g_life[0], 20);
    EXPECT_EQ(headless_duel_screen_counts()->sounds, 0);
}

// A full hand ends the draw as an empty library does, for either player, in real play and in the computer's
// simulation; the card stays on top of the library, and no fault of the engine is reported: a full hand is the
// rules' end of the draw.
TEST_F(DamageDrawTest, AFullHandLosesTheDrawButNotTheCardAndReportsNoFault)
{
    struct Case {
        int player;
        bool simulation;
        int result;  // of the duel, in real play
    };
    for (const Case test : {Case{0, false, DUEL_RESULT_LOST}, Case{1, false, DUEL_RESULT_WON}, Case{0, true, 0},
                            Case{1, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "player " << test.player << (test.simulation ? ", simulation" : ""));
        reset_duel_for_test();
        // Errors are counted from zero for each case, so the final check concerns this draw alone.
        duel_reset_system_errors();
        const int row = define_creature(1, 1);
        // Cards in hand and in play share the same slots, so filling them all with cards in play
        // leaves the draw no room, even though none of them is in the hand.
        for (int i = 0; i < DUEL_USABLE_SLOTS; ++i) put_in_play(test.player, row);
        const int top = define_creature(5, 5);
        set_library(test.player, {top});
        // A copy that can be changed, because test is const and draw_for takes a plain void
        // pointer.
        int player = test.player;
        if (test.simulation) {
            g_duel_ai_mode_state = 1;
            EXPECT_EQ(draw_card_for_player(player), -1);
            EXPECT_EQ(g_life[player], -99);
            g_duel_ai_mode_state = 0;
        } else {
            EXPECT_EQ(duel_call_with_exit_point(draw_for, &player), test.result);
        }
        EXPECT_EQ(global_library[test.player][0], top);
        EXPECT_EQ(duel_system_error_count(), 0) << duel_last_system_error();
    }
}

// Replaces its controller's draws.
int replacer(int player, int card, int event)
{
    // Acts only for a draw whose subject is this very card, and only in its controller's own turn.
    if (g_trigger_condition != TRIGGER_DRAW_CARD || !is_subject(player, card) || g_current_turn != player) return 0;
    // Replacement takes two events: the card first sets bit 2 to say it wants to act, and when
    // told to act it sets g_draw_replaced, which makes the draw answer DRAW_REPLACED.
    if (event == EVENT_WANTS_TO_ACT) g_event_result |= 2;
    if (event == EVENT_ACT_NOW) g_draw_replaced = 1;
    return 0;
}

TEST_F(DamageDrawTest, AReplacedDrawDrawsNothingAndIsNeverTakenForSlotZero)
{
    const int keeper = put_in_play(0, define_creature(1, 1, replacer));
    // The creature has to be in slot 0, since the test is about an answer being mistaken for that
    // slot.
    ASSERT_EQ(keeper, 0);
    const int row = define_creature(3, 3);
    set_library(0, {row});
    headless_duel_screen_reset_counts();
    const int answer = draw_card_for_player(0);
    EXPECT_EQ(answer, DRAW_REPLACED);
    EXPECT_FALSE(draw_card_drew_slot(answer));
    EXPECT_EQ(zone_size(global_library[0]), 1);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], 0);
    EXPECT_EQ(headless_duel_screen_counts()->sounds, 0);

    // The ante draws through the same path, so on a replaced draw it must report 0 and not stake
    // the card in slot 0.
    EXPECT_EQ(ante_drawn_card(0), 0);
    EXPECT_EQ(global_ante_cards[0][0], -1);
    EXPECT_EQ(card(0, 0).internal_card_id, card(0, keeper).internal_card_id) << "slot 0 is left alone";
    EXPECT_EQ(is_in_play(0, keeper), 1);
}

TEST_F(DamageDrawTest, TheAnteTakesADrawnCard)
{
    const int row = define_creature(3, 3);
    set_library(1, {row});
    EXPECT_EQ(ante_drawn_card(1), 1);
    EXPECT_EQ(global_ante_cards[1][0], row);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 0);
    EXPECT_EQ(card(1, 0).internal_card_id, -1);
    // Fill the ante completely; the full ante must be noticed before drawing, or the card would
    // leave the library with nowhere to go.
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[1][i] = row;
    set_library(1, {row});
    EXPECT_EQ(ante_drawn_card(1), 0);
    EXPECT_EQ(zone_size(global_library[1]), 1) << "a full ante draws nothing";
}

TEST_F(DamageDrawTest, TheComputerWithoutADeckListDrawsCardsOfItsEncounter)
{
    g_opponent_initial_library_index = -1;
    g_current_encounter_color = CARD_COLOR_BLUE;
    g_encounter_color_match_mode = 1;
    g_current_encounter_strength = 1;
    // Simulation lets the loop go on when a draw fails: it returns -1 instead of ending the duel.
    g_duel_ai_mode_state = 1;
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        const int slot = draw_card_for_player(1);
        // Drawn cards keep their slots, so later draws among the 60 can find no room; these are
        // skipped and not counted.
        if (slot == -1) continue;
        ++drawn;
        const CardData& row = global_cards_data[card(1, slot).internal_card_id];
        EXPECT_EQ(is_card_color_compatible_with_mask(row.colors, CARD_COLOR_BLUE, 1), 1) << row.short_name;
        EXPECT_LE(GetCardRarity(card(1, slot).internal_card_id), 1) << row.short_name;
        EXPECT_EQ(row.flags & 0x40, 0u);
        EXPECT_NE(row.type & (CARD_TYPE_LAND | CARD_TYPE_CREATURE | 0x3C), 0);
    }
    // Without this, a run in which all draws failed would pass with none of the loop's checks
    // made.
    EXPECT_GT(drawn, 0) << "the catalogue has cards of that encounter";
}

TEST_F(DamageDrawTest, WeightedDrawsFromADeckList)
{
    // The second number of an entry is its count of copies, which is also its weight: 3, 0 and 1.
    // Results 0, 1 and 2 stand for these three entries.
    g_initial_library[0][0][0] = 239;
    g_initial_library[0][0][1] = 3;
    g_initial_library[0][1][0] = 126;
    g_initial_library[0][1][1] = 0;
    g_initial_library[0][2][0] = 91;
    g_initial_library[0][2][1] = 1;
    g_duel_ai_mode_state = 1;
    int counts[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 4000; ++i) {
        const int row = DrawRandomCardFromInitialLibrary(0);
        ASSERT_GE(row, 0);
        ASSERT_LT(row, 5);
        ++counts[row];
    }
    EXPECT_EQ(counts[1], 0);
    // 4000 draws weighted 3 to 1 give about 3000 and 1000, a ratio of 3; the tolerance leaves room
    // for chance.
    EXPECT_NEAR(static_cast<double>(counts[0]) / counts[2], 3.0, 0.45);
    EXPECT_EQ(g_initial_library[0][0][1], 3) << "the simulation takes nothing off the list";
    g_duel_ai_mode_state = 0;
    // Real play takes a copy off the list with each draw, so 3 + 0 + 1 copies allow four draws and
    // the fifth returns -1.
    for (int i = 0; i < 4; ++i) EXPECT_NE(DrawRandomCardFromInitialLibrary(0), -1);
    EXPECT_EQ(DrawRandomCardFromInitialLibrary(0), -1) << "the list is used up";
    EXPECT_EQ(DrawRandomCardFromInitialLibrary(-1), -1);
}

// ---- discarding -------------------------------------------------------------------------------------------------

TEST_F(DamageDrawTest, DiscardingFollowsTheHandAndTheChoice)
{
    discard(0, 0, 0);
    EXPECT_EQ(headless_duel_screen_counts()->selections, 0) << "an empty hand discards nothing";

    const int row = define_creature(1, 1);
    const int only = put_in_hand(1, row);
    // The adjustment is added to the real hand size: 1 - 1 = 0, so the discard does nothing
    // although a card is there.
    g_hand_count_adjustment = -1;
    discard(1, 1, 0);
    EXPECT_EQ(card(1, only).internal_card_id, row) << "the adjusted hand counts as empty";
    g_hand_count_adjustment = 0;
    discard(1, 1, 0);
    EXPECT_EQ(card(1, only).internal_card_id, -1);
    EXPECT_EQ(global_graveyard_slots[1][0], row);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 0);

    ScriptedChooser chooser;
    chooser.install();
    const int first = put_in_hand(0, row);
    const int second = put_in_hand(0, row);
    // A card in play shares the player's slots with the hand, so it is a choice the chooser can
    // return but discard must refuse.
    const int in_play = put_in_play(0, row);
    chooser.pick(0, in_play);  // not in the hand: asked again
    chooser.pick(0, second);
    discard(0, 0, 0);
    EXPECT_EQ(card(0, second).internal_card_id, -1);
    EXPECT_EQ(card(0, first).internal_card_id, row);
    EXPECT_EQ(chooser.requests.size(), 2u);
    EXPECT_EQ(headless_duel_screen_counts()->last_sound, 24);
    bool heard = false;
    // The log holds the card that received the event, so this looks for the discarded card itself
    // among the receivers; other cards may hear it too.
    for (const Call& call : calls_of(EVENT_DISCARDED)) heard |= call.player == 0 && call.card == second;
    EXPECT_TRUE(heard);
}

TEST_F(DamageDrawTest, UnderTheDiscardToTopEffectTheCardGoesOnTopOfTheLibrary)
{
    const int row = define_creature(1, 1);
    const int keep_out = define_creature(2, 2);
    set_library(1, {keep_out});
    put_in_hand(1, row);
    // With this flag set the card goes in at index 0 and the card already there moves down to
    // index 1.
    g_player_special_effect_flags[1] = 2;
    discard(1, 1, 0);
    EXPECT_EQ(global_library[1][0], row);
    EXPECT_EQ(global_library[1][1], keep_out);
    EXPECT_EQ(zone_size(global_graveyard_slots[1]), 0);
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND + 1], 0);

    put_in_hand(1, row);
    // The flag is still set here; the last argument of 1 marks the discard as part of a cost and
    // sends the card to the graveyard.
    discard(1, 1, 1);
    EXPECT_EQ(global_graveyard_slots[1][0], row) << "a discard that is part of a cost is never replaced";
}

TEST_F(DamageDrawTest, SmallServices)
{
    EXPECT_EQ(ClampIntToRange(5, 0, 3), 3);
    EXPECT_EQ(ClampIntToRange(-2, 0, 3), 0);
    // With the bounds crossed, low 7 and high 3, the upper bound wins.
    EXPECT_EQ(ClampIntToRange(5, 7, 3), 3);
    EXPECT_EQ(ClampIntToRange(2, 0, 3), 2);
    vtest::ScopedVirtualClock clock(10000, 0);
    g_duel_tick_base = 10000;
    g_duel_tick_adjustment = 0;
    EXPECT_EQ(get_duel_time_units(), 0);
    // A unit is 55 ms, rounded down: 109 ms gives 1, and one more millisecond makes 110 and gives
    // 2.
    valdrenne_clock_advance(109);
    EXPECT_EQ(get_duel_time_units(), 1);
    valdrenne_clock_advance(1);
    EXPECT_EQ(get_duel_time_units_if_available(), 2);
    // The adjustment is in milliseconds and is subtracted from the elapsed time: (110 - 220) / 55
    // = -2, so the result may be negative.
    g_duel_tick_adjustment = 220;
    EXPECT_EQ(get_duel_time_units(), -2);
}

}  // namespace
