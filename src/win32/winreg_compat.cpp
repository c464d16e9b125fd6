#include "win32/winreg_compat.h"

#include <SDL3/SDL_log.h>
#include <iniparser.h>

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "win32/file_io.h"
#include "win32/file_replace.h"

namespace {

constexpr uint32_t kRegistryKeyTag = 0x4B474552;  // "REGK"
constexpr size_t kEntryNameBuffer = 520;          // "%s:%s.value", at most 519 characters
constexpr size_t kStringValueMax = 4095;
constexpr size_t kBinaryBytesMax = 2048;
constexpr size_t kQueryBinaryMax = 4096;
constexpr const char* kRegistryFile = "registry.ini";

}  // namespace

// An open key: its full path, "HKCU" or "HKLM", a backslash and the subkeys as the caller wrote them.
struct RegistryKey {
    uint32_t tag;
    char* path;
};

namespace {

enum class RegistryFile { missing, unreadable, readable };

// The file's path as the layer opens it: in the user-data folder when redirection is on, else the existing
// file in whatever case it is stored, else the plain name. Reads, the temporary file and the rename all use
// this one path, so a rewrite always replaces the file that was read.
std::string registry_file_path()
{
    char path[VALDRENNE_PATH_BUFFER];
    if (!map_user_data_path(kRegistryFile, path, sizeof path)) valdrenne_resolve_existing_path(kRegistryFile, path, sizeof path);
    return path;
}

// Set while the settings file cannot be written: the player is told once when a change is lost, not at every
// change, and again after a write that succeeded.
bool g_settings_unsaved = false;

// A setting that could not be kept changes what the player gets at the next start: one line says so. The value's
// name and each later loss are details.
void report_unsaved_setting(const std::string& file_path, const char* name, const char* why)
{
    if (!g_settings_unsaved)
        std::fprintf(stderr, "valdrenne: a setting was not saved: %s could not be written (%s)\n", file_path.c_str(), why);
    g_settings_unsaved = true;
    SDL_Log("registry: the value %s was not written to %s (%s)", name, file_path.c_str(), why);
}

// The parser's own complaints about a damaged file (a line too long, a bad section) are details: the layer says
// what becomes of the file in its own line.
int parser_complaint(const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    const int n = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    size_t length = std::strlen(text);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = '\0';
    SDL_Log("registry: %s", text);
    return n;
}

RegistryFile load_registry(const std::string& path, dictionary** out)
{
    *out = nullptr;
    iniparser_set_error_callback(parser_complaint);
    FILE* file = valdrenne_fopen(path.c_str(), "r");
    if (file == nullptr) return RegistryFile::missing;
    *out = iniparser_load_file(file, kRegistryFile);
    valdrenne_fclose(file);
    return *out != nullptr ? RegistryFile::readable : RegistryFile::unreadable;
}

// "<file>.bad", or "<file>.bad2" to "<file>.bad99" when earlier unreadable files were kept already; empty when
// every one of those names is taken.
std::string free_kept_name(const std::string& file_path)
{
    for (int n = 1; n <= 99; ++n) {
        std::string name = file_path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
        struct stat info;
        if (stat(name.c_str(), &info) != 0 && errno == ENOENT) return name;
    }
    return std::string();
}

struct Dictionary {
    dictionary* d = nullptr;
    ~Dictionary()
    {
        if (d != nullptr) iniparser_freedict(d);
    }
};

// 0 with the key's path, or 87 for a NULL key, a value 1-2 that is no key, or a record without a path.
LONG key_path(HKEY key, std::string* path)
{
    if (key == nullptr) return ERROR_INVALID_PARAMETER;
    if (key == HKEY_CURRENT_USER) {
        *path = "HKCU";
    } else if (key == HKEY_LOCAL_MACHINE) {
        *path = "HKLM";
    } else {
        if (key->tag != kRegistryKeyTag || key->path == nullptr) return ERROR_INVALID_PARAMETER;
        *path = key->path;
    }
    return ERROR_SUCCESS;
}

bool is_predefined(HKEY key)
{
    return reinterpret_cast<uintptr_t>(key) <= 2;
}

LONG new_key(const std::string& path, PHKEY out_key)
{
    auto* record = new (std::nothrow) RegistryKey{kRegistryKeyTag, strdup(path.c_str())};
    if (record == nullptr || record->path == nullptr) {
        delete record;
        return ERROR_INVALID_PARAMETER;
    }
    *out_key = record;
    return ERROR_SUCCESS;
}

LONG build_subkey_path(HKEY key, LPCSTR subkey, PHKEY out_key, std::string* path)
{
    if (out_key == nullptr) return ERROR_INVALID_PARAMETER;
    LONG status = key_path(key, path);
    if (status != ERROR_SUCCESS) return status;
    if (subkey != nullptr && subkey[0] != '\0') *path += std::string("\\") + subkey;
    return ERROR_SUCCESS;
}

bool section_exists(const std::string& path)
{
    Dictionary registry;
    if (load_registry(registry_file_path(), &registry.d) != RegistryFile::readable) return false;
    return iniparser_find_entry(registry.d, path.c_str()) != 0;
}

// "%s:%s.<suffix>"; false when it does not fit the entry-name limit.
bool entry_name(char* out, const std::string& path, const char* name, const char* suffix)
{
    int length = std::snprintf(out, kEntryNameBuffer, "%s:%s.%s", path.c_str(), name, suffix);
    return length >= 0 && static_cast<size_t>(length) < kEntryNameBuffer;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The value's line as iniparser writes it: the entry name padded to 30, " = ", the value quoted with every
// quote and backslash escaped.
size_t value_line_length(const char* name, const std::string& value)
{
    size_t name_length = std::strlen(name) + std::strlen(".value");
    size_t escaped = value.size();
    for (char c : value) {
        if (c == '"' || c == '\\') ++escaped;
    }
    return (name_length > 30 ? name_length : 30) + 3 + 2 + escaped;
}

// True when the file could hold the value and read it back under the same name: iniparser drops a whole
// file with a line of 1024 characters or a line it cannot parse, files values with "=" in their names under
// another name, and never writes a section whose name has a colon.
bool fits_the_file(const std::string& path, const char* name, const std::string& value)
{
    if (path.find_first_of("\r\n]:") != std::string::npos) return false;
    if (std::strpbrk(name, "\r\n=") != nullptr) return false;
    if (value.find_first_of("\r\n") != std::string::npos) return false;
    return path.size() + 2 <= VALDRENNE_REGISTRY_LINE_MAX && value_line_length(name, value) <= VALDRENNE_REGISTRY_LINE_MAX;
}

void form_value_texts(DWORD type, const BYTE* data, DWORD size, const char** type_text, std::string* value)
{
    char number[32];
    switch (type) {
    case REG_SZ:
        *type_text = "REG_SZ";
        if (data != nullptr) value->assign(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), kStringValueMax));
        break;
    case REG_DWORD: {
        uint32_t dword;
        std::memcpy(&dword, data, sizeof dword);
        std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(dword));
        *type_text = "REG_DWORD";
        *value = number;
        break;
    }
    case REG_QWORD: {
        uint64_t qword = 0;
        if (data != nullptr && size >= sizeof qword) std::memcpy(&qword, data, sizeof qword);
        std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(qword));
        *type_text = "REG_QWORD";
        *value = number;
        break;
    }
    default: {
        static const char kDigits[] = "0123456789abcdef";
        *type_text = "REG_BINARY";
        DWORD bytes = size < kBinaryBytesMax ? size : static_cast<DWORD>(kBinaryBytesMax);
        for (DWORD i = 0; data != nullptr && i < bytes; ++i) {
            value->push_back(kDigits[data[i] >> 4]);
            value->push_back(kDigits[data[i] & 0xF]);
        }
        if (value->size() > kStringValueMax) value->resize(kStringValueMax);
        break;
    }
    }
}

// Writes the dictionary to a temporary file and renames it over path; a failed write leaves the old file and answers
// false with errno set.
bool write_registry(const std::string& path, const dictionary* registry)
{
    FileReplacement replacement;
    FILE* file = valdrenne_replacement_fopen(path.c_str(), "w", &replacement);
    if (file == nullptr) return false;
    iniparser_dump_ini(registry, file);
    errno = 0;
    bool written = std::fflush(file) == 0 && std::ferror(file) == 0;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        const int error = errno != 0 ? errno : EIO;
        valdrenne_replacement_discard(&replacement);
        errno = error;
        return false;
    }
    return valdrenne_replacement_commit(&replacement) != 0;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD, DWORD, PHKEY out_key)
{
    std::string path;
    LONG status = build_subkey_path(key, subkey, out_key, &path);
    if (status != ERROR_SUCCESS) return status;
    if (!section_exists(path)) return ERROR_FILE_NOT_FOUND;
    return new_key(path, out_key);
}

LONG RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD, LPSTR, DWORD, DWORD, const SECURITY_ATTRIBUTES*, PHKEY out_key,
                     LPDWORD disposition)
{
    std::string path;
    LONG status = build_subkey_path(key, subkey, out_key, &path);
    if (status != ERROR_SUCCESS) return status;
    bool existed = section_exists(path);
    status = new_key(path, out_key);
    if (status == ERROR_SUCCESS && disposition != nullptr) {
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    }
    return status;
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (is_predefined(key) || name == nullptr || size == nullptr) return ERROR_INVALID_PARAMETER;
    std::string path;
    if (key_path(key, &path) != ERROR_SUCCESS) return ERROR_INVALID_PARAMETER;

    char type_entry[kEntryNameBuffer];
    char value_entry[kEntryNameBuffer];
    if (!entry_name(type_entry, path, name, "type") || !entry_name(value_entry, path, name, "value")) {
        return ERROR_FILE_NOT_FOUND;
    }
    Dictionary registry;
    if (load_registry(registry_file_path(), &registry.d) != RegistryFile::readable) return ERROR_FILE_NOT_FOUND;
    const char* type_text = iniparser_getstring(registry.d, type_entry, nullptr);
    const char* value_text = iniparser_getstring(registry.d, value_entry, nullptr);
    if (type_text == nullptr || type_text[0] == '\0' || value_text == nullptr || value_text[0] == '\0') {
        return ERROR_FILE_NOT_FOUND;
    }

    DWORD value_type = REG_BINARY;
    if (std::strcmp(type_text, "REG_SZ") == 0) value_type = REG_SZ;
    else if (std::strcmp(type_text, "REG_DWORD") == 0) value_type = REG_DWORD;
    else if (std::strcmp(type_text, "REG_QWORD") == 0) value_type = REG_QWORD;
    if (type != nullptr) *type = value_type;

    BYTE scratch[kQueryBinaryMax];
    const BYTE* bytes = scratch;
    DWORD length = 0;
    switch (value_type) {
    case REG_SZ:
        bytes = reinterpret_cast<const BYTE*>(value_text);
        length = static_cast<DWORD>(std::strlen(value_text) + 1);
        break;
    case REG_DWORD: {
        uint32_t dword = static_cast<uint32_t>(std::strtoll(value_text, nullptr, 0));
        std::memcpy(scratch, &dword, sizeof dword);
        length = sizeof dword;
        break;
    }
    case REG_QWORD: {
        uint64_t qword = 0;
        for (const char* c = value_text; *c >= '0' && *c <= '9'; ++c) qword = qword * 10 + static_cast<uint64_t>(*c - '0');
        std::memcpy(scratch, &qword, sizeof qword);
        length = sizeof qword;
        break;
    }
    default: {
        size_t text_length = std::strlen(value_text);
        length = static_cast<DWORD>(text_length / 2 < kQueryBinaryMax ? text_length / 2 : kQueryBinaryMax);
        for (DWORD i = 0; i < length; ++i) {
            scratch[i] = static_cast<BYTE>(hex_digit(value_text[2 * i]) << 4 | hex_digit(value_text[2 * i + 1]));
        }
        break;
    }
    }

    DWORD room = *size;
    *size = length;
    if (data == nullptr) return ERROR_SUCCESS;
    if (room < length) return ERROR_MORE_DATA;
    std::memcpy(data, bytes, length);
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    if (is_predefined(key) || name == nullptr || (data == nullptr && size != 0)) return ERROR_INVALID_PARAMETER;
    if (type == REG_DWORD && size < 4) return ERROR_INVALID_PARAMETER;
    std::string path;
    if (key_path(key, &path) != ERROR_SUCCESS) return ERROR_INVALID_PARAMETER;

    const char* type_text = nullptr;
    std::string value;
    form_value_texts(type, data, size, &type_text, &value);
    char type_entry[kEntryNameBuffer];
    char value_entry[kEntryNameBuffer];
    if (!entry_name(type_entry, path, name, "type") || !entry_name(value_entry, path, name, "value") ||
        !fits_the_file(path, name, value)) {
        return ERROR_INVALID_PARAMETER;
    }

    const std::string file_path = registry_file_path();
    Dictionary registry;
    if (load_registry(file_path, &registry.d) == RegistryFile::unreadable) {
        // Every setting the player has is in that file: keep it for repair rather than replace it, under a
        // name no earlier kept copy has.
        const std::string kept = free_kept_name(file_path);
        if (kept.empty() || std::rename(file_path.c_str(), kept.c_str()) != 0) {
            report_unsaved_setting(file_path, name, "it cannot be read, nor kept aside to start anew");
            return ERROR_SUCCESS;
        }
        std::fprintf(stderr, "valdrenne: the settings file %s could not be read; it is kept as %s and the settings start anew\n",
                     file_path.c_str(), kept.c_str());
    }
    if (registry.d == nullptr) registry.d = dictionary_new(0);
    if (registry.d == nullptr) return ERROR_SUCCESS;

    iniparser_set(registry.d, path.c_str(), nullptr);
    iniparser_set(registry.d, type_entry, type_text);
    iniparser_set(registry.d, value_entry, value.c_str());
    if (!write_registry(file_path, registry.d)) {
        const int error = errno;
        report_unsaved_setting(file_path, name, valdrenne_write_failure_words(error));
    } else {
        g_settings_unsaved = false;
    }
    return ERROR_SUCCESS;
}

LONG ValdrenneRegCloseKey(HKEY key)
{
    if (key == nullptr) return ERROR_INVALID_PARAMETER;
    if (is_predefined(key)) return ERROR_SUCCESS;
    if (key->tag != kRegistryKeyTag) return ERROR_INVALID_PARAMETER;
    key->tag = 0;
    std::free(key->path);
    delete key;
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY)
{
    return ERROR_SUCCESS;
}
