// The palette-aware window-procedure library of the duel screen's and the deck builder's windows and dialogs:
// the shared answer to the three palette messages, and a subclass of the button class that reports focus
// changes to its parent as message 1224 (WM_USER + 200) with wParam = the button gaining the focus and
// lParam = the button losing it (each NULL when that window is no button).
#pragma once

#include "win32/win32_compat.h"

#define WM_BUTTON_FOCUS_CHANGED (WM_USER + 200)

// The card-art palette, made by the card-art library when it sets up its objects; NULL before that. The
// handler here selects and realises it, never changes or frees it.
extern HPALETTE global_cart_art_hpalette;
// The button procedure the subclassed buttons pass every other message to; one for all of them.
extern WNDPROC global_wndproc_std_ButtonClass;

// 783 (WM_QUERYNEWPALETTE): selects and realises the card-art palette in the window's DC, invalidating the
// window when the realisation answers nonzero; answers 1. 784 and 785: invalidates the window (a top-level
// window reselects the palette first); 785 is passed on to every child. Any other message: 0, nothing done.
LRESULT handle_button_palette_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT wndproc_ButtonClass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Subclasses every "Button" window (class name compared ignoring case) below the given one. A button that is
// already subclassed is left as it is, so calling this twice on one dialog is harmless.
void change_buttonclass_wndproc(HWND window);
BOOL enum_child_palette_message_proc(HWND child, LPARAM value);
BOOL enumfunc_change_buttonclass_wndproc(HWND child, LPARAM value);
