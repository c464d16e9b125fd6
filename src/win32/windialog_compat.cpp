#include "win32/windialog_compat.h"

#include "win32/gdi_compat.h"
#include "win32/input_gestures.h"
#include "win32/winuser_compat.h"
#include "win32/winuser_focus.h"
#include "win32/winuser_geometry.h"
#include "win32/winuser_runtime.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

DialogFactoryEntry* g_factories = nullptr;  // newest first; kept for the life of the process
DialogFrame* g_dialogs = nullptr;           // innermost first

constexpr int kBlankX = 100;
constexpr int kBlankY = 100;
constexpr int kBlankWidth = 320;
constexpr int kBlankHeight = 200;

BOOL register_dialog_class(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = dialog_window_proc;
    wc.cbWndExtra = VALDRENNE_DIALOG_EXTRA_BYTES;
    wc.hInstance = instance;
    wc.lpszClassName = VALDRENNE_DIALOG_CLASS;
    return RegisterClassA(&wc) != 0;
}

HWND create_dialog_window(HINSTANCE instance, HWND owner, LPCSTR title, int x, int y, int width, int height)
{
    if (!register_dialog_class(instance)) return nullptr;
    return ValdrenneCreateWindowExA(0, VALDRENNE_DIALOG_CLASS, title ? title : "", VALDRENNE_DIALOG_STYLE, x, y,
                                    width, height, owner, nullptr, instance, nullptr);
}

DialogFactory find_factory(int resource_id)
{
    int32_t wanted = static_cast<int32_t>(static_cast<uint32_t>(resource_id) & 0xFFFFu);
    for (DialogFactoryEntry* entry = g_factories; entry; entry = entry->next) {
        if (entry->resource_id == wanted) return entry->factory;
    }
    return nullptr;
}

DialogFrame* find_frame(HWND dialog)
{
    for (DialogFrame* frame = g_dialogs; frame; frame = frame->next) {
        if (frame->dialog == dialog) return frame;
    }
    return nullptr;
}

void pop_frame(DialogFrame* frame)
{
    for (DialogFrame** link = &g_dialogs; *link; link = &(*link)->next) {
        if (*link == frame) {
            *link = frame->next;
            return;
        }
    }
}

bool is_mouse_message(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_NCMOUSEMOVE ||
           message == WM_NCLBUTTONDOWN || message == WM_NCRBUTTONDOWN;
}

bool is_button_up(UINT message)
{
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

// The dialog itself or a window below it by the parent chain (owned popups included).
bool inside_dialog(HWND window, HWND dialog)
{
    for (HWND current = window; current; current = GetParent(current)) {
        if (current == dialog) return true;
    }
    return false;
}

// A click outside the modal dialog is dropped, but a button-up still reaches the window that holds the capture
// (or goes nowhere when nothing does), so a drag that began before the dialog opened can end.
bool dispatch_mouse_outside(const MSG& msg)
{
    if (!is_button_up(msg.message)) return false;
    HWND capture = GetCapture();
    if (capture) return msg.hwnd == capture;
    return msg.hwnd == nullptr;
}

bool takes_tab_focus(HWND window)
{
    if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return false;
    char name[32] = "";
    GetClassNameA(window, name, sizeof name);
    for (const char* focusable : {"BUTTON", "EDIT", "LISTBOX", "COMBOBOX", "msctls_updown32"}) {
        if (strcasecmp(name, focusable) == 0) return true;
    }
    return false;
}

// Tab moves toward older children (the next sibling in the layer's order), Shift+Tab toward newer ones; both
// restart at the dialog's top child when they run out. The walk ends when it reaches a window that takes the
// focus or comes back to where it started. Where it can come back to neither (the focus is outside the dialog
// or nowhere, or Shift+Tab is stuck at the top child), it ends after the second restart, when every child has
// been seen: otherwise Tab in a dialog without a focusable child would never return.
void move_tab_focus(HWND dialog)
{
    HWND top = GetTopWindow(dialog);
    if (!top) return;
    bool backward = (ValdrenneGetKeyState(VK_SHIFT) & 0x8000) != 0;
    HWND start = ValdrenneGetFocus();
    HWND current = start;
    int restarts = 0;
    for (;;) {
        HWND next = current ? ValdrenneGetWindow(current, backward ? GW_HWNDPREV : GW_HWNDNEXT) : nullptr;
        if (!next) {
            if (++restarts >= 2) return;
            next = GetTopWindow(dialog);
            if (!next) return;
        }
        current = next;
        if (takes_tab_focus(current)) {
            ValdrenneSetFocus(current);
            return;
        }
        if (current == start) return;
    }
}

void press_return(HWND dialog)
{
    HWND focus = ValdrenneGetFocus();
    int id = focus ? GetDlgCtrlID(focus) : IDOK;
    WPARAM command = ValdrenneGetDlgItem(dialog, id) ? static_cast<WPARAM>(LOWORD(static_cast<DWORD>(id))) : IDOK;
    SendMessageA(dialog, WM_COMMAND, command, reinterpret_cast<LPARAM>(focus));
}

// Reads a decimal number of 32 bits from the front of a text (leading blanks and a sign accepted, as the C
// library's parsers read them). *value is 0 unless a number was read that fits in 32 bits; the answer is true
// only when that number was the whole text.
bool parse_dialog_int(const char* text, bool is_signed, UINT* value)
{
    *value = 0;
    char* end = nullptr;
    errno = 0;
    bool fits = false;
    UINT parsed_value = 0;
    if (is_signed) {
        long long parsed = std::strtoll(text, &end, 10);
        fits = errno != ERANGE && parsed >= INT32_MIN && parsed <= INT32_MAX;
        parsed_value = static_cast<UINT>(static_cast<int32_t>(parsed));
    } else {
        // strtoull negates a minus-signed number into a huge one, which the range test refuses ("-0" passes).
        unsigned long long parsed = std::strtoull(text, &end, 10);
        fits = errno != ERANGE && parsed <= UINT32_MAX;
        parsed_value = static_cast<UINT>(parsed);
    }
    if (end == text || !fits) return false;
    *value = parsed_value;
    return *end == '\0';
}

}  // namespace

int valdrenne_win32_register_dialog_factory(int resource_id, DialogFactory factory)
{
    if (!factory) return 0;
    for (DialogFactoryEntry* entry = g_factories; entry; entry = entry->next) {
        if (entry->resource_id == resource_id) {
            entry->factory = factory;
            return 1;
        }
    }
    DialogFactoryEntry* entry = static_cast<DialogFactoryEntry*>(std::calloc(1, sizeof(DialogFactoryEntry)));
    if (!entry) return 0;
    entry->resource_id = resource_id;
    entry->factory = factory;
    entry->next = g_factories;
    g_factories = entry;
    return 1;
}

void valdrenne_win32_set_dialog_factory() {}

HWND valdrenne_win32_create_dialog(HINSTANCE instance, HWND owner, LPCSTR title, int x, int y, int width,
                                   int height)
{
    return create_dialog_window(instance, owner, title, x, y, width, height);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, int resource_id, HWND owner, DLGPROC procedure, LPARAM init_value)
{
    HWND dialog = nullptr;
    if (DialogFactory factory = find_factory(resource_id)) dialog = factory(instance, resource_id, owner);
    if (!dialog) dialog = create_dialog_window(instance, owner, "", kBlankX, kBlankY, kBlankWidth, kBlankHeight);
    if (!dialog) return -1;

    DialogFrame frame{g_dialogs, dialog, procedure, 0, 0};
    g_dialogs = &frame;
    // A double click that opened the dialog is one gesture: its second press is not a click in the dialog.
    valdrenne_input_screen_changed();
    if (owner) ValdrenneEnableWindow(owner, FALSE);
    if (procedure) procedure(dialog, WM_INITDIALOG, 0, init_value);
    ValdrenneShowWindow(dialog, SW_SHOW);

    bool quit = false;
    WPARAM quit_code = 0;
    // A dialog destroyed under its own loop (its procedure called DestroyWindow) can never be ended, and its
    // owner would stay disabled: the loop ends with it.
    while (!frame.ended && IsWindow(dialog)) {
        MSG msg;
        if (!ValdrenneGetMessageA(&msg, nullptr, 0, 0)) {
            // Only a quit taken from the queue is given back; the end of the mode took nothing, and the loops
            // outside hear it from the pump themselves.
            quit = valdrenne_win32_last_get_took_quit() != 0;
            quit_code = msg.wParam;
            break;
        }
        if (is_mouse_message(msg.message) && !inside_dialog(msg.hwnd, dialog)) {
            if (dispatch_mouse_outside(msg)) DispatchMessageA(&msg);
            continue;
        }
        // A control that asks for every key (WM_GETDLGCODE) takes Escape, Enter and Tab itself.
        if (msg.message == WM_KEYDOWN && msg.hwnd != nullptr && msg.hwnd != dialog && inside_dialog(msg.hwnd, dialog) &&
            (SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTALLKEYS)) {
            ValdrenneTranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
            press_return(dialog);
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
            move_tab_focus(dialog);
            continue;
        }
        ValdrenneTranslateMessage(&msg);
        DispatchMessageA(&msg);
    }

    if (IsWindow(dialog)) ValdrenneDestroyWindow(dialog);
    if (owner) {
        ValdrenneEnableWindow(owner, TRUE);
        ValdrenneSetFocus(owner);
    }
    pop_frame(&frame);
    valdrenne_input_screen_changed();
    // The quit was meant for the loops outside this dialog as well; taken here, it would be lost to them.
    if (quit) PostQuitMessage(static_cast<int>(quit_code));
    return frame.result;
}

BOOL ValdrenneEndDialog(HWND dialog, INT_PTR result)
{
    DialogFrame* frame = find_frame(dialog);
    if (!frame) return FALSE;
    frame->result = result;
    frame->ended = 1;
    return TRUE;
}

HWND valdrenne_win32_active_dialog()
{
    if (!g_dialogs || !IsWindow(g_dialogs->dialog)) return nullptr;
    return g_dialogs->dialog;
}

int valdrenne_win32_set_dialog_template_font(HWND dialog, LPCSTR face_name, int size)
{
    ValdrenneWindow* window = valdrenne_win32_live_window(dialog);
    if (!window || size <= 0 || !face_name) return 0;
    HFONT font = CreateFontA(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, face_name);
    if (!font) return 0;
    // The children are taken before the first message: a procedure may create or destroy windows meanwhile.
    size_t count = 0;
    for (HWND child = GetTopWindow(dialog); child; child = ValdrenneGetWindow(child, GW_HWNDNEXT)) count++;
    HWND* children = static_cast<HWND*>(std::calloc(count ? count : 1, sizeof(HWND)));
    if (!children) {
        ValdrenneDeleteObject(font);
        return 0;
    }
    size_t taken = 0;
    for (HWND child = GetTopWindow(dialog); child && taken < count; child = ValdrenneGetWindow(child, GW_HWNDNEXT)) {
        children[taken++] = child;
    }
    HFONT previous = window->template_font;
    window->template_font = font;
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    for (size_t i = 0; i < taken; ++i) SendMessageA(children[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    std::free(children);
    // Deleted only now that no child names it any more. A procedure above may have destroyed the dialog,
    // which freed the new font with it; the previous one is ours either way.
    if (previous) ValdrenneDeleteObject(previous);
    return 1;
}

LRESULT dialog_window_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (DialogFrame* frame = find_frame(dialog)) {
        INT_PTR answer = frame->procedure ? frame->procedure(dialog, message, wparam, lparam) : 0;
        if (message == WM_CLOSE && !frame->ended) {
            if (frame->procedure) frame->procedure(dialog, WM_COMMAND, IDCANCEL, 0);
            if (!frame->ended) {
                frame->result = IDCANCEL;
                frame->ended = 1;
            }
            return 0;
        }
        if (answer != 0) return answer;
    }
    if (message == WM_ERASEBKGND) {
        RECT client;
        if (ValdrenneGetClientRect(dialog, &client)) {
            ValdrenneFillRect(reinterpret_cast<HDC>(wparam), &client,
                              static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        }
        return 1;
    }
    return DefWindowProcA(dialog, message, wparam, lparam);
}

// ---- dialog items -----------------------------------------------------------------------------------------

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    return item ? SendMessageA(item, message, wparam, lparam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    if (!item) return FALSE;
    char text[32];
    if (is_signed) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return SetWindowTextA(item, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed)
{
    if (translated) *translated = FALSE;
    HWND item = ValdrenneGetDlgItem(dialog, id);
    if (!item) return 0;
    char text[32] = "";
    if (GetWindowTextA(item, text, sizeof text) <= 0) return 0;
    UINT value = 0;
    bool whole = parse_dialog_int(text, is_signed != FALSE, &value);
    if (translated) *translated = whole ? TRUE : FALSE;
    return value;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT state)
{
    HWND item = ValdrenneGetDlgItem(dialog, id);
    if (!item) return FALSE;
    SendMessageA(item, BM_SETCHECK, state, 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int checked_id)
{
    if (last_id < first_id) return FALSE;
    BOOL found = FALSE;
    for (int64_t id = first_id; id <= last_id; ++id) {
        HWND item = ValdrenneGetDlgItem(dialog, static_cast<int>(id));
        if (!item) continue;
        bool checked = id == checked_id;
        SendMessageA(item, BM_SETCHECK, checked ? 1 : 0, 0);
        if (checked) found = TRUE;
    }
    return found;
}
