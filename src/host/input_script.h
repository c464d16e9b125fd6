// The scripted-input seam: a script of input steps fed to the pumps the way a player's input arrives, a frame
// budget that ends a hung run, and screenshots taken at scripted points. End-to-end tests start the program as
// a child process with
//   VALDRENNE_INPUT_SCRIPT  the script file,
//   VALDRENNE_FRAME_BUDGET  the most pump calls (frames) the run may take; one more ends the process with
//                           status VALDRENNE_FRAME_BUDGET_STATUS and a line on standard error,
//   VALDRENNE_SCREENSHOT    where a "screenshot" step without a path writes its PNG,
//   VALDRENNE_FRAME_MS      puts the program on virtual time, each frame lasting that many milliseconds (each
//                           read of the clock and each sleep move it too), so that what depends on time (a double
//                           click's two presses, timers, animations) happens at the same frames however loaded
//                           the machine is.
//   VALDRENNE_TEST_HOLD_AT_ANIMATION  a file: while it exists, the next animation that brings a screen (a zoom, a
//                           dissolve) stops the program (SIGSTOP) at its second frame, deleting the file, so a
//                           real-window test gives its input on that frame whatever the machine's speed.
//
// A script has one step per line; blank lines and lines starting with '#' are skipped. A step is fed when a
// pump finds SDL's event queue empty, so each step's events are handled before the next step is fed, and once the
// screen showing has had its first frame presented: a script gives its input to what it sees, as a player does (input
// given before a screen showed answers nothing on it, win32/input_gestures.h):
//   key NAME            press and release a key (SDL key names: Escape, Return, Tab, Up, A, F7, Keypad 8 ...)
//   keydown NAME        press a key and keep it held (held Shift, Ctrl and Alt modify the later key events)
//   keyup NAME          release a held key
//   text TEXT           typed text, UTF-8, the rest of the line
//   move X Y            the mouse moves to (X, Y) of the 1024x768 frame
//   click X Y [BUTTON] [CLICKS]   press and release left (default), right or middle at (X, Y); CLICKS is SDL's
//                       click count (2 makes a double click)
//   down X Y [BUTTON]   press a button at (X, Y);  up X Y [BUTTON]  release it there
//   wheel X Y DY        a wheel step of DY (positive away from the player) with the mouse at (X, Y)
//   wait N              N frames without input (at least 1)
//   screenshot [PATH]   the next frame a pump presents is written as a PNG to PATH or to VALDRENNE_SCREENSHOT
//   record PATH         the texts the next frame a pump presents shows, as the record of drawn text knows them,
//                       are written to PATH (text_record_file.h) and the frame as a PNG to PATH.png; a script
//                       with such a step keeps the record from its start. The frame after it shows the same
//                       screen drawn fresh (every window painted anew from its state), written the same way to
//                       PATH.fresh and PATH.fresh.png; the script's next step waits for it
//   underbox PATH       the last frame presented before the next message box (the frame a box stands over, since
//                       SDL's box stops the frames) is written as record and picture the way "record" writes them,
//                       without a fresh drawing; the box's presenter says when it shows (valdrenne_input_script_box_shown)
//   quit                SDL's quit event;  close  the window's close request
#pragma once

#include <SDL3/SDL_render.h>

#include <cstddef>

#define VALDRENNE_FRAME_BUDGET_STATUS 124

// Loads the script and the budget named by the environment. 1 when there is no script or it loaded; 0 when the
// script cannot be read or a line is not a step, with a one-line reason in error.
int valdrenne_input_script_load_from_environment(char* error, size_t error_size);
// Replaces the script with the steps of text (a test seam); the same answers.
int valdrenne_input_script_load_text(const char* text, char* error, size_t error_size);
// Sets the frame budget; 0 means none.
void valdrenne_input_script_set_frame_budget(long frames);
// Forgets the script, the frame count, the budget, held keys and a pending screenshot.
void valdrenne_input_script_reset();

// Every pump calls this before it polls SDL's events: counts one frame (past the budget the process ends), and
// when the queue is empty pushes the events of the next step. Mouse positions are converted from the frame's
// coordinates to the window's through the renderer.
void valdrenne_input_script_frame(SDL_Renderer* renderer);
// Every pump calls this after drawing a frame and before presenting it: writes the screenshot a step asked for.
void valdrenne_input_script_capture(SDL_Renderer* renderer);
// 1 while the next presented frame is to be written (a screenshot, a text record, the frame under a coming box): a
// pump that presents only changed frames presents that one all the same.
int valdrenne_input_script_capture_due();
// A message box's presenter calls this as the box shows: the frame an "underbox" step waits for is written.
void valdrenne_input_script_box_shown();

// 1 once every step has been fed (also when there is no script).
int valdrenne_input_script_finished();
// Frames counted since the last reset.
long valdrenne_input_script_frames();
