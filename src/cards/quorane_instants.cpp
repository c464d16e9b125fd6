/*
 * Carries out one-shot spells, each as a handler that the duel calls with an event code.
 * EVENT_CAN_CAST answers nonzero when the spell may be cast. EVENT_CAST stores a target in the
 * card's own targets for the spells that need one, and EVENT_RESOLVE checks that target, applies
 * the effect and ends in spell_done. Between casting and resolving, the choice lives only in the
 * card instance, so a handler must read it before spell_done clears the count. Turn-long changes
 * to creatures are not written on the creatures but held in effect cards made in the caster's
 * slots.
 */
#include "cards/quorane_instants.h"

#include "cards/card_registry.h"
#include "cards/instants_shared.h"
#include "cards/quorane_ability_frame.h"
#include "cards/utility_card_rows.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_stack.h"
#include "duel/duel_turn.h"

using namespace quorane;

namespace {

constexpr int EVENT_COMPUTER_EVALUATION = 56;
// The two handlers aimed at a spell being cast return this instead of 1 from EVENT_CAN_CAST. Both
// values are nonzero, so the difference matters only to a caller that compares them.
constexpr int FAST_ANSWER = 99;

// ---- the spell frame ----------------------------------------------------------------------------------------------

// 116 of a spell with one target of the description.
int target_exists(const TargetDescription& d)
{
    load_recorded_action_target(0);
    return target_available(nullptr, 0, d);
}

// 108 about itself: the prompt and the pick; true when a target was stored.
bool choose_target(int player, int card, const char* section, const TargetDescription& d)
{
    load_card_prompt(CARD_PROMPTS_X2_FILE, section);
    // The count is emptied first, so a target left from an earlier use of this slot cannot pass
    // for the new pick.
    global_card_instances[player][card].target_count = 0;
    return pick_ability_target(player, card, d, false) == 1;
}

// 113: the stored target against the description with either side open to it; the spell fizzles when not.
bool target_still_legal(int player, int card, const TargetDescription& d)
{
    return stored_target_still_legal(player, card, d) == 1;
}

// The end of every resolution: the spell keeps no target and goes to its owner's graveyard.
void spell_done(int player, int card)
{
    global_card_instances[player][card].target_count = 0;
    kill_card(player, card, KILL_DESTROY);
}

// The two whose arguments bound the pick separately for a person and for the computer; 2 admits
// either side. With 2 and 1 - player, as card_576 passes when it is cast, a person may pick
// anywhere while the computer is held to its opponent's cards.
TargetDescription spell_target(int player, int card, int whose_human, int whose_computer, int type_mask)
{
    return creature_ability_target(player, card, whose_human, whose_computer, type_mask);
}

// A card's total cost: coloured and generic, an X counting nothing.
int total_cost(int internal_card_id)
{
    if (!card_valid_row(internal_card_id)) return 0;
    const CardData& row = global_cards_data[internal_card_id];
    // A negative cost field counts as 0 instead of being subtracted: coloured 2 with generic -1
    // gives 2, not 1.
    const int colored = row.colored_cost > 0 ? row.colored_cost : 0;
    const int generic = row.generic_cost > 0 ? row.generic_cost : 0;
    return colored + generic;
}

// The spell being cast, when one is: its (player, slot).
bool spell_being_cast(CardTargetPair* out)
{
    // The globals may name no card at all, which shows as a null instance. In that case out is
    // left unwritten, so callers must test the answer before reading it.
    if (card_instance_at(g_current_spell_player, g_current_spell_card) == nullptr) return false;
    out->player = g_current_spell_player;
    out->card = g_current_spell_card;
    return true;
}

TargetDescription spell_on_stack(int player, int type_mask)
{
    // The fourth argument is 0 and not TARGET_KIND_IN_PLAY, because a spell still being cast is
    // not yet in play. The special flag set below is what ties the description to such a spell;
    // card_640 passes no type mask and card_592 the creature type.
    TargetDescription d = make_target_description(player, 2, 2, 0, type_mask);
    d.special_flags = TARGET_SPECIAL_SPELL_BEING_CAST;
    return d;
}

// Every creature in play of both players (player 0 first) that passes the test gets the turn-long change of
// row 673 from the spell; creatures left over when the caster's slots run out get nothing.
void weaken_creatures(int player, int card, int power, int toughness, int spared_colour_bit)
{
    // The bound is reread on each pass, so the walk follows g_active_cards_count if making an
    // effect card changes it.
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& creature = global_card_instances[p][c];
            // One shared colour bit is enough to spare a creature, so a white and black one
            // escapes card_615. A spared_colour_bit of 0 matches no colour and spares nobody,
            // which is how card_586 reaches every creature.
            if (!(card_instance_type(creature) & CARD_TYPE_CREATURE) || (creature.color & spared_colour_bit)) continue;
            const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_0c, p, c);
            if (slot == -1) continue;
            // This kind of effect card keeps its power change in amount and its toughness change
            // in scratch2, while the kind made by toughen uses power_bonus and toughness_bonus.
            // The two layouts must not be mixed.
            global_card_instances[player][slot].amount = power;
            global_card_instances[player][slot].scratch2 = toughness;
        }
}

// Attaches a pump effect to one creature that changes toughness alone. The effect card takes a
// slot of the caster, whoever controls the creature; when no slot can be had the creature simply
// gets nothing and the spell still finishes.
void toughen(int player, int card, int target_player, int target_card, int toughness)
{
    const int slot = create_legacy_effect(player, card, LEGACY_EFFECT_PUMP, target_player, target_card);
    if (slot == -1) return;
    global_card_instances[player][slot].power_bonus = 0;
    global_card_instances[player][slot].toughness_bonus = static_cast<int16_t>(toughness);
}

}  // namespace

// The pick is narrower than the checks: it holds the computer to the opponent's permanents, while
// EVENT_CAN_CAST and EVENT_RESOLVE accept either side. The check at resolution has to stay that
// wide, or a person's pick of an own permanent would be turned down.
int card_576(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return target_exists(spell_target(player, card, 2, 2, PERMANENT_TYPES));
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier -= 48;
        choose_target(player, card, "CARD_576", spell_target(player, card, 2, 1 - player, PERMANENT_TYPES));
        return 0;
    case EVENT_RESOLVE:
        // The helper is named for artifacts but is given whatever permanent the description admits
        // here.
        if (target_still_legal(player, card, spell_target(player, card, 2, 2, PERMANENT_TYPES)))
            card_212_bounce_artifact(self.targets[0].player, self.targets[0].card);
        spell_done(player, card);
        return 0;
    default: return 0;
    }
}

// Both the life and the destruction hang on the target still being legal at resolution; if it is
// not, the caster gains nothing and the spell is merely put away.
int card_579(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription d = spell_target(player, card, 2, 2, CARD_TYPE_ARTIFACT);
    switch (event) {
    case EVENT_CAN_CAST: return target_exists(d);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        if (choose_target(player, card, "CARD_579", d) && is_computer(player)) {
            const CardInstance* target = card_instance_at(self.targets[0].player, self.targets[0].card);
            // Only a generic cost of exactly 0 brings the deduction, and only when the computer is
            // casting. Such an artifact yields no more life than its coloured cost.
            if (target != nullptr && card_valid_row(target->internal_card_id) &&
                global_cards_data[target->internal_card_id].generic_cost == 0)
                g_ai_modifier -= 48;
        }
        return 0;
    case EVENT_RESOLVE:
        if (target_still_legal(player, card, d)) {
            // The cost is read and the life gained before the kill, while the slot still surely
            // holds the artifact. One with coloured 0 and generic 4 gives 4 life; one with a total
            // of 0 skips gain_life altogether.
            const int target_player = self.targets[0].player;
            const int target_card = self.targets[0].card;
            // An X in the cost counts nothing: the caster never loses life to it.
            const int life = total_cost(global_card_instances[target_player][target_card].internal_card_id);
            if (life > 0) gain_life(player, life);
            kill_card(target_player, target_card, KILL_RULE);
        }
        spell_done(player, card);
        return 0;
    default: return 0;
    }
}

int card_585(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription d = spell_target(player, card, 2, 2, CARD_TYPE_CREATURE);
    switch (event) {
    case EVENT_CAN_CAST: return target_exists(d);
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_target(player, card, "CARD_585", d);
        return 0;
    case EVENT_RESOLVE:
        if (target_still_legal(player, card, d)) {
            const int target_player = self.targets[0].player;
            const int target_card = self.targets[0].card;
            // X is worked out once, at resolution, and stored in the effect card: a creature
            // costing coloured 2 and generic 3 gets +0/+5.
            toughen(player, card, target_player, target_card,
                    total_cost(global_card_instances[target_player][target_card].internal_card_id));
        }
        spell_done(player, card);
        return 0;
    default: return 0;
    }
}

int card_586(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    weaken_creatures(player, card, -1, 0, 0);
    spell_done(player, card);
    return 0;
}

// Creatures with a toughness of 1 reach 0 through the effect cards; nothing here kills them
// directly. The spared colour is asked of colour_bit for this very spell, not written in as a
// fixed bit.
int card_615(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    weaken_creatures(player, card, -1, -1, colour_bit(player, card, COLOR_WHITE));
    spell_done(player, card);
    return 0;
}

int card_593(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    const int blue = colour_bit(player, card, COLOR_BLUE);
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const CardInstance& creature = global_card_instances[p][c];
            // Any overlap with the blue bit counts, so a creature of several colours is tapped if
            // blue is among them. Tapping goes through the dispatching routine so that cards
            // reacting to a tap are told of it.
            if ((card_instance_type(creature) & CARD_TYPE_CREATURE) && (creature.color & blue))
                tap_card_and_dispatch_event(p, c);
        }
    spell_done(player, card);
    return 0;
}

int card_595(int player, int card, int event)
{
    if (event == EVENT_CAN_CAST) return 1;
    if (event != EVENT_RESOLVE) return 0;
    // The creatures are gathered once, at resolution. One that enters play later in the turn has
    // no effect card and so no bonus.
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && (card_type_of(player, c) & CARD_TYPE_CREATURE)) toughen(player, card, player, c, 2);
    spell_done(player, card);
    return 0;
}

// The target is a player, stored with -1 in place of a card. The hand is counted at resolution,
// not when the spell is cast, so cards played or drawn in between change the damage.
int card_597(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_X2_FILE, "CARD_597");
        CardTargetPair target;
        if (pick_player(player, g_text_lines[0], 1 - player, &target))
            keep_single_target(self, target.player, -1);
        else
            g_spell_fizzled = 1;
        return 0;
    }
    case EVENT_RESOLVE: {
        // With no stored target this becomes -1, and the range test below then skips both the
        // count and the damage instead of indexing the card arrays with it.
        const int target = self.target_count > 0 ? self.targets[0].player : -1;
        if (target == 0 || target == 1) {
            int in_hand = 0;
            // Cards in hand are the ones is_card_pending_resolution answers for; the name does not
            // suggest it, but hand_of in the sorceries relies on the same test. Three such cards
            // mean 3 damage.
            for (int c = 0; c < g_active_cards_count[target]; ++c) in_hand += is_card_pending_resolution(target, c) ? 1 : 0;
            damage_player(target, in_hand, player, card);
        }
        spell_done(player, card);
        return 0;
    }
    default: return 0;
    }
}

// Aims at the spell being cast without asking, since there is only one candidate. The stored
// target serves twice at resolution: its player is the one asked to pay, its card is what dies if
// the payment is not made.
int card_640(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription d = spell_on_stack(player, 0);
    switch (event) {
    case EVENT_COMPUTER_EVALUATION:
        if (g_special_mana_pool[player][COLOR_BLUE] > 0) g_ai_modifier += 24;
        return 0;
    case EVENT_CAN_CAST: {
        load_recorded_action_target(0);
        CardTargetPair spell;
        // The order of the two tests matters: spell holds no values until spell_being_cast has
        // answered true.
        return spell_being_cast(&spell) && validate_target(spell.player, spell.card, nullptr, d) ? FAST_ANSWER : 0;
    }
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        CardTargetPair spell;
        if (!spell_being_cast(&spell)) {
            g_spell_fizzled = 1;
            return 0;
        }
        keep_single_target(self, spell.player, spell.card);
        if (is_computer(spell.player)) g_ai_modifier -= 36;
        return 0;
    }
    case EVENT_RESOLVE: {
        if (self.target_count == 0 || !validate_target(self.targets[0].player, self.targets[0].card, nullptr, d)) {
            g_spell_fizzled = 1;
            spell_done(player, card);
            return 0;
        }
        const int payer = self.targets[0].player;
        const int spell = self.targets[0].card;
        bool paid = false;
        // A player without one mana to spend is never asked; paid stays false and the spell is
        // countered.
        if (has_mana(payer, COLOR_ANY, 1)) {
            // Only a payer who is the active player, outside a simulation, gets the stack entry.
            // Every other payment is charged without touching the stack.
            if (payer == g_active_player && !duel_in_simulation()) {
                // The toll stands on the stack while its payment is asked, so that the question names it.
                const int size_before = g_stack_size;
                if (stack_has_room()) push_card_onto_stack(player, card, EVENT_ACT_NOW, player, 0);
                // Whether the push took place is judged by the stack having grown by exactly one.
                // On a full stack the payment is still asked, only without the entry.
                const bool pushed = g_stack_size == size_before + 1;
                paid = charge_mana(payer, COLOR_COLORLESS, 1) != 0;
                // The entry is removed only if it was pushed and is still on top, so that another
                // card's entry is not thrown away in its place.
                if (pushed && stack_top_is_own(player, card, EVENT_ACT_NOW)) obliterate_top_card_of_stack();
                // The outcome of the payment is carried by paid alone. Clearing the flag keeps a
                // refused payment from being read as this spell having fizzled.
                g_spell_fizzled = 0;
            } else {
                paid = charge_mana(payer, COLOR_COLORLESS, 1) != 0;
                g_spell_fizzled = 0;
            }
        }
        if (!paid) kill_card(payer, spell, KILL_DESTROY);
        spell_done(player, card);
        return 0;
    }
    default: return 0;
    }
}

// Differs from card_640 in offering no payment and in accepting creature spells only. If the
// stored spell no longer passes the check, g_spell_fizzled is set; in either case this card goes
// to spell_done.
int card_592(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const TargetDescription d = spell_on_stack(player, CARD_TYPE_CREATURE);
    switch (event) {
    case EVENT_COMPUTER_EVALUATION:
        if (g_special_mana_pool[player][COLOR_BLUE] >= 2) g_ai_modifier += 24;
        return 0;
    case EVENT_CAN_CAST: {
        load_recorded_action_target(0);
        CardTargetPair spell;
        if (!spell_being_cast(&spell)) return 0;
        const uint8_t type = card_type_of(spell.player, spell.card);
        // Needs the creature bit and refuses the artifact bit, so an artifact creature, which has
        // both, cannot be answered.
        if (!(type & CARD_TYPE_CREATURE) || (type & CARD_TYPE_ARTIFACT)) return 0;
        return validate_target(spell.player, spell.card, nullptr, d) ? FAST_ANSWER : 0;
    }
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        CardTargetPair spell;
        if (spell_being_cast(&spell))
            keep_single_target(self, spell.player, spell.card);
        else
            g_spell_fizzled = 1;
        g_ai_modifier -= 36;
        return 0;
    }
    case EVENT_RESOLVE:
        if (self.target_count > 0 && validate_target(self.targets[0].player, self.targets[0].card, nullptr, d)) {
            // A target that passes the check but has left the stack is left alone, because killing
            // it then would destroy a card instead of countering a spell.
            if (global_card_instances[self.targets[0].player][self.targets[0].card].state & STATE_ON_STACK)
                kill_card(self.targets[0].player, self.targets[0].card, KILL_DESTROY);
        } else {
            g_spell_fizzled = 1;
        }
        spell_done(player, card);
        return 0;
    default: return 0;
    }
}

int card_624(int player, int card, int event)
{
    // Castable only while the other player has the turn, and only from PHASE_DRAW up to 24 steps
    // past it. The lower bound is tested first, so an earlier phase cannot slip through as a
    // negative difference, which would also be below 25.
    if (event == EVENT_CAN_CAST)
        return player != g_current_player && g_current_phase >= PHASE_DRAW && g_current_phase - PHASE_DRAW < 25 ? 1 : 0;
    if (event != EVENT_RESOLVE) return 0;
    // Untapping just clears the state bit; unlike the tapping in card_593, no event is sent.
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && (card_type_of(player, c) & CARD_TYPE_LAND))
            global_card_instances[player][c].state &= ~STATE_TAPPED;
    spell_done(player, card);
    return 0;
}

namespace {

// Pairs each card's name with its handler for the registry. A handler added above also needs its
// row here to be part of the family.
const CardBehaviourEntry kQuoraneInstantBehaviours[] = {
    {"card_576", card_576}, {"card_579", card_579}, {"card_585", card_585}, {"card_586", card_586},
    {"card_615", card_615}, {"card_593", card_593}, {"card_595", card_595}, {"card_597", card_597},
    {"card_640", card_640}, {"card_592", card_592}, {"card_624", card_624},
};

}  // namespace

// The extern is needed: a const object at namespace scope is otherwise private to its source file,
// and the registry could not link to it.
extern const CardBehaviourFamily g_quorane_instants_behaviours =
    card_behaviour_family("quorane_instants", kQuoraneInstantBehaviours);
