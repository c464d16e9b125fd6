// Window geometry: client areas, coordinate conversions, the stacking order among siblings, moving, sizing,
// showing and hiding, reparenting, scrolling children, the window under a point, system metrics and the
// per-window scroll-bar values.
//
// A WS_CHILD window is placed relative to its parent's client area; every other window (owned popups included)
// in the 1024x768 screen coordinates of the desktop. Only siblings are ordered against each other.
#pragma once

#include "win32/win32_compat.h"

#define VALDRENNE_SCROLLBAR_SIZE 17
#define VALDRENNE_CAPTION_HEIGHT 19
#define VALDRENNE_FRAME_SIZE 6

// The client area in window coordinates: asks the procedure with WM_NCCALCSIZE, then takes 17 pixels off for
// each scroll bar the style shows. FALSE for an invalid window.
BOOL get_client_bounds(HWND window, RECT* bounds);
// Screen position of the window's top-left corner; (0, 0) for the desktop and invalid handles.
POINT absolute_origin(HWND window);
// The client area in screen coordinates. FALSE for an invalid window.
BOOL get_client_screen_rect(HWND window, RECT* rect);

BOOL ValdrenneGetWindowRect(HWND window, LPRECT rect);
BOOL ValdrenneGetClientRect(HWND window, LPRECT rect);
BOOL ValdrenneClientToScreen(HWND window, LPPOINT point);
BOOL ValdrenneScreenToClient(HWND window, LPPOINT point);
// A NULL window stands for the screen. Answers (dy << 16) + (dx & 0xFFFF).
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL has_menu);

// Move, then size (a new blank backing device context only when the size changes), then z-order, then show or
// hide, each step re-reading the window after the messages it sends.
BOOL ValdrenneSetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL ValdrenneShowWindow(HWND window, int command);  // the previous visibility
BOOL BringWindowToTop(HWND window);
HWND ValdrenneSetParent(HWND window, HWND parent);  // the old parent, NULL when it was the desktop
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip);

HWND WindowFromPoint(POINT point);  // the desktop when nothing is hit

int ValdrenneGetSystemMetrics(int index);

// Bars: SB_HORZ and SB_CTL share one slot, SB_VERT has the other; redraw arguments are ignored.
int SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
BOOL GetScrollRange(HWND window, int bar, LPINT minimum, LPINT maximum);
int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
int GetScrollPos(HWND window, int bar);

// Frees every scroll-bar record (the layer reset): records name windows by address, and addresses are reused
// once the records of dead windows are freed.
void valdrenne_win32_scroll_states_reset();
