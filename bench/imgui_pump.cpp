// What a frame of the duel's pump costs with the ImGui bridge, without vsync, on the software renderer.
//
// The screen: 150 emulated windows laid out like a duel (a 1024x768 board, 9 panels of 300x200, 130 cards of
// 72x100, and 10 built-in controls: four push buttons, three static texts, a bordered static, an edit and a list
// box of 20 items), of which 0, 15 or all 150 ordinary windows change each frame. Figures:
// - the whole duel pump per frame (events, timers, assets, texture refresh, the ImGui frame over the window
//   tree, rendering and present);
// - as a baseline of the same run, the compositor alone drawing the same tree (refresh, draw, present), which
//   is what the pump did before the bridge;
// - the ImGui part alone (begin, present, render) with nothing changing, textures already up to date.
// Medians of 5 repetitions.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "host/host_frame.h"
#include "host/pumps.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"

namespace {

// The program's font files, as DejaVu copies in a folder of their own for the whole run.
class FontFolder {
public:
    FontFolder()
    {
        std::error_code error;
        path_ = std::filesystem::temp_directory_path(error) / ("valdrenne-bench-fonts-" + std::to_string(getpid()));
        std::filesystem::create_directories(path_, error);
        const char* dejavu = std::getenv("VALDRENNE_TEST_FONT_DIR");
        const std::filesystem::path from = dejavu != nullptr && *dejavu ? dejavu : "/usr/share/fonts/truetype/dejavu";
        for (const FontFileStandIn& f : g_font_file_stand_ins)
            std::filesystem::copy_file(from / f.dejavu, path_ / f.file,
                                       std::filesystem::copy_options::overwrite_existing, error);
        valdrenne_set_default_font_root(path_.c_str());
    }
    ~FontFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

private:
    std::filesystem::path path_;
};

struct DuelScreen {
    std::vector<HWND> pictures;  // the windows whose content changes
    std::vector<HWND> controls;
};

HWND child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, HWND parent, int id)
{
    return ValdrenneCreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

DuelScreen build_duel_screen()
{
    DuelScreen screen;
    screen.pictures = bench_build_board(130, 13, 78);
    HWND board = screen.pictures.front();
    const char* buttons[] = {"Pass", "Attack", "Done", "Cancel"};
    for (int i = 0; i < 4; ++i)
        screen.controls.push_back(
            child("BUTTON", buttons[i], BS_PUSHBUTTON, 900, 500 + 34 * i, 110, 28, board, 100 + i));
    for (int i = 0; i < 3; ++i)
        screen.controls.push_back(
            child("STATIC", "Life 20  Library 43  Hand 7", 0, 700, 640 + 22 * i, 190, 20, board, 110 + i));
    screen.controls.push_back(child("STATIC", "Upkeep", WS_BORDER, 700, 600, 120, 28, board, 120));
    screen.controls.push_back(child("EDIT", "Ready", WS_BORDER, 20, 700, 200, 24, board, 121));
    HWND list = child("LISTBOX", "", 0, 240, 600, 200, 140, board, 122);
    for (int i = 0; i < 20; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "Log line %d", i);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    screen.controls.push_back(list);
    return screen;
}

// Marks the next `count` pictures as changed, round the list.
void change(const DuelScreen& screen, int count, size_t* next)
{
    for (int i = 0; i < count; ++i) {
        valdrenne_window_content_changed(screen.pictures[*next]);
        *next = (*next + 1) % screen.pictures.size();
    }
}

void count_uploads(benchmark::State& state, uint64_t before)
{
    state.counters["uploads/frame"] =
        benchmark::Counter(static_cast<double>(valdrenne_win32_sdl_compositor_upload_count() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_DuelPumpFrame(benchmark::State& state)
{
    if (!bench_ensure_window(false)) return state.SkipWithError("no window");
    FontFolder fonts;
    valdrenne_win32_reset();
    valdrenne_host_begin_duel();
    if (!g_duel_host_active) return state.SkipWithError("the bridge did not start");
    const DuelScreen screen = build_duel_screen();
    const int changing = static_cast<int>(state.range(0));
    pump_duel_ui(0);
    pump_duel_ui(0);
    const uint64_t uploads_before = valdrenne_win32_sdl_compositor_upload_count();
    size_t next = 0;
    for (auto _ : state) {
        change(screen, changing, &next);
        pump_duel_ui(0);
    }
    count_uploads(state, uploads_before);
    valdrenne_host_end_duel();
    valdrenne_win32_reset();
}

// The same tree drawn by the compositor alone: the baseline of the bridge's cost.
void BM_CompositorFrameBaseline(benchmark::State& state)
{
    if (!bench_ensure_window(false)) return state.SkipWithError("no window");
    valdrenne_win32_reset();
    valdrenne_win32_sdl_compositor_init(g_renderer);
    const DuelScreen screen = build_duel_screen();
    const int changing = static_cast<int>(state.range(0));
    const uint64_t uploads_before = valdrenne_win32_sdl_compositor_upload_count();
    size_t next = 0;
    for (auto _ : state) {
        change(screen, changing, &next);
        SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_renderer);
        valdrenne_win32_sdl_compositor_update();
        valdrenne_win32_sdl_compositor_present(g_renderer);
        SDL_RenderPresent(g_renderer);
    }
    count_uploads(state, uploads_before);
    valdrenne_win32_sdl_compositor_shutdown();
    valdrenne_win32_reset();
}

// The ImGui frame alone (walks, widgets, render onto the target), without clearing or presenting.
void BM_BridgeFrameOnly(benchmark::State& state)
{
    if (!bench_ensure_window(false)) return state.SkipWithError("no window");
    FontFolder fonts;
    valdrenne_win32_reset();
    if (!valdrenne_win32_imgui_init(g_window, g_renderer)) return state.SkipWithError("the bridge did not start");
    build_duel_screen();
    for (auto _ : state) {
        valdrenne_win32_imgui_begin_frame();
        valdrenne_win32_imgui_present(g_renderer);
        valdrenne_win32_imgui_render(g_renderer);
    }
    valdrenne_win32_imgui_shutdown();
    valdrenne_win32_reset();
}

BENCHMARK(BM_DuelPumpFrame)
    ->Arg(0)
    ->Arg(15)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CompositorFrameBaseline)
    ->Arg(0)
    ->Arg(15)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BridgeFrameOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
