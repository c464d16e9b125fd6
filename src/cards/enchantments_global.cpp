/*
 * Answers duel events for enchantments that affect the whole table rather than one attached card.
 * Power, toughness and ability queries add to g_event_result for the card named by
 * g_affected_card_controller and g_affected_card, so those bonuses are never stored and end with
 * the enchantment. The untap effects work by steps: bits in untap_status are cleared as a creature
 * is about to untap, and a later choice or cost decides what happens. Activated abilities are
 * split into a check, a payment and a resolution, and the resolution finds the enchantment through
 * ability_source_of. Simulated events and g_ai_modifier carry the computer's judgement, where a
 * higher score favours its side.
 */
#include "cards/enchantments_global.h"

#include <algorithm>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/instants_shared.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int BLUE_CREATURE_UNTAP = 4;
constexpr int JUDGED_TOUGHNESS = 16;  // toughness values 0-15

bool subject_in_play_creature()
{
    // The instance pointer is tested first because the affected pair may name no card at all.
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    return subject != nullptr && is_in_play(g_affected_card_controller, g_affected_card) &&
           (card_instance_type(*subject) & CARD_TYPE_CREATURE);
}

// The subject has the colour (its index read through the lord's colour-word change).
bool subject_has_colour(int player, int card, int base_colour)
{
    const int colour = get_sleighted_color(player, card, base_colour);
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    // Colours are bits in one byte, so an index outside 0 to 7 is refused before the shift and
    // counts as no match.
    return subject != nullptr && colour >= 0 && colour <= 7 && (subject->color & (1 << colour));
}

// The colour lords: +1/+1 for creatures in play of their colour.
int colour_lord(int player, int card, int event, int base_colour)
{
    if (event == EVENT_CAN_CAST) return 1;
    // Power and toughness are asked for in separate events, and the same test serves both. The
    // subject's controller plays no part, so creatures on both sides gain, and two such
    // enchantments add up.
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && is_in_play(player, card) && subject_in_play_creature() &&
        subject_has_colour(player, card, base_colour))
        g_event_result += 1;
    return 0;
}

bool subject_is_wall(int player)
{
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    // A wall is recognised by subtype 0 in its card row, and only among this player's creatures.
    // Whether it is in play is not tested here, so callers have to do that.
    return subject != nullptr && g_affected_card_controller == player &&
           (card_instance_type(*subject) & CARD_TYPE_CREATURE) &&
           global_cards_data[subject->internal_card_id].subtype == 0;
}

int lands_of_type(int player, int card, int who, int base_type)
{
    // The land word may have been changed, so the type is translated first. A result outside 1 to
    // 5 has no count and answers 0.
    const int type = get_hacked_color(player, card, base_type);
    return type >= 1 && type <= 5 ? g_basiclandtypes_controlled[who][type] : 0;
}

// The upkeep cost of the blue global enchantments: paid on their controller's turn, else they go.
bool blue_upkeep(int player, int card, int event, int amount)
{
    CardInstance& self = global_card_instances[player][card];
    // True tells the caller that the event is finished, even when the cost concerned another card;
    // the caller must then stop. The cost becomes due in the controller's own upkeep alone.
    if (event == EVENT_DECLARE_UPKEEP_COST) {
        if (card_event_is_about(player, card) && player == g_current_player && player == g_event_player) {
            self.cost_flags |= COST_UPKEEP_DUE;
            // The amount is added to what is already there, so a cost laid on by another effect is
            // kept.
            self.upkeep_cost[COLOR_BLUE] = static_cast<int8_t>(self.upkeep_cost[COLOR_BLUE] + amount);
        }
        return true;
    }
    if (event == EVENT_UPKEEP_NOT_PAID) {
        // The event may come to the upkeep ability, so the enchantment is looked up and destroyed
        // by way of its source.
        const CardTargetPair source = ability_source_of(player, card);
        kill_card(source.player, source.card, KILL_DESTROY);
        return true;
    }
    return false;
}

bool is_blue_creature(int player, int card, const CardInstance& subject)
{
    const int blue = get_sleighted_color(player, card, COLOR_BLUE);
    // The blue index is read through this enchantment's changed colour word, so the effect may
    // apply to creatures of another colour.
    return (card_instance_type(subject) & CARD_TYPE_CREATURE) && blue >= 0 && blue <= 7 && (subject.color & (1 << blue));
}

int total_power(int who, int colour)
{
    return g_creature_power_by_color[who][colour];
}

// ---- the single untap ----

bool untap_choice_due(int player)
{
    // A choice is due when some creature may untap but none is yet marked to do so. Once a
    // creature carries the mark, the second search finds it and the answer turns false, which
    // stops the question from being asked again.
    const int may = real_target_available(nullptr, 0, player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0,
                                          0, 0, 0, 0, -1, -1, -1, -1, 0, TARGET_STATE_MAY_UNTAP, 0);
    const int will = real_target_available(nullptr, 0, player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE,
                                           0, 0, 0, 0, 0, -1, -1, -1, -1, 0, TARGET_STATE_WILL_UNTAP, 0);
    return may && !will;
}

// Marks one creature of the current player to untap and withdraws permission from the other tapped
// ones. The player whose untap step it is chooses, who need not control the enchantment.
void choose_creature_to_untap(int player, int card)
{
    const int chooser = g_current_player;
    int chosen = -1;
    if (chooser == g_active_player && !duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_323");
        int out[2] = {-1, -1};
        if (C_real_select_target(chooser, chooser, chooser, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0, 0, 0, 0, -1,
                                 -1, -1, -1, 0, TARGET_STATE_TAPPED | TARGET_STATE_MAY_UNTAP, 0, g_text_lines[0], 1,
                                 out) &&
            out[0] == chooser)
            chosen = out[1];
    } else {
        // This branch also serves the human's side during a simulation, where no prompt may
        // appear. The dialog below shows the computer's pick in the real duel alone.
        chosen = choose_best_tapped_permanent_for_ai(chooser, CARD_TYPE_CREATURE);
        if (!duel_in_simulation() && chosen != -1) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_323");
            duel_screen()->do_dialog(player, player, card, chooser, chosen, g_text_lines[1], 0);
        }
    }
    // A declined or failed choice leaves -1 and marks nothing; the loop below then keeps all
    // unmarked creatures tapped.
    if (chosen != -1 && duel_valid_card(chooser, chosen)) global_card_instances[chooser][chosen].untap_status |= 0x2;
    for (int c = 0; c < g_active_cards_count[chooser]; ++c) {
        CardInstance& creature = global_card_instances[chooser][c];
        if (!is_in_play(chooser, c) || !(creature.state & STATE_TAPPED) ||
            !(card_instance_type(creature) & CARD_TYPE_CREATURE))
            continue;
        // Bit 0x2 marks a creature that will untap and bit 0x1 one that may. With three tapped
        // creatures at 1, the chosen one becomes 3 and keeps it, while the other two drop to 0. A
        // creature already marked by other means is left alone.
        if (!(creature.untap_status & 0x2)) creature.untap_status &= ~0x1u;
    }
}

// ---- the tapping ability ----

int grounded_protections(int player, int card)
{
    // Flying is added to the abilities that rule a target out, so flyers are refused by the same
    // test as protected creatures. The check, the choice and the resolution all use this mask and
    // so agree on what is legal.
    return get_protections_from(player, card) | static_cast<int>(ABILITY_FLYING);
}

// ---- the black pulse ----

// The computer's judgement of how many pulses are worth paying for.
int pulse_judgement(int player, int card)
{
    const int opponent = 1 - player;
    const int swamps = lands_of_type(player, card, player, COLOR_BLACK);
    // One pulse costs one black mana and one life of the player's own, so the smaller of the two
    // caps how many are considered.
    const int limit = std::min(swamps, g_life[player]);
    int by_toughness[JUDGED_TOUGHNESS] = {};
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c) || !(card_type_of(p, c) & CARD_TYPE_CREATURE)) continue;
            const int toughness = global_card_instances[p][c].toughness;
            // Creatures tougher than the cap would survive and are left out. The range test also
            // guards the array index.
            if (toughness < 0 || toughness >= JUDGED_TOUGHNESS || toughness > limit) continue;
            // An opposing creature lost counts for the player and one of the player's own counts
            // against, so equal losses at the same toughness cancel out.
            by_toughness[toughness] += p == opponent ? 1 : -1;
        }
    int best = 0;
    int sum = 0;
    for (int t = 0; t < JUDGED_TOUGHNESS; ++t) {
        // The running sum is the worth of stopping at t pulses, and the best stop is kept. Two
        // opposing creatures of toughness 1 give 24 * 2 * 2 = 96; one of the player's own at
        // toughness 2 takes off 24 * 3 = 72 and leaves 24, so the answer is 96. It never falls
        // below 0, which stands for not pulsing.
        sum += 24 * (t + 1) * by_toughness[t];
        best = std::max(best, sum);
    }
    return best;
}

}  // namespace

// Visitor for card_311's pulse: each creature visited takes 1 damage from the enchantment passed
// in as player and card. The row is checked before it is used as an index.
int damage_creature_callback(int player, int card, int visited_player, int visited_card, int visited_internal_card_id)
{
    if (card_valid_row(visited_internal_card_id) && (global_cards_data[visited_internal_card_id].type & CARD_TYPE_CREATURE))
        damage_creature(visited_player, visited_card, 1, player, card);
    return 0;
}

int card_098(int player, int card, int event)
{
    return colour_lord(player, card, event, COLOR_BLACK);
}

int card_143(int player, int card, int event)
{
    return colour_lord(player, card, event, COLOR_WHITE);
}

int card_475(int player, int card, int event)
{
    // The upkeep events must be taken first, as colour_lord knows nothing of them.
    if (blue_upkeep(player, card, event, 2)) return 0;
    // With at most one land of the blue type the upkeep of 2 looks out of reach, so the simulated
    // turn already removes the enchantment and the computer values the position without it.
    if (event == EVENT_SIMULATED_TURN_END && is_in_play(player, card) &&
        lands_of_type(player, card, player, COLOR_BLUE) <= 1) {
        kill_card(player, card, KILL_DESTROY);
        return 0;
    }
    return colour_lord(player, card, event, COLOR_BLUE);
}

int card_125(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // Each creature its controller already has adds 12: three creatures make the cast worth
        // 36.
        if (card_event_is_about(player, card)) g_ai_modifier += 12 * g_duel_summary[SUMMARY_CREATURES + player];
        return 0;
    case EVENT_POWER: {
        const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        // Power alone is raised; toughness queries fall through to the default and stay unchanged.
        if (subject != nullptr && (subject->state & STATE_ATTACKING) && g_affected_card_controller == player &&
            player == g_current_player && is_in_play(player, card))
            g_event_result += 1;
        return 0;
    }
    default: return 0;
    }
}

int card_488(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_POWER:
        if (subject_is_wall(player) && is_in_play(player, card) && is_in_play(g_affected_card_controller, g_affected_card))
            g_event_result += 1;
        return 0;
    case EVENT_ABILITIES:
        // Abilities are a set of bits, so banding is joined with OR; adding it would corrupt the
        // answer for a wall that already has it.
        if (subject_is_wall(player) && is_in_play(g_affected_card_controller, g_affected_card))
            g_event_result |= static_cast<int>(ABILITY_BANDING);
        return 0;
    default: return 0;
    }
}

int card_128(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_TOUGHNESS || !is_in_play(player, card) || g_affected_card_controller != player) return 0;
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    // A creature must be untapped and not attacking. Both bits are tested, because a creature that
    // attacks without tapping would otherwise keep the bonus.
    if (subject != nullptr && !(subject->state & (STATE_TAPPED | STATE_ATTACKING)) && subject_in_play_creature())
        g_event_result += 2;
    return 0;
}

int card_318(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Handled before the switch, so the upkeep of 1 blue never reaches the cases below.
    if (blue_upkeep(player, card, event, 1)) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // The difference in total power is scored when no copy is counted yet; a further copy
        // earns nothing.
        if (count_permanents_by_internal_card_id(player, self.internal_card_id, -1) == 0)
            g_ai_modifier += total_power(1 - player, COLOR_ANY) - total_power(player, COLOR_ANY);
        self.attached_to_player = static_cast<uint8_t>(player);
        return 0;
    case EVENT_SIMULATED_TURN_END: {
        if (!is_in_play(player, card)) return 0;
        // Without a single land of the blue type the upkeep cannot be expected, so the simulation
        // drops the enchantment and scores nothing for it.
        if (lands_of_type(player, card, player, COLOR_BLUE) == 0) {
            kill_card(player, card, KILL_DESTROY);
            return 0;
        }
        int sum = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                if (!is_in_play(p, c) || !(card_type_of(p, c) & CARD_TYPE_CREATURE)) continue;
                const CardInstance& creature = global_card_instances[p][c];
                int weight = 0;
                // A tapped creature weighs twice its power, an untapped one its power, and an
                // untapped one with vigilance nothing. A human's creatures add and the computer's
                // subtract: a tapped 3-power human creature and an untapped 2-power computer one
                // give 6 - 2 = 4, which adds 48 to the score.
                if (creature.state & STATE_TAPPED)
                    weight = 2 * creature.power;
                else if (!has_vigilance(p, c))
                    weight = creature.power;
                sum += is_human(p) ? weight : -weight;
            }
        g_ai_modifier += 12 * sum;
        return 0;
    }
    default: return 0;
    }
}

int card_321(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST: {
        // The cast event serves two purposes: for the enchantment itself it sets the score, and
        // for another card cast while this is in play it puts the untap cost on a blue creature.
        if (card_event_is_about(player, card)) {
            g_ai_modifier += total_power(1 - player, COLOR_BLUE) - total_power(player, COLOR_BLUE);
            return 0;
        }
        CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        if (subject != nullptr && is_in_play(player, card) && is_blue_creature(player, card, *subject))
            subject->untap_cost[COLOR_COLORLESS] = static_cast<int8_t>(subject->untap_cost[COLOR_COLORLESS] + BLUE_CREATURE_UNTAP);
        return 0;
    }
    case EVENT_DECLARE_UNTAP_COST: {
        CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        // The cost falls due for a tapped blue creature in its own controller's turn; the current
        // and the event player must both be that controller.
        if (subject == nullptr || !is_in_play(player, card) || !(subject->state & STATE_TAPPED) ||
            g_affected_card_controller != g_current_player || g_affected_card_controller != g_event_player ||
            !is_blue_creature(player, card, *subject))
            return 0;
        subject->cost_flags |= COST_UNTAP_DUE;
        // Adding keeps costs from other effects, so two of these enchantments ask for 8.
        subject->untap_cost[COLOR_COLORLESS] = static_cast<int8_t>(subject->untap_cost[COLOR_COLORLESS] + BLUE_CREATURE_UNTAP);
        return 0;
    }
    case EVENT_ABOUT_TO_UNTAP: {
        CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        if (subject != nullptr && is_in_play(player, card) && is_blue_creature(player, card, *subject))
            subject->untap_status &= ~0x3u;
        return 0;
    }
    default: return 0;
    }
}

int card_323(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card) && count_permanents_by_internal_card_id(player, self.internal_card_id, -1) == 0)
            g_ai_modifier += 12 * (total_power(g_active_player, COLOR_ANY) - total_power(g_other_player, COLOR_ANY));
        return 0;
    case EVENT_ABOUT_TO_UNTAP: {
        CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        if (subject == nullptr || !is_in_play(player, card) || !(card_instance_type(*subject) & CARD_TYPE_CREATURE))
            return 0;
        // Only the mark to untap is cleared; the permission in bit 0x1 stays, and that is what
        // makes the creature a candidate for the choice. Clearing both would leave nothing to
        // choose from.
        subject->untap_status &= ~0x2u;
        g_ai_score_baseline |= CARD_TYPE_CREATURE;
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
        // Asks for a turn to act while a choice is still open; the choice itself is made when
        // EVENT_ACT_NOW follows.
        if (g_current_phase == PHASE_UNTAP && card_event_is_about(player, card) && is_in_play(player, card) &&
            untap_choice_due(g_current_player))
            g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW:
        if (g_current_phase == PHASE_UNTAP && card_event_is_about(player, card) && is_in_play(player, card))
            choose_creature_to_untap(player, card);
        return 0;
    default: return 0;
    }
}

int card_513(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 48;
        return 0;
    case EVENT_CAN_ACTIVATE:
        // Mana and a legal target are both needed, so the ability is not offered when no opposing
        // ground creature can be tapped.
        return has_mana_w_global_cost_mod(player, card, COLOR_BLUE, 2) &&
                       real_target_available(nullptr, 0, player, 2, 1 - player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0,
                                             0, grounded_protections(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0)
                   ? 1
                   : 0;
    case EVENT_ACTIVATE: {
        charge_mana_w_global_cost_mod(player, card, COLOR_BLUE, 2);
        // If the payment fails, no target is asked for.
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_513");
        self.target_count = 0;
        int out[2] = {-1, -1};
        const int picked =
            C_real_select_target(player, 2, 1 - player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0,
                                 grounded_protections(player, card), 0, 0, -1, -1, -1, -1, 0, 0, 0, g_text_lines[0], 1,
                                 out);
        keep_picked_target(self, picked, out);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        const CardTargetPair source = ability_source_of(player, card);
        const CardTargetPair target = self.targets[0];
        // The target is tested again because it may have left play, gained flying or become
        // protected since it was chosen. The player number is checked before the call, and a
        // missing target fails at once.
        const bool legal = self.target_count > 0 && (target.player == 0 || target.player == 1) &&
                           C_real_validate_target(target.player, target.card, nullptr, source.player, 2, 2,
                                                  TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE, 0, 0,
                                                  grounded_protections(source.player, source.card), 0, 0, -1, -1, -1,
                                                  -1, 0, 0, 0);
        if (legal)
            tap_card_and_dispatch_event(target.player, target.card);
        else
            g_spell_fizzled = 1;
        // The target was stored on the enchantment, so it is cleared there whatever the outcome,
        // ready for the next activation.
        global_card_instances[source.player][source.card].target_count = 0;
        return 0;
    }
    default: return 0;
    }
}

int card_516(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAN_ACTIVATE:
        // At least 2 life is required of both sides. The computer also declines at exactly 2,
        // where the payment would leave it at 0.
        if (!has_mana_w_global_cost_mod(player, card, COLOR_BLACK, 1) || g_life[player] < 2) return 0;
        return player == g_other_player && g_life[player] == 2 ? 0 : 1;
    case EVENT_ACTIVATE:
        charge_mana_w_global_cost_mod(player, card, COLOR_BLACK, 1);
        // The score rises with life and falls with cards in hand: 20 life and 2 cards give 240 -
        // 48 - 72 = 120, while 10 life and 3 cards give 120 - 72 - 72 = -24.
        g_ai_modifier += 12 * g_life[player] - 24 * g_duel_summary[SUMMARY_HAND + player] - 72;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int owner = ability_source_of(player, card).player;
        draw_card_for_player(owner);
        // The life is taken straight from the total and not through damage_player, so it is a loss
        // and not damage.
        g_life[owner] -= 2;
        return 0;
    }
    default: return 0;
    }
}

int card_311(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // A second copy on the same side adds little, so the score drops by 96.
        if (card_event_is_about(player, card) && count_permanents_by_internal_card_id(player, self.internal_card_id, player) > 0)
            g_ai_modifier -= 96;
        return 0;
    case EVENT_CAN_ACTIVATE: return has_mana_w_global_cost_mod(player, card, COLOR_BLACK, 1) ? 1 : 0;
    case EVENT_ACTIVATE:
        // Mana may have been spent since the ability was offered, so it is checked again before
        // charging.
        if (has_mana_w_global_cost_mod(player, card, COLOR_BLACK, 1))
            charge_mana_w_global_cost_mod(player, card, COLOR_BLACK, 1);
        else
            g_spell_fizzled = 1;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const CardTargetPair source = ability_source_of(player, card);
        // The opponent is damaged first, then the controller, then the creatures on both sides;
        // the enchantment is named as the source of all of it.
        damage_player(1 - source.player, 1, source.player, source.card);
        damage_player(source.player, 1, source.player, source.card);
        dispatch_function_to_all_cards_in_play(source.player, source.card, damage_creature_callback, -1);
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        if (g_trigger_condition != TRIGGER_TURN_ENDS || !card_event_is_about(player, card) || g_current_turn != player)
            return 0;
        // The request to act is made without looking at creatures. They are counted when the
        // action comes, so one that left or arrived in between is taken into account.
        if (event == EVENT_WANTS_TO_ACT)
            g_event_result |= 2;
        else if (!has_permanent_of_type(0, CARD_TYPE_CREATURE) && !has_permanent_of_type(1, CARD_TYPE_CREATURE))
            kill_card(player, card, KILL_RULE);
        return 0;
    case EVENT_SIMULATED_TURN_END: {
        if (!is_in_play(player, card)) return 0;
        const int value = pulse_judgement(player, card);
        // The judgement is made from the controller's side, so its sign is turned when that is not
        // the computer.
        g_ai_modifier += player == g_other_player ? value : -value;
        const int opponent = 1 - player;
        const int swamps = lands_of_type(player, card, player, COLOR_BLACK);
        // Applies when the opponent has less life and so would run out first. The land test also
        // prevents a division by zero.
        if (g_life[opponent] < g_life[player] && swamps > 0) {
            const int q = g_life[opponent] / swamps;
            // The bonus grows as fewer rounds of pulses are needed: 10 life against 3 lands gives
            // q = 3 and 24 * 21 = 504. From q = 23 upwards it stays at its floor of 24.
            const int bonus = 24 * std::max(24 - q, 1);
            g_ai_modifier += player == g_other_player ? bonus : -bonus;
        }
        return 0;
    }
    default: return 0;
    }
}

namespace {

// The strings are the keys under which the functions are registered, so a changed key breaks the
// lookup even though the code still compiles.
const CardBehaviourEntry kGlobalEnchantmentBehaviours[] = {
    {"card_098", card_098}, {"card_475", card_475}, {"card_143", card_143}, {"card_125", card_125},
    {"card_488", card_488}, {"card_128", card_128}, {"card_318", card_318}, {"card_321", card_321},
    {"card_323", card_323}, {"card_513", card_513}, {"card_516", card_516}, {"card_311", card_311},
};

}  // namespace

extern const CardBehaviourFamily g_enchantments_global_behaviours =
    card_behaviour_family("enchantments_global", kGlobalEnchantmentBehaviours);
