/*
 * Runs the duel options dialog: it loads the saved options into the controls and, on OK, reads the
 * controls back into the shared options and saves them. Small tables tie control ids to option
 * fields and colours, so filling and reading stay in step. The brush, pens and picture are built
 * when the dialog opens, serve its painting messages and are released before OK or cancel ends it.
 * They live in one static object, so two of these dialogs cannot be open at once.
 */
#include "duelscreen/duel_options_dialog.h"

#include "art/palette.h"
#include "data/global_other.h"
#include "data/valdrenne_global_strings.h"
#include "duelscreen/duel_dialog_look.h"
#include "win32/buttonclass.h"
#include "win32/gdi_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kTitle = 1060, kLayoutLabel = 1061, kStandard = 1062, kAdvanced = 1063, kTerritoryLabel = 1075;
// Each range must stay consecutive, since CheckRadioButton clears the whole span. The type ids
// 1076 to 1078 stand for types 0 to 2.
constexpr int kColourFirst = 1069, kColourLast = 1074, kTypeFirst = 1076, kTypeLast = 1078;
constexpr int kButtonBrush = 54, kLightPen = 186, kDarkPen = 22;
constexpr int kFocusColour = 191, kTextColour = 1, kTitleColour = 7;

// Control and its line of "DIALOG_DUELOPTIONS", in the order of the section.
constexpr int kLabelled[19] = {1060, 1061, 1062, 1063, 1080, 1065, 1067, 1066, 1079, 1075,
                               1069, 1070, 1071, 1072, 1073, 1074, 1076, 1077, 1078};

// The member pointer lets one loop fill the boxes and another read them; a new check box needs an
// entry in kChecks and its label in kLabelled.
struct CheckOption {
    int id;
    int32_t DuelInterfaceOptions::*field;
};
constexpr CheckOption kChecks[] = {
    {1080, &DuelInterfaceOptions::show_coin_flips},
    {1065, &DuelInterfaceOptions::show_cue_cards},
    {1067, &DuelInterfaceOptions::show_abilities_on_cards},
    {1066, &DuelInterfaceOptions::show_power_toughness_on_cards},
    {1079, &DuelInterfaceOptions::see_next_draws_at_end_of_duel},
};

struct ColourRadio {
    int id, colour;
};
// The ids do not follow the colour numbers, so the pairs must be looked up. 1074 is left out on
// purpose of the lookups: it stands for no fixed colour, stored as -1.
constexpr ColourRadio kColours[] = {{1071, 1}, {1070, 2}, {1073, 3}, {1072, 4}, {1069, 5}};

DuelDialogLook g_options_look;

void init(HWND dialog)
{
    make_duel_dialog_look(&g_options_look, "WINBK_Options.pic", kButtonBrush, kLightPen, kDarkPen);
    for (int line = 0; line < 19; ++line) SetDlgItemTextA(dialog, kLabelled[line], g_ui_duel_option_labels[line]);
    SetDlgItemTextA(dialog, IDOK, g_ui_button_ok);
    SetDlgItemTextA(dialog, IDCANCEL, g_ui_button_cancel);
    // What the dialog shows is what the registry holds: an unsaved change made elsewhere is dropped here.
    LoadDuelInterfaceRegistryOptions();
    const DuelInterfaceOptions& o = g_duel_interface_options;
    // A layout other than 1 shows as advanced, and OK then stores it as 2.
    CheckRadioButton(dialog, kStandard, kAdvanced, o.layout == 1 ? kStandard : kAdvanced);
    for (const CheckOption& check : kChecks) CheckDlgButton(dialog, check.id, o.*check.field ? BST_CHECKED : 0);
    CheckRadioButton(dialog, kColourFirst, kColourLast, duel_options_colour_radio(o.player_territory_color));
    // A type other than 0 or 1 selects the last radio button, so OK turns an out-of-range value
    // into 2.
    const int type = o.player_territory_type == 0 ? kTypeFirst : o.player_territory_type == 1 ? kTypeFirst + 1 : kTypeLast;
    CheckRadioButton(dialog, kTypeFirst, kTypeLast, type);
    focus_duel_dialog_ok(dialog);
}

void take_options(HWND dialog)
{
    DuelInterfaceOptions& o = g_duel_interface_options;
    o.layout = IsDlgButtonChecked(dialog, kStandard) == BST_CHECKED ? 1 : 2;
    for (const CheckOption& check : kChecks) o.*check.field = IsDlgButtonChecked(dialog, check.id) == BST_CHECKED ? 1 : 0;
    // Stays -1 when the checked button has no entry in kColours: 1073 gives 3, while 1074 leaves
    // -1.
    o.player_territory_color = -1;
    for (const ColourRadio& radio : kColours)
        if (IsDlgButtonChecked(dialog, radio.id) == BST_CHECKED) o.player_territory_color = radio.colour;
    if (IsDlgButtonChecked(dialog, kTypeFirst) == BST_CHECKED)
        o.player_territory_type = 0;
    else if (IsDlgButtonChecked(dialog, kTypeFirst + 1) == BST_CHECKED)
        o.player_territory_type = 1;
    else
        o.player_territory_type = 2;
    // Saved last, once the fields hold the new choices; the next opening reloads them from the
    // registry.
    save_duel_interface_options_to_registry();
}

// Returns the brush for a control's background. The two group labels get the solid face brush; the
// others get the null brush, so the dialog's picture shows through. A focused control is marked by
// its text colour alone.
INT_PTR control_colour(HWND dialog, HDC dc, HWND control)
{
    ApplyCardArtPaletteToDc(dc);
    SetBkMode(dc, TRANSPARENT);
    const int id = GetDlgCtrlID(control);
    if (id == kTitle) {
        SetTextColor(dc, PALETTEINDEX(kTitleColour));
    } else if (id == kLayoutLabel || id == kTerritoryLabel) {
        SetTextColor(dc, PALETTEINDEX(kTextColour));
        return reinterpret_cast<INT_PTR>(g_options_look.brush);
    } else {
        SetTextColor(dc, PALETTEINDEX(ValdrenneGetFocus() == control ? kFocusColour : kTextColour));
    }
    (void)dialog;
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

}  // namespace

// An unlisted colour falls back to the last button: 4 gives 1072, while -1 or 0 gives 1074.
int duel_options_colour_radio(int player_territory_color)
{
    for (const ColourRadio& radio : kColours)
        if (radio.colour == player_territory_color) return radio.id;
    return kColourLast;
}

// The reverse lookup: 1072 gives 4, and an id without a colour, such as 1074, gives -1.
int duel_options_colour_of_radio(int radio_id)
{
    for (const ColourRadio& radio : kColours)
        if (radio.id == radio_id) return radio.colour;
    return -1;
}

INT_PTR dlgproc_duel_interface_options(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init(dialog);
        // Zero tells the dialog manager to leave the focus where init() put it.
        return 0;
    case WM_ERASEBKGND:
        erase_duel_dialog_background(dialog, reinterpret_cast<HDC>(wparam), g_options_look.picture, GRAY_BRUSH);
        // Nonzero reports the background as erased, so the default fill does not paint over the
        // picture.
        return 1;
    case WM_DRAWITEM:
        return draw_duel_dialog_button(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), g_options_look,
                                       PALETTEINDEX(kFocusColour), PALETTEINDEX(kTextColour));
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        // For the colour messages a dialog procedure returns the brush itself as its result.
        return control_colour(dialog, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // The controls are read while the dialog still exists; the result 1 tells the caller
            // that the options were taken.
            take_options(dialog);
            free_duel_dialog_look(&g_options_look);
            ValdrenneEndDialog(dialog, 1);
            return 1;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            // Cancel writes nothing back, but the shared options keep the values init() loaded
            // from the registry.
            free_duel_dialog_look(&g_options_look);
            ValdrenneEndDialog(dialog, 0);
            return 1;
        }
        return 0;
    default:
        return answer_common_duel_dialog_message(dialog, message, wparam, lparam);
    }
}
