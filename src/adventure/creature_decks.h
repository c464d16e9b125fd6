// The creature deck files: the computer opponent's deck list of an adventure duel, read into one of the duel's
// two deck lists (g_initial_library) with the encounter's colour and variant filters.
//
// A creature deck file ("decks\0" + the creature's deck number in at least three digits + ".dck") is text in the
// layout of the player's deck files: the deck's name on the first line, header lines (header 4 holds the face
// number after its first character, header 5 the edition "Pelloranite" after its first character), then card
// lines ".<card id> <count>" and section markers ".v<word>": a colour word (NONE, BLACK, BLUE, GREEN, RED, WHITE)
// limits the following lines to a player's deck of that colour, a variant word (FAST, LARGE, DIRECT, ARTIFACT)
// to a player's deck of that kind. Lines before the first marker are the creature's base deck.
#pragma once

#include <cstdint>

// Results of the reader.
#define CREATURE_DECK_UNREADABLE 0       // the file could not be opened (a face number of 0 reads the same)
#define CREATURE_DECK_BAD_FACE (-1)      // a face number of 56 or more (or below 0)
#define CREATURE_DECK_BAD_EDITION (-2)   // header 5 does not name the edition
#define CREATURE_DECK_TOO_SMALL (-3)     // fewer than 40 cards in all card lines
#define CREATURE_DECK_TOO_LARGE (-4)     // 200 card and marker lines, or 500 cards, before the file's end

#define CREATURE_DECK_LIST_ENTRIES 200
#define CREATURE_DECK_FALLBACK_NUMBER 179
#define CREATURE_DECK_PATH_BYTES 260

// The path handed to the reader last.
extern char g_last_parsed_deck_path[CREATURE_DECK_PATH_BYTES];

// Reads the deck file into the 200 {card id, count} entries of list (which the caller has zeroed), taking the card
// lines whose section fits the colour mask (bits 1 << colour, 1 colourless; 0 takes no coloured section) and the
// variant (-1 takes no variant section). A count of 0 stands for the difficulty's number of copies. Answers the
// face number (0-55) of a good read or one of the results above. A card line whose two numbers cannot be read, or
// whose count lies outside 0-500, adds nothing; such lines, markers of no known word and lines past the headers that
// are no note (";") are named with the file on the error output, once for each file in a run.
int ParseDeckFileIntoInitialLibrary(const char* path, int32_t (*list)[2], int colour_mask, int variant);
// Zeroes deck list 0 or 1 and reads the file into it; answers the reader's result (0 for a list number outside 0-1).
int ClearAndLoadInitialLibraryFromDeckFile(const char* path, int list, int colour_mask, int variant);
// The creature type's deck file read into deck list 1, which becomes the opponent's (g_opponent_initial_library_index
// = 1). A deck file that is missing, cannot be opened, holds fewer than 40 cards, names another edition or no card
// of the database gives way to the fallback deck, with a line on the error output naming both files; a fallback
// deck refused the same way is a fatal assertion naming it.
void LoadCreatureDuelDeck(int creature_type, int ignored, int colour_mask, int variant);
// "decks\0" + the deck number in at least three digits + ".dck".
void BuildCreatureDeckFileName(int deck_number, char* out, int out_size);
