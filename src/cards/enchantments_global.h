// Global enchantments acting on creatures in general: lords of a colour or kind, three cards that keep
// creatures tapped, and four with abilities or end-of-turn rules (tap a creature without flying, pay life to
// draw, damage to every creature and both players, toughness for untapped creatures).
#pragma once

// A visitor for dispatch_function_to_all_cards_in_play: 1 damage from the caller to the visited creature.
// Always 0.
int damage_creature_callback(int player, int card, int visited_player, int visited_card,
                             int visited_internal_card_id);

int card_098(int player, int card, int event);  // black creatures +1/+1
int card_475(int player, int card, int event);  // blue creatures +1/+1; upkeep two blue
int card_143(int player, int card, int event);  // white creatures +1/+1
int card_125(int player, int card, int event);  // its controller's attackers +1/+0
int card_488(int player, int card, int event);  // its controller's walls +1/+0 and banding
int card_128(int player, int card, int event);  // its controller's untapped creatures +0/+2
int card_318(int player, int card, int event);  // nobody untaps; upkeep one blue
int card_321(int player, int card, int event);  // blue creatures untap only for 4 in the upkeep
int card_323(int player, int card, int event);  // each player untaps one creature of its choice
int card_513(int player, int card, int event);  // two blue: tap a creature without flying
int card_516(int player, int card, int event);  // one black and 2 life: draw a card
int card_311(int player, int card, int event);  // one black: 1 damage to every creature and both players
