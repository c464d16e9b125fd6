// Expansion creatures whose controller's upkeep brings a task, a price or a change of sides, and one that
// takes control of a smaller creature while it stays tapped.
//
// The upkeep tasks use the upkeep-trigger form (zelk_vemb_shared.h) and act on 134 through their proxy; the
// upkeep prices declare their cost on 133 and settle it on 4 (and 134 when it was not paid).
#pragma once

int card_256(int player, int card, int event);  // upkeep: an opposing creature gains grovewalk
int card_271(int player, int card, int event);  // upkeep: give up a land (an isle costs 3 life); no lands, it dies
int card_272(int player, int card, int event);  // upkeep: 1 damage to its controller (two rows)
int card_283(int player, int card, int event);  // upkeep: goes to the player with more life
int card_368(int player, int card, int event);  // upkeep: give up an artifact, or be tapped and take 2 damage
int card_420(int player, int card, int event);  // destroys lands; upkeep: 3 black or tapped and lose a land
int card_433(int player, int card, int event);  // controls a smaller creature while tapped

// The computer's pick of a creature of the human for card_256: out = {g_active_player, slot}, slot -1 when
// none. Always 0.
int select_card_256_target(int player, int card, int* out);
// The computer's land of the player to give up: out = {player, slot}. Lands making a colour of prefer go
// first, lands making none of keep before those that do. 1, or 0 when the player has no land.
int select_ai_land_to_sacrifice(int player, int* out, int prefer, int keep);
