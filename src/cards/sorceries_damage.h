// The damage sorceries: X split among several targets, four single points, X that bars regeneration, X paid in
// black that comes back as life, an artifact of cost X destroyed for damage, and the coin-flip duel.
#pragma once

int card_159(int player, int card, int event);  // X split among n creatures or players, each player once
int card_521(int player, int card, int event);  // 1 damage to each of four targets (repeats allowed)
int card_156(int player, int card, int event);  // X to one target; a creature hit cannot come back
int card_153(int player, int card, int event);  // X paid in black; the caster gains the damage dealt
int card_370(int player, int card, int event);  // an artifact of cost X destroyed; X to its controller
int card_505(int player, int card, int event);  // coins flipped for each player until both come up 0
