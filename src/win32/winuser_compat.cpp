/*
 * Keeps the window layer's tree of window records, its window classes and the per-window values,
 * and answers the Win32 calls that create, find, inspect and destroy windows. An HWND is the
 * address of a record; public calls turn it into a record through valdrenne_win32_live_window
 * before reading it. Creation finds a class, fills a zeroed record, links it into the tree and
 * then sends the creation messages straight to the window procedure; destruction runs the other
 * way and leaves the record allocated but marked dead. Only the layer reset frees records and
 * classes, so a stale handle can still be looked up and refused until then.
 */
#include "win32/winuser_compat.h"

#include "win32/gdi_compat.h"
#include "win32/text_copy.h"
#include "win32/wincontrols_compat.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"
#include "win32/winuser_sdl_compositor.h"
#include "win32/winuser_timers.h"

#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

// Root of the tree, a static record. It is in neither g_records nor the live and allocation lists,
// so code that walks those lists does not meet it.
ValdrenneWindow g_desktop;
bool g_desktop_ready = false;

// Destroyed windows stay on this list with alive at 0; the reset walks it to free them.
ValdrenneWindow* g_allocations = nullptr;  // every window ever created, newest first
ValdrenneWindow* g_live_windows = nullptr;  // live windows, newest first
// Every record allocated since the last reset. A handle is looked up here before anything reads through it, so a
// value that never was a window (a truncated or forged pointer) is refused instead of dereferenced.
std::unordered_set<const ValdrenneWindow*> g_records;
// Records found in g_records lately, by a few bits of their address. A record stays allocated until the reset,
// which empties this too, so a value found here is one g_records holds; hit tests and rectangles look up the
// same few windows many times over.
constexpr int kKnownRecordBits = 8;
// 256 slots with one address each. Two windows that share a slot simply replace each other, which
// costs another set lookup but never changes an answer.
const ValdrenneWindow* g_known_records[size_t{1} << kKnownRecordBits] = {};

// Takes the top 8 bits of the 64-bit product, so the result lies between 0 and 255 and needs no
// range check.
size_t known_record_slot(const ValdrenneWindow* window)
{
    // Records lie a record's size apart: the multiply spreads every bit of the address over the slot number.
    return static_cast<size_t>((static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)) * 0x9E3779B97F4A7C15ull) >>
                               (64 - kKnownRecordBits));
}

// Moves on whenever the tree of windows or a window's style changes, for what is worked out from them.
uint64_t g_window_tree_version = 1;

// The caller must have turned null away first: an empty slot holds null and would match it. Only
// addresses found in g_records are remembered, so failed lookups leave the slots as they were.
bool is_record(const ValdrenneWindow* window)
{
    const ValdrenneWindow*& known = g_known_records[known_record_slot(window)];
    if (known == window) return true;
    if (g_records.find(window) == g_records.end()) return false;
    known = window;
    return true;
}

// Registered classes, newest first, including the built-in ones that window creation adds on first
// use.
WindowClass* g_classes = nullptr;
// Unregistered classes stay allocated until the reset: windows of the class keep pointing at them.
WindowClass* g_retired_classes = nullptr;
// The next class atom to hand out. 0 is skipped because RegisterClassA answers it for failure.
ATOM g_next_atom = 1;

// Window creation compares these names exactly, while valdrenne_win32_is_builtin_control ignores
// case.
const char* const kBuiltinClassNames[] = {"BUTTON",    "LISTBOX", "COMBOBOX", "EDIT",
                                          "STATIC",    "SCROLLBAR", "msctls_updown32"};

constexpr const char* kDialogClassName = "#32770";

// Class names arrive as pointers; a value below 0x10000 is an integer resource or atom, never text, and is
// refused rather than read.
bool is_integer_name(const char* name)
{
    // Null is not an integer name, so callers that cannot take null test for it separately.
    return name && IS_INTRESOURCE(name);
}

// These are the Win32 placement values HWND_NOTOPMOST (-2), HWND_TOPMOST (-1), HWND_TOP (0) and
// HWND_BOTTOM (1), which share the HWND type but name no window.
bool is_handle_value(HWND window)
{
    intptr_t value = reinterpret_cast<intptr_t>(window);
    return value == -2 || value == -1 || value == 0 || value == 1;
}

// Compares case-sensitively and needs a non-null name. Retired classes are not searched, so an
// unregistered name is free to be registered again.
WindowClass* find_class(const char* name)
{
    for (WindowClass* cls = g_classes; cls; cls = cls->next) {
        if (std::strcmp(cls->class_name, name) == 0) return cls;
    }
    return nullptr;
}

bool is_builtin_name_exact(const char* name)
{
    for (const char* builtin : kBuiltinClassNames) {
        if (std::strcmp(builtin, name) == 0) return true;
    }
    return false;
}

// class_name points at name_copy, so the text is freed once, through name_copy.
void free_class(WindowClass* cls)
{
    std::free(cls->name_copy);
    std::free(cls);
}

// Puts a new class at the head of g_classes without looking for a duplicate; callers run
// find_class first. The name is copied, but the menu name is kept as the caller's pointer. Returns
// null when memory runs out, with nothing left behind.
WindowClass* add_class(const WNDCLASSA& wndclass)
{
    WindowClass* cls = static_cast<WindowClass*>(std::calloc(1, sizeof(WindowClass)));
    if (!cls) return nullptr;
    cls->name_copy = valdrenne_win32_copy_text(wndclass.lpszClassName);
    if (!cls->name_copy) {
        std::free(cls);
        return nullptr;
    }
    cls->style = wndclass.style;
    cls->wndproc = wndclass.lpfnWndProc;
    cls->cls_extra = wndclass.cbClsExtra;
    cls->wnd_extra = wndclass.cbWndExtra;
    cls->instance = wndclass.hInstance;
    cls->icon = wndclass.hIcon;
    cls->cursor = wndclass.hCursor;
    cls->background = wndclass.hbrBackground;
    cls->menu_name = wndclass.lpszMenuName;
    cls->class_name = cls->name_copy;
    cls->atom = g_next_atom++;
    // ATOM is 16 bits wide, so after 65535 the counter wraps to 0 and is moved on to 1.
    if (g_next_atom == 0) g_next_atom = 1;
    cls->next = g_classes;
    g_classes = cls;
    return cls;
}

// WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set: a window with
// only WS_BORDER gets 0. With a caption but no WS_SYSMENU, only the dialog class gets 1.
uint32_t compute_caption_by_bridge(uint32_t style, const WindowClass* cls)
{
    if ((style & WS_CAPTION) != WS_CAPTION) return 0;
    if (style & WS_SYSMENU) return 1;
    return (cls && std::strcmp(cls->class_name, kDialogClassName) == 0) ? 1 : 0;
}

// Clears the window's own links as well. A window that is not on the list changes nothing, since
// it has no neighbours and is not the head.
void live_list_remove(ValdrenneWindow* window)
{
    if (window->live_prev) {
        window->live_prev->live_next = window->live_next;
    } else if (g_live_windows == window) {
        g_live_windows = window->live_next;
    }
    if (window->live_next) window->live_next->live_prev = window->live_prev;
    window->live_next = nullptr;
    window->live_prev = nullptr;
}

void live_list_push(ValdrenneWindow* window)
{
    window->live_prev = nullptr;
    window->live_next = g_live_windows;
    if (g_live_windows) g_live_windows->live_prev = window;
    g_live_windows = window;
}

// Reads next before freeing the node, and empties the list head so that a second call finds
// nothing.
void free_properties(ValdrenneWindow* window)
{
    WindowProperty* node = window->properties;
    while (node) {
        WindowProperty* next = node->next;
        std::free(node);
        node = next;
    }
    window->properties = nullptr;
}

// Frees what a window owns; every pointer is cleared so a later pass (the layer reset) frees nothing twice.
void release_window_resources(ValdrenneWindow* window)
{
    if (window->dc) {
        valdrenne_destroy_screen_dc(window->dc);
        window->dc = nullptr;
    }
    if (window->template_font) {
        ValdrenneDeleteObject(window->template_font);
        window->template_font = nullptr;
    }
    std::free(window->extra);
    window->extra = nullptr;
    window->extra_count = 0;
    free_properties(window);
    std::free(window->text);
    window->text = nullptr;
}

WindowProperty* find_property(ValdrenneWindow* window, int index)
{
    for (WindowProperty* node = window->properties; node; node = node->next) {
        if (node->index == index) return node;
    }
    return nullptr;
}

// The sum is made in 64 bits, so a large offset cannot wrap round. With 8 extra bytes, offset 4
// and size 4 fit (8 <= 8), while offset 5 does not (9 > 8). A window without extra bytes refuses
// everything.
bool extra_fits(const ValdrenneWindow* window, int offset, int size)
{
    return offset >= 0 && static_cast<uint64_t>(offset) + static_cast<uint64_t>(size) <= window->extra_count;
}

// Destroys the last child until none is left. A child that refuses (it is already being destroyed further up
// the stack) is unlinked instead, so the loop always ends.
void destroy_children(ValdrenneWindow* parent)
{
    // last_child is read afresh on each round because window procedures run inside the destroy
    // call and may add, move or destroy siblings.
    while (parent->last_child) {
        ValdrenneWindow* child = parent->last_child;
        if (!ValdrenneDestroyWindow(child) && parent->last_child == child) {
            valdrenne_win32_unlink_window(child);
        }
    }
}

// Lists each child from top to bottom, followed at once by its own descendants, before moving on
// to the next sibling.
void collect_descendants(ValdrenneWindow* parent, std::vector<ValdrenneWindow*>& out)
{
    for (ValdrenneWindow* child = parent->top_child; child; child = child->next_sibling) {
        out.push_back(child);
        collect_descendants(child, out);
    }
}

// A size of zero or less answers 0 and leaves the buffer untouched; otherwise the text is cut to
// the buffer size.
int copy_text_out(const char* text, LPSTR buffer, int size)
{
    if (size <= 0) return 0;
    return static_cast<int>(valdrenne_copy_cut(buffer, static_cast<size_t>(size), text));
}

}  // namespace

// ---- inside the layer -------------------------------------------------------------------------------------

ValdrenneWindow* valdrenne_win32_live_window(HWND window)
{
    // The order of the three tests matters: placement values go first, then the address must be a
    // known record, and only then are signature and alive read through it.
    if (is_handle_value(window)) return nullptr;
    // The desktop is compared by address because it is not in g_records. Until
    // valdrenne_win32_desktop has filled it in, its alive field is 0 and it is refused as well.
    if (window != &g_desktop && !is_record(window)) return nullptr;
    if (window->signature != VALDRENNE_WINDOW_SIGNATURE || !window->alive) return nullptr;
    return window;
}

// Fills the desktop record on first use, and again on the first use after a reset, which clears
// g_desktop_ready.
ValdrenneWindow* valdrenne_win32_desktop()
{
    if (!g_desktop_ready) {
        std::memset(&g_desktop, 0, sizeof(g_desktop));
        g_desktop.signature = VALDRENNE_WINDOW_SIGNATURE;
        g_desktop.alive = 1;
        g_desktop.width = 1024;
        g_desktop.height = 768;
        g_desktop.visible = 1;
        g_desktop.enabled = 1;
        g_desktop.style = WS_VISIBLE;
        g_desktop.text = valdrenne_win32_copy_text("Desktop");
        g_desktop_ready = true;
    }
    return &g_desktop;
}

// Start of a walk along live_next, newest window first. The desktop is not on this list.
ValdrenneWindow* valdrenne_win32_first_live_window()
{
    return g_live_windows;
}

// A caller can keep this number beside a result worked out from the tree and redo the work once
// the number differs.
uint64_t valdrenne_win32_tree_version()
{
    return g_window_tree_version;
}

// Takes the window out of its parent's children but leaves the window's own children attached to
// it. A window without a parent only has its links cleared.
void valdrenne_win32_unlink_window(ValdrenneWindow* window)
{
    ++g_window_tree_version;
    ValdrenneWindow* parent = window->parent;
    if (parent) {
        // Without a previous sibling the window should be the top child; the test on top_child
        // keeps a window that is not really in the list from overwriting the head. The last_child
        // branch below mirrors this.
        if (window->prev_sibling) {
            window->prev_sibling->next_sibling = window->next_sibling;
        } else if (parent->top_child == window) {
            parent->top_child = window->next_sibling;
        }
        if (window->next_sibling) {
            window->next_sibling->prev_sibling = window->prev_sibling;
        } else if (parent->last_child == window) {
            parent->last_child = window->prev_sibling;
        }
    }
    window->parent = nullptr;
    window->prev_sibling = nullptr;
    window->next_sibling = nullptr;
}

// Puts an unlinked window between two neighbours among the parent's children (top to bottom); a missing
// neighbour makes it the top or the last child.
static void link_between(ValdrenneWindow* parent, ValdrenneWindow* window, ValdrenneWindow* above,
                         ValdrenneWindow* below)
{
    ++g_window_tree_version;
    window->parent = parent;
    window->prev_sibling = above;
    window->next_sibling = below;
    if (above) {
        above->next_sibling = window;
    } else {
        parent->top_child = window;
    }
    if (below) {
        below->prev_sibling = window;
    } else {
        parent->last_child = window;
    }
}

// For a parent without children top_child is null, so the window becomes both the top and the last
// child.
void valdrenne_win32_link_top(ValdrenneWindow* parent, ValdrenneWindow* window)
{
    link_between(parent, window, nullptr, parent->top_child);
}

void valdrenne_win32_link_last(ValdrenneWindow* parent, ValdrenneWindow* window)
{
    link_between(parent, window, parent->last_child, nullptr);
}

// The sibling must already be linked, because the parent is taken from it.
void valdrenne_win32_link_below(ValdrenneWindow* sibling, ValdrenneWindow* window)
{
    link_between(sibling->parent, window, sibling, sibling->next_sibling);
}

// Only sets flags; no message is sent here. The erase flag is added with an or, so other bits
// already pending survive.
void valdrenne_win32_mark_for_paint(ValdrenneWindow* window)
{
    window->needs_paint = 1;
    window->erase_pending |= 1;
}

namespace {
// Counts messages handed to a procedure; a send to a null window or to one without a procedure is
// not counted.
uint64_t g_messages_sent = 0;
}  // namespace

// Calls the procedure directly and returns its result. It does not test alive, and the procedure
// may destroy the window, so a caller that goes on using the window must check alive afterwards.
LRESULT valdrenne_win32_send(ValdrenneWindow* window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!window || !window->wndproc) return 0;
    ++g_messages_sent;
    return window->wndproc(window, message, wparam, lparam);
}

uint64_t valdrenne_win32_messages_sent()
{
    return g_messages_sent;
}

// Null text is copied as an empty string, so a null result means only that memory ran out. The
// copy comes from malloc and is released with free.
char* valdrenne_win32_copy_text(const char* text)
{
    if (!text) text = "";
    size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy) std::memcpy(copy, text, length + 1);
    return copy;
}

// ---- classes ----------------------------------------------------------------------------------------------

ATOM RegisterClassA(const WNDCLASSA* wndclass)
{
    // 0 is the failure answer; a class without a name or a procedure is refused.
    if (!wndclass || !wndclass->lpszClassName || !wndclass->lpfnWndProc) return 0;
    if (is_integer_name(wndclass->lpszClassName)) return 0;
    // Registering a name again answers the first class's atom and ignores the new settings. This
    // also holds for a built-in name that window creation has already added.
    if (WindowClass* existing = find_class(wndclass->lpszClassName)) return existing->atom;
    WindowClass* cls = add_class(*wndclass);
    return cls ? cls->atom : 0;
}

// Windows of the class keep working, since the class is only moved to the retired list. A null
// name is looked up as an empty one.
BOOL ValdrenneUnregisterClassA(LPCSTR name, HINSTANCE)
{
    if (is_integer_name(name)) return FALSE;
    if (!name) name = "";
    // Walks the address of each link rather than the class, so the first class is removed in the
    // same way as any other.
    for (WindowClass** link = &g_classes; *link; link = &(*link)->next) {
        WindowClass* cls = *link;
        if (std::strcmp(cls->class_name, name) == 0) {
            *link = cls->next;
            cls->next = g_retired_classes;
            g_retired_classes = cls;
            return TRUE;
        }
    }
    return FALSE;
}

// ---- creation and destruction -----------------------------------------------------------------------------

HWND ValdrenneCreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR text, DWORD style, int x, int y, int width,
                              int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID create_params)
{
    if (!class_name || is_integer_name(class_name)) return nullptr;
    WindowClass* cls = find_class(class_name);
    // An application's own class of the same name wins, because this runs only when find_class
    // found nothing. The built-in class is then registered once and found by later calls.
    if (!cls) {
        if (!is_builtin_name_exact(class_name)) return nullptr;
        WNDCLASSA builtin{};
        builtin.lpfnWndProc = builtin_wndproc;
        builtin.lpszClassName = class_name;
        cls = add_class(builtin);
        if (!cls) return nullptr;
    }
    // A parent that is not a live window would link the new window into a dead or foreign record.
    ValdrenneWindow* parent_record = valdrenne_win32_desktop();
    if (parent) {
        parent_record = valdrenne_win32_live_window(parent);
        if (!parent_record) return nullptr;
    }

    ValdrenneWindow* window = static_cast<ValdrenneWindow*>(std::calloc(1, sizeof(ValdrenneWindow)));
    if (!window) return nullptr;
    window->signature = VALDRENNE_WINDOW_SIGNATURE;
    window->alive = 1;
    window->enabled = (style & WS_DISABLED) ? 0 : 1;
    window->visible = (style & WS_VISIBLE) ? 1 : 0;
    window->window_class = cls;
    window->wndproc = cls->wndproc;
    window->instance = instance;
    window->menu_or_id = menu_or_id;
    // The menu argument doubles as the control id for child windows: a value of 1001 gives id 1001
    // under WS_CHILD and id 0 without it.
    window->control_id = (style & WS_CHILD) ? static_cast<int32_t>(reinterpret_cast<intptr_t>(menu_or_id)) : 0;
    window->style = style;
    window->caption_by_bridge = compute_caption_by_bridge(style, cls);
    window->ex_style = ex_style;
    window->x = x;
    window->y = y;
    // Negative sizes are stored as 0, while the CREATESTRUCTA below still carries the caller's
    // numbers.
    window->width = std::max(0, width);
    window->height = std::max(0, height);
    window->text = valdrenne_win32_copy_text(text);
    uint64_t extra_count = cls->wnd_extra > 0 ? static_cast<uint64_t>(cls->wnd_extra) : 0;
    if (extra_count > 0) {
        window->extra = static_cast<unsigned char*>(std::calloc(1, extra_count));
        window->extra_count = window->extra ? extra_count : 0;
    }
    // The drawing surface is at least 1 by 1: a width of -5 gives a window width of 0 and a
    // surface width of 1.
    window->dc = valdrenne_create_window_dc(std::max(1, window->width), std::max(1, window->height));
    // The three allocations are checked together. The record came zeroed, so the release function
    // skips whatever was not allocated.
    if (!window->text || (extra_count > 0 && !window->extra) || !window->dc) {
        release_window_resources(window);
        std::free(window);
        return nullptr;
    }

    try {
        // The set insertion can throw, so it comes before the record joins any list; on failure
        // the record can simply be freed. Until it is in the set, the window's own handle would be
        // refused by every call that looks it up.
        g_records.insert(window);
    } catch (const std::bad_alloc&) {
        release_window_resources(window);
        std::free(window);
        return nullptr;
    }
    window->next_allocation = g_allocations;
    g_allocations = window;
    live_list_push(window);
    // The new window starts on top of its siblings and is already in the tree when its procedure
    // gets its first message.
    valdrenne_win32_link_top(parent_record, window);

    // Lives on this stack frame, so a procedure may use the pointer only while it handles
    // WM_NCCREATE or WM_CREATE. The parent is passed on as given, null for a top-level window.
    CREATESTRUCTA create{};
    create.lpCreateParams = create_params;
    create.hInstance = instance;
    create.hMenu = menu_or_id;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = text;
    create.lpszClass = class_name;
    create.dwExStyle = ex_style;
    LPARAM create_lparam = reinterpret_cast<LPARAM>(&create);

    // Answering 0 to WM_NCCREATE refuses the window. It is then destroyed the normal way, so its
    // procedure still receives WM_DESTROY and WM_NCDESTROY.
    if (!window->wndproc || valdrenne_win32_send(window, WM_NCCREATE, 0, create_lparam) == 0) {
        ValdrenneDestroyWindow(window);
        return nullptr;
    }
    // The procedure may have destroyed the window while handling the message. The record stays
    // allocated after destruction, which is why alive can still be read here and after the later
    // messages.
    if (!window->alive) return nullptr;
    if (valdrenne_win32_send(window, WM_CREATE, 0, create_lparam) == -1) {
        ValdrenneDestroyWindow(window);
        return nullptr;
    }
    if (!window->alive) return nullptr;
    // Uses the current size, which the procedure may have changed since creation; a window with no
    // area gets no WM_SIZE.
    if (window->width > 0 && window->height > 0) {
        valdrenne_win32_send(window, WM_SIZE, 0, MAKELPARAM(window->width, window->height));
        if (!window->alive) return nullptr;
    }
    if (window->visible) {
        valdrenne_win32_send(window, WM_SHOWWINDOW, 1, 0);
        if (!window->alive) return nullptr;
        // Tested again because the procedure may have hidden the window while handling
        // WM_SHOWWINDOW.
        if (window->visible) valdrenne_win32_mark_for_paint(window);
    }
    return window;
}

// Tears a window down from the inside out: children, focus, the two destruction messages, then
// links and resources. The handle stays valid throughout the messages, so the procedure can still
// query its window. Answers FALSE for a dead window, for the desktop and for a window already
// being destroyed.
BOOL ValdrenneDestroyWindow(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || window == &g_desktop || window->destroying) return FALSE;
    // Set before any message goes out, so a procedure that destroys the same window again from its
    // handler is refused instead of starting a second teardown.
    window->destroying = 1;

    destroy_children(window);

    // The focus is dropped before WM_KILLFOCUS is sent, so the handler runs with the focus state
    // already cleared.
    if (ValdrenneGetFocus() == handle) {
        valdrenne_win32_forget_focus();
        valdrenne_win32_send(window, WM_KILLFOCUS, 0, 0);
    }
    valdrenne_win32_send(window, WM_DESTROY, 0, 0);
    valdrenne_win32_send(window, WM_NCDESTROY, 0, 0);
    // The procedure may have created children while it was being destroyed.
    destroy_children(window);

    valdrenne_win32_unlink_window(window);
    valdrenne_win32_sdl_compositor_forget_window(handle);
    release_window_resources(window);
    // Cleared only after the calls that still take the handle. From here on the handle is found in
    // g_records but refused for being dead.
    window->alive = 0;
    live_list_remove(window);
    return TRUE;
}

// The control code reports through handled whether it dealt with the message, since a result of 0
// is a valid answer too. Everything else gets the default handling.
LRESULT builtin_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    int handled = 0;
    LRESULT result = valdrenne_control_message(window, message, wparam, lparam, &handled);
    if (handled) return result;
    return DefWindowProcA(window, message, wparam, lparam);
}

// ---- the tree ---------------------------------------------------------------------------------------------

BOOL IsWindow(HWND window)
{
    return valdrenne_win32_live_window(window) ? TRUE : FALSE;
}

// Answers the window's own flag; a visible child of a hidden parent still reads as visible.
BOOL IsWindowVisible(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    return window && window->visible ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    return window && window->enabled ? TRUE : FALSE;
}

// The desktop is not shown as a parent, so a top-level window answers null, the same as a dead
// handle.
HWND GetParent(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || window->parent == &g_desktop) return nullptr;
    return window->parent;
}

// Climbs through GetParent, and a window counts as inside itself. For any window but the desktop,
// asking about the desktop answers FALSE, because the climb ends before reaching it.
BOOL valdrenne_win32_is_inside(HWND window, HWND ancestor)
{
    for (HWND w = window; w != nullptr; w = GetParent(w))
        if (w == ancestor) return TRUE;
    return FALSE;
}

// Siblings run from top to bottom, so GW_HWNDNEXT goes to the window below and GW_HWNDFIRST to the
// topmost. The desktop has no parent and therefore no first or last sibling.
HWND ValdrenneGetWindow(HWND handle, UINT command)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return nullptr;
    switch (command) {
    case GW_HWNDFIRST:
        return window->parent ? window->parent->top_child : nullptr;
    case GW_HWNDLAST:
        return window->parent ? window->parent->last_child : nullptr;
    case GW_HWNDNEXT:
        return window->next_sibling;
    case GW_HWNDPREV:
        return window->prev_sibling;
    case GW_OWNER:
        // No separate owner is kept: the parent in the tree is given, or null for a top-level
        // window.
        return window->parent == &g_desktop ? nullptr : window->parent;
    case GW_CHILD:
        return window->top_child;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND handle)
{
    ValdrenneWindow* window = handle ? valdrenne_win32_live_window(handle) : valdrenne_win32_desktop();
    return window ? window->top_child : nullptr;
}

HWND ValdrenneGetDesktopWindow()
{
    return valdrenne_win32_desktop();
}

// Searches direct children only, from the top or from just below after. A null class or text
// matches everything; given ones must match exactly, case included.
HWND FindWindowExA(HWND parent_handle, HWND after, LPCSTR class_name, LPCSTR text)
{
    ValdrenneWindow* parent = parent_handle ? valdrenne_win32_live_window(parent_handle) : valdrenne_win32_desktop();
    if (!parent || is_integer_name(class_name)) return nullptr;
    ValdrenneWindow* start = parent->top_child;
    if (after) {
        ValdrenneWindow* after_window = valdrenne_win32_live_window(after);
        // after must be a child of this same parent, otherwise the search would go on among
        // another window's children.
        if (!after_window || after_window->parent != parent) return nullptr;
        start = after_window->next_sibling;
    }
    for (ValdrenneWindow* child = start; child; child = child->next_sibling) {
        if (!child->alive) continue;
        if (class_name &&
            (!child->window_class || std::strcmp(child->window_class->class_name, class_name) != 0)) {
            continue;
        }
        if (text && std::strcmp(child->text ? child->text : "", text) != 0) continue;
        return child;
    }
    return nullptr;
}

HWND FindWindowA(LPCSTR class_name, LPCSTR text)
{
    return FindWindowExA(nullptr, nullptr, class_name, text);
}

// Visits descendants at every depth, not just direct children. Windows created during the walk are
// not visited, and a callback that answers 0 ends it with FALSE.
BOOL EnumChildWindows(HWND parent_handle, WNDENUMPROC callback, LPARAM value)
{
    if (!callback) return FALSE;
    ValdrenneWindow* parent = parent_handle ? valdrenne_win32_live_window(parent_handle) : valdrenne_win32_desktop();
    if (!parent) return FALSE;
    // The callback may destroy or create windows; the walk is taken before the first call and windows that die
    // on the way are skipped.
    std::vector<ValdrenneWindow*> descendants;
    collect_descendants(parent, descendants);
    for (ValdrenneWindow* window : descendants) {
        // A destroyed window's record remains allocated, so this read is valid even if an earlier
        // callback destroyed it.
        if (!window->alive) continue;
        if (!callback(window, value)) return FALSE;
    }
    return TRUE;
}

HWND ValdrenneGetDlgItem(HWND dialog, int id)
{
    ValdrenneWindow* parent = valdrenne_win32_live_window(dialog);
    if (!parent) return nullptr;
    for (ValdrenneWindow* child = parent->top_child; child; child = child->next_sibling) {
        // Windows without WS_CHILD are created with control id 0, so without the style test a
        // search for id 0 could return one of them. The topmost match wins.
        if ((child->style & WS_CHILD) && child->control_id == id) return child;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    return window ? window->control_id : 0;
}

int GetClassNameA(HWND handle, LPSTR buffer, int size)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !window->window_class) return 0;
    return copy_text_out(window->window_class->class_name, buffer, size);
}

// Reads the stored text directly and sends no WM_GETTEXT, unlike SetWindowTextA, which goes
// through the window procedure.
int GetWindowTextA(HWND handle, LPSTR buffer, int size)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return 0;
    return copy_text_out(window->text, buffer, size);
}

int GetWindowTextLengthA(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !window->text) return 0;
    return static_cast<int>(std::strlen(window->text));
}

// Stores nothing itself: the procedure handles WM_SETTEXT, and its answer is the result. A
// procedure that swallows the message leaves the text as it was.
BOOL SetWindowTextA(HWND handle, LPCSTR text)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return FALSE;
    return static_cast<BOOL>(valdrenne_win32_send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

// Every live window reports process 1 and thread 1; 0 means the handle is not a live window, and
// process_id is then left unwritten.
DWORD ValdrenneGetWindowThreadProcessId(HWND handle, LPDWORD process_id)
{
    if (!valdrenne_win32_live_window(handle)) return 0;
    if (process_id) *process_id = 1;
    return 1;
}

// ---- flags read by the presentation layers ----------------------------------------------------------------

void valdrenne_win32_set_render_caption(HWND handle, int on)
{
    // Overrides the value worked out from the style, but only until the next GWL_STYLE write
    // computes it again.
    if (ValdrenneWindow* window = valdrenne_win32_live_window(handle)) window->caption_by_bridge = on ? 1 : 0;
}

int valdrenne_win32_should_render_caption(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    return window && window->caption_by_bridge ? 1 : 0;
}

int valdrenne_win32_accepts_double_click(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    return window && window->window_class && (window->window_class->style & CS_DBLCLKS) ? 1 : 0;
}

// Goes by name alone, so a class the application registered as "Button" counts as built-in too,
// whatever its procedure.
int valdrenne_win32_is_builtin_control(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !window->window_class) return 0;
    for (const char* builtin : kBuiltinClassNames) {
        if (strcasecmp(builtin, window->window_class->class_name) == 0) return 1;
    }
    return 0;
}

// The window keeps ownership of this DC and destroys it with its other resources, so callers must
// not keep it beyond the window's life.
HDC valdrenne_window_backing_dc(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    return window ? window->dc : nullptr;
}

HDC GetWindowDC(HWND window)
{
    return valdrenne_GetDC(window);
}

// New windows start at 0 and dead handles answer 0, so 0 alone does not prove that a window is
// live.
uint64_t valdrenne_window_content_revision(HWND handle)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    return window ? window->content_revision : 0;
}

void valdrenne_window_content_changed(HWND handle)
{
    if (ValdrenneWindow* window = valdrenne_win32_live_window(handle)) window->content_revision++;
}

void valdrenne_window_backing_dc_changed(HWND handle, HDC dc)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    // Only the window's own DC counts, so a change to some other DC does not move the revision.
    if (window && dc && window->dc == dc) window->content_revision++;
}

// ---- window longs -----------------------------------------------------------------------------------------

// The named (negative) indexes read and write the same fields through the 32-bit and the pointer-sized calls;
// only what a non-negative index reaches differs (extra bytes or stored pointer-sized values).
static bool get_named_long(ValdrenneWindow* window, int index, LONG_PTR* value)
{
    switch (index) {
    case GWLP_USERDATA:
        *value = window->user_data;
        return true;
    case GWL_EXSTYLE:
        *value = static_cast<LONG_PTR>(window->ex_style);
        return true;
    case GWL_STYLE:
        *value = static_cast<LONG_PTR>(window->style);
        return true;
    case GWL_ID:
        *value = static_cast<LONG_PTR>(window->control_id);
        return true;
    case GWLP_HWNDPARENT:
        *value = reinterpret_cast<LONG_PTR>(GetParent(window));
        return true;
    case GWLP_HINSTANCE:
        *value = reinterpret_cast<LONG_PTR>(window->instance);
        return true;
    case GWLP_WNDPROC:
        *value = reinterpret_cast<LONG_PTR>(window->wndproc);
        return true;
    default:
        return false;
    }
}

// Answers false for an index it does not know, which sends the caller on to the extra bytes or
// stored values.
static bool set_named_long(ValdrenneWindow* window, int index, LONG_PTR value)
{
    switch (index) {
    case GWLP_USERDATA:
        window->user_data = value;
        return true;
    case GWL_EXSTYLE:
        window->ex_style = static_cast<uint32_t>(value);
        return true;
    case GWL_STYLE:
        // Style changes count as tree changes. The visible and enabled fields are separate and are
        // not altered by this write, so IsWindowVisible keeps its answer.
        ++g_window_tree_version;
        window->style = static_cast<uint32_t>(value);
        window->caption_by_bridge = compute_caption_by_bridge(window->style, window->window_class);
        return true;
    case GWL_ID:
        window->control_id = static_cast<int32_t>(value);
        return true;
    case GWLP_HWNDPARENT:
        // Goes through the parent-changing call rather than writing the field, because the sibling
        // links of both parents have to change with it.
        ValdrenneSetParent(window, reinterpret_cast<HWND>(value));
        return true;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GWLP_WNDPROC:
        window->wndproc = reinterpret_cast<WNDPROC>(value);
        return true;
    default:
        return false;
    }
}

LONG GetWindowLongA(HWND handle, int index)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return 0;
    // Cuts the value to 32 bits, so on a 64-bit build a pointer such as the window procedure comes
    // back whole only through ValdrenneGetWindowLongPtrA.
    if (LONG_PTR named = 0; get_named_long(window, index, &named)) return static_cast<LONG>(named);
    if (index >= 0 && extra_fits(window, index, 4)) {
        uint32_t value;
        // Copied bytewise because the offset need not be a multiple of 4.
        std::memcpy(&value, window->extra + index, 4);
        return static_cast<LONG>(value);
    }
    return 0;
}

LONG SetWindowLongA(HWND handle, int index, LONG value)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return 0;
    // Read before the write, since the call answers the previous value. An answer of 0 can mean
    // either an old value of 0 or a refused index.
    LONG old = GetWindowLongA(handle, index);
    if (set_named_long(window, index, value)) return old;
    if (index >= 0 && extra_fits(window, index, 4)) {
        uint32_t stored = static_cast<uint32_t>(value);
        std::memcpy(window->extra + index, &stored, 4);
        return old;
    }
    return 0;
}

LONG_PTR ValdrenneGetWindowLongPtrA(HWND handle, int index)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return 0;
    if (LONG_PTR named = 0; get_named_long(window, index, &named)) return named;
    // Non-negative indexes use the property list, not the extra bytes: a value stored at index 0
    // with SetWindowLongA is not seen here, and the reverse holds too.
    WindowProperty* node = find_property(window, index);
    return node ? node->value : 0;
}

LONG_PTR ValdrenneSetWindowLongPtrA(HWND handle, int index, LONG_PTR value)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window) return 0;
    LONG_PTR old = ValdrenneGetWindowLongPtrA(handle, index);
    if (set_named_long(window, index, value)) return old;
    // Only 4 bytes of room are asked for, though a whole pointer-sized value is kept in the list.
    // With 8 extra bytes, indexes 0 and 4 each hold a full value and neither overwrites the other.
    if (index < 0 || !extra_fits(window, index, 4)) return 0;
    if (WindowProperty* node = find_property(window, index)) {
        LONG_PTR previous = node->value;
        node->value = value;
        return previous;
    }
    WindowProperty* node = static_cast<WindowProperty*>(std::malloc(sizeof(WindowProperty)));
    // A failed allocation answers 0, the same as a first store, whose previous value is 0.
    if (!node) return 0;
    node->index = index;
    node->value = value;
    node->next = window->properties;
    window->properties = node;
    return 0;
}

// Shares the extra bytes with the 32-bit calls: on a little-endian machine, after SetWindowLongA
// stores 0x00020001 at 0, the word at 0 reads 1 and the word at 2 reads 2.
WORD GetWindowWord(HWND handle, int offset)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !extra_fits(window, offset, 2)) return 0;
    WORD value;
    std::memcpy(&value, window->extra + offset, 2);
    return value;
}

WORD SetWindowWord(HWND handle, int offset, WORD value)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || !extra_fits(window, offset, 2)) return 0;
    WORD old;
    std::memcpy(&old, window->extra + offset, 2);
    std::memcpy(window->extra + offset, &value, 2);
    return old;
}

// The class background brush is the only class value kept; any other index, or a window without a class,
// reads and writes nothing.
static WindowClass* background_class(HWND handle, int index)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(handle);
    if (!window || index != GCLP_HBRBACKGROUND) return nullptr;
    return window->window_class;
}

DWORD GetClassLongA(HWND handle, int index)
{
    WindowClass* cls = background_class(handle, index);
    if (!cls) return 0;
    // Only the low 32 bits of the brush handle fit; GetClassLongPtrA gives the whole handle.
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(cls->background));
}

DWORD SetClassLongA(HWND handle, int index, LONG value)
{
    WindowClass* cls = background_class(handle, index);
    if (!cls) return 0;
    DWORD old = static_cast<DWORD>(reinterpret_cast<uintptr_t>(cls->background));
    // The cast through DWORD widens with zeros: on a 64-bit build -1 becomes 0xFFFFFFFF, not a
    // pointer with all bits set. The class is shared, so the brush changes for all its windows.
    cls->background = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(static_cast<DWORD>(value)));
    return old;
}

ULONG_PTR GetClassLongPtrA(HWND handle, int index)
{
    WindowClass* cls = background_class(handle, index);
    if (!cls) return 0;
    return reinterpret_cast<ULONG_PTR>(cls->background);
}

// Hands back the old brush without deleting it, and the class does not delete its brush when it is
// freed.
ULONG_PTR SetClassLongPtrA(HWND handle, int index, LONG_PTR value)
{
    WindowClass* cls = background_class(handle, index);
    if (!cls) return 0;
    ULONG_PTR old = reinterpret_cast<ULONG_PTR>(cls->background);
    cls->background = reinterpret_cast<HBRUSH>(value);
    return old;
}

// ---- the layer reset --------------------------------------------------------------------------------------

void valdrenne_win32_reset()
{
    valdrenne_win32_dismiss_popup();
    // Windows go through the normal destruction first, so their procedures get their last messages
    // while classes and other records still exist.
    if (g_desktop_ready) destroy_children(&g_desktop);

    // Destruction already freed what dead windows owned and cleared the pointers, so this frees only what is
    // left: the records themselves, and the fields of a window that was never destroyed.
    ValdrenneWindow* window = g_allocations;
    while (window) {
        ValdrenneWindow* next = window->next_allocation;
        release_window_resources(window);
        std::free(window);
        window = next;
    }
    g_allocations = nullptr;
    g_live_windows = nullptr;
    g_records.clear();
    // Must be emptied together with g_records; otherwise the address of a freed record would still
    // pass as known and be read.
    std::fill(std::begin(g_known_records), std::end(g_known_records), nullptr);
    // Moves on instead of starting over at 1, so a number remembered from before the reset cannot
    // match a later tree.
    ++g_window_tree_version;

    // Classes go after the windows, because window records point at them, retired ones included.
    for (WindowClass** list : {&g_classes, &g_retired_classes}) {
        WindowClass* cls = *list;
        while (cls) {
            WindowClass* next = cls->next;
            free_class(cls);
            cls = next;
        }
        *list = nullptr;
    }

    if (g_desktop_ready) std::free(g_desktop.text);
    std::memset(&g_desktop, 0, sizeof(g_desktop));
    // Makes the next valdrenne_win32_desktop call build a fresh desktop. The atom and message
    // counters are not set back and keep running across resets.
    g_desktop_ready = false;

    // The state kept outside the tree is reset last, since the destruction messages sent above may
    // still have used it.
    valdrenne_win32_focus_reset();
    valdrenne_win32_message_queue_reset();
    g_pump_proc = nullptr;
    g_pump_depth = 0;

    valdrenne_controls_reset();
    valdrenne_win32_scroll_states_reset();
    valdrenne_win32_runtime_reset();
    valdrenne_win32_mm_timers_reset();
}
