// The expansion's artifacts that act in combat: two that change the power of the attacking creatures of the
// player whose turn it is, an artifact that may attack and block and becomes a 3/6 creature for the combat
// when its controller pays 2, and an artifact creature that regenerates.
#pragma once

int card_195(int player, int card, int event);  // attacking creatures +1/+0 while untapped
int card_406(int player, int card, int event);  // attacking creatures -1/-0 while untapped
int card_254(int player, int card, int event);  // attacks and blocks for 2: a 3/6 creature until end of combat
int card_201(int player, int card, int event);  // 1: regenerate
