/*
 * Handles enchantments that stay in play and answer events. Some change an answer that is being
 * worked out, such as power, abilities, a land's identity or whether a creature may attack, by
 * altering g_event_result for the card named in g_affected_card. The others act on their own: a
 * ward that empties a Damage card, a life gain when a land is tapped, and a life gain in the
 * upkeep that runs through the upkeep cost events. Hints for the computer are added to
 * g_ai_modifier along the way.
 */
#include "cards/quorane_enchantments.h"

#include <initializer_list>

#include "cards/card_registry.h"
#include "cards/instants_shared.h"
#include "cards/quorane_ability_frame.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_effects.h"
#include "duel/duel_turn.h"

using namespace quorane;

namespace {

constexpr int HANDLED_THIS_TURN = 0x1;  // the boon's scratch amount
// Compared after masking with both type bits, so equality means the creature bit is set and the
// artifact bit is clear.
constexpr uint8_t CREATURE_NOT_ARTIFACT = CARD_TYPE_CREATURE;

// Checks that the affected slot is valid before asking whether it is in play; handlers rely on
// this before they read the subject's instance.
bool subject_in_play()
{
    return duel_valid_card(g_affected_card_controller, g_affected_card) &&
           is_in_play(g_affected_card_controller, g_affected_card);
}

// The banner's condition: none of the player's creatures that are no artifacts has a colour but white.
bool all_host_white(int player, int card)
{
    const int white = colour_bit(player, card, COLOR_WHITE);
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!is_in_play(player, c)) continue;
        const CardInstance& other = global_card_instances[player][c];
        if ((card_instance_type(other) & (CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE)) != CREATURE_NOT_ARTIFACT) continue;
        // Removing white and colourless from the colour bits leaves any other colour behind. A
        // white and red creature fails, a colourless one passes, and a player with no such
        // creature meets the condition.
        if (other.color & ~white & ~CARD_COLOR_COLORLESS) return false;
    }
    return true;
}

// The Damage cards the ward may pick: aimed at its controller as a player, from a black or red source.
TargetDescription warded_damage(int player, int card)
{
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, 0);
    d.required_colors = colour_bit(player, card, COLOR_BLACK) | colour_bit(player, card, COLOR_RED);
    // Besides its usual use, this field is given the id of Damage cards here, which confines the
    // pick to damage waiting to be dealt.
    d.land_selector = g_damage_card_internal_card_id;
    d.special_flags = TARGET_SPECIAL_ATTACHED_TO_CHOOSER;
    return d;
}

// The computer's hint of a ward: the human's creature power and lands of the two colours it stops.
int ward_hint(int player, int card)
{
    const int human = g_active_player;
    const int black = get_sleighted_color(player, card, COLOR_BLACK);
    const int red = get_sleighted_color(player, card, COLOR_RED);
    int power = 0;
    for (int color : {black, red})
        if (color >= 0 && color < MANA_POOL_SLOTS) power += g_creature_power_by_color[human][color];
    // The power of both colours is summed before it is halved and rounded down. Power 5 with two
    // lands of one type and one of the other gives 24 * (2 + 2 + 1) = 120.
    return 24 * (power / 2 + lands_of_type(human, black) + lands_of_type(human, red));
}

}  // namespace

int card_603(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_POWER && event != EVENT_TOUGHNESS) return 0;
    if (!is_in_play(player, card) || g_affected_card_controller != player) return 0;
    // The same line serves power and toughness, as each is asked for by its own event. Artifact
    // creatures are left out of the condition but still receive the bonus.
    if (all_host_white(player, card)) g_event_result += 1;
    return 0;
}

int card_635(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    // The land type is kept in the instance from resolution on, and the identity event reads it
    // back through get_hacked_color, so a changed land word takes effect.
    case EVENT_RESOLVE: self.amount = CRAG; return 0;
    case EVENT_IDENTITY: {
        if ((g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) || !is_in_play(player, card) || !subject_in_play()) return 0;
        if (!card_valid_row(g_event_result)) return 0;
        const CardData& row = global_cards_data[g_event_result];
        // Only lands that are not basic are changed; every other row leaves g_event_result as it
        // was.
        if (!(row.type & CARD_TYPE_LAND) || row.subtype == CARD_SUBTYPE_BASIC_LAND) return 0;
        const int land = get_hacked_color(player, card, self.amount);
        // Land types count from 1 and the rows of the basic lands from 0, so type 4 becomes row 3.
        // A type outside 1 to 5 changes nothing.
        if (land >= 1 && land <= 5) g_event_result = land - 1;
        return 0;
    }
    case EVENT_CAST:
        // The hint is given only when no copy is in play yet, since a second would add nothing.
        // Red creature power of 5 for player 1 against 2 for player 0 adds 36.
        if (card_event_is_about(player, card) && count_permanents_by_internal_card_id(player, self.internal_card_id, -1) == 0)
            g_ai_modifier += 12 * (g_creature_power_by_color[1][COLOR_RED] - g_creature_power_by_color[0][COLOR_RED]);
        return 0;
    default: return 0;
    }
}

int card_613(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card) && count_permanents_by_internal_card_id(player, self.internal_card_id, player) == 0)
            g_ai_modifier += ward_hint(player, card);
        return 0;
    case EVENT_CAN_ACTIVATE:
        // Outside the prevention window there is no waiting damage to stop, so the ability is not
        // offered.
        if (!(g_land_can_be_played & TURN_PREVENTION_WINDOW)) return 0;
        return has_mana_w_global_cost_mod(player, card, COLOR_WHITE, 1) &&
                       has_mana_w_global_cost_mod(player, card, COLOR_ANY, 2) &&
                       target_available(nullptr, 0, warded_damage(player, card))
                   ? 99
                   : 0;
    case EVENT_ACTIVATE:
        if (self.state & STATE_ON_STACK) return 0;
        g_mana_charge[COLOR_COLORLESS] = 1;
        charge_mana_w_global_cost_mod(player, card, COLOR_WHITE, 1);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_613");
        pick_ability_target(player, card, warded_damage(player, card), false);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (self.target_count > 0 &&
            validate_target(self.targets[0].player, self.targets[0].card, nullptr, warded_damage(player, card))) {
            // The Damage card itself stays where it is; with its amount at 0 the whole of that
            // damage is prevented, however large it was.
            global_card_instances[self.targets[0].player][self.targets[0].card].amount = 0;
        } else {
            // Reached when the stored Damage card is gone or no longer fits, for instance because
            // its colour or its aim has changed.
            g_spell_fizzled = 1;
        }
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_574(int player, int card, int event)
{
    const int crag = get_hacked_color(player, card, CRAG);
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        [[fallthrough]];
    // Shared by the casting of this card and the end of each simulated turn. Three matching lands
    // on the human's side give 24 * 3 + 24 = 96, and with none the hint is still 24.
    case EVENT_SIMULATED_TURN_END: g_ai_modifier += 24 * lands_of_type(g_active_player, crag) + 24; return 0;
    case EVENT_TAPPED:
        // Only the opponent's lands count, and the type is tested on the land itself, so one with
        // several basic types counts if the wanted type is among them.
        if (is_in_play(player, card) && g_affected_card_controller == 1 - player &&
            card_has_basic_land_type(g_affected_card_controller, g_affected_card, crag))
            gain_life(player, 1);
        return 0;
    default: return 0;
    }
}

int card_614(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_ABILITIES || !is_in_play(player, card) || !subject_in_play()) return 0;
    const CardInstance& subject = global_card_instances[g_affected_card_controller][g_affected_card];
    // No controller is compared, so green creatures of both players gain the landwalk. The bit is
    // added with an or, which keeps abilities already in the result.
    if ((card_instance_type(subject) & CARD_TYPE_CREATURE) && (subject.color & colour_bit(player, card, COLOR_GREEN)))
        g_event_result |= landwalk_bit(player, card, GROVE);
    return 0;
}

int card_644(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    // Creatures of both players are judged alike; a flyer leaves the result untouched.
    if (event == EVENT_MAY_ATTACK && is_in_play(player, card) &&
        !(current_abilities(g_affected_card_controller, g_affected_card) & ABILITY_FLYING))
        g_event_result += 1;
    return 0;
}

int card_627(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int meadow = get_hacked_color(player, card, MEADOW);
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAN_ACTIVATE:
        // Its payment, answered as not made, costs nothing, the mark included: the cost flags say it is handled.
        if (g_current_phase != PHASE_UPKEEP || g_current_player != g_event_player || (self.amount & HANDLED_THIS_TURN) ||
            (self.cost_flags & (COST_UPKEEP_ON_STACK | COST_UPKEEP_HANDLED)) || lands_of_type(g_current_player, meadow) < 1)
            return 0;
        // Entering the cost as due and forced is what brings on the paid or not-paid event below;
        // nothing is gained at this point.
        self.cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_FORCED;
        g_activation_event_flags |= 3;
        return 1;
    case EVENT_UPKEEP_COST_PAID:
        // The mark keeps the ability from being offered again in the same upkeep; the end of turn
        // event for this card removes it.
        self.amount |= HANDLED_THIS_TURN;
        g_upkeep_payment_completed = 1;
        g_event_result |= 1;
        return 0;
    // The life is gained here, on the not-paid answer, and goes to the player whose upkeep it is.
    case EVENT_UPKEEP_NOT_PAID: gain_life(g_current_player, 1); return 0;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount &= ~HANDLED_THIS_TURN;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        if (g_current_phase == PHASE_CLEANUP && is_in_play(player, card) && is_computer(player) &&
            lands_of_type(player, meadow) > 0)
            g_ai_modifier += 24;
        return 0;
    default: return 0;
    }
}

namespace {

// Pairs each name with its handler; an enchantment missing from this table is not part of the
// family built from it.
const CardBehaviourEntry kQuoraneEnchantmentBehaviours[] = {
    {"card_603", card_603}, {"card_635", card_635}, {"card_613", card_613}, {"card_574", card_574},
    {"card_614", card_614}, {"card_644", card_644}, {"card_627", card_627},
};

}  // namespace

extern const CardBehaviourFamily g_quorane_enchantments_behaviours =
    card_behaviour_family("quorane_enchantments", kQuoraneEnchantmentBehaviours);
