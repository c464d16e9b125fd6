// Drawing and input of the built-in controls (BUTTON, STATIC, EDIT, LISTBOX, COMBOBOX, msctls_updown32; a
// SCROLLBAR is built-in but draws nothing) as ImGui widgets, inside the ImGui bridge's frame.
//
// A control is drawn at its screen rectangle from the state its own control messages answer, and the player's
// input on it becomes the same messages (BM_SETCHECK, LB_SETCURSEL, CB_SETCURSEL, UDM_SETPOS32, the window
// text) and the WM_COMMAND notifications a dialog procedure expects, posted to the control's parent:
//   BN_CLICKED     a push button, check box, radio button or owner-drawn button clicked
//   EN_CHANGE      an edit's text changed by typing, or an up-down position changed (from the buddy edit)
//   LBN_SELCHANGE  a list box or combo box selection made by a click (CBN_SELCHANGE has the same value)
//   LBN_DBLCLK     a list box item double-clicked
// Whether a control is drawn enabled is decided by the bridge's walk before it calls draw_builtin_control.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/win32_compat.h"

// Draws one built-in control and handles its input for this frame. Must run inside the bridge's ImGui window.
void draw_builtin_control(HWND window);

// Posts WM_COMMAND to the control's parent: wParam = code << 16 | the control id's low 16 bits, lParam = the
// control. Nothing for a control without a parent.
void send_control_command(HWND window, int code);

// The edit field takes the keyboard at its next frame, its text selected, as a dialog's field does when the
// dialog gives it the focus: what the player types then replaces the text. Other fields wait for a click.
void valdrenne_win32_imgui_give_field_keys(HWND edit);

// Draws the text (UTF-8) of a plain static control in the screen rectangle by the static style: SS_SIMPLE and
// SS_LEFTNOWORDWRAP draw the first line only; every other style wraps words, SS_CENTER and SS_RIGHT align the
// lines. The rectangle clips the text.
void draw_static_text(const char* text, const RECT* rect, uint32_t style, uint32_t colour);

// The text colour a dialog procedure chose for a static control through WM_CTLCOLORSTATIC on the control's
// device context, in ImGui packing; ImGui's text colour when the control has no device context.
uint32_t legacy_static_text_color(HWND window);

// ---- the parts behind them, for the bridge and the tests ----------------------------------------------------

// One line of a static text: the bytes [start, start + length) of the text are drawn, offset from the
// rectangle's left by x.
struct StaticTextLine {
    int32_t start;
    int32_t length;
    float x;
};
// Measures the width of the UTF-8 bytes [begin, end).
typedef float (*TextMeasure)(const char* begin, const char* end, void* user);
// Lays out the text of a static control of the style in a box of width x height: the lines that start above
// the bottom, each broken at the last blank that fits (never empty: a word wider than the box is cut), without
// trailing blanks, aligned by the style.
std::vector<StaticTextLine> layout_static_text(const char* text, uint32_t style, float width, float height,
                                               float line_height, TextMeasure measure, void* user);

// The dialog font a control's WM_GETFONT font matches (face ignoring case, height magnitude, loaded), or -1 when
// the control is drawn in ImGui's default font.
int dialog_font_index_for_control(HWND window);
