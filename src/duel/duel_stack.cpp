#include "duel/duel_stack.h"

#include <cstring>

#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_standins.h"
#include "data/checked_format.h"

uint32_t g_stack_data[DUEL_STACK_ENTRIES];
CardTargetPair global_stack_cards[DUEL_STACK_ENTRIES];
CardTargetPair global_stack_damage_targets[DUEL_STACK_ENTRIES];
int32_t g_stack_trigger_condition[DUEL_STACK_ENTRIES];
int32_t g_stack_prompt_flags[DUEL_STACK_ENTRIES];
int g_stack_size = 0;

namespace {

struct StackInit {
    StackInit()
    {
        for (CardTargetPair& entry : global_stack_cards) entry.player = entry.card = -1;
        for (CardTargetPair& entry : global_stack_damage_targets) entry.player = entry.card = -1;
    }
} g_stack_init;

bool is_proxy(int player, int card)
{
    return duel_valid_card(player, card) && g_stack_proxy_internal_card_id > 0 &&
           global_card_instances[player][card].internal_card_id == g_stack_proxy_internal_card_id;
}

bool is_effect_row(int internal_card_id)
{
    return g_damage_card_internal_card_id > 0 && internal_card_id >= g_damage_card_internal_card_id &&
           internal_card_id <= g_damage_card_internal_card_id + 44;
}

CardTargetPair attached_pair(int player, int card)
{
    if (!duel_valid_card(player, card)) return CardTargetPair{-1, -1};
    const CardInstance& instance = global_card_instances[player][card];
    return CardTargetPair{static_cast<int8_t>(instance.attached_to_player), instance.attached_to_card};
}

// Makes (proxy player, proxy) the proxy of (player, card): a copy of the source that keeps its own row,
// timestamp entry and source pair.
void copy_source_into_proxy(int proxy_player, int proxy, int player, int card)
{
    CardInstance& target = global_card_instances[proxy_player][proxy];
    const CardInstance& source = global_card_instances[player][card];
    const int row = target.internal_card_id;
    const int timestamp = target.timestamp_index;
    const int source_row = source.internal_card_id;
    const int copied_base = source.base_internal_card_id;
    std::memcpy(&target, &source, sizeof(CardInstance));
    target.internal_card_id = row;
    target.timestamp_index = timestamp;
    target.pending_trigger_code = 0;
    target.kill_mode = 0;
    // A dying source (regenerating in the regeneration window) must not make a proxy that cannot be removed.
    target.flags &= ~FLAG_DYING;
    target.state |= STATE_IN_PLAY;
    target.base_internal_card_id = source_row != -1 ? source_row : copied_base;
    target.targets[DUEL_TARGET_PAIRS - 1].player = player;
    target.targets[DUEL_TARGET_PAIRS - 1].card = card;
}

void write_entry(int player, int card, uint32_t data, int prompt_flag)
{
    const int index = g_stack_size;
    g_stack_data[index] = data;
    global_stack_cards[index].player = player;
    global_stack_cards[index].card = card;
    global_stack_damage_targets[index] = attached_pair(player, card);
    g_stack_trigger_condition[index] = g_trigger_condition != -1 ? g_trigger_condition : g_current_phase;
    if (!duel_in_simulation()) g_stack_prompt_flags[index] = prompt_flag;
    ++g_stack_size;
    if (g_stack_size < DUEL_STACK_ENTRIES) global_stack_cards[g_stack_size].player = -1;
}

uint32_t entry_data(int event, int flag, int internal_card_id)
{
    return (static_cast<uint32_t>(event & 0xff) << 16) | (static_cast<uint32_t>(flag & 0xff) << 24) |
           (static_cast<uint32_t>(internal_card_id) & 0xffffu);
}

}  // namespace

int stack_has_room()
{
    return g_stack_size < DUEL_STACK_ENTRIES ? 1 : 0;
}

CardTargetPair stack_proxy_source(int player, int card)
{
    if (!duel_valid_card(player, card)) return CardTargetPair{-1, -1};
    return global_card_instances[player][card].targets[DUEL_TARGET_PAIRS - 1];
}

int stack_entry_row(int index)
{
    if (index < 0 || index >= g_stack_size) return -1;
    const CardTargetPair entry = global_stack_cards[index];
    if (!duel_valid_card(entry.player, entry.card)) return -1;
    const CardInstance& instance = global_card_instances[entry.player][entry.card];
    if (instance.internal_card_id == g_stack_proxy_internal_card_id) return instance.base_internal_card_id;
    return instance.internal_card_id;
}

int push_card_onto_stack(int player, int card, int event, int flag, int prompt_flag)
{
    if (g_stack_size >= DUEL_STACK_ENTRIES || !duel_valid_card(player, card)) return 0;
    const int row = global_card_instances[player][card].internal_card_id;
    int entry_card = card;
    if (event != EVENT_RESOLVE && event != EVENT_ACT_NOW && row >= 5) {
        const int proxy = add_card_to_hand(player, g_stack_proxy_internal_card_id);
        if (proxy == -1) return 0;
        copy_source_into_proxy(player, proxy, player, card);
        entry_card = proxy;
    }
    write_entry(player, entry_card, entry_data(event, flag, row), prompt_flag);
    return 0;
}

int obliterate_top_card_of_stack()
{
    if (g_stack_size <= 0) return 0;
    --g_stack_size;
    CardTargetPair& entry = global_stack_cards[g_stack_size];
    if (is_proxy(entry.player, entry.card)) global_card_instances[entry.player][entry.card].internal_card_id = -1;
    entry.player = -1;
    return 0;
}

int resolve_top_card_on_stack()
{
    if (g_stack_size <= 0) return 0;
    --g_stack_size;
    const int index = g_stack_size;
    const int player = global_stack_cards[index].player;
    const int card = global_stack_cards[index].card;
    if (duel_valid_card(player, card) && global_card_instances[player][card].internal_card_id != -1) {
        const int event = static_cast<int>((g_stack_data[index] >> 16) & 0xff);
        const int flag = static_cast<int8_t>(g_stack_data[index] >> 24);
        CardInstance& instance = global_card_instances[player][card];
        CardTargetPair source = {player, card};
        if (is_proxy(player, card)) source = stack_proxy_source(player, card);
        const bool source_valid = duel_valid_card(source.player, source.card);
        if (event == EVENT_ACT_NOW) {
            if (!(static_cast<unsigned>(g_trigger_condition) < static_cast<unsigned>(TRIGGER_FIRST))) {
                g_event_result = 0;
                g_affected_card_controller = player;
                g_affected_card = card;
                g_attacking_card = -1;
                g_responding_player = flag;
                C_dispatch_event_raw(EVENT_ACT_NOW);
            }
        } else if (instance.cost_flags & COST_UPKEEP_ON_STACK) {
            if (!(instance.cost_flags & COST_UPKEEP_PAID))
                dispatch_event_to_single_card(player, card, EVENT_UPKEEP_NOT_PAID, 1 - player, -1);
            if (global_card_instances[player][card].internal_card_id != -1 &&
                (global_card_instances[player][card].cost_flags & COST_UPKEEP_KILLS) && source_valid)
                kill_card(source.player, source.card, KILL_DESTROY);
            if (source_valid) {
                uint32_t& flags = global_card_instances[source.player][source.card].cost_flags;
                flags =
                    (flags & ~(COST_UPKEEP_ON_STACK | COST_UPKEEP_HANDLED | COST_UPKEEP_PAID)) | COST_UPKEEP_HANDLED;
            }
        } else if (!(instance.cost_flags & COST_UNTAP_PAID)) {
            dispatch_event_to_single_card(player, card, event, 1 - player, -1);
        } else if (source_valid) {
            CardInstance& untapping = global_card_instances[source.player][source.card];
            if (instance.cost_flags & COST_UNTAP_ON_RESOLVE) {
                untapping.state &= ~STATE_TAPPED;
                dispatch_event_to_single_card(source.player, source.card, EVENT_UNTAPPED, 1 - source.player, -1);
            }
            global_card_instances[source.player][source.card].cost_flags &= ~COST_UNTAP_PAID;
        }
        if (is_proxy(player, card)) kill_card(player, card, KILL_REMOVE);
    }
    global_stack_cards[index].player = -1;
    reassess_all_cards_and_mana();
    if (g_nested_trigger_depth < 2 && (!(g_land_can_be_played & TURN_REGENERATION_WINDOW) || g_stack_size == 0)) {
        process_damage_prevention();
        regenerate_or_graveyard_triggers();
    }
    return 0;
}

int resolve_card_immediately(int player, int card, int responding_player)
{
    if (!duel_valid_card(player, card)) return 0;
    // Resolving "the top entry" after a refused push would resolve another action's entry.
    if (!stack_has_room()) return 0;
    g_ai_search_result = 1;
    write_entry(player, card,
                entry_data(EVENT_ACT_NOW, responding_player, global_card_instances[player][card].internal_card_id), 0);
    if (g_spell_fizzled != 1) {
        if (!duel_in_simulation()) {
            set_stack_damage_targets();
            if (g_current_turn == g_other_player) {
                char text[300];
                const FormatArg args[1] = {format_arg(g_duel_message_text)};
                checked_format(text, sizeof(text), duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_PROC1", 0), args);
                duel_screen()->raw_do_dialog(player, card, -1, -1, text, 0);
            }
        }
        global_card_instances[player][card].state |= STATE_ACTED_IN_TRIGGER;
        resolve_top_card_on_stack();
    } else {
        obliterate_top_card_of_stack();
    }
    g_ai_search_result = 0;
    return 0;
}

int refresh_stack_proxy_card(int prompt_flag)
{
    if (g_stack_size <= 0) return 0;
    const int index = g_stack_size - 1;
    const int player = global_stack_cards[index].player;
    const int card = global_stack_cards[index].card;
    if (is_proxy(player, card)) {
        const CardTargetPair source = stack_proxy_source(player, card);
        if (duel_valid_card(source.player, source.card)) {
            copy_source_into_proxy(player, card, source.player, source.card);
            CardInstance& proxy = global_card_instances[player][card];
            const int base = global_card_instances[source.player][source.card].base_internal_card_id;
            if (!is_effect_row(proxy.base_internal_card_id) && base >= 0 && base < CARD_TABLE_ROWS)
                proxy.display_id = static_cast<uint32_t>(global_cards_data[base].card_id) & 0xffffu;
        }
    }
    if (!duel_in_simulation()) g_stack_prompt_flags[index] = prompt_flag;
    global_stack_damage_targets[index] = attached_pair(player, card);
    return 0;
}

int set_stack_damage_targets()
{
    for (int i = 0; i < g_stack_size; ++i)
        global_stack_damage_targets[i] = attached_pair(global_stack_cards[i].player, global_stack_cards[i].card);
    return 0;
}

int can_pay_untap_cost(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    if (!(instance.state & STATE_TAPPED)) return 0;
    int total = instance.untap_cost[0];
    for (int k = 1; k <= 6; ++k) {
        const int amount = instance.untap_cost[k];
        if (amount != 0 && !has_mana(player, k, amount)) return 0;
        total += amount;
    }
    if (!has_mana(player, COLOR_ANY, total)) return 0;
    dispatch_event_to_single_card(player, card, EVENT_MAY_PAY_UNTAP_COST, 1 - player, -1);
    return g_last_single_card_event_result == 0 ? 1 : 0;
}
