// What the generated decks (the player's deck files and the creatures' decks) are built from: the cards no deck
// may hold. Header-only.
#pragma once

// Restricted, banned or played-for-ante cards, and the cards that never leave the deck builder's library.
inline bool deck_card_excluded(int card_id)
{
    static const int kExcluded[] = {1,   10,  14,  17,  18,  25,  30,  43,  56,  60,  62,  80,  92,  162, 165,
                                    166, 167, 168, 169, 202, 230, 248, 249, 250, 282, 431, 438, 479, 503, 528,
                                    763, 810, 885, 890, 891, 900, 910};
    for (int id : kExcluded)
        if (id == card_id) return true;
    return false;
}
