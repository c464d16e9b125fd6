/*
 * Runs one modal dialog that edits a context on the caller's stack and hands its results back only
 * on confirmation. choose_card_159_options_dialog fills the context, init points the file's
 * globals at it and loads texts and drawing objects, and changes in the fields or spins lead to
 * refresh_card_159_outputs. OK goes through done, which checks both positions and writes the
 * context before finish closes the dialog. The globals serve one open dialog at a time and are
 * reset once the modal loop returns.
 */
#include "duelscreen/duel_damage_split_dialog.h"

#include "art/drawing.h"
#include "art/palette.h"
#include "data/card_db.h"
#include "data/carddata.h"
#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_window_support.h"
#include "duelscreen/duel_zone_helpers.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kCard = 1230, kXSpin = 1231, kXEdit = 1232, kTargetsSpin = 1235, kTargetsEdit = 1234;
// static_colour tests these three ids as one range, so they have to stay consecutive.
constexpr int kDamagePerTarget = 1237, kDamageToDivide = 1238, kExtraCost = 1239;
constexpr int kXFormat = 1233, kTargetsFormat = 1236;
constexpr int kLabels[7] = {1240, 1233, 1241, 1242, 1243, 1236, 1244};  // lines 1-7 of "DIALOG_CARD159"
constexpr int kButtonBrush = 229, kLightPen = 37, kDarkPen = 2;
constexpr int kButtonTextColour = 1, kFocusColour = 191, kLabelColour = 182;
// A card drawn small keeps only the texts that read at its size.
constexpr int kArtFlags = 17 | kFullCardLegibleTextsOnly;
constexpr UINT kShowCard = 1025;

// Borrowed from the stack of choose_card_159_options_dialog, so it is valid only while the dialog
// runs.
Card159Context* g_card159_context = nullptr;
int g_card159_card_id = -1;
DuelDialogLook g_card159_look;

// The position of an up-down control; false when its buddy's text is not a number in its range.
bool spin_position(HWND dialog, int id, int* position)
{
    const LRESULT answer = SendDlgItemMessageA(dialog, id, UDM_GETPOS, 0, 0);
    // UDM_GETPOS answers with an error flag in the high word and the position in the low word,
    // which is read as a signed 16-bit number.
    if (HIWORD(static_cast<DWORD>(answer)) != 0) return false;
    *position = static_cast<int16_t>(LOWORD(static_cast<DWORD>(answer)));
    return true;
}

void set_spin(HWND dialog, int id, int minimum, int maximum, int position)
{
    // The range goes first because the control clamps a new position to the range it has.
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, both as
    // signed 16-bit values.
    SendDlgItemMessageA(dialog, id, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(maximum), static_cast<WORD>(minimum)));
    SendDlgItemMessageA(dialog, id, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(position), 0));
}

// The label's own text is the format and is overwritten by the result, so this works once per
// loaded text. The text must hold a single integer conversion and fit in 49 characters.
void format_label(HWND dialog, int id, int value)
{
    char format[50] = "";
    GetDlgItemTextA(dialog, id, format, sizeof(format));
    char text[TEXT_LINE_BYTES];
    checked_sprintf(text, sizeof(text), format, value);
    SetDlgItemTextA(dialog, id, text);
}

void init(HWND dialog, Card159Context* context)
{
    g_card159_context = context;
    g_card159_card_id = context != nullptr ? context->card_id : -1;
    // The control only marks the place of the card: hidden, it still gives its rectangle to paint
    // and show_card_under.
    show_duel_dialog_control(dialog, kCard, false);
    setup_card_159_dialog_resources();
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "DIALOG_CARD159");
    for (int i = 0; i < 7; ++i) {
        char line[TEXT_LINE_BYTES];
        copy_loaded_text_line(line, sizeof(line), lines, i + 1);
        SetDlgItemTextA(dialog, kLabels[i], line);
    }
    SetDlgItemTextA(dialog, IDOK, g_ui_button_done);
    SetDlgItemTextA(dialog, IDCANCEL, g_ui_button_cancel);
    if (context != nullptr) {
        // The labels must already hold their lines from the loop above, since the formats are read
        // back from them.
        format_label(dialog, kXFormat, context->maximum_x);
        format_label(dialog, kTargetsFormat, context->maximum_targets);
        set_spin(dialog, kXSpin, 0, context->maximum_x, context->x);
        set_spin(dialog, kTargetsSpin, 0, context->maximum_targets, context->targets);
    }
    refresh_card_159_outputs(dialog);
    focus_duel_dialog_ok(dialog);
    if (HWND done = ValdrenneGetDlgItem(dialog, IDOK))
        SetWindowLongA(done, GWL_STYLE, GetWindowLongA(done, GWL_STYLE) | static_cast<LONG>(WS_BORDER));
}

void finish(HWND dialog, INT_PTR result)
{
    cleanup_card_159_dialog_resources();
    ValdrenneEndDialog(dialog, result);
}

void done(HWND dialog)
{
    Card159Context* context = g_card159_context;
    int x = 0, targets = 0;
    // Both positions are read before either is judged, so two bad fields are both reset in one
    // pass.
    const bool x_valid = spin_position(dialog, kXSpin, &x);
    const bool targets_valid = spin_position(dialog, kTargetsSpin, &targets);
    if (!x_valid || !targets_valid) {
        // A word or a number out of range typed into a field: the initial value comes back, and the human
        // looks again.
        if (!x_valid && context != nullptr) set_spin(dialog, kXSpin, 0, context->maximum_x, context->x);
        if (!targets_valid && context != nullptr)
            set_spin(dialog, kTargetsSpin, 0, context->maximum_targets, context->targets);
        refresh_card_159_outputs(dialog);
        return;
    }
    if (context != nullptr) {
        context->x = x;
        context->targets = targets;
        context->damage_per_target = calculate_card_159_damage_per_target(x, targets);
    }
    finish(dialog, 1);
}

void paint(HWND dialog)
{
    // BeginPaint and EndPaint stay paired even when nothing is drawn; otherwise the area would
    // remain invalid and WM_PAINT would keep coming.
    PAINTSTRUCT ps;
    HDC dc = ValdrenneBeginPaint(dialog, &ps);
    if (dc != nullptr) {
        ApplyCardArtPaletteToDc(dc);
        const int card = g_card159_card_id;
        // The card id is used as an index into the card storage, so -1 or an id past the available
        // slots draws no card.
        if (card >= 0 && card < global_available_slots) {
            const RECT rect = duel_dialog_control_rect(dialog, kCard);
            DrawFullCard(dc, &rect, &global_raw_cards_storage[card], 0, kArtFlags, 0, g_ui_artist_line);
        }
    }
    ValdrenneEndPaint(dialog, &ps);
}

void show_card_under(HWND dialog, LPARAM lparam)
{
    if (g_card159_card_id == -1 || g_duel_windows.full_card == nullptr) return;
    if (duel_dialog_point_in(duel_dialog_control_rect(dialog, kCard), duel_dialog_mouse_point(lparam)))
        SendMessageA(g_duel_windows.full_card, kShowCard, static_cast<WPARAM>(g_card159_card_id), 0);
}

INT_PTR static_colour(HDC dc, HWND control)
{
    ApplyCardArtPaletteToDc(dc);
    SetTextColor(dc, PALETTEINDEX(ValdrenneGetFocus() == control ? kFocusColour : kLabelColour));
    SetBkMode(dc, TRANSPARENT);
    const int id = GetDlgCtrlID(control);
    // The three figures change while the dialog is open, so a solid brush wipes the old digits.
    // Other labels get the null brush and let the dialog's background show through.
    if (id >= kDamagePerTarget && id <= kExtraCost) return reinterpret_cast<INT_PTR>(g_card159_look.brush);
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

}  // namespace

int calculate_card_159_damage_per_target(int x, int targets)
{
    if (x <= 0 || targets <= 0) return 0;
    // Integer division drops the remainder: X 7 with 3 targets leaves 7 - 3 + 1 = 5 to divide and
    // gives 1 to each target.
    const int damage = (x - targets + 1) / targets;
    return damage > 0 ? damage : 0;
}

void refresh_card_159_outputs(HWND dialog)
{
    int x = 0, targets = 0;
    // While a field holds an invalid entry the last figures stay in view; done deals with the
    // entry on OK.
    if (!spin_position(dialog, kXSpin, &x) || !spin_position(dialog, kTargetsSpin, &targets)) return;
    // For X 7 and 3 targets the figures are 5 to divide, 2 extra cost and 1 per target. They are
    // written as signed numbers because X 1 with 3 targets gives -1 to divide.
    SetDlgItemInt(dialog, kDamageToDivide, static_cast<UINT>(x - (targets - 1)), TRUE);
    SetDlgItemInt(dialog, kExtraCost, static_cast<UINT>(targets - 1), TRUE);
    SetDlgItemInt(dialog, kDamagePerTarget, static_cast<UINT>(calculate_card_159_damage_per_target(x, targets)), TRUE);
}

void setup_card_159_dialog_resources()
{
    make_duel_dialog_look(&g_card159_look, "WINBK_Card159.pic", kButtonBrush, kLightPen, kDarkPen);
}

void cleanup_card_159_dialog_resources()
{
    free_duel_dialog_look(&g_card159_look);
}

int choose_card_159_options_dialog(int player, int internal_card_id, int maximum_x, int maximum_targets, int* x,
                            int* targets, int* damage_per_target)
{
    // These refusals come before the context is built, so the caller's three variables keep their
    // values.
    if (player == -1 || internal_card_id == -1 || x == nullptr || targets == nullptr || damage_per_target == nullptr)
        return 0;
    if (player == g_other_player && g_duel_network_state != 1) return 0;
    Card159Context context{maximum_x, maximum_targets, *x, *targets, 0, CardIDFromType(internal_card_id)};
    const INT_PTR result = DialogBoxParamA(nullptr, DAMAGE_SPLIT_DIALOG_ID, g_duel_windows.main,
                                           dlgproc_card_159_options, reinterpret_cast<LPARAM>(&context));
    g_card159_context = nullptr;
    g_card159_card_id = -1;
    // A loop ended under the dialog leaves its objects: they go here, and nothing is chosen.
    cleanup_card_159_dialog_resources();
    // Only done ends with 1. Cancel gives -2 and a dialog that could not be created gives -1, and
    // in both cases the caller's variables stay untouched.
    if (result != 1) return 0;
    *x = context.x;
    *targets = context.targets;
    *damage_per_target = context.damage_per_target;
    return 1;
}

INT_PTR dlgproc_card_159_options(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init(dialog, reinterpret_cast<Card159Context*>(lparam));
        // 0 keeps the focus that init put on the OK button; a nonzero answer would let Windows
        // choose the control.
        return 0;
    case WM_ERASEBKGND:
        erase_duel_dialog_background(dialog, reinterpret_cast<HDC>(wparam), g_card159_look.picture, DKGRAY_BRUSH);
        return 1;
    case WM_PAINT:
        paint(dialog);
        return 1;
    case WM_DRAWITEM:
        return draw_duel_dialog_button(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), g_card159_look,
                                       PALETTEINDEX(kFocusColour), PALETTEINDEX(kButtonTextColour));
    case WM_CTLCOLORSTATIC:
        return static_colour(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_NOTIFY:
        // A spin control notifies before its position changes, so the refresh is posted and runs
        // after the change. The X field's id serves either spin, because the refresh reads both.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(kXEdit, EN_CHANGE), 0);
        return 1;
    case WM_COMMAND:
        if (HIWORD(wparam) == EN_CHANGE && (LOWORD(wparam) == kXEdit || LOWORD(wparam) == kTargetsEdit)) {
            refresh_card_159_outputs(dialog);
            return 1;
        }
        if (LOWORD(wparam) == IDOK) {
            done(dialog);
            return 1;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            finish(dialog, -2);
            return 1;
        }
        return 0;
    case WM_MOUSEMOVE:
        // Layout 2 shows the card on a right click, the other layouts as soon as the mouse is over
        // it.
        if (g_duel_interface_options.layout != 2) show_card_under(dialog, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_interface_options.layout == 2) show_card_under(dialog, lparam);
        return 0;
    default:
        return answer_common_duel_dialog_message(dialog, message, wparam, lparam);
    }
}
