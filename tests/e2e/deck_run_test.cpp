// The deck builder alone in a real window, opened as the adventure's deck command opens it (valdrenne_deckrun, on a
// pool of its own: six of each basic land and twenty spells in the deck, thirty more spells outside it), driven only
// with real X input from outside the process: a drag given right behind a click on a deck button, in one batch or as
// separate events, and the statistics dialog closed with a click on its button. Each step waits for what the screen
// shows once the input was taken, and the end of the visit is the program's own exit with the pool it wrote back.
#include <map>
#include <memory>

#include "game_steps_kit.h"
#include "support/deckrun_output.h"

namespace {

using namespace realwindow;
using vtest::PoolCard;
using vtest::pool_of;

// The deck builder needs only the families of the cards and its own pictures.
class DeckRun : public RealWindowGame {
protected:
    DeckRun() : RealWindowGame("host,cards,card_palette,card_frames,card_overlays,duel_fonts,text,deck_pictures,playdecks") {}
    // The deck builder's window, its first screen settled.
    std::unique_ptr<Game> open(const std::string& run, Frame* first)
    {
        auto g = game();
        g->start(run, "valdrenne_deckrun", {data_});
        if (!::testing::Test::HasFatalFailure()) *first = g->wait_for("the deck builder", deck_builder_screen);
        return g;
    }
    // The visit's end: the program leaves by itself once the deck builder closes (the bound only catches a hung
    // program), and prints what it wrote back.
    static std::string exit_output(Game& g)
    {
        const int status = g.wait_exit(kHungSeconds);
        EXPECT_EQ(status, 0) << "the deck builder did not end the visit; " << g.errors();
        return g.output();
    }
};

constexpr int kMeadow = 188;  // a basic land of the run's deck, six of it

// A deck button clicked, and the pointer jumping from it straight onto a card with the press: the drag is not lost,
// whether the click, the press, the motion and the release come in one batch (a Meadow of the deck surface to the
// strip) or the drag's events come one by one (the strip's first card onto the deck surface).
TEST_F(DeckRun, ADragRightBehindADeckButtonIsNotLost)
{
    Frame start;
    auto g = open("deck run drag", &start);
    ASSERT_FALSE(start.empty());
    g->keep(start, "start");

    // "Deck 1", and in the same batch the drag of the oldest pile's top edge (a Meadow) to the strip.
    g->move(585, 537);
    const Frame out = act_until(
        *g, [&] { g->xdotool({"click", "1", "mousemove_relative", "--", "-205", "-509", "mousedown", "1", "mousemove_relative", "--", "120", "632", "mouseup", "1"}); },
        "the Meadow out of the deck", [&](const Frame& f) { return deck_builder_screen(f) && !same_deck_count(f, start); });
    ASSERT_FALSE(out.empty());
    g->keep(out, "meadow out");

    // "Deck 1" again, then the press on the strip's first card; the card follows the pointer onto the deck surface,
    // where the release leaves it.
    g->click(585, 537);
    g->move(80, 670);
    g->press();
    const Frame dragging = act_until(*g, [&] { g->move(640, 330); }, "the card following the pointer",
                                     [&](const Frame& f) { return f.difference(out, 560, 250, 720, 410) > 3000; });
    if (dragging.empty()) g->release();
    ASSERT_FALSE(dragging.empty());
    g->keep(dragging, "dragging");
    const Frame in = act_until(*g, [&] { g->release(); }, "the card in the deck",
                               [&](const Frame& f) { return deck_builder_screen(f) && same_deck_count(f, start); });
    ASSERT_FALSE(in.empty());
    g->keep(in, "card in");

    g->key("Escape");
    const std::string printed = exit_output(*g);
    EXPECT_NE(printed.find("status: 0"), std::string::npos) << printed;
    const std::map<int, PoolCard> pool = pool_of(printed);
    ASSERT_TRUE(pool.count(kMeadow)) << printed;
    EXPECT_EQ(pool.at(kMeadow).in_library, 1) << "the batched drag took a Meadow to the strip\n" << printed;
    int moved_in = 0;
    for (const auto& [id, card] : pool) moved_in += card.in_deck == 1 && card.in_library == 1 ? 1 : 0;
    EXPECT_EQ(moved_in, 1) << "the drag of separate events took a card of the strip into the deck\n" << printed;
}

// A player without a keyboard closes the statistics dialog with one click of its OK button (press and release sent
// together, as X delivers a click), and the exit button clicked next ends the visit: while the dialog stayed open,
// that click outside it would be dropped and the visit would go on.
TEST_F(DeckRun, TheStatisticsDialogClosesWithAClickOnItsButton)
{
    Frame start;
    auto g = open("deck run statistics", &start);
    ASSERT_FALSE(start.empty());

    const auto dialog = [&](const Frame& f) { return f.difference(start, 320, 230, 700, 500) > 30000; };
    const Frame shown = act_until(*g, [&] { g->click(420, 537); }, "the statistics dialog", dialog);
    ASSERT_FALSE(shown.empty());
    g->keep(shown, "statistics");
    // OK under the table.
    const Frame closed = act_until(*g, [&] { g->click(511, 693); }, "the statistics dialog closed",
                                   [&](const Frame& f) { return deck_builder_screen(f) && !dialog(f); });
    ASSERT_FALSE(closed.empty());

    g->click(900, 538);  // the exit button
    const std::string printed = exit_output(*g);
    EXPECT_NE(printed.find("status: 0"), std::string::npos) << "the exit button ended the visit\n" << printed;
}

}  // namespace
