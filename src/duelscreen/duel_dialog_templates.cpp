/*
 * Describes the duel's dialogs as constant tables and builds a window from them on request. At
 * start-up duel_register_dialog_resources gives the Win32 layer one builder, create_duel_dialog,
 * under every id in kDialogs. Called with an id, the builder finds the template, makes the centred
 * frame window, creates the controls in row order and then sets the font. A control row holds
 * numbers alone: its text is looked up by control id and its window class by index, so a row,
 * kTexts and kClasses have to agree.
 */
#include "duelscreen/duel_dialog_templates.h"

#include "win32/font_faces.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_timers.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_geometry.h"

namespace {

constexpr uint32_t kPlain = 0x80800840;    // WS_POPUP | WS_BORDER | DS_CENTER | DS_SETFONT
constexpr uint32_t kCaption = 0x80C80840;  // the same with WS_CAPTION and WS_SYSMENU
// WM_USER + 111, the up-down control's UDM_SETRANGE32: wParam carries the lower limit and lParam
// the upper one.
constexpr UINT kUpDownSetRange32 = 1135;

// Each row is class index, id, x, y, width, height in dialog units, then style. The OK row {1, 1,
// 27, 95, 50, 14} lands at x 27 * 5 / 2 = 67, y 95 * 19 / 8 = 225, and is 125 by 33 pixels, which
// ends at 258 of the dialog's 275. The up-down 1103 starts at 104, where the edit field 1100 ends
// (64 + 40), so moving one means moving the other.
const DuelDialogControl k220[] = {
    {0, 1101, 27, 11, 113, 56, 0},
    {2, 1100, 64, 71, 40, 16, WS_BORDER},
    {7, 1103, 104, 71, 16, 16, 0},
    {1, 1, 27, 95, 50, 14, BS_OWNERDRAW},
    {1, 2, 88, 95, 50, 14, BS_OWNERDRAW},
};
// Each icon button has its label 24 units below its own top. The pairs follow position and not the
// order of the ids: button 1122 at (136, 73) goes with label 1127 at (126, 97), while 1121 at (33,
// 73) goes with 1130.
const DuelDialogControl k222[] = {
    {4, 1120, 85, 33, 20, 22, 0},
    {4, 1122, 136, 73, 20, 22, 0},
    {4, 1124, 111, 124, 20, 22, 0},
    {4, 1123, 58, 124, 20, 22, 0},
    {4, 1121, 33, 73, 20, 22, 0},
    {4, 1125, 86, 80, 20, 22, 0},
    {0, 1126, 76, 57, 39, 8, SS_CENTER},
    {0, 1127, 126, 97, 39, 8, SS_CENTER},
    {0, 1128, 101, 148, 39, 8, SS_CENTER},
    {0, 1129, 48, 148, 39, 8, SS_CENTER},
    {0, 1130, 23, 97, 39, 8, SS_CENTER},
    {0, 1131, 73, 104, 47, 8, SS_CENTER},
    {0, 1133, 13, 7, 165, 8, 0},
    {1, 1, 40, 182, 46, 14, BS_OWNERDRAW},
    {1, 2, 103, 182, 46, 14, BS_OWNERDRAW},
};
const DuelDialogControl k223[] = {
    {6, 1021, 111, 7, 102, 98, 0},
};
// WS_GROUP on 1032 and 1037 starts a new radio group there, so that a choice in one group leaves
// the other alone; rows must stay in this order for that. The sixth colour, 1864, lies outside the
// run 1032 to 1036 and is missed by a range test over that run. The two boxes with id -1 match no
// entry of kTexts and so have an empty caption.
const DuelDialogControl k224[] = {
    {5, 1030, 7, 7, 182, 244, 0},
    {1, -1, 206, 7, 45, 79, BS_GROUPBOX},
    {1, 1032, 210, 17, 34, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {1, 1033, 210, 28, 30, 10, BS_AUTORADIOBUTTON},
    {1, 1034, 210, 39, 35, 10, BS_AUTORADIOBUTTON},
    {1, 1035, 210, 50, 29, 10, BS_AUTORADIOBUTTON},
    {1, 1036, 210, 61, 35, 10, BS_AUTORADIOBUTTON},
    {1, 1864, 210, 72, 39, 10, BS_AUTORADIOBUTTON},
    {1, -1, 261, 7, 94, 79, BS_GROUPBOX},
    {1, 1037, 266, 17, 46, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {1, 1038, 266, 28, 41, 10, BS_AUTORADIOBUTTON},
    {1, 1039, 266, 39, 61, 10, BS_AUTORADIOBUTTON},
    {1, 1040, 266, 50, 45, 10, BS_AUTORADIOBUTTON},
    {1, 1041, 266, 61, 86, 10, BS_AUTORADIOBUTTON},
    {1, 1042, 266, 72, 32, 10, BS_AUTORADIOBUTTON},
    {3, 1031, 206, 90, 143, 137, WS_VSCROLL | WS_BORDER | LBS_SORT | LBS_NOTIFY},
    {1, 1, 214, 237, 50, 14, BS_DEFPUSHBUTTON},
    {1, 2, 291, 237, 50, 14, BS_PUSHBUTTON},
};
// The options: each check box as high as its label's line with its descenders (a row's height of ten units), where
// nine put a label's descenders within a pixel of the box's foot.
const DuelDialogControl k225[] = {
    {0, 1060, 7, 11, 166, 8, 0},
    {1, 1061, 7, 25, 166, 37, BS_GROUPBOX},
    {1, 1062, 16, 35, 157, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {1, 1063, 16, 45, 157, 10, BS_AUTORADIOBUTTON},
    {1, 1080, 7, 66, 166, 10, BS_AUTOCHECKBOX},
    {1, 1065, 7, 78, 166, 10, BS_AUTOCHECKBOX},
    {1, 1067, 7, 89, 166, 10, BS_AUTOCHECKBOX},
    {1, 1066, 7, 100, 166, 10, BS_AUTOCHECKBOX},
    {1, 1079, 7, 111, 166, 10, BS_AUTOCHECKBOX},
    {1, 1075, 7, 125, 166, 78, BS_GROUPBOX},
    {1, 1069, 16, 138, 43, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {1, 1070, 16, 148, 46, 10, BS_AUTORADIOBUTTON},
    {1, 1071, 16, 158, 45, 10, BS_AUTORADIOBUTTON},
    {1, 1072, 16, 169, 44, 10, BS_AUTORADIOBUTTON},
    {1, 1073, 16, 178, 48, 10, BS_AUTORADIOBUTTON},
    {1, 1074, 16, 188, 108, 10, BS_AUTORADIOBUTTON},
    {1, 1076, 80, 140, 85, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {1, 1077, 80, 151, 85, 10, BS_AUTORADIOBUTTON},
    {1, 1078, 80, 162, 85, 10, BS_AUTORADIOBUTTON},
    {1, 1, 20, 212, 50, 14, BS_OWNERDRAW},
    {1, 2, 92, 212, 50, 14, BS_OWNERDRAW},
};
// Two columns, each a heading at y 32 over a text area at y 45, with the buttons to their right.
// There is OK but no control with id 2, so a lookup of a cancel button finds none.
const DuelDialogControl k227[] = {
    {0, 1090, 7, 7, 172, 8, 0},
    {0, 1095, 7, 32, 69, 8, 0},
    {0, 1097, 7, 45, 73, 114, 0},
    {0, 1094, 93, 32, 95, 8, 0},
    {0, 1096, 93, 45, 73, 114, 0},
    {0, 1091, 203, 7, 99, 26, SS_CENTER},
    {1, 1092, 211, 52, 73, 20, BS_OWNERDRAW},
    {0, 1093, 209, 86, 86, 28, 0},
    {1, 1, 210, 164, 73, 20, BS_OWNERDRAW},
};
// Two radio groups of five, started by WS_GROUP on 1173 and 1178. kTexts names just their boxes
// 1171 and 1172, so the ten radio buttons are created with empty captions.
const DuelDialogControl k234[] = {
    {1, 1171, 113, 21, 66, 88, BS_GROUPBOX},
    {1, 1172, 186, 21, 66, 88, BS_GROUPBOX},
    {1, 1173, 121, 36, 55, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {1, 1174, 121, 50, 55, 10, BS_AUTORADIOBUTTON},
    {1, 1175, 121, 64, 55, 10, BS_AUTORADIOBUTTON},
    {1, 1176, 121, 78, 55, 10, BS_AUTORADIOBUTTON},
    {1, 1177, 121, 92, 55, 10, BS_AUTORADIOBUTTON},
    {1, 1178, 192, 36, 55, 10, WS_GROUP | BS_AUTORADIOBUTTON},
    {1, 1179, 192, 50, 55, 10, BS_AUTORADIOBUTTON},
    {1, 1180, 192, 64, 55, 10, BS_AUTORADIOBUTTON},
    {1, 1181, 192, 78, 55, 10, BS_AUTORADIOBUTTON},
    {1, 1182, 192, 92, 55, 10, BS_AUTORADIOBUTTON},
    {0, 1170, 7, 13, 92, 134, 0},
    {1, 1, 118, 133, 50, 14, BS_OWNERDRAW},
    {1, 2, 179, 133, 50, 14, BS_OWNERDRAW},
};
const DuelDialogControl k235[] = {
    {0, 1201, 7, 6, 118, 8, 0},
    {0, 1203, 7, 20, 54, 77, 0},
    {0, 1202, 7, 105, 118, 8, 0},
    {0, 1200, 7, 119, 54, 77, 0},
};
// Both edit fields touch their up-down: 196 + 26 = 222 for 1232 and 1231, 178 + 26 = 204 for 1234
// and 1235. The builder sets no range for these two, as it does for 1103 of dialog 220.
const DuelDialogControl k239[] = {
    {0, 1240, 120, 47, 62, 19, 0},
    {2, 1232, 196, 48, 26, 14, WS_BORDER},
    {7, 1231, 222, 48, 14, 14, 0},
    {0, 1233, 237, 51, 37, 8, 0},
    {0, 1241, 143, 67, 24, 8, 0},
    {0, 1238, 173, 66, 25, 11, WS_BORDER},
    {0, 1242, 143, 79, 93, 8, 0},
    {0, 1239, 239, 78, 25, 11, WS_BORDER},
    {0, 1243, 120, 101, 42, 8, 0},
    {2, 1234, 178, 98, 26, 14, WS_BORDER},
    {7, 1235, 204, 98, 14, 14, 0},
    {0, 1236, 218, 101, 37, 8, 0},
    {0, 1244, 120, 125, 89, 23, 0},
    {0, 1237, 212, 127, 25, 11, WS_BORDER},
    {1, 1, 130, 155, 50, 14, BS_OWNERDRAW},
    {1, 2, 192, 155, 50, 14, BS_OWNERDRAW},
    {0, 1230, 11, 22, 103, 172, 0},
};
const DuelDialogControl k240[] = {
    {0, 1051, 7, 7, 137, 9, 0},
    {0, 1052, 7, 31, 137, 8, 0},
};
const DuelDialogControl k243[] = {
    {0, 1210, 7, 36, 110, 20, 0},
    {0, 1211, 7, 7, 110, 8, 0},
};
// The two choices carry ids of their own, 1221 and 1222; neither id 1 nor id 2 exists here.
const DuelDialogControl k244[] = {
    {0, 1220, 6, 18, 104, 22, 0},
    {1, 1221, 33, 76, 50, 14, BS_OWNERDRAW},
    {1, 1222, 33, 101, 50, 14, BS_OWNERDRAW},
    {0, 1223, 6, 43, 104, 28, 0},
};
// The end of a duel: the result across the top, and the two next cards side by side under their texts, each large
// enough for every text of it to read (its title, type line, rules and figures), the whole narrow enough to leave
// the card view at the screen's left in sight; the texts keep clear of the backdrop's corner ornaments, which stand
// some ten units in.
const DuelDialogControl k246[] = {
    {0, 1251, 8, 24, 94, 34, 0},
    {0, 1253, 6, 60, 96, 152, 0},
    {0, 1250, 106, 24, 94, 34, 0},
    {0, 1254, 104, 60, 96, 152, 0},
    {0, 1252, 16, 8, 176, 10, 0},
    {1, 1255, 8, 216, 50, 14, BS_OWNERDRAW},
    {1, 1256, 106, 216, 50, 14, BS_OWNERDRAW},
};
// The save command's notice in a duel of the adventure: its message and OK.
const DuelDialogControl k251[] = {
    {0, 1251, 16, 13, 159, 60, 0},
    {1, 1, 70, 80, 50, 14, BS_OWNERDRAW},
};
const DuelDialogControl k249[] = {
    {0, 1026, 1, 1, 62, 44, 0},
};

// Expands to two initialisers, the table and its row count, which fill the last two fields of a
// template. The argument must be the array itself: with a pointer, sizeof would give a wrong
// count.
#define CONTROLS(table) table, static_cast<int>(sizeof(table) / sizeof(table[0]))

// Sizes are in pixels and leave out the caption bar. Caption text and kCaption go together: the
// text makes the builder add the bar's height, the style gives the window the bar. Dialog 233 has
// no controls, hence its null table and count 0.
const DuelDialogTemplate kDialogs[] = {
    {220, 465, 275, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k220)},
    {222, 482, 489, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k222)},
    {223, 550, 401, nullptr, kPlain, kDialogFaceName, 23, CONTROLS(k223)},
    {224, 907, 612, "Browse (pick a card)", kCaption, kSansSerifFaceName, 15, CONTROLS(k224)},
    {225, 450, 553, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k225)},
    {227, 790, 489, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k227)},
    {233, 452, 187, "<title>", kCaption, kSansSerifFaceName, 15, nullptr, 0},
    {234, 660, 384, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k234)},
    {235, 330, 491, nullptr, kPlain, kDialogFaceName, 23, CONTROLS(k235)},
    {239, 707, 517, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k239)},
    {240, 377, 294, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k240)},
    {243, 310, 144, nullptr, kPlain, kDialogFaceName, 30, CONTROLS(k243)},
    {244, 292, 356, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k244)},
    {246, 520, 560, nullptr, kPlain, kDialogFaceName, 23, CONTROLS(k246)},
    {249, 160, 125, nullptr, kPlain, kDialogFaceName, 30, CONTROLS(k249)},
    {251, 465, 240, nullptr, kPlain, kDialogFaceName, 19, CONTROLS(k251)},
};

struct ControlText {
    int id;
    const char* text;
};

// Keyed by control id alone, not by dialog, so an entry applies wherever the id occurs: 1 and 2
// serve many dialogs, and an entry for 1251 would show in both 246 and 251.
const ControlText kTexts[] = {
    {1, "OK"}, {2, "Cancel"}, {1032, "Black"}, {1071, "Black"}, {1033, "Blue"}, {1070, "Blue"}, {1034, "Green"},
    {1073, "Green"}, {1035, "Red"}, {1072, "Red"}, {1036, "White"}, {1069, "White"}, {1037, "Creature"},
    {1038, "Artifact"}, {1039, "Enchantment"}, {1040, "Sorcery"}, {1041, "Instant/Interrupt"}, {1042, "Land"},
    {1060, "Duel Options"}, {1061, "Layout"}, {1062, "Standard"}, {1063, "Advanced"}, {1065, "Show cue cards"},
    {1066, "Show power/toughness on small cards"}, {1067, "Show abilities on small cards"}, {1074, "Deck colour"},
    {1075, "Your territory background"}, {1076, "Line drawing"}, {1077, "Pattern"}, {1078, "Mana symbols"},
    {1079, "See next draws at end of duel"}, {1080, "Show coin flip animations"}, {1092, "Take a mulligan"},
    {1171, "Change word:"}, {1172, "To:"}, {1221, "Play first"}, {1222, "Draw first"}, {1255, "Next round"},
    {1256, "Quit Gauntlet"}, {1864, "Multicolour"},
};

// The position is the class_index of the control rows, so entries may be added at the end but not
// reordered; the builder also tests for index 6 by number.
const char* const kClasses[] = {"STATIC",
                                "BUTTON",
                                "EDIT",
                                "LISTBOX",
                                "VAVIRIRUDU_IconButtonClass",
                                "TOLVAGAME_FullCardClass",
                                "TOLVAGAME_BigCardChoiceClass",
                                "msctls_updown32"};

}  // namespace

// A linear search that answers a pointer into the constant table; it stays valid for the whole run
// and is not the caller's to free.
const DuelDialogTemplate* duel_dialog_template(int id)
{
    for (const DuelDialogTemplate& dialog : kDialogs)
        if (dialog.id == id) return &dialog;
    return nullptr;
}

// Answers "" and not null for an unknown id; the builder relies on this when it looks at the first
// character.
const char* duel_dialog_control_text(int id)
{
    for (const ControlText& entry : kTexts)
        if (entry.id == id) return entry.text;
    return "";
}

const char* duel_dialog_control_class(int class_index)
{
    // An index past the table, such as 200 in a mistyped row, becomes a plain STATIC instead of a
    // read outside the array.
    if (class_index < 0 || class_index >= static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]))) return "STATIC";
    return kClasses[class_index];
}

void duel_register_dialog_resources()
{
    for (const DuelDialogTemplate& dialog : kDialogs) valdrenne_win32_register_dialog_factory(dialog.id, create_duel_dialog);
}

HWND create_duel_dialog(HINSTANCE instance, int id, HWND owner)
{
    const DuelDialogTemplate* dialog = duel_dialog_template(id);
    if (dialog == nullptr) return nullptr;
    RECT desktop{};
    ValdrenneGetClientRect(ValdrenneGetDesktopWindow(), &desktop);
    // The caption's height counts in the centring as well as in the window's height, so a
    // captioned dialog is centred as a whole.
    const int caption_height = dialog->caption != nullptr ? ValdrenneGetSystemMetrics(SM_CYCAPTION) : 0;
    // On a 1024 by 768 desktop dialog 220 (465 by 275) starts at x 559 / 2 = 279 and y 493 / 2 =
    // 246. A dialog larger than the desktop gets a negative position and runs over both edges
    // about equally.
    const int x = (desktop.right - desktop.left - dialog->width) / 2;
    const int y = (desktop.bottom - desktop.top - caption_height - dialog->height) / 2;
    HWND window = valdrenne_win32_create_dialog(instance, owner, dialog->caption != nullptr ? dialog->caption : "", x, y,
                                                dialog->width, caption_height + dialog->height);
    if (window == nullptr) return nullptr;
    // Replaces the whole style word, so any bit the window must have has to be in the template's
    // style.
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(dialog->style));
    for (int i = 0; i < dialog->control_count; ++i) {
        const DuelDialogControl& row = dialog->controls[i];
        const char* text = duel_dialog_control_text(row.id);
        // The big-card choice without a text is given a null name, not an empty string; 1021 of
        // dialog 223 is the one row this applies to.
        if (row.class_index == 6 && text[0] == '\0') text = nullptr;
        // Position and size are converted and rounded down one by one. For a child window the menu
        // argument carries the control id, and the cast through intptr_t keeps an id of -1
        // negative.
        ValdrenneCreateWindowExA(0, duel_dialog_control_class(row.class_index), text,
                                 row.style | WS_CHILD | WS_VISIBLE, duel_dialog_x(row.x), duel_dialog_y(row.y),
                                 duel_dialog_x(row.width), duel_dialog_y(row.height), window,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(row.id)), instance, nullptr);
    }
    // Comes after the loop, when the controls exist; placed above it, the call would meet a dialog
    // without children.
    valdrenne_win32_set_dialog_template_font(window, dialog->font_face, dialog->font_height);
    // Lets the up-down 1103 run from 0 to 2147483647. A Win32 up-down starts with the range 100 to
    // 0, in which the up arrow counts downwards.
    if (id == 220) SendDlgItemMessageA(window, 1103, kUpDownSetRange32, 0, 0x7FFFFFFF);
    return window;
}
