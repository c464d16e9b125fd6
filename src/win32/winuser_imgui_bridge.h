// The ImGui bridge: draws the emulated Win32 user interface of the duel and of the deck builder with Dear ImGui
// on the SDL renderer, and turns the player's input on it back into Win32 messages.
//
// Window pictures come from the compositor's textures (win32/winuser_sdl_compositor.h); built-in controls,
// window captions, the scroll bars of ordinary windows, popup menus and the duel's territory-menu buttons are
// ImGui widgets. The host starts the bridge when it enters the duel or the deck builder and shuts it down when
// it leaves; in between its pump calls, per SDL event, valdrenne_win32_imgui_process_event and, per frame:
// begin_frame, present, (the deck builder's overlay), end_frame, and, when the frame shows something new (or the
// window needs it all the same), clear, draw, present the renderer.
//
// Dear ImGui 1.92: fonts are pushed with their size, the renderer backend owns the font textures, and the
// framebuffer scale is kept at 1 because the window is presented letterboxed at the logical 1024x768 size.
#pragma once

#include <SDL3/SDL.h>

#include <cstdint>

#include "win32/win32_compat.h"

struct ImFont;

// The height of the caption strip the bridge draws over the top of a window whose caption it renders.
#define VALDRENNE_IMGUI_CAPTION_HEIGHT 19
// The thickness of the scroll bars drawn for ordinary windows.
#define VALDRENNE_IMGUI_SCROLLBAR_SIZE 17
#define VALDRENNE_IMGUI_DIALOG_FONTS 7
#define VALDRENNE_IMGUI_MENU_SPRITE_SIZE 64

// One dialog font: a built-in control drawn with a font of this face (ignoring case) whose height magnitude is
// the size is drawn in this ImGui font, pushed at that size.
struct DialogFont {
    const char* face;
    int32_t size;
    const char* file;  // in the default font folder
    ImFont* font;      // NULL until loaded, and when loading failed
};
extern DialogFont g_dialog_fonts[VALDRENNE_IMGUI_DIALOG_FONTS];

// The list box pressed last and the list box being drag-scrolled; both cleared at the end of every frame in
// which the left mouse button is up.
extern HWND g_listbox_drag_candidate;
extern HWND g_listbox_drag_target;

// The territory windows that show a menu button (slot 0 and slot 1), NULL when empty.
extern HWND g_territory_menu_windows[2];

// The menu button's icon: 64 x 64 colours in ImGui packing (0xAABBGGRR, 0 transparent), row-major with rows
// g_shared_menu_sprite_width apart; width and height 0 when there is no icon.
extern int32_t g_shared_menu_sprite_width;
extern int32_t g_shared_menu_sprite_height;
extern uint32_t g_shared_menu_sprite_pixels[VALDRENNE_IMGUI_MENU_SPRITE_SIZE * VALDRENNE_IMGUI_MENU_SPRITE_SIZE];

// Starts the bridge on the window and renderer: the ImGui context (after the version and data-layout check),
// the classic style, no settings file, ImGui's default font then the dialog fonts read through the file layer
// from the default font folder, then the compositor, the SDL3 platform backend and the SDL renderer backend. 1
// on success; 0 when any step fails, with everything it had started undone. A bridge already running is shut
// down first.
int valdrenne_win32_imgui_init(SDL_Window* window, SDL_Renderer* renderer);
// Hands one SDL event to ImGui (mouse positions converted from window to render coordinates). 0 without an
// event or while shut down; else 1.
int valdrenne_win32_imgui_process_event(SDL_Renderer* renderer, const SDL_Event* event);
// Starts a frame of the backends and of ImGui over the desktop's 1024x768 client area; 1 when it did. A call
// made while a frame is already under way (a pump entered again from a window procedure the frame called)
// answers 0 and starts nothing, and the present and render calls that follow it in that nested pump do nothing.
// Only a caller answered 1 may draw ImGui widgets of its own before render (the deck builder's overlay).
int valdrenne_win32_imgui_begin_frame();
// Builds the frame: window pictures, built-in controls, scroll bars, captions, territory-menu buttons and the
// popup menu. Nothing without a renderer, a context or a frame begun.
void valdrenne_win32_imgui_present(SDL_Renderer* renderer);
// Finishes the frame and draws it with the SDL renderer backend onto the renderer.
void valdrenne_win32_imgui_render(SDL_Renderer* renderer);
// The same in two steps, for a pump that presents a frame only when it shows something new. end_frame finishes the
// frame and answers 1 when it is not the frame drawn last (its draw lists, the windows' pictures, ImGui's textures),
// 0 when it is the same or was not begun; draw then draws the finished frame onto the renderer, and it is the frame
// drawn last from there.
int valdrenne_win32_imgui_end_frame();
void valdrenne_win32_imgui_draw(SDL_Renderer* renderer);
// 1 while ImGui may still show something new without new input: a frame differed from the one before it in the last
// few built, ImGui holds input it takes a frame at a time, or a window of its appears a frame late.
int valdrenne_win32_imgui_settling();
// The program's clock when ImGui shows something new by itself (the caret of an edited text blinks); 0: never.
uint64_t valdrenne_win32_imgui_next_change_ms();
// Shuts the compositor, the backends and the context down and forgets the dialog fonts, the territory slots
// and the list-box drag. The menu icon and the opened popup survive.
void valdrenne_win32_imgui_shutdown();
// 1 while the bridge runs (tests).
int valdrenne_win32_imgui_running();
// The width a window whose caption the bridge draws needs to show its whole text (its margins and close box
// included); 0 while the bridge is not running or has drawn no frame yet.
int valdrenne_win32_imgui_caption_width(HWND window);

// Sets the territory-menu button's icon from a sprite record (the graphics library's encoded sprite: int32
// record length, int16 width, height, two marker fields, first row, row count, then the rows) and a colour
// table of 256 four-byte entries (blue, green, red, reserved). A NULL argument or a width or height outside
// 1-64 leaves no icon; rows that would run past the record's length are not read.
void valdrenne_win32_imgui_set_menu_sprite(const void* sprite, const void* palette);

// Two territory windows at most show a menu button; a NULL window or one already held is ignored, and a slot
// holding a destroyed window is free.
void valdrenne_win32_imgui_register_territory_menu(HWND window);
void valdrenne_win32_imgui_unregister_territory_menu(HWND window);

// Depth-first search below the window (each window's children newest first, a child's subtree before its
// next sibling) for the first window whose class name, read up to 64 characters, equals the name ignoring
// case. NULL when there is none.
HWND find_child_window_by_class(HWND window, const char* class_name);
