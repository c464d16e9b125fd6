// What a frame costs the pumps, without vsync, on the software renderer.
//
// Figures:
// - the adventure pump per frame (its 1 ms sleep taken off by the virtual clock): over a changed picture, the copy
//   of the 1024x768 main device context into the frame buffer, the texture upload and the draw and present, each
//   also alone; over a picture that stands, the comparison alone; a memcpy of the same 3 MB is the baseline of the
//   same run;
// - the compositor with 150 emulated windows (a 1024x768 board, 9 panels of 300x200 and 140 cards of 72x100, the
//   layout of a duel screen) of which 0, 15 or all 150 change each frame: texture refresh, drawing and present.
// Medians of 5 repetitions.
#include <benchmark/benchmark.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_screen.h"
#include "host/host_frame.h"
#include "host/pumps.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"

namespace {

HDC make_main_dc()
{
    HDC dc = valdrenne_create_screen_dc(1024, 768);
    int stride = 0;
    uint8_t* pixels = valdrenne_dc_pixels(dc, &stride);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024 * 4; ++x) pixels[y * stride + x] = static_cast<uint8_t>(x * 7 + y * 3);
    return dc;
}

void BM_MemcpyFrameBaseline(benchmark::State& state)
{
    std::vector<uint32_t> from(1024 * 768, 0x123456);
    std::vector<uint32_t> to(1024 * 768);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

void BM_AdventureFrameCopy(benchmark::State& state)
{
    if (!bench_ensure_window(true)) return state.SkipWithError("no window");
    HDC dc = make_main_dc();
    for (auto _ : state) benchmark::DoNotOptimize(valdrenne_dc_copy_rgba(dc, g_rgba, 1024 * 4, 768));
    valdrenne_destroy_screen_dc(dc);
}

void BM_AdventureFrameUpload(benchmark::State& state)
{
    if (!bench_ensure_window(true)) return state.SkipWithError("no window");
    for (auto _ : state) SDL_UpdateTexture(g_texture, nullptr, g_rgba, 1024 * 4);
}

void BM_AdventureFramePresent(benchmark::State& state)
{
    if (!bench_ensure_window(true)) return state.SkipWithError("no window");
    for (auto _ : state) {
        SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_renderer);
        SDL_RenderTexture(g_renderer, g_texture, nullptr, nullptr);
        SDL_RenderPresent(g_renderer);
    }
}

// The whole adventure pump: no events, timers and assets serviced, the picture compared with the one on view, and
// with state.range(0) 1 a pixel changed before each, so copied, uploaded, drawn and presented; with 0 the picture
// stands, and the pump only compares it.
void BM_AdventurePumpFrame(benchmark::State& state)
{
    if (!bench_ensure_window(true)) return state.SkipWithError("no window");
    HDC dc = make_main_dc();
    global_main_hdc = dc;
    int stride = 0;
    uint8_t* pixels = valdrenne_dc_pixels(dc, &stride);
    const bool changing = state.range(0) != 0;
    valdrenne_clock_set_virtual(1000, 0);  // the pump's 1 ms sleep costs nothing here
    for (auto _ : state) {
        if (changing) pixels[0] ^= 1;
        valdrenne_host_pump();
    }
    valdrenne_clock_set_real();
    global_main_hdc = nullptr;
    valdrenne_destroy_screen_dc(dc);
}

// Frames of the compositor over 150 windows with state.range(0) of them changing each frame.
void BM_Compositor150Windows(benchmark::State& state)
{
    if (!bench_ensure_window(true)) return state.SkipWithError("no window");
    valdrenne_win32_reset();
    valdrenne_win32_sdl_compositor_init(g_renderer);
    const std::vector<HWND> windows = bench_build_board(140, 14, 73);
    const int changing = static_cast<int>(state.range(0));
    const uint64_t uploads_before = valdrenne_win32_sdl_compositor_upload_count();
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < changing; ++i) {
            valdrenne_window_content_changed(windows[next]);
            next = (next + 1) % windows.size();
        }
        SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
        SDL_RenderClear(g_renderer);
        valdrenne_win32_sdl_compositor_update();
        valdrenne_win32_sdl_compositor_present(g_renderer);
        SDL_RenderPresent(g_renderer);
    }
    state.counters["uploads/frame"] = benchmark::Counter(
        static_cast<double>(valdrenne_win32_sdl_compositor_upload_count() - uploads_before) /
        static_cast<double>(state.iterations()));
    valdrenne_win32_sdl_compositor_shutdown();
    valdrenne_win32_reset();
}

BENCHMARK(BM_MemcpyFrameBaseline)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdventureFrameCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdventureFrameUpload)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdventureFramePresent)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_AdventurePumpFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Compositor150Windows)
    ->Arg(0)
    ->Arg(15)
    ->Arg(150)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
