// The one message queue of the process, message delivery, the quit request, painting into a window's backing
// device context, and the default window procedure with its caption drag loop.
//
// Blocking reads (ValdrenneGetMessageA, the caption drag loop) call the installed pump procedure
// (win32/winuser_pump.h), so waiting for a message keeps the screen, input and timers running; every level of a
// nested loop sees the same queue.
#pragma once

#include "win32/win32_compat.h"

#define VALDRENNE_QUEUE_CAPACITY 1024

// ---- the queue --------------------------------------------------------------------------------------------
// FALSE when the queue already holds VALDRENNE_QUEUE_CAPACITY messages. The window is not tested (NULL is
// allowed); messages for a window destroyed afterwards are dropped at dispatch.
BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Fires due timers, then reports the oldest fitting queued message, then a posted quit (only without a window
// filter), then a due WM_PAINT (only when the range admits 15).
BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT flags);
// FALSE for WM_QUIT, including the end of the mode reported by the installed pump.
BOOL ValdrenneGetMessageA(LPMSG msg, HWND window, UINT first, UINT last);
// Which of the two the last FALSE of ValdrenneGetMessageA was: 1 when it took a posted quit from the queue,
// 0 when the pump reported the end of its mode (nothing was taken).
int valdrenne_win32_last_get_took_quit();
LRESULT DispatchMessageA(const MSG* msg);
// The pumps post WM_CHAR for the text a key types, as SDL's text input gives it. Enter and Escape type no text there,
// yet a window is answered by their characters (13 and 27) as by any other: a WM_KEYDOWN of VK_RETURN or VK_ESCAPE
// that a loop hands here (one it has not taken for itself, as a dialog takes Enter and Escape) posts that WM_CHAR to the
// same window, as Windows' translation does. TRUE when it posted one.
BOOL ValdrenneTranslateMessage(const MSG* msg);
void PostQuitMessage(int code);
void valdrenne_win32_clear_quit_message();

// ---- painting ---------------------------------------------------------------------------------------------
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);  // the rectangle is ignored: the whole window
BOOL UpdateWindow(HWND window);
HDC ValdrenneBeginPaint(HWND window, LPPAINTSTRUCT ps);
BOOL ValdrenneEndPaint(HWND window, const PAINTSTRUCT* ps);
// Every live window painted anew from its state at once (erased, then its WM_PAINT sent): the screen drawn fresh,
// which a test compares with what the way to a screen left on it.
void valdrenne_win32_repaint_every_window();
// The screen brought up to what the program holds now: every window waiting for its paint painted, then one pump,
// which presents the frame. A box that stops the frames while it stands (SDL's own message box) raised next stands
// over the state the gesture before it left, not the frame drawn before that gesture was handled.
void valdrenne_win32_show_pending_paint();

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- caption drag presets ---------------------------------------------------------------------------------
// An end point makes the next caption drag only move the recorded mouse position there; an origin with a dead
// zone replaces the recorded mouse position as the drag's start. Each preset is consumed by one drag.
void valdrenne_win32_set_system_drag_endpoint(int x, int y);
void valdrenne_win32_clear_system_drag_endpoint();
void valdrenne_win32_set_system_drag_origin(int x, int y, int dead_zone);

// ---- the gesture a button or key message belongs to -----------------------------------------------------------
// The tag (win32/input_gestures.h) of the button or key event a pump hands on now: every mouse button and key message
// posted until it is set back to 0 carries it, and a loop that takes such a message from the queue after the screen
// has changed (a dialog the first click of a double click closed, a box the key's press answered) finds it dropped,
// as the gesture rules say; but a button's release sent to the window holding the capture, which took the press and
// waits for its end. The character ValdrenneTranslateMessage makes of a key-down it was given straight from the
// queue carries the key-down's tag.
void valdrenne_win32_set_input_tag(uint32_t tag);
// The tag set now (the ImGui bridge keeps it for the button events it queues).
uint32_t valdrenne_win32_input_tag();
// The tag of this message when it is the one a loop took from the queue last (a window procedure's or a loop's answer
// to it reads whose input it is); 0 for any other message.
uint32_t valdrenne_win32_message_tag(const MSG* msg);

// ---- inside the layer -------------------------------------------------------------------------------------
// Number of messages waiting (tests and benchmarks).
int valdrenne_win32_queue_count();
// Number of messages posted since start-up (the quit request among them): a pump call that posted one (a timer due, a
// control clicked) does not wait for input before its caller takes it.
uint64_t valdrenne_win32_messages_posted();
// Empties the queue and clears the quit request and both drag presets (the layer reset).
void valdrenne_win32_message_queue_reset();
