/*
 * Moves cards from the library into the hand and from there to the graveyard, the library top or
 * the ante, adjusting the hand counts in g_duel_summary with each move. A draw first offers itself
 * to the replacement trigger and only then takes a card; a failed draw ends the duel thread, or in
 * a simulation writes decisive life totals. A discard settles on a card by question or by chance
 * before moving it. Hand cards share the instance table with cards in play, so picks are checked
 * by state bits.
 */
#include "duel/duel_draw.h"

#include <cstdio>

#include "data/card_csv.h"
#include "duel/duel_card_state.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_play_observer.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_texts.h"

namespace {

// Random picks for the computer's random cards: enough tries that a fitting card is practically always
// found, then a scan so that the draw never loops for ever when none fits.
constexpr int RANDOM_CARD_TRIES = 4096;
constexpr int DISCARD_RANDOM_TRIES = 999;
// A chooser that answers at once and keeps picking what cannot be discarded is asked this often, then the
// pick falls to chance. A person is asked until it picks a hand card or cancels.
constexpr int HAND_PICK_QUESTIONS = 32;

// A row fits when it has a wanted type bit, lacks flag 0x40, suits the encounter's colours and is
// no rarer than the encounter's strength allows.
bool random_card_fits(int row, int kind_mask)
{
    const CardData& data = global_cards_data[row];
    if (!(data.type & kind_mask) || (data.flags & 0x40)) return false;
    if (!is_card_color_compatible_with_mask(data.colors, g_current_encounter_color, g_encounter_color_match_mode))
        return false;
    return GetCardRarity(row) <= g_current_encounter_strength;
}

int draw_random_card_for_computer()
{
    const int kind = internal_rand(3);
    // A roll of 0 asks for a land, 1 for a creature and 2 for any type bit in 0x3C.
    const int kind_mask = kind == 2 ? 0x3C : (kind == 1 ? CARD_TYPE_CREATURE : CARD_TYPE_LAND);
    // An unset or oversized card count falls back to the fixed rows, so the picks below stay
    // inside the table.
    const int rows = g_card_count > 0 && g_card_count <= CARD_TABLE_ROWS ? g_card_count : CARD_FIXED_ROWS;
    for (int i = 0; i < RANDOM_CARD_TRIES; ++i) {
        const int row = internal_rand(rows);
        if (random_card_fits(row, kind_mask)) return row;
    }
    // The scan visits each row once from a random start and wraps round: with 10 rows and start 8
    // it goes 8, 9, 0, up to 7. The result -1 therefore means that no row fits this kind.
    const int start = internal_rand(rows);
    for (int i = 0; i < rows; ++i) {
        const int row = (start + i) % rows;
        if (random_card_fits(row, kind_mask)) return row;
    }
    return -1;
}

// Does not return: the message stays for 2.5 seconds and the duel thread exits with the result, 0
// when player 0 could not draw and 1 for player 1.
[[noreturn]] void lose_on_empty_library(int prompt_line, int result)
{
    duel_screen()->set_duel_prompt_text(duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DRAWACARD", prompt_line));
    duel_screen()->sleep_ms(2500);
    duel_screen()->set_duel_prompt_text("");
    exit_duel_thread(result);
}

bool is_hand_card(int player, int card)
{
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK));
}

}  // namespace

int duel_pick_own_hand_card(int player, const char* prompt)
{
    for (int question = 0; !duel_question_bound_reached(player, question, HAND_PICK_QUESTIONS); ++question) {
        // The status starts at the value that ends the question, so a request that leaves it
        // untouched counts as a cancel. Other unusable answers ask again.
        int status = -2;
        int pair[2] = {-1, -1};
        duel_request_selection(player, player, prompt, 0, -1, 0, -1, -1, &status, pair, 0, 0);
        if (status == -2) return -1;
        if (status == 0 && pair[0] == player && duel_valid_card(player, pair[1]) && is_hand_card(player, pair[1]))
            return pair[1];
    }
    return -1;
}

int draw_card_for_player(int player)
{
    if (player != 0 && player != 1) return -1;
    // Cleared before the trigger so that a replacement from an earlier draw is not mistaken for
    // one of this draw. draw_card_drew_slot reads the flag afterwards, so it must be called before
    // the next draw.
    g_draw_replaced = 0;
    dispatch_trigger(player, TRIGGER_DRAW_CARD, duel_trigger_name_text(TRIGGER_DRAW_CARD), 1);
    if (g_draw_replaced) return DRAW_REPLACED;

    int slot = -1;
    if (player == 0) {
        int card = -1;
        if (!has_free_card_slot(0)) {
            // A full hand ends the draw as an empty library does; the card stays where it is.
        } else if (g_selected_wizard_color != -1) {
            card = DrawRandomCardFromInitialLibrary(g_selected_wizard_color);
        } else {
            // Entry 0 is the top of the library, and -1 there means it is empty. The card leaves
            // the library before it enters the hand, which is why the free slot is checked first.
            card = global_library[0][0];
            if (card != -1) remove_card_from_deck(0, 0);
        }
        if (card != -1) slot = add_card_to_hand(0, card);
        if (slot != -1) {
            TENTATIVE_reassess_all_cards(0, 48);
            if (!duel_in_simulation()) {
                const char* text = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DRAWACARD", 0);
                if (g_duel_active)
                    duel_screen()->show_duel_card_preview(card, 0, slot, 246, text, 1);
                else
                    duel_screen()->show_card_preview_if_human(card, 246, text);
            }
        } else {
            if (!duel_in_simulation()) lose_on_empty_library(1, 0);
            // A simulation cannot leave the duel thread, so the loss is written as life totals:
            // -99 for the player who could not draw, 20 for the other.
            g_life[0] = -99;
            g_life[1] = 20;
            return -1;
        }
    } else {
        if (!has_free_card_slot(1)) {
            // A full hand ends the draw as an empty library does.
        } else if (g_opponent_initial_library_index == -1) {
            // With no initial library chosen for the opponent, its card is made up on the spot and
            // global_library is not touched.
            const int card = draw_random_card_for_computer();
            if (card != -1) slot = add_card_to_hand(1, card);
        } else {
            const int card = global_library[1][0];
            if (card != -1) {
                slot = add_card_to_hand(1, card);
                if (slot != -1) remove_card_from_deck(1, 0);
            }
        }
        if (slot != -1) {
            TENTATIVE_reassess_all_cards(0, 48);
        } else {
            if (!duel_in_simulation()) lose_on_empty_library(2, 1);
            g_life[1] = -99;
            g_life[0] = 20;
            return -1;
        }
    }
    // Reached only with a real slot, so replaced and failed draws do not raise the counts.
    ++g_duel_summary[SUMMARY_HAND + player];
    ++g_duel_summary[SUMMARY_CARDS_DRAWN];
    if (!duel_in_simulation()) duel_screen()->play_sound_effect(2);
    global_card_instances[player][slot].state |= STATE_NEWLY_DRAWN;
    duel_note_play(DuelPlay::Drew, player, slot);
    return slot;
}

bool draw_card_drew_slot(int answer)
{
    if (answer < 0 || answer >= DUEL_USABLE_SLOTS) return false;
    return !(answer == DRAW_REPLACED && g_draw_replaced);
}

// Returns 0 on every path, so the result does not tell whether the card was discarded.
int discard_card_from_hand(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    dispatch_event_to_single_card(player, card, EVENT_DISCARDED, 1 - player, -1);
    // The event may already have taken the card elsewhere. Then there is nothing to move, and the
    // hand count is left to whoever moved it.
    if (global_card_instances[player][card].internal_card_id == -1) return 0;
    move_card_to_graveyard(player, card);
    // Freed after the move, because the move is given only the slot and needs the card still in
    // it.
    global_card_instances[player][card].internal_card_id = -1;
    if (!duel_in_simulation()) {
        duel_screen()->request_duel_display_refresh_if_human(player, card, 11, 1);
        duel_screen()->play_sound_effect(24);
    }
    --g_duel_summary[SUMMARY_HAND + player];
    return 0;
}

void discard(int player, int at_random, int no_replacement)
{
    if (player != 0 && player != 1) return;
    if (g_duel_summary[SUMMARY_HAND + player] < 1) return;
    // For the other player the adjustment is added to the count: a hand of 2 with an adjustment of
    // -2 discards nothing.
    if (player == g_other_player && g_duel_summary[SUMMARY_HAND + player] + g_hand_count_adjustment <= 0) return;

    int card = -1;
    // Only the active player outside a simulation is asked. A cancelled question leaves -1 and
    // falls through to the random pick, so cancelling does not avoid the discard.
    if (player == g_active_player && !at_random && !duel_in_simulation()) {
        card = duel_pick_own_hand_card(player, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DISCARDACARD", 0));
        if (card != -1 && !is_hand_card(player, card)) card = -1;
    }
    if (card == -1) {
        const int count = g_active_cards_count[player];
        // Random probes can keep hitting cards in play or empty slots, so after the last try the
        // first hand card in slot order is taken. With no hand card at all the discard ends
        // quietly.
        for (int i = 0; i < DISCARD_RANDOM_TRIES && count > 0; ++i) {
            const int c = internal_rand(count);
            if (is_hand_card(player, c)) {
                card = c;
                break;
            }
        }
        for (int c = 0; card == -1 && c < count; ++c)
            if (is_hand_card(player, c)) card = c;
        if (card == -1) return;
    }

    if (!no_replacement && (g_player_special_effect_flags[player] & 2)) {
        // Answer 0 means the top of the library, so a simulated player under this effect takes
        // that choice without a dialog.
        int answer = 0;
        if (!duel_in_simulation()) {
            char question[620];
            char first[300];
            std::snprintf(first, sizeof(first), "%s", duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DISCARDACARD", 3));
            std::snprintf(question, sizeof(question), " %s\n %s", first,
                          duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DISCARDACARD", 4));
            answer = duel_screen()->do_dialog(player, player, card, -1, -1, question, 0);
        }
        if (answer == 0) {
            // This path sends no discard event and puts nothing in the graveyard, so the slot and
            // the hand count are settled here.
            real_put_on_top_of_deck(player, global_card_instances[player][card].internal_card_id);
            global_card_instances[player][card].internal_card_id = -1;
            if (!duel_in_simulation()) {
                duel_screen()->request_duel_display_refresh_if_human(player, card, 10, 1);
                duel_screen()->play_sound_effect(24);
            }
            --g_duel_summary[SUMMARY_HAND + player];
            return;
        }
    }
    // Shown before the discard, which clears the id that the preview reads.
    if (player == g_other_player && !duel_in_simulation() && !(g_duel_network_flags & 2))
        duel_screen()->show_card_preview_if_human(
            global_card_instances[player][card].internal_card_id, 246,
            duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_DISCARDACARD", at_random ? 1 : 2));
    discard_card_from_hand(player, card);
}

int ante_drawn_card(int player)
{
    if (player != 0 && player != 1) return 0;
    // The free entry is found before drawing, so a full ante costs the player no card.
    int entry = -1;
    for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i)
        if (global_ante_cards[player][i] == -1) {
            entry = i;
            break;
        }
    if (entry == -1) return 0;
    const int slot = draw_card_for_player(player);
    // A replaced or failed draw brought no card: nothing goes into the ante and no slot is touched.
    if (!draw_card_drew_slot(slot)) return 0;
    CardInstance& drawn = global_card_instances[player][slot];
    global_ante_cards[player][entry] = drawn.internal_card_id;
    // The draw raised the hand count, and the card does not stay in the hand, so the count is
    // lowered again. The slot itself is freed only after the dialog, which refers to it.
    --g_duel_summary[SUMMARY_HAND + player];
    if (!duel_in_simulation())
        duel_screen()->do_dialog(player, player, slot, -1, -1,
                                 duel_text_line("promptsX1.txt", "ANTE_A_CARD", player == g_active_player ? 0 : 1), 0);
    drawn.internal_card_id = -1;
    return 1;
}
