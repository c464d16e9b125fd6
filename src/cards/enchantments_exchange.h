// Enchantments whose work happens in an upkeep or when creatures die: the exchange of a random permanent of
// each player every upkeep, the aura that lends +3/+3 and takes it back a counter each upkeep, the aura that
// burns an artifact's controller each upkeep, and the husk-maker that gathers counters from dying creatures.
#pragma once

// Swaps the permanents (a, ca) and (b, cb) between the players in one step: whole records, their places in the
// event order, and every reference (attachments, sources, stored targets) come along; both are summoning sick
// and out of combat. 1 when done, 0 when a player had no free slot (nothing changes).
int card_450_exchange_permanents(int player_a, int card_a, int player_b, int card_b);

int card_450(int player, int card, int event);  // each upkeep, a random permanent changes hands for another
int card_104(int player, int card, int event);  // +3/+3; a -1/-1 counter each upkeep of its controller
int card_103(int player, int card, int event);  // 1 damage to the artifact's controller each upkeep
int card_454(int player, int card, int event);  // counters from dying creatures; 5 and a counter: a husk
