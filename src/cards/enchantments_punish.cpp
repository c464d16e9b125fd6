/*
 * Handlers for auras that burden what they are attached to: an upkeep payment, a toll on
 * attacking, shrinking when tapped, and a choice of damage or life when an artifact is tapped.
 * Each picks its target at EVENT_CAST and attaches at EVENT_RESOLVE; later events are matched
 * against attached_to_player and attached_to_card. The amount field holds a different mark for
 * different auras, such as a paid toll or a handled upkeep. The toll needs the most care, since
 * several copies on one creature must agree whether the attack can be paid for.
 */
#include "cards/enchantments_punish.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int ATTACK_TAX = 3;
constexpr int SOUND_COUNTER = 37;
// Adding this raises the second byte by one and leaves the low byte alone: 0x0003 becomes 0x0103.
constexpr int TOUGHNESS_COUNTER = 256;  // byte 1 of the counter word
constexpr int TOUGHNESS_PER_COUNTER = 2;

// ---- the aura on an opponent's artifact ----

int opponent_artifact_available(int player, int card)
{
    // The filter must match the ones in opponent_artifact_valid and choose_opponent_artifact;
    // otherwise the card could be castable with nothing to choose, or accept a target that fails
    // on resolution.
    return real_target_available(nullptr, 0, player, 1 - player, 1 - player, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT, 0,
                                 0, get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
}

int opponent_artifact_valid(int player, int card, CardTargetPair target)
{
    // Rejects a player number other than 0 or 1 before the pair goes on to the validation.
    if (target.player != 0 && target.player != 1) return 0;
    return C_real_validate_target(target.player, target.card, nullptr, player, 1 - player, 1 - player,
                                  TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT, 0, 0, get_protections_from(player, card), 0,
                                  0, -1, -1, -1, -1, 0, 0, 0);
}

// Stores the choice in the first target slot. On failure target_count stays 0, which EVENT_RESOLVE
// of card_522 treats as having no legal target.
bool choose_opponent_artifact(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    // Starts as an invalid pair, so a selection that reports success without filling it in is
    // still refused below.
    int out[2] = {-1, -1};
    if (!C_real_select_target(player, 1 - player, 1 - player, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT, 0, 0,
                              get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0, g_text_lines[0], 1,
                              out) ||
        (out[0] != 0 && out[0] != 1) || out[1] < 0)
        return false;
    self.targets[0] = CardTargetPair{out[0], out[1]};
    self.target_count = 1;
    return true;
}

// The artifact became tapped: its aura's controller deals 1 damage to a player or has one gain 1 life.
void artifact_tapped(int player, int card)
{
    const int opponent = 1 - player;
    // 1 stands for damage and 0 for life. At 12 life against 8 the default is damage; at 8 against
    // 12 it is life.
    const int default_answer = g_life[player] >= g_life[opponent] ? 1 : 0;
    int answer = default_answer;
    // A simulated duel shows no dialog and goes on with the default answer.
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_522");
        char text[2 * TEXT_LINE_BYTES + 8];
        checked_sprintf(text, sizeof(text), " %s\n %s", g_text_lines[2], g_text_lines[3]);
        answer = duel_screen()->do_dialog(player, player, card, -1, -1, text, default_answer);
        // Loads the prompt again after the dialog, because the player selection below still needs
        // g_text_lines[1].
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_522");
    }
    // Goes with the default answer: the side behind on life suggests itself for the life,
    // otherwise the opponent for the damage. Equal life gives damage to the opponent.
    const int preferred = g_life[player] < g_life[opponent] ? player : opponent;
    int out[2] = {-1, -1};
    // Either player may be chosen, whatever the answer was. If no player is chosen, neither damage
    // nor life follows.
    if (!C_real_select_target(player, 2, preferred, TARGET_KIND_PLAYERS, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0,
                              g_text_lines[1], 0, out) ||
        (out[0] != 0 && out[0] != 1))
        return;
    if (answer != 0)
        damage_player(out[0], 1, player, card);
    else
        gain_life(out[0], 1);
}

// ---- the attack tax ----

bool attack_tax_offer(int player, int card)
{
    // True only while attackers are declared, when the attacker to be paid for is the creature
    // this aura is on and this toll has not been paid this turn.
    const CardInstance& self = global_card_instances[player][card];
    return g_trigger_condition == TRIGGER_PAY_FOR_ATTACKER && g_current_phase == PHASE_DECLARE_ATTACKERS &&
           card_event_is_about(player, card) && g_current_turn == g_current_player && self.amount == 0 &&
           self.attached_to_card != -1 && g_trigger_cause_controller == static_cast<int>(self.attached_to_player) &&
           g_trigger_cause == self.attached_to_card;
}

// What the attack of the creature this toll is on still costs in tolls: 3 for each toll on it that is not paid
// this turn, this one among them. An attack pays all its tolls or none: one paid for an attack that the next
// calls off would leave the mana spent and the creature at home.
int unpaid_tolls(const CardInstance& self)
{
    // Both sides are searched, since tolls on one creature may be controlled by different players.
    // With two unpaid tolls the result is 3 * 2 = 6; after one is paid the other sees 3.
    int tolls = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& toll = global_card_instances[p][c];
            // Tolls are recognised by their handler and not by a row number, so any row that uses
            // card_531 is counted.
            if (toll.amount == 0 && toll.attached_to_player == self.attached_to_player &&
                toll.attached_to_card == self.attached_to_card && is_in_play(p, c) &&
                card_valid_row(toll.internal_card_id) && global_cards_data[toll.internal_card_id].function == card_531)
                ++tolls;
        }
    return ATTACK_TAX * tolls;
}

void call_off_attack(const CardInstance& self)
{
    // Cancelling the attack also lifts the creature's duty to attack, which would otherwise remain
    // set on a creature that was just kept home.
    g_combat_assignment_cancelled = 1;
    if (CardInstance* creature = card_attached_instance(self)) creature->state &= ~STATE_MUST_ATTACK;
}

// Tests the cost of all unpaid tolls but charges only this one. With two tolls and 5 mana the
// attack is called off before anything is paid; with 6 the first takes 3, and the second still
// finds the 3 it needs.
void attack_tax(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (!has_mana(g_current_turn, COLOR_ANY, unpaid_tolls(self))) {
        call_off_attack(self);
        return;
    }
    if (event == EVENT_WANTS_TO_ACT) {
        g_event_result |= 2;
    } else {
        // The toll sits on the stack only while its cost is being charged; the push and the
        // removal after the charge must stay paired.
        push_card_onto_stack(player, card, EVENT_ACT_NOW, player, 0);
        charge_mana(g_current_player, COLOR_COLORLESS, ATTACK_TAX);
        obliterate_top_card_of_stack();
        // A payment that was not made shows up as g_spell_fizzled. It is cleared here, so that it
        // is not taken for the failure of some other spell, and becomes a cancelled attack
        // instead.
        if (g_spell_fizzled == 1) {
            g_spell_fizzled = 0;
            g_combat_assignment_cancelled = 1;
        } else {
            // Marks this toll as paid, which takes it out of unpaid_tolls and stops further offers
            // until the turn ends.
            self.amount = 1;
        }
    }
    // Covers the refused payment above, where only the flag was set: the creature's duty to attack
    // is lifted here.
    if (g_combat_assignment_cancelled) call_off_attack(self);
}

}  // namespace

// Puts a counter on the enchanted creature and lowers its toughness by 2. Both changes are written
// to the creature's own record and not to the aura's. Without an attached creature nothing
// happens.
int card_529_add_counter(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    CardInstance* creature = card_attached_instance(self);
    if (creature == nullptr) return 0;
    creature->counters += TOUGHNESS_COUNTER;
    card_play_sound(SOUND_COUNTER);
    creature->toughness_bonus = static_cast<int16_t>(creature->toughness_bonus - TOUGHNESS_PER_COUNTER);
    creature->abilities |= ABILITY_MARK_TOUGHNESS;
    return 0;
}

// Makes the player of the enchanted enchantment pay in upkeep or take damage. The offer, the
// payment and the damage for not paying arrive as separate events, handed to the shared upkeep
// helpers.
int card_111(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_ENCHANTMENT);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_111");
        if (!enchantment_choose_target(player, card, 1 - player, CARD_TYPE_ENCHANTMENT)) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_ai_modifier += is_human(self.targets[0].player) ? 48 : -96;
        return 0;
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_ENCHANTMENT); return 0;
    case EVENT_CAN_ACTIVATE:
        // The offer depends on the event's player being the one the aura is attached to, who need
        // not be the aura's controller.
        return forced_upkeep_offer(player, card, g_event_player == static_cast<int>(self.attached_to_player));
    case EVENT_UPKEEP_COST_PAID:
        if (card_event_is_about(player, card)) forced_upkeep_payment(player, card);
        return 0;
    case EVENT_UPKEEP_NOT_PAID: aura_damages_enchanted_player(ability_source_of(player, card)); return 0;
    case EVENT_END_OF_TURN:
        // Clears only the handled mark, so the next upkeep asks again while the other bits of
        // amount are kept.
        if (card_event_is_about(player, card)) self.amount &= ~UPKEEP_HANDLED_MARK;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        // 255 means attached to no player and would read outside g_life, so it is excluded first.
        if (is_in_play(player, card) && self.attached_to_player != 255) {
            int life = g_life[self.attached_to_player];
            // Life below 1 counts as 1. The aura is worth more against a healthy human: 10 life
            // adds 240, while the same aura on the computer's side subtracts 240.
            if (life < 1) life = 1;
            g_ai_modifier += is_human(self.attached_to_player) ? 24 * life : -24 * life;
        }
        return 0;
    default: return 0;
    }
}

// Keeps the enchanted creature from attacking unless its toll is paid. EVENT_MAY_ATTACK tests
// early whether the mana is there, and the trigger events collect it; amount is 1 from payment to
// the end of the turn.
int card_531(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_531");
        if (!enchantment_choose_target(player, card, 1 - player, CARD_TYPE_CREATURE)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const CardTargetPair target = self.targets[0];
        const int power = C_get_abilities(target.player, target.card, EVENT_POWER, -1);
        // A creature of power 4 adds 24 on the opponent's side and takes 24 off on the caster's
        // own.
        g_ai_modifier += target.player == player ? -6 * power : 6 * power;
        return 0;
    }
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE); return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        if (attack_tax_offer(player, card)) attack_tax(player, card, event);
        return 0;
    case EVENT_END_OF_TURN:
    // Reset without asking whom the event is about, so a toll paid in one turn does not cover an
    // attack in the next.
    case EVENT_SIMULATED_TURN_END: self.amount = 0; return 0;
    case EVENT_MAY_ATTACK:
        // Uses the same total as attack_tax, so a creature whose tolls cannot all be met is
        // stopped before it is declared. A toll already paid raises no objection.
        if (card_event_is_about_attached(self) && self.amount == 0 &&
            !has_mana(g_current_player, COLOR_ANY, unpaid_tolls(self)))
            g_event_result = 1;
        return 0;
    default: return 0;
    }
}

// Each tap of the enchanted creature gives it one more counter through card_529_add_counter, so
// the loss of toughness adds up: three taps take away 6.
int card_529(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_529");
        if (!enchantment_choose_target(player, card, 1 - player, CARD_TYPE_CREATURE)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const CardTargetPair target = self.targets[0];
        // Keeps g_other_player from stacking auras on a creature that already has one and whose
        // toughness is 4 or less.
        if (player == g_other_player && C_get_abilities(target.player, target.card, EVENT_TOUGHNESS, -1) <= 4 &&
            is_selected_target_already_attached(player, card))
            g_ai_modifier -= 48;
        const int rating = global_card_instances[target.player][target.card].attack_rating;
        // Half the attack rating, added for an opposing creature and subtracted for one's own. A
        // rating of 30 gives 15, or 15 - 48 = -33 with the penalty above.
        g_ai_modifier += target.player != player ? rating / 2 : -rating / 2;
        return 0;
    }
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE); return 0;
    case EVENT_TAPPED:
        if (card_event_is_about_attached(self)) card_529_add_counter(player, card);
        return 0;
    default: return 0;
    }
}

int card_522(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // The artifact came under the aura's own controller: the aura goes to the graveyard.
    if (self.attached_to_player == player && card_event_is_about(player, card) && self.amount == 0) {
        // Set before the kill, so that an event reaching this card while it is being sacrificed
        // does not sacrifice it again.
        self.amount = 1;
        kill_card(player, card, KILL_SACRIFICE);
        return 0;
    }
    switch (event) {
    case EVENT_CAN_CAST: return opponent_artifact_available(player, card);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_522");
        if (!choose_opponent_artifact(player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const CardTargetPair target = self.targets[0];
        const CardData& row = global_cards_data[global_card_instances[target.player][target.card].internal_card_id];
        // Only artifacts with this flag raise the score: a generic cost of 3 gives 12 * 3 + 24 =
        // 60, and a negative cost counts as 0.
        if (row.flags & ROW_FLAG_ACTIVATED_INSTANT) g_ai_modifier += 12 * (row.generic_cost > 0 ? row.generic_cost : 0) + 24;
        return 0;
    }
    case EVENT_RESOLVE: {
        // The target is checked again, since it may have left play or changed sides after casting.
        // This must come before target_count is cleared; the pair in targets[0] stays readable
        // afterwards.
        const bool legal = self.target_count > 0 && opponent_artifact_valid(player, card, self.targets[0]);
        self.target_count = 0;
        if (!legal) {
            // Without a legal target the aura does not stay in play unattached: it is destroyed
            // and the spell counts as fizzled.
            kill_card(player, card, KILL_DESTROY);
            g_spell_fizzled = 1;
            return 0;
        }
        self.attached_to_player = static_cast<uint8_t>(self.targets[0].player);
        self.attached_to_card = self.targets[0].card;
        return 0;
    }
    case EVENT_TAPPED:
        if (card_event_is_about_attached(self)) artifact_tapped(player, card);
        return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kPunishingAuraBehaviours[] = {
    {"card_111", card_111},
    {"card_531", card_531},
    {"card_529", card_529},
    {"card_522", card_522},
};

}  // namespace

// As a namespace-scope const it would be local to this translation unit without extern.
extern const CardBehaviourFamily g_enchantments_punish_behaviours =
    card_behaviour_family("enchantments_punish", kPunishingAuraBehaviours);
