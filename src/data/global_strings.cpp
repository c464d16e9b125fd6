// The sectioned text loader (see global_strings.h).
#include "data/global_strings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/global_state.h"
#include "data/duel_state_flags.h"
#include "win32/file_io.h"

TextLineTable g_text_lines;

namespace {

// One read of the loader: at most 299 characters, the line end included when it fits.
constexpr int kReadBytes = TEXT_LINE_BYTES;

// Owns the open file for the length of one load.
class TextFile {
public:
    explicit TextFile(const char* path) : file_(valdrenne_fopen(path, "r")) {}
    ~TextFile()
    {
        if (file_ != nullptr) valdrenne_fclose(file_);
    }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool is_open() const { return file_ != nullptr; }
    // One read. Text mode counts CR LF as one character, so a line of 298 characters fits one read with either
    // line end; the file layer only joins the pair when both land in the same read, and a CR that fills the
    // buffer would otherwise leave its LF to come back as an empty line that shifts the rest of the section.
    bool read(char* buffer)
    {
        if (valdrenne_fgets(buffer, kReadBytes, file_) == nullptr) return false;
        const size_t n = std::strlen(buffer);
        if (n == static_cast<size_t>(kReadBytes - 1) && buffer[n - 1] == '\r') {
            const int next = std::fgetc(file_);
            if (next == '\n')
                buffer[n - 1] = '\n';
            else if (next != EOF)
                std::ungetc(next, file_);
        }
        return true;
    }

private:
    FILE* file_;
};

bool ends_with_line_end(const char* text)
{
    const size_t n = std::strlen(text);
    return n > 0 && text[n - 1] == '\n';
}

// The section's count as "%d" reads it from the start of the line: blanks, an optional sign, digits. False
// when the line does not start with a number or the number does not fit an int.
bool parse_count(const char* line, long* count)
{
    const char* p = line;
    while (*p == ' ' || *p == '\t' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    if (*digits < '0' || *digits > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    if (errno == ERANGE || value < -2147483647L - 1 || value > 2147483647L) return false;
    *count = value;
    return true;
}

// The line end goes; a line cut by the read size keeps every character it read.
void strip_line_end(char* line)
{
    size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
    if (n > 0 && line[n - 1] == '\r') line[--n] = '\0';
}

int g_text_failures = 0;
char g_text_failed_file[64] = "";
char g_text_failed_section[64] = "";

int read_section(const char* file_name, const char* section_name);

}  // namespace

void text_failures_reset()
{
    g_text_failures = 0;
    g_text_failed_file[0] = '\0';
    g_text_failed_section[0] = '\0';
}

int text_failures(const char** first_file, const char** first_section)
{
    if (first_file != nullptr) *first_file = g_text_failed_file;
    if (first_section != nullptr) *first_section = g_text_failed_section;
    return g_text_failures;
}

int load_text(const char* file_name, const char* section_name)
{
    const int count = read_section(file_name, section_name);
    if (count < 0 && g_text_failures++ == 0) {
        std::snprintf(g_text_failed_file, sizeof g_text_failed_file, "%s", file_name != nullptr ? file_name : "");
        std::snprintf(g_text_failed_section, sizeof g_text_failed_section, "%s",
                      section_name != nullptr ? section_name : "");
    }
    return count;
}

namespace {

int read_section(const char* file_name, const char* section_name)
{
    if (file_name == nullptr || section_name == nullptr) return -1;

    char path[VALDRENNE_PATH_BUFFER];
    const int path_length = global_base_directory[0] != '\0'
                                ? std::snprintf(path, sizeof path, "%s\\%s", global_base_directory, file_name)
                                : std::snprintf(path, sizeof path, "%s", file_name);
    if (path_length < 0 || static_cast<size_t>(path_length) >= sizeof path) return -1;

    // "@" + name + LF; a name too long to fit one read can never match a line.
    char header[kReadBytes + 1];
    const int header_length = std::snprintf(header, sizeof header, "@%s\n", section_name);
    if (header_length < 0 || header_length >= kReadBytes) return -1;

    TextFile file(path);
    if (!file.is_open()) return -1;

    char line[kReadBytes];
    bool found = false;
    while (file.read(line)) {
        if (std::strcmp(line, header) == 0) {
            found = true;
            break;
        }
    }
    if (!found) return -1;

    if (!file.read(line)) return -1;
    long count = 0;
    const bool numeric = parse_count(line, &count);
    // The rest of an overlong count line is read and dropped.
    while (!ends_with_line_end(line) && file.read(line)) {
    }
    if (!numeric || count < 0 || count > TEXT_SECTION_MAX_LINES) return -1;

    for (long i = 0; i < count; ++i) {
        if (!file.read(g_text_lines[i])) return -1;
        strip_line_end(g_text_lines[i]);
    }
    return static_cast<int>(count);
}

}  // namespace

void replace_backslash_n_escapes(char* text)
{
    if (text == nullptr) return;
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        if (in[0] == '\\' && in[1] == 'n') {
            *out++ = '\n';
            ++in;
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
}

int computer_opponent_simulating()
{
    return g_duel_ai_mode_state == 1 ? 1 : 0;
}

int LoadTextSectionLines(const char* file_name, const char* section_name)
{
    if (computer_opponent_simulating()) return 0;
    const int count = load_text(file_name, section_name);
    for (int i = 0; i < count; ++i) replace_backslash_n_escapes(g_text_lines[i]);
    return count;
}
