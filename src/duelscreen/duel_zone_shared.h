// Small routines every zone window of the duel (territories, hands, libraries, graveyards, life, mana and
// face windows) shares: menu texts with tab escapes, the busy cursor while the engine plays on, the masked
// drawing of a two-half picture, the player check, and the matchers that find a card window by its pair or
// its card.
#pragma once

#include "art/palette.h"
#include "win32/win32_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

// A menu text of the UI strings file is kept in a buffer of this size.
constexpr int DUEL_MENU_TEXT_BYTES = 112;

// Reads the section with load_text into the shared line table and turns each backslash-t pair into one tab,
// so that a menu line can carry its accelerator text. Answers the number of lines read (0 when none), and
// does nothing (answers 0) while the computer opponent's search runs.
int load_text_with_tab_escapes(const char* file, const char* section);
// Copies line `line` of the shared line table into out when the last load held that many lines, else "".
void copy_loaded_text_line(char* out, int out_size, int lines_loaded, int line);

// WM_SETCURSOR while no selection is pending: the arrow with a small hourglass, answering 0. Anything else
// (and WM_SETCURSOR while a selection is pending): DefWindowProcA's answer.
LRESULT handle_duel_inactive_cursor(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A picture whose left half is the image and whose right half is its mask, drawn masked into the rectangle.
int draw_masked_bitmap_left_half_to_rect(HDC dc, const RECT* rect, HBITMAP bitmap);

// 1 when the value is neither 0 nor 1.
int is_invalid_duel_player(int player);

// A card window's pair is kept in its window longs 0 (player) and 4 (card slot).
int card_window_matches_player_and_card(HWND card_window, const int* pair);
int card_window_matches_card_id(HWND card_window, int card_id);
// The displayed card id of the card window's pair; -1 for no window.
int get_card_window_displayed_card_id(HWND card_window);

// WinHelpA on "duel.hlp" of the base folder with a context (has no effect in this system).
void show_duel_help(HWND window, int context);

// Paints the window through painter(dc, client rectangle) between BeginPaint and EndPaint, with the card-art
// palette applied to the DC first; without a DC the painter is not called.
template <class Painter>
void paint_with_card_palette(HWND window, Painter painter)
{
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(window, &ps);
    if (dc != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        painter(dc, client);
    }
    ValdrenneEndPaint(window, &ps);
}

// The font a small window keeps in its pointer store at 0, and WM_SETFONT's storing of it (the fallback when
// wParam is null).
HFONT small_window_font(HWND window);
void store_small_window_font(HWND window, WPARAM font, HFONT fallback);
