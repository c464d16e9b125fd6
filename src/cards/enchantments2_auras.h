// The expansion's auras: the hex that burns an artifact's user, the ward against artifacts, the unblockable
// creature, the granted landwalk and first strike, the grounding of a flier, the guarded land, the land that
// pays for life, the curse that moves from land to land and the aura that holds a creature out of the game.
#pragma once

// A callback run over the cards in play while an aura is the event's subject: every other enchantment attached
// to the same permanent is destroyed. Always 0.
int destroy_other_auras_on_same_permanent(int player, int card, int internal_card_id);

int card_362(int player, int card, int event);  // 2 damage to its artifact's controller each time it is used
int card_135(int player, int card, int event);  // protection from artifacts
int card_294(int player, int card, int event);  // only Walls may block its creature
int card_268(int player, int card, int event);  // a landwalk
int card_250(int player, int card, int event);  // first strike
int card_121(int player, int card, int event);  // no flying; 2 damage to a flier when it arrives
int card_249(int player, int card, int event);  // the land is not destroyed; no other aura on it
int card_137(int player, int card, int event);  // in the upkeep, pay two white: 1 life
int card_424(int player, int card, int event);  // its tapped land is destroyed and it moves on
int card_434(int player, int card, int event);  // its creature is out of the game while it stays
