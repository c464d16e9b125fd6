/*
 * Runs short-lived effects, most of them attached to a creature or an artifact, that change its
 * abilities, combat, damage or untapping. Each function filters the event, answers a query through
 * g_event_result or changes the subject or a pending damage card directly. What an effect grants
 * is held in its own amount and scratch fields. Many remove themselves at the end of the turn, of
 * combat or in a later upkeep, and test first that their slot is still filled when an earlier step
 * could have emptied it.
 */
#include "cards/fx_expansion_rows.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_control.h"
#include "cards/fx_shared_expansion.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr uint32_t EFFECT_CARRIES_COLOR_WORDS = FLAG_COLOR_WORDS_CHANGED;
// Any one of these states is enough to spare the creature.
constexpr uint32_t MUST_ATTACK_SPARED_STATES = STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2 | STATE_HAS_ATTACKED;
constexpr int SHIELD_REFUSAL_MS = 2500;

bool about_self(int player, int card)
{
    return card_event_is_about(player, card);
}

// A trigger offered for the instance itself under the given trigger code: 125 says it acts, 126 (or the
// simulation's end of turn) is where it acts.
bool acts_under(int player, int card, int event, int trigger_code)
{
    if (g_trigger_condition != trigger_code || !about_self(player, card)) return false;
    if (event == EVENT_WANTS_TO_ACT) {
        g_event_result |= 2;
        return false;
    }
    return event == EVENT_ACT_NOW;
}

}  // namespace

// At the end of a turn it makes one token for its holder and removes itself.
int card_690(int player, int card, int event)
{
    if (event != EVENT_END_OF_TURN) return 0;
    // A copy, because adding the token and running its entry may change the slots while the source
    // and colour words are still needed.
    const CardInstance self = global_card_instances[player][card];
    const int token_row = find_internal_card_id_by_csv_id(CARD_690_TOKEN_CARD_ID);
    const int slot = token_row == -1 ? -1 : add_card_to_hand(player, token_row);
    if (slot != -1) {
        process_card_enters_play(player, slot);
        CardInstance& token = global_card_instances[player][slot];
        // Red after any change of the colour words the departed creature carried.
        const int red = self.source_player != 255 ? get_sleighted_color(self.source_player, self.source_card, COLOR_RED)
                                                  : COLOR_RED;
        // Turns the colour index into its bit: index 3 gives 2 << 2 = 8. An index outside black to
        // white leaves the colour the token came with.
        if (red >= COLOR_BLACK && red <= COLOR_WHITE) token.color = static_cast<uint8_t>(2 << (red - 1));
        token.flags |= FLAG_NO_GRAVEYARD;
        // The token takes over the changed word for red, so its own text agrees with the colour
        // just given to it.
        if (self.flags & EFFECT_CARRIES_COLOR_WORDS) {
            token.flags |= EFFECT_CARRIES_COLOR_WORDS;
            token.color_word_map[COLOR_RED] = self.color_word_map[COLOR_RED];
        }
    }
    // With no slot for the token the effect still goes: it is spent either way.
    if (global_card_instances[player][card].internal_card_id != -1) kill_card(player, card, KILL_REMOVE);
    return 0;
}

// Forces its creature to attack and destroys it at the end of the turn if it did not. The mark is
// set before attacks, the check comes at the end, and the effect goes in either case.
int card_691(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_BEFORE_ATTACKS) {
        CardInstance* creature = card_attached_instance(self);
        // A creature already marked is left alone, so a repeated event or a second such effect
        // changes nothing.
        if (creature == nullptr || (creature->state & STATE_MUST_ATTACK)) return 0;
        if (!(card_instance_type(*creature) & CARD_TYPE_CREATURE)) return 0;
        creature->state |= STATE_MUST_ATTACK;
        // The count is set, not raised, and only if the creature is able to attack.
        if (can_attack(self.attached_to_player, self.attached_to_card)) g_attacking_creature_count = 1;
        return 0;
    }
    // The real end of turn must name this effect, whereas the simulated one is accepted without
    // naming a card.
    if (!(event == EVENT_END_OF_TURN && about_self(player, card)) && event != EVENT_SIMULATED_TURN_END) return 0;
    const int cp = self.attached_to_player;
    const int cc = self.attached_to_card;
    const CardInstance* creature = card_attached_instance(self);
    // A creature that attacked, or came too late to attack, or that is a Wall is spared.
    if (creature != nullptr && is_in_play(cp, cc) && (card_instance_type(*creature) & CARD_TYPE_CREATURE) &&
        global_cards_data[creature->internal_card_id].subtype != 0 && !(creature->state & MUST_ATTACK_SPARED_STATES))
        kill_card(cp, cc, KILL_RULE);
    // The creature's death may have taken this effect with it, so the slot is read again.
    if (global_card_instances[player][card].internal_card_id != -1) kill_card(player, card, KILL_RULE);
    return 0;
}

// Grants the ability bits held in amount by adding them to the answer; bits from other sources
// stay set.
int card_692(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_ABILITIES && card_event_is_about_attached(self)) {
        g_event_result |= self.amount;
        return 0;
    }
    if (event == EVENT_END_OF_TURN) {
        self.scratch2 = 0;
        return 0;
    }
    // The upkeep it was made in is over once a turn has ended: the next upkeep of its controller ends it.
    if (g_current_phase == PHASE_UPKEEP && player == g_current_player && self.scratch2 == 0) {
        // The mark asks for the creature's abilities to be worked out again, since the bits
        // granted here end with the effect.
        if (CardInstance* creature = card_attached_instance(self)) creature->abilities |= ABILITY_MARK_ABILITIES;
        kill_card(player, card, KILL_DESTROY);
    }
    return 0;
}

// Deals 1 damage to its creature when combat ends, credited to the source that made the effect,
// and then ends. With no creature left the damage is skipped but the effect still goes.
int card_693(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // The simulation's end of turn reaches every card without naming one.
    if (event != EVENT_SIMULATED_TURN_END && !acts_under(player, card, event, TRIGGER_COMBAT_ENDS)) return 0;
    if (self.attached_to_player != 255 && card_attached_instance(self) != nullptr)
        damage_creature(self.attached_to_player, self.attached_to_card, 1, self.source_player, self.source_card);
    if (global_card_instances[player][card].internal_card_id != -1) kill_card(player, card, KILL_DESTROY);
    return 0;
}

// Clears the two lowest bits of untap_status each time the artifact is about to untap: 7 becomes
// 4, and higher bits are kept. It has no ending of its own.
int card_694(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_ABOUT_TO_UNTAP || !card_event_is_about_attached(self)) return 0;
    // Lasting until its creator lets the artifact go.
    if (CardInstance* artifact = card_attached_instance(self)) artifact->untap_status &= ~0x3u;
    return 0;
}

// Adds 1 to power and toughness on top of what is already in the answer, so two such effects add
// 2. It can also make its creature another card.
int card_695(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (!card_event_is_about_attached(self)) return 0;
    switch (event) {
    case EVENT_POWER:
    case EVENT_TOUGHNESS: g_event_result += 1; return 0;
    case EVENT_IDENTITY:
        // The row in scratch replaces the identity only if it is valid and has a card behind it;
        // otherwise the answer stays.
        if (card_valid_row(self.scratch) && global_cards_data[self.scratch].card_id != -1) g_event_result = self.scratch;
        return 0;
    default: return 0;
    }
}

namespace {

// Names the creature whose damage may be picked, for shield_refusal to compare with.
struct ShieldedTarget {
    int player;
    int card;
    const char* refusal;  // kept apart: the target pick may load texts of its own
};

// nullptr accepts the pick. Only a damage card attached to the shielded creature passes; others
// get the refusal text.
const char* shield_refusal(int target_player, int target_card, const void* context)
{
    const auto* shielded = static_cast<const ShieldedTarget*>(context);
    const CardInstance* damage = card_instance_at(target_player, target_card);
    if (damage != nullptr && static_cast<int>(damage->attached_to_player) == shielded->player &&
        damage->attached_to_card == shielded->card)
        return nullptr;
    return shielded->refusal;
}

// Despite its name, land_selector here limits the pick to cards of the damage row. The pick and
// the later validation both use this description, so they agree on what counts as damage.
TargetDescription damage_card_description(int player)
{
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, 0);
    d.land_selector = g_damage_card_internal_card_id;
    return d;
}

}  // namespace

// For 1 mana it takes 1 off a pending damage to its creature, and it can be used again until the
// end of the turn.
int card_697(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END: kill_card(player, card, KILL_DESTROY); return 0;
    case EVENT_CAN_ACTIVATE:
        if (!(g_land_can_be_played & TURN_PREVENTION_WINDOW) || !has_mana(player, COLOR_ANY, 1)) return 0;
        if (self.attached_to_player == 255) return 0;
        return has_effect_source_type(self.attached_to_player, self.attached_to_card, -1) ? 99 : 0;
    case EVENT_ACTIVATE: {
        // The mana is charged before the prompt is loaded, and a failed payment ends the
        // activation with no pick.
        charge_mana(player, COLOR_COLORLESS, 1);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_697_EFFECT");
        char refusal[TEXT_LINE_BYTES];
        // In a simulation nobody reads the refusal, so it is left empty.
        std::snprintf(refusal, sizeof(refusal), "%s", duel_in_simulation() ? "" : g_text_lines[1]);
        const ShieldedTarget shielded{self.attached_to_player == 255 ? -1 : static_cast<int>(self.attached_to_player),
                                      self.attached_to_card, refusal};
        int out[2] = {-1, -1};
        if (!pick_fitting_target(damage_card_description(player), g_text_lines[0], shield_refusal, &shielded,
                                 SHIELD_REFUSAL_MS, out))
            return 0;
        self.targets[0].player = out[0];
        self.targets[0].card = out[1];
        self.target_count = 1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        // The permanent behind the ability is looked up through the stack, because its target
        // count has to be cleared once the ability is done.
        CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack);
        if (source == nullptr) return 0;
        const int dp = self.targets[0].player;
        const int dc = self.targets[0].card;
        CardInstance* damage = self.target_count > 0 ? card_instance_at(dp, dc) : nullptr;
        // The damage card may have gone since the pick, so it is tested again and the ability
        // fizzles if it no longer fits.
        if (damage != nullptr && validate_target(dp, dc, nullptr, damage_card_description(player))) {
            // Damage of 3 becomes 2, and damage already at 0 stays there, so the amount never
            // turns negative.
            if (damage->amount > 0) damage->amount -= 1;
        } else {
            g_spell_fizzled = 1;
        }
        source->target_count = 0;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Stops combat damage both to its creature and from it to an attacker, by setting the amount of
// the pending damage card to 0. If it blocks a creature of power 3 and has power 2 itself, both
// the 3 and the 2 become 0.
int card_699(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_END_OF_TURN || event == EVENT_SIMULATED_TURN_END) {
        kill_card(player, card, KILL_DESTROY);
        return 0;
    }
    // Damage outside the two combat damage phases passes untouched.
    if (event != EVENT_DAMAGE_PENDING ||
        (g_current_phase != PHASE_FIRST_STRIKE_DAMAGE && g_current_phase != PHASE_COMBAT_DAMAGE))
        return 0;
    CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
    // The pending card must be a damage card that still has something to deal; otherwise there is
    // nothing to stop.
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id || damage->amount == 0) return 0;
    if (self.attached_to_player == 255) return 0;
    const int dp = damage->attached_to_player == 255 ? -1 : damage->attached_to_player;
    const int dc = damage->attached_to_card;
    if (dp == g_current_player) {
        // Damage to the attacking side: its blocker deals none to the attacker.
        const CardInstance* attacker = card_instance_at(dp, dc);
        if (attacker != nullptr && (attacker->state & STATE_ATTACKING) &&
            damage->source_player == self.attached_to_player && damage->source_card == self.attached_to_card)
            damage->amount = 0;
    } else if (dp == static_cast<int>(self.attached_to_player) && dc == self.attached_to_card) {
        damage->amount = 0;
    }
    return 0;
}

namespace {

// The pile of the first row-703 effect of the attacking side attached to the attacker, 0 when none.
int attacker_pile()
{
    const int ap = g_attacking_card_controller;
    // The attacker's side is used as an array index below, so any value but 0 or 1 is turned away
    // first.
    if (ap != 0 && ap != 1) return 0;
    for (int c = 0; c < g_active_cards_count[ap]; ++c) {
        const CardInstance& effect = global_card_instances[ap][c];
        if (effect.internal_card_id == g_duel_generated_internal_card_id_2a && is_in_play(ap, c) &&
            static_cast<int>(effect.attached_to_player) == ap && effect.attached_to_card == g_attacking_card)
            return effect.scratch2;
    }
    return 0;
}

}  // namespace

// Lets a creature block only attackers of its own pile. With the attacker in pile 1 and the
// blocker in pile 2 the answer becomes 1; with equal piles, or an attacker in no pile, it stays 0.
int card_703(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // An answer already given by another effect is left standing.
    if (event == EVENT_MAY_BLOCK && card_event_is_about_attached(self) && g_event_result == 0) {
        const CardInstance* blocker = card_attached_instance(self);
        // Flying creatures are exempt from the piles.
        if (blocker == nullptr || (blocker->abilities & ABILITY_FLYING)) return 0;
        const int pile = attacker_pile();
        if (pile != 0 && pile != self.scratch2) g_event_result = 1;
        return 0;
    }
    // The turn is tested first, so the end of combat is claimed, and the effect removed, only in
    // its holder's own turn.
    if (g_current_turn == player && acts_under(player, card, event, TRIGGER_COMBAT_ENDS))
        kill_card(player, card, KILL_DESTROY);
    return 0;
}

namespace {

const CardBehaviourEntry kExpansionRowBehaviours[] = {
    {"card_690", card_690}, {"card_691", card_691}, {"card_692", card_692}, {"card_693", card_693},
    {"card_694", card_694}, {"card_695", card_695}, {"card_697", card_697}, {"card_699", card_699},
    {"card_703", card_703},
};

}  // namespace

// Without extern this const would be private to its source file, as C++ gives such constants
// internal linkage.
extern const CardBehaviourFamily g_fx_expansion_rows_behaviours =
    card_behaviour_family("fx_expansion_rows", kExpansionRowBehaviours);
