// Popup menus: plain records of items built with the Win32 menu calls, and the one active popup.
//
// Opening a popup never blocks. ValdrenneTrackPopupMenu copies the menu into the active popup and returns at
// once; the ImGui bridge draws it and reports the player's choice through valdrenne_win32_choose_menu_item,
// which reaches the owner later as a posted WM_COMMAND, as Win32 delivers a tracked menu's command. The
// caller's menu and the popup copy are independent: the menu may be changed or destroyed while its popup is
// open.
#pragma once

#include "win32/win32_compat.h"

#include <cstdint>

#define VALDRENNE_MENU_TAG 0x4D454E55u

struct MenuItem {
    uint32_t flags;  // as given: MF_CHECKED, MF_GRAYED, MF_DISABLED, MF_SEPARATOR, MF_POPUP...
    UINT_PTR id;     // the command id, or the submenu of an MF_POPUP item
    char* text;      // owned copy, or NULL
};

// The record behind a menu handle (HMENU).
struct ValdrenneMenu {
    uint32_t tag;     // VALDRENNE_MENU_TAG
    MenuItem* items;  // owned
    uint64_t count;
    uint64_t capacity;  // 0 at creation, then 8, doubling when full
};
typedef ValdrenneMenu PopupMenu;

// Item arguments: with MF_BYPOSITION in the flags a position below the count, otherwise a command id naming
// the first item that carries it.
HMENU ValdrenneCreatePopupMenu();
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR text);  // appends when nothing is found
BOOL ModifyMenuA(HMENU menu, UINT item, UINT flags, UINT_PTR id, LPCSTR text);
// The item's previous flags, or 0xFFFFFFFF when no item is found.
DWORD ValdrenneCheckMenuItem(HMENU menu, UINT item, UINT flags);
// The item's previous flags, or -1 when no item is found.
BOOL ValdrenneEnableMenuItem(HMENU menu, UINT item, UINT flags);
BOOL ValdrenneDeleteMenu(HMENU menu, UINT item, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL ValdrenneDestroyMenu(HMENU menu);
int GetMenuItemCount(HMENU menu);  // -1 for an invalid menu
// 1 when the popup is open; flags and rectangle are ignored. The owner hears WM_INITMENU first and may still
// change the menu then.
BOOL ValdrenneTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// ---- for the ImGui bridge ----
// The active popup or NULL; each non-NULL out argument receives its owner and screen position.
HMENU valdrenne_win32_active_popup(HWND* owner, int* x, int* y);
int valdrenne_win32_menu_item_count(HMENU menu);  // 0 for an invalid menu
// 1 for a valid index, filling each non-NULL out argument; the text is "" when the item has none.
int valdrenne_win32_menu_item(HMENU menu, int index, UINT* flags, UINT_PTR* id, const char** text);
// Closes the popup (the owner hears WM_MENUSELECT) and posts the owner WM_COMMAND with the id.
void valdrenne_win32_choose_menu_item(UINT_PTR id);
// Closes the popup without a choice; also called by the layer reset.
void valdrenne_win32_dismiss_popup();

// ---- for the keyboard forwarders ----
// While a popup is open the keyboard is the menu's, as it is Win32's menu loop's: a press of Escape (virtual key
// 0x1B) closes it without a choice, and no key or typed character reaches a window meanwhile. Answers 1 when an open
// popup took the key (the caller forwards nothing), 0 when no popup is open.
int valdrenne_win32_popup_takes_key(int virtual_key, int down);
