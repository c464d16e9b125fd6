// A whole game in a real window, played only with real X input from outside the program: a new game through the
// menus, the portrait editor and a typed name; a save in a slot; the same game loaded from another slot that the
// test wrote from it, where a roaming creature stands beside the player on a town's tile; the creature's duel played
// with the mouse, a land and a creature played by clicks and the duel conceded; one key into the town; a card bought
// with plain clicks (press and release back to back); the town's deck builder, the card dragged into the deck; a
// save in a slot; the window closed as a window manager closes it; a second run that loads the slot. Each step starts
// where the one before left the game and waits on what the screen shows, checked as a person would, and by the
// player's files.
#include <cstdio>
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
// The deck's figure on it, which a duel's end changes: the ante lost or won.
bool same_deck(const Frame& a, const Frame& b)
{
    return a.difference(b, 500, 558, 610, 586) == 0;
}
// The two woods of the deck builder's pool strip, which a card lying there hides.
bool pool_wood(const Rgb& c)
{
    return duel::near(c, 88, 62, 37, 6) || duel::near(c, 72, 50, 29, 6);
}

TEST_F(WholeGame, WalksToATownBuysACardSavesClosesAndLoads)
{
    auto g = game();
    g->start("first");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    // The new game saved in the first slot, with real clicks and a typed name.
    const Frame started = save_in_slot(*g, 0, "Start");
    ASSERT_FALSE(started.empty());
    ASSERT_TRUE(world_screen(started)) << "the new game's save did not come back to the world; it shows " << duel::screen_name(started);

    // The second slot: the same game, the player on the nearest town's tile and a roaming creature beside him.
    const PreparedSave prepared = prepare_town_save(user_, 4, 5, true, "At the gate");
    ASSERT_TRUE(prepared.fault.empty()) << prepared.fault;
    std::printf("prepared: town %d, creature type %d of colour %d\n", prepared.town, prepared.creature_type, prepared.colour);
    ASSERT_TRUE(load_slot(*g, 1));

    // The creature meets the player as the loaded game starts: its encounter, then its duel.
    const Frame met = g->wait_for("the creature's encounter", [](const Frame& f) { return encounter_screen(f) || duel::duel_screen(f); });
    ASSERT_FALSE(met.empty());
    const duel::Played p = duel::Runner(*g).play();
    std::printf("duel: land %s, creature %s, %s\n", p.land ? "played" : "not played", p.creature ? "played" : "not played",
                !p.ended ? "no end" : p.conceded ? "conceded" : "played out");
    ASSERT_TRUE(p.ended) << "the duel did not come to its end";
    EXPECT_TRUE(p.land && p.creature) << "the duel ended without a land and a creature played by clicks; the board: " << p.last_board;
    const Frame back = g->wait_for("the world after the duel", world_screen);
    ASSERT_FALSE(back.empty());
    EXPECT_FALSE(same_deck(back, started)) << "the duel's end took or gave no ante card; screenshots: " << g->keep(started, "before the duel")
                                           << ", " << g->keep(back, "after the duel");

    // One key into the town whose tile the player stands on.
    Frame town = enter_town(*g);
    ASSERT_FALSE(town.empty());
    town = g->wait_for("town", town_screen);
    ASSERT_FALSE(town.empty());
    g->keep(town, "town");

    // The shop: a plain click on its sign, one on the first card, one on Yes.
    ASSERT_TRUE(click_until(*g, 270, 150, "card shop", card_shop));
    const Frame shop = g->wait_for("card shop", card_shop);
    ASSERT_FALSE(shop.empty());
    g->keep(shop, "shop");
    // The question's Yes and No stand inside its box, along the box's bottom edge.
    const Frame asked = act_until(*g, [&] { g->click(230, 310); }, "the question to buy",
                                  [&](const Frame& f) { return f.difference(shop, 420, 468, 600, 500) > 1500; });
    ASSERT_FALSE(asked.empty());
    g->keep(asked, "buy question");
    const Frame bought = act_until(*g, [&] { g->click(460, 484); }, "the gold paid", [&](const Frame& f) { return card_shop(f) && !same_status(f, shop); });
    ASSERT_FALSE(bought.empty());
    g->keep(bought, "bought");

    // Back in the town, the menu button at the top right opens the commands with one plain click.
    ASSERT_TRUE(click_until(*g, 511, 465, "town after the shop", town_screen));
    ASSERT_FALSE(open_commands(*g, "deck").empty());
    g->click(kCommandX, kDeckY);
    // The town's deck builder: the bought card waits alone in the pool strip under the deck (whatever its colours,
    // it hides the strip's wood); a drag puts it in.
    const auto deck_builder = [](const Frame& f) {
        return f.count(15, 600, 147, 735, [](const Rgb& c) { return !pool_wood(c); }) > area(15, 600, 147, 735) / 2 &&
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
        return f.difference(deck, 305, 527, 543, 548) > 30 &&
               f.count(15, 600, 147, 735, [](const Rgb& c) { return !pool_wood(c); }) < area(15, 600, 147, 735) / 10;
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
    ASSERT_FALSE(g->wait_for("town settled after the deck", town_screen).empty());

    // The game saved from the town's commands in the third slot: the town stays as it was, the strip too.
    const Frame before_save = g->wait_for("town settled after the deck", town_screen);
    ASSERT_FALSE(before_save.empty());
    Frame commands;
    const Frame saved = save_in_slot(*g, 2, "Shop day", &commands);
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(town_screen(saved)) << "the save left the town; the screen shows " << duel::screen_name(saved);
    // The strip as the commands showed it: the town back from the deck builder may show its strip a moment before
    // the strip is drawn anew, and the world's clock stands while the commands are open.
    EXPECT_TRUE(same_status(saved, commands)) << "the save left gold, food, life and the deck as they were";

    // The window's close button ends the program cleanly.
    g->close_window();
    const Frame closing = g->grab();
    const int status = g->wait_exit(30);
    if (status != 0) g->keep(closing, "closing");
    ASSERT_EQ(status, 0) << "the close button did not end the program; " << g->errors();
    // The third row's three files (the slots' files are numbered from 4; tolva3 is the game's own save) and the
    // name the player gave it.
    for (const char* extension : {"sve", "map", "fce"})
        EXPECT_TRUE(std::filesystem::is_regular_file(user_ + "/tolva6." + extension)) << "tolva6." << extension;
    EXPECT_NE(vtest::read_file(user_ + "/saveDescs").find("Shop day"), std::string::npos) << "the slot's name";
    // The one key led into the town whose tile the prepared save stood the player on, not into one further on.
    EXPECT_EQ(saved_tile(user_, 6), std::to_string(prepared.tile_x) + "," + std::to_string(prepared.tile_y)) << "the town saved in";

    // A second run loads the slot: the same gold, food, life and deck on the status strip.
    auto again = game();
    again->start("second");
    ASSERT_FALSE(again->wait_for("opening menu", opening_menu).empty());
    const Frame list = act_until(*again, [&] { again->click(500, 560); }, "the load slots", slots_screen);  // Load a Game
    ASSERT_FALSE(list.empty());
    again->keep(list, "load slots");
    const Frame loaded = act_until(*again, [&] { again->click(350, slot_row_y(2)); }, "the loaded town", town_screen);
    ASSERT_FALSE(loaded.empty());
    again->keep(loaded, "loaded");
    EXPECT_TRUE(same_status(loaded, saved)) << "the loaded game's status strip differs from the saved one";
}

}  // namespace
