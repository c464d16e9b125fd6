// The screen the window-layer benchmarks draw on: the program's one window and renderer without vsync, and a
// board of emulated windows laid out like the duel screen's, each painted once.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/host_frame.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

// Made once for every benchmark of a program. with_frame_texture also makes the adventure pump's frame texture.
inline bool bench_ensure_window(bool with_frame_texture)
{
    if (g_renderer == nullptr) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_RENDER_DRIVER", "software", 0);
        if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) return false;
        if (!SDL_CreateWindowAndRenderer("bench", 1024, 768, 0, &g_window, &g_renderer)) return false;
        SDL_SetRenderVSync(g_renderer, 0);
        SDL_SetRenderLogicalPresentation(g_renderer, 1024, 768, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    return !with_frame_texture || ensure_framebuffer(1024, 768) != 0;
}

inline HWND bench_pane(const char* text, DWORD style, int x, int y, int w, int h, HWND parent, int id = 0)
{
    return ValdrenneCreateWindowExA(0, "BenchPane", text, style, x, y, w, h, parent,
                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// A full-screen board, nine panels and `cards` card windows (per_row to a row), all painted; the board first.
inline std::vector<HWND> bench_build_board(int cards, int per_row, int column_step)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "BenchPane";
    RegisterClassA(&wc);
    std::vector<HWND> windows;
    HWND board = bench_pane("board", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, nullptr);
    windows.push_back(board);
    for (int i = 0; i < 9; ++i)
        windows.push_back(bench_pane("panel", WS_CHILD | WS_VISIBLE, (i % 3) * 340, (i / 3) * 250, 300, 200, board));
    for (int i = 0; i < cards; ++i)
        windows.push_back(bench_pane("card", WS_CHILD | WS_VISIBLE, (i % per_row) * column_step, (i / per_row) * 76,
                                     72, 100, board));
    for (HWND w : windows) {
        HDC dc = valdrenne_GetDC(w);
        RECT all{0, 0, 1024, 768};
        HBRUSH brush = ValdrenneCreateSolidBrush(RGB(40, 90 + (reinterpret_cast<uintptr_t>(w) & 63), 120));
        ValdrenneFillRect(dc, &all, brush);
        ValdrenneDeleteObject(brush);
        ValdrenneReleaseDC(w, dc);
    }
    return windows;
}
