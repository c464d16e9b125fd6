// The rarity file "RARITY.CSV": it completes the card records of "CARDS.DAT" with each card's set, rarity and
// packed per-card numbers, and carries three rows of sealed-deck product data.
//
// Layout (CR LF lines): two header lines; lines 3-5 the sealed template rows; then one line per card record
// in card id order. A field ends at a comma, CR, LF or the end of the text; numbers are decimal with an
// optional '-' and are read up to their first non-digit.
#pragma once

#include <cstdint>

// The sealed tables the template rows fill (nothing else in the program reads them).
extern int g_sealed_template_counts[3][3];   // fields 28-30
extern int g_sealed_card_weights[3][20];     // fields 31-50
extern int g_sealed_starter_counts[3];       // field 51
extern int g_sealed_booster_counts[3];       // field 52
extern int g_sealed_color_weights[3][3];     // fields 53-55
extern int g_sealed_land_weights[3][6];      // fields 56-61
constexpr int SEALED_TEMPLATE_VALUE_MAX = 99;

// The expansion art folder: the base directory + "\Exp1Art", set by LoadRarityCsv.
extern char global_expansion_art_path[1024];

// Sets the expansion art folder name, the sealed starter templates and pack definitions, then reads the
// file with LoadRarityCsvCardData. 1 on success, 0 on failure.
int LoadRarityCsv(const char* path);

// Reads the template rows into the sealed tables and one line per card id below global_available_slots into
// the card records; then sets the rarity of the five basic lands (card ids 239, 188, 91, 126, 164) to 0.
// 1 on success; 0 when the file cannot be opened or read, changing nothing. Never reads past the text: a
// file with fewer lines than records leaves the remaining records as they were.
int LoadRarityCsvCardData(const char* path);

// ---- single-field parsers; each takes the field's text (running to a comma, CR, LF or NUL) -------------------
// Past the field and its comma: the start of the next field, or the line end / NUL when the field was last.
const char* SkipCsvField(const char* field);
// The set mask for a set name (field 8) by its first two letters, any case: Os 2048, Vo 32, Qu 4, Ve 2,
// Ha 256, Ni 8, Ut and To 4096, Pr 512; any other name answers current_mask.
int32_t ParseRarityCsvExpansionMask(const char* field, int32_t current_mask);
// The rarity letter of field 9: 'C' 1, 'R' 2, 'U' 4, anything else -1.
int ParseRarityCsvDeckBuilderRarity(const char* field);
// A set rarity (fields 10-13): U 1, C 5, R 9 (other letters 0), plus 0-3 for a second character '1'-'4',
// 3 for '5'-'9'.
int ParseRarityCsvExpansionRarity(const char* field);
// '0' or '-' (or an empty field) 0, anything else 1.
int ParseRarityCsvBooleanField(const char* field);
// A decimal number with optional '-', limited to at most max (a negative value is kept as read).
int ParseRarityCsvIntFieldClamped(const char* field, int max);
// Five characters, two bits each ('0'-'2' their digit, above '2' 3) into bits 10-11, 4-5, 2-3, 8-9, 6-7;
// an empty field or one starting with '-' gives 0.
uint16_t PackRarityCsvDigitPattern(const char* field);
// value << 3k.
int32_t PackRarityCsvThreeBitValue(int value, int k);
