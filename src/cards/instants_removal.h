// The instants that destroy or remove one permanent, return permanents to their owners' hands, tap or untap,
// tap a player's lands and empty that player's pool, make a player draw, and make mana.
#pragma once

int card_218(int player, int card, int event);  // destroy a nonblack, nonartifact creature
int card_219(int player, int card, int event);  // destroy an artifact
int card_204(int player, int card, int event);  // destroy an artifact or enchantment
int card_208(int player, int card, int event);  // remove a creature; its controller gains its power
int card_375(int player, int card, int event);  // destroy an artifact; its controller gains its cost
int card_501(int player, int card, int event);  // destroy a land or creature
int card_220(int player, int card, int event);  // destroy a wall
int card_214(int player, int card, int event);  // a creature back to its owner's hand
int card_212(int player, int card, int event);  // every artifact a player owns back to hand
int card_316(int player, int card, int event);  // tap or untap an artifact, creature or land
int card_216(int player, int card, int event);  // a player's lands tapped, that player's pool emptied
int card_215(int player, int card, int event);  // a player draws three cards
int card_233(int player, int card, int event);  // three black mana

// card_216's walk: an untapped land that makes mana makes it now, colourless only, as a tap for mana. 0.
int tap_mana_producing_land_callback(int player, int card, int internal_card_id);
