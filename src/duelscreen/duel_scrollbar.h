// The duel's own horizontal scroll bar, child id 0 of the attack window and of the spell chain: the standard
// position and range messages, the standard horizontal-scroll notifications to its owner, and pictures the
// owner hands it (a track tiled over the owner's own background, an animated thumb that faces the way it
// last moved). It never moves its own position in answer to the mouse: the owner answers each notification
// with SBM_SETPOS.
#pragma once

#include "win32/win32_compat.h"

constexpr UINT SCROLLBAR_MSG_SET_TRACK = 1124;  // wParam: picture, lParam: track layout
constexpr UINT SCROLLBAR_MSG_GET_TRACK = 1125;  // wParam: HBITMAP* or 0
constexpr UINT SCROLLBAR_MSG_SET_THUMB = 1126;  // wParam: picture, lParam: frame count
constexpr UINT SCROLLBAR_MSG_GET_THUMB = 1127;  // wParam: HBITMAP* or 0, lParam: int* or 0
constexpr UINT SCROLLBAR_MSG_SHOW_THUMB = 1128; // wParam: flag

// Registers the class and makes the off-screen surface every scroll bar draws in; nonzero when both exist.
int register_TOLVAGAME_ScrollbarClass(const char* class_name);
void destroy_TOLVAGAME_ScrollbarClass();
LRESULT wndproc_TOLVAGAME_ScrollbarClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Client x to position and back, over the client width and the range; 0 for a null window.
int scrollbar_client_x_to_position(HWND window, int x);
int scrollbar_position_to_client_x(HWND window, int position);
// The thumb's rectangle, full height, centred on the thumb x and kept inside the client area.
void get_scrollbar_thumb_rect(HWND window, RECT* rect);
