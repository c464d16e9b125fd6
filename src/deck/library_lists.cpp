/*
 * Keeps two parallel lists of cards in step, so that one index serves both. The list box sorts by
 * name and thereby fixes each card's place; the strip copies that order. check_filters decides
 * membership for the full rebuild, the pruning and the refill alike. After a change the selection
 * is set by message and then reported to the parent by hand.
 */
#include "deck/library_lists.h"

#include <vector>

#include "data/card_db.h"
#include "deck/deck_model.h"
#include "deck/filtermenus.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

namespace {

int item_count(HWND list)
{
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

int selected_card(HWND list_box)
{
    return library_item_card(list_box, static_cast<int>(SendMessageA(list_box, LB_GETCURSEL, 0, 0)));
}

int index_of_card(HWND list_box, int card_id)
{
    const int count = item_count(list_box);
    for (int i = 0; i < count; ++i)
        if (library_item_card(list_box, i) == card_id) return i;
    return -1;
}

// LB_SETCURSEL sends the parent no notification, so the selection change is reported here.
void notify_selection(HWND list)
{
    if (list == nullptr) return;
    SendMessageA(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), 1), reinterpret_cast<LPARAM>(list));
}

// Both lists are set before the parent hears of it, so it finds them already agreeing.
void select_in_both(HWND list_box, HWND strip, int index)
{
    SendMessageA(list_box, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(strip, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    notify_selection(list_box);
}

// Adds the card to the sorted list box; the index it landed at, or -1.
int add_to_list_box(HWND list_box, int card_id)
{
    const LRESULT index =
        SendMessageA(list_box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(deck_card_name(card_id)));
    if (index < 0) return -1;
    // The id must go to the index just returned, as a sorted insertion can land anywhere.
    SendMessageA(list_box, LB_SETITEMDATA, static_cast<WPARAM>(index), card_id);
    return static_cast<int>(index);
}

}  // namespace

int library_item_card(HWND list, int index)
{
    if (list == nullptr || index < 0) return -1;
    const LRESULT card = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return card < 0 ? -1 : static_cast<int>(card);
}

void filter_cards_in_lists(HWND list_box, HWND strip)
{
    const int remembered = selected_card(list_box);
    SendMessageA(list_box, LB_RESETCONTENT, 0, 0);
    SendMessageA(strip, LB_RESETCONTENT, 0, 0);
    InvalidateRect(list_box, nullptr, TRUE);
    InvalidateRect(strip, nullptr, TRUE);
    for (int card_id = 0; card_id < global_available_slots; ++card_id)
        if (check_filters(card_id)) add_to_list_box(list_box, card_id);
    // Later insertions move earlier items, so the remembered card is looked up once all are in.
    const int index = remembered >= 0 ? index_of_card(list_box, remembered) : -1;
    SendMessageA(list_box, LB_SETCURSEL, static_cast<WPARAM>(index < 0 ? 0 : index), 0);
    notify_selection(list_box);
    const int count = item_count(list_box);
    // The strip is filled only now, from the sorted list, because ids arrive in database order.
    for (int i = 0; i < count; ++i) SendMessageA(strip, LB_ADDSTRING, 0, library_item_card(list_box, i));
    SendMessageA(strip, LB_SETCURSEL, 0, 0);
    notify_selection(strip);
}

void prune_library_lists(HWND list_box, HWND strip)
{
    int selected = static_cast<int>(SendMessageA(list_box, LB_GETCURSEL, 0, 0));
    // After a deletion the next item slides into place i, so i advances only past items that stay.
    for (int i = 0; i < item_count(list_box);) {
        if (check_filters(library_item_card(list_box, i))) {
            ++i;
            continue;
        }
        SendMessageA(list_box, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        SendMessageA(strip, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
        // With item 5 selected, deleting item 2 leaves the same card at 4.
        if (i < selected) --selected;
        else if (i == selected) selected = 0;
    }
    if (item_count(list_box) > 0) select_in_both(list_box, strip, selected < 0 ? 0 : selected);
}

void refill_library_lists(HWND list_box, HWND strip)
{
    const int remembered = selected_card(list_box);
    // One flag for each card id spares a search of the list for every candidate.
    std::vector<bool> listed(static_cast<size_t>(global_available_slots > 0 ? global_available_slots : 0), false);
    const int count = item_count(list_box);
    for (int i = 0; i < count; ++i) {
        const int card_id = library_item_card(list_box, i);
        if (card_id >= 0 && card_id < global_available_slots) listed[static_cast<size_t>(card_id)] = true;
    }
    for (int card_id = 0; card_id < global_available_slots; ++card_id) {
        if (listed[static_cast<size_t>(card_id)] || !check_filters(card_id)) continue;
        const int index = add_to_list_box(list_box, card_id);
        // The strip takes the card at the index the sort chose, which keeps item i the same card
        // in both.
        if (index >= 0) SendMessageA(strip, LB_INSERTSTRING, static_cast<WPARAM>(index), card_id);
    }
    const int index = remembered >= 0 ? index_of_card(list_box, remembered) : -1;
    select_in_both(list_box, strip, index < 0 ? 0 : index);
}
