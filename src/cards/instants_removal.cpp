/*
 * Each card here is one function that is called with an event. On EVENT_CAN_CAST it says whether
 * the card may be cast, on EVENT_CAST it stores a choice in the card's own instance, and on
 * EVENT_RESOLVE it reads that choice back, acts on it and calls end_spell. The cards that remove
 * one permanent are rows of settings passed to single_removal, while the others have their own
 * switch. A choice that no longer holds sets the shared g_spell_fizzled instead of acting, and
 * g_ai_modifier collects the hints given at casting. The table at the end pairs names with
 * functions.
 */
#include "cards/instants_removal.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared.h"
#include "cards/instants_shared_spells.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_events.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

// What card_316 may tap or untap; enchantments are left out.
constexpr int KIND_PERMANENTS = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT;

// How a single-target removal picks, checks and acts.
enum class Protections { Always, AtChoiceOnly, NotOnOffer };
// Artifact and Creature call a selector that is given only a side, so the other limits of the
// description do not reach it. Description passes the whole description to pick_first_target.
enum class Picker { Description, Artifact, Creature };
enum class Side { Opponents, Either, Own };
// The first two differ only in the mode given to kill_card. The last two also give life to the
// target's controller before the kill.
enum class Effect { Destroy, DestroyByRule, RemoveForLifeOfPower, DestroyForLifeOfCost };

// The cards fill this by position, so a field added or moved here must be changed in each card's
// row too.
struct Removal {
    const char* section;
    int type_mask;
    int forbidden_type_mask;
    bool black_excluded;  // not of the colour black as the card reads it
    // Zero except for card_220, whose type mask alone would let it take any creature.
    int special_flags;
    Side side;            // the computer's side
    Picker picker;
    // Always applies the protections at the cast check, at a Description pick and at resolution.
    // NotOnOffer skips only the cast check, so a card can be on offer though its one target is
    // protected. AtChoiceOnly skips both the cast check and resolution.
    Protections protections;
    Effect effect;
    // Added only once a target has been chosen, whereas the next one is added first and stays even
    // when the choice fails.
    int hint_when_chosen;
    int hint_before_choosing;
};

// The protections are not filled in here, because single_removal needs them at some events and not
// at others.
TargetDescription removal_target(int player, int card, const Removal& removal)
{
    // The value 2 stands for either side. With player 0 casting, Opponents gives 1, Own gives 0
    // and Either gives 2.
    const int whose_computer = removal.side == Side::Opponents ? 1 - player : (removal.side == Side::Own ? player : 2);
    TargetDescription d = make_target_description(player, 2, whose_computer, TARGET_KIND_IN_PLAY, removal.type_mask);
    d.forbidden_type_mask = removal.forbidden_type_mask;
    d.special_flags = removal.special_flags;
    if (removal.black_excluded) {
        // The colour word may have been changed on this card, so the excluded colour is looked up
        // each time and not taken as black.
        const int black = get_sleighted_color(player, card, COLOR_BLACK);
        // Colours become single bits, so colour 3 gives the mask 8. An answer outside 0 to 7
        // forbids no colour and avoids a bad shift.
        d.forbidden_colors = black >= 0 && black <= 7 ? 1 << black : 0;
    }
    return d;
}

// Life goes to target.player, the side the permanent lies on, not to the caster and not to the
// owner if that is someone else.
void act_on(const CardTargetPair& target, Effect effect)
{
    switch (effect) {
    case Effect::RemoveForLifeOfPower:
        // The power must be read before kill_card, while the creature is still in its slot with
        // its boosts counted.
        gain_life(target.player, C_get_abilities(target.player, target.card, EVENT_POWER, -1));
        kill_card(target.player, target.card, KILL_REMOVE);
        break;
    case Effect::DestroyForLifeOfCost: {
        // The cost comes from the card's table row, found through the instance, so this lookup
        // also has to come before the kill.
        const CardData& row = global_cards_data[global_card_instances[target.player][target.card].internal_card_id];
        // A generic cost of -1 means X and is clamped to 0. A coloured cost of 1 with generic 3
        // gives 4 life; a coloured cost of 1 with X gives 1.
        gain_life(target.player, row.colored_cost + ClampIntToRange(row.generic_cost, 0, 99));
        kill_card(target.player, target.card, KILL_DESTROY);
        break;
    }
    case Effect::DestroyByRule: kill_card(target.player, target.card, KILL_RULE); break;
    case Effect::Destroy: kill_card(target.player, target.card, KILL_DESTROY); break;
    }
}

// The description is built afresh for every event, so nothing from the cast is kept except the
// target stored in the instance. Resolution therefore tests that target against the board as it is
// then.
int single_removal(int player, int card, int event, const Removal& removal)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    TargetDescription d = removal_target(player, card, removal);
    const int protections = get_protections_from(player, card);
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        if (removal.protections == Protections::Always) d.forbidden_abilities = protections;
        return target_available(nullptr, 0, d);
    case EVENT_CAST: {
        // A cast event can concern another card; without this test the card would choose a target
        // while something else is being cast.
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier += removal.hint_before_choosing;
        load_card_prompt(CARD_PROMPTS_FILE, removal.section);
        // Forget earlier targets first, so that targets[0] can only come from the choice made now.
        self->target_count = 0;
        bool chosen;
        if (removal.picker == Picker::Artifact) {
            chosen = select_target_artifact_and_store(player, d.whose_computer, card) != 0;
        } else if (removal.picker == Picker::Creature) {
            chosen = select_target_creature_and_store(player, d.whose_computer, card) != 0;
        } else {
            d.forbidden_abilities = protections;
            chosen = pick_first_target(player, card, d, g_text_lines[0]) != 0;
        }
        // With no target chosen the spell fizzles at once and hint_when_chosen is not added.
        if (!chosen) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_ai_modifier += removal.hint_when_chosen;
        return 0;
    }
    case EVENT_RESOLVE:
        // The target may have gained a protection, changed type or left play since it was chosen,
        // so it has to fit again before act_on touches it.
        if (removal.protections != Protections::AtChoiceOnly) d.forbidden_abilities = protections;
        if (first_target_fits(player, card, d))
            act_on(self->targets[0], removal.effect);
        else
            g_spell_fizzled = 1;
        // Reached after a fizzle as well, since the spell card itself has to be put away in both
        // cases.
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

// A player as the target: the human picks either; the computer takes computer_side.
bool choose_player(int player, int card, const char* section, int computer_side)
{
    load_card_prompt(CARD_PROMPTS_FILE, section);
    return pick_player_target(player, card, computer_side, g_text_lines[0]) != 0;
}

// Reads back what choose_player or store_first_target left. A player is stored with card -1, so
// the pair (1, -1) answers 1, while (1, 4) names a permanent and answers -1, as does an empty
// list.
int stored_player(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    if (self.target_count == 0 || self.targets[0].card != -1) return -1;
    return self.targets[0].player == 0 || self.targets[0].player == 1 ? self.targets[0].player : -1;
}

}  // namespace

// Artifact creatures and the excluded colour are refused at resolution too, so a creature that
// becomes an artifact in between makes this fizzle.
int card_218(int player, int card, int event)
{
    return single_removal(player, card, event,
                          Removal{"CARD_218", CARD_TYPE_CREATURE, CARD_TYPE_ARTIFACT, true, 0, Side::Opponents,
                                  Picker::Description, Protections::Always, Effect::Destroy, 0, 0});
}

// The hint of -16 counts only after a choice. The kill uses KILL_RULE, where card_218 uses
// KILL_DESTROY.
int card_219(int player, int card, int event)
{
    return single_removal(player, card, event,
                          Removal{"CARD_219", CARD_TYPE_ARTIFACT, 0, false, 0, Side::Opponents,
                                  Picker::Artifact, Protections::AtChoiceOnly, Effect::DestroyByRule, -16, 0});
}

// Either side may be chosen from, and the -16 is added before the pick, so it counts whatever
// comes of it.
int card_204(int player, int card, int event)
{
    return single_removal(player, card, event,
                          Removal{"CARD_204", CARD_TYPE_ARTIFACT | CARD_TYPE_ENCHANTMENT, 0, false, 0, Side::Either,
                                  Picker::Description, Protections::NotOnOffer, Effect::DestroyByRule, 0, -16});
}

int card_208(int player, int card, int event)
{
    return single_removal(player, card, event,
                          Removal{"CARD_208", CARD_TYPE_CREATURE, 0, false, 0, Side::Opponents,
                                  Picker::Creature, Protections::Always, Effect::RemoveForLifeOfPower, 0, 0});
}

// An artifact with coloured cost 0 and generic cost 4 gives its controller 4 life.
int card_375(int player, int card, int event)
{
    return single_removal(player, card, event,
                          Removal{"CARD_375", CARD_TYPE_ARTIFACT, 0, false, 0, Side::Opponents,
                                  Picker::Artifact, Protections::Always, Effect::DestroyForLifeOfCost, 0, 0});
}

int card_501(int player, int card, int event)
{
    return single_removal(player, card, event,
                          Removal{"CARD_501", CARD_TYPE_LAND | CARD_TYPE_CREATURE, 0, false, 0, Side::Opponents,
                                  Picker::Description, Protections::Always, Effect::Destroy, 0, 0});
}

// Side::Own makes the caster's side the one named for the computer, unlike the other single
// removals here.
int card_220(int player, int card, int event)
{
    return single_removal(player, card, event,
                          Removal{"CARD_220", CARD_TYPE_CREATURE, 0, false, TARGET_SPECIAL_WALL, Side::Own,
                                  Picker::Description, Protections::Always, Effect::Destroy, 0, 0});
}

// Works like a single removal but returns the creature to hand, which is no Effect, so it has its
// own switch. The bounce helper is card_212's and takes any slot despite its name.
int card_214(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription d = card_target_description(player, card, 1 - player, CARD_TYPE_CREATURE);
    switch (event) {
    case EVENT_CAN_CAST: load_recorded_action_target(0); return target_available(nullptr, 0, d);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // Added before the choice, so it also counts when no creature is picked.
        g_ai_modifier -= 48;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_214");
        self->target_count = 0;
        if (!select_target_creature_and_store(player, 1 - player, card)) g_spell_fizzled = 1;
        return 0;
    case EVENT_RESOLVE:
        if (first_target_fits(player, card, d))
            card_212_bounce_artifact(self->targets[0].player, self->targets[0].card);
        else
            g_spell_fizzled = 1;
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

// The target is a player, not the artifacts. They are looked for only at resolution, so those that
// arrived after the cast go back too.
int card_212(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        // Only a human caster outside a simulation, with the network state other than 1, is asked;
        // otherwise the side is picked below without a prompt.
        if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
            choose_player(player, card, "CARD_212", 1 - player);
            return 0;
        }
        // Once in three the caster takes its own artifacts back, unless the opponent has none to lose.
        const int opponent = 1 - player;
        int chosen = opponent;
        if (ai_recorded_choice(3) == 0 && has_permanent_of_type(opponent, CARD_TYPE_ARTIFACT)) chosen = player;
        // Card -1 marks the target as a player, which is the form stored_player accepts.
        store_first_target(player, card, chosen, -1);
        return 0;
    }
    case EVENT_RESOLVE: {
        const int owner = stored_player(player, card);
        if (owner == -1) {
            g_spell_fizzled = 1;
        } else {
            // Both sides are walked because ownership decides, not control: player 0's artifact
            // lying on player 1's side still goes back when player 0 is the target.
            for (int p = 0; p < DUEL_PLAYERS; ++p)
                for (int c = 0; c < g_active_cards_count[p]; ++c) {
                    if (!is_in_play(p, c) || !(card_type_of(p, c) & CARD_TYPE_ARTIFACT)) continue;
                    if (card_owner(global_card_instances[p][c]) != owner) continue;
                    card_212_bounce_artifact(p, c);
                }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// The instance's amount carries the choice from cast to resolution: 1 untaps, 0 taps.
int card_316(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription d = card_target_description(player, card, 2, KIND_PERMANENTS);
    switch (event) {
    case EVENT_CAN_CAST: load_recorded_action_target(0); return target_available(nullptr, 0, d);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier -= 48;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_316");
        if (!pick_first_target(player, card, d, g_text_lines[0])) return 0;
        const CardTargetPair target = self->targets[0];
        const CardInstance& chosen = global_card_instances[target.player][target.card];
        const CardInstance* copied = card_instance_at(g_current_spell_player, g_current_spell_card);
        // While card_422 plays a free copy, the choice is taken from the spell being copied and no
        // dialog is shown.
        if ((g_land_can_be_played & TURN_FREE_COPY) && copied != nullptr) {
            self->amount = copied->amount;
        } else {
            // Loaded a second time because g_text_lines is shared and the pick has run since the
            // first load.
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_316");
            char text[2 * TEXT_LINE_BYTES];
            checked_sprintf(text, sizeof(text), " %s\n %s", g_text_lines[1], g_text_lines[2]);
            // The default is whatever changes something: untap for a tapped card, tap for an
            // untapped one. A simulation takes it without asking.
            const int default_choice = (chosen.state & STATE_TAPPED) ? 1 : 0;
            const int answer = duel_in_simulation() ? default_choice
                                                    : duel_screen()->do_dialog(player, player, card, target.player,
                                                                               target.card, text, default_choice);
            // Any answer other than 1 counts as tap.
            self->amount = answer == 1 ? 1 : 0;
        }
        if (card_type_of(target.player, target.card) & CARD_TYPE_LAND) g_ai_modifier -= 24;
        const bool untap = self->amount == 1;
        // Untapping the opponent's card or tapping one's own costs a further 96. Tapping one's own
        // land thus adds up to -48 - 24 - 96 = -168.
        if ((untap && target.player != player) || (!untap && target.player == player)) g_ai_modifier -= 96;
        return 0;
    }
    case EVENT_RESOLVE:
        if (!first_target_fits(player, card, d)) {
            g_spell_fizzled = 1;
        } else if (self->amount == 1) {
            // Untapping only clears the bit, while tapping goes through a dispatcher so that other
            // cards hear of it.
            global_card_instances[self->targets[0].player][self->targets[0].card].state &= ~STATE_TAPPED;
        } else {
            tap_card_and_dispatch_event(self->targets[0].player, self->targets[0].card);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

// Called for each card in play of the targeted player. Cards that are tapped, are no land or make
// no mana are passed over.
int tap_mana_producing_land_callback(int player, int card, int)
{
    // These globals steer the activation below. The mask is cleared again before returning, so
    // that it does not narrow a later activation.
    g_required_mana_color_mask = 1;
    g_produced_mana_color = -1;
    CardInstance& land = global_card_instances[player][card];
    const CardData& row = global_cards_data[land.internal_card_id];
    if (!(land.state & STATE_TAPPED) && (row.type & CARD_TYPE_LAND) && (row.flags & CARD_FLAG_MANA_SOURCE)) {
        dispatch_event_to_single_card(player, card, EVENT_ACTIVATE, 1 - player, -1);
        // The instance is read again because the activation may have changed it, and the tapped
        // event is sent only if the land really became tapped.
        if (global_card_instances[player][card].state & STATE_TAPPED) dispatch_event(player, card, EVENT_TAPPED);
    }
    g_required_mana_color_mask = 0;
    return 0;
}

// The lands are tapped first and the pool is cleared after them; the other way round, the mana
// they make would stay with the player.
int card_216(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_player(player, card, "CARD_216", 1 - player);
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(player, card);
        if (target == -1) {
            g_spell_fizzled = 1;
        } else {
            dispatch_three_arg_callback_to_cards_in_play(tap_mana_producing_land_callback, target);
            for (int color = 0; color < MANA_POOL_SLOTS; ++color) g_raw_mana_available[target][color] = 0;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// The computer aims this at itself, where card_216 and card_212 lean towards the opponent. The
// cards are drawn one call at a time.
int card_215(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) choose_player(player, card, "CARD_215", player);
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(player, card);
        if (target == -1)
            g_spell_fizzled = 1;
        else
            for (int i = 0; i < 3; ++i) draw_card_for_player(target);
        end_spell(player, card, KILL_RULE);
        return 0;
    }
    default: return 0;
    }
}

int card_233(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // With 8 or more cards in hand the hint is -24, with 7 or fewer it is -60.
        if (card_event_is_about(player, card)) g_ai_modifier -= g_duel_summary[SUMMARY_HAND + player] > 7 ? 24 : 60;
        return 0;
    case EVENT_RESOLVE:
        // There is no target to check, so this card has no path that fizzles.
        produce_mana(player, COLOR_BLACK, 3);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

namespace {
// A new card function has to be entered here as well, since the family below is built from this
// table alone.
const CardBehaviourEntry kInstantsRemovalBehaviours[] = {
    {"card_204", card_204}, {"card_208", card_208}, {"card_212", card_212}, {"card_214", card_214},
    {"card_215", card_215}, {"card_216", card_216}, {"card_218", card_218}, {"card_219", card_219},
    {"card_220", card_220}, {"card_233", card_233}, {"card_316", card_316}, {"card_375", card_375},
    {"card_501", card_501},
};
}  // namespace
// A const at namespace scope is private to its file in C++; extern makes it visible to the others.
extern const CardBehaviourFamily g_instants_removal_behaviours =
    card_behaviour_family("instants_removal", kInstantsRemovalBehaviours);
