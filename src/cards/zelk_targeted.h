// The expansion's artifacts whose activated ability picks one target and does one thing to it: tap it, send
// it home, weaken it, give it a landwalk, graft it into an artifact creature, damage it, shield it from a
// point of damage, turn a land into a fen for a while, or save or strip a land.
//
// They share one frame: 115 asks for an untapped artifact (not summoning sick while it is a creature), the
// mana and a legal target; 109 pays, picks (prompt line 0 of the card's section) and taps; 114 checks the
// target again at resolution and acts, or fizzles; 144 loads the computer's recorded target.
#pragma once

// Counts the casts of the fen-making flask over the program's life, so that the land effects of one copy
// carry a number no other copy shares. Not saved.
extern int g_card_411_cast_sequence;

int card_248(int player, int card, int event);  // 1: tap a land, creature or artifact
int card_393(int player, int card, int event);  // 6: return a permanent its player owns and controls
int card_396(int player, int card, int event);  // 3: a creature gets -2/-0 until end of turn
int card_285(int player, int card, int event);  // 2: a creature gains islewalk until end of turn
int card_381(int player, int card, int event);  // itself to the graveyard: artifact creature and +1/+1 for good
int card_185(int player, int card, int event);  // 2: 1 damage; destroyed at the end of a turn it was used
int card_395(int player, int card, int event);  // 2: prevent 1 damage; home at the end of a turn it was used
int card_411(int player, int card, int event);  // 2, upkeep: a land becomes a fen while the flask stays
int card_264(int player, int card, int event);  // 2: regenerate a land, or destroy an aura on a land

// The computer's land for the flask among opponent's lands (opponent -1: the other player): a land that is
// not basic at once, else a basic land of the type it has fewest of (besides the flask's own). Stored as the
// card's first target; answers the target count.
int select_land_for_card_411_ai(int player, int card, int opponent);
// 1 when an enchantment in play is attached to a land.
int card_264_can_destroy_enchantment_on_land();
// The player picks a land in play of either side (the computer from whose); the pick is appended to the
// card's stored targets. 1 when one was picked.
int select_land_target_into_next_slot(int player, int whose, int card);
