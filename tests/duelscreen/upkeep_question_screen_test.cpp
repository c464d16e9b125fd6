// The upkeep's question on the duel screen, as a person meets it: the program's own duel entry, its windows and
// nested question loops over a data folder the generator writes, resumes a duel saved at the player's upkeep with
// Nightfell Abomination in play ("destroy ... unless you pay |B|B"), and a person answers with the mouse and the
// keyboard. Paying, the person taps Weeping Prism Falls (which deals its controller 1 damage as it taps) and then
// presses Escape: the upkeep's question comes again over the board as it was (the horror in play, the falls untapped,
// the damage taken back, nothing on the spell chain, no window that answers an activation), each window showing what
// the engine holds, and the person's second answer, not paying, destroys the horror. With the cost out of reach, the
// question shows why above its options, its option to pay is shown unavailable and a click on it is not taken.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/savegame.h"
#include "data/savegame_files.h"
#include "duel/duel.h"
#include "duel/duel_card_state.h"
#include "duel/duel_entry.h"
#include "duel/duel_queries.h"
#include "duel/duel_save_variables.h"
#include "duel/duel_texts.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_requests.h"
#include "held_state_kit.h"
#include "win32/winuser_focus.h"
#include "played_duel_kit.h"

DIALOG_DRIVE_TEST_FILE();

namespace upkeepscreen {

using playkit::click;
using playkit::click_window;
using playkit::kComputer;
using playkit::kHuman;

constexpr long kFrameBudget = 20000;
// A click on an option waits out the list's pause before it answers: a question still open this long after the
// click did not take it.
constexpr int kFramesToTakeAClick = 120;

int row_named(const char* name)
{
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW; ++row)
        if (std::strcmp(global_cards_data[row].short_name, name) == 0) return row;
    ADD_FAILURE() << "no card is named " << name;
    return 0;
}

int put(int player, int row)
{
    const int slot = g_active_cards_count[player];
    initialize_card_instance(player, row, slot);
    g_active_cards_count[player] = slot + 1;
    CardInstance& i = global_card_instances[player][slot];
    i.state = STATE_IN_PLAY | STATE_CAST | (player == kComputer ? STATE_CAST_BY_PLAYER1 : 0);
    return slot;
}

struct Board {
    int horror = -1, falls = -1;
};

// The save's variables: the duel's and the data's, as the program binds them at its start, and a buffer of its size
// for each of the adventure's, which is no part of this program.
void bind_save_variables()
{
    static std::vector<std::vector<uint8_t>> adventure;
    if (!adventure.empty()) return;
    bind_duel_save_variables();
    save_bind_data_variables();
    for (int v = 0; v < SAVE_VARIABLE_COUNT; ++v) {
        const SaveVariable variable = static_cast<SaveVariable>(v);
        if (save_variable_bound(variable) || variable == SAVE_VAR_SEALED_DECK_DATA) continue;
        adventure.emplace_back(static_cast<size_t>(save_variable_size(variable)), 0);
        const SaveVariableBinding b{variable, adventure.back().data(), save_variable_size(variable), nullptr, nullptr,
                                    nullptr};
        save_bind_variables(&b, 1);
    }
}

// The duel saved at the start of the player's upkeep: the horror in play with a fen, and the falls when the cost is
// to be in reach; the computer's lands; both libraries holding lands enough for the turns to come.
Board save_duel_at_upkeep(const std::string& path, bool in_reach)
{
    bind_save_variables();
    // Everything the save holds is the duel's as a fresh duel starts it (a test before may have left floating mana,
    // poison or a lasting effect in the tables), but for the board below.
    reset_duel_state_tables();
    Board b;
    for (int p = 0; p < DUEL_PLAYERS; ++p) {
        for (int i = 0; i < 20; ++i) global_library[p][i] = p == kHuman ? 0 : 3;
        g_life[p] = 20;
        g_poison_counters[p] = 0;
    }
    const int fen = 0;  // the basic black land's row
    b.horror = put(kHuman, row_named("Nightfell Abomination"));
    put(kHuman, fen);
    if (in_reach) b.falls = put(kHuman, row_named("Weeping Prism Falls"));
    for (int i = 0; i < 3; ++i) put(kComputer, 3);
    g_current_player = kHuman;
    g_current_phase = PHASE_UPKEEP;
    g_duel_result = 3;
    reassess_all_cards_and_mana();
    EXPECT_EQ(save_gametype0(path.c_str()), 1);
    return b;
}

// The person at the screen.
struct Person : playkit::PersonLog {
    bool in_reach = true;
    Board board;
    long frames = 0;
    bool closed = false, budget_spent = false;
    playkit::DialogAnswers other_dialogs;

    // The upkeep's question, each time it stood on the screen.
    bool question_open = false;
    int asked = 0, question_frames = 0;
    bool pay_clicked = false, decline_clicked = false, unavailable_clicked = false;
    int frames_since_unavailable_click = 0;
    bool unavailable_refused = false;
    // What each asking found: every window set against the engine; and, asked again, the board.
    std::vector<std::string> board_differences;
    bool falls_tapped_again = true, horror_in_play_again = false;
    int life_again = -1, stack_again = -1;
    std::string reason_shown;
    int pay_enabled = -1, decline_enabled = -1;
    // The payment, as the person meets it.
    int seen_request = -1, request_frames = 0;
    bool falls_clicked = false, escaped = false;
    std::vector<std::string> prompts;  // every request's prompt, in order
    int prompts_at_escape = -1, prompts_before_second = -1;
    bool horror_gone = false;
    int after_frames = 0;

    static HWND list_of(HWND dialog)
    {
        return dialog != nullptr ? ValdrenneGetDlgItem(dialog, BIG_CARD_CHOICE_LIST_ID) : nullptr;
    }
    // The middle of option i's line, on the screen.
    static bool option_point(HWND list, int i, POINT* out)
    {
        RECT r{};
        ValdrenneGetClientRect(list, &r);
        int first = -1, last = -1;
        for (int y = 0; y < r.bottom; ++y)
            if (big_card_choice_option_at(list, y) == i) {
                if (first == -1) first = y;
                last = y;
            }
        if (first == -1) return false;
        POINT p{r.right / 2, (first + last) / 2};
        ValdrenneClientToScreen(list, &p);
        *out = p;
        return true;
    }
    void click_option(HWND list, int i)
    {
        POINT p{};
        if (option_point(list, i, &p)) {
            click(p);
            note("  clicks option %d", i);
        } else {
            note("  option %d is nowhere on the list", i);
        }
    }
    // Escape as the host's pump hands a player's key on to the window with the focus: its press and its release
    // (Escape types no text).
    static void press_escape()
    {
        HWND focus = ValdrenneGetFocus() != nullptr ? ValdrenneGetFocus() : g_duel_windows.main;
        PostMessageA(focus, WM_KEYDOWN, 27, 0);
        PostMessageA(focus, WM_KEYUP, 27, 0);
    }
    bool upkeep_question(HWND dialog)
    {
        HWND list = list_of(dialog);
        if (list == nullptr) return false;
        char text[BIG_CARD_OPTION_BUFFER_BYTES] = "";
        big_card_choice_option_text(list, 1, text, sizeof(text));
        return std::string(text) == duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 1);
    }
    void answer_question(HWND dialog)
    {
        HWND list = list_of(dialog);
        if (!question_open) {
            question_open = true;
            question_frames = 0;
            ++asked;
            note("the upkeep's question, asked %d", asked);
        }
        ++question_frames;
        if (question_frames == 3) {
            char caption[600] = "";
            GetWindowTextA(list, caption, sizeof caption);
            reason_shown = caption;
            pay_enabled = big_card_choice_item_is_enabled(list, 0);
            decline_enabled = big_card_choice_item_is_enabled(list, 1);
            for (const std::string& d : heldkit::differences("the upkeep's question, asked " + std::to_string(asked)))
                board_differences.push_back(d);
            if (asked == 2) prompts_before_second = static_cast<int>(prompts.size());
            if (asked == 2 && board.falls != -1) {
                falls_tapped_again = (global_card_instances[kHuman][board.falls].state & STATE_TAPPED) != 0;
                life_again = g_life[kHuman];
                horror_in_play_again = is_in_play(kHuman, board.horror) != 0;
                stack_again = g_stack_size;
            }
        }
        if (question_frames != 4) {
            if (unavailable_clicked && !decline_clicked && ++frames_since_unavailable_click == kFramesToTakeAClick) {
                unavailable_refused = true;
                decline_clicked = true;
                click_option(list, 1);
            }
            return;
        }
        if (!in_reach) {
            // The unavailable option is clicked first; declining follows once the click has had time to be taken.
            unavailable_clicked = true;
            click_option(list, 0);
        } else if (asked == 1) {
            pay_clicked = true;
            click_option(list, 0);
        } else {
            decline_clicked = true;
            click_option(list, 1);
        }
    }
    void answer_request()
    {
        const ActionRequest& r = g_duel_action_request_copy;
        if (g_duel_request_count != seen_request) {
            seen_request = g_duel_request_count;
            request_frames = 0;
            prompts.push_back(r.prompt_text);
            note("request: \"%s\" flags %d", r.prompt_text, r.prompt_flags);
        }
        if (++request_frames != 4) return;
        const bool payment = std::strstr(r.prompt_text, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_GRABMANA", 0));
        if (payment && pay_clicked && !falls_clicked) {
            falls_clicked = click_window(playkit::card_window_of(kHuman, board.falls));
            note("  clicks the falls: %d", falls_clicked ? 1 : 0);
            return;
        }
        if (payment && falls_clicked && !escaped) {
            escaped = true;
            prompts_at_escape = static_cast<int>(prompts.size());
            press_escape();
            note("  presses Escape");
            return;
        }
        // Anything else goes on: the prompt's second button (Done), else its first.
        for (int id : {PROMPT_BUTTON_SECOND, PROMPT_BUTTON_FIRST}) {
            HWND button = ValdrenneGetDlgItem(g_duel_windows.prompt, id);
            if (button != nullptr && IsWindowVisible(button) && click_window(button)) {
                note("  button %d", id);
                return;
            }
        }
    }
    void look()
    {
        ++frames;
        if (!closed && g_duel_windows.main != nullptr &&
            (frames > kFrameBudget || (horror_gone && ++after_frames > 10))) {
            budget_spent = frames > kFrameBudget;
            PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
            closed = true;
        }
        if (closed) {
            if (HWND dialog = valdrenne_win32_active_dialog()) PostMessageA(dialog, WM_CLOSE, 0, 0);
            return;
        }
        if (decline_clicked && !is_in_play(kHuman, board.horror)) horror_gone = true;
        HWND dialog = valdrenne_win32_active_dialog();
        const bool upkeep = dialog != nullptr && upkeep_question(dialog);
        if (!upkeep) question_open = false;
        if (upkeep) {
            answer_question(dialog);
            return;
        }
        if (dialog != nullptr) {
            other_dialogs.answer();
            return;
        }
        if (g_duel_modal_action_active) answer_request();
    }
};

Person* g_person = nullptr;

int32_t pump(int32_t)
{
    valdrenne_clock_advance(16);
    valdrenne_win32_runtime_tick();
    if (g_person != nullptr) g_person->look();
    dialogkit::frame();
    return 1;
}

}  // namespace upkeepscreen

class UpkeepQuestionOnScreen : public playkit::PlayedDuel {
protected:
    UpkeepQuestionOnScreen() : playkit::PlayedDuel("5") {}

    void run(upkeepscreen::Person& person)
    {
        const std::string path = user_.file("upkeep.sav");
        person.board = upkeepscreen::save_duel_at_upkeep(path, person.in_reach);
        playkit::prepare_duel();
        g_preset_starting_player = 0;
        duelshot::load_colour_deck(0, 1);
        duelshot::load_colour_deck(1, 4);
        g_duel_prompt_text_pointer = path.c_str();
        // The duel entry resumes the saved duel, as the standalone duel's own load does: the host's start of the duel
        // names the save to resume from, after the entry's reset of the run's state.
        DuelScreenHostHooks hooks{};
        hooks.begin_duel = [] {
            g_duel_run_mode = 0;
            g_duel_ai_mode_state = -10;
        };
        duel_screen_set_host_hooks(&hooks);
        upkeepscreen::g_person = &person;
        valdrenne_win32_set_pump_proc(upkeepscreen::pump);
        RunDuelEngineThreadProc(-1);
        valdrenne_win32_set_pump_proc(nullptr);
        duel_screen_set_host_hooks(nullptr);
        upkeepscreen::g_person = nullptr;
        g_duel_prompt_text_pointer = nullptr;
        g_duel_ai_mode_state = 0;
        EXPECT_FALSE(person.budget_spent) << "the duel ran past its frame budget\n" << person.log;
    }
};

// Pay, the falls tapped, Escape: the question again over the board as it was, then not paying destroys the horror.
// And with the cost out of reach (one fen): the question says why, its option to pay is shown unavailable and a
// click on it is not taken; declining destroys the horror. (One test: the duel's data folder is made once for both.)
TEST_F(UpkeepQuestionOnScreen, EscapeInTheUpkeepsPaymentAsksAgainAndACostOutOfReachIsNotOffered)
{
    {
        SCOPED_TRACE("the cost in reach, its payment called off with Escape");
        upkeepscreen::Person person;
        person.in_reach = true;
        run(person);
        ASSERT_TRUE(person.falls_clicked) << person.log;
        ASSERT_TRUE(person.escaped) << person.log;
        ASSERT_EQ(person.asked, 2) << "asked, and asked again after Escape\n" << person.log;
        std::string differences;
        for (const std::string& d : person.board_differences) differences += d + "\n";
        EXPECT_TRUE(person.board_differences.empty()) << differences << person.log;
        // Asked again over the board as it was: the horror in play, the falls untapped, the damage they dealt taken
        // back, the upkeep's entry the only one on the stack (the question is asked as it is made).
        EXPECT_TRUE(person.horror_in_play_again);
        EXPECT_FALSE(person.falls_tapped_again);
        EXPECT_EQ(person.life_again, 20);
        EXPECT_LE(person.stack_again, 1);
        EXPECT_EQ(person.pay_enabled, 1);
        EXPECT_EQ(person.decline_enabled, 1);
        // Nothing was activated: no window answering an activation, nor any other question, came between the Escape
        // and the question asked again.
        EXPECT_EQ(person.prompts_before_second, person.prompts_at_escape) << person.log;
        EXPECT_TRUE(person.horror_gone) << "not paid, the horror is destroyed\n" << person.log;
    }
    {
        SCOPED_TRACE("the cost out of reach");
        upkeepscreen::Person person;
        person.in_reach = false;
        run(person);
        EXPECT_EQ(person.asked, 1) << person.log;
        EXPECT_NE(person.reason_shown.find(duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_PAYUPKEEP", 2)),
                  std::string::npos)
            << "the question's caption reads \"" << person.reason_shown << "\"";
        EXPECT_EQ(person.pay_enabled, 0);
        EXPECT_EQ(person.decline_enabled, 1);
        EXPECT_TRUE(person.unavailable_refused) << "the click on the unavailable option was taken\n" << person.log;
        EXPECT_TRUE(person.horror_gone) << person.log;
    }
}
