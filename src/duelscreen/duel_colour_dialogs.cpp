/*
 * Runs two modal dialogs of the duel: picking one colour, and picking a from-word and a to-word
 * for a text change. Each has an entry function that settles what it can without a window, then
 * passes a context block on its stack to the dialog procedure. WM_INITDIALOG loads the pictures
 * into file-level globals and fills the controls, painting and clicks work from those globals and
 * one integer kept in the dialog window, and the closing button frees the pictures before ending
 * the loop. Because the state is global, each dialog can be open only once at a time.
 */
#include "duelscreen/duel_colour_dialogs.h"

#include <cstring>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/shared_resources.h"
#include "data/card_db.h"
#include "data/global_other.h"
#include "data/valdrenne_global_strings.h"
#include "duel/duel_globals.h"
#include "duelscreen/duel_dialog_look.h"
#include "duelscreen/duel_displayed_state.h"
#include "duelscreen/duel_full_card_view.h"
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
constexpr int kChoiceTextColour = 49, kFocusColour = 191, kChoiceLabelPlate = 196;

// The order here is the colour index used by both dialogs: 0 gray, 1 black, 2 blue, 3 green, 4
// red, 5 white. kButtons and kLabels follow it, and a mask holds colour n as bit 1 << n, so 0x24
// allows blue and white.
const char* const kSymbolNames[kColours] = {"QUESTMANA_Gray.pic",  "QUESTMANA_Black.pic", "QUESTMANA_Blue.pic",
                                            "QUESTMANA_Green.pic", "QUESTMANA_Red.pic",   "QUESTMANA_White.pic"};

DuelDialogLook g_choice_look;
HBITMAP g_choice_selection_picture = nullptr;
HBITMAP g_choice_symbols[kColours] = {};
// The colour index OK will answer, or -1 before a dialog has set it. It outlives the dialog, as
// closing does not reset it.
int g_choice_selection = -1;
// Tells a dialog closed through end_choice from one that failed to open or whose loop ended
// otherwise. The result number alone cannot, since 0 is also the answer for gray.
bool g_choice_answered = false;

// The range check comes first because shifting by a negative count or one past the width of int is
// undefined.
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
    // Kept in the window because the selection global changes with each click; the back-to-default
    // button reads the starting colour from here.
    SetWindowLongA(dialog, kDialogValue, c.default_colour);
    setup_choose_color_dialog_resources();
    SetDlgItemTextA(dialog, IDOK, g_ui_button_ok);
    SetDlgItemTextA(dialog, IDCANCEL, g_ui_button_cancel);
    SetDlgItemTextA(dialog, kPrompt, c.prompt != nullptr ? c.prompt : "");
    if (!c.has_default) show_duel_dialog_control(dialog, kBackToDefault, false);
    focus_duel_dialog_ok(dialog);
    g_choice_selection = c.default_colour;
    for (int colour = 1; colour < kColours; ++colour) {
        // Nonzero picks the colour words here, whereas the word-change dialog takes 0 for them.
        // The loop starts at 1 because colour 0 gets its colour word below whichever kind is asked
        // for.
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

// The one way out for OK and cancel. The result is a colour index for OK and -2 for cancel, and
// the flag must be set before the loop returns to choose_a_color_dialog, which tests it.
void end_choice(HWND dialog, INT_PTR result)
{
    cleanup_choose_color_dialog_resources();
    g_choice_answered = true;
    ValdrenneEndDialog(dialog, result);
}

// init_choice hides the label of a colour that is not allowed, so its visibility doubles as the
// record of what is on offer while painting; the mask itself is not kept after set-up.
bool label_visible(HWND dialog, int colour)
{
    HWND label = ValdrenneGetDlgItem(dialog, kLabels[colour]);
    return label != nullptr && IsWindowVisible(label);
}

// Paints back to front: the background, the mark around the selected colour, then the symbols, so
// that a symbol stays in sight on top of the selection picture. The words are not drawn here; the
// static controls paint them later over this layer.
void compose_choice(HWND dialog, HDC dc, const RECT& client)
{
    ApplyCardArtPaletteToDc(dc);
    erase_duel_dialog_background(dialog, dc, g_choice_look.picture, GRAY_BRUSH);
    RECT selected{};
    get_choose_color_selection_rect(&selected, dialog, g_choice_selection);
    // An index outside 0 to 5 gives an empty rectangle, and then no mark is drawn.
    if (selected.right > selected.left) {
        if (g_choice_selection_picture != nullptr) {
            DrawBitmapToRect(dc, &selected, g_choice_selection_picture);
            // The light word would not read on the light selection picture: it stands on a dark plate there.
            const RECT label = duel_dialog_control_rect(dialog, kLabels[g_choice_selection]);
            if (HBRUSH plate = ValdrenneCreateSolidBrush(PALETTEINDEX(kChoiceLabelPlate))) {
                ValdrenneFillRect(dc, &label, plate);
                ValdrenneDeleteObject(plate);
            }
        } else {
            // Without the selection picture a one-pixel frame still shows which colour is chosen.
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

// Builds the whole picture off screen and copies it over in one step, so the layers do not flicker
// as they are stacked. If no surface can be made, the same layers go straight to the window.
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
    // A permitted default is kept as it is. Otherwise the first permitted colour of the order
    // below wins: default 3 (green) with mask 0x06 skips white and gives 2, blue. Colour 0 is the
    // last resort, and if the mask permits nothing the default comes back unchanged, so a caller
    // must rule out an empty mask itself.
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
    // Counts the permitted colours and remembers the last one; with a count of one there is
    // nothing to ask, for either player. Mask 0x10 answers 4 without a window.
    int only = -1, count = 0;
    for (int colour = 0; colour < kColours; ++colour)
        if (allowed(mask, colour)) {
            only = colour;
            ++count;
        }
    if (count == 1) return only;
    const int worked_out = work_out_default_colour(default_colour, mask);
    // Only player 0 is shown the dialog; any other player gets the worked-out default at once.
    if (player != 0) return worked_out;
    // Lives on this stack frame, which is enough because DialogBoxParamA does not return until the
    // dialog has closed.
    ColourChoiceContext context{prompt, worked_out, 1, word_kind, mask};
    g_choice_answered = false;
    const INT_PTR result = DialogBoxParamA(nullptr, COLOUR_CHOICE_DIALOG_ID, g_duel_windows.main, dlgproc_choose_color,
                                           reinterpret_cast<LPARAM>(&context));
    // No button closed the dialog, so end_choice has not freed the pictures; they are freed here
    // and the default stands as the answer.
    if (!g_choice_answered) {
        cleanup_choose_color_dialog_resources();
        return worked_out;
    }
    // Cancel's -2 reaches the caller as -1, the same value as an empty mask gives.
    return result < 0 ? -1 : static_cast<int>(result);
}

void setup_choose_color_dialog_resources()
{
    // Frees what an earlier set-up may have left, so that loading again does not leak the bitmaps
    // whose handles are about to be overwritten.
    cleanup_choose_color_dialog_resources();
    make_duel_dialog_look(&g_choice_look, "WINBK_QuestMana.pic", kChoiceBrush, kChoiceLightPen, kChoiceDarkPen);
    g_choice_selection_picture = load_duel_art_picture("WINBK_QuestManaSelection.pic");
    for (int colour = 0; colour < kColours; ++colour) g_choice_symbols[colour] = load_duel_art_picture(kSymbolNames[colour]);
}

// May be called repeatedly: each bitmap handle is cleared once freed, and the painting code skips
// null handles.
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

// Spans the colour's button and its label, with 10 pixels more above and below. A button from y 40
// to 80 and a label from 84 to 100 give 30 to 110. A bad index leaves the rectangle empty, which
// compose_choice takes as no selection.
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

// Answers -1 for an id that is no colour button, which is how WM_COMMAND tells colour clicks from
// the rest.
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
        // Answering 0 keeps the focus that init_choice put on OK; a nonzero answer would let the
        // dialog manager move it to its own first control.
        return 0;
    case WM_ERASEBKGND:
        erase_choice(dialog, reinterpret_cast<HDC>(wparam));
        // Tells Windows the background is done, so the default erase does not paint over the
        // composed picture.
        return 1;
    case WM_DRAWITEM:
        return draw_duel_dialog_button(reinterpret_cast<const DRAWITEMSTRUCT*>(lparam), g_choice_look,
                                       PALETTEINDEX(kFocusColour), PALETTEINDEX(kChoiceTextColour));
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wparam);
        ApplyCardArtPaletteToDc(dc);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, PALETTEINDEX(kChoiceTextColour));
        // The transparent text mode and the null brush leave the composed background visible
        // behind the words.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == IDOK) {
            end_choice(dialog, g_choice_selection);
        } else if (id == IDCANCEL) {
            end_choice(dialog, -2);
        } else if (id == kBackToDefault) {
            // Restores the colour the dialog opened with and moves the focus to OK, leaving the
            // dialog open.
            select_colour(dialog, static_cast<int>(GetWindowLongA(dialog, kDialogValue)));
            if (HWND ok = ValdrenneGetDlgItem(dialog, IDOK)) ValdrenneSetFocus(ok);
        } else if (choose_color_of_button(id) != -1) {
            select_colour(dialog, choose_color_of_button(id));
        } else {
            return 0;
        }
        return 1;
    }
    default:
        return answer_common_duel_dialog_message(dialog, message, wparam, lparam);
    }
}

// ---- the word change -----------------------------------------------------------------------------------------------

namespace {

// The hidden kTargetCard control serves as a placeholder: its rectangle says where the card is
// painted and where the mouse counts as being over it.
constexpr int kTargetCard = 1170, kFromLabel = 1171, kToLabel = 1172;
// The two groups take adjoining id ranges, 1173 to 1177 for from and 1178 to 1182 for to, so an id
// minus its group's first id is the radio index.
constexpr int kFromFirst = 1173, kToFirst = 1178, kGroupSize = 5;
// Radio order in each group: white, blue, black, red, green; their colour index and bit.
constexpr int kRadioColour[kGroupSize] = {5, 2, 1, 4, 3};
constexpr int kWordBrush = 118, kWordLightPen = 179, kWordDarkPen = 78;
constexpr int kWordLabelColour = 152, kWordFocusColour = 191, kWordPressedColour = 198;
constexpr int kWordArtFlags = 17;
constexpr UINT kShowCard = 1025;

DuelDialogLook g_word_look;
// The target's player and slot and the card id shown there, read once when the dialog opens.
// Painting and the mouse handling use these copies; a card id of -1 means no card is drawn or
// previewed.
int g_word_target[2] = {-1, -1};
int g_word_card_id = -1;

// Turns a radio position into its colour bit: index 0, white, gives 1 << 5 = 0x20, and index 4,
// green, gives 0x08.
int radio_bit(int index)
{
    return 1 << kRadioColour[index];
}

// The low byte of the value holds the from bit and the next byte the to bit. OK needs both set and
// different: 0x0820 (white to green) enables it, 0x2020 (white to white) disables it. The word
// kind above bit 15 is masked away.
void enable_ok(HWND dialog, int value)
{
    const int from = value & 0xFF, to = (value >> 8) & 0xFF;
    if (HWND ok = ValdrenneGetDlgItem(dialog, IDOK)) ValdrenneEnableWindow(ok, from != 0 && to != 0 && from != to);
}

void init_word_change(HWND dialog, const WordChangeContext* context)
{
    const WordChangeContext none{"", 0, 0, -1, -1};
    const WordChangeContext& c = context != nullptr ? *context : none;
    setup_card_332_dialog_resources();
    SetDlgItemTextA(dialog, IDOK, g_ui_button_ok);
    SetDlgItemTextA(dialog, IDCANCEL, g_ui_button_cancel);
    const int lines = load_text_with_tab_escapes(duel_ui_strings_file(), "DIALOG_CHANGETEXT");
    char line[TEXT_LINE_BYTES];
    copy_loaded_text_line(line, sizeof(line), lines, 1);
    SetDlgItemTextA(dialog, kFromLabel, line);
    copy_loaded_text_line(line, sizeof(line), lines, 2);
    SetDlgItemTextA(dialog, kToLabel, line);
    SetWindowTextA(dialog, c.title != nullptr ? c.title : "");
    g_word_target[0] = c.target_player;
    g_word_target[1] = c.target_slot;
    g_word_card_id = get_displayed_card_id(c.target_player, c.target_slot);
    show_duel_dialog_control(dialog, kTargetCard, false);
    for (int i = 0; i < kGroupSize; ++i) {
        const int colour = kRadioColour[i];
        const char* word = c.word_kind == 0 ? g_ui_color_words[UI_WORD_FORM_CAPITALISED][colour]
                                            : g_ui_land_words[UI_WORD_FORM_CAPITALISED][colour];
        SetDlgItemTextA(dialog, kFromFirst + i, word);
        SetDlgItemTextA(dialog, kToFirst + i, word);
    }
    // The checked buttons must agree with the starting value below: the first from radio is white
    // and the last to radio is green.
    CheckRadioButton(dialog, kFromFirst, kFromFirst + kGroupSize - 1, kFromFirst);
    CheckRadioButton(dialog, kToFirst, kToFirst + kGroupSize - 1, kToFirst + kGroupSize - 1);
    // Packs the starting answer: from white 0x20, to green 0x08 in the second byte, and the word
    // kind from bit 16 up. Kind 1 gives 0x10820.
    const int value = (c.word_kind << 16) + 0x0820;
    SetWindowLongA(dialog, kDialogValue, value);
    enable_ok(dialog, value);
    focus_duel_dialog_ok(dialog);
}

void end_word_change(HWND dialog, INT_PTR result)
{
    cleanup_card_332_dialog_resources();
    ValdrenneEndDialog(dialog, result);
}

void compose_word_change(HWND dialog, HDC dc)
{
    ApplyCardArtPaletteToDc(dc);
    erase_duel_dialog_background(dialog, dc, g_word_look.picture, GRAY_BRUSH);
    if (g_word_card_id == -1) return;
    const RECT card = duel_dialog_control_rect(dialog, kTargetCard);
    const int id = g_word_card_id;
    // An id outside the card table passes on a null record instead of reading beyond the array.
    const RawCardRecord* record = id >= 0 && id < global_available_slots ? &global_raw_cards_storage[id] : nullptr;
    draw_displayed_full_card(dc, &card, record, g_word_target[0], g_word_target[1], kWordArtFlags,
                             g_duel_interface_options.expand_text_box_on_big_card);
}

void erase_word_change(HWND dialog, HDC dc)
{
    if (dc == nullptr) return;
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    ApplyCardArtPaletteToDc(dc);
    DuelComposeSurface surface(client.right, client.bottom);
    if (surface.dc() == nullptr) {
        compose_word_change(dialog, dc);
        return;
    }
    compose_word_change(dialog, surface.dc());
    ValdrenneBitBlt(dc, 0, 0, client.right, client.bottom, surface.dc(), 0, 0, SRCCOPY);
}

// Sends the card id to the full-card window when the mouse point lies in the painted card's
// rectangle. Without a card or that window it does nothing.
void show_target_under(HWND dialog, LPARAM lparam)
{
    if (g_word_card_id == -1 || g_duel_windows.full_card == nullptr) return;
    if (duel_dialog_point_in(duel_dialog_control_rect(dialog, kTargetCard), duel_dialog_mouse_point(lparam)))
        SendMessageA(g_duel_windows.full_card, kShowCard, static_cast<WPARAM>(g_word_card_id), 0);
}

INT_PTR word_change_colour(HWND dialog, HDC dc, HWND control)
{
    (void)dialog;
    ApplyCardArtPaletteToDc(dc);
    SetBkMode(dc, TRANSPARENT);
    const int id = GetDlgCtrlID(control);
    if (id == kFromLabel || id == kToLabel) {
        SetTextColor(dc, PALETTEINDEX(kWordLabelColour));
        return reinterpret_cast<INT_PTR>(g_word_look.brush);
    }
    // The radio that has the focus gets its own text colour, since no other focus mark is set
    // here.
    SetTextColor(dc, PALETTEINDEX(ValdrenneGetFocus() == control ? kWordFocusColour : kWordLabelColour));
    // The radio buttons' light words stand on the button brush, as the group labels do: on the bare parchment
    // they would not read.
    if (word_change_bit_of_radio(id) != 0) return reinterpret_cast<INT_PTR>(g_word_look.brush);
    return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
}

}  // namespace

// Looks for the radio whose single bit equals the argument: 0x04, blue, gives 1174. Zero, the gray
// bit or several bits together match nothing and give -1.
int word_change_from_radio(int colour_bit)
{
    for (int i = 0; i < kGroupSize; ++i)
        if (radio_bit(i) == colour_bit) return kFromFirst + i;
    return -1;
}

int word_change_to_radio(int colour_bit)
{
    for (int i = 0; i < kGroupSize; ++i)
        if (radio_bit(i) == colour_bit) return kToFirst + i;
    return -1;
}

// The reverse of the two lookups above: 1180 is index 2 of the to group, black, and gives 0x02.
// The answer 0 means the control is no radio, and both the painting and WM_COMMAND rely on that.
int word_change_bit_of_radio(int id)
{
    if (id >= kFromFirst && id < kFromFirst + kGroupSize) return radio_bit(id - kFromFirst);
    if (id >= kToFirst && id < kToFirst + kGroupSize) return radio_bit(id - kToFirst);
    return 0;
}

void setup_card_332_dialog_resources()
{
    make_duel_dialog_look(&g_word_look, "WINBK_ChangeText.pic", kWordBrush, kWordLightPen, kWordDarkPen);
}

void cleanup_card_332_dialog_resources()
{
    free_duel_dialog_look(&g_word_look);
}

int choose_card_332_colors_dialog(int player, const int* target_pair, const char* title, int value, int word_kind)
{
    // The other player gets no dialog unless the network state is 1. The answer is then a plain 1
    // or 0, depending on whether the value or the low 16 bits of the word kind are nonzero, and
    // not a packed pair of colours.
    if (player == g_other_player && g_duel_network_state != 1) return value != 0 || (word_kind & 0xFFFF) != 0 ? 1 : 0;
    WordChangeContext context{title, value, word_kind, target_pair != nullptr ? target_pair[0] : -1,
                              target_pair != nullptr ? target_pair[1] : -1};
    const INT_PTR result = DialogBoxParamA(nullptr, WORD_CHANGE_DIALOG_ID, g_duel_windows.main, dlgproc_card_332,
                                           reinterpret_cast<LPARAM>(&context));
    // OK always answers a value with both words set; anything else (cancel's -2, a loop ended under the dialog
    // with 0) is no change.
    cleanup_card_332_dialog_resources();
    // Forgets the card so that its id does not linger after the dialog has closed.
    g_word_card_id = -1;
    return result > 0 ? static_cast<int>(result) : -1;
}

INT_PTR dlgproc_card_332(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_word_change(dialog, reinterpret_cast<const WordChangeContext*>(lparam));
        return 0;
    case WM_ERASEBKGND:
        erase_word_change(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        const bool pressed = item != nullptr && (item->itemState & ODS_SELECTED) != 0;
        return draw_duel_dialog_button(item, g_word_look, PALETTEINDEX(pressed ? kWordPressedColour : kWordFocusColour),
                                       PALETTEINDEX(pressed ? kWordPressedColour : kWordLabelColour));
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        return word_change_colour(dialog, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_COMMAND: {
        const int id = LOWORD(wparam);
        if (id == IDOK) {
            // The answer is the whole packed value, word kind included, so a caller must mask out
            // the two colour bytes to read them.
            end_word_change(dialog, GetWindowLongA(dialog, kDialogValue));
            return 1;
        }
        if (id == IDCANCEL) {
            end_word_change(dialog, -2);
            return 1;
        }
        // A click replaces only its own group's byte. From 0x0820, choosing blue as the from word
        // gives 0x0804; choosing blue as the to word as well gives 0x0404, and enable_ok then
        // grays OK. A command from any other control leaves the value as it was and answers 0.
        int value = static_cast<int>(GetWindowLongA(dialog, kDialogValue));
        const int bit = word_change_bit_of_radio(id);
        if (bit != 0 && id < kToFirst)
            value = (value & ~0xFF) | bit;
        else if (bit != 0)
            value = (value & ~0xFF00) | (bit << 8);
        SetWindowLongA(dialog, kDialogValue, value);
        enable_ok(dialog, value);
        return bit != 0 ? 1 : 0;
    }
    case WM_MOUSEMOVE:
        // Layout 2 previews the card on a right click; the other layouts do so as soon as the
        // mouse moves over it.
        if (g_duel_interface_options.layout != 2) show_target_under(dialog, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        if (g_duel_interface_options.layout == 2) show_target_under(dialog, lparam);
        return 0;
    default:
        return answer_common_duel_dialog_message(dialog, message, wparam, lparam);
    }
}
