// The engine's calls on the duel screen: the headless table's answers, the scripted chooser, and the system
// errors that the simulation only logs.
#include <string>
#include <vector>

#include "duel_fixture.h"
#include "support/level_scope.h"
#include "support/test_support.h"
#include "win32/clock.h"

using namespace duelfx;

namespace {

// The tests copy the headless table, replace single function pointers with recorders, install the
// copy and drive the engine, then read what was recorded. The recorders are plain functions, since
// the table holds plain function pointers, so their results travel through variables of this
// namespace that a test must reset before it reads them. Installing nullptr puts the headless
// table back. Other tests call the table's entries directly through duel_screen(), and the
// selection tests queue answers in a ScriptedChooser, which the table's target selection then
// returns one at a time.
class ScreenInterfaceTest : public DuelTest {};

int shown_errors = 0;
void count_shown_error(const char*)
{
    ++shown_errors;
}

TEST_F(ScreenInterfaceTest, SystemErrorsOfTheSimulationAreLoggedNeverShown)
{
    // The engine is handed the address of this local, so nullptr is installed again before the
    // function returns.
    DuelScreenInterface screen = *headless_duel_screen();
    screen.show_duel_system_error = count_shown_error;
    duel_screen_install(&screen);
    shown_errors = 0;

    g_duel_ai_mode_state = 1;
    const int row = define_creature(1, 1);
    // Fills the hand of player 1 to the last usable slot, so that the next add has no room. The
    // results of these adds are not checked here; the error count of 1 below shows that none of
    // them failed.
    for (int i = 0; i < DUEL_USABLE_SLOTS; ++i) add_card_to_hand(1, row);
    EXPECT_EQ(add_card_to_hand(1, row), -1);
    EXPECT_EQ(shown_errors, 0);
    EXPECT_EQ(duel_system_error_count(), 1);

    // The same failing call in real play: the total goes from 1 to 2 and the shown count from 0 to
    // 1. An error is therefore counted in both modes, but reaches the screen in mode 0 alone.
    g_duel_ai_mode_state = 0;
    EXPECT_EQ(add_card_to_hand(1, row), -1);
    EXPECT_EQ(shown_errors, 1);
    EXPECT_EQ(duel_system_error_count(), 2);
    EXPECT_STREQ(duel_last_system_error(), "AddCard error: No more room in cd to add a card");

    duel_screen_install(nullptr);
    EXPECT_EQ(duel_screen(), headless_duel_screen());
}

// Each error is counted once, whatever table reports it: a copy of the headless table (the headless tool's, whose
// count fails a run) as the headless table itself.
TEST_F(ScreenInterfaceTest, AnErrorReportedThroughACopyOfTheHeadlessTableCountsOnce)
{
    const DuelScreenInterface copy = *headless_duel_screen();
    // The copy holds the same functions at another address, so a count that depended on which
    // table is installed would come out as 0 or 2 for one of the two. The count is reset in each
    // round because it would otherwise carry over.
    for (const DuelScreenInterface* table : {headless_duel_screen(), &copy}) {
        duel_reset_system_errors();
        duel_screen_install(table);
        duel_report_system_error("an error");
        EXPECT_EQ(duel_system_error_count(), 1) << (table == &copy ? "the copy" : "the headless table");
    }
    duel_screen_install(nullptr);
}

std::vector<std::string> g_screen_calls;
// What note_away answers: 0 when the window made way through this call, 1 when it was away
// already. The engine calls the restoring function only after a 0.
int g_spell_window_away = 0;
int note_away()
{
    g_screen_calls.push_back("away");
    return g_spell_window_away;
}
int note_back()
{
    g_screen_calls.push_back("back");
    return 1;
}
// Answers as a selection ended with done: status -2, no player and no card, result 0. These are
// the values the headless table gives when no chooser is installed.
int note_question(int, int, const char*, int, int, int, int, int, int* status, int* pair, int, int)
{
    g_screen_calls.push_back("ask");
    *status = -2;
    pair[0] = pair[1] = -1;
    return 0;
}

TEST_F(ScreenInterfaceTest, TheStackDisplayMakesWayAroundTheHumansChoiceOfATarget)
{
    DuelScreenInterface screen = *headless_duel_screen();
    screen.show_spell_window_for_target_selection = note_away;
    screen.restore_spell_window_after_target_selection = note_back;
    screen.run_target_selection_modal = note_question;
    duel_screen_install(&screen);
    // No stop phase is clicked. With one, a done may be asked again, and "ask" would be recorded
    // more than once.
    g_stop_phase_player = g_stop_phase = -1;
    struct Case {
        int already_away;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{0, {"away", "ask", "back"}}, Case{1, {"away", "ask"}}}) {
        g_screen_calls.clear();
        g_spell_window_away = c.already_away;
        int out[2] = {7, 7};
        EXPECT_EQ(C_real_select_target(0, 2, 1, TARGET_KIND_PLAYERS, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, "pick", 0,
                                       out),
                  0);
        EXPECT_EQ(g_screen_calls, c.calls) << "restored only when it made way here";
    }
    // The computer's choice, with no search behind it: at every level its evaluator picks a target; either way the
    // screen is left alone.
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        const vtest::ScopedLevel at(level);
        g_screen_calls.clear();
        // A cancelled spell picks nothing, and an available replay would supply a recorded target,
        // so both are cleared at each level to leave the pick to the evaluator.
        g_spell_fizzled = 0;
        g_ai_action_replay_available = 0;
        // 7 is no player, so a value other than 7 afterwards proves that the pick was written.
        int computers[2] = {7, 7};
        const int chose =
            C_real_select_target(1, 2, 0, TARGET_KIND_PLAYERS, 0, 0, 0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, "pick", 0, computers);
        EXPECT_EQ(chose, 1);
        EXPECT_NE(computers[0], 7) << "the computer chose";
        EXPECT_EQ(g_spell_fizzled, 0);
        EXPECT_TRUE(g_screen_calls.empty()) << "the computer's choice leaves the screen alone";
    }
    g_spell_fizzled = 0;
    duel_screen_install(nullptr);
}

TEST_F(ScreenInterfaceTest, DialogsTakeTheirDefaultsAndSleepsMoveTheClock)
{
    const DuelScreenInterface* screen = duel_screen();
    EXPECT_EQ(screen->do_dialog(0, 0, 1, -1, -1, " a\n b\n c", 2), 2);
    // The mask has one bit for each allowed colour. Red is allowed and returned; white is not, so
    // the only allowed colour, blue, comes back; an empty mask leaves nothing to choose and gives
    // -1.
    EXPECT_EQ(screen->choose_a_color_dialog(0, "", 0, COLOR_RED, (1 << COLOR_RED) | (1 << COLOR_BLUE)), COLOR_RED);
    EXPECT_EQ(screen->choose_a_color_dialog(0, "", 0, COLOR_WHITE, 1 << COLOR_BLUE), COLOR_BLUE);
    EXPECT_EQ(screen->choose_a_color_dialog(0, "", 0, COLOR_WHITE, 0), -1);
    EXPECT_EQ(screen->prompt_for_life_total(0, "", 13), 13);
    EXPECT_EQ(screen->get_card_display_pic_num(239, 0, 3), 0);
    // The virtual clock starts at 5000 ms and the sleep moves it by 2000, so the test waits no
    // real time.
    vtest::ScopedVirtualClock clock(5000, 0);
    screen->sleep_ms(2000);
    EXPECT_EQ(valdrenne_clock_ms(), 7000u);
}

TEST_F(ScreenInterfaceTest, CardListsTakeTheirFirstPickableEntries)
{
    const DuelScreenInterface* screen = duel_screen();
    const int cards[4] = {1, 2, 3, 4};
    const int selectable[4] = {0, 1, 0, 1};
    EXPECT_EQ(screen->show_selectable_cardlist(0, cards, selectable, 4, "title", "cancel"), 1);
    const int none[2] = {0, 0};
    // With no pickable entry the answer is -1, which cannot be mistaken for index 0.
    EXPECT_EQ(screen->show_selectable_cardlist(0, cards, none, 2, "title", "cancel"), -1);
    EXPECT_EQ(screen->show_damage_assignment_cardlist(0, cards, cards, 4, "title"), 0);
    int picks[4] = {-1, -1, -1, -1};
    // The result is the number of picks, and picks receives indices, not card ids. Entries 1 and 3
    // are pickable, but the limit of 1 stops after the first, so picks[1] keeps its -1.
    EXPECT_EQ(screen->select_multiple_cards_from_card_list(0, cards, selectable, 4, nullptr, 0, picks, 1), 1);
    EXPECT_EQ(picks[0], 1);
    EXPECT_EQ(picks[1], -1);
    const int slot = put_in_hand(1, 0);
    EXPECT_STREQ(screen->get_displayed_card_name(1, slot), global_cards_data[0].short_name);
    EXPECT_STREQ(screen->get_displayed_card_name(1, 99), "");
}

TEST_F(ScreenInterfaceTest, SelectionsGoToTheChooserAndWithoutOneEndAsDone)
{
    int status = 5;
    int pair[2] = {7, 7};
    EXPECT_EQ(duel_screen()->run_target_selection_modal(0, -1, "pick", 2, -1, 0, -1, -1, &status, pair, 0, 0), 0);
    EXPECT_EQ(status, -2);
    EXPECT_EQ(pair[0], -1);

    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(1, 4, true);
    chooser.click_pool(0, COLOR_GREEN);
    EXPECT_EQ(duel_screen()->run_target_selection_modal(0, 1, "pick", 2, 0x2, 0, -1, -1, &status, pair, 0, 0), 1);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pair[0], 1);
    EXPECT_EQ(pair[1], 4);
    EXPECT_EQ(g_recorded_action_player, 1);
    // The queued click on a mana pool is no target: the call returns 0 with status -3, and the
    // pool's owner and colour come back in the g_recorded_action_* globals, the colour in
    // g_recorded_action_phase.
    EXPECT_EQ(duel_screen()->run_target_selection_modal(0, 1, "pay", 1, 0, 0, -1, -1, &status, pair, 0, 0), 0);
    EXPECT_EQ(status, -3);
    EXPECT_EQ(g_recorded_action_controller, 0);
    EXPECT_EQ(g_recorded_action_phase, COLOR_GREEN);
    EXPECT_EQ(g_recorded_action_player, 0);
    ASSERT_EQ(chooser.requests.size(), 2u);
    EXPECT_STREQ(chooser.requests[0].prompt, "pick");
    EXPECT_EQ(chooser.requests[0].player_filter, 1);
    EXPECT_EQ(chooser.requests[0].type_mask, 0x2);
    EXPECT_EQ(chooser.requests[1].request_mode, 1);
}

TEST_F(ScreenInterfaceTest, TheHumansPickGoesThroughTheEnginesSelection)
{
    ScriptedChooser chooser;
    chooser.install();
    chooser.pick(1, 3);
    EXPECT_EQ(select_card_for_action(0, -1, 0, 255, 0, "respond", 2), 3);
    EXPECT_EQ(g_target_player_choice, 1);
    EXPECT_EQ(g_target_selection_status_code, 0);
    EXPECT_EQ(chooser.requests[0].type_mask, -1) << "255 asks for any card";
    // A player is picked as slot -1, so the return value is the same as for no pick at all. Only
    // g_target_player_choice tells the two apart.
    chooser.pick(0, -1);
    g_ai_action_replay_available = 1;
    EXPECT_EQ(select_card_for_action(0, -1, 0, 0, 0, "who", 0), -1);
    EXPECT_EQ(g_target_player_choice, 0);
    EXPECT_EQ(g_ai_action_replay_available, 0) << "a chosen player drops the computer's recorded line";
    g_duel_ai_mode_state = 1;
    EXPECT_EQ(select_card_for_action(0, -1, 0, 0, 0, "sim", 0), -1);
    EXPECT_EQ(g_target_selection_status_code, -2) << "the human is never asked in the simulation";
    EXPECT_EQ(chooser.requests.size(), 2u);
}

}  // namespace
