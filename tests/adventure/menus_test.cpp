// The opening, difficulty and colour menus run in the program's own code on the generated pictures, driven by
// scripted keys and clicks; their answers and what they leave on the screen, checked by regions.
#include "adventure_fixture.h"

#include <cstdio>

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;


// Centres of the rows on the 1024 x 768 screen.
constexpr int kOpeningRowY[4] = {494, 560, 625, 691};
constexpr int kOpeningRowX = 515;
constexpr int kDifficultyRowY[4] = {195, 355, 515, 675};
constexpr int kDifficultyRowX = 664;
constexpr int kColourRowY[5] = {167, 287, 407, 527, 647};
constexpr int kColourRowX = 300;

class Menus : public AdventureTest {
protected:
    // The rows the menu offers follow the saves in the player's folder: each test starts with a folder of its own,
    // empty, whatever saves another suite left in the one the process names.
    vtest::TempDir player_;
    vtest::ScopedEnv player_folder_{"VALDRENNE_USER_DATA_DIR", player_.path().c_str()};
    void save_map(const char* name) const { player_.write(name, "map"); }
};

bool reddish(Rgb c)
{
    return c.r > 120 && c.r > c.g + 40 && c.r > c.b + 40;
}
bool greyish(Rgb c)
{
    return std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12 && c.r > 60 && c.r < 200;
}

TEST_F(Menus, TheOpeningMenuShowsItsRowsAndEscapeLeaves)
{
    script().key(kEscape);
    EXPECT_EQ(RunOpeningMenu(), 4);
    save_screen("adventure_opening_menu.png");
    EXPECT_EQ(g_opening_menu_entry_enabled[0], 1);
    EXPECT_EQ(g_opening_menu_entry_enabled[1], 0) << "no saved game";
    EXPECT_EQ(g_opening_menu_entry_enabled[2], 0);
    EXPECT_EQ(g_opening_menu_entry_enabled[3], 1);
    // Each row's icon sits left of its text: red gems on the rows that work, grey ones on the others.
    for (int row = 0; row < 4; ++row) {
        const int y = kOpeningRowY[row];
        const int red = count_pixels(306, y - 16, 342, y + 16, reddish);
        const int grey = count_pixels(306, y - 16, 342, y + 16, greyish);
        // Its text in light ink, or in a muted grey on a row that cannot be chosen.
        const int light = count_pixels(360, y - 20, 730, y + 20, light_ink);
        const int muted = count_pixels(360, y - 20, 730, y + 20, [](Rgb c) {
            return std::abs(c.r - 150) < 25 && std::abs(c.g - 138) < 25 && std::abs(c.b - 120) < 25;
        });
        if (g_opening_menu_entry_enabled[row]) {
            EXPECT_GT(red, 60) << "row " << row;
            EXPECT_GT(light, 150) << "the text of row " << row;
        } else {
            EXPECT_GT(grey, 200) << "row " << row;
            EXPECT_EQ(red, 0) << "row " << row;
            EXPECT_GT(muted, 150) << "the dimmed text of row " << row;
            EXPECT_EQ(light, 0) << "the dimmed text of row " << row << " in a choice's bright ink";
        }
    }
    // The version line at the foot, centred.
    EXPECT_GT(count_pixels(400, 735, 624, 768, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 40);
    EXPECT_EQ(count_pixels(0, 735, 380, 768, [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }), 0);
}

TEST_F(Menus, RowsWithoutTheirSaveCannotBeChosenByKeyOrClick)
{
    script().keys({'l'});
    script().key(kEnter);
    script().click(kOpeningRowX, kOpeningRowY[1]);
    script().click(kOpeningRowX, kOpeningRowY[2]);
    script().wait(2);
    script().click(kOpeningRowX, kOpeningRowY[0]);
    EXPECT_EQ(RunOpeningMenu(), 0);
}

TEST_F(Menus, TheContinueRowNeedsTheAutosaveMapAndTheLoadRowAPlayersSave)
{
    save_map("tolva3.map");
    script().keys({'r'});
    script().key(kEnter);
    EXPECT_EQ(RunOpeningMenu(), 2);
    EXPECT_EQ(g_opening_menu_entry_enabled[1], 0);
    EXPECT_EQ(g_opening_menu_entry_enabled[2], 1);

    save_map("tolvab.map");
    script().click(kOpeningRowX, kOpeningRowY[1]);
    EXPECT_EQ(RunOpeningMenu(), 1);
    EXPECT_EQ(g_opening_menu_entry_enabled[1], 1);
}

// A save that lost its map is still a save: the rows that load it stay open, and the load names the missing file.
TEST_F(Menus, ASaveWithoutItsMapStillOpensTheRowsThatLoadIt)
{
    save_map("tolva3.fce");
    save_map("tolva7.sve");
    script().keys({'r'});
    script().key(kEnter);
    EXPECT_EQ(RunOpeningMenu(), 2);
    EXPECT_EQ(g_opening_menu_entry_enabled[1], 1) << "slot 7's game file alone";
    EXPECT_EQ(g_opening_menu_entry_enabled[2], 1) << "slot 3's portrait alone";
}

TEST_F(Menus, KeysAndClicksChooseInTheOpeningMenuAndTheRowsAreScaledOnce)
{
    script().keys({'s'});
    script().key(kEnter);
    EXPECT_EQ(RunOpeningMenu(), 0);
    EXPECT_EQ(g_opening_menu_controls[0].x, 294);
    EXPECT_EQ(g_opening_menu_controls[0].y, 462);
    script().click(kOpeningRowX, kOpeningRowY[3]);
    EXPECT_EQ(RunOpeningMenu(), 4);
    EXPECT_EQ(g_opening_menu_controls[0].y, 462) << "a second showing keeps the scaled rectangles";
    EXPECT_EQ(g_opening_menu_controls[3].height, 64);
}

TEST_F(Menus, TheDifficultyMenuAnswersTheLevelOrMinusOne)
{
    script().key(kEscape);
    EXPECT_EQ(RunDifficultyMenu(), -1);
    script().click(kDifficultyRowX, kDifficultyRowY[2]);
    EXPECT_EQ(RunDifficultyMenu(), 2);
    script().key(kTab);
    script().key(kTab);
    script().key(kEnter);
    EXPECT_EQ(RunDifficultyMenu(), 1);
    EXPECT_EQ(g_difficulty_menu_controls[0].y, 128);
}

// The new game's menus write their captions in sizes of their own; the screens a player reaches after them (the city
// list's title, after a menu left for a load) write font 7 at the size it had.
TEST_F(Menus, TheNewGamesMenusPutBackTheSizeOfTheFontTheyWriteWith)
{
    struct Case {
        const char* menu;
        int (*run)();
    };
    const Case cases[] = {{"difficulty", RunDifficultyMenu}, {"colour", RunColorMenu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        const int size = GetFontStyleSize(7);
        script().key(kEscape);
        c.run();
        script().reset();
        EXPECT_EQ(GetFontStyleSize(7), size);
    }
}

TEST_F(Menus, TheDifficultyMenuLightsThePictureUnderThePointer)
{
    // The lit pictures wear a gold frame, which no plain picture shows.
    auto frame_gold = [](Rgb c) { return c.r > 240 && c.g > 205 && c.g < 240 && c.b > 95 && c.b < 150; };
    auto picture = [&](int row) { return count_pixels(728, 120 + 160 * row, 923, 267 + 160 * row, frame_gold); };
    int lit = -1, plain = -1, after = -1;
    script().move(kDifficultyRowX, kDifficultyRowY[1]);
    script().wait(2);
    script().call([&] {
        save_screen("adventure_difficulty_menu.png");
        lit = picture(1);
        plain = picture(0);
    });
    script().move(5, 5);
    script().wait(1);
    script().call([&] { after = picture(1); });
    script().key(kEscape);
    EXPECT_EQ(RunDifficultyMenu(), -1);
    EXPECT_GT(lit, 400) << "row 1's picture is lit under the pointer";
    EXPECT_LT(plain, lit / 10) << "row 0's is not";
    EXPECT_LT(after, lit / 10) << "leaving the row puts its plain picture back";
    // The caption and the four level names.
    EXPECT_GT(count_pixels(300, 40, 724, 100, light_ink), 300);
    for (int row = 0; row < 4; ++row)
        EXPECT_GT(count_pixels(150, kDifficultyRowY[row] - 50, 700, kDifficultyRowY[row] + 50, light_ink), 200) << row;
}

TEST_F(Menus, TheColourMenuAnswersTheColourOfTheRowFromTheTop)
{
    const struct {
        int row, colour;
    } cases[] = {{0, 4}, {1, 5}, {2, 1}, {3, 3}, {4, 2}};
    for (const auto& c : cases) {
        reset_adventure_state();
        script().click(kColourRowX, kColourRowY[c.row]);
        EXPECT_EQ(RunColorMenu(), c.colour) << "row " << c.row;
    }
    script().key(kEscape);
    EXPECT_EQ(RunColorMenu(), -1);
    script().key(kTab);
    script().key(kTab);
    script().key(kTab);
    script().key(kEnter);
    EXPECT_EQ(RunColorMenu(), 1) << "the third row is black";
}

TEST_F(Menus, TheColourMenuShowsItsSwatchesNamesAndLines)
{
    script().key(kEscape);
    EXPECT_EQ(RunColorMenu(), -1);
    save_screen("adventure_colour_menu.png");
    auto swatch = [](int row, const std::function<bool(Rgb)>& test) {
        return count_pixels(90, kColourRowY[row] - 40, 180, kColourRowY[row] + 40, test);
    };
    const int area = 90 * 80;
    EXPECT_GT(swatch(0, reddish), area / 2) << "red at the top";
    EXPECT_GT(swatch(1, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 170; }), area / 2) << "then white";
    EXPECT_GT(swatch(2, [](Rgb c) { return c.r < 110 && c.g < 110 && c.b < 110; }), area / 2) << "then black";
    EXPECT_GT(swatch(3, [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; }), area / 2) << "then green";
    EXPECT_GT(swatch(4, [](Rgb c) { return c.b > c.r + 40 && c.b > c.g + 10; }), area / 2) << "then blue";
    for (int row = 0; row < 5; ++row)
        EXPECT_GT(count_pixels(200, kColourRowY[row] - 50, 900, kColourRowY[row] + 30, light_ink), 400) << row;
}

}  // namespace
