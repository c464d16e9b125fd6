/*
 * Answers small questions for the duel's window procedures and prepares their menu texts. Loaded
 * texts stay in the shared table g_text_lines, so a caller has to take its lines before another
 * load replaces them. The card matchers read the player and card slot from window longs 0 and 4,
 * after IsWindow has accepted the handle; the displayed id comes from passing that pair to
 * get_displayed_card_id.
 */
#include "duelscreen/duel_zone_helpers.h"

#include "art/cardartlib_main.h"
#include "art/mana_symbols.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_requests.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"

int load_text_with_tab_escapes(const char* file_name, const char* section_name)
{
    if (computer_opponent_simulating()) return 0;
    // A failed load answers -1 and leaves another section's lines in the table: none of them is this section's.
    int count = load_text(file_name, section_name);
    if (count < 0) count = 0;
    if (count > TEXT_LINE_TABLE_LINES) count = TEXT_LINE_TABLE_LINES;
    for (int line = 0; line < count; ++line) {
        char* text = g_text_lines[line];
        int out = 0;
        // Rewrites the line in place: out never gets ahead of in, because a pair of characters
        // shrinks to one ("Cut\tX" goes from six characters to five).
        for (int in = 0; in < TEXT_LINE_BYTES && text[in] != '\0'; ++in) {
            if (text[in] == '\\' && in + 1 < TEXT_LINE_BYTES && text[in + 1] == 't') {
                text[out++] = '\t';
                ++in;
            } else {
                text[out++] = text[in];
            }
        }
        // A line that fills all its bytes without a terminator gives up its last character for
        // one.
        text[out < TEXT_LINE_BYTES ? out : TEXT_LINE_BYTES - 1] = '\0';
    }
    return count;
}

LRESULT handle_duel_inactive_cursor(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SETCURSOR && !g_duel_modal_action_active) {
        ValdrenneSetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

int draw_masked_bitmap_left_half_to_rect(HDC dc, const RECT* rect, HBITMAP picture)
{
    int width = 0, height = 0;
    CardArt_BitmapSize(picture, &width, &height);
    return DrawMaskedBitmapToRect(dc, rect, picture, width / 2, height, 0, 0, width / 2, 0);
}

int card_window_matches_player_and_card(HWND card_window, const int* pair)
{
    if (card_window == nullptr || pair == nullptr) return 0;
    if (!IsWindow(card_window)) return 0;
    return GetWindowLongA(card_window, 0) == pair[0] && GetWindowLongA(card_window, 4) == pair[1] ? 1 : 0;
}

int get_card_window_displayed_card_id(HWND card_window)
{
    if (card_window == nullptr || !IsWindow(card_window)) return -1;
    return get_displayed_card_id(GetWindowLongA(card_window, 0), GetWindowLongA(card_window, 4));
}

int card_window_matches_card_id(HWND card_window, int card_id)
{
    // Without this test a null window, whose displayed id is -1, would match a card_id of -1.
    if (card_window == nullptr || !IsWindow(card_window)) return 0;
    return get_card_window_displayed_card_id(card_window) == card_id ? 1 : 0;
}

int is_invalid_duel_player(int player)
{
    // The cast turns a negative player into a huge value (-1 becomes 4294967295), so one
    // comparison rejects both ends.
    return static_cast<unsigned>(player) > 1u ? 1 : 0;
}
