// The board, as the two keepers of a whole board hold it: the casting's record, which puts the board back when a
// casting is called off (duel_casting_board.h), and the computer's search snapshot, which puts it back after each
// trial (duel_ai_support.h). Both keep the same pieces from this one list: a global that the rules code comes to
// change while a card is cast, paid for or resolved joins the list here, and neither keeper can go without it.
//
// Each keeper also holds the instance table and the zones, in its own way (the casting's record only the slots and
// entries in use, the search's snapshot all of them), and the dynamic card rows written, below; the search's
// snapshot adds the turn's own flow (the phase, the stops, the spell being cast), which a called-off casting leaves
// to its callers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "data/carddata.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

// PIECE(member, global): each piece kept whole, under the member's name, as large as its global.
#define DUEL_BOARD_PIECES(PIECE)                                                     \
    PIECE(ante_cards, global_ante_cards)                                             \
    PIECE(raw_mana_available, g_raw_mana_available)                                  \
    PIECE(special_mana_pool, g_special_mana_pool)                                    \
    PIECE(raw_mana_available_hex, g_raw_mana_available_hex)                          \
    PIECE(mana_color_conversions, g_mana_color_conversions)                          \
    PIECE(basiclandtypes_controlled, g_basiclandtypes_controlled)                    \
    PIECE(mana_pool_colorless_components, g_mana_pool_colorless_components)          \
    PIECE(mana_cost_modifiers_by_color, g_mana_cost_modifiers_by_color)              \
    PIECE(ai_mana_demand_by_color, g_ai_mana_demand_by_color)                        \
    PIECE(creature_power_by_color, g_creature_power_by_color)                        \
    PIECE(creature_toughness_by_color, g_creature_toughness_by_color)                \
    PIECE(life, g_life)                                                              \
    PIECE(poison_counters, g_poison_counters)                                        \
    PIECE(card_types_in_play, g_card_types_in_play)                                  \
    PIECE(graveyard_card_types, g_graveyard_card_types)                              \
    PIECE(duel_summary, g_duel_summary)                                              \
    PIECE(timestamp_player, TENTATIVE_timestamp_player)                              \
    PIECE(timestamp_card, TENTATIVE_timestamp_card)                                  \
    PIECE(stack_data, g_stack_data)                                                  \
    PIECE(stack_cards, global_stack_cards)                                           \
    PIECE(stack_damage_targets, global_stack_damage_targets)                         \
    PIECE(stack_trigger_condition, g_stack_trigger_condition)                        \
    PIECE(stack_prompt_flags, g_stack_prompt_flags)                                  \
    PIECE(stack_action_codes, g_stack_action_codes)                                  \
    PIECE(stack_size, g_stack_size)                                                  \
    PIECE(damage_accumulators, g_damage_accumulators)                                \
    PIECE(killed_card_handler, pending_killed_card_handler)                          \
    PIECE(player_special_effect_flags, g_player_special_effect_flags)                \
    PIECE(card_431_active, g_card_431_active)                                        \
    PIECE(battlefield_extra_ability_flags, g_battlefield_extra_ability_flags)        \
    PIECE(attacking_creature_count, g_attacking_creature_count)                      \
    PIECE(extra_turn_request, g_extra_turn_request)                                  \
    PIECE(duel_extra_turn_player, g_duel_extra_turn_player)                          \
    PIECE(hand_count_adjustment, g_hand_count_adjustment)                            \
    PIECE(draw_replaced, g_draw_replaced)                                            \
    PIECE(to_graveyard_offers_ended, g_to_graveyard_offers_ended)

struct DuelBoardPieces {
#define DUEL_BOARD_MEMBER(member, global) std::remove_cvref_t<decltype(global)> member;
    DUEL_BOARD_PIECES(DUEL_BOARD_MEMBER)
#undef DUEL_BOARD_MEMBER
};
static_assert(std::is_trivially_copyable_v<DuelBoardPieces>);

// Copies every piece into / out of the record. Never allocates.
void save_duel_board_pieces(DuelBoardPieces* pieces);
void restore_duel_board_pieces(const DuelBoardPieces* pieces);

// The dynamic card rows written (g_dynamic_rows_written), with the behaviour each answers to (duel_row_behaviour_is):
// a row put back is the card it was. Only the rows written are copied: most duels use a few of the rows, which are
// there for a board full of copies, and the search saves and restores many times a trial. A restore frees again
// every row written since.
struct DuelBoardRows {
    int32_t written;
    CardData rows[CARD_DYNAMIC_ROWS];
    const char* names[CARD_DYNAMIC_ROWS];
};
static_assert(std::is_trivially_copyable_v<DuelBoardRows>);

void save_duel_board_rows(DuelBoardRows* rows);
void restore_duel_board_rows(const DuelBoardRows* rows);
