/*
 * Registers the duel engine's globals with the saved-game code, each by save identifier, address,
 * byte size and an optional check. bind_duel_save_variables builds the table of them in one call
 * and hands it to save_bind_variables. The checks look only at raw stored bytes and return 1 or 0,
 * so they can refuse a block without touching the live globals. The static assertions tie the
 * instance layout and slot count to the constants of the save format.
 */
#include "duel/duel_handoff.h"
#include "duel/duel_save_variables.h"

#include <cstddef>
#include <cstring>

#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "data/savegame.h"
#include "duel/duel.h"
#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_responses.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

int g_creature_count_summary[2] = {0, 0};
int g_current_spell_state = 0;

// The stored record of an instance is the record itself: the loaders recount from it at these places.
static_assert(sizeof(CardInstance) == SAVE_INSTANCE_BYTES);
// The loaders find the card id by its byte offset, so a field added ahead of internal_card_id
// stops the build here until the save constant agrees.
static_assert(offsetof(CardInstance, internal_card_id) == SAVE_INSTANCE_INTERNAL_ID_OFFSET);
// The slot count sets how far apart the two players' rows lie in the stored array. With another
// count, player 1's first record would be looked for at the wrong place.
static_assert(DUEL_INSTANCE_SLOTS == SAVE_INSTANCE_SLOTS);

namespace {

// Treats the block as a flat run of int pairs, card id then count, for both players' deck lists
// together. The first value out of range ends the walk with 0, which refuses the whole block.
int check_initial_library(const uint8_t* bytes)
{
    // Pair i occupies ints 2i and 2i + 1, so pair 3 is read from ints 6 and 7. save_stored is
    // given an element index, not a byte offset.
    for (size_t i = 0; i < static_cast<size_t>(DUEL_PLAYERS) * DUEL_DECK_LIST_PAIRS; ++i) {
        // Card ids index the card records; counts weigh the random draws of the lists.
        if (!save_in_range(save_stored<int32_t>(bytes, static_cast<int>(2 * i)), -1, 1999) || !save_in_range(save_stored<int32_t>(bytes, static_cast<int>(2 * i + 1)), 0, 1000)) return 0;
    }
    return 1;
}

// Highest internal card id a saved field may hold. The checks take inclusive bounds, so this is
// the last row and not the row count: with 100 rows the limit would be 99.
constexpr int kLastRow = CARD_SAVED_TABLE_ROWS - 1;
// Highest instance slot a saved reference may name, again inclusive. STACK_SIZE and
// ACTIVE_CARDS_COUNT use the full table size instead, because a count may equal the size while an
// index may not.
constexpr int kLastSlot = DUEL_INSTANCE_SLOTS - 1;

// Serves both STACK_CARDS and STACK_DAMAGE_TARGETS, whose entries are a player and an instance
// slot side by side. Both arrays therefore have to keep DUEL_STACK_ENTRIES pairs of 32-bit ints.
int check_stack_pairs(const uint8_t* bytes)
{
    // All entries are tested, not only those below the saved stack size, because a check is given
    // its own variable's bytes alone. The halves are judged separately: (1, -1) passes, and (2, 0)
    // fails on the player.
    for (size_t i = 0; i < static_cast<size_t>(DUEL_STACK_ENTRIES); ++i)
        if (!save_in_range(save_stored<int32_t>(bytes, static_cast<int>(2 * i)), -1, 1) || !save_in_range(save_stored<int32_t>(bytes, static_cast<int>(2 * i + 1)), -1, kLastSlot)) return 0;
    return 1;
}

// Builds one table row. The size comes from sizeof, so the variable has to be the object or array
// itself: a pointer would register only the pointer's own bytes. A check with commas in its
// template arguments needs parentheses around it, since the preprocessor would split
// save_check_ints<1, 0, 1> into three arguments and BIND would get five instead of three.
#define BIND(name, variable, check) \
    {SAVE_VAR_##name, &(variable), static_cast<int32_t>(sizeof(variable)), check, nullptr, nullptr}

}  // namespace

// Walks both players' instance slots as one flat array and limits three fields to their tables:
// the card id, the base card id and the timestamp index. Other fields are taken as they are.
int duel_save_check_instances(const uint8_t* bytes)
{
    for (size_t i = 0; i < static_cast<size_t>(DUEL_PLAYERS) * DUEL_INSTANCE_SLOTS; ++i) {
        // A local copy of one record. The index counts records, so i = DUEL_INSTANCE_SLOTS is
        // player 1's first slot.
        const CardInstance instance = save_stored<CardInstance>(bytes, static_cast<int>(i));
        // This comes before the -1 test so that other negative ids, such as -2, are refused and
        // not mistaken for an unused slot.
        if (!save_in_range(instance.internal_card_id, -1, kLastRow)) return 0;
        // An id of -1 means the slot holds no card. Its remaining fields are not judged, so
        // leftovers in them do not make the block fail.
        if (instance.internal_card_id == -1) continue;
        // Both may be -1 even when the card itself is present. The timestamp bound is the last
        // entry of the tables saved as TIMESTAMP_PLAYER and TIMESTAMP_CARD, so an accepted index
        // does not point past them.
        if (!save_in_range(instance.base_internal_card_id, -1, kLastRow) ||
            !save_in_range(instance.timestamp_index, -1, DUEL_TIMESTAMP_ENTRIES - 1))
            return 0;
    }
    return 1;
}

int duel_save_check_zone_lists(const uint8_t* bytes)
{
    // Graveyards, exile and libraries share this check, so the three arrays must keep the same
    // shape; the ante cards have another length and their own check. A -1 is accepted at any
    // position, also between card ids.
    return save_check_ints<DUEL_PLAYERS * DUEL_ZONE_ENTRIES, -1, kLastRow>(bytes);
}

// Adding a saved variable takes a SAVE_VAR_ identifier, a row here and, where the value indexes or
// counts a table, a check with matching bounds. A null check leaves the value without a range test
// here.
void bind_duel_save_variables()
{
    // A local array, gone when the function returns, so save_bind_variables has to finish with the
    // rows or copy them before that. The addresses inside the rows are those of globals and stay
    // valid.
    const SaveVariableBinding bindings[] = {
        BIND(INITIAL_LIBRARY, g_initial_library, check_initial_library),
        BIND(TARGET_PLAYER_CHOICE, g_target_player_choice, nullptr),
        BIND(RECORDED_ACTION_CONTROLLER, g_recorded_action_controller, nullptr),
        BIND(RECORDED_ACTION_PHASE, g_recorded_action_phase, nullptr),
        BIND(STOP_PHASE, g_stop_phase, nullptr),
        BIND(STOP_PHASE_PLAYER, g_stop_phase_player, nullptr),
        BIND(RECORDED_ACTION_PLAYER, g_recorded_action_player, nullptr),
        BIND(PHASE_STOP_SUPPRESSED, g_phase_stop_suppressed, nullptr),
        BIND(AI_ACTION_REPLAY_AVAILABLE, g_ai_action_replay_available, nullptr),
        BIND(AI_COMBAT_SIMULATION_ACTIVE, g_ai_combat_simulation_active, nullptr),
        BIND(RESPONSE_CARD_TYPE_MASK, g_response_card_type_mask, nullptr),
        BIND(RESPONSE_ACTION_MASK, g_response_action_mask, nullptr),
        BIND(RESPONSE_SELECTION_IN_PROGRESS, g_response_selection_in_progress, nullptr),
        BIND(ATTACK_ACTION_AVAILABLE, g_attack_action_available, nullptr),
        BIND(RESPONSE_ACTION_SELECTED, g_response_action_selected, nullptr),
        BIND(RESPONSE_WINDOW_SERIAL, g_response_window_serial, nullptr),
        BIND(EVENT_PLAYER, g_event_player, nullptr),
        BIND(RESPONSE_WINDOW_DEPTH, g_response_window_depth, nullptr),
        BIND(SPECIAL_MANA_POOL, g_special_mana_pool, nullptr),
        BIND(RAW_MANA_AVAILABLE_HEX, g_raw_mana_available_hex, nullptr),
        BIND(MANA_COLOR_CONVERSIONS, g_mana_color_conversions, nullptr),
        BIND(MANA_POOL_COLORLESS_COMPONENTS, g_mana_pool_colorless_components, nullptr),
        BIND(RAW_MANA_AVAILABLE, g_raw_mana_available, nullptr),
        BIND(BASIC_LAND_TYPES_CONTROLLED, g_basiclandtypes_controlled, nullptr),
        BIND(NEXT_DUEL_LIFE_DELTA, g_next_duel_life_delta, nullptr),
        BIND(PLAYER_STARTING_LIFE, g_player_starting_life, nullptr),
        BIND(ONE_DECK_MODE, g_one_deck_mode, nullptr),
        BIND(DUEL_ACTIVE, g_duel_active, nullptr),
        BIND(HAND_COUNT_ADJUSTMENT, g_hand_count_adjustment, nullptr),
        BIND(DUEL_DECK_UNRESTRICTED, g_duel_deck_unrestricted, nullptr),
        BIND(CARD_INSTANCES, global_card_instances, duel_save_check_instances),
        BIND(DAMAGE_ACCUMULATORS, g_damage_accumulators, nullptr),
        BIND(GRAVEYARDS, global_graveyard_slots, duel_save_check_zone_lists),
        BIND(EXILE, global_exile, duel_save_check_zone_lists),
        BIND(LIBRARIES, global_library, duel_save_check_zone_lists),
        BIND(ANTE_CARDS, global_ante_cards, (save_check_ints<DUEL_PLAYERS * DUEL_ANTE_ENTRIES, -1, kLastRow>)),
        BIND(EXTRA_TURN_REQUEST, g_extra_turn_request, nullptr),
        BIND(DUEL_EXTRA_TURN_PLAYER, g_duel_extra_turn_player, (save_check_ints<1, -1, 1>)),
        BIND(AI_RECORDED_CHOICE, g_ai_recorded_choice, nullptr),
        BIND(AI_RECORDED_ACTION, g_ai_recorded_action, nullptr),
        BIND(DUEL_SUMMARY, g_duel_summary, nullptr),
        BIND(MANA_CHARGE, g_mana_charge, nullptr),
        BIND(AI_COMBAT_VALUE_WEIGHTS, g_ai_combat_value_weights, nullptr),
        BIND(SPELL_FIZZLED, g_spell_fizzled, nullptr),
        BIND(ACTIVE_CARDS_COUNT, g_active_cards_count, (save_check_ints<DUEL_PLAYERS, 0, DUEL_INSTANCE_SLOTS>)),
        BIND(AI_SEARCH_FLAGS, g_ai_search_flags, nullptr),
        BIND(DUEL_MESSAGE_TEXT, g_duel_message_text, nullptr),
        BIND(LIFE, g_life, nullptr),
        BIND(POISON_COUNTERS, g_poison_counters, nullptr),
        BIND(CARD_431_ACTIVE, g_card_431_active, nullptr),
        BIND(GLOBAL_STATS_BONUS, g_global_stats_bonus, nullptr),
        BIND(CURRENT_PLAYER, g_current_player, (save_check_ints<1, 0, 1>)),
        BIND(CURRENT_ENCOUNTER_COLOR, g_current_encounter_color, nullptr),
        BIND(AI_MODIFIER, g_ai_modifier, nullptr),
        BIND(CURRENT_PHASE, g_current_phase, (save_check_ints<1, -1, 37>)),
        BIND(LAND_CAN_BE_PLAYED, g_land_can_be_played, nullptr),
        BIND(ATTACKING_CREATURE_COUNT, g_attacking_creature_count, nullptr),
        BIND(RESPONSE_PROCESSING_FLAGS, g_response_processing_flags, nullptr),
        BIND(ENCOUNTER_COLOR_MATCH_MODE, g_encounter_color_match_mode, nullptr),
        BIND(CURRENT_ENCOUNTER_STRENGTH, g_current_encounter_strength, nullptr),
        BIND(X_VALUE, g_x_value, nullptr),
        BIND(MAX_X_VALUE, g_max_x_value, nullptr),
        BIND(ACTIVE_PLAYER, g_active_player, (save_check_ints<1, 0, 1>)),
        BIND(OTHER_PLAYER, g_other_player, (save_check_ints<1, 0, 1>)),
        BIND(AFFECTED_CARD_CONTROLLER, g_affected_card_controller, nullptr),
        BIND(AFFECTED_CARD, g_affected_card, nullptr),
        BIND(AFFECTED_INTERNAL_CARD_ID, g_affected_internal_card_id, nullptr),
        BIND(AFFECTED_CARD_COLOR, g_affected_card_color, nullptr),
        BIND(ATTACKING_CARD_CONTROLLER, g_attacking_card_controller, nullptr),
        BIND(ATTACKING_CARD, g_attacking_card, nullptr),
        BIND(EVENT_RESULT, g_event_result, nullptr),
        BIND(AI_SEARCH_FORCE_PASS, g_ai_search_force_pass, nullptr),
        BIND(AI_SEARCH_TARGET_DEPTH, g_ai_search_target_depth, nullptr),
        BIND(CURRENT_CASTING_PLAYER, g_current_casting_player, nullptr),
        BIND(CURRENT_CASTING_INTERNAL_CARD_ID, g_current_casting_internal_card_id, nullptr),
        BIND(PRODUCED_MANA_CARD, g_produced_mana_card, nullptr),
        BIND(PRODUCED_MANA_COLOR_VALID, g_produced_mana_color_valid, nullptr),
        BIND(PRODUCED_MANA_COLOR, g_produced_mana_color, nullptr),
        BIND(CURRENT_SPELL_PLAYER, g_current_spell_player, nullptr),
        BIND(CURRENT_SPELL_CARD, g_current_spell_card, nullptr),
        BIND(RESPONDING_PLAYER, g_responding_player, nullptr),
        BIND(TRIGGER_CONDITION, g_trigger_condition, nullptr),
        BIND(TRIGGER_CAUSE_CONTROLLER, g_trigger_cause_controller, nullptr),
        BIND(TRIGGER_CAUSE, g_trigger_cause, nullptr),
        BIND(CARD_ON_STACK_CONTROLLER, g_card_on_stack_controller, nullptr),
        BIND(CARD_ON_STACK, g_card_on_stack, nullptr),
        BIND(CURRENT_TURN, g_current_turn, nullptr),
        BIND(CURRENT_ACTION_EVENT_CODE, g_current_action_event_code, nullptr),
        BIND(OPPONENT_STARTING_CARD_ID_2, g_opponent_starting_card_id_2, (save_check_ints<1, -1, kLastRow>)),
        BIND(OPPONENT_STARTING_CARD_ID_1, g_opponent_starting_card_id_1, (save_check_ints<1, -1, kLastRow>)),
        BIND(AI_ACTION_SCORE_TABLE, g_ai_action_score_table, nullptr),
        BIND(AI_TRIAL_ACTION_COUNT, g_ai_trial_action_count, nullptr),
        BIND(AI_SIDE_SCORES, g_ai_side_scores, nullptr),
        BIND(NESTED_TRIGGER_STACK, g_nested_trigger_stack, nullptr),
        BIND(AI_SEARCH_BEST_SCORE, g_ai_search_best_score, nullptr),
        BIND(CURRENT_SPELL_STATE, g_current_spell_state, nullptr),
        BIND(TURN_COUNT, g_duel_result, nullptr),
        BIND(RECORDED_ACTION_CURSOR, g_recorded_action_cursor, nullptr),
        BIND(ACTIVATION_DISPATCH_FLAGS, g_activation_dispatch_flags, nullptr),
        BIND(DUEL_STATE_CURRENT_CARD, g_duel_state_current_card, nullptr),
        BIND(AI_SEARCH_RESULT, g_ai_search_result, nullptr),
        BIND(ADVENTURE_WORLD_STATE, g_adventure_world_state, nullptr),
        BIND(CREATURE_POWER_BY_COLOR, g_creature_power_by_color, nullptr),
        BIND(CREATURE_TOUGHNESS_BY_COLOR, g_creature_toughness_by_color, nullptr),
        BIND(AI_MANA_DEMAND_BY_COLOR, g_ai_mana_demand_by_color, nullptr),
        BIND(CARD_TYPES_IN_PLAY, g_card_types_in_play, nullptr),
        BIND(CREATURE_COUNT_SUMMARY, g_creature_count_summary, nullptr),
        BIND(AI_SEARCH_TIME_LIMIT, g_ai_search_time_limit, nullptr),
        BIND(AI_DECISION_CODE, g_ai_decision_code, nullptr),
        BIND(GRAVEYARD_CARD_TYPES, g_graveyard_card_types, nullptr),
        BIND(DUEL_INITIALIZED, g_duel_initialized, nullptr),
        BIND(REQUIRED_MANA_COLOR_MASK, g_required_mana_color_mask, nullptr),
        BIND(FIRST_TURN_DRAW_PENDING, g_first_turn_draw_pending, nullptr),
        BIND(STARTING_PLAYER_WAS_RANDOM, g_starting_player_was_random, nullptr),
        BIND(PLAYER_SPECIAL_EFFECT_FLAGS, g_player_special_effect_flags, nullptr),
        BIND(STACK_DATA, g_stack_data, nullptr),
        BIND(STACK_CARDS, global_stack_cards, check_stack_pairs),
        BIND(STACK_DAMAGE_TARGETS, global_stack_damage_targets, check_stack_pairs),
        BIND(STACK_TRIGGER_CONDITION, g_stack_trigger_condition, nullptr),
        BIND(STACK_PROMPT_FLAGS, g_stack_prompt_flags, nullptr),
        BIND(STACK_SIZE, g_stack_size, (save_check_ints<1, 0, DUEL_STACK_ENTRIES>)),
        BIND(ACTIVATION_EVENT_FLAGS, g_activation_event_flags, nullptr),
        BIND(AI_SEARCH_RETRY_STATE, g_ai_search_retry_state, nullptr),
        BIND(OPPONENT_STARTING_CARD_ID_3, g_opponent_starting_card_id_3, nullptr),
        BIND(LAST_SINGLE_CARD_EVENT_RESULT, g_last_single_card_event_result, nullptr),
        BIND(AI_DECISION_PARAMETER, g_ai_decision_parameter, nullptr),
        BIND(UPKEEP_PAYMENT_COMPLETED, g_upkeep_payment_completed, nullptr),
        BIND(AI_SEARCH_TRY_COUNT, g_ai_search_try_count, nullptr),
        BIND(TIMESTAMP_PLAYER, TENTATIVE_timestamp_player, (save_check_ints<DUEL_TIMESTAMP_ENTRIES, -1, 1>)),
        BIND(TIMESTAMP_CARD, TENTATIVE_timestamp_card, (save_check_ints<DUEL_TIMESTAMP_ENTRIES, -1, kLastSlot>)),
        BIND(AI_SPECULATION_DEPTH, g_ai_speculation_depth, nullptr),
        BIND(DRAW_REPLACED, g_draw_replaced, nullptr),
        BIND(COMBAT_ASSIGNMENT_CANCELLED, g_combat_assignment_cancelled, nullptr),
        BIND(TRIGGER_DISPATCH_DEPTH, g_trigger_dispatch_depth, nullptr),
        BIND(MAX_TRIGGER_DISPATCH_DEPTH, g_max_trigger_dispatch_depth, nullptr),
        BIND(NESTED_TRIGGER_DEPTH, g_nested_trigger_depth, nullptr),
        BIND(RESPONSE_ACTION_TAKEN, g_response_action_taken, nullptr),
        BIND(OPPONENT_INITIAL_LIBRARY_INDEX, g_opponent_initial_library_index, (save_check_ints<1, -1, 1>)),
        BIND(NEXT_DUEL_CARD_ID, g_next_duel_card_id, (save_check_ints<1, -1, kLastRow>)),
        BIND(ANTE_FROM_DECK_LISTS, g_ante_from_deck_lists, nullptr),
    };
    save_bind_variables(bindings, static_cast<int>(sizeof bindings / sizeof bindings[0]));
}
