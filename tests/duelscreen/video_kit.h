// The SDL window and renderer that the duel screen's composited tests draw into: one 1024x768 window for the
// test program, made before its first test and closed after its last, with the compositor shut down.
#pragma once

#include "support/file_environment.h"
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "win32/winuser_sdl_compositor.h"

namespace duelkit {

class VideoEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer("duel screen test", 1024, 768, 0, &window_, &renderer_))
            << SDL_GetError();
    }
    void TearDown() override
    {
        valdrenne_win32_sdl_compositor_shutdown();
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    static SDL_Renderer* renderer()
    {
        if (renderer_ == nullptr) ADD_FAILURE() << vtest::kit_line_message("VIDEO_TEST_FILE();");
        return renderer_;
    }

private:
    static inline SDL_Window* window_ = nullptr;
    static inline SDL_Renderer* renderer_ = nullptr;
};

inline vtest::FileEnvironment* const g_video_environment = vtest::add_file_environment(new VideoEnvironment);
// Each test file that includes this kit says so: VIDEO_TEST_FILE(); after its includes.
#define VIDEO_TEST_FILE() VTEST_FILE_USES(duelkit::g_video_environment)

}  // namespace duelkit
