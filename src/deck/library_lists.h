// The library, held twice in the same order: the hidden sorted list box (card names, the card id as item data)
// and the card strip (card ids as items; it answers the list-box messages). Item i of one is item i of the
// other. Both report selection changes to their parent as a list-box selection change (notification 1).
#pragma once

#include "win32/win32_compat.h"

// Empties both lists and fills them with every card that passes check_filters, in database order (the list box
// sorts by name). The card selected before stays selected (item 0 when it is gone); item 0 of the strip is
// selected.
void filter_cards_in_lists(HWND list_box, HWND strip);
// Deletes from both lists the items whose card no longer passes; the selection follows its item (item 0 when
// the item itself went).
void prune_library_lists(HWND list_box, HWND strip);
// Adds to both lists the cards that pass and are not listed; the selected card stays selected (item 0 when it
// is gone).
void refill_library_lists(HWND list_box, HWND strip);

// The card id of an item of the list box or the strip; -1 for none.
int library_item_card(HWND list, int index);
