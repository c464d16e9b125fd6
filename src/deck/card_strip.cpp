// The card strip: the library as a horizontal row of small cards, scrolled sideways. It answers the list-box
// messages the deck builder uses, with card ids in place of strings, so that it can mirror the hidden sorted
// list box item for item.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "data/card_db.h"
#include "data/card_pool_removal.h"
#include "deck/card_moves.h"
#include "deck/dialog_resources.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "deck/library_lists.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

// Keeps a vector of card ids behind each strip window and turns list-box, mouse, key and scroll
// messages into changes to that vector and to a few 16-bit window words, followed by a repaint.
// The words hold the count, the selection, the first card in view, the cells in view and the cell
// width, so code that adds or removes items must rewrite the count and the scroll range too.
// LB_SETCURSEL is silent, and notify_selection tells the parent afterwards. A sale takes two
// steps: the right press stores card and price in globals and opens the menu, then WM_COMMAND
// sells.
constexpr int kItemsIndex = 2;  // pointer-sized: the item array

// The font and the menu are shared between strips. WM_CREATE makes them when they are null, and
// WM_DESTROY frees them and sets them back to null so that a later strip makes new ones.
HFONT g_strip_count_font = nullptr;
HMENU g_strip_menu = nullptr;
// The last mouse point that was acted on. The value -1000, -1000 lies far from the points of the
// strip, so setting it makes the next WM_MOUSEMOVE pass the distance test.
POINT g_last_move{-1000, -1000};

// The window owns this vector: WM_CREATE stores it and WM_DESTROY deletes it and stores null,
// which is why callers test the pointer before they use it.
std::vector<int32_t>* items_of(HWND strip)
{
    return reinterpret_cast<std::vector<int32_t>*>(ValdrenneGetWindowLongPtrA(strip, kItemsIndex));
}

int word(HWND strip, int index)
{
    return GetWindowWord(strip, index);
}

// The value is cut to 16 bits. A stored -1 would read back as 65535, so "no selection" is written
// and tested as 0xFFFF.
void set_word(HWND strip, int index, int value)
{
    SetWindowWord(strip, index, static_cast<WORD>(value));
}

// The word holds the number of items, not the index of the last one: three cards store 3. It must
// follow the vector's size after each change.
int count_of(HWND strip)
{
    return word(strip, HORZLIST_LASTPIC_INDEX);
}

// The range ends one position past a full last page, because the last cell counted as in view may
// be cut off. With 10 cards and 5 cells the maximum is 6, so cards 6 to 9 fill the first four
// cells. With few cards the maximum can be negative, which scroll() allows for.
void set_scroll_range(HWND strip)
{
    SetScrollRange(strip, SB_HORZ, 0, count_of(strip) - word(strip, HORZLIST_PICSINLINE_INDEX) + 1, TRUE);
}

// Speaks to the parent as a standard control does: the control id in the low word, the
// notification code in the high word and the window handle in lparam.
void notify_selection(HWND strip)
{
    SendMessageA(GetParent(strip), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(strip), 1), reinterpret_cast<LPARAM>(strip));
}

// Hands the parent the card id in itemData, since the strip has no strings. It is sent while the
// item is still in the vector, so the index is valid when the parent receives it.
void notify_delete(HWND strip, int index, int card_id)
{
    DeckDeleteItem item{};
    item.CtlType = 2;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(strip));
    item.itemID = static_cast<UINT>(index);
    item.hwndItem = strip;
    item.itemData = static_cast<ULONG_PTR>(card_id);
    SendMessageA(GetParent(strip), WM_DELETEITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

// Goes through the window's own WM_HSCROLL so that the range limits, the scroll bar and the
// repaint are handled in one place. Nothing happens when the bar already stands at the position.
void scroll_to(HWND strip, int position)
{
    SendMessageA(strip, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), 0);
}

int add_item(HWND strip, int card_id)
{
    std::vector<int32_t>* items = items_of(strip);
    // The count must fit a 16-bit word. With at most 65535 items the last index is 65534, so an
    // index can't be mistaken for the 0xFFFF that marks no selection.
    if (items == nullptr || items->size() >= 0xFFFF) return LB_ERRSPACE;
    items->push_back(card_id);
    set_word(strip, HORZLIST_LASTPIC_INDEX, static_cast<int>(items->size()));
    set_scroll_range(strip);
    InvalidateRect(strip, nullptr, FALSE);
    return static_cast<int>(items->size()) - 1;
}

// The free copies of the card for this deck: pool rows without the current deck's bit.
int free_copies(int card_id)
{
    // Counts rows, as each row of the pool is one copy: with four rows of a card, one of them
    // carrying the current deck's bit, the result is 3. The whole pool is scanned for each card
    // painted.
    int n = 0;
    for (int i = 0; i < global_deck_num_entries; ++i)
        if (global_deck[i].card_id == card_id && (global_deck[i].deck_bits & current_deck_bit()) == 0) ++n;
    return n;
}

void paint_strip(HWND strip)
{
    PAINTSTRUCT ps{};
    HDC dc = ValdrenneBeginPaint(strip, &ps);
    ApplyCardArtPaletteToDc(dc);
    // The wood goes under the scroll bar's place too: where the strip needs no bar, that place shows, and no one
    // else paints it.
    RECT whole{};
    ValdrenneGetWindowRect(strip, &whole);
    OffsetRect(&whole, -whole.left, -whole.top);
    DrawBitmapToRect(dc, &whole, deckdll_pictures[25]);
    const std::vector<int32_t>* items = items_of(strip);
    const int count = items != nullptr ? static_cast<int>(items->size()) : 0;
    const int left = word(strip, HORZLIST_LEFTPIC_INDEX);
    // Stops at the last item, so cells past it show only the wood. A null vector gives a count of
    // 0 and the loop doesn't run.
    const int end = std::min(count, left + word(strip, HORZLIST_PICSINLINE_INDEX));
    const int w = global_smallcard_piclist_width;
    const int h = global_smallcard_piclist_height;
    for (int i = left; i < end; ++i) {
        const int card_id = (*items)[static_cast<size_t>(i)];
        RECT card{0, 0, w, h};
        const RawCardRecord* record = deck_card_known(card_id) ? &global_raw_cards_storage[card_id] : nullptr;
        // Each card is built at 0, 0 in the shared off-screen context, then its badge is laid over
        // it, and only then is the finished picture copied. The next card reuses the same place,
        // so the copy must come before the next turn of the loop.
        DrawSmallCard(global_hdc, &card, record, 1, 1);
        if (global_db_flags_1 & (DECK_RUN_HOST | DECK_RUN_HOST_FED)) {
            const int n = free_copies(card_id);
            if (n > 1) deck_draw_count_badge(global_hdc, card, n, g_strip_count_font, 0x010000C9, PALETTERGB(254, 254, 254));
        }
        RECT cell{};
        horzlist_prep_rectangle(strip, i, &cell);
        // Centres the card in its cell: a cell 8 pixels wider than the card leaves 4 on each side.
        const int x = cell.left + (cell.right - cell.left - w) / 2;
        const int y = cell.top + (cell.bottom - cell.top - h) / 2;
        ValdrenneBitBlt(dc, x, y, w, h, global_hdc, 0, 0, SRCCOPY);
    }
    ValdrenneEndPaint(strip, &ps);
}

// Whether the point lies on a card of the strip (a cell in view that holds an item).
bool card_under(HWND strip, POINT p)
{
    const int count = count_of(strip);
    const int left = word(strip, HORZLIST_LEFTPIC_INDEX);
    const int last = left + word(strip, HORZLIST_PICSINLINE_INDEX);
    // The test includes the cell at left plus the cells in view, one past the counted ones, as a
    // narrow remainder of a cell may still show there. The count keeps empty cells out.
    for (int i = left; i <= last && i < count; ++i) {
        RECT cell{};
        horzlist_prep_rectangle(strip, i, &cell);
        if (ValdrennePtInRect(&cell, p)) return true;
    }
    return false;
}

// Whether the big card shows another card than item i, as it does after the mouse passed over the deck.
bool shown_elsewhere(HWND strip, int i)
{
    const std::vector<int32_t>* items = items_of(strip);
    // Without a big card window, or with an index outside the items, there is nothing to show
    // again and the answer is false.
    if (items == nullptr || i < 0 || i >= static_cast<int>(items->size()) || global_fullcard_hwnd == nullptr) return false;
    return GetWindowLongA(global_fullcard_hwnd, FULLCARD_CARD_INDEX) != (*items)[static_cast<size_t>(i)];
}

void select_under(HWND strip, POINT p)
{
    const int count = count_of(strip);
    if (count == 0) return;
    const int left = word(strip, HORZLIST_LEFTPIC_INDEX);
    const int last = left + word(strip, HORZLIST_PICSINLINE_INDEX);
    for (int i = left; i <= last; ++i) {
        RECT cell{};
        horzlist_prep_rectangle(strip, i, &cell);
        if (!ValdrennePtInRect(&cell, p)) continue;
        if (i != word(strip, HORZLIST_CURRSEL_INDEX)) {
            // The loop isn't limited by the count, so the point may lie on an empty cell.
            // LB_SETCURSEL refuses such an index, and the parent then gets no notice.
            if (SendMessageA(strip, LB_SETCURSEL, static_cast<WPARAM>(i), 0) != LB_ERR) notify_selection(strip);
        } else if (shown_elsewhere(strip, i)) {
            // The big card went to a card of the deck meanwhile: the current item is shown again.
            notify_selection(strip);
        }
        return;
    }
}

void sell_from_library(HWND strip)
{
    const int card_id = global_strip_sale_card;
    // Card and price were stored by the right press that opened the menu. A price of zero or less
    // ends the sale before anything is asked or removed.
    if (global_strip_sale_price <= 0) return;
    const int available = count_card_amount_outside_edited_deck(card_id);
    global_dlg_result = 1;
    global_dlg_parameter = 1;
    // With fewer than two copies no question is asked and the preset result of 1 stands. With no
    // copy outside the deck, wanted becomes 0 and the gold stays as it is.
    if (available >= 2 && (!show_dialog_sellxcards(card_id) || global_dlg_result <= 0)) return;
    const int wanted = global_dlg_result < available ? global_dlg_result : available;
    // Each copy sold leaves the collection by the pool's rule: a spare first, and a deck loses its copy only when it
    // holds every copy of the card.
    int sold = 0;
    DeckSaleLosses losses;
    for (; sold < wanted; ++sold) {
        int edited_deck_lost = 0;
        const int lost = deck_remove_pool_copy(card_id, 0, POOL_REMOVAL_SALE_STRIP_MENU, &edited_deck_lost);
        // A negative answer means that no copy was removed, so the loop ends with sold at the
        // number really taken. If three were asked for at price 5 and the third fails, sold is 2
        // and the gold grows by 10.
        if (lost < 0) break;
        losses.add(static_cast<unsigned>(lost));
        remove_cards_from_deck(card_id, edited_deck_lost);
    }
    // Gold for the copies that were sold, not for the number asked.
    if (deckdll_host.Gold != nullptr) *deckdll_host.Gold += sold * global_strip_sale_price;
    deck_show_gold_in_title();
    prune_library_lists(global_listbox_hwnd, strip);
    InvalidateRect(strip, nullptr, FALSE);
    deck_tell_other_decks_losses(losses);
}

void scroll(HWND strip, int code, int thumb)
{
    int minimum = 0, maximum = 0;
    GetScrollRange(strip, SB_HORZ, &minimum, &maximum);
    const int p = GetScrollPos(strip, SB_HORZ);
    const int page = word(strip, HORZLIST_PICSINLINE_INDEX);
    int result = p;
    switch (code) {
    case SB_LINELEFT: result = p - 1; break;
    case SB_LINERIGHT: result = p + 1; break;
    case SB_PAGELEFT: result = p - page; break;
    case SB_PAGERIGHT: result = p + page; break;
    case SB_THUMBPOSITION: result = thumb; break;
    // Dragging the thumb doesn't move the cards; they move when SB_THUMBPOSITION arrives.
    case SB_THUMBTRACK: result = p; break;
    case SB_LEFT: result = minimum; break;
    case SB_RIGHT: result = maximum; break;
    default: break;
    }
    // The maximum is applied before the minimum on purpose. With 3 cards and 5 cells the maximum
    // is -1, and the second test brings the result back to 0; in the other order the first card in
    // view would become -1.
    if (result > maximum) result = maximum;
    if (result < minimum) result = minimum;
    if (result == p) return;
    set_word(strip, HORZLIST_LEFTPIC_INDEX, result);
    SetScrollPos(strip, SB_HORZ, result, TRUE);
    InvalidateRect(strip, nullptr, FALSE);
}

}  // namespace

LRESULT wndproc_HorzListClass(HWND strip, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        RECT client{};
        ValdrenneGetClientRect(strip, &client);
        const int w = global_smallcard_piclist_width;
        // Four pixels of the client width are kept out of the division. The test of w avoids a
        // division by zero when the card size is not set yet.
        set_word(strip, HORZLIST_PICSINLINE_INDEX, w > 0 ? (client.right - client.left - 4) / w : 0);
        set_word(strip, HORZLIST_WIDTHPLUSSPACE_INDEX, w);
        set_word(strip, HORZLIST_LASTPIC_INDEX, 0);
        set_word(strip, HORZLIST_CURRSEL_INDEX, 0xFFFF);
        set_word(strip, HORZLIST_LEFTPIC_INDEX, 0);
        auto* items = new std::vector<int32_t>();
        ValdrenneSetWindowLongPtrA(strip, kItemsIndex, reinterpret_cast<LONG_PTR>(items));
        SetScrollRange(strip, SB_HORZ, 0, 1 - word(strip, HORZLIST_PICSINLINE_INDEX), FALSE);
        SetScrollPos(strip, SB_HORZ, 0xFFFF, TRUE);
        if (g_strip_menu == nullptr) g_strip_menu = ValdrenneCreatePopupMenu();
        if (g_strip_count_font == nullptr)
            g_strip_count_font = CreateFontA(42, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 0, 0, "Kudos Condensed SSi");
        return 0;
    }
    case WM_DESTROY:
        delete items_of(strip);
        ValdrenneSetWindowLongPtrA(strip, kItemsIndex, 0);
        if (g_strip_menu != nullptr) ValdrenneDestroyMenu(g_strip_menu);
        g_strip_menu = nullptr;
        if (g_strip_count_font != nullptr) ValdrenneDeleteObject(g_strip_count_font);
        g_strip_count_font = nullptr;
        return 0;
    case WM_PAINT:
        paint_strip(strip);
        return 0;
    case LB_ADDSTRING:
        return add_item(strip, static_cast<int>(lparam));
    case LB_INSERTSTRING: {
        const int index = static_cast<int>(static_cast<intptr_t>(wparam));
        std::vector<int32_t>* items = items_of(strip);
        if (items == nullptr) return LB_ERRSPACE;
        // As in a list box, -1 appends. An index at or past the end appends as well, so with 4
        // items both -1 and 7 return 4.
        if (index == -1 || index >= static_cast<int>(items->size())) return add_item(strip, static_cast<int>(lparam));
        if (index < -1) return LB_ERR;
        if (items->size() >= 0xFFFF) return LB_ERRSPACE;
        items->insert(items->begin() + index, static_cast<int32_t>(lparam));
        set_word(strip, HORZLIST_LASTPIC_INDEX, static_cast<int>(items->size()));
        set_scroll_range(strip);
        InvalidateRect(strip, nullptr, TRUE);
        return index;
    }
    case LB_DELETESTRING: {
        const int index = static_cast<int>(static_cast<intptr_t>(wparam));
        std::vector<int32_t>* items = items_of(strip);
        if (items == nullptr || index < 0 || index >= static_cast<int>(items->size())) return LB_ERR;
        // The parent is told first and may send messages back that change the items, so the index
        // is checked a second time before the erase.
        notify_delete(strip, index, (*items)[static_cast<size_t>(index)]);
        items = items_of(strip);  // the parent may have changed the strip; read it again
        if (items == nullptr || index >= static_cast<int>(items->size())) return LB_ERR;
        items->erase(items->begin() + index);
        const int count = static_cast<int>(items->size());
        set_word(strip, HORZLIST_LASTPIC_INDEX, count);
        int current = word(strip, HORZLIST_CURRSEL_INDEX);
        int left = word(strip, HORZLIST_LEFTPIC_INDEX);
        // Only an index that fell off the end moves back: with item 4 of five selected, a deletion
        // leaves four items and the selection becomes 3. Otherwise the index stays and may now
        // name the following card.
        if (current != 0xFFFF && current >= count) --current;
        if (left >= count && left > 0) --left;
        if (count == 0) {
            current = 0xFFFF;
            left = 0;
        }
        set_word(strip, HORZLIST_CURRSEL_INDEX, current);
        set_word(strip, HORZLIST_LEFTPIC_INDEX, left);
        set_scroll_range(strip);
        InvalidateRect(strip, nullptr, TRUE);
        return count;
    }
    case LB_RESETCONTENT: {
        std::vector<int32_t>* items = items_of(strip);
        if (items != nullptr) {
            // The parent hears of each item while the vector is still full; the items are cleared
            // after the last notice.
            for (size_t i = 0; i < items->size(); ++i) notify_delete(strip, static_cast<int>(i), (*items)[i]);
            items->clear();
        }
        set_word(strip, HORZLIST_LASTPIC_INDEX, 0);
        set_word(strip, HORZLIST_CURRSEL_INDEX, 0xFFFF);
        set_word(strip, HORZLIST_LEFTPIC_INDEX, 0);
        SetScrollRange(strip, SB_HORZ, 0, -1, FALSE);
        SetScrollPos(strip, SB_HORZ, 0xFFFF, TRUE);
        InvalidateRect(strip, nullptr, TRUE);
        return 0;
    }
    case LB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<intptr_t>(wparam));
        if (index < 0 || index >= count_of(strip)) return LB_ERR;
        set_word(strip, HORZLIST_CURRSEL_INDEX, index);
        const int left = word(strip, HORZLIST_LEFTPIC_INDEX);
        const int in_view = word(strip, HORZLIST_PICSINLINE_INDEX);
        // Scrolls by the least needed. A card before the view becomes the first one shown; one
        // behind it becomes the last: with 5 cells from card 3 on, selecting 9 scrolls to 5, which
        // shows 5 to 9.
        if (index < left) scroll_to(strip, index);
        else if (index >= left + in_view) scroll_to(strip, index - in_view + 1);
        return index;
    }
    case LB_GETCURSEL:
        return word(strip, HORZLIST_CURRSEL_INDEX);
    case LB_GETCOUNT:
        return count_of(strip);
    case LB_GETTOPINDEX:
        return word(strip, HORZLIST_LEFTPIC_INDEX);
    case LB_SETTOPINDEX: {
        const int index = static_cast<int>(static_cast<intptr_t>(wparam));
        if (index < 0 || index >= count_of(strip)) return LB_ERR;
        set_word(strip, HORZLIST_LEFTPIC_INDEX, index);
        scroll_to(strip, index);
        return 0;
    }
    case LB_GETITEMDATA: {
        const int index = static_cast<int>(static_cast<intptr_t>(wparam));
        const std::vector<int32_t>* items = items_of(strip);
        if (items == nullptr || index < 0 || index >= static_cast<int>(items->size())) return LB_ERR;
        return (*items)[static_cast<size_t>(index)];
    }
    case LB_SETITEMHEIGHT: {
        // The message carries the card's width here, and 8 pixels are added as the space between
        // cards.
        const int cell = static_cast<int>(lparam) + 8;
        RECT client{};
        ValdrenneGetClientRect(strip, &client);
        const int room = client.right - client.left - 4;
        int in_view = cell > 0 ? room / cell : 0;
        // A cut-off cell counts as in view when at least a quarter of it shows. With cells of 100,
        // a room of 530 leaves 30 and gives 6 cells, while 520 leaves 20 and gives 5.
        if (cell > 0 && room % cell >= cell / 4) ++in_view;
        set_word(strip, HORZLIST_WIDTHPLUSSPACE_INDEX, cell);
        set_word(strip, HORZLIST_PICSINLINE_INDEX, in_view);
        set_scroll_range(strip);
        InvalidateRect(strip, nullptr, TRUE);
        return 0;
    }
    case WM_HSCROLL:
        scroll(strip, LOWORD(wparam), static_cast<short>(HIWORD(wparam)));
        return 0;
    case WM_KEYDOWN: {
        // The start value is -1 because SB_LINELEFT is 0, a valid code.
        int code = -1;
        switch (wparam) {
        case VK_LEFT: case VK_UP: code = SB_LINELEFT; break;
        case VK_RIGHT: case VK_DOWN: code = SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGELEFT; break;
        case VK_NEXT: code = SB_PAGERIGHT; break;
        case VK_HOME: code = SB_LEFT; break;
        case VK_END: code = SB_RIGHT; break;
        default: break;
        }
        if (code >= 0) SendMessageA(strip, WM_HSCROLL, static_cast<WPARAM>(code), 0);
        // Home and End go to the first and the last card: the big card shows the card they went to, as a letter's.
        const int count = count_of(strip);
        if ((wparam == VK_HOME || wparam == VK_END) && count > 0) {
            SendMessageA(strip, LB_SETCURSEL, static_cast<WPARAM>(wparam == VK_HOME ? 0 : count - 1), 0);
            notify_selection(strip);
        }
        return 0;
    }
    case WM_CHAR: {
        if (wparam == 27) {
            SendMessageA(deckdll_global_main_hwnd, WM_CLOSE, 0, 0);
            return 0;
        }
        // The hidden list finds the card for the typed letter. Its index is used for the strip
        // unchanged, which holds only while both have the same items in the same order.
        SendMessageA(global_listbox_hwnd, WM_CHAR, wparam, lparam);
        const int index = static_cast<int>(SendMessageA(global_listbox_hwnd, LB_GETCURSEL, 0, 0));
        if (index >= 0) {
            scroll_to(strip, index);
            SendMessageA(strip, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            notify_selection(strip);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        // A move counts from a distance of 2, the sum of both axes. The stored point changes only
        // when a move counts, so slow single-pixel steps add up.
        if (std::abs(p.x - g_last_move.x) + std::abs(p.y - g_last_move.y) < 2) return 0;
        g_last_move = p;
        select_under(strip, p);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A press gives the strip the keys (a letter picks a card, Home and End scroll), also where cards do not move.
        ValdrenneSetFocus(strip);
        if (!(global_db_flags_2 & DECK_MODE_EDIT)) {
            if (card_under(strip, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)})) deck_refuse_view_only_move();
            return 0;
        }
        ValdrenneGetCursorPos(&global_horzlist_mouse_pt);
        global_horzlist_mouse_pt_main = global_horzlist_mouse_pt;
        ValdrenneScreenToClient(strip, &global_horzlist_mouse_pt);
        ValdrenneScreenToClient(deckdll_global_main_hwnd, &global_horzlist_mouse_pt_main);
        if (count_of(strip) == 0) return 0;
        // The repeated move selects the card under the pointer before the click is handled, and
        // the reset point makes sure the distance test doesn't drop it.
        g_last_move = POINT{-1000, -1000};
        SendMessageA(strip, WM_MOUSEMOVE, wparam & ~static_cast<WPARAM>(MK_LBUTTON),
                     MAKELPARAM(global_horzlist_mouse_pt.x, global_horzlist_mouse_pt.y));
        if (!handle_card_list_click_or_drag(strip, message == WM_LBUTTONDOWN ? 1 : 0, (wparam & MK_SHIFT) ? 1 : 0))
            MessageBeep(0);
        return 0;
    }
    case WM_RBUTTONDOWN: {
        if (!(global_db_flags_2 & DECK_MODE_SELL)) return 0;
        ValdrenneSetFocus(strip);
        if (count_of(strip) == 0) return 0;
        POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        g_last_move = POINT{-1000, -1000};
        SendMessageA(strip, WM_MOUSEMOVE, wparam & ~static_cast<WPARAM>(MK_RBUTTON), lparam);
        const int current = word(strip, HORZLIST_CURRSEL_INDEX);
        RECT cell{};
        horzlist_prep_rectangle(strip, current, &cell);
        // A press on an empty cell leaves the old selection in place. The pointer is then outside
        // that card's cell, and no menu opens for a card that wasn't pressed.
        if (!ValdrennePtInRect(&cell, p) || !deck_selling_possible()) return 0;
        global_strip_sale_card = static_cast<int>(SendMessageA(strip, LB_GETITEMDATA, static_cast<WPARAM>(current), 0));
        for (int i = 0; i < global_deck_num_entries; ++i) {
            if (global_deck[i].card_id != global_strip_sale_card) continue;
            // The first pool row of the card decides: an internal id of -1 has no price to ask the
            // host for, so no menu opens.
            if (global_deck[i].internal_card_id == -1) return 0;
            global_strip_sale_price = deckdll_host.SellPrice(global_deck[i].internal_card_id);
            char caption[DECK_TEXT_LINE_BYTES];
            const int sells = deck_sale_caption(global_strip_sale_price, caption, sizeof caption);
            AppendMenuA(g_strip_menu, sells ? MF_STRING : MF_STRING | MF_GRAYED, 1, caption);
            ValdrenneClientToScreen(strip, &p);
            ValdrenneTrackPopupMenu(g_strip_menu, TPM_RIGHTBUTTON, p.x + 10, p.y + 10, 0, strip, nullptr);
            // The menu is shared and kept, so its item is taken out again; otherwise the next
            // right press would add a second one.
            ValdrenneDeleteMenu(g_strip_menu, 1, MF_BYCOMMAND);
            return 0;
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == 1) sell_from_library(strip);
        return 0;
    case DECK_MSG_STRIP_REDRAW:
        return SendMessageA(deckdll_global_main_hwnd, DECK_MSG_REDRAW, wparam, reinterpret_cast<LPARAM>(strip));
    case DECK_MSG_REDRAW:
        InvalidateRect(strip, nullptr, FALSE);
        return 0;
    default:
        return DefWindowProcA(strip, message, wparam, lparam);
    }
}
