// Small routines the instants and sorceries share with cards of every family: tapping and bouncing a
// permanent as an effect, the creatures a source may hit, counting permanents of one row, and the computer's
// choice of the most valuable card of a graveyard or a library. None prompts or keeps state.
#pragma once

#include "duel/duel_types.h"

// Taps a permanent as the effect of another card and announces it (event 129); a tapped permanent is left as
// it is and nothing is announced. A tapped mana source is not taken for a tap for mana. Always 0.
int tap_card_and_dispatch_event(int player, int card);

// Returns the permanent to its owner's hand as the card it was printed as (a token leaves the duel). The old
// slot is freed: callers must not use (player, card) afterwards.
void card_212_bounce_artifact(int player, int card);

// Every creature in play (player 0's by slot, then player 1's) that (player, card) may damage, into pairs
// (room for 2 x 150); answers how many.
int choose_card_452_targets(int player, int card, CardTargetPair* pairs);

// Cards in play whose current row is internal_card_id: which 0 or 1 one player's, -1 both, anything else 0.
int count_permanents_by_internal_card_id(int player, int internal_card_id, int which);

// What a card in a graveyard is worth to the computer: 3 x coloured cost + 2 x |generic cost| (X counts 1).
int card_graveyard_value(int internal_card_id);
// What a card of a library is worth to a player with lands_in_play lands: v = |generic cost| + 2 x coloured
// cost (X counts 1); v when castable (lands >= v), -v when not, 99 for a card without cost; plus twice the
// card's rarity class.
int card_library_score(int internal_card_id, int lands_in_play);

// Index in the player's graveyard of the card of the highest graveyard value whose type shares a bit with
// type_mask (-1 any type); the first of equals; -1 when none (cards without cost never qualify).
int find_highest_value_graveyard_card_by_type(int player, int type_mask);
// Index in library_player's library of the card of the highest library score for land_player's lands whose
// type shares a bit with type_mask (-1 any type); the top-most of equals; -1 when none.
int find_highest_value_library_card_by_type(int land_player, int library_player, int type_mask);
