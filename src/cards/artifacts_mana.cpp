/*
 * Answers engine events for sixteen artifacts that deal in mana, one handler per card behind a
 * switch on the event. For the sources that declare, the mana count puts what an untapped card
 * could make on record; activation then makes the mana, taps the card and reports the colour in
 * g_produced_mana_color. An activation that cannot be carried out or is cancelled sets
 * g_spell_fizzled to 1, and several steps read that flag back after charging mana. State that must
 * last from activation to resolution sits in the instance's amount or second word. The table at
 * the end ties card names to handlers.
 */
#include "cards/artifacts_mana.h"

#include "cards/artifacts_ability_frame.h"
#include "cards/card_registry.h"
#include "data/checked_format.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel_ai.h"
#include "duel/duel_damage.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_queries.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"

namespace {

constexpr int SOUND_SPENT = 15;
// The bits of g_required_mana_color_mask that say generic mana is still owed (colourless, or the spare index).
constexpr int REQUIRED_GENERIC = 0x1;
constexpr int REQUIRED_SPARE = 0x40;
// The reservoir's untap payment and the urns' choices.
constexpr int RESERVOIR_UNTAP_COST = 4;
constexpr int URN_STORE_COST = 2;
// The three choices are compared directly with the number artifact_dialog returns, so they have to
// keep step with the order of the options in the prompt.
constexpr int URN_DRAW_OUT = 0;
constexpr int URN_STORE = 1;
constexpr int URN_CANCEL = 2;

bool about(int player, int card)
{
    return card_event_is_about(player, card);
}

// The first of black, blue, green, red and white whose bit is in both masks; -1 none.
int first_shared_color(int mask_a, int mask_b)
{
    // The lowest colour index wins: masks 0x3e and 0x18 share bits 3 and 4, and the result is 3,
    // green. Bits 0 and 6 lie outside the loop, so callers must deal with a generic or spare
    // requirement themselves.
    for (int c = COLOR_BLACK; c <= COLOR_WHITE; ++c)
        if ((mask_a & mask_b & (1 << c)) != 0) return c;
    return -1;
}

// The computer shows the human which colour its card made: the section's line for the colour (lines 1-4 for
// black to red, 5 otherwise; a section with a colourless line has it as line 6).
void show_computer_color(int player, int card, const char* section, int color, bool has_colorless_line = false)
{
    // Simulated play must not open a dialog, and a person already knows what they chose.
    if (player != g_other_player || duel_in_simulation()) return;
    load_card_prompt(CARD_PROMPTS_FILE, section);
    int line = 5;
    if (color == COLOR_COLORLESS && has_colorless_line)
        line = 6;
    else if (color >= COLOR_BLACK && color <= COLOR_RED)
        line = color;
    duel_screen()->do_dialog(player, player, card, -1, -1, g_text_lines[line], 0);
}

// The colour the player's card is to make of a mask: asked of a person, the default for everyone else (the
// screen answers a computer's question with its default). -1 when nothing was chosen or the choice is not in
// the mask.
int chosen_color(int player, const char* section, int default_color, int mask)
{
    // The prompt has to be loaded first, because choose_a_color is given g_text_lines[0]. In a
    // simulation the question goes out with an empty text.
    load_card_prompt(CARD_PROMPTS_FILE, section);
    const int color = choose_a_color(player, duel_in_simulation() ? "" : g_text_lines[0], 1, default_color, mask);
    // The range test comes before the shift, so a negative answer such as -1 is not used as a
    // shift count.
    if (color < COLOR_COLORLESS || color > COLOR_ARTIFACT || !(mask & (1 << color))) return -1;
    return color;
}

}  // namespace

// Shared body of the five lanterns. The declaration and the activation use the same colour and
// amount, so making the mana takes back exactly what the count had recorded for this card.
int helper_card_238(int player, int card, int event, int color_index)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DECLARE_MANA:
        if (about(player, card) && !(self.state & STATE_TAPPED)) declare_mana_available(player, color_index, 1);
        return 0;
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) return 0;
        // Using a lantern costs 12 in g_ai_modifier; the prism charges 24 and the shard 36 for
        // theirs.
        g_ai_modifier -= 12;
        // Withdrawing and producing go together: if the declaration stayed, the mana would count
        // once as available and once as already made.
        undeclare_mana_available_and_produce_it(player, color_index, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color_index;
        return 0;
    case EVENT_CAN_ACTIVATE: return artifact_usable(self) ? 1 : 0;
    default: return 0;
    }
}

// The lantern handlers differ in nothing but the colour index they pass on; a change of behaviour
// belongs in helper_card_238.
int card_238(int player, int card, int event)
{
    return helper_card_238(player, card, event, COLOR_GREEN);
}

int card_239(int player, int card, int event)
{
    return helper_card_238(player, card, event, COLOR_BLACK);
}

int card_240(int player, int card, int event)
{
    return helper_card_238(player, card, event, COLOR_WHITE);
}

int card_241(int player, int card, int event)
{
    return helper_card_238(player, card, event, COLOR_RED);
}

int card_242(int player, int card, int event)
{
    return helper_card_238(player, card, event, COLOR_BLUE);
}

// Works like a lantern with two colourless mana, plus a bonus in g_ai_modifier when it is cast.
int card_187(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAST:
        // The bonus falls as the land count rises: 192 with no lands, 48 with three, 24 with
        // seven. Adding one keeps the divisor above zero when there are no lands.
        if (about(player, card)) g_ai_modifier += 192 / (artifact_lands_in_play(1) + 1);
        return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && !(self.state & STATE_TAPPED)) declare_mana_available(player, COLOR_COLORLESS, 2);
        return 0;
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) return 0;
        g_ai_modifier -= 12;
        undeclare_mana_available_and_produce_it(player, COLOR_COLORLESS, 2);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = COLOR_COLORLESS;
        return 0;
    case EVENT_CAN_ACTIVATE: return artifact_usable(self) ? 1 : 0;
    default: return 0;
    }
}

// The reservoir keeps its paid untap in two steps: the payment marks the instance's second word,
// the resolution turns that into the untap request in its amount, consumed at the end of the same upkeep.
int card_182(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // Read once on entry, so the tests below see the state from before this event changed it.
    const bool tapped = (self.state & STATE_TAPPED) != 0;
    // Covers the player, the turn and the tapped state; that the upkeep is really ending is
    // checked separately through g_trigger_condition.
    const bool own_upkeep_end = player == g_current_player && player == g_current_turn && tapped;
    switch (event) {
    case EVENT_ABOUT_TO_UNTAP:
        // Clearing the two low bits just before the untap is this handler's part in leaving the
        // card tapped, so that the paid untap is needed.
        if (about(player, card)) self.untap_status &= ~3u;
        return 0;
    case EVENT_CAST:
        if (about(player, card)) g_ai_modifier += 12;
        return 0;
    case EVENT_DECLARE_MANA:
        if (about(player, card) && artifact_usable(self)) declare_mana_available(player, COLOR_COLORLESS, 3);
        return 0;
    case EVENT_ACTIVATE:
        // One activation has two meanings: an untapped reservoir makes its three mana, a tapped
        // one pays four towards untapping.
        if (!tapped) {
            undeclare_mana_available_and_produce_it(player, COLOR_COLORLESS, 3);
            g_produced_mana_color = COLOR_COLORLESS;
            self.state |= STATE_TAPPED;
        } else if (has_mana(player, COLOR_ANY, RESERVOIR_UNTAP_COST)) {
            charge_mana(player, COLOR_COLORLESS, RESERVOIR_UNTAP_COST);
            // The mark is set after the charge and only if it went through, so a cancelled payment
            // cannot lead to an untap.
            if (g_spell_fizzled != 1) artifact_second_word(self) = 1;
        } else {
            g_spell_fizzled = 1;
        }
        return 0;
    case EVENT_RESOLVE_ABILITY:
        // The mark is read from this instance but cleared on the source, which also receives the
        // request. If the source is gone or has become untapped in the meantime, no request is
        // made.
        if (CardInstance* source = ability_source())
            if ((source->state & STATE_TAPPED) && artifact_second_word(self) != 0) {
                source->amount = 1;
                artifact_second_word(*source) = 0;
            }
        return 0;
    case EVENT_CAN_ACTIVATE:
        if ((self.state & CREATURE_SICK) && artifact_is_creature_now(self)) return 0;
        // Making mana is open in whatever phase; the tests below apply to the untap payment alone.
        if (!tapped) return 1;
        if (!has_mana(player, COLOR_ANY, RESERVOIR_UNTAP_COST) || g_current_phase != PHASE_UPKEEP ||
            player != g_current_player)
            return 0;
        // The computer pays once an upkeep.
        return player == g_other_player && self.amount != 0 ? 0 : 1;
    case EVENT_WANTS_TO_ACT:
        // Asks to act whether or not the untap was paid for, since a tapped reservoir either
        // untaps or deals its damage at this point.
        if (g_trigger_condition == TRIGGER_UPKEEP_ENDS && about(player, card) && own_upkeep_end)
            g_event_result |= 2;
        return 0;
    case EVENT_ACT_NOW:
    case EVENT_SIMULATED_TURN_END: {
        if (event == EVENT_ACT_NOW && (g_trigger_condition != TRIGGER_UPKEEP_ENDS || !about(player, card))) return 0;
        // The simulated turn end stands in for the upkeep trigger, so it skips the trigger test
        // and makes its own check of player and tapped state.
        if (event == EVENT_SIMULATED_TURN_END) {
            const int lands = artifact_lands_in_play(player);
            // A tapped reservoir with few lands costs life in the simulation: three lands give -1,
            // one land -3, none -4. This runs before the current-player test and so applies on the
            // opponent's turn too.
            if (lands <= 3 && tapped) g_life[player] += lands - 4;
            if (player != g_current_player || !tapped) return 0;
        } else if (!own_upkeep_end) {
            return 0;
        }
        // A waiting request untaps the card and is used up, so one payment buys one untap. Without
        // a request the card deals 1 damage to its player.
        if (self.amount != 0) {
            self.state &= ~STATE_TAPPED;
            self.amount = 0;
        } else {
            damage_player(player, 1, player, card);
        }
        return 0;
    }
    default: return 0;
    }
}

int card_243(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_DECLARE_MANA:
        // Here mana_color is a mask with one bit per colour, which is why the hex variant is
        // called and not the one that takes a colour index.
        if (about(player, card) && !(self.state & STATE_TAPPED)) declare_mana_available_hex(player, self.mana_color, 3);
        return 0;
    case EVENT_ACTIVATE: {
        if (self.state & STATE_TAPPED) return 0;
        g_ai_modifier -= 36;
        // A person gets no default colour; -1 is replaced only for a player who does not decide in
        // person.
        int preferred = -1;
        if (!person_decides(player)) {
            preferred = first_shared_color(self.mana_color, g_required_mana_color_mask);
            if (preferred == -1) {
                // No colour of the shard fits the payment. Unless generic or spare mana is still
                // owed, the activation stops here and the card is not used up.
                if (!(g_required_mana_color_mask & (REQUIRED_GENERIC | REQUIRED_SPARE))) {
                    g_spell_fizzled = 1;
                    return 0;
                }
                // Black is just a proposal for a generic payment: chosen_color still returns -1 if
                // the shard's mask lacks it.
                preferred = COLOR_BLACK;
            }
        }
        const int color = chosen_color(player, "CARD_243", preferred, self.mana_color);
        if (color == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        // Its declaration goes with it: the card leaves play, and nothing may count its three again.
        undeclare_mana_available_hex(player, self.mana_color, 3);
        produce_mana(player, color, 3);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color;
        show_computer_color(player, card, "CARD_243", color);
        card_play_sound(SOUND_SPENT);
        // The sacrifice comes after the mana, the declaration and the dialog, so those steps still
        // work on a card in play.
        kill_card(player, card, KILL_SACRIFICE);
        g_upkeep_payment_completed = 1;
        return 0;
    }
    case EVENT_CAN_ACTIVATE: return artifact_usable(self) ? 1 : 0;
    default: return 0;
    }
}

// The prism declares nothing in advance (has_mana never counts it), so making its mana takes back no
// declaration: withdrawing one would remove another source's equal entry.
int card_245(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    switch (event) {
    case EVENT_CAN_ACTIVATE: return has_mana(player, COLOR_ANY, 2) && artifact_usable(self) ? 1 : 0;
    case EVENT_ACTIVATE: {
        // Activation repeats both tests of EVENT_CAN_ACTIVATE, so it fizzles before charging if
        // the mana or the card is no longer available.
        if (!artifact_usable(self) || !has_mana(player, COLOR_ANY, 2)) {
            g_spell_fizzled = 1;
            return 0;
        }
        g_ai_modifier -= 24;
        charge_mana(player, COLOR_COLORLESS, 2);
        // A failed payment ends the activation with the prism still untapped and no colour asked.
        if (g_spell_fizzled == 1) return 0;
        int preferred = -1;
        if (!person_decides(player)) {
            // A colour the payment under way needs, when the search has no choice of its own to replay.
            int needed = first_shared_color(self.mana_color, g_required_mana_color_mask);
            if (needed == -1) needed = COLOR_BLACK;
            // The first argument walks through the five colours as the search repeats: try count 0
            // gives 1, black, 4 gives 5, white, and 7 gives 3, green.
            preferred = artifact_ai_choice(g_ai_search_try_count % 5 + 1, needed);
            // The choice that comes back is checked again, because it need not be one of the two
            // values handed in.
            if (preferred < COLOR_BLACK || preferred > COLOR_WHITE) {
                g_spell_fizzled = 1;
                return 0;
            }
        }
        const int color = chosen_color(player, "CARD_245", preferred, self.mana_color);
        if (color == -1) {
            g_spell_fizzled = 1;
            return 0;
        }
        produce_mana(player, color, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color;
        show_computer_color(player, card, "CARD_245", color);
        return 0;
    }
    default: return 0;
    }
}

int card_504(int player, int card, int event)
{
    CardInstance& self = global_card_instances[player][card];
    // The seven bits kept are the colour indexes 0 to 6, from colourless to the spare index. They
    // are read afresh from the other player's side on each call.
    const int other_lands = g_mana_pool_colorless_components[1 - player] & 0x7f;
    switch (event) {
    case EVENT_SECOND_MANA_PASS:
        if (self.state & STATE_TAPPED) return 0;
        // The mask is stored because the later withdrawals must name the same mask that was
        // declared here, even if the opposing lands have changed since.
        self.mana_color = static_cast<uint8_t>(other_lands);
        if (self.mana_color != 0) declare_mana_available_hex(player, self.mana_color, 1);
        return 0;
    case EVENT_LEAVES_PLAY:
        // A tapped lodestone took its declaration back when it was activated, and one with an
        // empty mask made none, so neither has anything to withdraw.
        if (about(player, card) && !(self.state & STATE_TAPPED) && self.mana_color != 0)
            undeclare_mana_available_hex(player, self.mana_color, 1);
        return 0;
    case EVENT_ACTIVATE: {
        if (self.state & STATE_TAPPED) return 0;
        // With no colour on offer the card taps for nothing, and this does not count as a fizzle.
        if (self.mana_color == 0) {
            self.state |= STATE_TAPPED;
            return 0;
        }
        int preferred = -1;
        if (!person_decides(player)) {
            const int required = g_required_mana_color_mask;
            // For a generic cost one of the five real colours is tried first; 0x3e is bits 1 to 5.
            // With a mask of 0x11 and a requirement of 0x1 the result is red, index 4. With a mask
            // of 0x01 this finds nothing and the colourless test below decides.
            if (required & REQUIRED_GENERIC) preferred = first_shared_color(self.mana_color, 0x3e);
            if (preferred == -1) preferred = first_shared_color(self.mana_color, required);
            // Colourless lands opposite pay a generic cost too.
            if (preferred == -1 && (required & REQUIRED_GENERIC) && (self.mana_color & 0x1)) preferred = COLOR_COLORLESS;
            if (preferred == -1 && (required & self.mana_color & REQUIRED_SPARE)) preferred = COLOR_ARTIFACT;
            if (preferred == -1) {
                g_spell_fizzled = 1;
                return 0;
            }
        }
        const int color = chosen_color(player, "CARD_504", preferred, self.mana_color);
        // The stored mask can be older than the opposing lands, so the colour must also be one
        // they offer at this moment.
        if (color == -1 || !(other_lands & (1 << color))) {
            g_spell_fizzled = 1;
            return 0;
        }
        produce_mana(player, color, 1);
        undeclare_mana_available_hex(player, self.mana_color, 1);
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color;
        show_computer_color(player, card, "CARD_504", color, true);
        return 0;
    }
    case EVENT_CAN_ACTIVATE: return artifact_usable(self) ? 1 : 0;
    default: return 0;
    }
}

// Shared body of the five urns. Drawing out finishes within the activation, while storing pays and
// taps now and leaves amount at 1 for the resolution to add the counter.
int helper_card_476(int player, int card, int event, int color_index)
{
    CardInstance& self = global_card_instances[player][card];
    const int counters = C_get_special_counters(player, card);
    switch (event) {
    case EVENT_DECLARE_MANA:
        if (about(player, card) && !(self.state & STATE_TAPPED)) {
            declare_mana_available(player, color_index, 1);
            // The counters are declared on top of the urn's own mana: with three counters the urn
            // stands for four.
            declare_mana_available(player, color_index, counters);
        }
        return 0;
    case EVENT_ACTIVATE: {
        if (self.state & STATE_TAPPED) return 0;
        // Drops a store request left from before; otherwise the resolution after drawing out could
        // still add a counter.
        self.amount = 0;
        // The question is put only when no payment is under way and storing is affordable. The
        // urn's own declaration is 1 plus its counters, and storing costs 2 more: with two
        // counters the test asks for 5, of which 3 are the urn's.
        if (g_required_mana_color_mask == 0 && has_mana(player, COLOR_ANY, counters + 3)) {
            load_card_prompt(CARD_PROMPTS_FILE, "CARD_476");
            char text[ARTIFACT_DIALOG_BYTES];
            prompt_lines_text(text, sizeof(text), " ", {0, 1, 2});
            // Storing is the default in the discard phase of the opponent's turn, drawing out at
            // other times.
            const int preferred = g_current_phase == PHASE_DISCARD && player != g_current_player ? URN_STORE : URN_DRAW_OUT;
            const int choice = artifact_dialog(player, player, card, text, preferred);
            if (choice == URN_CANCEL) {
                g_spell_fizzled = 1;
                return 0;
            }
            if (choice == URN_STORE) {
                // Tapped before the charge, so that the urn cannot be activated to pay its own
                // storing cost; a failed payment untaps it again.
                self.state |= STATE_TAPPED;
                charge_mana(player, COLOR_COLORLESS, URN_STORE_COST);
                if (g_spell_fizzled == 1) {
                    self.state &= ~STATE_TAPPED;
                } else {
                    self.amount = 1;
                    // Tells the reader of this value that the activation made no mana.
                    g_produced_mana_color = -1;
                }
                return 0;
            }
            if (choice != URN_DRAW_OUT) return 0;
        }
        // The urn's own mana is in the pool before the counters are asked about, so the exits
        // below that fizzle must take it out again.
        produce_mana(player, color_index, 1);
        if (counters > 0) {
            int n;
            if (person_decides(player)) {
                char format[TEXT_LINE_BYTES];
                char line[TEXT_LINE_BYTES];
                char text[2 * TEXT_LINE_BYTES + 8];
                LoadTextSectionLines(CARD_PROMPTS_FILE, "CARD_476");
                std::snprintf(format, sizeof(format), "%s", g_text_lines[3]);
                checked_sprintf(line, sizeof(line), format, counters);
                std::snprintf(text, sizeof(text), " %.120s\n %.299s", global_cards_data[self.internal_card_id].short_name,
                              line);
                n = choose_a_number(player, text, 0);
            } else {
                // The random candidate runs from 0 to the number of counters; the default is to
                // use them all.
                n = artifact_ai_choice(internal_rand(counters + 1), counters);
            }
            if (n == -1) {
                g_spell_fizzled = 1;
                unproduce_mana(player, color_index, 1);
                return 0;
            }
            // The -1 for cancel is already handled; other values are pulled into 0 to counters, so
            // no more counters are removed than are stored.
            if (n < 0) n = 0;
            if (n > counters) n = counters;
            // Mana and counters move in equal number: taking 3 of 4 counters gives 4 mana with the
            // urn's own and leaves 1 counter.
            undeclare_mana_available_and_produce_it(player, color_index, n);
            remove_special_counters(player, card, n);
        }
        if (g_spell_fizzled == 1) {
            unproduce_mana(player, color_index, 1);
            return 0;
        }
        self.amount = 0;
        self.state |= STATE_TAPPED;
        g_produced_mana_color = color_index;
        return 0;
    }
    case EVENT_RESOLVE_ABILITY:
        // Amount is 1 only after a paid store. Clearing it on the source keeps the same payment
        // from adding a second counter.
        if (self.amount == 1 && ability_source() != nullptr) {
            add_special_counter(g_card_on_stack_controller, g_card_on_stack);
            ability_source()->amount = 0;
        }
        return 0;
    case EVENT_CAN_ACTIVATE: return artifact_usable(self) ? 1 : 0;
    case EVENT_SPEND_BEFORE_BURN:
        if (g_raw_mana_available[player][COLOR_WHITE] > 0 && !(self.state & STATE_TAPPED)) g_event_result |= 1;
        return 0;
    case EVENT_SIMULATED_TURN_END:
        // The computer's stored counters raise the score at a simulated turn end by 12 each, so
        // three are worth 36.
        if (player == g_other_player) g_ai_modifier += 12 * counters;
        return 0;
    default: return 0;
    }
}

// The urns share their prompts as well as their code: the helper reads section CARD_476 whatever
// the colour.
int card_476(int player, int card, int event)
{
    return helper_card_476(player, card, event, COLOR_BLUE);
}

int card_477(int player, int card, int event)
{
    return helper_card_476(player, card, event, COLOR_WHITE);
}

int card_478(int player, int card, int event)
{
    return helper_card_476(player, card, event, COLOR_BLACK);
}

int card_479(int player, int card, int event)
{
    return helper_card_476(player, card, event, COLOR_RED);
}

int card_480(int player, int card, int event)
{
    return helper_card_476(player, card, event, COLOR_GREEN);
}

// The engine asks the crucible by its card id at each mana count (its row is no mana source).
int card_196(int player, int card, int event)
{
    const CardInstance& self = global_card_instances[player][card];
    // Both colours pass through get_sleighted_color, so the conversion follows a changed colour
    // word on this card. A switched-off crucible declares nothing.
    if (event == EVENT_DECLARE_MANA && about(player, card) && !artifact_switched_off(self))
        declare_mana_color_conversion(player, get_sleighted_color(player, card, COLOR_WHITE),
                                      get_sleighted_color(player, card, COLOR_RED));
    return 0;
}

namespace {

// A handler is found by the name next to it, so a new card needs its own pair here.
const CardBehaviourEntry kManaArtifactBehaviours[] = {
    {"card_238", card_238}, {"card_239", card_239}, {"card_240", card_240}, {"card_241", card_241},
    {"card_242", card_242}, {"card_187", card_187}, {"card_182", card_182}, {"card_243", card_243},
    {"card_245", card_245}, {"card_504", card_504}, {"card_476", card_476}, {"card_477", card_477},
    {"card_478", card_478}, {"card_479", card_479}, {"card_480", card_480}, {"card_196", card_196},
};

}  // namespace

// A const object at namespace scope has internal linkage in C++; extern makes the family visible
// to other translation units.
extern const CardBehaviourFamily g_artifacts_mana_behaviours =
    card_behaviour_family("artifacts_mana", kManaArtifactBehaviours);
