// The keyboard coming back to the game's window with a click, in a real window with real X input: the X server tells
// the window it has the keyboard again (a message box answered with a key hands it back as the box goes; a window
// manager gives it with the click that brings the window forward), and the press follows at once. The click is the
// player's, and answers the screen it was given to.
#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class FocusClick : public RealWindowGame {};

TEST_F(FocusClick, AClickThatComesAsTheWindowTakesTheKeyboardAnswersTheScreen)
{
    auto g = game();
    g->start("focus click");
    ASSERT_FALSE(g->wait_for("opening menu", opening_menu).empty());
    g->move(500, 494);  // "Start a New Game"
    const std::string desktop = std::to_string(DefaultRootWindow(server_->display()));
    const std::string window = std::to_string(g->window());
    // The keyboard to the desktop, and once it is there, back to the game with the click in the same breath.
    ASSERT_FALSE(act_until(*g, [&] { g->xdotool({"windowfocus", "--sync", desktop, "windowfocus", window, "click", "1"}); },
                           "difficulty menu", difficulty_menu)
                     .empty());
}

}  // namespace
