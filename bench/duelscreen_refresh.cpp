// The duel screen's refresh with 40 cards in play (20 a side, half lands, half creatures) and libraries,
// graveyards and a stack as in a duel's middle: the copy of the engine's state into the displayed state and
// its comparison, when nothing changed and when one card was tapped, and the whole notify (refresh plus the
// routing of every slot) without windows to receive the messages.
#include <benchmark/benchmark.h>

#include <cstring>

#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_stack.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_screen_windows.h"

namespace {

int first_row(int with, int without)
{
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
        if ((global_cards_data[row].type & with) == with && !(global_cards_data[row].type & without)) return row;
    return 0;
}

void build_board()
{
    InitializeDuelUiGlobalIds();
    const int land = first_row(1, 0);
    const int creature = first_row(2, 1);
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int c = 0; c < DUEL_INSTANCE_SLOTS; ++c) {
            CardInstance& card = global_card_instances[p][c];
            std::memset(&card, 0, sizeof(card));
            card.internal_card_id = -1;
            card.attached_to_card = -1;
            card.attached_to_player = 255;
            card.combat_link = 255;
        }
        for (int c = 0; c < 20; ++c) {
            CardInstance& card = global_card_instances[p][c];
            card.internal_card_id = c % 2 == 0 ? land : creature;
            card.state = 0x2;
            card.power = 2;
            card.toughness = 2;
        }
        for (int c = 20; c < 27; ++c) global_card_instances[p][c].internal_card_id = creature;  // the hand
        g_active_cards_count[p] = 27;
        for (int i = 0; i < 30; ++i) global_library[p][i] = i % 2 == 0 ? land : creature;
        global_library[p][30] = -1;
        for (int i = 0; i < 5; ++i) global_graveyard_slots[p][i] = creature;
        global_graveyard_slots[p][5] = -1;
        global_exile[p][0] = -1;
        for (int& a : global_ante_cards[p]) a = -1;
        g_life[p] = 20;
    }
    global_stack_cards[0] = CardTargetPair{0, 3};
    g_stack_prompt_flags[0] = 1;
    global_stack_cards[1].player = -1;
    refresh_duel_display_cache();
}

void BM_RefreshUnchanged(benchmark::State& state)
{
    build_board();
    int changed = 0;
    for (auto _ : state) changed += refresh_duel_display_cache();
    benchmark::DoNotOptimize(changed);
    state.counters["changed"] = changed;
    state.counters["cards_in_play"] = 40;
}

void BM_RefreshOneCardTapped(benchmark::State& state)
{
    build_board();
    int changed = 0;
    for (auto _ : state) {
        global_card_instances[0][1].state ^= 0x10;
        changed += refresh_duel_display_cache();
    }
    state.counters["changed_per_refresh"] = static_cast<double>(changed) / static_cast<double>(state.iterations());
}

void BM_NotifyWithoutWindows(benchmark::State& state)
{
    build_board();
    g_duel_windows = DuelScreenWindows{};
    for (auto _ : state) {
        global_card_instances[1][3].state ^= 0x10;
        notify_duel_action(nullptr, 255);
    }
}

}  // namespace

BENCHMARK(BM_RefreshUnchanged);
BENCHMARK(BM_RefreshOneCardTapped);
BENCHMARK(BM_NotifyWithoutWindows);

BENCHMARK_MAIN();
