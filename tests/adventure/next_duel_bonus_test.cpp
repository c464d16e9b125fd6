// What the next duel's bonus promises holds wherever the player goes before that duel. A bonus brought into a castle
// or dungeon (the lair spirit's five life, a won duel's life, the first turn, a card in play) lasts until a duel is
// played: left without a duel the board gives it back, the board's first duel gets it and spends it, and the board's
// dice give their life beside it rather than replace it. The board's line under its title tells what the next duel
// gets, a card with what it is there for.
#include "location_kit.h"

#include <string>
#include <vector>

#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/visit_screen.h"
#include "data/checked_format.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;

constexpr int kDungeon = 5;

// A card the next duel may start with in play (ids from 6 on; 1-5 are life bonuses).
int card_for_play()
{
    for (int card = 6; card < CARD_FIXED_ROWS; ++card)
        if (AdventureCardName(card)[0] != '\0') return card;
    return -1;
}

class NextDuelBonus : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        g_castle_dungeon_slots[kDungeon].clue_bits = 6;
        g_castle_dungeon_slots[kDungeon].opening_card = -1;
        g_dungeon_life_reward_delta = 0;
        valdrenne_text_record_start();
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        script().reset();
        g_next_duel_card_id = -1;
        g_next_duel_life_delta = 0;
        g_dungeon_life_reward_delta = 0;
        LocationTest::TearDown();
    }

    // The board's line under its title, as the board shows it once the figure stands (the intro closed): the text
    // that begins as the line's format does, empty when none shows.
    static std::string board_line(const catalogue::Look& look)
    {
        const std::string format = AdvTextLine(g_adv_dungeon, 20);
        const std::string lead = format.substr(0, format.find('%'));
        for (const TextSeen& t : look.texts)
            if (t.seen > 0 && t.text.rfind(lead, 0) == 0) return t.text;
        return "";
    }

    // A visit of the dungeon: the intro closed, the board looked at, then (for an event) a step north onto a cell
    // holding it, every text it shows closed, and the board left. Answers the look at the board before the step.
    catalogue::Look visit(int event)
    {
        catalogue::Look board;
        script().wait(300);
        script().key(kEnter);  // the intro
        script().wait(100);
        script().call([&board, event] {
            board = catalogue::look_at_screen_dc(global_main_hdc);
            if (event >= 0)
                g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] =
                    DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | event << 4;
        });
        if (event >= 0) {
            script().key(0x4700);  // north
            for (int k = 0; k < 4; ++k) {
                script().wait(300);
                script().key(kEnter);  // the event's texts
            }
            script().wait(300);
        }
        script().key(kEscape);  // leave
        EnterCastleDungeon(kDungeon);
        script().reset();
        return board;
    }

    // The duel played next, outside the board.
    static void duel_after()
    {
        g_duel_starting_life = -1;
        g_duel_starting_card = -2;
        RunDuelEngine(nullptr, 1);
    }
};

TEST_F(NextDuelBonus, ABonusBroughtThroughABoardWithoutADuelWaitsForTheNextDuelAndTheBoardTellsIt)
{
    const int card = card_for_play();
    ASSERT_GE(card, 6);
    const int towns = CountDuelPoolEligibleTowns();
    const struct {
        const char* what;
        int bonus;           // in the next-duel slot when the board is entered
        int more_life;       // what the next duel gets besides the friendly cities
        int card_after;      // the slot's bonus the next duel finds
        std::string shown;   // a part of the board's line
    } cases[] = {
        {"the lair spirit's five life", 5, 5, -1, "+5"},
        {"a won duel's life", 3, 3, -1, "+3"},
        {"the first turn", 0, 0, 0, AdvTextLine(g_adv_dungeon, 2)},
        {"a card in play", card, 0, card, AdventureCardName(card)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_next_duel_card_id = c.bonus;
        g_next_duel_life_delta = 0;
        const catalogue::Look board = visit(-1);
        ASSERT_TRUE(board.taken);
        const std::string line = board_line(board);
        EXPECT_NE(line.find(c.shown), std::string::npos) << "the board's line: \"" << line << "\"";
        if (c.more_life > 0) {
            char whole[64];
            std::snprintf(whole, sizeof whole, "%d", towns + c.more_life);
            EXPECT_NE(line.find(whole), std::string::npos) << "the next duel's whole life: \"" << line << "\"";
        }
        if (c.bonus >= 6) {
            // The card says what it is there for, not its bare name.
            char meant[256];
            checked_sprintf(meant, sizeof meant, AdvTextLine(g_adv_dungeon, 21), AdventureCardName(card));
            EXPECT_NE(line.find(meant), std::string::npos) << "\"" << line << "\"";
        }
        duel_after();
        EXPECT_EQ(g_duel_starting_life, towns + c.more_life) << "the duel after the board";
        EXPECT_EQ(g_duel_starting_card, c.card_after) << "the duel after the board";
        EXPECT_EQ(g_next_duel_card_id, -1) << "the duel spent the bonus";
        EXPECT_EQ(g_next_duel_life_delta, 0) << "the duel spent the life";
    }
}

TEST_F(NextDuelBonus, TheBoardsFirstDuelSpendsABroughtBonusAndItsDiceGiveLifeBesideIt)
{
    const int card = card_for_play();
    ASSERT_GE(card, 6);
    const int towns = CountDuelPoolEligibleTowns();
    const int creature = DUNGEON_EVENT_CREATURE_FIRST;

    // The spirit's life goes to the board's first duel, and not to the duel after the board.
    g_next_duel_card_id = 5;
    visit(creature);
    EXPECT_EQ(g_duels_fought, 1);
    EXPECT_EQ(g_duel_starting_life, towns + 5) << "the board's duel";
    duel_after();
    EXPECT_EQ(g_duel_starting_life, towns) << "the duel after the board: the bonus was spent";

    // A card in play brought onto the board: the dice give life beside it (never a card in its place), and the life
    // stays on the board while the card, which no duel took, leaves with the player.
    g_next_duel_card_id = card;
    g_next_duel_life_delta = 0;
    catalogue::Look after;
    script().wait(300);
    script().key(kEnter);  // the intro
    script().wait(100);
    script().call([] {
        g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] = DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | DUNGEON_EVENT_DICE << 4;
    });
    script().key(0x4700);  // north, onto the dice
    script().wait(300);
    script().call([&after, card] {
        EXPECT_GT(g_dungeon_life_reward_delta, 0) << "the dice gave life";
        EXPECT_EQ(g_next_duel_card_id, card) << "beside the card brought in";
        after = catalogue::look_at_screen_dc(global_main_hdc);
    });
    script().key(kEnter);  // the dice's message
    script().wait(300);
    script().key(kEscape);
    EnterCastleDungeon(kDungeon);
    script().reset();
    ASSERT_TRUE(after.taken);
    bool named = false;
    for (const TextSeen& t : after.texts) named |= t.seen > 0 && t.text.find(AdventureCardName(card)) != std::string::npos;
    EXPECT_TRUE(named) << "the dice's message names the card the next duel starts with";
    duel_after();
    EXPECT_EQ(g_duel_starting_card, card) << "the card waits for the duel after the board";
    EXPECT_EQ(g_duel_starting_life, towns) << "the dice's life stays on the board";
}

}  // namespace
