// A roaming creature's duel played in a real window with the mouse alone, as a person who knows only the board's
// look plays it: the coin toss clicked away, the opening's buttons, in each of the player's main phases a land clicked
// from the hand and, once the untapped lands can pay for one, a creature (a card whose name the game marks playable
// and whose large view, opened with a right click, shows power and toughness), paid for by clicking the lands; the
// computer's spells announced clicked away (or answered as the run asks); every other question answered with the
// prompt's own button (Done, or Cancel: no blockers, no target, no payment), a discard answered with a card of the
// hand; the territory's menu a duel is conceded from is first closed with Escape. Each duel's seed is drawn from the run's generator, so the same
// run on the same seed deals the same hands; the runner still reads the hand it gets and passes turns until it has a
// land and a creature to play.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// The duel's board: the opponent's red phase bar or the player's blue one, or the brown steps of combat, which take
// the place of the attacker's bar while the combat window is up.
inline bool duel_screen(const Frame& f)
{
    return f.count(262, 5, 296, 330, [](const Rgb& c) { return c[0] > c[1] + 60; }) > 34 * 325 / 3 ||
           f.count(262, 440, 296, 765, [](const Rgb& c) { return c[2] > c[0] + 60; }) > 34 * 325 / 3 ||
           f.count(262, 5, 296, 330, [](const Rgb& c) { return near(c, 120, 86, 52, 8); }) > 34 * 325 / 3;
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

// The computer's spell announced ("<creature> casts this spell.", and that a click goes on at once) in the big-card
// box over the board: the card on the left of a dark purple panel in a gold frame, 550 x 401, standing where it covers
// the fewest of the board's cards. A click on it takes it away; left alone it goes by itself after some seconds.
inline bool announcement_at(const Frame& f, int x0, int y0)
{
    const auto gold = [](const Rgb& c) { return near(c, 184, 140, 37, 12) || near(c, 201, 158, 54, 12); };
    const auto purple = [](const Rgb& c) { return c[2] > c[0] && c[2] > c[1] && c[0] < 70 && c[1] < 50; };
    // The top band gold from end to end, and both side edges.
    return f.count(x0 + 13, y0 + 1, x0 + 538, y0 + 7, gold) > area(x0 + 13, y0 + 1, x0 + 538, y0 + 7) / 2 &&
           f.count(x0 + 13, y0 + 1, x0 + 63, y0 + 7, gold) > area(x0 + 13, y0 + 1, x0 + 63, y0 + 7) / 2 &&
           f.count(x0 + 488, y0 + 1, x0 + 538, y0 + 7, gold) > area(x0 + 488, y0 + 1, x0 + 538, y0 + 7) / 2 &&
           f.count(x0 + 2, y0 + 17, x0 + 7, y0 + 387, gold) > area(x0 + 2, y0 + 17, x0 + 7, y0 + 387) / 2 &&
           f.count(x0 + 543, y0 + 17, x0 + 548, y0 + 387, gold) > area(x0 + 543, y0 + 17, x0 + 548, y0 + 387) / 2 &&
           f.count(x0 + 273, y0 + 117, x0 + 538, y0 + 377, purple) > area(x0 + 273, y0 + 117, x0 + 538, y0 + 377) * 7 / 10;
}
// Where the box stands (its top-left corner), or false: its top's gold band crosses x 700 wherever the box stands on
// the board, and its left edge is the gold column below that band's row.
inline bool find_announcement(const Frame& f, int* left, int* top)
{
    const auto gold = [](const Rgb& c) { return near(c, 184, 140, 37, 12) || near(c, 201, 158, 54, 12); };
    for (int y0 = 0; y0 + 401 <= 768; ++y0) {
        if (f.count(690, y0 + 1, 710, y0 + 7, gold) < 20 * 6 / 2) continue;
        for (int x0 = 150; x0 + 550 <= 1024 && x0 <= 690; ++x0) {
            if (f.count(x0 + 2, y0 + 200, x0 + 7, y0 + 210, gold) < 5 * 10 * 2 / 3 || !announcement_at(f, x0, y0)) continue;
            *left = x0;
            *top = y0;
            return true;
        }
    }
    return false;
}
inline bool spell_announcement(const Frame& f)
{
    int x0 = 0, y0 = 0;
    return find_announcement(f, &x0, &y0);
}
// Where a click on the box goes: low in its panel, right of the card.
constexpr int kAnnouncementDx = 413, kAnnouncementDy = 337;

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
// A hand card the game lets the player play now has its name written in a cooler white than the plain white of the
// others: the mark a player goes by, which the game sets as it asks each question.
inline bool playable_ink(const Rgb& c)
{
    return near(c, 225, 225, 235, 3);
}
inline bool hand_row_playable(const Frame& f, int i)
{
    const int y = kHandRowTop + kHandRowStep * i;
    return f.count(882, y - 4, 962, y + 5, playable_ink) > 15;
}

// The large card view at the left of the board, which a right click on a card fills with that card whole: a
// creature's power and toughness stand in its lower right corner, black on a light frame or white on a dark one,
// each with its shadow in the other, where any other card shows only its frame (the artist's credit ends well left
// of the corner).
inline bool large_view_creature(const Frame& f)
{
    const auto grey = [](const Rgb& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}) < 12; };
    const int black = f.count(196, 538, 246, 568, [&](const Rgb& c) { return grey(c) && c[0] < 70; });
    const int white = f.count(196, 538, 246, 568, [&](const Rgb& c) { return grey(c) && c[0] > 235; });
    return black > 8 && white > 8 && black + white > 50;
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
// The untapped lands in the territory, a point to click on each: a land's level name strip is a run of its wood with
// the name's white ink at its left (a tapped land lies on its side, its name upright, and its frame's plain wood has
// no ink). Each row of a strip would be found again, with its run starting further right where the name's letters
// reach further: a strip found covers the rows below it down to the next land stacked over it, 15 rows lower.
inline std::vector<std::pair<int, int>> untapped_lands(const Frame& f)
{
    std::vector<std::pair<int, int>> found;
    for (int row = kTerritoryY0; row < kTerritoryY1 - 8; ++row) {
        int run = 0;
        for (int col = kTerritoryX0; col < kTerritoryX1; ++col) {
            run = land_wood(f.at(col, row)) ? run + 1 : 0;
            if (run != 30) continue;
            const int start = col - 29;
            if (f.count(start - 45, row - 4, start, row + 9, white_ink) < 12) continue;
            const bool known = std::any_of(found.begin(), found.end(), [&](const std::pair<int, int>& p) {
                return start >= p.first - 60 && start <= p.first + 100 && row >= p.second - 4 && row <= p.second + 12;
            });
            if (!known) found.emplace_back(start + 10, row + 4);
        }
    }
    return found;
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
    if (set_aside_notice(f)) return "the deck builder's notice of the cards set aside";
    if (deck_builder_screen(f)) return "the deck builder";
    if (encounter_screen(f)) return "a creature's encounter";
    if (coin_shown(f)) return "the duel's coin toss";
    if (spell_announcement(f)) return "the computer's spell announced over the duel's board";
    if (duel_end_screen(f)) return "a duel's end";
    if (duel_screen(f)) return "a duel's board";
    if (slots_screen(f)) return "the save or load slots";
    if (commands_menu(f)) return "the commands";
    if (question_box(f)) return "a question over the world or a town";
    if (shop_hint(f)) return "the card shop's hint";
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

// Plays a duel as a person who knows only the board's look: every action is taken on a board that has settled (the
// same in two grabs in a row: a question's prompt, its buttons and the phase bar all drawn) and shows a question the
// runner knows, and every click is followed by a wait for what it leads to on the screen. The run's bound only
// catches a hung program: it ends the run once no new board has settled for that long, however long the whole duel
// takes on a loaded machine; a screen that stands unknown for as long ends the run naming it.
class Runner {
public:
    // The creatures of the deal cost this much mana: one is cast once as many untapped lands stand in the territory
    // (a card the lands cannot pay for is refused without a word on the screen).
    Runner(Game& g, int creature_cost) : g_(g), creature_cost_(creature_cost) {}

    // Plays from the encounter's screen until the adventure's frame comes back: the duel is conceded from the
    // territory's menu at the first question after a land and a creature came in by clicks, or at the start of the
    // player's sixth turn when the deal gave no land or no creature to play, so that the computer plays as few turns
    // as it can.
    Played play() { return run(); }

    // A run's own answer to the computer's spell announced, in place of the click that takes it away: true when it
    // has answered it and the board has settled after.
    std::function<bool(const Frame&)> on_announcement;
    // Whether the duel may be conceded yet (a run that waits for something of the computer's plays on).
    std::function<bool()> may_concede;

private:
    static constexpr int kTurnsBeforeConceding = 6;

    // The next frame to act on: one that has settled, or the coin's, which spins until it is clicked. Empty once the
    // program has ended or the run's bound has passed.
    Frame settled()
    {
        Frame last;
        while (Clock::now() < deadline_) {
            Frame f = g_.grab();
            if (f.empty() && !g_.running()) return f;
            if (!f.empty() && (f.same(last) || coin_shown(f))) return f;
            last = std::move(f);
            // A board that has stood since the last new one (the computer thinking) is looked at less often.
            poll_pause(changed_);
        }
        return Frame();
    }
    // What a click leads to: grabs until the screen passes the test. False once the run's bound has passed or the
    // program has ended; the run then fails naming what it waited for.
    bool await(const std::string& what, const std::function<bool(const Frame&)>& test, Frame* seen = nullptr)
    {
        awaited_ = what;
        const auto begun = Clock::now();
        while (Clock::now() < deadline_) {
            Frame f = g_.grab();
            if (!f.empty() && test(f)) {
                if (seen != nullptr) *seen = std::move(f);
                awaited_.clear();
                return true;
            }
            if (!g_.running()) break;
            poll_pause(begun);
        }
        return false;
    }
    // The next settled frame that passes the test (a board may settle for a moment on its way, the computer acting).
    Frame settled_on(const std::string& what, const std::function<bool(const Frame&)>& test)
    {
        awaited_ = what;
        for (Frame f = settled(); !f.empty(); f = settled())
            if (test(f)) {
                awaited_.clear();
                return f;
            }
        return Frame();
    }

    Played run()
    {
        changed_ = Clock::now();
        deadline_ = changed_ + std::chrono::seconds(kHungSeconds);
        Frame f, board, last;
        bool seen = false;
        while (!(f = settled()).empty()) {
            if (!f.same(last)) {
                changed_ = Clock::now();
                deadline_ = changed_ + std::chrono::seconds(kHungSeconds);
                last = f;
            }
            if (seen && adventure_frame(f)) {
                played_.ended = true;
                played_.last_board = g_.keep(board, "duel " + std::to_string(++duels_) + " last board");
                g_.keep(f, "after the duel");
                return played_;
            }
            if (encounter_screen(f)) {
                g_.click(410, 495);  // the fight
                await("the encounter gone", [](const Frame& n) { return !encounter_screen(n); });
                continue;
            }
            if (seen && duel_end_screen(f)) {
                // The result and the ante: a click goes on.
                g_.keep(f, "duel's end");
                g_.click(500, 400);
                await("the duel's end gone", [](const Frame& n) { return !duel_end_screen(n); });
                continue;
            }
            // The screens between the encounter and the board and between the board and the result: passed by (one
            // that stands there until the bound is named in the failure).
            if (!duel_screen(f) && !spell_announcement(f)) continue;
            if (!seen) g_.keep(f, "duel board");
            seen = true;
            board = f;
            note_what_came_in(f);
            act(f);
        }
        played_.last_board = g_.keep(g_.grab(), "duel");
        const auto [x, y] = g_.pointer();
        ADD_FAILURE() << "no new board of the duel settled within " << kHungSeconds << " s (the program hung?)"
                      << (awaited_.empty() ? "" : "; the runner waited for " + awaited_) << "; the screen shows "
                      << screen_name(g_.grab()) << " with the pointer at " << x << "," << y << "; screenshot: " << played_.last_board;
        return played_;
    }

    // One step on a settled board.
    void act(const Frame& f)
    {
        int x = 0, y = 0;
        if (coin_shown(f)) {
            g_.click(483, 415);
            await("the coin gone", [](const Frame& n) { return !coin_shown(n); });
            return;
        }
        if (golden_button(f, &x, &y)) {
            g_.click(x, y);
            await("the opening's button taken", [&](const Frame& n) { return n.difference(f, x - 30, y - 14, x + 30, y + 6) > 300; });
            return;
        }
        int box_x = 0, box_y = 0;
        if (find_announcement(f, &box_x, &box_y)) {
            g_.keep(f, "spell announced");
            if (on_announcement && on_announcement(f)) return;
            g_.click(box_x + kAnnouncementDx, box_y + kAnnouncementDy);
            await("the spell's announcement gone", [](const Frame& n) { return !spell_announcement(n); });
            return;
        }
        const bool main = players_main_phase(f);
        if (main && !was_main_) {
            acted_ = false;
            ++turns_;
        }
        was_main_ = main;
        if (done_button(f)) {
            const bool both = played_.land && played_.creature;
            if (concede_tries_ < 3 && (both || turns_ >= kTurnsBeforeConceding) && (!may_concede || may_concede()))
                concede(f);
            else if (main && !acted_) {
                acted_ = true;
                main_phase(f);
            } else {
                answer(f, kDoneX);
            }
            return;
        }
        if (cancel_button(f)) {
            answer(f, kCancelX);  // no blockers, no target
            return;
        }
        // A question without buttons at the end of the player's turn, a full hand: the discard takes the first card of
        // the hand.
        if (prompt_shown(f) && players_end_phase(f) && hand_size(f) > 7) {
            g_.keep(f, "discard");
            g_.click(kHandRowX, kHandRowTop);
            await("the discard taken", [&](const Frame& n) { return n.difference(f, 870, 405, 1015, 665) > 300; });
        }
    }

    // The prompt's button, then the wait for the question to go: the prompt goes or changes, or the phase moves on.
    void answer(const Frame& f, int x)
    {
        g_.click(x, kButtonY);
        await("the answer taken", [&](const Frame& n) { return question_changed(f, n); });
    }
    static bool question_changed(const Frame& before, const Frame& now)
    {
        return now.difference(before, 300, 368, 960, 398) > 100 || now.difference(before, 258, 0, 300, 768) > 50 || !duel_screen(now);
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

    // In the player's main phase: the first land of the hand, then while no creature is in and the untapped lands can
    // pay for one, the first creature of the hand the game marks as playable, paid for land by land (cancelled when
    // the lands run out first).
    void main_phase(Frame f)
    {
        for (int i = 0; i < hand_size(f); ++i)
            if (hand_row(f, i) == Row::Land) {
                land_wood_before_ = territory_land_wood(f);
                g_.click(kHandRowX, kHandRowTop + kHandRowStep * i);
                if (!await("the land out of the hand", [&](const Frame& n) { return n.difference(f, 870, 405, 1015, 665) > 300; })) return;
                f = settled_on("the main phase's question again", [](const Frame& n) { return done_button(n) || !duel_screen(n); });
                if (!duel_screen(f)) return;
                note_what_came_in(f);
                break;
            }
        if (played_.creature || green_before_ >= 0 || static_cast<int>(untapped_lands(f).size()) < creature_cost_) return;
        // Only a creature the game marks as playable is clicked: a card it refuses (an aura with no creature to
        // enchant, a spell the lands cannot pay for) changes nothing on the screen, and a spell that asks for a
        // target is no payment the lands answer.
        for (int i = 0; i < hand_size(f); ++i) {
            if (hand_row(f, i) != Row::Green || !hand_row_playable(f, i)) continue;
            const int kind = look_at_row(f, i, &f);
            if (kind < 0) return;
            if (kind == 0) continue;
            const int green = territory_green(f);
            g_.click(kHandRowX, kHandRowTop + kHandRowStep * i);
            if (!await("the cast's question", [&](const Frame& n) { return question_changed(f, n); })) return;
            Frame now = settled();
            // The lands clicked one by one while the payment is asked for, each once it shows tapped.
            for (int taps = 0; taps < 10 && cancel_button(now) && !untapped_lands(now).empty(); ++taps) {
                const Frame before = now;
                const auto land = untapped_lands(now).front();
                g_.click(land.first, land.second);
                if (!await("the land tapped", [&](const Frame& n) { return n.difference(before, kTerritoryX0, 368, kTerritoryX1, kTerritoryY1) > 150; })) return;
                now = settled();
            }
            if (cancel_button(now)) {
                g_.keep(now, "payment not made");
                g_.click(kCancelX, kButtonY);
                settled_on("the cast cancelled", [](const Frame& n) { return done_button(n) || !duel_screen(n); });
                return;
            }
            green_before_ = green;  // paid: on the stack, in play once the responses pass
            return;
        }
    }

    // Whether a hand row's card is a creature, read as a player reads it: a right click on the row shows the card
    // whole in the large view and opens the card's menu, which Escape closes (the view keeps the card). 1 a
    // creature, 0 another card, -1 when a step did not come (the run then ends naming it); the board after, its menu
    // closed, in *after.
    int look_at_row(const Frame f, int i, Frame* after)
    {
        // The menu comes over the board right of the phase bars; the view at the left changes besides.
        const auto menu_area = [&](const Frame& n) { return n.difference(f, 300, 0, 1024, 768); };
        g_.click(kHandRowX, kHandRowTop + kHandRowStep * i, 3);
        if (!await("the card's menu", [&](const Frame& n) { return menu_area(n) > 1500 || !duel_screen(n); })) return -1;
        const Frame menu = settled();
        if (menu.empty() || !duel_screen(menu)) return -1;
        const bool creature = large_view_creature(menu);
        g_.keep(menu, "card looked at " + std::to_string(++looks_) + (creature ? ", a creature" : ", no creature"));
        g_.key("Escape");
        const int drawn = menu_area(menu);
        if (!await("Escape to close the card's menu", [&](const Frame& n) { return menu_area(n) < drawn / 4 || !duel_screen(n); })) return -1;
        *after = settled();
        if (after->empty() || !duel_screen(*after)) return -1;
        return creature ? 1 : 0;
    }

    // The territory's menu, More, Concede the duel. The menu is first closed with Escape, as a player who opened it
    // and thought again closes it, and opened again; each click waits for the menu it opens, and a board that goes
    // meanwhile (a concession taken late on a loaded machine) ends the attempt before a key reaches the adventure.
    void concede(const Frame& f)
    {
        ++concede_tries_;
        g_.keep(f, "concede");
        g_.move(1004, 364);
        const Frame before = settled();
        if (before.empty()) return;
        const auto opened = [&](const Frame& n) { return !duel_screen(n) || n.difference(before, kMenuX0, kMenuY0, kMenuX1, kMenuY1) > 5000; };
        g_.click(1004, 364);
        Frame menu;
        if (!await("the territory's menu", opened, &menu) || !duel_screen(menu)) return;
        menu = settled();
        g_.key("Escape");
        // The menu's own pixels gone back to the board's, whatever else of the board moved meanwhile.
        const int drawn = menu.difference(before, kMenuX0, kMenuY0, kMenuX1, kMenuY1);
        const auto closed = [&](const Frame& n) { return !duel_screen(n) || n.difference(before, kMenuX0, kMenuY0, kMenuX1, kMenuY1) < drawn / 4; };
        Frame after;
        if (!await("Escape to close the territory's menu", closed, &after) || !duel_screen(after)) return;
        g_.click(1004, 364);
        if (!await("the territory's menu again", opened, &menu) || !duel_screen(menu)) return;
        menu = settled();
        // More opens its list to its right, on the pointer's row, as its arrow points.
        g_.move(760, 571);
        if (!await("the menu's More", [&](const Frame& n) { return !duel_screen(n) || n.difference(menu, 845, 558, 1000, 585) > 800; })) return;
        settled();
        g_.click(900, 571);
        played_.conceded = true;
        await("the board gone after the concession", [](const Frame& n) { return !duel_screen(n); });
    }

    Game& g_;
    const int creature_cost_;
    Played played_;
    Clock::time_point changed_, deadline_;  // when a new board last settled; the bound from then
    std::string awaited_;
    bool was_main_ = false, acted_ = false;
    int turns_ = 0, concede_tries_ = 0;
    int land_wood_before_ = -1, green_before_ = -1;
    int looks_ = 0;
    static inline int duels_ = 0;
};

}  // namespace realwindow::duel
