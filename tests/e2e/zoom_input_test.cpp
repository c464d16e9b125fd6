// A town's zoom answers nothing, in a real window with real X input from outside the program: a prepared save stands
// the player short of a town's gate, one key walks in, and the program is held (stopped, as a busy machine holds it;
// it stops itself there, as the test asks) on a frame of the town's picture zooming into the view, before its buttons
// are drawn. A click lands where "Buy food" stands once the town shows, and a space follows, both while the program is held. Let go on, the town's services
// come and stay (the space did not leave the town) and the status strip's gold and food stand as before (the click
// bought nothing); a click on "Buy food" given once the buttons show buys food.
#include "game_steps_kit.h"

#include <fstream>
#include <string>

namespace {

using namespace realwindow;

class ZoomInput : public RealWindowGame {};

// "Buy food": the town's icon left of the middle, under the picture's horizon.
constexpr int kBuyFoodX = (84 + 170 / 2) * 1024 / 640, kBuyFoodY = (234 + 93 / 2) * 768 / 480;
// The status strip under the view, where the gold and the food are counted.
constexpr int kStripX0 = 140, kStripY0 = 555, kStripX1 = 612, kStripY1 = 588;
// Away from every control: the sky of the town's picture.
constexpr int kAwayX = 600, kAwayY = 250;

// A frame of the zoom under way: the town's sky stands in the middle of the view, and the corners of the view are not
// yet the town's (its full size, the last frame of the zoom, covers them).
bool zooming(const Frame& f)
{
    return f.count(410, 250, 615, 300, town_sky) > area(410, 250, 615, 300) / 3 &&
           f.count(105, 79, 145, 99, town_sky) < area(105, 79, 145, 99) / 2 && f.count(878, 79, 918, 99, town_sky) < area(878, 79, 918, 99) / 2;
}

TEST_F(ZoomInput, AClickAndASpaceGivenAsATownZoomsInAnswerNothingOnIt)
{
    // The program holds itself on the next zoom's second frame while this file exists (the test seam of the input
    // script): the file is made just before the key that walks in, so the zoom it holds on is the town's.
    const std::string hold = user_ + "/hold-at-animation";
    auto g = std::make_unique<Game>(*server_, data_, user_, shots_,
                                    vtest::Environment{{"VALDRENNE_SEED", "7"}, {"VALDRENNE_TEST_HOLD_AT_ANIMATION", hold}});
    g->start("zoom input");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(save_in_slot(*g, 0, "Start").empty());
    const PreparedSave prepared = prepare_town_save(user_, 4, 5, Route{}, "At the gate");
    ASSERT_TRUE(prepared.fault.empty()) << prepared.fault;
    ASSERT_TRUE(load_slot(*g, 1));
    ASSERT_FALSE(g->wait_for("the world before the town", world_screen).empty());
    { std::ofstream(hold).put('\n'); }
    g->key("Right");
    ASSERT_TRUE(g->wait_stopped(kHungSeconds)) << "the program never held itself on the town's zoom";
    const Frame held = g->grab();
    ASSERT_FALSE(held.empty());
    g->keep(held, "held");
    ASSERT_TRUE(zooming(held)) << "the program held itself on another picture than the town's zoom";
    // Given while the zoom shows, the program held.
    g->click(kBuyFoodX, kBuyFoodY);
    g->key("space");
    g->move(kAwayX, kAwayY);
    g->resume();

    const Frame town = g->wait_for("the town's services", town_screen);
    ASSERT_FALSE(town.empty()) << "the town did not come, or the space left it";
    g->keep(town, "town");
    pause_ms(1000);
    const Frame still = g->wait_for("the town's services, a second later", town_screen);
    ASSERT_FALSE(still.empty()) << "the space given during the zoom left the town";
    EXPECT_EQ(still.difference(held, kStripX0, kStripY0, kStripX1, kStripY1), 0)
        << "the status strip changed: the click given during the zoom bought food";

    // Once the buttons show, the same click buys food: the strip's counts change.
    const Frame bought = act_until(*g, [&] {
        g->click(kBuyFoodX, kBuyFoodY);
        g->move(kAwayX, kAwayY);
    }, "food bought", [&](const Frame& f) {
        return town_screen(f) && f.difference(still, kStripX0, kStripY0, kStripX1, kStripY1) > 0;
    });
    ASSERT_FALSE(bought.empty());
    g->keep(bought, "bought");

    g->close_window();
    EXPECT_EQ(g->wait_exit(kHungSeconds), 0) << g->errors();
}

}  // namespace
