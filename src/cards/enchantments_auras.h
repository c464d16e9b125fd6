// Routines the auras share, and the auras that are nothing but one of them. Every aura here follows the same
// life: 116 asks whether a creature it may enchant exists (in play, either side, no protection from the aura),
// 108 about itself chooses it, 113 checks it again and attaches, or kills the aura when it became illegal.
#pragma once

// A callback the engine's attack test runs over every card in play, with the would-be attacker as the event's
// subject and g_event_result 0 beforehand: an aura attached to the subject is asked whether the creature may
// attack (121, called directly); an aura that refuses by cancelling (g_spell_fizzled 1) adds one to
// g_event_result, and g_spell_fizzled is cleared again. Always 0.
int check_attached_aura_can_pay_cost(int player, int card, int internal_card_id);

// 1 when something in play (an aura, a lasting effect, a damage card) is already attached to the first stored
// target of (player, card).
int is_selected_target_already_attached(int player, int card);

// The computer's most valuable tapped permanent of the player of one type (0x40 artifact, 2 creature, 1 land):
// its slot, -1 when none (or for another type or player -1). Ties go to the lower slot.
int choose_best_tapped_permanent_for_ai(int player, int type);

// The whole behaviour of an aura that grants its creature the ability bits. Answers 0, except to 116.
int generic_creature_ability_aura(int player, int card, int event, int ability_bits);

// The whole behaviour of an aura that changes its creature's power and toughness by (power, toughness). A
// harmful aura (power + toughness below 0) is steered to the opponent's creatures. Answers 0, except to 116.
int generic_creature_stat_aura(int player, int card, int event, int power, int toughness);

int card_101(int player, int card, int event);  // +2/+1
int card_102(int player, int card, int event);  // -2/-1
int card_129(int player, int card, int event);  // +1/+2
int card_148(int player, int card, int event);  // +3/+3
int card_464(int player, int card, int event);  // +2/+2
int card_465(int player, int card, int event);  // +2/-2
