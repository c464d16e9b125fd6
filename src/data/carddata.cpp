// The card table, built from the compiled catalogue, and the card id conversions.
#include "data/carddata.h"

#include <cstdio>
#include <cstring>

#include "data/card_catalogue.h"
#include "data/card_csv.h"

CardData global_cards_data[CARD_TABLE_ROWS];
const char* g_card_function_names[CARD_TABLE_ROWS];
uint8_t g_card_row_is_placeholder[CARD_FIXED_ROWS];
uint32_t card_coded[CARD_RELEASE_SETS][CARD_RELEASE_SET_BITS / 32];

namespace {

const char kDummyFunctionName[] = "card_dummy";

// What every dynamic row past the count written holds: the row as built, with the behaviour bound to its name.
CardData g_free_dynamic_row;

// A dynamic row as built: a copy of the same "Dummy" row.
CardData dynamic_dummy_row()
{
    CardData row{};
    row.tag = 255;
    std::strcpy(row.short_name, "Dummy");
    row.card_id = -1;
    row.type = 0;
    row.subtype = CARD_SUBTYPE_NONE;
    row.colors = CARD_COLOR_COLORLESS;
    row.function = card_behaviour_unbound;
    row.rarity = CARD_RARITY_UNKNOWN;
    row.timing = 15;
    row.set_bits = 1;
    return row;
}

int clamp_dynamic_count(int count)
{
    if (count < CARD_SAVED_DYNAMIC_ROWS) return CARD_SAVED_DYNAMIC_ROWS;
    return count > CARD_DYNAMIC_ROWS ? CARD_DYNAMIC_ROWS : count;
}

// The table exists before main, so that every user sees it filled.
struct CardTableBuilder {
    CardTableBuilder() { ResetCardTableFromCatalogue(); }
};
CardTableBuilder g_card_table_builder;

}  // namespace

int g_dynamic_rows_written = CARD_SAVED_DYNAMIC_ROWS;

int card_behaviour_unbound(int, int, int)
{
    return 0;
}

void ResetCardTableFromCatalogue()
{
    ForgetMissingCardRarityFile();
    const CardCatalogue& catalogue = builtin_card_catalogue();
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        const CatalogueRow& source = catalogue.rows[iid];
        CardData& row = global_cards_data[iid];
        if (source.defined) {
            row = source.data;
            g_card_function_names[iid] = source.function_name.c_str();
        } else {
            // Only a broken catalogue leaves a row undefined (its errors were reported): keep the row harmless.
            row = dynamic_dummy_row();
            row.tag = 0;
            g_card_function_names[iid] = kDummyFunctionName;
        }
        row.function = card_behaviour_unbound;
        g_card_row_is_placeholder[iid] = source.placeholder ? 1 : 0;
    }
    g_free_dynamic_row = dynamic_dummy_row();
    for (int iid = CARD_FIRST_DYNAMIC_ROW; iid < CARD_TABLE_ROWS; ++iid) {
        // Copied byte for byte, padding too: a row given back later is the same bytes as one never used.
        std::memcpy(&global_cards_data[iid], &g_free_dynamic_row, sizeof(CardData));
        g_card_function_names[iid] = kDummyFunctionName;
    }
    g_dynamic_rows_written = CARD_SAVED_DYNAMIC_ROWS;
    std::memset(card_coded, 0, sizeof card_coded);
    for (size_t id = 0; id < catalogue.records.size() && id < CARD_RELEASE_SET_BITS; ++id) {
        unsigned releases = catalogue.records[id].releases;
        for (int k = 0; k < CARD_RELEASE_SETS; ++k)
            if (releases & (1u << k)) card_coded[k][id / 32] |= 1u << (id % 32);
    }
}

int BindCardTableBehaviours(CardBehaviourResolver resolver)
{
    int unbound = 0;
    for (int iid = 0; iid < CARD_TABLE_ROWS; ++iid) {
        CardFunction function = resolver != nullptr ? resolver(g_card_function_names[iid]) : nullptr;
        if (function == nullptr) {
            function = card_behaviour_unbound;
            ++unbound;
        }
        global_cards_data[iid].function = function;
    }
    // The rows past the count written are bound as the free row is.
    CardFunction free_function = resolver != nullptr ? resolver(kDummyFunctionName) : nullptr;
    g_free_dynamic_row.function = free_function != nullptr ? free_function : card_behaviour_unbound;
    return unbound;
}

void note_dynamic_row_written(int internal_card_id)
{
    const int index = internal_card_id - CARD_FIRST_DYNAMIC_ROW;
    if (index >= 0 && index < CARD_DYNAMIC_ROWS && index >= g_dynamic_rows_written) g_dynamic_rows_written = index + 1;
}

void set_dynamic_rows_written(int count)
{
    count = clamp_dynamic_count(count);
    for (int index = count; index < g_dynamic_rows_written; ++index) {
        std::memcpy(&global_cards_data[CARD_FIRST_DYNAMIC_ROW + index], &g_free_dynamic_row, sizeof(CardData));
        g_card_function_names[CARD_FIRST_DYNAMIC_ROW + index] = kDummyFunctionName;
    }
    g_dynamic_rows_written = count;
}

int CardIDFromType(int internal_card_id)
{
    if (internal_card_id == -1) return -1;
    int row = internal_card_id & 0xFFF;
    // The mask admits rows up to 4095; the table ends before that.
    if (row >= CARD_TABLE_ROWS) return -1;
    return global_cards_data[row].card_id;
}

int CardTypeFromID(int card_id)
{
    if (card_id == -1) return -1;
    for (int iid = 0; iid < CARD_TABLE_ROWS; ++iid) {
        int row_id = global_cards_data[iid].card_id;
        if (row_id == -1) return -1;
        if (row_id == card_id) return iid;
    }
    return -1;
}

int IsCardAvailable(int card_id, int k)
{
    if (k < 0 || k >= CARD_RELEASE_SETS) return 0;
    if (card_id < 0 || card_id >= CARD_RELEASE_SET_BITS) return 0;
    return (card_coded[k][card_id / 32] >> (card_id % 32)) & 1u;
}

int is_card_available_in_expansion(int card_id, int k)
{
    return IsCardAvailable(card_id, k);
}

void card_data_to_stored(const CardData* row, StoredCardRow* out)
{
    std::memset(out, 0, sizeof *out);
    out->tag = row->tag;
    std::memcpy(out->short_name, row->short_name, sizeof out->short_name);
    out->card_id = row->card_id;
    out->type = row->type;
    out->subtype = row->subtype;
    out->colors = row->colors;
    out->colored_cost = row->colored_cost;
    out->generic_cost = row->generic_cost;
    out->power = row->power;
    out->toughness = row->toughness;
    out->abilities = row->abilities;
    out->flags = row->flags;
    out->rarity = row->rarity;
    out->timing = row->timing;
    out->set_bits = row->set_bits;
    out->value_adjustment = row->value_adjustment;
}

void card_data_from_stored(const StoredCardRow* in, CardData* row)
{
    row->tag = in->tag;
    std::memcpy(row->short_name, in->short_name, sizeof row->short_name);
    // A stored name is data from a file: keep it terminated.
    row->short_name[CARD_SHORT_NAME_BYTES - 1] = '\0';
    row->card_id = in->card_id;
    row->type = in->type;
    row->subtype = in->subtype;
    row->colors = in->colors;
    row->colored_cost = in->colored_cost;
    row->generic_cost = in->generic_cost;
    row->power = in->power;
    row->toughness = in->toughness;
    row->abilities = in->abilities;
    row->flags = in->flags;
    row->rarity = in->rarity;
    row->timing = in->timing;
    row->set_bits = in->set_bits;
    row->value_adjustment = in->value_adjustment;
}
