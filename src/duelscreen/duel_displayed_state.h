// The displayed duel state: the copy of the engine's card table and zones that every duel window draws from,
// its refresh (which answers whether anything shown changed), the routing of each card to the windows that
// must show it, the accessors the windows read through, and the comparison that decides whether a card
// window repaints.
#pragma once

#include <cstdint>

#include "duel/duel_types.h"
#include "win32/win32_compat.h"

constexpr int DISPLAYED_LIST_ENTRIES = 500;
constexpr int DISPLAYED_STACK_ENTRIES = 32;
constexpr int DISPLAYED_PHASES = 38;

struct DisplayedStackEntry {
    int32_t source_player;
    int32_t source_card;
    int32_t targets[DUEL_TARGET_PAIRS][2];
    int32_t target_count;
};
static_assert(sizeof(DisplayedStackEntry) == 172);

extern CardInstance global_displayed_card_instances[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS];

// The cached copies, one entry per player (0 the human, 1 the computer).
struct DisplayedZones {
    int32_t active_cards_count[2];
    int32_t life[2];
    int32_t poison[2];
    int32_t card_431_state[2];
    int32_t raw_mana[2][7];
    int32_t graveyard[2][DISPLAYED_LIST_ENTRIES];
    int32_t graveyard_count[2];
    int32_t exile[2][DISPLAYED_LIST_ENTRIES];
    int32_t exile_count[2];
    int32_t library[2][DISPLAYED_LIST_ENTRIES];
    int32_t library_count[2];
    DisplayedStackEntry stack[DISPLAYED_STACK_ENTRIES];
    int32_t stack_count;
    int32_t ante[2][DUEL_ANTE_ENTRIES];
    int32_t ante_count[2];
    int32_t phase_stops[2][DISPLAYED_PHASES];
    int32_t response_state;
};
extern DisplayedZones g_duel_displayed;

// The start values a duel's main window sets when it is created and when a duel starts: lives, poison,
// card_431 states and mana 0, library counts 1, graveyard, exile and stack counts 0.
void reset_duel_display_caches();

// Copies the engine's state into the displayed state; nonzero when anything the change test covers differs.
int refresh_duel_display_cache();
// The refresh and its distribution to the zone windows (flags: 0 or bits 0x10/0x20 re-route the cards,
// 0 or 0x20 also brings the card-holding windows up to date). The first argument is not used.
void notify_duel_action(void* ignored, int flags);
// Empties a hand or territory window of its card windows at once, and has the next notify route every card
// again. Every reset of a zone window goes through here: the routing sends a card only when the board changed,
// so a window emptied behind its back (or a reset that arrived after the cards were routed, as a posted one
// does) would stay empty until the next change.
void reset_duel_zone_window(HWND window);

// 1 when (player, card) is not a displayed slot (player above 1 or slot above 150, both taken unsigned).
int displayed_card_indices_invalid(int player, int card);
// Copies the 300-byte displayed record into buffer: 1, or 0 for a null buffer or invalid indices.
int copy_displayed_card_snapshot(void* buffer, int player, int card);
// 1 when the two records draw the same (internal id, shown state bits, damage, power, toughness, mana and
// card colours, blocking, data word, counters, highlight, linked id, untap status, kill code).
int card_snapshots_match_for_redraw(const CardInstance* old_record, const CardInstance* new_record);
int card_snapshots_match_ability_icons(const CardInstance* old_record, const CardInstance* new_record);
// The bits of the fields that differ (bit 0 alone when the internal ids differ), written to the debug log.
uint32_t log_card_snapshot_changes(const CardInstance* old_record, const CardInstance* new_record);
extern int g_duel_repaint_trace;  // nonzero: a mismatch of the redraw test is logged

// ---- accessors (default for invalid indices) ---------------------------------------------------------------------
int get_displayed_card_internal_id(int player, int card);     // -1
int get_displayed_card_id(int player, int card);              // -1
int get_displayed_card_type(int player, int card);            // 0
int get_displayed_card_mana_source_flag(int player, int card);
uint32_t get_displayed_card_state(int player, int card);
int is_displayed_card_owned_by_opponent(int player, int card);  // -1
int is_displayed_card_targetted(int player, int card);
int is_displayed_card_untargetable(int player, int card);
uint32_t get_displayed_card_display_flags(int player, int card);
uint32_t get_displayed_card_title_flags(int player, int card);
int get_displayed_card_blocking(int player, int card);
int get_displayed_card_color_flags(int player, int card);
int get_displayed_card_mana_color(int player, int card);
uint32_t get_displayed_card_regen_status(int player, int card);
int get_displayed_card_damage_on_card(int player, int card);
int get_displayed_card_power(int player, int card);
int get_displayed_card_toughness(int player, int card);
void get_displayed_card_counter_power_toughness(int player, int card, int* power, int* toughness);
int get_displayed_card_special_counter_count(int player, int card);
void get_displayed_card_standard_counters(int player, int card, int* c1, int* c2, int* c3, int* c4, int* c5);
int get_displayed_card_special_counters(int player, int card);
int get_displayed_card_eot_toughness(int player, int card);
uint32_t get_displayed_card_untap_status(int player, int card);
int get_displayed_card_kill_code(int player, int card);
int get_displayed_card_base_internal_id(int player, int card);      // -1
int get_displayed_card_original_internal_id(int player, int card);  // -1
void get_displayed_card_parent(int* out, int player, int card);
int get_displayed_card_display_pic_info(int* out, int player, int card);  // -1
int get_displayed_player_card_counts(int* out);

// The live table, without the guard or the lock, for the few places that must see the live record.
int get_card_internal_id(int player, int card);
int get_original_internal_card_id(int player, int card);
int get_card_id(int player, int card);
