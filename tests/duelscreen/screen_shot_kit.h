// The duel screen's screenshot tests: the test program's SDL window and renderer (video_kit.h), on which the
// compositor draws the window tree, and the colour measures the tests check regions with.
#pragma once

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "video_kit.h"
#include "win32/winuser_sdl_compositor.h"

namespace shotkit {

inline bool near(SDL_Color c, int r, int g, int b, int tolerance = 12)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

inline std::string describe(SDL_Color c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// The mean colour of a rectangle of the picture.
inline SDL_Color average(const duelshot::Picture& picture, int left, int top, int right, int bottom)
{
    long sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x, ++n) {
            const SDL_Color c = picture.at(x, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
        }
    if (n == 0) return SDL_Color{0, 0, 0, 255};
    return SDL_Color{static_cast<Uint8>(sum[0] / n), static_cast<Uint8>(sum[1] / n), static_cast<Uint8>(sum[2] / n), 255};
}

inline void save(const duelshot::Picture& picture, const std::string& name)
{
    vtest::save_rgba_png(vtest::artifact_dir() + "/" + name, reinterpret_cast<const uint32_t*>(picture.rgba.data()),
                         picture.width, picture.height, picture.width * 4);
}

}  // namespace shotkit
