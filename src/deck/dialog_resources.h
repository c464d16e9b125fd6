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
extern char global_ask_x_dlg_title[128];  // room for a question that names a card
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

// The answers every deck dialog gives alike, its background picture (GRAY_BRUSH when null) drawn behind
// transparent controls in the card art's palette: true with *answer set when the message is one of them.
bool deck_dialog_common_message(HWND dialog, UINT message, WPARAM wparam, HBITMAP background, INT_PTR* answer);

// Builds the dialog of one of the seven ids, centred on the desktop, with its controls and font; NULL for
// another id.
HWND create_deck_dialog(HINSTANCE instance, int id, HWND owner);
// Registers create_deck_dialog for the seven ids with the window layer.
void deck_register_dialog_resources();

// The number dialog: the edit shows global_dlg_parameter; OK stores the edit's number (decimal, at most nine
// characters, 0 when empty) in global_dlg_result and ends with 1; Cancel stores 0 and ends with 0.
INT_PTR dlgproc_AskX(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Opens the number dialog over the main window with the caption of line 1 of section (of "menus"), its "%s" filled
// with the card's name when a card id is given, and the initial value: 1 for OK (the number in global_dlg_result),
// 0 for Cancel, -1 when it cannot be opened. A caption wider than the dialog widens it.
int show_dialog_askx(const char* section, int initial, int card_id = -1);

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
int show_dialog_groupmove(int into_deck);  // into_deck 1: into the deck, 0: set aside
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
// Counts the deck; a card whose colour code is of no colour group is left out and noted on the standard error.
DeckStatsTable deck_count_stats(const EditedDeck& deck);
// "(v) p%" or "  -" for a cell.
void deck_stats_cell_text(const DeckStatsTable& table, int row, int column, char* out, size_t size);

// The strip along the bottom of the statistics dialog's client area that holds its OK button; the table is
// drawn above it.
constexpr int DECK_STATS_BUTTON_BAND = 35;

// One text of the statistics dialog as drawn, in the table's logical space of 1000 x 750 units: its top left
// corner, its extent in the statistics font, its colour, and the row and column it belongs to.
constexpr int DECK_STATS_HEADER_ROW = -1;
constexpr int DECK_STATS_RULE_ROW = 9;  // the rule above the totals row
constexpr int DECK_STATS_LABEL_COLUMN = -1;
constexpr int DECK_STATS_TEXTS = 96;
struct DeckStatsText {
    int row;     // DECK_STATS_HEADER_ROW, a table row 0-8, or DECK_STATS_RULE_ROW
    int column;  // DECK_STATS_LABEL_COLUMN or a table column 0-6
    int x, y, width, height;
    COLORREF colour;
    char text[80];
};
struct DeckStatsLayout {
    int count;
    DeckStatsText texts[DECK_STATS_TEXTS];
};
// Lays the table out with the font selected into dc (in the table's logical space): the header row (section
// "STATSSCREEN" of "menus", line 1 over the labels and lines 2-8 over the columns), the row labels (line 9 for
// the mana sources, 10-16 for the card kinds, 8 for the totals), the rule of line 17 above the totals row, and
// the cells.
void deck_stats_layout(HDC dc, const DeckStatsTable& table, DeckStatsLayout* out);
// 1 when every text lies inside the logical space and no two texts come closer side by side than the gap the
// table keeps; the dialog makes its font smaller (from the height 30 down, to 20 at least) until its layout fits.
int deck_stats_layout_fits(const DeckStatsLayout& layout);
// The texts the open (or last) statistics dialog drew.
const DeckStatsLayout& deck_stats_drawn_layout();
