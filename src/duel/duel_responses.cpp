#include "duel/duel_ai.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_responses.h"

#include <cstring>

#include "data/checked_format.h"
#include "data/global_other.h"
#include "data/global_strings.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_computer_choice.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"

int g_response_action_taken = 0;
int g_response_action_selected = 0;
int g_response_activation_phase_mask = 0;
int g_response_source_phase_mask = 0;
int g_ai_decision_parameter = 0;
int g_affected_card_context_flags = 0;
int g_responses_interrupts_only = 0;
int g_selected_response_internal_card_id = -1;
int g_previous_stop_phase = -1;
int g_previous_stop_phase_player = -1;
int g_phase_was_skipped = 0;
int g_phase_response_window_open = 0;

namespace {

// A window whose responses never run out (a card that can act for nothing, again and again) would never
// close; no real duel comes near these bounds.
constexpr int WINDOW_ROUND_LIMIT = 1000;
constexpr int OFFER_REPEAT_LIMIT = 1000;
// A chooser that answers at once and keeps answering neither with a card nor with done is asked this often;
// then the question counts as done. A person is asked until it answers.
constexpr int HUMAN_QUESTION_LIMIT = 64;

constexpr size_t RESPONSE_SUBJECT_BYTES = 300;

const char* const TAUNT_IMMEDIATE = "Didn't expect that, did ya?";
const char* const TAUNT_ACTED = "I knew that was coming.";

bool two_machine_mode()
{
    return (g_duel_network_flags & 2) != 0;
}

bool trigger_offered()
{
    return g_trigger_condition >= TRIGGER_FIRST;
}

uint8_t* phase_stop_byte(int turn_player, int phase)
{
    if (turn_player < 0 || turn_player >= DUEL_PLAYERS || phase < 0 || phase >= PHASE_STOP_PHASES) return nullptr;
    return &g_duel_phase_stop_settings.stops[turn_player][phase];
}

bool phase_stop_set(int turn_player, int phase)
{
    const uint8_t* byte = phase_stop_byte(turn_player, phase);
    return byte != nullptr && (*byte & 0x1);
}

void clear_phase_acted_mark(int turn_player, int phase)
{
    uint8_t* byte = phase_stop_byte(turn_player, phase);
    if (byte != nullptr) *byte &= ~0x2;
}

void set_phase_acted_mark(int turn_player, int phase)
{
    uint8_t* byte = phase_stop_byte(turn_player, phase);
    if (byte != nullptr) *byte |= 0x2;
}

bool marker_set()
{
    return g_stop_phase != -1;
}

void clear_marker()
{
    g_stop_phase = -1;
    g_stop_phase_player = -1;
}

void clear_previous_marker()
{
    g_previous_stop_phase = -1;
    g_previous_stop_phase_player = -1;
}

// The marker rule: no stop while the marker lies ahead, belongs to the other player, or is the current phase
// during a trigger offer. Answers true when the marker holds the duel back from stopping.
bool marker_passes_through(bool trigger)
{
    return g_stop_phase > g_current_phase || g_stop_phase_player != g_current_player ||
           (g_stop_phase == g_current_phase && trigger);
}

// Clears a marker the duel has gone past; answers whether it was cleared.
bool clear_passed_marker()
{
    if (marker_set() && g_stop_phase < g_current_phase) {
        clear_marker();
        return true;
    }
    return false;
}

// Before the human is asked, the marker of the running turn goes: the human sets a new one with the answer.
void clear_marker_of_running_turn()
{
    if (g_current_player == g_active_player)
        clear_marker();
    else
        clear_previous_marker();
}

bool in_play_slot(int player, int card)
{
    if (!duel_valid_card(player, card)) return false;
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && (instance.state & STATE_IN_PLAY);
}

bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

// A card in play that may still act on the trigger being offered.
bool may_still_act_on_trigger(int player, int card)
{
    if (!in_play_slot(player, card) || !trigger_offered() || g_ai_search_result != 0) return false;
    return !(global_card_instances[player][card].state & STATE_ACTED_IN_TRIGGER);
}

// Event 125 about the card with the responding player set, its answer (the OR of 1 may, 2 must).
int ask_wants_to_act(int player, int card, int responding_player)
{
    push_affected_card_stack();
    const int answer = dispatch_card_trigger_event(player, card, EVENT_WANTS_TO_ACT, responding_player);
    pop_affected_card_stack();
    return answer;
}

// A card waiting for the trigger being offered: its pending trigger code is the trigger's.
bool waits_for_offered_trigger(int player, int card)
{
    if (!duel_valid_card(player, card) || !trigger_offered()) return false;
    const CardInstance& instance = global_card_instances[player][card];
    return instance.internal_card_id != -1 && instance.pending_trigger_code == g_trigger_condition;
}

// A death waiting for the graveyard order, which the pending-kill handler finishes whatever is resolving. The
// handler is for those alone: another waiting card (a record of a death that acts at the to-graveyard trigger)
// would only be removed by it, its effect lost.
bool finishes_pending_death(int player, int card)
{
    return waits_for_offered_trigger(player, card) && g_trigger_condition == TRIGGER_GRAVEYARD_ORDER &&
           pending_killed_card_handler != nullptr;
}

// The triggers, by player, that were offered while a triggered action resolved and passed over a card of that
// player waiting for them (bit: the code less TRIGGER_FIRST). No card acts while a triggered action resolves, so a
// resolution never starts inside another: the marks are those of the one resolving, which offers the triggers
// again as it ends.
uint32_t g_passed_over_triggers[DUEL_PLAYERS] = {0, 0};

uint32_t trigger_bit(int code)
{
    return code >= TRIGGER_FIRST && code < TRIGGER_FIRST + 32 ? 1u << (code - TRIGGER_FIRST) : 0u;
}

// The player's cards in play that wait for the trigger.
bool card_waits_for(int player, int code)
{
    for (int c = 0; c < g_active_cards_count[player] && c < DUEL_INSTANCE_SLOTS; ++c)
        if (in_play_slot(player, c) && global_card_instances[player][c].pending_trigger_code == code) return true;
    return false;
}

// Whether a card waiting for the offered trigger can be taken up now. Any other waiting card acts as a card that
// answers the trigger does, and no card acts while a triggered action resolves (a record left by a creature
// sacrificed in the middle of one): choosing it then would do nothing, and the offer, told a card must act,
// would come back to the same board for ever. It is passed over, and the trigger is offered again for it as soon
// as the action has resolved; waiting for the trigger's next offer, it would act late, against slots that by then
// hold other cards. A death waiting for the graveyard order is not among them: the handler finishes it whatever
// resolves.
bool waiting_card_can_act(int player, int card, int responding_player)
{
    if (!waits_for_offered_trigger(player, card)) return false;
    if (finishes_pending_death(player, card)) return true;
    if (!may_still_act_on_trigger(player, card)) {
        if (g_ai_search_result != 0) g_passed_over_triggers[player] |= trigger_bit(g_trigger_condition);
        return false;
    }
    return ask_wants_to_act(player, card, responding_player) != 0;
}

// The three calls of a cast from the hand, each made only when the one before succeeded, with responses
// limited to interrupts around them while the window is a spell's cast window.
bool cast_from_hand(int player, int card)
{
    const bool cast_window = g_current_action_event_code == WINDOW_SPELL_ON_STACK;
    const int saved_interrupts_only = g_responses_interrupts_only;
    if (cast_window) g_responses_interrupts_only = 1;
    bool done = put_card_on_stack(player, card, 0) != 0;
    if (done) done = put_card_on_stack(player, card, 1) != 0;
    if (done) done = resolve_card_on_stack(player, card) != 0;
    if (cast_window) g_responses_interrupts_only = saved_interrupts_only;
    return done;
}

bool is_plain_interrupt(int internal_card_id)
{
    return valid_row(internal_card_id) && global_cards_data[internal_card_id].type == CARD_TYPE_INTERRUPT;
}

void show_taunt(const char* text)
{
    if (!duel_in_simulation()) duel_screen()->show_opponent_taunt(text);
}

// The computer's timing masks for the current phase: low nibble casting, high nibble activating.
void set_timing_masks()
{
    const bool answering_human_spell = g_stack_size > 0 && global_stack_cards[0].player == g_active_player;
    if (g_current_phase == 31 || answering_human_spell) {
        g_response_activation_phase_mask = 15;
        g_response_source_phase_mask = static_cast<int>(0xfffffff0u);
        return;
    }
    int nibble;
    if (g_current_phase < 21)
        nibble = 0x1;
    else if (g_current_phase <= 22)
        nibble = 0x2;
    else if (g_current_phase <= 29)
        nibble = 0x4;
    else
        nibble = 0x8;
    g_response_activation_phase_mask = nibble;
    g_response_source_phase_mask = nibble << 4;
}

// Notes a card the computer chose in the trial's list (16 places; the last is overwritten once full).
void note_chosen_card(int player, int card)
{
    int index = g_ai_trial_action_count;
    if (index < 0) index = 0;
    if (index >= AI_TRIAL_CHOSEN_CARDS) index = AI_TRIAL_CHOSEN_CARDS - 1;
    g_nested_trigger_stack[index] = global_card_instances[player][card].internal_card_id;
    g_ai_action_score_table[index] = card;
    if (g_ai_trial_action_count < AI_TRIAL_CHOSEN_CARDS) ++g_ai_trial_action_count;
}

// The turn player's own stop at the current phase, with the marker rule.
int turn_player_has_stop(int turn_player, bool trigger)
{
    int stop;
    if (turn_player == g_active_player)
        stop = (phase_stop_set(turn_player, g_current_phase) ||
                (g_stop_phase_player == turn_player && g_stop_phase == g_current_phase))
                   ? 1
                   : 0;
    else
        stop = g_previous_stop_phase_player == turn_player && g_previous_stop_phase == g_current_phase ? 1 : 0;
    if (!two_machine_mode() && marker_set()) {
        if (clear_passed_marker()) return stop;
        if (marker_passes_through(trigger)) stop = 0;
    }
    return stop;
}

// The line of "PROMPT_FASTEFFECTS" the human is asked with.
int fast_effects_line()
{
    if (trigger_offered()) return 0;
    if ((g_response_card_type_mask & CARD_TYPE_INSTANT) && g_current_casting_player == -1) return 2;
    if (g_response_card_type_mask & CARD_TYPE_INTERRUPT) return 1;
    return 0;
}

// The prompt line ends the sentence itself: a window text that is a sentence of its own ("Casting Cinder
// Drake.") loses its stop, so that the prompt does not end in two.
void format_response_prompt(char* out, size_t size, const char* text)
{
    char subject[RESPONSE_SUBJECT_BYTES];
    checked_sprintf(subject, sizeof(subject), "%s", text != nullptr ? text : "");
    size_t length = std::strlen(subject);
    while (length > 0 && (subject[length - 1] == '.' || subject[length - 1] == ' ')) subject[--length] = '\0';
    const FormatArg args[1] = {format_arg(subject)};
    checked_format(out, size, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_FASTEFFECTS", fast_effects_line()), args);
}

// What the survey of an offer found: mandatory actions counted in n, the card to act on, and the bits of F
// (0x2 an optional action exists, 0x4 a card waits for the trigger).
struct Survey {
    int mandatory;
    int card;
    int owner;
    int found;
};

void survey_trigger_offer(Survey& survey, int player)
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!may_still_act_on_trigger(p, c)) continue;
            const int answer = ask_wants_to_act(p, c, player);
            if (answer == 2) {
                ++survey.mandatory;
                survey.card = c;
                survey.owner = p;
            } else if (answer == 1 || answer == 3) {
                survey.found |= 1 << answer;
            }
        }
    if (g_response_processing_flags & 0x1) {
        const int trigger_player = g_current_turn;
        if (trigger_player == 0 || trigger_player == 1)
            for (int c = 0; c < g_active_cards_count[trigger_player]; ++c) {
                if (!waiting_card_can_act(trigger_player, c, player)) continue;
                // The waiting card asks for the offer again, as the classification of a card that must act
                // does: a pass of the human then leaves it to the repeated offer, which takes it without
                // asking. A mana source without an ability of its own (a basic land) is never classified, and
                // without this a land destroyed in the computer's turn stayed in play, dying, until the
                // human's next turn.
                g_activation_dispatch_flags |= 0x4;
                survey.found |= 0x4;
                ++survey.mandatory;
                survey.card = c;
                survey.owner = trigger_player;
            }
    }
}

void survey_human_cards(Survey& survey, int player)
{
    const int human = g_active_player;
    g_activation_event_flags = 0;
    g_response_processing_flags = 0;
    const bool trigger_for_human = trigger_offered() && g_current_turn == human;
    for (int c = 0; c < g_active_cards_count[human]; ++c) {
        const CardInstance& instance = global_card_instances[human][c];
        if (instance.internal_card_id == -1) continue;
        const bool cost_due = (instance.cost_flags & (COST_UPKEEP_DUE | COST_UNTAP_DUE)) != 0;
        if (!cost_due && !(!is_nonactivated_mana_source(human, c) && player == human)) continue;
        const int type = get_card_response_action_type(human, c);
        const bool forced = (g_activation_event_flags & 0x2) != 0;
        bool considered = type >= 2 || g_current_player == g_other_player ||
                          (g_ai_decision_parameter && (type == 2 || type == 3)) || forced;
        if (trigger_for_human && type == 2 && !forced) considered = false;
        if (considered) {
            if (forced || type == 2) {
                ++survey.mandatory;
                survey.card = c;
                survey.owner = human;
            } else {
                survey.found |= 0x2;
            }
        }
        g_activation_event_flags &= ~0x2;
    }
    if (g_current_action_event_code != WINDOW_UPKEEP) return;
    const int other = 1 - human;
    for (int c = 0; c < g_active_cards_count[other]; ++c) {
        if (global_card_instances[other][c].internal_card_id == -1) continue;
        const int type = get_card_response_action_type(other, c);
        if (g_activation_event_flags & 0x2) {
            ++survey.mandatory;
            survey.found |= type == 2 ? 0x4 : 0x2;
            survey.card = c;
            survey.owner = other;
            g_activation_event_flags &= ~0x2;
            break;
        }
    }
}

// Whether an action counts as an answer to the offer. One that did not take (a payment that failed or was called
// off and gave everything back, a choice cancelled) is no answer to repeat an offer for: the offer would come back
// to the same board and get the same answer. A person's is an answer all the same: the offer comes back, and the
// person may do something else with it.
bool answered_by(bool took, int player)
{
    return took || duel_person_chooses(player);
}

// Acting on the chosen card (c of owner o) for the offered player p. Answers the bits it adds to the result.
int act_on_card(int p, int o, int c)
{
    const int human = g_active_player;
    CardInstance& instance = global_card_instances[o][c];
    if (o != human) {
        bool acts = g_current_action_event_code == WINDOW_UPKEEP;
        if (!acts && may_still_act_on_trigger(o, c)) acts = ask_wants_to_act(o, c, p) != 0;
        if (!acts) {
            g_response_processing_flags = 1;
            g_response_action_selected = 0;
            return 0;
        }
    }
    bool took = true;
    const int type = get_card_response_action_type(o, c);
    if (type == 0) {
        took = can_activate_mana_source_for_stop_prompt(o, c) && o == p && activate_mana_source_card(o, c) != -1;
        g_response_processing_flags = 1;
        g_response_action_selected = 0;
        return answered_by(took, p) ? 2 : 0;
    }
    if (instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK))) {
        const int internal_card_id = instance.internal_card_id;
        took = cast_from_hand(o, c) != 0;
        // Whether or not it went through, an interrupt limits the rest of the offer to interrupts.
        if (is_plain_interrupt(internal_card_id)) g_response_card_type_mask = g_response_action_mask & 0x20;
        if (internal_rand(3) == 0) show_taunt(TAUNT_ACTED);
    } else {
        bool resolved_now = false;
        if (may_still_act_on_trigger(o, c)) {
            if (ask_wants_to_act(o, c, p) != 0) {
                resolve_card_immediately(o, c, p);
                resolved_now = true;
            }
        }
        if (!resolved_now) {
            if (finishes_pending_death(o, c)) {
                pending_killed_card_handler(o, c, 0);
            } else if (activate(p, o, c)) {
                resolve_activated_ability(o, c);
                if (!duel_in_simulation() && g_spell_fizzled != 1) duel_screen()->play_sound_effect(38);
            } else {
                took = false;
            }
            g_spell_fizzled = 0;
        }
    }
    TENTATIVE_reassess_all_cards(0, 255);
    g_response_processing_flags = 1;
    g_response_action_selected = 0;
    return answered_by(took, p) ? 2 : 0;
}

// The computer's immediate choice (step 4 of an offer). Answers the bits it adds to the result.
int act_on_immediate_choice(int player)
{
    const int c = choose_response_card(player);
    if (c < 0) return 0;
    const int owner = g_target_player_choice;
    if (!duel_valid_card(owner, c)) return 0;
    CardInstance& instance = global_card_instances[owner][c];
    if (may_still_act_on_trigger(owner, c) && ask_wants_to_act(owner, c, player) == 2) {
        resolve_card_immediately(owner, c, player);
        TENTATIVE_reassess_all_cards(0, 255);
        return 0;
    }
    g_selected_response_internal_card_id = instance.internal_card_id;
    if (instance.state & STATE_IN_PLAY) {
        bool took;
        if (finishes_pending_death(owner, c)) {
            pending_killed_card_handler(owner, c, 0);
            took = true;
        } else {
            dispatch_event_to_single_card(owner, c, EVENT_CAN_ACTIVATE, 1 - owner, -1);
            took = activate(player, owner, c) != 0;
            if (took) resolve_activated_ability(owner, c);
        }
        g_spell_fizzled = 0;
        TENTATIVE_reassess_all_cards(0, 255);
        return answered_by(took, player) ? 1 : 0;
    }
    const int internal_card_id = instance.internal_card_id;
    if (!cast_from_hand(owner, c)) return 0;
    if (is_plain_interrupt(internal_card_id)) g_response_card_type_mask = g_response_action_mask & 0x20;
    TENTATIVE_reassess_all_cards(0, 255);
    if (!duel_in_simulation() && internal_rand(3) == 0) show_taunt(TAUNT_IMMEDIATE);
    return 1;
}

// Asks the human until a card is picked or the question is done. Answers the status (0 a card, -2 done).
int ask_human(const char* prompt, int* out_card, int* out_owner)
{
    const int human = g_active_player;
    for (int question = 0; !duel_question_bound_reached(human, question, HUMAN_QUESTION_LIMIT); ++question) {
        clear_marker_of_running_turn();
        const int picked = select_card_for_action(human, -1, human, 255, 0, prompt, 2);
        const int status = g_target_selection_status_code;
        if (picked >= 0) set_phase_acted_mark(g_current_player, g_current_phase);
        if (status == 0 && picked >= 0 && duel_valid_card(g_target_player_choice, picked)) {
            *out_card = picked;
            *out_owner = g_target_player_choice;
            return 0;
        }
        if (status == -2) return -2;
    }
    return -2;
}

}  // namespace

const char* duel_regeneration_prompt_text()
{
    // The window follows every kill and every resolution; its prompt names the first card waiting to die,
    // else, when a cast has just resolved, the instant or sorcery itself or the permanent that came into play
    // last (a card of its own on the board: the lasting effect a creature gives itself as it arrives is newer,
    // and has an engine name), else the pass to the graveyard that the window precedes.
    static char text[RESPONSE_SUBJECT_BYTES];
    int dying_player = -1, dying_card = -1, dying = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p] && c < DUEL_INSTANCE_SLOTS; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == -1 || instance.kill_mode == 0 ||
                instance.pending_trigger_code != TRIGGER_GRAVEYARD_ORDER)
                continue;
            if (dying++ == 0) {
                dying_player = p;
                dying_card = c;
            }
        }
    if (dying > 0) {
        const FormatArg args[2] = {format_arg(duel_screen()->get_displayed_card_name(dying_player, dying_card)),
                                   format_arg(dying - 1)};
        checked_format(text, sizeof(text),
                       duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_REGENERATION", dying == 1 ? 0 : 1), args);
        return text;
    }
    if (g_current_casting_player == 0 || g_current_casting_player == 1) {
        // An instant or sorcery that has just resolved is what the window answers: no permanent came with it, and
        // the caster's newest one (a land played earlier in the turn) is not news.
        const int spell = g_current_casting_internal_card_id;
        const uint8_t spell_types = CARD_TYPE_SORCERY | CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT;
        const uint8_t permanent_types = CARD_TYPE_LAND | CARD_TYPE_CREATURE | CARD_TYPE_ENCHANTMENT | CARD_TYPE_ARTIFACT;
        if (spell >= 0 && spell < CARD_TABLE_ROWS && (global_cards_data[spell].type & spell_types) &&
            !(global_cards_data[spell].type & permanent_types)) {
            const char* format = duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_REGENERATION", 3);
            if (format[0] != '\0') {
                const FormatArg args[1] = {format_arg(global_cards_data[spell].short_name)};
                checked_format(text, sizeof(text), format, args);
                return text;
            }
        }
        int newest = -1;
        for (int i = 0; i < DUEL_TIMESTAMP_ENTRIES && TENTATIVE_timestamp_player[i] != -1; ++i) {
            const int card = TENTATIVE_timestamp_card[i];
            if (TENTATIVE_timestamp_player[i] == g_current_casting_player &&
                duel_valid_card(g_current_casting_player, card) &&
                is_shown_permanent_row(global_card_instances[g_current_casting_player][card].internal_card_id))
                newest = i;
        }
        if (newest != -1 && is_in_play(g_current_casting_player, TENTATIVE_timestamp_card[newest])) {
            const FormatArg args[1] = {
                format_arg(duel_screen()->get_displayed_card_name(g_current_casting_player, TENTATIVE_timestamp_card[newest]))};
            checked_format(text, sizeof(text), duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_REGENERATION", 2), args);
            return text;
        }
    }
    checked_sprintf(text, sizeof(text), "%s", duel_trigger_name_text(TRIGGER_TO_GRAVEYARD));
    return text;
}

void offer_passed_over_triggers()
{
    if (g_ai_search_result != 0) return;
    uint32_t marks[DUEL_PLAYERS];
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        marks[p] = g_passed_over_triggers[p];
        g_passed_over_triggers[p] = 0;
    }
    // The turn player's first, as a trigger offered to both players is.
    const int first = g_current_player == 1 ? 1 : 0;
    for (int i = 0; i < DUEL_PLAYERS; ++i) {
        const int player = i == 0 ? first : 1 - first;
        for (int bit = 0; bit < 32; ++bit) {
            const int code = TRIGGER_FIRST + bit;
            if ((marks[player] & trigger_bit(code)) && card_waits_for(player, code))
                dispatch_trigger(player, code, duel_trigger_name_text(code), 0);
        }
    }
}

void reset_response_window_state()
{
    for (uint32_t& marks : g_passed_over_triggers) marks = 0;
    g_response_action_taken = 0;
    g_response_action_selected = 0;
    g_response_activation_phase_mask = 0;
    g_response_source_phase_mask = 0;
    g_ai_decision_parameter = 0;
    g_affected_card_context_flags = 0;
    g_responses_interrupts_only = 0;
    g_selected_response_internal_card_id = -1;
    g_previous_stop_phase = -1;
    g_previous_stop_phase_player = -1;
    g_phase_was_skipped = 0;
    g_phase_response_window_open = 0;
}

// ---- windows ----------------------------------------------------------------------------------------------------

int run_response_window_rounds(int kind, int phase, const char* text, int window_code, int saved_suppressed)
{
    int result = 0;
    bool closed = false;
    for (int round = 0; round < WINDOW_ROUND_LIMIT && !closed; ++round) {
        g_response_action_taken = 0;
        result = allow_response_once(kind, phase, text, window_code);
        closed = !g_response_action_taken || g_stack_size != 0;
    }
    // A window given up at its bound answers as one nobody responded to, so that a caller repeating it while
    // responses come (the damage-prevention step) stops too.
    if (!closed) result = 0;
    if (g_stack_size == 0) {
        if (!duel_in_simulation()) {
            g_phase_stop_suppressed = 0;
            clear_phase_acted_mark(g_current_player, g_current_phase);
        }
    } else if (!duel_in_simulation()) {
        g_phase_stop_suppressed = saved_suppressed;
    }
    return result;
}

int allow_response(int kind, int phase, const char* text, int window_code)
{
    const int saved_suppressed = g_phase_stop_suppressed;
    if (g_stack_size == 0 && marker_set() && !duel_in_simulation()) {
        if (marker_passes_through(trigger_offered())) {
            if (kind != WINDOW_KIND_RESPONSE) g_phase_stop_suppressed = 1;
        } else {
            clear_passed_marker();
        }
    }
    return run_response_window_rounds(kind, phase, text, window_code, saved_suppressed);
}

int allow_response_once(int kind, int phase, const char* text_in, int window_code)
{
    // The window's description is kept in its own copy: the caller's text may be rebuilt by the windows
    // nested in this one.
    char text[128];
    checked_sprintf(text, sizeof(text), "%s", text_in != nullptr ? text_in : "");

    const int saved_trigger = g_trigger_condition;
    const int saved_code = g_current_action_event_code;
    const int saved_activation_flags = g_activation_event_flags;
    const int saved_decision = g_ai_decision_parameter;
    const int saved_skippable = g_affected_card_context_flags;
    const bool trigger = saved_trigger >= TRIGGER_FIRST;
    g_trigger_condition = -1;
    const int outer_depth = g_trigger_dispatch_depth;
    g_trigger_dispatch_depth = outer_depth + 1;
    if (outer_depth == 0)
        g_max_trigger_dispatch_depth = 0;
    else if (g_max_trigger_dispatch_depth <= outer_depth && window_code != WINDOW_REGENERATION &&
             window_code != WINDOW_DAMAGE_PREVENTION && window_code != WINDOW_SPELL_ON_STACK)
        g_max_trigger_dispatch_depth = outer_depth + 1;
    const bool outermost = outer_depth == 0;
    auto deepest = [&]() { return g_trigger_dispatch_depth >= g_max_trigger_dispatch_depth; };

    g_current_action_event_code = window_code;
    if (kind == WINDOW_KIND_RESPONSE) {
        if (!two_machine_mode() && !duel_in_simulation() && marker_set()) {
            clear_passed_marker();
            g_affected_card_context_flags =
                marker_set() && (g_stop_phase > g_current_phase || g_stop_phase_player != g_current_player) ? 0 : 1;
        } else {
            g_affected_card_context_flags = 1;
        }
    } else {
        g_affected_card_context_flags = 0;
    }

    const int turn = g_current_player;
    const int other = 1 - turn;
    bool drop_recorded_line = false;
    int result = 0;

    bool stop;
    if (marker_set() && !duel_in_simulation() &&
        (g_stop_phase > g_current_phase || g_stop_phase_player != g_current_player))
        stop = false;
    else
        stop = phase_stop_set(turn, phase) || (g_stop_phase_player == turn && g_stop_phase == phase);

    if (stop || kind < 0) {
        if (g_current_phase == 4 && outermost) {
            g_event_player = turn;
            reset_upkeep_costs();
        }
        bool offer_turn_player = true;
        for (int repeat = 0; repeat < OFFER_REPEAT_LIMIT; ++repeat) {
            if (offer_turn_player) {
                int r = 0;
                for (int again = 0; again < OFFER_REPEAT_LIMIT; ++again) {
                    g_ai_decision_parameter = turn_player_has_stop(turn, trigger);
                    g_response_processing_flags = turn == g_active_player ? 1 : (kind < 0 ? 2 : 0);
                    if (g_trigger_dispatch_depth <= 1) g_response_action_mask = -1;
                    g_spell_fizzled = 0;
                    g_activation_event_flags = 0;
                    r = process_response_actions(turn, text);
                    result = r;
                    if (r != 0) {
                        g_response_action_taken = 1;
                        if (turn == g_active_player && !duel_in_simulation()) drop_recorded_line = true;
                    }
                    const bool more = (r != 0 && deepest()) || ((g_activation_event_flags & 0x1) && outermost);
                    if (!more) break;
                }
                if (g_current_phase == 4 && outermost) {
                    g_event_player = other;
                    reset_upkeep_costs();
                }
            }
            g_response_processing_flags = turn == g_other_player ? 1 : (kind < 0 ? 2 : 0);
            if (g_trigger_dispatch_depth <= 1) g_response_action_mask = -1;
            g_spell_fizzled = 0;
            g_activation_event_flags = 0;
            if (!deepest()) break;
            const int kept_decision = g_ai_decision_parameter;
            const int kept_suppressed = g_phase_stop_suppressed;
            const int r = process_response_actions(other, text);
            g_ai_decision_parameter = kept_decision;
            g_phase_stop_suppressed = kept_suppressed;
            result = r;
            if (r == 0) break;
            g_response_action_taken = 1;
            if (duel_in_simulation() && turn == g_other_player &&
                !((g_activation_event_flags & 0x1) && outermost))
                break;
            offer_turn_player = true;
        }
    }

    --g_trigger_dispatch_depth;
    if (g_trigger_dispatch_depth == 0) {
        g_response_card_type_mask = -1;
        if (g_nested_trigger_depth == 0) {
            g_response_window_serial = 0;
            if (!duel_in_simulation()) g_phase_stop_suppressed = 0;
        }
    }
    g_response_action_mask = -1;
    g_ai_decision_parameter = saved_decision;
    g_affected_card_context_flags = saved_skippable;
    g_activation_event_flags = saved_activation_flags;
    g_trigger_condition = saved_trigger;
    g_current_action_event_code = saved_code;
    if (drop_recorded_line) g_ai_action_replay_available = 0;
    return result;
}

int process_response_actions(int player, const char* text)
{
    // The offer is the window's, about the card acted on last; a loop of it on an unchanged board is declined.
    const int64_t window = static_cast<int64_t>(g_current_action_event_code) << 32 |
                           static_cast<uint32_t>(g_trigger_condition);
    if (!duel_question_may_be_asked(player, DuelQuestion::Offer, window, g_selected_response_internal_card_id)) return 0;
    const int human = g_active_player;
    // The stop bytes are no part of the duel state the simulation restores: a trial leaves them alone.
    if (g_life[human] < 1 && !duel_in_simulation()) set_phase_acted_mark(g_current_player, g_current_phase);
    if (g_stop_phase_player == g_current_player && g_stop_phase == g_current_phase && !duel_in_simulation())
        g_phase_stop_suppressed = 0;
    const int may_stop = player_can_stop_at_phase(player, g_current_phase);

    const int saved_land_can_be_played = g_land_can_be_played;
    const int saved_event_player = g_event_player;
    const int saved_in_progress = g_response_selection_in_progress;
    g_event_player = player;
    g_response_selection_in_progress = 1;
    g_response_card_type_mask = g_response_action_mask & 0x30;
    g_response_action_selected = 0;
    ++g_response_window_depth;
    if (g_response_window_serial > g_response_window_depth) g_response_window_serial = 0;
    set_timing_masks();

    int result = 0;
    const bool trigger = trigger_offered();
    const bool immediate = duel_in_simulation() || g_ai_action_replay_available ||
                           (trigger && g_current_turn == g_other_player) ||
                           g_current_action_event_code == WINDOW_UPKEEP ||
                           (player == g_other_player && (g_land_can_be_played & TURN_REGENERATION_WINDOW));
    if (immediate) result |= act_on_immediate_choice(player);

    Survey survey = {0, -1, -1, 0};
    if (trigger && g_current_turn == human) survey_trigger_offer(survey, player);
    const bool nothing_found = survey.mandatory == 0 && survey.card == -1;
    if (!duel_in_simulation() && nothing_found && g_trigger_condition == TRIGGER_DRAW_STEP) {
        const uint8_t* draw_stop = phase_stop_byte(g_current_player, 10);
        if (draw_stop != nullptr && *draw_stop == 0) g_response_processing_flags = 0;
    }
    bool act = true;
    int act_card = -1;
    int act_owner = -1;
    if ((duel_in_simulation() && nothing_found) ||
        (nothing_found && !(survey.found & 0x2) &&
         (!(g_response_processing_flags & 0x1) || g_response_action_mask == 0))) {
        act_card = -1;
    } else {
        survey_human_cards(survey, player);
        act_card = survey.card;
        act_owner = survey.owner;
        // Only an optional action is ever asked about; mandatory ones are taken as they are.
        if (survey.found & 0x2) {
            const bool suppressed_pass = g_phase_stop_suppressed && !(survey.found & 0x2);
            const int allowed = (survey.found & 0x2) ? 0 : 1;
            const bool settle =
                !suppressed_pass && may_stop == 0 && (g_ai_decision_parameter == 0 || trigger) &&
                !(trigger && (survey.found & 0x2)) &&
                (g_affected_card_context_flags == 0 || !(survey.found & 0x6)) &&
                ((survey.mandatory <= allowed && !(survey.found & 0x4)) || should_skip_phase() ||
                 g_trigger_condition == TRIGGER_GRAVEYARD_ORDER ||
                 (act_card != -1 && g_response_window_serial == g_response_window_depth));
            // A human who passed a trigger offer while mandatory actions were pending is not asked again in
            // it: the repeated offer takes them as they are. Settling never applies to a trigger offer in which
            // the human has something it may do, and in the computer's turn every card of the human counts so;
            // asking again would repeat the question up to the offer's bound and leave, for one, a creature
            // killed in combat dying in play past the graveyard pass, where nothing could kill it again.
            const bool passed_with_mandatory = trigger && survey.mandatory > 0 && act_card != -1 &&
                                               g_response_window_serial == g_response_window_depth;
            if (suppressed_pass) {
                if (act_card != -1) g_response_action_selected = 1;
            } else if (settle || passed_with_mandatory) {
                g_response_action_selected = 1;
            } else if (duel_in_simulation()) {
                g_response_window_serial = 0;
            } else {
                char prompt[UI_MESSAGE_BUFFER_BYTES];
                format_response_prompt(prompt, sizeof(prompt), text);
                checked_sprintf(g_ui_message_buffer, sizeof(g_ui_message_buffer), "%s", prompt);
                g_phase_was_skipped = 1;
                g_response_window_serial = 0;
                int picked = -1;
                int owner = -1;
                const int status = ask_human(prompt, &picked, &owner);
                if (status == 0) {
                    act_card = picked;
                    act_owner = owner;
                } else {
                    g_activation_dispatch_flags &= ~0x2;
                    if (trigger) g_target_selection_status_code = 0;
                    act = false;
                    if (survey.mandatory > 0) {
                        g_response_window_serial = g_response_window_depth;
                        g_response_action_selected = 1;
                        g_phase_stop_suppressed = 1;
                    }
                }
            }
        }
    }
    if (act && act_card != -1 && duel_valid_card(act_owner, act_card))
        result |= act_on_card(player, act_owner, act_card);

    if (result == 0) g_response_card_type_mask = g_response_action_mask & 0x30;
    g_response_selection_in_progress = saved_in_progress;
    g_event_player = saved_event_player;
    g_land_can_be_played = saved_land_can_be_played;
    --g_response_window_depth;
    return result;
}

int choose_response_card(int player)
{
    const bool trigger = trigger_offered();
    int chosen = -1;
    int owner = -1;
    if (trigger && g_current_turn == g_other_player) {
        for (int p = 0; p < DUEL_PLAYERS && chosen == -1; ++p)
            for (int c = 0; c < g_active_cards_count[p]; ++c) {
                if (p == g_other_player && player == g_other_player && waiting_card_can_act(p, c, player)) {
                    g_activation_dispatch_flags |= 0x4;
                    ++g_duel_state_current_card;
                    chosen = c;
                    owner = p;
                    break;
                }
                if (may_still_act_on_trigger(p, c) && ask_wants_to_act(p, c, player) == 2) {
                    g_activation_dispatch_flags = 0x4;
                    chosen = c;
                    owner = p;
                    break;
                }
            }
    } else if ((g_response_processing_flags & 0x2) && player == g_other_player && g_response_action_mask != 0) {
        CardTargetPair candidates[DUEL_USABLE_SLOTS];
        int count = 0;
        for (int c = 0; c < g_active_cards_count[player] && chosen == -1; ++c) {
            if (global_card_instances[player][c].internal_card_id == -1) continue;
            const int type = get_card_response_action_type(player, c);
            if (type == 0) continue;
            if (type == 2) {
                chosen = c;
                owner = player;
                break;
            }
            candidates[count++] = CardTargetPair{player, c};
        }
        if (chosen == -1 && g_current_action_event_code == WINDOW_UPKEEP) {
            const int other = 1 - player;
            for (int c = 0; c < g_active_cards_count[other]; ++c) {
                if (global_card_instances[other][c].internal_card_id == -1) continue;
                if (get_card_response_action_type(other, c) == 2) {
                    chosen = c;
                    owner = other;
                    break;
                }
            }
        }
        if (chosen == -1) {
            // The choice among the candidates, with passing as one more choice (index count). Without a line
            // that names one, the computer does not answer: no search weighed the answer against passing.
            struct Offer {
                const CardTargetPair* candidates;
                int count;
            } offer{candidates, count};
            ComputerQuestion q;
            q.kind = COMPUTER_RESPONSE;
            q.options = count + 1;
            q.record_type = 4;
            q.search_pick = [](void*, int options) {
                int pick = options - 1;
                if (g_ai_trial_action_count == 0 || internal_rand(2) == 1) pick = internal_rand(options);
                if (g_ai_search_force_pass) {
                    pick = options - 1;
                    if (g_ai_search_force_pass == 1) g_ai_search_force_pass = -1;
                }
                return pick;
            };
            q.action_of = [](void* context, int answer) {
                const Offer* o = static_cast<const Offer*>(context);
                if (answer < 0 || answer >= o->count) return -1;
                const CardTargetPair pick = o->candidates[answer];
                const bool in_play = (global_card_instances[pick.player][pick.card].state & STATE_IN_PLAY) != 0;
                return pick.card | (pick.player == 1 ? 0x100 : 0) | (in_play ? 0x2000 : 0x1000);
            };
            q.best = [](void*, int options) { return options - 1; };
            q.context = &offer;
            const int choice = computer_choice(q);
            if (choice < count) {
                chosen = candidates[choice].card;
                owner = candidates[choice].player;
            }
        }
    }
    if (chosen == -1) return -1;
    note_chosen_card(owner, chosen);
    g_target_player_choice = owner;
    return chosen;
}

int get_card_response_action_type(int player, int card)
{
    if (!duel_valid_card(player, card)) return 0;
    const CardInstance& instance = global_card_instances[player][card];
    if (!valid_row(instance.internal_card_id)) return 0;
    const CardData& row = global_cards_data[instance.internal_card_id];
    const bool trigger = trigger_offered();
    const bool prevention_window = (g_land_can_be_played & TURN_PREVENTION_WINDOW) != 0;

    if (!(instance.state & STATE_IN_PLAY)) {
        if (instance.state & (STATE_ON_STACK | STATE_CAST)) return 0;
        if (trigger && !duel_row_behaviour_is(instance.internal_card_id, "card_206")) return 0;
        if (g_responses_interrupts_only && !(row.type & CARD_TYPE_INTERRUPT)) return 0;
        if (!(row.type & g_response_card_type_mask)) return 0;
        if (!can_pay_card_mana_cost(player, player, card)) return 0;
        if (prevention_window && !(row.flags & 0x1004) &&
            (g_current_action_event_code != WINDOW_SPELL_ON_STACK || !(row.flags & 0x2000)))
            return 0;
        if (player == g_other_player &&
            !(static_cast<uint8_t>(row.timing) & static_cast<unsigned>(g_response_activation_phase_mask)))
            return 0;
        if (dispatch_event_to_single_card(player, card, EVENT_CAN_CAST, 1 - player, -1) == 0) return 0;
        return 3;
    }

    if (instance.state & STATE_PHASED_OUT) return 0;
    if (trigger && waits_for_offered_trigger(player, card)) {
        if (g_current_turn != player || !waiting_card_can_act(player, card, player)) return 0;
        g_activation_dispatch_flags |= 0x4;
        ++g_duel_state_current_card;
        return 2;
    }
    if (trigger) {
        if ((instance.state & STATE_ACTED_IN_TRIGGER) || g_ai_search_result != 0) return 0;
        int answer = ask_wants_to_act(player, card, player);
        if (answer == 0) return 0;
        if (answer < 0 || answer > 30) answer = 30;
        g_activation_dispatch_flags |= 1 << answer;
        ++g_duel_state_current_card;
        return answer == 1 ? 3 : 2;
    }

    bool qualifies = false;
    if ((row.flags & ROW_FLAG_ACTIVATED_INSTANT) && !(instance.cost_flags & COST_UPKEEP_DUE) &&
        (g_response_card_type_mask & CARD_TYPE_INSTANT) &&
        (!g_responses_interrupts_only || (row.flags & ROW_FLAG_ACTIVATED_INTERRUPT)))
        qualifies = true;
    if ((row.flags & ROW_FLAG_ACTIVATED_INTERRUPT) && (g_response_card_type_mask & CARD_TYPE_INTERRUPT))
        qualifies = true;
    if (qualifies && prevention_window && !(row.flags & 0x1004))
        qualifies = g_current_action_event_code == WINDOW_SPELL_ON_STACK && (row.flags & 0x4000);
    const bool timing_allows =
        player == g_active_player ||
        (static_cast<uint8_t>(row.timing) & static_cast<unsigned>(g_response_source_phase_mask)) != 0;
    if (qualifies && timing_allows && !(instance.state & STATE_ON_STACK)) {
        g_activation_event_flags &= ~0x2;
        if (dispatch_event_to_single_card(player, card, EVENT_CAN_ACTIVATE, 1 - player, -1) != 0) {
            if (g_activation_event_flags & 0x2) {
                g_activation_dispatch_flags |= 0x4;
                return 2;
            }
            g_activation_dispatch_flags |= 0x2;
            return 3;
        }
    }
    if (g_current_action_event_code == WINDOW_UPKEEP) {
        const CardInstance& now = global_card_instances[player][card];
        if (now.cost_flags & COST_UPKEEP_DUE) {
            g_activation_dispatch_flags |= 0x4;
            g_activation_event_flags |= 0x3;
            return 2;
        }
        if ((now.cost_flags & (COST_UPKEEP_ON_STACK | COST_UNTAP_DUE | COST_UNTAP_PAID)) == COST_UNTAP_DUE &&
            player == g_event_player && can_pay_untap_cost(player, card)) {
            g_activation_dispatch_flags |= 0x2;
            return player == g_other_player ? 2 : 3;
        }
    }
    return 0;
}

void reset_upkeep_costs()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            CardInstance& instance = global_card_instances[p][c];
            if (!in_play_slot(p, c) || (instance.cost_flags & COST_UPKEEP_HANDLED)) continue;
            instance.cost_flags = 0;
            std::memset(instance.untap_cost, 0, sizeof(instance.untap_cost));
            std::memset(instance.upkeep_cost, 0, sizeof(instance.upkeep_cost));
            push_affected_card_stack();
            const int saved_trigger = g_trigger_condition;
            g_trigger_condition = -1;
            g_event_result = 0;
            g_affected_card_controller = p;
            g_affected_card = c;
            g_attacking_card_controller = 1 - p;
            g_attacking_card = -1;
            C_dispatch_event_raw(EVENT_DECLARE_UPKEEP_COST);
            C_dispatch_event_raw(EVENT_DECLARE_UNTAP_COST);
            g_trigger_condition = saved_trigger;
            pop_affected_card_stack();
        }
}

// ---- phase stops ------------------------------------------------------------------------------------------------

int should_skip_phase()
{
    if (two_machine_mode() || !marker_set() || duel_in_simulation()) return 0;
    if (marker_passes_through(trigger_offered())) return 1;
    clear_passed_marker();
    return 0;
}

int is_phase_stop_allowed_for_current_event()
{
    const int code = g_current_action_event_code;
    if ((code >= 106 && code <= 137) || (code >= 199 && code <= 207) || (code >= 210 && code <= 217) || code == 219 ||
        code == 220)
        return 0;
    if (code == WINDOW_DAMAGE_PREVENTION) return g_attacking_creature_count != 0 ? 1 : 0;
    return 1;
}

int player_can_stop_at_phase(int player, int phase)
{
    if (duel_in_simulation() || g_phase_stop_suppressed || !is_phase_stop_allowed_for_current_event() ||
        !g_phase_response_window_open)
        return 0;
    if (phase >= 2 && phase <= 5) phase = 4;
    if (phase >= 32 && phase <= 37) phase = 32;
    if (marker_set() || player == g_other_player) return phase == g_stop_phase ? 1 : 0;
    return phase_stop_set(g_current_player, phase) ? 1 : 0;
}

int can_stop_for_phase(int)
{
    const int turn = g_current_player;
    int stop = phase_stop_set(turn, g_current_phase) ||
                       (g_stop_phase_player == turn && g_stop_phase == g_current_phase)
                   ? 1
                   : 0;
    if (marker_set()) {
        if (marker_passes_through(trigger_offered())) return 0;
        clear_passed_marker();
    }
    return stop;
}

int prompt_stop_phase_anyway(int phase)
{
    if (duel_in_simulation()) return -1;
    const int turn = g_current_player;
    const bool marker_here = (g_stop_phase_player == turn && g_stop_phase == phase) ||
                             (g_previous_stop_phase_player == turn && g_previous_stop_phase == phase);
    if (!phase_stop_set(turn, phase) && !marker_here) return -1;
    int line;
    switch (phase) {
    case 1: line = 2; break;
    case 4: line = 1; break;
    case 10: line = 3; break;
    case 20: line = 4; break;
    case 25: line = 7; break;
    case 26:
    case 27: line = 8; break;
    case 31: line = 5; break;
    case 34: line = 6; break;
    default: line = 0; break;
    }
    prompt_player_for_stop_action(g_active_player, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_STOPANYWAY", line));
    return -1;
}

int prompt_player_for_stop_action(int player, const char* text)
{
    for (int question = 0; !duel_question_bound_reached(player, question, HUMAN_QUESTION_LIMIT); ++question) {
        clear_marker_of_running_turn();
        const int picked = select_card_for_action(player, player, player, 255, 0, text, 2);
        const int status = g_target_selection_status_code;
        if (status == -2) return -2;
        if (status == 0 && picked >= 0 && can_activate_mana_source_for_stop_prompt(g_target_player_choice, picked)) {
            activate_mana_source_card(g_target_player_choice, picked);
            // A source's use called off (its colour or its cost's card cancelled) costs nothing and answers nothing:
            // the stop asks again, as it does after a use that went through.
            if (g_spell_fizzled == 1) g_spell_fizzled = 0;
        }
    }
    return -2;
}

int contains_player_card_pair(const CardTargetPair* pairs, int count, int player, int card)
{
    if (pairs == nullptr) return 0;
    for (int i = 0; i < count; ++i)
        if (pairs[i].player == player && pairs[i].card == card) return 1;
    return 0;
}
