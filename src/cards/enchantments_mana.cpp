/*
 * Handlers for enchantments that change a land, punish or reward its tapping, or turn damage into
 * counters. The duel calls a handler with a player, a card slot and an event; the handler reads
 * the shared g_ globals for the event's subject and answers through its return value,
 * g_event_result or g_spell_fizzled. An aura is chosen at EVENT_CAST, where the computer's score
 * g_ai_modifier is also adjusted, and becomes attached at EVENT_RESOLVE. What it must remember
 * between events is kept in its own CardInstance, chiefly in amount and scratch2. The table at the
 * end ties the handlers to their names.
 */
#include "cards/enchantments_mana.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/utility.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int TAPPED_LAND_DAMAGE = 2;
// Bit of card_496's amount: it has marked its land for destruction.
constexpr int LAND_MARKED = 0x2;

// Converts the land's mana colour bits into a colour index, the form lands_of_type takes as its
// second argument.
int land_type_of(const CardInstance& land)
{
    return single_color_test_bit_to_color_t(land.mana_color);
}

// Only types 1 to 5 are looked up; anything else counts as 0, so callers may pass the result of
// land_type_of unchecked.
int lands_of_type(int player, int type)
{
    return type >= 1 && type <= 5 ? g_basiclandtypes_controlled[player][type] : 0;
}

// A land aura's choice through the full description: whose_computer the side the computer picks from.
bool choose_land_by(int player, int card, int whose_computer, const char* prompt)
{
    load_card_prompt(CARD_PROMPTS_FILE, prompt);
    if (enchantment_choose_target(player, card, whose_computer, CARD_TYPE_LAND)) return true;
    // Marks the spell as failed, while the false result makes the caller skip its scoring, which
    // would otherwise read a target that was never chosen.
    g_spell_fizzled = 1;
    return false;
}

// 113 of the auras that hurt a tapped land: attached, and a computer's land is kept out of its own payments.
void attach_to_land_marking(int player, int card)
{
    if (!enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND)) return;
    const CardInstance& self = global_card_instances[player][card];
    // Reached only after a successful attachment, so the attached fields are set. Only a land of
    // g_other_player gets the flag.
    if (static_cast<int>(self.attached_to_player) == g_other_player)
        if (CardInstance* land = card_attached_instance(self)) land->state |= STATE_HELD_FROM_AUTOPAY;
}

// The card in the first target slot, or null if the slot names no card; callers test for null
// before they read the card.
const CardInstance* chosen_target(int player, int card)
{
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    return card_instance_at(target.player, target.card);
}

// Tells whether the event's subject is a land, judged by its standing row rather than its
// internal_card_id. The row is checked before it indexes global_cards_data, so a missing subject
// or an invalid row gives false.
bool subject_is_land()
{
    const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
    if (subject == nullptr) return false;
    const int row = standing_row(*subject);
    return card_valid_row(row) && (global_cards_data[row].type & CARD_TYPE_LAND);
}

}  // namespace

// Makes the enchanted land another basic land in two ways: EVENT_RESOLVE rewrites the land's row
// once, and EVENT_IDENTITY gives the same kind of answer whenever the land's identity is asked
// for.
int card_100(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        global_card_instances[player][card].target_count = 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_100");
        if (!select_target_land_and_store(player, 1 - player, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        const CardTargetPair target = self.targets[0];
        // Taking a human's land scores more the fewer lands that player has: with 3 lands 64 / 4 =
        // 16, with 7 lands 64 / 8 = 8. The + 1 also prevents a division by zero. The computer's
        // own land costs 96.
        g_ai_modifier += is_human(target.player) ? 64 / (g_basiclandtypes_controlled[target.player][COLOR_ANY] + 1) : -96;
        // Row 0 is one of the basic land rows this aura can assign. The penalty outweighs the
        // bonus above: 16 - 144 = -128.
        if (global_card_instances[target.player][target.card].internal_card_id == 0) g_ai_modifier -= 144;
        return 0;
    }
    case EVENT_RESOLVE: {
        if (!enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND)) return 0;
        // Stores the unaltered colour; EVENT_IDENTITY passes it through get_hacked_color again at
        // each query instead of relying on the row found here.
        self.amount = COLOR_BLACK;
        // Colours 1 to 5 correspond to basic land rows 0 to 4, hence the - 1. A result outside
        // that range leaves the land's row as it was.
        const int row = get_hacked_color(player, card, COLOR_BLACK) - 1;
        if (CardInstance* land = card_attached_instance(self)) {
            if (row >= 0 && row < 5) land->internal_card_id = row;
            land->abilities |= ABILITY_MARKS_ALL;
        }
        return 0;
    }
    case EVENT_IDENTITY:
        // Answers only outside the second identity pass, for the enchanted land, and while the
        // aura is in play. In other cases g_event_result keeps the value it had.
        if (!(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) && card_event_is_about_attached(self) &&
            is_in_play(player, card)) {
            const int row = get_hacked_color(player, card, self.amount) - 1;
            if (row >= 0 && row < 5) g_event_result = row;
        }
        return 0;
    default: return 0;
    }
}

// The first tap of the enchanted land creates an effect attached to that land, with a kill mode
// that takes hold at the end of the turn. LAND_MARKED in amount keeps later taps from creating a
// second one.
int card_496(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST:
        // Passes 2 instead of a player number as the computer's side, where card_108 passes 1 -
        // player.
        if (card_event_is_about(player, card) && choose_land_by(player, card, 2, "CARD_496")) {
            const CardInstance* land = chosen_target(player, card);
            const int owner = self.targets[0].player;
            // The rarer the land's type on a human's side, the higher the score: with 2 lands of
            // that type 96 / 3 = 32.
            if (land != nullptr)
                g_ai_modifier += is_human(owner) ? 96 / (lands_of_type(owner, land_type_of(*land)) + 1) : -24;
        }
        return 0;
    case EVENT_RESOLVE: attach_to_land_marking(player, card); return 0;
    case EVENT_TAPPED: {
        // An aura still on the stack does not react, even if its chosen land is tapped in the
        // meantime.
        if (!card_event_is_about_attached(self) || (self.state & STATE_ON_STACK) || (self.amount & LAND_MARKED)) return 0;
        const int effect = create_legacy_effect(player, card, g_duel_generated_internal_card_id_0f,
                                                self.attached_to_player, self.attached_to_card);
        // -1 means that no effect was created, and must not be used as an index.
        if (effect != -1) global_card_instances[player][effect].kill_mode = EFFECT_KILL_AT_END_OF_TURN;
        self.amount |= LAND_MARKED;
        return 0;
    }
    default: return 0;
    }
}

// Unlike card_496 this aura keeps no mark, so each tap of the enchanted land deals the damage
// again, whatever the land was tapped for.
int card_108(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST:
        if (card_event_is_about(player, card) && choose_land_by(player, card, 1 - player, "CARD_108")) {
            const CardInstance* land = chosen_target(player, card);
            const int owner = self.targets[0].player;
            if (land != nullptr)
                g_ai_modifier += is_human(owner) ? 96 / (lands_of_type(owner, land_type_of(*land)) + 1) : -96;
        }
        return 0;
    case EVENT_RESOLVE: attach_to_land_marking(player, card); return 0;
    case EVENT_TAPPED:
        // The damage goes to the player recorded in attached_to_player, the side the land is on,
        // with this aura as its source.
        if (card_event_is_about_attached(self)) damage_player(self.attached_to_player, TAPPED_LAND_DAMAGE, player, card);
        return 0;
    default: return 0;
    }
}

// Damage to the controller is summed in scratch2, turned into counters at the damage trigger, and
// spent one counter at a time during upkeep for 1 life. amount records that this turn's activation
// has been used.
int card_120(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_ARTIFACT);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        self.target_count = 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_120");
        if (!select_target_artifact_and_store(player, 2, card)) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Being behind on life triples the score. For a human's artifact of generic cost 4 that
        // gives 24 * 3 * 4 = 288, against 96 otherwise. A negative generic cost counts as 0.
        const int k = g_life[player] < g_life[1 - player] ? 3 : 1;
        const CardInstance* artifact = chosen_target(player, card);
        if (artifact == nullptr) return 0;
        const int generic = global_cards_data[artifact->internal_card_id].generic_cost;
        g_ai_modifier += is_human(self.targets[0].player) ? 24 * k * (generic > 0 ? generic : 0) : 12 * k;
        return 0;
    }
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_ARTIFACT); return 0;
    case EVENT_DEAL_DAMAGE: {
        const CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
        if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id || !is_in_play(player, card))
            return 0;
        // attached_to_card of -1 means that the damage is aimed at the player and not at one of
        // the player's cards. Several hits add up before the trigger: 2 and then 3 leave 5 in
        // scratch2.
        if (damage->attached_to_player == player && damage->attached_to_card == -1 && damage->amount != 0)
            self.scratch2 += damage->amount;
        return 0;
    }
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        if (g_trigger_condition != TRIGGER_DAMAGE_DEALT || !card_event_is_about(player, card) ||
            g_current_turn != player || self.scratch2 == 0)
            return 0;
        // The first event only reports that the card wants to act; the counters are added at
        // EVENT_ACT_NOW.
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
        } else {
            add_special_counters(player, card, self.scratch2);
            // Cleared once converted, so that the next trigger does not turn the same damage into
            // counters again.
            self.scratch2 = 0;
        }
        return 0;
    case EVENT_CAN_ACTIVATE:
        // Offered only in the controller's own upkeep, with at least one counter left, a payable
        // cost, and amount still 0, which limits it to one use a turn.
        if (g_current_phase != PHASE_UPKEEP || player != g_current_player || player != g_event_player ||
            self.amount != 0 || C_get_special_counters(player, card) < 1 || !colour_cost_modifier_payable(player, card))
            return 0;
        if (player == g_other_player) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE:
        // The cost is paid first: if payment fails, neither the turn's use nor a counter is lost.
        if (card_event_is_about(player, card) && pay_colour_cost_modifier(player, card)) {
            self.amount += 1;
            remove_special_counter(player, card);
        }
        return 0;
    // The life goes to the player of the ability's source, looked up through ability_source_of.
    case EVENT_RESOLVE_ABILITY: gain_life(ability_source_of(player, card).player, 1); return 0;
    case EVENT_END_OF_TURN:
        if (!card_event_is_about(player, card)) return 0;
        self.amount = 0;
        self.scratch2 = 0;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        self.amount = 0;
        self.scratch2 = 0;
        return 0;
    default: return 0;
    }
}

// Has no target, so it can always be cast. It watches the lands of both players, its controller's
// included.
int card_124(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // Positive when g_other_player has more lands than g_active_player: 5 against 3 gives 24 *
        // 2 = 48.
        if (card_event_is_about(player, card))
            g_ai_modifier += 24 * (g_basiclandtypes_controlled[g_other_player][COLOR_ANY] -
                                   g_basiclandtypes_controlled[g_active_player][COLOR_ANY]);
        return 0;
    case EVENT_TAPPED:
        // g_produced_mana_color is -1 when the tap made no mana, so a land tapped for another
        // reason does no damage.
        if (is_in_play(player, card) && g_produced_mana_color != -1 && subject_is_land())
            damage_player(g_affected_card_controller, 1, player, card);
        return 0;
    default: return 0;
    }
}

// The extra mana is handled twice: EVENT_DECLARE_MANA counts it among the mana a player could
// make, and EVENT_TAPPED produces it. The two must agree, or the mana counted as available would
// differ from the mana received.
int card_126(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 48;
        return 0;
    case EVENT_DECLARE_MANA: {
        if (!is_in_play(player, card)) return 0;
        const CardInstance* land = card_instance_at(g_affected_card_controller, g_affected_card);
        // A tapped land cannot be tapped for mana now, so it declares no extra mana.
        if (land == nullptr || !(card_instance_type(*land) & CARD_TYPE_LAND) || (land->state & STATE_TAPPED) ||
            !is_in_play(g_affected_card_controller, g_affected_card))
            return 0;
        // If one of the low seven bits is set, mana_color is passed on whole as a mask; otherwise
        // it is first converted to a single colour.
        if (land->mana_color & 0x7f)
            declare_mana_available_hex(g_affected_card_controller, land->mana_color, 1);
        else
            declare_mana_available(g_affected_card_controller, single_color_test_bit_to_color_t(land->mana_color), 1);
        return 0;
    }
    case EVENT_TAPPED:
        if (is_in_play(player, card) && g_produced_mana_color != -1 && subject_is_land())
            produce_mana(g_affected_card_controller, g_produced_mana_color, 1);
        return 0;
    default: return 0;
    }
}

// The land type is worked out anew on each call, so a changed colour word alters both the score
// and the lands that give life.
int card_112(int player, int card, int event)
{
    const int grove = get_hacked_color(player, card, COLOR_GREEN);
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
    case EVENT_SIMULATED_TURN_END:
        if ((event == EVENT_CAST && card_event_is_about(player, card)) ||
            (event == EVENT_SIMULATED_TURN_END && is_in_play(player, card)))
            g_ai_modifier += 24 * lands_of_type(g_active_player, grove) + 24;
        return 0;
    case EVENT_TAPPED:
        // Only the opponent's lands count, and any tap will do: unlike card_124, this does not ask
        // whether mana was produced.
        if (is_in_play(player, card) && g_affected_card_controller == 1 - player &&
            card_has_basic_land_type(g_affected_card_controller, g_affected_card, grove))
            gain_life(player, 1);
        return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kManaEnchantmentBehaviours[] = {
    {"card_100", card_100}, {"card_120", card_120}, {"card_496", card_496}, {"card_108", card_108},
    {"card_124", card_124}, {"card_126", card_126}, {"card_112", card_112},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern makes this one visible
// to other translation units.
extern const CardBehaviourFamily g_enchantments_mana_behaviours =
    card_behaviour_family("enchantments_mana", kManaEnchantmentBehaviours);
