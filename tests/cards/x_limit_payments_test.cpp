// X costs that a card limits: a boost bought at most twice a turn, as many lands or targets as there are, wind
// counters up to a maximum. The limit caps X and is not owed: the human ends the payment at any X from 1 to the
// limit with Done, offered as soon as X is at least 1, so that no mana is left floating to burn, or takes it all
// back with Cancel; the computer's X never passes the limit, however much mana it has.
#include <functional>
#include <string>
#include <vector>

#include "card_fixture.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_mana.h"

namespace cardfx {
namespace {

class XLimitTest : public CardTest {
protected:
    // The payment's prompt reads the shipped UI strings.
    void SetUp() override
    {
        CardTest::SetUp();
        load_global_ui_strings(DUEL_UI_STRINGS_FILE);
        duel_texts_forget();
    }

    struct Case {
        const char* behaviour;
        int color;           // the lands that pay it are of this colour
        int colored;         // coloured mana its cost asks besides X
        int x_color;         // the colour its X is paid in (the computer's spare mana)
        int human_limit;     // the limit the human's payment shows, -1 none
        int computer_limit;  // the limit the computer's X keeps to, -1 none (not checked)
        int computer_lands;  // lands of its colour the computer has besides its spare mana
        // Puts the card and what it needs (targets, counters, the turn and phase) in place for the player;
        // answers the card's slot.
        std::function<int(int player)> set_up;
        std::function<bool(int player, int card)> use;
        // The human's X of 1 took effect.
        std::function<void(int player, int card)> x_of_one;
        // Cancelled after X = 1: nothing of the use took effect.
        std::function<void(int player, int card)> cancelled;
    };

    static int creature_row(int16_t power_value, int16_t toughness_value)
    {
        CardRecipe recipe;
        recipe.power = power_value;
        recipe.toughness = toughness_value;
        return define_card(recipe);
    }

    // The prompt line "X paid so far", with its numbers.
    static std::string x_so_far(int paid, int limit)
    {
        std::string text = prompt_line(DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA", limit == -1 ? 1 : 2);
        EXPECT_NE(text.find("%d"), std::string::npos) << "the shipped line: " << text;
        for (int value : {paid, limit}) {
            const size_t at = text.find("%d");
            if (at != std::string::npos) text.replace(at, 2, std::to_string(value));
        }
        return text;
    }

    std::vector<Case> cases()
    {
        const auto activate_it = [](int player, int card) { return activate_and_resolve(player, card); };
        const auto cast_it = [](int player, int card) { return cast(player, card); };
        const auto own_turn = [](int player) {
            g_current_player = player;
            g_current_phase = PHASE_MAIN;
        };
        // The wind-up creatures in their controller's upkeep, with counters short of their maximum.
        const auto wound_down = [own_turn](const char* behaviour, int counters) {
            return [own_turn, behaviour, counters](int player) {
                own_turn(player);
                const int charger = enter(player, row_of(behaviour));
                card(player, charger).state &= ~(STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
                set_special_counters(player, charger, counters);
                g_event_player = player;
                g_current_phase = PHASE_UPKEEP;
                return charger;
            };
        };
        const auto counters_are = [](int expected) {
            return [expected](int player, int card) { EXPECT_EQ(C_get_special_counters(player, card), expected); };
        };
        const auto one_more_power = [](const char* behaviour) {
            return [behaviour](int player, int card) {
                EXPECT_EQ(power(player, card), global_cards_data[row_of(behaviour)].power + 1);
            };
        };
        // X creatures of the opponent to tap; the human aims at the first. Answers the spell in the hand.
        const auto tapper = [this, own_turn](const char* behaviour, int creatures) {
            return [this, own_turn, behaviour, creatures](int player) {
                own_turn(player);
                int first = -1;
                for (int i = 0; i < creatures; ++i) {
                    const int slot = place(1 - player, creature_row(2, 2));
                    if (first == -1) first = slot;
                }
                first_target_ = first;
                human.pick(1 - player, first);
                return in_hand(player, row_of(behaviour));
            };
        };
        const auto first_target_tapped = [this](int player, int) { EXPECT_TRUE(tapped(1 - player, first_target_)); };
        const auto first_target_untapped = [this](int player, int) { EXPECT_FALSE(tapped(1 - player, first_target_)); };
        const auto power_as_printed = [](const char* behaviour) {
            return [behaviour](int player, int card) {
                EXPECT_EQ(power(player, card), global_cards_data[row_of(behaviour)].power);
            };
        };
        // A spell cancelled is back in its owner's hand.
        const auto back_in_hand = [](const std::function<void(int, int)>& also) {
            return [also](int player, int card) {
                EXPECT_EQ(global_card_instances[player][card].state & (STATE_ON_STACK | STATE_IN_PLAY), 0u);
                also(player, card);
            };
        };
        return {
            {"card_097", COLOR_BLACK, 0, COLOR_BLACK, 2, 2, 0,
             [own_turn](int player) {
                 own_turn(player);
                 return place(player, row_of("card_097"));
             },
             activate_it, one_more_power("card_097"), power_as_printed("card_097")},
            // Without a double click its X has no limit: Done still ends it.
            {"card_030", COLOR_RED, 0, COLOR_RED, -1, -1, 0,
             [own_turn](int player) {
                 own_turn(player);
                 return place(player, row_of("card_030"));
             },
             activate_it, one_more_power("card_030"), power_as_printed("card_030")},
            // As many lands as the chooser may aim at: the human's 2 and the opponent's tapped one; the computer
            // aims at its own lands only.
            {"card_383", COLOR_GREEN, 0, COLOR_COLORLESS, 3, 2, 2,
             [this, own_turn](int player) {
                 own_turn(player);
                 const int loom = place(player, row_of("card_383"));
                 first_target_ = place(1 - player, basic_land_row(COLOR_GREEN), -1, STATE_TAPPED);
                 human.pick(1 - player, first_target_);
                 return loom;
             },
             activate_it, first_target_untapped,
             [this](int player, int) { EXPECT_TRUE(tapped(1 - player, first_target_)); }},
            {"card_200", COLOR_GREEN, 0, COLOR_COLORLESS, 2, 2, 0, wound_down("card_200", 5), activate_it,
             counters_are(6), counters_are(5)},
            {"card_385", COLOR_GREEN, 0, COLOR_COLORLESS, 3, 3, 0, wound_down("card_385", 1), activate_it,
             counters_are(2), counters_are(1)},
            // As many crags as there are: the human's 4 and the opponent's one; the computer pays from its pool.
            {"card_418", COLOR_RED, 2, COLOR_COLORLESS, 5, 1, 0,
             [this, own_turn](int player) {
                 own_turn(player);
                 first_target_ = place(1 - player, basic_land_row(COLOR_RED));
                 human.pick(1 - player, first_target_);
                 return in_hand(player, row_of("card_418"));
             },
             cast_it, [this](int player, int) { EXPECT_FALSE(alive(1 - player, first_target_)); },
             back_in_hand([this](int player, int) { EXPECT_TRUE(alive(1 - player, first_target_)); })},
            {"card_524", COLOR_GREEN, 1, COLOR_COLORLESS, 2, 2, 0, tapper("card_524", 2), cast_it, first_target_tapped,
             back_in_hand(first_target_untapped)},
            {"card_503", COLOR_WHITE, 2, COLOR_COLORLESS, 3, 3, 0, tapper("card_503", 3), cast_it, first_target_tapped,
             back_in_hand(first_target_untapped)},
        };
    }

    int first_target_ = -1;
};

TEST_F(XLimitTest, TheHumanEndsALimitedXAtOneWithDoneOfferedOnceXIsOne)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.behaviour);
        fresh_board();
        // One land more than it takes: the payment ends because the human says so, not for want of mana.
        const int first_land = lands(0, c.color, c.colored + 2);
        const int slot = c.set_up(0);
        reassess_all_cards_and_mana();
        for (int i = 0; i <= c.colored; ++i) human.payment_answers.push_back(DuelChoiceAnswer{0, 0, first_land + i, -1, 0});
        human.payment_answers.push_back(Human::finish());
        ASSERT_TRUE(c.use(0, slot));
        int tapped_lands = 0;
        for (int i = 0; i < c.colored + 2; ++i) tapped_lands += tapped(0, first_land + i);
        EXPECT_EQ(tapped_lands, c.colored + 1);
        EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0) << "nothing is left floating to burn";
        // The payment's questions: Cancel alone while X is 0 or coloured mana is owed, then Done as well.
        std::vector<int> modes;
        for (const DuelChoiceRequest& request : human.requests)
            if (Human::is_payment(request)) modes.push_back(request.request_mode);
        std::vector<int> expected(static_cast<size_t>(c.colored + 1), 1);
        expected.push_back(3);
        EXPECT_EQ(modes, expected);
        ASSERT_FALSE(human.payment_prompts.empty());
        EXPECT_NE(human.payment_prompts.back().find(x_so_far(1, c.human_limit)), std::string::npos)
            << human.payment_prompts.back();
        EXPECT_NE(human.payment_prompts.front().find(x_so_far(0, c.human_limit)), std::string::npos)
            << human.payment_prompts.front();
        c.x_of_one(0, slot);
    }
}

// Cancel once X is 1 (Done offered) gives back every mana the payment took: no land stays tapped, nothing floats
// to burn, and the use takes no effect.
TEST_F(XLimitTest, CancelAfterXIsOneLeavesNoLandTappedAndNothingToBurn)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.behaviour);
        fresh_board();
        const int first_land = lands(0, c.color, c.colored + 2);
        const int slot = c.set_up(0);
        reassess_all_cards_and_mana();
        for (int i = 0; i <= c.colored; ++i)
            human.payment_answers.push_back(DuelChoiceAnswer{0, 0, first_land + i, -1, 0});
        human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
        const int life = g_life[0];
        EXPECT_FALSE(c.use(0, slot));
        ASSERT_FALSE(human.payment_prompts.empty());
        EXPECT_NE(human.payment_prompts.back().find(x_so_far(1, c.human_limit)), std::string::npos)
            << "cancelled at X = 1: " << human.payment_prompts.back();
        for (int i = 0; i < c.colored + 2; ++i) EXPECT_FALSE(tapped(0, first_land + i)) << "land " << i;
        EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0) << "nothing floats";
        g_current_phase = PHASE_MAIN_AFTER_COMBAT;
        resolve_mana_burn();
        EXPECT_EQ(g_life[0], life) << "no mana burn";
        c.cancelled(0, slot);
    }
}

// The cancel table's other column: paid in full (X of 1, Done), then Cancel at the target that follows the
// payment. The use is called off after all it cost was paid, and it still costs nothing.
TEST_F(XLimitTest, CancelAtTheTargetAfterThePaymentLeavesNoLandTappedAndNothingToBurn)
{
    int columns = 0;
    for (const Case& c : cases()) {
        fresh_board();
        const int first_land = lands(0, c.color, c.colored + 2);
        const int slot = c.set_up(0);
        if (human.answers.empty()) continue;  // no target follows its payment
        ++columns;
        SCOPED_TRACE(c.behaviour);
        human.answers.clear();
        human.cancel();
        reassess_all_cards_and_mana();
        for (int i = 0; i <= c.colored; ++i)
            human.payment_answers.push_back(DuelChoiceAnswer{0, 0, first_land + i, -1, 0});
        human.payment_answers.push_back(Human::finish());
        const int life = g_life[0];
        EXPECT_FALSE(c.use(0, slot));
        EXPECT_EQ(human.payments(), c.colored + 2) << "paid in full before the target was asked";
        EXPECT_GE(human.target_picks(), 1);
        for (int i = 0; i < c.colored + 2; ++i) EXPECT_FALSE(tapped(0, first_land + i)) << "land " << i;
        EXPECT_EQ(g_raw_mana_available[0][COLOR_ANY], 0) << "nothing floats";
        g_current_phase = PHASE_MAIN_AFTER_COMBAT;
        resolve_mana_burn();
        EXPECT_EQ(g_life[0], life) << "no mana burn";
        c.cancelled(0, slot);
    }
    EXPECT_GE(columns, 3) << "the cases whose target follows the payment";
}

TEST_F(XLimitTest, ADoneNotOfferedIsRefusedAndCancelGivesTheLandBack)
{
    const Case c = cases().front();
    fresh_board();
    const int first_land = lands(0, c.color, 2);
    const int slot = c.set_up(0);
    reassess_all_cards_and_mana();
    // Done while X is 0 is not offered: it is refused and the question asked again; then a land, then Cancel.
    human.payment_answers.push_back(Human::finish());
    human.payment_answers.push_back(DuelChoiceAnswer{0, 0, first_land, -1, 0});
    human.payment_answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    EXPECT_FALSE(c.use(0, slot));
    EXPECT_EQ(human.payments(), 3);
    EXPECT_EQ(power(0, slot), global_cards_data[row_of(c.behaviour)].power);
    EXPECT_FALSE(tapped(0, first_land)) << "the land the cancelled payment tapped is untapped";
    EXPECT_EQ(g_raw_mana_available[0][COLOR_BLACK], 0);
}

TEST_F(XLimitTest, TheComputersXKeepsToTheLimitWithMoreManaThanThat)
{
    at_every_level([&] {
        for (const Case& c : cases()) {
            if (c.computer_limit == -1) continue;
            SCOPED_TRACE(c.behaviour);
            fresh_board();
            // Its lands are some cards' limit; the rest of its mana floats in its pool, ten more than the limit.
            const int first_land = c.computer_lands > 0 ? lands(1, c.color, c.computer_lands) : -1;
            const int slot = c.set_up(1);
            produce_mana(1, c.color, c.colored);
            produce_mana(1, c.x_color, 10);
            const int floating = g_raw_mana_available[1][COLOR_ANY];
            reassess_all_cards_and_mana();
            // Whether its spell then finds the targets a search would have recorded for it is not this test's matter.
            c.use(1, slot);
            int spent = floating - g_raw_mana_available[1][COLOR_ANY];
            for (int i = 0; i < c.computer_lands; ++i) spent += tapped(1, first_land + i);
            EXPECT_EQ(spent, c.colored + c.computer_limit);
        }
    });
}

}  // namespace
}  // namespace cardfx
