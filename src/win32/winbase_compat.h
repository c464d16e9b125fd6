// Kernel, shell and the simple USER services of the layer: message boxes, the module path and the
// named-export table, directories, read-only file handles, memory blocks, version and date, debug output,
// message formatting, private-profile (ini) files, the save-file dialog, and USER calls with no real work.
#pragma once

#include <SDL3/SDL_messagebox.h>

#include <cstdarg>
#include <cstddef>

#include "win32/win32_compat.h"

// ---- message box ---------------------------------------------------------------------------------------
// Shows an SDL message box owned by no window. Title: the caption, or "Visagerie". Icon from type & 0xF0
// (0x30 warning, 0x10 error, else information). Buttons from type & 0x0F: MB_YESNO, MB_YESNOCANCEL, else OK.
// Answers the button pressed (IDOK, IDYES, IDNO, IDCANCEL). When the box cannot be shown (always on a
// headless run) or is closed without a button: IDNO for MB_YESNO, IDCANCEL for MB_YESNOCANCEL, else IDOK.
int ValdrenneMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Test seam: replaces the call that shows the box. The presenter answers false when it cannot show the
// box, else true with the pressed button's id (-1 when closed without a button). NULL restores SDL's.
typedef bool (*ValdrenneMessageBoxPresenter)(const SDL_MessageBoxData* box, int* button_id);
void valdrenne_set_message_box_presenter(ValdrenneMessageBoxPresenter presenter);
// The presenter tells when a key answered the box, in the input device's time (input_gestures.h; 0 when unknown, as
// for a click): the game's input given from then on was given once the box was answered, and is not refused with
// the input given while it stood.
void valdrenne_message_box_answered_at(uint32_t device_time);

// ---- module and named exports ----------------------------------------------------------------------------
#define VALDRENNE_MODULE_PATH_BUFFER 1024
// ".\valdrenne.exe" until valdrenne_win32_set_module_path; always written with backslashes.
extern char g_module_path[VALDRENNE_MODULE_PATH_BUFFER];

// One entry of the named-export table (newest first), through which the deck builder finds the host's
// functions and variables. Lives until the process ends.
struct ProcExport {
    ProcExport* next;
    char* name;  // private copy
    void* address;
};

// Registers address under name (case matters); a name already present gets the new address. 1, or 0 for a
// NULL or empty name or when memory runs out.
int valdrenne_register_proc_export(const char* name, void* address);

HMODULE GetModuleHandleA(LPCSTR name);
// Copies at most 1023 characters (NULL gives ".\valdrenne.exe") and turns every slash into a backslash.
void valdrenne_win32_set_module_path(const char* path);
// 0 for a NULL buffer or size 0; else at most size - 1 characters and a NUL; answers the copied length.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// NULL for an ordinal (a name pointer below 0x10000) or an unknown name.
FARPROC ValdrenneGetProcAddress(HMODULE module, LPCSTR name);

// ---- directories and drives ------------------------------------------------------------------------------
// The current directory without a trailing separator (except "/"). When buffer is not NULL and the length
// is below size: copied, answers the length; otherwise nothing is copied and length + 1 is answered.
DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer);
// The path as given, no mapping.
BOOL SetCurrentDirectoryA(LPCSTR path);
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetDriveTypeA(LPCSTR root);
// Both paths mapped by valdrenne_map_file_path; FALSE when fail_if_exists and the target exists.
BOOL CopyFileA(LPCSTR source, LPCSTR target, BOOL fail_if_exists);

// ---- read-only file handles ------------------------------------------------------------------------------
// A file opened for binary reading through the file layer; INVALID_HANDLE_VALUE when it cannot be opened.
// The other arguments are ignored.
HANDLE ValdrenneCreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD creation, DWORD flags, HANDLE template_file);
// The size found by seeking (read position kept); 0xFFFFFFFF for a handle that is not an open file.
DWORD GetFileSize(HANDLE file, LPDWORD high);
// TRUE when count bytes were read or the end of the file was reached; *read receives the count read.
BOOL ValdrenneReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, void* overlapped);
// Closes a file of ValdrenneCreateFileA; every other value (device contexts, threads...) is left alone.
// TRUE in every case.
BOOL ValdrenneCloseHandle(HANDLE handle);
BOOL ValdrenneDeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                              LPDWORD returned, void* overlapped);

// ---- memory, process and thread --------------------------------------------------------------------------
// Plain heap blocks, always zeroed; a block is its own handle. The flags are ignored.
HGLOBAL ValdrenneGlobalAlloc(UINT flags, size_t size);
LPVOID ValdrenneGlobalLock(HGLOBAL handle);
HGLOBAL GlobalHandle(LPCVOID pointer);
BOOL ValdrenneGlobalUnlock(HGLOBAL handle);
HGLOBAL ValdrenneGlobalFree(HGLOBAL handle);
HANDLE ValdrenneGetCurrentProcess();
// SDL's id of the calling thread, as a handle value.
HANDLE ValdrenneGetCurrentThread();
BOOL ValdrenneDuplicateHandle(HANDLE source_process, HANDLE source, HANDLE target_process, LPHANDLE target,
                              DWORD access, BOOL inherit, DWORD options);
void ExitThread(DWORD code);
LONG ChangeDisplaySettingsA(void* mode, DWORD flags);
UINT SetSystemPaletteUse(HDC dc, UINT use);
BOOL GetVersionExA(LPOSVERSIONINFOA info);
void OutputDebugStringA(LPCSTR text);

// ---- text ----------------------------------------------------------------------------------------------
// The buffer limit of the Win32 call: at most 1023 characters and a NUL are written. Answers the length
// written.
#define VALDRENNE_WSPRINTF_BUFFER 1024
int wsprintfA(LPSTR buffer, LPCSTR format, ...) __attribute__((format(printf, 2, 3)));
int lstrlenA(LPCSTR text);

// Formats from a string only (flags, message id and language are ignored): %1..%16 insert arguments as
// strings, %n!d! / %n!i! as "%d", %n!u! as "%u", other !x! types as strings; %% gives '%'. Inserts numbered
// 0 or above 16 write nothing. arguments points at a va_list of pointer-sized values (a va_list declared in
// the caller, or va_copy'd from a parameter); NULL makes every insert 0. At most size - 1 characters and a
// NUL are written; answers the characters written.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD message_id, DWORD language, LPSTR buffer, DWORD size,
                     va_list* arguments);

// ---- shell dialogs and dates -------------------------------------------------------------------------------
// The save-file question (save_file_dialog.cpp), a modal dialog over the owner: the buffer names the file
// offered (its folder is where the file goes; a pattern such as "*.pic" offers no name, and without a folder
// lpstrInitialDir is used). The player types the name; lpstrDefExt is added to a name without an extension. A
// name that cannot be a file or cannot be written in the folder is refused with a message and the dialog stays;
// with OFN_OVERWRITEPROMPT an existing file is replaced only when the player says so. TRUE with the file's path
// in the buffer (nFileOffset and nFileExtension set); FALSE on Cancel, for a NULL ofn, buffer or size 0, when
// the program's loop ends under the dialog, or while another save question is open.
#define OFN_OVERWRITEPROMPT 0x00000002
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);
// Today's local date as "%B %d, %Y" (the other arguments are ignored); the length with the NUL, 0 when it
// does not fit or for a NULL buffer or size <= 0.
int GetDateFormatA(DWORD locale, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR buffer, int size);
// Test seam: the date GetDateFormatA reports (month 1-12); year 0 goes back to today.
void valdrenne_win32_set_date_override(int year, int month, int day);

// ---- private profiles (ini files through the file layer) ----------------------------------------------------
// Section and key compared ignoring case, blanks trimmed, lines starting with ';' or '#' skipped, one pair of
// surrounding double quotes removed. Answers the copied length (the default when nothing matches).
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size,
                               LPCSTR file);
// The value's leading decimal number; the default when missing, empty or not a number.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file);
// Sets (or, with value NULL, deletes) a key, rewriting the file through a temporary file renamed over the
// existing file (found in any letter case, or redirected into the user-data folder). FALSE on failure, with
// the old file whole.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---- USER calls with no real work ------------------------------------------------------------------------
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
BOOL ValdrenneDestroyIcon(HICON icon);
BOOL MessageBeep(UINT type);
BOOL WinHelpA(HWND window, LPCSTR help_file, UINT command, ULONG_PTR data);
BOOL LockWindowUpdate(HWND window);
BOOL ValdrenneIsIconic(HWND window);
void InitCommonControls();
UINT ValdrenneGetDoubleClickTime();
// 15 0xC0C0C0, 16 0x808080, 17-19 black, 20 white, any other index 0.
DWORD GetSysColor(int index);
