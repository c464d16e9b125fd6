// The card list dialog (dialog 233): up to 500 cards as small cards in a grid, each a "ShowListCard" child,
// from which the human picks one with the mouse or which he only looks at. A card may carry a number and
// may be marked as not pickable. Without the must-pick flag the dialog also closes by Escape, its close
// box, OK or cancel, a click on its background or on the closing text at the right of its caption.
//
// The duel's list routines answer the computer and the simulation without opening it.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

constexpr int CARD_LIST_DIALOG_ID = 233;
constexpr int CARD_LIST_MAX_CARDS = 500;
constexpr int CARD_LIST_CLOSING_TEXT_CHARS = 11;
constexpr int CARD_LIST_FIRST_CARD_ID = 10;  // control id of card i: 10 + i
constexpr int CARD_LIST_SPACING = 8;
constexpr int CARD_LIST_VISIBLE_ROWS = 4;    // rows shown before the list scrolls
constexpr UINT CARD_LIST_MSG_SET_NUMBER = 1044;  // to a card: wParam the show-number flag, lParam the number
constexpr LRESULT CARD_LIST_HIT_CLOSING_TEXT = 200;
constexpr int CARD_LIST_DIALOG_MUST_PICK_OFFSET = 8;  // the dialog's window value holding the must-pick flag

// The list context the dialog is run with.
struct CardListContext {
    const char* title;
    int32_t card_ids[CARD_LIST_MAX_CARDS];
    int32_t numbers[CARD_LIST_MAX_CARDS];
    int32_t pickable[CARD_LIST_MAX_CARDS];
    int32_t count;
    int32_t numbers_present;
    int32_t must_pick;
    char closing_text[CARD_LIST_CLOSING_TEXT_CHARS + 1];
};

// The dialog's drawing objects: background brush, frame pens A, B and C, caption brush, caption text colour.
struct CardListGdiObjects {
    HBRUSH background;
    HPEN pen_a;
    HPEN pen_b;
    HPEN pen_c;
    HBRUSH caption;
    COLORREF caption_text;
};

// Fills the context as show_cardlist does (entries are internal card ids, their low 12 bits used; a -1 entry
// ends the list). 0 for a null list, a count of 0 or less or a first entry -1; else the count kept.
int fill_card_list_context(CardListContext* context, const int* cards, const int* numbers, const int* pickable,
                           int count, const char* title, int must_pick, const char* closing_text);
// Runs the dialog over the duel's main window: the position of the card picked, or -1 when it was closed
// without a pick (and at once for an empty list). A must-pick list none of whose cards can be picked
// answers -1 at once instead of waiting for a pick that cannot come.
int show_cardlist(const int* cards, const int* numbers, const int* pickable, int count, const char* title,
                  int must_pick, const char* closing_text);

INT_PTR dlgfunc_show_deck(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_ShowListCard(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int register_ShowListCard_class();

void create_card_list_gdi_objects(CardListGdiObjects* out);
void delete_card_list_gdi_objects(CardListGdiObjects* objects);
// A number at the bottom right of a card rectangle, in the small cards' power/toughness font with its shadow.
void draw_card_list_count(HDC dc, const RECT* rect, int number);

// Columns and rows of the grid for a count: 6 columns, 5 when the count leaves 1 over 6.
void card_list_grid(int count, int* columns, int* rows);

// The duel's list routines: during the simulation 1 at once, else show_cardlist.
int show_cardlist_if_human(const int* cards, int count, const char* title, int must_pick, const char* closing_text);
int show_damage_assignment_cardlist(const int* cards, const int* numbers, int count, const char* title,
                                    int must_pick, const char* closing_text);
int show_selectable_cardlist(const int* cards, const int* pickable, int count, const char* title, int must_pick,
                             const char* closing_text);
// The same routines in the engine's terms (the duel screen's table): the computer's side takes the headless
// answer (its first pickable card); the person sees the list.
int screen_show_selectable_cardlist(int player, const int* cards, const int* pickable, int count, const char* title,
                                    const char* cancel_text);
int screen_show_damage_assignment_cardlist(int player, const int* cards, const int* amounts, int count,
                                           const char* title);
