#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdlib>
#include <array>
#include <set>
#include <string>

#include "support/test_support.h"

// Runs the smoke program headless and checks that its picture holds the background, the text's ink and
// the ImGui window's colours, not a blank frame.
TEST(Smoke, WindowTextAndImGuiFrameReachThePicture)
{
    std::string png = vtest::artifact_dir() + "/smoke.png";
    std::remove(png.c_str());
    std::string command = vtest::build_dir() + "/valdrenne_smoke " + png + " " + vtest::font_dir() + "/DejaVuSans.ttf";
    ASSERT_EQ(std::system(command.c_str()), 0);

    SDL_Surface* loaded = IMG_Load(png.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    SDL_Surface* rgba = SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 1024);
    EXPECT_EQ(rgba->h, 768);

    auto pixel = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(1000, 740), (std::array<int, 3>{24, 32, 48})) << "background";

    int ink = 0;  // yellowish text pixels in the text's box
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 400; ++x) {
            auto p = pixel(x, y);
            if (p[0] > 150 && p[1] > 140 && p[2] < 120) ++ink;
        }
    EXPECT_GT(ink, 200);

    std::set<uint32_t> colours;  // the ImGui window has a title bar, a body and a button
    for (int y = 300; y < 420; ++y)
        for (int x = 300; x < 600; ++x) {
            auto p = pixel(x, y);
            colours.insert(static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
        }
    EXPECT_GT(colours.size(), 4u);
    EXPECT_EQ(colours.count(24u << 16 | 32u << 8 | 48u), 0u) << "the ImGui window is opaque";
    SDL_DestroySurface(rgba);
}
