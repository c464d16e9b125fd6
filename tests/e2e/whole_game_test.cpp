// A whole game in a real window, played only with real X input from outside the program: a new game through the
// menus, the portrait editor and a typed name; a walk with held arrow keys to a town; a card bought with plain
// clicks (press and release back to back); the town's deck builder, the card dragged into the deck; a save in a
// slot; the window closed as a window manager closes it; a second run that loads the slot. A roaming creature that
// stops the walk is fought with the mouse (the coin, the opening dialogs, the territory's menu) and conceded. Each step waits on what the screen shows and checks it as a person
// would, and by the player's files.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "screens_kit.h"

namespace {

using namespace realwindow;

const char* const kAllFamilies =
    "fonts,host,page_fonts,text,adventure_texts,cards,playdecks,world_data,creature_decks,pictures,card_palette,"
    "card_art,card_frames,card_overlays,duel_fonts,deck_pictures,duel_board_art,duel_combat_pictures,duel_dialogs,"
    "duel_dialog_pictures,duel_windows,sounds,movies,statwin_pictures,adventure_sprites,world_sprites,"
    "creature_sprites,creature_pictures,adventure_screens,dungeon_sprites,face_sets";

class WholeGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (find_program("Xvfb").empty() || find_program("xdotool").empty())
            GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb and xdotool); the real-window run is skipped";
        server_ = std::make_unique<XServer>();
        ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
        data_ = scratch_.file("data");
        std::string log;
        ASSERT_TRUE(vtest::generate_data(data_, kAllFamilies, -1, &log)) << log;
        user_ = scratch_.file("user");
        mkdir(user_.c_str(), 0755);
        shots_ = vtest::artifact_dir();
    }
    std::unique_ptr<Game> game(const std::string& seed = "7")
    {
        return std::make_unique<Game>(*server_, data_, user_, shots_, vtest::Environment{{"VALDRENNE_SEED", seed}});
    }

    vtest::TempDir scratch_;
    std::unique_ptr<XServer> server_;
    std::string data_, user_, shots_;
};

// One plain click (press and release back to back), then the wait for the screen it leads to.
bool click_until(Game& g, int x, int y, const std::string& step, const std::function<bool(const Frame&)>& test, int seconds = 30)
{
    g.click(x, y);
    return !g.wait_for(step, test, seconds).empty();
}

// From the opening menu to the world screen of a new game, by clicks and a typed name.
void start_new_game(Game& g)
{
    ASSERT_FALSE(g.wait_for("opening menu", opening_menu).empty());
    ASSERT_TRUE(click_until(g, 500, 494, "difficulty menu", difficulty_menu));
    ASSERT_TRUE(click_until(g, 825, 192, "colour menu", colour_menu));
    ASSERT_TRUE(click_until(g, 135, 527, "portrait editor", portrait_editor));
    ASSERT_TRUE(click_until(g, 397, 162, "name entry", name_entry));
    // The offered name goes, the player's own comes.
    for (int i = 0; i < 12; ++i) g.key("BackSpace");
    const Frame before = g.grab();
    g.type("Tamsin");
    ASSERT_FALSE(g.wait_for("the typed name", [&](const Frame& f) { return f.difference(before, 400, 524, 625, 552) > 150; }).empty());
    ASSERT_TRUE(click_until(g, 511, 609, "the new game's world", world_screen, 60));
}

// Where the figure's feet stand on the world view.
constexpr int kFigureX = 553, kFigureY = 300;

// A roaming creature's duel, fought and then conceded with the mouse: the fight chosen on the encounter screen, the
// coin toss called with a click on the coin, the opening dialogs' buttons, then the territory's menu, "More" and
// "Concede the duel"; the defeat's screen goes with a click. Ends back on the adventure's frame.
void fight_and_concede(Game& g)
{
    const auto deadline = Clock::now() + std::chrono::seconds(150);
    bool conceded = false;
    Frame f;
    while (Clock::now() < deadline) {
        f = g.grab();
        if (adventure_frame(f) && conceded) return;
        if (encounter_screen(f)) {
            g.click(410, 495);  // the fight
            pause_ms(1500);
            continue;
        }
        if (!duel_board(f)) {
            if (conceded) g.click(500, 400);  // the defeat's screen
            pause_ms(500);
            continue;
        }
        const auto gold = [](const Rgb& c) { return c[0] > 200 && c[1] > 150 && c[2] < 110; };
        if (f.count(443, 378, 523, 455, gold) > 1500) {
            g.click(483, 415);  // the coin
        } else if (f.count(455, 390, 570, 430, [](const Rgb& c) { return c[0] > 120 && c[1] > 85 && c[2] < 60; }) > 2000) {
            g.click(511, 409);  // play first
        } else if (f.count(698, 528, 768, 574, [](const Rgb& c) { return c[0] > 120 && c[1] > 85 && c[2] < 60; }) > 1500) {
            g.click(733, 551);  // the opening hand's Play
        } else {
            g.click(1004, 364);  // the territory's menu
            pause_ms(700);
            g.move(760, 571);  // More
            pause_ms(700);
            g.click(635, 571);  // Concede the duel
            conceded = true;
        }
        pause_ms(1200);
    }
    ADD_FAILURE() << "the duel did not end within 150 s; screenshot: " << g.keep(f, "duel");
}

// Walks with held arrow keys toward the nearest town's houses until the town's screen shows, as a person steers: the
// keys held change as the town moves across the view. A roaming creature that stops the walk is fought and the duel
// conceded, and the walk goes on.
void walk_to_town(Game& g)
{
    std::vector<std::string> held, last_seen = {"Left", "Up"};
    unsigned probe = 0;
    const auto hold = [&](const std::vector<std::string>& wanted) {
        for (const std::string& k : held)
            if (std::find(wanted.begin(), wanted.end(), k) == wanted.end()) g.key_up(k);
        for (const std::string& k : wanted)
            if (std::find(held.begin(), held.end(), k) == held.end()) g.key_down(k);
        held = wanted;
    };
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    Frame f;
    while (Clock::now() < deadline) {
        f = g.grab();
        if (town_screen(f)) {
            hold({});
            return;
        }
        if (encounter_screen(f)) {
            hold({});
            fight_and_concede(g);
            continue;
        }
        if (!world_screen(f)) {
            pause_ms(100);
            continue;
        }
        long sx = 0, sy = 0, n = 0;
        for (int y = 80; y < 485; ++y)
            for (int x = 110; x < 915; ++x) {
                if (x > 515 && x < 595 && y > 215 && y < 315) continue;
                if (town_wall(f.at(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        std::vector<std::string> wanted;
        if (n < 150) {
            // Out of sight (a dissolve, a creature in front): on toward where the town was last seen, at first to the
            // screen's left, where the start's town lies on this seed.
            wanted = last_seen;
        } else {
            const long dx = sx / n - kFigureX, dy = sy / n + 15 - kFigureY;
            // The world is drawn at an angle: each arrow walks along a diagonal of the screen and two held arrows
            // walk straight across it. From the screen's east, a step of 45 degrees at a time (y grows downwards):
            static const std::vector<std::string> toward[8] = {{"Right", "Down"}, {"Down"}, {"Down", "Left"}, {"Left"},
                                                               {"Left", "Up"},    {"Up"},   {"Up", "Right"},  {"Right"}};
            const double turn = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) / (std::acos(-1.0) / 4);
            wanted = toward[(static_cast<int>(std::lround(turn)) + 8) % 8];
            last_seen = wanted;
            if (std::labs(dx) < 50 && std::labs(dy) < 35) {
                // Beside the houses, which the figure partly hides: a person tries each way in turn, a short walk
                // each, until one leads in.
                static const std::vector<std::string> ways[8] = {{"Up"},   {"Up", "Right"},   {"Right"}, {"Down", "Right"},
                                                                 {"Down"}, {"Down", "Left"}, {"Left"},  {"Up", "Left"}};
                hold(ways[probe++ % 8]);
                pause_ms(350);
                continue;
            }
        }
        hold(wanted);
        pause_ms(120);
    }
    hold({});
    ADD_FAILURE() << "the walk did not reach a town within 120 s; screenshot: " << g.keep(f, "walk to town");
}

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
    // Leaving with one card over the deck's limit: the deck builder names the card it sets aside, and OK goes on.
    g->click(903, 537);
    const Frame extra = g->wait_for("the cards set aside", [&](const Frame& f) { return f.difference(dragged, 380, 240, 700, 510) > 20000; });
    ASSERT_FALSE(extra.empty());
    g->keep(extra, "set aside");
    ASSERT_TRUE(click_until(*g, 446, 494, "town after the deck", town_screen));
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
