// The effect cards the duel puts in play are hidden or named. The elder whose ability any player may use leaves a
// card in the other player's territory: the computer's is for the computer's own use and stands out of view unless
// the player asks to see hidden effect cards, and then it is named for what it is, as the human's is always. And
// every effect card that seeded duels over every implemented row put in play has its name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "../../tools/duel_headless/headless_duel.h"
#include "../../tools/duel_headless/row_decks.h"
#include "drawn_board_kit.h"
#include "screen_shot_kit.h"
#include "cards/card_registry.h"
#include "cards/enchantments_control.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duelscreen/duel_card_names.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_small_card.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using boardkit::kInPlay;

class EffectCardNames : public boardkit::DrawnBoardScreen {
protected:
    void TearDown() override
    {
        g_duel_interface_options.show_invisible_effect_cards = 0;
        boardkit::DrawnBoardScreen::TearDown();
    }
    static int elder_row()
    {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if (std::string(g_card_function_names[row]) == "card_439") return row;
        return -1;
    }
    // The elder put into play for the player as the engine puts a card into play; answers the slot of its
    // mirror in the other player's array, -1 when none.
    static int elder_for(int player)
    {
        const int slot = add_card_to_hand(player, elder_row());
        process_card_enters_play(player, slot);
        const int other = 1 - player;
        for (int c = 0; c < g_active_cards_count[other]; ++c)
            if (global_card_instances[other][c].internal_card_id == g_duel_generated_internal_card_id_25) return c;
        return -1;
    }
    // The card window of the pair in its player's territory, shown; null when none is.
    static HWND shown_in_territory(int player, int card)
    {
        const int pair[2] = {player, card};
        HWND window = nullptr;
        find_battlefield_card_window(g_duel_windows.territory[player], pair, nullptr, &window);
        return window != nullptr && IsWindowVisible(window) ? window : nullptr;
    }
};

TEST_F(EffectCardNames, TheElderLeavesTheComputerACardOnlyInViewWhenAskedForAndNamedThenAsThePlayersIs)
{
    bind_card_behaviours();
    ASSERT_GE(elder_row(), 0);
    const std::string title = "Galeroot Elder's ability";
    for (const int elder_player : {0, 1}) {
        SCOPED_TRACE(elder_player == 0 ? "the player's elder" : "the computer's elder");
        open(1);
        reset_duel_globals();
        const int other = 1 - elder_player;
        const int mirror = elder_for(elder_player);
        ASSERT_GE(mirror, 0);
        for (const int asked : {0, 1}) {
            SCOPED_TRACE(asked ? "hidden effect cards shown" : "hidden effect cards left out");
            g_duel_interface_options.show_invisible_effect_cards = asked;
            notify_duel_action(nullptr, 255);
            const bool in_view = shown_in_territory(other, mirror) != nullptr;
            shotkit::save(duelshot::take_picture(duelkit::VideoEnvironment::renderer()),
                          std::string("effect_card_elder_") + (elder_player == 0 ? "players" : "computers") +
                              (asked ? "_hidden_shown.png" : "_hidden_left_out.png"));
            EXPECT_EQ(in_view, other == 0 || asked == 1);
            EXPECT_EQ(get_displayed_card_name(other, mirror), title);
            SpecialEffectCard card{};
            RawCardRecord record{};
            ASSERT_EQ(compose_special_effect_card(&card, &record, g_legacy_display_internal_card_id, other, mirror), 1);
            EXPECT_EQ(std::string(card.title), title);
            EXPECT_NE(std::string(card.rules).find("1 damage to each player"), std::string::npos) << card.rules;
        }
    }
}

// Every effect card in play at any play event of seeded duels over every implemented row: the title the duel screen
// writes on the card in a territory is not empty (hidden ones included, which the player may ask to see).
TEST_F(EffectCardNames, EveryEffectCardTheDuelsPutInPlayHasAName)
{
    headless::use_catalogue_table();
    headless::fill_card_record_codes_from_catalogue();
    struct Watch {
        std::map<int, std::string> unnamed;  // effect row -> a card that was in play without a name
        std::set<int> seen;
        static void observe(void* context, const DuelPlayEvent&)
        {
            Watch* self = static_cast<Watch*>(context);
            for (int p = 0; p < DUEL_PLAYERS; ++p)
                for (int c = 0; c < g_active_cards_count[p]; ++c) {
                    const CardInstance& i = global_card_instances[p][c];
                    if (i.internal_card_id < CARD_FIRST_EFFECT_ROW || i.internal_card_id >= CARD_FIXED_ROWS) continue;
                    if (!is_in_play(p, c) || i.internal_card_id == g_stack_proxy_internal_card_id) continue;
                    if (i.internal_card_id == g_damage_card_internal_card_id && i.amount == 0) continue;
                    self->seen.insert(i.internal_card_id);
                    const int shown_as = global_cards_data[i.internal_card_id].card_id;
                    // The card back and the ability on the stack have titles of their own.
                    if (shown_as == g_card_back_display_internal_card_id || shown_as == g_activation_display_internal_card_id)
                        continue;
                    refresh_duel_display_cache();
                    char title[300];
                    format_special_effect_small_card_title(title, sizeof title, shown_as, p, c);
                    if (title[0] == '\0')
                        self->unnamed[i.internal_card_id] = std::string(global_cards_data[i.internal_card_id].short_name) +
                                                            " (picture " + std::to_string(i.display_id & 0xffff) + ")";
                }
        }
    } watch;
    const std::vector<int> rows = headless::implemented_rows();
    const int games = static_cast<int>(headless::row_slices(rows).size());
    for (int game = 0; game < 4 * games; ++game) {
        headless::DuelSetup setup;
        setup.seed = 17 + game / games;
        setup.game = game;
        setup.chooser_plays_computer = true;
        setup.human = headless::build_game_row_deck(rows, setup.seed, game, 0, "human");
        setup.computer = headless::build_game_row_deck(rows, setup.seed, game, 1, "computer");
        setup.play_listener = &Watch::observe;
        setup.play_listener_context = &watch;
        headless::Transcript transcript;
        headless::play_one_duel(setup, &transcript);
    }
    std::string unnamed;
    for (const auto& [row, what] : watch.unnamed) unnamed += what + "\n";
    EXPECT_EQ(unnamed, "");
    std::string met;
    for (int row : watch.seen) met += std::string(global_cards_data[row].short_name) + ", ";
    EXPECT_GE(watch.seen.size(), 25u) << "effect rows met: " << met;
    EXPECT_EQ(watch.seen.count(g_duel_generated_internal_card_id_25), 1u) << "the elder's card met: " << met;
}

}  // namespace
