// Land types and colours as a card's colour-word and land-word changes rewrite them, the land-type tests of
// the rules and the target descriptions, and the landwalk masks.
#pragma once

#include "duel/duel_types.h"

// The card id of the basic land of each type index 1-5 (entries 0 and 6 unused); written at duel start.
extern int g_duel_special_land_card_ids[7];

int get_sleighted_color(int player, int card, int color_index);
int get_hacked_color(int player, int card, int land_type);
int get_card_color_after_hacks(int player, int card);
int is_basic_land(int player, int card);
int basic_land_matches_type_index(int internal_card_id, int type_index);
int card_has_basic_land_type(int player, int card, int land_type);
int is_basic_land_internal_card_id_of_color(int internal_card_id, int land_type);
int card_matches_excluded_land_type(int player, int card, int internal_card_id);
void get_landwalk_evasion_masks(int* player1_mask, int* player0_mask);
