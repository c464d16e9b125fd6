// "RARITY.CSV": sealed template rows and the per-card values that complete the card records.
#include "data/rarity.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/sealed_packs.h"
#include "data/startup_hooks.h"

// Loads the rarity file into the sealed tables and the card records as one all-or-nothing step.
// split_line marks where the fields of a line start, apply_template_row and apply_card_line turn
// them into numbers in local copies, and the copies reach the globals once the last needed line
// has parsed. A card line's own fields are not checked for an id: its position alone picks the
// record, so global_available_slots and the records must be set up before the load.
int g_sealed_template_counts[3][3];
int g_sealed_card_weights[3][20];
int g_sealed_starter_counts[3];
int g_sealed_booster_counts[3];
int g_sealed_color_weights[3][3];
int g_sealed_land_weights[3][6];
char global_expansion_art_path[1024];

namespace {

constexpr int kTemplateFields = 61;  // a template row is read up to field 61
constexpr int kCardFields = 62;      // a card line is read up to field 62

bool ends_field(char c)
{
    return c == ',' || c == '\r' || c == '\n' || c == '\0';
}

bool ends_line(char c)
{
    return c == '\r' || c == '\n' || c == '\0';
}

// Lets unique_ptr release the text with free instead of its default delete, on every return path.
struct TextFree {
    void operator()(char* p) const { std::free(p); }
};

// The fields of one line: the start of each, up to `wanted`. Field 6 of a card line may be quoted (and hold
// commas). Answers how many fields the line has, at most `wanted`; *line_end is the line's end.
int split_line(const char* p, int wanted, bool quoted_sixth, std::vector<const char*>* fields, const char** line_end)
{
    fields->clear();
    for (;;) {
        fields->push_back(p);
        // Stops at the start of the last wanted field, so commas after it are not split; a
        // trailing comma before that still opens an empty field.
        if (static_cast<int>(fields->size()) == wanted) break;
        const char* e = p;
        // The commas between the quotes belong to the field. An unclosed quote stops at the line
        // end, so it cannot swallow the next line.
        if (quoted_sixth && fields->size() == 6 && *e == '"') {
            ++e;
            while (*e != '"' && !ends_line(*e)) ++e;
            if (*e == '"') ++e;
        }
        while (!ends_field(*e)) ++e;
        if (*e != ',') break;  // the field ended the line
        p = e + 1;
    }
    while (!ends_line(*p)) ++p;
    *line_end = p;
    return static_cast<int>(fields->size());
}

// Takes a run of CRs but at most one LF, so a blank line still counts as a line. At a NUL it stays
// put, which lets the callers' end test notice that the text has run out.
const char* after_line(const char* line_end)
{
    const char* p = line_end;
    while (*p == '\r') ++p;
    if (*p == '\n') ++p;
    return p;
}

// Packs count fields, starting at the one-based field first, with field k in bits 3k to 3k+2. The
// limit of 7 keeps a large number out of its neighbour's bits: fields 1, 2, 7 give 1 + 16 + 448 =
// 465.
uint32_t pack_three_bit_fields(const std::vector<const char*>& f, int first, int count)
{
    uint32_t word = 0;
    for (int k = 0; k < count; ++k)
        word |= static_cast<uint32_t>(PackRarityCsvThreeBitValue(ParseRarityCsvIntFieldClamped(f[first + k - 1], 7), k));
    return word;
}

// Looks at the first character only: "12" gives 1, while "0", "-1" and an empty field give 0.
int flag_bit(const char* field)
{
    return field[0] >= '1' && field[0] <= '9' ? 1 : 0;
}

// Works on a record already holding the card's present values, so whatever is not assigned here
// survives the load.
void apply_card_line(const std::vector<const char*>& f, RawCardRecord* r)
{
    // f[n - 1] is field n.
    r->set_mask = ParseRarityCsvExpansionMask(f[7], r->set_mask);
    int rarity = ParseRarityCsvDeckBuilderRarity(f[8]);
    // An unknown rarity letter answers -1 and keeps the rarity the record had.
    if (rarity > 0) r->rarity = rarity;
    uint32_t word_l = 0;
    // Each set rarity is at most 9 + 3 = 12 and fits four bits; "R2" in field 11 gives 10 and
    // lands as 0xA0.
    for (int k = 0; k < 4; ++k) word_l |= static_cast<uint32_t>(ParseRarityCsvExpansionRarity(f[9 + k])) << (4 * k);
    r->word_l = static_cast<int32_t>(word_l);
    // The bits do not follow the field order: fields 14 and 19 alone set bits 5 and 0, giving 33.
    r->bytes_p[0] = static_cast<uint8_t>(flag_bit(f[13]) << 5 | flag_bit(f[14]) << 2 | flag_bit(f[15]) << 1 |
                                         flag_bit(f[16]) << 4 | flag_bit(f[17]) << 3 | flag_bit(f[18]) << 0);
    for (int k = 0; k < 6; ++k) r->halves_j[k] = PackRarityCsvDigitPattern(f[21 + k]);
    // The three flags sit three bits apart; all set gives 1 + 8 + 64 = 73.
    r->halves_i[3] = static_cast<uint16_t>(ParseRarityCsvBooleanField(f[27]) << 0 | ParseRarityCsvBooleanField(f[28]) << 3 |
                                           ParseRarityCsvBooleanField(f[29]) << 6);
    r->word_g = static_cast<int32_t>(pack_three_bit_fields(f, 31, 10));
    r->word_h = static_cast<int32_t>(pack_three_bit_fields(f, 41, 10));
    r->halves_i[2] = static_cast<uint16_t>(ParseRarityCsvIntFieldClamped(f[50], 999));
    r->halves_i[1] = static_cast<uint16_t>(static_cast<uint32_t>(ParseRarityCsvIntFieldClamped(f[52], 999)) << 8 |
                                           static_cast<uint32_t>(ParseRarityCsvIntFieldClamped(f[51], 999)));
    // Field 55 goes to the high byte and field 54 to the low one: 2 and 3 give 515.
    r->halves_i[0] = static_cast<uint16_t>(static_cast<uint32_t>(ParseRarityCsvIntFieldClamped(f[54], 255)) << 8 |
                                           static_cast<uint32_t>(ParseRarityCsvIntFieldClamped(f[53], 255)));
    r->bytes_p[1] = ParseRarityCsvIntFieldClamped(f[55], 0x7FFFFFFF) != 0 ? 1 : 0;
    r->word_k = static_cast<int32_t>(pack_three_bit_fields(f, 57, 6));
}

// Staging copy of the global sealed tables; each array must keep the dimensions of its global,
// because the final memcpy calls take their sizes from here.
struct SealedTables {
    int counts[3][3];
    int weights[3][20];
    int starters[3];
    int boosters[3];
    int colours[3][3];
    int lands[3][6];
};

void apply_template_row(const std::vector<const char*>& f, int j, SealedTables* t)
{
    // Takes one-based field numbers, as the header lists them; the highest used, 56 + 5 = 61, is
    // why a row needs kTemplateFields fields.
    auto value = [&](int field) { return ParseRarityCsvIntFieldClamped(f[field - 1], SEALED_TEMPLATE_VALUE_MAX); };
    for (int k = 0; k < 3; ++k) t->counts[j][k] = value(28 + k);
    for (int k = 0; k < 20; ++k) t->weights[j][k] = value(31 + k);
    t->starters[j] = value(51);
    t->boosters[j] = value(52);
    for (int k = 0; k < 3; ++k) t->colours[j][k] = value(53 + k);
    for (int k = 0; k < 6; ++k) t->lands[j][k] = value(56 + k);
}

}  // namespace

int LoadRarityCsv(const char* path)
{
    // The folder name and the pack definitions are set before the file is read, so they stay in
    // place even when the load answers 0.
    std::snprintf(global_expansion_art_path, sizeof global_expansion_art_path, "%s\\Exp1Art", card_data_base_directory());
    SetSealedPackDefinitions();
    return LoadRarityCsvCardData(path);
}

int LoadRarityCsvCardData(const char* path)
{
    const char* shown = path != nullptr ? path : "(null)";
    size_t length = 0;
    std::unique_ptr<char, TextFree> text(read_whole_file(path, &length));
    if (!text) {
        card_db_set_error("%s: cannot read the rarity file", shown);
        return 0;
    }
    const char* end = text.get() + length;
    // Everything is read into copies first, so that a truncated or broken file changes nothing.
    SealedTables tables{};
    int count = global_available_slots < CARD_DB_MAX_RECORDS ? global_available_slots : CARD_DB_MAX_RECORDS;
    if (count < 0) count = 0;
    std::vector<RawCardRecord> records(global_raw_cards_storage, global_raw_cards_storage + count);

    const char* p = text.get();
    int line = 1;
    // Header lines are skipped without a length check; a text that ends here is caught by the
    // first template row. The counter then stands at 3, the number error messages show for that
    // row.
    for (int skip = 0; skip < 2; ++skip) {
        while (!ends_line(*p)) ++p;
        p = after_line(p);
        ++line;
    }
    std::vector<const char*> fields;
    const char* line_end = nullptr;
    auto fail = [&](const char* what, int have, int need) {
        card_db_set_error("%s: line %d: %s (%d fields, %d needed)", shown, line, what, have, need);
        return 0;
    };
    for (int j = 0; j < 3; ++j, ++line) {
        if (p >= end) return fail("truncated before the sealed template rows end", 0, kTemplateFields);
        int n = split_line(p, kTemplateFields, false, &fields, &line_end);
        if (n < kTemplateFields) return fail("a sealed template row with too few fields", n, kTemplateFields);
        apply_template_row(fields, j, &tables);
        p = after_line(line_end);
    }
    for (int id = 0; id < count; ++id, ++line) {
        // Too few lines fail the whole load: three card lines for five cards answer 0 and no
        // record changes. Lines beyond count are never looked at.
        if (p >= end) {
            card_db_set_error("%s: truncated: %d card lines for %d cards", shown, id, count);
            return 0;
        }
        int n = split_line(p, kCardFields, true, &fields, &line_end);
        if (n < kCardFields) return fail("a card line with too few fields", n, kCardFields);
        apply_card_line(fields, &records[id]);
        p = after_line(line_end);
    }

    // No failure exit follows, so the globals change together or not at all.
    std::memcpy(g_sealed_template_counts, tables.counts, sizeof tables.counts);
    std::memcpy(g_sealed_card_weights, tables.weights, sizeof tables.weights);
    std::memcpy(g_sealed_starter_counts, tables.starters, sizeof tables.starters);
    std::memcpy(g_sealed_booster_counts, tables.boosters, sizeof tables.boosters);
    std::memcpy(g_sealed_color_weights, tables.colours, sizeof tables.colours);
    std::memcpy(g_sealed_land_weights, tables.lands, sizeof tables.lands);
    if (count > 0) std::memcpy(global_raw_cards_storage, records.data(), sizeof(RawCardRecord) * static_cast<size_t>(count));
    static const int basic_lands[] = {239, 188, 91, 126, 164};
    // Has to come after the copy above, which would otherwise put the file's rarity back.
    for (int id : basic_lands) global_raw_cards_storage[id].rarity = 0;
    return 1;
}
