// A whole game in a real window, played only with real X input from outside the program: a new game through the
// menus, the portrait editor and a typed name; a walk with held arrow keys to a town; a card bought with plain
// clicks (press and release back to back); the town's deck builder, the card dragged into the deck; a save in a
// slot; the window closed as a window manager closes it; a second run that loads the slot. A roaming creature that
// stops the walk is fought with the mouse (the coin, the opening dialogs, the territory's menu) and conceded. Each step waits on what the screen shows and checks it as a person
// would, and by the player's files.
#include <filesystem>

#include "game_steps_kit.h"

namespace {

using namespace realwindow;

class WholeGame : public RealWindowGame {};

// The gold figure on the status strip, as pixels.
bool same_status(const Frame& a, const Frame& b)
{
    return a.difference(b, 140, 558, 610, 586) == 0;
}

TEST_F(WholeGame, WalksToATownBuysACardSavesClosesAndLoads)
{
    auto g = game();
    g->start("first");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    walk_to_town(*g);
    Frame town = g->wait_for("town", town_screen);
    ASSERT_FALSE(town.empty());
    g->keep(town, "town");

    // The shop: a plain click on its sign, one on the first card, one on Yes.
    ASSERT_TRUE(click_until(*g, 270, 150, "card shop", card_shop));
    const Frame shop = g->wait_for("card shop settled", card_shop);
    g->keep(shop, "shop");
    g->click(230, 310);
    const Frame asked = g->wait_for("the question to buy", [&](const Frame& f) { return f.difference(shop, 420, 532, 600, 558) > 1500; });
    ASSERT_FALSE(asked.empty());
    g->keep(asked, "buy question");
    g->click(460, 545);
    const Frame bought = g->wait_for("the gold paid", [&](const Frame& f) { return card_shop(f) && !same_status(f, shop); });
    ASSERT_FALSE(bought.empty());
    g->keep(bought, "bought");

    // Back in the town, the menu button at the top right opens the commands with one plain click.
    ASSERT_TRUE(click_until(*g, 511, 465, "town after the shop", town_screen));
    const Frame before_menu = g->wait_for("town settled", town_screen);
    g->click(995, 27);
    const Frame menu = g->wait_for("the town's commands", [&](const Frame& f) { return f.difference(before_menu, 130, 100, 370, 420) > 20000; });
    ASSERT_FALSE(menu.empty());
    g->keep(menu, "commands");
    g->click(230, 234);  // Deck
    // The town's deck builder: the bought card waits alone in the pool strip under the deck; a drag puts it in.
    const auto deck_builder = [](const Frame& f) {
        return f.count(15, 600, 147, 735, [](const Rgb& c) { return c[0] + c[1] + c[2] > 150; }) > area(15, 600, 147, 735) / 2 &&
               f.count(305, 527, 1015, 548, [](const Rgb& c) { return c[0] > c[2] + 30; }) > area(305, 527, 1015, 548) / 2;
    };
    const Frame deck = g->wait_for("the town's deck builder", deck_builder);
    ASSERT_FALSE(deck.empty());
    g->keep(deck, "deck builder");
    g->move(80, 660);
    g->press();
    for (int step = 1; step <= 8; ++step) g->move(80 + (700 - 80) * step / 8, 660 + (300 - 660) * step / 8);
    g->release();
    const Frame dragged = g->wait_for("the card in the deck", [&](const Frame& f) {
        return f.difference(deck, 305, 527, 543, 548) > 30 && f.count(15, 600, 147, 735, [](const Rgb& c) { return c[0] + c[1] + c[2] > 500; }) < 500;
    });
    ASSERT_FALSE(dragged.empty());
    g->keep(dragged, "dragged");
    // Leaving: back in the town, or first a notice naming a card over the deck's limit (the bought card may be one
    // copy too many), which OK closes.
    g->click(903, 537);
    const Frame left = g->wait_for("the town or the cards set aside", [&](const Frame& f) {
        return town_screen(f) || f.difference(dragged, 380, 240, 700, 510) > 20000;
    });
    ASSERT_FALSE(left.empty());
    if (!town_screen(left)) {
        g->keep(left, "set aside");
        ASSERT_TRUE(click_until(*g, 446, 494, "town after the deck", town_screen));
    }
    const Frame after_deck = g->wait_for("town settled after the deck", town_screen);
    g->click(995, 27);
    ASSERT_FALSE(g->wait_for("the town's commands again", [&](const Frame& f) { return f.difference(after_deck, 130, 100, 370, 420) > 20000; }).empty());
    g->click(230, 148);  // Save the game
    const Frame slots = g->wait_for("the save slots", [&](const Frame& f) { return f.difference(menu, 110, 80, 910, 520) > 20000; });
    g->keep(slots, "slots");
    g->click(350, 156);  // the first slot, which asks for the save's name
    ASSERT_FALSE(g->wait_for("the slot's name field", [&](const Frame& f) { return f.difference(slots, 75, 140, 640, 175) > 3000; }).empty());
    g->type("Shop day");
    g->key("Return");
    const Frame saved = g->wait_for("back in the town after the save", town_screen, 30);
    ASSERT_FALSE(saved.empty());
    g->keep(saved, "saved");
    EXPECT_TRUE(same_status(saved, after_deck)) << "the save left gold, food, life and the deck as they were";

    // The window's close button ends the program cleanly.
    g->close_window();
    const Frame closing = g->grab();
    const int status = g->wait_exit(30);
    if (status != 0) g->keep(closing, "closing");
    ASSERT_EQ(status, 0) << "the close button did not end the program; " << g->errors();
    // The first row's three files (the slots' files are numbered from 4; tolva3 is the game's own save) and the
    // name the player gave it.
    for (const char* extension : {"sve", "map", "fce"})
        EXPECT_TRUE(std::filesystem::is_regular_file(user_ + "/tolva4." + extension)) << "tolva4." << extension;
    EXPECT_NE(vtest::read_file(user_ + "/saveDescs").find("Shop day"), std::string::npos) << "the slot's name";

    // A second run loads the slot: the same gold, food, life and deck on the status strip.
    auto again = game();
    again->start("second");
    ASSERT_FALSE(again->wait_for("opening menu", opening_menu).empty());
    const Frame opening = again->grab();
    again->click(500, 560);  // Load a Game
    const Frame list = again->wait_for("the load slots", [&](const Frame& f) { return f.difference(opening, 0, 0, 1024, 768) > 200000; });
    ASSERT_FALSE(list.empty());
    again->keep(list, "load slots");
    again->click(350, 156);
    const Frame loaded = again->wait_for("the loaded town", [](const Frame& f) { return adventure_frame(f); }, 60);
    ASSERT_FALSE(loaded.empty());
    again->keep(loaded, "loaded");
    EXPECT_TRUE(same_status(loaded, saved)) << "the loaded game's status strip differs from the saved one";
}

}  // namespace
