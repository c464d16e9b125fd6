// valdrenne_duelshot: plays the scripted duel of the duel screen (generated decks, the first request answered
// by a click, the window closed at the next) and writes the board at the first request as a 1024x768 PNG.
//
//   valdrenne_duelshot [--data DIR] [--layout 1|2] [--seed N] [--out FILE]
//
// --data names a data folder made by valdrenne_datagen: its fonts, texts, palette and pictures are used, as
// the program's start-up uses them. Headless runs set SDL_VIDEODRIVER=dummy and SDL_RENDER_DRIVER=software.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/global_other.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
#include "duel_screen_run.h"
#include "win32/clock.h"
#include "win32/gdi_compat.h"

int main(int argc, char** argv)
{
    std::string data;
    std::string out = "duel_screen.png";
    std::string seed = "4242";
    int layout = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--data" && has_value) {
            data = argv[++i];
        } else if (arg == "--out" && has_value) {
            out = argv[++i];
        } else if (arg == "--seed" && has_value) {
            seed = argv[++i];
        } else if (arg == "--layout" && has_value) {
            layout = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: valdrenne_duelshot [--data DIR] [--layout 1|2] [--seed N] [--out FILE]\n");
            return 2;
        }
    }
    if (layout != 1 && layout != 2) {
        std::fprintf(stderr, "valdrenne_duelshot: the layout is 1 (Standard) or 2 (Advanced)\n");
        return 2;
    }
    // The data folder's start-up moves the working folder into it: relative paths name files beside the caller,
    // so they are made whole first, and the output's folder made when it is not there yet.
    std::error_code error;
    if (!data.empty()) {
        const std::filesystem::path data_path = std::filesystem::absolute(data, error);
        if (!error) data = data_path.string();
    }
    const std::filesystem::path out_path = std::filesystem::absolute(out, error);
    if (!error) {
        out = out_path.string();
        if (out_path.has_parent_path()) std::filesystem::create_directories(out_path.parent_path(), error);
    }
    setenv("VALDRENNE_SEED", seed.c_str(), 1);
    if (!data.empty() && !duelshot::use_data_folder(data.c_str()))
        std::fprintf(stderr, "valdrenne_duelshot: %s is not a complete data folder; the duel is drawn with what it holds\n",
                     data.c_str());
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "valdrenne_duelshot: no video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!SDL_CreateWindowAndRenderer("duel screen", 1024, 768, 0, &window, &renderer)) {
        std::fprintf(stderr, "valdrenne_duelshot: no window: %s\n", SDL_GetError());
        return 1;
    }
    valdrenne_win32_sdl_compositor_init(renderer);
    valdrenne_clock_set_virtual(1000, 1);
    // The duel reads its options from the registry when it starts: the layout asked for is stored there.
    LoadDuelInterfaceRegistryOptions();
    g_duel_interface_options.layout = layout;
    save_duel_interface_options_to_registry();
    duelshot::Run run;
    run.renderer = renderer;
    if (layout == 2) run.click_x = 149;  // the phase bar of the Advanced layout
    duelshot::play(run);
    int status = 0;
    if (run.first_request.width != 1024) {
        std::fprintf(stderr, "valdrenne_duelshot: the duel asked nothing (result %d)\n", run.result);
        status = 1;
    } else {
        SDL_Surface* surface = SDL_CreateSurfaceFrom(1024, 768, SDL_PIXELFORMAT_RGBA32, run.first_request.rgba.data(), 1024 * 4);
        if (surface == nullptr || !IMG_SavePNG(surface, out.c_str())) {
            std::fprintf(stderr, "valdrenne_duelshot: cannot write %s: %s\n", out.c_str(), SDL_GetError());
            status = 1;
        }
        if (surface != nullptr) SDL_DestroySurface(surface);
    }
    std::printf("result %d after %d requests%s; picture %s\n", run.result, run.requests_seen,
                run.budget_spent ? " (frame budget spent)" : "", status == 0 ? out.c_str() : "not written");
    valdrenne_win32_sdl_compositor_shutdown();
    if (!data.empty()) duelshot::release_data_folder();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
