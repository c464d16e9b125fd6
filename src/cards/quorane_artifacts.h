// The later batch's artifacts: a prism that recolours one of its controller's permanents, an idol that keeps a
// creature tapped, a censer that weakens every creature, an hourglass that trades life for a card, a chalice of
// life, an altar that turns a sacrificed creature's toughness into life, a clamp that taps artifacts, a hive
// that makes poisonous mite tokens (and the mite itself), and a lantern whose islewalk outlives it only by
// killing the creatures that got it.
#pragma once

int card_602(int player, int card, int event);  // {2}, tap: one of its controller's permanents takes a colour
int card_634(int player, int card, int event);  // {3}: a creature stays tapped in its next untap step
int card_607(int player, int card, int event);  // {2}, tap: every creature -1/-0 for the turn
int card_636(int player, int card, int event);  // {2}, 2 life: draw a card
int card_582(int player, int card, int event);  // {2}, tap: 1 life
int card_620(int player, int card, int event);  // upkeep, once: sacrifice a creature for life = its toughness
int card_656(int player, int card, int event);  // the mite token: a poison counter for each player it damages
int card_591(int player, int card, int event);  // tap: tap an artifact
int card_626(int player, int card, int event);  // {4}, tap: a mite token
int card_630(int player, int card, int event);  // {3}: islewalk for the turn; leaving play kills those creatures

// Visitor of card_607's effect: each creature visited gets -1/-0 for the turn from the calling card. Always 0.
int card_607_effect(int player, int card, int visited_player, int visited_card, int visited_internal_card_id);
// Visitor of card_630 leaving play: the creatures its islewalk effects of this turn are on are destroyed.
// Always 0.
int card_630_kill_attached_creature(int player, int card, int visited_player, int visited_card,
                                    int visited_internal_card_id);
