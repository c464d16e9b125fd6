// The deck builder's dialogs built in code: the builder of every dialog id, and the deck information, group
// move, extra cards, load deck and statistics dialogs with the wrappers that open them.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "data/card_db.h"
#include "data/checked_format.h"
#include "deck/checks.h"
#include "win32/winuser_focus.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deck_windows.h"
#include "deck/deckdll.h"
#include "deck/deckfile.h"
#include "deck/dialog_resources.h"
#include "win32/file_io.h"
#include "win32/legacy_io.h"
#include "win32/font_faces.h"
#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/wincontrols_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

// One child window of a dialog. Position and size are relative to the dialog's client area, and
// the id is the number the dialog procedures below use to reach the control, so the two must
// change together.
struct Control {
    const char* cls;
    int id;
    int x, y, w, h;
    DWORD style;
};

// One dialog as create_deck_dialog builds it. The height is that of the content: the builder adds
// to it before it makes the window. The face and size are applied to the finished dialog.
struct Template {
    int id;
    int width, height;
    DWORD style;
    const char* face;
    int size;
    std::vector<Control> controls;
};

const std::vector<Template>& templates()
{
    // Built on the first call and kept from then on, so the references handed out stay valid and
    // the table doesn't depend on the order in which other globals are set up.
    static const std::vector<Template> kTemplates = {
        {DECK_DIALOG_NUMBER, 171, 101, 0x80C80000, kTrebuchetFaceName, 12,
         {{"EDIT", 1000, 63, 13, 45, 30, 0x50800000}, {"msctls_updown32", 1004, 108, 13, 30, 30, 0x50000000},
          {"BUTTON", 1, 15, 58, 52, 23, 0x50000001}, {"BUTTON", 2, 90, 58, 67, 23, 0x50000000}}},
        {128, 246, 360, 0x80C80000, kDialogFaceName, 13,
         {{"LISTBOX", 1001, 7, 8, 232, 225, 0x50B0000A}, {"BUTTON", 1, 15, 316, 97, 23, 0x50000001},
          {"BUTTON", 2, 135, 316, 97, 23, 0x50000000}, {"BUTTON", 1007, 7, 241, 159, 16, 0x50000003},
          {"BUTTON", 1002, 15, 275, 97, 25, 0x50000000}, {"BUTTON", 1003, 135, 275, 97, 25, 0x50000000}}},
        // The date row holds the longest date the deck builder writes ("September 30, 2025") and the whole
        // "Edition:" label in the dialog face of 16; the edits of the other rows end where it ends.
        {DECK_DIALOG_DECKINFO, 425, 300, 0x80C80000, kDialogFaceName, 16,
         {{"EDIT", 1018, 97, 25, 321, 20, 0x50800000}, {"EDIT", 1015, 97, 50, 321, 20, 0x50800000},
          {"EDIT", 1016, 97, 75, 321, 20, 0x50800000}, {"EDIT", 1017, 97, 100, 321, 20, 0x50800000},
          {"EDIT", 1019, 97, 125, 155, 20, 0x50800000}, {"EDIT", 1023, 328, 125, 90, 20, 0x50800800},
          {"EDIT", 1020, 97, 175, 321, 83, 0x50800004}, {"COMBOBOX", 1027, 97, 150, 321, 23, 0x50000003},
          {"STATIC", 1028, 7, 25, 82, 16, 0x50000000}, {"STATIC", 1029, 7, 50, 82, 16, 0x50000000},
          {"STATIC", 1030, 7, 75, 82, 16, 0x50000000}, {"STATIC", 1031, 7, 100, 82, 16, 0x50000000},
          {"STATIC", 1032, 7, 125, 82, 16, 0x50000000}, {"STATIC", 1033, 7, 150, 82, 16, 0x50000000},
          {"STATIC", 1034, 7, 175, 82, 16, 0x50000000}, {"STATIC", 1035, 262, 125, 60, 16, 0x50000000},
          {"BUTTON", 1, 90, 266, 75, 23, 0x50000001}, {"BUTTON", 2, 262, 266, 75, 23, 0x50000000}}},
        // The table fills the top 600 rows, four fifths of its logical space in both directions, so that its texts
        // keep their shape and read at the deck builder's 1024 x 768; the strip below holds the OK button, so that a
        // player without a keyboard can close the dialog.
        {DECK_DIALOG_STATS, 800, 600 + DECK_STATS_BUTTON_BAND, 0x80C80000, kDialogFaceName, 16,
         {{"BUTTON", 1, 362, 600 + (DECK_STATS_BUTTON_BAND - 23) / 2, 75, 23, 0x50000001}}},
        // The list's caption runs across the dialog on one line.
        {DECK_DIALOG_EXTRA, 328, 251, 0x80C00000, kDialogFaceName, 13,
         {{"BUTTON", 1, 37, 216, 127, 23, 0x50000001}, {"BUTTON", 2, 202, 216, 90, 23, 0x50000000},
          {"STATIC", 1050, 14, 25, 300, 16, 0x50000000}, {"LISTBOX", 1043, 37, 50, 255, 158, 0x50A00103}}},
        {DECK_DIALOG_GROUPMOVE, 246, 226, 0x80C00000, kDialogFaceName, 13,
         {{"BUTTON", 1048, 67, 25, 142, 16, 0x50000003}, {"BUTTON", 1047, 67, 50, 142, 16, 0x50000003},
          {"BUTTON", 1046, 67, 75, 142, 16, 0x50000003}, {"BUTTON", 1045, 67, 100, 142, 16, 0x50000003},
          {"BUTTON", 1044, 67, 125, 142, 16, 0x50000003}, {"BUTTON", 1049, 67, 150, 135, 16, 0x50000003},
          {"BUTTON", 1, 15, 183, 90, 23, 0x50000001}, {"BUTTON", 2, 142, 183, 90, 23, 0x50000000}}},
        {DECK_DIALOG_LOAD, 513, 156, 0x80C80000, kDialogFaceName, 13,
         {{"STATIC", 65535, 13, 10, 70, 31, 0x50000000}, {"COMBOBOX", 1003, 91, 10, 388, 23, 0x50200103},
          {"BUTTON", 1, 91, 113, 75, 23, 0x50000001}, {"BUTTON", 2, 196, 113, 75, 23, 0x50000000}}},
    };
    return kTemplates;
}

// The background picture of the open dialog (one at a time: the deck builder's dialogs do not nest).
HBITMAP g_dialog_picture = nullptr;
// Made when the statistics dialog opens, replaced by the fitted font at the first successful fit,
// and deleted when the dialog closes.
HFONT g_stats_font = nullptr;

void load_background(const char* name)
{
    // A picture still held from before is deleted first, since the assignment below would lose its
    // handle.
    if (g_dialog_picture != nullptr) ValdrenneDeleteObject(g_dialog_picture);
    char path[DECKDLL_PATH_BYTES + 32];
    std::snprintf(path, sizeof path, "%s\\%s", deckdll_global_duelart_path, name);
    g_dialog_picture = load_pic(path);
}

void free_background()
{
    if (g_dialog_picture != nullptr) ValdrenneDeleteObject(g_dialog_picture);
    // Clearing the handle lets this run twice without a second delete, and keeps load_background
    // from deleting a picture that is already gone.
    g_dialog_picture = nullptr;
}

// Every dialog frees its background picture as it ends.
void close_dialog(HWND dialog, int result)
{
    free_background();
    ValdrenneEndDialog(dialog, result);
}

// One buffer serves both captions because the text is set on the first button before the second
// line is fetched. The statistics dialog has no IDCANCEL control, so there the second call finds
// nothing to label.
void ok_cancel_captions(HWND dialog)
{
    char caption[DECK_TEXT_LINE_BYTES];
    SetDlgItemTextA(dialog, IDOK, deckdll_text_line("menus", "OKCANCEL", 1, caption, sizeof caption));
    SetDlgItemTextA(dialog, IDCANCEL, deckdll_text_line("menus", "OKCANCEL", 2, caption, sizeof caption));
}

// Works in place: the write position never passes the read position, so no second buffer is
// needed. "A.B.C" becomes "ABC", and a text of nothing but dots becomes empty.
void remove_dots(char* text)
{
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in)
        if (*in != '.') *out++ = *in;
    *out = '\0';
}

// Turns a dialog that could not open into a message and the answer 0, the same answer as a cancel.
// Wrappers that test for 1 therefore treat both alike.
INT_PTR run_dialog(int id, DLGPROC procedure, const char* failure)
{
    const INT_PTR answer = DialogBoxParamA(deckdll_global_hinstance, id, deckdll_global_main_hwnd, procedure, 0);
    if (answer < 0) {
        ValdrenneMessageBoxA(deckdll_global_main_hwnd, failure, "", MB_OK);
        return 0;
    }
    return answer;
}

// The deck names the load dialog offers: every "*.dck" of the PlayDeck folder whose first line is ";" + a name
// of an existing "<name>.dck".
std::vector<std::string> loadable_deck_names()
{
    std::vector<std::string> names;
    const std::string folder = deckdll_playdeck_path;
    FindData found{};
    const intptr_t search = valdrenne_findfirst((folder + "\\*.dck").c_str(), &found);
    // A failed search has no handle to close, hence the return ahead of the loop and of
    // valdrenne_findclose.
    if (search == VALDRENNE_FIND_FAILED) return names;
    do {
        FILE* in = valdrenne_fopen((folder + "\\" + found.name).c_str(), "rb");
        // In a do-while loop, continue goes on to the condition, so a skipped file still advances
        // the search to the next one.
        if (in == nullptr) continue;
        char line[sizeof global_deckinfo.name] = "";
        const int first = std::fgetc(in);
        // The first line up to its end or the end of the file, cut to the deck name field.
        size_t n = 0;
        // A file that doesn't start with ";" yields EOF at once and reads no name. Characters
        // beyond the buffer are read but dropped, so an overlong line is cut and the loop still
        // ends at the line's end.
        for (int c = first == ';' ? std::fgetc(in) : EOF; c != EOF && c != '\n' && c != '\r'; c = std::fgetc(in))
            if (n + 1 < sizeof line) line[n++] = static_cast<char>(c);
        line[n] = '\0';
        valdrenne_fclose(in);
        if (first != ';' || n == 0) continue;
        // The file is opened just to learn whether it exists. A file old.dck starting with
        // ";Goblins" puts "Goblins" in the list if Goblins.dck is there; two files that name the
        // same deck give two entries.
        FILE* named = valdrenne_fopen((folder + "\\" + line + ".dck").c_str(), "rb");
        if (named == nullptr) continue;
        valdrenne_fclose(named);
        names.push_back(line);
    } while (valdrenne_findnext(search, &found) == 0);
    valdrenne_findclose(search);
    return names;
}

}  // namespace

// Builds the dialog whose template matches the id: first the window, then its controls in table
// order, then the font. An unknown id or a failed window gives nullptr; a control that can't be
// created is left out and the dialog still opens.
HWND create_deck_dialog(HINSTANCE instance, int id, HWND owner)
{
    for (const Template& t : templates()) {
        // Just the low 16 bits of the id are compared, so whatever the upper bits hold doesn't
        // prevent a match.
        if (t.id != (id & 0xFFFF)) continue;
        RECT desk{};
        ValdrenneGetClientRect(ValdrenneGetDesktopWindow(), &desk);
        // Centring uses the enlarged height. If the metric is 20 on a 1024 x 768 desktop, the 425
        // x 300 deck information dialog becomes 320 high and is placed at 299, 224.
        const int height = t.height + ValdrenneGetSystemMetrics(4);
        HWND dialog = valdrenne_win32_create_dialog(instance, owner, "", (desk.right - t.width) / 2,
                                                    (desk.bottom - height) / 2, t.width, height);
        if (dialog == nullptr) return nullptr;
        for (const Control& c : t.controls) {
            // For a child window the menu argument carries the control id, which is what the
            // GetDlgItem family of calls looks up later.
            HWND control = ValdrenneCreateWindowExA(0, c.cls, "", c.style, c.x, c.y, c.w, c.h, dialog,
                                                    reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), instance,
                                                    nullptr);
            // An up-down control starts with a much narrower default range, so it is widened here
            // for any template that holds one.
            if (control != nullptr && std::strcmp(c.cls, "msctls_updown32") == 0)
                SendMessageA(control, UDM_SETRANGE32, static_cast<WPARAM>(-32768), 32767);
        }
        // Set after the loop, when the child windows exist.
        valdrenne_win32_set_dialog_template_font(dialog, t.face, t.size);
        return dialog;
    }
    return nullptr;
}

void deck_register_dialog_resources()
{
    // The same builder is registered under each id and finds its row again by that id, so a dialog
    // added to templates() needs no change here.
    for (const Template& t : templates()) valdrenne_win32_register_dialog_factory(t.id, create_deck_dialog);
}

// ---- deck information --------------------------------------------------------------------------------------------------

INT_PTR dlgproc_DeckInfo(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR answer = 0;
    // The shared handler sees each message first, and a nonzero return means its answer stands. It
    // is given the current picture, which is loaded further down in WM_INITDIALOG. The group move,
    // extra cards and load dialogs start the same way.
    if (deck_dialog_common_message(dialog, message, wparam, g_dialog_picture, &answer)) return answer;
    switch (message) {
    case WM_INITDIALOG: {
        load_background("GAUN_Results.pic");
        const int lines = deckdll_load_text("menus", "TITLEDIALOG");
        if (lines >= 1) SetWindowTextA(dialog, text_lines[0]);
        for (int i = 1; i < lines && i <= 8; ++i) SetDlgItemTextA(dialog, 1027 + i, text_lines[i]);
        struct Edit {
            int id;
            const char* text;
            int limit;
        };
        // Each limit is the number of characters the user may type, without the terminator. It has
        // to stay below the size of the matching global_deckinfo field, or OK would cut what was
        // typed.
        const Edit edits[] = {{1018, global_deckinfo.name, 28},   {1015, global_deckinfo.second, 18},
                              {1016, global_deckinfo.creator, 78}, {1017, global_deckinfo.email, 78},
                              {1019, global_deckinfo.date, 19},    {1020, global_deckinfo.notes, 398}};
        for (const Edit& e : edits) {
            SendDlgItemMessageA(dialog, e.id, EM_LIMITTEXT, static_cast<WPARAM>(e.limit), 0);
            SetDlgItemTextA(dialog, e.id, e.text);
        }
        SendDlgItemMessageA(dialog, 1023, EM_LIMITTEXT, 13, 0);
        // The box is filled with this text and not from global_deckinfo.edition; OK then copies
        // the box's content into that field.
        SetDlgItemTextA(dialog, 1023, "Pelloranite");
        // This load comes after the labels are set, because text_lines is shared and now holds the
        // face names instead.
        const int faces = deckdll_load_text("menus", "DECKFACES");
        for (int i = 0; i < faces; ++i)
            SendDlgItemMessageA(dialog, 1027, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text_lines[i]));
        // The stored face counts from 1 and the list from 0. A stored 0 becomes -1, which leaves
        // the list without a selection.
        SendDlgItemMessageA(dialog, 1027, CB_SETCURSEL, static_cast<WPARAM>(global_deckinfo.face - 1), 0);
        ok_cancel_captions(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            char name[261] = "";
            GetDlgItemTextA(dialog, 1018, name, sizeof name);
            // Dots go before the comparison, so a stored name that contains a dot counts as
            // changed even when the user didn't touch it.
            remove_dots(name);
            // Compared before the old name is overwritten, and just over the length the field can
            // store: a difference that the copy below would cut off doesn't count as a change.
            if (std::strncmp(name, global_deckinfo.name, sizeof global_deckinfo.name - 1) != 0) {
                global_deck_was_edited = 1;
                global_deck_name_changed = 1;
            }
            valdrenne_copy_cut(global_deckinfo.name, sizeof global_deckinfo.name, name);
            GetDlgItemTextA(dialog, 1015, global_deckinfo.second, sizeof global_deckinfo.second);
            GetDlgItemTextA(dialog, 1016, global_deckinfo.creator, sizeof global_deckinfo.creator);
            GetDlgItemTextA(dialog, 1017, global_deckinfo.email, sizeof global_deckinfo.email);
            GetDlgItemTextA(dialog, 1019, global_deckinfo.date, sizeof global_deckinfo.date);
            const LRESULT face = SendDlgItemMessageA(dialog, 1027, CB_GETCURSEL, 0, 0);
            // With no selection the list answers a negative index and the old face is kept;
            // otherwise index 2 is stored as face 3.
            global_deckinfo.face = face >= 0 ? static_cast<int32_t>(face) + 1 : global_deckinfo.face;
            GetDlgItemTextA(dialog, 1023, global_deckinfo.edition, sizeof global_deckinfo.edition);
            GetDlgItemTextA(dialog, 1020, global_deckinfo.notes, sizeof global_deckinfo.notes);
            // Has to follow the copy above, since it takes the new name out of global_deckinfo.
            deck_file_path_for_name(global_deckinfo.name);
            close_dialog(dialog, 1);
            return TRUE;
        }
        // Cancel copies nothing, so global_deckinfo and the two change flags stay as they were
        // when the dialog opened.
        if (LOWORD(wparam) == IDCANCEL) {
            close_dialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Answers 1 after OK, and 0 after Cancel or when the dialog couldn't open.
int show_dialog_deckinfo()
{
    return run_dialog(DECK_DIALOG_DECKINFO, dlgproc_DeckInfo, "Couldn't bring up the title dialog box") == 1 ? 1 : 0;
}

// ---- group move ----------------------------------------------------------------------------------------------------------

namespace {
// The position in this array is the bit number in both global_dlg_parameter and global_dlg_result:
// box 1048 is bit 0, 1044 is bit 4 and 1049 is bit 5. It also selects the label, line i + 2, so
// reordering the array changes all three.
const int kGroupBoxes[6] = {1048, 1047, 1046, 1045, 1044, 1049};
// The way the cards go: the dialog's caption says it, since the two commands open the same dialog.
int g_group_move_into_deck = 1;
}

INT_PTR dlgproc_GroupMove(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR answer = 0;
    if (deck_dialog_common_message(dialog, message, wparam, g_dialog_picture, &answer)) return answer;
    switch (message) {
    case WM_INITDIALOG: {
        load_background("GAUN_Options.pic");
        const int lines = deckdll_load_text("menus", "GROUPMOVE");
        const int way = g_group_move_into_deck ? 7 : 8;
        if (lines > way) SetWindowTextA(dialog, text_lines[way]);
        else if (lines >= 1) SetWindowTextA(dialog, text_lines[0]);
        for (int i = 0; i < 6; ++i) {
            if (i + 1 < lines) SetDlgItemTextA(dialog, kGroupBoxes[i], text_lines[i + 1]);
            // A box can be used if its bit is set in the caller's mask: 0x05 enables 1048 and 1046
            // and greys the other four.
            ValdrenneEnableWindow(ValdrenneGetDlgItem(dialog, kGroupBoxes[i]), (global_dlg_parameter >> i) & 1);
        }
        ok_cancel_captions(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // The mask is rebuilt from zero: boxes 1048 and 1045 checked give 1 | 8 = 9. OK with
            // no box checked still ends the dialog with 1, so the caller can meet an empty mask.
            global_dlg_result = 0;
            for (int i = 0; i < 6; ++i)
                if (IsDlgButtonChecked(dialog, kGroupBoxes[i]) == BST_CHECKED) global_dlg_result |= 1 << i;
            close_dialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            // Cleared so that the choice from an earlier opening isn't left behind for the caller.
            global_dlg_result = 0;
            close_dialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int show_dialog_groupmove(int into_deck)
{
    // Must be set before the dialog runs, because WM_INITDIALOG reads it to choose the caption.
    g_group_move_into_deck = into_deck ? 1 : 0;
    return run_dialog(DECK_DIALOG_GROUPMOVE, dlgproc_GroupMove, "Couldn't bring up the filter dialog box") == 1 ? 1 : 0;
}

// ---- extra cards -------------------------------------------------------------------------------------------------------------

INT_PTR dlgproc_InfoBox(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR answer = 0;
    if (deck_dialog_common_message(dialog, message, wparam, g_dialog_picture, &answer)) return answer;
    switch (message) {
    case WM_INITDIALOG: {
        load_background("GAUN_Results.pic");
        const int lines = deckdll_load_text("menus", "EXTRACARDSDIALOG");
        if (lines >= 1) SetWindowTextA(dialog, text_lines[0]);
        if (lines >= 2) SetDlgItemTextA(dialog, 1050, text_lines[1]);
        if (lines >= 3) SetDlgItemTextA(dialog, IDOK, text_lines[2]);
        if (lines >= 4) SetDlgItemTextA(dialog, IDCANCEL, text_lines[3]);
        // Each card with the copies that go: lines 5 and 6 name one copy and several; without them, the name.
        char one[DECK_TEXT_LINE_BYTES] = "", several[DECK_TEXT_LINE_BYTES] = "";
        // Both formats or neither: with five lines both stay empty, and the list shows bare names
        // for single and multiple copies alike.
        if (lines >= 6) {
            valdrenne_copy_cut(one, sizeof one, text_lines[4]);
            valdrenne_copy_cut(several, sizeof several, text_lines[5]);
        }
        // A card_id of -1 ends the list early; a completely full array has no such entry, so the
        // size is tested first.
        for (int i = 0; i < DECK_EXCESS_ENTRIES && global_excessive_cards[i].card_id != -1; ++i) {
            const ExcessCardEntry& entry = global_excessive_cards[i];
            char item[DECK_TEXT_LINE_BYTES * 2];
            const char* format = entry.excess == 1 ? one : several;
            // The arguments go in as name, then number of copies, so both text lines must take
            // them in that order.
            if (format[0] != '\0') checked_sprintf(item, sizeof item, format, entry.name, entry.excess);
            else valdrenne_copy_cut(item, sizeof item, entry.name != nullptr ? entry.name : "");
            SendDlgItemMessageA(dialog, 1043, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            // The cards go when OK is pressed and not before; Cancel leaves the deck alone. The
            // list is for display: no selection in it is read, so OK applies to the excess as a
            // whole.
            deck_remove_excess_cards();
            close_dialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            close_dialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int show_dialog_infobox()
{
    return run_dialog(DECK_DIALOG_EXTRA, dlgproc_InfoBox, "Couldn't bring up the title dialog box") == 1 ? 1 : 0;
}

// ---- load deck --------------------------------------------------------------------------------------------------------------------

INT_PTR dlgproc_LoadDeck(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR answer = 0;
    if (deck_dialog_common_message(dialog, message, wparam, g_dialog_picture, &answer)) return answer;
    switch (message) {
    case WM_INITDIALOG: {
        load_background("GAUN_Results.pic");
        const int lines = deckdll_load_text("menus", "LOADDECKDIALOG");
        if (lines >= 1) SetWindowTextA(dialog, text_lines[0]);
        if (lines >= 2) SetDlgItemTextA(dialog, 65535, text_lines[1]);
        ok_cancel_captions(dialog);
        for (const std::string& name : loadable_deck_names())
            SendDlgItemMessageA(dialog, 1003, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        // Preselects the first name. On an empty list this has no effect, and OK then finds no
        // index and leaves the name empty.
        SendDlgItemMessageA(dialog, 1003, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK) {
            char name[DECK_TEXT_LINE_BYTES] = "";
            const LRESULT index = SendDlgItemMessageA(dialog, 1003, CB_GETCURSEL, 0, 0);
            // CB_GETLBTEXT takes no buffer size, so name must have room for the longest entry.
            // Those come from loadable_deck_names, which cuts them to the size of
            // global_deckinfo.name.
            if (index >= 0)
                SendDlgItemMessageA(dialog, 1003, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
            // Freed once here for both exits below, which is why they end the dialog directly and
            // don't go through close_dialog.
            free_background();
            // Nothing to load when the folder held no deck: the dialog answers as if cancelled.
            if (name[0] == '\0') {
                ValdrenneEndDialog(dialog, 0);
                return TRUE;
            }
            // Puts together the same path that loadable_deck_names opened to check the name. The
            // global file name is written on this branch alone, so Cancel or an empty list leaves
            // the earlier one in place.
            const std::string chosen = std::string(deckdll_playdeck_path) + "\\" + name + ".dck";
            valdrenne_copy_whole(global_deck_filename, sizeof global_deck_filename, chosen.c_str());
            ValdrenneEndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            close_dialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int show_dialog_loaddeck()
{
    return run_dialog(DECK_DIALOG_LOAD, dlgproc_LoadDeck, "Couldn't bring up the Load Deck dialog") == 1 ? 1 : 0;
}

// ---- statistics ------------------------------------------------------------------------------------------------------------------

DeckStatsTable deck_count_stats(const EditedDeck& deck)
{
    // Rows 1 to 7 hold kinds of card, row 0 the colour sources and row 8 the column totals.
    // Columns 0 to 4 are black, blue, green, red and white, as the basic lands below show; 5 takes
    // cards outside these, and 6 holds the row totals.
    DeckStatsTable t{};
    int any_colour_sources = 0;  // copies: each copy adds one to all five colour columns
    for (int e = 0; e < deck.entry_count; ++e) {
        const int card_id = deck.entries[e].card_id;
        const int n = deck.entries[e].count;
        // Tested before the id is used as an index into the card records.
        if (!deck_card_known(card_id)) continue;
        const RawCardRecord& r = global_raw_cards_storage[card_id];
        int row = -1;
        switch (r.kind_code) {
        case 7: case 8: row = 1; break;
        case 1: row = r.subtype_code == 44 ? 1 : 7; break;
        case 2: row = 2; break;
        case 6: row = 3; break;
        case 3: row = 4; break;
        case 4: row = 5; break;
        case 5: row = 6; break;
        default: break;
        }
        // A kind with no row is left out altogether, so it isn't part of the totals or the
        // percentages either.
        if (row < 0) continue;
        int column = 5;
        // Kinds 1 and 5 get their column without a look at the frame colour, so they can't end up
        // in the fault case below. For kind 5 the five basic lands go to their own colour and
        // other cards to column 5.
        if (r.kind_code == 1) {
            column = 5;
        } else if (r.kind_code == 5) {
            column = card_id == 239 ? 0 : card_id == 126 ? 1 : card_id == 91 ? 2 : card_id == 164 ? 3 : card_id == 188 ? 4 : 5;
        } else {
            switch (r.frame_color) {
            case 1: column = 0; break;
            case 2: column = 1; break;
            case 5: column = 2; break;
            case 7: column = 3; break;
            case 8: column = 4; break;
            default:
                // A card of no colour group is a fault of its record: it is left out of the table and noted on the
                // standard error, not in a box per card. The dialog counts its deck once as it opens, so the note
                // comes once per card and opening, however often the table is drawn.
                std::fprintf(stderr, "deck: statistics: card %d has colour code %d\n", card_id, r.frame_color);
                column = -1;
                break;
            }
        }
        if (column < 0) continue;
        // Sources are counted in row 0 in addition to their own row. A card listed in kSources
        // replaces its own column by the listed ones: card 189 has 0x18, bits 3 and 4, so each
        // copy adds one to red and one to white.
        if (r.word_a == 10) {
            static const struct {
                int id;
                int columns;  // bits of the colour columns
            } kSources[] = {{9, 0x09},  {12, 0x05}, {165, 0x04}, {166, 0x01}, {167, 0x10}, {168, 0x08},
                            {169, 0x02}, {189, 0x18}, {212, 0x14}, {216, 0x11}, {241, 0x0C}, {252, 0x06},
                            {254, 0x12}, {258, 0x03}, {266, 0x0A}};
            int bits = 1 << column;
            if (card_id == 15 || card_id == 17 || card_id == 403 || card_id == 441) {
                bits = 0x1F;
                any_colour_sources += n;
            } else {
                for (const auto& s : kSources)
                    if (s.id == card_id) bits = s.columns;
            }
            for (int c = 0; c < 6; ++c)
                if (bits & (1 << c)) t.cells[0][c] += n;
        }
        t.cells[row][column] += n;
    }
    for (int row = 1; row <= 7; ++row)
        for (int c = 0; c < 6; ++c) t.cells[row][6] += t.cells[row][c];
    for (int c = 0; c < 6; ++c) t.cells[0][6] += t.cells[0][c];
    // An any-colour copy was added to five columns but is to count once in the total. Three copies
    // put 15 into the sum, and taking off 4 * 3 leaves 3.
    t.cells[0][6] -= 4 * any_colour_sources;
    // Runs after the row totals so that column 6 adds up to the number of counted cards in
    // cells[8][6]. Row 0 stays out, because its cards are already in rows 1 to 7.
    for (int c = 0; c < 7; ++c)
        for (int row = 1; row <= 7; ++row) t.cells[8][c] += t.cells[row][c];
    return t;
}

void deck_stats_cell_text(const DeckStatsTable& t, int row, int column, char* out, size_t size)
{
    const int v = t.cells[row][column];
    if (v == 0) {
        std::snprintf(out, size, "  -");
        return;
    }
    int d = 0;
    // Totals are shown as a share of all counted cards, other cells as a share of their own row.
    // In row 0 the row's sum counts a source once per colour: a single any-colour card shows 20%
    // in each of five columns.
    if (row == 8 || column == 6) d = t.cells[8][6];
    else
        for (int c = 0; c < 6; ++c) d += t.cells[row][c];
    // Adding half the divisor rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67,
    // where plain division would give 66.
    const int percent = d > 0 ? (v * 100 + d / 2) / d : 0;
    std::snprintf(out, size, "(%d) %d%%", v, percent);
}

namespace {

constexpr int kStatsWidth = 1000;  // the table's logical space, mapped onto the client area
constexpr int kStatsHeight = 750;
constexpr int kStatsFontHeight = 30;
// 16 pixels in the dialog's table, capitals of about ten: no font is fitted smaller than a player reads. The
// widest counts a deck can hold, "(nnn) 100%" in a column, fit above it.
constexpr int kStatsSmallestFont = 20;
// The room kept between two texts side by side, in logical units.
constexpr int kStatsGap = 8;

DeckStatsTable g_stats_table;      // the deck as the dialog counted it when it opened
DeckStatsLayout g_stats_layout;    // the texts of the last drawing
int g_stats_font_height = 0;       // the height fitted to the table, 0 until the first drawing

// Two boxes collide if they meet in both directions. The gap is demanded sideways and not between
// rows: after a text at x 20 that is 100 wide, the next on the same line may start at 128, but not
// at 127.
bool overlap(const DeckStatsText& a, const DeckStatsText& b)
{
    return a.x < b.x + b.width + kStatsGap && b.x < a.x + a.width + kStatsGap && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// The height is in logical units, so the size on screen depends on the mapping set in draw_stats:
// there 750 units cover 600 pixels, and height 30 comes to 24 pixels.
HFONT make_stats_font(int height)
{
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Cheltenham ITC Bold BT");
}

// The columns are spaced by the font's own width of "Enchantments", so a smaller font narrows the texts more than
// the columns: the largest height from 30 down whose layout fits is kept.
HFONT fit_stats_font(HDC dc, const DeckStatsTable& table, int* height)
{
    // The device context must already have the table's mapping, since the texts are measured in
    // its units. The loop ends at the smallest height even if the layout still doesn't fit, so the
    // caller gets a font unless creating one fails.
    for (int h = kStatsFontHeight;; --h) {
        HFONT font = make_stats_font(h);
        if (font == nullptr) return nullptr;
        HGDIOBJ old = ValdrenneSelectObject(dc, font);
        DeckStatsLayout layout;
        deck_stats_layout(dc, table, &layout);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        ValdrenneSelectObject(dc, old);
        if (deck_stats_layout_fits(layout) || h <= kStatsSmallestFont) {
            *height = h;
            return font;
        }
        ValdrenneDeleteObject(font);
    }
}

void draw_stats(HWND dialog, HDC dc)
{
    RECT client{};
    ValdrenneGetClientRect(dialog, &client);
    HBITMAP tile = deckdll_pictures[27];
    int tw = 0, th = 0;
    CardArt_BitmapSize(tile, &tw, &th);
    // A missing tile or one of size zero would give the loops a step of 0 and they would not end;
    // the plain grey fill is used instead.
    if (tw > 0 && th > 0) {
        for (int y = 0; y < client.bottom; y += th)
            for (int x = 0; x < client.right; x += tw) {
                RECT r{x, y, x + tw, y + th};
                DrawBitmapToRect(dc, &r, tile);
            }
    } else {
        ValdrenneFillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    // The background above is drawn in pixels, before the mapping changes. Restoring this state at
    // the end also takes g_stats_font out of the context, so that it can be deleted later.
    const int saved = SaveDC(dc);
    // The mode comes first, because the two extents have no effect under the default mapping mode.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, kStatsWidth, kStatsHeight, nullptr);
    // The button strip is left out of the viewport, so the table's 750 logical rows end where the
    // strip begins.
    SetViewportExtEx(dc, client.right, client.bottom - DECK_STATS_BUTTON_BAND, nullptr);
    SetBkMode(dc, TRANSPARENT);
    // Fitting needs a device context and so waits for the first drawing; later drawings reuse the
    // result. If no font could be made, the height stays 0, the font from opening is used and the
    // next drawing tries again.
    if (g_stats_font_height == 0) {
        int height = kStatsFontHeight;
        if (HFONT fitted = fit_stats_font(dc, g_stats_table, &height)) {
            if (g_stats_font != nullptr) ValdrenneDeleteObject(g_stats_font);
            g_stats_font = fitted;
            g_stats_font_height = height;
        }
    }
    if (g_stats_font != nullptr) ValdrenneSelectObject(dc, g_stats_font);
    deck_stats_layout(dc, g_stats_table, &g_stats_layout);
    for (int i = 0; i < g_stats_layout.count; ++i) {
        const DeckStatsText& t = g_stats_layout.texts[i];
        SetTextColor(dc, t.colour);
        TextOutA(dc, t.x, t.y, t.text, static_cast<int>(std::strlen(t.text)));
    }
    RestoreDC(dc, saved);
}

}  // namespace

// Places and measures the table's texts with whatever font is selected into dc; it draws nothing.
// fit_stats_font uses it for trials and draw_stats for the final positions, so both see the same
// layout.
void deck_stats_layout(HDC dc, const DeckStatsTable& table, DeckStatsLayout* out)
{
    out->count = 0;
    SIZE label{};
    ValdrenneGetTextExtentPoint32A(dc, "Enchantments", 12, &label);
    const int L = label.cx;
    const int h = label.cy;
    const int c0 = L + 100;
    // Column spacing follows from the label width. With L = 180 the first column starts at 280 and
    // N is (1000 - 20 - 180) / 8 = 100, which puts the seventh column at 880.
    const int N = (kStatsWidth - 20 - L) / 8;
    const int lines = deckdll_load_text("menus", "STATSSCREEN");
    auto line = [&](int n) { return n >= 1 && n <= lines ? text_lines[n - 1] : ""; };
    const COLORREF white = PALETTERGB(247, 247, 246);
    const COLORREF lavender = PALETTERGB(174, 178, 239);
    const COLORREF flesh = PALETTERGB(205, 176, 143);
    auto add = [&](int row, int column, int x, int y, COLORREF colour, const char* text) {
        // Texts beyond the array are dropped. The table needs 81 places: 8 headings, 10 row labels
        // with the rule, and 63 cells.
        if (out->count >= DECK_STATS_TEXTS) return;
        DeckStatsText& t = out->texts[out->count++];
        t.row = row;
        t.column = column;
        t.x = x;
        t.y = y;
        t.colour = colour;
        valdrenne_copy_cut(t.text, sizeof t.text, text);
        SIZE size{};
        // Measured after the cut, so that the width belongs to the text that will be drawn.
        ValdrenneGetTextExtentPoint32A(dc, t.text, static_cast<int>(std::strlen(t.text)), &size);
        t.width = size.cx;
        t.height = size.cy;
    };
    auto row_y = [&](int row) {
        // With a text height of 30, row 0 is at 85, rows 1 to 7 run from 165 to 555 in steps of
        // 65, and the total row is at 650, leaving room for the rule.
        return row == 0 ? 85 : row == 8 ? 150 + h / 2 + 6 * 65 + h + 65 : 150 + h / 2 + (row - 1) * 65;
    };
    add(DECK_STATS_HEADER_ROW, DECK_STATS_LABEL_COLUMN, 20, 20, white, line(1));
    for (int k = 0; k < 7; ++k) add(DECK_STATS_HEADER_ROW, k, c0 + k * N, 20, white, line(2 + k));
    add(0, DECK_STATS_LABEL_COLUMN, 20, row_y(0), lavender, line(9));
    for (int r = 1; r <= 7; ++r) add(r, DECK_STATS_LABEL_COLUMN, 20, row_y(r), white, line(9 + r));
    // This is one text height below the top of row 7: with h = 30 it gives 30 + 15 + 540 = 585,
    // against 555 for the row. A change to the row spacing has to be carried over here by hand.
    add(DECK_STATS_RULE_ROW, DECK_STATS_LABEL_COLUMN, 20, h + h / 2 + 540, white, line(17));
    add(8, DECK_STATS_LABEL_COLUMN, 20, row_y(8), white, line(8));
    for (int row = 0; row <= 8; ++row)
        for (int c = 0; c < 7; ++c) {
            char cell[32];
            deck_stats_cell_text(table, row, c, cell, sizeof cell);
            add(row, c, c0 + c * N, row_y(row), row == 0 ? lavender : flesh, cell);
        }
}

// Answers 1 when the texts all lie inside the logical space, edges included, and no two collide.
// Since overlap gives the same result either way round, each pair is tested once.
int deck_stats_layout_fits(const DeckStatsLayout& layout)
{
    for (int i = 0; i < layout.count; ++i) {
        const DeckStatsText& a = layout.texts[i];
        if (a.x < 0 || a.y < 0 || a.x + a.width > kStatsWidth || a.y + a.height > kStatsHeight) return 0;
        for (int j = i + 1; j < layout.count; ++j)
            if (overlap(a, layout.texts[j])) return 0;
    }
    return 1;
}

// A reference to the live layout, which the next drawing overwrites. Its count is 0 from the
// opening of the dialog until the first drawing.
const DeckStatsLayout& deck_stats_drawn_layout()
{
    return g_stats_layout;
}

INT_PTR dlgproc_DeckStats(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        char caption[DECK_TEXT_LINE_BYTES * 2];
        char heading[DECK_TEXT_LINE_BYTES];
        char cls[DECK_TEXT_LINE_BYTES];
        // The heading and the class text need separate buffers, as both are still in use when the
        // caption is formatted.
        std::snprintf(caption, sizeof caption, "%s: %s - %s",
                      deckdll_text_line("menus", "STATSDIALOG", 1, heading, sizeof heading), global_deckinfo.name,
                      deck_class_text(deck_class_bits(global_edited_deck), cls, sizeof cls));
        SetWindowTextA(dialog, caption);
        ok_cancel_captions(dialog);
        // The deck cannot change while the dialog is open: it is counted once, not on every redraw.
        g_stats_table = deck_count_stats(global_edited_deck);
        g_stats_layout.count = 0;
        // Zero makes the first drawing fit the font anew, since the height found for an earlier
        // deck may not suit this one's counts. The font made next is the fallback if that fitting
        // fails.
        g_stats_font_height = 0;
        g_stats_font = make_stats_font(kStatsFontHeight);
        return TRUE;
    }
    case WM_ERASEBKGND:
        // For this message wparam carries the device context. The whole table is painted here, and
        // the answer 1 says that the background needs no further erasing.
        draw_stats(dialog, reinterpret_cast<HDC>(wparam));
        return 1;
    case WM_COMMAND:
        // Both commands close the dialog: the template has just the OK button, but Escape arrives
        // as IDCANCEL.
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            if (g_stats_font != nullptr) ValdrenneDeleteObject(g_stats_font);
            g_stats_font = nullptr;
            ValdrenneEndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Answers 0 whether the dialog was closed or failed to open, so the result doesn't tell a caller
// which it was.
int show_dialog_stats()
{
    return static_cast<int>(run_dialog(DECK_DIALOG_STATS, dlgproc_DeckStats, "Couldn't bring up the title dialog box"));
}
