/*
 * Paints a column of seven combat plaques, lights the one for the current step, and lets the
 * player run on to a step or toggle a stop at it. The window procedure routes messages to the
 * helpers, and painting, hit testing and partial repaints take their geometry from the same row
 * rectangle function, so they agree at any window size. Requests to run on go through shared
 * globals that must be filled in before the selection is posted. The picture is one handle shared
 * by the windows of the class, loaded at registration or on a later paint and released with the
 * class.
 */
#include "duelscreen/duel_attack_phase_display.h"

#include <algorithm>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/global_other.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_entry.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_card_row_window.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_phase_display.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/text_record.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// Byte offset into the window's extra bytes, not a step number; the step stored there tells an
// update whether a repaint is due.
constexpr int kLastPaintedStep = 0;
constexpr int kExtraBytes = 8;
constexpr int kCueBytes = 112;
constexpr int kGeneralHelpTopic = 2021;
constexpr int kStepHelpTopic = 2013;
// Menu command ids. The last three are bases to which a row index from 0 to 6 is added, so
// "Block", index 2, gives 152, 202 and 252; the bases must stay more than 6 apart.
constexpr UINT kGeneralHelp = 100;
constexpr UINT kRunOn = 150;
constexpr UINT kToggle = 200;
constexpr UINT kStepHelp = 250;

// The rows, top to bottom: the step a row toggles and runs on to, its top in 760ths of the height (the
// first in 380ths), its cue-card line of "CUECARD_PHASEBAR", and the word the picture paints on its plaque.
struct Row {
    int step;
    int top_760;
    int cue_line;
    const char* word;
};
// Tops are 41 apart for plaques 40 high at a height of 760, leaving a gap of one. "Main" comes 82
// after "Damage", so a whole row's space between them answers to no step.
constexpr Row kRows[7] = {{21, 2, 16, "Attack"}, {22, 43, 17, "Fast"},   {23, 84, 18, "Block"}, {24, 125, 19, "Fast"},
                          {25, 166, 20, "First"}, {27, 207, 21, "Damage"}, {30, 289, 22, "Main"}};
// The plaques' words: light on a plaque, dark on the lit one.
constexpr COLORREF kPlaqueInk = RGB(240, 230, 210);
constexpr COLORREF kLitPlaqueInk = RGB(40, 24, 10);

HBITMAP g_picture = nullptr;

// Step 26 shares the plaque of 27, so both give index 5. Steps without a plaque, such as 28 and
// 29, give -1, which callers must test before indexing kRows.
int row_of_step(int step)
{
    if (step == 26) step = 27;
    for (int c = 0; c < 7; ++c)
        if (kRows[c].step == step) return c;
    return -1;
}

// An index out of range falls back to 21, the first row, so the result is always a step that has a
// plaque.
int step_of_index(int c)
{
    return c >= 0 && c < 7 ? kRows[c].step : 21;
}

void turn_and_step(int* player, int* step)
{
    get_current_duel_selection(player, step);
}

// Only the player is checked here: an unknown one has no stops, but the step must already be a
// valid index below DISPLAYED_PHASES.
bool stop_flag(int player, int step)
{
    if (player != 0 && player != 1) return false;
    int32_t flags[DISPLAYED_PHASES] = {};
    copy_phase_stop_flags(flags, player);
    return flags[step] != 0;
}

void ellipse(HDC dc, COLORREF colour, int left, int top, int right, int bottom)
{
    HBRUSH brush = ValdrenneCreateSolidBrush(colour);
    const HGDIOBJ old = ValdrenneSelectObject(dc, brush);
    // The old brush goes back into the device context before the new one is deleted, because GDI
    // does not delete a brush that is still selected.
    Ellipse(dc, left, top, right, bottom);
    ValdrenneSelectObject(dc, old);
    ValdrenneDeleteObject(brush);
}

// With no pending selection, each plaque with a stop gets a red dot at its lower right. A pending
// selection replaces all of those with a single green dot at the lower left of its own plaque.
void draw_markers(HDC dc, int turn_player, int w, int h)
{
    int pending_player = -1, pending_step = -1;
    get_phase_display_action_selection(&pending_player, &pending_step);
    if (pending_player == -1 || pending_step == -1) {
        for (int step = 21; step <= 30; ++step) {
            if (!stop_flag(turn_player, step)) continue;
            RECT r{};
            get_attack_phase_display_phase_rect(&r, step, w, h);
            const int rw = r.right - r.left, rh = r.bottom - r.top;
            // Skips steps without a plaque, whose rectangle is empty, and also keeps the division
            // by the width below from dividing by zero.
            if (rw <= 0 || rh <= 0) continue;
            const int e = rw / 3;
            // The dot takes a third of the plaque's width and the same share of its height: on a
            // 60 by 40 plaque e is 20 and the dot is 40 * 20 / 60 = 13 high.
            ellipse(dc, RGB(255, 0, 0), r.right - e, r.bottom - rh * e / rw, r.right, r.bottom);
        }
        return;
    }
    RECT r{};
    get_attack_phase_display_phase_rect(&r, pending_step, w, h);
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    if (rw <= 0 || rh <= 0) return;
    const int e = rw / 3;
    ellipse(dc, RGB(0, 255, 0), r.left, r.bottom - rh * e / rw, r.left + e, r.bottom);
}

void paint(HWND window)
{
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    int player = -1, step = -1;
    turn_and_step(&player, &step);
    // A changed step affects two plaques, the one going dark and the one lighting up, so the
    // update region is widened to the whole client before presenting.
    if (step != GetWindowLongA(window, kLastPaintedStep)) InvalidateRect(window, nullptr, FALSE);
    // Composed off screen so the lit row and the markers never flicker over the base image.
    DuelComposeSurface surface(client.right, client.bottom);
    HDC dc = surface.dc();
    if (dc != nullptr) {
        const int saved = SaveDC(dc);
        if (g_picture == nullptr) g_picture = load_duel_art_picture("WINBK_PhaseCombat.pic");
        int pw = 0, ph = 0;
        duel_picture_size(g_picture, &pw, &ph);
        const bool computer = player == 1;
        // The picture is four equal columns: plain and lit for player 1, then plain and lit for
        // anyone else. With a width of 400 the plain columns start at 0 and 200, the lit ones at
        // 100 and 300.
        if (g_picture != nullptr)
            DrawBitmapSubrectToRect(dc, &client, g_picture, computer ? 0 : pw / 2, 0, pw / 4, ph);
        else
            ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        if (step != -1) {
            RECT row{};
            get_attack_phase_display_phase_rect(&row, step, client.right, client.bottom);
            HRGN clip = CreateRectRgnIndirect(&row);
            // The lit column is drawn at full client size but clipped to one row, so it lines up
            // with the plain one beneath. A step without a plaque gives an empty clip, and nothing
            // is lit. GDI keeps its own copy of the region, so the handle can be deleted
            // afterwards.
            SelectClipRgn(dc, clip);
            if (g_picture != nullptr)
                DrawBitmapSubrectToRect(dc, &client, g_picture, computer ? pw / 4 : 3 * pw / 4, 0, pw / 4, ph);
            else  // the layer's fills ignore the clip: fill the row itself
                ValdrenneFillRect(dc, &row, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
            SelectClipRgn(dc, nullptr);
            if (clip != nullptr) ValdrenneDeleteObject(clip);
        }
        RestoreDC(dc, saved);
        // The words the plaques show are the picture's: told to the record of drawn text, each in its plaque.
        if (g_picture != nullptr)
            for (const Row& r : kRows) {
                RECT plaque{};
                get_attack_phase_display_phase_rect(&plaque, r.step, client.right, client.bottom);
                // Inside the plaque's rim and the dark gaps between the plaques, which the lit plaque's ink would
                // match.
                const int rim = std::max(2, (plaque.bottom - plaque.top) / 8);
                // A plaque 40 high loses 5 at top and bottom; the minimum of 2 takes over on small
                // ones.
                const RECT inside{plaque.left + 2, plaque.top + rim, plaque.right - 2, plaque.bottom - rim};
                // Comparing through the row index makes step 26 light "Damage", whose row carries
                // step 27.
                const bool lit = row_of_step(step) >= 0 && kRows[row_of_step(step)].step == r.step;
                valdrenne_text_record_picture(dc, r.word, &inside, lit ? kLitPlaqueInk : kPlaqueInk, 40, nullptr, 0);
            }
        draw_markers(dc, player, client.right, client.bottom);
    }
    present_composed_window(window, dc, client.right, client.bottom);
    SetWindowLongA(window, kLastPaintedStep, step);
}

void stop_at_clicked_step(HWND window, LPARAM lparam)
{
    // A double click waits for its second half; the flag tells the engine to pay with all the mana needed.
    const int double_click = wait_for_second_click(window, WM_LBUTTONDBLCLK);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    int step = -1;
    hit_test_attack_phase_display(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &client, &step);
    // Clicks between plaques, or while no modal action is active, are dropped before any global is
    // touched.
    if (step == -1 || !g_duel_modal_action_active) return;
    int player = -1;
    turn_and_step(&player, nullptr);
    g_stop_phase_player = player;
    g_stop_phase = step;
    // Despite its name, this carries the double-click flag here, not a player.
    g_recorded_action_player = double_click;
    post_duel_selection(SELECTION_COMMAND, -1, -1, 0);
}

// The row comes from where the cursor is as the menu opens, and its index is built into the
// command ids, so the later command needs no second hit test.
void fill_menu(HWND window, HMENU menu)
{
    POINT cursor{};
    ValdrenneGetCursorPos(&cursor);
    ValdrenneScreenToClient(window, &cursor);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    int step = -1;
    hit_test_attack_phase_display(cursor, &client, &step);
    const int c = row_of_step(step);
    if (c == -1) {
        AppendMenuA(menu, MF_STRING, kGeneralHelp, g_phase_menu_help_text);
        return;
    }
    if (g_duel_modal_action_active) AppendMenuA(menu, MF_STRING, kRunOn + c, g_phase_menu_run_on_text);
    // The separator is added only if the run-on item went in above it.
    if (GetMenuItemCount(menu) > 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    int player = -1;
    turn_and_step(&player, nullptr);
    AppendMenuA(menu, MF_STRING | (stop_flag(player, step_of_index(c)) ? MF_CHECKED : 0), kToggle + c, g_phase_menu_toggle_text);
    AppendMenuA(menu, MF_STRING, kStepHelp + c, g_phase_menu_row_help_text);
    AppendMenuA(menu, MF_STRING, kGeneralHelp, g_phase_menu_help_text);
}

// The bases are tested from the highest down, since each test is only a lower bound; reordering
// them would send help ids to the toggle branch. Id 203 is toggle row 3, which is step 24.
void command(HWND window, int id)
{
    if (id == static_cast<int>(kGeneralHelp)) {
        show_duel_help(g_duel_windows.main, kGeneralHelpTopic);
    } else if (id >= static_cast<int>(kStepHelp)) {
        show_duel_help(g_duel_windows.main, kStepHelpTopic);
    } else if (id >= static_cast<int>(kToggle)) {
        const int step = step_of_index(id - static_cast<int>(kToggle));
        int player = -1;
        turn_and_step(&player, nullptr);
        // The player indexes the stops array below, so an unknown turn player must leave here.
        if (player != 0 && player != 1) return;
        g_duel_phase_stop_settings.stops[player][step] ^= 1;
        // Kept at once, as the phase bar keeps its stops, so a stop set here outlives the duel.
        save_duel_interface_options_to_registry();
        refresh_duel_display_cache();
        RECT client{}, row{};
        ValdrenneGetClientRect(window, &client);
        get_attack_phase_display_phase_rect(&row, step, client.right, client.bottom);
        // The stop's marker lies inside its plaque, so repainting that row is enough.
        InvalidateRect(window, &row, FALSE);
    } else if (id >= static_cast<int>(kRunOn)) {
        int player = -1;
        turn_and_step(&player, nullptr);
        g_stop_phase_player = player;
        g_stop_phase = step_of_index(id - static_cast<int>(kRunOn));
        // Running on from the menu counts as a single click.
        g_recorded_action_player = 0;
        post_duel_selection(SELECTION_COMMAND, -1, -1, 0);
    }
}

}  // namespace

// Gives the plaque's rectangle in client coordinates, or an empty one for a step without a plaque.
// At a height of 380, step 24 has its top at 380 * 125 / 760 = 62 and its bottom at 82.
void get_attack_phase_display_phase_rect(RECT* out, int step, int w, int h)
{
    if (out == nullptr) return;
    *out = RECT{0, 0, 0, 0};
    const int c = row_of_step(step);
    if (c == -1) return;
    const int top = c == 0 ? h / 380 : h * kRows[c].top_760 / 760;
    *out = RECT{0, top, w, top + h / 19};
}

// Expects the point in client coordinates. Gaps and a null client give -1, and the "Damage" plaque
// reports 27, never 26.
int hit_test_attack_phase_display(POINT point, const RECT* client, int* out_step)
{
    int found = -1;
    if (client != nullptr)
        for (const Row& row : kRows) {
            RECT r{};
            get_attack_phase_display_phase_rect(&r, row.step, client->right - client->left, client->bottom - client->top);
            if (ValdrennePtInRect(&r, point)) found = row.step;
        }
    if (out_step != nullptr) *out_step = found;
    return found;
}

int register_TOLVAGAME_AttackPhaseDisplayClass(const char* class_name)
{
    WNDCLASSA window_class{};
    // Without CS_DBLCLKS the second press would not arrive as WM_LBUTTONDBLCLK, which the click
    // handler waits for. The redraw styles are needed because the rows scale with the window.
    window_class.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    window_class.lpfnWndProc = wndproc_TOLVAGAME_AttackPhaseDisplayClass;
    window_class.cbWndExtra = kExtraBytes;
    window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
    window_class.lpszClassName = class_name;
    if (g_picture == nullptr) g_picture = load_duel_art_picture("WINBK_PhaseCombat.pic");
    return RegisterClassA(&window_class) != 0 ? 1 : 0;
}

void destroy_TOLVAGAME_AttackPhaseDisplayClass()
{
    delete_and_close_object(g_picture);
    // Cleared so that a later registration or paint loads the picture again instead of using a
    // dead handle.
    g_picture = nullptr;
}

LRESULT wndproc_TOLVAGAME_AttackPhaseDisplayClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongA(window, kLastPaintedStep, 0);
        return 0;
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_ERASEBKGND:
        // Painting covers the whole client, so erasing first would only cause flicker.
        return 1;
    case WM_SETCURSOR:
        return handle_duel_inactive_cursor(window, message, wparam, lparam);
    case WM_COMMAND:
        command(window, LOWORD(wparam));
        return 0;
    case WM_INITMENU:
        fill_menu(window, wparam != 0 ? reinterpret_cast<HMENU>(wparam) : g_phase_display_menu);
        return 0;
    case WM_MENUSELECT:
        // fill_menu only appends, so the shared menu must be emptied after use, or the next
        // opening would add a second set of items.
        if (popup_menu_closed(wparam, lparam)) clear_popup_menu(g_phase_display_menu);
        return 0;
    case WM_LBUTTONDOWN:
        stop_at_clicked_step(window, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_modal_action_active) track_popup_menu_at(window, g_phase_display_menu, lparam);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    case 1024:
        noop_phase_display_user_message(window, wparam, lparam);
        return 0;
    case DUEL_MSG_UPDATE: {
        int step = -1;
        turn_and_step(nullptr, &step);
        if (step != GetWindowLongA(window, kLastPaintedStep)) InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case DUEL_MSG_CUE_TEXT: {
        RECT client{};
        ValdrenneGetClientRect(window, &client);
        int step = -1;
        hit_test_attack_phase_display(POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, &client, &step);
        const int c = row_of_step(step);
        if (c == -1 || wparam == 0) return 0;
        valdrenne_copy_cut(reinterpret_cast<char*>(wparam), kCueBytes, g_ui_cue_phase_yours[kRows[c].cue_line - 8]);
        return 1;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}
