// The expansion sorceries that move artifacts and creatures between graveyard, library, hand and play, or
// sweep artifacts: artifacts of a graveyard onto the library, an artifact back to hand, a creature from the
// graveyard into play, every artifact destroyed, and an artifact traded for one from the library.
#pragma once

int card_358(int player, int card, int event);  // artifacts of a player's graveyard onto that library
int card_154(int player, int card, int event);  // an artifact card of the caster's graveyard to hand
int card_151(int player, int card, int event);  // a creature card of the caster's graveyard into play
int card_161(int player, int card, int event);  // every artifact destroyed
int card_361(int player, int card, int event);  // an artifact sacrificed for one of the library

// The converted cost these sorceries count: the generic cost of a row with no coloured cost and no X, else 1.
int artifact_converted_cost(int internal_card_id);
