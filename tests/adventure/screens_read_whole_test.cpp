// Adventure screens whose texts must read whole where a player meets them: each screen is reached in the program's
// own code on a generated world with the shipped texts and pictures, the record of drawn text takes what the screen
// shows, and the test checks that every text lies where it belongs (inside its field, tag or panel, clear of the
// pictures beside it) and that nothing covers it.
#include "screen_state_kit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adventure/adventure_text_files.h"
#include "adventure/card_browser.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/world_panels.h"
#include "support/screen_catalogue.h"
#include "support/text_checks.h"

namespace {

using namespace loctest;

std::string describe(const RECT& r)
{
    return textcheck::describe(r);
}

// The texts of the screen as the code under test left it, taken while the screen waits for its input.
class ReadWhole : public ScreenStateTest {
protected:
    void SetUp() override
    {
        ScreenStateTest::SetUp();
        valdrenne_text_record_start();
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        ScreenStateTest::TearDown();
    }
    void look_now(catalogue::Look* look)
    {
        script().call([look] { *look = catalogue::look_at_screen_dc(global_main_hdc); });
    }
    // Every fault the record's checks find on the screen, one line each.
    static std::string faults_of(const std::string& screen, const std::vector<TextSeen>& texts)
    {
        std::string out;
        for (const textcheck::Fault& f : textcheck::check_texts(screen, texts)) out += f.message + "\n";
        return out;
    }
    // The longest name of the opening cards the generated world gave its places.
    static int longest_opening_card()
    {
        int card = -1;
        for (const CastleDungeonSlot& place : g_castle_dungeon_slots) {
            const int row = place.opening_card != -1 ? FindCardIndexByCsvid(place.opening_card) : -1;
            if (row >= 0 && (card < 0 || std::strlen(global_cards_data[row].short_name) > std::strlen(global_cards_data[card].short_name)))
                card = row;
        }
        return card;
    }
};

// ---- the clue screen ----------------------------------------------------------------------------------------------

// A dungeon with every clue known, its longest rules and the longest starting card: each line stands whole on the
// dark panel, left of the framed view of the land around the place (drawn after the lines, it hid their ends).
TEST_F(ReadWhole, TheClueLinesStandLeftOfTheLandsView)
{
    const int slot = 5;
    CastleDungeonSlot& place = g_castle_dungeon_slots[slot];
    const int card = longest_opening_card();
    ASSERT_GE(card, 0);
    place.clue_bits = 0x07;
    place.rules = 0x01 | 0x10 | 0x40 | 0x80;
    place.opening_card = global_cards_data[card].card_id;
    catalogue::Look look;
    script().wait(5);
    look_now(&look);
    script().key(' ');
    ShowDungeonClueDetailScreen(slot);
    ASSERT_FALSE(look.texts.empty());
    catalogue::keep("adventure", "read_whole_clue_detail", look);
    // The view's frame, as the screen draws it; the reward cards stand below it, fanned as the screen lays them.
    const int view_left = S(244) + 10, view_bottom = S(12) + 10 + S(225) - 24;
    std::vector<TextSeen> lines;
    for (const TextSeen& t : look.texts)
        if (t.ink.top < view_bottom) lines.push_back(t);
    EXPECT_EQ(faults_of("clue detail", lines), "");
    for (const TextSeen& t : lines) {
        EXPECT_LT(t.ink.right, view_left) << "\"" << t.text << "\" ink " << describe(t.ink) << " runs under the land's view";
    }
    EXPECT_GE(lines.size(), 8u) << textcheck::describe(look.texts);
}

// ---- the quest panel ------------------------------------------------------------------------------------------------

// A siege, a bonus for the next duel and a task at once: the panel's lines stand apart from each other and off the
// edges of its dark field (they ran from its top edge to its bottom edge, touching each other).
TEST_F(ReadWhole, TheQuestPanelsLinesStandApartInsideItsField)
{
    // The army's leader: the creature of the longest name among those with an article, as a siege may send.
    int leader = -1;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type) {
        const MonsterDefinition& d = g_valdrenne_monster_definitions[type];
        if (d.article[0] != '\0' && d.tier > 0 && d.tier <= 16 && (leader < 0 || std::strlen(d.name) > std::strlen(g_valdrenne_monster_definitions[leader].name)))
            leader = type;
    }
    ASSERT_GT(leader, 0);
    const int city = town_of_kind(2);
    ASSERT_GE(city, 0);
    const TownSlot& target = g_town_slots[city];
    g_lair_or_monster_slots[7] = LairMonsterSlot{leader, target.tile_x * 32 + 16, target.tile_y * 32 + 16, 4, 0, 0, {}, 0};
    g_current_quest_destination = city;
    g_current_quest_type = 2;
    g_current_quest_color = 3;
    g_current_quest_deadline = g_quest_restock_timer + 40;
    g_next_duel_life_delta = 2;
    RefreshAdventureInterfaceLayout();
    DrawAdventureInterfaceLayout(1);
    const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
    g_current_quest_destination = -1;
    g_next_duel_life_delta = 0;
    g_lair_or_monster_slots[7].creature_type = -1;
    catalogue::keep("adventure", "read_whole_quest_panel", look);
    // The panel's dark field, in the picture's design units; the lines keep 2 pixels off its top and bottom edges.
    const RECT field{S(403 + 38), S(329 + 5), S(403 + 38 + 176), S(329 + 5 + 87)};
    std::vector<TextSeen> lines;
    for (const TextSeen& t : look.texts)
        if (t.ink.left >= field.left && t.ink.right <= field.right && t.ink.top >= field.top - 4 && t.ink.bottom <= field.bottom + 4)
            lines.push_back(t);
    ASSERT_GE(lines.size(), 5u) << textcheck::describe(look.texts);
    EXPECT_EQ(faults_of("quest panel", lines), "");
    for (const TextSeen& t : lines) {
        EXPECT_GE(t.ink.top, field.top + 2) << "\"" << t.text << "\" " << describe(t.ink) << " touches the field's top " << describe(field);
        EXPECT_LE(t.ink.bottom, field.bottom - 2) << "\"" << t.text << "\" " << describe(t.ink) << " touches the field's bottom " << describe(field);
    }
    // Lines apart: a pixel row of paper between one line's ink and the next's.
    std::vector<RECT> boxes;
    for (const TextSeen& t : lines) boxes.push_back(t.ink);
    std::sort(boxes.begin(), boxes.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    for (size_t k = 1; k < boxes.size(); ++k)
        EXPECT_GT(boxes[k].top, boxes[k - 1].bottom) << describe(boxes[k - 1]) << " and " << describe(boxes[k]) << " touch";
}

// ---- the card browser -------------------------------------------------------------------------------------------------

// A card the player owns shows how many copies beside its name, apart from it: "Fenmoor Thrall-1" read as a name.
TEST_F(ReadWhole, TheCardBrowserShowsTheOwnedCountApartFromTheName)
{
    const int colour = 3;
    int listed[2048];
    const int n = BuildCardBrowserList(colour, 1, 1 << colour, 0, listed, 2048);
    ASSERT_GT(n, 2);
    for (int32_t& e : deck) e = -1;
    const int owned = listed[1];
    AddCardToDeckSorted(owned);
    AddCardToDeckSorted(owned);
    catalogue::Look look;
    script().wait(5);
    look_now(&look);
    script().key(0x011B);  // Done
    RunCardBrowser("Browse", 1 << colour, -1, 1, 1);
    catalogue::keep("adventure", "read_whole_card_browser", look);
    const std::string name = global_cards_data[owned].short_name;
    const TextSeen* shown = nullptr;
    for (const TextSeen& t : look.texts)
        if (t.text.rfind(name, 0) == 0) shown = &t;
    ASSERT_NE(shown, nullptr) << name << " is not listed:\n" << textcheck::describe(look.texts);
    EXPECT_EQ(shown->text, name + " (2)") << "the count stands apart from the name";
    // A card not owned shows its name alone.
    const std::string other = global_cards_data[listed[0]].short_name;
    bool alone = false;
    for (const TextSeen& t : look.texts) alone |= t.text == other;
    EXPECT_TRUE(alone) << other << ":\n" << textcheck::describe(look.texts);
}

}  // namespace
