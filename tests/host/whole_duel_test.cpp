// A whole duel on screen against the computer opponent, played by a scripted person with the mouse alone: the
// program's own duel entry, host switch and duel pump, on a generated data folder; the person looks at the board
// each frame and answers every question with clicks at the screen positions of the windows it sees (a card, a
// face, a prompt button, the phase bar's and the territory's menus), pushed into SDL's queue as a player's mouse
// makes them. Nothing is answered by a call into the engine; the person reads the board the screen shows (which
// cards are in play, tapped, attacking, and the action each card offers). The duel runs on frame-paced virtual time with a fixed seed, so
// it plays the same way on a busy machine and under the sanitizers.
//
// The opening is the person's too: a click ends the coin toss early, "Play first" is clicked when the person won
// the toss, and the opening hand is kept with its button. Every click the person makes goes through the helpers
// of "the person's hand on the mouse" below.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "duel/duel_main_phase_combat_damage.h"
#include "duel/duel_queries.h"
#include "duel/duel_texts.h"
#include "duel/duel_turn.h"
#include "duelscreen/duel_big_card_choice.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_coin_flip_dialogs.h"
#include "duelscreen/duel_phase_display.h"
#include "duelscreen/duel_prompt_window.h"
#include "host/pumps.h"
#include "host_test_kit.h"
#include "support/board_sight.h"
#include "support/test_support.h"
#include "support/window_points.h"
#include "win32/clock.h"
#include "win32/windialog_compat.h"

HOST_WINDOW_TEST_FILE();

namespace {

constexpr int kHuman = 0;
constexpr int kComputer = 1;
constexpr uint32_t kFrameMs = 16;
// A whole duel takes some thousands of frames; a run past this is stuck and ends as a failure.
constexpr long kFrameBudget = 20000;
// A question still open this many frames after the person's click was not taken: the person goes on instead.
constexpr int kFramesBeforeGivingUp = 240;

// ---- what the person sees ------------------------------------------------------------------------------------------

bool is_card_window(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return std::string(name) == "TOLVAGAME_CardClass";
}

// The card windows of a zone window (stacked cards included), with the card each shows.
struct SeenCard {
    HWND window;
    int player;
    int card;
};

BOOL collect_card_window(HWND window, LPARAM value)
{
    auto* seen = reinterpret_cast<std::vector<SeenCard>*>(value);
    if (!is_card_window(window) || !IsWindowVisible(window)) return TRUE;
    int pair[2] = {-1, -1};
    card_window_pair(window, pair);
    seen->push_back(SeenCard{window, pair[0], pair[1]});
    return TRUE;
}

std::vector<SeenCard> cards_in(HWND zone)
{
    std::vector<SeenCard> seen;
    if (zone != nullptr) EnumChildWindows(zone, collect_card_window, reinterpret_cast<LPARAM>(&seen));
    return seen;
}

HWND card_window_of(int player, int card)
{
    for (HWND zone : {g_duel_windows.hand[0], g_duel_windows.territory[0], g_duel_windows.territory[1],
                      g_duel_windows.attack})
        for (const SeenCard& seen : cards_in(zone))
            if (seen.player == player && seen.card == card) return seen.window;
    return nullptr;
}

using vtest::clickable_point;

const CardInstance& instance(int player, int card)
{
    return global_card_instances[player][card];
}

bool row_has_type(int player, int card, int type)
{
    const int row = instance(player, card).internal_card_id;
    return row >= 0 && row < CARD_TABLE_ROWS && (global_cards_data[row].type & type) != 0;
}

// ---- the person's hand on the mouse: every answer goes through these -------------------------------------------

void push_button(float x, float y, uint8_t button, bool down)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    e.button.windowID = SDL_GetWindowID(g_window);
    e.button.button = button;
    e.button.down = down;
    e.button.clicks = 1;
    float wx = x, wy = y;
    SDL_RenderCoordinatesToWindow(g_renderer, x, y, &wx, &wy);
    e.button.x = wx;
    e.button.y = wy;
    SDL_PushEvent(&e);
}

void push_motion(float x, float y)
{
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.windowID = SDL_GetWindowID(g_window);
    float wx = x, wy = y;
    SDL_RenderCoordinatesToWindow(g_renderer, x, y, &wx, &wy);
    e.motion.x = wx;
    e.motion.y = wy;
    SDL_PushEvent(&e);
}

void click(POINT p, uint8_t button = SDL_BUTTON_LEFT)
{
    push_motion(static_cast<float>(p.x), static_cast<float>(p.y));
    push_button(static_cast<float>(p.x), static_cast<float>(p.y), button, true);
    push_button(static_cast<float>(p.x), static_cast<float>(p.y), button, false);
}

bool click_window(HWND window)
{
    POINT p{};
    if (!clickable_point(window, &p)) return false;
    click(p);
    return true;
}

// A click on any control the dialog shows (its parent hears of the press).
bool click_a_control_of(HWND dialog)
{
    RECT r{};
    if (dialog == nullptr || !ValdrenneGetWindowRect(dialog, &r)) return false;
    for (int y = r.top + 2; y < r.bottom; y += 4)
        for (int x = r.left + 2; x < r.right; x += 4) {
            HWND hit = WindowFromPoint(POINT{x, y});
            if (hit != dialog && GetParent(hit) == dialog) {
                click(POINT{x, y});
                return true;
            }
        }
    return false;
}

// The prompt's button that says "done": the second when it shows, else the first.
bool click_prompt_done()
{
    for (int id : {PROMPT_BUTTON_SECOND, PROMPT_BUTTON_FIRST}) {
        HWND button = ValdrenneGetDlgItem(g_duel_windows.prompt, id);
        if (button != nullptr && IsWindowVisible(button) && IsWindowVisible(g_duel_windows.prompt) &&
            click_window(button))
            return true;
    }
    return false;
}

// A right click on the empty ground of the person's territory opens its menu, whose first item goes on: "done"
// while a payment waits, else the continue line of the phase shown.
bool right_click_territory()
{
    HWND ground = g_duel_windows.territory[kHuman];
    RECT r{};
    if (ground == nullptr || !IsWindowVisible(ground) || !ValdrenneGetWindowRect(ground, &r)) return false;
    // From the top left, so that the menu opens where it is placed and is not pushed back inside the screen.
    for (int y = r.top + 4; y < r.bottom; y += 6)
        for (int x = r.left + 4; x < r.right; x += 12)
            if (WindowFromPoint(POINT{x, y}) == ground) {
                click(POINT{x, y}, SDL_BUTTON_RIGHT);
                return true;
            }
    return false;
}

// A right click on the phase bar's row of the player's phase opens its menu; while a question waits its first
// item runs the duel on to that phase.
bool right_click_phase_row(int player, int phase)
{
    HWND bar = g_duel_windows.phase_display;
    if (bar == nullptr || !IsWindowVisible(bar)) return false;
    RECT client{}, row{};
    ValdrenneGetClientRect(bar, &client);
    get_phase_display_phase_rect(&row, player, phase, client.right, client.bottom);
    if (row.right <= row.left || row.bottom <= row.top) return false;
    POINT p{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ValdrenneClientToScreen(bar, &p);
    click(p, SDL_BUTTON_RIGHT);
    return true;
}

// The open popup's first item: the bridge draws items from the popup's corner below a 10-pixel padding.
bool click_first_menu_item()
{
    int x = 0, y = 0;
    if (valdrenne_win32_active_popup(nullptr, &x, &y) == nullptr) return false;
    click(POINT{x + 30, y + 16});
    return true;
}

// A frame as the player sees it (the program's own screenshot step writes the next frame the pump presents),
// with where the windows the checks look at were, and the lives then. The picture is read once the duel is over.
struct Shot {
    std::string path;
    duelshot::Picture picture;
    RECT hand{}, attack{}, territory[2]{}, life[2]{}, face[2]{};
    int life_total[2] = {0, 0};
    int hand_cards = 0, attackers_shown = 0, cards_in_play[2] = {0, 0};
    std::vector<RECT> card_rects;  // every card window shown, in play, attacking or in the hand
    bool asked() const { return !path.empty(); }
    bool taken() const { return picture.width == 1024 && picture.height == 768; }
};

// The shots are read back from a folder of this process's own: runs of the test side by side (a developer's check of
// the orders tests may meet in) would write over each other's in the shared artifacts. Each is kept there once read.
const std::string& shot_folder()
{
    static const vtest::TempDir folder;
    return folder.path();
}

Shot shoot(const char* name)
{
    Shot shot;
    shot.path = shot_folder() + "/whole_duel_" + name + ".png";
    char error[200] = "";
    const std::string step = "screenshot " + shot.path + "\n";
    EXPECT_EQ(valdrenne_input_script_load_text(step.c_str(), error, sizeof error), 1) << error;
    ValdrenneGetWindowRect(g_duel_windows.hand[0], &shot.hand);
    for (int p = 0; p < 2; ++p) {
        ValdrenneGetWindowRect(g_duel_windows.territory[p], &shot.territory[p]);
        ValdrenneGetWindowRect(g_duel_windows.life[p], &shot.life[p]);
        ValdrenneGetWindowRect(g_duel_windows.face[p], &shot.face[p]);
        shot.life_total[p] = g_life[p];
        shot.cards_in_play[p] = static_cast<int>(cards_in(g_duel_windows.territory[p]).size());
    }
    shot.hand_cards = static_cast<int>(cards_in(g_duel_windows.hand[0]).size());
    ValdrenneGetWindowRect(g_duel_windows.attack, &shot.attack);
    for (HWND zone : {g_duel_windows.hand[0], g_duel_windows.territory[0], g_duel_windows.territory[1],
                      g_duel_windows.attack})
        for (const SeenCard& seen : cards_in(zone)) {
            RECT r{};
            ValdrenneGetWindowRect(seen.window, &r);
            shot.card_rects.push_back(r);
        }
    shot.attackers_shown = static_cast<int>(cards_in(g_duel_windows.attack).size());
    return shot;
}

// ---- the person ---------------------------------------------------------------------------------------------------

struct Person {
    // What happened, for the checks.
    long frames = 0;
    int questions = 0;
    int lands_played = 0;
    int casts = 0;
    int attacks = 0;
    int blocks = 0;
    int targets = 0;
    int payments = 0;
    int go_ons = 0;
    int damage_assigned = 0;
    int menu_go_ons = 0;
    int given_up = 0;
    int blocks_seen = 0;
    bool budget_spent = false;
    std::string log;
    Shot opening, combat, ending, opening_hand, blocked;
    RECT opening_hand_dialog{};
    int hands_kept = 0, plays_first = 0, tosses_clicked = 0, other_dialogs = 0, boxes_seen = 0;
    HWND open_dialog = nullptr;
    int dialog_frames = 0;

    // The state of the question being answered.
    int seen_request = -1;
    int frames_in_request = 0;
    int clicked_at_frame = -1;
    bool menu_open_pending = false;
    int menu_frames = 0;
    int popup_frames = 0;
    int menus_missed = 0;
    int turn = 0;
    int last_turn_player = -1;
    int pending_blocker = -1;
    int pending_attacker = -1;
    int combat_turn = -1;
    std::set<std::tuple<int, int, int>> tried;  // (turn, phase, card) clicked once already
    int ending_frames = 0;
    std::string hidden;  // the cards in play whose name or figures a question found hidden

    void note(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[300];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        log += line;
        log += '\n';
    }

    bool try_once(int card) { return tried.insert({turn, g_current_phase, card}).second; }

    // The person's cards of a kind the board marks as usable now (the screen's available-action codes).
    std::vector<int> own_cards(int action, bool in_play)
    {
        std::vector<int> found;
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
            const CardInstance& i = instance(kHuman, c);
            if (i.internal_card_id == -1 || i.available_actions != action) continue;
            if (in_play != ((i.state & STATE_IN_PLAY) != 0) || (i.state & STATE_ON_STACK)) continue;
            if (card_window_of(kHuman, c) != nullptr) found.push_back(c);
        }
        return found;
    }

    bool pick(int player, int card, int* counter, const char* what)
    {
        if (!click_window(card_window_of(player, card))) return false;
        ++*counter;
        note("turn %d phase %d: %s %d/%d", turn, g_current_phase, what, player, card);
        return true;
    }

    bool pay_with_a_land()
    {
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
            const CardInstance& i = instance(kHuman, c);
            if (i.internal_card_id == -1 || !(i.state & STATE_IN_PLAY) || (i.state & STATE_TAPPED)) continue;
            if (!row_has_type(kHuman, c, CARD_TYPE_LAND)) continue;
            if (pick(kHuman, c, &payments, "taps")) return true;
        }
        return false;
    }

    // A target: the computer's biggest creature in play, else the computer's face.
    bool choose_target()
    {
        int best = -1;
        for (int c = 0; c < g_active_cards_count[kComputer]; ++c)
            if (is_in_play(kComputer, c) && row_has_type(kComputer, c, CARD_TYPE_CREATURE) &&
                card_window_of(kComputer, c) != nullptr &&
                (best == -1 || instance(kComputer, c).power > instance(kComputer, best).power))
                best = c;
        if (best != -1 && instance(kComputer, best).toughness <= 3 && pick(kComputer, best, &targets, "targets"))
            return true;
        if (!click_window(g_duel_windows.face[kComputer])) return false;
        ++targets;
        note("turn %d phase %d: targets the computer", turn, g_current_phase);
        return true;
    }

    // The unblocked attackers would take the person's last life.
    bool in_danger() const
    {
        int power = 0;
        for (int a = 0; a < g_active_cards_count[kComputer]; ++a)
            if (is_in_play(kComputer, a) && (instance(kComputer, a).state & STATE_ATTACKING) &&
                !(instance(kComputer, a).state & STATE_BLOCKED))
                power += instance(kComputer, a).power;
        return power >= g_life[kHuman];
    }

    // A block the person likes: the blocker lives through it or takes the attacker with it; any block once the
    // person's life is low or the attack would end the duel. The attacker is chosen with the blocker and clicked at the next question.
    bool declare_block()
    {
        if (pending_blocker != -1) {
            const int attacker = pending_attacker;
            pending_blocker = pending_attacker = -1;
            return attacker != -1 && pick(kComputer, attacker, &blocks, "blocks");
        }
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c) {
            const CardInstance& b = instance(kHuman, c);
            if (!is_in_play(kHuman, c) || (b.state & (STATE_TAPPED | STATE_BLOCKING))) continue;
            if (!row_has_type(kHuman, c, CARD_TYPE_CREATURE)) continue;
            for (int a = 0; a < g_active_cards_count[kComputer]; ++a) {
                const CardInstance& at = instance(kComputer, a);
                if (!is_in_play(kComputer, a) || !(at.state & STATE_ATTACKING) || (at.state & STATE_BLOCKED)) continue;
                if (b.toughness <= at.power && b.power < at.toughness && !in_danger() && g_life[kHuman] > 12) continue;
                if (!can_block_attacker_with_landwalk_checks(kHuman, c, kComputer, a) || !try_once(c)) continue;
                int chosen = 0;
                if (!pick(kHuman, c, &chosen, "chooses blocker")) continue;
                pending_blocker = c;
                pending_attacker = a;
                return true;
            }
        }
        return false;
    }

    // An attacker blocked by several creatures: its damage goes to the blockers a point at a time.
    bool assign_damage()
    {
        for (int c = 0; c < g_active_cards_count[kComputer]; ++c)
            if (is_in_play(kComputer, c) && (instance(kComputer, c).state & STATE_BLOCKING) &&
                pick(kComputer, c, &damage_assigned, "assigns damage to"))
                return true;
        return false;
    }

    // A card of the hand to give up at the end of the turn.
    bool discard()
    {
        for (int c = g_active_cards_count[kHuman] - 1; c >= 0; --c) {
            const CardInstance& i = instance(kHuman, c);
            if (i.internal_card_id == -1 || (i.state & (STATE_IN_PLAY | STATE_ON_STACK))) continue;
            int discarded = 0;
            if (card_window_of(kHuman, c) != nullptr && pick(kHuman, c, &discarded, "discards")) return true;
        }
        return false;
    }

    bool main_phase_play()
    {
        for (int c : own_cards(ACTION_CAST, false))
            if (row_has_type(kHuman, c, CARD_TYPE_LAND) && try_once(c)) return pick(kHuman, c, &lands_played, "plays land");
        for (int c : own_cards(ACTION_CAST, false))
            if (try_once(c)) return pick(kHuman, c, &casts, "casts");
        return false;
    }

    bool ready_attacker() const
    {
        for (int c = 0; c < g_active_cards_count[kHuman]; ++c)
            if (is_in_play(kHuman, c) && row_has_type(kHuman, c, CARD_TYPE_CREATURE) &&
                !(instance(kHuman, c).state & (STATE_TAPPED | STATE_SUMMONING_SICK)))
                return true;
        return false;
    }

    // The person attacks with every ready creature but keeps the toughest at home once it has two or more.
    bool worth_attacking(int c) const
    {
        int ready = 0, keeper = -1;
        for (int o = 0; o < g_active_cards_count[kHuman]; ++o) {
            if (!is_in_play(kHuman, o) || !row_has_type(kHuman, o, CARD_TYPE_CREATURE)) continue;
            if (instance(kHuman, o).state & (STATE_TAPPED | STATE_SUMMONING_SICK | STATE_ATTACKING)) continue;
            ++ready;
            if (keeper == -1 || instance(kHuman, o).toughness > instance(kHuman, keeper).toughness) keeper = o;
        }
        return ready < 2 || c != keeper;
    }

    // Combat is not a stop of its own: with creatures ready the person runs the duel on to it from the phase bar.
    bool go_to_combat()
    {
        if (combat_turn == turn || !ready_attacker()) return false;
        if (!right_click_phase_row(kHuman, PHASE_DECLARE_ATTACKERS)) return false;
        combat_turn = turn;
        open_menu();
        ++menu_go_ons;
        note("turn %d phase %d: on to combat (phase bar)", turn, g_current_phase);
        return true;
    }

    void open_menu()
    {
        menu_open_pending = true;
        menu_frames = popup_frames = 0;
    }

    bool go_on()
    {
        if (click_prompt_done()) {
            ++go_ons;
            note("turn %d phase %d: done (prompt)", turn, g_current_phase);
            return true;
        }
        // No button to press: the territory's menu.
        if (!right_click_territory()) return false;
        open_menu();
        ++menu_go_ons;
        note("turn %d phase %d: go on (territory menu)", turn, g_current_phase);
        return true;
    }

    // One answer to the open question, by the person's plan: what needs attention, payment, a target, then the
    // phase's own business (blocks, attacks, lands and spells), else going on.
    void answer()
    {
        ++questions;
        const ActionRequest& r = g_duel_action_request_copy;
        note("question %d: turn %d player %d phase %d flags %d type %x colour %x zone %x \"%s\"", questions, turn,
             g_current_player, g_current_phase, r.prompt_flags, r.type_mask, r.color_mask, r.zone_mask, r.prompt_text);
        // The computer's blocks of the person's attack stand in the attack window until the person goes on.
        if (std::strcmp(r.prompt_text, duel_text_line(DUEL_UI_STRINGS_FILE, "PROMPT_STOPANYWAY", 9)) == 0) {
            if (++blocks_seen == 1) blocked = shoot("blocks");
            go_on();
            return;
        }
        const bool blocking = g_current_phase == PHASE_DECLARE_BLOCKERS && g_current_player == kComputer;
        if (blocking) {
            if (!declare_block()) go_on();
            return;
        }
        const bool damage_step = g_current_phase == PHASE_FIRST_STRIKE_DAMAGE || g_current_phase == PHASE_COMBAT_DAMAGE;
        if (damage_step && g_current_player == kHuman && r.prompt_flags == 0 && assign_damage()) return;
        if (r.color_mask == -1 && choose_target()) return;
        if (r.prompt_flags == 1 && pay_with_a_land()) return;
        if (g_current_phase == PHASE_DISCARD && r.prompt_flags == 0 && discard()) return;
        if (g_current_player == kHuman && g_current_phase == PHASE_DECLARE_ATTACKERS)
            for (int c : own_cards(ACTION_ATTACK, true))
                if (worth_attacking(c) && try_once(c) && pick(kHuman, c, &attacks, "attacks with")) return;
        if (g_current_player == kHuman && (g_current_phase == PHASE_MAIN || g_current_phase == PHASE_MAIN_AFTER_COMBAT) &&
            main_phase_play())
            return;
        if (g_current_player == kHuman && g_current_phase == PHASE_MAIN && go_to_combat()) return;
        go_on();
    }

    // The opening's dialogs, a few frames after each opens: the toss is clicked away, the winner's question
    // answered with "Play first", the hand kept. True while a dialog is open.
    bool answer_dialog()
    {
        HWND dialog = valdrenne_win32_active_dialog();
        if (dialog == nullptr) {
            dialog_frames = 0;
            return false;
        }
        if (dialog != open_dialog) {
            open_dialog = dialog;
            dialog_frames = 0;
        }
        HWND keep = ValdrenneGetDlgItem(dialog, IDOK);
        const bool hand_dialog = keep != nullptr && ValdrenneGetDlgItem(dialog, OPENING_HAND_MULLIGAN) != nullptr;
        // A box of the duel's over the board (the computer's announcements): it leaves in view what the player reads
        // beside it, and covers no more of the board's cards than it must.
        if (dialog_frames == 2 && ValdrenneGetDlgItem(dialog, BIG_CARD_CHOICE_LIST_ID) != nullptr) {
            ++boxes_seen;
            const std::string seen = boardsight::hidden_cards() + boardsight::covered_panels();
            if (!seen.empty()) hidden += "box " + std::to_string(boxes_seen) + ":\n" + seen;
        }
        if (++dialog_frames == 3 && hand_dialog && !opening_hand.asked()) {
            opening_hand = shoot("opening_hand_dialog");
            ValdrenneGetWindowRect(dialog, &opening_hand_dialog);
        }
        if (dialog_frames != 4) return true;
        if (hand_dialog) {
            if (click_window(keep)) ++hands_kept;
        } else if (HWND play = ValdrenneGetDlgItem(dialog, PLAY_OR_DRAW_PLAY); play != nullptr) {
            if (click_window(play)) ++plays_first;
        } else if (ValdrenneGetDlgItem(dialog, COIN_TOSS_RESULT) != nullptr || ValdrenneGetDlgItem(dialog, COIN_TOSS_CAPTION) != nullptr) {
            if (click_a_control_of(dialog)) ++tosses_clicked;
        } else if (click_window(ValdrenneGetDlgItem(dialog, IDOK))) {
            // Not a dialog of the opening: its first button.
            ++other_dialogs;
        }
        note("dialog answered: %d kept, %d play first, %d tosses, %d other", hands_kept, plays_first, tosses_clicked,
             other_dialogs);
        // Asked again if the click was not taken.
        dialog_frames = -kFramesBeforeGivingUp;
        return true;
    }

    void look()
    {
        ++frames;
        if (g_current_player != last_turn_player && g_current_player >= 0) {
            last_turn_player = g_current_player;
            ++turn;
            pending_blocker = -1;
        }
        // The last frames of the duel: the latest one drawn is the board as the duel left it.
        if ((g_life[0] < 1 || g_life[1] < 1) && g_duel_windows.main != nullptr) {
            ++ending_frames;
            ending = shoot("ending");
        }
        if (frames > kFrameBudget) {
            if (!budget_spent && g_duel_windows.main != nullptr) PostMessageA(g_duel_windows.main, WM_CLOSE, 0, 0);
            budget_spent = true;
            return;
        }
        if (menu_open_pending) {
            // The bridge draws the popup a frame after it opens; a click before that lands outside and closes it.
            ++menu_frames;
            if (valdrenne_win32_active_popup(nullptr, nullptr, nullptr) == nullptr) {
                popup_frames = 0;
                // The right click did not open the menu: the question is looked at again.
                if (menu_frames > 30) {
                    menu_open_pending = false;
                    ++menus_missed;
                    note("the menu did not open");
                    frames_in_request = 0;
                }
            } else if (++popup_frames == 3 && click_first_menu_item()) {
                menu_open_pending = false;
            }
            return;
        }
        if (answer_dialog()) return;
        if (!g_duel_modal_action_active) return;
        if (g_duel_request_count != seen_request) {
            seen_request = g_duel_request_count;
            frames_in_request = 0;
        }
        ++frames_in_request;
        // A few frames into a question every window has painted the board it asks about.
        // The picture is taken a frame before the person acts, so that it shows the question still open.
        if (frames_in_request == 2) {
            const std::string seen = boardsight::hidden_cards() + boardsight::covered_panels();
            if (!seen.empty()) hidden += "question " + std::to_string(questions) + ":\n" + seen;
            if (!opening.asked() && g_current_player == kHuman) opening = shoot("opening");
            if (!combat.asked() && g_current_phase == PHASE_DECLARE_BLOCKERS && g_current_player == kComputer &&
                pending_blocker == -1)
                combat = shoot("combat");
        } else if (frames_in_request == 3) {
            answer();
        } else if (frames_in_request > 3 && (frames_in_request - 3) % kFramesBeforeGivingUp == 0) {
            ++given_up;
            note("question %d not taken after %d frames", questions, frames_in_request);
            go_on();
        }
    }
};

Person* g_person = nullptr;

int32_t person_pump(int32_t wait)
{
    valdrenne_clock_advance(kFrameMs);
    if (g_person != nullptr) g_person->look();
    return pump_duel_ui(wait);
}

void begin_duel_with_person()
{
    valdrenne_host_begin_duel();
    valdrenne_win32_set_pump_proc(person_pump);
}

const char* player_name()
{
    return "Tester";
}

// The person's deck: 17 mountains, four of the burn spell that asks for a target, and red creatures of the plain
// kind costing at most four, two of each. The computer's: the generated green deck of the duel tools.
void load_person_deck(int list)
{
    for (int i = 0; i < DUEL_DECK_LIST_PAIRS; ++i) {
        g_initial_library[list][i][0] = -1;
        g_initial_library[list][i][1] = 0;
    }
    constexpr int kRed = 4;
    constexpr int kSparkId = 755;
    int pairs = 0;
    g_initial_library[list][pairs][0] = global_cards_data[kRed - 1].card_id;
    g_initial_library[list][pairs++][1] = 17;
    g_initial_library[list][pairs][0] = kSparkId;
    g_initial_library[list][pairs++][1] = 4;
    int creatures = 0;
    for (int row = 0; row < CARD_FIRST_EFFECT_ROW && creatures < 19 && pairs < DUEL_DECK_LIST_PAIRS; ++row) {
        const CardData& data = global_cards_data[row];
        if (data.function != card_dummy || data.type != CARD_TYPE_CREATURE || data.card_id < 0) continue;
        if ((data.colors & 0x3e) != (1 << kRed) || data.colored_cost + data.generic_cost > 4) continue;
        if (CardTypeFromID(data.card_id) != row) continue;
        g_initial_library[list][pairs][0] = data.card_id;
        g_initial_library[list][pairs++][1] = 2;
        creatures += 2;
    }
}

int differing_pixels(const duelshot::Picture& a, const duelshot::Picture& b, const RECT& r)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            if (x < 0 || y < 0 || x >= a.width || y >= a.height || x >= b.width || y >= b.height) continue;
            const SDL_Color p = a.at(x, y), q = b.at(x, y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
        }
    return n;
}

// The PNG a screenshot step wrote, as RGBA bytes; empty when it cannot be read.
duelshot::Picture load_picture(const std::string& path)
{
    duelshot::Picture picture;
    SDL_Surface* read = IMG_Load(path.c_str());
    SDL_Surface* rgba = read != nullptr ? SDL_ConvertSurface(read, SDL_PIXELFORMAT_RGBA32) : nullptr;
    if (read != nullptr) SDL_DestroySurface(read);
    if (rgba == nullptr) return picture;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&picture.rgba[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    SDL_DestroySurface(rgba);
    return picture;
}

bool overlaps(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Cards of the later picture that lie inside the area, where the earlier picture showed no card, and whose
// pixels changed over most of the card: the card was painted there.
int cards_drawn_on_bare_ground(const Shot& before, const Shot& after, const RECT& area)
{
    int drawn = 0;
    for (const RECT& card : after.card_rects) {
        if (card.left < area.left || card.top < area.top || card.right > area.right || card.bottom > area.bottom)
            continue;
        bool bare = true;
        for (const RECT& earlier : before.card_rects) bare = bare && !overlaps(card, earlier);
        const int area_pixels = (card.right - card.left) * (card.bottom - card.top);
        if (bare && differing_pixels(before.picture, after.picture, card) * 3 > area_pixels) ++drawn;
    }
    return drawn;
}

class WholeDuel : public hostkit::HostTest {};

TEST_F(WholeDuel, PlayedWithTheMouseAloneToAResult)
{
    vtest::TempDir scratch;
    ASSERT_TRUE(vtest::generate_data(scratch.file("data"),
                                     "host,cards,text,card_palette,card_art,card_frames,card_overlays,duel_fonts,"
                                     "duel_windows,duel_board_art,duel_dialog_pictures,movies"));
    vtest::ScopedEnv user_folder("VALDRENNE_USER_DATA_DIR", scratch.path().c_str());
    vtest::ScopedEnv seed("VALDRENNE_SEED", "15");
    valdrenne_clock_set_virtual(1000, 1);
    ASSERT_TRUE(duelshot::use_data_folder(scratch.file("data").c_str()));
    ASSERT_EQ(valdrenne_win32_sdl_compositor_init(g_renderer), 1);
    LoadDuelInterfaceRegistryOptions();
    g_duel_interface_options.layout = 1;
    save_duel_interface_options_to_registry();

    bind_card_behaviours();
    InitializeDuelUiGlobalIds();
    duel_register_dialog_resources();
    g_valdrenne_difficulty = 0;
    g_selected_wizard_color = 0;
    g_opponent_initial_library_index = 1;
    g_duel_human_deck_source = 0;
    g_preset_starting_player = -1;  // a coin toss decides who starts
    g_ante_from_deck_lists = 0;
    set_default_phase_stops(&g_duel_phase_stop_settings);
    load_person_deck(0);
    duelshot::load_colour_deck(1, 3);

    Person person;
    g_person = &person;
    const DuelScreenHostHooks hooks{begin_duel_with_person, valdrenne_host_end_duel, nullptr, player_name};
    duel_screen_set_host_hooks(&hooks);
    const int result = RunDuelEngineThreadProc(-1);
    duel_screen_set_host_hooks(nullptr);
    g_person = nullptr;
    valdrenne_clock_set_real();
    duelshot::release_data_folder();

    EXPECT_FALSE(person.budget_spent) << "the duel did not end within " << kFrameBudget << " frames";
    EXPECT_TRUE(result == 0 || result == 1) << "the duel ends with a winner: " << result;
    EXPECT_EQ(result == 1, g_life[kComputer] < 1) << "the person wins exactly when the computer's life ran out";
    EXPECT_EQ(g_duel_exit_code, result);
    EXPECT_EQ(person.given_up, 0) << "every click the person made was taken";
    EXPECT_EQ(person.hidden, "") << "a card in play a question or a box asks about must show its name and figures, "
                                    "and the life totals and the full card view stay in view";
    EXPECT_GT(person.boxes_seen, 0) << "the computer's plays were announced in boxes";
    EXPECT_EQ(person.menus_missed, 0) << "every right click opened its menu";

    // The person did every part of a duel through the mouse, from the opening on.
    EXPECT_EQ(person.hands_kept, 1) << "the opening hand was kept with its button";
    EXPECT_EQ(person.tosses_clicked, 1) << "the coin toss was clicked away";
    EXPECT_EQ(person.other_dialogs, 0);
    EXPECT_GT(person.lands_played, 3);
    EXPECT_GT(person.casts, 1);
    EXPECT_GT(person.payments, 1);
    EXPECT_GT(person.attacks, 0);
    EXPECT_GT(person.blocks, 0);
    EXPECT_GT(person.targets, 0);
    EXPECT_GT(person.menu_go_ons, 0) << "combat was reached from the phase bar's menu";
    EXPECT_GT(person.blocks_seen, 0) << "the computer's blocks were shown before damage";

    for (const auto& [shot, name] : {std::pair{&person.opening_hand, "opening-hand dialog"},
                                     std::pair{&person.opening, "opening"}, std::pair{&person.combat, "combat"},
                                     std::pair{&person.ending, "ending"}, std::pair{&person.blocked, "blocks"}}) {
        if (shot->asked()) shot->picture = load_picture(shot->path);
        EXPECT_TRUE(shot->taken()) << "no picture of the " << name;
        std::error_code kept;
        if (shot->taken())
            std::filesystem::copy_file(shot->path, vtest::artifact_dir() + "/" + std::filesystem::path(shot->path).filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, kept);
    }
    if (person.opening_hand.taken() && person.opening.taken()) {
        // The opening-hand dialog was drawn over the board: its area differs from the board without it.
        const RECT& d = person.opening_hand_dialog;
        EXPECT_GT(differing_pixels(person.opening_hand.picture, person.opening.picture, d) * 4,
                  (d.right - d.left) * (d.bottom - d.top))
            << "the opening-hand dialog is not on the screen";
    }
    if (person.opening.taken() && person.combat.taken()) {
        // The opening hand: the hand window shows the person's seven cards, drawn again once the hand shrank.
        EXPECT_GE(person.opening.hand_cards, 5);
        EXPECT_GT(differing_pixels(person.opening.picture, person.combat.picture, person.opening.hand), 1000);
        // Mid-combat: the computer's attackers in the attack window and cards in play on both sides, each drawn
        // over ground that the opening picture showed bare.
        EXPECT_GT(person.combat.attackers_shown, 0);
        for (int p = 0; p < 2; ++p) EXPECT_GT(person.combat.cards_in_play[p], 0) << "side " << p;
        for (const RECT& area : {person.combat.territory[0], person.combat.territory[1], person.combat.attack})
            EXPECT_GT(cards_drawn_on_bare_ground(person.opening, person.combat, area), 0)
                << "no card drawn in the window at " << area.left << "," << area.top;
    }
    if (person.opening.taken() && person.blocked.taken()) {
        // The person's attack as the computer blocked it: the attacker and its blocker in the attack window, drawn over
        // ground that the opening picture showed bare.
        EXPECT_GE(person.blocked.attackers_shown, 2);
        EXPECT_GE(cards_drawn_on_bare_ground(person.opening, person.blocked, person.blocked.attack), 2)
            << "the attack window shows the attacker and its blocker";
    }
    if (person.opening.taken() && person.ending.taken()) {
        // The end: the loser's life window shows its last total, redrawn from the one it showed at the start.
        const int loser = result == 1 ? kComputer : kHuman;
        EXPECT_LT(person.ending.life_total[loser], 1);
        EXPECT_GT(differing_pixels(person.opening.picture, person.ending.picture, person.ending.life[loser]), 20)
            << "the life window of the side that lost was drawn again with its new total";
    }
    std::printf("whole duel: result %d after %ld frames and %d questions; lands %d, casts %d, payments %d, attacks %d, "
                "blocks %d, targets %d; toss clicked %d, played first %d, hand kept %d\n",
                result, person.frames, person.questions, person.lands_played, person.casts, person.payments,
                person.attacks, person.blocks, person.targets, person.tosses_clicked, person.plays_first,
                person.hands_kept);
    if (HasFailure())
        std::printf("%s\nframes %ld, questions %d, result %d, life %d / %d\n", person.log.c_str(), person.frames,
                    person.questions, result, g_life[0], g_life[1]);
}

}  // namespace
