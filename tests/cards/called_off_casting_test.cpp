// A spell or ability called off at a question that comes after its payment costs nothing, for both players: the
// cost paid in full, then the question that follows (an aura's creature, a spell's target, an ability's target,
// a colour) answered with Cancel by the human, or by a chooser in the computer's seat (the computer itself always
// answers a question that has a legal answer). Every mana source tapped for it untaps, the pool is as it was, and nothing is left to burn:
// the life is the same when the phase ends. (The payment's own Cancel is the table of the X costs.) An upkeep payment
// the human cancels after a source took more than its tap costs nothing either, as the same payment for a spell does;
// and the sacrifice a spell asks for as it is cast is a question with a Cancel that costs nothing.
#include <functional>
#include <string>

#include "card_fixture.h"
#include "cards/card_frame.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_responses.h"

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

// What the human's upkeep payment is begun with before its Cancel: a mana source whose use takes more than its tap.
struct PaidWith {
    const char* what;
    const char* behaviour;
    int swamps;  // the swamps that make the cost payable beside it
};
const PaidWith kUpkeepSources[] = {
    {"the alchemist, an artifact given up for two black", "card_366", 1},
    {"the falls, one damage to their player", "card_257", 2},
};

// An upkeep payment called off costs nothing, whatever its sources took: the colossus's three black, begun with the
// alchemist's sacrifice or the falls' damage and then the human's Cancel, leaves the board as it was, as the same
// payment for a spell does. The upkeep counts as not paid.
TEST_F(CalledOffCastingTest, AnUpkeepPaymentCalledOffGivesBackWhatItsSourcesTook)
{
    for (const PaidWith& with : kUpkeepSources)
        for (const bool upkeep : {true, false}) {
            SCOPED_TRACE(std::string(with.what) + (upkeep ? ", the colossus's upkeep" : ", a spell of three black"));
            fresh_board();
            g_current_player = 0;
            g_event_player = 0;
            g_current_phase = upkeep ? PHASE_UPKEEP : PHASE_MAIN;
            CardRecipe relic;
            relic.type = CARD_TYPE_ARTIFACT;
            relic.colors = CARD_COLOR_COLORLESS;
            relic.colored_cost = 0;
            relic.generic_cost = 2;
            relic.function = card_dummy;
            relic.function_name = "card_dummy";
            const int artifact = place(0, define_card(relic));
            const int source = place(0, row_of(with.behaviour));
            card(0, source).mana_color = 0x3e;  // the falls make any colour (the alchemist's is its own)
            const int first_swamp = lands(0, COLOR_BLACK, with.swamps);
            int paying = -1;
            if (upkeep) {
                paying = place(0, row_of("card_420"));
                reset_upkeep_costs();
                ASSERT_TRUE(card(0, paying).cost_flags & COST_UPKEEP_DUE);
            } else {
                CardRecipe spell;
                spell.colors = CARD_COLOR_BLACK;
                spell.colored_cost = 3;
                spell.generic_cost = 0;
                paying = in_hand(0, define_card(spell));
            }
            reassess_all_cards_and_mana();
            // The source is clicked, its questions answered (the artifact, black), then the payment is cancelled.
            human.payment_answers.push_back(DuelChoiceAnswer{0, 0, source, -1, 0});
            human.pick(0, artifact);
            screen.colors.push_back(COLOR_BLACK);
            human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
            const int life = g_life[0];
            g_spell_fizzled = 0;
            if (upkeep) {
                EXPECT_EQ(activate(0, 0, paying), 1);
                EXPECT_FALSE(card(0, paying).cost_flags & COST_UPKEEP_PAID) << "the upkeep is not paid";
            } else {
                EXPECT_EQ(put_card_on_stack(0, paying, 0), 0);
            }
            deal_pending_damage();
            EXPECT_FALSE(tapped(0, source)) << "the source untapped";
            EXPECT_TRUE(alive(0, artifact) && is_in_play(0, artifact)) << "the artifact back in play";
            EXPECT_EQ(zone_size(global_graveyard_slots[0]), 0);
            EXPECT_EQ(g_life[0], life);
            for (int i = 0; i < with.swamps; ++i) EXPECT_FALSE(tapped(0, first_swamp + i)) << "swamp " << i;
            EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0) << "nothing floats";
            EXPECT_EQ(g_mana_payment_record_depth, 0);
        }
}

// Gift to the Hungry Dark asks for its sacrifice as it is cast with a Cancel, as every question of a casting does;
// Cancel costs nothing: the black paid for it comes back, the card goes back to the hand and every creature stays.
TEST_F(CalledOffCastingTest, TheGiftsSacrificeOffersCancelAndCancelCostsNothing)
{
    g_current_player = 0;
    const int bear = creature(0);
    const int swamp = lands(0, COLOR_BLACK, 1);
    const int gift = in_hand(0, row_of("card_232"));
    reassess_all_cards_and_mana();
    human.cancel();
    const int hand = g_duel_summary[SUMMARY_HAND];
    g_spell_fizzled = 0;
    EXPECT_EQ(put_card_on_stack(0, gift, 0), 0) << "called off";
    ASSERT_FALSE(human.requests.empty());
    const DuelChoiceRequest& sacrifice = human.requests.back();
    EXPECT_TRUE(Human::is_target_pick(sacrifice));
    EXPECT_TRUE(sacrifice.request_mode & 1) << "the question shows its Cancel";
    EXPECT_TRUE(alive(0, bear) && is_in_play(0, bear));
    EXPECT_FALSE(tapped(0, swamp)) << "the black comes back";
    EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0);
    EXPECT_EQ(card(0, gift).state & (STATE_ON_STACK | STATE_IN_PLAY), 0u) << "back in the hand";
    EXPECT_EQ(g_duel_summary[SUMMARY_HAND], hand);
    EXPECT_EQ(g_stack_size, 0);
    EXPECT_EQ(g_mana_payment_record_depth, 0);
}

}  // namespace
}  // namespace cardfx
