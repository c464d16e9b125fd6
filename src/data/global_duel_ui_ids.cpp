// InitializeDuelUiGlobalIds and the ids and defaults it owns.
#include "data/global_duel_ui_ids.h"

#include "data/carddata.h"

// The only input of InitializeDuelUiGlobalIds, which reads it and does not write it. With 1006
// rows of 72 bytes it starts at 72432.
int g_card_data_bytes = CARD_TABLE_ROWS * CARD_STORED_ROW_BYTES;
int g_card_count = CARD_FIXED_ROWS;

// These 45 starting ids run without a gap from 661 to 705 and equal what InitializeDuelUiGlobalIds
// computes for the default table size. They are variables because another g_card_data_bytes moves
// all of them together at the next call; an id copied before that call would then name a different
// row.
int g_damage_card_internal_card_id = 661;
int LEGACY_EFFECT_PUMP = 662;
int g_duel_generated_internal_card_id_02 = 663;
int g_duel_generated_internal_card_id_03 = 664;
int g_duel_generated_internal_card_id_04 = 665;
int g_duel_generated_internal_card_id_05 = 666;
int g_duel_generated_internal_card_id_06 = 667;
int g_duel_generated_internal_card_id_07 = 668;
int g_duel_generated_internal_card_id_08 = 669;
int g_draw_card_placeholder_internal_card_id = 670;
int g_duel_generated_internal_card_id_0a = 671;
int g_duel_generated_internal_card_id_0b = 672;
int g_duel_generated_internal_card_id_0c = 673;
int g_duel_generated_internal_card_id_0d = 674;
int g_duel_generated_internal_card_id_0e = 675;
int g_duel_generated_internal_card_id_0f = 676;
int g_damage_effect_internal_card_id = 677;
int g_duel_generated_internal_card_id_11 = 678;
int g_duel_generated_internal_card_id_12 = 679;
int g_stack_proxy_internal_card_id = 680;
int g_duel_generated_internal_card_id_14 = 681;
int g_duel_generated_internal_card_id_15 = 682;
int g_duel_generated_internal_card_id_16 = 683;
int g_duel_generated_internal_card_id_17 = 684;
int g_duel_generated_internal_card_id_18 = 685;
int g_duel_generated_internal_card_id_19 = 686;
int g_duel_generated_internal_card_id_1a = 687;
int g_duel_generated_iid_1b = 688;
int g_duel_generated_internal_card_id_1c = 689;
int g_duel_generated_internal_card_id_1d = 690;
int g_duel_generated_internal_card_id_1e = 691;
int g_duel_generated_internal_card_id_1f = 692;
int g_duel_generated_internal_card_id_20 = 693;
int g_duel_generated_iid_21 = 694;
int g_duel_generated_internal_card_id_22 = 695;
int g_duel_generated_internal_card_id_23 = 696;
int g_duel_generated_internal_card_id_24 = 697;
int g_duel_generated_internal_card_id_25 = 698;
int g_duel_generated_internal_card_id_26 = 699;
int g_control_aura_special_internal_card_id = 700;
int g_duel_generated_internal_card_id_28 = 701;
int g_duel_generated_internal_card_id_29 = 702;
int g_duel_generated_internal_card_id_2a = 703;
int g_control_aura_legacy_internal_card_id = 704;
int g_duel_generated_internal_card_id_2c = 705;

// Position is meaning here: entry i receives the id of effect row i, so swapping two entries would
// swap the rows their globals name. The pointers are const but the ints behind them are not, which
// lets the initialiser write through the table.
int* const g_effect_row_id_globals[45] = {
    &g_damage_card_internal_card_id,       &LEGACY_EFFECT_PUMP,
    &g_duel_generated_internal_card_id_02, &g_duel_generated_internal_card_id_03,
    &g_duel_generated_internal_card_id_04, &g_duel_generated_internal_card_id_05,
    &g_duel_generated_internal_card_id_06, &g_duel_generated_internal_card_id_07,
    &g_duel_generated_internal_card_id_08, &g_draw_card_placeholder_internal_card_id,
    &g_duel_generated_internal_card_id_0a, &g_duel_generated_internal_card_id_0b,
    &g_duel_generated_internal_card_id_0c, &g_duel_generated_internal_card_id_0d,
    &g_duel_generated_internal_card_id_0e, &g_duel_generated_internal_card_id_0f,
    &g_damage_effect_internal_card_id,     &g_duel_generated_internal_card_id_11,
    &g_duel_generated_internal_card_id_12, &g_stack_proxy_internal_card_id,
    &g_duel_generated_internal_card_id_14, &g_duel_generated_internal_card_id_15,
    &g_duel_generated_internal_card_id_16, &g_duel_generated_internal_card_id_17,
    &g_duel_generated_internal_card_id_18, &g_duel_generated_internal_card_id_19,
    &g_duel_generated_internal_card_id_1a, &g_duel_generated_iid_1b,
    &g_duel_generated_internal_card_id_1c, &g_duel_generated_internal_card_id_1d,
    &g_duel_generated_internal_card_id_1e, &g_duel_generated_internal_card_id_1f,
    &g_duel_generated_internal_card_id_20, &g_duel_generated_iid_21,
    &g_duel_generated_internal_card_id_22, &g_duel_generated_internal_card_id_23,
    &g_duel_generated_internal_card_id_24, &g_duel_generated_internal_card_id_25,
    &g_duel_generated_internal_card_id_26, &g_control_aura_special_internal_card_id,
    &g_duel_generated_internal_card_id_28, &g_duel_generated_internal_card_id_29,
    &g_duel_generated_internal_card_id_2a, &g_control_aura_legacy_internal_card_id,
    &g_duel_generated_internal_card_id_2c,
};

// Unlike the effect rows, these ids do not depend on the table size. The initialiser writes the
// same literals back, so a change here needs the same change there.
int g_damage_display_internal_card_id = 901;
int g_legacy_display_internal_card_id = 902;
int g_effect_display_internal_card_id = 903;
int g_card_back_display_internal_card_id = 904;
int g_hunting_display_internal_card_id = 905;
int g_activation_display_internal_card_id = 906;
int g_multiblock_display_internal_card_id = 907;

int g_duel_deck_unrestricted = 1;
// The initialiser replaces this 5 with 2. By the header's formula, a limit of 100 stays 100 at
// scale 5 and becomes 40 at scale 2.
int g_game_time_scale = 5;

int g_ai_combat_value_weights[4] = {8, 8, 12, 12};
int g_produced_mana_card = -1;
int g_produced_mana_color_valid = -1;
int g_produced_mana_color = -1;
int g_other_player = 1;
int g_adventure_duel_internal_card_id = -1;
int g_response_card_type_mask = CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT;

// Rebuilds the ids from the table size and puts the defaults back, so whatever a previous duel
// left in the globals written here does not reach the next one. Repeated calls with the same
// g_card_data_bytes give the same result.
void InitializeDuelUiGlobalIds()
{
    // Integer division drops a partial row at the end. 72432 / 72 gives 1006 rows, and taking off
    // the 300 dynamic ones leaves 706.
    int rows = g_card_data_bytes / CARD_STORED_ROW_BYTES;
    g_card_count = rows - CARD_DYNAMIC_ROWS;
    // The effect rows are the last fixed rows, so the ids end at g_card_count - 1: with 706, i = 0
    // gives 661 and i = 44 gives 705. g_card_count must be set first, and CARD_EFFECT_ROWS may not
    // exceed the 45 entries of the table.
    for (int i = 0; i < CARD_EFFECT_ROWS; ++i) *g_effect_row_id_globals[i] = g_card_count - CARD_EFFECT_ROWS + i;
    g_damage_display_internal_card_id = 901;
    g_legacy_display_internal_card_id = 902;
    g_effect_display_internal_card_id = 903;
    g_card_back_display_internal_card_id = 904;
    g_hunting_display_internal_card_id = 905;
    g_activation_display_internal_card_id = 906;
    g_multiblock_display_internal_card_id = 907;
    g_ai_combat_value_weights[0] = 8;
    g_ai_combat_value_weights[1] = 8;
    g_ai_combat_value_weights[2] = 12;
    g_ai_combat_value_weights[3] = 12;
    g_produced_mana_card = -1;
    g_produced_mana_color_valid = -1;
    g_produced_mana_color = -1;
    g_other_player = 1;
    g_adventure_duel_internal_card_id = -1;
    g_response_card_type_mask = CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT;
    g_duel_deck_unrestricted = 1;
    g_game_time_scale = 2;
}
