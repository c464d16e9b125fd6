#include "duelscreen/duel_window_support.h"

#include <cstdio>
#include <cstring>

#include "art/cardartlib_main.h"
#include "art/pic.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

HBITMAP load_from(const char* folder, const char* file_name)
{
    if (file_name == nullptr || file_name[0] == '\0') return nullptr;
    char path[VALDRENNE_PATH_BUFFER + 64];
    const int written = std::snprintf(path, sizeof(path), "%s\\%s", folder, file_name);
    // A path cut short would name another file.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) return nullptr;
    return load_pic(path);
}

}  // namespace

HBITMAP load_duel_art_picture(const char* file_name)
{
    return load_from(global_duelart_path, file_name);
}

HBITMAP load_card_art_picture(const char* file_name)
{
    return load_from(global_cardart_path, file_name);
}

const char* duel_ui_strings_file()
{
    return global_ui_strings_filename[0] != '\0' ? global_ui_strings_filename : "UIStrings.txt";
}

void copy_loaded_text_line(char* out, size_t size, int count, int line)
{
    if (out == nullptr || size == 0) return;
    size_t n = 0;
    if (line >= 0 && line < count && line < TEXT_LINE_TABLE_LINES) {
        const char* text = g_text_lines[line];
        while (n + 1 < size && n < TEXT_LINE_BYTES && text[n] != '\0') ++n;
        std::memcpy(out, text, n);
    }
    out[n] = '\0';
}

int wait_for_second_click(HWND window, UINT message)
{
    ValdrenneSleep(ValdrenneGetDoubleClickTime());
    MSG queued{};
    return PeekMessageA(&queued, window, message, message, PM_NOREMOVE) ? 1 : 0;
}

void clear_popup_menu(HMENU menu)
{
    // Bounded by the count read first: a menu that refuses a deletion cannot keep the loop going.
    for (int n = GetMenuItemCount(menu); n > 0; --n) ValdrenneDeleteMenu(menu, 0, MF_BYPOSITION);
}

bool popup_menu_closed(WPARAM wparam, LPARAM lparam)
{
    return HIWORD(wparam) == 0xFFFF && lparam == 0;
}

void track_popup_menu_at(HWND window, HMENU menu, LPARAM lparam)
{
    POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ValdrenneClientToScreen(window, &at);
    const RECT exclusion{at.x, at.y, at.x + 1, at.y + 1};
    ValdrenneTrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window, &exclusion);
}

void choose_player_by_click(HWND window, int player)
{
    if (!g_duel_modal_action_active) return;
    g_recorded_action_player = wait_for_second_click(window, WM_LBUTTONDBLCLK);
    post_duel_selection(SELECTION_CHOSEN, player, -1, 0);
}

void show_duel_help(int context)
{
    constexpr UINT kHelpContext = 1;
    char file[VALDRENNE_PATH_BUFFER + 16];
    std::snprintf(file, sizeof(file), "%s\\duel.hlp", global_base_directory);
    WinHelpA(g_duel_windows.main, file, kHelpContext, static_cast<ULONG_PTR>(context));
}

int duel_window_side(HWND window, const HWND* pair)
{
    if (window == nullptr || pair == nullptr) return -1;
    return window == pair[0] ? 0 : window == pair[1] ? 1 : -1;
}

void duel_client_size(HWND window, int* width, int* height)
{
    RECT rect{};
    ValdrenneGetClientRect(window, &rect);
    if (width != nullptr) *width = rect.right - rect.left;
    if (height != nullptr) *height = rect.bottom - rect.top;
}

DuelComposeSurface::DuelComposeSurface(int width, int height)
{
    ValdrenneEnterCriticalSection(&g_card_render_lock);
    if (g_shared_offscreen_dc != nullptr) {
        dc_ = g_shared_offscreen_dc;
    } else if (CreateOffscreen32bppDibSection(width > 0 ? width : 1, height > 0 ? height : 1, &own_dc_, nullptr,
                                              &own_bitmap_, nullptr, nullptr)) {
        dc_ = own_dc_;
    }
    if (dc_ != nullptr) saved_ = SaveDC(dc_);
}

DuelComposeSurface::~DuelComposeSurface()
{
    if (dc_ != nullptr && saved_ != 0) RestoreDC(dc_, saved_);
    checked_DeleteDC_DeleteObject(own_dc_, own_bitmap_);
    ValdrenneLeaveCriticalSection(&g_card_render_lock);
}
