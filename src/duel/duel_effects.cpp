/*
 * Creates effect cards and spare card-type rows, settles which control aura holds a permanent, and
 * handles life gain. An effect card remembers its source and its target, and card_317_legacy later
 * uses that source link to set and clear marks on the source card. Competing control auras are
 * recorded through FLAG_HOLDS_CONTROL and the source fields, which the find_matching functions and
 * the conflict code read. Event handlers here answer through the shared g_event_result.
 */
#include "duel/duel_effects.h"

#include <cstring>

#include "duel/duel_card_state.h"
#include "duel/duel_draw.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_screen_iface.h"

namespace {

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// The row a display id is taken from: the card's current row, or the one it was created as when it is gone
// or is a stack proxy.
int display_row(const CardInstance& instance)
{
    const int iid = instance.internal_card_id;
    if (iid == -1 || iid == g_stack_proxy_internal_card_id) return instance.base_internal_card_id;
    return iid;
}

// Being attached is not enough: an aura that lost control stays on the target but lacks
// FLAG_HOLDS_CONTROL.
bool is_active_control_aura_on(int p, int c, int target_player, int target_card)
{
    if (!is_control_aura(p, c)) return false;
    const CardInstance& aura = global_card_instances[p][c];
    return aura.attached_to_player == target_player && aura.attached_to_card == target_card &&
           (aura.flags & FLAG_HOLDS_CONTROL);
}

// True when the event being sent is about this very card, as opposed to one it merely gets to see.
bool is_self(int player, int card)
{
    return g_affected_card_controller == player && g_affected_card == card;
}

}  // namespace

// Allocates the effect in the player's own slots and copies looks and changed words from the
// source, which must belong to the same player. Returns the slot, or -1 when there is no row or no
// free slot.
int create_legacy_effect(int player, int source_card, int effect_internal_card_id, int target_player,
                         int target_card)
{
    if (effect_internal_card_id == -1) return -1;
    const int slot = allocate_card_instance(player, effect_internal_card_id);
    if (slot == -1) return -1;
    // Without a usable source the slot is returned as allocated: it is not marked in play here and
    // the target is not stored, so the caller has to fill it in.
    if (source_card == -1 || !duel_valid_card(player, source_card)) return slot;
    CardInstance& effect = global_card_instances[player][slot];
    const CardInstance& source = global_card_instances[player][source_card];
    // Assigned, not or-ed: any state bits left by the allocation are replaced.
    effect.state = STATE_IN_PLAY | (player == 1 ? STATE_OWNER_IS_PLAYER1 : 0);
    effect.mana_color = source.mana_color;
    effect.color = source.color;
    effect.source_player = static_cast<uint8_t>(player);
    effect.source_card = source_card;
    const int row = display_row(source);
    if (valid_row(row)) {
        const int card_id = global_cards_data[row].card_id;
        const int pic = duel_screen()->get_card_display_pic_num(card_id, player, source_card);
        effect.display_id = (static_cast<uint32_t>(pic) << 16) | (static_cast<uint32_t>(card_id) & 0xffffu);
    }
    // Narrowed to a byte, so a target player of -1 is stored as 255.
    effect.attached_to_player = static_cast<uint8_t>(target_player);
    effect.attached_to_card = target_card;
    if (target_player != -1 && target_card != -1 && duel_valid_card(target_player, target_card))
        global_card_instances[target_player][target_card].abilities |= ABILITY_MARKS_ALL;
    // Only the two word-change flags pass on, together with their maps, so an effect of a reworded
    // card uses the same changed words. The source's other flags stay its own.
    effect.flags |= source.flags & (FLAG_LAND_WORDS_CHANGED | FLAG_COLOR_WORDS_CHANGED);
    std::memcpy(effect.color_word_map, source.color_word_map, sizeof(effect.color_word_map));
    std::memcpy(effect.land_word_map, source.land_word_map, sizeof(effect.land_word_map));
    return slot;
}

// Every permanent of both players can be given a row of its own at once (an effect that animates every
// artifact in play): running out of rows is no state the rules can reach.
static_assert(CARD_DYNAMIC_ROWS >= DUEL_PLAYERS * DUEL_USABLE_SLOTS);

// Copies a row into the first free dynamic row, so that one card can be changed without touching
// others of its kind. The copy keeps the original's card id, so tests by card id still recognise
// it. Returns the new row, or -1 when the given row is invalid or none is free.
int create_a_card_type(int internal_card_id)
{
    if (!valid_row(internal_card_id)) return -1;
    const int first = g_card_count > 0 ? g_card_count : CARD_FIRST_DYNAMIC_ROW;
    for (int row = first; row < first + CARD_DYNAMIC_ROWS && row < CARD_TABLE_ROWS; ++row) {
        // A card id of -1 marks a free row, and copying the original's id over it is what claims
        // the row.
        if (global_cards_data[row].card_id != -1) continue;
        // The write is announced before the row is changed, while its old contents are still
        // there.
        note_dynamic_row_written(row);
        global_cards_data[row] = global_cards_data[internal_card_id];
        g_card_function_names[row] = g_card_function_names[internal_card_id];
        return row;
    }
    duel_report_system_error("AddType error: No room in ci to add another type");
    return -1;
}

void invalidate_dynamic_card_type(int internal_card_id)
{
    // The same range as in create_a_card_type, so the fixed rows cannot be wiped by a wrong id. A
    // freed row may be handed out again at once, so no instance should still depend on it.
    const int first = g_card_count > 0 ? g_card_count : CARD_FIRST_DYNAMIC_ROW;
    if (internal_card_id < first || internal_card_id >= first + CARD_DYNAMIC_ROWS || !valid_row(internal_card_id))
        return;
    global_cards_data[internal_card_id].card_id = -1;
}

int is_control_aura(int player, int card)
{
    if (!is_in_play(player, card)) return 0;
    const int iid = global_card_instances[player][card].internal_card_id;
    if (iid == g_control_aura_special_internal_card_id) return 1;
    // Testing the card id rather than the row also recognises auras that were given a dynamic row
    // of their own.
    const int card_id = global_cards_data[iid].card_id;
    return card_id == 44 || card_id == 234;
}

// Called for an aura that is to take control of the card it is attached to. Returns 1 when the
// aura may hold control itself, and 0 when a control legacy takes the change over or when the aura
// or its target is invalid.
int resolve_control_aura_conflict(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const int target_player = global_card_instances[player][card].attached_to_player;
    const int target_card = global_card_instances[player][card].attached_to_card;
    if (!duel_valid_card(target_player, target_card)) return 0;
    const int controller = target_player;

    bool found = false;
    CardTargetPair saved = {-1, -1};
    for (int c = 0; c < g_active_cards_count[controller]; ++c) {
        CardInstance& legacy = global_card_instances[controller][c];
        if (!is_in_play(controller, c) || legacy.internal_card_id != g_control_aura_legacy_internal_card_id) continue;
        if (legacy.attached_to_player != target_player || legacy.attached_to_card != target_card) continue;
        if (!duel_valid_card(legacy.source_player, legacy.source_card)) continue;
        // A legacy whose source is tapped has no say in the conflict.
        if (global_card_instances[legacy.source_player][legacy.source_card].state & STATE_TAPPED) continue;
        // The legacy's first target names the aura it stands for. The old one is kept and the new
        // aura put in its place; if several legacies match, the last one's old target is used.
        saved = legacy.targets[0];
        legacy.targets[0].player = player;
        legacy.targets[0].card = card;
        legacy.amount = 1;
        found = true;
    }

    CardInstance& aura = global_card_instances[player][card];
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (p == player && c == card) continue;
            if (!is_active_control_aura_on(p, c, target_player, target_card)) continue;
            // The new aura's source fields record whom it displaced. Without a legacy, if aura A
            // holds the card when B arrives, A loses FLAG_HOLDS_CONTROL, B points back to A and
            // the result is 1. With a legacy, A keeps its flag and B points to the legacy's old
            // target when there was one.
            if (found && saved.player != -1) {
                aura.source_player = static_cast<uint8_t>(saved.player);
                aura.source_card = saved.card;
            } else {
                if (!found) global_card_instances[p][c].flags &= ~FLAG_HOLDS_CONTROL;
                aura.source_player = static_cast<uint8_t>(p);
                aura.source_card = c;
            }
        }
    return found ? 0 : 1;
}

namespace {

// Matches cards by card id, so different rows of the same card agree, and then by whether the
// visited card holds control. On a mismatch g_event_result is left alone.
int find_matching_control_effect(int player, int card, int visited_player, int visited_card, bool active)
{
    if (!duel_valid_card(player, card) || !duel_valid_card(visited_player, visited_card)) return 0;
    const int mine = global_card_instances[player][card].internal_card_id;
    const int theirs = global_card_instances[visited_player][visited_card].internal_card_id;
    if (!valid_row(mine) || !valid_row(theirs)) return 0;
    if (global_cards_data[mine].card_id != global_cards_data[theirs].card_id) return 0;
    const bool holds = (global_card_instances[visited_player][visited_card].flags & FLAG_HOLDS_CONTROL) != 0;
    if (holds != active) return 0;
    // Slot in the low 16 bits, player above: card 5 of player 1 gives 65541.
    g_event_result = visited_card | (visited_player << 16);
    return 1;
}

}  // namespace

int find_matching_active_control_effect(int player, int card, int visited_player, int visited_card, int)
{
    return find_matching_control_effect(player, card, visited_player, visited_card, true);
}

int find_matching_inactive_control_effect(int player, int card, int visited_player, int visited_card, int)
{
    return find_matching_control_effect(player, card, visited_player, visited_card, false);
}

int card_317_legacy(int player, int card, int event)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& self = global_card_instances[player][card];
    // Copied out at the start because the card may be killed below, while the marks on its source
    // still have to be cleared afterwards.
    const int source_player = self.source_player;
    const int source_card = self.source_card;
    const bool has_source = duel_valid_card(source_player, source_card);

    if (event == EVENT_MAY_BLOCK && is_self(player, card) && has_source) {
        // Blocking is allowed when the source is linked to the attacker itself or shares the
        // attacker's own link.
        const int source_link = global_card_instances[source_player][source_card].combat_link;
        int attacker_link = -1;
        if (duel_valid_card(g_attacking_card_controller, g_attacking_card))
            attacker_link = global_card_instances[g_attacking_card_controller][g_attacking_card].combat_link;
        if (source_link == g_attacking_card || source_link == attacker_link) g_event_result = 1;
    }

    // Runs on every event this card receives, ahead of the trigger handling.
    dispatch_function_to_all_cards_in_play(player, card, reattach_if_attached_to_source, -1);

    if (g_trigger_condition == TRIGGER_BLOCKER_SELECTED && g_current_turn == player && player != g_current_player &&
        g_trigger_cause_controller == player && g_trigger_cause == card && is_self(player, card)) {
        // The trigger comes in two steps: the card first adds 2 to the result to ask for a turn,
        // then does its work on EVENT_ACT_NOW. Adding keeps what is already in the result.
        if (event == EVENT_WANTS_TO_ACT) g_event_result += 2;
        if (event == EVENT_ACT_NOW) {
            g_battlefield_extra_ability_flags |= BATTLEFIELD_MULTIBLOCK;
            if (has_source) global_card_instances[source_player][source_card].flags |= FLAG_MULTIBLOCKER;
        }
    }

    // It ends at the end of combat, when the offer is about it, and at the end of a simulated turn told to it;
    // an end of a simulated turn broadcast about another card (or about a player) leaves it be.
    const bool end_of_combat = g_trigger_condition == TRIGGER_COMBAT_ENDS && g_current_turn == player &&
                               is_self(player, card);
    if (end_of_combat && event == EVENT_WANTS_TO_ACT) g_event_result += 2;
    if ((end_of_combat && event == EVENT_ACT_NOW) || (event == EVENT_SIMULATED_TURN_END && is_self(player, card))) {
        // The card may already be gone, and then neither the kill nor the clearing of the marks is
        // repeated.
        if (global_card_instances[player][card].internal_card_id != -1) {
            kill_card(player, card, is_in_play(player, card) ? KILL_DESTROY : KILL_SACRIFICE);
            g_battlefield_extra_ability_flags &= ~BATTLEFIELD_MULTIBLOCK;
            if (has_source) global_card_instances[source_player][source_card].flags &= ~FLAG_MULTIBLOCKER;
        }
    }
    return 0;
}

void gain_life(int player, int amount)
{
    if (player < 0 || player >= DUEL_PLAYERS) return;
    g_life[player] += amount;
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_LIFE_GAIN_TRIGGER) {
        // Life can be gained in the middle of another event or trigger. The affected card and the
        // trigger cause are saved and put back, so the outer one continues with its own values.
        push_affected_card_stack();
        const int saved_cause_controller = g_trigger_cause_controller;
        const int saved_cause = g_trigger_cause;
        g_trigger_cause_controller = player;
        // The cause is the player, not a card, so the card part is -1.
        g_trigger_cause = -1;
        g_life_gained = amount;
        dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, TRIGGER_LIFE_GAINED,
                                                               duel_trigger_name_text(TRIGGER_LIFE_GAINED), 0);
        g_trigger_cause_controller = saved_cause_controller;
        g_trigger_cause = saved_cause;
        pop_affected_card_stack();
    }
    // One draw for each point: gaining 3 life draws three cards, and an amount of 0 or less draws
    // none. Each goes through the full draw, so each can be replaced or can end the duel on an
    // empty library.
    if (g_card_431_active[player])
        for (int i = 0; i < amount; ++i) draw_card_for_player(player);
}
