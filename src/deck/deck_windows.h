// The deck builder's window classes: their registration, their procedures and the state they share.
//
// The screen of a visit is made of emulated windows: the main window (the frame that lays the others out), the
// title strip, the full card, the card strip (the library as small cards, answering the list-box messages with
// card ids), the deck surface (the edited deck as small card windows), the filter bar and the cue card. The card
// moves (card_moves.h) and the library lists (library_lists.h) drive them through messages.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

// ---- classes -------------------------------------------------------------------------------------------------------
#define DECK_MAIN_CLASS "DIRAZEZED_MainClass"
#define DECK_SURFACE_CLASS "DIRAZEZED_DeckSurfaceClass"
#define DECK_SIDEBOARD_CLASS "DIRAZEZED_SideboardSurfaceClass"
#define DECK_TRADE_CLASS "DIRAZEZED_TradeSurfaceClass"
#define DECK_FULLCARD_CLASS "TolvaFullCardClass"
#define DECK_FILTERBAR_CLASS "DIRAZEZED_CardListFiltersClass"
#define DECK_CUECARD_CLASS "CueCardClass"
#define DECK_TITLE_CLASS "DIRAZEZED_TitleClass"
#define DECK_STRIP_CLASS "DIRAZEZED_HorzListClass"

// Each answers 0 when a registration failed.
int register_DeckSurfaceClass(HINSTANCE instance);
int register_CardClass(HINSTANCE instance);
int register_FullCardClass(HINSTANCE instance);
int register_MainClass(HINSTANCE instance);
int register_CardListFilterClass(HINSTANCE instance);
int register_CueCardClass(HINSTANCE instance);
int register_TitleClass(HINSTANCE instance);
int register_HorzListClass(HINSTANCE instance);
// All of the above in order; 0 at the first failure.
int deck_register_window_classes(HINSTANCE instance);

LRESULT wndproc_MainClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_DeckSurfaceClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_CardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_FullCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_CueCardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_TitleClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_HorzListClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_CardListFilterClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- messages ------------------------------------------------------------------------------------------------------
constexpr UINT DECK_MSG_EXPAND = 1025;        // full card: set the expanded-text flag
constexpr UINT DECK_MSG_GET_EXPAND = 1026;    // full card: answer the flag; filter bar: lay out again
constexpr UINT DECK_MSG_CUE_QUERY = 1125;     // filter bar: which cue text the point shows
constexpr UINT DECK_MSG_STRIP_REDRAW = 1124;  // card strip: passed on to the main window as 1126
constexpr UINT DECK_MSG_SELL_HOVER = 0x8442;  // title strip: a card dragged over it (window, point) or (0, 0)
constexpr UINT DECK_MSG_BUTTON_FOCUS = 1224;  // main window: an owner-drawn button gained or lost the focus

// Main window commands.
constexpr int DECK_CMD_NEW = 11, DECK_CMD_LOAD = 12, DECK_CMD_SAVE = 13, DECK_CMD_MUSIC = 14, DECK_CMD_EFFECTS = 15,
              DECK_CMD_CLOSE = 16, DECK_CMD_MINIMIZE = 18, DECK_CMD_DECKINFO = 19, DECK_CMD_EXIT = 20,
              DECK_CMD_ADD_CARD = 24, DECK_CMD_CONSOLIDATE = 200, DECK_CMD_EXPAND_TEXT = 4001;
constexpr int DECK_TITLE_ID = 1, DECK_FULLCARD_ID = 2, DECK_FILTERBAR_ID = 3, DECK_LISTBOX_ID = 4, DECK_STRIP_ID = 5,
              DECK_DECKINFO_BUTTON_ID = 19, DECK_EXIT_BUTTON_ID = 20, DECK_DECK1_BUTTON_ID = 21,
              DECK_SURFACE_ID = 7;

// Deck surface commands.
constexpr int SURFACE_CMD_RELAYOUT = 201, SURFACE_CMD_CLEAR = 202, SURFACE_CMD_RESTORE = 203, SURFACE_CMD_NEW = 204,
              SURFACE_CMD_LOAD = 205, SURFACE_CMD_SAVE = 206, SURFACE_CMD_CLOSE = 207, SURFACE_CMD_REBUILD = 208,
              SURFACE_CMD_MUSIC = 209, SURFACE_CMD_EFFECTS = 210, SURFACE_CMD_MINIMIZE = 211,
              SURFACE_CMD_GROUP_IN = 212, SURFACE_CMD_GROUP_OUT = 213;

// The record of the delete-item message (45) the card strip sends its parent for each item it drops.
struct DeckDeleteItem {
    UINT CtlType;  // 2: a list box
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    ULONG_PTR itemData;  // the card id
};

// ---- shared state --------------------------------------------------------------------------------------------------
extern HWND global_filterbar_hwnd;
extern HWND global_sideboard_hwnd;  // never made: messages to it go nowhere
extern HWND global_trade_hwnd;
extern HFONT global_card_amount_font;  // the count badge of the small cards
// The price the title strip shows while a card is dragged over it; -1 for none.
extern int global_title_drag_price;
// The pending sale price of the small cards' sell menu and of the card strip's.
extern int global_smallcard_sale_price;
extern int global_strip_sale_card;
extern int global_strip_sale_price;

// ---- the main window's checks --------------------------------------------------------------------------------------
// The copy allowance of a card when the deck holds total cards: 3 or 4 below 59 cards, 4 or 103 from 59, the
// larger when the world magic (shop entry 5) is owned.
int deck_copy_allowance(int total, int world_magic_owned);
// Fills global_excessive_cards with the non-basic entries over their allowance (at most 83, then the end mark);
// answers how many were listed.
int deck_collect_excess_cards();
// Moves the listed excess copies out of the deck: for each, that many pool rows in the deck go to the library.
void deck_remove_excess_cards();
// The close checks of the main window; 1 when the window may close. A host-launched visit that only shows the deck
// (mode without 0x01) closes at once, without them.
int deck_close_checks(HWND main_window);
// Saving (command 13): 6 when saved, 2 when refused.
int deck_save_command(HWND main_window);
// The "SAVE" question: 6 saved, 7 not saved, 2 cancelled.
int ask_about_saving_deck(HWND main_window);

// Destroys the small cards' shared sell menu (the main window's end).
void deck_release_shared_menus();

// The small-card badge: draws the count in the top right corner of rect (200 x 280 logical units).
void deck_draw_count_badge(HDC dc, const RECT& rect, int count, HFONT font, COLORREF shadow, COLORREF digits);

// One copy of the card as a small card of the size, kept apart from every place a player sees or points at: the
// picture the drag-and-drop overlay carries when the card comes from a stack or the strip, whose counts are not
// the carried copy's. The window is made again only for another card or size; NULL when none can be made.
HWND deck_carried_card(int card_id, int width, int height);
// Destroys that window.
void deck_forget_carried_card();

// ---- the deck surface ------------------------------------------------------------------------------------------------
// The small-card sizes of a surface of the client width: normal w x 19 / 100, smaller w / 7, smallest w / 8.
void deck_surface_sizes(int width);
// 1 when the surface's popup menu holds the command (clear 202 or restore 203).
int deck_surface_menu_has(int command);
// The deck information of a new deck: name from "NEWDECK" (or the host's title when host_title), empty notes and
// second field, creator and e-mail from the options, today's date.
void deck_reset_deckinfo(int host_title);
