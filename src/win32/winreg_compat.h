// The registry, answered from one ini file, "registry.ini", in the user-data folder (or the current
// directory when redirection is off). One section per key path, named by the lower-cased path with its
// "HKCU" or "HKLM" prefix; two entries per value, "<name>.type" and "<name>.value", every value stored as
// text. The file is read on every call and rewritten whole on every write, so nothing is cached: every call
// sees the file as it is now.
//
// Every call answers a Win32 error code: 0 success, 2 not found, 87 invalid parameter, 234 more data.
#pragma once

#include "win32/win32_compat.h"

// Opens an existing key: 2 when the file is missing or unreadable or holds no section of that path.
LONG RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, DWORD access, PHKEY out_key);
// Always answers 0 with a new key (unless 87); *disposition is REG_OPENED_EXISTING_KEY when the section
// exists, else REG_CREATED_NEW_KEY. Writes nothing: the section appears with the key's first value.
LONG RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR class_name, DWORD options, DWORD access,
                     const SECURITY_ATTRIBUTES* security, PHKEY out_key, LPDWORD disposition);
// With data NULL only *size is set (0). A buffer smaller than the value answers 234 and copies nothing;
// *size always receives the value's size (REG_SZ: length + 1). An empty stored value reads as missing (2).
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// Stores REG_SZ, REG_DWORD, REG_QWORD as text and every other type as REG_BINARY hex digits, then rewrites
// the file through a temporary file renamed over it. Answers 87 for a value the file could not hold and
// read back (a line over 1000 characters, a line break, or a name or path that would break the layout).
// An unreadable registry.ini is first kept aside as "registry.ini.bad", never overwritten.
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Frees a key record; HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE are left alone.
LONG ValdrenneRegCloseKey(HKEY key);
// Nothing to flush: every write already rewrote the file. 0.
LONG RegFlushKey(HKEY key);

// The longest line a value may give in the file; iniparser gives up on the whole file for lines of 1024.
#define VALDRENNE_REGISTRY_LINE_MAX 1000
