/*
 * Implements twelve artifacts as functions of player, card and event, which the table at the end
 * binds to their names. For most of them the engine first asks whether the ability can be used,
 * then has its costs paid and its target picked, and later resolves it. A step refused on the way
 * reports itself through g_spell_fizzled, so later steps test that flag before tapping or acting.
 * Resolution reads the target stored on the instance and finds the artifact itself through
 * ability_source, which may answer null. Answers to simulation events change nothing but
 * g_ai_modifier or the computer's notes on the instance. The last artifact has no activated
 * ability: it steps in when its controller draws.
 */
#include "cards/artifacts_board.h"

#include <cstdio>

#include "cards/artifacts_ability_frame.h"
#include "cards/artifacts_shared.h"
#include "cards/card_registry.h"
#include "cards/creatures_graveyard.h"
#include "cards/enchantments_control.h"
#include "cards/instants_shared.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_queries.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"

namespace {

constexpr int SOUND_MILL = 24;
constexpr int SOLDIER_TOKEN_ID = 885;
constexpr int EGG_TOKEN_ID = 890;
constexpr int EGG_DAMAGE = 5;
constexpr int PACT_LIFE = 10;
constexpr int PACT_EXCHANGE = 0;
constexpr int PACT_PAY = 1;
constexpr int PACT_GIVE_UP = 2;
// The revealed cards of the lens: a list of 150 entries whose last one ends it.
constexpr int LENS_LIST = 150;
// Caps the random probing for a card still to be placed; after that many misses a plain scan takes
// over, so the loop ends whatever numbers are drawn.
constexpr int LENS_PLACE_TRIES = 999;
constexpr uint32_t TOKEN = FLAG_NO_GRAVEYARD;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

// A player as target: the human may pick either player, the computer picks its opponent.
TargetDescription player_target(int player, int)
{
    return make_target_description(player, 2, 1 - player, TARGET_KIND_PLAYERS, 0);
}

// The caption of the duel screen's card lists.
const char* done_label()
{
    // Falls back to a built-in word when the text line is missing or empty, so the list's button
    // has a caption either way.
    const char* label = duel_text_line(DUEL_UI_STRINGS_FILE, "DIALOGBUTTONS", 2);
    return label != nullptr && label[0] != '\0' ? label : "Done";
}

// A token of the row of the card id enters play under the player's control.
void make_token(int player, int card_id)
{
    // An id without a valid row, or a hand with no free slot, makes no token and reports nothing
    // to the caller.
    const int row = find_internal_card_id_by_csv_id(card_id);
    if (!card_valid_row(row)) return;
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return;
    process_card_enters_play(player, slot);
    // The flag is set last, and only if the slot still holds a card: entering play can run other
    // rules, which may already have emptied it.
    if (global_card_instances[player][slot].internal_card_id != -1) global_card_instances[player][slot].flags |= TOKEN;
}

// The activated ability aimed at a player: pay, pick, tap.
int aim_at_player(int player, int card, int cost, const char* section)
{
    // Refuses a tapped artifact again although the can-activate answer covered it. The cost comes
    // before the choice of target, so a player who cannot pay is never asked. The answer is that
    // of pick_ability_target, or 0 when the activation stopped earlier.
    CardInstance& self = global_card_instances[player][card];
    if (self.state & STATE_TAPPED) {
        g_spell_fizzled = 1;
        return 0;
    }
    if (!artifact_pay_generic(player, cost)) return 0;
    load_card_prompt(CARD_PROMPTS_FILE, section);
    return pick_ability_target(player, card, player_target(player, card), true);
}

// At resolution: the stored player, or -1 (g_spell_fizzled 1) when it is no legal target any more.
int stored_player(int player, int card)
{
    clear_ability_source_target();
    // Tests with the same description that aim_at_player picked with, so the choice and the later
    // check cannot disagree. Callers must handle -1 before using the result as an index.
    if (!stored_target_still_legal(player, card, player_target(player, card))) return -1;
    return global_card_instances[player][card].targets[0].player;
}

// Turns the test into a plain 0 or 1, because has_mana can answer an amount rather than a flag, as
// the lens's use of it shows.
int can_pay_and_use(int player, int card, int cost)
{
    return artifact_usable(global_card_instances[player][card]) && has_mana(player, COLOR_ANY, cost) ? 1 : 0;
}

// The damage wands: pay, pick the target as every damage dealer does, tap.
int damage_wand(int player, int card, int event, int cost, int amount, const char* section, bool checks_mana)
{
    // The parameters carry what differs between the wands. With cost 8 and amount 4 the ability
    // needs eight mana and deals 4 damage when it resolves.
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return can_pay_and_use(player, card, cost);
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (checks_mana) {
            if (!artifact_pay_generic(player, cost)) return 0;
        } else {
            // Without checks_mana the charge is tried at once and g_spell_fizzled tells whether it
            // failed; the other branch asks has_mana first. Either way a failed payment ends here,
            // before a target is asked for.
            charge_mana(player, COLOR_COLORLESS, cost);
            if (g_spell_fizzled == 1) return 0;
        }
        load_card_prompt(CARD_PROMPTS_FILE, section);
        select_damage_target(player, card);
        // Tapping waits for the target, so a refused choice leaves the wand untapped.
        if (g_spell_fizzled != 1) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        deal_damage_to_selected_target(player, card, EVENT_RESOLVE_ABILITY, amount);
        clear_ability_source_target();
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(1); return 0;
    default: return 0;
    }
}

// The orrery's walks: every card in play of the kind, player 0's slot before player 1's, slot by slot.
template <typename Pick>
void destroy_each(Pick pick)
{
    // The walk runs to the longer side's count, and is_in_play drops the slots the shorter side
    // does not use. With counts of 3 and 5 it visits slots 0 to 4 for both players. The predicate
    // runs just before its card is killed, so it sees the effects of earlier kills in the same
    // walk.
    const int slots = g_active_cards_count[0] > g_active_cards_count[1] ? g_active_cards_count[0] : g_active_cards_count[1];
    for (int c = 0; c < slots && c < DUEL_USABLE_SLOTS; ++c)
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            if (is_in_play(p, c) && pick(p, c)) kill_card(p, c, KILL_RULE);
}

// The pact's exchange: the pact goes to the other player for good and the target to the pact's controller,
// both removed from this duel. The adventure's pool is the human's to trade: his own pact trades in it, and
// then only for the cards he really owns; the computer's pact changes the owners within the duel alone.
void exchange_for_good(int player, int card, int other)
{
    // The proxy is the instance that carries the ability, not the pact in play, which is reached
    // through ability_source. That is why the targets can still be read after the pact has been
    // removed.
    const CardInstance& proxy = global_card_instances[player][card];
    const bool pool_follows = player == g_active_player;
    const auto give = [pool_follows](CardInstance& moved, int new_owner) {
        if (pool_follows) {
            change_card_owner(moved, new_owner);
        } else if (new_owner == 1) {
            moved.state |= STATE_OWNER_IS_PLAYER1;
        } else {
            moved.state &= ~STATE_OWNER_IS_PLAYER1;
        }
    };
    // Ownership changes before the removal, while the instance still holds the card. If the pact
    // has left play meanwhile, this half is skipped and the target is still handed over.
    if (CardInstance* source = ability_source()) {
        give(*source, other);
        kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_REMOVE);
    }
    const int tp = proxy.targets[0].player;
    const int tc = proxy.targets[0].card;
    if (CardInstance* target = card_instance_at(tp, tc)) {
        give(*target, player);
        kill_card(tp, tc, KILL_REMOVE);
    }
}

// Used for the availability question, the choice and the check at resolution, so a change here
// reaches all three.
TargetDescription pact_target(int player, int card)
{
    return creature_ability_target(player, card, 1 - player, 1 - player, 0x7f);
}

// The lens: the human chooses from the revealed cards; the computer takes its best creature card. -1: the first.
int lens_choice(int player, const int* list, int n)
{
    if (person_decides(player)) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_339");
        int selectable[LENS_LIST];
        for (int i = 0; i < n; ++i) selectable[i] = 1;
        return duel_screen()->show_selectable_cardlist(player, list, selectable, n, g_text_lines[0], done_label());
    }
    return choose_best_revealed_card_index(player, player, CARD_TYPE_CREATURE, list);
}

}  // namespace

// The artifact removes itself as its cost, so resolution relies on nothing but the player number:
// it returns that player's graveyard to the library and shuffles.
int card_389(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return artifact_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        self.state |= STATE_TAPPED;
        kill_card(player, card, KILL_REMOVE);
        return 0;
    case EVENT_RESOLVE_ABILITY:
        for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) {
            const int id = global_graveyard_slots[player][i];
            // Empty entries are skipped rather than ending the loop, since cards may stand behind
            // a gap.
            if (id == -1) continue;
            put_card_on_bottom_of_library(player, id);
            global_graveyard_slots[player][i] = -1;
        }
        // The summary of card types in the graveyard is cleared by hand because the slots were
        // emptied directly; the reassessment after it then works from the new state.
        g_graveyard_card_types[player] = 0;
        TENTATIVE_reassess_all_cards(0, 48);
        shuffle_duel_library(player, player);
        return 0;
    default: return 0;
    }
}

// Costs two mana and puts the top two cards of the target player's library into the graveyard, one
// after the other.
int card_340(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE: return can_pay_and_use(player, card, 2);
    case EVENT_ACTIVATE: aim_at_player(player, card, 2, "CARD_340"); return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int target = stored_player(player, card);
        if (target == -1) return 0;
        for (int i = 0; i < 2; ++i) {
            const int top = global_library[target][0];
            if (top != -1) {
                // The card passes through a hand slot because move_card_to_graveyard works on an
                // instance. It leaves the library only once a slot was found, so with no free slot
                // it stays on top. Setting the id to -1 afterwards frees the slot again.
                const int slot = add_card_to_hand(target, top);
                if (slot != -1) {
                    remove_card_from_deck(target, 0);
                    move_card_to_graveyard(target, slot);
                    global_card_instances[target][slot].internal_card_id = -1;
                }
            }
            card_play_sound(SOUND_MILL);
            // Stands outside the test for a card, so it counts on both passes, 48 in sum, even
            // when the library is empty.
            if (g_current_phase == PHASE_DISCARD && g_current_player == 0) g_ai_modifier += 24;
        }
        return 0;
    }
    case EVENT_SIMULATED_TURN_END:
        // The two steps combine to +24 when player 1 owns the artifact and to -24 otherwise.
        if (card_owner(global_card_instances[player][card]) == 1) g_ai_modifier += 48;
        g_ai_modifier -= 24;
        return 0;
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Makes the target player discard for three mana, on the controller's own turn only; the turn is
// tested both when the ability is offered and when it is activated.
int card_247(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE: return player == g_current_player ? can_pay_and_use(player, card, 3) : 0;
    case EVENT_ACTIVATE:
        if (player != g_current_player) {
            g_spell_fizzled = 1;
            return 0;
        }
        aim_at_player(player, card, 3, "CARD_247");
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int target = stored_player(player, card);
        if (target != -1) discard(target, 0, 0);
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Shows a player's cards to the person using it. It costs no mana, so activation goes straight to
// the prompt and the choice of target.
int card_429(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE: return artifact_usable(global_card_instances[player][card]) ? 1 : 0;
    case EVENT_ACTIVATE:
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_429");
        pick_ability_target(player, card, player_target(player, card), true);
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const int target = stored_player(player, card);
        // Only a person looks: the computer learns nothing it could use.
        if (target == -1 || !person_decides(player)) return 0;
        int ids[DUEL_USABLE_SLOTS];
        int selectable[DUEL_USABLE_SLOTS];
        int count = 0;
        for (int c = 0; c < g_active_cards_count[target] && c < DUEL_USABLE_SLOTS; ++c)
            if (is_card_pending_resolution(target, c)) {
                ids[count] = global_card_instances[target][c].internal_card_id;
                // Zero makes the entry visible but not selectable: the list is for looking, and
                // its answer is ignored.
                selectable[count] = 0;
                ++count;
            }
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_429");
        duel_screen()->show_selectable_cardlist(player, ids, selectable, count, g_text_lines[1], done_label());
        return 0;
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// Draws a card for four mana; there is no target, so paying and tapping complete the activation.
int card_181(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (about(player, card) && player == g_other_player) {
            const int n = count_permanents_by_internal_card_id(player, self.internal_card_id, player);
            // The whole-number division asks for at least four lands per copy: 8 lands and 2
            // copies give 4 and earn the bonus, 7 lands give 3 and do not. The test of n comes
            // first and keeps the division from dividing by zero.
            if (n > 0 && artifact_lands_in_play(1) / n > 3) g_ai_modifier += 48;
        }
        return 0;
    case EVENT_CAN_ACTIVATE: return can_pay_and_use(player, card, 4);
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (artifact_pay_generic(player, 4)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: draw_card_for_player(player); return 0;
    default: return 0;
    }
}

// Only its own casting is handled here, as a fixed bonus for the computer; other events go on to
// the shared wand code.
int card_244(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        g_ai_modifier += 96;
        return 0;
    }
    return damage_wand(player, card, event, 8, 4, "CARD_244", true);
}

int card_186(int player, int card, int event)
{
    if (event == EVENT_CAST && about(player, card)) {
        // The bonus grows with the mana counted for player 1: an entry of 0 gives -24, 2 gives 0
        // and 5 gives 36.
        g_ai_modifier += 12 * g_special_mana_pool[1][COLOR_ANY] - 24;
        return 0;
    }
    return damage_wand(player, card, event, 3, 1, "CARD_186", false);
}

// Makes a soldier token for five mana. The instance's amount marks an activation under way: it
// blocks a second one until resolution, or the end of a simulated turn, sets it back to 0.
int card_312(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE:
        if (self.amount != 0 || !can_pay_and_use(player, card, 5)) return 0;
        if (player == g_other_player && g_ai_speculation_depth > 0) g_activation_event_flags |= 3;
        return 1;
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (!artifact_pay_generic(player, 5)) return 0;
        self.state |= STATE_TAPPED;
        self.amount |= 1;
        if (g_ai_speculation_depth > 0) --g_ai_speculation_depth;
        return 0;
    case EVENT_RESOLVE_ABILITY:
        make_token(player, SOLDIER_TOKEN_ID);
        // The mark is cleared on the artifact in play, not on the instance that carries the
        // ability, and only if the artifact is still there.
        if (CardInstance* source = ability_source()) source->amount = 0;
        return 0;
    case EVENT_SIMULATED_TURN_END: self.amount = 0; return 0;
    default: return 0;
    }
}

// The egg is sacrificed as part of the cost, and a coin decides between damage to its controller
// and a token. The opponent calls the coin: a right call costs the controller 5 life's worth of
// damage, a wrong one brings the token.
int card_428(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_ACTIVATE: return can_pay_and_use(player, card, 1);
    case EVENT_ACTIVATE:
        if (global_card_instances[player][card].state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (artifact_pay_generic(player, 1)) kill_card(player, card, KILL_SACRIFICE);
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        const CardInstance& proxy = global_card_instances[player][card];
        // In the simulation nobody is asked and the call stays 0, which is also the dialog's
        // default.
        int call = 0;
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_428");
            char text[ARTIFACT_DIALOG_BYTES];
            if (player == g_active_player)
                prompt_lines_text(text, sizeof(text), " ", {1, 2});
            else
                prompt_lines_text(text, sizeof(text), "", {0, 1, 2});
            call = duel_screen()->do_dialog(1 - player, player, card, -1, -1, text, 0);
        }
        // The egg itself is gone: its name comes from the row the ability carries.
        const char* name = card_valid_row(proxy.base_internal_card_id)
                               ? global_cards_data[proxy.base_internal_card_id].short_name
                               : "";
        const int flip = coin_flip(player, name, 1);
        if (call == flip)
            damage_player(player, EGG_DAMAGE, player, card);
        else
            make_token(player, EGG_TOKEN_ID);
        return 0;
    }
    default: return 0;
    }
}

// Destroys creatures, then artifacts, then enchantments, in three separate walks. The order
// matters, because the first walk also finds out whose artifacts are spared in the second.
int card_304(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // With no copy counted, the computer's wish to cast follows the difference in creature
        // power: 7 against its own 3 gives 12 x 4 = 48, and being ahead makes it negative.
        if (about(player, card) && count_permanents_by_internal_card_id(player, self.internal_card_id, -1) == 0)
            g_ai_modifier += 12 * (g_creature_power_by_color[1 - player][7] - g_creature_power_by_color[player][7]);
        return 0;
    case EVENT_CAN_ACTIVATE: return can_pay_and_use(player, card, 1);
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (artifact_pay_generic(player, 1)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        // An untapped warden of artifacts among the creatures spares its controller's artifacts, though it falls
        // with the other creatures.
        bool spare[DUEL_PLAYERS] = {false, false};
        destroy_each([&](int p, int c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (!(card_instance_type(instance) & CARD_TYPE_CREATURE)) return false;
            // The tapped state is read before this card is killed. An artifact that is also a
            // creature falls in this walk, as the spared flag is consulted only in the next one.
            if (duel_row_behaviour_is(instance.internal_card_id, "card_066") && !(instance.state & STATE_TAPPED))
                spare[p] = true;
            return true;
        });
        // Settles the creatures' destruction before the next walk, so that the artifacts are
        // judged by what is then really in play.
        regenerate_or_graveyard_triggers();
        destroy_each([&](int p, int c) {
            return (card_type_of(p, c) & CARD_TYPE_ARTIFACT) != 0 && !spare[p];
        });
        regenerate_or_graveyard_triggers();
        destroy_each([](int p, int c) { return (card_type_of(p, c) & CARD_TYPE_ENCHANTMENT) != 0; });
        return 0;
    }
    default: return 0;
    }
}

// Offers the opponent three ways out for one of his cards: accept the exchange, pay 10 life, or
// give up the duel. It becomes tapped when cast, so it must untap before its first use.
int card_543(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (about(player, card)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_CAN_ACTIVATE: {
        if (!can_pay_and_use(player, card, 4)) return 0;
        TargetDescription d = pact_target(player, card);
        // The type mask is cleared in this local copy only, for the question of whether there is a
        // target; the choice and the check at resolution use the full description.
        d.type_mask = 0;
        return target_available(nullptr, 0, d);
    }
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        if (!artifact_pay_generic(player, 4)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_543");
        pick_ability_target(player, card, pact_target(player, card), true);
        return 0;
    case EVENT_RESOLVE_ABILITY: {
        clear_ability_source_target();
        // The count is tested first, because targets[0] means nothing when no target was stored.
        if (self.target_count == 0 ||
            !validate_target(self.targets[0].player, self.targets[0].card, nullptr, pact_target(player, card))) {
            g_spell_fizzled = 1;
            return 0;
        }
        const int other = 1 - player;
        int answer = PACT_EXCHANGE;
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_543");
            char text[ARTIFACT_DIALOG_BYTES];
            // Below 10 life the payment's line gets an underscore in front. The answer is tested
            // again afterwards, so at 9 life option 1 turns into the exchange, while at exactly 10
            // it stands and leaves 0.
            std::snprintf(text, sizeof(text), g_life[other] < PACT_LIFE ? " %.299s\n _%.299s\n %.299s" : " %.299s\n %.299s\n %.299s",
                          g_text_lines[1], g_text_lines[2], g_text_lines[3]);
            answer = duel_screen()->do_dialog(other, player, card, -1, -1, text, PACT_EXCHANGE);
        }
        // The life payment is offered only to a player who has the life to pay.
        if (answer == PACT_PAY && g_life[other] < PACT_LIFE) answer = PACT_EXCHANGE;
        self.amount = answer;
        switch (answer) {
        case PACT_EXCHANGE: exchange_for_good(player, card, other); return 0;
        case PACT_PAY:
            g_life[other] -= PACT_LIFE;
            if (ability_source() != nullptr) kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_RULE);
            return 0;
        case PACT_GIVE_UP:
            // The result is told from the human's side: it is a loss when the player giving up is
            // the human, else a win.
            if (!duel_in_simulation()) exit_duel_thread(other == g_active_player ? DUEL_RESULT_LOST : DUEL_RESULT_WON);
            g_life[other] = -99;
            if (ability_source() != nullptr) kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_RULE);
            return 0;
        default: return 0;
        }
    }
    case EVENT_RESTORE_RECORDED_TARGET: load_recorded_action_target(0); return 0;
    default: return 0;
    }
}

// The lens keeps the computer's wish to use it at its next draw in its amount and the X it chose in its
// second word.
int card_339(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_SIMULATED_TURN_END) {
        if (player != g_other_player) return 0;
        // Forgets the X chosen for an earlier draw, so that a new one is picked when the wish is
        // next acted on.
        artifact_second_word(self) = 0;
        int sources = 0;
        int untapped = 0;
        for (int c = 0; c < g_active_cards_count[player]; ++c) {
            if (!is_in_play(player, c)) continue;
            const CardInstance& instance = global_card_instances[player][c];
            if (!card_valid_row(instance.internal_card_id) ||
                !(global_cards_data[instance.internal_card_id].flags & CARD_FLAG_MANA_SOURCE))
                continue;
            ++sources;
            if (!(instance.state & STATE_TAPPED)) ++untapped;
        }
        // More than 80 percent of the mana sources must be untapped: 5 of 6 pass (500 > 480), 4 of
        // 5 do not (400 is not above 400).
        if (sources > 0 && untapped * 100 > sources * 80) self.amount = 2;
        return 0;
    }
    if (event != EVENT_WANTS_TO_ACT && event != EVENT_ACT_NOW) return 0;
    // Acts only on its controller's draw in that player's own turn. The tests hold for both the
    // question and the action, so the lens may have been tapped or the mana spent in between.
    if (g_trigger_condition != TRIGGER_DRAW_CARD || !about(player, card) || g_current_turn != player) return 0;
    if (self.state & (STATE_TAPPED | STATE_ON_STACK)) return 0;
    if (!has_mana(player, COLOR_ANY, 1)) return 0;
    if (event == EVENT_WANTS_TO_ACT) {
        if (player == g_active_player && g_duel_network_state == 0) {
            g_event_result |= 1;
        } else if (self.amount != 0) {
            const int m = has_mana(player, COLOR_ANY, 3);
            if (m >= 3) {
                g_event_result |= 2;
                if (artifact_second_word(self) == 0) {
                    // X is chosen once and kept, so repeated questions about the same draw get the
                    // same number. With m = 5 and internal_rand answering 0 to 2, X lies between 2
                    // and 4, which leaves at least one mana.
                    artifact_second_word(self) = 2 + internal_rand(m - 2);
                    g_loaded_recorded_action_code = artifact_second_word(self);
                }
            }
        }
        return 0;
    }
    self.amount = 0;
    // The globals for X and the fizzle flag are shared with whatever is being played around this
    // draw, so they are saved here, and X is put back before either way out.
    const int saved_x = g_x_value;
    const int saved_max_x = g_max_x_value;
    g_max_x_value = -1;
    const int saved_fizzle = g_spell_fizzled;
    g_spell_fizzled = 0;
    int x = 0;
    if (person_decides(player)) {
        // The lens stands on the stack only while its X is being paid. The size is compared so
        // that the top entry is removed only if this push really added one.
        const int before = g_stack_size;
        if (stack_has_room()) push_card_onto_stack(player, card, EVENT_RESOLVE_ABILITY, 0, 0);
        charge_mana(player, COLOR_COLORLESS, -1);
        if (g_stack_size == before + 1) obliterate_top_card_of_stack();
        x = g_x_value;
    } else {
        if (artifact_second_word(self) <= 0 || charge_mana(player, COLOR_COLORLESS, artifact_second_word(self)) == 0) g_spell_fizzled = 1;
        x = artifact_second_word(self);
        artifact_second_word(self) = 0;
    }
    g_x_value = saved_x;
    g_max_x_value = saved_max_x;
    if (g_spell_fizzled == 1 || x < 1) {
        // A refused payment or an X below 1 ends here: the lens stays untapped and g_draw_replaced
        // is not set.
        g_spell_fizzled = -1;
        return 0;
    }
    g_spell_fizzled = saved_fizzle;
    self.state |= STATE_TAPPED;
    // Leaves room for the closing -1: at most 149 cards are listed, and the end mark then falls on
    // the last of the 150 entries.
    if (x > LENS_LIST - 1) x = LENS_LIST - 1;
    int list[LENS_LIST];
    int n = 0;
    for (int i = 0; i < x && i < DUEL_ZONE_ENTRIES && global_library[player][i] != -1; ++i) list[n++] = global_library[player][i];
    list[n] = -1;
    if (n > 0) {
        int choice = lens_choice(player, list, n);
        if (choice < 0 || choice >= n) choice = 0;
        const int slot = add_card_to_hand(player, list[choice]);
        if (slot != -1) ++g_duel_summary[SUMMARY_HAND + player];
        // Removing position 0 n times takes the looked-at cards, the chosen one included; their
        // ids live on in the list.
        for (int i = 0; i < n; ++i) remove_card_from_deck(player, 0);
        // Marks the chosen card as taken. With n = 3 two cards remain, and the loop below runs
        // twice, blanking one entry each time, so an entry to pick is always left.
        list[choice] = -1;
        // The rest go to the bottom in random order.
        for (int left = n - 1; left > 0; --left) {
            int pick = -1;
            for (int tries = 0; tries < LENS_PLACE_TRIES && pick == -1; ++tries) {
                const int i = internal_rand(n);
                if (list[i] != -1) pick = i;
            }
            // Runs only if the random tries found nothing, and takes the last remaining entry.
            for (int i = n - 1; pick == -1 && i >= 0; --i)
                if (list[i] != -1) pick = i;
            put_card_on_bottom_of_library(player, list[pick]);
            list[pick] = -1;
        }
    }
    // Set even when the library was empty and no card was taken: once X is paid, the normal draw
    // is replaced.
    g_draw_replaced = 1;
    return 0;
}

namespace {

// Pairs the names with the functions; a function added above is reached through this family only
// after it has an entry here. Names also serve as keys elsewhere: the sweep above recognises its
// warden by such a name.
const CardBehaviourEntry kBoardArtifactBehaviours[] = {
    {"card_389", card_389}, {"card_340", card_340}, {"card_247", card_247}, {"card_429", card_429},
    {"card_181", card_181}, {"card_244", card_244}, {"card_186", card_186}, {"card_312", card_312},
    {"card_428", card_428}, {"card_304", card_304}, {"card_543", card_543}, {"card_339", card_339},
};

}  // namespace

// The extern is needed because a const at namespace scope is otherwise private to its source file
// in C++.
extern const CardBehaviourFamily g_artifacts_board_behaviours =
    card_behaviour_family("artifacts_board", kBoardArtifactBehaviours);
