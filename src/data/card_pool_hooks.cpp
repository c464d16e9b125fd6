// The card-pool hooks of the deck builder.
#include "data/card_pool_hooks.h"

int CardInDeck(int entry)
{
    if (entry == -1) return -1;
    return entry & CARD_POOL_OUTSIDE_DECK;
}

void SetCardInDeck(int index, int value)
{
    if (index < 0 || index >= CARD_POOL_ENTRIES) return;
    if (value == 1) deck[index] |= CARD_POOL_OUTSIDE_DECK;
    else deck[index] &= 0x8fff;
}
