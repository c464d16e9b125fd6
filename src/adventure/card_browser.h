// The card browser: a full-screen catalogue of every card the player can own, filtered by colour (a column of six
// rows: colourless and the five colours) and by type (six rows, each listing what its name says: all cards,
// creatures, enchantments, sorceries, instants and interrupts, artifacts; under the colourless row rows 2-4 are the
// artifacts of each rarity and row 5 the lands), sorted by name in two columns, with the card under the pointer shown large, the player's gold and
// amulets, and optionally a Done button. Quest rewards, the special offer, the lairs' free picks and a defeated
// wizard's reward all choose through it.
#pragma once

#include <string>

#include <cstdint>

#include "adventure/adventure_menu_controls.h"

// The filters and the hovered card survive between calls, so a caller that browses again with keep 0 gets the same
// view back.
extern int32_t g_card_browser_color_filter;  // 0 colourless, 1-5 black, blue, green, red, white
extern int32_t g_card_browser_type_filter;   // 0-5, the row of the type column
extern int32_t g_card_browser_hover_card;
extern int32_t g_card_browser_selected_card;
extern int32_t g_card_browser_done_button_value;
// What a click on the large card does, told above it: null tells the browser's own words (the card is taken); a
// caller whose browser sells sets its own while it runs (the card is bought) and puts the one it found back.
extern const char* g_card_browser_hint;
extern MenuControl g_card_browser_done_button;

// Lets the player pick a card: answers its internal card id, or -1 for Done (only with done set).
//   colour_mask: 0, or the colour bits every shown card must share (only that colour's row can then be chosen);
//   type: -1, or a fixed type index (0 land, 1 creature, 2 enchantment, 3 sorcery, 4 instants and interrupts);
//   keep: 1 draws the screen afresh and resets the filters; 0 keeps the screen and filters of the previous call.
int RunCardBrowser(const char* title, int colour_mask, int type, int keep, int done);

// The type column's rows: what each lists, and the row its name is on.
constexpr int CARD_BROWSER_ALL_ROW = 0;
constexpr int CARD_BROWSER_CREATURE_ROW = 1;
constexpr int CARD_BROWSER_LAND_ROW_COLOURLESS = 5;
// The card types a type row lists under the colour row (all types for the row of all cards); 0 none.
int CardBrowserRowTypes(int colour_filter, int type_row);
// The type row's name under the colour row, from the BROWSE lines of the adventure strings.
const char* CardBrowserTypeLabel(int colour_filter, int type_row);
// The row a caller's fixed type mask opens on under the colour row: the row that lists that type alone, else the
// row of all cards (which lists no other type once the fixed type narrows it).
int CardBrowserRowForFixedType(int colour_filter, int fixed_type_mask);

// The word of a card's rarity (1 common to 4 special) from the BROWSE lines, for a card's banner.
const char* CardRarityWord(int rarity);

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
// Words about the card the browser answered (lines, each ending in a line break) where its question stood, until a
// key or a click.
void TellOverCardBrowser(const std::string& words);

int RenderCardBrowserDoneButton(MenuControl* control, int look);
int HandleCardBrowserDoneButton(MenuControl* control);
