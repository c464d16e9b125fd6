/*
 * Runs the activated abilities of creatures that each aim at one card or player. A handler is
 * called with an event: the can-activate answer tests readiness and, where needed, mana and a
 * target without paying; activation pays and stores the target in the card's own instance;
 * resolution comes later and reads it back. Numbers needed at resolution wait in the instance too,
 * as amount or scratch2. The destroyers share one routine fed by a table row, the aura breakers
 * share a picking loop, and g_spell_fizzled at 1 tells the caller that a payment or pick was
 * called off.
 */
#include "cards/quorane_creatures_targeted.h"

#include "cards/card_registry.h"
#include "cards/instants_shared.h"
#include "cards/quorane_ability_frame.h"
#include "cards/quorane_shared.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_turn.h"

using namespace quorane;

namespace {

constexpr int REFUSAL_SHOWN_MS = 2500;
// An aura breaker's pick that does not fit is asked again; a chooser that answers at once is asked this many
// times at most, then the first aura that fits is taken (the ability is called off when there is none).
constexpr int AURA_PICK_QUESTIONS = 32;
constexpr int TAP_CHOICE = 0;
constexpr int UNTAP_CHOICE = 1;
// The first option of card_631's dialog; its other option, the bounce, is stored as 1.
constexpr int PING_CHOICE = 0;

// ---- the destroyers -----------------------------------------------------------------------------------------------

struct Destroyer {
    const char* section;
    // A function rather than a finished description: the answer depends on the player and the
    // card, and it is built afresh for the check, the pick and the resolution.
    TargetDescription (*describe)(int player, int card);
    int color_index;   // the coloured mana its ability costs (amount 0: none)
    int amount;
    // Counted only when amount is not 0: both the mana check and the payment skip the whole cost
    // of a row whose amount is 0.
    int generic;       // and this much generic
    bool sacrifices;   // it gives itself up once the target is picked
};

// Base of the creature destroyers' descriptions. The 2 in both side arguments admits creatures of
// either player, the destroyer's own side included; the functions below only add one more
// condition to it.
TargetDescription either_creature(int player, int card)
{
    return creature_ability_target(player, card, 2, 2, CARD_TYPE_CREATURE);
}

TargetDescription black_creature(int player, int card)
{
    TargetDescription d = either_creature(player, card);
    // The colour is asked through the card, not written as a fixed bit, so the target check and
    // the pick work from the same answer for this particular card.
    d.required_colors = colour_bit(player, card, COLOR_BLACK);
    return d;
}

TargetDescription blue_creature(int player, int card)
{
    TargetDescription d = either_creature(player, card);
    d.required_colors = colour_bit(player, card, COLOR_BLUE);
    return d;
}

TargetDescription wall(int player, int card)
{
    TargetDescription d = either_creature(player, card);
    d.special_flags = TARGET_SPECIAL_WALL;
    return d;
}

TargetDescription islewalker(int player, int card)
{
    TargetDescription d = either_creature(player, card);
    // The hunted creature is known by its landwalk ability bit, so one that gains or loses the
    // ability counts by what it has when the description is tested.
    d.required_abilities = landwalk_bit(player, card, ISLE);
    return d;
}

TargetDescription either_artifact(int player, int card)
{
    return creature_ability_target(player, card, 2, 2, CARD_TYPE_ARTIFACT);
}

// Each row gives prompt section, target description, coloured mana, its amount, generic mana and
// whether the creature is sacrificed. This one costs one white and one generic mana and stays in
// play.
const Destroyer kBlackHunter = {"CARD_580", black_creature, COLOR_WHITE, 1, 1, false};
const Destroyer kWallBreacher = {"CARD_584", wall, COLOR_COLORLESS, 0, 0, true};
const Destroyer kIslewalkHunter = {"CARD_589", islewalker, COLOR_COLORLESS, 0, 0, false};
const Destroyer kArtifactEater = {"CARD_594", either_artifact, COLOR_GREEN, 1, 0, true};
const Destroyer kBlueHunter = {"CARD_596", blue_creature, COLOR_COLORLESS, 0, 0, false};

// The coloured mana is part of the total, so the second test asks for both parts together. For
// kBlackHunter that is one white and two of any colour: a single white mana passes the first test
// and fails the second.
bool destroyer_mana(int player, const Destroyer& d)
{
    if (d.amount == 0) return true;
    return has_mana(player, d.color_index, d.amount) && has_mana(player, COLOR_ANY, d.amount + d.generic);
}

// The computer's value of a destroyer at the end of its simulated turn: the opponent's lands of the type that
// makes the colour it hunts.
int hunted_lands(int player, int card, int color_index)
{
    return lands_of_type(1 - player, get_sleighted_color(player, card, color_index));
}

// Shared handler of the rows above. Unknown events give 0, so a card function can add its computer
// hints first and then pass every event on to this one.
int destroyer(int player, int card, int event, const Destroyer& d)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return creature_ready(self) && destroyer_mana(player, d) && target_available(nullptr, 0, d.describe(player, card))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE:
        if (d.amount != 0) {
            // The generic part is placed in g_mana_charge before charge_mana is called, because
            // that call names only the coloured part. The payment comes before the target pick,
            // and a payment that was called off ends the activation with no target asked for.
            if (d.generic != 0) g_mana_charge[COLOR_COLORLESS] = d.generic;
            charge_mana(player, d.color_index, d.amount);
            if (g_spell_fizzled == 1) return 0;
        }
        load_card_prompt(CARD_PROMPTS_X2_FILE, d.section);
        // The sacrifice hangs on a successful pick, so calling the pick off leaves the creature in
        // play. It is made during activation, so at resolution the creature has already been given
        // up and only its stored target matters.
        if (pick_ability_target(player, card, d.describe(player, card), true) && d.sacrifices)
            kill_card(player, card, KILL_SACRIFICE);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        // The description is built again here, so a creature that changed colour or lost its
        // landwalk since the pick is judged as it is now. The stored target is cleared whether or
        // not anything was destroyed.
        if (stored_target_still_legal(player, card, d.describe(player, card)))
            kill_card(self.targets[0].player, self.targets[0].card, KILL_RULE);
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// ---- the aura breakers --------------------------------------------------------------------------------------------

enum class AuraFit { fits, on_no_creature_or_land, on_other_players_creature };

// Says only that the target is an enchantment of either side. Where the aura sits is not part of a
// description, so aura_fit has to test each pick afterwards.
TargetDescription either_enchantment(int player, int card)
{
    return creature_ability_target(player, card, 2, 2, CARD_TYPE_ENCHANTMENT);
}

// Whether the aura is where the breaker's text wants it: on a creature of the breaker's controller (needs_land
// false, own_creature true), on any creature, or on a land.
AuraFit aura_fit(int player, int aura_player, int aura_card, bool needs_land, bool own_creature)
{
    const CardInstance& aura = global_card_instances[aura_player][aura_card];
    const CardInstance* host = card_attached_instance(aura);
    const uint8_t wanted = needs_land ? CARD_TYPE_LAND : CARD_TYPE_CREATURE;
    // An enchantment attached to nothing has no host and is refused here, before the host's type
    // is read. The test is on a type bit, so an artifact creature still counts as a creature.
    if (host == nullptr || !(card_instance_type(*host) & wanted)) return AuraFit::on_no_creature_or_land;
    // The side compared is that of the enchanted creature, not of the aura: an opponent's aura on
    // the breaker's own creature fits, and the breaker's own aura on an opposing creature does
    // not.
    if (own_creature && aura.attached_to_player != player) return AuraFit::on_other_players_creature;
    return AuraFit::fits;
}

// The first aura the breaker may pick that fits, into out; false when none.
bool first_fitting_aura(int player, const TargetDescription& d, bool needs_land, bool own_creature, CardTargetPair* out)
{
    TargetDescription all = d;
    // Both side fields are opened to 2 so that the list is not narrowed to one player; aura_fit
    // decides about sides afterwards.
    all.whose_human = all.whose_computer = 2;
    CardTargetPair candidates[TARGET_CANDIDATES];
    const int count = collect_target_candidates(all, candidates);
    for (int i = 0; i < count; ++i) {
        // Empty entries are passed over but still counted in i, so the index recorded below
        // remains a position in the full candidate list.
        if (candidates[i].card == -1) continue;
        if (aura_fit(player, candidates[i].player, candidates[i].card, needs_land, own_creature) != AuraFit::fits)
            continue;
        *out = candidates[i];
        if (duel_in_simulation()) {
            // Recorded as the engine records a pick, so that the real play finds the same aura.
            g_ai_recorded_action_type = 3;
            g_ai_recorded_choice = i;
            // The pick is packed into one number: the card slot in the low byte, a flag when it
            // lies on player 1's side, and a flag that says a target was picked. Slot 7 of player
            // 0 is thus 7 plus AI_TARGET_PICKED.
            g_ai_recorded_action = (out->card & 0xff) + (out->player == 1 ? AI_TARGET_PLAYER1 : 0) + AI_TARGET_PICKED;
            record_ai_action_selection();
        }
        return true;
    }
    return false;
}

// 109 of an aura breaker: picks until an aura that fits is picked or the pick is called off.
void pick_fitting_aura(int player, int card, const char* section, bool needs_land, bool own_creature)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription d = either_enchantment(player, card);
    // The computer in real play replays the pick its search kept; one that does not fit is a stale line.
    const bool replayed = is_computer(player) && !duel_in_simulation();
    CardTargetPair chosen = {-1, -1};
    for (int asked = 0; g_spell_fizzled != 1; ++asked) {
        // A replayed pick gets one question: if it does not fit, the second pass comes here with
        // asked at 1 and takes the first fitting aura instead. Without this exit a replay could
        // give the same unfit answer again and again.
        if (duel_question_bound_reached(player, asked, AURA_PICK_QUESTIONS) || (replayed && asked > 0)) {
            // A chooser that answers at once at its bound, or a stale line: the first aura that fits.
            if (!first_fitting_aura(player, d, needs_land, own_creature, &chosen)) g_spell_fizzled = 1;
            break;
        }
        load_card_prompt(CARD_PROMPTS_X2_FILE, section);
        int out[2] = {-1, -1};
        // Calling the question off and answering with something that is no card, such as a player,
        // both end the pick as fizzled; aura_fit needs a real instance to look at.
        if (!select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out) ||
            card_instance_at(out[0], out[1]) == nullptr) {
            g_spell_fizzled = 1;
            break;
        }
        const AuraFit fit = aura_fit(player, out[0], out[1], needs_land, own_creature);
        if (fit == AuraFit::fits) {
            chosen = CardTargetPair{out[0], out[1]};
            break;
        }
        if (duel_in_simulation()) {
            // The search has already recorded the unfit pick, so that record is taken back before
            // the question is put again; otherwise the kept line would contain a target the
            // ability refuses.
            rewind_recorded_action();
        } else {
            const int line = fit == AuraFit::on_other_players_creature ? 2 : 1;
            card_show_refusal(g_text_lines[line], REFUSAL_SHOWN_MS);
        }
    }
    if (g_spell_fizzled == 1) return;
    keep_single_target(self, chosen.player, chosen.card);
    // Tapping comes last, after the fizzle test, so a pick that was called off leaves the breaker
    // untapped and ready.
    self.state |= STATE_TAPPED;
    // For the computer, an aura on the human's side of the table adds 48 and one on its own side
    // takes 48 away, which steers its search away from breaking its own auras.
    if (is_computer(player)) g_ai_modifier += chosen.player == g_active_player ? 48 : -48;
}

// Shared resolution of both breakers. It tests the enchantment first and its host second, since
// the aura may have left or moved since the pick. Only the kind of host is asked again, not whose
// creature it is.
void destroy_aura_still_placed(int player, int card, bool needs_land)
{
    const CardInstance& self = global_card_instances[player][card];
    if (stored_target_still_legal(player, card, either_enchantment(player, card))) {
        const int aura_player = self.targets[0].player;
        const int aura_card = self.targets[0].card;
        if (aura_fit(player, aura_player, aura_card, needs_land, false) == AuraFit::fits)
            kill_card(aura_player, aura_card, KILL_RULE);
        else
            g_spell_fizzled = 1;
    }
    clear_ability_source_target();
}

// ---- the others ---------------------------------------------------------------------------------------------------

TargetDescription creature_in_combat(int player, int card)
{
    TargetDescription d = creature_ability_target(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
    d.required_state = TARGET_STATE_IN_COMBAT;
    return d;
}

// Built like the combat target, but the second side argument names the controller, since flight is
// a gift rather than harm.
TargetDescription flight_target(int player, int card)
{
    return creature_ability_target(player, card, 2, player, CARD_TYPE_CREATURE);
}

// Both side arguments name the opponent, so an artifact of the controller is no target whoever
// chooses.
TargetDescription opposing_artifact(int player, int card)
{
    return creature_ability_target(player, card, 1 - player, 1 - player, CARD_TYPE_ARTIFACT);
}

TargetDescription duel_target(int player, int card)
{
    return creature_ability_target(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
}

TargetDescription opposing_creature(int player, int card)
{
    return creature_ability_target(player, card, 1 - player, 1 - player, CARD_TYPE_CREATURE);
}

// The stored target against the description as it stands (the sides kept): 1 when still legal, else 0 and the
// ability fizzles.
int stored_target_fits(int player, int card, const TargetDescription& d)
{
    const CardInstance& self = global_card_instances[player][card];
    if (self.target_count > 0 && validate_target(self.targets[0].player, self.targets[0].card, nullptr, d)) return 1;
    g_spell_fizzled = 1;
    return 0;
}

// A choice offered in a dialog: a person answers; the computer's answer is the default, shown outside the
// simulation; nothing is shown during the simulation.
int dialog_choice(int player, int card, int target_player, int target_card, const char* text, int default_option)
{
    // The simulation returns before the dialog opens. The caller's default is therefore the answer
    // the search plays with.
    if (duel_in_simulation()) return default_option;
    const int answer = duel_screen()->do_dialog(player, player, card, target_player, target_card, text, default_option);
    // The dialog's answer counts only for g_active_player and only while g_duel_network_state is
    // 0; in every other case the default is returned, whatever was clicked.
    return player == g_active_player && g_duel_network_state == 0 ? answer : default_option;
}

int power_now(int player, int card)
{
    global_card_instances[player][card].abilities |= ABILITY_MARK_POWER;
    return C_get_abilities(player, card, EVENT_POWER, -1);
}

}  // namespace

int card_580(int player, int card, int event)
{
    if (event == EVENT_UNTAP_COST_PAID && card_event_is_about(player, card)) add_ai_mana_demand(player, COLOR_WHITE, 1);
    // The hint is given only in the cleanup phase of the simulated turn. With three lands of the
    // hunted type on the opponent's side it adds 36.
    if (event == EVENT_SIMULATED_TURN_END && g_current_phase == PHASE_CLEANUP)
        g_ai_modifier += 12 * hunted_lands(player, card, COLOR_BLACK);
    return destroyer(player, card, event, kBlackHunter);
}

int card_584(int player, int card, int event)
{
    return destroyer(player, card, event, kWallBreacher);
}

int card_589(int player, int card, int event)
{
    return destroyer(player, card, event, kIslewalkHunter);
}

int card_594(int player, int card, int event)
{
    return destroyer(player, card, event, kArtifactEater);
}

int card_596(int player, int card, int event)
{
    // Counted once for the three hints below: 12 for each land at the simulated cleanup, and a
    // fixed 24 for attacking and against blocking as soon as there is at least one.
    const int isles = hunted_lands(player, card, COLOR_BLUE);
    if (event == EVENT_SIMULATED_TURN_END && g_current_phase == PHASE_CLEANUP) g_ai_modifier += 12 * isles;
    if (event == CREATURE_EVENT_ATTACKER_SCORE && isles != 0) g_ai_score += 24;
    if (event == CREATURE_EVENT_BLOCKER_SCORE && isles != 0) g_ai_score -= 24;
    return destroyer(player, card, event, kBlueHunter);
}

int card_578(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return creature_ready(self) && target_available(nullptr, 0, creature_in_combat(player, card)) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_578");
        pick_ability_target(player, card, creature_in_combat(player, card), true);
        return 0;
    // The combat condition is handed over again with the description, so it is the creature's
    // state at resolution that is judged, not its state at the pick.
    case EVENT_RESOLVE_ABILITY: damage_stored_creature(player, card, creature_in_combat(player, card), 1); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_621(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // The question goes to card_621_has_target rather than to target_available, because a
        // description cannot say that the aura must sit on a creature of the controller.
        return creature_ready(global_card_instances[player][card]) && card_621_has_target(player) ? 1 : 0;
    // false and true stand for needs_land and own_creature: a creature is wanted as host, and it
    // must be the controller's.
    case EVENT_ACTIVATE: pick_fitting_aura(player, card, "CARD_621", false, true); return 0;
    case EVENT_RESOLVE_ABILITY: destroy_aura_still_placed(player, card, false); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_625(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        load_recorded_action_target(0);
        return creature_ready(global_card_instances[player][card]) && has_mana(player, COLOR_GREEN, 2) &&
                       card_625_has_target()
                   ? 1
                   : 0;
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_GREEN, 2);
        if (g_spell_fizzled == 1) return 0;
        // true and false ask for a land of either player as host, so the refusal about another
        // player's creature cannot arise here.
        pick_fitting_aura(player, card, "CARD_625", true, false);
        return 0;
    case EVENT_RESOLVE_ABILITY: destroy_aura_still_placed(player, card, true); return 0;
    default: return 0;
    }
}

int card_623(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 12;
        return 0;
    case EVENT_CAN_ACTIVATE:
        return creature_ready(self) && has_mana(player, COLOR_GREEN, 3) &&
                       target_available(nullptr, 0, flight_target(player, card))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_GREEN, 3);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_623");
        // Giving flight to a creature that already flies gains nothing, so the computer's score
        // drops by 96. The flying test reads the stored target, which is why the pick must have
        // succeeded first.
        if (pick_ability_target(player, card, flight_target(player, card), true) && is_computer(player) &&
            (current_abilities(self.targets[0].player, self.targets[0].card) & ABILITY_FLYING))
            g_ai_modifier -= 96;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (stored_target_still_legal(player, card, flight_target(player, card))) {
            // The creature is marked before the effect is made, and the effect carries the granted
            // ability in its amount. A slot of -1 means no effect was created, so there is nothing
            // to write to.
            global_card_instances[self.targets[0].player][self.targets[0].card].abilities |= ABILITY_MARK_ABILITIES;
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                                  g_duel_generated_internal_card_id_03, self.targets[0].player,
                                                  self.targets[0].card);
            if (slot != -1) global_card_instances[g_card_on_stack_controller][slot].amount = static_cast<int>(ABILITY_FLYING);
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_642(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return creature_ready(self) && target_available(nullptr, 0, opposing_artifact(player, card)) ? 1 : 0;
    case EVENT_ACTIVATE: {
        // A cost in the computer's score for using the ability at all. The later deductions add to
        // it: untapping a tapped artifact that is also a land comes to 48 + 24 + 96 = 168 in all.
        g_ai_modifier -= 48;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_642");
        if (!pick_ability_target(player, card, opposing_artifact(player, card), true)) return 0;
        const int target_player = self.targets[0].player;
        const int target_card = self.targets[0].card;
        int choice;
        const CardInstance* copied = card_instance_at(g_current_spell_player, g_current_spell_card);
        if ((g_land_can_be_played & TURN_FREE_COPY) && copied != nullptr) {
            // A free copy does not ask again; it takes over the tap or untap choice stored in the
            // amount of the spell being copied.
            choice = copied->amount;
        } else {
            // Loaded a second time because the target pick has run in between and g_text_lines is
            // shared by all prompts.
            load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_642");
            char text[2 * TEXT_LINE_BYTES + 8];
            two_options(text, sizeof(text), g_text_lines[1], g_text_lines[2]);
            // The default is the option that changes something: untap for a tapped artifact, tap
            // for an untapped one. It is also what the computer plays.
            const int default_option =
                (global_card_instances[target_player][target_card].state & STATE_TAPPED) ? UNTAP_CHOICE : TAP_CHOICE;
            choice = dialog_choice(player, card, target_player, target_card, text, default_option);
        }
        // Whatever the dialog or the copied amount gave, only the two known choices are stored;
        // anything other than untap becomes tap.
        self.amount = choice == UNTAP_CHOICE ? UNTAP_CHOICE : TAP_CHOICE;
        if (is_computer(player)) {
            if (card_type_of(target_player, target_card) & CARD_TYPE_LAND) g_ai_modifier -= 24;
            if (self.amount == UNTAP_CHOICE) g_ai_modifier -= 96;
        }
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        if (stored_target_still_legal(player, card, opposing_artifact(player, card))) {
            // Untapping just clears the state bit, while tapping goes through the call that also
            // sends out the event, so that cards which react to tapping hear of it.
            if (self.amount == UNTAP_CHOICE)
                global_card_instances[self.targets[0].player][self.targets[0].card].state &= ~STATE_TAPPED;
            else
                tap_card_and_dispatch_event(self.targets[0].player, self.targets[0].card);
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_583(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case CREATURE_EVENT_PUMP_ESTIMATE:
        if (creature_ready(self)) g_global_stats_bonus[1 - player] -= 1;
        return 0;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score += 12; return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score -= 12; return 0;
    case EVENT_CAN_ACTIVATE:
        return creature_ready(self) && target_available(nullptr, 0, either_creature(player, card)) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_583");
        pick_ability_target(player, card, either_creature(player, card), true);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (stored_target_still_legal(player, card, either_creature(player, card))) {
            // The loss of power lives in a separate effect attached to the target, owned by the
            // ability's controller, so the creature's own numbers are not changed. Toughness is
            // set to 0 explicitly: the creature is weakened but not brought nearer to death.
            const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP,
                                                  self.targets[0].player, self.targets[0].card);
            if (slot != -1) {
                global_card_instances[g_card_on_stack_controller][slot].power_bonus = -1;
                global_card_instances[g_card_on_stack_controller][slot].toughness_bonus = 0;
            }
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_646(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return creature_ready(self) && has_mana(player, COLOR_GREEN, 2) &&
                       target_available(nullptr, 0, duel_target(player, card))
                   ? 1
                   : 0;
    case EVENT_ACTIVATE:
        charge_mana(player, COLOR_GREEN, 2);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_646");
        if (!pick_ability_target(player, card, duel_target(player, card), true)) return 0;
        // Both powers are measured now; later changes do not count.
        self.amount = power_now(self.targets[0].player, self.targets[0].card);
        self.scratch2 = power_now(player, card);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (stored_target_still_legal(player, card, duel_target(player, card))) {
            const int target_player = self.targets[0].player;
            const int target_card = self.targets[0].card;
            damage_creature(target_player, target_card, self.scratch2, g_card_on_stack_controller, g_card_on_stack);
            // The target is hit even when the duellist has left play, using the stored power; only
            // the blow in return needs the source to be there still. If the target is no longer
            // legal, neither is hit.
            if (ability_source() != nullptr)
                damage_creature(g_card_on_stack_controller, g_card_on_stack, self.amount, target_player, target_card);
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_604(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // A person may activate with X as 0, while the computer is held back until it has at least
        // one mana to put into X.
        if (is_computer(player) && !has_mana(player, COLOR_ANY, 1)) return 0;
        return creature_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        // An amount of -1 asks for a payment of X rather than a fixed cost. g_x_value holds the
        // result and is copied into the instance, since the resolution comes later.
        charge_mana(player, COLOR_COLORLESS, -1);
        if (g_spell_fizzled == 1) return 0;
        self.amount = g_x_value;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_604");
        if (select_damage_target(player, card) && g_spell_fizzled != 1) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int x = self.amount > 0 ? self.amount : 0;
        // The controller's share does not hang on the target: a target gone by now spares only itself.
        deal_damage_to_selected_target(player, card, EVENT_RESOLVE_ABILITY, x / 2);
        damage_player(player, (x + 1) / 2, g_card_on_stack_controller, g_card_on_stack);
        clear_ability_source_target();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(1); return 0;
    default: return 0;
    }
}

int card_631(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case CREATURE_EVENT_PUMP_ESTIMATE:
        // The estimate counts only while it could still use its ability outside an attack: tapped,
        // attacking or summoning sick, it adds nothing.
        if (!(self.state & (STATE_TAPPED | STATE_ATTACKING | STATE_SUMMONING_SICK2))) g_global_stats_bonus[3 - player] -= 1;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        if (player == g_current_player && player == g_other_player && creature_ready(self)) g_ai_modifier += 24;
        return 0;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score += 48; return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score -= 48; return 0;
    case EVENT_CAN_ACTIVATE: return creature_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        g_ai_recorded_choice = 0;
        // The ping is the starting choice, and it stays when the bounce cannot be paid or has no
        // target; no dialog is shown then.
        self.amount = PING_CHOICE;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_631");
        // Two white and three mana in total cover the cost of one generic and two white. The whole
        // cost is checked before the option is offered.
        const bool bounce_possible = has_mana(player, COLOR_WHITE, 2) && has_mana(player, COLOR_ANY, 3) &&
                                     target_available(nullptr, 0, opposing_creature(player, card));
        if (bounce_possible) {
            // The computer and the simulation take the choice from the recorded actions, and
            // dialog_choice hands it back as the default; a person starts from the ping.
            const int preferred = is_computer(player) || duel_in_simulation() ? recorded_choice(2) : PING_CHOICE;
            char text[2 * TEXT_LINE_BYTES + 8];
            two_options(text, sizeof(text), g_text_lines[0], g_text_lines[1]);
            self.amount = dialog_choice(player, card, -1, -1, text, preferred) != PING_CHOICE ? 1 : PING_CHOICE;
        }
        if (self.amount == PING_CHOICE) {
            CardTargetPair target;
            if (!pick_player(player, g_text_lines[2], 1 - player, &target)) {
                g_spell_fizzled = 1;
                return 0;
            }
            // A player is stored as a target with card -1; the ping's resolution reads only the
            // player part.
            keep_single_target(self, target.player, -1);
            self.state |= STATE_TAPPED;
            return 0;
        }
        // As with the destroyers, the generic mana is set before the coloured charge. Payment
        // comes before the creature is picked, and tapping only after a valid pick.
        g_mana_charge[COLOR_COLORLESS] = 1;
        charge_mana(player, COLOR_WHITE, 2);
        if (g_spell_fizzled == 1) return 0;
        int out[2] = {-1, -1};
        if (!select_target_by_description(opposing_creature(player, card), duel_in_simulation() ? "" : g_text_lines[3], 1,
                                          out) ||
            card_instance_at(out[0], out[1]) == nullptr) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_spell_fizzled = 0;
        keep_single_target(self, out[0], out[1]);
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        // The stored choice decides how the target is read: as a creature that must still fit the
        // description, or as a player number that must be 0 or 1. The other way round, card -1
        // would be taken for a creature.
        if (self.amount != PING_CHOICE) {
            if (stored_target_fits(player, card, opposing_creature(player, card)))
                card_212_bounce_artifact(self.targets[0].player, self.targets[0].card);
        } else if (self.target_count > 0 && (self.targets[0].player == 0 || self.targets[0].player == 1)) {
            damage_player(self.targets[0].player, 1, g_card_on_stack_controller, g_card_on_stack);
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

namespace {

// Pairs each name with its handler. A new creature in this family needs an entry here besides its
// function, or the family passed on below does not contain it.
const CardBehaviourEntry kQuoraneTargetedBehaviours[] = {
    {"card_580", card_580}, {"card_584", card_584}, {"card_589", card_589}, {"card_594", card_594},
    {"card_596", card_596}, {"card_578", card_578}, {"card_621", card_621}, {"card_625", card_625},
    {"card_623", card_623}, {"card_642", card_642}, {"card_583", card_583}, {"card_646", card_646},
    {"card_604", card_604}, {"card_631", card_631},
};

}  // namespace

// extern is needed because a const at namespace scope is otherwise visible only within its own
// source file.
extern const CardBehaviourFamily g_quorane_creatures_targeted_behaviours =
    card_behaviour_family("quorane_creatures_targeted", kQuoraneTargetedBehaviours);
