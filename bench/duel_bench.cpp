// The computer opponent's costs. Prints:
//   - the trials per second of its main-phase search and the card behaviour calls per trial, over a whole
//     computer turn on a board of lands and plain creatures (virtual clock: the same trials every run);
//   - the time of one save and one restore of the search's snapshot, and heap allocations per trial;
//   - the real time of one main-phase decision at each difficulty (real clock);
//   - the attack choice and the block choice on a board of 7 creatures against 7 (worst case: every
//     creature can block every attacker).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "../tools/duel_headless/headless_duel.h"
#include "data/savegame_files.h"
#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_handoff.h"

// ---- heap allocations ---------------------------------------------------------------------------------------------
// The program's operator new and delete are replaced for this benchmark so that allocations can be counted;
// once inlined, the compiler sees a malloc'd pointer reach delete and would warn about a mismatch that is none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Measures what the computer player's thinking costs, on boards of lands and plain creatures.
// build_board sets up a position in the engine's globals and saves it, and restore_board brings it
// back before each timed turn or combat choice. For whole turns, watch_searches is hooked into the
// search's saves and restores and gathers trials and decision times in g_watch. This counter rises
// with each call of the replaced operator new, and benchmarks take the difference between two
// readings. Since the engine state, the probe and the clock are shared, the benchmarks have to run
// one after another.
std::atomic<uint64_t> g_allocations{0};
}  // namespace

void* operator new(size_t size)
{
    // Relaxed order is enough, as only the total matters and no other data is published through
    // it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc may return null for zero bytes, which would pass for exhausted memory; asking for one
    // byte gives a real pointer.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size)
{
    // The array form allocates by itself instead of calling the single form, so each request is
    // counted once.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
// Replaced along with operator new, because its memory comes from malloc and must go back through
// free.
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
// The sized forms can ignore the size, as free needs only the pointer.
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

// ---- a board ------------------------------------------------------------------------------------------------------
// Plain creature rows without keywords (every one can block every other), smallest first.
std::vector<int> plain_rows()
{
    headless::use_catalogue_table();
    std::vector<int> rows;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (headless::playable_plain_creature(row) && global_cards_data[row].abilities == 0) rows.push_back(row);
    // A stable sort keeps rows of equal total in table order, so a 2/1 and a 1/2 do not swap
    // places and the boards stay the same from run to run.
    std::stable_sort(rows.begin(), rows.end(), [](int a, int b) {
        return global_cards_data[a].power + global_cards_data[a].toughness <
               global_cards_data[b].power + global_cards_data[b].toughness;
    });
    return rows;
}

// Each card enters through the hand, and the state bits then move it into play. Returns the slot,
// or -1 if no card was added.
int place(int player, int row, bool in_play)
{
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return -1;
    if (in_play) {
        CardInstance& instance = global_card_instances[player][slot];
        instance.state |= STATE_IN_PLAY | STATE_CAST | (player == 1 ? STATE_CAST_BY_PLAYER1 : 0);
    }
    return slot;
}

struct Board {
    // The position as the search's own snapshot holds it. The two fields below are kept beside it
    // because restore_board writes them back separately.
    AiSnapshot pieces;
    int current_player = 1;
    int turn = 6;
};

// Both sides: lands in play (the computer's all forests), creatures in play and in hand, a library.
void build_board(Board* board, int lands, int in_play, int in_hand, int current_player)
{
    // Worked out on the first call only; later boards reuse the same row numbers.
    static const std::vector<int> rows = plain_rows();
    InitializeDuelUiGlobalIds();
    reset_duel_state_tables();
    g_duel_mode_flags = 1;
    g_duel_network_state = 0;
    g_duel_run_mode = 4;
    g_selected_wizard_color = 0;
    g_opponent_initial_library_index = 1;
    g_duel_creature_type = -1;
    set_default_phase_stops(&g_duel_phase_stop_settings);
    g_duel_active = 1;
    g_duel_result = board->turn;
    g_current_player = current_player;
    duel_screen_install(nullptr);
    headless_duel_screen_set_chooser(nullptr, nullptr);
    const int forest = 2;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int i = 0; i < lands; ++i) place(p, forest, true);
        // Steps of three spread the sizes, and player 1 starts two rows further on: player 0 gets
        // rows 0, 3, 6 and player 1 rows 2, 5, 8. The remainder wraps round a short list, which
        // must hold at least one row.
        for (int i = 0; i < in_play; ++i) {
            // The larger creatures for the defender, so that the attack choice has something to weigh.
            const size_t index = (static_cast<size_t>(i) * 3 + static_cast<size_t>(p) * 2) % rows.size();
            place(p, rows[index], true);
        }
        // Hands are drawn in turn from the six smallest rows, or from fewer if the list is
        // shorter.
        for (int i = 0; i < in_hand; ++i) place(p, rows[static_cast<size_t>(i) % std::min<size_t>(rows.size(), 6)], false);
        // Every third card is a forest, which makes 7 forests and 13 creatures in the 20 places
        // filled.
        for (int i = 0; i < 20; ++i) global_library[p][i] = i % 3 == 0 ? forest : rows[static_cast<size_t>(i) % rows.size()];
        // Written outright as the cards meant to stay in hand, since those in play also went
        // through add_card_to_hand.
        g_duel_summary[SUMMARY_HAND + p] = in_hand;
    }
    // The derived tables are brought up to date before the snapshot, because restore_board
    // recomputes nothing.
    rebuild_battlefield_summary();
    reassess_all_cards_and_mana();
    TENTATIVE_reassess_all_cards(0, 0);
    board->current_player = current_player;
    snapshot_save(&board->pieces);
}

void restore_board(const Board& board)
{
    // The snapshot goes first, so that the assignments after it win over whatever it wrote. They
    // clear what a finished turn may leave behind, such as a decision code of 1, which
    // watch_searches would take for a main-phase search.
    snapshot_restore(&board.pieces);
    g_current_player = board.current_player;
    g_duel_result = board.turn;
    g_duel_ai_mode_state = 0;
    g_ai_combat_simulation_active = 0;
    g_ai_action_replay_available = 0;
    g_ai_decision_code = -1;
    g_ai_search_flags = 0;
    g_duel_active = 1;
    g_adventure_world_exit_requested = 0;
}

void play_computer_turn()
{
    duel_call_with_exit_point(
        [](void*) {
            // The turn is player 1's whatever g_current_player says, so boards for this function
            // are built with 1 as the current player.
            run_duel_turn(1);
            return 0;
        },
        nullptr);
}

// ---- watching the searches ------------------------------------------------------------------------------------------
struct SearchWatch {
    uint64_t trials = 0;
    std::vector<double> decision_ms;  // main-phase decisions: snapshot to real play
    std::chrono::steady_clock::time_point started;
    // Set while a main-phase search awaits its real play, and cleared there so that one search
    // yields one time.
    bool main_search = false;
};
// Global because the probe receives only the scope and the direction, with no place for a pointer
// of its own.
SearchWatch g_watch;

// Tells a trial from a decision by whether the duel is in simulation at the restore. A save starts
// the timer, a restore in simulation ends a trial, and one outside it ends the search: a save,
// three simulated restores and a real one give 3 trials and one time.
void watch_searches(SnapshotScope scope, int restored)
{
    if (scope != SnapshotScope::Search) return;
    if (!restored) {
        g_watch.main_search = g_ai_decision_code == 1;
        g_watch.started = std::chrono::steady_clock::now();
        return;
    }
    if (duel_in_simulation()) {
        ++g_watch.trials;
        return;
    }
    // The code must be 1 both at the save and here; other searches still add to the trials but
    // give no decision time.
    if (g_watch.main_search && g_ai_decision_code == 1) {
        const auto now = std::chrono::steady_clock::now();
        g_watch.decision_ms.push_back(std::chrono::duration<double, std::milli>(now - g_watch.started).count());
        g_watch.main_search = false;
    }
}

// ---- the benchmarks ---------------------------------------------------------------------------------------------------

void BM_MainPhaseSearchTrials(benchmark::State& state)
{
    // Static, so that the whole snapshot inside does not lie on the stack; build_board fills it
    // anew on every call.
    static Board board;
    build_board(&board, 6, static_cast<int>(state.range(0)), 4, 1);
    g_valdrenne_difficulty = 0;
    valdrenne_clock_set_virtual(0, 1);
    // Starts from zero on each call, or trials of an earlier call would be divided by this call's
    // iterations.
    g_watch = SearchWatch{};
    set_snapshot_probe(&watch_searches);
    uint64_t calls = 0;
    // Read after the board is built, which leaves the setup's allocations out. Those of the whole
    // turn count, the growth of decision_ms included.
    const uint64_t allocations_before = g_allocations.load();
    for (auto _ : state) {
        restore_board(board);
        // Read after the restore, so that only calls made during the turn are added.
        const uint64_t before = g_duel_behaviour_calls;
        play_computer_turn();
        calls += g_duel_behaviour_calls - before;
    }
    const uint64_t allocations = g_allocations.load() - allocations_before;
    // The probe and the virtual clock outlast this function, so both are undone for the benchmarks
    // that follow.
    set_snapshot_probe(nullptr);
    valdrenne_clock_set_real();
    const double trials = static_cast<double>(g_watch.trials);
    // kIsRate divides by the measured time: 1200 trials in 2 seconds print as 600.
    state.counters["trials_per_s"] = benchmark::Counter(trials, benchmark::Counter::kIsRate);
    state.counters["trials_per_turn"] = trials / static_cast<double>(state.iterations());
    state.counters["calls_per_trial"] = trials > 0 ? static_cast<double>(calls) / trials : 0.0;
    state.counters["allocs_per_trial"] = trials > 0 ? static_cast<double>(allocations) / trials : 0.0;
}
BENCHMARK(BM_MainPhaseSearchTrials)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_SnapshotSaveAndRestore(benchmark::State& state)
{
    static Board board;
    build_board(&board, 6, 6, 5, 1);
    const uint64_t allocations_before = g_allocations.load();
    for (auto _ : state) {
        // Saved and restored as a pair, so each pass leaves the board as it found it and the time
        // covers both.
        save_ai_search_state();
        restore_ai_search_state();
    }
    state.counters["allocs_per_round"] =
        static_cast<double>(g_allocations.load() - allocations_before) / static_cast<double>(state.iterations());
    state.counters["snapshot_bytes"] = static_cast<double>(sizeof(AiSnapshot));
}
BENCHMARK(BM_SnapshotSaveAndRestore)->Unit(benchmark::kMicrosecond);

void BM_SnapshotRestoreOnly(benchmark::State& state)
{
    static Board board;
    build_board(&board, 6, 6, 5, 1);
    // One save serves every restore in the loop. Subtracting this benchmark's time from that of
    // the pair above gives the cost of a save.
    save_ai_search_state();
    for (auto _ : state) restore_ai_search_state();
}
BENCHMARK(BM_SnapshotRestoreOnly)->Unit(benchmark::kMicrosecond);

void BM_MainPhaseDecisionRealClock(benchmark::State& state)
{
    static Board board;
    build_board(&board, 6, 4, 4, 1);
    g_valdrenne_difficulty = static_cast<int>(state.range(0));
    // On the real clock the number of trials depends on the machine, unlike in
    // BM_MainPhaseSearchTrials.
    valdrenne_clock_set_real();
    g_watch = SearchWatch{};
    set_snapshot_probe(&watch_searches);
    for (auto _ : state) {
        restore_board(board);
        play_computer_turn();
    }
    set_snapshot_probe(nullptr);
    // Put back because the attack and block benchmarks do not set a difficulty themselves.
    g_valdrenne_difficulty = 0;
    double total = 0;
    double worst = 0;
    // A turn can hold several decisions, so they are summed up singly: times of 100 and 300 ms
    // give a mean of 200 and a maximum of 300.
    for (double ms : g_watch.decision_ms) {
        total += ms;
        worst = std::max(worst, ms);
    }
    const double decisions = static_cast<double>(g_watch.decision_ms.size());
    state.counters["decisions"] = decisions;
    state.counters["decision_ms_mean"] = decisions > 0 ? total / decisions : 0.0;
    state.counters["decision_ms_max"] = worst;
    // The trials of all searches in the turn are divided by the main-phase decisions alone.
    state.counters["trials_per_decision"] = decisions > 0 ? static_cast<double>(g_watch.trials) / decisions : 0.0;
}
// Two turns at each difficulty from 0 to 3; the fixed count stops the library from choosing its
// own.
BENCHMARK(BM_MainPhaseDecisionRealClock)->DenseRange(0, 3)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_AttackChoiceSevenAgainstSeven(benchmark::State& state)
{
    static Board board;
    build_board(&board, 6, 7, 0, 1);
    uint64_t leaves = 0;
    uint64_t worst = 0;
    for (auto _ : state) {
        // The restore lies inside the timed loop, so its cost is part of the figure, as in the
        // block benchmark.
        restore_board(board);
        benchmark::DoNotOptimize(choose_attackers_ai(1));
        leaves += static_cast<uint64_t>(ai_attack_choice_assignments_scored);
        worst = std::max<uint64_t>(worst, static_cast<uint64_t>(ai_attack_choice_assignments_scored));
    }
    state.counters["assignments_scored"] = static_cast<double>(leaves) / static_cast<double>(state.iterations());
    // The leaf budget, printed beside the mean to show how close the choice comes to it.
    state.counters["bound"] = static_cast<double>(AI_ATTACK_CHOICE_LEAF_BUDGET);
}
BENCHMARK(BM_AttackChoiceSevenAgainstSeven)->Unit(benchmark::kMillisecond);

void BM_BlockChoiceSevenAgainstSeven(benchmark::State& state)
{
    static Board board;
    // Player 0 is the current player here and attacks, so the computer is the one that blocks.
    build_board(&board, 6, 7, 0, 0);
    uint64_t leaves = 0;
    for (auto _ : state) {
        restore_board(board);
        // The snapshot was taken before any attack, so player 0's creatures in play are marked as
        // attackers again after each restore; lands are passed over.
        for (int c = 0; c < g_active_cards_count[0]; ++c)
            if (is_in_play(0, c) && (global_cards_data[global_card_instances[0][c].internal_card_id].type & CARD_TYPE_CREATURE))
                global_card_instances[0][c].state |= STATE_ATTACKING;
        // Comes after the marking and before the choice, so that both calls work on the declared
        // attack.
        setup_ai_combat_abilities(0);
        choose_blockers_ai(0);
        leaves += static_cast<uint64_t>(ai_block_assignments_scored);
    }
    state.counters["assignments_scored"] = static_cast<double>(leaves) / static_cast<double>(state.iterations());
    state.counters["bound"] = static_cast<double>(AI_BLOCK_ENUMERATION_BUDGET);
}
BENCHMARK(BM_BlockChoiceSevenAgainstSeven)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
