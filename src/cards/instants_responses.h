// The interrupts that answer a spell while it is being cast: the counters (one plain, one that pays its own
// price of the spell's whole cost, one that takes the toll by force), the two colour blasts, the spell copy
// and the tinctures that dye a card or spell one colour.
#pragma once

int card_229(int player, int card, int event);  // counter a spell
int card_230(int player, int card, int event);  // counter a spell, paying blue plus the spell's cost
int card_546(int player, int card, int event);  // counter unless X is paid; the toll is taken by force
int card_228(int player, int card, int event);  // destroy a red card or counter a red spell
int card_235(int player, int card, int event);  // destroy a blue card or counter a blue spell
int card_422(int player, int card, int event);  // copy an instant or sorcery being cast
int card_226(int player, int card, int event);  // the tinctures: a card or spell becomes the row's colour
