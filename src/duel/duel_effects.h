// Lasting effects and other pseudo-cards: LegacyEffect instances of the effect rows, the dynamic card-table
// rows, control-changing auras sharing one permanent, the multiblock pseudo-cards, and life gain.
#pragma once

#include "duel/duel_types.h"

// Slot of a new effect instance of row effect_internal_card_id in the source player's slots, attached to
// (target player, target card) (255/-1 for a player-wide effect); -1 when the row is -1 or no slot is free.
// With source card -1 the bare instance is returned, in no zone.
int create_legacy_effect(int player, int source_card, int effect_internal_card_id, int target_player,
                         int target_card);
// Copies the row into the first free dynamic row (706 on) and answers its number; -1 and a system error
// when every one is used (there is one for each permanent a duel can hold).
int create_a_card_type(int internal_card_id);
void invalidate_dynamic_card_type(int internal_card_id);

// 1 when control aura (player, card), just attached to its permanent, takes control now; 0 when it waits.
int resolve_control_aura_conflict(int player, int card);
int find_matching_active_control_effect(int player, int card, int visited_player, int visited_card,
                                        int visited_internal_card_id);
int find_matching_inactive_control_effect(int player, int card, int visited_player, int visited_card,
                                          int visited_internal_card_id);
// 1 when the instance is a control aura: card id 44 or 234, or the ControlFX effect row.
int is_control_aura(int player, int card);

// The row behaviour of the multiblock pseudo-cards of a creature that blocks several attackers.
int card_317_legacy(int player, int card, int event);

// Raises the player's life and announces the gain.
void gain_life(int player, int amount);
