// The filter bar's long lists: the artists and the creature types a card may have, each chosen in the list
// dialog (128) with "select all" and "select none"; the creature list also switches its list mode.
#include <cstdio>

#include "art/cardartlib_main.h"
#include "art/palette.h"
#include "art/pic.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "deck/dialog_resources.h"
#include "deck/filtermenus.h"
#include "win32/gdi_compat.h"
#include "win32/winbase_compat.h"
#include "win32/windialog_compat.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

namespace {

constexpr int kList = 1001, kListMode = 1007, kAll = 1002, kNone = 1003;
// These counts size the buffers read on OK and bound "select all" and "select none", so a list
// longer than its count is covered only up to it.
constexpr int kArtistItems = 51;     // the artist set names items 0 to 50 (a 64-bit set)
constexpr int kCreatureItems = 221;  // the creature-type set reads items 0 to 220

// Owned by whichever list dialog is open: common_init loads it and end deletes it. Both dialog
// procedures share the one handle, so the two dialogs must not be open together.
HBITMAP g_background = nullptr;

// Runs once for each dialog, at WM_INITDIALOG. One line buffer serves every caption because
// setting a window text copies it before the next line is read.
void common_init(HWND dialog, int title_line)
{
    char path[DECKDLL_PATH_BYTES + 32];
    std::snprintf(path, sizeof path, "%s\\GAUN_Options.pic", deckdll_global_duelart_path);
    g_background = load_pic(path);
    char line[DECK_TEXT_LINE_BYTES];
    SetWindowTextA(dialog, deckdll_text_line("menus", "FILTERDIALOGTITLE", title_line, line, sizeof line));
    SetDlgItemTextA(dialog, kListMode, deckdll_text_line("menus", "LONGLIST", 1, line, sizeof line));
    SetDlgItemTextA(dialog, kAll, deckdll_text_line("menus", "LONGLIST", 2, line, sizeof line));
    SetDlgItemTextA(dialog, kNone, deckdll_text_line("menus", "LONGLIST", 3, line, sizeof line));
    SetDlgItemTextA(dialog, IDOK, deckdll_text_line("menus", "OKCANCEL", 1, line, sizeof line));
    SetDlgItemTextA(dialog, IDCANCEL, deckdll_text_line("menus", "OKCANCEL", 2, line, sizeof line));
}

// Both ways out, OK and Cancel, must come through here, since nothing else frees the picture.
// Clearing the handle means that a late paint message gets null rather than a deleted bitmap.
void end(HWND dialog, int result)
{
    if (g_background != nullptr) ValdrenneDeleteObject(g_background);
    g_background = nullptr;
    ValdrenneEndDialog(dialog, result);
}

// Selects item by item instead of sending LB_SETSEL with index -1, which would reach every item of
// the list. An index past the end of a shorter list only returns an error.
void select_range(HWND dialog, int count, bool on)
{
    for (int i = 0; i < count; ++i) SendDlgItemMessageA(dialog, kList, LB_SETSEL, on ? 1 : 0, i);
    InvalidateRect(ValdrenneGetDlgItem(dialog, kList), nullptr, TRUE);
}

// The indexes of the selected items, at most limit of them.
int selected_items(HWND dialog, int limit, int* out)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, kList, LB_GETSELITEMS, static_cast<WPARAM>(limit),
                                                reinterpret_cast<LPARAM>(out)));
}

// Word i / 32 holds the item and i % 32 is its bit: item 70 is bit 6 of word 2. The seven words
// allow i from 0 to 223.
bool creature_bit(int i)
{
    return (global_filters.creature_types[i / 32] >> (i % 32)) & 1u;
}

}  // namespace

// The list box holds the working choice, and global_filters.artists is written only on OK, so
// Cancel needs no undo. Bit i stands for item i, which requires the text lines to be in the order
// the list keeps. A message taken by the shared dialog handler never reaches the switch.
INT_PTR dlgproc_FilterSubtype(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR answer = 0;
    if (deck_dialog_common_message(dialog, message, wparam, g_background, &answer)) return answer;
    switch (message) {
    case WM_INITDIALOG: {
        common_init(dialog, 1);
        ValdrenneShowWindow(ValdrenneGetDlgItem(dialog, kListMode), SW_HIDE);
        const int lines = deckdll_load_text("menus", "ARTISTNAMES");
        for (int i = 0; i < lines; ++i)
            SendDlgItemMessageA(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text_lines[i]));
        for (int i = 0; i < 52 && i < lines; ++i)
            if (i < 64 && ((global_filters.artists >> i) & 1u)) SendDlgItemMessageA(dialog, kList, LB_SETSEL, 1, i);
        // Selecting items can scroll the list to the last one selected; putting the caret on item
        // 0 brings the top back into view.
        SendDlgItemMessageA(dialog, kList, LB_SETCARETINDEX, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case kAll:
            select_range(dialog, kArtistItems, true);
            return TRUE;
        case kNone:
            select_range(dialog, kArtistItems, false);
            return TRUE;
        case IDOK: {
            int items[kArtistItems];
            // The limit equals the size of the buffer. If the list reports an error, n is
            // negative, the loop below does not run and the set stays empty.
            const int n = selected_items(dialog, kArtistItems, items);
            // The set is rebuilt from nothing, so that deselected artists drop out. The 64-bit one
            // in the shift matters for items from 32 up, which an int could not hold.
            global_filters.artists = 0;
            for (int k = 0; k < n; ++k)
                if (items[k] >= 0 && items[k] < 64) global_filters.artists |= 1ull << items[k];
            end(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            end(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Works like the artist dialog for the creature words: the list is read back only on OK. The list
// mode is the exception, because it lives in bit 0x800 of global_filters.types and not in the
// list.
INT_PTR dlgproc_FilterCreatureList(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    INT_PTR answer = 0;
    if (deck_dialog_common_message(dialog, message, wparam, g_background, &answer)) return answer;
    switch (message) {
    case WM_INITDIALOG: {
        common_init(dialog, 2);
        CheckDlgButton(dialog, kListMode, (global_filters.types & 0x800) ? BST_CHECKED : BST_UNCHECKED);
        const int lines = deckdll_load_text("menus", "CREATURENAMES");
        // Inserting at -1 appends without sorting, even in a sorted list box, so item i stays the
        // creature of bit i.
        for (int i = 0; i < lines; ++i)
            SendDlgItemMessageA(dialog, kList, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(text_lines[i]));
        for (int i = 0; i < 224 && i < lines; ++i)
            if (creature_bit(i)) SendDlgItemMessageA(dialog, kList, LB_SETSEL, 1, i);
        SendDlgItemMessageA(dialog, kList, LB_SETCARETINDEX, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case kListMode:
            // The list mode flips at once, whether the dialog is confirmed or not.
            global_filters.types ^= 0x800u;
            // The box is set from the filter bit, so the mark shows the stored state however the
            // control treats the click itself.
            CheckDlgButton(dialog, kListMode, (global_filters.types & 0x800) ? BST_CHECKED : BST_UNCHECKED);
            return TRUE;
        case kAll:
            select_range(dialog, kCreatureItems, true);
            return TRUE;
        case kNone:
            select_range(dialog, kCreatureItems, false);
            return TRUE;
        case IDOK: {
            int items[kCreatureItems];
            const int n = selected_items(dialog, kCreatureItems, items);
            // All seven words are cleared before the selected items are added; otherwise a type
            // deselected here would stay in the filter. Item 220, the last one read, lands in word
            // 6 as bit 28.
            for (uint32_t& word : global_filters.creature_types) word = 0;
            for (int k = 0; k < n; ++k)
                if (items[k] >= 0 && items[k] < 224) global_filters.creature_types[items[k] / 32] |= 1u << (items[k] % 32);
            end(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            end(dialog, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

// Modal: it returns after end has closed the dialog, with 1 for OK and 0 for Cancel.
int show_dialog_filter_subtype(int creatures)
{
    const INT_PTR answer = DialogBoxParamA(deckdll_global_hinstance, DECK_DIALOG_LIST, deckdll_global_main_hwnd,
                                           creatures ? dlgproc_FilterCreatureList : dlgproc_FilterSubtype, 0);
    // DialogBoxParamA gives -1 when the dialog cannot be made; the caller then gets the same 0 as
    // for Cancel.
    if (answer < 0) {
        ValdrenneMessageBoxA(deckdll_global_main_hwnd, "Couldn't bring up the filter dialog box", "", MB_OK);
        return 0;
    }
    return answer == 1 ? 1 : 0;
}
