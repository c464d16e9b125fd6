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

// A Damage card as it was when a damage step removed it after it had dealt its damage. From then on its slot
// is free and a new card may take it at once (a response, a trigger), so whoever still needs the values of a
// dealt card reads them here.
struct DealtDamageRecord {
    int holder;               // the (player, slot) the card had
    int slot;
    int attached_to_player;   // its target (card -1: the player)
    int attached_to_card;
    uint32_t flags;
    int amount;
    int adjustment;
    int source_player;
    int source_card;
};
// The records are numbered in the order of removal from the program's start; the last DEALT_DAMAGE_LOG of
// them are kept.
constexpr int DEALT_DAMAGE_LOG = 1024;
uint64_t dealt_damage_record_count();
// Record number n, or null when it is not (or no longer) kept.
const DealtDamageRecord* dealt_damage_record(uint64_t n);
void kill_creatures_with_lethal_damage();

// Whole 55 ms units since the duel clock's base, less the adjustment.
int get_duel_time_units();
int get_duel_time_units_if_available();
int ClampIntToRange(int value, int low, int high);
