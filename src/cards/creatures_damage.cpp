/*
 * Handles the events of creatures that react to damage, where damage is itself a card instance
 * carrying an amount, a source and the player or card it is attached to. Handlers that reward a
 * hit note it at EVENT_DEAL_DAMAGE in fields of their own instance, then act at a later event when
 * own_trigger_acts agrees. Handlers that prevent or redirect damage lower the amount on the Damage
 * card while it waits. The notes live in general fields such as scratch2, amount and targets,
 * whose meaning changes from card to card. The table at the end ties the handlers to their names
 * for the registry.
 */
#include "cards/creatures_damage.h"

#include <cstdio>
#include <cstring>

#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "cards/utility.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_entry.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

constexpr int MOST_RECORDS = 19;          // damage records a creature keeps in a turn (stored targets 0-18)
// One bit of card_414's amount, so it is set and cleared with masks rather than by assigning the
// whole field.
constexpr int DAMAGE_PENDING_ON_IT = 0x1;
constexpr int PICTURE_OF_SOULPACT = 181;
constexpr int REFUSAL_SHOWN_MS = 2000;
// Picks that do not fit before a chooser that answers at once is given the first legal answer; a person is
// asked for as long as it takes (duel_question_bound_reached).
constexpr int PICK_QUESTIONS = 32;

// The Damage card the event is about, or null.
CardInstance* subject_damage_card()
{
    CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
    // The affected pair can name an ordinary card, whose amount and attachment fields mean
    // something else, so the id is checked and callers must test for null.
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id) return nullptr;
    return damage;
}

bool dealt_by(const CardInstance& damage, int player, int card)
{
    // A Damage card reduced to 0 does not count as dealt, so a hit that was wholly prevented earns
    // its source nothing.
    return damage.source_player == player && damage.source_card == card && damage.amount != 0;
}

// Damage to a player has attached_to_card -1, so passing card -1 matches damage to that player and
// not to the player's creatures.
bool aimed_at(const CardInstance& damage, int player, int card)
{
    return damage.attached_to_player == player && damage.attached_to_card == card;
}

// The damage picks of the prevention creatures: Damage cards in play.
TargetDescription damage_card_description(int player, int whose_computer)
{
    TargetDescription d = make_target_description(player, 2, whose_computer, TARGET_KIND_IN_PLAY, 0);
    d.land_selector = g_damage_card_internal_card_id;
    return d;
}

// The first Damage card in play aimed at (player, card), card -1 for the player; -1 none.
CardTargetPair first_damage_aimed_at(int player, int card)
{
    // Both sides are scanned, player 0 first. Emptied Damage cards are skipped, so a caller that
    // uses one up gets the next one on its following call.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& damage = global_card_instances[p][c];
            if (damage.internal_card_id == g_damage_card_internal_card_id && is_in_play(p, c) &&
                aimed_at(damage, player, card) && damage.amount != 0)
                return CardTargetPair{p, c};
        }
    return CardTargetPair{-1, -1};
}

// A person picks; the computer and the simulation take the first Damage card aimed where it must be.
bool human_picks(int player)
{
    // False throughout a simulation, so callers need a second path that picks without asking.
    return player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1;
}

// With "Point %d of %d" and the numbers 2 and 5 this gives "Point 2 of 5"; a third "%d" would be
// copied as it stands.
void text_with_two_numbers(char* out, size_t size, const char* text, int first, int second)
{
    // The line is data: its two "%d" marks are replaced, it is never used as a format.
    char buffer[TEXT_LINE_BYTES * 2] = "";
    size_t used = 0;
    int values[2] = {first, second};
    int next = 0;
    // The 16 spare bytes leave room for a whole number, at most 11 characters for a 32-bit int,
    // and the terminator. Longer text is cut off.
    for (const char* p = text; *p != '\0' && used + 16 < sizeof(buffer); ++p) {
        if (p[0] == '%' && p[1] == 'd' && next < 2) {
            used += static_cast<size_t>(std::snprintf(buffer + used, sizeof(buffer) - used, "%d", values[next++]));
            ++p;
        } else {
            buffer[used++] = *p;
        }
    }
    buffer[used] = '\0';
    std::snprintf(out, size, "%s", buffer);
}

}  // namespace

// Works over two events: the deal stores the damaged player in source_player, and the trigger
// hands that player back once. Callers must pass it all their events, because the deal answers -1
// yet does the recording.
int damaged_player_to_act_on(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_DEAL_DAMAGE) {
        const CardInstance* damage = subject_damage_card();
        if (damage != nullptr && damage->attached_to_card == -1 && dealt_by(*damage, player, card)) {
            // The damaged player is read from the side the Damage card lies on; card_414 likewise
            // finds the card made by damage_player among the damaged player's own slots.
            self.source_player = static_cast<uint8_t>(g_affected_card_controller);
            self.source_card = g_affected_card;
        }
        return -1;
    }
    // 255 means that no hit is waiting. While the answer is false the stored player stays in place
    // for a later event.
    if (!own_trigger_acts(player, card, event, TRIGGER_DAMAGE_DEALT, self.source_player != 255, 2, false)) return -1;
    const int damaged = self.source_player;
    // Cleared before the caller acts, so one recorded hit is answered once.
    self.source_player = 255;
    self.source_card = -1;
    // Callers index per-player arrays with the result, so a value other than 0 or 1 becomes -1.
    return damaged == 0 || damaged == 1 ? damaged : -1;
}

int card_096(int player, int card, int event)
{
    const int damaged = damaged_player_to_act_on(player, card, event);
    if (damaged != -1) discard(damaged, 1, 0);
    return 0;
}

int card_506(int player, int card, int event)
{
    const int damaged = damaged_player_to_act_on(player, card, event);
    if (damaged == -1) return 0;
    // The counters go up before check_duel_finished, so the check sees the new total.
    g_poison_counters[damaged] += 2;
    check_duel_finished();
    return 0;
}

int card_530(int player, int card, int event)
{
    const int damaged = damaged_player_to_act_on(player, card, event);
    if (damaged == -1) return 0;
    g_poison_counters[damaged] += 1;
    check_duel_finished();
    return 0;
}

int card_291(int player, int card, int event)
{
    const int damaged = damaged_player_to_act_on(player, card, event);
    if (damaged == -1) return 0;
    // source_player was already reset to 255 by the frame, so the damaged player is put in
    // scratch2 before the delayed effect is created from this card.
    global_card_instances[player][card].scratch2 = damaged;
    create_damage_effect_copy_for_target_player(player, card);
    return 0;
}

// Keeps a list of the Damage cards it dealt in targets, with their number in scratch2, and turns
// them into life at the trigger. The list holds the Damage cards themselves, not the creatures or
// players they hit.
int card_273(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_DEAL_DAMAGE) {
        const CardInstance* damage = subject_damage_card();
        // Valid indices run from 0 to 18; a twentieth hit is dropped rather than written past the
        // list.
        if (damage != nullptr && dealt_by(*damage, player, card) && self.scratch2 >= 0 && self.scratch2 < MOST_RECORDS) {
            self.targets[self.scratch2] = CardTargetPair{g_affected_card_controller, g_affected_card};
            self.scratch2 += 1;
        }
        return 0;
    }
    // Records left unanswered are dropped here, because they name slots that need not hold the
    // same card next turn.
    if (event == EVENT_END_OF_TURN || event == EVENT_SIMULATED_TURN_END) {
        self.scratch2 = 0;
        return 0;
    }
    if (!own_trigger_acts(player, card, event, TRIGGER_DAMAGE_DEALT, self.scratch2 > 0, 2, false)) return 0;
    // Takes records from the end of the list, lowering the count first so that it is also the
    // index of the record being read.
    while (self.scratch2 > 0) {
        self.scratch2 -= 1;
        const CardTargetPair record = self.targets[self.scratch2];
        // The Damage card may have gone since it was recorded; such a record gives no life.
        if (!duel_valid_card(record.player, record.card)) continue;
        const CardInstance& damage = global_card_instances[record.player][record.card];
        // Read now and not at the deal, so the life follows the amount as it stands when the
        // trigger is answered.
        const int amount = damage.amount;
        int cap = 0;
        if (damage.attached_to_player == 255) continue;
        if (damage.attached_to_card == -1) {
            cap = g_life[damage.attached_to_player];
        } else {
            const CardInstance* target = card_instance_at(damage.attached_to_player, damage.attached_to_card);
            // Life from a creature is capped by its current toughness, and a target that is gone
            // gives a cap of 0.
            cap = target != nullptr ? C_get_abilities(damage.attached_to_player, damage.attached_to_card, EVENT_TOUGHNESS, -1)
                                    : 0;
        }
        // Damage 5 against a cap of 3 gives 3. A cap below zero makes the result negative, which
        // the next test rejects.
        const int gained = amount < 0 ? 0 : (amount > cap ? cap : amount);
        if (gained > 0) gain_life(player, gained);
    }
    self.scratch2 = 0;
    return 0;
}

// The reaper's damage records of the turn are its stored targets, their number in its scratch word; the creatures
// among them gone to the graveyard are counted in its amount, beside the offer they are for in its second scratch
// word (lapse_ended_graveyard_count).
int card_301(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DEAL_DAMAGE: {
        const CardInstance* damage = subject_damage_card();
        // Damage to a player is left out, as this list is of creatures that may die.
        if (damage == nullptr || !dealt_by(*damage, player, card) || damage->attached_to_card == -1) return 0;
        const CardInstance* target = card_instance_at(damage->attached_to_player, damage->attached_to_card);
        // The row is checked before it is used as an index into global_cards_data.
        if (target == nullptr || !card_valid_row(standing_row(*target)) ||
            !(global_cards_data[standing_row(*target)].type & CARD_TYPE_CREATURE))
            return 0;
        // A creature hit twice is stored twice; the leave-play case removes both records together
        // and credits one death.
        if (self.scratch >= 0 && self.scratch < MOST_RECORDS) {
            self.targets[self.scratch] = CardTargetPair{damage->attached_to_player, damage->attached_to_card};
            self.scratch += 1;
        }
        return 0;
    }
    case EVENT_LEAVES_PLAY: {
        if (self.scratch <= 0 || !duel_valid_card(g_affected_card_controller, g_affected_card)) return 0;
        const CardInstance& leaving = global_card_instances[g_affected_card_controller][g_affected_card];
        // Being removed by KILL_REMOVE is not a trip to the graveyard, so it earns no counter.
        if (leaving.kill_mode == KILL_REMOVE || (leaving.flags & FLAG_SURVIVES_ZERO_TOUGHNESS)) return 0;
        bool removed = false;
        // With records A, B, A and A leaving, the list becomes B. The index moves on only when
        // nothing was removed, since the shift brings an unread record to the same place.
        for (int i = 0; i < self.scratch;) {
            if (self.targets[i].player == g_affected_card_controller && self.targets[i].card == g_affected_card) {
                for (int j = i; j + 1 < self.scratch; ++j) self.targets[j] = self.targets[j + 1];
                self.scratch -= 1;
                if (!removed) {
                    // Runs before the count is raised, so that a leftover count from an ended
                    // offer is not mixed with this death.
                    lapse_ended_graveyard_count(self);
                    self.amount += 1;
                }
                removed = true;
            } else {
                ++i;
            }
        }
        return 0;
    }
    case EVENT_END_OF_TURN:
    // Resets the list of damaged creatures but not amount, the growth still waiting for its
    // trigger.
    case EVENT_SIMULATED_TURN_END: self.scratch = 0; return 0;
    default: break;
    }
    // A creature whose trip to the graveyard went by unanswered (passed over while a triggered action resolved)
    // gives nothing later, at another card's trip.
    if (g_trigger_condition == TRIGGER_TO_GRAVEYARD && (event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW))
        lapse_ended_graveyard_count(self);
    const int grown = self.amount;
    if (own_trigger_acts(player, card, event, TRIGGER_TO_GRAVEYARD, grown != 0, 2, false)) {
        // The counters and both bonuses must rise by the same number: two deaths give two counters
        // and +2/+2.
        add_special_counters(player, card, grown);
        self.power_bonus = static_cast<int16_t>(self.power_bonus + grown);
        self.toughness_bonus = static_cast<int16_t>(self.toughness_bonus + grown);
        self.amount = 0;
        self.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
    }
    return 0;
}

// Uses amount as a yes or no mark that it was damaged, so several hits in a turn still give one
// counter.
int card_071(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if ((event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW) && g_trigger_condition == TRIGGER_DAMAGE_DEALT &&
        card_event_is_about(player, card) && self.damage > 0) {
        self.amount = 1;
        return 0;
    }
    // A second way to notice damage: something attached to this creature is activated in the
    // regeneration window while the creature still carries damage.
    if (event == EVENT_BEFORE_ACTIVATION && (g_land_can_be_played & TURN_REGENERATION_WINDOW) && self.damage > 0) {
        const CardInstance* activated = card_instance_at(g_affected_card_controller, g_affected_card);
        if (activated != nullptr && activated->attached_to_player == player && activated->attached_to_card == card)
            self.amount = 1;
        return 0;
    }
    if (own_trigger_acts(player, card, event, TRIGGER_TURN_ENDS, self.amount != 0)) {
        self.power_bonus = static_cast<int16_t>(self.power_bonus + 1);
        self.toughness_bonus = static_cast<int16_t>(self.toughness_bonus + 1);
        add_special_counters(player, card, 1);
        // The mark is used up with the counter, so the creature must be damaged again to grow
        // again.
        self.amount = 0;
        self.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
    }
    return 0;
}

int card_520(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return C_get_special_counters(player, card) > 1 ? 1 : 0;
    case EVENT_ACTIVATE:
        // The cost is tested again here, so two counters are not taken from a creature holding
        // fewer.
        if (C_get_special_counters(player, card) <= 1) return 0;
        self.targets[0].player = player;
        self.targets[0].card = card;
        self.target_count = 1;
        // An amount of 0 means no boost yet this turn. The mark asks the first resolution to
        // create the pump effect; later activations find amount nonzero and leave it alone.
        if (self.amount == 0) self.amount = POWER_UP_FOLLOWS_SOURCE;
        // The counters are paid on activation, before the ability resolves.
        remove_special_counters(player, card, 2);
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source_or_cancel();
        if (source == nullptr) return 0;
        source->amount += 257;
        source->target_count = 0;
        // The first resolution takes the mark off and creates one +1/+1 effect. Later ones in the
        // turn find no mark and just add to the source's amount.
        if (source->amount & POWER_UP_FOLLOWS_SOURCE) {
            source->amount &= ~POWER_UP_FOLLOWS_SOURCE;
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP,
                                                  g_card_on_stack_controller, g_card_on_stack);
            if (slot != -1) {
                CardInstance& effect = global_card_instances[g_card_on_stack_controller][slot];
                effect.power_bonus = 1;
                effect.toughness_bonus = 1;
                effect.amount |= POWER_UP_FOLLOWS_SOURCE;
            } else {
                // No slot was free, so the mark goes back and the next resolution tries again to
                // create the effect.
                source->amount |= POWER_UP_FOLLOWS_SOURCE;
            }
        }
        return 0;
    }
    // Starting the next turn from 0 makes its first activation ask for a new pump effect.
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    default: break;
    }
    // Tests whether creatures died, not how many, so three deaths in a turn add one counter, as
    // one does.
    if (own_trigger_acts(player, card, event, TRIGGER_TURN_ENDS, g_duel_summary[SUMMARY_CREATURES_DIED] != 0))
        add_special_counter(player, card);
    // Unlike EVENT_END_OF_TURN, this event still passes through own_trigger_acts above before
    // amount is reset.
    if (event == EVENT_SIMULATED_TURN_END) self.amount = 0;
    return 0;
}

int card_474(int player, int card, int event)
{
    if (event != EVENT_DEAL_DAMAGE) return 0;
    CardInstance* damage = subject_damage_card();
    // The Damage card stays but holds 0, which dealt_by treats as no damage for handlers that run
    // afterwards.
    if (damage != nullptr && aimed_at(*damage, player, card) && source_is_creature(*damage)) damage->amount = 0;
    return 0;
}

int card_021(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case CREATURE_EVENT_PUMP_ESTIMATE:
        if (creature_ready(self)) g_global_stats_bonus[2 + player] += 1;
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (!creature_ready(self) || !(g_land_can_be_played & TURN_PREVENTION_WINDOW)) return 0;
        return target_available(nullptr, 0, damage_card_description(player, 2)) ? 99 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_021");
        pick_ability_target(player, card, damage_card_description(player, 2), true);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        // The Damage card chosen on activation may have gone or changed by now, so it is checked
        // again with the same description.
        if (stored_target_still_legal(player, card, damage_card_description(player, 2))) {
            CardInstance& damage = global_card_instances[self.targets[0].player][self.targets[0].card];
            // An amount already at 0 is left there, so prevention cannot push it below zero.
            if (damage.amount != 0) damage.amount -= 1;
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_280(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 48;
        return 0;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score += 24; return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score -= 24; return 0;
    case EVENT_SIMULATED_TURN_END:
        // The sign depends on the side, so one copy in play on each side cancels out: 480 - 480 =
        // 0.
        if (is_in_play(player, card)) g_ai_modifier += player == g_other_player ? 480 : -480;
        return 0;
    // The closing of the prevention window is the one event that goes on to the rescue below; the
    // other cases return.
    case EVENT_PREVENTION_CLOSED: break;
    default: return 0;
    }
    if (!is_in_play(player, card)) return 0;
    const int life = g_life[player];
    // A player already at 0 or less is not brought back, and the sums below rely on a life of at
    // least 1.
    if (life <= 0) return 0;
    int total = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& damage = global_card_instances[p][c];
            if (damage.internal_card_id == g_damage_card_internal_card_id && is_in_play(p, c) && aimed_at(damage, player, -1))
                total += damage.amount;
        }
    // With 5 life, 4 damage leaves 1 and nothing is done; 5 damage or more starts the rescue.
    if (total <= 0 || total < life) return 0;
    char lines[3][TEXT_LINE_BYTES] = {"", "", ""};
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_280");
        // Copied because g_text_lines is shared and a later prompt load would replace the lines
        // used in the loop. In a simulation they stay empty.
        for (int i = 0; i < 3; ++i) std::snprintf(lines[i], sizeof(lines[i]), "%.299s", g_text_lines[i]);
        char text[TEXT_LINE_BYTES + 2];
        std::snprintf(text, sizeof(text), "\n%s", lines[1]);
        duel_screen()->do_dialog(player, player, card, -1, -1, text, 0);
    }
    // With 5 life and 8 damage, 4 points must go, so 4 get through and 1 life is left. Life is at
    // least 1, so this is not more than the total.
    const int needed = total - life + 1;
    self.amount = 0;
    const TargetDescription d = damage_card_description(player, player);
    // Only the picks that did not fit count towards the bound: a large amount is taken a point at a time.
    int refused = 0;
    // amount counts the points taken off so far. Declining a pick does not end the loop, so a
    // person goes on choosing until the number is reached.
    while (self.amount < needed) {
        CardTargetPair pick{-1, -1};
        if (human_picks(player) && !duel_question_bound_reached(player, refused, PICK_QUESTIONS)) {
            char prompt[TEXT_LINE_BYTES];
            text_with_two_numbers(prompt, sizeof(prompt), lines[0], self.amount + 1, needed);
            int out[2] = {-1, -1};
            if (select_target_by_description(d, prompt, 0, out)) pick = CardTargetPair{out[0], out[1]};
        } else {
            pick = first_damage_aimed_at(player, -1);
            if (pick.player == -1) break;  // nothing left to take off
        }
        CardInstance* damage = card_instance_at(pick.player, pick.card);
        // The description accepts Damage cards in play whatever they are aimed at, so the aim and
        // a remaining amount are checked here.
        if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id ||
            !aimed_at(*damage, player, -1) || damage->amount == 0) {
            card_show_refusal(lines[2], REFUSAL_SHOWN_MS);
            ++refused;
            continue;
        }
        // For recorded player 1 one pick takes as much as it can: needing 4 from Damage cards of 3
        // and 2, it takes 3, then 1. Otherwise a pass takes one point.
        do {
            self.amount += 1;
            damage->amount -= 1;
        } while (g_recorded_action_player == 1 && self.amount < needed && damage->amount > 0);
        TENTATIVE_reassess_all_cards(0, 0x20);
    }
    return 0;
}

// Damage announced against the creature sets a bit that allows the ability until the prevention
// window closes. Activation does the redirection at once, with no separate resolve step, and
// leaving play creates a record card for the death effect.
int card_414(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DAMAGE_PENDING: {
        const CardInstance* damage = subject_damage_card();
        if (damage != nullptr && aimed_at(*damage, player, card)) self.amount |= DAMAGE_PENDING_ON_IT;
        return 0;
    }
    case EVENT_PREVENTION_CLOSED: self.amount &= ~DAMAGE_PENDING_ON_IT; return 0;
    case EVENT_CAN_ACTIVATE:
        return (self.amount & DAMAGE_PENDING_ON_IT) && (g_land_can_be_played & TURN_PREVENTION_WINDOW) ? 99 : 0;
    case EVENT_ACTIVATE: {
        // The conditions of EVENT_CAN_ACTIVATE are tested again before a Damage card is changed.
        if (!(self.amount & DAMAGE_PENDING_ON_IT) || !(g_land_can_be_played & TURN_PREVENTION_WINDOW)) return 0;
        const TargetDescription d = damage_card_description(player, 2);
        // Every pass of the loop but the last follows a pick that did not fit.
        for (int question = 0;; ++question) {
            CardTargetPair pick{-1, -1};
            if (human_picks(player) && !duel_question_bound_reached(player, question, PICK_QUESTIONS)) {
                load_card_prompt(CARD_PROMPTS_FILE, "CARD_414");
                int out[2] = {-1, -1};
                if (!select_target_by_description(d, g_text_lines[0], 1, out)) {
                    // Here a person may back out, unlike in card_280; the activation is then
                    // marked as fizzled and the damage stays as it was.
                    g_spell_fizzled = 1;
                    return 0;
                }
                pick = CardTargetPair{out[0], out[1]};
            } else {
                pick = first_damage_aimed_at(player, card);
                if (pick.player == -1) {
                    g_spell_fizzled = 1;
                    return 0;
                }
            }
            CardInstance* damage = card_instance_at(pick.player, pick.card);
            if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id ||
                !aimed_at(*damage, player, card))
                continue;
            // Without a person to ask, the whole amount is moved.
            int moved = damage->amount;
            if (human_picks(player)) {
                load_card_prompt(CARD_PROMPTS_FILE, "CARD_414");
                moved = choose_a_number(player, g_text_lines[1], damage->amount);
            }
            // Keeps the answer between 0 and the amount there: for 4 damage, -1 becomes 0 and 6
            // becomes 4.
            if (moved < 0) moved = 0;
            if (moved > damage->amount) moved = damage->amount;
            // The damage goes to the creature's owner, who may not be the player controlling it.
            const int owner = card_owner(self);
            // The new damage keeps the original source, so it still counts as dealt by the card
            // that caused it.
            const int slot = damage_player(owner, moved, damage->source_player, damage->source_card);
            if (slot != -1) {
                global_card_instances[owner][slot].display_id = damage->display_id;
                // Done only once the new Damage card exists. Moving 3 of 5 leaves 2 on the
                // creature; with no slot, the old damage and the pending bit stay unchanged.
                self.amount &= ~DAMAGE_PENDING_ON_IT;
                damage->amount -= moved;
            }
            return 0;
        }
    }
    case EVENT_LEAVES_PLAY: {
        if (!card_event_is_about(player, card) || self.kill_mode == KILL_REMOVE || !is_in_play(player, card)) return 0;
        // The creature is leaving, so its death effect is carried by a separate record card. It
        // gets its slot through the hand routine and is then marked as in play.
        const int slot = add_card_to_hand(player, g_duel_generated_internal_card_id_12);
        if (slot == -1) return 0;
        CardInstance& record = global_card_instances[player][slot];
        // Keeps the id of the creature the record came from.
        record.base_internal_card_id = self.internal_card_id;
        // The owner bit is copied from the creature, so the record has the same owner even under
        // another controller.
        record.state |= STATE_IN_PLAY | (self.state & STATE_OWNER_IS_PLAYER1);
        record.display_id = PICTURE_OF_SOULPACT;
        // It waits for the to-graveyard trigger, as the effigy's and the knight's records do: passed over while a
        // triggered action resolves, it is offered the trigger again as the action ends, not at a later card's death.
        record.pending_trigger_code = TRIGGER_TO_GRAVEYARD;
        record.kill_mode = KILL_RULE;
        // -1 means the new record has no timestamp yet; one already given is kept.
        if (record.timestamp_index == -1) TENTATIVE_set_timestamps(player, slot);
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

namespace {

// Pairs names with functions; a handler added above must be listed here as well to become part of
// the family.
const CardBehaviourEntry kDamageBehaviours[] = {
    {"card_096", card_096}, {"card_506", card_506}, {"card_530", card_530}, {"card_291", card_291},
    {"card_273", card_273}, {"card_301", card_301}, {"card_071", card_071}, {"card_520", card_520},
    {"card_474", card_474}, {"card_021", card_021}, {"card_280", card_280}, {"card_414", card_414},
};

}  // namespace

// A const at namespace scope is private to its source file by default; extern lets other files
// refer to this one.
extern const CardBehaviourFamily g_creatures_damage_behaviours =
    card_behaviour_family("creatures_damage", kDamageBehaviours);
