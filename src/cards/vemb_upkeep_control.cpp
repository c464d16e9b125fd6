/*
 * Gives seven creatures their event handlers, gathered in a behaviour table at the end. Upkeep
 * tasks are declared as triggers on EVENT_CAN_ACTIVATE and carried out on EVENT_UPKEEP_NOT_PAID,
 * while upkeep prices are declared first, settled on EVENT_UPKEEP_COST_PAID and, where a penalty
 * exists, punished on EVENT_UPKEEP_NOT_PAID. Between events a card remembers its progress in its
 * own amount: a handled bit, a count of settled prices, or the slot of a control effect. The
 * simulated turn end applies or scores the coming upkeep in advance, so that the computer's search
 * reckons with it.
 */
#include "cards/vemb_upkeep_control.h"

#include <bit>
#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/enchantments_control.h"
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
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

// Land types as get_hacked_color takes them and as g_basiclandtypes_controlled is indexed.
// Handlers pass the isle and the grove through get_hacked_color first, so a changed land word on
// the card changes which land counts.
constexpr int LAND_FEN = 1;
constexpr int LAND_ISLE = 2;
constexpr int LAND_GROVE = 3;
constexpr int SOUND_GIVEN_UP = 15;
constexpr int SOUND_CONTROL = 41;
constexpr uint32_t LASTING = 0x20;
// Bit of untap_status that card_433 clears when it is about to untap and sets again only when the
// untapping is chosen.
constexpr uint32_t UNTAP_WILL = 0x2;
// Rows 0 to 4 are the basic lands; select_ai_land_to_sacrifice values a land from row 5 on one
// point higher.
constexpr int BASIC_LAND_ROWS = 5;

// Strips the marks kept in the same field, so that neither the protection test nor the count of
// abilities in select_card_256_target takes them for abilities.
uint32_t ability_bits(const CardInstance& instance)
{
    return instance.abilities & ~ABILITY_MARKS_ALL;
}

bool upkeep_turn_of(int player)
{
    return player == g_current_player && player == g_event_player;
}

// 133 of an upkeep price that is paid without asking: due once, on its controller's turn.
void declare_price(int player, int card)
{
    // The amount is raised once the price is settled, by devourer_upkeep or card_368, and goes
    // back to 0 at the end of the turn. Until then a repeated declaration finds it nonzero and
    // asks for nothing.
    CardInstance& self = global_card_instances[player][card];
    if (card_event_is_about(player, card) && self.amount == 0 && player == g_current_player && player == g_event_player)
        self.cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_FORCED;
}

// The forecasts made on EVENT_SIMULATED_TURN_END wait for the discard phase, so the same event in
// another phase applies no loss or score.
bool end_of_simulated_turn()
{
    return g_current_phase == PHASE_DISCARD;
}

int lands_in_play(int player)
{
    return g_basiclandtypes_controlled[player][COLOR_ANY];
}

// ---- the mammoth ----

TargetDescription grovewalk_description(int player, int card)
{
    TargetDescription d = card_target_description(player, card, 1 - player, 1 - player, CARD_TYPE_CREATURE);
    d.special_flags |= TARGET_SPECIAL_NOT_WALL;
    return d;
}

// Runs when the trigger resolves. The creature behind it is read from the stack globals, and the
// effect is created in its name, while the target description and the hacked land word come from
// the player and card passed in. The target is looked for again here, because the one that allowed
// the trigger may be gone by now.
void give_grovewalk(int player, int card)
{
    const int source_player = g_card_on_stack_controller;
    const int source_card = g_card_on_stack;
    if (!target_available(nullptr, 0, grovewalk_description(player, card))) return;
    int out[2] = {-1, -1};
    if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_256");
        if (!select_target_by_description(grovewalk_description(player, card), g_text_lines[0], 1, out)) out[1] = -1;
    } else {
        select_card_256_target(source_player, source_card, out);
    }
    // Covers both ways of choosing: a cancelled prompt and a computer pick that found no creature
    // each leave slot -1, and then no effect is created.
    if (out[1] == -1 || !duel_valid_card(out[0], out[1])) return;
    const int slot = create_legacy_effect(source_player, source_card, g_duel_generated_internal_card_id_1f, out[0], out[1]);
    if (slot == -1) return;
    CardInstance& effect = global_card_instances[source_player][slot];
    effect.amount = card_landwalk_bit(get_hacked_color(player, card, LAND_GROVE));
    effect.scratch2 = 1;
}

// ---- the devourer ----

TargetDescription own_land(int player)
{
    return make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND);
}

// Takes one land per upkeep. Without any land it only reports the price as unpaid through
// g_event_result; the death of the creature is left to the check at the top of card_271.
void devourer_upkeep(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    // Raised before anything can fail, so that an unpaid price also counts as settled and
    // declare_price does not ask again this turn.
    ++self.amount;
    if (lands_in_play(player) == 0 && !has_permanent_of_type(player, CARD_TYPE_LAND)) {
        g_event_result |= 1;
        return;
    }
    const int isle = get_hacked_color(player, card, LAND_ISLE);
    int out[2] = {-1, -1};
    bool picked = false;
    // Only a person at this machine is asked, and asked again after a cancelled or unsuitable
    // choice until the bound is reached. The simulation and the computer go straight to the
    // automatic pick below.
    if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_271");
        for (int ask = 0; !picked && !duel_question_bound_reached(player, ask, CARD_ASK_AGAIN_LIMIT); ++ask)
            picked = select_target_by_description(own_land(player), g_text_lines[0], 1, out) && out[0] == player &&
                     out[1] != -1;
    }
    // The land must go: the computer's choice, and the person's when the person never picks one.
    if (!picked && !select_ai_land_to_sacrifice(player, out, 0, 1 << isle)) {
        g_event_result |= 1;
        return;
    }
    card_play_sound(SOUND_GIVEN_UP);
    // The land's type is tested before kill_card, while the card still stands in its slot. The 3
    // damage follows only for the isle type; the land is given up either way. The automatic pick
    // passes 1 << isle as keep, 4 for type 2, so it prefers to spare such lands.
    if (card_has_basic_land_type(out[0], out[1], isle)) damage_player(player, 3, player, card);
    kill_card(out[0], out[1], KILL_SACRIFICE);
}

// ---- the thrallweaver ----

// The control effect the thrallweaver holds, when the slot it keeps still holds it.
CardInstance* held_control(int player, int card)
{
    // The slot number alone proves nothing, since a slot can come to hold another card. The
    // instance there must be a control effect, and the thrallweaver's source fields must name the
    // same slot as its amount; thrall_resolve writes all three together.
    const CardInstance& self = global_card_instances[player][card];
    CardInstance* effect = card_instance_at(player, self.amount);
    if (effect == nullptr || effect->internal_card_id != g_control_aura_special_internal_card_id) return nullptr;
    if (self.source_player != player || self.source_card != self.amount) return nullptr;
    return effect;
}

// Ends the hold. Slot and validity are read first, then the record is cleared, and only then is
// the effect killed: if the kill raises events for the thrallweaver, held_control already finds
// nothing and the release cannot run twice. Without a valid hold this merely resets the fields.
void let_go(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    const int slot = self.amount;
    const bool holding = held_control(player, card) != nullptr;
    self.amount = -1;
    self.source_player = 255;
    self.source_card = -1;
    if (holding) kill_card(player, slot, KILL_RULE);
}

// A creature of power at most the thrallweaver's power less one; with no power left, nothing is smaller.
TargetDescription thrall_description(int player, int card, int whose_computer)
{
    TargetDescription d = card_target_description(player, card, 2, whose_computer, CARD_TYPE_CREATURE);
    const int own_power = global_card_instances[player][card].power;
    // Power 3 gives a limit of 2, power 1 a limit of 0. Power 0 would also give 0 and admit
    // creatures of power 0, which are not smaller, so the callers test the thrallweaver's power
    // separately.
    d.power_limit = TARGET_AT_MOST | (own_power > 0 ? own_power - 1 : 0);
    return d;
}

// Without power, no creature is smaller than the thrallweaver.
bool has_thrall(int player, int card, int whose_computer)
{
    return global_card_instances[player][card].power > 0 &&
           target_available(nullptr, 0, thrall_description(player, card, whose_computer));
}

// True when staying tapped gains nothing: no valid hold, or the effect no longer attached to a
// card on its own side. Otherwise it untaps only for a better catch, an opposing creature stronger
// than the held one yet weaker than the thrallweaver. With power 4 and a held creature of 1, an
// opposing 3 is worth it; an opposing 1 or 4 is not.
bool computer_untaps_thrallweaver(int player, int card)
{
    const CardInstance* effect = held_control(player, card);
    if (effect == nullptr || effect->attached_to_player != player) return true;
    const CardInstance* held = card_attached_instance(*effect);
    if (held == nullptr) return true;
    const int own_power = global_card_instances[player][card].power;
    const int other = 1 - player;
    for (int c = 0; c < g_active_cards_count[other]; ++c) {
        if (!is_in_play(other, c) || !(card_type_of(other, c) & CARD_TYPE_CREATURE)) continue;
        const int power = global_card_instances[other][c].power;
        if (power < own_power && power > held->power) return true;
    }
    return false;
}

// Here card is the instance carrying the chosen target, while the thrallweaver itself is reached
// through the stack globals. If it is gone, nothing happens.
void thrall_resolve(int player, int card)
{
    CardInstance* source = card_ability_source();
    if (source == nullptr) return;
    const int source_player = g_card_on_stack_controller;
    const int source_card = g_card_on_stack;
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    // The target is checked against the thrallweaver's power as it is now, not as it was on
    // activation. If its power fell from 4 to 2 meanwhile, a creature of power 2 is no longer a
    // legal target and the ability fizzles.
    if (global_card_instances[player][card].target_count == 0 || source->power <= 0 ||
        !validate_target(target.player, target.card, nullptr, thrall_description(source_player, source_card, 2))) {
        g_spell_fizzled = 1;
        source->target_count = 0;
        return;
    }
    const int slot =
        create_legacy_effect(source_player, source_card, g_control_aura_special_internal_card_id, target.player, target.card);
    if (slot != -1) {
        CardInstance& effect = global_card_instances[source_player][slot];
        effect.source_player = 255;
        effect.source_card = -1;
        effect.flags |= LASTING;
        // The record is written before the conflict is settled and control moves, so held_control
        // already recognises the effect should either step raise events for the thrallweaver.
        CardInstance& weaver = global_card_instances[source_player][source_card];
        weaver.source_player = static_cast<uint8_t>(source_player);
        weaver.source_card = slot;
        weaver.amount = slot;
        if (resolve_control_aura_conflict(source_player, slot)) {
            effect.flags |= FLAG_HOLDS_CONTROL;
            // The description admits creatures of both sides, so the target may already be on the
            // right one; then the effect holds it without any move.
            if (target.player != source_player) {
                card_play_sound(SOUND_CONTROL);
                // Changing sides gives the creature a new slot. The effect must be attached to
                // that slot again, or held_control's users would read whatever stands in the old
                // one.
                const int moved = gain_control(target.player, target.card);
                CardInstance& now = global_card_instances[source_player][slot];
                now.attached_to_player = static_cast<uint8_t>(source_player);
                now.attached_to_card = moved;
            }
        }
    }
    if (CardInstance* weaver = card_ability_source()) weaver->target_count = 0;
}

}  // namespace

// The lowest score wins, and among equals the first slot. A plain untapped creature scores 0, a
// tapped one with a single ability 3 + 1 = 4. One that already has the landwalk scores at least 99
// + 1 = 100, its own bit being counted among the abilities, so it is picked only when nothing
// cheaper exists.
int select_card_256_target(int player, int card, int* out)
{
    if (out == nullptr) return 0;
    const int human = g_active_player;
    // Set before the first check that can fail, so that a caller who ignores the result still
    // reads slot -1 as no choice.
    out[0] = human;
    out[1] = -1;
    if (!duel_valid_card(player, card)) return 0;
    const uint32_t protections = static_cast<uint32_t>(get_protections_from(player, card));
    const int grovewalk = card_landwalk_bit(get_hacked_color(player, card, LAND_GROVE));
    int best = 0;
    for (int c = 0; c < g_active_cards_count[human]; ++c) {
        if (!is_in_play(human, c)) continue;
        const CardInstance& creature = global_card_instances[human][c];
        const CardData& row = global_cards_data[creature.internal_card_id];
        if (!(row.type & CARD_TYPE_CREATURE) || row.subtype == 0) continue;
        const uint32_t abilities = ability_bits(creature);
        if (abilities & protections) continue;
        int score = (abilities & static_cast<uint32_t>(grovewalk)) ? 99 : 0;
        if (creature.state & STATE_TAPPED) score += 3;
        if (row.flags & ROW_FLAG_ACTIVATED_INSTANT) score += 2;
        if (row.flags & CARD_FLAG_MANA_SOURCE) score += 1;
        score += std::popcount(abilities);
        if (out[1] == -1 || score < best) {
            out[1] = c;
            best = score;
        }
    }
    return 0;
}

// Scores each land and gives up the lowest, the first one on a tie. The small sum s measures its
// worth; prefer and keep then shift the score by ten, enough to outweigh s unless many cards are
// attached. A keep of 0 lowers all lands alike and so has no influence.
int select_ai_land_to_sacrifice(int player, int* out, int prefer, int keep)
{
    if (out == nullptr || (player != 0 && player != 1)) return 0;
    out[0] = player;
    out[1] = -1;
    const int other = 1 - player;
    const int slots = g_active_cards_count[0] > g_active_cards_count[1] ? g_active_cards_count[0] : g_active_cards_count[1];
    int best = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!is_in_play(player, c) || !(card_type_of(player, c) & CARD_TYPE_LAND)) continue;
        const CardInstance& land = global_card_instances[player][c];
        const int row = land.internal_card_id;
        int s = global_cards_data[row].subtype == CARD_SUBTYPE_DUAL_LAND ? 1 : 0;
        if (row >= BASIC_LAND_ROWS && row < g_card_count) ++s;
        // One loop serves both sides, hence the longer of the two counts and a separate bound
        // check for each. An opposing card attached to the land makes it cheaper to lose, an own
        // one dearer.
        for (int j = 0; j < slots; ++j) {
            if (j < g_active_cards_count[other] && is_in_play(other, j) &&
                global_card_instances[other][j].attached_to_player == player &&
                global_card_instances[other][j].attached_to_card == c)
                --s;
            if (j < g_active_cards_count[player] && is_in_play(player, j) &&
                global_card_instances[player][j].attached_to_player == player &&
                global_card_instances[player][j].attached_to_card == c)
                ++s;
        }
        // A land that makes black is worth more the fewer fens there are: with one fen it gains 1,
        // with four it loses 2.
        const int swamps = g_basiclandtypes_controlled[player][LAND_FEN];
        if ((land.mana_color & CARD_COLOR_BLACK) && swamps < 999) s += 2 - swamps;
        int score = s + 10;
        // For a black-making basic land with nothing attached, four fens, prefer 0 and a keep it
        // does not serve, s is -2 and the score -2 + 10 - 10 = -2. The same land serving keep
        // would score 8 and stay longer.
        if (land.mana_color & prefer) score -= 10;
        if (!(land.mana_color & keep)) score -= 10;
        if (out[1] == -1 || score < best) {
            out[1] = c;
            best = score;
        }
    }
    return out[1] != -1 ? 1 : 0;
}

// The trigger is declared only while a legal target exists, so an opponent without a suitable
// creature means no task at all. The effect itself happens in give_grovewalk.
int card_256(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (!card_upkeep_trigger_moment(self) || !upkeep_turn_of(player) ||
            !target_available(nullptr, 0, grovewalk_description(player, card)))
            return 0;
        return card_upkeep_trigger_declare(self);
    case EVENT_UPKEEP_COST_PAID: card_upkeep_trigger_paid(self); return 0;
    case EVENT_UPKEEP_NOT_PAID: give_grovewalk(player, card); return 0;
    // Only the handled bit is cleared, not the whole amount; this lets the trigger be declared
    // again at a later upkeep.
    case EVENT_END_OF_TURN: self.amount &= ~CARD_UPKEEP_HANDLED; return 0;
    case EVENT_CAST:
        if (card_event_is_about(player, card) && player == g_other_player) {
            int out[2] = {-1, -1};
            select_card_256_target(player, card, out);
            // A warning for the computer's own casting: the creature likely to gain the landwalk
            // could finish it in two hits. Power 6 against 12 life gives 12 >= 12 and costs 48
            // points; power 5 does not.
            if (const CardInstance* creature = card_instance_at(out[0], out[1]))
                if (creature->power * 2 >= g_life[g_other_player]) g_ai_modifier -= 48;
        }
        return 0;
    case EVENT_SIMULATED_TURN_END:
        // Landwalk matters only against a defender who controls such a land, so a controller
        // without one gives nothing away.
        if (end_of_simulated_turn() && g_basiclandtypes_controlled[player][get_hacked_color(player, card, LAND_GROVE)] == 0)
            g_ai_modifier += 96;
        return 0;
    default: return 0;
    }
}

int card_271(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool about_self = card_event_is_about(player, card);
    // Stands before the switch so that whichever event concerns the card can end it, and the event
    // is then not handled any further.
    if (about_self && is_in_play(player, card) && !has_permanent_of_type(player, CARD_TYPE_LAND)) {
        kill_card(player, card, KILL_RULE);
        return 0;
    }
    switch (event) {
    case EVENT_DECLARE_UPKEEP_COST: declare_price(player, card); return 0;
    case EVENT_UPKEEP_COST_PAID: devourer_upkeep(player, card); return 0;
    case EVENT_CAST:
        if (card_event_is_about(player, card) && lands_in_play(player) <= 1) g_ai_modifier -= 96;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        if (end_of_simulated_turn() && player != g_current_player && player == g_other_player) {
            // The simulation's dark view of the coming upkeeps: every land goes, and an isle-only player bleeds.
            const int isles = g_basiclandtypes_controlled[player][get_hacked_color(player, card, LAND_ISLE)];
            // Both counts are taken before the loop removes the lands. The 3 damage falls once,
            // however many isles went: three isles among three lands cost 3, two among three cost
            // nothing.
            const int lands = lands_in_play(player);
            for (int c = 0; c < g_active_cards_count[player]; ++c)
                if (is_in_play(player, c) && (card_type_of(player, c) & CARD_TYPE_LAND)) kill_card(player, c, KILL_RULE);
            if (isles == lands) damage_player(player, 3, player, card);
        }
        self.amount = 0;
        return 0;
    case EVENT_AI_ATTACKER_SCORE:
        if (g_affected_card_controller == player && card_event_is_about(player, card)) g_ai_score -= 36;
        return 0;
    case EVENT_AI_BLOCKER_SCORE:
        if (g_affected_card_controller == player && card_event_is_about(player, card)) g_ai_score += 36;
        return 0;
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    default: return 0;
    }
}

int card_272(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (!card_upkeep_trigger_moment(self) || !upkeep_turn_of(player)) return 0;
        return card_upkeep_trigger_declare(self);
    case EVENT_UPKEEP_COST_PAID: card_upkeep_trigger_paid(self); return 0;
    // The damage is dealt in the name of the creature on the stack, not of the instance that
    // carries the trigger.
    case EVENT_UPKEEP_NOT_PAID: damage_player(player, 1, g_card_on_stack_controller, g_card_on_stack); return 0;
    case EVENT_SIMULATED_TURN_END:
        // Charged in advance only when the simulated turn was the opponent's, since the
        // controller's upkeep comes next.
        if (end_of_simulated_turn() && player != g_current_player) damage_player(player, 1, player, card);
        return 0;
    case EVENT_END_OF_TURN: self.amount &= ~CARD_UPKEEP_HANDLED; return 0;
    default: return 0;
    }
}

int card_283(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Equal life is not behind, so at a tie the creature stays. The range check comes first
    // because 1 - player is used as an index.
    const bool behind = player >= 0 && player <= 1 && g_life[player] < g_life[1 - player];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (!card_upkeep_trigger_moment(self) || !upkeep_turn_of(player) || !behind) return 0;
        return card_upkeep_trigger_declare(self);
    case EVENT_UPKEEP_COST_PAID: card_upkeep_trigger_paid(self); return 0;
    case EVENT_UPKEEP_NOT_PAID:
        // Life is compared again on resolution, so a player who caught up in the meantime keeps
        // the creature.
        if (behind && card_ability_source() != nullptr) {
            // The new slot lies on the other player's side. Marking the creature there as handled
            // keeps it from triggering again before the end of the turn clears the bit.
            const int moved = gain_control(g_card_on_stack_controller, g_card_on_stack);
            if (CardInstance* turned = card_instance_at(1 - g_card_on_stack_controller, moved))
                turned->amount |= CARD_UPKEEP_HANDLED;
        }
        return 0;
    case EVENT_SIMULATED_TURN_END:
        if (end_of_simulated_turn() && player != g_current_player && behind && is_in_play(player, card))
            gain_control(player, card);
        return 0;
    case EVENT_CAST:
        // Cast while its side is behind on life, the computer reckons with losing it at the next upkeep.
        if (card_event_is_about(player, card) && player == g_other_player && duel_in_simulation() && behind)
            g_ai_modifier -= 48;
        return 0;
    case EVENT_END_OF_TURN: self.amount &= ~CARD_UPKEEP_HANDLED; return 0;
    default: return 0;
    }
}

int card_368(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DECLARE_UPKEEP_COST: declare_price(player, card); return 0;
    case EVENT_UPKEEP_COST_PAID: {
        ++self.amount;
        const TargetDescription own_artifact =
            make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_ARTIFACT);
        // Having no artifact and refusing to give one up end the same way: g_event_result reports
        // the price as unpaid, and the penalty follows on EVENT_UPKEEP_NOT_PAID.
        if (!target_available(nullptr, 0, own_artifact)) {
            g_event_result |= 1;
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_368");
        int out[2] = {-1, -1};
        if (select_cost_by_description(own_artifact, player, card, g_text_lines[0], 1, out) && out[1] != -1) {
            card_play_sound(SOUND_GIVEN_UP);
            kill_card(out[0], out[1], KILL_SACRIFICE);
        } else {
            // Declining to give one up is not paying.
            g_event_result |= 1;
        }
        return 0;
    }
    case EVENT_UPKEEP_NOT_PAID:
        // The dialog needs the second line of the prompt, so it is shown only when more than one
        // line was loaded.
        if (load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_368") > 1)
            card_dialog(player, player, card, -1, -1, g_text_lines[1], 0);
        damage_player(player, 2, g_card_on_stack_controller, g_card_on_stack);
        if (CardInstance* source = card_ability_source()) source->state |= STATE_TAPPED;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        // Applies the whole penalty in advance when there is no artifact to give. With one in play
        // the forecast costs nothing, and the artifact is not removed.
        if (end_of_simulated_turn() && !has_permanent_of_type(player, CARD_TYPE_ARTIFACT) && is_in_play(player, card)) {
            damage_player(player, 2, player, card);
            self.state |= STATE_TAPPED;
        }
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    case EVENT_END_OF_TURN: self.amount = 0; return 0;
    default: return 0;
    }
}

int card_420(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription any_land = card_target_description(player, card, 2, 2, CARD_TYPE_LAND);
    switch (event) {
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_420");
        self.target_count = 0;
        // Choosing comes before tapping, so a cancelled choice leaves the creature untapped and
        // its ability unused.
        if (!select_target_land_and_store(player, 2, card)) {
            g_spell_fizzled = 1;
            self.target_count = 0;
            return 0;
        }
        self.state |= STATE_TAPPED;
        // Destroying an opposing land is worth 36 points to the computer; for an own land the
        // total is 36 - 60 = -24.
        g_ai_modifier += 36;
        if (self.targets[0].player == player) g_ai_modifier -= 60;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const CardTargetPair land = self.targets[0];
        if (self.target_count > 0 && validate_target(land.player, land.card, nullptr, any_land))
            kill_card(land.player, land.card, KILL_RULE);
        else
            g_spell_fizzled = 1;
        card_clear_source_targets();
        return 0;
    }
    case EVENT_CAN_ACTIVATE:
        return card_untapped_and_able(self) && target_available(nullptr, 0, any_land) ? 1 : 0;
    case EVENT_DECLARE_UPKEEP_COST:
        if (card_event_is_about(player, card) && player == g_current_player && player == g_event_player) {
            self.cost_flags |= COST_UPKEEP_DUE;
            // Added to what is already there rather than assigned, so that another black upkeep
            // cost on the card is kept.
            self.upkeep_cost[COLOR_BLACK] = static_cast<int8_t>(self.upkeep_cost[COLOR_BLACK] + 3);
        }
        return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        if (has_permanent_of_type(player, CARD_TYPE_LAND)) {
            int out[2] = {-1, -1};
            bool chosen = false;
            // The opponent chooses which of the player's lands goes.
            const TargetDescription players_land =
                make_target_description(1 - player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND);
            // When the computer failed to pay, its opponent is the person, who is asked. In the
            // other case, or when the person picks nothing, the land is chosen by score, so
            // declining does not spare it.
            if (player == g_other_player) {
                load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_420");
                chosen = select_target_by_description(players_land, g_text_lines[0], 1, out) && out[1] != -1;
            }
            if (!chosen) chosen = select_best_land_target_by_score(1 - player, player, out) && out[1] != -1;
            if (chosen && player == g_active_player && load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_420") > 1)
                card_dialog(player, player, card, out[0], out[1], g_text_lines[1], 0);
            if (chosen) {
                card_play_sound(SOUND_GIVEN_UP);
                kill_card(out[0], out[1], KILL_SACRIFICE);
            }
        }
        // Stands outside the land block: a player without lands still has the creature tapped.
        if (CardInstance* source = card_ability_source()) source->state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Works in stages: the switch deals with casting and the ability, then comes the untap decision,
// and last the conditions of the hold, tested on the remaining events. The hold ends when the
// thrallweaver leaves play, untaps, or is no longer stronger than the creature it holds.
int card_433(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // Slot 0 is a real slot, so an empty hold must be -1.
        if (card_event_is_about(player, card)) self.amount = -1;
        return 0;
    case EVENT_CAN_ACTIVATE:
        return card_untapped_and_able(self) && has_thrall(player, card, g_active_player) ? 1 : 0;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_433");
        int out[2] = {-1, -1};
        if (self.power <= 0 ||
            !select_target_by_description(thrall_description(player, card, g_active_player), g_text_lines[0], 1, out) ||
            out[1] == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_store_single_target(self, out[0], out[1]);
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: thrall_resolve(player, card); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: break;
    }
    // The instance standing for the ability on the stack must not pass this point, or the untap
    // and release rules would be applied to it as if it were the thrallweaver.
    if (self.internal_card_id == g_stack_proxy_internal_card_id) return 0;
    const bool about_self = card_event_is_about(player, card);
    // Untapping is withheld until chosen. A status of 3 becomes 1 here, which the test below takes
    // as still undecided; EVENT_ACT_NOW makes it 3 again.
    if (event == EVENT_ABOUT_TO_UNTAP && about_self) self.untap_status &= ~UNTAP_WILL;
    if (g_current_phase == PHASE_UNTAP && about_self) {
        if (event == EVENT_WANTS_TO_ACT && (self.untap_status & 3) == 1 &&
            !(g_ai_score_baseline & card_instance_type(self))) {
            // A person is offered the choice with result 1. For the computer, in simulation and in
            // a network duel the decision is made here, and result 2 is given only when untapping
            // pays.
            const bool computer_decides = player == g_other_player || duel_in_simulation() || g_duel_network_state != 0;
            if (!computer_decides)
                g_event_result |= 1;
            else if (computer_untaps_thrallweaver(player, card))
                g_event_result |= 2;
        } else if (event == EVENT_ACT_NOW) {
            self.untap_status |= UNTAP_WILL;
        }
    }
    CardInstance* effect = held_control(player, card);
    if (effect == nullptr) return 0;
    if ((event == EVENT_WANTS_TO_ACT || event == EVENT_ACT_NOW) && g_trigger_condition == TRIGGER_LEAVES_PLAY && about_self &&
        g_current_turn == player && g_trigger_cause_controller == player && g_trigger_cause == card) {
        if (event == EVENT_WANTS_TO_ACT)
            g_event_result |= 2;
        else
            let_go(player, card);
        return 0;
    }
    // If the thrallweaver leaves, its effect must be killed. If the effect itself is what leaves,
    // only the record is cleared, as killing it again would be wrong.
    if (event == EVENT_LEAVES_PLAY) {
        if (about_self) {
            let_go(player, card);
        } else if (g_affected_card_controller == player && g_affected_card == self.amount) {
            self.source_player = 255;
            self.source_card = -1;
            self.amount = -1;
        }
        return 0;
    }
    // Tested on each event that gets this far, so the creature is released at the first one after
    // the thrallweaver untaps, for whatever reason it did.
    if (!(self.state & STATE_TAPPED)) {
        let_go(player, card);
        return 0;
    }
    if (event == EVENT_TOUGHNESS || event == EVENT_IDENTITY) return 0;
    // Equal power already ends the hold, in step with thrall_description: a thrallweaver of 3
    // keeps a creature of 2 and loses it once that creature grows to 3 or its own power drops to
    // 2.
    const CardInstance* held = card_attached_instance(*effect);
    if (held == nullptr || !(card_instance_type(*held) & CARD_TYPE_CREATURE) || held->power >= self.power)
        let_go(player, card);
    return 0;
}

namespace {

const CardBehaviourEntry kVembUpkeepControlBehaviours[] = {
    {"card_256", card_256}, {"card_271", card_271}, {"card_272", card_272}, {"card_283", card_283},
    {"card_368", card_368}, {"card_420", card_420}, {"card_433", card_433},
};

}  // namespace

// A const at namespace scope has internal linkage by default; extern makes this family visible to
// other translation units.
extern const CardBehaviourFamily g_vemb_upkeep_control_behaviours =
    card_behaviour_family("vemb_upkeep_control", kVembUpkeepControlBehaviours);
