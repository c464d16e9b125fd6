// Every screen an animation brings (a town's zoom, a lair's dissolve, a dungeon's treasure dissolving in, a castle's
// picture sweeping in, a companion's portrait dissolving in over an encounter) answers nothing given while the
// animation plays: its frames show a picture without the buttons, the card or the words that answer, as a player sees
// it. At the animation's first frame and at its end, after its last frame and before the screen is drawn whole, a
// click lands where the screen's control will stand and Space, Return and Escape are pressed; once the screen shows,
// it waits with nothing answered, none of that input waits for it, and the same control clicked then answers it, once.
// The moments are the program's own: every animation that brings a screen plays through one function, whose kinds the
// rows must all meet, and a route meets every animation on its way.
#include "screen_state_kit.h"

#include <functional>
#include <string>
#include <vector>

#include "adventure/adventure_text_files.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/dungeon_maze.h"
#include "adventure/encounter_screens.h"
#include "adventure/lair_events.h"
#include "adventure/screen_opening.h"
#include "adventure/visit_screen.h"
#include "adventure/world_lair_monster_encounter.h"
#include "art/opt57_valdrenne_only.h"
#include "support/screen_catalogue.h"
#include "win32/rng.h"
#include "win32/winuser_pump.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

// A namespace of its own: the folder's test files are compiled together in groups.
namespace openings {

using namespace loctest;

constexpr int32_t kSpace = ' ';

// ---- input given while an animation plays --------------------------------------------------------------------------

// Where the click aims: the place of the control the screen shows once the animation is over.
POINT g_aim = {-1, -1};
// The kinds of animation that played, the moments input was given at, and the arrival of the first key or button
// event given (the input layer counts every arrival).
bool g_kinds_met[SCREEN_OPENING_KINDS];
int g_moments = 0;
int g_animation_frames = 0;
uint32_t g_first_given = 0;

void give_while_it_plays(int frame)
{
    if (g_screen_opening_playing >= 0 && g_screen_opening_playing < SCREEN_OPENING_KINDS) g_kinds_met[g_screen_opening_playing] = true;
    if (frame > 0) ++g_animation_frames;
    // Its first frame, and its end.
    if (frame > 1) return;
    if (g_moments++ == 0) g_first_given = g_input_arrival_count + 1;
    RecordAdventureMouseMotion(g_aim.x, g_aim.y);
    RecordAdventureMouseButton(1, 1, g_aim.x, g_aim.y);
    RecordAdventureMouseButton(1, 0, g_aim.x, g_aim.y);
    for (const int32_t key : {kSpace, advtest::kEnter, advtest::kEscape}) QueueArrivedKeyInput(key, 0);
}

// The input given while the animations played is gone, and no screen took any of it.
void expect_none_of_it_answered()
{
    EXPECT_EQ(PendingAdventureMouseButtonEvents(), 0) << "a click given during the animation waits";
    EXPECT_EQ(g_key_input_queue_count, 0) << "a key given during the animation waits";
    EXPECT_LT(static_cast<int32_t>(g_input_taken_mark - g_first_given), 0) << "a screen took input given during the animation";
}

void expect_shows(const std::string& text)
{
    EXPECT_TRUE(catalogue::screen_shows(global_main_hdc, text)) << "the screen shows \"" << text << "\"";
}

// A click at the control's place, wherever the screen showed it.
void click_at_the_aim()
{
    script().call([] {
        RecordAdventureMouseMotion(g_aim.x, g_aim.y);
        RecordAdventureMouseButton(1, 1, g_aim.x, g_aim.y);
        RecordAdventureMouseButton(1, 0, g_aim.x, g_aim.y);
    });
}

// The first line of a game text.
std::string first_line(const char* text)
{
    const std::string whole = text != nullptr ? text : "";
    return whole.substr(0, whole.find('\n'));
}

// ---- the rows -----------------------------------------------------------------------------------------------------------

struct Row {
    const char* screen;
    ScreenOpeningKind kind;  // the animation that brings it
    std::function<void()> prepare;
    // Steps before the screen's animation plays, if the route has any (a dungeon board's walk to its treasure).
    std::function<void()> lead = nullptr;
    std::function<int()> run;
    int settle;  // pumps after which the screen shows, drawn whole and waiting
    std::function<POINT()> aim;      // the control's place, looked at on the screen once it shows
    std::function<void()> shows;     // what the screen shows once it waits, with nothing answered
    std::function<void()> answer;    // the steps that answer it once it shows: a click at the control, and on
    std::function<void(int)> ended;  // what the route's end holds: the control's answer, once
    bool frames = true;              // the animation presents frames (the wizard's sweep plays within one call)
};

int g_pool_before = 0;

int pool_size()
{
    int n = 0;
    for (const int32_t e : deck) n += e != -1;
    return n;
}

int village()
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind == 1 && g_town_slots[i].holder_colour == 0) return i;
    ADD_FAILURE() << "the world holds no village";
    return 0;
}

int castle()
{
    for (int i = 0; i < WORLD_TOWN_SLOTS; ++i)
        if (g_town_slots[i].kind == 4) return i;
    ADD_FAILURE() << "the world holds no castle";
    return 0;
}


// A dungeon (no castle) of the world, open to the player, with a card to find.
int a_dungeon()
{
    for (int slot = 5; slot < WORLD_CASTLE_DUNGEON_SLOTS; ++slot)
        if (g_castle_dungeon_slots[slot].reward_cards[0] != -1) {
            g_castle_dungeon_slots[slot].clue_bits = 6;
            return slot;
        }
    ADD_FAILURE() << "the world holds no dungeon";
    return 5;
}
int g_dungeon = 5;

// On the board: the treasure put in the open cell next to the figure (the board's other events cleared), and the key
// that steps onto it, as the pump queues a key.
void step_onto_a_treasure()
{
    for (int x = 0; x < DUNGEON_W; ++x)
        for (int y = 0; y < DUNGEON_H; ++y)
            if (g_dungeon_grid[x][y] != 0) g_dungeon_grid[x][y] &= ~0xF0;
    struct Move {
        int dx, dy;
        int32_t key;
    };
    for (const Move m : {Move{0, -1, 0x4700}, Move{1, 0, 0x4900}, Move{-1, 0, 0x4F00}, Move{0, 1, 0x5100}}) {
        const int x = g_dungeon_player_x + m.dx, y = g_dungeon_player_y + m.dy;
        if (DungeonCellAt(x, y) == 0) continue;
        g_dungeon_grid[x][y] |= DUNGEON_EVENT_TREASURE << 4;
        QueueArrivedKeyInput(m.key, 0);
        return;
    }
    ADD_FAILURE() << "no open cell next to the figure";
}

// The screen point of option k of the text menu open now.
POINT text_menu_option(int k)
{
    const int x = g_text_menu_left + 24;
    int first = -1, last = -1;
    for (int y = 0; y < global_screen_height; ++y) {
        if (TextMenuOptionAtPoint(g_text_menu_text, x, y) != k) continue;
        if (first < 0) first = y;
        last = y;
    }
    return POINT{x, first < 0 ? -1 : (first + last) / 2};
}

// A creature that fights as creatures do (no gift, no special rules of its kind), given the rule that another creature
// may come with it.
int g_creature = -1;
int32_t g_creature_flags = 0;
// The seed under which the companion comes (its draw is the game's random source's), found once.
uint32_t g_companion_seed = 0;

void meet_a_creature_with_a_companion()
{
    for (int t = 1; t < WORLD_CREATURE_TYPES && g_creature < 0; ++t)
        if (g_valdrenne_monster_definitions[t].kind == 3) g_creature = t;
    ASSERT_GT(g_creature, 0);
    g_creature_flags = g_valdrenne_monster_definitions[g_creature].encounter_flags;
    g_valdrenne_monster_definitions[g_creature].encounter_flags = 0x10;
    g_monster_timer = 0;  // a special-rules meeting
    g_lair_or_monster_slots[0] = LairMonsterSlot{g_creature, g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
    g_duels_fought = 0;
    valdrenne_srand(g_companion_seed);
}

// Return, whenever nothing waits, until the route is over (the duel's and the rewards' screens after the companion's
// words): its steps end with the route.
void answer_what_comes(int pumps = 0)
{
    script().call([pumps] {
        if (pumps >= 20000) return;
        if (pumps % 60 == 59 && !HasQueuedKeyInput()) QueueArrivedKeyInput(advtest::kEnter, 0);
        answer_what_comes(pumps + 1);
    });
}

std::vector<Row> rows()
{
    return {
        {.screen = "a village's services",
         .kind = SCREEN_OPENING_BACKDROP_ZOOM,
         .prepare =
             [] {
                 Gold = 35;
                 g_food = 39;
             },
         .run = [] { return VisitTownSlot(village()); },
         .settle = 300,
         .aim = [] { return POINT{S(84 + 170 / 2), S(234 + 93 / 2)}; },  // Buy food
         .shows =
             [] {
                 EXPECT_EQ(g_active_town_services_town_index, village());
                 expect_shows(g_town_button_labels[1]);
                 EXPECT_EQ(Gold, 35) << "food was bought";
                 EXPECT_EQ(g_food, 39) << "food was bought";
             },
         .answer =
             [] {
                 click_at_the_aim();
                 script().wait(30);
                 script().key(advtest::kEscape);  // out of the town
             },
         .ended =
             [](int) {
                 EXPECT_EQ(Gold, 20);
                 EXPECT_EQ(g_food, 49);
             }},
        {.screen = "a lair's card",
         .kind = SCREEN_OPENING_LAIR_DISSOLVE,
         .prepare =
             [] {
                 g_monster_timer = 4;  // not a phase of events: the lair gives a card
                 g_pool_before = pool_size();
             },
         .run = [] { return RunLairExplorationEvent(1); },
         .settle = kBackdropPumps,
         .aim = [] { return POINT{global_screen_width / 2, global_screen_height / 2}; },
         .shows =
             [] {
                 expect_shows(first_line(AdvTextLine(g_adv_lair, 18)));
                 EXPECT_EQ(pool_size(), g_pool_before + 1) << "the card found joins before the words say so";
             },
         .answer = [] { click_at_the_aim(); },
         .ended = [](int) { EXPECT_EQ(pool_size(), g_pool_before + 1); }},
        {.screen = "a dungeon's treasure",
         .kind = SCREEN_OPENING_PICTURE_DISSOLVE,
         .prepare =
             [] {
                 g_dungeon = a_dungeon();
                 g_pool_before = pool_size();
             },
         .lead =
             [] {
                 script().wait(300);
                 script().key(advtest::kEnter);  // the board's first look
                 script().wait(50);
                 script().call(step_onto_a_treasure);
             },
         .run =
             [] {
                 EnterCastleDungeon(g_dungeon);
                 return 0;
             },
         .settle = kBackdropPumps,
         .aim = [] { return POINT{ScaleUiCoordinateFrom320(34 + 75 / 2), ScaleUiY240(83 + 112 / 2)}; },  // the card
         .shows =
             [] {
                 expect_shows(first_line(AdvTextLine(g_adv_dungeon, 3)));
                 EXPECT_EQ(pool_size(), g_pool_before + 1) << "the card found joins before the words say so";
             },
         .answer =
             [] {
                 click_at_the_aim();
                 script().wait(50);
                 script().key(advtest::kEscape);  // off the board
             },
         .ended = [](int) { EXPECT_EQ(pool_size(), g_pool_before + 1); }},
        {.screen = "a castle's question",
         .kind = SCREEN_OPENING_WIZARD_SWEEP,
         .prepare =
             [] {
                 g_valdrenne_difficulty = 1;  // no siege news after a castle left
                 g_dungeon_slot_index = -1;
             },
         .run = [] { return VisitTownSlot(castle()); },
         .settle = 300,
         .aim = [] { return text_menu_option(1); },  // enter the castle
         .shows =
             [] {
                 EXPECT_TRUE(g_text_menu_text != nullptr && g_text_menu_option_count > 1) << "the castle's question waits";
                 EXPECT_EQ(g_dungeon_slot_index, -1) << "the castle was entered";
             },
         .answer =
             [] {
                 click_at_the_aim();
                 script().wait(300);
                 script().key(advtest::kEnter);  // the board's first look
                 script().wait(100);
                 script().key(advtest::kEscape);  // off the board
             },
         .ended = [](int) { EXPECT_TRUE(g_dungeon_slot_index >= 0 && g_dungeon_slot_index < 5) << "the castle was not entered"; },
         .frames = false},
        {.screen = "a companion's words",
         .kind = SCREEN_OPENING_PORTRAIT_DISSOLVE,
         .prepare = meet_a_creature_with_a_companion,
         .lead =
             [] {
                 script().wait(300);
                 script().key(advtest::kEnter);  // fight, the lit choice
             },
         .run = [] { return RunWorldLairMonsterEncounter(0, 1); },
         .settle = kBackdropPumps,
         .aim = [] { return POINT{global_screen_width / 2, global_screen_height / 2}; },
         .shows =
             [] {
                 const std::string words = AdvLine(g_adv_encounter_preduel, 44);
                 expect_shows(words.substr(0, words.find('%')));
                 EXPECT_EQ(g_duels_fought, 0) << "the words were answered: the duel began";
             },
         .answer =
             [] {
                 click_at_the_aim();
                 answer_what_comes();
             },
         .ended =
             [](int) {
                 g_valdrenne_monster_definitions[g_creature].encounter_flags = g_creature_flags;
                 EXPECT_EQ(g_duels_fought, 1);
                 script().reset();  // the answers to what came after the words end with the route
             }},
    };
}

// The layer's pump, which the dissolves call between their batches of tiles, is the adventure's as the program installs
// it: each presents a frame of the dissolve.
int32_t adventure_pump(int32_t)
{
    RunAdventureHostPump();
    return 1;
}

class OpeningAnimations : public RecordedScreenTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        RecordedScreenTest::SetUp();
        pump_before_ = g_pump_proc;
        valdrenne_win32_set_pump_proc(adventure_pump);
    }
    void TearDown() override
    {
        valdrenne_input_set_animation_hook(nullptr);
        valdrenne_win32_set_pump_proc(pump_before_);
        script().reset();
        RecordedScreenTest::TearDown();
    }
    PumpProc pump_before_ = nullptr;

    // One run of the row's route; with `during`, the input is given at its animations' moments.
    void run(const Row& r, bool during)
    {
        SCOPED_TRACE(std::string(r.screen) + (during ? ": a click and Space, Return, Escape given as its animation played"
                                                     : ": its control clicked once it shows"));
        reset_adventure_state();
        r.prepare();
        for (bool& met : g_kinds_met) met = false;
        g_moments = 0;
        g_animation_frames = 0;
        g_first_given = g_input_arrival_count + 1000000;
        if (r.lead) r.lead();
        script().wait(r.settle);
        script().call([&r, during] {
            EXPECT_EQ(valdrenne_input_view_pending(), 0) << "the screen is not on view";
            if (during) expect_none_of_it_answered();
            r.shows();
            if (!during) g_aim = r.aim();
        });
        r.answer();
        script().set_idle_limit(r.settle + 400);
        if (during) valdrenne_input_set_animation_hook(give_while_it_plays);
        const int answer = r.run();
        valdrenne_input_set_animation_hook(nullptr);
        r.ended(answer);
        EXPECT_TRUE(script().finished()) << "the route went on after the screen's end";
        if (during) {
            EXPECT_TRUE(g_kinds_met[r.kind]) << "no " << g_screen_opening_names[r.kind] << " played on the route";
            EXPECT_GT(g_moments, 0) << "no input was given as an animation played";
            if (r.frames) {
                EXPECT_GT(g_animation_frames, 1) << "the animation presented no frames to give input at";
            }
        }
        script().reset();
        script().set_idle_limit(400);
    }
};

// The first seed under which the companion comes on the route (the game's draw decides it).
void find_the_companions_seed()
{
    if (g_companion_seed != 0) return;
    valdrenne_input_set_animation_hook([](int) {
        if (g_screen_opening_playing == SCREEN_OPENING_PORTRAIT_DISSOLVE) g_kinds_met[SCREEN_OPENING_PORTRAIT_DISSOLVE] = true;
    });
    for (uint32_t seed = 1; seed <= 64 && g_companion_seed == 0; ++seed) {
        reset_adventure_state();
        g_kinds_met[SCREEN_OPENING_PORTRAIT_DISSOLVE] = false;
        g_companion_seed = seed;
        meet_a_creature_with_a_companion();
        script().set_idle_limit(4000);
        script().wait(300);
        script().key(advtest::kEnter);
        answer_what_comes();
        RunWorldLairMonsterEncounter(0, 1);
        g_valdrenne_monster_definitions[g_creature].encounter_flags = g_creature_flags;
        script().reset();
        if (!g_kinds_met[SCREEN_OPENING_PORTRAIT_DISSOLVE]) g_companion_seed = 0;
    }
    valdrenne_input_set_animation_hook(nullptr);
    script().set_idle_limit(400);
    ASSERT_NE(g_companion_seed, 0u) << "no seed brings a companion";
}

TEST_P(OpeningAnimations, NothingGivenAsTheAnimationPlaysAnswersTheScreenItBrings)
{
    const Row r = rows()[static_cast<size_t>(GetParam())];
    if (r.kind == SCREEN_OPENING_PORTRAIT_DISSOLVE) find_the_companions_seed();
    if (HasFatalFailure()) return;
    // First with no input during the animation: the control's place is looked at on the screen it brings.
    g_aim = POINT{-1, -1};
    run(r, false);
    ASSERT_GE(g_aim.y, 0) << "the control's place was not found";
    run(r, true);
}

std::string row_name(const ::testing::TestParamInfo<int>& info)
{
    std::string name;
    bool upper = true;
    for (const char* p = rows()[static_cast<size_t>(info.param)].screen; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\'') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, OpeningAnimations, ::testing::Range(0, static_cast<int>(rows().size())), row_name);

// Every kind of animation the program brings a screen with has a row whose route meets it (each row checks that its
// route does).
TEST(OpeningAnimationKinds, EveryKindHasARow)
{
    bool covered[SCREEN_OPENING_KINDS] = {};
    for (const Row& r : rows()) covered[r.kind] = true;
    for (int k = 0; k < SCREEN_OPENING_KINDS; ++k) EXPECT_TRUE(covered[k]) << g_screen_opening_names[k] << " has no row";
}

}  // namespace openings
