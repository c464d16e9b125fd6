// A dungeon board walked with the mouse through the whole program, as a quick click reaches it: a saved game stands
// the figure on a dungeon's entrance, the program loads it from the opening menu and enters the board, and a click
// whose press and release come in one poll moves the figure as a slow click does. The board moves only while the
// button is held, so a pump that lets go of a one-poll click at once would lose it.
#include "location_kit.h"
#include "program_kit.h"

#include <filesystem>

#include "adventure/adventure_save.h"
#include "adventure/adventure_save_variables.h"
#include "adventure/world_view.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;
using programkit::ProgramRun;
using programkit::Screenshot;

class DungeonClick : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        BindAdventureSaveVariables();
        InstallAdventureSaveHooks();
    }
    std::string shot(const std::string& name) const { return scratch_.file(name); }

    // Saves the game with the figure at the centre of the first dungeon's entrance (a board that is no castle,
    // entered as soon as the world screen takes its first step), into the scratch folder the program reads.
    void save_on_a_dungeon_entrance()
    {
        int dungeon = -1;
        for (int slot = 5; slot < WORLD_CASTLE_DUNGEON_SLOTS && dungeon < 0; ++slot) {
            const CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
            if (s.reward_cards[0] != -1 && (GetWorldMapPixelFlags(s.tile_x, s.tile_y) & 0x40) != 0) dungeon = slot;
        }
        ASSERT_GE(dungeon, 0) << "the world holds a dungeon to enter";
        // A dungeon opens once the player knows one of its clues.
        g_castle_dungeon_slots[dungeon].clue_bits = 6;
        g_world_player_x = 32 * g_castle_dungeon_slots[dungeon].tile_x + 16;
        g_world_player_y = 32 * g_castle_dungeon_slots[dungeon].tile_y + 16;
        g_world_player_tile_x = g_castle_dungeon_slots[dungeon].tile_x;
        g_world_player_tile_y = g_castle_dungeon_slots[dungeon].tile_y;
        ASSERT_EQ(SaveGameToSlot(4), 1) << g_ui_message_buffer;
        for (const auto& entry : std::filesystem::directory_iterator(AdventureEnvironment::user_path()))
            std::filesystem::copy(entry.path(), scratch_.file(entry.path().filename().string()),
                                  std::filesystem::copy_options::overwrite_existing);
    }

    // The program loads slot 4 from the opening menu, which drops the figure into the dungeon; Return closes the
    // board's opening look at the card the player begins with; the screen is taken before and after the mouse
    // steps, and Escape leaves the board.
    ProgramRun walk_by_mouse(const std::string& name, const std::string& mouse_steps)
    {
        const std::string script = "wait 3\n"
                                   "click 500 560\n"  // Load a Game
                                   "wait 5\n"
                                   "click 350 156\n"  // the first slot
                                   "wait 60\n"
                                   "key Return\n"
                                   "wait 30\n"
                                   "screenshot " + shot(name + "-before.png") + "\n" +
                                   mouse_steps +
                                   "wait 60\n"
                                   "screenshot " + shot(name + "-after.png") + "\n"
                                   "key Escape\n"
                                   "wait 30\n"
                                   "quit\n";
        return programkit::run_script(scratch_, script, {}, false,
                                      programkit::ProgramData::folder_of(PROGRAMKIT_FAMILIES ",dungeon_sprites"));
    }

    vtest::TempDir scratch_;
};

// Pixels of the board (below its title) that differ between two screenshots.
int board_difference(const Screenshot& a, const Screenshot& b)
{
    int n = 0;
    for (int y = 60; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST_F(DungeonClick, AClickOfOnePollMovesTheFigureAsASlowClickDoes)
{
    save_on_a_dungeon_entrance();
    ASSERT_FALSE(HasFatalFailure());
    // Left of and above the figure, along the open corridor of this seed's board: one cell up the board.
    const std::string point = "600 300";
    const ProgramRun slow = walk_by_mouse("slow", "move " + point + "\nwait 2\ndown " + point + "\nwait 2\nup " + point + "\n");
    const ProgramRun quick = walk_by_mouse("quick", "move " + point + "\nwait 2\nclick " + point + "\n");
    EXPECT_EQ(slow.status, 0) << slow.err;
    EXPECT_EQ(quick.status, 0) << quick.err;

    const Screenshot slow_before(shot("slow-before.png")), slow_after(shot("slow-after.png"));
    const Screenshot quick_before(shot("quick-before.png")), quick_after(shot("quick-after.png"));
    ASSERT_TRUE(slow_before.loaded() && slow_after.loaded() && quick_before.loaded() && quick_after.loaded())
        << "the runs reached the board: " << slow.err << quick.err;
    // The figure stands at the foot of the board, its red cloak in view, before either click.
    auto cloak = [](const vtest::Rgb& c) { return c[0] > 110 && c[1] < 90 && c[2] < 90; };
    EXPECT_GT(slow_before.count(730, 400, 800, 540, cloak), 100) << "the figure at the board's entrance";
    const int walked = board_difference(slow_before, slow_after);
    ASSERT_GT(walked, 1500) << "the slow click walked the figure";
    EXPECT_EQ(board_difference(quick_before, slow_before), 0) << "both runs meet the same board";
    EXPECT_GT(board_difference(quick_before, quick_after), walked / 2) << "the quick click walked the figure too";
    EXPECT_LT(board_difference(quick_after, slow_after), walked / 10) << "to the cell the slow click reached";
}

}  // namespace
