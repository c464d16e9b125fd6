// Creatures whose tap abilities do more than one stroke: a creature becomes 0/2 for the turn, a creature of its
// controller flies and dies at end of turn, a creature shrinks, an artifact becomes a creature, a permanent
// returns to its owner's hand, a card is drawn and kept only if it is a land, the opponent's hand is revealed
// and loses a creature card.
#pragma once

int card_093(int player, int card, int event);  // a creature becomes 0/2 until end of turn
int card_044(int player, int card, int event);  // an own smaller creature flies, then dies at end of turn
int card_499(int player, int card, int event);  // mana: a creature gets -2/-0
int card_367(int player, int card, int event);  // an artifact becomes a creature until the next upkeep
int card_508(int player, int card, int event);  // mana: an unenchanted permanent returns to hand; fights at a cost
int card_343(int player, int card, int event);  // draws; keeps only a land
int card_535(int player, int card, int event);  // mana, own turn: the opponent discards a creature card
