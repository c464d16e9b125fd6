// A roaming creature's duel played in a real window with the mouse alone, as a person who knows only the board's
// look plays it: the coin toss clicked away, the opening's buttons, in each of the player's main phases a land clicked
// from the hand and then each green card tried until a creature comes into play, paid for by clicking untapped lands;
// every other question answered with the prompt's own button (Done, or Cancel: no blockers, no target, no payment), a
// discard answered with a card of the hand; the territory's menu a duel is conceded from is first closed with Escape.
// Each duel's seed is drawn from the run's generator, so the same run on the same seed deals the same hands; the
// runner still reads the hand it gets and passes turns until it has a land and a creature to play.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "screens_kit.h"

namespace realwindow::duel {

inline bool near(const Rgb& c, int r, int g, int b, int tolerance)
{
    return std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance;
}
// A land's name strip, in the hand and in play.
inline bool land_wood(const Rgb& c)
{
    return near(c, 88, 62, 37, 6);
}
// The darker grain of the same wood, which the prompt strip shares.
inline bool strip_wood(const Rgb& c)
{
    return land_wood(c) || near(c, 72, 50, 29, 6);
}
// A creature's or an aura's name strip.
inline bool green_strip(const Rgb& c)
{
    return near(c, 29, 79, 36, 6) || near(c, 22, 63, 28, 6);
}
inline bool white_ink(const Rgb& c)
{
    return c[0] > 200 && c[1] > 200 && c[2] > 200;
}

// The body of the territory's menu, which opens from its button at the lower right of the computer's territory (the
// button itself, lit under the pointer, left out).
constexpr int kMenuX0 = 700, kMenuY0 = 392, kMenuX1 = 1015, kMenuY1 = 590;

// The prompt strip between the territories, and its buttons: Done at its left end while the player may act or
// pass, Cancel a little to the right while a question may be declined (a payment, a target, the blockers).
constexpr int kDoneX = 336, kCancelX = 394, kButtonY = 383;
inline bool button_face(const Rgb& c)
{
    return near(c, 110, 95, 75, 10) || near(c, 186, 163, 99, 10);
}
inline bool prompt_shown(const Frame& f)
{
    return f.count(300, 372, 560, 395, strip_wood) > 2000;
}
inline bool done_button(const Frame& f)
{
    return f.count(312, 375, 358, 392, button_face) > 500;
}
inline bool cancel_button(const Frame& f)
{
    return !done_button(f) && f.count(367, 375, 421, 392, button_face) > 600;
}

// The duel's board: the opponent's red phase bar or the player's blue one (the combat window takes the place of
// one of them while it is up).
inline bool duel_screen(const Frame& f)
{
    return f.count(262, 5, 296, 330, [](const Rgb& c) { return c[0] > c[1] + 60; }) > 34 * 325 / 3 ||
           f.count(262, 440, 296, 765, [](const Rgb& c) { return c[2] > c[0] + 60; }) > 34 * 325 / 3;
}
// A phase of the player's phase bar lit (its icon on gold): the main phase before combat, the end of the turn.
inline bool players_phase_lit(const Frame& f, int top)
{
    return f.count(262, top, 296, top + 36, [](const Rgb& c) { return c[0] > 190 && c[1] > 140 && c[2] < 150 && c[0] > c[2] + 60; }) > 500;
}
inline bool players_main_phase(const Frame& f)
{
    return players_phase_lit(f, 562);
}
inline bool players_end_phase(const Frame& f)
{
    return players_phase_lit(f, 686);
}

// The duel's end: the result's line over a dark screen and, at the bottom, the line that asks for a click or a key
// (the ante's card and the result's picture between them).
inline bool duel_end_screen(const Frame& f)
{
    return f.count(0, 0, 1024, 40, [](const Rgb& c) { return c[0] + c[1] + c[2] < 200; }) > 1024 * 40 * 9 / 10 &&
           f.count(360, 712, 660, 735, white_ink) > 300 && f.count(300, 45, 720, 70, white_ink) > 300;
}

// The coin to call, and the opening's golden buttons (play first, the opening hand's Play): the first button found
// from the top, or false.
inline bool coin_shown(const Frame& f)
{
    // The coin spins on its dark panel until it is clicked.
    return f.count(330, 290, 640, 370, [](const Rgb& c) { return near(c, 30, 25, 55, 4); }) > 310 * 80 * 4 / 5;
}
inline bool golden_button(const Frame& f, int* x, int* y)
{
    const auto gold = [](const Rgb& c) { return near(c, 159, 120, 31, 8) || near(c, 134, 100, 25, 8); };
    for (int row = 150; row < 650; row += 4)
        for (int col = 320; col < 900; col += 4)
            if (gold(f.at(col, row)) && f.count(col, row, col + 60, row + 20, gold) > 60 * 20 * 2 / 3) {
                *x = col + 30;
                *y = row + 14;
                return true;
            }
    return false;
}

// The hand window's rows, one card each from y 454 down, each with its name in white: lands on wood, creatures and
// auras on green, other cards on other colours. The large picture of the last card below them ends them.
enum class Row { Land, Green, Other, End };
constexpr int kHandRowTop = 454, kHandRowStep = 15, kHandRowX = 910;
inline Row hand_row(const Frame& f, int i)
{
    const int y = kHandRowTop + kHandRowStep * i;
    if (f.count(882, y - 4, 940, y + 5, white_ink) < 30) return Row::End;
    // The strip's right end, past the longest names.
    if (f.count(962, y - 3, 1006, y + 3, strip_wood) > 130) return Row::Land;
    if (f.count(962, y - 3, 1006, y + 3, green_strip) > 130) return Row::Green;
    return Row::Other;
}
inline int hand_size(const Frame& f)
{
    int n = 0;
    while (n < 12 && hand_row(f, n) != Row::End) ++n;
    return n;
}

// The player's territory: left of the hand window, below the prompt.
constexpr int kTerritoryX0 = 300, kTerritoryX1 = 870, kTerritoryY0 = 404, kTerritoryY1 = 768;
inline int territory_land_wood(const Frame& f)
{
    return f.count(kTerritoryX0, kTerritoryY0, kTerritoryX1, kTerritoryY1, land_wood);
}
inline int territory_green(const Frame& f)
{
    return f.count(kTerritoryX0, kTerritoryY0, kTerritoryX1, kTerritoryY1, green_strip);
}
// An untapped land in the territory: a level name strip, a run of its wood with the name's white ink at its left
// (a tapped land lies on its side, its name upright, and its frame's plain wood has no ink). Answers the point to
// click on the strip; the strips already tried (their starts, a row band each) are skipped.
using Tried = std::set<std::pair<int, int>>;
inline bool untapped_land(const Frame& f, Tried& tried, int* x, int* y)
{
    for (int row = kTerritoryY0; row < kTerritoryY1 - 8; ++row) {
        int run = 0;
        for (int col = kTerritoryX0; col < kTerritoryX1; ++col) {
            run = land_wood(f.at(col, row)) ? run + 1 : 0;
            if (run != 30) continue;
            const int start = col - 29;
            if (f.count(start - 45, row - 4, start, row + 9, white_ink) < 12) continue;
            if (tried.count({start / 4, row / 10}) != 0) continue;
            // The strip's lower rows are the same strip.
            tried.insert({start / 4, row / 10});
            tried.insert({start / 4, (row + 14) / 10});
            *x = start + 10;
            *y = row + 4;
            return true;
        }
    }
    return false;
}

// Every screen a run meets, by name, for a step that met another than it waited for.
inline std::string screen_name(const Frame& f)
{
    if (f.empty()) return "nothing (the window is gone)";
    if (opening_menu(f)) return "the opening menu";
    if (difficulty_menu(f)) return "the difficulty menu";
    if (colour_menu(f)) return "the colour menu";
    if (portrait_editor(f)) return "the portrait editor";
    if (name_entry(f)) return "the name entry";
    if (encounter_screen(f)) return "a creature's encounter";
    if (coin_shown(f)) return "the duel's coin toss";
    if (duel_end_screen(f)) return "a duel's end";
    if (duel_screen(f)) return "a duel's board";
    if (deck_builder_screen(f)) return "the deck builder";
    if (slots_screen(f)) return "the save or load slots";
    if (commands_menu(f)) return "the commands";
    if (question_box(f)) return "a question over the world or a town";
    if (card_shop(f)) return "a town's card shop";
    if (town_screen(f)) return "a town";
    if (world_screen(f)) return "the world";
    if (adventure_frame(f)) return "the adventure's frame with a panel, a question or a dissolve over its view (a lair, a found card, a question)";
    return "a screen the run does not know (a menu, a message or a dissolve between screens)";
}
inline const bool kScreenNamerInstalled = (g_screen_namer = screen_name, true);

// What a duel showed.
struct Played {
    bool land = false;      // a land clicked from the hand came into the territory
    bool creature = false;  // a creature clicked from the hand and paid for came into the territory
    bool ended = false;     // the duel ended and the adventure came back
    bool conceded = false;  // ended from the territory's menu, the time for a natural end being spent
    std::string last_board;  // the screenshot of the board as the duel left it
};

// The first frame whose rectangle differs from the one before by more than the count, or the last one grabbed once
// the bound has passed (the caller looks at what the screen shows either way).
inline Frame changed(Game& g, const Frame& before, int x0, int y0, int x1, int y1, int pixels, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    Frame f;
    do {
        pause_ms(80);
        f = g.grab();
        if (!f.empty() && f.difference(before, x0, y0, x1, y1) > pixels) return f;
    } while (Clock::now() < deadline);
    return f;
}
// The first frame that passes the test, or the last one once the bound has passed.
inline Frame until(Game& g, const std::function<bool(const Frame&)>& test, int ms)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    Frame f = g.grab();
    while (!test(f) && Clock::now() < deadline) {
        pause_ms(80);
        f = g.grab();
    }
    return f;
}

class Runner {
public:
    explicit Runner(Game& g) : g_(g) {}

    // Plays from the encounter's screen until the adventure's frame comes back: the duel is conceded from the
    // territory's menu at the first question after a land and a creature came in by clicks, or at the start of the
    // player's sixth turn when the deal gave no land or no creature to play, so that the computer plays as few turns
    // as it can. The bound only catches a hung program: every step waits on what the screen shows.
    Played play(int seconds = 600) { return run(seconds, false); }
    // The duel only passed through: conceded at the first question.
    Played concede_at_once(int seconds = 300) { return run(seconds, true); }

private:
    static constexpr int kTurnsBeforeConceding = 6;

    Played run(int seconds, bool at_once)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(seconds);
        Frame f, board;
        Stillness still;
        bool seen = false;
        while (Clock::now() < deadline) {
            f = g_.grab();
            if (f.empty()) {
                if (!g_.running()) break;
                pause_ms(100);
                continue;
            }
            const long standing = still.ms(f);
            if (seen && adventure_frame(f)) {
                played_.ended = true;
                played_.last_board = g_.keep(board, "duel " + std::to_string(++duels_) + " last board");
                g_.keep(f, "after the duel");
                return played_;
            }
            if (encounter_screen(f)) {
                g_.click(410, 495);  // the fight
                until(g_, [](const Frame& n) { return !encounter_screen(n); }, 10000);
                continue;
            }
            if (seen && duel_end_screen(f)) {
                // The result and the ante: a click goes on (one that comes before the picture is done is taken
                // again).
                g_.keep(f, "duel's end");
                g_.click(500, 400);
                until(g_, [](const Frame& n) { return !duel_end_screen(n); }, 5000);
                continue;
            }
            if (!duel_screen(f)) {
                // Before the board, the screen must be the encounter's; between the board and the result, a dissolve.
                if (standing > 30000) {
                    played_.last_board = g_.keep(f, seen ? "after the board" : "not a duel");
                    ADD_FAILURE() << (seen ? "the duel's end was expected" : "the duel's encounter was expected") << ", the screen shows "
                                  << screen_name(f) << "; screenshot: " << played_.last_board;
                    return played_;
                }
                pause_ms(100);
                continue;
            }
            if (!seen) g_.keep(f, "duel board");
            seen = true;
            board = f;
            note_what_came_in(f);
            int x = 0, y = 0;
            if (coin_shown(f)) {
                g_.click(483, 415);
                until(g_, [](const Frame& n) { return !coin_shown(n); }, 10000);
                continue;
            }
            if (golden_button(f, &x, &y)) {
                g_.click(x, y);
                changed(g_, f, 300, 150, 900, 650, 3000, 10000);
                continue;
            }
            // The prompt and the phase bar are drawn apart: act on a board that stood still a moment, so that a
            // Done meant for the last question never lands on the next one.
            pause_ms(120);
            const Frame again = g_.grab();
            if (again.difference(f, 258, 0, 300, 768) + again.difference(f, 300, 368, 960, 398) > 0) continue;
            const bool main = players_main_phase(f);
            if (main && !was_main_) {
                acted_ = false;
                ++turns_;
            }
            was_main_ = main;
            if (done_button(f)) {
                const bool both = played_.land && played_.creature;
                if (concede_tries_ < 3 && (at_once || both || turns_ >= kTurnsBeforeConceding)) {
                    concede(f);
                } else if (main && !acted_) {
                    acted_ = true;
                    main_phase(f);
                } else {
                    answer(f, kDoneX);
                }
                continue;
            }
            if (cancel_button(f)) {
                answer(f, kCancelX);  // no blockers, no target
                continue;
            }
            // A question without buttons at the end of the player's turn: the discard of a full hand takes the
            // first card of the hand.
            if (prompt_shown(f) && players_end_phase(f) && standing > 1000 && hand_size(f) > 0) {
                g_.keep(f, "discard");
                g_.click(kHandRowX, kHandRowTop);
                changed(g_, f, 870, 405, 1015, 665, 300, 5000);
                continue;
            }
            pause_ms(100);
        }
        played_.last_board = g_.keep(f, "duel");
        ADD_FAILURE() << "the duel did not end within " << seconds << " s (the program hung?); the screen shows " << screen_name(f)
                      << "; screenshot: " << played_.last_board;
        return played_;
    }

    // The prompt's button, then the wait for the prompt or the phase to move on.
    void answer(const Frame& f, int x)
    {
        g_.click(x, kButtonY);
        const Frame after = changed(g_, f, 300, 368, 960, 398, 100, 3000);
        if (after.difference(f, 300, 368, 960, 398) <= 100) changed(g_, f, 258, 0, 300, 768, 50, 5000);
    }

    // The land and the creature played by clicks come into the territory: its wood and its green grow.
    void note_what_came_in(const Frame& f)
    {
        if (land_wood_before_ >= 0 && territory_land_wood(f) > land_wood_before_ + 600) {
            played_.land = true;
            land_wood_before_ = -1;
            g_.keep(f, "land played");
        }
        if (green_before_ >= 0 && territory_green(f) > green_before_ + 800) {
            played_.creature = true;
            green_before_ = -1;
            g_.keep(f, "creature played");
        }
    }

    // In the player's main phase: the first land of the hand, then while no creature is in, each green card in turn
    // until one is paid for (a card the lands cannot pay for, or one that asks for a target, is cancelled).
    void main_phase(Frame f)
    {
        for (int i = 0; i < hand_size(f); ++i)
            if (hand_row(f, i) == Row::Land) {
                land_wood_before_ = territory_land_wood(f);
                g_.click(kHandRowX, kHandRowTop + kHandRowStep * i);
                f = changed(g_, f, kTerritoryX0, kTerritoryY0, kTerritoryX1, kTerritoryY1, 600, 4000);
                note_what_came_in(f);
                f = until(g_, [](const Frame& n) { return done_button(n); }, 5000);
                break;
            }
        if (played_.creature || green_before_ >= 0) return;
        for (int i = 0; i < hand_size(f); ++i) {
            if (hand_row(f, i) != Row::Green) continue;
            const int green = territory_green(f);
            g_.click(kHandRowX, kHandRowTop + kHandRowStep * i);
            Frame now = changed(g_, f, 300, 368, 960, 398, 200, 3000);
            if (!cancel_button(now)) {
                // Refused at once (its cost is out of reach); the prompt comes back as it was.
                f = until(g_, [](const Frame& n) { return done_button(n); }, 5000);
                continue;
            }
            Tried tried;
            int x = 0, y = 0;
            for (int taps = 0; taps < 10 && cancel_button(now) && untapped_land(now, tried, &x, &y); ++taps) {
                g_.click(x, y);
                now = changed(g_, now, kTerritoryX0, 368, kTerritoryX1, kTerritoryY1, 150, 3000);
                // A click the question refuses is explained in the prompt for a moment, without its buttons.
                now = until(g_, [](const Frame& n) { return done_button(n) || cancel_button(n) || !prompt_shown(n); }, 5000);
            }
            if (cancel_button(now)) {
                g_.click(kCancelX, kButtonY);
                f = until(g_, [](const Frame& n) { return done_button(n); }, 5000);
                if (!done_button(f)) g_.keep(f, "cancel did not end the cast");
                continue;
            }
            green_before_ = green;  // paid: on the stack, in play once the responses pass
            return;
        }
    }

    // The territory's menu, More, Concede the duel. The menu is first closed with Escape, as a player who opened it
    // and thought again closes it, and opened again; each click waits for the menu it opens, and a board that goes
    // meanwhile (a concession taken late on a loaded machine) ends the attempt before a key reaches the adventure.
    void concede(const Frame& f)
    {
        ++concede_tries_;
        g_.keep(f, "concede");
        g_.move(1004, 364);
        const Frame before = g_.grab();
        const auto opened = [&](const Frame& n) { return !duel_screen(n) || n.difference(before, kMenuX0, kMenuY0, kMenuX1, kMenuY1) > 5000; };
        g_.click(1004, 364);
        Frame menu = until(g_, opened, 30000);
        if (!duel_screen(menu)) return;
        if (opened(menu)) {
            g_.key("Escape");
            // The menu's own pixels gone back to the board's, whatever else of the board moved meanwhile.
            const int drawn = menu.difference(before, kMenuX0, kMenuY0, kMenuX1, kMenuY1);
            const auto closed = [&](const Frame& n) {
                return !duel_screen(n) || n.difference(before, kMenuX0, kMenuY0, kMenuX1, kMenuY1) < drawn / 4;
            };
            const Frame after = until(g_, closed, 30000);
            if (!duel_screen(after)) return;
            if (!closed(after))
                ADD_FAILURE() << "Escape did not close the territory's menu; screenshot: " << g_.keep(after, "menu after Escape");
            g_.click(1004, 364);
            menu = until(g_, opened, 30000);
            if (!duel_screen(menu)) return;
        }
        if (!opened(menu)) {
            g_.keep(menu, "menu not opened");
            return;
        }
        // More opens its list to the left, under the pointer's row.
        g_.move(760, 571);
        const Frame more = until(g_, [&](const Frame& n) { return n.difference(menu, 540, 545, 700, 600) > 800; }, 30000);
        if (more.difference(menu, 540, 545, 700, 600) <= 800) g_.keep(more, "more not opened");
        g_.click(635, 571);
        played_.conceded = true;
        // The board goes once the concession is taken; only a board still there after a long while is conceded again.
        until(g_, [](const Frame& n) { return !duel_screen(n); }, 120000);
    }

    Game& g_;
    Played played_;
    bool was_main_ = false, acted_ = false;
    int turns_ = 0, concede_tries_ = 0;
    int land_wood_before_ = -1, green_before_ = -1;
    static inline int duels_ = 0;
};

}  // namespace realwindow::duel
