// A whole game in a real window, played only with real X input from outside the program: a new game through the
// menus (a double click on "Start a New Game" and on the name entry's Done), the portrait editor and a typed name; a
// save in a slot; the same game loaded from another slot that the test wrote from it, where a roaming creature stands
// beside the player on a town's tile, the player's deck and the town's stock fixed; the creature's duel played with
// the mouse, a land and a creature played by clicks and the duel conceded; one key into the town; the shop's hint
// taken away and a card bought with plain clicks (press and release back to back); the town's deck builder, the card
// dragged into the deck and the cards over the limit set aside; a save in a slot; the window closed as a window
// manager closes it; a second run that loads the slot with a double click. Each step starts where the one before
// left the game and waits until the screen has settled on what it expects, checked as a person would, and by the
// player's files.
#include <algorithm>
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
// The route's deck: the groves and the hunters, more of them than a deck may hold.
constexpr int kGroves = 20, kHunters = 15;
// A deck of fewer than 59 cards holds three copies of a card that is no basic land.
constexpr int kHuntersADeckHolds = 3;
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

    // The second slot: the same game, the player on the nearest town's tile and a roaming creature beside him. His
    // deck is the grove and the hunter that the runes go with: whatever card the creature's meeting puts up as his
    // ante (a hunter, the groves are never put up), his library holds the same cards, so the duel deals him the same
    // hands on the run's seed; and it holds more hunters than a deck may, which the deck builder sets aside. The
    // town's shop offers the runes first.
    const int grove = catalogue_row("Grove"), hunter = catalogue_row("Fernshadow Hunter"), runes = catalogue_row("Bloomwell Runes");
    ASSERT_TRUE(grove >= 0 && hunter >= 0 && runes >= 0) << "the shipped catalogue lacks the route's cards";
    const CardData& hunter_row = builtin_card_catalogue().rows[static_cast<size_t>(hunter)].data;
    const CardData& runes_row = builtin_card_catalogue().rows[static_cast<size_t>(runes)].data;
    ASSERT_NE(vtest::read_file(data_ + "/hints.txt").find("\n." + std::to_string(hunter_row.card_id) + " " + std::to_string(runes_row.card_id) + " "),
              std::string::npos)
        << "the data's shop hints no longer pair the hunter and the runes: the route's shop would give no hint";
    Route route;
    route.creature = true;
    route.deck.assign(kGroves, grove);
    route.deck.insert(route.deck.end(), kHunters, hunter);
    route.stock = {runes};
    const PreparedSave prepared = prepare_town_save(user_, 4, 5, route, "At the gate");
    ASSERT_TRUE(prepared.fault.empty()) << prepared.fault;
    std::printf("prepared: town %d, creature type %d of colour %d\n", prepared.town, prepared.creature_type, prepared.colour);
    ASSERT_TRUE(load_slot(*g, 1));

    // The creature meets the player as the loaded game starts: its encounter, then its duel.
    const Frame met = g->wait_for("the creature's encounter", [](const Frame& f) { return encounter_screen(f) || duel::duel_screen(f); });
    ASSERT_FALSE(met.empty());
    const duel::Played p = duel::Runner(*g, hunter_row.colored_cost + hunter_row.generic_cost).play();
    std::printf("duel: land %s, creature %s, %s\n", p.land ? "played" : "not played", p.creature ? "played" : "not played",
                !p.ended ? "no end" : p.conceded ? "conceded" : "played out");
    ASSERT_TRUE(p.ended) << "the duel did not come to its end";
    EXPECT_TRUE(p.land && p.creature) << "the duel ended without a land and a creature played by clicks; the board: " << p.last_board;
    ASSERT_FALSE(g->wait_for("the world after the duel", world_screen).empty());

    // One key into the town whose tile the player stands on.
    const Frame town = enter_town(*g);
    ASSERT_FALSE(town.empty());
    g->keep(town, "town");

    // The shop, by a plain click on its sign, first says that the runes it offers go with the hunters of the deck;
    // any click takes the hint away (one on the shop's bare wood, which the shop itself would not answer).
    const Frame hint = act_until(*g, [&] { g->click(270, 150); }, "the shop's hint", shop_hint);
    ASSERT_FALSE(hint.empty());
    g->keep(hint, "shop hint");
    const Frame shop = act_until(*g, [&] { g->click(780, 480); }, "card shop", [](const Frame& f) { return card_shop(f) && !shop_hint(f); });
    ASSERT_FALSE(shop.empty());
    g->keep(shop, "shop");
    // A plain click on the first card, one on Yes. The question's Yes and No stand inside its box, along the box's
    // bottom edge.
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
    // it hides the strip's wood); a drag puts it in. The town with its commands stays on the screen while the deck
    // builder is made, and its status strip and its dark slots at the bottom left pass for the deck builder's row
    // of buttons and a card in the strip: a drag given to that town is the town's, and moves no card.
    const auto deck_builder = [](const Frame& f) {
        return deck_builder_screen(f) &&
               f.count(15, 600, 147, 735, [](const Rgb& c) { return !pool_wood(c); }) > area(15, 600, 147, 735) / 2;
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
    // Leaving: the deck holds more hunters than a deck may, and the deck builder names them in its notice of the
    // cards it sets aside; its OK sets them aside and the town comes back.
    const Frame aside = act_until(*g, [&] { g->click(903, 537); }, "the notice of the cards set aside", set_aside_notice);
    ASSERT_FALSE(aside.empty());
    g->keep(aside, "set aside");
    ASSERT_TRUE(click_until(*g, kSetAsideOkX, kSetAsideOkY, "town after the deck", town_screen));

    // The game saved from the town's commands in the third slot: the town stays as it was, the strip too.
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
    const int status = g->wait_exit(kHungSeconds);
    if (status != 0) g->keep(closing, "closing");
    ASSERT_EQ(status, 0) << "the close button did not end the program; " << g->errors();
    // The third row's three files (the slots' files are numbered from 4; tolva3 is the game's own save) and the
    // name the player gave it.
    for (const char* extension : {"sve", "map", "fce"})
        EXPECT_TRUE(std::filesystem::is_regular_file(user_ + "/tolva6." + extension)) << "tolva6." << extension;
    EXPECT_NE(vtest::read_file(user_ + "/saveDescs").find("Shop day"), std::string::npos) << "the slot's name";
    // The one key led into the town whose tile the prepared save stood the player on, not into one further on.
    EXPECT_EQ(saved_tile(user_, 6), std::to_string(prepared.tile_x) + "," + std::to_string(prepared.tile_y)) << "the town saved in";
    // The cards as the saved game holds them: the duel's ante took a hunter; the runes bought stand in the deck; of
    // the hunters, the deck keeps as many as a deck of its size may hold and the rest are set aside, still owned.
    const std::vector<int32_t> pool = saved_pool(user_, 6);
    const auto owned = [&](int row, bool in_deck) {
        return std::count_if(pool.begin(), pool.end(), [&](int32_t e) {
            return e != -1 && (e & 0xFFF) == row && ((e & CARD_POOL_OUTSIDE_DECK) == 0) == in_deck;
        });
    };
    EXPECT_EQ(owned(grove, true), kGroves) << "groves in the deck";
    EXPECT_EQ(owned(runes, true), 1) << "the runes bought, in the deck";
    EXPECT_EQ(owned(hunter, true) + owned(hunter, false), kHunters - 1) << "hunters owned after the ante lost";
    EXPECT_EQ(owned(hunter, true), kHuntersADeckHolds) << "hunters kept in the deck";

    // A second run loads the slot: the same gold, food, life and deck on the status strip.
    auto again = game();
    again->start("second");
    ASSERT_FALSE(again->wait_for("opening menu", opening_menu).empty());
    const Frame list = act_until(*again, [&] { again->click(500, 560); }, "the load slots", slots_screen);  // Load a Game
    ASSERT_FALSE(list.empty());
    again->keep(list, "load slots");
    // The slot double-clicked: the game saved in the town opens the town, and the second press of the double click
    // opens nothing in it.
    const Frame loaded = act_until(*again, [&] { again->double_click(350, slot_row_y(2)); }, "the loaded town", town_screen);
    ASSERT_FALSE(loaded.empty());
    again->keep(loaded, "loaded");
    EXPECT_TRUE(same_status(loaded, saved)) << "the loaded game's status strip differs from the saved one";
}

}  // namespace
