// What a duel gives the player's card pool and takes out of it for good (the cards of a trade), kept as one account
// from the duel's set-up to the launch's clean-up, so that the pool after the duel holds what the player owns:
//
// - A card the duel gives the player joins the pool at once, or, when the pool has no empty entry, waits outside it:
//   it joins as soon as an entry frees (a card the player gives away in the same trade) and at the latest when the
//   lent lands leave the pool after the duel. Lands lent to the duel never cost the player a card it won.
// - A card the duel takes away for good leaves the pool only when it can be the player's: a card given in this duel
//   (one still waiting is the copy that goes), a lent land, or a card of the player's own deck. A duel the player
//   plays with another deck (a creature's, in the random-deck event) takes nothing else of the pool: the player's
//   own cards did not play.
// - After the duel the lent lands go back (data/card_pool_removal.h) and the cards that still wait join; a card for
//   which there is still no room is named to the caller, who tells the player.
#pragma once

// Opens the account for the duel now set up: pool_plays 1 when the player's cards are dealt from the card pool, 0
// when they come from a deck list. Anything the last account still held is forgotten.
void duel_pool_account_open(int pool_plays);
// 1 when the player's cards in the running duel come from the card pool (also outside a duel).
int duel_pool_account_pool_plays();
// The duel gives the player a card (internal card id) for good: 1 it joined the pool, 0 it waits for room.
int duel_give_card_to_player_pool(int internal_card_id);
// The duel takes a card of the player's (internal card id) away for good, by the rules above and, in the pool, by the
// pool's removal rule (data/card_pool_removal.h, a trade's cause). A card that waits may join in the room it frees.
void duel_take_card_from_player_pool(int internal_card_id);
// The clean-up after the duel: the lent lands leave the pool (the player's stakes as the duel ended settle on the lent
// copies they are), the cards that wait join while the pool has room, and the account closes. Writes the cards that
// found no room into turned_away (up to room of them) and answers how many there were.
int duel_pool_account_close(int* turned_away, int room);
