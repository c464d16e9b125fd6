// A click on a card of the hand right after a land was played from it, as a player gives it: the land's row
// clicked, the engine takes the land into play (the hand lays itself out again without it), and the next card of the
// hand clicked with one press-and-release batch. The clicks are fed as SDL events through the compositor into the
// screen's own request loop, while the main phase's question is open again or before the engine has asked it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "drawn_board_kit.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_requests.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using boardkit::kInPlay;
using boardkit::put;
using boardkit::row_of_kind;

class HandClicks : public boardkit::DrawnBoardScreen {
protected:
    void TearDown() override
    {
        duelkit::ScriptedPump::remove();
        g_duel_modal_action_active = 0;
        boardkit::DrawnBoardScreen::TearDown();
    }
    static HWND hand_card(int card)
    {
        const int pair[2] = {0, card};
        return reinterpret_cast<HWND>(
            SendMessageA(g_duel_windows.hand[0], HAND_MSG_FIND_CARD, reinterpret_cast<WPARAM>(pair), 0));
    }
    // The middle of the card's name strip, the part of each card of the hand's fan that shows.
    static POINT strip_of(HWND card)
    {
        RECT r{};
        ValdrenneGetWindowRect(card, &r);
        return POINT{(r.left + r.right) / 2, r.top + g_duel_selected_card_window / 2};
    }
};

// The main phase's question as the engine asks it: any card of the player's, the prompt's Done button.
ActionRequest main_phase_question()
{
    ActionRequest request{};
    request.player_filter = 0;
    request.type_mask = -1;
    request.color_mask = 0;
    request.side_filter = -1;
    request.zone_mask = -1;
    request.prompt_flags = 1;
    std::snprintf(request.prompt_text, sizeof request.prompt_text, "%s", "Main phase: cast spells or use abilities, then click Done.");
    return request;
}

TEST_F(HandClicks, TheCardClickedRightAfterALandLeftTheHandIsTakenAsAClick)
{
    struct Case {
        const char* what;
        int clicks;           // SDL's count of the press: 2 when it came soon after the land's, near it
        bool before_question;  // given while the engine still plays the land, before it asks again
    };
    const Case cases[] = {
        {"the question open again, the press counted as a double click's second", 2, false},
        {"the question open again, a single press", 1, false},
        {"before the question is asked again, the press counted as a double click's second", 2, true},
        {"before the question is asked again, a single press", 1, true},
    };
    const int land = row_of_kind(CARD_TYPE_LAND, 0, 0);
    const int creature = row_of_kind(CARD_TYPE_CREATURE, 0, 0);
    ASSERT_GE(land, 0);
    ASSERT_GE(creature, 0);
    const ActionRequest question = main_phase_question();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(1);
        // The creature first, then the land: the land is selected at the bottom of the fan, the creature's strip
        // right above it, within a double click's distance of the land's.
        put(0, 0, creature, 0);
        put(0, 1, land, 0);
        notify_duel_action(nullptr, 255);
        HWND land_window = hand_card(1);
        ASSERT_NE(land_window, nullptr);
        const POINT land_at = strip_of(land_window);
        ASSERT_EQ(WindowFromPoint(land_at), land_window) << "the player sees the land where the click goes";
        g_recorded_action_player = -1;
        SelectionPacket answer = boardkit::click_during_request(main, question, land_at, 1);
        ASSERT_EQ(answer.kind, SELECTION_CHOSEN) << "the land's click answered";
        ASSERT_EQ(answer.card, 1);

        // The engine plays the land: it leaves the hand, which lays itself out again.
        put(0, 1, land, kInPlay);
        notify_duel_action(nullptr, 255);
        ASSERT_EQ(hand_card(1), nullptr);
        HWND creature_window = hand_card(0);
        ASSERT_NE(creature_window, nullptr);
        const POINT at = strip_of(creature_window);
        ASSERT_EQ(WindowFromPoint(at), creature_window) << "the player sees the creature where the click goes";
        ASSERT_LE(std::abs(at.y - land_at.y), 32) << "the two presses are as near as a double click's";

        g_recorded_action_player = -1;
        if (c.before_question) {
            boardkit::feed_click(at, c.clicks);
            answer = boardkit::answer_request(main, question, nullptr);
        } else {
            answer = boardkit::click_during_request(main, question, at, c.clicks);
        }
        EXPECT_EQ(answer.kind, SELECTION_CHOSEN) << "the creature's click was lost";
        EXPECT_EQ(answer.player, 0);
        EXPECT_EQ(answer.card, 0);
        EXPECT_EQ(g_recorded_action_player, 0) << "a click on another card than the land's is no double click";
    }
}

}  // namespace
