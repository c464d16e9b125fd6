// Opens the program's 1024x768 window with its renderer, draws a line of TrueType text and one ImGui frame,
// and saves what the renderer holds as a PNG. It proves the libraries work on this machine, with or without
// a display.
#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <SDL3_ttf/SDL_ttf.h>
#include <imgui.h>
#include <imgui_impl_sdl3.h>
#include <imgui_impl_sdlrenderer3.h>

#include <cstdio>
#include <string>

// Runs one frame through SDL, SDL_ttf, SDL_image and Dear ImGui and saves it, so the exit status
// tells whether the checked steps worked. main sets up the window and ImGui, draws the text, draws
// the ImGui window over it, and reads the pixels back. A step that fails goes through fail, which
// prints SDL's last error, also used by the two SDL add-on libraries, and leaves the cleanup to
// process exit.
static int fail(const char* step)
{
    std::fprintf(stderr, "valdrenne_smoke: %s failed: %s\n", step, SDL_GetError());
    return 1;
}

int main(int argc, char** argv)
{
    std::string png = argc > 1 ? argv[1] : "smoke.png";
    std::string font_path = argc > 2 ? argv[2] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    if (!SDL_Init(SDL_INIT_VIDEO)) return fail("SDL_Init");
    if (!TTF_Init()) return fail("TTF_Init");
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!SDL_CreateWindowAndRenderer("Valdrenne", 1024, 768, 0, &window, &renderer))
        return fail("SDL_CreateWindowAndRenderer");

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Keeps ImGui from writing its settings file into the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL3_InitForSDLRenderer(window, renderer);
    ImGui_ImplSDLRenderer3_Init(renderer);

    SDL_SetRenderDrawColor(renderer, 24, 32, 48, 255);
    SDL_RenderClear(renderer);

    TTF_Font* font = TTF_OpenFont(font_path.c_str(), 28.0f);
    if (font == nullptr) return fail("TTF_OpenFont");
    const char* line = "Valdrenne draws text";
    // A length of 0 tells SDL_ttf that the text ends at its null byte.
    SDL_Surface* text = TTF_RenderText_Blended(font, line, 0, SDL_Color{240, 220, 120, 255});
    if (text == nullptr) return fail("TTF_RenderText_Blended");
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
    SDL_FRect where{40.0f, 40.0f, static_cast<float>(text->w), static_cast<float>(text->h)};
    SDL_RenderTexture(renderer, texture, nullptr, &where);

    // Both backends start their frame before ImGui::NewFrame, which uses the display size and
    // timing they supply.
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(300, 300));
    ImGui::SetNextWindowSize(ImVec2(300, 120));
    ImGui::Begin("ImGui frame");
    ImGui::Text("Dear ImGui %s", ImGui::GetVersion());
    ImGui::Button("A button");
    ImGui::End();
    ImGui::Render();
    // ImGui::Render only prepares the draw lists; this call draws them.
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), renderer);

    // Read before SDL_RenderPresent, since the back buffer's contents are undefined after it.
    SDL_Surface* shot = SDL_RenderReadPixels(renderer, nullptr);
    if (shot == nullptr) return fail("SDL_RenderReadPixels");
    if (!IMG_SavePNG(shot, png.c_str())) return fail("IMG_SavePNG");
    SDL_RenderPresent(renderer);

    SDL_DestroySurface(shot);
    SDL_DestroyTexture(texture);
    SDL_DestroySurface(text);
    TTF_CloseFont(font);
    // The backends shut down before the ImGui context they belong to, and the context before the
    // renderer and window.
    ImGui_ImplSDLRenderer3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
    std::printf("valdrenne_smoke: wrote %s\n", png.c_str());
    return 0;
}
