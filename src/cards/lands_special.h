// The lands of the first pool other than the basic ones: the land whose colour drifts, the land that softens
// damage, the quarry, the spire that draws at seven cards, the two works that rise as an artifact creature and
// the vault of artifact mana. Each is a mana source; where it has a second ability the choice between mana
// and that ability is a dialog, and a land asked for mana while a payment is made only makes mana.
#pragma once

#include "duel/duel_types.h"

// ---- what the special and expansion lands share ----------------------------------------------------------------
// Untapped, and not a creature that is still summoning sick (an animated land): the land may tap.
bool special_land_usable(const CardInstance& self);
// A payment is being made: a land with a second ability then only makes mana.
bool mana_payment_in_progress();
// The land's declared colourless mana goes to the pool and the land taps.
void land_makes_colorless(int player, int card);
// The sound of a land being played, outside the computer's simulation.
void land_played_sound();
// A land whose one ability taps it for amount mana of the colour: its answer to every event.
int plain_mana_land(int player, int card, int event, int colour, int amount);

int card_453(int player, int card, int event);  // one mana of a colour that changes after each use
int card_548(int player, int card, int event);  // prevents 1 damage to a creature
int card_348(int player, int card, int event);  // mana, or into the graveyard to destroy a land
int card_342(int player, int card, int event);  // mana, or a card with exactly seven in hand
int card_346(int player, int card, int event);  // mana, a 2/2 artifact creature, or +1/+1 to one
int card_649(int player, int card, int event);  // the same, back to land at end of turn
int card_347(int player, int card, int event);  // three mana for artifacts

// Callback of card_649's return to land: destroys an enchantment attached to the land that cannot enchant a
// land. The land is the one card_649 named just before the walk. Always 0.
int card_649_cleanup_attached_aura(int player, int card, int internal_card_id);
