// A spell or ability called off at a question that comes after its payment costs nothing, for both players: the
// cost paid in full, then the question that follows (an aura's creature, a spell's target, an ability's target,
// a colour) answered with Cancel by the human, or by a chooser in the computer's seat (the computer itself always
// answers a question that has a legal answer). Every mana source tapped for it untaps, the pool is as it was, and nothing is left to burn:
// the life is the same when the phase ends. (The payment's own Cancel is the table of the X costs.)
#include <functional>
#include <string>

#include "card_fixture.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"

namespace cardfx {
namespace {

class CalledOffCastingTest : public CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        load_global_ui_strings(DUEL_UI_STRINGS_FILE);
        duel_texts_forget();
    }

    // A plain creature of the catalogue (a test row would take the place of a catalogue card the table uses).
    static int creature(int player)
    {
        return place(player, row_with_id(kPlainCreatureId));
    }
    static constexpr int kPlainCreatureId = 95;

    // A chooser in the computer's seat that cancels every target it is asked for (and passes otherwise).
    static constexpr ComputerSideChooser kCancellingSeat{
        [](void*, int) { return -1; }, [](void*, int) { return 0; }, [](void*, int) {}, nullptr,
        [](void*, const CardTargetPair*, int) { return -1; }};

    // One column: the card, what its cost takes, and the question after the payment that calls it off.
    struct Column {
        const char* question;
        const char* behaviour;
        int color;        // its lands' colour
        int lands;        // lands its cost takes
        bool ability;     // in play and activated; else cast from the hand
        bool computer;    // a chooser in the computer's seat can cancel it (a target)
        // The human's answers up to the question, which the human then cancels.
        std::function<void(CalledOffCastingTest&, int player)> human_answers;
    };

    static std::vector<Column> columns()
    {
        const auto cancel_the_target = [](CalledOffCastingTest& t, int) { t.human.cancel(); };
        return {
            {"an aura's creature", "card_115", COLOR_GREEN, 1, false, true, cancel_the_target},
            {"a spell's target", "card_221", COLOR_RED, 2, false, true, cancel_the_target},
            {"an ability's target", "card_400", COLOR_RED, 2, true, true, cancel_the_target},
            // The colour comes after the target is picked.
            {"an ability's colour", "card_602", COLOR_RED, 2, true, false,
             [](CalledOffCastingTest& t, int player) {
                 t.human.pick(player, 0);
                 t.screen.colors.push_back(-1);
             }},
        };
    }
};

TEST_F(CalledOffCastingTest, CalledOffAtTheQuestionAfterItsPaymentItCostsNothing)
{
    for (const Column& column : columns())
        for (const int player : {0, 1}) {
            if (player == 1 && !column.computer) continue;
            SCOPED_TRACE(std::string(column.question) + (player == 0 ? ", the human cancels" : ", the computer"));
            fresh_board();
            g_current_player = player;
            g_current_phase = PHASE_MAIN;
            // Slot 0: the player's own creature, there to be aimed at (the colour's target).
            EXPECT_EQ(creature(player), 0);
            creature(1 - player);
            const int first_land = lands(player, column.color, column.lands);
            const int row = row_of(column.behaviour);
            const int slot = column.ability ? place(player, row) : in_hand(player, row);
            reassess_all_cards_and_mana();
            if (player == 0) {
                column.human_answers(*this, player);
            } else {
                // A chooser in the computer's seat cancels the target.
                duel_set_computer_side_chooser(&kCancellingSeat);
            }
            const int life = g_life[player];
            const int payments_before = human.payments();

            const bool done = column.ability ? activate_and_resolve(player, slot) : cast(player, slot);
            duel_set_computer_side_chooser(nullptr);
            EXPECT_FALSE(done);
            if (player == 0) {
                EXPECT_GE(human.payments(), payments_before + column.lands) << "paid in full first";
            }
            for (int i = 0; i < column.lands; ++i) EXPECT_FALSE(tapped(player, first_land + i)) << "land " << i;
            if (column.ability) {
                EXPECT_FALSE(tapped(player, slot)) << "the card itself";
            } else {
                EXPECT_EQ(card(player, slot).state & (STATE_ON_STACK | STATE_IN_PLAY), 0u) << "back in the hand";
            }
            EXPECT_EQ(g_raw_mana_available[player][COLOR_ANY], 0) << "nothing floats";
            EXPECT_EQ(g_stack_size, 0);
            g_current_phase = PHASE_MAIN_AFTER_COMBAT;
            resolve_mana_burn();
            EXPECT_EQ(g_life[player], life) << "no mana burns at the phase's end";
        }
}

// Called off twice in a row, the casting still costs nothing: each cancel gives back its own casting's mana and
// never another's. A second cancel that gave back the first casting's mana again would leave two mana floating
// and burn the player 2.
TEST_F(CalledOffCastingTest, AnAuraCalledOffTwiceLeavesNothingToBurn)
{
    creature(0);
    const int grove = lands(0, COLOR_GREEN, 1);
    const int vines = in_hand(0, row_of("card_115"));
    const int life = g_life[0];
    for (int attempt = 0; attempt < 2; ++attempt) {
        human.cancel();
        EXPECT_FALSE(cast(0, vines));
        EXPECT_FALSE(tapped(0, grove)) << "attempt " << attempt;
        EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0) << "attempt " << attempt;
    }
    g_current_phase = PHASE_MAIN_AFTER_COMBAT;
    resolve_mana_burn();
    EXPECT_EQ(g_life[0], life);
}

}  // namespace
}  // namespace cardfx
