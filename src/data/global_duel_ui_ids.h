// The engine ids and defaults that InitializeDuelUiGlobalIds sets before each duel: the fixed-row count,
// the 45 effect-row ids, the seven display ids and a few defaults of the duel engine.
//
// The engine and the behaviour functions name effect rows through these globals, never by number.
#pragma once

#include <cstdint>

// The table's size in 72-byte units (1006 x 72); the row counts derive from it.
extern int g_card_data_bytes;
// The number of fixed rows (706), also the internal id of the first dynamic row.
extern int g_card_count;

// Effect rows, in table order (row 661 + i).
extern int g_damage_card_internal_card_id;          // 661 "Damage"
extern int LEGACY_EFFECT_PUMP;                       // 662 "PowerUp"
extern int g_duel_generated_internal_card_id_02;     // 663 "Unblockable"
extern int g_duel_generated_internal_card_id_03;     // 664 "AddAbility"
extern int g_duel_generated_internal_card_id_04;     // 665 "Sleighted"
extern int g_duel_generated_internal_card_id_05;     // 666 "Hacked"
extern int g_duel_generated_internal_card_id_06;     // 667 "Stoning"
extern int g_duel_generated_internal_card_id_07;     // 668 "TakeAbility"
extern int g_duel_generated_internal_card_id_08;     // 669 "NoAttack"
extern int g_draw_card_placeholder_internal_card_id; // 670 "DrawCard"
extern int g_duel_generated_internal_card_id_0a;     // 671 "Hunting"
extern int g_duel_generated_internal_card_id_0b;     // 672
extern int g_duel_generated_internal_card_id_0c;     // 673
extern int g_duel_generated_internal_card_id_0d;     // 674
extern int g_duel_generated_internal_card_id_0e;     // 675
extern int g_duel_generated_internal_card_id_0f;     // 676 "Generic"
extern int g_damage_effect_internal_card_id;         // 677
extern int g_duel_generated_internal_card_id_11;     // 678
extern int g_duel_generated_internal_card_id_12;     // 679 "Graveyard"
extern int g_stack_proxy_internal_card_id;           // 680 "Activation"
extern int g_duel_generated_internal_card_id_14;     // 681
extern int g_duel_generated_internal_card_id_15;     // 682
extern int g_duel_generated_internal_card_id_16;     // 683
extern int g_duel_generated_internal_card_id_17;     // 684
extern int g_duel_generated_internal_card_id_18;     // 685
extern int g_duel_generated_internal_card_id_19;     // 686 "Damage Legacy"
extern int g_duel_generated_internal_card_id_1a;     // 687
extern int g_duel_generated_iid_1b;                  // 688
extern int g_duel_generated_internal_card_id_1c;     // 689
extern int g_duel_generated_internal_card_id_1d;     // 690
extern int g_duel_generated_internal_card_id_1e;     // 691
extern int g_duel_generated_internal_card_id_1f;     // 692
extern int g_duel_generated_internal_card_id_20;     // 693
extern int g_duel_generated_iid_21;                  // 694
extern int g_duel_generated_internal_card_id_22;     // 695
extern int g_duel_generated_internal_card_id_23;     // 696
extern int g_duel_generated_internal_card_id_24;     // 697
extern int g_duel_generated_internal_card_id_25;     // 698
extern int g_duel_generated_internal_card_id_26;     // 699
extern int g_control_aura_special_internal_card_id;  // 700 "ControlFX"
extern int g_duel_generated_internal_card_id_28;     // 701
extern int g_duel_generated_internal_card_id_29;     // 702
extern int g_duel_generated_internal_card_id_2a;     // 703
extern int g_control_aura_legacy_internal_card_id;   // 704
extern int g_duel_generated_internal_card_id_2c;     // 705

// The 45 effect-row globals in table order, for code that walks them.
extern int* const g_effect_row_id_globals[45];

// Display card ids of the pseudo-cards (901-907); 907 is on no row (the duel screen's multiblock card).
extern int g_damage_display_internal_card_id;      // 901
extern int g_legacy_display_internal_card_id;      // 902
extern int g_effect_display_internal_card_id;      // 903
extern int g_card_back_display_internal_card_id;   // 904
extern int g_hunting_display_internal_card_id;     // 905
extern int g_activation_display_internal_card_id;  // 906
extern int g_multiblock_display_internal_card_id;  // 907

// 1 when the whole deck plays.
extern int g_duel_deck_unrestricted;
// Scales the computer opponent's search time limit (limit x scale / 5); 5 until the first initialisation.
extern int g_game_time_scale;

// Globals of the duel engine that InitializeDuelUiGlobalIds resets. They live here, below the engine, which
// reads and sets them through this header.
extern int g_ai_combat_value_weights[4];
extern int g_produced_mana_card;
extern int g_produced_mana_color_valid;
extern int g_produced_mana_color;
extern int g_other_player;
extern int g_adventure_duel_internal_card_id;
extern int g_response_card_type_mask;

// Sets g_card_count = g_card_data_bytes / 72 - CARD_DYNAMIC_ROWS; effect-row global i to g_card_count - 45 + i;
// the display ids to 901-907; g_ai_combat_value_weights to {8, 8, 12, 12}; the three produced-mana
// globals to -1; g_other_player to 1; g_adventure_duel_internal_card_id to -1; g_response_card_type_mask
// to 48 (instant or interrupt); g_duel_deck_unrestricted to 1; g_game_time_scale to 2. Called by the
// adventure's start-up and each adventure run, by the duel launch and by the duel's entry.
void InitializeDuelUiGlobalIds();
