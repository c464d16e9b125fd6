// Kit of the whole-duel tests: the real card behaviours bound to the card table, deck lists of test rows, a
// duel screen table that records every phase display, and a rule-following chooser in the human's place
// (plays its first land, casts its first castable card, attacks when told to, acts on what needs attention).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "cards/card_frame.h"
#include "cards/card_registry.h"
#include "data/global_other.h"
#include "duel/duel_entry.h"
#include "duel/duel_handoff.h"
#include "duel/duel_main_phase.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_turn.h"
#include "scripted_cards.h"
#include "support/test_support.h"

namespace duelfx {

// Card ids of the basic lands (rows 0-4).
constexpr int GROVE_CARD_ID = 91;
constexpr int MEADOW_CARD_ID = 188;

struct PhaseShown {
    int player;
    int phase;
    int turn;
    bool operator==(const PhaseShown& other) const
    {
        return player == other.player && phase == other.phase && turn == other.turn;
    }
};

struct FlowScreen {
    DuelScreenInterface table{};
    std::vector<PhaseShown> shown;
    std::function<void(int player, int phase)> on_phase;
    std::function<int(const char* text, int default_option)> on_dialog;

    static FlowScreen*& current()
    {
        static FlowScreen* screen = nullptr;
        return screen;
    }
    static void phase_display(int player, int phase)
    {
        FlowScreen* self = current();
        update_duel_selection_display(player, phase);
        self->shown.push_back({player, phase, g_duel_result});
        if (self->on_phase) self->on_phase(player, phase);
    }
    static int dialog(int, int, int, int, int, const char* text, int default_option)
    {
        FlowScreen* self = current();
        return self->on_dialog ? self->on_dialog(text, default_option) : default_option;
    }
    void install()
    {
        table = *headless_duel_screen();
        table.update_duel_selection_display_if_human = &FlowScreen::phase_display;
        table.do_dialog = &FlowScreen::dialog;
        current() = this;
        duel_screen_install(&table);
    }
    ~FlowScreen()
    {
        if (current() == this) {
            duel_screen_install(nullptr);
            current() = nullptr;
        }
    }
    // The phases shown in one turn, in order.
    std::vector<int> phases_of_turn(int turn) const
    {
        std::vector<int> phases;
        for (const PhaseShown& entry : shown)
            if (entry.turn == turn) phases.push_back(entry.phase);
        return phases;
    }
    // The player of each turn, in order.
    std::vector<int> turn_players() const
    {
        std::vector<int> players;
        for (const PhaseShown& entry : shown)
            if (entry.phase == PHASE_START_OF_TURN) players.push_back(entry.player);
        return players;
    }
};

// The human's side as a careful player would play it.
struct RuleChooser {
    bool attack = false;   // declares every creature that can attack
    int requests = 0;
    int picks = 0;

    static DuelChoiceAnswer answer(void* context, const DuelChoiceRequest* request)
    {
        return static_cast<RuleChooser*>(context)->choose(*request);
    }
    void install()
    {
        headless_duel_screen_set_chooser(&RuleChooser::answer, this);
    }

    static DuelChoiceAnswer done()
    {
        return DuelChoiceAnswer{-2, -1, -1, -1, 0};
    }
    DuelChoiceAnswer pick(int player, int card)
    {
        ++picks;
        return DuelChoiceAnswer{0, player, card, -1, 1};
    }
    DuelChoiceAnswer choose(const DuelChoiceRequest& request)
    {
        ++requests;
        const int human = request.player;
        TENTATIVE_reassess_all_cards(0, 0);
        if (request.request_mode == 1) {
            for (int c = 0; c < g_active_cards_count[human]; ++c)
                if (is_in_play(human, c) && !(card(human, c).state & STATE_TAPPED) &&
                    (global_cards_data[card(human, c).internal_card_id].flags & CARD_FLAG_MANA_SOURCE))
                    return pick(human, c);
            return done();
        }
        if (request.request_mode == 3) return DuelChoiceAnswer{-2, -1, -2, -1, 0};  // Done: the payment may end
        for (int c = 0; c < g_active_cards_count[human]; ++c)
            if (card(human, c).internal_card_id != -1 && is_in_play(human, c) &&
                card(human, c).available_actions == ACTION_ATTENTION)
                return pick(human, c);
        if (!(g_land_can_be_played & TURN_HUMAN_CHOOSING)) return done();
        const int wanted = g_current_phase == PHASE_DECLARE_ATTACKERS ? ACTION_ATTACK : ACTION_CAST;
        if (wanted == ACTION_ATTACK && !attack) return done();
        for (int pass = 0; pass < 2; ++pass)
            for (int c = 0; c < g_active_cards_count[human]; ++c) {
                const CardInstance& instance = card(human, c);
                if (instance.internal_card_id == -1 || instance.available_actions != wanted) continue;
                const bool land = (global_cards_data[instance.internal_card_id].type & CARD_TYPE_LAND) != 0;
                if (wanted == ACTION_CAST && land != (pass == 0)) continue;
                return pick(human, c);
            }
        return done();
    }
};

// The computer's side played through the chooser seam: it passes every main-phase choice, declares no attacker
// and no block, and counts what it was asked. Tests that run main_phase or discard_phase outside the turn loop
// install it: there a search never reaches the end-of-turn decision point that ends its trials, and the rest of
// the test would run in simulation.
struct PassingComputer {
    int main_phase_choices = 0;
    int attack_declarations = 0;
    int block_declarations = 0;

    static int main_phase_action(void* context, int)
    {
        ++static_cast<PassingComputer*>(context)->main_phase_choices;
        return -1;
    }
    static int attackers(void* context, int)
    {
        ++static_cast<PassingComputer*>(context)->attack_declarations;
        return 0;
    }
    static void blockers(void* context, int)
    {
        ++static_cast<PassingComputer*>(context)->block_declarations;
    }
    void install()
    {
        const ComputerSideChooser seam{&PassingComputer::main_phase_action, &PassingComputer::attackers,
                                       &PassingComputer::blockers, this};
        duel_set_computer_side_chooser(&seam);
    }
    PassingComputer() = default;
    PassingComputer(const PassingComputer&) = delete;
    PassingComputer& operator=(const PassingComputer&) = delete;
    ~PassingComputer()
    {
        duel_set_computer_side_chooser(nullptr);
    }
};

// A duel of two deck lists as the duel launch starts one: no creature, the human starts.
class DuelFlowTest : public StackDuelTest {
protected:
    vtest::ScopedEnv seed_{"VALDRENNE_SEED", "7"};
    vtest::ScopedVirtualClock clock_{1000, 1};
    FlowScreen screen;
    RuleChooser chooser;

    void SetUp() override
    {
        StackDuelTest::SetUp();
        // The kit's stand-in behaviours give way to the real ones: the table is rebuilt and bound before any
        // test row is defined.
        ResetCardTableFromCatalogue();
        InitializeDuelUiGlobalIds();
        next_test_row() = FIRST_TEST_ROW;
        bind_card_behaviours();
        // The human draws by activating the draw placeholders: the catalogue marks their row as activated.
        EXPECT_TRUE(global_cards_data[g_draw_card_placeholder_internal_card_id].flags & ROW_FLAG_ACTIVATED_INSTANT);
        screen.install();
        chooser.install();
        g_duel_creature_type = -1;
        g_selected_wizard_color = 0;
        g_opponent_initial_library_index = 1;
        g_preset_starting_player = 0;
        g_ante_from_deck_lists = 0;
        g_duel_network_state = 0;
        g_duel_ai_mode_state = 0;
        g_duel_use_previous_backdrop_colors = 0;
        g_adventure_world_exit_requested = 0;
        g_valdrenne_difficulty = 0;
        g_duel_active = 0;
        g_opponent_starting_card_id_2 = -1;
        set_default_phase_stops(&g_duel_phase_stop_settings);
    }
    void TearDown() override
    {
        g_adventure_world_exit_requested = 0;
        g_preset_starting_player = 0;
        StackDuelTest::TearDown();
    }

    static void set_deck_list(int list, std::vector<std::pair<int, int>> pairs)
    {
        for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
            g_initial_library[list][i][0] = -1;
            g_initial_library[list][i][1] = 0;
        }
        for (size_t i = 0; i < pairs.size(); ++i) {
            g_initial_library[list][i][0] = pairs[i].first;
            g_initial_library[list][i][1] = pairs[i].second;
        }
    }
    static int card_id_of(int row)
    {
        return global_cards_data[row].card_id;
    }
    // A green creature costing G whose arrival runs the script.
    static int arrival_card(std::function<void(int player, int card)> on_arrival)
    {
        CardRecipe recipe;
        recipe.colored_cost = 1;
        recipe.generic_cost = 0;
        recipe.power = 1;
        recipe.toughness = 1;
        return define_scripted(recipe, [on_arrival](int player, int card, int event) {
            if (event == EVENT_RESOLVE) on_arrival(player, card);
            return 0;
        });
    }
    static int plain_creature(int16_t power = 2, int16_t toughness = 2)
    {
        CardRecipe recipe;
        recipe.power = power;
        recipe.toughness = toughness;
        recipe.colored_cost = 1;
        recipe.generic_cost = 0;
        return define_scripted(recipe, [](int, int, int) { return 0; });
    }
};

}  // namespace duelfx
