// Every adventure screen with a loop answers only input given to it. A click or keys given before the screen was on
// view (with the input that led to it, or while the screen before closed back to it: before its first frame) answer
// nothing on it, and the same input given once the screen has settled is answered, once. A screen that opens with an
// animation (a zoom, a dissolve) answers nothing given while the animation plays, whose frames show a picture without
// what will answer. And a click given in one batch once the screen shows is answered. Each
// row reaches its screen in the program's own code, gives the input at one of those moments, finishes the route once
// the screen took it, and checks what the screen did with it. Input given before the screen showed comes after the
// screen before was done with its own, which it leaves behind as the program does (the release of the click that
// closed it, a key typed for it): none of it reaches the screen either.
#include "screen_state_kit.h"
#include "screen_census_kit.h"

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adventure/adventureStats.h"
#include "adventure/card_browser.h"
#include "adventure/cityInfoScreen.h"
#include "adventure/dungeonCluesScreen.h"
#include "adventure/dungeonEncounter.h"
#include "adventure/hintText.h"
#include "adventure/lair_events.h"
#include "adventure/loadsave_menu.h"
#include "adventure/mapScreen.h"
#include "adventure/name_entry.h"
#include "adventure/shop_screen.h"
#include "adventure/world_lair_monster_encounter.h"
#include "art/opt57_valdrenne_only.h"
#include "support/screen_catalogue.h"
#include "win32/text_record.h"

ADVENTURE_TEST_FILE(loctest::kScreenStateFamilies);

namespace {

using namespace loctest;

constexpr int32_t kUp = 0x4800;

// ---- looking at the screen ------------------------------------------------------------------------------------------------

// In the pump that takes this step: whether the screen shows the text, as a player reads it.
void expect_shows(const std::string& text)
{
    script().call([text] { EXPECT_TRUE(catalogue::screen_shows(global_main_hdc, text)) << "the screen shows \"" << text << "\""; });
}

// The centre of a control's screen rectangle.
POINT centre_of(MenuControl& control)
{
    ScaleMenuControlOnce(&control);
    return POINT{control.x + control.width / 2, control.y + control.height / 2};
}

// ---- the moments ------------------------------------------------------------------------------------------------------------

// What waits for the screens: button events in the record and keys in the queue.
struct Waiting {
    int events, keys;
    bool operator==(const Waiting&) const = default;
};

Waiting waiting()
{
    return Waiting{PendingAdventureMouseButtonEvents(), g_key_input_queue_count};
}

Waiting g_given;  // what waited once the input was given
Waiting g_left;   // what of it the screen before left
// The arrival number of the first key or button event of the input given (the input layer counts every arrival).
uint32_t g_first_given = 0;

// No screen took any of the input given: the last input a screen took arrived before it.
bool none_of_the_given_input_was_taken()
{
    return static_cast<int32_t>(g_input_taken_mark - g_first_given) < 0;
}

// Runs `then` in the first pump in which no button event waits in the record and no key in the queue: the screen has
// taken what was given (or dropped it). Looked at once a pump, a bounded number of times.
void once_taken(std::function<void()> then, int tries = 5000)
{
    script().call([then, tries] {
        if ((PendingAdventureMouseButtonEvents() == 0 && !HasQueuedKeyInput()) || tries == 0) {
            if (tries == 0) ADD_FAILURE() << "the input was never taken";
            then();
        } else {
            once_taken(then, tries - 1);
        }
    });
}

// The screen before was done with its input (the mark). When the screen that follows starts with the wait that drops
// what the screen before left, it is left something: a key typed for it, and the release of the click that closed it
// still to come. They are that screen's, and must not reach the next one.
void leave_the_screen_before(bool leaves)
{
    g_left = leaves ? Waiting{1, 1} : Waiting{0, 0};
    if (leaves) QueueArrivedKeyInput('z', 0);
    if (leaves) g_mouse_button_down_mask = 1;
    MarkInputTaken();
    if (leaves) RecordAdventureMouseButton(1, 0, 700, 500);
}

// ---- the table ----------------------------------------------------------------------------------------------------------------

struct Row {
    const char* screen;
    std::function<void()> prepare;  // the game's state, before every run
    // The steps that reach the screen from the one before when the screen is not called at once (the buy screen from
    // the town's icon): the last of them, the click that leads to the screen, comes with what `with` gives in the same
    // batch (input given before the screen showed); then `then` once the screen before took it.
    std::function<void(std::function<void()> with, std::function<void()> then)> lead_in;
    std::function<int()> run;  // the program's code, to the route's end; answers what the route ended with
    std::function<POINT()> click_at;
    std::function<void()> after_click;  // the steps that finish the route once the screen took the click, if any
    std::function<bool(int)> clicked;   // whether the route ended as the click leads
    std::vector<int32_t> keys;          // typed in one batch
    std::function<void()> after_keys;
    std::function<bool(int)> keyed;
    int settle;  // pumps after which the screen shows, opened and waiting
    bool opens;  // an animation (a zoom, a dissolve) brings the screen: the program's own say is checked
    // The screen starts with the wait that drops what the screen before left (every screen but the world, which comes
    // back after screens that drop it themselves).
    bool drops_leftovers = true;
    // Looks at the screen once it shows, before the keys settle it: where a click must aim is known from there.
    std::function<void()> look = nullptr;
};

bool any(int)
{
    return true;
}

// ---- rows' state ------------------------------------------------------------------------------------------------------------

bool g_menu_seen = false;

struct Kit : LocationTest {
    using LocationTest::click_design;
    using LocationTest::settle;
    using LocationTest::town_of_kind;
};

int city()
{
    return Kit::town_of_kind(2);
}

// A creature that fights as creatures do (no gift, no special rules of its kind).
int ordinary_creature()
{
    for (int t = 1; t < WORLD_CREATURE_TYPES; ++t)
        if (g_valdrenne_monster_definitions[t].kind == 3) return t;
    return -1;
}

// A dungeon (no castle) of the world, open to the player.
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

// A click at (x, y), with what `with` gives in the same batch after it.
void click_with(int x, int y, std::function<void()> with)
{
    script().call([x, y, with] {
        RecordAdventureMouseMotion(x, y);
        RecordAdventureMouseButton(1, 1, x, y);
        RecordAdventureMouseButton(1, 0, x, y);
        if (with) with();
    });
}

// From the town's services to its buy screen.
void to_the_shop(std::function<void()> with, std::function<void()> then)
{
    Kit::settle();
    click_with(S(84 + 170 / 2), S(48 + 93 / 2), with);  // buy cards
    once_taken(then);
}

// From the town's services to its buy screen and back with Done: the town zooms in again.
void to_the_shop_and_back(std::function<void()> with, std::function<void()> then)
{
    to_the_shop(nullptr, [with, then] {
        Kit::settle();
        click_with(S(320), S(291), with);  // Done
        once_taken(then);
    });
}

// Once the town is built again, Escape leaves it.
void leave_town()
{
    Kit::settle();
    script().key(kEscape);
}

// The command menu shows; Escape closes it, and, once the town is built again, leaves the town.
void town_command_menu_then_leave()
{
    script().wait(20);
    expect_shows("Save the game");
    script().call([] { g_menu_seen = true; });
    script().key(kEscape);
    leave_town();
}

// The world screen's frames until a step asks to stop; answers the walking direction.
int run_world()
{
    g_adventure_world_exit_requested = 0;
    for (int frame = 0; frame < 4000 && g_adventure_world_exit_requested == 0; ++frame) RunAdventureWorldFrame();
    g_adventure_world_exit_requested = 0;
    return g_world_move_dir_index;
}

void leave_world()
{
    script().wait(2);
    script().call([] { g_adventure_world_exit_requested = 1; });
}

// Where a click aims that only a look at the screen finds (an option of a menu laid out from its text).
POINT g_aim = {0, 0};

// The middle of the shown text that holds `start`, in the box of the text menu that shows (the status strip under it
// has words of the menu's options too).
void aim_at_text(const std::string& start)
{
    const catalogue::Look look = catalogue::look_at_screen_texts(global_main_hdc);
    for (const TextSeen& t : look.texts)
        if (t.text.find(start) != std::string::npos && t.ink.left >= g_text_menu_left && t.ink.right <= g_text_menu_right) {
            g_aim = POINT{(t.ink.left + t.ink.right) / 2, (t.ink.top + t.ink.bottom) / 2};
            return;
        }
    ADD_FAILURE() << "no \"" << start << "\" shows to aim at";
}

// The start of a text line of the program's, up to its first conversion.
std::string up_to_conversion(const char* line)
{
    const std::string text = line != nullptr ? line : "";
    return text.substr(0, text.find('%'));
}

// The command menu's button at the top right, on the world and in a town.
POINT commands_button()
{
    int r[4];
    GetAdventureRightClickMenuButtonRect(r);
    return POINT{r[0] + r[2] / 2, r[1] + r[3] / 2};
}

std::vector<Row> rows()
{
    return {
        {.screen = "the world",
         .prepare = [] { g_world_move_dir_index = 0; },
         .lead_in = nullptr,
         .run = run_world,
         .click_at = commands_button,
         .after_click =
             [] {
                 script().wait(20);
                 expect_shows("Save the game");
                 script().call([] { g_menu_seen = true; });
                 script().key(kEscape);
                 leave_world();
             },
         .clicked = [](int) { return g_menu_seen; },
         .keys = {kUp},
         .after_keys = leave_world,
         .keyed = [](int dir) { return dir == 2; },
         .settle = 5,
         .opens = false,
         .drops_leftovers = false},
        {.screen = "the command menu",
         .prepare = [] {},
         .lead_in = nullptr,
         .run = [] { return RunRightClickMenuAndQueueInput(); },
         .click_at = [] { return g_aim; },
         .after_click = nullptr,
         .clicked = [](int answer) { return answer == 4; },
         .keys = {'q', 0x1C0D},
         .after_keys = nullptr,
         .keyed = [](int answer) { return answer == 3; },
         .settle = 5,
         .opens = false,
         .look = [] { aim_at_text("Deck"); }},
        {.screen = "the town",
         .prepare = [] {},
         .lead_in = nullptr,
         .run = [] { return VisitTownSlot(city()); },
         .click_at = commands_button,
         .after_click = town_command_menu_then_leave,
         .clicked = [](int) { return g_menu_seen; },
         .keys = {kEscape},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 300,
         .opens = true},
        {.screen = "the town's shop",
         .prepare = [] { g_town_hint_pair_index = -1; },
         .lead_in = to_the_shop,
         .run = [] { return VisitTownSlot(city()); },
         .click_at = [] { return POINT{S(320), S(291)}; },  // Done
         .after_click = leave_town,
         .clicked = any,
         .keys = {kEscape},
         .after_keys = leave_town,
         .keyed = any,
         .settle = 300,
         .opens = false},
        {.screen = "the town after its shop",
         .prepare = [] { g_town_hint_pair_index = -1; },
         .lead_in = to_the_shop_and_back,
         .run = [] { return VisitTownSlot(city()); },
         .click_at = commands_button,
         .after_click = town_command_menu_then_leave,
         .clicked = [](int) { return g_menu_seen; },
         .keys = {kEscape},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 300,
         .opens = true},
        {.screen = "the name entry",
         .prepare = [] { g_name_entry_buffer[0] = '\0'; },
         .lead_in = nullptr,
         .run = [] { return RunNameEntryDialog(g_name_entry_buffer); },
         .click_at =
             [] {
                 int r[4];
                 GetNameEntryDoneButtonRect(r);
                 return POINT{r[0] + r[2] / 2, r[1] + r[3] / 2};
             },
         .after_click = nullptr,
         .clicked = [](int answer) { return answer == 0 && g_name_entry_buffer[0] == '\0'; },
         .keys = {'A', 'b', 0x1C0D},
         .after_keys = nullptr,
         .keyed = [](int answer) { return answer == 0 && std::strcmp(g_name_entry_buffer, "Ab") == 0; },
         .settle = 5,
         .opens = false},
        {.screen = "the save menu",
         .prepare = [] {},
         .lead_in = nullptr,
         .run = [] { return RunLoadSaveMenu(1); },
         .click_at = [] { return centre_of(g_loadsave_menu_controls[2]); },
         .after_click = [] { script().key(0x1C0D); },
         .clicked = [](int slot) { return slot == LOADSAVE_FIRST_SLOT + 2; },
         .keys = {kEscape},
         .after_keys = nullptr,
         .keyed = [](int slot) { return slot == -1; },
         .settle = 5,
         // Its fade plays on an 8-bit screen only: on this one no frame comes before it reads input.
         .opens = false},
        {.screen = "the world map",
         .prepare = [] { visit_cities(8); },
         .lead_in = nullptr,
         .run =
             [] {
                 ClearInputAndWaitForMouseRelease();  // as the world's command does before it
                 ShowWorldMapScreen(MAP_VIEW_NAMES);
                 return 0;
             },
         .click_at = [] { return POINT{g_map_menu_controls[4].x + g_map_menu_controls[4].width / 2,
                                       g_map_menu_controls[4].y + g_map_menu_controls[4].height / 2}; },
         .after_click = nullptr,
         .clicked = any,
         .keys = {'d'},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 5,
         .opens = false},
        {.screen = "the towns' table",
         .prepare = [] { visit_cities(12); },
         .lead_in = nullptr,
         .run =
             [] {
                 ClearInputAndWaitForMouseRelease();  // as the world's command does before it
                 ShowCityInfoScreen();
                 return 0;
             },
         .click_at = [] { return centre_of(g_city_info_controls[4]); },
         .after_click = nullptr,
         .clicked = any,
         .keys = {kEscape},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 5,
         .opens = false},
        {.screen = "the statistics",
         .prepare = [] { visit_cities(4); },
         .lead_in = nullptr,
         .run = [] { return RunAdventureStatsMenu(); },
         .click_at = [] { return centre_of(g_stats_menu_controls[2]); },
         .after_click = nullptr,
         .clicked = any,
         .keys = {'d'},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 5,
         // Its fade plays on an 8-bit screen only: on this one no frame comes before it reads input.
         .opens = false},
        {.screen = "the card browser",
         .prepare = [] {},
         .lead_in = nullptr,
         .run = [] { return RunCardBrowser("Cards", 0, -1, 1, 1); },
         .click_at = [] { return centre_of(g_card_browser_done_button); },
         .after_click = nullptr,
         .clicked = [](int card) { return card == -1; },
         .keys = {'d'},
         .after_keys = nullptr,
         .keyed = [](int card) { return card == -1; },
         .settle = 5,
         .opens = false},
        {.screen = "the opening menu",
         .prepare = [] {},
         .lead_in = nullptr,
         .run = [] { return RunOpeningMenu(); },
         .click_at = [] { return centre_of(g_opening_menu_controls[3]); },  // leave
         .after_click = nullptr,
         .clicked = [](int answer) { return answer == 4; },
         .keys = {kEscape},
         .after_keys = nullptr,
         .keyed = [](int answer) { return answer == 4; },
         .settle = 5,
         .opens = false},
        {.screen = "the dungeons' clues",
         .prepare = [] {},
         .lead_in = nullptr,
         .run =
             [] {
                 ClearInputAndWaitForMouseRelease();  // as the world's command does before it
                 ShowDungeonCluesScreen();
                 return 0;
             },
         .click_at = [] { return POINT{S(516 + 29), S(29 + 13)}; },  // done
         .after_click = nullptr,
         .clicked = any,
         .keys = {'d'},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 5,
         .opens = false},
        {.screen = "a town's hint",
         .prepare = [] {},
         .lead_in = nullptr,
         .run =
             [] {
                 ClearInputAndWaitForMouseRelease();  // as the shop does before it
                 ShowTownHintTextPopup(0);
                 return 0;
             },
         .click_at = [] { return POINT{512, 384}; },
         .after_click = nullptr,
         .clicked = any,
         .keys = {0x1C0D},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 5,
         .opens = false},
        {.screen = "a lair",
         .prepare =
             [] {
                 g_monster_timer = 4;  // not a phase of events: the lair gives a card
                 for (int32_t& e : deck) e = -1;
             },
         .lead_in = nullptr,
         .run = [] { return RunLairExplorationEvent(1); },
         .click_at = [] { return POINT{512, 384}; },
         .after_click = nullptr,
         .clicked = any,
         .keys = {0x1C0D},
         .after_keys = nullptr,
         .keyed = any,
         .settle = 3000,
         .opens = true},
        {.screen = "a creature's challenge",
         .prepare =
             [] {
                 Gold = 500;
                 g_monster_timer = 4;
                 g_lair_or_monster_slots[0] =
                     LairMonsterSlot{ordinary_creature(), g_world_player_x + 8, g_world_player_y, 1, 0, 0, {}, 0};
             },
         .lead_in = nullptr,
         .run = [] { return RunWorldLairMonsterEncounter(0, 1); },
         .click_at = [] { return g_aim; },  // the bribe
         .after_click = nullptr,
         .clicked = [](int) { return Gold < 500 && g_duels_fought == 0; },
         .keys = {0x5000, 0x1C0D},  // Down to the bribe, Enter
         .after_keys = nullptr,
         .keyed = [](int) { return Gold < 500 && g_duels_fought == 0; },
         .settle = 300,
         .opens = false,
         .look = [] { aim_at_text(up_to_conversion(AdvLine(g_adv_encounter_preduel, 13))); }},
        {.screen = "a dungeon",
         .prepare = [] {},
         .lead_in = nullptr,
         .run =
             [] {
                 EnterCastleDungeon(a_dungeon());
                 return 0;
             },
         .click_at = [] { return POINT{512, 384}; },
         .after_click = [] { script().key(kEscape); },
         .clicked = any,
         .keys = {0x1C0D},
         .after_keys = [] { script().key(kEscape); },
         .keyed = any,
         .settle = 300,
         .opens = false},
    };
}

// ---- the runs ----------------------------------------------------------------------------------------------------------------

enum class Given { BeforeView, Opening, Settled };

const char* given_name(Given when)
{
    switch (when) {
    case Given::BeforeView: return " given before the screen showed";
    case Given::Opening: return " given as the animation that brings the screen played";
    default: return " given in one batch once it shows";
    }
}

// The screens a census run gave input to, over the runs of a row.
int g_screens_given_to = 0;

// Input given as an animation plays: the row's, at the animation's first frame and at its end (the input layer calls
// the hook there); how many times it was given.
std::function<void()> g_give_as_it_plays;
int g_animation_moments = 0;

void give_as_the_animation_plays(int frame)
{
    if (frame > 1 || !g_give_as_it_plays) return;
    if (g_animation_moments++ == 0) g_give_as_it_plays();
    else {
        // Given again at the end: the input of the first moment is the row's (its arrival is the first given).
        const uint32_t first = g_first_given;
        g_give_as_it_plays();
        g_first_given = first;
    }
}

class KeptInput : public RecordedScreenTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        valdrenne_input_set_animation_hook(nullptr);
        g_give_as_it_plays = nullptr;
        script().reset();
        RecordedScreenTest::TearDown();
    }

    // One run of the row: its input given at the moment, then the route to its end; with `census`, input is given
    // as every screen on the way comes too.
    void run(const Row& r, bool click, Given when, bool census = false)
    {
        SCOPED_TRACE(std::string(r.screen) + (click ? ": a click" : ": keys") + given_name(when) +
                     (census ? ", and Escape, Enter and a click given as every screen on the way came" : ""));
        reset_adventure_state();
        g_left = Waiting{0, 0};
        r.prepare();
        g_menu_seen = false;
        const POINT at = click ? r.click_at() : POINT{0, 0};
        const std::vector<int32_t> keys = r.keys;
        const auto give = [click, at, keys] {
            g_first_given = g_input_arrival_count + 1;
            if (click) {
                RecordAdventureMouseButton(1, 1, at.x, at.y);
                RecordAdventureMouseButton(1, 0, at.x, at.y);
            } else {
                for (int32_t k : keys) QueueArrivedKeyInput(k, 0);
            }
            g_given = waiting();
        };
        const std::function<void()> after = click ? r.after_click : r.after_keys;
        const auto finish = [after] {
            if (after) once_taken(after);
        };
        // Input given before the screen showed: once the screen has settled, nothing of it waits or was acted on, and
        // the same input given then is answered (the route ends as it leads, with no step left over: an answer to the
        // early input would have ended it before).
        const auto give_again = [give, finish, settle = r.settle, look = click ? nullptr : r.look] {
            script().wait(settle);
            script().call([] {
                EXPECT_EQ(waiting(), (Waiting{0, 0})) << "what was given before the screen showed still waits";
                EXPECT_TRUE(none_of_the_given_input_was_taken()) << "the screen took what was given before it showed";
            });
            if (look) script().call(look);
            script().call(give);
            finish();
        };
        // Given as the animation that brings the screen plays (the layer's hook at its moments): once the screen has
        // settled nothing of it waits or was taken, and the same input given then is answered.
        const auto give_opening = [give, give_again] {
            g_animation_moments = 0;
            g_give_as_it_plays = give;
            give_again();
        };
        // An opening longer than the fixture's patience is no wait for input.
        script().set_idle_limit(r.settle + 400);
        switch (when) {
        case Given::BeforeView:
            if (r.lead_in) {
                r.lead_in(give, give_again);
            } else {
                // The world comes back after a screen whose last wait closes back to it (a creature's meeting, the
                // deck builder).
                if (!r.drops_leftovers) ClearInputAndWaitForMouseRelease();
                leave_the_screen_before(r.drops_leftovers);
                give();
                give_again();
            }
            break;
        case Given::Opening:
            if (r.lead_in)
                r.lead_in(nullptr, give_opening);
            else
                give_opening();
            break;
        case Given::Settled:
            if (r.lead_in) {
                r.lead_in(nullptr, [give, finish, settle = r.settle] {
                    script().wait(settle);
                    script().call(give);
                    finish();
                });
            } else {
                script().wait(r.settle);
                if (r.look && !click) script().call(r.look);
                script().call(give);
                finish();
            }
            break;
        }
        std::optional<census::Scope> counted;
        if (census) counted.emplace();
        if (when == Given::Opening) valdrenne_input_set_animation_hook(give_as_the_animation_plays);
        const int answer = r.run();
        valdrenne_input_set_animation_hook(nullptr);
        g_give_as_it_plays = nullptr;
        if (when == Given::Opening) {
            EXPECT_GT(g_animation_moments, 0) << "no animation brought the screen";
        }
        if (census) g_screens_given_to += census::g_screens;
        counted.reset();
        EXPECT_TRUE(click ? r.clicked(answer) : r.keyed(answer)) << "the screen answered " << answer;
        EXPECT_TRUE(script().finished()) << "the route went on after the screen's end";
        script().reset();
        script().set_idle_limit(400);
    }
};

TEST_P(KeptInput, OnlyInputGivenOnceTheScreenShowsIsAnswered)
{
    const Row r = rows()[static_cast<size_t>(GetParam())];
    // Keys first: a run lays the screen out, and some clicks aim at what it laid out.
    for (const bool click : {false, true}) {
        run(r, click, Given::Settled);
        run(r, click, Given::BeforeView);
        if (r.opens) run(r, click, Given::Opening);
    }
}

// The route of each row with input given as every screen on its way comes (screen_census_kit.h).
TEST_P(KeptInput, InputGivenAsEachScreenOnTheWayComesIsNoneOfIts)
{
    const Row r = rows()[static_cast<size_t>(GetParam())];
    g_screens_given_to = 0;
    for (const bool click : {false, true}) run(r, click, Given::Settled, true);
    EXPECT_GT(g_screens_given_to, 0) << "no screen came on the way";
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

INSTANTIATE_TEST_SUITE_P(Screens, KeptInput, ::testing::Range(0, static_cast<int>(rows().size())), row_name);

}  // namespace
