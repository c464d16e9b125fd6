/*
 * Serves the engine with small calls that reach the duel screen's windows: it places the guidance
 * line, sends cards to the full-card view, asks for refreshes and passes on turn and phase
 * changes. The window handles come from the shared g_duel_windows, and a null handle means there
 * is nothing to do. Several calls test the simulation first and leave the screen alone while it
 * runs. The text-width helpers feed the placement of the guidance line, so its window is measured
 * before it is moved and shown.
 */
#include "duelscreen/duel_ui_support.h"

#include <cstdio>
#include <cstring>

#include "art/mana_symbols.h"
#include "art/palette.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/global_other.h"
#include "data/global_strings.h"
#include "duel/duel_globals.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_full_card_view.h"
#include "duelscreen/duel_host.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/assert.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

constexpr int kDirectiveTextChars = 199;

bool simulating()
{
    return computer_opponent_simulating() != 0;
}

// A view that exists but is hidden counts as none, so the previews do not send cards to a window
// nobody sees.
HWND visible_full_card_view()
{
    HWND full = g_duel_windows.full_card;
    return full != nullptr && IsWindowVisible(full) ? full : nullptr;
}

void send_refresh()
{
    if (g_duel_windows.main != nullptr) SendMessageA(g_duel_windows.main, WM_DUEL_NOTIFY, 255, 0);
}

}  // namespace

void set_duel_tooltip_text(const char* text)
{
    if (g_duel_interface_options.layout == 0) return;
    HWND directive = g_duel_windows.player_directive;
    if (directive == nullptr) return;
    char shown[kDirectiveTextChars + 1];
    // Longer text is cut to 199 characters here, so the width measured below belongs to the same
    // text that is shown.
    std::snprintf(shown, sizeof(shown), "%s", text != nullptr ? text : "");
    if (shown[0] == '\0') {
        ValdrenneShowWindow(directive, SW_HIDE);
        SetWindowTextA(directive, "");
        return;
    }
    const int sw = ValdrenneGetSystemMetrics(SM_CXSCREEN);
    const int sh = ValdrenneGetSystemMetrics(SM_CYSCREEN);
    int x = 0, y = 0, w = 0, h = 0;
    if (g_duel_interface_options.directive_tracks_mouse) {
        // The height is a fiftieth of the screen, with 12 for screens under 650 lines: 1080 lines
        // give 21, and 650 give 13. Twice the height is added to the measured width as a margin.
        h = sh >= 650 ? sh / 50 : 12;
        w = get_tooltip_text_width(directive, shown) + 2 * h;
        POINT cursor{};
        ValdrenneGetCursorPos(&cursor);
        x = cursor.x;
        y = cursor.y + ValdrenneGetSystemMetrics(SM_CYCURSOR);
        // Near the right or bottom edge the window is pushed back so that it ends at the screen's
        // edge.
        if (x + w > sw) x = sw - w;
        if (y + h > sh) y = sh - h;
    } else {
        // Three hundredths of the screen height, at least 18: 1080 lines give 32, while 633 lines
        // (3 * 633 = 1899) still get 18.
        h = 3 * sh >= 1900 ? 3 * sh / 100 : 18;
        w = get_tooltip_text_width(directive, shown) + 2 * h;
        y = (sh - h) / 2;
        // The right edge stays at four fifths of the screen whatever the text's length, so longer
        // text grows to the left. On a screen 1920 wide that edge is at 1536.
        x = sw - sw / 5 - w;
    }
    // Size and place are set before the text and the showing, so the window does not appear at its
    // old spot. SWP_NOACTIVATE here and SW_SHOWNA below leave the keyboard focus where it was.
    ValdrenneSetWindowPos(directive, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextA(directive, shown);
    ValdrenneShowWindow(directive, SW_SHOWNA);
    BringWindowToTop(directive);
}

int get_tooltip_text_width(HWND window, const char* text)
{
    if (window == nullptr) return 0;
    char own[kDirectiveTextChars + 1] = "";
    if (text == nullptr) {
        GetWindowTextA(window, own, sizeof(own));
        text = own;
    }
    HDC dc = valdrenne_GetDC(window);
    if (dc == nullptr) return 0;
    // The palette and font selected below are undone by RestoreDC before the DC is released; the
    // window's font must not stay selected in it.
    const int saved = SaveDC(dc);
    ApplyCardArtPaletteToDc(dc);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    if (font != nullptr) ValdrenneSelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    const int width = get_text_width_with_mana_symbols(dc, text) + 3 * metrics.tmHeight;
    RestoreDC(dc, saved);
    ValdrenneReleaseDC(window, dc);
    return width;
}

int get_text_width_with_mana_symbols(HDC dc, const char* text)
{
    if (dc == nullptr || text == nullptr) return 0;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    int total = 0;
    const char* p = text;
    while (*p != '\0') {
        // The parser works on a copy of the position, so p moves past a token only when one was
        // recognised; otherwise the character is measured as plain text.
        const char* token = p;
        if (GetNextManaSymbol(&token) != 0) {
            total += metrics.tmHeight;
            p = token;
            continue;
        }
        // Through unsigned char, codes above 127 stay positive instead of becoming huge character
        // numbers.
        const UINT c = static_cast<unsigned char>(*p);
        ABC abc{};
        // ABC widths exist only for TrueType fonts, hence the plain width as fallback. The outer
        // parts may be negative: 1 + 7 - 1 advances by 7.
        if (GetCharABCWidthsA(dc, c, c, &abc)) {
            total += abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
        } else {
            int width = 0;
            if (GetCharWidthA(dc, c, c, &width)) total += width;
        }
        ++p;
    }
    return total;
}

void show_duel_card_preview(int internal_card_id, int player, int card)
{
    if (simulating()) return;
    HWND full = visible_full_card_view();
    if (full == nullptr) return;
    // The view reads the pair while it handles the message; it need not outlive the call.
    static int pair[2];
    pair[0] = player;
    pair[1] = card;
    const LPARAM with_pair = player == -1 || card == -1 ? 0 : reinterpret_cast<LPARAM>(pair);
    SendMessageA(full, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(CardIDFromType(internal_card_id)), with_pair);
}

void show_card_preview_if_human(int internal_card_id, int, const char*)
{
    if (simulating() || !g_duel_active) return;
    HWND full = visible_full_card_view();
    if (full != nullptr) SendMessageA(full, FULL_CARD_MSG_SHOW, static_cast<WPARAM>(CardIDFromType(internal_card_id)), 0);
}

void request_duel_display_refresh_if_human()
{
    if (!simulating()) send_refresh();
}

void request_duel_display_refresh()
{
    send_refresh();
}

void update_duel_selection_display_if_human(int player, int phase)
{
    if (simulating()) return;
    const DuelScreenWindows& w = g_duel_windows;
    if (w.main != nullptr) ValdrenneKillTimer(w.main, DUEL_STILL_THINKING_TIMER);
    int old_player = -1, old_phase = -1;
    // The old pair, the update and the pending count are taken under one lock, so they belong
    // together. The lock is released before the messages below, because SendMessageA waits for the
    // receiving window, which may need the lock itself.
    duel_render_lock();
    old_player = g_duel_selected_player_card;
    old_phase = g_duel_selected_opponent_card;
    update_duel_selection_display(player, phase);
    const int attackers = g_duel_selection_pending;
    duel_render_unlock();
    // The phase displays are redrawn only when the pair changed; UpdateWindow paints them at once
    // instead of at the next idle moment.
    if (old_player != player || old_phase != phase) {
        for (HWND bar : {w.phase_display, w.attack_phase_display}) {
            if (bar == nullptr) continue;
            SendMessageA(bar, DUEL_MSG_UPDATE, 0, 0);
            UpdateWindow(bar);
        }
    }
    if (player == 1 && phase == 21) g_duel_current_selection_forced = 0;
    // This runs even when the pair is unchanged, since the attackers may have changed within phase
    // 21. Phase 30 lays the window out with or without attackers.
    if ((phase == 21 && attackers != 0) || phase == 30) layout_attack_phase_window(w.attack);
}

void notify_library_shuffled(int player)
{
    HWND library = g_duel_windows.library[player != 0 ? 1 : 0];
    if (library != nullptr) SendMessageA(library, WM_USER, 0, 0);
}

// "Anna-7" gives "Anna". The copy is bounded by the size of g_saved_player_name and not by the
// caller's buffer, which must therefore be at least as large.
void duel_screen_opponent_name_prefix(char* buffer)
{
    if (buffer == nullptr) return;
    size_t n = 0;
    while (n < sizeof(g_saved_player_name) - 1 && g_saved_player_name[n] != '\0' && g_saved_player_name[n] != '-') ++n;
    std::memcpy(buffer, g_saved_player_name, n);
    buffer[n] = '\0';
}

void show_duel_system_error(const char* text)
{
    // The engine answers the failed operation and the duel goes on: the error is kept in the log, and no box
    // stops the game for a state its rules reached. The text is the engine's, and may hold a '%': it is
    // written, never used as the format.
    assert_log("Minit", 1899, "%s", text != nullptr ? text : "");
}

int get_card_display_pic_num(int card_id, int player, int card)
{
    if (card_id == -1 || player == -1 || card == -1) return 0;
    // The id indexes the card table directly, so it is checked against the number of slots before
    // the read.
    if (card_id < 0 || card_id >= global_available_slots) return 0;
    const int versions = global_raw_cards_storage[card_id].art_versions;
    if (versions <= 1) return 0;
    // Neighbouring slots show different versions: player 1, slot 5 with 4 versions gives 6 % 4 =
    // 2. A negative sum gives 0, as % would return a negative version.
    const int sum = player + card;
    return sum >= 0 ? sum % versions : 0;
}
