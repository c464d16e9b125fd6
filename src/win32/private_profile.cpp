// Private-profile (ini) files: the reader and writer behind GetPrivateProfileStringA, GetPrivateProfileIntA
// and WritePrivateProfileStringA. Both go through the file layer, so names in any case and the player's
// redirected files work as for every other file.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"

namespace {

constexpr size_t kReadLine = 512;    // the reader takes lines of up to 511 characters
constexpr size_t kCopyLine = 1024;   // the writer copies lines of up to 1023 characters

const char* skip_blanks(const char* text)
{
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// The name of a "name=value" line: from start to the '=' without trailing blanks and tabs.
std::string line_name(const char* start, const char* equals)
{
    const char* end = equals;
    while (end > start && (end[-1] == ' ' || end[-1] == '\t')) --end;
    return std::string(start, end);
}

// For a "[name]" line: true with the name between the brackets; false for a '[' line without ']'.
bool section_name(const char* line, std::string* name)
{
    const char* closing = std::strchr(line, ']');
    if (closing == nullptr) return false;
    name->assign(line + 1, closing);
    return true;
}

}  // namespace

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_value, LPSTR buffer, DWORD size, LPCSTR file)
{
    if (buffer == nullptr || size == 0) return 0;
    char path[VALDRENNE_PATH_BUFFER];
    valdrenne_copy_path(path, sizeof path, file);  // empty, and so no file read, when too long to hold whole
    const char* wanted_section = section != nullptr ? section : "";
    const char* wanted_key = key != nullptr ? key : "";

    if (FILE* stream = valdrenne_fopen(path, "r")) {
        char line[kReadLine];
        bool in_section = false;
        while (valdrenne_fgets(line, sizeof line, stream) != nullptr) {
            const char* p = skip_blanks(line);
            std::string name;
            if (*p == '[') {
                if (section_name(p, &name)) in_section = ascii_equal_ignore_case(name.c_str(), wanted_section);
                continue;
            }
            if (!in_section || *p == '\0' || *p == ';' || *p == '#') continue;
            const char* equals = std::strchr(p, '=');
            if (equals == nullptr || !ascii_equal_ignore_case(line_name(p, equals).c_str(), wanted_key)) continue;

            const char* value = skip_blanks(equals + 1);
            size_t length = std::strlen(value);
            while (length > 0 && std::strchr(" \t\r\n", value[length - 1]) != nullptr) --length;
            if (length >= 2 && value[0] == '"' && value[length - 1] == '"') {
                ++value;
                length -= 2;
            }
            DWORD copied = static_cast<DWORD>(valdrenne_copy_cut_n(buffer, size, value, length));
            valdrenne_fclose(stream);
            return copied;
        }
        valdrenne_fclose(stream);
    }
    const char* fallback = default_value != nullptr ? default_value : "";
    return static_cast<DWORD>(valdrenne_copy_cut(buffer, size, fallback));
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file)
{
    char value[64];
    if (GetPrivateProfileStringA(section, key, "", value, sizeof value, file) == 0) return static_cast<UINT>(default_value);
    const char* start = skip_blanks(value);
    char* end = nullptr;
    long number = std::strtol(start, &end, 10);
    if (end == start) return static_cast<UINT>(default_value);
    return static_cast<UINT>(number);
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    if (section == nullptr || key == nullptr || file == nullptr) return FALSE;
    char path[VALDRENNE_PATH_BUFFER];
    // A name too long to hold whole is not written under a cut one.
    if (!valdrenne_copy_path(path, sizeof path, file)) return FALSE;

    // The file that was read (found in any case, or redirected) is the one replaced, so no moment exists in which
    // the old file is gone and the new one not yet in place.
    FILE* old_file = valdrenne_fopen(path, "rb");
    FileReplacement replacement;
    FILE* new_file = valdrenne_replacement_fopen(path, "wb", &replacement);
    if (new_file == nullptr) {
        if (old_file != nullptr) valdrenne_fclose(old_file);
        return FALSE;
    }

    bool in_target = false;
    bool seen_target = false;
    bool written = false;
    bool line_open = false;  // the last line copied did not end with a newline
    if (old_file != nullptr) {
        char line[kCopyLine];
        while (valdrenne_fgets(line, sizeof line, old_file) != nullptr) {
            const char* p = skip_blanks(line);
            if (*p == '[') {
                if (value != nullptr && in_target && !written) {
                    std::fprintf(new_file, "%s=%s\n", key, value);
                    written = true;
                }
                std::string name;
                in_target = section_name(p, &name) && ascii_equal_ignore_case(name.c_str(), section);
                seen_target = seen_target || in_target;
            } else if (in_target) {
                const char* equals = std::strchr(p, '=');
                if (equals != nullptr && ascii_equal_ignore_case(line_name(p, equals).c_str(), key)) {
                    if (value != nullptr && !written) std::fprintf(new_file, "%s=%s\n", key, value);
                    written = true;
                    continue;
                }
            }
            std::fputs(line, new_file);
            size_t length = std::strlen(line);
            line_open = length > 0 && line[length - 1] != '\n';
        }
        valdrenne_fclose(old_file);
    }
    if (value != nullptr && !written) {
        // A last line without its newline would otherwise run into the new one.
        if (line_open) std::fputc('\n', new_file);
        if (seen_target) std::fprintf(new_file, "%s=%s\n", key, value);
        else std::fprintf(new_file, "\n[%s]\n%s=%s\n", section, key, value);
    }

    bool flushed = std::fflush(new_file) == 0 && std::ferror(new_file) == 0;
    if (std::fclose(new_file) != 0 || !flushed) {
        valdrenne_replacement_discard(&replacement);
        return FALSE;
    }
    return valdrenne_replacement_commit(&replacement) ? TRUE : FALSE;
}
