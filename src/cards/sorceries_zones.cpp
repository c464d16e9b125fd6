/*
 * Moves cards out of graveyards and libraries into hands, play or the ante. Zone lists are packed
 * rows ended by -1, so entry 0 being -1 means an empty zone and a search may stop at the first -1.
 * The graveyard fetchers work in two steps, preparing a hand instance at cast and completing or
 * blanking it at resolution; the other cards act wholly at resolution. Where a card is moved, the
 * new slot is obtained before the old entry is removed, so a failed slot leaves the source zone
 * unchanged.
 */
#include "cards/sorceries_zones.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_control.h"
#include "cards/instants_shared.h"
#include "cards/instants_shared_spells.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"

namespace {

constexpr int SOUND_RAISED = 47;
constexpr int RANDOM_DRAWS = 999;
// A chooser that answers at once is shown the list this often before it is given the first fitting card.
constexpr int PICKS_LIMIT = 32;
constexpr int TYPE_ANY = -1;

// A choice goes to the screen only for g_active_player, outside simulation and with the network
// state not 1. In all other cases the callers pick a card automatically.
bool human_asked(int player)
{
    return player == g_active_player && !duel_in_simulation() && g_duel_network_state != 1;
}

const char* button_caption()
{
    return duel_text_line(DUEL_UI_STRINGS_FILE, "BUTTONLABELS", 0);
}

bool row_is(int row, int type)
{
    // The row is checked first because it is then used as an index; an entry of -1 must not reach
    // the card table.
    return card_valid_row(row) && (global_cards_data[row].type & type);
}

bool basic_land_row(int row)
{
    // Basic lands are recognised by card table row, 0 to 4, not by the land type bit, so other
    // lands are refused.
    return row >= 0 && row <= 4;
}

// The first entry of a zone list whose row has one of the types (any row for TYPE_ANY), -1 none.
int first_of_type(const int32_t* list, int type_mask)
{
    // The length bound comes first in the test, so a completely full list, which has no -1 at its
    // end, is not read past its last entry.
    for (int i = 0; i < DUEL_ZONE_ENTRIES && list[i] != -1; ++i)
        if (type_mask == TYPE_ANY || row_is(list[i], type_mask)) return i;
    return -1;
}

int first_basic_land(int player);

// 108 of the graveyard fetchers: the card is chosen and a hand instance of it made, entering until the spell
// resolves; the graveyard index is kept.
void prepare_graveyard_card(int player, int card, const char* section, int type_mask)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return;
    const int32_t* graveyard = global_graveyard_slots[player];
    int index = -1;
    if (!human_asked(player)) {
        index = find_highest_value_graveyard_card_by_type(player, type_mask);
    } else {
        load_card_prompt(CARD_PROMPTS_FILE, section);
        // The list is shown again until the player takes a fitting card or cancels with -1. The
        // bound ends the loop for a chooser that keeps giving unfitting answers, and then the
        // first fitting card is taken.
        for (int pick = 0;; ++pick) {
            if (duel_question_bound_reached(player, pick, PICKS_LIMIT)) {
                index = first_of_type(graveyard, type_mask);
                break;
            }
            index = show_deck(player, graveyard, DUEL_ZONE_ENTRIES, g_text_lines[0], 0, button_caption());
            if (index == -1 || type_mask == TYPE_ANY || row_is(graveyard[index], type_mask)) break;
            index = -1;
        }
    }
    if (index == -1) {
        g_spell_fizzled = 1;
        return;
    }
    const int slot = add_card_to_hand(player, graveyard[index]);
    if (slot == -1) {
        g_spell_fizzled = 1;
        return;
    }
    // The new instance is only marked as on the stack. The hand count is not raised and the
    // graveyard keeps its card until confirm_graveyard_card settles both.
    global_card_instances[player][slot].state |= STATE_ON_STACK;
    // The pointer is fetched again because a card has been added to the player's slots since it
    // was taken.
    self = card_instance_at(player, card);
    store_first_target(player, card, player, slot);
    // What is kept is the position in the graveyard, not the card row, so the resolution has to
    // check again what lies there.
    self->amount = index;
}

}  // namespace

// Second half of the fetch: it relies on amount holding the graveyard index and on the first
// target being the prepared hand instance, both set at cast. Without a prepared instance the spell
// simply ends.
void confirm_graveyard_card(int player, int card, int type_mask)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return;
    const int index = self->amount;
    CardInstance* prepared = self->target_count > 0 ? card_instance_at(self->targets[0].player, self->targets[0].card) : nullptr;
    // Graveyards may change between cast and resolution, so the range, the end marker and the type
    // are all tested again before the entry is used.
    const bool still_there = index >= 0 && index < DUEL_ZONE_ENTRIES && global_graveyard_slots[player][index] != -1 &&
                             (type_mask == TYPE_ANY || row_is(global_graveyard_slots[player][index], type_mask));
    if (prepared != nullptr) {
        if (still_there) {
            // Only now does the card leave the graveyard and count as part of the hand; all three
            // changes belong together, or the zones and the hand count would disagree.
            remove_card_from_graveyard(player, index);
            prepared->state &= ~STATE_ON_STACK;
            ++g_duel_summary[SUMMARY_HAND + player];
        } else {
            // Blanking the id discards the prepared instance; the hand count needs no correction
            // because it was not raised for it.
            prepared->internal_card_id = -1;
        }
    }
    end_spell(player, card, KILL_DESTROY);
}

namespace {

int graveyard_fetcher(int player, int card, int event, const char* section, int type_mask)
{
    switch (event) {
    case EVENT_CAN_CAST:
        // TYPE_ANY is a marker and not a type to search for, so a nonempty graveyard is tested by
        // its first entry instead.
        if (type_mask == TYPE_ANY) return global_graveyard_slots[player][0] != -1;
        return graveyard_has_type(player, type_mask);
    case EVENT_CAST:
        if (card_event_is_about(player, card)) prepare_graveyard_card(player, card, section, type_mask);
        return 0;
    case EVENT_RESOLVE: confirm_graveyard_card(player, card, type_mask); return 0;
    default: return 0;
    }
}

int first_basic_land(int player)
{
    for (int i = 0; i < DUEL_ZONE_ENTRIES && global_library[player][i] != -1; ++i)
        if (basic_land_row(global_library[player][i])) return i;
    return -1;
}

}  // namespace

int card_443(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE: {
        const int lengths[2] = {zone_list_length(global_graveyard_slots[0]), zone_list_length(global_graveyard_slots[1])};
        // Both graveyards are drawn from with the longer length, so each card has the same chance
        // per draw however uneven they are. With lengths 3 and 7, index 5 in the shorter one is a
        // miss and is drawn again. The draws are skipped when n is 0.
        const int n = lengths[0] > lengths[1] ? lengths[0] : lengths[1];
        int owner = -1;
        int index = -1;
        for (int draw = 0; n > 0 && draw < RANDOM_DRAWS && index == -1; ++draw) {
            const int p = internal_rand(2);
            const int i = internal_rand(n);
            if (i < lengths[p] && row_is(global_graveyard_slots[p][i], CARD_TYPE_CREATURE)) {
                owner = p;
                index = i;
            }
        }
        // After 999 misses an ordered search settles it: the first creature found is taken, player
        // 0's graveyard before player 1's. Only if this also fails is there no creature to raise.
        for (int p = 0; p < DUEL_PLAYERS && index == -1; ++p)
            for (int i = 0; i < lengths[p] && index == -1; ++i)
                if (row_is(global_graveyard_slots[p][i], CARD_TYPE_CREATURE)) {
                    owner = p;
                    index = i;
                }
        if (index == -1) {
            end_spell(player, card, KILL_DESTROY);
            return 0;
        }
        card_play_sound(SOUND_RAISED);
        // The row is copied first, since removing the entry changes the list while the row is
        // still needed for the damage.
        const int row = global_graveyard_slots[owner][index];
        const int slot = add_card_to_hand(player, row);
        if (slot != -1) {
            CardInstance& raised = global_card_instances[player][slot];
            // The creature sits on the caster's side, but the owner bit follows the graveyard it
            // came from; it is cleared first so that a card owned by player 0 does not keep a
            // stale bit.
            raised.state = (raised.state & ~STATE_OWNER_IS_PLAYER1) | (owner == 1 ? STATE_OWNER_IS_PLAYER1 : 0);
            remove_card_from_graveyard(owner, index);
            process_card_enters_play(player, slot);
            // The caster pays the raised card's mana value in damage, after the creature has
            // entered play: a value of 6 costs 6.
            damage_player(player, row_mana_value(row), player, card);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_152(int player, int card, int event)
{
    return graveyard_fetcher(player, card, event, "CARD_152", CARD_TYPE_CREATURE);
}

int card_167(int player, int card, int event)
{
    return graveyard_fetcher(player, card, event, "CARD_167", TYPE_ANY);
}

int card_307(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        // Only g_other_player's cast is stopped by an empty library; for the other player the
        // resolution finds nothing to take.
        if (card_event_is_about(player, card) && player == g_other_player && global_library[player][0] == -1)
            g_spell_fizzled = 1;
        return 0;
    case EVENT_RESOLVE: {
        int index = -1;
        if (human_asked(player)) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_307");
            index = show_deck(player, global_library[player], DUEL_ZONE_ENTRIES, g_text_lines[0], 1, button_caption());
        } else {
            // Choices made without a dialog look for a creature or artifact; g_other_player
            // instead looks for one of four types, selected by ai_recorded_choice.
            int type = CARD_TYPE_CREATURE | CARD_TYPE_ARTIFACT;
            if (player == g_other_player) {
                static const int kWanted[4] = {CARD_TYPE_CREATURE, CARD_TYPE_ARTIFACT, CARD_TYPE_SORCERY, CARD_TYPE_INSTANT};
                type = kWanted[ai_recorded_choice(4)];
            }
            index = choose_best_card_from_library(player, type);
            // If the library holds nothing of the wanted type, the search is repeated without a
            // type limit.
            if (index == -1) index = choose_best_card_from_library(player, TYPE_ANY);
        }
        if (index != -1 && global_library[player][index] != -1) {
            const int slot = add_card_to_hand(player, global_library[player][index]);
            if (slot != -1) {
                // The library entry is removed only once the hand slot exists, and the hand count
                // rises together with it.
                remove_card_from_deck(player, index);
                ++g_duel_summary[SUMMARY_HAND + player];
            }
            TENTATIVE_reassess_all_cards(0, 48);
            shuffle_duel_library(player, player);
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_509(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_CAST:
        if (card_event_is_about(player, card)) g_ai_modifier += 24;
        return 0;
    case EVENT_RESOLVE: {
        const int32_t* library = global_library[player];
        int index = -1;
        if (!human_asked(player)) {
            index = find_highest_value_library_card_by_type(player, player, CARD_TYPE_LAND);
            // The most valuable land may be a nonbasic one, which this spell cannot fetch; the
            // first basic land then takes its place, or -1 if there is none.
            if (index != -1 && !basic_land_row(library[index])) index = first_basic_land(player);
        } else {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_509");
            // With no basic land to find, the library is still shown, but the answer is ignored
            // and index stays -1.
            if (first_basic_land(player) == -1) {
                show_deck(player, library, DUEL_ZONE_ENTRIES, g_text_lines[0], 0, button_caption());
            } else {
                // Same loop as for graveyards: a card that is not a basic land brings the list
                // back, -1 cancels, and the bound falls back to the first basic land, known to
                // exist at this point.
                for (int pick = 0;; ++pick) {
                    if (duel_question_bound_reached(player, pick, PICKS_LIMIT)) {
                        index = first_basic_land(player);
                        break;
                    }
                    index = show_deck(player, library, DUEL_ZONE_ENTRIES, g_text_lines[0], 1, button_caption());
                    if (index == -1 || basic_land_row(library[index])) break;
                    index = -1;
                }
            }
        }
        if (index != -1) {
            const int slot = add_card_to_hand(player, library[index]);
            if (slot != -1) {
                remove_card_from_deck(player, index);
                // The card goes straight from its new slot into play, so the hand count is left
                // alone.
                process_card_enters_play(player, slot);
                TENTATIVE_reassess_all_cards(0, 0x30);
            }
        }
        // The shuffle comes even when no land was taken, since the player may have seen the
        // library's order.
        shuffle_duel_library(player, player);
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

int card_536(int player, int card, int event)
{
    CardInstance* self = card_instance_at(player, card);
    if (self == nullptr) return 0;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_RESOLVE: {
        self->amount = 0;
        char question[2 * TEXT_LINE_BYTES] = "";
        if (load_card_prompt(CARD_PROMPTS_FILE, "CARD_536") > 0)
            checked_sprintf(question, sizeof(question), " %s\n %s", g_text_lines[0], g_text_lines[1]);
        // Both answers are gathered before either is applied, so neither player's choice is
        // influenced by a life total already reset.
        bool accepted[2] = {false, false};
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            // A player with an empty library is not asked and stays at false, which guarantees a
            // top card for those who accept.
            if (global_library[p][0] == -1) continue;
            // Answer 0 accepts and 1 declines. The default declines above 15 life, so 16 declines
            // and 15 accepts.
            const int default_answer = g_life[p] > 15 ? 1 : 0;
            const int answer = duel_in_simulation() ? default_answer
                                                    : duel_screen()->do_dialog(p, player, card, -1, -1, question, default_answer);
            accepted[p] = answer == 0;
        }
        for (int p = 0; p < DUEL_PLAYERS; ++p) {
            if (!accepted[p]) continue;
            // Life is set, not raised: a player at 7 goes up to 20, and one at 25 who accepts
            // comes down to it.
            g_life[p] = 20;
            for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i)
                if (global_ante_cards[p][i] == -1) {
                    global_ante_cards[p][i] = global_library[p][0];
                    remove_card_from_deck(p, 0);
                    break;
                }
        }
        end_spell(player, card, KILL_DESTROY);
        return 0;
    }
    default: return 0;
    }
}

namespace {
const CardBehaviourEntry kSorceriesZonesBehaviours[] = {
    {"card_152", card_152}, {"card_167", card_167}, {"card_307", card_307},
    {"card_443", card_443}, {"card_509", card_509}, {"card_536", card_536},
};
}  // namespace
// The extern is needed for linkage, as a const at namespace scope is otherwise local to its file.
extern const CardBehaviourFamily g_sorceries_zones_behaviours =
    card_behaviour_family("sorceries_zones", kSorceriesZonesBehaviours);
