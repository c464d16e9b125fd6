#include "cards/utility.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"

namespace {

// The sweep a spell of card id 265 makes: player 0 and each of its creatures, then player 1 and each of its.
constexpr int CARD_ID_SWEEP = 265;

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// The instance a (player byte, slot) pair names, or null when it names no card.
CardInstance* instance_at(int player, int card)
{
    if (!duel_valid_card(player, card)) return nullptr;
    CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id == -1 ? nullptr : &instance;
}

CardInstance* attached_instance(const CardInstance& self)
{
    if (self.attached_to_player == 255) return nullptr;
    return instance_at(self.attached_to_player, self.attached_to_card);
}

CardInstance* source_instance(const CardInstance& self)
{
    if (self.source_player == 255) return nullptr;
    return instance_at(self.source_player, self.source_card);
}

// The end of the turn for a lasting effect: the end-of-turn event told to it (the cleanup tells each card in
// play its own), or the end of the computer's simulated turn, which is told to the whole battlefield at once.
// An end-of-turn event about another card or a player (a skipped turn's) does not end it.
bool ends_of_turn(int player, int card, int event)
{
    return (event == EVENT_END_OF_TURN && card_event_is_about(player, card)) || event == EVENT_SIMULATED_TURN_END;
}

void mark_abilities_for_recompute(const CardInstance& self)
{
    if (CardInstance* attached = attached_instance(self)) attached->abilities |= ABILITY_MARK_ABILITIES;
}

// The answer of a triggered effect to the offer of its trigger: it must act (2) when the offer is about it,
// the trigger is the one it waits for and it is offered to its own player.
bool trigger_offered_to_self(int player, int card, int event, int trigger_code)
{
    return event == EVENT_WANTS_TO_ACT && g_trigger_condition == trigger_code && card_event_is_about(player, card) &&
           player == g_current_turn;
}

// The first colour of a colour byte in the order black, blue, green, red, white; 0 none.
int first_color_index(int color_bits)
{
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if (color_bits & (1 << c)) return c;
    return 0;
}

// Kill mode 5 (Generic, AddAbility): at the end of the turn of the attached card's controller the attached
// creature is destroyed, then the effect. Answers true when the event was handled.
bool end_of_turn_destruction(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (self.kill_mode != EFFECT_KILL_AT_END_OF_TURN) return false;
    if (static_cast<int>(self.attached_to_player) != g_current_turn) return true;
    // Offered to the attached card's controller, who need not be the effect's own (an aura on an opponent's card).
    if (event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_TURN_ENDS && card_event_is_about(player, card)) {
        g_event_result |= 2;
        return true;
    }
    if ((event == EVENT_ACT_NOW && card_event_is_about(player, card)) || event == EVENT_SIMULATED_TURN_END) {
        kill_card(self.attached_to_player, self.attached_to_card, KILL_RULE);
        if (self.internal_card_id != -1) kill_card(player, card, KILL_RULE);
    }
    return true;
}

// The damage card's account of who dealt damage to a player this turn.
void record_damage_to_player(const CardInstance& self, int damaged_player)
{
    int source_player = self.source_player == 255 ? -1 : self.source_player;
    int source_card = self.source_card;
    // A lasting effect dealing damage counts as its own source.
    if (const CardInstance* source = source_instance(self)) {
        const int row = standing_row(*source);
        if (valid_row(row) && (global_cards_data[row].type & CARD_TYPE_EFFECT) && source->source_player != 255) {
            source_player = source->source_player;
            source_card = source->source_card;
        }
    }
    if (duel_valid_card(source_player, source_card)) {
        int32_t* record = g_damage_accumulators[source_player][source_card][damaged_player];
        record[0] += self.amount;
        record[1] = self.scratch2;
    }
    const int marker = (self.scratch2 & CARD_TYPE_ARTIFACT) ? 1 : 0;
    g_damage_accumulators[marker][DUEL_USABLE_SLOTS][damaged_player][0] = 1;
}

// Protection of the damaged creature, looked at while the prevention window is open: damage from a colour
// or an artifact it is protected from is removed unapplied.
bool prevented_by_protection(int player, int card)
{
    CardInstance& self = global_card_instances[player][card];
    if (self.attached_to_card == -1 || instance_at(self.attached_to_player, self.attached_to_card) == nullptr)
        return false;
    const uint32_t abilities = static_cast<uint32_t>(
        C_get_abilities(self.attached_to_player, self.attached_to_card, EVENT_ABILITIES, -1));
    if (!(abilities & ABILITY_PROTECTION_MASK)) return false;
    const int color = first_color_index(self.color & 0x3e);
    bool prevented = color != 0 && (abilities & (ABILITY_PROTECTION_BLACK << (color - 1)));
    if (!prevented && (abilities & ABILITY_PROTECTION_ARTIFACTS)) {
        int type = self.scratch2;
        if (const CardInstance* source = source_instance(self)) {
            const int row = standing_row(*source);
            if (valid_row(row)) type = global_cards_data[row].type;
        }
        prevented = (type & CARD_TYPE_ARTIFACT) != 0;
    }
    if (!prevented) return false;
    self.amount = 0;
    kill_card(player, card, KILL_DESTROY);
    return true;
}

// Destroys the creatures of player that block the attacker (or band leader) slot.
void destroy_blockers_of(int player, int attacker)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!is_in_play(player, c)) continue;
        const CardInstance& blocker = global_card_instances[player][c];
        if ((blocker.state & STATE_BLOCKING) && blocker.combat_link == attacker)
            kill_card(player, c, KILL_DESTROY);
    }
}

}  // namespace

int card_damage(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (!card_event_is_about(player, card)) return 0;
    if ((g_land_can_be_played & TURN_PREVENTION_WINDOW) && prevented_by_protection(player, card)) return 0;
    if (event != EVENT_DEAL_DAMAGE || (self.state & STATE_TAPPED)) return 0;
    self.state |= STATE_TAPPED;

    // A delayed damage effect renews itself with every damage it deals. It ends itself as it deals the damage,
    // so its slot is read as it was left (freed, its fields untouched) unless another card took it meanwhile.
    if (self.amount != 0 && self.source_player != 255 && duel_valid_card(self.source_player, self.source_card)) {
        CardInstance& source = global_card_instances[self.source_player][self.source_card];
        const bool delayed_effect =
            source.internal_card_id == g_damage_effect_internal_card_id ||
            (source.internal_card_id == -1 && source.base_internal_card_id == g_damage_effect_internal_card_id);
        if (delayed_effect) {
            source.scratch2 = self.source_player;
            create_damage_effect_copy_for_target_player(self.source_player, self.source_card);
        }
    }
    if (self.attached_to_player == 255) return 0;
    const int target_player = self.attached_to_player;
    if (self.attached_to_card == -1) {
        if (!duel_in_simulation()) duel_screen()->play_sound_effect(14);
        record_damage_to_player(self, target_player);
        g_life[target_player] -= self.amount;
        g_duel_summary[12 + target_player] += self.amount;
        return 0;
    }
    const int target_card = self.attached_to_card;
    if (!duel_valid_card(target_player, target_card) || !is_in_play(target_player, target_card)) return 0;
    CardInstance& target = global_card_instances[target_player][target_card];
    target.damage = static_cast<int16_t>(target.damage + self.amount);
    if (!duel_in_simulation()) {
        duel_screen()->play_sound_effect(22);
        duel_screen()->request_duel_display_refresh_if_human(target_player, target_card, 0, 0);
    }
    return 0;
}

int card_power_up(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if ((event == EVENT_POWER || event == EVENT_TOUGHNESS) && card_event_is_about_attached(self)) {
        if (self.amount & POWER_UP_FOLLOWS_SOURCE) {
            if (const CardInstance* source = source_instance(self)) {
                self.power_bonus = static_cast<int8_t>(source->amount & 0xff);
                self.toughness_bonus = static_cast<int8_t>((source->amount >> 8) & 0xff);
            }
        }
        g_event_result += event == EVENT_POWER ? self.power_bonus : self.toughness_bonus;
        return 0;
    }
    if (ends_of_turn(player, card, event) && !(self.flags & EFFECT_LASTING)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_unblockable(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_MAY_BLOCK) {
        if (self.attached_to_card != -1 && g_attacking_card == self.attached_to_card &&
            g_attacking_card_controller == static_cast<int>(self.attached_to_player))
            g_event_result += 1;
        return 0;
    }
    if (ends_of_turn(player, card, event)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_add_ability(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_ABILITIES && card_event_is_about_attached(self)) {
        g_event_result |= self.amount;
        return 0;
    }
    if (event == EVENT_LEAVES_PLAY && card_event_is_about_attached(self)) {
        const CardInstance* attached = attached_instance(self);
        if (attached != nullptr && attached->kill_mode != KILL_REMOVE) {
            if (const CardInstance* source = source_instance(self)) {
                const int row = source->internal_card_id;
                if (valid_row(row) &&
                    (global_cards_data[row].card_id == 419 || duel_row_behaviour_is(row, "card_285")))
                    kill_card(self.source_player, self.source_card, KILL_RULE);
            }
        }
        return 0;
    }
    if (end_of_turn_destruction(player, card, event)) return 0;
    if (ends_of_turn(player, card, event) && !(self.flags & EFFECT_LASTING)) {
        mark_abilities_for_recompute(self);
        kill_card(player, card, KILL_DESTROY);
    }
    return 0;
}

int card_stoning(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // Offered to both players at the end of combat; it acts in the first offer.
    if (event == EVENT_WANTS_TO_ACT && g_trigger_condition == TRIGGER_COMBAT_ENDS && card_event_is_about(player, card)) {
        g_event_result |= 2;
        return 0;
    }
    if ((event == EVENT_ACT_NOW && card_event_is_about(player, card)) || event == EVENT_SIMULATED_TURN_END) {
        if (self.attached_to_player != 255) kill_card(self.attached_to_player, self.attached_to_card, KILL_RULE);
        if (global_card_instances[player][card].internal_card_id != -1) kill_card(player, card, KILL_DESTROY);
    }
    return 0;
}

int card_take_ability(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_ABILITIES && card_event_is_about_attached(self)) {
        g_event_result &= ~self.amount;
        return 0;
    }
    if (ends_of_turn(player, card, event)) {
        mark_abilities_for_recompute(self);
        kill_card(player, card, KILL_DESTROY);
    }
    return 0;
}

int card_no_attack(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (!ends_of_turn(player, card, event) || static_cast<int>(self.attached_to_player) != g_current_player) return 0;
    if (self.amount == 0) {
        self.amount = 1;
        return 0;
    }
    if (CardInstance* attached = attached_instance(self)) attached->flags &= ~FLAG_MAY_NOT_ATTACK;
    kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_draw_card(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (g_current_phase == 10 && player == g_event_player && self.amount == 0 && g_trigger_condition == -1) {
            g_activation_event_flags |= 3;
            return 1;
        }
        return 0;
    case EVENT_ACTIVATE: self.amount |= 1; return 0;
    case EVENT_RESOLVE_ABILITY:
        // Called through the proxy: the placeholder itself is the card on the stack.
        kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_REMOVE);
        draw_card_for_player(player);
        return 0;
    default: return 0;
    }
}

int card_generic(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const uint32_t options = self.flags;

    if (options & GENERIC_POWER_AND_ABILITIES) {
        if (event == EVENT_POWER && card_event_is_about_attached(self)) g_event_result += self.power_bonus;
        if (event == EVENT_ABILITIES && card_event_is_about_attached(self)) g_event_result |= self.amount;
        if (event == EVENT_END_OF_TURN && card_event_is_about(player, card)) {
            if (const CardInstance* attached = attached_instance(self))
                if (attached->state & STATE_HAS_ATTACKED) self.kill_mode = EFFECT_KILL_AT_END_OF_TURN;
        }
    }
    if (options & GENERIC_BASIC_LAND_TYPE) {
        const CardInstance* source = source_instance(self);
        if (event == EVENT_IDENTITY && card_event_is_about_attached(self) &&
            !(g_land_can_be_played & TURN_IDENTITY_SECOND_PASS) && source != nullptr) {
            const int land_type = get_hacked_color(player, card, source->amount);
            if (land_type >= 1 && land_type <= 5) g_event_result = land_type - 1;
        }
        const bool source_leaving = g_trigger_cause_controller == static_cast<int>(self.source_player) &&
                                    g_trigger_cause == self.source_card;
        if ((options & GENERIC_ENDS_WITH_SOURCE) && event == EVENT_WANTS_TO_ACT &&
            g_trigger_condition == TRIGGER_LEAVES_PLAY && card_event_is_about(player, card) &&
            player == g_current_turn && source_leaving) {
            g_event_result |= 2;
            return 0;
        }
        if ((options & GENERIC_ENDS_WITH_SOURCE) && event == EVENT_ACT_NOW && card_event_is_about(player, card) &&
            source_leaving) {
            self.flags &= ~GENERIC_ENDS_WITH_SOURCE;
            kill_card(player, card, KILL_RULE);
            return 0;
        }
        // The source itself leaving play: the land goes back to what it was.
        if (event == EVENT_LEAVES_PLAY && self.source_player != 255 &&
            g_affected_card_controller == static_cast<int>(self.source_player) && g_affected_card == self.source_card) {
            if (CardInstance* attached = attached_instance(self)) attached->abilities |= ABILITY_MARK_IDENTITY;
            kill_card(player, card, KILL_DESTROY);
            return 0;
        }
    }
    if (options & GENERIC_ATTACK_RESTRICTION) {
        if (event == EVENT_MAY_ATTACK) {
            const int abilities =
                C_get_abilities(g_affected_card_controller, g_affected_card, EVENT_ABILITIES, -1);
            if (!(abilities & self.amount)) g_event_result += 1;
        }
        if (event == EVENT_START_OF_TURN && player == g_current_player) {
            g_player_special_effect_flags[player] &= ~1;
            kill_card(player, card, KILL_RULE);
            return 0;
        }
    }
    if (options & GENERIC_EXTRA_TURN) {
        if (event == EVENT_START_OF_TURN && g_duel_extra_turn_player == -1) g_duel_extra_turn_player = player;
        if (event == EVENT_END_OF_TURN && g_extra_turn_request == 0) {
            g_extra_turn_request = 1 << player;
            self.flags &= ~EFFECT_LASTING;
        }
    }
    if (end_of_turn_destruction(player, card, event)) return 0;
    if (ends_of_turn(player, card, event) && !(self.flags & EFFECT_LASTING)) kill_card(player, card, KILL_DESTROY);
    return 0;
}

int card_graveyard(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (trigger_offered_to_self(player, card, event, TRIGGER_TO_GRAVEYARD)) {
        g_event_result |= 2;
        return 0;
    }
    if (event != EVENT_ACT_NOW || !card_event_is_about(player, card)) return 0;
    const int creator_card_id = CardIDFromType(self.base_internal_card_id);
    const int opponent = 1 - player;
    switch (creator_card_id) {
    case 512: gain_life(player, player == g_active_player && duel_in_simulation() ? 1 : 2); break;
    case 181: {
        const int owner = card_owner(self);
        if (g_life[owner] >= 0) g_life[owner] /= 2;
        break;
    }
    case 50:
        // The damage of the creature's trip, offered since and passed over, has lapsed: it goes, burning nobody.
        lapse_ended_graveyard_count(self);
        if (self.attached_to_player != 255) damage_player(self.attached_to_player, self.amount, player, card);
        break;
    case CARD_ID_SWEEP:
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            damage_player(p, self.amount, player, card);
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && (global_cards_data[global_card_instances[p][c].internal_card_id].type &
                                         CARD_TYPE_CREATURE))
                    damage_creature(p, c, self.amount, player, card);
        }
        g_battlefield_extra_ability_flags |= BATTLEFIELD_EFFECT_KILLED;
        break;
    case 391:
        if (self.amount == -2) {
            destroy_blockers_of(opponent, self.source_card);
        } else if (duel_valid_card(opponent, self.amount) && is_in_play(opponent, self.amount) &&
                   duel_card_predates(opponent, self.amount, player, card)) {
            // The creature the knight was in combat with as it left, named by its slot: a card that took the slot
            // since (the creature gone, another drawn or put into play there) came after this record.
            const CardInstance& named = global_card_instances[opponent][self.amount];
            if (named.combat_link == 255)
                kill_card(opponent, self.amount, KILL_DESTROY);
            else
                destroy_blockers_of(opponent, named.combat_link);
        }
        g_battlefield_extra_ability_flags |= BATTLEFIELD_EFFECT_KILLED;
        break;
    default: break;
    }
    if (global_card_instances[player][card].internal_card_id != -1) kill_card(player, card, KILL_REMOVE);
    return 0;
}

int card_activation(int player, int card, int event)
{
    if (event != EVENT_RESOLVE_ABILITY && event != EVENT_ACT_NOW && event != EVENT_UPKEEP_NOT_PAID) return 0;
    const CardInstance& proxy = global_card_instances[player][card];
    const CardTargetPair source = proxy.targets[DUEL_TARGET_PAIRS - 1];
    const CardFunction forward = duel_row_function(proxy.base_internal_card_id);
    g_card_on_stack_controller = source.player;
    g_card_on_stack = source.card;
    const int answer = forward(player, card, event);
    g_card_on_stack_controller = -1;
    g_card_on_stack = -1;
    return answer;
}

int card_damage_legacy(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    if (trigger_offered_to_self(player, card, event, TRIGGER_DAMAGE_DEALT)) {
        g_event_result |= 2;
        return 0;
    }
    if (event != EVENT_ACT_NOW || !card_event_is_about(player, card)) return 0;
    const int creator_card_id = CardIDFromType(self.base_internal_card_id);
    if (creator_card_id == 68 || creator_card_id == 805) {
        int total = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                const CardInstance& damage = global_card_instances[p][c];
                if (damage.internal_card_id != g_damage_card_internal_card_id || !is_in_play(p, c)) continue;
                // Its source is named by its slot: a Damage card made after this legacy came from a card that took
                // the slot once the source had gone.
                if (damage.source_player != self.source_player || damage.source_card != self.source_card ||
                    !duel_card_predates(p, c, player, card))
                    continue;
                if (damage.attached_to_player == 255) continue;
                int counted;
                if (damage.attached_to_card == -1) {
                    const int life = g_life[damage.attached_to_player];
                    counted = damage.amount - (life < 0 ? -life : 0);
                } else {
                    const int toughness =
                        C_get_abilities(damage.attached_to_player, damage.attached_to_card, EVENT_TOUGHNESS, -1);
                    counted = damage.amount < toughness ? damage.amount : toughness;
                }
                if (counted > 0) total += counted;
            }
        gain_life(player, total);
    }
    if (global_card_instances[player][card].internal_card_id != -1) kill_card(player, card, KILL_REMOVE);
    return 0;
}

namespace {

const CardBehaviourEntry kEngineRowBehaviours[] = {
    {"card_damage", card_damage},
    {"card_power_up", card_power_up},
    {"card_unblockable", card_unblockable},
    {"card_add_ability", card_add_ability},
    {"card_stoning", card_stoning},
    {"card_take_ability", card_take_ability},
    {"card_no_attack", card_no_attack},
    {"card_draw_card", card_draw_card},
    {"card_generic", card_generic},
    {"card_graveyard", card_graveyard},
    {"card_activation", card_activation},
    {"card_damage_legacy", card_damage_legacy},
};

}  // namespace

extern const CardBehaviourFamily g_utility_behaviours =
    card_behaviour_family("utility", kEngineRowBehaviours);
