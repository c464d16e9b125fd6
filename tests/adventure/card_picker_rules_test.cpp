// Which way show_deck answers (the computer's recorded pick, the human's pick during the computer's search, the
// picker outside a duel) and the icons the adventure picker lays out: one a run of equal entries, rows that overlap
// in long lists, the later of two overlapping icons under the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "adventure/adventureListPicker.h"
#include "cards/instants_shared_spells.h"
#include "duel/duel_ai_support.h"
#include "duel/duel_card_state.h"
#include "duel/duel_globals.h"

namespace {

TEST(CardPickerIcons, ARunOfEqualEntriesIsOneIconAndEmptyEntriesAreSkipped)
{
    const struct {
        const char* name;
        std::vector<int> entries;
        std::vector<int> first_of_runs;
    } cases[] = {
        {"ten copies of one card", std::vector<int>(10, 77), {0}},
        {"equal cards apart", {77, 80, 77}, {0, 1, 2}},
        {"empty entries anywhere", {-1, 77, -1, 77, 80}, {1, 3, 4}},
        {"flag bits tell entries apart", {77, 77 | 0x4000, 77 | 0x4000}, {0, 1}},
        {"nothing", {-1, -1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardPickerIcon icons[CARD_PICKER_MOST_ENTRIES];
        const int n = LayOutCardPickerIcons(c.entries.data(), static_cast<int>(c.entries.size()), icons);
        ASSERT_EQ(n, static_cast<int>(c.first_of_runs.size()));
        for (int k = 0; k < n; ++k) EXPECT_EQ(icons[k].entry, c.first_of_runs[static_cast<size_t>(k)]);
    }
}

TEST(CardPickerIcons, RowsStepBy84UntilTenIconsThenOverlapAndTheLaterIconWins)
{
    const struct {
        int icons, step;
    } steps[] = {{1, 84}, {5, 84}, {6, 84}, {10, 84}, {11, 42}, {15, 42}, {16, 28}, {21, 21}, {26, 16}};
    for (const auto& s : steps) EXPECT_EQ(CardPickerRowStep(s.icons), s.step) << s.icons << " icons";

    std::vector<int> entries;
    for (int i = 0; i < 11; ++i) entries.push_back(100 + i);
    CardPickerIcon icons[CARD_PICKER_MOST_ENTRIES];
    const int n = LayOutCardPickerIcons(entries.data(), 11, icons);
    ASSERT_EQ(n, 11);
    EXPECT_EQ(icons[0].x, 100);
    EXPECT_EQ(icons[3].x, 268);
    EXPECT_EQ(icons[4].y, 16 + 42);
    // Icon 0 spans rows 16-63 and icon 4 rows 58-105: a point in both picks icon 4.
    EXPECT_EQ(CardPickerIconAt(icons, n, 110, 60), 4);
    EXPECT_EQ(CardPickerIconAt(icons, n, 110, 20), 0);
    EXPECT_EQ(CardPickerIconAt(icons, n, 90, 20), -1);
    EXPECT_EQ(CardPickerIconAt(icons, n, 148, 20), -1) << "the square's right edge is outside it";
}

int g_picker_calls = 0;
int g_picker_mode = -1;
int g_picker_count = 0;
int fake_picker(const int*, int count, const char*, int mode)
{
    ++g_picker_calls;
    g_picker_mode = mode;
    g_picker_count = count;
    return 2;
}

class ShowDeck : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_active_player = 0;
        g_other_player = 1;
        g_duel_active = 0;
        g_duel_ai_mode_state = 0;
        g_duel_network_state = 0;
        g_ai_action_replay_available = 0;
        g_picker_calls = 0;
        set_adventure_card_picker(fake_picker);
    }
    void TearDown() override
    {
        set_adventure_card_picker(nullptr);
        g_duel_ai_mode_state = 0;
        g_ai_action_replay_available = 0;
    }
};

TEST_F(ShowDeck, OutsideADuelTheHumanGetsTheInstalledPicker)
{
    const int list[4] = {10, 11, 12, 13};
    EXPECT_EQ(show_deck(0, list, 4, "title", 1, ""), 2);
    EXPECT_EQ(g_picker_calls, 1);
    EXPECT_EQ(g_picker_mode, 1);
    EXPECT_EQ(g_picker_count, 4);
    set_adventure_card_picker(nullptr);
    EXPECT_EQ(show_deck(0, list, 4, "title", 1, ""), -1) << "no picker, no pick";
    EXPECT_EQ(show_deck(0, list, 0, "title", 1, ""), -1);
}

TEST_F(ShowDeck, TheComputerPicksAnEntryThatIsNotEmptyAndReplaysItsSearchsPick)
{
    std::vector<int> list(DUEL_ZONE_ENTRIES, -1);
    list[7] = 50;
    list[9] = 51;
    list[30] = 52;
    for (int k = 0; k < 40; ++k) {
        const int index = show_deck(1, list.data(), DUEL_ZONE_ENTRIES, "", 1, "");
        EXPECT_TRUE(index == 7 || index == 9 || index == 30) << index;
    }
    EXPECT_EQ(g_picker_calls, 0) << "the computer is never shown the picker";

    // In the search the pick is recorded; in real play the recorded pick comes back, though a new number is drawn.
    g_duel_ai_mode_state = 1;
    g_recorded_action_count = 0;
    const int searched = show_deck(1, list.data(), DUEL_ZONE_ENTRIES, "", 1, "");
    EXPECT_EQ(g_recorded_action_count, 1);
    save_recorded_ai_actions();
    g_duel_ai_mode_state = 0;
    g_ai_action_replay_available = 1;
    for (int k = 0; k < 5; ++k) {
        g_recorded_action_count = 0;  // the replay reads the kept line from its start
        EXPECT_EQ(show_deck(1, list.data(), DUEL_ZONE_ENTRIES, "", 1, ""), searched);
    }

    // The human's pick during the search is random and leaves no record.
    g_duel_ai_mode_state = 1;
    g_recorded_action_count = 0;
    const int human = show_deck(0, list.data(), DUEL_ZONE_ENTRIES, "", 1, "");
    EXPECT_TRUE(human == 7 || human == 9 || human == 30);
    EXPECT_EQ(g_recorded_action_count, 0);
    EXPECT_EQ(g_picker_calls, 0);
    EXPECT_EQ(show_deck(1, std::vector<int>(10, -1).data(), 10, "", 1, ""), -1) << "no card, no pick";
}

}  // namespace
