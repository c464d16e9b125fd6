// The comma-separated card files: the lasting-effect names "LEGACY.CSV", the deck builder's card file
// "DeckBuilder.csv", and single fields of "info.csv" (the rarity lookup). All of them are read in binary
// mode: their lines end with CR LF, which the splitter relies on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "data/card_db.h"

// The file's bytes plus a terminating NUL in a new buffer the caller frees with free(), and its length;
// null (length 0) when the file cannot be opened, sized or read completely.
char* read_whole_file(const char* path, size_t* out_length);

// Splits the next field off the NUL-terminated text at *cursor: leaves the field's start in *cursor and
// answers where the following field begins. A field opened by a double quote runs to the next double
// quote (no escapes), which becomes NUL; any other field runs to the first comma before the line's CR (the
// comma becomes NUL) or to the CR (which becomes NUL, the next field starting after CR LF). The answer never
// passes the text's terminating NUL, so a caller that keeps asking at the end gets empty fields.
char* CsvParseNextField(char** cursor);

// ---- "LEGACY.CSV" ------------------------------------------------------------------------------------------
// Five texts per card id: 0 the damage-card text (field 3), 1 the effect title (4), 2 the effect text (5),
// 3 the word-change title (6), 4 the word-change text (7).
struct LegacyNameRow {
    const char* text[5];
};
extern LegacyNameRow global_legacy_names[CARD_DB_MAX_RECORDS];

// Sets every row's texts to "" (all 2000 rows), reads the file, skips its header line and stores fields
// 3-7 of one line per card id below global_available_slots. 1 on success, 0 when the file cannot be read
// (the rows then stay empty). The rows point into the file's text, held until FreeRaritiesCsvRaw.
int ReadLegacyCsv(const char* path);

// Frees the held text of "LEGACY.CSV" and empties the rows that pointed into it.
void FreeRaritiesCsvRaw();

// ---- "DeckBuilder.csv" -------------------------------------------------------------------------------------
// Byte 0 the set code (field 3: "Vestrimon" 0, "Quorane" 1, "Nimbra" 2, "Vosk" 3, "Halvery" 4, "Promo" 5,
// "Ostrevan" 6, other 255), bytes 1-5 the first characters of fields 4 to 8.
struct DeckBuilderCardRow {
    uint8_t bytes[6];
};
static_assert(sizeof(DeckBuilderCardRow) == 6);
extern DeckBuilderCardRow global_origrarities[CARD_DB_MAX_RECORDS];

// Sets byte 0 of rows 0 to count - 1 to 255, reads the file, skips two header lines and fills one row per
// card id below global_available_slots (and below row_capacity). 1 on success, 0 when it cannot be read.
int ReadDeckbuilderCsv(const char* path, DeckBuilderCardRow* rows, int row_capacity = CARD_DB_MAX_RECORDS);

// ---- "info.csv" and the rarity lookup ------------------------------------------------------------------------
constexpr int MASTER_CSV_OFFSET_COUNT = 1250;
// Byte offset of each card id's line in "master.csv", -1 where none was recorded. Defined here because
// the field reader consults it; the adventure's card-file loader fills it.
extern std::array<int32_t, MASTER_CSV_OFFSET_COUNT> g_master_csv_offsets;

// Copies field `field` (1 = the card-id field) of card_id's line of file_name into out (at most
// out_size - 1 characters, always terminated; "" when absent). Pieces run to the next comma or LF; the run of
// commas, line ends and white space after a piece goes with it, so empty fields do not count; a piece that
// begins with '0' is a line's card-id field; a piece that opens with a double quote and does not close it
// joins the following pieces (with commas) up to one that ends with a double quote.
// 1 when the file was read, 0 when it cannot be opened.
int ReadCsvFieldByCsvid(char* out, size_t out_size, int card_id, int field, const char* file_name);

// The rarity class 1-4 of a card-table row, cached in the row: 4 for flags with 0x180 or set bits 0x40;
// else the cached byte when not 255; else field 9 of the card's line of "info.csv" ("Uncommon" 2, "Rare" or
// "Special" 3, anything else 1). A missing "info.csv" answers 1 without caching in the row, and is not looked
// for again in the same working folder until ForgetMissingCardRarityFile; a row number outside the table
// answers 1.
int GetCardRarity(int internal_card_id);
// Forgets that "info.csv" was missing (the card table's reset does it).
void ForgetMissingCardRarityFile();
