// The sorceries that bring cards back from a graveyard, fetch them from the library, or stake the library's
// top card in the ante for life.
#pragma once

// 113 of a sorcery that made a hand instance of a card of its caster's graveyard (its first target; the
// graveyard entry in its amount): the instance becomes a hand card while the entry still holds a card of
// type_mask (-1 any card), else it is dropped; the sorcery ends either way.
void confirm_graveyard_card(int player, int card, int type_mask);

int card_443(int player, int card, int event);  // a random creature of any graveyard into play
int card_152(int player, int card, int event);  // a creature card of the caster's graveyard to hand
int card_167(int player, int card, int event);  // any card of the caster's graveyard to hand
int card_307(int player, int card, int event);  // any card of the library to hand
int card_509(int player, int card, int event);  // a basic land of the library into play
int card_536(int player, int card, int event);  // each player may ante its top card for 20 life
