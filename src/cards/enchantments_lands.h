// Enchantments (and one artifact) that work on lands, draws and the library: the two land animators, the veil
// that skips a draw to hold off attackers, the ledger of extra draws, the cairn of basic lands, the tides that
// make one player's permanents arrive tapped, and the toll on spells of one colour.
#pragma once

// Visitors of the land animators, for dispatch_function_to_all_cards_in_play. The first stops (1) and leaves
// g_event_result 1 at a land-animation effect attached to the event's subject; the second destroys every
// land-animation effect the caller made. The second always answers 0.
int find_land_animation_legacy(int player, int card, int visited_player, int visited_card,
                               int visited_internal_card_id);
int destroy_land_animation_legacies(int player, int card, int visited_player, int visited_card,
                                    int visited_internal_card_id);

int card_413(int player, int card, int event);  // skip the draw: non-fliers without islewalk may not attack
int card_425(int player, int card, int event);  // every grove is a 1/1 creature
int card_426(int player, int card, int event);  // the artifact: every fen is a 1/1 creature while untapped
int card_517(int player, int card, int event);  // the chosen player's permanents arrive tapped
int card_533(int player, int card, int event);  // two more cards, each paid with life or a card put back
int card_534(int player, int card, int event);  // up to three basic lands when the opponent has more lands
int card_547(int player, int card, int event);  // spells of one colour cost 3 more
