// Modal dialogs built in code: the registry of dialog builders, the "#32770" dialog class, the modal loop of
// DialogBoxParamA with its keyboard and mouse rules, the stack of open modal dialogs, the dialog template font
// and the dialog-item helpers.
//
// No dialog templates exist: each dialog id has a builder (a DialogFactory) registered at start-up that creates
// the dialog window with valdrenne_win32_create_dialog and fills it with controls. DialogBoxParamA runs a
// nested loop on ValdrenneGetMessageA, so the installed pump keeps the screen, input and timers running while
// a dialog is open; dialogs nest, and every level reads the one queue.
#pragma once

#include "win32/win32_compat.h"

#include <cstdint>

// Builds the dialog of a resource id; the id is the one requested (only its low 16 bits chose the builder).
// Answers the dialog window, or NULL to fall back to a blank dialog.
typedef HWND (*DialogFactory)(HINSTANCE instance, int resource_id, HWND owner);

struct DialogFactoryEntry {
    DialogFactoryEntry* next;  // newest first
    int32_t resource_id;       // matched against the requested id's low 16 bits
    DialogFactory factory;
};

// One open modal dialog; lives on the stack of its DialogBoxParamA call.
struct DialogFrame {
    DialogFrame* next;  // the outer dialog
    HWND dialog;
    DLGPROC procedure;
    INT_PTR result;
    int32_t ended;
};

#define VALDRENNE_DIALOG_CLASS "#32770"
#define VALDRENNE_DIALOG_STYLE 0x80C00000u  // WS_POPUP | WS_CAPTION: the caption is drawn by the ImGui bridge
#define VALDRENNE_DIALOG_EXTRA_BYTES 12

// 1 when registered; 0 for a NULL factory or when memory runs out. An id already present gets the new factory.
int valdrenne_win32_register_dialog_factory(int resource_id, DialogFactory factory);
void valdrenne_win32_set_dialog_factory();  // no effect
// A "#32770" window (registered on first use) with the dialog style; the owner becomes its parent.
HWND valdrenne_win32_create_dialog(HINSTANCE instance, HWND owner, LPCSTR title, int x, int y, int width,
                                   int height);

// The result given to ValdrenneEndDialog; 0 when the loop ended without one (a quit, or the end of the mode);
// -1 when not even a blank dialog could be made. A quit taken from the queue by the loop is posted again once
// the dialog is gone, so the loops outside end too.
INT_PTR DialogBoxParamA(HINSTANCE instance, int resource_id, HWND owner, DLGPROC procedure, LPARAM init_value);
// TRUE when the dialog is on the stack of open modal dialogs; the dialog itself is destroyed by its
// DialogBoxParamA once the loop notices.
BOOL ValdrenneEndDialog(HWND dialog, INT_PTR result);
// The innermost open modal dialog while it is a live window, else NULL.
HWND valdrenne_win32_active_dialog();
// Makes a font of the face and character height, gives it to the dialog and its direct children with
// WM_SETFONT, and keeps it as the dialog's template font (freed with the window). 0 when nothing was done.
int valdrenne_win32_set_dialog_template_font(HWND dialog, LPCSTR face_name, int size);

LRESULT dialog_window_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// ---- dialog items: an id with no item gives 0 and does nothing ----
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// *translated (when given) is TRUE only when the whole text was a number that fits in 32 bits.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckDlgButton(HWND dialog, int id, UINT state);
BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int checked_id);
