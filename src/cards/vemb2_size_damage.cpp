/*
 * Handles the events of ten creatures, most of which change size or deal damage, and registers the
 * handlers in one table. Size either is answered afresh on a power or toughness query or is kept
 * in the instance's amount, bonus fields or a linked effect. Abilities run in two steps:
 * activation pays, picks targets and stores them, and resolution reads them back, finding the
 * source through g_card_on_stack and its controller. A failed or cancelled step sets
 * g_spell_fizzled. The elder and its mirror are two instances linked through their source fields,
 * so both links must be kept in step whenever one of them is made, moved or removed.
 */
#include "cards/vemb2_size_damage.h"

#include <bit>
#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/utility.h"
#include "cards/utility_card_rows.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int LAND_FEN = 1;
constexpr int LAND_GROVE = 3;
constexpr int LAND_CRAG = 4;
constexpr uint32_t LASTING = 0x20;
// The tracker's size effect: the opponent's permanents whose row type shares a bit with the amount (artifacts).
constexpr int TRACKER_OPTIONS = COUNT_CARDS_BY_TYPE | (COUNT_KIND_CARDS << COUNT_KIND_SHIFT) | COUNT_OPPONENT |
                                COUNT_ANSWERS_POWER | COUNT_ANSWERS_TOUGHNESS;
// Contains the LASTING bit, 0x20. It is assigned whole to the tracker's flags, so a bit the effect
// needs has to be listed here.
constexpr uint32_t TRACKER_EFFECT_FLAGS = 0x10020;
constexpr uint32_t NOT_READY_TO_BOOST = STATE_TAPPED | STATE_ATTACKING | STATE_SUMMONING_SICK2;

// The land word is passed through get_hacked_color for this card at each call, so a changed word
// takes effect at once. The 1 to 5 test must come before the lookup because the type indexes
// g_basiclandtypes_controlled.
bool has_land_of(int player, int card, int land_word)
{
    const int type = get_hacked_color(player, card, land_word);
    return type >= 1 && type <= 5 && g_basiclandtypes_controlled[player][type] > 0;
}

// A static size bonus of the card itself.
void own_size(int player, int card, int event, int power, int toughness)
{
    // Nothing is stored: the bonus is added to the answer of the query being made, so it ends as
    // soon as the caller's condition fails.
    if (event == EVENT_POWER && card_event_is_about(player, card)) g_event_result += power;
    if (event == EVENT_TOUGHNESS && card_event_is_about(player, card)) g_event_result += toughness;
}

// Both outputs are filled before the test, so callers must go by the return value. With no stored
// target the validation is skipped, and either kind of failure marks the ability as fizzled.
bool target_still_legal(int player, int card, const TargetDescription& d, int& target_player, int& target_card)
{
    const CardInstance& self = global_card_instances[player][card];
    target_player = self.targets[0].player;
    target_card = self.targets[0].card;
    if (self.target_count == 0 || !validate_target(target_player, target_card, nullptr, d)) {
        g_spell_fizzled = 1;
        return false;
    }
    return true;
}

// The frame of the tap abilities that pick one creature: 115, 109, 114 (acting through act), 144.
int tap_on_creature(int player, int card, int event, const char* section, const TargetDescription& choice,
                    const TargetDescription& resolution, void (*act)(int target_player, int target_card))
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return card_untapped_and_able(self) && target_available(nullptr, 0, choice) ? 1 : 0;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, section);
        int out[2] = {-1, -1};
        // A slot of -1 does not name a creature, so that answer is treated like a cancelled pick.
        if (!select_target_by_description(choice, g_text_lines[0], 1, out) || out[1] == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Storing and tapping come after the pick, which leaves the card untapped when the pick is
        // cancelled.
        card_store_single_target(self, out[0], out[1]);
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        // The target may have changed since activation, so it is checked again with the resolution
        // description. The source's targets are cleared whether or not act ran.
        if (target_still_legal(player, card, resolution, tp, tc)) act(tp, tc);
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

void destroy(int target_player, int target_card)
{
    kill_card(target_player, target_card, KILL_RULE);
}

// The bonus sits on a separate pump effect attached to the target, not on the creature itself.
// That effect is created in the array of the source's controller, which is why the slot is looked
// up there; with no free slot there is no boost.
void boost(int target_player, int target_card)
{
    const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP, target_player,
                                          target_card);
    if (slot == -1) return;
    global_card_instances[g_card_on_stack_controller][slot].power_bonus = 1;
    global_card_instances[g_card_on_stack_controller][slot].toughness_bonus = 1;
}

// ---- the wall that grows with red mana ----

void wall_activate(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    if (!has_mana(player, COLOR_RED, 1)) {
        g_spell_fizzled = 1;
        return;
    }
    int x = 1;
    if (player == g_current_player) {
        charge_mana(player, COLOR_RED, -1);
        x = g_x_value;
        // An X of 0 would buy nothing, so it counts as a cancelled activation.
        if (g_spell_fizzled != 1 && x < 1) g_spell_fizzled = 1;
    } else {
        charge_mana(player, COLOR_RED, 1);
    }
    if (g_spell_fizzled == 1) {
        // Clears X so that a failed payment leaves no earlier value behind for a later resolution
        // to read.
        self.scratch2 = 0;
        return;
    }
    self.scratch2 = x;
    card_store_single_target(self, player, card);
    // An amount of 0 means no boost is running yet, and the marker asks wall_resolve to create the
    // pump effect. With a boost already running, amount is not 0, so further activations add to it
    // without creating a second effect.
    if (self.amount == 0) self.amount = POWER_UP_FOLLOWS_SOURCE;
}

// X is read from the resolving instance, but the boost is written to the source the ability came
// from. If that source can no longer be found, nothing happens.
void wall_resolve(int player, int card)
{
    CardInstance* source = ability_source_or_cancel();
    if (source == nullptr) return;
    const int x = global_card_instances[player][card].scratch2;
    // Toughness is held in the second byte: X = 3 adds 0x300, which is +0/+3, and a later X = 2
    // brings the amount to 0x500, or +0/+5.
    source->amount += (x << 8) & 0xffff;
    source->target_count = 0;
    source->abilities |= ABILITY_MARK_TOUGHNESS;
    if (source->amount & POWER_UP_FOLLOWS_SOURCE) {
        // The marker moves from the wall to the new effect, so the next resolution does not find
        // it here and creates no further effect.
        source->amount &= ~POWER_UP_FOLLOWS_SOURCE;
        const int slot = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP,
                                              g_card_on_stack_controller, g_card_on_stack);
        if (slot != -1) global_card_instances[g_card_on_stack_controller][slot].amount |= POWER_UP_FOLLOWS_SOURCE;
    }
}

// ---- the sparkcaller ----

TargetDescription second_damage_description(int chooser, int source_player, int source_card)
{
    TargetDescription d = make_target_description(chooser, 2, 2, TARGET_KIND_IN_PLAY | TARGET_KIND_PLAYERS,
                                                  CARD_TYPE_CREATURE);
    // Protections against the source rule out creatures as choices, just as
    // choose_card_287_auto_target skips them.
    d.forbidden_abilities = get_protections_from(source_player, source_card);
    return d;
}

// Deals the controller's chosen damage first and then lets the opponent place the second point.
// The second choice is therefore made after the first damage has been dealt.
void sparkcaller_resolve(int player, int card)
{
    deal_damage_to_selected_target(player, card, EVENT_RESOLVE_ABILITY, 1);
    const int source_player = g_card_on_stack_controller;
    const int source_card = g_card_on_stack;
    int out[2] = {-1, -1};
    bool picked = false;
    // The opponent gets a prompt when the computer controls the ability in a real duel and
    // g_duel_network_state is not 1. Otherwise the choice is automatic.
    if (player == g_other_player && !duel_in_simulation() && g_duel_network_state != 1) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_287");
        picked = select_target_by_description(second_damage_description(1 - player, source_player, source_card),
                                              g_text_lines[0], 1, out) &&
                 (out[0] == 0 || out[0] == 1);
    } else {
        // The victim passed is player, the ability's own controller, because this choice belongs
        // to the opponent.
        choose_card_287_auto_target(source_player, source_card, player, out);
        picked = true;
        // The dialog uses the second prompt line, so it is shown when the load reports more than
        // one line.
        if (load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_287") > 1)
            card_dialog(1 - player, player, card, out[0], out[1], g_text_lines[1], 0);
    }
    if (picked) {
        // A slot of -1 stands for the player rather than a creature. If a prompted pick was
        // declined, no second damage is dealt.
        if (out[1] == -1)
            damage_player(out[0], 1, source_player, source_card);
        else
            damage_creature(out[0], out[1], 1, source_player, source_card);
    }
    card_clear_source_targets();
}

// ---- the elder and its mirror ----

bool is_mirror(const CardInstance& instance)
{
    return instance.internal_card_id == g_duel_generated_internal_card_id_25;
}

// The elder's mirror in the other player's array, when its slot still holds it.
CardInstance* mirror_of(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    CardInstance* mirror = card_source_instance(self);
    // The link is checked in both directions, because the slot may by now hold a different card or
    // the mirror of another elder.
    if (mirror == nullptr || !is_mirror(*mirror) || mirror->source_player != player || mirror->source_card != card)
        return nullptr;
    return mirror;
}

// Takes a slot in the other player's array, turns it into an in-play card and links the two
// instances to each other. If no slot is free the elder stays in play without a mirror.
void make_mirror(int player, int card)
{
    const int other = 1 - player;
    const int slot = add_card_to_hand(other, g_duel_generated_internal_card_id_25);
    if (slot == -1) return;
    CardInstance& elder = global_card_instances[player][card];
    CardInstance& mirror = global_card_instances[other][slot];
    mirror.state |= STATE_IN_PLAY;
    // The owner bit follows the elder's side, not the array the mirror stands in: for an elder of
    // player 1 the mirror is in array 0 with the bit set.
    mirror.state = player == 1 ? (mirror.state | STATE_OWNER_IS_PLAYER1) : (mirror.state & ~STATE_OWNER_IS_PLAYER1);
    mirror.source_player = static_cast<uint8_t>(player);
    mirror.source_card = card;
    mirror.flags |= LASTING;
    // The computer's mirror is for its own use, by its search: the player reads the elder itself and sees the mirror
    // only when asking for hidden effect cards. The player's mirror stays in view: it is the card the player clicks
    // to use the computer's elder.
    if (other == g_other_player) mirror.flags |= FLAG_HIDDEN_EFFECT;
    mirror.display_id = card_valid_row(elder.internal_card_id)
                            ? static_cast<uint32_t>(global_cards_data[elder.internal_card_id].card_id) & 0xffffu
                            : 0;
    mirror.color = elder.color;
    // This half of the link is what mirror_of and remove_mirror follow, and the mirror's half is
    // what elder_resolve follows.
    elder.source_player = static_cast<uint8_t>(other);
    elder.source_card = slot;
}

// The link is copied, then cut, and the mirror is killed last, so events raised by the kill no
// longer find a mirror. A second call finds none either and does nothing, which lets two event
// paths call this.
void remove_mirror(int player, int card)
{
    CardInstance& elder = global_card_instances[player][card];
    const int mirror_player = elder.source_player;
    const int mirror_card = elder.source_card;
    if (mirror_of(player, card) == nullptr) return;
    elder.source_player = 255;
    elder.source_card = -1;
    kill_card(mirror_player, mirror_card, KILL_REMOVE);
}

void elder_resolve(int player)
{
    int source_player = g_card_on_stack_controller;
    int source_card = g_card_on_stack;
    // When the mirror was used, its link leads back to the elder, which becomes the source of the
    // damage. If the elder's place is no longer valid, no damage is dealt.
    if (const CardInstance* stand_in = card_ability_source(); stand_in != nullptr && is_mirror(*stand_in)) {
        source_player = stand_in->source_player;
        source_card = stand_in->source_card;
    }
    if (!duel_valid_card(source_player, source_card)) return;
    damage_player(1 - player, 1, source_player, source_card);
    damage_player(player, 1, source_player, source_card);
    // The flyers are visited after both players have been damaged, and the elder is passed along
    // as the caller so that the visitor can name it as the source.
    dispatch_function_to_all_cards_in_play(source_player, source_card, card_439_damage_flyer, -1);
}

}  // namespace

// The size of the grove count does not matter: one grove or three give the same +1/+2.
int card_039(int player, int card, int event)
{
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && has_land_of(player, card, LAND_GROVE))
        own_size(player, card, event, 1, 2);
    return 0;
}

int card_042(int player, int card, int event)
{
    switch (event) {
    case EVENT_POWER:
    case EVENT_TOUGHNESS:
        if (has_land_of(player, card, LAND_FEN)) own_size(player, card, event, 1, 1);
        return 0;
    case EVENT_ACTIVATE:
    case EVENT_RESOLVE_ABILITY:
    case EVENT_CAN_ACTIVATE:
    case EVENT_RESTORE_RECORDED_TARGET: return generic_regeneration_ability(player, card, event, COLOR_BLACK, 1);
    case EVENT_UNTAP_COST_PAID: {
        const int fen = get_hacked_color(player, card, LAND_FEN);
        // The demand is raised for whatever type the land word currently maps to, and a result
        // outside 1 to 5 adds nothing.
        if (fen >= 1 && fen <= 5) g_ai_mana_demand_by_color[player][fen] += 2;
        return 0;
    }
    default: return 0;
    }
}

// The boost lives in amount and the paid X in scratch2. Both are cleared when the wall is cast and
// when the turn ends, so the first activation of the next turn starts a new pump effect.
int card_035(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
    case EVENT_AI_PUMP_TOUGHNESS: return has_mana(player, COLOR_RED, 1);
    case EVENT_ACTIVATE: wall_activate(player, card); return 0;
    case EVENT_RESOLVE_ABILITY: wall_resolve(player, card); return 0;
    case EVENT_UNTAP_COST_PAID: g_ai_mana_demand_by_color[player][COLOR_RED] += 1; return 0;
    case EVENT_SPEND_BEFORE_BURN:
        if (g_raw_mana_available[player][COLOR_RED] > 0) g_event_result |= 1;
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_code(0); return 0;
    case EVENT_SIMULATED_TURN_END: {
        const int crags = g_basiclandtypes_controlled[player][get_hacked_color(player, card, LAND_CRAG)];
        // The simulated turn is scored by crags: with 3 of them the modifier moves by 12 * 4 = 48,
        // upwards for the computer and downwards for its opponent. The added 1 gives 12 even
        // without a crag.
        g_ai_modifier += (player == g_other_player ? 12 : -12) * (crags + 1);
        self.amount = 0;
        self.scratch2 = 0;
        return 0;
    }
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        [[fallthrough]];
    case EVENT_END_OF_TURN:
        self.amount = 0;
        self.scratch2 = 0;
        return 0;
    default: return 0;
    }
}

// Works in two steps: on EVENT_WANTS_TO_ACT it volunteers, and on EVENT_ACT_NOW it grows. If no
// creature died it does not volunteer.
int card_277(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int died = g_duel_summary[SUMMARY_CREATURES_DIED];
    const bool offered = g_trigger_condition == TRIGGER_TURN_ENDS && card_event_is_about(player, card) &&
                         g_current_turn == player && died != 0;
    if (event == EVENT_WANTS_TO_ACT && offered) {
        g_event_result |= 2;
    } else if ((event == EVENT_ACT_NOW && offered) || (event == EVENT_SIMULATED_TURN_END && died != 0)) {
        // The counters record the growth and the bonus fields supply it, so both must change by
        // the same number: 3 deaths give 3 counters and +3/+3. A simulated turn end comes here
        // directly, without the trigger test.
        add_special_counters(player, card, died);
        self.power_bonus = static_cast<int16_t>(self.power_bonus + (died & 0xffff));
        self.toughness_bonus = static_cast<int16_t>(self.toughness_bonus + (died & 0xffff));
        self.abilities |= ABILITY_MARK_POWER | ABILITY_MARK_TOUGHNESS;
    }
    return 0;
}

// The size is worked out by a lasting effect created when the card resolves. That effect reads the
// type mask from amount and the counting options from scratch2.
int card_376(int player, int card, int event)
{
    if (event != EVENT_RESOLVE) return 0;
    const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_1a, player, card);
    if (slot == -1) return 0;
    CardInstance& effect = global_card_instances[player][slot];
    effect.amount = CARD_TYPE_ARTIFACT;
    effect.scratch2 = TRACKER_OPTIONS;
    effect.flags = TRACKER_EFFECT_FLAGS;
    CardInstance& self = global_card_instances[player][card];
    // Links the card to its tracker effect, which stands in the same player's array.
    self.source_player = static_cast<uint8_t>(player);
    self.source_card = slot;
    return 0;
}

int card_292(int player, int card, int event)
{
    if (event == EVENT_AI_PUMP_POTENTIAL) {
        if (!(global_card_instances[player][card].state & NOT_READY_TO_BOOST)) {
            // The potential has separate entries for power and toughness: for player 1 they are 1
            // and 3. A creature that is tapped, attacking or summoning sick adds nothing.
            g_global_stats_bonus[player] += 1;
            g_global_stats_bonus[2 + player] += 1;
        }
        return 0;
    }
    // The pick and the later check differ in the whose_computer argument alone: player for the
    // pick, 2 for the check.
    return tap_on_creature(player, card, event, "CARD_292", card_target_description(player, card, 2, player, CARD_TYPE_CREATURE),
                           card_target_description(player, card, 2, 2, CARD_TYPE_CREATURE), boost);
}

int card_287(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return card_untapped_and_able(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_287");
        // The card is tapped only once a target was chosen, so a cancelled choice leaves it ready.
        if (select_damage_target(player, card)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: sparkcaller_resolve(player, card); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(1); return 0;
    default: return 0;
    }
}

// Starts with the victim itself as the answer and replaces it with the best creature that one
// damage would kill. For example, a tapped flyer that is also a mana source, with no other
// ability, scores 3 + 1 + 1 = 5.
int choose_card_287_auto_target(int source_player, int source_card, int victim, int* out)
{
    if (out == nullptr) return 0;
    out[0] = victim;
    out[1] = -1;
    if (victim != 0 && victim != 1) return 0;
    const uint32_t protections = static_cast<uint32_t>(get_protections_from(source_player, source_card));
    int best = -1;
    for (int c = 0; c < g_active_cards_count[victim]; ++c) {
        if (!is_in_play(victim, c) || !(card_type_of(victim, c) & CARD_TYPE_CREATURE)) continue;
        const CardInstance& creature = global_card_instances[victim][c];
        // Exactly one point must be left: a 2-toughness creature with 1 damage qualifies, an
        // undamaged one does not.
        if (creature.toughness - creature.damage != 1) continue;
        // The mark bits are removed so that they are neither taken for a protection nor counted as
        // abilities in the score.
        const uint32_t abilities = creature.abilities & ~ABILITY_MARKS_ALL;
        if (abilities & protections) continue;
        const CardData& row = global_cards_data[creature.internal_card_id];
        const int color = single_color_test_bit_to_color_t(row.colors);
        // A creature that could regenerate is passed over while its controller has one mana of its
        // colour, since the damage would probably be wasted.
        if ((abilities & ABILITY_REGENERATION) && has_mana(victim, color, 1)) continue;
        int score = (creature.state & STATE_TAPPED) ? 3 : 0;
        if (row.flags & ROW_FLAG_ACTIVATED_INSTANT) score += 2;
        if (row.flags & CARD_FLAG_MANA_SOURCE) score += 1;
        score += std::popcount(abilities);
        // Because best starts at -1, even a creature scoring 0 is preferred to the player. On a
        // tie the earlier slot stays.
        if (score > best) {
            best = score;
            out[1] = c;
        }
    }
    return 0;
}

// One description serves for both steps, so the target must still count as a wall when the ability
// resolves.
int card_296(int player, int card, int event)
{
    TargetDescription wall = card_target_description(player, card, 2, 2, CARD_TYPE_CREATURE);
    wall.special_flags |= TARGET_SPECIAL_WALL;
    return tap_on_creature(player, card, event, "CARD_296", wall, wall, destroy);
}

int card_261(int player, int card, int event)
{
    TargetDescription choice = card_target_description(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
    choice.special_flags |= TARGET_SPECIAL_SUBTYPE_5_OR_6;
    TargetDescription resolution = choice;
    // The recheck keeps the subtype condition and relaxes whose_computer alone.
    resolution.whose_computer = 2;
    return tap_on_creature(player, card, event, "CARD_261", choice, resolution, destroy);
}

int card_439_damage_flyer(int player, int card, int visited_player, int visited_card, int visited_internal_card_id)
{
    if (!card_valid_row(visited_internal_card_id) || !(global_cards_data[visited_internal_card_id].type & CARD_TYPE_CREATURE))
        return 0;
    // Flying is asked for through C_get_abilities rather than read from the card's row, while the
    // creature test above goes by the row's type.
    if (C_get_abilities(visited_player, visited_card, EVENT_ABILITIES, -1) & ABILITY_FLYING)
        damage_creature(visited_player, visited_card, 1, player, card);
    return 0;
}

// Elder and mirror share this handler. Paying works alike for both, with player being whoever
// holds the instance in their array, but making and removing a mirror is reserved to the elder.
int card_439(int player, int card, int event)
{
    if (!duel_valid_card(player, card)) return 0;
    CardInstance& self = global_card_instances[player][card];
    const bool mirror = is_mirror(self);
    if (mirror)
        if (const CardInstance* elder = card_source_instance(self)) self.color = elder->color;
    switch (event) {
    case EVENT_RESOLVE:
        // Without this test a resolving mirror would make a mirror of its own.
        if (!mirror) make_mirror(player, card);
        return 0;
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_GREEN, 1) ? 1 : 0;
    case EVENT_ACTIVATE: charge_mana(player, COLOR_GREEN, 1); return 0;
    case EVENT_RESOLVE_ABILITY: elder_resolve(player); return 0;
    case EVENT_LEAVES_PLAY:
        if (!mirror && card_event_is_about(player, card)) remove_mirror(player, card);
        return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        // A second way to clean up after a departing elder. It is offered while the mirror still
        // stands, so if EVENT_LEAVES_PLAY has already removed it, nothing is left to do.
        if (!mirror && g_trigger_condition == TRIGGER_LEAVES_PLAY && card_event_is_about(player, card) &&
            g_current_turn == player && g_trigger_cause_controller == player && g_trigger_cause == card &&
            mirror_of(player, card) != nullptr) {
            if (event == EVENT_WANTS_TO_ACT)
                g_event_result |= 2;
            else
                remove_mirror(player, card);
        }
        return 0;
    case EVENT_CONTROL_CHANGED:
        // The elder came over to the mirror's side: the mirror moves to the other side.
        if (mirror && card_event_is_about(self.source_player, self.source_card) && self.source_player == player) {
            // The link is copied first because the mirror's own slot is given up by the kill.
            // make_mirror then builds the new one opposite: an elder now with player 0 gets its
            // mirror in array 1.
            const int elder_player = self.source_player;
            const int elder_card = self.source_card;
            self.flags |= FLAG_LEAVE_WITHOUT_TRACE;
            kill_card(player, card, KILL_REMOVE);
            make_mirror(elder_player, elder_card);
        }
        return 0;
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kVemb2SizeDamageBehaviours[] = {
    {"card_039", card_039}, {"card_042", card_042}, {"card_035", card_035}, {"card_277", card_277},
    {"card_376", card_376}, {"card_292", card_292}, {"card_287", card_287}, {"card_296", card_296},
    {"card_261", card_261}, {"card_439", card_439},
};

}  // namespace

// The extern is needed because a const at namespace scope otherwise has internal linkage and could
// not be referred to from another source file.
extern const CardBehaviourFamily g_vemb2_size_damage_behaviours =
    card_behaviour_family("vemb2_size_damage", kVemb2SizeDamageBehaviours);
