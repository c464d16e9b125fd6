// Deck files: the edited deck saved to and loaded from a text file of the PlayDeck folder.
//
// Layout (lines end with a line feed): eight header lines, each ";" and a field (name, a short second field,
// creator, e-mail, date, face number, edition, notes), an empty line, then one line per distinct card:
// "." card id, a tab, the count, a tab, the card's name. A line starting with ".v" or "v" ends the card list;
// other lines that do not start with "." are skipped. A count of 0 is a trade entry, not a card of the deck.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "win32/file_io.h"
#include "win32/win32_compat.h"

struct DeckInfo {
    char name[31];  // also the file name
    char second[21];
    char creator[81];
    char email[81];
    char date[22];
    int32_t face;  // 1-based entry of the "DECKFACES" list
    char edition[16];
    char notes[401];
};
static_assert(std::is_trivially_copyable_v<DeckInfo> && sizeof(DeckInfo) == 660);

extern DeckInfo global_deckinfo;
#define DECK_FILENAME_BYTES VALDRENNE_PATH_BUFFER
extern char global_deck_filename[DECK_FILENAME_BYTES];

// The longest card line read; a longer one makes the file broken.
constexpr int DECK_FILE_LINE_BYTES = 500;
// The most copies one card line may give.
constexpr int DECK_FILE_MAX_COPIES = 9999;

// Writes the edited deck to global_deck_filename through a temporary file renamed over it, so that a failed
// write leaves the old file whole. Line breaks in the header fields are written as blanks (a notes line that
// began with "." would otherwise read back as a card). 1 on success, 0 when the file cannot be written.
int save_deck();

// Replaces the edited deck, its header and its buckets with the file at global_deck_filename; with run flag
// 0x08 the pool rows are emptied too. The packs are rebuilt and the deck surface is told to rebuild (1025).
// 1 on success. A file that cannot be opened or is broken answers 0 and changes nothing: a header line missing,
// not starting with ";" or longer than its field; a card line whose numbers cannot be read, whose card id has
// no record, whose count is negative or above DECK_FILE_MAX_COPIES, or longer than DECK_FILE_LINE_BYTES;
// more than 300 distinct cards. Count-0 lines past the ten a trade bucket holds are ignored.
int load_deck();

// Why the last load_deck failed, as the end of a sentence that names the line ("line 2 does not start with
// \";\""); "" after a success.
const char* deck_file_last_error();

// The deck file's name as the player knows it: its place below the data folder with forward slashes
// ("PlayDeck/Fen.dck"), or its file name alone when it lies elsewhere.
void deck_file_display_name(char* out, size_t size);

// Sets the deck file path to the PlayDeck folder + "\" + name + ".dck".
void deck_file_path_for_name(const char* name);

// Shows line 1 of "DECKLOADERROR" of "menus" formatted with the deck file's name as the player knows it and the
// reason of the last load_deck, captioned by line 1 of "DECKBUILDER", with the stop icon: what the load command
// reports when load_deck fails.
void report_deck_load_error(HWND owner);
