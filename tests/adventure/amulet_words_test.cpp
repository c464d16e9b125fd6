// The words the amulets say on the world screen, read as a player reads them: each amulet that acts says what it did
// (where the blue one carried the player, the creature the red one drove off, the town whose besiegers the white one
// reached), one that finds nothing says so, and a use that takes the amulet says that it did. Every word stands
// over the world as it is (the view drawn, the status strip with its figures), not over the bare frame.
#include "screen_state_kit.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "adventure/adventure_input.h"
#include "adventure/adventure_text_files.h"
#include "adventure/new_game.h"
#include "adventure/world_panels.h"
#include "adventure/world_view.h"
#include "data/checked_format.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace loctest;

// What the world screen showed while an amulet's word waited for the player.
struct Heard {
    bool asked = false;
    std::string message;
    catalogue::Look look;
    size_t view_colours = 0;  // the colours the world view shows above the box: a handful on the frame's empty view
};

class AmuletWords : public ScreenStateTest {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        PlaceNewGamePlayerOnStartTile();
        for (int s = 0; s < 8; ++s) g_lair_or_monster_slots[s].creature_type = -1;
        Gold = 1234;  // a figure the status strip shows and no other text holds
        g_world_scene_reveal_effect_pending = 0;
        RefreshAdventureInterfaceLayout();
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
        valdrenne_text_record_start();
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        ScreenStateTest::TearDown();
    }

    // Uses the amulet of the colour and answers what the screen showed while its word waited (nothing asked when
    // the amulet said nothing).
    static Heard use(int colour)
    {
        Heard heard;
        script().call([&heard] {
            heard.asked = true;
            heard.message = g_ui_message_buffer;
            heard.look = catalogue::look_at_screen_dc(global_main_hdc);
            std::set<int> colours;
            // The view above the word's box.
            for (int y = S(48) + 2; y < std::min(g_text_menu_top, S(328)) - 2; y += 2)
                for (int x = S(64) + 2; x < S(576) - 2; x += 2) {
                    const Rgb c = screen_pixel(x, y);
                    colours.insert(c.r << 16 | c.g << 8 | c.b);
                }
            heard.view_colours = colours.size();
        });
        script().key(kEnter);
        UseWorldAmulet(colour);
        if (!heard.asked) script().reset();
        return heard;
    }

    // The word is on the screen, whole, over the world view and beside the status strip's figures.
    static void shown_over_the_world(const Heard& heard, const std::string& word, const char* what)
    {
        ASSERT_TRUE(heard.asked) << what << ": the amulet said nothing";
        EXPECT_NE(heard.message.find(word), std::string::npos) << what << ": \"" << heard.message << "\" does not say \"" << word << "\"";
        EXPECT_NE(catalogue::find_text(heard.look, word), nullptr) << what << ": \"" << word << "\" is not on the screen";
        EXPECT_GT(heard.view_colours, 64u) << what << ": the world view behind the word is empty (" << heard.view_colours << " colours)";
        EXPECT_NE(catalogue::find_text(heard.look, "1234"), nullptr) << what << ": the status strip's gold is not on the screen behind the word";
    }
};

TEST_F(AmuletWords, EachAmuletSaysWhatItDidOrThatItFoundNothingAndThatItWasUsedUp)
{
    g_valdrenne_difficulty = 3;  // every use takes its amulet
    struct Case {
        const char* what;
        int colour;
        std::function<void()> set_up;
        std::function<std::string()> word;  // read after the use: where it took the player, what it drove off
    };
    int creature = -1;
    const std::vector<Case> cases = {
        {"blue", 2, [] {},
         [] {
             char word[160];
             checked_sprintf(word, sizeof word, g_adv_worldmagic_done[0],
                             BuildTownDisplayName(FindNearestTownIndex(g_world_player_x / 32, g_world_player_y / 32)));
             return std::string(word);
         }},
        {"green", 3, [] {}, [] { return std::string(g_adv_worldmagic_done[1]); }},
        {"red", 4,
         [&creature] {
             creature = 9;
             g_lair_or_monster_slots[2] = LairMonsterSlot{creature, g_world_player_x + 40, g_world_player_y, 1, 0, 0, {}, 0};
         },
         [&creature] {
             char word[160];
             checked_sprintf(word, sizeof word, g_adv_worldmagic_done[2], BuildCreatureNameWithArticle(creature));
             return std::string(word);
         }},
        {"red, no creature", 4, [] {}, [] { return std::string(g_adv_worldmagic_nothing[0]); }},
        {"white", 5,
         [] {
             const TownSlot& town = g_town_slots[town_of_kind(2)];
             g_lair_or_monster_slots[7] = LairMonsterSlot{12, town.tile_x * 32 + 8, town.tile_y * 32 + 8, 3, 0, 0, {}, 0};
         },
         [] {
             const LairMonsterSlot& army = g_lair_or_monster_slots[7];
             char word[160];
             checked_sprintf(word, sizeof word, g_adv_worldmagic_done[3], BuildTownDisplayName(FindNearestTownIndex(army.x >> 5, army.y >> 5)));
             return std::string(word);
         }},
        {"white, no army", 5, [] { g_lair_or_monster_slots[7].creature_type = -1; }, [] { return std::string(g_adv_worldmagic_nothing[1]); }},
    };
    for (const Case& c : cases) {
        c.set_up();
        const int before = g_amulet_inventory[c.colour - 1];
        const Heard heard = use(c.colour);
        EXPECT_EQ(g_amulet_inventory[c.colour - 1], before - 1) << c.what;
        shown_over_the_world(heard, c.word(), c.what);
        EXPECT_NE(catalogue::find_text(heard.look, g_adv_worldmagic_spent), nullptr) << c.what << ": the use took the amulet without a word";
        // What follows in the same frame (a town at the new place opens at once) stands over the strip as it is.
        const catalogue::Look after = catalogue::look_at_screen_dc(global_main_hdc);
        const TextSeen* gold = catalogue::find_text(after, "1234");
        EXPECT_TRUE(gold != nullptr && gold->seen == gold->reference) << c.what << ": the strip is bare after the use";
        // The next use starts from the world screen as the frame loop draws it.
        g_world_scene_reveal_effect_pending = 0;
        RenderAdventureWorldScene(g_world_player_x, g_world_player_y, 1);
    }
}

// At the easiest level an amulet stays three times in four: a use says that the amulet is gone exactly when it is.
TEST_F(AmuletWords, TheWordSaysTheAmuletIsUsedUpExactlyWhenItIs)
{
    g_valdrenne_difficulty = 0;
    g_amulet_inventory[2] = 40;
    int spent = 0, kept = 0;
    for (int i = 0; i < 16; ++i) {
        const int before = g_amulet_inventory[2];
        const Heard heard = use(3);
        ASSERT_TRUE(heard.asked) << "the green amulet says what it did";
        const bool said = heard.message.find(g_adv_worldmagic_spent) != std::string::npos;
        const bool gone = g_amulet_inventory[2] == before - 1;
        EXPECT_EQ(said, gone) << "use " << i << ": \"" << heard.message << "\"";
        (gone ? spent : kept) += 1;
    }
    EXPECT_GT(spent, 0);
    EXPECT_GT(kept, 0);
}

}  // namespace
