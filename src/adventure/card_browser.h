// The card browser: a full-screen catalogue of every card the player can own, filtered by colour (a column of six
// rows: colourless and the five colours) and by type (six rows; the colourless row turns rows 2-4 into artifacts by
// rarity), sorted by name in two columns, with the card under the pointer shown large, the player's gold and
// amulets, and optionally a Done button. Quest rewards, the special offer, the lairs' free picks and a defeated
// wizard's reward all choose through it.
#pragma once

#include <cstdint>

#include "adventure/adventure_menu_controls.h"

// The filters and the hovered card survive between calls, so a caller that browses again with keep 0 gets the same
// view back.
extern int32_t g_card_browser_color_filter;  // 0 colourless, 1-5 black, blue, green, red, white
extern int32_t g_card_browser_type_filter;   // 0-5, the row of the type column
extern int32_t g_card_browser_hover_card;
extern int32_t g_card_browser_selected_card;
extern int32_t g_card_browser_done_button_value;
extern MenuControl g_card_browser_done_button;

// Lets the player pick a card: answers its internal card id, or -1 for Done (only with done set).
//   colour_mask: 0, or the colour bits every shown card must share (only that colour's row can then be chosen);
//   type: -1, or a fixed type index (0 land, 1 creature, 2 enchantment, 3 sorcery, 4 instants and interrupts);
//   keep: 1 draws the screen afresh and resets the filters; 0 keeps the screen and filters of the previous call.
int RunCardBrowser(const char* title, int colour_mask, int type, int keep, int done);

// The cards the browser lists for the filters, sorted by name, into out (at most capacity); answers how many.
// fixed_type_mask 0 means none.
int BuildCardBrowserList(int colour_filter, int type_row, int caller_colour_mask, int fixed_type_mask, int* out,
                         int capacity);
// The sort: the short names of two internal card ids (given as pointers to int) by the locale's collation.
int CompareCardNamesForQsort(const void* a, const void* b);

// A question over the browser's picture, in the dialog's frame whatever frame the caller set for its browser (the
// text menu's answer).
int RunFramedQuestionOverBrowser(const char* text, int x, int y);
// Asks whether to take the card the browser answered: the options text at the browser's foot until an option is
// chosen (Escape asks again); answers the option, 0 the first ("take it").
int AskCardBrowserChoice(const char* options);

int RenderCardBrowserDoneButton(MenuControl* control, int look);
int HandleCardBrowserDoneButton(MenuControl* control);
