// The adventure's text builders (town names from their two halves, quest names, wanted cards, card classes,
// creature names, directions) and the quest panel's deadline.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_text_files.h"
#include "adventure/card_browser.h"
#include "adventure/world_interface.h"
#include "adventure/world_panels.h"
#include "adventure/encounter_utilities.h"
#include "adventure_fixture.h"
#include "data/carddata.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(advtest::kAdventureFamilies);

namespace {

using namespace advtest;

class WorldTexts : public AdventureTest {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(LoadAdvStringsFile("AdvStrings.txt"), 1);
        LoadOpeningMenuSpriteResources();
    }
    void SetUp() override
    {
        AdventureTest::SetUp();
        for (TownSlot& t : g_town_slots) t.kind = -1;
    }
};

TEST_F(WorldTexts, TownNamesJoinAFirstAndASecondHalf)
{
    g_town_slots[8].kind = 2;
    g_town_slots[127].kind = 3;
    g_town_slots[9].kind = 1;
    EXPECT_EQ(std::string(BuildTownDisplayName(8)), std::string(g_adv_citynames_firsthalf[1]) + g_adv_citynames_secondhalf[8]);
    EXPECT_EQ(std::string(BuildTownDisplayName(127)), std::string(g_adv_citynames_firsthalf[15]) + g_adv_citynames_secondhalf[15]);
    const std::string village = BuildTownDisplayName(9);
    EXPECT_NE(village.find(g_adv_citynames_firsthalf[1]), std::string::npos);
    EXPECT_EQ(village.find(g_adv_citynames_secondhalf[9]), std::string::npos) << "a village shows its first half only";
    EXPECT_EQ(std::string(BuildTownDisplayName(-4)), BuildTownDisplayName(0)) << "a negative slot reads as slot 0";
    // Quest names: a village that is not the destination is nameless; a wizard's town is its castle.
    EXPECT_STREQ(BuildQuestLocationName(9, 3, 1), g_adv_cityname_village);
    EXPECT_EQ(std::string(BuildQuestLocationName(9, 9, 1)), village);
    g_town_slots[20].kind = 4;
    EXPECT_STREQ(BuildQuestLocationName(20, 3, 2), g_adv_cityname_manacastle[2]);
}

TEST_F(WorldTexts, WantedCardsClassesAndCreatures)
{
    g_town_slots[5].kind = 2;
    g_town_slots[5].wanted = 0x0700;
    EXPECT_STREQ(GetTownCardDescription(5), g_adv_citycardtext[42 + 6]) << "class 7 reads as 6";
    g_town_slots[5].wanted = 0x0200 | 8;  // class 2 of green
    EXPECT_STREQ(GetTownCardDescription(5), g_adv_citycardtext[2 + 7 * 3]);
    const int bits[9] = {1, 2, 4, 8, 16, 32, 64, 66, 128};
    for (int i = 0; i < 9; ++i) EXPECT_STREQ(GetQuestCardClassName(bits[i]), g_adv_cardclassnames[i]) << bits[i];
    EXPECT_STREQ(GetQuestCardClassName(3), "");
}

// What a town wants, as its description words it, is what the card browser that the town's offer and quest open lists:
// a class names the one type every listed card has; a colour alone names no type, as the cards of every type are
// listed.
TEST_F(WorldTexts, AWantedCardsWordsNameWhatItsBrowserLists)
{
    const struct {
        int wanted;
        const char* word;  // the word the description holds
        int types;         // what every card the browser lists is (0: no one type)
    } cases[] = {
        {0x0100, "land", CARD_TYPE_LAND},
        {0x0200, "creature", CARD_TYPE_CREATURE},
        {0x0300, "enchantment", CARD_TYPE_ENCHANTMENT},
        {0x0400, "sorcery", CARD_TYPE_SORCERY},
        {0x0500, "instant", CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT},
        {1 << 2, "blue", 0},
        {1 << 5, "white", 0},
        {0x01, "plain", 0},
    };
    const char* const type_words[] = {"land", "creature", "enchantment", "sorcery", "instant", "artifact"};
    for (const auto& c : cases) {
        g_town_slots[5].kind = 2;
        g_town_slots[5].wanted = c.wanted;
        const std::string said = GetTownCardDescription(5);
        SCOPED_TRACE(said);
        EXPECT_NE(said.find(c.word), std::string::npos);
        if (c.types == 0) {
            for (const char* word : type_words) EXPECT_EQ(said.find(word), std::string::npos) << "a colour alone names no type";
        }
        // The browser as the offer opens it: the town's colour as the caller's mask, its class less one as the type.
        const int colours = c.wanted & 0xFF, type = (c.wanted >> 8) - 1;
        const int fixed = type < 0 ? 0 : type == 4 ? CARD_TYPE_INSTANT | CARD_TYPE_INTERRUPT : 1 << type;
        int colour = 1;
        for (int k = 0; k <= 5; ++k)
            if (colours == 1 << k) colour = k;
        const int row = fixed != 0 ? CardBrowserRowForFixedType(colour, fixed) : CARD_BROWSER_CREATURE_ROW;
        std::vector<int> list(CARD_FIXED_ROWS);
        const int n = BuildCardBrowserList(colour, row, colours, fixed, list.data(), static_cast<int>(list.size()));
        EXPECT_GT(n, 0) << "the browser lists the cards the town wants";
        for (int i = 0; i < n && c.types != 0; ++i)
            EXPECT_NE(global_cards_data[list[i]].type & c.types, 0) << global_cards_data[list[i]].short_name;
    }
}

// Every creature of the shipped texts as a sentence names it: its article, a space, its name ("a Hearth Dragon",
// never "aHearth Dragon"), or its name alone where it has no article.
TEST_F(WorldTexts, ACreaturesNameReadsWithItsArticleAsAWordOfItsOwn)
{
    int with_article = 0;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        if (d.name[0] == '\0') continue;
        const std::string article = d.article, name = d.name, built = BuildCreatureNameWithArticle(type);
        if (article.empty()) {
            EXPECT_EQ(built, name) << type;
            continue;
        }
        ++with_article;
        EXPECT_EQ(built, article + " " + name) << type;
    }
    EXPECT_GT(with_article, 40) << "the shipped texts give nearly every creature an article";
    EXPECT_STREQ(BuildCreatureNameWithArticle(WORLD_CREATURE_TYPES), "");
}

TEST_F(WorldTexts, DirectionsAndTheNearestTown)
{
    g_world_player_x = 10 * 32 + 5;
    g_world_player_y = 10 * 32 + 5;
    EXPECT_EQ(GetRelativeWorldQuadrant(11, 11), 1);
    EXPECT_EQ(GetRelativeWorldQuadrant(10, 11), 2);
    EXPECT_EQ(GetRelativeWorldQuadrant(10, 10), 3);
    EXPECT_EQ(GetRelativeWorldQuadrant(11, 10), 0);
    EXPECT_EQ(FindNearestTownIndex(10, 10), -1);
    g_town_slots[40] = TownSlot{2, 12, 10, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    g_town_slots[30] = TownSlot{1, 8, 10, 0, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    EXPECT_EQ(FindNearestTownIndex(10, 10), 30) << "a tie goes to the lower slot";
    EXPECT_EQ(FindNearestTownIndex(12, 11), 40);
}

TEST_F(WorldTexts, AQuestFailsAtTheFirstPanelDrawOnItsDeadline)
{
    g_town_slots[12] = TownSlot{2, 20, 20, 8, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    g_town_slots[13] = TownSlot{3, 25, 20, 8, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    g_current_quest_destination = 13;
    g_current_quest_giver_town_index = 12;
    g_current_quest_type = 0;
    g_current_quest_deadline = 40;
    g_quest_restock_timer = 39;
    g_journal_entry_count = 0;
    DrawAdventureQuestStatusPanel(1);
    EXPECT_EQ(g_current_quest_destination, 13) << "a day left";
    EXPECT_GT(count_pixels(620, 540, 1000, 720, light_ink), 50) << "the quest's text in the panel";
    g_quest_restock_timer = 40;
    g_text_menu_abort_requested = 1;  // the failure's message box is answered at once
    DrawAdventureQuestStatusPanel(1);
    EXPECT_EQ(g_text_menu_abort_requested, 0) << "the failure was told";
    EXPECT_EQ(g_current_quest_destination, -1);
    EXPECT_NE(g_town_slots[12].flags & 0x04, 0) << "the giver offers no more quests";
    ASSERT_EQ(g_journal_entry_count, 1);
    EXPECT_EQ(g_journal_entries[0].kind, 17);
}

// The quest panel as a player reads it: a creature still to hunt is named; once it is beaten the panel says the task
// is done and the way back to the town that gave it (the quadrant the wise man named, while the town lies there).
TEST_F(WorldTexts, TheQuestPanelSaysTheHuntIsDoneAndTheWayBack)
{
    g_town_slots[13] = TownSlot{1, g_world_player_x / 32 + 6, g_world_player_y / 32 + 6, 8, 0, 0, {}, {}, {}, 0, 0, 0, 0};
    for (LairMonsterSlot& m : g_lair_or_monster_slots) m.creature_type = -1;  // no army's line before the quest's
    const std::string town = BuildTownDisplayName(13);
    const int quadrant = GetRelativeWorldQuadrant(g_town_slots[13].tile_x, g_town_slots[13].tile_y);
    const auto formatted = [](int line, const std::string& value) {
        char text[256];
        std::snprintf(text, sizeof text, AdvLine(g_adv_queststatus, line), value.c_str());
        return std::string(text);
    };
    const std::string hunt = formatted(24, BuildCreatureNameWithArticle(3));
    const std::string done = AdvLine(g_adv_queststatus, kQuestDoneLine);
    const struct {
        const char* what;
        int type;
        int told_quadrant;
        std::vector<std::string> said, unsaid;
    } cases[] = {
        {"the creature still to hunt", -3, -1, {hunt}, {done}},
        {"the creature beaten", -103, -1, {done, formatted(11, town)}, {hunt}},
        {"the creature beaten, the town's quadrant told", -103, quadrant, {done, formatted(14 + quadrant, town)}, {hunt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_current_quest_destination = 13;
        g_current_quest_type = c.type;
        g_current_quest_color = 2;
        g_current_quest_data = c.told_quadrant;
        g_current_quest_deadline = 1000;
        g_quest_restock_timer = 0;
        valdrenne_text_record_start();
        DrawAdventureQuestStatusPanel(1);
        const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
        valdrenne_text_record_stop();
        // The panel's lines, a line's end read as a blank.
        std::string read;
        for (const TextSeen& t : look.texts)
            if (t.seen > 0) read += t.text + " ";
        for (const std::string& text : c.said) EXPECT_NE(read.find(text), std::string::npos) << "\"" << text << "\" in: " << read;
        for (const std::string& text : c.unsaid) EXPECT_EQ(read.find(text), std::string::npos) << "\"" << text << "\" in: " << read;
        // The encounter's quest board says the same.
        BuildQuestStatusMessage();
        const std::string board = g_quest_status_message;
        for (const std::string& text : c.said) EXPECT_NE(board.find(text), std::string::npos) << "\"" << text << "\" on the board: " << board;
        for (const std::string& text : c.unsaid) EXPECT_EQ(board.find(text), std::string::npos) << "\"" << text << "\" on the board: " << board;
    }
    g_current_quest_destination = -1;
}

}  // namespace
