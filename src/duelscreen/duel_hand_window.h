// The hand window (TOLVAGAME_HandClass): the cards of one player's hand as a fan of card windows inside a
// picture frame titled with the hand's name and its number of cards. The human's hand shows its cards; the
// opponent's shows only its frame and count unless the debug switch "Show opponent's hand" is on. The window
// can be dragged by any point of its frame; a click on the left or right fifth of the title band steps the
// fan back or forth.
//
// Window data: the list of card windows (50 handles) in the pointer store at 0, their count in window long
// 4, the frame's art values A (title band height), B (bottom band), C (side border), D (inner edge strip) in
// longs 8-20, the frame picture at pointer 24 and the selected index (-1 none) in long 28.
#pragma once

#include "win32/win32_compat.h"

constexpr int HAND_MAX_CARDS = 50;
constexpr int HAND_VISIBLE_CARDS = 8;

// Messages of the hand besides the common set.
constexpr UINT HAND_MSG_SELECT = 1024;     // wParam: a card window of the list becomes the selected card
constexpr UINT HAND_MSG_FIND_CARD = 1039;  // wParam: a pair; answers its card window or 0

int register_TOLVAGAME_HandClass(const char* class_name);
void destroy_TOLVAGAME_HandClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_HandClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Lays the card windows out and sizes the hand window.
void resize_duel_hand_window(HWND hand_window);
// "%s (%d)": the hand's name and the count, into buffer (buffer_size bytes), set as the window's text.
void update_hand_window_title(char* buffer, int buffer_size, HWND hand_window, int count);
// Draws the frame picture around inner: title band, bottom band, side borders and inner edge strips, each
// cut from the picture by the art values and stretched or repeated to the screen size (inner_strip is D
// scaled). Nothing for a missing DC, rectangle or picture.
void draw_hand_window_frame(HDC dc, const RECT* client, const RECT* inner, int inner_strip, int a, int b, int c,
                            int d, HBITMAP picture);

// The selected index, the count and the card windows in list order (tests and the opening dialogs).
int hand_selected_index(HWND hand_window);
int hand_card_windows(HWND hand_window, HWND* out, int out_size);
// The title band height on screen (31% of the small-card height; 0 without frame art).
int hand_title_band_height(HWND hand_window);
