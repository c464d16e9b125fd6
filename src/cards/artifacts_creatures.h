// The artifact creatures whose behaviour is more than their row, and the two creatures warded against red
// that share a behaviour with them: counters that grow them or fire pings, a shape-shifter that trades size
// for a keyword, a ram that breaks the walls blocking it, regenerating golems, an effigy that gives life when
// it dies, a harpooner of flyers, sleepers that untap only for mana, a bellows of running boosts, and the
// wound-up chargers that lose a counter in each fight.
#pragma once

// A wound-up charger: enters with the maximum of counters, +1/+0 per counter, loses one at the end of a combat
// it fought in; X and tap in its controller's upkeep winds it up again, to the maximum.
int generic_card_200_creature(int player, int card, int event, int maximum);

int card_265(int player, int card, int event);  // protection from red (rows 265 and 568)
int card_392(int player, int card, int event);  // upkeep: discard a card, or 3 damage and it taps
int card_401(int player, int card, int event);  // three counters; remove one: 1 damage
int card_402(int player, int card, int event);  // -1/-1 and a keyword of its controller's choice
int card_382(int player, int card, int event);  // walls blocking it are destroyed
int card_384(int player, int card, int event);  // pay 2: regenerate
int card_462(int player, int card, int event);  // pay 3: regenerate
int card_184(int player, int card, int event);  // 2 life when it goes to the graveyard
int card_390(int player, int card, int event);  // tap: 1 damage to a flyer
int card_197(int player, int card, int event);  // untaps only for 1
int card_386(int player, int card, int event);  // untaps only for 9
int card_199(int player, int card, int event);  // pay 2: +1/+0, any number of times
int card_200(int player, int card, int event);  // charger of seven counters
int card_385(int player, int card, int event);  // charger of four counters
