// A whole duel on the screen over the real engine (the scripted duel of tools/valdrenne_duelshot), with the
// board's data folder the generator writes: the entry is called as the adventure's duel launch will call it, with two
// generated decks; the first request is answered from the phase bar's menu, opened by a right click through
// the compositor; the board at that request is checked by regions at 1024x768; closing the window then ends
// the duel, and the result comes back to the caller.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "duel/duel_screen_iface.h"
#include "duelscreen_kit.h"
#include "screen_shot_kit.h"

DUELSCREEN_TEST_FILE();
VIDEO_TEST_FILE();

namespace {

using shotkit::average;
using shotkit::describe;
using shotkit::near;

TEST(DuelRun, FirstRequestAnsweredFromThePhaseBarAndTheResultReturned)
{
    vtest::TempDir user;
    vtest::ScopedEnv user_folder("VALDRENNE_USER_DATA_DIR", user.path().c_str());
    vtest::ScopedEnv seed("VALDRENNE_SEED", "4242");
    vtest::ScopedVirtualClock clock(1000, 1);
    valdrenne_win32_reset();
    ASSERT_TRUE(duelshot::use_data_folder(duelkit::board_data_folder().c_str()));
    ASSERT_EQ(valdrenne_win32_sdl_compositor_init(duelkit::VideoEnvironment::renderer()), 1);
    g_duel_interface_options.layout = 1;
    g_duel_interface_options.player_territory_color = -1;
    g_duel_exit_code = 7;
    duelshot::Run run;
    run.renderer = duelkit::VideoEnvironment::renderer();

    duelshot::play(run);

    EXPECT_FALSE(run.budget_spent);
    EXPECT_EQ(run.opening_dialogs_answered, 2) << "the play-or-draw and opening-hand dialogs come before the first turn";
    EXPECT_TRUE(run.clicked);
    EXPECT_TRUE(run.answered);
    EXPECT_GE(run.requests_seen, 2) << "the engine asks again once the first answer is taken";
    EXPECT_EQ(run.result, 0) << "closing the window makes the human lose";
    EXPECT_EQ(g_duel_exit_code, 0);
    EXPECT_EQ(duel_screen(), headless_duel_screen()) << "the headless table is back for tools and tests";
    EXPECT_EQ(g_duel_windows.main, nullptr);
    EXPECT_EQ(g_last_duel_enemy_primary_color, 4);
    EXPECT_EQ(g_last_duel_player_primary_color, 3);

    const duelshot::Picture& picture = run.first_request;
    ASSERT_EQ(picture.width, 1024);
    ASSERT_EQ(picture.height, 768);
    vtest::save_rgba_png(vtest::artifact_dir() + "/duel_screen_first_request.png",
                         reinterpret_cast<const uint32_t*>(picture.rgba.data()), 1024, 768, 1024 * 4);
    struct Region {
        const char* name;
        int x, y;
        int r, g, b;
    };
    const Region regions[] = {
        // Nothing is shown yet: the full-card preview holds the card back, black at its edge.
        {"full-card preview's card back", 128, 384, 85, 131, 190},
        {"full-card preview's black edge", 2, 195, 0, 0, 0},
        // The default stop of the human's main phase: a red marker at the right end of its row.
        {"phase bar's stop marker", 292, 593, 255, 0, 0},
    };
    for (const Region& region : regions) {
        const SDL_Color c = picture.at(region.x, region.y);
        EXPECT_TRUE(near(c, region.r, region.g, region.b)) << region.name << " is " << describe(c);
    }
    // The first question comes in the human's main phase: that row of the bar, and only that row, is lit gold.
    auto gold = [](SDL_Color c) { return c.r > 180 && c.g > 130 && c.b < 160 && c.r > c.b + 60; };
    auto count = [&](int x0, int y0, int x1, int y1, const std::function<bool(SDL_Color)>& test) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(picture.at(x, y)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(count(262, 562, 294, 598, gold), 400) << "the human's main-phase row is lit";
    EXPECT_EQ(count(262, 4, 294, 330, gold), 0) << "nothing of the computer's half is lit";
    // Each life window writes 20 in gold over its backdrop.
    auto life_gold = [](SDL_Color c) { return near(c, 230, 200, 80, 16); };
    EXPECT_GT(count(0, 0, 128, 96, life_gold), 150) << "the computer's life";
    EXPECT_GT(count(0, 672, 128, 768, life_gold), 150) << "the human's life";
    // The libraries: a pile of card backs with the count written white in the corner; the graveyards, empty,
    // show their tombstones.
    auto white = [](SDL_Color c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    auto stone = [](SDL_Color c) { return c.r > 90 && c.r < 190 && std::abs(c.r - c.b) < 30 && std::abs(c.r - c.g) < 30; };
    EXPECT_GT(count(4, 96, 30, 112, white), 5) << "the computer's library count";
    EXPECT_GT(count(4, 576, 30, 592, white), 5) << "the human's library count";
    EXPECT_GT(count(80, 110, 112, 170, stone), 300) << "the computer's graveyard";
    EXPECT_GT(count(80, 590, 112, 650, stone), 300) << "the human's graveyard";
    // The prompt strip: its wood, and the gold of its text.
    const SDL_Color wood = picture.at(310, 390);
    EXPECT_TRUE(wood.r > wood.g && wood.g > wood.b && wood.r > 40 && wood.r < 130) << "prompt is " << describe(wood);
    EXPECT_GT(count(330, 370, 800, 398, [](SDL_Color c) { return near(c, 250, 220, 120, 20); }), 100)
        << "the prompt's text is written";
    // Each territory shows the backdrop of its side's colour: red for the computer, green for the human.
    const SDL_Color red = average(picture, 400, 40, 700, 300);
    EXPECT_TRUE(red.r > red.g + 10 && red.r > red.b + 10) << "computer's territory is " << describe(red);
    const SDL_Color green = average(picture, 400, 420, 700, 740);
    EXPECT_TRUE(green.g > green.r + 10 && green.g > green.b + 10) << "human's territory is " << describe(green);
    // The human's hand is one small card wide inside its green frame, and fans its seven cards: the selected
    // card lies at the bottom and shows its picture.
    const RECT& hand = run.human_hand;
    EXPECT_EQ(hand.right - hand.left, 128 + 2 * (9 + 5));
    EXPECT_EQ(hand.bottom - hand.top, 39 + 14 + 128 + 6 * 15);
    const SDL_Color band = picture.at(hand.left + 30, hand.top + 4);
    EXPECT_TRUE(band.g > band.r && band.g > band.b) << "the title band is " << describe(band);
    const SDL_Color card_picture = average(picture, hand.left + 40, hand.bottom - 80, hand.right - 40, hand.bottom - 50);
    EXPECT_GT(card_picture.r + card_picture.g + card_picture.b, 150) << "the card's picture is " << describe(card_picture);
    valdrenne_win32_sdl_compositor_shutdown();
    duelshot::release_data_folder();
    valdrenne_win32_reset();
}

}  // namespace
