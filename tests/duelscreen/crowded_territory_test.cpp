// Crowded territories as a duel fills them: cards come into play one at a time (the board brought up to date after
// each, as the engine's refresh does), some leave, others follow, in both layouts and on both sides. While the
// territory has room for a card where it covers nothing, no card covers another's name or figures: a creature
// overlaps no other card, and no land or other permanent lies over a creature; once no such place is left, a card
// coming in lies over no creature and no card's name while the territory has a place for that. The stacks the
// layout means (a column of lands, a column of other permanents, a card attached to another) are left to their own
// tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_kit.h"
#include "duelscreen/duel_window_support.h"
#include "support/board_sight.h"

DUELSCREEN_TEST_FILE();

namespace {

using boardkit::kInPlay;
using boardkit::put;
using boardkit::row_of_kind;

enum class Kind { Land, Creature, Other };

// One step of a duel's board: a card of the kind comes into play in the slot, or (gone) the slot's card leaves.
struct Step {
    Kind kind;
    int slot;
    bool gone = false;
};

struct Board {
    const char* what;
    std::vector<Step> steps;
};

Kind kind_of_row(int row)
{
    const uint8_t type = global_cards_data[row].type;
    if (type & CARD_TYPE_CREATURE) return Kind::Creature;
    if (type & CARD_TYPE_LAND) return Kind::Land;
    return Kind::Other;
}

// n steps that bring cards of the kind into play in slots first, first + 1, ...
std::vector<Step> many(Kind kind, int first, int n)
{
    std::vector<Step> steps;
    for (int i = 0; i < n; ++i) steps.push_back(Step{kind, first + i});
    return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class CrowdedTerritory : public boardkit::BoardScreen {
protected:
    int rows_[3][8] = {};

    void SetUp() override
    {
        BoardScreen::SetUp();
        for (int i = 0; i < 8; ++i) {
            rows_[0][i] = row_of_kind(CARD_TYPE_LAND, 0, i % 5);
            rows_[1][i] = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, i);
            rows_[2][i] = row_of_kind(CARD_TYPE_ARTIFACT, CARD_TYPE_CREATURE, i % 3);
            for (int k = 0; k < 3; ++k) ASSERT_GE(rows_[k][i], 0);
        }
    }

    void play(int player, const Step& step)
    {
        if (step.gone) {
            global_card_instances[player][step.slot].internal_card_id = -1;
            global_card_instances[player][step.slot].state = 0;
        } else {
            put(player, step.slot, rows_[static_cast<int>(step.kind)][step.slot % 8], kInPlay);
        }
        notify_duel_action(nullptr, 255);
    }
};

bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int row_in(HWND card)
{
    const int player = GetWindowLongA(card, 0), slot = GetWindowLongA(card, 4);
    return slot >= 0 ? global_card_instances[player][slot].internal_card_id : -1;
}

// Whether the territory has room for one more card where it overlaps nothing: a place of the small-card size in
// the placement area, left of the land column the lands keep, clear of every card shown (looked for pixel by
// pixel).
bool has_room(HWND territory)
{
    RECT area{};
    get_battlefield_placement_area(territory, &area);
    const int cw = g_showlist_smallcard_width, ch = g_showlist_smallcard_height;
    const int land_column = area.right - cw - 10 - 12;
    std::vector<RECT> standing;
    for (HWND card : boardkit::shown_cards_of(territory)) standing.push_back(duel_window_rect_in(territory, card));
    for (int y = area.top + 6; y + ch <= area.bottom; ++y)
        for (int x = area.left; x + cw <= land_column; ++x) {
            const RECT r{x, y - 6, x + cw, y + ch};
            bool clear = true;
            for (const RECT& other : standing) clear = clear && !overlap(r, other);
            if (clear) return true;
        }
    return false;
}

// The band along a card's top that shows its name: what a stack of cards leaves in view.
RECT name_strip(const RECT& card)
{
    return RECT{card.left, card.top, card.right, card.top + g_duel_selected_card_window};
}

// Whether the territory has a place for one more card, left of the land column, where it covers no creature and no
// card's name (looked for pixel by pixel).
bool has_room_for_names(HWND territory)
{
    RECT area{};
    get_battlefield_placement_area(territory, &area);
    const int cw = g_showlist_smallcard_width, ch = g_showlist_smallcard_height;
    const int land_column = area.right - cw - 10 - 12;
    std::vector<RECT> read;
    for (HWND card : boardkit::shown_cards_of(territory)) {
        const RECT r = duel_window_rect_in(territory, card);
        read.push_back(kind_of_row(row_in(card)) == Kind::Creature ? r : name_strip(r));
    }
    for (int y = area.top + 6; y + ch <= area.bottom; ++y)
        for (int x = area.left; x + cw <= land_column; ++x) {
            const RECT r{x, y - 6, x + cw, y + ch};
            bool clear = true;
            for (const RECT& other : read) clear = clear && !overlap(r, other);
            if (clear) return true;
        }
    return false;
}

// The card window of the player's slot in the territory while it shows; nullptr otherwise.
HWND shown_window_of(HWND territory, int player, int slot)
{
    const int pair[2] = {player, slot};
    HWND window = nullptr;
    find_battlefield_card_window(territory, pair, nullptr, &window);
    return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

// The creatures and the names of other cards that the card just come into play lies over.
std::string names_covered_by(HWND territory, int player, int slot)
{
    const HWND arrived = shown_window_of(territory, player, slot);
    if (arrived == nullptr) return "";
    const RECT own = duel_window_rect_in(territory, arrived);
    std::string report;
    for (HWND card : boardkit::shown_cards_of(territory)) {
        if (card == arrived || row_in(card) < 0) continue;
        const RECT r = duel_window_rect_in(territory, card);
        if (overlap(own, kind_of_row(row_in(card)) == Kind::Creature ? r : name_strip(r)))
            report += boardkit::describe_card(arrived) + " lies over " + boardkit::describe_card(card) + "\n";
    }
    return report;
}

// What the card that just came into play covers of the creatures, or what covers it if it is a creature.
std::string covered_by(HWND territory, int player, int slot)
{
    const HWND arrived = shown_window_of(territory, player, slot);
    if (arrived == nullptr) return "";
    const bool creature = kind_of_row(row_in(arrived)) == Kind::Creature;
    std::string report;
    for (HWND card : boardkit::shown_cards_of(territory)) {
        if (card == arrived || row_in(card) < 0) continue;
        if (!creature && kind_of_row(row_in(card)) != Kind::Creature) continue;
        if (overlap(duel_window_rect_in(territory, arrived), duel_window_rect_in(territory, card)))
            report += boardkit::describe_card(arrived) + " overlaps " + boardkit::describe_card(card) + "\n";
    }
    return report;
}

TEST_F(CrowdedTerritory, NoCardCoversACreatureWhileTheTerritoryHasRoom)
{
    const Board boards[] = {
        {"ten creatures", many(Kind::Creature, 0, 10)},
        {"four lands, then eight creatures", many(Kind::Land, 0, 4) + many(Kind::Creature, 10, 8)},
        {"lands and creatures in turn",
         {{Kind::Land, 0}, {Kind::Creature, 10}, {Kind::Land, 1}, {Kind::Creature, 11}, {Kind::Land, 2},
          {Kind::Creature, 12}, {Kind::Land, 3}, {Kind::Creature, 13}, {Kind::Land, 4}, {Kind::Creature, 14},
          {Kind::Land, 5}, {Kind::Creature, 15}, {Kind::Creature, 16}}},
        {"creatures die and others take their place",
         many(Kind::Land, 0, 5) + many(Kind::Creature, 10, 5) +
             std::vector<Step>{{Kind::Creature, 10, true}, {Kind::Creature, 12, true}, {Kind::Creature, 11, true}} +
             many(Kind::Creature, 20, 5)},
        {"a creature comes and goes again and again",
         many(Kind::Land, 0, 3) + many(Kind::Creature, 10, 3) +
             std::vector<Step>{{Kind::Creature, 13}, {Kind::Creature, 13, true}, {Kind::Creature, 14},
                               {Kind::Creature, 14, true}, {Kind::Creature, 15}, {Kind::Creature, 15, true},
                               {Kind::Creature, 16}, {Kind::Creature, 17}, {Kind::Creature, 18}}},
        {"other permanents beside the creatures",
         many(Kind::Land, 0, 4) + many(Kind::Creature, 10, 4) + many(Kind::Other, 30, 3) + many(Kind::Creature, 14, 2)},
    };
    int crowded_steps = 0;  // steps that met a full territory: the boards do reach one
    for (int layout : {1, 2})
        for (int player : {1, 0})
            for (const Board& board : boards) {
                SCOPED_TRACE(testing::Message() << "layout " << layout << ", player " << player << ": " << board.what);
                open(layout);
                HWND territory = g_duel_windows.territory[player];
                for (size_t k = 0; k < board.steps.size(); ++k) {
                    const bool room = has_room(territory);
                    play(player, board.steps[k]);
                    if (board.steps[k].gone) continue;
                    if (!room) {
                        ++crowded_steps;
                        continue;
                    }
                    const std::string covered = covered_by(territory, player, board.steps[k].slot);
                    ASSERT_EQ(covered, "") << "after step " << k + 1 << ", with room for the card";
                }
            }
    EXPECT_GT(crowded_steps, 0) << "no board filled its territory";
}

// A territory with no place left clear of every card: a card coming in still leaves every creature and every card's
// name in view while the territory has a place for that, as a column of permanents does for its own cards.
TEST_F(CrowdedTerritory, OnAFullTerritoryACardComingInLeavesTheCreaturesAndTheNamesInView)
{
    const Board boards[] = {
        {"other permanents fill it, then creatures and more of them",
         many(Kind::Other, 30, 12) + many(Kind::Creature, 10, 3) + many(Kind::Other, 50, 4)},
        {"lands, creatures, many other permanents, then more creatures",
         many(Kind::Land, 0, 3) + many(Kind::Creature, 10, 2) + many(Kind::Other, 30, 10) + many(Kind::Creature, 12, 4)},
        {"creatures, then many other permanents", many(Kind::Creature, 10, 4) + many(Kind::Other, 30, 10)},
    };
    int relieved = 0;  // arrivals on a territory without a free place that had room for the names
    for (int layout : {1, 2})
        for (int player : {1, 0})
            for (const Board& board : boards) {
                SCOPED_TRACE(testing::Message() << "layout " << layout << ", player " << player << ": " << board.what);
                open(layout);
                HWND territory = g_duel_windows.territory[player];
                for (size_t k = 0; k < board.steps.size(); ++k) {
                    const bool full = !has_room(territory), names_room = has_room_for_names(territory);
                    play(player, board.steps[k]);
                    if (!full || !names_room || board.steps[k].kind == Kind::Land) continue;
                    ++relieved;
                    EXPECT_EQ(names_covered_by(territory, player, board.steps[k].slot), "") << "after step " << k + 1;
                }
            }
    EXPECT_GT(relieved, 0) << "no card came into a full territory that had room for the names";
}

// Rows of creatures that fill the part of the territory left of the land column, with the column not yet full below
// its lands: a card coming in still finds a place where every card's name and figures stay in view, and lands that
// follow into the column, once the rows have room again, leave it in view too.
TEST_F(CrowdedTerritory, WhenTheRowsAreFullEveryNameAndFigureStaysInView)
{
    const Board boards[] = {
        {"five lands, then seven creatures", many(Kind::Land, 0, 5) + many(Kind::Creature, 10, 7)},
        {"seven creatures beside five lands, two of them die, then two more lands",
         many(Kind::Land, 0, 5) + many(Kind::Creature, 10, 7) +
             std::vector<Step>{{Kind::Creature, 10, true}, {Kind::Creature, 11, true}} + many(Kind::Land, 5, 2)},
        {"five lands, six creatures, then another permanent", many(Kind::Land, 0, 5) + many(Kind::Creature, 10, 6) +
                                                                  many(Kind::Other, 30, 1)},
    };
    for (int layout : {1, 2})
        for (int player : {1, 0})
            for (const Board& board : boards) {
                SCOPED_TRACE(testing::Message() << "layout " << layout << ", player " << player << ": " << board.what);
                open(layout);
                for (size_t k = 0; k < board.steps.size(); ++k) {
                    play(player, board.steps[k]);
                    ASSERT_EQ(boardsight::hidden_cards(), "") << "after step " << k + 1;
                }
            }
}

// A land that leaves its column (destroyed, or gone to the other player, whose column takes it) leaves no gap: the
// lands after it close up, each a stack step below the one before, in the order they came in.
TEST_F(CrowdedTerritory, ALandColumnClosesUpWhenALandLeavesIt)
{
    struct Case {
        const char* what;
        int leaving;        // which of the five lands leaves
        bool to_the_other;  // it changes sides, else it is gone
    };
    const Case cases[] = {{"the second land is destroyed", 1, false},
                          {"the first land goes to the other player", 0, true},
                          {"the third land goes to the other player", 2, true},
                          {"the last land is destroyed", 4, false}};
    const int land = rows_[0][0];
    for (int layout : {1, 2})
        for (int player : {1, 0})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "layout " << layout << ", player " << player << ": " << c.what);
                open(layout);
                for (int k = 0; k < 5; ++k) put(player, k, land, kInPlay);
                put(player, 10, rows_[1][0], kInPlay);
                notify_duel_action(nullptr, 255);
                global_card_instances[player][c.leaving].internal_card_id = -1;
                global_card_instances[player][c.leaving].state = 0;
                if (c.to_the_other) put(1 - player, 20, land, kInPlay);
                notify_duel_action(nullptr, 255);
                for (int side : {player, 1 - player}) {
                    std::vector<RECT> column;
                    for (HWND card : boardkit::shown_cards_of(g_duel_windows.territory[side]))
                        if (kind_of_row(row_in(card)) == Kind::Land)
                            column.push_back(duel_window_rect_in(g_duel_windows.territory[side], card));
                    ASSERT_EQ(column.size(), side == player ? 4u : c.to_the_other ? 1u : 0u) << "side " << side;
                    std::sort(column.begin(), column.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
                    for (size_t k = 1; k < column.size(); ++k)
                        EXPECT_EQ(column[k].top - column[k - 1].top, g_duel_selected_card_window)
                            << "side " << side << ", land " << k + 1 << " of the column";
                    if (!column.empty()) {
                        RECT area{};
                        get_battlefield_placement_area(g_duel_windows.territory[side], &area);
                        EXPECT_EQ(column[0].top, area.top + 10) << "side " << side << ": the column starts at its top";
                    }
                }
            }
}

}  // namespace
