// A whole game in a real window, played only with real X input from outside the program: a new game through the
// menus, the portrait editor and a typed name; a walk with held arrow keys to a town; a card bought with plain
// clicks (press and release back to back); the town's deck builder, the card dragged into the deck; a roaming
// creature's duel played with the mouse to its end, a land and a creature played by clicks and the rest passed with
// the prompt's buttons (a creature that stops the walk to the town is played the same way; one is waited for out of
// the town when none came); a save in a slot; the window closed as a window manager closes it; a second run that
// loads the slot. Each step waits on what the screen shows and checks it as a person would, and by the player's
// files.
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

// The duels of a run, and what each showed.
struct Duels {
    std::vector<duel::Played> played;
    bool land_and_creature() const
    {
        for (const duel::Played& p : played)
            if (p.land && p.creature) return true;
        return false;
    }
    // Plays the duel of the creature met, and checks its end on the status strip.
    void play(Game& g, const Frame& last_world)
    {
        const duel::Played p = duel::Runner(g).play();
        played.push_back(p);
        std::printf("duel %zu: land %s, creature %s, %s\n", played.size(), p.land ? "played" : "not played",
                    p.creature ? "played" : "not played", !p.ended ? "no end" : p.conceded ? "conceded" : "played out");
        if (!p.ended) return;
        const Frame back = g.wait_for("the adventure after the duel", [](const Frame& f) { return world_screen(f) || town_screen(f); });
        if (!back.empty() && !last_world.empty()) {
            EXPECT_FALSE(same_deck(back, last_world)) << "the duel's end took or gave no ante card; screenshots: "
                                                      << g.keep(last_world, "before the duel") << ", " << g.keep(back, "after the duel");
        }
    }
};

TEST_F(WholeGame, WalksToATownBuysACardSavesClosesAndLoads)
{
    auto g = game();
    g->start("first");
    start_new_game(*g);
    if (HasFatalFailure()) return;
    Duels duels;
    walk_to_town(*g, [&](Game& game, const Frame& last_world) { duels.play(game, last_world); });
    Frame town = g->wait_for("town", town_screen);
    ASSERT_FALSE(town.empty());
    g->keep(town, "town");

    // The shop: a plain click on its sign, one on the first card, one on Yes.
    ASSERT_TRUE(click_until(*g, 270, 150, "card shop", card_shop));
    const Frame shop = g->wait_for("card shop settled", card_shop);
    g->keep(shop, "shop");
    g->click(230, 310);
    // The question's Yes and No stand inside its box, along the box's bottom edge.
    const Frame asked = g->wait_for("the question to buy", [&](const Frame& f) { return f.difference(shop, 420, 468, 600, 500) > 1500; });
    ASSERT_FALSE(asked.empty());
    g->keep(asked, "buy question");
    g->click(460, 484);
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
    ASSERT_FALSE(g->wait_for("town settled after the deck", town_screen).empty());

    // Out of the town, the player waits for a roaming creature and plays its duel, until one duel has had a land and
    // a creature played (the deal may hold neither before the computer wins).
    for (int tries = 0; tries < 2 && !duels.land_and_creature(); ++tries) {
        const Frame last_world = duel::meet_a_creature(*g);
        if (HasFailure()) return;
        duels.play(*g, last_world);
        if (HasFailure()) return;
    }
    ASSERT_FALSE(duels.played.empty());
    if (!duels.land_and_creature()) {
        std::string shots;
        for (const duel::Played& p : duels.played) shots += " " + p.last_board;
        ADD_FAILURE() << duels.played.size() << " duel(s) played without a land and a creature played by clicks; the boards:" << shots;
    }
    for (const duel::Played& p : duels.played) EXPECT_TRUE(p.ended) << "a duel did not come to its end";

    // The duel may have met the player on a town's doorstep: the adventure goes on in the world or in that town.
    const auto world_or_town = [](const Frame& f) { return world_screen(f) || town_screen(f); };
    const Frame back = g->wait_for("the adventure after the duels", world_or_town, 60);
    ASSERT_FALSE(back.empty());
    g->click(995, 27);
    const Frame commands = g->wait_for("the commands", [&](const Frame& f) { return f.difference(back, 130, 100, 370, 420) > 20000; });
    ASSERT_FALSE(commands.empty());
    g->keep(commands, "commands after the duel");
    g->click(230, 148);  // Save the game
    const Frame slots = g->wait_for("the save slots", [&](const Frame& f) { return f.difference(commands, 110, 80, 910, 520) > 20000; });
    g->keep(slots, "slots");
    g->click(350, 156);  // the first slot, which asks for the save's name
    ASSERT_FALSE(g->wait_for("the slot's name field", [&](const Frame& f) { return f.difference(slots, 75, 140, 640, 175) > 3000; }).empty());
    g->type("Shop day");
    g->key("Return");
    const Frame saved = g->wait_for("back after the save", world_or_town, 30);
    ASSERT_FALSE(saved.empty());
    g->keep(saved, "saved");
    // The world's clock stands while the commands are open: the strip as they showed it.
    EXPECT_TRUE(same_status(saved, commands)) << "the save left gold, food, life and the deck as they were";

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
    const Frame loaded = again->wait_for("the loaded game", world_or_town, 60);
    ASSERT_FALSE(loaded.empty());
    again->keep(loaded, "loaded");
    EXPECT_TRUE(same_status(loaded, saved)) << "the loaded game's status strip differs from the saved one";
}

}  // namespace
