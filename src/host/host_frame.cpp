/*
 * Holds the window, renderer and frame texture in globals and keeps the texture and its pixel
 * buffer the same size. ensure_framebuffer reuses a matching pair or builds a new one, and sets
 * the globals only once both parts exist, so the two are never seen half made.
 */
#include "host/host_frame.h"

#include <cstdlib>

SDL_Window* g_window = nullptr;
SDL_Renderer* g_renderer = nullptr;
SDL_Texture* g_texture = nullptr;
uint32_t* g_rgba = nullptr;
int32_t g_texture_width = 0;
int32_t g_texture_height = 0;
uint32_t g_rgba_picture = 0;

int32_t ensure_framebuffer(int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0) return 0;
    if (g_texture != nullptr && g_rgba != nullptr && g_texture_width == width && g_texture_height == height)
        return 1;
    // Comes before anything that can fail, so a failure leaves null pointers and size 0 x 0 rather
    // than the old size.
    release_framebuffer();
    if (g_renderer == nullptr) return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (texture == nullptr) return 0;
    SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);
    // Every pixel of the frame is opaque (valdrenne_dc_copy_rgba): copied rather than blended, it gives the same
    // pixels for a fraction of the software renderer's work on every frame.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    uint32_t* pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height, sizeof(uint32_t)));
    if (pixels == nullptr) {
        SDL_DestroyTexture(texture);
        return 0;
    }
    g_texture = texture;
    g_rgba = pixels;
    g_texture_width = width;
    g_texture_height = height;
    return 1;
}

void release_framebuffer()
{
    std::free(g_rgba);
    g_rgba = nullptr;
    // SDL_DestroyRenderer also frees its textures, so this has to run while the renderer still
    // exists.
    if (g_texture != nullptr) SDL_DestroyTexture(g_texture);
    g_texture = nullptr;
    g_texture_width = 0;
    g_texture_height = 0;
    // The next buffer starts zeroed; a kept id would claim it already holds that bitmap's picture.
    g_rgba_picture = 0;
}

void valdrenne_host_set_title(const char* title)
{
    if (g_window != nullptr) SDL_SetWindowTitle(g_window, title);
}

void valdrenne_host_set_presentation(int32_t width, int32_t height)
{
    if (g_renderer != nullptr)
        SDL_SetRenderLogicalPresentation(g_renderer, width, height, SDL_LOGICAL_PRESENTATION_LETTERBOX);
}
