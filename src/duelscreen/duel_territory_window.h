// The territory window (TOLVAGAME_TerritoryClass): one player's battlefield, in which each card in play
// stands as a card window. It creates and destroys card windows as the displayed state reports cards
// entering and leaving play, stacks attached cards (auras, effect and damage cards) in a fan above their
// host, keeps a hidden player card window on which cards aimed at the player himself are stacked, paints its
// coloured backdrop and offers the duel's main context menu (territory_menu in duel_territory_menu.cpp).
//
// Window data: the list of card windows (200 handles) in the pointer store at 0, their count in window long
// 4, the backdrop picture at pointer 8 and the player card window at pointer 12. The territory's player is
// 0 for control id 121 and 1 for any other.
#pragma once

#include "win32/win32_compat.h"

constexpr int TERRITORY_MAX_CARDS = 200;
constexpr int TERRITORY_HUMAN_CONTROL_ID = 121;

// Messages of the territory besides the common set.
constexpr UINT TERRITORY_MSG_SHOW_ALL = 1025;        // shows every hidden card window of the list
constexpr UINT TERRITORY_MSG_SHOW_STACK = 1026;      // wParam a card window, lParam show: with its attachments

int register_TOLVAGAME_TerritoryClass(const char* class_name);
void destroy_TOLVAGAME_TerritoryClass(const char* class_name);
LRESULT wndproc_TOLVAGAME_TerritoryClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The number of cards stacked on the card window in the territory: its attachments, theirs, and so on.
int count_hidden_battlefield_descendants(HWND territory, HWND card_window);
// The same for the (last, in list order) card window that shows the pair; 0 when none does.
int count_hidden_battlefield_descendants_for_card(HWND territory, const int* pair);

// The territory's player, its card windows in list order (at most TERRITORY_MAX_CARDS) and its player card
// window.
int territory_player(HWND territory);
int territory_card_windows(HWND territory, HWND* out, int out_size);
HWND territory_player_card_window(HWND territory);

// ---- the menu (duel_territory_menu.cpp) -----------------------------------------------------------------------
void load_territory_menu_texts();
void free_territory_menus();
void fill_territory_menu(HWND territory);
void run_territory_command(HWND territory, WPARAM wparam, LPARAM lparam);
extern HMENU g_territory_popup_menu;

// The next phase stop after the displayed phase: its player (the answer), phase and name; each out may be
// null.
int get_next_phase_stop(int* player, int* phase, const char** name);

// The Duel Options dialog and the re-layout after it: dialog 225 runs through the procedure the options
// dialog installs; while none is installed nothing is shown. After OK the human's backdrop is applied again,
// the windows are laid out for the Layout option, both territories rearranged, both hands resized, the card
// windows repainted and the options saved.
extern DLGPROC g_duel_options_dialog_procedure;
void show_territory_options_dialog(HWND owner);
void apply_duel_options_to_screen(HWND main_window);
