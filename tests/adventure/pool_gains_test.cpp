// Every way the program gives the player a card or sells him one, played on a generated world with a collection
// that has no room left: a purchase is refused before anything is paid, with words that say why, and a card given is
// named where it is given as one the full collection cannot take; the collection keeps exactly what it held. With room
// left, the same gestures pay for the card and it joins, and no word says the collection is full. The
// ways are the program's own enumeration of them (PoolGainPath): a way the table below has no row for fails, and so
// does a card the pool's insertion turned away outside the one function every way goes through.
#include "location_kit.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adventure/adventureListPicker.h"
#include "adventure/adventure_debug_menu.h"
#include "adventure/castle_endgame.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/encounter_rewards.h"
#include "adventure/lair_events.h"
#include "adventure/pool_gains.h"
#include "adventure/shop_screen.h"
#include "adventure/visit_screen.h"
#include "adventure/world_lair_monster_encounter.h"
#include "adventure/world_panels.h"
#include "cards/instants_shared_spells.h"
#include "data/card_csv.h"
#include "data/checked_format.h"
#include "duel/duel_pool_account.h"
#include "duel/duel_support.h"
#include "support/level_scope.h"
#include "support/screen_catalogue.h"
#include "win32/rng.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kLocationFamilies);

// A namespace of its own: the folder's test files are compiled together in groups.
namespace poolgains {

using namespace loctest;

// ---- what the player read -----------------------------------------------------------------------------------------

// Every text the screen showed whole at a look, in order.
std::vector<std::string> g_said;

void look_now()
{
    for (const TextSeen& t : catalogue::look_at_screen_texts(global_main_hdc).texts)
        if (t.seen > 0 && t.seen == t.reference) g_said.push_back(t.text);
}

// A look once the screen has settled, then a key that answers what waits.
void look_and_answer(int32_t key = advtest::kEnter, int settle_pumps = 20)
{
    script().wait(settle_pumps);
    script().call(look_now);
    script().key(key);
}

// Once the screen shows the text and is on view (looked at every few pumps, a bounded number of times), the steps
// `then` scripts are taken from there: a screen that comes after a wait of the program's own is answered once it
// shows, as a key or click given before it is none of its.
void once_on_view(const std::string& text, std::function<void()> then, int looks = 2000)
{
    script().call([text, then, looks] {
        const bool shown = catalogue::screen_shows(global_main_hdc, text) && valdrenne_input_view_pending() == 0;
        if (!shown && looks > 0) {
            script().wait(4);
            once_on_view(text, then, looks - 1);
            return;
        }
        if (!shown) ADD_FAILURE() << "\"" << text << "\" never came on view";
        then();
    });
}

// Said whole: as one text, or wrapped beside a card, as its lines one after another.
bool said(const std::string& words)
{
    std::string all;
    for (const std::string& s : g_said) all += " " + s;
    return (all + " ").find(" " + words + " ") != std::string::npos;
}

std::string all_said()
{
    std::string all;
    for (const std::string& s : g_said) all += "  \"" + s + "\"\n";
    return all;
}

// The first line of a game text filled with its values.
template <typename... Args>
std::string line_of(const char* format, const Args&... args)
{
    char text[512];
    checked_sprintf(text, sizeof text, format, args...);
    const std::string whole = text;
    return whole.substr(0, whole.find('\n'));
}

// ---- the collection ------------------------------------------------------------------------------------------------

// What the player held when the way was played: the collection, the gold and the amulets.
struct Held {
    std::array<int32_t, CARD_POOL_ENTRIES> pool{};
    int gold = 0;
    std::array<int32_t, 5> amulets{};
    bool taken = false;
};
Held g_held;

// The empty entries a row's collection keeps: none (the collection is full) or room for every card a way gives.
int g_room = 0;
constexpr int kRoomForAll = 8;

// The empty entries filled with a common of the pool, outside the deck that plays, but for g_room of them. What the
// player holds then is kept, and the record of the ways starts empty.
void fill_the_collection()
{
    const int spare = deck[0] & 0xFFF;
    while (PoolRoomLeft() > g_room) AddCardToDeckSorted(spare | CARD_POOL_OUTSIDE_DECK);
    RecountDeckCardTotals();
    std::copy(std::begin(deck), std::end(deck), g_held.pool.begin());
    g_held.gold = Gold;
    std::copy(std::begin(g_amulet_inventory), std::end(g_amulet_inventory), g_held.amulets.begin());
    g_held.taken = true;
    ForgetPoolGainRecords();
}

// The picker the program shows a card list in answers with the first card of the list, as a player's pick would.
int first_card_picker(const int* entries, int count, const char*, int)
{
    for (int i = 0; i < count; ++i)
        if (entries[i] != -1) return i;
    return -1;
}

// ---- the board's walk -----------------------------------------------------------------------------------------------

// Walks a dungeon's board to a treasure: once the board is carved, every event but one treasure at the farthest open
// cell is cleared (a still board), and the figure is walked there one cell a move; whatever waits on the way (the
// board's opening look, the treasure's picture, the words after it) is looked at and answered with Return, and once
// the treasure is found the board is left with Escape.
class TreasureWalk {
public:
    static TreasureWalk& get()
    {
        static TreasureWalk walk;
        return walk;
    }
    void start()
    {
        *this = TreasureWalk();
        script().reset();
        script().call(step);
    }
    bool reached = false;

private:
    static void step()
    {
        TreasureWalk& w = get();
        if (++w.ticks_ < 200000) script().call(step);
        if (!w.planned_ && DungeonCellAt(DUNGEON_EXIT_X, DUNGEON_EXIT_Y - 1) != 0) w.plan();
        if (HasQueuedKeyInput() || (g_mouse_button_down_mask & 1) != 0) return;
        if (!w.path_.empty() && g_dungeon_player_x == w.path_.front().first && g_dungeon_player_y == w.path_.front().second) {
            w.path_.pop_front();
            w.idle_ = 0;
            if (w.path_.empty()) w.reached = true;
        }
        if (++w.idle_ < 40) return;
        w.idle_ = 0;
        w.toggle_ = !w.toggle_;
        if (w.toggle_ && !w.path_.empty()) {
            PushQueuedKeyInput(key_towards(w.path_.front()));
        } else if (w.reached && w.answered_ >= 2) {
            PushQueuedKeyInput(advtest::kEscape);
        } else {
            look_now();
            if (w.reached) ++w.answered_;
            PushQueuedKeyInput(advtest::kEnter);
        }
    }
    static int32_t key_towards(std::pair<int, int> cell)
    {
        if (cell.second < g_dungeon_player_y) return 0x4700;
        if (cell.first > g_dungeon_player_x) return 0x4900;
        if (cell.first < g_dungeon_player_x) return 0x4F00;
        return 0x5100;
    }
    void plan()
    {
        planned_ = true;
        int from[DUNGEON_W][DUNGEON_H];
        for (auto& column : from)
            for (int& v : column) v = -1;
        const int sx = DUNGEON_EXIT_X, sy = DUNGEON_EXIT_Y - 1;
        std::deque<std::pair<int, int>> queue{{sx, sy}};
        from[sx][sy] = -2;
        std::pair<int, int> last{sx, sy};
        const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        while (!queue.empty()) {
            const auto [x, y] = queue.front();
            queue.pop_front();
            last = {x, y};
            for (int d = 0; d < 4; ++d) {
                const int nx = x + dx[d], ny = y + dy[d];
                if (DungeonCellAt(nx, ny) == 0 || from[nx][ny] != -1) continue;
                from[nx][ny] = x * DUNGEON_H + y;
                queue.push_back({nx, ny});
            }
        }
        for (int x = 0; x < DUNGEON_W; ++x)
            for (int y = 0; y < DUNGEON_H; ++y)
                if (g_dungeon_grid[x][y] != 0) g_dungeon_grid[x][y] &= ~0xF0;
        g_dungeon_grid[last.first][last.second] |= DUNGEON_EVENT_TREASURE << 4;
        for (int x = last.first, y = last.second; from[x][y] >= 0;) {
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
    int answered_ = 0;
};

// ---- the castle's cards ----------------------------------------------------------------------------------------------

// Chooses the castle's cards one browser at a time: each is answered once it is on view with the count of cards left
// (the program pauses after a choice before the next browser comes, longer when words were said over the browser,
// and a click in the pause is none of the browser's). The card shown is taken, and the words over the browser, were
// any said, are looked at and answered.
void take_castle_cards(int left)
{
    once_on_view(line_of(AdvTextLine(g_adv_castlewin, 4), left), [left] {
        script().click(S(320), S(200));  // the card shown
        script().wait(20);
        script().key(advtest::kEnter);  // take it
        look_and_answer(advtest::kEnter, 30);
        if (left > 1) take_castle_cards(left - 1);
    });
}

// The card browser's purchase: the card shown clicked, the answer to it (the want of room, with a full collection)
// looked at and taken, then Done.
void buy_the_shown_card_then_leave()
{
    script().wait(200);
    script().click(S(320), S(200));  // the card shown
    look_and_answer(advtest::kEnter);  // choose another
    script().wait(20);
    script().click(S(320), S(18));  // Done
}

// ---- the rows --------------------------------------------------------------------------------------------------------

class PoolGains;

struct Row {
    PoolGainPath path;
    const char* what;
    bool purchase;             // the player pays for the card
    std::vector<int> levels;   // the levels that change the way
    // Sets the place up, scripts the player's gestures with looks at what waits, and plays the way. The collection is
    // filled (fill_the_collection) by the row once its place is set up, right before the way is played.
    std::function<void(PoolGains&)> play;
};

// A row, a level, and the room the collection keeps.
struct Case {
    int row;
    int level;
    int room;
};

class PoolGains : public LocationTest, public ::testing::WithParamInterface<Case> {
public:
    // The first creature of an ordinary kind, one whose won duel gives cards.
    static int card_giving_creature()
    {
        for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
            if (g_valdrenne_monster_definitions[t].kind >= 0 && g_valdrenne_monster_definitions[t].kind <= 10) return t;
        return -1;
    }
    static int town(int kind) { return town_of_kind(kind); }

protected:
    void TearDown() override
    {
        set_adventure_card_picker(nullptr);
        InstallAdventureCardPicker();
        for (auto& side : global_ante_cards)
            for (int& card : side) card = -1;
        g_debug_lair_event_type = -1;
        LocationTest::TearDown();
    }
};

// The card a stub duel gives the player, and the stub.
int g_duel_gift = -1;
int giving_duel(int)
{
    duel_give_card_to_player_pool(g_duel_gift);
    g_duel_exit_code = 1;
    return 1;
}

const std::vector<int> kOneLevel = {1};
const std::vector<int> kEveryLevel(std::begin(vtest::kLevels), std::end(vtest::kLevels));

const std::vector<Row>& rows()
{
    static const std::vector<Row> table = {
        {POOL_GAIN_SHOP_PLACE, "a card of a city's shop, chosen on its buy screen", true, kOneLevel,
         [](PoolGains&) {
             const int city = PoolGains::town(2);
             ASSERT_GE(city, 0);
             const int n = std::min(TownOfferCount(city), TOWN_SHOP_PLACES);
             script().wait(400);
             script().click(S(84 + 170 / 2), S(48 + 93 / 2));  // buy cards
             script().wait(300);
             script().call([n] {
                 // Press on the first place's card and let go.
                 const int j = 244 / n, card = g_town_shop_card_ids[0];
                 const int x = std::clamp(j / 2 + 41 - 23, 0, 320 - 48);
                 const int px = ScaleUiCoordinateFrom320(x + 24), py = ScaleUiY240(68 + (card & 7) + 24);
                 script().down(px, py);
                 script().wait(5);
                 script().up(px, py);
                 // A click where the sale's question, were it asked, has its Yes.
                 script().wait(30);
                 script().call(look_now);
                 script().click(1024 / 2 - S(4) - 89 / 2, S(52) + S(271) - S(9) - 35 / 2);
                 script().wait(30);
                 script().click(S(320), S(291));  // Done
                 script().wait(300);
                 script().key(advtest::kEscape);  // leave
             });
             fill_the_collection();
             VisitTownSlot(city);
             EXPECT_EQ(g_town_slots[city].shop_cards[0] != -1, g_room == 0) << "the place holds the card unless it was sold";
         }},
        {POOL_GAIN_BUY_ANY, "a card of the browser, paid for with gold (a lair's trader)", true, kOneLevel,
         [](PoolGains&) {
             buy_the_shown_card_then_leave();
             fill_the_collection();
             BuyAnyCardFromTown(BUY_ANY_PAY_GOLD, -1);
         }},
        {POOL_GAIN_BUY_ANY, "a card of the browser, paid for with amulets of any colour (a lair's trader)", true, kOneLevel,
         [](PoolGains&) {
             for (int32_t& a : g_amulet_inventory) a = 5;
             buy_the_shown_card_then_leave();
             fill_the_collection();
             BuyAnyCardFromTown(BUY_ANY_PAY_ANY_AMULET, -1);
         }},
        {POOL_GAIN_BUY_ANY, "a town's special offer, paid for with amulets of its colour", true, kOneLevel,
         [](PoolGains&) {
             for (int32_t& a : g_amulet_inventory) a = 5;
             buy_the_shown_card_then_leave();
             fill_the_collection();
             BuyAnyCardFromTown(3, PoolGains::town(2));
         }},
        {POOL_GAIN_BUY_ANY_FREE, "the browser's free choice", false, kOneLevel,
         [](PoolGains&) {
             buy_the_shown_card_then_leave();
             fill_the_collection();
             BuyAnyCardFromTown(BUY_ANY_FREE, -1);
         }},
        {POOL_GAIN_LAIR_PRIZE, "the card a lair without an event gives", false, kOneLevel,
         [](PoolGains&) {
             g_monster_timer = 4;  // not a phase of events
             script().wait(kBackdropPumps);
             script().key(advtest::kEnter);  // the card found
             look_and_answer();
             fill_the_collection();
             RunLairExplorationEvent(2);
         }},
        {POOL_GAIN_LAIR_GUARDED, "the cards a lair's beast guarded, won in its duel", false, kOneLevel,
         [](PoolGains&) {
             g_set_duel_result = 1;
             script().wait(5);
             script().keys({advtest::kDown});  // wake it and duel
             script().key(advtest::kEnter);
             look_and_answer(advtest::kEnter, 30);
             fill_the_collection();
             RunRandomCreatureAnteDuel(8, 2);
         }},
        {POOL_GAIN_CREATURE_OFFER, "the card a creature that fears the player offers out of its deck", false, kOneLevel,
         [](PoolGains&) {
             int type = -1;
             for (int t = 1; t < WORLD_CREATURE_TYPES && type < 0; ++t)
                 if (g_valdrenne_monster_definitions[t].kind == 3) type = t;
             ASSERT_GT(type, 0);
             // Far from the wizard's castle, where a creature that has lost to the player five times fears him.
             const CastleDungeonSlot& castle = g_castle_dungeon_slots[0];
             g_world_player_x = (castle.tile_x < 32 ? 56 : 6) * 32 + 16;
             g_world_player_y = (castle.tile_y < 32 ? 56 : 6) * 32 + 16;
             g_lair_or_monster_slots[0] = LairMonsterSlot{type, g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
             for (int i = 0; i < 5; ++i) g_duel_victory_log[i] = static_cast<uint8_t>(16 + g_valdrenne_monster_definitions[type].kind);
             g_duel_victory_log[5] = 0;
             g_monster_timer = 4;
             set_adventure_card_picker(first_card_picker);
             // The offer is drawn when the first answer is given: the generator is set where its first draw offers a
             // look at the creature's deck.
             uint32_t seed = 1;
             for (;; ++seed) {
                 valdrenne_srand(seed);
                 if (internal_rand(3) == 0) break;
             }
             script().wait(300);
             script().call([seed] { valdrenne_srand(seed); });
             script().key(advtest::kEnter);  // fight: the creature makes its offer instead
             script().wait(300);
             script().key(advtest::kEnter);  // take the offer
             look_and_answer(advtest::kEnter, 30);
             script().set_idle_limit(2000);
             fill_the_collection();
             RunWorldLairMonsterEncounter(0, 1);
         }},
        {POOL_GAIN_CARDS_WON, "the cards a won encounter gives", false, kOneLevel,
         [](PoolGains&) {
             for (CastleDungeonSlot& place : g_castle_dungeon_slots) place.reward_cards[0] = -1;  // no clue instead
             const int type = PoolGains::card_giving_creature();
             ASSERT_GT(type, 0);
             int budget = 0;
             for (int k = 0; k < 3; ++k) {
                 global_ante_cards[1][k] = 30 + 7 * k;
                 budget += std::max(1, GetCardRarity(30 + 7 * k)) + ((global_cards_data[30 + 7 * k].flags & 0x400) != 0 ? 1 : 0);
             }
             for (int k = 0; k < 6; ++k) look_and_answer();
             script().set_idle_limit(2000);
             fill_the_collection();
             SettleEncounterRewards(type, 1, budget, false);
         }},
        {POOL_GAIN_CREATURE_CARD, "a won encounter's special reward: the creature's own card", false, kEveryLevel,
         [](PoolGains&) {
             int type = -1;
             for (int t = 1; t < WORLD_CREATURE_TYPES && type < 0; ++t)
                 if (FindCardIndexByCsvid(g_valdrenne_monster_definitions[t].opening_card) >= 5) type = t;
             ASSERT_GT(type, 0);
             for (int k = 0; k < 3; ++k) look_and_answer();
             script().set_idle_limit(2000);
             fill_the_collection();
             ApplyEncounterSpecialRewards(type, 0x4);
         }},
        {POOL_GAIN_FREE_CARD, "a won encounter's special reward: a card the player chooses", false, kEveryLevel,
         [](PoolGains&) {
             look_and_answer();  // the reward's words
             script().wait(200);
             script().click(S(320), S(200));  // the card shown
             look_and_answer(advtest::kEnter, 30);
             script().set_idle_limit(2000);
             fill_the_collection();
             ApplyEncounterSpecialRewards(PoolGains::card_giving_creature(), 0x40);
         }},
        {POOL_GAIN_COPY_OF_A_CARD, "a won encounter's special reward: another copy of a card of the collection", false, kEveryLevel,
         [](PoolGains&) {
             set_adventure_card_picker(first_card_picker);
             look_and_answer();  // the reward's words
             look_and_answer(advtest::kEnter, 30);
             script().set_idle_limit(2000);
             fill_the_collection();
             ApplyEncounterSpecialRewards(PoolGains::card_giving_creature(), 0x1000);
         }},
        {POOL_GAIN_FREED_TOWN, "the cards a town's holder had at stake, won with the town", false, kOneLevel,
         [](PoolGains&) {
             const int city = PoolGains::town(2);
             ASSERT_GE(city, 0);
             g_town_slots[city].holder_colour = 3;
             g_set_duel_result = 1;
             script().wait(300);
             script().keys({advtest::kDown});  // the fight is the second answer
             script().key(advtest::kEnter);
             look_and_answer(advtest::kEnter, 50);
             fill_the_collection();
             VisitTownSlot(city);
         }},
        {POOL_GAIN_QUEST_REWARD, "the card a city's wise man gives for a creature beaten", false, kOneLevel,
         [](PoolGains&) {
             const int city = PoolGains::town(2);
             ASSERT_GE(city, 0);
             g_town_slots[city].wanted = 2 | (1 + 1) << 8;  // blue creatures
             const int type = PoolGains::card_giving_creature();
             g_current_quest_type = -(type + 100);
             g_current_quest_destination = city;
             g_current_quest_color = 2;
             look_and_answer(advtest::kEnter, 5);  // the hand-in's words
             script().wait(200);
             script().click(S(320), S(200));  // the card shown
             script().wait(20);
             script().key(advtest::kEnter);  // take it
             look_and_answer(advtest::kEnter, 30);
             fill_the_collection();
             RunQuestHandIn(city);
         }},
        {POOL_GAIN_TREASURE, "a card of a dungeon's treasure", false, kOneLevel,
         [](PoolGains&) {
             const int slot = 5;  // the first dungeon
             for (int k = 0; k < 3; ++k) g_castle_dungeon_slots[slot].reward_cards[k] = 50 + 3 * k;
             TreasureWalk::get().start();
             fill_the_collection();
             RunCastleDungeonBoard(slot);
             EXPECT_TRUE(TreasureWalk::get().reached) << "the figure reached the treasure";
         }},
        {POOL_GAIN_CASTLE_CARDS, "the three cards a beaten wizard's castle gives", false, kOneLevel,
         [](PoolGains&) {
             g_defeated_wizards_bitmap = 0;
             look_and_answer(advtest::kEnter, 100);  // the wizard's fall
             take_castle_cards(3);
             script().set_idle_limit(2000);
             fill_the_collection();
             HandleDefeatedWizardCastle(0);
         }},
        {POOL_GAIN_DUEL, "a card a duel gives", false, kOneLevel,
         [](PoolGains&) {
             g_duel_gift = 60;
             SetDuelScreenRunner(giving_duel);
             look_and_answer();  // the words over the world
             fill_the_collection();
             RunDuelEngine(nullptr, 1);
         }},
        {POOL_GAIN_STARTER_DECK, "the new game's starter deck", false, kEveryLevel,
         [](PoolGains&) {
             g_selected_wizard_color = 2;
             fill_the_collection();
             EXPECT_EQ(InitializeNewGameState(), 1);
         }},
    };
    return table;
}

// Each row at each of its levels, with a full collection and with room for what the way gives; a new game empties the
// collection before it deals, so its row plays once.
std::vector<Case> cases()
{
    std::vector<Case> all;
    for (int r = 0; r < static_cast<int>(rows().size()); ++r)
        for (int level : rows()[static_cast<size_t>(r)].levels)
            for (int room : {0, kRoomForAll})
                if (room == 0 || rows()[static_cast<size_t>(r)].path != POOL_GAIN_STARTER_DECK) all.push_back({r, level, room});
    return all;
}

// The card ids of the collection's entries, sorted.
std::vector<int> ids_of(const int32_t* entries)
{
    std::vector<int> ids;
    for (int k = 0; k < CARD_POOL_ENTRIES; ++k)
        if (entries[k] != -1) ids.push_back(entries[k] & 0xFFF);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Every way the program gives a card has a row, each row says rightly whether the player pays, and no row names a
// way outside the enumeration.
TEST(PoolGainPaths, EveryWayTheProgramGivesACardHasARow)
{
    for (int path = 0; path < POOL_GAIN_PATHS; ++path) {
        const auto row = std::find_if(rows().begin(), rows().end(), [path](const Row& r) { return r.path == path; });
        EXPECT_NE(row, rows().end()) << "no row plays \"" << g_pool_gain_paths[path].name << "\" with a full collection";
    }
    for (const Row& r : rows()) {
        ASSERT_GE(r.path, 0);
        ASSERT_LT(r.path, POOL_GAIN_PATHS);
        EXPECT_EQ(r.purchase, g_pool_gain_paths[r.path].purchase != 0) << r.what;
    }
}

TEST_P(PoolGains, AFullCollectionIsNeverPaidForAndEveryCardItTurnsAwayIsNamed)
{
    const Case c = GetParam();
    const Row& row = rows()[static_cast<size_t>(c.row)];
    SCOPED_TRACE(std::string(row.what) + " at " + vtest::level_name(c.level) + (c.room == 0 ? ", the collection full" : ", room left"));
    const vtest::ScopedLevel level(c.level);
    g_said.clear();
    g_held = Held{};
    g_room = c.room;
    Gold = 2000;
    valdrenne_text_record_start();
    row.play(*this);
    valdrenne_text_record_stop();
    script().reset();
    g_room = 0;
    ASSERT_TRUE(g_held.taken) << "the row filled the collection";
    std::vector<PoolGainRecord> records(POOL_GAIN_RECORDS);
    records.resize(static_cast<size_t>(std::min(PoolGainRecords(records.data(), POOL_GAIN_RECORDS), POOL_GAIN_RECORDS)));
    ASSERT_FALSE(records.empty()) << "the way gave no card and asked for no room";
    for (const PoolGainRecord& r : records) {
        EXPECT_NE(r.path, -1) << "the pool's insertion turned card " << r.card << " away outside the one function of every way";
        EXPECT_EQ(r.path, row.path) << "card " << r.card << " came another way";
    }
    if (row.path == POOL_GAIN_STARTER_DECK) {
        // A new game empties the collection before it deals: every card of the starter deck joins.
        int entries = 0;
        for (int32_t e : deck) entries += e != -1 ? 1 : 0;
        EXPECT_GE(entries, 30) << "the starter deck";
        EXPECT_EQ(static_cast<int>(records.size()), std::min(entries, POOL_GAIN_RECORDS));
        for (const PoolGainRecord& r : records) EXPECT_EQ(r.joined, 1) << "card " << r.card << " of the starter deck";
        return;
    }
    // The words the collection's want of room for the card would be said in.
    const auto no_room_words = [&row](const PoolGainRecord& r) {
        const std::string name = AdventureCardName(r.card);
        if (row.path == POOL_GAIN_SHOP_PLACE) return line_of(AdvTextLine(g_adv_visit_citybuy, 4), name.c_str());
        if (row.purchase) return line_of(AdvTextLine(g_adv_buyanycard, 6), r.copies);
        return line_of(AdvLine(g_adv_encounter_postduel, 36), name.c_str());
    };
    const bool paid = Gold != g_held.gold || !std::equal(g_held.amulets.begin(), g_held.amulets.end(), std::begin(g_amulet_inventory));
    if (c.room > 0) {
        std::vector<int> expected(ids_of(g_held.pool.data()));
        int gifts = 0;
        for (const PoolGainRecord& r : records) {
            EXPECT_EQ(r.joined, 1) << "card " << r.card << (r.purchase ? " refused for want of room" : " turned away");
            EXPECT_FALSE(said(no_room_words(r))) << "\"" << no_room_words(r) << "\" said with room left";
            if (r.purchase || r.joined == 0) continue;
            expected.push_back(r.card);
            ++gifts;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_GT(gifts, 0) << "no card joined";
        EXPECT_EQ(ids_of(deck), expected) << "the collection holds what it held and the cards given";
        if (row.purchase) {
            EXPECT_TRUE(paid) << "the card joined unpaid for";
        }
        return;
    }
    EXPECT_TRUE(std::equal(g_held.pool.begin(), g_held.pool.end(), std::begin(deck))) << "the collection holds what it held";
    EXPECT_FALSE(paid) << "no gold and no amulet was paid";
    for (const PoolGainRecord& r : records) {
        EXPECT_EQ(r.purchase, row.purchase ? 1 : 0) << "card " << r.card << (row.purchase ? " given without a sale" : " sold");
        EXPECT_EQ(r.joined, 0) << "card " << r.card << " joined a full collection";
        EXPECT_TRUE(said(no_room_words(r))) << "\"" << no_room_words(r) << "\" is not said whole; the screens said:\n" << all_said();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, PoolGains, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case>& info) {
    return "Row" + std::to_string(info.param.row) + "Level" + std::to_string(info.param.level) + (info.param.room == 0 ? "Full" : "Room");
});

}  // namespace poolgains
