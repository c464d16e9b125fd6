/*
 * Gives the duel's small windows their menu lines, busy cursor, two-half pictures, card matching,
 * help call and font storage. Menu text takes two steps: load_text_with_tab_escapes fills
 * g_text_lines and returns a count, then copy_loaded_text_line uses that count to decide which
 * lines belong to the section. Both work on one shared table, so the copies have to be made before
 * the next load.
 */
#include "duelscreen/duel_zone_shared.h"

#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/mana_symbols.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_requests.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"

int load_text_with_tab_escapes(const char* file, const char* section)
{
    // Leaves before load_text, so the shared table keeps its lines while the search runs.
    if (g_duel_ai_mode_state == 1) return 0;
    // A failed load answers -1 and leaves another section's lines in the table; those are never menu texts.
    int count = load_text(file, section);
    if (count < 0) count = 0;
    if (count > TEXT_LINE_TABLE_LINES) count = TEXT_LINE_TABLE_LINES;
    for (int i = 0; i < count; ++i) {
        char* line = g_text_lines[i];
        char* out = line;
        // Reading in[1] stays within the string, since in[0] is not the terminator; a lone
        // backslash at the end is copied as it is.
        for (const char* in = line; *in != '\0'; ++in) {
            if (in[0] == '\\' && in[1] == 't') {
                *out++ = '\t';
                // Steps over the 't'; the loop's own increment passes the backslash.
                ++in;
            } else {
                *out++ = *in;
            }
        }
        *out = '\0';
    }
    return count;
}

void copy_loaded_text_line(char* out, int out_size, int lines_loaded, int line)
{
    if (out == nullptr || out_size <= 0) return;
    const char* text = line >= 0 && line < lines_loaded && line < TEXT_LINE_TABLE_LINES ? g_text_lines[line] : "";
    std::snprintf(out, static_cast<size_t>(out_size), "%s", text);
}

LRESULT handle_duel_inactive_cursor(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_SETCURSOR && !g_duel_modal_action_active) {
        ValdrenneSetCursor(LoadCursorA(nullptr, IDC_APPSTARTING));
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

int draw_masked_bitmap_left_half_to_rect(HDC dc, const RECT* rect, HBITMAP bitmap)
{
    if (dc == nullptr || rect == nullptr || bitmap == nullptr) return 0;
    int width = 0, height = 0;
    CardArt_BitmapSize(bitmap, &width, &height);
    // For a picture 200 wide, the image is read from x 0 and the mask from x 100, each 100 wide.
    return DrawMaskedBitmapToRect(dc, rect, bitmap, width / 2, height, 0, 0, width / 2, 0);
}

int is_invalid_duel_player(int player)
{
    return static_cast<unsigned>(player) > 1u ? 1 : 0;
}

int card_window_matches_player_and_card(HWND card_window, const int* pair)
{
    if (card_window == nullptr || pair == nullptr) return 0;
    return GetWindowLongA(card_window, 0) == pair[0] && GetWindowLongA(card_window, 4) == pair[1] ? 1 : 0;
}

int get_card_window_displayed_card_id(HWND card_window)
{
    if (card_window == nullptr) return -1;
    return get_displayed_card_id(GetWindowLongA(card_window, 0), GetWindowLongA(card_window, 4));
}

int card_window_matches_card_id(HWND card_window, int card_id)
{
    // Returns early because the id of a null window is -1, which would otherwise equal a card_id
    // of -1.
    if (card_window == nullptr) return 0;
    return get_card_window_displayed_card_id(card_window) == card_id ? 1 : 0;
}

void show_duel_help(HWND window, int context)
{
    // The 16 extra bytes hold the backslash, the file name and the terminator, ten in all.
    char help[GLOBAL_BASE_DIRECTORY_BYTES + 16];
    std::snprintf(help, sizeof(help), "%s\\duel.hlp", global_base_directory);
    WinHelpA(window, help, 1, static_cast<ULONG_PTR>(context));
}

HFONT small_window_font(HWND window)
{
    return reinterpret_cast<HFONT>(ValdrenneGetWindowLongPtrA(window, 0));
}

void store_small_window_font(HWND window, WPARAM font, HFONT fallback)
{
    // Only the handle is stored; the font it replaces is not deleted here.
    ValdrenneSetWindowLongPtrA(window, 0, font != 0 ? static_cast<LONG_PTR>(font) : reinterpret_cast<LONG_PTR>(fallback));
}
