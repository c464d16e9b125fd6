/*
 * Gives the duel windows their common groundwork: loading pictures, popup menus, per-window
 * handles kept in the extra bytes, composing off screen and painting the result. A window
 * typically registers its class with enough extra bytes, draws into a DuelComposeSurface, copies
 * that with present_composed_window and leaves its remaining messages to zone_window_default. The
 * compose surface holds the card render lock for its whole life, so its scope should be kept
 * short. Handles in the extra bytes are read and written by offset, and the class must reserve
 * room for them.
 */
#include "duelscreen/duel_window_support.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "art/shared_resources.h"
#include "data/global_state.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_main_window.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/text_record.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

void report_unloaded_duel_picture(const char* folder, const char* file_name)
{
    // The window is drawn without the picture at every repaint: the file is named once for the run, as the data
    // folder holds it (the art folder's own name and the file), in one kind of slash.
    static std::set<std::string> reported;
    const std::string path = std::string(folder) + "/" + file_name;
    if (!reported.insert(path).second) return;
    std::fprintf(stderr, "valdrenne: %s %s; the duel draws nothing in its place\n",
                 valdrenne_data_file_shown_name(folder, file_name).c_str(), valdrenne_data_file_state(path.c_str()));
}

namespace {

HBITMAP load_from(const char* folder, const char* file_name)
{
    // No name means no picture is wanted, so null comes back without a report; a named file that
    // fails to load is reported.
    if (file_name == nullptr || file_name[0] == '\0') return nullptr;
    char path[VALDRENNE_PATH_BUFFER + 64];
    const int written = std::snprintf(path, sizeof(path), "%s\\%s", folder, file_name);
    // A path cut short would name another file.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path)) return nullptr;
    HBITMAP picture = load_pic(path);
    if (picture == nullptr) report_unloaded_duel_picture(folder, file_name);
    return picture;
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

// A line outside the loaded range or the table gives an empty string. Otherwise the copy ends at
// the first of three limits: the text's end, the table's line size or out_size - 1, so an out_size
// of 10 takes at most 9 characters. The result is terminated in both cases.
void copy_loaded_text_line(char* out, int out_size, int lines_loaded, int line)
{
    if (out == nullptr || out_size <= 0) return;
    size_t n = 0;
    if (line >= 0 && line < lines_loaded && line < TEXT_LINE_TABLE_LINES) {
        const char* text = g_text_lines[line];
        while (n + 1 < static_cast<size_t>(out_size) && n < TEXT_LINE_BYTES && text[n] != '\0') ++n;
        std::memcpy(out, text, n);
    }
    out[n] = '\0';
}

// Blocks the calling thread for the system's double-click time, then looks for the message without
// removing it, so the window still receives it afterwards. WM_LBUTTONDBLCLK arises only for window
// classes registered with CS_DBLCLKS.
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

// Windows announces a closed menu by WM_MENUSELECT with all flag bits set and no menu handle; both
// must hold, as other selections use the same message.
bool popup_menu_closed(WPARAM wparam, LPARAM lparam)
{
    return HIWORD(wparam) == 0xFFFF && lparam == 0;
}

void track_popup_menu_at(HWND window, HMENU menu, LPARAM lparam)
{
    // The mouse message carries client coordinates, signed because they can be negative, while the
    // popup menu needs screen coordinates.
    POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ValdrenneClientToScreen(window, &at);
    const RECT exclusion{at.x, at.y, at.x + 1, at.y + 1};
    ValdrenneTrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, window, &exclusion);
}

void choose_player_by_click(HWND window, int player)
{
    if (!g_duel_modal_action_active) return;
    // Despite its name, the global receives 1 for a double click and 0 for a single one. It is set
    // before the selection is posted, so whoever takes the selection finds the matching value.
    g_recorded_action_player = wait_for_second_click(window, WM_LBUTTONDBLCLK);
    post_duel_selection(SELECTION_CHOSEN, player, -1, 0);
}

// The window's slot owns its bitmap: storing another one deletes the old, and storing null frees
// it and empties the slot. Storing the same handle again must not delete it, or the slot would
// keep a dead bitmap.
void replace_owned_window_picture(HWND window, int index, HBITMAP picture)
{
    HBITMAP old = owned_window_picture(window, index);
    if (old != nullptr && old != picture) delete_and_close_object(old);
    ValdrenneSetWindowLongPtrA(window, index, reinterpret_cast<LONG_PTR>(picture));
}

HBITMAP owned_window_picture(HWND window, int index)
{
    return reinterpret_cast<HBITMAP>(ValdrenneGetWindowLongPtrA(window, index));
}

void show_duel_help(HWND window, int context)
{
    constexpr UINT kHelpContext = 1;
    char file[VALDRENNE_PATH_BUFFER + 16];
    std::snprintf(file, sizeof(file), "%s\\duel.hlp", global_base_directory);
    WinHelpA(window, file, kHelpContext, static_cast<ULONG_PTR>(context));
}

int duel_window_side(HWND window, const HWND* pair)
{
    // The null test comes first: a pair entry whose window does not exist yet is null too and
    // would otherwise match.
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

RECT duel_window_rect_in(HWND parent, HWND window)
{
    RECT r{};
    ValdrenneGetWindowRect(window, &r);
    // A null source window means screen coordinates, and the RECT is converted as its two corner
    // points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void draw_duel_caption_title(HDC dc, const RECT& caption, const char* title, COLORREF colour, const COLORREF* shadow)
{
    const TextRecordBox strip(dc, caption);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    RECT text = caption;
    text.left += 5;
    // Internal leading is empty space above the letters, which makes centred text look low; half
    // of it is taken back, so a leading of 5 lifts the text by 2 pixels.
    OffsetRect(&text, 0, -(metrics.tmInternalLeading / 2));
    if (shadow != nullptr) {
        // The shadow lies one pixel right and down and is drawn first, so the title covers it
        // where they overlap.
        RECT below = text;
        OffsetRect(&below, 1, 1);
        SetTextColor(dc, *shadow);
        DrawTextA(dc, title, -1, &below, DT_SINGLELINE | DT_VCENTER);
    }
    SetTextColor(dc, colour);
    DrawTextA(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER);
}

HFONT small_window_font(HWND window)
{
    return reinterpret_cast<HFONT>(ValdrenneGetWindowLongPtrA(window, 0));
}

// Slot 0 of the extra bytes holds the font, so the class must reserve a pointer's room there. A
// zero font stores the fallback; the previous handle is overwritten, not deleted.
void store_small_window_font(HWND window, WPARAM font, HFONT fallback)
{
    ValdrenneSetWindowLongPtrA(window, 0, font != 0 ? static_cast<LONG_PTR>(font) : reinterpret_cast<LONG_PTR>(fallback));
}

DuelComposeSurface::DuelComposeSurface(int width, int height)
{
    // The lock is taken before the shared DC is looked at and stays held until the destructor, so
    // two surfaces on different threads cannot draw over each other. With a shared DC the
    // requested size is not used; an own bitmap is at least 1 by 1, as an empty one cannot be
    // created.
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
    // The order matters: the DC's state is restored first, own objects are deleted next, and the
    // lock is left last, so the next holder finds the shared DC as it was before.
    if (dc_ != nullptr && saved_ != 0) RestoreDC(dc_, saved_);
    checked_DeleteDC_DeleteObject(own_dc_, own_bitmap_);
    ValdrenneLeaveCriticalSection(&g_card_render_lock);
}

// Answers 0 also when the class name is already registered, since RegisterClassA refuses a second
// registration.
int register_duel_window_class(const char* class_name, WNDPROC procedure, UINT style, int extra_bytes,
                               HBRUSH background, bool application_icon)
{
    WNDCLASSA window_class{};
    window_class.style = style;
    window_class.lpfnWndProc = procedure;
    window_class.cbWndExtra = extra_bytes;
    window_class.hIcon = application_icon ? LoadIconA(nullptr, IDI_APPLICATION) : nullptr;
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = background;
    window_class.lpszClassName = class_name;
    return RegisterClassA(&window_class) != 0 ? 1 : 0;
}

// A null answer does not excuse the caller from EndPaint. While a palette refresh is pending, the
// client area turns white and the thread sleeps for 200 ms before the caller draws.
HDC begin_duel_window_paint(HWND window, PAINTSTRUCT* ps, const RECT& client)
{
    HDC dc = ValdrenneBeginPaint(window, ps);
    if (dc == nullptr) return nullptr;
    ApplyCardArtPaletteToDc(dc);
    if (g_duel_palette_refresh_pending) {
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ValdrenneSleep(200);
    }
    return dc;
}

void present_composed_window(HWND window, HDC composed, int width, int height)
{
    PAINTSTRUCT ps;
    HDC dc = begin_duel_window_paint(window, &ps, RECT{0, 0, width, height});
    if (dc != nullptr && composed != nullptr) ValdrenneBitBlt(dc, 0, 0, width, height, composed, 0, 0, SRCCOPY);
    // Called even when nothing was copied, since it closes the paint begun above; an area left
    // unvalidated would bring WM_PAINT again and again.
    ValdrenneEndPaint(window, &ps);
}

LRESULT zone_window_default(HWND window, HMENU menu, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the background as erased, which avoids flicker; the window's own painting has to
        // cover the whole client area.
        return 1;
    case WM_SETCURSOR:
        return handle_duel_inactive_cursor(window, message, wparam, lparam);
    case WM_MENUSELECT:
        if (popup_menu_closed(wparam, lparam)) clear_popup_menu(menu);
        return 0;
    case WM_RBUTTONDOWN:
        // The menu is shown as it stands, so a window must add its items before passing the right
        // click here; they are cleared again when the menu closes.
        if (menu != nullptr) track_popup_menu_at(window, menu, lparam);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(window, message, wparam, lparam);
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Side 0 gets the human's text as it is; any other side gets the opponent's format filled with the
// short name, so that format takes exactly one string. The buffer must hold 112 bytes, and longer
// text is cut for the human's side.
void write_zone_cue_text(char* buffer, int side, const char* human_text, const char* opponent_format)
{
    constexpr size_t kCueTextBytes = 112;
    if (buffer == nullptr) return;
    if (side == 0) {
        std::snprintf(buffer, kCueTextBytes, "%s", human_text);
        return;
    }
    char name[64] = "";
    duel_screen_opponent_name_prefix(name);
    checked_sprintf(buffer, kCueTextBytes, opponent_format, name);
}
