// "CARDS.DAT" into the card records, the artist table, the fixed colour masks, and the copy of names and
// rarities into the card table.
#include "data/card_db.h"

#include <SDL3/SDL_log.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "data/card_catalogue.h"
#include "data/carddata.h"
#include "win32/data_file_message.h"
#include "win32/file_io.h"

// Loads the card database into a fixed array of records and lends its names and rarities to the
// card table. read_db_guts checks the header against the file's size, reads the records and one
// string blob, and turns each text offset into a pointer into that blob. The blob therefore has to
// live as long as the records: FreeBaseTextBuffer drops both together, and a failed load goes
// through it too, leaving an empty database and a message in the shared error buffer.
// CopyRawCardNamesAndRarities comes after a load, once global_available_slots and the card table
// are filled.
RawCardRecord global_raw_cards_storage[CARD_DB_MAX_RECORDS];
int global_available_slots;
char* global_base_txt;
const char* g_card_artist_names[CARD_ARTIST_COUNT];

// The first number is an index into global_raw_cards_storage and must stay below
// CARD_DB_MAX_RECORDS, because the loader uses it without a range check. The second is a bit mask,
// so one entry can name several colours: 48 is 16 + 32, 40 is 8 + 32.
const CardColorMaskEntry g_card_color_mask_a_values[43] = {
    {8, 2},    {16, 32},  {19, 2},   {22, 16},  {23, 4},   {32, 16},  {33, 2},   {34, 4},   {35, 8},
    {36, 16},  {37, 32},  {51, 32},  {52, 4},   {58, 8},   {59, 2},   {81, 2},   {96, 16},  {100, 32},
    {105, 8},  {123, 16}, {128, 32}, {142, 2},  {143, 8},  {175, 2},  {196, 32}, {199, 4},  {200, 16},
    {210, 2},  {238, 48}, {242, 2},  {245, 4},  {246, 2},  {283, 2},  {284, 32}, {288, 8},  {364, 4},
    {439, 4},  {450, 16}, {549, 2},  {551, 40}, {781, 32}, {851, 2},  {871, 2},
};

// Independent of the first table: a card may stand in both, as 96 and 871 do, since each table
// fills its own field of the record.
const CardColorMaskEntry g_card_color_mask_b_values[48] = {
    {7, 8},    {24, 2},   {26, 16},  {45, 48},  {77, 2},   {86, 32},  {95, 8},   {96, 16},  {102, 16},
    {127, 4},  {134, 2},  {136, 2},  {144, 8},  {147, 8},  {150, 4},  {174, 2},  {186, 4},  {218, 4},
    {219, 2},  {222, 8},  {253, 4},  {265, 16}, {291, 2},  {293, 2},  {306, 16}, {340, 4},  {406, 4},
    {416, 8},  {427, 4},  {437, 8},  {440, 4},  {453, 4},  {455, 4},  {719, 2},  {782, 4},  {871, 2},
    {900, 2},  {937, 16},
    // The dual lands: the two colours of the mana they make.
    {9, 18},   {12, 10},  {189, 48}, {212, 40}, {216, 34}, {241, 24}, {252, 12}, {254, 36}, {258, 6},
    {266, 20},
};

namespace {

// Stands for "no text" and is recognised by its address, not its content. It is constant memory,
// so code that edits texts in place must compare against this pointer first.
const char kEmptyText[] = "";
char g_last_error[768];

// Fills the artist names during static initialisation. The pointers borrow the strings of the
// built-in catalogue, which is parsed on first use, so the order in which source files are
// initialised does not matter to it.
struct ArtistTableBuilder {
    ArtistTableBuilder()
    {
        const CardCatalogue& catalogue = builtin_card_catalogue();
        for (int i = 0; i < CARD_ARTIST_COUNT; ++i) g_card_artist_names[i] = catalogue.artists[i].c_str();
    }
};
ArtistTableBuilder g_artist_table_builder;

// Gives every text but the extra one a valid empty string, so readers need no null check. A null
// extra_text means the card has none. The colour masks go to 0 as well.
void clear_record(RawCardRecord* record)
{
    std::memset(record, 0, sizeof *record);
    record->name = kEmptyText;
    record->second_name = kEmptyText;
    record->type_text = kEmptyText;
    record->artist_name = kEmptyText;
    record->rules_text = kEmptyText;
    record->flavour_text = kEmptyText;
    record->extra_text = nullptr;
}

// With 0 it empties the whole array; with a record count it empties just the tail behind the
// loaded records, so nothing of a larger earlier database survives.
void clear_records_from(int first)
{
    for (int i = first; i < CARD_DB_MAX_RECORDS; ++i) clear_record(&global_raw_cards_storage[i]);
}

bool equal_ignore_case(const char* a, const char* b)
{
    return ascii_equal_ignore_case(a, b) != 0;
}

// A backslash followed by 'n' or by a second backslash becomes one newline; any other backslash stays. The
// text only shrinks, so the rewrite happens in place; it keeps at most max_chars characters.
void rewrite_escapes(char* text, size_t max_chars)
{
    // Reading runs at or ahead of writing, so no unread character is overwritten. Two backslashes
    // followed by n give a newline and then the letter n, because the pair is consumed first. A
    // lone backslash at the end is copied, as the character after it is the NUL.
    char* out = text;
    const char* in = text;
    while (*in != '\0') {
        if (in[0] == '\\' && (in[1] == 'n' || in[1] == '\\')) {
            *out++ = '\n';
            in += 2;
        } else {
            *out++ = *in++;
        }
    }
    *out = '\0';
    // The limit counts characters after the rewrite, so an escape pair costs one, not two.
    if (static_cast<size_t>(out - text) > max_chars) text[max_chars] = '\0';
}

// Records the reason a load failed, naming the file, and leaves the database empty: no record may keep
// pointing into a blob that is about to be freed. Answers 0, the failed load's count.
__attribute__((format(printf, 2, 3))) int load_failed(const char* shown, const char* format, ...)
{
    char reason[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    // The message is stored before the records are cleared, since its arguments may point into
    // texts that the clearing gives up.
    card_db_set_error("%s: %s", shown, reason);
    FreeBaseTextBuffer();
    return 0;
}

struct FileCloser {
    void operator()(FILE* f) const { valdrenne_fclose(f); }
};

struct BlobFree {
    void operator()(char* p) const { std::free(p); }
};

}  // namespace

// The pointer is to the one shared buffer: the next error or clear changes the text under the
// caller, who must copy it to keep it.
const char* card_db_last_error()
{
    return g_last_error;
}

// Longer messages are cut to the buffer. No argument may point into the text from
// card_db_last_error, because that same buffer is being written.
void card_db_set_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_last_error, sizeof g_last_error, format, args);
    va_end(args);
    // The card files are opened by game-logic paths ("<folder>\\CARDS.DAT"); the report writes the path as this
    // system does. The record or line at fault is a detail: the start-up's own report names the file.
    valdrenne_forward_slashes(g_last_error);
    // The message goes through "%s" because a path in it may contain percent signs.
    SDL_Log("%s", g_last_error);
}

void card_db_clear_error()
{
    g_last_error[0] = '\0';
}

void FreeBaseTextBuffer()
{
    // Records point into the blob: they go with it.
    clear_records_from(0);
    std::free(global_base_txt);
    global_base_txt = nullptr;
}

// Returns the number of records loaded, or 0 on failure. A file with a count of 0 and a non-empty
// blob also gives 0, so only the error text, cleared at the start, tells the two apart. Any
// failure, even a file that does not open, discards the database loaded before.
int read_db_guts(const char* path)
{
    card_db_clear_error();
    const char* shown = path != nullptr ? path : "(null)";

    std::unique_ptr<FILE, FileCloser> file(path != nullptr ? valdrenne_fopen(path, "rb") : nullptr);
    if (!file) return load_failed(shown, "cannot open the card database");
    // Stays -1 when the seek fails, so the one test below covers both a failed seek and a failed
    // ftell.
    long file_size = -1;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) file_size = std::ftell(file.get());
    if (file_size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return load_failed(shown, "cannot take the file's size");

    int32_t count = 0;
    uint32_t blob_length = 0;
    if (std::fread(&count, 4, 1, file.get()) != 1 || std::fread(&blob_length, 4, 1, file.get()) != 1)
        return load_failed(shown, "truncated header (%ld bytes)", file_size);
    // A negative count has to be refused here, before the casts to unsigned types below would turn
    // it into a huge number.
    if (count < 0 || count > CARD_DB_MAX_RECORDS) return load_failed(shown, "record count %d outside 0-%d", count, CARD_DB_MAX_RECORDS);
    if (blob_length == 0) return load_failed(shown, "string blob length 0");
    // Announced sizes are checked against the file before anything is allocated for them.
    uint64_t needed = CARD_DB_HEADER_BYTES + static_cast<uint64_t>(count) * CARD_DB_RECORD_BYTES + blob_length;
    // The sum is taken in 64 bits so that large announced sizes cannot wrap and pass. Bytes beyond
    // the needed ones are accepted.
    if (needed > static_cast<uint64_t>(file_size))
        return load_failed(shown, "truncated: %d records and a %u-byte blob need %llu bytes, the file has %ld", count, blob_length,
                    static_cast<unsigned long long>(needed), file_size);

    std::vector<CardDatRecord> records(static_cast<size_t>(count));
    std::unique_ptr<char, BlobFree> blob(static_cast<char*>(std::malloc(static_cast<size_t>(blob_length) + 1)));
    if (!blob) return load_failed(shown, "out of memory for a %u-byte blob", blob_length);
    if (count > 0 && std::fread(records.data(), CARD_DB_RECORD_BYTES, records.size(), file.get()) != records.size())
        return load_failed(shown, "short read of the records");
    if (std::fread(blob.get(), 1, blob_length, file.get()) != blob_length) return load_failed(shown, "short read of the blob");
    file.reset();
    blob.get()[blob_length] = '\0';

    // The old blob goes only now; from here on every record points into the new one or is cleared.
    FreeBaseTextBuffer();
    char* text = blob.get();
    // An offset counts only if a NUL follows it inside the blob's announced length. The extra NUL
    // appended at blob_length lies outside the search, so an unterminated last text is refused.
    auto text_at = [&](uint32_t offset, const char** out) {
        if (offset >= blob_length || std::memchr(text + offset, '\0', blob_length - offset) == nullptr) return false;
        *out = text + offset;
        return true;
    };

    for (int i = 0; i < count; ++i) {
        const CardDatRecord& in = records[i];
        RawCardRecord& r = global_raw_cards_storage[i];
        clear_record(&r);
        struct TextField {
            uint32_t offset;
            const char** target;
            const char* name;
        };
        const TextField required[] = {{in.name, &r.name, "name"},
                                      {in.second_name, &r.second_name, "second name"},
                                      {in.type_text, &r.type_text, "type line"},
                                      {in.rules_text, &r.rules_text, "rules text"},
                                      {in.flavour_text, &r.flavour_text, "flavour text"}};
        for (const auto& field : required) {
            // On failure load_failed clears the records already filled while the new blob still
            // exists; the blob is freed only when this function returns.
            if (!text_at(field.offset, field.target)) {
                return load_failed(shown, "record %d: %s offset %u is not a text of the %u-byte blob", i, field.name, field.offset, blob_length);
            }
        }
        // Offset 0 means "no extra text" here, whereas for the five required texts it is an
        // ordinary position in the blob.
        if (in.extra_text != 0 && !text_at(in.extra_text, &r.extra_text)) {
            return load_failed(shown, "record %d: extra text offset %u is not a text of the %u-byte blob", i, in.extra_text, blob_length);
        }
        if (in.artist >= static_cast<uint32_t>(CARD_ARTIST_COUNT)) {
            return load_failed(shown, "record %d: artist index %u above %d", i, in.artist, CARD_ARTIST_COUNT - 1);
        }
        r.card_id = in.card_id;
        r.set_mask = in.set_mask;
        r.frame_color = in.frame_color;
        r.kind_code = in.kind_code;
        r.subtype_code = in.subtype_code;
        r.word_a = in.word_a;
        r.rarity = in.rarity;
        std::memcpy(r.cost, in.cost, sizeof r.cost);
        r.cost_byte8 = in.cost_byte8;
        r.byte_b = in.byte_b;
        r.half_c = in.half_c;
        r.word_d = in.word_d;
        r.word_e = in.word_e;
        r.word_f = in.word_f;
        r.artist_name = g_card_artist_names[in.artist] != nullptr ? g_card_artist_names[in.artist] : kEmptyText;
        // Callers can count on a non-zero number of art versions.
        r.art_versions = in.art_versions == 0 ? 1 : in.art_versions;
        r.word_g = in.word_g;
        r.word_h = in.word_h;
        std::memcpy(r.halves_i, in.halves_i, sizeof r.halves_i);
        std::memcpy(r.halves_j, in.halves_j, sizeof r.halves_j);
        r.word_k = in.word_k;
        r.word_l = in.word_l;
        // Only a text that is the whole word, in any letter case, counts as empty. Pointing it at
        // kEmptyText also keeps the escape rewriting below away from it.
        if (equal_ignore_case(r.rules_text, "None")) r.rules_text = kEmptyText;
        if (equal_ignore_case(r.flavour_text, "None") || equal_ignore_case(r.flavour_text, "Blank")) r.flavour_text = kEmptyText;
        r.power = in.power;
        r.toughness = in.toughness;
        r.word_m = in.word_m;
        std::memcpy(r.bytes_n, in.bytes_n, sizeof r.bytes_n);
        r.half_o = in.half_o;
        std::memcpy(r.bytes_p, in.bytes_p, sizeof r.bytes_p);
    }
    clear_records_from(count);

    for (int i = 0; i < count; ++i) {
        RawCardRecord& r = global_raw_cards_storage[i];
        // The whole mask is replaced, not just the one bit: 0x41 becomes 128 and loses its bit 1.
        if (r.set_mask & 0x40) r.set_mask = 128;
        if (r.cost[0] == 17) r.cost[0] = 10;
    }
    for (int i = 0; i < count; ++i) {
        RawCardRecord& r = global_raw_cards_storage[i];
        // Dropping const is allowed because a text other than kEmptyText lies in the blob, which
        // is writable heap memory.
        if (r.rules_text != kEmptyText) rewrite_escapes(const_cast<char*>(r.rules_text), CARD_RULES_TEXT_MAX);
        if (r.flavour_text != kEmptyText) rewrite_escapes(const_cast<char*>(r.flavour_text), CARD_FLAVOUR_TEXT_MAX);
    }
    for (int i = 0; i < CARD_DB_MAX_RECORDS; ++i) {
        global_raw_cards_storage[i].color_mask_a = 0;
        global_raw_cards_storage[i].color_mask_b = 0;
    }
    // Masks go in by array index whatever the count, so a record past the end of a short file is
    // empty except for its mask. They come after the clearing, which would zero them.
    for (const auto& e : g_card_color_mask_a_values) global_raw_cards_storage[e.card_id].color_mask_a = e.mask;
    for (const auto& e : g_card_color_mask_b_values) global_raw_cards_storage[e.card_id].color_mask_b = e.mask;

    // Ownership passes to the global only here, after the last step that can fail;
    // FreeBaseTextBuffer frees it later.
    global_base_txt = blob.release();
    return count;
}

int CopyRawCardNamesAndRarities()
{
    // A card_id of -1 in row 0 is taken as an unfilled card table. There is then nothing to copy,
    // and the answer is still 1.
    if (global_available_slots <= 0 || global_cards_data[0].card_id == -1) return 1;
    int count = global_available_slots < CARD_DB_MAX_RECORDS ? global_available_slots : CARD_DB_MAX_RECORDS;
    for (int id = 0; id < count; ++id) {
        // A card id without a row in the card table gives a negative number and is skipped.
        int iid = CardTypeFromID(id);
        if (iid < 0) continue;
        const RawCardRecord& r = global_raw_cards_storage[id];
        CardData& row = global_cards_data[iid];
        std::snprintf(row.short_name, sizeof row.short_name, "%s", r.name != nullptr ? r.name : "");
        // The record codes are not in order of scarcity, the card table's classes are: uncommon
        // goes from 4 to 2, rare from 2 to 3, special from 3 to 4, and basic land (0) and common
        // (1) share class 1. GetCardRarity then finds the value cached and need not open
        // "info.csv" for the row.
        switch (r.rarity) {
        case 2: row.rarity = 3; break;
        case 3: row.rarity = 4; break;
        case 4: row.rarity = 2; break;
        default: row.rarity = 1; break;
        }
    }
    return 1;
}
