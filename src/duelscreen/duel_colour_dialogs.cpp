#include "duelscreen/duel_colour_dialogs.h"

#include <cstring>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/valdrenne_global_strings.h"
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

// ---- the colour choice ----
constexpr int kDialogValue = 8;  // the dialog's own window value: the default colour
constexpr int kPrompt = 1133, kBackToDefault = 1132;
constexpr int kButtons[6] = {1125, 1124, 1122, 1121, 1123, 1120};  // by colour index
constexpr int kLabels[6] = {1131, 1128, 1127, 1130, 1129, 1126};
constexpr int kColours = 6;
constexpr int kChoiceBrush = 198, kChoiceLightPen = 194, kChoiceDarkPen = 200;
constexpr int kChoiceTextColour = 49, kFocusColour = 191;

const char* const kSymbolNames[kColours] = {"QUESTMANA_Gray.pic",  "QUESTMANA_Black.pic", "QUESTMANA_Blue.pic",
                                            "QUESTMANA_Green.pic", "QUESTMANA_Red.pic",   "QUESTMANA_White.pic"};

DuelDialogLook g_choice_look;
HBITMAP g_choice_selection_picture = nullptr;
HBITMAP g_choice_symbols[kColours] = {};
int g_choice_selection = -1;
bool g_choice_answered = false;

bool allowed(int mask, int colour)
{
    return colour >= 0 && colour < kColours && (mask & (1 << colour)) != 0;
}

void select_colour(HWND dialog, int colour)
{
    // The old and the new selection are painted again; the layer repaints the whole dialog for either.
    InvalidateRect(dialog, nullptr, TRUE);
    g_choice_selection = colour;
    InvalidateRect(dialog, nullptr, TRUE);
}

void init_choice(HWND dialog, const ColourChoiceContext* context)
{
    const ColourChoiceContext none{"", 0, 0, 1, 0x3F};
    const ColourChoiceContext& c = context != nullptr ? *context : none;
    SetWindowLongA(dialog, kDialogValue, c.default_colour);
    setup_choose_color_dialog_resources();
    SetDlgItemTextA(dialog, IDOK, g_ui_button_ok);
    SetDlgItemTextA(dialog, IDCANCEL, g_ui_button_cancel);
    SetDlgItemTextA(dialog, kPrompt, c.prompt != nullptr ? c.prompt : "");
    if (!c.has_default) show_duel_dialog_control(dialog, kBackToDefault, false);
    focus_duel_dialog_ok(dialog);
    g_choice_selection = c.default_colour;
    for (int colour = 1; colour < kColours; ++colour) {
        const char* word = c.word_kind != 0 ? g_ui_color_words[UI_WORD_FORM_CAPITALISED][colour]
                                            : g_ui_land_words[UI_WORD_FORM_CAPITALISED][colour];
        SetDlgItemTextA(dialog, kLabels[colour], word);
    }
    SetDlgItemTextA(dialog, kLabels[0], g_ui_color_words[UI_WORD_FORM_CAPITALISED][0]);
    for (int colour = 0; colour < kColours; ++colour) {
        const bool shown = allowed(c.allowed_mask, colour);
        show_duel_dialog_control(dialog, kButtons[colour], shown);
        show_duel_dialog_control(dialog, kLabels[colour], shown);
    }
}

void end_choice(HWND dialog, INT_PTR result)
{
    cleanup_choose_color_dialog_resources();
    g_choice_answered = true;
    ValdrenneEndDialog(dialog, result);
}

bool label_visible(HWND dialog, int colour)
{
    HWND label = ValdrenneGetDlgItem(dialog, kLabels[colour]);
    return label != nullptr && IsWindowVisible(label);
}

void compose_choice(HWND dialog, HDC dc, const RECT& client)
{
    ApplyCardArtPaletteToDc(dc);
    erase_duel_dialog_background(dialog, dc, g_choice_look.picture, GRAY_BRUSH);
    RECT selected{};
    get_choose_color_selection_rect(&selected, dialog, g_choice_selection);
    if (selected.right > selected.left) {
        if (g_choice_selection_picture != nullptr) {
            DrawBitmapToRect(dc, &selected, g_choice_selection_picture);
        } else {
            HBRUSH frame = ValdrenneCreateSolidBrush(PALETTERGB(82, 140, 144));
            if (frame != nullptr) {
                FrameRect(dc, &selected, frame);
                ValdrenneDeleteObject(frame);
            }
        }
    }
    for (int colour = 0; colour < kColours; ++colour) {
        if (g_choice_symbols[colour] == nullptr || !label_visible(dialog, colour)) continue;
        const RECT button = duel_dialog_control_rect(dialog, kButtons[colour]);
        draw_masked_bitmap_left_half_to_rect(dc, &button, g_choice_symbols[colour]);
    }
    (void)client;
}

void erase_choice(HWND dialog, HDC dc)
{
    if (dc == nullptr) return;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    ApplyCardArtPaletteToDc(dc);
    DuelComposeSurface surface(client.right, client.bottom);
    if (surface.dc() == nullptr) {
        compose_choice(dialog, dc, client);
        return;
    }
    compose_choice(dialog, surface.dc(), client);
    ValdrenneBitBlt(dc, 0, 0, client.right, client.bottom, surface.dc(), 0, 0, SRCCOPY);
}

}  // namespace

// ---- the colour choice ---------------------------------------------------------------------------------------------

int work_out_default_colour(int default_colour, int allowed_mask)
{
    const int d = default_colour;
    if ((d >= 1 && d <= 5 && allowed(allowed_mask, d)) || (d == 0 && allowed(allowed_mask, 0))) return d;
    // White, blue, black, red, green: the order in which a colour is offered when the given one is not.
    for (int colour : {5, 2, 1, 4, 3})
        if (allowed(allowed_mask, colour)) return colour;
    if (d == 0) return d;
    return allowed(allowed_mask, 0) ? 0 : d;
}

int choose_a_color_dialog(int player, const char* prompt, int word_kind, int default_colour, int allowed_mask)
{
    // Only the six colours the dialog can show count; a mask without any of them leaves nothing to choose.
    const int mask = allowed_mask & 0x3F;
    if (mask == 0) return -1;
    int only = -1, count = 0;
    for (int colour = 0; colour < kColours; ++colour)
        if (allowed(mask, colour)) {
            only = colour;
            ++count;
        }
    if (count == 1) return only;
    const int worked_out = work_out_default_colour(default_colour, mask);
    if (player != 0) return worked_out;
    ColourChoiceContext context{prompt, worked_out, 1, word_kind, mask};
    g_choice_answered = false;
    const INT_PTR result = DialogBoxParamA(nullptr, COLOUR_CHOICE_DIALOG_ID, g_duel_windows.main, dlgproc_choose_color,
                                           reinterpret_cast<LPARAM>(&context));
    if (!g_choice_answered) {
        cleanup_choose_color_dialog_resources();
        return worked_out;
    }
    return result < 0 ? -1 : static_cast<int>(result);
}

void setup_choose_color_dialog_resources()
{
    cleanup_choose_color_dialog_resources();
    make_duel_dialog_look(&g_choice_look, "WINBK_QuestMana.pic", kChoiceBrush, kChoiceLightPen, kChoiceDarkPen);
    g_choice_selection_picture = load_duel_art_picture("WINBK_QuestManaSelection.pic");
    for (int colour = 0; colour < kColours; ++colour) g_choice_symbols[colour] = load_duel_art_picture(kSymbolNames[colour]);
}

void cleanup_choose_color_dialog_resources()
{
    free_duel_dialog_look(&g_choice_look);
    if (g_choice_selection_picture != nullptr) delete_and_close_object(g_choice_selection_picture);
    g_choice_selection_picture = nullptr;
    for (HBITMAP& symbol : g_choice_symbols) {
        if (symbol != nullptr) delete_and_close_object(symbol);
        symbol = nullptr;
    }
}

void get_choose_color_selection_rect(RECT* out, HWND dialog, int colour)
{
    if (out == nullptr) return;
    *out = RECT{0, 0, 0, 0};
    if (colour < 0 || colour >= kColours) return;
    const RECT button = duel_dialog_control_rect(dialog, kButtons[colour]);
    const RECT label = duel_dialog_control_rect(dialog, kLabels[colour]);
    UnionRect(out, &button, &label);
    out->top -= 10;
    out->bottom += 10;
}

int choose_color_selection()
{
    return g_choice_selection;
}

int choose_color_button(int colour)
{
    return colour >= 0 && colour < kColours ? kButtons[colour] : -1;
}

int choose_color_of_button(int id)
{
    for (int colour = 0; colour < kColours; ++colour)
        if (kButtons[colour] == id) return colour;
    return -1;
}

INT_PTR dlgproc_choose_color(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_choice(dialog, reinterpret_cast<const ColourChoiceContext*>(lparam));
        return 0;
    case WM_ERASEBKGND:
        erase_choice(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_DRAWITEM:
        return draw_duel_dialog_button(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), g_choice_look,
                                       PALETTEINDEX(kFocusColour), PALETTEINDEX(kChoiceTextColour));
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTEINDEX(kChoiceTextColour));
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == IDOK) {
            end_choice(dialog, g_choice_selection);
        } else if (id == IDCANCEL) {
            end_choice(dialog, -2);
        } else if (id == kBackToDefault) {
            select_colour(dialog, static_cast<int>(GetWindowLongA(dialog, kDialogValue)));
            if (HWND ok = ValdrenneGetDlgItem(dialog, IDOK)) ValdrenneSetFocus(ok);
        } else if (choose_color_of_button(id) != -1) {
            select_colour(dialog, choose_color_of_button(id));
        } else {
            return 0;
        }
        return 1;
    }
    case WM_LBUTTONDOWN:
        SendMessageA(dialog, WM_SYSCOMMAND, 0xF012, 0);
        return 1;
    case WM_BUTTON_FOCUS_CHANGED:
        follow_duel_dialog_button_focus(dialog, wparam, lparam);
        return 1;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTEISCHANGING:
    case WM_PALETTECHANGED:
        return handle_button_palette_message(dialog, message, wparam, lparam);
    default:
        return 0;
    }
}
