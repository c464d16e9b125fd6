// The duel's prompt window (TOLVA_TellUserClass): the one-line strip that says what the duel expects, with up
// to two buttons beside the text whose press answers the waiting request as a command, and the owner-draw
// button painter the duel's option-style dialogs share.
#pragma once

#include "duelscreen/duel_screen_windows.h"
#include "win32/win32_compat.h"

constexpr int PROMPT_BUTTON_FIRST = 1;   // control id and flag bit 0: the first answer (card -1)
constexpr int PROMPT_BUTTON_SECOND = 2;  // control id and flag bit 1: the second answer (card -2)
constexpr int PROMPT_TEXT_CHARS = 199;

// The keyboard's answers: the Esc value and the Enter value when both buttons show (1 and 2).
extern int g_tell_user_button_state;
extern int g_tell_user_default_button_state;

// Nonzero when the class was registered and its fonts, pens and brush exist (the picture may be missing).
int register_TOLVA_TellUserClass(const char* class_name);
void destroy_TOLVA_TellUserClass(const char* class_name);
LRESULT wndproc_TOLVA_TellUserClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Shows the text with the buttons the flags ask for (bit 0 the first, bit 1 the second), sizes the window
// to the text and places it; a null or empty text hides it.
void set_duel_prompt_context(HWND prompt_window, const char* text, int flags);
// The same on the duel's prompt window without buttons (the engine's and the cards' plain messages).
void set_duel_prompt_text(const char* text);
// The same call, for the card windows' refusals shown for a moment.
void display_duel_prompt_text(const char* text);
// Moves the window's top-left corner to the bottom-left corner of the opponent's territory, raised by half the
// strip's height: the strip always straddles the two territories.
void position_duel_prompt_context_window(HWND window);
// The widest the strip may be: from its place to the right edge of the duel's main window, less the room of
// the opponent's territory's menu button at that end (0 without a main window).
int prompt_room_on_screen(HWND window);
// Prepares a DC of the window for the prompt's text: its font, the rectangle cut to the text's room (right of
// the visible buttons) and a mapping 20 logical units high, or higher for a text that is drawn smaller to fit
// the screen. The caller saves and restores the DC.
void setup_duel_prompt_context_text_dc(HWND window, HDC dc, RECT* rect);
// Keeps the duel's visible floating windows in one stacking order (bottom to top): the full-size card, the
// hands, the sword-and-shield strip, the attack window, the spell chain, the prompt and the player directive.
void restack_duel_child_windows();

// Paints an owner-drawn push button with draw_item: the brush, the two bevel pens, the text colour and the
// caption centred on one line.
int draw_owner_draw_button_centered(const DRAWITEMSTRUCT* item, HBRUSH brush, HPEN first_pen, HPEN second_pen,
                                    COLORREF text_colour, int focus);
