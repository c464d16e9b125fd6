// The two card-pool hooks handed to the deck builder: whether a card-pool entry lies outside the active
// deck, and setting or clearing that mark.
#pragma once

#include <cstdint>

constexpr int CARD_POOL_ENTRIES = 500;
constexpr int32_t CARD_POOL_OUTSIDE_DECK = 0x4000;  // an owned card outside the active deck
constexpr int32_t CARD_POOL_KEPT_OUT = 0x8000;      // kept out of the current duel
// A basic land lent to the running duel to make a deck under the level's minimum up to it: it plays as the deck's,
// but it is nobody's card. The duel's set-up lends it and the launch takes it back, and nothing else of the pool is
// put back (a card the duel gave away or won stays so).
constexpr int32_t CARD_POOL_LENT = 0x80000;

// The player's card pool: internal card id in bits 0-11 plus flag bits, -1 for an empty entry. Empty until the
// adventure fills it (it is part of the world's state and its saves); the hooks, the saves and the duel read it.
extern int32_t deck[CARD_POOL_ENTRIES];

// -1 gives -1; otherwise the entry's bit 0x4000.
int CardInDeck(int entry);

// Value 1 sets bit 0x4000 of deck[index]; any other value keeps only the bits 0x8fff (clearing 0x1000,
// 0x2000 and 0x4000). An index outside the pool changes nothing.
void SetCardInDeck(int index, int value);
