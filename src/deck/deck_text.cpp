#include "deck/deck_text.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/checked_format.h"
#include "deck/deckdll.h"
#include "win32/file_io.h"
#include "win32/text_copy.h"

char text_lines[DECK_TEXT_LINES][DECK_TEXT_LINE_BYTES];

namespace {

constexpr int kReadBytes = 80;

// One 80-byte read. A line that does not fit has the rest of it skipped, so that the next read starts on the
// next line instead of in the middle of this one. Answers false at the end of the file.
bool read_line(FILE* file, char* out)
{
    if (valdrenne_fgets(out, kReadBytes, file) == nullptr) return false;
    const size_t length = std::strlen(out);
    if (length > 0 && out[length - 1] != '\n') {
        char rest[kReadBytes];
        while (valdrenne_fgets(rest, sizeof rest, file) != nullptr) {
            const size_t n = std::strlen(rest);
            if (n > 0 && rest[n - 1] == '\n') break;
        }
    }
    return true;
}

// The line end, and the CR of a CR LF line that filled a whole read: text mode reads CR LF as LF only when both
// are in the buffer, so a line of 78 characters arrives with its CR and without its LF.
void drop_line_end(char* line)
{
    size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
    if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
}

}  // namespace

int deckdll_load_text(const char* file_name, const char* section)
{
    if (file_name == nullptr || section == nullptr) return -1;
    char path[DECKDLL_PATH_BYTES + 300];
    std::snprintf(path, sizeof path, "%s\\%s%s", deckdll_base_directory, file_name,
                  std::strchr(file_name, '.') == nullptr ? ".txt" : "");
    FILE* file = valdrenne_fopen(path, "r");
    if (file == nullptr) return -1;

    char key[kReadBytes + 2];
    std::snprintf(key, sizeof key, "@%s\n", section);
    char line[kReadBytes];
    bool found = false;
    while (read_line(file, line))
        if (std::strcmp(line, key) == 0) {
            found = true;
            break;
        }
    int count = -1;
    if (found && read_line(file, line)) {
        char* end = nullptr;
        const long value = std::strtol(line, &end, 10);
        if (end != line && value >= 0 && value <= DECK_TEXT_LINES) count = static_cast<int>(value);
    }
    for (int i = 0; i < count; ++i) {
        if (!read_line(file, line)) {
            count = -1;
            break;
        }
        drop_line_end(line);
        valdrenne_copy_cut(text_lines[i], sizeof text_lines[i], line);
    }
    valdrenne_fclose(file);
    return count;
}

char* deckdll_text_line(const char* file_name, const char* section, int line, char* out, size_t size)
{
    if (out == nullptr || size == 0) return out;
    const int count = deckdll_load_text(file_name, section);
    valdrenne_copy_cut(out, size, line >= 1 && line <= count ? text_lines[line - 1] : "");
    return out;
}

char* deckdll_format_line_number(const char* file_name, const char* section, int value, char* out, size_t size)
{
    if (out == nullptr || size == 0) return out;
    char format[DECK_TEXT_LINE_BYTES];
    deckdll_text_line(file_name, section, 1, format, sizeof format);
    const FormatArg args[] = {format_arg(value)};
    checked_format(out, size, format, args);
    return out;
}
