/*
 * Loads named tables of texts from an ini-style file, one line per entry, and keeps each loaded
 * table in a list for the whole process. LoadIniEscapedStringTable drives the rest: it finds the
 * table's count under "[headers]", seeks the table's own section from the start of the file, then
 * reads and unescapes the entries. The helpers share the file's position, so a seek has to come
 * directly before the reads that depend on it. A load also rewrites the one shared fault text, so
 * it must be asked for before the next load. Lookups recognise a table by its pointer in that
 * list.
 */
#include "adventure/iniFile.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "win32/assert.h"
#include "win32/file_io.h"

namespace {

struct TableRecord {
    char** entries;
    int count;
};
// The tables stay for the whole run: the list that keeps them is never destroyed, so that nothing frees them
// while the exit handlers still run.
// What was wrong with the table the last load asked for; "" when it was whole.
std::string g_table_fault;

std::vector<TableRecord>& made_tables()
{
    static auto* tables = new std::vector<TableRecord>();
    return *tables;
}

bool is_section_line(const char* line)
{
    return line[0] == '[';
}

}  // namespace

int TrimIniTrailingWhitespace(char* text, int length)
{
    while (length > 0) {
        const char c = text[length - 1];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
        --length;
    }
    text[length] = '\0';
    return length;
}

int StripIniCommentSuffix(char* text, int length)
{
    int out = 0;
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        // Looking one character ahead needs the text to be zero-terminated at length. The result
        // never grows, so writing over the same buffer cannot overtake the reading: "a\;b;c"
        // becomes "a;b".
        if (text[i] == '\\' && text[i + 1] == ';') {
            text[out++] = ';';
            ++i;
            continue;
        }
        if (text[i] == ';') break;
        text[out++] = text[i];
    }
    text[out] = '\0';
    return out;
}

int IniHexDigitToInt(int c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int ReadIniTrimmedLine(FILE* file, char* line)
{
    line[0] = '\0';
    if (file == nullptr) return 0;
    char raw[INI_LINE_BYTES];
    while (valdrenne_fgets(raw, sizeof raw, file) != nullptr) {
        int length = static_cast<int>(std::strlen(raw));
        // A full buffer without a line break means that fgets stopped in mid-line; the remainder
        // would otherwise come back as a line of its own.
        if (length == INI_LINE_BYTES - 1 && raw[length - 1] != '\n') {
            (assert)(0, "iniFile", 192, "Line too long in input file\n");
        }
        const char* start = raw;
        while (*start == ' ' || *start == '\t') ++start;
        if (*start == ';') continue;
        length = static_cast<int>(std::strlen(start));
        std::memmove(line, start, static_cast<size_t>(length) + 1);
        length = StripIniCommentSuffix(line, length);
        length = TrimIniTrailingWhitespace(line, length);
        // Lines left empty by the stripping are passed over, so 0 tells the callers' loops that
        // nothing more can be read.
        if (length > 0) return length;
    }
    line[0] = '\0';
    return 0;
}

int SeekIniLine(FILE* file, const char* text)
{
    if (file == nullptr || text == nullptr) return 0;
    std::rewind(file);
    char line[INI_LINE_BYTES];
    while (ReadIniTrimmedLine(file, line) > 0) {
        if (strcasecmp(line, text) == 0) return 1;
    }
    return 0;
}

const char* FindIniHeaderEntry(FILE* file, const char* section_line, const char* name)
{
    static char found[INI_LINE_BYTES];
    if (file == nullptr || name == nullptr || !SeekIniLine(file, section_line)) return nullptr;
    const size_t name_length = std::strlen(name);
    while (ReadIniTrimmedLine(file, found) > 0) {
        if (is_section_line(found)) return nullptr;
        // Only the length of name is compared, so the colon and the count stay in the line for the
        // caller to parse. When one table's name begins another's, the line that stands first
        // wins.
        if (strncasecmp(found, name, name_length) == 0) return found;
    }
    return nullptr;
}

int ReadIniSectionEntry(FILE* file, char* line)
{
    ReadIniTrimmedLine(file, line);
    // The end of the file also answers 1, with an empty line, so a caller that must tell the two
    // apart has to look at line[0].
    return is_section_line(line) ? 0 : 1;
}

const char* BuildIniSectionHeader(const char* name)
{
    static char header[INI_LINE_BYTES];
    // The 3 leaves room for the two brackets and the terminator.
    std::snprintf(header, sizeof header, "[%.*s]", INI_LINE_BYTES - 3, name != nullptr ? name : "");
    return header;
}

int UnescapeIniEntry(const char* entry, char* out, int size)
{
    int n = 0;
    for (const char* p = entry; *p != '\0' && n < size - 1; ++p) {
        if (*p != '\\') {
            out[n++] = *p;
            continue;
        }
        const char next = p[1];
        if (next == '\0') break;
        // Both digits are tested before four characters are consumed. "\x41" gives "A"; "\x4F"
        // fails on the capital, loses only its backslash and comes out as "x4F".
        if (next == 'x' && IniHexDigitToInt(p[2]) >= 0 && IniHexDigitToInt(p[3]) >= 0) {
            out[n++] = static_cast<char>(IniHexDigitToInt(p[2]) * 16 + IniHexDigitToInt(p[3]));
            p += 3;
        } else if (next == 'r') {
            out[n++] = '\r';
            ++p;
        } else if (next == 'n') {
            out[n++] = '\n';
            ++p;
        } else {
            out[n++] = next;
            ++p;
        }
    }
    out[n] = '\0';
    return n;
}

char** LoadIniEscapedStringTable(FILE* file, const char* name, char*)
{
    // Cleared ahead of the early returns, so a null file or name leaves no fault from an earlier
    // load behind.
    g_table_fault.clear();
    if (file == nullptr || name == nullptr) return nullptr;
    const char* header = FindIniHeaderEntry(file, "[headers]", name);
    if (header == nullptr) {
        g_table_fault = std::string("its list of tables does not name the table ") + name;
        return nullptr;
    }
    const char* colon = std::strchr(header, ':');
    int count = colon != nullptr ? std::atoi(colon + 1) : 0;
    count = std::clamp(count, 0, INI_TABLE_MAX_ENTRIES);
    if (!SeekIniLine(file, BuildIniSectionHeader(name))) {
        g_table_fault = std::string("it has no section for its table ") + name;
        return nullptr;
    }
    // At least one slot is asked for, since calloc of zero bytes may answer null; a table of no
    // entries thus still has a pointer of its own. The zeroed slots are what marks missing
    // entries.
    char** table = static_cast<char**>(std::calloc(static_cast<size_t>(std::max(count, 1)), sizeof(char*)));
    if (table == nullptr) return nullptr;
    char line[INI_LINE_BYTES];
    char text[INI_LINE_BYTES];
    int read = 0;
    for (int i = 0; i < count; ++i) {
        // The next section's header ends the table early, and the slots from i on stay null.
        if (!ReadIniSectionEntry(file, line)) break;
        UnescapeIniEntry(line, text, sizeof text);
        table[i] = strdup(text);
        // The end of the file reads as an empty line, which no table's entry is.
        if (line[0] != '\0') read = i + 1;
    }
    // With "diffs:4" in the headers and two lines before the next section, read is 2 and the table
    // is still returned, with its fault noted.
    if (read < count)
        g_table_fault = std::string("its table ") + name + " holds " + std::to_string(read) + " of its " +
                        std::to_string(count) + " texts";
    made_tables().push_back({table, count});
    return table;
}

const char* LastIniTableFault()
{
    return g_table_fault.c_str();
}

void SayIniTableFault(const char* name)
{
    static std::set<std::string> told;
    // The name is inserted last in the test, so a whole table does not use up its one message.
    if (g_table_fault.empty() || name == nullptr || !told.insert(name).second) return;
    std::fprintf(stderr, "valdrenne: advButtons.txt is damaged: %s; the screens that show them go without\n",
                 g_table_fault.c_str());
}

int IniStringTableSize(char** table)
{
    if (table == nullptr) return 0;
    for (const TableRecord& record : made_tables())
        if (record.entries == table) return record.count;
    return 0;
}

const char* IniStringTableEntry(char** table, int index)
{
    if (table == nullptr || index < 0 || index >= IniStringTableSize(table)) return "";
    return table[index] != nullptr ? table[index] : "";
}

void FreeAllIniStringTables()
{
    for (TableRecord& record : made_tables()) {
        // Missing entries are null, which free accepts. Pointers handed out by earlier loads are
        // invalid after this.
        for (int i = 0; i < record.count; ++i) std::free(record.entries[i]);
        std::free(record.entries);
    }
    made_tables().clear();
}
