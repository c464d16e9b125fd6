// The life windows (TOLVAGAME_LifeClass): each player's life total written large over the backdrop of the
// player's colour, the poison counters as small drops, and the card_431 picture in place of the number while
// each point of life gained draws a card. A click chooses the player while a request waits; the menu shows the
// player's face in place of the zone windows.
#pragma once

#include "win32/win32_compat.h"

int register_TOLVAGAME_LifeClass(const char* class_name);
void destroy_TOLVAGAME_LifeClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_LifeClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The displayed values of player 0 or 1 (0 for any other player), read under the render lock.
int get_displayed_life(int player);
int get_displayed_poison(int player);
int get_displayed_card_431_state(int player);
