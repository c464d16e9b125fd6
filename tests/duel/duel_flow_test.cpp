// Whole duels from the start message to the result: each way a duel ends, the phases of the turns in order,
// the first draw after a coin flip, extra turns, the adventure's exit request, and encounter duels (forced
// start, minimum deck, ante cards kept out).
#include <algorithm>

#include "duel_flow_kit.h"
#include "support/level_scope.h"

namespace duelfx {
namespace {

using Phases = std::vector<int>;

// The phases in the order they were shown, each repetition of the same phase in a row counted once (the
// main phase shows its phase again when a step ends in the same phase).
Phases in_order(const Phases& shown)
{
    Phases phases;
    for (int phase : shown)
        if (phases.empty() || phases.back() != phase) phases.push_back(phase);
    return phases;
}

TEST_F(DuelFlowTest, ComputerAtZeroLifeEndsTheDuelAsAWinInTheFirstTurn)
{
    const int finisher = arrival_card([](int player, int card) { damage_player(1, 20, player, card); });
    set_deck_list(0, {{GROVE_CARD_ID, 6}, {card_id_of(finisher), 1}});
    set_deck_list(1, {{MEADOW_CARD_ID, 10}});

    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_WON);
    EXPECT_EQ(g_life[1], 0);
    EXPECT_EQ(g_duel_result, 1);
    // The human started after the set-up's coin decision: no draw step in its first turn.
    EXPECT_EQ(in_order(screen.phases_of_turn(1)), (Phases{PHASE_START_OF_TURN, PHASE_UNTAP, PHASE_UPKEEP_TRIGGERS, PHASE_MAIN}));
    EXPECT_EQ(g_duel_exit_jump_active, 0);
    EXPECT_EQ(g_duel_active, 0);
}

TEST_F(DuelFlowTest, TheDuelSetUpStartsTheTriggerNestingFromZero)
{
    // A depth left raised by whatever ran before (the outermost trigger of the duel would then never be
    // seen to end, and the marks of the cards that acted in it never cleared) does not reach the duel.
    const int finisher = arrival_card([](int player, int card) { damage_player(1, 20, player, card); });
    set_deck_list(0, {{GROVE_CARD_ID, 6}, {card_id_of(finisher), 1}});
    set_deck_list(1, {{MEADOW_CARD_ID, 10}});
    g_nested_trigger_depth = 3;
    int depth_at_first_phase = -1;
    screen.on_phase = [&](int, int) {
        if (depth_at_first_phase == -1) depth_at_first_phase = g_nested_trigger_depth;
    };
    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_WON);
    EXPECT_EQ(depth_at_first_phase, 0);
    EXPECT_EQ(g_nested_trigger_depth, 0);
}

TEST_F(DuelFlowTest, TenPoisonCountersLoseWithLifeLeft)
{
    const int curse = arrival_card([](int player, int) { g_poison_counters[player] = 10; });
    set_deck_list(0, {{GROVE_CARD_ID, 6}, {card_id_of(curse), 1}});
    set_deck_list(1, {{MEADOW_CARD_ID, 10}});

    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_LOST);
    EXPECT_EQ(g_life[0], 20);
    EXPECT_EQ(g_poison_counters[0], 10);
}

TEST_F(DuelFlowTest, BothPlayersAtZeroLifeIsADuelWithoutWinner)
{
    const int wipe = arrival_card([](int player, int card) {
        damage_player(0, 20, player, card);
        damage_player(1, 20, player, card);
    });
    set_deck_list(0, {{GROVE_CARD_ID, 6}, {card_id_of(wipe), 1}});
    set_deck_list(1, {{MEADOW_CARD_ID, 10}});
    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_NONE);
}

TEST_F(DuelFlowTest, AnExitThatNeitherCanGoOnIsReportedAsNobodyWon)
{
    // Code 2 comes through the exit from a card; the launch knows only 1, 0 and -1.
    const int stalemate = arrival_card([](int, int) { exit_duel_thread(2); });
    set_deck_list(0, {{GROVE_CARD_ID, 6}, {card_id_of(stalemate), 1}});
    set_deck_list(1, {{MEADOW_CARD_ID, 10}});
    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_NONE);
    EXPECT_EQ(g_duel_exit_jump_active, 0);
    EXPECT_EQ(g_affected_card_context_depth, 0);
}

TEST_F(DuelFlowTest, TheComputersEmptyLibraryEndsItsFirstDrawAndTheTurnsShowTheirPhasesInOrder)
{
    set_deck_list(0, {{GROVE_CARD_ID, 7}, {card_id_of(plain_creature()), 3}});
    set_deck_list(1, {{MEADOW_CARD_ID, 7}});

    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_WON);
    EXPECT_EQ(screen.turn_players(), (std::vector<int>{0, 1}));
    EXPECT_EQ(in_order(screen.phases_of_turn(1)), (Phases{PHASE_START_OF_TURN, PHASE_UNTAP, PHASE_UPKEEP_TRIGGERS, PHASE_MAIN,
                                                PHASE_MAIN_AFTER_COMBAT, PHASE_DISCARD, PHASE_CLEANUP}));
    EXPECT_EQ(in_order(screen.phases_of_turn(2)), (Phases{PHASE_START_OF_TURN, PHASE_UNTAP, PHASE_UPKEEP_TRIGGERS, PHASE_DRAW}));
    EXPECT_GT(g_life[0], 0);
    EXPECT_GT(g_life[1], 0);
}

TEST_F(DuelFlowTest, TheHumansEmptyLibraryLosesAtItsDrawAfterTheComputersPassingTurn)
{
    set_deck_list(0, {{GROVE_CARD_ID, 7}});
    set_deck_list(1, {{MEADOW_CARD_ID, 12}});

    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_LOST);
    EXPECT_EQ(screen.turn_players(), (std::vector<int>{0, 1, 0}));
    // The computer passes: it draws, declares no attacker and goes to its second main phase.
    EXPECT_EQ(in_order(screen.phases_of_turn(2)),
              (Phases{PHASE_START_OF_TURN, PHASE_UNTAP, PHASE_UPKEEP_TRIGGERS, PHASE_DRAW, PHASE_MAIN,
                      PHASE_DECLARE_ATTACKERS, PHASE_MAIN_AFTER_COMBAT, PHASE_DISCARD, PHASE_CLEANUP}));
    EXPECT_EQ(in_order(screen.phases_of_turn(3)), (Phases{PHASE_START_OF_TURN, PHASE_UNTAP, PHASE_UPKEEP_TRIGGERS, PHASE_DRAW}));
}

TEST_F(DuelFlowTest, TheHumanDrawsByActivatingItsPlaceholderAndCombatDamageWinsTheDuel)
{
    chooser.attack = true;
    const int bear = plain_creature(3, 3);
    set_deck_list(0, {{GROVE_CARD_ID, 12}, {card_id_of(bear), 18}});
    set_deck_list(1, {{MEADOW_CARD_ID, 40}});

    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_WON);
    EXPECT_LT(g_life[1], 1);
    EXPECT_EQ(g_life[0], 20);
    // The human's bear attacks from turn 3 on: every step of its turn in order, with the draw and both damage
    // passes (first strike, then the regular one).
    EXPECT_EQ(in_order(screen.phases_of_turn(3)),
              (Phases{PHASE_START_OF_TURN, PHASE_UNTAP, PHASE_UPKEEP_TRIGGERS, PHASE_DRAW, PHASE_MAIN,
                      PHASE_DECLARE_ATTACKERS, PHASE_AFTER_ATTACK, PHASE_DECLARE_BLOCKERS, PHASE_AFTER_BLOCKS,
                      PHASE_FIRST_STRIKE_DAMAGE, PHASE_COMBAT_DAMAGE, PHASE_MAIN_AFTER_COMBAT, PHASE_DISCARD,
                      PHASE_CLEANUP}));
    // The last turn ends at the end test after the regular damage pass.
    EXPECT_EQ(in_order(screen.phases_of_turn(g_duel_result)).back(), PHASE_COMBAT_DAMAGE);
    // One card drawn in each of the human's turns but the first.
    EXPECT_EQ(zone_size(global_library[0]), 30 - 7 - (g_duel_result - 1) / 2);
}

TEST_F(DuelFlowTest, AnExtraTurnRunsBeforeTheOtherPlayersRegularTurn)
{
    // The card asks once: it keeps its count on itself, in the duel state a search's snapshot restores, so
    // that the trials of the computer's searches, which play the end of this turn too, leave the real one
    // its request. The test counts the requests of the real play.
    int requests = 0;
    CardRecipe recipe;
    recipe.colored_cost = 1;
    recipe.generic_cost = 0;
    const int hourglass = define_scripted(recipe, [&requests](int player, int slot, int event) {
        CardInstance& self = card(player, slot);
        if (event == EVENT_END_OF_TURN && self.scratch == 0) {
            self.scratch = 1;
            g_extra_turn_request = 1 << player;
            if (g_duel_ai_mode_state == 0) ++requests;
        }
        return 0;
    });
    set_deck_list(0, {{GROVE_CARD_ID, 6}, {card_id_of(hourglass), 1}});
    set_deck_list(1, {{MEADOW_CARD_ID, 7}});
    // The human's library gets cards of its own for the extra turn's draw.
    screen.on_phase = [](int, int phase) {
        if (g_duel_result == 1 && phase == PHASE_START_OF_TURN) set_library(0, {2, 2, 2, 2, 2});
    };

    // The extra turn comes between the human's turn and the computer's, which then meets its empty library.
    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_WON);
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(screen.turn_players(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(g_duel_extra_turn_player, -1);
}

TEST_F(DuelFlowTest, TheAdventuresExitRequestLeavesTheDuelWithoutWinner)
{
    set_deck_list(0, {{GROVE_CARD_ID, 7}, {card_id_of(plain_creature()), 10}});
    set_deck_list(1, {{MEADOW_CARD_ID, 30}});
    screen.on_phase = [](int, int phase) {
        if (g_duel_result == 2 && phase == PHASE_MAIN) g_adventure_world_exit_requested = 1;
    };
    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_NONE);
    // The request ends the duel at the end of the turn in which it came: no third turn starts.
    EXPECT_EQ(g_duel_result, 2);
    EXPECT_EQ(screen.turn_players(), (std::vector<int>{0, 1}));
}

TEST_F(DuelFlowTest, ACoinFlipDecidesTheStarterAndTheStarterSkipsItsFirstDraw)
{
    g_preset_starting_player = -1;
    set_deck_list(0, {{GROVE_CARD_ID, 7}});
    set_deck_list(1, {{MEADOW_CARD_ID, 7}});
    // Whoever starts, the other player meets an empty library at its first draw.
    const int result = start_duel_thread(nullptr);
    ASSERT_FALSE(screen.turn_players().empty());
    const int starter = screen.turn_players().front();
    EXPECT_EQ(g_starting_player_was_random, 1);
    EXPECT_EQ(result, starter == 0 ? DUEL_RESULT_WON : DUEL_RESULT_LOST);
    const Phases first = screen.phases_of_turn(1);
    EXPECT_EQ(std::count(first.begin(), first.end(), PHASE_DRAW), 0);
}

// ---- encounter duels ----------------------------------------------------------------------------------------------

class EncounterFlowTest : public DuelFlowTest {
protected:
    int32_t saved_pool_[CARD_POOL_ENTRIES];

    void SetUp() override
    {
        DuelFlowTest::SetUp();
        std::memcpy(saved_pool_, deck, sizeof(saved_pool_));
        for (int32_t& entry : deck) entry = -1;
        g_duel_creature_type = 3;
        g_selected_wizard_color = -1;
        g_next_duel_life_delta = 20;
        g_next_duel_card_id = -1;
        g_force_opponent_starts_duel = 0;
        for (int p = 0; p < DUEL_PLAYERS; ++p)
            for (int i = 0; i < DUEL_ANTE_ENTRIES; ++i) global_ante_cards[p][i] = -1;
    }
    void TearDown() override
    {
        std::memcpy(deck, saved_pool_, sizeof(saved_pool_));
        g_restore_deck_after_duel = 0;
        g_force_opponent_starts_duel = 0;
        g_next_duel_life_delta = 0;
        DuelFlowTest::TearDown();
    }
    static void fill_pool(int row, int count)
    {
        int placed = 0;
        for (int i = 0; i < CARD_POOL_ENTRIES && placed < count; ++i)
            if (deck[i] == -1) {
                deck[i] = row;
                ++placed;
            }
    }
    static int pool_count(int first_row, int last_row)
    {
        int n = 0;
        for (int32_t entry : deck)
            if (entry != -1 && (entry & 0xfff) >= first_row && (entry & 0xfff) <= last_row) ++n;
        return n;
    }
};

TEST_F(EncounterFlowTest, AForcedOpponentStartsWithoutACoinAndDrawsInItsFirstTurn)
{
    fill_pool(basic_land_row(COLOR_GREEN), 40);
    g_force_opponent_starts_duel = 1;
    set_deck_list(1, {{MEADOW_CARD_ID, 8}});

    // The computer has 7 cards in hand and one in its library: it draws it in turn 1 and loses at turn 3.
    EXPECT_EQ(start_duel_thread(nullptr), DUEL_RESULT_WON);
    EXPECT_EQ(g_starting_player_was_random, 0);
    EXPECT_EQ(g_force_opponent_starts_duel, 0);
    EXPECT_EQ(screen.turn_players(), (std::vector<int>{1, 0, 1}));
    const Phases first = screen.phases_of_turn(1);
    EXPECT_EQ(std::count(first.begin(), first.end(), PHASE_DRAW), 1);
    EXPECT_EQ(g_player_starting_life, 20);
    EXPECT_EQ(g_next_duel_life_delta, 0);
}

// The level's smallest deck for an encounter: 30 cards at Apprentice, 35 at Adept, 40 at Magus and Archmage.
class EncounterPaddingTest : public EncounterFlowTest, public ::testing::WithParamInterface<int> {
protected:
    static int minimum() { return GetParam() == 0 ? 30 : GetParam() == 1 ? 35 : 40; }
};

TEST_P(EncounterPaddingTest, ASmallPoolGetsBasicLandsUpToTheMinimumLentForTheDuel)
{
    const vtest::ScopedLevel level(GetParam());
    const int bear = plain_creature();
    fill_pool(bear, 25);
    g_force_opponent_starts_duel = 1;
    set_deck_list(1, {{MEADOW_CARD_ID, 8}});

    start_duel_thread(nullptr);
    EXPECT_EQ(g_restore_deck_after_duel, 1);
    EXPECT_EQ(pool_count(0, 4), minimum() - 25);
    EXPECT_EQ(pool_count(bear, bear), 25);
    // The lands are lent, each marked so, for the launch to take back; the player's own cards carry no such mark.
    int lent_lands = 0, lent_others = 0;
    for (int32_t entry : deck)
        if (entry != -1 && (entry & CARD_POOL_LENT) != 0) ((entry & 0xfff) <= 4 ? lent_lands : lent_others) += 1;
    EXPECT_EQ(lent_lands, minimum() - 25);
    EXPECT_EQ(lent_others, 0);
    // Every card of the pool was dealt into the hand or the library. The duel ended through the exit (the
    // computer's empty library), which leaves the clearing of the marks to the launch.
    int kept_out = 0;
    for (int32_t entry : deck) kept_out += entry != -1 && (entry & CARD_POOL_KEPT_OUT) != 0;
    EXPECT_EQ(kept_out, minimum());
}

// A pool of the level's smallest deck gets nothing, nor is it kept for the launch.
TEST_P(EncounterPaddingTest, APoolOfTheMinimumGetsNoLand)
{
    const vtest::ScopedLevel level(GetParam());
    const int bear = plain_creature();
    fill_pool(bear, minimum());
    g_force_opponent_starts_duel = 1;
    set_deck_list(1, {{MEADOW_CARD_ID, 8}});

    start_duel_thread(nullptr);
    EXPECT_EQ(g_restore_deck_after_duel, 0);
    EXPECT_EQ(pool_count(0, 4), 0);
    EXPECT_EQ(pool_count(bear, bear), minimum());
}

// In the adventure the lands go in through the adventure's own insertion, and the duel's cursor is the
// adventure's.
std::vector<int> g_lands_added;
int g_cursor_shows = 0;

TEST_P(EncounterPaddingTest, AnAdventureDuelFillsThePoolAndUsesTheCursorThroughTheAdventure)
{
    const vtest::ScopedLevel level(GetParam());
    g_lands_added.clear();
    g_cursor_shows = 0;
    DuelEncounterWorld world{};
    world.show_mouse_cursor_nested = [] { ++g_cursor_shows; };
    world.add_card_to_card_pool = [](int card) {
        g_lands_added.push_back(card);
        return duel_card_pool_insert_by_id(card);
    };
    duel_set_encounter_world(&world);
    fill_pool(plain_creature(), 25);
    g_force_opponent_starts_duel = 1;
    set_deck_list(1, {{MEADOW_CARD_ID, 8}});

    start_duel_thread(nullptr);
    duel_set_encounter_world(nullptr);
    ASSERT_EQ(static_cast<int>(g_lands_added.size()), minimum() - 25);
    for (int card : g_lands_added) EXPECT_TRUE((card & 0xfff) <= 4 && (card & CARD_POOL_LENT) != 0) << card;
    EXPECT_GT(g_cursor_shows, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EncounterPaddingTest, ::testing::ValuesIn(vtest::kLevels), vtest::LevelParamName());

// Every card the player has at stake stays out of the duel: in neither hand nor library when play begins, with the
// hand dealt once or dealt again.
TEST_F(EncounterFlowTest, TheHumansCardsAtStakeAreInNeitherHandNorLibrary)
{
    const struct {
        const char* what;
        int stakes;
        bool new_hand;
    } cases[] = {
        {"one card at stake", 1, false},
        {"three cards at stake", 3, false},
        {"three cards at stake, and the player takes a new hand", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t& entry : deck) entry = -1;
        for (int& e : global_ante_cards[0]) e = -1;
        const int bear = plain_creature();
        fill_pool(bear, 37);
        std::vector<int> relics;
        for (int k = 0; k < c.stakes; ++k) {
            relics.push_back(plain_creature(static_cast<int16_t>(5 + k), 5));
            fill_pool(relics.back(), 1);
            global_ante_cards[0][k] = relics.back();
        }
        g_force_opponent_starts_duel = 1;
        g_next_duel_life_delta = 20;
        set_deck_list(1, {{MEADOW_CARD_ID, 8}});
        // A hand without land is offered again; the player takes it when the case says so.
        int new_hands = 0;
        screen.on_dialog = [&c, &new_hands](const char*, int default_option) {
            if (!c.new_hand) return default_option;
            ++new_hands;
            return 0;
        };
        int seen = -1;
        screen.on_phase = [&seen, &relics](int, int phase) {
            if (phase != PHASE_START_OF_TURN || g_duel_result != 1) return;
            seen = 0;
            for (int relic : relics) {
                for (int c = 0; c < DUEL_USABLE_SLOTS; ++c)
                    if (card(0, c).internal_card_id == relic) ++seen;
                for (int i = 0; i < DUEL_ZONE_ENTRIES && global_library[0][i] != -1; ++i)
                    if (global_library[0][i] == relic) ++seen;
            }
        };
        start_duel_thread(nullptr);
        EXPECT_EQ(seen, 0);
        EXPECT_EQ(new_hands, c.new_hand ? 1 : 0) << "the new hand was offered and taken";
        screen.on_dialog = nullptr;
        screen.on_phase = nullptr;
    }
}

}  // namespace
}  // namespace duelfx
