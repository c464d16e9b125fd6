// A whole duel on the screen over the real engine (the scripted duel of tools/valdrenne_duelshot): the entry
// is called as the adventure's duel launch will call it, with two generated decks; the first request is
// answered by a click on the phase bar through the compositor; the board at that request is checked by
// regions at 1024x768; closing the window then ends the duel, and the result comes back to the caller.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../tools/valdrenne_duelshot/duel_screen_run.h"
#include "duel/duel_screen_iface.h"
#include "duelscreen_kit.h"
#include "video_kit.h"

namespace {

bool near(SDL_Color c, int r, int g, int b, int tolerance = 12)
{
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

std::string describe(SDL_Color c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(DuelRun, FirstRequestAnsweredByAClickAndTheResultReturned)
{
    vtest::ScopedEnv seed("VALDRENNE_SEED", "4242");
    vtest::ScopedVirtualClock clock(1000, 1);
    valdrenne_win32_reset();
    valdrenne_set_default_font_root(duelkit::FontFolderEnvironment::path().c_str());
    ASSERT_EQ(valdrenne_win32_sdl_compositor_init(duelkit::VideoEnvironment::renderer()), 1);
    g_duel_interface_options.layout = 1;
    g_duel_interface_options.player_territory_color = -1;
    g_duel_exit_code = 7;
    duelshot::Run run;
    run.renderer = duelkit::VideoEnvironment::renderer();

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
    vtest::save_rgba_png(vtest::artifact_dir() + "/duel_screen_first_request.png",
                         reinterpret_cast<const uint32_t*>(picture.rgba.data()), 1024, 768, 1024 * 4);
    struct Region {
        const char* name;
        int x, y;
        int r, g, b;
    };
    const Region regions[] = {
        {"computer's territory", 700, 300, 90, 46, 40},
        {"human's territory", 700, 700, 40, 74, 54},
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
    // The human's hand shows its cards as named rows.
    ASSERT_GT(run.human_hand.right - run.human_hand.left, 0);
    const SDL_Color row = picture.at(run.human_hand.left + 12, run.human_hand.top + 10);
    EXPECT_TRUE(near(row, 222, 206, 160)) << "hand row is " << describe(row);
    valdrenne_win32_sdl_compositor_shutdown();
    valdrenne_win32_reset();
}

}  // namespace
