// The card-pool hooks of the deck builder.
#include "data/card_pool_hooks.h"

// Written out so that the pool is empty before anything runs.
#define CARD_POOL_EMPTY_10 -1, -1, -1, -1, -1, -1, -1, -1, -1, -1
#define CARD_POOL_EMPTY_50 \
    CARD_POOL_EMPTY_10, CARD_POOL_EMPTY_10, CARD_POOL_EMPTY_10, CARD_POOL_EMPTY_10, CARD_POOL_EMPTY_10
int32_t deck[CARD_POOL_ENTRIES] = {
    CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50,
    CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50, CARD_POOL_EMPTY_50,
};
#undef CARD_POOL_EMPTY_50
#undef CARD_POOL_EMPTY_10
// With a larger pool the entries left over would be 0, which is card id 0 and not an empty entry.
static_assert(CARD_POOL_ENTRIES == 500, "the initialiser above spells out 500 entries");

int CardInDeck(int entry)
{
    // -1 has all bits set, so the mask alone would report an empty entry as a card outside the
    // deck.
    if (entry == -1) return -1;
    return entry & CARD_POOL_OUTSIDE_DECK;
}

void SetCardInDeck(int index, int value)
{
    if (index < 0 || index >= CARD_POOL_ENTRIES) return;
    if (value == 1) deck[index] |= CARD_POOL_OUTSIDE_DECK;
    else deck[index] &= 0x8fff;
}
