// The one window of the process, its renderer, the screen size, the adventure's main device context and the
// frame texture through which the adventure pump presents that device context.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>

#include "art/lib.h"
#include "win32/win32_compat.h"

// Made by main, destroyed at shutdown; NULL outside that span.
extern SDL_Window* g_window;
extern SDL_Renderer* g_renderer;

// The frame texture (ARGB8888, streaming, nearest-neighbour scaling) and its pixel buffer of
// g_texture_width x g_texture_height values, rows exactly g_texture_width x 4 bytes apart.
extern SDL_Texture* g_texture;
extern uint32_t* g_rgba;
extern int32_t g_texture_width;
extern int32_t g_texture_height;
// The bitmap whose picture g_rgba and the texture hold (valdrenne_dc_refresh_rgba); 0 while they hold none.
extern uint32_t g_rgba_picture;

// The screen size and the adventure's main device context (global_screen_width, global_screen_height,
// global_main_hdc) are the graphics system's: art/lib.h. Main sets the size to these.
#define VALDRENNE_SCREEN_WIDTH 1024
#define VALDRENNE_SCREEN_HEIGHT 768

// 1 when a frame texture and buffer of width x height exist afterwards. A size that is not positive answers 0
// and leaves what exists untouched; a new size replaces both (on failure nothing is left, size 0 x 0).
int32_t ensure_framebuffer(int32_t width, int32_t height);
// Frees the buffer and destroys the texture (shutdown).
void release_framebuffer();

// The window title and a letterboxed logical presentation of width x height; nothing without window or
// renderer. The mode switches use it.
void valdrenne_host_set_title(const char* title);
void valdrenne_host_set_presentation(int32_t width, int32_t height);
