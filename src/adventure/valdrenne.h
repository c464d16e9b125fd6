// The adventure's entry and its frame loop. The host calls WinMain once, after it has made the window and installed
// the adventure's pump. WinMain refuses a second instance, loads the two text files, makes the main window, starts
// sound and the 33 ms user-interface timer and calls AdventureWorkerThread as a plain call (there is no thread).
// The worker loads the fonts, makes the graphics pages and runs RunAdventureSession: the opening, difficulty and
// colour menus, a new game or a loaded one, then the world's frame loop, one frame every 60 ms of the program's
// clock, until the player quits. The main window is then closed and WinMain returns the quit code.
//
// One process runs one adventure: g_adventure_world_exit_requested ends it and nothing clears it again.
//
// The frame loop can be resumed from any depth of the adventure's own code at two points:
//   JumpToAdventureRestartPoint: the loop starts again from its top without repeating the session's set-up (after a
//     game was loaded from a screen deep in the call stack), and its first frame does not wait;
//   JumpToAdventureExitPoint: the current frame is abandoned and the loop goes to its exit test.
// Both unwind the adventure's own frames with an exception the frame loop catches; they must not be called from a
// window procedure, a pump or a callback of another layer.
//
// Graphics pages (8 bits each): 0 the screen; 1 off-screen composition; 2 the world map store; 3 the strip below
// the world view; 5 the panel left of it. Font slots: the bitmap fonts of "fonts.cv", then TrueType slots 1, 2 and
// 4-7.
#pragma once

#include <cstdint>
#include <cstdio>

#include "duel/duel_handoff.h"  // g_adventure_world_exit_requested, which the duel reads too
#include "win32/win32_compat.h"

extern int32_t g_world_scene_force_redraw;
extern int32_t g_world_scene_reveal_effect_pending;
// The world screen's panel command: 1-6 the keys F1-F6, 49-53 the amulet keys "1"-"5", 0 none.
extern int32_t g_pending_ui_action_code;
extern HWND g_main_window_hwnd;
extern HINSTANCE g_app_instance;
extern HANDLE g_main_thread_handle;
extern UINT g_timer_event_handle;
// No loader thread runs; the handle stays null.
extern HANDLE g_loader_thread_handle;
// "advButtons.txt", open for the whole run; NULL when it could not be opened.
extern FILE* g_advbuttons_ini_file;
// Entry 0 of the "done" table: the caption of the Done buttons.
extern const char* g_done_text_table_entry;
// The world screen's frame picture.
extern char g_advinter_picture_name[32];
// The new-game marker the load paths clear (they skip the new game's state reset).
extern int32_t g_skip_new_game_state_initialization;

#define ADVENTURE_FRAME_MS 60

// The adventure's entry; answers the quit code (0), 0 after a refused or failed start-up, and 1 when the
// button-caption file cannot be used (a message box names it).
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
// Fonts, palette, pages, then RunAdventureSession until the adventure is over; then posts WM_CLOSE to the main
// window. Answers 1, or 0 when the button-caption file cannot be used.
int AdventureWorkerThread();
// The worker's steps, also for tests and benchmarks: the bitmap fonts of "fonts.cv" and the TrueType slots for
// the screen's width; the graphics pages 1, 2, 5 and 3 with their clip rectangles (page 0 must exist); the dialog
// frame sprites of "dbox.spr" (a previous set is freed).
void LoadAdventureFonts();
void CreateAdventurePages();
void LoadAdventureDialogFrames();
// The same from another frame set (the encounters' "dbox2.spr").
void LoadAdventureDialogFramesFrom(const char* file);
// One run: the menus, a new game or a load, the frame loop, the end of the run. Answers 0.
int RunAdventureSession();
LRESULT MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// 1 while the world's frame loop runs (its resume points can be jumped to).
int AdventureFrameLoopRunning();
// The resume points (see above). Never return.
[[noreturn]] void JumpToAdventureRestartPoint();
[[noreturn]] void JumpToAdventureExitPoint();

// The world's frame loop with its two resume points: a frame at least every ADVENTURE_FRAME_MS, until
// g_adventure_world_exit_requested is set at the end of a frame. At its start and at every restart the screens a
// restart left open are closed (the menu levels go back to the loop's), and a game loaded is settled
// (adventure_load.h) before the first frame.
void RunAdventureFrameLoop();
// One frame of the world's frame loop (everything after the pacing wait): the command menu while the right button
// is held, the pending panel command or world click, the command key and the travel step, the creatures, the
// world-magic countdowns, the mouse snapshot, the world screen's controls; the frame counter goes up and the key
// queue is emptied. A frame in which another screen came over the world (a town, a creature met, the news of a
// siege, a box), whichever step of it raised the screen, the drawing step before this function included, ends with
// the figure standing: the walk that led there is over. screen_at_frame_start is
// the input layer's count of screens (valdrenne_input_screen_count) before the frame's drawing step; without it, the
// count as this function starts.
void RunAdventureWorldFrame(uint32_t screen_at_frame_start);
void RunAdventureWorldFrame();
// Waits until at least ADVENTURE_FRAME_MS have passed since previous_start (no wait when more have passed already,
// or when previous_start is 0) and answers the new frame's start, on the program's clock.
uint32_t PaceAdventureFrame(uint32_t previous_start);

// The world screen's frame picture (g_advinter_picture_name) on page 0, through page 1: copied when it is the
// screen's size, stretched when it is smaller.
void ShowAdventureInterfaceFrame();
// The words a new game shows over the frame while its world is made.
void ShowNewWorldNotice();

// A random tile of the new game's colour (g_deck_color_bitmap) without a location becomes the player's position
// (its centre). The draws are bounded: after them the first such tile in map order is taken, and a world without
// any keeps the position it has (with a line on the error output).
void PlaceNewGamePlayerOnStartTile();

// ---- utilities the world shares ----------------------------------------------------------------------------------
// Makes the palette of a text palette file ("todpal.tr") the graphics palette; nothing when it cannot be read.
void ReadPaletteFileIntoGraphicsPalette(const char* name);
// The first card-table row (the fixed rows and the dynamic rows) holding the card database id; -1 for -1 or none.
int FindCardIndexByCsvid(int card_id);
// Colour affinity of two colour masks at depth n (1-3; 4 and above always 1); a colourless mask (1) always passes.
int IsCardColorCompatibleWithMask(int mask_a, int mask_b, int n);
// 2 x max(|dx|, |dy|) + min(|dx|, |dy|).
int ApproximateDistance(int dx, int dy);
// 1 when v > 0, else -1.
int SignNonZero(int v);
