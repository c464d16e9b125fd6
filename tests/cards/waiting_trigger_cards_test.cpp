// A card that waits for a trigger (its pending trigger code is the trigger's) while a triggered action resolves:
// the life-of-permanents pact sacrifices the death-spite knight as it blocks, in the middle of the pact's own
// resolution. The knight leaves its record of the combat, which waits for the to-graveyard trigger, and no card
// acts on a trigger while a triggered action resolves: the offer passes the record over instead of offering it
// again and again, and the record acts at the next offer, once nothing resolves. The board is the same whoever
// holds the pact, in the duel and in the computer's look-ahead.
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
    void fresh_board()
    {
        TearDown();
        screen = CardScreen{};
        human = Human{};
        SetUp();
    }

    struct Board {
        int seat;      // the pact's and the knight's player
        int knight;
        int pact;
        int attacker;  // the other player's attacker the knight blocks
    };
    // The pact's player blocks in the other player's combat damage step with the knight, which holds the lowest
    // slot of its player's permanents; the pact has noted one damage to its player.
    Board lay_board(int seat)
    {
        const int other = 1 - seat;
        g_current_player = other;
        g_current_phase = PHASE_COMBAT_DAMAGE;
        Board board{seat, -1, -1, -1};
        board.knight = place(seat, row_of("card_440"), -1, STATE_BLOCKING);
        board.pact = place(seat, row_of("card_431"));
        lands(seat, COLOR_BLACK, 1);
        board.attacker = place(other, bear_row, -1, STATE_ATTACKING);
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
};

TEST_F(WaitingTriggerCardTest, TheKnightsRecordIsPassedOverWhileThePactResolvesAndActsAtTheNextOffer)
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
        ASSERT_EQ(count_row(c.seat, record_row()), 1) << "the knight's record waits";
        EXPECT_TRUE(is_in_play(1 - c.seat, board.attacker)) << "not yet";

        // The next offer of the trigger, with nothing resolving: the record destroys the attacker and is gone.
        offer_trigger(c.seat, TRIGGER_TO_GRAVEYARD);
        regenerate_or_graveyard_triggers();
        EXPECT_EQ(count_row(c.seat, record_row()), 0);
        EXPECT_FALSE(is_in_play(1 - c.seat, board.attacker)) << "the attacker the knight blocked";
        EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
        EXPECT_EQ(screen.shown_in_simulation, 0);
    }
}

// The knight destroyed by a triggered action: its death is finished in the graveyard pass that ends the action's
// resolution, where the pending-kill handler is at work. The handler finishes deaths waiting for the graveyard
// order and nothing else: the record the knight leaves there is passed over, not removed unused, and destroys the
// attacker at the next offer.
TEST_F(WaitingTriggerCardTest, TheRecordOfAKnightDestroyedByATriggeredActionIsNotRemovedUnused)
{
    for (const int seat : {0, 1})
        for (const bool trial : {false, true}) {
            SCOPED_TRACE(std::string(seat == 0 ? "the human's knight" : "the computer's knight") +
                         (trial ? " in the computer's look-ahead" : " in the duel"));
            fresh_board();
            const Board board = lay_board(seat);
            CardRecipe recipe;
            recipe.type = CARD_TYPE_ENCHANTMENT;
            const int knight = board.knight;
            const int executioner = place(seat, define_scripted(recipe, [knight](int p, int c, int e) {
                if (g_trigger_condition != TRIGGER_TURN_ENDS || !is_subject(p, c) || g_current_turn != p) return 0;
                if (e == EVENT_WANTS_TO_ACT) g_event_result |= 2;
                if (e == EVENT_ACT_NOW) kill_card(p, knight, KILL_DESTROY);
                return 0;
            }));
            g_duel_ai_mode_state = trial ? 1 : 0;
            offer_trigger(seat, TRIGGER_TURN_ENDS);
            g_duel_ai_mode_state = 0;
            EXPECT_FALSE(alive(seat, board.knight)) << "destroyed by the executioner";
            EXPECT_EQ(duel_question_loops_caught(), 0) << duel_question_last_loop();
            EXPECT_EQ(count_row(seat, record_row()), 1) << "the knight's record waits";

            offer_trigger(seat, TRIGGER_TO_GRAVEYARD);
            regenerate_or_graveyard_triggers();
            EXPECT_EQ(count_row(seat, record_row()), 0);
            EXPECT_FALSE(is_in_play(1 - seat, board.attacker)) << "the attacker the knight blocked";
            (void)executioner;
        }
}

}  // namespace
}  // namespace cardfx
