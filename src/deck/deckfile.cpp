#include "deck/deckfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/checked_format.h"
#include "deck/deck_model.h"
#include "deck/deck_text.h"
#include "deck/deckdll.h"
#include "win32/file_io.h"
#include "win32/file_replace.h"
#include "win32/text_copy.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_runtime.h"

DeckInfo global_deckinfo;
char global_deck_filename[DECK_FILENAME_BYTES];

namespace {

char g_last_error[160];

// The reason is shown to the player as the end of a sentence: "... could not be loaded: <reason>."
int refuse(const char* format, int line = 0, long a = 0, long b = 0)
{
    std::snprintf(g_last_error, sizeof g_last_error, format, line, a, b);
    return 0;
}

// A header field with its line breaks turned into blanks, so that the field stays one line of the file.
std::string one_line(const char* field, size_t size)
{
    std::string text(field, strnlen(field, size));
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Reads one line into out without its line end. *too_long is set (and the rest of the line skipped) when it
// does not fit. Answers false at the end of the file.
bool read_line(FILE* file, char* out, size_t size, bool* too_long)
{
    *too_long = false;
    if (valdrenne_fgets(out, static_cast<int>(size), file) == nullptr) return false;
    size_t length = std::strlen(out);
    if (length > 0 && out[length - 1] == '\n') {
        out[length - 1] = '\0';
        return true;
    }
    if (length + 1 < size) return true;  // the last line of the file, without its line end
    *too_long = true;
    char rest[64];
    while (valdrenne_fgets(rest, sizeof rest, file) != nullptr) {
        const size_t n = std::strlen(rest);
        if (n > 0 && rest[n - 1] == '\n') break;
    }
    return true;
}

// Reads one number as strtol does (leading blanks allowed); false when there is none or it is out of range.
bool read_number(const char** p, long* value)
{
    char* end = nullptr;
    errno = 0;
    *value = std::strtol(*p, &end, 10);
    if (end == *p || errno == ERANGE) return false;
    *p = end;
    return true;
}

EditedDeck g_loading_deck;  // the file is read here first, so that a broken file leaves the edited deck alone

}  // namespace

int save_deck()
{
    const DeckInfo& info = global_deckinfo;
    std::string text;
    const std::string fields[] = {one_line(info.name, sizeof info.name),
                                  one_line(info.second, sizeof info.second),
                                  one_line(info.creator, sizeof info.creator),
                                  one_line(info.email, sizeof info.email),
                                  one_line(info.date, sizeof info.date)};
    for (const std::string& field : fields) text += ";" + field + "\n";
    text += ";" + std::to_string(info.face) + "\n";
    text += ";" + one_line(info.edition, sizeof info.edition) + "\n";
    text += ";" + one_line(info.notes, sizeof info.notes) + "\n";
    text += "\n";
    for (int i = 0; i < global_edited_deck.entry_count; ++i) {
        const EditedDeckEntry& entry = global_edited_deck.entries[i];
        text += "." + std::to_string(entry.card_id) + "\t" + std::to_string(entry.count) + "\t" +
                deck_card_name(entry.card_id) + "\n";
    }
    return valdrenne_replace_file(global_deck_filename, text.data(), text.size());
}

int load_deck()
{
    g_last_error[0] = '\0';
    FILE* file = valdrenne_fopen(global_deck_filename, "r");
    if (file == nullptr) return refuse("the file cannot be opened");

    DeckInfo info{};
    struct HeaderField {
        char* text;  // null for the face number
        size_t size;
    };
    const HeaderField fields[8] = {{info.name, sizeof info.name},       {info.second, sizeof info.second},
                                   {info.creator, sizeof info.creator}, {info.email, sizeof info.email},
                                   {info.date, sizeof info.date},       {nullptr, 16},
                                   {info.edition, sizeof info.edition}, {info.notes, sizeof info.notes}};
    static const char* const kTooLong[8] = {
        "line %d is longer than a deck's name may be (%ld characters)",
        "line %d is longer than a deck's subtitle may be (%ld characters)",
        "line %d is longer than a creator's name may be (%ld characters)",
        "line %d is longer than an e-mail address may be (%ld characters)",
        "line %d is longer than a date may be (%ld characters)",
        "line %d is longer than a face number may be (%ld characters)",
        "line %d is longer than an edition may be (%ld characters)",
        "line %d is longer than the notes may be (%ld characters)"};
    char line[DECK_FILE_LINE_BYTES + 2];
    bool too_long = false;
    int number = 0;
    for (const HeaderField& field : fields) {
        ++number;
        if (!read_line(file, line, sizeof line, &too_long)) {
            valdrenne_fclose(file);
            return refuse("line %d of the header is missing", number);
        }
        // ";" and the text must fit the field with its terminator.
        if (too_long || line[0] != ';' || std::strlen(line) > field.size - 2) {
            valdrenne_fclose(file);
            if (line[0] != ';' && !too_long) return refuse("line %d does not start with \";\"", number);
            return refuse(kTooLong[number - 1], number, static_cast<long>(field.size) - 2);
        }
        if (field.text != nullptr) {
            valdrenne_copy_cut(field.text, field.size, line + 1);
        } else {
            info.face = static_cast<int32_t>(std::strtol(line + 1, nullptr, 10));
        }
    }

    EditedDeck& deck = g_loading_deck;
    std::memset(&deck, 0, sizeof deck);
    while (read_line(file, line, sizeof line, &too_long)) {
        ++number;
        if (too_long) {
            valdrenne_fclose(file);
            return refuse("line %d is longer than %ld characters", number, DECK_FILE_LINE_BYTES);
        }
        if ((line[0] == '.' && line[1] == 'v') || line[0] == 'v') break;
        if (line[0] != '.') continue;
        const char* p = line + 1;
        long card_id = 0;
        long count = 0;
        if (!read_number(&p, &card_id) || !read_number(&p, &count)) {
            valdrenne_fclose(file);
            return refuse("line %d holds no card number and count", number);
        }
        if (!deck_card_known(static_cast<int>(card_id)) || card_id > 0xFFFF) {
            valdrenne_fclose(file);
            return refuse("line %d names card %ld, which does not exist", number, card_id);
        }
        if (count < 0 || count > DECK_FILE_MAX_COPIES) {
            valdrenne_fclose(file);
            return refuse("line %d gives %ld copies of a card, where 0 to %ld are allowed", number, count, DECK_FILE_MAX_COPIES);
        }
        if (count == 0) {
            append_trade_bucket_entry(6, static_cast<int>(card_id), 0, &deck);  // a full bucket takes no more
            continue;
        }
        if (!insert_cards_into_deck(static_cast<int>(card_id), static_cast<int>(count), &deck)) {
            valdrenne_fclose(file);
            return refuse("line %d brings more different cards than a deck holds (%ld)", number, DECK_ENTRIES_MAX);
        }
    }
    valdrenne_fclose(file);

    global_edited_deck = deck;
    global_deckinfo = info;
    if (global_db_flags_1 & DECK_RUN_GAUNTLET) global_deck_num_entries = 0;
    count_packs();
    // The deck surface lays the new deck out; without one (no visit under way) the deck is loaded all the same.
    SendMessageA(global_decksurface_hwnd, 1025, 0, 0);
    return 1;
}

const char* deck_file_last_error()
{
    return g_last_error;
}

void deck_file_path_for_name(const char* name)
{
    // Whole or not at all (then empty, and no deck file is opened): a name cut short would be another file.
    const std::string path = std::string(deckdll_playdeck_path) + "\\" + (name != nullptr ? name : "") + ".dck";
    valdrenne_copy_whole(global_deck_filename, sizeof global_deck_filename, path.c_str());
}

void deck_file_display_name(char* out, size_t size)
{
    std::string path = global_deck_filename;
    std::string base = deckdll_base_directory;
    for (std::string* text : {&path, &base})
        for (char& c : *text)
            if (c == '\\') c = '/';
    // The player knows a deck file by its place in the data folder ("PlayDeck/Fen.dck"), not by the absolute
    // name the deck builder builds.
    if (!base.empty() && path.size() > base.size() + 1 && path.compare(0, base.size(), base) == 0 &&
        path[base.size()] == '/')
        path.erase(0, base.size() + 1);
    else if (path.find('/') != std::string::npos)
        path.erase(0, path.rfind('/') + 1);
    valdrenne_copy_cut(out, size, path.c_str());
}

void report_deck_load_error(HWND owner)
{
    char format[DECK_TEXT_LINE_BYTES];
    char caption[DECK_TEXT_LINE_BYTES];
    char name[DECK_FILENAME_BYTES];
    char text[DECK_FILENAME_BYTES + DECK_TEXT_LINE_BYTES + sizeof g_last_error];
    deckdll_text_line("menus", "DECKLOADERROR", 1, format, sizeof format);
    deckdll_text_line("menus", "DECKBUILDER", 1, caption, sizeof caption);
    deck_file_display_name(name, sizeof name);
    const FormatArg args[] = {format_arg(name), format_arg(g_last_error)};
    checked_format(text, sizeof text, format, args);
    ValdrenneMessageBoxA(owner, text, caption, MB_ICONSTOP);
}
