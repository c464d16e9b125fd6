/*
 * Builds the message that tells the player when the adventure last wrote a slot file, and shows it
 * in a modal dialog. show_adventure_save_notice fills g_text before it opens the dialog, because
 * init copies the text from there while handling WM_INITDIALOG. The same init makes g_look, which
 * the erase and button drawing messages then use until the dialog ends. Both globals hold the
 * state of a single notice, so two cannot be open at once.
 */
#include "duelscreen/duel_save_notice.h"

#include <sys/stat.h>

#include <cstdio>

#include "art/palette.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_window_support.h"
#include "win32/buttonclass.h"
#include "win32/file_io.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"

namespace {

// The slot characters a slot file may carry: the resume menu's 0-9, the load and save screen's 4-13 and the
// autosave's 3.
constexpr const char kSlotCharacters[] = "0123456789abcdef";

// The duel options' parchment and buttons: the message in the options' dark text colour, the caption white (191)
// while OK has the focus.
constexpr int kBrush = 54, kLightPen = 186, kDarkPen = 22;
// Palette indexes, passed through PALETTEINDEX when used, not RGB values.
constexpr int kFocusColour = 191, kCaptionColour = 1, kTextColour = 1;

DuelDialogLook g_look;
std::string g_text;

void erase(HWND dialog, HDC dc)
{
    if (dc == nullptr) return;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    DuelComposeSurface surface(client.right, client.bottom);
    // Without a compose surface the background is drawn straight into the dialog's DC, and the
    // copy below is skipped.
    HDC target = surface.dc() != nullptr ? surface.dc() : dc;
    erase_duel_dialog_background(dialog, target, g_look.picture, GRAY_BRUSH);
    if (target != dc) ValdrenneBitBlt(dc, 0, 0, client.right, client.bottom, target, 0, 0, SRCCOPY);
}

void init(HWND dialog)
{
    make_duel_dialog_look(&g_look, "WINBK_Options.pic", kBrush, kLightPen, kDarkPen);
    SetDlgItemTextA(dialog, IDOK, g_ui_button_ok);
    // The text has to be in the control before its height is measured for the resize below.
    SetDlgItemTextA(dialog, SAVE_NOTICE_TEXT, g_text.c_str());
    // The message takes the lines it needs; OK and the dialog's foot move down below them.
    grow_duel_dialog_control(dialog, SAVE_NOTICE_TEXT,
                             duel_dialog_static_text_height(ValdrenneGetDlgItem(dialog, SAVE_NOTICE_TEXT)));
    change_buttonclass_wndproc(dialog);
    focus_duel_dialog_ok(dialog);
}

void end(HWND dialog)
{
    // show_adventure_save_notice frees the look again after the loop, so freeing must accept a
    // look that is already freed.
    free_duel_dialog_look(&g_look);
    ValdrenneEndDialog(dialog, IDOK);
}

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::time_t newest_adventure_save_time()
{
    std::time_t newest = 0;
    // Tries TOLVA0.SVE to TOLVAf.SVE; a name that resolves to no existing file is passed over.
    for (const char* slot = kSlotCharacters; *slot != '\0'; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "TOLVA%c.SVE", *slot);
        char mapped[VALDRENNE_PATH_BUFFER];
        valdrenne_map_file_path(name, mapped, sizeof mapped);
        char found[VALDRENNE_PATH_BUFFER];
        if (!valdrenne_resolve_existing_path(mapped, found, sizeof found)) continue;
        struct stat info {};
        // Only regular files count, so a directory with a slot's name cannot supply the time.
        if (stat(found, &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime > newest) newest = info.st_mtime;
    }
    return newest;
}

std::string adventure_save_notice(std::time_t last, std::time_t now)
{
    std::string when = "has not saved it yet";
    std::tm at{}, today{};
    // If last is 0 or either conversion fails, the "not saved yet" wording stays. localtime_r
    // fills the caller's own struct, so the second call leaves the first result intact.
    if (last != 0 && localtime_r(&last, &at) != nullptr && localtime_r(&now, &today) != nullptr) {
        char text[96];
        // The day of the year repeats every year, so the year is compared too. A save at 09:05 on
        // 3 March 2024, seen a day later, has tm_mon 2 and tm_year 124 and reads "last saved it at
        // 09:05 on 3 March 2024".
        if (at.tm_year == today.tm_year && at.tm_yday == today.tm_yday)
            std::snprintf(text, sizeof text, "last saved it today at %02d:%02d", at.tm_hour, at.tm_min);
        else
            std::snprintf(text, sizeof text, "last saved it at %02d:%02d on %d %s %d", at.tm_hour, at.tm_min,
                          at.tm_mday, kMonths[at.tm_mon % 12], at.tm_year + 1900);
        when = text;
    }
    return "This duel is part of your adventure, which keeps your game in its save slots: the adventure " + when +
           ". A duel is not saved on its own; save your game from the adventure's menu once the duel is over.";
}

void show_adventure_save_notice(HWND owner)
{
    g_text = adventure_save_notice(newest_adventure_save_time(), std::time(nullptr));
    DialogBoxParamA(nullptr, SAVE_NOTICE_DIALOG_ID, owner, dlgproc_save_notice, 0);
    // Whatever ended the loop, the look goes with it.
    free_duel_dialog_look(&g_look);
}

INT_PTR dlgproc_save_notice(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init(dialog);
        // Zero keeps the dialog manager from moving the focus that init has just placed on OK.
        return 0;
    case WM_ERASEBKGND:
        erase(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_DRAWITEM:
        return draw_duel_dialog_button(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), g_look,
                                       PALETTEINDEX(kFocusColour), PALETTEINDEX(kCaptionColour));
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        // The palette has to be in the DC first, since the text colour below is an index into it.
        ApplyCardArtPaletteToDc(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTEINDEX(kTextColour));
        // The empty brush leaves the dialog's own background visible behind the message.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            end(dialog);
            return 1;
        }
        return 0;
    default:
        return answer_common_duel_dialog_message(dialog, message, wparam, lparam);
    }
}
