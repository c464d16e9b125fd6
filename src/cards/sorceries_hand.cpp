/*
 * Carries out sorceries that refill hands, shuffle libraries, grant a turn, life or mana, and one
 * that levels lands, hands and creatures between the two players. Each card function is driven by
 * an event code: can-cast answers whether the spell may be played, cast stores a choice on the
 * card or adjusts g_ai_modifier, and resolve applies the effect and hands the card to end_spell. A
 * target or X chosen at cast is read back at resolve from targets[0] and amount, so cast has to
 * run first. The refilling cards draw through draw_one and then write the new hand size into
 * g_duel_summary themselves.
 */
#include "cards/sorceries_hand.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/creatures_shared.h"
#include "cards/instants_shared.h"
#include "cards/instants_shared_spells.h"
#include "cards/utility.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "data/global_strings.h"
#include "duel/duel.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"

namespace {

constexpr int NEW_HAND = 7;
// A chooser that answers at once and gives nothing up is asked this often, then the first card that may go
// goes (a person is asked until it answers).
constexpr int LEVELLING_REFUSALS = 16;
// More than two players' 150 slots could ever give up.
constexpr int LEVELLING_ROUNDS = 300;

// Run after each draw made here. A draw by player 1 zeroes g_hand_count_adjustment; a draw by
// player 0 leaves it as it was.
void drew_one(int player)
{
    if (player == 1) g_hand_count_adjustment = 0;
}

void draw_one(int player)
{
    draw_card_for_player(player);
    drew_one(player);
}

// Tests every slot for -1 instead of stopping at the first empty one, so the result does not
// depend on the library being packed from the front.
int library_count(int player)
{
    int n = 0;
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) n += global_library[player][i] != -1;
    return n;
}

// There is no explicit hand flag: a card counts as in hand when its slot is filled and it is
// neither in play nor on the stack. A spell still marked as on the stack is therefore not swept up
// with its caster's hand.
bool hand_card(int player, int card)
{
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK));
}

// Every hand card of the player to the bottom of its library; answers how many.
int hand_to_library_bottom(int player)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        if (!hand_card(player, c)) continue;
        CardInstance& instance = global_card_instances[player][c];
        // The base id goes back to the library, not the current internal_card_id, which is then
        // set to -1 to free the slot. The slot bound g_active_cards_count is not lowered, so the
        // loop can go on over the remaining slots.
        put_card_on_bottom_of_library(player, instance.base_internal_card_id);
        instance.internal_card_id = -1;
        ++n;
    }
    return n;
}

void discard_whole_hand(int player, int at_random)
{
    // Counted once, before the first discard. Asking again on each pass would stop halfway,
    // because the hand shrinks while i grows: a hand of 4 would still hold 2.
    const int n = cards_in_hand(player);
    for (int i = 0; i < n; ++i) discard(player, at_random, 0);
}

// A player as the spell's target, the prompt loaded outside the simulation.
bool choose_player(int player, int card, const char* section, int computer_side)
{
    load_card_prompt(CARD_PROMPTS_FILE, section);
    return pick_player_target(player, card, computer_side, g_text_lines[0]) != 0;
}

// A player target is stored with card -1 and the player number in the player field. No target, a
// target that is a card, or a player number other than 0 and 1 all answer -1, which the callers
// turn into a fizzle.
int stored_player(int player, int card)
{
    const CardInstance& self = global_card_instances[player][card];
    if (self.target_count == 0 || self.targets[0].card != -1) return -1;
    return self.targets[0].player == 0 || self.targets[0].player == 1 ? self.targets[0].player : -1;
}

// Looks on both sides of the table, since the marker effect belongs to whoever cast the spell.
bool extra_turn_pending()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& effect = global_card_instances[p][c];
            if (effect.internal_card_id == g_duel_generated_internal_card_id_0f && is_in_play(p, c) &&
                (effect.flags & GENERIC_EXTRA_TURN))
                return true;
        }
    return false;
}

int count_lands(int player)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) n += is_in_play(player, c) && (card_type_of(player, c) & CARD_TYPE_LAND);
    return n;
}

// A creature already marked KILL_SACRIFICE may still sit in play. Leaving it out makes the count
// drop as soon as the sacrifice is made, so its owner is not asked to give up another for the same
// difference.
int count_creatures_not_sacrificed(int player)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        n += is_in_play(player, c) && (card_type_of(player, c) & CARD_TYPE_CREATURE) &&
             global_card_instances[player][c].kill_mode != KILL_SACRIFICE;
    return n;
}

// The levelling of one kind: while the counts differ, the player with more gives one up. `give_up` asks the
// player and answers whether something was given up; `first` gives up the first card that may go.
template <typename Count, typename GiveUp, typename First>
void level(Count count, GiveUp give_up, First first)
{
    int refusals = 0;
    // Only cards really given up advance this counter; refusals do not. Both counts are taken
    // afresh on each pass, so anything else a sacrifice removes is included. With 5 against 2,
    // player 0 gives up three and the counts then match.
    for (int given = 0; given < LEVELLING_ROUNDS;) {
        const int a = count(0);
        const int b = count(1);
        if (a == b) return;
        const int more = a > b ? 0 : 1;
        if (give_up(more)) {
            ++given;
            refusals = 0;
        } else if (duel_question_bound_reached(more, ++refusals, LEVELLING_REFUSALS)) {
            // Nothing may go even by force, so the counts can't be made equal and the levelling
            // stops there.
            if (!first(more)) return;
            ++given;
            refusals = 0;
        }
    }
}

// The first of the player's cards in play that the test accepts is sacrificed: true when one was.
template <typename Accept>
bool sacrifice_first(int player, Accept accept)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && accept(player, c)) {
            kill_card(player, c, KILL_SACRIFICE);
            // Brings the table up to date before the caller counts again.
            TENTATIVE_reassess_all_cards(0, 255);
            return true;
        }
    return false;
}

}  // namespace

// The summary is overwritten with n, not raised by it, so the caller must empty the hand first:
// drawing 7 onto a hand of 2 would still record 7. A player other than 0 or 1 is ignored.
void draw_cards_and_set_hand_count(int player, int n)
{
    if (player != 0 && player != 1) return;
    for (int i = 0; i < n; ++i) draw_one(player);
    g_duel_summary[SUMMARY_HAND + player] = n;
}

int card_408(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 96;
        return 0;
    case EVENT_RESOLVE: {
        // Must come before the marker effect is created below, because extra_turn_pending would
        // otherwise find this spell's own marker. The turn is claimed directly only when none is
        // claimed or pending; a further casting just adds its marker.
        if (g_duel_extra_turn_player == -1 && !extra_turn_pending()) g_duel_extra_turn_player = player;
        const int slot = create_legacy_effect(player, card, g_duel_generated_internal_card_id_0f, -1, -1);
        // The flags are what extra_turn_pending recognises. A slot of -1 means no effect was made,
        // so there is nothing to mark.
        if (slot != -1) global_card_instances[player][slot].flags |= GENERIC_EXTRA_TURN | EFFECT_LASTING;
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_324(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // The fuller the caster's hand, the lower the score: an empty hand adds 48, two cards add
        // 0 and five cards subtract 72.
        if (card_event_is_about(player, card)) g_ai_modifier += 48 - 24 * g_duel_summary[SUMMARY_HAND + player];
        return 0;
    case EVENT_RESOLVE:
        // Both hands are emptied at random, the current player's first, before anyone draws.
        for (int p : {g_current_player, 1 - g_current_player}) discard_whole_hand(p, 1);
        TENTATIVE_reassess_all_cards(0, 48);
        // One library of at least seven cards is enough for both players to draw: with 3 and 10
        // cards left, both loops still run. The other branches are reached only when both are
        // below seven.
        if (library_count(0) >= NEW_HAND || library_count(1) >= NEW_HAND) {
            for (int p = 0; p < DUEL_PLAYERS; ++p)
                for (int i = 0; i < NEW_HAND; ++i) draw_one(p);
            g_duel_summary[SUMMARY_HAND] = g_duel_summary[SUMMARY_HAND + 1] = NEW_HAND;
        } else if (duel_in_simulation()) {
            // A simulated duel must not end the real duel thread, so the outcome is expressed by
            // putting both lives at -99.
            g_life[0] = g_life[1] = -99;
        } else {
            // Neither player can go on: the duel ends, won by nobody.
            if (load_card_prompt(CARD_PROMPTS_FILE, "CARD_324") > 0) show_spell_refusal(g_text_lines[0]);
            exit_duel_thread(DUEL_RESULT_NONE);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_338(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 48 - 24 * g_duel_summary[SUMMARY_HAND + player];
        return 0;
    case EVENT_RESOLVE:
        // One player is finished completely before the other starts. Hand and graveyard must both
        // be in the library before the shuffle, and the shuffle must come before the draws, or the
        // new hand could not contain the returned cards.
        for (int p : {g_current_player, 1 - g_current_player}) {
            hand_to_library_bottom(p);
            // Relies on the graveyard being filled from the front, as it stops at the first -1.
            // The whole zone is then cleared and the type mask zeroed, so that neither still
            // describes cards now in the library.
            for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[p][i] != -1; ++i)
                put_card_on_bottom_of_library(p, global_graveyard_slots[p][i]);
            for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_graveyard_slots[p][i] = -1;
            g_graveyard_card_types[p] = 0;
            TENTATIVE_reassess_all_cards(0, 48);
            shuffle_duel_library(player, p);
            for (int i = 0; i < NEW_HAND; ++i) draw_one(p);
            g_duel_summary[SUMMARY_HAND + p] = NEW_HAND;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_502(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        for (int p : {g_current_player, 1 - g_current_player}) {
            // The number put back is kept because the hand is empty by the time of the draws. Each
            // player draws exactly that many, so a hand of 4 becomes a new hand of 4 and an empty
            // hand stays empty; the graveyard is left alone.
            const int n = hand_to_library_bottom(p);
            TENTATIVE_reassess_all_cards(0, 48);
            shuffle_duel_library(player, p);
            for (int i = 0; i < n; ++i) draw_one(p);
            g_duel_summary[SUMMARY_HAND + p] = n;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_337(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // Breaks even at three cards in hand: an empty hand adds 72 and five cards subtract 48.
        if (card_event_is_about(player, card)) g_ai_modifier += 72 - 24 * g_duel_summary[SUMMARY_HAND + player];
        return 0;
    case EVENT_RESOLVE:
        // The hand goes first, then the ante takes its card, and only then are the seven drawn.
        // The emptied hand is also what makes the overwritten hand count right.
        discard_whole_hand(player, 0);
        ante_drawn_card(player);
        draw_cards_and_set_hand_count(player, NEW_HAND);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_155(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return player == g_other_player ? has_mana(player, COLOR_ANY, 3) != 0 : 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // X is copied to the card because resolve reads amount, not g_x_value. It is stored only
        // when a player was actually chosen.
        if (choose_player(player, card, "CARD_155", player)) self->amount = g_x_value;
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(player, card);
        if (target == -1)
            g_spell_fizzled = 1;
        else
            for (int i = 0; i < self->amount; ++i) draw_one(target);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_491(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // The answer is not needed here: with no player stored, resolve gets -1 from stored_player
        // and fizzles.
        if (card_event_is_about(player, card)) choose_player(player, card, "CARD_491", 1 - player);
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(player, card);
        if (target == -1) {
            g_spell_fizzled = 1;
        } else if (player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_491");
            show_deck(player, global_library[target], 5, g_text_lines[1], 0,
                      duel_text_line(DUEL_UI_STRINGS_FILE, "BUTTONLABELS", 0));
            char question[2 * TEXT_LINE_BYTES];
            checked_sprintf(question, sizeof(question), " %s\n %s", g_text_lines[2], g_text_lines[3]);
            // Answer 0 shuffles the target's library; any other answer leaves its order as it was
            // seen.
            if (duel_screen()->do_dialog(player, player, card, -1, -1, question, 1) == 0)
                shuffle_duel_library(player, target);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_165(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return player == g_other_player ? has_mana(player, COLOR_ANY, 2) != 0 : 1;
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        // Multiplied before dividing, to keep precision in whole numbers. The score falls as life
        // rises: with a divisor of 4, a life of 20 subtracts 120 and a life of 5 subtracts 30.
        g_ai_modifier -= g_life[player] * 24 / count_active_card_instances_plus_one(player, card);
        if (choose_player(player, card, "CARD_165", player)) self->amount = g_x_value;
        return 0;
    case EVENT_RESOLVE: {
        const int target = stored_player(player, card);
        if (target == -1)
            g_spell_fizzled = 1;
        else
            gain_life(target, self->amount);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_325(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    // Set ahead of the switch, so every event that reaches this card writes it, not only resolve.
    self->mana_color = 1;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE:
        create_legacy_effect(player, card, g_duel_generated_internal_card_id_0e, -1, -1);
        declare_mana_available(player, COLOR_COLORLESS, 1);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_526(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    // Built on every call so that the can-cast test, the choice and the check at resolve share one
    // description: an untapped creature. Changing it for one of them changes it for all three.
    TargetDescription d = card_target_description(player, card, player, CARD_TYPE_CREATURE);
    d.whose_human = player;
    d.forbidden_state = TARGET_STATE_TAPPED;
    switch (event) {
    case EVENT_CAN_CAST: return target_available(nullptr, 0, d);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_526");
        pick_first_target(player, card, d, g_text_lines[0]);
        return 0;
    case EVENT_RESOLVE:
        if (!first_target_fits(player, card, d)) {
            g_spell_fizzled = 1;
        } else {
            // Copied before tapping, so the lookup below still has the pair even if the tap event
            // alters the card's targets.
            const CardTargetPair target = self->targets[0];
            tap_card_and_dispatch_event(target.player, target.card);
            const CardData& row = global_cards_data[global_card_instances[target.player][target.card].internal_card_id];
            // The clamp turns a negative generic cost into 0 so that it can't eat into the
            // coloured part. Coloured 2 and generic 3 give 5 mana; coloured 1 and generic -1 give
            // 1.
            const int amount = row.colored_cost + ClampIntToRange(row.generic_cost, 0, 99);
            // The same amount goes into both the colourless entry and the any-colour entry, which
            // keeps the two in step.
            g_raw_mana_available[player][COLOR_COLORLESS] += amount;
            g_raw_mana_available[player][COLOR_ANY] += amount;
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    default: return 0;
    }
}

int card_410(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE: {
        // Both prompts are copied out because g_text_lines is shared and later questions can
        // overwrite it. If fewer than two lines load, the prompts stay empty and the levelling
        // still runs.
        char land_prompt[TEXT_LINE_BYTES] = "";
        char creature_prompt[TEXT_LINE_BYTES] = "";
        if (load_card_prompt(CARD_PROMPTS_FILE, "CARD_410") > 1) {
            checked_sprintf(land_prompt, sizeof(land_prompt), "%s", g_text_lines[0]);
            checked_sprintf(creature_prompt, sizeof(creature_prompt), "%s", g_text_lines[1]);
        }
        const auto is_land = [](int p, int c) { return (card_type_of(p, c) & CARD_TYPE_LAND) != 0; };
        // Uses the same test as count_creatures_not_sacrificed, so a forced sacrifice can't land
        // on a creature the count already leaves out.
        const auto is_creature = [](int p, int c) {
            return (card_type_of(p, c) & CARD_TYPE_CREATURE) && global_card_instances[p][c].kill_mode != KILL_SACRIFICE;
        };
        // Lands are levelled first, then hands, then creatures, and each stage is finished before
        // the next begins.
        level(
            count_lands,
            [&](int p) {
                // Put back before every question, since the previous one may have left other text
                // in the shared line.
                checked_sprintf(g_text_lines[0], TEXT_LINE_BYTES, "%s", land_prompt);
                const int given = sacrifice_a_land(p);
                TENTATIVE_reassess_all_cards(0, 255);
                return given != 0;
            },
            [&](int p) { return sacrifice_first(p, is_land); });
        // A discard counts as done only if the summary's hand count changed, so a refused one goes
        // to the refusal bound in level. Once that bound is reached, the card is taken at random.
        const auto discarded = [](int p, int at_random) {
            const int before = g_duel_summary[SUMMARY_HAND + p];
            discard(p, at_random, 0);
            return g_duel_summary[SUMMARY_HAND + p] != before;
        };
        level([](int p) { return g_duel_summary[SUMMARY_HAND + p]; }, [&](int p) { return discarded(p, 0); },
              [&](int p) { return discarded(p, 1); });
        level(
            count_creatures_not_sacrificed,
            [&](int p) {
                checked_sprintf(g_text_lines[0], TEXT_LINE_BYTES, "%s", creature_prompt);
                const int slot = choose_creature_to_sacrifice(p, 0);
                if (slot == -1) return false;
                kill_card(p, slot, KILL_SACRIFICE);
                TENTATIVE_reassess_all_cards(0, 255);
                return true;
            },
            [&](int p) { return sacrifice_first(p, is_creature); });
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

namespace {
// Pairs each card's name with its function. A new card function in this file needs a row here to
// be part of the family.
const CardBehaviourEntry kSorceriesHandBehaviours[] = {
    {"card_155", card_155}, {"card_165", card_165}, {"card_324", card_324}, {"card_325", card_325},
    {"card_337", card_337}, {"card_338", card_338}, {"card_408", card_408}, {"card_410", card_410},
    {"card_491", card_491}, {"card_502", card_502}, {"card_526", card_526},
};
}  // namespace
// A const at namespace scope is private to its source file by default in C++; extern gives this
// one external linkage so that other files can refer to it.
extern const CardBehaviourFamily g_sorceries_hand_behaviours =
    card_behaviour_family("sorceries_hand", kSorceriesHandBehaviours);
