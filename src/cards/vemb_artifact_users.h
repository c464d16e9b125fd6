// Expansion creatures whose abilities feed on, fetch, counter, tap or take artifacts: five that give up an
// artifact of their own for a gain, one that brings an artifact back from the graveyard, one that gambles on
// a coin against its controller's own artifact spell, one that grows when the opponent casts an artifact, one
// that keeps an artifact tapped while it stays tapped itself, and one that takes artifacts for as long as it
// stays in play.
#pragma once

int card_025(int player, int card, int event);  // give up an artifact: +2/+2 until end of turn
int card_027(int player, int card, int event);  // upkeep, give up an artifact: a +1/+1 counter on a creature
int card_360(int player, int card, int event);  // give up an artifact: draw
int card_366(int player, int card, int event);  // give up an artifact you own: black mana of its cost
int card_371(int player, int card, int event);  // give up an artifact: 2 damage
int card_352(int player, int card, int event);  // an artifact from the graveyard to the hand
int card_345(int player, int card, int event);  // a coin on one's own artifact spell: draw, or it is countered
int card_374(int player, int card, int event);  // a +1/+1 counter whenever the opponent casts an artifact
int card_365(int player, int card, int event);  // taps an artifact and keeps it tapped while tapped itself
int card_441(int player, int card, int event);  // takes control of artifacts while it stays in play

// The player picks one of its own artifacts in play (the prompt is what the caller left in g_text_lines) and gives
// it up (to its owner's graveyard) to pay for the ability of (player, card): 1, or 0 when none was picked.
int select_and_sacrifice_artifact(int player, int card);
