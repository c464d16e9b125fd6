// A key held down answers no screen that opened while it was held, in a real window where the X server repeats the
// held key as a player's keyboard does: an arrow held on the world walks into a town's fall, the third town a wizard
// takes, and its news, the standings that follow and the lost game's page each wait through the arrow's repeats for a
// new press; the last one ends the program (status 0) only once it is given.
#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class HeldKey : public RealWindowGame {};

// Two seconds of the held arrow's repeats over a page: it still stands as it stood.
bool stands_through_repeats(Game& g, const Frame& page, const std::string& name)
{
    pause_ms(2000);
    const Frame now = g.grab();
    g.keep(now, name + " after the repeats");
    return !now.empty() && now.difference(page, 0, 0, 1024, 768) < 1024 * 768 / 100;
}

// A page that replaced the one before: most of the frame changed, and it has settled.
Frame next_page(Game& g, const Frame& before, const std::string& step)
{
    return g.wait_for(step, [&](const Frame& f) { return f.difference(before, 0, 0, 1024, 768) > 1024 * 768 / 3; });
}

TEST_F(HeldKey, AnArrowHeldThroughATownsFallAnswersNoneOfItsPages)
{
    auto g = game();
    g->start("held arrow");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(save_in_slot(*g, 0, "Start").empty());
    const PreparedSiege siege = prepare_siege_save(user_, 4, 5, "Siege");
    ASSERT_TRUE(siege.fault.empty()) << siege.fault;
    std::printf("siege: wizard %d takes town %d, holding %d\n", siege.colour, siege.town, siege.held);
    ASSERT_TRUE(load_slot(*g, 1));
    // The world, its quest panel telling of the army (in place of the map world_screen looks for).
    const Frame world = g->wait_for("the loaded world", [](const Frame& f) {
        return f.count(110, 80, 910, 520, world_ground) > area(110, 80, 910, 520) / 4 && !question_box(f) &&
               f.count(0, 600, 100, 768, dark_wood) + f.count(0, 600, 100, 768, [](const Rgb& c) { return c[0] > c[2] + 30; }) >
                   area(0, 600, 100, 768) / 2;
    });
    ASSERT_FALSE(world.empty());
    g->key_down("Right");
    const Frame news = next_page(*g, world, "the news of the town's fall");
    ASSERT_FALSE(news.empty());
    g->keep(news, "news");
    EXPECT_TRUE(stands_through_repeats(*g, news, "news")) << "the held arrow answered the news";
    g->key("Return");
    const Frame standings = next_page(*g, news, "the standings after the news");
    ASSERT_FALSE(standings.empty());
    g->keep(standings, "standings");
    EXPECT_TRUE(stands_through_repeats(*g, standings, "standings")) << "the held arrow answered the standings";
    g->key("Return");
    const Frame lost = next_page(*g, standings, "the lost game's page");
    ASSERT_FALSE(lost.empty());
    g->keep(lost, "lost");
    EXPECT_TRUE(stands_through_repeats(*g, lost, "lost")) << "the held arrow answered the lost game's page";
    EXPECT_TRUE(g->running()) << "the program ended before the lost game's page was answered";
    g->key_up("Right");
    g->key("Return");
    EXPECT_EQ(g->wait_exit(kHungSeconds), 0) << "the lost game ends the program with status 0";
}

}  // namespace
