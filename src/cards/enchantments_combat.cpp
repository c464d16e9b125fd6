/*
 * Gives auras their combat effects: forced blocks, blocks limited by colour, extra toughness and
 * abilities, and growth bought with mana. Shared routines handle casting and attaching, and the
 * remaining events are answered here for the enchanted creature. The mana auras run in steps:
 * activation pays and keeps the amount in scratch2, resolution adds it to the aura's amount field,
 * and the end of turn clears both. In the forced block the same amount field is a guard against
 * re-entry instead, so its meaning depends on the routine.
 */
#include "cards/enchantments_combat.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr uint32_t STATE_IN_COMBAT_ASSIGNMENT = 0x8000;

const CardInstance* first_target(int player, int card)
{
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    return card_instance_at(target.player, target.card);
}

bool aura_active_on_subject(int player, int card)
{
    return card_event_is_about_attached(global_card_instances[player][card]) && is_in_play(player, card);
}

// ---- forced blocks ----

void forced_block(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // While the tests below run, amount 1 and condition -1 each keep card_328 from entering this
    // routine again. Both are put back at the end, or later blockers would not be forced.
    self.amount = 1;
    g_trigger_condition = -1;
    const CardInstance* attacker = card_attached_instance(self);
    CardInstance* blocker = card_instance_at(g_affected_card_controller, g_affected_card);
    // The enchanted creature must be attacking for the current player, and the subject must be on
    // the other side, in play, not yet linked (255) and able to block it. A blocker already
    // assigned is therefore not moved.
    const bool forced = attacker != nullptr && static_cast<int>(self.attached_to_player) == g_current_player &&
                        (attacker->state & STATE_ATTACKING) && blocker != nullptr &&
                        is_in_play(g_affected_card_controller, g_affected_card) && blocker->combat_link == 255 &&
                        g_affected_card_controller != g_current_player &&
                        can_block_with_landwalk_masks(g_affected_card_controller, g_affected_card, self.attached_to_player,
                                                      self.attached_to_card);
    if (forced) {
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
        } else if (event == EVENT_ACT_NOW) {
            // The blocker joins the attacker's existing link, or takes the attacker's slot when
            // there is none: an attacker in slot 7 gives 7 with link 255, but 3 with link 3.
            blocker->combat_link = attacker->combat_link != 255 ? attacker->combat_link
                                                                 : static_cast<uint8_t>(self.attached_to_card);
            blocker->state |= STATE_BLOCKING | STATE_IN_COMBAT_ASSIGNMENT;
        }
    }
    g_trigger_condition = TRIGGER_CHOOSE_DEFENDERS;
    self.amount = 0;
}

// ---- colour-limited blocks ----

int colour_limited_block(int player, int card, int event, int base_colour, const char* prompt)
{
    int answer = 0;
    bool chosen = false;
    if (creature_aura_frame(player, card, event, prompt, player, &answer, &chosen)) return answer;
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_MAY_BLOCK || self.attached_to_card == -1 || (self.state & STATE_ON_STACK)) return 0;
    if (g_attacking_card_controller != static_cast<int>(self.attached_to_player) || g_attacking_card != self.attached_to_card)
        return 0;
    const CardInstance* blocker = card_instance_at(g_affected_card_controller, g_affected_card);
    if (blocker == nullptr || (card_instance_type(*blocker) & CARD_TYPE_ARTIFACT)) return 0;
    const int colour = get_sleighted_color(player, card, base_colour);
    // The colour is a bit index: 3 asks for mask 8. An index outside 0 to 7 refuses the block
    // before any shift is made.
    if (colour < 0 || colour > 7 || !(blocker->color & (1 << colour))) g_event_result += 1;
    return 0;
}

// ---- pump auras ----

struct Pump {
    const char* prompt;
    int colour;          // the colour index of the mana it takes
    bool power;          // each mana adds power
    bool toughness;      // each mana adds toughness
    int first_hint;      // added before the choice
    int attached_hint;   // taken off when the creature already carries something
    int land_hint;       // the end-of-turn judgement: 12 x lands + this
};

const Pump kWardensGrace = {"CARD_127", COLOR_WHITE, false, true, 24, 48, 0};
const Pump kValourOfTheDawn = {"CARD_145", COLOR_WHITE, true, true, 0, 96, 24};
const Pump kEmberWrath = {"CARD_123", COLOR_RED, true, false, 0, 96, 12};

// Packs toughness into bits 8 to 15 and power into bits 0 to 7: x = 3 gives 0x0303 for both,
// 0x0300 for toughness alone. Each part keeps only 8 bits of x, so 256 would give 0.
int pump_growth(const Pump& pump, int x)
{
    int growth = 0;
    if (pump.toughness) growth |= (x << 8) & 0xffff;
    if (pump.power) growth |= x & 0xff;
    return growth;
}

// Pays and records what was bought for pump_resolve. For the current player x is whatever the
// payment reports; for the other player it stays 1. A payment that fizzles leaves scratch2 at 0
// and stores no target.
void pump_activate(int player, int card, const Pump& pump)
{
    CardInstance& self = global_card_instances[player][card];
    if (!has_mana_w_global_cost_mod(player, card, pump.colour, 1)) return;
    const bool modified = colour_cost_modifier(player, card) != 0;
    int x = 1;
    if (player == g_current_player) {
        if (!modified) {
            // The amount paid is read back from g_x_value, so an old value must not remain; an x
            // still at 0 afterwards is treated as a cancelled activation.
            g_x_value = 0;
            charge_mana(player, pump.colour, -1);
            x = g_x_value;
        } else {
            x = charge_mana_w_global_cost_mod(player, card, pump.colour, 1);
            g_x_value = x;
        }
        if (g_spell_fizzled != 1 && x < 1) {
            g_spell_fizzled = 1;
            self.scratch2 = 0;
            return;
        }
    } else if (!modified) {
        charge_mana(player, pump.colour, 1);
    } else {
        charge_mana_w_global_cost_mod(player, card, pump.colour, 1);
    }
    self.scratch2 = x;
    if (g_spell_fizzled == 1) {
        self.scratch2 = 0;
        return;
    }
    self.targets[0] = CardTargetPair{self.attached_to_player, self.attached_to_card};
    self.target_count = 1;
    // Marks the first activation since amount was cleared, which tells pump_resolve to create the
    // effect; later activations find amount non-zero and leave it alone.
    if (self.amount == 0) self.amount = POWER_UP_FOLLOWS_SOURCE;
}

// Works on two cards: the proxy carries this activation's x, and the aura found by
// ability_source_of holds the running total. If either has lost its creature, the ability fizzles.
void pump_resolve(int player, int card, const Pump& pump)
{
    const CardInstance& proxy = global_card_instances[player][card];
    const CardTargetPair source = ability_source_of(player, card);
    CardInstance& aura = global_card_instances[source.player][source.card];
    if (card_attached_instance(proxy) == nullptr || card_attached_instance(aura) == nullptr) {
        g_spell_fizzled = 1;
        return;
    }
    const int x = proxy.scratch2;
    aura.target_count = 0;
    aura.amount += pump_growth(pump, x);
    // With a power-only pump, a first x of 2 brings amount to 2, clears the flag and creates an
    // effect with power 2. A further x of 1 raises amount to 3 and stops here, so no second effect
    // appears.
    if (!(aura.amount & POWER_UP_FOLLOWS_SOURCE)) return;
    aura.amount &= ~POWER_UP_FOLLOWS_SOURCE;
    const int effect =
        create_legacy_effect(source.player, source.card, LEGACY_EFFECT_PUMP, aura.attached_to_player, aura.attached_to_card);
    if (effect == -1) return;
    CardInstance& boost = global_card_instances[source.player][effect];
    if (pump.power) boost.power_bonus = static_cast<int16_t>(x);
    if (pump.toughness) boost.toughness_bonus = static_cast<int16_t>(x);
    boost.amount |= POWER_UP_FOLLOWS_SOURCE;
}

int pump_aura(int player, int card, int event, const Pump& pump)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_UNTAP_COST_PAID:
        ++g_ai_mana_demand_by_color[player][pump.colour];
        return 0;
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier += pump.first_hint;
        self.scratch2 = 0;
        self.amount = 0;
        load_card_prompt(CARD_PROMPTS_FILE, pump.prompt);
        self.target_count = 0;
        if (!select_target_creature_and_store(player, player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (player == g_other_player) {
            // With kWardensGrace, choosing a creature of the caster's own that already carries
            // something gives 24 - 48 + 12 = -12 in all.
            if (is_selected_target_already_attached(player, card)) g_ai_modifier -= pump.attached_hint;
            g_ai_modifier += self.targets[0].player == player ? 12 : -12;
        }
        return 0;
    }
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE); return 0;
    case EVENT_CAN_ACTIVATE: return has_mana_w_global_cost_mod(player, card, pump.colour, 1) ? 1 : 0;
    case EVENT_ACTIVATE: pump_activate(player, card, pump); return 0;
    case EVENT_RESOLVE_ABILITY: pump_resolve(player, card, pump); return 0;
    case EVENT_RESTORE_RECORDED_TARGET:
        // Splits as pump_activate does: the amount is read from g_x_value only for the current
        // player with an unmodified cost, and the other cases get code 1.
        if (player != g_current_player || colour_cost_modifier(player, card) != 0)
            g_loaded_recorded_action_code = 1;
        else
            load_recorded_action_code(0);
        // Packs the creature with its player above bit 7 and its slot in the low byte: player 1,
        // slot 5 gives 0x105.
        g_ai_recorded_action = (static_cast<int>(self.attached_to_player) << 8) | (self.attached_to_card & 0xff);
        return 0;
    case EVENT_SIMULATED_TURN_END: {
        const int lands = g_basiclandtypes_controlled[player][pump.colour];
        const int hint = 12 * lands + pump.land_hint;
        g_ai_modifier += player == g_other_player ? hint : -hint;
        self.scratch2 = 0;
        self.amount = 0;
        return 0;
    }
    case EVENT_END_OF_TURN:
        self.scratch2 = 0;
        // Back at 0, so the next activation is again a first one and creates a new effect.
        self.amount = 0;
        return 0;
    default: return 0;
    }
}

}  // namespace

// Fetches the attacker's abilities afresh and a landwalk mask for each player, then passes on the
// blocking player's mask. Player 1's mask is the first argument of get_landwalk_evasion_masks, so
// the order matters.
int can_block_with_landwalk_masks(int blocker_player, int blocker_card, int attacker_player, int attacker_card)
{
    const int abilities = C_get_abilities(attacker_player, attacker_card, EVENT_ABILITIES, -1);
    int player1_mask = 0;
    int player0_mask = 0;
    get_landwalk_evasion_masks(&player1_mask, &player0_mask);
    return can_block_attacker_with_abilities(blocker_player, blocker_card, attacker_player, attacker_card, abilities,
                                             blocker_player == 1 ? player1_mask : player0_mask);
}

int card_119(int player, int card, int event)
{
    int answer = 0;
    bool chosen = false;
    if (creature_aura_frame(player, card, event, "CARD_119", player, &answer, &chosen)) {
        if (chosen && is_human(global_card_instances[player][card].targets[0].player)) g_ai_modifier -= 24;
        return answer;
    }
    if ((event != EVENT_POWER && event != EVENT_TOUGHNESS) || !aura_active_on_subject(player, card)) return 0;
    // The land type counted can be changed by get_hacked_color; an index outside 1 to 5 counts no
    // lands.
    const int grove = get_hacked_color(player, card, COLOR_GREEN);
    const int groves = grove >= 1 && grove <= 5 ? g_basiclandtypes_controlled[player][grove] : 0;
    // Power rounds down and toughness up: 5 lands give +2/+3. The lands counted are those of the
    // aura's controller, whoever controls the creature.
    g_event_result += event == EVENT_POWER ? groves / 2 : (groves + 1) / 2;
    return 0;
}

int card_328(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    bool chosen = false;
    if (event == EVENT_RESOLVE) self.amount = 0;
    // Tested ahead of the shared frame, so this trigger bypasses the frame; a call arriving while
    // amount is 1 goes on to the frame instead.
    if (g_trigger_condition == TRIGGER_CHOOSE_DEFENDERS && self.amount == 0 && is_in_play(player, card)) {
        forced_block(player, card, event);
        return 0;
    }
    if (creature_aura_frame(player, card, event, "CARD_328", player, &answer, &chosen)) return answer;
    return 0;
}

int card_295(int player, int card, int event)
{
    return colour_limited_block(player, card, event, COLOR_BLACK, "CARD_295");
}

int card_470(int player, int card, int event)
{
    return colour_limited_block(player, card, event, COLOR_WHITE, "CARD_470");
}

int card_115(int player, int card, int event)
{
    int answer = 0;
    bool chosen = false;
    if (creature_aura_frame(player, card, event, "CARD_115", player, &answer, &chosen)) {
        if (!chosen || player != g_other_player) return answer;
        int largest = -1;
        for (int c = 0; c < g_active_cards_count[1 - player]; ++c)
            if (is_in_play(1 - player, c) && global_card_instances[1 - player][c].power > largest)
                largest = global_card_instances[1 - player][c].power;
        const CardInstance* creature = first_target(player, card);
        if (creature == nullptr) return answer;
        const int toughness = creature->toughness;
        // Rewards a creature whose toughness the opponent's largest power reaches now but not
        // after the +2: toughness 2 against power 3 adds 3 x 3 + 24 = 33, against power 4 nothing.
        if (toughness <= largest && largest < toughness + 2) g_ai_modifier += 3 * largest + 24;
        if (creature->abilities & (ABILITY_FLYING | ABILITY_REACH))
            g_ai_modifier -= 24;
        else
            g_ai_modifier += toughness;
        return answer;
    }
    if (!aura_active_on_subject(player, card)) return 0;
    if (event == EVENT_TOUGHNESS) g_event_result += 2;
    if (event == EVENT_ABILITIES) g_event_result |= static_cast<int>(ABILITY_REACH);
    return 0;
}

int card_122(int player, int card, int event)
{
    const int crag = get_hacked_color(player, card, COLOR_RED);
    // Turns land index 1 to 5 into bit 0 to 4, so index 4 gives 8; for an index outside that range
    // no ability is granted.
    const int cragwalk = crag >= 1 && crag <= 5 ? 1 << (crag - 1) : 0;
    const bool own_cast = event == EVENT_CAST && card_event_is_about(player, card);
    if (own_cast) load_card_prompt(CARD_PROMPTS_FILE, "CARD_122");
    const int answer = generic_creature_ability_aura(player, card, event, cragwalk);
    // The target is known only after the shared routine has run, so this judgement comes second
    // and skips a failed choice.
    if (own_cast && g_spell_fizzled != 1 && player == g_other_player) {
        const CardInstance* creature = first_target(player, card);
        if (creature != nullptr &&
            ((creature->abilities & static_cast<uint32_t>(cragwalk)) ||
             is_human(global_card_instances[player][card].targets[0].player)))
            g_ai_modifier -= 96;
    }
    return answer;
}

int card_127(int player, int card, int event)
{
    // The fixed +2 is answered here because pump_aura has no case for toughness queries; growth
    // bought with mana comes from the separate effect.
    if (event == EVENT_TOUGHNESS && aura_active_on_subject(player, card)) {
        g_event_result += 2;
        return 0;
    }
    return pump_aura(player, card, event, kWardensGrace);
}

int card_145(int player, int card, int event)
{
    return pump_aura(player, card, event, kValourOfTheDawn);
}

int card_123(int player, int card, int event)
{
    return pump_aura(player, card, event, kEmberWrath);
}

namespace {

// Pairs each name with its routine; a new aura has to be added here to become part of the family.
const CardBehaviourEntry kCombatAuraBehaviours[] = {
    {"card_119", card_119}, {"card_328", card_328}, {"card_295", card_295}, {"card_470", card_470},
    {"card_115", card_115}, {"card_122", card_122}, {"card_127", card_127}, {"card_145", card_145},
    {"card_123", card_123},
};

}  // namespace

extern const CardBehaviourFamily g_enchantments_combat_behaviours =
    card_behaviour_family("enchantments_combat", kCombatAuraBehaviours);
