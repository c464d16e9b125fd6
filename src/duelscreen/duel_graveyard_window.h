// The graveyard windows (TOLVAGAME_GraveyardClass): the top card of a player's graveyard as a full card, or
// the backdrop of the player's colour when it is empty. A click opens a list window ("ExpandedGraveyard") that
// lays the whole graveyard, or the player's removed cards, out as full cards ("GraveyardCards"), the top card
// first; the list holds the mouse and closes on the next click outside its cards or the next refresh.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

constexpr UINT GRAVEYARD_MSG_LIST = 1024;  // wParam nonzero: open the list (lParam 1 graveyard, 0 removed); 0: close

// 1 when the graveyard class, "ExpandedGraveyard" and "GraveyardCards" were all registered.
int register_TOLVAGAME_GraveyardClass(const char* class_name);
void destroy_TOLVAGAME_GraveyardClass();
LRESULT wndproc_TOLVAGAME_GraveyardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_ExpandedGraveyard(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_GraveyardCards(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Opens the list of the graveyard window's player: which 1 the graveyard, 0 the removed cards. The list
// window, or null when that list is empty.
HWND create_expanded_graveyard_window(HWND graveyard_window, int which);
// How a list of `count` cards of card_width x card_height, opened at screen x, lies on a main window of
// main_width x main_height: side by side, a gap of 5 between them, as many a row as the width from x holds; in as
// many rows as the height holds, past which each row holds more, its cards stepping closer and overlapping.
struct ExpandedGraveyardLayout {
    int per_row = 1;
    int rows = 1;
    int step = 1;  // from one card's left edge to the next one's
};
ExpandedGraveyardLayout expanded_graveyard_layout(int main_width, int main_height, int x, int count, int card_width,
                                                  int card_height);

// The player's displayed graveyard (top last) or removed cards, card ids, into a buffer of 500 entries; the
// count. 0 for a null buffer or a player other than 0 and 1.
int copy_cached_graveyard_cards_and_get_count(int32_t* buffer, int player);
int copy_cached_exile_cards_and_get_count(int32_t* buffer, int player);
// The ante view (dialog 235)'s texts: line 0 the opponent's label (a format with the opponent's name), line 1
// the human's.
const char* view_antes_label(int line);
