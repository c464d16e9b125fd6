// The deck builder's modal dialogs: their builder, their shared values, the number dialog (resource 127) with
// which the card moves ask how many copies to move or sell, and the deck information, group move, extra cards,
// load deck and statistics dialogs.
#pragma once

#include <cstddef>

#include "deck/deck_model.h"
#include "win32/win32_compat.h"

// Input and output of the dialogs, and the number dialog's caption.
extern int global_dlg_parameter;
extern int global_dlg_result;
extern char global_ask_x_dlg_title[52];
// Set when the deck information dialog changed the deck's name since the last save.
extern int global_deck_name_changed;

constexpr int DECK_DIALOG_NUMBER = 127;
constexpr int DECK_DIALOG_LIST = 128;
constexpr int DECK_DIALOG_DECKINFO = 197;
constexpr int DECK_DIALOG_STATS = 198;
constexpr int DECK_DIALOG_EXTRA = 199;
constexpr int DECK_DIALOG_GROUPMOVE = 200;
constexpr int DECK_DIALOG_LOAD = 221;
constexpr int DECK_NUMBER_EDIT_ID = 1000;
constexpr int DECK_NUMBER_UPDOWN_ID = 1004;

// Builds the dialog of one of the seven ids, centred on the desktop, with its controls and font; NULL for
// another id.
HWND create_deck_dialog(HINSTANCE instance, int id, HWND owner);
// Registers create_deck_dialog for the seven ids with the window layer.
void deck_register_dialog_resources();

// The number dialog: the edit shows global_dlg_parameter; OK stores the edit's number (decimal, at most nine
// characters, 0 when empty) in global_dlg_result and ends with 1; Cancel stores 0 and ends with 0.
INT_PTR dlgproc_AskX(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Opens the number dialog over the main window with the caption of line 1 of section (of "menus") and the
// initial value: 1 for OK (the number in global_dlg_result), 0 for Cancel, -1 when it cannot be opened.
int show_dialog_askx(const char* section, int initial);

INT_PTR dlgproc_DeckInfo(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dlgproc_GroupMove(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dlgproc_InfoBox(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dlgproc_LoadDeck(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR dlgproc_DeckStats(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Each answers 1 for OK and 0 otherwise; a dialog that cannot be opened is reported and counts as Cancel.
// The deck information: OK stores the fields (dots taken out of the name) and sets the deck file path.
int show_dialog_deckinfo();
// The group move: global_dlg_parameter enables the colour boxes; OK leaves the ticked colours in
// global_dlg_result.
int show_dialog_groupmove();
// The extra cards: lists global_excessive_cards; OK moves the excess copies out of the deck.
int show_dialog_infobox();
// The load dialog: OK sets the deck file path to the chosen deck.
int show_dialog_loaddeck();
int show_dialog_stats();

// The statistics table: rows 0 mana sources, 1 creatures, 2 enchantments, 3 sorceries, 4 instants,
// 5 interrupts, 6 lands, 7 other artifacts, 8 column totals; columns 0 black, 1 blue, 2 green, 3 red, 4 white,
// 5 colourless, 6 row total.
struct DeckStatsTable {
    int cells[9][7];
};
DeckStatsTable deck_count_stats(const EditedDeck& deck);
// "(v) p%" or "  -" for a cell.
void deck_stats_cell_text(const DeckStatsTable& table, int row, int column, char* out, size_t size);
