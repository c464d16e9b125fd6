// The message queue's throughput, and what PeekMessageA costs as dead window records pile up.
//
// Figures: messages posted and dispatched per second; PeekMessageA with nothing to report, and with one paint
// due at the oldest live window (the longest paint search), both with 10 live windows and with the same 10
// windows after 10,000 create/destroy cycles. The records of destroyed windows are kept until the layer reset,
// so the second case holds 10,010 records.
#include <benchmark/benchmark.h>

#include <vector>

#include "win32/win32_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

namespace {

long g_handled = 0;

LRESULT counting_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_USER) {
        ++g_handled;
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

HWND create_window()
{
    return ValdrenneCreateWindowExA(0, "Bench", "bench", WS_VISIBLE, 0, 0, 16, 16, nullptr, nullptr, nullptr,
                                    nullptr);
}

void register_bench_class()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = counting_wndproc;
    wc.lpszClassName = "Bench";
    RegisterClassA(&wc);
}

void drain()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// A fresh layer with `dead` destroyed records and 10 live windows, all painted; answers the live windows,
// oldest first.
std::vector<HWND> build_layer(int dead)
{
    valdrenne_win32_reset();
    register_bench_class();
    std::vector<HWND> live;
    for (int i = 0; i < 10; ++i) live.push_back(create_window());
    for (int i = 0; i < dead; ++i) ValdrenneDestroyWindow(create_window());
    drain();
    return live;
}

void BM_PostAndDispatch(benchmark::State& state)
{
    std::vector<HWND> live = build_layer(0);
    const int batch = static_cast<int>(state.range(0));
    g_handled = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) PostMessageA(live[static_cast<size_t>(i) % live.size()], WM_USER, i, 0);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["messages_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * batch, benchmark::Counter::kIsRate);
    if (g_handled != static_cast<long>(state.iterations()) * batch) state.SkipWithError("messages were lost");
    valdrenne_win32_reset();
}
BENCHMARK(BM_PostAndDispatch)->Arg(64)->Arg(1024);

void BM_PeekNothingDue(benchmark::State& state)
{
    build_layer(static_cast<int>(state.range(0)));
    MSG m;
    for (auto _ : state) benchmark::DoNotOptimize(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    state.counters["dead_records"] = static_cast<double>(state.range(0));
    valdrenne_win32_reset();
}
BENCHMARK(BM_PeekNothingDue)->Arg(0)->Arg(10000);

void BM_PeekPaintAtOldestWindow(benchmark::State& state)
{
    std::vector<HWND> live = build_layer(static_cast<int>(state.range(0)));
    InvalidateRect(live.front(), nullptr, FALSE);
    MSG m;
    for (auto _ : state) {
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
        benchmark::DoNotOptimize(m.hwnd);
    }
    if (m.hwnd != live.front()) state.SkipWithError("the paint went to the wrong window");
    state.counters["dead_records"] = static_cast<double>(state.range(0));
    valdrenne_win32_reset();
}
BENCHMARK(BM_PeekPaintAtOldestWindow)->Arg(0)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
