#include "duel/duel_ai_support.h"

#include <cstring>

#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_globals.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_responses.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

AiSnapshot g_ai_search_backup;
AiSnapshot combat_sim_saved_state;
int combat_sim_saved_ai_modifier = 0;

int g_recorded_action_types[AI_RECORDED_ACTIONS];
int g_saved_recorded_action_internal_card_ids[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_targets[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_codes[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_types[AI_RECORDED_ACTIONS];
int g_trial_recorded_action_internal_card_ids[AI_RECORDED_ACTIONS];
int g_saved_recorded_action_count = 0;
int g_ai_recorded_action_type = 0;
int g_ai_trial_attack_plan = -1;
int g_ai_kept_attack_plan = -1;

namespace {

SnapshotProbe g_snapshot_probe = nullptr;

// The globals a snapshot holds must keep the sizes the snapshot was laid out for.
static_assert(sizeof(global_card_instances) == sizeof(AiSnapshot::card_instances));
static_assert(sizeof(global_library) == sizeof(AiSnapshot::library));
static_assert(sizeof(global_graveyard_slots) == sizeof(AiSnapshot::graveyard));
static_assert(sizeof(global_exile) == sizeof(AiSnapshot::exile));
static_assert(sizeof(g_special_mana_pool) == sizeof(AiSnapshot::special_mana_pool));
static_assert(sizeof(g_raw_mana_available) == sizeof(AiSnapshot::raw_mana_available));
static_assert(sizeof(g_basiclandtypes_controlled) == sizeof(AiSnapshot::basiclandtypes_controlled));
static_assert(sizeof(g_raw_mana_available_hex) == sizeof(AiSnapshot::raw_mana_available_hex));
static_assert(sizeof(g_duel_summary) == sizeof(AiSnapshot::duel_summary));
static_assert(sizeof(global_ante_cards) == sizeof(AiSnapshot::ante_cards));
static_assert(sizeof(TENTATIVE_timestamp_player) == sizeof(AiSnapshot::timestamp_player));
static_assert(sizeof(TENTATIVE_timestamp_card) == sizeof(AiSnapshot::timestamp_card));
static_assert(sizeof(g_stack_data) == sizeof(AiSnapshot::stack_data));
static_assert(sizeof(global_stack_cards) == sizeof(AiSnapshot::stack_cards));
static_assert(sizeof(global_stack_damage_targets) == sizeof(AiSnapshot::stack_damage_targets));
static_assert(sizeof(g_damage_accumulators) == sizeof(AiSnapshot::damage_accumulators));
static_assert(sizeof(g_mana_cost_modifiers_by_color) == sizeof(AiSnapshot::mana_cost_modifiers_by_color));
static_assert(sizeof(g_mana_charge) == sizeof(AiSnapshot::mana_charge));
static_assert(sizeof(g_mana_color_conversions) == sizeof(AiSnapshot::mana_color_conversions));
static_assert(sizeof(g_mana_pool_colorless_components) == sizeof(AiSnapshot::mana_pool_colorless_components));
static_assert(sizeof(g_ai_mana_demand_by_color) == sizeof(AiSnapshot::ai_mana_demand_by_color));
static_assert(sizeof(g_creature_power_by_color) == sizeof(AiSnapshot::creature_power_by_color));
static_assert(sizeof(g_creature_toughness_by_color) == sizeof(AiSnapshot::creature_toughness_by_color));
static_assert(sizeof(g_stack_trigger_condition) == sizeof(AiSnapshot::stack_trigger_condition));
static_assert(sizeof(g_stack_prompt_flags) == sizeof(AiSnapshot::stack_prompt_flags));
static_assert(sizeof(g_stack_action_codes) == sizeof(AiSnapshot::stack_action_codes));

// Moves every piece one way: save (to the snapshot) or restore (from it). One list, so that save and
// restore can never disagree about what a snapshot holds.
template <bool Save>
void move_pieces(AiSnapshot* s)
{
    auto piece = [](auto& global, auto& stored) {
        static_assert(sizeof(global) == sizeof(stored));
        if constexpr (Save)
            std::memcpy(&stored, &global, sizeof(stored));
        else
            std::memcpy(&global, &stored, sizeof(stored));
    };
    piece(global_card_instances, s->card_instances);
    // Only the dynamic rows written are copied: the search and the combat simulation save and restore many times a
    // trial, and most duels use a few of the rows, which are there for a board full of copies.
    if constexpr (Save) {
        const int rows = g_dynamic_rows_written;
        s->dynamic_rows_written = rows;
        std::memcpy(s->dynamic_rows, &global_cards_data[CARD_FIRST_DYNAMIC_ROW], sizeof(CardData) * rows);
        std::memcpy(s->dynamic_row_names, &g_card_function_names[CARD_FIRST_DYNAMIC_ROW], sizeof(const char*) * rows);
    } else {
        const int rows = s->dynamic_rows_written;
        std::memcpy(&global_cards_data[CARD_FIRST_DYNAMIC_ROW], s->dynamic_rows, sizeof(CardData) * rows);
        std::memcpy(&g_card_function_names[CARD_FIRST_DYNAMIC_ROW], s->dynamic_row_names, sizeof(const char*) * rows);
        set_dynamic_rows_written(rows);
    }
    piece(global_library, s->library);
    piece(global_graveyard_slots, s->graveyard);
    piece(global_exile, s->exile);
    piece(g_special_mana_pool, s->special_mana_pool);
    piece(g_raw_mana_available, s->raw_mana_available);
    piece(g_basiclandtypes_controlled, s->basiclandtypes_controlled);
    piece(g_raw_mana_available_hex, s->raw_mana_available_hex);
    piece(g_life, s->life);
    piece(g_poison_counters, s->poison_counters);
    piece(g_card_types_in_play, s->card_types_in_play);
    piece(g_graveyard_card_types, s->graveyard_card_types);
    piece(g_duel_summary, s->duel_summary);
    piece(global_ante_cards, s->ante_cards);
    piece(TENTATIVE_timestamp_player, s->timestamp_player);
    piece(TENTATIVE_timestamp_card, s->timestamp_card);
    piece(g_land_can_be_played, s->land_can_be_played);
    piece(g_current_phase, s->current_phase);
    piece(g_current_casting_internal_card_id, s->current_casting_internal_card_id);
    piece(g_attacking_creature_count, s->attacking_creature_count);
    piece(g_spell_fizzled, s->spell_fizzled);
    piece(g_stack_data, s->stack_data);
    piece(global_stack_cards, s->stack_cards);
    piece(global_stack_damage_targets, s->stack_damage_targets);
    piece(g_active_cards_count, s->active_cards_count);
    piece(g_stack_size, s->stack_size);
    piece(pending_killed_card_handler, s->pending_killed_card_handler);
    piece(g_extra_turn_request, s->extra_turn_request);
    piece(g_damage_accumulators, s->damage_accumulators);
    piece(g_mana_cost_modifiers_by_color, s->mana_cost_modifiers_by_color);
    piece(g_mana_charge, s->mana_charge);
    piece(g_x_value, s->x_value);
    piece(g_max_x_value, s->max_x_value);
    piece(g_duel_extra_turn_player, s->duel_extra_turn_player);
    piece(g_stop_phase, s->stop_phase);
    piece(g_stop_phase_player, s->stop_phase_player);
    piece(g_battlefield_extra_ability_flags, s->battlefield_extra_ability_flags);
    piece(g_card_431_active, s->card_431_active);
    piece(g_player_special_effect_flags, s->player_special_effect_flags);

    piece(g_mana_color_conversions, s->mana_color_conversions);
    piece(g_mana_pool_colorless_components, s->mana_pool_colorless_components);
    piece(g_ai_mana_demand_by_color, s->ai_mana_demand_by_color);
    piece(g_creature_power_by_color, s->creature_power_by_color);
    piece(g_creature_toughness_by_color, s->creature_toughness_by_color);
    piece(g_stack_trigger_condition, s->stack_trigger_condition);
    piece(g_stack_prompt_flags, s->stack_prompt_flags);
    piece(g_stack_action_codes, s->stack_action_codes);
    piece(g_hand_count_adjustment, s->hand_count_adjustment);
    piece(g_current_spell_player, s->current_spell_player);
    piece(g_current_spell_card, s->current_spell_card);
    piece(g_current_casting_player, s->current_casting_player);
    piece(g_adventure_world_state, s->adventure_world_state);
    piece(g_draw_replaced, s->draw_replaced);
    piece(g_previous_stop_phase, s->previous_stop_phase);
    piece(g_previous_stop_phase_player, s->previous_stop_phase_player);
    piece(g_phase_was_skipped, s->phase_was_skipped);
    piece(g_phase_response_window_open, s->phase_response_window_open);
    piece(g_phase_stop_suppressed, s->phase_stop_suppressed);
    piece(g_combat_assignment_cancelled, s->combat_assignment_cancelled);
    piece(g_to_graveyard_offers_ended, s->to_graveyard_offers_ended);
}

void probe(SnapshotScope scope, int restored)
{
    if (g_snapshot_probe != nullptr) g_snapshot_probe(scope, restored);
}

// The slot byte of a recorded target names a card; 255 names a player or nothing.
int recorded_target_internal_card_id(int target)
{
    if (target == -1) return -1;
    const int slot = target & 0xff;
    if (slot == 0xff || slot >= DUEL_USABLE_SLOTS) return -1;
    const int player = (target & AI_TARGET_PLAYER1) ? 1 : 0;
    return global_card_instances[player][slot].internal_card_id;
}

}  // namespace

void snapshot_save(AiSnapshot* snapshot)
{
    if (snapshot != nullptr) move_pieces<true>(snapshot);
}

void snapshot_restore(const AiSnapshot* snapshot)
{
    if (snapshot != nullptr) move_pieces<false>(const_cast<AiSnapshot*>(snapshot));
}

void set_snapshot_probe(SnapshotProbe p)
{
    g_snapshot_probe = p;
}

void save_ai_search_state()
{
    g_saved_recorded_action_count = 0;
    g_ai_response_state = g_current_phase;
    DUEL_ASSERT(g_stack_size >= 0, "the stack size is negative when the computer's search takes its snapshot");
    snapshot_save(&g_ai_search_backup);
    refill_ai_random_table();
    clear_face_ui_refresh_flags();
    probe(SnapshotScope::Search, 0);
}

void restore_ai_search_state()
{
    snapshot_restore(&g_ai_search_backup);
    clear_face_ui_refresh_flags();
    probe(SnapshotScope::Search, 1);
}

void save_combat_simulation_state()
{
    snapshot_save(&combat_sim_saved_state);
    combat_sim_saved_ai_modifier = g_ai_modifier;
    probe(SnapshotScope::CombatSimulation, 0);
}

void restore_combat_simulation_state()
{
    snapshot_restore(&combat_sim_saved_state);
    g_ai_modifier = combat_sim_saved_ai_modifier;
    probe(SnapshotScope::CombatSimulation, 1);
}

// ---- recorded lines ---------------------------------------------------------------------------------------------------

int record_ai_action_selection()
{
    const int cursor = g_recorded_action_count;
    if (cursor < 0 || cursor >= AI_RECORDED_ACTIONS) {
        // The trial's line is full: the action that wanted this choice is refused, the trial goes on.
        g_spell_fizzled = 1;
    } else {
        g_trial_recorded_action_targets[cursor] = g_ai_recorded_action;
        g_trial_recorded_action_internal_card_ids[cursor] = recorded_target_internal_card_id(g_ai_recorded_action);
        g_trial_recorded_action_types[cursor] = g_ai_recorded_action_type;
        g_trial_recorded_action_codes[cursor] = g_ai_recorded_choice;
        g_recorded_action_count = cursor + 1;
        if (g_trial_recorded_action_codes[0] == AI_LINE_END || g_recorded_action_codes[0] == AI_LINE_END)
            g_ai_recorded_action = -1;
    }
    g_ai_recorded_action_type = 0;
    return cursor;
}

int replay_ai_action_selection()
{
    const int cursor = g_recorded_action_count;
    int target = -1;
    int code = AI_LINE_END;
    if (cursor >= 0 && cursor < AI_RECORDED_ACTIONS) {
        target = g_recorded_action_targets[cursor];
        code = g_recorded_action_codes[cursor];
    }
    g_ai_recorded_action = target;
    g_ai_recorded_choice = code;
    if (code != AI_LINE_END && cursor < AI_RECORDED_ACTIONS) g_recorded_action_count = cursor + 1;
    g_ai_recorded_action_type = 0;
    return code;
}

void save_recorded_ai_actions()
{
    int n = g_recorded_action_count;
    if (n < 0) n = 0;
    // The end code needs a place of its own: a full trial line keeps its first 255 entries.
    if (n > AI_RECORDED_ACTIONS - 1) n = AI_RECORDED_ACTIONS - 1;
    for (int i = 0; i < n; ++i) {
        g_recorded_action_targets[i] = g_trial_recorded_action_targets[i];
        g_recorded_action_codes[i] = g_trial_recorded_action_codes[i];
        g_recorded_action_types[i] = g_trial_recorded_action_types[i];
        g_saved_recorded_action_internal_card_ids[i] = g_trial_recorded_action_internal_card_ids[i];
    }
    g_recorded_action_codes[n] = AI_LINE_END;
    g_ai_kept_attack_plan = g_ai_trial_attack_plan;
    if (g_recorded_action_codes[0] == AI_LINE_END) g_saved_recorded_action_count = n;
    g_ai_action_replay_available = 1;
    g_ai_kept_line_trial = g_ai_search_try_count;
}
