// The artifacts whose activated ability aims at a creature, a land or a pending damage: bonuses that last
// while the artifact stays tapped or until the end of the turn, granted flying, banding or unblockability,
// untapping, and damage prevention and redirection in the damage-prevention window.
#pragma once

int card_380(int player, int card, int event);  // own creature +2/-2 while it stays tapped
int card_400(int player, int card, int event);  // any creature +1/+1 while it stays tapped
int card_178(int player, int card, int event);  // own attacker untaps and leaves combat harmless
int card_180(int player, int card, int event);  // untap a creature
int card_192(int player, int card, int event);  // a creature gains flying
int card_193(int player, int card, int event);  // a creature gains banding
int card_387(int player, int card, int event);  // discard at random: +2/+2
int card_541(int player, int card, int event);  // a creature of power 2 or less is unblockable
int card_179(int player, int card, int event);  // a creature's pending damage goes to its controller
int card_378(int player, int card, int event);  // a pending damage drops by 1
int card_313(int player, int card, int event);  // an unblocked attacker's damage to you drops to 1
int card_170(int player, int card, int event);  // two pending damages to you drop by 1
int card_383(int player, int card, int event);  // X: untap X lands
