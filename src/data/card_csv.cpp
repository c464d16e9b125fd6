// The comma-separated card files: "LEGACY.CSV", "DeckBuilder.csv" and fields of "info.csv".
#include "data/card_csv.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "data/carddata.h"
#include "win32/file_io.h"

LegacyNameRow global_legacy_names[CARD_DB_MAX_RECORDS];
DeckBuilderCardRow global_origrarities[CARD_DB_MAX_RECORDS];

std::array<int32_t, MASTER_CSV_OFFSET_COUNT> g_master_csv_offsets = [] {
    std::array<int32_t, MASTER_CSV_OFFSET_COUNT> offsets{};
    offsets.fill(-1);
    return offsets;
}();

namespace {

const char kEmptyText[] = "";
// The text of "LEGACY.CSV" that the rows point into (one holder per reader: the deck builder's file is
// copied into its rows and needs no holder).
char* g_legacy_csv_text;

struct FileCloser {
    void operator()(FILE* f) const { valdrenne_fclose(f); }
};
struct TextFree {
    void operator()(char* p) const { std::free(p); }
};

void empty_legacy_rows()
{
    for (auto& row : global_legacy_names)
        for (auto& text : row.text) text = kEmptyText;
}

// One field of a line, and whether it was the line's last (its line end, or the end of the text, followed).
struct Field {
    char* text;
    bool ended_line;
};

Field next_field(char** cursor)
{
    // Whether the field ends its line is decided before the splitter overwrites the terminator.
    char* p = *cursor;
    bool ended;
    if (*p == '"') {
        const char* close = std::strchr(p + 1, '"');
        ended = close == nullptr || close[1] != ',';
    } else {
        ended = p[std::strcspn(p, ",\r")] != ',';
    }
    char* next = CsvParseNextField(cursor);
    Field field{*cursor, ended};
    *cursor = next;
    return field;
}

// Characters of a stream through a buffer of its own: the field reader looks at every character of a
// file that may be read once per card, and stdio's per-character locking would dominate.
struct ChunkReader {
    explicit ChunkReader(FILE* f) : file(f) {}
    FILE* file;
    char buffer[16384];
    size_t length = 0;
    size_t pos = 0;

    int get()
    {
        if (pos == length) {
            length = std::fread(buffer, 1, sizeof buffer, file);
            pos = 0;
            if (length == 0) return EOF;
        }
        return static_cast<unsigned char>(buffer[pos++]);
    }
    // Steps back over the character get() just answered (never called after EOF).
    void unget() { --pos; }
};

// Moves past the next LF at or after p, stopping at the end of the text.
char* after_next_lf(char* p)
{
    while (*p != '\0' && *p != '\n') ++p;
    return *p == '\n' ? p + 1 : p;
}

int line_of(const char* text, const char* p)
{
    int line = 1;
    for (const char* q = text; q < p; ++q)
        if (*q == '\n') ++line;
    return line;
}

}  // namespace

char* read_whole_file(const char* path, size_t* out_length)
{
    if (out_length != nullptr) *out_length = 0;
    if (path == nullptr) return nullptr;
    std::unique_ptr<FILE, FileCloser> file(valdrenne_fopen(path, "rb"));
    if (!file) return nullptr;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
    long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
    std::unique_ptr<char, TextFree> bytes(static_cast<char*>(std::malloc(static_cast<size_t>(size) + 1)));
    if (!bytes) return nullptr;
    if (size > 0 && std::fread(bytes.get(), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size)) return nullptr;
    bytes.get()[size] = '\0';
    if (out_length != nullptr) *out_length = static_cast<size_t>(size);
    return bytes.release();
}

char* CsvParseNextField(char** cursor)
{
    char* p = *cursor;
    if (*p == '"') {
        char* start = p + 1;
        char* close = std::strchr(start, '"');
        *cursor = start;
        // Without its closing quote the field runs to the end of the text.
        if (close == nullptr) return start + std::strlen(start);
        *close = '\0';
        char* next = close + 1;
        if (*next == ',') return next + 1;
        // Past the CR LF, but never past the end of the text.
        for (int i = 0; i < 2 && *next != '\0'; ++i) ++next;
        return next;
    }
    char* q = p;
    while (*q != '\0' && *q != ',' && *q != '\r') ++q;
    *cursor = p;
    if (*q == ',') {
        *q = '\0';
        return q + 1;
    }
    if (*q == '\r') {
        *q = '\0';
        ++q;
        if (*q == '\n') ++q;
        return q;
    }
    return q;
}

void FreeRaritiesCsvRaw()
{
    empty_legacy_rows();
    std::free(g_legacy_csv_text);
    g_legacy_csv_text = nullptr;
}

int ReadLegacyCsv(const char* path)
{
    const char* shown = path != nullptr ? path : "(null)";
    FreeRaritiesCsvRaw();
    size_t length = 0;
    std::unique_ptr<char, TextFree> text(read_whole_file(path, &length));
    if (!text) {
        card_db_set_error("%s: cannot read the lasting-effect names", shown);
        return 0;
    }
    char* end = text.get() + length;
    char* cursor = after_next_lf(text.get());
    int count = global_available_slots < CARD_DB_MAX_RECORDS ? global_available_slots : CARD_DB_MAX_RECORDS;
    for (int id = 0; id < count; ++id) {
        if (cursor >= end) {
            card_db_set_error("%s: truncated: %d card lines for %d cards", shown, id, count);
            empty_legacy_rows();
            return 0;
        }
        char* line_start = cursor;
        const char* fields[7];
        for (int f = 0; f < 7; ++f) {
            Field field = next_field(&cursor);
            fields[f] = field.text;
            // Each line holds exactly seven fields: only the seventh may end it.
            if (field.ended_line != (f == 6)) {
                card_db_set_error("%s: line %d: %s than seven fields", shown, line_of(text.get(), line_start),
                                  f < 6 ? "fewer" : "more");
                empty_legacy_rows();
                return 0;
            }
        }
        for (int k = 0; k < 5; ++k) global_legacy_names[id].text[k] = fields[2 + k];
    }
    g_legacy_csv_text = text.release();
    return 1;
}

int ReadDeckbuilderCsv(const char* path, DeckBuilderCardRow* rows, int row_capacity)
{
    const char* shown = path != nullptr ? path : "(null)";
    int count = global_available_slots < row_capacity ? global_available_slots : row_capacity;
    if (count > CARD_DB_MAX_RECORDS) count = CARD_DB_MAX_RECORDS;
    if (rows == nullptr) count = 0;
    for (int i = 0; i < count; ++i) rows[i].bytes[0] = 255;
    size_t length = 0;
    std::unique_ptr<char, TextFree> text(read_whole_file(path, &length));
    if (!text) {
        card_db_set_error("%s: cannot read the deck builder's card file", shown);
        return 0;
    }
    char* end = text.get() + length;
    char* cursor = after_next_lf(after_next_lf(text.get()));
    struct Set {
        const char* name;
        uint8_t code;
    };
    static const Set sets[] = {{"Vestrimon", 0}, {"Quorane", 1}, {"Nimbra", 2}, {"Vosk", 3},
                               {"Halvery", 4},   {"Promo", 5},   {"Ostrevan", 6}};
    auto fail = [&](const char* reason, const char* at) {
        card_db_set_error("%s: line %d: %s", shown, line_of(text.get(), at), reason);
        for (int i = 0; i < count; ++i) rows[i].bytes[0] = 255;
        return 0;
    };
    for (int id = 0; id < count; ++id) {
        if (cursor >= end) {
            card_db_set_error("%s: truncated: %d card lines for %d cards", shown, id, count);
            for (int i = 0; i < count; ++i) rows[i].bytes[0] = 255;
            return 0;
        }
        char* line_start = cursor;
        // Fields 1-3, then 4-8 for a known set; the line must go on after the last field read.
        Field fields[8];
        int read = 3;
        for (int f = 0; f < read; ++f) {
            fields[f] = next_field(&cursor);
            if (f == 2) {
                for (const Set& s : sets)
                    if (std::strcmp(fields[2].text, s.name) == 0) read = 8;
            }
            if (fields[f].ended_line) return fail("fewer than nine fields", line_start);
        }
        DeckBuilderCardRow& row = rows[id];
        if (read == 8) {
            for (const Set& s : sets)
                if (std::strcmp(fields[2].text, s.name) == 0) row.bytes[0] = s.code;
            for (int k = 0; k < 5; ++k) row.bytes[1 + k] = static_cast<uint8_t>(fields[3 + k].text[0]);
        } else {
            row.bytes[0] = 255;
            for (int k = 2; k < 6; ++k) row.bytes[k] = '-';
        }
        cursor = after_next_lf(cursor);
    }
    return 1;
}

int ReadCsvFieldByCsvid(char* out, size_t out_size, int card_id, int field, const char* file_name)
{
    if (out == nullptr || out_size == 0) return 0;
    out[0] = '\0';
    if (file_name == nullptr) return 0;
    std::unique_ptr<FILE, FileCloser> file(valdrenne_fopen(file_name, "rb"));
    if (!file) return 0;
    if (std::strcmp(file_name, "master.csv") == 0 && card_id >= 0 && card_id < MASTER_CSV_OFFSET_COUNT &&
        g_master_csv_offsets[card_id] != -1)
        std::fseek(file.get(), g_master_csv_offsets[card_id], SEEK_SET);

    size_t used = 0;
    auto append = [&](const std::string& s) {
        for (char c : s) {
            if (used + 1 >= out_size) break;
            out[used++] = c;
        }
        out[used] = '\0';
    };
    int current_id = -1;
    int counted = 0;       // fields of the wanted card counted so far
    bool in_quote = false;  // inside a quoted field whose pieces are being joined
    std::string piece;
    ChunkReader in(file.get());
    for (;;) {
        piece.clear();
        int c;
        while ((c = in.get()) != EOF && c != ',' && c != '\n') {
            if (piece.size() < 4096) piece.push_back(static_cast<char>(c));
        }
        bool at_end = c == EOF;
        // The run of commas, line ends and white space after a piece goes with it.
        while (!at_end) {
            c = in.get();
            if (c == EOF) {
                at_end = true;
            } else if (c != ',' && c != '\n' && !std::isspace(c)) {
                in.unget();
                break;
            }
        }
        if (in_quote) {
            if (current_id == card_id && counted == field) append("," + piece);
            if (!piece.empty() && piece.back() == '"') in_quote = false;
        } else if (!piece.empty() && piece[0] == '0') {
            int id = std::atoi(piece.c_str());
            if (counted > 0 && id != card_id) break;
            current_id = id;
            if (current_id == card_id) {
                counted = 1;
                if (field == 1) append(piece);
            }
        } else if (current_id == card_id && counted > 0 && !piece.empty()) {
            ++counted;
            if (counted == field) append(piece);
            if (piece[0] == '"' && (piece.size() == 1 || piece.back() != '"')) in_quote = true;
        }
        if (at_end) break;
    }
    return 1;
}

namespace {

// The working folder in which "info.csv" was found missing ("" while not known missing). A duel asks the rarity of
// its cards thousands of times, and each failed open reads the folder for the name in another letter case: the
// answer stands for that folder until the card table is reset. (The table is first reset before main, hence the
// function's own object.)
std::string& info_csv_missing_in()
{
    static std::string folder;
    return folder;
}

std::string working_folder()
{
    char folder[4096];
    return ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string("?");
}

}  // namespace

void ForgetMissingCardRarityFile()
{
    info_csv_missing_in().clear();
}

int GetCardRarity(int internal_card_id)
{
    if (internal_card_id < 0 || internal_card_id >= CARD_TABLE_ROWS) return 1;
    CardData& row = global_cards_data[internal_card_id];
    if ((row.flags & 0x180) != 0 || row.set_bits == 0x40) {
        row.rarity = 4;
        return 4;
    }
    if (row.rarity != CARD_RARITY_UNKNOWN) return row.rarity;
    char word[40];
    if (!info_csv_missing_in().empty() && info_csv_missing_in() == working_folder()) return 1;
    if (!ReadCsvFieldByCsvid(word, sizeof word, row.card_id, 9, "info.csv")) {
        info_csv_missing_in() = working_folder();
        return 1;
    }
    int rarity = 1;
    if (std::strcmp(word, "Uncommon") == 0) rarity = 2;
    else if (std::strcmp(word, "Rare") == 0 || std::strcmp(word, "Special") == 0) rarity = 3;
    row.rarity = static_cast<uint8_t>(rarity);
    return rarity;
}
