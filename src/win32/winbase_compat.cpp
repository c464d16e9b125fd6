#include "win32/winbase_compat.h"

#include <SDL3/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

#include "win32/file_io.h"
#include "win32/input_gestures.h"
#include "win32/message_box_keys.h"
#include "win32/text_copy.h"

char g_module_path[VALDRENNE_MODULE_PATH_BUFFER] = ".\\valdrenne.exe";

namespace {

// Sentinels handed out as handles; they carry no data and are never freed.
char g_module_record;
char g_process_record;
char g_icon_record;
char g_cursor_record;

ProcExport* g_proc_exports = nullptr;

// Streams opened by ValdrenneCreateFileA: the only handle values that ValdrenneCloseHandle closes and that
// the file calls accept, so a device context or any other value passed to them is left alone.
struct FileHandleRecord {
    FILE* stream;
    FileHandleRecord* next;
};
FileHandleRecord* g_file_handles = nullptr;

FILE* tracked_stream(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    for (const FileHandleRecord* record = g_file_handles; record != nullptr; record = record->next) {
        if (record->stream == handle) return record->stream;
    }
    return nullptr;
}

bool headless_video()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) driver = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    if (driver == nullptr) driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Without a screen there is nobody to answer: SDL could still reach an X server named by DISPLAY and block
// a test run on a box no one sees, so a headless run never shows one.
bool sdl_message_box_presenter(const SDL_MessageBoxData* box, int* button_id)
{
    if (headless_video()) return false;
    // The box's own window takes the keyboard while it stands (Enter, Escape, Space), as a box the program draws does.
    void* keys = valdrenne_message_box_keys_begin();
    const bool shown = SDL_ShowMessageBox(box, button_id);
    valdrenne_message_box_answered_at(valdrenne_message_box_keys_end(keys));
    return shown;
}

ValdrenneMessageBoxPresenter g_message_box_presenter = sdl_message_box_presenter;

// Where the pointer stands on the desktop, and where the game's window does.
struct PointerPlace {
    bool known = false;
    float x = 0, y = 0;
    float window_x = 0, window_y = 0;
};

PointerPlace pointer_place()
{
    PointerPlace p;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return p;
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows == nullptr) return p;
    if (count > 0) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(windows[0], &wx, &wy);
        SDL_GetGlobalMouseState(&p.x, &p.y);
        p.window_x = static_cast<float>(wx);
        p.window_y = static_cast<float>(wy);
        p.known = true;
    }
    SDL_free(windows);
    return p;
}

// When a key answered the box shown now, in the device's time (0: unknown).
uint32_t g_box_answered_at = 0;

// SDL's message box runs a loop of its own in a window of its own, and the game's window keeps its events queued
// meanwhile: a click or key given to the game while the box was up would act once the box is gone, on the screen
// under it. The box's owner refuses them, as a modal box's owner does: presses, wheel steps, key presses and typed
// text that came while the box was up are dropped, with the releases of the presses dropped. A release of a press
// given before the box, and every key release, stays: the screens would see those buttons and keys held for good.
// The game reads its queue only once the box's process has ended, a while after the key that answered the box: what
// the device's times say came at or after that key was given to the screen under the box, and stays.
// Whether a press of the left button was dropped.
bool drop_input_given_during_box(Uint64 shown, uint32_t answered_at)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
    SDL_PumpEvents();
    std::vector<SDL_Event> kept;
    SDL_Event batch[64];
    bool dropped_press[8] = {};
    bool left_dropped = false;
    for (;;) {
        const int n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = batch[i];
            const uint32_t given = valdrenne_input_event_device_time(&e);
            // Device times wrap: the difference tells which came first.
            const bool after_answer = answered_at != 0 && given != 0 && static_cast<int32_t>(given - answered_at) >= 0;
            const bool during = e.common.timestamp >= shown && !after_answer;
            bool drop = false;
            switch (e.type) {
            case SDL_EVENT_MOUSE_BUTTON_DOWN:
                drop = during;
                if (e.button.button < 8) dropped_press[e.button.button] = during;
                left_dropped = left_dropped || (during && e.button.button == SDL_BUTTON_LEFT);
                break;
            case SDL_EVENT_MOUSE_BUTTON_UP:
                drop = e.button.button < 8 && dropped_press[e.button.button];
                if (e.button.button < 8) dropped_press[e.button.button] = false;
                break;
            case SDL_EVENT_MOUSE_WHEEL:
            case SDL_EVENT_KEY_DOWN:
            case SDL_EVENT_TEXT_INPUT:
            case SDL_EVENT_TEXT_EDITING: drop = during; break;
            default: break;
            }
            if (!drop) kept.push_back(e);
        }
    }
    // The keyboard went to the box and came back: the game's window lost its focus and took it again, both read
    // only now. A reader told of the loss forgets the pointer and the buttons held (ImGui does), and a click given
    // right after the box, before the keyboard came back, would then be a click nowhere. The pair says nothing the
    // game must hear; a loss without its return (the player went to another program meanwhile) stays.
    for (size_t lost = 0; lost < kept.size(); ++lost) {
        if (kept[lost].type != SDL_EVENT_WINDOW_FOCUS_LOST || kept[lost].common.timestamp < shown) continue;
        for (size_t back = lost + 1; back < kept.size(); ++back)
            if (kept[back].type == SDL_EVENT_WINDOW_FOCUS_GAINED && kept[back].window.windowID == kept[lost].window.windowID) {
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(back));
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(lost));
                --lost;
                break;
            }
    }
    if (!kept.empty()) SDL_PeepEvents(kept.data(), static_cast<int>(kept.size()), SDL_ADDEVENT, 0, 0);
    return left_dropped;
}

int g_date_override_year = 0;
int g_date_override_month = 0;
int g_date_override_day = 0;

}  // namespace

// ---- message box ---------------------------------------------------------------------------------------

void valdrenne_set_message_box_presenter(ValdrenneMessageBoxPresenter presenter)
{
    g_message_box_presenter = presenter != nullptr ? presenter : sdl_message_box_presenter;
}

void valdrenne_message_box_answered_at(uint32_t device_time)
{
    g_box_answered_at = device_time;
}

int ValdrenneMessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    static const SDL_MessageBoxButtonData kYesNo[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"},
    };
    static const SDL_MessageBoxButtonData kYesNoCancel[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
        {0, IDNO, "No"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
    };
    static const SDL_MessageBoxButtonData kOk[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
    };

    SDL_MessageBoxData box{};
    switch (type & 0xF0) {
    case 0x30: box.flags = SDL_MESSAGEBOX_WARNING; break;
    case 0x10: box.flags = SDL_MESSAGEBOX_ERROR; break;
    default: box.flags = SDL_MESSAGEBOX_INFORMATION; break;
    }
    box.title = caption != nullptr ? caption : "Visagerie";
    box.message = text != nullptr ? text : "";
    int fallback;
    switch (type & 0x0F) {
    case MB_YESNO:
        box.buttons = kYesNo;
        box.numbuttons = 2;
        fallback = IDNO;
        break;
    case MB_YESNOCANCEL:
        box.buttons = kYesNoCancel;
        box.numbuttons = 3;
        fallback = IDCANCEL;
        break;
    default:
        box.buttons = kOk;
        box.numbuttons = 1;
        fallback = IDOK;
        break;
    }
    // What was given before the box is the screen's: it is in the queue, with its time, before the box shows.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_PumpEvents();
    const Uint64 shown = SDL_GetTicksNS();
    const PointerPlace before = pointer_place();
    int pressed = -1;
    g_box_answered_at = 0;
    const bool answered = g_message_box_presenter(&box, &pressed);
    const PointerPlace after = pointer_place();
    const bool dropped = drop_input_given_during_box(shown, g_box_answered_at);
    // A double click that opened the box, or answered it, is one gesture: the box's own window took the click that
    // answered it, and its second press, unless it came while the box was still up, is dropped when it comes. The box
    // tells neither how nor where it was answered: a click on its button is given where the pointer was brought to
    // while the box stood; a pointer that never moved answered with a key (Enter, Escape), which has no second press.
    valdrenne_input_box_went();
    if (answered && !dropped)
        valdrenne_input_gesture_box_answered(after.known && before.known && (after.x != before.x || after.y != before.y) ? 1 : 0,
                                             after.x - after.window_x, after.y - after.window_y);
    if (!answered || pressed < 0) return fallback;
    return pressed;
}

// ---- module and named exports ----------------------------------------------------------------------------

int valdrenne_register_proc_export(const char* name, void* address)
{
    if (name == nullptr || name[0] == '\0') return 0;
    for (ProcExport* entry = g_proc_exports; entry != nullptr; entry = entry->next) {
        if (std::strcmp(entry->name, name) == 0) {
            entry->address = address;
            return 1;
        }
    }
    char* copy = strdup(name);
    if (copy == nullptr) return 0;
    auto* entry = new (std::nothrow) ProcExport{g_proc_exports, copy, address};
    if (entry == nullptr) {
        std::free(copy);
        return 0;
    }
    g_proc_exports = entry;
    return 1;
}

HMODULE GetModuleHandleA(LPCSTR)
{
    return &g_module_record;
}

void valdrenne_win32_set_module_path(const char* path)
{
    valdrenne_copy_cut(g_module_path, sizeof g_module_path, path != nullptr ? path : ".\\valdrenne.exe");
    for (char* c = g_module_path; *c != '\0'; ++c) {
        if (*c == '/') *c = '\\';
    }
}

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0) return 0;
    return static_cast<DWORD>(valdrenne_copy_cut(buffer, size, g_module_path));
}

FARPROC ValdrenneGetProcAddress(HMODULE, LPCSTR name)
{
    // A value below 0x10000 is an ordinal, not a pointer to a name.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) return nullptr;
    for (const ProcExport* entry = g_proc_exports; entry != nullptr; entry = entry->next) {
        if (std::strcmp(entry->name, name) == 0) return entry->address;
    }
    return nullptr;
}

// ---- directories and drives ------------------------------------------------------------------------------

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    char* current = SDL_GetCurrentDirectory();
    if (current == nullptr) return 0;
    // SDL ends the folder with a separator; the Win32 answer has none, and callers append "\name" to it.
    size_t length = std::strlen(current);
    if (length > 1 && current[length - 1] == '/') current[--length] = '\0';
    DWORD answer;
    if (buffer != nullptr && length < size) {
        std::memcpy(buffer, current, length + 1);
        answer = static_cast<DWORD>(length);
    } else {
        answer = static_cast<DWORD>(length + 1);
    }
    SDL_free(current);
    return answer;
}

BOOL SetCurrentDirectoryA(LPCSTR path)
{
    return path != nullptr && chdir(path) == 0 ? TRUE : FALSE;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    if (buffer == nullptr || size == 0) return 0;
    return static_cast<UINT>(valdrenne_copy_cut(buffer, size, "C:\\Windows"));
}

UINT GetDriveTypeA(LPCSTR)
{
    return DRIVE_FIXED;
}

BOOL CopyFileA(LPCSTR source, LPCSTR target, BOOL fail_if_exists)
{
    if (source == nullptr || target == nullptr) return FALSE;
    char from[VALDRENNE_PATH_BUFFER];
    char to[VALDRENNE_PATH_BUFFER];
    valdrenne_map_file_path(source, from, sizeof from);
    valdrenne_map_file_path(target, to, sizeof to);
    struct stat info;
    if (fail_if_exists && stat(to, &info) == 0) return FALSE;
    return SDL_CopyFile(from, to) ? TRUE : FALSE;
}

// ---- read-only file handles ------------------------------------------------------------------------------

HANDLE ValdrenneCreateFileA(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE)
{
    FILE* stream = valdrenne_fopen(path, "rb");
    if (stream == nullptr) return INVALID_HANDLE_VALUE;
    auto* record = new (std::nothrow) FileHandleRecord{stream, g_file_handles};
    if (record == nullptr) {
        valdrenne_fclose(stream);
        return INVALID_HANDLE_VALUE;
    }
    g_file_handles = record;
    return stream;
}

DWORD GetFileSize(HANDLE file, LPDWORD high)
{
    if (high != nullptr) *high = 0;
    FILE* stream = tracked_stream(file);
    if (stream == nullptr) return 0xFFFFFFFF;
    off_t position = ftello(stream);
    if (position < 0 || fseeko(stream, 0, SEEK_END) != 0) return 0xFFFFFFFF;
    off_t end = ftello(stream);
    if (fseeko(stream, position, SEEK_SET) != 0 || end < 0) return 0xFFFFFFFF;
    return static_cast<DWORD>(end);
}

BOOL ValdrenneReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void*)
{
    if (read != nullptr) *read = 0;
    FILE* stream = tracked_stream(file);
    if (buffer == nullptr || stream == nullptr) return FALSE;
    size_t got = std::fread(buffer, 1, count, stream);
    if (read != nullptr) *read = static_cast<DWORD>(got);
    return got == count || std::feof(stream) ? TRUE : FALSE;
}

BOOL ValdrenneCloseHandle(HANDLE handle)
{
    for (FileHandleRecord** link = &g_file_handles; *link != nullptr; link = &(*link)->next) {
        if ((*link)->stream == handle) {
            FileHandleRecord* gone = *link;
            *link = gone->next;
            valdrenne_fclose(gone->stream);
            delete gone;
            break;
        }
    }
    return TRUE;
}

BOOL ValdrenneDeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD returned, void*)
{
    if (returned != nullptr) *returned = 0;
    return FALSE;
}

// ---- memory, process and thread --------------------------------------------------------------------------

HGLOBAL ValdrenneGlobalAlloc(UINT, size_t size)
{
    return std::calloc(1, size != 0 ? size : 1);
}

LPVOID ValdrenneGlobalLock(HGLOBAL handle)
{
    return handle;
}

HGLOBAL GlobalHandle(LPCVOID pointer)
{
    return const_cast<void*>(pointer);
}

BOOL ValdrenneGlobalUnlock(HGLOBAL)
{
    return TRUE;
}

HGLOBAL ValdrenneGlobalFree(HGLOBAL handle)
{
    std::free(handle);
    return nullptr;
}

HANDLE ValdrenneGetCurrentProcess()
{
    return &g_process_record;
}

HANDLE ValdrenneGetCurrentThread()
{
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(SDL_GetCurrentThreadID()));
}

BOOL ValdrenneDuplicateHandle(HANDLE, HANDLE source, HANDLE, LPHANDLE target, DWORD, BOOL, DWORD)
{
    if (target == nullptr) return FALSE;
    *target = source;
    return TRUE;
}

void ExitThread(DWORD) {}

LONG ChangeDisplaySettingsA(void*, DWORD)
{
    return DISP_CHANGE_SUCCESSFUL;
}

UINT SetSystemPaletteUse(HDC, UINT use)
{
    return use;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info)
{
    if (info == nullptr) return FALSE;
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    return TRUE;
}

void OutputDebugStringA(LPCSTR text)
{
    if (text != nullptr) SDL_Log("%s", text);
}

// ---- text ----------------------------------------------------------------------------------------------

int wsprintfA(LPSTR buffer, LPCSTR format, ...)
{
    if (buffer == nullptr || format == nullptr) return 0;
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(buffer, VALDRENNE_WSPRINTF_BUFFER, format, arguments);
    va_end(arguments);
    if (length < 0) {
        buffer[0] = '\0';
        return 0;
    }
    return length < VALDRENNE_WSPRINTF_BUFFER ? length : VALDRENNE_WSPRINTF_BUFFER - 1;
}

int lstrlenA(LPCSTR text)
{
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

DWORD FormatMessageA(DWORD, LPCVOID source, DWORD, DWORD, LPSTR buffer, DWORD size, va_list* arguments)
{
    constexpr unsigned kInserts = 16;
    if (source == nullptr || buffer == nullptr || size == 0) return 0;
    const char* format = static_cast<const char*>(source);

    auto read_number = [](const char*& p) {
        unsigned number = 0;
        while (*p >= '0' && *p <= '9') {
            if (number < 1000) number = number * 10 + static_cast<unsigned>(*p - '0');
            ++p;
        }
        return number;
    };

    // The highest insert decides how many values are taken from the list. "%%" is no insert here either, so
    // "%%1" does not take a value the caller never passed.
    unsigned highest = 0;
    for (const char* p = format; *p != '\0';) {
        if (*p++ != '%') continue;
        if (*p == '%') {
            ++p;
            continue;
        }
        unsigned number = read_number(p);
        if (number <= kInserts && number > highest) highest = number;
    }
    uintptr_t slots[kInserts + 1] = {};
    if (arguments != nullptr) {
        for (unsigned i = 1; i <= highest; ++i) slots[i] = va_arg(*arguments, uintptr_t);
    }

    const DWORD limit = size - 1;
    DWORD written = 0;
    auto put = [&](const char* text) {
        for (; *text != '\0' && written < limit; ++text) buffer[written++] = *text;
    };
    for (const char* p = format; *p != '\0';) {
        if (*p != '%') {
            if (written < limit) buffer[written++] = *p;
            ++p;
            continue;
        }
        ++p;
        if (*p == '%') {
            put("%");
            ++p;
            continue;
        }
        if (*p < '0' || *p > '9') {
            put("%");  // and the next character is copied as it comes
            continue;
        }
        unsigned number = read_number(p);
        char conversion = 's';
        if (*p == '!') {
            conversion = p[1] >= 'A' && p[1] <= 'Z' ? static_cast<char>(p[1] + ('a' - 'A')) : p[1];
            const char* closing = p[1] != '\0' ? std::strchr(p + 2, '!') : nullptr;
            p = closing != nullptr ? closing + 1 : p + std::strlen(p);
        }
        if (number < 1 || number > kInserts) continue;
        char text[32];
        if (conversion == 'd' || conversion == 'i') {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(slots[number]));
            put(text);
        } else if (conversion == 'u') {
            std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(slots[number]));
            put(text);
        } else if (slots[number] != 0) {
            put(reinterpret_cast<const char*>(slots[number]));
        }
    }
    buffer[written] = '\0';
    return written;
}

// ---- dates (the save-file question is in save_file_dialog.cpp) ---------------------------------------------

void valdrenne_win32_set_date_override(int year, int month, int day)
{
    g_date_override_year = year;
    g_date_override_month = month;
    g_date_override_day = day;
}

int GetDateFormatA(DWORD, DWORD, const SYSTEMTIME*, LPCSTR, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0) return 0;
    std::tm date{};
    if (g_date_override_year != 0) {
        date.tm_year = g_date_override_year - 1900;
        date.tm_mon = g_date_override_month - 1;
        date.tm_mday = g_date_override_day;
        date.tm_hour = 12;
        std::mktime(&date);
    } else {
        std::time_t now = std::time(nullptr);
        if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &date) == nullptr) return 0;
    }
    size_t length = std::strftime(buffer, static_cast<size_t>(size), "%B %d, %Y", &date);
    return length == 0 ? 0 : static_cast<int>(length + 1);
}

// ---- USER calls with no real work ------------------------------------------------------------------------

HICON LoadIconA(HINSTANCE, LPCSTR)
{
    return &g_icon_record;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR)
{
    return &g_cursor_record;
}

BOOL ValdrenneDestroyIcon(HICON)
{
    return TRUE;
}

BOOL MessageBeep(UINT)
{
    return TRUE;
}

BOOL WinHelpA(HWND, LPCSTR, UINT, ULONG_PTR)
{
    return TRUE;
}

BOOL LockWindowUpdate(HWND)
{
    return TRUE;
}

BOOL ValdrenneIsIconic(HWND)
{
    return FALSE;
}

void InitCommonControls() {}

UINT ValdrenneGetDoubleClickTime()
{
    return static_cast<UINT>(valdrenne_input_double_click_ms());
}

DWORD GetSysColor(int index)
{
    switch (index) {
    case 15: return 0xC0C0C0;
    case 16: return 0x808080;
    case 17:
    case 18:
    case 19: return 0x000000;
    case 20: return 0xFFFFFF;
    default: return 0;
    }
}
