/*
 * Makes colour wards and colour protection enchantments act, by answering the engine's events for
 * one card slot. A ward function reads its colour index and passes it to helper_ward, which picks
 * a creature at cast, attaches on resolution, then answers ability and cast queries and destroys
 * matching enchantments. The protection cards run through sigil, which charges mana, picks a
 * pending damage card and, when the ability resolves, sets its amount to 0. Results travel mostly
 * through the shared g_event_result, g_spell_fizzled and g_ai_modifier, not through return values.
 */
#include "cards/enchantments_wards.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_auras.h"
#include "cards/enchantments_shared_patterns.h"
#include "cards/instants_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int ARTIFACT_SOURCE_BIT = 0x40;

// ---- wards ----

// Destroys every enchantment of exactly the ward's colour attached to its creature, the ward itself apart;
// the answer of the event under way is left as it was.
void destroy_enchantments_of_colour(int player, int card, int mask)
{
    const CardInstance& self = global_card_instances[player][card];
    const int remembered = g_event_result;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            // kill_card may leave another value in g_event_result, so the saved answer is put back
            // before each slot and once more after the loops.
            g_event_result = remembered;
            if (p == player && c == card) continue;
            if (!is_in_play(p, c)) continue;
            const CardInstance& visited = global_card_instances[p][c];
            if (visited.attached_to_player != self.attached_to_player || visited.attached_to_card != self.attached_to_card)
                continue;
            // The whole colour value must equal the mask: with mask 2 an enchantment of colour 2
            // goes, while one of colour 6, which has a second colour, stays.
            if (visited.color != mask || !(card_instance_type(visited) & CARD_TYPE_ENCHANTMENT)) continue;
            if (visited.flags & FLAG_DYING) continue;
            kill_card(p, c, KILL_DESTROY);
        }
    g_event_result = remembered;
}

// The card being cast names the ward's creature: attached to it, or chosen as its target.
bool cast_on_warded_creature(const CardInstance& self, const CardInstance& subject)
{
    if (subject.attached_to_player == self.attached_to_player && subject.attached_to_card == self.attached_to_card)
        return true;
    // Targets count only while the subject is on the stack, so a choice still stored in a card
    // that has left it does not match.
    return (subject.state & STATE_ON_STACK) && subject.target_count > 0 &&
           subject.targets[0].player == static_cast<int>(self.attached_to_player) &&
           subject.targets[0].card == self.attached_to_card;
}

// Picks the creature and scores the choice for the computer. Without a pick the spell fizzles
// before any score is added.
void ward_cast(int player, int card, int color_index)
{
    load_card_prompt(CARD_PROMPTS_FILE, "ANY_WARD");
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    if (!select_target_creature_and_store(player, player, card)) {
        g_spell_fizzled = 1;
        return;
    }
    const CardTargetPair target = self.targets[0];
    if (player == g_other_player && is_selected_target_already_attached(player, card)) g_ai_modifier -= 96;
    if (target.player == g_other_player) {
        // The score grows with the power the human side holds in the warded colour: with 4 of it
        // and a target of power 2, (3 * 4 + 3) * 2 adds 30. An index outside 0 to 7 counts as no
        // power, which also keeps the array read in range.
        const int colour_power = color_index >= 0 && color_index < 8 ? g_creature_power_by_color[g_active_player][color_index] : 0;
        g_ai_modifier += (3 * colour_power + 3) * C_get_abilities(target.player, target.card, EVENT_POWER, -1);
    } else {
        g_ai_modifier -= 96;
    }
}

// ---- colour protection ----

struct Sigil {
    int source_bits;  // the colour bit of the damage's source (0x40: an artifact)
    int cost;
};

// Pending damage is itself a card in play, of the row g_damage_card_internal_card_id, so ordinary
// targeting can find it. The filters here, in damage_target_valid and in the pick made by sigil
// must stay alike, or the ability could be offered with nothing to pick.
int damage_target_available(int player, const Sigil& sigil)
{
    return real_target_available(nullptr, 0, player, 2, 2, TARGET_KIND_IN_PLAY, 0, 0, 0, 0, sigil.source_bits, 0,
                                 g_damage_card_internal_card_id, -1, -1, -1, TARGET_SPECIAL_ATTACHED_TO_CHOOSER, 0, 0);
}

int damage_target_valid(int player, CardTargetPair target, const Sigil& sigil)
{
    if (target.player != 0 && target.player != 1) return 0;
    return C_real_validate_target(target.player, target.card, nullptr, player, 2, 2, TARGET_KIND_IN_PLAY, 0, 0, 0, 0,
                                  sigil.source_bits, 0, g_damage_card_internal_card_id, -1, -1, -1,
                                  TARGET_SPECIAL_ATTACHED_TO_CHOOSER, 0, 0);
}

int sigil(int player, int card, int event, const Sigil& sigil, int ai_hint)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // The hint is added only while the count of this row is 0, so a further copy earns the
        // computer nothing.
        if (card_event_is_about(player, card) && count_permanents_by_internal_card_id(player, self.internal_card_id, player) == 0)
            g_ai_modifier += ai_hint;
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (!(g_land_can_be_played & TURN_PREVENTION_WINDOW)) return 0;
        return has_mana_w_global_cost_mod(player, card, COLOR_ANY, sigil.cost) && damage_target_available(player, sigil)
                   ? 99
                   : 0;
    case EVENT_ACTIVATE: {
        if (self.state & STATE_ON_STACK) return 0;
        // Payment comes before the pick; if it sets g_spell_fizzled, the activation ends with no
        // target asked for.
        charge_mana_w_global_cost_mod(player, card, COLOR_COLORLESS, sigil.cost);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_138");
        self.target_count = 0;
        int out[2] = {-1, -1};
        const int picked =
            C_real_select_target(player, 2, 2, TARGET_KIND_IN_PLAY, 0, 0, 0, 0, sigil.source_bits, 0,
                                 g_damage_card_internal_card_id, -1, -1, -1, TARGET_SPECIAL_ATTACHED_TO_CHOOSER, 0, 0,
                                 g_text_lines[0], 1, out);
        keep_picked_target(self, picked, out);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        // The ability's own instance holds the chosen target, while the permanent it came from
        // gives the player to validate for and has its target count cleared afterwards.
        const CardTargetPair source = ability_source_of(player, card);
        const CardTargetPair target = self.targets[0];
        // The damage is validated again here, since it may have changed or gone after it was
        // picked. Cancelling sets its amount to 0 and leaves the damage card in place.
        if (self.target_count > 0 && damage_target_valid(source.player, target, sigil)) {
            CardInstance& damage = global_card_instances[target.player][target.card];
            if (damage.amount != 0) damage.amount = 0;
        } else {
            g_spell_fizzled = 1;
        }
        global_card_instances[source.player][source.card].target_count = 0;
        return 0;
    }
    default: return 0;
    }
}

// Halved creature power rounds down before the lands are added: power 5 and 3 lands give 24 * (2 +
// 3) = 120. An index outside 0 to 7 gives 0.
int colour_sigil_hint(int color_index)
{
    if (color_index < 0 || color_index > 7) return 0;
    const int human = g_active_player;
    return 24 * (g_creature_power_by_color[human][color_index] / 2 + g_basiclandtypes_controlled[human][color_index]);
}

}  // namespace

// Runs the steps in a fixed order: cast, attach, check that the slot still holds a card, then the
// standing effects. The destruction step follows on every event but EVENT_CAN_CAST, so a matching
// enchantment that arrives later is caught at the next event.
int helper_ward(int player, int card, int event, int color_index)
{
    if (event == EVENT_CAN_CAST) return enchantment_target_available(player, card, CARD_TYPE_CREATURE);
    CardInstance& self = global_card_instances[player][card];
    // An index outside 0 to 7 gives mask 0, which turns off both the destruction and the colour
    // tests below.
    const int mask = color_index >= 0 && color_index < 8 ? 1 << color_index : 0;
    if (event == EVENT_CAST && card_event_is_about(player, card)) ward_cast(player, card, color_index);
    if (event == EVENT_RESOLVE) enchantment_attach_or_fizzle(player, card, CARD_TYPE_CREATURE);
    // A ward that could not attach may have left its slot, so the slot is read again before its
    // fields are used.
    if (global_card_instances[player][card].internal_card_id == -1) return 0;
    if (self.attached_to_card != -1 && self.attached_to_player != 255 && mask != 0)
        destroy_enchantments_of_colour(player, card, mask);
    const bool entering = (self.state & STATE_ON_STACK) != 0;
    // Relies on the protection bits following one another in colour index order from black at 1:
    // index 3 shifts ABILITY_PROTECTION_BLACK two places. A ward still on the stack grants
    // nothing.
    if (event == EVENT_ABILITIES && card_event_is_about_attached(self) && !entering && color_index >= 1 &&
        color_index <= 5)
        g_event_result |= static_cast<int>(ABILITY_PROTECTION_BLACK << (color_index - 1));
    if (event == EVENT_CAST && !card_event_is_about(player, card) && !entering && self.attached_to_card != -1) {
        const CardInstance* subject = card_instance_at(g_affected_card_controller, g_affected_card);
        // One shared colour bit is enough here, unlike the exact match used for destruction, so a
        // spell of two colours also gets the answer 1.
        if (subject != nullptr && (subject->color & mask) && cast_on_warded_creature(self, *subject)) g_event_result = 1;
    }
    if (event == EVENT_SIMULATED_TURN_END && g_current_phase == PHASE_CLEANUP && is_in_play(player, card)) {
        int n = 0;
        for (int c = 0; c < g_active_cards_count[1 - player]; ++c)
            if (is_in_play(1 - player, c) && (global_card_instances[1 - player][c].color & mask)) ++n;
        // Two opposing cards of the colour add 24 * 2 + 24 = 72; none adds nothing.
        if (n != 0) g_ai_modifier += 24 * n + 24;
    }
    return 0;
}

// The colour index is read afresh on each event, so a changed colour word takes effect at the next
// one.
int card_130(int player, int card, int event)
{
    return helper_ward(player, card, event, get_sleighted_color(player, card, COLOR_BLACK));
}

int card_131(int player, int card, int event)
{
    return helper_ward(player, card, event, get_sleighted_color(player, card, COLOR_GREEN));
}

int card_132(int player, int card, int event)
{
    return helper_ward(player, card, event, get_sleighted_color(player, card, COLOR_BLUE));
}

int card_133(int player, int card, int event)
{
    return helper_ward(player, card, event, get_sleighted_color(player, card, COLOR_RED));
}

int card_134(int player, int card, int event)
{
    return helper_ward(player, card, event, get_sleighted_color(player, card, COLOR_WHITE));
}

// Turns the colour index into a source bit, index 3 giving 8, with a cost of 1 mana.
int helper_card_138(int player, int card, int event, int color_index)
{
    const int bits = color_index >= 0 && color_index < 8 ? 1 << color_index : 0;
    return sigil(player, card, event, Sigil{bits, 1}, colour_sigil_hint(color_index));
}

int card_138(int player, int card, int event)
{
    return helper_card_138(player, card, event, get_sleighted_color(player, card, COLOR_WHITE));
}

int card_139(int player, int card, int event)
{
    return helper_card_138(player, card, event, get_sleighted_color(player, card, COLOR_BLACK));
}

int card_140(int player, int card, int event)
{
    return helper_card_138(player, card, event, get_sleighted_color(player, card, COLOR_BLUE));
}

int card_141(int player, int card, int event)
{
    return helper_card_138(player, card, event, get_sleighted_color(player, card, COLOR_RED));
}

int card_142(int player, int card, int event)
{
    return helper_card_138(player, card, event, get_sleighted_color(player, card, COLOR_GREEN));
}

// Its source bit is fixed, so no colour word is read. The hint uses land counts 6 and 7 and half
// the power at colour index 0: 1 + 0 + 6 / 2 gives 24 * 4 = 96.
int card_354(int player, int card, int event)
{
    const int human = g_active_player;
    const int hint = 24 * (g_basiclandtypes_controlled[human][6] + g_basiclandtypes_controlled[human][7] +
                           g_creature_power_by_color[human][0] / 2);
    return sigil(player, card, event, Sigil{ARTIFACT_SOURCE_BIT, 2}, hint);
}

namespace {

const CardBehaviourEntry kWardBehaviours[] = {
    {"card_130", card_130}, {"card_131", card_131}, {"card_132", card_132}, {"card_133", card_133},
    {"card_134", card_134}, {"card_138", card_138}, {"card_139", card_139}, {"card_140", card_140},
    {"card_141", card_141}, {"card_142", card_142}, {"card_354", card_354},
};

}  // namespace

// A const at namespace scope is private to its source file in C++; extern makes this one visible
// to the code that gathers the families.
extern const CardBehaviourFamily g_enchantments_wards_behaviours =
    card_behaviour_family("enchantments_wards", kWardBehaviours);
