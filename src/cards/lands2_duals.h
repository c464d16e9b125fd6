// The expansion land file's mana lands: the ten dual lands, the five-colour falls that hurt their controller and
// the three standing stones that make more together.
#pragma once

// The whole behaviour of a land that makes one mana of any colour of the mask (its colour-mask byte). The
// caller has loaded its prompt on 109.
int helper_dual_land(int player, int card, int event, int color_mask);

// The player's standing stones in play: 1 the first (card id 541), 2 the second (543), 4 the third (544).
int get_card_349_land_types_in_play(int player);

int card_005(int player, int card, int event);
int card_006(int player, int card, int event);
int card_007(int player, int card, int event);
int card_008(int player, int card, int event);
int card_009(int player, int card, int event);
int card_010(int player, int card, int event);
int card_011(int player, int card, int event);
int card_012(int player, int card, int event);
int card_013(int player, int card, int event);
int card_014(int player, int card, int event);
int card_257(int player, int card, int event);  // any colour; 1 damage to its controller each time it taps
int card_349(int player, int card, int event);  // 1 colourless, 2 with all three stones
int card_351(int player, int card, int event);  // 1 colourless, 3 with all three stones
