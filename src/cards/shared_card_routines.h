// The routines of the card behaviours that the engine itself calls: putting a card into play without casting
// it (the duel's set-up), the protections of a source (every target choice), and the attack costs of the
// auras on a would-be attacker (the attack test). bind_card_behaviours hands them to the engine's table
// (duel/duel_card_routines.h).
#pragma once

#include "cards/creatures_shared.h"       // get_protections_from
#include "cards/enchantments_auras.h"     // check_attached_aura_can_pay_cost
#include "cards/enchantments_control.h"   // process_card_enters_play

// Hands the three routines to the engine (bind_card_behaviours does it; a test that plays cards without binding
// the table calls it itself).
void install_card_routines_in_engine();
