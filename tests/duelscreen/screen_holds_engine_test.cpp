// Whole duels on the duel screen's own host (the program's duel entry, its windows and nested question loops, on the
// dummy video driver), the real computer opponent at each of the four levels against a seeded person who answers
// every question with the mouse as a player does: the seeded chooser of the duel tools decides what to do (a card
// to play, an attacker, a blocker, a target, a land to pay with, done), and the person clicks the card window, the
// face or the prompt's button that does it, or goes on from the territory's menu when no button is shown; now and
// then it cancels where the prompt offers it. At every question, each window of the screen is set against the
// engine (held_state_kit.h): the hands' cards and titles, the territories' cards and their tapped state, the cards of
// the combat window, the lives, pools, libraries, graveyards and the spell chain. A difference fails the duel with
// the window, the card and the question.
//
// The duels are run with the player first and second (the player wins the call and says play or draw), with the
// opening hand kept and with a new one taken, with and without cancels. A new hand is offered only for a hand of no
// land or only lands: a duel that takes one is dealt its opening from the deck's lands alone, and the rest of the
// deck joins the deck list while the opening page is up, before the new hand and the library are drawn from it.
// Each duel stops after a few turns: enough for some dozens of questions, the first turns being where a hand
// dealt again is read.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../tools/duel_headless/headless_duel.h"
#include "duel/duel_texts.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_requests.h"
#include "held_state_kit.h"
#include "played_duel_kit.h"

DIALOG_DRIVE_TEST_FILE();

namespace heldtest {

using playkit::click;
using playkit::click_window;
using playkit::kComputer;
using playkit::kHuman;

constexpr int kTurnCap = 8;            // the duel is closed once turn 9 begins
constexpr long kFrameBudget = 40000;   // past this a duel is stuck
constexpr int kFramesBeforeAskingAgain = 60;  // a question still open this long after the click: the click was refused
constexpr int kSparkId = 755;          // an instant that asks for a target
constexpr int kRed = 4;

// The person's deck: red lands, four of the burn spell, red creatures of the plain kind costing at most four.
std::vector<std::pair<int, int>> person_lands()
{
    return {{global_cards_data[kRed - 1].card_id, 17}};
}
std::vector<std::pair<int, int>> person_spells()
{
    std::vector<std::pair<int, int>> cards{{kSparkId, 4}};
    int creatures = 0;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && creatures < 19; ++row) {
        const CardData& data = global_cards_data[row];
        if (data.function != card_dummy || data.type != CARD_TYPE_CREATURE || data.card_id < 0) continue;
        if ((data.colors & 0x3e) != (1 << kRed) || data.colored_cost + data.generic_cost > 4) continue;
        if (CardTypeFromID(data.card_id) != row) continue;
        cards.push_back({data.card_id, 2});
        creatures += 2;
    }
    return cards;
}

void append_to_list(int list, const std::vector<std::pair<int, int>>& cards)
{
    int at = 0;
    while (at < DUEL_DECK_LIST_PAIRS && g_initial_library[list][at][0] != -1) ++at;
    for (const auto& [id, count] : cards) {
        if (at >= DUEL_DECK_LIST_PAIRS) break;
        g_initial_library[list][at][0] = id;
        g_initial_library[list][at++][1] = count;
    }
}

struct Case {
    int level;
    int first;           // who plays first: 0 the person, 1 the computer
    bool new_hand;
    int cancel_percent;  // how often the person cancels where the prompt offers it
    uint64_t seed;
};

void right_click(float x, float y)
{
    dialogkit::feed(dialogkit::mouse_event(SDL_EVENT_MOUSE_MOTION, x, y));
    for (bool down : {true, false}) {
        SDL_Event e = dialogkit::mouse_event(down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP, x, y, down);
        e.button.button = SDL_BUTTON_RIGHT;
        dialogkit::feed(e);
    }
}

std::string describe(const Case& c)
{
    char text[160];
    std::snprintf(text, sizeof text, "level %d, %s first, %s, %d%% cancels, seed %llu", c.level,
                  c.first == 0 ? "the player" : "the computer", c.new_hand ? "a new hand" : "the hand kept",
                  c.cancel_percent, static_cast<unsigned long long>(c.seed));
    return text;
}

struct Person : playkit::PersonLog {
    explicit Person(const Case& c) : plan(c), chooser(c.seed), random(headless::mix_seed(c.seed, 1, 2)) {}

    const Case& plan;
    headless::Chooser chooser;
    headless::Random random;
    playkit::DialogAnswers other_dialogs;
    std::vector<std::string> differences;
    long frames = 0;
    bool closed = false, budget_spent = false;
    int turn = 0;
    int first_player = -1;  // who played the first turn, by the turn of the first question
    int seen_request = -1, frames_in_request = 0;
    HWND checked_dialog = nullptr;
    int dialog_frames = 0, pages = 0;
    // Questions checked, and of them those asked with mana floating, a stack, a card tapped; what the person did.
    int checked = 0, with_mana = 0, with_stack = 0, with_tapped = 0;
    int questions = 0, clicks = 0, cancels = 0, gone_on = 0, menus = 0, stuck = 0;
    // The opening, as the person met it.
    bool played_or_drew = false, new_hand_offered = false, new_hand_taken = false, hand_kept = false;
    bool computer_redrew = false;
    int opening_frames = 0;
    HWND opening_dialog = nullptr;
    // Frames of the bridge still to draw.
    int bridge_frames = 0;
    // A right click opened the territory's menu: its first item goes on.
    bool menu_pending = false;
    int menu_frames = 0;

    std::string question_name() const
    {
        const ActionRequest& r = g_duel_action_request_copy;
        char text[400];
        std::snprintf(text, sizeof text, "question %d (turn %d, player %d's phase %d): \"%s\"", questions, turn,
                      g_current_player, g_current_phase, r.prompt_text);
        return text;
    }

    bool prompt_button(int id, bool press)
    {
        HWND button = ValdrenneGetDlgItem(g_duel_windows.prompt, id);
        if (button == nullptr || !IsWindowVisible(button) || !IsWindowVisible(g_duel_windows.prompt)) return false;
        if (!press) return true;
        // The prompt's buttons are controls the bridge operates: its frames take the click.
        bridge_frames = 12;
        return click_window(button);
    }

    // Goes on: the prompt's done (its second button, else its first), else the territory's menu.
    void go_on(const char* why)
    {
        ++gone_on;
        for (int id : {PROMPT_BUTTON_SECOND, PROMPT_BUTTON_FIRST})
            if (prompt_button(id, true)) {
                note("  %s: button %d", why, id);
                return;
            }
        HWND ground = g_duel_windows.territory[kHuman];
        RECT r{};
        if (ground == nullptr || !ValdrenneGetWindowRect(ground, &r)) return;
        for (int y = r.top + 4; y < r.bottom; y += 6)
            for (int x = r.left + 4; x < r.right; x += 12)
                if (WindowFromPoint(POINT{x, y}) == ground) {
                    right_click(static_cast<float>(x), static_cast<float>(y));
                    bridge_frames = 12;
                    menu_pending = true;
                    menu_frames = 0;
                    note("  %s: the territory's menu", why);
                    return;
                }
    }

    // The chooser's answer, made with the mouse.
    void answer()
    {
        const ActionRequest& r = g_duel_action_request_copy;
        note("%s flags %d", question_name().c_str(), r.prompt_flags);
        // A cancel where the prompt offers one (its first button): a payment, a target or the blocks given up.
        if ((r.prompt_flags & PROMPT_BUTTON_FIRST) && random.chance(plan.cancel_percent) &&
            prompt_button(PROMPT_BUTTON_FIRST, true)) {
            ++cancels;
            note("  cancels");
            return;
        }
        // Now and then a land tapped ahead in the main phase, its mana left floating in the pool for what follows.
        const bool main_phase = g_current_player == kHuman &&
                                (g_current_phase == PHASE_MAIN || g_current_phase == PHASE_MAIN_AFTER_COMBAT);
        if (main_phase && r.prompt_flags == PROMPT_BUTTON_SECOND && random.chance(15))
            for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
                const CardInstance& i = global_card_instances[kHuman][c];
                if (!is_in_play(kHuman, c) || (i.state & STATE_TAPPED) || i.available_actions != ACTION_ACTIVATE)
                    continue;
                if (!(global_cards_data[i.internal_card_id].type & CARD_TYPE_LAND)) continue;
                if (!click_window(playkit::card_window_of(kHuman, c))) continue;
                ++clicks;
                note("  taps %s ahead", heldkit::card_name(kHuman, c).c_str());
                return;
            }
        const DuelChoiceRequest request{kHuman,       r.player_filter, r.prompt_flags,
                                        r.type_mask,  r.color_mask,    r.prompt_text};
        const DuelChoiceAnswer a = headless::Chooser::answer(&chooser, &request);
        if (a.status == 0 && a.card >= 0) {
            if (click_window(playkit::card_window_of(a.player, a.card))) {
                ++clicks;
                note("  clicks %s", heldkit::card_name(a.player, a.card).c_str());
                return;
            }
            note("  %s cannot be clicked", heldkit::card_name(a.player, a.card).c_str());
        } else if (a.status == 0 && (a.player == 0 || a.player == 1)) {
            HWND face = g_duel_windows.face[a.player];
            if (!heldkit::seen(face)) face = g_duel_windows.life[a.player];
            if (click_window(face)) {
                ++clicks;
                note("  clicks player %d", a.player);
                return;
            }
        } else if (a.status == -2) {
            // The chooser's done names the prompt's button: -2 the second, else the first.
            const int id = a.card == -2 ? PROMPT_BUTTON_SECOND : PROMPT_BUTTON_FIRST;
            if (prompt_button(id, true)) {
                note("  button %d", id);
                return;
            }
        }
        go_on("goes on");
    }

    // The opening's pages: the call won is answered as the case plays, the hand kept or taken again.
    bool answer_opening(HWND dialog)
    {
        HWND play = ValdrenneGetDlgItem(dialog, plan.first == 0 ? PLAY_OR_DRAW_PLAY : PLAY_OR_DRAW_DRAW);
        HWND mulligan = ValdrenneGetDlgItem(dialog, OPENING_HAND_MULLIGAN);
        if (play == nullptr && mulligan == nullptr) return false;
        if (dialog != opening_dialog) {
            opening_dialog = dialog;
            opening_frames = 0;
        }
        ++opening_frames;
        // After a new hand is taken, the page says whether the computer takes one too, and its hand is emptied.
        HWND after = ValdrenneGetDlgItem(dialog, OPENING_HAND_AFTER);
        HWND none[1];
        if (new_hand_taken && after != nullptr && IsWindowVisible(after) &&
            hand_card_windows(g_duel_windows.hand[kComputer], none, 1) == 0)
            computer_redrew = true;
        if (opening_frames != 4) return true;
        if (play != nullptr) {
            if (IsWindowVisible(play) && click_window(play)) played_or_drew = true;
            return true;
        }
        const bool offered = IsWindowVisible(mulligan) && IsWindowEnabled(mulligan);
        new_hand_offered |= offered;
        if (plan.new_hand && offered) {
            // The rest of the deck, before the new hand and the library are drawn from the list.
            append_to_list(0, person_spells());
            new_hand_taken = click_window(mulligan);
        } else if (HWND keep = ValdrenneGetDlgItem(dialog, IDOK); keep != nullptr && IsWindowVisible(keep)) {
            hand_kept = click_window(keep);
        }
        return true;
    }

    void record(const std::vector<std::string>& found)
    {
        for (const std::string& d : found) {
            if (differences.size() < 40) differences.push_back(d);
            note("  DIFFERS %s", d.c_str());
        }
    }

    void look()
    {
        ++frames;
        // The turn counter is the engine's, read once the opening pages are up: before that it is the last duel's.
        turn = played_or_drew ? g_duel_result : 0;
        const bool over = turn > kTurnCap || frames > kFrameBudget;
        if (over && !closed && g_duel_windows.main != nullptr) {
            budget_spent = frames > kFrameBudget;
            PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
            closed = true;
        }
        if (closed) {
            // A page still open is closed too.
            if (HWND dialog = valdrenne_win32_active_dialog()) PostMessageA(dialog, WM_CLOSE, 0, 0);
            return;
        }
        if (menu_pending) {
            ++menu_frames;
            int x = 0, y = 0;
            if (valdrenne_win32_active_popup(nullptr, &x, &y) != nullptr && menu_frames >= 3) {
                click(POINT{x + 30, y + 16});
                menu_pending = false;
                ++menus;
            } else if (menu_frames > 30) {
                menu_pending = false;
                note("  the territory's menu did not open");
            }
            return;
        }
        HWND dialog = valdrenne_win32_active_dialog();
        if (dialog == nullptr) dialog_frames = 0;
        if (dialog != nullptr) {
            if (!answer_opening(dialog)) {
                // A page that asks during the duel is a question too: the board under it is checked as it opens.
                if (dialog != checked_dialog && ++dialog_frames == 2) {
                    checked_dialog = dialog;
                    ++pages;
                    char title[120] = "";
                    GetWindowTextA(dialog, title, sizeof title);
                    char name[200];
                    std::snprintf(name, sizeof name, "page %d \"%s\" (turn %d, player %d's phase %d)", pages, title, turn,
                                  g_current_player, g_current_phase);
                    record(heldkit::differences(name));
                }
                other_dialogs.answer();
            }
            return;
        }
        if (!g_duel_modal_action_active) return;
        if (g_duel_request_count != seen_request) {
            seen_request = g_duel_request_count;
            frames_in_request = 0;
            // The bridge lays out the prompt's buttons in the frames before the click, as a player's screen has.
            bridge_frames = 3;
            if (++questions == 1) first_player = turn % 2 == 1 ? g_current_player : 1 - g_current_player;
        }
        ++frames_in_request;
        // Every window has painted what the question found by the frame after it was asked.
        if (frames_in_request == 2) {
            ++checked;
            bool floating = false, stacked = global_stack_cards[0].player != -1, tapped = false;
            for (int p = 0; p < 2; ++p)
                for (int k = 0; k < 7; ++k) floating |= g_raw_mana_available[p][k] != 0;
            for (int p = 0; p < 2; ++p)
                for (int c = 0; c < DUEL_USABLE_SLOTS; ++c)
                    tapped |= is_in_play(p, c) && (global_card_instances[p][c].state & STATE_TAPPED) != 0;
            with_mana += floating;
            with_stack += stacked;
            with_tapped += tapped;
            record(heldkit::differences(question_name()));
        } else if (frames_in_request == 3) {
            answer();
        } else if (frames_in_request > 3 && (frames_in_request - 3) % kFramesBeforeAskingAgain == 0) {
            // The answer was not taken (a pick the question refuses stays unanswered on the screen): the chooser is
            // asked again, and after a few tries the person goes on.
            ++stuck;
            if ((frames_in_request - 3) / kFramesBeforeAskingAgain < 4)
                answer();
            else
                go_on("not taken, goes on");
        }
    }
};

// The duel's pump: the clock a frame on, the timers, the person, and a frame of the bridge while one of its pages
// or menus is up, or a click may go to one of its controls (the board's own windows take their clicks without one).
Person* g_person = nullptr;

int32_t pump(int32_t)
{
    valdrenne_clock_advance(16);
    valdrenne_win32_runtime_tick();
    if (g_person != nullptr) g_person->look();
    const bool page_or_menu =
        valdrenne_win32_active_dialog() != nullptr || valdrenne_win32_active_popup(nullptr, nullptr, nullptr) != nullptr;
    if (page_or_menu || (g_person != nullptr && (g_person->menu_pending || g_person->bridge_frames-- > 0))) {
        // The bridge's frame without its drawing: its pages, menus and controls take their input all the same.
        valdrenne_win32_imgui_begin_frame();
        valdrenne_win32_imgui_present(dialogkit::VideoEnvironment::renderer());
        valdrenne_win32_imgui_render(nullptr);
    }
    return 1;
}

}  // namespace heldtest

class ScreenHoldsEngine : public playkit::PlayedDuel {
protected:
    ScreenHoldsEngine() : playkit::PlayedDuel("1") {}

    struct Totals {
        int cancels = 0, with_mana = 0, with_stack = 0, pages = 0;
    } totals;

    void run(const heldtest::Case& c)
    {
        SCOPED_TRACE(heldtest::describe(c));
        vtest::ScopedEnv seed("VALDRENNE_SEED", std::to_string(c.seed).c_str());
        playkit::prepare_duel();
        g_valdrenne_difficulty = c.level;
        g_duel_interface_options.show_invisible_effect_cards = 0;
        // The person wins the call and plays or draws as the case has it.
        g_preset_starting_player = 0;
        playkit::load_deck(0, heldtest::person_lands());
        if (!c.new_hand) heldtest::append_to_list(0, heldtest::person_spells());
        duelshot::load_colour_deck(1, 1 + static_cast<int>(c.seed % 5));

        heldtest::Person person(c);
        heldtest::g_person = &person;
        valdrenne_win32_set_pump_proc(heldtest::pump);
        const int result = RunDuelEngineThreadProc(-1);
        valdrenne_win32_set_pump_proc(nullptr);
        heldtest::g_person = nullptr;

        std::printf("%s: result %d, %d turns, %d questions checked (with mana floating %d, a stack %d, a card tapped "
                    "%d), %d pages checked, %d clicks, %d cancels, %d gone on (%d from the menu), %d refused%s\n",
                    heldtest::describe(c).c_str(), result, person.turn, person.checked, person.with_mana,
                    person.with_stack, person.with_tapped, person.pages, person.clicks, person.cancels, person.gone_on,
                    person.menus, person.stuck, person.computer_redrew ? ", the computer's hand dealt again too" : "");
        totals.cancels += person.cancels;
        totals.with_mana += person.with_mana;
        totals.with_stack += person.with_stack;
        totals.pages += person.pages;
        EXPECT_FALSE(person.budget_spent) << "the duel ran past its frame budget\n" << person.log;
        EXPECT_TRUE(person.played_or_drew) << "the play-or-draw page was not answered";
        EXPECT_EQ(person.first_player, c.first) << "the first turn is not the one the page was answered for";
        if (c.new_hand) {
            EXPECT_TRUE(person.new_hand_offered) << "a hand of lands alone is offered a new one";
            EXPECT_TRUE(person.new_hand_taken);
        } else {
            EXPECT_TRUE(person.hand_kept);
        }
        EXPECT_GE(person.checked, 10) << "a duel's first turns ask the player some questions\n" << person.log;
        std::string all;
        for (const std::string& d : person.differences) all += d + "\n";
        EXPECT_TRUE(person.differences.empty()) << "the screen differs from the engine:\n" << all << person.log;
    }
};

// Each level, each side first, the hand kept and a new one, each with and without cancels, on two seeds.
TEST_F(ScreenHoldsEngine, AtEveryQuestionEveryWindowShowsWhatTheEngineHolds)
{
    for (int round = 0; round < 2; ++round)
        for (int level = 0; level < 4; ++level)
            for (int first = 0; first < 2; ++first)
                for (int new_hand = 0; new_hand < 2; ++new_hand) {
                    const bool cancels = (round + level + first + new_hand) % 2 == 1;
                    run(heldtest::Case{level, first, new_hand == 1, cancels ? 30 : 0,
                                       static_cast<uint64_t>(100 + 16 * round + 4 * level + 2 * first + new_hand)});
                }
    // What the duels asked about: cancelled questions, mana left floating, spells on the stack, pages over the board.
    EXPECT_GT(totals.cancels, 0);
    EXPECT_GT(totals.with_mana, 0);
    EXPECT_GT(totals.with_stack, 0);
    EXPECT_GT(totals.pages, 0);
}
