// The promotional cards whose effects are drawn at random: the hunter of a kind drawn from the opponent's
// library, the creature that taps X creatures at random, the creature whose ability does one of twenty things
// to a random creature, and the spell of X random effects out of sixteen.
#pragma once

#include "duel/duel_types.h"

// The partner of a creature kind code (the two codes of one kind), -1 for a code without one.
int card_451_paired_monster(int code);
// 1 when a creature in play of either player of the kind (or its partner) is open to the card.
int card_451_target_available(int player, int card, int code);
// From the start position on (and then from the top) the first creature card of the player's library: its kind
// code; g_event_result holds its row (-1 and answer 0 when none).
int card_451_find_library_monster(int player, int start);
int card_451_random_library_monster(int player);
// The hunter's marker (row 671) on the card itself, holding the hunted kind: its slot, -1 when none.
int create_card_451_legacy(int player, int card, int code);

// 1 when a creature in play of either player is open to the card.
int card_449_has_target_available(int player, int card);
// Taps up to count creatures drawn at random without repetition; a tapped creature of the kinds 86 and 87 also
// stays tapped through its next untap step. Answers the number tapped.
int card_449_apply_effect(int player, int card, int count);
int card_448_apply_effect(int player, int card, int effect);

// The row type masks of the spell's sixteen effects (0x100: the players may be chosen too).
extern const int card_447_target_type_masks[16];
int card_447_build_candidates(int player, int card, CardTargetPair* list, int type_mask);
int card_447_apply_effect(int player, int card, int effect);
// A callback over the cards in play: a creature is destroyed, the dead go, then an artifact or enchantment is
// destroyed. Always 0.
int card_447_destroy_creatures_then_artifacts_and_enchantments(int player, int card, int internal_card_id);

int card_451(int player, int card, int event);
int card_449(int player, int card, int event);
int card_448(int player, int card, int event);
int card_447(int player, int card, int event);
