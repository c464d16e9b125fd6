// The activated artifacts whose effects reach beyond one creature: refilling a library from the graveyard,
// milling and discarding, looking at a hand, drawing, damage to any target, soldier tokens, the coin-call egg,
// the orrery that destroys creatures, artifacts and enchantments, the pact that exchanges cards for good (the
// adventure's card pool follows), and the lens that replaces a draw by a pick from the top of the library.
#pragma once

int card_389(int player, int card, int event);  // removed from the game: the graveyard into the library
int card_340(int player, int card, int event);  // a player's top two cards into the graveyard
int card_247(int player, int card, int event);  // a player discards, own turn only
int card_429(int player, int card, int event);  // look at a player's hand
int card_181(int player, int card, int event);  // draw a card
int card_244(int player, int card, int event);  // 4 damage to any target
int card_186(int player, int card, int event);  // 1 damage to any target
int card_312(int player, int card, int event);  // a 1/1 soldier token
int card_428(int player, int card, int event);  // the opponent calls a coin: 5 damage or a token
int card_304(int player, int card, int event);  // destroy all creatures, artifacts and enchantments
int card_543(int player, int card, int event);  // exchange ownership, or 10 life, or give up
int card_339(int player, int card, int event);  // X: a pick from the top X cards replaces the draw
