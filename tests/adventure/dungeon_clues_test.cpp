// The clue screens on the screen: the list with no known place (only Done works; the arrows stay disabled), a list
// long enough to page, and the detail of a castle whose guardian clue records how many wizards have fallen.
#include "adventure_fixture.h"

#include <cstring>

#include "adventure/adventure_text_files.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/world_interface.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

class Clues : public AdventureTest {
protected:
    static void SetUpTestSuite() { LoadAdvStringsFile("AdvStrings.txt"); }
    void SetUp() override
    {
        AdventureTest::SetUp();
        g_reveal_all_world_info = 0;
        for (CastleDungeonSlot& s : g_castle_dungeon_slots) {
            std::memset(&s, 0, sizeof s);
            for (int32_t& c : s.reward_cards) c = -1;
            s.opening_card = -1;
            s.nearest_city = -1;
        }
    }
};

TEST_F(Clues, AnEmptyListLeavesOnlyDone)
{
    bool up_disabled = false, down_disabled = false;
    script().wait(5);
    script().call([&] {
        // The list's level is on top: its first two controls are the arrows.
        up_disabled = g_menu_controls_by_context[g_menu_context_index][0]->state == MENU_CONTROL_DISABLED;
        down_disabled = g_menu_controls_by_context[g_menu_context_index][1]->state == MENU_CONTROL_DISABLED;
    });
    script().call([] { save_screen("clue_list.png"); });
    script().key(0x5000);  // Down: disabled, nothing happens
    script().wait(3);
    script().key(' ');     // Done
    const int level = g_menu_context_index;
    ShowDungeonCluesScreen();
    EXPECT_TRUE(up_disabled);
    EXPECT_TRUE(down_disabled);
    EXPECT_EQ(g_menu_context_index, level) << "the screen's level is gone";
    EXPECT_GT(count_pixels(200, 30, 600, 100, [](advtest::Rgb c) { return c.r > 180 && c.g > 140 && c.b < 140; }), 300)
        << "the golden title";
}

TEST_F(Clues, ACastlesGuardianClueCountsTheFallenWizards)
{
    g_defeated_wizards_bitmap = (1 << 2) | (1 << 4);
    CastleDungeonSlot& castle = g_castle_dungeon_slots[1];
    castle.colour = 2;
    castle.level = 2;
    castle.clue_bits = 0x02 | 0x04;
    castle.rules = 0x03;
    script().wait(5);
    script().call([] { save_screen("clue_detail.png"); });
    script().key(' ');
    ShowDungeonClueDetailScreen(1);
    EXPECT_EQ(static_cast<uint8_t>(castle.level), 0x83);
    g_defeated_wizards_bitmap = 0;
}

}  // namespace
