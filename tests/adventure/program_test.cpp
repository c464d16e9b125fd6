// The program from its start to its end as a player drives it, headless on SDL's dummy video driver: through the
// opening, difficulty and colour menus and the name entry with keys and with the mouse into a new game's world
// screen, walking there, back a menu
// with Escape, out through the quit question, the opening menu's Escape, and the start-up files whose absence ends
// the program with a message. Screenshots are checked by regions.
#include "program_kit.h"

namespace {

using namespace programkit;

class Program : public ::testing::Test {
protected:
    std::string shot(const char* name) const { return scratch_.file(name); }
    vtest::TempDir scratch_;
};

TEST_F(Program, KeysLeadThroughTheMenusIntoTheWorldAndTheQuitQuestionEndsTheGame)
{
    const std::string script = "wait 3\n"
                               "screenshot " + shot("opening.png") + "\n"
                               "text s\n"
                               "key Return\n"
                               "wait 3\n"
                               "screenshot " + shot("difficulty.png") + "\n"
                               "key Tab\n"
                               "key Return\n"
                               "wait 3\n"
                               "key Escape\n"  // the colour menu's Escape goes back to the difficulty menu
                               "wait 3\n"
                               "screenshot " + shot("difficulty-again.png") + "\n"
                               "key Tab\n"
                               "key Tab\n"
                               "key Return\n"
                               "wait 3\n"
                               "screenshot " + shot("colour.png") + "\n"
                               "key Tab\n"
                               "key Tab\n"
                               "key Tab\n"
                               "key Return\n"
                               "wait 5\n"
                               "click 400 165\n"  // the portrait editor's Accept
                               "wait 3\n"
                               "text Ro\n"
                               "wait 3\n"
                               "screenshot " + shot("name.png") + "\n"
                               "key Return\n"
                               "wait 8\n"
                               "screenshot " + shot("world.png") + "\n"
                               "key Escape\n"
                               "wait 3\n"
                               "screenshot " + shot("quit.png") + "\n"
                               "text y\n"
                               "key Return\n";
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errors_besides_start_note(run.err), "");
    expect_opening_menu(Screenshot(shot("opening.png")));
    expect_difficulty_menu(Screenshot(shot("difficulty.png")));
    expect_difficulty_menu(Screenshot(shot("difficulty-again.png")));
    expect_colour_menu(Screenshot(shot("colour.png")));
    // The name panel in the middle of the pedestal picture, the typed letters added to the default name.
    const Screenshot name(shot("name.png"));
    ASSERT_TRUE(name.loaded());
    EXPECT_GT(name.count(374, 480, 650, 586, light_text), 60) << "the name and the panel's caption";
    expect_new_game_world(Screenshot(shot("world.png")));
    // The quit question's box over the world view, with its text.
    const Screenshot quit(shot("quit.png"));
    ASSERT_TRUE(quit.loaded());
    EXPECT_GT(quit.count(320, 300, 760, 420, light_text), 400);
}

TEST_F(Program, TheMouseLeadsThroughTheMenusAndTheCommandMenuQuits)
{
    const std::string script = "wait 3\n"
                               "click 515 494\n"   // a new game
                               "wait 3\n"
                               "click 664 675\n"   // the fourth level
                               "wait 3\n"
                               "screenshot " + shot("colour.png") + "\n"
                               "click 300 527\n"   // green
                               "wait 5\n"
                               "click 400 165\n"   // the portrait editor's Accept
                               "wait 3\n"
                               "key Return\n"      // the name as it is
                               "wait 8\n"
                               "click 600 300 right\n"
                               "wait 3\n"
                               "screenshot " + shot("commands.png") + "\n"
                               "text q\n"
                               "key Return\n"
                               "wait 3\n"
                               "text y\n"
                               "key Return\n";
    const ProgramRun run = run_script(scratch_, script);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(errors_besides_start_note(run.err), "");
    expect_colour_menu(Screenshot(shot("colour.png")));
    // The command menu at the view's top left, over the world screen.
    const Screenshot commands(shot("commands.png"));
    ASSERT_TRUE(commands.loaded());
    EXPECT_GT(commands.count(128, 102, 400, 420, light_text), 1500) << "the commands' text";
    // Right of the menu the world stays in view.
    expect_new_game_world(commands);
}

// A seeded new game: the figure walks with the arrow keys and with a click, and the view follows it.
TEST_F(Program, ArrowKeysAndClicksWalkTheFigureThroughTheWorld)
{
    const std::string script = new_game_by_keys() +
                               "screenshot " + shot("start.png") + "\n"
                               "key Up\n"
                               "wait 30\n"
                               "key Space\n"
                               "wait 3\n"
                               "screenshot " + shot("walked.png") + "\n"
                               "click 380 420\n"  // down the shore, away from the water
                               "wait 30\n"
                               "key Space\n"
                               "wait 3\n"
                               "screenshot " + shot("clicked.png") + "\n"
                               "key Escape\n"
                               "wait 3\n"
                               "text y\n"
                               "key Return\n";
    const ProgramRun run = run_script(scratch_, script, {{"VALDRENNE_SEED", "7"}});
    EXPECT_EQ(run.status, 0) << run.err;
    const Screenshot start(shot("start.png")), walked(shot("walked.png")), clicked(shot("clicked.png"));
    expect_new_game_world(start);
    expect_new_game_world(walked);
    expect_new_game_world(clicked);
    EXPECT_GT(view_difference(start, walked), 409 * 224 / 4) << "the view scrolled with the walk";
    EXPECT_GT(view_difference(walked, clicked), 409 * 224 / 4) << "the click walked the figure";
}

TEST_F(Program, EscapeInTheOpeningMenuEndsTheProgramWithStatusZero)
{
    const ProgramRun run = run_script(scratch_, "wait 3\nkey Escape\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST_F(Program, MissingStartUpFilesEndTheProgramWithAMessageNamingThem)
{
    const struct {
        const char* file;
        int status;
        const char* line;
    } cases[] = {
        {"advButtons.txt", 1, "valdrenne: Couldn't open the button captions file advButtons.txt\n"},
        {"AdvBlocks.txt", 1, "valdrenne: Couldn't load the strings: AdvBlocks.txt is missing from the data folder\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        vtest::TempDir copy;
        const std::string command = "cp -r '" + ProgramData::folder() + "/.' '" + copy.path() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(std::remove(copy.file(c.file).c_str()), 0);
        const ProgramRun run = run_script(scratch_, "wait 3\nkey Escape\n", {}, true, copy.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.line);
    }
}

}  // namespace
