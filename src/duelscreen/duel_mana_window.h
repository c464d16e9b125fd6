// The mana pool windows (TOLVAGAME_ManaSummaryClass): the amount of each kind of mana in a player's floating
// pool, one row a colour (black at the top, white fifth, colourless at the bottom sharing its row with the
// seventh kind when there is any). While a cost is being paid a click on a row, or the row's menu item, tells
// the engine which mana to spend: one for a click, as much as the cost takes for a double click.
#pragma once

#include "win32/win32_compat.h"

constexpr int MANA_POOL_KINDS = 7;  // 0 colourless, 1 black, 2 blue, 3 green, 4 red, 5 white, 6 the seventh kind

int register_TOLVAGAME_ManaSummaryClass(const char* class_name);
void destroy_TOLVAGAME_ManaSummaryClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_ManaSummaryClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The row of a pool index in the window (its player's cached seventh kind decides the bottom row's split);
// the empty rectangle for an index of 7 or more, and for the seventh kind while there is none.
void get_mana_pool_text_rect(RECT* out, HWND mana_window, int pool_index);
// The seven displayed amounts of player 0 or 1 (zeros for any other player), read under the render lock.
void get_displayed_mana_pool(int player, int* amounts);
