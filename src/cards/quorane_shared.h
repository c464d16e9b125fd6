// Routines at the head of the later-batch behaviours: a player sacrificing lands of one basic land type, a
// visitor destroying every land of a type, and two tests of whether an aura-removing ability has a target.
#pragma once

// The player picks count (at most 20) of its own lands of the basic land type (1-5, already read through the
// calling card's land-word changes), one after another, as the cost of the card at (player, card) (-1: of no
// card in play; the computer gives its cheapest, never that card); a picked land cannot be picked again. When
// every pick was made they are all sacrificed: 1. When a pick fails nothing is sacrificed, the earlier picks are
// released and g_spell_fizzled becomes -1: 0. prompt_flags go to the pick.
int sacrifice_basic_land_type(int player, int card, int count, int land_type, int prompt_flags);

// A visitor for dispatch_function_to_all_cards_in_play: destroys the visited land when it is of the basic land
// type the calling card keeps in its scratch amount. Always 0, so the walk visits every card.
int helper_destroy_basiclandtype(int player, int card, int visited_player, int visited_card,
                                 int visited_internal_card_id);

// 1 when a card in play has the card database type code 2 with subtype code 108.
int card_625_has_target();
// 1 when an enchantment in play is attached to a creature of the player.
int card_621_has_target(int player);
