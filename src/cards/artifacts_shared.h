// Routines several artifact behaviours call: losing a card of the adventure's card pool for good, the token
// copies of the twin-fates mirror, the computer's pick of a revealed card, and moving the damage waiting for a
// creature onto a player. Plus card_446, the mirror whose effect one of them is.
#pragma once

// A card of the human's handed to the opponent for good: the duel's account with the pool takes it
// (duel/duel_pool_account.h): one copy of the internal card id leaves the deck that plays by the pool's rule
// (data/card_pool_removal.h), the launch telling afterwards of any other deck that lost a copy with it, unless the
// player played another deck. Nothing when no entry holds it. Callers use it only for the human's cards in a real duel.
void remove_card_from_valdrenne_deck_by_id(int internal_card_id);

// A random non-artifact creature card of either library (the player's own first); each player who wins a coin
// flip gets a token copy of it in play. g_spell_fizzled 1 when neither library holds one. Always 0.
int resolve_card_446(int player);

// The computer's pick among internal card ids (list ended by -1, at most 150 read) whose type shares a bit with
// type_mask (-1 any): the index of the best library score for the player's lands, the first of equals; -1 when
// nothing qualifies or who is -1.
int choose_best_revealed_card_index(int player, int who, int type_mask, const int* list);

// Every Damage card waiting to hit (target_player, target_card) hits receiving_player instead, each from its
// own source.
void redirect_pending_damage_to_player(int target_player, int target_card, int receiving_player);

int card_446(int player, int card, int event);
