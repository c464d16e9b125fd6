// The portrait editor's entry, its editor loop and its main window. The editor is a program of its own in the
// Win32 style that the host starts from a new game: it runs on the main thread, every wait going through the
// host's installed pump, writes the composed portrait "face.pic" and notes the face set last used in
// "FaceMostRecent.txt".
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

// Set to leave the editor loop; the exit code is 0 when the face was accepted, -1 when the player pressed Esc (or
// the editor could not start).
extern int32_t g_worker_should_exit;
extern int32_t g_worker_exit_code;
// 1 once the first screen is drawn; paint messages present the back page only then.
extern int32_t g_ui_ready;
// 0 none, 1 left button held, 2 right button held.
extern int32_t g_mouse_button_down;
extern HWND g_main_hwnd;
// Timer ticks since the last press (the held-button repeat counts them) and the timer's period.
extern int32_t visagerie_g_ui_tick_count;
extern int32_t g_ui_timer_interval_ms;

// Runs the editor; answers the exit code (0 accepted, -1 cancelled), or 0 when another editor window exists or
// the window class cannot be registered. Only the command line's second character counts: "S" hosted (the size
// from the display), "6" 640x480, "8" 800x600, "1" 1024x768.
int VisagerieWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show);
// Builds the screen and runs the editor loop until the face is accepted or Esc is pressed; answers the exit code.
int VisagerieWorkerThread();
LRESULT VisagerieMainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
