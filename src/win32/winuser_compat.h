// Window records, window classes and the window tree of the Win32 layer.
//
// A window handle is a pointer to a ValdrenneWindow. Records of destroyed windows are kept (fields freed, alive
// cleared) until valdrenne_win32_reset, so a stale handle is always safe to hand to any entry point: every entry
// point checks the handle and answers 0, NULL or FALSE for anything that is not a live window.
#pragma once

#include "win32/win32_compat.h"

#include <cstddef>
#include <cstdint>

#define VALDRENNE_WINDOW_SIGNATURE 0x57494E44u

struct WindowClass {
    WindowClass* next;
    char* name_copy;  // owned
    UINT style;       // CS_DBLCLKS is read by the compositor
    WNDPROC wndproc;
    int32_t cls_extra;
    int32_t wnd_extra;
    HINSTANCE instance;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background;
    LPCSTR menu_name;
    LPCSTR class_name;  // points at name_copy
    ATOM atom;
};

// One node of a window's property list: the pointer-sized values stored under non-negative window-long indexes.
struct WindowProperty {
    WindowProperty* next;
    int32_t index;
    LONG_PTR value;
};

struct ValdrenneWindow {
    uint32_t signature;   // VALDRENNE_WINDOW_SIGNATURE
    uint32_t alive;       // 1 from creation until destruction ends
    uint32_t destroying;  // set when destruction starts; a second destroy is refused
    ValdrenneWindow* next_allocation;  // every window ever created, newest first (g_allocations)
    ValdrenneWindow* parent;           // owner for popups; the desktop for top-level windows
    ValdrenneWindow* top_child;        // z-order: topmost child
    ValdrenneWindow* last_child;       // z-order: bottommost child
    ValdrenneWindow* prev_sibling;     // the sibling just above
    ValdrenneWindow* next_sibling;     // the sibling just below
    WindowClass* window_class;
    WNDPROC wndproc;
    HINSTANCE instance;
    HMENU menu_or_id;
    uint32_t style;
    uint32_t ex_style;
    LONG_PTR user_data;
    int32_t control_id;
    int32_t x;
    int32_t y;
    int32_t width;   // never negative
    int32_t height;  // never negative
    uint32_t visible;
    uint32_t enabled;
    uint32_t caption_by_bridge;
    uint32_t needs_paint;
    uint32_t erase_pending;  // bit 0: a WM_ERASEBKGND is due at the next paint
    uint64_t content_revision;
    HFONT font;           // from WM_SETFONT, not owned
    HFONT template_font;  // owned, deleted with the window
    char* text;           // owned, never NULL while alive
    unsigned char* extra;  // owned window extra bytes
    uint64_t extra_count;
    WindowProperty* properties;  // owned
    HDC dc;                      // owned backing device context
    // Live windows only, newest first: the paint search walks this list so that it does not slow down as dead
    // records accumulate, and finds the same window the walk over every record would.
    ValdrenneWindow* live_next;
    ValdrenneWindow* live_prev;
};

// ---- classes ----------------------------------------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* wndclass);
BOOL ValdrenneUnregisterClassA(LPCSTR name, HINSTANCE instance = nullptr);

// ---- creation and destruction -----------------------------------------------------------------------------
HWND ValdrenneCreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR text, DWORD style, int x, int y, int width,
                              int height, HWND parent, HMENU menu_or_id, HINSTANCE instance, LPVOID create_params);
BOOL ValdrenneDestroyWindow(HWND window);

// The window procedure of the built-in control classes.
LRESULT builtin_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// ---- the tree ---------------------------------------------------------------------------------------------
BOOL IsWindow(HWND window);
BOOL IsWindowVisible(HWND window);  // the window's own flag, not its ancestors'
BOOL IsWindowEnabled(HWND window);
HWND GetParent(HWND window);  // NULL for the desktop
// TRUE for the ancestor itself and every window below it through GetParent.
BOOL valdrenne_win32_is_inside(HWND window, HWND ancestor);
HWND ValdrenneGetWindow(HWND window, UINT command);
HWND GetTopWindow(HWND window);  // NULL window: the desktop's top child
HWND ValdrenneGetDesktopWindow();
HWND FindWindowExA(HWND parent, HWND after, LPCSTR class_name, LPCSTR text);
HWND FindWindowA(LPCSTR class_name, LPCSTR text);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM value);
HWND ValdrenneGetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
int GetClassNameA(HWND window, LPSTR buffer, int size);
int GetWindowTextA(HWND window, LPSTR buffer, int size);
int GetWindowTextLengthA(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
DWORD ValdrenneGetWindowThreadProcessId(HWND window, LPDWORD process_id);

// ---- flags read by the presentation layers ----------------------------------------------------------------
void valdrenne_win32_set_render_caption(HWND window, int on);
int valdrenne_win32_should_render_caption(HWND window);
int valdrenne_win32_accepts_double_click(HWND window);
int valdrenne_win32_is_builtin_control(HWND window);  // class name compared ignoring case
HDC valdrenne_window_backing_dc(HWND window);
HDC GetWindowDC(HWND window);
uint64_t valdrenne_window_content_revision(HWND window);
void valdrenne_window_content_changed(HWND window);
void valdrenne_window_backing_dc_changed(HWND window, HDC dc);

// ---- window longs, words and class longs ------------------------------------------------------------------
// A non-negative index has two separate stores: the 32-bit forms use the extra bytes, the pointer-sized forms a
// property list; the class's window extra count bounds the indexes the pointer-sized setter accepts.
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);
LONG_PTR ValdrenneGetWindowLongPtrA(HWND window, int index);
LONG_PTR ValdrenneSetWindowLongPtrA(HWND window, int index, LONG_PTR value);
WORD GetWindowWord(HWND window, int offset);
WORD SetWindowWord(HWND window, int offset, WORD value);
DWORD GetClassLongA(HWND window, int index);
DWORD SetClassLongA(HWND window, int index, LONG value);
ULONG_PTR GetClassLongPtrA(HWND window, int index);
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);

// ---- the layer reset --------------------------------------------------------------------------------------
// Destroys every window, frees every record and class, and clears the queue, the timers, focus, capture and
// the pump; used at shutdown and between tests.
void valdrenne_win32_reset();

// ---- inside the layer -------------------------------------------------------------------------------------
// The record behind a handle when it is a live window, else NULL.
ValdrenneWindow* valdrenne_win32_live_window(HWND window);
// The desktop record, set up on first use.
ValdrenneWindow* valdrenne_win32_desktop();
// The newest live window; follow live_next for the older ones.
ValdrenneWindow* valdrenne_win32_first_live_window();
// A number that changes whenever a window is linked or unlinked, a style is set, or the layer is reset.
uint64_t valdrenne_win32_tree_version();
// Unlinks a window from its parent's children (parent and sibling links cleared) and links it as the top or
// the last child of new_parent.
void valdrenne_win32_unlink_window(ValdrenneWindow* window);
void valdrenne_win32_link_top(ValdrenneWindow* parent, ValdrenneWindow* window);
void valdrenne_win32_link_last(ValdrenneWindow* parent, ValdrenneWindow* window);
void valdrenne_win32_link_below(ValdrenneWindow* sibling, ValdrenneWindow* window);
// Sets needs paint and erase pending.
void valdrenne_win32_mark_for_paint(ValdrenneWindow* window);
// Calls the window's procedure when it has one; 0 otherwise.
LRESULT valdrenne_win32_send(ValdrenneWindow* window, UINT message, WPARAM wparam, LPARAM lparam);
// Messages sent to window procedures since start-up (valdrenne_win32_send): a pump call in which none was sent and
// none posted changed no window through one.
uint64_t valdrenne_win32_messages_sent();
// A malloc'd copy of a text for the layer's records to own and free(); NULL text is copied as "". NULL when
// out of memory.
char* valdrenne_win32_copy_text(const char* text);
