// Where a floating window stands on a crowded board, one where every place covers some card: what the question on
// the screen concerns stays in view. A box naming the card the computer uses and its target, a request for one of the
// computer's creatures (a damage split's pick) and the player's cards that can act now are kept clear, where the
// place the board's cards alone would choose covers them; and the combat window, laid out again as a request opens,
// keeps clear of that request's picks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "drawn_board_kit.h"
#include "screen_shot_kit.h"
#include "duelscreen/duel_attack_layout.h"
#include "duelscreen/duel_board_cover.h"
#include "duelscreen/duel_prompt_window.h"
#include "duelscreen/duel_requests.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using boardkit::kAttacking;
using boardkit::kInPlay;
using boardkit::kTapped;
using boardkit::put;
using boardkit::row_of_kind;

bool meets(const RECT& a, const RECT& b)
{
    return std::min(a.right, b.right) > std::max(a.left, b.left) && std::min(a.bottom, b.bottom) > std::max(a.top, b.top);
}

class QuestionPlace : public boardkit::DrawnBoardScreen {
protected:
    void TearDown() override
    {
        g_duel_modal_action_active = 0;
        g_duel_action_request_copy = ActionRequest{};
        boardkit::DrawnBoardScreen::TearDown();
    }
    // Both territories full: lands in their columns, creatures in their rows, artifacts (the number of each side's);
    // both hands; the prompt.
    void crowded_board(int human, int computer)
    {
        open(1);
        for (int player = 0; player < 2; ++player)
            for (int i = 0; i < (player == 0 ? human : computer); ++i) {
                const int row = i % 3 == 0   ? row_of_kind(CARD_TYPE_LAND, 0, i % 4)
                                : i % 3 == 1 ? row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, i % 6)
                                             : row_of_kind(CARD_TYPE_ARTIFACT, CARD_TYPE_CREATURE, i % 3);
                ASSERT_GE(row, 0);
                put(player, i, row, kInPlay | (i % 4 == 0 ? kTapped : 0));
            }
        const int creature = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
        for (int c = 0; c < 7; ++c) put(0, 60 + c, creature, 0);
        for (int c = 0; c < 7; ++c) put(1, 60 + c, creature, 0);
        notify_duel_action(nullptr, 255);
        set_duel_prompt_context(g_duel_windows.prompt, "Choose a creature to enchant.", 3);
    }
    // The card windows of the territories whose name, figures or creature body the rectangle meets.
    static std::vector<HWND> covered(const RECT& place, const std::function<bool(int, int)>& which)
    {
        std::vector<HWND> found;
        for (HWND territory : g_duel_windows.territory)
            for (HWND card : boardkit::shown_cards_of(territory)) {
                const int player = GetWindowLongA(card, 0), slot = GetWindowLongA(card, 4);
                if (slot < 0 || !which(player, slot)) continue;
                RECT body{};
                ValdrenneGetWindowRect(card, &body);
                const bool creature = (get_displayed_card_type(player, slot) & CARD_TYPE_CREATURE) != 0;
                if (meets(place, duel_card_name_band(card)) || (creature && meets(place, body))) found.push_back(card);
            }
        return found;
    }
    static RECT at(POINT p, int w, int h) { return RECT{p.x, p.y, p.x + w, p.y + h}; }
};

TEST_F(QuestionPlace, WhereEveryPlaceCoversACardTheCardsTheQuestionConcernsStayInView)
{
    struct Size {
        int w, h;
        bool over_band;
    };
    // A box over the board (the computer's card and its target, the player's answer), and the combat window's size.
    const Size sizes[] = {{420, 300, true}, {520, 220, false}, {360, 260, true}};
    enum class Question { Named, Request, CanAct };
    for (const Question question : {Question::Named, Question::Request, Question::CanAct}) {
        const char* name = question == Question::Named     ? "a box naming two cards"
                           : question == Question::Request ? "a request for one of the computer's creatures"
                                                           : "the player's cards that can act";
        SCOPED_TRACE(name);
        bool met = false;
        for (const Size& size : sizes) {
            SCOPED_TRACE("a window of " + std::to_string(size.w) + " x " + std::to_string(size.h));
            // The player's cards that can act are met under the blind place where the player's side is the sparser.
            if (question == Question::CanAct)
                crowded_board(9, 30);
            else
                crowded_board(18, 18);
            RECT board{};
            ValdrenneGetWindowRect(g_duel_windows.territory[1], &board);
            const POINT preferred{board.left + 10, board.top + 10};
            DuelBoardCover blind;
            const POINT blind_at = find_duel_board_place(size.w, size.h, preferred, {}, &blind, size.over_band);
            ASSERT_GT(blind.things, 0) << "the board is crowded: every place covers a card";
            ASSERT_EQ(blind.asked, 0) << "no question on the screen";
            // The cards the question concerns, taken among those the blind place covers.
            std::vector<DuelBoardCard> named;
            std::function<bool(int, int)> concerned;
            if (question == Question::Named) {
                const std::vector<HWND> under = covered(at(blind_at, size.w, size.h), [](int, int) { return true; });
                if (under.empty()) continue;
                for (size_t i = 0; i < under.size() && i < 2; ++i)
                    named.push_back({GetWindowLongA(under[i], 0), GetWindowLongA(under[i], 4)});
                concerned = [named](int p, int c) {
                    for (const DuelBoardCard& n : named)
                        if (n.player == p && n.card == c) return true;
                    return false;
                };
            } else if (question == Question::Request) {
                concerned = [](int p, int c) { return p == 1 && (get_displayed_card_type(p, c) & CARD_TYPE_CREATURE); };
                if (covered(at(blind_at, size.w, size.h), concerned).empty()) continue;
                ActionRequest request{};
                request.player_filter = 1;
                request.type_mask = CARD_TYPE_CREATURE;
                request.color_mask = -1;
                request.side_filter = -1;
                request.zone_mask = 1;
                g_duel_action_request_copy = request;
                g_duel_modal_action_active = 1;
            } else {
                const std::vector<HWND> under = covered(at(blind_at, size.w, size.h), [](int p, int) { return p == 0; });
                if (under.empty()) continue;
                for (HWND card : under) global_card_instances[0][GetWindowLongA(card, 4)].available_actions = 8;
                notify_duel_action(nullptr, 255);
                concerned = [](int p, int c) { return p == 0 && global_card_instances[p][c].available_actions != 0; };
            }
            met = true;
            DuelBoardCover seen;
            POINT asked_at{};
            if (question == Question::Named && named.size() == 2)
                asked_at = find_duel_board_place(size.w, size.h, preferred, {}, &seen, size.over_band, {named[0], named[1]});
            else if (question == Question::Named)
                asked_at = find_duel_board_place(size.w, size.h, preferred, {}, &seen, size.over_band, {named[0]});
            else
                asked_at = find_duel_board_place(size.w, size.h, preferred, {}, &seen, size.over_band);
            std::string report;
            for (HWND card : covered(at(asked_at, size.w, size.h), concerned)) report += boardkit::describe_card(card) + "\n";
            EXPECT_EQ(report, "") << "covered of what the question concerns";
            EXPECT_EQ(seen.asked, 0);
            EXPECT_GT(seen.things, 0) << "it still covers something: the board is crowded";
            g_duel_modal_action_active = 0;
        }
        EXPECT_TRUE(met) << "a size whose blind place covers what the question concerns";
    }
}

}  // namespace

namespace {

// The player splits an attacker's damage among the computer's blockers: the question asks for one of the computer's
// creatures. Laid out before the question, the combat window stood over the computer's creatures at home; as the
// request opens it is laid out again, clear of them, over the player's lands and creatures instead.
TEST_F(QuestionPlace, TheCombatWindowLaidOutAgainAsARequestOpensKeepsClearOfItsPicks)
{
    const int creature = row_of_kind(CARD_TYPE_CREATURE, CARD_TYPE_LAND, 0);
    const int land = row_of_kind(CARD_TYPE_LAND, 0, 0);
    bool met = false;
    for (const int home : {4, 8, 12}) {
        SCOPED_TRACE(std::to_string(home) + " of the computer's creatures at home");
        open(1);
        for (int i = 0; i < 3; ++i) put(0, i, creature, kInPlay | kAttacking);
        for (int i = 0; i < 3; ++i) {
            CardInstance& blocker = put(1, i, creature, kInPlay);
            blocker.combat_link = static_cast<uint8_t>(i);
        }
        for (int i = 0; i < home; ++i) put(1, 3 + i, creature, kInPlay);
        for (int i = 0; i < 12; ++i) put(1, 40 + i, land, kInPlay);
        for (int i = 0; i < 44; ++i) put(0, 10 + i, i % 2 == 0 ? creature : land, kInPlay);
        g_attacking_creature_count = 3;
        update_duel_selection_display(0, 26);
        notify_duel_action(nullptr, 255);
        HWND attack = g_duel_windows.attack;
        ASSERT_TRUE(IsWindowVisible(attack));
        const auto computer_creature = [](int p, int c) {
            return p == 1 && (get_displayed_card_type(p, c) & CARD_TYPE_CREATURE) != 0;
        };
        RECT before{};
        ValdrenneGetWindowRect(attack, &before);
        if (covered(before, computer_creature).empty()) continue;
        met = true;
        ActionRequest request{};
        request.player_filter = 1;
        request.type_mask = CARD_TYPE_CREATURE;
        request.color_mask = -1;
        request.side_filter = -1;
        request.zone_mask = 1;
        std::snprintf(request.prompt_text, sizeof request.prompt_text, "%s", "Assign 1 damage of Meadowsong Angel.");
        std::string report = "the question never came";
        duelkit::ScriptedPump::install();
        duelkit::ScriptedPump::script() = [&](int call) {
            if (call != 1) return;
            RECT during{};
            ValdrenneGetWindowRect(attack, &during);
            report.clear();
            for (HWND card : covered(during, computer_creature)) report += boardkit::describe_card(card) + "\n";
            shotkit::save(duelshot::take_picture(duelkit::VideoEnvironment::renderer()),
                          "question_place_combat_" + std::to_string(home) + ".png");
            post_duel_selection(SELECTION_CHOSEN, 1, 0, 0);
        };
        SelectionPacket answer{};
        handle_duel_request_action(main, &request, &answer);
        duelkit::ScriptedPump::remove();
        EXPECT_EQ(report, "") << "the computer's creatures under the combat window while the request is open";
    }
    EXPECT_TRUE(met) << "a board on which the combat window laid out before the question covers a computer's creature";
}

}  // namespace
