// A game loaded from a town's commands, in a real window with real X input from outside the program: a new game saved
// standing in the first slot, the same game loaded from a second slot that stands the player short of a town's
// entrance, one key into the town, and from the town's commands the first slot loaded again. The loaded world shows on
// its whole frame (the parchment map and the status strip, not the load list's shelves), and its figure stands where
// the save stood it: a save made there holds the saved tile, not one the walk into the town would have led on to.
#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class LoadFromTown : public RealWindowGame {};

TEST_F(LoadFromTown, TheGameLoadedFromATownsCommandsStandsOnTheWholeWorldScreen)
{
    auto g = game();
    g->start("load-from-town");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    const Frame standing = save_in_slot(*g, 0, "Standing");
    ASSERT_FALSE(standing.empty());
    ASSERT_TRUE(world_screen(standing)) << "the new game's save did not come back to the world; it shows " << duel::screen_name(standing);
    const std::string saved_at = saved_tile(user_, 4);
    ASSERT_FALSE(saved_at.empty());

    const PreparedSave prepared = prepare_town_save(user_, 4, 5, Route{}, "At the gate");
    ASSERT_TRUE(prepared.fault.empty()) << prepared.fault;
    ASSERT_TRUE(load_slot(*g, 1));
    const Frame town = enter_town(*g);
    ASSERT_FALSE(town.empty());
    g->keep(town, "town");

    // The town's commands load the standing game.
    ASSERT_TRUE(load_slot(*g, 0));
    const Frame loaded = g->wait_for("the loaded world", world_screen);
    ASSERT_FALSE(loaded.empty()) << "the loaded game does not show the world on its whole frame";
    g->keep(loaded, "loaded from the town");

    // Where the loaded game stands, as a save made now holds it.
    const Frame saved = save_in_slot(*g, 2, "After");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved_tile(user_, 6), saved_at) << "the figure of the game loaded from the town walked on";
    EXPECT_TRUE(world_screen(saved)) << "the save did not come back to the world; it shows " << duel::screen_name(saved);
}

}  // namespace
