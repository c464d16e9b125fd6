// Small routines every zone window of the duel shares: menu texts with tab escapes, the cursor that tells the
// human the engine is still playing, masked pictures stored image-left and mask-right, and the card-window
// matchers.
#pragma once

#include "win32/win32_compat.h"

// A menu text of the UI strings file is kept in a buffer of this size.
constexpr int DUEL_MENU_TEXT_BYTES = 112;

// Loads a section of the UI strings file into the shared line table, each backslash-t pair turned into a
// tab. The number of lines read (0 when none or when the section is missing, and nothing read while the
// computer simulates).
int load_text_with_tab_escapes(const char* file_name, const char* section_name);
// WM_SETCURSOR while no request waits for the human: the application-starting cursor and 0; otherwise, and
// for any other message, the default answer.
LRESULT handle_duel_inactive_cursor(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// A picture whose left half is the image and right half its mask, stretched into the rectangle.
int draw_masked_bitmap_left_half_to_rect(HDC dc, const RECT* rect, HBITMAP picture);
// 1 when both are given and the card window shows the (player, card slot) pair.
int card_window_matches_player_and_card(HWND card_window, const int* pair);
// The displayed card id of the card window's pair; -1 for no window.
int get_card_window_displayed_card_id(HWND card_window);
// 1 when that displayed card id is the given one; 0 for no window.
int card_window_matches_card_id(HWND card_window, int card_id);
// 1 when the value is neither 0 nor 1.
int is_invalid_duel_player(int player);
