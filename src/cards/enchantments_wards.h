// Colour wards (auras giving their creature protection from one colour and destroying the enchantments of
// exactly that colour on it) and the colour protection enchantments (pay to cancel a pending damage of one
// colour, or from an artifact, aimed at their controller). The computer's combat simulation recognises the five
// colour protection functions by identity, so each stays a distinct function.
#pragma once

// The whole behaviour of a ward of colour index k (already read through the card's colour-word change).
int helper_ward(int player, int card, int event, int color_index);
// The whole behaviour of a colour protection enchantment of colour index c.
int helper_card_138(int player, int card, int event, int color_index);

int card_130(int player, int card, int event);  // ward of black
int card_131(int player, int card, int event);  // ward of green
int card_132(int player, int card, int event);  // ward of blue
int card_133(int player, int card, int event);  // ward of red
int card_134(int player, int card, int event);  // ward of white

int card_138(int player, int card, int event);  // 1: cancel a white damage aimed at its controller
int card_139(int player, int card, int event);  // black
int card_140(int player, int card, int event);  // blue
int card_141(int player, int card, int event);  // red
int card_142(int player, int card, int event);  // green
int card_354(int player, int card, int event);  // 2: cancel an artifact's damage aimed at its controller
