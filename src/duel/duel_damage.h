// Damage is never dealt at once: a source makes a Damage card (an instance of the Damage effect row aimed
// at its target) and marks damage as pending; the damage step announces the pending cards, opens the
// damage-prevention window, has them deal their damage, removes them and kills every creature whose damage
// has reached its toughness.
#pragma once

#include "duel/duel_types.h"

// Per turn: [player][slot][damaged player] = {damage dealt, source row type bits, 0, 0}; slot 150 holds the
// per-player marks (player 1's entry: an artifact damaged that player; player 0's: another source did).
extern int32_t g_damage_accumulators[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS][DUEL_PLAYERS][4];
// The duel clock of the time units: the base tick and the milliseconds left out.
extern uint64_t g_duel_tick_base;
extern int g_duel_tick_adjustment;

// Slot of a new Damage card aimed at (target player, target card or -1 for the player), or -1 when none is
// made (amount below 1, no target or source player, or no free slot).
int damage_creature(int target_player, int target_card, int amount, int source_player, int source_card);
int damage_player(int target_player, int amount, int source_player, int source_card);
int has_pending_damage(int player, int card);
int has_effect_source_type(int player, int card, int type_mask);

// The damage step; nothing when no damage is pending.
void process_damage_prevention();

void kill_creatures_with_lethal_damage();

// Whole 55 ms units since the duel clock's base, less the adjustment.
int get_duel_time_units();
int get_duel_time_units_if_available();
int ClampIntToRange(int value, int low, int high);
