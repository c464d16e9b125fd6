// The one keeper of what the game promises the player for the next duel: life over the friendly cities' (a lair
// spirit's, a won duel's, the wise man's, a board's dice), the first turn, a card in play from the start (a won
// duel's, a board's dice). Whatever promises goes through here; only a duel spends the promises (the launch, after
// the duel it went into), so that they last through a board's way out, a castle, a save and a load.
//
// The promises are the hand-off globals the saves keep (duel/duel_handoff.h): the life in g_next_duel_life_delta, the
// first turn (0) or the card (6 or more) in g_next_duel_card_id. A game saved by an older program may hold a life bonus
// of 1-5 in the card slot: it counts as promised life, and moves beside the life when a card is promised.
#pragma once

// Life for the next duel, over the friendly cities' (a negative amount: less life).
void PromiseNextDuelLife(int amount);
// The card (an internal card id of 6 or more) in play from the next duel's start: 1 promised, 0 when a card or the
// first turn is promised already, which the promise does not replace (its giver gives something else, or nothing).
int PromiseNextDuelCard(int internal_card_id);
// The first turn of the next duel: 1 promised, 0 when a card is promised already.
int PromiseNextDuelFirstTurn();

// 1 while anything is promised.
int NextDuelPromisePending();
// The life promised over the friendly cities' (0 none).
int NextDuelPromisedLife();
// The card promised, -1 none.
int NextDuelPromisedCard();
// 1 when the first turn is promised.
int NextDuelPromisedFirstTurn();

// A duel was played: every promise went into it.
void SpendNextDuelPromises();
