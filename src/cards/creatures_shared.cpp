/*
 * Turns a source into a mask of protection bits, aims and deals single-target damage, runs paid
 * regeneration, destroys attached auras of one colour and replants a delayed damage effect. Damage
 * goes in two steps: the choice is stored in the card's first target entry, and a later call
 * checks that entry again before dealing. Both steps build the same target description from the
 * source's protections. Regeneration is paid for first and carried out when the ability resolves,
 * with the creature's amount marking the payment in between.
 */
#include "cards/creatures_shared.h"

#include "cards/card_support.h"
#include "cards/instants_shared.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"

namespace {

// The card id of the creature whose delayed damage the effect row 677 carries: the effect shows its art.
constexpr int DELAYED_DAMAGE_PICTURE_CARD_ID = 444;
constexpr int SOUND_REGENERATION = 26;
// The flags-word option of a Generic effect that forbids regeneration.
constexpr uint32_t GENERIC_FORBIDS_REGENERATION = 0x800000;

// The damage target description of select_damage_target and its check: creatures in play without the
// source's protections, or players. who_computer is the side the computer may aim at.
TargetDescription damage_target_description(int player, int card, int who_computer)
{
    TargetDescription d = make_target_description(player, 2, who_computer, TARGET_KIND_IN_PLAY | TARGET_KIND_PLAYERS,
                                                  CARD_TYPE_CREATURE);
    // The mask rejects a creature that has even one of these bits. A red creature as the source
    // gives 0x800 << 3 = 0x4000, so a creature with protection from red can't be picked.
    d.forbidden_abilities = get_protections_from(player, card);
    return d;
}

// Overwrites the first entry and sets the count to 1, so an earlier choice doesn't survive. A
// target_card of -1 means the player rather than a creature.
void store_single_target(CardInstance& self, int target_player, int target_card)
{
    self.targets[0].player = target_player;
    self.targets[0].card = target_card;
    self.target_count = 1;
}

}  // namespace

int get_protections_from(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& source = global_card_instances[player][card];
    int row = source.internal_card_id;
    // A proxy's own row says nothing about the card it stands for, so the base row supplies the
    // type. The colour below is still read from the instance itself.
    if (row == -1 || row == g_stack_proxy_internal_card_id) row = source.base_internal_card_id;
    if (!card_valid_row(row)) return 0;
    int bits = 0;
    const int color = single_color_test_bit_to_color_t(source.color);
    // The range check keeps the shift between 0 and 4, and a colourless source adds no colour bit.
    // Green, the third colour, gives 0x800 << 2 = 0x2000.
    if (color >= COLOR_BLACK && color <= COLOR_WHITE) bits |= static_cast<int>(ABILITY_PROTECTION_BLACK) << (color - 1);
    const uint8_t type = global_cards_data[row].type;
    // Type bits add up with each other and with the colour bit: a colourless artifact yields just
    // 0x10000, a black enchantment 0x800 | 0x20000 = 0x20800.
    if (type & CARD_TYPE_ARTIFACT) bits |= 0x10000;
    if (type & CARD_TYPE_ENCHANTMENT) bits |= 0x20000;
    if (type & CARD_TYPE_INSTANT) bits |= 0x40000;
    if (type & CARD_TYPE_INTERRUPT) bits |= 0x80000;
    if (type & CARD_TYPE_SORCERY) bits |= 0x100000;
    return bits;
}

void destroy_attached_auras_of_color(int player, int card, int color_index)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& aura = global_card_instances[p][c];
            if (aura.attached_to_player != player || aura.attached_to_card != card) continue;
            // The colour word is read from the protected card, not from the aura, so a changed
            // word on that card decides which auras fall off.
            const int color = get_sleighted_color(player, card, color_index);
            // The result becomes a shift count for the aura's colour byte, so a value outside 0 to
            // 7 must not reach the test below.
            if (color < 0 || color > 7) continue;
            if ((aura.color & (1 << color)) && (card_instance_type(aura) & CARD_TYPE_ENCHANTMENT)) kill_card(p, c, KILL_DESTROY);
        }
}

int create_damage_effect_copy_for_target_player(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& effect = global_card_instances[player][card];
    // The effect keeps its victim here as a player index; anything but 0 or 1 plants nothing.
    const int victim = effect.scratch2;
    if (victim != 0 && victim != 1) return 0;
    const int slot = add_card_to_hand(victim, g_damage_effect_internal_card_id);
    if (slot == -1) return 0;
    CardInstance& copy = global_card_instances[victim][slot];
    // The slot was obtained as a hand card, so the state bit is what puts the copy into play.
    copy.state |= STATE_IN_PLAY;
    copy.flags |= FLAG_LEAVE_WITHOUT_TRACE;
    copy.amount = 1;
    copy.color = global_card_instances[player][card].color;
    const int picture = duel_screen()->get_card_display_pic_num(DELAYED_DAMAGE_PICTURE_CARD_ID, player, card);
    // The picture number goes in the high 16 bits and the card id in the low 16: picture 2 with id
    // 444 gives 0x201BC.
    copy.display_id = (static_cast<uint32_t>(picture) << 16) | DELAYED_DAMAGE_PICTURE_CARD_ID;
    copy.source_player = static_cast<uint8_t>(player);
    copy.source_card = card;
    copy.attached_to_player = static_cast<uint8_t>(victim);
    // With no card index, the copy hangs on the victim as a player and not on one of their
    // creatures.
    copy.attached_to_card = -1;
    return 0;
}

int generic_regeneration_ability(int player, int card, int event, int color_index, int amount)
{
    const bool window = (g_land_can_be_played & TURN_REGENERATION_WINDOW) != 0;
    switch (event) {
    case EVENT_CAN_ACTIVATE: {
        if (!window || !duel_valid_card(player, card)) return 0;
        const CardInstance& self = global_card_instances[player][card];
        // A nonzero amount means a regeneration is already paid for and waiting to resolve, so a
        // second payment for the same destruction is refused.
        if (self.amount != 0 || self.kill_mode != KILL_RULE) return 0;
        if (!(self.state & STATE_IN_PLAY) || (self.state & STATE_PHASED_OUT)) return 0;
        if (!(self.abilities & ABILITY_REGENERATION)) return 0;
        return has_mana(player, color_index, amount) ? 99 : 0;
    }
    case EVENT_ACTIVATE:
        if (!window) return 0;
        charge_mana(player, color_index, amount);
        // The amount rises only when the payment went through; a cancelled payment leaves it at 0
        // and the ability can be offered again.
        if (g_spell_fizzled != 1) {
            g_upkeep_payment_completed = 1;
            global_card_instances[player][card].amount += 1;
        }
        return 0;
    case EVENT_RESOLVE_ABILITY:
        if (!window) return 0;
        // On resolution the creature is the card on the stack, not the (player, card) passed in.
        // Its mark is cleared before regenerating, so it goes back to 0 even when an attached
        // effect forbids the regeneration.
        if (CardInstance* source = card_instance_at(g_card_on_stack_controller, g_card_on_stack)) source->amount = 0;
        regenerate_card(g_card_on_stack_controller, g_card_on_stack);
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

void regenerate_card(int player, int card)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return;
    // Both players' cards are searched before anything is changed, so a forbidding effect leaves
    // the creature exactly as it was, with its pending destruction intact.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& effect = global_card_instances[p][c];
            if (effect.attached_to_player != player || effect.attached_to_card != card) continue;
            if (effect.internal_card_id == g_duel_generated_internal_card_id_0f &&
                (effect.flags & GENERIC_FORBIDS_REGENERATION))
                return;
            if (effect.internal_card_id == g_duel_generated_internal_card_id_17) return;
        }
    // The kill mode and damage are cleared before the tap event goes out, so code answering that
    // event no longer finds a destruction under way.
    self->kill_mode = 0;
    self->pending_trigger_code = 0;
    self->damage = 0;
    tap_card_and_dispatch_event(player, card);
    card_play_sound(SOUND_REGENERATION);
    self->flags &= ~FLAG_DYING;
    self->combat_link = 255;
    self->state &= ~(STATE_ATTACKING | STATE_BLOCKING);
}

int select_damage_target(int player, int card)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr || (player != 0 && player != 1)) return 0;
    const int opponent = 1 - player;
    // The opponent is the default target. It stands when the active player's choice is made inside
    // a simulation, where no prompt is shown.
    int target_player = opponent;
    int target_card = -1;
    if (player == g_active_player) {
        if (!duel_in_simulation()) {
            int out[2] = {-1, -1};
            const TargetDescription d = damage_target_description(player, card, opponent);
            if (!select_target_by_description(d, g_text_lines[0], 1, out)) {
                g_spell_fizzled = 1;
                g_target_player_choice = -1;
                return 0;
            }
            target_player = out[0];
            target_card = out[1];
        }
    } else {
        // One time in three the computer's search aims at its opponent without looking at the creatures; without
        // a line it looks at them, and its evaluator weighs them against the opponent.
        ComputerQuestion look;
        look.options = 2;
        // With no recorded line to follow, the search gets 1 from one draw in three and aims
        // straight at the opponent; otherwise it goes on to the chooser, as the default answer 0
        // does.
        look.search_pick = [](void*, int) { return internal_rand(3) == 0 ? 1 : 0; };
        look.best = [](void*, int) { return 0; };
        if (computer_choice(look) == 1) {
            // The line's entry for the opponent as the target: recorded, and read past in real play.
            ComputerQuestion aim;
            aim.options = 1;
            aim.action = 255 | (opponent == 1 ? AI_TARGET_PLAYER1 : 0);
            computer_choice(aim);
        } else {
            // The engine's chooser always has the players among its candidates; when it gives nothing (a
            // recorded line that no longer fits fizzles it) the opponent stays the target.
            int out[2] = {opponent, -1};
            const TargetDescription d = damage_target_description(player, card, opponent);
            // The result is taken only if the chooser succeeded and named a real player; otherwise
            // the default set at the top remains.
            if (select_target_by_description(d, duel_in_simulation() ? "" : g_text_lines[0], 1, out) &&
                (out[0] == 0 || out[0] == 1)) {
                target_player = out[0];
                target_card = out[1];
            }
        }
    }
    // A fizzle raised by either way of choosing ends here, before the store, so the card's
    // previous target entry is left untouched.
    if (g_spell_fizzled == 1) return 0;
    g_target_player_choice = target_player;
    store_single_target(global_card_instances[player][card], target_player, target_card);
    return 1;
}

int deal_damage_to_selected_target(int player, int card, int event, int amount)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& self = global_card_instances[player][card];
    if (self.target_count == 0) return 0;
    int source_player = player;
    int source_card = card;
    // The target is read from the instance passed in, but on resolution the damage is credited to
    // the card on the stack, so effects that look at the source see the real card and not its
    // proxy.
    if (event == EVENT_RESOLVE_ABILITY) {
        source_player = g_card_on_stack_controller;
        source_card = g_card_on_stack;
    }
    const int target_player = self.targets[0].player;
    const int target_card = self.targets[0].card;
    if (target_player == -1 && target_card == -1) return 0;
    // The target may have left play or gained protection since it was chosen. An illegal one
    // fizzles the spell, whereas the missing-target exits above return 0 without touching the
    // fizzle flag.
    if (!validate_target(target_player, target_card, nullptr, damage_target_description(player, card, 2))) {
        g_spell_fizzled = 1;
        return 0;
    }
    if (target_card == -1)
        damage_player(target_player, amount, source_player, source_card);
    else
        damage_creature(target_player, target_card, amount, source_player, source_card);
    return 1;
}
