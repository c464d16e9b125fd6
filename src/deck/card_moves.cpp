/*
 * Moves copies of a card between the library lists, the deck surface and, where sales are
 * possible, the title strip. The two gesture handlers find the window under the release point,
 * mark pool rows as chosen while copies are in transit, and then settle each chosen row to the
 * deck or the library. The deck surface decides by its answer whether a copy was taken, and the
 * row follows that answer. Sales run through the removal plan, which can shift deck marks between
 * the copies of a card. The chosen mark links the steps, so a gesture that marks rows must also
 * settle them before it ends.
 */
#include "deck/card_moves.h"

#include <cstring>
#include <string>

#include "data/card_pool_removal.h"
#include "data/checked_format.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "deck/dialog_resources.h"
#include "deck/library_lists.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

// The same press in two coordinate systems: the strip's for the hit test on the selected cell, the
// main window's for the grab offset of a drag and the drop point of a double click.
POINT global_horzlist_mouse_pt;
POINT global_horzlist_mouse_pt_main;

namespace {

constexpr const char* kDialogFailed = "Couldn't bring up the filter dialog box";

// The library is the pool's library in these visits: moves run through the pool rows.
bool pool_backed()
{
    return (global_db_flags_1 & (DECK_RUN_HOST | DECK_RUN_FIRST_ITEM | DECK_RUN_HOST_FED)) != 0;
}

bool effects_sound()
{
    return global_cfg.effects != 0 && !deckdll_host_launched();
}

// Answers the lowest matching index, or -1. A negative place matches a row in any place, chosen
// rows included.
int first_row(int card_id, int place)
{
    for (int i = 0; i < global_deck_num_entries; ++i)
        if (global_deck[i].card_id == card_id && (place < 0 || global_deck[i].place == place)) return i;
    return -1;
}

// Closes the gap and keeps the order of the rows: with 5 rows, deleting row 1 moves 5 - 1 - 1 = 3
// rows down. Every index above the deleted one is stale afterwards, and the index given must be a
// valid row.
void delete_row(int index)
{
    std::memmove(&global_deck[index], &global_deck[index + 1],
                 sizeof(PoolRow) * static_cast<size_t>(global_deck_num_entries - index - 1));
    --global_deck_num_entries;
}

// The value none is a real outcome, handled by each gesture in its own way: a card from the strip
// stays in the library, a card from the deck surface is delivered back to that surface.
enum class Target { none, surface, title, strip };

// The drop target under a screen point: the window there or its nearest ancestor among the deck surface, the
// title strip (only when it takes sales) and the card strip; the walk stops at the main window.
Target target_at(POINT screen)
{
    // A drop on a small card lying on the surface still counts as the surface, because the walk
    // climbs to the parent. The dragged card's window must be destroyed before this is called, or
    // the search could start from that window instead of what lies under it.
    for (HWND window = WindowFromPoint(screen); window != nullptr && window != deckdll_global_main_hwnd;
         window = GetParent(window)) {
        if (window == global_decksurface_hwnd) return Target::surface;
        if (window == global_horzlist_hwnd) return Target::strip;
        if (window == global_titlestrip_hwnd) return deck_selling_possible() ? Target::title : Target::none;
    }
    return Target::none;
}

// Turns the pointer position into the card's top left corner in surface coordinates: a pointer at
// client (300, 200) that grabbed the card at (20, 30) gives (280, 170). Each coordinate is packed
// into 16 bits, so a receiver has to read them as signed to get positions left of or above the
// surface.
LPARAM drop_point(HWND surface, POINT screen, POINT offset)
{
    POINT p = screen;
    ValdrenneScreenToClient(surface, &p);
    return MAKELPARAM(p.x - offset.x, p.y - offset.y);
}

// Sends n copies to the deck surface. Each copy the surface takes moves its chosen row into the deck; a copy it
// refuses (a beep) sends its row back to the library, where the lists show it again.
void deliver_to_surface(int card_id, int n, POINT screen, POINT offset)
{
    bool refused = false;
    for (int k = 0; k < n; ++k) {
        // The message is sent, not posted, so the surface has already taken or refused this copy
        // when its row is settled below.
        const LRESULT placed =
            SendMessageA(global_decksurface_hwnd, DECK_MSG_DROP, static_cast<WPARAM>(card_id),
                         drop_point(global_decksurface_hwnd, screen, offset));
        if (placed != 0) {
            deck_settle_chosen_row(card_id, POOL_PLACE_DECK);
        } else {
            MessageBeep(0);
            // Without a chosen row there is nothing to return to the library, so the lists are
            // refilled only when a row really went back.
            if (deck_settle_chosen_row(card_id, POOL_PLACE_LIBRARY)) refused = true;
        }
    }
    count_packs();
    if (refused) refill_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
}

// Runs the window layer's caption drag on the window and answers the screen point where it was released.
POINT caption_drag(HWND window)
{
    BringWindowToTop(window);
    // The send comes back only when the drag has ended, which makes the cursor position read next
    // the point of release.
    SendMessageA(window, WM_SYSCOMMAND, DECK_SC_DRAGMOVE, 0);
    POINT released{};
    ValdrenneGetCursorPos(&released);
    return released;
}

void select_in_lists(int index)
{
    SendMessageA(global_listbox_hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(global_horzlist_hwnd, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void redraw_card_in_strip(int card_id)
{
    if (deckdll_uses_host_pool())
        SendMessageA(global_horzlist_hwnd, DECK_MSG_REDRAW, static_cast<WPARAM>(card_id), 0);
}

}  // namespace

int deck_card_unmovable(int card_id)
{
    return card_id == 885 || card_id == 890 || card_id == 891 || card_id == 900 || card_id == 910 ? 1 : 0;
}

// Both host pointers belong to the condition, so the title strip becomes a drop target only when a
// price can be asked and the gold credited.
int deck_selling_possible()
{
    return deckdll_host_launched() && (global_db_flags_2 & DECK_MODE_SELL) != 0 && deckdll_host.SellPrice != nullptr &&
                   deckdll_host.Gold != nullptr
               ? 1
               : 0;
}

void deck_refuse_view_only_move()
{
    char text[DECK_TEXT_LINE_BYTES];
    char caption[DECK_TEXT_LINE_BYTES];
    deckdll_text_line("menus", "VIEWONLY", 1, text, sizeof text);
    deckdll_text_line("menus", "DECKBUILDER", 1, caption, sizeof caption);
    ValdrenneMessageBoxA(deckdll_global_main_hwnd, text, caption, MB_OK | MB_ICONINFORMATION);
}

// Changes only the place; deck_bits stay as they were until deck_settle_chosen_row decides where
// the copy ends. The answer is smaller than n when fewer rows match, and a caller must go by it.
int deck_mark_rows_chosen(int card_id, int from, int n)
{
    int marked = 0;
    for (int i = 0; i < global_deck_num_entries && marked < n; ++i)
        if (global_deck[i].card_id == card_id && global_deck[i].place == from) {
            global_deck[i].place = POOL_PLACE_CHOSEN;
            ++marked;
        }
    return marked;
}

// Only the current deck's bit changes, so other decks keep their claim on the copy: with a current
// bit of 1, deck_bits 5 become 4 on the way to the library and 5 again on the way back to the
// deck.
int deck_settle_chosen_row(int card_id, int to)
{
    const int i = first_row(card_id, POOL_PLACE_CHOSEN);
    if (i < 0) return 0;
    global_deck[i].place = to;
    if (to == POOL_PLACE_DECK) global_deck[i].deck_bits |= current_deck_bit();
    else if (to == POOL_PLACE_LIBRARY) global_deck[i].deck_bits &= ~current_deck_bit();
    return 1;
}

// Collects the card's rows and their deck marks, lets PlanPoolCopyRemoval pick the row to remove,
// writes the marks back to the remaining rows and then deletes the picked one. The arrays are
// static, so the function must not be entered again while it runs.
int deck_remove_pool_copy(int card_id, int from_deck, int cause, int* edited_deck_lost)
{
    // The rows of the card, each with the decks that hold it; a row in the edited deck holds the current deck's bit.
    static int index[DECK_POOL_ROWS];
    static unsigned marks[DECK_POOL_ROWS];
    int n = 0, in_deck_before = 0;
    for (int i = 0; i < global_deck_num_entries; ++i) {
        const PoolRow& row = global_deck[i];
        if (row.card_id != card_id || row.place == POOL_PLACE_CHOSEN) continue;
        index[n] = i;
        // Only the three lowest bits, one for each deck, go into the plan.
        marks[n++] = static_cast<unsigned>(row.deck_bits) & 7u;
        in_deck_before += row.place == POOL_PLACE_DECK ? 1 : 0;
    }
    // A sale from the library leaves the collection, not the deck: the copies outside the deck are the ones offered.
    if (!from_deck && n == in_deck_before) return -1;
    // The marks are handed over as an array and read again below, so a mark the plan moves to
    // another copy reaches the rows. If rows with marks 3 and 0 come back as 2 and 0 with the
    // second removed, the first stays for deck 1 and deck 0 has lost its copy.
    const PoolRemovalPlan plan = PlanPoolCopyRemoval(marks, n, from_deck ? global_current_deck : -1, nullptr, cause);
    if (plan.removed < 0) return -1;
    const unsigned current = static_cast<unsigned>(current_deck_bit());
    int in_deck_after = 0;
    for (int k = 0; k < n; ++k) {
        if (k == plan.removed) continue;
        PoolRow& row = global_deck[index[k]];
        row.deck_bits = static_cast<int32_t>(marks[k]);
        // The place is derived from the marks again, so a row is in the deck exactly when it
        // carries the current deck's bit.
        row.place = (marks[k] & current) != 0 ? POOL_PLACE_DECK : POOL_PLACE_LIBRARY;
        in_deck_after += row.place == POOL_PLACE_DECK ? 1 : 0;
    }
    // The deletion comes last: index[] holds positions from before the rows shift, and the loop
    // above still needs them.
    delete_row(index[plan.removed]);
    if (edited_deck_lost != nullptr) *edited_deck_lost = in_deck_before - in_deck_after;
    return static_cast<int>(plan.other_decks_losing);
}

// Decks are counted from 1 in the text. Copies of {0, 1, 2} give two lines: the singular form with
// 2 and 1, then the plural form with 3 and 2, joined by a newline without one at the end.
std::string deck_sale_loss_words(const DeckSaleLosses& losses)
{
    std::string words;
    for (int k = 0; k < 3; ++k) {
        const int copies = losses.copies[k];
        if (copies <= 0) continue;
        char format[DECK_TEXT_LINE_BYTES], line[DECK_TEXT_LINE_BYTES];
        deckdll_text_line("menus", "DECKLOSESCOPY", copies == 1 ? 1 : 2, format, sizeof format);
        const FormatArg args[] = {format_arg(k + 1), format_arg(copies)};
        checked_format(line, sizeof line, format, args);
        words += (words.empty() ? "" : "\n") + std::string(line);
    }
    return words;
}

void deck_tell_other_decks_losses(const DeckSaleLosses& losses)
{
    const std::string words = deck_sale_loss_words(losses);
    if (words.empty()) return;
    valdrenne_win32_show_pending_paint();
    char caption[DECK_TEXT_LINE_BYTES];
    deckdll_text_line("menus", "DECKBUILDER", 1, caption, sizeof caption);
    ValdrenneMessageBoxA(deckdll_global_main_hwnd, words.c_str(), caption, MB_OK | MB_ICONINFORMATION);
}

// Price and host are checked before any row is touched, so a refused sale changes neither the pool
// nor the gold. For a sale from the deck only the pool rows change here; the caller takes the copy
// out of the edited deck itself, as drag_card_from_surface does beforehand.
int deck_sell_row(int card_id, int from, DeckSaleLosses* losses)
{
    // Any copy will do for the price, whatever its place, since only its internal_card_id is asked
    // for.
    const int priced = first_row(card_id, -1);
    if (priced < 0 || deckdll_host.SellPrice == nullptr || deckdll_host.Gold == nullptr) return -1;
    const int price = deckdll_host.SellPrice(global_deck[priced].internal_card_id);
    if (price <= 0) return -1;
    const bool from_deck = from == POOL_PLACE_DECK;
    int edited_deck_lost = 0;
    const int lost = deck_remove_pool_copy(card_id, from_deck ? 1 : 0,
                                           from_deck ? POOL_REMOVAL_SALE_DECK_TO_TITLE : POOL_REMOVAL_SALE_STRIP_TO_TITLE,
                                           &edited_deck_lost);
    if (lost < 0) return -1;
    // A sale from the library that had to take the edited deck's own copy (every copy was in it) takes it from the deck.
    if (!from_deck && edited_deck_lost > 0) remove_cards_from_deck(card_id, edited_deck_lost);
    if (losses != nullptr) losses->add(static_cast<unsigned>(lost));
    *deckdll_host.Gold += price;
    return price;
}

// Uses the same limit as deck_sell_row, zero and below being no sale, so the caption and the sale
// agree.
int deck_sale_caption(int price, char* out, int size)
{
    if (price > 0) {
        deckdll_format_line_number("menus", "SELLCARD", price, out, size);
        return 1;
    }
    deckdll_text_line("menus", "NOSALE", 1, out, size);
    return 0;
}

void deck_show_gold_in_title()
{
    char title[DECK_TEXT_LINE_BYTES];
    deckdll_format_line_number("menus", "PRICE", deckdll_host.Gold != nullptr ? *deckdll_host.Gold : 0, title,
                               sizeof title);
    valdrenne_copy_cut(global_deckinfo.name, 13, title);
    InvalidateRect(global_titlestrip_hwnd, nullptr, TRUE);
}

// In a visit on a pool the answer is the number of rows marked, so every copy the caller delivers
// has a chosen row to settle. Elsewhere no rows are marked and the answer is simply the number
// wanted.
int ask_movexcards(int card_id, int ask)
{
    if (ask == 0) {
        if (!pool_backed()) return 1;
        const int marked = deck_mark_rows_chosen(card_id, POOL_PLACE_LIBRARY, 1);
        prune_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
        return marked;
    }
    if (!pool_backed()) {
        const int answer = show_dialog_askx("NUMBERTOMOVE", 1);
        if (answer < 0) ValdrenneMessageBoxA(deckdll_global_main_hwnd, kDialogFailed, "", MB_OK);
        return answer == 1 && global_dlg_result > 0 ? global_dlg_result : 0;
    }
    const int available = count_card_amount_outside_edited_deck(card_id);
    const int answer = show_dialog_askx("NUMBERTOMOVE", available);
    if (answer < 0) {
        ValdrenneMessageBoxA(deckdll_global_main_hwnd, kDialogFailed, "", MB_OK);
        return 0;
    }
    if (answer == 0 || global_dlg_result <= 0) return 0;
    // The entry is cut to what was offered: 5 typed with 3 available gives 3. The rows marked can
    // still be fewer, because only rows in the library place qualify.
    const int wanted = global_dlg_result < available ? global_dlg_result : available;
    const int marked = deck_mark_rows_chosen(card_id, POOL_PLACE_LIBRARY, wanted);
    prune_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
    return marked;
}

// The number passed to the dialog comes from global_dlg_parameter, so the caller has to set it
// first. A dialog that could not be opened is reported here and answers 0, the same as a cancel.
int show_dialog_sellxcards(int card_id)
{
    const int answer = show_dialog_askx("NUMBERTOSELL", global_dlg_parameter, card_id);
    if (answer < 0) {
        ValdrenneMessageBoxA(deckdll_global_main_hwnd, kDialogFailed, "", MB_OK);
        return 0;
    }
    return answer;
}

// Computes the cell from its distance to the leftmost visible item: with a pitch of 100 and left
// 4, item 6 spans 200 to 300. The rectangle is filled in even when the answer is 0, and items
// before the leftmost get negative positions.
int horzlist_prep_rectangle(HWND strip, int item, RECT* out)
{
    if (out == nullptr) return 0;
    const int pitch = GetWindowWord(strip, HORZLIST_WIDTHPLUSSPACE_INDEX);
    const int left = GetWindowWord(strip, HORZLIST_LEFTPIC_INDEX);
    const int in_view = GetWindowWord(strip, HORZLIST_PICSINLINE_INDEX);
    RECT client{};
    ValdrenneGetClientRect(strip, &client);
    *out = RECT{client.left + (item - left) * pitch, client.top, client.left + (item - left + 1) * pitch,
                client.bottom};
    // The upper bound is inclusive: with left 4 and 5 cells in view, item 9 passes as well, the
    // cell that begins right after the five counted ones.
    return left <= item && item <= left + in_view ? 1 : 0;
}

// Works on the strip's current selection, not on the item under the pointer, so the selection must
// be up to date before the call. The hit test then rejects a press outside that item's cell, which
// would otherwise move a card nobody pointed at.
int handle_card_list_click_or_drag(HWND strip, int dragging, int shift)
{
    const int selected = static_cast<int>(SendMessageA(strip, LB_GETCURSEL, 0, 0));
    const int card_id = library_item_card(strip, selected);
    if (card_id < 0 || deck_card_unmovable(card_id)) return 0;
    RECT item{};
    if (!horzlist_prep_rectangle(strip, selected, &item) || !ValdrennePtInRect(&item, global_horzlist_mouse_pt)) return 0;

    Target target = Target::surface;
    POINT drop{};
    POINT offset{};
    DeckSaleLosses losses;
    if (dragging) {
        POINT corner{item.left, item.top};
        MapWindowPoints(strip, deckdll_global_main_hwnd, &corner, 1);
        // A temporary card is created exactly over the cell, as a child of the main window so that
        // it can travel beyond the strip. No row has been marked yet, so a failure can simply
        // return.
        HWND card = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "Card", 0x54000000, corner.x, corner.y,
                                             global_smallcard_width, global_smallcard_height, deckdll_global_main_hwnd,
                                             reinterpret_cast<HMENU>(1), deckdll_global_hinstance,
                                             reinterpret_cast<LPVOID>(static_cast<intptr_t>(card_id)));
        if (card == nullptr) return 0;
        offset = POINT{global_horzlist_mouse_pt_main.x - corner.x, global_horzlist_mouse_pt_main.y - corner.y};
        drop = caption_drag(card);
        ValdrenneDestroyWindow(card);
        target = target_at(drop);
    } else {
        drop = global_horzlist_mouse_pt_main;
        ValdrenneClientToScreen(deckdll_global_main_hwnd, &drop);
    }

    if (target == Target::surface) {
        // The question comes after the release, and the rows it marks are all settled by
        // deliver_to_surface. The other branches mark nothing and have nothing to undo.
        const int n = ask_movexcards(card_id, shift);
        set_smallcard_dimensions();
        global_deck_was_edited = 1;
        if (pool_backed()) {
            deliver_to_surface(card_id, n, drop, offset);
        } else {
            for (int k = 0; k < n; ++k)
                if (SendMessageA(global_decksurface_hwnd, DECK_MSG_DROP, static_cast<WPARAM>(card_id),
                                 drop_point(global_decksurface_hwnd, drop, offset)) == 0)
                    MessageBeep(0);
            count_packs();
        }
        if (n > 0 && effects_sound()) play_sound(2, 100, 100, 0);
        if (global_db_flags_1 & DECK_RUN_FIRST_ITEM) {
            select_in_lists(0);
        } else {
            SendMessageA(global_fullcard_hwnd, DECK_MSG_CARD, static_cast<WPARAM>(card_id), 0);
            // This restores the index, not the card: once the card's entry has been pruned,
            // another card may stand there.
            select_in_lists(selected);
        }
        redraw_card_in_strip(card_id);
    } else if (target == Target::title) {
        // One drop sells one copy; shift matters only for a drop on the surface.
        if (deck_sell_row(card_id, POOL_PLACE_LIBRARY, &losses) < 0) {
            MessageBeep(0);
        } else {
            deck_show_gold_in_title();
            prune_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
            InvalidateRect(global_horzlist_hwnd, nullptr, TRUE);
            count_packs();
            if (effects_sound()) play_sound(3, 100, 100, 0);
        }
    } else {
        refill_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
        SendMessageA(global_fullcard_hwnd, DECK_MSG_CARD, static_cast<WPARAM>(card_id), 0);
        redraw_card_in_strip(card_id);
    }
    refresh_numofcards_text();
    deck_tell_other_decks_losses(losses);
    return 1;
}

// Takes the copies out of the deck first and decides afterwards where they go. Card id, count and
// parent are read at the start because the card's window is destroyed before they are used.
void drag_card_from_surface(HWND card_window, POINT offset, int ask, int dragging)
{
    const int card_id = static_cast<int>(GetWindowLongA(card_window, SMALLCARD_CARD_INDEX));
    const int stands_for = GetWindowWord(card_window, SMALLCARD_COUNT_INDEX);
    HWND source = GetParent(card_window);

    // A stack leaves one copy on the drag; a new small card keeps the rest in its place.
    HWND rest = nullptr;
    if (stands_for > 1) {
        SendMessageA(card_window, DECK_MSG_COUNT, 1, 0);
        RECT place{};
        ValdrenneGetWindowRect(card_window, &place);
        POINT corner{place.left, place.top};
        ValdrenneScreenToClient(source, &corner);
        rest = ValdrenneCreateWindowExA(0, DECK_SMALLCARD_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, corner.x,
                                        corner.y, global_smallcard_width, global_smallcard_height, source,
                                        reinterpret_cast<HMENU>(static_cast<intptr_t>(GetDlgCtrlID(card_window))),
                                        deckdll_global_hinstance,
                                        reinterpret_cast<LPVOID>(static_cast<intptr_t>(card_id)));
        if (rest != nullptr) {
            // A stack of 4 splits into the dragged card with 1 and a new card with 3 in the same
            // spot.
            SendMessageA(rest, DECK_MSG_COUNT, static_cast<WPARAM>(stands_for - 1), 0);
            // Inserted right behind the dragged card in the window order, which is the order
            // reset_dim_and_pos_all_cards lays cards out in, so the stack keeps its turn.
            ValdrenneSetWindowPos(rest, card_window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }

    Target target = Target::strip;
    POINT drop{};
    DeckSaleLosses losses;
    if (dragging) {
        RECT place{};
        ValdrenneGetWindowRect(card_window, &place);
        POINT corner{place.left, place.top};
        ValdrenneScreenToClient(deckdll_global_main_hwnd, &corner);
        // As a child of the main window the card can leave the surface. Its corner was converted
        // to main window coordinates first, because a child's position is relative to its parent.
        ValdrenneSetParent(card_window, deckdll_global_main_hwnd);
        MoveWindow(card_window, corner.x, corner.y, place.right - place.left, place.bottom - place.top, TRUE);
        drop = caption_drag(card_window);
        ValdrenneDestroyWindow(card_window);
        target = target_at(drop);
    } else {
        ValdrenneDestroyWindow(card_window);
        ValdrenneGetCursorPos(&drop);
        if (global_horzlist_hwnd != nullptr) ValdrenneSetFocus(global_horzlist_hwnd);
    }

    // Taking the copies from the deck surface.
    int moved = 0;
    // For a card whose parent is not the deck surface, moved stays 0 and the loops over the copies
    // below do nothing.
    if (source == global_decksurface_hwnd) {
        moved = 1;
        if (ask == 2) {
            const int answer = show_dialog_askx("NUMBERTOMOVE", stands_for);
            if (answer < 0) ValdrenneMessageBoxA(deckdll_global_main_hwnd, kDialogFailed, "", MB_OK);
            const int wanted = answer == 1 ? global_dlg_result : 0;
            // With a stack of 4, an answer of 3 leaves 1 on the remaining card, 4 or more removes
            // that card, and a cancel sets it back to 4.
            moved = wanted <= 0 ? 0 : wanted < stands_for ? wanted : stands_for;
            if (rest != nullptr && moved >= stands_for) {
                ValdrenneDestroyWindow(rest);
                rest = nullptr;
            } else if (rest != nullptr) {
                SendMessageA(rest, DECK_MSG_COUNT, static_cast<WPARAM>(stands_for - moved), 0);
            }
            // The dragged window is gone: with nothing moved and no stack left, the surface shows the deck anew.
            if (moved == 0 && rest == nullptr) SendMessageA(global_decksurface_hwnd, DECK_MSG_COUNT, 0, 0);
        }
        moved = moved > 0 ? moved : 0;
        // Each copy in transit gets a chosen row before it leaves the edited deck; whichever
        // target is hit, that row has to be settled again.
        for (int k = 0; k < moved; ++k) deck_mark_rows_chosen(card_id, POOL_PLACE_DECK, 1);
        remove_cards_from_deck(card_id, moved);
        count_packs();
        refresh_numofcards_text();
    }

    if (target == Target::surface) {
        if (source != global_decksurface_hwnd) global_deck_was_edited = 1;
        deliver_to_surface(card_id, moved, drop, offset);
    } else if (target == Target::title) {
        // The copies taken off the surface are the deck's until sold: each sale takes the copy the pool's rule names
        // among all the card's copies (a copy only this deck holds, else a spare with the deck's mark moved off its
        // shared copy), and the copies not sold go back to the library.
        while (deck_settle_chosen_row(card_id, POOL_PLACE_DECK)) {
        }
        // The rows had to stop being chosen before this point, since deck_remove_pool_copy passes
        // over chosen rows. Selling ends at the first refusal: with 3 copies taken and 2 sold, the
        // loop below sends 1 row to the library.
        int sold = 0;
        while (sold < moved && deck_sell_row(card_id, POOL_PLACE_DECK, &losses) >= 0) ++sold;
        for (int k = sold; k < moved; ++k) {
            deck_mark_rows_chosen(card_id, POOL_PLACE_DECK, 1);
            deck_settle_chosen_row(card_id, POOL_PLACE_LIBRARY);
        }
        if (sold == 0) {
            MessageBeep(0);
        } else {
            global_deck_was_edited = 1;
            deck_show_gold_in_title();
            if (effects_sound()) play_sound(3, 100, 100, 0);
        }
        count_packs();
        refresh_numofcards_text();
        refill_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
    } else if (target == Target::strip) {
        set_smallcard_dimensions();
        if (source != global_horzlist_hwnd) global_deck_was_edited = 1;
        for (int k = 0; k < moved; ++k) deck_settle_chosen_row(card_id, POOL_PLACE_LIBRARY);
        refill_library_lists(global_listbox_hwnd, global_horzlist_hwnd);
        redraw_card_in_strip(card_id);
        if (moved > 0 && effects_sound()) play_sound(3, 100, 100, 0);
    } else {
        // Released over no target: the copies are offered to the surface again, at a point that
        // may lie outside its client area. A copy it refuses goes to the library.
        deliver_to_surface(card_id, moved, drop, offset);
    }
    // An empty deck counts as unedited, whatever the branches above have set.
    if (global_edited_deck.entry_count == 0) global_deck_was_edited = 0;
    // Copies that came back to the deck count again: the caption follows the deck wherever the card landed.
    refresh_numofcards_text();
    deck_tell_other_decks_losses(losses);
}

// Cards overlap down a column, each showing the top 18 percent of its height, and later ones cover
// earlier ones because the walk goes up the window order. For h 200, top 0 and bottom 300 the tops
// are 20, 56 and 92; 128 + 200 passes the bottom, so the fourth card starts a new column. Columns
// are not limited on the right.
void reset_dim_and_pos_all_cards(HWND surface, const RECT* rect)
{
    if (surface == nullptr || rect == nullptr) return;
    const int w = global_smallcard_width;
    const int h = global_smallcard_height;
    int x = rect->left + h / 10;
    int y = rect->top + h / 10;
    // Oldest first: from the bottom of the window order up.
    HWND child = GetTopWindow(surface);
    HWND last = nullptr;
    for (; child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT)) last = child;
    for (child = last; child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDPREV)) {
        if (y + h > rect->bottom) {
            x += w + 8;
            y = rect->top + h / 10;
        }
        // SWP_NOZORDER is needed for the walk itself: restacking a card here would change which
        // window GW_HWNDPREV finds next.
        ValdrenneSetWindowPos(child, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        y += h * 18 / 100;
    }
}

void resize_child_smallcard_windows(HWND surface)
{
    for (HWND child = GetTopWindow(surface); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT))
        ValdrenneSetWindowPos(child, nullptr, 0, 0, global_smallcard_width, global_smallcard_height,
                              SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

void destroy_child_windows(HWND window)
{
    // In Win32, GetTopWindow with a null handle answers a top-level window, so a null window must
    // not reach the loop.
    if (window == nullptr) return;
    // The top child is looked up anew each round because a destroyed window cannot lead to its
    // neighbour. A failed destroy ends the loop, which would otherwise meet the same child
    // forever.
    for (HWND child = GetTopWindow(window); child != nullptr; child = GetTopWindow(window))
        if (!ValdrenneDestroyWindow(child)) break;
}
