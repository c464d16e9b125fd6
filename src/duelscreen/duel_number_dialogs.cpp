#include "duelscreen/duel_number_dialogs.h"

#include <climits>
#include <cstring>

#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/checked_format.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_ui_support.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_timers.h"

namespace {

// ---- dialog 220 ----
constexpr int kDialogValue = 8;  // the dialog's own window value: the default
constexpr int kNumber = 1100, kText = 1101, kReset = 1102;
constexpr int kNumberBrush = 28, kNumberLightPen = 114, kNumberDarkPen = 202;
constexpr int kNumberFocusColour = 191, kNumberTextColour = 154;
// The buttons' face (28) is a dark green: their caption is the light grey 197 (about 6 to 1 against it), and
// white (191) while focused. The question itself stands on the parchment in 154.
constexpr int kNumberCaptionColour = 197;

DuelDialogLook g_number_look;
WNDPROC g_number_edit_procedure = nullptr;
// The dialog's own ending: set by OK and cancel, so that a loop ended under it is told apart.
bool g_number_answered = false;

void select_number(HWND dialog)
{
    HWND field = ValdrenneGetDlgItem(dialog, kNumber);
    if (field == nullptr) return;
    ValdrenneSetFocus(field);
    SendMessageA(field, EM_SETSEL, 0, -1);
}

void init_number(HWND dialog, const LifeTotalPrompt* prompt)
{
    const int default_value = prompt != nullptr ? prompt->default_value : 0;
    SetWindowLongA(dialog, kDialogValue, default_value);
    make_duel_dialog_look(&g_number_look, "WINBK_QuestN.pic", kNumberBrush, kNumberLightPen, kNumberDarkPen);
    SetDlgItemTextA(dialog, IDOK, g_ui_button_ok);
    SetDlgItemTextA(dialog, IDCANCEL, g_ui_button_cancel);
    SetDlgItemTextA(dialog, kText, prompt != nullptr && prompt->text != nullptr ? prompt->text : "");
    if (prompt == nullptr || !prompt->show_reset) show_duel_dialog_control(dialog, kReset, false);
    change_buttonclass_wndproc(dialog);
    SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
    SetDlgItemInt(dialog, kNumber, static_cast<UINT>(default_value), FALSE);
    if (HWND field = ValdrenneGetDlgItem(dialog, kNumber)) {
        const LONG_PTR previous =
            ValdrenneSetWindowLongPtrA(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(life_total_edit_wndproc));
        if (previous != reinterpret_cast<LONG_PTR>(life_total_edit_wndproc))
            g_number_edit_procedure = reinterpret_cast<WNDPROC>(previous);
    }
    select_number(dialog);
}

void end_number(HWND dialog, int result)
{
    cleanup_life_total_dialog_resources();
    g_number_answered = true;
    ValdrenneEndDialog(dialog, result);
}

void erase_number(HWND dialog, HDC dc)
{
    if (dc == nullptr) return;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    {
        DuelComposeSurface surface(client.right, client.bottom);
        if (surface.dc() != nullptr) {
            erase_duel_dialog_background(dialog, surface.dc(), g_number_look.picture, GRAY_BRUSH);
            ValdrenneBitBlt(dc, 0, 0, client.right, client.bottom, surface.dc(), 0, 0, SRCCOPY);
            return;
        }
    }
    erase_duel_dialog_background(dialog, dc, g_number_look.picture, GRAY_BRUSH);
}

// ---- dialog 243 ----
constexpr int kBurnMessage = 1210, kBurnTitle = 1211;
constexpr int kBurnTextColour = 154, kBurnShadowColour = 201;
constexpr UINT_PTR kBurnTimer = 1;

HBITMAP g_burn_picture = nullptr;
const ManaBurnNotice* g_burn_notice = nullptr;
char g_burn_texts[3][TEXT_LINE_BYTES];

void free_burn_picture()
{
    if (g_burn_picture != nullptr) delete_and_close_object(g_burn_picture);
    g_burn_picture = nullptr;
}

void load_burn_texts()
{
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "DIALOG_MANABURN");
    for (int i = 0; i < 3; ++i) copy_loaded_text_line(g_burn_texts[i], TEXT_LINE_BYTES, lines, i);
}

void init_burn(HWND dialog, const ManaBurnNotice* notice)
{
    g_burn_notice = notice;
    free_burn_picture();
    g_burn_picture = load_duel_art_picture("WINBK_ManaBurn.pic");
    load_burn_texts();
    SetDlgItemTextA(dialog, kBurnTitle, g_burn_texts[0]);
    show_duel_dialog_control(dialog, kBurnTitle, false);
    show_duel_dialog_control(dialog, kBurnMessage, false);
    // The message runs on below its control down to the dialog's bottom: the dialog grows when the name in it
    // takes more lines than that holds (the shadow lies two pixels lower than the text).
    if (notice != nullptr) {
        char text[TEXT_LINE_BYTES] = "";
        format_mana_burn_message(text, sizeof(text), *notice);
        const RECT message = duel_dialog_control_rect(dialog, kBurnMessage);
        RECT client{};
        ValdrenneGetClientRect(dialog, &client);
        const int height = duel_dialog_wrapped_text_height(ValdrenneGetDlgItem(dialog, kBurnTitle), text,
                                                           message.right - message.left) + 2;
        const int room = client.bottom - message.top;
        if (height > room)
            grow_duel_dialog_control(dialog, kBurnMessage, static_cast<int>(message.bottom - message.top) + height - room);
    }
    ValdrenneSetTimer(dialog, kBurnTimer, MANA_BURN_SHOWN_MS, nullptr);
}

// The text in the rectangle, centred: first the shadow, then the text two pixels up and to the left. The
// notice's font is taller than its text controls: the rectangle reaches down to `bottom`, so that the lines
// run on below their control rather than being cut.
void shadowed_text(HDC dc, const char* text, RECT rect, LONG bottom)
{
    constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOCLIP;
    if (bottom > rect.bottom) rect.bottom = bottom;
    SetTextColor(dc, PALETTEINDEX(kBurnShadowColour));
    DrawTextA(dc, text, -1, &rect, kFormat);
    OffsetRect(&rect, -2, -2);
    SetTextColor(dc, PALETTEINDEX(kBurnTextColour));
    DrawTextA(dc, text, -1, &rect, kFormat);
}

void erase_burn(HWND dialog, HDC dc)
{
    if (dc == nullptr) return;
    erase_duel_dialog_background(dialog, dc, g_burn_picture, GRAY_BRUSH);
    const int saved = SaveDC(dc);
    HWND title = ValdrenneGetDlgItem(dialog, kBurnTitle);
    if (HFONT font = title != nullptr ? reinterpret_cast<HFONT>(SendMessageA(title, WM_GETFONT, 0, 0)) : nullptr)
        ValdrenneSelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    char text[TEXT_LINE_BYTES] = "";
    GetDlgItemTextA(dialog, kBurnTitle, text, sizeof(text));
    const RECT message = duel_dialog_control_rect(dialog, kBurnMessage);
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    shadowed_text(dc, text, duel_dialog_control_rect(dialog, kBurnTitle), message.top);
    if (g_burn_notice != nullptr) {
        format_mana_burn_message(text, sizeof(text), *g_burn_notice);
        shadowed_text(dc, text, message, client.bottom);
    }
    RestoreDC(dc, saved);
}

}  // namespace

// ---- the number entry ----------------------------------------------------------------------------------------------

int prompt_for_life_total(int no_dialog, const char* text, int default_value)
{
    if (no_dialog != 0) return default_value;
    LifeTotalPrompt prompt{text, default_value, 0};
    g_number_answered = false;
    const INT_PTR result = DialogBoxParamA(nullptr, NUMBER_DIALOG_ID, g_duel_windows.main, dlgproc_prompt_for_life_total,
                                           reinterpret_cast<LPARAM>(&prompt));
    // The loop can end under the dialog (the program closing): nobody answered, so the engine gets the default
    // rather than a 0 it would take for the human's number.
    if (!g_number_answered) {
        cleanup_life_total_dialog_resources();
        return default_value;
    }
    return static_cast<int>(result);
}

LRESULT life_total_edit_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CHAR && wparam != VK_BACK && (wparam < '0' || wparam > '9')) return 0;
    if (g_number_edit_procedure != nullptr) return CallWindowProcA(g_number_edit_procedure, window, message, wparam, lparam);
    return DefWindowProcA(window, message, wparam, lparam);
}

void cleanup_life_total_dialog_resources()
{
    free_duel_dialog_look(&g_number_look);
}

INT_PTR dlgproc_prompt_for_life_total(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_number(dialog, reinterpret_cast<const LifeTotalPrompt*>(lparam));
        return 0;
    case WM_ERASEBKGND:
        erase_number(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_DRAWITEM:
        return draw_duel_dialog_button(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), g_number_look,
                                       PALETTEINDEX(kNumberFocusColour), PALETTEINDEX(kNumberCaptionColour));
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTEINDEX(kNumberTextColour));
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK: {
            BOOL parsed = FALSE;
            const UINT number = GetDlgItemInt(dialog, kNumber, &parsed, FALSE);
            // Beyond the up-down's range the number would come back negative, which the engine reads as a
            // cancel: such a number is refused like a word.
            if (parsed && number <= static_cast<UINT>(INT_MAX))
                end_number(dialog, static_cast<int>(number));
            else
                select_number(dialog);
            return 1;
        }
        case IDCANCEL:
            end_number(dialog, -1);
            return 1;
        case kReset:
            SetDlgItemInt(dialog, kNumber, static_cast<UINT>(GetWindowLongA(dialog, kDialogValue)), FALSE);
            select_number(dialog);
            return 1;
        default:
            return 0;
        }
    default:
        return answer_common_duel_dialog_message(dialog, message, wparam, lparam);
    }
}

// ---- the mana burn notice ----------------------------------------------------------------------------------------

void format_mana_burn_message(char* out, int size, const ManaBurnNotice& notice)
{
    if (out == nullptr || size <= 0) return;
    if (notice.player == 1) {
        char name[64] = "";
        duel_screen_opponent_name_prefix(name);
        checked_sprintf(out, static_cast<size_t>(size), g_burn_texts[1], name, notice.amount);
    } else {
        checked_sprintf(out, static_cast<size_t>(size), g_burn_texts[2], notice.amount);
    }
}

void show_mana_burn_dialog(int player, int amount)
{
    if (g_duel_ai_mode_state == 1) return;
    ManaBurnNotice notice{player, amount};
    DialogBoxParamA(nullptr, MANA_BURN_DIALOG_ID, g_duel_windows.main, dlgproc_mana_burn, reinterpret_cast<LPARAM>(&notice));
    // Whatever ended the loop, the notice's picture and block go with it.
    free_burn_picture();
    g_burn_notice = nullptr;
}

INT_PTR dlgproc_mana_burn(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_burn(dialog, reinterpret_cast<const ManaBurnNotice*>(lparam));
        return 0;
    case WM_ERASEBKGND:
        erase_burn(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_KEYDOWN:
    case WM_COMMAND:
    case WM_TIMER:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ValdrenneKillTimer(dialog, kBurnTimer);
        free_burn_picture();
        ValdrenneEndDialog(dialog, 0);
        return 1;
    default:
        return 0;
    }
}
