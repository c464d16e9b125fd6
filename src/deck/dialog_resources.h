// The deck builder's modal dialogs: their shared values and the number dialog (resource 127) with which the
// card moves ask how many copies to move or sell.
#pragma once

#include "win32/win32_compat.h"

// Input and output of the dialogs, and the number dialog's caption.
extern int global_dlg_parameter;
extern int global_dlg_result;
extern char global_ask_x_dlg_title[52];

constexpr int DECK_DIALOG_NUMBER = 127;
constexpr int DECK_NUMBER_EDIT_ID = 1000;
constexpr int DECK_NUMBER_UPDOWN_ID = 1004;

// The number dialog: the edit shows global_dlg_parameter; OK stores the edit's number (decimal, at most nine
// characters, 0 when empty) in global_dlg_result and ends with 1; Cancel stores 0 and ends with 0.
INT_PTR dlgproc_AskX(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Opens the number dialog over the main window with the caption of line 1 of section (of "menus") and the
// initial value: 1 for OK (the number in global_dlg_result), 0 for Cancel, -1 when it cannot be opened.
int show_dialog_askx(const char* section, int initial);
