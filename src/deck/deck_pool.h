// The card pool between the host and a deck-builder visit: the host's 500 entries (internal card id in the low
// 12 bits, 0x4000 outside the active deck, 0x8000 kept out of a duel, bit 16 + k in deck k; -1 empty) become
// the pool rows at the start, and the rows go back into the entries at the end.
#pragma once

#include <cstdint>

// Pool entries whose card the host cannot name (CardIDFromType answers -1 for an entry that is not -1). The
// visit cannot show or move them, so they are kept aside and written back after the rows, unchanged.
constexpr int DECK_POOL_KEPT_MAX = 500;
extern int32_t deckdll_pool_kept_entries[DECK_POOL_KEPT_MAX];
extern int32_t deckdll_pool_kept_count;

// Set by deckdll_read_pool; a visit writes its rows back only when it read them.
extern uint8_t deckdll_pool_was_read;

// Reads the host's pool (flags & 0x49; the visit's main window calls it when it is made): every entry up to the
// first -1 becomes a row {card id, internal card id, library, deck bits}; a row in the current deck goes into
// the edited deck instead. In a visit whose current deck came from the host (flags & 0x41), that deck is the one the
// host plays, whose members are the entries without 0x4000: its bit is set or cleared to follow the mark. Other
// visits read the deck bits alone. The edited deck starts empty and the packs are rebuilt.
void deckdll_read_pool();

// Writes the rows back into the host's pool (flags & 0x41): deck bits << 16 | 0x4000 for a row outside the
// edited deck | internal card id, then the kept entries, then -1 to the end; the host's current deck becomes the
// visit's.
void deckdll_write_pool_back();
