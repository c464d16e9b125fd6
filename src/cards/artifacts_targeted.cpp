/*
 * Runs thirteen artifacts whose abilities aim at creatures, lands or Damage cards. Each card
 * function handles its own exceptions and computer estimates, then usually hands the event to
 * aimed_ability, which is driven by a constant AimedAbility row. Activation pays, picks and stores
 * a target; at resolution (player, card) is the ability's proxy, its stored target is checked
 * again, and the effect is applied on behalf of the card named by g_card_on_stack_controller and
 * g_card_on_stack. Two cards add a bonus that lives while they stay tapped, and two others store
 * several targets. g_spell_fizzled carries a cancel or failure between these steps, so it is
 * tested before a card is tapped or a discard made.
 */
#include "cards/artifacts_targeted.h"

#include <cstdio>

#include "cards/artifacts_ability_frame.h"
#include "cards/artifacts_shared.h"
#include "cards/card_registry.h"
#include "cards/utility.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

// Both bits go on a card while further targets are being chosen, and come off all the picks
// together when the choosing ends.
constexpr uint32_t PICKED = STATE_UNTARGETABLE | STATE_CHOSEN_MARK;
// Bits of untap_status. MAY_UNTAP is only read here; WILL_UNTAP is cleared when the card is about
// to untap and set again when its untap trigger is taken.
constexpr uint32_t WILL_UNTAP = 0x2;
constexpr uint32_t MAY_UNTAP = 0x1;
// The stored targets a card may fill: the last pair of an Activation proxy names its source.
constexpr int STORABLE_TARGETS = DUEL_TARGET_PAIRS - 1;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

bool in_prevention_window()
{
    return (g_land_can_be_played & TURN_PREVENTION_WINDOW) != 0;
}

// ---- the target descriptions -----------------------------------------------------------------------------------

TargetDescription own_creature(int player, int card)
{
    return creature_ability_target(player, card, player, player, CARD_TYPE_CREATURE);
}

TargetDescription any_creature(int player, int card)
{
    return creature_ability_target(player, card, 2, player, CARD_TYPE_CREATURE);
}

TargetDescription own_attacker(int player, int card)
{
    TargetDescription d = own_creature(player, card);
    d.required_state = TARGET_STATE_ATTACKING;
    return d;
}

TargetDescription small_creature(int player, int card)
{
    TargetDescription d = any_creature(player, card);
    // Power 2 passes and power 3 does not. The same description is used again at resolution, so a
    // creature that has grown past 2 by then is no longer a legal target.
    d.power_limit = TARGET_AT_MOST | 2;
    return d;
}

TargetDescription damaged_creature(int player, int)
{
    TargetDescription d = make_target_description(player, 2, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    d.required_state = TARGET_STATE_DAMAGED;
    return d;
}

TargetDescription any_damage(int player, int)
{
    TargetDescription d = make_target_description(player, 2, player, TARGET_KIND_IN_PLAY, TARGET_TYPE_DAMAGE_CARDS);
    // The type alone is not relied on: the selector field carries the row id of the Damage card,
    // which limits the choice to those cards.
    d.land_selector = g_damage_card_internal_card_id;
    return d;
}

TargetDescription damage_to_player(int player, int)
{
    TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, TARGET_TYPE_DAMAGE_CARDS);
    d.land_selector = g_damage_card_internal_card_id;
    // Narrows the choice to damage attached to the choosing player, leaving out damage waiting for
    // creatures.
    d.special_flags = TARGET_SPECIAL_ATTACHED_TO_CHOOSER;
    return d;
}

TargetDescription any_land(int player, int card)
{
    return creature_ability_target(player, card, 2, player, CARD_TYPE_LAND);
}

// ---- the effects at resolution (player, card: the proxy; the target checked) ---------------------------------

void mark_for_recomputation(int tp, int tc)
{
    global_card_instances[tp][tc].abilities |= ABILITY_MARK_ABILITIES;
}

// The effect card is created for the artifact on the stack, not for the proxy, and lands among
// that controller's slots. Callers therefore index it with g_card_on_stack_controller and must
// test for -1 first.
int lasting_effect(int row, int tp, int tc)
{
    return create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, row, tp, tc);
}

void untap_target(int, int, int tp, int tc)
{
    global_card_instances[tp][tc].state &= ~STATE_TAPPED;
}

void recall_attacker(int, int, int tp, int tc)
{
    global_card_instances[tp][tc].state &= ~STATE_TAPPED;
    lasting_effect(g_duel_generated_internal_card_id_15, tp, tc);
}

void add_ability(int tp, int tc, int ability)
{
    const int effect = lasting_effect(g_duel_generated_internal_card_id_03, tp, tc);
    // The effect card carries the granted ability bits in its amount field. Without a slot for the
    // effect nothing is granted.
    if (effect != -1) global_card_instances[g_card_on_stack_controller][effect].amount = ability;
}

void grant_flying(int, int, int tp, int tc)
{
    mark_for_recomputation(tp, tc);
    add_ability(tp, tc, ABILITY_FLYING);
}

void grant_banding(int, int, int tp, int tc)
{
    add_ability(tp, tc, ABILITY_BANDING);
    mark_for_recomputation(tp, tc);
}

void frenzy(int, int, int tp, int tc)
{
    const int effect = lasting_effect(LEGACY_EFFECT_PUMP, tp, tc);
    if (effect == -1) return;
    CardInstance& pump = global_card_instances[g_card_on_stack_controller][effect];
    // The bonus is written after creation: a 2/2 creature becomes 4/4. EFFECT_LASTING is not set
    // here, unlike in tapped_bonus.
    pump.power_bonus = 2;
    pump.toughness_bonus = 2;
}

void unblockable(int, int, int tp, int tc)
{
    lasting_effect(g_duel_generated_internal_card_id_02, tp, tc);
}

void redirect_damage(int player, int, int tp, int tc)
{
    // The player is the one who activated the ability. If damage of 3 and of 2 waits on the
    // creature, that player takes two separate hits of 3 and 2, not one of 5.
    redirect_pending_damage_to_player(tp, tc, player);
}

void lessen_damage(int, int, int tp, int tc)
{
    CardInstance& damage = global_card_instances[tp][tc];
    // 3 becomes 2 and 1 becomes 0; the test keeps an amount already at 0 from going negative.
    if (damage.amount != 0) damage.amount -= 1;
}

void damage_to_one(int, int, int tp, int tc)
{
    CardInstance& damage = global_card_instances[tp][tc];
    // 5 becomes 1, while 0 stays 0, so damage already prevented is not brought back.
    if (damage.amount != 0) damage.amount = 1;
}

// ---- the computer's hints about its pick ------------------------------------------------------------------------

void hint_tapped(int, int, int tp, int tc)
{
    if (global_card_instances[tp][tc].state & STATE_TAPPED) g_ai_modifier -= 24;
}

void hint_flying(int, int, int tp, int tc)
{
    // Giving flying to a creature that already has it gains nothing, so the computer's pick is
    // marked down heavily.
    if (C_get_abilities(tp, tc, EVENT_ABILITIES, -1) & ABILITY_FLYING) g_ai_modifier -= 96;
}

void hint_banding(int, int, int tp, int tc)
{
    // Marked down when the creature already has banding, or when it is on player 0's side, where
    // the computer would be helping its opponent.
    if ((C_get_abilities(tp, tc, EVENT_ABILITIES, -1) & ABILITY_BANDING) || tp == 0) g_ai_modifier -= 48;
}

// ---- the frame --------------------------------------------------------------------------------------------------

struct AimedAbility {
    const char* section;
    int cost;
    bool taps;
    bool prevention;  // offered only in the damage-prevention window, where it answers 99
    TargetDescription (*describe)(int player, int card);
    bool either_side_at_resolution;  // the target is checked again with either side open to it
    // Called only after the target passed its check at resolution; (player, card) is the proxy and
    // (tp, tc) the target.
    void (*effect)(int player, int card, int tp, int tc);
    // May be null. Runs during activation, right after a successful pick, and only when the
    // activating player is g_other_player.
    void (*computer_hint)(int player, int card, int tp, int tc);
};

int can_activate(int player, int card, const AimedAbility& a, int source_kind = 0)
{
    const CardInstance& self = global_card_instances[player][card];
    // Both sides must agree: an ordinary ability is not offered inside the prevention window, and
    // a prevention ability is not offered outside it.
    if (a.prevention != in_prevention_window()) return 0;
    // An ability that does not tap only needs the artifact not to be switched off; one that taps
    // must pass artifact_usable.
    if (a.taps ? !artifact_usable(self) : artifact_switched_off(self)) return 0;
    if (!has_mana(player, COLOR_ANY, a.cost)) return 0;
    if (!target_available(nullptr, source_kind, a.describe(player, card))) return 0;
    return a.prevention ? 99 : 1;
}

// The common path of an aimed ability. The same function serves the permanent, when it is offered
// and activated, and the proxy, when it resolves, so self is a different instance in the two
// cases. At resolution the answer tells the caller whether the effect was applied; tapped_bonus
// depends on that.
int aimed_ability(int player, int card, int event, const AimedAbility& a)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return can_activate(player, card, a);
    case EVENT_ACTIVATE:
        // Tested before the payment, so an activation refused for being tapped costs no mana.
        if (a.taps && (self.state & STATE_TAPPED)) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (!artifact_pay_generic(player, a.cost)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, a.section);
        if (pick_ability_target(player, card, a.describe(player, card), a.taps) && a.computer_hint != nullptr &&
            player == g_other_player)
            a.computer_hint(player, card, self.targets[0].player, self.targets[0].card);
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        // Answers 1 when the target was still legal and the effect was applied.
        clear_ability_source_target();
        TargetDescription d = a.describe(player, card);
        bool legal;
        // Without the either-side flag the original description is applied again as it stands. A
        // creature chosen as the controller's own that has changed sides since then fails, and the
        // ability fizzles.
        if (a.either_side_at_resolution) {
            legal = stored_target_still_legal(player, card, d) != 0;
        } else {
            legal = self.target_count > 0 && validate_target(self.targets[0].player, self.targets[0].card, nullptr, d);
            if (!legal) g_spell_fizzled = 1;
        }
        if (!legal) return 0;
        a.effect(player, card, self.targets[0].player, self.targets[0].card);
        return 1;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// ---- the bonus that lasts while the artifact stays tapped --------------------------------------------------------

// The card's PowerUp effect, checked: the slot still holds a PowerUp made by this card. Null when it has none.
CardInstance* tapped_bonus_effect(int player, int card, int effect_player, int effect_card)
{
    CardInstance* effect = card_instance_at(effect_player, effect_card);
    // Slots are reused, so a remembered index may now hold some other card. Row, source player and
    // source card must all match before the effect is trusted as this card's own.
    if (effect == nullptr || effect->internal_card_id != LEGACY_EFFECT_PUMP ||
        static_cast<int>(effect->source_player) != player || effect->source_card != card)
        return nullptr;
    return effect;
}

// Data for the two cards built on tapped_bonus. The two places of storage are not interchangeable:
// every read and write must go through the same flag.
struct TappedBonus {
    int power;
    int toughness;
    // Where the card keeps its effect: the slot in its amount (the effect is in its own player's slots), or
    // the effect's player and slot in its source fields.
    bool kept_in_source_fields;
};

void forget_effect(CardInstance& self, const TappedBonus& b)
{
    if (b.kept_in_source_fields) {
        // 255 and -1 mean that nothing is kept. Zero would not do, since slot 0 is a real slot.
        self.source_player = 255;
        self.source_card = -1;
    } else {
        self.amount = -1;
    }
}

CardInstance* kept_effect(int player, int card, const TappedBonus& b, int* effect_player, int* effect_card)
{
    const CardInstance& self = global_card_instances[player][card];
    *effect_player = b.kept_in_source_fields ? (self.source_player == 255 ? -1 : self.source_player) : player;
    *effect_card = b.kept_in_source_fields ? self.source_card : self.amount;
    // The out parameters receive the remembered location even when the answer is null, so a caller
    // must test the result before using them.
    return tapped_bonus_effect(player, card, *effect_player, *effect_card);
}

void end_effect(int player, int card, const TappedBonus& b)
{
    int ep = -1;
    int ec = -1;
    // The effect is killed only if it is still this card's own, but the record is cleared either
    // way so that no stale slot is carried on.
    if (kept_effect(player, card, b, &ep, &ec) != nullptr) kill_card(ep, ec, KILL_DESTROY);
    forget_effect(global_card_instances[player][card], b);
}

// Wraps aimed_ability for artifacts whose bonus lives as long as they stay tapped. Resolution
// creates the effect and records its slot on the permanent; the untap events let the controller
// keep the card tapped; the check at the end removes the effect once the card is found untapped.
// The kept effect is looked up on entry, before the event changes anything.
int tapped_bonus(int player, int card, int event, const AimedAbility& a, const TappedBonus& b)
{
    CardInstance& self = global_card_instances[player][card];
    int ep = -1;
    int ec = -1;
    CardInstance* effect = kept_effect(player, card, b, &ep, &ec);
    switch (event) {
    case EVENT_CAST:
        // A fresh card must start with no effect on record, or leftover field values could be read
        // as a slot.
        if (about(player, card)) forget_effect(self, b);
        break;
    case EVENT_RESOLVE_ABILITY: {
        // The rows of these cards carry no_effect, so this call only checks the target; 0 means it
        // was illegal and no bonus is made.
        if (aimed_ability(player, card, event, a) == 0) return 0;
        // A bonus this card made before ends first, so that its slot is never taken for the new one's.
        CardInstance* source = ability_source();
        if (source != nullptr) end_effect(g_card_on_stack_controller, g_card_on_stack, b);
        const CardInstance& proxy = global_card_instances[player][card];
        const int slot = lasting_effect(LEGACY_EFFECT_PUMP, proxy.targets[0].player, proxy.targets[0].card);
        if (slot == -1) return 0;
        CardInstance& pump = global_card_instances[g_card_on_stack_controller][slot];
        pump.power_bonus = static_cast<int16_t>(b.power);
        pump.toughness_bonus = static_cast<int16_t>(b.toughness);
        // Keeps the bonus as a lasting effect. It ends through end_effect when the artifact untaps
        // or leaves play.
        pump.flags |= EFFECT_LASTING;
        // The slot is recorded on the permanent, not on the proxy, because the later untap and
        // leave-play events look it up there.
        if (source != nullptr) {
            if (b.kept_in_source_fields) {
                source->source_player = static_cast<uint8_t>(g_card_on_stack_controller);
                source->source_card = slot;
            } else {
                source->amount = slot;
            }
        }
        return 0;
    }
    case EVENT_ABOUT_TO_UNTAP:
        // The default is to stay tapped; the bit returns only if the untap trigger is taken during
        // the untap phase.
        if (about(player, card)) self.untap_status &= ~WILL_UNTAP;
        break;
    case EVENT_LEAVES_PLAY:
        if (about(player, card)) {
            end_effect(player, card, b);
            return 0;
        }
        // The creature carrying the bonus left: the bonus went with it.
        if (b.kept_in_source_fields && effect != nullptr && card_event_is_about_attached(*effect)) {
            forget_effect(self, b);
            return 0;
        }
        break;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        if (g_current_phase != PHASE_UNTAP || !about(player, card) || g_trigger_condition != -1) break;
        if (event == EVENT_ACT_NOW) {
            self.untap_status |= WILL_UNTAP;
            return 0;
        }
        // Offered only when the card may untap and has not yet been told to: a status of 1 goes
        // on, while 0, 2 and 3 stop here.
        if ((self.untap_status & (MAY_UNTAP | WILL_UNTAP)) != MAY_UNTAP ||
            (g_ai_score_baseline & card_instance_type(self)) != 0)
            return 0;
        if (!person_decides(player)) {
            // The computer's answer gets 2 when there is no bonus to lose, or when the creature
            // carrying it is tapped and may not untap. Otherwise nothing is set and the bonus is
            // kept. A person gets 1 instead.
            const CardInstance* creature = effect != nullptr ? card_attached_instance(*effect) : nullptr;
            if (effect == nullptr ||
                (creature != nullptr && (creature->state & STATE_TAPPED) && !(creature->untap_status & MAY_UNTAP)))
                g_event_result |= 2;
        } else {
            g_event_result |= 1;
        }
        return 0;
    // Returned directly, past the tapped check at the end, so merely asking whether the ability
    // can be used never ends a bonus.
    case EVENT_CAN_ACTIVATE:
    case EVENT_RESTORE_RECORDED_TARGET: return aimed_ability(player, card, event, a);
    default: break;
    }
    const int answer = aimed_ability(player, card, event, a);
    // The bonus lasts only while the card stays tapped.
    if (effect != nullptr && !(self.state & STATE_TAPPED) && event != EVENT_LEAVES_PLAY) end_effect(player, card, b);
    return answer;
}

// The damage-card picks of the amulet and the land picks of the loom: up to max picks, one after another,
// each marked while the choosing goes on. 1 when the choosing ended with at least the picks it needed; 0 and
// g_spell_fizzled 1 when the first pick was cancelled.
int pick_several(int player, int card, const TargetDescription& d, int max_picks, const char* section,
                 bool numbered)
{
    CardInstance& self = global_card_instances[player][card];
    // Old picks are dropped first. If no target exists even for the first round, the result is
    // still 1 with a count of 0; only an explicit cancel of that round gives 0.
    self.target_count = 0;
    if (max_picks > STORABLE_TARGETS) max_picks = STORABLE_TARGETS;
    bool cancelled = false;
    for (int i = 1; i <= max_picks; ++i) {
        char prompt[TEXT_LINE_BYTES] = "";
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, section);
            if (numbered) {
                char format[TEXT_LINE_BYTES];
                // Copied out of the shared text lines before formatting; round 2 of 3 fills in the
                // numbers 2 and 3.
                std::snprintf(format, sizeof(format), "%s", g_text_lines[0]);
                checked_sprintf(prompt, sizeof(prompt), format, i, max_picks);
            } else {
                std::snprintf(prompt, sizeof(prompt), "%s", g_text_lines[0]);
            }
        }
        // Nothing left to pick ends the rounds; a pick ended without a card cancels only the first round.
        if (!target_available(nullptr, 0, d)) break;
        // Starts at -1 so that a selection which writes nothing is recognised as no pick.
        int out[2] = {-1, -1};
        if (!select_target_by_description(d, prompt, 1, out) || (out[0] != 0 && out[0] != 1) || out[1] < 0) {
            // A cancel after the first pick keeps what was chosen: two picks and then a cancel
            // still give 1 with two targets.
            if (self.target_count == 0) cancelled = true;
            break;
        }
        self.targets[self.target_count].player = out[0];
        self.targets[self.target_count].card = out[1];
        ++self.target_count;
        global_card_instances[out[0]][out[1]].state |= PICKED;
        // Run after each mark, so the next round starts from a board that has been assessed with
        // this card already picked.
        TENTATIVE_reassess_all_cards(0, 0);
    }
    // Done before the cancel test, so no path out of the function leaves a card marked.
    for (int i = 0; i < self.target_count; ++i)
        global_card_instances[self.targets[i].player][self.targets[i].card].state &= ~PICKED;
    if (cancelled) {
        self.target_count = 0;
        g_spell_fizzled = 1;
        return 0;
    }
    return 1;
}

// Each stored target still legal gets the effect; none legal fizzles. Answers how many were legal.
int resolve_each_target(int player, int card, TargetDescription d, void (*effect)(int, int, int, int))
{
    const CardInstance& self = global_card_instances[player][card];
    // Changes only the local copy: at resolution a target may be on either side, while the other
    // limits of the description still hold.
    d.whose_human = 2;
    d.whose_computer = 2;
    int legal = 0;
    for (int i = 0; i < self.target_count && i < STORABLE_TARGETS; ++i) {
        const int tp = self.targets[i].player;
        const int tc = self.targets[i].card;
        // An illegal target is skipped without stopping the rest. The fizzle flag is left to the
        // callers, who judge the returned count differently.
        if (!validate_target(tp, tc, nullptr, d)) continue;
        ++legal;
        effect(player, card, tp, tc);
    }
    return legal;
}

void no_effect(int, int, int, int) {}

// The two bonus cards make their effect themselves once the target is found legal.
const AimedAbility kGoad = {"CARD_380", 2, true, false, own_creature, false, no_effect, nullptr};
const AimedAbility kRod = {"CARD_400", 2, true, false, any_creature, true, no_effect, nullptr};
const AimedAbility kHorn = {"CARD_178", 2, true, false, own_attacker, false, recall_attacker, nullptr};
const AimedAbility kChime = {"CARD_180", 3, true, false, any_creature, true, untap_target, hint_tapped};
const AimedAbility kFan = {"CARD_192", 2, true, false, any_creature, true, grant_flying, hint_flying};
const AimedAbility kBanner = {"CARD_193", 1, true, false, any_creature, true, grant_banding, hint_banding};
// Does not tap, so it can be used again as long as mana and cards in hand last.
const AimedAbility kIdol = {"CARD_387", 3, false, false, any_creature, true, frenzy, nullptr};
const AimedAbility kCloak = {"CARD_541", 2, true, false, small_creature, true, unblockable, nullptr};
const AimedAbility kShield = {"CARD_179", 1, false, true, damaged_creature, true, redirect_damage, nullptr};
const AimedAbility kPendant = {"CARD_378", 2, true, true, any_damage, true, lessen_damage, nullptr};
const AimedAbility kBuckler = {"CARD_313", 1, false, true, damage_to_player, false, damage_to_one, nullptr};
// Only the offer and the restoring of a recorded target go through this row in aimed_ability;
// card_170 does its own activation and resolution, for up to two targets.
const AimedAbility kAmulet = {"CARD_170", 3, true, true, damage_to_player, false, lessen_damage, nullptr};

}  // namespace

int card_380(int player, int card, int event)
{
    // Plus 2 power and minus 2 toughness: a 2/3 creature becomes 4/1, and one with toughness 2
    // drops to 0. The effect's slot is kept in the card's amount.
    return tapped_bonus(player, card, event, kGoad, TappedBonus{2, -2, false});
}

int card_400(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == CREATURE_EVENT_PUMP_ESTIMATE) {
        // Adds the +1/+1 it could give to the player's two estimates, provided the card is ready
        // and its cost of 2 can be paid.
        if (!(self.state & (STATE_SUMMONING_SICK2 | STATE_TAPPED)) && has_mana(player, COLOR_ANY, 2)) {
            g_global_stats_bonus[player] += 1;
            g_global_stats_bonus[2 + player] += 1;
        }
        return 0;
    }
    return tapped_bonus(player, card, event, kRod, TappedBonus{1, 1, true});
}

int card_178(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        g_ai_modifier += 3 * g_creature_power_by_color[1][7];
        return 0;
    }
    // Only its controller's attackers of this turn may be recalled: anywhere else the ability does nothing.
    if (event == EVENT_ACTIVATE && (player != g_current_player || g_attacking_creature_count == 0)) {
        g_spell_fizzled = 1;
        return 0;
    }
    return aimed_ability(player, card, event, kHorn);
}

int card_180(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        g_ai_modifier += 3 * g_creature_power_by_color[1][7];
        return 0;
    }
    return aimed_ability(player, card, event, kChime);
}

int card_192(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        g_ai_modifier += 12;
        return 0;
    }
    return aimed_ability(player, card, event, kFan);
}

int card_193(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        // Worth 6 for each creature counted on the player's side, so three creatures add 18.
        g_ai_modifier += 6 * g_duel_summary[SUMMARY_CREATURES + player];
        return 0;
    }
    // Its payment does not look at the tapped bit; the offer does.
    if (event == EVENT_ACTIVATE) {
        // The copy switches off both the refusal of a tapped card and the tapping at the pick. The
        // tap is therefore done below, and only if the activation did not fizzle.
        AimedAbility untested = kBanner;
        untested.taps = false;
        const int answer = aimed_ability(player, card, event, untested);
        if (g_spell_fizzled != 1) global_card_instances[player][card].state |= STATE_TAPPED;
        return answer;
    }
    return aimed_ability(player, card, event, kBanner);
}

int card_387(int player, int card, int event)
{
    const int hand = g_duel_summary[SUMMARY_HAND + player];
    switch (event) {
    case EVENT_SIMULATED_TURN_END:
        // Integer division comes last: 3 cards in hand and 2 creatures give 72 / 16 = 4, while 1
        // and 1 give 0.
        g_ai_modifier += hand * g_duel_summary[SUMMARY_CREATURES + player] * 12 / 16;
        return 0;
    case EVENT_CAN_ACTIVATE: return hand >= 1 ? aimed_ability(player, card, event, kIdol) : 0;
    case EVENT_ACTIVATE: {
        if (hand < 1 || !artifact_pay_generic(player, kIdol.cost)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // The target is chosen before the card goes at random: a Cancel at the target gives the whole cost back,
        // and a discard drawn first would let the player see the card and cancel to draw another.
        AimedAbility paid = kIdol;
        // The mana was already taken above, so the copy costs 0; passing kIdol itself would charge
        // it twice.
        paid.cost = 0;
        const int answer = aimed_ability(player, card, event, paid);
        // The discard is part of the cost, which is why an empty hand is refused earlier and a
        // fizzled activation discards nothing.
        if (g_spell_fizzled != 1) discard(player, 1, 1);
        return answer;
    }
    default: return aimed_ability(player, card, event, kIdol);
    }
}

int card_541(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        g_ai_modifier += 24;
        return 0;
    }
    if (event == EVENT_SIMULATED_TURN_END) {
        // Nets +24 when the card belongs to g_other_player (48 - 24) and -24 otherwise.
        if (player == g_other_player) g_ai_modifier += 48;
        g_ai_modifier -= 24;
        return 0;
    }
    return aimed_ability(player, card, event, kCloak);
}

int card_179(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        // Scales with the computer's lead in life: 15 against 10 adds 60, while 8 against 12 takes
        // away 48.
        g_ai_modifier += 12 * (g_life[1] - g_life[0]);
        return 0;
    }
    if (event == EVENT_CAN_ACTIVATE) {
        const CardInstance& self = global_card_instances[player][card];
        if (!in_prevention_window() || (self.state & STATE_TAPPED) || !has_mana(player, COLOR_ANY, 1)) return 0;
        // The offer accepts any creature in play; the condition that it be damaged enters through
        // kShield, at the pick and at resolution.
        TargetDescription d = make_target_description(player, 2, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
        return target_available(nullptr, 1, d) ? 99 : 0;
    }
    return aimed_ability(player, card, event, kShield);
}

int card_378(int player, int card, int event)
{
    if (event == CREATURE_EVENT_PUMP_ESTIMATE) {
        if (!(global_card_instances[player][card].state & STATE_TAPPED) && has_mana(player, COLOR_ANY, 2))
            g_global_stats_bonus[2 + player] += 1;
        return 0;
    }
    return aimed_ability(player, card, event, kPendant);
}

int card_313(int player, int card, int event)
{
    const bool combat_damage = g_current_phase == PHASE_FIRST_STRIKE_DAMAGE || g_current_phase == PHASE_COMBAT_DAMAGE;
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        const CardInstance& self = global_card_instances[player][card];
        if (!combat_damage || !in_prevention_window() || artifact_switched_off(self) || !has_mana(player, COLOR_ANY, 1))
            return 0;
        // The offer looks for an unblocked attacker of the opponent rather than for a Damage card;
        // the Damage card itself is chosen at activation.
        TargetDescription d = make_target_description(player, 1 - player, 1 - player, TARGET_KIND_IN_PLAY,
                                                      CARD_TYPE_CREATURE);
        d.required_state = TARGET_STATE_ATTACKING;
        d.forbidden_state = TARGET_STATE_BLOCKED;
        return target_available(nullptr, 2, d) ? 99 : 0;
    }
    case EVENT_ACTIVATE: {
        if (!combat_damage || !in_prevention_window()) {
            g_spell_fizzled = 1;
            return 0;
        }
        CardInstance& self = global_card_instances[player][card];
        aimed_ability(player, card, event, kBuckler);
        // aimed_ability's answer says nothing at activation, so success is read from the fizzle
        // flag and the stored target before targets[0] is used.
        if (g_spell_fizzled == 1 || self.target_count == 0) return 0;
        // Only the damage of an unblocked creature is lessened: anything else is let go, and the ability
        // finds no target when it resolves.
        const CardInstance& damage = global_card_instances[self.targets[0].player][self.targets[0].card];
        const CardInstance* source = card_source_instance(damage);
        if (source == nullptr || !(card_instance_type(*source) & CARD_TYPE_CREATURE) || (source->state & STATE_BLOCKED))
            self.target_count = 0;
        return 0;
    }
    default: return aimed_ability(player, card, event, kBuckler);
    }
}

int card_170(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) g_ai_modifier += 6 * artifact_lands_in_play(player);
        return 0;
    case EVENT_ACTIVATE:
        if ((self.state & STATE_TAPPED) || !in_prevention_window()) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (!artifact_pay_generic(player, kAmulet.cost)) return 0;
        // Taps only after the picks are accepted, so a cancel at the first one leaves the card
        // untapped.
        if (pick_several(player, card, damage_to_player(player, card), 2, kAmulet.section, false))
            self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        clear_ability_source_target();
        // One legal target is enough to avoid fizzling. Two Damage cards of 3 and 1 end as 2 and
        // 0.
        if (resolve_each_target(player, card, damage_to_player(player, card), lessen_damage) == 0) g_spell_fizzled = 1;
        return 0;
    default: return aimed_ability(player, card, event, kAmulet);
    }
}

int card_383(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription d = any_land(player, card);
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // The limit on X is published only when no scan flag is set. It is the number of lands
        // that can be targeted, capped at what the target list can store.
        if (g_activation_scan_flags == 0) {
            int lands = 0;
            target_available(&lands, 0, d);
            g_max_x_value = lands < STORABLE_TARGETS ? lands : STORABLE_TARGETS;
        }
        return artifact_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (player == g_other_player) g_ai_modifier -= 24;
        self.state |= STATE_TAPPED;
        int lands = 0;
        target_available(&lands, 0, d);
        // The activation needs its own limit for X while the payment runs; the former value is put
        // back right after it, before the fizzle test, so a cancel restores it too.
        const int saved_max_x = g_max_x_value;
        g_max_x_value = lands < STORABLE_TARGETS ? lands : STORABLE_TARGETS;
        // The colourless charge is set to -1 for an X payment; the amount paid is then read from
        // g_x_value.
        g_mana_charge[COLOR_COLORLESS] = -1;
        charge_mana(player, COLOR_COLORLESS, 0);
        int x = g_x_value;
        g_max_x_value = saved_max_x;
        if (g_spell_fizzled == 1) {
            // The card was tapped before the payment, so each cancel, here and at the first pick
            // below, must untap it again.
            self.state &= ~STATE_TAPPED;
            return 0;
        }
        // Never asks for more picks than there are lands. With X at 0 no pick is asked for and the
        // card stays tapped.
        if (x > lands) x = lands;
        if (!pick_several(player, card, d, x, "CARD_383", true)) self.state &= ~STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        clear_ability_source_target();
        const int stored = self.target_count;
        const int legal = resolve_each_target(player, card, d, [](int, int, int tp, int tc) {
            // The untap event reaches the land while it is still tapped; the bit is cleared only
            // afterwards.
            dispatch_event_to_single_card(tp, tc, EVENT_UNTAP_COST_PAID, -1, -1);
            global_card_instances[tp][tc].state &= ~STATE_TAPPED;
        });
        // Stricter than the amulet: with three stored lands and two still legal, those two untap
        // and the fizzle flag is set all the same.
        if (legal < stored) g_spell_fizzled = 1;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_code(0); return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kTargetedArtifactBehaviours[] = {
    {"card_380", card_380}, {"card_400", card_400}, {"card_178", card_178}, {"card_180", card_180},
    {"card_192", card_192}, {"card_193", card_193}, {"card_387", card_387}, {"card_541", card_541},
    {"card_179", card_179}, {"card_378", card_378}, {"card_313", card_313}, {"card_170", card_170},
    {"card_383", card_383},
};

}  // namespace

extern const CardBehaviourFamily g_artifacts_targeted_behaviours =
    card_behaviour_family("artifacts_targeted", kTargetedArtifactBehaviours);
