// Creatures that act on damage: when they damage a player (a random discard, poison, a delayed damage
// effect), life for the damage they deal, counters for the creatures they damaged that die, for being damaged,
// for deaths; and creatures that prevent, reduce or redirect damage. Damage waits in Damage cards: these
// creatures look at them when the damage step announces them (33), closes the prevention window (37), deals
// them (110) and offers the damage trigger (215).
#pragma once

// The frame of the cards that act on the player they damaged: the damaged player is kept in the source player
// byte from the Damage card's deal (110) until trigger 215 is answered. Answers the damaged player when it is
// time to act (126 of that trigger), else -1.
int damaged_player_to_act_on(int player, int card, int event);

int card_096(int player, int card, int event);  // a player it damages discards at random
int card_506(int player, int card, int event);  // two poison counters to a player it damages
int card_530(int player, int card, int event);  // one poison counter to a player it damages
int card_291(int player, int card, int event);  // a delayed damage effect on a player it damages
int card_273(int player, int card, int event);  // its controller gains the life of the damage it deals
int card_301(int player, int card, int event);  // a +1/+1 counter for each creature it damaged that dies
int card_071(int player, int card, int event);  // a +1/+1 counter at end of turn after it was damaged
int card_520(int player, int card, int event);  // a counter per turn of deaths; two counters: +1/+1
int card_474(int player, int card, int event);  // no damage from creatures
int card_021(int player, int card, int event);  // tap: prevent 1 damage
int card_280(int player, int card, int event);  // damage cannot take its controller's life below 1
int card_414(int player, int card, int event);  // moves damage aimed at it to its owner; its death halves life
