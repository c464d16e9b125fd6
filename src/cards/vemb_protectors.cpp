/*
 * Behaviours for permanents that absorb, redirect or cancel damage, and for one that shields its
 * controller's noncreature artifacts. A handler receives an event for its card and answers through
 * g_event_result or by editing card instances. Pending damage is itself a Damage card whose
 * attached fields name its target, so prevention lowers its amount and redirection rewrites those
 * fields. Activated abilities take three steps: a query whether they can be used, an activation
 * that pays and stores targets, and a resolution that applies them. What must last between events
 * is kept in the card's own instance, mainly amount, scratch2, targets and source_card.
 */
#include "cards/vemb_protectors.h"

#include <cstdio>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/utility_card_rows.h"
#include "cards/zelk_vemb_shared.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_mana.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int COMBAT_PROTECTOR_CARD_ID = 264;
constexpr int ARTIFACT_PROTECTOR_CARD_ID = 505;
constexpr int RAMPARTS_LAND_CARD_ID = 407;
constexpr int SOURCE_IS_ARTIFACT = 0x40;  // a Damage card's colour byte and its source-type scratch2
// Either bit is enough: the combat protector tests the damage's flags against this mask for a
// nonzero result.
constexpr uint32_t COMBAT_DAMAGE_OF_ATTACKER = FLAG_COMBAT_DAMAGE | FLAG_FIRST_STRIKE_DAMAGE;
constexpr uint32_t LOCK_FLAGS = 0x10020;
constexpr uint32_t PROTECTION_FROM_ENCHANTMENTS = 0x20000;
// The size effect of the hydra: fixed power in the low byte and toughness in the next.
constexpr int HEADS_OPTIONS = (COUNT_KIND_FIXED << COUNT_KIND_SHIFT) | COUNT_ANSWERS_POWER | COUNT_ANSWERS_TOUGHNESS;
constexpr uint32_t HEADS_EFFECT_FLAGS = 0x10020;
constexpr int PICKS_OF_353 = 2;

// A row that is not valid gives -1, which equals none of the card ids compared here, so callers
// need no separate check for a free slot.
int card_id_of(const CardInstance& instance)
{
    return card_valid_row(instance.internal_card_id) ? global_cards_data[instance.internal_card_id].card_id : -1;
}

bool is_protector_row(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return false;
    const int id = global_cards_data[internal_card_id].card_id;
    return id == COMBAT_PROTECTOR_CARD_ID || id == ARTIFACT_PROTECTOR_CARD_ID;
}

// Damage cards are known by their row, which is held in a global and not fixed at compile time.
bool is_damage(const CardInstance& instance)
{
    return instance.internal_card_id == g_damage_card_internal_card_id;
}

// The pending Damage card that is the event's subject, when it is aimed at (player, card) with an amount left.
CardInstance* damage_subject_aimed_at(int player, int card)
{
    CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
    if (damage == nullptr || !is_damage(*damage) || damage->amount == 0) return nullptr;
    if (damage->attached_to_player != player || damage->attached_to_card != card) return nullptr;
    return damage;
}

// The card id of a damage's source: its current row, or the row it was made as when its slot is free.
int source_card_id(const CardInstance& damage)
{
    // The base row matters because a source can leave its slot while its damage is still pending;
    // without it, damage from a departed source would no longer be recognised.
    if (!duel_valid_card(damage.source_player, damage.source_card)) return -1;
    const CardInstance& source = global_card_instances[damage.source_player][damage.source_card];
    const int row = source.internal_card_id != -1 ? source.internal_card_id : source.base_internal_card_id;
    return card_valid_row(row) ? global_cards_data[row].card_id : -1;
}

// Looks only at the opponent's side and only at cards in play, so a matching card of the player's
// own does not count.
bool other_player_has_card_id(int player, int card_id)
{
    const int other = 1 - player;
    for (int c = 0; c < g_active_cards_count[other]; ++c)
        if (is_in_play(other, c) && card_id_of(global_card_instances[other][c]) == card_id) return true;
    return false;
}

bool is_attacking_card(int player, int card)
{
    return g_attacking_card == card && g_attacking_card_controller == player;
}

// Shared by card_020 and card_356, which differ by card id. An untapped protector takes damage
// aimed at its controller onto itself. scratch2 set to 1 makes it stand down until the end-of-turn
// event about it; this keeps several protectors of one player from acting in the same turn.
int protector(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    // A protector that arrives while another is found starts out standing down, so it cannot take
    // over from the one already there this turn.
    case EVENT_RESOLVE:
        if (dispatch_function_to_all_cards_in_play(player, card, card_020_or_card_356_present, player) != -1)
            self.scratch2 = 1;
        return 0;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.scratch2 = 0;
        return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW: {
        // Both events must pass the same conditions, so that the protector acts only in the
        // situation for which it offered to.
        if (g_trigger_condition != TRIGGER_PREVENTION_ENDS || !card_event_is_about(player, card) ||
            g_current_turn != player || self.scratch2 != 0 || (self.state & STATE_TAPPED))
            return 0;
        // The combat protector works only while the other player is g_current_player and in one of
        // the two combat damage phases. g_current_turn is a different variable: it has to equal
        // player at the same time.
        if (card_id_of(self) == COMBAT_PROTECTOR_CARD_ID &&
            (g_current_player == player || !is_in_play(player, card) ||
             (g_current_phase != PHASE_FIRST_STRIKE_DAMAGE && g_current_phase != PHASE_COMBAT_DAMAGE)))
            return 0;
        // amount passes the event number to the callback, which has no event parameter: with
        // EVENT_WANTS_TO_ACT it only looks for damage, with EVENT_ACT_NOW it moves it.
        self.amount = event;
        const int found = dispatch_function_to_all_cards_in_play(player, card, card_020_prevent_damage_callback, -1);
        if (event == EVENT_WANTS_TO_ACT) {
            if (found != -1) g_event_result |= 2;
        } else {
            // The acting protector leaves its own scratch2 at 0, so it can act again on later
            // damage in the turn while the others stay out.
            dispatch_function_to_all_cards_in_play(player, card, card_020_mark_other_protectors, player);
        }
        return 0;
    }
    default: return 0;
    }
}

// ---- the heads ----

CardInstance* heads_effect(const CardInstance& self)
{
    CardInstance* effect = card_source_instance(self);
    // EVENT_RESOLVE of card_041 stores the effect's slot as the card's source. The row check
    // rejects a slot that now holds another kind of card, so head changes are not written into it;
    // callers skip the size update on null.
    return effect != nullptr && effect->internal_card_id == g_duel_generated_internal_card_id_1a ? effect : nullptr;
}

bool prevention_window()
{
    // Despite its name, g_land_can_be_played is a set of turn flags; card_066 uses other bits of
    // it.
    return (g_land_can_be_played & TURN_PREVENTION_WINDOW) != 0;
}

TargetDescription damage_description(int player)
{
    TargetDescription d = make_target_description(player, 2, 2, TARGET_KIND_IN_PLAY, 0);
    // Here land_selector carries the Damage row, which narrows the choice to Damage cards. The
    // same description is used for picking and for validating at resolution, so the two agree on
    // what a legal target is.
    d.land_selector = g_damage_card_internal_card_id;
    return d;
}

// Context handed to the pick test as an untyped pointer: the hydra's position, and the text to
// show when the chosen damage is aimed elsewhere. It must outlive the pick call, as the local in
// card_041 does.
struct HeadsPick {
    int player;
    int card;
    const char* refusal;
};

// A null return accepts the pick; any other return is the refusal text. mender_pick_fits follows
// the same convention.
const char* damage_aimed_at_hydra(const void* context, int player, int card)
{
    const HeadsPick& pick = *static_cast<const HeadsPick*>(context);
    const CardInstance* damage = card_instance_at(player, card);
    if (damage != nullptr && damage->attached_to_player == pick.player && damage->attached_to_card == pick.card)
        return nullptr;
    return pick.refusal;
}

// ---- the artifact mender ----

bool aimed_at_artifact_creature(const CardInstance& damage)
{
    // Damage to a player has attached_to_card -1 and is refused here, before the values are used
    // as array indexes.
    if (damage.attached_to_player == 255 || damage.attached_to_card == -1) return false;
    if (!duel_valid_card(damage.attached_to_player, damage.attached_to_card)) return false;
    const CardInstance& target = global_card_instances[damage.attached_to_player][damage.attached_to_card];
    // Falls back to the base row, as source_card_id does, so damage still counts when its target's
    // slot has been freed.
    const int row = target.internal_card_id != -1 ? target.internal_card_id : target.base_internal_card_id;
    if (!card_valid_row(row)) return false;
    const uint8_t type = global_cards_data[row].type;
    // Both type bits are required: a plain artifact or a plain creature does not qualify.
    return (type & CARD_TYPE_ARTIFACT) && (type & CARD_TYPE_CREATURE);
}

// Looks through both players' slots, so the mender may help the opponent's artifact creatures too.
// It decides whether the ability is offered at all, before the tap cost is taken.
bool mender_has_damage_to_prevent()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& damage = global_card_instances[p][c];
            if (is_damage(damage) && is_in_play(p, c) && damage.amount != 0 && aimed_at_artifact_creature(damage))
                return true;
        }
    return false;
}

struct MenderPick {
    const CardInstance* self;
    const char* not_artifact_creature;
    const char* not_the_same;
};

const char* mender_pick_fits(const void* context, int player, int card)
{
    const MenderPick& pick = *static_cast<const MenderPick*>(context);
    const CardInstance* damage = card_instance_at(player, card);
    if (damage == nullptr || !aimed_at_artifact_creature(*damage)) return pick.not_artifact_creature;
    // The first pick finds target_count at 0 and may be any fitting damage; the second must name
    // the same Damage card. Both points of prevention therefore go to one damage.
    if (pick.self->target_count > 0 &&
        (pick.self->targets[0].player != player || pick.self->targets[0].card != card))
        return pick.not_the_same;
    return nullptr;
}

// Collects one or two picks of a Damage card and taps the mender once at least one is made. Two
// picks on a damage of 3 leave 1 after resolution, one pick leaves 2.
void mender_activate(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    self.target_count = 0;
    while (self.target_count < PICKS_OF_353 && g_spell_fizzled != 1) {
        char prompt[TEXT_LINE_BYTES] = "";
        char not_artifact_creature[TEXT_LINE_BYTES] = "";
        char not_the_same[TEXT_LINE_BYTES] = "";
        // The texts are copied out of g_text_lines into local buffers, which stay unchanged if
        // another prompt is loaded during the pick. The prompt is built anew each round because it
        // shows the number of the pick, 1 of 2 and then 2 of 2.
        if (load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_353") > 0) {
            checked_sprintf(prompt, sizeof(prompt), g_text_lines[0], self.target_count + 1, PICKS_OF_353);
            std::snprintf(not_artifact_creature, sizeof(not_artifact_creature), "%s", g_text_lines[1]);
            std::snprintf(not_the_same, sizeof(not_the_same), "%s", g_text_lines[2]);
        }
        const MenderPick context{&self, not_artifact_creature, not_the_same};
        int out[2] = {-1, -1};
        if (!card_pick_until_accepted(damage_description(player), prompt, mender_pick_fits, &context, out)) {
            // Declining the first pick cancels the ability, while declining the second keeps the
            // one already made.
            if (self.target_count == 0) g_spell_fizzled = 1;
            break;
        }
        // When this holds, one choice fills all remaining picks: chosen at count 0, the same
        // Damage card is written to targets 0 and 1 and the outer loop ends without a second
        // prompt.
        const bool double_click = g_recorded_action_player == 1 && player == g_active_player && !duel_in_simulation();
        do {
            self.targets[self.target_count].player = out[0];
            self.targets[self.target_count].card = out[1];
            ++self.target_count;
        } while (double_click && self.target_count < PICKS_OF_353);
    }
    // Tapping comes last, so a cancelled activation leaves the mender untapped and with no stored
    // targets.
    if (g_spell_fizzled == 1)
        self.target_count = 0;
    else
        self.state |= STATE_TAPPED;
}

}  // namespace

// Returning 1 ends the walk at the first other protector; the dispatcher's result then differs
// from -1, which is what the caller tests.
int card_020_or_card_356_present(int player, int card, int visited_player, int visited_card,
                                 int visited_internal_card_id)
{
    // The protector that asks is no other protector.
    if (visited_player == player && visited_card == card) return 0;
    if (!is_protector_row(visited_internal_card_id)) return 0;
    g_event_result = 1;
    return 1;
}

// Handles damage aimed at the player directly, marked by attached_to_card -1. The artifact
// protector asks for an artifact source and the other protector for combat damage.
int card_020_prevent_damage_callback(int player, int card, int visited_player, int visited_card,
                                     int visited_internal_card_id)
{
    if (visited_internal_card_id != g_damage_card_internal_card_id) return 0;
    CardInstance& damage = global_card_instances[visited_player][visited_card];
    if (damage.amount == 0 || damage.attached_to_player != player || damage.attached_to_card != -1) return 0;
    const CardInstance& self = global_card_instances[player][card];
    if (card_id_of(self) == ARTIFACT_PROTECTOR_CARD_ID) {
        if (!(damage.scratch2 & SOURCE_IS_ARTIFACT)) return 0;
    } else if (!(damage.flags & COMBAT_DAMAGE_OF_ATTACKER)) {
        return 0;
    }
    // Returning 0 after a move lets the walk go on, so all matching damage is redirected, not just
    // the first. A moved damage no longer has attached_to_card -1 and cannot be claimed by a
    // second protector. In the query mode one match is enough and the walk stops.
    if (self.amount == EVENT_ACT_NOW) {
        damage.attached_to_player = static_cast<uint8_t>(player);
        damage.attached_to_card = card;
        return 0;
    }
    g_event_result = 2;
    return 1;
}

int card_020_mark_other_protectors(int player, int card, int visited_player, int visited_card,
                                   int visited_internal_card_id)
{
    if (is_protector_row(visited_internal_card_id) && !(visited_player == player && visited_card == card))
        global_card_instances[visited_player][visited_card].scratch2 = 1;
    return 0;
}

// Destroys an enchantment attached to a noncreature artifact on the given player's side. The
// enchantment's own controller is not looked at, so the player's own auras are destroyed as well.
int card_066_destroy_attached_aura(int player, int, int visited_player, int visited_card, int visited_internal_card_id)
{
    if (!card_valid_row(visited_internal_card_id) || !(global_cards_data[visited_internal_card_id].type & CARD_TYPE_ENCHANTMENT))
        return 0;
    const CardInstance& aura = global_card_instances[visited_player][visited_card];
    if (aura.attached_to_player != player) return 0;
    const uint8_t type = card_type_of(aura.attached_to_player, aura.attached_to_card);
    if ((type & CARD_TYPE_ARTIFACT) && !(type & CARD_TYPE_CREATURE)) kill_card(visited_player, visited_card, KILL_DESTROY);
    return 0;
}

int card_020(int player, int card, int event)
{
    return protector(player, card, event);
}

int card_356(int player, int card, int event)
{
    return protector(player, card, event);
}

// While untapped, gives its controller's noncreature artifacts protection from enchantments and
// calls off certain kills of them. It also attaches a lasting lock effect to such artifacts during
// identity recomputation, and ends those locks when it leaves play.
int card_066(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool untapped = !(self.state & STATE_TAPPED);
    // amount is a mark that attached auras still have to be swept. Any event seen while tapped
    // sets it again, so after untapping the next abilities query sweeps auras that were attached
    // in the meantime.
    if (event == EVENT_RESOLVE || !untapped) self.amount = 1;
    switch (event) {
    case EVENT_ABILITIES: {
        if (!untapped || !is_in_play(player, card)) return 0;
        const uint8_t type = card_type_of(g_affected_card_controller, g_affected_card);
        if (g_affected_card_controller == player && (type & CARD_TYPE_ARTIFACT) && !(type & CARD_TYPE_CREATURE))
            g_event_result |= PROTECTION_FROM_ENCHANTMENTS;
        if (self.amount != 0) {
            // Cleared before the walk, so an abilities query raised while the auras are being
            // destroyed finds 0 and does not start a second sweep.
            self.amount = 0;
            dispatch_function_to_all_cards_in_play(player, card, card_066_destroy_attached_aura, -1);
        }
        return 0;
    }
    case EVENT_LEAVES_PLAY: {
        // Runs whether the card is tapped or not, because the locks must not outlast it. They are
        // recognised by their source fields, which point back to this slot, so another copy's
        // locks are left alone.
        if (card_event_is_about(player, card)) {
            for (int c = 0; c < g_active_cards_count[player]; ++c) {
                const CardInstance& lock = global_card_instances[player][c];
                if (lock.internal_card_id == g_control_aura_legacy_internal_card_id && lock.source_player == player &&
                    lock.source_card == card)
                    kill_card(player, c, KILL_RULE);
            }
            return 0;
        }
        if (!untapped || g_affected_card_controller != player) return 0;
        CardInstance* leaving = card_instance_at(player, g_affected_card);
        // Only an artifact still in play with kill mode KILL_RULE is rescued; a kill with any
        // other mode goes ahead.
        if (leaving == nullptr || !(leaving->state & STATE_IN_PLAY) || leaving->kill_mode != KILL_RULE) return 0;
        const uint8_t type = card_instance_type(*leaving);
        if (!(type & CARD_TYPE_ARTIFACT) || (type & CARD_TYPE_CREATURE)) return 0;
        // Clearing both the kill mode and the pending trigger code withdraws the kill, and the
        // raised g_event_result reports that something was changed.
        leaving->kill_mode = 0;
        leaving->pending_trigger_code = 0;
        g_event_result += 1;
        return 0;
    }
    case EVENT_IDENTITY: {
        if (!is_in_play(player, card) || g_affected_card_controller != player) return 0;
        // g_event_result holds the row being worked out for the affected card. The type is read
        // from that row, since the instance may still carry its earlier identity.
        if (!card_valid_row(g_event_result)) return 0;
        const uint8_t type = global_cards_data[g_event_result].type;
        if (!(type & CARD_TYPE_ARTIFACT) || (type & CARD_TYPE_CREATURE)) return 0;
        // The first pass only reports that a replacement applies; the effect is created in the
        // second, so a recomputation does not create it twice.
        if (!(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS)) {
            g_land_can_be_played |= TURN_IDENTITY_REPLACED;
            return 0;
        }
        CardInstance* artifact = card_instance_at(player, g_affected_card);
        // The flag set on the artifact below doubles as the mark that it already has a lock.
        // Without this test each recomputation would add another effect.
        if (artifact == nullptr || (artifact->flags & FLAG_SURVIVES_ZERO_TOUGHNESS)) return 0;
        const int lock = create_legacy_effect(player, card, g_control_aura_legacy_internal_card_id, player, g_affected_card);
        // When no effect could be created the artifact stays unmarked, so a later recomputation
        // tries again.
        if (lock == -1) return 0;
        CardInstance& effect = global_card_instances[player][lock];
        effect.targets[0].player = -1;
        effect.targets[0].card = -1;
        effect.flags |= LOCK_FLAGS;
        global_card_instances[player][g_affected_card].flags |= FLAG_SURVIVES_ZERO_TOUGHNESS;
        return 0;
    }
    default: return 0;
    }
}

// Answers the block query with 1 while it attacks an opponent who has card 407 in play, whichever
// creature would block. Damage to it from card 407 is cut to 0 on either side of combat.
int card_435(int player, int card, int event)
{
    if (event == EVENT_MAY_BLOCK && is_attacking_card(player, card)) {
        if (other_player_has_card_id(player, RAMPARTS_LAND_CARD_ID)) g_event_result = 1;
        return 0;
    }
    if (event == EVENT_DEAL_DAMAGE)
        if (CardInstance* damage = damage_subject_aimed_at(player, card))
            if (source_card_id(*damage) == RAMPARTS_LAND_CARD_ID) damage->amount = 0;
    return 0;
}

int card_289(int player, int card, int event)
{
    if (event != EVENT_DEAL_DAMAGE) return 0;
    CardInstance* damage = card_instance_at(g_affected_card_controller, g_affected_card);
    if (damage == nullptr || !is_damage(*damage) || source_card_id(*damage) != RAMPARTS_LAND_CARD_ID) return 0;
    if (damage->attached_to_player == player && damage->attached_to_card == card) {
        damage->amount = 0;
        return 0;
    }
    // Its band shares the shelter in its controller's turn.
    const CardInstance& self = global_card_instances[player][card];
    // combat_link 255 means it belongs to no band. Without this test, all unlinked creatures would
    // share the value 255 and be sheltered together.
    if (player != g_current_player || self.combat_link == 255 || damage->attached_to_player != player) return 0;
    const CardInstance* mate = card_instance_at(player, damage->attached_to_card);
    if (mate != nullptr && is_in_play(player, damage->attached_to_card) && (card_instance_type(*mate) & CARD_TYPE_CREATURE) &&
        mate->combat_link == self.combat_link)
        damage->amount = 0;
    return 0;
}

// The event number is not looked at: what limits it is that the event's subject must be a Damage
// card with an amount left, aimed at this card. The artifact source is read from the damage's
// colour byte.
int card_373(int player, int card, int)
{
    CardInstance* damage = damage_subject_aimed_at(player, card);
    if (damage != nullptr && (damage->color & SOURCE_IS_ARTIFACT)) damage->amount = 0;
    return 0;
}

int card_372(int player, int card, int event)
{
    // The answer depends on the blocker, which is the event's subject: only an artifact gets the
    // 1. Other events go on to card_373 for the damage rule.
    if (event == EVENT_MAY_BLOCK && is_attacking_card(player, card)) {
        if (card_type_of(g_affected_card_controller, g_affected_card) & CARD_TYPE_ARTIFACT) g_event_result = 1;
        return 0;
    }
    return card_373(player, card, event);
}

int card_353(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const bool ready = (self.state & (STATE_TAPPED | STATE_SUMMONING_SICK2)) == 0;
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        return prevention_window() && ready && mender_has_damage_to_prevent() ? 99 : 0;
    case EVENT_ACTIVATE: mender_activate(player, card); return 0;
    case EVENT_RESOLVE_ABILITY: {
        const TargetDescription d = damage_description(player);
        for (int i = self.target_count - 1; i >= 0; --i) {
            const CardTargetPair pick = self.targets[i];
            CardInstance* damage = card_instance_at(pick.player, pick.card);
            if (damage != nullptr && validate_target(pick.player, pick.card, nullptr, d) &&
                aimed_at_artifact_creature(*damage)) {
                // Each stored pick takes off one point, so a card stored twice loses 2. The test
                // keeps a damage of 1 from going below 0 on the second pick.
                if (damage->amount > 0) --damage->amount;
            } else {
                g_spell_fizzled = 1;
            }
        }
        card_clear_source_targets();
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    case EVENT_AI_PUMP_POTENTIAL:
        if (ready) g_global_stats_bonus[2 + player] += 1;
        return 0;
    default: return 0;
    }
}

// A creature whose special counters are its heads and whose size comes from an attached effect.
// The counters and the effect's amount must change together, or its size would stop matching its
// heads.
int card_041(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card)) {
            set_special_counters(player, card, g_x_value);
            // The score change is 0 at X = 3, negative below and positive above: X = 1 gives -48
            // and X = 5 gives 48.
            if (player == g_other_player) g_ai_modifier += g_x_value * 24 - 72;
        }
        return 0;
    case EVENT_RESOLVE: {
        const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_1a, player, card);
        if (slot == -1) return 0;
        const int heads = C_get_special_counters(player, card);
        CardInstance& effect = global_card_instances[player][slot];
        // Power and toughness share one number, one byte each: 3 heads give 0x303. This holds for
        // counts up to 255; above that the low byte would run into the next.
        effect.amount = heads | heads << 8;
        effect.scratch2 = HEADS_OPTIONS;
        effect.flags = HEADS_EFFECT_FLAGS;
        self.source_player = static_cast<uint8_t>(player);
        self.source_card = slot;
        return 0;
    }
    case EVENT_DEAL_DAMAGE: {
        CardInstance* damage = damage_subject_aimed_at(player, card);
        if (damage == nullptr) return 0;
        const int heads = C_get_special_counters(player, card);
        // Each head absorbs one point and is lost. Damage 5 on 3 heads takes 3 and leaves 2;
        // damage 2 takes 2 and turns the effect's 0x303 into 0x101. As taken never exceeds the
        // heads, neither byte borrows from the other.
        const int taken = damage->amount < heads ? damage->amount : heads;
        if (taken <= 0) return 0;
        damage->amount -= taken;
        remove_special_counters(player, card, taken);
        if (CardInstance* effect = heads_effect(self)) effect->amount -= taken | taken << 8;
        return 0;
    }
    case EVENT_CAN_ACTIVATE:
        // Two abilities share these events and the window decides which is meant: inside it, one
        // red mana to prevent a point of damage; outside it, three red mana in the controller's
        // own upkeep to grow a head.
        if (prevention_window())
            return has_mana(player, COLOR_RED, 1) && C_get_special_counters(player, card) > 0 &&
                           has_effect_source_type(player, card, -1)
                       ? 99
                       : 0;
        if (g_current_phase != PHASE_UPKEEP || player != g_current_player || player != g_event_player) return 0;
        if (!has_mana(player, COLOR_RED, 3)) return 0;
        if (player == g_other_player &&
            g_duel_summary[SUMMARY_HAND + player] - g_basiclandtypes_controlled[player][COLOR_RED] == 3)
            g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE: {
        if (prevention_window()) {
            charge_mana(player, COLOR_RED, 1);
            // Payment comes first, so a player who fails to pay is not asked for a target.
            if (g_spell_fizzled == 1) return 0;
            load_card_prompt(CARD_PROMPTS_X1_FILE, "CARD_041");
            char prompt[TEXT_LINE_BYTES];
            char refusal[TEXT_LINE_BYTES];
            std::snprintf(prompt, sizeof(prompt), "%s", g_text_lines[0]);
            std::snprintf(refusal, sizeof(refusal), "%s", g_text_lines[1]);
            const HeadsPick context{player, card, refusal};
            int out[2] = {-1, -1};
            if (!card_pick_until_accepted(damage_description(player), prompt, damage_aimed_at_hydra, &context, out)) {
                g_spell_fizzled = 1;
                return 0;
            }
            card_store_single_target(self, out[0], out[1]);
            return 0;
        }
        charge_mana(player, COLOR_RED, 3);
        // The growing ability needs no choice and stores the hydra itself as its target.
        if (g_spell_fizzled != 1) card_store_single_target(self, player, card);
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        CardInstance* source = card_ability_source();
        if (source == nullptr) return 0;
        // Nothing stored says which ability was activated; the window is tested again, so
        // activation and resolution must fall on the same side of it.
        if (prevention_window()) {
            const CardTargetPair pick = self.targets[0];
            CardInstance* damage = card_instance_at(pick.player, pick.card);
            if (self.target_count > 0 && damage != nullptr &&
                validate_target(pick.player, pick.card, nullptr, damage_description(player))) {
                if (damage->amount > 0) --damage->amount;
            } else {
                g_spell_fizzled = 1;
            }
        } else {
            add_special_counter(g_card_on_stack_controller, g_card_on_stack);
            // 257 is 0x101, one more in both the power and the toughness byte, to match the
            // counter just added.
            if (CardInstance* effect = heads_effect(*source)) effect->amount += 257;
        }
        source->target_count = 0;
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

namespace {

// Pairs behaviour names with handlers for the registry. A handler missing from this table cannot
// be found through the family.
const CardBehaviourEntry kVembProtectorsBehaviours[] = {
    {"card_020", card_020}, {"card_356", card_356}, {"card_066", card_066},
    {"card_289", card_289}, {"card_435", card_435}, {"card_372", card_372},
    {"card_373", card_373}, {"card_353", card_353}, {"card_041", card_041},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern makes this one visible
// to other source files.
extern const CardBehaviourFamily g_vemb_protectors_behaviours =
    card_behaviour_family("vemb_protectors", kVembProtectorsBehaviours);
