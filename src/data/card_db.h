// The card database: "CARDS.DAT" read into one RawCardRecord per card id, the artist table, the fixed colour
// masks, and the copy of names and rarities into the card table.
//
// "CARDS.DAT" (little-endian): i32 record count (0-2000), u32 string blob length (not 0), count records of
// 152 bytes in card id order (record i describes card id i), then the blob of NUL-terminated strings that
// the records name by byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

constexpr int CARD_DB_MAX_RECORDS = 2000;
constexpr int CARD_DB_RECORD_BYTES = 152;
constexpr int CARD_DB_HEADER_BYTES = 8;
constexpr int CARD_ARTIST_COUNT = 53;        // 0 "None", 1-51 the artists, 52 "Unknown"
constexpr int CARD_RULES_TEXT_MAX = 1007;    // characters kept of a rules text after its escapes
constexpr int CARD_FLAVOUR_TEXT_MAX = 999;   // characters kept of a flavour text

// One record of "CARDS.DAT". A "text" field is a u32 offset into the blob.
struct CardDatRecord {
    int32_t card_id;
    uint32_t name;            // text
    uint32_t second_name;     // text: the short menu name
    int32_t set_mask;         // bit 0x40 of the first byte makes it 128; bits 0x90 choose the frame colour
    int32_t frame_color;      // colour code: -1 special, 1 black, 2 blue, 3/6 colourless kinds, 4 several, 5 green, 7 red, 8 white
    int32_t kind_code;        // type code: 1 artifact, 2 enchantment, 3 instant, 4 interrupt, 5 land, 6 sorcery, 7/8 creature
    int32_t subtype_code;
    uint32_t type_text;       // text: the type line
    int32_t word_a;           // mana-source code: 10 when the card produces mana
    int32_t rarity;           // 0 basic land, 1 common, 2 rare, 3 special, 4 uncommon
    uint8_t cost[8];          // 0 generic (40 = X; 17 is read as 10), 1 black, 2 blue, 5 green, 7 red
    uint8_t cost_byte8;       // white
    uint8_t byte_b;
    uint16_t half_c;
    int32_t word_d;
    int32_t word_e;
    int32_t word_f;
    uint32_t artist;          // artist index 0-52
    int32_t art_versions;     // 0 is read as 1
    uint32_t extra_text;      // text, 0 for none
    int32_t word_g;           // the rest up to word L is replaced by "RARITY.CSV"
    int32_t word_h;
    uint16_t halves_i[4];
    uint32_t color_mask_a;    // ignored: set after loading
    uint16_t halves_j[6];
    int32_t word_k;
    int32_t word_l;
    uint32_t rules_text;      // text; "None" in any case means empty
    uint32_t flavour_text;    // text; "None" or "Blank" in any case mean empty
    int32_t power;            // 100 stands for variable, 100 + n for n plus a variable part
    int32_t toughness;
    int32_t word_m;
    uint8_t bytes_n[8];       // the first four are the ability bytes
    uint16_t half_o;
    uint8_t bytes_p[2];       // replaced by "RARITY.CSV"
    uint32_t color_mask_b;    // ignored: set after loading
};
static_assert(std::is_trivially_copyable_v<CardDatRecord> && std::is_standard_layout_v<CardDatRecord>);
static_assert(sizeof(CardDatRecord) == CARD_DB_RECORD_BYTES);
static_assert(offsetof(CardDatRecord, name) == 4);
static_assert(offsetof(CardDatRecord, second_name) == 8);
static_assert(offsetof(CardDatRecord, set_mask) == 12);
static_assert(offsetof(CardDatRecord, frame_color) == 16);
static_assert(offsetof(CardDatRecord, kind_code) == 20);
static_assert(offsetof(CardDatRecord, subtype_code) == 24);
static_assert(offsetof(CardDatRecord, type_text) == 28);
static_assert(offsetof(CardDatRecord, word_a) == 32);
static_assert(offsetof(CardDatRecord, rarity) == 36);
static_assert(offsetof(CardDatRecord, cost) == 40);
static_assert(offsetof(CardDatRecord, cost_byte8) == 48);
static_assert(offsetof(CardDatRecord, byte_b) == 49);
static_assert(offsetof(CardDatRecord, half_c) == 50);
static_assert(offsetof(CardDatRecord, word_d) == 52);
static_assert(offsetof(CardDatRecord, word_e) == 56);
static_assert(offsetof(CardDatRecord, word_f) == 60);
static_assert(offsetof(CardDatRecord, artist) == 64);
static_assert(offsetof(CardDatRecord, art_versions) == 68);
static_assert(offsetof(CardDatRecord, extra_text) == 72);
static_assert(offsetof(CardDatRecord, word_g) == 76);
static_assert(offsetof(CardDatRecord, word_h) == 80);
static_assert(offsetof(CardDatRecord, halves_i) == 84);
static_assert(offsetof(CardDatRecord, color_mask_a) == 92);
static_assert(offsetof(CardDatRecord, halves_j) == 96);
static_assert(offsetof(CardDatRecord, word_k) == 108);
static_assert(offsetof(CardDatRecord, word_l) == 112);
static_assert(offsetof(CardDatRecord, rules_text) == 116);
static_assert(offsetof(CardDatRecord, flavour_text) == 120);
static_assert(offsetof(CardDatRecord, power) == 124);
static_assert(offsetof(CardDatRecord, toughness) == 128);
static_assert(offsetof(CardDatRecord, word_m) == 132);
static_assert(offsetof(CardDatRecord, bytes_n) == 136);
static_assert(offsetof(CardDatRecord, half_o) == 144);
static_assert(offsetof(CardDatRecord, bytes_p) == 146);
static_assert(offsetof(CardDatRecord, color_mask_b) == 148);

// The in-memory record of one card id. Texts point into the loaded blob (global_base_txt), which stays
// allocated until FreeBaseTextBuffer; the artist name points into the artist table. A record that holds no
// card (beyond the count, or after a failed load) has every text "" except extra_text, which is null.
struct RawCardRecord {
    int32_t card_id;
    const char* name;
    const char* second_name;
    int32_t set_mask;
    int32_t frame_color;
    int32_t kind_code;
    int32_t subtype_code;
    const char* type_text;
    int32_t word_a;
    int32_t rarity;
    uint8_t cost[8];
    uint8_t cost_byte8;
    uint8_t byte_b;
    uint16_t half_c;
    int32_t word_d;
    int32_t word_e;
    int32_t word_f;
    const char* artist_name;
    int32_t art_versions;
    const char* extra_text;   // null when the record has none
    int32_t word_g;
    int32_t word_h;
    uint16_t halves_i[4];
    uint32_t color_mask_a;    // the colour words that can be changed on the card (bit 1 << colour index)
    uint16_t halves_j[6];
    int32_t word_k;
    int32_t word_l;
    const char* rules_text;
    const char* flavour_text;
    int32_t power;
    int32_t toughness;
    int32_t word_m;
    uint8_t bytes_n[8];
    uint16_t half_o;
    uint8_t bytes_p[2];
    uint32_t color_mask_b;    // the land words that can be changed on the card (bit 1 << land type index)
    uint8_t zero[4];
};
static_assert(std::is_trivially_copyable_v<RawCardRecord> && std::is_standard_layout_v<RawCardRecord>);

extern RawCardRecord global_raw_cards_storage[CARD_DB_MAX_RECORDS];
// The number of records read; a card id at or above it has no record. The caller of read_db_guts stores it.
extern int global_available_slots;
// The blob of the last successful load (its length + 1 bytes, NUL-terminated); null when none.
extern char* global_base_txt;

// The artist table, indexed by the record's artist index; built from the card catalogue.
extern const char* g_card_artist_names[CARD_ARTIST_COUNT];

// Reads "CARDS.DAT" into global_raw_cards_storage and answers the record count, or 0 on any failure (also
// for a valid file with no records). On failure every record is cleared and the blob freed, so no record
// points into freed text; the reason, naming the file, is in card_db_last_error() and on stderr. A second
// load replaces the first one's blob.
int read_db_guts(const char* path);

// Copies each loaded record's name (at most 34 characters) and rarity into the first card-table row holding
// its card id: record rarity 2 gives 3, 3 gives 4, 4 gives 2, anything else 1. Always 1.
int CopyRawCardNamesAndRarities();

// Frees the blob and clears the records (texts "" again, count kept by the caller).
void FreeBaseTextBuffer();

// The last load error of the card database readers ("" when the last load succeeded).
const char* card_db_last_error();
// Sets that text (printf style) and writes it to stderr; the readers of this folder share it.
void card_db_set_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
void card_db_clear_error();

// The fixed colour masks set after loading, by card id (also for card ids beyond the count).
struct CardColorMaskEntry {
    int16_t card_id;
    uint8_t mask;
};
extern const CardColorMaskEntry g_card_color_mask_a_values[43];
extern const CardColorMaskEntry g_card_color_mask_b_values[48];
