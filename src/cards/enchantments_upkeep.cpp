/*
 * Implements six enchantments that act in upkeeps, each as one function switching on the event it
 * receives. Five of them pass the event to forced_upkeep_frame first, which declares a cost,
 * reports it as not paid and so brings EVENT_UPKEEP_NOT_PAID back, where the damage or the
 * question to the payer happens. By then the card called may be a proxy, so the real source is
 * looked up before its attachment or counters are read. The sixth instead adds a mana upkeep to
 * artifacts. Several also adjust g_ai_modifier so the computer can judge a cast or a simulated
 * turn. The table at the end links card names to functions.
 */
#include "cards/enchantments_upkeep.h"

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "cards/card_support.h"
#include "cards/enchantments_shared_patterns.h"
#include "data/checked_format.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

// The damage when nothing is paid; each mana paid takes 1 off it.
constexpr int ENCHANTMENT_TOLL = 2;
// Generic mana added to the upkeep of each affected artifact, once per enchantment that hears the
// event.
constexpr int ARTIFACT_UPKEEP = 2;
// The land keeper's question is asked again after a refused payment; a chooser that answers at once is asked
// at most this often, and the land goes.
constexpr int LAND_QUESTIONS = 16;
// These answers follow the order of the text lines in land_keeper's dialog, so changing one means
// changing the other.
constexpr int LOSE_THE_LAND = 0;
constexpr int PAY_MANA = 1;
constexpr int PAY_LIFE = 2;

int land_color_index(const CardInstance& land)
{
    // The result serves both as a colour for has_mana and as an index into the basic land counts,
    // where callers must check its range.
    return single_color_test_bit_to_color_t(land.mana_color);
}

// The hint of an aura on a land after its choice: how the enchanted land's side reads it.
void land_aura_hint(int player, int card, int human_value, int computer_value)
{
    // Reads the target that choose_land stored, so it may run only after a successful choice.
    const CardTargetPair target = global_card_instances[player][card].targets[0];
    g_ai_modifier += is_human(target.player) ? human_value : computer_value;
}

int lands_of_type_of(int player, const CardInstance& land)
{
    const int type = land_color_index(land);
    // Only indices 1 to 5 stand for a basic land type here; a land with another colour index
    // counts as 0 rather than reading another slot.
    return type >= 1 && type <= 5 ? g_basiclandtypes_controlled[player][type] : 0;
}

// The choice of a land aura (the computer picks its opponent's land); the prompt is loaded first.
bool choose_land(int player, int card, const char* prompt)
{
    load_card_prompt(CARD_PROMPTS_FILE, prompt);
    // Cleared before the pick, so a cancelled choice leaves no earlier target for the resolution
    // to accept.
    global_card_instances[player][card].target_count = 0;
    if (select_target_land_and_store(player, 1 - player, card)) return true;
    g_spell_fizzled = 1;
    return false;
}

// What the damage source of a forced upkeep is: the card the Activation proxy stands for.
CardTargetPair upkeep_source(int player, int card)
{
    return ability_source_of(player, card);
}

// ---- the enchantment's toll ----

int toll_default(int payer)
{
    const int mana = has_mana(payer, COLOR_ANY, 1);
    // With a single mana the payer keeps it above 10 life and takes the full 2 damage; at 10 or
    // less it is spent to take 1.
    if (mana == 1) return g_life[payer] > 10 ? 0 : 1;
    if (mana > 7) return 2;
    // The condition groups as (hand below 4 or life below 8). With 5 mana, a hand of 2 pays 2,
    // while a hand of 5 at 20 life pays nothing.
    if (mana >= 2) return g_duel_summary[SUMMARY_HAND + payer] < 4 || g_life[payer] < 8 ? 2 : 0;
    return 0;
}

// Asks the enchanted permanent's controller for 0, 1 or 2 mana and deals the rest as damage:
// paying 1 leaves 1, paying 2 leaves none. A simulation skips the dialog and takes toll_default's
// answer.
void enchantment_toll(int source_player, int source_card)
{
    const CardInstance& aura = global_card_instances[source_player][source_card];
    if (aura.attached_to_player == 255) return;
    const int payer = aura.attached_to_player;
    int damage = ENCHANTMENT_TOLL;
    // A person who calls the payment off is asked again (cost_called_off_by_person); an amount the payer's mana
    // cannot reach is shown, but not offered.
    for (;;) {
        int answer = toll_default(payer);
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_314");
            char text[3 * TEXT_LINE_BYTES + 16];
            // A leading underscore marks a line as shown but not selectable, tested separately for
            // 1 and for 2 mana.
            checked_sprintf(text, sizeof(text), " %s\n %s%s\n %s%s", g_text_lines[1],
                            has_mana(payer, COLOR_ANY, 1) ? "" : "_", g_text_lines[2],
                            has_mana(payer, COLOR_ANY, 2) ? "" : "_", g_text_lines[3]);
            answer = duel_screen()->do_dialog(payer, source_player, source_card, payer, aura.attached_to_card, text,
                                              answer);
        }
        if (answer != 1 && answer != 2) break;
        // Taken before the charge, so that cost_called_off_by_person can judge this attempt and
        // not an earlier one.
        const int mark = cost_questions_mark();
        // The aura is put on the stack for the length of the charge, and the entry is removed
        // straight afterwards whether or not the payment succeeds. The two calls must stay paired.
        push_card_onto_stack(source_player, source_card, EVENT_ACT_NOW, 0, 0);
        charge_mana(payer, COLOR_COLORLESS, answer);
        obliterate_top_card_of_stack();
        // The result has to be read before the flag is cleared, and the flag cleared before
        // another round, or an old refusal would make the next payment look unpaid.
        const bool paid = g_spell_fizzled != 1;
        g_spell_fizzled = 0;
        if (paid) damage -= answer;
        // Anything but a person's cancellation ends the loop, so a failed automatic payment leaves
        // the full damage standing.
        if (paid || !cost_called_off_by_person(payer, mark)) break;
    }
    g_spell_fizzled = 0;
    if (damage > 0) damage_player(payer, damage, source_player, source_card);
}

// ---- the land keeper ----

int land_keeper_default(int payer, const CardInstance& land)
{
    const int in_colour = has_mana(payer, land_color_index(land), 1);
    const int any = has_mana(payer, COLOR_ANY, 1);
    // With exactly one mana in the land's colour, 2 mana in all and 15 life, life is paid; with 5
    // mana in all, mana is paid.
    if (in_colour == 1) return any <= 3 && g_life[payer] > 10 ? PAY_LIFE : PAY_MANA;
    // Every other count in the land's colour comes here: 2 mana in all at 20 life pays life, while
    // 4 mana in all gives up the land.
    return any <= 2 && g_life[payer] > 15 ? PAY_LIFE : LOSE_THE_LAND;
}

// Pays 1 mana for the land: true when paid. The land is kept out of the computer's own payment meanwhile.
bool pay_for_land(int source_player, int source_card, int payer, CardInstance& land)
{
    if (!has_mana(payer, COLOR_ANY, 1)) return false;
    // Remembers whether the land was already held back, so the restore below does not release a
    // hold set elsewhere.
    const uint32_t held = land.state & STATE_HELD_FROM_AUTOPAY;
    land.state |= STATE_HELD_FROM_AUTOPAY;
    push_card_onto_stack(source_player, source_card, EVENT_ACT_NOW, 0, 0);
    charge_mana(payer, COLOR_COLORLESS, 1);
    obliterate_top_card_of_stack();
    // Clears the bit and puts back its former value: a land not held before is free again, one
    // held before stays held. This runs before the refusal test so that both outcomes restore it.
    land.state = (land.state & ~STATE_HELD_FROM_AUTOPAY) | held;
    // The refusal is turned into a return value and the flag reset, so it does not carry over into
    // the rest of the upkeep.
    if (g_spell_fizzled == 1) {
        g_spell_fizzled = 0;
        return false;
    }
    return true;
}

// Lets the enchanted land's controller keep it for 1 mana or 1 life. Both successful payments
// return from inside the loop, so every path that leaves the loop otherwise ends in the land's
// loss.
void land_keeper(int source_player, int source_card)
{
    const CardInstance& aura = global_card_instances[source_player][source_card];
    CardInstance* land = card_attached_instance(aura);
    // An aura with no land to act on has no payer either, so nothing is asked or destroyed.
    if (land == nullptr) return;
    const int payer = aura.attached_to_player;
    const int land_card = aura.attached_to_card;
    const int default_answer = land_keeper_default(payer, *land);
    // A person who calls the payment off is asked again (cost_called_off_by_person), and is not offered a payment
    // the pool and lands cannot make. A chooser that answers at once would give the same answer again: a payment it
    // did not make loses the land, and the question bound stops any other loop.
    for (int question = 0; !duel_question_bound_reached(payer, question, LAND_QUESTIONS); ++question) {
        int answer = default_answer;
        if (!duel_in_simulation()) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_512");
            char text[3 * TEXT_LINE_BYTES + 16];
            checked_sprintf(text, sizeof(text), " %s\n %s%s\n %s", g_text_lines[1],
                            has_mana(payer, COLOR_ANY, 1) ? "" : "_", g_text_lines[2], g_text_lines[3]);
            answer = duel_screen()->do_dialog(payer, source_player, source_card, payer, land_card, text, default_answer);
        }
        if (answer == PAY_LIFE) {
            // Life is lowered directly and not through damage_player, so this is a payment and not
            // damage.
            g_life[payer] -= 1;
            return;
        }
        if (answer == PAY_MANA) {
            const int mark = cost_questions_mark();
            if (pay_for_land(source_player, source_card, payer, *land)) return;
            // Repeats the question only after a person's cancellation; any other failed payment
            // falls through to the break and loses the land.
            if (cost_called_off_by_person(payer, mark)) continue;
        }
        break;
    }
    // Reached by choosing to lose the land, by a payment that failed for good, or by running into
    // the question bound.
    kill_card(payer, land_card, KILL_RULE);
}

// ---- the untapped-land count ----

int untapped_lands(int player)
{
    int n = 0;
    // Goes through the player's card slots and counts those that are in play, untapped and of land
    // type at this moment.
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c) && !(global_card_instances[player][c].state & STATE_TAPPED) &&
            (card_instance_type(global_card_instances[player][c]) & CARD_TYPE_LAND))
            ++n;
    return n;
}

int fens_of(int player, int card, int who)
{
    // The colour is looked up through the card itself because its black may have been changed to
    // another colour; the lands counted then follow the new colour. Results outside 1 to 5 count
    // no lands.
    const int fen = get_hacked_color(player, card, COLOR_BLACK);
    return fen >= 1 && fen <= 5 ? g_basiclandtypes_controlled[who][fen] : 0;
}

}  // namespace

// An aura on a land that deals 1 damage to the land's controller in that player's upkeep. The cast
// hint favours a human's land (+48) and counts twice as much against the computer's own (-96).
int card_099(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    if (forced_upkeep_frame(player, card, event, attached_is_event_player(self), &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST:
        if (card_event_is_about(player, card) && choose_land(player, card, "CARD_099")) land_aura_hint(player, card, 48, -96);
        return 0;
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND); return 0;
    case EVENT_UPKEEP_NOT_PAID: aura_damages_enchanted_player(upkeep_source(player, card)); return 0;
    case EVENT_SIMULATED_TURN_END: hint_enchanted_players_life(player, card); return 0;
    default: return 0;
    }
}

// An aura on an enchantment whose controller faces enchantment_toll in each of their upkeeps. The
// frame's offer requires the event player to be that controller.
int card_314(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    if (forced_upkeep_frame(player, card, event, attached_is_event_player(self), &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_ENCHANTMENT);
    case EVENT_CAST:
        if (!card_event_is_about(player, card)) return 0;
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_314");
        // A failed choice only returns 0, so the cast has to be cancelled here.
        if (!enchantment_choose_target(player, card, 1 - player, CARD_TYPE_ENCHANTMENT)) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_ai_modifier += 48;
        // When the computer enchants its own permanent the total is 48 - 96 = -48; a target on the
        // other side keeps the +48.
        if (player == g_other_player && self.targets[0].player == player) g_ai_modifier -= 96;
        return 0;
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_ENCHANTMENT); return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        const CardTargetPair source = upkeep_source(player, card);
        enchantment_toll(source.player, source.card);
        return 0;
    }
    default: return 0;
    }
}

// An aura on a land that makes its controller go through land_keeper each upkeep.
int card_512(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    if (forced_upkeep_frame(player, card, event, attached_is_event_player(self), &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return enchantment_target_available(player, card, CARD_TYPE_LAND);
    case EVENT_CAST:
        if (card_event_is_about(player, card) && choose_land(player, card, "CARD_512")) {
            const CardTargetPair target = self.targets[0];
            const CardInstance& land = global_card_instances[target.player][target.card];
            // The value falls with the number of lands of that type the target's controller has:
            // with 3 it is 32 - 12 = 20, and with 9 it is -4. For the computer's own land the hint
            // is a flat -96.
            land_aura_hint(player, card, 32 - 4 * lands_of_type_of(target.player, land), -96);
        }
        return 0;
    case EVENT_RESOLVE: enchantment_attach_or_fizzle(player, card, CARD_TYPE_LAND); return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        const CardTargetPair source = upkeep_source(player, card);
        land_keeper(source.player, source.card);
        return 0;
    }
    default: return 0;
    }
}

int card_136(int player, int card, int event)
{
    int answer = 0;
    // The upkeep is offered only if the event player has at least one matching land, so a player
    // without any causes no upkeep action.
    if (forced_upkeep_frame(player, card, event, fens_of(player, card, g_event_player) > 0, &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_UPKEEP_NOT_PAID: {
        const CardTargetPair source = upkeep_source(player, card);
        // The lands are counted again as the damage is dealt, and through the source card, since
        // the colour change belongs to that card and not to a proxy.
        damage_player(g_current_player, fens_of(source.player, source.card, g_current_player), source.player,
                      source.card);
        return 0;
    }
    case EVENT_SIMULATED_TURN_END: {
        // The simulation sees no upkeep of the next turn: the next player's fens hurt now.
        const int next = 1 - g_current_player;
        damage_player(next, fens_of(player, card, next), player, card);
        // Tested after the damage, so a card that is no longer in play by then adds no pressure
        // hint.
        if (!is_in_play(player, card)) return 0;
        for (int who = 0; who < DUEL_PLAYERS; ++who) {
            const int fens = fens_of(player, card, who);
            // Skipping a count of 0 also protects the division below.
            if (fens <= 0) continue;
            // Life divided by the lands approximates the upkeeps a player can survive: 20 life
            // with 4 lands gives 5, a pressure of 24 * 19 = 456.
            const int pressure = life_pressure(g_life[who] / fens);
            g_ai_modifier += is_human(who) ? pressure : -pressure;
        }
        return 0;
    }
    default: return 0;
    }
}

// Damages the player whose turn it is by the number of lands they had untapped when the turn
// began. Two events share the work: the start of the turn stores the count in scratch2, and the
// upkeep uses it.
int card_322(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    int answer = 0;
    if (forced_upkeep_frame(player, card, event, true, &answer)) return answer;
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    // Counted now because lands may be tapped or untapped before the upkeep damage is dealt.
    case EVENT_START_OF_TURN: self.scratch2 = untapped_lands(g_current_player); return 0;
    case EVENT_UPKEEP_NOT_PAID: {
        const CardTargetPair source = upkeep_source(player, card);
        // The count was stored on the enchantment itself, so it is read from the source; self may
        // be the proxy here.
        CardInstance& counter = global_card_instances[source.player][source.card];
        damage_player(g_current_player, counter.scratch2, source.player, source.card);
        // Emptied after use, so the same count cannot be dealt a second time.
        counter.scratch2 = 0;
        return 0;
    }
    case EVENT_SIMULATED_TURN_END: {
        const int next = 1 - g_current_player;
        // No start-of-turn count exists yet for the next player, so their lands untapped at this
        // moment stand in for it.
        damage_player(next, untapped_lands(next), player, card);
        return 0;
    }
    default: return 0;
    }
}

// Gives every artifact an upkeep cost in its controller's own turn. It does not use the forced
// upkeep frame, because this cost is real and the engine collects it from the artifact.
int card_359(int player, int card, int event)
{
    switch (event) {
    case EVENT_CAN_CAST: return 1;
    case EVENT_DECLARE_UPKEEP_COST: {
        // The affected card's controller must be both the event player and the player whose turn
        // it is, so artifacts of the other side are left alone.
        if (g_affected_card_controller != g_event_player || g_affected_card_controller != g_current_player) return 0;
        if (!is_in_play(player, card)) return 0;
        CardInstance* artifact = card_instance_at(g_affected_card_controller, g_affected_card);
        if (artifact == nullptr || !(card_instance_type(*artifact) & CARD_TYPE_ARTIFACT) ||
            !is_in_play(g_affected_card_controller, g_affected_card))
            return 0;
        artifact->cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_KILLS;
        // Added to the existing cost and not assigned, so costs pile up: an artifact that already
        // owes 1 owes 3, and two of these enchantments together ask for 4.
        artifact->upkeep_cost[COLOR_COLORLESS] = static_cast<int8_t>(artifact->upkeep_cost[COLOR_COLORLESS] + ARTIFACT_UPKEEP);
        return 0;
    }
    case EVENT_CAST:
        // The hint matters only when the computer is the one casting.
        if (!card_event_is_about(player, card) || player != g_other_player) return 0;
        {
            const int human = g_active_player;
            const int human_artifacts = g_duel_summary[SUMMARY_ARTIFACTS + human];
            // With 5 mana, 3 human artifacts and 1 of its own, the computer adds 24 * (2 + 3 - 1)
            // = 96; the halving drops the remainder. If the human has no artifacts the cast is
            // marked down by 240.
            if (human_artifacts > 0)
                g_ai_modifier +=
                    24 * (has_mana(player, COLOR_ANY, 1) / 2 + human_artifacts - g_duel_summary[SUMMARY_ARTIFACTS + player]);
            else
                g_ai_modifier -= 240;
        }
        return 0;
    default: return 0;
    }
}

namespace {

// A card function takes effect through its entry here, so a new card in this family needs a line
// in this table.
const CardBehaviourEntry kUpkeepEnchantmentBehaviours[] = {
    {"card_099", card_099}, {"card_314", card_314}, {"card_512", card_512},
    {"card_136", card_136}, {"card_322", card_322}, {"card_359", card_359},
};

}  // namespace

// The extern is needed because a const at namespace scope is otherwise private to its source file,
// and the registry could not link to it.
extern const CardBehaviourFamily g_enchantments_upkeep_behaviours =
    card_behaviour_family("enchantments_upkeep", kUpkeepEnchantmentBehaviours);
