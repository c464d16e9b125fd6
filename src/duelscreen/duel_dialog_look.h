// What the duel's small modal dialogs share: a background picture from the duel art folder, a solid button
// brush and two bevel pens in card-art palette colours (stock objects standing in for any that cannot be
// made), all held only while the dialog is open; the stretched background; the owner-drawn OK and cancel
// buttons; the default button that follows the focus between them; and a control's rectangle.
#pragma once

#include "win32/win32_compat.h"

struct DuelDialogLook {
    HBITMAP picture = nullptr;
    HBRUSH brush = nullptr;  // never null once made: GRAY_BRUSH stands in
    COLORREF face = 0;       // the brush's colour (a palette index reference for a brush of the palette)
    HPEN pens[2] = {nullptr, nullptr};  // WHITE_PEN and BLACK_PEN stand in
    bool own_brush = false;
    bool own_pens[2] = {false, false};
};

// Loads the picture (null when missing) and makes the brush and pens of the palette indices; a negative brush
// index makes no brush (GRAY_BRUSH then). Frees what the look held before.
void make_duel_dialog_look(DuelDialogLook* look, const char* picture_name, int brush_index, int first_pen_index,
                           int second_pen_index);
// Frees what exists and empties the look; a second call does nothing.
void free_duel_dialog_look(DuelDialogLook* look);

// The picture stretched over the client area with the card-art palette, or the stock brush without one.
void erase_duel_dialog_background(HWND dialog, HDC dc, HBITMAP picture, int fallback_stock_brush);
// The owner-drawn button of the item with the look's brush and pens, no focus rectangle, the caption in the
// focus colour while the button has the focus and in the plain colour otherwise. A caption colour that does not
// stand out from the face at 3.5:1 is not written in: the focused caption then keeps the plain colour and the focus
// shows as the dotted rectangle, and a plain colour that would not read either gives way to black or white,
// whichever stands out more. 1 when drawn.
int draw_duel_dialog_button(const DRAWITEMSTRUCT* item, const DuelDialogLook& look, COLORREF focus_colour,
                            COLORREF plain_colour);
// The focus report of the subclassed buttons (wParam gaining, lParam losing): cancel becomes the default
// button when it gains the focus, else OK; both windows are repainted.
void follow_duel_dialog_button_focus(HWND dialog, WPARAM gaining, LPARAM losing);
// The messages every duel dialog answers alike: a press on its body drags it, a button's focus report moves the
// default button, the palette messages go to the buttons. Any other message answers 0 (not handled), so a dialog
// procedure ends its switch with it.
INT_PTR answer_common_duel_dialog_message(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Focus on OK, OK the default button, the buttons subclassed to report their focus changes.
void focus_duel_dialog_ok(HWND dialog);

// The control's rectangle in the dialog's client coordinates (empty for a missing control).
RECT duel_dialog_control_rect(HWND dialog, int id);
void show_duel_dialog_control(HWND dialog, int id, bool shown);
// The cursor point of a mouse message's lParam.
POINT duel_dialog_mouse_point(LPARAM lparam);
bool duel_dialog_point_in(const RECT& rect, POINT point);

// ---- room for long texts ------------------------------------------------------------------------------------
// A dialog's texts carry names (the opponent's, a card's) whose length the dialog cannot know when it is laid
// out: these measure a text as it will be drawn, in the window's own font, and make the room it needs below it.

// The height of the text drawn with DrawTextA and DT_WORDBREAK in `width` pixels, in the window's font.
int duel_dialog_wrapped_text_height(HWND window, const char* text, int width);
// The height of a static control's text as the ImGui bridge wraps it at the control's width, in its font; a
// little narrower than the control, as the bridge's own measure of the font may run a pixel wider per word.
int duel_dialog_static_text_height(HWND control);
// Makes the control `height` pixels high, when that is more than it has: every other control that starts below
// its middle and shares some of its columns moves down by as much, and the dialog grows by what its lowest
// control went down (staying on the screen). Answers how much the control grew.
int grow_duel_dialog_control(HWND dialog, int id, int height);
