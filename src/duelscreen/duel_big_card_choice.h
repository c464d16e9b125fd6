// The two window classes of the big-card question (dialog 223): the choice list, which shows a question's
// caption and its options and lets the human pick one with the mouse or the keys, and the small card that
// shows the question's second card.
//
// The list's text is a question: its caption is every line up to the first line that begins with ' ' or '>';
// every line from there on is an option (leading spaces skipped; a '>' first marks the option chosen, shown
// boxed when the list only displays; a first character '_' marks it unavailable, drawn dimmed without the '_'
// and the one space after it, never selectable). Options count from 0.
//
// Window data: the font and the option buffer in the pointer store at 0 and 4; the option count, the
// selected index (-1 before any text) and the mode (1 the human may choose, 0 display only) in the longs at
// 8, 12 and 16. The window text is the caption.
#pragma once

#include "win32/win32_compat.h"

constexpr int BIG_CARD_CHOICE_LIST_ID = 1021;
constexpr int BIG_CARD_OPTION_BUFFER_BYTES = 1000;
constexpr int BIG_CARD_CHOICE_SELF_CLOSE_MS = 9000;
constexpr UINT BIG_CARD_MSG_COUNT = WM_USER;         // answers the option count
constexpr UINT BIG_CARD_MSG_SET_MODE = WM_USER + 1;  // wParam: the mode
constexpr DWORD BIG_CARD_CHOICE_PAUSE_MS = 750;       // between a click's highlight and its answer

int register_TOLVAGAME_BigCardChoiceClass(const char* class_name);
void destroy_TOLVAGAME_BigCardChoiceClass();
LRESULT wndproc_TOLVAGAME_BigCardChoiceClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int register_TOLVAGAME_BigCardCardClass(const char* class_name);
void destroy_TOLVAGAME_BigCardCardClass();
LRESULT wndproc_TOLVAGAME_BigCardCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The class's background picture for dialog 223 ("WINBK_BigCard.pic"), null when missing or before the
// class is registered.
HBITMAP big_card_choice_background();
// How many characters of a question make its caption: the lines before the first one that begins with ' '
// or '>' (all of it when none does).
int big_card_choice_caption_length(const char* text);
// 1 when the index is below the option count and that option does not start with '_' (an index below 0 is
// tested as option 0); 0 otherwise, also for a null window.
int big_card_choice_item_is_enabled(HWND list, int index);
// The text of option index (without its unavailable mark) into out; "" past the count.
void big_card_choice_option_text(HWND list, int index, char* out, int out_size);
int big_card_choice_selected(HWND list);
int big_card_choice_mode(HWND list);
// The option whose lines (or the gap below them) hold the client y; -1 over the caption and below the list.
int big_card_choice_option_at(HWND list, int y);
