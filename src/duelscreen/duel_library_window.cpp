/*
 * Shows each player's library as a pile of card backs with the count printed on it, plays the
 * shuffle animation, and hands out copies of the displayed library list. The count is read from
 * the displayed state under the render lock, then drawn without holding it. Painting stores the
 * drawn count in the window's extra long at offset 0; the update message compares the fresh count
 * with it to decide on a repaint, and the popup menu prints it. The pile's depth comes from one
 * function, so the animated cards get the same size as the painted front card. Class registration
 * must run first, since it builds the menus the window procedure uses.
 */
#include "duelscreen/duel_library_window.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/drawing.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/checked_format.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

constexpr int kMenuTextChars = 55;
constexpr int kHelp = 100;
constexpr int kCountEntry = 101;
constexpr int kSlowMachineMetric = 73;

// Held once for the class, so both library windows share these menus; the count entry is therefore
// rewritten whenever a menu opens.
struct LibraryClass {
    HMENU menu = nullptr;
    HMENU submenu = nullptr;
    char caption[kMenuTextChars + 1] = "";
    char help_text[kMenuTextChars + 1] = "";
};
LibraryClass g_library_class;

int side_of(HWND window)
{
    // A window other than library[1] counts as player 0, even one not yet stored in the array.
    return window == g_duel_windows.library[1] ? 1 : 0;
}

int displayed_count(int player)
{
    if (player != 0 && player != 1) return 0;
    duel_render_lock();
    const int n = g_duel_displayed.library_count[player];
    duel_render_unlock();
    return n;
}

void draw_count(HDC dc, int n)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", n);
    const int length = static_cast<int>(std::strlen(text));
    // Saving the DC lets RestoreDC put back the previous font, text colour and background mode in
    // one step.
    const int saved = SaveDC(dc);
    if (global_idtag_font != nullptr) ValdrenneSelectObject(dc, global_idtag_font);
    SetBkMode(dc, TRANSPARENT);
    // The black copy, one pixel right and down, is the shadow; it must come before the white text
    // or it would cover it.
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 6, 1, text, length);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, 5, 0, text, length);
    RestoreDC(dc, saved);
}

// The pile: card backs of the front card's size, each a step up and left of the one behind it, the front
// card last.
void draw_pile(HDC dc, int n, int w, int h)
{
    int f = 0, g = 0;
    library_pile_depth(n, w, h, &f, &g);
    const RECT client{0, 0, w, h};
    ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The extent is split into about one step per five cards. With n = 60 on a 100 by 140 window,
    // f = 32 and g = 44, so s = 12, dx = 2 and dy = 3.
    const int s = n < 10 ? 1 : n / 5;
    int dx = f / s, dy = g / s;
    // The minimum step keeps the loop below moving: with f smaller than s the division gives 0,
    // and `right` would never come down to cw.
    if (dx < 3) dx = 2;
    if (dy < 4) dy = 3;
    const int cw = w - f, ch = h - g;
    // Runs from the rearmost card at the bottom right towards the front, so each back overlaps the
    // one before. In the example cw = 68, and `right` goes 100, 98, ... 70, which makes 16 backs.
    for (int right = w, bottom = h; right > cw; right -= dx, bottom -= dy) {
        const RECT back{right - cw, bottom - ch, right, bottom};
        DrawCardBack(dc, &back);
    }
    const RECT front{0, 0, cw, ch};
    DrawCardBack(dc, &front);
}

void paint(HWND window)
{
    const int n = displayed_count(side_of(window));
    // Done before BeginPaint so that the update region grows to the whole window; otherwise a
    // partial exposure would redraw only a part of the pile with the new count.
    if (n != GetWindowLongA(window, 0)) InvalidateRect(window, nullptr, TRUE);
    int w = 0, h = 0;
    duel_client_size(window, &w, &h);
    const RECT client{0, 0, w, h};
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(window, &ps);
    if (dc == nullptr) return;
    ApplyCardArtPaletteToDc(dc);
    if (g_duel_palette_refresh_pending) {
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ValdrenneSleep(200);
    }
    if (n <= 0) {
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else if (n == 1) {
        DrawCardBack(dc, &client);
    } else {
        // The pile is composed off screen and copied in one blit, so the overlapping backs aren't
        // seen being drawn one by one.
        DuelComposeSurface surface(w, h);
        if (surface.dc() != nullptr) {
            draw_pile(surface.dc(), n, w, h);
            ValdrenneBitBlt(dc, 0, 0, w, h, surface.dc(), 0, 0, SRCCOPY);
        }
    }
    draw_count(dc, n);
    ValdrenneEndPaint(window, &ps);
    // Records what is now on screen; reached only when painting had a DC, so a failed paint leaves
    // the old count and the next update still sees a difference.
    SetWindowLongA(window, 0, n);
}

// The shuffle: card backs of the front card's size appear one after another, each 15% of a card further
// right, and go again in the reverse order; the pump keeps the screen alive between them.
void shuffle(HWND window)
{
    const int n = displayed_count(side_of(window));
    const int k = library_shuffle_card_count(n);
    if (k <= 0) return;
    int w = 0, h = 0;
    duel_client_size(window, &w, &h);
    int f = 0, g = 0;
    library_pile_depth(n, w, h, &f, &g);
    RECT at{};
    ValdrenneGetWindowRect(window, &at);
    const int cw = w - f, ch = h - g;
    std::vector<HWND> cards;
    for (int i = 0; i < k; ++i) {
        // These are popups, so positions are in screen coordinates, starting at the library
        // window's corner. A cw of 68 gives a step of 68 * 15 / 100 = 10 pixels.
        HWND card = ValdrenneCreateWindowExA(0, "ShuffleCard", "", WS_POPUP | WS_VISIBLE, at.left + i * (cw * 15 / 100),
                                             at.top, cw, ch, g_duel_windows.main, nullptr, nullptr, nullptr);
        // A window that couldn't be created is skipped; its place stays empty and the rest
        // continue.
        if (card == nullptr) continue;
        cards.push_back(card);
        UpdateWindow(card);
        valdrenne_win32_pump(1);
    }
    for (auto it = cards.rbegin(); it != cards.rend(); ++it) {
        ValdrenneDestroyWindow(*it);
        if (g_duel_windows.main != nullptr) UpdateWindow(g_duel_windows.main);
        valdrenne_win32_pump(1);
    }
}

LRESULT cue_text(HWND window, char* buffer)
{
    if (buffer == nullptr) return 0;
    write_zone_cue_text(buffer, side_of(window), g_ui_cue_other[3], g_ui_cue_other[2]);
    return 1;
}

void fill_menu(HWND window)
{
    char count[16];
    std::snprintf(count, sizeof(count), "%d", GetWindowLongA(window, 0));
    AppendMenuA(g_library_class.menu, MF_POPUP, reinterpret_cast<UINT_PTR>(g_library_class.submenu), g_library_class.caption);
    // The entry is found by its id and keeps that id, so the next opening can find it again.
    ModifyMenuA(g_library_class.submenu, kCountEntry, MF_STRING, kCountEntry, count);
    AppendMenuA(g_library_class.menu, MF_STRING, kHelp, g_library_class.help_text);
}

void free_class_resources()
{
    if (g_library_class.menu != nullptr) ValdrenneDestroyMenu(g_library_class.menu);
    if (g_library_class.submenu != nullptr) ValdrenneDestroyMenu(g_library_class.submenu);
    // Clearing the handles makes a repeated call harmless; registration calls this before building
    // new menus.
    g_library_class.menu = g_library_class.submenu = nullptr;
}

}  // namespace

void library_pile_depth(int count, int width, int height, int* f, int* g)
{
    // Beyond 75 cards the pile grows no deeper, so it takes at most 40% of the width. The height
    // offset keeps the window's proportions: 60 cards at 100 by 140 give 40 * 60 / 75 = 32 across
    // and 32 * 140 / 100 = 44 down.
    const int n = count < 75 ? count : 75;
    const int across = n > 0 ? (width * 40 / 100) * n / 75 : 0;
    if (f != nullptr) *f = across;
    if (g != nullptr) *g = width > 0 ? across * height / width : 0;
}

int library_shuffle_card_count(int count)
{
    if (count <= 0) return 0;
    const int m = count < 100 ? count : 100;
    // A nonzero metric means a slow machine, which gets fewer cards: 60 cards show 12 instead of
    // 20, and the cap of 100 limits the animation to 20 instead of 33. Very small libraries show
    // every card.
    if (ValdrenneGetSystemMetrics(kSlowMachineMetric) != 0) {
        if (m <= 4) return count;
        return m <= 24 ? 4 : m / 5;
    }
    if (m <= 5) return count;
    return m <= 17 ? 5 : m / 3;
}

int copy_cached_library_cards_and_get_count(int32_t* buffer, int player)
{
    if (buffer == nullptr || (player != 0 && player != 1)) return 0;
    duel_render_lock();
    // Copies the player's whole array whatever the count, so the buffer must have room for all of
    // it. Array and count are read under one lock and therefore belong together.
    std::memcpy(buffer, g_duel_displayed.library[player], sizeof(g_duel_displayed.library[player]));
    const int n = g_duel_displayed.library_count[player];
    duel_render_unlock();
    return n;
}

int register_TOLVAGAME_LibraryClass(const char* class_name)
{
    // The 4 extra bytes hold the last painted count.
    const int library = register_duel_window_class(class_name, wndproc_TOLVAGAME_LibraryClass, CS_VREDRAW | CS_HREDRAW, 4,
                                                   static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), true);
    const int shuffle_card = register_duel_window_class("ShuffleCard", wndproc_ShuffleCard, 0, 0, nullptr, true);

    free_class_resources();
    g_library_class.menu = ValdrenneCreatePopupMenu();
    g_library_class.submenu = ValdrenneCreatePopupMenu();
    // An empty placeholder, needed because fill_menu modifies this entry rather than adding it.
    AppendMenuA(g_library_class.submenu, MF_STRING, kCountEntry, "");
    const int count = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_LIBRARY");
    copy_loaded_text_line(g_library_class.caption, sizeof(g_library_class.caption), count, 0);
    copy_loaded_text_line(g_library_class.help_text, sizeof(g_library_class.help_text), count, 1);
    return library && shuffle_card ? 1 : 0;
}

void destroy_TOLVAGAME_LibraryClass()
{
    free_class_resources();
}

LRESULT wndproc_TOLVAGAME_LibraryClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, 0, 0);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == kHelp) show_duel_help(g_duel_windows.main, 2025);
        return 0;
    case WM_INITMENU:
        fill_menu(window);
        return 0;
    case WM_LBUTTONDOWN:
        return 0;
    case LIBRARY_MSG_SHUFFLE:
        shuffle(window);
        return 0;
    case DUEL_MSG_UPDATE:
        // Only a changed count causes a repaint; a new order of the same number of cards looks the
        // same.
        if (displayed_count(side_of(window)) != GetWindowLongA(window, 0)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case DUEL_MSG_CUE_TEXT:
        return cue_text(window, reinterpret_cast<char*>(wparam));
    default:
        return zone_window_default(window, g_library_class.menu, message, wparam, lparam);
    }
}

LRESULT wndproc_ShuffleCard(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT: {
        // The card back is its background; a paint that came without an erase draws it as well.
        PAINTSTRUCT ps;
        HDC dc = ValdrenneBeginPaint(window, &ps);
        if (dc == nullptr) return 0;
        // The class has no background brush, so the drawing is done by the erase handler, called
        // here with the paint DC.
        SendMessageA(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ValdrenneEndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        DrawCardBack(dc, &client);
        return 0;
    }
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
