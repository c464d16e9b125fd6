// Requests and their answers at the duel main window: the fallback for a request nobody can answer, the
// keyboard's answers to the prompt, clicks on cards the request accepts or refuses, the window being closed
// or the program quitting during a request, clicks swallowed while nothing is asked; and the start-up texts
// and colours of the host and main window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "data/global_state.h"
#include "data/global_strings.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"
#include "duel/duel_mana.h"
#include "duel/duel_question_guard.h"
#include "duel/duel_responses.h"
#include "duel/duel_screen_iface.h"
#include "duel/duel_targeting.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_hand_window.h"
#include "duelscreen/duel_layout.h"
#include "duelscreen/duel_requests.h"
#include "duelscreen/duel_screen_table.h"
#include "duelscreen/duel_screen_windows.h"
#include "duelscreen/duel_territory_window.h"
#include "duelscreen_kit.h"
#include "win32/winmenu_compat.h"
#include "win32/winuser_pump.h"
#include "win32/winuser_runtime.h"

DUELSCREEN_TEST_FILE();

namespace {

// The pump of the nested loop: runs the step once, then idles; after the budget it posts a sentinel answer
// (kind 99), so that a request left unanswered ends the test instead of hanging it.
std::function<void()> g_step;
int g_frames = 0;

int32_t test_pump(int32_t)
{
    ++g_frames;
    if (g_frames == 1 && g_step) g_step();
    if (g_frames == 50) post_duel_selection(99, -1, -1, 0);
    return 1;
}

class RequestTest : public duelkit::ScreenTest {
protected:
    HWND main = nullptr;
    void SetUp() override
    {
        duelkit::ScreenTest::SetUp();
        main = create_main(1);
        layout_duel_child_windows(main, 1);
        g_duel_request_fallbacks = 0;
        g_duel_main_window_closing = 0;
        g_frames = 0;
        g_step = nullptr;
        valdrenne_win32_set_pump_proc(test_pump);
    }
    void TearDown() override
    {
        valdrenne_win32_set_pump_proc(nullptr);
        g_step = nullptr;
        duelkit::ScreenTest::TearDown();
    }
    static ActionRequest request(int prompt_flags, const char* text = "")
    {
        ActionRequest r{};
        std::snprintf(r.prompt_text, sizeof(r.prompt_text), "%s", text);
        r.player_filter = -1;
        r.type_mask = -1;
        r.color_mask = -1;
        r.side_filter = -1;
        r.zone_mask = -1;
        r.prompt_flags = prompt_flags;
        return r;
    }
    LRESULT ask(const ActionRequest& r, SelectionPacket* answer)
    {
        *answer = SelectionPacket{42, 42, 42, 42};
        return SendMessageA(main, WM_DUEL_REQUEST_ACTION, reinterpret_cast<WPARAM>(&r), reinterpret_cast<LPARAM>(answer));
    }
};

TEST_F(RequestTest, ARequestNobodyCanAnswerIsAnsweredByTheFallback)
{
    // The fallback passes as the territory's continue command does: on to the next phase stop after the
    // displayed one (the human's main phase before combat: its combat step).
    g_duel_selected_player_card = 0;
    g_duel_selected_opponent_card = 20;
    g_stop_phase_player = g_stop_phase = -1;
    SelectionPacket answer;
    EXPECT_EQ(ask(request(0), &answer), 0);
    EXPECT_EQ(answer.kind, SELECTION_COMMAND);
    EXPECT_EQ(answer.card, -1);
    EXPECT_EQ(g_duel_request_fallbacks, 1);
    EXPECT_EQ(g_frames, 0) << "nothing waited";
    EXPECT_EQ(g_duel_request_waited, 0);
    EXPECT_EQ(g_duel_modal_action_active, 0);
    EXPECT_EQ(g_stop_phase_player, 0);
    EXPECT_EQ(g_stop_phase, 21);
    g_duel_selected_opponent_card = 33;  // the end of the turn: the other player's turn comes next
    ask(request(0), &answer);
    EXPECT_EQ(g_stop_phase_player, 1);
    EXPECT_EQ(g_stop_phase, 0);
    g_stop_phase_player = g_stop_phase = -1;
    // Buttons asked for without a text are not shown: nothing could press them.
    EXPECT_EQ(ask(request(3), &answer), 0);
    EXPECT_EQ(g_duel_request_fallbacks, 3);
    EXPECT_EQ(g_frames, 0);

    // A selectable player is a way to answer: the request waits.
    ActionRequest players = request(0);
    players.human_selectable = 1;
    g_step = [] { post_duel_selection(SELECTION_CHOSEN, 0, -1, 0); };
    EXPECT_EQ(ask(players, &answer), 1);
    EXPECT_EQ(answer.kind, SELECTION_CHOSEN);
    EXPECT_EQ(answer.player, 0);
    EXPECT_EQ(g_duel_request_fallbacks, 3);
    EXPECT_EQ(g_duel_request_waited, 1);
}

// The engine asks for a target while a stop phase is set and nothing on the screen can answer: each answer is
// the fallback's pass, which does not end a target question; the engine's asking again must come to an end.
int g_asked_without_screen = 0;
const DuelScreenInterface* g_screen_under_test = nullptr;

int counting_selection(int chooser, int player_filter, const char* prompt, int prompt_flags, int type_mask,
                       int color_mask, int side_filter, int zone_mask, int* out_kind, int* out_pair,
                       int computer_selectable, int human_selectable)
{
    if (++g_asked_without_screen > 10000) throw std::runtime_error("the target question is asked for ever");
    return g_screen_under_test->run_target_selection_modal(chooser, player_filter, prompt, prompt_flags, type_mask,
                                                           color_mask, side_filter, zone_mask, out_kind, out_pair,
                                                           computer_selectable, human_selectable);
}

TEST_F(RequestTest, ATargetQuestionNobodyCanAnswerEndsWhileAStopPhaseIsSet)
{
    DuelScreenInterface screen = *duel_screen_table();
    g_screen_under_test = duel_screen_table();
    screen.run_target_selection_modal = counting_selection;
    duel_screen_install(&screen);
    g_asked_without_screen = 0;
    g_active_player = 0;
    g_duel_selected_player_card = 0;
    g_duel_selected_opponent_card = 20;
    g_stop_phase_player = 0;
    g_stop_phase = 30;  // the person ran the duel on to the main phase after combat
    int out[2] = {7, 7};
    // A creature in play as the only kind of target, and no creature shown: no card, no player, no button.
    const TargetDescription creatures = make_target_description(0, 2, 2, TARGET_KIND_IN_PLAY, 2);
    int chosen = -1;
    EXPECT_NO_THROW(chosen = select_target_by_description(creatures, "Choose a creature.", 0, out));
    duel_screen_install(nullptr);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(out[1], -1) << "no target";
    EXPECT_GT(g_asked_without_screen, 0);
    EXPECT_LE(g_asked_without_screen, 100) << "the question was asked again and again";
    EXPECT_EQ(g_frames, 0) << "nobody could answer; nothing waited";
    g_stop_phase_player = g_stop_phase = -1;
}

// The duel's mode ends under a request (its pump reports the end): the request leaves the duel and posts no
// quit that nobody asked for.
int32_t mode_ended_pump(int32_t)
{
    ++g_frames;
    return 0;
}

TEST_F(RequestTest, TheModeEndingUnderARequestAbortsItWithoutAQuit)
{
    valdrenne_win32_set_pump_proc(mode_ended_pump);
    SelectionPacket answer;
    EXPECT_EQ(ask(request(1, "Done?"), &answer), 0);
    EXPECT_EQ(answer.kind, SELECTION_ABORT);
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "a quit nobody posted";
}

TEST_F(RequestTest, KeysAnswerThePromptByItsButtons)
{
    struct Case {
        int buttons;
        WPARAM key;
        int kind;
        int card;  // -1 the first button, -2 the second
    };
    const Case cases[] = {
        {1, 13, SELECTION_COMMAND, -1}, {1, 32, SELECTION_COMMAND, -1}, {1, 27, SELECTION_COMMAND, -1},
        {2, 13, SELECTION_COMMAND, -2}, {2, 27, 99, -1},                {3, 13, SELECTION_COMMAND, -2},
        {3, 27, SELECTION_COMMAND, -1}, {3, 32, 99, -1},
    };
    for (const Case& c : cases) {
        g_frames = 0;
        // The key as the host's pump hands a player's key on to the window with the focus: its press and release, and
        // between them the character its typed text carries (Space has one; Enter and Escape type no text).
        g_step = [&] {
            HWND focus = ValdrenneGetFocus() != nullptr ? ValdrenneGetFocus() : main;
            PostMessageA(focus, WM_KEYDOWN, c.key, 0);
            if (c.key == ' ') PostMessageA(focus, WM_CHAR, c.key, 0);
            PostMessageA(focus, WM_KEYUP, c.key, 0);
        };
        SelectionPacket answer;
        ask(request(c.buttons, "Choose a card or press a button."), &answer);
        EXPECT_EQ(answer.kind, c.kind) << "buttons " << c.buttons << " key " << c.key;
        if (c.kind == SELECTION_COMMAND) {
            EXPECT_EQ(answer.card, c.card) << "buttons " << c.buttons << " key " << c.key;
        }
    }
}

// A payment whose X a limit caps: once X is 1 the prompt shows Done beside Cancel, and the engine takes Done as
// the end of the payment at the X paid, Cancel as giving the mana back.
TEST_F(RequestTest, AnXPaymentShowsDoneOnceXIsOneAndDoneEndsItThere)
{
    struct Case {
        WPARAM button;  // 1 Cancel, 2 Done
        int paid;
        int pool_after;
    };
    for (const Case c : {Case{2, 1, 0}, Case{1, 0, 1}}) {
        SCOPED_TRACE(c.button == 2 ? "Done" : "Cancel");
        duel_screen_install(duel_screen_table());
        g_active_player = 0;
        g_stop_phase_player = g_stop_phase = -1;
        g_spell_fizzled = 0;
        std::memset(g_raw_mana_available, 0, sizeof(g_raw_mana_available));
        produce_mana(0, COLOR_BLACK, 1);
        int buttons = -1;
        g_frames = 0;
        g_step = [&] {
            char text[256] = "";
            buttons = static_cast<int>(SendMessageA(g_duel_windows.prompt, WM_USER + 2, reinterpret_cast<WPARAM>(text), 0));
            // A prompt without Done is answered with its Cancel, so that the payment ends either way.
            SendMessageA(g_duel_windows.prompt, WM_USER + 1, buttons == 3 ? c.button : 1, 0);
        };
        // The last click a double click: the pool's black goes into X at once, and the question that follows
        // already has X at 1 of 2.
        g_recorded_action_player = 1;
        g_max_x_value = 2;
        const int paid = charge_mana(0, COLOR_BLACK, -1);
        duel_screen_install(nullptr);
        EXPECT_EQ(buttons, 3) << "Cancel and Done";
        EXPECT_EQ(paid, c.paid);
        EXPECT_EQ(g_x_value, c.paid);
        EXPECT_EQ(g_spell_fizzled, c.paid == 0 ? 1 : 0);
        EXPECT_EQ(g_raw_mana_available[0][COLOR_BLACK], c.pool_after);
    }
    g_spell_fizzled = 0;
}

// The creature a cost sacrifices (a spell's as it is cast, a mana source's) is asked for on the duel screen with the
// Cancel every question of a casting offers, and each way a player cancels a question answers it: the prompt's
// button, Escape, and the entry of the territory's menu. A sacrifice that is owed shows none; a creature clicked
// answers it.
TEST_F(RequestTest, ASacrificeThatIsPartOfACostOffersItsCancelEveryWay)
{
    duel_screen_install(duel_screen_table());
    g_active_player = 0;
    g_stop_phase_player = g_stop_phase = -1;
    // The player's creature in play, on the board where a click may pick it: a plain 1/1 of a row of its own, whatever
    // an earlier test left in the table.
    duelkit::admit_every_card_id();
    const int row = CARD_FIRST_EFFECT_ROW - 1;
    const CardData kept = global_cards_data[row];
    std::memset(&global_cards_data[row], 0, sizeof(CardData));
    global_cards_data[row].type = CARD_TYPE_CREATURE;
    global_cards_data[row].colors = 0x08;
    global_cards_data[row].card_id = 1;
    global_cards_data[row].power = global_cards_data[row].toughness = 1;
    enum class Way { Button, Escape, Menu, Pick };
    const struct {
        Way way;
        int cancel_offered;
        const char* what;
    } cases[] = {
        {Way::Button, 1, "its Cancel button"},
        {Way::Escape, 1, "Escape"},
        {Way::Menu, 1, "the territory menu's entry"},
        {Way::Pick, 0, "an owed sacrifice, the creature clicked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        duelkit::clear_card_tables();
        initialize_card_instance(0, row, 0);
        global_card_instances[0][0].state = STATE_IN_PLAY;
        g_active_cards_count[0] = 1;
        g_active_cards_count[1] = 0;
        notify_duel_action(nullptr, 255);
        int buttons = -1;
        bool menu_entry = false;
        g_frames = 0;
        g_step = [&] {
            buttons = static_cast<int>(SendMessageA(g_duel_windows.prompt, PROMPT_MSG_QUERY, 0, 0));
            HWND territory = g_duel_windows.territory[0];
            SendMessageA(territory, WM_INITMENU, 0, 0);
            for (int i = 0; i < GetMenuItemCount(g_territory_popup_menu); ++i) {
                UINT flags = 0;
                UINT_PTR id = 0;
                const char* text = nullptr;
                valdrenne_win32_menu_item(g_territory_popup_menu, i, &flags, &id, &text);
                menu_entry |= id == 101;  // the entry of the request's first button
            }
            SendMessageA(territory, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            // A Cancel that is not there is not given: the creature is clicked instead, and the question ends.
            const bool offered = c.way == Way::Menu ? menu_entry : (buttons & 1) != 0;
            if (!offered) {
                post_duel_selection(SELECTION_CHOSEN, 0, 0, 0);
                return;
            }
            switch (c.way) {
            case Way::Button: SendMessageA(g_duel_windows.prompt, PROMPT_MSG_PRESS, 1, 0); break;
            case Way::Escape: {
                HWND focus = ValdrenneGetFocus() != nullptr ? ValdrenneGetFocus() : main;
                PostMessageA(focus, WM_KEYDOWN, 27, 0);
                PostMessageA(focus, WM_KEYUP, 27, 0);
                break;
            }
            case Way::Menu: SendMessageA(territory, WM_COMMAND, 101, 0); break;
            case Way::Pick: post_duel_selection(SELECTION_CHOSEN, 0, 0, 0); break;
            }
        };
        std::snprintf(g_text_lines[0], sizeof(g_text_lines[0]), "%s", "Choose a creature to sacrifice.");
        const int chosen = choose_creature_to_sacrifice(0, c.cancel_offered);
        EXPECT_EQ(buttons & 1, c.cancel_offered) << "the prompt's Cancel";
        EXPECT_EQ(menu_entry, c.cancel_offered == 1) << "the menu's Cancel";
        EXPECT_EQ(chosen, c.cancel_offered ? -1 : 0);
    }
    duel_screen_install(nullptr);
    global_cards_data[row] = kept;
}

TEST_F(RequestTest, AClickOnACardAnswersOnlyWhenTheRequestAcceptsIt)
{
    const int creature = duelkit::row_with_type(2, 1);
    global_card_instances[0][2].internal_card_id = creature;
    global_card_instances[0][2].state = 0;  // in hand
    notify_duel_action(nullptr, 255);
    HWND card = nullptr;
    ASSERT_EQ(hand_card_windows(g_duel_windows.hand[0], &card, 1), 1) << "the hand shows the card";

    ActionRequest mine = request(0);
    mine.player_filter = 0;
    g_step = [&] {
        PostMessageA(card, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 12));
        PostMessageA(card, WM_LBUTTONUP, 0, MAKELPARAM(20, 12));
    };
    SelectionPacket answer;
    EXPECT_EQ(ask(mine, &answer), 1);
    EXPECT_EQ(answer.kind, SELECTION_CHOSEN);
    EXPECT_EQ(answer.player, 0);
    EXPECT_EQ(answer.card, 2);

    ActionRequest theirs = request(0);
    theirs.player_filter = 1;
    theirs.computer_selectable = 1;  // so that the request waits
    g_frames = 0;
    EXPECT_EQ(ask(theirs, &answer), 0);
    EXPECT_EQ(answer.kind, 99) << "the click was refused, the request went on waiting";

    ActionRequest lands = request(0);
    lands.type_mask = 1;
    lands.human_selectable = 1;
    g_frames = 0;
    ask(lands, &answer);
    EXPECT_EQ(answer.kind, 99);
}

TEST_F(RequestTest, ClosingTheWindowEndsTheRequestAndTheHumanLoses)
{
    g_life[0] = 20;
    g_step = [&] { PostMessageA(main, WM_CLOSE, 0, 0); };
    SelectionPacket answer;
    EXPECT_EQ(ask(request(1, "Done?"), &answer), 0);
    EXPECT_EQ(answer.kind, SELECTION_ABORT);
    EXPECT_EQ(g_life[0], 0);

    // The duel's window made anew is not closing: its questions wait for their answers.
    ValdrenneDestroyWindow(main);
    g_duel_windows = DuelScreenWindows{};
    main = create_main(1);
    layout_duel_child_windows(main, 1);
    g_frames = 0;
    g_step = nullptr;
    EXPECT_EQ(ask(request(1, "Done?"), &answer), 0);
    EXPECT_EQ(answer.kind, 99) << "the answer the pump gives at its 50th frame";
}

TEST_F(RequestTest, AQuitDuringARequestIsPostedAgain)
{
    g_step = [] { PostQuitMessage(3); };
    SelectionPacket answer;
    EXPECT_EQ(ask(request(1, "Done?"), &answer), 0);
    EXPECT_EQ(answer.kind, SELECTION_COMMAND);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 3u);
}

int g_clicks_seen = 0;

LRESULT click_counter(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) ++g_clicks_seen;
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(RequestTest, ClicksAreSwallowedAndAnswersRefusedWhileNothingIsAsked)
{
    EXPECT_EQ(post_duel_selection(SELECTION_COMMAND, -1, -1, 0), 0);
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = click_counter;
    window_class.lpszClassName = "ClickCounter";
    RegisterClassA(&window_class);
    HWND target = ValdrenneCreateWindowExA(0, "ClickCounter", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, main, nullptr,
                                           nullptr, nullptr);
    g_clicks_seen = 0;
    for (UINT message : {static_cast<UINT>(WM_LBUTTONDOWN), static_cast<UINT>(WM_RBUTTONDOWN)}) {
        MSG msg{};
        msg.hwnd = target;
        msg.message = message;
        msg.lParam = MAKELPARAM(5, 5);
        dispatch_duel_engine_message(&msg);
    }
    EXPECT_EQ(g_clicks_seen, 0);
    g_duel_modal_action_active = 1;
    MSG msg{};
    msg.hwnd = target;
    msg.message = WM_LBUTTONDOWN;
    dispatch_duel_engine_message(&msg);
    g_duel_modal_action_active = 0;
    EXPECT_EQ(g_clicks_seen, 1);
}

int g_cue_queries = 0;

LRESULT cue_answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == DUEL_MSG_CUE_TEXT) {
        ++g_cue_queries;
        std::snprintf(reinterpret_cast<char*>(wparam), 112, "Cue at %d", GET_X_LPARAM(lparam));
        return 1;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(RequestTest, CueCardsAskAgainOnlyPastTwentyPixels)
{
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = cue_answer;
    window_class.lpszClassName = "CueAnswer";
    RegisterClassA(&window_class);
    HWND target = ValdrenneCreateWindowExA(0, "CueAnswer", "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 400, main, nullptr,
                                           nullptr, nullptr);
    HWND cue = g_duel_windows.cue_card;
    g_duel_interface_options.show_cue_cards = 1;
    auto move = [&](int x, int y) {
        MSG msg{};
        msg.hwnd = target;
        msg.message = WM_MOUSEMOVE;
        msg.lParam = MAKELPARAM(x, y);
        EXPECT_EQ(handle_duel_tooltip_message(&msg), 0) << "mouse moves are never consumed";
    };
    auto cue_text = [&] {
        char text[112] = "";
        SendMessageA(cue, 1025, sizeof(text), reinterpret_cast<LPARAM>(text));
        return std::string(text);
    };
    SendMessageA(cue, 1024, 0, reinterpret_cast<LPARAM>("Old"));
    g_cue_queries = 0;
    move(0, 0);  // another window than the one that showed the card: hidden, nothing asked
    EXPECT_FALSE(IsWindowVisible(cue));
    EXPECT_EQ(g_cue_queries, 0);
    SendMessageA(cue, 1024, 0, reinterpret_cast<LPARAM>("Old"));
    move(100, 100);
    EXPECT_EQ(g_cue_queries, 1);
    EXPECT_EQ(cue_text(), "Cue at 100");
    move(110, 110);  // 20 pixels away
    EXPECT_EQ(g_cue_queries, 1);
    move(111, 110);  // 21
    EXPECT_EQ(g_cue_queries, 2);
    EXPECT_EQ(cue_text(), "Cue at 111");
    EXPECT_TRUE(IsWindowVisible(cue));
    g_duel_interface_options.show_cue_cards = 0;
    move(200, 200);
    EXPECT_EQ(g_cue_queries, 3);
    EXPECT_FALSE(IsWindowVisible(cue));
    g_duel_interface_options.show_cue_cards = 1;
    MSG click{};
    click.hwnd = target;
    click.message = WM_LBUTTONDOWN;
    SendMessageA(cue, 1024, 0, reinterpret_cast<LPARAM>("Old"));
    EXPECT_EQ(handle_duel_tooltip_message(&click), 0);
    EXPECT_FALSE(IsWindowVisible(cue)) << "a click hides the cue card";
}

// ---- start-up texts and colours -------------------------------------------------------------------------------

TEST(DuelStartTexts, OpponentNameComesFromItsSectionAndNeverFromAStaleOne)
{
    vtest::TempDir dir;
    dir.write("Menus.txt", "@DECKFACES\n5\nOne\nTwo\nThree\nFour\nFive of a very long name that runs past forty-nine characters\n");
    vtest::ScopedChdir chdir(dir.path());
    global_base_directory[0] = '\0';
    char name[50];
    duel_opponent_display_name(5, name, sizeof(name));
    EXPECT_EQ(std::string(name), std::string("Five of a very long name that runs past forty-nine characters").substr(0, 49));
    duel_opponent_display_name(2, name, sizeof(name));
    EXPECT_STREQ(name, "Two");
    // Line 9 is missing and the OPPONENT section (no strings file) too: empty, whatever the shared table holds.
    std::snprintf(g_text_lines[8], sizeof(g_text_lines[8]), "Stale");
    duel_opponent_display_name(9, name, sizeof(name));
    EXPECT_STREQ(name, "");
    std::snprintf(g_text_lines[0], sizeof(g_text_lines[0]), "Stale");
    duel_opponent_display_name(-1, name, sizeof(name));
    EXPECT_STREQ(name, "");
}

TEST(DuelStartColours, PrimaryColourOfADeckListAndItsTies)
{
    auto row_of_colour = [](int colour_bits) {
        for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
            if ((global_cards_data[row].colors & 0x3e) == colour_bits && global_cards_data[row].card_id > 0 &&
                CardTypeFromID(global_cards_data[row].card_id) == row)
                return global_cards_data[row].card_id;
        return -1;
    };
    const int black = row_of_colour(2), blue = row_of_colour(4), green = row_of_colour(8), red = row_of_colour(0x10),
              white = row_of_colour(0x20);
    ASSERT_TRUE(black > 0 && blue > 0 && green > 0 && red > 0 && white > 0);
    struct Case {
        std::vector<std::pair<int, int>> pairs;
        int expected;
    };
    const std::vector<Case> cases = {
        {{{black, 3}, {white, 3}}, 1},
        {{{green, 2}, {red, 2}}, 3},
        {{{red, 2}, {blue, 2}}, 4},
        {{{blue, 4}, {white, 3}}, 2},
        {{}, 1},
        {{{white, 1}, {white, 0}, {blue, 0}}, 5},
    };
    for (const Case& c : cases) {
        for (auto& pair : g_initial_library[1]) pair[0] = -1, pair[1] = 0;
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            g_initial_library[1][i][0] = c.pairs[i].first;
            g_initial_library[1][i][1] = c.pairs[i].second;
        }
        EXPECT_EQ(get_primary_color_from_duel_deck(1), c.expected);
    }
}

TEST(DuelStartColours, TheComputersBackdropNeverRepeatsTheHumansOwnWhenTheirColoursMatch)
{
    // Every random draw against every backdrop type of the human: with the colours matched the computer's
    // type moves on to the next one only where it would repeat the human's; with different colours it stays.
    for (const bool same_colour : {true, false})
        for (int player_type = 0; player_type < 3; ++player_type)
            for (int random_type = 0; random_type < 3; ++random_type) {
                SCOPED_TRACE(testing::Message() << (same_colour ? "same colour" : "other colours") << ", human type "
                                                << player_type << ", drawn " << random_type);
                const int type = duel_opponent_backdrop_type(random_type, 3, player_type, same_colour ? 3 : 4);
                if (same_colour && random_type == player_type)
                    EXPECT_EQ(type, (random_type + 1) % 3);
                else
                    EXPECT_EQ(type, random_type);
            }
}

TEST(DuelStartColours, BackdropPictureNames)
{
    struct Case {
        const char* prefix;
        int colour, type, with_type;
        const char* expected;
    };
    const Case cases[] = {
        {"TERR_", 3, 1, 1, "TERR_GREENpatt"}, {"LIFE_", 1, 0, 1, "LIFE_BLACKpict"}, {"TERR_", 5, 2, 1, "TERR_WHITEmana"},
        {"TERR_", 2, 7, 1, "TERR_BLUEmana"},  {"GRAVE_", 9, 0, 0, "GRAVE_RED"},     {"HAND_", 0, 1, 0, "HAND_RED"},
    };
    for (const Case& c : cases) {
        char name[64];
        duel_backdrop_picture_name(name, sizeof(name), c.prefix, c.colour, c.type, c.with_type);
        EXPECT_STREQ(name, c.expected);
    }
}

// On the duel screen the engine's questions pass the same guard: an offer to the computer that keeps coming back to
// an unchanged board is reported once, to the screen's log, and declined, so the person is not left waiting on a
// duel that never goes on.
TEST_F(RequestTest, OnTheDuelScreenAnOfferLoopOfTheComputerIsCutShort)
{
    duel_screen_install(duel_screen_table());
    duel_question_guard_reset();
    duel_reset_system_errors();
    g_current_player = 1;
    g_current_phase = PHASE_UPKEEP;
    g_current_action_event_code = WINDOW_UPKEEP;
    for (int i = 0; i < 3 * DUEL_QUESTION_REPEAT_BOUND; ++i) process_response_actions(1, "Upkeep");
    duel_screen_install(nullptr);
    EXPECT_EQ(duel_question_loops_caught(), 1);
    EXPECT_EQ(duel_system_error_count(), 1);
    EXPECT_NE(std::string(duel_last_system_error()).find("Question loop: an offer to the computer"), std::string::npos)
        << duel_last_system_error();
    duel_reset_system_errors();
}

}  // namespace
