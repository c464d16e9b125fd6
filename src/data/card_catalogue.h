// The card catalogue: the one source of the card table's fixed rows and of every card database file.
// Its text lives in content/cards (format in content/cards/README.md) and is compiled into the program;
// the card table is built from it before main, and the data generator writes "CARDS.DAT", "RARITY.CSV",
// "LEGACY.CSV", "DeckBuilder.csv" and "info.csv" from the same parse.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/card_db.h"
#include "data/carddata.h"

// Everything the catalogue says about one fixed row of the card table.
struct CatalogueRow {
    bool defined = false;
    bool placeholder = false;  // a stand-in row until the full catalogue replaces it
    CardData data{};           // function is null here; function_name names it
    std::string function_name;
    int line = 0;              // line of the row's block in the catalogue text
};

// Everything the catalogue says about one card id: its card database record and its lines of the CSV files.
struct CatalogueRecord {
    bool defined = false;  // false: a filler record ("Blank") is written for this card id
    int line = 0;
    // "CARDS.DAT"
    std::string name;
    std::string menu_name;
    std::string type_line;
    std::string rules;     // "" is written as "None"
    std::string flavour;   // "" is written as "Blank"
    bool has_extra = false;
    std::string extra;
    int32_t set_mask = 0;
    int32_t frame_color = 0;
    int32_t kind_code = 0;
    int32_t subtype_code = 0;
    int32_t mana_source = 0;  // word A
    int32_t rarity = 1;       // record code: 0 basic land, 1 common, 2 rare, 3 special, 4 uncommon
    uint8_t cost[9] = {};     // 0 generic (40 = X), 1 black, 2 blue, 5 green, 7 red, 8 white
    uint8_t byte_b = 0;
    uint16_t half_c = 0;
    int32_t word_d = 0, word_e = 0, word_f = 0, word_m = 0;
    uint32_t artist = 0;
    int32_t art_versions = 1;
    int32_t power = 0, toughness = 0;
    uint8_t bytes_n[8] = {};
    uint16_t half_o = 0;
    // "RARITY.CSV": the values of its card line (CARDS.DAT carries the same values packed)
    std::string set_name = "Vestrimon";   // field 8; also field 3 of "DeckBuilder.csv"
    std::array<std::string, 4> set_rarities{{"-", "-", "-", "-"}};  // fields 10-13
    std::string deck_flags = "------";    // fields 14-19
    std::array<std::string, 6> patterns{{"-", "-", "-", "-", "-", "-"}};  // fields 22-27
    std::array<std::string, 3> switches{{"0", "0", "0"}};  // fields 28-30
    std::array<int, 10> numbers_g{};      // fields 31-40
    std::array<int, 10> numbers_h{};      // fields 41-50
    int number_51 = 0;
    std::array<int, 2> numbers_52{};      // fields 52-53
    std::array<int, 2> numbers_54{};      // fields 54-55
    int number_56 = 0;
    std::array<int, 6> numbers_k{};       // fields 57-62
    // "LEGACY.CSV" fields 3-7
    std::array<std::string, 5> legacy{};
    // "DeckBuilder.csv" fields 4-8 (one character each)
    std::string deck_letters = "-----";
    // release sets (bit k: member of card_coded set k)
    unsigned releases = 0;
};

struct SealedTemplateRow {
    std::array<int, 34> values{};  // fields 28-61 of a template row
};

struct CardCatalogue {
    std::array<CatalogueRow, CARD_FIXED_ROWS> rows;
    std::vector<CatalogueRecord> records;  // index = card id; at least CATALOGUE_MIN_RECORDS entries
    std::array<std::string, CARD_ARTIST_COUNT> artists;
    std::array<SealedTemplateRow, 3> sealed_templates;
    std::vector<std::string> errors;  // "line N: ..." ; empty when the text is sound
};

// The database holds at least this many records: card ids up to 937 are referenced and the pseudo-cards
// 901-907 must exist.
constexpr int CATALOGUE_MIN_RECORDS = 938;

// Parses catalogue text into out. Answers true when the text is sound (out->errors empty). Rows the text
// leaves undefined and every value it does not give take the documented defaults.
bool parse_card_catalogue(std::string_view text, CardCatalogue* out);
// Whether a card's rules text gives it an activated ability ("cost: Add ... to your mana pool") that makes mana;
// the catalogue flags such a permanent as a mana source.
bool catalogue_rules_make_mana_by_ability(std::string_view rules);

// The catalogue compiled into the program, parsed once on first use.
const CardCatalogue& builtin_card_catalogue();
// Its raw text.
std::string_view builtin_card_catalogue_text();

// Text helpers shared with the generator.
// The record rarity code of a rarity word ("basic" 0, "common" 1, "rare" 2, "special" 3, "uncommon" 4), -1 unknown.
int catalogue_rarity_code(std::string_view word);
// "Common", "Uncommon", "Rare", "Special" (basic lands: "Common") for a record rarity code.
const char* catalogue_rarity_word(int code);
// The RARITY.CSV letter of a record rarity code: 'C', 'U', 'R', 'S' (special), 'L' (basic land).
char catalogue_rarity_letter(int code);
