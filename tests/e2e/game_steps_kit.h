// The steps of a game in a real window that more than one run takes: the data folder and the program started on
// a seed, a new game through the menus to the world, the walk to a town.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "duel_kit.h"

namespace realwindow {

// Every family the generator writes, as it lists them: a player's data folder holds them all, and a list kept here
// by hand once missed the deck builder's dialog pictures, so the runs showed a grey fill no player sees.
inline std::string all_families()
{
    std::string families;
    FILE* list = popen((vtest::build_dir() + "/valdrenne_datagen --list").c_str(), "r");
    if (list == nullptr) return families;
    char line[256];
    while (std::fgets(line, sizeof line, list) != nullptr) {
        char name[128];
        int order = 0;
        if (std::sscanf(line, "%d %127s", &order, name) != 2) continue;
        if (!families.empty()) families += ',';
        families += name;
    }
    pclose(list);
    return families;
}

// Each run has an X server of its own and a whole generated data folder; the program starts on a fixed seed.
class RealWindowGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (find_program("Xvfb").empty() || find_program("xdotool").empty())
            GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb and xdotool); the real-window run is skipped";
        server_ = std::make_unique<XServer>();
        ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
        data_ = scratch_.file("data");
        std::string log;
        const std::string families = all_families();
        ASSERT_FALSE(families.empty()) << "valdrenne_datagen --list named no families";
        ASSERT_TRUE(vtest::generate_data(data_, families, -1, &log)) << log;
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
inline bool click_until(Game& g, int x, int y, const std::string& step, const std::function<bool(const Frame&)>& test, int seconds = 30)
{
    g.click(x, y);
    return !g.wait_for(step, test, seconds).empty();
}

// From the opening menu to the world screen of a new game, by clicks and a typed name.
inline void start_new_game(Game& g)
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

// Walks with held arrow keys toward the nearest town's houses until the town's screen shows, as a person steers: the
// keys held change as the town moves across the view. A roaming creature that stops the walk is met by the handler
// (by default its duel is conceded at the first question), a place walked into or a question over the world is left,
// and the walk goes on.
using Encounter = std::function<void(Game&, const Frame& last_world)>;
inline void walk_to_town(Game& g, const Encounter& on_encounter = nullptr)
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
    auto deadline = Clock::now() + std::chrono::seconds(120);
    Frame f, world;
    Stillness still;
    while (Clock::now() < deadline) {
        f = g.grab();
        if (town_screen(f)) {
            hold({});
            return;
        }
        if (encounter_screen(f)) {
            hold({});
            // The duel's time is not the walk's.
            const auto met = Clock::now();
            if (on_encounter)
                on_encounter(g, world);
            else
                EXPECT_TRUE(duel::Runner(g).concede_at_once().ended);
            deadline += Clock::now() - met;
            continue;
        }
        if (!world_screen(f)) {
            if (still.ms(f) > 1000) hold({});
            leave_what_stands(g, f, still);
            pause_ms(100);
            continue;
        }
        world = f;
        if (still.ms(f) >= 2000) {
            // The view does not follow the held keys: a question or a panel over the world takes them.
            hold({});
            leave_what_stands(g, f, still);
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

}  // namespace realwindow
