// A card that waits for a trigger (its pending trigger code is the trigger's) while a triggered action resolves:
// the life-of-permanents pact sacrifices the death-spite knight as it blocks, in the middle of the pact's own
// resolution. The knight leaves its record of the combat, which waits for the to-graveyard trigger, and no card
// acts on a trigger while a triggered action resolves: the offer passes the record over instead of offering it
// again and again, and the trigger is offered again for it as soon as the action has resolved, so that it acts
// on the creature the knight was in combat with, not on whatever holds that creature's slot by some later offer.
// The board is the same whoever holds the pact, in the duel and in the computer's look-ahead.
#include <set>
#include <string>

#include "card_fixture.h"
#include "cards/enchantments2_global.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_damage.h"
#include "duel/duel_kill.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_turn.h"

namespace cardfx {
namespace {

class WaitingTriggerCardTest : public CardTest {
protected:
    int bear_row = -1;
    void SetUp() override
    {
        CardTest::SetUp();
        bear_row = define_creature(2, 2, card_dummy);
    }

    struct Board {
        int seat;       // the pact's and the knight's player
        int knight;
        int pact;
        int attacker;   // the other player's attacker the knight blocks
        int bystander;  // a creature of the other player out of the combat
    };
    // The pact's player blocks in the other player's combat damage step with the knight, which holds the lowest
    // slot of its player's permanents; the pact has noted one damage to its player.
    Board lay_board(int seat)
    {
        const int other = 1 - seat;
        g_current_player = other;
        g_current_phase = PHASE_COMBAT_DAMAGE;
        Board board{seat, -1, -1, -1, -1};
        board.knight = place(seat, row_of("card_440"), -1, STATE_BLOCKING);
        board.pact = place(seat, row_of("card_431"));
        lands(seat, COLOR_BLACK, 1);
        board.attacker = place(other, bear_row, -1, STATE_ATTACKING);
        board.bystander = place(other, bear_row);
        card(seat, board.knight).combat_link = static_cast<uint8_t>(board.attacker);
        const int hit = damage_player(seat, 1, other, board.attacker);
        EXPECT_NE(hit, -1);
        broadcast(seat, hit, EVENT_DEAL_DAMAGE);
        EXPECT_EQ(card(seat, board.pact).amount, 1) << "the pact noted the damage";
        return board;
    }
    int record_row() const
    {
        return g_duel_generated_internal_card_id_12;
    }
    // Cards in play of either player still waiting for a trigger other than the graveyard order (deaths wait for
    // that one until the graveyard pass).
    static int still_waiting()
    {
        int n = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const int code = card(p, c).pending_trigger_code;
                n += is_in_play(p, c) && code != 0 && code != TRIGGER_GRAVEYARD_ORDER;
            }
        return n;
    }
    static bool destroyed(int player, int card_slot)
    {
        return (card(player, card_slot).flags & FLAG_DYING) != 0;
    }
    static bool in_graveyard(int player, int row)
    {
        for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[player][i] != -1; ++i)
            if (global_graveyard_slots[player][i] == row) return true;
        return false;
    }
};

TEST_F(WaitingTriggerCardTest, TheKnightsRecordActsOnTheCreatureItBlockedAsSoonAsThePactHasResolved)
{
    struct Case {
        const char* what;
        int seat;
        bool trial;
    };
    const Case cases[] = {
        {"the human's pact in the duel", 0, false},
        {"the human's pact in the computer's look-ahead", 0, true},
        {"the computer's pact in the duel", 1, false},
        {"the computer's pact in the computer's look-ahead", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int other = 1 - c.seat;
        // A trial takes the permanent at random, for either player: a trial that took the knight is looked for over
        // seeds. In the duel the person picks the knight, and the computer replays a trial's pick of it.
        Board board{};
        bool knight_taken = false;
        for (int seed = 1; seed <= 32 && !knight_taken; ++seed) {
            fresh_board();
            board = lay_board(c.seat);
            valdrenne_srand(static_cast<unsigned>(seed));
            if (c.seat == 0 && !c.trial) human.pick(0, board.knight);
            if (c.seat == 1 && !c.trial) keep_ai_line({{-1, 0}});  // the first permanent by slot, the knight
            {
                const int saved_mode = g_duel_ai_mode_state;
                if (c.trial) g_duel_ai_mode_state = 1;
                offer_trigger(c.seat, TRIGGER_DAMAGE_DEALT);
                g_duel_ai_mode_state = saved_mode;
            }
            g_ai_action_replay_available = 0;
            knight_taken = !alive(c.seat, board.knight);
            if (!c.trial) {
                ASSERT_TRUE(knight_taken) << "the pact took the knight";
            }
        }
        ASSERT_TRUE(knight_taken) << "no seed's trial took the knight";
        EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
        EXPECT_EQ(duel_system_error_count(), 0) << duel_last_system_error();

        // The pact's offer is over, and nothing else was offered: the record has acted and is gone, the attacker
        // the knight blocked is destroyed, and the creature out of the combat is not.
        EXPECT_EQ(count_row(c.seat, record_row()), 0) << "the knight's record acted";
        EXPECT_EQ(still_waiting(), 0);
        EXPECT_TRUE(destroyed(other, board.attacker)) << "the attacker the knight blocked";
        EXPECT_TRUE(is_in_play(other, board.bystander));
        EXPECT_FALSE(destroyed(other, board.bystander));
        regenerate_or_graveyard_triggers();
        EXPECT_FALSE(alive(other, board.attacker));
        EXPECT_TRUE(in_graveyard(other, bear_row));
        EXPECT_TRUE(is_in_play(other, board.bystander));
        EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
        EXPECT_EQ(screen.shown_in_simulation, 0);
    }
}

// The knight taken by another triggered action, an executioner acting at the end of the turn. Destroyed, its death
// is finished in the graveyard pass that ends the action's resolution, where the pending-kill handler is at work:
// the handler finishes deaths waiting for the graveyard order and nothing else, so the record the knight leaves
// there is passed over, not removed unused. Sacrificed, the knight leaves at once, and the action goes on.
// Either way the record acts as the action ends, on the creature the knight blocked, which it names by its slot:
// when that creature is gone and another card holds the slot, whether it came before the knight left or after,
// the record does nothing to it, nor to the creature itself once it has phased out of the combat.
TEST_F(WaitingTriggerCardTest, TheKnightsRecordActsAsTheActionEndsAndNeverOnACardThatTookTheBlockedCreaturesSlot)
{
    enum class Slot { Kept, TakenInPlayAfter, TakenInHandAfter, TakenInPlayBefore, PhasedOutAfter };
    struct Case {
        const char* what;
        int kill_mode;  // how the executioner takes the knight
        Slot slot;
    };
    const Case cases[] = {
        {"destroyed", KILL_DESTROY, Slot::Kept},
        {"sacrificed", KILL_SACRIFICE, Slot::Kept},
        {"sacrificed; then the attacker is removed and a creature put into play in its slot", KILL_SACRIFICE,
         Slot::TakenInPlayAfter},
        {"sacrificed; then the attacker is removed and a card drawn into its slot", KILL_SACRIFICE,
         Slot::TakenInHandAfter},
        {"destroyed after the attacker was removed and a creature put into play in its slot", KILL_DESTROY,
         Slot::TakenInPlayBefore},
        {"sacrificed; then the attacker phases out", KILL_SACRIFICE, Slot::PhasedOutAfter},
    };
    for (const Case& c : cases)
        for (const int seat : {0, 1})
            for (const bool trial : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (seat == 0 ? ", the human's knight" : ", the computer's knight") +
                             (trial ? " in the computer's look-ahead" : " in the duel"));
                fresh_board();
                const Board board = lay_board(seat);
                // The combat damage has been dealt: nothing waits for the damage step in the action's resolution.
                g_land_can_be_played &= ~TURN_DAMAGE_PENDING;
                const int other = 1 - seat;
                const int newcomer_row = define_creature(1, 1, card_dummy);
                int newcomer = -1;
                const auto take_the_slot = [&] {
                    kill_card(other, board.attacker, KILL_REMOVE);
                    EXPECT_FALSE(alive(other, board.attacker));
                    newcomer = c.slot == Slot::TakenInHandAfter ? in_hand(other, newcomer_row)
                                                                  : place(other, newcomer_row, board.attacker);
                    EXPECT_EQ(newcomer, board.attacker) << "the card took the attacker's slot";
                };
                CardRecipe recipe;
                recipe.type = CARD_TYPE_ENCHANTMENT;
                place(seat, define_scripted(recipe, [&](int p, int card_slot, int e) {
                    if (g_trigger_condition != TRIGGER_TURN_ENDS || !is_subject(p, card_slot) || g_current_turn != p)
                        return 0;
                    if (e == EVENT_WANTS_TO_ACT) g_event_result |= 2;
                    if (e != EVENT_ACT_NOW) return 0;
                    if (c.slot == Slot::TakenInPlayBefore) take_the_slot();
                    kill_card(p, board.knight, c.kill_mode);
                    if (c.slot == Slot::TakenInPlayAfter || c.slot == Slot::TakenInHandAfter ||
                        c.slot == Slot::PhasedOutAfter) {
                        EXPECT_EQ(count_row(p, record_row()), 1) << "the knight's record waits";
                    }
                    if (c.slot == Slot::TakenInPlayAfter || c.slot == Slot::TakenInHandAfter) take_the_slot();
                    if (c.slot == Slot::PhasedOutAfter) card(other, board.attacker).state |= STATE_PHASED_OUT;
                    return 0;
                }));
                g_duel_ai_mode_state = trial ? 1 : 0;
                offer_trigger(seat, TRIGGER_TURN_ENDS);
                g_duel_ai_mode_state = 0;
                EXPECT_FALSE(alive(seat, board.knight)) << "taken by the executioner";
                EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
                EXPECT_EQ(count_row(seat, record_row()), 0) << "no record waits once the action has ended";
                EXPECT_EQ(still_waiting(), 0);
                if (c.slot == Slot::Kept) {
                    EXPECT_TRUE(destroyed(other, board.attacker)) << "the attacker the knight blocked";
                } else if (c.slot == Slot::PhasedOutAfter) {
                    EXPECT_FALSE(destroyed(other, board.attacker)) << "a phased-out creature is out of the combat";
                } else {
                    // The card that took the slot: untouched, in play or in the hand as it came.
                    EXPECT_NE(card(other, newcomer).internal_card_id, -1);
                    EXPECT_FALSE(destroyed(other, newcomer));
                    EXPECT_EQ(card(other, newcomer).kill_mode, 0);
                    EXPECT_EQ(card(other, newcomer).state & (STATE_IN_PLAY | STATE_PHASED_OUT),
                              c.slot == Slot::TakenInHandAfter ? 0u : STATE_IN_PLAY);
                }
                EXPECT_FALSE(destroyed(other, board.bystander));
                regenerate_or_graveyard_triggers();
                EXPECT_EQ(alive(other, board.attacker), c.slot != Slot::Kept);
                EXPECT_TRUE(is_in_play(other, board.bystander));
            }
}

// Every permanent row of the card table whose behaviour leaves a card waiting for a trigger when it leaves play, in
// combat or not, found by sacrificing it as an attacker and as a blocker in the middle of a triggered action (in the
// computer's look-ahead, where nobody is asked): each such card has acted by the time the action has ended, none
// still waits for a later offer of its trigger.
TEST_F(WaitingTriggerCardTest, NoCardLeftWaitingByAPermanentLeavingInATriggeredActionWaitsPastTheAction)
{
    std::set<std::string> leaving_a_waiting_card;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row) {
        const uint8_t type = global_cards_data[row].type;
        if (!(type & (CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT | CARD_TYPE_ENCHANTMENT | CARD_TYPE_LAND))) continue;
        const std::string behaviour = g_card_function_names[row];
        SCOPED_TRACE(behaviour);
        fresh_board();
        g_current_player = 0;
        g_current_phase = PHASE_COMBAT_DAMAGE;
        // The row attacks for player 0, blocked, and blocks for player 1.
        const int attacking = place(0, row, -1, STATE_ATTACKING);
        const int its_blocker = place(1, bear_row, -1, STATE_BLOCKING);
        card(1, its_blocker).combat_link = static_cast<uint8_t>(attacking);
        const int blocked = place(0, bear_row, -1, STATE_ATTACKING);
        const int blocking = place(1, row, -1, STATE_BLOCKING);
        card(1, blocking).combat_link = static_cast<uint8_t>(blocked);
        int waiting_in_action = 0;
        CardRecipe recipe;
        recipe.type = CARD_TYPE_ENCHANTMENT;
        place(0, define_scripted(recipe, [&](int p, int card_slot, int e) {
            if (g_trigger_condition != TRIGGER_TURN_ENDS || !is_subject(p, card_slot) || g_current_turn != p) return 0;
            if (e == EVENT_WANTS_TO_ACT) g_event_result |= 2;
            if (e != EVENT_ACT_NOW) return 0;
            kill_card(0, attacking, KILL_SACRIFICE);
            kill_card(1, blocking, KILL_SACRIFICE);
            waiting_in_action = still_waiting();
            return 0;
        }));
        {
            Simulating trial;
            offer_trigger(0, TRIGGER_TURN_ENDS);
        }
        if (waiting_in_action == 0) continue;
        leaving_a_waiting_card.insert(behaviour);
        EXPECT_EQ(still_waiting(), 0) << "a card it left waits past the action";
        EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
    }
    EXPECT_FALSE(leaving_a_waiting_card.empty()) << "no row left a waiting card: the sweep finds nothing";
}

}  // namespace
}  // namespace cardfx
