// Castles and the end of the game on a generated world: a castle board walked by a robot to its wizard (through
// whatever riddles, dice and creatures stand on the way), the wizard beaten and the three cards of its colour
// chosen; with the other four wizards already down, the end of the game up to its final score and the end of the
// program; the endgame score's figures; a dungeon that moves elsewhere when left; and the next duel's bonus brought
// through a board.
#include <algorithm>
#include <deque>
#include <utility>
#include <vector>
#include <string>

#include "location_kit.h"

#include "../../tools/duel_headless/row_decks.h"
#include "adventure/world_generation.h"
#include "data/card_db.h"

#include "adventure/castle_endgame.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "adventure/visit_screen.h"
#include "data/checked_format.h"
#include "duel/duel_events.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;

struct EndOfProgram {
    int status;
};

// Walks the board's shortest way to the wizard, closes every text and card view with Return, and picks the card
// under the browser's picture with a click; once the music of the ending plays, it looks at the final screen.
class Robot {
public:
    static Robot& get()
    {
        static Robot robot;
        return robot;
    }
    void start()
    {
        *this = Robot();
        script().reset();
        script().call(step);
    }
    bool at_final_screen = false;
    bool board_seen = false;
    int moves = 0;
    // The screens after the wizard's fall that waited for the player (by the text that names each), and whether
    // each said that a click or a key goes on: seen while the record of drawn text runs.
    std::vector<std::pair<std::string, bool>> waits;

private:
    static void step()
    {
        Robot& r = get();
        if (++r.ticks_ < 400000) script().call(step);
        if (r.path_.empty() && !r.planned_) r.plan();
        // The castle's tune marks the wizard's fall: from then on the reward and the end of the game wait, and the
        // card browser leaves a key it does not want in the queue.
        const bool won = g_world_location_music_track_id >= 22 && g_world_location_music_track_id <= 27;
        if ((HasQueuedKeyInput() && !won) || (g_mouse_button_down_mask & 1) != 0) return;
        if (!r.path_.empty() && g_dungeon_player_x == r.path_.front().first && g_dungeon_player_y == r.path_.front().second) {
            r.path_.pop_front();
            r.idle_ = 0;
            ++r.moves;
            if (r.moves == 4 && !r.board_seen) {
                save_screen("castle-board.png");
                r.board_seen = true;
                EXPECT_GT(count_pixels(300, 200, 724, 600, [](Rgb c) { return c.r + c.g + c.b > 120; }), 20000)
                    << "the board's revealed floor";
                EXPECT_GT(count_pixels(380, 0, 644, 50, [](Rgb c) { return c.r > 90 && c.g < 60 && c.b < 60; }), 500)
                    << "the red banner of the board's title";
            }
        }
        if (g_world_location_music_track_id == 27 && !r.at_final_screen) {
            // The ending's tune has started: the final picture reveals itself, then its score waits for a key.
            if (++r.final_wait_ < 4000) return;
            r.at_final_screen = true;
            save_screen("endgame-final.png");
            EXPECT_GT(count_pixels(300, 150, 724, 260, light_ink), 300) << "the final score's text";
        }
        if (++r.idle_ < 40) return;
        r.idle_ = 0;
        r.toggle_ = !r.toggle_;
        if (won && valdrenne_text_record_active()) r.look_at_wait();
        if (r.at_final_screen) {
            // The score and then the statistics screen, which 'd' (its done button) leaves; a click could open one
            // of its pages instead.
            PushQueuedKeyInput('d');
        } else if (r.toggle_ && !won && !r.path_.empty()) {
            PushQueuedKeyInput(key_towards(r.path_.front()));
        } else if (r.toggle_) {
            // The reward: a click on the browser's large card (a click closes any other wait as well).
            g_mouse_x = S(320);
            g_mouse_y = S(200);
            g_mouse_button_released_mask |= 1;
        } else {
            PushQueuedKeyInput(kEnter);
        }
    }
    static int32_t key_towards(std::pair<int, int> cell)
    {
        if (cell.second < g_dungeon_player_y) return 0x4700;
        if (cell.first > g_dungeon_player_x) return 0x4900;
        if (cell.first < g_dungeon_player_x) return 0x4F00;
        return 0x5100;
    }
    void look_at_wait()
    {
        const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
        const std::string go_on = AdvLine(g_adv_encounter_postduel, 33);
        const std::string chosen = AdvTextLine(g_adv_castlewin, 3);
        const std::vector<std::string> screens = {chosen.substr(0, chosen.find('%')), AdvTextLine(g_adv_castlewin, 6),
                                                  AdvTextLine(g_adv_castlewin, 8), AdvTextLine(g_adv_castlewin, 10)};
        bool hint = false;
        for (const TextSeen& t : look.texts) hint |= t.text == go_on && t.seen > t.reference / 2;
        for (const std::string& screen : screens) {
            bool shown = false;
            for (const TextSeen& t : look.texts) shown |= t.seen > 0 && t.text.find(screen) != std::string::npos;
            if (shown && std::find(waits.begin(), waits.end(), std::make_pair(screen, hint)) == waits.end()) waits.emplace_back(screen, hint);
        }
    }
    // The shortest way from the figure to the wizard's cell over open cells.
    void plan()
    {
        int wx = -1, wy = -1;
        for (int x = 0; x < DUNGEON_W; ++x)
            for (int y = 0; y < DUNGEON_H; ++y)
                if (DungeonEventCode(g_dungeon_grid[x][y]) == DUNGEON_EVENT_WIZARD) wx = x, wy = y;
        if (wx < 0) return;
        planned_ = true;
        int from[DUNGEON_W][DUNGEON_H];
        for (auto& column : from)
            for (int& v : column) v = -1;
        std::deque<std::pair<int, int>> queue{{g_dungeon_player_x, g_dungeon_player_y}};
        from[g_dungeon_player_x][g_dungeon_player_y] = -2;
        const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                if (DungeonCellAt(nx, ny) == 0 || from[nx][ny] != -1) continue;
                from[nx][ny] = x * DUNGEON_H + y;
                queue.push_back({nx, ny});
            }
        }
        for (int x = wx, y = wy; from[x][y] >= 0;) {
            path_.push_front({x, y});
            const int back = from[x][y];
            x = back / DUNGEON_H;
            y = back % DUNGEON_H;
        }
    }

    std::deque<std::pair<int, int>> path_;
    bool planned_ = false;
    bool toggle_ = false;
    int idle_ = 0;
    int ticks_ = 0;
    int final_wait_ = 0;
};

class Castle : public LocationTest {
protected:
    void SetUp() override
    {
        LocationTest::SetUp();
        SetEndgameExitFunction([](int status) { throw EndOfProgram{status}; });
        g_valdrenne_difficulty = 0;
    }
    void TearDown() override
    {
        SetEndgameExitFunction(nullptr);
        script().reset();
        LocationTest::TearDown();
    }
    // Each screen after the wizard's fall that waited for a click said that a click or a key goes on.
    static void expect_every_wait_says_how_to_go_on(size_t screens)
    {
        std::vector<std::string> seen;
        for (const auto& [screen, hint] : Robot::get().waits) {
            EXPECT_TRUE(hint) << "\"" << screen << "\" waits for a click and does not say so";
            if (std::find(seen.begin(), seen.end(), screen) == seen.end()) seen.push_back(screen);
        }
        EXPECT_EQ(seen.size(), screens) << "the screens that wait after the wizard's fall";
    }
    static int colour_cards_in_pool(int colour)
    {
        int n = 0;
        for (int32_t e : deck)
            if (e != -1 && (e & CARD_POOL_OUTSIDE_DECK) != 0 && (global_cards_data[e & 0xFFF].colors & (1 << colour)) != 0) ++n;
        return n;
    }
};

TEST_F(Castle, ARobotWalksTheCastleToItsWizardWhoFallsAndGivesThreeCards)
{
    const int slot = 0;  // the black wizard's castle
    const CastleDungeonSlot& castle = g_castle_dungeon_slots[slot];
    const int town = FindTownAtWorldCoordinates(castle.tile_x, castle.tile_y);
    ASSERT_GE(town, 0);
    const int before = colour_cards_in_pool(castle.colour);
    std::vector<uint32_t> flags;
    std::vector<uint8_t> rarities;
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
        flags.push_back(global_cards_data[row].flags);
        rarities.push_back(global_cards_data[row].rarity);
    }
    Robot::get().start();
    valdrenne_text_record_start();
    EnterCastleDungeon(slot);
    valdrenne_text_record_stop();
    script().reset();
    expect_every_wait_says_how_to_go_on(1);
    EXPECT_TRUE(Robot::get().board_seen) << "the walk took at least four steps";
    EXPECT_NE(g_defeated_wizards_bitmap & (1 << castle.colour), 0) << "the wizard is defeated";
    EXPECT_EQ(g_town_slots[town].kind, 5) << "its castle town greets the player from now on";
    EXPECT_EQ(colour_cards_in_pool(castle.colour), before + 3) << "three cards of its colour";
    for (int row = 0; row < CARD_FIXED_ROWS; ++row) {
        EXPECT_EQ(global_cards_data[row].flags, flags[static_cast<size_t>(row)]) << "the choice's marks are cleared: row " << row;
        EXPECT_EQ(global_cards_data[row].rarity, rarities[static_cast<size_t>(row)]) << "and no rarity is left at special: row " << row;
    }
    for (const LairMonsterSlot& m : g_lair_or_monster_slots) {
        if (m.colour == castle.colour) {
            EXPECT_EQ(m.creature_type, -1) << "its creatures are gone";
        }
    }
    EXPECT_EQ(g_graphics_pages[9], nullptr) << "the world map's rows are back in page 2";
    EXPECT_EQ(g_opponent_starting_card_id_1, -1);
    EXPECT_EQ(g_next_duel_card_id, -1);
    EXPECT_GE(g_duels_fought, 1);
    bool noted = false;
    for (int i = 0; i < g_journal_entry_count; ++i)
        noted |= g_journal_entries[i].kind == 2 && g_journal_entries[i].data == (g_castle_defeat_music_ids[slot] | 0x80);
    EXPECT_TRUE(noted) << "the journal notes the wizard's defeat";
}

TEST_F(Castle, TheLastWizardsFallEndsTheGameWithTheFinalDuelAndItsScore)
{
    const int slot = 4;  // the white wizard's castle, the last one standing
    g_defeated_wizards_bitmap = 62 & ~(1 << 5);
    for (int i = 0; i < 10; ++i) g_duel_victory_log[i] = static_cast<uint8_t>(0x10 | 3);
    g_duel_victory_log[10] = 0;
    Robot::get().start();
    valdrenne_text_record_start();
    int status = -1;
    try {
        HandleDefeatedWizardCastle(slot);
    } catch (const EndOfProgram& end) {
        status = end.status;
    }
    valdrenne_text_record_stop();
    script().reset();
    // The beaten wizard's hall, the last wizard's fall, the score before the final duel and the won ending.
    expect_every_wait_says_how_to_go_on(4);
    EXPECT_EQ(status, 0) << "the program ends after the statistics, as a normal end does";
    EXPECT_TRUE(Robot::get().at_final_screen);
    EXPECT_EQ(g_defeated_wizards_bitmap & 62, 62);
    EXPECT_EQ(g_adventure_world_exit_requested, 1);
    const JournalEntry& last = g_journal_entries[g_journal_entry_count - 1];
    EXPECT_EQ(last.kind, 2);
    EXPECT_EQ(last.data, 183) << "the final win";
    EXPECT_EQ(g_duel_opponent_card_1, FindCardIndexByCsvid(17)) << "the adversary's two starting cards";
    EXPECT_EQ(g_duel_opponent_card_2, FindCardIndexByCsvid(29));
    for (int i = 0; i < 11; ++i) g_duel_victory_log[i] = 0;
    g_adventure_world_exit_requested = 0;
}

TEST_F(Castle, TheEndgameScoreCountsSiegesHeldTownsAndWonDuels)
{
    for (TownSlot& t : g_town_slots) t.holder_colour = 0;
    g_wizard_siege_count = 0;
    std::fill(std::begin(g_duel_victory_log), std::end(g_duel_victory_log), 0);
    for (int i = 0; i < 10; ++i) g_duel_victory_log[i] = 0x13;
    EXPECT_EQ(CalculateDungeonEndgameScore(), 2 * 10 * 5);
    std::fill(std::begin(g_duel_victory_log), std::end(g_duel_victory_log), 0);
    g_duel_victory_log[0] = 0x2C;  // a kind-12 win
    EXPECT_EQ(CalculateDungeonEndgameScore(), 2 * 39);
    g_duel_victory_log[500] = 0x11;  // a zero in between does not end the count
    EXPECT_EQ(CalculateDungeonEndgameScore(), 2 * (39 + 3));
    std::fill(std::begin(g_duel_victory_log), std::end(g_duel_victory_log), 0);
    g_wizard_siege_count = 2;
    g_town_slots[town_of_kind(2)].holder_colour = 4;
    EXPECT_EQ(CalculateDungeonEndgameScore(), 2 * 3 * (-2 - 2));
}

TEST_F(Castle, ALeftDungeonMovesToLandAwayFromTownsAndRoadsWithTwoCluesKnown)
{
    const int slot = 7;
    CastleDungeonSlot& s = g_castle_dungeon_slots[slot];
    const int old_x = s.tile_x, old_y = s.tile_y;
    valdrenne_srand(5);
    RelocateDungeonAfterVisit(slot);
    EXPECT_EQ(s.clue_bits, 6);
    EXPECT_NE(GetWorldTileType(s.tile_x, s.tile_y), 0);
    EXPECT_EQ(GetWorldMapPixelFlags(s.tile_x, s.tile_y) & 0x30, 0);
    EXPECT_NE(GetWorldMapPixelFlags(s.tile_x, s.tile_y) & 0x40, 0);
    if (s.tile_x != old_x || s.tile_y != old_y) {
        EXPECT_EQ(GetWorldMapPixelFlags(old_x, old_y) & 0x40, 0);
    }
}

}  // namespace

// ---- the next duel's bonus through a board ---------------------------------------------------------------------
// What the next duel's bonus promises holds wherever the player goes before that duel. A bonus brought into a castle
// or dungeon (the lair spirit's five life, a won duel's life, the first turn, a card in play) lasts until a duel is
// played: left without a duel the board gives it back, the board's first duel gets it and spends it, and the board's
// dice give their life beside it rather than replace it. The board's line under its title tells what the next duel
// gets, a card with what it is there for.
namespace nextduelbonus {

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

}  // namespace nextduelbonus

// ---- what a castle's creatures begin with --------------------------------------------------------------------------
// The white castle's creatures of the third row at the hardest difficulty begin with the ward aura in play, beside
// the guardian's own card. What the board tells (its first picture's line, and the line before each duel) is what the
// duel will have in play: the ward only beside a creature of its side to enchant, the guardian's aura of the other
// side's artifacts only beside an artifact the player brings.
namespace castlepromise {

using namespace loctest;

constexpr int kWhiteCastle = 4;
constexpr int kThirdRowCreature = DUNGEON_EVENT_CREATURE_FIRST + 2;

class CastlePromise : public LocationTest {
protected:
    // The card records' kind and subtype codes, which say what an aura enchants, as the program's start-up reads
    // them from the card database; put back afterwards.
    void SetUp() override
    {
        LocationTest::SetUp();
        saved_records_.assign(global_raw_cards_storage, global_raw_cards_storage + CARD_DB_MAX_RECORDS);
        headless::fill_card_record_codes_from_catalogue();
        g_valdrenne_difficulty = 3;
        valdrenne_text_record_start();
    }
    void TearDown() override
    {
        valdrenne_text_record_stop();
        script().reset();
        g_next_duel_card_id = -1;
        g_valdrenne_difficulty = 1;
        std::copy(saved_records_.begin(), saved_records_.end(), global_raw_cards_storage);
        LocationTest::TearDown();
    }
    std::vector<RawCardRecord> saved_records_;
    struct Told {
        bool intro_taken = false;
        std::string intro;   // every text of the board's first picture, a line each
        std::string before;  // the line before the duel
    };
    // The board entered, its first picture looked at and closed, one step onto a creature of the third row, the
    // line before its duel kept, every text closed and the board left.
    Told visit()
    {
        Told told;
        script().wait(300);
        script().call([&told] {
            const catalogue::Look look = catalogue::look_at_screen_dc(global_main_hdc);
            told.intro_taken = look.taken;
            for (const TextSeen& t : look.texts)
                if (t.seen > 0) told.intro += t.text + "\n";
        });
        script().key(kEnter);
        script().wait(100);
        script().call([] {
            g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] =
                DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | kThirdRowCreature << 4;
        });
        script().key(0x4700);
        script().wait(300);
        script().call([&told] { told.before = g_ui_message_buffer; });
        for (int k = 0; k < 4; ++k) {
            script().key(kEnter);
            script().wait(300);
        }
        script().key(kEscape);
        EnterCastleDungeon(kWhiteCastle);
        script().reset();
        return told;
    }
};

TEST_F(CastlePromise, TheBoardTellsOnlyTheStartingCardsTheDuelWillHaveInPlay)
{
    const int ward = FindCardIndexByCsvid(g_siege_card_ids[5][2]);
    const int pilgrim_id = 134, reckoning_id = 620, golem = FindCardIndexByCsvid(436);
    ASSERT_EQ(std::string(AdventureCardName(ward)), "Ward Against Iron");
    ASSERT_EQ(g_castle_dungeon_slots[kWhiteCastle].colour, 5);
    struct Case {
        const char* name;
        int guardian_card;  // card database id, -1 none
        int brought;        // the player's next-duel card, -1 none
        bool ward_told;
        bool guardian_told;
    };
    const Case cases[] = {
        {"the pilgrim to enchant", pilgrim_id, -1, true, true},
        {"no guardian's card", -1, -1, false, false},
        {"the guardian's aura of artifacts, nothing to enchant", reckoning_id, -1, false, false},
        {"the guardian's aura of artifacts on the golem the player brings", reckoning_id, golem, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_castle_dungeon_slots[kWhiteCastle].opening_card = c.guardian_card;
        g_next_duel_card_id = c.brought;
        g_duels_fought = 0;
        const Told told = visit();
        ASSERT_EQ(g_duels_fought, 1);
        ASSERT_TRUE(told.intro_taken);
        EXPECT_EQ(g_duel_opponent_card_1, ward) << "the third row's siege card";
        const std::string ward_name = AdventureCardName(ward);
        EXPECT_EQ(told.before.find(ward_name) != std::string::npos, c.ward_told) << told.before;
        if (c.guardian_card != -1) {
            const std::string guardian = AdventureCardName(FindCardIndexByCsvid(c.guardian_card));
            EXPECT_EQ(told.before.find(guardian) != std::string::npos, c.guardian_told) << told.before;
            EXPECT_EQ(told.intro.find(guardian) != std::string::npos, c.guardian_told) << told.intro;
        }
    }
}

}  // namespace castlepromise
