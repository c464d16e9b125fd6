// Creatures that make mana (one colour, any colour of their mask, three colourless for one blue) and one that
// draws a card whenever its controller casts an enchantment. A creature makes no mana while summoning sick.
#pragma once

int card_078(int player, int card, int event);  // tap: one green
int card_472(int player, int card, int event);  // tap: one red
int card_481(int player, int card, int event);  // one blue, tap: three colourless
int card_298(int player, int card, int event);  // tap: one mana of a colour of its mask
int card_082(int player, int card, int event);  // draws when its controller casts an enchantment
