// Card queries and attack and block legality. A card's power, toughness, abilities and identity are its
// row's printed values plus what every card in play says about them; C_get_abilities asks the battlefield
// and caches the answer in the instance until a recompute mark asks again.
#pragma once

#include "duel/duel_types.h"

// The current value of one card: what = 50 power, 51 toughness, 52 abilities, 60 identity (internal card
// id). The other card goes into g_attacking_card. Asking for toughness kills a creature whose toughness is
// lethal (outside trigger offers and the prevention and regeneration windows).
int C_get_abilities(int player, int card, int what, int other_card);
// The full re-evaluation: identities, land colours and declared mana, then toughness and power.
void reassess_all_cards_and_mana();
int can_attack(int player, int card);
int can_block_attacker_with_abilities(int blocker_player, int blocker_card, int attacker_player, int attacker_card,
                                      int attacker_abilities, int defender_landwalk_mask);
int has_vigilance(int player, int card);
// 1 when the slot holds a card that is neither in play nor on the stack (a card in hand or just drawn).
int is_card_pending_resolution(int player, int card);
// 1 when a card of the row is a permanent the board shows as a card of its own: a land, creature,
// enchantment or artifact row. Effect rows (lasting effects, damage, the Activation proxy) and the data row
// are shown on their host or not at all, and their names are the engine's own.
int is_shown_permanent_row(int internal_card_id);
