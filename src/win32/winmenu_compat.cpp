#include "win32/winmenu_compat.h"

#include "win32/input_gestures.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_runtime.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

namespace {

// Every menu record that exists (the callers' menus and the popup copy). A handle is looked up here before
// anything reads through it, so a destroyed menu or a value that never was one is refused, not dereferenced.
std::unordered_set<const ValdrenneMenu*> g_menus;

PopupMenu* g_active_popup = nullptr;
HWND g_popup_owner = nullptr;
int32_t g_popup_x = 0;
int32_t g_popup_y = 0;

ValdrenneMenu* valid_menu(HMENU menu)
{
    if (!menu || g_menus.find(menu) == g_menus.end()) return nullptr;
    return menu->tag == VALDRENNE_MENU_TAG ? menu : nullptr;
}

ValdrenneMenu* new_menu()
{
    ValdrenneMenu* menu = static_cast<ValdrenneMenu*>(std::calloc(1, sizeof(ValdrenneMenu)));
    if (!menu) return nullptr;
    try {
        g_menus.insert(menu);
    } catch (const std::bad_alloc&) {
        std::free(menu);
        return nullptr;
    }
    menu->tag = VALDRENNE_MENU_TAG;
    return menu;
}

void free_menu(ValdrenneMenu* menu)
{
    for (uint64_t i = 0; i < menu->count; ++i) std::free(menu->items[i].text);
    std::free(menu->items);
    menu->tag = 0;
    g_menus.erase(menu);
    std::free(menu);
}

bool grow_if_full(ValdrenneMenu* menu)
{
    if (menu->count < menu->capacity) return true;
    uint64_t capacity = menu->capacity ? menu->capacity * 2 : 8;
    MenuItem* grown = static_cast<MenuItem*>(std::realloc(menu->items, sizeof(MenuItem) * capacity));
    if (!grown) return false;
    menu->items = grown;
    menu->capacity = capacity;
    return true;
}

// The item an argument names: a position with MF_BYPOSITION, else the first item with that command id; -1
// when there is none.
int64_t lookup(const ValdrenneMenu* menu, UINT item, UINT flags)
{
    if (flags & MF_BYPOSITION) return item < menu->count ? static_cast<int64_t>(item) : -1;
    for (uint64_t i = 0; i < menu->count; ++i) {
        if (menu->items[i].id == static_cast<UINT_PTR>(item)) return static_cast<int64_t>(i);
    }
    return -1;
}

// Appends an item; a text copy that cannot be made leaves the item without text.
bool append_item(ValdrenneMenu* menu, uint32_t flags, UINT_PTR id, const char* text)
{
    if (!grow_if_full(menu)) return false;
    menu->items[menu->count] = MenuItem{flags, id, text ? valdrenne_win32_copy_text(text) : nullptr};
    menu->count++;
    return true;
}

void remove_item(ValdrenneMenu* menu, uint64_t position)
{
    std::free(menu->items[position].text);
    std::memmove(&menu->items[position], &menu->items[position + 1],
                 sizeof(MenuItem) * static_cast<size_t>(menu->count - position - 1));
    menu->count--;
}

// Takes the active popup and its owner, tells the owner that the menu closed, and frees the copy. Answers the
// owner the popup had.
HWND close_active_popup()
{
    PopupMenu* popup = g_active_popup;
    HWND owner = g_popup_owner;
    g_active_popup = nullptr;
    g_popup_owner = nullptr;
    g_popup_x = 0;
    g_popup_y = 0;
    // The popup goes: the second press of the double click that chose its item is no click on what lay beneath.
    if (popup) valdrenne_input_screen_changed();
    if (owner) {
        // Item 0 with flags 0xFFFF: the menu closed. The word is sign-extended as Win32 packs it.
        WPARAM closed = static_cast<WPARAM>(static_cast<intptr_t>(static_cast<int32_t>(0xFFFF0000u)));
        SendMessageA(owner, WM_MENUSELECT, closed, 0);
    }
    if (popup) free_menu(popup);
    return owner;
}

PopupMenu* copy_menu(const ValdrenneMenu* source)
{
    PopupMenu* copy = new_menu();
    if (!copy) return nullptr;
    for (uint64_t i = 0; i < source->count; ++i) {
        const MenuItem& item = source->items[i];
        char* text = nullptr;
        if (item.text) {
            text = valdrenne_win32_copy_text(item.text);
            if (!text) {
                free_menu(copy);
                return nullptr;
            }
        }
        if (!grow_if_full(copy)) {
            std::free(text);
            free_menu(copy);
            return nullptr;
        }
        copy->items[copy->count++] = MenuItem{item.flags, item.id, text};
    }
    return copy;
}

}  // namespace

HMENU ValdrenneCreatePopupMenu()
{
    return new_menu();
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu) return FALSE;
    return append_item(menu, flags, id, text) ? TRUE : FALSE;
}

BOOL InsertMenuA(HMENU handle, UINT item, UINT flags, UINT_PTR id, LPCSTR text)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu) return FALSE;
    int64_t position = lookup(menu, item, flags);
    if (!append_item(menu, flags, id, text)) return FALSE;
    if (position < 0) return TRUE;
    MenuItem added = menu->items[menu->count - 1];
    std::memmove(&menu->items[position + 1], &menu->items[position],
                 sizeof(MenuItem) * static_cast<size_t>(menu->count - 1 - static_cast<uint64_t>(position)));
    menu->items[position] = added;
    return TRUE;
}

BOOL ModifyMenuA(HMENU handle, UINT item, UINT flags, UINT_PTR id, LPCSTR text)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu) return FALSE;
    int64_t position = lookup(menu, item, flags);
    if (position < 0) return FALSE;
    char* copy = nullptr;
    if (text) {
        copy = valdrenne_win32_copy_text(text);
        if (!copy) return FALSE;
    }
    MenuItem& target = menu->items[position];
    std::free(target.text);
    target = MenuItem{flags, id, copy};
    return TRUE;
}

DWORD ValdrenneCheckMenuItem(HMENU handle, UINT item, UINT flags)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu) return 0xFFFFFFFFu;
    int64_t position = lookup(menu, item, flags);
    if (position < 0) return 0xFFFFFFFFu;
    MenuItem& target = menu->items[position];
    uint32_t previous = target.flags;
    target.flags = (previous & ~static_cast<uint32_t>(MF_CHECKED)) | (flags & MF_CHECKED);
    return previous;
}

BOOL ValdrenneEnableMenuItem(HMENU handle, UINT item, UINT flags)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu) return -1;
    int64_t position = lookup(menu, item, flags);
    if (position < 0) return -1;
    MenuItem& target = menu->items[position];
    uint32_t previous = target.flags;
    target.flags = (previous & ~3u) | (flags & 3u);
    return static_cast<BOOL>(previous);
}

BOOL ValdrenneDeleteMenu(HMENU handle, UINT item, UINT flags)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu) return FALSE;
    int64_t position = lookup(menu, item, flags);
    if (position < 0) return FALSE;
    remove_item(menu, static_cast<uint64_t>(position));
    return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags)
{
    return ValdrenneDeleteMenu(menu, item, flags);
}

BOOL ValdrenneDestroyMenu(HMENU handle)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu) return FALSE;
    // The popup copy belongs to the layer: destroying it through its handle would leave the popup dangling.
    if (menu == g_active_popup) return FALSE;
    free_menu(menu);
    return TRUE;
}

int GetMenuItemCount(HMENU handle)
{
    ValdrenneMenu* menu = valid_menu(handle);
    return menu ? static_cast<int>(menu->count) : -1;
}

BOOL ValdrenneTrackPopupMenu(HMENU handle, UINT, int x, int y, int, HWND owner, const RECT*)
{
    if (!valid_menu(handle) || !IsWindow(owner)) return FALSE;
    close_active_popup();
    SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(handle), 0);
    // A handler may have opened a popup of its own; this call's popup replaces it.
    if (g_active_popup) close_active_popup();
    // The handlers ran before the copy: any of them may have destroyed the menu or the owner.
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu || !IsWindow(owner)) return FALSE;
    PopupMenu* copy = copy_menu(menu);
    if (!copy) return FALSE;
    if (g_active_popup) {
        // Reopened again by the handler of the close above: dropped without a second round of messages.
        free_menu(g_active_popup);
        g_active_popup = nullptr;
    }
    g_active_popup = copy;
    g_popup_owner = owner;
    g_popup_x = x;
    g_popup_y = y;
    // The popup comes over the window: the release of the click that opened it, and a double click's second press,
    // are not the popup's.
    valdrenne_input_screen_changed();
    return TRUE;
}

HMENU valdrenne_win32_active_popup(HWND* owner, int* x, int* y)
{
    if (owner) *owner = g_popup_owner;
    if (x) *x = g_popup_x;
    if (y) *y = g_popup_y;
    return g_active_popup;
}

int valdrenne_win32_menu_item_count(HMENU handle)
{
    ValdrenneMenu* menu = valid_menu(handle);
    return menu ? static_cast<int>(menu->count) : 0;
}

int valdrenne_win32_menu_item(HMENU handle, int index, UINT* flags, UINT_PTR* id, const char** text)
{
    ValdrenneMenu* menu = valid_menu(handle);
    if (!menu || index < 0 || static_cast<uint64_t>(index) >= menu->count) return 0;
    const MenuItem& item = menu->items[index];
    if (flags) *flags = item.flags;
    if (id) *id = item.id;
    if (text) *text = item.text ? item.text : "";
    return 1;
}

void valdrenne_win32_choose_menu_item(UINT_PTR id)
{
    HWND owner = close_active_popup();
    if (owner) PostMessageA(owner, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void valdrenne_win32_dismiss_popup()
{
    close_active_popup();
}

int valdrenne_win32_popup_takes_key(int virtual_key, int down)
{
    if (g_active_popup == nullptr) return 0;
    if (down && virtual_key == VK_ESCAPE) close_active_popup();
    return 1;
}
