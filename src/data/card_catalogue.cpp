// Parser of the card catalogue text (format: content/cards/README.md).
#include "data/card_catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace {

// Turns the catalogue text into a CardCatalogue: table rows, card records indexed by card id, an
// artist table and sealed templates. CatalogueBuilder first cuts the text into blocks of key
// lines, then resolves the rows, then the card blocks, and finally assembles the record table;
// each stage relies on what the earlier ones stored. Problems are collected through Parser::error
// rather than stopping the work, so one run can report many of them, and parsing succeeds only
// when that list stays empty. A row block feeds two results, the row itself and, for the first row
// of a card id, the record of that id.
constexpr int kPlaceholderCardIdBase = 1000;  // placeholder row r holds card id 1000 + r

// One key line of a block, kept as raw text. The value is read only when the block is resolved, so
// the line number travels with it for the error messages.
struct KeyLine {
    std::string key;
    std::string value;
    int line = 0;
};

enum class BlockKind { Row, Card };

// A row or card block as read, with its keys in text order. The number is a table row for a row
// block but a card id for a card block, so the two kinds have separate number ranges.
struct Block {
    BlockKind kind = BlockKind::Row;
    int number = 0;
    int line = 0;
    std::vector<KeyLine> keys;
};

// Marks where one file begins inside the joined text, so that a line of the whole can be told as a
// line of that file.
struct FileSegment {
    int first_line;  // line of the text where the file's "@file" line stands
    std::string name;
};

// Holds what error reporting needs: the catalogue that receives the messages and the file segments
// met so far. The helper functions outside the builder take it by reference to report problems
// themselves.
struct Parser {
    CardCatalogue* out;
    std::vector<FileSegment> files;

    // "fixed.cards:12" for a line of the joined text; "line 12" before any "@file" line.
    std::string where(int line) const
    {
        for (auto it = files.rbegin(); it != files.rend(); ++it)
            if (line >= it->first_line) return it->name + ":" + std::to_string(line - it->first_line + 1);
        return "line " + std::to_string(line);
    }

    void error(int line, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        // A longer message is cut at 511 characters by vsnprintf, which keeps the closing zero
        // within the buffer.
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        out->errors.push_back((line > 0 ? where(line) + ": " : std::string()) + text);
    }
};

// Carriage returns count as blanks here, so text with Windows line ends reads the same as text
// with plain ones. The result is a view into the argument and lives no longer than its characters.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Blanks, commas and bars all part words, and runs of them count as one, so "flying, banding" and
// "flying|banding" give the same two words and an empty item cannot occur. The words are views
// into the argument, which must outlive them.
std::vector<std::string_view> split_words(std::string_view s)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ',' || s[i] == '|')) ++i;
        size_t start = i;
        while (i < s.size() && !(s[i] == ' ' || s[i] == '\t' || s[i] == ',' || s[i] == '|')) ++i;
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// Reads a decimal or 0x number with an optional sign, so "-0x10" gives -16. The whole text must be
// used up, and the value is written only on success.
bool parse_int(std::string_view s, long long* value)
{
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // More than two characters are required, so a bare "0x" stays decimal, stops at the x and is
    // refused by the end check below.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // The magnitude is held to 32 bits, so results lie between -4294967295 and 4294967295.
    // Narrower bounds are the caller's task; int_value adds them for single keys.
    if (ec != std::errc() || end != s.data() + s.size() || v > 0xFFFFFFFFull) return false;
    *value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

// UTF-8 (or plain ASCII) to Windows-1252, the program's text encoding. False for a character it lacks.
bool to_windows_1252(std::string_view in, std::string* out)
{
    // The characters that Windows-1252 keeps in bytes 0x80 to 0x9F, keyed by code point. They need
    // a table because their bytes differ from their code points, unlike 0xA0 to 0xFF.
    static const std::map<uint32_t, unsigned char> specials = {
        {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
        {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
        {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
        {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
    out->clear();
    for (size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out->push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three. A
        // stray continuation byte matches none of these, gets -1 and fails the text.
        int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // A sequence cut off by the end of the text is refused here, before the loop below reads
        // its following bytes.
        if (extra < 0 || i + static_cast<size_t>(extra) >= in.size()) return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for one, two or
        // three following bytes. For C3 A9 that gives 3, and (3 << 6) | 0x29 is 0xE9, which goes
        // out as one byte.
        uint32_t cp = c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(in[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (n & 0x3F);
        }
        i += extra + 1;
        if (cp >= 0xA0 && cp <= 0xFF) {
            out->push_back(static_cast<char>(cp));
        } else {
            auto it = specials.find(cp);
            if (it == specials.end()) return false;
            out->push_back(static_cast<char>(it->second));
        }
    }
    return true;
}

// One word of a list value and the bits it stands for. Each table starts with "none" for no bits,
// because parse_bits refuses an empty value.
struct WordBit {
    const char* word;
    uint32_t bits;
};

const WordBit kTypeWords[] = {{"none", 0},           {"land", 0x01},     {"creature", 0x02},
                              {"enchantment", 0x04}, {"sorcery", 0x08},  {"instant", 0x10},
                              {"interrupt", 0x20},   {"artifact", 0x40}, {"effect", 0x80}};
const WordBit kColorWords[] = {{"none", 0},     {"colorless", 0x01}, {"black", 0x02}, {"blue", 0x04},
                               {"green", 0x08}, {"red", 0x10},       {"white", 0x20}};
// The five landwalks hold the lowest bits in the order card_landwalk_bit uses: land type 2 gives 1
// << 1 = 0x2, which is islewalk here. Reordering them would part the catalogue from the cards that
// grant a landwalk.
const WordBit kAbilityWords[] = {
    {"none", 0},
    {"fenwalk", 0x1},
    {"islewalk", 0x2},
    {"grovewalk", 0x4},
    {"cragwalk", 0x8},
    {"meadowwalk", 0x10},
    {"flying", 0x20},
    {"banding", 0x40},
    {"trample", 0x80},
    {"first_strike", 0x100},
    {"regeneration", 0x200},
    {"block_flying", 0x400},
    {"protection_black", 0x800},
    {"protection_blue", 0x1000},
    {"protection_green", 0x2000},
    {"protection_red", 0x4000},
    {"protection_white", 0x8000},
    {"protection_artifacts", 0x10000},
};
const WordBit kFlagWords[] = {{"none", 0},
                              {"activated1", 0x1},
                              {"activated2", 0x2},
                              {"prevention", 0x4},
                              {"pump_power", 0x8},
                              {"pump_toughness", 0x10},
                              {"treasure", 0x100},
                              {"mana_source", 0x1000}};

// Joins a list of words and numbers into one mask: for types, "land 0x40" gives 0x01 | 0x40 =
// 0x41. Words match in lower case only. The result may fill 32 bits, so a caller with a byte field
// must check the size, as the type and colors keys do.
template <size_t N>
bool parse_bits(std::string_view value, const WordBit (&words)[N], uint32_t* bits)
{
    uint32_t result = 0;
    auto list = split_words(value);
    // An empty value is an error rather than 0, so a key left without its value is noticed; zero
    // is written as "none" or 0.
    if (list.empty()) return false;
    for (auto w : list) {
        long long n;
        if (parse_int(w, &n)) {
            if (n < 0) return false;
            result |= static_cast<uint32_t>(n);
            continue;
        }
        bool found = false;
        for (const auto& entry : words) {
            if (w == entry.word) {
                result |= entry.bits;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    *bits = result;
    return true;
}

// The record colour code of a row: several colours 4; black 1, blue 2, green 5, red 7, white 8; a colourless
// land 6, another colourless card 3; a pseudo-card -1.
int32_t frame_color_of(const CardData& row)
{
    // This test comes first because a pseudo-card may carry colours and would otherwise get a real
    // card's code.
    if (row.type == 0 || (row.type & CARD_TYPE_EFFECT) != 0) return -1;
    // Drops the colourless bit 0x01, so only the five real colours are counted. Black with blue is
    // 0x06, two bits, and yields 4; a card with just the colourless bit leaves 0 and falls to the
    // default case.
    uint8_t colours = row.colors & 0x3E;
    if (std::popcount(colours) > 1) return 4;
    switch (colours) {
    case CARD_COLOR_BLACK: return 1;
    case CARD_COLOR_BLUE: return 2;
    case CARD_COLOR_GREEN: return 5;
    case CARD_COLOR_RED: return 7;
    case CARD_COLOR_WHITE: return 8;
    default: return (row.type & CARD_TYPE_LAND) != 0 ? 6 : 3;
    }
}

// A type byte can hold several bits and the first match wins, so the order of the tests is part of
// the rule: an artifact creature (0x42) is 7 as a creature, not 1 as an artifact.
int32_t kind_code_of(uint8_t type)
{
    if (type & CARD_TYPE_CREATURE) return 7;
    if (type & CARD_TYPE_LAND) return 5;
    if (type & CARD_TYPE_ARTIFACT) return 1;
    if (type & CARD_TYPE_ENCHANTMENT) return 2;
    if (type & CARD_TYPE_INSTANT) return 3;
    if (type & CARD_TYPE_INTERRUPT) return 4;
    if (type & CARD_TYPE_SORCERY) return 6;
    return 0;
}

const char* type_line_of(uint8_t type)
{
    // 0x42 is the artifact bit 0x40 with the creature bit 0x02. It must be tested before the
    // single types, or such a card would be called just "Creature".
    if ((type & 0x42) == 0x42) return "Artifact Creature";
    if (type & CARD_TYPE_CREATURE) return "Creature";
    if (type & CARD_TYPE_LAND) return "Land";
    if (type & CARD_TYPE_ARTIFACT) return "Artifact";
    if (type & CARD_TYPE_ENCHANTMENT) return "Enchantment";
    if (type & CARD_TYPE_INSTANT) return "Instant";
    if (type & CARD_TYPE_INTERRUPT) return "Interrupt";
    if (type & CARD_TYPE_SORCERY) return "Sorcery";
    return "";
}

// The set mask that "RARITY.CSV" gives a set name (first two letters, any case); current when unknown.
int32_t set_mask_of(const std::string& name, int32_t current)
{
    // A name under two letters has no prefix to compare, and the characters read below would not
    // both be there.
    if (name.size() < 2) return current;
    char a = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    char b = static_cast<char>(std::tolower(static_cast<unsigned char>(name[1])));
    struct Prefix {
        char a, b;
        int32_t mask;
    };
    // Only the first two letters count, so "Nimbra" gives 8 through "ni" and "Promo" gives 512
    // through "pr". Two prefixes share the mask 4096, so a mask does not lead back to one name.
    static const Prefix prefixes[] = {{'o', 's', 2048}, {'v', 'o', 32}, {'q', 'u', 4},   {'v', 'e', 2},
                                      {'h', 'a', 256},  {'n', 'i', 8},  {'u', 't', 4096}, {'t', 'o', 4096},
                                      {'p', 'r', 512}};
    for (const auto& p : prefixes)
        if (p.a == a && p.b == b) return p.mask;
    return current;
}

// Keys a row block may hold for its table row; every other key belongs to its card's record.
const std::set<std::string>& row_keys()
{
    static const std::set<std::string> keys = {"id",    "name",        "short",    "tag",  "type",
                                               "subtype", "colors",    "mana",     "cost", "pt",
                                               "function", "abilities", "flags",   "rarity_cache",
                                               "timing", "set_bits",   "value"};
    return keys;
}

// Keys that apply_record_keys may meet. "name" stands in both sets, which is why resolve_row
// leaves it out when it asks whether a block holds record keys. A new record key needs an entry
// here as well as its branch there, or it is reported as unknown.
const std::set<std::string>& record_keys()
{
    static const std::set<std::string> keys = {
        "name",          "menu_name",    "type_line",    "rules",         "flavour",       "extra",
        "set",           "set_mask",     "frame",        "kind",          "subtype_code",  "mana_source",
        "rarity",        "cost_block",   "byte_b",       "half_c",        "word_d",        "word_e",
        "word_f",        "word_m",       "half_o",       "artist",        "art_versions",  "db_pt",
        "ability_bytes", "set_rarities", "deck_flags",   "patterns",      "switches",      "numbers_g",
        "numbers_h",     "number_51",    "numbers_52",   "numbers_54",    "number_56",     "numbers_k",
        "legacy_damage", "legacy_title", "legacy_text",  "legacy_change_title",             "legacy_change_text",
        "deck_letters",  "releases"};
    return keys;
}

// A text column: Windows-1252, no double quote (the CSV files have no escapes), no line break.
bool text_value(Parser& p, const KeyLine& k, std::string* out, size_t max_chars = 4000)
{
    // The converted text lands in the target before the later checks, so a refused text may still
    // have been written. The run has failed by then, since the error is on the list.
    if (!to_windows_1252(k.value, out)) {
        p.error(k.line, "%s: a character outside Windows-1252", k.key.c_str());
        return false;
    }
    if (out->find('"') != std::string::npos) {
        p.error(k.line, "%s: texts may not hold a double quote", k.key.c_str());
        return false;
    }
    // The length is measured after conversion, when one character is one byte, so accented letters
    // count once and not by their UTF-8 length.
    if (out->size() > max_chars) {
        p.error(k.line, "%s: longer than %zu characters", k.key.c_str(), max_chars);
        return false;
    }
    return true;
}

// Reads one number within inclusive bounds. The target may hold the refused number after a
// failure, so callers use it only when this answers true. A signed 32-bit field takes -1 but not
// 0xFFFFFFFF, which reads as 4294967295 and lies above its upper bound.
bool int_value(Parser& p, const KeyLine& k, long long lo, long long hi, long long* out)
{
    if (!parse_int(k.value, out) || *out < lo || *out > hi) {
        p.error(k.line, "%s: expected a number from %lld to %lld, got \"%s\"", k.key.c_str(), lo, hi, k.value.c_str());
        return false;
    }
    return true;
}

// Reads a list of numbers into a fixed array. By default exactly N are needed; a smaller min lets
// the tail be left out, as ability_bytes does with 1 to 8 items.
template <size_t N>
bool int_list(Parser& p, const KeyLine& k, long long lo, long long hi, std::array<int, N>* out, size_t min = N)
{
    auto words = split_words(k.value);
    if (words.size() < min || words.size() > N) {
        p.error(k.line, "%s: expected %zu numbers", k.key.c_str(), N);
        return false;
    }
    // Clearing first gives the items left out a zero, whatever the array held before.
    out->fill(0);
    for (size_t i = 0; i < words.size(); ++i) {
        long long v;
        if (!parse_int(words[i], &v) || v < lo || v > hi) {
            p.error(k.line, "%s: item %zu is not a number from %lld to %lld", k.key.c_str(), i + 1, lo, hi);
            return false;
        }
        (*out)[i] = static_cast<int>(v);
    }
    return true;
}

// "2BB", "X", "XR", "1WU", "0" or "-": the cost. Fills the table's coloured/generic amounts, the record's
// cost bytes and the colours the symbols name.
bool parse_mana(std::string_view text, uint8_t* colored, int8_t* generic, uint8_t cost[9], uint8_t* colours)
{
    *colored = 0;
    *generic = 0;
    *colours = 0;
    // The size is written out because an array parameter is only a pointer here, and sizeof would
    // give the size of that pointer.
    std::memset(cost, 0, 9);
    text = trim(text);
    // No cost leaves the zeros set above. A caller that must tell "no cost" from "no mana key"
    // keeps its own flag, as resolve_row does with have_mana.
    if (text == "-" || text.empty()) return true;
    size_t i = 0;
    // X stands only at the front and replaces the number: the generic amount becomes -1 and cost
    // byte 0 becomes 40. "XR" then adds one red symbol, while "X2" fails because the loop below
    // knows letters only.
    if (text[0] == 'X') {
        *generic = -1;
        cost[0] = 40;
        i = 1;
    } else {
        long long n = 0;
        size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) n = n * 10 + (text[i++] - '0');
        if (i > start) {
            // The limit keeps the amount within the signed byte it is stored in, where a negative
            // value already means X.
            if (n > 100) return false;
            *generic = static_cast<int8_t>(n);
            cost[0] = static_cast<uint8_t>(n);
        }
    }
    // Each letter is one coloured mana, counted in its own cost byte and in the total. "2BB" ends
    // with cost[0] = 2, cost[1] = 2, a coloured amount of 2 and black as the only colour.
    for (; i < text.size(); ++i) {
        int byte = -1;
        uint8_t bit = 0;
        switch (text[i]) {
        case 'B': byte = 1; bit = CARD_COLOR_BLACK; break;
        case 'U': byte = 2; bit = CARD_COLOR_BLUE; break;
        case 'G': byte = 5; bit = CARD_COLOR_GREEN; break;
        case 'R': byte = 7; bit = CARD_COLOR_RED; break;
        case 'W': byte = 8; bit = CARD_COLOR_WHITE; break;
        default: return false;
        }
        ++cost[byte];
        ++*colored;
        *colours |= bit;
    }
    return true;
}

// "2", "*", "*1": a printed value, with CARD_VARIABLE_VALUE for a computed one.
bool parse_pt_value(std::string_view s, int16_t* out)
{
    s = trim(s);
    int16_t variable = 0;
    if (!s.empty() && s.front() == '*') {
        variable = CARD_VARIABLE_VALUE;
        s.remove_prefix(1);
        if (s.empty()) {
            *out = variable;
            return true;
        }
    }
    long long v;
    // The number must stay within 14 bits, at most 16383, so that it can be joined with the
    // variable mark and taken out again by record_pt_of.
    if (!parse_int(s, &v) || v < 0 || v > 0x3FFF) return false;
    *out = static_cast<int16_t>(variable | v);
    return true;
}

// The record shows a computed value as 100 plus its fixed part: "*" becomes 100 and "*1" becomes
// 101. A plain value passes unchanged.
int record_pt_of(int16_t value)
{
    if (value & CARD_VARIABLE_VALUE) return 100 + (value & 0x3FFF);
    return value;
}

void make_placeholder_row(int iid, CatalogueRow* row, CatalogueRecord* record, int line)
{
    static const uint8_t colours[5] = {CARD_COLOR_BLACK, CARD_COLOR_BLUE, CARD_COLOR_GREEN, CARD_COLOR_RED,
                                       CARD_COLOR_WHITE};
    // Runs parallel to the colours above: the same index, iid % 5, picks the colour bit and the
    // cost byte that belongs to it.
    static const int cost_byte[5] = {1, 2, 5, 7, 8};
    row->defined = true;
    row->placeholder = true;
    row->line = line;
    CardData& d = row->data;
    d = CardData{};
    std::snprintf(d.short_name, sizeof d.short_name, "Placeholder %03d", iid);
    d.card_id = kPlaceholderCardIdBase + iid;
    d.type = CARD_TYPE_CREATURE;
    d.subtype = 1;
    d.colors = colours[iid % 5];
    d.colored_cost = 1;
    d.generic_cost = static_cast<int8_t>(iid % 4);
    d.power = static_cast<int16_t>(iid % 4 + 1);
    d.toughness = static_cast<int16_t>(iid % 3 + 1);
    d.rarity = CARD_RARITY_UNKNOWN;
    d.timing = 15;
    d.set_bits = 1;
    row->function_name = "card_dummy";

    *record = CatalogueRecord{};
    record->defined = true;
    record->line = line;
    record->name = d.short_name;
    record->menu_name = d.short_name;
    record->type_line = "Creature";
    record->rules = "Placeholder row: the card catalogue replaces it.";
    // Worked out from the finished row, so this line has to stay below the ones that set its type
    // and colours.
    record->frame_color = frame_color_of(d);
    record->kind_code = 7;
    record->cost[0] = static_cast<uint8_t>(d.generic_cost);
    record->cost[cost_byte[iid % 5]] = 1;
    record->power = d.power;
    record->toughness = d.toughness;
    record->rarity = 1;
    record->set_mask = set_mask_of(record->set_name, 0);
    record->set_rarities[0] = "C1";
    record->deck_letters = "C----";
}

// Carries the state of one parse from stage to stage. run clears the catalogue but not the
// builder's own lists, so a builder serves a single run.
class CatalogueBuilder {
public:
    explicit CatalogueBuilder(CardCatalogue* out) : p_{out, {}}, out_(out) {}

    bool run(std::string_view text)
    {
        *out_ = CardCatalogue{};
        // The first and last places of the artist table are fixed before any text is read;
        // read_artist accepts only the indexes between them.
        out_->artists[0] = "None";
        out_->artists[CARD_ARTIST_COUNT - 1] = "Unknown";
        read_lines(text);
        // Rows go before card blocks because a row claims the record of its card id, and a card
        // block for a claimed id is then reported. finish needs both, since it sizes the table by
        // the highest id and looks up the artists.
        resolve_rows();
        resolve_cards();
        finish();
        return out_->errors.empty();
    }

private:
    Parser p_;
    CardCatalogue* out_;
    // Blocks in text order. resolve_rows keeps pointers into this list while it sorts, so nothing
    // may be added once read_lines is done.
    std::vector<Block> blocks_;
    // Runs parallel to placeholder_lines_: the same index gives the row and the line that asked
    // for it.
    std::vector<int> placeholders_;  // iids
    std::vector<int> placeholder_lines_;
    // Records by card id while they are collected. A map suits ids with wide gaps; finish turns it
    // into the table indexed by id.
    std::map<int, CatalogueRecord> records_;
    // The row that owns the record of a card id. Placeholders are not entered here, so resolve_row
    // can tell a shared id from one that a placeholder took.
    std::map<int, int> first_row_of_id_;

    // Sorts the text into blocks and single-line entries without judging the keys inside a block.
    // Entries such as placeholder and artist_name also end the block before them, so a key line
    // after one belongs to no block and is reported.
    void read_lines(std::string_view text)
    {
        int line_no = 0;
        Block* current = nullptr;
        size_t pos = 0;
        while (pos <= text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = trim(text.substr(pos, end - pos));
            ++line_no;
            pos = end + 1;
            // Only a line that begins with # is a comment; a # further along stays part of the
            // value. The break matters for a last line without a line end, where there is nothing
            // more to read.
            if (line.empty() || line.front() == '#') {
                if (end == text.size()) break;
                continue;
            }
            size_t space = line.find_first_of(" \t");
            std::string key(line.substr(0, space));
            std::string value(space == std::string_view::npos ? std::string_view{} : trim(line.substr(space)));
            // The segment is added before later lines are read, so errors from here on name this
            // file.
            if (key == "@file") {
                current = nullptr;
                p_.files.push_back(FileSegment{line_no, value});
            } else if (key == "row" || key == "card") {
                long long n;
                long long hi = key == "row" ? CARD_FIXED_ROWS - 1 : CARD_DB_MAX_RECORDS - 1;
                if (!parse_int(value, &n) || n < 0 || n > hi) {
                    p_.error(line_no, "%s: expected a number from 0 to %lld", key.c_str(), hi);
                    current = nullptr;
                } else {
                    blocks_.push_back(Block{key == "row" ? BlockKind::Row : BlockKind::Card, static_cast<int>(n), line_no, {}});
                    // Adding a block may move the whole list, so the pointer is taken anew after
                    // each addition and only ever points at the newest block.
                    current = &blocks_.back();
                }
            } else if (key == "placeholder") {
                current = nullptr;
                long long n;
                if (!parse_int(value, &n) || n < 0 || n >= CARD_FIXED_ROWS) {
                    p_.error(line_no, "placeholder: expected a row from 0 to %d", CARD_FIXED_ROWS - 1);
                } else {
                    placeholders_.push_back(static_cast<int>(n));
                    placeholder_lines_.push_back(line_no);
                }
            } else if (key == "artist_name") {
                current = nullptr;
                read_artist(value, line_no);
            } else if (key == "sealed_template") {
                current = nullptr;
                read_sealed_template(value, line_no);
            } else if (current == nullptr) {
                p_.error(line_no, "\"%s\" outside a row or card block", key.c_str());
            } else {
                // A repeated key is reported but still stored. That keeps the reading simple, as
                // the error alone makes the parse fail.
                for (const auto& k : current->keys) {
                    if (k.key == key) {
                        p_.error(line_no, "%s given twice in the block of %s", key.c_str(), p_.where(current->line).c_str());
                        break;
                    }
                }
                current->keys.push_back(KeyLine{key, value, line_no});
            }
            if (end == text.size()) break;
        }
    }

    void read_artist(const std::string& value, int line)
    {
        size_t space = value.find_first_of(" \t");
        long long n;
        // The lowest and highest index are excluded because run has already given them to "None"
        // and "Unknown".
        if (space == std::string::npos || !parse_int(value.substr(0, space), &n) || n < 1 || n > CARD_ARTIST_COUNT - 2) {
            p_.error(line, "artist_name: expected an index from 1 to %d and a name", CARD_ARTIST_COUNT - 2);
            return;
        }
        std::string name;
        // A made-up key line lets the name pass through text_value with the same checks and the
        // right line in its messages.
        KeyLine k{"artist", std::string(trim(value.substr(space))), line};
        if (!text_value(p_, k, &name, 60)) return;
        if (!out_->artists[n].empty() && n != 0) p_.error(line, "artist %lld named twice", n);
        out_->artists[n] = name;
    }

    void read_sealed_template(const std::string& value, int line)
    {
        auto words = split_words(value);
        long long row;
        // 35 words are the row and its 34 values, so word i fills value i - 1, and a message about
        // value 1 means the first number after the row.
        if (words.size() != 35 || !parse_int(words[0], &row) || row < 0 || row > 2) {
            p_.error(line, "sealed_template: expected a row 0-2 and 34 numbers");
            return;
        }
        for (size_t i = 1; i < words.size(); ++i) {
            long long v;
            if (!parse_int(words[i], &v) || v < 0 || v > 999) {
                p_.error(line, "sealed_template: value %zu is not a number from 0 to 999", i);
                return;
            }
            out_->sealed_templates[row].values[i - 1] = static_cast<int>(v);
        }
    }

    // Answers the first line with the key, or null when the block lacks it. The pointer goes into
    // the block and lasts as long as the block stays in place.
    static const KeyLine* find(const Block& b, const char* key)
    {
        for (const auto& k : b.keys)
            if (k.key == key) return &k;
        return nullptr;
    }

    void resolve_rows()
    {
        // A written row replaces a placeholder line for the same row: a catalogue (a test fixture's, say) can
        // hold every row it does not write as a placeholder and still write some of them.
        std::vector<bool> written(CARD_FIXED_ROWS, false);
        for (const auto& b : blocks_)
            if (b.kind == BlockKind::Row && b.number >= 0 && b.number < CARD_FIXED_ROWS) written[b.number] = true;
        // Placeholders are made before the written rows, so their card ids are already in records_
        // when resolve_row checks for a clash.
        for (size_t i = 0; i < placeholders_.size(); ++i) {
            int iid = placeholders_[i];
            if (written[iid]) continue;
            CatalogueRow& row = out_->rows[iid];
            if (row.defined) {
                p_.error(placeholder_lines_[i], "row %d is defined twice (first at %s)", iid, p_.where(row.line).c_str());
                continue;
            }
            CatalogueRecord record;
            make_placeholder_row(iid, &row, &record, placeholder_lines_[i]);
            records_[row.data.card_id] = record;
        }
        // Rows in number order, so that the first row of a card id is the one that describes its record.
        std::vector<const Block*> rows;
        for (const auto& b : blocks_)
            if (b.kind == BlockKind::Row) rows.push_back(&b);
        // A stable sort keeps two blocks of the same row in text order, so the later one is the
        // one reported as the second definition.
        std::stable_sort(rows.begin(), rows.end(), [](const Block* a, const Block* b) { return a->number < b->number; });
        for (const Block* b : rows) resolve_row(*b);
        for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
            const CatalogueRow& row = out_->rows[iid];
            if (!row.defined) p_.error(0, "row %d is neither defined nor a placeholder", iid);
        }
    }

    // Fills the table row from the block and, for the first row of a card id, builds its record.
    // Values are checked key by key; the rules that need several keys wait until after the loop,
    // so the order of the keys in the block does not matter to them.
    void resolve_row(const Block& b)
    {
        CatalogueRow& row = out_->rows[b.number];
        if (row.defined) {
            p_.error(b.line, "row %d is defined twice (first at %s)", b.number, p_.where(row.line).c_str());
            return;
        }
        row.defined = true;
        row.line = b.line;
        CardData& d = row.data;
        d = CardData{};
        d.subtype = CARD_SUBTYPE_NONE;
        d.rarity = CARD_RARITY_UNKNOWN;
        d.timing = 15;
        d.set_bits = 1;
        uint8_t mana_colours = 0;
        uint8_t cost_block[9] = {};
        bool have_colours = false;
        bool have_mana = false;
        std::string name;
        long long v;
        for (const auto& k : b.keys) {
            // Record keys are passed over here and read later by apply_record_keys. Only a key
            // that neither set knows is an error.
            if (row_keys().count(k.key) == 0) {
                if (record_keys().count(k.key) == 0) p_.error(k.line, "unknown key \"%s\"", k.key.c_str());
                continue;
            }
            if (k.key == "id") {
                if (int_value(p_, k, 0, CARD_DB_MAX_RECORDS - 1, &v)) d.card_id = static_cast<int32_t>(v);
            } else if (k.key == "name") {
                text_value(p_, k, &name, 200);
            } else if (k.key == "short") {
                std::string s;
                // text_value has held the text one byte below the field size, so the copy of size
                // + 1 bytes brings its closing zero along.
                if (text_value(p_, k, &s, CARD_SHORT_NAME_BYTES - 1)) std::memcpy(d.short_name, s.c_str(), s.size() + 1);
            } else if (k.key == "tag") {
                if (int_value(p_, k, 0, 255, &v)) d.tag = static_cast<uint8_t>(v);
            } else if (k.key == "type") {
                uint32_t bits;
                if (!parse_bits(k.value, kTypeWords, &bits) || bits > 0xFF) p_.error(k.line, "type: unknown \"%s\"", k.value.c_str());
                else d.type = static_cast<uint8_t>(bits);
            } else if (k.key == "subtype") {
                if (k.value == "none") d.subtype = CARD_SUBTYPE_NONE;
                else if (k.value == "basic") d.subtype = CARD_SUBTYPE_BASIC_LAND;
                else if (k.value == "dual") d.subtype = CARD_SUBTYPE_DUAL_LAND;
                else if (int_value(p_, k, 0, 255, &v)) d.subtype = static_cast<uint8_t>(v);
            } else if (k.key == "colors") {
                uint32_t bits;
                if (!parse_bits(k.value, kColorWords, &bits) || bits > 0xFF) p_.error(k.line, "colors: unknown \"%s\"", k.value.c_str());
                else {
                    d.colors = static_cast<uint8_t>(bits);
                    have_colours = true;
                }
            } else if (k.key == "mana") {
                if (!parse_mana(k.value, &d.colored_cost, &d.generic_cost, cost_block, &mana_colours))
                    p_.error(k.line, "mana: expected a cost such as 2BB, X, XR or 1WU, got \"%s\"", k.value.c_str());
                have_mana = true;
            } else if (k.key == "cost") {
                auto words = split_words(k.value);
                long long c, g;
                if (words.size() != 2 || !parse_int(words[0], &c) || c < 0 || c > 255 ||
                    !(words[1] == "X" || (parse_int(words[1], &g) && g >= 0 && g <= 127))) {
                    p_.error(k.line, "cost: expected the coloured amount and the generic amount (a number or X)");
                } else {
                    // This sets the row's amounts only. If a mana key is also present, the
                    // record's cost bytes still come from that key.
                    d.colored_cost = static_cast<uint8_t>(c);
                    d.generic_cost = words[1] == "X" ? -1 : static_cast<int8_t>(g);
                }
            } else if (k.key == "pt") {
                size_t slash = k.value.find('/');
                if (slash == std::string::npos || !parse_pt_value(std::string_view(k.value).substr(0, slash), &d.power) ||
                    !parse_pt_value(std::string_view(k.value).substr(slash + 1), &d.toughness))
                    p_.error(k.line, "pt: expected power/toughness such as 2/3, */* or *1/2");
            } else if (k.key == "function") {
                if (k.value.empty() || k.value.find_first_of(" \t") != std::string::npos) p_.error(k.line, "function: expected one name");
                else row.function_name = k.value;
            } else if (k.key == "abilities") {
                uint32_t bits;
                if (!parse_bits(k.value, kAbilityWords, &bits)) p_.error(k.line, "abilities: unknown \"%s\"", k.value.c_str());
                else d.abilities = bits;
            } else if (k.key == "flags") {
                uint32_t bits;
                if (!parse_bits(k.value, kFlagWords, &bits)) p_.error(k.line, "flags: unknown \"%s\"", k.value.c_str());
                else d.flags = bits;
            } else if (k.key == "rarity_cache") {
                if (int_value(p_, k, 0, 255, &v)) d.rarity = static_cast<uint8_t>(v);
            } else if (k.key == "timing") {
                // Accepts the byte in signed or unsigned form: 200 and -56 are stored as the same
                // value.
                if (int_value(p_, k, -128, 255, &v)) d.timing = static_cast<int8_t>(static_cast<uint8_t>(v));
            } else if (k.key == "set_bits") {
                if (int_value(p_, k, 0, 255, &v)) d.set_bits = static_cast<uint8_t>(v);
            } else if (k.key == "value") {
                if (int_value(p_, k, -2, 3, &v)) d.value_adjustment = static_cast<int32_t>(v);
            }
        }
        if (find(b, "id") == nullptr) p_.error(b.line, "row %d has no id", b.number);
        if (find(b, "name") == nullptr) p_.error(b.line, "row %d has no name", b.number);
        if (row.function_name.empty()) p_.error(b.line, "row %d has no function", b.number);
        // An explicit colors key wins, then the colours of the mana symbols. A card with neither,
        // such as one whose cost is only generic, becomes colourless.
        if (!have_colours) d.colors = have_mana && mana_colours != 0 ? mana_colours : CARD_COLOR_COLORLESS;
        // Without a short name the full name is used, and only if it fits with its closing zero;
        // it is not cut, so a long name must come with a short key.
        if (find(b, "short") == nullptr) {
            if (name.size() > CARD_SHORT_NAME_BYTES - 1)
                p_.error(b.line, "row %d: the name is longer than %d characters; give a short name", b.number, CARD_SHORT_NAME_BYTES - 1);
            else
                std::memcpy(d.short_name, name.c_str(), name.size() + 1);
        }

        bool has_record_keys = false;
        for (const auto& k : b.keys)
            if (k.key != "name" && row_keys().count(k.key) == 0 && record_keys().count(k.key) != 0) has_record_keys = true;
        // Several rows may show the same card, but only the lowest-numbered one describes it. With
        // ids shared by rows 10 and 20, row 20 still fills its table row but may not carry record
        // keys.
        auto first = first_row_of_id_.find(d.card_id);
        if (first != first_row_of_id_.end()) {
            // A later row of the same card id (spare rows, effect rows sharing a display id) has no record of its own.
            if (has_record_keys)
                p_.error(b.line, "row %d shares card id %d with row %d, which holds its record", b.number, d.card_id, first->second);
            return;
        }
        if (records_.count(d.card_id) != 0) {
            p_.error(b.line, "row %d: card id %d is already held by a placeholder", b.number, d.card_id);
            return;
        }
        first_row_of_id_[d.card_id] = b.number;
        CatalogueRecord record;
        record.defined = true;
        record.line = b.line;
        record.name = name;
        // Values the record takes from its row unless the block says otherwise.
        record.menu_name = name;
        record.type_line = type_line_of(d.type);
        record.frame_color = frame_color_of(d);
        record.kind_code = kind_code_of(d.type);
        record.mana_source = (d.flags & CARD_FLAG_MANA_SOURCE) ? 10 : 0;
        record.rarity = d.subtype == CARD_SUBTYPE_BASIC_LAND ? 0 : 1;
        // The mana key gives the cost bytes exactly, colour by colour. Without it they are derived
        // below from the row's two amounts.
        if (have_mana) {
            std::memcpy(record.cost, cost_block, sizeof cost_block);
        } else {
            // The derived cost puts the whole coloured amount on the card's one colour. A red row
            // with "cost 2 1" gets cost[0] = 1 and cost[7] = 2. With several colours the split
            // cannot be known, so the block must name it in a mana key.
            record.cost[0] = d.generic_cost < 0 ? 40 : static_cast<uint8_t>(d.generic_cost);
            static const struct { uint8_t bit; int byte; } colour_bytes[] = {
                {CARD_COLOR_BLACK, 1}, {CARD_COLOR_BLUE, 2}, {CARD_COLOR_GREEN, 5}, {CARD_COLOR_RED, 7}, {CARD_COLOR_WHITE, 8}};
            if (d.colored_cost != 0) {
                if (std::popcount(static_cast<unsigned>(d.colors & 0x3E)) != 1)
                    p_.error(b.line, "row %d: a coloured cost of several colours needs a mana key", b.number);
                for (const auto& cb : colour_bytes)
                    if (d.colors & cb.bit) record.cost[cb.byte] = d.colored_cost;
            }
        }
        if (d.type & CARD_TYPE_CREATURE) {
            record.power = record_pt_of(d.power);
            record.toughness = record_pt_of(d.toughness);
        }
        // The first bit wins when both are set. The name chosen here also decides the set mask
        // later, unless a set or set_mask key replaces it.
        if (d.set_bits & 0x80) record.set_name = "Promo";
        else if (d.set_bits & 0x40) record.set_name = "Nimbra";
        // Sets bit 0, the same bit as "releases 0". Rows without a type and effect rows are not
        // marked.
        if (d.type != 0 && (d.type & CARD_TYPE_EFFECT) == 0) record.releases = 1;
        // Comes after the defaults so that a written key replaces the value derived from the row.
        apply_record_keys(b, &record, d.card_id);
        records_[d.card_id] = record;
    }

    // Records for card ids that no table row describes. A second block with the same id is
    // reported like one whose id a row holds, because each record is entered as soon as it is
    // built.
    void resolve_cards()
    {
        for (const auto& b : blocks_) {
            if (b.kind != BlockKind::Card) continue;
            if (records_.count(b.number) != 0) {
                p_.error(b.line, "card %d already has its record (%s)", b.number, p_.where(records_[b.number].line).c_str());
                continue;
            }
            CatalogueRecord record;
            record.defined = true;
            record.line = b.line;
            // No row is there to derive a colour code from, so the record starts with the code
            // frame_color_of gives a pseudo-card; a frame key can change it.
            record.frame_color = -1;
            for (const auto& k : b.keys)
                if (record_keys().count(k.key) == 0) p_.error(k.line, "\"%s\" is not a key of a card block", k.key.c_str());
            const KeyLine* name = find(b, "name");
            if (name == nullptr) p_.error(b.line, "card %d has no name", b.number);
            else if (text_value(p_, *name, &record.name, 200)) record.menu_name = record.name;
            apply_record_keys(b, &record, b.number);
            records_[b.number] = record;
        }
    }

    // Puts the written keys of a block over the defaults the caller has set, then fills the set
    // mask and rarity marks that depend on other keys. Keys it does not know are passed over in
    // silence, so the callers must report unknown ones themselves.
    void apply_record_keys(const Block& b, CatalogueRecord* r, int card_id)
    {
        long long v;
        bool have_set_mask = false, have_set_rarities = false, have_letters = false;
        for (const auto& k : b.keys) {
            if (k.key == "menu_name") text_value(p_, k, &r->menu_name, 200);
            else if (k.key == "type_line") text_value(p_, k, &r->type_line, 200);
            else if (k.key == "rules") text_value(p_, k, &r->rules);
            else if (k.key == "flavour") text_value(p_, k, &r->flavour);
            else if (k.key == "extra") r->has_extra = text_value(p_, k, &r->extra);
            else if (k.key == "set") text_value(p_, k, &r->set_name, 40);
            else if (k.key == "set_mask") { if (int_value(p_, k, INT32_MIN, INT32_MAX, &v)) { r->set_mask = static_cast<int32_t>(v); have_set_mask = true; } }
            else if (k.key == "frame") { if (int_value(p_, k, -1, 255, &v)) r->frame_color = static_cast<int32_t>(v); }
            else if (k.key == "kind") { if (int_value(p_, k, -1, 255, &v)) r->kind_code = static_cast<int32_t>(v); }
            else if (k.key == "subtype_code") { if (int_value(p_, k, -1, 65535, &v)) r->subtype_code = static_cast<int32_t>(v); }
            else if (k.key == "mana_source") { if (int_value(p_, k, INT32_MIN, INT32_MAX, &v)) r->mana_source = static_cast<int32_t>(v); }
            else if (k.key == "rarity") {
                int code = catalogue_rarity_code(k.value);
                if (code < 0) p_.error(k.line, "rarity: expected basic, common, uncommon, rare or special");
                else r->rarity = code;
            } else if (k.key == "cost_block") {
                std::array<int, 9> bytes;
                if (int_list(p_, k, 0, 255, &bytes))
                    for (int i = 0; i < 9; ++i) r->cost[i] = static_cast<uint8_t>(bytes[i]);
            } else if (k.key == "byte_b") { if (int_value(p_, k, 0, 255, &v)) r->byte_b = static_cast<uint8_t>(v); }
            else if (k.key == "half_c") { if (int_value(p_, k, 0, 65535, &v)) r->half_c = static_cast<uint16_t>(v); }
            else if (k.key == "word_d") { if (int_value(p_, k, INT32_MIN, INT32_MAX, &v)) r->word_d = static_cast<int32_t>(v); }
            else if (k.key == "word_e") { if (int_value(p_, k, INT32_MIN, INT32_MAX, &v)) r->word_e = static_cast<int32_t>(v); }
            else if (k.key == "word_f") { if (int_value(p_, k, INT32_MIN, INT32_MAX, &v)) r->word_f = static_cast<int32_t>(v); }
            else if (k.key == "word_m") { if (int_value(p_, k, INT32_MIN, INT32_MAX, &v)) r->word_m = static_cast<int32_t>(v); }
            else if (k.key == "half_o") { if (int_value(p_, k, 0, 65535, &v)) r->half_o = static_cast<uint16_t>(v); }
            else if (k.key == "artist") artist_value(k, r, card_id);
            else if (k.key == "art_versions") { if (int_value(p_, k, 0, 1000, &v)) r->art_versions = static_cast<int32_t>(v); }
            else if (k.key == "db_pt") {
                std::array<int, 2> pt;
                if (int_list(p_, k, -1000, 1000, &pt)) { r->power = pt[0]; r->toughness = pt[1]; }
            } else if (k.key == "ability_bytes") {
                std::array<int, 8> bytes;
                if (int_list(p_, k, 0, 255, &bytes, 1))
                    for (int i = 0; i < 8; ++i) r->bytes_n[i] = static_cast<uint8_t>(bytes[i]);
            } else if (k.key == "set_rarities") {
                have_set_rarities = words_value(k, 4, 4, 2, r->set_rarities.data());
            } else if (k.key == "deck_flags") {
                if (k.value.size() != 6 || k.value.find_first_not_of("-01") != std::string::npos)
                    p_.error(k.line, "deck_flags: expected six characters, each '-', '0' or '1'");
                else r->deck_flags = k.value;
            } else if (k.key == "patterns") {
                words_value(k, 6, 6, 5, r->patterns.data());
            } else if (k.key == "switches") {
                words_value(k, 3, 3, 1, r->switches.data());
            } else if (k.key == "numbers_g") int_list(p_, k, 0, 7, &r->numbers_g);
            else if (k.key == "numbers_h") int_list(p_, k, 0, 7, &r->numbers_h);
            else if (k.key == "number_51") { if (int_value(p_, k, 0, 999, &v)) r->number_51 = static_cast<int>(v); }
            else if (k.key == "numbers_52") int_list(p_, k, 0, 999, &r->numbers_52);
            else if (k.key == "numbers_54") int_list(p_, k, 0, 255, &r->numbers_54);
            else if (k.key == "number_56") { if (int_value(p_, k, 0, 999, &v)) r->number_56 = static_cast<int>(v); }
            else if (k.key == "numbers_k") int_list(p_, k, 0, 7, &r->numbers_k);
            else if (k.key == "legacy_damage") text_value(p_, k, &r->legacy[0]);
            else if (k.key == "legacy_title") text_value(p_, k, &r->legacy[1]);
            else if (k.key == "legacy_text") text_value(p_, k, &r->legacy[2]);
            else if (k.key == "legacy_change_title") text_value(p_, k, &r->legacy[3]);
            else if (k.key == "legacy_change_text") text_value(p_, k, &r->legacy[4]);
            else if (k.key == "deck_letters") {
                if (k.value.size() != 5 || k.value.find_first_of(" \t,\"") != std::string::npos)
                    p_.error(k.line, "deck_letters: expected five characters");
                else { r->deck_letters = k.value; have_letters = true; }
            } else if (k.key == "releases") {
                // The key replaces the default rather than adding to it. "releases 0 2" gives 1 |
                // 4 = 5, and "none" leaves 0.
                r->releases = 0;
                if (k.value != "none") {
                    for (auto w : split_words(k.value)) {
                        if (w == "0" || w == "1" || w == "2") r->releases |= 1u << (w[0] - '0');
                        else p_.error(k.line, "releases: expected set numbers 0, 1, 2 or none");
                    }
                }
            }
        }
        // Waits until the loop is over because the set key may stand anywhere in the block. A set
        // name with no known prefix gives 0.
        if (!have_set_mask) r->set_mask = set_mask_of(r->set_name, 0);
        char letter = catalogue_rarity_letter(r->rarity);
        // Only common, uncommon and rare have marks to derive: an uncommon card gets "U1" and
        // "U----". Basic and special cards keep what the record holds unless the block writes
        // these keys.
        bool lettered = letter == 'C' || letter == 'U' || letter == 'R';
        if (!have_set_rarities && lettered) r->set_rarities[0] = std::string(1, letter) + "1";
        if (!have_letters && lettered) r->deck_letters = std::string(1, letter) + "----";
    }

    // Copies the words into the caller's array, which must have room for max items. Items are
    // stored as they pass, so a failure partway leaves the earlier ones in place.
    bool words_value(const KeyLine& k, size_t min, size_t max, size_t max_chars, std::string* out)
    {
        auto words = split_words(k.value);
        if (words.size() < min || words.size() > max) {
            p_.error(k.line, "%s: expected %zu items", k.key.c_str(), max);
            return false;
        }
        for (size_t i = 0; i < words.size(); ++i) {
            if (words[i].size() > max_chars) {
                p_.error(k.line, "%s: item %zu is longer than %zu characters", k.key.c_str(), i + 1, max_chars);
                return false;
            }
            out[i] = std::string(words[i]);
        }
        return true;
    }

    // A number is taken as an index at once. A name has to wait, since its artist_name line may be
    // one the table does not show yet when a caller reads blocks in another order.
    void artist_value(const KeyLine& k, CatalogueRecord* r, int card_id)
    {
        long long v;
        if (parse_int(k.value, &v)) {
            if (v < 0 || v >= CARD_ARTIST_COUNT) p_.error(k.line, "artist: index %lld outside 0-%d", v, CARD_ARTIST_COUNT - 1);
            else r->artist = static_cast<uint32_t>(v);
            return;
        }
        // Keeps the card id instead of the record pointer: the record is still the caller's local
        // copy here and reaches the table only in finish.
        pending_artists_.push_back({k, card_id});
    }

    // Artist names resolve once every artist line is read.
    struct PendingArtist {
        KeyLine key;
        int card_id;
    };
    std::vector<PendingArtist> pending_artists_;

    void finish()
    {
        // Starts from the smallest table size allowed, so the table has at least
        // CATALOGUE_MIN_RECORDS places however few records there are. Ids in the gaps keep an
        // undefined record.
        int highest = CATALOGUE_MIN_RECORDS - 1;
        for (const auto& [id, r] : records_) highest = std::max(highest, id);
        out_->records.assign(static_cast<size_t>(highest) + 1, CatalogueRecord{});
        for (auto& [id, r] : records_) out_->records[id] = r;
        // Runs after the copy above because it writes into the finished table. The name is
        // converted first, as the table holds Windows-1252 and an accented name would not match
        // its UTF-8 form.
        for (const auto& pending : pending_artists_) {
            std::string name;
            to_windows_1252(pending.key.value, &name);
            int index = -1;
            for (int i = 0; i < CARD_ARTIST_COUNT; ++i)
                if (out_->artists[i] == name) index = i;
            if (index < 0) {
                p_.error(pending.key.line, "artist: \"%s\" is not in the artist table", pending.key.value.c_str());
                continue;
            }
            out_->records[pending.card_id].artist = static_cast<uint32_t>(index);
        }
        // Fills the unnamed places only after the names are resolved, so a filler such as "Artist
        // 5" cannot be used as a name in an artist key.
        for (int i = 1; i < CARD_ARTIST_COUNT - 1; ++i)
            if (out_->artists[i].empty()) out_->artists[i] = "Artist " + std::to_string(i);
        for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
            const CatalogueRow& row = out_->rows[iid];
            if (row.defined && row.data.card_id >= 0 && row.data.card_id < static_cast<int>(out_->records.size()) &&
                !out_->records[row.data.card_id].defined)
                p_.error(row.line, "row %d: card id %d has no record", iid, row.data.card_id);
        }
        // Comes last because it reads the rules texts from the finished table and changes both
        // rows and records.
        flag_mana_sources();
    }

    // The automatic payment and a click during a payment reach a source only by its flag: a permanent whose
    // activated ability adds mana is flagged from its rules text, so that no such card is left out of payments.
    void flag_mana_sources()
    {
        constexpr uint8_t kPermanent = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT;
        for (CatalogueRow& row : out_->rows) {
            CardData& d = row.data;
            // Effect rows are left out even when they share the card id of a real permanent, so
            // the flag does not spread to them through the shared rules text.
            if (!row.defined || row.placeholder || !(d.type & kPermanent) || (d.type & CARD_TYPE_EFFECT)) continue;
            if (d.card_id < 0 || d.card_id >= static_cast<int>(out_->records.size())) continue;
            CatalogueRecord& record = out_->records[d.card_id];
            if (!record.defined || !catalogue_rules_make_mana_by_ability(record.rules)) continue;
            // The flag only goes on and is never taken away here. The record gets the same 10 that
            // resolve_row gives a row flagged in its block, and this replaces a value written with
            // the mana_source key.
            d.flags |= CARD_FLAG_MANA_SOURCE;
            record.mana_source = 10;
        }
    }
};

}  // namespace

// The codes are not in order of rarity: uncommon is 4, after rare and special. Words must be in
// lower case; -1 marks an unknown word for the caller to report.
int catalogue_rarity_code(std::string_view word)
{
    if (word == "basic") return 0;
    if (word == "common") return 1;
    if (word == "rare") return 2;
    if (word == "special") return 3;
    if (word == "uncommon") return 4;
    return -1;
}

// Basic has no word of its own and reads "Common", as does an unknown code, although
// catalogue_rarity_letter tells basic apart as 'L'.
const char* catalogue_rarity_word(int code)
{
    switch (code) {
    case 2: return "Rare";
    case 3: return "Special";
    case 4: return "Uncommon";
    default: return "Common";
    }
}

// apply_record_keys derives marks only from C, U and R, so the letters L and S also serve to say
// that there is nothing to derive. An unknown code counts as common.
char catalogue_rarity_letter(int code)
{
    switch (code) {
    case 0: return 'L';
    case 1: return 'C';
    case 2: return 'R';
    case 3: return 'S';
    case 4: return 'U';
    default: return 'C';
    }
}

// Looks at each line of the rules on its own and answers true at the first that fits. "T: Add G to
// your mana pool." fits; the same sentence without a colon does not, so mana from a spell's effect
// is not taken for an ability.
bool catalogue_rules_make_mana_by_ability(std::string_view rules)
{
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // The text's lines are parted by the two characters "\\n" (or a line end).
    size_t start = 0;
    while (start <= rules.size()) {
        // Takes the nearer of the two separators. A missing one gives npos, the largest value, so
        // the minimum still picks the one that exists.
        size_t end = std::min(rules.find("\\n", start), rules.find('\n', start));
        if (end == std::string_view::npos) end = rules.size();
        const std::string_view line = rules.substr(start, end - start);
        // Skips one character for a real line end and two for the written form. At the end of the
        // text the step of 2 carries start past the size, which ends the loop.
        start = end + (end < rules.size() && rules[end] == '\n' ? 1 : 2);
        // An activated ability: its cost, a colon, its effect; the effect adds mana to a mana pool.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string effect;
        for (char c : line.substr(colon + 1)) effect += lower(c);
        // Spaces after the colon are skipped and the effect must begin with "add ", so a line that
        // mentions a mana pool in another kind of effect is not counted.
        const size_t first = effect.find_first_not_of(' ');
        if (first != std::string::npos && effect.compare(first, 4, "add ") == 0 && effect.find("mana pool") != std::string::npos)
            return true;
    }
    return false;
}

// Replaces whatever the catalogue held. On false it contains the error list and the parts that
// could be read, so the caller decides whether to go on with it.
bool parse_card_catalogue(std::string_view text, CardCatalogue* out)
{
    CatalogueBuilder builder(out);
    return builder.run(text);
}

const CardCatalogue& builtin_card_catalogue()
{
    // Parsed once, at the first call, and shared by later callers; the language makes other
    // threads wait until that first parse is done.
    static const CardCatalogue catalogue = [] {
        CardCatalogue c;
        if (!parse_card_catalogue(builtin_card_catalogue_text(), &c)) {
            std::fprintf(stderr, "card catalogue: %zu errors in the built-in catalogue\n", c.errors.size());
            // Prints at most 20 messages, and the catalogue is returned even when errors were
            // found.
            for (size_t i = 0; i < c.errors.size() && i < 20; ++i) std::fprintf(stderr, "  %s\n", c.errors[i].c_str());
        }
        return c;
    }();
    return catalogue;
}
