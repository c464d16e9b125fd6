/*
 * Runs seven creature auras that turn damage into life or return it, cancel combat damage, punish
 * a creature's death, tax untapping, demand an upkeep payment, or grant haste and a free untap.
 * Each handler passes events to creature_aura_frame and returns its answer when the frame has
 * dealt with them; card_305 and card_117 take their own resolve event first. What an aura
 * remembers lives in its instance's amount, scratch2 and targets, and those fields mean different
 * things from card to card. Two auras record Damage cards as they are dealt and pay out later on a
 * trigger.
 */
#include "cards/enchantments_damage.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/instants_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int UNTAP_PRICE = 4;
// Both bits are set and cleared together, matching what gain_control and process_card_enters_play
// put on a permanent.
constexpr uint32_t SUMMONING_SICKNESS = STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;

CardInstance* chosen_creature(int player, int card)
{
    // Holds the aura's choice only while it is being cast. In card_147 and card_510 the same pairs
    // are later overwritten by the damage record.
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    return card_instance_at(target.player, target.card);
}

bool chosen_is_human(int player, int card)
{
    return is_human(global_card_instances[player][card].targets[0].player);
}

// The Damage card the event is about, when it is one in play.
CardInstance* subject_damage_card()
{
    CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id ||
        !is_in_play(g_affected_card_controller, g_affected_card))
        return nullptr;
    return damage;
}

// Without the -1 test, an unattached aura could match damage whose source names no card.
bool dealt_by_attached(const CardInstance& self, const CardInstance& damage)
{
    return self.attached_to_card != -1 && damage.source_player == self.attached_to_player &&
           damage.source_card == self.attached_to_card;
}

// ---- the record of Damage cards of one damage step ----
// The aura keeps the Damage cards in its stored targets, their number in its amount. A step that deals more
// than the 20 pairs hold adds the rest's amounts up in its stored-player field instead, so nothing is lost
// and nothing is written past the pairs.

void record_damage(CardInstance& self, int damage_player, int damage_card, int amount)
{
    // With 23 hits of 1 damage, the first 20 fill the pairs, amount stays at 20 and scratch2 ends
    // at 3.
    if (self.amount >= 0 && self.amount < DUEL_TARGET_PAIRS) {
        self.targets[self.amount] = CardTargetPair{damage_player, damage_card};
        ++self.amount;
    } else {
        self.scratch2 += amount;
        if (self.amount < DUEL_TARGET_PAIRS) self.amount = DUEL_TARGET_PAIRS;
    }
}

// The recorded Damage card number i, when it still is one.
const CardInstance* recorded_damage(const CardInstance& self, int i)
{
    // The pair is a slot address, not a pointer, and the slot may have been emptied or reused
    // since, hence the row test. The amount is read at payout, so a later change to a recorded
    // Damage card still counts, while sums added to scratch2 are fixed.
    const CardTargetPair pair = self.targets[i];
    const CardInstance* damage = card_instance_at(pair.player, pair.card);
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id) return nullptr;
    return damage;
}

bool damage_trigger(int player, int card)
{
    // A record makes amount at least 1, so nonzero means something waits to be paid. Once
    // clear_record has run, the same trigger no longer applies.
    return g_trigger_condition == TRIGGER_DAMAGE_DEALT && card_event_is_about(player, card) && g_current_turn == player &&
           global_card_instances[player][card].amount != 0;
}

void clear_record(CardInstance& self)
{
    // The pairs themselves may stay as they are, because loops over them stop at amount.
    self.amount = 0;
    self.scratch2 = 0;
}

// ---- the free untap ----

bool untap_leaving_trigger(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    // For card_117, a nonzero scratch2 means this aura lifted the creature's summoning sickness
    // this turn. Only then is there something to give back.
    return g_trigger_condition == TRIGGER_LEAVES_PLAY && card_event_is_about(player, card) &&
           g_trigger_cause_controller == player && g_trigger_cause == card && g_current_turn == player &&
           self.scratch2 != 0 && card_attached_instance(self) != nullptr;
}

}  // namespace

// The controller gains as much life as the enchanted creature deals in damage. Dealing only
// records the Damage cards; the life comes in one sum on the damage trigger.
int card_147(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    // Done ahead of the frame, which may handle the event and return before the switch below.
    if (event == EVENT_RESOLVE) clear_record(self);
    if (creature_aura_frame(player, card, event, "CARD_147", 2, &answer, &chosen)) {
        if (chosen) {
            const CardTargetPair target = self.targets[0];
            // The hint grows with power: a creature of power 3 adds 72.
            g_ai_modifier += 24 * C_get_abilities(target.player, target.card, EVENT_POWER, -1);
        }
        return answer;
    }
    switch (event) {
    case EVENT_DEAL_DAMAGE: {
        const CardInstance* damage = subject_damage_card();
        // Damage of 0 isn't recorded, since even an empty entry would raise amount and set off the
        // trigger.
        if (damage != nullptr && is_in_play(player, card) && dealt_by_attached(self, *damage) && damage->amount != 0)
            record_damage(self, g_affected_card_controller, g_affected_card, damage->amount);
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
        if (damage_trigger(player, card)) g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW: {
        if (!damage_trigger(player, card)) return 0;
        // Starts from the overflow and adds the recorded cards. Hits of 2 and 3 without overflow
        // give a single gain of 5.
        int life = self.scratch2;
        const int recorded = self.amount < DUEL_TARGET_PAIRS ? self.amount : DUEL_TARGET_PAIRS;
        for (int i = 0; i < recorded; ++i)
            if (const CardInstance* damage = recorded_damage(self, i)) life += damage->amount;
        // Cleared before the gain, so that whatever gain_life sets off finds an empty record and
        // cannot pay the same damage again.
        clear_record(self);
        if (life > 0) gain_life(player, life);
        return 0;
    }
    default: return 0;
    }
}

// Damage the enchanted creature deals to this aura's controller is dealt back to the creature's
// side. It records like card_147 but answers with damage in place of life.
int card_510(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    if (event == EVENT_RESOLVE) clear_record(self);
    if (creature_aura_frame(player, card, event, "CARD_510", 1 - player, &answer, &chosen)) {
        if (chosen) {
            const CardTargetPair target = self.targets[0];
            // A human's creature is worth more the harder it hits, 36 at power 3; a creature of
            // the computer's counts as a loss.
            g_ai_modifier += is_human(target.player) ? 12 * C_get_abilities(target.player, target.card, EVENT_POWER, -1) : -24;
        }
        return answer;
    }
    switch (event) {
    case EVENT_DEAL_DAMAGE: {
        const CardInstance* damage = subject_damage_card();
        // A Damage card attached to card -1 is aimed at the player. Damage to the controller's
        // creatures is therefore left out.
        if (damage != nullptr && is_in_play(player, card) && dealt_by_attached(self, *damage) && damage->amount != 0 &&
            damage->attached_to_player == player && damage->attached_to_card == -1)
            record_damage(self, g_affected_card_controller, g_affected_card, damage->amount);
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
        if (damage_trigger(player, card)) g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW: {
        if (!damage_trigger(player, card)) return 0;
        const int recorded = self.amount < DUEL_TARGET_PAIRS ? self.amount : DUEL_TARGET_PAIRS;
        const int overflow = self.scratch2;
        // The overflow is a bare sum without a source. It goes to the side of the last recorded
        // card still found, or to the enchanted creature's side if none is left; the 0 or 1 test
        // rejects the unattached value 255.
        int back_to = self.attached_to_player;
        for (int i = 0; i < recorded; ++i)
            if (const CardInstance* damage = recorded_damage(self, i)) {
                back_to = damage->source_player;
                // Each recorded card is answered with damage of its own, with this aura as the
                // source, so 2 and 3 come back as two hits and not as one of 5.
                damage_player(damage->source_player, damage->amount, player, card);
            }
        clear_record(self);
        if (overflow > 0 && (back_to == 0 || back_to == 1)) damage_player(back_to, overflow, player, card);
        return 0;
    }
    default: return 0;
    }
}

// When the enchanted creature leaves play, its controller takes damage equal to its toughness.
// Usually a reminder card carries that damage on, since the aura may be gone by the time it is
// dealt.
int card_109(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    if (creature_aura_frame(player, card, event, "CARD_109", 1 - player, &answer, &chosen)) {
        if (chosen) g_ai_modifier += chosen_is_human(player, card) ? 24 : -96;
        return answer;
    }
    if (event != EVENT_LEAVES_PLAY || !card_event_is_about_attached(self) || !is_in_play(player, card)) return 0;
    // Measured now, while the creature can still be asked; the reminder keeps the number.
    const int toughness = C_get_abilities(self.attached_to_player, self.attached_to_card, EVENT_TOUGHNESS, -1);
    // Removed from the game, the creature makes no trip to a graveyard whose offer a record would wait for: its
    // controller takes the damage as it leaves, not at a later card's trip.
    if (global_card_instances[self.attached_to_player][self.attached_to_card].kill_mode == KILL_REMOVE) {
        damage_player(self.attached_to_player, toughness, player, card);
        return 0;
    }
    const int slot = add_card_to_hand(player, g_duel_generated_internal_card_id_12);
    if (slot == -1) return 0;
    CardInstance& reminder = global_card_instances[player][slot];
    // The reminder stands in for the aura: it keeps the aura's row as its base and shows the
    // aura's card id.
    reminder.base_internal_card_id = self.internal_card_id;
    reminder.state |= STATE_IN_PLAY;
    reminder.display_id = static_cast<uint32_t>(global_cards_data[self.internal_card_id].card_id) & 0xffffu;
    reminder.amount = toughness;
    reminder.attached_to_player = self.attached_to_player;
    // As with a Damage card, -1 makes the player the one concerned, not a creature.
    reminder.attached_to_card = -1;
    // The damage is answered at the offer of this creature's trip to the graveyard or lapses
    // (lapse_ended_graveyard_count): passed over there, it burns nobody at a later card's trip.
    reminder.scratch2 = g_to_graveyard_offers_ended;
    return 0;
}

// Sets combat damage dealt to or by the enchanted creature to 0. The Damage card stays in play
// with nothing in it.
int card_514(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    if (creature_aura_frame(player, card, event, "CARD_514", 2, &answer, &chosen)) return answer;
    // The attachment test matters for the comparison below: damage to a player also carries card
    // -1 and could otherwise match an unattached aura.
    if (event != EVENT_DAMAGE_PENDING || self.attached_to_card == -1 || !is_in_play(player, card)) return 0;
    // Damage from spells and abilities in other phases is left alone.
    if (g_current_phase != PHASE_FIRST_STRIKE_DAMAGE && g_current_phase != PHASE_COMBAT_DAMAGE) return 0;
    CardInstance* damage = subject_damage_card();
    if (damage == nullptr) return 0;
    const bool aimed_at = damage->attached_to_player == self.attached_to_player &&
                          damage->attached_to_card == self.attached_to_card;
    if (aimed_at || dealt_by_attached(self, *damage)) damage->amount = 0;
    return 0;
}

int card_305(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    // Taken before the frame because the creature has to be tapped as well, and only if the aura
    // really attached.
    if (event == EVENT_RESOLVE) {
        if (enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE))
            tap_card_and_dispatch_event(self.attached_to_player, self.attached_to_card);
        return 0;
    }
    if (creature_aura_frame(player, card, event, "CARD_305", 2, &answer, &chosen)) {
        if (!chosen) return answer;
        CardInstance* creature = chosen_creature(player, card);
        if (creature == nullptr) return answer;
        creature->untap_cost[COLOR_COLORLESS] = static_cast<int8_t>(creature->untap_cost[COLOR_COLORLESS] + UNTAP_PRICE);
        // The scoring that follows is for the computer's own choice. Aiming at a creature not
        // controlled by the human costs 24.
        if (player != g_other_player) return answer;
        if (!chosen_is_human(player, card)) {
            g_ai_modifier -= 24;
        } else if (global_cards_data[creature->internal_card_id].subtype == 0) {
            if (!(creature->flags & FLAG_WALL_MAY_ATTACK)) g_ai_modifier -= 24;
            if (is_selected_target_already_attached(player, card)) g_ai_modifier -= 96;
        }
        return answer;
    }
    switch (event) {
    case EVENT_ABOUT_TO_UNTAP:
        // Clearing the two low bits keeps the creature out of the ordinary untap.
        // EVENT_DECLARE_UNTAP_COST then offers the paid way.
        if (card_event_is_about_attached(self) && is_in_play(player, card))
            if (CardInstance* creature = card_attached_instance(self)) creature->untap_status &= ~0x3u;
        return 0;
    case EVENT_DECLARE_UNTAP_COST: {
        if (!card_event_is_about_attached(self) || !is_in_play(player, card)) return 0;
        CardInstance* creature = card_attached_instance(self);
        // The price is due only for a tapped creature, in its own controller's turn and when that
        // player is the one being asked.
        if (creature == nullptr || !(creature->state & STATE_TAPPED) ||
            static_cast<int>(self.attached_to_player) != g_current_player || g_current_player != g_event_player)
            return 0;
        creature->cost_flags |= COST_UNTAP_DUE;
        // Added to the cost and not assigned, so prices stack: from 0, two of these auras on one
        // creature ask for 8.
        creature->untap_cost[COLOR_COLORLESS] = static_cast<int8_t>(creature->untap_cost[COLOR_COLORLESS] + UNTAP_PRICE);
        return 0;
    }
    case EVENT_SIMULATED_TURN_END:
        // A strong creature held down on the human's side makes the simulated position look
        // better, by half its attack rating.
        if (is_in_play(player, card) && self.attached_to_player != 255 && is_human(self.attached_to_player))
            if (const CardInstance* creature = card_attached_instance(self)) g_ai_modifier += creature->attack_rating / 2;
        return 0;
    default: return 0;
    }
}

// The enchanted creature's controller is asked for an upkeep payment and is damaged through
// aura_damages_enchanted_player when it isn't made. The bookkeeping lives in amount.
int card_116(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    if (creature_aura_frame(player, card, event, "CARD_116", 1 - player, &answer, &chosen)) {
        if (chosen) g_ai_modifier += chosen_is_human(player, card) ? 48 : -96;
        return answer;
    }
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return forced_upkeep_offer(player, card,
                                   self.attached_to_player != 255 && g_event_player == static_cast<int>(self.attached_to_player));
    case EVENT_UPKEEP_COST_PAID:
        if (card_event_is_about(player, card)) forced_upkeep_payment(player, card);
        return 0;
    // This event may reach a card standing for the ability, so the aura behind it is looked up
    // first.
    case EVENT_UPKEEP_NOT_PAID: aura_damages_enchanted_player(ability_source_of(player, card)); return 0;
    case EVENT_END_OF_TURN:
        // Only the mark is removed and the other bits of amount survive. With it gone, the next
        // upkeep can be handled afresh.
        if (card_event_is_about(player, card)) self.amount &= ~UPKEEP_HANDLED_MARK;
        return 0;
    case EVENT_SIMULATED_TURN_END: hint_enchanted_players_life(player, card); return 0;
    default: return 0;
    }
}

// The enchanted creature ignores summoning sickness, and the aura's controller may pay to untap it
// once in each of their turns. Here scratch2 notes that sickness was lifted this turn, and amount
// that the untap was used.
int card_117(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    if (event == EVENT_RESOLVE) {
        if (!enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE)) return 0;
        CardInstance* creature = card_attached_instance(self);
        if (creature != nullptr && (creature->state & STATE_IN_PLAY)) {
            // Noted so that the sickness can be put back if the aura leaves before the turn ends.
            self.scratch2 = 1;
            creature->state &= ~SUMMONING_SICKNESS;
        }
        return 0;
    }
    if (creature_aura_frame(player, card, event, "CARD_117", player, &answer, &chosen)) {
        if (!chosen || player != g_other_player) return answer;
        const CardInstance* creature = chosen_creature(player, card);
        if (creature == nullptr) return answer;
        const CardData& row = global_cards_data[creature->internal_card_id];
        if (row.subtype == 0 && !(creature->flags & FLAG_WALL_MAY_ATTACK)) g_ai_modifier -= 48;
        // Haste and an untap are worth more on a creature of one's own with an activated ability,
        // hence the 48 on top.
        if ((row.flags & ROW_FLAG_ACTIVATED_INSTANT) && self.targets[0].player == player) g_ai_modifier += 48;
        return answer;
    }
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (!colour_cost_modifier_payable(player, card)) return 0;
        // Allowed while unused, in the controller's own turn, once the aura has left the stack and
        // while it is attached to something.
        return self.amount == 0 && player == g_current_player && !(self.state & STATE_ON_STACK) &&
                       card_attached_instance(self) != nullptr
                   ? 1
                   : 0;
    case EVENT_ACTIVATE:
        // The use is counted only after the cost has been paid, so a payment called off leaves the
        // untap available.
        if (self.amount == 0 && pay_colour_cost_modifier(player, card)) self.amount += 1;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        // For this event (player, card) is the activated ability's proxy, so the creature is found
        // through the proxy's own link. Should it be gone, the ability fizzles.
        const CardInstance& proxy = global_card_instances[player][card];
        CardInstance* creature = card_attached_instance(proxy);
        if (creature == nullptr) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The bit is cleared directly and no untap event is sent from here, so the price of
        // card_305 isn't asked.
        creature->state &= ~STATE_TAPPED;
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
        if (untap_leaving_trigger(player, card)) g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW:
        // The creature becomes summoning sick again, but only when the aura leaves in the turn it
        // lifted the sickness.
        if (untap_leaving_trigger(player, card))
            if (CardInstance* creature = card_attached_instance(self)) creature->state |= SUMMONING_SICKNESS;
        return 0;
    case EVENT_END_OF_TURN:
        if (!card_event_is_about(player, card)) return 0;
        // From the next turn on, losing the aura no longer makes the creature sick, and the untap
        // can be used again.
        self.scratch2 = 0;
        self.amount = 0;
        return 0;
    case EVENT_CONTROL_CHANGED:
        // gain_control makes a moved creature summoning sick and repoints this aura before it
        // sends the event, so the creature at its new slot is recognised here and freed again.
        // Setting scratch2 lets the leave-play trigger undo this too.
        if (card_event_is_about_attached(self) && is_in_play(g_affected_card_controller, g_affected_card)) {
            self.scratch2 = 1;
            global_card_instances[g_affected_card_controller][g_affected_card].state &= ~SUMMONING_SICKNESS;
        }
        return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kDamageAuraBehaviours[] = {
    {"card_147", card_147}, {"card_109", card_109}, {"card_514", card_514}, {"card_510", card_510},
    {"card_305", card_305}, {"card_116", card_116}, {"card_117", card_117},
};

}  // namespace

// Declared extern because a namespace-scope const would otherwise be private to this source file.
extern const CardBehaviourFamily g_enchantments_damage_behaviours =
    card_behaviour_family("enchantments_damage", kDamageAuraBehaviours);
