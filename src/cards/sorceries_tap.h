// The sorceries that tap X creatures, make a player discard, let each player choose between damage and
// discards, or take a player's mana.
#pragma once

int card_524(int player, int card, int event);  // X creatures tapped; the fliers among them take 2
int card_503(int player, int card, int event);  // X creatures tapped
int card_308(int player, int card, int event);  // a player discards X at random
int card_507(int player, int card, int event);  // each player chooses damage or discards
int card_315(int player, int card, int event);  // a player's lands make their mana; it moves to the caster

// card_315's walk: an untapped land that makes mana makes it now, coloured if it can, else colourless. 0.
int card_315_draw_mana_from_land(int player, int card, int internal_card_id);
