// The duel board's repaint: 40 cards in play (20 a side, half lands and half creatures, a quarter of them
// tapped so that the quarter turn runs) and a hand of seven, on the real duel windows over a generated data
// folder with card art. Prints the time of:
//   - a refresh in which every card in play changed, with every card window painted again (the full board
//     repaint), and the same with the compositor's upload of the changed windows to textures;
//   - a refresh in which one card was tapped;
//   - a refresh in which nothing changed;
//   - the baseline: filling forty card-sized squares of a 32-bit surface;
//   - the duel pump's frame over that board (events, timers, the compositor's upload, the ImGui bridge's frame
//     and the present, as pump_duel_ui does while the duel waits for the person): a frame in which nothing
//     changed, and one after every card in play changed and was painted again; the aim is 8 ms or less. Its
//     baseline is a frame that only clears and presents the renderer.
//
// The data folder is made by valdrenne_datagen (found beside the bench folder); VALDRENNE_DATA_DIR names a
// whole generated folder to use instead.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../tools/valdrenne_duelshot/duel_screen_run.h"
#include "bench_screen.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_territory_window.h"
#include "host/pumps.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPerSide = 20;

struct Board {
    bool ready = false;
    HWND main = nullptr;
    Board()
    {
        std::string folder;
        const char* given = std::getenv("VALDRENNE_DATA_DIR");
        if (given != nullptr && given[0] != '\0') {
            folder = given;
        } else {
            char pattern[] = "/tmp/valdrenne-bench-board-XXXXXX";
            const char* made = mkdtemp(pattern);
            if (made == nullptr) std::abort();
            folder = made;
            const fs::path generator = fs::canonical("/proc/self/exe").parent_path().parent_path() / "valdrenne_datagen";
            const std::string command =
                "'" + generator.string() + "' --out '" + folder +
                "' --only host,cards,text,card_palette,card_art,card_frames,card_overlays,duel_fonts,duel_board_art > /dev/null";
            if (std::system(command.c_str()) != 0) std::abort();
        }
        if (!bench_ensure_window(false)) return;
        valdrenne_win32_sdl_compositor_init(g_renderer);
        if (!duelshot::use_data_folder(folder.c_str())) return;
        bind_card_behaviours();
        InitializeDuelUiGlobalIds();
        g_duel_windows = DuelScreenWindows{};
        duel_render_lock_init();
        register_window_classes();
        g_duel_interface_options.layout = 1;
        main = ValdrenneCreateWindowExA(0, kDuelMainClassName, "duel", 0x82000000, 0, 0, 1024, 768, nullptr, nullptr,
                                        nullptr, nullptr);
        if (main == nullptr) return;
        layout_duel_child_windows(main, 1);
        for (HWND side : g_duel_windows.territory) reset_battlefield_layout_positions(side);
        apply_duel_backdrop_art(1, 4, 1);
        apply_duel_backdrop_art(0, 3, 2);
        ValdrenneShowWindow(main, SW_SHOW);
        ValdrenneShowWindow(g_duel_windows.hand[0], SW_SHOW);
        fill();
        notify_duel_action(nullptr, 255);
        paint_all();
        ready = true;
    }
    static int row_of(int type, int without)
    {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if ((global_cards_data[row].type & type) == type && !(global_cards_data[row].type & without) &&
                global_cards_data[row].card_id >= 0 && global_cards_data[row].card_id < global_available_slots)
                return row;
        return 0;
    }
    static void fill()
    {
        const int land = row_of(1, 2), creature = row_of(2, 1);
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            for (int c = 0; c < DUEL_INSTANCE_SLOTS; ++c) {
                CardInstance& card = global_card_instances[p][c];
                std::memset(&card, 0, sizeof(card));
                card.internal_card_id = -1;
                card.base_internal_card_id = -1;
                card.attached_to_card = -1;
                card.attached_to_player = 255;
                card.combat_link = 255;
                card.source_player = 255;
                card.source_card = -1;
            }
            for (int c = 0; c < kPerSide + 7; ++c) {
                CardInstance& card = global_card_instances[p][c];
                card.internal_card_id = c % 2 == 0 ? land : creature;
                card.base_internal_card_id = card.internal_card_id;
                card.state = c < kPerSide ? 0x2u | (c % 4 == 1 ? 0x10u : 0u) : 0u;
                card.power = 2;
                card.toughness = 3;
                card.display_id = static_cast<uint32_t>(global_cards_data[card.internal_card_id].card_id);
            }
            g_active_cards_count[p] = kPerSide + 7;
        }
    }
    // Paints every window that waits for it, as the frame's update does.
    static void paint_all()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
    }
};

Board& board()
{
    static Board b;
    return b;
}

// False, with the run marked failed, when the board could not be set up.
bool board_ready(benchmark::State& state)
{
    if (board().ready) return true;
    state.SkipWithError("the duel board could not be set up");
    return false;
}

// Every card in play changes how it looks: one more point of damage, or none again.
void change_every_card(int round)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < kPerSide; ++c) global_card_instances[p][c].damage = static_cast<int16_t>(round & 1);
}

// Argument 1 adds the compositor's upload of the changed windows.
void BM_FullBoardRepaint(benchmark::State& state)
{
    if (!board_ready(state)) return;
    const bool upload = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        change_every_card(++round);
        notify_duel_action(nullptr, 255);
        Board::paint_all();
        if (upload) valdrenne_win32_sdl_compositor_update();
    }
    state.counters["cards_in_play"] = 2 * kPerSide;
}
BENCHMARK(BM_FullBoardRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OneCardTapped(benchmark::State& state)
{
    if (!board_ready(state)) return;
    for (auto _ : state) {
        global_card_instances[0][3].state ^= 0x10;
        notify_duel_action(nullptr, 255);
        Board::paint_all();
    }
}
BENCHMARK(BM_OneCardTapped)->Unit(benchmark::kMicrosecond);

void BM_RefreshWithoutChange(benchmark::State& state)
{
    if (!board_ready(state)) return;
    for (auto _ : state) {
        notify_duel_action(nullptr, 255);
        Board::paint_all();
    }
}
BENCHMARK(BM_RefreshWithoutChange)->Unit(benchmark::kMicrosecond);

void BM_FortySquaresFilledBaseline(benchmark::State& state)
{
    HDC dc = valdrenne_create_screen_dc(1024, 768);
    HBRUSH brush = ValdrenneCreateSolidBrush(RGB(40, 90, 60));
    for (auto _ : state) {
        for (int i = 0; i < 2 * kPerSide; ++i) {
            const RECT r{(i % 8) * 128, (i / 8) * 128, (i % 8) * 128 + 128, (i / 8) * 128 + 128};
            ValdrenneFillRect(dc, &r, brush);
        }
    }
    ValdrenneDeleteObject(brush);
    valdrenne_destroy_screen_dc(dc);
}
BENCHMARK(BM_FortySquaresFilledBaseline)->Unit(benchmark::kMicrosecond);

// The duel's pump is installed on first use only, so that the repaint figures above stay without the bridge.
bool pump_ready(benchmark::State& state)
{
    if (!board_ready(state)) return false;
    if (g_duel_host_active == 0) valdrenne_host_begin_duel();
    if (g_duel_host_active != 0) return true;
    state.SkipWithError("the duel's ImGui bridge could not be started");
    return false;
}

// Argument 1: every card in play changed before the frame, and its window was painted again.
void BM_DuelPumpFrame(benchmark::State& state)
{
    if (!pump_ready(state)) return;
    const bool changed = state.range(0) != 0;
    int round = 0;
    for (auto _ : state) {
        if (changed) {
            change_every_card(++round);
            notify_duel_action(nullptr, 255);
            Board::paint_all();
        }
        pump_duel_ui(0);
    }
    state.counters["cards_in_play"] = 2 * kPerSide;
    state.counters["aim_ms"] = 8;
}
BENCHMARK(BM_DuelPumpFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ClearAndPresentBaseline(benchmark::State& state)
{
    if (!board_ready(state)) return;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_renderer);
        SDL_RenderPresent(g_renderer);
    }
}
BENCHMARK(BM_ClearAndPresentBaseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
