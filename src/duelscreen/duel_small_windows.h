// The small windows of the duel screen, one class each in its own file: the cue card (a short text beside
// the mouse), the player directive (a yellow line of guidance whose text set_duel_tooltip_text sets), the two
// chat balloons, the icon button of the colour-choice dialog, the palette viewer (a debug window of the 256
// colours of the card-art palette) and the debug list.
#pragma once

#include "win32/win32_compat.h"

// ---- cue card (duel_cue_card_window.cpp) ------------------------------------------------------------------------
constexpr UINT CUE_CARD_MSG_SHOW = 1024;      // wParam: x (low word), y (high word) on screen; lParam: the text
constexpr UINT CUE_CARD_MSG_GET_TEXT = 1025;  // wParam: the buffer's size; lParam: the buffer
int register_TOLVA_CueCardClass(const char* class_name);
void destroy_TOLVA_CueCardClass();
LRESULT wndproc_TOLVA_CueCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- player directive (duel_player_directive_window.cpp) --------------------------------------------------------
int register_TOLVA_PlayerDirectiveClass(const char* class_name);
LRESULT wndproc_TOLVA_PlayerDirectiveClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- chat balloons (duel_chat_window.cpp) -----------------------------------------------------------------------
constexpr UINT CHAT_MSG_MIN_WIDTH = 1024;      // answers the width the balloon should at least have
constexpr UINT CHAT_MSG_SET_MIN_WIDTH = 1025;  // wParam: that width; a narrower balloon widens
constexpr UINT CHAT_HIDE_TIMER = 1;
constexpr UINT CHAT_SHOWN_MS = 10000;
int register_TOLVAGAME_ChatClass(const char* class_name);
void destroy_TOLVAGAME_ChatClass();
LRESULT wndproc_TOLVAGAME_ChatClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- icon button (duel_icon_button.cpp) -------------------------------------------------------------------------
constexpr UINT ICON_BUTTON_MSG_SET_PRESSED = 1024;
constexpr UINT ICON_BUTTON_MSG_PRESSED = 1025;
int register_VAVIRIRUDU_IconButtonClass(const char* class_name);
LRESULT wndproc_VAVIRIRUDU_IconButtonClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- palette viewer (duel_palette_window.cpp) -------------------------------------------------------------------
extern int g_palette_viewer_origin_x;
extern int g_palette_viewer_origin_y;
int register_TOLVA_PaletteClass(const char* class_name);
LRESULT wndproc_TOLVA_PaletteClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- debug list (duel_debug_list_window.cpp) --------------------------------------------------------------------
constexpr UINT DEBUG_LIST_MSG_ADD_LINE = 1224;  // lParam: the line, inserted at the top
extern HWND g_tessk_debug_window;
// Registers the class and creates the hidden window owned by the duel's main window; 1 when it exists.
int create_tessk_debug_window();
LRESULT wndproc_TesskDebug(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
