// A column of lands as a player meets it: each land a stack step below the one before and in front of it, so that
// of every land but the last only its top strip shows. The names read in those strips whether the lands are tapped
// or not, and the tapped ones are told apart; a click on the column's picture reaches the land shown there, or, while
// a payment asks for mana, the next untapped land of the column that can pay what is owed, click after click. The board is drawn by the
// compositor on the generated board data; the clicks are fed as SDL press-and-release batches through the
// compositor into the screen's own request loop.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "art/drawcardlib_main.h"
#include "drawn_board_kit.h"
#include "duel/duel_mana.h"
#include "duelscreen/duel_card_window.h"
#include "duelscreen/duel_requests.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using boardkit::kInPlay;
using boardkit::kTapped;
using boardkit::put;
using boardkit::row_of_kind;

// The n-th land row that gives mana.
int mana_land(int n)
{
    for (int k = 0; k < 40; ++k) {
        const int row = row_of_kind(CARD_TYPE_LAND, 0, k);
        if (row >= 0 && (global_cards_data[row].flags & CARD_FLAG_MANA_SOURCE) && n-- == 0) return row;
    }
    return -1;
}

class LandStack : public boardkit::DrawnBoardScreen {
protected:
    void TearDown() override
    {
        duelkit::ScriptedPump::remove();
        for (int32_t& amount : g_mana_charge) amount = 0;
        g_duel_modal_action_active = 0;
        boardkit::DrawnBoardScreen::TearDown();
    }

    // n lands of the player in slots 0 to n-1, of two kinds in turn when `two_kinds`, the tapped ones by the mask's
    // bits; the board brought up to date.
    void column(int player, int n, unsigned tapped, bool two_kinds)
    {
        const int rows[2] = {mana_land(0), mana_land(two_kinds ? 1 : 0)};
        ASSERT_GE(rows[0], 0);
        ASSERT_GE(rows[1], 0);
        for (int i = 0; i < n; ++i) put(player, i, rows[i % 2], kInPlay | ((tapped >> i) & 1 ? kTapped : 0));
        notify_duel_action(nullptr, 255);
    }
    void set_tapped(int player, int card, bool tapped)
    {
        CardInstance& live = global_card_instances[player][card];
        live.state = tapped ? live.state | kTapped : live.state & ~kTapped;
    }
    static HWND window_of(int player, int card)
    {
        const int pair[2] = {player, card};
        HWND found = nullptr;
        find_battlefield_card_window(g_duel_windows.territory[player], pair, nullptr, &found);
        return found;
    }
    static RECT rect_of(HWND window)
    {
        RECT r{};
        ValdrenneGetWindowRect(window, &r);
        return r;
    }
};

// ---- the names ---------------------------------------------------------------------------------------------------

// How far a pixel is from the colour of a card's name. The letters' cores are written in it; their smoothed edges
// take on the band behind them.
int off_ink(SDL_Color c)
{
    const COLORREF t = g_smallCardTitleColor;
    return std::abs(c.r - GetRValue(t)) + std::abs(c.g - GetGValue(t)) + std::abs(c.b - GetBValue(t));
}
bool ink_core(SDL_Color c)
{
    return off_ink(c) < 24;
}
bool ink_or_edge(SDL_Color c)
{
    return off_ink(c) < 120;
}

int brightness(SDL_Color c)
{
    return c.r + c.g + c.b;
}

// The strip of each land that the next land of the column leaves in view, read on the board with every land
// untapped and again with some of them tapped: the same name's ink in the same places, and the band behind it darker
// where the land is tapped and alike where it is not.
TEST_F(LandStack, EveryLandOfAColumnShowsItsNameLevelAndTheTappedOnesShowDimmed)
{
    struct Case {
        int layout, player, lands;
        unsigned tapped;
        bool two_kinds;
    };
    const Case cases[] = {
        {1, 1, 3, 0b110, false},    // the computer's column of one kind, the last two tapped
        {1, 0, 4, 0b0110, true},    // the player's, two kinds, tapped in the middle
        {2, 0, 6, 0b111111, true},  // all tapped
        {2, 1, 5, 0b10101, false},  // every other one
        {1, 0, 8, 0b01010101, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", player " + std::to_string(c.player) + ", " +
                     std::to_string(c.lands) + " lands, tapped mask " + std::to_string(c.tapped));
        open(c.layout);
        column(c.player, c.lands, 0, c.two_kinds);
        const duelshot::Picture upright = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
        for (int i = 0; i < c.lands; ++i) set_tapped(c.player, i, (c.tapped >> i) & 1);
        notify_duel_action(nullptr, 255);
        const duelshot::Picture shown = duelshot::take_picture(duelkit::VideoEnvironment::renderer());
        ASSERT_EQ(shown.width, 1024);
        shotkit::save(shown, "land_stack_" + std::to_string(c.layout) + "_" + std::to_string(c.player) + "_" +
                                 std::to_string(c.lands) + ".png");
        const int step = g_duel_selected_card_window;
        ASSERT_GT(step, 8);
        for (int i = 0; i < c.lands; ++i) {
            HWND land = window_of(c.player, i);
            ASSERT_NE(land, nullptr) << "land " << i;
            const RECT r = rect_of(land);
            // Nothing of the column lies over the strip: it is what the player sees of this land.
            for (int y = r.top; y < r.top + step; y += 3)
                ASSERT_EQ(WindowFromPoint(POINT{(r.left + r.right) / 2, y}), land) << "land " << i << " at row " << y;
            int ink = 0, kept = 0, stray = 0, band = 0;
            long before = 0, after = 0;
            for (int y = r.top; y < r.top + step; ++y)
                for (int x = r.left + 1; x < r.right - 1; ++x) {
                    const SDL_Color a = upright.at(x, y), b = shown.at(x, y);
                    const bool was = ink_core(a), is = ink_core(b);
                    ink += was ? 1 : 0;
                    kept += was && is ? 1 : 0;
                    stray += is && !ink_or_edge(a) ? 1 : 0;
                    if (ink_or_edge(a) || ink_or_edge(b)) continue;
                    ++band;
                    before += brightness(upright.at(x, y));
                    after += brightness(shown.at(x, y));
                }
            const bool tapped = (c.tapped >> i) & 1;
            const std::string what = std::string(tapped ? "tapped" : "untapped") + " land " + std::to_string(i);
            ASSERT_GT(ink, 20) << what << ": its name is written in its strip on the upright board";
            EXPECT_GE(kept * 10, ink * 9) << what << ": " << kept << " of the name's " << ink << " ink pixels kept";
            EXPECT_LE(stray * 10, ink) << what << ": " << stray << " ink pixels where the upright name has none";
            ASSERT_GT(band, 0);
            if (tapped)
                EXPECT_LT(after * 100, before * 85) << what << ": the band behind the name is not darker";
            else
                EXPECT_EQ(after, before) << what << ": the band changed";
        }
    }
}

// ---- the clicks --------------------------------------------------------------------------------------------------

enum class Spot { Picture, Strip };

struct Click {
    Spot spot;
    int land;       // the land whose strip is clicked (Spot::Strip)
    bool twice;     // the second click of a double click
    int expected;   // the land the answer names
};

TEST_F(LandStack, AClickOnTheColumnsPictureReachesTheLandShownOrWhileAPaymentAsksTheNextUntappedOne)
{
    struct Case {
        const char* what;
        int lands;
        unsigned tapped;
        bool payment;
        std::vector<Click> clicks;
        bool one_colour = false;  // two kinds of land, the payment owes the first kind's colour alone
    };
    const Case cases[] = {
        {"a payment: each click on the picture taps the next land of the column, then the last click reaches the "
         "tapped land shown",
         4, 0, true,
         {{Spot::Picture, 0, false, 3}, {Spot::Picture, 0, false, 2}, {Spot::Picture, 0, false, 1},
          {Spot::Picture, 0, false, 0}, {Spot::Picture, 0, false, 3}}},
        {"no payment: the click reaches the tapped land shown", 3, 0b100, false, {{Spot::Picture, 0, false, 2}}},
        {"a payment passes over the tapped lands beneath", 4, 0b1100, true,
         {{Spot::Picture, 0, false, 1}, {Spot::Picture, 0, false, 0}}},
        {"a payment: a click on a tapped land's strip taps the next untapped land beneath it, then those in front", 4,
         0b0100, true,
         {{Spot::Strip, 2, false, 1}, {Spot::Strip, 2, false, 0}, {Spot::Strip, 2, false, 3}, {Spot::Strip, 2, false, 2}}},
        {"a payment: an untapped land's strip reaches that land", 4, 0, true, {{Spot::Strip, 1, false, 1}}},
        {"a payment: a double click on the picture pays with the next untapped land", 3, 0, true,
         {{Spot::Picture, 0, false, 2}, {Spot::Picture, 0, true, 1}}},
        // Two kinds of land in turn, the top one of the second kind; only the first kind's colour is owed.
        {"a payment of one colour: the picture taps the lands of that colour beneath, then the land shown", 4, 0,
         true,
         {{Spot::Picture, 0, false, 2}, {Spot::Picture, 0, false, 0}, {Spot::Picture, 0, false, 3}},
         true},
        {"a payment of one colour: a strip of the other colour taps a land of the colour owed", 4, 0, true,
         {{Spot::Strip, 1, false, 0}, {Spot::Strip, 1, false, 2}}, true},
        {"a payment of one colour: a strip of that colour reaches that land", 4, 0, true,
         {{Spot::Strip, 2, false, 2}}, true},
    };
    const int lands_row = mana_land(0);
    ASSERT_GE(lands_row, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(1);
        column(0, c.lands, c.tapped, c.one_colour);
        for (int32_t& amount : g_mana_charge) amount = 0;
        if (c.payment && !c.one_colour) g_mana_charge[0] = 3;
        if (c.one_colour) {
            // The first kind's colour, which the second kind does not make.
            const uint8_t first = global_card_instances[0][0].mana_color, second = global_card_instances[0][1].mana_color;
            int owed = -1;
            for (int k = COLOR_BLACK; k <= COLOR_WHITE && owed == -1; ++k)
                if ((first & (1 << k)) && !(second & (1 << k))) owed = k;
            ASSERT_NE(owed, -1) << "the two kinds of land make the same colours";
            g_mana_charge[owed] = 2;
        }
        ActionRequest request{};
        request.player_filter = 0;
        request.side_filter = -1;
        request.zone_mask = -1;
        request.prompt_flags = 1;
        std::snprintf(request.prompt_text, sizeof request.prompt_text, "%s", "Tap lands to pay.");
        for (size_t k = 0; k < c.clicks.size(); ++k) {
            const Click& click = c.clicks[k];
            SCOPED_TRACE("click " + std::to_string(k + 1));
            HWND seen = window_of(0, click.spot == Spot::Picture ? c.lands - 1 : click.land);
            ASSERT_NE(seen, nullptr);
            const RECT r = rect_of(seen);
            const POINT at = click.spot == Spot::Picture
                                 ? POINT{(r.left + r.right) / 2, r.top + (r.bottom - r.top) * 2 / 3}
                                 : POINT{(r.left + r.right) / 2, r.top + g_duel_selected_card_window / 2};
            ASSERT_EQ(WindowFromPoint(at), seen) << "the player sees that land where the click goes";
            g_recorded_action_player = -1;
            const SelectionPacket answer = boardkit::click_during_request(main, request, at, click.twice ? 2 : 1);
            ASSERT_EQ(answer.kind, SELECTION_CHOSEN) << "the click answered the question";
            EXPECT_EQ(answer.player, 0);
            EXPECT_EQ(answer.card, click.expected);
            EXPECT_EQ(g_recorded_action_player, click.twice ? 1 : 0);
            // The engine taps the land the answer names, and the board shows it.
            if (answer.card >= 0 && answer.card < c.lands) set_tapped(0, answer.card, true);
            notify_duel_action(nullptr, 255);
        }
    }
}

}  // namespace
