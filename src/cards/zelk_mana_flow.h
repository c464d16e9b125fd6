// The expansion's artifacts that make mana with a twist, answer a moment of the turn, or move cards between
// library, hand, graveyard and ante.
//
// Two of them act once in an upkeep through the upkeep cost: in the upkeep they declare a cost paid without
// asking (cost flags 0x101) as a forced activation, answer its payment (event 4) as not made, and act when the
// engine sends 134 to their proxy; bit 0x1 of their scratch amount marks the upkeep as handled until the end of
// the turn. Three others offer an optional payment on a trigger: the payment is charged with the card pushed on
// the stack and popped again, and a paid card announces itself with event 145 before it acts.
#pragma once

int card_246(int player, int card, int event);  // 1 damage to the player whose upkeep it is
int card_456(int player, int card, int event);  // 2 colourless; a coin call each upkeep, 3 damage when lost
int card_379(int player, int card, int event);  // a creature of its player to the graveyard: 2 colourless
int card_169(int player, int card, int event);  // 3 colourless; stays tapped; pay 3 to untap it later
int card_397(int player, int card, int event);  // leaves 4 colourless behind as it leaves play
int card_171(int player, int card, int event);  // red creatures +1/+1; crags make one more red
int card_403(int player, int card, int event);  // an artifact spell cast: pay 1 for 1 life
int card_398(int player, int card, int event);  // its player's artifact to a graveyard: pay 1 for 1 life
int card_404(int player, int card, int event);  // its player's artifact destroyed: pay 3 to draw
int card_255(int player, int card, int event);  // pay 5 in place of a draw: any card into the hand
int card_253(int player, int card, int event);  // draw, then swap itself for its player's ante
int card_252(int player, int card, int event);  // 2: a card drawn this turn to the graveyard, then draw
int card_391(int player, int card, int event);  // 2: draw, then discard
