// Routines of the card behaviours that the engine itself calls: putting a card into play without casting it
// (the duel's set-up puts the starting permanents into play with it, the duel screen's put-into-play command
// and the behaviours that reanimate, make tokens or copy use it too), and the attack-cost question over the
// auras of a would-be attacker.
#pragma once

// Puts the existing instance (player, card) into play without casting: no zone is left, no mana charged, no
// stack and no response window. The card hears the cast broadcast (108) and then resolves (113) on its own;
// trigger 219 (a card comes into play) is offered to the player whose turn it is and then to the other.
// Always 0; nothing for player or card -1. A copy creature with nothing to copy is killed instead.
int process_card_enters_play(int player, int card);

// A callback the engine's attack test runs over every card in play, with the would-be attacker as the event's
// subject and g_event_result 0 beforehand: an aura attached to the subject is asked whether the creature may
// attack (121, called directly); an aura that refuses by cancelling (g_spell_fizzled 1) adds one to
// g_event_result, and g_spell_fizzled is cleared again. Always 0.
int check_attached_aura_can_pay_cost(int player, int card, int internal_card_id);
