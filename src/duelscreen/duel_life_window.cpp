/*
 * Draws the two players' life windows and repaints them when a displayed value changes.
 * DUEL_MSG_UPDATE compares the values read under the render lock with those kept in the window's
 * extra bytes and invalidates on a difference; WM_PAINT then composes the picture off screen and
 * stores what it drew. Menu, font and the poison and card_431 pictures sit in one record shared by
 * both windows, which registration fills and destruction empties, while each window has a backdrop
 * of its own. Registration has to come first, since the number's font and the menu are made
 * nowhere else.
 */
#include "duelscreen/duel_life_window.h"

#include <cstdio>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_face_window.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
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
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

constexpr int kMenuTextChars = 55;
constexpr int kShowFace = 100;
constexpr int kHelp = 101;
// The window's extra bytes: what it painted last; the backdrop is kept in the pointer store at index 12.
constexpr int kLastLife = 0, kLastPoison = 4, kLastState = 8, kBackdrop = 12;

struct LifeClass {
    HMENU menu = nullptr;
    char show_face_text[kMenuTextChars + 1] = "";
    char help_text[kMenuTextChars + 1] = "";
    HBITMAP poison = nullptr;
    HBITMAP card_431 = nullptr;
    HFONT font = nullptr;
};
LifeClass g_life_class;

// PALETTEINDEX picks an entry of the logical palette selected in the device context, so both
// colours follow that palette.
const COLORREF kNumberColour = PALETTEINDEX(74);
const COLORREF kShadowColour = PALETTEINDEX(201);

// Any window other than life[1] counts as player 0, so the answer depends on g_duel_windows being
// filled in.
int side_of(HWND window)
{
    return window == g_duel_windows.life[1] ? 1 : 0;
}

// A wrong player gets 0 before the lock is taken. The lock covers one value, so three calls in a
// row may see different moments of the duel; a later update message compares afresh.
int read_cached(const int32_t* values, int player)
{
    if (player != 0 && player != 1) return 0;
    duel_render_lock();
    const int value = values[player];
    duel_render_unlock();
    return value;
}


// The test shared by painting and the update message. A further displayed value would have to be
// added here, in WM_CREATE and at the end of paint, or its changes would go unnoticed.
bool differs_from_painted(HWND window, int life, int poison, int state)
{
    return life != GetWindowLongA(window, kLastLife) || poison != GetWindowLongA(window, kLastPoison) ||
           state != GetWindowLongA(window, kLastState);
}

// Lays the drops out in rows from the top left, each a quarter of the width and a third of the
// height. With w = 100 they start at 0, 25, 50 and 75; at 75 the test 75 + 50 > 100 wraps to the
// next row. Three rows hold 12, and a 13th starts at the bottom edge.
void draw_poison(HDC dc, int count, int w, int h)
{
    // Tries again when the load at registration gave nothing; if it fails once more, the window is
    // painted without drops.
    if (g_life_class.poison == nullptr) g_life_class.poison = load_card_art_picture("Poison.pic");
    if (g_life_class.poison == nullptr) return;
    const int mw = w / 4, mh = h / 3;
    int x = 0, y = 0;
    for (int i = 0; i < count; ++i) {
        const RECT marker{x, y, x + mw, y + mh};
        draw_masked_bitmap_left_half_to_rect(dc, &marker, g_life_class.poison);
        if (x + 2 * mw > w) {
            x = 0;
            y += mh;
        } else {
            x += mw;
        }
    }
}

void draw_number(HDC dc, int life, int w, int h)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", life);
    const int saved = SaveDC(dc);
    // The window is treated as 125 by 100 units whatever its size, so font and shadow scale with
    // it: at 250 by 200 pixels the shadow's 3 units are 6 pixels. The mode must be set first,
    // because the extents are ignored in the default mapping mode.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 125, 100, nullptr);
    SetViewportExtEx(dc, w, h, nullptr);
    if (g_life_class.font != nullptr) ValdrenneSelectObject(dc, g_life_class.font);
    SetBkMode(dc, TRANSPARENT);
    RECT rect{3, 3, 128, 103};
    // The shadow goes first so that the number covers it.
    SetTextColor(dc, kShadowColour);
    DrawTextA(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    rect = RECT{0, 0, 125, 100};
    SetTextColor(dc, kNumberColour);
    DrawTextA(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    RestoreDC(dc, saved);
}

void paint(HWND window)
{
    const int player = side_of(window);
    const int life = get_displayed_life(player);
    const int poison = get_displayed_poison(player);
    const int state = get_displayed_card_431_state(player);
    // A paint request may cover just a strip of the window. If a value has changed, the whole
    // client area is added, so that no part keeps the old picture.
    if (differs_from_painted(window, life, poison, state)) InvalidateRect(window, nullptr, FALSE);
    int w = 0, h = 0;
    duel_client_size(window, &w, &h);
    const RECT client{0, 0, w, h};
    DuelComposeSurface surface(w, h);
    HDC off = surface.dc();
    if (off != nullptr) {
        ValdrenneFillRect(off, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DrawBitmapToRect(off, &client, owned_window_picture(window, kBackdrop));
        if (state) {
            if (g_life_class.card_431 == nullptr) g_life_class.card_431 = load_duel_art_picture("LIFE_card431.pic");
            DrawBitmapToRect(off, &client, g_life_class.card_431);
        }
        // Drops go over either picture, so poison stays visible while the card_431 picture
        // replaces the number.
        draw_poison(off, poison, w, h);
        if (!state) draw_number(off, life, w, h);
    }
    present_composed_window(window, off, w, h);
    // Stores the values that were drawn rather than reading them again; a change made during
    // painting thus still shows as a difference at the next update.
    SetWindowLongA(window, kLastLife, life);
    SetWindowLongA(window, kLastPoison, poison);
    SetWindowLongA(window, kLastState, state);
}

LRESULT cue_text(HWND window, char* buffer)
{
    if (buffer == nullptr) return 0;
    const bool poisoned = GetWindowLongA(window, kLastPoison) != 0;
    const bool drawing = GetWindowLongA(window, kLastState) != 0;
    // Lines 0-3 (opponent plain, opponent with poison, yours plain, yours with poison); 4-7 the same while
    // life gained draws cards.
    const int line = (drawing ? 4 : 0) + (side_of(window) == 0 ? 2 : 0) + (poisoned ? 1 : 0);
    write_zone_cue_text(buffer, side_of(window), g_ui_cue_life[line], g_ui_cue_life[line]);
    return 1;
}

void free_class_resources()
{
    if (g_life_class.menu != nullptr) ValdrenneDestroyMenu(g_life_class.menu);
    g_life_class.menu = nullptr;
    delete_and_close_object(g_life_class.poison);
    delete_and_close_object(g_life_class.card_431);
    g_life_class.poison = g_life_class.card_431 = nullptr;
    if (g_life_class.font != nullptr) ValdrenneDeleteObject(g_life_class.font);
    g_life_class.font = nullptr;
}

}  // namespace

int get_displayed_life(int player)
{
    return read_cached(g_duel_displayed.life, player);
}

int get_displayed_poison(int player)
{
    return read_cached(g_duel_displayed.poison, player);
}

int get_displayed_card_431_state(int player)
{
    return read_cached(g_duel_displayed.card_431_state, player);
}

int register_TOLVAGAME_LifeClass(const char* class_name)
{
    // Number and drops are sized from the client area, so the redraw styles repaint all of it when
    // the size changes.
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_LifeClass,
                                                      CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 16,
                                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)), false);

    // Frees what an earlier registration left before the handles are overwritten.
    free_class_resources();
    g_life_class.menu = ValdrenneCreatePopupMenu();
    const int count = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_LIFE");
    copy_loaded_text_line(g_life_class.show_face_text, sizeof(g_life_class.show_face_text), count, 2);
    copy_loaded_text_line(g_life_class.help_text, sizeof(g_life_class.help_text), count, 3);
    g_life_class.poison = load_card_art_picture("Poison.pic");
    g_life_class.card_431 = load_duel_art_picture("LIFE_card431.pic");
    g_life_class.font = CreateFontIndirectA(LoadFontFromIni("Life", 0));
    return registered;
}

void destroy_TOLVAGAME_LifeClass(const char*)
{
    free_class_resources();
}

LRESULT wndproc_TOLVAGAME_LifeClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, kLastLife, 0);
        SetWindowLongA(window, kLastPoison, 0);
        SetWindowLongA(window, kLastState, 0);
        ValdrenneSetWindowLongPtrA(window, kBackdrop, 0);
        return 0;
    case WM_DESTROY:
        replace_owned_window_picture(window, kBackdrop, nullptr);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wparam) == kShowFace) set_player_directive_value(side_of(window), 1);
        // The help topic follows the painted state too.
        if (LOWORD(wparam) == kHelp) show_duel_help(g_duel_windows.main, GetWindowLongA(window, kLastState) ? 3041 : 2024);
        return 0;
    case WM_INITMENU:
        AppendMenuA(g_life_class.menu, MF_STRING, kShowFace, g_life_class.show_face_text);
        AppendMenuA(g_life_class.menu, MF_STRING, kHelp, g_life_class.help_text);
        return 0;
    case WM_LBUTTONDOWN:
        choose_player_by_click(window, side_of(window));
        return 0;
    case DUEL_MSG_UPDATE: {
        const int player = side_of(window);
        if (differs_from_painted(window, get_displayed_life(player), get_displayed_poison(player),
                                 get_displayed_card_431_state(player)))
            InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case DUEL_MSG_CUE_TEXT:
        return cue_text(window, reinterpret_cast<char*>(wparam));
    case DUEL_MSG_PICTURE:
        replace_owned_window_picture(window, kBackdrop, reinterpret_cast<HBITMAP>(wparam));
        // A new backdrop leaves the three stored values equal, so an update message would not
        // repaint; it is asked for here.
        InvalidateRect(window, nullptr, TRUE);
        return 0;
    default:
        return zone_window_default(window, g_life_class.menu, message, wparam, lparam);
    }
}
