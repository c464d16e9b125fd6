// A new game's state and its starter deck, the two card files the adventure reads at each start ("hints.txt" and
// "concise.csv"), and the small card-pool operations the whole adventure shares: the copy allowance, the re-sort
// after a load, the world-magic card lookup and the colour-to-display-slot map.
//
// Every "pick again until the card fits" loop of the starter deck has a bound: reaching it ends the deal with a
// line on the error output naming the step, and InitializeNewGameState answers 0.
#pragma once

#include <cstdint>

#define HINT_CAPACITY 256

// Per hint: the two card database ids (both -1 for an empty entry), the byte offset of its text line in
// "hints.txt", and its difficulty bits (bit d: offered at difficulty d).
extern int32_t g_hint_card_pairs[HINT_CAPACITY][2];
extern int64_t g_hint_text_offsets[HINT_CAPACITY];
extern int32_t g_hint_difficulty_masks[HINT_CAPACITY];
extern int32_t g_hint_count;

// Per colour 0-6: the deck colour filter (the saved games keep 12 ints of it) and the special rules of the
// wizards' opponents (reset by a new game).
extern int32_t g_opponent_deck_color_filter_by_color[12];
extern int32_t g_duel_special_rules_by_color[7];
// The pool index of the last copy the last copy-allowance count found.
extern int32_t g_last_matching_deck_card_index;

// Reads "hints.txt": headers ".<first id> <second id> <letters>", each followed by its text on the next non-blank
// line. Answers the number of hints (0 when the file is missing).
int LoadTownHintMetadata();
// Reads "concise.csv": one "<n> <rarity> <offset>" record per fixed card-table row, in row order, into the rows'
// rarity bytes and g_master_csv_offsets, up to the first record that does not scan or gives a rarity outside 1 to 3
// or an offset below -1. Answers the records read (0 when the file is missing); a missing or short file is named
// on one line of the standard error, once per process.
int LoadCardRaritiesAndCsvOffsets();

// Resets the pool, journal, amulets, towns and creature slots for a new game and deals the starter deck of
// g_selected_wizard_color at g_valdrenne_difficulty. 1 on success, 0 when a pick loop reached its bound.
int InitializeNewGameState();
// One colour's share of the starter deck: lands basic lands, other_spells enchantments or artifacts, creatures
// creatures, then a rare card (add_rare) or a second copy of the last creature. 1 on success, 0 at a bound.
int AddRandomStarterDeckCards(int colour_mask, int lands, int other_spells, int creatures, int add_rare,
                              int mix_artifacts);
// A random real card whose type shares a bit with the type mask (0 any) and whose colours share one with the colour
// mask (1 any); after 999 draws the last draw.
int PickRandomCardMatchingTypeAndColor(int type_mask, int colour_mask);
// A random colour bit (1 << 1..5) not in the mask; 0 when the mask holds every colour.
int PickRandomColorBitExcludingMask(int mask);
// How many more copies of the card the player may take (0 or less: none). Also stores the active deck's colour
// set in g_deck_color_bitmap and the last copy's index in g_last_matching_deck_card_index.
int GetRemainingAllowedCardCopies(int internal_card_id);
// The card-table row of world magic n's card; -1 when none.
int FindWorldMagicCardIndex(int n);
// Colour 1-6 to the stats window's display slot (white 0, red 1, blue 2, green 3, black 4, 6 5); -1 otherwise.
int MapWizardColorToDisplayIndex(int colour);
// Re-sorts the pool after a load, keeping each entry's flag bits and leaving the journal as it was.
void RebuildDeckEntriesByCardGroup();
// 1 when the row's set bits name a group a starter deck draws from.
int IsCardInStarterGroups(int internal_card_id);
