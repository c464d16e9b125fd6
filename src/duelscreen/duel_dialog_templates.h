// The duel's modal dialogs, built in code: the templates of the fifteen duel dialog ids (size, style,
// caption, font, controls) and the builder the Win32 layer calls for each of them.
#pragma once

#include <cstdint>

#include "win32/win32_compat.h"

struct DuelDialogControl {
    uint8_t class_index;  // 0 STATIC, 1 BUTTON, 2 EDIT, 3 LISTBOX, 4 icon button, 5 full card, 6 big-card choice, 7 up-down
    int16_t id;
    int16_t x, y, width, height;  // dialog units
    uint32_t style;               // WS_CHILD | WS_VISIBLE is added
};

struct DuelDialogTemplate {
    int id;
    int width, height;  // pixels; a dialog with a caption adds the caption height
    const char* caption;  // null: none
    uint32_t style;
    const char* font_face;
    int font_height;
    const DuelDialogControl* controls;
    int control_count;
};

// The template of a dialog id; null for an id that is not a duel dialog.
const DuelDialogTemplate* duel_dialog_template(int id);
// The fixed text of a control id ("" for ids without one).
const char* duel_dialog_control_text(int id);
const char* duel_dialog_control_class(int class_index);
// Dialog units to pixels: x and widths * 5 / 2, y and heights * 19 / 8.
inline int duel_dialog_x(int units) { return units * 5 / 2; }
inline int duel_dialog_y(int units) { return units * 19 / 8; }

// Registers create_duel_dialog for the duel's dialog ids; the runtime start-up calls it once.
void duel_register_dialog_resources();
// The builder: the dialog window with its controls, centred on the desktop; null for an unknown id or when
// the dialog window cannot be made.
HWND create_duel_dialog(HINSTANCE instance, int id, HWND owner);
