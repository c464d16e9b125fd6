// The sorceries that work on hands, libraries, life, mana and turns: the extra turn, the four hand
// replacements, drawing X, looking at a library, gaining X life, life paid for mana, a creature tapped for
// its cost in mana, and the levelling of lands, hands and creatures.
#pragma once

int card_408(int player, int card, int event);  // an extra turn
int card_324(int player, int card, int event);  // hands discarded at random, seven drawn each
int card_338(int player, int card, int event);  // hands and graveyards shuffled into libraries, seven drawn
int card_502(int player, int card, int event);  // hands to the bottom, shuffled, as many drawn
int card_337(int player, int card, int event);  // own hand discarded, top card to the ante, seven drawn
int card_155(int player, int card, int event);  // a player draws X
int card_491(int player, int card, int event);  // a look at five cards of a library, which may be shuffled
int card_165(int player, int card, int event);  // a player gains X life
int card_325(int player, int card, int event);  // life paid for colourless mana for the turn
int card_526(int player, int card, int event);  // an own creature tapped for colourless mana of its cost
int card_410(int player, int card, int event);  // lands, hands and creatures levelled

// The player draws n cards (none when n is 0 or less); its cards-in-hand count becomes n either way.
void draw_cards_and_set_hand_count(int player, int n);
