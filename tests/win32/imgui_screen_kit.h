// A test program's window at the game's size with its renderer, and a folder of the stand-in fonts the dialogs
// draw with, made once before the program's tests and put away after them, for the tests of what the ImGui bridge
// draws.
#pragma once

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_runtime.h"

namespace vtest {

class ImGuiScreen : public ::testing::Environment {
public:
    // The window and renderer are kept where the tests read them; a font file's name may be stored as given or
    // changed (the bridge must find a file whatever its case).
    ImGuiScreen(const char* title, SDL_Window** window, SDL_Renderer** renderer,
                std::function<std::string(const std::string&)> stored_name = nullptr)
        : title_(title), window_(window), renderer_(renderer), stored_name_(std::move(stored_name))
    {
    }
    void SetUp() override
    {
        fonts_ = std::make_unique<TempDir>();
        for (const FontFileStandIn& f : g_font_file_stand_ins)
            fonts_->write(stored_name_ ? stored_name_(f.file) : std::string(f.file), read_file(font_dir() + "/" + f.dejavu));
        valdrenne_set_default_font_root(fonts_->path().c_str());
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(SDL_CreateWindowAndRenderer(title_, 1024, 768, 0, window_, renderer_)) << SDL_GetError();
        SDL_SetRenderLogicalPresentation(*renderer_, 1024, 768, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    void TearDown() override
    {
        valdrenne_win32_imgui_shutdown();
        valdrenne_win32_reset();
        SDL_DestroyRenderer(*renderer_);
        SDL_DestroyWindow(*window_);
        *renderer_ = nullptr;
        *window_ = nullptr;
        SDL_Quit();
        fonts_.reset();
    }
    static std::string fonts() { return fonts_ ? fonts_->path() : ""; }

private:
    const char* title_;
    SDL_Window** window_;
    SDL_Renderer** renderer_;
    std::function<std::string(const std::string&)> stored_name_;
    static inline std::unique_ptr<TempDir> fonts_;
};

}  // namespace vtest
