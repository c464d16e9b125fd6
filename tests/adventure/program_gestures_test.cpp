// The transitions a click causes that pass through the whole program (its menu chain, a load from the opening menu,
// the deck builder's own window mode), each double-clicked: the program run from a script twice on the same seed
// and the same virtual time, once with one click on the entry and once with a double click, must leave the next
// screen as the click left it (the screenshot a moment after, pixel for pixel) and save the same game at the quit
// (the game's files of the quit's save, byte for byte: the player's place and direction, gold, food, day, amulets,
// card pool and all).
#include "program_kit.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace programkit;

// A new game of the red wizard by keys, up to the name entry: a red player starts with one red amulet, whose button
// in the world lies under the name entry's Done.
std::string red_game_to_the_name_entry()
{
    return new_game_to_editor_by_keys(1) +
           "click 400 165\n"  // the portrait editor's Accept
           "wait 3\n";
}

struct ProgramTransition {
    const char* name;
    std::function<std::string()> before;  // the script up to the screen of the entry
    int x, y;                             // the entry
    bool needs_a_saved_game;              // a game saved in the first slot of the load list first
};

std::vector<ProgramTransition> transitions()
{
    return {
        {"the name entry's Done, to the world", red_game_to_the_name_entry, 511, 609, false},
        {"a saved game in the opening menu's load list, to the world", [] { return std::string("wait 3\nclick 500 560\nwait 5\n"); },
         350, 156, true},
        {"the deck builder's leave, to the world",
         [] { return new_game_by_keys() + "click 995 27\nwait 3\nclick 230 234\nwait 30\n"; }, 903, 537, false},
    };
}

class ProgramTransitions : public ::testing::TestWithParam<int> {
protected:
    // One run: the gesture given as the script's step after `before`, the screen a moment later, the quit's save.
    struct Run {
        int status = -1;
        std::string err, shot, game, map;
    };
    Run run(const ProgramTransition& row, bool twice)
    {
        const std::string shot = scratch_.file(twice ? "twice.png" : "once.png");
        const std::string gesture = "click " + std::to_string(row.x) + " " + std::to_string(row.y) + "\n" +
                                    (twice ? "click " + std::to_string(row.x) + " " + std::to_string(row.y) + " left 2\n" : "wait 1\n");
        const ProgramRun r = run_script(scratch_, row.before() + gesture + "wait 40\nscreenshot " + shot + "\n" + quit());
        return Run{r.status, r.err, shot, vtest::read_file(scratch_.file("tolva3.sve")), vtest::read_file(scratch_.file("tolva3.map"))};
    }
    vtest::TempDir scratch_;
};

TEST_P(ProgramTransitions, ADoubleClickOnTheEntryDoesWhatAClickDoes)
{
    const ProgramTransition row = transitions()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(row.name);
    if (row.needs_a_saved_game) {
        const ProgramRun saved = run_script(scratch_, new_game_by_keys() + "text s\nwait 5\nclick 350 156\nwait 3\ntext Kept\nkey Return\nwait 8\n" + quit());
        ASSERT_EQ(saved.status, 0) << saved.err;
        ASSERT_FALSE(vtest::read_file(scratch_.file("tolva4.sve")).empty()) << "no game was saved in the first slot";
    }
    const Run once = run(row, false);
    ASSERT_EQ(once.status, 0) << once.err;
    ASSERT_FALSE(once.game.empty()) << "the quit saved no game";
    const Run twice = run(row, true);
    ASSERT_EQ(twice.status, 0) << twice.err;
    const Screenshot a(once.shot), b(twice.shot);
    ASSERT_TRUE(a.loaded() && b.loaded());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.at(x, y) != b.at(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the next screen that differ from the click's";
    EXPECT_TRUE(twice.game == once.game) << "the game saved after the double click differs from the click's";
    EXPECT_TRUE(twice.map == once.map) << "the world's map saved after the double click differs from the click's";
}

INSTANTIATE_TEST_SUITE_P(Gestures, ProgramTransitions, ::testing::Range(0, static_cast<int>(transitions().size())));

}  // namespace
