// The SDL compositor: draws the emulated window tree on the SDL renderer and turns SDL mouse events into the
// Win32 mouse messages the window procedures expect.
//
// Every visible window that is not a built-in control has a backing device context; the compositor keeps one
// streaming texture per such window, uploads again the part of its picture that changed (what the layer's writers
// marked written in its device context and found different: win32/gdi_compat.h) or the whole when its size
// changed, and draws the textures in painter's order: the top-level windows from the earliest created to the
// newest, each window before its children, then the visible popups whose owner is hidden. The portrait editor
// presents through it directly; the duel and the deck builder draw its textures through the ImGui bridge.
#pragma once

#include <SDL3/SDL.h>

#include "win32/win32_compat.h"

// Called for each window the walk reaches that has a texture: the window, its texture, its screen rectangle,
// the texture's size and the user value.
typedef void (*CompositorVisitor)(HWND window, SDL_Texture* texture, const RECT* screen_rect, int width, int height,
                                  void* user);

// Stores the renderer and clears the button state; 0 for a NULL renderer.
int valdrenne_win32_sdl_compositor_init(SDL_Renderer* renderer);
// Destroys every texture and entry, forgets the renderer, the button state and a card-list drag.
void valdrenne_win32_sdl_compositor_shutdown();

// Brings the texture of every window the walk reaches up to date, drawing nothing. Nothing while shut down.
void valdrenne_win32_sdl_compositor_update();
// Runs the walk and draws each reached window's texture stretched to its screen rectangle.
void valdrenne_win32_sdl_compositor_present(SDL_Renderer* renderer);
// Run the walk (from the desktop, or from one window down) and call the visitor for each reached window that
// has a texture; nothing for a NULL visitor or while shut down.
void valdrenne_win32_sdl_compositor_visit_all(CompositorVisitor visitor, void* user);
void valdrenne_win32_sdl_compositor_visit_subtree(HWND window, CompositorVisitor visitor, void* user);

// The window's cached texture and its size, made and filled first when it has none; a texture that exists is
// answered as it is, whatever was written since. NULL for a window that is not drawn. Out pointers may be
// NULL.
SDL_Texture* valdrenne_win32_sdl_compositor_texture(HWND window, int* width, int* height);
// The same for a built-in control, refreshed from its backing device context (owner-drawn buttons).
SDL_Texture* valdrenne_win32_sdl_compositor_control_texture(HWND window, int* width, int* height);
// The window whose texture this is; NULL for any other texture.
HWND valdrenne_win32_sdl_compositor_window_of_texture(const SDL_Texture* texture);
// Releases the window's texture and entry; nothing when it has none. The window layer calls it when a window is
// destroyed.
void valdrenne_win32_sdl_compositor_forget_window(HWND window);

// Translates one SDL event. 1 when it was consumed (a message was posted or sent, or the event was swallowed);
// 0 when it is not a mouse event, the position cannot be converted, or it is left to ImGui (built-in
// controls, rendered scroll bars and captions, nothing under the pointer). A press SDL counts as a double click's
// second is one only when the button's last press went to the same window; else it is a press of its own.
int valdrenne_win32_sdl_compositor_process_event(SDL_Renderer* renderer, const SDL_Event* event);

// Double clicks, for every path that turns the mouse into window messages (the compositor and the deck builder's
// overlay): the input device counts a double click from any two presses of a button near in time and place,
// whatever lay under them, and a window has one only when both presses went to it. Each press of the left (0) or
// right (1) button first takes the window the button's last press went to, which forgets it: a press that then
// goes to no window's client area (a menu, a control, a frame part) leaves none for the next press to pair with.
// A press that goes to a window is told with the device's count of quick clicks and the window it took: 1 when it
// is a double click on the target (the count is 2 or more, the last press went to the target and its class takes
// double clicks); the target is the button's last press from then on.
HWND valdrenne_win32_take_last_press(int button);
int valdrenne_win32_press_doubles(int button, HWND target, int clicks, HWND pairs_with);
// The mouse buttons as MK_LBUTTON | MK_RBUTTON, as the compositor last saw them.
uint64_t valdrenne_win32_sdl_compositor_buttons();
// The number of texture uploads since start-up: a frame that made none shows the windows' pictures as the one before.
uint64_t valdrenne_win32_sdl_compositor_upload_count();
// The test seam for running out of memory: the function that makes staging buffers (malloc's contract);
// NULL puts malloc back.
void valdrenne_win32_sdl_compositor_set_staging_allocator(void* (*allocate)(size_t));
