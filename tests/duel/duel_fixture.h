// The duel tests' kit: an empty duel to start from, cards of chosen kinds put into hands, libraries and play
// for either player, behaviour functions for the rows whose real behaviours do not exist yet (basic lands,
// the Damage and Activation effect rows, a recording listener), a log of behaviour calls, and a scripted
// chooser in the human's place.
//
// Every test program of this folder is built from one source file, so the kit is all inline here.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/card_pool_hooks.h"
#include "data/carddata.h"
#include "data/global_duel_ui_ids.h"
#include "duel/duel.h"
#include "duel/duel_ai.h"
#include "duel/duel_ai_combat.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_card_state.h"
#include "duel/duel_damage.h"
#include "duel/duel_draw.h"
#include "duel/duel_effects.h"
#include "duel/duel_entry.h"
#include "duel/duel_events.h"
#include "duel/duel_globals.h"
#include "duel/duel_handoff.h"
#include "duel/duel_kill.h"
#include "duel/duel_lands.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_mana.h"
#include "duel/duel_pool_account.h"
#include "duel/duel_queries.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_stack.h"
#include "duel/duel_support.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"
#include "win32/rng.h"

namespace duelfx {

// ---- behaviour call log ----------------------------------------------------------------------------------------
struct Call {
    int player;
    int card;
    int event;
    bool operator==(const Call& other) const
    {
        return player == other.player && card == other.card && event == other.event;
    }
};

inline std::vector<Call>& call_log()
{
    static std::vector<Call> log;
    return log;
}

// The calls of one event, in order.
inline std::vector<Call> calls_of(int event)
{
    std::vector<Call> result;
    for (const Call& call : call_log())
        if (call.event == event) result.push_back(call);
    return result;
}

// A behaviour that only records that it was called.
inline int recording_behaviour(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    return 0;
}

inline bool is_subject(int player, int card)
{
    return g_affected_card_controller == player && g_affected_card == card;
}

// ---- behaviours standing in for the card behaviours -------------------------------------------------------------

// A basic land: declares one mana of its colour, and taps for it.
inline int test_basic_land(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    CardInstance& self = global_card_instances[player][card];
    const int color = single_color_test_bit_to_color_t(global_cards_data[self.internal_card_id].colors);
    switch (event) {
    case EVENT_DECLARE_MANA:
        if (is_subject(player, card)) declare_mana_available(player, color, 1);
        return 0;
    case EVENT_CAN_ACTIVATE: return (self.state & STATE_TAPPED) ? 0 : 1;
    case EVENT_ACTIVATE:
        if (self.state & STATE_TAPPED) {
            g_spell_fizzled = 1;
            return 0;
        }
        self.state |= STATE_TAPPED;
        produce_mana(player, color, 1);
        g_produced_mana_color = color;
        return 0;
    default: return 0;
    }
}

// The Damage effect row: deals its amount to its target when the damage step says so.
inline int test_card_damage(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    CardInstance& self = global_card_instances[player][card];
    if (event != EVENT_DEAL_DAMAGE || !is_subject(player, card) || (self.state & STATE_TAPPED)) return 0;
    self.state |= STATE_TAPPED;
    const int target_player = static_cast<int8_t>(self.attached_to_player);
    const int target_card = self.attached_to_card;
    if (target_player < 0) return 0;
    if (target_card == -1) {
        g_life[target_player] -= self.amount;
    } else {
        global_card_instances[target_player][target_card].damage =
            static_cast<int16_t>(global_card_instances[target_player][target_card].damage + self.amount);
    }
    return 0;
}

// The Activation effect row: forwards the resolution events to the behaviour of the card whose ability it is.
inline int test_card_activation(int player, int card, int event)
{
    call_log().push_back({player, card, event});
    if (event != EVENT_RESOLVE_ABILITY && event != EVENT_ACT_NOW && event != EVENT_UPKEEP_NOT_PAID) return 0;
    const CardInstance& proxy = global_card_instances[player][card];
    g_card_on_stack_controller = proxy.targets[DUEL_TARGET_PAIRS - 1].player;
    g_card_on_stack = proxy.targets[DUEL_TARGET_PAIRS - 1].card;
    const int answer = duel_row_function(proxy.base_internal_card_id)(player, card, event);
    g_card_on_stack_controller = -1;
    g_card_on_stack = -1;
    return answer;
}

// ---- card rows for tests ----------------------------------------------------------------------------------------
// The fixture overwrites fixed rows from FIRST_TEST_ROW on (the catalogue puts ordinary cards there) and puts
// the whole table back after each test.
constexpr int FIRST_TEST_ROW = 400;
constexpr int TEST_ROWS = 80;

struct CardRecipe {
    uint8_t type = CARD_TYPE_CREATURE;
    uint8_t colors = CARD_COLOR_GREEN;
    int16_t power = 2;
    int16_t toughness = 2;
    CardFunction function = recording_behaviour;
    uint32_t abilities = 0;
    uint32_t flags = 0;
    uint8_t subtype = 1;
    uint8_t colored_cost = 1;
    int8_t generic_cost = 1;
    int card_id = -1;                          // -1: a card id of the test range
    const char* function_name = "test_behaviour";
};

inline int& next_test_row()
{
    static int row = FIRST_TEST_ROW;
    return row;
}

// A new card-table row built from the recipe; answers its internal card id.
inline int define_card(const CardRecipe& recipe)
{
    const int row = next_test_row()++;
    EXPECT_LT(row, FIRST_TEST_ROW + TEST_ROWS) << "the test defines too many card rows";
    CardData& data = global_cards_data[row];
    std::memset(&data, 0, sizeof(data));
    std::snprintf(data.short_name, sizeof(data.short_name), "Test row %d", row);
    data.card_id = recipe.card_id != -1 ? recipe.card_id : 3000 + row;
    data.type = recipe.type;
    data.subtype = recipe.subtype;
    data.colors = recipe.colors;
    data.colored_cost = recipe.colored_cost;
    data.generic_cost = recipe.generic_cost;
    data.power = recipe.power;
    data.toughness = recipe.toughness;
    data.function = recipe.function;
    data.abilities = recipe.abilities;
    data.flags = recipe.flags;
    data.rarity = 1;
    data.timing = 15;
    g_card_function_names[row] = recipe.function_name;
    return row;
}

inline int define_creature(int16_t power, int16_t toughness, CardFunction function = recording_behaviour)
{
    CardRecipe recipe;
    recipe.power = power;
    recipe.toughness = toughness;
    recipe.function = function;
    return define_card(recipe);
}

// Row of the basic land of colour index 1-5 (rows 0-4).
inline int basic_land_row(int color_index)
{
    return color_index - 1;
}

// ---- placing cards ----------------------------------------------------------------------------------------------

// A card in the player's hand; the hand count follows.
inline int put_in_hand(int player, int row)
{
    const int slot = add_card_to_hand(player, row);
    if (slot != -1) ++g_duel_summary[SUMMARY_HAND + player];
    return slot;
}

// A card in play, untapped and able to attack (no summoning sickness), counted in the battlefield summary.
inline int put_in_play(int player, int row)
{
    const int slot = add_card_to_hand(player, row);
    if (slot == -1) return -1;
    CardInstance& instance = global_card_instances[player][slot];
    instance.state |= STATE_IN_PLAY | STATE_CAST | (player == 1 ? STATE_CAST_BY_PLAYER1 : 0);
    const uint8_t type = global_cards_data[row].type;
    if (type & CARD_TYPE_CREATURE) ++g_duel_summary[SUMMARY_CREATURES + player];
    if (type & CARD_TYPE_ARTIFACT) ++g_duel_summary[SUMMARY_ARTIFACTS + player];
    if (type & CARD_TYPE_ENCHANTMENT) ++g_duel_summary[SUMMARY_ENCHANTMENTS + player];
    g_card_types_in_play[player] |= type;
    return slot;
}

// The library, top card first.
inline void set_library(int player, std::initializer_list<int> rows)
{
    for (int i = 0; i < DUEL_ZONE_ENTRIES; ++i) global_library[player][i] = -1;
    int i = 0;
    for (int row : rows) global_library[player][i++] = row;
}

inline int zone_size(const ZoneList& list)
{
    int n = 0;
    while (n < DUEL_ZONE_ENTRIES && list[n] != -1) ++n;
    return n;
}

inline CardInstance& card(int player, int slot)
{
    return global_card_instances[player][slot];
}

// ---- the scripted chooser ---------------------------------------------------------------------------------------
struct ScriptedChooser {
    std::deque<DuelChoiceAnswer> answers;
    std::vector<DuelChoiceRequest> requests;
    std::vector<std::string> prompts;  // the requests' prompts, copied (a request's own text may be gone)

    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest* request)
    {
        ScriptedChooser* self = static_cast<ScriptedChooser*>(context);
        self->requests.push_back(*request);
        self->prompts.push_back(request->prompt != nullptr ? request->prompt : "");
        if (self->answers.empty()) return DuelChoiceAnswer{-2, -1, -1, -1, 0};
        const DuelChoiceAnswer next = self->answers.front();
        self->answers.pop_front();
        return next;
    }
    void install()
    {
        headless_duel_screen_set_chooser(&ScriptedChooser::answer, this);
    }
    void pick(int player, int card, bool double_click = false)
    {
        answers.push_back(DuelChoiceAnswer{0, player, card, -1, double_click ? 1 : 0});
    }
    void click_pool(int player, int color, bool double_click = false)
    {
        answers.push_back(DuelChoiceAnswer{-3, player, -1, color, double_click ? 1 : 0});
    }
    // The done/cancel command as the cancel button gives it.
    void done()
    {
        answers.push_back(DuelChoiceAnswer{-2, -1, -1, -1, 0});
    }
    // The Done button.
    void finish()
    {
        answers.push_back(DuelChoiceAnswer{-2, -1, -2, -1, 0});
    }
};

// ---- an empty duel ----------------------------------------------------------------------------------------------
inline void reset_duel_for_test()
{
    ResetCardTableFromCatalogue();
    InitializeDuelUiGlobalIds();
    next_test_row() = FIRST_TEST_ROW;
    for (int row = 0; row < 5; ++row) {
        global_cards_data[row].function = test_basic_land;
        g_card_function_names[row] = "test_basic_land";
    }
    global_cards_data[g_damage_card_internal_card_id].function = test_card_damage;
    global_cards_data[g_stack_proxy_internal_card_id].function = test_card_activation;

    reset_duel_state_tables();
    // What the engine's reset leaves as the duel or test before left it and the rules read: a duel sets each at the
    // step that uses it (the untap step's claims, the combat estimate's bonuses, the creatures' strength by colour,
    // a search's land score and kept attack plan, the opening's starting player), which a test that starts in the
    // middle of a turn never passes.
    g_ai_score_baseline = 0;
    g_ai_speculation_depth = 0;
    for (int& bonus : g_global_stats_bonus) bonus = 0;
    std::memset(g_creature_power_by_color, 0, sizeof(g_creature_power_by_color));
    std::memset(g_creature_toughness_by_color, 0, sizeof(g_creature_toughness_by_color));
    std::memset(g_stack_action_codes, 0, sizeof(g_stack_action_codes));
    g_ai_land_score_modifier = 2;
    g_ai_kept_attack_plan = -1;
    g_combat_assignment_cancelled = 0;
    g_recorded_action_cursor = 0;
    g_attack_action_available = 0;
    g_opponent_starting_card_id_3 = 0;
    main_phase_resume_mode = 6;
    g_duel_exit_result = 0;
    g_starting_player_was_random = 0;
    // The player's card pool is empty and the duel's account of cards won and lost open, as for a duel of his own
    // deck; a test of the pool fills it.
    for (int32_t& entry : deck) entry = -1;
    duel_pool_account_open(1);
    g_selected_wizard_color = -1;
    g_opponent_initial_library_index = 1;
    // The tests of the payment rules read what each payment record paid and the places that opened them, which
    // the program itself never keeps.
    keep_payment_records(true);
    g_duel_active = 1;
    g_current_player = 0;
    g_current_phase = 20;

    duel_screen_install(nullptr);
    headless_duel_screen_set_chooser(nullptr, nullptr);
    headless_duel_screen_reset_counts();
    duel_reset_system_errors();
    call_log().clear();
    valdrenne_srand(12345);
}

// The base of the engine tests: every test starts from an empty duel and leaves the card table as built.
class DuelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_duel_for_test();
    }
    void TearDown() override
    {
        headless_duel_screen_set_chooser(nullptr, nullptr);
        keep_payment_records(false);
        ResetCardTableFromCatalogue();
    }
};

}  // namespace duelfx
