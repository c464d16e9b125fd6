/*
 * Taps X creatures, makes players discard or take damage, and moves a player's mana to the caster.
 * Choices made at cast are kept in the card's instance, with a targeted player stored as a pair
 * whose card is -1, and are read back at resolution. Making mana from lands also runs through
 * shared globals: the colour mask and the fizzle flag are set around each land's activation and
 * put back afterwards. Each resolution finishes with end_spell, whether or not the spell had an
 * effect.
 */
#include "cards/sorceries_tap.h"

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
#include "duel/duel_events.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

// 62 is 2 + 4 + 8 + 16 + 32, bits 1 to 5, and the colourless mask is bit 0 alone, so the two
// requests do not overlap.
constexpr int ANY_COLORED_MANA = 62;
constexpr int COLORLESS_MANA = 1;

// The two X tapping spells differ only in the arguments: the prompt section, the mana
// g_other_player must have before casting, and whether tapped fliers take 2 damage.
int x_tapper(int player, int card, int event, const char* section, int mana_wanted, bool fliers_hurt)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: {
        int count = 0;
        target_available(&count, 0, card_target_description(player, card, 2, CARD_TYPE_CREATURE));
        // X is capped at the number of legal creatures, except during an activation scan, which
        // leaves the shared maximum untouched.
        if (!g_activation_scan_flags) g_max_x_value = count;
        if (player == g_other_player && (count == 0 || !has_mana(player, COLOR_ANY, mana_wanted))) return 0;
        return 1;
    }
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        const int x = g_x_value;
        if (!fliers_hurt) self->amount = x;
        self->target_count = 0;
        const TargetDescription d = card_target_description(player, card, 1 - player, CARD_TYPE_CREATURE);
        // X of 0 asks for nothing. A pick that is not made ends the loop but keeps the earlier
        // ones, and resolution walks the stored targets, so fewer than X creatures may be tapped.
        for (int i = 1; i <= x && g_spell_fizzled != 1; ++i) {
            char text[TEXT_LINE_BYTES] = "";
            if (load_card_prompt(CARD_PROMPTS_FILE, section) > 0) checked_sprintf(text, sizeof(text), g_text_lines[0], i, x);
            if (pick_marked_target(player, card, d, text) != SpellPick::Picked) break;
        }
        clear_choice_marks(player, card);
        if (g_spell_fizzled == 1) self->target_count = 0;
        return 0;
    }
    case EVENT_RESOLVE: {
        const TargetDescription d = card_target_description(player, card, 2, CARD_TYPE_CREATURE);
        for (int i = 0; i < self->target_count; ++i) {
            const CardTargetPair target = self->targets[i];
            // One illegal target sets the fizzle flag, yet the loop goes on and the remaining
            // creatures are still tapped.
            if (!validate_target(target.player, target.card, nullptr, d)) {
                g_spell_fizzled = 1;
                continue;
            }
            // Tapping comes before the damage, while the creature is still known to be a valid
            // target; 2 damage may kill it.
            tap_card_and_dispatch_event(target.player, target.card);
            if (fliers_hurt && (C_get_abilities(target.player, target.card, EVENT_ABILITIES, -1) & ABILITY_FLYING))
                damage_creature(target.player, target.card, 2, player, card);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// Gives 0 or 1 for a stored player target and -1 for everything else: no target, a target that is
// a card, or a player number out of range. Callers treat -1 as a fizzle.
int stored_player(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    if (self.target_count == 0 || self.targets[0].card != -1) return -1;
    return self.targets[0].player == 0 || self.targets[0].player == 1 ? self.targets[0].player : -1;
}

// The highest option a player holding `cards` cards may take: discard 0 to 3.
int highest_option(int cards)
{
    return cards < 3 ? cards : 3;
}

}  // namespace

int card_524(int player, int card, int event)
{
    return x_tapper(player, card, event, "CARD_524", 2, true);
}

int card_503(int player, int card, int event)
{
    return x_tapper(player, card, event, "CARD_503", 3, false);
}

int card_308(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return player == g_other_player ? has_mana(player, COLOR_ANY, 2) != 0 : 1;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_308");
        if (!pick_player_target(player, card, 1 - player, g_text_lines[0])) return 0;
        const int x = g_x_value;
        self->amount = x;
        // The modifier gains 24 for each card X can really take and loses 12 for each card left
        // over. A hand of 5 against X of 3 gives 72 - 24 = 48; a hand of 3 against X of 5 gives
        // 72.
        const int hand = g_duel_summary[SUMMARY_HAND + self->targets[0].player];
        g_ai_modifier += 24 * (hand < x ? hand : x);
        if (hand > x) g_ai_modifier -= 12 * (hand - x);
        return 0;
    }
    case EVENT_RESOLVE: {
        const int target = stored_player(player, card);
        // Discards go out one call at a time, X times as stored at cast; with X at 0 the target
        // keeps the whole hand.
        if (target == -1)
            g_spell_fizzled = 1;
        else
            for (int i = 0; i < self->amount; ++i) discard(target, 1, 0);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_507(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE: {
        // The lines start zeroed, so a missing section yields blank text, and they are copied
        // because the shared buffer may be reused before the second player is asked.
        char lines[5][TEXT_LINE_BYTES] = {};
        if (load_card_prompt(CARD_PROMPTS_FILE, "CARD_507") > 0)
            for (int i = 0; i < 5; ++i) checked_sprintf(lines[i], sizeof(lines[i]), "%s", g_text_lines[i]);
        // Indexed by the highest option allowed; a leading underscore marks an option as
        // unavailable. A player with two cards gets entry 2, where only the three-discard option
        // is marked.
        static const char* const kQuestions[4] = {
            "\n%s\n %s\n _%s\n _%s\n _%s",
            "\n%s\n %s\n %s\n _%s\n _%s",
            "\n%s\n %s\n %s\n %s\n _%s",
            "\n%s\n %s\n %s\n %s\n %s",
        };
        // The caster answers first and pays at once, so the opponent decides after seeing the
        // result.
        for (int p : {player, 1 - player}) {
            const int cards = g_duel_summary[SUMMARY_HAND + p];
            const int highest = highest_option(cards < 0 ? 0 : cards);
            // Below 5 life the default is to discard as much as possible: 4 life and two cards
            // give two discards and 1 damage. Otherwise the default is 3 damage and no discard.
            // Simulations take this default without a dialog.
            const int default_option = g_life[p] < 5 ? highest : 0;
            int answer = default_option;
            if (!duel_in_simulation()) {
                char question[6 * TEXT_LINE_BYTES];
                checked_sprintf(question, sizeof(question), kQuestions[highest], lines[0], lines[1], lines[2], lines[3],
                                lines[4]);
                answer = duel_screen()->do_dialog(p, player, card, -1, -1, question, default_option);
                // An option shown as unavailable is not taken.
                if (answer < 0 || answer > highest) answer = default_option;
            }
            // Discards and damage add up to 3 in every case; the answer lies between 0 and 3 here,
            // so neither can be negative.
            const int discards = answer;
            const int damage = 3 - answer;
            if (damage > 0) damage_player(p, damage, player, card);
            for (int i = 0; i < discards; ++i) discard(p, 0, 1);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_315_draw_mana_from_land(int player, int card, int)
{
    g_required_mana_color_mask = ANY_COLORED_MANA;
    g_produced_mana_color = -1;
    const CardInstance& land = global_card_instances[player][card];
    const CardData& row = global_cards_data[land.internal_card_id];
    if (!(land.state & STATE_TAPPED) && (row.type & CARD_TYPE_LAND) && (row.flags & CARD_FLAG_MANA_SOURCE)) {
        // The activation reports failure through the same global flag the walking spell uses, so
        // the flag is saved and cleared to show this land's result alone.
        const int fizzled = g_spell_fizzled;
        g_spell_fizzled = 0;
        dispatch_event_to_single_card(player, card, EVENT_ACTIVATE, 1 - player, -1);
        if (g_spell_fizzled == 1) {
            // A land that makes no coloured mana is asked for colourless.
            g_spell_fizzled = -1;
            g_required_mana_color_mask = COLORLESS_MANA;
            dispatch_event_to_single_card(player, card, EVENT_ACTIVATE, 1 - player, -1);
            g_required_mana_color_mask = ANY_COLORED_MANA;
        }
        // A land that made nothing is no fizzle of the spell that walks the lands.
        g_spell_fizzled = fizzled;
        // The tapped event is sent only if the activation really tapped the land, so a land that
        // refused triggers nothing.
        if (global_card_instances[player][card].state & STATE_TAPPED) dispatch_event(player, card, EVENT_TAPPED);
    }
    // Reset even for a land that was skipped, or the colour demand would carry over into later
    // mana activations.
    g_required_mana_color_mask = 0;
    return 0;
}

int card_315(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_315");
        pick_player_target(player, card, 1 - player, g_text_lines[0]);
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(player, card);
        if (target == -1) {
            g_spell_fizzled = 1;
        } else {
            // Each land pays into its own controller's pool; the transfer comes afterwards, once
            // all lands have been asked.
            dispatch_three_arg_callback_to_cards_in_play(card_315_draw_mana_from_land, target);
            // Skipping the transfer matters when the caster targets themselves: a pool of 3 would
            // be doubled to 6 and then zeroed. For an opponent, mana already floating in the pool
            // moves along with the new mana.
            if (target != player)
                for (int color = 0; color < MANA_POOL_SLOTS; ++color) {
                    g_raw_mana_available[player][color] += g_raw_mana_available[target][color];
                    g_raw_mana_available[target][color] = 0;
                }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

namespace {
const CardBehaviourEntry kSorceriesTapBehaviours[] = {
    {"card_308", card_308}, {"card_315", card_315}, {"card_503", card_503},
    {"card_507", card_507}, {"card_524", card_524},
};
}  // namespace
// Declared extern because a const at this scope would otherwise be invisible to other files.
extern const CardBehaviourFamily g_sorceries_tap_behaviours =
    card_behaviour_family("sorceries_tap", kSorceriesTapBehaviours);
