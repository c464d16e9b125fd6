// The whole program run as a child process on a data folder the generator writes, driven by an input script, and
// the regions its screenshots are checked by: what a player sees of the opening, difficulty and colour menus, the
// new game's world screen and the quit question.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/test_support.h"

namespace programkit {

using vtest::Environment;
using vtest::ProgramRun;
using vtest::Rgb;
using vtest::Screenshot;

#define PROGRAMKIT_FAMILIES "host,cards,card_palette,card_frames,card_overlays,duel_fonts,text,adventure_texts,page_fonts,adventure_screens,adventure_sprites,world_sprites,world_data,sounds,face_sets,creature_sprites,creature_pictures,creature_decks"

class ProgramData {
public:
    static const std::string& folder() { return folder_of(PROGRAMKIT_FAMILIES); }
    // A data folder of the generator's families, made once per list in the test program.
    static const std::string& folder_of(const std::string& families)
    {
        static std::map<std::string, std::pair<std::unique_ptr<vtest::TempDir>, std::string>> made;
        auto& entry = made[families];
        if (entry.first == nullptr) {
            entry.first = std::make_unique<vtest::TempDir>();
            entry.second = entry.first->file("data");
            std::string log;
            EXPECT_TRUE(vtest::generate_data(entry.second, families, -1, &log)) << log;
        }
        return entry.second;
    }
};

// Runs the program on the data folder with the script; the player's files go to the scratch folder. A run that
// ends inside a pump (a quit event) skips the shutdown, so leak checking is left to the runs that shut down.
inline ProgramRun run_script(const vtest::TempDir& scratch, const std::string& script, Environment environment = {},
                             bool check_leaks = true, const std::string& data = ProgramData::folder())
{
    scratch.write("script.txt", script);
    // A run repeats itself: the same world, and time that moves with the frames, not with how busy the machine is.
    const auto given = [&](const char* name) {
        for (const auto& entry : environment)
            if (entry.first == name) return true;
        return false;
    };
    if (!given("VALDRENNE_SEED")) environment.emplace_back("VALDRENNE_SEED", "1");
    if (!given("VALDRENNE_FRAME_MS")) environment.emplace_back("VALDRENNE_FRAME_MS", "16");
    environment.emplace_back("VALDRENNE_INPUT_SCRIPT", scratch.file("script.txt"));
    if (!given("VALDRENNE_FRAME_BUDGET")) environment.emplace_back("VALDRENNE_FRAME_BUDGET", "2000");
    // The player's files go to the scratch folder unless the test names a folder of its own.
    if (!given("VALDRENNE_USER_DATA_DIR")) environment.emplace_back("VALDRENNE_USER_DATA_DIR", scratch.path());
    if (!check_leaks) {
        const char* asan = std::getenv("ASAN_OPTIONS");
        environment.emplace_back("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
    }
    return vtest::run_program(vtest::build_dir() + "/valdrenne", {data}, environment, scratch.path());
}

// The script steps from the opening menu into a new game's portrait editor with the keys: a new game, the fourth
// level, the colour `colour` (1 the first, red; 3 by default).
inline std::string new_game_to_editor_by_keys(int colour = 3)
{
    std::string steps = "wait 3\n"
                        "text s\n"
                        "key Return\n"
                        "wait 3\n"
                        "key Tab\n"
                        "key Tab\n"
                        "key Tab\n"
                        "key Tab\n"
                        "key Return\n"
                        "wait 3\n";
    for (int k = 0; k < colour; ++k) steps += "key Tab\n";
    return steps + "key Return\n"
                   "wait 5\n";
}

// The script steps from the opening menu into a new game's world screen with the keys: the editor's steps, then the
// portrait as the editor offers it and the name as it is.
inline std::string new_game_by_keys()
{
    return new_game_to_editor_by_keys() +
           "click 400 165\n"  // the portrait editor's Accept
           "wait 3\n"
           "key Return\n"
           "wait 8\n";
}

// Out through the quit question answered yes, which saves the game into slot 3.
inline std::string quit()
{
    return "key Escape\n"
           "wait 3\n"
           "text y\n"
           "key Return\n";
}

// The error output without the note a new game writes while the world it starts on is not generated yet (the
// portrait step rebuilds the pages, so the map it reads holds no tile of the player's colour).
inline std::string errors_besides_start_note(std::string err)
{
    const std::string note = "valdrenne: the world has no tile of the player's colour";
    const size_t at = err.find(note);
    if (at != std::string::npos) err.erase(at, err.find('\n', at) - at + 1);
    return err;
}

inline bool light_text(const Rgb& c)
{
    return c[0] > 200 && c[1] > 180 && c[2] > 90;
}
// The opening menu's disabled rows' ink, a muted grey.
inline bool muted_text(const Rgb& c)
{
    return std::abs(c[0] - 150) < 25 && std::abs(c[1] - 138) < 25 && std::abs(c[2] - 120) < 25;
}
inline bool dark_wood(const Rgb& c)
{
    return c[0] > c[2] && c[0] < 110 && c[1] < 80;
}

// The opening menu: the dusk sky, the dark wooden panel of the rows, the rows' text and their gem icons.
inline void expect_opening_menu(const Screenshot& shot)
{
    ASSERT_TRUE(shot.loaded());
    EXPECT_EQ(shot.width(), 1024);
    EXPECT_EQ(shot.height(), 768);
    EXPECT_GT(shot.count(0, 0, 1024, 30, [](const Rgb& c) { return c[2] > c[0]; }), 1024 * 30 / 2) << "the sky";
    EXPECT_GT(shot.count(300, 470, 740, 720, dark_wood), 440 * 250 / 3) << "the rows' panel";
    const int rows[4] = {494, 560, 625, 691};
    // A row that works is written in light ink, one without its save in a muted grey.
    for (int y : rows)
        EXPECT_GT(shot.count(360, y - 20, 740, y + 20, light_text) + shot.count(360, y - 20, 740, y + 20, muted_text), 150)
            << "the text of the row at " << y;
    EXPECT_GT(shot.count(306, 478, 342, 510, [](const Rgb& c) { return c[0] > 120 && c[0] > c[1] + 40; }), 60)
        << "the new game row's red gem";
}

// The difficulty menu: the caption and the four level pictures on their dark panels.
inline void expect_difficulty_menu(const Screenshot& shot)
{
    ASSERT_TRUE(shot.loaded());
    EXPECT_GT(shot.count(300, 40, 724, 100, light_text), 300) << "the caption";
    for (int row = 0; row < 4; ++row) {
        const int top = 135 + 160 * row;
        EXPECT_GT(shot.count(745, top, 905, top + 115, [](const Rgb& c) { return c[2] >= c[0] && c[0] < 90; }), 160 * 115 / 2)
            << "the dark panel of level " << row;
    }
}

// The colour menu: five swatches, red, white, black, green and blue from the top, each with its name.
inline void expect_colour_menu(const Screenshot& shot)
{
    ASSERT_TRUE(shot.loaded());
    const int rows[5] = {167, 287, 407, 527, 647};
    const struct {
        const char* name;
        bool (*test)(const Rgb&);
    } swatches[5] = {
        {"red", [](const Rgb& c) { return c[0] > 120 && c[0] > c[1] + 40 && c[0] > c[2] + 40; }},
        {"white", [](const Rgb& c) { return c[0] > 200 && c[1] > 200 && c[2] > 170; }},
        {"black", [](const Rgb& c) { return c[0] < 110 && c[1] < 110 && c[2] < 110; }},
        {"green", [](const Rgb& c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; }},
        {"blue", [](const Rgb& c) { return c[2] > c[0] + 40 && c[2] > c[1] + 10; }},
    };
    for (int row = 0; row < 5; ++row) {
        EXPECT_GT(shot.count(90, rows[row] - 40, 180, rows[row] + 40, swatches[row].test), 90 * 80 / 2) << swatches[row].name;
        EXPECT_GT(shot.count(200, rows[row] - 50, 900, rows[row] + 30, light_text), 400) << swatches[row].name << "'s name";
    }
}

// The world screen of a new game: the wooden interface frame around the view, and in the view a drawn world (many
// colours of ground, water, trees and towns, no flat fill) with the player's figure at its centre point.
inline void expect_new_game_world(const Screenshot& shot)
{
    ASSERT_TRUE(shot.loaded());
    auto wood = [](const Rgb& c) { return c[0] > c[2] + 20 && c[0] > 60; };
    EXPECT_GT(shot.count(0, 0, 100, 520, wood), 100 * 520 / 2) << "the button column";
    EXPECT_GT(shot.count(0, 530, 1024, 768, wood), 1024 * 238 / 2) << "the bottom panel";
    std::vector<int> histogram(32768, 0);
    for (int y = 76; y < 524; y += 2)
        for (int x = 104; x < 921; x += 2) {
            const Rgb c = shot.at(x, y);
            ++histogram[static_cast<size_t>((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3))];
        }
    int colours = 0, largest = 0;
    for (int n : histogram) {
        colours += n > 20;
        largest = std::max(largest, n);
    }
    EXPECT_GT(colours, 40) << "the view holds a drawn world";
    EXPECT_LT(largest, 409 * 224 * 4 / 5) << "the view is no flat fill";
    EXPECT_GT(shot.count(522, 250, 582, 345, [](const Rgb& c) { return c[0] > 110 && c[1] < 90 && c[2] < 90; }), 60)
        << "the figure's red cloak";
}

// Pixels of the world view that differ between two screenshots.
inline int view_difference(const Screenshot& a, const Screenshot& b)
{
    int n = 0;
    for (int y = 76; y < 524; y += 2)
        for (int x = 104; x < 921; x += 2) n += a.at(x, y) != b.at(x, y);
    return n;
}

}  // namespace programkit
