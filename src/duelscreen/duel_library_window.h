// The library windows (TOLVAGAME_LibraryClass): a player's library as a pile of card backs whose depth
// follows the number of cards, the number in the corner, and a short run of card backs ("ShuffleCard"
// windows) stepping across the board when the library is shuffled.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

constexpr UINT LIBRARY_MSG_SHUFFLE = 1024;

// 1 when both the library class and "ShuffleCard" were registered.
int register_TOLVAGAME_LibraryClass(const char* class_name);
void destroy_TOLVAGAME_LibraryClass();
LRESULT wndproc_TOLVAGAME_LibraryClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_ShuffleCard(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The pile's depth for n cards in a w x h window: f across (40% of the width at 75 cards or more) and g down.
void library_pile_depth(int count, int width, int height, int* f, int* g);
// How many card backs the shuffle of n cards shows.
int library_shuffle_card_count(int count);
// The player's displayed library (card ids, the top first) into a buffer of 500 entries; its count. 0 for a
// null buffer or a player other than 0 and 1.
int copy_cached_library_cards_and_get_count(int32_t* buffer, int player);
