/*
 * Shows each player's graveyard as its top card, or a backdrop when the pile is empty, and opens a
 * popup list of the graveyard or of the cards out of play. Card ids come from the displayed state
 * through locked copies. Lists open and close through GRAVEYARD_MSG_LIST to a graveyard window,
 * which keeps the list's handle. An open list holds mouse capture and keyboard focus and hands
 * mouse messages to the window under the pointer; its card windows send their ids to the full card
 * view. The three window classes must be registered before any window or list is made.
 */
#include "duelscreen/duel_graveyard_window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_ante_view.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// Both lengths leave out the terminator; the arrays in GraveyardClass are one char longer.
constexpr int kMenuTextChars = 55;
constexpr int kLabelChars = 99;
constexpr UINT kShowCard = 1025;  // to the full-card view, and to a list card: wParam a card id
constexpr int kViewGraveyard = 100, kViewRemoved = 101, kViewAntes = 102, kHelp = 103;
// Load the big picture, the small one standing in meanwhile; the pile's top card is small: only the texts that
// read at its size.
constexpr int kArtFlags = 17 | kFullCardLegibleTextsOnly;
// A list's cards are read by name, cost and figures; their small print is the full card view's.
constexpr int kListArtFlags = kArtFlags | kFullCardWithoutText;
// The window's data: the top card as last painted at 0; the open list and the backdrop in the pointer store.
constexpr int kLastTop = 0, kList = 4, kBackdrop = 8;
// is_list_card recognises the cards of a list by comparing against kCardClass, so creation,
// registration and that test must keep using the same name.
const char kListClass[] = "ExpandedGraveyard";
const char kCardClass[] = "GraveyardCards";

// One instance serves the graveyard windows of both players, so nothing that belongs to a single
// player may be kept here.
struct GraveyardClass {
    HMENU menu = nullptr;
    char texts[4][kMenuTextChars + 1] = {};
    char ante_labels[2][kLabelChars + 1] = {};
};
GraveyardClass g_graveyard_class;

// Any window that is not the second graveyard counts as player 0, including one not yet entered in
// g_duel_windows.
int side_of(HWND window)
{
    return window == g_duel_windows.graveyard[1] ? 1 : 0;
}

// The buffer must hold DISPLAYED_LIST_ENTRIES values, because the whole row is copied whatever the
// count; only the first n entries returned are meaningful. A null buffer or a player other than 0
// or 1 gives 0 and leaves the buffer untouched.
int copy_list(const int32_t (&lists)[2][DISPLAYED_LIST_ENTRIES], const int32_t* counts, int32_t* buffer, int player)
{
    if (buffer == nullptr || (player != 0 && player != 1)) return 0;
    // Cards and count are read under one lock, so an update between the two cannot pair an old
    // list with a new count.
    duel_render_lock();
    std::memcpy(buffer, lists[player], sizeof(lists[player]));
    const int n = counts[player];
    duel_render_unlock();
    return n;
}

// The pile's top is the last entry: with three cards the answer is cards[2]. An empty pile gives
// -1, the same value the windows store for no card.
int top_card(int player)
{
    int32_t cards[DISPLAYED_LIST_ENTRIES];
    const int n = copy_cached_graveyard_cards_and_get_count(cards, player);
    return n > 0 ? cards[n - 1] : -1;
}

int list_count(int player, bool graveyard)
{
    int32_t cards[DISPLAYED_LIST_ENTRIES];
    return graveyard ? copy_cached_graveyard_cards_and_get_count(cards, player)
                     : copy_cached_exile_cards_and_get_count(cards, player);
}

// Ids outside 0 to global_available_slots - 1, the -1 for no card among them, give null, so
// callers test the record and not the id. The pointer leads into the shared card storage and must
// not be freed.
const RawCardRecord* record_of(int card_id)
{
    return card_id >= 0 && card_id < global_available_slots ? &global_raw_cards_storage[card_id] : nullptr;
}

// An id without a record draws nothing, so the caller has to fill the background first.
void draw_card(HDC dc, const RECT& rect, int card_id, int art_flags)
{
    const RawCardRecord* record = record_of(card_id);
    if (record != nullptr) DrawFullCard(dc, &rect, record, 0, art_flags, 0, g_ui_artist_line);
}

HWND full_card_view()
{
    return g_duel_windows.full_card;
}

// The full-card view takes a card to show, unless the Advanced layout keeps it hidden until it is asked for.
void show_in_full_card_view_on_hover(int card_id)
{
    HWND full = full_card_view();
    if (full == nullptr) return;
    if (g_duel_interface_options.layout == 2 && !IsWindowVisible(full)) return;
    SendMessageA(full, kShowCard, static_cast<WPARAM>(card_id), 0);
}

// The answer to a click: unlike the hover variant it also sends the card while the Advanced
// layout's view is hidden.
void show_in_full_card_view(int card_id)
{
    if (full_card_view() != nullptr) SendMessageA(full_card_view(), kShowCard, static_cast<WPARAM>(card_id), 0);
}

HWND open_list(HWND window)
{
    return reinterpret_cast<HWND>(ValdrenneGetWindowLongPtrA(window, kList));
}

// The window that had the keyboard before a list took it; it gets it back when the list closes.
HWND g_focus_before_list = nullptr;

// A nonzero open asks for a list, and which then selects the graveyard (nonzero) or the cards out
// of play (0). An open of 0 closes the list, and which is ignored.
void list_message(HWND window, WPARAM open, LPARAM which)
{
    HWND list = open_list(window);
    if (open != 0) {
        // One list per graveyard window: a second request leaves the open list alone, even when it
        // asks for the other pile.
        if (list != nullptr && IsWindow(list)) return;
        list = create_expanded_graveyard_window(window, static_cast<int>(which));
        // Creation gives null for an empty pile; storing that is the same as having no list, so
        // the next request tries again.
        ValdrenneSetWindowLongPtrA(window, kList, reinterpret_cast<LONG_PTR>(list));
        if (list != nullptr) {
            // With the capture the list also receives clicks made outside it, which is how such a
            // click can close it.
            ValdrenneSetCapture(list);
            // The list takes the keyboard too, so that Escape closes it.
            g_focus_before_list = ValdrenneSetFocus(list);
        }
        return;
    }
    // Updates and WM_DESTROY ask for closing whether or not a list is open. Leaving here keeps
    // them from releasing a capture that another window may hold.
    if (list == nullptr) return;
    ValdrenneReleaseCapture();
    // Has to be read before the list is destroyed, since a destroyed window no longer has the
    // focus. If the player has moved the focus elsewhere meanwhile, it stays there.
    const bool had_focus = ValdrenneGetFocus() == list;
    if (IsWindow(list)) ValdrenneDestroyWindow(list);
    ValdrenneSetWindowLongPtrA(window, kList, 0);
    if (had_focus && g_focus_before_list != nullptr && IsWindow(g_focus_before_list)) ValdrenneSetFocus(g_focus_before_list);
    g_focus_before_list = nullptr;
}

void close_both_lists()
{
    // Goes through the graveyard windows instead of destroying the lists directly, so that each
    // stored handle is cleared and capture and focus are given back.
    for (HWND graveyard : g_duel_windows.graveyard)
        if (graveyard != nullptr) SendMessageA(graveyard, GRAVEYARD_MSG_LIST, 0, 0);
}

// The list's left edge on the screen. It lies over the board, clear of what the player reads beside it while
// the list is open: the full-card view, where a card of the list pointed at or clicked is shown whole (a list
// laid over it hid the very card it showed), both life totals, and the phase bar between them and the board.
int list_left_edge()
{
    // The result is the largest right edge found: edges at 180, 200 and 240 give 240. Windows that
    // are missing or have no width are passed over, and with none left the answer is 0, which the
    // caller raises to the main window's left edge.
    int left = 0;
    const DuelScreenWindows& w = g_duel_windows;
    for (HWND kept : {w.full_card, w.life[0], w.life[1], w.phase_display}) {
        RECT r{};
        if (kept != nullptr && ValdrenneGetWindowRect(kept, &r) && r.right > r.left) left = std::max<int>(left, r.right);
    }
    return left;
}

void paint(HWND window)
{
    // Read once, so that the card drawn and the card recorded at the end are the same even if the
    // displayed state changes during painting.
    const int top = top_card(side_of(window));
    // A WM_PAINT may cover just a part of the window. When the top card has changed, the whole
    // window is marked before presenting, or pieces of the former card could remain.
    if (top != GetWindowLongA(window, kLastTop)) InvalidateRect(window, nullptr, FALSE);
    int w = 0, h = 0;
    duel_client_size(window, &w, &h);
    const RECT client{0, 0, w, h};
    DuelComposeSurface surface(w, h);
    HDC off = surface.dc();
    if (off != nullptr) {
        ValdrenneFillRect(off, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (top != -1)
            draw_card(off, client, top, kArtFlags);
        else
            DrawBitmapToRect(off, &client, owned_window_picture(window, kBackdrop));
    }
    present_composed_window(window, off, w, h);
    // DUEL_MSG_UPDATE compares against this value to decide whether a repaint is needed, so it is
    // set after the picture has been presented.
    SetWindowLongA(window, kLastTop, top);
}

// Runs each time the menu is about to open, because the menu is shared by both graveyards and the
// grayed entries depend on whose pile was clicked and on what it holds at that moment.
void fill_menu(HWND window)
{
    HMENU menu = g_graveyard_class.menu;
    const int player = side_of(window);
    AppendMenuA(menu, MF_STRING | (list_count(player, true) == 0 ? MF_GRAYED : 0), kViewGraveyard, g_graveyard_class.texts[0]);
    AppendMenuA(menu, MF_STRING | (list_count(player, false) == 0 ? MF_GRAYED : 0), kViewRemoved, g_graveyard_class.texts[1]);
    AppendMenuA(menu, MF_STRING, kViewAntes, g_graveyard_class.texts[2]);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kHelp, g_graveyard_class.texts[3]);
}

// Besides writing the cue text, this puts the pile's top card in the full card view, so asking for
// the text is what makes hovering show the card. A null buffer gives 0 and shows nothing; 1 means
// text was written.
LRESULT cue_text(HWND window, char* buffer)
{
    if (buffer == nullptr) return 0;
    write_zone_cue_text(buffer, side_of(window), g_ui_cue_other[5], g_ui_cue_other[4]);
    show_in_full_card_view_on_hover(top_card(side_of(window)));
    return 1;
}

// The window under the captured pointer and the pointer in its client coordinates.
HWND window_under(HWND list, LPARAM lparam, LPARAM* client_point)
{
    // The signed macros matter: with the capture the pointer can be left of or above the list,
    // where its client coordinates are negative.
    POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ValdrenneClientToScreen(list, &p);
    HWND under = WindowFromPoint(p);
    ValdrenneScreenToClient(under, &p);
    *client_point = MAKELPARAM(p.x, p.y);
    return under;
}

// Accepts direct children of this very list, so a card window belonging to the other graveyard's
// list is refused.
bool is_list_card(HWND list, HWND window)
{
    if (window == nullptr || GetParent(window) != list) return false;
    char name[32] = "";
    GetClassNameA(window, name, sizeof(name));
    return std::strcmp(name, kCardClass) == 0;
}

void free_class_resources()
{
    if (g_graveyard_class.menu != nullptr) ValdrenneDestroyMenu(g_graveyard_class.menu);
    // Cleared so that a second call, from a new registration or from the destroy function, does
    // not destroy the same menu twice.
    g_graveyard_class.menu = nullptr;
}

}  // namespace

// Entries run from the bottom of the pile to its top. The buffer needs room for
// DISPLAYED_LIST_ENTRIES values, whatever count comes back.
int copy_cached_graveyard_cards_and_get_count(int32_t* buffer, int player)
{
    return copy_list(g_duel_displayed.graveyard, g_duel_displayed.graveyard_count, buffer, player);
}

int copy_cached_exile_cards_and_get_count(int32_t* buffer, int player)
{
    return copy_list(g_duel_displayed.exile, g_duel_displayed.exile_count, buffer, player);
}

// The pointer leads into the class data, which the next registration overwrites; lines other than
// 0 and 1 have no label.
const char* view_antes_label(int line)
{
    return line == 0 || line == 1 ? g_graveyard_class.ante_labels[line] : "";
}

// Here x is the list's left edge measured from the main window's. For a main window of 1024 by
// 768, x 200 and cards of 160 by 240, the room is 814, which gives 4 cards per row with a step of
// 165, and 3 rows fit. Ten cards then need (10 + 3) / 4 = 3 rows and nothing overlaps.
ExpandedGraveyardLayout expanded_graveyard_layout(int main_width, int main_height, int x, int count, int card_width,
                                                  int card_height)
{
    constexpr int kGap = 5;
    ExpandedGraveyardLayout layout;
    const int width = std::max(card_width, 1), height = std::max(card_height, 1);
    const int room = main_width - x - 2 * kGap;  // from the first card's left edge to the list's right margin
    layout.per_row = std::max(1, (room + kGap) / (width + kGap));
    layout.step = width + kGap;
    const int rows_shown = std::max(1, (main_height - kGap) / (height + kGap));
    layout.rows = std::max(1, (count + layout.per_row - 1) / layout.per_row);
    if (layout.rows > rows_shown) {
        // More cards than the screen shows side by side: the rows take them all, each card stepping closer.
        layout.rows = rows_shown;
        // Twenty cards in the same example would need 5 rows, so the 3 that fit take 22 / 3 = 7
        // cards each. The step becomes (814 - 160) / 6 = 109, and 160 + 6 * 109 fills the room of
        // 814 exactly. A step is never less than a tenth of the card's width.
        layout.per_row = (count + rows_shown - 1) / rows_shown;
        layout.step = std::max(std::max(1, width / 10), (room - width) / std::max(1, layout.per_row - 1));
    }
    return layout;
}

// Gives null for a null window, an empty pile or a list window that cannot be made. The cards are
// a copy taken now and do not follow later changes of the pile.
HWND create_expanded_graveyard_window(HWND graveyard_window, int which)
{
    if (graveyard_window == nullptr) return nullptr;
    const int player = side_of(graveyard_window);
    RECT origin{};
    ValdrenneGetWindowRect(graveyard_window, &origin);
    int cw = 0, ch = 0, main_w = 0, main_h = 0;
    duel_client_size(graveyard_window, &cw, &ch);
    duel_client_size(g_duel_windows.main, &main_w, &main_h);
    // The list's cards are read one by one: each as large as shows its name, cost and figures (and no smaller than
    // the graveyard's own card), not the graveyard window's size, where a full card shows its picture alone.
    cw = std::max(cw, kReadableFullCardWidth);
    ch = std::max(ch, kReadableFullCardHeight);
    const bool graveyard = which != 0;
    int32_t cards[DISPLAYED_LIST_ENTRIES];
    const int n = graveyard ? copy_cached_graveyard_cards_and_get_count(cards, player)
                            : copy_cached_exile_cards_and_get_count(cards, player);
    // Checked before any window exists, so an empty pile leaves nothing to clean up.
    if (n <= 0) return nullptr;
    POINT bottom_right{main_w, main_h};
    ValdrenneClientToScreen(g_duel_windows.main, &bottom_right);
    // Screen coordinates: bottom_right.x - main_w is the left edge of the main window's client
    // area. The layout wants the distance from that edge, hence the subtraction in the next call.
    const int left = std::max<int>(list_left_edge(), bottom_right.x - main_w);
    const ExpandedGraveyardLayout layout = expanded_graveyard_layout(main_w, main_h, left - (bottom_right.x - main_w), n, cw, ch);
    // Made hidden and without size, because its extent is worked out after the cards are placed.
    // The main window is its owner, not the graveyard window.
    HWND list = ValdrenneCreateWindowExA(0, kListClass, graveyard ? "Graveyard list" : "Out-of-play list", WS_POPUP, 0,
                                         0, 0, 0, g_duel_windows.main, nullptr, nullptr, nullptr);
    if (list == nullptr) return nullptr;
    // The background brush belongs to the window class, not to one window, so it is set again for
    // every list: black behind the graveyard, white behind the cards out of play.
    SetClassLongPtrA(list, GCLP_HBRBACKGROUND,
                     reinterpret_cast<LONG_PTR>(GetStockObject(graveyard ? BLACK_BRUSH : WHITE_BRUSH)));
    int x = 5, y = 5, placed = 0;
    // Runs from the last entry down, so the top card of the pile comes first at the upper left.
    // WS_CLIPSIBLINGS matters when the step is smaller than a card, since overlapping cards would
    // otherwise paint over each other.
    for (int i = n - 1; i >= 0; --i) {
        HWND card = ValdrenneCreateWindowExA(0, kCardClass, graveyard ? "Graveyard card" : "Out-of-play card",
                                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, x, y, cw, ch, list,
                                             reinterpret_cast<HMENU>(1), nullptr, nullptr);
        // A card window that cannot be made is skipped; the next one takes its place.
        if (card == nullptr) continue;
        // Sent after creation because the card window's WM_CREATE sets its id to -1.
        SendMessageA(card, kShowCard, static_cast<WPARAM>(cards[i]), 0);
        ++placed;
        x += layout.step;
        // Counts the cards actually made and not i, so a skipped window leaves no gap in a row.
        if (placed % layout.per_row == 0) {
            x = 5;
            y += ch + 5;
        }
    }
    // The last card of a row takes its full width and the others one step each, plus a margin of 5
    // on both sides. In the example with twenty cards this is 160 + 6 * 109 + 10 = 824 wide and
    // 240 + 2 * 245 + 10 = 740 high.
    const int width = cw + (std::min(n, layout.per_row) - 1) * layout.step + 10;
    const int height = ch + (layout.rows - 1) * (ch + 5) + 10;
    // The list starts level with the graveyard window and moves up when it would pass the main
    // window's bottom: with a top at 500, a height of 740 and a bottom at 768 it lands at 28. The
    // later maximum keeps it from rising above the main window's top.
    int top = origin.top;
    if (top + height > bottom_right.y) top -= top + height - bottom_right.y;
    BringWindowToTop(list);
    MoveWindow(list, left, std::max<int>(top, bottom_right.y - main_h), width, height, TRUE);
    ValdrenneShowWindow(list, SW_SHOW);
    return list;
}

int register_TOLVAGAME_GraveyardClass(const char* class_name)
{
    // The single & evaluates all three operands, so a failed registration does not keep the
    // remaining classes from being registered. The 12 extra bytes are the window's three values,
    // the 4 of a list card its card id.
    const int registered =
        register_duel_window_class(class_name, wndproc_TOLVAGAME_GraveyardClass, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 12,
                                   static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), true) &
        register_duel_window_class(kListClass, wndproc_ExpandedGraveyard, CS_DBLCLKS, 0,
                                   static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), true) &
        register_duel_window_class(kCardClass, wndproc_GraveyardCards, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 4,
                                   reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)), true);
    // A repeated registration drops the earlier menu here before a new one replaces it.
    free_class_resources();
    g_graveyard_class.menu = ValdrenneCreatePopupMenu();
    int count = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_GRAVEYARD");
    for (int line = 0; line < 4; ++line)
        copy_loaded_text_line(g_graveyard_class.texts[line], sizeof(g_graveyard_class.texts[line]), count, line);
    // Copying is told a line count but no section, so the menu texts have to be copied out before
    // this second load.
    count = load_text_with_tab_escapes(duel_ui_strings_file(), "DIALOG_VIEWANTES");
    for (int line = 0; line < 2; ++line)
        copy_loaded_text_line(g_graveyard_class.ante_labels[line], sizeof(g_graveyard_class.ante_labels[line]), count, line);
    return registered;
}

// Releases the popup menu; the window classes stay registered.
void destroy_TOLVAGAME_GraveyardClass()
{
    free_class_resources();
}

LRESULT wndproc_TOLVAGAME_GraveyardClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, kLastTop, -1);
        ValdrenneSetWindowLongPtrA(window, kList, 0);
        ValdrenneSetWindowLongPtrA(window, kBackdrop, 0);
        return 0;
    case WM_DESTROY:
        // The list is owned by the main window and would outlive this one, so it has to be closed
        // explicitly.
        list_message(window, 0, 0);
        replace_owned_window_picture(window, kBackdrop, nullptr);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case kViewGraveyard: SendMessageA(window, GRAVEYARD_MSG_LIST, 1, 1); break;
        case kViewRemoved: SendMessageA(window, GRAVEYARD_MSG_LIST, 1, 0); break;
        case kViewAntes: DialogBoxParamA(nullptr, 235, g_duel_windows.main, dlgproc_ViewAntes, 0); break;
        case kHelp: show_duel_help(g_duel_windows.main, 2022); break;
        default: break;
        }
        return 0;
    case WM_INITMENU:
        fill_menu(window);
        return 0;
    case WM_LBUTTONDOWN:
        SendMessageA(window, GRAVEYARD_MSG_LIST, 1, 1);
        return 0;
    case WM_RBUTTONDOWN:
        // In the Advanced layout a right double click shows the top card: the menu waits to see it is none.
        if (g_duel_interface_options.layout == 2 && wait_for_second_click(window, WM_RBUTTONDBLCLK)) return 0;
        track_popup_menu_at(window, g_graveyard_class.menu, lparam);
        return 0;
    case WM_RBUTTONDBLCLK:
        if (g_duel_interface_options.layout == 2) show_in_full_card_view(top_card(side_of(window)));
        return 0;
    case GRAVEYARD_MSG_LIST:
        list_message(window, wparam, lparam);
        return 0;
    case DUEL_MSG_UPDATE:
        // The list's cards were fixed when it was made, so any update closes it rather than leave
        // it showing an outdated pile, even when this pile did not change.
        list_message(window, 0, 0);
        if (top_card(side_of(window)) != GetWindowLongA(window, kLastTop)) InvalidateRect(window, nullptr, FALSE);
        return 0;
    case DUEL_MSG_CUE_TEXT:
        return cue_text(window, reinterpret_cast<char*>(wparam));
    case DUEL_MSG_PICTURE:
        // The window takes over the bitmap and holds it until another picture or WM_DESTROY
        // replaces it. It shows while the pile is empty.
        replace_owned_window_picture(window, kBackdrop, reinterpret_cast<HBITMAP>(wparam));
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    default:
        return zone_window_default(window, g_graveyard_class.menu, message, wparam, lparam);
    }
}

// With the capture, mouse messages arrive here in the list's coordinates even when the pointer is
// over a card, so they are translated and sent on to the window beneath.
LRESULT wndproc_ExpandedGraveyard(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
    case DUEL_MSG_CUE_TEXT:
        return 0;
    case WM_MOUSEMOVE:
    case WM_RBUTTONDBLCLK: {
        LPARAM point = 0;
        HWND under = window_under(window, lparam, &point);
        // The list itself is excluded, as sending the message back to this procedure would recurse
        // without end.
        if (under != nullptr && under != window) SendMessageA(under, message, wparam, point);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        LPARAM point = 0;
        HWND under = window_under(window, lparam, &point);
        if (is_list_card(window, under)) {
            SendMessageA(under, message, wparam, point);
            return 0;
        }
        // A click anywhere else closes the lists of both graveyards (this one among them).
        close_both_lists();
        return 0;
    }
    case WM_KEYDOWN:
        // Keys arrive here because list_message gave the list the focus. The call destroys this
        // window before it returns, so nothing after it may use the handle.
        if (wparam == VK_ESCAPE) close_both_lists();
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// The window's single extra value is the id of its card, -1 until the list sends one.
LRESULT wndproc_GraveyardCards(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, 0, -1);
        return 0;
    case WM_PAINT: {
        int w = 0, h = 0;
        duel_client_size(window, &w, &h);
        const RECT client{0, 0, w, h};
        DuelComposeSurface surface(w, h);
        HDC off = surface.dc();
        if (off != nullptr) {
            ValdrenneFillRect(off, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            const int card = GetWindowLongA(window, 0);
            // Without a card, or with an id that has no record, the window stays black.
            if (card != -1) draw_card(off, client, card, kListArtFlags);
        }
        present_composed_window(window, off, w, h);
        return 0;
    }
    case WM_LBUTTONDOWN:
        show_in_full_card_view(GetWindowLongA(window, 0));
        return 0;
    case WM_RBUTTONDBLCLK:
        if (g_duel_interface_options.layout == 2) show_in_full_card_view(GetWindowLongA(window, 0));
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    case kShowCard:
        // The cast turns a WPARAM made from -1 back into -1 for the comparison. An unchanged id
        // causes no repaint, and a changed one needs no erasing because painting fills the whole
        // window.
        if (static_cast<int>(wparam) != GetWindowLongA(window, 0)) {
            SetWindowLongA(window, 0, static_cast<int>(wparam));
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case DUEL_MSG_CUE_TEXT:
        // Being asked for a cue text serves as the hover signal here: the card goes to the full
        // card view, and the 0 returned says no text was written.
        show_in_full_card_view_on_hover(GetWindowLongA(window, 0));
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
