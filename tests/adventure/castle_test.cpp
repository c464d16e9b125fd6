// Castles and the end of the game on a generated world: a castle board walked by a robot to its wizard (through
// whatever riddles, dice and creatures stand on the way), the wizard beaten and the three cards of its colour
// chosen; with the other four wizards already down, the end of the game up to its final score and the end of the
// program; the endgame score's figures; a dungeon that moves elsewhere when left; and the next duel's bonus brought
// through a board.
#include <algorithm>
#include <deque>
#include <functional>
#include <utility>
#include <vector>
#include <string>

#include "location_kit.h"
#include "support/level_scope.h"

#include "../../tools/duel_headless/row_decks.h"
#include "adventure/world_generation.h"
#include "data/card_db.h"

#include "adventure/adventureStats.h"
#include "adventure/castle_endgame.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/lair_events.h"
#include "adventure/world_lair_monster_slots.h"
#include "adventure/world_page.h"
#include "adventure/world_travel.h"
#include "adventure/world_view.h"
#include "adventure/visit_screen.h"
#include "data/checked_format.h"
#include "duel/duel_events.h"
#include "duel/next_duel_promises.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

namespace {

using namespace loctest;

struct EndOfProgram {
    int status;
};

// The world as the game keeps it: every tile's byte and every road's, which the world view, the map and the journal
// read.
std::vector<int> world_map()
{
    std::vector<int> bytes;
    for (int y = 0; y < 2 * WORLD_TILES; ++y)
        for (int x = 0; x < WORLD_TILES; ++x) bytes.push_back(WorldPageRead(x, y));
    return bytes;
}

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
    // The world's map before the board, and whether the screens after the wizard's fall had it to read.
    std::vector<int> map_before;
    bool map_looked_at = false, map_as_before = false;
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
        if (won && !r.map_looked_at) {
            r.map_looked_at = true;
            r.map_as_before = world_map() == r.map_before;
        }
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
        const catalogue::Look look = catalogue::look_at_screen_texts(global_main_hdc);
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
        // The robot reads the tune to know the wizard has fallen: no tune plays yet, whatever ending another test
        // reached.
        g_world_location_music_track_id = -1;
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
    Robot::get().map_before = world_map();
    valdrenne_text_record_start();
    EnterCastleDungeon(slot);
    valdrenne_text_record_stop();
    script().reset();
    expect_every_wait_says_how_to_go_on(1);
    // The fall's screens, and the game's end after the last one, read the world (the journal's map, the world's view):
    // the board has given the world's page back by then.
    EXPECT_TRUE(Robot::get().map_looked_at) << "the wizard's fall was seen";
    EXPECT_TRUE(Robot::get().map_as_before) << "the screens after the wizard's fall read the board's picture as the world's map";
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
    EXPECT_EQ(last.data, g_duel_opponent_type | 0x80) << "the final win, against the adversary the duel had";
    EXPECT_EQ(g_duel_opponent_card_1, FindCardIndexByCsvid(17)) << "the adversary's two starting cards";
    EXPECT_EQ(g_duel_opponent_card_2, FindCardIndexByCsvid(29));
    for (int i = 0; i < 11; ++i) g_duel_victory_log[i] = 0;
    g_adventure_world_exit_requested = 0;
}

// Enter, given once the screen shows the text (looked at every few pumps, a bounded number of times): a key given
// before a screen shows is none of its. Then the steps that follow.
void enter_once_shown(const std::string& text, std::function<void()> then, int looks = 2000)
{
    script().call([text, then, looks] {
        if (!catalogue::screen_shows(global_main_hdc, text) && looks > 0) {
            script().wait(4);
            enter_once_shown(text, then, looks - 1);
            return;
        }
        if (looks == 0) ADD_FAILURE() << "\"" << text << "\" never showed";
        QueueArrivedKeyInput(kEnter, 0);
        then();
    });
}

// The final duel counts among the duels of the statistics, lost as well as won: the statistics the end of the game
// shows read one lost duel more after a lost final duel.
TEST_F(Castle, ALostFinalDuelCountsAmongTheDuelsLost)
{
    for (int i = 0; i < JOURNAL_CAPACITY; ++i) g_journal_entries[i] = JournalEntry{};
    g_journal_entry_count = 0;
    AddJournalEntry(2, 3 | 0x80);  // one duel won on the way
    g_set_duel_result = 0;
    catalogue::Look statistics;
    // The last wizard's fall, the score, the lost final duel.
    enter_once_shown(AdvTextLine(g_adv_castlewin, 6), [&statistics] {
        enter_once_shown(AdvTextLine(g_adv_castlewin, 8), [&statistics] {
            enter_once_shown(AdvTextLine(g_adv_castlewin, 11), [&statistics] {
                script().wait(300);
                script().call([&statistics] { statistics = catalogue::look_at_screen_dc(global_main_hdc); });
                for (int k = 0; k < 4; ++k) {
                    script().key('d');  // the statistics' done button
                    script().wait(100);
                }
            });
        });
    });
    script().set_idle_limit(4000);
    valdrenne_text_record_start();
    int status = -1;
    try {
        RunEndOfGame(5);
    } catch (const EndOfProgram& end) {
        status = end.status;
    }
    valdrenne_text_record_stop();
    script().reset();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_duels_fought, 1) << "the final duel was played";
    ASSERT_TRUE(statistics.taken);
    const TextSeen* duels = catalogue::find_text(statistics, "1/1");
    EXPECT_TRUE(duels != nullptr && duels->seen == duels->reference) << "the statistics read one duel won and one lost";
    g_adventure_world_exit_requested = 0;
}

// The journal tells of the final duel against the adversary the duel had, won or lost: the top tier holds more than
// one creature, and the one picked is the one the line names.
TEST_F(Castle, TheFinalDuelIsJournalledAgainstTheAdversaryItHad)
{
    std::vector<MonsterDefinition> saved(std::begin(g_valdrenne_monster_definitions), std::end(g_valdrenne_monster_definitions));
    // The last creature of the top tier is the adversary: the others of the tier step aside.
    int adversary = -1;
    for (int type = 1; type < WORLD_CREATURE_TYPES; ++type)
        if (g_valdrenne_monster_definitions[type].tier == 100) adversary = type;
    ASSERT_GT(adversary, 0);
    const std::string name = GetCreatureName(adversary);
    ASSERT_FALSE(name.empty());
    struct Case {
        const char* what;
        int result;
        int data;
    };
    const Case cases[] = {{"won", 1, adversary | 0x80}, {"lost", 0, adversary}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::copy(saved.begin(), saved.end(), g_valdrenne_monster_definitions);
        for (int type = 1; type < WORLD_CREATURE_TYPES; ++type)
            if (type != adversary && g_valdrenne_monster_definitions[type].tier == 100) g_valdrenne_monster_definitions[type].tier = 99;
        for (int i = 0; i < JOURNAL_CAPACITY; ++i) g_journal_entries[i] = JournalEntry{};
        g_journal_entry_count = 0;
        g_set_duel_result = c.result;
        for (int k = 0; k < 8; ++k) {
            script().wait(300);
            script().key(kEnter);  // the last wizard's fall, the score, the duel's end and its words
        }
        for (int k = 0; k < 4; ++k) {
            script().key('d');  // the statistics' done button
            script().wait(100);
        }
        script().set_idle_limit(4000);
        int status = -1;
        try {
            RunEndOfGame(5);
        } catch (const EndOfProgram& end) {
            status = end.status;
        }
        script().reset();
        EXPECT_EQ(status, 0);
        EXPECT_EQ(g_duel_opponent_type, adversary) << "the final duel's adversary";
        int line = -1;
        for (int i = 0; i < g_journal_entry_count; ++i)
            if (g_journal_entries[i].kind == 2) line = i;
        ASSERT_GE(line, 0) << "the journal tells of the final duel";
        EXPECT_EQ(g_journal_entries[line].data, c.data);
        EXPECT_NE(BuildJournalEntryText(line).find(name), std::string::npos)
            << "the journal's line names the adversary: " << BuildJournalEntryText(line);
        g_adventure_world_exit_requested = 0;
    }
    std::copy(saved.begin(), saved.end(), g_valdrenne_monster_definitions);
}

// The final duel raises its adversary's tier by the level, in full: 100, 200, 300 and 400 from Apprentice to
// Archmage, never wrapped to a byte.
TEST_F(Castle, TheFinalAdversarysTierIsRaisedByTheLevelInFull)
{
    for (const int level : vtest::kLevels) {
        SCOPED_TRACE(vtest::level_name(level));
        restore_creature_rules();
        const vtest::ScopedLevel at(level);
        g_duel_opponent_type = -1;
        for (int k = 0; k < 8; ++k) {
            script().wait(300);
            script().key(kEnter);  // the last wizard's fall, the score, the duel's end and its words
        }
        for (int k = 0; k < 4; ++k) {
            script().key('d');  // the statistics' done button
            script().wait(100);
        }
        script().set_idle_limit(4000);
        int status = -1;
        try {
            RunEndOfGame(5);
        } catch (const EndOfProgram& end) {
            status = end.status;
        }
        script().reset();
        g_adventure_world_exit_requested = 0;
        EXPECT_EQ(status, 0);
        ASSERT_GT(g_duel_opponent_type, 0) << "the final duel was played";
        EXPECT_EQ(g_valdrenne_monster_definitions[g_duel_opponent_type].tier, 100 * (level + 1));
    }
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
// What the game promises for the next duel holds wherever the player goes before that duel, and only a duel spends
// it. A promise made before a castle or dungeon (the lair spirit's five life, a won duel's life, the first turn, a card
// in play) and the promises its dice make (a card in play, life) last through its way out, a castle, a save and a
// load; the board's first duel gets them and spends them, and the dice give life beside a card already promised rather
// than replace it. The board's line under its title tells what the next duel gets, a card with what it is there for.
namespace nextduelbonus {

using namespace loctest;

constexpr int kDungeon = 5;
constexpr int kCastle = 0;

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
        SpendNextDuelPromises();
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

    // A visit of the board of the slot: the intro closed, the board looked at, then (for an event) a step north onto
    // a cell holding it, every text it shows closed, and the board left by its way out. Answers the look at the board
    // before the step, and in after (when given) the look once the event's words show.
    catalogue::Look visit(int event, int slot = kDungeon, catalogue::Look* after = nullptr)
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
            script().wait(300);
            if (after != nullptr) script().call([after] { *after = catalogue::look_at_screen_dc(global_main_hdc); });
            for (int k = 0; k < 4; ++k) {
                script().key(kEnter);  // the event's texts
                script().wait(300);
            }
        }
        script().key(kEscape);  // leave
        EnterCastleDungeon(slot);
        script().reset();
        return board;
    }

    // A save into a slot of the player's folder and its load, as the load menu does it, with the promises forgotten
    // in between: what the next duel gets after it is what the save kept.
    static void save_and_load()
    {
        ASSERT_EQ(SaveGameToSlot(6), 1);
        SpendNextDuelPromises();
        script().key(kEnter);  // any word of the load
        EXPECT_EQ(LoadGameFromPath(g_save_file_path), 1);
        script().reset();
    }

    // The duel played next, outside the boards.
    static void duel_after()
    {
        g_duel_starting_life = -1;
        g_duel_starting_card = -2;
        RunDuelEngine(nullptr, 1);
    }

    // Every copy of a creature or an artifact leaves the deck that plays: the dice can give life only.
    static void no_card_for_the_dice()
    {
        for (int32_t& e : deck)
            if (e != -1 && (global_cards_data[e & 0xFFF].type & 0x42) != 0) e |= CARD_POOL_OUTSIDE_DECK;
        RecountDeckCardTotals();
    }
};

TEST_F(NextDuelBonus, ABonusBroughtThroughABoardWithoutADuelWaitsForTheNextDuelAndTheBoardTellsIt)
{
    const int card = card_for_play();
    ASSERT_GE(card, 6);
    const int towns = CountDuelPoolEligibleTowns();
    int spirits = 0;  // a card of the pool the spirit may ask for
    for (int32_t e : deck)
        if (e != -1) spirits = e & 0xFFF;
    const struct {
        const char* what;
        std::function<void()> promise;
        int more_life;       // what the next duel gets besides the friendly cities
        int card_after;      // the first turn (0) or the card the next duel finds
        std::string shown;   // a part of the board's line
    } cases[] = {
        {"the lair spirit's five life", [spirits] { GiveCardToLairSpirit(spirits); }, 5, -1, "+5"},
        {"a won duel's life", [] { PromiseNextDuelLife(3); }, 3, -1, "+3"},
        {"the first turn", [] { PromiseNextDuelFirstTurn(); }, 0, 0, AdvTextLine(g_adv_dungeon, 2)},
        {"a card in play", [card] { PromiseNextDuelCard(card); }, 0, card, AdventureCardName(card)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.promise();
        const catalogue::Look board = visit(-1);
        ASSERT_TRUE(board.taken);
        const std::string line = board_line(board);
        EXPECT_NE(line.find(c.shown), std::string::npos) << "the board's line: \"" << line << "\"";
        if (c.more_life > 0) {
            char whole[64];
            std::snprintf(whole, sizeof whole, "%d", towns + c.more_life);
            EXPECT_NE(line.find(whole), std::string::npos) << "the next duel's whole life: \"" << line << "\"";
        }
        if (c.card_after >= 6) {
            // The card says what it is there for, not its bare name.
            char meant[256];
            checked_sprintf(meant, sizeof meant, AdvTextLine(g_adv_dungeon, 21), AdventureCardName(card));
            EXPECT_NE(line.find(meant), std::string::npos) << "\"" << line << "\"";
        }
        duel_after();
        EXPECT_EQ(g_duel_starting_life, towns + c.more_life) << "the duel after the board";
        EXPECT_EQ(g_duel_starting_card, c.card_after) << "the duel after the board";
        EXPECT_EQ(NextDuelPromisePending(), 0) << "the duel spent the bonus";
    }
}

TEST_F(NextDuelBonus, TheBoardsFirstDuelSpendsABroughtBonusAndItsDiceGiveLifeBesideACard)
{
    const int card = card_for_play();
    ASSERT_GE(card, 6);
    const int towns = CountDuelPoolEligibleTowns();
    const int creature = DUNGEON_EVENT_CREATURE_FIRST;

    // The spirit's life goes to the board's first duel, and not to the duel after the board.
    PromiseNextDuelLife(5);
    visit(creature);
    EXPECT_EQ(g_duels_fought, 1);
    EXPECT_EQ(g_duel_starting_life, towns + 5) << "the board's duel";
    duel_after();
    EXPECT_EQ(g_duel_starting_life, towns) << "the duel after the board: the bonus was spent";

    // A card in play brought onto the board: the dice give life beside it (never a card in its place), and both the
    // card and the dice's life leave the board with the player, for the next duel.
    PromiseNextDuelCard(card);
    catalogue::Look after;
    visit(DUNGEON_EVENT_DICE, kDungeon, &after);
    ASSERT_TRUE(after.taken);
    bool named = false;
    for (const TextSeen& t : after.texts) named |= t.seen > 0 && t.text.find(AdventureCardName(card)) != std::string::npos;
    EXPECT_TRUE(named) << "the dice's message names the card the next duel starts with";
    const int dice_life = NextDuelPromisedLife();
    EXPECT_GE(dice_life, 1) << "the dice gave life";
    EXPECT_LE(dice_life, 3) << "the dice gave life";
    duel_after();
    EXPECT_EQ(g_duel_starting_card, card) << "the card waits for the duel after the board";
    EXPECT_EQ(g_duel_starting_life, towns + dice_life) << "the dice's life waits for the duel after the board";
}

// On a board whose life carries from duel to duel, the life promised before the board goes into its first duel and on
// from there with the rest: its second duel starts with the life the first one ended with.
std::vector<int> g_board_starts;
int duel_ending_with_seven_life(int type)
{
    const int result = run_duel(type);
    g_board_starts.push_back(g_duel_starting_life);
    g_life[0] = 7;
    return result;
}

TEST_F(NextDuelBonus, WhereLifeCarriesTheNextBoardDuelStartsWithTheLifeTheLastEndedWith)
{
    const int towns = CountDuelPoolEligibleTowns();
    g_castle_dungeon_slots[kDungeon].rules = 0x01;
    g_board_starts.clear();
    SetDuelScreenRunner(duel_ending_with_seven_life);
    PromiseNextDuelLife(5);
    script().wait(300);
    script().key(kEnter);  // the intro
    script().wait(100);
    script().call([] {
        for (int k = 1; k <= 2; ++k)
            g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - k] =
                DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | DUNGEON_EVENT_CREATURE_FIRST << 4;
    });
    for (int duel = 0; duel < 2; ++duel) {
        script().key(0x4700);  // north, onto the creature
        for (int k = 0; k < 3; ++k) {
            script().wait(300);
            script().key(kEnter);  // the duel's words
        }
        script().wait(300);
    }
    script().key(kEscape);
    EnterCastleDungeon(kDungeon);
    script().reset();
    SetDuelScreenRunner(run_duel);
    ASSERT_EQ(g_board_starts.size(), 2u) << "two duels on the board";
    EXPECT_EQ(g_board_starts[0], towns + 5) << "the first duel gets the life promised";
    EXPECT_EQ(g_board_starts[1], 7) << "the second starts with the life the first ended with";
    duel_after();
    EXPECT_EQ(g_duel_starting_life, towns) << "off the board the carried life is gone, and the promise was spent";
}

// The dice's promises, a card in play or life, as the dice's words and the board's line say them ("Next duel: you
// start with ... in play", "Next duel: +2 life, 12 in all"), reach the next duel whichever way the player takes: out
// of the dungeon by its way in, through a castle left without a duel, a save and a load. Only that duel spends them.
TEST_F(NextDuelBonus, TheDicesPromisesLastThroughTheWayOutACastleASaveAndALoadUntilADuel)
{
    const int towns = CountDuelPoolEligibleTowns();
    for (const bool life : {false, true}) {
        SCOPED_TRACE(life ? "the dice's life" : "the dice's card");
        if (life) no_card_for_the_dice();
        // The dice choose a card or life by a throw of their own: the first seed whose throw gives what this row
        // plays (a throw that gives the other is left unplayed, its promise spent).
        int promised_card = -1, promised_life = 0;
        for (unsigned seed = 1; seed < 40; ++seed) {
            valdrenne_srand(seed);
            catalogue::Look after;
            visit(DUNGEON_EVENT_DICE, kDungeon, &after);
            promised_card = NextDuelPromisedCard();
            promised_life = NextDuelPromisedLife();
            if ((promised_card == -1) == life) {
                const std::string line = board_line(after);
                if (life) {
                    char whole[64];
                    std::snprintf(whole, sizeof whole, "+%d", promised_life);
                    EXPECT_NE(line.find(whole), std::string::npos) << "the board's line under the dice's words: \"" << line << "\"";
                } else {
                    EXPECT_NE(line.find(AdventureCardName(promised_card)), std::string::npos) << "the board's line: \"" << line << "\"";
                }
                break;
            }
            SpendNextDuelPromises();
        }
        ASSERT_TRUE(life ? promised_life > 0 : promised_card >= 6) << "no throw of the dice gave it";
        EXPECT_EQ(g_dungeon_life_reward_delta, 0) << "the board's own life ends with the visit";
        visit(-1, kCastle);
        save_and_load();
        EXPECT_EQ(NextDuelPromisedCard(), promised_card) << "after a castle, a save and a load";
        EXPECT_EQ(NextDuelPromisedLife(), promised_life) << "after a castle, a save and a load";
        duel_after();
        EXPECT_EQ(g_duel_starting_card, promised_card) << "the duel gets the dice's card";
        EXPECT_EQ(g_duel_starting_life, towns + promised_life) << "the duel gets the dice's life";
        EXPECT_EQ(NextDuelPromisePending(), 0) << "the duel spent what the dice promised";
        duel_after();
        EXPECT_EQ(g_duel_starting_life, towns) << "the duel after it gets nothing more";
    }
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
    // The board entered, its first picture looked at and closed, one step onto a creature of the row given (the third
    // by default), the line before its duel kept, every text closed and the board left.
    Told visit(int row = kThirdRowCreature - DUNGEON_EVENT_CREATURE_FIRST)
    {
        Told told;
        script().wait(300);
        script().call([&told] {
            const catalogue::Look look = catalogue::look_at_screen_texts(global_main_hdc);
            told.intro_taken = look.taken;
            for (const TextSeen& t : look.texts)
                if (t.seen > 0) told.intro += t.text + "\n";
        });
        script().key(kEnter);
        script().wait(100);
        script().call([row] {
            g_dungeon_grid[g_dungeon_player_x][g_dungeon_player_y - 1] =
                DUNGEON_CELL_OPEN | DUNGEON_CELL_REVEALED | (DUNGEON_EVENT_CREATURE_FIRST + row) << 4;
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

// A castle's creature brings the wizard's siege cards from the row the level reaches: at Archmage from the first row
// on, at Magus from the second, at Adept from the third, at Apprentice from the fourth; the card is the colour's
// first siege card on the first row that brings one, its second on the next and its third beyond.
TEST_F(CastlePromise, ACastlesCreatureBringsTheSiegeCardOfItsRowAndLevel)
{
    for (const int level : vtest::kLevels)
        for (int row = 0; row < 4; ++row) {
            SCOPED_TRACE(testing::Message() << vtest::level_name(level) << ", row " << row + 1);
            const vtest::ScopedLevel at(level);
            g_castle_dungeon_slots[kWhiteCastle].opening_card = -1;
            g_next_duel_card_id = -1;
            g_opponent_starting_card_id_1 = -1;
            g_duels_fought = 0;
            visit(row);
            ASSERT_EQ(g_duels_fought, 1);
            const int nth = row + level - 3;
            const int expected = nth < 0 ? -1 : FindCardIndexByCsvid(g_siege_card_ids[5][nth > 2 ? 2 : nth]);
            EXPECT_EQ(g_duel_opponent_card_1, expected);
        }
}

// The place's page and the plaque after its duel say what the board's duels have in play: the white castle's card at
// the hardest level, an aura of an enemy's artifact, has nothing of the castle's to enchant, so the page names no
// starting card and the plaque counts the two rules the page lists; a guardian's creature is named and counted.
TEST_F(CastlePromise, ThePlacesPageAndPlaqueCountTheGuardiansCardOnlyWhereTheDuelHasItInPlay)
{
    const int reckoning_id = g_mana_castle_card_effect_by_difficulty[kWhiteCastle][3];
    ASSERT_EQ(std::string(AdventureCardName(FindCardIndexByCsvid(reckoning_id))), "Tinker's Reckoning");
    struct Case {
        const char* name;
        int guardian_card;
        bool named;
        int counted;
    };
    const Case cases[] = {
        {"the aura of an enemy's artifact", reckoning_id, false, 2},
        {"a creature", 134, true, 3},
    };
    CastleDungeonSlot& place = g_castle_dungeon_slots[kWhiteCastle];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place.rules = 0x03;
        place.opening_card = c.guardian_card;
        place.clue_bits = 7;
        const std::string card = AdventureCardName(FindCardIndexByCsvid(c.guardian_card));
        catalogue::Look page;
        DrawDungeonClueDetailPage(kWhiteCastle);
        page = catalogue::look_at_screen_dc(global_main_hdc);
        ASSERT_TRUE(page.taken);
        // The page's words as a player reads them: a line wraps onto the next, a drop capital stands apart.
        std::string words;
        for (const TextSeen& t : page.texts)
            if (t.seen > 0) words += t.text + (t.text.size() == 1 ? "" : " ");
        EXPECT_EQ(words.find(card) != std::string::npos, c.named) << card << " on the page: " << words;
        EXPECT_EQ(CountCastleDungeonSpecialRules(place.rules, place.opening_card), c.counted) << "the plaque's count";
    }
}

}  // namespace castlepromise
