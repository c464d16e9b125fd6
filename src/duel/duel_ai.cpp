#include "duel/duel_ai.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_kill.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_turn.h"
#include "win32/clock.h"

int g_ai_search_best_score = -9999;
int g_ai_search_time_limit = 0;
int g_ai_trace_enabled = 0;
int g_ai_search_try_count = 0;
int g_ai_search_force_pass = 0;
int g_ai_search_target_depth = -1;
int ai_search_candidate_offset = 0;
int g_ai_land_score_modifier = 2;
int g_ai_response_state = 0;
int g_ai_side_scores[2] = {0, 0};
int ai_castable_phase_mask = 0;
int ai_activatable_phase_mask = 0;
int g_ai_trial_action_count = 0;
int g_nested_trigger_stack[AI_TRIAL_CHOSEN_CARDS] = {};
int g_ai_action_score_table[AI_TRIAL_CHOSEN_CARDS] = {};
int g_ai_kept_line_trial = -1;

namespace {

// 1 from the snapshot of a search until the real play after it has restored it: a trial reset restores
// only while a search holds a snapshot, so a computer side played without a search never rewinds the duel.
bool g_search_snapshot_armed = false;
// The search flags of the best line of the damage-prevention search.
int g_prevention_remembered_flags = 0;

// The person's wait the searches share: duel_questions_answered() when it began (-1 before the first search),
// the time its searches that ended took, and the start of the search under way.
int g_wait_answers = -1;
uint64_t g_wait_thought_ms = 0;
uint64_t g_search_started_ms = 0;

// The time the search under way has thought (0 on a clock set back since it started).
uint64_t search_thought_ms(uint64_t now)
{
    return now > g_search_started_ms ? now - g_search_started_ms : 0;
}

bool person_wait_spent(uint64_t now)
{
    return g_wait_thought_ms + search_thought_ms(now) >= static_cast<uint64_t>(AI_PERSON_WAIT_BUDGET_MS);
}

AiSearchObserver g_search_observer = nullptr;
void* g_search_observer_context = nullptr;
// The last finished search, until the next one starts and tells how far its kept line was played.
bool g_kept_line_pending = false;
AiSearchReport g_last_search{};

int kept_line_entries()
{
    int n = 0;
    while (n < AI_RECORDED_ACTIONS && g_recorded_action_codes[n] != AI_LINE_END) ++n;
    return n;
}

void report_search_finished()
{
    if (g_search_observer == nullptr) return;
    AiSearchReport report{};
    report.decision_code = g_ai_decision_code;
    report.trials = g_ai_search_try_count;
    report.kept_trial = g_ai_kept_line_trial;
    report.kept_entries = g_ai_action_replay_available ? kept_line_entries() : 0;
    report.elapsed_ms =
        static_cast<int>(static_cast<uint32_t>(valdrenne_clock_ms()) - static_cast<uint32_t>(g_ai_trace_enabled));
    report.replayed_entries = -1;
    report.difficulty = g_valdrenne_difficulty;
    g_search_observer(g_search_observer_context, &report);
    g_last_search = report;
    g_kept_line_pending = true;
}

void report_kept_line_played()
{
    if (!g_kept_line_pending) return;
    g_kept_line_pending = false;
    if (g_search_observer == nullptr) return;
    AiSearchReport report = g_last_search;
    report.replayed_entries = g_recorded_action_count;
    g_search_observer(g_search_observer_context, &report);
}

constexpr int UI_TICK_MS = 33;
constexpr int CHOICE_DRAW_LIMIT = 64;

int difficulty()
{
    return g_valdrenne_difficulty < 0 ? 0 : g_valdrenne_difficulty;
}

const CardData* row_of(const CardInstance& instance)
{
    const int row = instance.internal_card_id;
    return row >= 0 && row < CARD_TABLE_ROWS ? &global_cards_data[row] : nullptr;
}

// A card in the hand: a live instance neither in play, tapped nor on the stack.
bool in_hand(const CardInstance& instance)
{
    return instance.internal_card_id != -1 && !(instance.state & (STATE_IN_PLAY | STATE_TAPPED | STATE_ON_STACK));
}

int clamp_int(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

int recorded_target_of(int player, int card, bool in_play)
{
    // A permanent activated is marked 0x1000 + 0x1000.
    return ((card & 0xff) | (player == 1 ? AI_TARGET_PLAYER1 : 0)) + AI_TARGET_FROM_HAND +
           (in_play ? AI_TARGET_FROM_HAND : 0);
}

void record_entry(int target, int type, int code)
{
    g_ai_recorded_action = target;
    g_ai_recorded_action_type = type;
    g_ai_recorded_choice = code;
    record_ai_action_selection();
}

// ---- the land play ------------------------------------------------------------------------------------------------------
// The land the computer plays now (its slot), or -1 when it plays none and goes on to its other cards.
int choose_land_to_play(int p)
{
    if (g_land_can_be_played & TURN_LAND_PLAYED) return -1;
    if (g_duel_summary[SUMMARY_HAND + p] + g_hand_count_adjustment <= 0) return -1;
    const bool simulating = duel_in_simulation();

    int counted_types = CARD_TYPE_CREATURE;
    for (int c = 0; c < g_active_cards_count[p]; ++c) {
        const CardInstance& instance = global_card_instances[p][c];
        const CardData* row = row_of(instance);
        if (row != nullptr && (row->type & CARD_TYPE_CREATURE) && (instance.state & STATE_IN_PLAY) &&
            !(instance.state & STATE_PHASED_OUT)) {
            counted_types |= 0x7c;
            break;
        }
    }
    int hand = 0;
    int spare = 0;
    bool land_in_hand = false;
    int land_colours = 0;
    bool colourless = false;
    for (int c = 0; c < g_active_cards_count[p]; ++c) {
        const CardInstance& instance = global_card_instances[p][c];
        const CardData* row = row_of(instance);
        if (row == nullptr || !in_hand(instance)) continue;
        ++hand;
        if (row->generic_cost == -1) spare += 99;
        if (!(row->type & CARD_TYPE_LAND)) continue;
        land_in_hand = true;
        if (instance.mana_color != 0) ++spare;
        land_colours |= row->colors;
        if (row->colors == 0) colourless = true;
    }
    if (!land_in_hand) return -1;

    const int lands_in_play = g_basiclandtypes_controlled[p][7];
    int exact = 0;
    int short_colours = 0;
    for (int c = 0; c < g_active_cards_count[p]; ++c) {
        const CardInstance& instance = global_card_instances[p][c];
        const CardData* row = row_of(instance);
        if (row == nullptr || !in_hand(instance) || !(row->type & counted_types)) continue;
        for (int i = COLOR_BLACK; i <= COLOR_WHITE; ++i) {
            const int bit = 1 << i;
            if (!(row->colors & bit)) continue;
            const int have = g_basiclandtypes_controlled[p][i] + 1;
            const int need = row->colored_cost;
            if (have == need) exact |= bit;
            const int generic = row->generic_cost < 0 ? -row->generic_cost : row->generic_cost;
            if (generic + need <= lands_in_play) {
                if (have < need) short_colours |= bit;
            } else {
                short_colours = 255;
            }
        }
    }

    int best = land_colours;
    int deficit = 999;
    if (land_colours & 0x1) {
        const int d = g_basiclandtypes_controlled[p][0] - g_ai_mana_demand_by_color[p][0];
        deficit = d < 999 ? d : 999;
        if (d < 999) best = 1;
    }
    for (int i = COLOR_BLACK; i <= COLOR_WHITE; ++i) {
        if (!(land_colours & (1 << i))) continue;
        const int d = g_basiclandtypes_controlled[p][i] - g_ai_mana_demand_by_color[p][i];
        if (d < deficit) {
            best = 1 << i;
            if (i != COLOR_WHITE) deficit = d;
        }
    }

    int choice = -1;
    bool recorded_case = false;
    if (land_colours == 0) {
        // Any land may be played; outside the simulation the entry the trial recorded is read past.
        choice = AI_LINE_END;
        if (!simulating && colourless) replay_ai_action_selection();
    } else {
        recorded_case = true;
        int wanted = short_colours;
        for (int i = 0; i <= COLOR_WHITE; ++i)
            if (g_ai_mana_demand_by_color[p][i] > 0) wanted |= 1 << i;
        const int candidates = (wanted & land_colours) != 0 ? (wanted & land_colours) : best;
        const int exact_lands = exact & land_colours;
        const int allowed = exact_lands != 0 ? exact_lands : candidates;
        if (simulating) {
            int colour = -1;
            if (exact_lands != 0 || !colourless) {
                // Drawn until its colour is allowed; the draws are bounded, then the lowest allowed colour.
                colour = -1;
                for (int draw = 0; draw < CHOICE_DRAW_LIMIT && colour == -1; ++draw) {
                    const int index = internal_rand(7);
                    if (allowed & (1 << index)) colour = index;
                }
                for (int index = 0; colour == -1 && index < 7; ++index)
                    if (allowed & (1 << index)) colour = index;
            }
            g_ai_recorded_action = -1;
            g_ai_recorded_choice = colour;
            choice = colour;
            if (internal_rand(4) == 0 && g_ai_search_force_pass == 0) choice = -2;
            if (exact == 0 && wanted == 0 && !colourless && hand < 7 && lands_in_play - spare > 3) choice = -2;
        } else {
            choice = replay_ai_action_selection();
        }
    }

    // The land of the chosen colour: the last such land that is not a basic land, else the first.
    int first = -1;
    int last_special = -1;
    for (int c = 0; c < g_active_cards_count[p]; ++c) {
        const CardInstance& instance = global_card_instances[p][c];
        const CardData* row = row_of(instance);
        if (row == nullptr || !in_hand(instance) || !(row->type & CARD_TYPE_LAND)) continue;
        bool qualifies = land_colours == 0;
        if (choice == -1 && instance.mana_color == 0) qualifies = true;
        if (choice >= 0 && choice < 8 && (instance.mana_color & (1 << choice))) qualifies = true;
        if (!qualifies) continue;
        if (first == -1) first = c;
        if (instance.internal_card_id > 4) last_special = c;
    }
    const int land = last_special != -1 ? last_special : first;

    if (simulating && (recorded_case || colourless)) {
        const int target = (choice == -2 || land == -1) ? -1 : recorded_target_of(p, land, false);
        // A choice of "any land" is recorded as -1: the end code in the line would cut off every later entry.
        record_entry(target, 1, choice == AI_LINE_END ? -1 : choice);
        if (choice != -2 && land != -1) note_ai_trial_chosen_card(p, land);
    }
    if (choice == -2) {
        g_land_can_be_played |= TURN_LAND_PLAYED;
        return -1;
    }
    return land;
}

void set_phase_masks()
{
    const int phase = g_current_phase;
    if (phase == PHASE_DISCARD) {
        ai_castable_phase_mask = 15;
        ai_activatable_phase_mask = 0xf0;
    } else if (phase < PHASE_DECLARE_ATTACKERS) {
        ai_castable_phase_mask = 1;
        ai_activatable_phase_mask = 0x10;
    } else if (phase <= PHASE_AFTER_ATTACK) {
        ai_castable_phase_mask = 2;
        ai_activatable_phase_mask = 0x20;
    } else if (phase < PHASE_MAIN_AFTER_COMBAT) {
        ai_castable_phase_mask = 4;
        ai_activatable_phase_mask = 0x40;
    } else {
        ai_castable_phase_mask = 8;
        ai_activatable_phase_mask = 0x80;
    }
}

// The cards the computer may play now, in slot order; answers their number.
int collect_main_phase_candidates(int p, int* candidates)
{
    int n = 0;
    for (int c = 0; c < g_active_cards_count[p] && c < DUEL_USABLE_SLOTS; ++c) {
        const CardInstance& instance = global_card_instances[p][c];
        const CardData* row = row_of(instance);
        if (row == nullptr) continue;
        const int timing = static_cast<uint8_t>(row->timing);
        if (in_hand(instance)) {
            if (!(timing & ai_castable_phase_mask) || !(row->type & 0x7e)) continue;
            if (!can_pay_card_mana_cost(p, p, c)) continue;
            if ((row->type & (CARD_TYPE_ENCHANTMENT | CARD_TYPE_SORCERY | CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT)) &&
                dispatch_event_to_single_card(p, c, EVENT_CAN_CAST, 1 - p, -1) == 0)
                continue;
            candidates[n++] = c;
        } else if ((instance.state & STATE_IN_PLAY) && !(instance.state & STATE_PHASED_OUT)) {
            if (instance.state & (STATE_ATTACKING | STATE_TAPPED | STATE_ON_STACK)) continue;
            if ((row->flags & 0x1003) == 0x1000 || !(timing & ai_activatable_phase_mask)) continue;
            if (dispatch_event_to_single_card(p, c, EVENT_CAN_ACTIVATE, 1 - p, -1) == 0) continue;
            candidates[n++] = c;
        }
    }
    return n;
}

// The main-phase choice of the real play: the entries the kept line holds for it.
int replayed_choice(int n)
{
    int cursor = g_recorded_action_count;
    int code = cursor >= 0 && cursor < AI_RECORDED_ACTIONS ? g_recorded_action_codes[cursor] : AI_LINE_END;
    int choice = AI_LINE_END;
    if (code != AI_LINE_END) {
        // The code holds the flags as they stood at this choice of the trial, before its attack flipped the
        // plan bit: the real attack must band (or not) as the attack that was scored.
        g_ai_search_flags = code;
        if (g_ai_kept_attack_plan != -1)
            g_ai_search_flags = (code & ~AI_SEARCH_BANDING_PLAN) | g_ai_kept_attack_plan;
        ++cursor;
        choice = cursor < AI_RECORDED_ACTIONS ? g_recorded_action_codes[cursor] : AI_LINE_END;
    }
    g_ai_recorded_action = cursor < AI_RECORDED_ACTIONS ? g_recorded_action_targets[cursor] : -1;
    if (choice != AI_LINE_END && cursor < AI_RECORDED_ACTIONS) ++cursor;
    g_recorded_action_count = cursor;
    if (choice < 0 || choice > n) choice = n;
    return choice;
}

// The main-phase choice of a trial: at random, or along the systematic walk.
int trial_choice(int n)
{
    const int d = difficulty();
    if (g_ai_search_best_score == -9999) g_ai_search_flags = 0;
    if (g_ai_search_try_count == 25 && n < 3) g_ai_search_flags |= 0x1;
    record_entry(g_ai_recorded_action, g_ai_recorded_action_type, g_ai_search_flags);

    const int k = g_recorded_action_count;
    int choice = n;
    if (g_ai_search_target_depth == -1 || g_ai_search_force_pass != 0) {
        choice = internal_rand(n + 1);
        if (g_ai_search_force_pass != 0) choice = n;
        if (g_ai_search_force_pass == 1) {
            g_ai_search_time_limit = (d + 1) * clamp_int((n + 1) * (n + 1), 10, 20) * 5;
            g_ai_search_force_pass = -1;
        }
    } else {
        bool from_kept_line = k < g_ai_search_target_depth;
        if (k == g_ai_search_target_depth || (ai_search_candidate_offset == 0 && g_ai_search_target_depth < k)) {
            if (ai_search_candidate_offset < n) {
                g_ai_search_target_depth = k;
                choice = ai_search_candidate_offset++;
            } else {
                g_ai_search_target_depth = k + 1;
                ai_search_candidate_offset = 0;
                from_kept_line = true;
            }
        } else if (k > g_ai_search_target_depth) {
            choice = n;
        }
        if (from_kept_line) {
            const int code = k >= 0 && k < AI_RECORDED_ACTIONS ? g_recorded_action_codes[k] : AI_LINE_END;
            choice = code < 0 || code > n ? n : code;
        }
    }
    return choice;
}

}  // namespace

// ---- the search ---------------------------------------------------------------------------------------------------------

void start_ai_decision_search(int decision_code, int time_budget)
{
    DUEL_ASSERT(g_duel_ai_mode_state != 1 && g_ai_combat_simulation_active == 0,
                "a search of the computer opponent was started while it was already simulating");
    // When a search stops, the turn is played for real from the decision point that started it, and passes
    // the start of that search again: that is the real play, which restores the snapshot and replays the
    // kept line, not a new search (a new one would stop in the same place and start again forever).
    if (g_search_snapshot_armed && g_ai_decision_code == decision_code) return;
    report_kept_line_played();
    g_ai_kept_line_trial = -1;
    g_ai_search_best_score = -9999;
    g_duel_ai_mode_state = 1;
    g_ai_decision_code = decision_code;
    g_ai_search_time_limit = time_budget * (difficulty() + 1) / 4;
    g_ai_land_score_modifier = 1 << (internal_rand(5) + 1);
    save_ai_search_state();
    g_search_snapshot_armed = true;
    const uint64_t now = valdrenne_clock_ms();
    g_ai_trace_enabled = static_cast<int>(static_cast<uint32_t>(now));
    g_search_started_ms = now;
    if (duel_questions_answered() != g_wait_answers) {
        g_wait_answers = duel_questions_answered();
        g_wait_thought_ms = 0;
    }
    g_ai_search_try_count = 0;
    g_ai_search_force_pass = 1;
    duel_hide_mouse_cursor_nested();
    duel_show_mouse_cursor_nested();
    g_adventure_duel_internal_card_id = 0;
}

void reset_ai_search_trial_state()
{
    g_recorded_action_cursor = 0;
    g_recorded_action_count = 0;
    g_response_action_mask = -1;
    g_ai_trial_attack_plan = -1;
    for (int& code : g_trial_recorded_action_codes) code = AI_LINE_END;
    g_ai_side_scores[0] = g_ai_side_scores[1] = 0;
    g_ai_trial_action_count = 0;
    // The behaviours' hints belong to the trial that earned them. Only the main phase's start cleared them,
    // so in the attack windows and the discard step each trial inherited the earlier trials' sum, outscored
    // them all, and the search kept whatever line it tried last.
    g_ai_modifier = 0;
    if (g_search_snapshot_armed) {
        if (!duel_in_simulation()) {
            // The search has stopped: its time is spent from the person's wait.
            g_wait_thought_ms += search_thought_ms(valdrenne_clock_ms());
            report_search_finished();
        }
        restore_ai_search_state();
        if (!duel_in_simulation()) g_search_snapshot_armed = false;
    }
    if (!duel_in_simulation()) g_ai_decision_code = -1;
}

void stop_ai_search()
{
    g_adventure_duel_internal_card_id = -1;
    g_duel_ai_mode_state = 0;
    g_ai_search_target_depth = -1;
    // The snapshot stays armed: the real play restores it once more at the decision point, where it also
    // learns that this search has run (a new one there would stop in the same place for ever).
    if (g_search_snapshot_armed) restore_ai_search_state();
}

void forget_ai_search()
{
    g_search_snapshot_armed = false;
    g_ai_decision_code = -1;
}

int get_ai_search_elapsed_time()
{
    if (g_ai_search_try_count >= AI_SEARCH_MAX_TRIALS) return INT_MAX / 2;
    const uint64_t now = valdrenne_clock_ms();
    if (person_wait_spent(now)) return INT_MAX / 2;
    return static_cast<int>((static_cast<uint32_t>(now) - static_cast<uint32_t>(g_ai_trace_enabled)) / 10);
}

int ai_search_time_since_start()
{
    const uint32_t now = static_cast<uint32_t>(valdrenne_clock_ms());
    return static_cast<int>((now - static_cast<uint32_t>(g_ai_trace_enabled)) / 10);
}

void note_ai_trial_chosen_card(int player, int card)
{
    if (!duel_valid_card(player, card)) return;
    int index = g_ai_trial_action_count;
    if (index >= AI_TRIAL_CHOSEN_CARDS) index = AI_TRIAL_CHOSEN_CARDS - 1;
    if (index < 0) index = 0;
    g_nested_trigger_stack[index] = global_card_instances[player][card].internal_card_id;
    g_ai_action_score_table[index] = card;
    if (g_ai_trial_action_count < AI_TRIAL_CHOSEN_CARDS) g_ai_trial_action_count = index + 1;
}

int choose_ai_main_phase_action(int player)
{
    const bool simulating = duel_in_simulation();
    if (!simulating && !g_ai_action_replay_available) return -1;
    if (player != 0 && player != 1) return -1;

    const int land = choose_land_to_play(player);
    if (land >= 0) return land;

    set_phase_masks();
    int candidates[DUEL_USABLE_SLOTS + 1];
    const int n = collect_main_phase_candidates(player, candidates);
    if (n == 0) {
        if (g_ai_search_force_pass == 1) g_ai_search_time_limit = -1;
        g_ai_search_target_depth = -1;
        ai_search_candidate_offset = 0;
        return -1;
    }
    candidates[n] = -1;

    int choice;
    if (!simulating) {
        choice = replayed_choice(n);
    } else {
        choice = trial_choice(n);
        const int k = g_recorded_action_count;
        const int card = candidates[choice];
        const bool in_play = card >= 0 && (global_card_instances[player][card].state & STATE_IN_PLAY) != 0;
        record_entry(card < 0 ? -1 : recorded_target_of(player, card, in_play), 2, choice);
        if (choice == n && k < g_ai_search_target_depth) {
            g_ai_search_target_depth = -1;
            ai_search_candidate_offset = 0;
        }
    }
    const int card = candidates[choice];
    if (card < 0) return -1;
    note_ai_trial_chosen_card(player, card);
    return card;
}

// ---- the developer log ------------------------------------------------------------------------------------------------

int show_ai_action_log_dialog(int kept_line, int score)
{
    char* text = g_ui_message_buffer;
    const size_t size = sizeof(g_ui_message_buffer);
    size_t used = static_cast<size_t>(std::snprintf(text, size, "AI:%d L:%d/%d ...\n", score, g_life[0], g_life[1]));
    const int count = kept_line ? g_saved_recorded_action_count : g_recorded_action_count;
    const int* targets = kept_line ? g_recorded_action_targets : g_trial_recorded_action_targets;
    const int* ids = kept_line ? g_saved_recorded_action_internal_card_ids : g_trial_recorded_action_internal_card_ids;
    for (int i = 0; i < count && i < AI_RECORDED_ACTIONS && used < size; ++i) {
        const int target = targets[i];
        if (target == -1) continue;
        const int row = ids[i];
        const char* name = (target & 0xff) == 0xff ? "Player"
                                                  : (row >= 0 && row < CARD_TABLE_ROWS ? global_cards_data[row].short_name
                                                                                       : "?");
        const int written = std::snprintf(text + used, size - used, "%s%s%s%s%s\n",
                                          (target & AI_TARGET_FROM_HAND) ? "Cast " : "",
                                          (target & AI_TARGET_IN_PLAY) ? "Tap " : "",
                                          (target & AI_TARGET_PICKED) ? "...target " : "",
                                          (target & AI_TARGET_PLAYER1) ? "" : "e", name);
        if (written < 0) break;
        used += static_cast<size_t>(written);
    }
    if (!duel_in_simulation()) duel_screen()->do_dialog(0, 0, 0, -1, -1, text, 0);
    return 0;
}

// ---- the search of the damage-prevention window -------------------------------------------------------------------

int ai_damage_prevention_search_begin()
{
    if (duel_in_simulation()) return 0;
    computer_search_start(9, 15);
    if (!duel_in_simulation()) return 0;  // a chooser plays the computer's side: no search
    g_ai_search_best_score = -99999;
    g_prevention_remembered_flags = g_ai_search_flags;
    return 1;
}

void ai_damage_prevention_trial_begin()
{
    if (g_ai_decision_code != 9) return;
    reset_ai_search_trial_state();
    g_ai_side_scores[0] = g_ai_side_scores[1] = 0;
    g_ai_trial_action_count = 0;
    g_ai_modifier = 0;
}

namespace {

// One more trial of the window's search has been used up: past the search's clock or its trial cap, the
// search stops and the next pass is the real one.
void count_prevention_trial()
{
    ++g_ai_search_try_count;
    const uint64_t now = valdrenne_clock_ms();
    const int ui_ticks =
        static_cast<int>((static_cast<uint32_t>(now) - static_cast<uint32_t>(g_ai_trace_enabled)) / UI_TICK_MS);
    const int limit = g_ai_search_time_limit * g_game_time_scale / 5;
    if (limit < ui_ticks || g_ai_search_try_count >= AI_SEARCH_MAX_TRIALS || person_wait_spent(now)) {
        stop_ai_search();
        g_ai_search_flags = g_prevention_remembered_flags;
    }
}

}  // namespace

int ai_damage_prevention_trial_end()
{
    if (!duel_in_simulation() || g_ai_decision_code != 9) return 0;
    regenerate_or_graveyard_triggers();
    const int score = g_ai_modifier + ai_opinion_of_gamestate(g_other_player);
    if (score > g_ai_search_best_score) {
        g_ai_search_best_score = score;
        save_recorded_ai_actions();
        g_prevention_remembered_flags = g_ai_search_flags;
    }
    if (g_ai_search_target_depth == 999) g_ai_search_target_depth = -1;
    g_ai_search_force_pass = 0;
    count_prevention_trial();
    // Either the next trial or, after the stop, the real pass that replays the best line.
    return 1;
}

void ai_damage_prevention_trial_restarted()
{
    // A response taken in the window sends the trial back to its start unscored. A response that comes in
    // every trial (one that must be taken) would do so for ever: each restart counts against the search's
    // clock and trial cap like a scored trial.
    if (!duel_in_simulation() || g_ai_decision_code != 9) return;
    count_prevention_trial();
}

void ai_damage_prevention_search_end()
{
    g_ai_action_replay_available = 0;
}

// ---- what the searches do ---------------------------------------------------------------------------------------------

void ai_set_search_observer(AiSearchObserver observer, void* context)
{
    g_search_observer = observer;
    g_search_observer_context = context;
    g_kept_line_pending = false;
}

// ---- the duel screen's commands ------------------------------------------------------------------------------------

int duel_state_commands_allowed()
{
    return duel_in_simulation() || g_ai_combat_simulation_active != 0 ? 0 : 1;
}
