// The artifact creatures whose body is decided during the duel: the clayshaper takes one of three shapes when
// it enters, the golem splits seven points between power and toughness (and may split them again in its
// controller's upkeep), and the hivefather turns its counters into flying drone tokens and takes drones back
// as counters. The first two keep their shape in a dynamic card-table row that the instance uses in place of
// its printed row; the hivefather's drones name it in their source fields.
#pragma once

int card_394(int player, int card, int event);  // wall, flyer or fighter
int card_538(int player, int card, int event);  // power n, toughness 7 - n
int card_544(int player, int card, int event);  // counters and drone tokens
int card_654(int player, int card, int event);  // the drone token

// The drones of the hivefather (player, card) in play that were made before this turn.
int count_card_654_attached_to_card_544(int player, int card);
// The counter half of turning a counter into a drone (the drone comes when the ability resolves). Always 0.
int card_544_remove_counter_to_make_card_654(int player, int card);
// The choice of a drone to take back as a counter; (player, card) is the ability's proxy, whose source is
// g_card_on_stack_controller / g_card_on_stack. Always 0.
int card_544_reabsorb_card_654(int player, int card);
// A drone for the hivefather named by g_card_on_stack_controller / g_card_on_stack enters play under the
// player's control. Always 0.
int card_544_create_card_654(int player);
