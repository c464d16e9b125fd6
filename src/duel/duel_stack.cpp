#include "duel/duel_ai_support.h"
#include "duel/duel_stack.h"

#include <cstring>

#include "data/checked_format.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"

uint32_t g_stack_data[DUEL_STACK_ENTRIES];
CardTargetPair global_stack_cards[DUEL_STACK_ENTRIES];
CardTargetPair global_stack_damage_targets[DUEL_STACK_ENTRIES];
int32_t g_stack_trigger_condition[DUEL_STACK_ENTRIES];
int32_t g_stack_prompt_flags[DUEL_STACK_ENTRIES];
int g_stack_size = 0;
int32_t g_stack_action_codes[DUEL_STACK_ENTRIES + 1];
int g_recorded_action_cursor = 0;

namespace {

struct StackInit {
    StackInit()
    {
        for (CardTargetPair& entry : global_stack_cards) entry.player = entry.card = -1;
        for (CardTargetPair& entry : global_stack_damage_targets) entry.player = entry.card = -1;
    }
} g_stack_init;

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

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

bool two_machine_mode()
{
    return (g_duel_network_flags & 2) != 0;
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
    g_stack_action_codes[g_stack_size] = static_cast<int32_t>((data >> 16) & 0xff);
    if (g_stack_size < DUEL_STACK_ENTRIES) global_stack_cards[g_stack_size].player = -1;
}

uint32_t entry_data(int event, int flag, int internal_card_id)
{
    return (static_cast<uint32_t>(event & 0xff) << 16) | (static_cast<uint32_t>(flag & 0xff) << 24) |
           (static_cast<uint32_t>(internal_card_id) & 0xffffu);
}

// Removes the top entry only when it is the caller's own: a cancel or a vanished card never takes another
// action's entry with it.
void pop_own_entry(int player, int card, int event)
{
    if (stack_top_is_own(player, card, event)) obliterate_top_card_of_stack();
}

int row_of_card(int player, int card)
{
    if (!duel_valid_card(player, card)) return -1;
    return global_card_instances[player][card].internal_card_id;
}

// The row an ability is read from: the card's own, or its base row when it has none.
int ability_row(int player, int card)
{
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 ? instance.internal_card_id : instance.base_internal_card_id;
}

// Raises a trigger for the turn player and then for the other, with the card as its cause (the cause and the
// event context put back afterwards).
void raise_trigger_with_cause(int player, int card, int trigger_code)
{
    dispatch_trigger_with_cause(trigger_code, player, card, g_current_player, true, 0);
}

// A data text with the card's displayed name as its one argument.
void format_with_card_name(char* out, size_t size, const char* section, int line, int player, int card)
{
    const FormatArg args[1] = {format_arg(duel_screen()->get_displayed_card_name(player, card))};
    checked_format(out, size, duel_text_line(DUEL_UI_STRINGS_FILE, section, line), args);
}

// The cast and resolution windows: a passed stop marker is cleared, then rounds of responses with kind -2.
void run_spell_window(int window_code, const char* text)
{
    if (!duel_in_simulation() && g_stack_size == 0 && g_stop_phase != -1 && g_stop_phase_player == g_current_player &&
        g_stop_phase < g_current_phase) {
        g_stop_phase = -1;
        g_stop_phase_player = -1;
    }
    run_response_window_rounds(WINDOW_KIND_RESPONSE, g_current_phase, text, window_code, g_phase_stop_suppressed);
}

bool needs_spell_window(const CardData& row)
{
    if (row.type & CARD_TYPE_LAND) return false;
    const bool mana_source_interrupt = (row.type & CARD_TYPE_INTERRUPT) && (row.flags & CARD_FLAG_MANA_SOURCE);
    return !mana_source_interrupt;
}

// Whether the slot still holds the spell cast from it. A spell that leaves during its windows frees its slot, and
// the next card the player draws or makes may take it, under the spell's own entry: that card was never cast.
bool slot_holds_spell(const CardInstance& instance, int internal_card_id)
{
    return instance.internal_card_id != -1 && instance.internal_card_id == internal_card_id &&
           (instance.state & STATE_ON_STACK) != 0;
}

// What phase 0 raised for a cast, undone when the cast is called off.
struct CastCounts {
    bool counted;
    uint8_t type;
};

// The cancel path of a cast: the counts and state bits back, the entry gone, the casting window closed.
int cancel_cast(int player, int card, const CastCounts& counts)
{
    CardInstance& instance = global_card_instances[player][card];
    // A spell countered meanwhile has left with its counts (kill_card lowered them); only a spell that
    // goes back to the hand has its counts undone here, so that nothing is undone twice. A card that took
    // the slot since is not the spell: it is left as it is.
    const bool still_the_spell = instance.internal_card_id != -1 && (instance.state & STATE_ON_STACK) != 0;
    if (counts.counted && still_the_spell) {
        ++g_duel_summary[SUMMARY_HAND + player];
        if (counts.type & CARD_TYPE_CREATURE) --g_duel_summary[SUMMARY_CREATURES + player];
        if (counts.type & CARD_TYPE_ARTIFACT) --g_duel_summary[SUMMARY_ARTIFACTS + player];
        if (counts.type & CARD_TYPE_ENCHANTMENT) --g_duel_summary[SUMMARY_ENCHANTMENTS + player];
    }
    if (still_the_spell)
        instance.state &= ~(STATE_IN_PLAY | STATE_ON_STACK | STATE_CAST | STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2);
    if (player == g_other_player && !two_machine_mode()) g_recorded_action_cursor = 1;
    g_spell_fizzled = 0;
    pop_own_entry(player, card, EVENT_RESOLVE);
    g_land_can_be_played &= ~TURN_CASTING_WINDOW;
    return 0;
}

// The computer's X in its simulation: usually all it can pay, sometimes less; recorded, replayed for real.
int choose_spell_x(int player)
{
    const int available = has_mana(player, COLOR_ANY, 1);
    // Without a line that names an X it can pay, the computer pays all it can.
    ComputerQuestion q;
    q.kind = COMPUTER_AMOUNT;
    q.options = (available > 0 ? available : 0) + 1;
    q.action = COMPUTER_ACTION_AS_SET;
    q.search_pick = [](void*, int options) {
        const int most = options - 1;
        if (internal_rand(2) == 1) {
            int x = most;
            if (g_life[g_active_player] < x && internal_rand(3) == 0) x = g_life[g_active_player];
            if (g_max_x_value != -1 && g_max_x_value < x) x = g_max_x_value;
            return x;
        }
        return most > 0 ? 1 + internal_rand(most) : 0;
    };
    q.best = [](void*, int options) { return options - 1; };
    int x = computer_choice(q);
    // A limit the spell set (its legal targets) caps X however it was chosen.
    if (g_max_x_value != -1 && g_max_x_value < x) x = g_max_x_value;
    return x;
}

// Charges the spell's printed cost (step 6 of phase 0). Answers whether the computer cast an X spell.
bool charge_spell_cost(int player, int card, const CardData& row)
{
    const int colored = row.colored_cost;
    const int generic = row.generic_cost;
    const bool artifact = (row.type & CARD_TYPE_ARTIFACT) != 0;
    const int color_slot = single_color_test_bit_to_color_t(row.colors);
    const bool x_cost = generic == -1;
    if (player == g_active_player && !duel_in_simulation()) {
        if (artifact) {
            g_mana_charge[COLOR_ARTIFACT] += colored + (x_cost ? 0 : generic);
            if (x_cost) g_mana_charge[COLOR_COLORLESS] = -1;
        } else {
            g_mana_charge[color_slot] += colored;
            if (x_cost)
                g_mana_charge[COLOR_COLORLESS] = -1;
            else
                g_mana_charge[COLOR_COLORLESS] += generic;
        }
        charge_mana_w_global_cost_mod(player, card, COLOR_COLORLESS, 0);
        return false;
    }
    if (!x_cost) {
        if (artifact) {
            charge_mana_w_global_cost_mod(player, card, COLOR_ARTIFACT, colored + generic);
        } else {
            g_mana_charge[color_slot] += colored;
            g_mana_charge[COLOR_COLORLESS] += generic;
            charge_mana_w_global_cost_mod(player, card, COLOR_COLORLESS, 0);
        }
        return false;
    }
    g_mana_charge[artifact ? COLOR_ARTIFACT : color_slot] += colored;
    int x;
    if (player == g_active_player) {
        x = has_mana(player, COLOR_ANY, 1);
        g_max_x_value = x;
    } else {
        x = choose_spell_x(player);
        g_max_x_value = x;
    }
    charge_mana(player, COLOR_COLORLESS, -1);
    if (player == g_other_player && x == 0) g_ai_modifier -= 100;
    return player == g_other_player;
}

// Phase 0: the cast itself.
int cast_spell(int player, int card)
{
    // A spell that could not be pushed would be paid for and then resolve another action's entry.
    if (!stack_has_room()) return 0;
    if (!can_pay_card_mana_cost(player, player, card)) return 0;
    const int internal_card_id = global_card_instances[player][card].internal_card_id;
    if (!valid_row(internal_card_id)) return 0;
    const CardData& row = global_cards_data[internal_card_id];

    g_ai_recorded_action = -1;
    g_adventure_world_state = 0;
    g_max_x_value = -1;
    if (((row.type & (CARD_TYPE_ENCHANTMENT | CARD_TYPE_SORCERY | CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT)) ||
         row.card_id == 263 || row.card_id == 39) &&
        dispatch_event_to_single_card(player, card, EVENT_CAN_CAST, 1 - player, -1) == 0)
        return 0;

    const int saved_spell_player = g_current_spell_player;
    const int saved_spell_card = g_current_spell_card;
    const int saved_casting_id = g_current_casting_internal_card_id;
    g_spell_fizzled = -1;
    g_current_spell_player = player;
    g_current_spell_card = card;
    g_current_casting_internal_card_id = internal_card_id;

    write_entry(player, card, entry_data(EVENT_RESOLVE, player, internal_card_id), 0);
    begin_mana_payment_record(PAYMENT_RECORD_CAST);
    bool computer_x = false;
    if (!g_adventure_world_state) computer_x = charge_spell_cost(player, card, row);

    g_max_x_value = -1;
    CastCounts counts = {false, row.type};
    CardInstance& instance = global_card_instances[player][card];
    if (instance.internal_card_id != -1) {
        g_current_casting_player = player;
        --g_duel_summary[SUMMARY_HAND + player];
        if (row.type & CARD_TYPE_CREATURE) ++g_duel_summary[SUMMARY_CREATURES + player];
        if (row.type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + player];
        if (row.type & CARD_TYPE_ENCHANTMENT) ++g_duel_summary[SUMMARY_ENCHANTMENTS + player];
        g_card_types_in_play[player] |= row.type;
        instance.state |= STATE_ON_STACK;
        g_land_can_be_played |= TURN_CASTING_WINDOW;
        if (player == g_active_player)
            instance.state |= STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;
        else
            instance.state |= STATE_SUMMONING_SICK | (duel_in_simulation() ? 0 : STATE_SUMMONING_SICK2);
        counts.counted = true;
    }
    g_current_spell_player = saved_spell_player;
    g_current_spell_card = saved_spell_card;
    g_current_casting_internal_card_id = saved_casting_id;

    if (g_spell_fizzled == 1) {
        // The payment gave its own part back; whatever else the casting took goes with it. The board put back holds
        // the counts and the card in the hand as they were, so cancel_cast finds nothing of the spell to undo.
        call_off_recorded_casting(player);
        end_mana_payment_record();
        return cancel_cast(player, card, counts);
    }
    if (!counts.counted) {
        // The card vanished while it was paid for: it keeps its place in the order of events, and its
        // response window finds it gone.
        end_mana_payment_record();
        TENTATIVE_set_timestamps(player, card);
        return 1;
    }
    if (dispatch_event(player, card, EVENT_CAST) != 0) g_spell_fizzled = 1;
    if (g_spell_fizzled == 1) call_off_recorded_casting(player);
    end_mana_payment_record();
    if (g_spell_fizzled == 1) return cancel_cast(player, card, counts);
    if (computer_x && duel_in_simulation()) g_ai_modifier -= 12 * count_colored_cards_in_hand(player);
    duel_note_play(DuelPlay::Cast, player, card, internal_card_id);
    return 1;
}

// Phase 1: the spell's response window.
int run_cast_window(int player, int card)
{
    const int internal_card_id = global_card_instances[player][card].internal_card_id;
    if (!valid_row(internal_card_id)) {
        g_spell_fizzled = 0;
        pop_own_entry(player, card, EVENT_RESOLVE);
        g_land_can_be_played &= ~TURN_CASTING_WINDOW;
        return 0;
    }
    const CardData& row = global_cards_data[internal_card_id];
    const int saved_spell_player = g_current_spell_player;
    const int saved_spell_card = g_current_spell_card;
    const int saved_casting_id = g_current_casting_internal_card_id;
    g_current_spell_player = player;
    g_current_spell_card = card;
    g_current_casting_internal_card_id = internal_card_id;
    if (!(row.type & CARD_TYPE_LAND)) refresh_stack_proxy_card(1);
    if (needs_spell_window(row)) {
        char text[300];
        format_with_card_name(text, sizeof(text), "PROMPT_CHECKFEPHASE", 1, player, card);
        run_spell_window(WINDOW_SPELL_ON_STACK, text);
    }
    CardInstance& instance = global_card_instances[player][card];
    const bool still_the_spell = slot_holds_spell(instance, internal_card_id);
    if (!still_the_spell) g_spell_fizzled = 1;
    g_land_can_be_played &= ~TURN_CASTING_WINDOW;
    g_current_spell_player = saved_spell_player;
    g_current_spell_card = saved_spell_card;
    g_current_casting_internal_card_id = saved_casting_id;
    if (still_the_spell) {
        instance.state |= STATE_CAST;
        if (player == 1) instance.state |= STATE_CAST_BY_PLAYER1;
    }
    if (!duel_in_simulation()) set_stack_damage_targets();
    if (g_spell_fizzled == 1) return cancel_cast(player, card, CastCounts{true, row.type});

    if (player == g_other_player && !duel_in_simulation() && g_battlefield_ui_flags == 0 &&
        (row.type & 0x7E)) {
        char text[300];
        const bool x_spell = row.generic_cost == -1;
        const FormatArg args[2] = {format_arg(g_duel_message_text), format_arg(g_x_value)};
        checked_format(text, sizeof(text), duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CAST1", x_spell ? 1 : 0),
                       std::span<const FormatArg>(args, x_spell ? 2 : 1));
        int target_player = -1;
        int target_card = -1;
        if (instance.target_count == 1) {
            target_player = instance.targets[0].player;
            target_card = instance.targets[0].card;
        }
        duel_screen()->raw_do_dialog(player, card, target_player, target_card, text, 0);
    }
    if (!duel_in_simulation()) duel_screen()->request_duel_display_refresh_if_human(player, card, 2, 1);
    TENTATIVE_set_timestamps(player, card);
    return 1;
}

void play_type_sounds(uint8_t type)
{
    if (type & CARD_TYPE_CREATURE) duel_screen()->play_sound_effect(17);
    if (type & CARD_TYPE_ARTIFACT) duel_screen()->play_sound_effect(0);
    if (type & CARD_TYPE_ENCHANTMENT) duel_screen()->play_sound_effect(3);
    if (type & CARD_TYPE_INSTANT) duel_screen()->play_sound_effect(6);
    if (type & CARD_TYPE_INTERRUPT) duel_screen()->play_sound_effect(7);
    if (type & CARD_TYPE_SORCERY) duel_screen()->play_sound_effect(16);
}

// The announcement of an ability the computer uses. It speaks of X only for an ability whose cost has an X, and
// then of the X the computer's line pays, which the card loads at 144 (0: no line names one). A boost bought with
// its colour's mana says no X: its cost has none, though its controller may pay it several times at once.
void announce_computer_activation(int player, int card)
{
    g_ai_recorded_action = -1;
    // What an earlier card loaded is not this ability's X.
    g_loaded_recorded_action_code = 0;
    dispatch_event_to_single_card(player, card, EVENT_RESTORE_RECORDED_TARGET, 1 - player, -1);
    const CardInstance& instance = global_card_instances[player][card];
    const int line = card_activation_uses_x(player, card) && g_loaded_recorded_action_code > 0 ? 1 : 0;
    char text[300];
    const FormatArg args[2] = {format_arg(g_duel_message_text), format_arg(g_loaded_recorded_action_code)};
    checked_format(text, sizeof(text), duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_TAP1", line),
                   std::span<const FormatArg>(args, line == 0 ? 1 : 2));
    int target_player = -1;
    int target_card = -1;
    if (instance.target_count == 0) {
        if (g_ai_recorded_action != -1) {
            target_player = (g_ai_recorded_action >> 8) & 1;
            target_card = g_ai_recorded_action & 0xff;
            if (target_card == 0xff) target_card = -1;
        }
    } else if (instance.target_count == 1) {
        target_player = instance.targets[0].player;
        target_card = instance.targets[0].card;
    }
    duel_screen()->raw_do_dialog(player, card, target_player, target_card, text, 0);
}

// Puts a cost in the charge, by colour index.
void charge_cost_bytes(const int8_t* cost)
{
    for (int k = 0; k <= 6; ++k) g_mana_charge[k] += cost[k];
}

// The question of an upkeep cost: pay it (option 0) or not (option 1). A cost the player cannot pay is not offered
// as a choice: its option is shown unavailable, under a line that says why, and declining is all that is left.
int ask_upkeep_question(int paying_player, int player, int card, bool affordable)
{
    char question[940];
    const char* pay = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 0);
    const char* decline = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 1);
    if (affordable)
        checked_sprintf(question, sizeof(question), " %s\n %s", pay, decline);
    else
        checked_sprintf(question, sizeof(question), "%s\n _%s\n %s",
                        duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 2), pay, decline);
    return duel_screen()->do_dialog(paying_player, player, card, -1, -1, question, affordable ? 0 : 1);
}

// The upkeep payment of an activation (cost flag 0x1). Answers what activate answers: 0 when a person called the
// payment off, the upkeep still due and its entry gone, so that its question comes again; otherwise 1, the entry on
// the stack to resolve paid or not.
int pay_upkeep(int paying_player, int player, int card)
{
    CardInstance& instance = global_card_instances[player][card];
    charge_cost_bytes(instance.upkeep_cost);
    bool affordable = true;
    int total = 0;
    for (int k = 0; k <= 6; ++k) {
        total += instance.upkeep_cost[k];
        if (k >= 1 && instance.upkeep_cost[k] > 0 && !has_mana(player, k, instance.upkeep_cost[k])) affordable = false;
    }
    if (total > 0 && !has_mana(paying_player, COLOR_ANY, total)) affordable = false;
    int answer = 0;
    if (!(instance.cost_flags & COST_UPKEEP_FORCED)) {
        if (paying_player == g_other_player || duel_in_simulation())
            answer = affordable ? 0 : 1;
        else
            answer = ask_upkeep_question(paying_player, player, card, affordable);
    }
    if (answer == 0 && affordable) {
        const int mark = cost_questions_mark();
        begin_mana_payment_record(PAYMENT_RECORD_UPKEEP);
        charge_mana(paying_player, COLOR_COLORLESS, 0);
        bool paid = g_spell_fizzled != 1;
        if (paid) {
            dispatch_event_to_single_card(player, card, EVENT_UPKEEP_COST_PAID, 1 - player, -1);
            paid = g_last_single_card_event_result == 0;
        } else {
            g_spell_fizzled = 0;
        }
        // A payment that did not go through (one the computer could not complete after all, one a player called
        // off, or one whose card refused its own part) costs nothing, whatever its sources and the card took: the
        // board is as it was.
        if (!paid) call_off_recorded_casting(paying_player);
        end_mana_payment_record();
        // A person who called it off answered nothing yet: the upkeep stays due and its question comes again. A
        // cost paid without a question (one that must be paid when it can be) has none to come back to, and is
        // declined by its Cancel as by anything else. Whoever answers at once would find the same board and give
        // the same answer: the cost is declined, with what declining it brings.
        if (!paid && !(instance.cost_flags & COST_UPKEEP_FORCED) && cost_called_off_by_person(paying_player, mark)) {
            std::memset(g_mana_charge, 0, sizeof(g_mana_charge));
            pop_own_entry(player, card, EVENT_RESOLVE_ABILITY);
            g_spell_fizzled = 0;
            return 0;
        }
        if (paid) global_card_instances[player][card].cost_flags |= COST_UPKEEP_PAID;
    }
    std::memset(g_mana_charge, 0, sizeof(g_mana_charge));
    uint32_t& flags = global_card_instances[player][card].cost_flags;
    flags = (flags & ~COST_UPKEEP_DUE) | COST_UPKEEP_ON_STACK;
    refresh_stack_proxy_card(1);
    return 1;
}

// An untap offer answered without the card untapping (its payment did not go through, or the card's own part of
// the cost, a sacrifice, was refused) is not made again in this upkeep: the board is as it was, and the same offer
// would get the same answer. The card stays tapped, as when the offer is passed. A card whose upkeep cost is still
// to be answered keeps its declarations; any other is handled for this upkeep.
void decline_untap(int player, int card)
{
    uint32_t& flags = global_card_instances[player][card].cost_flags;
    flags &= ~COST_UNTAP_DUE;
    if (!(flags & (COST_UPKEEP_DUE | COST_UPKEEP_ON_STACK))) flags |= COST_UPKEEP_HANDLED;
}

// The untap payment of an activation (cost flag 0x10, payable). Called off, it costs nothing: the mana paid comes
// back. Called off by a person, the offer stands, to be taken again or passed; any other way it is declined.
int pay_untap(int player, int card)
{
    const int mark = cost_questions_mark();
    begin_mana_payment_record(PAYMENT_RECORD_UNTAP);
    charge_cost_bytes(global_card_instances[player][card].untap_cost);
    charge_mana(player, COLOR_COLORLESS, 0);
    bool declined = g_spell_fizzled == 1;
    if (!declined) {
        dispatch_event_to_single_card(player, card, EVENT_UNTAP_COST_PAID, 1 - player, -1);
        declined = g_last_single_card_event_result != 0 || g_spell_fizzled == 1;
    }
    if (declined) {
        call_off_recorded_casting(player);
        end_mana_payment_record();
        if (!cost_called_off_by_person(player, mark)) decline_untap(player, card);
        pop_own_entry(player, card, EVENT_RESOLVE_ABILITY);
        g_spell_fizzled = 0;
        return 0;
    }
    end_mana_payment_record();
    uint32_t& flags = global_card_instances[player][card].cost_flags;
    flags = (flags & ~COST_UNTAP_DUE) | COST_UNTAP_PAID | COST_UNTAP_ON_RESOLVE;
    refresh_stack_proxy_card(1);
    return 1;
}

}  // namespace

// ---- entries ----------------------------------------------------------------------------------------------------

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

int stack_top_is_own(int player, int card, int event)
{
    if (g_stack_size <= 0 || g_stack_size > DUEL_STACK_ENTRIES) return 0;
    const int index = g_stack_size - 1;
    if (static_cast<int>((g_stack_data[index] >> 16) & 0xff) != event) return 0;
    const CardTargetPair entry = global_stack_cards[index];
    if (entry.player == player && entry.card == card) return 1;
    if (!is_proxy(entry.player, entry.card)) return 0;
    const CardTargetPair source = stack_proxy_source(entry.player, entry.card);
    return source.player == player && source.card == card ? 1 : 0;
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
            // Only an unpaid upkeep destroys its source: a paid one must not cost the card as well.
            if (!(instance.cost_flags & COST_UPKEEP_PAID)) {
                dispatch_event_to_single_card(player, card, EVENT_UPKEEP_NOT_PAID, 1 - player, -1);
                if (global_card_instances[player][card].internal_card_id != -1 &&
                    (global_card_instances[player][card].cost_flags & COST_UPKEEP_KILLS) && source_valid)
                    kill_card(source.player, source.card, KILL_DESTROY);
            }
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
            // The effect is its card's: the computer's card is announced as the computer's use, whichever player the
            // trigger was offered for (a land the computer plays wakes the player's card as well as its own), and the
            // player's own card is the player's, never the computer's.
            if (player == g_other_player) {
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
    offer_passed_over_triggers();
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

// ---- casting ----------------------------------------------------------------------------------------------------

int put_card_on_stack(int player, int card, int phase)
{
    if (!duel_valid_card(player, card) || global_card_instances[player][card].internal_card_id == -1) {
        if (phase == 1) {
            g_spell_fizzled = 0;
            pop_own_entry(player, card, EVENT_RESOLVE);
            g_land_can_be_played &= ~TURN_CASTING_WINDOW;
        }
        return 0;
    }
    return phase == 0 ? cast_spell(player, card) : run_cast_window(player, card);
}

int resolve_card_on_stack(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    CardInstance& instance = global_card_instances[player][card];
    const int internal_card_id = instance.internal_card_id;
    if (internal_card_id == -1) {
        pop_own_entry(player, card, EVENT_RESOLVE);
        return 0;
    }
    // Only the spell's own entry is resolved in its name.
    if (!stack_top_is_own(player, card, EVENT_RESOLVE)) return 0;
    const CardData& row = global_cards_data[internal_card_id];

    raise_trigger_with_cause(player, card, TRIGGER_SPELL_CAST);
    if (needs_spell_window(row)) {
        char text[300];
        format_with_card_name(text, sizeof(text), "PROMPT_CHECKFEPHASE", 2, player, card);
        run_spell_window(WINDOW_SPELL_CAST, text);
    }
    g_land_can_be_played &= ~TURN_CASTING_WINDOW;
    // The card is put into play only once it is known to be the spell: a card that took the slot of a spell
    // gone meanwhile would enter play unpaid and without summoning sickness.
    if (!slot_holds_spell(instance, internal_card_id) || !stack_top_is_own(player, card, EVENT_RESOLVE)) {
        pop_own_entry(player, card, EVENT_RESOLVE);
        return 0;
    }
    instance.state = (instance.state & ~STATE_ON_STACK) | STATE_IN_PLAY;
    g_card_types_in_play[player] |= row.type;
    if (!duel_in_simulation()) play_type_sounds(row.type);
    resolve_top_card_on_stack();
    // A spell that found its target gone says so on 113; the windows of the passes below start every offer
    // with the flag cleared, so what the spell said is kept here.
    const bool fizzled = g_spell_fizzled == 1;
    // The passes below follow this card's resolution: their offers name it.
    g_current_casting_internal_card_id = internal_card_id;
    process_damage_prevention();
    g_battlefield_extra_ability_flags &= ~BATTLEFIELD_EFFECT_KILLED;
    pending_killed_card_handler = process_killed_card;
    regenerate_or_graveyard_triggers();
    process_damage_prevention();
    g_current_casting_player = -1;
    g_current_casting_internal_card_id = -1;
    if (row.type & CARD_TYPE_LAND) ++g_duel_summary[SUMMARY_LANDS_PLAYED];
    if (fizzled || g_spell_fizzled == 1) {
        if (!duel_in_simulation()) {
            duel_screen()->set_duel_prompt_text(duel_text_line("prompts.txt", "PROMPT_FIZZLE", 0));
            duel_pause_for_person(2000);
            duel_screen()->set_duel_prompt_text("");
        }
        g_spell_fizzled = 0;
        g_recorded_action_cursor = 1;
        return 0;
    }
    g_spell_fizzled = 0;
    TENTATIVE_reassess_all_cards(0, 255);
    return 1;
}

int resolve_cast_card(int player, int card)
{
    const bool cast_window = g_current_action_event_code == WINDOW_SPELL_ON_STACK;
    const int saved_interrupts_only = g_responses_interrupts_only;
    if (cast_window) g_responses_interrupts_only = 1;
    int result = put_card_on_stack(player, card, 0);
    if (result) result = put_card_on_stack(player, card, 1);
    if (result) result = resolve_card_on_stack(player, card);
    if (cast_window) g_responses_interrupts_only = saved_interrupts_only;
    return result;
}

int count_colored_cards_in_hand(int player)
{
    if (player != 0 && player != 1) return 0;
    int count = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        if (instance.internal_card_id == -1 || (instance.state & STATE_IN_PLAY)) continue;
        if (!valid_row(instance.internal_card_id)) continue;
        const CardData& row = global_cards_data[instance.internal_card_id];
        if ((row.type & CARD_TYPE_LAND) && row.colors != 0) ++count;
    }
    return count;
}

// ---- activating -------------------------------------------------------------------------------------------------

int activate(int, int player, int card)
{
    if (!duel_valid_card(player, card) || !valid_row(row_of_card(player, card))) return 0;
    // An ability that could not be pushed would be paid for and then resolve another action's entry.
    if (!stack_has_room()) return 0;
    const int paying_player = g_current_phase == 4 ? g_event_player : player;
    if (paying_player == g_other_player && !duel_in_simulation()) announce_computer_activation(player, card);

    const int size_before = g_stack_size;
    push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, player, 0);
    if (g_stack_size != size_before + 1) return 0;  // no free slot for the proxy
    g_upkeep_payment_completed = 0;

    CardInstance& instance = global_card_instances[player][card];
    if (instance.cost_flags & COST_UPKEEP_DUE) {
        const int answer = pay_upkeep(paying_player, player, card);
        if (answer == 1 && (global_card_instances[player][card].cost_flags & COST_UPKEEP_PAID))
            duel_note_play(DuelPlay::UpkeepPaid, player, card);
        return answer;
    }
    if ((instance.cost_flags & COST_UNTAP_DUE) && can_pay_untap_cost(player, card)) {
        const int answer = pay_untap(player, card);
        if (answer == 1) duel_note_play(DuelPlay::UntapPaid, player, card);
        return answer;
    }

    if (dispatch_event(player, card, EVENT_BEFORE_ACTIVATION) != 0) {
        pop_own_entry(player, card, EVENT_RESOLVE_ABILITY);
        g_upkeep_payment_completed = 0;
        return 0;
    }
    const int row = row_of_card(player, card);
    const bool mana_source = valid_row(row) && (global_cards_data[row].flags & CARD_FLAG_MANA_SOURCE);
    if (mana_source) g_produced_mana_color = -1;
    begin_mana_payment_record(PAYMENT_RECORD_ACTIVATION);
    const bool was_tapped = (instance.state & STATE_TAPPED) != 0;
    dispatch_event_to_single_card(player, card, EVENT_ACTIVATE, 1 - player, -1);
    if (g_spell_fizzled == 1) {
        call_off_recorded_casting(player);
        pop_own_entry(player, card, EVENT_RESOLVE_ABILITY);
        end_mana_payment_record();
        g_upkeep_payment_completed = 0;
        return 0;
    }
    end_mana_payment_record();
    if (!was_tapped && (global_card_instances[player][card].state & STATE_TAPPED))
        dispatch_event(player, card, EVENT_TAPPED);
    else
        dispatch_event(player, card, EVENT_ACTIVATED_WITHOUT_TAP);

    const int flag_row = duel_valid_card(player, card) ? ability_row(player, card) : -1;
    const bool mana_row = valid_row(flag_row) && (global_cards_data[flag_row].flags & CARD_FLAG_MANA_SOURCE);
    const bool made_mana = g_produced_mana_color != -1;
    // Only the ability's own entry is refreshed: 109 may have left another one on top.
    if (stack_top_is_own(player, card, EVENT_RESOLVE_ABILITY)) refresh_stack_proxy_card(!made_mana || !mana_row ? 1 : 0);
    if (!duel_in_simulation()) {
        duel_screen()->play_sound_effect(made_mana && mana_row ? 18 : 38);
        set_stack_damage_targets();
    }
    duel_note_play(DuelPlay::Activated, player, card);
    return 1;
}

int resolve_activated_ability(int player, int card)
{
    if (g_spell_fizzled == 1) return 1;
    if (!duel_valid_card(player, card)) return 1;
    const int row = ability_row(player, card);
    const bool mana_made =
        valid_row(row) && (global_cards_data[row].flags & CARD_FLAG_MANA_SOURCE) && g_produced_mana_color != -1;
    if (!mana_made && !g_upkeep_payment_completed) {
        char text[300];
        format_with_card_name(text, sizeof(text), "PROMPT_CHECKFEPHASE", 3, player, card);
        const int kind = g_phase_stop_suppressed && (player == g_active_player || two_machine_mode())
                             ? WINDOW_KIND_PHASE
                             : WINDOW_KIND_RESPONSE;
        allow_response(kind, g_current_phase, text, WINDOW_ACTIVATION);
    }
    // Only the ability's own entry is resolved in its name.
    if (!stack_top_is_own(player, card, EVENT_RESOLVE_ABILITY)) return 1;
    resolve_top_card_on_stack();
    raise_trigger_with_cause(player, card, TRIGGER_ABILITY_RESOLVED);
    return 1;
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

// ---- captions and display ---------------------------------------------------------------------------------------

int get_current_stack_action()
{
    if (g_stack_size <= 0 || g_stack_size > DUEL_STACK_ENTRIES) return -1;
    return g_stack_action_codes[g_stack_size];
}

char* format_stack_action_text(char* buffer, size_t size, int action, int player, int card)
{
    if (buffer == nullptr) return nullptr;
    if (size == 0) return buffer;
    int line = -1;
    if (action == EVENT_RESOLVE) line = 0;
    else if (action == EVENT_RESOLVE_ABILITY) line = 1;
    else if (action == EVENT_ACT_NOW) line = 2;
    const char* prefix = line >= 0 ? duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_ACTION", line) : "";
    char caption[STACK_ACTION_TEXT_BYTES];
    if (player < 0 || card < 0)
        checked_sprintf(caption, sizeof(caption), "%s", prefix);
    else
        checked_sprintf(caption, sizeof(caption), "%s: %s", prefix,
                        duel_screen()->get_displayed_card_name(player, card));
    checked_sprintf(buffer, size, "%s", caption);
    return buffer;
}

const char* duel_current_stack_action_text()
{
    static char text[STACK_ACTION_TEXT_BYTES];
    text[0] = '\0';
    const int action = get_current_stack_action();
    if (action == -1) return text;
    CardTargetPair entry = global_stack_cards[g_stack_size - 1];
    // The caption names the card whose action it is, not its proxy.
    if (is_proxy(entry.player, entry.card)) entry = stack_proxy_source(entry.player, entry.card);
    return format_stack_action_text(text, sizeof(text), action, entry.player, entry.card);
}

int copy_mana_pool_to_display()
{
    if (!duel_in_simulation()) duel_screen()->notify_mana_pools_changed();
    return 0;
}
