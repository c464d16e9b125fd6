/*
 * Runs the modal number dialog and supplies the painting answers that deck dialogs share.
 * show_dialog_askx puts the caption and the start value into globals, then opens the dialog;
 * dlgproc_AskX reads them while it initialises and leaves the number in global_dlg_result before
 * ending. Because these values and the background bitmap are single globals, they serve one number
 * dialog at a time, and a caller has to read the result before the next one opens.
 */
#include "deck/dialog_resources.h"

#include <cstdio>
#include <cstdlib>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_imgui_bridge.h"
#include "win32/winuser_runtime.h"

int global_dlg_parameter = 0;
int global_deck_name_changed = 0;
int global_dlg_result = 0;
char global_ask_x_dlg_title[128];

namespace {

// Centres the dialog on the main window, keeping its size.
void centre_on_main_window(HWND dialog)
{
    // Without a main window there is nothing to centre on, and the dialog stays where it was
    // created.
    if (deckdll_global_main_hwnd == nullptr) return;
    RECT main{};
    RECT own{};
    ValdrenneGetWindowRect(deckdll_global_main_hwnd, &main);
    ValdrenneGetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // Half the leftover space goes on each side: a main window from 100 to 900 and a dialog 300
    // wide give 100 + (800 - 300) / 2 = 350.
    MoveWindow(dialog, main.left + (main.right - main.left - width) / 2, main.top + (main.bottom - main.top - height) / 2,
               width, height, TRUE);
}

// Widens the dialog to the width its caption needs, the controls kept in the middle: a question that names a card
// is longer than the dialog is wide.
void fit_caption(HWND dialog)
{
    RECT own{};
    ValdrenneGetWindowRect(dialog, &own);
    const int width = own.right - own.left;
    const int needed = valdrenne_win32_imgui_caption_width(dialog);
    if (needed <= width) return;
    // A width of 200 and a need of 260 give a shift of 30: the dialog's left edge moves 30 left
    // and each control 30 right inside it, so the controls keep their place on the screen.
    const int shift = (needed - width) / 2;
    for (HWND child = GetTopWindow(dialog); child != nullptr; child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        ValdrenneGetWindowRect(child, &r);
        POINT corner{r.left, r.top};
        // MoveWindow places a child in its parent's client coordinates, while the rectangle read
        // above is in screen coordinates.
        ValdrenneScreenToClient(dialog, &corner);
        MoveWindow(child, corner.x + shift, corner.y, r.right - r.left, r.bottom - r.top, FALSE);
    }
    MoveWindow(dialog, own.left - shift, own.top, needed, own.bottom - own.top, TRUE);
}

// The number dialog's sheet, the one the other option dialogs stand on; held while the dialog is open.
HBITMAP g_ask_x_picture = nullptr;

// Can be called repeatedly: the handle is cleared after deletion, so the call at WM_DESTROY does
// nothing when OK or Cancel has already released the picture.
void free_ask_x_picture()
{
    if (g_ask_x_picture != nullptr) ValdrenneDeleteObject(g_ask_x_picture);
    g_ask_x_picture = nullptr;
}

}  // namespace

INT_PTR dlgproc_AskX(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR answer = 0;
    // Painting messages are answered first; once the picture is released its handle is null, and a
    // late erase falls back to the grey brush.
    if (deck_dialog_common_message(dialog, message, wparam, g_ask_x_picture, &answer)) return answer;
    switch (message) {
    case WM_INITDIALOG: {
        free_ask_x_picture();
        char path[DECKDLL_PATH_BYTES + 32];
        std::snprintf(path, sizeof path, "%s\\GAUN_Options.pic", deckdll_global_duelart_path);
        g_ask_x_picture = load_pic(path);
        SetWindowTextA(dialog, global_ask_x_dlg_title);
        char number[16];
        std::snprintf(number, sizeof number, "%d", global_dlg_parameter);
        SetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, number);
        SendDlgItemMessageA(dialog, DECK_NUMBER_UPDOWN_ID, UDM_SETRANGE32, 0, 2147483647);
        char caption[DECK_TEXT_LINE_BYTES];
        SetDlgItemTextA(dialog, IDOK, deckdll_text_line("menus", "OKCANCEL", 1, caption, sizeof caption));
        SetDlgItemTextA(dialog, IDCANCEL, deckdll_text_line("menus", "OKCANCEL", 2, caption, sizeof caption));
        // Needs the title set above, and has to precede the centring, which works from the
        // dialog's final width.
        fit_caption(dialog);
        centre_on_main_window(dialog);
        return TRUE;
    }
    case WM_DESTROY:
        free_ask_x_picture();
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // Nine digits and the terminator fit, so the largest entry, 999999999, stays within an
            // int.
            char text[10] = "";
            GetDlgItemTextA(dialog, DECK_NUMBER_EDIT_ID, text, sizeof text);
            global_dlg_result = static_cast<int>(std::strtol(text, nullptr, 10));
            free_ask_x_picture();
            ValdrenneEndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            global_dlg_result = 0;
            free_ask_x_picture();
            ValdrenneEndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int show_dialog_askx(const char* section, int initial, int card_id)
{
    char caption[DECK_TEXT_LINE_BYTES];
    deckdll_text_line("menus", section, 1, caption, sizeof caption);
    // The check guards the array index; the default id of -1 takes the empty name.
    const char* name = deck_card_known(card_id) ? global_raw_cards_storage[card_id].name : "";
    checked_sprintf(global_ask_x_dlg_title, sizeof global_ask_x_dlg_title, caption, name);
    global_dlg_parameter = initial;
    const INT_PTR answer = DialogBoxParamA(deckdll_global_hinstance, DECK_DIALOG_NUMBER, deckdll_global_main_hwnd,
                                           dlgproc_AskX, 0);
    // DialogBoxParamA returns the value given to ValdrenneEndDialog, or -1 on failure, so a
    // negative answer stays distinct from Cancel's 0.
    if (answer < 0) return -1;
    return answer == 1 ? 1 : 0;
}

bool deck_dialog_common_message(HWND dialog, UINT message, WPARAM wparam, HBITMAP background, INT_PTR* answer)
{
    // The null brush keeps the control from filling its own background, so the picture already
    // drawn by the erase shows through behind the text.
    if (message == WM_CTLCOLORBTN || message == WM_CTLCOLORSTATIC) {
        ApplyCardArtPaletteToDc(reinterpret_cast<HDC>(wparam));
        SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
        *answer = reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
        return true;
    }
    if (message == WM_ERASEBKGND) {
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        HDC dc = reinterpret_cast<HDC>(wparam);
        if (background != nullptr) DrawBitmapToRect(dc, &client, background);
        else ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        *answer = 1;
        return true;
    }
    return false;
}
