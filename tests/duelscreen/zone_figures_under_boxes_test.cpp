// Every box and question the engine opens stands over the board as the duel holds it when it opens, though the
// engine changed the duel after it last told the screen: while it is up, each window the player reads beside it
// paints the duel's own figures (both lives and poison counters, both mana pools, both libraries' counts and
// graveyards' top cards, the human's hand and both territories, each card shown there as the duel has it). The
// boxes are opened as the engine opens them, through the screen's table.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/card_db.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_territory_window.h"
#include "support/board_sight.h"
#include "duel_dialog_kit.h"

DIALOG_DRIVE_TEST_FILE();

namespace {

constexpr int kCreatureSlot = 10, kHandSlots[2] = {40, 41};

class BoardUnderBoxes : public dialogkit::DuelDialogFixture {
protected:
    int creature = -1;
    int land = -1;

    void SetUp() override
    {
        dialogkit::DuelDialogFixture::SetUp();
        creature = duelkit::row_with_type(CARD_TYPE_CREATURE);
        land = 3;  // a basic land row
        ValdrenneShowWindow(main, SW_SHOW);
        for (HWND hand : g_duel_windows.hand) ValdrenneShowWindow(hand, SW_SHOW);
    }

    static void library_of(int player, int cards, int row)
    {
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[player][i] = i < cards ? row : -1;
    }

    // The duel as the screen was last told of it; then the duel goes on without telling it: lives lost, poison,
    // mana made, a card drawn, a card put into a graveyard, a land tapped, a creature damaged, a card of the hand
    // put into play.
    void board_told_then_moved()
    {
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            g_life[p] = 20;
            g_poison_counters[p] = 0;
            for (int& amount : g_raw_mana_available[p]) amount = 0;
            library_of(p, 12, creature);
            global_graveyard_slots[p][0] = land;
            global_graveyard_slots[p][1] = -1;
            for (int slot = 0; slot < 3; ++slot) put_in_play(p, slot, land);
            put_in_play(p, kCreatureSlot, creature);
        }
        for (int slot : kHandSlots) {
            put_in_play(0, slot, creature);
            global_card_instances[0][slot].state = 0;  // in the hand
        }
        notify_duel_action(nullptr, 255);
        for (int k = 0; k < 3; ++k) dialogkit::frame();

        g_life[0] = 10;
        g_life[1] = 5;
        g_poison_counters[0] = 2;
        g_raw_mana_available[1][3] = 4;
        g_raw_mana_available[0][5] = 1;
        library_of(0, 11, creature);
        global_graveyard_slots[1][1] = creature;
        global_graveyard_slots[1][2] = -1;
        global_card_instances[1][0].state |= STATE_TAPPED;
        global_card_instances[0][kCreatureSlot].damage = 1;
        global_card_instances[0][kHandSlots[0]].state = STATE_IN_PLAY;
    }
};

int card_id_of_row(int row)
{
    return row >= 0 ? global_cards_data[row].card_id : -1;
}

std::set<int> slots_shown(HWND zone, int player, std::string* differs)
{
    std::set<int> shown;
    HWND cards[TERRITORY_MAX_CARDS];
    const int n = zone == g_duel_windows.hand[0] ? 0 : territory_card_windows(zone, cards, TERRITORY_MAX_CARDS);
    std::vector<HWND> windows(cards, cards + n);
    if (zone == g_duel_windows.hand[0])
        for (HWND w = ValdrenneGetWindow(zone, GW_CHILD); w != nullptr; w = ValdrenneGetWindow(w, GW_HWNDNEXT))
            windows.push_back(w);
    for (HWND window : windows) {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        if (std::string(name) != "TOLVAGAME_CardClass" || !IsWindowVisible(window)) continue;
        int pair[2] = {-1, -1};
        card_window_pair(window, pair);
        if (pair[0] != player || pair[1] < 0) continue;
        shown.insert(pair[1]);
        const auto* painted =
            reinterpret_cast<const CardInstance*>(ValdrenneGetWindowLongPtrA(window, CARD_WINDOW_SNAPSHOT));
        if (painted == nullptr || !card_snapshots_match_for_redraw(painted, &global_card_instances[player][pair[1]]))
            *differs += "the card " + std::to_string(player) + "/" + std::to_string(pair[1]) + " as painted; ";
    }
    return shown;
}

// What each window painted last that is not the duel's own, "" when every figure is.
std::string board_differs()
{
    std::string differs;
    const DuelScreenWindows& w = g_duel_windows;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const std::string side = p == 0 ? "the human's " : "the computer's ";
        if (GetWindowLongA(w.life[p], 0) != g_life[p])
            differs += side + "life " + std::to_string(GetWindowLongA(w.life[p], 0)) + "; ";
        if (GetWindowLongA(w.life[p], 4) != g_poison_counters[p]) differs += side + "poison; ";
        const auto* amounts = reinterpret_cast<const int*>(ValdrenneGetWindowLongPtrA(w.mana[p], 0));
        for (int i = 0; i < 7; ++i)
            if (amounts == nullptr || amounts[i] != g_raw_mana_available[p][i])
                differs += side + "mana of kind " + std::to_string(i) + "; ";
        int library = 0;
        while (global_library[p][library] != -1) ++library;
        if (GetWindowLongA(w.library[p], 0) != library) differs += side + "library count; ";
        int top = -1;
        for (int i = 0; global_graveyard_slots[p][i] != -1; ++i) top = card_id_of_row(global_graveyard_slots[p][i]);
        if (GetWindowLongA(w.graveyard[p], 0) != top) differs += side + "graveyard's top card; ";
        std::set<int> in_play, in_hand;
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& card = global_card_instances[p][c];
            if (card.internal_card_id == -1) continue;
            if (card.state & STATE_IN_PLAY)
                in_play.insert(c);
            else
                in_hand.insert(c);
        }
        if (slots_shown(w.territory[p], p, &differs) != in_play) differs += side + "cards in play; ";
        if (p == 0 && slots_shown(w.hand[0], 0, &differs) != in_hand) differs += "the human's hand; ";
    }
    return differs;
}

TEST_F(BoardUnderBoxes, EachWindowShowsTheDuelsOwnFiguresWhileABoxOrAQuestionIsUp)
{
    const std::pair<const char*, std::function<void()>> boxes[] = {
        {"the computer's ability announced",
         [] { duel_screen()->raw_do_dialog(1, kCreatureSlot, -1, -1, "The opponent uses this card, paying X=4.", 0); }},
        {"the computer's answer to a card's question",
         [] { duel_screen()->do_dialog(1, 1, kCreatureSlot, -1, -1, "Pay the upkeep?\n Pay 2 life.\n Do nothing.", 1); }},
        {"the human's question about a card",
         [] { duel_screen()->do_dialog(0, 0, kCreatureSlot, 1, kCreatureSlot, "Pay the upkeep?\n Yes\n No", 0); }},
        {"a card to pick from a list",
         [this] {
             const int ids[2] = {creature, land};
             duel_screen()->show_selectable_cardlist(0, ids, nullptr, 2, "Choose a card.", "Cancel");
         }},
        {"a colour", [] { duel_screen()->choose_a_color_dialog(0, "Choose a colour.", 1, 5, 0x3E); }},
        {"a number", [] { duel_screen()->prompt_for_life_total(0, "How much life do you pay?", 5); }},
        {"the mana burn", [] { duel_screen()->show_mana_burn_dialog(0, 3); }},
    };
    for (const auto& [what, open] : boxes) {
        SCOPED_TRACE(what);
        board_told_then_moved();
        std::string differs = "the box was not seen";
        dialogkit::Script::start({dialogkit::idle, dialogkit::idle, dialogkit::idle, [&] {
                                      HWND box = valdrenne_win32_active_dialog();
                                      ASSERT_NE(box, nullptr);
                                      differs = board_differs();
                                      ValdrenneEndDialog(box, 0);
                                      PostMessageA(box, WM_NULL, 0, 0);
                                  }});
        open();
        dialogkit::Script::stop();
        EXPECT_EQ(differs, "");
    }
}

// The computer's announcement of an ability aimed at a card of the human's stands where it covers the fewest cards of
// the board (board_sight.h), the card aimed at among them: centred on the screen it stood over the human's own
// enchantment that the ability was aimed at, and over the full card view's edge. The full card view, where the
// card under the pointer shows whole, and both life totals stay clear of it.
TEST_F(BoardUnderBoxes, TheComputersAnnouncementLeavesTheCardsItNamesAndTheFullCardViewInView)
{
    const int enchantment = duelkit::row_with_type(CARD_TYPE_ENCHANTMENT);
    ASSERT_GE(enchantment, 0);
    board_told_then_moved();
    // The human's enchantment, among the human's other permanents.
    put_in_play(0, 30, enchantment);
    put_in_play(0, 11, creature);
    put_in_play(1, 11, creature);
    notify_duel_action(nullptr, 255);
    for (int k = 0; k < 3; ++k) dialogkit::frame();
    std::string covered = "the box was not seen", hidden = "the box was not seen", named;
    dialogkit::Script::start({dialogkit::idle, dialogkit::idle, dialogkit::idle, [&] {
                                  HWND box = valdrenne_win32_active_dialog();
                                  ASSERT_NE(box, nullptr);
                                  dialogkit::take_shot("computer_announcement_over_the_board.png");
                                  covered = boardsight::covered_panels();
                                  hidden = boardsight::hidden_cards();
                                  // The two cards the box names are in view where the board has room for the box.
                                  const std::vector<boardsight::Floating> floating = boardsight::floating_windows();
                                  named.clear();
                                  for (const auto& [player, slot] : {std::pair{1, kCreatureSlot}, std::pair{0, 30}}) {
                                      HWND card = nullptr;
                                      const int pair[2] = {player, slot};
                                      find_battlefield_card_window(g_duel_windows.territory[player], pair, nullptr, &card);
                                      RECT r{}, b{};
                                      ValdrenneGetWindowRect(card, &r);
                                      ValdrenneGetWindowRect(box, &b);
                                      if (card == nullptr || boardsight::meet(r, b)) named += "the card " + std::to_string(player) + "/" + std::to_string(slot) + " ";
                                  }
                                  ValdrenneEndDialog(box, 0);
                                  PostMessageA(box, WM_NULL, 0, 0);
                              }});
    duel_screen()->raw_do_dialog(1, kCreatureSlot, 0, 30, "The opponent uses this card.", 0);
    dialogkit::Script::stop();
    EXPECT_EQ(covered, "");
    EXPECT_EQ(hidden, "");
    EXPECT_EQ(named, "") << "under the box";
}

}  // namespace
