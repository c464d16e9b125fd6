/*
 * Turns duel events into the behaviour of the artifact creatures: a card's function gets its
 * controller, its slot and an event code, and answers by return value, through g_event_result or
 * by changing its CardInstance. An activated ability passes through EVENT_CAN_ACTIVATE, then
 * EVENT_ACTIVATE, which takes costs and choices or sets g_spell_fizzled, then
 * EVENT_RESOLVE_ABILITY, which mostly works on the source named by the g_card_on_stack pair. What
 * must last between those events sits in card fields such as amount, targets and source_card,
 * whose meaning differs from card to card. EVENT_SIMULATED_TURN_END and g_ai_modifier feed the
 * computer's look-ahead. The table at the end ties the functions to their names for the registry.
 */
#include "cards/artifacts_creatures.h"

#include <algorithm>

#include "cards/artifacts_ability_frame.h"
#include "cards/card_registry.h"
#include "cards/creatures_shared.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

// The two low bits of untap_status, which a sleeper clears as it is about to untap.
constexpr uint32_t UNTAPS_NORMALLY = 0x3;
constexpr int SENTRY_DAMAGE = 3;
constexpr int AUTOMATON_COUNTERS = 3;
// The mimic's dialog: four keywords and a way out.
constexpr int MIMIC_CANCEL = 4;
// Indexed by the stored choice, which is the dialog answer plus one, so entry 0 stands for no
// choice and adds no keyword.
constexpr uint32_t MIMIC_KEYWORDS[5] = {0, ABILITY_FLYING, ABILITY_BANDING, ABILITY_FIRST_STRIKE, ABILITY_TRAMPLE};
// The ram's mark in the hint byte of the computer's combat simulation.
constexpr uint8_t BREAKS_WALLS = 0x40;
constexpr int EFFIGY_CARD_ID = 512;
constexpr int BELLOWS_COST = 2;
// Either bit set means the creature is not ready: it is tapped or still has summoning sickness.
constexpr uint32_t READY_MASK = STATE_SUMMONING_SICK2 | STATE_TAPPED;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

// The sleepers: they untap only when their untap cost is paid in their controller's upkeep.
int sleeper(int player, int card, int event, int cost)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_ABOUT_TO_UNTAP:
        // Clearing the bits takes away the free untap, so the paid cost declared below is the way
        // left to untap.
        if (about(player, card)) self.untap_status &= ~UNTAPS_NORMALLY;
        return 0;
    case EVENT_DECLARE_UNTAP_COST:
        // An untapped sleeper owes nothing, and the cost falls due in its controller's own turn,
        // not the opponent's.
        if (about(player, card) && (self.state & STATE_TAPPED) && player == g_current_player && player == g_event_player) {
            self.cost_flags |= COST_UNTAP_DUE;
            // The cost is added to what is already there, so another colourless untap cost on the
            // same card is kept. The sum has to fit in a signed byte.
            self.untap_cost[COLOR_COLORLESS] = static_cast<int8_t>(self.untap_cost[COLOR_COLORLESS] + cost);
        }
        return 0;
    case EVENT_CAST:
        if (about(player, card))
            self.untap_cost[COLOR_COLORLESS] = static_cast<int8_t>(self.untap_cost[COLOR_COLORLESS] + cost);
        return 0;
    default: return 0;
    }
}

// Builds the same description for the availability test, the choice and the check at resolution,
// so the three cannot disagree about what a legal target is. Players are numbered 0 and 1, so 1 -
// player is the opponent.
TargetDescription flyer_target(int player, int card)
{
    TargetDescription d = creature_ability_target(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
    d.required_abilities = ABILITY_FLYING;
    return d;
}

}  // namespace

int card_265(int player, int card, int event)
{
    // The colour word on the card may have been changed, so from here on red holds the colour it
    // now names, which need not be red.
    const int red = get_sleighted_color(player, card, COLOR_RED);
    if (event == EVENT_ABILITIES && about(player, card)) {
        // The shift relies on the protection bits lying side by side in colour order from black: a
        // colour one above black moves the bit one place left. The range test keeps colourless and
        // other values from setting an unrelated bit.
        if (red >= COLOR_BLACK && red <= COLOR_WHITE) g_event_result |= static_cast<int>(ABILITY_PROTECTION_BLACK) << (red - 1);
        // Destroying auras can raise events of its own that overwrite g_event_result, so the
        // abilities gathered so far are saved and put back.
        const int answer = g_event_result;
        destroy_attached_auras_of_color(player, card, COLOR_RED);
        g_event_result = answer;
        return 0;
    }
    // The look-ahead values the ward by what it faces: 24 for a matching opposing card in play and
    // 24 more once there is at least one. Three such cards give 72 + 24 = 96, none gives 0. The
    // bound on red keeps the shift within the eight colour bits.
    if (event == EVENT_SIMULATED_TURN_END && g_current_phase == PHASE_CLEANUP && red >= 0 && red < 8) {
        int d = 0;
        const int other = 1 - player;
        for (int c = 0; c < g_active_cards_count[other]; ++c)
            if (is_in_play(other, c) && (global_card_instances[other][c].color & (1 << red))) d += 24;
        if (d > 0) g_ai_modifier += d + 24;
    }
    return 0;
}

int card_392(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DECLARE_UPKEEP_COST:
        if (about(player, card) && player == g_current_player && player == g_event_player) self.cost_flags |= COST_UPKEEP_DUE;
        return 0;
    case EVENT_UPKEEP_COST_PAID:
        // An empty hand has nothing to discard, so the handler reports that by setting the low bit
        // of the result instead.
        if (g_duel_summary[SUMMARY_HAND + player] <= 0)
            g_event_result |= 1;
        else
            discard(player, 0, 1);
        return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        // The look-ahead must not stop for a dialog, so the notice appears in the real duel alone.
        if (!duel_in_simulation()) {
            LoadTextSectionLines(CARD_PROMPTS_FILE, "CARD_392");
            duel_screen()->do_dialog(player, player, card, -1, -1, g_text_lines[0], 0);
        }
        // The source can be absent, in which case the tap is skipped but the damage is still
        // dealt.
        if (CardInstance* source = ability_source()) source->state |= STATE_TAPPED;
        damage_player(player, SENTRY_DAMAGE, g_card_on_stack_controller, g_card_on_stack);
        return 0;
    }
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    case EVENT_SIMULATED_TURN_END:
        self.amount = 0;
        if (g_duel_summary[SUMMARY_HAND + player] > 0) {
            damage_player(player, SENTRY_DAMAGE, player, card);
            g_ai_modifier += 96;
        }
        return 0;
    default: return 0;
    }
}

// The counters are both size and ammunition: with three it gets +3/+3, and a ping takes one away
// and shrinks it to +2/+2.
int card_401(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int counters = C_get_special_counters(player, card);
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) set_special_counters(player, card, AUTOMATON_COUNTERS);
        return 0;
    case EVENT_POWER:
    case EVENT_TOUGHNESS:
        if (about(player, card)) g_event_result += counters;
        return 0;
    case EVENT_CAN_ACTIVATE: return counters > 0 ? 1 : 0;
    case EVENT_ACTIVATE:
        // Tested again because the counters can change between the offer and the activation.
        if (counters <= 0) {
            g_spell_fizzled = 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_401");
        // The counter is the cost and leaves once a target has been chosen, so backing out of the
        // choice costs nothing. Power and toughness are both marked because both depend on the
        // counters.
        if (select_damage_target(player, card)) {
            self.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
            remove_special_counter(player, card);
        }
        return 0;
    case EVENT_RESOLVE_ABILITY:
        deal_damage_to_selected_target(player, card, EVENT_RESOLVE_ABILITY, 1);
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(1); return 0;
    default: return 0;
    }
}

// The mimic keeps the turn's uses in its amount, its pending choice in its second word and its
// AddAbility effect of the turn in its source fields.
int card_402(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (player == g_active_player) return 1;
        // A nonzero second word is a keyword chosen but not yet resolved. The player who is not
        // active may not stack another use on top of it, unless the mimic already flies.
        return artifact_second_word(self) == 0 || (C_get_abilities(player, card, EVENT_ABILITIES, -1) & ABILITY_FLYING) ? 1 : 0;
    case EVENT_ACTIVATE: {
        int choice;
        if (person_decides(player)) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_402");
            char text[ARTIFACT_DIALOG_BYTES];
            prompt_lines_text(text, sizeof(text), "", {0, 1, 2, 3, 4, 5});
            choice = duel_screen()->do_dialog(player, player, card, -1, -1, text, 0);
        } else {
            choice = artifact_ai_choice(internal_rand(MIMIC_CANCEL), 0);
        }
        // The fourth answer and values outside 0 to 3 cancel; clearing the second word keeps an
        // older choice from being taken for this one.
        if (choice < 0 || choice >= MIMIC_CANCEL) {
            g_spell_fizzled = 1;
            artifact_second_word(self) = 0;
            return 0;
        }
        // Stored plus one so that zero can mean nothing pending: answer 0 becomes 1, which the
        // keyword table reads as flying.
        artifact_second_word(self) = choice + 1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source_or_cancel();
        if (source == nullptr) return 0;
        const int sp = g_card_on_stack_controller;
        const int sc = g_card_on_stack;
        CardInstance* effect = nullptr;
        // 255 and -1 mark that no effect has been made this turn. The first resolution creates one
        // and notes its slot; later ones find it there and add their keyword to it.
        if (source->source_player != 255 && source->source_card != -1) {
            effect = card_instance_at(source->source_player, source->source_card);
            // The noted slot may since hold another card, so the effect is used only if its id
            // still matches.
            if (effect != nullptr && effect->internal_card_id != g_duel_generated_internal_card_id_03) effect = nullptr;
        } else {
            const int slot = create_legacy_effect(sp, sc, g_duel_generated_internal_card_id_03, sp, sc);
            if (slot != -1) {
                effect = &global_card_instances[sp][slot];
                effect->amount = 0;
                source->source_player = static_cast<uint8_t>(sp);
                source->source_card = slot;
            }
        }
        const int choice = artifact_second_word(self);
        // Keywords are joined with OR, so different choices in one turn add up and a repeated one
        // changes nothing.
        if (effect != nullptr && choice >= 1 && choice <= 4) effect->amount |= static_cast<int>(MIMIC_KEYWORDS[choice]);
        source->abilities = ABILITY_MARK_ABILITIES;
        source->power_bonus = static_cast<int16_t>(source->power_bonus - 1);
        source->toughness_bonus = static_cast<int16_t>(source->toughness_bonus - 1);
        // Counts the uses so that the end of turn can give the size back: two uses leave -2/-2 and
        // an amount of 2, and adding 2 returns both bonuses to where they began.
        source->amount += 1;
        artifact_second_word(*source) = 0;
        return 0;
    }
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        self.power_bonus = static_cast<int16_t>(self.power_bonus + self.amount);
        self.toughness_bonus = static_cast<int16_t>(self.toughness_bonus + self.amount);
        if (self.amount != 0) self.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
        self.amount = 0;
        // Forgetting the effect makes the next turn's first use create its own.
        self.source_card = -1;
        self.source_player = 255;
        return 0;
    default: return 0;
    }
}

int card_382(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_IDENTITY) {
        self.color_destroy_mask |= BREAKS_WALLS;
        return 0;
    }
    if (event != EVENT_BLOCKERS_DECLARED || player != g_current_player || !(self.state & (STATE_ATTACKING | STATE_HAS_ATTACKED)))
        return 0;
    // Blockers are linked to the slot of the attacking band's leader, so a ram inside a band must
    // look for that slot rather than its own. With the ram in slot 5 and its link at 2, blockers
    // linked to 2 count; with no link, stored as 255 and read as -1, those linked to 5 do.
    const int leader = static_cast<int8_t>(self.combat_link) == -1 ? card : static_cast<int8_t>(self.combat_link);
    const int other = 1 - player;
    for (int c = 0; c < g_active_cards_count[other]; ++c) {
        const CardInstance& blocker = global_card_instances[other][c];
        // Empty slots hold -1, and the row check keeps an invalid id from indexing the card data
        // below.
        if (blocker.internal_card_id == -1 || blocker.combat_link != leader || !card_valid_row(blocker.internal_card_id))
            continue;
        const CardData& row = global_cards_data[blocker.internal_card_id];
        // Subtype 0 marks a wall only together with the creature type. The wall is not killed
        // here: an effect is attached to it, so the loop runs over an unchanged board.
        if (row.subtype == 0 && (row.type & CARD_TYPE_CREATURE))
            create_legacy_effect(player, card, g_duel_generated_internal_card_id_06, other, c);
    }
    return 0;
}

int card_384(int player, int card, int event)
{
    // Lets through just the three steps of an activated ability; other events end here with 0.
    if (event != EVENT_ACTIVATE && event != EVENT_RESOLVE_ABILITY && event != EVENT_CAN_ACTIVATE) return 0;
    return generic_regeneration_ability(player, card, event, COLOR_COLORLESS, 2);
}

int card_462(int player, int card, int event)
{
    if (event != EVENT_ACTIVATE && event != EVENT_RESOLVE_ABILITY && event != EVENT_CAN_ACTIVATE) return 0;
    return generic_regeneration_ability(player, card, event, COLOR_COLORLESS, 3);
}

int card_184(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_CAST && about(player, card)) {
        // Worth more the lower player 1's life is: 48 / 20 gives 2, 48 / 4 gives 12, and above 48
        // it gives 0. The clamp also prevents a division by zero.
        g_ai_modifier += 48 / std::clamp(g_life[1], 1, 99);
        return 0;
    }
    // Nothing happens for a spell that leaves the stack without having been in play, or for a card
    // removed from the game instead of going to the graveyard.
    if (event != EVENT_LEAVES_PLAY || !about(player, card) || (self.state & STATE_ON_STACK) || self.kill_mode == KILL_REMOVE)
        return 0;
    const int row = self.internal_card_id;
    // The life gain is handed to a generated card that borrows a hand slot, is at once marked as
    // in play, and carries the effigy's row and a graveyard trigger. Without a free slot there is
    // no trigger.
    const int slot = add_card_to_hand(player, g_duel_generated_internal_card_id_12);
    if (slot == -1) return 0;
    CardInstance& graveyard = global_card_instances[player][slot];
    graveyard.base_internal_card_id = row;
    graveyard.state |= STATE_IN_PLAY;
    graveyard.display_id = EFFIGY_CARD_ID;
    graveyard.pending_trigger_code = TRIGGER_TO_GRAVEYARD;
    graveyard.kill_mode = KILL_RULE;
    TENTATIVE_set_timestamps(player, slot);
    return 0;
}

int card_390(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (self.state & READY_MASK) return 0;
        return target_available(nullptr, 0, flyer_target(player, card));
    case EVENT_ACTIVATE:
        if (self.state & READY_MASK) {
            g_spell_fizzled = 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_390");
        pick_ability_target(player, card, flyer_target(player, card), true);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        clear_ability_source_target();
        // The target is tested again because it may have left play or lost flying since it was
        // chosen.
        if (stored_target_still_legal(player, card, flyer_target(player, card)))
            damage_creature(self.targets[0].player, self.targets[0].card, 1, g_card_on_stack_controller, g_card_on_stack);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_197(int player, int card, int event)
{
    return sleeper(player, card, event, 1);
}

int card_386(int player, int card, int event)
{
    return sleeper(player, card, event, 9);
}

// The bellows keeps the turn's boost in its amount (the running boost of the PowerUp it makes once a turn).
int card_199(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) self.amount = 0;
        return 0;
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    case EVENT_SIMULATED_TURN_END: {
        // The look-ahead counts one use for two lands: 5 lands give 2 * 12 + 12 = 36, added for
        // g_other_player and subtracted for its opponent.
        const int h = artifact_lands_in_play(player) / 2 * 12 + 12;
        g_ai_modifier += player == g_other_player ? h : -h;
        self.amount = 0;
        return 0;
    }
    case EVENT_ACTIVATE:
        if (!artifact_pay_generic(player, BELLOWS_COST)) return 0;
        // The flag tells the resolution that no pump exists yet this turn. Once amount is nonzero
        // later activations leave it alone, so several uses waiting together still make one pump.
        if (self.amount == 0) self.amount = POWER_UP_FOLLOWS_SOURCE;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = ability_source_or_cancel();
        if (source == nullptr) return 0;
        // The count and the flag share one field, so the count must stay below the flag's bit. The
        // first use turns the flag into flag + 1, then 1, and creates the pump; the second makes
        // it 2 and creates nothing, since the pump's own flag makes it follow this running count.
        source->amount += 1;
        if (source->amount & POWER_UP_FOLLOWS_SOURCE) {
            source->amount &= ~POWER_UP_FOLLOWS_SOURCE;
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP,
                                                  g_card_on_stack_controller, g_card_on_stack);
            if (slot != -1) {
                CardInstance& pump = global_card_instances[g_card_on_stack_controller][slot];
                pump.power_bonus = 1;
                pump.amount = POWER_UP_FOLLOWS_SOURCE;
            }
        }
        source->abilities |= ABILITY_MARK_POWER;
        return 0;
    }
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_ANY, BELLOWS_COST) ? 1 : 0;
    // The number of boosts the pool can pay for, rounded down: 7 mana gives 3.
    case CREATURE_EVENT_PUMP_POWER: return g_special_mana_pool[player][COLOR_ANY] / 2;
    case EVENT_SPEND_BEFORE_BURN:
        // Asks to act before unspent mana burns, but only if at least 2 is there to pay for a use.
        if (g_raw_mana_available[player][COLOR_ANY] > 1) g_event_result |= 1;
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: g_loaded_recorded_action_code = 2; return 0;
    default: return 0;
    }
}

int generic_card_200_creature(int player, int card, int event, int maximum)
{
    CardInstance& self = global_card_instances[player][card];
    const int counters = C_get_special_counters(player, card);
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) set_special_counters(player, card, maximum);
        return 0;
    case EVENT_POWER:
        if (about(player, card)) g_event_result += counters;
        return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW: {
        if (g_trigger_condition != TRIGGER_COMBAT_ENDS || !about(player, card) || g_current_turn != player || counters <= 0)
            return 0;
        const bool attacked = (self.state & STATE_ATTACKING) != 0;
        // On the opponent's turn a combat link other than 255 means that the charger blocked.
        const bool blocked_for_defender = self.combat_link != 255 && player != g_current_player;
        if (!attacked && !blocked_for_defender) return 0;
        // The trigger comes in two steps: the first only says that the charger must act, the
        // second takes the counter.
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
        } else {
            remove_special_counter(player, card);
            self.abilities |= ABILITY_MARK_POWER;
        }
        return 0;
    }
    case EVENT_CAN_ACTIVATE:
        if (g_current_phase != PHASE_UPKEEP || player != g_current_player) return 0;
        if ((self.state & STATE_TAPPED) || player != g_event_player || counters >= maximum ||
            !has_mana(player, COLOR_ANY, 1))
            return 0;
        if (player == g_other_player && self.toughness < g_life[player]) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE: {
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        const int saved_max_x = g_max_x_value;
        // X is capped at the missing counters through a global that other costs read too, so it is
        // put back right after the payment. A seven-counter charger with 5 left can take at most
        // 2.
        g_max_x_value = std::max(maximum - counters, 0);
        self.amount = charge_mana(player, COLOR_COLORLESS, -1);
        g_max_x_value = saved_max_x;
        // A cancelled payment leaves the charger untapped and stores no counters for the
        // resolution to add.
        if (g_spell_fizzled == 1)
            self.amount = 0;
        else
            self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (ability_source() != nullptr) {
            // The counters are read afresh, since they may have changed after the activation, and
            // the sum is held to the maximum: 6 now and 3 paid still gives 7.
            const int now = C_get_special_counters(g_card_on_stack_controller, g_card_on_stack);
            set_special_counters(g_card_on_stack_controller, g_card_on_stack, std::clamp(self.amount + now, 0, maximum));
            ability_source()->abilities |= ABILITY_MARK_POWER;
        }
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET:
        // Restores X as the smaller of missing counters and available mana: 7 - 3 = 4 missing with
        // 2 mana gives 2. The inner max keeps the upper bound from falling below 0, for which
        // std::clamp is undefined.
        g_loaded_recorded_action_code = std::clamp(maximum - counters, 0, std::max(has_mana(player, COLOR_ANY, 1), 0));
        return 0;
    default: return 0;
    }
}

int card_200(int player, int card, int event)
{
    return generic_card_200_creature(player, card, event, 7);
}

int card_385(int player, int card, int event)
{
    return generic_card_200_creature(player, card, event, 4);
}

namespace {

// A creature missing from this table is not registered under its name, so a new function needs an
// entry here.
const CardBehaviourEntry kArtifactCreatureBehaviours[] = {
    {"card_265", card_265}, {"card_392", card_392}, {"card_401", card_401}, {"card_402", card_402},
    {"card_382", card_382}, {"card_384", card_384}, {"card_462", card_462}, {"card_184", card_184},
    {"card_390", card_390}, {"card_197", card_197}, {"card_386", card_386}, {"card_199", card_199},
    {"card_200", card_200}, {"card_385", card_385},
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern lets the
// registry refer to it.
extern const CardBehaviourFamily g_artifacts_creatures_behaviours =
    card_behaviour_family("artifacts_creatures", kArtifactCreatureBehaviours);
