// Moving cards between the ante and the duel while it runs: every ante card (or one) to its player's
// graveyard, and a card in play into a player's ante. The swap-with-the-ante artifact and the ante sorceries
// use them. No event or trigger is raised by the graveyard move.
#pragma once

// Moves the ante card at entry index of the player's ante (every ante card for -1) to the end of the same
// player's graveyard, keeping the ante's order. 0 done; 1 index outside -1..15; 2 the graveyard is full; 3
// entry index is empty. With -1, only as many cards as the graveyard has room for move; the others stay in
// the ante, at its front.
int move_ante_to_graveyard(int player, int index);

// Puts (player, card), a card in play, into the first empty entry of ante_player's ante as the card it was
// printed as, and takes it out of play at once (no leaving-play answer can keep it, no graveyard). 1 done; 0
// when that ante is full, the slot holds no card, or the card is a token.
int put_card_into_ante(int ante_player, int player, int card);

