/*
 * Instant spells that deal, return, redirect or prevent damage, gain life, regenerate a creature
 * or hand out toughness counters. A card function is called once per event: EVENT_CAN_CAST answers
 * 0 for no, EVENT_CAST stores the choices in the card's own instance, and EVENT_RESOLVE reads them
 * back, acts and calls end_spell. Damage is met in two forms: Damage cards in play, whose amount
 * can still be changed during the prevention window, and the accumulators, which record damage per
 * source and damaged player. Several spells choose between the two by the window flag, which they
 * read anew at each event.
 */
#include "cards/instants_damage.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared.h"
#include "cards/instants_shared_spells.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

constexpr int SOUND_COUNTERS_CAST = 56;
constexpr int SOUND_COUNTER_PLACED = 55;
constexpr int COUNTERS_SHOWN_MS = 3500;
constexpr int TOUGHNESS_COUNTER = 1 << 24;  // byte 3 of the counter word: -0/-1 counters
// Picks that do not fit are asked again; a chooser that answers at once is asked this often and then given the
// first fitting answer (a person is asked until it answers).
constexpr int REFUSED_PICKS_LIMIT = 32;

// The window is one bit of the turn flags in g_land_can_be_played. It is looked up at each call,
// since a spell may ask at its cast and again at its resolution.
bool prevention_window()
{
    return (g_land_can_be_played & TURN_PREVENTION_WINDOW) != 0;
}

bool regeneration_window()
{
    return (g_land_can_be_played & TURN_REGENERATION_WINDOW) != 0;
}

// Damage cards in play, either player's; aimed_at_chooser: only those aimed at the chooser as a player.
TargetDescription damage_card_description(int chooser, int whose_computer, bool aimed_at_chooser)
{
    TargetDescription d = make_target_description(chooser, 2, whose_computer, TARGET_KIND_IN_PLAY, 0);
    // The selector narrows the search to the Damage card's own table row; the type mask passed
    // above is 0 and so names no card type.
    d.land_selector = g_damage_card_internal_card_id;
    if (aimed_at_chooser) d.special_flags = TARGET_SPECIAL_ATTACHED_TO_CHOOSER;
    return d;
}

bool damage_aimed_at(int player)
{
    return target_available(nullptr, 0, damage_card_description(player, 2, true)) != 0;
}

// Null covers an empty slot, a slot now held by another card and a Damage card that is no longer
// in play. Stored targets go through here again at resolution, because the slot may have changed
// since the cast.
CardInstance* damage_card_at(int player, int card)
{
    CardInstance* damage = card_instance_at(player, card);
    if (damage == nullptr || damage->internal_card_id != g_damage_card_internal_card_id || !(damage->state & STATE_IN_PLAY))
        return nullptr;
    return damage;
}

// Answers a reference, so that a caller can read the amount and then write 0 to it. The record is
// found by the source's slot first and the damaged player last.
int& damage_record(int source_player, int source_card, int damaged_player)
{
    return g_damage_accumulators[source_player][source_card][damaged_player][0];
}

}  // namespace

int card_221(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: load_recorded_action_target(1); return 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_221");
        // The computer's rating changes only when a target was really picked; the 3 damage waits
        // for resolution.
        if (select_damage_target(player, card)) g_ai_modifier -= 36;
        return 0;
    case EVENT_RESOLVE:
        deal_damage_to_selected_target(player, card, EVENT_RESOLVE, 3);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_222(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // The amount is kept in the instance at the cast, and the resolution deals whatever stands
        // there, not a constant of its own.
        if (card_event_is_about(player, card)) self->amount = 6;
        return 0;
    case EVENT_RESOLVE: {
        const int amount = self->amount;
        // The caster's side goes first, and on each side the player is hit before the creatures.
        // The slot bound is read again on every step, so it follows a change of the count while
        // damage is dealt.
        for (int p : {player, 1 - player}) {
            damage_player(p, amount, player, card);
            for (int c = 0; c < g_active_cards_count[p]; ++c)
                if (is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_CREATURE)) damage_creature(p, c, amount, player, card);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// Called back for the cards in play by the dispatch in card_284. The attack state is tested at
// that moment, so what counts is who is attacking when the spell resolves, not when it was cast.
int card_284_damage_attacking_creature(int player, int card, int visited_player, int visited_card, int)
{
    if (global_card_instances[visited_player][visited_card].state & STATE_ATTACKING)
        damage_creature(visited_player, visited_card, 1, player, card);
    return 0;
}

int card_284(int player, int card, int event)
{
    switch (event) {
    // Refuses just one case: the caster is the current player without being the active player.
    case EVENT_CAN_CAST: return player == g_active_player || player != g_current_player;
    case EVENT_RESOLVE:
        dispatch_function_to_all_cards_in_play(player, card, card_284_damage_attacking_creature, -1);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_452(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription creatures = card_target_description(player, card, 2, CARD_TYPE_CREATURE);
    switch (event) {
    case EVENT_CAN_CAST:
        if (player == g_other_player && !has_mana(player, COLOR_ANY, 3)) return 0;
        return target_available(nullptr, 0, creatures);
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        CardTargetPair candidates[2 * DUEL_USABLE_SLOTS];
        // The helper fills candidates and answers how many there are. With none, the loop below
        // does not start, which also keeps internal_rand from being called with 0.
        const int count = choose_card_452_targets(player, card, candidates);
        self->target_count = 0;
        // The stored list holds 19 counters: an X above that puts 19.
        const int counters = g_x_value < SPELL_TARGETS_MAX ? g_x_value : SPELL_TARGETS_MAX;
        // Each counter draws its creature anew, so one creature can be drawn several times. With X
        // = 5 and two candidates, the list may hold the first four times and the second once.
        for (int i = 0; count > 0 && i < counters; ++i) self->targets[self->target_count++] = candidates[internal_rand(count)];
        return 0;
    }
    case EVENT_RESOLVE:
        if (!duel_in_simulation()) {
            card_play_sound(SOUND_COUNTERS_CAST);
            duel_screen()->sleep_ms(COUNTERS_SHOWN_MS);
        }
        // The list is used up from its end, and each entry is tested on its own: a creature that
        // no longer fits loses its counters while the others still get theirs.
        while (self->target_count > 0) {
            --self->target_count;
            const CardTargetPair target = self->targets[self->target_count];
            if (!validate_target(target.player, target.card, nullptr, creatures)) continue;
            CardInstance& creature = global_card_instances[target.player][target.card];
            // The bonus and the counter word must move together. A creature listed three times
            // ends with toughness_bonus 3 lower and byte 3 of counters 3 higher.
            creature.toughness_bonus -= 1;
            creature.counters += TOUGHNESS_COUNTER;
            creature.abilities |= ABILITY_MARK_TOUGHNESS;
            card_play_sound(SOUND_COUNTER_PLACED);
        }
        end_spell(player, card, KILL_RULE);
        return 0;
    default: return 0;
    }
}

int card_412(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        // This spell works on damage that is still pending, so outside the prevention window it
        // can't be cast at all, unlike card_251 and card_225.
        if (!prevention_window()) return 0;
        return damage_aimed_at(player) ? 99 : 0;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_412");
        if (!pick_first_target(player, card, damage_card_description(player, player, true), g_text_lines[0])) return 0;
        if (const CardInstance* damage = damage_card_at(self->targets[0].player, self->targets[0].card))
            g_ai_modifier += opponent_life_hint(1 - player, damage->amount, 0);
        return 0;
    }
    case EVENT_RESOLVE: {
        const CardInstance* damage =
            self->target_count > 0 ? damage_card_at(self->targets[0].player, self->targets[0].card) : nullptr;
        // A Damage card already dealt has nothing left to send back.
        if (damage == nullptr)
            g_spell_fizzled = 1;
        else if (damage->source_player <= 1)
            damage_player(damage->source_player, damage->amount, player, card);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// Works in two ways. Inside the prevention window the aimed Damage card is picked at the cast and
// turned into life at resolution. Outside it the cast asks nothing, and the resolution lets the
// caster choose among the listed sources of damage.
int card_251(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    const TargetDescription aimed = damage_card_description(player, player, true);
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        if (!prevention_window()) return 1;
        return damage_aimed_at(player) ? 99 : 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card) || !prevention_window()) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_251");
        pick_first_target(player, card, aimed, g_text_lines[0]);
        return 0;
    case EVENT_RESOLVE: {
        if (prevention_window()) {
            prevent_aimed_damage_as_life(player, card, aimed);
        } else {
            DamageSources sources;
            list_damage_sources(player, false, sources);
            if (sources.count > 0) {
                load_card_prompt(CARD_PROMPTS_FILE, "CARD_251");
                const int chosen = choose_damage_source(player, sources, g_text_lines[1]);
                if (chosen != -1) {
                    const int amount = sources.amounts[chosen];
                    // Twice the amount, once to make up for the loss and once as the gain: a
                    // player at 20 who took 4 stands at 16 and goes to 24.
                    gain_life(player, 2 * amount);
                    // The record is cleared after the life is gained, so that another spell
                    // reading it cannot pay out the same damage again.
                    damage_record(sources.slots[chosen].player, sources.slots[chosen].card, player) = 0;
                    g_ai_modifier += opponent_life_hint(1 - player, amount, -100);
                }
            }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

// Moves the caster's damage onto one of the caster's own creatures. A fitting creature is needed
// in every case; inside the prevention window there must also be damage aimed at the caster. The
// resolution handles pending damage first and recorded damage after it.
int card_225(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    TargetDescription own_creature = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, CARD_TYPE_CREATURE);
    own_creature.forbidden_abilities = get_protections_from(player, card);
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        if (!target_available(nullptr, 0, own_creature)) return 0;
        if (!prevention_window()) return 1;
        return damage_aimed_at(player) ? 99 : 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_225");
        self->target_count = 0;
        if (!select_target_creature_and_store(player, player, card)) g_spell_fizzled = 1;
        return 0;
    case EVENT_RESOLVE: {
        // The creature is tested again, since it may have gone or changed since the cast. When it
        // no longer fits, the spell ends before any damage or record has been touched.
        if (!first_target_fits(player, card, own_creature)) {
            g_spell_fizzled = 1;
            end_spell(player, card, KILL_DESTROY);
            return 0;
        }
        const CardTargetPair creature = self->targets[0];
        if (prevention_window())
            for (int p = 0; p < DUEL_PLAYERS; ++p)
                for (int c = 0; c < g_active_cards_count[p]; ++c) {
                    CardInstance* damage = damage_card_at(p, c);
                    // A Damage card with attached_to_card -1 is aimed at the player, so damage
                    // already aimed at a creature is passed over.
                    if (damage == nullptr || damage->attached_to_player != player || damage->attached_to_card != -1) continue;
                    const int amount = damage->amount;
                    // The amount is copied and set to 0 before the creature is hit, so the caster
                    // no longer takes it. The original source goes along with the damage, and the
                    // spell does not become its source.
                    damage->amount = 0;
                    damage_creature(creature.player, creature.card, amount, damage->source_player, damage->source_card);
                }
        int total = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int c = 0; c < DUEL_USABLE_SLOTS; ++c) {
                int& record = damage_record(p, c, player);
                if (record <= 0) continue;
                damage_creature(creature.player, creature.card, record, p, c);
                total += record;
                record = 0;
            }
        // Only recorded damage is given back as life, because the pending part never reached the
        // player. Records of 2 and 3 put 2 and 3 on the creature and add 5 life.
        g_life[player] += total;
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

namespace {

// The points of a prevention the full list could not hold: the damage aimed at the list's target loses them, the
// cards listed first (in the order they were chosen), then any other such damage card, player 0's first. The list
// holds a point a pick; a prevention of more points than it has room for (an X past it) loses none of them.
void prevention_beyond_the_list(const CardTargetPair* listed, int count, CardTargetPair aim, int points)
{
    // The lambda holds points by reference, so each call lowers what the next may take. With 5
    // points and Damage cards of 3 and 4, the first falls to 0, the second to 2, and both loops
    // stop.
    const auto take = [&](int player, int card) {
        CardInstance* damage = damage_card_at(player, card);
        if (damage == nullptr || damage->attached_to_player != aim.player || damage->attached_to_card != aim.card)
            return;
        const int taken = damage->amount < points ? damage->amount : points;
        damage->amount -= taken;
        points -= taken;
    };
    for (int i = 0; i < count && points > 0; ++i) take(listed[i].player, listed[i].card);
    // A listed card may be met again here without harm: points are left only if the first loop
    // emptied it, and an empty card gives up nothing.
    for (int p = 0; p < DUEL_PLAYERS && points > 0; ++p)
        for (int c = 0; c < g_active_cards_count[p] && points > 0; ++c) take(p, c);
}

}  // namespace

// Shared by card_209 and card_210. Outside the prevention window the target is a player who gains
// amount life; inside it the targets are Damage cards, one list entry for each point. The amount
// argument matters only before resolution, which works from self->amount.
int gain_life_or_prevent_damage(int player, int card, int event, int amount)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST:
        if (player == g_other_player && amount == 0) return 0;
        return prevention_window() ? 99 : 1;
    case EVENT_CAST: {
        if (!card_event_is_about(player, card)) return 0;
        g_ai_modifier -= 96;
        if (!prevention_window()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_209");
            if (pick_player_target(player, card, player, g_text_lines[0])) self->amount = amount;
            return 0;
        }
        self->target_count = 0;
        // The points to prevent, read again at resolution: more than the list can hold go by the rule there.
        self->amount = amount;
        // The value -1 stands while picks are being made; only 1 ends the loop as a failure. After
        // the loop any other value becomes 0, so -1 does not outlive the cast.
        g_spell_fizzled = -1;
        const TargetDescription damage_cards = damage_card_description(player, player, false);
        int refused = 0;
        // A full list is not asked further: what is left of the points goes to the damage aimed at the same target
        // when the spell resolves (prevention_beyond_the_list).
        while (self->target_count < amount && self->target_count < SPELL_TARGETS_MAX && g_spell_fizzled != 1) {
            char text[TEXT_LINE_BYTES] = "";
            if (load_card_prompt(CARD_PROMPTS_FILE, "CARD_209") > 1)
                checked_sprintf(text, sizeof(text), g_text_lines[1], self->target_count + 1, amount);
            int out[2] = {-1, -1};
            // When the recorded action belongs to player 1 and the caster is g_other_player, only
            // the first point is asked for; the remaining ones repeat that Damage card.
            if (self->target_count > 0 && g_recorded_action_player == 1 && player == g_other_player) {
                out[0] = self->targets[0].player;
                out[1] = self->targets[0].card;
            } else if (!select_target_by_description(damage_cards, duel_in_simulation() ? "" : text, 1, out) ||
                       out[0] == -1) {
                if (out[1] == -1 || out[0] == -1) g_spell_fizzled = 1;
                break;
            }
            const CardInstance* chosen = damage_card_at(out[0], out[1]);
            if (chosen == nullptr) break;
            if (self->target_count > 0) {
                // All points must go to damage aimed at one player or creature. The first pick
                // sets that target, and later picks may name other Damage cards only if they are
                // attached to the same one.
                const CardInstance& first = global_card_instances[self->targets[0].player][self->targets[0].card];
                if (chosen->attached_to_player != first.attached_to_player || chosen->attached_to_card != first.attached_to_card) {
                    // The count of refusals runs over the whole cast and does not restart with
                    // each point.
                    if (duel_question_bound_reached(player, ++refused, REFUSED_PICKS_LIMIT)) {
                        // The first fitting answer: the first Damage card picked, once more.
                        out[0] = self->targets[0].player;
                        out[1] = self->targets[0].card;
                    } else if (duel_in_simulation()) {
                        rewind_recorded_action();
                        continue;
                    } else {
                        if (player == g_active_player) show_spell_refusal(g_text_lines[2]);
                        continue;
                    }
                }
            }
            // The mark shows which cards are already picked. Every way out of the loop is a break
            // or its condition, so clear_choice_marks below is always reached.
            global_card_instances[out[0]][out[1]].state |= STATE_CHOSEN_MARK;
            TENTATIVE_reassess_all_cards(0, 0x20);
            self->targets[self->target_count].player = out[0];
            self->targets[self->target_count].card = out[1];
            ++self->target_count;
        }
        clear_choice_marks(player, card);
        if (g_spell_fizzled == 1)
            self->target_count = 0;
        else
            g_spell_fizzled = 0;
        return 0;
    }
    case EVENT_RESOLVE: {
        // Kept before the loop counts target_count down to 0. The entries themselves stay in the
        // array, and the leftover step below needs both.
        const int listed = self->target_count;
        CardTargetPair aim{-1, -1};
        while (self->target_count > 0) {
            --self->target_count;
            const CardTargetPair target = self->targets[self->target_count];
            if (!prevention_window()) {
                // A card of -1 marks a player as the target, as opposed to a Damage card in a
                // slot.
                if (target.card == -1 && (target.player == 0 || target.player == 1)) gain_life(target.player, self->amount);
                continue;
            }
            CardInstance* damage = damage_card_at(target.player, target.card);
            if (damage == nullptr) {
                g_spell_fizzled = 1;
                continue;
            }
            // Any surviving entry will do to tell where the points were aimed, since the cast let
            // in only damage with one common target.
            aim = CardTargetPair{damage->attached_to_player, damage->attached_to_card};
            if (damage->amount > 0) --damage->amount;
        }
        // Points without a list entry are spent here. With X = 25 and a full list of 19, the loop
        // above handles 19 and 6 remain. If no listed Damage card was left, aim is still -1 and
        // nothing more is prevented.
        if (prevention_window() && aim.player != -1 && self->amount > listed)
            prevention_beyond_the_list(self->targets, listed, aim, self->amount - listed);
        end_spell(player, card, KILL_RULE);
        return 0;
    }
    default: return 0;
    }
}

int card_209(int player, int card, int event)
{
    return gain_life_or_prevent_damage(player, card, event, 3);
}

// X is handed over at each event, but the resolution uses the amount stored at the cast, so a
// later change of g_x_value does not alter the spell.
int card_210(int player, int card, int event)
{
    return gain_life_or_prevent_damage(player, card, event, g_x_value);
}

namespace {

// The first creature in play (player 0's first) that is being destroyed by the rules; {-1, -1} none.
CardTargetPair first_dying_creature()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c) && (card_type_of(p, c) & CARD_TYPE_CREATURE) &&
                global_card_instances[p][c].kill_mode == KILL_RULE)
                return CardTargetPair{p, c};
    return CardTargetPair{-1, -1};
}

}  // namespace

int card_206(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST:
        load_recorded_action_target(0);
        // There is something to save only in the regeneration window, and then only while a
        // creature has kill_mode KILL_RULE. A creature going in another way does not make the
        // spell castable.
        if (!regeneration_window()) return 0;
        return first_dying_creature().player != -1 ? 99 : 0;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        for (int question = 0;; ++question) {
            // The selection stores its pick before the pick is judged, so each new round must
            // first drop the refused one.
            self->target_count = 0;
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_206");
            if (duel_question_bound_reached(player, question, REFUSED_PICKS_LIMIT)) {
                // The first fitting answer: the first creature being destroyed.
                const CardTargetPair dying = first_dying_creature();
                if (dying.player == -1) {
                    g_spell_fizzled = 1;
                    return 0;
                }
                store_first_target(player, card, dying.player, dying.card);
            } else if (!select_target_creature_and_store_without_protection(player, -1, card)) {
                g_spell_fizzled = 1;
                self->target_count = 0;
                return 0;
            }
            const CardTargetPair chosen = self->targets[0];
            const CardInstance& creature = global_card_instances[chosen.player][chosen.card];
            // The selection accepts creatures in general; this test keeps only those being
            // destroyed by the rules. Anything else is refused and asked again, with the recorded
            // draw taken back in simulation.
            if (creature.kill_mode == KILL_RULE) {
                if ((creature.abilities & ABILITY_REGENERATION) || chosen.player == g_active_player) g_ai_modifier -= 48;
                return 0;
            }
            if (duel_in_simulation())
                rewind_recorded_action();
            else if (player == g_active_player)
                show_spell_refusal(g_text_lines[1]);
        }
    case EVENT_RESOLVE:
        if (regeneration_window()) {
            const CardTargetPair chosen = self->targets[0];
            // The stored creature must still be in play and still be a creature. Otherwise the
            // spell fizzles, but it goes on to end_spell all the same.
            if (self->target_count > 0 && is_in_play(chosen.player, chosen.card) &&
                (card_type_of(chosen.player, chosen.card) & CARD_TYPE_CREATURE))
                regenerate_card(chosen.player, chosen.card);
            else
                g_spell_fizzled = 1;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

namespace {
// Ties each card's name to its function. A new card in this family needs an entry here as well as
// its function.
const CardBehaviourEntry kInstantsDamageBehaviours[] = {
    {"card_206", card_206}, {"card_209", card_209}, {"card_210", card_210}, {"card_221", card_221},
    {"card_222", card_222}, {"card_225", card_225}, {"card_251", card_251}, {"card_284", card_284},
    {"card_412", card_412}, {"card_452", card_452},
};
}  // namespace
// A const object at namespace scope is local to its file by default; extern gives this one
// external linkage.
extern const CardBehaviourFamily g_instants_damage_behaviours =
    card_behaviour_family("instants_damage", kInstantsDamageBehaviours);
