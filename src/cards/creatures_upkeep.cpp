/*
 * Answers duel events for creatures that carry a cost or a drawback. A cost is first declared by
 * setting a due flag, and any mana amounts, on the card instance; a later paid or not-paid event
 * carries out the consequence. Verdicts travel back through globals such as g_event_result and
 * g_combat_assignment_cancelled, while the handlers themselves return 0. What a creature must
 * remember between events sits in its own amount and scratch2 fields. In simulated turns several
 * handlers skip the payment and judge from land or creature counts whether it could have been met.
 */
#include "cards/creatures_upkeep.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "cards/card_registry.h"
#include "cards/creatures_ability_frame.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_effects.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"

namespace {

// Questions a chooser that answers at once may leave without the creature a sacrifice owes.
constexpr int SACRIFICE_REFUSALS = 16;

// The player's first creature in play other than the card, -1 none.
int first_other_creature(int player, int card)
{
    // The player number indexes the count array, so anything but 0 or 1 is turned away before the
    // loop.
    if (player != 0 && player != 1) return -1;
    // The lowest fitting slot wins, so the fallback in card_302 gives the same creature for the
    // same board.
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (c != card && is_in_play(player, c) && (card_type_of(player, c) & CARD_TYPE_CREATURE)) return c;
    return -1;
}

// Land types run from 1 to 5 and index kLandWords; LAND_ALL lies outside that range and must not
// be used as an index there.
constexpr int LAND_FEN = 1;
constexpr int LAND_ISLE = 2;
constexpr int LAND_GROVE = 3;
constexpr int LAND_CRAG = 4;
constexpr int LAND_ALL = 7;
constexpr int SOUND_SACRIFICE = 15;
// Both bits go on a land when it is picked and come off together, on a cancelled choice or just
// before the kill.
constexpr uint32_t LAND_PICKED = STATE_UNTARGETABLE | STATE_CHOSEN_MARK;
// The untap status bits that let a tapped card untap in its controller's untap step.
constexpr uint32_t UNTAPS_NORMALLY = 0x3;

// This world's land words as a prompt names them, by land type 1-5.
const char* const kLandWords[6] = {"", "Fen", "Isle", "Grove", "Crag", "Meadow"};

// Besides being the subject of the event, the card needs a controller who is both the current
// player and the event's player, so nothing is owed in the other player's upkeep.
bool upkeep_declared_now(int player, int card, int event)
{
    return event == EVENT_DECLARE_UPKEEP_COST && card_event_is_about(player, card) && player == g_current_player &&
           player == g_event_player;
}

// Works like upkeep_declared_now, with one more condition: a card that is not tapped owes no untap
// cost.
bool untap_cost_declared_now(int player, int card, int event)
{
    return event == EVENT_DECLARE_UNTAP_COST && card_event_is_about(player, card) &&
           (global_card_instances[player][card].state & STATE_TAPPED) && player == g_current_player &&
           player == g_event_player;
}

// The prompt's Isle word becomes the land the card's text names now.
void rename_isle_word(char* text, size_t size, int land_type)
{
    // An unchanged Isle needs no edit, and a type outside 1-5 has no word to put in its place.
    if (land_type == LAND_ISLE || land_type < 1 || land_type > 5) return;
    const char* isle = kLandWords[LAND_ISLE];
    const size_t isle_length = std::strlen(isle);
    // The search ignores case and stops after the first match, so a second mention in the same
    // prompt keeps its old word.
    for (char* p = text; *p != '\0'; ++p) {
        size_t i = 0;
        while (i < isle_length && p[i] != '\0' &&
               std::tolower(static_cast<unsigned char>(p[i])) == std::tolower(static_cast<unsigned char>(isle[i])))
            ++i;
        if (i != isle_length) continue;
        // The tail is copied aside because the write at p would overlap it, which snprintf does
        // not allow. With type 4, "an Isle." leaves "." in rest and becomes "an Crag."; the size
        // limit is the room left from p on, so a longer word cuts the tail short and stays inside
        // the buffer.
        char rest[TEXT_LINE_BYTES];
        std::snprintf(rest, sizeof(rest), "%s", p + isle_length);
        std::snprintf(p, size - static_cast<size_t>(p - text), "%s%s", kLandWords[land_type], rest);
        return;
    }
}

// Reads just the first count entries, since the later ones may not have been filled when a choice
// is cancelled.
void unmark_picked_lands(const CardTargetPair* picked, int count)
{
    for (int i = 0; i < count; ++i) global_card_instances[picked[i].player][picked[i].card].state &= ~LAND_PICKED;
}

// An upkeep of mana declared by the creature on its controller's upkeep.
void declare_upkeep(int player, int card, int event, int color_index, int amount, int colorless = 0)
{
    if (!upkeep_declared_now(player, card, event)) return;
    CardInstance& self = global_card_instances[player][card];
    self.cost_flags |= COST_UPKEEP_DUE;
    // Amounts are added to what the card already owes, so a cost put there by something else is
    // kept. card_485 passes 3 and 3 and thereby adds six mana, three of it black.
    self.upkeep_cost[color_index] = static_cast<int8_t>(self.upkeep_cost[color_index] + amount);
    self.upkeep_cost[COLOR_COLORLESS] = static_cast<int8_t>(self.upkeep_cost[COLOR_COLORLESS] + colorless);
}

// The consequence's message, outside the simulation.
void show_upkeep_message(int player, int card, const char* section, int line)
{
    // A simulated turn must not stop for a dialog. Otherwise the section is loaded first, because
    // the dialog takes its text from g_text_lines.
    if (duel_in_simulation()) return;
    load_card_prompt(CARD_PROMPTS_FILE, section);
    duel_screen()->do_dialog(player, player, card, -1, -1, g_text_lines[line], 0);
}

}  // namespace

void land_dependence_rule(int player, int card, int event, int land_type, bool kill_half, bool attack_half)
{
    if (!duel_valid_card(player, card)) return;
    const int land = get_hacked_color(player, card, land_type);
    // No event is tested here, so the loss of the last such land is noticed at whatever event
    // comes next. The kill_mode test keeps a creature that is already being killed from being
    // killed again.
    if (kill_half && is_in_play(player, card) && lands_of_type(player, land) == 0 &&
        global_card_instances[player][card].kill_mode == 0)
        kill_card(player, card, KILL_RULE);
    // The defender is 1 - player, and a result of 1 forbids the attack.
    if (attack_half && event == EVENT_MAY_ATTACK && card_event_is_about(player, card) &&
        lands_of_type(1 - player, land) == 0)
        g_event_result = 1;
}

int has_other_creature_in_play(int player, int card)
{
    return first_other_creature(player, card) != -1 ? 1 : 0;
}

// Picks both lands before killing either, so giving up at the second question costs nothing. The
// callers rely on the returned value to decide whether the creature untaps or attacks.
int TENTATIVE_sacrifice_card_518_lands(int player, int card, int flag)
{
    const int land = get_hacked_color(player, card, LAND_ISLE);
    char prompt[TEXT_LINE_BYTES] = "";
    if (!duel_in_simulation()) {
        load_card_prompt(CARD_PROMPTS_FILE, "CARD_518");
        std::snprintf(prompt, sizeof(prompt), "%.299s", g_text_lines[0]);
        rename_isle_word(prompt, sizeof(prompt), land);
    }
    // A fizzle already standing on entry ends the payment before a land is asked for, and is
    // turned into the same -1 that a cancelled pick leaves.
    if (g_spell_fizzled == 1) {
        g_spell_fizzled = -1;
        return 0;
    }
    TargetDescription d = make_target_description(player, player, player, TARGET_KIND_IN_PLAY, 0);
    // The selector counts from 0 while land types count from 1: Isle, type 2, becomes 1.
    d.land_selector = land - 1;
    CardTargetPair picked[2];
    int count = 0;
    while (count < 2) {
        int out[2] = {-1, -1};
        // A pick counts when the chooser succeeds and names one of the player's own cards;
        // anything else cancels the whole payment and takes the marks off again.
        if (!select_cost_by_description(d, player, card, prompt, flag, out) || out[0] != player || out[1] < 0) {
            unmark_picked_lands(picked, count);
            TENTATIVE_reassess_all_cards(0, 0x20);
            g_spell_fizzled = -1;
            return 0;
        }
        picked[count] = CardTargetPair{out[0], out[1]};
        // The mark is set before the next question, so that the first land is not picked a second
        // time as the other half of the price.
        global_card_instances[out[0]][out[1]].state |= LAND_PICKED;
        TENTATIVE_reassess_all_cards(0, 0x20);
        ++count;
    }
    // Both lands are settled by now, so the marks can come off and the sacrifices can go through
    // one after the other.
    for (const CardTargetPair& chosen : picked) {
        global_card_instances[chosen.player][chosen.card].state &= ~LAND_PICKED;
        card_play_sound(SOUND_SACRIFICE);
        kill_card(chosen.player, chosen.card, KILL_SACRIFICE);
    }
    return 1;
}

int card_053(int player, int card, int event)
{
    land_dependence_rule(player, card, event, LAND_ISLE, true, true);
    return 0;
}

// Replaces the normal untap with a price of three blue: the normal untap bits are cleared when the
// card is about to untap, and the cost is declared as due while it is tapped on its controller's
// turn. The Isle rule runs at the other events as well.
int card_057(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (untap_cost_declared_now(player, card, event)) {
        self.cost_flags |= COST_UNTAP_DUE;
        self.untap_cost[COLOR_BLUE] = static_cast<int8_t>(self.untap_cost[COLOR_BLUE] + 3);
    } else if (event == EVENT_CAST && card_event_is_about(player, card)) {
        self.untap_cost[COLOR_BLUE] = static_cast<int8_t>(self.untap_cost[COLOR_BLUE] + 3);
    } else if (event == EVENT_ABOUT_TO_UNTAP && card_event_is_about(player, card)) {
        self.untap_status &= ~UNTAPS_NORMALLY;
    } else if (event == EVENT_UNTAP_COST_PAID) {
        add_ai_mana_demand(player, COLOR_BLUE, 1);
        // The attack half can be left out because this event is not the attack question.
        land_dependence_rule(player, card, event, LAND_ISLE, true, false);
        return 0;
    }
    land_dependence_rule(player, card, event, LAND_ISLE, true, true);
    return 0;
}

// An attacker still in play when blockers are declared gets an effect with itself as both source
// and target. With kill_half false, having no Crag of its own does not destroy it; the opponent's
// lands alone decide whether it may attack.
int card_515(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_BLOCKERS_DECLARED && (self.state & STATE_ATTACKING) && is_in_play(player, card)) {
        create_legacy_effect(player, card, g_duel_generated_internal_card_id_0b, player, card);
        self.amount = 1;
    }
    land_dependence_rule(player, card, event, LAND_CRAG, false, true);
    return 0;
}

// The same price of two Isles is asked in two places: at the untap cost, and when the creature is
// declared as an attacker. scratch2 is 1 once the attack has been paid for, until the turn ends.
int card_518(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    const int isles = lands_of_type(player, get_hacked_color(player, card, LAND_ISLE));
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card)) self.state |= STATE_TAPPED;
        return 0;
    case EVENT_ABOUT_TO_UNTAP:
        if (card_event_is_about(player, card)) self.untap_status &= ~UNTAPS_NORMALLY;
        return 0;
    case EVENT_DECLARE_UNTAP_COST:
        // Just the flag is set, with no mana amount, because the price is paid in lands at
        // EVENT_UNTAP_COST_PAID.
        if (untap_cost_declared_now(player, card, event)) self.cost_flags |= COST_UNTAP_DUE;
        return 0;
    case EVENT_MAY_PAY_UNTAP_COST:
        // Two Isles are needed, so with 0 or 1 the payment is refused before a question is asked.
        if (isles <= 1) g_event_result |= 1;
        return 0;
    case EVENT_UNTAP_COST_PAID:
        // The creature untaps after both lands are gone; a failed or cancelled payment is reported
        // through bit 1 and leaves it tapped.
        if (TENTATIVE_sacrifice_card_518_lands(player, card, 1))
            self.state &= ~STATE_TAPPED;
        else
            g_event_result |= 1;
        return 0;
    case EVENT_MAY_ATTACK:
        // The scratch2 test matters after payment: with 3 Isles, paying leaves 1, and the count
        // alone would then bar an attack already paid for.
        if (card_event_is_about(player, card) && self.scratch2 == 0 && isles <= 1) g_event_result = 1;
        return 0;
    case EVENT_WANTS_TO_ACT:
    case EVENT_ACT_NOW:
        // Goes on just for this creature's own attack, in its controller's turn, and while
        // scratch2 is 0, so the price is not taken twice in one turn.
        if (g_trigger_condition != TRIGGER_PAY_FOR_ATTACKER || g_current_phase != PHASE_DECLARE_ATTACKERS ||
            !card_event_is_about(player, card) || g_current_player != g_current_turn || self.scratch2 != 0 ||
            g_trigger_cause_controller != player || g_trigger_cause != card)
            return 0;
        if (isles < 2) {
            g_combat_assignment_cancelled = 1;
            return 0;
        }
        // The first event merely announces with bit 2 that there is something to do; the lands are
        // given up at EVENT_ACT_NOW.
        if (event == EVENT_WANTS_TO_ACT) {
            g_event_result |= 2;
        } else if (TENTATIVE_sacrifice_card_518_lands(player, card, 0)) {
            self.scratch2 = 1;
        } else {
            g_combat_assignment_cancelled = 1;
            // The failed payment left g_spell_fizzled at -1. It is reset here because the attack
            // is what gets cancelled.
            g_spell_fizzled = 0;
        }
        return 0;
    case EVENT_END_OF_TURN:
    case EVENT_SIMULATED_TURN_END:
        self.scratch2 = 0;
        self.amount = 0;
        return 0;
    default: return 0;
    }
}

// A missed upkeep destroys the card named by the stack globals. In a simulated turn fewer than two
// Fens counts as missed, since two black are due.
int card_275(int player, int card, int event)
{
    declare_upkeep(player, card, event, COLOR_BLACK, 2);
    if (event == EVENT_UPKEEP_NOT_PAID) kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_DESTROY);
    if (event == EVENT_SIMULATED_TURN_END && lands_of_type(player, LAND_FEN) <= 1) kill_card(player, card, KILL_DESTROY);
    return 0;
}

// Follows card_275 with one blue, so a simulated turn destroys the creature when its controller
// has no Isle at all.
int card_059(int player, int card, int event)
{
    declare_upkeep(player, card, event, COLOR_BLUE, 1);
    if (event == EVENT_UPKEEP_NOT_PAID) kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_DESTROY);
    if (event == EVENT_SIMULATED_TURN_END && lands_of_type(player, LAND_ISLE) == 0) kill_card(player, card, KILL_DESTROY);
    return 0;
}

// The creature stays in play when the upkeep is missed; its controller takes 8 damage instead.
// Four green are due, so 3 Groves still fail in a simulated turn and 4 pass.
int card_076(int player, int card, int event)
{
    declare_upkeep(player, card, event, COLOR_GREEN, 4);
    if (event == EVENT_UPKEEP_NOT_PAID) {
        show_upkeep_message(player, card, "CARD_076", 0);
        damage_player(player, 8, g_card_on_stack_controller, g_card_on_stack);
    }
    if (event == EVENT_SIMULATED_TURN_END && lands_of_type(player, LAND_GROVE) <= 3) damage_player(player, 8, player, card);
    return 0;
}

int card_485(int player, int card, int event)
{
    declare_upkeep(player, card, event, COLOR_BLACK, 3, 3);
    if (event == EVENT_UPKEEP_NOT_PAID) {
        show_upkeep_message(player, card, "CARD_485", 0);
        damage_player(player, 7, g_card_on_stack_controller, g_card_on_stack);
        kill_card(g_card_on_stack_controller, g_card_on_stack, KILL_DESTROY);
    }
    // Three Fens cover the black part and six lands the whole cost. With 3 Fens and 2 other lands
    // the total is 5, so both the damage and the destruction follow.
    if (event == EVENT_SIMULATED_TURN_END && !(lands_of_type(player, LAND_FEN) > 2 && lands_of_type(player, LAND_ALL) > 5)) {
        damage_player(player, 7, player, card);
        kill_card(player, card, KILL_DESTROY);
    }
    return 0;
}

// The upkeep is another creature and not mana. amount goes up once the cost event arrives and
// blocks a second demand in the same turn; the end of the turn sets it back to 0.
int card_302(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        if (card_event_is_about(player, card) && g_duel_summary[SUMMARY_CREATURES + player] <= 1) g_ai_modifier -= 168;
        return 0;
    case EVENT_DECLARE_UPKEEP_COST:
        if (self.amount == 0 && upkeep_declared_now(player, card, event)) {
            self.cost_flags |= COST_UPKEEP_DUE | COST_UPKEEP_FORCED;
            if (!has_other_creature_in_play(player, card)) g_ai_speculation_depth += 1;
        }
        return 0;
    case EVENT_UPKEEP_COST_PAID: {
        self.amount += 1;
        // With nothing to sacrifice the cost is reported as unpaid through bit 1. amount has
        // already been raised, so the demand is not repeated this turn.
        if (!has_other_creature_in_play(player, card)) {
            g_event_result |= 1;
            return 0;
        }
        // Keeps the creature itself out of the choice while the question is open; the bit must
        // come off again before the handler returns.
        self.state |= STATE_UNTARGETABLE;
        TENTATIVE_reassess_all_cards(0, 0x20);
        // With another creature in play the sacrifice is owed, not offered: a person's question left without a
        // creature (cancelled, escaped) is asked again, and whoever still gives none (a chooser that answers at
        // once, the engine's own pick finding none it may take) gives the first of them.
        int chosen = -1;
        for (int refused = 0;;) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_302");
            chosen = choose_creature_to_sacrifice(player, 0);
            // Should the creature still come back as the pick, that counts as no answer, because
            // it cannot pay for itself.
            if (chosen == card) chosen = -1;
            if (chosen != -1 || player != g_active_player || duel_in_simulation() ||
                duel_question_bound_reached(player, ++refused, SACRIFICE_REFUSALS))
                break;
        }
        // This fallback leans on the earlier check that another creature was in play.
        if (chosen == -1) chosen = first_other_creature(player, card);
        global_card_instances[player][card].state &= ~STATE_UNTARGETABLE;
        kill_card(player, chosen, KILL_SACRIFICE);
        return 0;
    }
    case EVENT_UPKEEP_NOT_PAID:
        show_upkeep_message(player, card, "CARD_302", 1);
        damage_player(player, 7, g_card_on_stack_controller, g_card_on_stack);
        return 0;
    case EVENT_SIMULATED_TURN_END:
        // A simulated turn asks for no sacrifice: having another creature is taken as able to pay,
        // otherwise the 7 damage falls due.
        if (!has_other_creature_in_play(player, card)) damage_player(player, 7, player, card);
        self.amount = 0;
        return 0;
    case EVENT_END_OF_TURN:
        if (card_event_is_about(player, card)) self.amount = 0;
        return 0;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score -= 48; return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score += 48; return 0;
    default: return 0;
    }
}

// The sickness bit is cleared at events about the creature and at every attack question, so it can
// attack in the turn it arrives. Its death comes from the end-of-turn trigger, or directly in a
// simulated turn.
int card_492(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (card_event_is_about(player, card) || event == EVENT_MAY_ATTACK) self.state &= ~CREATURE_SICK;
    switch (event) {
    case EVENT_SIMULATED_TURN_END: kill_card(player, card, KILL_DESTROY); return 0;
    case CREATURE_EVENT_ATTACKER_SCORE: g_ai_score -= 60; return 0;
    case CREATURE_EVENT_BLOCKER_SCORE: g_ai_score += 60; return 0;
    default:
        if (own_trigger_acts(player, card, event, TRIGGER_TURN_ENDS, true, 2, false)) kill_card(player, card, KILL_DESTROY);
        return 0;
    }
}

// amount records that the creature has blocked: it is the other player's turn and combat_link is
// not 255. Nothing in this handler clears it, so one block opens later turns to attack.
int card_511(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    if (event == EVENT_BLOCKERS_DECLARED && player != g_current_player && self.combat_link != 255 &&
        is_in_play(player, card))
        self.amount = 1;
    if (event == EVENT_MAY_ATTACK && card_event_is_about(player, card) && self.amount == 0) g_event_result = 1;
    return 0;
}

int card_087(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // A creature that is still sick is excused, as is one that is attacking or has attacked.
    const bool idle = !(self.state & (CREATURE_SICK | STATE_ATTACKING | STATE_HAS_ATTACKED)) && player == g_current_player;
    bool hurts = false;
    // A simulated end of turn needs idle alone; a real one goes through the trigger, which must
    // also fall in the controller's own turn.
    if (event == EVENT_SIMULATED_TURN_END)
        hurts = idle;
    else
        hurts = own_trigger_acts(player, card, event, TRIGGER_TURN_ENDS, idle && player == g_current_turn, 2, false);
    if (!hurts) return 0;
    if (player == g_active_player) show_upkeep_message(player, card, "CARD_087", 0);
    damage_player(player, 2, player, card);
    return 0;
}

namespace {

// Each key ties a card's name to its handler. A new handler in this family needs an entry here to
// be registered with it.
const CardBehaviourEntry kUpkeepBehaviours[] = {
    {"card_053", card_053}, {"card_057", card_057}, {"card_515", card_515}, {"card_518", card_518},
    {"card_275", card_275}, {"card_059", card_059}, {"card_076", card_076}, {"card_485", card_485},
    {"card_302", card_302}, {"card_492", card_492}, {"card_511", card_511}, {"card_087", card_087},
};

}  // namespace

// A const object at namespace scope has internal linkage by default; extern lets other source
// files refer to this family.
extern const CardBehaviourFamily g_creatures_upkeep_behaviours =
    card_behaviour_family("creatures_upkeep", kUpkeepBehaviours);
