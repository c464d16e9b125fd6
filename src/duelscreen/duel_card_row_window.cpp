#include "duelscreen/duel_card_row_window.h"

#include <cstdio>

#include "art/cardartlib_main.h"
#include "art/pic.h"
#include "data/global_state.h"
#include "duelscreen/duel_screen_windows.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr UINT kPromptPlaceYourself = 1027;
constexpr UINT kHelpContext = 1;

}  // namespace

HBITMAP load_duel_art_picture(const char* name)
{
    char path[VALDRENNE_PATH_BUFFER + 64];
    std::snprintf(path, sizeof(path), "%s%s", global_duelart_path, name);
    return load_pic(path);
}

void duel_picture_size(HBITMAP picture, int* width, int* height)
{
    int w = 0, h = 0;
    if (picture != nullptr) CardArt_BitmapSize(picture, &w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

int duel_minimise_button_size()
{
    HBITMAP button = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_REDUCE));
    int width = 0;
    duel_picture_size(button, &width, nullptr);
    if (button != nullptr) ValdrenneDeleteObject(button);
    return width;
}

HWND card_row_scroll_bar(HWND window)
{
    return ValdrenneGetDlgItem(window, 0);
}

void scroll_card_row_window(HWND window, WPARAM wparam, int line)
{
    HWND bar = card_row_scroll_bar(window);
    if (bar == nullptr) return;
    int minimum = 0, maximum = 0;
    SendMessageA(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    const int old = static_cast<int>(SendMessageA(bar, SBM_GETPOS, 0, 0));
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    int position = old;
    switch (LOWORD(wparam)) {
    case SB_LINELEFT: position = old - line; break;
    case SB_LINERIGHT: position = old + line; break;
    case SB_PAGELEFT: position = old - client.right; break;
    case SB_PAGERIGHT: position = old + client.right; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = HIWORD(wparam); break;
    case SB_LEFT: position = minimum; break;
    case SB_RIGHT: position = maximum; break;
    default: break;
    }
    if (position < minimum) position = minimum;
    if (position > maximum) position = maximum;
    if (position == old) return;
    SendMessageA(bar, SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
    RECT kept{};
    ValdrenneGetWindowRect(bar, &kept);
    POINT corner{kept.left, kept.top};
    ValdrenneScreenToClient(window, &corner);
    ScrollWindow(window, old - position, 0, nullptr, nullptr);
    ValdrenneSetWindowPos(bar, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    UpdateWindow(window);
}

void empty_duel_popup_menu(HMENU menu)
{
    for (int n = GetMenuItemCount(menu); n > 0; --n) RemoveMenu(menu, 0, MF_BYPOSITION);
}

bool duel_menu_closed(WPARAM wparam, LPARAM lparam)
{
    return HIWORD(wparam) == 0xFFFF && lparam == 0;
}

void track_duel_popup_menu(HMENU menu, HWND owner, POINT at)
{
    const RECT spot{at.x, at.y, at.x + 1, at.y + 1};
    ValdrenneTrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, owner, &spot);
}

void show_duel_help(int context)
{
    char help[VALDRENNE_PATH_BUFFER + 16];
    std::snprintf(help, sizeof(help), "%s\\duel.hlp", global_base_directory);
    WinHelpA(g_duel_windows.main, help, kHelpContext, static_cast<ULONG_PTR>(context));
}

LRESULT card_row_caption_hit_test(HWND window, WPARAM wparam, LPARAM lparam)
{
    const LRESULT hit = DefWindowProcA(window, WM_NCHITTEST, wparam, lparam);
    return hit == HTCAPTION ? HTMINBUTTON : hit;
}

LRESULT card_row_system_command(HWND window, WPARAM wparam, LPARAM lparam)
{
    if ((wparam & 0xFFF0) == SC_MOVE) return 0;
    return DefWindowProcA(window, WM_SYSCOMMAND, wparam, lparam);
}

void ask_prompt_to_place_itself()
{
    if (g_duel_windows.prompt != nullptr) PostMessageA(g_duel_windows.prompt, kPromptPlaceYourself, 0, 0);
}

void minimise_card_row_window(HWND window, HWND bar, HBITMAP picture, bool below_middle)
{
    ValdrenneShowWindow(window, SW_HIDE);
    if (g_duel_windows.territory[1] != nullptr) UpdateWindow(g_duel_windows.territory[1]);
    RECT phase{};
    ValdrenneGetWindowRect(g_duel_windows.phase_display, &phase);
    const int q = phase.right - phase.left;
    int pw = 0, ph = 0;
    duel_picture_size(picture, &pw, &ph);
    // The picture's proportions, taken as a ratio: its height over its width is below 1 for a wide bar.
    const int height = pw > 0 && ph > 0 ? q * ph / pw : 2 * q;
    const int middle = (phase.bottom - phase.top) / 2;
    const int y = below_middle ? middle + height / 2 + 2 : middle - height / 2;
    if (bar == nullptr) return;
    MoveWindow(bar, phase.left, y, q, height, TRUE);
    ValdrenneShowWindow(bar, SW_SHOW);
    BringWindowToTop(bar);
    ask_prompt_to_place_itself();
}

void restore_card_row_window(HWND window, HWND bar)
{
    if (bar != nullptr) ValdrenneShowWindow(bar, SW_HIDE);
    ValdrenneShowWindow(window, SW_SHOW);
    ask_prompt_to_place_itself();
}

void card_row_client_in_window(HWND window, RECT* rect)
{
    if (rect == nullptr) return;
    RECT frame{};
    RECT client{};
    ValdrenneGetWindowRect(window, &frame);
    ValdrenneGetClientRect(window, &client);
    POINT origin{0, 0};
    ValdrenneClientToScreen(window, &origin);
    rect->left = origin.x - frame.left;
    rect->top = origin.y - frame.top;
    rect->right = rect->left + client.right;
    rect->bottom = rect->top + client.bottom;
}

void draw_duel_frame_line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1)
{
    ValdrenneSelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}
