#include "duel/duel_casting_board.h"

#include <cstring>
#include <type_traits>

#include "data/carddata.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

namespace {

// One casting's board. The instance table and the zone lists are kept up to what is in use; the rest whole.
struct CastingBoard {
    bool kept;
    int32_t active_cards_count[DUEL_PLAYERS];
    CardInstance card_instances[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS];
    int32_t zone_lengths[3][DUEL_PLAYERS];  // library, graveyard, removed from the game: entries before the -1
    ZoneList zones[3][DUEL_PLAYERS];
    int32_t dynamic_rows_written;
    CardData dynamic_rows[CARD_DYNAMIC_ROWS];
    const char* dynamic_row_names[CARD_DYNAMIC_ROWS];
    int32_t ante_cards[DUEL_PLAYERS][DUEL_ANTE_ENTRIES];
    ManaPool raw_mana_available[DUEL_PLAYERS];
    ManaPool special_mana_pool[DUEL_PLAYERS];
    int32_t raw_mana_available_hex[DUEL_PLAYERS][CHOICE_SOURCE_ENTRIES];
    int32_t mana_color_conversions[DUEL_PLAYERS][COLOR_CONVERSION_ENTRIES];
    int32_t basiclandtypes_controlled[DUEL_PLAYERS][MANA_POOL_SLOTS];
    int32_t mana_pool_colorless_components[DUEL_PLAYERS];
    int32_t mana_cost_modifiers_by_color[MANA_POOL_SLOTS];
    int32_t ai_mana_demand_by_color[DUEL_PLAYERS][MANA_POOL_SLOTS];
    int32_t creature_power_by_color[DUEL_PLAYERS][8];
    int32_t creature_toughness_by_color[DUEL_PLAYERS][8];
    int32_t life[DUEL_PLAYERS];
    int32_t poison_counters[DUEL_PLAYERS];
    int32_t card_types_in_play[DUEL_PLAYERS];
    int32_t graveyard_card_types[DUEL_PLAYERS];
    int32_t duel_summary[DUEL_SUMMARY_ENTRIES];
    int32_t timestamp_player[DUEL_TIMESTAMP_ENTRIES];
    int32_t timestamp_card[DUEL_TIMESTAMP_ENTRIES];
    uint32_t stack_data[DUEL_STACK_ENTRIES];
    CardTargetPair stack_cards[DUEL_STACK_ENTRIES];
    CardTargetPair stack_damage_targets[DUEL_STACK_ENTRIES];
    int32_t stack_trigger_condition[DUEL_STACK_ENTRIES];
    int32_t stack_prompt_flags[DUEL_STACK_ENTRIES];
    int32_t stack_action_codes[DUEL_STACK_ENTRIES + 1];
    int32_t stack_size;
    int32_t damage_accumulators[DUEL_PLAYERS][DUEL_INSTANCE_SLOTS][DUEL_PLAYERS][4];
    PendingKilledCardHandler pending_killed_card_handler;
    int32_t player_special_effect_flags[DUEL_PLAYERS];
    int32_t card_431_active[DUEL_PLAYERS];
    int32_t battlefield_extra_ability_flags;
    int32_t attacking_creature_count;
    int32_t extra_turn_request;
    int32_t duel_extra_turn_player;
    int32_t hand_count_adjustment;
    int32_t draw_replaced;
};
static_assert(std::is_trivially_copyable_v<CastingBoard>);

CastingBoard g_casting_boards[MANA_PAYMENT_RECORDS];

ZoneList* zone_table(int zone)
{
    switch (zone) {
    case 0: return global_library;
    case 1: return global_graveyard_slots;
    default: return global_exile;
    }
}

int zone_length(const ZoneList& zone)
{
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && zone[n] != -1) ++n;
    return n;
}

// Moves the pieces kept whole one way: save (to the board) or restore (from it). One list, so that the two can
// never disagree about what a board holds.
template <bool Save>
void move_whole_pieces(CastingBoard* b)
{
    auto piece = [](auto& global, auto& kept) {
        static_assert(sizeof(global) == sizeof(kept));
        if constexpr (Save)
            std::memcpy(&kept, &global, sizeof(kept));
        else
            std::memcpy(&global, &kept, sizeof(kept));
    };
    piece(global_ante_cards, b->ante_cards);
    piece(g_raw_mana_available, b->raw_mana_available);
    piece(g_special_mana_pool, b->special_mana_pool);
    piece(g_raw_mana_available_hex, b->raw_mana_available_hex);
    piece(g_mana_color_conversions, b->mana_color_conversions);
    piece(g_basiclandtypes_controlled, b->basiclandtypes_controlled);
    piece(g_mana_pool_colorless_components, b->mana_pool_colorless_components);
    piece(g_mana_cost_modifiers_by_color, b->mana_cost_modifiers_by_color);
    piece(g_ai_mana_demand_by_color, b->ai_mana_demand_by_color);
    piece(g_creature_power_by_color, b->creature_power_by_color);
    piece(g_creature_toughness_by_color, b->creature_toughness_by_color);
    piece(g_life, b->life);
    piece(g_poison_counters, b->poison_counters);
    piece(g_card_types_in_play, b->card_types_in_play);
    piece(g_graveyard_card_types, b->graveyard_card_types);
    piece(g_duel_summary, b->duel_summary);
    piece(TENTATIVE_timestamp_player, b->timestamp_player);
    piece(TENTATIVE_timestamp_card, b->timestamp_card);
    piece(g_stack_data, b->stack_data);
    piece(global_stack_cards, b->stack_cards);
    piece(global_stack_damage_targets, b->stack_damage_targets);
    piece(g_stack_trigger_condition, b->stack_trigger_condition);
    piece(g_stack_prompt_flags, b->stack_prompt_flags);
    piece(g_stack_action_codes, b->stack_action_codes);
    piece(g_stack_size, b->stack_size);
    piece(g_damage_accumulators, b->damage_accumulators);
    piece(pending_killed_card_handler, b->pending_killed_card_handler);
    piece(g_player_special_effect_flags, b->player_special_effect_flags);
    piece(g_card_431_active, b->card_431_active);
    piece(g_battlefield_extra_ability_flags, b->battlefield_extra_ability_flags);
    piece(g_attacking_creature_count, b->attacking_creature_count);
    piece(g_extra_turn_request, b->extra_turn_request);
    piece(g_duel_extra_turn_player, b->duel_extra_turn_player);
    piece(g_hand_count_adjustment, b->hand_count_adjustment);
    piece(g_draw_replaced, b->draw_replaced);
}

bool valid_depth(int depth)
{
    return depth >= 0 && depth < MANA_PAYMENT_RECORDS;
}

}  // namespace

void save_casting_board(int depth)
{
    if (!valid_depth(depth)) return;
    CastingBoard& b = g_casting_boards[depth];
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        int count = g_active_cards_count[p];
        if (count < 0) count = 0;
        if (count > DUEL_INSTANCE_SLOTS) count = DUEL_INSTANCE_SLOTS;
        b.active_cards_count[p] = count;
        std::memcpy(b.card_instances[p], global_card_instances[p], sizeof(CardInstance) * count);
        for (int z = 0; z < 3; ++z) {
            const ZoneList& zone = zone_table(z)[p];
            const int length = zone_length(zone);
            b.zone_lengths[z][p] = length;
            std::memcpy(b.zones[z][p], zone, sizeof(int32_t) * length);
        }
    }
    const int rows = g_dynamic_rows_written;
    b.dynamic_rows_written = rows;
    std::memcpy(b.dynamic_rows, &global_cards_data[CARD_FIRST_DYNAMIC_ROW], sizeof(CardData) * rows);
    std::memcpy(b.dynamic_row_names, &g_card_function_names[CARD_FIRST_DYNAMIC_ROW], sizeof(const char*) * rows);
    move_whole_pieces<true>(&b);
    b.kept = true;
}

int restore_casting_board(int depth)
{
    if (!valid_depth(depth) || !g_casting_boards[depth].kept) return 0;
    CastingBoard& b = g_casting_boards[depth];
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        const int count = b.active_cards_count[p];
        std::memcpy(global_card_instances[p], b.card_instances[p], sizeof(CardInstance) * count);
        // A slot handed out since (a proxy, an effect, a token) is free again, as every slot past the count was.
        for (int c = count; c < g_active_cards_count[p] && c < DUEL_INSTANCE_SLOTS; ++c)
            global_card_instances[p][c].internal_card_id = -1;
        g_active_cards_count[p] = count;
        for (int z = 0; z < 3; ++z) {
            ZoneList& zone = zone_table(z)[p];
            const int now = zone_length(zone);
            const int length = b.zone_lengths[z][p];
            std::memcpy(zone, b.zones[z][p], sizeof(int32_t) * length);
            for (int i = length; i < now || (i == length && i < DUEL_ZONE_ENTRIES); ++i) zone[i] = -1;
        }
    }
    const int rows = b.dynamic_rows_written;
    std::memcpy(&global_cards_data[CARD_FIRST_DYNAMIC_ROW], b.dynamic_rows, sizeof(CardData) * rows);
    std::memcpy(&g_card_function_names[CARD_FIRST_DYNAMIC_ROW], b.dynamic_row_names, sizeof(const char*) * rows);
    set_dynamic_rows_written(rows);
    move_whole_pieces<false>(&b);
    b.kept = false;
    // The cards put back are judged again (what they may do now, the mana they declare), and the screen shows them.
    TENTATIVE_reassess_all_cards(0, 255);
    if (!duel_in_simulation()) duel_screen()->notify_mana_pools_changed();
    return 1;
}
