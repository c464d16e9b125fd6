// The expansion's lands with abilities: the sward where two creatures fight, the inn that draws two and discards
// three, the ramparts that wound an attacker, the cairn that turns a creature into life, the heights that ground
// a flyer's strength and the catacombs that raise their own dead.
#pragma once

// 1 when each player (the human and the computer) has a creature in play without protection from the card.
int card_455_has_targets(int player, int card);

// The best card in play of the player (both players for -1) whose row type shares a bit with the mask, that is
// not being removed from the game and may be targeted: power + toughness, one more for flying and for trample,
// one per ability bit, one each for the row flags 0x1 and 0x1000; the first of equals. 1 and out = {player,
// card}; 0 when none.
int select_best_card_455_creature(int ignored, int player, int type_mask, int* out);

int card_455(int player, int card, int event);  // pay 3: a creature of each side fights
int card_341(int player, int card, int event);  // draw two, discard three at random
int card_258(int player, int card, int event);  // mana, or 1 damage to an attacker at end of combat
int card_309(int player, int card, int event);  // a creature of one's own into the graveyard for its toughness in life
int card_310(int player, int card, int event);  // a flyer of the opponent loses its power for the turn
int card_432(int player, int card, int event);  // mana, or regenerate a skeleton or ghoul
