// The two expansion sorceries that act on the ante (the ante moves they use are in zelk_ante_shared.h).
#pragma once

int card_419(int player, int card, int event);  // a player's ante onto the caster's library, its top card staked
int card_421(int player, int card, int event);  // each player antes its next card
