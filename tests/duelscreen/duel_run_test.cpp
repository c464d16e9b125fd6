// A whole duel on the screen over the real engine (the scripted duel of tools/valdrenne_duelshot): the entry
// is called as the adventure's duel launch will call it, with two generated decks, on a generated data
// folder; the first request is answered by a click on the phase bar through the compositor; the board at
// that request is checked by regions at 1024x768; closing the window then ends the duel, and the result
// comes back to the caller.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "duel/duel_screen_iface.h"
#include "duelscreen_kit.h"
#include "screen_shot_kit.h"

namespace {

::testing::Environment* const g_video = ::testing::AddGlobalTestEnvironment(new shotkit::VideoEnvironment);

using shotkit::average;
using shotkit::describe;
using shotkit::near;

TEST(DuelRun, FirstRequestAnsweredByAClickAndTheResultReturned)
{
    vtest::ScopedEnv seed("VALDRENNE_SEED", "4242");
    vtest::ScopedVirtualClock clock(1000, 1);
    valdrenne_win32_reset();
    ASSERT_TRUE(duelshot::prepare_card_drawing(duelkit::board_data_folder()));
    ASSERT_EQ(valdrenne_win32_sdl_compositor_init(shotkit::VideoEnvironment::renderer()), 1);
    g_duel_interface_options.layout = 1;
    g_duel_interface_options.player_territory_color = -1;
    g_duel_exit_code = 7;
    duelshot::Run run;
    run.renderer = shotkit::VideoEnvironment::renderer();

    duelshot::play(run);

    EXPECT_FALSE(run.budget_spent);
    EXPECT_TRUE(run.clicked);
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
    shotkit::save(picture, "duel_screen_first_request.png");
    struct Region {
        const char* name;
        int x, y;
        int r, g, b;
    };
    const Region regions[] = {
        {"computer's life", 4, 4, 80, 41, 35},
        {"human's life", 4, 764, 35, 64, 49},
        {"full-card preview", 128, 384, 92, 78, 58},
        {"computer's library", 4, 100, 60, 50, 90},
        {"human's graveyard", 68, 580, 50, 50, 50},
        {"prompt", 302, 371, 236, 224, 190},
    };
    for (const Region& region : regions) {
        const SDL_Color c = picture.at(region.x, region.y);
        EXPECT_TRUE(near(c, region.r, region.g, region.b)) << region.name << " is " << describe(c);
    }
    // The phase bar shows the current step highlighted somewhere in its column.
    int highlighted = 0;
    for (int y = 0; y < 768; y += 4)
        if (near(picture.at(270, y), 230, 190, 80, 8)) ++highlighted;
    EXPECT_GT(highlighted, 0);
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
    duelshot::release_card_drawing();
    valdrenne_win32_reset();
}

}  // namespace
