/*
 * Runs the activated abilities of nine cards that each aim at a single target. EVENT_CAN_ACTIVATE
 * tests whether the ability can be used, EVENT_ACTIVATE charges any mana cost and stores the
 * target, and EVENT_RESOLVE_ABILITY checks the target again before acting. At resolution the card
 * passed in is the stack proxy holding the stored target, while g_card_on_stack names the card
 * behind it. Failed payments, refused picks and targets no longer legal are reported through
 * g_spell_fizzled. Several cards share the frame helpers; some also keep a mark or number in
 * amount that a later event reads.
 */
#include "cards/zelk_targeted.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared.h"
#include "cards/zelk_vemb_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_effects.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

// Numbers each cast of card_411, so that the land effects and the release made for one cast carry
// the same number.
int g_card_411_cast_sequence = 0;

namespace {

// Land types count from 1 while the rows of the matching basic lands count from 0, hence the - 1
// wherever the flask turns a type into a row.
constexpr int LAND_FEN = 1;
constexpr int LAND_ISLE = 2;
constexpr int SOUND_COUNTER_ADDED = 37;
// The same flag bit by which phasing decides that an effect leaves and returns with its creature
// instead of ending.
constexpr uint32_t LASTING = 0x20;
constexpr uint8_t ARTIFACT_CREATURE_TYPE = CARD_TYPE_ARTIFACT | CARD_TYPE_CREATURE;
// The land effect of the flask: the land counts as the basic land in its animation row field until released.
constexpr uint32_t FLASK_LAND_EFFECT_FLAGS = 0x10000;
// Both modes go into scratch2 of the same kind of effect card: one changes a land, the other ends
// the changes that carry its number.
constexpr int FLASK_LAND_MODE = 1;
constexpr int FLASK_RELEASE_MODE = 2;
constexpr int CARD_TYPE_PERMANENTS = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT;
// "Whose" of a description that tests both the owner and the controller.
constexpr int OWNER_AND_CONTROLLER = 0xC;

// ---- the family's frame ----

int frame_can_activate(int player, int card, int cost, const TargetDescription& d)
{
    const CardInstance& self = global_card_instances[player][card];
    if ((self.state & STATE_TAPPED) || card_is_sick_creature(self)) return 0;
    // The conditional applies to the whole && expression, so the answer is 1 only when both the
    // mana and a legal target are there.
    return has_mana(player, COLOR_ANY, cost) && target_available(nullptr, 0, d) ? 1 : 0;
}

// Pays, picks and taps: true when the ability is under way.
bool frame_activate(int player, int card, int cost, const char* key, const TargetDescription& d)
{
    // Payment comes before the pick, so a failed payment never reaches the target prompt.
    if (cost > 0) charge_mana(player, COLOR_COLORLESS, cost);
    if (g_spell_fizzled == 1) return false;
    load_card_prompt(CARD_PROMPTS_X1_FILE, key);
    int out[2] = {-1, -1};
    // The result starts at -1 and must name player 0 or 1; anything else counts as no pick and
    // fizzles the ability.
    if (!select_target_by_description(d, g_text_lines[0], 1, out) || (out[0] != 0 && out[0] != 1)) {
        g_spell_fizzled = 1;
        return false;
    }
    CardInstance& self = global_card_instances[player][card];
    card_store_single_target(self, out[0], out[1]);
    // Tapping comes last, so a failed payment or a cancelled pick leaves the card untapped.
    self.state |= STATE_TAPPED;
    return true;
}

// At resolution, through the proxy: the stored target when it is still legal.
bool frame_target(int player, int card, const TargetDescription& d, int& target_player, int& target_card)
{
    const CardInstance& self = global_card_instances[player][card];
    target_player = self.targets[0].player;
    target_card = self.targets[0].card;
    // The target can have left play or changed since it was picked. The two results are filled in
    // even when the answer is false, so callers must test it first.
    if (self.target_count == 0 || !validate_target(target_player, target_card, nullptr, d)) {
        g_spell_fizzled = 1;
        return false;
    }
    return true;
}

// Descriptions are made for the card whose ability it is: at resolution the proxy stands for it, and the
// protections are judged by the row behind the proxy.
TargetDescription any_creature(int player)
{
    // Used at resolution by card_396 and card_285, whose choice descriptions limit the side the
    // computer picks from. This one takes a creature of either side, so that preference cannot
    // make a stored target illegal.
    return make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
}

// ---- the flask ----

int flask_land_type(int player, int card)
{
    // Asked afresh at each use, so that the description, the computer's choice and the land effect
    // all follow the card's present land type.
    return get_hacked_color(player, card, LAND_FEN);
}

TargetDescription flask_description(int player, int card, int whose_computer)
{
    TargetDescription d = card_target_description(player, card, 2, whose_computer, CARD_TYPE_LAND);
    // Selector and flag together shut out lands that already have the flask's type: LAND_FEN is 1,
    // so the selector is row 0 and that row is excluded.
    d.land_selector = flask_land_type(player, card) - 1;
    d.special_flags |= TARGET_SPECIAL_LAND_EXCLUDED;
    return d;
}

// ---- the spade ----

bool regeneration_window()
{
    // Despite its name the global is a word of turn flags, and this bit alone decides which of the
    // spade's two abilities is in use.
    return (g_land_can_be_played & TURN_REGENERATION_WINDOW) != 0;
}

// A land in play whose kill_mode is KILL_RULE is marked for destruction but not gone yet, which is
// what regeneration can still save.
bool land_destruction_pending()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_LAND) &&
                global_card_instances[p][c].kill_mode == KILL_RULE)
                return true;
    return false;
}

bool is_on_land(int player, int card)
{
    // Both lookups may answer null, for an empty slot or an enchantment attached to nothing;
    // either way the card is not on a land.
    const CardInstance* aura = card_instance_at(player, card);
    if (aura == nullptr) return false;
    const CardInstance* attached = card_attached_instance(*aura);
    return attached != nullptr && (card_instance_type(*attached) & CARD_TYPE_LAND);
}

// The refusal of a pick that is no aura on a land: line 3 of the spade's prompts, kept when it was loaded.
const char* pick_is_aura_on_land(const void* refusal, int player, int card)
{
    // Null means accepted. Any other answer is the text shown for the refusal, so a pick of -1 is
    // refused as well.
    return card != -1 && is_on_land(player, card) ? nullptr : static_cast<const char*>(refusal);
}

TargetDescription spade_aura_description(int player, int card)
{
    return card_target_description(player, card, 2, 2, CARD_TYPE_ENCHANTMENT);
}

// Inside the regeneration window the spade asks for a land about to be destroyed, outside it for
// an enchantment attached to a land. The cost is the same and is charged before the choice.
void spade_activate(int player, int card)
{
    charge_mana(player, COLOR_COLORLESS, 2);
    if (g_spell_fizzled == 1) return;
    CardInstance& self = global_card_instances[player][card];
    if (regeneration_window()) {
        // The target picker accepts any land, so the pending destruction is tested afterwards and
        // a wrong pick is asked for again, up to the bound.
        for (int ask = 0; !duel_question_bound_reached(player, ask, CARD_ASK_AGAIN_LIMIT) && g_spell_fizzled != 1;
             ++ask) {
            // The picker appends to the next free slot. Without this reset a second try would land
            // in slot 1 while the test below goes on reading slot 0.
            self.target_count = 0;
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_264");
            if (!select_land_target_into_next_slot(player, 2, card)) {
                g_spell_fizzled = 1;
                return;
            }
            const CardInstance* land = card_instance_at(self.targets[0].player, self.targets[0].card);
            if (land != nullptr && land->kill_mode == KILL_RULE) {
                // Saving a land that can already regenerate, or one of g_active_player's, lowers
                // the computer's score for this line of play by 48.
                if ((land->abilities & ABILITY_REGENERATION) || self.targets[0].player == g_active_player)
                    g_ai_modifier -= 48;
                return;
            }
            // In a simulation the recorded wrong pick is taken back so that another can be tried;
            // otherwise the human sees the refusal, except in network state 1.
            if (duel_in_simulation())
                rewind_recorded_action();
            else if (player == g_active_player && g_duel_network_state != 1)
                card_show_refusal(g_text_lines[1]);
        }
        // A chooser that answers at once kept missing: the first land whose destruction is pending, or nothing.
        self.target_count = 0;
        // Searches in the same way as land_destruction_pending, so it finds a land whenever that
        // test would still answer true.
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_LAND) &&
                    global_card_instances[p][c].kill_mode == KILL_RULE) {
                    card_store_single_target(self, p, c);
                    return;
                }
        g_spell_fizzled = 1;
        return;
    }
    load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_264");
    char refusal[TEXT_LINE_BYTES];
    // The text is copied because the callback uses it while the pick is running, when g_text_lines
    // may already hold something else.
    std::snprintf(refusal, sizeof(refusal), "%s", g_text_lines[3]);
    int out[2] = {-1, -1};
    if (!card_pick_until_accepted(spade_aura_description(player, card), g_text_lines[2], pick_is_aura_on_land, refusal,
                                  out)) {
        g_spell_fizzled = 1;
        return;
    }
    card_store_single_target(self, out[0], out[1]);
    // Only the computer's own use is scored: 48 up for destroying an enchantment on
    // g_active_player's side, 48 down for one on its own.
    if (player == g_other_player) g_ai_modifier += out[0] == g_active_player ? 48 : -48;
}

// The mode is not remembered from activation; the window is read again. A plain land stored in the
// window but resolved after it closes fails the enchantment test, and the ability fizzles.
void spade_resolve(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    const int target_player = self.targets[0].player;
    const int target_card = self.targets[0].card;
    if (regeneration_window()) {
        const TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, CARD_TYPE_LAND);
        if (self.target_count > 0 && validate_target(target_player, target_card, nullptr, d))
            regenerate_card(target_player, target_card);
        else
            g_spell_fizzled = 1;
    } else if (self.target_count > 0 &&
               validate_target(target_player, target_card, nullptr, spade_aura_description(player, card)) &&
               is_on_land(target_player, target_card)) {
        // The attachment was tested again just above, because an enchantment that no longer sits
        // on a land is no longer a legal target.
        kill_card(target_player, target_card, KILL_RULE);
    } else {
        g_spell_fizzled = 1;
    }
    card_clear_source_targets();
}

}  // namespace

int card_248(int player, int card, int event)
{
    // One description serves the test, the pick and the resolution, so the three cannot disagree
    // about what is legal.
    const TargetDescription d = card_target_description(player, card, 2, 2,
                                                        CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT);
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 12;
        return 0;
    case EVENT_CAN_ACTIVATE: return frame_can_activate(player, card, 1, d);
    case EVENT_ACTIVATE:
        // Scores only the computer's activations. The deductions add up: tapping its own land
        // costs 24 + 96 = 120, an opponent's creature nothing.
        if (frame_activate(player, card, 1, "CARD_248", d) && player == g_other_player) {
            const CardTargetPair target = global_card_instances[player][card].targets[0];
            if (card_type_of(target.player, target.card) & CARD_TYPE_LAND) g_ai_modifier -= 24;
            if (target.player == player) g_ai_modifier -= 96;
        }
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (frame_target(player, card, d, tp, tc)) tap_card_and_dispatch_event(tp, tc);
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_393(int player, int card, int event)
{
    // The player number is combined with the flag bits, so player 1 gives 1 | 0xC = 13: the
    // permanent must be both owned and controlled by the one who activates.
    const TargetDescription d = card_target_description(player, card, player | OWNER_AND_CONTROLLER,
                                                        player | OWNER_AND_CONTROLLER,
                                                        CARD_TYPE_PERMANENTS | TARGET_TYPE_TOKENS);
    switch (event) {
    case EVENT_CAN_ACTIVATE: return frame_can_activate(player, card, 6, d);
    case EVENT_ACTIVATE: frame_activate(player, card, 6, "CARD_393", d); return 0;
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        // Done before the bounce, because the chosen permanent may be the source card itself. The
        // target is read from the proxy, so clearing the source's copy first does not lose it.
        card_clear_source_targets();
        if (frame_target(player, card, d, tp, tc)) card_212_bounce_artifact(tp, tc);
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_396(int player, int card, int event)
{
    // The computer weakens only the opponent's creatures, and asks whether it can by the same rule.
    const TargetDescription choice = card_target_description(player, card, 2, 1 - player, CARD_TYPE_CREATURE);
    switch (event) {
    case EVENT_CAN_ACTIVATE: return frame_can_activate(player, card, 3, choice);
    case EVENT_ACTIVATE: frame_activate(player, card, 3, "CARD_396", choice); return 0;
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (frame_target(player, card, any_creature(player), tp, tc)) {
            // The change lives on an effect card attached to the creature, so the creature's own
            // fields stay as they were. An answer of -1 means no effect was made.
            const int effect = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, LEGACY_EFFECT_PUMP, tp, tc);
            if (effect != -1) global_card_instances[g_card_on_stack_controller][effect].power_bonus = -2;
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_285(int player, int card, int event)
{
    // The computer chooses only among its own creatures, since the ability helps its target.
    const TargetDescription choice = card_target_description(player, card, 2, player, CARD_TYPE_CREATURE);
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 12;
        return 0;
    case EVENT_CAN_ACTIVATE: return frame_can_activate(player, card, 2, choice);
    case EVENT_ACTIVATE: frame_activate(player, card, 2, "CARD_285", choice); return 0;
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (frame_target(player, card, any_creature(player), tp, tc)) {
            const int effect = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                                    g_duel_generated_internal_card_id_03, tp, tc);
            // The landwalk is stored on the effect as an ability bit, taken from the land type
            // that get_hacked_color gives for LAND_ISLE rather than from the constant itself.
            if (effect != -1)
                global_card_instances[g_card_on_stack_controller][effect].amount =
                    card_landwalk_bit(get_hacked_color(player, card, LAND_ISLE));
            // Assigned, not combined: the old ability bits go and only the mark stays, so the
            // creature's abilities are worked out anew with the effect counted.
            global_card_instances[tp][tc].abilities = ABILITY_MARK_ABILITIES;
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_381(int player, int card, int event)
{
    TargetDescription d = card_target_description(player, card, 2, 2, CARD_TYPE_CREATURE);
    // A creature that is already an artifact is no legal target, neither for the pick nor at
    // resolution.
    d.forbidden_type_mask = CARD_TYPE_ARTIFACT;
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // There is no mana to test: the cost is the card itself, tapped and sacrificed in
        // EVENT_ACTIVATE.
        return !(self.state & STATE_TAPPED) && target_available(nullptr, 0, d) ? 1 : 0;
    case EVENT_ACTIVATE: {
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_381");
        int out[2] = {-1, -1};
        if (!select_target_by_description(d, g_text_lines[0], 1, out) || (out[0] != 0 && out[0] != 1)) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_store_single_target(self, out[0], out[1]);
        self.state |= STATE_TAPPED;
        // Two separate deductions for the computer: a creature on g_active_player's side, and one
        // of subtype 0 without FLAG_WALL_MAY_ATTACK. A target matching both costs 48.
        if (out[0] == g_active_player) g_ai_modifier -= 24;
        const int row = global_card_instances[out[0]][out[1]].internal_card_id;
        if (card_valid_row(row) && global_cards_data[row].subtype == 0 &&
            !(global_card_instances[out[0]][out[1]].flags & FLAG_WALL_MAY_ATTACK))
            g_ai_modifier -= 24;
        // The sacrifice follows a successful pick, so a cancelled choice leaves the card in play.
        // By the time the ability resolves the card has already been given up.
        kill_card(player, card, KILL_SACRIFICE);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (!frame_target(player, card, d, tp, tc)) return 0;
        CardInstance& target = global_card_instances[tp][tc];
        const int effect =
            create_legacy_effect(g_card_on_stack_controller, g_card_on_stack, g_duel_generated_internal_card_id_22, tp, tc);
        if (effect != -1) {
            // A new row is made from the target's row and the artifact type is added there.
            // Changing the target's present row instead would change every card that shares it.
            const int row = create_a_card_type(target.internal_card_id);
            if (row != -1) {
                global_cards_data[row].type |= ARTIFACT_CREATURE_TYPE;
                CardInstance& graft = global_card_instances[g_card_on_stack_controller][effect];
                // The effect carries the number of the new row, and LASTING keeps it from ending
                // with the turn.
                graft.scratch = row;
                graft.flags |= LASTING;
            }
        }
        // Outside the test above, so the creature gets its counter even when no effect or new row
        // could be made.
        card_add_plus_one_counter(target, 1);
        card_play_sound(SOUND_COUNTER_ADDED);
        return 0;
    }
    case EVENT_AI_PUMP_POTENTIAL:
        // The array keeps two totals per player, at player and player + 2; for player 1 those are
        // entries 1 and 3. Each grows by one, matching the single +1/+1 counter an untapped card
        // could still give.
        if (!(self.state & STATE_TAPPED)) {
            g_global_stats_bonus[player] += 1;
            g_global_stats_bonus[player + 2] += 1;
        }
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_185(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // Breaks even at four mana in the computer's pool entry: 6 gives 72 - 48 = 24 in favour, 2
        // gives 24 - 48 = -24.
        if (card_event_is_about(player, card)) g_ai_modifier += 12 * g_special_mana_pool[g_other_player][COLOR_ANY] - 48;
        return 0;
    case EVENT_CAN_ACTIVATE:
        if (self.state & STATE_TAPPED) return 0;
        if (!has_mana(player, COLOR_ANY, 2)) return 0;
        return (self.state & CARD_SUMMONING_SICK_BITS) ? 0 : 1;
    case EVENT_ACTIVATE:
        if (!has_mana(player, COLOR_ANY, 2)) return 0;
        charge_mana(player, COLOR_COLORLESS, 2);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_185");
        // The ability taps the artifact, as its text says.
        if (select_damage_target(player, card)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        deal_damage_to_selected_target(player, card, EVENT_RESOLVE_ABILITY, 1);
        // The mark goes on the card behind the proxy, not on the proxy, because only that card is
        // still there at the end of the turn. An ability that never resolves leaves no mark.
        if (CardInstance* source = card_ability_source()) {
            source->target_count = 0;
            source->amount = 1;
        }
        return 0;
    // Both the real and the simulated end of turn destroy a marked card, so the computer's look
    // ahead counts the loss.
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        if (self.amount != 0 && (self.state & STATE_IN_PLAY)) kill_card(player, card, KILL_RULE);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(1); return 0;
    default: return 0;
    }
}

int card_395(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, 0);
    // Type mask 0 with this selector aims at damage cards, the cards that stand for damage waiting
    // to be dealt, and not at permanents.
    d.land_selector = g_damage_card_internal_card_id;
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        // Outside the prevention window no waiting damage can be reduced, so the ability is not
        // offered.
        if (!(g_land_can_be_played & TURN_PREVENTION_WINDOW) || (self.state & STATE_TAPPED)) return 0;
        return has_mana(player, COLOR_ANY, 2) && target_available(nullptr, 0, d) ? 99 : 0;
    case EVENT_ACTIVATE: {
        charge_mana(player, COLOR_COLORLESS, 2);
        if (g_spell_fizzled == 1) return 0;
        load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_395");
        int out[2] = {-1, -1};
        if (!select_target_by_description(d, g_text_lines[0], 1, out) || out[1] == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        card_store_single_target(self, out[0], out[1]);
        // Marked at activation, so the card returns to its owner's hand at the end of the turn
        // even if the target is gone when the ability resolves.
        self.amount = 1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (frame_target(player, card, d, tp, tc)) {
            CardInstance& damage = global_card_instances[tp][tc];
            // Takes off one point and stops at zero: 3 becomes 2, and 0 stays 0.
            if (damage.amount > 0) --damage.amount;
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_END_OF_TURN:
        // The proxy is ruled out because it can carry the same mark while standing for the
        // ability; only the real card in play may be returned.
        if (self.amount != 0 && (self.state & STATE_IN_PLAY) && self.internal_card_id != g_stack_proxy_internal_card_id) {
            // Cleared first, so another end-of-turn event finds no mark to act on.
            self.amount = 0;
            card_212_bounce_artifact(player, card);
        }
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Stores the land the computer's flask should change: the first nonbasic land of the opponent, or
// else a basic land of the type that opponent has fewest of. The answer is the target count, so
// the caller must set it to 0 beforehand for a positive answer to mean that a land was found.
int select_land_for_card_411_ai(int player, int card, int opponent)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const int o = opponent == -1 ? 1 - player : opponent;
    if (o != 0 && o != 1) return self->target_count;
    const int own_type = flask_land_type(player, card);
    int fewest_type = -1;
    int fewest = 0;
    for (int type = 1; type <= 5; ++type) {
        if (type == own_type) continue;
        const int count = g_basiclandtypes_controlled[o][type];
        // A type with no lands, or with a count above 998, is left out of the comparison.
        if (count < 1 || count > 998) continue;
        // The strict comparison keeps the lower type on a tie. With own type 1 and counts of 3, 1
        // and 1 for types 2, 3 and 5, type 3 is chosen.
        if (fewest_type == -1 || count < fewest) {
            fewest_type = type;
            fewest = count;
        }
    }
    bool basic_stored = false;
    for (int c = 0; c < g_active_cards_count[o]; ++c) {
        if (!is_in_play(o, c) || !(card_type_of(o, c) & CARD_TYPE_LAND)) continue;
        const int row = global_card_instances[o][c].internal_card_id;
        // A nonbasic land ends the search and replaces a basic land stored earlier in the walk.
        if (global_cards_data[row].subtype != CARD_SUBTYPE_BASIC_LAND) {
            card_store_single_target(*self, o, c);
            break;
        }
        // Only the first matching basic land is kept, but the walk goes on, since a nonbasic land
        // may still follow.
        if (!basic_stored && fewest_type != -1 && row == fewest_type - 1) {
            card_store_single_target(*self, o, c);
            basic_stored = true;
        }
    }
    return self->target_count;
}

int card_411(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // The old value is stored and the counter then moves on, so each flask cast gets a number
        // of its own.
        if (card_event_is_about(player, card)) self.amount = g_card_411_cast_sequence++;
        return 0;
    case EVENT_CAN_ACTIVATE: {
        // Offered only in the player's own upkeep, and only while that player is the one being
        // asked.
        if (g_current_phase != PHASE_UPKEEP || player != g_current_player || player != g_event_player) return 0;
        if ((self.state & STATE_TAPPED) || card_is_sick_creature(self)) return 0;
        // The computer looks only at its opponent's lands, so it does not pay when the sole legal
        // target is its own; a human may choose from either side.
        const int computer_side = player == g_other_player ? 1 - player : 2;
        if (!has_mana(player, COLOR_ANY, 2) || !target_available(nullptr, 0, flask_description(player, card, computer_side)))
            return 0;
        if (player == g_active_player) return 1;
        const int mana = has_mana(player, COLOR_ANY, 1);
        // The chance grows with every second point of has_mana's answer, using integer division: 1
        // or 2 gives 20 in 100, 5 gives 20 * 3 = 60, and 9 or more always passes.
        if (internal_rand(100) < 20 * ((mana + 1) / 2)) {
            g_activation_event_flags |= 3;
            return 1;
        }
        return 0;
    }
    case EVENT_ACTIVATE: {
        charge_mana(player, COLOR_COLORLESS, 2);
        if (g_spell_fizzled == 1) return 0;
        // A network duel goes through the normal picker for both sides; the computer's own land
        // choice is used only outside it.
        if (player == g_active_player || g_duel_network_state != 0) {
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_411");
            int out[2] = {-1, -1};
            if (!select_target_by_description(flask_description(player, card, 2), g_text_lines[0], 1, out) ||
                out[1] == -1) {
                g_spell_fizzled = 1;
                return 0;
            }
            card_store_single_target(self, out[0], out[1]);
            self.state |= STATE_TAPPED;
            return 0;
        }
        // Needed because the helper answers with the target count: a count left from an earlier
        // use would look like a land found.
        self.target_count = 0;
        if (select_land_for_card_411_ai(player, card, 1 - player) > 0)
            self.state |= STATE_TAPPED;
        else
            g_spell_fizzled = 1;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        int tp = -1;
        int tc = -1;
        if (frame_target(player, card, flask_description(player, card, 2), tp, tc)) {
            const int effect = create_legacy_effect(g_card_on_stack_controller, g_card_on_stack,
                                                    g_duel_generated_internal_card_id_23, tp, tc);
            if (effect != -1) {
                // The number is taken from the flask itself while it can be found; otherwise the
                // proxy's copy of amount stands in.
                const CardInstance* flask = card_ability_source();
                CardInstance& land_effect = global_card_instances[g_card_on_stack_controller][effect];
                land_effect.scratch = flask_land_type(player, card) - 1;
                // Assigned, not added, so the effect keeps no other flag it may have been created
                // with.
                land_effect.flags = FLASK_LAND_EFFECT_FLAGS;
                land_effect.amount = flask != nullptr ? flask->amount : self.amount;
                land_effect.scratch2 = FLASK_LAND_MODE;
            }
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_LEAVES_PLAY:
        // The proxy leaving the stack must not release the lands; only the flask itself may.
        if (card_event_is_about(player, card) && self.internal_card_id != g_stack_proxy_internal_card_id) {
            // This effect has no target (-1, -1). What ties it to the land effects is the cast
            // number in amount, which they carry too.
            const int effect = create_legacy_effect(player, card, g_duel_generated_internal_card_id_23, -1, -1);
            if (effect != -1) {
                global_card_instances[player][effect].amount = self.amount;
                global_card_instances[player][effect].scratch2 = FLASK_RELEASE_MODE;
            }
        }
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

int card_264_can_destroy_enchantment_on_land()
{
    // Looks at both players' enchantments, matching spade_aura_description, so the ability is
    // offered only when the later pick can succeed.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_ENCHANTMENT) && is_on_land(p, c)) return 1;
    return 0;
}

int select_land_target_into_next_slot(int player, int whose, int card)
{
    CardInstance* self = card_instance_at(player, card);
    // Refuses once only the last target pair is free, so the write below stays inside the array.
    if (self == nullptr || self->target_count >= DUEL_TARGET_PAIRS - 1) return 0;
    const TargetDescription d = make_target_description(player, 2, whose == -1 ? 2 : whose, TARGET_KIND_IN_PLAY,
                                                        CARD_TYPE_LAND);
    int out[2] = {-1, -1};
    if (!select_target_by_description(d, g_text_lines[0], 1, out) || out[1] == -1) return 0;
    self->targets[self->target_count].player = out[0];
    self->targets[self->target_count].card = out[1];
    ++self->target_count;
    return 1;
}

int card_264(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (!has_mana(player, COLOR_ANY, 2) || (self.state & STATE_TAPPED)) return 0;
        // In the window the spade is usable only while some land is about to be destroyed; the
        // enchantment ability is then not offered at all.
        if (regeneration_window()) return land_destruction_pending() ? 99 : 0;
        return card_264_can_destroy_enchantment_on_land();
    case EVENT_ACTIVATE: spade_activate(player, card); return 0;
    case EVENT_RESOLVE_ABILITY: spade_resolve(player, card); return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

namespace {

// Pairs each card's name with its handler; a handler left out of this table would not be part of
// the family registered below.
const CardBehaviourEntry kZelkTargetedBehaviours[] = {
    {"card_248", card_248}, {"card_393", card_393}, {"card_396", card_396},
    {"card_285", card_285}, {"card_381", card_381}, {"card_185", card_185},
    {"card_395", card_395}, {"card_411", card_411}, {"card_264", card_264},
};

}  // namespace

extern const CardBehaviourFamily g_zelk_targeted_behaviours =
    card_behaviour_family("zelk_targeted", kZelkTargetedBehaviours);
