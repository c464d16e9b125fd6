// The steps of a game in a real window that more than one run takes: the data folder and the program started on
// a seed, a new game through the menus to the world, a save and a load through the commands, a town entered with
// one key from a prepared save.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "duel_kit.h"
#include "prepared_save.h"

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

// Each run has an X server of its own and a whole generated data folder (or the families a run names); the program
// starts on a fixed seed.
class RealWindowGame : public ::testing::Test {
protected:
    explicit RealWindowGame(std::string families = "") : families_(std::move(families)) {}
    void SetUp() override
    {
        if (find_program("Xvfb").empty() || find_program("xdotool").empty())
            GTEST_SKIP() << "Xvfb and xdotool are needed (Debian packages xvfb and xdotool); the real-window run is skipped";
        server_ = std::make_unique<XServer>();
        ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
        data_ = scratch_.file("data");
        std::string log;
        const std::string families = families_.empty() ? all_families() : families_;
        ASSERT_FALSE(families.empty()) << "valdrenne_datagen --list named no families";
        ASSERT_TRUE(vtest::generate_data(data_, families, -1, &log)) << log;
        user_ = scratch_.file("user");
        mkdir(user_.c_str(), 0755);
        ASSERT_TRUE(still_world(user_)) << "the player's registry was not written";
        shots_ = vtest::artifact_dir();
    }
    std::unique_ptr<Game> game(const std::string& seed = "7")
    {
        return std::make_unique<Game>(*server_, data_, user_, shots_, vtest::Environment{{"VALDRENNE_SEED", seed}});
    }

    const std::string families_;
    vtest::TempDir scratch_;
    std::unique_ptr<XServer> server_;
    std::string data_, user_, shots_;
};

// An action (a click, a key), then the wait for the screen it leads to. The action is given once, as a player gives
// it: a screen that still stands exactly as before the action (not a pixel changed) fails the step as lost input.
// The frame that passed, or an empty one with the failure of the step.
inline Frame act_until(Game& g, const std::function<void()>& act, const std::string& step, const std::function<bool(const Frame&)>& test,
                       int seconds = kHungSeconds)
{
    const Frame before = g.grab();
    act();
    const Frame after = g.wait_for(step, test, seconds);
    if (after.empty()) {
        const Frame now = g.grab();
        EXPECT_FALSE(!now.empty() && !before.empty() && now.difference(before, 0, 0, now.width(), now.height()) == 0)
            << "the screen stands exactly as it stood before the action of \"" << step << "\": the program lost the click or key";
    }
    return after;
}

// One plain click (press and release back to back), then the wait for the screen it leads to.
inline bool click_until(Game& g, int x, int y, const std::string& step, const std::function<bool(const Frame&)>& test, int seconds = kHungSeconds)
{
    return !act_until(g, [&] { g.click(x, y); }, step, test, seconds).empty();
}

// A message box the program shows, found through the X server as a window of its own, and its first button.
struct MessageBox {
    TopWindow window;  // id 0 when none came
    int button_x0 = 0, button_y0 = 0, button_x1 = 0, button_y1 = 0;  // the button's frame, in the program's frame
};

// Waits until the program shows a message box and the box is drawn whole: its face fills it and its button stands
// framed in it. The box, or one with id 0 and the step's failure.
inline MessageBox wait_message_box(Game& g, const std::string& step, int seconds = kHungSeconds)
{
    MessageBox box;
    const auto drawn = [&](const Frame& f) {
        box = MessageBox{g.other_window()};
        const TopWindow& w = box.window;
        if (w.id == 0 || f.count(w.x, w.y, w.x + w.width, w.y + w.height, message_box_face) < w.width * w.height / 2)
            return false;
        // The button: the frame's pixels, from the first found (the boxes here hold one button) to where its frame
        // ends, right and down.
        for (int y = w.y; y < w.y + w.height; ++y)
            for (int x = w.x; x < w.x + w.width; ++x) {
                if (!message_box_button_frame(f.at(x, y))) continue;
                int right = x, bottom = y;
                while (message_box_button_frame(f.at(right + 1, y))) ++right;
                while (message_box_button_frame(f.at(x, bottom + 1))) ++bottom;
                box.button_x0 = x, box.button_y0 = y, box.button_x1 = right + 1, box.button_y1 = bottom + 1;
                return right - x >= 30 && bottom - y >= 12;
            }
        return false;
    };
    if (g.wait_for(step, drawn, seconds).empty()) box.window.id = 0;
    return box;
}

// Answers a message box with its button: the pointer comes onto the button from inside the box, and the box's
// caption in yellow shows that the box has seen it come; then one plain click, and the wait until the X server has
// taken the box off the screen (the next box, if any, may come up in its place under the same id). False (with the
// step's failure) when a step of it did not come.
inline bool answer_message_box(Game& g, const MessageBox& box)
{
    const int x = (box.button_x0 + box.button_x1) / 2, y = (box.button_y0 + box.button_y1) / 2;
    g.move(box.window.x + 8, box.window.y + 8);
    g.move(x, y);
    if (g.wait_for("the message box's button under the pointer",
                   [&](const Frame& f) { return f.count(box.button_x0, box.button_y0, box.button_x1, box.button_y1, message_box_lit_caption) > 10; })
            .empty())
        return false;
    const int went = g.unmapped(box.window.id);
    g.click(x, y);
    return !g.wait_for("the message box answered", [&](const Frame&) { return g.unmapped(box.window.id) > went; }).empty();
}

// From the opening menu to the world screen of a new game, by clicks and a typed name. "Start a New Game" and the
// name entry's Done are double-clicked, as many a player does: a double click is one gesture, so the second press
// does not choose the difficulty row under it (the third level), and the difficulty menu waits for the click that
// chooses; nor does it land on the world's amulet button under Done.
inline void start_new_game(Game& g)
{
    ASSERT_FALSE(g.wait_for("opening menu", opening_menu).empty());
    ASSERT_FALSE(act_until(g, [&] { g.double_click(500, 494); }, "difficulty menu", difficulty_menu).empty());
    ASSERT_TRUE(click_until(g, 825, 192, "colour menu", colour_menu))
        << "the difficulty menu did not wait for its own click: the double click's second press chose a level";
    ASSERT_TRUE(click_until(g, 135, 527, "portrait editor", portrait_editor));
    ASSERT_TRUE(click_until(g, 397, 162, "name entry", name_entry));
    // The offered name goes, the player's own comes.
    for (int i = 0; i < 12; ++i) g.key("BackSpace");
    const Frame before = g.grab();
    g.type("Tamsin");
    ASSERT_FALSE(g.wait_for("the typed name", [&](const Frame& f) { return f.difference(before, 400, 524, 625, 552) > 150; }).empty());
    ASSERT_FALSE(act_until(g, [&] { g.double_click(511, 609); }, "the new game's world", world_screen).empty());
}

// The commands of the world or a town: the menu button at the top right, one plain click.
constexpr int kCommandsX = 995, kCommandsY = 27;
constexpr int kCommandX = 230, kSaveY = 148, kLoadY = 178, kDeckY = 234;
inline Frame open_commands(Game& g, const std::string& step)
{
    const Frame before = g.wait_for(step + ": the adventure before the commands", [](const Frame& f) { return world_screen(f) || town_screen(f); });
    if (before.empty()) return before;
    const Frame menu = act_until(g, [&] { g.click(kCommandsX, kCommandsY); }, step + ": the commands", commands_menu);
    if (!menu.empty()) g.keep(menu, step + " commands");
    return menu;
}
// The save and load slots, one a row from slot 4 down.
inline int slot_row_y(int row)
{
    return 156 + 48 * row;
}

// Saves the game from the commands into the slot of the row with the name typed; the frame of the adventure after
// the save, or an empty one.
inline Frame save_in_slot(Game& g, int row, const std::string& name, Frame* commands_shown = nullptr)
{
    const Frame commands = open_commands(g, "save " + name);
    if (commands.empty()) return commands;
    if (commands_shown != nullptr) *commands_shown = commands;
    const Frame slots = act_until(g, [&] { g.click(kCommandX, kSaveY); }, "the save slots", slots_screen);
    if (slots.empty()) return slots;
    g.keep(slots, "save slots");
    // The slot, which asks for the save's name.
    if (act_until(g, [&] { g.click(350, slot_row_y(row)); }, "the slot's name field",
                  [&](const Frame& f) { return f.difference(slots, 75, 140 + 48 * row, 640, 175 + 48 * row) > 3000; })
            .empty())
        return Frame();
    g.type(name);
    g.key("Return");
    const Frame saved = g.wait_for("back after the save", [](const Frame& f) { return world_screen(f) || town_screen(f); });
    if (!saved.empty()) g.keep(saved, "saved " + name);
    return saved;
}

// Opens the load slots from the commands and clicks the slot of the row until the slots go; the caller waits for
// what the loaded game shows. False when a step did not come.
inline bool load_slot(Game& g, int row)
{
    const Frame commands = open_commands(g, "load");
    if (commands.empty()) return false;
    const Frame slots = act_until(g, [&] { g.click(kCommandX, kLoadY); }, "the load slots", slots_screen);
    if (slots.empty()) return false;
    g.keep(slots, "load slots");
    return !act_until(g, [&] { g.click(350, slot_row_y(row)); }, "the slot loaded", [](const Frame& f) { return !slots_screen(f); }).empty();
}

// The town a prepared save stands the player on, a few units short of its entrance: one press of Right walks in.
inline Frame enter_town(Game& g)
{
    const Frame world = g.wait_for("the world before the town", world_screen);
    if (world.empty()) return world;
    return act_until(g, [&] { g.key("Right"); }, "the town entered with one key", town_screen);
}

}  // namespace realwindow
