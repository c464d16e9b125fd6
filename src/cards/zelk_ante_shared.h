// Moving cards between the ante and the duel while it runs: every ante card (or one) to its player's
// graveyard, and a card in play into a player's ante. The swap-with-the-ante artifact uses both.
#pragma once

// Moves ante entry index of the player (-1: every entry, in order) to the end of the same player's graveyard.
// 0 done; 1 index outside -1..15; 2 the graveyard list is full; 3 entry index is empty. Nothing changes on a
// refusal. No event or trigger is raised.
int move_ante_to_graveyard(int player, int index);

// Puts the card in play (player, card) into the first empty entry of ante_player's ante; the card leaves play
// at once without event 119 and without reaching a graveyard (trigger 212 is still raised). 1 done, 0 when
// the ante is full or the slot holds no card.
int put_card_into_ante(int ante_player, int player, int card);
