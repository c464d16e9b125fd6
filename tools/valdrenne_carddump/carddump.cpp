// valdrenne_carddump: prints the card database of a data folder as the program loads it, and the card table.
//
//   valdrenne_carddump [--table] [--records] [--legacy] [--deckbuilder] [--sealed] DIR
//   valdrenne_carddump --catalogue
//
// Without a section option everything is printed. --catalogue checks the built-in card catalogue and lists
// its rows and errors (no data folder needed). The exit status is 0 when every file loaded, 1 otherwise.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "data/card_catalogue.h"
#include "data/card_csv.h"
#include "data/card_db.h"
#include "data/global_state.h"
#include "data/carddata.h"
#include "data/rarity.h"
#include "data/sealed_packs.h"

namespace {

// Texts are printed on one line: line breaks and backslashes escaped, the rest as stored (Windows-1252).
std::string shown(const char* text)
{
    // A null text prints without quotes, which keeps it apart from an empty text (shown as two
    // quotes) and from a stored text that happens to read (none), which would be quoted.
    if (text == nullptr) return "(none)";
    std::string s = "\"";
    for (const char* p = text; *p != '\0'; ++p) {
        // Escaping the backslash as well keeps the output unambiguous: a stored backslash followed
        // by the letter n prints with two backslashes, a real line break with one.
        if (*p == '\n') s += "\\n";
        else if (*p == '\\') s += "\\\\";
        else if (*p == '"') s += "\\\"";
        else s += *p;
    }
    return s + "\"";
}

// Takes a row index, not a card id, and does no range check, so callers must stay below
// CARD_TABLE_ROWS. The row's own card id is printed beside the index, as the two may differ.
void print_row(int iid)
{
    const CardData& r = global_cards_data[iid];
    // The placeholder flag is looked up only after the index is found to be below CARD_FIXED_ROWS,
    // because main also passes the rows beyond the fixed ones.
    std::printf("row %3d: id %4d %-36s tag %3u type 0x%02x sub %3u col 0x%02x cost %u/%d pt %d/%d fn %s abil 0x%x "
                "flags 0x%x rarity %u timing %d set 0x%02x value %d%s\n",
                iid, r.card_id, shown(r.short_name).c_str(), r.tag, r.type, r.subtype, r.colors, r.colored_cost,
                r.generic_cost, r.power, r.toughness, g_card_function_names[iid], r.abilities, r.flags, r.rarity,
                r.timing, r.set_bits, r.value_adjustment,
                iid < CARD_FIXED_ROWS && g_card_row_is_placeholder[iid] ? " placeholder" : "");
}

// The caller keeps id below global_available_slots. Both the storage index and the record's own
// card_id are printed, so a record stored under another index shows up. The line is put together
// by several prints, and only the last one ends it.
void print_record(int id)
{
    const RawCardRecord& r = global_raw_cards_storage[id];
    std::printf("card %4d: id %d name %s menu %s set 0x%x frame %d kind %d subtype %d type %s A %d rarity %d cost",
                id, r.card_id, shown(r.name).c_str(), shown(r.second_name).c_str(), r.set_mask, r.frame_color,
                r.kind_code, r.subtype_code, shown(r.type_text).c_str(), r.word_a, r.rarity);
    for (uint8_t b : r.cost) std::printf(" %u", b);
    std::printf(" %u B %u C %u D %d E %d F %d artist %s versions %d extra %s G 0x%x H 0x%x I %u %u %u %u maskA 0x%x J",
                r.cost_byte8, r.byte_b, r.half_c, r.word_d, r.word_e, r.word_f, shown(r.artist_name).c_str(),
                r.art_versions, shown(r.extra_text).c_str(), r.word_g, r.word_h, r.halves_i[0], r.halves_i[1],
                r.halves_i[2], r.halves_i[3], r.color_mask_a);
    for (uint16_t h : r.halves_j) std::printf(" 0x%x", h);
    std::printf(" K 0x%x L 0x%x pt %d/%d M %d N", r.word_k, r.word_l, r.power, r.toughness, r.word_m);
    for (uint8_t b : r.bytes_n) std::printf(" %u", b);
    std::printf(" O %u P %u %u maskB 0x%x rules %s flavour %s\n", r.half_o, r.bytes_p[0], r.bytes_p[1], r.color_mask_b,
                shown(r.rules_text).c_str(), shown(r.flavour_text).c_str());
}

// Needs no loaded file. Placeholder rows and ids without a record are counted but do not affect
// the result; only an entry in the error list turns it into 1.
int dump_catalogue()
{
    const CardCatalogue& c = builtin_card_catalogue();
    int placeholders = 0;
    for (int iid = 0; iid < CARD_FIXED_ROWS; ++iid) {
        print_row(iid);
        placeholders += g_card_row_is_placeholder[iid];
    }
    int defined = 0;
    for (const auto& r : c.records) defined += r.defined ? 1 : 0;
    std::printf("catalogue: %d fixed rows (%d placeholders), %zu card ids (%d with records), %zu errors\n",
                CARD_FIXED_ROWS, placeholders, c.records.size(), defined, c.errors.size());
    // The errors go to standard output after the summary, so a redirected listing keeps them
    // together with the rows.
    for (const auto& e : c.errors) std::printf("error: %s\n", e.c_str());
    return c.errors.empty() ? 0 : 1;
}

// Answers 2, so a script can tell a wrong command line from a failed load, which gives 1.
int usage()
{
    std::fprintf(stderr, "usage: valdrenne_carddump [--table] [--records] [--legacy] [--deckbuilder] [--sealed] DIR\n"
                         "       valdrenne_carddump --catalogue\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    bool table = false, records = false, legacy = false, deckbuilder = false, sealed = false;
    const char* dir = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Acts as soon as it is reached: sections named before it are dropped and arguments after
        // it are not looked at, while an unknown option before it still ends in the usage text.
        if (arg == "--catalogue") return dump_catalogue();
        if (arg == "--table") table = true;
        else if (arg == "--records") records = true;
        else if (arg == "--legacy") legacy = true;
        else if (arg == "--deckbuilder") deckbuilder = true;
        else if (arg == "--sealed") sealed = true;
        else if (!arg.empty() && arg[0] == '-') return usage();
        else if (dir == nullptr) dir = argv[i];
        else return usage();
    }
    if (dir == nullptr) return usage();
    // Naming one section switches the others off; for example, --legacy DIR prints the load
    // summary and the legacy names alone.
    if (!table && !records && !legacy && !deckbuilder && !sealed) table = records = legacy = deckbuilder = sealed = true;

    // The files are read from inside the folder, as the program reads them from its base directory; the
    // sealed pack names come from its UI strings file.
    if (chdir(dir) != 0) {
        std::fprintf(stderr, "valdrenne_carddump: cannot enter %s\n", dir);
        return 1;
    }
    std::snprintf(global_ui_strings_filename, sizeof global_ui_strings_filename, "UIStrings.txt");
    // The paths start from the current folder because chdir has already entered dir. With a
    // relative dir such as data, prefixing it again would look for data/data/CARDS.DAT.
    std::string base = ".";
    int status = 0;
    // This count bounds the record, legacy and deckbuilder loops below, so at 0 those sections
    // print nothing.
    global_available_slots = read_db_guts((base + "/CARDS.DAT").c_str());
    // A count of 0 is a failure only when the reader also left an error text.
    if (global_available_slots == 0 && card_db_last_error()[0] != '\0') status = 1;
    // Each file is tried even when an earlier one failed, so the summary can name every result; a
    // failure sets the exit status but does not stop the printing.
    int legacy_ok = ReadLegacyCsv((base + "/LEGACY.CSV").c_str());
    int rarity_ok = LoadRarityCsv((base + "/RARITY.CSV").c_str());
    int deck_ok = ReadDeckbuilderCsv((base + "/DeckBuilder.csv").c_str(), global_origrarities);
    CopyRawCardNamesAndRarities();
    if (!legacy_ok || !rarity_ok || !deck_ok) status = 1;
    std::printf("data folder %s: %d card records; LEGACY.CSV %s, RARITY.CSV %s, DeckBuilder.csv %s\n", dir,
                global_available_slots, legacy_ok ? "read" : "FAILED", rarity_ok ? "read" : "FAILED",
                deck_ok ? "read" : "FAILED");

    if (table)
        for (int iid = 0; iid < CARD_TABLE_ROWS; ++iid) print_row(iid);
    if (records)
        for (int id = 0; id < global_available_slots; ++id) print_record(id);
    if (legacy) {
        for (int id = 0; id < global_available_slots; ++id) {
            const LegacyNameRow& row = global_legacy_names[id];
            bool any = false;
            // A row is skipped only when all its texts are null or empty. Once one is present the
            // whole row is printed, gaps included, so each text keeps its position.
            for (const char* t : row.text) any = any || (t != nullptr && t[0] != '\0');
            if (!any) continue;
            std::printf("legacy %4d:", id);
            for (const char* t : row.text) std::printf(" %s", shown(t).c_str());
            std::printf("\n");
        }
    }
    if (deckbuilder) {
        for (int id = 0; id < global_available_slots; ++id) {
            const DeckBuilderCardRow& row = global_origrarities[id];
            // A first byte of 255 leaves the row out; any other value is printed as its set
            // number.
            if (row.bytes[0] == 255) continue;
            std::printf("deckbuilder %4d: set %u letters %c%c%c%c%c\n", id, row.bytes[0], row.bytes[1], row.bytes[2],
                        row.bytes[3], row.bytes[4], row.bytes[5]);
        }
    }
    if (sealed) {
        // The template arrays run in parallel: index j picks the counts, weights, starters,
        // boosters, colours and lands of one template, printed as a single line.
        for (int j = 0; j < 3; ++j) {
            std::printf("sealed template %d: counts %d %d %d weights", j, g_sealed_template_counts[j][0],
                        g_sealed_template_counts[j][1], g_sealed_template_counts[j][2]);
            for (int w : g_sealed_card_weights[j]) std::printf(" %d", w);
            std::printf(" starters %d boosters %d colours %d %d %d lands", g_sealed_starter_counts[j],
                        g_sealed_booster_counts[j], g_sealed_color_weights[j][0], g_sealed_color_weights[j][1],
                        g_sealed_color_weights[j][2]);
            for (int w : g_sealed_land_weights[j]) std::printf(" %d", w);
            std::printf("\n");
        }
        for (int k = 0; k < SEALED_PACK_COUNT; ++k) {
            const SealedPackDefinition& p = g_sealed_pack_definitions[k];
            std::printf("sealed pack %d: %s %d %d %d %d %d\n", k, shown(p.name).c_str(), p.values[0], p.values[1],
                        p.values[2], p.values[3], p.values[4]);
        }
    }
    // The earlier returns all come before the first file is read, so this is the one place that
    // has to free, and failed loads pass through it too.
    FreeRaritiesCsvRaw();
    FreeBaseTextBuffer();
    return status;
}
