// The encounters' small services and the clue screens' rules: the status text of the quest and of the next duel's
// bonuses, the victory log, the dungeons' board mark, the sex of the player's figure, a card's place on the screen,
// and the clue list's entries, paging and pointer, the rule lines, directions and the castle's guardian level. The
// texts are the adventure strings the generator writes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adventure/adventure_card_drawing.h"
#include "adventure/adventure_text_files.h"
#include "adventure/adventure_ui.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/encounter_utilities.h"
#include "adventure/world_panels.h"
#include "adventure/world_records.h"
#include "data/carddata.h"
#include "data/global_state.h"
#include "data/global_strings.h"
#include "duel/duel_handoff.h"
#include "duel/duel_main_phase.h"
#include "support/test_support.h"
#include "win32/text_copy.h"

namespace {

class EncounterServices : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        texts_ = new vtest::TempDir();
        ASSERT_TRUE(vtest::generate_data(texts_->path(), "text"));
        valdrenne_copy_cut(global_base_directory, sizeof global_base_directory, texts_->path().c_str());
        LoadAdvStringsFile("AdvStrings.txt");
    }
    static void TearDownTestSuite()
    {
        delete texts_;
        texts_ = nullptr;
    }
    static inline vtest::TempDir* texts_ = nullptr;
    void SetUp() override
    {
        for (LairMonsterSlot& s : g_lair_or_monster_slots) s = LairMonsterSlot{-1, 0, 0, 0, 0, 0, {}, 0};
        for (TownSlot& t : g_town_slots) std::memset(&t, -1, sizeof t);
        g_next_duel_card_id = -1;
        g_next_duel_life_delta = 0;
        g_current_quest_destination = -1;
        g_current_quest_type = 0;
        g_reveal_all_world_info = 0;
        std::memset(g_duel_victory_log, 0, sizeof g_duel_victory_log);
        for (int32_t& e : deck) e = -1;
    }
    static std::string status()
    {
        BuildQuestStatusMessage();
        return g_quest_status_message;
    }
    static std::string line(int n) { return AdvLine(g_adv_queststatus, n); }
};

TEST_F(EncounterServices, TheStatusTextNamesTheNextDuelsBonuses)
{
    ASSERT_FALSE(line(1).empty()) << "the adventure strings are loaded";
    EXPECT_EQ(status(), "");
    // The life promised is one figure: an older game's life bonus kept in the card slot counts with the rest.
    g_next_duel_card_id = 3;
    g_next_duel_life_delta = -2;
    char one[64], less[64];
    std::snprintf(one, sizeof one, line(2).c_str(), 1);
    EXPECT_EQ(status(), line(1) + one + "\n\n");
    g_next_duel_card_id = -1;
    g_next_duel_life_delta = -2;
    std::snprintf(less, sizeof less, line(3).c_str(), 2);
    EXPECT_EQ(status(), line(1) + less + "\n\n");
    g_next_duel_card_id = 0;
    g_next_duel_life_delta = 0;
    EXPECT_EQ(status(), line(1) + line(4) + "\n\n");
    g_next_duel_card_id = 20;
    EXPECT_EQ(status(), line(1) + " " + global_cards_data[20].short_name + "\n\n") << "the card apart from the heading";
}

TEST_F(EncounterServices, TheStatusTextFollowsTheQuest)
{
    ASSERT_FALSE(line(10).empty()) << "the adventure strings are loaded";
    TownSlot& town = g_town_slots[5];
    std::memset(&town, 0, sizeof town);
    town.kind = 2;
    town.tile_x = g_world_player_x / 32 + 10;
    town.tile_y = g_world_player_y / 32 - 10;
    g_current_quest_destination = 5;
    char name[128];
    valdrenne_copy_cut(name, sizeof name, BuildTownDisplayName(5));
    char where[256];

    // Reach a town: the plain line, then the way to it.
    g_current_quest_type = 0;
    g_current_quest_data = -1;
    std::snprintf(where, sizeof where, line(12).c_str(), name);
    EXPECT_EQ(status(), line(10) + "\n" + where + "\n");
    // The quadrant the wise man told: its own line.
    g_current_quest_data = GetRelativeWorldQuadrant(town.tile_x, town.tile_y);
    std::snprintf(where, sizeof where, line(14 + g_current_quest_data).c_str(), name);
    EXPECT_EQ(status(), line(10) + "\n" + where + "\n");
    // A creature to beat: its name only.
    g_current_quest_type = -3;
    char beat[256];
    std::snprintf(beat, sizeof beat, line(24).c_str(), BuildCreatureNameWithArticle(3));
    EXPECT_NE(status().find(beat), std::string::npos);
    // A card still to find replaces the whole text.
    g_current_quest_type = 1;
    g_current_quest_color = 2;
    EXPECT_EQ(status().rfind(line(18).substr(0, 5), 0), 0u) << status();
    // With every world secret revealed, nothing about the quest.
    g_reveal_all_world_info = 1;
    EXPECT_EQ(status(), "");
}

// A creature quest is given by the town that wants the creature beaten: a village rewards it with amulets of the
// quest's colour, a city with a card it describes. The panel names the reward the wise man promised.
TEST_F(EncounterServices, TheStatusTextNamesTheRewardTheWiseManPromised)
{
    const struct {
        int kind;
        int colour;
    } cases[] = {{1, 2}, {1, 5}, {2, 2}, {3, 4}};
    for (const auto& c : cases) {
        TownSlot& town = g_town_slots[7];
        std::memset(&town, 0, sizeof town);
        town.kind = c.kind;
        town.tile_x = g_world_player_x / 32 + 4;
        town.tile_y = g_world_player_y / 32 + 4;
        g_current_quest_destination = 7;
        g_current_quest_type = -3;
        g_current_quest_color = c.colour;
        const std::string reward = c.kind < 2 ? std::string(g_adv_amuletnames[c.colour]) : GetTownCardDescription(7);
        ASSERT_FALSE(reward.empty());
        const std::string text = status();
        EXPECT_EQ(text.rfind(reward, 0), 0u) << "a town of kind " << c.kind << ", colour " << c.colour << ": the panel reads \""
                                             << text << "\", the wise man promised " << reward;
        if (c.kind < 2) {
            EXPECT_EQ(text.find("card"), std::string::npos) << "a village gives no card: " << text;
        }
    }
}

TEST_F(EncounterServices, TheVictoryLogStopsWhenFull)
{
    AppendDuelVictoryLogEntry(3, 2);
    AppendDuelVictoryLogEntry(12, 5);
    EXPECT_EQ(g_duel_victory_log[0], 0x23);
    EXPECT_EQ(g_duel_victory_log[1], 0x5C);
    EXPECT_EQ(CountDuelVictories(), 2);
    EXPECT_EQ(CountDuelVictoriesOver(2, 3), 1);
    std::memset(g_duel_victory_log, 0x11, sizeof g_duel_victory_log);
    AppendDuelVictoryLogEntry(3, 2);
    EXPECT_EQ(CountDuelVictories(), DUEL_VICTORY_LOG_BYTES);
    EXPECT_EQ(CountDuelVictoriesOver(2, 3), 0) << "a full log records nothing more";
}

TEST_F(EncounterServices, TheBoardMarkGoesOneTimeInThreeAndNothingElse)
{
    for (CastleDungeonSlot& s : g_castle_dungeon_slots) s.rules = 0x200 | 0x13;
    int cleared = 0;
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(RandomlyClearDungeonRuleFlag(), 0);
        for (CastleDungeonSlot& s : g_castle_dungeon_slots) {
            EXPECT_EQ(s.rules & 0x13, 0x13);
            cleared += (s.rules & 0x200) == 0;
            s.rules |= 0x200;
        }
    }
    EXPECT_GT(cleared, 4);
    EXPECT_LT(cleared, 40);
}

TEST_F(EncounterServices, TheFiguresSexByItsNumber)
{
    const int female[14] = {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1};
    for (int n = 0; n < 14; ++n) {
        g_player_is_male = n;
        EXPECT_EQ(IsPlayerAvatarFemale(), female[n]) << n;
    }
    g_player_is_male = 14;
    EXPECT_EQ(IsPlayerAvatarFemale(), 0);
    g_player_is_male = -1;
    EXPECT_EQ(IsPlayerAvatarFemale(), 0);
}

TEST_F(EncounterServices, AFullCardBelowRow128IsDrawnAtRow127)
{
    int r[4];
    AdventureCardScreenRect(10, 130, 80, 112, 1, r);
    EXPECT_EQ(r[1], 127 * global_screen_height / 240);
    AdventureCardScreenRect(10, 128, 80, 112, 1, r);
    EXPECT_EQ(r[1], 128 * global_screen_height / 240);
    AdventureCardScreenRect(10, 200, 48, 48, 0, r);
    EXPECT_EQ(r[1], 200 * global_screen_height / 240) << "small cards stay where asked";
    EXPECT_EQ(r[2] - r[0], 48 * global_screen_width / 320);
}

TEST_F(EncounterServices, TheClueListShowsKnownPlacesAndPagesByARow)
{
    for (CastleDungeonSlot& s : g_castle_dungeon_slots) {
        std::memset(&s, 0, sizeof s);
        for (int32_t& c : s.reward_cards) c = -1;
    }
    int slots[WORLD_CASTLE_DUNGEON_SLOTS];
    EXPECT_EQ(ListKnownCastleDungeonSlots(slots), 0) << "no clue, no entry";
    g_castle_dungeon_slots[2].clue_bits = 4;   // a castle: listed whatever it holds
    g_castle_dungeon_slots[7].clue_bits = 1;   // a dungeon without its treasure: not listed
    g_castle_dungeon_slots[9].clue_bits = 2;
    g_castle_dungeon_slots[9].reward_cards[0] = 40;
    ASSERT_EQ(ListKnownCastleDungeonSlots(slots), 2);
    EXPECT_EQ(slots[0], 2);
    EXPECT_EQ(slots[1], 9);
    g_reveal_all_world_info = 1;
    EXPECT_EQ(ListKnownCastleDungeonSlots(slots), 6) << "the castles and the dungeon with a treasure";

    const struct {
        int n, top, step, moved;
    } moves[] = {{13, 0, 2, 2}, {13, 2, 2, 2}, {14, 2, 2, 4}, {14, 4, 2, 4}, {14, 4, -2, 2}, {14, 0, -2, 0}, {12, 0, 2, 2}};
    for (const auto& m : moves) EXPECT_EQ(MoveClueListTop(m.top, m.step, m.n), m.moved) << m.n << "/" << m.top << "/" << m.step;

    const struct {
        int x, y, entry;
    } points[] = {{100, 80, 0}, {400, 80, 1}, {100, 140, 2}, {400, 140, 3}, {100, 440, 10}, {340, 80, -1}, {100, 60, -1}, {100, 450, -1}};
    for (const auto& p : points) EXPECT_EQ(ClueListEntryAt(p.x, p.y), p.entry) << p.x << "," << p.y;
}

TEST_F(EncounterServices, TheDetailsRuleLinesDirectionsAndGuardianLevel)
{
    int lines[8];
    const struct {
        int rules, opening;
        std::vector<int> shown;
    } rules[] = {{0x03, -1, {17, 18}}, {0, -1, {20}}, {0, 400, {19}}, {0x10 | 0x40 | 0x80, -1, {13, 15, 16}}, {0x01, 12, {17, 23, 19}}};
    for (const auto& r : rules) {
        const int n = CastleDungeonRuleLines(r.rules, r.opening, lines);
        EXPECT_EQ(std::vector<int>(lines, lines + n), r.shown) << std::hex << r.rules;
    }
    const struct {
        int tx, ty, px, py, d;
    } directions[] = {{1, 1, 5, 5, 1}, {9, 1, 5, 5, 2}, {1, 9, 5, 5, 0}, {9, 9, 5, 5, 3}, {5, 5, 5, 5, 3}};
    for (const auto& d : directions) EXPECT_EQ(ClueDirectionIndex(d.tx, d.ty, d.px, d.py), d.d);
    EXPECT_EQ(CastleGuardianLevel((1 << 2) | (1 << 4)), 0x83) << "two defeated wizards";
    EXPECT_EQ(CastleGuardianLevel(0), 0x81);
}

}  // namespace
