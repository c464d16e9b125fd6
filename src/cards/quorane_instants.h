// The later batch's instants and interrupts: a recall of any permanent, an artifact melted into life, a
// blessing as tough as its creature's cost, mists and reckonings that weaken every creature, a gust that taps
// the blue ones, a hymn for the caster's creatures, a ledger that hurts by the cards in a hand, a toll on a spell
// and a whisper against creature spells, and a root-wakening of the caster's lands in the opponent's turn.
#pragma once

int card_576(int player, int card, int event);  // a permanent returns to its owner's hand
int card_579(int player, int card, int event);  // an artifact is destroyed; its caster gains its total cost
int card_585(int player, int card, int event);  // a creature +0/+X for the turn, X its total cost
int card_586(int player, int card, int event);  // every creature -1/-0 for the turn
int card_615(int player, int card, int event);  // every creature that is not white -1/-1 for the turn
int card_593(int player, int card, int event);  // every blue creature is tapped
int card_595(int player, int card, int event);  // the caster's creatures +0/+2 for the turn
int card_597(int player, int card, int event);  // damage to a player equal to that player's cards in hand
int card_640(int player, int card, int event);  // counter a spell unless its controller pays {1}
int card_592(int player, int card, int event);  // counter a creature spell that is no artifact
int card_624(int player, int card, int event);  // in the opponent's turn: untap the caster's lands
