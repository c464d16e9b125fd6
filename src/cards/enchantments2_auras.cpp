/*
 * Runs enchantments that sit on another permanent and change what happens to it. An aura picks its
 * target when cast, keeps it in targets[0] until it resolves, and is then tied to its host by
 * attached_to_player and attached_to_card. Later events are compared with that pair, and handlers
 * ignore them while the aura is still on the stack where the pair would mislead. Some auras also
 * change the host itself, and these have to undo the change when they leave. During a cast by the
 * computer, g_ai_modifier is raised or lowered to rate the chosen target.
 */
#include "cards/enchantments2_auras.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/zelk_phasing.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "cards/creatures_shared.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

// Weights for g_ai_modifier: handlers add them for a target worth enchanting and subtract them for
// a wasteful one.
constexpr int AI_OWN_ARTIFACT_HEXED = 144;
constexpr int AI_HINT_SMALL = 24;
constexpr int AI_HINT = 48;
constexpr int AI_HINT_LARGE = 96;
constexpr int HEX_DAMAGE = 2;
constexpr int LAND_ISLE = 2;
constexpr int GROUNDING_DAMAGE = 2;
// Both bits hide the tapped land in card_424 while its successor is chosen.
constexpr uint32_t STATE_PASSED_OVER = STATE_UNTARGETABLE | STATE_CHOSEN_MARK;
constexpr uint32_t ABILITY_PROTECTION_ENCHANTMENTS = 0x20000;
constexpr int EVENT_ABILITY_USED = EVENT_ACTIVATED_WITHOUT_TAP;

bool about_self(int player, int card)
{
    return card_event_is_about(player, card);
}

// An aura on the stack has no host yet, so handlers test this before trusting the attachment.
bool entering(const CardInstance& self)
{
    return (self.state & STATE_ON_STACK) != 0;
}

bool is_computer(int player)
{
    return player == g_other_player;
}

// A permanent that matches several types of the mask is counted once.
int permanents_of_type(int player, int type_mask)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && (card_type_of(player, c) & type_mask)) ++n;
    return n;
}

// The common life of these auras: 116, the pick on 108 (with the prompt loaded first), the attach on 113.
// Answers true when the event was one of these three and is handled.
bool aura_life(int player, int card, int event, const char* key, int whose_computer, int type_mask, int* answer)
{
    *answer = 0;
    // This question is answered without checking whom the event is about, while the cast and the
    // resolve below react to the aura's own event alone.
    if (event == EVENT_CAN_CAST) {
        *answer = enchantment_target_available(player, card, type_mask);
        return true;
    }
    if (event == EVENT_CAST && about_self(player, card)) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, key);
        // The flag is written on success too, so a fizzle left over from something earlier does
        // not stick to this cast.
        g_spell_fizzled = enchantment_choose_target(player, card, whose_computer, type_mask) ? 0 : 1;
        return true;
    }
    if (event == EVENT_RESOLVE && about_self(player, card)) {
        enchantment_attach_or_fizzle(player, card, type_mask);
        return true;
    }
    // False tells the caller to go on with the events that belong to its own card.
    return false;
}

// The result can be null, so the callers test it before reading the creature, artifact or land.
const CardInstance* first_target(const CardInstance& self)
{
    return card_instance_at(self.targets[0].player, self.targets[0].card);
}

}  // namespace

// Visitor that card_249 sends over the cards in play. The subject is the card named by
// g_affected_card; an enchantment on the same permanent as the subject is destroyed, and the
// subject itself is spared.
int destroy_other_auras_on_same_permanent(int player, int card, int internal_card_id)
{
    // The row is checked for validity first because it indexes the card table.
    if (!card_valid_row(internal_card_id) || !(global_cards_data[internal_card_id].type & CARD_TYPE_ENCHANTMENT))
        return 0;
    if (player == g_affected_card_controller && card == g_affected_card) return 0;
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    const CardInstance& visited = global_card_instances[player][card];
    // An unattached subject has -1 here. Without this exit, other enchantments that also hold -1
    // could pass the comparison and be destroyed.
    if (subject == nullptr || subject->attached_to_card == -1) return 0;
    // Slot numbers repeat on both sides of the table, so the player and the slot must both agree.
    if (visited.attached_to_player == subject->attached_to_player && visited.attached_to_card == subject->attached_to_card)
        kill_card(player, card, KILL_DESTROY);
    return 0;
}

// Deals 2 damage to the player recorded in the attachment whenever the enchanted artifact is
// tapped or uses an ability without tapping. Casting and attaching are left to aura_life.
int card_362(int player, int card, int event)
{
    int answer = 0;
    if (aura_life(player, card, event, "CARD_362", 2, CARD_TYPE_ARTIFACT, &answer)) {
        const CardInstance& self = global_card_instances[player][card];
        if (event == EVENT_CAST && g_spell_fizzled == 0 && is_computer(player)) {
            const int tp = self.targets[0].player;
            const CardInstance* artifact = first_target(self);
            // The computer is steered away from its own artifact by 144, and toward one that is a
            // creature or whose row carries one of the tested flags by 48.
            if (tp == player) {
                g_ai_modifier -= AI_OWN_ARTIFACT_HEXED;
            } else if (artifact != nullptr) {
                const CardData& row = global_cards_data[artifact->internal_card_id];
                if ((row.type & CARD_TYPE_CREATURE) || (row.flags & (0x1 | CARD_FLAG_MANA_SOURCE))) g_ai_modifier += AI_HINT;
            }
        }
        return answer;
    }
    const CardInstance& self = global_card_instances[player][card];
    if ((event == EVENT_TAPPED || event == EVENT_ABILITY_USED) && !entering(self) && card_event_is_about_attached(self))
        damage_player(self.attached_to_player, HEX_DAMAGE, player, card);
    return 0;
}

// Gives the enchanted creature protection from artifacts by adding the bit whenever its abilities
// are asked for, so nothing has to be taken back when the aura goes.
int card_135(int player, int card, int event)
{
    int answer = 0;
    if (aura_life(player, card, event, "CARD_135", player, CARD_TYPE_CREATURE, &answer)) {
        const CardInstance& self = global_card_instances[player][card];
        if (event == EVENT_CAST && g_spell_fizzled == 0 && is_computer(player)) {
            const CardInstance* creature = first_target(self);
            // The penalty for a repeated or needless aura is applied apart from the power bonus
            // below, so both can count in one cast.
            if (is_selected_target_already_attached(player, card) ||
                (creature != nullptr && (creature->abilities & ABILITY_PROTECTION_ARTIFACTS)))
                g_ai_modifier -= AI_HINT_LARGE;
            if (creature != nullptr && self.targets[0].player == g_other_player)
                g_ai_modifier += 3 * creature->power * (permanents_of_type(0, CARD_TYPE_ARTIFACT) + 1);
            else
                g_ai_modifier -= AI_HINT_LARGE;
        }
        return answer;
    }
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_ABILITIES && !entering(self) && card_event_is_about_attached(self))
        g_event_result |= ABILITY_PROTECTION_ARTIFACTS;
    return 0;
}

// Restricts who may block the enchanted creature: a blocker whose card row has a subtype other
// than 0 is refused.
int card_294(int player, int card, int event)
{
    int answer = 0;
    if (aura_life(player, card, event, "CARD_294", player, CARD_TYPE_CREATURE, &answer)) return answer;
    const CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_MAY_BLOCK || entering(self) || self.attached_to_card == -1) return 0;
    // The rule applies just when the attacker is the host, so other attackers are blocked as
    // usual.
    if (g_attacking_card_controller != static_cast<int>(self.attached_to_player) || g_attacking_card != self.attached_to_card)
        return 0;
    const CardInstance* blocker = card_instance_at(g_affected_card_controller, g_affected_card);
    if (blocker != nullptr && global_cards_data[blocker->internal_card_id].subtype != 0) g_event_result += 1;
    return 0;
}

int card_268(int player, int card, int event)
{
    const int land = get_hacked_color(player, card, LAND_ISLE);
    // The ability bit follows the land type, one place lower: Isle, type 2, gives 1 << 1 = 2, and
    // type 4 gives 8. A type outside 1-5 gives 0, so no shift by a bad amount takes place.
    const int walk = land >= 1 && land <= 5 ? 1 << (land - 1) : 0;
    // The prompt must be loaded before the shared aura code runs, because that is where the target
    // is chosen.
    if (event == EVENT_CAST && about_self(player, card)) load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_268");
    const int answer = generic_creature_ability_aura(player, card, event, walk);
    // The rating waits until the shared code has returned, since it reads the target picked there.
    // An opponent's creature, or one that already has this ability, costs 96.
    if (event == EVENT_CAST && about_self(player, card) && g_spell_fizzled == 0 && is_computer(player)) {
        const CardInstance& self = global_card_instances[player][card];
        const CardInstance* creature = first_target(self);
        if (self.targets[0].player == g_active_player || (creature != nullptr && (creature->abilities & walk)))
            g_ai_modifier -= AI_HINT_LARGE;
    }
    return answer;
}

// Adds nothing to the shared aura code but the prompt and the first strike bit.
int card_250(int player, int card, int event)
{
    if (event == EVENT_CAST && about_self(player, card)) load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_250");
    return generic_creature_ability_aura(player, card, event, ABILITY_FIRST_STRIKE);
}

// Takes flying away from the host for as long as the aura is attached, and hurts a creature that
// could fly at the moment the aura resolves.
int card_121(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST: {
        if (!about_self(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_121");
        self.target_count = 0;
        if (!enchantment_choose_target(player, card, 1 - player, CARD_TYPE_CREATURE)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const CardInstance* creature = first_target(self);
        // A target without flying, or no readable target, lowers the rating by 96, while a flier
        // raises it by a modest 24.
        if (is_computer(player))
            g_ai_modifier += creature != nullptr && (creature->abilities & ABILITY_FLYING) ? AI_HINT_SMALL : -AI_HINT_LARGE;
        return 0;
    }
    case EVENT_RESOLVE: {
        if (!about_self(player, card)) return 0;
        // The target is copied before the attach call, so the steps after it do not depend on what
        // that call leaves in targets[0].
        const int tp = self.targets[0].player;
        const int tc = self.targets[0].card;
        if (!enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE)) return 0;
        CardInstance& creature = global_card_instances[tp][tc];
        // Flying counts when either the freshly computed abilities or the stored bits show it. A
        // creature without it takes no damage but still carries the aura.
        const bool flier = (C_get_abilities(tp, tc, EVENT_ABILITIES, -1) & ABILITY_FLYING) != 0 ||
                           (creature.abilities & ABILITY_FLYING);
        creature.abilities |= ABILITY_MARK_ABILITIES;
        if (flier) damage_creature(tp, tc, GROUNDING_DAMAGE, player, card);
        return 0;
    }
    case EVENT_ABILITIES:
        // The mask clears the flying bit alone; the other abilities gathered so far stay in the
        // result.
        if (!entering(self) && card_event_is_about_attached(self)) g_event_result &= ~static_cast<int>(ABILITY_FLYING);
        return 0;
    default: return 0;
    }
}

namespace {

// Takes the mark off the host again; with no host there is nothing to do.
void clear_guard(const CardInstance& self)
{
    if (CardInstance* land = card_attached_instance(self)) land->flags &= ~FLAG_SURVIVES_ZERO_TOUGHNESS;
}

}  // namespace

// Guards the enchanted land: other enchantments on it are destroyed as this one arrives, later
// ones meet the protection bit, and a kill by rule is called off. The mark set on the land has to
// be removed when the aura goes, or the land would keep it.
int card_249(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST: {
        if (!about_self(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_249");
        if (!enchantment_choose_target(player, card, 2, CARD_TYPE_LAND)) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (!is_computer(player)) return 0;
        const CardInstance* land = first_target(self);
        // The first case that fits decides. A land of g_active_player costs 48 even if it is also
        // a creature, so the bonus of 96 is reached just for an unenchanted creature land on the
        // computer's side.
        if (self.targets[0].player == g_active_player)
            g_ai_modifier -= AI_HINT;
        else if (is_selected_target_already_attached(player, card))
            g_ai_modifier -= AI_HINT_LARGE;
        else if (land != nullptr && (card_instance_type(*land) & CARD_TYPE_CREATURE))
            g_ai_modifier += AI_HINT_LARGE;
        return 0;
    }
    case EVENT_RESOLVE:
        if (!about_self(player, card) || !enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND)) return 0;
        if (CardInstance* land = card_attached_instance(self)) land->flags |= FLAG_SURVIVES_ZERO_TOUGHNESS;
        // Must come after the attach, because the visitor compares the other enchantments with
        // this aura's new host.
        dispatch_three_arg_callback_to_cards_in_play(destroy_other_auras_on_same_permanent, -1);
        return 0;
    case EVENT_ABILITIES:
        if (!entering(self) && card_event_is_about_attached(self))
            g_event_result |= static_cast<int>(ABILITY_PROTECTION_ENCHANTMENTS);
        return 0;
    case EVENT_LEAVES_PLAY:
        if (card_event_is_about_attached(self) && !entering(self)) {
            // Clearing the kill mode and the pending trigger calls the land's departure off, and
            // the raised result reports it. Other kill modes fall through, so a sacrificed land
            // still goes.
            CardInstance& land = global_card_instances[self.attached_to_player][self.attached_to_card];
            // Destroyed by damage or by a rule: the guarded land stays.
            if (land.kill_mode == KILL_RULE) {
                land.kill_mode = 0;
                land.pending_trigger_code = 0;
                g_event_result += 1;
            }
        } else if (about_self(player, card)) {
            clear_guard(self);
        }
        return 0;
    case EVENT_WANTS_TO_ACT:
    // The guard can also be lifted through the leave-play trigger. The first event merely
    // announces the action with bit 2, and the second carries it out.
    case EVENT_ACT_NOW:
        if (g_trigger_condition != TRIGGER_LEAVES_PLAY || !about_self(player, card) || g_current_turn != player ||
            g_trigger_cause_controller != player || g_trigger_cause != card || card_attached_instance(self) == nullptr)
            return 0;
        if (event == EVENT_WANTS_TO_ACT)
            g_event_result |= 2;
        else
            clear_guard(self);
        return 0;
    default: return 0;
    }
}

// Lets the aura's player pay two white in the upkeep for one life, once a turn. amount marks the
// use, and the end of the turn clears it.
int card_137(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST:
        if (!about_self(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_137");
        if (!enchantment_choose_target(player, card, player, CARD_TYPE_LAND)) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (is_computer(player)) g_ai_modifier += self.targets[0].player == g_active_player ? -AI_HINT_LARGE : AI_HINT;
        return 0;
    case EVENT_RESOLVE:
        if (about_self(player, card)) enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND);
        return 0;
    case EVENT_CAN_ACTIVATE: {
        // 255 in attached_to_player means no host. The next test then compares the host's
        // controller with the current player, so the offer is open in that player's upkeep.
        if (g_current_phase != PHASE_UPKEEP || entering(self) || self.attached_to_player == 255) return 0;
        if (static_cast<int>(self.attached_to_player) != g_current_player || self.amount != 0) return 0;
        if (!has_mana_w_global_cost_mod(player, card, COLOR_WHITE, 2)) return 0;
        if (is_computer(player)) {
            const int meadows = g_basiclandtypes_controlled[player][COLOR_WHITE];
            // The chance grows by 20 percent for every two Meadows, rounded up: 3 Meadows give 20
            // * 2 = 40, while 2 give 20. At 4 life or less the computer goes ahead whatever the
            // roll.
            if (internal_rand(100) < 20 * ((meadows + 1) / 2) || g_life[player] <= 4) g_activation_event_flags |= 3;
        }
        return 1;
    }
    case EVENT_ACTIVATE:
        // The use is counted before paying and taken back if the payment fizzles, so a cancelled
        // payment does not use up the turn's chance.
        self.amount += 1;
        charge_mana_w_global_cost_mod(player, card, COLOR_WHITE, 2);
        if (g_spell_fizzled == 1) {
            self.amount = 0;
            return 0;
        }
        self.targets[0].player = self.attached_to_player;
        // A card of -1 makes the target a player. The resolving step reads the player back from
        // here, not from the attachment.
        self.targets[0].card = -1;
        self.target_count = 1;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        // The player number is checked before it is used, so an empty or odd target gains no life.
        if (self.target_count > 0 && (self.targets[0].player == 0 || self.targets[0].player == 1))
            gain_life(self.targets[0].player, 1);
        // The targets are cleared on the card named by the stack globals, so the finished ability
        // leaves none behind there.
        if (CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack)) source->target_count = 0;
        return 0;
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END: self.amount = 0; return 0;
    default: return 0;
    }
}

// When the enchanted land is tapped, that land is destroyed and the aura moves on to another one.
// The choice belongs to the controller of the tapped land, whoever cast the aura.
int card_424(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST:
        if (!about_self(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_424");
        if (!enchantment_choose_target(player, card, 1 - player, CARD_TYPE_LAND)) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (is_computer(player)) {
            if (self.targets[0].player == player)
                g_ai_modifier -= AI_HINT_SMALL;
            else
                g_ai_modifier +=
                    12 * (permanents_of_type(1 - player, CARD_TYPE_LAND) - permanents_of_type(player, CARD_TYPE_LAND));
        }
        return 0;
    case EVENT_RESOLVE:
        if (about_self(player, card)) enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND);
        return 0;
    case EVENT_TAPPED: {
        if (entering(self) || !card_event_is_about_attached(self)) return 0;
        const int lp = self.attached_to_player;
        const int lc = self.attached_to_card;
        int lands = 0;
        real_target_available(&lands, 0, player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND, 0, 0,
                              get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0);
        // The tapped land is among those counted, so fewer than two means there is nowhere to
        // move. The aura is then killed itself, and the rest is skipped.
        if (lands < 2) {
            kill_card(player, card, KILL_RULE);
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_424");
        CardInstance& tapped = global_card_instances[lp][lc];
        // The earlier state of both bits is saved so that the restore after the pick does not wipe
        // a mark the land already had.
        const uint32_t saved = tapped.state & STATE_PASSED_OVER;
        tapped.state |= STATE_PASSED_OVER;
        int pick[2] = {-1, -1};
        bool picked = false;
        if (is_computer(lp)) {
            // The computer looks for a land on the opposite side, 1 - lp, while a person below is
            // given both sides to pick from.
            picked = select_best_land_target_by_score(lp, 1 - lp, pick) != 0;
            if (picked && !duel_in_simulation())
                duel_screen()->do_dialog(player, player, card, pick[0], pick[1], g_text_lines[2], 0);
            if (picked)
                g_ai_modifier += AI_HINT_SMALL * (permanents_of_type(g_other_player, CARD_TYPE_LAND) -
                                                  permanents_of_type(g_active_player, CARD_TYPE_LAND));
        } else {
            picked = C_real_select_target(lp, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND, 0, 0,
                                          get_protections_from(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0,
                                          duel_in_simulation() ? "" : g_text_lines[1], 1, pick) != 0;
        }
        tapped.state = (tapped.state & ~STATE_PASSED_OVER) | saved;
        // The move needs a real slot, and one other than the tapped land, which is about to be
        // destroyed.
        if (picked && (pick[0] == 0 || pick[0] == 1) && pick[1] >= 0 && !(pick[0] == lp && pick[1] == lc)) {
            self.attached_to_player = static_cast<uint8_t>(pick[0]);
            self.attached_to_card = pick[1];
        }
        // A declined pick must not be taken for a failed spell by later code; the tapped land is
        // destroyed either way.
        g_spell_fizzled = 0;
        // Comes after the attachment has been changed, so the aura is already on its new host when
        // the old one dies.
        kill_card(lp, lc, KILL_RULE);
        return 0;
    }
    default: return 0;
    }
}

// Phases the enchanted creature out when the aura resolves and back in when the aura leaves.
// Between the two, the attachment is the one record of which creature has to return.
int card_434(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    case EVENT_CAST:
        if (!about_self(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_434");
        g_spell_fizzled = enchantment_choose_target(player, card, 2, CARD_TYPE_CREATURE) ? 0 : 1;
        return 0;
    case EVENT_RESOLVE:
        // The attach must succeed before the phase-out runs, since the call reads the host from
        // the attachment.
        if (about_self(player, card) && enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE))
            card_399_phase_out(self.attached_to_player, self.attached_to_card);
        return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        if (g_trigger_condition != TRIGGER_LEAVES_PLAY || !about_self(player, card) || g_current_turn != player ||
            g_trigger_cause_controller != player || g_trigger_cause != card || self.attached_to_player == 255 ||
            self.attached_to_card == -1)
            return 0;
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
        } else {
            card_399_phase_in(self.attached_to_player, self.attached_to_card);
            // With the attachment emptied, the leave-play event below finds no host and does not
            // phase the same creature in again.
            self.attached_to_player = 255;
            self.attached_to_card = -1;
        }
        return 0;
    case EVENT_LEAVES_PLAY:
        if (!about_self(player, card)) return 0;
        // This path covers an aura whose trigger has not already brought the creature back; an
        // empty attachment skips the call.
        if (self.attached_to_player != 255 && self.attached_to_card != -1)
            card_399_phase_in(self.attached_to_player, self.attached_to_card);
        self.attached_to_player = 255;
        self.attached_to_card = -1;
        return 0;
    default: return 0;
    }
}

namespace {

// Links each key to its handler for the registry, so renaming a card's function means changing its
// entry here as well.
const CardBehaviourEntry kExpansionAuraBehaviours[] = {
    {"card_121", card_121}, {"card_135", card_135}, {"card_137", card_137}, {"card_249", card_249},
    {"card_250", card_250}, {"card_268", card_268}, {"card_294", card_294}, {"card_362", card_362},
    {"card_424", card_424}, {"card_434", card_434},
};

}  // namespace

// As a const object this would be private to its source file without extern.
extern const CardBehaviourFamily g_enchantments2_auras_behaviours =
    card_behaviour_family("enchantments2_auras", kExpansionAuraBehaviours);
