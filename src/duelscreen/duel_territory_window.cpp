/*
 * Runs a battlefield window as messages working on one list of card windows. Showing a card
 * creates its window, appends it to the list and arranges the territory. Arranging first settles
 * which card sits on which, then sends a placed message per card, and that message moves attached
 * cards into a fan above their host. The list and its count live in the window's data, while the
 * host link is asked of the card window by message, so a stack is found by scanning the list for
 * cards that name a given host.
 */
#include "duelscreen/duel_territory_window.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/card_db.h"
#include "data/global_duel_ui_ids.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// Offsets into the window's data. The count is read and written as a plain window long, the other
// three through the pointer calls. The class is registered with 16 extra bytes, which is the last
// offset, 12, plus 4.
constexpr int kList = 0;
constexpr int kCount = 4;
constexpr int kBackdrop = 8;
constexpr int kPlayerCard = 12;
// Hosts form a tree; a depth bound keeps a damaged chain of hosts from running away.
constexpr int kMaxStackDepth = TERRITORY_MAX_CARDS;

// Null until create_territory has stored the list and again after destroy_territory has freed it.
// The count is 0 at both times, and loops that index the list without a null test rely on that.
HWND* list_of(HWND territory)
{
    return reinterpret_cast<HWND*>(ValdrenneGetWindowLongPtrA(territory, kList));
}

// Clamped to 0..TERRITORY_MAX_CARDS, the number of handles allocated, so that a loop bounded by it
// stays inside the list whatever the window long holds.
int count_of(HWND territory)
{
    const int n = GetWindowLongA(territory, kCount);
    return n < 0 ? 0 : n > TERRITORY_MAX_CARDS ? TERRITORY_MAX_CARDS : n;
}

HWND host_of(HWND card_window)
{
    return reinterpret_cast<HWND>(SendMessageA(card_window, CARD_MSG_GET_HIDDEN_PARENT, 0, 0));
}

// A null host makes the card stand on its own. Only the link changes here; the card moves when a
// later DUEL_MSG_CARD_PLACED names its host.
void set_host(HWND card_window, HWND host)
{
    SendMessageA(card_window, CARD_MSG_HIDDEN_PARENT, reinterpret_cast<WPARAM>(host), 0);
}

// Answers the first match, or with last set the final one, and -1 for none: with matches at 2 and
// 5 it gives 2 or 5.
int find_in_list(HWND territory, const int* pair, bool last)
{
    HWND* list = list_of(territory);
    const int n = count_of(territory);
    int found = -1;
    for (int i = 0; list != nullptr && i < n; ++i)
        if (card_window_matches_player_and_card(list[i], pair)) {
            found = i;
            if (!last) break;
        }
    return found;
}

// Counts depth first: one for a card directly on card_window plus whatever stands on that card.
// With B and C on A, and D on C, A has (1 + 0) + (1 + 1) = 3. The card itself is not counted. The
// whole list is scanned again at each level.
int descendants(HWND territory, HWND card_window, int depth)
{
    if (depth > kMaxStackDepth) return 0;
    HWND* list = list_of(territory);
    const int n = count_of(territory);
    int total = 0;
    for (int i = 0; list != nullptr && i < n; ++i)
        if (host_of(list[i]) == card_window) total += 1 + descendants(territory, list[i], depth + 1);
    return total;
}

// Climbs from the card towards its outermost host, starting with the first host, so a card without
// attachments to others is not stacked on itself. The host must not be null: the end of a chain is
// null too and would compare equal to it.
bool stacked_on(HWND card_window, HWND host)
{
    HWND at = card_window;
    for (int depth = 0; depth < kMaxStackDepth && at != nullptr; ++depth) {
        at = host_of(at);
        if (at == host) return true;
    }
    return false;
}

// A card drawn on its host rather than on its own: a pseudo-card, or an enchantment of a kind that goes on
// a host.
bool rides_on_host(int card_id)
{
    if (card_id >= g_damage_display_internal_card_id) return true;
    // These bounds must hold before the record is indexed: an id can be valid for one limit and
    // still lie beyond the other.
    if (card_id < 0 || card_id >= global_available_slots || card_id >= CARD_DB_MAX_RECORDS) return false;
    const RawCardRecord& record = global_raw_cards_storage[card_id];
    return record.kind_code == 2 && record.subtype_code != 211;
}

HWND other_territory(HWND territory)
{
    const DuelScreenWindows& w = g_duel_windows;
    if (territory == w.territory[0]) return w.territory[1];
    if (territory == w.territory[1]) return w.territory[0];
    return nullptr;
}

// Works in two passes. The first gives the cards their host links or hands them to the other
// territory; the second has the attached cards moved. They cannot be merged, since fan_out leaves
// room by counting descendants and so needs the links of the whole list settled.
void restack(HWND territory)
{
    // The index is advanced only when the entry stays. A withdrawn card lets the next one slide
    // into position i, which would be skipped if i went up as well. The count is read again on
    // each turn for the same reason.
    for (int i = 0; i < count_of(territory);) {
        HWND card_window = list_of(territory)[i];
        int pair[2] = {-1, -1};
        SendMessageA(card_window, DUEL_MSG_CARD_PAIR, reinterpret_cast<WPARAM>(pair), 0);
        const int card_id = get_displayed_card_id(pair[0], pair[1]);
        int attachment[2] = {-1, -1};
        get_displayed_card_attachment(attachment, pair[0], pair[1]);
        const int flags = get_displayed_card_ui_flags(pair[0], pair[1]);
        if ((flags & 0x10) && rides_on_host(card_id)) {
            HWND host = nullptr;
            HWND other = other_territory(territory);
            // The card's own territory is searched first. When the host is found in neither
            // territory, no branch runs and the card keeps the link it had.
            if (find_battlefield_card_window(territory, attachment, nullptr, &host)) {
                set_host(card_window, host);
            } else if (other != nullptr && find_battlefield_card_window(other, attachment, nullptr, nullptr)) {
                // An aura on the other player's card is shown in that player's territory.
                SendMessageA(territory, DUEL_MSG_WITHDRAW_CARD, reinterpret_cast<WPARAM>(pair), 0);
                // The pair is a local copy, so it still names the card after the withdrawal has
                // destroyed its window. Showing arranges the other territory at once if it makes a
                // new window; the posted message arranges it again once the messages now running
                // are done.
                SendMessageA(other, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(pair), 0);
                PostMessageA(other, DUEL_MSG_ARRANGE, 0, 0);
                continue;  // the list closed up over this entry
            }
        } else if (card_id == g_damage_display_internal_card_id && attachment[0] != -1 && attachment[1] == -1) {
            set_host(card_window, territory_player_card_window(territory));
        } else {
            set_host(card_window, nullptr);
        }
        ++i;
    }
    for (int i = 0; i < count_of(territory); ++i)
        SendMessageA(territory, DUEL_MSG_CARD_PLACED, reinterpret_cast<WPARAM>(list_of(territory)[i]), 0);
    SendMessageA(territory, DUEL_MSG_CARD_PLACED, reinterpret_cast<WPARAM>(territory_player_card_window(territory)), 0);
}

// Number of fan_out calls in progress, shared by both territories. fan_out does not call itself,
// so this passes 1 only when a message sent while a card is being moved leads back into it; the
// bound then ends such a chain.
int g_fan_depth = 0;

// Attached cards rise above their host, a stack step each, 5 pixels right of its left edge, below it in the
// z-order; a card with attachments of its own leaves room for them.
void fan_out(HWND territory, HWND host)
{
    if (host == nullptr || g_fan_depth > kMaxStackDepth) return;
    ++g_fan_depth;
    RECT at{};
    ValdrenneGetWindowRect(host, &at);
    MapWindowPoints(nullptr, territory, reinterpret_cast<POINT*>(&at), 2);
    // Vertical distance in pixels between neighbouring cards of a fan. The same value sizes the
    // room above the player card in place_player_card_window.
    const int step = g_duel_selected_card_window;
    const int x = at.left + 5;
    int y = at.top - step;
    HWND below = host;
    for (int i = 0; i < count_of(territory); ++i) {
        HWND card_window = list_of(territory)[i];
        if (host_of(card_window) != host) continue;
        // Inserting after the previous card puts this one directly beneath it in the z-order, so
        // the first attachment lies under the host and the next under the first.
        ValdrenneSetWindowPos(card_window, below, x, y, 0, 0, SWP_NOSIZE);
        below = card_window;
        y -= step;
        // Leaves one more step for each card stacked on this one. With a step of 20 and the host's
        // top at 300, a first attachment carrying two cards stands at 280, its own cards can take
        // 260 and 240, and the next attachment goes to 280 - 20 - 40 = 220.
        const int under = descendants(territory, card_window, 0);
        if (under > 0) y -= step * under;
    }
    --g_fan_depth;
}

void show_stack(HWND territory, HWND card_window, bool show, int depth)
{
    if (card_window == nullptr || depth > kMaxStackDepth) return;
    ValdrenneShowWindow(card_window, show ? SW_SHOW : SW_HIDE);
    for (int i = 0; i < count_of(territory); ++i) {
        HWND attached = list_of(territory)[i];
        if (host_of(attached) == card_window) show_stack(territory, attached, show, depth + 1);
    }
}

// A card stacked on a host that stands in the combat window (hidden here) goes there with it, and shows here again
// with it: the player card, which shows itself once a card is stacked on it, is no such host.
bool rides_on_hidden_host(HWND territory, HWND card_window)
{
    HWND player_card = territory_player_card_window(territory);
    HWND at = card_window;
    for (int depth = 0; depth < kMaxStackDepth; ++depth) {
        at = host_of(at);
        // Must come before the visibility test: the player card is hidden while nothing is stacked
        // on it, and would otherwise pass for a host that stands in the combat window.
        if (at == nullptr || at == player_card) return false;
        if (!IsWindowVisible(at)) return true;
    }
    return false;
}

// Answers the new count, the present count when the pair already has a window, or 0 when the card
// is refused or its window cannot be made. A full list refuses before the search for duplicates.
LRESULT add_card(HWND territory, const int* pair)
{
    const int n = count_of(territory);
    if (pair == nullptr || n >= TERRITORY_MAX_CARDS) return 0;
    const int card_id = get_displayed_card_id(pair[0], pair[1]);
    // The card windows draw only ids below the record count; a card they cannot draw gets no window.
    if (card_id == -1 || card_id >= global_available_slots) return 0;
    if (find_in_list(territory, pair, false) >= 0) return n;
    const int w = g_showlist_smallcard_width, h = g_showlist_smallcard_height;
    // Created without WS_VISIBLE, so it does not flash at the corner before it has been placed.
    // The child id is 1 for each card, so it cannot tell cards apart; the list does that.
    HWND card_window = ValdrenneCreateWindowExA(0, "TOLVAGAME_CardClass", "In-play Card", WS_CHILD | WS_CLIPSIBLINGS,
                                                0, 0, w, h, territory, reinterpret_cast<HMENU>(1), nullptr,
                                                const_cast<int*>(pair));
    if (card_window == nullptr) return 0;
    int x = 0, y = 0;
    get_next_battlefield_card_position(territory, pair, get_battlefield_card_stagger_offset(card_window), &x, &y, 1);
    ValdrenneSetWindowPos(card_window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The handle and the count must be stored before arranging, because restack walks the list.
    // The host link that restack sets is in turn what the visibility decision below reads.
    list_of(territory)[n] = card_window;
    SetWindowLongA(territory, kCount, n + 1);
    BringWindowToTop(card_window);
    SendMessageA(territory, DUEL_MSG_ARRANGE, 0, 0);
    if (!rides_on_hidden_host(territory, card_window)) ValdrenneShowWindow(card_window, SW_SHOW);
    return n + 1;
}

LRESULT remove_card(HWND territory, const int* pair)
{
    if (pair == nullptr) return 0;
    const int index = find_in_list(territory, pair, false);
    if (index < 0) return 0;
    HWND* list = list_of(territory);
    const int n = count_of(territory);
    HWND gone = list[index];
    ValdrenneDestroyWindow(gone);
    // Closes the gap and keeps the order. With n = 5 and index = 1, the three handles at 2..4 move
    // to 1..3, and slot 4 is then cleared.
    std::memmove(&list[index], &list[index + 1], sizeof(HWND) * static_cast<size_t>(n - index - 1));
    list[n - 1] = nullptr;
    SetWindowLongA(territory, kCount, n - 1);
    if (n >= 2)
        for (int i = 0; i < n - 1; ++i)
            if (host_of(list[i]) == gone) set_host(list[i], nullptr);
    close_battlefield_land_columns(territory);
    return 1;
}

void place_player_card_window(HWND territory)
{
    HWND player_card = territory_player_card_window(territory);
    if (player_card == nullptr) return;
    bool carries = false;
    for (int i = 0; i < count_of(territory) && !carries; ++i)
        carries = stacked_on(list_of(territory)[i], player_card);
    if (!carries) {
        ValdrenneShowWindow(player_card, SW_HIDE);
        return;
    }
    // At the lower right of where the territory's cards lie, clear of the prompt's band and the hands' column; where
    // a card stands there, at the nearest place clear of every card, with room above for the cards stacked on it.
    RECT area{};
    get_battlefield_placement_area(territory, &area);
    const int w = g_showlist_smallcard_width, h = g_showlist_smallcard_height;
    // Height of the pile over the player card, counting attachments of attachments: two stacked
    // cards and a step of 20 need 40 pixels.
    const int above = descendants(territory, player_card, 0) * g_duel_selected_card_window;
    std::vector<HWND> riding{player_card};
    for (int i = 0; i < count_of(territory); ++i)
        if (stacked_on(list_of(territory)[i], player_card)) riding.push_back(list_of(territory)[i]);
    POINT at{static_cast<int>(area.right) - 2 * w, static_cast<int>(area.bottom) - h - 5};
    POINT free{};
    // The stacked cards stand 5 pixels right of it (fan_out).
    if (find_free_battlefield_place(territory, w + 5, h + above, POINT{at.x, at.y - above}, riding.data(),
                                    static_cast<int>(riding.size()), &free))
        at = POINT{free.x, free.y + above};
    ValdrenneSetWindowPos(player_card, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ValdrenneShowWindow(player_card, SW_SHOW);
}

// Answering -1 to WM_CREATE makes the creation of the window fail, so a territory does not exist
// without its list and its player card window. The handles start out null through calloc.
LRESULT create_territory(HWND territory)
{
    valdrenne_win32_imgui_register_territory_menu(territory);
    SetWindowLongA(territory, kCount, 0);
    HWND* list = static_cast<HWND*>(std::calloc(TERRITORY_MAX_CARDS, sizeof(HWND)));
    if (list == nullptr) return -1;
    ValdrenneSetWindowLongPtrA(territory, kList, reinterpret_cast<LONG_PTR>(list));
    ValdrenneSetWindowLongPtrA(territory, kBackdrop, 0);
    // A card number of -1 marks the pair as the player himself and not one of his cards.
    int pair[2] = {territory_player(territory), -1};
    HWND player_card = ValdrenneCreateWindowExA(0, "TOLVAGAME_CardClass", "Player Card", WS_CHILD | WS_CLIPSIBLINGS, 0,
                                                0, 0, 0, territory, nullptr, nullptr, pair);
    if (player_card == nullptr) return -1;
    ValdrenneSetWindowLongPtrA(territory, kPlayerCard, reinterpret_cast<LONG_PTR>(player_card));
    return 0;
}

// The parent gets WM_DESTROY before its children do, so card windows still exist here. Clearing
// pointer and count after the free means a message they cause finds an empty list and not freed
// memory.
void destroy_territory(HWND territory)
{
    valdrenne_win32_imgui_unregister_territory_menu(territory);
    std::free(list_of(territory));
    ValdrenneSetWindowLongPtrA(territory, kList, 0);
    SetWindowLongA(territory, kCount, 0);
    replace_owned_window_picture(territory, kBackdrop, nullptr);
}

void erase_background(HWND territory, HDC dc)
{
    if (dc == nullptr) return;
    ApplyCardArtPaletteToDc(dc);
    RECT client{};
    ValdrenneGetClientRect(territory, &client);
    // While a palette refresh is pending the area turns white for 300 milliseconds before the
    // backdrop is drawn. The pause blocks the thread.
    if (g_duel_palette_refresh_pending) {
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ValdrenneSleep(300);
    }
    HBITMAP backdrop = owned_window_picture(territory, kBackdrop);
    if (backdrop == nullptr || !DrawBitmapToRect(dc, &client, backdrop))
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Reads the count and the list again for each step, so an action that shortens the list does not
// make the loop run past its end.
void for_each_card(HWND territory, void (*act)(HWND))
{
    for (int i = 0; i < count_of(territory); ++i) act(list_of(territory)[i]);
}

}  // namespace

int territory_player(HWND territory)
{
    return GetDlgCtrlID(territory) == TERRITORY_HUMAN_CONTROL_ID ? 0 : 1;
}

// Copies at most out_size handles and answers how many were written. The caller's copy does not
// follow later changes to the list.
int territory_card_windows(HWND territory, HWND* out, int out_size)
{
    const int n = count_of(territory);
    HWND* list = list_of(territory);
    int written = 0;
    for (int i = 0; list != nullptr && i < n && written < out_size; ++i) out[written++] = list[i];
    return written;
}

HWND territory_player_card_window(HWND territory)
{
    return reinterpret_cast<HWND>(ValdrenneGetWindowLongPtrA(territory, kPlayerCard));
}

int count_hidden_battlefield_descendants(HWND territory, HWND card_window)
{
    // A null card window has to be turned away: cards standing on their own have a null host, so
    // they would be counted as its attachments.
    if (territory == nullptr || card_window == nullptr) return 0;
    return descendants(territory, card_window, 0);
}

int count_hidden_battlefield_descendants_for_card(HWND territory, const int* pair)
{
    if (territory == nullptr || pair == nullptr || count_of(territory) == 0) return 0;
    const int index = find_in_list(territory, pair, true);
    return index >= 0 ? descendants(territory, list_of(territory)[index], 0) : 0;
}

int register_TOLVAGAME_TerritoryClass(const char* class_name)
{
    // CS_DBLCLKS is what makes the window receive WM_LBUTTONDBLCLK, and the two redraw styles
    // repaint the whole backdrop when the size changes.
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_TerritoryClass,
                                                      CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 16, nullptr, false);
    load_territory_menu_texts();
    return registered;
}

void destroy_TOLVAGAME_TerritoryClass(const char*)
{
    free_territory_menus();
}

LRESULT wndproc_TOLVAGAME_TerritoryClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Meaningful only for the messages that carry a card pair; for the others it is an unrelated
    // value and must not be read through.
    const int* pair = reinterpret_cast<const int*>(wparam);
    switch (message) {
    case WM_CREATE: return create_territory(window);
    case WM_DESTROY: destroy_territory(window); return 0;
    case WM_ERASEBKGND: erase_background(window, reinterpret_cast<HDC>(wparam)); return 1;
    case WM_SETCURSOR: return handle_duel_inactive_cursor(window, message, wparam, lparam);
    case WM_COMMAND: run_territory_command(window, wparam, lparam); return 0;
    case WM_INITMENU: fill_territory_menu(window); return 0;
    case WM_MENUSELECT:
        if (popup_menu_closed(wparam, lparam)) clear_popup_menu(g_territory_popup_menu);
        return 0;
    case WM_LBUTTONDOWN: return 0;
    // Goes through WM_COMMAND, so a double click takes the same path as command 103 chosen from
    // the menu.
    case WM_LBUTTONDBLCLK: SendMessageA(window, WM_COMMAND, 103, 0); return 0;
    case WM_RBUTTONDOWN: track_popup_menu_at(window, g_territory_popup_menu, lparam); return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    case DUEL_MSG_ARRANGE: restack(window); return 0;
    case TERRITORY_MSG_SHOW_ALL:
        for_each_card(window, [](HWND card_window) {
            if (!IsWindowVisible(card_window)) ValdrenneShowWindow(card_window, SW_SHOW);
        });
        return 0;
    case TERRITORY_MSG_SHOW_STACK: show_stack(window, reinterpret_cast<HWND>(wparam), lparam != 0, 0); return 0;
    case DUEL_MSG_SHOW_CARD: return add_card(window, pair);
    case DUEL_MSG_WITHDRAW_CARD: return remove_card(window, pair);
    case DUEL_MSG_RESET:
        // Taken from the end, so no handles have to be moved. Host links need no clearing, since
        // all cards of the list go.
        while (count_of(window) > 0) {
            const int n = count_of(window);
            ValdrenneDestroyWindow(list_of(window)[n - 1]);
            list_of(window)[n - 1] = nullptr;
            SetWindowLongA(window, kCount, n - 1);
        }
        reset_battlefield_layout_positions(window);
        return 0;
    case DUEL_MSG_CARD_PLACED: fan_out(window, reinterpret_cast<HWND>(wparam)); return 0;
    case DUEL_MSG_RESTACK: place_player_card_window(window); return 0;
    case DUEL_MSG_UPDATE:
        for_each_card(window, [](HWND card_window) {
            if (IsWindowVisible(card_window)) SendMessageA(card_window, DUEL_MSG_UPDATE, 0, 0);
        });
        return 0;
    case DUEL_MSG_REPAINT_CARDS:
        for_each_card(window, [](HWND card_window) { InvalidateRect(card_window, nullptr, FALSE); });
        return 0;
    case CARD_MSG_ANNOUNCE: {
        const int index = pair != nullptr ? find_in_list(window, pair, false) : -1;
        if (index < 0) return 0;
        HWND card_window = list_of(window)[index];
        // A nonzero lParam has the card update itself; zero only repaints what it already shows.
        if (lparam != 0)
            SendMessageA(card_window, DUEL_MSG_UPDATE, 0, 0);
        else
            InvalidateRect(card_window, nullptr, FALSE);
        return 0;
    }
    case DUEL_MSG_CUE_TEXT: return 0;
    case DUEL_MSG_PICTURE:
        replace_owned_window_picture(window, kBackdrop, reinterpret_cast<HBITMAP>(wparam));
        // Erasing is asked for because the backdrop is painted in WM_ERASEBKGND.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
