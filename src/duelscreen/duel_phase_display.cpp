/*
 * Draws the turn's steps as rows, one set for each player, and turns clicks and menu picks into
 * stop toggles, run-on requests or help. row_rect supplies the geometry for both drawing and hit
 * testing, so a click meets the row the player sees. A left click is sent on as the same
 * WM_COMMAND a menu item gives, and command splits the id back into action, player and row. Each
 * window remembers the phase and player it last painted, and an update repaints only when the
 * current selection differs. The menu, texts, picture and brush belong to the class and are made
 * at registration.
 */
#include "duelscreen/duel_phase_display.h"

#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_layout.h"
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

HMENU g_phase_display_menu = nullptr;
char g_phase_menu_run_on_text[PHASE_MENU_TEXT_CHARS + 1] = "";
char g_phase_menu_toggle_text[PHASE_MENU_TEXT_CHARS + 1] = "";
char g_phase_menu_row_help_text[PHASE_MENU_TEXT_CHARS + 1] = "";
char g_phase_menu_help_text[PHASE_MENU_HELP_CHARS + 1] = "";
int g_phase_display_refresh_requested = -1;

namespace {

constexpr int kGeneralHelpContext = 2021;
// Rows 3, 4 and 5 share one help topic.
const int kRowHelpContexts[PHASE_DISPLAY_ROWS] = {2010, 2011, 2012, 2013, 2013, 2013, 2014, 2015};
// Row tops in 760ths of the height (row 0: h / 380).
const int kRowTops[PHASE_DISPLAY_ROWS] = {2, 43, 84, 125, 166, 207, 248, 289};
// The phase a click toggles and the phase the menu runs on to, by row; row 4 is the combat of each half.
const int kTogglePhases[PHASE_DISPLAY_ROWS] = {1, 4, 10, 20, -1, 30, 31, 34};
// Differs from kTogglePhases only in the last row, where a click toggles the stop of phase 34 but
// the menu runs on to 32. The -1 of row 4 is never handed out: both accessors choose the combat
// phase by player first.
const int kRunOnPhases[PHASE_DISPLAY_ROWS] = {1, 4, 10, 20, -1, 30, 31, 32};
constexpr int kHumanCombat = 21;
constexpr int kComputerCombat = 22;
constexpr int kLockedHumanRow = 3;  // the human's own main phase before combat is always a stop

// Two bars side by side in one picture: paint takes the left half for the whole bar and the right
// half for the current row.
HBITMAP g_bar_picture = nullptr;
HBRUSH g_hatch_brush = nullptr;

// The row a phase is shown on for a player's half, -1 for none.
int row_of_phase(int player, int phase)
{
    // Several phases can share a row: 2 to 5 all light row 1, and 32, 33, 34 and 37 all light row
    // 7.
    switch (phase) {
    case 1: return 0;
    case 2:
    case 3:
    case 4:
    case 5: return 1;
    case 10: return 2;
    case 20: return 3;
    case kHumanCombat: return player == 0 ? 4 : -1;
    case kComputerCombat: return player != 0 ? 4 : -1;
    case 30: return 5;
    case 31: return 6;
    case 32:
    case 33:
    case 34:
    case 37: return 7;
    default: return -1;
    }
}

RECT row_rect(int player, int row, int w, int h)
{
    // At h = 760 row 3 starts at 125 in the upper half and at 125 + 430 = 555 in the lower. Each
    // row is 760 / 19 = 40 high, while tops lie 41 apart, which leaves a one-pixel gap that
    // belongs to no row.
    int top = row == 0 ? h / 380 : h * kRowTops[row] / 760;
    if (player == 0) top += h * 430 / 760;
    return RECT{0, top, w, top + h / 19};
}

bool empty_rect(const RECT& r)
{
    // True for the 0,0,0,0 of a phase without a row, and for the rows of a bar under 19 pixels
    // high, where h / 19 is 0.
    return r.right <= r.left || r.bottom <= r.top;
}

void read_current(int* player, int* phase)
{
    get_current_duel_selection(player, phase);
}

int displayed_stop(int player, int phase)
{
    // The range check also guarantees that copy_phase_stop_flags fills the array, which starts
    // unset. A phase of -1 reads as no stop.
    if (player < 0 || player > 1 || phase < 0 || phase >= DISPLAYED_PHASES) return 0;
    int32_t flags[DISPLAYED_PHASES];
    copy_phase_stop_flags(flags, player);
    return flags[phase];
}

void toggle_stop(HWND window, int player, int row)
{
    if (player == 0 && row == kLockedHumanRow) return;
    const int phase = phase_display_toggle_phase(player, row);
    if (phase < 0) return;
    // Flips the flag between 0 and 1 in the settings. The bar draws from g_duel_displayed instead,
    // so the display cache is refreshed before the repaint is asked for.
    g_duel_phase_stop_settings.stops[player][phase] ^= 1;
    save_duel_interface_options_to_registry();
    refresh_duel_display_cache();
    InvalidateRect(window, nullptr, FALSE);
}

void run_on(int player, int row)
{
    // The same network state in which fill_menu leaves out the run-on item.
    if (g_duel_network_state == 1) return;
    // The target is written before the selection is posted, so it is in place by the time the
    // selection is taken up.
    g_stop_phase_player = player;
    g_stop_phase = phase_display_run_on_phase(player, row);
    g_recorded_action_player = 0;
    post_duel_selection(SELECTION_COMMAND, -1, -1, 0);
}

void command(HWND window, int id)
{
    if (id == PHASE_MENU_HELP) {
        show_duel_help(g_duel_windows.main, kGeneralHelpContext);
        return;
    }
    // The highest base not above the id gives the action, and the rest gives half and row: 214 is
    // 200 + 14, a toggle for player 1, row 4.
    const int base = id >= PHASE_MENU_ROW_HELP ? PHASE_MENU_ROW_HELP : id >= PHASE_MENU_TOGGLE ? PHASE_MENU_TOGGLE : PHASE_MENU_RUN_ON;
    const int offset = id - base;
    const int player = offset >= 10 ? 1 : 0;
    const int row = offset - 10 * player;
    // Drops ids that fall between the groups: 208 would be row 8, and an id below 150 gives a
    // negative offset.
    if (id < PHASE_MENU_RUN_ON || row < 0 || row >= PHASE_DISPLAY_ROWS || offset >= 20) return;
    if (base == PHASE_MENU_ROW_HELP)
        show_duel_help(g_duel_windows.main, kRowHelpContexts[row]);
    else if (base == PHASE_MENU_TOGGLE)
        toggle_stop(window, player, row);
    else
        run_on(player, row);
}

// Builds the menu for the row under the pointer as it opens. It only appends, so the menu must
// arrive empty or items would pile up.
void fill_menu(HWND window)
{
    HMENU menu = g_phase_display_menu;
    POINT cursor{};
    // WM_INITMENU carries no mouse position, so the cursor is asked for and converted to client
    // coordinates for the hit test.
    ValdrenneGetCursorPos(&cursor);
    ValdrenneScreenToClient(window, &cursor);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    int player = -1, phase = -1;
    const int row = hit_test_phase_display(cursor, &client, &player, &phase);
    if (row < 0) {
        AppendMenuA(menu, MF_STRING, PHASE_MENU_HELP, g_phase_menu_help_text);
        return;
    }
    const int offset = player == 0 ? 0 : 10;
    if (g_duel_modal_action_active && g_duel_network_state != 1)
        AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(PHASE_MENU_RUN_ON + row + offset), g_phase_menu_run_on_text);
    // The separator is added only when the run-on item stands above it.
    if (GetMenuItemCount(menu) > 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    // The check mark follows the phase a click would toggle, not the run-on phase the hit test
    // wrote: on row 7 that is 34, not 32.
    const UINT checked = displayed_stop(player, phase_display_toggle_phase(player, row)) ? MF_CHECKED : 0;
    AppendMenuA(menu, MF_STRING | checked, static_cast<UINT_PTR>(PHASE_MENU_TOGGLE + row + offset), g_phase_menu_toggle_text);
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(PHASE_MENU_ROW_HELP + row + offset), g_phase_menu_row_help_text);
    AppendMenuA(menu, MF_STRING, PHASE_MENU_HELP, g_phase_menu_help_text);
}

int cue_text(HWND window, char* buffer, LPARAM lparam)
{
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    int player = -1, phase = -1;
    const int row = hit_test_phase_display(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &client, &player, &phase);
    if (row < 0 || buffer == nullptr) return 0;
    // The opponent's last row has a string of its own outside the array, so only rows 0 to 6 index
    // g_ui_cue_phase_opponent.
    write_zone_cue_text(buffer, player, g_ui_cue_phase_yours[row],
                        row < 7 ? g_ui_cue_phase_opponent[row] : g_ui_cue_phase_opponent_cleanup);
    return 1;
}

void paint(HWND window)
{
    int w = 0, h = 0;
    duel_client_size(window, &w, &h);
    const RECT client{0, 0, w, h};
    int player = -1, phase = -1;
    read_current(&player, &phase);
    // Must come before painting begins: it widens the update region to the whole bar. If only an
    // uncovered strip were repainted, the formerly lit row could stay lit outside it.
    if (player != GetWindowLongA(window, 4) || phase != GetWindowLongA(window, 0)) InvalidateRect(window, nullptr, FALSE);

    // The bar is composed off screen and copied in one go, so the unlit picture never flashes
    // under the lit row.
    DuelComposeSurface surface(w, h);
    HDC off = surface.dc();
    if (off != nullptr) {
        if (g_bar_picture == nullptr) g_bar_picture = load_duel_art_picture("WINBK_Phase.pic");
        int pw = 0, ph = 0;
        CardArt_BitmapSize(g_bar_picture, &pw, &ph);
        if (g_bar_picture != nullptr)
            DrawBitmapSubrectToRect(off, &client, g_bar_picture, 0, 0, pw / 2, ph);
        else
            ValdrenneFillRect(off, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (player != -1 && phase != -1) {
            // Only the current row shows the lit half: the same rows of the picture, stretched alike.
            RECT lit{};
            get_phase_display_phase_rect(&lit, player, phase, w, h);
            if (!empty_rect(lit) && h > 0) {
                if (g_bar_picture != nullptr) {
                    // Maps the row from bar height to picture height: with h = 760 and a picture
                    // 380 high, a row at 555 to 595 takes 20 source lines from 277. At least one
                    // line is taken, even when the division gives 0.
                    const int sy = lit.top * ph / h, sh = (lit.bottom - lit.top) * ph / h;
                    DrawBitmapSubrectToRect(off, &lit, g_bar_picture, pw - pw / 2, sy, pw / 2, sh > 0 ? sh : 1);
                } else {
                    ValdrenneFillRect(off, &lit, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
                }
            }
        }
        // Drawn after the lit row, so that the markers lie on top of it.
        draw_phase_display_status_markers(off, &client);
    }
    PAINTSTRUCT ps;
    HDC dc = begin_duel_window_paint(window, &ps, client);
    if (dc != nullptr) {
        if (off != nullptr) ValdrenneBitBlt(dc, 0, 0, w, h, off, 0, 0, SRCCOPY);
        const int skipped = g_phase_display_refresh_requested;
        if (skipped != -1 && g_hatch_brush != nullptr) {
            // The half of the player whose next turn the extra turn skips.
            const int saved = SaveDC(dc);
            ValdrenneSelectObject(dc, g_hatch_brush);
            // Transparent mode lets the bar show between the hatch lines. Value 0 hatches the
            // upper half, the other player's. At an odd height such as 101 the upper half ends at
            // 51 and the lower starts at 50, so neither leaves a line bare.
            SetBkMode(dc, TRANSPARENT);
            const int middle = h / 2;
            if (skipped == 0)
                Rectangle(dc, 0, 0, w, h - h / 2);
            else
                Rectangle(dc, 0, middle, w, h);
            // Also takes the hatch brush out of the DC, so it can be deleted later.
            RestoreDC(dc, saved);
        }
        ValdrenneEndPaint(window, &ps);
    }
    // Stores the selection that was drawn, not a fresh reading, so a change during the paint is
    // still noticed by the next update.
    SetWindowLongA(window, 0, phase);
    SetWindowLongA(window, 4, player);
}

// Serves both registration and destruction. The handles are set to null so that a repeated call
// finds nothing to free, and paint loads the picture again if it needs it.
void free_class_resources()
{
    if (g_phase_display_menu != nullptr) ValdrenneDestroyMenu(g_phase_display_menu);
    g_phase_display_menu = nullptr;
    delete_and_close_object(g_bar_picture);
    g_bar_picture = nullptr;
    if (g_hatch_brush != nullptr) ValdrenneDeleteObject(g_hatch_brush);
    g_hatch_brush = nullptr;
}

}  // namespace

int register_TOLVAGAME_PhaseDisplayClass(const char* class_name)
{
    // The 8 extra bytes hold two LONGs: the painted phase at 0 and the painted player at 4.
    const int registered = register_duel_window_class(class_name, wndproc_TOLVAGAME_PhaseDisplayClass,
                                                      CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, 8,
                                                      reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)), true);

    // Registering again replaces the whole set, so the previous one is freed first rather than
    // leaked.
    free_class_resources();
    g_phase_display_menu = ValdrenneCreatePopupMenu();
    const int count = load_text_with_tab_escapes(duel_ui_strings_file(), "MENU_PHASEBAR");
    copy_loaded_text_line(g_phase_menu_run_on_text, sizeof(g_phase_menu_run_on_text), count, 1);
    copy_loaded_text_line(g_phase_menu_toggle_text, sizeof(g_phase_menu_toggle_text), count, 2);
    copy_loaded_text_line(g_phase_menu_row_help_text, sizeof(g_phase_menu_row_help_text), count, 3);
    copy_loaded_text_line(g_phase_menu_help_text, sizeof(g_phase_menu_help_text), count, 4);
    g_bar_picture = load_duel_art_picture("WINBK_Phase.pic");
    g_hatch_brush = CreateHatchBrush(HS_BDIAGONAL, RGB(0x80, 0x80, 0x80));
    return registered;
}

void destroy_TOLVAGAME_PhaseDisplayClass(const char*)
{
    free_class_resources();
}

LRESULT wndproc_TOLVAGAME_PhaseDisplayClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, 0, 0);
        SetWindowLongA(window, 4, 0);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_COMMAND:
        command(window, LOWORD(wparam));
        return 0;
    case WM_INITMENU:
        fill_menu(window);
        return 0;
    case WM_LBUTTONDOWN: {
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        int player = -1, phase = -1;
        const int row = hit_test_phase_display(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &client, &player, &phase);
        // A click on the computer's row 2 sends 200 + 2 + 10 = 212. As the class has CS_DBLCLKS,
        // the second press of a quick pair arrives as a double-click message and goes to the
        // default branch.
        if (row >= 0) SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(PHASE_MENU_TOGGLE + row + (player == 0 ? 0 : 10)), 0);
        return 0;
    }
    case DUEL_MSG_ARRANGE:
        return 0;
    case DUEL_MSG_UPDATE: {
        int player = -1, phase = -1;
        read_current(&player, &phase);
        // Compares with what paint stored, so repeated updates within one step cause no repaint.
        // Toggled stops are repainted by toggle_stop itself.
        if (player != GetWindowLongA(window, 4) || phase != GetWindowLongA(window, 0)) InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case DUEL_MSG_CUE_TEXT:
        return cue_text(window, reinterpret_cast<char*>(wparam), lparam);
    default:
        return zone_window_default(window, g_phase_display_menu, message, wparam, lparam);
    }
}

int phase_display_toggle_phase(int player, int row)
{
    if (row < 0 || row >= PHASE_DISPLAY_ROWS) return -1;
    // Answered before the table is read, since combat has a different phase number in each half.
    if (row == 4) return player == 0 ? kHumanCombat : kComputerCombat;
    return kTogglePhases[row];
}

int phase_display_run_on_phase(int player, int row)
{
    if (row < 0 || row >= PHASE_DISPLAY_ROWS) return -1;
    if (row == 4) return player == 0 ? kHumanCombat : kComputerCombat;
    return kRunOnPhases[row];
}

void get_phase_display_phase_rect(RECT* out, int player, int phase, int width, int height)
{
    if (out == nullptr) return;
    *out = RECT{0, 0, 0, 0};
    const int row = row_of_phase(player, phase);
    if (row < 0) return;
    *out = row_rect(player == 0 ? 0 : 1, row, width, height);
}

int hit_test_phase_display(POINT point, const RECT* client, int* player, int* phase)
{
    if (client == nullptr) return -1;
    const int w = client->right - client->left, h = client->bottom - client->top;
    for (int half : {1, 0}) {
        int found = -1;
        for (int row = 0; row < PHASE_DISPLAY_ROWS; ++row) {
            const RECT r = row_rect(half, row, w, h);
            if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) found = row;
        }
        if (found < 0) continue;
        if (player != nullptr) *player = half;
        if (phase != nullptr) *phase = phase_display_run_on_phase(half, found);
        return found;
    }
    return -1;
}

void draw_phase_display_status_markers(HDC dc, const RECT* client)
{
    if (dc == nullptr || client == nullptr) return;
    const int w = client->right - client->left, h = client->bottom - client->top;
    // marker_height divides by the width.
    if (w <= 0) return;
    int target_player = -1, target_phase = -1;
    get_phase_display_action_selection(&target_player, &target_phase);
    const int e = w / 3;
    // Shrinks the row's height by the same ratio as the width: on a bar 30 wide with rows 40 high,
    // the marker is 10 wide and 40 * 10 / 30 = 13 high.
    auto marker_height = [&](const RECT& r) { return (r.bottom - r.top) * e / w; };
    // A pending one-off stop replaces the red markers altogether: they are drawn only when no
    // target is set.
    if (target_player == -1 || target_phase == -1) {
        HBRUSH red = ValdrenneCreateSolidBrush(RGB(0xFF, 0, 0));
        HGDIOBJ old = ValdrenneSelectObject(dc, red);
        for (int player : {0, 1}) {
            int32_t flags[DISPLAYED_PHASES];
            copy_phase_stop_flags(flags, player);
            for (int phase = 0; phase < DISPLAYED_PHASES; ++phase) {
                if (!flags[phase]) continue;
                RECT r{};
                get_phase_display_phase_rect(&r, player, phase, w, h);
                // Skips flags of phases without a row in this half. Phases that share a row draw
                // their marker on the same spot, so two stops there look like one.
                if (empty_rect(r)) continue;
                Ellipse(dc, w - e, r.bottom - marker_height(r), w - e + e, r.bottom);
            }
        }
        // The old brush goes back first, because a brush must not be deleted while it is selected
        // in a DC.
        ValdrenneSelectObject(dc, old);
        ValdrenneDeleteObject(red);
        return;
    }
    RECT r{};
    get_phase_display_phase_rect(&r, target_player, target_phase, w, h);
    if (empty_rect(r)) return;
    HBRUSH green = ValdrenneCreateSolidBrush(RGB(0, 0xFF, 0));
    HGDIOBJ old = ValdrenneSelectObject(dc, green);
    Ellipse(dc, 0, r.bottom - marker_height(r), e, r.bottom);
    ValdrenneSelectObject(dc, old);
    ValdrenneDeleteObject(green);
}

void copy_phase_stop_flags(int32_t* buffer, int player)
{
    // A bad player leaves the buffer as it was, so callers must pass 0 or 1 or fill it beforehand.
    if (buffer == nullptr || player < 0 || player > 1) return;
    // The lock is held only for the copy, and callers then draw from their own array without it.
    duel_render_lock();
    std::memcpy(buffer, g_duel_displayed.phase_stops[player], sizeof(g_duel_displayed.phase_stops[player]));
    duel_render_unlock();
}

void get_phase_display_action_selection(int* player, int* phase)
{
    // Both values are read under one lock, so that the player and the phase belong to the same
    // target.
    duel_render_lock();
    if (player != nullptr) *player = g_saved_stop_phase_player;
    if (phase != nullptr) *phase = g_saved_stop_phase;
    duel_render_unlock();
}

void get_phase_display_selected_half(int* out)
{
    if (out != nullptr) *out = g_phase_display_refresh_requested;
}

void noop_phase_display_user_message(HWND, WPARAM, LPARAM) {}
