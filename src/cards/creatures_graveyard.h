// Creatures whose rule reaches beyond the battlefield: one is removed from the game instead of dying, one comes
// back from the graveyard through its watcher (the effect row 678) once three creature cards lie above it, and
// one lets its controller take a card from the opponent for good, changing the adventure's card pool.
#pragma once

#include "duel/duel_types.h"

// The card changes owner for good: the adventure's card pool follows when the human gains or loses it (never
// while the computer only simulates). Tokens have no pool entry to gain or lose.
void change_card_owner(CardInstance& moved, int new_owner);

int card_484(int player, int card, int event);  // removed from the game instead of dying
int card_303(int player, int card, int event);  // attacks at once; leaves a watcher when it dies
int card_678(int player, int card, int event);  // the watcher: brings it back at the end of upkeep
int card_537(int player, int card, int event);  // the opponent gives up, pays 10 life or trades for good
