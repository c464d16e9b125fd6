// The small pieces every creature with an activated or triggered ability of its own is written with: the
// computer's combat questions, whether the creature can use a tap ability, the pick of a target into the
// creature's first stored target, the check of that target when the ability resolves through its Activation
// proxy, the answer to a trigger offered to the creature's controller, and the computer's mana demand.
#pragma once

#include "cards/card_frame.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "data/global_strings.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_targeting.h"

// The computer's combat questions, sent to one card at a time.
constexpr int CREATURE_EVENT_PUMP_POWER = 57;      // by how much can its power still be raised now
constexpr int CREATURE_EVENT_PUMP_TOUGHNESS = 58;  // and its toughness
constexpr int CREATURE_EVENT_PUMP_ESTIMATE = 59;    // what it can do to the stats of the fight (g_global_stats_bonus)
constexpr int CREATURE_EVENT_ATTACKER_SCORE = 138;  // g_ai_score of an attacker
constexpr int CREATURE_EVENT_BLOCKER_SCORE = 139;   // g_ai_score of a blocker
constexpr int CREATURE_EVENT_COMBAT_ABILITIES = 140;  // the abilities the combat simulation assumes

constexpr uint32_t CREATURE_SICK = STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2;

// Untapped and not summoning sick: it may pay a tap cost.
inline bool creature_ready(const CardInstance& self)
{
    return !(self.state & (STATE_TAPPED | CREATURE_SICK));
}

// A description of cards in play: chosen by player, whose_human for the human's pick, whose_computer for the
// computer's, of the types, without the abilities that protect a target from (player, card).
inline TargetDescription creature_ability_target(int player, int card, int whose_human, int whose_computer,
                                                 int type_mask)
{
    TargetDescription d = make_target_description(player, whose_human, whose_computer, TARGET_KIND_IN_PLAY, type_mask);
    d.forbidden_abilities = get_protections_from(player, card);
    return d;
}

// The player picks a target of the description (the prompt is the first line the behaviour loaded): it becomes
// the card's only stored target, and the card is tapped when tap_self. 1 when picked; 0 and g_spell_fizzled 1
// when not.
inline int pick_ability_target(int player, int card, const TargetDescription& d, bool tap_self)
{
    int out[2] = {-1, -1};
    if (!select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out) ||
        (out[0] != 0 && out[0] != 1)) {
        g_spell_fizzled = 1;
        return 0;
    }
    CardInstance& self = global_card_instances[player][card];
    self.targets[0].player = out[0];
    self.targets[0].card = out[1];
    self.target_count = 1;
    if (tap_self) self.state |= STATE_TAPPED;
    return 1;
}

// At resolution (player, card is the proxy): 1 when its stored target still fits the description, now judged
// with either side open to it; 0 and g_spell_fizzled 1 when not.
inline int stored_target_still_legal(int player, int card, TargetDescription d)
{
    const CardInstance& self = global_card_instances[player][card];
    d.whose_human = 2;
    d.whose_computer = 2;
    if (self.target_count > 0 && validate_target(self.targets[0].player, self.targets[0].card, nullptr, d)) return 1;
    g_spell_fizzled = 1;
    return 0;
}

// The creature behind the proxy being resolved, or null when its slot holds no card any more.
inline CardInstance* ability_source()
{
    return card_instance_at(g_card_on_stack_controller, g_card_on_stack);
}

// The ability has resolved: its source keeps no target.
inline void clear_ability_source_target()
{
    if (CardInstance* source = ability_source()) source->target_count = 0;
}

// 126 of an ability that deals damage to its stored creature: the damage lands only while the target still fits
// the description; the source keeps no target afterwards either way.
inline void damage_stored_creature(int player, int card, const TargetDescription& d, int amount)
{
    const CardInstance& self = global_card_instances[player][card];
    if (stored_target_still_legal(player, card, d))
        damage_creature(self.targets[0].player, self.targets[0].card, amount, g_card_on_stack_controller, g_card_on_stack);
    clear_ability_source_target();
}

// The computer plans its mana for the colour this card spends.
inline void add_ai_mana_demand(int player, int color_index, int n)
{
    if ((player == 0 || player == 1) && color_index >= 0 && color_index < MANA_POOL_SLOTS)
        g_ai_mana_demand_by_color[player][color_index] += n;
}

// A trigger offered to the creature's own controller: on the offer (125) it asks to act, must (2) or may (1),
// when the condition holds; true when it is to act now (126, or the simulated end of turn 199 when
// with_simulated_end).
inline bool own_trigger_acts(int player, int card, int event, int trigger_code, bool condition, int wants = 2,
                             bool with_simulated_end = true)
{
    if (!condition) return false;
    if (event == EVENT_SIMULATED_TURN_END) return with_simulated_end;
    if (g_trigger_condition != trigger_code || !card_event_is_about(player, card) || g_current_turn != player)
        return false;
    if (event == EVENT_WANTS_TO_ACT) {
        g_event_result |= wants;
        return false;
    }
    return event == EVENT_ACT_NOW;
}

// The player's count of lands of a basic land type index (1-5; 7 all lands).
inline int lands_of_type(int player, int land_type)
{
    if ((player != 0 && player != 1) || land_type < 0 || land_type >= MANA_POOL_SLOTS) return 0;
    return g_basiclandtypes_controlled[player][land_type];
}
