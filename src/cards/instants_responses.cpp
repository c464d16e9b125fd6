/*
 * These cards mostly answer a spell that is being cast. When asked whether they can be cast they
 * return 99 if that spell fits, at casting they store it as their first target, and at resolution
 * they test it again before countering, taxing, copying or recolouring it. The colour cards can
 * also aim at a permanent when no spell is being cast. Values needed later, such as X or a cost,
 * wait in the card's own amount, because globals like g_x_value can change in between. The shared
 * g_spell_fizzled reports failure both from here and from payments.
 */
#include "cards/instants_responses.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_control.h"
#include "cards/instants_shared_spells.h"
#include "data/global_strings.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_lands.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"

namespace {

constexpr int SOUND_DYED = 39;

// The spell the counter aims at, as the countering cards test it: either player's, any type.
TargetDescription any_spell(int player)
{
    // The last argument is the colour mask, which color_blast fills in; 0 asks for no colour.
    return spell_being_cast_description(player, 0, 0);
}

// 116 of a card that may be cast only against the spell being cast.
int answer_against_spell(const TargetDescription& description)
{
    // With no spell being cast there is nothing to answer, so the card is not on offer.
    if (!spell_being_cast()) return 0;
    return spell_being_cast_fits(description) ? 99 : 0;
}

// 108 of a card aimed at the spell being cast: it becomes the first target.
void aim_at_spell(int player, int card)
{
    // The spell can be gone by the time this card is cast; then no target is stored and the card
    // fizzles.
    if (!spell_being_cast()) {
        g_spell_fizzled = 1;
        return;
    }
    store_first_target(player, card, g_current_spell_player, g_current_spell_card);
}

// 113 of a counter: a spell that is still waiting on the stack is put away; one that already left is not.
void counter_target(int player, int card, const TargetDescription& description, int kill_mode)
{
    // Two different outcomes: a target that no longer fits fizzles, while one that fits but has
    // left the stack is left alone without a fizzle.
    if (!first_target_fits(player, card, description)) {
        g_spell_fizzled = 1;
    } else {
        const CardTargetPair target = global_card_instances[player][card].targets[0];
        if (global_card_instances[target.player][target.card].state & STATE_ON_STACK)
            kill_card(target.player, target.card, kill_mode);
    }
    // kill_mode is meant for the target only; the counter itself goes away with KILL_DESTROY.
    end_spell(player, card, KILL_DESTROY);
}

// The spell's whole cost as card_230 charges it: coloured plus generic, its X when the generic cost is X.
int spell_total_cost()
{
    const CardInstance* spell = card_instance_at(g_current_spell_player, g_current_spell_card);
    if (spell == nullptr || !card_valid_row(spell->internal_card_id)) return 0;
    const CardData& row = global_cards_data[spell->internal_card_id];
    // With a coloured cost of 2, a generic cost of 3 gives 5, and a generic cost of -1 with X at 4
    // gives 6.
    return row.colored_cost + (row.generic_cost == -1 ? g_x_value : row.generic_cost);
}

// Takes up to `wanted` units from the player's floating mana, colourless first; answers how many were taken.
int take_floating_mana(int player, int wanted)
{
    int taken = 0;
    // Each unit leaves two places, its colour and the COLOR_ANY total, which must stay in step.
    // With 2 colourless and 1 of the next colour, a wish for 5 takes 3 and answers 3.
    for (int color = COLOR_COLORLESS; color <= COLOR_WHITE && taken < wanted; ++color)
        while (taken < wanted && g_raw_mana_available[player][color] > 0) {
            --g_raw_mana_available[player][color];
            --g_raw_mana_available[player][COLOR_ANY];
            ++taken;
        }
    return taken;
}

// A land the toll may tap: untapped, in play, a mana source, not a summoning-sick creature.
bool toll_land(int player, int card)
{
    // This comes first because the walk goes over every slot, and the row lookup below needs a
    // card that is really there.
    if (!is_in_play(player, card)) return false;
    const CardInstance& land = global_card_instances[player][card];
    const CardData& row = global_cards_data[land.internal_card_id];
    if (!(row.type & CARD_TYPE_LAND) || !(row.flags & CARD_FLAG_MANA_SOURCE)) return false;
    if (land.state & STATE_TAPPED) return false;
    const bool sick = (land.state & (STATE_SUMMONING_SICK | STATE_SUMMONING_SICK2)) != 0;
    // Summoning sickness holds back only lands that are creatures too; a plain land that has just
    // arrived can be tapped.
    return !(sick && (row.type & CARD_TYPE_CREATURE));
}

// What the toll takes that its payer did not pay: floating mana, then the payer's lands one by one, each only
// while something is still owed. Answers the amount taken.
int take_toll_by_force(int payer, int owed)
{
    // If floating mana covers the debt, no land is touched and the charge below is never set.
    int taken = take_floating_mana(payer, owed);
    if (taken >= owed) return taken;
    // The charge stands while the lands are activated and is cleared after the loop, so that it
    // does not leak into the next payment.
    g_mana_charge[COLOR_COLORLESS] = owed;
    for (int c = 0; c < g_active_cards_count[payer] && taken < owed; ++c) {
        if (!toll_land(payer, c)) continue;
        activate_mana_source_for_payment(payer, c);
        // Each land's mana is collected before the next is looked at, which is what stops the loop
        // in time. If 1 is owed and a land makes 2, the second unit stays floating.
        taken += take_floating_mana(payer, owed - taken);
    }
    g_mana_charge[COLOR_COLORLESS] = 0;
    return taken;
}

// Shared by card_228 and card_235, which differ only in colour and prompt. Whether a spell is
// being cast decides between answering it and picking a permanent.
int color_blast(int player, int card, int event, int printed_color, const char* section)
{
    if (card_instance_at(player, card) == nullptr) return 0;
    const int color = get_sleighted_color(player, card, printed_color);
    // A colour outside 0 to 7 gives no bit, and then the test before the kill matches nothing.
    const int color_bit = color >= 0 && color <= 7 ? 1 << color : 0;
    TargetDescription in_play = card_target_description(
        player, card, 1 - player,
        CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT | TARGET_TYPE_TOKENS);
    in_play.required_colors = color_bit;
    switch (event) {
    case EVENT_CAN_CAST:
        // While a spell is being cast only that spell counts; permanents of the colour do not make
        // the card castable then.
        if (!spell_being_cast()) {
            load_recorded_action_target(0);
            return target_available(nullptr, 0, in_play);
        }
        return answer_against_spell(spell_being_cast_description(player, 0, color_bit));
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        if (spell_being_cast()) {
            aim_at_spell(player, card);
        } else {
            load_card_prompt(CARD_PROMPTS_FILE, section);
            pick_first_target(player, card, in_play, g_text_lines[0]);
        }
        return 0;
    case EVENT_RESOLVE: {
        // The colour is tested apart: a target that lost the colour is no reason to fizzle, only to spare it.
        TargetDescription check = spell_being_cast() ? any_spell(player) : in_play;
        // This matters for in_play, which carries the required colour from the choice; any_spell
        // has none.
        check.required_colors = 0;
        if (!first_target_fits(player, card, check)) {
            g_spell_fizzled = 1;
        } else {
            const CardTargetPair target = global_card_instances[player][card].targets[0];
            // The colour is read from the instance, not from the table row, so a change made by
            // card_226 counts.
            if (global_card_instances[target.player][target.card].color & color_bit)
                kill_card(target.player, target.card, KILL_RULE);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

// The plain counter: any spell, no extra price.
int card_229(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: load_recorded_action_target(0); return answer_against_spell(any_spell(player));
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        aim_at_spell(player, card);
        g_ai_modifier -= 36;
        return 0;
    case EVENT_RESOLVE: counter_target(player, card, any_spell(player), KILL_DESTROY); return 0;
    // This event only adjusts the hint, adding 24 when the player's blue entry is 2 or more.
    case 56:
        if (g_special_mana_pool[player][COLOR_BLUE] >= 2) g_ai_modifier += 24;
        return 0;
    default: return 0;
    }
}

// A counter whose price is the cost of its target. The cost is worked out when the card is offered
// and charged from amount when it is cast.
int card_230(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: {
        if (!spell_being_cast()) return 0;
        // The computer needs at least 2 mana here, whatever the spell costs.
        if (player == g_other_player && !has_mana_w_global_cost_mod(player, card, COLOR_ANY, 2)) return 0;
        self->amount = spell_total_cost();
        // One blue comes on top of the spell's cost: against a spell of cost 4 the player needs 5
        // mana with a blue among it.
        if (!has_mana(player, COLOR_BLUE, 1) || !has_mana_w_global_cost_mod(player, card, COLOR_ANY, self->amount + 1))
            return 0;
        if (!spell_being_cast_fits(any_spell(player))) return 0;
        // The printed cost is not charged: the card charges blue and the spell's cost itself on 108.
        g_adventure_world_state = 1;
        return 99;
    }
    case EVENT_CAST: {
        if (!card_event_is_about(player, card) || !spell_being_cast()) return 0;
        const int x = self->amount;
        // The blue is entered before the call, so that it is collected in the same payment as the
        // colourless part.
        g_mana_charge[COLOR_BLUE] = 1;
        charge_mana_w_global_cost_mod(player, card, COLOR_COLORLESS, x);
        // An unpaid cost leaves no target stored and g_x_value untouched.
        if (g_spell_fizzled == 1) return 0;
        store_first_target(player, card, g_current_spell_player, g_current_spell_card);
        g_x_value = x;
        return 0;
    }
    case EVENT_RESOLVE: counter_target(player, card, any_spell(player), KILL_RULE); return 0;
    default: return 0;
    }
}

// A counter that the spell's player can buy off by paying this card's X, or as much of it as force
// can take from them.
int card_546(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST:
        if (!spell_being_cast()) return 0;
        if (player == g_other_player && !has_mana(player, COLOR_ANY, 2)) return 0;
        load_recorded_action_target(0);
        return answer_against_spell(any_spell(player));
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        aim_at_spell(player, card);
        // X is saved now because g_x_value may belong to another spell by the time this one
        // resolves.
        if (g_spell_fizzled != 1) self->amount = g_x_value;
        return 0;
    case EVENT_RESOLVE: {
        if (!first_target_fits(player, card, any_spell(player))) {
            g_spell_fizzled = 1;
            end_spell(player, card, KILL_DESTROY);
            return 0;
        }
        const CardTargetPair spell = self->targets[0];
        const int payer = spell.player;
        const int owed = self->amount;
        int paid = 0;
        // With X at 0 nothing is owed, so the spell goes on unharmed.
        if (owed > 0) {
            if (payer == g_active_player) {
                // The toll is asked as this card's own payment; a refusal is no cancellation of this card.
                push_card_onto_stack(player, card, EVENT_ACT_NOW, 0, 0);
                paid = charge_mana(payer, COLOR_COLORLESS, owed);
                obliterate_top_card_of_stack();
            } else if (has_mana(payer, COLOR_ANY, 1)) {
                paid = charge_mana(payer, COLOR_COLORLESS, owed);
            }
            // A refused payment may have set this flag, which would wrongly mark this card as
            // failed.
            g_spell_fizzled = 0;
            // Force is used only for the shortfall. With 3 owed and 1 paid, taking 2 more saves
            // the spell, while taking 1 gives 2 and the spell is countered; the mana taken is not
            // given back.
            if (paid < owed && take_toll_by_force(payer, owed - paid) + paid < owed) {
                // Looked up again because the payment and the land activations ran since the
                // target was tested.
                if (card_instance_at(spell.player, spell.card) != nullptr) kill_card(spell.player, spell.card, KILL_DESTROY);
            }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_228(int player, int card, int event)
{
    return color_blast(player, card, event, COLOR_RED, "CARD_228");
}

int card_235(int player, int card, int event)
{
    return color_blast(player, card, event, COLOR_BLUE, "CARD_235");
}

// Copies an instant or sorcery: at resolution a new card with the target's row is put in the
// caster's hand and played at once.
int card_422(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: {
        load_recorded_action_target(0);
        if (!spell_being_cast()) return 0;
        // The X of the spell to be copied is kept here, at the offer, and handed to the copy
        // later.
        self->amount = g_x_value;
        const int row = global_card_instances[g_current_spell_player][g_current_spell_card].internal_card_id;
        if (!card_valid_row(row) || !(global_cards_data[row].type & (CARD_TYPE_SORCERY | CARD_TYPE_INSTANT))) return 0;
        return spell_being_cast_fits(any_spell(player)) ? 99 : 0;
    }
    case EVENT_CAST:
        if (card_event_is_about(player, card)) aim_at_spell(player, card);
        return 0;
    case EVENT_RESOLVE: {
        if (!first_target_fits(player, card, any_spell(player))) {
            g_spell_fizzled = 1;
            end_spell(player, card, KILL_DESTROY);
            return 0;
        }
        const CardTargetPair target = self->targets[0];
        const int row = global_card_instances[target.player][target.card].internal_card_id;
        const int slot = add_card_to_hand(player, row);
        // If no card could be added, there is no copy, and this card still ends normally.
        if (slot != -1) {
            CardInstance& copy = global_card_instances[player][slot];
            copy.color = CARD_COLOR_RED;
            copy.flags |= FLAG_LEAVE_WITHOUT_TRACE;
            // The copy reads X from the global, so it has to be put back before the copy is
            // played.
            g_x_value = self->amount;
            // What the copy makes of its own choices is the copy's affair, not this card's.
            const int fizzled = g_spell_fizzled;
            // The flag covers just this one call. card_316 looks at it to take over the original's
            // choice, and left set it would make later casts look like copies.
            g_land_can_be_played |= TURN_FREE_COPY;
            process_card_enters_play(player, slot);
            g_land_can_be_played &= ~TURN_FREE_COPY;
            g_spell_fizzled = fizzled;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// Recolours a spell or permanent. The colour comes from the card's own row, passed through any
// change of its colour word, so none is fixed in this code.
int card_226(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr || !card_valid_row(self->internal_card_id)) return 0;
    const int printed = single_color_test_bit_to_color_t(global_cards_data[self->internal_card_id].colors);
    const int color = get_sleighted_color(player, card, printed);
    const int color_bit = color >= 0 && color <= 7 ? 1 << color : 0;
    const TargetDescription in_play = card_target_description(player, card, 2, 0);
    switch (event) {
    case EVENT_CAN_CAST:
        if (!spell_being_cast()) {
            load_recorded_action_target(0);
            return target_available(nullptr, 0, in_play);
        }
        // The computer dyes spells only in the human's turn.
        if (player == g_active_player || g_current_player == g_active_player)
            return answer_against_spell(any_spell(player));
        return 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier -= 24;
        // The hint of -24 above is all a spell target gets; the further test below is for
        // permanents.
        if (spell_being_cast()) {
            aim_at_spell(player, card);
            return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, "ANY_LACE");
        if (!pick_first_target(player, card, in_play, g_text_lines[0])) return 0;
        if (player == g_other_player) {
            const CardTargetPair target = self->targets[0];
            const CardInstance* chosen = card_instance_at(target.player, target.card);
            // The computer is put off human-controlled targets and those that already have the
            // colour, for -72 in total.
            if (target.player == g_active_player || (chosen != nullptr && (chosen->color & color_bit))) g_ai_modifier -= 48;
        }
        return 0;
    case EVENT_RESOLVE: {
        // The target is tested as a spell or as a permanent according to what is going on now, not
        // at the time of the cast.
        const TargetDescription check = spell_being_cast() ? any_spell(player) : in_play;
        if (!first_target_fits(player, card, check)) {
            g_spell_fizzled = 1;
        } else {
            const CardTargetPair target = self->targets[0];
            CardInstance& dyed = global_card_instances[target.player][target.card];
            // An assignment, so all former colours are lost: colour 3 leaves only the bit 8, even
            // on a card of two colours.
            dyed.color = static_cast<uint8_t>(color_bit);
            dyed.flags |= 0x2000;
            dyed.abilities |= ABILITY_MARKS_ALL;
            card_play_sound(SOUND_DYED);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

namespace {
// The names here are how the functions are registered, so a card left out would not be part of the
// family.
const CardBehaviourEntry kInstantsResponsesBehaviours[] = {
    {"card_226", card_226}, {"card_228", card_228}, {"card_229", card_229}, {"card_230", card_230},
    {"card_235", card_235}, {"card_422", card_422}, {"card_546", card_546},
};
}  // namespace
// Without extern this const would stay private to the file.
extern const CardBehaviourFamily g_instants_responses_behaviours =
    card_behaviour_family("instants_responses", kInstantsResponsesBehaviours);
