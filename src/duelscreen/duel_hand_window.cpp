/*
 * Keeps a player's cards as an ordered list of child card windows and lays up to
 * HAND_VISIBLE_CARDS of them out as a vertical fan inside a frame scaled from a picture. The state
 * of a hand lives in its window's extra data, so one window procedure serves several hands; the
 * menu, its help text and the title font are shared between them. Messages that add, remove,
 * select or clear cards change the list, the count and the selected index first, then call
 * resize_duel_hand_window, which turns them into card positions and the window's size. Painting
 * covers the frame and the title alone, the cards being windows of their own.
 */
#include "duelscreen/duel_hand_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/global_state.h"
#include "data/valdrenne_global_strings.h"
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
#include "win32/winuser_runtime.h"

namespace {

constexpr int kList = 0;
constexpr int kCount = 4;
constexpr int kArtA = 8;
constexpr int kArtB = 12;
constexpr int kArtC = 16;
constexpr int kArtD = 20;
constexpr int kPicture = 24;
constexpr int kSelected = 28;
constexpr int kTitleBytes = 128;
// Pixels of travel, across plus down, that a press may move the window and still count as a click.
constexpr int kDragSlack = 4;

HMENU g_hand_menu = nullptr;
char g_hand_help_text[DUEL_MENU_TEXT_BYTES];
HFONT g_hand_title_font = nullptr;
// Palette indexes rather than RGB values: they resolve through the palette selected into the DC,
// so paint_hand applies the card art palette before the title is drawn.
const COLORREF kTitleColour = PALETTEINDEX(191);
const COLORREF kTitleShadow = PALETTEINDEX(201);

// Null before create_hand has stored the list and after destroy_hand has freed it, which is why
// the loops over the list test it first.
HWND* list_of(HWND hand)
{
    return reinterpret_cast<HWND*>(ValdrenneGetWindowLongPtrA(hand, kList));
}

// Clamped to 0..HAND_MAX_CARDS, the size of the allocated list, so that a loop bounded by it stays
// inside the array whatever the window long holds.
int count_of(HWND hand)
{
    const int n = GetWindowLongA(hand, kCount);
    return n < 0 ? 0 : n > HAND_MAX_CARDS ? HAND_MAX_CARDS : n;
}

void set_count(HWND hand, int n)
{
    SetWindowLongA(hand, kCount, n);
}

// The index counts in list order; -1 stands for an empty hand. resize_duel_hand_window also copes
// with an index outside the list by taking the last card.
int selected_of(HWND hand)
{
    return GetWindowLongA(hand, kSelected);
}

void set_selected(HWND hand, int index)
{
    SetWindowLongA(hand, kSelected, index);
}

// The null test matters: while hand[0] is itself null, a null window would otherwise pass for the
// human's hand.
bool is_human_hand(HWND hand)
{
    return hand != nullptr && hand == g_duel_windows.hand[0];
}

// The frame's sizes on screen: the title band T is 31% of a small card's height and every art value is
// scaled by T / A; without art everything is 0.
struct Chrome {
    int a, b, c, d;       // art values
    int t, b2, c2, d2;    // on screen
};

// Worked out afresh from the window longs at each call, so a new small-card size or new art takes
// effect at the next layout or paint. With a small card 100 high and art values A 40 and B 20, t
// is 31 and b2 is 20 * 31 / 40 = 15, rounded down.
Chrome chrome_of(HWND hand)
{
    Chrome k{GetWindowLongA(hand, kArtA), GetWindowLongA(hand, kArtB), GetWindowLongA(hand, kArtC),
             GetWindowLongA(hand, kArtD), 0, 0, 0, 0};
    // Leaves all four screen sizes at 0 and keeps the divisions below from dividing by zero.
    if (k.a <= 0) return k;
    k.t = g_showlist_smallcard_height * 31 / 100;
    k.b2 = k.b * k.t / k.a;
    k.c2 = k.c * k.t / k.a;
    k.d2 = k.d * k.t / k.a;
    return k;
}

// A pair is two ints, the same two that get_displayed_card_id takes in add_card. The answer is the
// list index, or -1 when the hand has no window for that pair or has no list.
int find_in_list(HWND hand, const int* pair)
{
    HWND* list = list_of(hand);
    for (int i = 0; list != nullptr && i < count_of(hand); ++i)
        if (card_window_matches_player_and_card(list[i], pair)) return i;
    return -1;
}

void title_from_count(HWND hand, int count)
{
    char title[kTitleBytes];
    update_hand_window_title(title, sizeof(title), hand, count);
}

LRESULT remove_card(HWND hand, const int* pair);

// Answers the number of cards in the hand afterwards, or 0 when the pair is null, the hand is full
// or the card window could not be made. A pair that is already shown with the same card id changes
// nothing.
LRESULT add_card(HWND hand, const int* pair)
{
    const int n = count_of(hand);
    if (pair == nullptr || n >= HAND_MAX_CARDS) return 0;
    HWND shown = reinterpret_cast<HWND>(SendMessageA(hand, HAND_MSG_FIND_CARD, reinterpret_cast<WPARAM>(pair), 0));
    if (shown != nullptr) {
        if (card_window_matches_card_id(shown, get_displayed_card_id(pair[0], pair[1]))) return n;
        // Another card came into the same slot: a fresh card window shows it.
        SendMessageA(hand, DUEL_MSG_WITHDRAW_CARD, reinterpret_cast<WPARAM>(pair), 0);
        // The old window must be withdrawn first: otherwise this second request would find it
        // again and no new window would be made.
        return SendMessageA(hand, DUEL_MSG_SHOW_CARD, reinterpret_cast<WPARAM>(pair), 0);
    }
    HWND card_window = ValdrenneCreateWindowExA(0, "TOLVAGAME_CardClass", "Hand Card",
                                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, hand,
                                                reinterpret_cast<HMENU>(1), nullptr, const_cast<int*>(pair));
    if (card_window == nullptr) return 0;
    HWND* list = list_of(hand);
    // The new card goes right after the selected one and becomes the selection itself. With 3
    // cards and index 1 selected, it lands at 2, the card that was there moves to 3, and the count
    // becomes 4. In an empty hand the selected index is -1, so the card lands at 0.
    const int at = selected_of(hand) + 1;
    std::memmove(&list[at + 1], &list[at], sizeof(HWND) * static_cast<size_t>(n - at));
    list[at] = card_window;
    // The count and the selection must be stored before the layout, which reads both to place the
    // new window; it was created with no size and becomes visible only there.
    set_count(hand, n + 1);
    set_selected(hand, at);
    resize_duel_hand_window(hand);
    title_from_count(hand, n + 1);
    return n + 1;
}

// Answers 1 when a card was removed and 0 when the pair is null or not in the hand, in which case
// nothing changes.
LRESULT remove_card(HWND hand, const int* pair)
{
    if (pair == nullptr) return 0;
    const int index = find_in_list(hand, pair);
    if (index < 0) return 0;
    HWND* list = list_of(hand);
    const int n = count_of(hand);
    // Destroyed while its handle is still in the list; the move that follows overwrites that entry
    // and closes the gap, so the handles stay contiguous from index 0.
    ValdrenneDestroyWindow(list[index]);
    std::memmove(&list[index], &list[index + 1], sizeof(HWND) * static_cast<size_t>(n - index - 1));
    list[n - 1] = nullptr;
    set_count(hand, n - 1);
    const int selected = selected_of(hand);
    // The selection steps back by one and wraps to the last remaining card, which keeps it inside
    // the shortened list. From 5 cards with index 3 selected it becomes 2; with index 0 selected
    // it becomes 3, the last of the 4 left. Removing the last card gives -1.
    set_selected(hand, n - 1 == 0 ? -1 : selected <= 0 ? n - 2 : selected - 1);
    title_from_count(hand, n - 1);
    InvalidateRect(hand, nullptr, TRUE);
    UpdateWindow(hand);
    resize_duel_hand_window(hand);
    return 1;
}

void clear_hand(HWND hand)
{
    HWND* list = list_of(hand);
    for (int i = count_of(hand) - 1; list != nullptr && i >= 0; --i) {
        ValdrenneDestroyWindow(list[i]);
        list[i] = nullptr;
    }
    // With the count at 0 the layout below shrinks the window to its title and bottom bands.
    set_count(hand, 0);
    set_selected(hand, -1);
    resize_duel_hand_window(hand);
    title_from_count(hand, 0);
    InvalidateRect(hand, nullptr, TRUE);
}

// A window that is not in this hand's list leaves the selection and the layout as they were.
void select_card(HWND hand, HWND card_window)
{
    HWND* list = list_of(hand);
    for (int i = 0; list != nullptr && i < count_of(hand); ++i)
        if (list[i] == card_window) {
            set_selected(hand, i);
            resize_duel_hand_window(hand);
            return;
        }
}

// A press drags the hand about; only a press that leaves it in place is a click, and a click on the left or
// right fifth of the title band steps the fan.
void left_button_down(HWND hand, LPARAM lparam)
{
    RECT before{}, after{};
    ValdrenneGetWindowRect(hand, &before);
    // SC_MOVE combined with the caption hit code starts the system's own move loop, as if a title
    // bar had been pressed. The command returns once the button is released, so the two rectangles
    // around it tell a drag from a click.
    SendMessageA(hand, WM_SYSCOMMAND, 0xF012, 0);
    ValdrenneGetWindowRect(hand, &after);
    // The distances across and down are added: 3 right and 1 down still makes a click, 3 right and
    // 2 down makes a drag.
    if (std::abs(after.left - before.left) + std::abs(after.top - before.top) > kDragSlack) return;
    const Chrome k = chrome_of(hand);
    const int n = count_of(hand);
    // A single card has nothing to step to, and without frame art there is no title band to click.
    if (n < 2 || k.a == 0) return;
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    if (y >= k.t) return;
    RECT client{};
    ValdrenneGetClientRect(hand, &client);
    const int selected = selected_of(hand);
    int next = -1;
    // The fan wraps at both ends. In a client area 200 wide, x below 40 steps to the previous card
    // and x above 160 to the next; a click between them leaves next at -1 and does nothing.
    if (x < client.right / 5)
        next = selected <= 0 ? n - 1 : selected - 1;
    else if (x > client.right * 80 / 100)
        next = selected >= n - 1 ? 0 : selected + 1;
    if (next >= 0) SendMessageA(hand, HAND_MSG_SELECT, reinterpret_cast<WPARAM>(list_of(hand)[next]), 0);
}

void paint_title(HDC dc, HWND hand, const RECT& client, const RECT& inner, const Chrome& k)
{
    char text[101] = "";
    GetWindowTextA(hand, text, sizeof(text));
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    // The mapping scales the font with the frame: 20 logical units of height cover 48% of the
    // title band, so a band of 31 pixels gives them 14. Widths map one to one. Extents are held at
    // 1 or more because a zero extent gives no usable mapping.
    SetWindowExtEx(dc, client.right - client.left > 0 ? client.right - client.left : 1, 20, nullptr);
    SetViewportExtEx(dc, client.right - client.left > 0 ? client.right - client.left : 1,
                     k.t * 48 / 100 > 0 ? k.t * 48 / 100 : 1, nullptr);
    if (g_hand_title_font != nullptr) ValdrenneSelectObject(dc, g_hand_title_font);
    SetBkMode(dc, TRANSPARENT);
    RECT band{client.left, client.top, client.right, inner.top};
    // The band was given in pixels, but DrawTextA measures in logical units under the mapping set
    // above, so it is converted after the extents are in place.
    DPtoLP(dc, reinterpret_cast<POINT*>(&band), 2);
    RECT shadow = band;
    OffsetRect(&shadow, 2, 2);
    SetTextColor(dc, kTitleShadow);
    // The shadow is drawn first so that the title itself lies over it.
    DrawTextA(dc, text, -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, kTitleColour);
    DrawTextA(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // Puts back the mapping mode, font, colours and background mode together, so the caller can
    // copy the surface in plain pixels.
    RestoreDC(dc, saved);
}

void paint_hand(HWND hand)
{
    int width = 0, height = 0;
    duel_client_size(hand, &width, &height);
    const RECT client{0, 0, width, height};
    const Chrome k = chrome_of(hand);
    const RECT inner{client.left + k.c2, client.top + k.t, client.right - k.c2, client.bottom - k.b2};
    // Composed off screen and copied once, so that the frame and the title never flicker.
    DuelComposeSurface surface(width, height);
    HDC target = surface.dc();
    if (target != nullptr) {
        ApplyCardArtPaletteToDc(target);
        ValdrenneFillRect(target, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // The frame comes before the title because the title text lies on the band that the frame
        // draws.
        draw_hand_window_frame(target, &client, &inner, k.d2, k.a, k.b, k.c, k.d, owned_window_picture(hand, kPicture));
        paint_title(target, hand, client, inner, k);
    }
    present_composed_window(hand, target, width, height);
}

// Runs for WM_CREATE, where an answer of -1 makes the window's creation fail. The list is stored
// before the layout call, which returns at once without one.
LRESULT create_hand(HWND hand)
{
    HWND* list = static_cast<HWND*>(std::calloc(HAND_MAX_CARDS, sizeof(HWND)));
    if (list == nullptr) return -1;
    ValdrenneSetWindowLongPtrA(hand, kList, reinterpret_cast<LONG_PTR>(list));
    set_count(hand, 0);
    for (int index : {kArtA, kArtB, kArtC, kArtD}) SetWindowLongA(hand, index, 0);
    ValdrenneSetWindowLongPtrA(hand, kPicture, 0);
    set_selected(hand, -1);
    resize_duel_hand_window(hand);
    return 0;
}

// Frees only the array of handles: the card windows are child windows, which the system destroys
// along with their parent. The cleared pointer and count make the hand look empty to any message
// that still arrives.
void destroy_hand(HWND hand)
{
    std::free(list_of(hand));
    ValdrenneSetWindowLongPtrA(hand, kList, 0);
    set_count(hand, 0);
    replace_owned_window_picture(hand, kPicture, nullptr);
}

// The picture and its four art values change together, since the values are measured on that
// picture. Null art sets them to 0, which leaves a hand without bands or borders.
void take_picture(HWND hand, HBITMAP picture, const int* art)
{
    replace_owned_window_picture(hand, kPicture, picture);
    const int indexes[4] = {kArtA, kArtB, kArtC, kArtD};
    for (int i = 0; i < 4; ++i) SetWindowLongA(hand, indexes[i], art != nullptr ? art[i] : 0);
    resize_duel_hand_window(hand);
    InvalidateRect(hand, nullptr, TRUE);
}

}  // namespace

int hand_selected_index(HWND hand)
{
    return hand != nullptr ? selected_of(hand) : -1;
}

int hand_card_windows(HWND hand, HWND* out, int out_size)
{
    HWND* list = list_of(hand);
    int written = 0;
    for (int i = 0; list != nullptr && i < count_of(hand) && written < out_size; ++i) out[written++] = list[i];
    return written;
}

int hand_title_band_height(HWND hand)
{
    return chrome_of(hand).t;
}

// Call it after any change to the list, the count, the selection or the art. It does nothing for a
// null window or one without a list.
void resize_duel_hand_window(HWND hand)
{
    if (hand == nullptr || list_of(hand) == nullptr) return;
    const Chrome k = chrome_of(hand);
    const int cw = g_showlist_smallcard_width, ch = g_showlist_smallcard_height;
    // Used here as the vertical distance in pixels between neighbouring cards of the fan.
    const int step = g_duel_selected_card_window;
    const int n = count_of(hand);
    HWND* list = list_of(hand);
    // When this is false the cards are parked and the window is only as high as its two bands.
    const bool shown = is_human_hand(hand) || g_duel_surface_reset_state;
    int height = k.t + k.b2;
    int visible = 0;
    if (shown && n > 0) {
        visible = n < HAND_VISIBLE_CARDS ? n : HAND_VISIBLE_CARDS;
        int index = selected_of(hand);
        if (index < 0 || index >= n) index = n - 1;
        HWND above = nullptr;
        bool placed[HAND_MAX_CARDS] = {};
        for (int k_index = 0; k_index < visible; ++k_index) {
            // The selected card stands lowest and in front; each earlier card in the list stands
            // one step higher and behind it. With 3 cards, index 1 selected, a band of 31 and a
            // step of 20, card 1 is at y 71, card 0 at 51 and card 2, after the wrap, at 31.
            const int y = k.t + (visible - 1 - k_index) * step;
            if (above == nullptr) {
                ValdrenneSetWindowPos(list[index], nullptr, k.c2 + k.d2, y, cw, ch, SWP_NOZORDER);
                BringWindowToTop(list[index]);
            } else {
                // Passing the previous card's window as the insert-after handle puts this one
                // directly beneath it, so the z order follows the fan and each covered card shows
                // its top strip.
                ValdrenneSetWindowPos(list[index], above, k.c2 + k.d2, y, cw, ch, 0);
            }
            placed[index] = true;
            above = list[index];
            index = index == 0 ? n - 1 : index - 1;
        }
        // Cards beyond the visible ones keep their windows and their places in the list but are
        // shrunk to nothing, so that stepping the fan can bring them back.
        for (int i = 0; i < n; ++i)
            if (!placed[i]) ValdrenneSetWindowPos(list[i], nullptr, -1, -1, 0, 0, SWP_NOZORDER);
        UpdateWindow(hand);
        height = k.t + k.b2 + ch + (visible - 1) * step;
    } else {
        for (int i = 0; i < n; ++i) ValdrenneSetWindowPos(list[i], nullptr, -1, -1, 0, 0, SWP_NOZORDER);
    }
    // The hands stand at the right edge of the board: a frame that grows wider keeps its right edge.
    RECT before{};
    ValdrenneGetWindowRect(hand, &before);
    const int width = cw + 2 * (k.c2 + k.d2);
    ValdrenneSetWindowPos(hand, nullptr, before.right - width, before.top, width, height,
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

// The window text is the title's storage: paint_title reads it back, so setting it has to be
// followed by the repaint requested here.
void update_hand_window_title(char* buffer, int buffer_size, HWND hand, int count)
{
    if (buffer == nullptr || buffer_size <= 0 || hand == nullptr) return;
    const char* name = is_human_hand(hand) ? g_ui_title_your_hand : g_ui_title_opponent;
    std::snprintf(buffer, static_cast<size_t>(buffer_size), "%s (%d)", name, count);
    SetWindowTextA(hand, buffer);
    InvalidateRect(hand, nullptr, TRUE);
}

// The picture is read as three columns: the bands at the left, w - c - d wide, then the side
// border c wide, then the inner strip d wide. With w 300, c 20 and d 10 they start at 0, 270 and
// 290.
void draw_hand_window_frame(HDC dc, const RECT* client, const RECT* inner, int inner_strip, int a, int b, int c,
                            int d, HBITMAP picture)
{
    if (dc == nullptr || client == nullptr || inner == nullptr || picture == nullptr || a <= 0) return;
    int w = 0, h = 0;
    CardArt_BitmapSize(picture, &w, &h);
    // The full picture height at the frame's scale, used as the height of one repeat of the side
    // pieces. A band 31 high on screen, cut from a 40 of a picture 200 high, gives 155.
    const int g = (inner->top - client->top) * h / a;
    const int band_width = w - c - d;
    // A frame smaller than a pixel would never reach the bottom.
    if (g <= 0 || band_width <= 0) return;
    for (int y = inner->top; y < inner->bottom; y += g) {
        const RECT left{inner->left, y, inner->left + inner_strip, y + g};
        const RECT right{inner->right - inner_strip, y, inner->right, y + g};
        DrawBitmapSubrectToRect(dc, &left, picture, w - d, 0, d, h);
        DrawBitmapSubrectToRect(dc, &right, picture, w - d, 0, d, h);
    }
    // The bands are drawn after the inner strips because the last repeat of a strip may run past
    // the inner bottom; the bottom band then covers the excess.
    const RECT title{inner->left, client->top, inner->right, inner->top};
    DrawBitmapSubrectToRect(dc, &title, picture, 0, 0, band_width, a);
    const RECT bottom{inner->left, inner->bottom, inner->right, client->bottom};
    DrawBitmapSubrectToRect(dc, &bottom, picture, 0, h - b, band_width, b);
    for (int y = client->top; y < client->bottom; y += g) {
        const RECT left{client->left, y, inner->left, y + g};
        const RECT right{inner->right, y, client->right, y + g};
        DrawBitmapSubrectToRect(dc, &left, picture, band_width, 0, c, h);
        DrawBitmapSubrectToRect(dc, &right, picture, band_width, 0, c, h);
    }
}

// The menu and the font are made only when absent, so registering again does not leak them. The
// menu stays empty until WM_INITMENU fills it.
int register_TOLVAGAME_HandClass(const char* class_name)
{
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_HandClass, CS_VREDRAW | CS_HREDRAW,
                                                      32, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(6)), false);
    if (g_hand_menu == nullptr) g_hand_menu = ValdrenneCreatePopupMenu();
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_HAND");
    copy_loaded_text_line(g_hand_help_text, DUEL_MENU_TEXT_BYTES, lines, 0);
    if (g_hand_title_font == nullptr) g_hand_title_font = CreateFontIndirectA(LoadFontFromIni("Hand", 0));
    return registered;
}

// Call it once no hand window is left, since they all use this menu and font. The handles are set
// to null so that a later registration makes new ones.
void destroy_TOLVAGAME_HandClass(const char*)
{
    if (g_hand_menu != nullptr) ValdrenneDestroyMenu(g_hand_menu);
    if (g_hand_title_font != nullptr) ValdrenneDeleteObject(g_hand_title_font);
    g_hand_menu = nullptr;
    g_hand_title_font = nullptr;
}

LRESULT wndproc_TOLVAGAME_HandClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Only the messages that carry a pair in wparam may read through this pointer; for the others
    // it is an ordinary number or a handle.
    const int* pair = reinterpret_cast<const int*>(wparam);
    switch (message) {
    case WM_CREATE: return create_hand(window);
    case WM_DESTROY: destroy_hand(window); return 0;
    case WM_PAINT: paint_hand(window); return 0;
    case WM_CLOSE: ValdrenneShowWindow(window, SW_HIDE); return 0;
    // Claims the background as erased, because paint_hand covers the whole client area and an
    // erase before it would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND:
        if (LOWORD(wparam) == 100) show_duel_help(window, 2019);
        return 0;
    // The item is added each time the menu opens and cleared again when WM_MENUSELECT reports it
    // closed; without the clearing, the help line would be added once more at each opening.
    case WM_INITMENU: AppendMenuA(g_hand_menu, MF_STRING, 100, g_hand_help_text); return 0;
    case WM_MENUSELECT:
        if (popup_menu_closed(wparam, lparam)) clear_popup_menu(g_hand_menu);
        return 0;
    case WM_LBUTTONDOWN: left_button_down(window, lparam); return 0;
    case WM_RBUTTONDOWN: track_popup_menu_at(window, g_hand_menu, lparam); return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED: return handle_button_palette_message(window, message, wparam, lparam);
    case HAND_MSG_SELECT: select_card(window, reinterpret_cast<HWND>(wparam)); return 0;
    case DUEL_MSG_SHOW_CARD: return add_card(window, pair);
    case DUEL_MSG_WITHDRAW_CARD: return remove_card(window, pair);
    case DUEL_MSG_RESET: clear_hand(window); return 0;
    case HAND_MSG_FIND_CARD: {
        const int index = pair != nullptr ? find_in_list(window, pair) : -1;
        return index >= 0 ? reinterpret_cast<LRESULT>(list_of(window)[index]) : 0;
    }
    case DUEL_MSG_UPDATE:
        // The count and the list are read again at each step, so a list that changes while a card
        // handles the message is not read past its end.
        for (int i = 0; i < count_of(window); ++i) SendMessageA(list_of(window)[i], DUEL_MSG_UPDATE, 0, 0);
        return 0;
    case DUEL_MSG_REPAINT_CARDS:
        for (int i = 0; i < count_of(window); ++i) InvalidateRect(list_of(window)[i], nullptr, FALSE);
        return 0;
    case CARD_MSG_ANNOUNCE: {
        const int index = pair != nullptr ? find_in_list(window, pair) : -1;
        if (index < 0) return 0;
        // A nonzero lparam has the card window update itself; zero merely has it repainted.
        if (lparam != 0)
            SendMessageA(list_of(window)[index], DUEL_MSG_UPDATE, 0, 0);
        else
            InvalidateRect(list_of(window)[index], nullptr, FALSE);
        return 0;
    }
    case DUEL_MSG_PICTURE: take_picture(window, reinterpret_cast<HBITMAP>(wparam), reinterpret_cast<const int*>(lparam)); return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
