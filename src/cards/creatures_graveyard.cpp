/*
 * Gives four cards their rules for leaving play, coming back or changing hands. The duel calls a
 * handler with the card's player, slot and an event. card_303 and card_678 work as a pair: the
 * first leaves a generated watcher with its owner, and the second searches that player's graveyard
 * and swaps itself for the card. card_537 spreads its work over two events, keeping the opponent
 * and the answer in its own instance fields between them, and may finish through trade and
 * change_card_owner.
 */
#include "cards/creatures_graveyard.h"

#include <cstdio>

#include "cards/artifacts_shared.h"
#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "cards/enchantments_control.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_handoff.h"
#include "duel/duel_kill.h"
#include "duel/duel_pool_account.h"
#include "duel/duel_queries.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"

namespace {

constexpr int RETURNING_CARD_ID = 171;   // the card the watcher brings back
constexpr int CREATURES_ABOVE = 3;
constexpr int SOUND_SACRIFICE = 15;
constexpr int TRADE_DRAWS = 999;
constexpr int ANSWER_TRADE = 0;
constexpr int ANSWER_PAY = 1;
constexpr int ANSWER_GIVE_UP = 2;
constexpr int LIFE_PAID = 10;

// The graveyard index of the returning card with at least three creature cards put there after it, -1 none.
int returning_index(int player, int row)
{
    // Walks from the highest index down and tests an entry before counting it, so a card is not
    // counted for itself. With the card at index 0 and other creatures at 1, 2 and 3, the count
    // reaches 3 and index 0 is returned.
    int creatures_after = 0;
    for (int i = DUEL_ZONE_ENTRIES - 1; i >= 0; --i) {
        const int entry = global_graveyard_slots[player][i];
        if (entry == -1 || !card_valid_row(entry)) continue;
        if (entry == row && creatures_after >= CREATURES_ABOVE) return i;
        if (global_cards_data[entry].type & CARD_TYPE_CREATURE) ++creatures_after;
    }
    return -1;
}

void leave_watcher(const CardInstance& self)
{
    // The watcher goes to the owner, not the controller, because card_678 searches the graveyard
    // of the player it stands with.
    const int owner = card_owner(self);
    const int slot = add_card_to_hand(owner, g_duel_generated_internal_card_id_11);
    if (slot == -1) return;
    CardInstance& watcher = global_card_instances[owner][slot];
    watcher.state |= STATE_IN_PLAY;
    watcher.display_id = RETURNING_CARD_ID;
}


// Draws random slots until one is occupied and passes is_card_pending_resolution. The cap of 999
// draws ends the loop when no slot qualifies; on -1 trade takes nothing.
int random_hand_card(int player)
{
    if (g_active_cards_count[player] <= 0) return -1;
    for (int i = 0; i < TRADE_DRAWS; ++i) {
        const int slot = internal_rand(g_active_cards_count[player]);
        if (global_card_instances[player][slot].internal_card_id != -1 && is_card_pending_resolution(player, slot))
            return slot;
    }
    return -1;
}

// Gives the creature away and sacrifices it, then takes a random card from the opponent's hand.
// When random_hand_card finds none, the creature has already been given up.
void trade(int player, int card, int opponent)
{
    const int sp = g_card_on_stack_controller;
    const int sc = g_card_on_stack;
    if (CardInstance* creature = ability_source()) {
        change_card_owner(*creature, opponent);
        card_play_sound(SOUND_SACRIFICE);
        kill_card(sp, sc, KILL_SACRIFICE);
    }
    const int slot = random_hand_card(opponent);
    if (slot == -1) return;
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_537");
        char text[TEXT_LINE_BYTES + 2];
        std::snprintf(text, sizeof(text), "\n%.299s", g_text_lines[3]);
        duel_screen()->do_dialog(player, player, card, opponent, slot, text, 0);
    }
    CardInstance& taken = global_card_instances[opponent][slot];
    // change_card_owner reads the slot's base id for the card pool and the move needs the card
    // too, so the slot is emptied with -1 only after both.
    change_card_owner(taken, player);
    move_card_to_graveyard(opponent, slot);
    taken.internal_card_id = -1;
    if (g_duel_summary[SUMMARY_HAND + opponent] > 0) g_duel_summary[SUMMARY_HAND + opponent] -= 1;
}

}  // namespace

void change_card_owner(CardInstance& moved, int new_owner)
{
    // Read first, because the lines below overwrite the owner bit.
    const int old_owner = card_owner(moved);
    if (new_owner == 1)
        moved.state |= STATE_OWNER_IS_PLAYER1;
    else
        moved.state &= ~STATE_OWNER_IS_PLAYER1;
    // The owner bit above changes in a simulation too; only the lasting pool change is held back.
    // Naming the present owner also stops here, so the pool gains no second copy.
    if (duel_in_simulation() || old_owner == new_owner || (moved.flags & FLAG_NO_GRAVEYARD)) return;
    if (old_owner == g_active_player)
        remove_card_from_valdrenne_deck_by_id(moved.base_internal_card_id);
    else if (new_owner == g_active_player)
        duel_give_card_to_player_pool(moved.base_internal_card_id);
}

int card_484(int player, int card, int event)
{
    // Overwriting kill_mode makes the first cause of death irrelevant. The second test runs on
    // whatever event is heard, not only on events about this card.
    CardInstance& self = global_card_instances[player][card];
    // Waiting for the graveyard pass it is already bound for the exile, so that the pass removes it.
    if ((event == EVENT_LEAVES_PLAY && card_event_is_about(player, card)) ||
        ((self.flags & FLAG_DYING) && self.kill_mode != 0))
        self.kill_mode = KILL_REMOVE;
    return 0;
}

int card_303(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (card_event_is_about(player, card) || event == EVENT_MAY_ATTACK) self.state &= ~CREATURE_SICK;
    // A card still on the stack has not resolved, and one removed from the game reaches no
    // graveyard, so neither leaves a watcher.
    if (event == EVENT_LEAVES_PLAY && card_event_is_about(player, card) && !(self.state & STATE_ON_STACK) &&
        self.kill_mode != KILL_REMOVE)
        leave_watcher(self);
    if (event == EVENT_DISCARDED) leave_watcher(self);
    return 0;
}

int card_678(int player, int card, int event)
{
    const bool own_upkeep = player == g_current_player;
    if (!own_upkeep) return 0;
    const int row = find_internal_card_id_by_csv_id(RETURNING_CARD_ID);
    if (!card_valid_row(row)) return 0;
    // Searched before the trigger is offered, so an upkeep without a qualifying card raises none.
    const int index = returning_index(player, row);
    if (index == -1) return 0;
    if (!own_trigger_acts(player, card, event, TRIGGER_UPKEEP_ENDS, true, 1)) return 0;
    // The new instance is made before the graveyard entry and the watcher go. If no slot is free
    // both stay, and the watcher can try again in a later upkeep.
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return 0;
    process_card_enters_play(player, slot);
    global_card_instances[player][slot].state &= ~CREATURE_SICK;
    remove_card_from_graveyard(player, index);
    kill_card(player, card, KILL_REMOVE);
    TENTATIVE_reassess_all_cards(0, 0x30);
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_303");
        duel_screen()->do_dialog(player, player, slot, -1, -1, g_text_lines[0], 0);
    }
    return 0;
}

int card_537(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return creature_ready(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        if (!creature_ready(self)) return 0;
        const int opponent = 1 - player;
        self.scratch2 = opponent;
        // A simulation shows no dialog and goes on with the trade.
        int answer = ANSWER_TRADE;
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_537");
            char text[3 * TEXT_LINE_BYTES + 16];
            std::snprintf(text, sizeof(text), " %.299s\n %.299s\n %.299s", g_text_lines[0], g_text_lines[1], g_text_lines[2]);
            answer = duel_screen()->do_dialog(opponent, player, card, -1, -1, text, ANSWER_TRADE);
        }
        // The answer in amount and the opponent in scratch2 must survive until
        // EVENT_RESOLVE_ABILITY, which reads both back.
        self.amount = answer;
        self.state |= STATE_TAPPED;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY: {
        const int opponent = self.scratch2;
        // Keeps an unset or stale value from indexing g_life out of range.
        if (opponent != 0 && opponent != 1) return 0;
        switch (self.amount) {
        case ANSWER_GIVE_UP:
            // A simulated surrender must not end the real duel, so it is expressed as a life total
            // of -99.
            if (duel_in_simulation())
                g_life[opponent] = -99;
            else
                exit_duel_thread(opponent == g_active_player ? DUEL_RESULT_LOST : DUEL_RESULT_WON);
            kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_DESTROY);
            return 0;
        case ANSWER_PAY:
            // The life is paid even if the creature has gone since: 20 becomes 10. Only the kill
            // depends on the source still being there.
            g_life[opponent] -= LIFE_PAID;
            if (ability_source() != nullptr) kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_DESTROY);
            return 0;
        case ANSWER_TRADE: trade(player, card, opponent); return 0;
        default: return 0;
        }
    }
    default: return 0;
    }
}

namespace {

const CardBehaviourEntry kGraveyardBehaviours[] = {
    {"card_484", card_484}, {"card_303", card_303}, {"card_678", card_678}, {"card_537", card_537},
};

}  // namespace

extern const CardBehaviourFamily g_creatures_graveyard_behaviours =
    card_behaviour_family("creatures_graveyard", kGraveyardBehaviours);
