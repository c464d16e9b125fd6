// The artifacts whose abilities are lasting or triggered: the censers that pay life for spells of a colour,
// the hand-size torments and rewards, the extra draw, the satchel without a hand limit, the land and creature
// counters of the graveyard, the doom clock, the untap restrictions, and the hourglass that trades a turn for
// an extra one. Most also act at the end of the computer's simulated turn (199) so that its search sees them.
#pragma once

// A censer: when a spell of the colour is cast, its controller may pay 1 to gain 1 life.
int helper_card_172(int player, int card, int event, int color_index);

int card_172(int player, int card, int event);  // red censer
int card_173(int player, int card, int event);  // white censer
int card_174(int player, int card, int event);  // blue censer
int card_189(int player, int card, int event);  // black censer
int card_190(int player, int card, int event);  // green censer
int card_334(int player, int card, int event);  // damage for a large hand of its owner's opponent
int card_336(int player, int card, int event);  // damage for a small hand of its owner's opponent
int card_335(int player, int card, int event);  // life for a large hand
int card_388(int player, int card, int event);  // its owner's opponent discards down to four
int card_194(int player, int card, int event);  // every player draws one more card
int card_430(int player, int card, int event);  // no hand limit; discards may go on top of the library
int card_175(int player, int card, int event);  // 2 damage to a player whose land comes into play
int card_177(int player, int card, int event);  // 2 damage per land of a player going to a graveyard
int card_188(int player, int card, int event);  // pay 1: 1 life per creature going to a graveyard
int card_176(int player, int card, int event);  // doom counters, damage to both at the end of upkeep
int card_183(int player, int card, int event);  // creatures of power 3 or more do not untap
int card_191(int player, int card, int event);  // each player untaps only one land
int card_409(int player, int card, int event);  // skip a turn to untap it, tap it for an extra turn
