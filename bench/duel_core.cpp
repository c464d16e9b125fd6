// The duel engine core: broadcast events dispatched per second, and the cost of the full re-evaluation
// (reassess_all_cards_and_mana) on boards of 5, 15 and 30 permanents.
//
// Boards are half lands, half creatures, split between the two players; one creature in five is a lord that
// changes the others' power and toughness, so that queries do work in the behaviours as they do in a duel.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"

namespace {

int bench_land(int player, int card, int event)
{
    if (event == EVENT_DECLARE_MANA && g_affected_card_controller == player && g_affected_card == card) {
        const int row = global_card_instances[player][card].internal_card_id;
        declare_mana_available(player, single_color_test_bit_to_color_t(global_cards_data[row].colors), 1);
    }
    return 0;
}

int bench_creature(int player, int card, int event)
{
    // Most behaviours test whether the event is about them and return.
    if (g_affected_card_controller != player || g_affected_card != card) return 0;
    if (event == EVENT_MAY_ATTACK) g_event_result = 0;
    return 0;
}

int bench_lord(int player, int card, int event)
{
    if (g_affected_card_controller == player && g_affected_card == card) return 0;
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && g_affected_card_controller == player)
        g_event_result += 1;
    return 0;
}

int define_bench_row(int row, uint8_t type, uint8_t colors, CardFunction function)
{
    CardData& data = global_cards_data[row];
    std::memset(&data, 0, sizeof(data));
    std::snprintf(data.short_name, sizeof(data.short_name), "Bench %d", row);
    data.card_id = 3000 + row;
    data.type = type;
    data.subtype = 1;
    data.colors = colors;
    data.power = 2;
    data.toughness = 2;
    data.function = function;
    return row;
}

// A fresh duel with `permanents` cards in play.
void build_board(int permanents)
{
    ResetCardTableFromCatalogue();
    InitializeDuelUiGlobalIds();
    for (int row = 0; row < 5; ++row) global_cards_data[row].function = bench_land;
    const int creature = define_bench_row(400, CARD_TYPE_CREATURE, CARD_COLOR_GREEN, bench_creature);
    const int lord = define_bench_row(401, CARD_TYPE_CREATURE, CARD_COLOR_WHITE, bench_lord);
    reset_duel_state_tables();
    g_duel_active = 1;
    g_current_player = 0;
    g_current_phase = 20;
    for (int i = 0; i < permanents; ++i) {
        const int player = i % 2;
        int row;
        if (i % 4 < 2)
            row = (i / 4) % 5;  // a basic land for each player, then two creatures
        else
            row = (i % 10 >= 8) ? lord : creature;
        const int slot = add_card_to_hand(player, row);
        global_card_instances[player][slot].state |= STATE_IN_PLAY | STATE_CAST;
    }
    reassess_all_cards_and_mana();
}

void BM_DispatchEvent(benchmark::State& state)
{
    build_board(static_cast<int>(state.range(0)));
    const uint64_t calls_before = g_duel_behaviour_calls;
    int64_t events = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dispatch_event(0, 0, EVENT_START_OF_TURN));
        ++events;
    }
    state.SetItemsProcessed(events);
    state.counters["events_per_s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    state.counters["calls_per_event"] =
        static_cast<double>(g_duel_behaviour_calls - calls_before) / static_cast<double>(events ? events : 1);
}

void BM_ReassessAllCardsAndMana(benchmark::State& state)
{
    build_board(static_cast<int>(state.range(0)));
    const uint64_t calls_before = g_duel_behaviour_calls;
    int64_t runs = 0;
    for (auto _ : state) {
        reassess_all_cards_and_mana();
        ++runs;
    }
    state.SetItemsProcessed(runs);
    state.counters["calls_per_reassess"] =
        static_cast<double>(g_duel_behaviour_calls - calls_before) / static_cast<double>(runs ? runs : 1);
}

void BM_TentativeReassessAllCards(benchmark::State& state)
{
    build_board(static_cast<int>(state.range(0)));
    const uint64_t calls_before = g_duel_behaviour_calls;
    int64_t runs = 0;
    for (auto _ : state) {
        TENTATIVE_reassess_all_cards(0, 255);
        ++runs;
    }
    state.SetItemsProcessed(runs);
    state.counters["calls_per_reassess"] =
        static_cast<double>(g_duel_behaviour_calls - calls_before) / static_cast<double>(runs ? runs : 1);
}

}  // namespace

BENCHMARK(BM_DispatchEvent)->Arg(5)->Arg(15)->Arg(30);
BENCHMARK(BM_ReassessAllCardsAndMana)->Arg(5)->Arg(15)->Arg(30);
BENCHMARK(BM_TentativeReassessAllCards)->Arg(5)->Arg(15)->Arg(30);

BENCHMARK_MAIN();
