// The computer opponent's search: its snapshot (a full round trip, and over many trials of whole duels
// every piece of the duel's rules state back byte for byte after each restore), the recorded lines and their
// exact replay in real play, the main-phase choice, the stop bound, the nested-search guard, the screen's
// command gate, and the constants of the position evaluation.
#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_damage.h"
#include "duel/duel_handoff.h"
#include "duel/duel_responses.h"
#include "ai_turn_kit.h"
#include "duel_flow_kit.h"

namespace duelfx {
namespace {

// ---- the rules state a trial may touch ----------------------------------------------------------------------------------
struct Piece {
    const char* name;
    void* address;
    size_t size;
};
#define PIECE(global) Piece{#global, static_cast<void*>(&(global)), sizeof(global)}

// Every global the rules code changes while a turn is played, with the dynamic card rows; the search's own
// bookkeeping, the recorded lines, the random generator and pure display state are not part of it.
std::vector<Piece> rules_state()
{
    return {
        PIECE(global_card_instances), PIECE(g_active_cards_count), PIECE(global_library), PIECE(global_graveyard_slots),
        PIECE(global_exile), PIECE(global_ante_cards), PIECE(g_graveyard_card_types), PIECE(g_duel_summary),
        Piece{"dynamic card rows", &global_cards_data[CARD_FIRST_DYNAMIC_ROW], sizeof(CardData) * CARD_DYNAMIC_ROWS},
        Piece{"dynamic row behaviour names", &g_card_function_names[CARD_FIRST_DYNAMIC_ROW],
              sizeof(const char*) * CARD_DYNAMIC_ROWS},
        PIECE(g_raw_mana_available), PIECE(g_special_mana_pool), PIECE(g_raw_mana_available_hex),
        PIECE(g_mana_color_conversions), PIECE(g_mana_charge), PIECE(g_x_value), PIECE(g_max_x_value),
        PIECE(g_mana_cost_modifiers_by_color), PIECE(g_basiclandtypes_controlled), PIECE(g_mana_pool_colorless_components),
        PIECE(g_ai_mana_demand_by_color), PIECE(g_mana_payment_record_depth), PIECE(g_stack_data),
        PIECE(global_stack_cards), PIECE(global_stack_damage_targets), PIECE(g_stack_trigger_condition),
        PIECE(g_stack_prompt_flags), PIECE(g_stack_size), PIECE(g_stack_action_codes), PIECE(TENTATIVE_timestamp_player),
        PIECE(TENTATIVE_timestamp_card), PIECE(g_current_player), PIECE(g_current_phase), PIECE(g_duel_result),
        PIECE(g_life), PIECE(g_poison_counters), PIECE(g_player_special_effect_flags), PIECE(g_card_431_active),
        PIECE(g_land_can_be_played), PIECE(g_battlefield_extra_ability_flags), PIECE(g_attacking_creature_count),
        PIECE(g_duel_extra_turn_player), PIECE(g_extra_turn_request), PIECE(g_spell_fizzled),
        PIECE(g_current_spell_player), PIECE(g_current_spell_card), PIECE(g_current_casting_internal_card_id),
        PIECE(g_current_casting_player), PIECE(g_card_types_in_play), PIECE(g_adventure_world_state),
        PIECE(g_draw_replaced), PIECE(g_hand_count_adjustment), PIECE(g_stop_phase), PIECE(g_stop_phase_player),
        PIECE(g_previous_stop_phase), PIECE(g_previous_stop_phase_player), PIECE(g_damage_accumulators),
        PIECE(pending_killed_card_handler), PIECE(g_creature_power_by_color), PIECE(g_creature_toughness_by_color),
        PIECE(g_duel_phase_stop_settings), PIECE(g_affected_card_context_depth), PIECE(g_trigger_dispatch_depth),
        PIECE(g_nested_trigger_depth), PIECE(g_response_window_depth), PIECE(g_to_graveyard_offers_ended),
    };
}

struct Capture {
    std::vector<std::vector<uint8_t>> bytes;
    bool taken = false;
};

struct CompletenessWatch {
    Capture search;
    Capture combat;
    std::set<std::string> leaks;
    int restores = 0;
    int combat_restores = 0;
    int real_play_restores = 0;

    static CompletenessWatch*& current()
    {
        static CompletenessWatch* watch = nullptr;
        return watch;
    }
    static void probe(SnapshotScope scope, int restored)
    {
        CompletenessWatch* self = current();
        Capture& capture = scope == SnapshotScope::Search ? self->search : self->combat;
        const std::vector<Piece> pieces = rules_state();
        if (!restored) {
            capture.bytes.resize(pieces.size());
            for (size_t i = 0; i < pieces.size(); ++i) {
                const uint8_t* at = static_cast<const uint8_t*>(pieces[i].address);
                capture.bytes[i].assign(at, at + pieces[i].size);
            }
            capture.taken = true;
            return;
        }
        if (!capture.taken) return;
        if (scope == SnapshotScope::Search) {
            ++self->restores;
            if (!duel_in_simulation()) ++self->real_play_restores;
        } else {
            ++self->combat_restores;
        }
        for (size_t i = 0; i < pieces.size(); ++i)
            if (std::memcmp(capture.bytes[i].data(), pieces[i].address, pieces[i].size) != 0)
                self->leaks.insert(std::string(scope == SnapshotScope::Search ? "search: " : "combat: ") + pieces[i].name);
    }
    CompletenessWatch()
    {
        current() = this;
        set_snapshot_probe(&CompletenessWatch::probe);
    }
    ~CompletenessWatch()
    {
        set_snapshot_probe(nullptr);
        current() = nullptr;
    }
};

class AiSearchTest : public DuelFlowTest {
protected:
    void TearDown() override
    {
        set_snapshot_probe(nullptr);
        g_duel_ai_mode_state = 0;
        DuelFlowTest::TearDown();
    }
    // A deck of lands and creatures of several sizes.
    void deal_creature_decks()
    {
        const int small = plain_creature(1, 1);
        const int medium = plain_creature(2, 2);
        const int large = plain_creature(3, 3);
        set_deck_list(0, {{GROVE_CARD_ID, 16}, {card_id_of(small), 6}, {card_id_of(medium), 6}, {card_id_of(large), 6}});
        set_deck_list(1, {{GROVE_CARD_ID, 16}, {card_id_of(small), 6}, {card_id_of(medium), 6}, {card_id_of(large), 6}});
    }
};

TEST_F(AiSearchTest, ASnapshotRoundTripPutsBackEveryPiece)
{
    const std::vector<Piece> pieces = rules_state();
    std::vector<std::vector<uint8_t>> before;
    for (const Piece& piece : pieces) {
        const uint8_t* at = static_cast<const uint8_t*>(piece.address);
        before.emplace_back(at, at + piece.size);
    }
    AiSnapshot* snapshot = new AiSnapshot;
    snapshot_save(snapshot);
    // Scribble over every piece the snapshot holds.
    std::memset(global_card_instances, 0x5a, sizeof(global_card_instances));
    // The dynamic rows written so far, and rows handed out past them: those are free again after the restore.
    const int written = g_dynamic_rows_written;
    std::memset(&global_cards_data[CARD_FIRST_DYNAMIC_ROW], 0x33, sizeof(CardData) * written);
    for (int row = CARD_FIRST_DYNAMIC_ROW; row < CARD_FIRST_DYNAMIC_ROW + written; ++row)
        g_card_function_names[row] = "card_scribbled";
    for (int i = 0; i < 20; ++i) ASSERT_GE(create_a_card_type(define_creature(1, 1)), CARD_FIRST_DYNAMIC_ROW + written);
    ASSERT_EQ(g_dynamic_rows_written, written + 20);
    std::memset(global_library, 0x11, sizeof(global_library));
    std::memset(g_damage_accumulators, 0x22, sizeof(g_damage_accumulators));
    g_life[0] = -5;
    g_stack_size = 9;
    g_current_phase = 31;
    g_stop_phase = 17;
    g_previous_stop_phase = 12;
    g_hand_count_adjustment = 3;
    g_to_graveyard_offers_ended += 4;
    g_mana_color_conversions[1][0] = 0x50004;
    pending_killed_card_handler = process_killed_card;
    snapshot_restore(snapshot);
    delete snapshot;
    for (size_t i = 0; i < pieces.size(); ++i) {
        // The depth counters are no snapshot pieces: they balance themselves.
        const std::string name = pieces[i].name;
        if (name.find("depth") != std::string::npos) continue;
        EXPECT_EQ(std::memcmp(before[i].data(), pieces[i].address, pieces[i].size), 0) << name;
    }
}

TEST_F(AiSearchTest, OverManyTrialsEveryRestorePutsTheRulesStateBackByteForByte)
{
    deal_creature_decks();
    chooser.attack = true;
    CompletenessWatch watch;
    for (int game = 0; game < 3; ++game) {
        g_preset_starting_player = game % 2;
        const int result = start_duel_thread(nullptr);
        EXPECT_TRUE(result == DUEL_RESULT_WON || result == DUEL_RESULT_LOST || result == DUEL_RESULT_NONE);
        g_adventure_world_exit_requested = 0;
    }
    EXPECT_GT(watch.restores, 500) << "many trials were restored";
    EXPECT_GT(watch.real_play_restores, 10);
    EXPECT_GT(watch.combat_restores, 50);
    EXPECT_TRUE(watch.leaks.empty()) << [&] {
        std::string all;
        for (const std::string& leak : watch.leaks) all += leak + "\n";
        return all;
    }();
}

// ---- what reaches the screen ----------------------------------------------------------------------------------------------
// Whether the duel's tables hold a search's look-ahead: from the search's snapshot until the snapshot is put back
// outside the simulation. A trial changes the tables at will; only the restore that ends the simulation makes them
// the duel's own again.
struct LookAheadWatch {
    bool look_ahead = false;
    int searches = 0;
    int real_play_restores = 0;
    int entries_called = 0;
    std::vector<std::string> met;  // the screen's entries called while the look-ahead was in the tables

    static LookAheadWatch*& current()
    {
        static LookAheadWatch* watch = nullptr;
        return watch;
    }
    static void probe(SnapshotScope scope, int restored)
    {
        LookAheadWatch* self = current();
        if (self == nullptr || scope != SnapshotScope::Search) return;
        if (!restored) {
            self->look_ahead = true;
            ++self->searches;
        } else if (!duel_in_simulation()) {
            self->look_ahead = false;
            ++self->real_play_restores;
        }
    }
    static void entry_called(const char* name)
    {
        LookAheadWatch* self = current();
        if (self == nullptr || duel_in_simulation()) return;
        ++self->entries_called;
        if (self->look_ahead && self->met.size() < 20)
            self->met.push_back(std::string(name) + " at turn " + std::to_string(g_duel_result) + ", phase " +
                                std::to_string(g_current_phase) + ", lives " + std::to_string(g_life[0]) + "/" +
                                std::to_string(g_life[1]));
    }
};

// One entry of the screen's table, watched: each call is told to the watch, then goes on to the entry it replaced.
template <auto Entry>
struct WatchedEntry;
template <class R, class... Args, R (*DuelScreenInterface::*Entry)(Args...)>
struct WatchedEntry<Entry> {
    static inline R (*inner)(Args...) = nullptr;
    static inline const char* name = "";
    static R call(Args... args)
    {
        LookAheadWatch::entry_called(name);
        return inner(args...);
    }
    static void install(DuelScreenInterface* table, const char* entry_name)
    {
        if (table->*Entry == nullptr) return;
        inner = table->*Entry;
        name = entry_name;
        table->*Entry = &call;
    }
};
#define WATCH_ENTRY(table, entry) WatchedEntry<&DuelScreenInterface::entry>::install(table, #entry)

void watch_every_entry(DuelScreenInterface* t)
{
    WATCH_ENTRY(t, request_duel_display_refresh_if_human);
    WATCH_ENTRY(t, notify_duel_state_changed);
    WATCH_ENTRY(t, notify_mana_pools_changed);
    WATCH_ENTRY(t, notify_library_shuffled);
    WATCH_ENTRY(t, show_duel_card_preview);
    WATCH_ENTRY(t, show_card_preview_if_human);
    WATCH_ENTRY(t, set_duel_prompt_text);
    WATCH_ENTRY(t, show_opponent_taunt);
    WATCH_ENTRY(t, show_mana_burn_dialog);
    WATCH_ENTRY(t, update_duel_selection_display_if_human);
    WATCH_ENTRY(t, play_sound_effect);
    WATCH_ENTRY(t, show_duel_system_error);
    WATCH_ENTRY(t, sleep_ms);
    WATCH_ENTRY(t, get_card_display_pic_num);
    WATCH_ENTRY(t, do_dialog);
    WATCH_ENTRY(t, raw_do_dialog);
    WATCH_ENTRY(t, run_target_selection_modal);
    WATCH_ENTRY(t, choose_a_color_dialog);
    WATCH_ENTRY(t, prompt_for_life_total);
    WATCH_ENTRY(t, show_selectable_cardlist);
    WATCH_ENTRY(t, show_damage_assignment_cardlist);
    WATCH_ENTRY(t, select_multiple_cards_from_card_list);
    WATCH_ENTRY(t, get_displayed_card_name);
    WATCH_ENTRY(t, copy_opponent_name_prefix);
    WATCH_ENTRY(t, show_spell_window_for_target_selection);
    WATCH_ENTRY(t, restore_spell_window_after_target_selection);
    WATCH_ENTRY(t, choose_card_159_options);
    WATCH_ENTRY(t, choose_card_332_colors);
}

// Nothing the screen is told or asked comes while the duel's tables hold a search's look-ahead: the search that
// stops puts the duel back before the real play goes on. (The window searches stop at the end of a simulated
// turn, and the real play then re-evaluates the board at the window and tells the screen before it reaches the
// trial reset: the lives the screen kept were the look-ahead's until the next change.)
TEST_F(AiSearchTest, NothingReachesTheScreenWhileASearchsLookAheadIsInTheTables)
{
    deal_creature_decks();
    chooser.attack = true;
    watch_every_entry(&screen.table);
    LookAheadWatch watch;
    LookAheadWatch::current() = &watch;
    set_snapshot_probe(&LookAheadWatch::probe);
    const int result = start_duel_thread(nullptr);
    EXPECT_TRUE(result == DUEL_RESULT_WON || result == DUEL_RESULT_LOST) << result;
    set_snapshot_probe(nullptr);
    LookAheadWatch::current() = nullptr;
    EXPECT_GT(watch.searches, 20) << "the computer searched, in the main phase and in the combat windows";
    EXPECT_GT(watch.real_play_restores, 20);
    EXPECT_GT(watch.entries_called, 100);
    EXPECT_TRUE(watch.met.empty()) << [&] {
        std::string all;
        for (const std::string& m : watch.met) all += m + "\n";
        return all;
    }();
}

// The computer's turn on a prepared board, with a watch on the kept line and on what the real play does.
struct ReplayWatch {
    std::vector<int> kept_targets;     // the kept line at the moment the real play begins
    std::vector<int> kept_codes;
    std::vector<int> resolved;         // cards of the computer resolved outside the simulation, in order
    int decision_code = -2;
    int first_trial_passes = -1;       // 1 when the kept line after the first trial passed every choice
    int restores_in_search = 0;

    static ReplayWatch*& current()
    {
        static ReplayWatch* watch = nullptr;
        return watch;
    }
    static void probe(SnapshotScope scope, int restored)
    {
        ReplayWatch* self = current();
        if (scope != SnapshotScope::Search || !restored) return;
        if (duel_in_simulation()) {
            // The second restore of the main-phase search starts its second trial: the kept line is then the
            // first trial's.
            if (++self->restores_in_search == 2 && g_ai_decision_code == 1) {
                self->first_trial_passes = 1;
                for (int i = 0; i < AI_RECORDED_ACTIONS && g_recorded_action_codes[i] != AI_LINE_END; ++i)
                    if (g_recorded_action_types[i] == 2 && g_recorded_action_targets[i] != -1)
                        self->first_trial_passes = 0;
            }
            return;
        }
        if (g_ai_decision_code != 1 || self->decision_code != -2) return;
        self->decision_code = g_ai_decision_code;
        for (int i = 0; i < AI_RECORDED_ACTIONS && g_recorded_action_codes[i] != AI_LINE_END; ++i) {
            self->kept_targets.push_back(g_recorded_action_targets[i]);
            self->kept_codes.push_back(g_recorded_action_codes[i]);
        }
    }
};

TEST_F(AiSearchTest, TheKeptLineIsReplayedExactlyInRealPlay)
{
    ReplayWatch watch;
    ReplayWatch::current() = &watch;
    set_snapshot_probe(&ReplayWatch::probe);
    CardRecipe recipe;
    recipe.colored_cost = 1;
    recipe.generic_cost = 0;
    const int cheap = define_scripted(recipe, [](int player, int card, int event) {
        if (event == EVENT_RESOLVE && !duel_in_simulation() && player == 1) ReplayWatch::current()->resolved.push_back(card);
        return 0;
    });
    // The computer's turn: four forests in play, two in hand, four one-mana creatures in hand.
    g_duel_active = 1;
    g_current_player = 1;
    for (int i = 0; i < 4; ++i) put_in_play(1, basic_land_row(COLOR_GREEN));
    for (int i = 0; i < 2; ++i) put_in_hand(1, basic_land_row(COLOR_GREEN));
    std::vector<int> hand;
    for (int i = 0; i < 4; ++i) hand.push_back(put_in_hand(1, cheap));
    play_computer_turn_on_board();
    set_snapshot_probe(nullptr);
    ReplayWatch::current() = nullptr;

    ASSERT_EQ(watch.decision_code, 1) << "the main-phase search ended and its line was played";
    EXPECT_EQ(watch.first_trial_passes, 1) << "the first trial of the search passes every choice";
    // Every main-phase entry that names a card of the hand was cast in real play, in the line's order.
    std::vector<int> line_casts;
    for (size_t i = 0; i < watch.kept_targets.size(); ++i) {
        const int target = watch.kept_targets[i];
        if (target == -1 || !(target & AI_TARGET_FROM_HAND) || (target & AI_TARGET_IN_PLAY)) continue;
        const int slot = target & 0xff;
        if (std::find(hand.begin(), hand.end(), slot) != hand.end()) line_casts.push_back(slot);
    }
    EXPECT_FALSE(line_casts.empty()) << "the best line casts something";
    // The post-combat search may cast more afterwards: the line's casts come first, in its order.
    ASSERT_GE(watch.resolved.size(), line_casts.size());
    EXPECT_EQ(std::vector<int>(watch.resolved.begin(), watch.resolved.begin() + static_cast<long>(line_casts.size())),
              line_casts);
    for (int slot : watch.resolved) EXPECT_TRUE(is_in_play(1, slot) || card(1, slot).internal_card_id != cheap);
}

TEST_F(AiSearchTest, RecordingPastTheLinesEndRefusesTheActionAndAnEndedLinePasses)
{
    g_recorded_action_count = AI_RECORDED_ACTIONS;
    g_spell_fizzled = 0;
    g_ai_recorded_action_type = 3;
    EXPECT_EQ(record_ai_action_selection(), AI_RECORDED_ACTIONS);
    EXPECT_EQ(g_spell_fizzled, 1);
    EXPECT_EQ(g_recorded_action_count, AI_RECORDED_ACTIONS);
    EXPECT_EQ(g_ai_recorded_action_type, 0);

    // A trial line of three entries becomes the kept line, ended by the end code; the replay stops there.
    g_recorded_action_count = 0;
    for (int i = 0; i < 3; ++i) {
        g_ai_recorded_action = 0x1000 | (i + 5);
        g_ai_recorded_action_type = 2;
        g_ai_recorded_choice = i;
        EXPECT_EQ(record_ai_action_selection(), i);
    }
    EXPECT_EQ(g_trial_recorded_action_types[1], 2);
    save_recorded_ai_actions();
    EXPECT_EQ(g_ai_action_replay_available, 1);
    EXPECT_EQ(g_recorded_action_codes[3], AI_LINE_END);
    g_recorded_action_count = 0;
    EXPECT_EQ(replay_ai_action_selection(), 0);
    EXPECT_EQ(g_ai_recorded_action, 0x1005);
    EXPECT_EQ(replay_ai_action_selection(), 1);
    EXPECT_EQ(replay_ai_action_selection(), 2);
    EXPECT_EQ(replay_ai_action_selection(), AI_LINE_END);
    EXPECT_EQ(replay_ai_action_selection(), AI_LINE_END) << "the cursor stays on the end code";
    EXPECT_EQ(g_recorded_action_count, 3);

    // A full trial line keeps 255 entries and its end code.
    g_recorded_action_count = AI_RECORDED_ACTIONS;
    save_recorded_ai_actions();
    EXPECT_EQ(g_recorded_action_codes[AI_RECORDED_ACTIONS - 1], AI_LINE_END);

    // In real play, an ended line makes the main-phase choice pass.
    g_current_player = 1;
    g_current_phase = PHASE_MAIN;
    for (int i = 0; i < 3; ++i) put_in_play(1, basic_land_row(COLOR_GREEN));
    put_in_hand(1, plain_creature(1, 1));
    g_land_can_be_played |= TURN_LAND_PLAYED;
    reassess_all_cards_and_mana();
    g_recorded_action_codes[0] = AI_LINE_END;
    g_recorded_action_count = 0;
    g_ai_action_replay_available = 1;
    EXPECT_EQ(choose_ai_main_phase_action(1), -1);
    g_ai_action_replay_available = 0;
    EXPECT_EQ(choose_ai_main_phase_action(1), -1) << "no line, no choice outside the simulation";
}

TEST_F(AiSearchTest, WithoutCandidatesTheChoicePassesAndTheWalkEnds)
{
    g_current_player = 1;
    g_current_phase = PHASE_MAIN;
    g_land_can_be_played |= TURN_LAND_PLAYED;
    g_duel_ai_mode_state = 1;
    g_ai_search_force_pass = 1;
    g_ai_search_time_limit = 40;
    g_ai_search_target_depth = 3;
    ai_search_candidate_offset = 2;
    EXPECT_EQ(choose_ai_main_phase_action(1), -1);
    EXPECT_EQ(g_ai_search_target_depth, -1);
    EXPECT_EQ(ai_search_candidate_offset, 0);
    EXPECT_EQ(g_ai_search_time_limit, -1) << "the first trial found nothing to do: no time to spend";
}

TEST_F(AiSearchTest, TheSystematicWalkTriesEachCandidateAtItsEntryThenMovesOn)
{
    g_current_player = 1;
    g_current_phase = PHASE_MAIN;
    g_land_can_be_played |= TURN_LAND_PLAYED;
    for (int i = 0; i < 4; ++i) put_in_play(1, basic_land_row(COLOR_GREEN));
    const int first = put_in_hand(1, plain_creature(1, 1));
    const int second = put_in_hand(1, plain_creature(1, 1));
    reassess_all_cards_and_mana();
    g_duel_ai_mode_state = 1;
    g_ai_search_force_pass = 0;
    g_ai_search_best_score = 10;
    g_ai_search_target_depth = 0;
    ai_search_candidate_offset = 0;
    g_recorded_action_codes[1] = AI_LINE_END;  // the kept line passes at entry 1
    std::vector<int> picks;
    for (int trial = 0; trial < 3; ++trial) {
        g_recorded_action_count = 0;
        picks.push_back(choose_ai_main_phase_action(1));
    }
    // Entry 1 of the line (after the search flags' entry 0) tries the first card, then the second, then the
    // walk moves past this entry and takes the kept line's choice here: its pass ends the walk.
    EXPECT_EQ(picks[0], first);
    EXPECT_EQ(picks[1], second);
    EXPECT_EQ(picks[2], -1);
    EXPECT_EQ(g_ai_search_target_depth, -1);
    EXPECT_EQ(ai_search_candidate_offset, 0);
    EXPECT_EQ(g_trial_recorded_action_types[1], 2);
    EXPECT_EQ(g_trial_recorded_action_targets[1], -1);
}

TEST_F(AiSearchTest, ASearchInsideASimulationIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            g_duel_ai_mode_state = 1;
            start_ai_decision_search(1, 90);
        },
        "already simulating");
}

TEST_F(AiSearchTest, ATrialResetRestoresOnlyWhileASearchHoldsItsSnapshot)
{
    g_life[0] = 20;
    g_ai_decision_code = -1;
    // No search was started (a chooser plays the computer): nothing is rewound.
    g_life[0] = 7;
    reset_ai_search_trial_state();
    EXPECT_EQ(g_life[0], 7);
    // A search: every trial starts from its snapshot, and the real play once more.
    start_ai_decision_search(3, 30);
    EXPECT_EQ(g_duel_ai_mode_state, 1);
    g_life[0] = 1;
    reset_ai_search_trial_state();
    EXPECT_EQ(g_life[0], 7);
    g_duel_ai_mode_state = 0;
    g_life[0] = 2;
    reset_ai_search_trial_state();
    EXPECT_EQ(g_life[0], 7);
    EXPECT_EQ(g_ai_decision_code, -1);
    g_life[0] = 3;
    reset_ai_search_trial_state();
    EXPECT_EQ(g_life[0], 3) << "after the real play's restore the snapshot is spent";
}

TEST_F(AiSearchTest, TheSearchIsBoundedByItsTrialsWhenTheClockStandsStill)
{
    vtest::ScopedVirtualClock frozen(5000, 0);
    start_ai_decision_search(1, 90);
    EXPECT_EQ(get_ai_search_elapsed_time(), 0);
    g_ai_search_try_count = AI_SEARCH_MAX_TRIALS;
    EXPECT_GT(get_ai_search_elapsed_time(), 200) << "past every limit of the stop rule";
    g_duel_ai_mode_state = 0;
}

TEST_F(AiSearchTest, AResponseTakenInEveryTrialOfThePreventionSearchEndsAtTheSearchsBound)
{
    // The damage step of an entry resolving inside a response window, after a deeper window was opened: its
    // prevention window is not the deepest, and the turn player's response ends the offer. The computer's
    // card must respond in every trial (it taps for it, and the restore of the next trial untaps it), and
    // its ability puts another entry on the stack, so each trial's window reports the response and sends the
    // trial back to its start unscored. The restarts count against the search's clock, so the search ends
    // and the real pass (where the card does not respond) deals the damage.
    g_selected_wizard_color = -1;
    g_duel_active = 1;
    g_current_player = 1;
    g_current_phase = PHASE_MAIN;
    int responses = 0;
    CardRecipe recipe;
    recipe.flags = ROW_FLAG_ACTIVATED_INSTANT | ROW_FLAG_DAMAGE_PREVENTION;
    recipe.colored_cost = 0;
    recipe.generic_cost = 0;
    const int row = define_scripted(recipe, [&responses](int player, int slot, int event) {
        CardInstance& self = card(player, slot);
        if (event == EVENT_CAN_ACTIVATE && is_subject(player, slot) && duel_in_simulation() &&
            !(self.state & STATE_TAPPED)) {
            g_activation_event_flags |= 0x2;  // it must act
            return 99;                        // also in the restricted window of damage prevention
        }
        if (event == EVENT_ACTIVATE) {
            self.state |= STATE_TAPPED;
            if (++responses > 100000) throw std::runtime_error("the search never ends");
        }
        if (event == EVENT_RESOLVE_ABILITY && stack_has_room()) push_card_onto_stack(player, slot, EVENT_ACT_NOW, player, 0);
        return 0;
    });
    global_cards_data[row].timing = static_cast<decltype(global_cards_data[row].timing)>(0xff);
    put_in_play(1, row);
    const int bear = put_in_play(0, plain_creature(2, 3));
    ASSERT_NE(damage_creature(0, bear, 1, 1, -1), -1);
    g_trigger_dispatch_depth = 1;
    g_max_trigger_dispatch_depth = 3;
    process_damage_prevention();
    g_trigger_dispatch_depth = 0;
    g_max_trigger_dispatch_depth = 0;
    EXPECT_GT(responses, 1) << "the trials met the response";
    EXPECT_LT(responses, AI_SEARCH_MAX_TRIALS);
    EXPECT_EQ(g_duel_ai_mode_state, 0) << "the search ended";
    EXPECT_EQ(card(0, bear).damage, 1) << "the real pass dealt the damage";
}

TEST_F(AiSearchTest, TheScreensStateCommandsWaitWhileTheComputerSimulates)
{
    g_duel_ai_mode_state = 0;
    g_ai_combat_simulation_active = 0;
    EXPECT_EQ(duel_state_commands_allowed(), 1);
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(duel_state_commands_allowed(), 0);
    g_duel_ai_mode_state = 0;
    g_ai_combat_simulation_active = 1;
    EXPECT_EQ(duel_state_commands_allowed(), 0);
    g_ai_combat_simulation_active = 0;
}

// ---- the evaluation -------------------------------------------------------------------------------------------------------
TEST_F(AiSearchTest, TheLifeCurve)
{
    EXPECT_EQ(ai_life_value(0), 0);
    EXPECT_EQ(ai_life_value(-3), 0);
    EXPECT_EQ(ai_life_value(1), 36);
    EXPECT_EQ(ai_life_value(2), 60);
    EXPECT_EQ(ai_life_value(3), 80);
    EXPECT_EQ(ai_life_value(10), 188);
    EXPECT_EQ(ai_life_value(20), 320);
}

TEST_F(AiSearchTest, TheEvaluationOfLifeLandsAndACreature)
{
    // Evaluated by the computer in the human's turn: no threat terms.
    g_current_player = 0;
    EXPECT_EQ(ai_opinion_of_gamestate(1), 0) << "an empty board at equal life";
    g_life[1] = 1;
    EXPECT_EQ(ai_opinion_of_gamestate(1), 36 - 320);
    g_life[1] = 0;
    EXPECT_EQ(ai_opinion_of_gamestate(1), -320 - 600);
    g_life[1] = 20;
    g_life[0] = 0;
    EXPECT_EQ(ai_opinion_of_gamestate(1), 320 + 512);
    g_life[0] = -2;
    EXPECT_EQ(ai_opinion_of_gamestate(1), 320 + 512 + 512);
    g_life[0] = 20;

    // An untapped vanilla 2/2 in play: (2 + 4) x (4 + 3) / 2 = 21, x 3 in play, x 12 / 8.
    put_in_play(1, define_creature(2, 2));
    EXPECT_EQ(ai_opinion_of_gamestate(1), 94);
    // From the human's side in its own turn the creature is also a threat: 8 x 4 x 24 / 16 = 48 unblocked,
    // and 8 x 2 x 6 / 21 = 4 for its next attack.
    EXPECT_EQ(ai_opinion_of_gamestate(0), -94 - 48 - 4);

    // Five swamps: 48 + 24 + 16 + 12 + 9 for the type, 1 more for each untapped one.
    reset_duel_for_test();
    g_current_player = 0;
    std::vector<int> swamps;
    for (int i = 0; i < 5; ++i) swamps.push_back(put_in_play(1, basic_land_row(COLOR_BLACK)));
    reassess_all_cards_and_mana();
    EXPECT_EQ(g_basiclandtypes_controlled[1][COLOR_BLACK], 5);
    EXPECT_EQ(ai_opinion_of_gamestate(1), 109 + 5);
    card(1, swamps[0]).state |= STATE_TAPPED;
    EXPECT_EQ(ai_opinion_of_gamestate(1), 109 + 4);
    EXPECT_EQ(g_ai_side_scores[1], 109 + 4);
    // Floating mana burns: the computer's counts 72 a point.
    g_raw_mana_available[1][COLOR_BLACK] = 1;
    g_raw_mana_available[1][COLOR_ANY] = 1;
    EXPECT_EQ(ai_opinion_of_gamestate(1), 109 + 4 - 72);
}

TEST_F(AiSearchTest, TheNextAttacksThreatLowersTheScore)
{
    // The computer's turn, an opposing flier nothing of the computer can block, power 3 against life 3.
    g_current_player = 1;
    CardRecipe flier;
    flier.power = 3;
    flier.toughness = 3;
    flier.abilities = ABILITY_FLYING;
    put_in_play(0, define_card(flier));
    const int ground = put_in_play(1, define_creature(1, 1));
    g_life[1] = 3;
    const int with_threat = ai_opinion_of_gamestate(1);
    g_current_player = 0;
    const int without = ai_opinion_of_gamestate(1);
    // The flier's threat bonus (8 x 6 x 24 / 16 = 72, and 256 since no blocker exists and its doubled power
    // reaches the computer's life) and, in the continued evaluation, its attack (8 x 3 x 6 / 4 = 36) and the
    // 256 for unblocked power that reaches the computer's life.
    EXPECT_EQ(without - with_threat, 72 + 256 + 36 + 256);
    (void)ground;
}

}  // namespace
}  // namespace duelfx
