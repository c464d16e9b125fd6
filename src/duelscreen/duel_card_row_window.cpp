/*
 * Answers the messages that two scrolling card windows have in common, and those of the small bar
 * that takes the place of each while it is minimised. A window's procedure passes a message on
 * with a record of its own pictures, texts and callbacks, and a false answer tells it to deal with
 * the message itself. Commands join the two halves: a press on the caption becomes command 101,
 * which hides the window and shows the bar, while a click on the bar sends command 102 to its
 * owner. Window and bar reach one menu handle and one picture handle through the same pointers, so
 * whichever needs the picture first loads it for both.
 */
#include "duelscreen/duel_card_row_window.h"

#include <cstdio>

#include "art/cardartlib_main.h"
#include "art/mana_symbols.h"
#include "art/palette.h"
#include "art/pic.h"
#include "data/global_state.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/text_copy.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr UINT kPromptPlaceYourself = 1027;
constexpr UINT kHelp = 100;
constexpr UINT kMinimise = 101;
constexpr UINT kRestore = 102;
constexpr int kCueBytes = 112;

// One side of length 0 is enough: a window 200 wide and 0 high counts too. The frame painter is
// then bypassed in favour of the default procedure.
bool zero_sized(HWND window)
{
    RECT rect{};
    ValdrenneGetWindowRect(window, &rect);
    return rect.right == rect.left || rect.bottom == rect.top;
}

// WM_INITMENU carries the menu that is opening in wparam, and that handle wins. The class's stored
// menu serves only when wparam is 0.
HMENU menu_of(HMENU* menu, WPARAM wparam)
{
    return wparam != 0 ? reinterpret_cast<HMENU>(wparam) : *menu;
}


}  // namespace

void duel_picture_size(HBITMAP picture, int* width, int* height)
{
    // Starting from 0 gives a null picture the size 0 x 0, which callers test for before they
    // divide by a width.
    int w = 0, h = 0;
    if (picture != nullptr) CardArt_BitmapSize(picture, &w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

int duel_minimise_button_size()
{
    // With a null instance LoadBitmapA returns a predefined system bitmap. It is needed only for
    // its width, so it is deleted again here; a failed load answers 0.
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
    // The low word of wparam is the scroll code. For the two thumb codes the high word holds the
    // new position, so a dragged position can't exceed 65535.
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
    // A step past either end stops at the end: from 50, a line of 80 to the left gives -30, which
    // becomes a minimum of 0. A code that changes nothing leaves through the next test without any
    // repainting.
    if (position < minimum) position = minimum;
    if (position > maximum) position = maximum;
    if (position == old) return;
    SendMessageA(bar, SBM_SETPOS, static_cast<WPARAM>(position), TRUE);
    // The bar's corner is noted before scrolling, because ScrollWindow without a rectangle moves
    // the child windows too, the bar among them. It is put back afterwards, or it would drift away
    // with the cards.
    RECT kept{};
    ValdrenneGetWindowRect(bar, &kept);
    POINT corner{kept.left, kept.top};
    ValdrenneScreenToClient(window, &corner);
    // The shift is the opposite of the change in position: going from 100 to 180 moves the
    // contents by -80, to the left.
    ScrollWindow(window, old - position, 0, nullptr, nullptr);
    ValdrenneSetWindowPos(bar, nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
    // Paints the strip that came into view at once, so that the background keeps up while the
    // thumb is dragged.
    UpdateWindow(window);
}

void track_duel_popup_menu(HMENU menu, HWND owner, POINT at)
{
    const RECT spot{at.x, at.y, at.x + 1, at.y + 1};
    ValdrenneTrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, owner, &spot);
}

LRESULT card_row_caption_hit_test(HWND window, WPARAM wparam, LPARAM lparam)
{
    // Since the caption is reported as HTMINBUTTON, a press on it reaches WM_NCLBUTTONDOWN with
    // that code and is turned into command 101 there.
    const LRESULT hit = DefWindowProcA(window, WM_NCHITTEST, wparam, lparam);
    return hit == HTCAPTION ? HTMINBUTTON : hit;
}

LRESULT card_row_system_command(HWND window, WPARAM wparam, LPARAM lparam)
{
    // Windows uses the low four bits itself, so a move can arrive as 0xF012; masked, it is 0xF010,
    // which is SC_MOVE.
    if ((wparam & 0xFFF0) == SC_MOVE) return 0;
    return DefWindowProcA(window, WM_SYSCOMMAND, wparam, lparam);
}

// Posted rather than sent: the prompt window takes the request from its queue later, instead of in
// the middle of the caller's showing and hiding.
void ask_prompt_to_place_itself()
{
    if (g_duel_windows.prompt != nullptr) PostMessageA(g_duel_windows.prompt, kPromptPlaceYourself, 0, 0);
}

void minimise_card_row_window(HWND window, HWND bar, HBITMAP picture, bool below_middle)
{
    ValdrenneShowWindow(window, SW_HIDE);
    // The hidden window has uncovered part of this territory, which is painted immediately rather
    // than whenever its queue gets to it.
    if (g_duel_windows.territory[1] != nullptr) UpdateWindow(g_duel_windows.territory[1]);
    RECT phase{};
    ValdrenneGetWindowRect(g_duel_windows.phase_display, &phase);
    // This width becomes the bar's width. With q = 40 and a picture 30 wide and 75 high the height
    // is 40 * 75 / 30 = 100; dividing first would cut 75 / 30 down to 2 and give 80.
    const int q = phase.right - phase.left;
    int pw = 0, ph = 0;
    duel_picture_size(picture, &pw, &ph);
    // The picture's proportions, taken as a ratio: its height over its width is below 1 for a wide bar.
    const int height = pw > 0 && ph > 0 ? q * ph / pw : 2 * q;
    // For a phase display 600 high and a bar 100 high, the lower place is 300 + 50 + 2 = 352 and
    // the centred one 300 - 50 = 250.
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
    restack_duel_child_windows();
}

void card_row_client_in_window(HWND window, RECT* rect)
{
    if (rect == nullptr) return;
    RECT frame{};
    RECT client{};
    ValdrenneGetWindowRect(window, &frame);
    ValdrenneGetClientRect(window, &client);
    // The client origin in screen coordinates less the frame's corner is the thickness of the
    // border. With the frame at x = 100, the client at 104 and 300 wide, left is 4 and right 304.
    POINT origin{0, 0};
    ValdrenneClientToScreen(window, &origin);
    rect->left = origin.x - frame.left;
    rect->top = origin.y - frame.top;
    rect->right = rect->left + client.right;
    rect->bottom = rect->top + client.bottom;
}

void draw_duel_frame_line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1)
{
    // The pen that was selected before is not put back, so the caller has to do that before
    // deleting this one. LineTo leaves out the end point, so the pixel at x1, y1 is not drawn.
    ValdrenneSelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

HWND card_row_minimised_bar(HWND window, const char* bar_class)
{
    // The test for null matters: with a null parent FindWindowExA would search the desktop's
    // children and could return some unrelated window of that class.
    return window != nullptr ? FindWindowExA(window, nullptr, bar_class, nullptr) : nullptr;
}

void tile_card_row_background(HWND window, HDC dc, HBITMAP* picture, const char* name, int fallback_brush)
{
    ApplyCardArtPaletteToDc(dc);
    RECT client{};
    ValdrenneGetClientRect(window, &client);
    if (*picture == nullptr) *picture = load_duel_art_picture(name);
    if (*picture == nullptr) {
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(fallback_brush)));
        return;
    }
    int pw = 0;
    duel_picture_size(*picture, &pw, nullptr);
    HWND scroll = card_row_scroll_bar(window);
    // Without a scroll bar the position counts as 0. At position 250 with a picture 100 wide, the
    // first tile starts at -50, so the pattern has moved left just as far as the cards.
    const int position = scroll != nullptr ? static_cast<int>(SendMessageA(scroll, SBM_GETPOS, 0, 0)) : 0;
    RECT tiles = client;
    tiles.left = pw > 0 ? -(position % pw) : 0;
    // The clip keeps the tiles that start left of the client area inside it, and the saved state
    // takes the clip away again for the caller's further drawing.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    TileBitmapIntoRect(dc, &tiles, *picture);
    RestoreDC(dc, saved);
}

bool handle_card_row_window_message(const CardRowWindowKind& kind, HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam, LRESULT* result)
{
    *result = 0;
    // The bar is looked up for each message and may be null, which the hiding, minimising and
    // restoring below allow for.
    HWND bar = card_row_minimised_bar(window, kind.bar_class);
    switch (message) {
    // Closing only hides the window and its bar. Neither is destroyed, so both can be shown again.
    case WM_CLOSE:
        ValdrenneShowWindow(window, SW_HIDE);
        if (bar != nullptr) ValdrenneShowWindow(bar, SW_HIDE);
        return true;
    case WM_SETCURSOR:
        *result = handle_duel_inactive_cursor(window, message, wparam, lparam);
        return true;
    case WM_NCHITTEST:
        *result = card_row_caption_hit_test(window, wparam, lparam);
        return true;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        if (zero_sized(window)) {
            *result = DefWindowProcA(window, message, wparam, lparam);
            return true;
        }
        // The answer 1 to WM_NCACTIVATE lets the change of activation go ahead; 0 would refuse a
        // deactivation.
        kind.paint_frame(window);
        *result = message == WM_NCPAINT ? 0 : 1;
        return true;
    case WM_NCLBUTTONDOWN:
        if (wparam == HTMINBUTTON)
            SendMessageA(window, WM_COMMAND, kMinimise, 0);
        else
            DefWindowProcA(window, message, wparam, lparam);
        return true;
    // A non-client press already comes in screen coordinates, so its point is used as it is. The
    // client press below goes through the other helper with its raw lparam.
    case WM_NCRBUTTONDOWN:
        track_duel_popup_menu(*kind.menu, window, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return true;
    case WM_RBUTTONDOWN:
        track_popup_menu_at(window, *kind.menu, lparam);
        return true;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case kHelp: show_duel_help(g_duel_windows.main, kind.help_topic); break;
        // The picture has to be loaded before minimising, because the bar's height is worked out
        // from its proportions.
        case kMinimise:
            if (*kind.bar_picture == nullptr) *kind.bar_picture = load_duel_art_picture(kind.bar_picture_name);
            minimise_card_row_window(window, bar, *kind.bar_picture, kind.bar_below_middle);
            break;
        case kRestore: restore_card_row_window(window, bar); break;
        default: break;
        }
        return true;
    case WM_SYSCOMMAND:
        *result = card_row_system_command(window, wparam, lparam);
        return true;
    case WM_HSCROLL:
        scroll_card_row_window(window, wparam, g_showlist_smallcard_width);
        return true;
    case WM_INITMENU:
        AppendMenuA(menu_of(kind.menu, wparam), MF_STRING, kMinimise, kind.minimise_text);
        AppendMenuA(menu_of(kind.menu, wparam), MF_STRING, kHelp, kind.help_text);
        return true;
    case WM_MENUSELECT:
        if (popup_menu_closed(wparam, lparam)) clear_popup_menu(*kind.menu);
        return true;
    case WM_LBUTTONDOWN:
    case DUEL_MSG_CUE_TEXT:
        return true;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        *result = handle_button_palette_message(window, message, wparam, lparam);
        return true;
    case DUEL_MSG_UPDATE:
        kind.for_each_card(window, [](HWND card, LPARAM) { SendMessageA(card, DUEL_MSG_UPDATE, 0, 0); }, 0);
        return true;
    // wparam holds a card id, and only the cards showing that id are repainted. The callback is a
    // plain function pointer that can capture nothing, so the id travels as its value argument.
    case 1075:
    case 1076:
        kind.for_each_card(window, [](HWND card, LPARAM id) {
            if (get_card_window_displayed_card_id(card) == static_cast<int>(id)) InvalidateRect(card, nullptr, FALSE);
        }, static_cast<LPARAM>(static_cast<int>(wparam)));
        return true;
    case DUEL_MSG_REPAINT_CARDS:
        kind.for_each_card(window, [](HWND card, LPARAM) { InvalidateRect(card, nullptr, FALSE); }, 0);
        return true;
    default:
        return false;
    }
}

LRESULT card_row_minimised_bar_message(const MinimisedBarKind& kind, HWND bar, UINT message, WPARAM wparam,
                                       LPARAM lparam)
{
    // For an owned popup GetParent returns the owner, which carries out the commands and is hidden
    // along with the bar.
    HWND owner = GetParent(bar);
    const CardRowWindowKind& owner_kind = *kind.owner_kind;
    switch (message) {
    case WM_CLOSE:
        ValdrenneShowWindow(bar, SW_HIDE);
        if (owner != nullptr) ValdrenneShowWindow(owner, SW_HIDE);
        return 0;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        RECT client{};
        ValdrenneGetClientRect(bar, &client);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
        HBITMAP* picture = owner_kind.bar_picture;
        if (*picture == nullptr) *picture = load_duel_art_picture(owner_kind.bar_picture_name);
        if (*picture != nullptr)
            DrawBitmapToRect(dc, &client, *picture);
        else
            ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(kind.fallback_brush)));
        RestoreDC(dc, saved);
        return 1;
    }
    // The menu opened over the bar sends its commands to the bar, which passes them on, so that
    // 100 and 102 are carried out in one place.
    case WM_COMMAND:
        return owner != nullptr ? SendMessageA(owner, WM_COMMAND, wparam, lparam) : 0;
    case WM_INITMENU:
        AppendMenuA(menu_of(owner_kind.menu, wparam), MF_STRING, kRestore, kind.restore_text);
        AppendMenuA(menu_of(owner_kind.menu, wparam), MF_STRING, kHelp, kind.help_text);
        return 0;
    case WM_MENUSELECT:
        if (popup_menu_closed(wparam, lparam)) clear_popup_menu(*owner_kind.menu);
        return 0;
    case WM_LBUTTONDOWN:
        if (owner != nullptr) SendMessageA(owner, WM_COMMAND, kRestore, 0);
        return 0;
    case WM_RBUTTONDOWN:
        track_popup_menu_at(bar, *owner_kind.menu, lparam);
        return 0;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(bar, message, wparam, lparam);
    // wparam points to the caller's buffer, which must hold at least 112 bytes. The answer 1 says
    // that a text was written.
    case DUEL_MSG_CUE_TEXT:
        if (wparam == 0) return 0;
        valdrenne_copy_cut(reinterpret_cast<char*>(wparam), kCueBytes, kind.cue_text);
        return 1;
    default:
        return DefWindowProcA(bar, message, wparam, lparam);
    }
}
