/*
 * Runs one player's turn as a small state machine in which the phases follow each other and a
 * nonzero answer from a phase ends the turn. The same phase code serves the real duel and the
 * computer's simulated tries; duel_in_simulation() keeps saving, stops and the screen out of the
 * latter. At the end of a simulated turn the position is scored, and the loop is sent back to the
 * main or discard phase for another pass. The phases talk through globals: the current phase, the
 * stop marker and its suppression, the response window flag and the search's counters. Their order
 * matters, since each phase sets up these globals for its own triggers and windows.
 */
#include "duel/duel_ai.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_handoff.h"
#include "duel/duel_turn.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/global_duel_ui_ids.h"
#include "data/global_other.h"
#include "data/savegame_files.h"
#include "duel/duel.h"
#include "duel/duel_ai.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_texts.h"
#include "win32/cheat_options.h"
#include "win32/clock.h"
#include "win32/winbase_compat.h"
#include "win32/winuser_pump.h"

int g_ai_decision_code = -1;
int g_duel_selected_player_card = -1;
int g_duel_selected_opponent_card = -1;
int g_duel_selection_pending = 0;
int g_ai_speculation_depth = 0;
int g_ai_score_baseline = 0;
int g_duel_winner = 0;
// Indexed by player, then colour; column 7 holds the total over the colours.
// rebuild_battlefield_summary fills both tables from scratch.
int g_creature_power_by_color[2][8];
int g_creature_toughness_by_color[2][8];
int g_face_ui_refresh_flags = 0;

namespace {

// Turn states of run_duel_turn.
constexpr int TURN_STATE_OVER = -1;
// The values of these states also arrive as saved resume codes through
// restore_duel_turn_resume_state, so renumbering them changes where a resumed turn begins.
constexpr int TURN_STATE_INIT = 0;
constexpr int TURN_STATE_FROM_MAIN = 1;
constexpr int TURN_STATE_FROM_START = 2;
constexpr int TURN_STATE_FROM_UNTAP = 3;
constexpr int TURN_STATE_FROM_UPKEEP = 4;
constexpr int TURN_STATE_FROM_DRAW = 5;
constexpr int TURN_STATE_REPLAY_MAIN = 6;
constexpr int TURN_STATE_REPLAY_DISCARD = 7;
constexpr int TURN_STATE_END = 8;
// Has no case in the switch of run_duel_turn, which turns it into TURN_STATE_FROM_START.
constexpr int TURN_STATE_NORMAL = 10;

// The state bits a turn start clears on the turn player's cards: summoning sickness, the combat marks,
// resolved-in-main and the action scan mark.
constexpr uint32_t TURN_START_CLEARED_STATE = 0x3840c;
// The bits every card loses at the end of a turn.
constexpr uint32_t TURN_END_CLEARED_STATE = 0x824d;
constexpr int HAND_LIMIT = 7;
constexpr int HUMAN_UNTAP_QUESTIONS = 64;
// Bounds the forced actions of one untap step, in case a card goes on answering that it must act.
constexpr int FORCED_UNTAP_ACTIONS = 300;
// Bounds how often the discard phase opens its response window again after a response.
constexpr int WINDOW_REPEATS = 64;
constexpr int THINKING_PUMP_MS = 15;
constexpr int CARD_ID_NO_UNTAP = 233;
constexpr int CARD_ID_NO_DISCARD = 140;

// 0 means that no pump has run yet, so the first call pumps at once.
uint64_t g_last_thinking_pump_ms = 0;

// Turns away the -1 of an empty slot as well as numbers beyond the table; needed before a row is
// used as an index.
bool valid_row(int internal_card_id)
{
    return internal_card_id >= 0 && internal_card_id < CARD_TABLE_ROWS;
}

bool slot_used(int player, int card)
{
    return global_card_instances[player][card].internal_card_id != -1;
}

int larger_card_count()
{
    return g_active_cards_count[0] > g_active_cards_count[1] ? g_active_cards_count[0] : g_active_cards_count[1];
}

const char* fe_phase_text(int line)
{
    return duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_CHECKFEPHASE", line);
}

// Broadcasts an event about (player, -1) with the answer preset: the raw walk with a subject set.
int broadcast_with_answer(int player, int event, int preset)
{
    push_affected_card_stack();
    g_affected_card_controller = player;
    g_affected_card = -1;
    g_attacking_card_controller = 1 - player;
    g_attacking_card = -1;
    // The preset is the answer when no card changes it: draw_phase passes 1 and so draws one card,
    // while discard_phase passes 0 and so keeps the hand limit.
    g_event_result = preset;
    C_dispatch_event_raw(event);
    // Read before the pop, so that restoring the outer context cannot alter what is returned.
    const int answer = g_event_result;
    pop_affected_card_stack();
    return answer;
}

void offer_trigger(int player, int trigger_code, int repeat_flag)
{
    dispatch_trigger(player, trigger_code, duel_trigger_name_text(trigger_code), repeat_flag);
}

void offer_trigger_to_both(int trigger_code, int repeat_flag)
{
    dispatch_trigger_twice_once_with_each_player_as_reason(g_current_player, trigger_code,
                                                           duel_trigger_name_text(trigger_code), repeat_flag);
}

// Damage prevention with the response processing flag raised during it.
void damage_prevention_step()
{
    // The earlier value is put back rather than 0, so a call made while the flag is already raised
    // leaves it raised.
    const int saved = g_response_processing_flags;
    g_response_processing_flags = 1;
    process_damage_prevention();
    g_response_processing_flags = saved;
}

// The stop suppression of a phase: 0 without a stop marker or with the marker on this phase of this player.
void suppress_unless_marker_here(int player, int phase)
{
    // A simulated turn leaves the suppression as it found it.
    if (duel_in_simulation()) return;
    // With the marker on the draw phase of player 0, the draw phase of player 0 gets 0 and the
    // phases of player 1 get 1.
    g_phase_stop_suppressed =
        (g_stop_phase == -1 || (g_stop_phase == phase && g_stop_phase_player == player)) ? 0 : 1;
}

int wants_to_act(int player, int card)
{
    return dispatch_event(player, card, EVENT_WANTS_TO_ACT);
}

// The cards that want to act in the untap step: those that must (2) and those that may (1).
struct UntapOffers {
    // Each list has room for the slots of both players, and a card enters at most one of them, so
    // a full table still fits.
    CardTargetPair required[2 * DUEL_USABLE_SLOTS];
    CardTargetPair offered[2 * DUEL_USABLE_SLOTS];
    int required_count = 0;
    int offered_count = 0;
};

// Starts both lists anew and looks at the cards of both players, since a card may want to act in
// the opponent's untap step too.
void survey_untap_offers(UntapOffers& offers)
{
    offers.required_count = offers.offered_count = 0;
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            if (!is_in_play(p, c)) continue;
            const int answer = wants_to_act(p, c);
            if (answer >= 2)
                offers.required[offers.required_count++] = {p, c};
            else if (answer == 1)
                offers.offered[offers.offered_count++] = {p, c};
        }
}

// Whether the untap step asks the turn player now: never in the simulation; in the computer's turn only for a
// stop; in the human's turn (unless the engine plays both sides) when two or more cards must act, one may, or
// a stop asks for it.
bool untap_step_asks(int player, const UntapOffers& offers)
{
    if (duel_in_simulation()) return false;
    if (player == g_other_player) return player_can_stop_at_phase(player, PHASE_UNTAP) != 0;
    if (g_duel_network_state) return false;
    // A single card that must act needs no question, because the forced loop in untap_phase_exe
    // acts for it. With two or more the player gets to choose which goes first.
    return offers.required_count >= 2 || offers.offered_count > 0 || player_can_stop_at_phase(player, PHASE_UNTAP) != 0;
}

// The untap step's questions: asked while the step asks (after each action the cards are surveyed again, and
// the question comes back only when something is still offered), until done. Leaves the last survey in offers.
void ask_untap_actions(int player, UntapOffers& offers)
{
    for (int question = 0; untap_step_asks(player, offers); ++question) {
        // A chooser that answers at once and never says done is let go: done is always a legal answer.
        if (duel_question_bound_reached(player, question, HUMAN_UNTAP_QUESTIONS)) return;
        reset_trigger_dispatch_state();
        int picked;
        // True when only a stop brought the question up and no card has anything to do.
        const bool nothing_offered = offers.required_count == 0 && offers.offered_count == 0;
        if (nothing_offered || player == g_other_player || g_duel_network_state) {
            // The stop is used up by this question. Which marker is cleared depends on whose turn
            // it is: the current one for g_active_player, the previous one otherwise. Left in
            // place, it could make the step ask again.
            if (player == g_active_player) {
                g_stop_phase = g_stop_phase_player = -1;
            } else {
                g_previous_stop_phase = g_previous_stop_phase_player = -1;
            }
            picked = select_card_for_action(player, player, player, 255, 0,
                                            duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_UNTAP", 1), 2);
            // Tells untap_phase_exe that the player has had the stop here, so it leaves out its
            // own prompt at the end of the phase.
            g_phase_was_skipped = 1;
        } else {
            picked = select_card_for_action(player, -1, player, 255, 0,
                                            duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_UNTAP", 0), 2);
        }
        // This status ends the questions. The offers keep their last survey, whose required count
        // decides whether the forced loop runs.
        if (g_target_selection_status_code == -2) return;
        // The lists hold cards of both players, so the owner is taken from the selection and not
        // assumed to be the turn player.
        const int owner = g_target_player_choice;
        if (picked >= 0 && duel_valid_card(owner, picked)) {
            const bool listed = contains_player_card_pair(offers.required, offers.required_count, owner, picked) ||
                                contains_player_card_pair(offers.offered, offers.offered_count, owner, picked);
            // A listed card acts. Another card of the turn player may still be used as a mana
            // source; a pick that is neither has no effect.
            if (listed)
                dispatch_event(owner, picked, EVENT_ACT_NOW);
            else if (owner == player && can_activate_mana_source_for_stop_prompt(owner, picked))
                activate_mana_source_card(owner, picked);
        }
        // An action can create or remove offers, so the old lists are not reused for the next
        // question.
        survey_untap_offers(offers);
    }
}

// Compares the card id stored in the row and not the row number, so each row that carries this id
// counts. The empty slot test has to come first because the id is looked up by row.
bool player_has_card_in_play(int player, int card_id)
{
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        if (instance.internal_card_id == -1 || !(instance.state & STATE_IN_PLAY)) continue;
        if (global_cards_data[instance.internal_card_id].card_id == card_id) return true;
    }
    return false;
}

// Counts what is neither in play nor on the stack. The human's draw placeholders are given
// STATE_IN_PLAY by draw_phase and are therefore left out.
int hand_size(int player)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        const CardInstance& instance = global_card_instances[player][c];
        if (instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_ON_STACK))) ++n;
    }
    return n;
}

// Frees the dynamic rows nothing holds any more.
void free_unused_dynamic_rows()
{
    for (int row = g_card_count; row < g_card_count + CARD_DYNAMIC_ROWS && row < CARD_TABLE_ROWS; ++row) {
        if (row < 0 || global_cards_data[row].card_id == -1) continue;
        bool held = false;
        for (int p = 0; p < DUEL_PLAYERS && !held; ++p)
            for (int c = 0; c < g_active_cards_count[p] && !held; ++c) {
                const CardInstance& instance = global_card_instances[p][c];
                if (instance.internal_card_id == -1) continue;
                // A row is held by a card that is that row now, and also by one that has it as its
                // base, which would otherwise lose the row it started from.
                if (instance.internal_card_id == row || instance.base_internal_card_id == row) held = true;
                // A card in play may keep a row number in scratch. A scratch value that merely
                // equals the number keeps the row as well, so doubt leads to keeping and not to
                // freeing.
                if ((instance.state & STATE_IN_PLAY) && instance.scratch == row) held = true;
            }
        if (!held) invalidate_dynamic_card_type(row);
    }
    // Free rows at the top are no longer counted as written: the computer's snapshots copy fewer.
    int written = g_dynamic_rows_written;
    // Only free rows at the very top are dropped; a free row below a held one stays counted. The
    // count is not lowered below CARD_SAVED_DYNAMIC_ROWS: five rows above that, with the top two
    // free, becomes three above.
    while (written > CARD_SAVED_DYNAMIC_ROWS && global_cards_data[CARD_FIRST_DYNAMIC_ROW + written - 1].card_id == -1)
        --written;
    set_dynamic_rows_written(written);
}

}  // namespace

// ---- the turn -----------------------------------------------------------------------------------------------------

void run_duel_turn(int player)
{
    // The player number indexes tables of two entries throughout the phases.
    if (player != 0 && player != 1) return;
    int state = TURN_STATE_INIT;
    int main_mode = MAIN_MODE_FRESH;
    int main_flag = 0;
    for (;;) {
        duel_pump_while_thinking();
        int step = state;
        // Only the first pass sets the turn up. Later passes come in with the state chosen by
        // ai_decision_phase, so a retry does not repeat init_turn or the resume test.
        if (state == TURN_STATE_INIT) {
            init_turn(player);
            state = restore_duel_turn_resume_state();
            step = state == TURN_STATE_NORMAL ? TURN_STATE_FROM_START : state;
        }
        // Each case runs its phase and falls through to the next one; a phase that answers 1 ends the turn.
        switch (step) {
        case TURN_STATE_FROM_START:
            if (TENTATIVE_start_turn(player)) return;
            [[fallthrough]];
        case TURN_STATE_FROM_UNTAP:
            if (untap_phase_exe(player)) return;
            [[fallthrough]];
        case TURN_STATE_FROM_UPKEEP:
            if (upkeep_phase(player)) return;
            [[fallthrough]];
        case TURN_STATE_FROM_DRAW:
            if (draw_phase(player)) return;
            [[fallthrough]];
        case TURN_STATE_FROM_MAIN:
        // A replay enters the main phase with main_mode and main_flag as ai_decision_phase left
        // them, and skips the phases before it.
        case TURN_STATE_REPLAY_MAIN:
            if (main_phase(player, main_mode, &main_flag)) return;
            if (discard_phase(player, 0)) return;
            // The mode applies to one pass through the main phase, so it is reset before the
            // turn's end may choose a new one.
            main_mode = MAIN_MODE_FRESH;
            [[fallthrough]];
        case TURN_STATE_END:
        end_of_turn:
            cleanup_phase(player);
            end_turn_phase(player);
            // Chooses what the loop does next: TURN_STATE_OVER leaves the function below, a replay
            // state starts another pass.
            if (ai_decision_phase(player, &state, &main_mode, &main_flag)) return;
            break;
        case TURN_STATE_REPLAY_DISCARD:
            // Here main_mode serves as the resumed flag. A search retry arrives with 1, which
            // keeps discard_phase from starting the search a second time.
            if (discard_phase(player, main_mode)) return;
            main_mode = MAIN_MODE_FRESH;
            goto end_of_turn;
        // Catches a resume code that names no case, so an unknown number ends the turn and the
        // loop cannot spin on it.
        default: state = TURN_STATE_OVER; break;
        }
        if (state == TURN_STATE_OVER) return;
    }
}

// Brings the tables that the phases rely on into a known state before the first phase. It must run
// before the resume state is read, because that step uses g_current_player.
void init_turn(int player)
{
    g_current_player = player;
    g_ai_decision_code = -1;
    ++g_duel_result;
    std::memset(g_damage_accumulators, 0, sizeof(g_damage_accumulators));
    reset_empty_card_original_ids();
    compact_timestamp_slots();
    // Keeps bits 0 and 2 of each stop setting and drops the rest: 7 becomes 5, and 2 becomes 0.
    for (auto& row : g_duel_phase_stop_settings.stops)
        for (uint8_t& stop : row) stop &= 5;
    refresh_ai_random_table();
    reassess_all_cards_and_mana();
    reset_stack_tracking_state();
    rebuild_battlefield_summary();
    // The count is the last used slot plus one, not the number of cards. With slots 0 and 4 filled
    // it is 5, so loops over it must expect empty slots in between.
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        int count = 0;
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c)
            if (slot_used(p, c)) count = c + 1;
        g_active_cards_count[p] = count;
    }
}

// Turns the saved mode code into the state the turn begins with. A code of 0 or more counts as a
// normal turn unless g_duel_use_previous_backdrop_colors is set.
int restore_duel_turn_resume_state()
{
    const int code = g_duel_ai_mode_state;
    if (code >= 0 && g_duel_use_previous_backdrop_colors == 0) return TURN_STATE_NORMAL;
    // Both values are cleared once read, so the next turn does not resume again.
    g_duel_ai_mode_state = 0;
    g_duel_use_previous_backdrop_colors = 0;
    if (code == -1 || code == -2) return TURN_STATE_FROM_MAIN;
    // Other codes are turn states already: 8, for example, goes straight to the end of the turn.
    // Only -10 has to work the place out from the saved phase.
    if (code != -10) return code;
    TENTATIVE_reassess_all_cards(0, 0);
    // Puts the stop marker on the phase being resumed. Cleanup is marked as the end of turn, which
    // is the phase cleanup_phase tests the marker against; the start of turn gets -1, which means
    // no marker.
    g_stop_phase_player = g_current_player;
    g_stop_phase = g_current_phase == PHASE_CLEANUP ? PHASE_END_OF_TURN
                                                     : (g_current_phase == PHASE_START_OF_TURN ? -1 : g_current_phase);
    switch (g_current_phase) {
    case PHASE_START_OF_TURN: return TURN_STATE_FROM_START;
    case PHASE_UNTAP: return TURN_STATE_FROM_UNTAP;
    case PHASE_UPKEEP: return TURN_STATE_FROM_UPKEEP;
    case PHASE_DRAW: return TURN_STATE_FROM_DRAW;
    case PHASE_MAIN: return TURN_STATE_REPLAY_MAIN;
    case PHASE_DISCARD: return TURN_STATE_REPLAY_DISCARD;
    case PHASE_CLEANUP: return TURN_STATE_END;
    // A saved phase outside the resume table has no resume point: the turn is over.
    default: return TURN_STATE_OVER;
    }
}

// Answers 1 when the turn is skipped, and run_duel_turn then returns before the untap phase.
int TENTATIVE_start_turn(int player)
{
    if (!duel_in_simulation()) TENTATIVE_savegame(0);
    if (!(g_land_can_be_played & TURN_SKIP_NEXT)) {
        reset_recorded_actions();
        g_current_phase = PHASE_START_OF_TURN;
        update_phase_display(player, PHASE_START_OF_TURN);
        g_spell_fizzled = 0;
        broadcast_with_answer(player, EVENT_START_OF_TURN, 0);
    }
    // Tested again because a card may set the skip while it answers the start of turn event; such
    // a skip still counts for this turn.
    if (!(g_land_can_be_played & TURN_SKIP_NEXT)) {
        g_duel_winner = 0;
        g_attacking_creature_count = 0;
        g_land_can_be_played &= ~TURN_LOW_BITS;
        // Goes over all usable slots and not just the active count, so stale bits in empty slots
        // go too.
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c)
            global_card_instances[player][c].state &= ~TURN_START_CLEARED_STATE;
        TENTATIVE_reassess_all_cards(0, 0);
        return 0;
    }
    // The skip is used up here, so it costs one turn only. The end of turn event is still sent,
    // for cards that wait for it.
    g_land_can_be_played &= ~TURN_SKIP_NEXT;
    broadcast_with_answer(player, EVENT_END_OF_TURN, 0);
    return 1;
}

// Works in three steps: mark the tapped cards, let cards act, then untap what is still marked.
int untap_phase_exe(int player)
{
    const int stops_untap = CardTypeFromID(CARD_ID_NO_UNTAP);
    // When this check finds the card, the phase is left before any global changes. The answer 0
    // lets the turn go on to upkeep.
    if (stops_untap != -1 &&
        real_target_available(nullptr, 0, player, 2, 2, 0x200, 0, 0, 0, 0, 0, 0, stops_untap, -1, -1, -1, 0, 0, 0))
        return 0;
    g_current_phase = PHASE_UNTAP;
    update_phase_display(player, PHASE_UNTAP);
    g_spell_fizzled = 0;
    g_phase_was_skipped = 0;
    g_phase_stop_suppressed = 0;
    g_phase_response_window_open = 1;
    g_ai_score_baseline = 0;

    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        CardInstance& instance = global_card_instances[player][c];
        if (!is_in_play(player, c) || !(instance.state & STATE_TAPPED)) continue;
        // Both low bits set means that the card will untap. A card that hears the event can clear
        // one of them: with 1 or 2 left, the test further down keeps it tapped.
        instance.untap_status = 3;
        dispatch_event(player, c, EVENT_ABOUT_TO_UNTAP);
    }

    UntapOffers offers;
    // The questions and forced actions come after the marking and before the untapping, so an
    // action can still change which cards untap.
    survey_untap_offers(offers);
    ask_untap_actions(player, offers);
    if (offers.required_count > 0) {
        for (int round = 0; round < FORCED_UNTAP_ACTIONS; ++round) {
            bool acted = false;
            // One card acts per round and the search then starts over from the first slot, since
            // the action may have moved cards or changed who must act. The loop ends with the
            // first round in which none does.
            for (int p = 0; p < DUEL_PLAYERS && !acted; ++p)
                for (int c = 0; c < g_active_cards_count[p] && !acted; ++c) {
                    if (!is_in_play(p, c) || wants_to_act(p, c) != 2) continue;
                    dispatch_event(p, c, EVENT_ACT_NOW);
                    acted = true;
                }
            if (!acted) break;
        }
    }

    for (int c = 0; c < g_active_cards_count[player]; ++c) {
        CardInstance& instance = global_card_instances[player][c];
        // The slot is tested again because its card may have left during the actions above.
        if (instance.internal_card_id == -1 || (instance.untap_status & 3) != 3) continue;
        instance.state &= ~STATE_TAPPED;
        dispatch_event_to_single_card(player, c, EVENT_UNTAPPED, 1 - player, -1);
    }
    // The marks are cleared in a loop of their own, so a card that hears EVENT_UNTAPPED still sees
    // the marks of the other cards.
    for (int c = 0; c < g_active_cards_count[player]; ++c)
        if (is_in_play(player, c)) global_card_instances[player][c].untap_status = 0;

    reassess_all_cards_and_mana();
    TENTATIVE_reassess_all_cards(0, 0);
    if (!g_phase_was_skipped) prompt_stop_phase_anyway(PHASE_UNTAP);
    // Comes before the end test, so that whatever it does to the players is seen by that test.
    resolve_mana_burn();
    return duel_phase_end_test();
}

// Runs in two parts: first the opening triggers under PHASE_UPKEEP_TRIGGERS with the response
// window closed, then the open window under PHASE_UPKEEP. The closing triggers come when the
// window is shut again.
int upkeep_phase(int player)
{
    g_ai_speculation_depth = 0;
    g_phase_was_skipped = 0;
    g_phase_response_window_open = 0;
    if (!duel_in_simulation()) {
        suppress_unless_marker_here(player, PHASE_UPKEEP);
        g_current_phase = PHASE_UPKEEP_TRIGGERS;
        update_phase_display(player, PHASE_UPKEEP_TRIGGERS);
    } else {
        g_current_phase = PHASE_UPKEEP_TRIGGERS;
    }
    g_spell_fizzled = 0;
    offer_trigger(player, TRIGGER_UPKEEP_BEGINS, 0);

    g_phase_response_window_open = 1;
    g_current_phase = PHASE_UPKEEP;
    // Clears the cost flags of the cards in play after the opening triggers, so the response
    // window starts with none set.
    clear_all_upkeep_flags();
    allow_response(WINDOW_KIND_PHASE, PHASE_UPKEEP, fe_phase_text(4), WINDOW_UPKEEP);
    g_phase_response_window_open = 0;
    offer_trigger_to_both(TRIGGER_UPKEEP_ENDS, 0);

    g_phase_stop_suppressed = 0;
    damage_prevention_step();
    g_ai_speculation_depth = 0;
    resolve_mana_burn();
    return duel_phase_end_test();
}

int draw_phase(int player)
{
    // The flag is cleared in the first draw phase whatever happens next. If the starting player
    // was chosen at random, that phase is left out entirely, its triggers and response window
    // included.
    if (g_first_turn_draw_pending) {
        g_first_turn_draw_pending = 0;
        if (g_starting_player_was_random) return 0;
    }
    g_current_phase = PHASE_DRAW;
    update_phase_display(player, PHASE_DRAW);
    g_spell_fizzled = 0;
    g_phase_was_skipped = 0;
    g_phase_response_window_open = 0;
    if (!duel_in_simulation()) {
        // The same rule as in suppress_unless_marker_here, written out: no marker gives 0, the
        // marker on this player's draw phase gives 0, and a marker elsewhere gives 1.
        if (g_stop_phase == -1)
            g_phase_stop_suppressed = 0;
        else if (g_stop_phase != PHASE_DRAW)
            g_phase_stop_suppressed = 1;
        else
            g_phase_stop_suppressed = g_stop_phase_player == player ? 0 : 1;
    }
    offer_trigger(player, TRIGGER_DRAW_STEP, 1);
    // Cards can change the number. A result of 0 or less draws nothing, as neither loop below runs
    // then.
    const int draws = broadcast_with_answer(player, EVENT_DRAW_COUNT, 1);
    if (player == g_other_player) {
        for (int i = 0; i < draws; ++i) draw_card_for_player(player);
    } else {
        // The human draws by clicking one card back per card to draw.
        for (int i = 0; i < draws; ++i) {
            const int slot = add_card_to_hand(player, g_draw_card_placeholder_internal_card_id);
            // A slot of -1 means that no placeholder was added and must not be used as an index.
            // The state bit keeps the placeholder out of hand_size.
            if (slot != -1) global_card_instances[player][slot].state |= STATE_IN_PLAY;
        }
        TENTATIVE_reassess_all_cards(0, 0);
    }
    g_phase_response_window_open = 1;
    g_phase_was_skipped = 0;
    allow_response(WINDOW_KIND_PHASE, PHASE_DRAW, fe_phase_text(5), PHASE_DRAW);
    g_phase_response_window_open = 0;
    // end_turn_phase zeroes these flags each turn, so the triggers are offered only if something
    // set the flag again.
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_PHASE_END_TRIGGERS)
        offer_trigger_to_both(TRIGGER_DRAW_ENDS, 1);
    g_phase_stop_suppressed = 0;
    resolve_mana_burn();
    return duel_phase_end_test();
}

// Opens the response window until nobody responds, then discards down to the hand limit. A nonzero
// resumed means that a search try re-enters the phase: the flags are kept and no new search is
// started.
int discard_phase(int player, int resumed)
{
    // Only the turn player's own copy counts. It skips the whole phase, the response window
    // included.
    if (player_has_card_in_play(player, CARD_ID_NO_DISCARD)) return 0;
    if (!resumed) {
        g_phase_was_skipped = 0;
        g_phase_response_window_open = 0;
        suppress_unless_marker_here(player, PHASE_DISCARD);
    }
    for (int round = 0; round < WINDOW_REPEATS; ++round) {
        if (!resumed && !duel_in_simulation() && player == g_active_player) {
            TENTATIVE_reassess_all_cards(0, 0);
            computer_search_start(3, 30);
        }
        // Code 3 is the decision that ai_decision_phase replays from this phase. The modifier goes
        // back to 0 so that a try is scored on its own discards and not on those of an earlier
        // one.
        if (g_ai_decision_code == 3) {
            reset_ai_search_trial_state();
            g_ai_modifier = 0;
        }
        g_current_phase = PHASE_DISCARD;
        update_phase_display(player, PHASE_DISCARD);
        g_spell_fizzled = 0;
        g_phase_response_window_open = 1;
        const int responded = allow_response(WINDOW_KIND_PHASE, PHASE_DISCARD, fe_phase_text(11), PHASE_DISCARD);
        g_phase_response_window_open = 0;
        // A response may have changed the position, so the window is offered again until a round
        // passes without one.
        if (responded == 0) break;
    }

    const bool simulating = duel_in_simulation();
    // In a simulation only g_other_player discards; the human's discard is not played out. Bit 2
    // of the player's effect flags lifts the discard altogether.
    if ((!simulating || player == g_other_player) && !(g_player_special_effect_flags[player] & 2)) {
        if (!simulating) g_phase_stop_suppressed = 0;
        int n = hand_size(player);
        // The adjustment applies to the computer's side only: 6 cards in hand and an adjustment of
        // 2 give 8, so one card is discarded.
        if (player == g_other_player) n += g_hand_count_adjustment;
        // A card lifts the hand limit by answering with anything other than 0.
        if (broadcast_with_answer(player, EVENT_HAND_LIMIT, 0) == 0) {
            while (n > HAND_LIMIT) {
                discard(player, 0, 1);
                // Each discard lowers the score of this try: 9 cards mean two discards and 48
                // points less, which steers the search towards lines that use cards up.
                if (simulating && player == g_other_player) g_ai_modifier -= 24;
                // Counted down here and not measured again, so the loop ends even if a discard
                // takes no card from the hand.
                --n;
            }
        }
    }
    if (g_battlefield_extra_ability_flags & BATTLEFIELD_PHASE_END_TRIGGERS)
        offer_trigger_to_both(TRIGGER_DISCARD_ENDS, 1);
    resolve_mana_burn();
    return duel_phase_end_test();
}

void cleanup_phase(int player)
{
    if (!duel_in_simulation()) {
        g_current_phase = PHASE_CLEANUP;
        update_phase_display(player, PHASE_CLEANUP);
        g_spell_fizzled = 0;
        g_phase_was_skipped = 0;
        g_phase_response_window_open = 0;
        // The marker for this part of the turn is kept under PHASE_END_OF_TURN, so that phase is
        // tested and not PHASE_CLEANUP.
        suppress_unless_marker_here(player, PHASE_END_OF_TURN);
    }
    const int other = 1 - player;
    // The limit is worked out anew on each pass, because an end of turn event can add cards. The
    // slot test inside keeps the index within the table.
    for (int c = 0; c < larger_card_count(); ++c) {
        // Slot by slot, the turn player's card hears the event before the opponent's card in the
        // same slot.
        for (int p : {player, other}) {
            if (c >= DUEL_USABLE_SLOTS || !is_in_play(p, c)) continue;
            // Damage goes before the event is sent, so the card already finds itself undamaged
            // when it handles it.
            global_card_instances[p][c].damage = 0;
            dispatch_event_to_single_card(p, c, EVENT_END_OF_TURN, 1 - p, -1);
        }
    }
    // This listener is a card row without a slot of its own, so the walk above does not reach it
    // and it is called directly; -1 means there is none.
    if (g_opponent_starting_card_id_2 != -1)
        duel_row_function(g_opponent_starting_card_id_2)(0, EXTRA_LISTENER_SLOT, EVENT_END_OF_TURN);
}

// Finishes triggers, deaths and damage before it clears the marks they may depend on. The clearing
// covers cards outside play as well.
void end_turn_phase(int player)
{
    (void)player;
    offer_trigger_to_both(TRIGGER_TURN_ENDS, 0);
    regenerate_or_graveyard_triggers();
    if (!duel_in_simulation()) g_phase_stop_suppressed = 0;
    process_damage_prevention();
    TENTATIVE_reassess_all_cards(0, 0);
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            CardInstance& instance = global_card_instances[p][c];
            if (instance.internal_card_id == -1) continue;
            instance.state &= ~TURN_END_CLEARED_STATE;
            instance.combat_link = 255;
            instance.damage = 0;
        }
    // Freed last, when the effects that end with the turn have had their chance to let go of their
    // rows.
    free_unused_dynamic_rows();
    // The draw and discard phases read these flags, so they are dropped only now that the turn's
    // phases are over.
    g_battlefield_extra_ability_flags = 0;
}

// Has two ways through. In a simulation with a decision pending it scores the try, keeps the best
// one and names the state to replay from. Otherwise it plays the real end of turn and leaves the
// state at TURN_STATE_OVER.
int ai_decision_phase(int player, int* turn_state, int* main_mode, int* main_flag)
{
    *turn_state = TURN_STATE_OVER;
    if (duel_in_simulation() && g_ai_decision_code != -1) {
        duel_pump_while_thinking();
        // The evaluation counts the human's untapped lands as what the human could still spend.
        const int other = 1 - player;
        int saved_pool[MANA_POOL_SLOTS];
        // The pool is borrowed for the evaluation only and must be put back before the mana is
        // reassessed below.
        std::memcpy(saved_pool, g_special_mana_pool[other], sizeof(saved_pool));
        for (int k = 0; k < MANA_POOL_SLOTS; ++k) g_special_mana_pool[other][k] = g_basiclandtypes_controlled[other][k];
        broadcast_with_answer(player, EVENT_SIMULATED_TURN_END, 0);
        // Only the cards of player 1 are asked, the side for which the score is worked out.
        for (int c = 0; c < g_active_cards_count[1]; ++c) {
            const int row = global_card_instances[1][c].internal_card_id;
            if (valid_row(row)) duel_row_function(row)(1, c, EVENT_AI_EVALUATION);
        }
        process_damage_prevention();
        regenerate_or_graveyard_triggers();
        std::memcpy(g_special_mana_pool[other], saved_pool, sizeof(saved_pool));
        reassess_all_cards_and_mana();

        const int score = g_ai_modifier + ai_opinion_of_gamestate(1);
        // Set when player 1 is still alive at the end of this try. It also shortens the time cap
        // below from 200 to 50.
        if (g_life[1] > 0) g_ai_search_flags |= 4;
        if (g_reveal_all_world_info) show_ai_action_log_dialog(0, score);
        // Static, because the tries of one search are separate calls. It holds the flags that go
        // with the best try so far; the first try sets it in any case.
        static int remembered_search_flags = 0;
        if (g_ai_search_try_count == 0) remembered_search_flags = g_ai_search_flags;
        // An equal score does not replace the best one, so the earliest of several equal lines is
        // kept. The cursor must be at 0, and it is reset only after this test.
        if (score > g_ai_search_best_score && g_recorded_action_cursor == 0) {
            g_ai_search_best_score = score;
            save_recorded_ai_actions();
            remembered_search_flags = g_ai_search_flags;
        }
        if (g_ai_search_target_depth == 999) g_ai_search_target_depth = -1;
        g_ai_search_force_pass = 0;
        *main_flag = 0;
        g_recorded_action_cursor = 0;

        const int elapsed = get_ai_search_elapsed_time();
        const int half_limit = g_ai_search_time_limit / 2;
        // A negative difficulty counts as 0, which asks for 25 tries; difficulty 2 asks for 75.
        const int d = g_valdrenne_difficulty < 0 ? 0 : g_valdrenne_difficulty;
        const int time_cap = (g_ai_search_flags & 4) ? 50 : 200;
        // Half the time limit must have passed in any case. After that, enough tries or the time
        // cap ends the search: with a half limit of 40, difficulty 2 and a cap of 200, a search at
        // 60 goes on until it has made 75 tries. With the world info revealed, it also needs at
        // least 51.
        if (elapsed > half_limit && (g_ai_search_try_count >= 25 * d + 25 || elapsed > time_cap) &&
            !(g_reveal_all_world_info && g_ai_search_try_count < 51)) {
            char line[128];
            std::snprintf(line, sizeof(line), "phase: %3d num tries: %4d mtime %4d calls %d\n", g_ai_response_state,
                          g_ai_search_try_count, half_limit, g_affected_card_context_index);
            // Every search of a duel ends here: a player's terminal is no place for these figures.
            if (valdrenne_cheat_enabled(AI_SEARCH_LOG_SWITCH)) OutputDebugStringA(line);
            if (g_reveal_all_world_info) show_ai_action_log_dialog(1, g_ai_search_best_score);
            stop_ai_search();
            // Puts back the flags of the best try, since the last one played may have been worse.
            g_ai_search_flags = remembered_search_flags;
        }
        ++g_ai_search_try_count;
        const bool after_combat = (g_land_can_be_played & TURN_COMBAT_DAMAGE_DEALT) != 0;
        // Reached both when the search goes on and when it has just been stopped. The decision
        // code says which phase the choice belongs to and so where play re-enters.
        switch (g_ai_decision_code) {
        case 1:
            g_current_phase = (g_land_can_be_played & TURN_COMPUTER_AFTER_COMBAT) ? PHASE_MAIN_AFTER_COMBAT : PHASE_MAIN;
            *main_mode = 1;
            *turn_state = TURN_STATE_REPLAY_MAIN;
            break;
        case 2:
        case 5:
        case 6:
        case 8:
            // These decisions re-enter through the main phase too; the code itself is passed on as
            // the mode and tells main_phase which one to take up.
            g_current_phase = PHASE_COMBAT_DAMAGE;
            *main_mode = g_ai_decision_code;
            *turn_state = TURN_STATE_REPLAY_MAIN;
            break;
        case 3:
            *main_mode = 1;
            *turn_state = TURN_STATE_REPLAY_DISCARD;
            break;
        case 4:
        case 7:
            g_current_phase = after_combat ? PHASE_MAIN_AFTER_COMBAT : PHASE_MAIN;
            *main_flag = 0;
            *main_mode = g_ai_decision_code;
            *turn_state = TURN_STATE_REPLAY_MAIN;
            break;
        // A code without a replay point leaves TURN_STATE_OVER in place, and the ordinary end of
        // turn follows.
        default: break;
        }
        if (*turn_state != TURN_STATE_OVER) return 0;
    }
    g_current_phase = PHASE_END_OF_TURN;
    prompt_stop_phase_anyway(PHASE_END_OF_TURN);
    resolve_mana_burn();
    if (duel_phase_end_test()) return 1;
    // The marker has been reached, so it is removed; otherwise the next turn would still run with
    // its stops suppressed by it.
    if (g_stop_phase == PHASE_END_OF_TURN && g_stop_phase_player == g_current_player)
        g_stop_phase = g_stop_phase_player = -1;
    should_skip_phase();
    if (!duel_in_simulation()) duel_screen()->play_sound_effect(5);
    return 0;
}

// ---- display and tests ----------------------------------------------------------------------------------------

void update_phase_display(int player, int phase)
{
    // Simulated phases must not show on the screen. The fizzle mark is reset in both cases.
    if (!duel_in_simulation()) duel_screen()->update_duel_selection_display_if_human(player, phase);
    g_spell_fizzled = 0;
}

// Despite their names, the first two globals receive the player and the phase, and the third the
// number of attacking creatures.
void update_duel_selection_display(int player, int phase)
{
    g_duel_selected_player_card = player;
    g_duel_selected_opponent_card = phase;
    g_duel_selection_pending = g_attacking_creature_count;
}

// The common last step of the phases: a nonzero answer makes run_duel_turn return.
int duel_phase_end_test()
{
    return check_duel_finished();
}

void duel_pump_while_thinking()
{
    if (!duel_in_simulation()) return;
    const uint64_t now = valdrenne_clock_ms();
    // Pumps at most about once per 15 ms, so a long search keeps handling window messages without
    // spending its time on them.
    if (g_last_thinking_pump_ms == 0 || now - g_last_thinking_pump_ms > THINKING_PUMP_MS) {
        valdrenne_win32_pump(0);
        g_last_thinking_pump_ms = now;
    }
}

// ---- turn-start routines ----------------------------------------------------------------------------------------

void clear_all_upkeep_flags()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < g_active_cards_count[p]; ++c)
            if (is_in_play(p, c)) global_card_instances[p][c].cost_flags = 0;
}

void reset_recorded_actions()
{
    g_recorded_action_count = 0;
    g_recorded_action_codes[0] = 99;
}

// The first entry is set to -1 along with the size, so a reader that looks at it without checking
// the size finds no card.
void reset_stack_tracking_state()
{
    g_stack_size = 0;
    global_stack_cards[0].player = global_stack_cards[0].card = -1;
}

// An empty slot must not go on naming the base row of the card that left it.
void reset_empty_card_original_ids()
{
    for (int p = 0; p < DUEL_PLAYERS; ++p)
        for (int c = 0; c < DUEL_USABLE_SLOTS; ++c)
            if (global_card_instances[p][c].internal_card_id == -1) global_card_instances[p][c].base_internal_card_id = -1;
}

void refresh_ai_random_table()
{
    refill_ai_random_table();
    clear_face_ui_refresh_flags();
}

void clear_face_ui_refresh_flags()
{
    g_face_ui_refresh_flags = 0;
}

// Counts everything again from zero, so it can be called at any time without adding to old
// figures. It relies on g_active_cards_count covering the used slots.
void rebuild_battlefield_summary()
{
    std::memset(g_creature_power_by_color, 0, sizeof(g_creature_power_by_color));
    std::memset(g_creature_toughness_by_color, 0, sizeof(g_creature_toughness_by_color));
    std::memset(g_ai_mana_demand_by_color, 0, sizeof(g_ai_mana_demand_by_color));
    std::memset(g_duel_summary, 0, sizeof(g_duel_summary));
    g_duel_summary[0] = g_life[0];
    g_duel_summary[1] = g_life[1];
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        g_card_types_in_play[p] = 0;
        g_graveyard_card_types[p] = 0;
        for (int c = 0; c < g_active_cards_count[p]; ++c) {
            const CardInstance& instance = global_card_instances[p][c];
            const int row = instance.internal_card_id;
            if (!valid_row(row)) continue;
            const uint8_t type = global_cards_data[row].type;
            if (is_in_play(p, c)) {
                // A mask of the types present, not a count: two creatures set the same bit once.
                g_card_types_in_play[p] |= type;
                if (type & CARD_TYPE_CREATURE) {
                    const int color = single_color_test_bit_to_color_t(instance.color);
                    const int power = C_get_abilities(p, c, EVENT_POWER, -1);
                    const int toughness = C_get_abilities(p, c, EVENT_TOUGHNESS, -1);
                    // A 2/3 creature adds 2 to its colour's power and to column 7, and 3 to the
                    // same two columns of toughness.
                    g_creature_power_by_color[p][color] += power;
                    g_creature_power_by_color[p][7] += power;
                    g_creature_toughness_by_color[p][color] += toughness;
                    g_creature_toughness_by_color[p][7] += toughness;
                    ++g_duel_summary[SUMMARY_CREATURES + p];
                }
                // Not an either-or: a card that is both creature and artifact is counted under
                // both headings.
                if (type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + p];
                if (type & CARD_TYPE_ENCHANTMENT) ++g_duel_summary[SUMMARY_ENCHANTMENTS + p];
            } else if (!(instance.state & (STATE_IN_PLAY | STATE_PHASED_OUT))) {
                // Unlike hand_size, this does not leave out a card that is on the stack.
                ++g_duel_summary[SUMMARY_HAND + p];
            }
        }
        // The graveyard list ends at the first -1, or at DUEL_ZONE_ENTRIES when it is full.
        for (int i = 0; i < DUEL_ZONE_ENTRIES && global_graveyard_slots[p][i] != -1; ++i)
            if (valid_row(global_graveyard_slots[p][i]))
                g_graveyard_card_types[p] |= global_cards_data[global_graveyard_slots[p][i]].type;
    }
}
