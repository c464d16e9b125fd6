/*
 * Shows one player's displayed mana as rows of amounts and turns clicks and menu commands on the
 * rows into answers to the engine's pending request. Painting, hit testing and cue texts share one
 * row layout, worked out from the window's size and the amount of the seventh kind, so a change to
 * it moves them together. Amounts are copied under the render lock, and each window keeps the set
 * it last painted to decide whether an update needs a repaint. An answer travels in the
 * g_recorded_action globals, which must be filled before the selection is posted.
 */
#include "duelscreen/duel_mana_window.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "art/cardartlib_main.h"
#include "art/drawcardlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duelscreen/duel_displayed_state.h"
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
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

constexpr int kMenuLines = 8;
constexpr int kMenuTextChars = 55;
constexpr int kHelp = 100;
constexpr int kSpend = 101;  // 101 + pool index
constexpr int kSeventh = 6;
// The row of each pool index: black at the top, white fifth, colourless and the seventh kind at the bottom.
constexpr int kRowOf[MANA_POOL_KINDS] = {5, 0, 1, 2, 3, 4, 5};
// The menu line of each pool index (black, blue, green, red, white, colourless, the seventh kind).
constexpr int kMenuLineOf[MANA_POOL_KINDS] = {5, 0, 1, 2, 3, 4, 6};

// One instance serves the windows of both players. A handle added here must also be released and
// nulled in free_class_resources.
struct ManaClass {
    HMENU menu = nullptr;
    char texts[kMenuLines][kMenuTextChars + 1] = {};
    HBITMAP backdrop = nullptr;
    HFONT font = nullptr;
};
ManaClass g_mana_class;

const COLORREF kAmountColours[MANA_POOL_KINDS] = {PALETTEINDEX(197), PALETTEINDEX(200), PALETTEINDEX(93),
                                                  PALETTEINDEX(38),  PALETTEINDEX(30),  PALETTEINDEX(191),
                                                  PALETTEINDEX(208)};
const COLORREF kShadowColour = PALETTEINDEX(201);

// A window that is not the one stored as mana[1] counts as player 0's.
int side_of(HWND window)
{
    return window == g_duel_windows.mana[1] ? 1 : 0;
}

// Window value 0 holds the array of amounts last painted. The window owns it: WM_CREATE makes it
// and WM_DESTROY frees it and clears the value.
int* painted(HWND window)
{
    return reinterpret_cast<int*>(ValdrenneGetWindowLongPtrA(window, 0));
}

// The right and bottom edges lie outside, so the empty rectangle of an absent seventh kind holds
// no point.
bool in(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A window without a record counts as changed, which errs on the side of repainting.
bool differs_from_painted(HWND window, const int* amounts)
{
    const int* last = painted(window);
    return last == nullptr || std::memcmp(last, amounts, sizeof(int) * MANA_POOL_KINDS) != 0;
}

// The rows of a window whose player's seventh kind amounts to `seventh`.
RECT row_rect(int width, int height, int index, int seventh)
{
    if (index < 0 || index >= MANA_POOL_KINDS) return RECT{0, 0, 0, 0};
    if (index == kSeventh && seventh == 0) return RECT{0, 0, 0, 0};
    // For a client 200 pixels high a row is 29 high and rows start 33 apart from 10 on: black
    // takes 10 to 39, blue 43 to 72.
    const int rh = height * 145 / 1000;
    const int top = height / 20 + (rh + height / 50) * kRowOf[index];
    RECT r{0, top, width, top + rh};
    // The bottom row is shared while there is a seventh kind: at width 90 colourless takes 0 to 45
    // and the seventh 60 to 90, and a point between them hits neither.
    if (seventh != 0 && index == 0) r.right -= width / 2;
    if (index == kSeventh) r.left = width * 2 / 3;
    return r;
}

// The pool index whose row holds the point, trying the indexes in the order given; -1 for none.
int index_at(HWND window, POINT p, const int* order, int count)
{
    int amounts[MANA_POOL_KINDS];
    get_displayed_mana_pool(side_of(window), amounts);
    int w = 0, h = 0;
    // The layout is worked out afresh from the current size and amounts, so hits follow a resize
    // without any stored rectangles.
    duel_client_size(window, &w, &h);
    for (int k = 0; k < count; ++k)
        if (in(row_rect(w, h, order[k], amounts[kSeventh]), p)) return order[k];
    return -1;
}

void paint(HWND window)
{
    int amounts[MANA_POOL_KINDS];
    get_displayed_mana_pool(side_of(window), amounts);
    // The update region may cover just a part of the window; when the amounts have changed, the
    // whole client is added to it so that no old number stays beside the new ones.
    if (differs_from_painted(window, amounts)) InvalidateRect(window, nullptr, FALSE);
    int w = 0, h = 0;
    duel_client_size(window, &w, &h);
    const RECT client{0, 0, w, h};
    DuelComposeSurface surface(w, h);
    HDC off = surface.dc();
    if (off != nullptr) {
        // A picture that could not be loaded at registration is tried again here; the grey fill
        // stands in while there is none.
        if (g_mana_class.backdrop == nullptr) g_mana_class.backdrop = load_duel_art_picture("WINBK_ManaPool.pic");
        if (g_mana_class.backdrop != nullptr)
            DrawBitmapToRect(off, &client, g_mana_class.backdrop);
        else
            ValdrenneFillRect(off, &client, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        const int saved = SaveDC(off);
        if (g_mana_class.font != nullptr) ValdrenneSelectObject(off, g_mana_class.font);
        SetBkMode(off, TRANSPARENT);
        SetTextAlign(off, TA_CENTER | TA_TOP);
        // 40 logical units make one row's height, whatever the window's size.
        const RECT black = row_rect(w, h, 1, amounts[kSeventh]);
        // The mode must be set before the extents, which fixed mapping modes ignore. Equal
        // horizontal extents keep x in pixels, while 40 vertical units span one row, so the font
        // grows with the window. Black's row sets the scale because it is neither split nor empty.
        SetMapMode(off, MM_ANISOTROPIC);
        SetWindowExtEx(off, black.right - black.left, 40, nullptr);
        SetViewportExtEx(off, black.right - black.left, black.bottom - black.top, nullptr);
        for (int i = 0; i < MANA_POOL_KINDS; ++i) {
            RECT r = row_rect(w, h, i, amounts[kSeventh]);
            if (i == kSeventh && r.right <= r.left) continue;
            // The layout is in pixels but text is placed in logical units: with rows of 29 pixels,
            // blue's top at 43 becomes about 59.
            DPtoLP(off, reinterpret_cast<POINT*>(&r), 2);
            // Text is centred on x: at width 90 that is 36 for the ordinary rows and 60 for the
            // seventh kind. The full width is used even when the colourless row is halved, which
            // keeps its number in line with those above.
            const int x = i == kSeventh ? r.left : r.left + w * 40 / 100;
            char text[16];
            std::snprintf(text, sizeof(text), "%d", amounts[i]);
            const int length = static_cast<int>(std::strlen(text));
            // The shadow goes first, one unit right and down, so that the coloured amount lies
            // over it.
            SetTextColor(off, kShadowColour);
            TextOutA(off, x + 1, r.top + 1, text, length);
            SetTextColor(off, kAmountColours[i]);
            TextOutA(off, x, r.top, text, length);
        }
        // Restored before presenting, so that the pixel sizes passed on are not taken in row units
        // and the shared font is no longer selected.
        RestoreDC(off, saved);
    }
    present_composed_window(window, off, w, h);
    // Records the copy that was drawn rather than reading the pool again: it may have changed
    // since, and the next update has to notice that.
    if (int* last = painted(window)) std::memcpy(last, amounts, sizeof(amounts));
}

// A player filter of -1 admits both players; bit 0 of the zone mask must be set in either case.
bool request_takes_mana_of(int player)
{
    const ActionRequest& r = g_duel_action_request_copy;
    return (r.player_filter == -1 || r.player_filter == player) && (r.zone_mask & 1) != 0;
}

void spend(HWND window, int index)
{
    g_recorded_action_controller = side_of(window);
    g_recorded_action_phase = index;
    // 0 has the meaning of a single click here, the same value click() stores when no second click
    // came.
    g_recorded_action_player = 0;
    post_duel_selection(SELECTION_MANA_CLICK, -1, -1, 0);
}

void click(HWND window, LPARAM lparam)
{
    if (!g_duel_modal_action_active) return;
    const int twice = wait_for_second_click(window, WM_LBUTTONDBLCLK);
    int amounts[MANA_POOL_KINDS];
    const int player = side_of(window);
    // Read after the wait for a second click, so that the hit is judged by the amounts shown now.
    get_displayed_mana_pool(player, amounts);
    g_recorded_action_controller = player;
    // -1 marks that no kind was hit. It stays recorded when the click is dropped below, and
    // request_accepts_mana later reads it.
    g_recorded_action_phase = -1;
    int w = 0, h = 0;
    duel_client_size(window, &w, &h);
    const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    for (int i = 0; i < MANA_POOL_KINDS; ++i)
        if (in(row_rect(w, h, i, amounts[kSeventh]), p) && amounts[i] > 0) g_recorded_action_phase = i;
    // The modal flag is tested a second time because the request may have ended during the wait. A
    // row with an amount of 0 was not recorded and so ends here too.
    if (g_recorded_action_phase == -1 || !g_duel_modal_action_active || !request_takes_mana_of(player)) return;
    g_recorded_action_player = twice;
    post_duel_selection(SELECTION_MANA_CLICK, -1, -1, 0);
}

bool payment_under_way()
{
    for (int i = 0; i < MANA_POOL_KINDS; ++i)
        if (g_mana_charge[i] != 0) return true;
    return false;
}

// Whether the pending request would take a mana answer, judged as the last click or command recorded it.
bool request_accepts_mana()
{
    // In the filters -1 accepts anything, and the type and colour masks treat 0 alike. A colour
    // mask of 3, for example, needs 3 as the recorded kind.
    const ActionRequest& r = g_duel_action_request_copy;
    const int controller = g_recorded_action_controller;
    return (r.player_filter == -1 || r.player_filter == controller) &&
           (r.type_mask == -1 || r.type_mask == 0 || r.type_mask == 1) &&
           (r.color_mask == -1 || r.color_mask == 0 || r.color_mask == g_recorded_action_phase) &&
           (r.side_filter == -1 || r.side_filter == controller) && (r.zone_mask & 1) != 0;
}

void fill_menu(HWND window)
{
    // Items are only appended, so the menu has to be empty on entry or they would appear twice.
    HMENU menu = g_mana_class.menu;
    if (g_duel_modal_action_active && payment_under_way() && request_accepts_mana()) {
        POINT cursor{};
        ValdrenneGetCursorPos(&cursor);
        ValdrenneScreenToClient(window, &cursor);
        static const int kOrder[6] = {1, 5, 2, 3, 4, 0};
        int index = index_at(window, cursor, kOrder, 6);
        // The seventh kind is tried when no other row holds the cursor; its rectangle is empty
        // while there is none.
        if (index < 0) {
            static const int kSeventhOnly[1] = {kSeventh};
            index = index_at(window, cursor, kSeventhOnly, 1);
        }
        // The seventh kind is spent by the colourless command.
        if (index >= 0)
            AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(kSpend + (index == kSeventh ? 0 : index)),
                        g_mana_class.texts[kMenuLineOf[index]]);
    }
    // The separator is added only below a spending command, so that the menu does not open with a
    // line.
    if (GetMenuItemCount(menu) > 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kHelp, g_mana_class.texts[7]);
}

LRESULT cue_text(HWND window, char* buffer, LPARAM lparam)
{
    static const int kOrder[MANA_POOL_KINDS] = {6, 0, 4, 3, 2, 5, 1};
    const int index = index_at(window, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, kOrder, MANA_POOL_KINDS);
    if (index < 0 || buffer == nullptr) return 0;
    // The cue table holds two texts for a kind, seven entries apart: green, index 3, passes
    // entries 10 and 3.
    write_zone_cue_text(buffer, side_of(window), g_ui_cue_mana_pool[7 + index], g_ui_cue_mana_pool[index]);
    return 1;
}

// Nulling the handles makes a repeated call harmless, which registration relies on when it runs
// again.
void free_class_resources()
{
    if (g_mana_class.menu != nullptr) ValdrenneDestroyMenu(g_mana_class.menu);
    g_mana_class.menu = nullptr;
    delete_and_close_object(g_mana_class.backdrop);
    g_mana_class.backdrop = nullptr;
    if (g_mana_class.font != nullptr) ValdrenneDeleteObject(g_mana_class.font);
    g_mana_class.font = nullptr;
}

}  // namespace

void get_displayed_mana_pool(int player, int* amounts)
{
    if (amounts == nullptr) return;
    // Zeroed first, so that a player other than 0 or 1 gets an empty pool instead of leftover
    // values.
    for (int i = 0; i < MANA_POOL_KINDS; ++i) amounts[i] = 0;
    if (player != 0 && player != 1) return;
    // The seven amounts are copied under one lock, so they belong to the same displayed state.
    duel_render_lock();
    for (int i = 0; i < MANA_POOL_KINDS; ++i) amounts[i] = g_duel_displayed.raw_mana[player][i];
    duel_render_unlock();
}

void get_mana_pool_text_rect(RECT* out, HWND mana_window, int pool_index)
{
    if (out == nullptr) return;
    int amounts[MANA_POOL_KINDS];
    get_displayed_mana_pool(side_of(mana_window), amounts);
    int w = 0, h = 0;
    duel_client_size(mana_window, &w, &h);
    *out = row_rect(w, h, pool_index, amounts[kSeventh]);
}

int register_TOLVAGAME_ManaSummaryClass(const char* class_name)
{
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_ManaSummaryClass,
                                                      CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 4,
                                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)), false);

    // Frees what an earlier registration loaded before the handles are overwritten.
    free_class_resources();
    g_mana_class.menu = ValdrenneCreatePopupMenu();
    const int count = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_MANAPOOL");
    for (int line = 0; line < kMenuLines; ++line)
        copy_loaded_text_line(g_mana_class.texts[line], sizeof(g_mana_class.texts[line]), count, line);
    g_mana_class.backdrop = load_duel_art_picture("WINBK_ManaPool.pic");
    g_mana_class.font = CreateFontIndirectA(LoadFontFromIni("ManaPool", 0));
    return registered;
}

void destroy_TOLVAGAME_ManaSummaryClass(const char*)
{
    free_class_resources();
}

LRESULT wndproc_TOLVAGAME_ManaSummaryClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: {
        int* record = new (std::nothrow) int[MANA_POOL_KINDS]();
        // Returning -1 makes the window's creation fail, so no window lives on without its record.
        if (record == nullptr) return -1;
        ValdrenneSetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(record));
        return 0;
    }
    case WM_DESTROY:
        delete[] painted(window);
        ValdrenneSetWindowLongPtrA(window, 0, 0);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == kHelp) show_duel_help(g_duel_windows.main, 2026);
        if (id >= kSpend && id < kSpend + MANA_POOL_KINDS) spend(window, id - kSpend);
        return 0;
    }
    case WM_INITMENU:
        fill_menu(window);
        return 0;
    case WM_LBUTTONDOWN:
        click(window, lparam);
        return 0;
    case DUEL_MSG_UPDATE: {
        int amounts[MANA_POOL_KINDS];
        get_displayed_mana_pool(side_of(window), amounts);
        // An update that leaves this pool unchanged causes no repaint. Nothing is erased because
        // paint() covers the whole client.
        if (differs_from_painted(window, amounts)) InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case DUEL_MSG_CUE_TEXT:
        return cue_text(window, reinterpret_cast<char*>(wparam), lparam);
    default:
        return zone_window_default(window, g_mana_class.menu, message, wparam, lparam);
    }
}
